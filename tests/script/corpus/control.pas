{ case with ranges, repeat, while, for downto, break and continue,
  try/except/finally around a division by a variable holding zero. }
var i, zero, sum: Integer;
    line: String;

procedure Classify(v: Integer);
begin
  case v of
    0..9: Print('small');
    10, 20..99: Print('big');
  else
    Print('other');
  end;
end;

begin
  Classify(5);
  Classify(42);
  Classify(15);
  line := '';
  for i := 3 downto 1 do
  begin
    if line <> '' then line := line + ' ';
    line := line + IntToStr(i);
  end;
  Print(line);
  for i := 1 to 100 do
  begin
    if i mod 2 = 0 then continue;
    if i > 5 then break;
    sum := sum + i;
  end;
  Print(sum + 4);
  i := 0;
  repeat
    i := i + 1;
  until i = 3;
  Print('repeat ' + IntToStr(i));
  while i < 4 do
    i := i + 1;
  Print('while ' + IntToStr(i));
  try
    try
      i := 10 div zero;
      Print('not reached');
    finally
      Print('finally');
    end;
  except
    Print('caught ' + ExceptionMessage);
  end;
  Print('after');
end.
