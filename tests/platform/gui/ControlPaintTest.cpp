// The invalid region of a window's backing image: invalidating, validating
// and scrolling its pixels.
#include "Buttons.h"
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <functional>

#include <QBackingStore>
#include <QGuiApplication>
#include <QScreen>
#include <QColor>
#include <QScrollBar>

namespace {

// Paints horizontal bands of ten pixels, each in the colour of its row
// number at painting time, and records the clip of every paint.
struct PaintFixture : FormFixture {
    TCustomControl* Box = Add<TCustomControl>(0, 0, 100, 100);
    std::vector<TRect> Clips;
    Integer Shade = 0;

    PaintFixture()
    {
        Form->SetBorderStyle(bsNone);
        Box->OnPaint = [this](TObject*) {
            TCanvas* canvas = static_cast<TCustomControl*>(Box)->GetCanvas();
            TRect clip;
            GetClipBox(canvas->GetHandle(), clip);
            Clips.push_back(clip);
            for (Integer band = 0; band < 10; ++band) {
                canvas->GetBrush()->SetColor(TColor(RGB(Byte(band * 20 + Shade), 0, 0)));
                canvas->FillRect(Rect(0, band * 10, 100, band * 10 + 10));
            }
        };
        ShowForm();
        Box->Update();
        Clips.clear();
    }
    Byte RedAt(Integer x, Integer y) { return Byte(qRed(Box->BackingImage()->pixel(x, y))); }
};

// Counts the paint events of the objects it filters.
struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A setter of a control of class T that sets the value it has, or the
// other one.
template <class T>
std::function<void(TControl*, bool)> Toggle(bool (T::*Get)() const, void (T::*Set)(bool))
{
    return [Get, Set](TControl* Control, bool Change) {
        auto* control = static_cast<T*>(Control);
        (control->*Set)((control->*Get)() != Change);
    };
}

} // namespace

TEST(ControlPaint, InvalidRectIsRepaintedClippedAndValidatedRectIsNot)
{
    PaintFixture f;
    const TRect r = Rect(10, 20, 40, 30);
    InvalidateRect(f.Box->GetHandle(), &r, false);
    f.Box->Update();
    ASSERT_EQ(f.Clips.size(), 1u);
    EXPECT_EQ(f.Clips[0], r);

    InvalidateRect(f.Box->GetHandle(), &r, false);
    ValidateRect(f.Box->GetHandle(), &r);
    f.Box->Update();
    EXPECT_EQ(f.Clips.size(), 1u) << "nothing left to paint";

    InvalidateRect(f.Box->GetHandle(), nullptr, true);
    f.Box->Update();
    EXPECT_EQ(f.Clips.back(), Rect(0, 0, 100, 100));
}

// A paint handler that recreates its window (a drawing handler changing a
// border) has it recreated once the paint is over, and the new window
// paints itself; one that destroys it ends the paint there, its widget
// going after its paint event.
TEST(ControlPaint, AWindowGoneWhileItPaintsEndsThePaint)
{
    for (const bool recreate : {true, false}) {
        SCOPED_TRACE(recreate ? "recreated" : "destroyed");
        PaintFixture f;
        auto bands = f.Box->OnPaint;
        bool first = true;
        f.Box->OnPaint = [&](TObject* Sender) {
            if (std::exchange(first, false)) {
                if (recreate)
                    f.Box->RecreateWnd();
                else
                    f.Box->DestroyHandle();
            }
            bands(Sender);
        };
        f.Shade = 7;
        const HWND before = f.Box->GetHandle();
        f.Box->Invalidate();
        f.Box->Update();
        f.Driver.ProcessEvents();
        EXPECT_FALSE(first);
        if (recreate) {
            EXPECT_NE(f.Box->GetHandle(), before);
            f.Box->Update();
            EXPECT_EQ(f.RedAt(5, 5), 7);
        }
    }
}

// A control without a window of its own repaints at once, and only its own
// place in its parent: a progress message must not repaint the whole window.
TEST(ControlPaint, AGraphicControlRepaintsOnlyItsPlaceInItsParent)
{
    PaintFixture f;
    auto* label = new TLabel(f.Form.get());
    label->SetAutoSize(false);
    label->SetParent(f.Box);
    label->SetBounds(10, 20, 50, 15);
    f.Box->Update();
    f.Clips.clear();
    label->SetCaption(QStringLiteral("page 2"));
    label->Repaint();
    ASSERT_EQ(f.Clips.size(), 1u) << "painted at once";
    EXPECT_EQ(f.Clips[0], Rect(10, 20, 60, 35));

    label->SetVisible(false);
    f.Box->Update();
    f.Clips.clear();
    label->Repaint();
    EXPECT_TRUE(f.Clips.empty()) << "a hidden control asks for nothing";
}

// A setter given the value a control already has asks for no paint (a
// toolbar set from the selection after every command sets each button); a
// new value repaints the control.
TEST(ControlPaint, ASetterRepaintsOnlyWhenTheValueChanges)
{
    struct TSetterCase {
        const char* What;
        std::function<TControl*(TComponent*)> Make;
        std::function<void(TControl*, bool)> Set; // the value it has, or another
    };
    const auto toolButton = [](TComponent* Owner) -> TControl* { return new TToolButton(Owner); };
    const auto label = [](TComponent* Owner) -> TControl* {
        auto* l = new TLabel(Owner);
        l->SetAutoSize(false);
        return l;
    };
    const TSetterCase cases[] = {
        {"tool button Down", toolButton, Toggle<TToolButton>(&TToolButton::GetDown, &TToolButton::SetDown)},
        {"tool button ImageIndex", toolButton,
         [](TControl* c, bool Change) {
             auto* b = static_cast<TToolButton*>(c);
             b->SetImageIndex(b->GetImageIndex() + (Change ? 1 : 0));
         }},
        {"tool button Enabled", toolButton, [](TControl* c, bool Change) { c->SetEnabled(c->GetEnabled() != Change); }},
        {"tool button Caption", toolButton,
         [](TControl* c, bool Change) { c->SetCaption(c->GetCaption() + (Change ? QStringLiteral("x") : String())); }},
        {"speed button Flat", [](TComponent* Owner) -> TControl* { return new TSpeedButton(Owner); },
         Toggle<TSpeedButton>(&TSpeedButton::GetFlat, &TSpeedButton::SetFlat)},
        {"label Alignment", label,
         [](TControl* c, bool Change) {
             auto* l = static_cast<TLabel*>(c);
             l->SetAlignment(Change && l->GetAlignment() == taLeftJustify ? taCenter : l->GetAlignment());
         }},
        {"label Transparent", label, Toggle<TLabel>(&TLabel::GetTransparent, &TLabel::SetTransparent)},
    };
    for (const TSetterCase& setter : cases) {
        PaintFixture f;
        TControl* control = setter.Make(f.Form.get());
        control->SetParent(f.Box);
        control->SetBounds(10, 20, 50, 15);
        f.Box->Update();
        f.Clips.clear();
        setter.Set(control, false);
        f.Box->Update();
        EXPECT_TRUE(f.Clips.empty()) << setter.What << ": the same value";
        setter.Set(control, true);
        f.Box->Update();
        EXPECT_EQ(f.Clips, std::vector<TRect>{Rect(10, 20, 60, 35)}) << setter.What << ": a new value";
    }
}

// A paint of one graphic control's place paints no other graphic control.
TEST(ControlPaint, APaintLeavesTheGraphicControlsOutsideItAlone)
{
    PaintFixture f;
    std::vector<Integer> painted(2);
    std::vector<TPaintBox*> boxes;
    for (Integer i = 0; i < 2; ++i) {
        auto* box = new TPaintBox(f.Form.get());
        box->SetParent(f.Box);
        box->SetBounds(10, 10 + i * 40, 50, 20);
        box->OnPaint = [&painted, i](TObject*) { ++painted[i]; };
        boxes.push_back(box);
    }
    f.Box->Update();
    painted = {0, 0};
    boxes[1]->Invalidate();
    f.Box->Update();
    EXPECT_EQ(painted, (std::vector<Integer>{0, 1}));
}

// A window resized several times before it paints paints once, whole, at
// its last size; its canvas draws on the image of that size meanwhile.
TEST(ControlPaint, AResizedWindowPaintsOnceAtItsLastSize)
{
    PaintFixture f;
    TCanvas* canvas = f.Box->GetCanvas();
    canvas->GetBrush()->SetColor(clBlue);
    canvas->FillRect(Rect(0, 0, 10, 10)); // binds the canvas to the image
    f.Box->SetBounds(0, 0, 60, 40);
    f.Box->SetBounds(0, 0, 90, 70);
    canvas->FillRect(Rect(80, 60, 90, 70));
    EXPECT_EQ(f.Box->BackingImage()->size(), QSize(90, 70));
    EXPECT_EQ(f.Box->BackingImage()->pixel(85, 65), QColor(Qt::blue).rgb()) << "drawn on the image of the new size";

    f.Box->Update();
    ASSERT_EQ(f.Clips.size(), 1u);
    EXPECT_EQ(f.Clips[0], Rect(0, 0, 90, 70));
    EXPECT_EQ(f.RedAt(85, 65), 120) << "the whole image was painted";
}

// A window partly hidden in its parent paints what shows of it at once and
// the hidden rest once the queued events are handled.
TEST(ControlPaint, APartlyHiddenWindowPaintsWhatShowsFirstAndTheRestAfter)
{
    PaintFixture f;
    f.Shade = 5;
    f.Box->SetBounds(0, -60, 100, 110);
    f.Box->Update();
    ASSERT_EQ(f.Clips.size(), 1u);
    EXPECT_EQ(f.Clips[0], Rect(0, 60, 100, 110)) << "what shows";
    EXPECT_EQ(f.RedAt(50, 75), 145);

    f.Shade = 7;
    f.Driver.ProcessEvents();
    ASSERT_EQ(f.Clips.size(), 2u);
    EXPECT_EQ(f.Clips[1], Rect(0, 0, 100, 60)) << "the rest, after";
    EXPECT_EQ(f.RedAt(50, 15), 27);
    EXPECT_EQ(f.RedAt(50, 75), 145) << "what was painted stays";
}

// Drawing on the canvas of a partly hidden window outside a paint first
// paints the hidden rest, with the canvas's tools kept: what is drawn
// there stays when it shows.
TEST(ControlPaint, DrawingOutsideAPaintFirstPaintsTheHiddenRest)
{
    PaintFixture f;
    f.Box->SetBounds(0, -60, 100, 110);
    f.Box->Update();
    ASSERT_EQ(f.Clips.size(), 1u);

    TCanvas* canvas = f.Box->GetCanvas();
    canvas->GetBrush()->SetColor(clBlue);
    canvas->FillRect(Rect(10, 10, 20, 20));
    ASSERT_EQ(f.Clips.size(), 2u);
    EXPECT_EQ(f.Clips[1], Rect(0, 0, 100, 60)) << "the hidden rest, first";
    EXPECT_EQ(f.Box->BackingImage()->pixel(15, 15), QColor(Qt::blue).rgb()) << "the canvas's own brush";

    f.Box->SetBounds(0, 0, 100, 110);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Clips.size(), 2u) << "nothing left to paint";
    EXPECT_EQ(f.Box->BackingImage()->pixel(15, 15), QColor(Qt::blue).rgb());
}

// A child reaching under its parent's scroll bars repaints what shows of
// it in the parent's client area: the bars over it are not repainted.
TEST(ControlPaint, AChildUnderItsParentsScrollBarsRepaintsWithoutThem)
{
    PaintFixture f;
    auto* box = f.Add<TScrollBox>(0, 0, 100, 100);
    box->SetBorderStyle(bsNone);
    f.Box->SetParent(box);
    f.Box->SetBounds(0, 0, 300, 300);
    f.Driver.ProcessEvents();
    const QList<QScrollBar*> bars = box->Widget()->findChildren<QScrollBar*>();
    ASSERT_EQ(bars.size(), 2);
    PaintCounter barPaints;
    for (QScrollBar* bar : bars)
        bar->installEventFilter(&barPaints);

    f.Clips.clear();
    f.Box->Invalidate();
    f.Box->Update();
    f.Driver.ProcessEvents();
    ASSERT_FALSE(f.Clips.empty());
    EXPECT_EQ(f.Clips[0], box->GetClientRect());
    EXPECT_EQ(barPaints.Paints, 0);
}

// A window millions of pixels high (a page at a large zoom) in a scroll
// box keeps pixels for about a screen around what shows of it: scrolled to
// its top, middle and end it shows the rows there, and its image never
// grows past the screen. A grab of the window asks for all of it.
TEST(ControlPaint, AWindowLargerThanTheScreenKeepsAScreenOfPixels)
{
    FormFixture f;
    f.Form->SetBorderStyle(bsNone);
    f.Form->SetBounds(0, 0, 300, 200);
    auto* box = f.Add<TScrollBox>(0, 0, 300, 200);
    box->SetBorderStyle(bsNone);
    auto* page = new TCustomControl(f.Form.get());
    page->SetParent(box);
    page->SetBounds(0, 0, 4000, 4000000);
    // Bands of 100 rows, each of its own colour; only those in the clip.
    const auto band = [](Integer Y) { return std::pair{Y / 100 % 251, Y / 100 / 251 % 251}; };
    const auto bandColor = [band](Integer Y) { return TColor(RGB(Byte(band(Y).first), Byte(band(Y).second), 9)); };
    page->OnPaint = [page, bandColor](TObject*) {
        TCanvas* canvas = page->GetCanvas();
        TRect clip;
        GetClipBox(canvas->GetHandle(), clip);
        for (Integer top = clip.Top / 100 * 100; top < clip.Bottom; top += 100) {
            canvas->GetBrush()->SetColor(bandColor(top));
            canvas->FillRect(Rect(clip.Left, top, clip.Right, top + 100));
        }
    };
    f.ShowForm();
    const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
    TControlScrollBar* bar = box->GetVertScrollBar();
    for (Integer position : {0, 2000050, bar->GetRange()}) {
        SCOPED_TRACE(position);
        bar->SetPosition(position);
        f.Driver.ProcessEvents();
        const QImage shown = f.Driver.Grab(box);
        const Integer top = bar->GetPosition();
        for (Integer y : {0, 60, 150})
            EXPECT_EQ(shown.pixel(10, y), qRgb(band(top + y).first, band(top + y).second, 9)) << y;
        EXPECT_LE(page->BackingImage()->width(), screen.width());
        EXPECT_LE(page->BackingImage()->height(), screen.height());
    }
}

TEST(ControlPaint, ScrollWindowExMovesPixelsAndInvalidatesWhatItUncovered)
{
    PaintFixture f;
    const TRect band = Rect(0, 20, 100, 80);
    TRect uncovered;
    const HRGN update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ScrollWindowEx(f.Box->GetHandle(), 0, -10, &band, &band, update, &uncovered, SW_INVALIDATE | SW_ERASE),
              SIMPLEREGION);
    EXPECT_EQ(uncovered, Rect(0, 70, 100, 80));
    EXPECT_TRUE(PtInRegion(update, 50, 75));
    DeleteObject(update);
    EXPECT_EQ(f.RedAt(50, 25), 60) << "band 3 moved up into band 2";
    EXPECT_EQ(f.RedAt(50, 65), 140);
    EXPECT_EQ(f.RedAt(50, 15), 20) << "outside the clip nothing moved";
    EXPECT_EQ(f.RedAt(50, 85), 160);

    f.Shade = 5; // repainted parts show the new shade
    f.Box->Update();
    ASSERT_EQ(f.Clips.size(), 1u);
    EXPECT_EQ(f.Clips[0], uncovered);
    EXPECT_EQ(f.RedAt(50, 75), 145);
    EXPECT_EQ(f.RedAt(50, 65), 140) << "scrolled pixels were not painted again";
}

namespace {

// The box's pixels as the window's backing store holds them: what the
// screen shows.
QImage OnScreen(TWinControl* Box)
{
    QWidget* window = Box->Widget()->window();
    QPaintDevice* device = window->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return {};
    const QPoint at = Box->Widget()->mapTo(window, QPoint(0, 0));
    return static_cast<QImage*>(device)->copy(QRect(at, Box->Widget()->size())).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The scrolled pixels move on the screen as well; the screen then equals
// the backing image, also when drawing outside a paint was still on its
// way to the screen when the scroll came.
TEST(ControlPaint, ScrollWindowExMovesTheScreenAlong)
{
    PaintFixture f;
    const QImage before = OnScreen(f.Box);
    if (before.isNull())
        GTEST_SKIP() << "the platform's backing store is not an image";
    ASSERT_EQ(before, f.Box->BackingImage()->convertToFormat(QImage::Format_RGB32));

    struct Case {
        const char* Name;
        Integer Dx, Dy;
        bool DrawFirst;
    };
    for (const Case& c : {Case{"up", 0, -10, false}, Case{"down", 0, 20, false}, Case{"left", -7, 0, false},
                          Case{"right and down", 3, 4, false}, Case{"after drawing", 0, -10, true}}) {
        SCOPED_TRACE(c.Name);
        f.Shade += 3;
        if (c.DrawFirst) {
            TCanvas* canvas = f.Box->GetCanvas();
            canvas->GetBrush()->SetColor(clBlue);
            canvas->FillRect(Rect(30, 40, 60, 55));
        }
        const TRect band = Rect(0, 20, 100, 80);
        ScrollWindowEx(f.Box->GetHandle(), c.Dx, c.Dy, &band, &band, 0, nullptr, SW_INVALIDATE);
        f.Driver.ProcessEvents();
        EXPECT_EQ(OnScreen(f.Box), f.Box->BackingImage()->convertToFormat(QImage::Format_RGB32));
    }
}
