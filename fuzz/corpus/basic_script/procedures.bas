' Functions calling each other, recursion, BYREF parameters (a recursive one
' too), default parameters, EXIT.
DIM total AS Integer, n AS Integer

FUNCTION Fact(k AS Integer) AS Integer
  IF k <= 1 THEN
    RETURN 1
  ELSE
    RETURN k * Fact(k - 1)
  END IF
END FUNCTION

FUNCTION Outer(a AS Integer) AS Integer
  RETURN Twice(a) + 1
END FUNCTION

FUNCTION Twice(b AS Integer) AS Integer
  RETURN b * 2
END FUNCTION

SUB AddUpTo(k AS Integer, BYREF sum AS Integer)
  IF k > 0 THEN
    sum = sum + k
    AddUpTo(k - 1, sum)
  END IF
END SUB

SUB Swap(BYREF a AS Integer, BYREF b AS Integer)
  DIM t AS Integer = a
  a = b : b = t
END SUB

SUB Greet(s AS String = "hi", times AS Integer = 1)
  DIM i AS Integer
  FOR i = 1 TO times
    Print(s)
  NEXT
END SUB

FUNCTION Sign(k AS Integer) AS Integer
  Result = 1
  IF k < 0 THEN
    Result = -1
    EXIT
  END IF
  IF k = 0 THEN Result = 0
END FUNCTION

Print(Fact(5))
Print(Outer(10))
AddUpTo(3, total)
Print(total)
n = 10
Swap(n, total)
Print(total)
Greet()
Greet("yo", 2)
Print(Sign(-5))
Print(Sign(0))
Print(Sign(3))
