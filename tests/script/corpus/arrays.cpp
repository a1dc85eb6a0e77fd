// Arrays of one and two dimensions, sets with in.
int a[6];
int b[3][4];
int i, j, s;
{
  for (i = 1; i <= 5; i++) a[i] = i * i;
  Print(a[3]);
  s = 0;
  for (i = 1; i <= 5; i++) s += a[i];
  Print(s);
  for (i = 0; i <= 2; i++)
    for (j = 0; j <= 3; j++)
      b[i, j] = i * 10 + j;
  Print(b[2, 3]);
  Print(b[1, 0] + b[0, 1]);
  if (3 in [1..4]) Print("in");
  if (!(a[2] in [1, 2, 3])) Print("not in");
}
