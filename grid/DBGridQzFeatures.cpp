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

TPersistent* TRowDetailPanelQz::GetOwner() const
{
    return FGrid;
}

TPersistent* TDBGridSearchPanelQz::GetOwner() const
{
    return FGrid;
}
