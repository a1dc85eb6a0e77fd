// The axis grid as the holder of its in-place editor: when a cell may be
// edited, which keys the editor takes, and how its text goes back into the
// field of the selected bar.
#include "DBAxisGridsQzInplace.h"

#include "DBCtrlsQz.h"

#include <QScopeGuard>

namespace {

bool AllCanModify(const std::vector<TField*>& Fields)
{
    return !Fields.empty()
           && std::all_of(Fields.begin(), Fields.end(), [](TField* field) { return field->CanModify(); });
}

// The key fields of a lookup bar in the grid's dataset; none when they
// cannot be found.
std::vector<TField*> LookupKeyFields(TAxisBarQz* Bar, TDataSet* DataSet)
{
    std::vector<TField*> keys;
    const String& names = Bar->GetLookupData()->GetKeyFieldNames();
    if (!DataSet || names.isEmpty())
        return keys;
    try {
        DataSet->GetFieldList(keys, names);
    } catch (const EDatabaseError&) {
        keys.clear();
    }
    return keys;
}

} // namespace

TAxisBarQz* TCustomDBAxisGridQz::SelectedBar()
{
    const Integer index = GetSelectedIndex();
    TGridAxisBarsQz* bars = GetAxisBars();
    return index >= 0 && index < bars->GetCount() ? bars->GetItem(index) : nullptr;
}

bool TCustomDBAxisGridQz::FieldCanModify(TField* Field)
{
    if (Field->GetFieldKind() != fkLookup)
        return Field->CanModify();
    std::vector<TField*> keys;
    if (!Field->GetKeyFields().isEmpty())
        Field->GetDataSet()->GetFieldList(keys, Field->GetKeyFields());
    return AllCanModify(keys);
}

bool TCustomDBAxisGridQz::SelectedBarFieldEditable(TAxisBarQz* Bar)
{
    if (Bar->GetLookupData()->GetLookupActive())
        return AllCanModify(LookupKeyFields(Bar, GetDataLink()->GetDataSet()));
    TField* field = Bar->GetField();
    if (!field || !FieldCanModify(field))
        return false;
    if (!field->IsBlob())
        return true;
    const TFieldType type = field->GetDataType();
    return bool(field->OnSetText) || (FDrawMemoText && (type == ftMemo || type == ftOraClob));
}

// May the current cell change now; puts the dataset into edit. The
// read-only state the cell-parameter events gave the editor, when they
// changed it, decides first.
bool TCustomDBAxisGridQz::BeginEditData()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    bool answer = false;
    if (const TDBAxisGridInplaceEdit* editor = ReadOnlyByParamsEditor()) {
        if (editor->GetReadOnly())
            return false;
        link->Edit();
        link->SetModified();
        answer = true;
    }
    if (FReadOnly || !link->GetActive() || link->GetReadOnly())
        return answer;
    TAxisBarQz* bar = SelectedBar();
    if (!bar || !SelectedBarFieldEditable(bar))
        return false;
    if (bar->GetReadOnly() || !bar->GetTextEditing() || !bar->CanModify(false))
        return true;
    link->Edit();
    if (!link->GetEditing())
        return false;
    link->SetModified();
    return true;
}

bool TCustomDBAxisGridQz::CanEditAcceptKey(Char Key)
{
    TAxisBarQz* bar = SelectedBar();
    TField* field = bar ? bar->GetField() : nullptr;
    const TDBAxisGridInplaceEdit* editor = ReadOnlyByParamsEditor();
    const bool writable = editor ? !editor->GetReadOnly() : true;
    if (!GetDataLink()->GetActive() || !field)
        return editor && writable;
    return writable && (bar->GetKeyList()->GetCount() > 0 || field->IsValidChar(Key));
}

TDBAxisGridInplaceEdit* TCustomDBAxisGridQz::ReadOnlyByParamsEditor()
{
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(GetInplaceEditor());
    return editor && editor->GetReadOnlyByParams() ? editor : nullptr;
}

bool TCustomDBAxisGridQz::CanEditShow()
{
    if (FUpdateLock > 0)
        return false;
    TAxisBarQz* bar = SelectedBar();
    return inherited::CanEditShow() && bar && bar->GetEditorTextEditing();
}

Integer TCustomDBAxisGridQz::GetEditLimit()
{
    TAxisBarQz* bar = SelectedBar();
    if (bar && bar->GetKeyList()->GetCount() > 0)
        return 0;
    TField* field = GetSelectedField();
    if (field && (field->GetDataType() == ftString || field->GetDataType() == ftWideString))
        return field->GetSize();
    return 0;
}

// ---------------------------------------------------------------------------
// Writing the editor's text

bool TCustomDBAxisGridQz::NotInListAccepted(TAxisBarQz* Bar, const String& Text)
{
    bool accept = false;
    if (Bar->OnNotInList)
        Bar->OnNotInList(Bar, Text, accept);
    return accept;
}

void TCustomDBAxisGridQz::UpdateData()
{
    TAxisBarQz* bar = SelectedBar();
    if (!bar)
        return;
    if (bar->GetLookupData()->GetLookupActive()) {
        UpdateLookupBarData(bar);
        return;
    }
    if (!bar->GetField()) {
        bar->WriteCellData(FEditText, Variant(FEditText), false);
        return;
    }
    switch (bar->GetCellKind()) {
    case 1:
        if (bar->FindPickListIndex(FEditText, false) < 0)
            NotInListAccepted(bar, FEditText); // may add the text; its answer is not used
        break;
    case 3:
        UpdateKeyListBarData(bar);
        return;
    default:
        break;
    }
    bar->WriteCellData(FEditText, Variant(FEditText), true);
}

// A text of the list selects the key at its index; an empty text, or one
// that stays outside the list, is Null.
void TCustomDBAxisGridQz::UpdateKeyListBarData(TAxisBarQz* Bar)
{
    Variant value = Null();
    if (!FEditText.isEmpty()) {
        Integer index = Bar->FindPickListIndex(FEditText, false);
        if (index < 0 && NotInListAccepted(Bar, FEditText))
            index = Bar->FindPickListIndex(FEditText, false);
        if (index >= 0 && index < Bar->GetKeyList()->GetCount())
            value = Variant(Bar->GetKeyList()->GetStrings(index));
    }
    Bar->WriteCellData(FEditText, value, false);
}

// A typed text without a chosen key may be added to the list by
// OnNotInList, which gives the key; the key goes into the key fields.
void TCustomDBAxisGridQz::UpdateLookupBarData(TAxisBarQz* Bar)
{
    TDBLookupDataQz* lookup = Bar->GetLookupData();
    TDataSet* list = lookup->GetLookupDataSet();
    if (VarIsNull(FEditValue) && !FEditText.isEmpty() && Bar->OnNotInList && list) {
        const String& display = lookup->GetLookupDisplayFieldName();
        if (!list->Locate(display, Variant(FEditText), {loCaseInsensitive}) && NotInListAccepted(Bar, FEditText)
            && list->Locate(display, Variant(FEditText), {loCaseInsensitive}))
            FEditValue = list->GetFieldValues(lookup->GetLookupKeyFieldNames());
    }
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (!AllCanModify(LookupKeyFields(Bar, dataSet)))
        return;
    dataSet->Edit();
    Bar->WriteCellData(FEditText, FEditValue, false);
}

// ---------------------------------------------------------------------------
// Input method

void TCustomDBAxisGridQz::UpdateImeSettings()
{
    if (!SysLocale.FarEast || GetAxisBars()->GetCount() == 0)
        return;
    SetImeName(FSavedImeName);
    SetImeMode(FSavedImeMode);
    if (TAxisBarQz* bar = SelectedBar()) {
        if (bar->IsImeNameStored())
            SetImeName(bar->GetImeName());
        if (bar->IsImeModeStored())
            SetImeMode(bar->GetImeMode());
    }
    if (TInplaceEdit* editor = GetInplaceEditor()) {
        editor->SetImeName(GetImeName());
        editor->SetImeMode(GetImeMode());
    }
}

void TCustomDBAxisGridQz::UpdateIme()
{
    if (!SysLocale.FarEast)
        return;
    UpdateImeSettings(); // the window takes the mode as it is set
}

// ---------------------------------------------------------------------------
// The buttons box of picture cells and the editor

TInplaceEdit* TCustomDBAxisGridQz::CreateEditor() { return new TDBAxisGridInplaceEdit(this); }

TEditButtonsBoxQz* TCustomDBAxisGridQz::GetEditButtonsBox()
{
    if (!FEditButtonsBox) {
        FEditButtonsBox = new TEditButtonsBoxQz(this);
        FEditButtonsBox->SetVisible(false);
        FEditButtonsBox->SetBounds(0, 0, 0, 0);
        FEditButtonsBox->SetParent(this);
        FEditButtonsBox->OnCreateButtonControl = [this](TEditButtonControlQz*& Control) {
            CreateEditButtonControl(Control);
        };
    }
    return FEditButtonsBox;
}

bool TCustomDBAxisGridQz::IsEditButtonsBoxShowing() { return FEditButtonsBox && FEditButtonsBox->GetVisible(); }

void TCustomDBAxisGridQz::HideEditButtonsBox()
{
    if (IsEditButtonsBoxShowing())
        FEditButtonsBox->SetVisible(false);
}

// A picture cell shows its bar's buttons in the box over the current cell.
void TCustomDBAxisGridQz::UpdateEditButtonsBox()
{
    TAxisBarQz* bar = SelectedBar();
    if (!bar || !bar->ShowsGraphicData()) {
        HideEditButtonsBox();
        return;
    }
    TRect cell;
    GetCellRect(GetCol(), GetRow(), cell);
    bar->AdjustCellRect(cell);
    bar->AssignEditButtonHandlers(GetEditButtonsBox(), cell);
}

void TCustomDBAxisGridQz::CreateEditButtonControl(TEditButtonControlQz*& Control)
{
    Control = new TEditButtonControlQz(this);
    Control->ControlStyle().Include(csReplicatable);
    Control->SetBounds(0, 0, 10, 17);
    Control->SetVisible(true);
    Control->SetTransparent(false);
}

// The editor's own change notice does not run while the grid reloads it,
// and its open list stays open.
void TCustomDBAxisGridQz::InvalidateEditor()
{
    const bool suppress = IsInplaceEditorVisible();
    const bool before = FEditorChangeSuppressed;
    FEditorChangeSuppressed = FEditorChangeSuppressed || suppress;
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(GetInplaceEditor());
    const bool keptOpen = editor && editor->GetKeepListOpen();
    if (editor)
        editor->SetKeepListOpen(true);
    const auto restore = qScopeGuard([this, before, editor, keptOpen] {
        FEditorChangeSuppressed = before;
        if (editor)
            editor->SetKeepListOpen(keptOpen);
    });
    inherited::InvalidateEditor();
}

void TCustomDBAxisGridQz::WMCommand(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(GetInplaceEditor());
    if (editor && editor->HandleAllocated() && HWND(Message.Message.LParam) == editor->GetHandle() &&
        Message.Message.WParamHi() == EN_CHANGE && !FEditorChangeSuppressed)
        editor->TextChanged();
}

bool TCustomDBAxisGridQz::LookupKeysModifiable(TAxisBarQz* Bar)
{
    return AllCanModify(LookupKeyFields(Bar, GetDataLink()->GetDataSet()));
}

bool TCustomDBAxisGridQz::IsFirstVisibleBar(TAxisBarQz* Bar)
{
    TGridAxisBarsQz* bars = GetAxisBars();
    for (Integer i = 0; i < bars->GetCount(); ++i)
        if (bars->GetItem(i)->GetVisible())
            return bars->GetItem(i) == Bar;
    return false;
}
