local t0 = os.clock()
local s = 0
for i = 1, 1000000 do
  s = s + i % 7
end
local t1 = os.clock()
print(s)
io.stderr:write(string.format("execute %.9f\n", t1 - t0))
