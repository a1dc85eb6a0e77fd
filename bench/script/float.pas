var i: Integer;
    f: Extended;
begin
  f := 0;
  for i := 1 to 200000 do
    f := f + Sqrt(i) * Sin(i);
  WriteLn(f);
end.
