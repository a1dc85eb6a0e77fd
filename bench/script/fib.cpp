// Computes Fib(24), 46368, by plain double recursion that recomputes shared subresults.
int Fib(int n)
{
  if (n < 2) return n;
  return Fib(n - 1) + Fib(n - 2);
}

{
  WriteLn(Fib(24));
}
