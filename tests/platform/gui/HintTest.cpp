// Hints: the pause, the control's say over the hint (CM_HINTSHOWPAUSE and
// CM_HINTSHOW), hiding on leaving CursorRect or after HideTimeout, and the
// look of the hint window.
#include "ControlFixtures.h"
#include "HintWindow.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// A control whose hint messages the test answers.
class THintTarget : public TCustomControl {
    T_CLASS(THintTarget, TCustomControl)
public:
    explicit THintTarget(TComponent* AOwner) : TCustomControl(AOwner) {}
    // May overwrite the pause in place. Left unset, the offered pause stands.
    std::function<void(Integer& Pause)> OnPause;
    // Its return value becomes the message result: 0 lets the hint show, while 1 refuses it.
    std::function<LRESULT(THintInfo& Info)> OnShow;
    std::vector<Integer> PausesOffered;
    std::vector<THintInfo> Asked; // the records as they came, before OnShow

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_HINTSHOWPAUSE, TMessageView, CMHintShowPause)
        MESSAGE_HANDLER(CM_HINTSHOW, TMessageView, CMHintShow)
    END_MESSAGE_MAP

    void CMHintShowPause(TMessageView& Message)
    {
        // LParam carries the address of the sender's own pause, so what OnPause writes here is the
        // pause that gets used.
        Integer& pause = *reinterpret_cast<Integer*>(Message.Message.LParam);
        // Recorded before OnPause runs, so the list holds the pauses as offered and not as
        // changed.
        PausesOffered.push_back(pause);
        if (OnPause)
            OnPause(pause);
    }
    void CMHintShow(TMessageView& Message)
    {
        THintInfo& info = *reinterpret_cast<THintInfo*>(Message.Message.LParam);
        // This is a copy, so changes OnShow makes to the record afterwards don't reach Asked. The
        // tests can then check the values the record arrived with.
        Asked.push_back(info);
        if (OnShow)
            Message.Result = OnShow(info);
    }
};

// A hint window class of its own size that remembers the data it got.
class TFixedHintWindow : public THintWindow {
    T_CLASS(TFixedHintWindow, THintWindow)
public:
    using THintWindow::THintWindow;
    TRect CalcHintRect(Integer, const String&, void* Data) override
    {
        LastData = Data;
        return Rect(0, 0, 50, 10);
    }
    // Static because the tests hand over only the class and never build the window themselves. The
    // value outlives the window and stays until the next CalcHintRect.
    static inline void* LastData = nullptr;
};

// One form holds two controls side by side: target, with a hint, and plain, without one. Tests
// move the pointer through the driver and let time pass with Advance, then read Shown() for the
// window and the targets' records for the messages sent.
class HintCycle : public ::testing::Test {
protected:
    HintCycle()
    {
        Application->SetHint(String()); // the hint an earlier test's pointer left
        form.SetBorderStyle(bsNone);
        form.SetBounds(100, 100, 400, 200);
        target->SetParent(&form);
        target->SetBounds(10, 10, 200, 100);
        target->SetHint(u"短|长的提示"_qs);
        target->SetShowHint(true);
        plain->SetParent(&form);
        plain->SetBounds(250, 10, 100, 100);
        form.Show();
    }
    // Runs before the members are destroyed, so the hint ends while the form, its controls and the
    // driver still exist.
    ~HintCycle() override { Application->CancelHint(); }

    THintWindow* Shown() const { return Application->ShownHintWindow(); }
    // The placeholder keeps a comparison from dereferencing null when no hint is up, and sets that
    // case apart from a window with an empty caption.
    String ShownText() const { return Shown() ? Shown()->GetCaption() : String(u"(none)"_qs); }

    TGuiDriver driver;
    // Must stay declared before the two targets, whose initialisers take its address.
    TForm form{nullptr};
    THintTarget* target = new THintTarget(&form);
    THintTarget* plain = new THintTarget(&form); // ShowHint off
};

TEST_F(HintCycle, ShowsTheShortHintBelowThePointerAfterThePauseAndHidesAfterHideTimeout)
{
    std::vector<String> longHints;
    // The handler refers to a local vector, so it is set for this one move only and cleared right
    // after it.
    Application->OnHint = [&](TObject*) { longHints.push_back(Application->GetHint()); };
    driver.MouseMove(target, Point(20, 30));
    Application->OnHint = nullptr;
    // The long part is announced by the move itself, before any time has passed.
    EXPECT_EQ(longHints, std::vector<String>{u"长的提示"_qs});
    EXPECT_EQ(target->PausesOffered, std::vector<Integer>{500});
    // 499 and then 1 make up the offered pause of 500, which pins the moment of showing to the
    // last step.
    driver.Advance(499);
    EXPECT_EQ(Shown(), nullptr);
    driver.Advance(1);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(ShownText(), u"短"_qs);
    EXPECT_EQ(Shown()->GetColor(), clInfoBk);
    const TPoint pointer = target->ClientToScreen(Point(20, 30));
    EXPECT_EQ(Shown()->GetLeft(), pointer.X);
    EXPECT_GT(Shown()->GetTop(), pointer.Y);
    EXPECT_TRUE(Shown()->Widget()->isVisible());

    ASSERT_EQ(target->Asked.size(), 1u);
    const THintInfo& info = target->Asked[0];
    EXPECT_EQ(info.HintControl, target);
    EXPECT_EQ(info.HintWindowClass, THintWindow::StaticClass());
    EXPECT_EQ(info.HintStr, u"短"_qs);
    // By default the whole client area is the CursorRect, which is why moves within the control
    // keep the hint.
    EXPECT_EQ(info.CursorRect, target->GetClientRect());
    EXPECT_EQ(info.CursorPos, Point(20, 30));
    EXPECT_EQ(info.HideTimeout, 2500);
    EXPECT_EQ(info.HintMaxWidth, Screen->GetWidth());

    // Moving inside CursorRect keeps the hint; HideTimeout ends it, and it
    // stays away while the pointer stays inside.
    driver.MouseMove(target, Point(60, 50));
    driver.Advance(2499);
    EXPECT_NE(Shown(), nullptr);
    driver.Advance(1);
    EXPECT_EQ(Shown(), nullptr);
    driver.MouseMove(target, Point(70, 50));
    driver.Advance(5000);
    EXPECT_EQ(Shown(), nullptr);
    // Still one record: the move after the timeout did not even send CM_HINTSHOW.
    EXPECT_EQ(target->Asked.size(), 1u);
}

TEST_F(HintCycle, PauseZeroShowsAtOnce)
{
    target->OnPause = [](Integer& pause) { pause = 0; };
    driver.MouseMove(target, Point(20, 30));
    EXPECT_EQ(ShownText(), u"短"_qs);
}

TEST_F(HintCycle, ShowsTheClassPositionTextAndDataTheControlSet)
{
    int data = 0;
    target->OnShow = [&](THintInfo& info) {
        info.HintWindowClass = TFixedHintWindow::StaticClass();
        info.HintPos = Point(400, 300);
        info.HintStr = u"单元格全文"_qs;
        info.HintData = &data;
        info.HintColor = clYellow;
        return LRESULT(0);
    };
    driver.MouseMove(target, Point(20, 30));
    driver.Advance(500);
    ASSERT_NE(dynamic_cast<TFixedHintWindow*>(Shown()), nullptr);
    // HintPos is the top left corner, and the fixed 50 by 10 size gives 400 + 50 = 450 and 300 +
    // 10 = 310.
    EXPECT_EQ(Shown()->GetBoundsRect(), Rect(400, 300, 450, 310));
    EXPECT_EQ(ShownText(), u"单元格全文"_qs);
    EXPECT_EQ(Shown()->GetColor(), clYellow);
    EXPECT_EQ(TFixedHintWindow::LastData, &data);
}

TEST_F(HintCycle, RefusalOrEmptyTextShowsNothingAndTheNextMoveAsksAgain)
{
    struct Case {
        LRESULT Result;
        // The first case refuses although it has text; the second agrees but leaves the text
        // empty.
        String Text;
    } cases[] = {{1, u"有文字"_qs}, {0, String()}};
    for (const Case& c : cases) {
        Application->CancelHint();
        target->Asked.clear();
        target->OnShow = [&](THintInfo& info) {
            info.HintStr = c.Text;
            return c.Result;
        };
        driver.MouseMove(target, Point(20, 30));
        driver.Advance(500);
        EXPECT_EQ(Shown(), nullptr) << c.Result;
        // One pixel is enough to ask again, unlike after a timeout, so each case ends with two
        // records.
        driver.MouseMove(target, Point(21, 30));
        driver.Advance(500);
        EXPECT_EQ(target->Asked.size(), 2u) << c.Result;
        EXPECT_EQ(Shown(), nullptr) << c.Result;
    }
}

// The grid's cell tooltips: each cell is a CursorRect of its own.
TEST_F(HintCycle, LeavingCursorRectHidesAndANewRectInTheSameControlShowsAgain)
{
    target->OnShow = [](THintInfo& info) {
        // Cells are 50 wide: X 20 and 40 fall in cell 0, 60 in cell 1 and 110 in cell 2.
        const Integer cell = info.CursorPos.X / 50;
        info.CursorRect = Rect(cell * 50, 0, cell * 50 + 50, 20);
        info.HintStr = u"格 "_qs + String::number(cell);
        info.ReshowTimeout = cell == 0 ? 100 : 0;
        return LRESULT(0);
    };
    driver.MouseMove(target, Point(20, 10));
    driver.Advance(500);
    EXPECT_EQ(ShownText(), u"格 0"_qs);
    driver.MouseMove(target, Point(40, 15));
    EXPECT_EQ(ShownText(), u"格 0"_qs);

    driver.MouseMove(target, Point(60, 15));
    EXPECT_EQ(Shown(), nullptr);
    // The last entry is the one to check, since the first came from entering the control.
    EXPECT_EQ(target->PausesOffered.back(), 100); // the ReshowTimeout of cell 0
    driver.Advance(99);
    EXPECT_EQ(Shown(), nullptr);
    driver.Advance(1);
    EXPECT_EQ(ShownText(), u"格 1"_qs);

    driver.MouseMove(target, Point(110, 15));
    EXPECT_EQ(target->PausesOffered.back(), 50); // no ReshowTimeout: the short pause
    driver.Advance(50);
    EXPECT_EQ(ShownText(), u"格 2"_qs);

    // Y 50 is outside the rect's 0 to 20, so the hint goes at once although the pointer is still
    // in the control.
    driver.MouseMove(target, Point(110, 50)); // below the cells
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(HintCycle, LeavingTheControlPressingOrFreeingItEndsTheHint)
{
    // A failed ASSERT leaves only this lambda, so the test itself carries on.
    const auto showNow = [&] {
        driver.MouseMove(target, Point(20, 30));
        driver.Advance(500);
        ASSERT_NE(Shown(), nullptr);
    };
    showNow();
    driver.MouseMove(plain, Point(20, 30));
    EXPECT_EQ(Shown(), nullptr);
    driver.Advance(5000);
    EXPECT_EQ(Shown(), nullptr);
    // With ShowHint off the control is not asked at all.
    EXPECT_TRUE(plain->Asked.empty());

    showNow();
    driver.MouseDown(target, Point(20, 30));
    EXPECT_EQ(Shown(), nullptr);
    driver.MouseUp(target, Point(20, 30));

    showNow();
    delete target;
    target = nullptr;
    EXPECT_EQ(Shown(), nullptr);
    // Lets time run on after the control is gone, so that a timer still pointing at it would come
    // to light.
    driver.Advance(5000);
    // The point lies where the deleted control stood, and the move now goes to the form.
    driver.MouseMove(&form, Point(30, 30));
    EXPECT_EQ(Shown(), nullptr);
}

TEST(HintText, ShortAndLongPartsSplitAtTheFirstBar)
{
    // Without a bar both parts are the whole text. Only the first bar splits, so "a|b|c" gives "a"
    // and "b|c".
    struct Case {
        String Hint, Short, Long;
    } cases[] = {
        {u"保存|保存当前凭证"_qs, u"保存"_qs, u"保存当前凭证"_qs},
        {u"保存"_qs, u"保存"_qs, u"保存"_qs},
        {u"|只有长提示"_qs, {}, u"只有长提示"_qs},
        {u"短|"_qs, u"短"_qs, {}},
        {u"a|b|c"_qs, u"a"_qs, u"b|c"_qs},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetShortHint(c.Hint), c.Short) << c.Hint.toStdString();
        EXPECT_EQ(GetLongHint(c.Hint), c.Long) << c.Hint.toStdString();
    }
}

TEST(HintWindowLook, FramedInfoColourWithTheTextInside)
{
    TGuiDriver driver;
    THintWindow window(nullptr);
    TRect r = window.CalcHintRect(Screen->GetWidth(), u"提示文字 Hint"_qs, nullptr);
    EXPECT_GT(r.Width(), 6);
    EXPECT_GT(r.Height(), 2);
    OffsetRect(r, 50, 60);
    window.ActivateHint(r, u"提示文字 Hint"_qs);
    EXPECT_EQ(window.GetBoundsRect(), r);
    EXPECT_TRUE(window.Widget()->windowFlags().testFlag(Qt::ToolTip));

    const QImage image = driver.Grab(&window);
    ASSERT_TRUE(image.save(QDir::temp().filePath(u"HintWindow.png"_qs), "PNG")); // to look at
    ASSERT_EQ(image.size(), QSize(r.Width(), r.Height()));
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF info = GetSysColor(COLOR_INFOBK);
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the two can't be
    // compared directly.
    const auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
    EXPECT_EQ(image.pixel(0, 0), rgb(frame));
    EXPECT_EQ(image.pixel(r.Width() - 1, r.Height() - 1), rgb(frame));
    // Information colour one pixel in from the corner shows that the frame is a single pixel wide.
    EXPECT_EQ(image.pixel(1, 1), rgb(info));
    EXPECT_EQ(image.pixel(r.Width() - 2, r.Height() - 2), rgb(info));
    int textPixels = 0;
    // The scan starts and stops inside the frame, so no frame pixel is counted as text.
    for (int y = 2; y < image.height() - 1; ++y)
        for (int x = 3; x < image.width() - 2; ++x)
            textPixels += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(textPixels, 20);

    window.ReleaseHandle();
    EXPECT_FALSE(window.HandleAllocated());
    EXPECT_FALSE(window.GetVisible());
}

} // namespace
