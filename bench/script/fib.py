import sys, time
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)
t0 = time.perf_counter()
r = fib(24)
t1 = time.perf_counter()
print(r)
print("execute %.9f" % (t1 - t0), file=sys.stderr)
