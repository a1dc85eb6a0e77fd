#include "missing"
{ x = 1; }
