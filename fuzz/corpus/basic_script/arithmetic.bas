' Integer division and remainder of negative numbers, reals through Trunc,
' sets with in, real division and Variant mixes.
DIM r AS decimal
DIM i AS Integer, m AS Integer
DIM v
Print(-7 \ 2)
Print(-7 MOD 2)
Print(7 \ 2)
m = -2
Print(7 MOD m)
Print(7 \ m)
Print(-7 MOD m)
r = Sqrt(2) * 1000
Print(Trunc(r))
Print(Trunc(Sin(-1) * 1000))
i = 4
IF i IN [1, 3..5] THEN Print("in")
IF NOT (i IN [0, 5..9]) THEN Print("out")
Print(7 / 2)
v = 3
Print(v * 2 + 1)
Print(v / 2)
Print(IntToStr(v) & "0")
v += 0.25
Print(Trunc(v * 4))
