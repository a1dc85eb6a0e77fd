// The data grid's keys: the shortcuts the grid and its in-place editor
// answer.
#pragma once

#include "ActnList.h"

// The grid's keyboard shortcuts, set when the grid library starts.
extern TShortCut IncSearchShortCut;        // Ctrl+F
extern TShortCut IncSearchNextShortCut;    // Ctrl+Enter
extern TShortCut IncSearchPriorShortCut;   // Ctrl+Shift+Enter
extern TShortCut CopyFromPriorRowShortCut; // Ctrl+'
extern TShortCut FindDialogShortCut;       // Ctrl+F
extern TShortCut FilterDropDownShortCut;   // Ctrl+T

// The keys the in-place editor hands to the grid: the incremental search
// (Ctrl+F), the find dialog (Ctrl+F) and copying the value of the row above
// (Ctrl+', virtual key 222).
extern TShortCut DBGridQzIncSearchShortCut;
extern TShortCut DBGridQzFindDialogShortCut;
extern TShortCut DBGridQzCopyFromAboveShortCut;
