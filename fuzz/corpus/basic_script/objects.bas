' A string list made with NEW, filled inside WITH, used late-bound through
' a Variant, freed with DELETE.
DIM list AS TStringList, v
SET list = NEW TStringList
list.Add("a")
WITH list
  Add("b")
  Add("c")
END WITH
Print(list.Count)
v = list
v.Add("d")
Print(v.Count)
Print(v.IndexOf("c"))
DELETE list
Print("freed")
