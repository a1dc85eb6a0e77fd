var i, s = "";
for (i = 1; i <= 20000; i++)
  s = s + IntToStr(i % 10);
WriteLn(Length(s));
WriteLn(Copy(s, 100, 10));
