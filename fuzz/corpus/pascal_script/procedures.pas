(* Nested procedures, recursion, var parameters (a recursive one too).
expected:
120
21
6
10
*)
var total, n: Integer;

function Fact(k: Integer): Integer;
begin
  if k <= 1 then
    Result := 1
  else
    Result := k * Fact(k - 1);
end;

function Outer(a: Integer): Integer;
  function Twice(b: Integer): Integer;
  begin
    Result := b * 2;
  end;
begin
  Result := Twice(a) + 1;
end;

procedure AddUpTo(k: Integer; var sum: Integer);
begin
  if k > 0 then
  begin
    sum := sum + k;
    AddUpTo(k - 1, sum);
  end;
end;

procedure Swap(var a, b: Integer);
var t: Integer;
begin
  t := a; a := b; b := t;
end;

begin
  Print(Fact(5));
  Print(Outer(10));
  AddUpTo(3, total);
  Print(total);
  n := 10;
  Swap(n, total);
  Print(total);
end.
