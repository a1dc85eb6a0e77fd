// Placeholder entry until the windows exist.
#include <cstdio>

int main()
{
    std::puts("cashjournal: no windows yet");
    return 0;
}
