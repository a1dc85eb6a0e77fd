{ Recursive functions. }
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

function Gcd(a, b: Integer): Integer;
begin
  if b = 0 then Result := a else Result := Gcd(b, a mod b);
end;

function Power(b, e: Integer): Integer;
begin
  if e = 0 then Result := 1 else Result := b * Power(b, e - 1);
end;

function Hanoi(n: Integer): Integer;
begin
  if n = 0 then Result := 0 else Result := 2 * Hanoi(n - 1) + 1;
end;

begin
  Print(Fib(15));
  Print(Gcd(1071, 462));
  Print(Power(2, 10));
  Print(Hanoi(5));
end.
