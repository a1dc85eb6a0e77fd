// Drop-down forms: placement against a fake monitor, the furniture, the
// asynchronous and synchronous calls, the dialog use and the frame.
#include "DropDownFormQz.h"
#include "DynVarsQz.h"
#include "GuiDriver.h"
#include "Themes.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The 40 rows between 600 and 640 belong to the fake monitor but not to its work area, so a
// placement that used the full monitor height would miss the expected rectangles that end at 600.
const TRect WorkArea = Rect(0, 0, 800, 600);

// One fake monitor whose work area is WorkArea, for the whole test.
struct FakeMonitor {
    // The list given here holds one monitor, as a pair of full bounds and work area. The
    // destructor passes an empty list, so two instances must not overlap: the first to go would
    // take the monitor from the other.
    FakeMonitor() { SetMonitorsForTesting({{Rect(0, 0, 800, 640), WorkArea}}); }
    ~FakeMonitor() { SetMonitorsForTesting({}); }
};

// A popup that records the DropDownPlacedMessage values it hears.
class TRecordingPopup : public TCustomControl {
    T_CLASS(TRecordingPopup, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    // Values stay in arrival order, because the tests compare the whole sequence and not just the
    // last value.
    std::vector<WPARAM> Placed;

protected:
    void Dispatch(TMessage& Message) override
    {
        // The value is noted first and the message still goes on to the inherited Dispatch, so
        // recording does not swallow it.
        if (Message.Msg == DropDownPlacedMessage)
            Placed.push_back(Message.WParam);
        TCustomControl::Dispatch(Message);
    }
};

// A drop-down form that records its events.
class TRecordingForm : public TCustomDropDownFormQz {
    T_CLASS(TRecordingForm, TCustomDropDownFormQz)
public:
    using TCustomDropDownFormQz::TCustomDropDownFormQz;
    // Init and return entries come from the overrides below, the callback entry from
    // FormFixture::Open, so one list shows the order across all three.
    std::vector<String> Events;

    void InitForm(TDynVarsQz* DynParams) override
    {
        Events.push_back(QStringLiteral("init"));
        TCustomDropDownFormQz::InitForm(DynParams);
    }
    void ReturnParams(TDynVarsQz* DynParams) override
    {
        Events.push_back(QStringLiteral("return"));
        TCustomDropDownFormQz::ReturnParams(DynParams);
    }
};

// Driver and Monitor are declared before Owner, so they exist before any form is created and are
// destroyed after it. Calls and Bag are destroyed before Owner, and the callback writes to Calls,
// so a test should have its drop-down closed before the fixture ends.
struct FormFixture {
    TGuiDriver Driver;
    FakeMonitor Monitor;
    std::unique_ptr<TForm> Owner{new TForm(nullptr)};
    // Owned by Owner, which deletes it; the fixture keeps only a raw pointer. In the test that
    // sets FreeFormOnClose the pointer dangles after the close.
    TRecordingForm* Form = new TRecordingForm(Owner.get());
    std::vector<std::pair<bool, TCustomForm*>> Calls; // Accept and form of every callback
    TDynVarsQz Bag{nullptr};

    // The drop-down gets its 200 by 150 size here, which decides the opening direction later:
    // under a rectangle ending at 170 it fits above 600, under one ending at 580 it does not.
    FormFixture()
    {
        Owner->SetBounds(100, 100, 300, 200);
        Owner->Show();
        Form->SetBounds(0, 0, 200, 150);
        Driver.ProcessEvents();
    }
    // Opens without blocking, then pumps events so that the showing is finished when the test
    // looks at the form. Sys is passed on as a pointer, so the caller's object should live until
    // the form has closed.
    void Open(const TRect& R = Bounds(150, 150, 100, 20), TDropDownFormSysParams* Sys = nullptr)
    {
        // The lambda captures the fixture and runs only when the form closes, long after this call
        // has returned.
        Form->ExecuteNomodal(
            R,
            [this](TCustomForm* f, bool accept, TDropDownFormSysParams*, TDynVarsQz*) {
                Calls.push_back({accept, f});
                Form->Events.push_back(QStringLiteral("callback"));
            },
            Sys, &Bag, daLeft);
        Driver.ProcessEvents();
    }
};

} // namespace

TEST(DropDownPlacement, PlaceAtRectFollowsTheWorkArea)
{
    // Declared first, so the work area is in force before the form is created and until it is
    // gone.
    FakeMonitor monitor;
    TGuiDriver driver;
    TCustomDropDownFormQz form(nullptr);
    // Opening down leaves one pixel free: 100 + 20 + 1 = 121. Opening up ends at the rectangle's
    // top: 500 - 150 = 350. If neither side fits, the roomier one is taken and the height cut, as
    // with 350 above against 230 below. With 290 on both sides down wins, and the gap leaves 600 -
    // 311 = 289.
    struct Case {
        const char* Name;
        TRect R;
        TSize Size;
        TDropDownAlign Align;
        TRect Expected;
        bool Down;
    } cases[] = {
        {"fits below", Bounds(100, 100, 80, 20), {200, 150}, daLeft, Bounds(100, 121, 200, 150), true},
        {"only fits above", Bounds(100, 500, 80, 20), {200, 150}, daLeft, Bounds(100, 350, 200, 150), false},
        {"neither, more room above", Bounds(100, 350, 80, 20), {200, 400}, daLeft, Bounds(100, 0, 200, 350), false},
        {"neither, more room below", Bounds(100, 200, 80, 20), {200, 400}, daLeft, Bounds(100, 221, 200, 379), true},
        {"equal room, room for neither", Bounds(100, 290, 80, 20), {200, 400}, daLeft, Bounds(100, 311, 200, 289),
         true},
        {"wider than the work area", Bounds(100, 100, 80, 20), {900, 100}, daLeft, Bounds(0, 121, 800, 100), true},
        {"right aligned", Bounds(300, 100, 80, 20), {200, 100}, daRight, Bounds(180, 121, 200, 100), true},
        {"centred", Bounds(300, 100, 80, 20), {200, 100}, daCenter, Bounds(240, 121, 200, 100), true},
        {"clamped at the right", Bounds(700, 100, 80, 20), {200, 100}, daLeft, Bounds(600, 121, 200, 100), true},
        {"clamped at the left", Bounds(10, 100, 80, 20), {200, 100}, daRight, Bounds(0, 121, 200, 100), true},
    };
    for (const Case& c : cases) {
        // Set anew in each round, because a placement can shrink the form: 400 becomes 350 in the
        // third case and 900 becomes 800 in the sixth.
        form.SetBounds(0, 0, c.Size.cx, c.Size.cy);
        // The result tells the direction, true for down. Horizontally, right alignment gives 300 +
        // 80 - 200 = 180 and centring 300 + 40 - 100 = 240, then the result is clamped: 700
        // becomes 600 and -110 becomes 0.
        EXPECT_EQ(form.PlaceAtRect(c.R, c.Align), c.Down) << c.Name;
        EXPECT_EQ(form.GetBoundsRect(), c.Expected) << c.Name;
    }
}

TEST(DropDownPlacement, PlaceDropDownAtRectReportsWhereThePopupLanded)
{
    FakeMonitor monitor;
    TGuiDriver driver;
    TRecordingPopup popup(nullptr);
    // Unlike PlaceAtRect there is no gap, so the popup starts at 120 and a cut one gets the full
    // 600 - 220 = 380. The first message value is 3 for down and 2 for up. The second is 1 for
    // left or centred and 0 for right alignment, unless clamping moves the popup: pushed left from
    // 700 to 600 it is 0, pushed right from -110 to 0 it is 1.
    struct Case {
        const char* Name;
        TRect R;
        TSize Size;
        TDropDownAlign Align;
        TRect Expected;
        std::vector<WPARAM> Placed;
    } cases[] = {
        {"fits below", Bounds(100, 100, 80, 20), {200, 150}, daLeft, Bounds(100, 120, 200, 150), {3, 1}},
        {"only fits above", Bounds(100, 500, 80, 20), {200, 150}, daLeft, Bounds(100, 350, 200, 150), {2, 1}},
        {"neither, more room above", Bounds(100, 350, 80, 20), {200, 400}, daLeft, Bounds(100, 0, 200, 350), {2, 1}},
        {"neither, more room below", Bounds(100, 200, 80, 20), {200, 400}, daLeft, Bounds(100, 220, 200, 380),
         {3, 1}},
        {"equal room, room for neither", Bounds(100, 290, 80, 20), {200, 400}, daLeft, Bounds(100, 310, 200, 290),
         {3, 1}},
        {"wider, computed X right of the left edge", Bounds(100, 100, 80, 20), {900, 100}, daLeft,
         Bounds(0, 120, 800, 100), {3, 0}},
        {"wider, computed X left of the left edge", Bounds(100, 100, 80, 20), {900, 100}, daRight,
         Bounds(0, 120, 800, 100), {3, 1}},
        {"right aligned", Bounds(300, 100, 80, 20), {200, 100}, daRight, Bounds(180, 120, 200, 100), {3, 0}},
        {"centred", Bounds(300, 100, 80, 20), {200, 100}, daCenter, Bounds(240, 120, 200, 100), {3, 1}},
        {"clamped at the right", Bounds(700, 100, 80, 20), {200, 100}, daLeft, Bounds(600, 120, 200, 100), {3, 0}},
        {"clamped at the left", Bounds(10, 100, 80, 20), {200, 100}, daRight, Bounds(0, 120, 200, 100), {3, 1}},
    };
    for (const Case& c : cases) {
        popup.SetBounds(0, 0, c.Size.cx, c.Size.cy);
        // Cleared after SetBounds and right before the call, so only messages sent by this
        // placement are compared.
        popup.Placed.clear();
        const TPoint p = PlaceDropDownAtRect(c.R, &popup, c.Align);
        // The corner comes from the returned point, while width and height are read back from the
        // popup, because that is where a cut size shows.
        EXPECT_EQ(Bounds(p.X, p.Y, popup.GetWidth(), popup.GetHeight()), c.Expected) << c.Name;
        EXPECT_EQ(popup.Placed, c.Placed) << c.Name;
    }
}

TEST(DropDownForm, TheFurnitureFollowsTheOpeningDirection)
{
    FormFixture f;
    f.Open(Bounds(150, 150, 100, 20));
    ASSERT_TRUE(f.Form->GetOpenedDown());
    // Corners count clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left. The grips sit on the side away from the rectangle, so they move from 2 and 3 to 1 and
    // 0 when the form opens upward.
    EXPECT_EQ(f.Form->GetRightGrip()->GetGripCorner(), 2);
    EXPECT_EQ(f.Form->GetLeftGrip()->GetGripCorner(), 3);
    // The bar lies along the edge that can be dragged, and its bevel is on the edge facing the
    // content.
    EXPECT_EQ(f.Form->GetSizingBar()->GetAlign(), alBottom);
    EXPECT_EQ(f.Form->GetSizingBar()->GetBevelEdges(), TBevelEdges{beTop});
    TDDFCloseButtonQz* cross = f.Form->GetCloseButton();
    // The cross keeps 17 pixels from the left when the form opens down and 17 from the right when
    // it opens up, with one pixel to the outer edge in both cases.
    EXPECT_EQ(cross->GetLeft(), 17);
    EXPECT_EQ(cross->GetTop(), f.Form->GetClientHeight() - cross->GetHeight() - 1);
    EXPECT_EQ(f.Form->GetRightGrip()->GetLeft(), f.Form->GetClientWidth() - f.Form->GetRightGrip()->GetWidth());
    EXPECT_EQ(f.Form->GetRightGrip()->GetTop(), f.Form->GetClientHeight() - f.Form->GetRightGrip()->GetHeight());
    EXPECT_TRUE(f.Form->GetRightGrip()->GetWindowShowing());
    f.Form->Close();

    // Only 20 pixels remain between 580 and the end of the work area, so the 150 high form has to
    // open upward.
    f.Open(Bounds(150, 560, 100, 20));
    ASSERT_FALSE(f.Form->GetOpenedDown());
    EXPECT_EQ(f.Form->GetRightGrip()->GetGripCorner(), 1);
    EXPECT_EQ(f.Form->GetLeftGrip()->GetGripCorner(), 0);
    EXPECT_EQ(f.Form->GetSizingBar()->GetAlign(), alTop);
    EXPECT_EQ(f.Form->GetSizingBar()->GetBevelEdges(), TBevelEdges{beBottom});
    EXPECT_EQ(cross->GetLeft(), f.Form->GetClientWidth() - cross->GetWidth() - 17);
    EXPECT_EQ(cross->GetTop(), 1);
    EXPECT_EQ(f.Form->GetRightGrip()->GetTop(), 0);
    f.Form->Close();
}

TEST(DropDownForm, TheSizingBarResizesInBothDirections)
{
    FormFixture f;
    TDDFSizingBarQz* bar = f.Form->GetSizingBar();
    // A bar of 10 pixels or more has a grab zone of 10, a lower one half its height: 12 gives 10
    // and 8 gives 4. The loop ends with the height 8, which the drags below work with.
    for (Integer height : {12, 8}) {
        bar->SetHeight(height);
        EXPECT_EQ(bar->GetGrabZoneHeight(), height >= 10 ? 10 : height / 2);
    }
    f.Open(Bounds(150, 150, 100, 20));
    const TRect before = f.Form->GetBoundsRect();
    const Integer h = bar->GetHeight();
    // The press is two pixels from the bar's outer edge. Moving from h - 2 to h + 28 is 30 pixels,
    // all of which must go into the height while the top stays.
    f.Driver.MouseDown(bar, Point(20, h - 2));
    f.Driver.MouseMove(bar, Point(20, h + 28), TShiftState{ssLeft});
    f.Driver.MouseUp(bar, Point(20, h + 28));
    EXPECT_EQ(f.Form->GetBoundsRect(), Bounds(before.Left, before.Top, before.Width(), before.Height() + 30));
    f.Form->Close();

    f.Open(Bounds(150, 560, 100, 20));
    const TRect up = f.Form->GetBoundsRect();
    // Opened upward, the free edge is the top one: from 1 to -19 the top rises by 20 and the
    // bottom stays at the rectangle.
    f.Driver.MouseDown(bar, Point(20, 1));
    f.Driver.MouseMove(bar, Point(20, -19), TShiftState{ssLeft});
    f.Driver.MouseUp(bar, Point(20, -19));
    EXPECT_EQ(f.Form->GetBoundsRect(), Rect(up.Left, up.Top - 20, up.Right, up.Bottom));

    const TRect sized = f.Form->GetBoundsRect();
    // The same path as the drag that worked, with only the button changed, so an unchanged size
    // can only be due to the button.
    f.Driver.MouseDown(bar, Point(20, 1), mbRight);
    f.Driver.MouseMove(bar, Point(20, -19), TShiftState{ssRight});
    f.Driver.MouseUp(bar, Point(20, -19), mbRight);
    EXPECT_EQ(f.Form->GetBoundsRect(), sized) << "only the left button drags";
    f.Form->Close();
}

TEST(DropDownForm, AGripResizesItsTargetPerCornerUpToTheWorkArea)
{
    FormFixture f;
    f.Open(Bounds(150, 150, 100, 20));
    TSizeGripQz* grip = f.Form->GetRightGrip();
    const TRect before = f.Form->GetBoundsRect();
    // From (8, 8) to (38, 28) the mouse travels 30 across and 20 down, and the bottom right corner
    // follows by just that much.
    f.Driver.MouseDown(grip, Point(8, 8));
    f.Driver.MouseMove(grip, Point(38, 28), TShiftState{ssLeft});
    f.Driver.MouseUp(grip, Point(38, 28));
    EXPECT_EQ(f.Form->GetBoundsRect(), Bounds(before.Left, before.Top, before.Width() + 30, before.Height() + 20));
    // The grip must move along with the new client size, or the next press would miss the corner.
    EXPECT_EQ(grip->GetLeft(), f.Form->GetClientWidth() - grip->GetWidth());

    const TRect wide = f.Form->GetBoundsRect();
    f.Driver.MouseDown(grip, Point(8, 8));
    // Far outside the monitor on purpose, so both edges run into the limit in one move. With a
    // frame of 3 they would stop at 797 and 597.
    f.Driver.MouseMove(grip, Point(2000, 2000), TShiftState{ssLeft});
    f.Driver.MouseUp(grip, Point(2000, 2000));
    // The limit counts the client origin plus the whole frame difference,
    // so the far frame edge stops one frame width short.
    const Integer frame = f.Form->GetFrameWidth();
    EXPECT_EQ(f.Form->GetBoundsRect(), Rect(wide.Left, wide.Top, WorkArea.Right - frame, WorkArea.Bottom - frame));

    TSizeGripQz* left = f.Form->GetLeftGrip();
    const TRect r = f.Form->GetBoundsRect();
    // Only X changes, from 4 to -16, so the left edge moves by 20. The right edge is already at
    // its limit and must not shift.
    f.Driver.MouseDown(left, Point(4, 8));
    f.Driver.MouseMove(left, Point(-16, 8), TShiftState{ssLeft});
    f.Driver.MouseUp(left, Point(-16, 8));
    EXPECT_EQ(f.Form->GetBoundsRect(), Rect(r.Left - 20, r.Top, r.Right, r.Bottom));
    f.Form->Close();
}

TEST(DropDownForm, ExecuteNomodalReturnsAtOnceAndOkAccepts)
{
    FormFixture f;
    f.Open();
    EXPECT_TRUE(f.Form->GetVisible());
    // Nothing but the init entry may be there while the form is open; parameters are returned and
    // the callback is called at closing.
    EXPECT_EQ(f.Form->Events, std::vector<String>{QStringLiteral("init")});
    EXPECT_EQ(f.Form->GetBorderStyle(), bsNone);
    f.Form->SetModalResult(mrOk);
    f.Form->Close();
    // The parameters are returned before the callback runs, so a callback can already read the
    // results from the bag.
    EXPECT_EQ(f.Form->Events, (std::vector<String>{QStringLiteral("init"), QStringLiteral("return"),
                                                  QStringLiteral("callback")}));
    ASSERT_EQ(f.Calls.size(), 1u);
    EXPECT_TRUE(f.Calls[0].first);
    EXPECT_FALSE(f.Form->GetVisible());
    // Closing a form that is already closed must not report a second time.
    f.Form->Close();
    EXPECT_EQ(f.Calls.size(), 1u);
}

TEST(DropDownForm, TheCloseCrossDoesNotAccept)
{
    FormFixture f;
    f.Open();
    TSpeedButtonQz* cross = f.Form->GetCloseButton()->GetButton();
    // The click goes to the speed button inside the close control. No modal result was set before
    // it, so the callback gets false.
    f.Driver.Click(cross, Point(3, 3));
    ASSERT_EQ(f.Calls.size(), 1u);
    EXPECT_FALSE(f.Calls[0].first);
    EXPECT_FALSE(f.Form->GetVisible());
}

TEST(DropDownForm, ActivatingAnotherWindowClosesOnceWithoutRefocus)
{
    FormFixture f;
    TForm other(nullptr);
    // Placed to the right of both the owner, which ends at 400, and the drop-down.
    other.SetBounds(500, 100, 100, 100);
    f.Open();
    ASSERT_TRUE(f.Form->Active());
    // Showing the other form activates it, and losing the activation is what closes the drop-down.
    other.Show();
    f.Driver.ProcessEvents();
    ASSERT_EQ(f.Calls.size(), 1u);
    EXPECT_FALSE(f.Calls[0].first);
    EXPECT_FALSE(f.Form->GetVisible());
    // The closing must not hand the activation back to the owner, which would pull the user out of
    // the window just chosen.
    EXPECT_EQ(Screen->GetActiveForm(), &other);
}

TEST(DropDownForm, AFreeOnCloseFormIsFreed)
{
    FormFixture f;
    // Lives in the test body, so it is still valid when the form closes and is freed.
    TDropDownFormSysParams sys;
    sys.FreeFormOnClose = true;
    bool destroyed = false;
    f.Form->OnDestroy = [&](TObject*) { destroyed = true; };
    f.Open(Bounds(150, 150, 100, 20), &sys);
    f.Form->Close();
    // Events are pumped before the check, so the test also holds if the form is freed only after
    // Close has returned. From here on f.Form must not be used.
    f.Driver.ProcessEvents();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(f.Calls.size(), 1u);
}

// Closes the form with a result when the posted message arrives.
class TResultPoster : public TCustomControl {
    T_CLASS(TResultPoster, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    // Has to be set before the message arrives, since Dispatch uses it unchecked.
    TCustomForm* Target = nullptr;

protected:
    void Dispatch(TMessage& Message) override
    {
        // The modal result travels in WParam, so one message serves for both OK and cancel.
        if (Message.Msg == WM_USER + 7)
            Target->SetModalResult(TModalResult(Message.WParam));
        TCustomControl::Dispatch(Message);
    }
};

TEST(DropDownForm, ExecuteAnswersTrueOnlyOnOk)
{
    FormFixture f;
    auto* anchor = new TResultPoster(f.Owner.get());
    anchor->SetParent(f.Owner.get());
    anchor->SetBounds(10, 10, 80, 20);
    anchor->Target = f.Form;
    for (TModalResult result : {mrOk, mrCancel}) {
        f.Form->Events.clear();
        // Execute blocks until the form closes, so the result has to be queued beforehand; the
        // message is then handled while Execute is waiting.
        PostMessage(anchor->GetHandle(), WM_USER + 7, WPARAM(result), 0);
        const bool accepted = f.Form->Execute(anchor, &f.Bag, daLeft);
        EXPECT_EQ(accepted, result == mrOk);
        EXPECT_FALSE(f.Form->GetVisible());
        // On cancel ReturnParams is not called, which leaves init as the last entry. Events was
        // cleared at the start of the round, so nothing is left over from the round before.
        EXPECT_EQ(f.Form->Events.back(), result == mrOk ? QStringLiteral("return") : QStringLiteral("init"));
    }
}

TEST(DropDownForm, ShowModalIsACentredDialogAndTheNextDropDownIsBorderlessAgain)
{
    FormFixture f;
    TCustomForm* shown = nullptr;
    TRect bounds;
    // The handler runs while ShowModal is waiting. It notes the bounds as they are during the
    // showing and then sets the result that ends it.
    f.Driver.OnModal([&](TCustomForm& form) {
        shown = &form;
        bounds = form.GetBoundsRect();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(f.Form->ShowModal(), mrOk);
    EXPECT_EQ(shown, f.Form);
    EXPECT_EQ(f.Form->GetBorderStyle(), bsDialog);
    EXPECT_FALSE(f.Form->GetDropDownMode());
    EXPECT_EQ(bounds.Left, (Screen->GetWidth() - bounds.Width()) / 2);
    // The dialog use also returns its parameters on OK, just as the drop-down does.
    EXPECT_EQ(f.Form->Events.back(), QStringLiteral("return"));
    f.Open();
    EXPECT_EQ(f.Form->GetBorderStyle(), bsNone);
    EXPECT_TRUE(f.Form->GetDropDownMode());
    // The client is 6 narrower than the form, 3 pixels on each side, matching the one dark and two
    // light frame lines.
    EXPECT_EQ(f.Form->GetClientWidth(), f.Form->GetWidth() - 6);
    f.Form->Close();
}

// A form designed screen-centred drops down under its rectangle also the
// first time it shows, and as a dialog it is centred at every showing.
TEST(DropDownForm, ADropDownStandsUnderItsRectAndADialogIsCentredEveryTime)
{
    TPoint placed;
    {
        // This form gives the reference corner. The inner block ends its fixture before the next
        // one starts, so its destructor cannot clear the second fixture's monitor.
        FormFixture plain;
        plain.Open();
        placed = plain.Form->GetBoundsRect().TopLeft();
        plain.Form->Close();
    }
    FormFixture f;
    f.Form->SetPosition(poScreenCenter);
    f.Open();
    EXPECT_EQ(f.Form->GetBoundsRect().TopLeft(), placed);
    f.Form->Close();
    f.Driver.ProcessEvents();

    std::vector<TPoint> corners;
    f.Driver.OnModal([&](TCustomForm& form) {
        corners.push_back(form.GetBoundsRect().TopLeft());
        form.SetModalResult(mrCancel);
    });
    for (int i = 0; i < 2; ++i) {
        f.Form->ShowModal();
        // Moves the form away after each showing, so the second corner can match the first only if
        // the form is centred again.
        f.Form->SetBounds(5, 5, f.Form->GetWidth(), f.Form->GetHeight());
    }
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_EQ(corners[1], corners[0]);
    EXPECT_EQ(corners[1].X, (Screen->GetWidth() - f.Form->GetWidth()) / 2);
}

TEST(DropDownForm, TheClassicFrameIsDarkThenTwoLightLines)
{
    FormFixture f;
    // Without grips, bar and cross only the frame and the client colour are left to sample.
    f.Form->SetFormElements({});
    f.Form->SetColor(clWhite); // the client apart from the light frame lines
    f.Open();
    const QImage image = f.Driver.Grab(f.Form);
    auto rgb = [](TColor c) {
        // ColorToRGB turns a system colour into its actual value, which has red in the lowest byte
        // and blue in the third; QColor wants red, green and blue in that order.
        const COLORREF v = ColorToRGB(c);
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    };
    EXPECT_EQ(image.pixelColor(0, 50), rgb(cl3DDkShadow));
    EXPECT_EQ(image.pixelColor(1, 50), rgb(cl3DLight));
    EXPECT_EQ(image.pixelColor(2, 50), rgb(cl3DLight));
    // The bottom edge is counted from outside in: the last row is dark, and the third from the
    // last is the inner light line.
    EXPECT_EQ(image.pixelColor(100, image.height() - 1), rgb(cl3DDkShadow));
    EXPECT_EQ(image.pixelColor(100, image.height() - 3), rgb(cl3DLight));
    EXPECT_EQ(image.pixelColor(3, 50), rgb(clWhite));
    f.Form->Close();
}

TEST(DropDownForm, ThemedFurnitureIsDrawn)
{
    FormFixture f;
    ThemeServices()->SetEnabledForTesting(true);
    f.Open();
    const QImage image = f.Driver.Grab(f.Form);
    // Switched off before the check, so the setting does not carry over into later tests. The
    // check shows only that themed drawing yields an image; no pixels are compared.
    ThemeServices()->SetEnabledForTesting(false);
    EXPECT_FALSE(image.isNull());
    f.Form->Close();
}
