// The drop-downs of the axis grid's editor: the pick list, the calendar and
// the calculator, opened by the main button or the keys, closed with or
// without writing the chosen value.
#include "DBAxisGridsQzInplace.h"

#include "CalculatorQz.h"
#include "DBCtrlsQz.h"
#include "DBLookupGridsQz.h"
#include "DropDownFormQz.h"
#include "ListboxesQz.h"
#include "Math.h"
#include "WinCaret.h"

namespace {

bool IsNumericCellField(TField* Field) { return dynamic_cast<TNumericField*>(Field) != nullptr; }

// The time written after the date in a field's edit text; 0 without one.
TDateTime TimeOfEditText(TField* Field)
{
    const String text = Field ? Field->GetText().trimmed() : String();
    const qsizetype blank = text.indexOf(u' ');
    TDateTime time = 0;
    if (blank < 0 || !TryStrToTime(text.mid(blank + 1).trimmed(), time))
        return 0;
    return time;
}

} // namespace

TPopupListboxQz* TDBAxisGridInplaceEdit::GetPickListBox()
{
    if (!FPickListBox) {
        FPickListBox = new TPopupListboxQz(this);
        FPickListBox->SetVisible(false);
        FPickListBox->SetCtl3D(true);
        FPickListBox->SetParent(this);
        FPickListBox->SetItemHeight(FPickListBox->GetFontHeight());
        FPickListBox->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
            if (Button == mbLeft)
                CloseUp(PtInRect(FPickListBox->GetClientRect(), TPoint(X, Y)));
        };
    }
    return FPickListBox;
}

TPopupMonthCalendarQz* TDBAxisGridInplaceEdit::GetCalendar()
{
    if (!FCalendar) {
        FCalendar = new TPopupMonthCalendarQz(this);
        FCalendar->SetVisible(false);
        FCalendar->SetParent(this);
    }
    return FCalendar;
}

TPopupCalculatorQz* TDBAxisGridInplaceEdit::GetPopupCalculator()
{
    if (!FCalculator) {
        FCalculator = new TPopupCalculatorQz(this);
        FCalculator->SetVisible(false);
        FCalculator->SetParent(this);
        if (HandleAllocated())
            FCalculator->HandleNeeded();
    }
    return FCalculator;
}

bool TDBAxisGridInplaceEdit::IsCalculatorStyle()
{
    TAxisBarQz* bar = GetBar();
    return (FEditStyle == aesDropDown || FEditStyle == aesAltDropDown) && bar && IsNumericCellField(bar->GetField());
}

// The popup of the style in force; the lookup grid shows on screen with its
// own part of the library.
void TDBAxisGridInplaceEdit::PrepareActiveList()
{
    switch (FEditStyle) {
    case aesPickList:
    case aesAltPickList: FActiveList = GetPickListBox(); break;
    case aesDateCalendar:
    case aesAltDateCalendar: FActiveList = GetCalendar(); break;
    case aesLookup:
    case aesAltLookup:
    case aesDataList:
    case aesAltDataList:
        if (TAxisBarQz* bar = GetBar())
            UseLookupList(bar);
        break;
    default: FActiveList = IsCalculatorStyle() ? GetPopupCalculator() : nullptr; break;
    }
}

// ---------------------------------------------------------------------------
// Opening

void TDBAxisGridInplaceEdit::DropDown()
{
    TAxisBarQz* bar = GetBar();
    if (FListVisible || !FActiveList || !bar)
        return;
    FActiveList->SetWidth(GetWidth());
    if (FActiveList == FLookupList) {
        if (!bar->GetListDataSet())
            return;
        FillLookupList(bar);
    } else if (FActiveList == FPickListBox)
        FillPickList(bar);
    else if (FActiveList == FCalendar)
        FillCalendar(bar);
    else if (FActiveList == FCalculator)
        FillCalculator();
    CloseMRUList(false);
    const TDropDownAlign align = GetBiDiMode() == bdRightToLeft ? daRight : daLeft;
    const TPoint at = PlaceDropDownUnderControl(this, FActiveList, align);
    if (FActiveList == FLookupList) {
        FLookupList->SetBounds(at.X, at.Y, FLookupList->GetWidth(), FLookupList->GetHeight());
        FLookupList->SetSizeGrip(bar->GetDropDownSizing());
        FLookupList->SetAutoFitColWidths(false);
        FLookupList->SetVisible(true);
        FLookupList->SetAutoFitColWidths(true);
        FLookupList->SetSizedByUser(false);
    } else {
        if (FActiveList == FPickListBox)
            FPickListBox->SetSizeGripAlwaysShow(bar->GetDropDownSizing());
        SetWindowPos(FActiveList->GetHandle(), HWND_TOP, at.X, at.Y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        FActiveList->SetVisible(true);
        // Only the user's sizing from here on counts as a new size.
        if (FActiveList == FPickListBox)
            FPickListBox->SetSized(false);
    }
    FListVisible = true;
    Invalidate();
    SetFocus();
    const Integer main = GetMainButtonIndex();
    if (main >= 0)
        FButtonsBox->Entry(main).Control->SetAlwaysDown(true);
    FDroppedByButton = true;
}

// The pick list (or, with keys, as many of its entries as there are keys),
// as many rows as entries up to DropDownRows, the editor text selected.
void TDBAxisGridInplaceEdit::FillPickList(TAxisBarQz* Bar)
{
    TPopupListboxQz* box = FPickListBox;
    box->SetColor(GetColor());
    box->SetFont(GetFont());
    box->SetItemHeight(box->GetFontHeight());
    box->SetImages(Bar->GetImageList());
    TStrings* pick = Bar->GetPickList();
    TStrings* keys = Bar->GetKeyList();
    const bool keyed = keys->GetCount() > 0;
    if (keyed) {
        box->SetItemsList(nullptr);
        TStrings* items = box->GetItems();
        items->Clear();
        for (Integer i = 0; i < std::min(pick->GetCount(), keys->GetCount()); ++i)
            items->AddObject(pick->GetStrings(i), pick->GetObjects(i));
        box->ItemsChanged();
    } else {
        box->SetItemsList(pick);
        box->SetCount(pick->GetCount());
    }
    const Integer count = box->GetItems()->GetCount();
    const Integer rows = Integer(Bar->GetDropDownRows());
    box->SetRowCount(count < rows ? count : rows);
    if (Bar->GetDropDownWidth() > 0)
        box->SetWidth(Bar->GetDropDownWidth());
    TField* field = Bar->GetField();
    if (field && field->IsNull())
        box->SetItemIndex(-1);
    else
        box->SetItemIndex((keyed ? pick : box->GetItems())->IndexOf(GetText()));
    Integer widest = 0;
    box->GetCanvas()->GetFont()->Assign(box->GetFont());
    for (Integer i = 0; i < count; ++i)
        widest = std::max(widest, box->GetCanvas()->TextWidth(box->GetItems()->GetStrings(i)));
    box->SetClientWidth(4 + std::max(box->GetClientWidth(), widest));
}

// The editor's date, else the field's, else today.
void TDBAxisGridInplaceEdit::FillCalendar(TAxisBarQz* Bar)
{
    TDateTime date = Date();
    const String text = GetText();
    TDateTime typed = 0;
    if (!text.trimmed().isEmpty()) {
        TField* field = Bar->GetField();
        if (TryStrToDateTime(text, typed))
            date = typed;
        else if (field && field->GetAsDateTime() != 0)
            date = field->GetAsDateTime();
    }
    FCalendar->SetCalendarDate(date);
    const TSize size = FCalendar->GetMinReqSize();
    FCalendar->SetBounds(FCalendar->GetLeft(), FCalendar->GetTop(), size.cx, size.cy);
}

// A text that is not a number (empty, "-", "1e") starts the calculator at 0.
// The calculator takes the keys: the editor shows neither caret nor
// selection while it is open.
void TDBAxisGridInplaceEdit::FillCalculator()
{
    Extended value = 0;
    const bool number = TryStrToFloat(GetText(), value);
    FCalculator->SetValue(number ? Variant(double(value)) : Variant(0));
    FCalculator->SetFlat(GetAxisGrid()->GetFlat());
    HideCaret(GetHandle());
    SetSelLength(0);
}

// ---------------------------------------------------------------------------
// Closing

void TDBAxisGridInplaceEdit::CloseUp(bool Accept)
{
    if (!FListVisible)
        return;
    if (FActiveList->ContainsControl(FindControl(GetFocus())))
        SetFocus();
    const Integer main = GetMainButtonIndex();
    if (main >= 0)
        FButtonsBox->Entry(main).Control->SetAlwaysDown(false);
    if (FKeepListOpen)
        return;
    if (TControl* capture = GetCaptureControl())
        capture->Perform(WM_CANCELMODE);
    TAxisBarQz* bar = GetBar();
    Variant value = Null();
    if (FActiveList == FPickListBox && bar)
        value = PickListValue(bar);
    else if (FActiveList == FLookupList && bar)
        value = LookupListValue(bar, FLookupFound);
    SetWindowPos(FActiveList->GetHandle(), 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FActiveList->SetVisible(false);
    FDroppedByButton = false;
    FListVisible = false;
    if (FActiveList == FLookupList) {
        FLookupList->SetAutoFitColWidths(false);
        FLookupList->SetDataSourceChecked(nullptr);
    }
    FListDataSource->SetDataSet(nullptr);
    Invalidate();
    ShowCaret(GetHandle());
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    if (bar && Accept)
        AcceptListValue(bar, value);
    else if (FActiveList == FPickListBox || FActiveList == FLookupList)
        SetText(grid->GetEditText());
    if (bar && FActiveList == FLookupList && ListAutoFiltered(bar))
        ApplyListFilter(String());
    // The grid takes the focus back, unless the list closed because the
    // focus went to another control: it stays where the user put it.
    TWinControl* focused = FindControl(GetFocus());
    const bool focusElsewhere = focused && focused != grid && !grid->ContainsControl(focused);
    if (grid->GetVisible() && !grid->GetComponentState().Contains(csDestroying) && !focusElsewhere)
        grid->SetFocus();
}

// The chosen entry (its key with a key list); a list the user resized
// gives the bar its new rows and width.
Variant TDBAxisGridInplaceEdit::PickListValue(TAxisBarQz* Bar)
{
    TPopupListboxQz* box = FPickListBox;
    if (box->GetSized()) {
        Bar->SetDropDownRows(Cardinal(box->GetClientHeight() / std::max<Integer>(1, box->GetItemHeight())));
        Bar->SetDropDownWidth(box->GetWidth());
    }
    const Integer index = box->GetItemIndex();
    TStrings* keys = Bar->GetKeyList();
    if (keys->GetCount() > 0)
        return index >= 0 && index < keys->GetCount() ? Variant(keys->GetStrings(index)) : Null();
    return index >= 0 ? Variant(box->GetItems()->GetStrings(index)) : Null();
}

void TDBAxisGridInplaceEdit::AcceptListValue(TAxisBarQz* Bar, const Variant& Value)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    if (FActiveList == FLookupList) {
        AcceptLookupValue(Bar, Value, FLookupFound);
    } else if (FActiveList == FCalendar) {
        if (!Bar->CanModify(true) || !grid->BeginEditData())
            return;
        const TDateTime day = Trunc(FCalendar->GetCalendarDate());
        Bar->WriteCellData(DateToStr(day), VarFromDateTime(day + TimeOfEditText(Bar->GetField())), false);
    } else if (FActiveList == FCalculator) {
        if (!Bar->CanModify(true) || !grid->BeginEditData())
            return;
        const Variant result = FCalculator->GetValue();
        if (!VarIsNumeric(result))
            return;
        SetText(FloatToStr(Extended(result.AsDouble())));
        grid->SetEditText(GetText());
        SelectAll();
        grid->UpdateData();
    } else if (FActiveList == FPickListBox) {
        if (VarIsNull(Value) || !grid->BeginEditData())
            return;
        const Integer index = FPickListBox->GetItemIndex();
        const bool keyed = Bar->GetKeyList()->GetCount() > 0 && index >= 0;
        SetText(keyed ? FPickListBox->GetItems()->GetStrings(index) : VarToStr(Value));
        grid->SetEditText(GetText());
        UpdateImageIndex();
        grid->UpdateData();
    }
}

// ---------------------------------------------------------------------------
// Keys of the drop-downs

bool TDBAxisGridInplaceEdit::HasListKeys()
{
    switch (FEditStyle) {
    case aesPickList: case aesLookup: case aesDateCalendar: case aesAltDateCalendar: case aesAltPickList:
    case aesAltLookup: case aesDataList: case aesAltDataList: return true;
    default: return IsCalculatorStyle();
    }
}

// Enter and Esc close an open list, Ctrl+Enter opens it, Alt+Up and
// Alt+Down toggle it; True when the key was taken.
bool TDBAxisGridInplaceEdit::ListKeyDown(Word Key, TShiftState Shift)
{
    if ((Key == VK_RETURN || Key == VK_ESCAPE) && FListVisible && !Shift.Contains(ssAlt) &&
        FActiveList != FCalculator) {
        FSwallowedChar = Key;
        CloseUp(Key == VK_RETURN && !TypedTextLeftForNotInList());
        return true;
    }
    if (Key == VK_RETURN && Shift == TShiftState{ssCtrl} && !FListVisible) {
        FSwallowedChar = 10;
        DropDown();
        return true;
    }
    if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)) {
        if (FListVisible)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    return false;
}

// Enter on a lookup list whose bar takes texts outside the list: a typed
// text the list does not hold is left for OnNotInList, not replaced by the
// list's row.
bool TDBAxisGridInplaceEdit::TypedTextLeftForNotInList()
{
    TAxisBarQz* bar = GetBar();
    if (FActiveList != FLookupList || !bar || !bar->OnNotInList)
        return false;
    TDataSet* list = bar->GetListDataSet();
    return list && !list->Locate(bar->GetLookupDisplayFieldName(), Variant(GetText()), {loCaseInsensitive});
}

// While a list is open its paging keys go to it; the choice of a pick list
// or a lookup list shows in the editor at once.
bool TDBAxisGridInplaceEdit::ForwardKeyToList(Word Key, TShiftState Shift)
{
    if (!FListVisible || FActiveList == FCalculator)
        return false;
    const bool paging = ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssShift)) ||
                        ((Key == VK_HOME || Key == VK_END) && Shift.Contains(ssCtrl)) ||
                        ((Key == VK_LEFT || Key == VK_RIGHT) && FActiveList == FCalendar);
    if (!paging)
        return false;
    FActiveList->Perform(WM_KEYDOWN, Key, 0);
    if (FActiveList == FPickListBox) {
        const Integer index = FPickListBox->GetItemIndex();
        if (index >= 0 && FPickListBox->GetItems()->GetStrings(index) != GetText())
            SetText(FPickListBox->GetItems()->GetStrings(index));
    } else if (FActiveList == FLookupList && FLookupList->SelectedText() != GetText()) {
        SetText(FLookupList->SelectedText());
    }
    return true;
}

// The main button opens the drop-down (spin buttons step); the click that
// ends this press leaves the list open.
void TDBAxisGridInplaceEdit::MainButtonDown(bool DownState, bool& Handled)
{
    if (FEditStyle == aesUpDown || FEditStyle == aesAltUpDown) {
        SpinStep(DownState);
        Handled = true;
        return;
    }
    if (FDroppedByButton)
        return;
    DropDown();
    Handled = FDroppedByButton;
    FOpenedByButton = true;
}

// ---------------------------------------------------------------------------
// The lookup list

// The bar's lookup grid becomes the editor's list: hidden, its own 3-D
// look, closing through the editor.
void TDBAxisGridInplaceEdit::UseLookupList(TAxisBarQz* Bar)
{
    TPopupDataGridQz* list = Bar->GetDataList();
    if (list != FLookupList) {
        list->SetVisible(false);
        list->SetCtl3D(true);
        list->SetParentCtl3D(false);
        list->SetParent(this);
        list->OnMouseCloseUp = [this](TObject*, bool Accept) { CloseUp(Accept); };
        list->OnColumnMoved = [this](TObject*, Integer, Integer) { FListColumnsMoved = true; };
        list->FreeNotification(this);
        list->SetDrawMemoText(GetAxisGrid()->GetDrawMemoText());
        FLookupList = list;
    }
    FActiveList = list;
}

// The list's settings in the order the list relies on.
void TDBAxisGridInplaceEdit::FillLookupList(TAxisBarQz* Bar)
{
    TPopupDataGridQz* list = FLookupList;
    TDataSet* data = Bar->GetListDataSet();
    TColumnDropDownBoxQz* box = Bar->GetDropDownBox();
    list->SetColor(GetColor());
    list->SetFont(GetFont());
    list->AssignSpecRow(Bar->GetDropDownSpecRow());
    const Integer rows = Integer(Bar->GetDropDownRows());
    const Integer records = data->GetRecordCount();
    list->SetRowCount(data->IsSequenced() && records > 0 && records < rows ? records : rows);
    list->SetShowTitles(Bar->GetDropDownShowTitles());
    FListDataSource->SetDataSet(data);
    if (FEditStyle == aesLookup || FEditStyle == aesAltLookup) {
        list->SetKeyFieldNames(Bar->GetLookupData()->GetLookupKeyFieldNames());
        list->SetListFieldIndex(0);
        list->SetListFieldNames(Bar->GetLookupDisplayFields());
    } else {
        const String field = Bar->GetLookupDisplayFieldName();
        list->SetKeyFieldNames(field);
        list->SetListFieldIndex(0);
        list->SetListFieldNames(box->GetListFieldNames().isEmpty() ? field : box->GetListFieldNames());
    }
    list->SetAutoFitColWidths(false);
    list->SetUseMultiTitle(box->GetUseMultiTitle());
    list->SetDataSourceChecked(FListDataSource);
    const Integer width = Bar->GetDropDownWidth();
    if (width == -1)
        list->SetClientWidth(list->GetColumnsWidth());
    else
        list->SetWidth(width < 1 ? GetWidth() : width);
    if (list->GetWidth() < GetWidth())
        list->SetWidth(GetWidth());
    list->SetKeyValue(GetAxisGrid()->GetEditValue());
    FListColumnsMoved = false;
    list->SetSortMarkerStyle(GetAxisGrid()->GetSortMarkerStyle());
    list->SetSearchHighlightText(ListAutoFiltered(Bar) && box->GetListSourceAutoFilterType() == lsftContainsQz
                                     ? GetText()
                                     : String());
}

// The key the list shows and whether the list knows it; a list the user
// sized or whose columns moved gives the bar its new settings.
Variant TDBAxisGridInplaceEdit::LookupListValue(TAxisBarQz* Bar, bool& Found)
{
    TPopupDataGridQz* list = FLookupList;
    const Variant value = list->GetKeyValue();
    Found = list->LocateKey() || list->GetSpecRow()->GetSelected();
    FLookupText = Found ? list->SelectedText() : String();
    if (list->GetSizedByUser()) {
        Bar->SetDropDownRows(Cardinal(list->GetRowCount()));
        Bar->SetDropDownWidth(list->GetWidth());
    }
    if (FListColumnsMoved)
        Bar->GetDropDownSpecRow()->SetCellsText(list->GetSpecRow()->GetCellsText());
    return value;
}

// Writes the chosen key; an error leaves the field's text, marked by a
// blank, in the editor. A data list has no lookup key fields to check: its
// value goes into the cell's own field, which the bar's edit test checks.
void TDBAxisGridInplaceEdit::AcceptLookupValue(TAxisBarQz* Bar, const Variant& Value, bool Found)
{
    TCustomDBAxisGridQz* grid = GetAxisGrid();
    const bool keysModifiable = FEditStyle == aesDataList || FEditStyle == aesAltDataList ||
                                grid->LookupKeysModifiable(Bar);
    if (keysModifiable && grid->BeginEditData() && Bar->CanModify(true)) {
        TAxisGridDataLinkQz* link = grid->GetDataLink();
        try {
            link->Edit();
            if (link->GetEditing()) {
                link->SetModified();
                grid->SetEditValue(Value);
                if (Found)
                    grid->SetEditText(FLookupText);
            }
        } catch (...) {
            TField* field = Bar->GetField();
            SetText((field ? field->GetText() : String()) + " ");
            throw;
        }
    }
    if (Found)
        SetText(FLookupText);
    SelectAll();
    grid->UpdateData();
}

bool TDBAxisGridInplaceEdit::ListAutoFiltered(TAxisBarQz* Bar)
{
    return Bar->GetDropDownBox()->GetListSourceAutoFilter();
}

void TDBAxisGridInplaceEdit::ApplyListFilter(const String& Text)
{
    TAxisBarQz* bar = GetBar();
    if (!bar)
        return;
    TColumnDropDownBoxQz* box = bar->GetDropDownBox();
    TDataSource* source = box->GetListSource();
    const String field = FLookupList ? FLookupList->GetSearchFieldName() : String();
    bar->DropDownBoxApplyTextFilter(source ? source->GetDataSet() : nullptr, field, Text,
                                    box->GetListSourceAutoFilterType());
    if (FLookupList)
        FLookupList->SetSearchHighlightText(box->GetListSourceAutoFilterType() == lsftContainsQz ? Text : String());
}

