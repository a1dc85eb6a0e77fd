// The data grid's feature objects, owned by their grid.
#include "DBGridQzGrid.h"

TPersistent* TGridRowPanelQz::GetOwner() const
{
    return FGrid;
}

TPersistent* TDBGridQzDataGroupsQz::GetOwner() const
{
    return FGrid;
}

TGroupFooterColumnItemQz* TDBGridQzDataGroupsQz::GetFooterColumnItem(TColumnQz* Column)
{
    for (const auto& item : FFooterColumnItems)
        if (item->GetColumn() == Column)
            return item.get();
    FFooterColumnItems.push_back(std::make_unique<TGroupFooterColumnItemQz>(Column));
    return FFooterColumnItems.back().get();
}

void TDBGridQzDataGroupsQz::ColumnRemoved(TColumnQz* Column)
{
    std::erase_if(FFooterColumnItems, [Column](const auto& item) { return item->GetColumn() == Column; });
}

TPersistent* TRowDetailPanelQz::GetOwner() const
{
    return FGrid;
}

TPersistent* TDBGridSearchPanelQz::GetOwner() const
{
    return FGrid;
}

Integer TDBGridQzDataGroupsQz::GetFlatIndexOfRecord(Integer RecordIndex) const
{
    for (std::size_t i = 0; i < FFlatNodes.size(); ++i)
        if (FFlatNodes[i].Kind == dntDataRecordQz && FFlatNodes[i].RecordIndex == RecordIndex)
            return Integer(i);
    return -1;
}

// Until grouping positions its tree: the record's row becomes current.
void TCustomDBGridQz::GotoGroupDataRecord(Integer RecordIndex)
{
    const Integer flat = FDataGrouping->GetFlatIndexOfRecord(RecordIndex);
    const Integer row = flat + GetTopDataOffset();
    if (flat >= 0 && row < GetRowCount() && row != GetRow())
        MoveColRow(std::max(GetCol(), GetFixedColCount()), row, true, true);
}
