// The designer's page tabs: captions, which page a reload shows, how each
// kind of page is shown, the scroll memory per tab, dragging tabs, the
// dialog page's form inside the window, and the page commands with the
// states that refuse them.
#include "DesignerFixture.h"
#include "Math.h"
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoInsp.h"

#include <QTabBar>

namespace {

// Dialog controls over a panel, which takes child controls, and a button.
class TzmoPagesTestGroup : public TzmoDialogControl {
    T_CLASS(TzmoPagesTestGroup, TzmoDialogControl)
public:
    // The panel is made with no owner and handed to SetControl. Being a panel, it can be the
    // parent of another control, which the nesting of Button1 in Group1 relies on.
    explicit TzmoPagesTestGroup(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TPanel(nullptr)); }
};

class TzmoPagesTestButton : public TzmoDialogControl {
    T_CLASS(TzmoPagesTestButton, TzmoDialogControl)
public:
    explicit TzmoPagesTestButton(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TButton(nullptr)); }
};

class DesignerPages : public DesignerFixture {
protected:
    // Data, Page1 and Page2.
    void ThreePages()
    {
        (new TzmoDataPage(Report.get()))->SetName(QStringLiteral("Data"));
        // With Data at index 0, these become pages 1 and 2. SetDefaults comes before the size, so
        // the 210 by 297 given here is what stays.
        for (const char* name : {"Page1", "Page2"}) {
            auto* page = new TzmoReportPage(Report.get());
            page->SetName(QString::fromLatin1(name));
            page->SetDefaults();
            page->SetSizeAndDimensions(9, 210, 297);
        }
    }
    // The captions in tab order. Tab 0 is the code, so page i sits at tab i + 1: Data at 1, Page1
    // at 2, Page2 at 3. The tab numbers in the tests below count this way.
    static QStringList Tabs(TzmoDesignerForm& Form)
    {
        QStringList tabs;
        for (Integer i = 0; i < Form.TabControl->GetTabs()->GetCount(); ++i)
            tabs << Form.TabControl->GetTabs()->GetStrings(i);
        return tabs;
    }
    QStringList PageNames() const
    {
        QStringList names;
        for (Integer i = 0; i < Report->PagesCount(); ++i)
            names << Report->Pages(i)->GetName();
        return names;
    }
    // The middle of a tab in the tab bar's own coordinates, asked of the Qt widget behind the
    // control. The cast holds only while that widget is a QTabBar.
    static TPoint TabCentre(TzmoDesignerForm& Form, Integer Tab)
    {
        const QRect r = static_cast<QTabBar*>(Form.TabControl->Widget())->tabRect(Tab);
        return Point(r.center().x(), r.center().y());
    }
    void ClickTab(TzmoDesignerForm& Form, Integer Tab) { Driver.Click(Form.TabControl, TabCentre(Form, Tab)); }
    // The cast is not checked, so Name must be that of an action of the form.
    static TCustomAction* Action(TzmoDesignerForm& Form, const char* Name)
    {
        return static_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(Name)));
    }
    // Drags tab From onto tab To with the mouse.
    void DragTab(TzmoDesignerForm& Form, Integer From, Integer To)
    {
        // Both points are taken before the press, so tabs that shift during the drag do not move
        // the target.
        const TPoint from = TabCentre(Form, From), to = TabCentre(Form, To);
        Driver.MouseDown(Form.TabControl, from);
        // The pointer goes in three moves with the button held: one pixel aside, half way at the
        // target's height, then onto the target. When From and To are the same tab it ends where
        // it began.
        Driver.MouseMove(Form.TabControl, Point(from.X + 1, from.Y), {ssLeft});
        Driver.MouseMove(Form.TabControl, Point((from.X + to.X) / 2, to.Y), {ssLeft});
        Driver.MouseMove(Form.TabControl, to, {ssLeft});
        Driver.MouseUp(Form.TabControl, to);
    }
};

} // namespace

// The caption is the page's own name, or the name of the subreport that shows the page, or, for a
// page without a name, one made from its place.
TEST_F(DesignerPages, TabCaptionsOfEveryKind)
{
    ThreePages();
    // Left without a name on purpose: it is the fourth page of the report, so its tab reads Page4.
    auto* unnamed = new TzmoReportPage(Report.get());
    auto* dialog = new TzmoDialogPage(Report.get());
    dialog->SetName(QStringLiteral("Dialog1"));
    auto* subreport = new TzmoSubreport(Report->Pages(1));
    subreport->SetName(QStringLiteral("Subreport1"));
    // Pages(2) is Page2; from here on its tab reads Subreport1, and no tab says Page2.
    subreport->SetPage(static_cast<TzmoReportPage*>(Report->Pages(2)));
    Design([&](TzmoDesignerForm& form) {
        EXPECT_EQ(Tabs(form), (QStringList{"Code", "Data", "Page1", "Subreport1", "Page4", "Dialog1"}));
        EXPECT_EQ(form.Page, Report->Pages(1)) << "the first page that is not the data page";
        // Page 1 plus the code tab before it gives tab 2.
        EXPECT_EQ(form.TabControl->GetTabIndex(), 2);
        EXPECT_TRUE(unnamed->InDesigner && dialog->InDesigner);
    });
}

// A name changed in the inspector shows in the tab at once when it is the
// shown page's or a subreport's; the shown page stays, and so does the selection.
TEST_F(DesignerPages, APageOrSubreportRenamedInTheInspectorRenamesItsTab)
{
    ThreePages();
    auto* subreport = new TzmoSubreport(Report->Pages(1));
    subreport->SetName(QStringLiteral("Sub1"));
    // This page has index 3 and therefore tab 4, the tab that must take the subreport's new name
    // below.
    auto* subPage = new TzmoReportPage(Report.get());
    subreport->SetPage(subPage);
    Design([&](TzmoDesignerForm& Form) {
        auto* inspector = static_cast<TzmoObjectInspector*>(Form.Inspector);
        Form.ReloadPages(1);
        Form.Page->SetName(QStringLiteral("Sales"));
        // The name was set in code, so the inspector's event is raised by hand to tell the
        // designer of the change.
        inspector->OnModify(inspector);
        EXPECT_EQ(Tabs(Form)[2], QStringLiteral("Sales"));
        EXPECT_EQ(Form.TabControl->GetTabIndex(), 2);
        EXPECT_EQ(Form.Page, Report->Pages(1));

        // The subreport lies on the shown Page1 while its caption belongs to tab 4. So the renamed
        // tab is not the shown one, and tab 2 and the selection must both survive the refresh.
        Form.SelectedObjects()->Clear();
        Form.SelectedObjects()->Add(subreport);
        subreport->SetName(QStringLiteral("Details"));
        inspector->OnModify(inspector);
        EXPECT_EQ(Tabs(Form)[4], QStringLiteral("Details"));
        EXPECT_EQ(Form.TabControl->GetTabIndex(), 2);
        EXPECT_EQ(Form.SelectedObjects()->GetItems(0), subreport);
        // With the mark cleared, closing the window finds no change to ask about.
        Form.SetModified(false);
    });
}

// ReloadPages takes a page index or one of two negative values: -1 shows the code, -2 the first
// page that is not the data page. An index past the end falls back to page 0.
TEST_F(DesignerPages, ReloadPagesShowsTheCodeTheFirstPageOrTheOneAsked)
{
    ThreePages();
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(-1);
        EXPECT_EQ(form.Page, nullptr);
        EXPECT_TRUE(form.CodePanel->GetVisible());
        EXPECT_FALSE(form.ScrollBoxPanel->GetVisible());
        EXPECT_EQ(form.TabControl->GetTabIndex(), 0);
        form.ReloadPages(2);
        EXPECT_EQ(form.Page, Report->Pages(2));
        EXPECT_EQ(form.TabControl->GetTabIndex(), 3);
        // The shown page is the last entry of Objects, and after a reload exactly one object is
        // selected.
        EXPECT_EQ(form.Objects()->GetItems(form.Objects()->GetCount() - 1), Report->Pages(2));
        EXPECT_EQ(form.SelectedObjects()->GetCount(), 1);
        // The report has three pages, so 7 is out of range and page 0, the data page, is shown
        // with its own grid and units.
        form.ReloadPages(7);
        EXPECT_EQ(form.Page, Report->Pages(0)) << "beyond the count: page 0";
        EXPECT_EQ(form.Workspace()->GridType, 5) << "the data page's grid";
        EXPECT_EQ(form.CurrentUnits, 2);
        // Unlike the fallback to page 0, -2 passes over the data page and lands on page 1.
        form.ReloadPages(-2);
        EXPECT_EQ(form.Page, Report->Pages(1));
        EXPECT_TRUE(form.ScrollBoxPanel->GetVisible());
        EXPECT_FALSE(form.CodePanel->GetVisible());
    });
}

// The expected pixels are millimetres at 96 to the inch, rounded: 100 * 96 / 25.4 is 377.95, so
// 378; a margin of 10 gives 37.8, so 38.
TEST_F(DesignerPages, ReportPageDimensionsScaleAndUnits)
{
    ThreePages();
    auto* page = static_cast<TzmoReportPage*>(Report->Pages(2));
    page->SetSizeAndDimensions(256, 100, 50);
    // Only the height on the design surface grows: 50 mm times five is 250 mm, which is 944.9 and
    // rounds to 945. The width stays that of the paper.
    page->LargeDesignHeight = true;
    Design([&](TzmoDesignerForm& form) {
        form.ReloadPages(2);
        TzmoDesignerWorkspace* workspace = form.Workspace();
        EXPECT_EQ(workspace->PageWidth, 378);
        EXPECT_EQ(workspace->PageHeight, 945) << "five times the paper";
        EXPECT_EQ(workspace->MarginLeft, 38);
        EXPECT_EQ(workspace->MarginsPanel->GetLeft(), 10);

        // A scale of 0 becomes 1 and anything above 20 is cut to 20, which the box shows as 2000%.
        form.SetScale(0);
        EXPECT_EQ(form.Scale, 1);
        form.SetScale(25);
        EXPECT_EQ(form.Scale, 20);
        EXPECT_EQ(form.ScaleCB->GetText(), QStringLiteral("2000%"));
        form.SetScale(2);
        EXPECT_EQ(workspace->Scale, 2);
        EXPECT_EQ(form.TopRuler->GetScale(), 2);
        // The panel grows with the scale, 378 * 2 = 756, while PageWidth is the size at scale 1.
        EXPECT_EQ(workspace->MarginsPanel->GetWidth(), 756);

        // Set before SetUnits, which works out the grid step from it: a quarter of an inch at 96
        // pixels is 24.
        form.Grid2 = 0.25;
        form.SetUnits(1);
        EXPECT_EQ(form.LeftRuler->GetUnits(), ruInches);
        EXPECT_EQ(workspace->GridType, 2);
        EXPECT_EQ(workspace->GridX, 24);
        form.SetUnits(3);
        EXPECT_EQ(workspace->GridType, 4);
        EXPECT_EQ(workspace->GridY, 17);
    });
}

TEST_F(DesignerPages, EachTabKeepsItsScrollPosition)
{
    ThreePages();
    Design([&](TzmoDesignerForm& form) {
        // At scale 3 a page is about 2380 by 3370 pixels, which leaves room to scroll to the
        // positions set below.
        form.SetScale(3);
        TControlScrollBar* horz = form.ScrollBox->GetHorzScrollBar();
        TControlScrollBar* vert = form.ScrollBox->GetVertScrollBar();
        horz->SetPosition(100);
        vert->SetPosition(250);
        // Tab 3 has not been scrolled yet, so it opens at 0 instead of taking over the 100 of the
        // tab just left.
        ClickTab(form, 3);
        EXPECT_EQ(form.Page, Report->Pages(2));
        EXPECT_EQ(horz->GetPosition(), 0);
        ClickTab(form, 2);
        EXPECT_EQ(horz->GetPosition(), 100);
        EXPECT_EQ(vert->GetPosition(), 250);
        // The rulers follow the page scrolled out at the top-left.
        EXPECT_EQ(form.TopRuler->GetStart(), 90);
        // Each ruler starts at the scroll position less 10, the distance of the margins panel from
        // the edge of the scroll box: 100 gives 90 and 250 gives 240.
        EXPECT_EQ(form.LeftRuler->GetStart(), 240);
        EXPECT_EQ(form.LeftRuler->GetOffset(), 2);

        const Integer before = vert->GetPosition();
        // One wheel notch towards the user, -120, moves the page down by 16.
        Driver.Wheel(form.ScrollBox, Point(50, 50), -120);
        EXPECT_EQ(vert->GetPosition(), before + 16);
    });
}

// Leaving the code tab copies the editor's lines into the report's script and records one undo
// state, but only if the editor's Modified flag is set; the flag is cleared in doing so.
TEST_F(DesignerPages, LeavingTheCodeTabWithChangedCodeMarksTheReportOnce)
{
    ThreePages();
    Design([&](TzmoDesignerForm& form) {
        ClickTab(form, 0);
        form.CodeEditor()->GetLines()->Add(QStringLiteral("// changed"));
        // The line is added in code and not typed, so the flag is set by hand.
        form.CodeEditor()->Modified = true;
        const Integer snapshots = form.UndoBuffer()->UndoCount();
        ClickTab(form, 1);
        EXPECT_EQ(form.UndoBuffer()->UndoCount(), snapshots + 1);
        EXPECT_TRUE(form.GetModified());
        EXPECT_FALSE(form.CodeEditor()->Modified);
        EXPECT_TRUE(Report->GetScriptText()->GetText().contains(QStringLiteral("// changed")));
        // A second visit without an edit must record nothing: the flag was cleared on the first
        // leaving, so the count stays at one more than before.
        ClickTab(form, 0);
        ClickTab(form, 2);
        EXPECT_EQ(form.UndoBuffer()->UndoCount(), snapshots + 1);
    });
}

TEST_F(DesignerPages, DraggingAPageTabMovesThePage)
{
    ThreePages();
    (new TzmoReportPage(Report.get()))->SetName(QStringLiteral("Page3"));
    Design([&](TzmoDesignerForm& form) {
        // Tab 4 is Page3 and tab 2 is Page1. The dragged page takes the target's place, the pages
        // between move one to the right, and the dragged page is the one shown afterwards.
        DragTab(form, 4, 2);
        EXPECT_EQ(PageNames(), (QStringList{"Data", "Page3", "Page1", "Page2"}));
        EXPECT_EQ(Tabs(form), (QStringList{"Code", "Data", "Page3", "Page1", "Page2"}));
        EXPECT_EQ(form.Page->GetName(), QStringLiteral("Page3"));
        EXPECT_TRUE(form.GetModified());
        // Neither the code tab nor the first page tab moves or is moved
        // onto; a tab dropped on itself changes nothing.
        form.SetModified(false);
        for (auto [from, to] : {std::pair{1, 3}, {0, 3}, {3, 1}, {3, 0}, {3, 3}})
            DragTab(form, from, to);
        EXPECT_EQ(PageNames(), (QStringList{"Data", "Page3", "Page1", "Page2"}));
        // The names are compared only after all five drags; the unset mark also rules out a move
        // that a later drag turned back.
        EXPECT_FALSE(form.GetModified());
    });
}

// A dialog page is shown through its real form, which becomes a child of the designer window and
// takes the workspace in. Going to a report page undoes both.
TEST_F(DesignerPages, DialogPageFormLivesInTheWindowWhileShown)
{
    ThreePages();
    Design([&](TzmoDesignerForm& form) {
        Action(form, "NewDialogCmd")->Execute();
        auto* page = ObjectCast<TzmoDialogPage>(form.Page);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetName(), QStringLiteral("DialogPage1"));
        EXPECT_EQ(Tabs(form).last(), QStringLiteral("DialogPage1"));
        TzmoDialogForm* dialog = page->Form();
        EXPECT_EQ(form.DialogForm(), dialog);
        EXPECT_EQ(dialog->GetParent(), &form);
        // The form is 300 by 200 with its corner at 265, 150; the drag below is counted from
        // there.
        EXPECT_EQ(dialog->GetBoundsRect(), Rect(265, 150, 565, 350));
        EXPECT_EQ(form.Workspace()->GetParent(), dialog);
        EXPECT_EQ(form.Workspace()->GridType, 3);
        EXPECT_EQ(form.CurrentUnits, 2);
        EXPECT_TRUE(dialog->Widget()->isVisible());

        // Dragged by its caption inside the window: the page follows.
        const Integer snapshots = form.UndoBuffer()->UndoCount();
        // A negative Y lies above the client area, in the caption. The pointer moves by 40 and 30,
        // so the page goes from 265, 150 to 305, 180.
        Driver.MouseDown(dialog, Point(50, -10));
        Driver.MouseMove(dialog, Point(90, 20), {ssLeft});
        // Points are relative to the dialog, which has followed the pointer by now. The same place
        // on the screen is therefore 50, -10 again, where the press was.
        Driver.MouseUp(dialog, Point(50, -10));
        EXPECT_EQ(page->GetLeft(), 305);
        EXPECT_EQ(page->GetTop(), 180);
        // The whole drag counts as one change, not one for each mouse move.
        EXPECT_EQ(form.UndoBuffer()->UndoCount(), snapshots + 1);

        ClickTab(form, 2);
        EXPECT_EQ(form.DialogForm(), nullptr);
        // The form still exists while another page is shown; it is only hidden and taken out of
        // the window.
        EXPECT_EQ(dialog->GetParent(), nullptr);
        EXPECT_FALSE(dialog->GetVisible());
        EXPECT_EQ(form.Workspace()->GetParent(), form.ScrollBox);
    });
}

// The code page leaves the workspace the dialog page shown before it: a
// change recorded there, or on leaving it, keeps every control where it is.
TEST_F(DesignerPages, TheCodePageKeepsTheDialogPagesControlsOnIt)
{
    ThreePages();
    auto* dialog = new TzmoDialogPage(Report.get());
    dialog->SetName(QStringLiteral("Dialog1"));
    auto* group = new TzmoPagesTestGroup(dialog);
    group->SetName(QStringLiteral("Group1"));
    group->SetBounds(20, 20, 200, 120);
    // Button1 is a child of Group1 and its place is counted from there: 30, 40 in the group is 50,
    // 60 on the dialog. A button moved up to the page would show in its parent.
    auto* button = new TzmoPagesTestButton(group);
    button->SetName(QStringLiteral("Button1"));
    button->SetBounds(30, 40, 75, 25);
    Design([&](TzmoDesignerForm& form) {
        // Dialog1 is page 3, hence tab 4.
        ClickTab(form, 4);
        ASSERT_EQ(form.Page, dialog);
        ClickTab(form, 0);
        EXPECT_EQ(form.Workspace()->Page, dialog);
        form.SetModified(true); // as OK in the variables editor does
        form.CodeEditor()->GetLines()->Add(QStringLiteral("// changed"));
        // With the flag set, leaving the code tab records a second change, so both ways of
        // recording happen while the workspace still holds the dialog page.
        form.CodeEditor()->Modified = true;
        ClickTab(form, 4);
        EXPECT_EQ(group->Parent(), dialog);
        EXPECT_EQ(button->Parent(), group);
        EXPECT_EQ(button->GetLeft(), 30);
        EXPECT_EQ(button->GetTop(), 40);
        // The controls on the screen have parents of their own, apart from those of the report
        // objects, so the nesting is checked on both.
        EXPECT_EQ(button->Control()->GetParent(), group->Control());
    });
}

// The commands act on the shown page, so each step first brings the right page up. Deleting needs
// more than two pages and a shown page other than the data page.
TEST_F(DesignerPages, NewDeleteAndGuidesCommands)
{
    (new TzmoDataPage(Report.get()))->SetName(QStringLiteral("Data"));
    (new TzmoReportPage(Report.get()))->SetName(QStringLiteral("Page1"));
    Design([&](TzmoDesignerForm& form) {
        EXPECT_FALSE(Action(form, "DeletePageCmd")->GetEnabled()) << "two pages are too few";
        // Execute on the disabled action must do nothing either.
        Action(form, "DeletePageCmd")->Execute();
        EXPECT_EQ(Report->PagesCount(), 2);

        // The new page is added at the end as page 2, gets the next free name and the default
        // margins, and is shown at once in tab 3.
        Action(form, "NewPageCmd")->Execute();
        auto* page = ObjectCast<TzmoReportPage>(form.Page);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetName(), QStringLiteral("Page2"));
        EXPECT_EQ(page->LeftMargin, 10);
        EXPECT_EQ(form.TabControl->GetTabIndex(), 3);
        EXPECT_TRUE(form.GetModified());

        page->GetHGuides()->Add(QStringLiteral("40"));
        static_cast<TMenuItem*>(form.FindComponent(QStringLiteral("DeleteGuidesMI")))->Click();
        EXPECT_EQ(page->GetHGuides()->GetCount(), 0);

        // A subreport's page goes with its subreport object.
        auto* subreport = new TzmoSubreport(Report->Pages(1));
        subreport->SetName(QStringLiteral("Sub1"));
        subreport->SetPage(page);
        // Shows the page to be deleted. There are three pages now, so the command is offered.
        form.ReloadPages(2);
        ASSERT_TRUE(Action(form, "DeletePageCmd")->GetEnabled());
        // The page and its subreport are both gone after this, so neither pointer is used below.
        Action(form, "DeletePageCmd")->Execute();
        EXPECT_EQ(PageNames(), (QStringList{"Data", "Page1"}));
        EXPECT_EQ(Report->FindObject(QStringLiteral("Sub1")), nullptr);
        EXPECT_EQ(form.Page, Report->Pages(1));

        form.ReloadPages(0);
        EXPECT_FALSE(Action(form, "PageSettingsCmd")->GetEnabled()) << "the data page";
        EXPECT_FALSE(Action(form, "DeletePageCmd")->GetEnabled());
    });
}

TEST_F(DesignerPages, DebuggingAndPreviewPageModeRefuseTabsAndPageCommands)
{
    ThreePages();
    Design([&](TzmoDesignerForm& form) {
        auto* page = static_cast<TzmoReportPage*>(Report->Pages(1));
        // A guide to lose: the menu item clicked below would remove it if the command were not
        // refused.
        page->GetVGuides()->Add(QStringLiteral("40"));
        // The state of a paused run is set by hand, with no script running, and so has to be taken
        // back by hand at the end.
        form.Debugging = true;
        form.SetModified(false);
        for (const char* name : {"NewPageCmd", "NewDialogCmd", "DeletePageCmd", "PageSettingsCmd"})
            EXPECT_FALSE(Action(form, name)->GetEnabled()) << name;
        // The commands are also run, since being shown as disabled and refusing to act are two
        // different things. The page count and the guide show that nothing happened.
        for (const char* name : {"NewPageCmd", "NewDialogCmd", "DeletePageCmd", "PageSettingsCmd"})
            Action(form, name)->Execute();
        static_cast<TMenuItem*>(form.FindComponent(QStringLiteral("DeleteGuidesMI")))->Click();
        EXPECT_EQ(Report->PagesCount(), 3);
        EXPECT_EQ(page->GetVGuides()->GetCount(), 1);
        ClickTab(form, 3);
        EXPECT_EQ(form.Page, page) << "the shown page stays";
        DragTab(form, 2, 3);
        EXPECT_EQ(PageNames(), (QStringList{"Data", "Page1", "Page2"}));
        EXPECT_FALSE(form.TabChangesAllowed());
        form.Debugging = false;
    });

    auto preview = std::make_unique<TzmoReport>(nullptr);
    // Report is now the new report, and the fixture's first one lives on in the local pointer
    // until the test ends.
    Report.swap(preview);
    new TzmoReportPage(Report.get());
    new TzmoReportPage(Report.get());
    // Set before DesignPreviewPage, which opens the designer as a modal window; the checks run
    // inside that call.
    Driver.OnModal([&](TCustomForm& Form) {
        // A cast to a reference throws if the modal window is anything but the designer, so the
        // checks cannot run on another form.
        auto& form = dynamic_cast<TzmoDesignerForm&>(Form);
        EXPECT_FALSE(form.TabChangesAllowed());
        ClickTab(form, 2);
        EXPECT_EQ(form.Page, Report->Pages(0));
    });
    Report->DesignPreviewPage();
    // Takes the handler away, so that no later modal window meets these checks.
    Driver.OnModal(nullptr);
}
