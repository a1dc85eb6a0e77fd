// Copy, Length, indexing, concatenation.
String s, t;
int i, vowels;
{
  s = "Hello" + ", " + "world";
  Print(s);
  Print(Length(s));
  Print(Copy(s, 8, 5));
  Print(s[1]);
  t = Copy(s, 1, 5);
  t[1] = "J";
  Print(t);
  for (i = 1; i <= Length(s); i++)
    if (s[i] in ["a", "e", "i", "o", "u", "l"])
      vowels++;
  // The set includes l, so e, l, l, o, o, l count 6 and this prints 5.
  Print(vowels - 1);
}
