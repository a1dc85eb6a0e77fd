// The data grid's cells on screen: the row of an empty data set, the
// detail panel's button strip before the text, the row that holds the open
// detail panel cut to its data row, and the title's sort marker.
#include "DBGridQzFeatures.h"
#include "DBGridQzGrid.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"
#include "GridFormFixture.h"
#include "MemDataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// T (text) and N behind a shown grid, T first.
struct PaintGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    explicit PaintGrid(Integer Rows)
    {
        Data->AddColumn("T", ftWideString, 12);
        Data->AddColumn("N", ftInteger);
        for (int n = 1; n <= Rows; ++n)
            Data->AddRow({Variant(QStringLiteral("第%1行").arg(n)), Variant(n)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 340);
        for (const char* name : {"T", "N"}) {
            TColumnQz* column = Grid->GetColumns()->Add();
            column->SetFieldName(name);
            column->SetWidth(100);
        }
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
    }
    TRect Cell(Integer Col, Integer RecNo) { return Grid->CellRect(Col, Grid->GetTopDataOffset() + RecNo - 1); }
    QImage Grab()
    {
        Grid->Invalidate();
        return Driver.Grab(Grid);
    }
};

// Whether Rect in Image holds a pixel of text drawn in the window text
// colour.
bool HasDarkPixelIn(const QImage& Image, const TRect& Rect)
{
    for (Integer y = Rect.Top; y < Rect.Bottom; ++y)
        for (Integer x = Rect.Left; x < Rect.Right; ++x)
            if (qGray(Image.pixel(x, y)) < 80)
                return true;
    return false;
}

// Whether every pixel of Rect in Image has Color.
bool AllColorIn(const QImage& Image, const TRect& Rect, QRgb Color)
{
    for (Integer y = Rect.Top; y < Rect.Bottom; ++y)
        for (Integer x = Rect.Left; x < Rect.Right; ++x)
            if (Image.pixel(x, y) != Color)
                return false;
    return true;
}

// Remembers the content rectangles of the titles it fills and where it
// draws sort markers.
class TRecordingStyleQz : public TDBGridQzStyle {
    T_CLASS(TRecordingStyleQz, TDBGridQzStyle)
public:
    using TDBGridQzStyle::TDBGridQzStyle;
    std::vector<TRect> Contents;
    std::vector<TRect> Markers;
    void PaintTitleCellBackground(TCustomDBGridQz* Grid, TCanvas* Canvas, const TRect& CellRect, bool FillBackground,
                                  TRect& ContentRect, TGridDrawState DrawState,
                                  const TDBGirdDrawTitleStateQz& TitleState, const TRect& ClipRect) override
    {
        TDBGridQzStyle::PaintTitleCellBackground(Grid, Canvas, CellRect, FillBackground, ContentRect, DrawState,
                                                 TitleState, ClipRect);
        Contents.push_back(ContentRect);
    }
    void DrawSortMarkerGlyph(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, TColor FillColor, TColor LineColor,
                             TColor LightColor, const TRect& Rect, TSortMarkerQz Marker) override
    {
        Markers.push_back(Rect);
        TDBGridQzStyle::DrawSortMarkerGlyph(Canvas, MarkerStyle, FillColor, LineColor, LightColor, Rect, Marker);
    }
};

// The rightmost column of Rect in Image that holds a dark pixel, or -1.
Integer RightmostDarkColumn(const QImage& Image, const TRect& Rect)
{
    for (Integer x = Rect.Right - 1; x >= Rect.Left; --x)
        if (HasDarkPixelIn(Image, TRect{x, Rect.Top, x + 1, Rect.Bottom}))
            return x;
    return -1;
}

} // namespace

// The one row of an empty data set takes the cell events and the focus
// rectangle like a record's row.
TEST(DBGridPaintCells, TheRowOfAnEmptyDataSetIsDrawnLikeARecordsRow)
{
    PaintGrid g(0);
    std::vector<Integer> drawn;
    g.Grid->OnGetCellParams = [](TObject*, TColumnQz*, TFont*, TColor& Background, TGridDrawState) {
        Background = clYellow;
    };
    g.Grid->OnDrawColumnCell = [&](TObject*, const TRect&, Integer DataCol, TColumnQz*, TGridDrawState) {
        drawn.push_back(DataCol);
    };
    g.Driver.Click(g.Grid, Point(g.Cell(2, 1).Left + 5, g.Cell(2, 1).Top + 5));
    const QImage image = g.Grab();
    EXPECT_EQ(image.pixel(g.Cell(1, 1).Left + 20, g.Cell(1, 1).Top + 8), Rgb(clYellow));
    const TRect focused = g.Cell(2, 1);
    const QRgb inside = image.pixel(focused.Left + 20, focused.Top + 8);
    EXPECT_FALSE(AllColorIn(image, TRect{focused.Left, focused.Top + 2, focused.Left + 1, focused.Bottom - 2}, inside))
        << "the focus rectangle";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 1), drawn.end());
}

// With the detail panel active the first cell of a row begins with the
// panel's button, or, on a row without a panel, with a strip of the cell's
// colour; the text follows it.
TEST(DBGridPaintCells, TheDetailButtonStripComesBeforeTheText)
{
    PaintGrid g(3);
    g.Grid->OnGetCellParams = [](TObject*, TColumnQz*, TFont*, TColor& Background, TGridDrawState) {
        Background = clYellow;
    };
    g.Grid->OnCheckRowHaveDetailPanel = [&](TCustomDBGridQz*, bool& HasPanel) {
        HasPanel = g.Data->GetRecNo() != 2;
    };
    g.Grid->GetRowDetailPanel()->SetActive(true);
    g.Driver.ProcessEvents();
    const QImage image = g.Grab();
    for (Integer recNo : {2, 3}) {
        const TRect cell = g.Cell(1, recNo);
        // Inside the lines at the cell's edges.
        const TRect strip{cell.Left + 2, cell.Top + 2, cell.Left + 18, cell.Bottom - 2};
        EXPECT_EQ(AllColorIn(image, strip, Rgb(clYellow)), recNo == 2) << recNo;
        EXPECT_TRUE(HasDarkPixelIn(image, TRect{cell.Left + 19, cell.Top, cell.Left + 30, cell.Bottom}))
            << "the text after the strip, record " << recNo;
    }
}

// On the row that holds the open panel every cell, the indicator's too,
// ends at the data row's height; below it lies the panel's colour.
TEST(DBGridPaintCells, TheDetailPanelsRowIsCutToItsDataRow)
{
    PaintGrid g(3);
    TRowDetailPanelQz* panel = g.Grid->GetRowDetailPanel();
    panel->SetActive(true);
    panel->SetColor(clLime);
    panel->SetVisible(true);
    g.Driver.ProcessEvents();
    ASSERT_TRUE(panel->GetVisible());
    const QImage image = g.Grab();
    const Integer row = g.Grid->GetRow();
    const Integer below = g.Grid->CellRect(0, row).Top + g.Grid->GetDataRowHeight() + 2;
    for (Integer col : {0, 1}) {
        const TRect cell = g.Grid->CellRect(col, row);
        EXPECT_EQ(image.pixel(cell.Left + 3, below), Rgb(clLime)) << col;
    }
}

// The marker stands the marker images' width and 2 pixels left of the
// title's right end, whatever the size of its glyph.
TEST(DBGridPaintCells, TheSortMarkerStandsByTheMarkerImagesWidth)
{
    PaintGrid g(3);
    TRecordingStyleQz style(nullptr);
    g.Grid->SetStyle(&style);
    for (TSortMarkerStyleQz markerStyle : {smstFrameQz, smstSolidQz}) {
        style.SetSortMarkerStyle(markerStyle);
        g.Grid->GetColumns()->GetColumn(0)->GetTitle()->SetSortMarker(smDownQz);
        style.Contents.clear();
        style.Markers.clear();
        g.Grab();
        ASSERT_EQ(style.Markers.size(), 1u);
        const TRect marker = style.Markers[0];
        const auto content = std::find_if(style.Contents.begin(), style.Contents.end(), [&](const TRect& Content) {
            return Content.Left <= marker.Left && marker.Left < Content.Right;
        });
        ASSERT_NE(content, style.Contents.end());
        EXPECT_EQ(marker.Left, content->Right - SortMarkerImages->GetWidth() - 2) << int(markerStyle);
    }
    g.Grid->SetStyle(nullptr);
}

// A title too narrow for its marker gives the marker's place back to the
// text but for 2 pixels.
TEST(DBGridPaintCells, ADroppedSortMarkerKeepsTwoPixels)
{
    PaintGrid g(3);
    TColumnQz* column = g.Grid->GetColumns()->GetColumn(0);
    column->SetWidth(14);
    column->GetTitle()->SetCaption("1");
    column->GetTitle()->SetAlignment(taRightJustify);
    // Inside the title's frame.
    TRect title = g.Grid->CellRect(1, 0);
    InflateRect(title, -2, -2);
    const Integer plain = RightmostDarkColumn(g.Grab(), title);
    column->GetTitle()->SetSortMarker(smDownQz);
    const Integer marked = RightmostDarkColumn(g.Grab(), title);
    ASSERT_NE(plain, -1);
    EXPECT_EQ(plain - marked, 2);
}
