// Messages: Perform, the handler table, the posted queue, timers on the
// manual clock, message boxes and the exception guard.
#include "ControlFixtures.h"

#include <gtest/gtest.h>

namespace {

// A windowed control that answers its messages through the handler table: one returns a value, the
// others leave a record in Seen, so the tests can check what arrived and in what order.
class TRecorder : public TCustomControl {
    T_CLASS(TRecorder, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    // The message number with its WPARAM, which for WM_TIMER is the timer id.
    std::vector<std::pair<Cardinal, WPARAM>> Seen;
    // Runs after the message is recorded, so a throw from it does not lose the entry.
    std::function<void()> OnUserMessage;

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_USER + 100, TMessageView, WMPlaced)
        MESSAGE_HANDLER(WM_USER + 1, TMessageView, WMRecord)
        MESSAGE_HANDLER(WM_TIMER, TWMTimer, WMTimer)
    END_MESSAGE_MAP

    void WMPlaced(TMessageView& m) { m.Result = LRESULT(m.Message.LParam) * 2; }
    void WMRecord(TMessageView& m)
    {
        Seen.push_back({m.Msg, m.Message.WParam});
        if (OnUserMessage)
            OnUserMessage();
    }
    void WMTimer(TWMTimer& m) { Seen.push_back({WM_TIMER, m.TimerID()}); }
};

// The base is built first, so the form exists when Rec is added to it. Wnd is a copy of the handle
// and can still be used to name the window after Rec is deleted.
struct RecorderFixture : FormFixture {
    TRecorder* Rec = Add<TRecorder>(0, 0, 50, 50);
    HWND Wnd = Rec->GetHandle();
};

} // namespace

TEST(Message, PerformReturnsResultAndFieldsArePointerSized)
{
    RecorderFixture f;
    EXPECT_EQ(WM_USER + 100, 0x464u);
    // Needs more than 32 bits, so a parameter or result cut to 32 bits would fail the comparison
    // below.
    const LPARAM big = LPARAM(0x123456789LL);
    EXPECT_EQ(f.Rec->Perform(WM_USER + 100, 0, big), big * 2);
    // Goes by the window handle instead of the object, yet must reach the same handler: 21 doubled
    // is 42.
    EXPECT_EQ(SendMessage(f.Wnd, WM_USER + 100, 0, 21), 42);
    TMessage copy{WM_USER, WPARAM(&f), LPARAM(&f), LRESULT(-1)};
    TMessage other = copy;
    EXPECT_EQ(other.WParam, WPARAM(&f));
    EXPECT_EQ(other.LParam, LPARAM(&f));
}

TEST(Message, PostedMessagesArriveInOrderAndCanBePeekedAndRemoved)
{
    RecorderFixture f;
    // Of the four, 1 is taken by PeekMessage and 3 by RemovePostedMessages, which leaves 2 and 4
    // for ProcessEvents.
    for (WPARAM i = 1; i <= 4; ++i)
        PostMessage(f.Wnd, WM_USER + 1, i, 0);
    PostMessage(f.Wnd, WM_USER + 2, 9, 7);

    TMsg msg;
    // The filter reaches past the four earlier messages, and PM_NOREMOVE leaves the found one in
    // the queue.
    ASSERT_TRUE(PeekMessage(msg, f.Wnd, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 9u);
    // No waiting message falls in this range, so the call fails although the queue is not empty.
    EXPECT_FALSE(PeekMessage(msg, f.Wnd, WM_USER + 3, WM_USER + 9, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(msg, f.Wnd, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(RemovePostedMessages(f.Wnd, WM_USER + 1, 3, 0), 1);
    EXPECT_EQ(RemovePostedMessages(f.Wnd, WM_USER + 2, 9, 8), 0) << "parameters must match";
    RemovePostedMessages(f.Wnd, WM_USER + 2, 9, 7);

    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Rec->Seen, (std::vector<std::pair<Cardinal, WPARAM>>{{WM_USER + 1, 2}, {WM_USER + 1, 4}}));
}

TEST(Message, PostToDeadWindowFailsAndQueuedOnesAreDropped)
{
    RecorderFixture f;
    // Posted while the window lives, so that it is still queued when the control is deleted.
    PostMessage(f.Wnd, WM_USER + 1, 1, 0);
    delete f.Rec;
    EXPECT_FALSE(IsWindow(f.Wnd));
    EXPECT_FALSE(PostMessage(f.Wnd, WM_USER + 1, 2, 0));
    f.Driver.ProcessEvents(); // the queued one finds no window and is dropped
}

TEST(Timer, ManualClockFiresInOrderAndIntervalChangesTakeEffect)
{
    RecorderFixture f;
    const DWORD start = GetTickCount();
    SetTimer(f.Wnd, 1, 60);
    SetTimer(f.Wnd, 2, 100);
    f.Driver.Advance(200);
    // Time moves just by Advance, which is why the comparison can be exact.
    EXPECT_EQ(GetTickCount(), start + 200);
    using Seen = std::vector<std::pair<Cardinal, WPARAM>>;
    EXPECT_EQ(f.Rec->Seen, (Seen{{WM_TIMER, 1}, {WM_TIMER, 2}, {WM_TIMER, 1}, {WM_TIMER, 1}, {WM_TIMER, 2}}))
        << "60 ms and 100 ms timers fire at 60, 100, 120, 180 and 200";

    f.Rec->Seen.clear();
    KillTimer(f.Wnd, 2);
    // The new interval counts from this call. Set at 200, it fires at 560; counted from the last
    // firing at 180 it would come at 540 and break the empty check below.
    SetTimer(f.Wnd, 1, 360); // a running id changes its interval
    f.Driver.Advance(359);
    EXPECT_TRUE(f.Rec->Seen.empty());
    f.Driver.Advance(1);
    EXPECT_EQ(f.Rec->Seen.size(), 1u);

    f.Rec->Seen.clear();
    // Ten firings in 100 ms put the minimum at 10 ms.
    SetTimer(f.Wnd, 1, 0); // runs at the platform minimum, never spinning
    f.Driver.Advance(100);
    EXPECT_EQ(f.Rec->Seen.size(), 10u);
    KillTimer(f.Wnd, 1);
}

TEST(Timer, DestroyedWindowStopsItsTimers)
{
    RecorderFixture f;
    SetTimer(f.Wnd, 1, 10);
    delete f.Rec;
    f.Driver.Advance(50); // nothing fires into the freed control
    // The timer went with its window, so there is none left to kill.
    EXPECT_FALSE(KillTimer(f.Wnd, 1));
}

TEST(MessageBox, ChineseButtonsDefaultAndEscape)
{
    // A DEFBUTTON flag picks the default by position: with MB_YESNO the second button is No.
    // Escape means Cancel where there is one, No for Yes/No, and OK when it stands alone; 0 for
    // Abort/Retry/Ignore says that Escape has no answer.
    struct Case {
        UINT Flags;
        std::vector<String> Buttons;
        Integer Default, Escape;
    } cases[] = {
        {MB_OK, {u"确定"_qs}, IDOK, IDOK},
        {MB_OKCANCEL, {u"确定"_qs, u"取消"_qs}, IDOK, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {u"是"_qs, u"否"_qs}, IDNO, IDNO},
        {MB_YESNOCANCEL, {u"是"_qs, u"否"_qs, u"取消"_qs}, IDYES, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {u"中止"_qs, u"重试"_qs, u"忽略"_qs}, IDIGNORE, 0},
        {MB_RETRYCANCEL, {u"重试"_qs, u"取消"_qs}, IDRETRY, IDCANCEL},
    };
    for (const Case& c : cases) {
        const TMessageBoxInfo info = DescribeMessageBox(u"t"_qs, u"c"_qs, c.Flags);
        EXPECT_EQ(info.ButtonTexts, c.Buttons) << c.Flags;
        EXPECT_EQ(info.DefaultId, c.Default) << c.Flags;
        EXPECT_EQ(info.EscapeId, c.Escape) << c.Flags;
    }
    // A lone carriage return becomes a line feed in the text to be shown.
    EXPECT_EQ(DescribeMessageBox(u"a\rb"_qs, {}, MB_OK).Text, u"a\nb"_qs);
}

TEST(MessageBox, DriverAnswersAndRecords)
{
    TGuiDriver driver;
    // One answer for two boxes: the first takes IDNO, and the second, with nothing queued, returns
    // IDOK.
    driver.AnswerMessageBoxes({IDNO});
    EXPECT_EQ(Application->MessageBox(u"删除?"_qs, u"你好!"_qs, MB_YESNO), IDNO);
    EXPECT_EQ(Application->MessageBox(u"ok"_qs, u"你好!"_qs, MB_OK), IDOK);
    ASSERT_EQ(driver.MessageBoxes.size(), 2u);
    EXPECT_EQ(driver.MessageBoxes[0].Caption, u"你好!"_qs);
    EXPECT_EQ(driver.MessageBoxes[0].Text, u"删除?"_qs);
    EXPECT_EQ(driver.MessageBoxes[0].Buttons, (std::vector<String>{u"是"_qs, u"否"_qs}));
}

TEST(Application, ExceptionsFromEveryEntryReachHandleExceptionAndTheLoopGoesOn)
{
    RecorderFixture f;
    f.Rec->OnClick = [](TObject*) { throw Exception(u"click"_qs); };
    f.Rec->OnPaint = [](TObject*) { throw Exception(u"paint"_qs); };
    f.Rec->OnUserMessage = [] { throw Exception(u"posted"_qs); };
    // With no window the system picks the timer id, and it is not kept here; hence the loop over
    // ids at the end.
    SetTimer(0, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { throw Exception(u"timer"_qs); });
    f.ShowForm();

    f.Driver.Click(f.Rec, Point(5, 5));
    f.Driver.Grab(f.Rec);
    // Posted twice, to see that a throw from the first does not stop the queue.
    PostMessage(f.Wnd, WM_USER + 1, 0, 0);
    PostMessage(f.Wnd, WM_USER + 1, 0, 0);
    f.Driver.ProcessEvents();
    f.Driver.Advance(10);
    const auto& e = f.Driver.Exceptions;
    // Looked up instead of counted, as a control may be painted more than once.
    EXPECT_NE(std::find(e.begin(), e.end(), u"click"_qs), e.end());
    EXPECT_NE(std::find(e.begin(), e.end(), u"paint"_qs), e.end());
    EXPECT_EQ(std::count(e.begin(), e.end(), u"posted"_qs), 2) << "the second posted message still ran";
    EXPECT_NE(std::find(e.begin(), e.end(), u"timer"_qs), e.end());
    // Stops the windowless timer, which would otherwise keep throwing whenever the clock moves on.
    for (UINT_PTR id = 1; id < 64; ++id)
        KillTimer(0, id);
}

TEST(Application, HandleExceptionShowsMessageBoxWithTitleButNotForAbort)
{
    TGuiDriver driver;
    // With no handler installed, an exception ends in a message box, which the driver records.
    Application->OnException = nullptr;
    Application->SetTitle(u"现金日记帐"_qs);
    RunGuarded([] { throw Exception(u"坏了"_qs); });
    RunGuarded([] { throw EAbort(); });
    // Two throws but one box: EAbort ends the work silently.
    ASSERT_EQ(driver.MessageBoxes.size(), 1u);
    EXPECT_EQ(driver.MessageBoxes[0].Caption, u"现金日记帐"_qs);
    EXPECT_EQ(driver.MessageBoxes[0].Text, u"坏了"_qs);
}

TEST(Control, MouseReachesWindowlessChildAndClickNeedsReleaseInside)
{
    FormFixture f;
    auto* label = f.Add<TGraphicControl>(10, 10, 30, 20);
    f.ShowForm();
    std::vector<String> events;
    label->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, Integer x, Integer y) {
        events.push_back(QString(u"down %1,%2 %3"_qs).arg(x).arg(y).arg(s.Contains(ssDouble)));
    };
    label->OnClick = [&](TObject*) { events.push_back(u"click"_qs); };
    label->OnDblClick = [&](TObject*) { events.push_back(u"dbl"_qs); };
    f.Driver.Click(label, Point(3, 4));
    EXPECT_EQ(events, (std::vector<String>{u"down 3,4 0"_qs, u"click"_qs}));
    events.clear();
    f.Driver.MouseDown(label, Point(3, 4));
    // The label is 30 by 20, so (100, 100) lies outside it.
    f.Driver.MouseUp(label, Point(100, 100)); // released outside: no click
    EXPECT_EQ(events, (std::vector<String>{u"down 3,4 0"_qs}));
    events.clear();
    f.Driver.DoubleClick(label, Point(1, 1));
    // The second press of a double click fires OnDblClick before OnMouseDown, which then has
    // ssDouble set. Its release gives no second click.
    EXPECT_EQ(events, (std::vector<String>{u"down 1,1 0"_qs, u"click"_qs, u"dbl"_qs, u"down 1,1 1"_qs}));
    EXPECT_EQ(f.Form->ControlAtPos(Point(12, 12), true), label);
    // The second argument of ControlAtPos says whether disabled controls count, so the disabled
    // label is found with true and passed over with false.
    label->SetEnabled(false);
    EXPECT_EQ(f.Form->ControlAtPos(Point(12, 12), true), label);
    EXPECT_EQ(f.Form->ControlAtPos(Point(12, 12), false), nullptr);
}

// A canvas used before the window is made anew measures on the new one.
TEST(Control, ACanvasMeasuresAfterTheWindowIsMadeAnew)
{
    FormFixture f;
    auto* panel = f.Add<TRecorder>(5, 6, 70, 80);
    f.ShowForm();
    // Makes the canvas work with the first window, so that it has something outdated to let go of
    // when the window is replaced.
    const Integer height = panel->GetCanvas()->TextHeight(u"Wg"_qs);
    ASSERT_GT(height, 0);
    panel->RecreateWnd();
    EXPECT_EQ(panel->GetCanvas()->TextHeight(u"Wg"_qs), height);
}

TEST(Control, RecreateWndKeepsTextBoundsAndChildren)
{
    FormFixture f;
    auto* panel = f.Add<TRecorder>(5, 6, 70, 80);
    // The form owns the child but the panel is its parent, so it has to follow the panel to the
    // new window.
    auto* child = new TRecorder(f.Form.get());
    child->SetParent(panel);
    child->SetBounds(1, 2, 3, 4);
    panel->SetText(u"面板"_qs);
    // Kept to show that the panel really gets another window and that the former handle is dead.
    const HWND before = panel->GetHandle();
    panel->RecreateWnd();
    EXPECT_NE(panel->GetHandle(), before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(IsWindow(child->GetHandle()));
    EXPECT_EQ(panel->GetText(), u"面板"_qs);
    EXPECT_EQ(panel->GetBoundsRect(), Rect(5, 6, 75, 86));
    // Checked on both levels, the Qt widgets and the window handles, since the two must agree
    // about the parent.
    EXPECT_EQ(child->Widget()->parentWidget(), panel->Widget());
    EXPECT_EQ(GetParent(child->GetHandle()), panel->GetHandle());
}
