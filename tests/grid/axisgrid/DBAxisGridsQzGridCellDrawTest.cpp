// The axis grid's composition of a data cell, checked on the pixels of the
// grid's canvas: check boxes, in-cell buttons and their transparency, and
// where a cell's hint goes.
#include "AxisGridFixtures.h"
#include "GridFormFixture.h"
#include "Themes.h"
#include "DBAxisGridsQzHelpers_p.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Answers a fixed button transparency.
class TCellGrid : public TLiveAxisGrid {
    T_CLASS(TCellGrid, TLiveAxisGrid)
public:
    using TLiveAxisGrid::TLiveAxisGrid;
    Integer Transparency = 0;
    Integer GetEditButtonTransparency(Integer, Integer, TAxisColCellParamsQz*, const TRect&) override
    {
        return Transparency;
    }
};

struct CellGrid {
    TItemsFixture Items;
    GridOnForm<TCellGrid> Form{400, 140};
    TCellGrid& Grid = *Form.Grid;
    TCanvas* Canvas = Grid.GetCanvas();

    CellGrid() { Grid.SetDataSource(Items.Source.get()); }
    QRgb Pixel(Integer X, Integer Y) { return Grid.BackingImage()->pixel(X, Y); }
    // Draws the bar's cell of the current record in Rect on Background.
    void DrawCell(TAxisBarQz* Bar, const TRect& Rect, TColor Background = clYellow)
    {
        TAxisColCellParamsQz* params = Grid.GetColCellParams();
        Bar->FillColCellParams(params);
        params->Background = Background;
        params->State = TGridDrawState();
        Grid.DrawDataCellContent(5, 5, 0, 0, params, Rect, Bar);
    }
    // The bounds of the pixels in Rect that are not Background.
    TRect InkBounds(const TRect& Rect, TColor Background = clYellow)
    {
        TRect r{Rect.Right, Rect.Bottom, Rect.Left, Rect.Top};
        for (Integer y = Rect.Top; y < Rect.Bottom; ++y)
            for (Integer x = Rect.Left; x < Rect.Right; ++x)
                if (Pixel(x, y) != Rgb(Background))
                    r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                         std::max(r.Bottom, y + 1)};
        return r;
    }
    // NAME as a pick-list cell whose buttons always show: a main button of
    // width 14 and an ellipsis button of width 12, 18 pixels high.
    TTestBar* ButtonBar()
    {
        TTestBar* bar = Grid.Bar(1);
        bar->GetPickList()->SetText("pen\nink");
        bar->SetAlwaysShowEditButton(true);
        bar->GetEditButton()->SetWidth(14);
        TEditButtonQz* extra = bar->GetEditButtons()->Add();
        extra->SetStyle(ebsEllipsisQz);
        extra->SetWidth(12);
        bar->SetEditButtonsWidthCache(18);
        return bar;
    }
};

} // namespace

TEST(AxisGridCellDraw, CheckBoxIsCentredOrTakesANarrowCellWhole)
{
    CellGrid g;
    TTestBar* active = g.Grid.Bar(3);
    active->SetCheckboxes(true);
    const TSize box = DefaultCheckBoxSizeQz();
    const TRect wide = Rect(0, 0, 100, 30);
    g.DrawCell(active, wide);
    const Integer left = 50 - box.cx / 2;
    const Integer top = 15 - box.cy / 2;
    EXPECT_EQ(g.InkBounds(wide), Rect(left, top, left + box.cx, top + box.cy));

    const TRect narrow = Rect(200, 0, 200 + box.cx - 5, 30);
    g.DrawCell(active, narrow);
    const TRect ink = g.InkBounds(narrow);
    EXPECT_EQ(ink.Left, narrow.Left);
    EXPECT_EQ(ink.Right, narrow.Right);
}

TEST(AxisGridCellDraw, ButtonsSitAtTheRightAndTheStripBelowIsFilled)
{
    CellGrid g;
    TTestBar* bar = g.ButtonBar();
    const TRect cell = Rect(0, 0, 120, 30);
    g.Canvas->GetBrush()->SetColor(Sentinel);
    g.Canvas->FillRect(cell);
    g.DrawCell(bar, cell);
    EXPECT_NE(g.InkBounds(Rect(94, 0, 108, 18)), TRect(108, 18, 94, 0)) << "main button drawn";
    EXPECT_NE(g.InkBounds(Rect(108, 0, 120, 18)), TRect(120, 18, 108, 0)) << "extra button drawn";
    for (Integer x : {95, 107, 110, 119})
        EXPECT_EQ(g.Pixel(x, 25), Rgb(clYellow)) << "strip below the buttons at " << x;
    EXPECT_EQ(g.InkBounds(Rect(60, 0, 94, 30)), TRect(94, 30, 60, 0)) << "the text stops before the buttons";

    bar->SetAlwaysShowEditButton(false);
    g.Canvas->GetBrush()->SetColor(Sentinel);
    g.Canvas->FillRect(cell);
    g.DrawCell(bar, cell);
    EXPECT_EQ(g.InkBounds(Rect(94, 0, 120, 30)), TRect(120, 30, 94, 0)) << "no buttons: plain cell";
}

// An extra button without a width of its own is as wide as a standard
// button, whatever the main button's width: the buttons fill the strip the
// cell keeps for them up to its right end.
TEST(AxisGridCellDraw, AnExtraButtonWithoutAWidthTakesTheStandardWidth)
{
    CellGrid g;
    TTestBar* bar = g.ButtonBar();
    bar->GetEditButton()->SetWidth(8);
    bar->GetEditButtons()->GetItem(0)->SetWidth(0);
    const TRect cell = Rect(0, 0, 120, 30);
    g.Canvas->GetBrush()->SetColor(Sentinel);
    g.Canvas->FillRect(cell);
    g.DrawCell(bar, cell);
    const Integer left = cell.Right - bar->GetMainEditButtonWidth();
    ASSERT_GT(bar->GetMainEditButtonWidth(), 8 + 12);
    Integer unpainted = 0;
    for (Integer y = 0; y < 18; ++y)
        for (Integer x = left; x < cell.Right; ++x)
            unpainted += g.Pixel(x, y) == Rgb(Sentinel);
    EXPECT_EQ(unpainted, 0);
}

// 0 draws the button as it is, 100 leaves only the cell colour, 50 is the
// mean of the two.
TEST(AxisGridCellDraw, TransparentButtonsAreBlended)
{
    CellGrid g;
    TTestBar* bar = g.ButtonBar();
    const TRect cell = Rect(0, 0, 120, 30);
    auto buttonPixels = [&](Integer Transparency) {
        g.Grid.Transparency = Transparency;
        g.DrawCell(bar, cell, clRed);
        return g.Grid.BackingImage()->copy(94, 0, 26, 18);
    };
    const QImage opaque = buttonPixels(0);
    const QImage invisible = buttonPixels(100);
    const QImage half = buttonPixels(50);
    int differing = 0;
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x) {
            EXPECT_EQ(invisible.pixel(x, y), Rgb(clRed)) << x << "," << y;
            const QRgb o = opaque.pixel(x, y);
            if (o == Rgb(clRed))
                continue;
            ++differing;
            const QRgb h = half.pixel(x, y);
            EXPECT_NEAR(qGreen(h), (qGreen(o) + 0) / 2, 2) << x << "," << y;
            EXPECT_NEAR(qRed(h), (qRed(o) + 255) / 2, 2) << x << "," << y;
        }
    EXPECT_GT(differing, 100);
    EXPECT_GE(GetSharedButtonBitmap(0, 0)->GetWidth(), g.Grid.GetWidth()) << "the shared bitmap covers the grid";
}

TEST(AxisGridCellDraw, HintPositionByAlignment)
{
    CellGrid g;
    TTestBar* name = g.Grid.Bar(1);
    const String text = "a text much wider than its cell";
    name->OnColCellParams = [&](bool, TAxisColCellParamsQz* Params) { Params->Text = text; };
    name->SetWordWrap(false);
    const TRect cell = Rect(10, 20, 60, 40);
    const Integer R = cell.Right;
    const struct {
        TAlignment Alignment;
        bool Flat;
    } cases[] = {{taLeftJustify, false}, {taRightJustify, false}, {taCenter, false}, {taLeftJustify, true}};
    for (const auto& c : cases) {
        name->SetAlignment(c.Alignment);
        g.Grid.SetFlat(c.Flat);
        THintInfo info;
        info.CursorRect = cell;
        g.Grid.FillCellHintParams(Point(20, 25), info, name);
        const Integer w = g.Canvas->TextWidth(text);
        Integer x = cell.Left - 1;
        if (c.Alignment == taRightJustify)
            x = R - w - 6;
        if (c.Alignment == taCenter)
            x = R + w / 2 - w - (R - cell.Left - 4) / 2 - 5;
        EXPECT_EQ(info.HintStr, text);
        EXPECT_EQ(info.HintPos, Point(x + 1, cell.Top - (c.Flat ? 2 : 1))) << int(c.Alignment);
        EXPECT_EQ(info.HintMaxWidth, 0) << "no word wrap";
    }
}

TEST(AxisGridCellDraw, HintTextAndWidthByCell)
{
    CellGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->SetWordWrap(false);
    THintInfo info;
    info.CursorRect = Rect(0, 0, 200, 20);
    g.Grid.FillCellHintParams(Point(5, 5), info, name);
    EXPECT_EQ(info.HintStr, "") << "a fitting text has no hint";

    // The event gives a long text to every cell that has a text.
    name->OnColCellParams = [&](bool, TAxisColCellParamsQz* Params) {
        if (!Params->Text.isEmpty())
            Params->Text = "a text much wider than its cell";
    };
    name->SetAlwaysShowEditButton(true);
    name->TextAreaRightCut = 30;
    info.CursorRect = Rect(0, 0, 60, 20);
    g.Grid.FillCellHintParams(Point(50, 5), info, name);
    EXPECT_EQ(info.HintStr, "") << "over an always-shown button";
    info.CursorRect = Rect(0, 0, 60, 20);
    g.Grid.FillCellHintParams(Point(10, 5), info, name);
    EXPECT_EQ(info.HintStr, "a text much wider than its cell");
    EXPECT_EQ(info.CursorRect.Right, 30);

    name->SetAlwaysShowEditButton(false);
    name->TextAreaRightCut = 0;
    name->SetWordWrap(true);
    info.CursorRect = Rect(0, 0, 60, 30);
    info.HintMaxWidth = 0;
    g.Grid.FillCellHintParams(Point(5, 5), info, name);
    EXPECT_EQ(info.HintMaxWidth, 56) << "word wrap: the cell width less 4";

    TTestBar* active = g.Grid.Bar(3);
    active->SetCheckboxes(true);
    active->GetPickList()->SetText("否\n是");
    info.CursorRect = Rect(0, 0, 200, 20);
    g.Grid.FillCellHintParams(Point(5, 5), info, active);
    EXPECT_EQ(info.HintStr, "是") << "a check box always shows its pick-list text";
}

// A cell whose text fits across but not within the hint text margin down
// the cell gets a hint; the margin is not taken off its width.
TEST(AxisGridCellDraw, HintTextMarginIsTakenOffTheCellsHeight)
{
    CellGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->SetWordWrap(false);
    THintInfo info;
    info.CursorRect = Rect(0, 0, 200, 40);
    g.Grid.FillCellHintParams(Point(5, 5), info, name);
    const TSize text = g.Canvas->TextExtent(name->GetPickListText());
    const Integer margin = g.Grid.GetHintTextMargin();
    const struct {
        Integer Width, Height;
        bool Hint;
    } cases[] = {{text.cx + 5, text.cy + 20, false},
                 {text.cx + 40, text.cy + margin - 1, false},
                 {text.cx + 40, text.cy + margin - 2, true}};
    for (const auto& c : cases) {
        info.CursorRect = Rect(0, 0, c.Width, c.Height);
        g.Grid.FillCellHintParams(Point(5, 5), info, name);
        EXPECT_EQ(!info.HintStr.isEmpty(), c.Hint) << c.Width << " x " << c.Height;
    }
}

// A drop-down box cell shows its text like a text cell.
TEST(AxisGridCellDraw, ADropDownBoxCellShowsItsText)
{
    CellGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->GetDropDownBox()->SetListSource(g.Items.Source.get());
    ASSERT_EQ(name->GetCellKind(), 7);
    const TRect cell = Rect(0, 0, 120, 30);
    g.Canvas->GetBrush()->SetColor(clYellow);
    g.Canvas->FillRect(cell);
    g.DrawCell(name, cell);
    EXPECT_FALSE(IsRectEmpty(g.InkBounds(cell))) << "the text";
}

// Every cell kind side by side with its buttons, one of them transparent,
// saved for a look at CJ_GRAB_DIR when it is set.
TEST(AxisGridCellDraw, GrabOfEveryCellKind)
{
    CellGrid g;
    TTestBar* button = g.ButtonBar();
    g.Grid.Bar(3)->SetCheckboxes(true);
    g.Grid.Bar(2)->SetAlignment(taRightJustify);
    g.Canvas->GetBrush()->SetColor(clWindow);
    g.Canvas->FillRect(Rect(0, 0, 400, 140));
    g.DrawCell(button, Rect(0, 0, 120, 30), clWindow);
    g.DrawCell(g.Grid.Bar(2), Rect(120, 0, 200, 30), clWindow);
    g.DrawCell(g.Grid.Bar(3), Rect(200, 0, 240, 30), clWindow);
    g.Grid.Transparency = 50;
    g.DrawCell(button, Rect(0, 40, 120, 70), clWindow);
    g.Grid.SetDrawGraphicData(true);
    g.DrawCell(g.Grid.Bar(6), Rect(240, 0, 400, 30), clWindow);
    const QString dir = qEnvironmentVariable("CJ_GRAB_DIR");
    if (!dir.isEmpty())
        g.Grid.BackingImage()->copy(0, 0, 400, 80).save(QDir(dir).filePath("axis-grid-cells.png"));
    EXPECT_NE(g.InkBounds(Rect(0, 0, 400, 80), clWindow), TRect(400, 80, 0, 0));
}

// The tooltip window measures with the cell's font that comes as its data.
TEST(AxisGridCellDraw, TheTooltipWindowMeasuresWithTheCellsFont)
{
    CellGrid g;
    TGridToolTipsWindowQz tip(nullptr);
    const String text = "a long tooltip text";
    const TRect plain = tip.CalcHintRect(1000, text, nullptr);
    TFont big;
    big.SetSize(24);
    big.SetColor(clRed);
    const TRect measured = tip.CalcHintRect(1000, text, &big);
    EXPECT_GT(measured.Width(), plain.Width());
    EXPECT_GT(measured.Height(), plain.Height());
    EXPECT_EQ(tip.GetCanvas()->GetFont()->GetColor(), clWindowText);
}

// Style 1 is a plain fill with themes off and the theme's header item with
// them on, cut to the outer rectangle, which is filled.
TEST(AxisGridCellDraw, StyleOneIsTheThemesHeaderItem)
{
    CellGrid g;
    const TRect cell = Rect(10, 10, 90, 30);
    const TRect outer = Rect(10, 10, 80, 26);
    auto draw = [&](bool Themed, const TRect& Outer) {
        ThemeServices()->SetEnabledForTesting(Themed);
        g.Canvas->GetBrush()->SetColor(clWhite);
        g.Canvas->FillRect(Rect(0, 0, 120, 50));
        g.Canvas->GetBrush()->SetColor(clYellow);
        g.Grid.DrawThemedElement(1, cell, clDefault, false, false, Outer, false, false);
        ThemeServices()->SetEnabledForTesting(false);
    };
    draw(false, TRect());
    EXPECT_EQ(g.InkBounds(cell), TRect(cell.Right, cell.Bottom, cell.Left, cell.Top)) << "a yellow fill";
    draw(true, TRect());
    EXPECT_NE(g.InkBounds(cell), TRect(cell.Right, cell.Bottom, cell.Left, cell.Top)) << "the theme's picture";
    draw(true, outer);
    EXPECT_EQ(g.Pixel(85, 20), Rgb(clWhite)) << "nothing outside the outer rectangle";
    EXPECT_EQ(g.Pixel(40, 28), Rgb(clWhite));
}
