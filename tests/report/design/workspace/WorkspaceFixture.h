// A designer workspace on a test form, in the designer's scroll box (which
// passes its keys on to the workspace), showing a small report page: a
// page header, a master data band with a child band and two memos and a
// line on it, and a page footer. The workspace's lists are filled as the
// designer fills them: every object of the page, then the report and the
// page.
#pragma once

#include "GuiDriver.h"
#include "Math.h"
#include "zmoClassRoot.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"

#include <gtest/gtest.h>

struct TWorkspaceFixture : ::testing::Test {
    TGuiDriver Driver;
    std::unique_ptr<TzmoReport> Report = std::make_unique<TzmoReport>(nullptr);
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TzmoScrollBox* Box = nullptr;
    TzmoDesignerWorkspace* Workspace = nullptr;
    TList Objects;
    TList Selected;
    TzmoReportPage* Page = nullptr;
    TzmoPageHeader* Header = nullptr;
    TzmoMasterData* Master = nullptr;
    TzmoChild* Child = nullptr;
    TzmoPageFooter* Footer = nullptr;
    TzmoMemoView* Memo1 = nullptr;
    TzmoMemoView* Memo2 = nullptr;
    TzmoLineView* Line = nullptr;
    std::vector<TzmoPositionRect> Positions;
    Integer Modifies = 0;
    Integer Edits = 0;
    Integer Inserts = 0;

    TWorkspaceFixture()
    {
        Form->SetBounds(0, 0, 800, 600);
        Box = new TzmoScrollBox(Form.get());
        Box->SetParent(Form.get());
        Box->SetBounds(0, 0, 600, 400);
        Workspace = new TzmoDesignerWorkspace(Form.get());
        Workspace->SetParent(Box);
        Workspace->Objects = &Objects;
        Workspace->SelectedObjects = &Selected;
        Workspace->OnNotifyPosition = [this](const TzmoPositionRect& R) { Positions.push_back(R); };
        Workspace->OnModify = [this](TObject*) { ++Modifies; };
        Workspace->OnEdit = [this](TObject*) { ++Edits; };
        Workspace->OnInsert = [this](TObject*) { ++Inserts; };

        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Header = Add<TzmoPageHeader>(Page, QStringLiteral("PageHeader1"), 0, 0, 718, 40);
        Master = Add<TzmoMasterData>(Page, QStringLiteral("MasterData1"), 0, 100, 718, 60);
        Child = Add<TzmoChild>(Page, QStringLiteral("Child1"), 0, 300, 718, 30);
        Master->SetChild(Child);
        Footer = Add<TzmoPageFooter>(Page, QStringLiteral("PageFooter1"), 0, 600, 718, 40);
        Memo1 = Add<TzmoMemoView>(Master, QStringLiteral("Memo1"), 20, 10, 100, 20);
        Memo2 = Add<TzmoMemoView>(Master, QStringLiteral("Memo2"), 200, 10, 100, 20);
        Line = Add<TzmoLineView>(Master, QStringLiteral("Line1"), 20, 40, 200, 0);
        Workspace->Page = Page;
        Refill();
        Workspace->SetPageDimensions(794, 1123, Rect(38, 38, 38, 38));
        Form->Show();
        Driver.ProcessEvents();
    }

    template <class T>
    T* Add(TzmoComponent* Parent, const String& Name, Extended L, Extended T_, Extended W, Extended H)
    {
        auto* object = new T(Parent);
        object->SetName(Name);
        object->SetBounds(L, T_, W, H);
        // The workspace draws every object first, which marks it designed.
        object->InDesigner = true;
        return object;
    }

    // The lists as the designer window fills them; the page selected.
    void Refill()
    {
        Objects.Clear();
        for (TzmoComponent* o : Page->AllObjects())
            Objects.Add(o);
        Objects.Add(Report.get());
        Objects.Add(Page);
        Selected.Clear();
        Selected.Add(Page);
    }

    void Select(std::initializer_list<TzmoComponent*> List)
    {
        Selected.Clear();
        for (TzmoComponent* o : List)
            Selected.Add(o);
    }
    std::vector<TzmoComponent*> Selection() const
    {
        std::vector<TzmoComponent*> list;
        for (Integer i = 0; i < Selected.GetCount(); ++i)
            list.push_back(static_cast<TzmoComponent*>(static_cast<TObject*>(Selected.GetItems(i))));
        return list;
    }

    // The workspace pixel of a logical point.
    TPoint Pixel(Extended X, Extended Y) const
    {
        return Point(Integer(Round(X * Workspace->Scale)), Integer(Round(Y * Workspace->Scale)));
    }
    // The pixel at (DX, DY) from Object's absolute top-left corner.
    TPoint At(TzmoComponent* Object, Extended DX = 0, Extended DY = 0) const
    {
        return Pixel(Object->AbsLeft() + DX, Object->AbsTop() + DY);
    }

    void Hover(const TPoint& P, TShiftState Shift = {}) { Driver.MouseMove(Workspace, P, Shift); }
    // Presses at From, moves through each of Steps (pixels from From) and
    // lets go at the last.
    void Drag(const TPoint& From, std::initializer_list<TPoint> Steps, TShiftState Shift = {})
    {
        Hover(From, Shift);
        Driver.MouseDown(Workspace, From, mbLeft, Shift);
        TPoint last = From;
        for (const TPoint& step : Steps) {
            last = Point(From.X + step.X, From.Y + step.Y);
            Driver.MouseMove(Workspace, last, Shift + TShiftState{ssLeft});
        }
        Driver.MouseUp(Workspace, last, mbLeft, Shift);
    }
    void Click(const TPoint& P, TShiftState Shift = {})
    {
        Hover(P, Shift);
        Driver.MouseDown(Workspace, P, mbLeft, Shift);
        Driver.MouseUp(Workspace, P, mbLeft, Shift);
    }
};
