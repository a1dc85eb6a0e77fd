// Clipboard and selection deletion of the data grid. The routines are not
// built yet: each records its call and changes nothing.
#pragma once

#include "SysUtils.h"

#include <vector>

class TCustomDBGridQz;

struct TGridImpExpCallQz {
    String Routine;
    TCustomDBGridQz* Grid = nullptr;
    bool WholeGrid = false;
};
std::vector<TGridImpExpCallQz>& GridImpExpCallsQz();

// The clipboard format of the grid's binary interchange data ("VCLDBIF").
Word DBGridInterchangeClipboardFormatQz();

void CutGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void CopyGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void PasteGridFromClipboard(TCustomDBGridQz* Grid, bool ToAll = false);
void DeleteGridSelection(TCustomDBGridQz* Grid, bool WholeGrid = false);
