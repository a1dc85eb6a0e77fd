' Recursive functions.
FUNCTION Fib(n AS Integer) AS Integer
  IF n < 2 THEN RETURN n
  RETURN Fib(n - 1) + Fib(n - 2)
END FUNCTION

FUNCTION Gcd(a AS Integer, b AS Integer) AS Integer
  IF b = 0 THEN RETURN a
  RETURN Gcd(b, a MOD b)
END FUNCTION

FUNCTION Power(b AS Integer, e AS Integer) AS Integer
  IF e = 0 THEN RETURN 1
  RETURN b * Power(b, e - 1)
END FUNCTION

FUNCTION Hanoi(n AS Integer) AS Integer
  IF n = 0 THEN RETURN 0
  RETURN 2 * Hanoi(n - 1) + 1
END FUNCTION

Print(Fib(15))
Print(Gcd(1071, 462))
Print(Power(2, 10))
Print(Hanoi(5))
