// Paper sizes of the report engine.
#pragma once

#include "System.h"

// Paper number of a custom size, and the automatic bin.
constexpr Integer zmoCustomPaper = 256;
constexpr Integer zmoDefaultBin = 7;

// The portrait size in millimetres of a Win32 paper number; false (sizes
// untouched) when the table has no such paper.
bool zmoLookupPaperSize(Integer Paper, Extended& Width, Extended& Height);
