' SELECT CASE with ranges and CASE ELSE, FOR with a negative STEP, BREAK
' and CONTINUE, DO ... LOOP UNTIL, WHILE ... WEND, TRY ... CATCH and
' FINALLY around a division by a variable holding zero.
DIM i AS Integer, zero AS Integer, sum AS Integer
DIM line AS String

SUB Classify(v AS Integer)
  SELECT CASE v
    CASE 0..9
      Print("small")
    CASE 10, 20..99: Print("big")
    CASE ELSE
      Print("other")
  END SELECT
END SUB

Classify(5)
Classify(42)
Classify(15)
line = ""
FOR i = 3 TO 1 STEP -1
  IF line <> "" THEN line = line & " "
  line = line & IntToStr(i)
NEXT
Print(line)
FOR i = 1 TO 100
  IF i MOD 2 = 0 THEN CONTINUE
  IF i > 5 THEN BREAK
  sum = sum + i
NEXT
Print(sum + 4)
i = 0
DO
  i = i + 1
LOOP UNTIL i = 3
Print("repeat " & IntToStr(i))
WHILE i < 4
  i = i + 1
WEND
Print("while " & IntToStr(i))
TRY
  TRY
    i = 10 \ zero
    Print("not reached")
  FINALLY
    Print("finally")
  END TRY
CATCH
  Print("caught " & ExceptionMessage)
END TRY
Print("after")
