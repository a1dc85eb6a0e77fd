/*
 * Reaches the designer window through the workspace's owner and the data tree through that window,
 * giving null when a cast fails.
 */
#include "zmoDesgnWorkspace1.h"

#include "zmoDesgn.h"

TDesignerWorkspace::TDesignerWorkspace(TComponent* AOwner) : TzmoDesignerWorkspace(AOwner) {}

TzmoDesignerForm* TDesignerWorkspace::Designer() const
{
    return dynamic_cast<TzmoDesignerForm*>(GetOwner());
}

TzmoDataTreeFields* TDesignerWorkspace::DataTree() const
{
    TzmoDesignerForm* designer = Designer();
    return designer ? dynamic_cast<TzmoDataTreeFields*>(designer->DataTree) : nullptr;
}
