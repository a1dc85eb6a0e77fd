{ for loops counting up and down, continue, break out of an endless
  while, repeat, nested loops. }
var i, j, s, n: Integer;
    t: String;
begin
  s := 0;
  for i := 1 to 5 do s := s + i;
  Print('up ' + IntToStr(s));
  t := 'down';
  for i := 5 downto 1 do t := t + ' ' + IntToStr(i);
  Print(t);
  t := 'odd';
  for i := 1 to 10 do
  begin
    if i mod 2 = 0 then continue;
    t := t + ' ' + IntToStr(i);
  end;
  Print(t);
  n := 0;
  while True do
  begin
    n := n + 1;
    if n * n > 40 then break;
  end;
  Print('break ' + IntToStr(n));
  n := 0;
  repeat
    n := n + 2;
  until n >= 7;
  Print('repeat ' + IntToStr(n));
  s := 0;
  for i := 1 to 3 do
    for j := 1 to 3 do
      if i <> j then s := s + 1;
  Print('nested ' + IntToStr(s));
end.
