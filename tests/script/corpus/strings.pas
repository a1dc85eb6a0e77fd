{ Copy, Length, indexing, concatenation. }
var s, t: String;
    i, vowels: Integer;
begin
  s := 'Hello' + ', ' + 'world';
  Print(s);
  Print(Length(s));
  Print(Copy(s, 8, 5));
  Print(s[1]);
  t := Copy(s, 1, 5);
  t[1] := 'J';
  Print(t);
  for i := 1 to Length(s) do
    if s[i] in ['a', 'e', 'i', 'o', 'u', 'l'] then
      vowels := vowels + 1;
  Print(vowels - 1);
end.
