{ try/except with RaiseException, try/finally inside try/except around a
  division by zero, try/finally without an error. }
var zero, x: Integer;

procedure Risky(k: Integer);
begin
  if k > 2 then RaiseException('too big: ' + IntToStr(k));
  Print('ok ' + IntToStr(k));
end;

begin
  try
    Risky(1);
    Risky(5);
    Print('not reached');
  except
    Print('caught ' + ExceptionMessage);
  end;
  try
    try
      x := 10 div zero;
    finally
      Print('finally');
    end;
  except
    Print('caught ' + ExceptionMessage);
  end;
  try
    Print('body');
  finally
    Print('cleanup');
  end;
end.
