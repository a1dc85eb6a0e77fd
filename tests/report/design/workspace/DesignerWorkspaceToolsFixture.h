// The designer window on a report page with a master data band over the
// data set "Customers" (fields Name and City) holding two memos, and its
// data tree showing the item to drag.
#pragma once

#include "ControlPlaces.h"
#include "DesignerFixture.h"
#include "Math.h"
#include "TreeView.h"
#include "zmoClassRoot.h"
#include "zmoDataTree.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspaceTools.h"

class DesignerWorkspaceToolsFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        CustomersOwner.reset(new TzmoUserDataSet(nullptr));
        Customers = CustomersOwner.get();
        Customers->SetName(QStringLiteral("Customers"));
        Customers->SetUserName(QStringLiteral("Customers"));
        Customers->GetFields()->SetText(QStringLiteral("Name\nCity"));
        Report->DataSets()->Add(Customers);
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        // A4 with 10 mm margins: the workspace is 719 x 1048 pixels.
        Page->SetSizeAndDimensions(256, 210, 297);
        Page->LeftMargin = Page->RightMargin = Page->TopMargin = Page->BottomMargin = 10;
        Master = new TzmoMasterData(Page);
        Master->SetName(QStringLiteral("MasterData1"));
        Master->SetBounds(0, 100, 718, 60);
        Master->SetDataSet(Customers);
        Memo1 = AddMemo(QStringLiteral("Memo1"), 20, 10);
        Memo2 = AddMemo(QStringLiteral("Memo2"), 200, 10);
    }
    void TearDown() override
    {
        Report.reset();
        DesignerFixture::TearDown();
    }

    TzmoMemoView* AddMemo(const String& Name, Extended Left, Extended Top)
    {
        auto* memo = new TzmoMemoView(Master);
        memo->SetName(Name);
        memo->SetBounds(Left, Top, 100, 20);
        return memo;
    }

    // Opens the designer; Look runs on its workspace while it is up, with
    // the grid not aligning unless the test says so.
    void Look(std::function<void(TzmoDesignerForm&)> Body)
    {
        Design([&](TzmoDesignerForm& Form) {
            Window = &Form;
            Workspace = dynamic_cast<TDesignerWorkspace*>(Form.Workspace());
            ASSERT_NE(Workspace, nullptr);
            Workspace->GridAlign = false;
            Driver.ProcessEvents();
            Body(Form);
            Window = nullptr;
            Workspace = nullptr;
        });
    }

    TPoint Pixel(Extended X, Extended Y) const
    {
        return Point(Integer(Round(X * Workspace->Scale)), Integer(Round(Y * Workspace->Scale)));
    }
    TPoint At(TzmoComponent* Object, Extended DX = 0, Extended DY = 0) const
    {
        return Pixel(Object->AbsLeft() + DX, Object->AbsTop() + DY);
    }
    void Hover(const TPoint& P) { Driver.MouseMove(Workspace, P); }
    void Click(const TPoint& P, TMouseButton Button = mbLeft)
    {
        Hover(P);
        Driver.MouseDown(Workspace, P, Button);
        Driver.MouseUp(Workspace, P, Button);
    }
    // Presses at From, moves to each of Steps (pixels from From), lets go.
    void Drag(const TPoint& From, std::initializer_list<TPoint> Steps)
    {
        Hover(From);
        Driver.MouseDown(Workspace, From);
        TPoint last = From;
        for (const TPoint& step : Steps) {
            last = Point(From.X + step.X, From.Y + step.Y);
            Driver.MouseMove(Workspace, last, TShiftState{ssLeft});
        }
        Driver.MouseUp(Workspace, last);
    }
    // Drags from Source (pressed at its client point Start) onto the
    // workspace's client point To and drops there.
    void DragOnto(TControl* Source, const TPoint& Start, const TPoint& To)
    {
        Driver.MouseDown(Source, Start);
        const TPoint target = Source->ScreenToClient(Workspace->ClientToScreen(To));
        Driver.MouseMove(Source, Point(Start.X + 10, Start.Y + 10), TShiftState{ssLeft});
        Driver.MouseMove(Source, target, TShiftState{ssLeft});
        Driver.MouseUp(Source, target);
    }
    // The window's data tree on the data tab or off it, with the item
    // whose text to insert is Text selected and shown in the first row: a
    // dataset's field on the data tab, else a variable (a text in angle
    // brackets) or a function (a call skeleton). An item the report does
    // not have is added to the tree. Gives the tree view to drag from.
    TTreeView* ShowDataTreeItem(TzmoDesignerForm& Form, const String& Text, bool DataTab)
    {
        auto* tree = dynamic_cast<TzmoDataTreeForm*>(Form.DataTree);
        tree->UpdateItems();
        const String inner = Text.startsWith(u'<') ? Text.mid(1, Text.size() - 2) : Text;
        TTreeView* view = nullptr;
        TTreeNode* parent = nullptr;
        String item;
        if (DataTab) {
            tree->SetActiveTab(TzmoDataTreeForm::DataTab);
            view = tree->DataTree;
            const String alias = inner.section(QStringLiteral(".\""), 0, 0);
            item = inner.section(QStringLiteral(".\""), 1).chopped(1);
            TTreeNode* root = view->Items()->GetFirstNode();
            for (Integer i = 0; i < root->Count(); ++i)
                if (root->Item(i)->Text == alias)
                    parent = root->Item(i);
        } else if (Text.startsWith(u'<')) {
            tree->SetActiveTab(TzmoDataTreeForm::VariablesTab);
            view = tree->VariablesTree;
            parent = view->Items()->GetFirstNode();
            item = inner;
        } else {
            // "Name(,,)" comes from a declaration of three parameters.
            tree->SetActiveTab(TzmoDataTreeForm::FunctionsTab);
            view = tree->FunctionsTree;
            parent = view->Items()->GetFirstNode();
            const Integer commas = Integer(Text.count(u','));
            QStringList params;
            for (Integer i = 0; i <= commas; ++i)
                params.push_back(QStringLiteral("p%1").arg(i));
            item = Text.left(Text.indexOf(u'(') + 1) + params.join(QStringLiteral(", ")) + u')';
        }
        TTreeNode* node = nullptr;
        for (Integer i = 0; i < parent->Count(); ++i)
            if (parent->Item(i)->Text == item)
                node = parent->Item(i);
        if (!node) {
            node = view->Items()->AddChild(parent, item);
            node->Data = DataTab ? parent->Data : nullptr;
        }
        view->SetSelected(node);
        view->SetTopItem(node);
        EXPECT_EQ(tree->GetFieldText(), Text);
        return view;
    }
    std::vector<TzmoComponent*> Selection() const
    {
        std::vector<TzmoComponent*> list;
        TList* selected = Window->SelectedObjects();
        for (Integer i = 0; i < selected->GetCount(); ++i)
            list.push_back(ObjectCast<TzmoComponent>(static_cast<TObject*>(selected->GetItems(i))));
        return list;
    }

    std::unique_ptr<TzmoUserDataSet> CustomersOwner;
    TzmoUserDataSet* Customers = nullptr;
    TzmoReportPage* Page = nullptr;
    TzmoMasterData* Master = nullptr;
    TzmoMemoView* Memo1 = nullptr;
    TzmoMemoView* Memo2 = nullptr;
    TzmoDesignerForm* Window = nullptr;
    TDesignerWorkspace* Workspace = nullptr;
};
