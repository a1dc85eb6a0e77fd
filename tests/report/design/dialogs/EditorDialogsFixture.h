// The designer up with a report, and the dialogs it opens answered by a
// handler of the test's own.
#pragma once

#include "ControlPlaces.h"
#include "DesignerFixture.h"
#include "TreeView.h"

class EditorDialogsFixture : public DesignerFixture {
protected:
    // Look runs while the designer is up; a modal dialog opened meanwhile
    // runs OnDialog (without one it is cancelled).
    void Design(std::function<void(TzmoDesignerForm&)> Look)
    {
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form))
                Look(*designer);
            else if (OnDialog)
                OnDialog(Form);
        });
        Report->DesignReport();
        Driver.OnModal(nullptr);
    }
    static TTreeNode* FindNode(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->Items()->Count(); ++i)
            if (Tree->Items()->Item(i)->Text == Text)
                return Tree->Items()->Item(i);
        return nullptr;
    }

    std::function<void(TCustomForm&)> OnDialog;
};
