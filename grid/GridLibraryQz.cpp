#include "GridLibraryQz.h"

#include "DropDownFormQz.h"
#include "GridsQz.h"

namespace {
bool Initialized = false;
} // namespace

void InitializeGridLibraryQz()
{
    if (Initialized)
        return;
    Initialized = true;
    GridDefaultDrawStyle = new TGridDrawStyleQz(nullptr);
    RegisterClasses({TCustomDropDownFormQz::StaticClass(), TSizeGripQz::StaticClass()});
}

void FinalizeGridLibraryQz()
{
    if (!Initialized)
        return;
    Initialized = false;
    UnRegisterClass(TSizeGripQz::StaticClass());
    UnRegisterClass(TCustomDropDownFormQz::StaticClass());
    delete GridDefaultDrawStyle;
    GridDefaultDrawStyle = nullptr;
}
