// The data grid's keys: the shortcuts the grid and its in-place editor
// answer.
#pragma once

#include "ActnList.h"

// The keyboard shortcuts of the grid and of its in-place editor, set when
// the grid library starts.
extern TShortCut IncSearchShortCut;        // Ctrl+F
extern TShortCut IncSearchNextShortCut;    // Ctrl+Enter
extern TShortCut IncSearchPriorShortCut;   // Ctrl+Shift+Enter
extern TShortCut CopyFromPriorRowShortCut; // Ctrl+'
extern TShortCut FindDialogShortCut;       // Ctrl+F
extern TShortCut FilterDropDownShortCut;   // Ctrl+T
