// The data grid's feature objects, owned by their grid.
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"

TPersistent* TDBGridSearchPanelQz::GetOwner() const
{
    return FGrid;
}

// Until grouping positions its tree: the record's row becomes current.
void TCustomDBGridQz::GotoGroupDataRecord(Integer RecordIndex)
{
    const Integer flat = FDataGrouping->GetFlatIndexOfRecord(RecordIndex);
    const Integer row = flat + GetTopDataOffset();
    if (flat >= 0 && row < GetRowCount() && row != GetRow())
        MoveColRow(std::max(GetCol(), GetFixedColCount()), row, true, true);
}

bool TCustomDBGridQz::IsGroupingActive()
{
    return FDataGrouping->IsGroupingWorks();
}
