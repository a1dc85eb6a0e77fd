// Integer division and remainder of negative numbers, reals through Trunc,
// sets with in, real division and Variant mixes.
float r;
int i, m;
Variant v;
{
  Print(-7 div 2);
  Print(-7 % 2);
  Print(7 div 2);
  m = -2;
  Print(7 % m);
  Print(7 div m);
  Print(-7 % m);
  r = Sqrt(2) * 1000;
  Print(Trunc(r));
  Print(Trunc(Sin(-1) * 1000));
  i = 4;
  if (i in [1, 3..5]) Print("in");
  if (!(i in [0, 5..9])) Print("out");
  Print(7 / 2);
  v = 3;
  Print(v * 2 + 1);
  Print(v / 2);
  Print(IntToStr(v) + "0");
  v += 0.25;
  Print(Trunc(v * 4));
}
