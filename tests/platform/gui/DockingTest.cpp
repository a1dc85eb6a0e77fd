// Docking: notices of the sites, floating tool windows, the saved layout
// of a site and global component names.
#include "ControlFixtures.h"
#include "ComCtrls.h"
#include "Docking.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

// Writes each notice down as text. The size of the dock rectangle goes into the over notice, and a
// null NewTarget is recorded as float.
class TRecordingSite : public TPanel, public TDockSiteNotices {
    T_CLASS(TRecordingSite, TPanel)
public:
    using TPanel::TPanel;
    std::vector<String> Heard;
    void DockOver(TControl* Source, const TRect& DockRect) override
    {
        Heard.push_back(Format(QStringLiteral("over %s %dx%d"), {Source->GetName(), DockRect.Width(), DockRect.Height()}));
    }
    void DockDrop(TControl* Source) override { Heard.push_back(QStringLiteral("drop ") + Source->GetName()); }
    void UnDock(TControl* Client, TWinControl* NewTarget) override
    {
        Heard.push_back(QStringLiteral("undock ") + Client->GetName() + QStringLiteral(" to ") +
                        (NewTarget ? NewTarget->GetName() : QStringLiteral("float")));
    }
};

} // namespace

TEST(Docking, SitesHearDocksAndFloatingWindowsComeAndGo)
{
    FormFixture f;
    auto* left = f.Add<TRecordingSite>(0, 0, 100, 200);
    left->SetName("Left");
    auto* right = f.Add<TRecordingSite>(200, 0, 100, 200);
    right->SetName("Right");
    auto* tool = f.Add<TPanel>(120, 10, 40, 60);
    tool->SetName("Tool");
    f.ShowForm();

    ManualDock(tool, left);
    EXPECT_EQ(tool->GetParent(), left);
    EXPECT_EQ(DockClients(left), std::vector<TControl*>{tool});
    ManualDock(tool, right);
    // Docking sends over and then drop to the new site, with the tool's own size of 40x60; the
    // undock names the site the tool moves to.
    EXPECT_EQ(left->Heard, (std::vector<String>{"over Tool 40x60", "drop Tool", "undock Tool to Right"}));
    EXPECT_TRUE(DockClients(left).empty());

    ManualFloat(tool, Rect(300, 200, 420, 260));
    TFloatingDockForm* host = FloatingDockHost(tool);
    ASSERT_TRUE(host);
    EXPECT_EQ(right->Heard.back(), "undock Tool to float");
    // The rectangle's 120x60 becomes the client size, while its corner 300,200 becomes the
    // window's outer corner, so the frame comes on top of the size.
    EXPECT_EQ(host->GetClientWidth(), 120);
    EXPECT_EQ(host->GetClientHeight(), 60);
    EXPECT_EQ(host->GetLeft(), 300);
    EXPECT_EQ(host->GetTop(), 200);
    EXPECT_EQ(tool->GetAlign(), alClient);

    // Docking again frees the floating window.
    TFloatingDockForm* const former = host;
    ManualDock(tool, left);
    EXPECT_EQ(tool->GetParent(), left);
    EXPECT_FALSE(FloatingDockHost(tool));
    // The former address is only compared, as the window it named is gone; the screen's list must
    // not hold it any more.
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        EXPECT_NE(Screen->Forms(i), former);
}

TEST(Docking, LayoutRoundTripsAndRejectsWhatIsNoLayout)
{
    FormFixture f;
    auto* site = f.Add<TRecordingSite>(0, 0, 150, 200);
    auto* first = f.Add<TPanel>(0, 0, 10, 10);
    first->SetName("First");
    auto* second = f.Add<TPanel>(0, 0, 10, 10);
    second->SetName("Second");
    ManualDock(first, site);
    ManualDock(second, site);
    first->SetBounds(0, 0, 150, 80);
    second->SetBounds(0, 80, 150, 120);
    // A hidden client belongs to the layout too, and is loaded as hidden.
    second->Hide();
    TMemoryStream layout;
    SaveDockLayout(site, &layout);

    auto* other = f.Add<TRecordingSite>(200, 0, 150, 200);
    // Takes both out of the site, so the load has to bring them back.
    ManualDock(first, other);
    ManualDock(second, other);
    // The save left the position at the end of the stream.
    layout.SetPosition(0);
    std::vector<String> asked;
    LoadDockLayout(site, &layout, [&](const String& Name) -> TControl* {
        asked.push_back(Name);
        return dynamic_cast<TControl*>(f.Form->FindComponent(Name));
    });
    // The lookup is asked once for each saved name, in the order they were docked.
    EXPECT_EQ(asked, (std::vector<String>{"First", "Second"}));
    EXPECT_EQ(DockClients(site), (std::vector<TControl*>{first, second}));
    EXPECT_EQ(second->GetBoundsRect(), Rect(0, 80, 150, 200));
    EXPECT_FALSE(second->GetVisible());

    for (const QByteArray& bad : {QByteArray("DOCK"), QByteArray(12, 'x'), QByteArray()}) {
        TMemoryStream stream;
        stream.WriteBuffer(bad.constData(), Integer(bad.size()));
        stream.SetPosition(0);
        EXPECT_THROW(LoadDockLayout(site, &stream, [](const String&) { return nullptr; }), EReadError) << bad.size();
    }

    // A layout that docks the site into itself, or has bounds no display
    // reaches, moves nothing.
    f.Form->SetName("Window");
    // Two of the bounds are built from this limit: a client as wide and high as an Integer can
    // say, and a small one far left of any display.
    const Integer most = std::numeric_limits<Integer>::max();
    const struct {
        const char* Name;
        TRect Bounds;
    } broken[] = {{"Window", Rect(0, 0, 100, 100)}, {"Second", Rect(0, 0, most, most)}, {"Second", Bounds(-most, 0, 9, 9)}};
    for (const auto& b : broken) {
        TMemoryStream stream;
        // The good entry comes first, so that a load which moved clients while still reading would
        // have moved First before the bad entry stopped it. The check after the throw shows that
        // the whole layout is examined before anything is docked.
        WriteDockLayout(&stream, {{"First", Rect(0, 0, 150, 80), true}, {b.Name, b.Bounds, true}});
        ManualDock(first, other);
        stream.SetPosition(0);
        EXPECT_THROW(LoadDockLayout(site, &stream,
                                    [&](const String& Name) -> TControl* {
                                        // FindComponent searches what the form owns and not the
                                        // form itself, so the form's name is answered here. The
                                        // form contains the site, which makes it impossible as a
                                        // client.
                                        return Name == "Window" ? f.Form.get()
                                                                : dynamic_cast<TControl*>(f.Form->FindComponent(Name));
                                    }),
                     EReadError)
            << b.Name;
        EXPECT_EQ(first->GetParent(), other) << "nothing moved";
    }
}

TEST(Docking, FindGlobalComponentFindsFormsByName)
{
    FormFixture f;
    f.Form->SetName("MainWindow");
    // Case does not matter in the name.
    EXPECT_EQ(FindGlobalComponent("mainwindow"), f.Form.get());
    EXPECT_EQ(FindGlobalComponent("Nothing"), nullptr);
}

TEST(Docking, ADockedStayOnTopToolWindowIsAChildThatTakesTheFocus)
{
    FormFixture f;
    auto* site = f.Add<TPanel>(0, 0, 200, 300);
    auto* tool = new TForm(f.Form.get());
    tool->SetBorderStyle(bsSizeToolWin);
    tool->SetFormStyle(fsStayOnTop);
    tool->SetBounds(400, 0, 150, 200);
    auto* edit = new TEdit(tool);
    edit->SetParent(tool);
    ManualDock(tool, site);
    tool->Show();
    f.ShowForm();

    // Neither the tool window border nor fsStayOnTop may keep the docked form a window of its own:
    // it shares the main form's window, and the edit in it takes the focus there.
    EXPECT_FALSE(tool->Widget()->isWindow());
    EXPECT_EQ(tool->Widget()->window(), f.Form->Widget()->window());
    edit->SetFocus();
    EXPECT_TRUE(edit->Focused());
}

TEST(ControlBar, AutoSizeFitsTheVisibleToolbars)
{
    FormFixture f;
    auto* bar = f.Add<TControlBar>(0, 0, 400, 28);
    bar->SetAlign(alTop);
    bar->AutoSize = true;
    auto* first = new TToolBar(f.Form.get());
    first->SetParent(bar);
    first->SetBounds(0, 0, 200, 27);
    auto* second = new TToolBar(f.Form.get());
    second->SetParent(bar);
    second->SetBounds(0, 27, 200, 27);
    f.ShowForm();
    EXPECT_EQ(bar->GetClientHeight(), 54) << "two rows";
    // A hidden toolbar takes no row: 54 falls back to 27.
    second->SetVisible(false);
    EXPECT_EQ(bar->GetClientHeight(), 27);
}

TEST(ControlBar, AToolbarDockedIntoAnEmptyBottomBarLiesInItsFirstRow)
{
    FormFixture f;
    f.Form->SetClientSize(600, 300);
    auto* top = f.Add<TControlBar>(0, 0, 600, 28);
    top->SetAlign(alTop);
    auto* bottom = f.Add<TControlBar>(0, 0, 600, 2);
    bottom->SetAlign(alBottom);
    bottom->AutoSize = true;
    auto* bar = new TToolBar(f.Form.get());
    bar->SetParent(top);
    // In the top bar the toolbar lies in the second row. That top of 27 must not travel along, or
    // the bottom bar would be two rows, 54 high, instead of 27.
    bar->SetBounds(9, 27, 200, 27);
    f.ShowForm();
    ManualDock(bar, bottom);
    EXPECT_EQ(bar->GetTop(), 0);
    EXPECT_EQ(bottom->GetClientHeight(), 27) << "one row";
}
