#include "GridLibraryQz.h"

#include "DropDownFormQz.h"
#include "GridsQz.h"
#include "ListboxesQz.h"
#include "MemoEditFormsQz.h"
#include "PropFilerQz.h"
#include "ToolCtrlsQz.h"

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
    CreateGraphicProviderRegistryQz();
    RegisterFormStoragePropertyInterceptor();
    InitializeMemoEditFormsQz();
    InitializeListboxesQz();
    InitializePopupListQz();
}

void FinalizeGridLibraryQz()
{
    if (!Initialized)
        return;
    Initialized = false;
    FinalizePopupListQz();
    FinalizeListboxesQz();
    FinalizeMemoEditFormsQz();
    FreeStoragePropertyInterceptors();
    FreeGraphicProviderRegistryQz();
    UnRegisterClass(TSizeGripQz::StaticClass());
    UnRegisterClass(TCustomDropDownFormQz::StaticClass());
    delete GridDefaultDrawStyle;
    GridDefaultDrawStyle = nullptr;
}
