import sys, time
t0 = time.perf_counter()
s = ''
for i in range(1, 20001):
    s = s + str(i % 10)
n = len(s)
part = s[99:109]
t1 = time.perf_counter()
print(n)
print(part)
print("execute %.9f" % (t1 - t0), file=sys.stderr)
