// The theme services: off until switched on, and every element drawn by the
// application's style inside its rectangle, through the context's mapping
// and clip.
#include "GdiFixtures.h"
#include "Themes.h"

namespace {

// A colour no style paints with: shows the pixels an element left alone.
constexpr QRgb Sentinel = 0xFFFF00FF;

// The sweep below goes through this list, so a new element is covered only once it is added here.
constexpr TThemedElement AllElements[] = {
    teButton,           teToolBarButton,     teComboDropDown,   teSpinUp,          teSpinDown,
    teCheckBoxUnchecked, teCheckBoxChecked,  teCheckBoxMixed,   teTreeGlyphOpened, teTreeGlyphClosed,
    teItemViewSelected, teItemViewSelectedNotFocus, teHeaderItem};
constexpr TThemedState AllStates[] = {tsNormal, tsHot, tsPressed, tsDisabled, tsChecked};

// The base class supplies Image and the context DC that draws into it. Draw fills the image with
// the sentinel and then draws; Changed measures what differs from the sentinel, so it speaks of
// the latest drawing.
class ThemesTest : public GdiImageTest {
protected:
    void SetUp() override
    {
        GdiImageTest::SetUp();
        Image.fill(Sentinel);
    }

    // Draws on a fresh sentinel image and answers the picture.
    QImage Draw(TThemedElement Element, TThemedState State, const TRect& R)
    {
        Image.fill(Sentinel);
        ThemeServices()->DrawElement(DC, Element, State, R);
        // A deep copy, because the next Draw paints over the same image while tests still hold
        // earlier pictures to compare.
        return Image.copy();
    }

    // The bounds of the changed pixels (empty: none changed).
    TRect Changed() const { return InkBounds(Sentinel); }
};

// The switch is put back to off at the end. The drawing tests below do not turn it on: DrawElement
// is called directly and has to draw without it.
TEST_F(ThemesTest, ThemesAreOffUntilSwitchedOn)
{
    EXPECT_TRUE(ThemeServices()->ThemesAvailable());
    EXPECT_FALSE(ThemeServices()->ThemesEnabled());
    ThemeServices()->SetEnabledForTesting(true);
    EXPECT_TRUE(ThemeServices()->ThemesEnabled());
    ThemeServices()->SetEnabledForTesting(false);
    EXPECT_FALSE(ThemeServices()->ThemesEnabled());
}

TEST_F(ThemesTest, EveryElementDrawsInsideItsRectangleOnly)
{
    // A small square of 9 x 9, a larger one of 20 x 20 and a wide strip of 58 x 16, so elements
    // with a shape of their own are tried where they have to shrink or stretch.
    const TRect rects[] = {Rect(10, 8, 19, 17), Rect(5, 5, 25, 25), Rect(2, 10, 60, 26)};
    for (const TRect& r : rects)
        for (TThemedElement element : AllElements)
            for (TThemedState state : AllStates) {
                Draw(element, state, r);
                const TRect changed = Changed();
                SCOPED_TRACE(testing::Message() << "element " << element << " state " << state << " in "
                                                << r.Width() << "x" << r.Height());
                // Checked apart from the union, since an empty rectangle adds nothing to a union
                // and an element that drew nothing would pass.
                EXPECT_FALSE(IsRectEmpty(changed));
                TRect outside;
                // The union equals r exactly when no changed pixel lies outside it; a single stray
                // pixel would make it larger.
                UnionRect(outside, changed, r);
                EXPECT_EQ(outside, r);
            }
}

// The same rectangle serves throughout, so two pictures can differ only through the element or the
// state.
TEST_F(ThemesTest, StatesAndCheckMarksShowDifferentPictures)
{
    const TRect r = Rect(4, 4, 24, 24);
    const QImage unchecked = Draw(teCheckBoxUnchecked, tsNormal, r);
    EXPECT_NE(Draw(teCheckBoxChecked, tsNormal, r), unchecked);
    EXPECT_NE(Draw(teCheckBoxMixed, tsNormal, r), unchecked);
    EXPECT_NE(Draw(teCheckBoxMixed, tsNormal, r), Draw(teCheckBoxChecked, tsNormal, r));
    EXPECT_NE(Draw(teCheckBoxChecked, tsDisabled, r), Draw(teCheckBoxChecked, tsNormal, r));

    const QImage button = Draw(teButton, tsNormal, r);
    EXPECT_NE(Draw(teButton, tsPressed, r), button);
    EXPECT_NE(Draw(teButton, tsDisabled, r), button);
    EXPECT_NE(Draw(teSpinUp, tsNormal, r), Draw(teSpinDown, tsNormal, r));
    EXPECT_NE(Draw(teTreeGlyphOpened, tsNormal, r), Draw(teTreeGlyphClosed, tsNormal, r));
}

// A clip rectangle cuts the element's edges off where they pass it.
TEST_F(ThemesTest, AnElementIsCutToItsClipRectangle)
{
    // Draw has no clip parameter, so the image is reset by hand. The element reaches (40, 20) and
    // the clip ends at (30, 15), so the changed pixels must end at the clip.
    Image.fill(Sentinel);
    ThemeServices()->DrawElement(DC, teHeaderItem, tsNormal, Rect(2, 2, 40, 20), Rect(0, 0, 30, 15));
    EXPECT_EQ(Changed(), Rect(2, 2, 30, 15));
}

TEST_F(ThemesTest, ItemViewSelectionFillsItsRectangle)
{
    const TRect r = Rect(3, 5, 40, 21);
    const QImage image = Draw(teItemViewSelected, tsNormal, r);
    EXPECT_EQ(Changed(), r);
    // The bounds above would also match a mere outline; a pixel well inside shows that the middle
    // is painted too.
    EXPECT_NE(image.pixel(20, 12), Sentinel);
}

TEST_F(ThemesTest, DrawingFollowsTheContextsMappingAndClip)
{
    // With the viewport origin at (20, 10), the logical square from 0 to 16 has to land at 20 to
    // 36 across and 10 to 26 down.
    SetViewportOrgEx(DC, 20, 10);
    Draw(teButton, tsNormal, Rect(0, 0, 16, 16));
    EXPECT_EQ(Changed(), Rect(20, 10, 36, 26));
    // The origin goes back first, because IntersectClipRect takes logical coordinates and would
    // otherwise place the clip 20 pixels further right and 10 lower.
    SetViewportOrgEx(DC, 0, 0);

    IntersectClipRect(DC, 0, 0, 10, Height);
    // The clip ends at x = 10, so of the 28 pixel wide button the columns 2 to 9 remain, at full
    // height.
    Draw(teButton, tsNormal, Rect(2, 2, 30, 30));
    EXPECT_EQ(Changed(), Rect(2, 2, 10, 30));
}

// Two drawings that must leave no trace: one on the screen's context, one on the image's context
// with a rectangle of no width. SetUp has filled the image with the sentinel, so the single check
// at the end covers both.
TEST_F(ThemesTest, ContextWithoutSurfaceDrawsNothing)
{
    const HDC screen = GetDC(0);
    ThemeServices()->DrawElement(screen, teButton, tsNormal, Rect(0, 0, 10, 10));
    ReleaseDC(0, screen);
    ThemeServices()->DrawElement(DC, teButton, tsNormal, Rect(10, 10, 10, 20));
    EXPECT_TRUE(IsRectEmpty(Changed()));
}

} // namespace

TEST_F(ThemesTest, ToolButtonFacesDifferByState)
{
    const TRect r = Rect(4, 4, 26, 26);
    const TThemedState states[] = {tsNormal, tsHot, tsPressed, tsDisabled, tsChecked};
    std::vector<QImage> faces;
    for (TThemedState state : states)
        faces.push_back(Draw(teToolBarButton, state, r));
    // Each pair is compared once, ten in all for five states; comparing neighbours alone would
    // miss, say, normal and checked looking the same.
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b)
            EXPECT_NE(faces[a], faces[b]) << "states " << states[a] << " and " << states[b];
}
