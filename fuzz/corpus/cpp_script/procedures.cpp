// Functions calling each other, recursion, var parameters (a recursive one
// too), default parameters, exit.
int total, n;

int Fact(int k)
{
  if (k <= 1)
    return 1;
  else
    return k * Fact(k - 1);
}

int Twice(int b)
{
  return b * 2;
}

int Outer(int a)
{
  return Twice(a) + 1;
}

void AddUpTo(int k, int& sum)
{
  if (k > 0)
  {
    sum = sum + k;
    // Passing sum on by reference lets each level add to the caller's variable: k = 3 adds 3, then
    // 2, then 1.
    AddUpTo(k - 1, sum);
  }
}

void Swap(int& a, int& b)
{
  int t = a;
  a = b;
  b = t;
}

void Greet(String s = "hi", int times = 1)
{
  int i;
  for (i = 1; i <= times; i++)
    Print(s);
}

int Sign(int k)
{
  // Result carries the return value; 1 stands unless k is negative or zero.
  Result = 1;
  if (k < 0)
  {
    Result = -1;
    // Returns with Result still -1, skipping the zero test.
    exit;
  }
  if (k == 0) Result = 0;
}

{
  Print(Fact(5));
  Print(Outer(10));
  AddUpTo(3, total);
  Print(total);
  n = 10;
  Swap(n, total);
  Print(total);
  Greet();
  Greet("yo", 2);
  Print(Sign(-5));
  Print(Sign(0));
  Print(Sign(3));
}
