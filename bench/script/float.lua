local t0 = os.clock()
local f = 0.0
local sqrt, sin = math.sqrt, math.sin
for i = 1, 200000 do
  f = f + sqrt(i) * sin(i)
end
local t1 = os.clock()
print(string.format("%.17g", f))
io.stderr:write(string.format("execute %.9f\n", t1 - t0))
