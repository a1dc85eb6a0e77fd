// A string list made with new and freed with delete, used late-bound
// through a Variant.
TStringList list;
Variant v;
{
  list = new TStringList;
  list.Add("a");
  list.Add("b");
  list.Add("c");
  Print(list.Count);
  v = list;
  v.Add("d");
  Print(v.Count);
  Print(v.IndexOf("c"));
  delete list;
  Print("freed");
}
