// Dragging controls onto each other, and the control messages the grids
// rely on: the reflected WM_COMMAND, CM_CANCELMODE with its sender and
// CM_MOUSEWHEEL.
#include "ControlFixtures.h"

#include <gtest/gtest.h>

namespace {

// Counts the presses and releases it is handed and records four kinds of message, so a test can
// tell what reached the control. CommandAnswer and TakesWheel set how it answers a reflected
// command and a wheel.
class TDragBox : public TCustomControl {
    T_CLASS(TDragBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    int Presses = 0;
    int Releases = 0;
    std::vector<Cardinal> Seen;
    LRESULT CommandAnswer = 0;
    bool TakesWheel = false;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        ++Presses;
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        ++Releases;
        TCustomControl::MouseUp(Button, Shift, X, Y);
    }
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override
    {
        // The inherited call runs the wheel events, but its answer is dropped: TakesWheel alone
        // says whether the wheel was handled.
        TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
        return TakesWheel;
    }

public:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CN_COMMAND || Message.Msg == CM_CANCELMODE || Message.Msg == CM_MOUSEWHEEL ||
            Message.Msg == WM_COMMAND)
            Seen.push_back(Message.Msg);
        // Answered here and not passed on, so the result is exactly CommandAnswer. The other
        // recorded messages go on to the inherited handling.
        if (Message.Msg == CN_COMMAND) {
            Message.Result = CommandAnswer;
            return;
        }
        // LParam carries a handle of the control that sent the message; it is turned back into the
        // object for the test to compare.
        if (Message.Msg == CM_CANCELMODE)
            CancelSender = TryHandleToObject(Integer(Message.LParam));
        TCustomControl::WndProc(Message);
    }
    TObject* CancelSender = nullptr;
};

// Two boxes in one row, Source at x 10 and Target at x 100. Moves are given in the source's
// coordinates, so a point of the target is 90 less in x: 100,20 on the source is 10,20 on the
// target.
struct DragFixture : FormFixture {
    TDragBox* Source = Add<TDragBox>(10, 10, 50, 50);
    TDragBox* Target = Add<TDragBox>(100, 10, 50, 50);
    std::vector<String> Events;

    DragFixture()
    {
        ShowForm();
        Source->OnStartDrag = [this](TObject*) { Events.push_back(u"start"_qs); };
        // With a target the point is in the target's coordinates; without one it is in the
        // source's, as in "end nil 100,20".
        Source->OnEndDrag = [this](TObject*, TObject* T, Integer X, Integer Y) {
            Events.push_back(u"end %1 %2,%3"_qs.arg(T == Target ? u"target"_qs : u"nil"_qs).arg(X).arg(Y));
        };
        Target->OnDragDrop = [this](TObject*, TObject* S, Integer X, Integer Y) {
            Events.push_back(u"drop %1 %2,%3"_qs.arg(S == Source ? u"source"_qs : u"?"_qs).arg(X).arg(Y));
        };
    }
    void AcceptOnTarget(bool Accept)
    {
        Target->OnDragOver = [this, Accept](TObject*, TObject*, Integer, Integer, TDragState State, bool& A) {
            // Indexed by the state, so the names must stand in the order of TDragState: enter,
            // leave, move.
            static const char* names[] = {"enter", "leave", "move"};
            Events.push_back(String::fromLatin1(names[State]));
            A = Accept;
        };
    }
    // A press on the source; moves go to the source, which holds the mouse.
    void PressSource(const TPoint& P) { Driver.MouseDown(Source, P); }
    void MoveFromSource(const TPoint& P) { Driver.MouseMove(Source, P, TShiftState{ssLeft}); }
    void ReleaseFromSource(const TPoint& P) { Driver.MouseUp(Source, P); }
};

} // namespace

TEST(DragDrop, ManualDragStartsPastTheThresholdAndDropsOnAnAcceptingTarget)
{
    DragFixture f;
    f.AcceptOnTarget(true);
    // False lets the drag wait for the threshold: Dragging is true at once, but the start event
    // comes with the move that goes far enough.
    f.Source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { f.Source->BeginDrag(false); };
    f.PressSource(Point(10, 10));
    EXPECT_TRUE(f.Source->Dragging());
    f.MoveFromSource(Point(13, 13)); // below the system's threshold of 4
    EXPECT_TRUE(f.Events.empty());
    // Four pixels from the press at 10,10 reach the threshold. The mouse is still over the source,
    // so just the start is heard.
    f.MoveFromSource(Point(14, 10));
    f.MoveFromSource(Point(100, 20)); // over the target: its point (10, 20)
    f.MoveFromSource(Point(105, 20));
    EXPECT_EQ(Screen->GetCursor(), crDrag);
    f.ReleaseFromSource(Point(105, 20));
    // The first move over the target gives both enter and move. The release drops first and ends
    // second, both at x 105 - 90 = 15.
    EXPECT_EQ((std::vector<String>{u"start"_qs, u"enter"_qs, u"move"_qs, u"move"_qs, u"drop source 15,20"_qs,
                                   u"end target 15,20"_qs}),
              f.Events);
    EXPECT_FALSE(f.Source->Dragging());
    EXPECT_EQ(f.Source->Releases, 0) << "the release was the drop's";
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

TEST(DragDrop, RefusedDropEndsWithoutTargetAndLeavesIt)
{
    DragFixture f;
    f.AcceptOnTarget(false);
    f.PressSource(Point(10, 10));
    // True starts the drag at once, without a threshold.
    f.Source->BeginDrag(true);
    f.MoveFromSource(Point(100, 20));
    EXPECT_EQ(Screen->GetCursor(), crNoDrop);
    f.ReleaseFromSource(Point(100, 20));
    // A target that refuses hears a leave on release in place of the drop.
    EXPECT_EQ((std::vector<String>{u"start"_qs, u"enter"_qs, u"move"_qs, u"leave"_qs, u"end nil 100,20"_qs}), f.Events);
}

TEST(DragDrop, CancelModeCancelsTheDrag)
{
    DragFixture f;
    f.AcceptOnTarget(true);
    f.PressSource(Point(10, 10));
    f.Source->BeginDrag(true);
    f.MoveFromSource(Point(100, 20));
    // Cancelling over an accepting target must end the drag as if there were no target, without a
    // drop.
    f.Source->Perform(WM_CANCELMODE);
    EXPECT_FALSE(f.Source->Dragging());
    EXPECT_EQ(f.Events.back(), u"end nil 100,20"_qs);
    EXPECT_EQ(std::ranges::count(f.Events, u"drop source 10,20"_qs), 0);
}

// With dmAutomatic the press belongs to the drag: the control does not see
// it, a release before the threshold ends the drag unseen and reaches the
// control, and a move past the threshold starts the drag.
TEST(DragDrop, AutomaticModeDragsFromAPress)
{
    DragFixture f;
    f.AcceptOnTarget(true);
    f.Source->SetDragMode(dmAutomatic);
    f.Driver.Click(f.Source, Point(10, 10));
    EXPECT_EQ(f.Source->Presses, 0);
    EXPECT_EQ(f.Source->Releases, 1);
    EXPECT_FALSE(f.Source->Dragging());
    EXPECT_TRUE(f.Events.empty());

    f.PressSource(Point(10, 10));
    f.MoveFromSource(Point(10, 14));
    EXPECT_EQ(f.Events, (std::vector<String>{u"start"_qs}));
    f.MoveFromSource(Point(100, 20));
    f.ReleaseFromSource(Point(100, 20));
    EXPECT_EQ(f.Events.back(), u"end target 10,20"_qs);
}

TEST(DragDrop, DestroyedSourceEndsTheDrag)
{
    DragFixture f;
    f.PressSource(Point(10, 10));
    f.Source->BeginDrag(true);
    delete f.Source;
    f.Source = nullptr;
    // The deleted source held the mouse; the capture must go with it.
    EXPECT_EQ(GetCaptureControl(), nullptr);
    f.Target->BeginDrag(true); // a new drag can start
    EXPECT_TRUE(f.Target->Dragging());
    // Ends the second drag without a drop, so none is running when the fixture goes away.
    f.Target->EndDrag(false);
}

// A child's notification reaches the child first as CN_COMMAND; its answer
// is the answer of WM_COMMAND, which the parent's default does not see.
TEST(ControlMessages, CommandIsReflectedToTheChild)
{
    FormFixture f;
    auto* parent = f.Add<TDragBox>(0, 0, 100, 100);
    auto* child = new TDragBox(f.Form.get());
    child->SetParent(parent);
    child->CommandAnswer = 7;
    f.ShowForm();
    // The low word is 0, so the child is known by the handle in LPARAM; the notification code is
    // in the high word.
    const LRESULT r = SendMessage(parent->GetHandle(), WM_COMMAND, MakeWParam(0, EN_CHANGE), LPARAM(child->GetHandle()));
    EXPECT_EQ(r, 7);
    EXPECT_EQ(child->Seen, (std::vector<Cardinal>{CN_COMMAND}));
    EXPECT_EQ(parent->Seen, (std::vector<Cardinal>{WM_COMMAND}));
}

TEST(ControlMessages, PressSendsCancelModeWithItsSenderToTheActiveControl)
{
    FormFixture f;
    auto* active = f.Add<TDragBox>(0, 0, 50, 50);
    auto* other = f.Add<TDragBox>(60, 0, 50, 50);
    active->SetTabStop(true);
    f.ShowForm();
    f.Form->SetActiveControl(active);
    f.Driver.Click(other, Point(5, 5), mbRight);
    EXPECT_EQ(active->CancelSender, other);
    other->SetTabStop(true);
    f.Driver.Click(other, Point(5, 5));
    // One message for each of the two clicks, the first with the right button, the second after
    // other became a tab stop.
    EXPECT_EQ(std::ranges::count(active->Seen, CM_CANCELMODE), 2);
}

// The wheel reaches the control under the pointer as CM_MOUSEWHEEL with
// the key state, and goes on to the parent while nobody handles it.
TEST(ControlMessages, WheelTravelsAsCMMouseWheelToTheParents)
{
    FormFixture f;
    auto* parent = f.Add<TDragBox>(0, 0, 100, 100);
    auto* child = new TDragBox(f.Form.get());
    child->SetParent(parent);
    child->SetBounds(10, 10, 40, 40);
    TShiftState shift;
    parent->OnMouseWheel = [&](TObject*, TShiftState S, Integer, TPoint, bool&) { shift = S; };
    f.ShowForm();
    f.Driver.Wheel(child, Point(5, 5), -120);
    EXPECT_EQ(child->Seen, (std::vector<Cardinal>{CM_MOUSEWHEEL}));
    EXPECT_EQ(parent->Seen, (std::vector<Cardinal>{CM_MOUSEWHEEL}));
    // The low word holds the keys and the high word the distance; the casts keep the bits of -120,
    // which is 65416 as a Word. The control key must arrive at the parent as ssCtrl.
    child->Perform(WM_MOUSEWHEEL, MakeWParam(MK_CONTROL, Word(SmallInt(-120))), 0);
    EXPECT_TRUE(shift.Contains(ssCtrl));
    parent->Seen.clear();
    child->TakesWheel = true;
    f.Driver.Wheel(child, Point(5, 5), -120);
    EXPECT_TRUE(parent->Seen.empty());
}

TEST(ControlMessages, WheelDownAndUpFollowAnUnhandledWheel)
{
    FormFixture f;
    auto* box = f.Add<TDragBox>(0, 0, 100, 100);
    std::vector<String> seen;
    box->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { seen.push_back(u"down"_qs); };
    box->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& Handled) {
        seen.push_back(u"up"_qs);
        Handled = true;
    };
    f.ShowForm();
    // A negative distance is a turn down, a positive one up.
    f.Driver.Wheel(box, Point(5, 5), -120);
    f.Driver.Wheel(box, Point(5, 5), 120);
    EXPECT_EQ(seen, (std::vector<String>{u"down"_qs, u"up"_qs}));
    // When OnMouseWheel handles the turn, neither the down nor the up event follows, so the count
    // stays at two.
    box->OnMouseWheel = [](TObject*, TShiftState, Integer, TPoint, bool& Handled) { Handled = true; };
    f.Driver.Wheel(box, Point(5, 5), 120);
    EXPECT_EQ(seen.size(), 2u);
}
