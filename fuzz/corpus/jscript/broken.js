function f(a { x = ((1 + ;
