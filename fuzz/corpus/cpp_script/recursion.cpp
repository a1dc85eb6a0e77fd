// Recursive functions.
int Fib(int n)
{
  if (n < 2) return n;
  return Fib(n - 1) + Fib(n - 2);
}

int Gcd(int a, int b)
{
  if (b == 0) return a;
  // Gcd(1071, 462) goes through (462, 147) and (147, 21) to (21, 0), giving 21.
  return Gcd(b, a % b);
}

int Power(int b, int e)
{
  if (e == 0) return 1;
  return b * Power(b, e - 1);
}

int Hanoi(int n)
{
  if (n == 0) return 0;
  // Starting from 0, five levels give 1, 3, 7, 15, 31.
  return 2 * Hanoi(n - 1) + 1;
}

{
  Print(Fib(15));
  Print(Gcd(1071, 462));
  Print(Power(2, 10));
  Print(Hanoi(5));
}
