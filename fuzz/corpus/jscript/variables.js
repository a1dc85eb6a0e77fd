// node
// A local variable hides a global one; a function changes a global one;
// u and w are never declared.
var g;

function Shadow() {
  var g;
  g = 5;
  Print(g);
}

function Bump() {
  g = g + 10;
}

function SetW() {
  w = 3;
}

g = 1;
Shadow();
Print(g);
Bump();
Print(g);
u = 7;
SetW();
Print(w);
Print(u + w);
