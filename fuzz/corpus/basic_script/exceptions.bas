' TRY ... CATCH with RaiseException, TRY ... FINALLY inside TRY ... CATCH
' around a division by zero, TRY ... FINALLY without an error.
DIM zero AS Integer, x AS Integer

SUB Risky(k AS Integer)
  IF k > 2 THEN RaiseException("too big: " & IntToStr(k))
  Print("ok " & IntToStr(k))
END SUB

TRY
  Risky(1)
  Risky(5)
  Print("not reached")
CATCH
  Print("caught " & ExceptionMessage)
END TRY
TRY
  TRY
    x = 10 \ zero
  FINALLY
    Print("finally")
  END TRY
CATCH
  Print("caught " & ExceptionMessage)
END TRY
TRY
  Print("body")
FINALLY
  Print("cleanup")
END TRY
