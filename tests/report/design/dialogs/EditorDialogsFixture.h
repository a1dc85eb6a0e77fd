// The designer up with a report, and the dialogs it opens answered by a
// handler of the test's own.
#pragma once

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
    // A client point on Node's text, which must be shown.
    static TPoint RowPoint(TTreeView* Tree, TTreeNode* Node)
    {
        const std::vector<TTreeNode*> rows = Tree->VisibleNodes();
        const Integer row = Integer(std::find(rows.begin(), rows.end(), Node) - rows.begin()) -
                            Integer(std::find(rows.begin(), rows.end(), Tree->GetTopItem()) - rows.begin());
        return Point(Tree->Indent * (Node->Level() + 1) + 24, row * Tree->ItemHeight + Tree->ItemHeight / 2);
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
