import sys, time
t0 = time.perf_counter()
s = 0
for i in range(1, 1000001):
    s = s + i % 7
t1 = time.perf_counter()
print(s)
print("execute %.9f" % (t1 - t0), file=sys.stderr)
