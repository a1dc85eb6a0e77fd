FUNCTION Fib(n AS Integer) AS Integer
  IF n < 2 THEN RETURN n
  RETURN Fib(n - 1) + Fib(n - 2)
END FUNCTION

WriteLn(Fib(24))
