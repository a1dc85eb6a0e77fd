// Sums i % 7 over a million passes and writes 2999998.
int i, s;
{
  s = 0;
  for (i = 1; i <= 1000000; i++)
    s = s + i % 7;
  WriteLn(s);
}
