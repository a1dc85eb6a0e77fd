DIM i AS Integer, f AS decimal
f = 0
FOR i = 1 TO 200000
  f = f + Sqrt(i) * Sin(i)
NEXT
WriteLn(f)
