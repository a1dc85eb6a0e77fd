{ Arrays of one and two dimensions, sets with in. }
var a: array[1..5] of Integer;
    b: array[0..2, 0..3] of Integer;
    i, j, s: Integer;
begin
  for i := 1 to 5 do a[i] := i * i;
  Print(a[3]);
  s := 0;
  for i := 1 to 5 do s := s + a[i];
  Print(s);
  for i := 0 to 2 do
    for j := 0 to 3 do
      b[i, j] := i * 10 + j;
  Print(b[2, 3]);
  Print(b[1, 0] + b[0, 1]);
  if 3 in [1..4] then Print('in');
  if not (a[2] in [1, 2, 3]) then Print('not in');
end.
