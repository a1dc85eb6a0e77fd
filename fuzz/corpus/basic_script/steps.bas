' FOR with a fractional and a negative STEP.
DIM x AS decimal, i AS Integer
FOR x = 1 TO 2 STEP 0.5
  Print(x)
NEXT
FOR i = 10 TO 1 STEP -3
  Print(i)
NEXT
