// switch with ranges and default, for counting down, a C for loop with
// break and continue, do-while, while, try/except/finally around a division
// by a variable holding zero.
int i, zero, sum;
String line;

void Classify(int v)
{
  switch (v)
  {
    case 0..9: Print("small");
    case 10, 20..99: Print("big");
    default: Print("other");
  }
}

{
  Classify(5);
  Classify(42);
  Classify(15);
  line = "";
  for (i = 3; i >= 1; i--)
  {
    if (line != "") line = line + " ";
    line = line + IntToStr(i);
  }
  Print(line);
  for (i = 1; i <= 100; i++)
  {
    if (i % 2 == 0) continue;
    if (i > 5) break;
    sum = sum + i;
  }
  Print(sum + 4);
  i = 0;
  do
    i++;
  while (i != 3);
  Print("repeat " + IntToStr(i));
  while (i < 4)
    i = i + 1;
  Print("while " + IntToStr(i));
  try
  {
    try
    {
      i = 10 div zero;
      Print("not reached");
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
  Print("after");
}
