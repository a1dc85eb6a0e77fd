// Nested functions, recursion, var parameters (a recursive one too),
// return in the middle of a function.
var total = 0, n;

function Fact(k) {
  if (k <= 1) return 1;
  else return k * Fact(k - 1);
}

function Outer(a) {
  function Twice(b) {
    return b * 2;
  }
  return Twice(a) + 1;
}

function AddUpTo(k, &sum) {
  if (k > 0) {
    sum = sum + k;
    AddUpTo(k - 1, sum);
  }
}

function Swap(&a, &b) {
  var t = a;
  a = b;
  b = t;
}

function Greet(s, times) {
  var i;
  for (i = 1; i <= times; i++)
    Print(s);
}

function Sign(k) {
  if (k < 0) return -1;
  if (k == 0) return 0;
  return 1;
}

Print(Fact(5));
Print(Outer(10));
AddUpTo(3, total);
Print(total);
n = 10;
Swap(n, total);
Print(total);
Greet("hi", 1);
Greet("yo", 2);
Print(Sign(-5));
Print(Sign(0));
Print(Sign(3));
