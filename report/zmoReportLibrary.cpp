/*
 * Brings the report library up and down for the program. Start-up runs the units' initializers in
 * a fixed order and then adds the report functions' module to the script engine's list. Shutdown
 * takes that module out, finalizes the wizards and clears a set of global hooks and class
 * pointers.
 */
#include "zmoReportLibrary.h"

#include "kv_iinterpreter.h"
#include "zmoClass.h"
#include "zmoClassRTTI.h"
#include "zmoDMPClass.h"
#include "zmoDesgn.h"
#include "zmoDesgnEditors.h"
#include "zmoEngine.h"
#include "zmoPreview.h"
#include "zmoPreviewForm.h"
#include "zmoPreviewPages.h"
#include "zmoPrintDialog.h"
#include "zmoProgress.h"
#include "zmoStdWizard.h"
#include "zmorcClass.h"
#include "zmorcDesgn.h"
#include "zmorcInsp.h"

namespace {

// Drops each occurrence of the report module and does nothing when there is no module list, so it
// can run before the first registration and again at shutdown.
void RemoveScriptAdapter()
{
    if (QList<TClass>* modules = kvRTTIModules())
        modules->removeAll(zmoClassRTTI::TFunctions::StaticClass());
}

} // namespace

void InitializeReportLibrary()
{
    zmorcClassInitialization();
    zmorcInspInitialization();
    zmorcDesgnInitialization();
    zmoClassInitialization();
    zmoDMPClassInitialization();
    zmoPreviewPagesInitialization();
    zmoPreviewFormInitialization();
    zmoDesgnInitialization();
    zmoDesgnEditorsInitialization();
    zmoEngineInitialization();
    zmoProgressInitialization();
    zmoPrintDialogInitialization();
    zmoStdWizardInitialization();
    // After the script engine's modules and the graphical ones: last, also
    // when an earlier call appended it before them.
    RemoveScriptAdapter();
    kvAddRTTIModule(zmoClassRTTI::TFunctions::StaticClass());
}

void FinalizeReportLibrary()
{
    RemoveScriptAdapter();
    zmoStdWizardFinalization();
    zmoExecutePrintDialog = nullptr;
    zmoEngineClass = nullptr;
    zmoPreviewPagesClass = nullptr;
    zmoPreviewFormClass = nullptr;
    zmoDesignerClass = nullptr;
    zmoDesignTemplatePages = nullptr;
    zmoProgressClass = nullptr;
    zmoPasswordFormClass = nullptr;
    zmoInheritErrorFormClass = nullptr;
}
