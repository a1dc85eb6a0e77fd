' A local variable hides a global one; a SUB changes a global one; u and w
' are never declared.
DIM g

SUB Shadow()
  DIM g
  g = 5
  Print(g)
END SUB

SUB Bump()
  g = g + 10
END SUB

SUB SetW()
  w = 3
END SUB

g = 1
Shadow()
Print(g)
Bump()
Print(g)
u = 7
SetW()
Print(w)
Print(u + w)
