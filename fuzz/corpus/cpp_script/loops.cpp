// for loops counting up and down, continue, break out of an endless while,
// do-while, nested loops.
int i, j, s, n;
String t;
{
  s = 0;
  for (i = 1; i <= 5; i++) s += i;
  Print("up " + IntToStr(s));
  t = "down";
  for (i = 5; i >= 1; i--) t = t + " " + IntToStr(i);
  Print(t);
  t = "odd";
  for (i = 1; i <= 10; i++)
  {
    if (i % 2 == 0) continue;
    t = t + " " + IntToStr(i);
  }
  Print(t);
  n = 0;
  while (true)
  {
    n++;
    if (n * n > 40) break;
  }
  Print("break " + IntToStr(n));
  n = 0;
  do n += 2; while (n < 7);
  Print("repeat " + IntToStr(n));
  s = 0;
  for (i = 1; i <= 3; i++)
    for (j = 1; j <= 3; j++)
      if (i != j) s++;
  Print("nested " + IntToStr(s));
}
