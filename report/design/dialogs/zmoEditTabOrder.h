// The tab-order editor: orders the windowed dialog controls of a dialog
// page (or of the container control selected on it) for keyboard tabbing
// by moving them up and down in their parent's object list.
#pragma once

#include "StdCtrls.h"
#include "zmoClassBases.h"

class TzmoTabOrderEditorForm : public TForm {
    T_CLASS(TzmoTabOrderEditorForm, TForm)
public:
    // The parent is the designer's first selected object, else its page.
    TzmoTabOrderEditorForm(TComponent* AOwner, TzmoCustomDesigner* Designer);

    TLabel* ListL;
    TListBox* ControlsLB;
    TButton* UpB;
    TButton* DownB;
    TButton* OKB;
    TButton* CancelB;

    // Puts back the object order and the controls' tab order of the show.
    void Restore();

private:
    // Exchanges the selected entry with its neighbour Step away.
    void Move(Integer Step);
    // The platform control of entry Index; nil once its object is no child
    // of the parent (freed while the dialog is open).
    TWinControl* ListedControl(Integer Index) const;
    // Object is a child of the parent still, not freed meanwhile.
    bool IsChild(const TObject* Object) const;
    void Renumber();

    // Guarded, as are the controls below: the dialog's loop may free them.
    TObjectRef<TzmoComponent> FParent;
    // Compared with the parent's objects, never read through.
    std::vector<TzmoComponent*> FSavedOrder;
    // The listed platform controls with their tab order at show time.
    std::vector<std::pair<TObjectRef<TWinControl>, Integer>> FSavedTabOrder;
};

// Shows the tab-order editor modally for the designer's selection or page;
// true when closed with OK (the order is then kept).
bool zmoEditTabOrder(TzmoCustomDesigner* Designer);
