// A local variable hides a global one; a function changes a global one.
int g, u, w;

void Shadow()
{
  int g;
  g = 5;
  Print(g);
}

void Bump()
{
  g += 10;
}

void SetW()
{
  w = 3;
}

{
  g = 1;
  Shadow();
  Print(g);
  Bump();
  Print(g);
  u = 7;
  SetW();
  Print(w);
  Print(u + w);
}
