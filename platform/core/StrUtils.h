// String searches beyond SysUtils.
#pragma once

#include "SysUtils.h"

// 1-based position of `sub` in `s` at or after `offset`; 0 when absent, when
// `sub` is empty or when `offset` is outside 1..Length(s).
Integer PosEx(const String& sub, const String& s, Integer offset = 1);
