{ A string list made with Create and freed with Free, filled inside with,
  used late-bound through a Variant. }
var list: TStringList;
    v: Variant;
begin
  list := TStringList.Create;
  list.Add('a');
  with list do
  begin
    Add('b');
    Add('c');
  end;
  Print(list.Count);
  v := list;
  v.Add('d');
  Print(v.Count);
  Print(v.IndexOf('c'));
  list.Free;
  Print('freed');
end.
