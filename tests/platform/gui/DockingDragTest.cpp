// Docking by hand: a docked tool window dragged by its caption to another
// site, into empty space (it floats) and back with a double click on the
// floating window's caption; the close buttons of a docked and a floating
// tool window; Esc, a site that refuses and a site that lets nothing go; a
// toolbar dragged by its handle between control bars.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "Docking.h"
#include "Forms_p.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A dock site for the drags below. Its DockOver and UnDock notices do nothing, because the tests
// listen through the site's events; DockDrop and PositionDockRect together decide where a dropped
// control ends up.
class TSite : public TPanel, public TDockSiteNotices {
    T_CLASS(TSite, TPanel)
public:
    using TPanel::TPanel;
    void DockOver(TControl*, const TRect&) override {}
    void DockDrop(TControl* Source) override { Source->SetAlign(alClient); }
    void UnDock(TControl*, TWinControl*) override {}
    // A control dropped here fills the site.
    TRect PositionDockRect(TControl*, const TRect&) override
    {
        // The rectangle is in screen coordinates, because the outline that shows it is a top-level
        // window. A 100x300 site at the screen point 400,50 gives 400,50 to 500,350.
        const TPoint o = ClientToScreen(Point(0, 0));
        return Bounds(o.X, o.Y, GetClientWidth(), GetClientHeight());
    }
};

const char* StateName(TDragState State)
{
    return State == dsDragEnter ? "enter" : State == dsDragLeave ? "leave" : "move";
}

// A 600x400 form with the site Left at x 0 to 100 and Right at 400 to 500, both 300 high, and Tool
// docked in Left. Client points between x 100 and 400 are over neither site. The handlers write
// what they are told to Heard in the order of the calls, so a test can compare the whole sequence.
struct DockFixture : FormFixture {
    TSite* Left = AddSite("Left", 0);
    TSite* Right = AddSite("Right", 400);
    TForm* Tool = new TForm(Form.get());
    // Members are initialised in the order of their declaration, so AddSite has run twice before
    // this vector exists. Its handlers may capture this, but must not fire before the
    // constructor's body.
    std::vector<String> Heard;

    DockFixture()
    {
        Form->SetBounds(0, 0, 600, 400);
        Tool->SetName("Tool");
        Tool->SetCaption("Tool");
        Tool->SetBorderStyle(bsSizeToolWin);
        Tool->SetBounds(0, 0, 100, 200);
        Tool->SetDragKind(dkDock);
        Tool->OnStartDock = [this](TObject*) { Heard.push_back("start"); };
        Tool->OnEndDock = [this](TObject*, TObject* Target, Integer, Integer) {
            // Target is null when the drag is cancelled, and dynamic_cast passes the null through,
            // which gives "end nothing".
            auto* c = dynamic_cast<TComponent*>(Target);
            Heard.push_back("end " + (c ? c->ClassName() + ":" + c->GetName() : String("nothing")));
        };
        // Docks from code, after the sites' handlers are set. The tests start from an empty Heard,
        // so this dock must not raise the events a drag raises.
        ManualDock(Tool, Left);
        Tool->Show();
        ShowForm();
    }
    TSite* AddSite(const char* Name, Integer X)
    {
        auto* site = Add<TSite>(X, 0, 100, 300);
        site->SetName(Name);
        site->OnDockOver = [this](TObject* Sender, TDragDockObject* Source, Integer, Integer, TDragState State,
                                  bool&) {
            const TRect& r = Source->DockRect;
            Heard.push_back(Format("over %s %s %dx%d",
                                   {static_cast<TComponent*>(Sender)->GetName(), String(StateName(State)),
                                    r.Width(), r.Height()}));
        };
        site->OnDockDrop = [this](TObject* Sender, TDragDockObject*, Integer, Integer) {
            Heard.push_back("drop " + static_cast<TComponent*>(Sender)->GetName());
        };
        site->OnUnDock = [this](TObject* Sender, TControl*, TWinControl* NewTarget, bool&) {
            Heard.push_back("undock from " + static_cast<TComponent*>(Sender)->GetName() + " to " +
                            (NewTarget ? NewTarget->GetName() : String("float")));
        };
        return site;
    }
    // Presses on the tool window's caption and drags to a client point of
    // the form, past the drag threshold.
    void PressCaptionAndMoveTo(const TPoint& P)
    {
        // A negative y lies above the client area, in the caption. The move of two pixels stays
        // within the threshold; the jump to P, given in the form's client coordinates, is what
        // starts the drag.
        Driver.MouseDown(Tool, Point(20, -8));
        Driver.MouseMove(Tool, Point(22, -8), {ssLeft});
        Driver.MouseMove(Form.get(), P, {ssLeft});
    }
    TPoint Screen(const TPoint& P) { return Form->ClientToScreen(P); }
};

// Finds the drag's frame among the top-level widgets by its object name. A hidden one counts as
// absent, so a null result means no frame is on the screen.
QWidget* Outline()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("DockOutline") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TEST(DockingDrag, TheCaptionDragsAToolWindowToAnotherSite)
{
    DockFixture f;
    // A press and release within the threshold moves nothing.
    f.Driver.MouseDown(f.Tool, Point(20, -8));
    f.Driver.MouseMove(f.Tool, Point(22, -7), {ssLeft});
    f.Driver.MouseUp(f.Tool, Point(22, -7));
    EXPECT_FALSE(f.Tool->Dragging());
    EXPECT_TRUE(f.Heard.empty());

    f.PressCaptionAndMoveTo(Point(450, 100));
    QWidget* outline = Outline();
    ASSERT_TRUE(outline) << "a frame shows where the window lands";
    const TPoint site = f.Right->ClientToScreen(Point(0, 0));
    EXPECT_EQ(outline->geometry(), QRect(site.X, site.Y, 100, 300));
    f.Driver.MouseUp(f.Form.get(), Point(450, 100));
    f.Driver.ProcessEvents();

    EXPECT_EQ(f.Tool->GetParent(), f.Right);
    EXPECT_EQ(DockClients(f.Right), std::vector<TControl*>{f.Tool});
    EXPECT_FALSE(Outline());
    // The old site is asked to let go before the new one gets the drop, and the end comes last.
    EXPECT_EQ(f.Heard, (std::vector<String>{"start", "over Right enter 100x300", "undock from Left to Right",
                                            "drop Right", "end TSite:Right"}));
}

TEST(DockingDrag, DroppedInEmptySpaceItFloatsAndADoubleClickDocksItBack)
{
    DockFixture f;
    // Taken while the tool still lies in Left, since the expected place of the floating window
    // depends on how far from the site's corner the mouse took hold.
    const TPoint grabbed = f.Tool->ClientToScreen(Point(20, -8));
    const TPoint topLeft = f.Left->ClientToScreen(Point(0, 0));
    f.PressCaptionAndMoveTo(Point(250, 150));
    ASSERT_TRUE(Outline());
    f.Driver.MouseUp(f.Form.get(), Point(250, 150));
    f.Driver.ProcessEvents();

    TFloatingDockForm* host = FloatingDockHost(f.Tool);
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->GetVisible());
    EXPECT_EQ(host->LastDockSite(), f.Left);
    EXPECT_EQ(f.Tool->GetBorderStyle(), bsNone) << "the floating window's caption is the tool's";
    const TPoint drop = f.Screen(Point(250, 150));
    // The window's corner is the drop point less the grip's offset from the corner: held 24 to the
    // right and 12 down, a drop at 250,150 puts it at 226,138.
    EXPECT_EQ(Point(host->GetLeft(), host->GetTop()),
              Point(drop.X - (grabbed.X - topLeft.X), drop.Y - (grabbed.Y - topLeft.Y)))
        << "the window keeps its place under the mouse";
    // No site was under the mouse, so there is neither an over nor a drop. The end's target is the
    // new floating form, whose name is empty.
    EXPECT_EQ(f.Heard, (std::vector<String>{"start", "undock from Left to float", "end TFloatingDockForm:"}));

    f.Driver.DoubleClick(host, Point(30, -8));
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Tool->GetParent(), f.Left);
    EXPECT_FALSE(FloatingDockHost(f.Tool));
    EXPECT_EQ(f.Tool->GetBorderStyle(), bsSizeToolWin);
}

TEST(DockingDrag, TheFloatingWindowsCaptionDragsItOnAndItsCloseButtonHidesIt)
{
    DockFixture f;
    ManualFloat(f.Tool, Rect(200, 200, 300, 400));
    TFloatingDockForm* host = FloatingDockHost(f.Tool);
    ASSERT_TRUE(host);
    f.Driver.ProcessEvents();

    f.Driver.MouseDown(host, Point(30, -8));
    f.Driver.MouseMove(host, Point(60, 12), {ssLeft});
    f.Driver.MouseUp(host, Point(60, 12));
    f.Driver.ProcessEvents();
    EXPECT_EQ(FloatingDockHost(f.Tool), host) << "moved, in the same window";
    // The mouse went from 30,-8 to 60,12, thus 30 right and 20 down, and the corner moves from
    // 200,200 by the same amount.
    EXPECT_EQ(Point(host->GetLeft(), host->GetTop()), Point(230, 220));

    const TRect frame = TFloatingDockForm::FrameInsets();
    // Client coordinates start below the frame, so 8 - frame.Top is 8 pixels below the window's
    // upper edge, where the close button lies.
    f.Driver.Click(host, Point(host->GetClientWidth() - 8, 8 - frame.Top));
    EXPECT_FALSE(f.Tool->GetVisible());
    EXPECT_FALSE(host->GetVisible());
    f.Tool->Show();
    EXPECT_TRUE(host->GetVisible()) << "the window shows with its tool";
}

TEST(DockingDrag, ADockedToolWindowsCaptionHasACloseButtonThatHidesIt)
{
    DockFixture f;
    const TRect frame = FormFrameInsets(bsSizeToolWin);
    const TRect close = CaptionCloseRect(f.Tool->GetWidth(), frame);
    const QImage picture = f.Driver.Grab(f.Tool);
    // Both pixels lie in the same row, one inside the button and one left of it. The grab includes
    // the frame, so the button's rectangle applies without an offset.
    EXPECT_NE(picture.pixel(close.Left + 2, close.Top + 2), picture.pixel(close.Left - 6, close.Top + 2))
        << "a button stands out of the caption bar";

    // CaptionCloseRect counts from the window's corner while Click takes client coordinates, so
    // the frame's left and top are taken off the button's centre.
    f.Driver.Click(f.Tool, Point(close.Left + close.Width() / 2 - frame.Left, close.Top + close.Height() / 2 - frame.Top));
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Tool->GetVisible());
    EXPECT_EQ(f.Tool->GetParent(), f.Left) << "hidden where it was docked";
    EXPECT_TRUE(f.Heard.empty()) << "no docking drag";
}

TEST(DockingDrag, EscCancels)
{
    DockFixture f;
    f.PressCaptionAndMoveTo(Point(450, 100));
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Outline());
    // The button is still down after Esc; letting go over Right must not dock the tool.
    f.Driver.MouseUp(f.Form.get(), Point(450, 100));
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Tool->GetParent(), f.Left);
    EXPECT_EQ(f.Heard, (std::vector<String>{"start", "over Right enter 100x300", "over Right leave 100x300",
                                            "end nothing"}));
}

TEST(DockingDrag, SitesThatRefuseOrHoldOn)
{
    struct Case {
        const char* Name;
        std::function<void(DockFixture&)> Set;
        bool Stays;
    };
    const std::vector<Case> cases{
        {"refused over the site: floats",
         [](DockFixture& f) {
             f.Right->OnDockOver = [](TObject*, TDragDockObject*, Integer, Integer, TDragState, bool& Accept) {
                 Accept = false;
             };
         },
         false},
        {"no dock site now: floats", [](DockFixture& f) { f.Right->DockSite = false; }, false},
        {"the old site keeps it",
         [](DockFixture& f) {
             f.Left->OnUnDock = [](TObject*, TControl*, TWinControl*, bool& Allow) { Allow = false; };
         },
         true},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, because Set replaces handlers or properties of the sites.
        DockFixture f;
        c.Set(f);
        f.PressCaptionAndMoveTo(Point(450, 100));
        f.Driver.MouseUp(f.Form.get(), Point(450, 100));
        f.Driver.ProcessEvents();
        EXPECT_NE(f.Tool->GetParent(), f.Right) << c.Name;
        EXPECT_EQ(f.Tool->GetParent() == f.Left, c.Stays) << c.Name;
        EXPECT_EQ(FloatingDockHost(f.Tool) != nullptr, !c.Stays) << c.Name;
    }
}

TEST(DockingDrag, AToolbarsHandleMovesItBetweenControlBarsAndRows)
{
    FormFixture f;
    f.Form->SetBounds(0, 0, 600, 400);
    auto* top = f.Add<TControlBar>(0, 0, 600, 30);
    top->SetAlign(alTop);
    top->AutoSize = true;
    auto* bottom = f.Add<TControlBar>(0, 0, 600, 30);
    bottom->SetAlign(alBottom);
    auto* bar = new TToolBar(f.Form.get());
    bar->SetDragKind(dkDock);
    ManualDock(bar, top);
    auto* other = new TToolBar(f.Form.get());
    ManualDock(other, top);
    // Overlaps the first toolbar: this one asks for 50 to 150 and bar for 0 to 120, so the control
    // bar has to push it right.
    other->SetBounds(50, 0, 100, 26);
    bar->SetBounds(0, 0, 120, 26);
    f.ShowForm();
    EXPECT_EQ(bar->GetLeft(), TControlBar::HandleWidth) << "after its handle";
    EXPECT_EQ(other->GetLeft(), TControlBar::HandleWidth + 120 + TControlBar::HandleWidth)
        << "clear of the first, in the same row";

    // Onto a second row of the same bar.
    f.Driver.MouseDown(top, Point(3, 10));
    // x 3 lies on the handle before the toolbar. y 30 falls into a second row of 26 pixels, 26 to
    // 52, hence the top of 26 below.
    f.Driver.MouseMove(top, Point(3, 30), {ssLeft});
    f.Driver.MouseUp(top, Point(3, 30));
    EXPECT_EQ(bar->GetParent(), top);
    EXPECT_EQ(bar->GetTop(), 26);
    EXPECT_EQ(top->GetClientHeight(), 52) << "the bar grows by the row";

    // Into the other bar.
    const TPoint into = f.Form->ScreenToClient(bottom->ClientToScreen(Point(50, 5)));
    f.Driver.MouseDown(top, Point(3, 30));
    f.Driver.MouseMove(f.Form.get(), into, {ssLeft});
    f.Driver.MouseUp(f.Form.get(), into);
    EXPECT_EQ(bar->GetParent(), bottom);
    EXPECT_GE(bar->GetLeft(), TControlBar::HandleWidth);
    // The emptied row goes away: 52 less 26.
    EXPECT_EQ(top->GetClientHeight(), 26);

    // A toolbar that is not dkDock stays where it is.
    f.Driver.MouseDown(top, Point(other->GetLeft() - 3, 10));
    f.Driver.MouseMove(top, Point(other->GetLeft() - 3, 80), {ssLeft});
    f.Driver.MouseUp(top, Point(other->GetLeft() - 3, 80));
    EXPECT_EQ(other->GetParent(), top);
}
