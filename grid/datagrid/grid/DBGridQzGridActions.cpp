// The data grid's title events and its handling of the standard edit
// actions (copy, paste, cut, select all, delete) with their enabling tests.
#include "DBGridQzGrid.h"
#include "DBGridQzImpExp.h"
#include "DBGridQzSelection.h"

#include "Clipbrd.h"
#include "StdActns.h"

// ---------------------------------------------------------------------------
// Title events

// False for a column index out of range, else OnCheckButton decides.
void TCustomDBGridQz::CheckButton(Integer ACol, bool& Enabled)
{
    if (ACol < 0 || ACol >= GetColumns()->GetCount()) {
        Enabled = false;
        return;
    }
    if (OnCheckButton)
        OnCheckButton(this, ACol, GetColumns()->GetColumn(ACol), Enabled);
}

void TCustomDBGridQz::TitleClick(TColumnQz* Column)
{
    if (OnTitleClick)
        OnTitleClick(Column);
}

void TCustomDBGridQz::TitleBtnClick(Integer ACol, TColumnQz* Column)
{
    if (OnTitleBtnClick)
        OnTitleBtnClick(this, ACol, Column);
}

// ---------------------------------------------------------------------------
// Enabling tests

namespace {

TDataSet* ActiveDataSet(TCustomDBGridQz* Grid)
{
    TAxisGridDataLinkQz* link = Grid->GetDataLink();
    return link->GetActive() ? link->GetDataSet() : nullptr;
}

} // namespace

bool TCustomDBGridQz::CanCopySelection()
{
    return GetDataLink()->GetActive();
}

bool TCustomDBGridQz::CanPasteSelection()
{
    if (!CanWriteData())
        return false;
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (!Clipboard()->HasFormat(DBGridInterchangeClipboardFormatQz()) && !Clipboard()->HasFormat(CF_TEXT))
        return false;
    return dataSet->GetState() == dsInsert || GetAllowedOperations().Contains(alopUpdateQz);
}

bool TCustomDBGridQz::CanCutSelection()
{
    return CanCopySelection() && CanDeleteSelection();
}

bool TCustomDBGridQz::CanSelectAll()
{
    TDataSet* dataSet = ActiveDataSet(this);
    return dataSet && !dataSet->IsEmpty() && GetAllowedSelections().Contains(gstAll);
}

bool TCustomDBGridQz::CanDeleteSelection()
{
    TDataSet* dataSet = ActiveDataSet(this);
    if (!dataSet || GetReadOnly() || dataSet->IsEmpty() || !dataSet->CanModify())
        return false;
    switch (GetSelectionType()) {
    case gstRecordBookmarks:
    case gstAll: return GetAllowedOperations().Contains(alopDeleteQz);
    case gstRectangle:
    case gstColumns: return CanWriteData() && GetAllowedOperations().Contains(alopUpdateQz);
    case gstNon: return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Edit actions

namespace {

// The grid's operations for the edit actions, in the order they are tried.
struct TGridEditOperationQz {
    TEditActionKind Kind;
    TGridEditActionQz Allowed;
    bool (TCustomDBGridQz::*Test)();
    void (*Run)(TCustomDBGridQz* Grid);
};

const TGridEditOperationQz GridEditOperations[] = {
    {eakCopy, geaCopyQz, &TCustomDBGridQz::CanCopySelection, [](TCustomDBGridQz* g) { CopyGridToClipboard(g); }},
    {eakPaste, geaPasteQz, &TCustomDBGridQz::CanPasteSelection,
     [](TCustomDBGridQz* g) { PasteGridFromClipboard(g); }},
    {eakCut, geaCutQz, &TCustomDBGridQz::CanCutSelection, [](TCustomDBGridQz* g) { CutGridToClipboard(g); }},
    {eakSelectAll, geaSelectAllQz, &TCustomDBGridQz::CanSelectAll, [](TCustomDBGridQz* g) { g->GetDataSelection()->SelectAll(); }},
    {eakDelete, geaDeleteQz, &TCustomDBGridQz::CanDeleteSelection,
     [](TCustomDBGridQz* g) { DeleteGridSelection(g); }},
};

// The operation of an edit action that EditActions allows, or nil.
const TGridEditOperationQz* AllowedEditOperation(TCustomDBGridQz* Grid, TBasicAction* Action)
{
    auto* edit = dynamic_cast<TEditAction*>(Action);
    if (!edit)
        return nullptr;
    for (const TGridEditOperationQz& operation : GridEditOperations)
        if (operation.Kind == edit->GetKind() && Grid->GetEditActions().Contains(operation.Allowed))
            return &operation;
    return nullptr;
}

} // namespace

// The data link first, then, with the focus, the operation of an edit
// action that EditActions allows and whose test passes.
bool TCustomDBGridQz::ExecuteAction(TBasicAction* Action)
{
    if (GetDataLink()->ExecuteAction(Action))
        return true;
    if (!Focused())
        return false;
    const TGridEditOperationQz* operation = AllowedEditOperation(this, Action);
    if (!operation || !(this->*operation->Test)())
        return false;
    operation->Run(this);
    return true;
}

// The same, setting the edit action's Enabled to the operation's test.
bool TCustomDBGridQz::UpdateAction(TBasicAction* Action)
{
    if (GetDataLink()->UpdateAction(Action))
        return true;
    if (!Focused())
        return false;
    const TGridEditOperationQz* operation = AllowedEditOperation(this, Action);
    if (!operation)
        return false;
    static_cast<TEditAction*>(Action)->SetEnabled((this->*operation->Test)());
    return true;
}
