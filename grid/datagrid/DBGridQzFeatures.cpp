// The data grid's feature objects, owned by their grid.
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"

TPersistent* TDBGridSearchPanelQz::GetOwner() const
{
    return FGrid;
}

bool TCustomDBGridQz::IsGroupingActive()
{
    return FDataGrouping->IsGroupingWorks();
}
