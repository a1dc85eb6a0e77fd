// Closing the designer window: the save question, the settings and helpers
// it frees, and what the report gets back.
#include "zmoDesgn.h"

#include "zmoClipboard.h"
#include "zmoPreviewPages.h"
#include "zmoRes.h"
#include "zmoSampleFormat.h"

// Closing runs in two stages that share the modified flag. CloseQuery refuses while a script is
// being debugged, ends in-place editing, copies the code editor's text into the report and may ask
// about saving; a failed save or a cancel keeps the window open. DoClose then stores the settings,
// frees the helpers through DoneForm and passes the flag to the report: still set after Yes,
// cleared after No.
bool TzmoDesignerForm::CloseQuery()
{
    if (Debugging)
        return false;
    EndInplaceEdit();
    if (!inherited::CloseQuery())
        return false;
    if (FCodeEditor)
        Report->SetScriptText(FCodeEditor->GetLines());
    const TzmoDesigner* settings = zmoCurrentDesigner();
    if ((settings && !settings->CloseQuery) || !GetModified() ||
        Report->GetComponentState().Contains(csDesigning) || !IsAllowed(drDontSaveReport))
        return true;
    switch (AskSave()) {
    case IDYES:
        if (IsPreviewDesigner)
            return true;
        {
            const bool saved = SaveReport();
            SetModified(true);
            return saved;
        }
    case IDNO:
        SetModified(false);
        return true;
    default:
        if (!IsPreviewDesigner)
            SetModified(true);
        return false;
    }
}

void TzmoDesignerForm::DoClose(TCloseAction& Action)
{
    inherited::DoClose(Action);
    SaveSettings();
    DoneForm();
    Report->Modified = GetModified();
    if (Report->Designer == this)
        Report->Designer = nullptr;
    Action = caFree;
}

void TzmoDesignerForm::DoneForm()
{
    if (FDone)
        return;
    FDone = true;
    AttachDialogForm(false);
    Timer->SetEnabled(false);
    // The saved designer becomes the current one again only where this window held preview
    // settings.
    if (FPreviewSettings) {
        delete FPreviewSettings;
        FPreviewSettings = nullptr;
        zmoSetCurrentDesigner(FSavedDesigner);
    }
    FObjectClipboard.reset();
    FUndo.reset();
    FPictureCache.reset();
    FSampleFormat.reset();
}
