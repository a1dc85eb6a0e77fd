// A control drawing its parent's background behind itself: it sees what the
// parent shows at its place, and its own drawing afterwards lands where it
// would have without it.
#include "ControlFixtures.h"
#include "Themes.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Fills itself white, draws its parent's background (inside Area when set)
// and then a black dot at its client point (1, 1).
class TBackgroundControl : public TCustomControl {
    T_CLASS(TBackgroundControl, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    std::optional<TRect> Area;

protected:
    void Paint() override
    {
        TCanvas* canvas = GetCanvas();
        canvas->GetBrush()->SetColor(clWhite);
        canvas->FillRect(GetClientRect());
        ThemeServices()->DrawParentBackground(this, canvas->GetHandle(), Area ? &*Area : nullptr);
        canvas->GetPen()->SetColor(clBlack);
        canvas->GetBrush()->SetColor(clBlack);
        canvas->FillRect(Rect(1, 1, 2, 2));
    }
};

// A lime form that paints a red band over its left 50 pixels; the control
// straddles the band's edge: its first 20 columns lie over the band.
struct ParentBackgroundFixture : FormFixture {
    TBackgroundControl* Control = Add<TBackgroundControl>(30, 20, 60, 30);

    ParentBackgroundFixture()
    {
        Form->SetColor(clLime);
        Form->OnPaint = [this](TObject*) {
            Form->GetCanvas()->GetBrush()->SetColor(clRed);
            Form->GetCanvas()->FillRect(Rect(0, 0, 50, 200));
        };
        ShowForm();
    }
    QColor Pixel(Integer X, Integer Y) { return Driver.Grab(Control).pixelColor(X, Y); }
};

} // namespace

TEST(ThemedParentBackground, TheControlShowsWhatItsParentPaintsAndErasesAtItsPlace)
{
    ParentBackgroundFixture f;
    EXPECT_EQ(f.Pixel(5, 15), QColor(Qt::red)) << "the parent's painting";
    EXPECT_EQ(f.Pixel(19, 15), QColor(Qt::red));
    EXPECT_EQ(f.Pixel(20, 15), QColor(Qt::green)) << "the parent's erased background";
    EXPECT_EQ(f.Pixel(59, 29), QColor(Qt::green));
    EXPECT_EQ(f.Pixel(1, 1), QColor(Qt::black)) << "the control's own origin is kept";
}

TEST(ThemedParentBackground, OnlyTheGivenAreaIsDrawn)
{
    ParentBackgroundFixture f;
    f.Control->Area = Rect(10, 0, 30, 30);
    f.Control->Invalidate();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Pixel(9, 15), QColor(Qt::white));
    EXPECT_EQ(f.Pixel(10, 15), QColor(Qt::red));
    EXPECT_EQ(f.Pixel(29, 15), QColor(Qt::green));
    EXPECT_EQ(f.Pixel(30, 15), QColor(Qt::white));
    EXPECT_EQ(f.Pixel(1, 1), QColor(Qt::black)) << "the control's own clip is back";
}
