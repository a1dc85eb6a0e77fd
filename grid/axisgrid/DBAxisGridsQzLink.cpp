// The axis grid's data link: the bar-to-field map and the dataset's
// notifications handed to the grid.
#include "DBAxisGridsQzLink.h"
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzHelpers_p.h"
#include <QScopeGuard>

// Ties the grid's bars to dataset fields and passes dataset notifications on to the grid. The map
// holds one field index per bar, filled by AddMapping and resolved to a field at each GetFields
// call. FModified marks editor text not yet written: UpdateData hands it to the grid, and a
// reload, record change or activation clears it. Most of the notifications go to the grid first
// and then adjust the link's own state.
TAxisGridDataLinkQz::~TAxisGridDataLinkQz()
{
    ClearMapping();
}

bool TAxisGridDataLinkQz::AddMapping(const String& FieldName)
{
    if (FMapCount >= MaxMapCount)
        RaiseGridError("Grid requested to display more than 256 columns");
    TDataSet* dataSet = GetDataSet();
    // A sparse map accepts an unknown name, since FindField returns null and -1 is stored for it;
    // FieldByName raises instead, before the map has changed.
    TField* field = FSparseMap ? dataSet->FindField(FieldName) : dataSet->FieldByName(FieldName);
    if (FMapCapacity == FMapCount) {
        // Capacity runs 8, 16, 32 and so on. The doubling is done in Int64, so it cannot overflow
        // before the cap is applied.
        Int64 capacity = FMapCapacity == 0 ? 8 : Int64(FMapCapacity) * 2;
        if (capacity < FMapCount)
            capacity = FMapCount + 1;
        FMapCapacity = Integer(std::min<Int64>(capacity, MaxMapCount));
        FFieldMap.resize(std::size_t(FMapCapacity));
    }
    FFieldMap[std::size_t(FMapCount)] = field ? field->GetIndex() : -1;
    if (field)
        field->FreeNotification(FGrid);
    ++FMapCount;
    return true;
}

void TAxisGridDataLinkQz::ClearMapping()
{
    FFieldMap = {};
    FMapCapacity = 0;
    FMapCount = 0;
}

TField* TAxisGridDataLinkQz::GetFields(Integer Index) const
{
    if (Index < 0 || Index >= FMapCount || FFieldMap[std::size_t(Index)] < 0)
        return nullptr;
    TDataSet* dataSet = GetDataSet();
    const Integer fieldIndex = FFieldMap[std::size_t(Index)];
    // Indexes can outlive the field list they were taken from, so they are checked against the
    // present count.
    if (!dataSet || fieldIndex >= dataSet->GetFieldCount())
        return nullptr;
    return dataSet->Fields()[fieldIndex];
}

bool TAxisGridDataLinkQz::GetDefaultFields() const
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return true;
    if (FSparseMap) {
        for (Integer i = 0; i < FMapCount; ++i)
            if (FFieldMap[std::size_t(i)] < 0)
                return false;
    }
    return dataSet->GetDefaultFields();
}

void TAxisGridDataLinkQz::Reset()
{
    if (FModified)
        RecordChanged(nullptr);
    else
        FGrid->CancelEdit();
}

void TAxisGridDataLinkQz::TakeBookmark()
{
    if (GetActive())
        FLastBookmark = BookmarkToString(GetDataSet()->GetBookmark());
}

void TAxisGridDataLinkQz::ActiveChanged()
{
    FGrid->LinkActive(GetActive());
    FModified = false;
    TakeBookmark();
}

void TAxisGridDataLinkQz::CheckBrowseMode()
{
    FSavedState = GetDataSet() ? GetDataSet()->GetState() : dsInactive;
    TDataLink::CheckBrowseMode();
}

void TAxisGridDataLinkQz::DataEvent(TDataEvent Event, NativeInt Info)
{
    TDataLink::DataEvent(Event, Info);
}

void TAxisGridDataLinkQz::DataSetChanged()
{
    FGrid->DataChanged();
    FModified = false;
    TakeBookmark();
}

void TAxisGridDataLinkQz::DataSetScrolled(Integer Distance)
{
    FGrid->Scroll(Distance);
    TakeBookmark();
}

void TAxisGridDataLinkQz::EditingChanged()
{
    if (GetDataSet() && GetDataSet()->GetState() == dsBrowse)
        FModified = false;
    FGrid->EditingChanged();
}

void TAxisGridDataLinkQz::FocusControl(TField*& Field)
{
    if (!Field)
        return;
    FGrid->SelectBarByField(Field);
    if (FGrid->GetSelectedField() == Field && FGrid->AcquireFocus()) {
        // Clearing the reference tells the caller that the focus request has been met.
        Field = nullptr;
        FGrid->ShowEditor();
    }
}

void TAxisGridDataLinkQz::LayoutChanged()
{
    const bool wasFromLink = FGrid->FLayoutFromDataLink;
    FGrid->FLayoutFromDataLink = true;
    {
        // Puts back the earlier value, not false, so a nested call leaves the outer one marked; it
        // also runs if the grid raises.
        const auto restore = qScopeGuard([&] { FGrid->FLayoutFromDataLink = wasFromLink; });
        FGrid->LayoutChanged();
    }
    TDataLink::LayoutChanged();
}

void TAxisGridDataLinkQz::RecordChanged(TField* Field)
{
    FGrid->RecordChanged(Field);
    FModified = false;
}

void TAxisGridDataLinkQz::UpdateData()
{
    // Writing a field can notify the link again, and the flag stops that second pass. If the
    // grid's update raises, the guard resets the flag but FModified stays set, so the text still
    // counts as pending.
    if (FInUpdateData || !GetActive())
        return;
    FInUpdateData = true;
    const auto done = qScopeGuard([this] { FInUpdateData = false; });
    if (FModified)
        FGrid->UpdateData();
    FModified = false;
}
