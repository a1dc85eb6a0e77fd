' Arrays of one and two dimensions, sets with IN.
DIM a[1..5] AS Integer, b[3, 4] AS Integer
DIM i, j, s
FOR i = 1 TO 5
  a[i] = i * i
NEXT
Print(a[3])
s = 0
FOR i = 1 TO 5
  s = s + a[i]
NEXT
Print(s)
FOR i = 0 TO 2
  FOR j = 0 TO 3
    b[i, j] = i * 10 + j
  NEXT
NEXT
Print(b[2, 3])
Print(b[1, 0] + b[0, 1])
IF 3 IN [1..4] THEN Print("in")
IF NOT (a[2] IN [1, 2, 3]) THEN Print("not in")
