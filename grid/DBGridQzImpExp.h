// Clipboard and selection deletion of the data grid. Not built yet: each
// routine records its call and changes nothing.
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

void CutGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void CopyGridToClipboard(TCustomDBGridQz* Grid, bool WholeGrid = false);
void PasteGridFromClipboard(TCustomDBGridQz* Grid, bool ToAll = false);
void DeleteGridSelection(TCustomDBGridQz* Grid, bool WholeGrid = false);
