// The progress bar, check boxes and radio buttons, and borderless windows
// dragged by a body that answers the hit test as a caption.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "StdCtrlsQt_p.h"
#include "StdCtrls.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

TEST(ProgressBar, PositionStaysInRangeAndFillsInProportion)
{
    FormFixture f;
    auto* bar = f.Add<TProgressBar>(8, 8, 104, 20);
    f.ShowForm();
    struct Case {
        // Filled width is the position's share of the range times 100: in 50 to 150, position 100
        // is half way and fills 50 pixels. Positions outside the range are stored as the nearer
        // end. The last case has an empty range, where there is nothing to divide by, and fills
        // nothing.
        Integer Min, Max, Position, Stored, FilledWidth;
    };
    // The inner width is 100 (two pixels of frame on each side).
    for (const Case& c : {Case{0, 100, 25, 25, 25}, Case{0, 100, 150, 100, 100}, Case{0, 100, -5, 0, 0},
                          Case{50, 150, 100, 100, 50}, Case{0, 0, 7, 0, 0}}) {
        // Min goes to 0 before Max is set, so Min does not exceed Max on the way from one case to
        // the next: going from 50..150 to 0..0, setting Max first would put it below Min. The
        // position comes last, to be held against the final range.
        bar->SetMin(0);
        bar->SetMax(c.Max);
        bar->SetMin(c.Min);
        bar->SetPosition(c.Position);
        EXPECT_EQ(bar->GetPosition(), c.Stored) << c.Position;
        EXPECT_EQ(bar->BarRect().Width(), c.FilledWidth) << c.Position;
    }
    bar->SetMin(0);
    bar->SetMax(100);
    bar->SetPosition(0);
    f.Driver.ProcessEvents();
    const QImage empty = f.Driver.Grab(bar);
    bar->SetPosition(50);
    const QImage half = f.Driver.Grab(bar);
    const QRgb highlight = QColor(QtColorOf(clHighlight)).rgb();
    EXPECT_NE(empty.pixel(10, 10), highlight);
    // At 50 the fill reaches from the frame at x 2 to about x 52, so x 10 is inside it and x 90
    // beyond.
    EXPECT_EQ(half.pixel(10, 10), highlight);
    EXPECT_NE(half.pixel(90, 10), highlight);
    // 50 + 60 = 110 passes Max, which is 100.
    bar->SetStep(60);
    bar->StepIt();
    EXPECT_EQ(bar->GetPosition(), 0) << "past Max the bar starts again at Min";
}

TEST(ButtonControls, ClicksToggleCheckBoxesAndKeepRadioButtonsExclusive)
{
    FormFixture f;
    auto* check = f.Add<TCheckBox>(8, 8, 100, 17);
    auto* first = f.Add<TRadioButton>(8, 30, 100, 17);
    auto* second = f.Add<TRadioButton>(8, 50, 100, 17);
    auto* panel = f.Add<TPanel>(120, 8, 120, 60);
    // The form owns this button but the panel is its parent, and the parent decides which radio
    // buttons exclude each other.
    auto* elsewhere = new TRadioButton(f.Form.get());
    elsewhere->SetParent(panel);
    elsewhere->SetBounds(4, 4, 100, 17);
    // Checked before the form is shown; the last line of the test looks for this state in the Qt
    // button made later.
    elsewhere->SetChecked(true);
    check->SetCaption(QStringLiteral("Case sensitive"));
    f.ShowForm();
    int checkClicks = 0;
    int secondClicks = 0;
    // Attached after the setup, so the counts come from what follows.
    check->OnClick = [&](TObject*) { ++checkClicks; };
    second->OnClick = [&](TObject*) { ++secondClicks; };

    f.Driver.Click(check, Point(6, 8));
    EXPECT_TRUE(check->GetChecked());
    f.Driver.Click(check, Point(6, 8));
    EXPECT_FALSE(check->GetChecked());
    EXPECT_EQ(checkClicks, 2);

    first->SetChecked(true);
    f.Driver.Click(second, Point(6, 8));
    EXPECT_FALSE(first->GetChecked());
    EXPECT_TRUE(second->GetChecked());
    f.Driver.Click(second, Point(6, 8));
    EXPECT_TRUE(second->GetChecked()) << "a click on a checked radio button keeps it checked";
    // Two clicks but one OnClick: the second changed nothing.
    EXPECT_EQ(secondClicks, 1);
    EXPECT_TRUE(elsewhere->GetChecked()) << "another parent is another group";
    // The control's state and that of its Qt button have to agree, also for the button that was
    // unchecked by its neighbour.
    EXPECT_TRUE(static_cast<QAbstractButton*>(second->Widget())->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(first->Widget())->isChecked());
    // Set before the window existed.
    EXPECT_EQ(static_cast<QAbstractButton*>(check->Widget())->text(), "Case sensitive");
    EXPECT_TRUE(static_cast<QAbstractButton*>(elsewhere->Widget())->isChecked());
}

namespace {

// A panel whose body answers the hit test as a caption.
class TCaptionPanel : public TPanel {
    T_CLASS(TCaptionPanel, TPanel)
public:
    using TPanel::TPanel;
    void WndProc(TMessage& Message) override
    {
        // The inherited handler goes first because it fills in Result. Just a client answer is
        // then turned into a caption; other answers and messages pass unchanged.
        inherited::WndProc(Message);
        if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT)
            Message.Result = HTCAPTION;
    }
};

} // namespace

TEST(BorderlessForm, DraggingABodyThatAnswersCaptionMovesTheWindow)
{
    FormFixture f;
    f.Form->SetBorderStyle(bsNone);
    f.Form->SetBounds(100, 100, 200, 100);
    auto* body = f.Add<TCaptionPanel>(0, 0, 200, 100);
    // Lies over the lower right part of body and keeps TPanel's own hit test, for the comparison
    // at the end.
    auto* plain = f.Add<TPanel>(150, 70, 40, 20);
    int bodyPresses = 0;
    body->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++bodyPresses; };
    f.ShowForm();

    f.Driver.MouseDown(body, Point(10, 10));
    f.Driver.MouseMove(body, Point(40, 30), {ssLeft});
    f.Driver.MouseUp(body, Point(40, 30));
    // The drag from (10, 10) to (40, 30) moves the form by 30 and 20, from 100, 100 to 130, 120.
    EXPECT_EQ(f.Form->GetLeft(), 130);
    EXPECT_EQ(f.Form->GetTop(), 120);
    EXPECT_EQ(bodyPresses, 0) << "the press went to the caption";

    f.Driver.MouseDown(plain, Point(5, 5));
    f.Driver.MouseMove(plain, Point(25, 25), {ssLeft});
    f.Driver.MouseUp(plain, Point(25, 25));
    EXPECT_EQ(f.Form->GetLeft(), 130) << "a client hit does not move the window";
}

namespace {

// A frameless tool window that shows without taking the activation.
class TNoActivatePopup : public TCustomControl {
    T_CLASS(TNoActivatePopup, TCustomControl)
public:
    using TCustomControl::TCustomControl;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        inherited::CreateParams(Params);
        // Assigned after the inherited call and not combined with its value, so the child style is
        // dropped and the control becomes a window of its own without a parent.
        Params.Style = WS_POPUP;
        Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    }
};

} // namespace

TEST(NoActivatePopup, ShowingOrClickingItLeavesTheActiveWindow)
{
    FormFixture f;
    f.ShowForm();
    // Makes sure the window exists before its widget is used.
    f.Form->GetHandle();
    f.Form->Widget()->activateWindow();
    f.Driver.ProcessEvents();
    // Taken after the events are processed, so that the activation has settled before it serves as
    // the reference.
    QWidget* active = QApplication::activeWindow();
    TNoActivatePopup popup(nullptr);
    popup.SetBounds(300, 300, 200, 50);
    popup.HandleNeeded();
    popup.Show();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(popup.Widget()->isWindow());
    // The extended style has to reach Qt in two places: this attribute covers showing the window,
    // the flag checked next covers clicking it.
    EXPECT_TRUE(popup.Widget()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(popup.Widget()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(QApplication::activeWindow(), active);
    f.Driver.Click(&popup, Point(10, 10));
    EXPECT_EQ(QApplication::activeWindow(), active);
}
