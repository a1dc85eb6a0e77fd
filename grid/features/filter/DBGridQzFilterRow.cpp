// The data grid's filter-row settings, the filter editor's text and value
// list, the actions of its lines, the title filter drop-down's opening,
// applying and clearing the filter row, and the grid's filter-row
// operations its view does.
#include "Cleanup.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzFilterEdit.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzSimpleFilterDlg.h"
#include "IDBGridFilterRowViewQz.h"
#include "ListboxesQz.h"
#include "Math.h"
#include "Windows.h"

#include <QScopeGuard>

// Holds the settings of the filter row, fills the filter editor's value list, carries out the
// actions of its lines, and applies or clears the filters. A list line finds its column through
// the editor that owns the listbox and the grid's filter edit column, then changes that column's
// filter while the filter is marked as running an action. Check states live in the column's
// filter, one byte per list line, shared by filling, drawing and clicking. Changed filters take
// effect through ApplyFilter, which first pushes in the editor's text and then calls the grid's
// event or the default way through the centre.
TSTDBGridQzFilter::TSTDBGridQzFilter(TCustomDBGridQz* Grid)
    : FGrid(Grid), FFont(Grid, [Grid] { Grid->LayoutChanged(); })
{
    RefreshParentFont();
}

void TSTDBGridQzFilter::PublishProperties(TPropPublisher& p)
{
    p.Add("Visible", &TSTDBGridQzFilter::GetVisible, &TSTDBGridQzFilter::SetVisible).Default(0);
    p.Add("Location", &TSTDBGridQzFilter::GetLocation, &TSTDBGridQzFilter::SetLocation)
        .Default(stflUnderTitleFilterQz);
    p.Add("RowHeight", &TSTDBGridQzFilter::GetRowHeightValue, &TSTDBGridQzFilter::SetRowHeight).Default(0);
    p.Add("RowLines", &TSTDBGridQzFilter::GetRowLines, &TSTDBGridQzFilter::SetRowLines).Default(0);
    p.Add("FilterButtonDrawTime", &TSTDBGridQzFilter::GetFilterButtonDrawTime,
          &TSTDBGridQzFilter::SetFilterButtonDrawTime)
        .Default(fbdtAlwaysQz);
    p.Add("Local", &TSTDBGridQzFilter::GetLocal, &TSTDBGridQzFilter::SetLocal).Default(0);
    p.Add("InstantApply", &TSTDBGridQzFilter::GetInstantApply, &TSTDBGridQzFilter::SetInstantApply)
        .Stored(&TSTDBGridQzFilter::IsInstantApplyStored);
    p.Add("Color", &TSTDBGridQzFilter::GetColor, &TSTDBGridQzFilter::SetColor).TypeName("TColor").Default(clDefault);
    p.Add("Font", &TSTDBGridQzFilter::GetFont, &TSTDBGridQzFilter::SetFont).Stored(&TSTDBGridQzFilter::IsFontStored);
    p.Add("ParentFont", &TSTDBGridQzFilter::GetParentFont, &TSTDBGridQzFilter::SetParentFont).Default(1);
    p.Add("HorzLineColor", &TSTDBGridQzFilter::GetHorzLineColor, &TSTDBGridQzFilter::SetHorzLineColor)
        .TypeName("TColor")
        .Stored(&TSTDBGridQzFilter::IsHorzLineColorStored);
    p.Add("VertLineColor", &TSTDBGridQzFilter::GetVertLineColor, &TSTDBGridQzFilter::SetVertLineColor)
        .TypeName("TColor")
        .Stored(&TSTDBGridQzFilter::IsVertLineColorStored);
}

void TSTDBGridQzFilter::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FGrid->Invalidate();
}

void TSTDBGridQzFilter::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    // The field changes before editing is ended and the layout redone, so whatever those calls ask
    // about the row already gets the new state.
    FVisible = Value;
    if (!Value)
        FGrid->SetFilterEditing(false);
    FGrid->LayoutChanged();
    if (FGrid->HandleAllocated())
        FGrid->InvalidateEditor();
}

TFont* TSTDBGridQzFilter::GetGridFont() const
{
    return FGrid->GetFont();
}

TColor TSTDBGridQzFilter::GetActualColor() const
{
    // clDefault stays in FColor and is resolved at each call, so the row follows a later change of
    // the grid's fixed colour. The line colours below work the same way with the grid's line
    // parameters.
    return FColor == clDefault ? BlendColors(clWindow, FGrid->GetFixedColor(), 8) : FColor;
}

void TSTDBGridQzFilter::SetParentFont(bool Value)
{
    FFont.SetParentFont(Value);
    RefreshParentFont();
}

// The grid's font in blue, while ParentFont.
void TSTDBGridQzFilter::RefreshParentFont()
{
    if (!GetParentFont())
        return;
    FFont.Refresh();
    TFont* font = FFont.GetFont();
    // The change handler is taken off while the blue is set, so that this recolouring notifies
    // nobody, and is put back afterwards. A return added in between would lose it.
    TNotifyEvent onChange = std::move(font->OnChange);
    font->OnChange = nullptr;
    font->SetColor(clBlue);
    font->OnChange = std::move(onChange);
}

TColor TSTDBGridQzFilter::GetHorzLineColor() const
{
    return FHorzLineColor == clDefault ? FGrid->GetGridLineParams()->GetDataHorzColor() : FHorzLineColor;
}

void TSTDBGridQzFilter::SetHorzLineColor(TColor Value)
{
    FHorzLineColor = Value;
    FGrid->Invalidate();
}

TColor TSTDBGridQzFilter::GetVertLineColor() const
{
    return FVertLineColor == clDefault ? FGrid->GetGridLineParams()->GetDataVertColor() : FVertLineColor;
}

void TSTDBGridQzFilter::SetVertLineColor(TColor Value)
{
    FVertLineColor = Value;
    FGrid->Invalidate();
}

// As high as the row while that is at most 3/2 of the button width, else
// the button width (4/3 of it when Flat).
void TSTDBGridQzFilter::UpdateButtonHeight()
{
    const Integer height = GetRowHeight();
    const Integer width = FGrid->GetEditButtonWidth();
    // With a button width of 20 the limit is 30: a row of 30 gives a button 30 high, a row of 31
    // gives one of 20, or of 27 when the grid is flat. The result is stored, so it has to be
    // worked out again after the row height or the button width changes.
    if (height <= Round(3 * width / 2.0L))
        FButtonHeight = height;
    else
        FButtonHeight = FGrid->GetFlat() ? Integer(Round(4 * width / 3.0L)) : width;
}

void TSTDBGridQzFilter::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSTDBGridQzFilter*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FVisible = source->FVisible;
    FLocal = source->FLocal;
}

TPersistent* TSTDBGridQzFilter::GetOwner() const
{
    return FGrid;
}

Integer TSTDBGridQzFilter::GetRowHeight() const
{
    TFont* font = GetFont();
    // With neither RowHeight nor RowLines set, a font of the grid's size takes the data row height
    // and another size takes its own text height plus the margin. Otherwise the two settings add
    // up: RowHeight 4 and RowLines 2 with a line of 13 give 4 + 2 * 13 = 30.
    if (FRowHeight == 0 && FRowLines == 0 && font->GetSize() == GetGridFont()->GetSize())
        return FGrid->GetDataRowHeight();
    Integer height = 0;
    // The result comes back through the captured height, so the measuring has to be finished when
    // this call returns.
    MeasureOnGridCanvas(FGrid, [&](TCanvas* Canvas) {
        Canvas->SetFont(font);
        if (FRowHeight == 0 && FRowLines == 0) {
            height = Canvas->TextHeight(QStringLiteral("Wg")) + FGrid->GetHintTextMargin();
            return;
        }
        TEXTMETRIC metrics;
        GetTextMetrics(Canvas->GetHandle(), metrics);
        height = FRowHeight + FRowLines * (metrics.tmHeight + metrics.tmExternalLeading);
    });
    return height;
}

void TSTDBGridQzFilter::SetRowHeight(Integer Value)
{
    FRowHeight = Value;
    FGrid->LayoutChanged();
}

void TSTDBGridQzFilter::SetRowLines(Integer Value)
{
    FRowLines = Value;
    FGrid->LayoutChanged();
}

void TSTDBGridQzFilter::SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeQz Value)
{
    if (Value == FFilterButtonDrawTime)
        return;
    FFilterButtonDrawTime = Value;
    FGrid->Invalidate();
}

void TSTDBGridQzFilter::SetInstantApply(bool Value)
{
    // Set even when the value stays the same, which is why there is no early return for an equal
    // value: assigning the current value still counts as an assignment.
    FInstantApplyAssigned = true;
    FInstantApply = Value;
}

void TCustomDBGridQz::SetSTFilter(TSTDBGridQzFilter* Value)
{
    FSTFilter->Assign(Value);
}

// ---------------------------------------------------------------------------
// The filter editor's text and list

String TCustomDBGridQz::GetColumnFilterText(Integer DataCol)
{
    if (DataCol < 0 || DataCol >= GetColumns()->GetCount())
        return String();
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    // A column without a field name shows no filter text, and ApplyFilterEditorText makes the same
    // test before it writes, so such a column neither gives nor takes any.
    return column->GetFieldName().isEmpty() ? String() : column->GetSTFilter()->GetExpressionText();
}

// Pushes the open filter editor's text into the filter of column
// DataCol.
void TCustomDBGridQz::ApplyFilterEditorText(Integer DataCol)
{
    TInplaceFilterEditQz* editor = GetFilterEditor();
    if (!editor || DataCol < 0 || DataCol >= GetColumns()->GetCount())
        return;
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    if (!column->GetFieldName().isEmpty())
        column->GetSTFilter()->SetExpressionText(editor->GetText());
}

// Fills a filter value list: the fill events of the grid, the column
// and the centre, else the special lines and the column's values;
// ListWidth grows to fit the command lines.
void TCustomDBGridQz::FillSTFilterList(TSTColumnFilterQz* Filter, TStrings* Items, Integer& ListWidth)
{
    TColumnQz* column = Filter->GetColumn();
    TDBGridQzCenter* centre = GetDBGridCenter();
    // The handlers run in the order grid, column, centre, and each gets the flag as the one before
    // left it. Setting it holds back the default filling below, not the handlers that follow.
    // Without a centre there is no default filling either.
    bool processed = false;
    if (OnFillSTFilterListValues)
        OnFillSTFilterListValues(this, column, processed, Items);
    if (column->OnFillSTFilterListValues)
        column->OnFillSTFilterListValues(this, column, processed, Items);
    if (centre && centre->OnFillSTFilterListValues)
        centre->OnFillSTFilterListValues(this, column, processed, Items);
    if (!processed && centre) {
        centre->AddSTFilterSpecialItems(this, column, Items);
        centre->FillSTFilterListValues(this, column, Items);
    }
    TPopupListboxItemQzData* valueItem = GetPopupListboxItemQzData();
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        Canvas->SetFont(GetFont());
        // The width a line needs besides its text, with room for the check box and the scroll bar.
        // If this were 40, a text of 100 would widen a ListWidth of 120 to 140 and leave one of
        // 200 alone.
        const Integer extra = FilterListCheckBoxSize + 4 + GetSystemMetrics(SM_CXVSCROLL) + 2 * 2 + 4;
        for (Integer i = 0; i < Items->GetCount(); ++i) {
            TObject* item = Items->GetObjects(i);
            // Value lines do not widen the list: they either have no object yet or already carry
            // the shared value item.
            if (item && item != valueItem)
                ListWidth = std::max(ListWidth, Canvas->TextWidth(Items->GetStrings(i)) + extra);
        }
    });
    // A drag anchor is a row number of the former list and would mark a wrong range in the new
    // one.
    Filter->SetMouseDownRow(-1);
    // Lines added without an object become value lines. They share one item object, so nothing
    // that belongs to a single line may be kept in it; the check marks are in the filter instead.
    for (Integer i = 0; i < Items->GetCount(); ++i)
        if (!Items->GetObjects(i))
            Items->SetObjects(i, valueItem);
    // Command lines get a byte too, so that a list index can be used directly as an index here.
    // This has to follow the last change to Items; all lines start unchecked.
    Filter->CheckStates().assign(Items->GetCount(), 0);
}

// ---------------------------------------------------------------------------
// The actions of the list's lines

namespace {

// The grid, the column and the filter of the filter editor that owns a
// list; False for another list.
struct TFilterListOwner {
    TCustomDBGridQz* Grid = nullptr;
    TInplaceFilterEditQz* Editor = nullptr;
    TColumnQz* Column = nullptr;
    TSTColumnFilterQz* Filter = nullptr;
};

bool FindFilterListOwner(TCustomListboxQz* Listbox, TFilterListOwner& Owner)
{
    // The column is looked up at each call, since the edit column can change between two actions.
    // On False the owner may be partly filled, so callers must not use it then.
    Owner.Editor = dynamic_cast<TInplaceFilterEditQz*>(Listbox->GetOwner());
    if (!Owner.Editor)
        return false;
    Owner.Grid = Owner.Editor->GetGrid();
    const Integer index = Owner.Grid->GetFilterEditColumn();
    if (index < 0 || index >= Owner.Grid->GetColumns()->GetCount())
        return false;
    Owner.Column = Owner.Grid->GetColumns()->GetColumn(index);
    Owner.Filter = Owner.Column->GetSTFilter();
    return true;
}

// Marks the column's list item at work while F runs.
template <class F>
void RunItemAction(TSTColumnFilterQz* Filter, F Action)
{
    // The former value is put back instead of False, so an action started inside another does not
    // end the outer one's mark. The guard does this also when Action throws, and the filter has to
    // outlive the action for it.
    const bool running = Filter->GetItemActionRunning();
    Filter->SetItemActionRunning(true);
    const auto done = qScopeGuard([Filter, running] { Filter->SetItemActionRunning(running); });
    Action();
}

bool IsValueLine(TCustomListboxQz* Listbox, Integer Index)
{
    return dynamic_cast<TPopupListboxItemQzData*>(Listbox->ItemObject(Index)) != nullptr;
}

} // namespace

void TPopupListboxItemQzSort::Execute(TCustomListboxQz* Listbox, Integer, const TPoint&)
{
    TFilterListOwner owner;
    if (!FindFilterListOwner(Listbox, owner))
        return;
    RunItemAction(owner.Filter, [&] {
        // The item's kind is cast straight to the sort marker, so the kinds given to these items
        // have to match the values of TSortMarkerQz.
        owner.Column->GetTitle()->SetSortMarker(TSortMarkerQz(GetKind()));
        owner.Grid->SortMarkingChanged();
    });
}

void TPopupListboxItemQzLine::DrawItem(TCustomListboxQz* Listbox, Integer, TGridDrawState, const TRect& Rect)
{
    TCanvas* canvas = Listbox->GetCanvas();
    canvas->GetBrush()->SetColor(Listbox->GetColor());
    canvas->FillRect(Rect);
    canvas->GetPen()->SetColor(TColor(0xC0C0C0));
    // Integer division: a line from 10 to 27 gets its stroke at 18.
    const Integer middle = (Rect.Top + Rect.Bottom) / 2;
    canvas->MoveTo(Rect.Left, middle);
    canvas->LineTo(Rect.Right, middle);
}

void TPopupListboxItemQzSpec::Execute(TCustomListboxQz* Listbox, Integer, const TPoint&)
{
    TFilterListOwner owner;
    if (!FindFilterListOwner(Listbox, owner))
        return;
    TCustomDBGridQz* grid = owner.Grid;
    const bool instantApply = grid->GetSTFilter()->GetInstantApply();
    RunItemAction(owner.Filter, [&] {
        switch (GetKind()) {
        case 0: grid->ClearFilter(); break;
        case 1: owner.Filter->SetFilterText(String()); break;
        case 2: owner.Filter->SetFilterText(QStringLiteral("=Null")); break;
        case 3: owner.Filter->SetFilterText(QStringLiteral("<>Null")); break;
        case 4:
            // The dialog is opened for the column, not for the editor, so text still in the editor
            // has to reach the filter before it.
            grid->ApplyPendingFilterText();
            if (ShowSTFilterSimpleDialog(owner.Column) && instantApply)
                grid->ApplyFilter();
            // Leaves the lambda, past the common applying below: this kind applies only after the
            // dialog returned True with InstantApply on, and the centre is not asked.
            return;
        case 5: grid->ApplyFilter(); break;
        default: return;
        }
        TDBGridQzCenter* centre = grid->GetDBGridCenter();
        // Clearing all filters is applied even without InstantApply. A change by kinds 1 to 3
        // otherwise stays in the column's filter until ApplyFilter is called, unless the centre
        // asks for it here.
        if (GetKind() == 0 || instantApply || (centre && centre->CloseUpAppliesFilter()))
            grid->ApplyFilter();
    });
}

void TPopupListboxItemQzData::GetDisplayText(TCustomListboxQz* Listbox, Integer Index, String& Text)
{
    Listbox->DefaultGetItemText(Index, Text);
    // The substitute is for display: the string in the list stays empty, and the filter is built
    // from the list's strings, not from this text.
    if (Text.isEmpty())
        Text = QStringLiteral("(空)");
}

void TPopupListboxItemQzData::DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State,
                                       const TRect& Rect)
{
    TFilterListOwner owner;
    if (!FindFilterListOwner(Listbox, owner)) {
        Listbox->DefaultDrawItem(Index, Rect, State);
        return;
    }
    TSTColumnFilterQz* filter = owner.Filter;
    const Integer anchor = filter->GetMouseDownRow();
    const Integer end = filter->GetRangeEnd();
    const bool inRange = anchor >= 0 && end >= 0 && Index >= std::min(anchor, end) && Index <= std::max(anchor, end);
    const bool highlighted = inRange || (anchor < 0 && Index == Listbox->GetItemIndex());
    TCanvas* canvas = Listbox->GetCanvas();
    // The font is assigned afresh for each line, otherwise the highlight text colour of a line
    // drawn before would stay on the canvas.
    canvas->GetFont()->Assign(Listbox->GetFont());
    canvas->GetBrush()->SetColor(highlighted ? clHighlight : Listbox->GetColor());
    if (highlighted)
        canvas->GetFont()->SetColor(clHighlightText);
    canvas->FillRect(Rect);

    const std::vector<Byte>& states = filter->CheckStates();
    // A line beyond the end of the states counts as unchecked; the painting does not resize them,
    // the click actions do.
    const bool checked = Index < Integer(states.size()) && states[Index] == 1;
    auto* popup = dynamic_cast<TPopupListboxQz*>(Listbox);
    // No line is drawn hot while a control has the mouse captured.
    const bool hot = popup && popup->GetHotIndex() == Index && !GetCaptureControl();
    // Centred in the line's height: a box of 12 in a line of 20 leaves 4 pixels above and below.
    TRect box = Bounds(Rect.Left + 2, Rect.Top + (Rect.Height() - FilterListCheckBoxSize) / 2,
                       FilterListCheckBoxSize, FilterListCheckBoxSize);
    DrawFrameControl(canvas->GetHandle(), box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (hot ? DFCS_HOT : 0));
    String text;
    GetDisplayText(Listbox, Index, text);
    // The text goes over the background already filled, so the brush is clear for it; it is made
    // solid again for whatever is painted next on this canvas.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(box.Right + 4, Rect.Top, text);
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TPopupListboxItemQzData::MouseDown(TCustomListboxQz* Listbox, Integer Index, TShiftState, TMouseButton Button,
                                        const TPoint&)
{
    TFilterListOwner owner;
    if (Button != mbLeft || !FindFilterListOwner(Listbox, owner))
        return;
    // Both ends start at the pressed line. MouseMove then moves only the end, and PopupMouseUp
    // compares the line of the release with the anchor to tell a click from a drag.
    owner.Filter->SetMouseDownRow(Index);
    owner.Filter->SetRangeEnd(Index);
}

void TPopupListboxItemQzData::MouseMove(TCustomListboxQz* Listbox, Integer Index, TShiftState, const TPoint&)
{
    TFilterListOwner owner;
    // Without an anchor no press began on a value line, so mere hovering starts no range.
    if (!FindFilterListOwner(Listbox, owner) || owner.Filter->GetMouseDownRow() < 0)
        return;
    owner.Filter->SetRangeEnd(Index);
    Listbox->Invalidate();
}

void TPopupListboxItemQzData::PopupMouseUp(TCustomListboxQz* Listbox, Integer Index, bool& CloseUp, TShiftState,
                                           TMouseButton, const TPoint& Point)
{
    // Set ahead of the early returns, so that releasing the mouse on a value line keeps the list
    // open and more values can be checked.
    CloseUp = false;
    TFilterListOwner owner;
    if (!FindFilterListOwner(Listbox, owner))
        return;
    TSTColumnFilterQz* filter = owner.Filter;
    const Integer anchor = filter->GetMouseDownRow();
    // Ends the drag on each way out from here on, the plain click included; the anchor was copied
    // above for the work in between.
    const auto reset = qScopeGuard([filter] {
        filter->SetMouseDownRow(-1);
        filter->SetRangeEnd(-1);
    });
    if (anchor < 0)
        return;
    if (Index == anchor) {
        // Makes Execute toggle this line and leave the other check marks alone.
        filter->SetKeepOthers(true);
        Execute(Listbox, Index, Point);
        Listbox->SetItemIndex(Index);
        return;
    }
    std::vector<Byte>& states = filter->CheckStates();
    // Grows the states to the list's length so that each list row has a byte, and does not shrink
    // them; added ones are unchecked.
    states.resize(std::max<size_t>(states.size(), size_t(Listbox->GetCount())), 0);
    const Byte target = states[anchor] == 1 ? 0 : 1;
    for (Integer row = std::min(anchor, Index); row <= std::max(anchor, Index); ++row)
        if (IsValueLine(Listbox, row))
            states[row] = target;
    // The filter is set once for the whole range. The running mark makes the editor's CloseUp
    // ignore a close request that comes meanwhile.
    RunItemAction(filter, [&] { filter->SetFilterFromCheckedValues(owner.Editor->GetItems(), states); });
    Listbox->Invalidate();
}

void TPopupListboxItemQzData::Execute(TCustomListboxQz* Listbox, Integer Index, const TPoint&)
{
    TFilterListOwner owner;
    if (!FindFilterListOwner(Listbox, owner))
        return;
    TSTColumnFilterQz* filter = owner.Filter;
    std::vector<Byte>& states = filter->CheckStates();
    states.resize(std::max<size_t>(states.size(), size_t(Listbox->GetCount())), 0);
    // Without KeepOthers this clears the line's own mark too, so the toggle below then always
    // checks it and it ends as the single checked value. With KeepOthers a second click on a line
    // unchecks it.
    if (!filter->GetKeepOthers())
        std::fill(states.begin(), states.end(), Byte(0));
    states[Index] = states[Index] == 1 ? 0 : 1;
    RunItemAction(filter, [&] { filter->SetFilterFromCheckedValues(owner.Editor->GetItems(), states); });
    Listbox->Invalidate();
}

// ---------------------------------------------------------------------------
// The title filter drop-down

TDBGridQzFilterDropDownFormProcQz DBGridQzFilterDropDownFormProc = nullptr;

void TCustomDBGridQz::ShowFilterDropDown(Integer DataCol)
{
    if (DataCol < 0 || DataCol >= GetColumns()->GetCount())
        return;
    // An open form is closed before the next one is shown.
    if (IsFilterDropDownShown())
        CloseFilterDropDown(false);
    const Integer raw = DataToRawColumn(DataCol);
    TRect top;
    TRect bottom;
    GetCellRect(raw, 0, top);
    // The title can take several rows, so the rectangle runs from the top of row 0 to the bottom
    // of the last title row and the form drops below all of them. Three title rows give row 2
    // here; none gives row 0 instead of -1.
    GetCellRect(raw, std::max(GetTitleRowCount() - 1, Integer(0)), bottom);
    FFilterRowView->ShowFilterDropDownForm(GetColumns()->GetColumn(DataCol),
                                           Rect(top.Left, top.Top, top.Right, bottom.Bottom));
    Invalidate();
}

// ---------------------------------------------------------------------------
// Applying and clearing the filter row

void TCustomDBGridQz::ApplyFilter()
{
    // Text still in the editor goes into its column's filter first, otherwise the filter would be
    // applied without what was typed last.
    if (GetFilterEditColumn() != -1)
        ApplyFilterEditorText(GetFilterEditColumn());
    // Taken before the filter is applied and put back in finish, so that the grid keeps its
    // horizontal scroll position.
    const Int64 horzPos = GetColsStartVisPos();
    auto finish = [&] {
        SetColsStartVisPos(horzPos);
        // A new filter can change which rows count, so active sums are worked out again, after the
        // filtering.
        if (GetSumList()->GetActive())
            GetSumList()->RecomputeSums();
        Invalidate();
    };
    RunThen(
        [&] {
            // A handler replaces the default applying: the centre is then not called from here.
            if (OnApplyFilter)
                OnApplyFilter(this);
            else
                DefaultApplyFilter();
        },
        [&] { finish(); });
}

void TCustomDBGridQz::DefaultApplyFilter()
{
    TDBGridQzCenter* centre = GetDBGridCenter();
    // Keeps the steps of the filtering from being painted. The lock has to be matched by the
    // unlock in finish, which comes before the scroll bars and the repaint. Without a centre
    // nothing is filtered, but finish is still needed for the unlock.
    LockPainting();
    auto finish = [&] {
        UnlockPainting();
        UpdateScrollBars();
        Invalidate();
    };
    RunThen(
        [&] {
            if (centre)
                centre->ApplyFilter(this);
        },
        [&] { finish(); });
}

void TCustomDBGridQz::DefaultApplySorting()
{
    if (TDBGridQzCenter* centre = GetDBGridCenter())
        centre->ApplySorting(this);
}

void TCustomDBGridQz::ApplyPendingFilterText()
{
    if (GetFilterEditColumn() != -1)
        ApplyFilterEditorText(GetFilterEditColumn());
}

void TCustomDBGridQz::ClearFilter()
{
    // Editing ends before the filters are cleared, because hiding the editor pushes its text into
    // its column's filter and could refill one already cleared. Clearing does not apply anything:
    // the caller has to call ApplyFilter for that, as the list's kind 0 line does.
    SetFilterEditing(false);
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        columns->GetColumn(i)->GetSTFilter()->Clear();
    Invalidate();
}

// Row is the last row above the data area.
bool TCustomDBGridQz::IsFilterRowCell(Integer ACol, Integer ARow, const TPoint& Point)
{
    // With the data starting at row 2, row 1 matches. Neither the column nor the point is looked
    // at.
    return ARow == GetTopDataOffset() - 1;
}

// ---------------------------------------------------------------------------
// The grid's side: its filter row operations, done by its view

TInplaceFilterEditQz* TCustomDBGridQz::CreateFilterEditor()
{
    // The grid is the new editor's owner and frees it with its other components, so the view's
    // pointer to it is not an owning one.
    return new TInplaceFilterEditQz(this);
}

TInplaceFilterEditQz* TCustomDBGridQz::GetFilterEditor() const
{
    // Nil until the editor is made on first use, so callers have to test it, as
    // ApplyFilterEditorText does.
    return FFilterRowView->GetFilterEditor();
}

Integer TCustomDBGridQz::GetFilterEditColumn() const
{
    return FFilterRowView->GetFilterEditColumn();
}

void TCustomDBGridQz::SetFilterEditColumn(Integer Value)
{
    FFilterRowView->SetFilterEditColumn(Value);
}

bool TCustomDBGridQz::IsFilterEditing()
{
    return FFilterRowView->IsFilterEditing();
}

void TCustomDBGridQz::SetFilterEditing(bool Value)
{
    FFilterRowView->SetFilterEditing(Value);
}

// The filter-row editor over a column's filter cell, made on first use.
void TCustomDBGridQz::ShowFilterEdit(Integer DataCol)
{
    FFilterRowView->ShowFilterEdit(DataCol);
}

// Filter editing is on and no selection is about to be cleared.
bool TCustomDBGridQz::IsFilterEditorActive()
{
    return FFilterRowView->IsFilterEditorActive();
}

// Keeps the filter-row editor over its cell; Reload also gives it the
// column's filter text and the focus.
void TCustomDBGridQz::UpdateFilterEditPosition(bool Reload)
{
    FFilterRowView->UpdateFilterEditPosition(Reload);
}

// Gives the filter editor column DataCol's filter and list settings.
void TCustomDBGridQz::LoadFilterEditorValue(Integer DataCol)
{
    FFilterRowView->LoadFilterEditorValue(DataCol);
}

void TCustomDBGridQz::StopFilterEdit()
{
    FFilterRowView->StopFilterEdit();
}

void TCustomDBGridQz::HideFilterEditor()
{
    FFilterRowView->HideFilterEditor();
}

bool TCustomDBGridQz::IsFilterDropDownShown()
{
    return FFilterRowView->IsFilterDropDownShown();
}

void TCustomDBGridQz::ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect)
{
    FFilterRowView->ShowFilterDropDownForm(Column, Rect);
}

void TCustomDBGridQz::FilterDropDownFormClosed(TCustomForm* Form, bool Accepted)
{
    FFilterRowView->FilterDropDownFormClosed(Form, Accepted);
}

