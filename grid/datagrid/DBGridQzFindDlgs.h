// The data grid's find dialog, reached through a hook so that the grid does
// not depend on this module: the library's start stores
// ShowDBGridQzFindDialog in DBGridQzFindDialogProc. The dialog itself is not
// built yet: the routine records each request.
#pragma once

#include "SysUtils.h"

#include <functional>
#include <vector>

class TCustomDBGridQz;

using TDBGridQzFindDialogProcQz = std::function<void(TCustomDBGridQz* Grid, const String& Text, bool Modal)>;
// Empty until the library starts; a caller that finds it empty does nothing.
extern TDBGridQzFindDialogProcQz DBGridQzFindDialogProc;

struct TFindDialogRequestQz {
    TCustomDBGridQz* Grid = nullptr;
    String Text;
    bool Modal = false;
};
std::vector<TFindDialogRequestQz>& FindDialogRequestsQz();

void ShowDBGridQzFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Modal);

// Stores ShowDBGridQzFindDialog in the hook, and empties it again.
void InitializeDBGridQzFindDlgs();
void FinalizeDBGridQzFindDlgs();
