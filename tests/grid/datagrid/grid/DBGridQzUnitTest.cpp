// The objects every data grid shares: made once by the library's start
// (the test main starts it), freed at its end, and a grid that outlives
// them.
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzKeys.h"
#include "DBGridQzMenus.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"
#include "DBGridQzStorage.h"

#include <gtest/gtest.h>

namespace {

// In the byte order 0x00BBGGRR this is blue 128, green 128 and red 0.
constexpr TColor Teal = 0x00808000;

// Turns a TColor into the value QImage::pixel returns for an opaque pixel. The two keep red and
// blue in opposite places: 0x0000FFFF gives red 255, green 255 and blue 0, which is yellow.
QRgb Rgb(TColor Color)
{
    const Integer rgb = ColorToRGB(Color); // 0x00BBGGRR
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A pixel of the seventh indicator glyph inside the arrow (white in the
// bitmap) and one outside it (teal, transparent).
constexpr Integer InsideX = 2, InsideY = 5, OutsideX = 5, OutsideY = 0;

// Tells when the component it watches is freed.
class TFreeWatch : public TComponent {
    T_CLASS(TFreeWatch, TComponent)
public:
    // Registers with the watched component, which then reports its own end through Notification.
    // The watch has no owner, so it lives as long as the test's local variable.
    explicit TFreeWatch(TComponent* Watched) : TComponent(nullptr) { Watched->FreeNotification(this); }
    bool Freed = false;

protected:
    // Does not look at which component is going, so one watch should follow one component. Once
    // set, Freed stays set.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        Freed |= Operation == opRemove;
    }
};

} // namespace

TEST(GridUnit, GlyphListsHoldTheirImages)
{
    // Stops the test if a list is missing, as the lines below use both pointers.
    ASSERT_TRUE(IndicatorImages && SortMarkerImages);
    EXPECT_EQ(IndicatorImages->Count(), 7);
    EXPECT_EQ(IndicatorImages->GetWidth(), 6);
    EXPECT_EQ(IndicatorImages->GetHeight(), 11);
    EXPECT_EQ(SortMarkerImages->Count(), 5);
    EXPECT_EQ(SortMarkerImages->GetWidth(), 10);
    EXPECT_EQ(SortMarkerImages->GetHeight(), 9);

    // The searching arrow lies on the highlight colour; its teal stays
    // transparent.
    const QImage& glyph = IndicatorImages->Image(6);
    // Index 6 is the seventh and last glyph. The glyph before it is opaque at the same inner
    // pixel, while the outer pixel here has alpha 0.
    EXPECT_EQ(glyph.pixel(InsideX, InsideY), Rgb(IncSearchHighlightColor));
    EXPECT_EQ(qAlpha(glyph.pixel(OutsideX, OutsideY)), 0);
    EXPECT_EQ(qAlpha(IndicatorImages->Image(5).pixel(InsideX, InsideY)), 255);
}

TEST(GridUnit, HighlightGlyphFollowsTheColourButNeverTeal)
{
    // The colour is a global shared by all the tests in the program, so it is put back at the end
    // and the glyph is built again from it.
    const TColor saved = IncSearchHighlightColor;
    // Teal marks the transparent pixels of the bitmap, so an arrow painted in it would vanish. The
    // builder moves one step away, from (0, 128, 128) to (0, 127, 127); other colours are used as
    // they are.
    for (const auto& [colour, painted] : {std::pair{TColor(clAqua), TColor(clAqua)}, {Teal, RGB(0, 127, 127)}}) {
        IncSearchHighlightColor = colour;
        BuildIncSearchIndicatorGlyph();
        // Rebuilding must replace the last image; if it added one, the count would reach 8.
        EXPECT_EQ(IndicatorImages->Count(), 7);
        EXPECT_EQ(IndicatorImages->Image(6).pixel(InsideX, InsideY), Rgb(painted));
    }
    IncSearchHighlightColor = saved;
    BuildIncSearchIndicatorGlyph();
}

TEST(GridUnit, SharedValues)
{
    ASSERT_TRUE(SortMarkerFont);
    EXPECT_EQ(SortMarkerFont->GetName(), QStringLiteral("Arial"));
    EXPECT_EQ(SortMarkerFont->GetHeight(), -8);
    EXPECT_TRUE(ColCellParamsQz);

    const struct {
        TShortCut Value;
        Word Key;
        TShiftState Shift;
    } shortcuts[] = {
        {IncSearchShortCut, 'F', {ssCtrl}},         {IncSearchNextShortCut, VK_RETURN, {ssCtrl}},
        {IncSearchPriorShortCut, VK_RETURN, {ssShift, ssCtrl}}, {CopyFromPriorRowShortCut, 222, {ssCtrl}},
        {FindDialogShortCut, 'F', {ssCtrl}},        {FilterDropDownShortCut, 'T', {ssCtrl}},
    };
    // Key and shift state are packed by ShortCut, so the table can be read without knowing the
    // packed values.
    for (const auto& s : shortcuts)
        EXPECT_EQ(s.Value, ShortCut(s.Key, s.Shift)) << s.Key;
    EXPECT_EQ(IncSearchTimeoutDefault, 1500);
    EXPECT_EQ(IncSearchHighlightColor, TColor(0x0000FFFF));
    EXPECT_EQ(IncSearchHighlightFontColor, 0);

    EXPECT_EQ(GetPopupListboxItemQzSort(1)->GetKind(), 1);
    EXPECT_EQ(GetPopupListboxItemQzSort(2)->GetKind(), 2);
    for (Integer kind = 0; kind < 6; ++kind)
        EXPECT_EQ(GetPopupListboxItemQzSpec(kind)->GetKind(), kind);

    // Collects hits over the whole list, so neither the order of the registrations nor further
    // entries matter.
    bool columnInterceptor = false, columnsInterceptor = false;
    for (const auto& [target, interceptor] : StoragePropertyInterceptors()) {
        columnInterceptor |= target == TColumnQz::StaticClass() &&
                             interceptor == TColumnQzPropertyInterceptor::StaticClass();
        columnsInterceptor |= target == TDBGridColumnsQz::StaticClass() &&
                              interceptor == TColumnsQzPropertyInterceptor::StaticClass();
    }
    EXPECT_TRUE(columnInterceptor);
    EXPECT_TRUE(columnsInterceptor);
    EXPECT_EQ(GetClass(QStringLiteral("TRowDetailPanelControlQz")), TRowDetailPanelControlQz::StaticClass());
}

TEST(GridUnit, SecondStartReturnsAtOnce)
{
    TCustomImageList* images = IndicatorImages;
    TDBGridQzStyle* style = DBGridDefaultStyle;
    // The library is already running, so this start must create nothing: the pointers saved above
    // have to stay the same.
    InitializeDBGridQz();
    EXPECT_EQ(IndicatorImages, images);
    EXPECT_EQ(DBGridDefaultStyle, style);
    // Starts and ends go in pairs. Without this call the next test's FinalizeDBGridQz would not be
    // the last one and would free nothing.
    FinalizeDBGridQz(); // only undoes the second start
    EXPECT_EQ(IndicatorImages, images);
    EXPECT_EQ(DBGridDefaultStyle, style);
}

TEST(GridUnit, AGridOutlivesTheSharedObjects)
{
    auto grid = std::make_unique<TDBGridQz>(nullptr);
    ASSERT_EQ(grid->GetStyle(), DBGridDefaultStyle);
    // The watches are set before the end, since asking for the menus afterwards would be too late
    // to see them freed.
    TFreeWatch titleMenu(DBGridQzIndicatorTitlePopupMenu());
    TFreeWatch globalMenu(DBGridQzGlobalPopupMenu());

    // Matches the start made by the test main, so the shared objects really go now while the grid
    // still exists.
    FinalizeDBGridQz();
    EXPECT_TRUE(titleMenu.Freed);
    EXPECT_TRUE(globalMenu.Freed);
    EXPECT_EQ(IndicatorImages, nullptr);
    EXPECT_EQ(DBGridDefaultStyle, nullptr);
    EXPECT_EQ(DBGridDefaultCenter, nullptr);
    // The grid must answer null here and not hand out a pointer to the freed style.
    EXPECT_EQ(grid->GetStyle(), nullptr);
    EXPECT_EQ(grid->GetDBGridCenter(), nullptr);
    // Changing a setting and then freeing the grid both have to work without a style or a center.
    grid->GetFooterParams()->SetColor(clRed);
    grid.reset();

    // Starts the library again, because later tests and the end made by the test main expect the
    // shared objects to exist.
    InitializeDBGridQz();
    EXPECT_EQ(IndicatorImages->Count(), 7);
    EXPECT_NE(DBGridQzIndicatorTitlePopupMenu(), nullptr);
    EXPECT_NE(DBGridQzGlobalPopupMenu(), nullptr);
}
