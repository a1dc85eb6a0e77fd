local t0 = os.clock()
local s = ''
for i = 1, 20000 do
  s = s .. tostring(i % 10)
end
local n = #s
local part = string.sub(s, 100, 109)
local t1 = os.clock()
print(n)
print(part)
io.stderr:write(string.format("execute %.9f\n", t1 - t0))
