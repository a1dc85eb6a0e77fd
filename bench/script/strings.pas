var i: Integer;
    s: String;
begin
  s := '';
  for i := 1 to 20000 do
    s := s + IntToStr(i mod 10);
  WriteLn(Length(s));
  WriteLn(Copy(s, 100, 10));
end.
