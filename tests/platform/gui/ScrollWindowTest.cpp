// ScrollWindowEx on a window's backing image: the pixels that land inside
// the scroll and clip rectangles move, every other pixel stays, whatever
// the image's rows went through before, and window contexts keep drawing
// into the image the screen shows.
#include "ControlFixtures.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// A custom-drawn window with a one-pixel frame, so that its client area is
// narrower than its image.
class TFramedBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style |= WS_BORDER;
    }
};

// The client's width. The image's rows (its width plus the frame) fill a
// 4 KiB page exactly, so that any slack kept for scrolling is as small as
// it can be.
constexpr Integer ClientWidth = 1022;

struct ScrollFixture : FormFixture {
    TFramedBox* Box = Add<TFramedBox>(0, 0, ClientWidth + 2, 102);
    QImage Expected; // what the backing image must hold
    QPoint Client;   // the client area's origin in the image

    ScrollFixture()
    {
        Form->SetBorderStyle(bsNone);
        ShowForm();
        const TPoint offset = Box->ClientOffset();
        Client = QPoint(offset.X, offset.Y);
        FillEveryPixel(0);
    }

    QImage& Image() { return *Box->BackingImage(); }

    // A colour of its own for each pixel, written straight into the image.
    void FillEveryPixel(int Shade)
    {
        for (int y = 0; y < Image().height(); ++y)
            for (int x = 0; x < Image().width(); ++x)
                Image().setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8) * 64 + Shade));
        Expected = Image().copy();
    }

    // The image's pixels after the scroll: what lands inside the clip comes
    // from the scroll rectangle, (Dx, Dy) away; everything else stays.
    void ScrollExpected(const TRect* Scroll, const TRect* Clip, Integer Dx, Integer Dy)
    {
        const QRect client = ToQRect(Box->GetClientRect()).translated(Client);
        const QRect source = (Scroll ? ToQRect(*Scroll).translated(Client) : client) & client;
        const QRect limit = (Clip ? ToQRect(*Clip).translated(Client) : client) & client;
        const QRect landed = source.translated(Dx, Dy) & limit;
        if (landed.isEmpty())
            return;
        const QImage before = Expected.copy();
        QPainter painter(&Expected);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(landed.topLeft(), before, landed.translated(-Dx, -Dy));
    }

    void Scroll(const TRect* Scroll, const TRect* Clip, Integer Dx, Integer Dy)
    {
        ScrollWindowEx(Box->GetHandle(), Dx, Dy, Scroll, Clip, 0, nullptr, SW_INVALIDATE);
        ScrollExpected(Scroll, Clip, Dx, Dy);
    }

    // Fills R (client coordinates) through the window's context, as a
    // control draws outside a paint.
    void DrawThroughWindowDC(const TRect& R, COLORREF Colour)
    {
        const HDC dc = GetDC(Box->GetHandle());
        const HBRUSH brush = CreateSolidBrush(Colour);
        FillRect(dc, R, brush);
        DeleteObject(brush);
        ReleaseDC(Box->GetHandle(), dc);
        QPainter(&Expected).fillRect(ToQRect(R).translated(Client), QColor(GetRValue(Colour), GetGValue(Colour),
                                                                                 GetBValue(Colour)));
    }
};

// Where the image first differs from the expected pixels, or "" if nowhere.
std::string FirstDifference(const QImage& Actual, const QImage& Expected)
{
    if (Actual.size() != Expected.size() || Actual.format() != Expected.format())
        return "the image's size or format changed";
    for (int y = 0; y < Actual.height(); ++y) {
        const auto* actual = reinterpret_cast<const QRgb*>(Actual.constScanLine(y));
        const auto* expected = reinterpret_cast<const QRgb*>(Expected.constScanLine(y));
        for (int x = 0; x < Actual.width(); ++x)
            if ((actual[x] & 0xFFFFFF) != (expected[x] & 0xFFFFFF))
                return "first differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return "";
}

} // namespace

// Each case scrolls the same way many times, far enough for the image's
// rows to wrap around any slack kept for scrolling, and draws through the
// window's context between scrolls.
TEST(ScrollWindow, PixelsMoveWhereTheyLandAndStayElsewhere)
{
    const TRect titleRowsKept = Rect(0, 20, ClientWidth, 80);
    const TRect narrow = Rect(10, 0, 50, 100);
    const TRect clipRows = Rect(0, 15, ClientWidth, 85);
    const TRect clipBox = Rect(5, 15, 55, 85);
    struct Case {
        const char* Name;
        const TRect* Scroll;
        const TRect* Clip;
        Integer Dx, Dy;
        int Times;
    };
    const Case cases[] = {
        {"a line down", nullptr, nullptr, 0, -10, 25},
        {"a line up", nullptr, nullptr, 0, 10, 25},
        {"several lines down", nullptr, nullptr, 0, -35, 10},
        {"several lines up", nullptr, nullptr, 0, 45, 8},
        {"more than half the height", nullptr, nullptr, 0, -70, 4},
        {"farther than the height", nullptr, nullptr, 0, 150, 2},
        {"rows above and below the scroll rectangle", &titleRowsKept, nullptr, 0, -10, 25},
        {"rows above and below, up", &titleRowsKept, nullptr, 0, 7, 25},
        {"a scroll rectangle narrower than the client", &narrow, nullptr, 0, -10, 12},
        {"a clip rectangle of whole rows", nullptr, &clipRows, 0, 10, 25},
        {"a clip rectangle", nullptr, &clipBox, 0, -10, 12},
        {"horizontal", nullptr, nullptr, -7, 0, 5},
        {"both ways", nullptr, nullptr, 3, 4, 5},
    };
    ScrollFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i = 0; i < c.Times; ++i) {
            SCOPED_TRACE(i);
            f.Scroll(c.Scroll, c.Clip, c.Dx, c.Dy);
            ASSERT_EQ(FirstDifference(f.Image(), f.Expected), "") << "after the scroll";
            const Integer at = (i * 13) % 50;
            f.DrawThroughWindowDC(Rect(at, 90 - at, at + 9, 98 - at), RGB(Byte(i * 9), 200, Byte(c.Dy & 0xFF)));
            ASSERT_EQ(FirstDifference(f.Image(), f.Expected), "") << "after drawing";
        }
    }
}

// A copy of the image taken before a scroll keeps the pixels it had; a
// resized window keeps scrolling right.
TEST(ScrollWindow, CopiesKeepTheirPixelsAndAResizedWindowScrolls)
{
    ScrollFixture f;
    f.Scroll(nullptr, nullptr, 0, -10);
    const QImage copy = f.Image();
    const QImage copyPixels = copy.copy();
    for (int i = 0; i < 30; ++i)
        f.Scroll(nullptr, nullptr, 0, -10);
    EXPECT_EQ(FirstDifference(copy, copyPixels), "");
    EXPECT_EQ(FirstDifference(f.Image(), f.Expected), "");

    f.Box->SetBounds(0, 0, 82, 142);
    ASSERT_EQ(f.Image().size(), QSize(82, 142));
    f.FillEveryPixel(1);
    for (Integer dy : {-10, -10, 30, -60, 10, 10, 10, 10, 10, 10, 10}) {
        SCOPED_TRACE(dy);
        f.Scroll(nullptr, nullptr, 0, dy);
        f.DrawThroughWindowDC(Rect(5, 5, 20, 20), RGB(0, Byte(dy & 0xFF), 90));
        ASSERT_EQ(FirstDifference(f.Image(), f.Expected), "");
    }
}
