// The string built-ins: Length, Copy, Pos, Uppercase, Lowercase, Trim,
// StrToInt, IntToStr.
String s, t;
int n;
{
  s = "The quick brown fox";
  Print(Length(s));
  Print(Copy(s, 5, 5));
  Print(Pos("brown", s));
  Print(Uppercase(Copy(s, 1, 3)));
  Print(Lowercase("MiXeD"));
  Print(Trim("  pad  ") + "|");
  n = StrToInt("42") + 8;
  Print(IntToStr(n) + "!");
  t = "";
  n = Pos(" ", s);
  while (n > 0)
  {
    t = t + Copy(s, 1, n - 1) + ",";
    s = Copy(s, n + 1, Length(s));
    n = Pos(" ", s);
  }
  Print(t + s);
}
