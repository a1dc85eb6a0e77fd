// Counting with a fractional and a negative step.
float x;
int i;
{
  for (x = 1; x <= 2; x += 0.5)
    Print(x);
  for (i = 10; i >= 1; i -= 3)
    Print(i);
}
