// try/except with RaiseException, try/finally inside try/except around a
// division by zero, try/finally without an error.
int zero, x;

void Risky(int k)
{
  if (k > 2) RaiseException("too big: " + IntToStr(k));
  Print("ok " + IntToStr(k));
}

{
  try
  {
    Risky(1);
    Risky(5);
    Print("not reached");
  }
  except
  {
    Print("caught " + ExceptionMessage);
  }
  try
  {
    try
    {
      x = 10 div zero;
    }
    finally
    {
      Print("finally");
    }
  }
  except
  {
    Print("caught " + ExceptionMessage);
  }
  try
  {
    Print("body");
  }
  finally
  {
    Print("cleanup");
  }
}
