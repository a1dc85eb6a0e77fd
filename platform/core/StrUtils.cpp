/*
 * Shifts offsets between 1-based positions and Qt's; absent gives 0.
 */
#include "StrUtils.h"

Integer PosEx(const String& sub, const String& s, Integer offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return Integer(s.indexOf(sub, offset - 1)) + 1;
}
