{ Counting with a fractional and a negative step. }
var x: Extended;
    i: Integer;
begin
  x := 1;
  while x <= 2 do
  begin
    Print(x);
    x := x + 0.5;
  end;
  i := 10;
  while i >= 1 do
  begin
    Print(i);
    i := i - 3;
  end;
end.
