// The data grid's drawing style: highlight and fixed-cell colours over the
// grid's state, sort-marker sizes and glyphs, fixed-cell frames, the wait
// cursor, the grids it notifies and the colour depth it watches.
#include "StyleCentreFixtures.h"
#include "DBGridQzCenter.h"
#include "DBGridQzStyle.h"
#include "DBGridQzHelpers_p.h"
#include "DBAxisGridsQzHelpers_p.h"

#include "UtilityWindows.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

constexpr TColor White = clWhite;

TColor Mix(TColor A, TColor B, bool Contrast) { return MixLightColor(A, B, Contrast); }

// Pretends a palette display for one scope. The style remembers the colour depth, so it is told to
// read it again after each switch, on the way in and on the way out; without the second update,
// later cases would still see a palette display.
struct PaletteDisplay {
    TDBGridQzStyle& Style;
    explicit PaletteDisplay(TDBGridQzStyle& S, bool On) : Style(S)
    {
        SetPaletteDisplay(On);
        Style.UpdateColorDepth();
    }
    ~PaletteDisplay()
    {
        SetPaletteDisplay(false);
        Style.UpdateColorDepth();
    }
};

} // namespace

TEST(GridStyle, DefaultsAndDerivedColours)
{
    TDBGridQzStyle style(nullptr);
    EXPECT_TRUE(style.GetLuminateSelection());
    EXPECT_EQ(style.GetInTitleFitlerButtonStyle(), ebsDropDownQz);
    EXPECT_EQ(style.GetThemeTitleFillElement(), gtfeHeaderItemQz);
    EXPECT_EQ(style.GetSortMarkerStyle(), smstDefaultQz);
    EXPECT_EQ(style.GetDefaultSortMarkerStyle(), smstFrameQz);
    EXPECT_FALSE(style.GetGradientEnabledInClassicTheme());
    EXPECT_EQ(style.GetStartLoadingStatusRenderDuration(), 300);
    EXPECT_EQ(style.GetFinishLoadingStatusRenderDuration(), 500);
    EXPECT_EQ(style.GetSelectionColor(), clHighlight);
    EXPECT_EQ(style.GetSelectionFontColor(), clHighlightText);
    // Derived while unset: the inactive colour is the grey of the current selection colour and
    // moves along with it to red. Once green is set, it answers that.
    EXPECT_EQ(style.GetSelectionInactiveColor(), ColorToGray(clHighlight));
    style.SetSelectionColor(clRed);
    EXPECT_EQ(style.GetSelectionInactiveColor(), ColorToGray(clRed));
    style.SetSelectionInactiveColor(clGreen);
    EXPECT_EQ(style.GetSelectionInactiveColor(), clGreen);
    EXPECT_EQ(style.GetActualDataCellHorzOffset(), 3);
    // 0 is a real offset and must not be read as unset, which would answer 3 again.
    style.SetDataCellHorzOffset(0);
    EXPECT_EQ(style.GetActualDataCellHorzOffset(), 0);
    EXPECT_TRUE(TDBGridQzStyle::IsHighColorDisplay());
    for (const char* name : {"InTitleFitlerButtonStyle", "OnGetSubtitleRowColor"})
        EXPECT_TRUE(IsPublishedProp(&style, name)) << name;
}

TEST(GridStyle, SortMarkerSizePerStyle)
{
    TDBGridQzStyle style(nullptr);
    // A default request is answered by the style's own default; when that is the default too, the
    // size is the classic 8 x 7. A theme-defined marker gets the frame's 7 x 8, and the raw value
    // 6 gives -1 x -1.
    const struct {
        TSortMarkerStyleQz Default;
        TSortMarkerStyleQz Asked;
        TSize Expected;
    } cases[] = {
        {smstFrameQz, smstDefaultQz, {7, 8}},        {smstFrameQz, smstClassicQz, {8, 7}},
        {smstFrameQz, smst3DFrameQz, {8, 7}},        {smstFrameQz, smstFrameQz, {7, 8}},
        {smstFrameQz, smstSolidQz, {9, 5}},          {smstFrameQz, smstThemeDefinedQz, {7, 8}},
        {smstSolidQz, smstDefaultQz, {9, 5}},        {smstDefaultQz, smstDefaultQz, {8, 7}},
        {smstFrameQz, TSortMarkerStyleQz(6), {-1, -1}},
    };
    for (const auto& c : cases) {
        style.SetDefaultSortMarkerStyle(c.Default);
        TSize size;
        style.GetSortMarkerSize(nullptr, c.Asked, size);
        EXPECT_EQ(size.cx, c.Expected.cx) << int(c.Default) << "/" << int(c.Asked);
        EXPECT_EQ(size.cy, c.Expected.cy) << int(c.Default) << "/" << int(c.Asked);
    }
}

namespace {

// The kind also chooses the cell under test: the current one, or one a column to the right in the
// next row (selected) or the row after that (plain).
enum TCellKindQz { ckCurrent, ckSelected, ckPlain };
// hotThisRow puts the mouse over the neighbour to the right in the same row, so the tested cell
// itself isn't under it.
enum THotQz { hotNone, hotThisCell, hotThisRow };

struct HighlightCase {
    const char* Name;
    bool Focus;
    TCellKindQz Cell;
    bool Searching;
    bool Luminate;
    bool Palette;
    TDBGridOptions ExtraOptions;
    TDBGridQzOptions ExtraOptionsQz;
    THotQz Hot;
    Integer MatchColumn;
    bool Highlighted;
    // A function and not a colour: the table is built before the form exists, and the expected
    // blend is worked out only when its case is checked.
    std::function<TColor()> Background;
    TColor FontColor;
};

TColor Inactive() { return ColorToGray(clHighlight); }

} // namespace

// Puts the grid into the state of each case, asks the style for one cell, and compares the answer,
// the background and the font colour. Background and font go in as white and black and are changed
// in place, so where a case expects white and black, the style must end with what it was given.
TEST(GridStyle, HighlightDataCellOverTheGridState)
{
    const TDBGridOptions always{dgAlwaysShowSelection};
    const TDBGridQzOptions hot{dghHotTrack};
    const TDBGridQzOptions hotRows{dghHotTrack, dghRowHighlight};
    const HighlightCase cases[] = {
        {"focused current cell", true, ckCurrent, false, true, false, {}, {}, hotNone, -1, true,
         [] { return clHighlight; }, clHighlightText},
        {"focused selected cell, luminated", true, ckSelected, false, true, false, {}, {}, hotNone, -1, true,
         [] { return Mix(White, clHighlight, true); }, clBlack},
        {"focused selected cell, not luminated", true, ckSelected, false, false, false, {}, {}, hotNone, -1, true,
         [] { return White; }, clBlack},
        {"focused selected cell, palette", true, ckSelected, false, true, true, {}, {}, hotNone, -1, true,
         [] { return White; }, clBlack},
        {"focused current cell while searching", true, ckCurrent, true, true, false, {}, {}, hotNone, -1, true,
         [] { return BlendColors(White, Inactive(), 85.33); }, clBlack},
        {"search match in the current row", true, ckCurrent, true, true, false, {}, {}, hotNone, 0, true,
         [] { return BlendColors(clHighlight, Inactive(), 170.67); }, clHighlightText},
        {"unfocused current cell shown always", false, ckCurrent, false, true, false, always, {}, hotNone, -1, true,
         [] { return Inactive(); }, clHighlightText},
        {"unfocused current cell", false, ckCurrent, false, true, false, {}, {}, hotNone, -1, false,
         [] { return White; }, clBlack},
        {"unfocused selected cell", false, ckSelected, false, true, false, always, {}, hotNone, -1, true,
         [] { return Mix(White, clBtnShadow, false); }, clBlack},
        {"unfocused selected cell, palette", false, ckSelected, false, true, true, always, {}, hotNone, -1, true,
         [] { return clBtnFace; }, clBlack},
        {"hot cell", true, ckPlain, false, true, false, {}, hot, hotThisCell, -1, false,
         [] { return Mix(White, clHighlight, true); }, clBlack},
        {"hot row, other cell", true, ckPlain, false, true, false, {}, hot, hotThisRow, -1, false,
         [] { return White; }, clBlack},
        {"hot row highlighted, other cell", true, ckPlain, false, true, false, {}, hotRows, hotThisRow, -1, false,
         [] { return BlendColors(Mix(White, clHighlight, true), White, 170.67); }, clBlack},
        {"hot cell, palette", true, ckPlain, false, true, true, {}, hot, hotThisCell, -1, false,
         [] { return White; }, clBlack},
    };
    StateGridForm<> f;
    // The grid lays out no data rows yet: give it room for three.
    f.Grid->SetColCount(4);
    f.Grid->SetRowCount(5);
    TDBGridQzStyle* style = DBGridDefaultStyle;
    const Integer row = f.Grid->GetRow();
    const Integer current = f.Grid->GetSelectedIndex();
    // Each case adds its extras to these saved sets, so an option of one case is gone in the next.
    const TDBGridOptions options = f.Grid->GetOptions();
    const TDBGridQzOptions optionsQz = f.Grid->GetOptionsQz();
    for (const HighlightCase& c : cases) {
        f.FocusGrid(c.Focus);
        f.Grid->SetOptions(options + c.ExtraOptions);
        f.Grid->SetOptionsQz(optionsQz + c.ExtraOptionsQz);
        f.Grid->Searching = c.Searching;
        // In the table 0 stands for the current column, whatever its index is; any other value
        // means no match.
        f.Grid->MatchColumn = c.MatchColumn == 0 ? current : -1;
        style->SetLuminateSelection(c.Luminate);
        PaletteDisplay palette(*style, c.Palette);
        // The current cell, a selected cell of the next row, or a plain cell
        // of the row below that.
        const Integer aRow = c.Cell == ckCurrent ? row : c.Cell == ckSelected ? row + 1 : row + 2;
        const Integer dataCol = c.Cell == ckCurrent ? current : current + 1;
        const Integer aCol = f.Grid->DataToRawColumn(dataCol);
        const Integer hotCol = c.Hot == hotThisCell ? aCol : aCol + 1;
        const TRect hotRect = f.Grid->CellRect(hotCol, aRow);
        // Points at the middle of the cell, for example x 30 for a cell from 20 to 40. The point
        // -5, -5 lies outside the grid, so no cell is hot, and what the case before left is
        // cleared.
        f.Grid->UpdateHotTrackAt(c.Hot == hotNone ? -5 : (hotRect.Left + hotRect.Right) / 2,
                                 c.Hot == hotNone ? -5 : (hotRect.Top + hotRect.Bottom) / 2);
        const TGridDrawState state = c.Cell == ckCurrent    ? TGridDrawState{gdSelected, gdFocused}
                                     : c.Cell == ckSelected ? TGridDrawState{gdSelected}
                                                            : TGridDrawState{};
        TColor background = White;
        TFont font;
        font.SetColor(clBlack);
        // The call takes both numberings: aCol and aRow as the grid counts its cells, and dataCol
        // and the row less the top offset as data positions.
        const bool highlighted = style->HighlightDataCell(f.Grid, aCol, aRow, dataCol,
                                                          aRow - f.Grid->GetTopDataOffset(), state, false,
                                                          background, &font);
        // A changed colour doesn't imply true: for the hot cases the style answers false although
        // two of them get a blended background.
        EXPECT_EQ(highlighted, c.Highlighted) << c.Name;
        // Both sides are turned into RGB because one may be a system colour such as clHighlight
        // where the other is already a mixed value.
        EXPECT_EQ(ColorToRGB(background), ColorToRGB(c.Background())) << c.Name;
        EXPECT_EQ(font.GetColor(), c.FontColor) << c.Name;
    }
    // A themed selection keeps the cell's own background under the
    // window text colour.
    f.FocusGrid(true);
    f.Grid->ThemedSelection = true;
    TColor background = White;
    TFont font;
    const Integer aCol = f.Grid->DataToRawColumn(current);
    EXPECT_TRUE(style->HighlightDataCell(f.Grid, aCol, row, current, row - f.Grid->GetTopDataOffset(),
                                         {gdSelected, gdFocused}, false, background, &font));
    EXPECT_EQ(background, White);
    EXPECT_EQ(font.GetColor(), clWindowText);
    style->SetLuminateSelection(true);
}

TEST(GridStyle, SelectedFixedCellColoursPerAreaAndKind)
{
    // Expected wherever the cell counts as title-like: kind 0 in both areas, kind 1 in area 1, and
    // kind 4 there when the footer has the fixed colour.
    const TColor titleLike = BlendColors(RGB(64, 64, 64), clHighlight, 63);
    // The rows for area 1, kind 2 vary the state: with focus, plain clHighlight is used when not
    // luminating or on a palette display; without focus it is a mix with clBtnShadow, or clBtnFace
    // on a palette display.
    const struct {
        Integer Area;
        Integer Kind;
        bool Focus;
        bool Luminate;
        bool Palette;
        bool FooterLikeFixed;
        TColor Background;
        TColor FontColor;
    } cases[] = {
        {0, 0, true, true, false, false, titleLike, clWhite},
        {0, 3, true, true, false, false, Mix(White, clHighlight, true), clBlack},
        {1, 0, true, true, false, false, titleLike, clWhite},
        {1, 1, false, true, false, false, titleLike, clWhite},
        {1, 4, true, true, false, true, titleLike, clWhite},
        {1, 4, true, true, false, false, Mix(White, clHighlight, true), clBlack},
        {1, 2, true, false, false, false, clHighlight, clHighlightText},
        {1, 2, true, true, true, false, clHighlight, clHighlightText},
        {1, 2, false, true, false, false, Mix(White, clBtnShadow, false), clBlack},
        {1, 2, false, true, true, false, clBtnFace, clBlack},
    };
    StateGridForm<> f;
    TDBGridQzStyle* style = DBGridDefaultStyle;
    for (const auto& c : cases) {
        const std::string name = QStringLiteral("area %1 kind %2 focus %3 luminate %4 palette %5")
                                     .arg(c.Area).arg(c.Kind).arg(c.Focus).arg(c.Luminate).arg(c.Palette).toStdString();
        f.FocusGrid(c.Focus);
        style->SetLuminateSelection(c.Luminate);
        PaletteDisplay palette(*style, c.Palette);
        f.Grid->GetFooterParams()->SetColor(c.FooterLikeFixed ? f.Grid->GetFixedColor() : clWindow);
        TColor background = White;
        TFont font;
        font.SetColor(clBlack);
        // Asked first for an unselected cell: the answer is false and white must be untouched, so
        // the second call starts from the same input.
        EXPECT_FALSE(style->GetSelectedCellColors(f.Grid, c.Area, c.Kind, false, background, &font));
        EXPECT_EQ(background, White);
        EXPECT_TRUE(style->GetSelectedCellColors(f.Grid, c.Area, c.Kind, true, background, &font)) << name;
        EXPECT_EQ(ColorToRGB(background), ColorToRGB(c.Background)) << name;
        EXPECT_EQ(font.GetColor(), c.FontColor) << name;
    }
    style->SetLuminateSelection(true);
}

namespace {

// The glyph drawn in black on a white 12 x 10 bitmap with its rectangle at
// (1, 1, 9, 8); one string per pixel row, '#' for a touched pixel.
std::vector<std::string> GlyphRows(TDBGridQzStyle& Style, TSortMarkerStyleQz MarkerStyle, TSortMarkerQz Marker,
                                   TColor& PenAfter)
{
    TBitmap bitmap;
    // The bitmap leaves a margin around the glyph's rectangle, so pixels set outside it show up as
    // well: the 3D frame's up marker starts in row 0, one above the rectangle's top.
    bitmap.SetWidth(12);
    bitmap.SetHeight(10);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 12, 10));
    // A colour the glyph isn't given, so the caller can see from PenAfter that the pen was put
    // back.
    canvas->GetPen()->SetColor(clRed);
    Style.DrawSortMarkerGlyph(canvas, MarkerStyle, clBlack, clBlack, clBlack, Rect(1, 1, 9, 8), Marker);
    PenAfter = canvas->GetPen()->GetColor();
    std::vector<std::string> rows;
    for (Integer y = 0; y < 10; ++y) {
        std::string row;
        for (Integer x = 0; x < 12; ++x)
            row += ColorToRGB(canvas->GetPixel(x, y)) == 0xFFFFFF ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Solid up marker: rows 1 to 5 are 1, 3, 5, 7 and 9 pixels wide, which is the 9 x 5 given in
// SortMarkerSizePerStyle; the down marker has the same rows in reverse. The up and down frames are
// not mirror images of each other, so both directions are listed in full.
TEST(GridStyle, MarkerGlyphsMatchTheirPixelRows)
{
    TDBGridQzStyle style(nullptr);
    const struct {
        TSortMarkerStyleQz MarkerStyle;
        TSortMarkerQz Marker;
        std::vector<std::string> Rows;
    } cases[] = {
        {smstSolidQz, smUpQz,
         {"............", ".....#......", "....###.....", "...#####....", "..#######...", ".#########..",
          "............", "............", "............", "............"}},
        {smstSolidQz, smDownQz,
         {"............", ".#########..", "..#######...", "...#####....", "....###.....", ".....#......",
          "............", "............", "............", "............"}},
        {smstFrameQz, smUpQz,
         {"............", ".....#......", "....##......", "...#..#.....", "...#...#....", "..#....#....",
          "..#.....#...", ".#......#...", ".########...", "............"}},
        {smstFrameQz, smDownQz,
         {"............", ".#########..", ".#......#...", "..#....#....", "..#....#....", "...#..#.....",
          "....#.#.....", "....##......", ".....#......", "............"}},
        {smst3DFrameQz, smUpQz,
         {".....##.....", "....#.#.....", "....#.#.....", "...#...#....", "...#...#....", "..#.....#...",
          "..#.....#...", ".#......#...", "..#######...", "............"}},
        {smst3DFrameQz, smDownQz,
         {"..........#.", ".#########..", ".#.......#..", "..#.....#...", "..#.....#...", "...#...#....",
          "....#..#....", "....#.#.....", "............", "............"}},
        // The theme has no sort arrow here: drawn as the frame.
        {smstThemeDefinedQz, smUpQz,
         {"............", ".....#......", "....##......", "...#..#.....", "...#...#....", "..#....#....",
          "..#.....#...", ".#......#...", ".########...", "............"}},
    };
    for (const auto& c : cases) {
        TColor pen;
        const auto rows = GlyphRows(style, c.MarkerStyle, c.Marker, pen);
        EXPECT_EQ(rows, c.Rows) << int(c.MarkerStyle) << "/" << int(c.Marker);
        EXPECT_EQ(pen, clRed);
    }
    TColor pen;
    const auto none = GlyphRows(style, smstSolidQz, smNoneQz, pen);
    EXPECT_EQ(std::count(none.begin(), none.end(), std::string("............")), 10);
    EXPECT_EQ(pen, clRed);
}

// Each content rectangle is what is left of 50 x 20 after the frame. Solid alone takes a column on
// each side, 1 to 49; a gradient takes two, 2 to 48, and with Draw3D also a row at top and bottom,
// 1 to 19. Themed cells start from 2, 1, 48, 19, and their horizontal border takes one more row,
// down to 18.
TEST(GridStyle, FixedCellFrameContentRectangles)
{
    const struct {
        const char* Name;
        TGridCellFillStyleQz Fill;
        bool Horz, Vert, Draw3D, FillBackground, Flat, StyleThemed;
        // A bottom border costs a row only if it has a line to draw: in the case without a line
        // HorzBorder is on, but the bottom stays at 20.
        TColor HorzLine;
        TRect Content;
    } cases[] = {
        {"solid", cfstSolidQz, false, false, false, true, false, false, clBlack, Rect(1, 0, 49, 20)},
        {"solid, borders, 3D", cfstSolidQz, true, true, true, true, false, false, clBlack, Rect(1, 1, 48, 18)},
        {"gradient, 3D", cfstGradientQz, false, false, true, true, false, false, clBlack, Rect(2, 1, 48, 19)},
        {"gradient", cfstGradientQz, false, false, false, true, false, false, clBlack, Rect(2, 0, 48, 20)},
        {"solid, 3D, flat grid", cfstSolidQz, false, false, true, true, true, false, clBlack, Rect(2, 1, 47, 19)},
        {"right border, unfilled", cfstSolidQz, false, true, false, false, false, false, clBlack, Rect(1, 0, 49, 20)},
        {"bottom border without a line", cfstSolidQz, true, false, false, false, false, false, TColor(0x1FFFFFFF),
         Rect(1, 0, 50, 20)},
        {"themed, borders", cfstThemedQz, true, true, false, true, false, false, clBlack, Rect(2, 1, 48, 18)},
        {"themed", cfstThemedQz, false, false, false, true, false, false, clBlack, Rect(2, 1, 48, 19)},
        {"themed, style themed", cfstThemedQz, false, false, true, true, false, true, clBlack, Rect(2, 1, 48, 19)},
    };
    StateGridForm<> f;
    for (const auto& c : cases) {
        f.Grid->SetFlat(c.Flat);
        TDBGridCellFrameParamsQz params;
        params.FillStyle = c.Fill;
        params.HorzBorder = c.Horz;
        params.VertBorder = c.Vert;
        params.Draw3D = c.Draw3D;
        params.StyleThemed = c.StyleThemed;
        params.HorzLineColor = c.HorzLine;
        params.VertLineColor = clBlack;
        TRect content;
        DBGridDefaultStyle->PaintFixedCellFrame(f.Grid, f.Grid->GetCanvas(), Rect(0, 0, 50, 20), c.FillBackground,
                                                content, params);
        EXPECT_EQ(content, c.Content) << c.Name;
    }
}

TEST(GridStyle, FixedCellFrameRestoresTheClipWhenThePainterRaises)
{
    StateGridForm<> f;
    TCanvas* canvas = f.Grid->GetCanvas();
    TRect before, after;
    GetClipBox(canvas->GetHandle(), before);
    TDBGridCellFrameParamsQz params;
    params.ClipRect = Rect(5, 5, 20, 15);
    f.Grid->FailThemedElement = true;
    TRect content;
    EXPECT_THROW(DBGridDefaultStyle->PaintFixedCellFrame(f.Grid, canvas, Rect(0, 0, 50, 20), true, content, params),
                 Exception);
    GetClipBox(canvas->GetHandle(), after);
    EXPECT_EQ(after, before);
    // Guards the test itself: had the clip been this rectangle from the start, a clip that wasn't
    // restored would pass unnoticed.
    EXPECT_NE(before, params.ClipRect);
}

TEST(GridStyle, WaitCursorNests)
{
    TGuiDriver driver;
    Screen->SetCursor(crCross);
    StopWaitCursor(); // nothing to stop
    EXPECT_EQ(Screen->GetCursor(), crCross);
    // Two starts need two stops: the first stop leaves the hourglass, the second brings back the
    // cross, and a third finds nothing to undo.
    StartWaitCursor();
    StartWaitCursor();
    EXPECT_EQ(Screen->GetCursor(), crHourGlass);
    StopWaitCursor();
    EXPECT_EQ(Screen->GetCursor(), crHourGlass);
    StopWaitCursor();
    EXPECT_EQ(Screen->GetCursor(), crCross);
    StopWaitCursor();
    EXPECT_EQ(Screen->GetCursor(), crCross);
    Screen->SetCursor(crDefault);
}

TEST(GridStyle, NotifiesItsGridsInRegistrationOrder)
{
    StateGridForm<> f;
    std::vector<String> log;
    TDBGridQzStyle style(nullptr);
    std::vector<TStateGridQz*> grids;
    // Not in alphabetical order, so the log can tell registration order from order by name.
    for (const char* name : {"B", "A", "C"}) {
        auto* grid = new TStateGridQz(f.Form.get());
        grid->SetName(name);
        grid->Log = &log;
        grid->SetStyle(&style);
        // Assigning the same style again must not register the grid twice; GridCount stays 3 and a
        // change gives one entry per grid.
        grid->SetStyle(&style);
        grids.push_back(grid);
    }
    EXPECT_EQ(style.GridCount(), 3);
    EXPECT_FALSE(DBGridDefaultStyle->HasGrid(grids[0]));
    log.clear();
    style.SetLuminateSelection(false);
    EXPECT_EQ(log, (std::vector<String>{"B DrawStyleChanged", "A DrawStyleChanged", "C DrawStyleChanged"}));
    log.clear();
    // None of these three may notify: neither the inactive colour nor the default marker style
    // does, and LuminateSelection is already false.
    style.SetSelectionInactiveColor(clRed);
    style.SetDefaultSortMarkerStyle(smstSolidQz);
    style.SetLuminateSelection(false);
    EXPECT_TRUE(log.empty());
    for (auto setter : std::initializer_list<std::function<void()>>{
             [&] { style.SetSelectionColor(clRed); }, [&] { style.SetSelectionFontColor(clRed); },
             [&] { style.SetSortMarkerStyle(smstSolidQz); }, [&] { style.SetGradientEnabledInClassicTheme(true); }}) {
        log.clear();
        setter();
        EXPECT_EQ(log.size(), 3u);
    }
}

TEST(GridStyle, AnAssignedFocusRectangleNoLongerFollowsTheGridDrawStyle)
{
    StateGridForm<> f;
    std::vector<String> log;
    TDBGridQzStyle style(nullptr);
    f.Grid->Log = &log;
    f.Grid->SetStyle(&style);
    const bool initial = GridDefaultDrawStyle->GetDrawFocusFrame();
    EXPECT_EQ(style.GetIsDrawFocusRect(), initial);
    log.clear();
    // Assigns the value it already has. Nothing is to be redrawn, but from here on the style keeps
    // its own value.
    style.SetIsDrawFocusRect(initial);
    EXPECT_TRUE(log.empty());
    GridDefaultDrawStyle->SetDrawFocusFrame(!initial);
    EXPECT_EQ(style.GetIsDrawFocusRect(), initial);
    // Put back at once, because this draw style is a global object that other tests see too.
    GridDefaultDrawStyle->SetDrawFocusFrame(initial);
    log.clear();
    style.SetIsDrawFocusRect(!initial);
    EXPECT_EQ(style.GetIsDrawFocusRect(), !initial);
    EXPECT_EQ(log, (std::vector<String>{"DrawStyleChanged"}));
}

namespace {

// Stands in for a display whose colour count can't be read. The error is raised before the base
// method runs, so a failed call doesn't reach the normal reading of the depth.
class TFailingDepthStyle : public TDBGridQzStyle {
public:
    using TDBGridQzStyle::TDBGridQzStyle;
    bool Fail = false;
    void UpdateColorDepth() override
    {
        if (Fail)
            throw Exception(QStringLiteral("no colour count"));
        TDBGridQzStyle::UpdateColorDepth();
    }
};

// Causes two palette changes, to a different highlight colour and back, so the style can hear of a
// change while the application ends with its own palette.
void ChangeSystemColors()
{
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Highlight, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    QApplication::setPalette(saved);
}

} // namespace

// Unlike PaletteDisplay, nothing here calls UpdateColorDepth: the palette change alone must make
// the style read the depth again.
TEST(GridStyle, ASystemColourChangeRereadsTheColourDepth)
{
    TGuiDriver driver;
    TFailingDepthStyle style(nullptr);
    SetPaletteDisplay(true);
    ChangeSystemColors();
    EXPECT_FALSE(TDBGridQzStyle::IsHighColorDisplay());
    SetPaletteDisplay(false);
    // The exception must not come out of ChangeSystemColors, which would end the test; it has to
    // arrive at the driver. The last entry is checked, since two palette changes can leave two.
    style.Fail = true;
    ChangeSystemColors();
    EXPECT_FALSE(driver.Exceptions.empty());
    EXPECT_EQ(driver.Exceptions.back(), QStringLiteral("no colour count"));
    // After a failed update the style must still be listening, so the next change is read
    // normally.
    style.Fail = false;
    ChangeSystemColors();
    EXPECT_TRUE(TDBGridQzStyle::IsHighColorDisplay());
}

// Each style fills in the colours it draws with and leaves the others at clDefault: the frame its
// line, the 3D frame line and light, solid its fill, classic none. The selected markers take
// clHighlightText.
TEST(GridStyle, SortMarkerColoursPerStyle)
{
    StateGridForm<> f;
    TDBGridQzStyle& style = *DBGridDefaultStyle;
    TColumnQz* column = f.Column(0);
    TGridLineColorsQz* lines = f.Grid->GetGridLineColors();
    const TColor dark = lines->GetDarkColor();
    const TColor bright = lines->GetBrightColor();
    const struct {
        const char* Name;
        TSortMarkerStyleQz MarkerStyle;
        bool Selected;
        TGridCellFillStyleQz TitleFill;
        TColor Fill, Line, Light;
    } cases[] = {
        {"frame", smstFrameQz, false, cfstSolidQz, clDefault, BlendColors(dark, cl3DDkShadow, 50), clDefault},
        {"frame selected", smstFrameQz, true, cfstSolidQz, clDefault, clHighlightText, clDefault},
        {"3D frame", smst3DFrameQz, false, cfstSolidQz, clDefault, BlendColors(dark, cl3DDkShadow, 85), clWindow},
        {"solid", smstSolidQz, false, cfstSolidQz, BlendColors(dark, bright, 128), clDefault, clDefault},
        {"solid selected", smstSolidQz, true, cfstSolidQz, clHighlightText, clDefault, clDefault},
        // Themed titles: the dark line colour itself, as the themed scheme has it.
        {"solid on themed titles", smstSolidQz, false, cfstThemedQz, clNone, clDefault, clDefault},
        {"classic", smstClassicQz, false, cfstSolidQz, clDefault, clDefault, clDefault},
    };
    for (const auto& c : cases) {
        f.Grid->TitleFill = c.TitleFill;
        TColor fill, line, light;
        style.GetSortMarkerColors(c.MarkerStyle, column, fill, line, light, c.Selected);
        // clNone in the table means the dark line colour as it is now. It is read again and not
        // taken from dark above, because the themed title fill set in this round can change the
        // colour scheme.
        EXPECT_EQ(fill, c.Fill == clNone ? lines->GetDarkColor() : c.Fill) << c.Name;
        EXPECT_EQ(line, c.Line) << c.Name;
        EXPECT_EQ(light, c.Light) << c.Name;
    }
}

TEST(GridStyle, GridsRegisterOnceAndOutliveTheirStyleAndCentre)
{
    StateGridForm<> f;
    TStateGridQz* grid = f.Grid;
    EXPECT_TRUE(DBGridDefaultStyle->HasGrid(grid));
    EXPECT_TRUE(DBGridDefaultCenter->HasGrid(grid));
    // Other grids may be registered with the shared style and centre, so the test compares with
    // these counts and not with fixed numbers.
    const Integer styleGrids = DBGridDefaultStyle->GridCount();
    const Integer centreGrids = DBGridDefaultCenter->GridCount();

    auto style = std::make_unique<TDBGridQzStyle>(nullptr);
    auto centre = std::make_unique<TDBGridQzCenter>();
    grid->SetStyle(style.get());
    grid->SetCenter(centre.get());
    EXPECT_EQ(DBGridDefaultStyle->GridCount(), styleGrids - 1);
    EXPECT_EQ(DBGridDefaultCenter->GridCount(), centreGrids - 1);
    // The grid outlives both. A freed style is replaced by the default one, where the grid is
    // registered again; a freed centre leaves null.
    style.reset();
    centre.reset();
    EXPECT_EQ(grid->GetStyle(), DBGridDefaultStyle);
    EXPECT_TRUE(DBGridDefaultStyle->HasGrid(grid));
    EXPECT_EQ(grid->GetDBGridCenter(), nullptr);

    // The defaults freed first leave every grid without them.
    TDBGridQzStyle* defaultStyle = DBGridDefaultStyle;
    TDBGridQzCenter* defaultCentre = DBGridDefaultCenter;
    auto* other = new TStateGridQz(f.Form.get());
    // Deleting the defaults also sets the global pointers to null. With no default left to fall
    // back on, both grids end without a style, unlike after the reset of the private style above.
    delete defaultStyle;
    delete defaultCentre;
    EXPECT_EQ(DBGridDefaultStyle, nullptr);
    EXPECT_EQ(DBGridDefaultCenter, nullptr);
    EXPECT_EQ(other->GetStyle(), nullptr);
    EXPECT_EQ(other->GetDBGridCenter(), nullptr);
    EXPECT_EQ(grid->GetStyle(), nullptr);
    // Creates the defaults again for the tests that follow. Grids that lost their style are not
    // taken over by the new one: it starts with no grids.
    DBGridDefaultStyle = new TDBGridQzStyle(nullptr);
    DBGridDefaultCenter = new TDBGridQzCenter();
    delete other;
    EXPECT_EQ(DBGridDefaultStyle->GridCount(), 0);
}

// The cell is 50 x 20 in both cases; the cell border within the fill costs one more column at the
// right, 48 against 49, while the bottom stays at 18.
TEST(GridStyle, TitleBackgroundFramesFromTheTitleState)
{
    StateGridForm<> f;
    const struct {
        bool CellBorder;
        TRect Content;
    } cases[] = {{false, Rect(1, 1, 49, 18)}, {true, Rect(1, 1, 48, 18)}};
    for (const auto& c : cases) {
        TDBGirdDrawTitleStateQz state;
        state.BorderInFillStyle = true;
        state.CellBorderInFillStyle = c.CellBorder;
        state.Draw3D = true;
        TRect content;
        DBGridDefaultStyle->PaintTitleCellBackground(f.Grid, f.Grid->GetCanvas(), Rect(0, 0, 50, 20), true, content,
                                                     {}, state, TRect());
        EXPECT_EQ(content, c.Content) << c.CellBorder;
    }
}
