/*
 * Sets up and takes down the grid library's process-wide state: the default draw style, class
 * registrations, registries and the set-up of the single units. One flag makes a repeated start-up
 * or shutdown return at once and allows a new start after a shutdown. Shutdown undoes the steps in
 * reverse order, so a later step can rely on what earlier ones made until it is itself undone. A
 * new step therefore needs its counterpart at the mirrored place.
 */
#include "GridLibraryQz.h"

#include "DBAxisGridsQzCenter.h"
#include "DBCtrlsQz.h"
#include "DBGridFilterDropDownFormsQz.h"
#include "DBGridQzFindDlgs.h"
#include "DBGridQzImpExp.h"
#include "DBGridQzToolCtrls.h"
#include "DBGridQzUnit.h"
#include "DbUtilsQz.h"
#include "DropDownFormQz.h"
#include "FilterDropDownFormsQz.h"
#include "GridsQz.h"
#include "ListboxesQz.h"
#include "MemTableDataQz.h"
#include "MemoEditFormsQz.h"
#include "PictureEditFormsQz.h"
#include "PropFilerQz.h"
#include "RichEditFormsQz.h"
#include "ToolCtrlsQz.h"

namespace {
bool Initialized = false;
} // namespace

void InitializeGridLibraryQz()
{
    if (Initialized)
        return;
    // Set before the steps run, so a call made from within one of them returns at once.
    Initialized = true;
    GridDefaultDrawStyle = new TGridDrawStyleQz(nullptr);
    RegisterClasses({TCustomDropDownFormQz::StaticClass(), TSizeGripQz::StaticClass()});
    CreateGraphicProviderRegistryQz();
    RegisterFormStoragePropertyInterceptor();
    InitializeMemoEditFormsQz();
    InitializeDBCtrlsQz();
    InitializePictureEditFormsQz();
    InitializeDBAxisGridsQz();
    InitializeListboxesQz();
    InitializeRichEditFormsQz();
    InitializePopupListQz();
    InitializeDBGridQz();
    InitializeDBGridQzToolCtrls();
    InitializeDBGridQzFindDlgs();
    RegisterGridClipboardFormatsQz();
    InitializeFilterDropDownFormsQz();
    InitializeDBGridFilterDropDownFormsQz();
    InitializeMemTableDataQz();
}

void FinalizeGridLibraryQz()
{
    if (!Initialized)
        return;
    Initialized = false;
    FinalizeMemTableDataQz();
    FinalizeDBGridFilterDropDownFormsQz();
    FinalizeFilterDropDownFormsQz();
    FinalizeDBGridQzFindDlgs();
    // Has no matching call in the start-up above.
    FreeDataSetFeaturesProvidersQz();
    FinalizeDBGridQzToolCtrls();
    FinalizeDBGridQz();
    FinalizePopupListQz();
    FinalizeRichEditFormsQz();
    FinalizeListboxesQz();
    FinalizeDBAxisGridsQz();
    FinalizePictureEditFormsQz();
    FinalizeDBCtrlsQz();
    FinalizeMemoEditFormsQz();
    FreeStoragePropertyInterceptors();
    FreeGraphicProviderRegistryQz();
    UnRegisterClass(TSizeGripQz::StaticClass());
    UnRegisterClass(TCustomDropDownFormQz::StaticClass());
    // Created first and freed last, so the style exists during all the other steps.
    delete GridDefaultDrawStyle;
    GridDefaultDrawStyle = nullptr;
}
