import math, sys, time
t0 = time.perf_counter()
f = 0.0
for i in range(1, 200001):
    f = f + math.sqrt(i) * math.sin(i)
t1 = time.perf_counter()
print(repr(f))
print("execute %.9f" % (t1 - t0), file=sys.stderr)
