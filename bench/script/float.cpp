// Accumulates Sqrt(i) * Sin(i) over 200000 passes, writing only the final sum.
int i;
float f;
{
  f = 0;
  for (i = 1; i <= 200000; i++)
    f = f + Sqrt(i) * Sin(i);
  WriteLn(f);
}
