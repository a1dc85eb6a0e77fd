DIM i AS Integer, s AS String
s = ""
FOR i = 1 TO 20000
  s = s & IntToStr(i MOD 10)
NEXT
WriteLn(Length(s))
WriteLn(Copy(s, 100, 10))
