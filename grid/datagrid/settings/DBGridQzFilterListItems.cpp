// The actions of the filter lists' lines: sorting, the special lines and
// the values with their check boxes, acting on the filter of the column
// whose filter editor owns the list.
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "ListboxesQz.h"

#include "Windows.h"

#include <QScopeGuard>

namespace {

// The grid, the column and the filter of the filter editor that owns a
// list; False for another list.
struct TFilterListOwner {
    // None of these are owned. Column and Filter are set only when FindFilterListOwner returns
    // true; Editor and Grid may be set even when it fails.
    TCustomDBGridQz* Grid = nullptr;
    IDBGridFilterListOwnerQz* Editor = nullptr;
    TColumnQz* Column = nullptr;
    TSTColumnFilterQz* Filter = nullptr;
};

bool FindFilterListOwner(TCustomListboxQz* Listbox, TFilterListOwner& Owner)
{
    Owner.Editor = dynamic_cast<IDBGridFilterListOwnerQz*>(Listbox->GetOwner());
    if (!Owner.Editor)
        return false;
    Owner.Grid = Owner.Editor->GetFilterGrid();
    const Integer index = Owner.Grid->GetFilterEditColumn();
    // The grid may have no filter editor column at the moment, or an index beyond its columns; the
    // list then has no filter to act on.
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
    // The former state is put back rather than False, so an action started inside another does not
    // end the outer one's mark. The guard does this on an exception too.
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
        // The item's kind is used directly as the sort marker, so the kinds of sort lines must
        // match the values of TSortMarkerQz.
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
        // Kind 0 clears the whole grid's filter, while kinds 1 to 3 change only this column's
        // text.
        case 0: grid->ClearFilter(); break;
        case 1: owner.Filter->SetFilterText(String()); break;
        case 2: owner.Filter->SetFilterText(QStringLiteral("=Null")); break;
        case 3: owner.Filter->SetFilterText(QStringLiteral("<>Null")); break;
        case 4:
            // Text still waiting in the filter editor is taken over first, so the dialog starts
            // from what the user entered.
            grid->ApplyPendingFilterText();
            if (owner.Editor->ShowCustomFilterDialog(owner.Column) && instantApply)
                grid->ApplyFilter();
            // Leaves only the lambda and skips the common ApplyFilter below, since a cancelled
            // dialog must not filter anything.
            return;
        case 5: grid->ApplyFilter(); break;
        default: return;
        }
        TDBGridQzCenter* centre = grid->GetDBGridCenter();
        // Clearing everything takes effect at once. Kinds 1 to 3 wait unless the grid applies
        // instantly or the centre applies filters when the list closes.
        if (GetKind() == 0 || instantApply || (centre && centre->CloseUpAppliesFilter()))
            grid->ApplyFilter();
    });
}

void TPopupListboxItemQzData::GetDisplayText(TCustomListboxQz* Listbox, Integer Index, String& Text)
{
    Listbox->DefaultGetItemText(Index, Text);
    // Only the drawn text is replaced. The stored line stays empty, which
    // SetFilterFromCheckedValues needs to recognise it.
    if (Text.isEmpty())
        Text = QStringLiteral("(空)");
}

void TPopupListboxItemQzData::DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State,
                                       const TRect& Rect)
{
    TFilterListOwner owner;
    // In a list without a filter editor there are no check states, so the line is drawn plainly.
    if (!FindFilterListOwner(Listbox, owner)) {
        Listbox->DefaultDrawItem(Index, Rect, State);
        return;
    }
    TSTColumnFilterQz* filter = owner.Filter;
    const Integer anchor = filter->GetMouseDownRow();
    const Integer end = filter->GetRangeEnd();
    // The drag may go upwards: from row 5 to row 2, rows 2 to 5 are in range. A value of -1 means
    // that no drag is under way.
    const bool inRange = anchor >= 0 && end >= 0 && Index >= std::min(anchor, end) && Index <= std::max(anchor, end);
    // While a button is held only the dragged range is highlighted; otherwise it is the current
    // item.
    const bool highlighted = inRange || (anchor < 0 && Index == Listbox->GetItemIndex());
    TCanvas* canvas = Listbox->GetCanvas();
    canvas->GetFont()->Assign(Listbox->GetFont());
    canvas->GetBrush()->SetColor(highlighted ? clHighlight : Listbox->GetColor());
    if (highlighted)
        canvas->GetFont()->SetColor(clHighlightText);
    canvas->FillRect(Rect);

    const std::vector<Byte>& states = filter->CheckStates();
    // The states may not have grown to the list's length yet; a line beyond them is drawn
    // unchecked.
    const bool checked = Index < Integer(states.size()) && states[Index] == 1;
    auto* popup = dynamic_cast<TPopupListboxQz*>(Listbox);
    const bool hot = popup && popup->GetHotIndex() == Index && !GetCaptureControl();
    TRect box = Bounds(Rect.Left + 2, Rect.Top + (Rect.Height() - FilterListCheckBoxSize) / 2,
                       FilterListCheckBoxSize, FilterListCheckBoxSize);
    DrawFrameControl(canvas->GetHandle(), box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (hot ? DFCS_HOT : 0));
    String text;
    GetDisplayText(Listbox, Index, text);
    // A clear brush keeps the text from painting its own background over the row. It is set back
    // to solid for the fills that follow.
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
    // Anchor and end start on the same row, so a press alone is a range of one. The check boxes
    // change only on release.
    owner.Filter->SetMouseDownRow(Index);
    owner.Filter->SetRangeEnd(Index);
}

void TPopupListboxItemQzData::MouseMove(TCustomListboxQz* Listbox, Integer Index, TShiftState, const TPoint&)
{
    TFilterListOwner owner;
    if (!FindFilterListOwner(Listbox, owner) || owner.Filter->GetMouseDownRow() < 0)
        return;
    owner.Filter->SetRangeEnd(Index);
    Listbox->Invalidate();
}

void TPopupListboxItemQzData::PopupMouseUp(TCustomListboxQz* Listbox, Integer Index, bool& CloseUp, TShiftState,
                                           TMouseButton, const TPoint& Point)
{
    // Set before any return, so the list stays open and more values can be checked.
    CloseUp = false;
    TFilterListOwner owner;
    if (!FindFilterListOwner(Listbox, owner))
        return;
    TSTColumnFilterQz* filter = owner.Filter;
    const Integer anchor = filter->GetMouseDownRow();
    // Ends the drag on every way out. The anchor was read before, because the guard only clears it
    // at the end.
    const auto reset = qScopeGuard([filter] {
        filter->SetMouseDownRow(-1);
        filter->SetRangeEnd(-1);
    });
    // The button was not pressed on a value line, so its release changes nothing.
    if (anchor < 0)
        return;
    if (Index == anchor) {
        // Execute would otherwise uncheck all other lines before switching this one.
        filter->SetKeepOthers(true);
        Execute(Listbox, Index, Point);
        Listbox->SetItemIndex(Index);
        return;
    }
    std::vector<Byte>& states = filter->CheckStates();
    // Grows the states to one for each line but never shortens them, so the rows below are valid
    // indexes.
    states.resize(std::max<size_t>(states.size(), size_t(Listbox->GetCount())), 0);
    // The whole range takes the opposite of the anchor's old state instead of each line switching
    // by itself. Dragging from a checked row 2 to row 5 unchecks rows 2 to 5, whatever they were
    // before.
    const Byte target = states[anchor] == 1 ? 0 : 1;
    for (Integer row = std::min(anchor, Index); row <= std::max(anchor, Index); ++row)
        if (IsValueLine(Listbox, row))
            states[row] = target;
    // States are indexed by list line, so the editor's values must be in the same order as the
    // lines shown.
    RunItemAction(filter, [&] { filter->SetFilterFromCheckedValues(owner.Editor->GetFilterValues(), states); });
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
    // Without KeepOthers the chosen line is cleared too and then switched on, so it always ends up
    // checked. For states 1,0,1 and Index 2 the result is 0,0,1; with KeepOthers it is 1,0,0.
    if (!filter->GetKeepOthers())
        std::fill(states.begin(), states.end(), Byte(0));
    states[Index] = states[Index] == 1 ? 0 : 1;
    RunItemAction(filter, [&] { filter->SetFilterFromCheckedValues(owner.Editor->GetFilterValues(), states); });
    Listbox->Invalidate();
}
