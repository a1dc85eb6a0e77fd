// The data grid's painting: cell lines, 3D cells, the paint entry, the
// indicator and title cells, the data and footer cells, hover tracking and
// the colours of highlighted cells, under the offscreen platform.
#include "AxisGridFixtures.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzScrollBars.h"
#include "DBGridQzSelection.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"
#include "DBAxisGridsQzHelpers_p.h"
#include "DBGridQzHelpers_p.h"
#include "GridFormFixture.h"
#include "HeldEditButtonChecks.h"
#include "ImgList.h"
#include "Math.h"
#include "StdCtrls.h"
#include "Themes.h"
#include "ToolCtrlsQz.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <functional>
#include <set>

namespace {

// A data grid whose protected painting and hover slots the tests reach.
class TPaintDBGridQz : public TDBGridQz {
    T_CLASS(TPaintDBGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TCustomDBGridQz::CellHasHotTrack;
    using TCustomDBGridQz::GetCellBorderParams;
    using TCustomDBGridQz::UpdateHotTrackAt;
    using TCustomDBGridQz::PaintIndicatorDropDownSign;
    using TCustomDBGridQz::PaintTitleFilterArrow;
    using TCustomDBGridQz::PaintIndicatorGlyph;

    // The cells painted since the set was last cleared.
    std::set<std::pair<Integer, Integer>> Painted;
    // Notes the cell before the inherited painting and runs the hook after it, so the hook can
    // paint over a finished cell. Painted grows until a test clears it, and IndicatorRect keeps
    // the Rect of column 0 on the current row.
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override
    {
        Painted.insert({ACol, ARow});
        if (ACol == 0 && ARow == GetRow())
            IndicatorRect = Rect;
        TDBGridQz::DrawCell(ACol, ARow, State, Rect);
        if (AfterDrawCell)
            AfterDrawCell(ACol, ARow, Rect);
    }
    // Runs after each cell is painted, on the grid's canvas.
    std::function<void(Integer, Integer, const TRect&)> AfterDrawCell;
    // The rectangles of the current row's indicator cell and of the row
    // marker, as last painted.
    TRect IndicatorRect, MarkerRect;
    // MarkerRect keeps its last value when no marker is painted, so a test that compares it has to
    // reset it first.
    void PaintIndicatorGlyph(Integer Index, const TRect& Rect, Integer DX, Integer DY) override
    {
        MarkerRect = Rect;
        TDBGridQz::PaintIndicatorGlyph(Index, Rect, DX, DY);
    }
};

// The constructor and Lay both use this width, so pixel positions inside a cell can be reckoned
// from 60.
constexpr Integer ColWidth = 60;

// A shown data grid over the three items: ID, NAME, PRICE and ACTIVE, each
// ColWidth wide, in a fixed-metric font.
struct ItemsGridForm {
    // Members are destroyed in reverse order: the form and the grid it owns go before Items, so
    // the data source outlives the grid that shows it, and Driver goes last.
    TGuiDriver Driver;
    TItemsFixture Items;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TPaintDBGridQz* Grid = nullptr;

    // Width and Height are the grid's size; the form is made 20 and 40 larger so that it does not
    // cut the grid.
    explicit ItemsGridForm(Integer Width = 320, Integer Height = 160)
    {
        Form->SetBounds(0, 0, Width + 20, Height + 40);
        Grid = new TPaintDBGridQz(Form.get());
        Grid->SetBorderStyle(bsNone);
        Grid->GetFont()->SetName(QStringLiteral("Courier New"));
        for (const char* name : {"ID", "NAME", "PRICE", "ACTIVE"}) {
            TColumnQz* column = Grid->GetColumns()->Add();
            column->SetFieldName(name);
            column->SetWidth(ColWidth);
        }
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, Width, Height);
        Grid->SetDataSource(Items.Source.get());
        Form->Show();
        Driver.ProcessEvents();
        Lay();
    }
    // Four data columns ColWidth wide behind the indicator.
    void Lay()
    {
        Grid->SetColCount(Grid->GetIndicatorColCount() + 4);
        for (Integer col = Grid->GetIndicatorColCount(); col < Grid->GetColCount(); ++col)
            Grid->SetColWidths(col, ColWidth);
    }
    // NAME as a pick list whose main button and one extra button always
    // show in its cells.
    TColumnQz* NameWithEditButtons()
    {
        TColumnQz* name = Grid->GetColumns()->GetColumn(1);
        // The list takes its items from lines of text, so this makes two entries. A column with a
        // pick list is what gives the cells their main button; the extra one is added to it.
        name->GetPickList()->SetText(QStringLiteral("pen\nink"));
        name->SetAlwaysShowEditButton(true);
        name->GetEditButtons()->Add()->SetVisible(true);
        Lay();
        return name;
    }
    // The whole grid is marked for repainting first, so the picture also shows changes that did
    // not invalidate anything themselves.
    QImage Grab()
    {
        Grid->Invalidate();
        return Driver.Grab(Grid);
    }
    TRect Cell(Integer Col, Integer Row) { return Grid->CellRect(Col, Row); }
    // NAME and PRICE under the parent title "Item", the title row Height
    // high.
    void GroupTitles(Integer Height)
    {
        Grid->GetColumns()->GetColumn(1)->GetTitle()->SetCaption(QStringLiteral("Item|Name"));
        Grid->GetColumns()->GetColumn(2)->GetTitle()->SetCaption(QStringLiteral("Item|Price"));
        Grid->GetTitleParams()->SetMultiTitle(true);
        Lay();
        Grid->GetHeadTree()->BuildFromColumns(Grid);
        Grid->SetRowHeights(0, Height);
        Grid->CalcNodeHeights(Grid->GetHeadTree());
    }
    // Whether some pixel of the cell has Color.
    bool CellShows(const QImage& Image, Integer Col, Integer Row, TColor Color)
    {
        const TRect r = Cell(Col, Row);
        for (Integer y = r.Top; y < r.Bottom; ++y)
            for (Integer x = r.Left; x < r.Right; ++x)
                if (Image.pixel(x, y) == Rgb(Color))
                    return true;
        return false;
    }
    struct TLine {
        bool Visible;
        TColor Color;
    };
    TLine Line(Integer Col, Integer Row, Integer Side)
    {
        // The starting values are what a caller sees if the grid leaves an out parameter alone: no
        // line, and a colour of none.
        bool extends = false, visible = false;
        TColor color = clNone;
        Grid->GetCellBorderParams(Col, Row, extends, color, visible, Side);
        return {visible, color};
    }
};

} // namespace

// Each case changes a few settings of a new grid and asks for one side of one cell. The colour is
// compared just where a line is expected and the case names one.
TEST(DBGridPaint, LineRulesPerBandAndSide)
{
    ItemsGridForm f;
    TDBGridLineParamsQz* lines = f.Grid->GetGridLineParams();
    // Column 0 is the indicator, so with four data columns last is the fourth of them. Row 0 holds
    // the titles and row 1 the first record.
    const Integer title = 0, data = 1, last = f.Grid->GetColCount() - 1;
    const TColor dark = lines->GetDarkColor();
    const struct {
        const char* Name;
        std::function<void()> Set;
        Integer Col, Row, Side;
        bool Visible;
        TColor Color; // clDefault: any colour
    } cases[] = {
        {"data right", [] {}, 2, data, GridSideRightQz, true, clDefault},
        {"zero-width column", [&] { f.Grid->GetColumns()->GetColumn(1)->SetVisible(false); }, 2, data,
         GridSideRightQz, false, clDefault},
        {"col lines off, data lines on",
         [&] {
             // The options' own column lines go off while the line parameters ask for them on data
             // cells; the explicit setting is expected to win.
             f.Grid->SetOptions(f.Grid->GetOptions() - TDBGridOptions{dgColLines});
             lines->SetDataVertLines(true);
             lines->SetDataVertColor(clRed);
         },
         2, data, GridSideRightQz, true, clRed},
        {"data vert colour none",
         [&] {
             lines->SetDataVertLines(true);
             lines->SetDataVertColor(clNone);
         },
         2, data, GridSideRightQz, false, clDefault},
        {"boundaries, last column", [&] { lines->SetGridBoundaries(true); }, last, data, GridSideRightQz, true,
         dark},
        {"boundaries, last row without empty-space style",
         [&] {
             lines->SetGridBoundaries(true);
             lines->SetVertEmptySpaceStyle(dessNonQz);
         },
         2, f.Grid->GetRowCount() - 1, GridSideBottomQz, true, dark},
        {"explicit boundary colour none",
         [&] {
             lines->SetGridBoundaries(true);
             lines->SetDataBoundaryColor(clNone);
         },
         last, data, GridSideRightQz, false, clDefault},
        {"frozen edge dark",
         [&] {
             // With two fixed columns, the right side of column 1 is the edge of the frozen part.
             // It keeps the dark colour although data lines are set to red, while column 2 in the
             // next case is red.
             f.Grid->SetFixedColCount(2);
             lines->SetDataVertColor(clRed);
         },
         1, data, GridSideRightQz, true, dark},
        {"next to the frozen edge", [&] { lines->SetDataVertColor(clRed); }, 2, data, GridSideRightQz, true, clRed},
        {"border in fill style: data title", [&] { f.Grid->GetTitleParams()->SetBorderInFillStyle(true); }, 2,
         title, GridSideRightQz, false, clDefault},
        {"border in fill style: indicator title vertical",
         [&] { f.Grid->GetTitleParams()->SetBorderInFillStyle(true); }, 0, title, GridSideRightQz, true, clDefault},
        {"border in fill style: indicator title horizontal",
         [&] { f.Grid->GetTitleParams()->SetBorderInFillStyle(true); }, 0, title, GridSideBottomQz, false,
         clDefault},
        {"multi-title vertical", [&] { f.Grid->GetTitleParams()->SetMultiTitle(true); }, 2, title, GridSideRightQz,
         false, clDefault},
        {"multi-title boundary kept",
         [&] {
             f.Grid->GetTitleParams()->SetMultiTitle(true);
             lines->SetGridBoundaries(true);
         },
         last, title, GridSideRightQz, true, clDefault},
        {"title horizontal", [&] { f.Grid->GetTitleParams()->SetHorzLineColor(clBlue); }, 2, title,
         GridSideBottomQz, true, clBlue},
    };
    for (const auto& c : cases) {
        ItemsGridForm g;
        // The Set functions reach the grid through f.Grid and lines, captured by reference. Both
        // are pointed at this case's new grid before Set runs; otherwise the changes would pile up
        // on the first grid while the new one is measured.
        f.Grid = g.Grid;
        lines = g.Grid->GetGridLineParams();
        c.Set();
        const auto line = g.Line(c.Col, c.Row, c.Side);
        EXPECT_EQ(line.Visible, c.Visible) << c.Name;
        if (c.Visible && c.Color != clDefault)
            EXPECT_EQ(line.Color, c.Color) << c.Name;
    }
}

TEST(DBGridPaint, LinesOnScreenFollowTheRules)
{
    ItemsGridForm f;
    TDBGridLineParamsQz* lines = f.Grid->GetGridLineParams();
    lines->SetDataVertColor(clRed);
    lines->SetDataHorzColor(clBlue);
    const QImage image = f.Grab();
    const TRect cell = f.Cell(2, 1);
    // A cell's lines lie inside its rectangle, in the last pixel column and the last pixel row,
    // and the probes keep 3 pixels away from the corner where the two meet.
    EXPECT_EQ(image.pixel(cell.Right - 1, cell.Top + 3), Rgb(clRed));
    EXPECT_EQ(image.pixel(cell.Left + 3, cell.Bottom - 1), Rgb(clBlue));
}

TEST(DBGridPaint, Draw3DTable)
{
    ItemsGridForm f;
    const struct {
        TDBGridQzOptions Options;
        Integer Col, Row;
        bool Fixed;
        bool Expected;
    } cases[] = {
        {{dghFixed3D}, 0, 1, true, true},      {{dghFixed3D}, 1, 0, true, true},
        {{}, 1, 0, true, false},               {{dghData3D}, 1, 1, false, true},
        {{dghData3D}, 1, 1, true, false},      {{dghFrozen3D}, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        // The given options replace the whole set, so each case sees just the 3D option it names.
        // dghFrozen3D alone does nothing for column 1 here because no data column is frozen yet.
        f.Grid->SetOptionsQz(c.Options);
        TGridDrawState state;
        if (c.Fixed)
            state.Include(gdFixed);
        EXPECT_EQ(f.Grid->IsDrawCell3D(c.Col, c.Row, state, TRect()), c.Expected)
            << c.Col << "," << c.Row << " fixed " << c.Fixed;
    }
    // Frozen columns and footers.
    f.Grid->SetFixedColCount(2);
    f.Grid->SetOptionsQz({dghFrozen3D});
    EXPECT_TRUE(f.Grid->IsDrawCell3D(1, 1, {}, TRect()));
    EXPECT_FALSE(f.Grid->IsDrawCell3D(2, 1, {}, TRect()));
    f.Grid->SetFooterRowCount(1);
    f.Grid->UpdateRowCount();
    // Footer rows are numbered after the data rows, so the row count is the index of the first
    // footer. UpdateRowCount has to run before, to take the new footer in.
    const Integer footer = f.Grid->GetRowCount();
    f.Grid->SetOptionsQz({dghData3D});
    EXPECT_FALSE(f.Grid->IsDrawCell3D(2, footer, {}, TRect()));
    f.Grid->SetOptionsQz({dghData3D, dghFooter3D});
    EXPECT_TRUE(f.Grid->IsDrawCell3D(2, footer, {}, TRect()));
    // The filter cell is never 3D.
    f.Grid->GetSTFilter()->SetVisible(true);
    f.Grid->UpdateRowCount();
    f.Grid->SetOptionsQz({dghFixed3D});
    ASSERT_EQ(f.Grid->GetTopDataOffset(), 2);
    EXPECT_FALSE(f.Grid->IsDrawCell3D(2, 1, {gdFixed}, TRect()));
    EXPECT_TRUE(f.Grid->IsDrawCell3D(2, 0, {gdFixed}, TRect()));
}

// A check box is centred by halves of the room and of the box; on an axis
// too small for it, it starts at the room's edge and is cut at its end.
TEST(DBGridPaint, CheckBoxRectCentredOrCut)
{
    TDBGridQz grid(nullptr);
    const TSize box = DefaultCheckBoxSizeQz();
    // Halving room and box apart is not the same as halving the difference. For a box 13 wide the
    // room is 20: 20 / 2 - 13 / 2 is 10 - 6 = 4, while (20 - 13) / 2 would be 3.
    const Integer w = box.cx, h = box.cy;
    const struct {
        TRect Room;
        TRect Expected;
    } cases[] = {
        {{10, 20, 10 + w + 7, 20 + h + 7}, {10 + (w + 7) / 2 - w / 2, 20 + (h + 7) / 2 - h / 2, 0, 0}},
        {{10, 20, 10 + w, 20 + h}, {10, 20, 10 + w, 20 + h}},
        {{10, 20, 10 + w - 3, 20 + h - 2}, {10, 20, 10 + w - 3, 20 + h - 2}},
    };
    for (const auto& c : cases) {
        TRect r = c.Room;
        grid.CenterCheckBoxRect(r);
        TRect expected = c.Expected;
        // A Right of 0 in the table marks a case where the box keeps its full size, so the far
        // edges are filled in from the box. The cases with an exact or short room spell them out.
        if (expected.Right == 0) {
            expected.Right = expected.Left + w;
            expected.Bottom = expected.Top + h;
        }
        EXPECT_EQ(r, expected) << c.Room.Width() << "x" << c.Room.Height();
    }
}

// The focus rectangle of a row-select grid: drawn by default drawing in a
// focused grid.
TEST(DBGridPaint, RowFocusRectOnlyInAFocusedRowSelectGridThatDrawsByDefault)
{
    ItemsGridForm f;
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();
    ASSERT_TRUE(f.Grid->Focused());
    // Focus alone is not enough. The rectangle needs dgRowSelect as well, and it goes again when
    // default drawing is switched off, as the handlers then draw the row.
    EXPECT_FALSE(f.Grid->IsRowFocusRectDrawn());
    f.Grid->SetOptions(f.Grid->GetOptions() + TDBGridOptions{dgRowSelect});
    EXPECT_TRUE(f.Grid->IsRowFocusRectDrawn());
    f.Grid->SetDefaultDrawing(false);
    EXPECT_FALSE(f.Grid->IsRowFocusRectDrawn());
}

TEST(DBGridPaint, TheFilterRowTakesItsOwnColourFontAndLines)
{
    ItemsGridForm f;
    TSTDBGridQzFilter* filter = f.Grid->GetSTFilter();
    // Derived: the window colour a little toward FixedColor, the grid's
    // font in blue, the grid's data-line colours.
    f.Grid->SetFixedColor(clBlack);
    EXPECT_EQ(filter->GetActualColor(), BlendColors(clWindow, clBlack, 8));
    EXPECT_EQ(filter->GetFont()->GetColor(), clBlue);
    EXPECT_EQ(filter->GetFont()->GetName(), f.Grid->GetFont()->GetName());
    // The derived font goes on following the grid's size and keeps its own blue through the
    // change.
    f.Grid->GetFont()->SetSize(13);
    EXPECT_EQ(filter->GetFont()->GetSize(), 13);
    EXPECT_EQ(filter->GetFont()->GetColor(), clBlue);
    EXPECT_EQ(filter->GetHorzLineColor(), f.Grid->GetGridLineParams()->GetDataHorzColor());
    EXPECT_EQ(filter->GetVertLineColor(), f.Grid->GetGridLineParams()->GetDataVertColor());
    // Setting a colour on the filter's font makes that font its own, and ParentFont goes off with
    // it.
    filter->GetFont()->SetColor(clRed);
    EXPECT_FALSE(filter->GetParentFont());

    filter->SetVisible(true);
    // From here on the filter has its own colours. The pictures below must show these and not the
    // derived values checked above.
    filter->SetColor(0x00C0FFC0);
    filter->SetHorzLineColor(clRed);
    // The visible filter row enters the layout here, which moves the first data row from 1 to 2.
    // Lay follows to give the columns their known widths again.
    f.Grid->UpdateRowCount();
    ASSERT_EQ(f.Grid->GetTopDataOffset(), 2);
    f.Lay();
    const QImage image = f.Grab();
    const TRect cell = f.Cell(2, 1);
    EXPECT_EQ(image.pixel(cell.Left + 3, cell.Top + 2), Rgb(0x00C0FFC0));
    EXPECT_EQ(image.pixel(cell.Left + 3, cell.Bottom - 1), Rgb(clRed));
}

// Every filter cell shows its drop-down button at its right end, where the
// filter editor opens its list, also without a list data source.
TEST(DBGridPaint, EveryFilterCellShowsItsDropDownButton)
{
    ItemsGridForm f;
    TSTDBGridQzFilter* filter = f.Grid->GetSTFilter();
    filter->SetVisible(true);
    filter->SetColor(0x00C0FFC0);
    f.Grid->UpdateRowCount();
    f.Lay();
    ASSERT_EQ(f.Grid->GetColumns()->GetColumn(1)->GetSTFilter()->GetListSource(), nullptr);
    const QImage image = f.Grab();
    const TRect cell = f.Cell(2, 1);
    // The button is expected to be as wide as the system's vertical scroll bar, and the cell is
    // divided there into a button part and a text part.
    const Integer buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    Integer inButton = 0, inText = 0;
    // Counts the pixels that differ from the filter colour on either side of the border. The last
    // row and column are left out because they hold the cell's lines, which would count as ink.
    for (Integer y = cell.Top; y < cell.Bottom - 1; ++y) {
        for (Integer x = cell.Right - buttonWidth; x < cell.Right - 1; ++x)
            inButton += image.pixel(x, y) != Rgb(0x00C0FFC0);
        for (Integer x = cell.Left + 1; x < cell.Right - buttonWidth - 1; ++x)
            inText += image.pixel(x, y) != Rgb(0x00C0FFC0);
    }
    // More than one row's worth of differing pixels is asked for, which a lone vertical or stray
    // line pixel or two would not reach.
    EXPECT_GT(inButton, buttonWidth) << "the button and its arrow";
    EXPECT_EQ(inText, 0) << "an empty filter text";
}

TEST(DBGridPaint, FilterButtonHeightFollowsTheRowUpToHalfAgainTheButtonWidth)
{
    ItemsGridForm f;
    TSTDBGridQzFilter* filter = f.Grid->GetSTFilter();
    // With a row height of 18 the cases use button widths 18, 12, 9 and 9 and expect heights 18,
    // 18, 9 and 12. The row's height is taken up to one and a half times the button width; beyond
    // that the button is square, or in a flat grid 4 to 3.
    const Integer rowHeight = filter->GetRowHeight();
    const struct {
        Integer ButtonWidth;
        bool Flat;
        Integer Expected;
    } cases[] = {
        {rowHeight, false, rowHeight},       {(rowHeight * 2 + 2) / 3, false, rowHeight},
        {rowHeight / 2, false, rowHeight / 2}, {rowHeight / 2, true, Integer(Round(4 * (rowHeight / 2) / 3.0L))},
    };
    for (const auto& c : cases) {
        f.Grid->SetFlat(c.Flat); // lays the grid out, edit button width too
        f.Grid->SetEditButtonWidth(c.ButtonWidth);
        ASSERT_EQ(filter->GetRowHeight(), c.Flat ? rowHeight - 2 : rowHeight) << "flat rows lack the 3D frame";
        filter->UpdateButtonHeight();
        EXPECT_EQ(filter->GetButtonHeight(), c.Expected) << c.ButtonWidth << (c.Flat ? " flat" : "");
    }
}

// A centre that logs its title hook.
class TLoggingCenterQz : public TDBGridQzCenter {
public:
    std::vector<String>* Log = nullptr;
    void GetBtnParams(TCustomDBGridQz*, TColumnQz* Column, TCanvas*, const TDBGirdDrawTitleStateQz&) override
    {
        Log->push_back("centre " + Column->GetFieldName());
    }
};

TEST(DBGridPaint, ButtonParamsFireAroundTheCentresHookForColumnsWithAField)
{
    ItemsGridForm f;
    std::vector<String> log;
    TLoggingCenterQz centre;
    centre.Log = &log;
    f.Grid->SetCenter(&centre);
    // The handler colours the title background, so the picture can show whether the value it sets
    // reaches the painting.
    f.Grid->OnGetBtnParams = [&](TObject*, TColumnQz* Column, TFont*, TColor& Background, TSortMarkerQz&, bool) {
        log.push_back("event " + Column->GetFieldName());
        Background = 0x0000C0FF;
    };
    // No field is called NOPE, so this column stays without one. The centre's hook is still
    // expected for it, the event is not.
    TColumnQz* unbound = f.Grid->GetColumns()->GetColumn(3);
    unbound->SetFieldName(QStringLiteral("NOPE"));
    f.Lay();
    const QImage image = f.Grab();
    // centre is a local that is destroyed before the form, so the default centre is put back while
    // the grid still lives.
    f.Grid->SetCenter(DBGridDefaultCenter);

    std::vector<String> price, none;
    // Titles are painted in an order the test does not fix, so the log is split by column, and
    // just the order within one column is compared.
    for (const String& entry : log) {
        if (entry.endsWith("PRICE"))
            price.push_back(entry);
        if (entry.endsWith("NOPE"))
            none.push_back(entry);
    }
    // The event comes twice, before and after the centre's hook, so a handler must bear being
    // called twice for one title.
    EXPECT_EQ(price, (std::vector<String>{"event PRICE", "centre PRICE", "event PRICE"}));
    EXPECT_EQ(none, std::vector<String>{"centre NOPE"}) << "no event for a column without a field";
    EXPECT_TRUE(f.CellShows(image, 3, 0, 0x0000C0FF)) << "the event's background fills the title";
}

TEST(DBGridPaint, AnImageOnlyTitleShowsNoCaption)
{
    ItemsGridForm f;
    // The image is 8 pixels wide and plain red, so it can be told from caption ink by its colour
    // and, further right, by its position.
    TImageList images(nullptr, 8, 8);
    TBitmap red;
    red.SetSize(8, 8);
    red.GetCanvas()->GetBrush()->SetColor(clRed);
    red.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
    images.Add(&red, nullptr);
    f.Grid->SetTitleImages(&images);
    TColumnQz* name = f.Grid->GetColumns()->GetColumn(1);
    name->GetTitle()->SetCaption(QStringLiteral("WWWW"));
    name->GetTitle()->SetImageIndex(0);
    f.Lay();
    // Caption ink (anything but the title colour) right of the image,
    // inside the cell's edges.
    const auto captionShown = [&](const QImage& Image) {
        const TRect cell = f.Cell(2, 0);
        const QRgb background = Rgb(f.Grid->GetTitleParams()->GetColor());
        for (Integer y = cell.Top + 2; y < cell.Bottom - 2; ++y)
            for (Integer x = cell.Left + 12; x < cell.Right - 3; ++x)
                if (Image.pixel(x, y) != background && Image.pixel(x, y) != Rgb(clRed))
                    return true;
        return false;
    };
    const QImage image = f.Grab();
    EXPECT_TRUE(f.CellShows(image, 2, 0, clRed));
    EXPECT_FALSE(captionShown(image));

    name->GetTitle()->SetShowImageAndText(true);
    const QImage both = f.Grab();
    EXPECT_TRUE(f.CellShows(both, 2, 0, clRed));
    EXPECT_TRUE(captionShown(both));
    // The image list is a local destroyed before the form, so the grid lets go of it first.
    f.Grid->SetTitleImages(nullptr);
}

// The cases are read against 100 records. The first, the last and the current record show their
// number whatever the step; others show it at multiples of the step. Half-way in an even step
// stands a dash: with step 4 record 6 gives one, record 5 a dot. An odd step has no half: with
// step 5 record 7 gives a dot. A step of 0 or less gives dots, and record 0 or an inserted record
// no text.
TEST(DBGridPaint, RecordNumberTexts)
{
    const String dot(QChar(0x00B7));
    const struct {
        Integer RecNo, Step;
        bool Current, Inserting;
        String Text;
    } cases[] = {
        {0, 1, false, false, ""},   {1, 5, false, false, "1"},  {7, 1, false, false, "7"},
        {10, 5, false, false, "10"}, {7, 5, false, false, dot}, {100, 5, false, false, "100"},
        {99, 5, false, false, dot}, {6, 4, false, false, "-"},  {5, 4, false, false, dot},
        {8, 4, false, false, "8"},  {7, 0, false, false, dot},  {7, -3, false, false, dot},
        {7, 0, true, false, "7"},   {7, 1, true, true, ""},     {1, 0, false, false, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndicatorRecNoTextQz(c.RecNo, 100, c.Current, c.Inserting, c.Step), c.Text)
            << c.RecNo << " step " << c.Step;
    EXPECT_EQ(IndicatorRecNoTextQz(100, 100, false, false, 0), "100");
}

TEST(DBGridPaint, IndicatorMarkerFollowsTheDataSetStateOnTheCurrentRowOnly)
{
    ItemsGridForm f;
    // The arrow's middle row runs through the marker strip's centre.
    const TColor marker = ThemesEnabledQz() ? cl3DDkShadow : clWindowText;
    // Looks at a small window in each of the three indicator cells: 7 rows around the middle and 7
    // columns near the right end. One pixel in the marker's colour makes the row count as marked.
    auto markerRows = [&] {
        const QImage image = f.Grab();
        std::vector<bool> rows;
        for (Integer row = 1; row <= 3; ++row) {
            const TRect r = f.Cell(0, row);
            bool ink = false;
            for (Integer y = (r.Top + r.Bottom) / 2 - 3; y <= (r.Top + r.Bottom) / 2 + 3; ++y)
                for (Integer x = r.Right - 10; x < r.Right - 3; ++x)
                    ink = ink || image.pixel(x, y) == Rgb(marker);
            rows.push_back(ink);
        }
        return rows;
    };
    EXPECT_EQ(markerRows(), (std::vector<bool>{true, false, false}));
    f.Items.Items->Next();
    f.Driver.ProcessEvents();
    EXPECT_EQ(markerRows(), (std::vector<bool>{false, true, false}));
    // Editing changes the marker's shape but not its row, so the same window still finds ink in
    // row 2 and nowhere else.
    f.Items.Items->Edit();
    f.Driver.ProcessEvents();
    EXPECT_EQ(markerRows(), (std::vector<bool>{false, true, false}));
    f.Items.Items->Cancel();
    // Without dgIndicator no marker is drawn.
    f.Grid->SetOptions(f.Grid->GetOptions() - TDBGridOptions{dgIndicator} + TDBGridOptions{dgTitles});
    // Record numbers are switched on in place of the row indicator. Their text must not be taken
    // for a marker, and no row may show one.
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghShowRecNo});
    f.Lay();
    EXPECT_EQ(markerRows(), (std::vector<bool>{false, false, false}));
}

// The marker keeps inside the indicator cell's 3D frame: one pixel in at
// the top and, where the frame has one, at the far side too.
TEST(DBGridPaint, IndicatorMarkerStaysInsideThe3DFrame)
{
    // The style is declared before the form and so outlives the grid that uses it.
    TDBGridQzStyle style(nullptr);
    style.SetGradientEnabledInClassicTheme(true);
    ItemsGridForm f;
    f.Grid->SetStyle(&style);
    const struct {
        const char* Name;
        TDBGridQzOptions Options;
        bool Flat;
        TGridCellFillStyleQz Fill;
        // These are the pixels the marker's rectangle keeps off each side of the indicator cell.
        // The top is moved in by any 3D frame; right and bottom just for a frame that is neither
        // flat nor filled with a gradient.
        Integer Top, Right, Bottom;
    } cases[] = {
        {"no 3D frame", {}, false, cfstSolidQz, 0, 0, 0},
        {"3D frame", {dghFixed3D}, false, cfstSolidQz, 1, 1, 1},
        {"3D frame, flat", {dghFixed3D}, true, cfstSolidQz, 1, 0, 0},
        {"3D frame, gradient fill", {dghFixed3D}, false, cfstGradientQz, 1, 0, 0},
    };
    for (const auto& c : cases) {
        f.Grid->SetOptionsQz(c.Options);
        f.Grid->SetFlat(c.Flat);
        f.Grid->GetIndicatorParams()->SetFillStyle(c.Fill);
        // Cleared before the paint, so a rectangle left from the previous case cannot pass for
        // this one.
        f.Grid->MarkerRect = TRect();
        f.Grab();
        const TRect cell = f.Grid->IndicatorRect;
        // The marker strip is 11 pixels wide and stands at the cell's right end. In a cell that
        // ends at 12, a full frame puts it from 0 to 11, and no frame from 1 to 12.
        const TRect expected{cell.Right - c.Right - 11, cell.Top + c.Top, cell.Right - c.Right, cell.Bottom - c.Bottom};
        EXPECT_EQ(f.Grid->MarkerRect, expected) << c.Name;
    }
}

TEST(DBGridPaint, OddRowsTakeTheOddColourOnASequencedSet)
{
    ItemsGridForm f;
    f.Grid->SetOddRowColor(0xE0F0FF);
    f.Grid->SetEvenRowColor(0xF0FFE0);
    // The last record becomes current, so rows 1 and 2 show their plain colours and not those of
    // the current row.
    f.Items.Items->Last();
    f.Driver.ProcessEvents();
    QImage image = f.Grab();
    EXPECT_TRUE(f.CellShows(image, 2, 1, 0xE0F0FF));
    EXPECT_TRUE(f.CellShows(image, 2, 2, 0xF0FFE0));
    // Equal colours give the column colour.
    f.Grid->SetEvenRowColor(0xE0F0FF);
    f.Grid->GetColumns()->GetColumn(1)->SetColor(clWindow);
    f.Grid->SetOddRowColor(clWindow);
    f.Grid->SetEvenRowColor(clWindow);
    image = f.Grab();
    EXPECT_TRUE(f.CellShows(image, 2, 1, clWindow));
}

TEST(DBGridPaint, AdvancedDrawingThatProcessesSkipsTheDefault)
{
    ItemsGridForm f;
    int calls = 0;
    f.Grid->OnAdvDrawDataCell = [&](TCustomDBGridQz* Grid, const TGridCoord&, const TGridCoord& AreaCell, TColumnQz*,
                                    const TRect& Rect, TColCellParamsQz*, bool& Processed) {
        ++calls;
        // AreaCell counts within the data area, without the indicator, so its column 1 is grid
        // column 2. That cell turns lime while column 3 is drawn as usual.
        if (AreaCell.Col == 1) {
            Grid->GetCanvas()->GetBrush()->SetColor(clLime);
            Grid->GetCanvas()->FillRect(Rect);
            // Without this the default drawing would follow and paint over the lime.
            Processed = true;
        }
    };
    const QImage image = f.Grab();
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(f.CellShows(image, 2, 2, clLime));
    EXPECT_FALSE(f.CellShows(image, 3, 2, clLime));
}

// The events of a data cell see its rectangle, its 3D frame and its text
// margins.
TEST(DBGridPaint, AdvancedDrawingSeesTheCellsFrameAndMargins)
{
    ItemsGridForm f;
    TRect seenRect, painted;
    bool seen3D = false;
    Integer seenHorz = -1, seenVert = -1;
    f.Grid->OnAdvDrawDataCell = [&](TCustomDBGridQz*, const TGridCoord& Cell, const TGridCoord&, TColumnQz*,
                                    const TRect& Rect, TColCellParamsQz* Params, bool&) {
        // Cell is in grid coordinates, unlike AreaCell, so this picks the second data column of
        // the second record.
        if (Cell.Col != 2 || Cell.Row != 2)
            return;
        painted = Rect;
        seenRect = Params->CellRect;
        seen3D = Params->Draw3D;
        seenHorz = Params->HorzMargin;
        seenVert = Params->VertMargin;
    };
    // In a grid with default row heights the vertical margin is expected one pixel smaller. The
    // first case then has 2 across and 1 down instead of 2 and 2.
    const bool defaultHeight = f.Grid->Private().DefaultDataRowHeight >= f.Grid->GetDefaultRowHeight() - 1;
    const struct {
        bool Data3D, Flat;
        // A 3D frame takes one pixel from both margins and a flat grid one from the vertical
        // margin only, so the four combinations run from 2 and 2 down to 1 and 0.
        Integer Horz, Vert;
    } cases[] = {{false, false, 2, 2}, {false, true, 2, 1}, {true, false, 1, 1}, {true, true, 1, 0}};
    for (const auto& c : cases) {
        f.Grid->SetFlat(c.Flat);
        f.Grid->SetOptionsQz(c.Data3D ? TDBGridQzOptions{dghData3D} : TDBGridQzOptions{});
        f.Lay();
        f.Grab();
        EXPECT_EQ(seenRect, painted);
        EXPECT_EQ(seenRect.Left, f.Cell(2, 2).Left);
        EXPECT_EQ(seen3D, c.Data3D);
        EXPECT_EQ(seenHorz, c.Horz);
        EXPECT_EQ(seenVert, c.Vert - (defaultHeight ? 1 : 0)) << c.Data3D << c.Flat;
    }
}

TEST(DBGridPaint, SnapshotIsAllAFrozenGridPaints)
{
    ItemsGridForm f;
    TBitmap* snapshot = f.Grid->GetSnapshot();
    // The bitmap gets the size of the client area, so while it is shown its colour has to appear
    // at any cell the test probes.
    snapshot->SetSize(f.Grid->GetClientWidth(), f.Grid->GetClientHeight());
    snapshot->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    snapshot->GetCanvas()->FillRect(TRect(0, 0, snapshot->GetWidth(), snapshot->GetHeight()));
    f.Grid->SetSnapshotShown(true);
    QImage image = f.Grab();
    EXPECT_EQ(image.pixel(f.Cell(2, 1).Left + 2, f.Cell(2, 1).Top + 2), Rgb(clFuchsia));
    // Once the snapshot is switched off the cells must be painted again, so the same pixel may no
    // longer be fuchsia.
    f.Grid->SetSnapshotShown(false);
    image = f.Grab();
    EXPECT_NE(image.pixel(f.Cell(2, 1).Left + 2, f.Cell(2, 1).Top + 2), Rgb(clFuchsia));
}

TEST(DBGridPaint, FooterRowsShowTheirFooters)
{
    ItemsGridForm f;
    TColumnQz* name = f.Grid->GetColumns()->GetColumn(1);
    name->GetFooter()->SetValueType(fvtStaticText);
    name->GetFooter()->SetValue(QStringLiteral("WWWW"));
    name->GetFooter()->SetColor(clYellow);
    f.Grid->SetFooterRowCount(1);
    f.Grid->UpdateRowCount();
    f.Lay();
    // The footer is addressed by the row count, one past the last data row.
    const Integer footer = f.Grid->GetRowCount();
    const QImage image = f.Grab();
    EXPECT_TRUE(f.CellShows(image, 2, footer, clYellow));
    EXPECT_TRUE(f.CellShows(image, 2, footer, name->GetFooter()->GetFont()->GetColor()));
}

// A wrapping footer breaks its text only where the rows hold two lines; in
// a one-line row it stays on one line, cut at the cell's end.
TEST(DBGridPaint, FooterWordWrapOnlyInRowsThatHoldTwoLines)
{
    const struct {
        Integer RowLines;
        // At 60 pixels the three words do not fit on one line. Unwrapped they run to the cell's
        // end and leave ink there; wrapped in a two-line row, a line holds one word and ends
        // earlier.
        bool InkAtTheEnd;
    } cases[] = {{0, true}, {2, false}};
    for (const auto& c : cases) {
        ItemsGridForm f;
        TColumnFooterQz* footer = f.Grid->GetColumns()->GetColumn(1)->GetFooter();
        footer->SetValueType(fvtStaticText);
        footer->SetValue(QStringLiteral("WWWW WWWW WWWW"));
        footer->SetWordWrap(true);
        f.Grid->SetRowLines(c.RowLines);
        f.Grid->SetFooterRowCount(1);
        f.Grid->UpdateRowCount();
        f.Lay();
        const QImage image = f.Grab();
        const TRect cell = f.Cell(2, f.Grid->GetRowCount());
        bool ink = false;
        // Searches the last 12 pixel columns but for the 2 at the very edge, where the cell's line
        // would pass for ink.
        for (Integer y = cell.Top + 1; y < cell.Bottom - 1; ++y)
            for (Integer x = cell.Right - 12; x < cell.Right - 2; ++x)
                ink = ink || qGray(image.pixel(x, y)) < 128;
        EXPECT_EQ(ink, c.InkAtTheEnd) << c.RowLines << " row lines";
    }
}

namespace {

// Whether more than half of a cell's pixels are yellow.
bool MostlyYellow(const QImage& Image, const TRect& Cell)
{
    Integer yellow = 0;
    for (Integer y = Cell.Top; y < Cell.Bottom; ++y)
        for (Integer x = Cell.Left; x < Cell.Right; ++x)
            yellow += Image.pixel(x, y) == Rgb(clYellow) ? 1 : 0;
    // A 60 by 20 cell has 1200 pixels and needs more than 600 yellow ones. The margin leaves room
    // for lines, frame and text.
    return yellow > Cell.Width() * Cell.Height() / 2;
}

} // namespace

// Under themes a 3D footer whose fill style asks for the theme gets the
// theme's face, not its colour; a solid fill style keeps the colour.
TEST(DBGridPaint, ThemedFooterFillShowsTheThemesFace)
{
    ThemeServices()->SetEnabledForTesting(true);
    // The guard switches themes off on any way out, a failed assertion included; otherwise the
    // tests that run later would paint themed.
    const auto off = qScopeGuard([] { ThemeServices()->SetEnabledForTesting(false); });
    const struct {
        TGridCellFillStyleQz FillStyle;
        bool MostlyYellow;
    } cases[] = {{cfstSolidQz, true}, {cfstThemedQz, false}};
    for (const auto& c : cases) {
        ItemsGridForm f;
        // The theme's face is drawn for 3D footers, so dghFooter3D is on in both cases and the
        // fill style is the sole difference between them.
        f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghFooter3D});
        f.Grid->GetFooterParams()->SetFillStyle(c.FillStyle);
        f.Grid->GetColumns()->GetColumn(1)->GetFooter()->SetColor(clYellow);
        f.Grid->SetFooterRowCount(1);
        f.Grid->UpdateRowCount();
        f.Lay();
        const QImage image = f.Grab();
        const TRect cell = f.Cell(2, f.Grid->GetRowCount());
        EXPECT_EQ(MostlyYellow(image, cell), c.MostlyYellow) << c.FillStyle;
    }
}

// Under themes a cell of the filter row without a filter of its own takes
// the theme's header face when the titles are filled by the theme; a
// solid title fill keeps the title's colour.
TEST(DBGridPaint, AFilterRowCellWithoutAFilterTakesTheThemedTitleFill)
{
    ThemeServices()->SetEnabledForTesting(true);
    const auto off = qScopeGuard([] { ThemeServices()->SetEnabledForTesting(false); });
    const struct {
        TGridCellFillStyleQz FillStyle;
        bool MostlyYellow;
    } cases[] = {{cfstSolidQz, true}, {cfstThemedQz, false}};
    for (const auto& c : cases) {
        ItemsGridForm f;
        f.Grid->GetTitleParams()->SetFillStyle(c.FillStyle);
        TColumnQz* name = f.Grid->GetColumns()->GetColumn(1);
        name->GetTitle()->SetColor(clYellow);
        // The column's own filter is hidden while the row stays visible. That leaves a cell in the
        // filter row with nothing of its own to show, painted with the title's settings.
        name->GetSTFilter()->SetVisible(false);
        f.Grid->GetSTFilter()->SetVisible(true);
        f.Grid->UpdateRowCount();
        f.Lay();
        // Confirms that row 1 really is the filter row. Without it the cell measured below would
        // be a record's.
        ASSERT_EQ(f.Grid->GetTopDataOffset(), 2);
        const QImage image = f.Grab();
        const TRect cell = f.Cell(2, 1);
        EXPECT_EQ(MostlyYellow(image, cell), c.MostlyYellow) << c.FillStyle;
    }
}

// With record numbers on, the indicator's first footer cell shows the
// record count, unless the extra panel beside the horizontal bar shows it.
TEST(DBGridPaint, FooterIndicatorShowsTheCountOnlyWhereThePanelDoesNot)
{
    ItemsGridForm f;
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghShowRecNo});
    f.Grid->SetFooterRowCount(1);
    TDBGridQzScrollBarPanel* panel = f.Grid->GetHorzScrollBar()->GetExtraPanel();
    panel->SetVisibleItems(TGridSBItemsQz{gsbiRecordsInfoQz});
    // Lays the grid out anew and counts the dark pixels of the indicator's footer cell. Two pixels
    // are left out on each side to keep its lines from counting.
    auto countInk = [&] {
        f.Grid->UpdateRowCount();
        f.Lay();
        const QImage image = f.Grab();
        const TRect r = f.Cell(0, f.Grid->GetRowCount());
        // Inside the cell's lines only the text is darker than the face.
        Integer ink = 0;
        for (Integer y = r.Top + 2; y < r.Bottom - 2; ++y)
            for (Integer x = r.Left + 2; x < r.Right - 2; ++x)
                ink += qRed(image.pixel(x, y)) < 0xC0 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(countInk(), 0) << "the panel is hidden";
    panel->SetVisible(true);
    EXPECT_EQ(countInk(), 0) << "the panel shows the count";
    // The panel stays visible but holds just the navigator. Visibility alone is therefore not what
    // moves the count out of the footer; the panel must also carry the records item.
    panel->SetVisibleItems(TGridSBItemsQz{gsbiNavigator});
    EXPECT_GT(countInk(), 0) << "the panel shows no count";
}

TEST(DBGridPaint, HotTrackCellsAndButtonStyles)
{
    ItemsGridForm f;
    const struct {
        TDBGridQzOptions Options;
        TSTFilterLocationQz Location;
        Integer Col, Row;
        bool Hot;
    } cases[] = {
        {{dghHotTrack}, stflUnderTitleFilterQz, 2, 2, true},
        {{}, stflUnderTitleFilterQz, 2, 2, false},
        {{}, stflUnderTitleFilterQz, 0, 2, true},
        {{}, stflInTitleFilterQz, 2, 0, true},
        {{}, stflUnderTitleFilterQz, 2, 0, false},
        {{dghHotTrack}, stflUnderTitleFilterQz, -1, 2, false},
    };
    // A data cell is hot just with dghHotTrack, an indicator cell without it too. A title cell is
    // hot when the filter sits in the title, and a column of -1, outside the grid, never is.
    for (const auto& c : cases) {
        f.Grid->SetOptionsQz(c.Options);
        f.Grid->GetSTFilter()->SetLocation(c.Location);
        EXPECT_EQ(f.Grid->CellHasHotTrack(c.Col, c.Row), c.Hot) << c.Col << "," << c.Row;
    }
    const struct {
        bool Flat;
        TDBGridQzOptions Options;
        Integer Style;
    } styles[] = {{true, {dghFixed3D}, 3}, {true, {}, 2}, {false, {}, ThemesEnabledQz() ? 1 : 2}};
    // A flat grid with 3D fixed cells uses style 3 and a flat grid without them style 2. A grid
    // that is not flat depends on whether themes are on.
    for (const auto& s : styles) {
        f.Grid->SetFlat(s.Flat);
        f.Grid->SetOptionsQz(s.Options);
        EXPECT_EQ(f.Grid->GetCellButtonStyle(), s.Style) << s.Flat;
    }
}

TEST(DBGridPaint, CellColoursWithoutAStyle)
{
    ItemsGridForm f;
    // The grid loses its style when its style goes while no global one is left.
    TDBGridQzStyle* global = DBGridDefaultStyle;
    auto* own = new TDBGridQzStyle(nullptr);
    f.Grid->SetStyle(own);
    DBGridDefaultStyle = nullptr;
    delete own;
    ASSERT_FALSE(f.Grid->GetStyle());
    // Another control takes the focus.
    auto* other = new TEdit(f.Form.get());
    other->SetParent(f.Form.get());
    other->SetTop(200);
    other->SetFocus();
    f.Driver.ProcessEvents();
    ASSERT_FALSE(f.Grid->ContainsFocus());
    TFont font;
    const struct {
        Byte Area, Kind;
        bool Selected;
        TColor Background;
    } cases[] = {
        {0, 2, true, BlendColors(RGB(64, 64, 64), clHighlight, 63)},
        {1, 0, true, BlendColors(RGB(64, 64, 64), clHighlight, 63)},
        {1, 2, true, clBtnFace},
        {1, 2, false, clWindow},
    };
    for (const auto& c : cases) {
        // The background goes in as the cell's colour and comes back as the one to draw with, so
        // each case starts again from clWindow. Without a selection it has to come back unchanged.
        TColor background = clWindow;
        TGridCellTypeQz type;
        type.Area = c.Area;
        type.Kind = c.Kind;
        EXPECT_EQ(f.Grid->GetCellDrawColors(1, 1, &font, background, c.Selected, {}, type, 0, 0), c.Selected);
        EXPECT_EQ(background, c.Background) << int(c.Area) << int(c.Kind);
    }
    // Unfocused: the current cell in clBtnShadow with dgAlwaysShowSelection,
    // other selected cells in clBtnFace.
    f.Grid->SetOptions(f.Grid->GetOptions() + TDBGridOptions{dgAlwaysShowSelection});
    // HighlightCell counts data rows and data columns, while GetRow counts grid rows; the offset
    // of the first data row makes up the difference.
    const Integer currentRow = f.Grid->GetRow() - f.Grid->GetTopDataOffset();
    TColor background = clWindow;
    EXPECT_TRUE(f.Grid->HighlightCell(f.Grid->GetSelectedIndex(), currentRow, &font, background, {gdSelected}));
    EXPECT_EQ(background, clBtnShadow);
    background = clWindow;
    // One column and one row further on is a cell that is selected but not current, so it takes
    // the lighter of the two unfocused colours.
    EXPECT_TRUE(f.Grid->HighlightCell(f.Grid->GetSelectedIndex() + 1, currentRow + 1, &font, background,
                                      {gdSelected}));
    EXPECT_EQ(background, clBtnFace);
    f.Grid->SetOptions(f.Grid->GetOptions() - TDBGridOptions{dgAlwaysShowSelection});
    background = clWindow;
    EXPECT_FALSE(f.Grid->HighlightCell(f.Grid->GetSelectedIndex(), currentRow, &font, background, {gdSelected}));
    // The global pointer is restored before the grid attaches to it; in the other order the grid
    // would stay without a style.
    DBGridDefaultStyle = global;
    f.Grid->AttachGlobalStyle();
    EXPECT_EQ(f.Grid->GetStyle(), global);
}

TEST(DBGridPaint, HotPartsOfExtraEditButtons)
{
    ItemsGridForm f;
    TColumnQz* name = f.Grid->GetColumns()->GetColumn(1);
    // The first button has a width of its own, 14; the second has 0, which means the column's
    // default width.
    for (Integer width : {14, 0}) {
        TEditButtonQz* button = name->GetEditButtons()->Add();
        button->SetWidth(width);
        button->SetVisible(true);
    }
    const TRect cell = f.Cell(2, 1);
    const Integer strip = 14 + name->GetEditButtonDefaultWidth();
    // Positions are relative to the cell. With a cell of 60 and a default width of 16 the strip is
    // 30 wide and starts at 30: X 31 and 43 hit part 1, 45 and 59 part 2, and 29 none.
    const Integer left = cell.Width() - strip;
    const struct {
        Integer X;
        Integer Part;
    } cases[] = {{2, -1}, {left - 1, -1}, {left + 1, 1}, {left + 13, 1}, {left + 15, 2}, {cell.Width() - 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(f.Grid->GetCellHotPart(2, 1, 3, c.X, name), c.Part) << c.X;
    // The title row has no edit buttons, so the same X that hits part 1 in a data row finds
    // nothing there.
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 0, 3, left + 1, name), -1);

    // In a row taller than the buttons, the strip ends where they do.
    f.Grid->SetRowHeights(1, 60);
    const Integer buttonHeight = f.Grid->GetEditButtonWidth();
    ASSERT_GT(buttonHeight, 0);
    ASSERT_LT(buttonHeight, f.Cell(2, 1).Height());
    // Y counts from 0 at the cell's top, so buttonHeight - 1 is the last row of the buttons and
    // buttonHeight the first one below them.
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 1, buttonHeight - 1, left + 1, name), 1);
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 1, buttonHeight, left + 1, name), -1);
}

// In a row taller than the buttons they stand at their own height from the
// cell top, the strip below them shows the cell, and the hot parts end
// where the painted buttons do.
TEST(DBGridPaint, InCellButtonsStandAtTheirHeightFromTheCellTop)
{
    ItemsGridForm f;
    TColumnQz* name = f.NameWithEditButtons();
    f.Grid->SetRowHeights(2, 60);
    const QImage image = f.Grab();
    const TRect cell = f.Cell(2, 2);
    const Integer height = name->GetEditButtonsWidth();
    // The stored width also serves as the buttons' height. Comparing it with a fresh calculation
    // makes sure the layout has brought it up to date before pixels are judged by it.
    ASSERT_EQ(height, name->CalcEditButtonsWidth()) << "the layout stores the buttons' height";
    ASSERT_GT(height, 0);
    ASSERT_LT(height, cell.Height() - 10);
    const Integer left = cell.Right - name->GetMainEditButtonWidth();
    // The background is sampled low in the cell and left of the buttons, clear of the text at the
    // top and of the cell's bottom line.
    const QRgb background = image.pixel(left - 2, cell.Bottom - 3);
    auto inked = [&](Integer Top, Integer Bottom) {
        Integer count = 0;
        for (Integer y = Top; y < Bottom; ++y)
            for (Integer x = left + 1; x < cell.Right - 1; ++x)
                count += image.pixel(x, y) != background;
        return count;
    };
    // The button area must hold more than 20 differing pixels, and the strip below not a single
    // one. One row around the border between the two is left out on each side.
    EXPECT_GT(inked(cell.Top + 1, cell.Top + height - 1), 20) << "the buttons";
    EXPECT_EQ(inked(cell.Top + height + 1, cell.Bottom - 1), 0) << "the strip below them";

    const Integer x = left - cell.Left + 2;
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 2, height - 1, x, name), 0);
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 2, height, x, name), -1);
}

// The held in-cell edit button of NAME's cells; the mouse leaves it for
// the cell's text.
TEST(DBGridPaint, HeldInCellEditButtonPaintsPressed)
{
    ItemsGridForm f;
    TColumnQz* name = f.NameWithEditButtons();
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();
    // Records are grid rows below the title row.
    auto cellOf = [&](Integer RecNo) { return f.Cell(2, RecNo); };
    // A point 4 pixels inside the cell's top left corner lies over the text, away from the buttons
    // at the right end.
    auto offOf = [&](Integer RecNo) { return Point(f.Cell(2, RecNo).Left + 4, f.Cell(2, RecNo).Top + 4); };
    ExpectHeldEditButtonsPaintPressed(f.Driver, f.Grid, name, cellOf, offOf);
}

// A multi-level title shows the filter button in its lowest node: the
// column's part under the parent caption has no filter button part.
TEST(DBGridPaint, TitleFilterButtonPartLiesInTheLowestTitleNode)
{
    ItemsGridForm f;
    f.Grid->GetSTFilter()->SetVisible(true);
    f.Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz);
    f.Grid->GetSTFilter()->SetFilterButtonDrawTime(fbdtAlwaysQz);
    f.GroupTitles(60);
    TColumnQz* name = f.Grid->GetColumns()->GetColumn(1);
    const TRect title = f.Cell(2, 0);
    // The leaf lies at the bottom of the title cell, so its top is the cell's height less its own.
    // With a title of 60 and a leaf of 30 it starts at 30, and the parent takes the rows above.
    const Integer leafTop = title.Height() - f.Grid->GetColumnLeaf(1)->Height;
    ASSERT_GT(leafTop, 4);
    const Integer x = title.Width() - 6;
    // The same X is tried half-way down the leaf, where the button is, and half-way down the
    // parent, where it is not. The third probe stays in the leaf but at its left end.
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 0, (leafTop + title.Height()) / 2, x, name), 0);
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 0, leafTop / 2, x, name), -1);
    EXPECT_EQ(f.Grid->GetCellHotPart(2, 0, (leafTop + title.Height()) / 2, 4, name), -1);
}

TEST(DBGridPaint, HoverRepaintsWholeRowsOnlyWithHotTrackingAndRowHighlight)
{
    ItemsGridForm f;
    // Puts the mouse on the first row and lets that repaint finish before clearing the record.
    // What is returned then comes from the second move alone.
    auto paintedAfterMove = [&](Integer FromRow, Integer ToRow) {
        f.Grid->UpdateHotTrackAt(f.Cell(2, FromRow).Left + 3, f.Cell(2, FromRow).Top + 3);
        f.Driver.ProcessEvents();
        f.Grid->Painted.clear();
        f.Grid->UpdateHotTrackAt(f.Cell(2, ToRow).Left + 3, f.Cell(2, ToRow).Top + 3);
        f.Driver.ProcessEvents();
        return f.Grid->Painted;
    };
    EXPECT_TRUE(paintedAfterMove(1, 2).empty());
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghHotTrack, dghRowHighlight});
    const std::set<std::pair<Integer, Integer>> painted = paintedAfterMove(1, 2);
    // Both rows are expected from end to end, indicator included: the row the mouse left has to
    // lose its highlight and the one it entered has to gain it.
    for (Integer row : {1, 2})
        for (Integer col = 0; col < f.Grid->GetColCount(); ++col)
            EXPECT_TRUE(painted.count({col, row})) << col << "," << row;
}

// An edit button coming under the mouse repaints its cell only under the
// arrow cursor.
TEST(DBGridPaint, AButtonComingUnderTheMouseRepaintsUnderTheArrowOnly)
{
    ItemsGridForm f;
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghHotTrack});
    f.Grid->GetColumns()->GetColumn(1)->GetEditButtons()->Add()->SetVisible(true);
    f.Driver.ProcessEvents();
    const TRect cell = f.Cell(2, 1);
    // Starts over the cell's text with the repaint done and the record cleared, then moves to the
    // button in the same cell. A repaint can then only come from the button, not from a change of
    // cell.
    auto repaintedUnder = [&](Integer Cursor) {
        f.Grid->UpdateHotTrackAt(cell.Left + 3, cell.Top + 3);
        f.Driver.ProcessEvents();
        f.Grid->Painted.clear();
        ::SetCursor(LoadCursor(0, Cursor));
        f.Grid->UpdateHotTrackAt(cell.Right - 3, cell.Top + 3);
        f.Driver.ProcessEvents();
        return f.Grid->Painted.count({2, 1}) > 0;
    };
    EXPECT_TRUE(repaintedUnder(IDC_ARROW));
    EXPECT_FALSE(repaintedUnder(IDC_SIZEWE));
    ::SetCursor(LoadCursor(0, IDC_ARROW));
}

TEST(DBGridPaint, TitleRowHotForFilterButtonsShownWhenTheRowIsHot)
{
    ItemsGridForm f;
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghHotTrack});
    f.Grid->GetSTFilter()->SetFilterButtonDrawTime(fbdtWhenRowHotQz);
    f.Grid->UpdateHotTrackAt(f.Cell(2, 0).Left + 3, f.Cell(2, 0).Top + 3);
    EXPECT_TRUE(f.Grid->IsTitleRowHot());
    f.Grid->UpdateHotTrackAt(f.Cell(2, 1).Left + 3, f.Cell(2, 1).Top + 3);
    EXPECT_FALSE(f.Grid->IsTitleRowHot());
    // The indicator's title lies in the title row too, but the mouse over it does not make the row
    // hot: there are no filter buttons to show for it.
    f.Grid->UpdateHotTrackAt(f.Cell(0, 0).Left + 3, f.Cell(0, 0).Top + 3);
    EXPECT_FALSE(f.Grid->IsTitleRowHot());
}

TEST(DBGridPaint, MultiTitleParentPaintedOncePerPass)
{
    ItemsGridForm f;
    f.GroupTitles(40);
    // Columns 1 and 2 share this parent node, so either leaf leads to it.
    THeadTreeNode* group = f.Grid->GetColumnLeaf(1)->Parent;
    ASSERT_EQ(group->Caption, QStringLiteral("Item"));
    f.Grab();
    EXPECT_TRUE(group->Painted);
}

// A grid that has lost its style still paints the parent levels of its
// titles while everything is selected.
TEST(DBGridPaint, MultiTitleParentOfAWhollySelectedGridWithoutAStyle)
{
    ItemsGridForm f;
    f.GroupTitles(40);
    TDBGridQzStyle* global = DBGridDefaultStyle;
    auto* own = new TDBGridQzStyle(nullptr);
    f.Grid->SetStyle(own);
    // The global style must be gone before own is deleted, or the grid would fall back to it and
    // the case without a style would not arise.
    DBGridDefaultStyle = nullptr;
    delete own;
    // The guard brings the global style back and attaches the grid to it even when an assertion
    // ends the test early; later tests depend on the global one.
    const auto restore = qScopeGuard([&] {
        DBGridDefaultStyle = global;
        f.Grid->AttachGlobalStyle();
    });
    ASSERT_FALSE(f.Grid->GetStyle());
    // Selecting everything needs dgMultiSelect. The assertion on gstAll checks that the grid
    // really is in that state before it is painted.
    f.Grid->SetOptions(f.Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    f.Grid->GetDataSelection()->SelectAll();
    ASSERT_EQ(f.Grid->GetSelectionType(), gstAll);
    f.Grab();
    EXPECT_TRUE(f.Grid->GetColumnLeaf(1)->Parent->Painted);
}

// The style's data-cell offset is the text's margin across.
TEST(DBGridPaint, TheStylesDataCellOffsetMovesTheText)
{
    ItemsGridForm f;
    TDBGridQzStyle* style = f.Grid->GetStyle();
    ASSERT_TRUE(style);
    // The change is made on the style object the grid uses, which other grids may share, so the
    // guard sets -1, the automatic offset, again at the end.
    const auto restore = qScopeGuard([style] { style->SetDataCellHorzOffset(-1); });
    const TRect cell = f.Cell(2, 2);
    // Finds the leftmost pixel column with text by going through columns first and rows second.
    // The background is sampled near the bottom right corner, and -1 tells that the cell is blank.
    auto firstInk = [&] {
        const QImage image = f.Grab();
        const QRgb background = image.pixel(cell.Right - 2, cell.Bottom - 2);
        for (Integer x = cell.Left + 1; x < cell.Right; ++x)
            for (Integer y = cell.Top + 1; y < cell.Bottom - 1; ++y)
                if (image.pixel(x, y) != background)
                    return x;
        return Integer(-1);
    };
    const Integer automatic = firstInk();
    ASSERT_GT(automatic, cell.Left + 1);
    style->SetDataCellHorzOffset(8);
    // Moving from automatic to 8 shifts the text by 5 pixels, so the automatic offset amounts to 3
    // here.
    EXPECT_EQ(firstInk(), automatic + 5);
}

TEST(DBGridPaint, ThemedGlyphsFromTheirSegmentLists)
{
    ThemeServices()->SetEnabledForTesting(true);
    const auto off = qScopeGuard([] { ThemeServices()->SetEnabledForTesting(false); });
    ItemsGridForm f;
    f.Grid->GetIndicatorTitle()->SetShowDropDownSign(true);
    const QImage image = f.Grab();
    // The row marker's first segment starts at the glyph origin; the cells
    // drawn lose their right and bottom line.
    TRect row = f.Cell(0, 1);
    --row.Right;
    --row.Bottom;
    const TRect strip{row.Right - 11, row.Top, row.Right, row.Bottom};
    // Centres a 6 by 11 glyph in the strip and adds 1 each way. For a strip from 1 to 12 and from
    // 0 to 17 the point is (13 - 6) / 2 + 1 = 4 across and (17 - 11) / 2 + 1 = 4 down.
    EXPECT_EQ(image.pixel((strip.Left + strip.Right - 6) / 2 + 1, (strip.Top + strip.Bottom - 11) / 2 + 1),
              Rgb(cl3DDkShadow));
    // The drop-down sign's top segment, in the right 12 pixels of the title.
    TRect title = f.Cell(0, 0);
    --title.Right;
    --title.Bottom;
    const TRect sign{title.Right - 12, title.Top, title.Right, title.Bottom};
    EXPECT_EQ(image.pixel((sign.Left + sign.Right - 7) / 2 + 1, (sign.Top + sign.Bottom - 7) / 2),
              Rgb(cl3DDkShadow));
}

// Whether Image shows the resource bitmap Name somewhere inside Area, its
// pixels of the mask colour left out.
bool ShowsBitmapIn(const QImage& Image, const char* Name, const TRect& Area, TColor Mask)
{
    TBitmap bitmap;
    bitmap.LoadFromResourceName(0, QString::fromLatin1(Name));
    const QImage& glyph = bitmap.Image();
    // The glyph matches at a place when its pixels outside the mask colour are all found there;
    // whatever shows through the masked ones is ignored.
    const auto showsAt = [&](Integer X, Integer Y) {
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (glyph.pixel(x, y) != Rgb(Mask) && Image.pixel(X + x, Y + y) != glyph.pixel(x, y))
                    return false;
        return true;
    };
    for (Integer y = Area.Top; y + glyph.height() <= Area.Bottom; ++y)
        for (Integer x = Area.Left; x + glyph.width() <= Area.Right; ++x)
            if (showsAt(x, y))
                return true;
    return false;
}

TEST(DBGridPaint, ClassicGlyphsComeFromTheImageLists)
{
    ItemsGridForm f;
    f.Grid->GetIndicatorTitle()->SetShowDropDownSign(true);
    const QImage image = f.Grab();
    EXPECT_TRUE(ShowsBitmapIn(image, "DBGARROWQZ", f.Cell(0, 1), clWhite));
    // The second record's indicator is the counter-check: the arrow must be found on the current
    // row and not on any other the search could mistake for it.
    EXPECT_FALSE(ShowsBitmapIn(image, "DBGARROWQZ", f.Cell(0, 2), clWhite));
    EXPECT_TRUE(ShowsBitmapIn(image, "DROPDOWNQZ", f.Cell(0, 0), clWhite));

    f.Items.Items->Edit();
    const QImage editing = f.Grab();
    // While editing the pencil-state bitmap takes the arrow's place rather than joining it, so
    // both its presence and the arrow's absence are checked.
    EXPECT_TRUE(ShowsBitmapIn(editing, "DBEDITQZ", f.Cell(0, 1), clWhite));
    EXPECT_FALSE(ShowsBitmapIn(editing, "DBGARROWQZ", f.Cell(0, 1), clWhite));
    f.Items.Items->Cancel();
}

// The pen colour of segment I of Count that step from Start to End.
QRgb SegmentColor(TColor Start, TColor End, Integer I, Integer Count)
{
    const Integer s = ColorToRGB(Start), e = ColorToRGB(End);
    // The last segment has exactly the End colour, so Count segments make Count - 1 steps. A
    // single segment would make 0, and the maximum keeps the division below from failing.
    const Extended steps = std::max(Count - 1, Integer(1));
    // A channel going from 255 to 0 in 5 segments falls by 63.75 a step, so segment 1 has 191.25,
    // rounded to 191.
    const auto channel = [&](Integer A, Integer B) { return int(Round(A - (A - B) / steps * I)); };
    return qRgb(channel(GetRValue(s), GetRValue(e)), channel(GetGValue(s), GetGValue(e)),
                channel(GetBValue(s), GetBValue(e)));
}

// Each themed glyph, pixel by pixel: a digit is the segment whose colour
// the pixel has, a dot a pixel left as it was.
TEST(DBGridPaint, ThemedGlyphsPixelByPixel)
{
    ThemeServices()->SetEnabledForTesting(true);
    const auto off = qScopeGuard([] { ThemeServices()->SetEnabledForTesting(false); });
    ItemsGridForm f;
    // Digits run from 0 for the topmost segment, one per row. The arrow has nine of them, the
    // drop-down sign four. The row and column of dots at the end check that nothing is painted
    // beyond the glyph.
    const std::vector<const char*> arrow = {"0......", "11.....", "222....", "3333...", "44444..",
                                            "5555...", "666....", "77.....", "8......", "......."};
    const std::vector<const char*> sign = {"0000000.", ".11111..", "..222...", "...3....", "........"};
    const std::vector<const char*> filterArrow = {"00000..", ".111...", "..2....",
                                                  "..3....", "..4....", "......."};
    const TColor dark = f.Grid->GetGridLineParams()->GetDarkColor();
    using TPaint = std::function<void(const TRect&)>;
    using TOrigin = std::function<TPoint(const TRect&)>;
    // Centred like a 6 x 11 indicator image, moved by (1, 2).
    const TOrigin markerOrigin = [](const TRect& R) {
        return Point((R.Left + R.Right - 6) / 2 + 1, (R.Top + R.Bottom - 11) / 2 + 1 + 2);
    };
    const TOrigin signOrigin = [](const TRect& R) {
        return Point((R.Left + R.Right - 7) / 2 + 1, (R.Top + R.Bottom - 7) / 2);
    };
    // Like the sign, the filter arrow is moved by one pixel across but not down; the row marker
    // above is moved both ways, and by its DX and DY on top.
    const TOrigin filterOrigin = [](const TRect& R) {
        return Point((R.Left + R.Right - 6) / 2 + 1, (R.Top + R.Bottom - 6) / 2);
    };
    const auto marker = [&](Integer Index) {
        return TPaint([&f, Index](const TRect& R) { f.Grid->PaintIndicatorGlyph(Index, R, 1, 2); });
    };
    const struct {
        const char* Name;
        TPaint Paint;
        TOrigin Origin;
        // A reference, so the patterns declared above have to outlive the table; several cases
        // share one pattern.
        const std::vector<const char*>& Rows;
        // The number the colour steps are reckoned from, which need not be the number of digits:
        // the filter arrow shows 0 to 4 but steps as if it had 6 segments, so its last one does
        // not reach End.
        Integer Segments;
        TColor Start, End;
    } cases[] = {
        {"browse", marker(0), markerOrigin, arrow, 9, cl3DDkShadow, BlendColorsByPercent(cl3DDkShadow, clBlack, 30)},
        {"selected", marker(1), markerOrigin, arrow, 9, clWhite, BlendColorsByPercent(clWhite, clBlack, 7)},
        {"search", marker(4), markerOrigin, arrow, 9, IncSearchHighlightColor, IncSearchHighlightColor},
        {"sign", [&](const TRect& R) { f.Grid->PaintIndicatorDropDownSign(false, R); }, signOrigin, sign, 4,
         cl3DDkShadow, BlendColorsByPercent(cl3DDkShadow, clBlack, 30)},
        {"sign down", [&](const TRect& R) { f.Grid->PaintIndicatorDropDownSign(true, R); }, signOrigin, sign, 4,
         clWhite, BlendColorsByPercent(clWhite, clBlack, 7)},
        {"filter arrow", [&](const TRect& R) { f.Grid->PaintTitleFilterArrow(R, false); }, filterOrigin,
         filterArrow, 6, dark, BlendColorsByPercent(dark, clBlack, 30)},
        {"filter arrow down", [&](const TRect& R) { f.Grid->PaintTitleFilterArrow(R, true); }, filterOrigin,
         filterArrow, 6, clWhite, BlendColorsByPercent(clWhite, dark, 7)},
    };
    for (const auto& c : cases) {
        TRect area;
        // The cell is covered in fuchsia once the grid has painted it, and the glyph goes on top.
        // A dot in the pattern can then be checked as a pixel that is still fuchsia. The cell's
        // rectangle is kept for reckoning the origin.
        f.Grid->AfterDrawCell = [&](Integer Col, Integer Row, const TRect& Rect) {
            if (Col != 2 || Row != 2)
                return;
            area = Rect;
            f.Grid->GetCanvas()->GetBrush()->SetColor(clFuchsia);
            f.Grid->GetCanvas()->FillRect(Rect);
            c.Paint(Rect);
        };
        const QImage image = f.Grab();
        const TPoint origin = c.Origin(area);
        for (Integer y = 0; y < Integer(c.Rows.size()); ++y)
            for (Integer x = 0; c.Rows[y][x]; ++x) {
                // The inner loop ends at the string's closing null character, so rows of different
                // patterns may have different lengths.
                const char mark = c.Rows[y][x];
                const QRgb expected =
                    mark == '.' ? Rgb(clFuchsia) : SegmentColor(c.Start, c.End, mark - '0', c.Segments);
                EXPECT_EQ(image.pixel(origin.X + x, origin.Y + y), expected) << c.Name << " at " << x << "," << y;
            }
    }
    // The editing and inserting markers keep their pictures.
    for (const auto& [index, picture] : {std::pair{2, "DBEDITQZ"}, std::pair{3, "DBINSERTQZ"}}) {
        TRect area;
        // The copy under the same name is needed because a lambda in C++17 cannot capture a
        // structured binding itself.
        f.Grid->AfterDrawCell = [&, index = index](Integer Col, Integer Row, const TRect& Rect) {
            if (Col == 2 && Row == 2) {
                area = Rect;
                f.Grid->PaintIndicatorGlyph(index, Rect, 0, 0);
            }
        };
        const QImage image = f.Grab();
        EXPECT_TRUE(ShowsBitmapIn(image, picture, area, clWhite)) << picture;
    }
}

namespace {

// The second item named like the first, "pen".
void RepeatFirstName(ItemsGridForm& f)
{
    TMemDataSet* items = f.Items.Items.get();
    items->SetRecNo(2);
    items->Edit();
    f.Items.Field("NAME")->SetAsString(QStringLiteral("pen"));
    items->Post();
}

} // namespace

TEST(DBGridPaint, RepeatedValuesShowOnceWithoutTheLineBetween)
{
    ItemsGridForm f;
    TMemDataSet* items = f.Items.Items.get();
    RepeatFirstName(f);
    items->First();
    TColumnQz* name = f.Grid->GetColumns()->GetColumn(1);
    name->SetHideDuplicates(true);
    // A column colour that nothing else in the cell uses makes it possible to see that the line
    // between the rows is gone and the second cell is blank.
    name->SetColor(0xF0F0E0);
    f.Driver.ProcessEvents();
    const QImage image = f.Grab();
    const TRect first = f.Cell(2, 1);
    const TRect second = f.Cell(2, 2);
    // The line between the two rows takes the column colour; the second
    // row's cell holds no text.
    EXPECT_EQ(image.pixel(first.Left + 5, first.Bottom - 1), Rgb(0xF0F0E0));
    // The last row and column are left out of the search, as they hold the second cell's own
    // lines.
    bool ink = false;
    for (Integer y = second.Top; y < second.Bottom - 1; ++y)
        for (Integer x = second.Left; x < second.Right - 1; ++x)
            ink = ink || image.pixel(x, y) != Rgb(0xF0F0E0);
    EXPECT_FALSE(ink);
    // The line under the third row stays.
    EXPECT_NE(image.pixel(second.Left + 5, second.Bottom - 1), Rgb(0xF0F0E0));
}

// A cell that reads its neighbours' records to hide a repeated value
// leaves the data set on its current record.
TEST(DBGridPaint, HiddenDuplicatesLeaveTheCurrentRecordWhereItWas)
{
    ItemsGridForm f;
    TMemDataSet* items = f.Items.Items.get();
    RepeatFirstName(f);
    f.Grid->GetColumns()->GetColumn(1)->SetHideDuplicates(true);
    // Each record is made current in turn, so the painting has to look up and down from the first,
    // a middle and the last one. The ID is read besides the number to see that the field values
    // came back too.
    for (const Integer recNo : {1, 2, 3}) {
        items->SetRecNo(recNo);
        f.Driver.ProcessEvents();
        f.Grab();
        EXPECT_EQ(items->GetRecNo(), recNo);
        EXPECT_EQ(f.Items.Field("ID")->GetAsInteger(), recNo);
    }
}

TEST(DBGridPaint, RequiredMarkOnlyOnTheCurrentRowWhileEditing)
{
    ItemsGridForm f;
    f.Items.Field("PRICE")->SetRequired(true);
    f.Grid->GetColumns()->GetColumn(2)->SetHighlightRequired(true);
    // The last of three records is grid row 3, and PRICE is grid column 3, which gives the cell
    // probed below.
    f.Items.Items->Last();
    f.Driver.ProcessEvents();
    // Looks for red in the two pixel rows just above the cell's bottom line, and stays clear of
    // both ends.
    auto redUnderline = [&] {
        const QImage image = f.Grab();
        const TRect cell = f.Cell(3, 3);
        for (Integer x = cell.Left + 2; x < cell.Right - 3; ++x)
            if (image.pixel(x, cell.Bottom - 3) == Rgb(clRed) || image.pixel(x, cell.Bottom - 2) == Rgb(clRed))
                return true;
        return false;
    };
    EXPECT_FALSE(redUnderline());
    f.Items.Items->Edit();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(redUnderline());
    f.Items.Items->Cancel();
}

// A flat 3D cell without themes shows the cell's colour in the pixel
// column left of each of its edit buttons, the extra ones too.
TEST(DBGridPaint, AFlat3DCellFillsThePixelColumnLeftOfEachEditButton)
{
    ItemsGridForm f;
    TColumnQz* name = f.NameWithEditButtons();
    name->SetColor(clYellow);
    f.Grid->SetFlat(true);
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghData3D});
    f.Lay();
    const QImage image = f.Grab();
    const TRect cell = f.Cell(2, 2);
    // The slots give the widths the painting uses. Both buttons stand at the cell's right end, the
    // main one first and the extra one outermost, so the positions are reckoned back from the
    // right.
    const std::vector<TCellEditButtonSlotQz> buttons = CellEditButtonSlots(name, true, true, 1);
    ASSERT_EQ(buttons.size(), 2u);
    const Integer main = cell.Right - buttons[0].Width - buttons[1].Width;
    const Integer extra = cell.Right - buttons[1].Width;
    const Integer middle = (cell.Top + cell.Bottom) / 2;
    EXPECT_EQ(image.pixel(main, middle), Rgb(clYellow)) << "left of the main button";
    EXPECT_EQ(image.pixel(extra - 1, middle), Rgb(clYellow)) << "left of the extra button";
}

TEST(DBGridPaint, EditButtonTransparency)
{
    ItemsGridForm f;
    TAxisColCellParamsQz params;
    const TRect rect;
    params.State = {gdFocused};
    EXPECT_EQ(f.Grid->GetEditButtonTransparency(2, 2, &params, rect), 0);
    params.State = {};
    // An unfocused cell on the current row draws its buttons with 80. With dghRowHighlight on, the
    // same cell gets 0, like a focused one.
    EXPECT_EQ(f.Grid->GetEditButtonTransparency(2, f.Grid->GetRow(), &params, rect), 80);
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() + TDBGridQzOptions{dghRowHighlight});
    EXPECT_EQ(f.Grid->GetEditButtonTransparency(2, f.Grid->GetRow(), &params, rect), 0);
    // The hot state is taken from the grid's own cell parameters here, while the ones passed in
    // stay empty; a hot cell off the current row gives 30.
    f.Grid->GetColumnCellParams()->State = {gdHotTrack};
    EXPECT_EQ(f.Grid->GetEditButtonTransparency(2, f.Grid->GetRow() + 1, &params, rect), 30);
}

namespace {

// A Middle East system locale for the test's span: only there do the bars
// read right to left.
struct RightToLeftLocale {
    RightToLeftLocale() { SysLocale.MiddleEast = true; }
    // A fresh TSysLocale takes the place of the changed one, so the flag cannot reach the tests
    // that follow.
    ~RightToLeftLocale() { SysLocale = TSysLocale(); }
};

} // namespace

TEST(DBGridPaint, RightToLeftCellsWithoutTextPaintTheMirroredPicture)
{
    // Declared before the form, so the locale is in force while the grid is made and until it is
    // gone.
    RightToLeftLocale locale;
    ItemsGridForm f;
    f.Grid->GetHorzScrollBar()->SetVisible(false);
    f.Grid->GetVertScrollBar()->SetVisible(false);
    f.Grid->SetOptions(f.Grid->GetOptions() - TDBGridOptions{dgIndicator});
    // 3D edges keep their light side at the top left in either reading
    // order, and a focus rectangle's dots follow the device pixels: the
    // cells here have neither.
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() - TDBGridQzOptions{dghFixed3D, dghFrozen3D, dghData3D, dghFooter3D});
    auto* other = new TEdit(f.Form.get());
    other->SetParent(f.Form.get());
    other->SetTop(200);
    other->SetFocus();
    // A blank keeps the titles without ink. Letters are not mirrored, and any in the picture would
    // make the comparison fail.
    for (Integer i = 0; i < f.Grid->GetColumns()->GetCount(); ++i)
        f.Grid->GetColumns()->GetColumn(i)->GetTitle()->SetCaption(QStringLiteral(" "));
    f.Grid->OnAdvDrawDataCell = [](TCustomDBGridQz* Grid, const TGridCoord&, const TGridCoord& AreaCell, TColumnQz*,
                                   const TRect& Rect, TColCellParamsQz*, bool& Processed) {
        // Each cell gets a colour of its own, so a column in the wrong place shows. Column 0 of
        // row 0 has 0x203040, the column beside it 0x503040 and the row below it 0x203070.
        Grid->GetCanvas()->GetBrush()->SetColor(TColor(0x203040 + 0x300000 * AreaCell.Col + 0x000030 * AreaCell.Row));
        Grid->GetCanvas()->FillRect(Rect);
        Processed = true;
    };
    f.Lay();
    const QImage leftToRight = f.Grab();
    f.Grid->SetBiDiMode(bdRightToLeft);
    // The picture is flipped from left to right only; the rows must stay in their order.
    EXPECT_EQ(f.Grab(), leftToRight.mirrored(true, false));
}

TEST(DBGridPaint, RightToLeftSwapsTheSideOfAlignedTextOnScreen)
{
    RightToLeftLocale locale;
    const struct {
        TBiDiMode Mode;
        TAlignment Alignment;
        // The cell is split in the middle and each half searched for dark pixels. Right to left,
        // an alignment to the right puts the text in the left half and one to the left in the
        // right half.
        bool InkLeft, InkRight;
    } cases[] = {
        {bdLeftToRight, taRightJustify, false, true},
        {bdRightToLeft, taRightJustify, true, false},
        {bdRightToLeft, taLeftJustify, false, true},
    };
    for (const auto& c : cases) {
        ItemsGridForm f;
        f.Grid->SetBiDiMode(c.Mode);
        f.Grid->GetColumns()->GetColumn(1)->SetAlignment(c.Alignment);
        const QImage image = f.Grab();
        // "ink" on the second data row, away from the current row's colours.
        const TRect cell = f.Cell(2, 2);
        const auto inkIn = [&](Integer Left, Integer Right) {
            for (Integer y = cell.Top + 1; y < cell.Bottom - 1; ++y)
                for (Integer x = Left; x < Right; ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        const Integer middle = (cell.Left + cell.Right) / 2;
        EXPECT_EQ(inkIn(cell.Left + 1, middle), c.InkLeft) << c.Mode << " " << c.Alignment;
        EXPECT_EQ(inkIn(middle, cell.Right - 1), c.InkRight) << c.Mode << " " << c.Alignment;
    }
}

// Right to left the pictures of image-list cells and of titles show as they
// are, at the mirrored place.
TEST(DBGridPaint, RightToLeftCellAndTitleImagesAreNotMirrored)
{
    RightToLeftLocale locale;
    for (const bool imageAndText : {false, true})
        for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
            ItemsGridForm f;
            TColumnQz* id = f.Grid->GetColumns()->GetColumn(0);
            id->SetImageList(IndicatorImages);
            id->SetShowImageAndText(imageAndText);
            // The key list ties the ID values to images by line: value 1 is the first line and
            // shows image 0. The title uses image 0 as well, so both cells are searched for the
            // same bitmap.
            id->GetKeyList()->SetText(QStringLiteral("1\n2\n3"));
            f.Grid->SetTitleImages(IndicatorImages);
            id->GetTitle()->SetImageIndex(0);
            id->GetTitle()->SetShowImageAndText(imageAndText);
            f.Grid->SetBiDiMode(mode);
            f.Lay();
            const QImage image = f.Grab();
            EXPECT_TRUE(ShowsBitmapIn(image, "DBGARROWQZ", f.Cell(1, 1), clWhite)) << imageAndText << " " << mode;
            EXPECT_TRUE(ShowsBitmapIn(image, "DBGARROWQZ", f.Cell(1, 0), clWhite)) << imageAndText << " " << mode;
        }
}

// A drawing handler that changes what the grid's window is made with has
// the window recreated once the paint is over, and the new window paints
// the grid whole.
TEST(DBGridPaint, AWindowRecreatedByADrawingHandlerPaintsAnew)
{
    const struct {
        const char* Name;
        std::function<void(TDBGridQz*)> Change;
    } cases[] = {
        {"BorderStyle", [](TDBGridQz* Grid) { Grid->SetBorderStyle(bsSingle); }},
        {"Ctl3D", [](TDBGridQz* Grid) { Grid->SetCtl3D(!Grid->GetCtl3D()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ItemsGridForm f;
        bool changed = false;
        f.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer, TColumnQz*, TGridDrawState) {
            // The change is made on the first cell drawn and not again. The new window draws its
            // cells through this handler too, and with Ctl3D a repeated change would recreate the
            // window over and over.
            if (!std::exchange(changed, true))
                c.Change(f.Grid);
        };
        const HWND before = f.Grid->GetHandle();
        f.Grid->Invalidate();
        // Update paints at once, which runs the handler; the events after it give the grid the
        // chance to recreate its window once the paint is over.
        f.Grid->Update();
        f.Driver.ProcessEvents();
        ASSERT_TRUE(changed);
        // A different handle is the proof that the window was made anew and not just repainted.
        EXPECT_NE(f.Grid->GetHandle(), before);
        const QImage image = f.Grab();
        EXPECT_TRUE(f.CellShows(image, 0, 1, f.Grid->GetFixedColor()));
    }
}
