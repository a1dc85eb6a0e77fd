' FOR loops counting up and down, CONTINUE, BREAK out of an endless WHILE,
' DO ... LOOP WHILE, nested loops.
DIM i, j, s, n, t
s = 0
FOR i = 1 TO 5
  s = s + i
NEXT
Print("up " & IntToStr(s))
t = "down"
FOR i = 5 TO 1 STEP -1
  t = t & " " & IntToStr(i)
NEXT
Print(t)
t = "odd"
FOR i = 1 TO 10
  IF i MOD 2 = 0 THEN CONTINUE
  t = t & " " & IntToStr(i)
NEXT
Print(t)
n = 0
WHILE True
  n = n + 1
  IF n * n > 40 THEN BREAK
WEND
Print("break " & IntToStr(n))
n = 0
DO
  n += 2
LOOP WHILE n < 7
Print("repeat " & IntToStr(n))
s = 0
FOR i = 1 TO 3
  FOR j = 1 TO 3
    IF i <> j THEN s = s + 1
  NEXT
NEXT
Print("nested " & IntToStr(s))
