#define
{ IF = 1; do ; while (x) }