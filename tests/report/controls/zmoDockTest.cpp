// Toolbar panels, dock sites with their splitter, and the state of
// toolbars, dock sites and forms kept in a settings store.
#include "zmoDock.h"

#include "ComCtrls.h"
#include "GuiDriver.h"
#include "zmoUtils.h"

#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Form owns everything Add creates, so tests hold plain pointers. Store is declared after Folder
// because its file lies there, and is destroyed before it. The form is not shown at first, so a
// test can arrange its controls beforehand and call Show when it needs real sizes.
struct DockFixture {
    TGuiDriver Driver;
    QTemporaryDir Folder;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TIniFile> Store{new TIniFile(Folder.filePath(QStringLiteral("designer.ini")))};

    DockFixture()
    {
        // Stored layouts refer to windows by name; the test with broken entries uses this one to
        // address the form.
        Form->SetName("DesignWindow");
        Form->SetBounds(40, 40, 640, 480);
    }
    // The owner is the form whatever the parent is, so a control that moves to another parent
    // still belongs to the form and can be found there by its name.
    template <class T>
    T* Add(TWinControl* Parent, const String& Name)
    {
        auto* c = new T(Form.get());
        c->SetName(Name);
        c->SetParent(Parent);
        return c;
    }
    void Show()
    {
        Form->Show();
        Driver.ProcessEvents();
    }
    // A 160 × 200 panel docked into Site.
    TPanel* Docked(TzmoDockSite* Site, const String& Name)
    {
        auto* panel = Add<TPanel>(Form.get(), Name);
        panel->SetBounds(300, 10, 160, 200);
        ManualDock(panel, Site);
        return panel;
    }
};

} // namespace

TEST(Dock, ToolbarPanelLiesAlongItsPanel)
{
    DockFixture f;
    auto* side = f.Add<TPanel>(f.Form.get(), "Side");
    side->SetAlign(alLeft);
    auto* holder = f.Add<TPanel>(side, "Holder");
    auto* top = f.Add<TPanel>(f.Form.get(), "Top");
    top->SetAlign(alTop);
    auto* other = f.Add<TPanel>(top, "Other");
    // The alignment comes from the panel two levels up: the direct parents have none set. Under a
    // left-aligned panel the toolbar panel goes to the top, under a top-aligned one to the left.
    EXPECT_EQ(f.Add<TzmoTBPanel>(holder, "InSide")->GetAlign(), alTop);
    EXPECT_EQ(f.Add<TzmoTBPanel>(other, "InTop")->GetAlign(), alLeft);
}

TEST(Dock, TheGripCollapsesAndRestoresTheSiteAndDraggingResizesIt)
{
    DockFixture f;
    auto* site = f.Add<TzmoDockSite>(f.Form.get(), "LeftSite");
    // Narrower than the tool below, so that docking has to widen the site from 120 to 160.
    site->SetWidth(120);
    TDockSplitter* splitter = site->Splitter();
    EXPECT_EQ(splitter->GetParent(), f.Form.get());
    EXPECT_EQ(splitter->GetAlign(), alLeft);
    EXPECT_EQ(splitter->GetWidth(), 6);
    auto* tool = f.Add<TPanel>(f.Form.get(), "Tool");
    tool->SetBounds(300, 10, 160, 200);
    ManualDock(tool, site);
    EXPECT_EQ(site->DockSize, 160);
    EXPECT_EQ(site->GetWidth(), 160) << "the site grows to the dropped window";
    EXPECT_TRUE(splitter->GetVisible());
    f.Show();
    EXPECT_EQ(splitter->GetLeft(), 160);

    // The grip lies around the middle of the splitter and shows a hand; 40 pixels further down the
    // splitter is outside it and shows the sizing cursor.
    const Integer middle = splitter->GetHeight() / 2;
    f.Driver.MouseMove(splitter, Point(3, middle));
    EXPECT_EQ(splitter->GetCursor(), crHandPoint);
    f.Driver.MouseMove(splitter, Point(3, middle + 40));
    EXPECT_EQ(splitter->GetCursor(), crHSplit);

    // Collapsing sets the width to 0 and keeps the former one in Size, from which the second click
    // restores it.
    f.Driver.Click(splitter, Point(3, middle));
    EXPECT_EQ(site->GetWidth(), 0);
    EXPECT_EQ(site->Size, 160);
    f.Driver.Click(splitter, Point(3, middle));
    EXPECT_EQ(site->GetWidth(), 160);

    // Pressed near the upper end, away from the grip, so that this is a drag and not a collapse.
    f.Driver.MouseDown(splitter, Point(3, 5));
    f.Driver.MouseMove(splitter, Point(23, 5), {ssLeft});
    f.Driver.MouseUp(splitter, Point(23, 5));
    // The pointer is released at 23 in the splitter's own coordinates, so the width becomes 160 +
    // 23 = 183. The 20 pixels it travelled since the press do not enter into it.
    EXPECT_EQ(site->GetWidth(), 183) << "the site grows by the pointer's place on the splitter";
    EXPECT_FALSE(splitter->SplitterDrag);

    const QImage shot = f.Driver.Grab(f.Form.get());
    // Offsets inside the splitter have to be added to its place on the form, because the picture
    // is of the whole form.
    const TPoint grip = splitter->GetBoundsRect().TopLeft();
    EXPECT_EQ(QColor(shot.pixel(grip.X + 1, grip.Y + middle - 12)), QColor(208, 208, 192));
    EXPECT_EQ(QColor(shot.pixel(grip.X + 2, grip.Y + middle - 9)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(grip.X + 3, grip.Y + middle - 9)), QColor(128, 128, 128));

    ManualFloat(tool, Rect(300, 300, 400, 400));
    EXPECT_FALSE(splitter->GetVisible()) << "the last window left";
}

TEST(Dock, TheSplitterStaysWhileTheSiteShowsAWindowAndGoesWithTheLast)
{
    DockFixture f;
    auto* site = f.Add<TzmoDockSite>(f.Form.get(), "LeftSite");
    TPanel* first = f.Docked(site, "First");
    TPanel* second = f.Docked(site, "Second");
    f.Show();
    TDockSplitter* splitter = site->Splitter();
    ASSERT_TRUE(splitter->GetVisible());

    ManualFloat(second, Rect(300, 300, 400, 400));
    EXPECT_TRUE(splitter->GetVisible()) << "two windows went to one";
    // The window left behind takes over the whole site, whose width is unchanged as long as one
    // window remains.
    EXPECT_EQ(first->GetAlign(), alClient);
    EXPECT_EQ(site->GetWidth(), 160);
    ManualFloat(first, Rect(300, 300, 400, 400));
    EXPECT_FALSE(splitter->GetVisible()) << "one went to none";
    EXPECT_EQ(site->GetWidth(), 0);
}

// A window hidden in a site leaves its space to the one above it, which
// takes its own size again when the window is shown.
TEST(Dock, AHiddenWindowLeavesItsSpaceToTheOthers)
{
    DockFixture f;
    auto* site = f.Add<TzmoDockSite>(f.Form.get(), "LeftSite");
    TPanel* tree = f.Docked(site, "Tree");
    // Aligned to the top before the second window arrives, so that the inspector gets whatever
    // lies below the tree's 150 pixels.
    tree->SetAlign(alTop);
    tree->SetHeight(150);
    TPanel* inspector = f.Docked(site, "Inspector");
    f.Show();
    const Integer height = site->GetClientHeight();
    // Above 300 an even split would give each window more than 150, so a tree of 150 shows its own
    // height and not half the site.
    ASSERT_GT(height, 300);
    EXPECT_EQ(inspector->GetBoundsRect(), Rect(0, 150, site->GetClientWidth(), height));

    // While the inspector is hidden the tree covers the full height, but its alignment and its 150
    // pixels have to be remembered for the moment the inspector returns.
    inspector->Hide();
    EXPECT_EQ(tree->GetBoundsRect(), Rect(0, 0, site->GetClientWidth(), height)) << "no empty half below";
    inspector->Show();
    EXPECT_EQ(tree->GetAlign(), alTop);
    EXPECT_EQ(tree->GetBoundsRect(), Rect(0, 0, site->GetClientWidth(), 150));
    EXPECT_EQ(inspector->GetBoundsRect(), Rect(0, 150, site->GetClientWidth(), height));

    // The other way round: the inspector fills the space that is left over anyway, so hiding the
    // tree is enough to make it grow, and the tree's height is kept.
    tree->Hide();
    EXPECT_EQ(inspector->GetBoundsRect(), Rect(0, 0, site->GetClientWidth(), height)) << "the filling one fills";
    tree->Show();
    EXPECT_EQ(tree->GetHeight(), 150);
}

TEST(Dock, ToolbarsComeBackFloatingOrInTheirControlBar)
{
    DockFixture f;
    auto* topBar = f.Add<TControlBar>(f.Form.get(), "TopBar");
    auto* bottomBar = f.Add<TControlBar>(f.Form.get(), "BottomBar");
    auto* plain = f.Add<TPanel>(f.Form.get(), "PlainPanel");
    auto* docked = f.Add<TToolBar>(topBar, "DockedBar");
    auto* floating = f.Add<TToolBar>(topBar, "FloatingBar");
    f.Show();
    // Without an alignment the bar keeps exactly the bounds set next, which are compared after
    // restoring.
    docked->SetAlign(alNone);
    docked->SetBounds(11, 2, 150, 26);
    ManualFloat(floating, Rect(500, 300, 700, 330));
    floating->Hide();
    zmoSaveToolbarState(f.Store.get(), docked);
    zmoSaveToolbarState(f.Store.get(), floating);
    EXPECT_EQ(f.Store->ReadString("ToolBar4.DockedBar", "Dock4", ""), "TopBar");
    // A floating toolbar stores no dock name; its own place on the screen is kept instead.
    EXPECT_FALSE(f.Store->ValueExists("ToolBar4.FloatingBar", "Dock4"));
    EXPECT_EQ(f.Store->ReadInteger("ToolBar4.FloatingBar", "Left", 0), 500);

    // Both bars are moved into the other control bar, the docked one is resized and the floating
    // one shown, so restoring has to bring back the parent, the bounds and the visibility rather
    // than find them unchanged.
    ManualDock(docked, bottomBar);
    docked->SetBounds(0, 0, 90, 20);
    ManualDock(floating, bottomBar);
    floating->Show();
    zmoRestoreToolbarState(f.Store.get(), docked);
    zmoRestoreToolbarState(f.Store.get(), floating);
    EXPECT_EQ(docked->GetParent(), topBar);
    // Rect takes the right and bottom edges, so a width of 150 from 11 ends at 161 and a height of
    // 26 from 2 ends at 28.
    EXPECT_EQ(docked->GetBoundsRect(), Rect(11, 2, 161, 28));
    EXPECT_TRUE(docked->GetVisible());
    TFloatingDockForm* host = FloatingDockHost(floating);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->GetLeft(), 500);
    EXPECT_EQ(host->GetTop(), 300);
    // The stored width, 700 - 500 = 200, is that of the host's client area, without its frame.
    EXPECT_EQ(host->GetClientWidth(), 200);
    EXPECT_FALSE(floating->GetVisible());

    // "Dock4" naming something that is no control bar leaves the toolbar.
    f.Store->WriteString("ToolBar4.DockedBar", "Dock4", "PlainPanel");
    zmoRestoreToolbarState(f.Store.get(), docked);
    EXPECT_EQ(docked->GetParent(), topBar);
    EXPECT_NE(docked->GetParent(), plain);
}

TEST(Dock, DockSitesKeepTheirWindowsAndSizes)
{
    DockFixture f;
    auto* site = f.Add<TzmoDockSite>(f.Form.get(), "RightSite");
    site->SetAlign(alRight);
    site->SetWidth(150);
    // Tool windows are the site's owner's, found again by their names.
    auto* inspector = new TForm(f.Form.get());
    inspector->SetName("InspectorTool");
    inspector->SetBounds(0, 0, 150, 300);
    ManualDock(inspector, site);
    // Differs from the width of 150 on purpose, so that the two stored numbers cannot be taken for
    // one another when they come back.
    site->Size = 130;
    f.Show();
    zmoSaveDockState(f.Store.get(), site);
    const String data = f.Store->ReadString("Dock4.RightSite", "Data", "");
    EXPECT_FALSE(data.isEmpty());
    EXPECT_EQ(data, data.toUpper());

    // The tool leaves the site and the site is narrowed, so the layout and the width both have to
    // come from the store.
    ManualFloat(inspector, Rect(10, 10, 200, 300));
    site->SetWidth(40);
    zmoRestoreDockState(f.Store.get(), site);
    EXPECT_EQ(inspector->GetParent(), site);
    EXPECT_EQ(site->GetWidth(), 150);
    EXPECT_EQ(site->Size, 130);
    EXPECT_TRUE(site->AutoSize);

    // Empty "Data" keeps the docked windows; a missing "Size" reads 100.
    f.Store->WriteString("Dock4.RightSite", "Data", "");
    f.Store->DeleteKey("Dock4.RightSite", "Size");
    zmoRestoreDockState(f.Store.get(), site);
    // The inspector was docked by the previous restore and is still there: empty data means no
    // stored layout, not an empty site.
    EXPECT_EQ(DockClients(site), std::vector<TControl*>{inspector});
    EXPECT_EQ(site->Size, 100);
    delete inspector;
}

TEST(Dock, FormsComeBackNormalOrMaximized)
{
    DockFixture f;
    f.Show();
    f.Form->SetBounds(70, 60, 500, 400);
    zmoSaveFormState(f.Store.get(), f.Form.get());
    // The default "x" tells a key written with empty text from one that is missing: a form that is
    // not docked writes the key.
    EXPECT_EQ(f.Store->ReadString("Form4.TForm", "Dock4", "x"), "");
    // Moved, shrunk and hidden, so that restoring has to undo all three.
    f.Form->SetBounds(0, 0, 300, 200);
    f.Form->Hide();
    zmoRestoreFormState(f.Store.get(), f.Form.get());
    // The right and bottom edges are 70 + 500 = 570 and 60 + 400 = 460.
    EXPECT_EQ(f.Form->GetBoundsRect(), Rect(70, 60, 570, 460));
    EXPECT_TRUE(f.Form->GetVisible());

    f.Form->SetWindowState(wsMaximized);
    zmoSaveFormState(f.Store.get(), f.Form.get());
    EXPECT_TRUE(f.Store->ReadBool("Form4.TForm", "Maximized", false));
    f.Form->SetWindowState(wsNormal);
    f.Form->SetBounds(10, 10, 320, 240);
    // Would show up as the left edge if the stored bounds were read. A maximized entry leaves the
    // normal bounds alone, so they remain those set just before.
    f.Store->WriteInteger("Form4.TForm", "Left", 999);
    zmoRestoreFormState(f.Store.get(), f.Form.get());
    EXPECT_EQ(f.Form->GetWindowState(), wsMaximized);
    EXPECT_EQ(f.Form->GetNormalBounds(), Rect(10, 10, 330, 250)) << "the bounds were not read";
}

TEST(Dock, ABrokenEntryRaisesBeforeAnythingMoves)
{
    DockFixture f;
    auto* site = f.Add<TzmoDockSite>(f.Form.get(), "LeftSite");
    f.Add<TPanel>(f.Form.get(), "Inner");
    auto* bar = f.Add<TControlBar>(f.Form.get(), "Bar");
    auto* toolbar = f.Add<TToolBar>(bar, "Tools");
    f.Show();
    f.Form->SetBounds(40, 40, 640, 480);
    site->SetWidth(120);
    // Another window of the same kind, with a site and a tool window.
    TForm other(nullptr);
    other.SetName("OtherWindow");
    auto* otherSite = new TzmoDockSite(&other);
    otherSite->SetName("LeftSite");
    otherSite->SetParent(&other);
    auto* otherTool = new TForm(&other);
    otherTool->SetName("OtherTool");
    // A well-formed layout whose only window belongs to the other form, so what makes the entry
    // broken is the owner and not the format.
    TMemoryStream foreign;
    WriteDockLayout(&foreign, {{QStringLiteral("OtherTool"), Bounds(0, 0, 120, 200), true}});
    // With the largest Integer as a width, adding any left edge above 0 goes past what an Integer
    // can hold, so such a value has to be refused before it is used in a sum.
    const String most = QString::number(std::numeric_limits<Integer>::max());
    const struct {
        const char* Name;
        const char* Section;
        const char* Key;
        String Value;
    } cases[] = {
        {"a form docked into itself", "Form4.TForm", "Dock4", "DesignWindow"},
        {"a form docked into a control of its own", "Form4.TForm", "Dock4", "DesignWindow.Inner"},
        {"a form's width", "Form4.TForm", "Width", most},
        {"a form's place far off the displays", "Form4.TForm", "Left", "-" + most},
        {"a site's width", "Dock4.LeftSite", "Width", most},
        {"a site's collapsed size", "Dock4.LeftSite", "Size", "-5"},
        {"a toolbar's height", "ToolBar4.Tools", "Height", most},
        {"a form docked into another window's site", "Form4.TForm", "Dock4", "OtherWindow.LeftSite"},
        {"a site holding another window's tool window", "Dock4.LeftSite", "Data", zmoStreamToHex(&foreign)},
    };
    // Every case puts a single value into an otherwise empty section and erases it afterwards, so
    // the exception can only stem from that value and the next case starts without it.
    for (const auto& c : cases) {
        f.Store->EraseSection(QString::fromLatin1(c.Section));
        f.Store->WriteString(QString::fromLatin1(c.Section), QString::fromLatin1(c.Key), c.Value);
        // The three restores run in turn until one throws. For a toolbar entry the form and the
        // site go first without stored sections, and the checks below show that they change
        // nothing in that case either.
        EXPECT_THROW(
            {
                zmoRestoreFormState(f.Store.get(), f.Form.get());
                zmoRestoreDockState(f.Store.get(), site);
                zmoRestoreToolbarState(f.Store.get(), toolbar);
            },
            EReadError)
            << c.Name;
        f.Store->EraseSection(QString::fromLatin1(c.Section));
        // The form, the site and the toolbar are all checked after each case, whichever of them
        // the broken entry was for.
        EXPECT_FALSE(f.Form->GetParent()) << c.Name;
        EXPECT_EQ(f.Form->GetBoundsRect(), Bounds(40, 40, 640, 480)) << c.Name;
        EXPECT_EQ(site->GetWidth(), 120) << c.Name;
        EXPECT_EQ(toolbar->GetParent(), bar) << c.Name;
    }
}
