P{ open comment
x := 'no end
(* nested { *) y := $1F;
