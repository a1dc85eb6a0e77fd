DIM i AS Integer, s AS Integer
s = 0
FOR i = 1 TO 1000000
  s = s + i MOD 7
NEXT
WriteLn(s)
