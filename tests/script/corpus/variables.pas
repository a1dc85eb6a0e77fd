{ A local variable hides a global one; a procedure changes a global one. }
var g, u, w: Integer;

procedure Shadow;
var g: Integer;
begin
  g := 5;
  Print(g);
end;

procedure Bump;
begin
  g := g + 10;
end;

procedure SetW;
begin
  w := 3;
end;

begin
  g := 1;
  Shadow;
  Print(g);
  Bump;
  Print(g);
  u := 7;
  SetW;
  Print(w);
  Print(u + w);
end.
