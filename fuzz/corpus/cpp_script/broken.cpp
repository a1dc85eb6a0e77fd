int f(int a { if (x ;
