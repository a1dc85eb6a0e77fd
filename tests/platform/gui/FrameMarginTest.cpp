// A child control that keeps a margin below its client area in its frame
// (a sizing bar): the client area shrinks by it, the frame painting draws
// it, the hit test, the cursor and a captured drag work over it. And keys
// a child gets are offered to its parents first (CM_CHILDKEY).
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr Integer Margin = 8;

class TMarginControl : public TCustomControl {
    T_CLASS(TMarginControl, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    bool OverMargin = false;
    std::vector<TPoint> Presses, Moves;

    TRect MarginRect() const { return TRect{0, GetHeight() - Margin, GetWidth(), GetHeight()}; }

protected:
    void PaintNonClient(HDC DC) override
    {
        TCustomControl::PaintNonClient(DC);
        TCanvas canvas;
        canvas.SetHandle(DC);
        canvas.GetBrush()->SetColor(clRed);
        canvas.FillRect(MarginRect());
        canvas.SetHandle(0);
    }
    void WndProc(TMessage& Message) override
    {
        switch (Message.Msg) {
        case WM_NCCALCSIZE:
            TCustomControl::WndProc(Message);
            reinterpret_cast<TRect*>(Message.LParam)->Bottom += Margin;
            return;
        case WM_NCHITTEST: {
            const TSmallPoint p = LParamToSmallPoint(Message.LParam);
            const TPoint client = ScreenToClient(Point(p.x, p.y));
            OverMargin = PtInRect(MarginRect(), client);
            if (OverMargin) {
                Message.Result = HTBORDER;
                return;
            }
            break;
        }
        case WM_SETCURSOR:
            if (OverMargin) {
                ::SetCursor(Screen->Cursors(crSizeNS));
                Message.Result = 1;
                return;
            }
            break;
        case WM_LBUTTONDOWN:
            Presses.push_back(Point(LParamToSmallPoint(Message.LParam).x, LParamToSmallPoint(Message.LParam).y));
            if (OverMargin)
                SetMouseCapture(true);
            return;
        case WM_MOUSEMOVE:
            Moves.push_back(Point(LParamToSmallPoint(Message.LParam).x, LParamToSmallPoint(Message.LParam).y));
            break;
        case WM_LBUTTONUP:
            SetMouseCapture(false);
            return;
        default:
            break;
        }
        TCustomControl::WndProc(Message);
    }
};

// A panel that takes Ctrl+Up from any of its children.
class TChildKeyPanel : public TCustomControl {
    T_CLASS(TChildKeyPanel, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    std::vector<Word> Offered;

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CM_CHILDKEY) {
            Offered.push_back(Word(Message.WParam));
            if (Message.WParam == VK_UP && KeyboardStateToShiftState().Contains(ssCtrl)) {
                Message.Result = 1;
                return;
            }
        }
        TCustomControl::WndProc(Message);
    }
};

} // namespace

TEST(FrameMargin, TheMarginLeavesTheClientAreaAndIsPainted)
{
    FormFixture f;
    auto* control = f.Add<TMarginControl>(10, 10, 120, 60);
    f.ShowForm();
    EXPECT_EQ(control->GetClientHeight(), 60 - Margin);
    EXPECT_EQ(control->GetClientWidth(), 120);
    const QImage image = f.Driver.Grab(f.Form.get());
    EXPECT_EQ(QColor(image.pixel(10 + 50, 10 + 60 - 3)), QColor(Qt::red)) << "in the margin";
    EXPECT_NE(QColor(image.pixel(10 + 50, 10 + 20)), QColor(Qt::red)) << "in the client area";
}

// Over the margin the hit test answers the border and the control's own
// cursor shows; a press there arrives below the client area and captures
// the mouse, so that moves anywhere reach the control until the release.
TEST(FrameMargin, CursorAndCaptureOverTheMargin)
{
    FormFixture f;
    auto* control = f.Add<TMarginControl>(10, 10, 120, 60);
    f.ShowForm();
    const TPoint onMargin = Point(40, control->GetClientHeight() + 3);
    f.Driver.MouseMove(control, onMargin);
    EXPECT_TRUE(control->OverMargin);
    EXPECT_EQ(control->Widget()->cursor().shape(), Qt::SizeVerCursor);
    f.Driver.MouseMove(control, Point(40, 10));
    EXPECT_FALSE(control->OverMargin);
    EXPECT_NE(control->Widget()->cursor().shape(), Qt::SizeVerCursor);

    f.Driver.MouseMove(control, onMargin);
    f.Driver.MouseDown(control, onMargin);
    ASSERT_EQ(control->Presses.size(), 1u);
    EXPECT_EQ(control->Presses[0], onMargin);
    EXPECT_TRUE(control->GetMouseCapture());
    control->Moves.clear();
    f.Driver.MouseMove(control, Point(40, 200), {ssLeft});
    ASSERT_EQ(control->Moves.size(), 1u);
    EXPECT_EQ(control->Moves[0], Point(40, 200)) << "captured: far below the control";
    f.Driver.MouseUp(control, Point(40, 200));
    EXPECT_FALSE(control->GetMouseCapture());
}

// A key pressed in an edit is offered to the edit's parents first; one
// that a parent takes does not reach the edit.
TEST(FrameMargin, ChildKeysAreOfferedToTheParents)
{
    FormFixture f;
    auto* panel = f.Add<TChildKeyPanel>(10, 10, 200, 80);
    auto* edit = new TEdit(f.Form.get());
    edit->SetParent(panel);
    edit->SetBounds(4, 4, 100, 22);
    edit->SetText(u"ab"_qs);
    int editKeys = 0;
    edit->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++editKeys; };
    f.ShowForm();
    edit->SetFocus();
    f.Driver.ProcessEvents();
    f.Driver.PressKey(VK_LEFT);
    EXPECT_EQ(panel->Offered, std::vector<Word>{VK_LEFT});
    EXPECT_EQ(editKeys, 1);
    f.Driver.PressKey(VK_UP, {ssCtrl});
    EXPECT_EQ(editKeys, 1) << "taken by the panel";
    EXPECT_EQ(panel->Offered.size(), 2u);
}
