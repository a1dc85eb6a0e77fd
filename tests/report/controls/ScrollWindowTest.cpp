// The scrolling control under the preview's workspace: clamping, scroll
// codes and the notices of a changed position.
#include "zmoCtrls.h"

#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

// Replaces both notices with counters and does not call the inherited methods, so a test can tell
// how often a position was reported and for which direction.
class TCountingScrollWin : public TzmoScrollWin {
    T_CLASS(TCountingScrollWin, TzmoScrollWin)
public:
    using TzmoScrollWin::TzmoScrollWin;
    Integer HorzCalls = 0;
    Integer VertCalls = 0;

protected:
    void HorzScrolled() override { ++HorzCalls; }
    void VertScrolled() override { ++VertCalls; }
};

// Win is created with Form as its owner and therefore has to be declared after it; the form frees
// it at the end.
struct ScrollFixture {
    TGuiDriver Driver;
    TForm Form{nullptr};
    TCountingScrollWin* Win = new TCountingScrollWin(&Form);
    ScrollFixture()
    {
        Form.SetBounds(0, 0, 400, 300);
        Win->SetParent(&Form);
        Win->SetBounds(0, 0, 300, 200);
        Form.Show();
        Driver.ProcessEvents();
    }
    // Packs the scroll code into the low word and the position into the high word, as the message
    // expects. A position sent this way cannot exceed 65535.
    void Scroll(Cardinal Msg, TScrollCode Code, Word Pos = 0)
    {
        Win->Perform(Msg, WPARAM(Code) | (WPARAM(Pos) << 16), 0);
    }
};

} // namespace

TEST(ScrollWin, PositionsClampToTheRangeLessThePage)
{
    ScrollFixture f;
    struct Case {
        Integer Range, Page, Asked, Stored;
    };
    // The highest position is Range less Page, but at least 0: 1000 - 300 caps 5000 at 700, and a
    // page larger than its range leaves only 0. With no page, 999 of 1000 is accepted unchanged.
    for (const Case& c : {Case{1000, 300, 5000, 700}, Case{200, 300, 5000, 0}, Case{1000, 300, -5, 0},
                          Case{1000, 0, 999, 999}}) {
        // Goes back to 0 first, so a position left by the previous case cannot affect the next.
        // Range and page precede the position because both limit it.
        f.Win->SetVScrollPos(0);
        f.Win->SetVScrollRange(c.Range);
        f.Win->SetVScrollPage(c.Page);
        f.Win->SetVScrollPos(c.Asked);
        EXPECT_EQ(f.Win->GetVScrollPos(), c.Stored) << c.Range << " " << c.Page << " " << c.Asked;
        f.Win->SetHScrollPos(0);
        f.Win->SetHScrollRange(c.Range);
        f.Win->SetHScrollPage(c.Page);
        f.Win->SetHScrollPos(c.Asked);
        EXPECT_EQ(f.Win->GetHScrollPos(), c.Stored);
    }
}

TEST(ScrollWin, ScrollCodesMoveAndOnlyAChangeIsReported)
{
    ScrollFixture f;
    f.Win->SetVScrollRange(1000);
    f.Win->SetVScrollPage(300);
    f.Win->SetLargeChange(50);
    f.Win->SetSmallChange(3);
    // Reset after the setup, so that only the steps below are counted.
    f.Win->VertCalls = 0;
    struct Step {
        TScrollCode Code;
        Word Pos;
        Integer Expected;
    };
    // Each step starts where the last one ended: 3, then 3 + 50 = 53, then back by 3 and by 50 to
    // 0. The track code takes its position as given, 900 is cut to 700, and the end code ignores
    // the 5 it carries.
    for (const Step& s : {Step{scLineDown, 0, 3}, Step{scPageDown, 0, 53}, Step{scLineUp, 0, 50},
                          Step{scPageUp, 0, 0}, Step{scTrack, 420, 420}, Step{scPosition, 900, 700},
                          Step{scTop, 0, 0}, Step{scBottom, 0, 700}, Step{scEndScroll, 5, 700}}) {
        f.Scroll(WM_VSCROLL, s.Code, s.Pos);
        EXPECT_EQ(f.Win->GetVScrollPos(), s.Expected) << s.Code;
    }
    // Nine steps, of which only the end code leaves the position as it was.
    EXPECT_EQ(f.Win->VertCalls, 8) << "once for every step that moved";
    const Integer calls = f.Win->VertCalls;
    f.Scroll(WM_VSCROLL, scBottom);
    f.Win->SetVScrollPos(700);
    EXPECT_EQ(f.Win->VertCalls, calls) << "no change, no notice";
    EXPECT_EQ(f.Win->HorzCalls, 0);
}

TEST(ScrollWin, TheThumbCarriesPositionsBeyondSixteenBits)
{
    ScrollFixture f;
    f.Win->SetVScrollRange(100000);
    f.Win->SetVScrollPage(100);
    TScrollBar* bar = f.Win->VertScrollBar();
    ASSERT_TRUE(bar->GetVisible());
    // More than a message's high word can hold, so the test calls the bar's handler, which passes
    // the position as an Integer.
    Integer pos = 70000;
    bar->OnScroll(bar, scTrack, pos);
    EXPECT_EQ(f.Win->GetVScrollPos(), 70000);
    EXPECT_EQ(pos, 70000);
    pos = 99990;
    bar->OnScroll(bar, scPosition, pos);
    // The handler gets pos by reference and writes back what was stored: 100000 - 100 = 99900.
    EXPECT_EQ(pos, 99900) << "the bar takes the clamped position";
    EXPECT_EQ(bar->GetPosition(), 99900);
}

TEST(ScrollWin, ShownBarsTakeTheirRoomOffTheClientAreaAndAllKeysAreWanted)
{
    ScrollFixture f;
    const Integer width = f.Win->GetClientWidth();
    const Integer height = f.Win->GetClientHeight();
    EXPECT_FALSE(f.Win->VertScrollBar()->GetVisible());
    // A range of 500 does not fit on a page of 100, so the bar appears and narrows the client
    // area. A page of 600 holds the whole range, and the bar goes again.
    f.Win->SetVScrollRange(500);
    f.Win->SetVScrollPage(100);
    EXPECT_TRUE(f.Win->VertScrollBar()->GetVisible());
    EXPECT_EQ(f.Win->GetClientWidth(), width - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(f.Win->GetClientHeight(), height);
    f.Win->SetVScrollPage(600);
    EXPECT_FALSE(f.Win->VertScrollBar()->GetVisible());
    EXPECT_EQ(f.Win->GetClientWidth(), width);
    EXPECT_EQ(f.Win->Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS);

    f.Win->SetColor(clRed);
    f.Win->Invalidate();
    const QImage shot = f.Driver.Grab(f.Win);
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(Qt::red));
    f.Win->SetBorderStyle(bsNone);
    // Without a border, and with the vertical bar hidden, nothing is left to take width off the
    // client area.
    EXPECT_EQ(f.Win->GetClientWidth(), f.Win->GetWidth());
}
