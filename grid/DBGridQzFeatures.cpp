// The data grid's feature objects, owned by their grid.
#include "DBGridQz.h"

TPersistent* TGridRowPanelQz::GetOwner() const
{
    return FGrid;
}

TPersistent* TDBGridQzDataGroupsQz::GetOwner() const
{
    return FGrid;
}

// Searches by column pointer and adds an item on the first request. Items are held through
// unique_ptr, so a returned pointer survives growth of the vector and lasts until the column's
// item is erased.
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
    // Only pointers are compared; the column itself is not read.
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
