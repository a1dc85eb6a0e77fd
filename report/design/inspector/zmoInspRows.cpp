// The inspector's rows: the lists of the selection and the walk through
// their visible rows.
#include "zmoInsp.h"

namespace {

// A null list ends the loop at once, so an item without children needs no test of its own. Items
// under a closed parent are reset too, otherwise opening that parent again would show its old open
// branches.
void Collapse(TzmoPropertyList* List)
{
    for (Integer i = 0; List && i < List->GetCount(); ++i) {
        TzmoPropertyItem* item = List->Items(i);
        item->Expanded = false;
        Collapse(item->ChildProperty.get());
    }
}

} // namespace

void TzmoInspectorRows::Build(const std::vector<TObject*>& Objects, TzmoCustomDesigner* Designer)
{
    // The same objects give the same rows: they are kept, collapsed as
    // new rows would be, and only their values are read again.
    TzmoSelectionPrint print = zmoSelectionPrint(Objects);
    // An earlier build that produced no property list is never reused, even for an equal print.
    if (FPropertyList && print == FPrint) {
        Collapse(FPropertyList.get());
        Collapse(FEventList.get());
        Refresh();
        return;
    }
    FPrint = std::move(print);
    // Rows hold plain pointers to the items, so they go before the lists they point into are
    // replaced.
    FRows.clear();
    FEventList.reset();
    FPropertyList = zmoCreatePropertyList(Objects, FPrint, Designer);
    FEventList = std::make_unique<TzmoPropertyList>(Designer);
    // Moving an item to the event list shortens this one, so counting down keeps the indexes still
    // to come valid. Each event goes in at index 0, which restores the order: events at 1 and 3
    // are moved as 3, then 1, and end up as 1, 3.
    if (FPropertyList)
        for (Integer i = FPropertyList->GetCount() - 1; i >= 0; --i) {
            TzmoPropertyItem* item = FPropertyList->Items(i);
            if (zmoIsEventType(item->Editor->GetPropInfo()->PropType)) {
                item->SetCollection(FEventList.get());
                item->SetIndex(0);
            }
        }
    Refresh();
}

void TzmoInspectorRows::ShowEvents(bool Value)
{
    FShowEvents = Value;
    Refresh();
}

void TzmoInspectorRows::Walk(TzmoPropertyList* List, Integer Level)
{
    for (Integer i = 0; i < List->GetCount(); ++i) {
        TzmoPropertyItem* item = List->Items(i);
        FRows.push_back({item, Level});
        if (item->Expanded && item->ChildProperty)
            Walk(item->ChildProperty.get(), Level + 1);
    }
}

void TzmoInspectorRows::Refresh()
{
    FRows.clear();
    if (TzmoPropertyList* list = CurrentList())
        Walk(list, 0);
}

TzmoPropertyItem* TzmoInspectorRows::GetRowItem(Integer Row) const
{
    return Row >= 0 && Row < RowCount() ? FRows[size_t(Row)].Item : nullptr;
}

Integer TzmoInspectorRows::GetRowLevel(Integer Row) const
{
    return Row >= 0 && Row < RowCount() ? FRows[size_t(Row)].Level : 0;
}

Integer TzmoInspectorRows::FindRow(const String& Name) const
{
    for (Integer row = 0; row < RowCount(); ++row)
        if (GetRowName(row) == Name)
            return row;
    return -1;
}

Integer TzmoInspectorRows::RowToRestore() const
{
    if (RowCount() == 0)
        return -1;
    // A name that is not among the visible rows gives -1, which becomes row 0.
    return std::max(FindRow(LastPropertyName), 0);
}

void TzmoInspectorRows::ToggleRow(Integer Row)
{
    TzmoPropertyItem* item = GetRowItem(Row);
    if (!item || !item->ChildProperty)
        return;
    // The toggled row keeps its number, since only rows below it appear or go.
    item->Expanded = !item->Expanded;
    Refresh();
}
