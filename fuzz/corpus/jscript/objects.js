// A string list made with new, filled inside with, used late-bound through
// a Variant, freed with Free.
var list = new TStringList(), v;
list.Add("a");
with (list) {
  Add("b");
  Add("c");
}
Print(list.Count);
v = list;
v.Add("d");
Print(v.Count);
Print(v.IndexOf("c"));
list.Free;
Print("freed");
