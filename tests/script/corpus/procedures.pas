{ Nested procedures, recursion, var parameters (a recursive one too),
  default parameters, exit. }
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

procedure Greet(s: String = 'hi'; times: Integer = 1);
var i: Integer;
begin
  for i := 1 to times do
    Print(s);
end;

function Sign(k: Integer): Integer;
begin
  Result := 1;
  if k < 0 then
  begin
    Result := -1;
    exit;
  end;
  if k = 0 then Result := 0;
end;

begin
  Print(Fact(5));
  Print(Outer(10));
  AddUpTo(3, total);
  Print(total);
  n := 10;
  Swap(n, total);
  Print(total);
  Greet;
  Greet('yo', 2);
  Print(Sign(-5));
  Print(Sign(0));
  Print(Sign(3));
end.
