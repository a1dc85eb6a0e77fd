(* Integer division and remainder of negative numbers, reals through Trunc,
   sets with in.
expected:
-3
-1
3
1
-3
-1
1414
-841
in
out
*)
var r: Extended;
    i, m: Integer;
begin
  Print(-7 div 2);
  Print(-7 mod 2);
  Print(7 div 2);
  m := -2;
  Print(7 mod m);
  Print(7 div m);
  Print(-7 mod m);
  r := Sqrt(2) * 1000;
  Print(Trunc(r));
  Print(Trunc(Sin(-1) * 1000));
  i := 4;
  if i in [1, 3..5] then Print('in');
  if not (i in [0, 5..9]) then Print('out');
end.
