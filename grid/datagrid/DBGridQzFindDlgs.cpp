/*
 * Queues find requests in a function-local static list, built on first use; entries stay, with
 * their bare grid pointers, until a user of the list removes them.
 */
#include "DBGridQzFindDlgs.h"

TDBGridQzFindDialogProcQz DBGridQzFindDialogProc;

std::vector<TFindDialogRequestQz>& FindDialogRequestsQz()
{
    static std::vector<TFindDialogRequestQz> requests;
    return requests;
}

void ShowDBGridQzFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Modal)
{
    FindDialogRequestsQz().push_back({Grid, Text, Modal});
}

void InitializeDBGridQzFindDlgs()
{
    DBGridQzFindDialogProc = ShowDBGridQzFindDialog;
}

void FinalizeDBGridQzFindDlgs()
{
    DBGridQzFindDialogProc = nullptr;
}
