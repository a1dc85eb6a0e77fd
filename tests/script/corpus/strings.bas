' Copy, Length, indexing, concatenation with "&".
DIM s AS String, t AS String
DIM i AS Integer, vowels AS Integer
s = "Hello" & ", " & "world"
Print(s)
Print(Length(s))
Print(Copy(s, 8, 5))
Print(s[1])
t = Copy(s, 1, 5)
t[1] = "J"
Print(t)
FOR i = 1 TO Length(s)
  IF s[i] IN ["a", "e", "i", "o", "u", "l"] THEN vowels = vowels + 1
NEXT
Print(vowels - 1)
