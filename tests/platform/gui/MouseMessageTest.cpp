// The messages around mouse input and window changes: hit test, cursor,
// mouse activation, enter and leave, cancelled modes, position changes
// and deactivation.
#include "ControlFixtures.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Records the messages it gets; Answer may handle one before the default.
class TMessageLog : public TCustomControl {
    T_CLASS(TMessageLog, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    // Copies taken after the default handling, so Result holds the final answer.
    std::vector<TMessage> Log;
    // Returning true ends the handling: the default is skipped and the message reaches neither Log
    // nor PosFlags.
    std::function<bool(TMessage&)> Answer;
    // The flags are copied out while the message is being handled, because an entry in Log carries
    // only the pointer to them.
    std::vector<UINT> PosFlags; // of each WM_WINDOWPOSCHANGED
    // Limits the log to these messages, so that a test can compare the whole list. Others still
    // get the default handling.
    std::vector<Cardinal> Watched{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_LBUTTONDOWN,
                                  WM_CANCELMODE, WM_MOVE, WM_SIZE, WM_WINDOWPOSCHANGED, CM_MOUSEENTER,
                                  CM_MOUSELEAVE};

    std::vector<Cardinal> Messages() const
    {
        std::vector<Cardinal> ids;
        for (const TMessage& m : Log)
            ids.push_back(m.Msg);
        return ids;
    }
    // Searches from the newest entry back and gives null when there is none. The pointer leads
    // into Log, so it is good only until Log is cleared or grows.
    const TMessage* Last(Cardinal msg) const
    {
        for (auto it = Log.rbegin(); it != Log.rend(); ++it)
            if (it->Msg == msg)
                return &*it;
        return nullptr;
    }
    void WndProc(TMessage& Message) override
    {
        if (Answer && Answer(Message))
            return;
        if (Message.Msg == WM_WINDOWPOSCHANGED)
            PosFlags.push_back(TWMWindowPosChanged(Message).WindowPos()->flags);
        TCustomControl::WndProc(Message);
        // Logging comes after the inherited call, so a message sent during that call is logged
        // before the one that caused it. WM_MOVE and WM_SIZE therefore stand ahead of their
        // WM_WINDOWPOSCHANGED.
        if (std::ranges::find(Watched, Message.Msg) != Watched.end())
            Log.push_back(Message);
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        // The border takes one pixel on each side: a control of 60 x 40 has a client area of 58 x
        // 38, and client point (-1, -1) is on the border.
        Params.Style |= WS_BORDER;
    }
};

class TGraphicLog : public TGraphicControl {
    T_CLASS(TGraphicLog, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    String Name;
    // Borrowed from the test and shared by several controls, so that their order shows. It must be
    // set before the first enter or leave, as WndProc writes through it.
    std::vector<String>* Events = nullptr;
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE)
            Events->push_back((Message.Msg == CM_MOUSEENTER ? u"enter "_qs : u"leave "_qs) + Name);
        TGraphicControl::WndProc(Message);
    }
};

// A widget without a cursor of its own reports its parent's.
Qt::CursorShape ShapeOf(TWinControl* c)
{
    return c->Widget()->cursor().shape();
}

} // namespace

TEST(MouseMessage, HitTestAndCursorComeBeforeEachMouseMessage)
{
    FormFixture f;
    auto* log = f.Add<TMessageLog>(10, 10, 60, 40);
    f.ShowForm();
    // Drops what showing the form logged, so that index 0 is the first message of the move.
    log->Log.clear();
    f.Driver.MouseMove(log, Point(5, 6));
    EXPECT_EQ(log->Messages(), (std::vector<Cardinal>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}));
    EXPECT_EQ(log->Log[0].Result, HTCLIENT);
    EXPECT_EQ(LParamToSmallPoint(log->Log[0].LParam).x, log->ClientToScreen(Point(5, 6)).X) << "screen position";
    TWMSetCursor setCursor(log->Log[1]);
    EXPECT_EQ(setCursor.HitTest(), HTCLIENT);
    EXPECT_EQ(setCursor.MouseMsg(), WM_MOUSEMOVE);
    EXPECT_EQ(setCursor.CursorWnd(), log->GetHandle());

    log->Log.clear();
    f.Driver.MouseMove(log, Point(-1, -1)); // on the one-pixel border
    EXPECT_EQ(log->Log[0].Result, HTBORDER);
    EXPECT_EQ(log->Messages(), (std::vector<Cardinal>{WM_NCHITTEST, WM_SETCURSOR, WM_NCMOUSEMOVE}));
    TWMNCMouseMove ncMove(log->Log[2]);
    EXPECT_EQ(ncMove.HitTest(), HTBORDER);
    EXPECT_EQ(Point(ncMove.XPos(), ncMove.YPos()), log->ClientToScreen(Point(-1, -1))) << "screen position";
    // The position of a hit test is in screen coordinates, so this asks about the screen's origin,
    // which is outside the control, and not about the client area's corner.
    EXPECT_EQ(log->Perform(WM_NCHITTEST, 0, PointToLParam(0, 0)), HTNOWHERE);
}

TEST(MouseMessage, CursorOfTheControlUnderTheMouseAndScreenCursorOverAll)
{
    FormFixture f;
    auto* label = f.Add<TGraphicControl>(10, 10, 30, 20);
    auto* log = f.Add<TMessageLog>(50, 10, 60, 40);
    label->SetCursor(crHandPoint);
    f.ShowForm();

    f.Driver.MouseMove(label, Point(2, 2));
    // The label has no window of its own, so its cursor is shown on the form's widget, and moving
    // on to a bare part of the form has to bring the arrow back.
    EXPECT_EQ(ShapeOf(f.Form.get()), Qt::PointingHandCursor);
    f.Driver.MouseMove(f.Form.get(), Point(100, 100));
    EXPECT_EQ(ShapeOf(f.Form.get()), Qt::ArrowCursor);

    log->SetCursor(crIBeam);
    EXPECT_EQ(ShapeOf(log), Qt::IBeamCursor) << "applied to the window at once";
    // A handler that answers WM_SETCURSOR shows its own cursor (a sizing grid).
    log->Answer = [](TMessage& m) {
        // Only the client area is answered here. False leaves the border and all other messages to
        // the default handling.
        if (m.Msg != WM_SETCURSOR || TWMSetCursor(m).HitTest() != HTCLIENT)
            return false;
        SetCursor(Screen->Cursors(crVSplit));
        // A nonzero result says that the cursor has been set, so no other is put in its place.
        m.Result = 1;
        return true;
    };
    f.Driver.MouseMove(log, Point(3, 3));
    EXPECT_EQ(ShapeOf(log), Qt::SplitVCursor);

    // Screen->Cursor nests: each level saves the one before and restores it.
    const TCursor outer = Screen->GetCursor();
    Screen->SetCursor(crHourGlass);
    const TCursor inner = Screen->GetCursor();
    Screen->SetCursor(crSQLWait);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(inner);
    Screen->SetCursor(outer);
    // The outer value was read before any override was set, so putting it back must remove the
    // override cursor altogether.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MouseMessage, CursorIdsAndNamedCursorsWithHotSpots)
{
    TGuiDriver driver;
    EXPECT_EQ(crSize, crSizeAll);
    EXPECT_EQ(crSizeAll, -22);
    EXPECT_EQ(crHandPoint, -21);
    EXPECT_EQ(crNone, -1);
    EXPECT_EQ(CursorOfHandle(Screen->Cursors(crHSplit)).shape(), Qt::SplitHCursor);
    EXPECT_EQ(CursorOfHandle(Screen->Cursors(crSizeNWSE)).shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(CursorOfHandle(Screen->Cursors(crNone)).shape(), Qt::BlankCursor);
    // With no instance given, the id names a system cursor; with HInstance, below, the name is one
    // of the program's own.
    EXPECT_EQ(CursorOfHandle(LoadCursor(0, IDC_ARROW)).shape(), Qt::ArrowCursor);

    const HCURSOR down = LoadCursor(HInstance, u"DOWNCURQZ"_qs);
    ASSERT_NE(down, 0u);
    EXPECT_EQ(LoadCursor(HInstance, u"downcurqz"_qs), down) << "names ignore case, one handle per cursor";
    EXPECT_EQ(CursorOfHandle(down).shape(), Qt::BitmapCursor);
    EXPECT_EQ(CursorHotSpot(down), Point(15, 25)) << "the arrow's tip";
    EXPECT_NE(LoadCursor(HInstance, u"RIGHTCURQZ"_qs), 0u);
    EXPECT_NE(LoadCursor(HInstance, u"LEFTCURQZ"_qs), 0u);
    // An unknown name gives 0, not a default cursor.
    EXPECT_EQ(LoadCursor(HInstance, u"NOSUCHCURSOR"_qs), 0u);

    // A positive id keeps clear of the built-in ones checked above, which are negative.
    constexpr TCursor crColumnSelect = 1;
    Screen->SetCursors(crColumnSelect, down);
    EXPECT_EQ(Screen->Cursors(crColumnSelect), down);
    // Screen is shared by the tests, so the entry is cleared again for those that follow.
    Screen->SetCursors(crColumnSelect, 0);
}

TEST(MouseMessage, WindowlessChildrenHearTheMouseEnterAndLeave)
{
    FormFixture f;
    auto* a = f.Add<TGraphicLog>(10, 10, 30, 20);
    auto* b = f.Add<TGraphicLog>(50, 10, 30, 20);
    a->Name = u"a"_qs;
    b->Name = u"b"_qs;
    std::vector<String> events;
    a->Events = b->Events = &events;
    f.ShowForm();
    f.Driver.MouseMove(a, Point(2, 2));
    // A second move inside the same control must add no second enter.
    f.Driver.MouseMove(a, Point(3, 3));
    // Going straight from one control to the other reports the leave first, then the enter.
    f.Driver.MouseMove(b, Point(2, 2));
    f.Driver.MouseMove(f.Form.get(), Point(200, 200));
    f.Driver.MouseMove(b, Point(2, 2));
    // Stands for the mouse leaving the whole window. Only the form's widget gets this event, so
    // the form has to pass the leave on to b, the control last under the mouse.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.Form->Widget(), &leave);
    EXPECT_EQ(events, (std::vector<String>{u"enter a"_qs, u"leave a"_qs, u"enter b"_qs, u"leave b"_qs,
                                           u"enter b"_qs, u"leave b"_qs}));
}

TEST(MouseMessage, MovesAndSizesArriveThroughWindowPosChanged)
{
    FormFixture f;
    auto* log = f.Add<TMessageLog>(10, 10, 60, 40);
    // Creates the window without showing the form, so the changes below send messages and the
    // later showing can be checked by itself.
    log->HandleNeeded();
    log->Log.clear();
    // Only the position differs from the old bounds, so no WM_SIZE is expected.
    log->SetBounds(20, 30, 60, 40);
    ASSERT_EQ(log->Messages(), (std::vector<Cardinal>{WM_MOVE, WM_WINDOWPOSCHANGED}));
    TWMMove move(log->Log[0]);
    // The control's corner is at (20, 30); the border adds one each way.
    EXPECT_EQ(Point(move.XPos(), move.YPos()), Point(21, 31)) << "the client area's place, inside the border";
    // The mask keeps just the two bits of interest: the size is marked unchanged, the position is
    // not.
    EXPECT_EQ(log->PosFlags.back() & (SWP_NOMOVE | SWP_NOSIZE), UINT(SWP_NOSIZE));

    log->Log.clear();
    log->SetBounds(20, 30, 80, 50);
    EXPECT_EQ(log->Messages(), (std::vector<Cardinal>{WM_SIZE, WM_WINDOWPOSCHANGED}));
    TWMSize size(log->Log[0]);
    // The client size is the new size less both borders: 80 - 2 = 78 and 50 - 2 = 48.
    EXPECT_EQ(size.Width(), 78);
    EXPECT_EQ(size.Height(), 48);

    log->Log.clear();
    f.ShowForm();
    EXPECT_EQ(log->Messages(), (std::vector<Cardinal>{WM_WINDOWPOSCHANGED})) << "shown with its form";
    EXPECT_TRUE(log->PosFlags.back() & SWP_SHOWWINDOW);
}

TEST(MouseMessage, ModalWindowsAndDisablingCancelMouseModes)
{
    FormFixture f;
    auto* log = f.Add<TMessageLog>(10, 10, 60, 40);
    f.ShowForm();
    // The button stays down, so the control holds the capture when the message box opens.
    f.Driver.MouseDown(log, Point(5, 5));
    ASSERT_EQ(GetCaptureControl(), log);
    log->Log.clear();
    Application->MessageBox(u"提示"_qs, u"c"_qs);
    EXPECT_EQ(log->Messages(), (std::vector<Cardinal>{WM_CANCELMODE}));
    EXPECT_EQ(GetCaptureControl(), nullptr) << "the default handling releases the capture";

    log->Log.clear();
    // The capture is already gone by now, so this shows that disabling a control cancels its mode
    // even when it holds none.
    log->SetEnabled(false);
    EXPECT_EQ(log->Messages(), (std::vector<Cardinal>{WM_CANCELMODE}));
}

TEST(MouseMessage, PressInAnInactiveWindowAsksWhetherToActivateIt)
{
    FormFixture f;
    TForm other(nullptr);
    auto* log = new TMessageLog(&other);
    log->SetParent(&other);
    log->SetBounds(5, 5, 40, 30);
    other.Show();
    // Shown after the other form, so this one is active and the log's window is not.
    f.ShowForm();
    ASSERT_EQ(QApplication::activeWindow(), f.Form->Widget());

    // Captured by reference, so assigning a new value changes the handler's reply without
    // installing it again.
    LRESULT answer = MA_NOACTIVATEANDEAT;
    log->Answer = [&](TMessage& m) {
        if (m.Msg != WM_MOUSEACTIVATE)
            return false;
        m.Result = answer;
        return true;
    };
    // Tells whether the press itself arrived. The log is cleared first so that an earlier press
    // cannot count, and the events are processed so that any activation is done before the caller
    // looks.
    auto pressed = [&] {
        log->Log.clear();
        f.Driver.Click(log, Point(3, 3));
        f.Driver.ProcessEvents();
        return log->Last(WM_LBUTTONDOWN) != nullptr;
    };
    EXPECT_FALSE(pressed()) << "eaten";
    EXPECT_EQ(QApplication::activeWindow(), f.Form->Widget());
    answer = MA_NOACTIVATE;
    EXPECT_TRUE(pressed());
    EXPECT_EQ(QApplication::activeWindow(), f.Form->Widget());
    // Without the handler the default answer applies: the window is activated and the press goes
    // through as well.
    log->Answer = nullptr;
    EXPECT_TRUE(pressed());
    EXPECT_EQ(QApplication::activeWindow(), other.Widget());
    EXPECT_EQ(Screen->GetActiveForm(), &other);
}

TEST(MouseMessage, ClickHandlerThatRaisesLeavesNoCapture)
{
    FormFixture f;
    auto* raising = f.Add<TCustomControl>(10, 10, 40, 20);
    auto* other = f.Add<TCustomControl>(60, 10, 40, 20);
    // The exception leaves the handler in the middle of the click, and the driver collects it in
    // Exceptions.
    raising->OnClick = [](TObject*) { throw Exception("click failed"); };
    int otherClicks = 0;
    other->OnClick = [&](TObject*) { ++otherClicks; };
    f.ShowForm();

    f.Driver.Click(raising, Point(5, 5));
    EXPECT_EQ(f.Driver.Exceptions, std::vector<String>{"click failed"});
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // A capture left behind would draw this click to the first control, and the count would stay
    // 0.
    f.Driver.Click(other, Point(5, 5));
    EXPECT_EQ(otherClicks, 1);
}
