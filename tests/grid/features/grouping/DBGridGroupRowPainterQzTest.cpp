// Painting of the grouped grid on offscreen grabs: indent strips, the
// group row's button, text and image, footer values, and the selection
// colours of group rows.
#include "DBGridQzGrid_p.h"
#include "GroupingFixture.h"

#include "DBGridQzFeatures.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzSelection.h"
#include "DBGridQzStyle.h"
#include "StdCtrls.h"
#include "Themes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <climits>
#include <set>

namespace {

// Levels QTY (red rows) then CAT (blue rows), every group expanded.
void GroupTwoLevels(GroupedGrid& G, bool Shift = true)
{
    G.AddLevel("QTY")->SetColor(clRed);
    G.AddLevel("CAT")->SetColor(clBlue);
    G.Grouping()->SetShiftFolldataGroupRow(Shift);
    G.Group();
    G.Grid->Private().GroupedRows->SetCurrentGroupNode(G.Tree()->GetFlatVisibleNode(0), true);
}

// The flat row of the Nth node (from 0) of a kind at a tree level.
Integer FlatRowOf(GroupedGrid& G, Integer Level, TGroupDataTreeNodeKindQz Kind, Integer Nth = 0)
{
    for (Integer i = 0; i < G.Tree()->GetFlatVisibleCount(); ++i) {
        TGroupDataTreeNodeQz* node = G.Tree()->GetFlatVisibleNode(i);
        if (node->GetLevel() == Level && node->GetNodeType() == Kind && Nth-- == 0)
            return i;
    }
    return -1;
}

// The first visible column's cell of flat row Row.
TRect FirstCell(GroupedGrid& G, Integer Row)
{
    return G.Grid->CellRect(G.Grid->GetIndicatorColCount(), Row + G.Grid->GetTopDataOffset());
}

bool IsDark(QRgb Pixel)
{
    return qRed(Pixel) < 80 && qGreen(Pixel) < 80 && qBlue(Pixel) < 80;
}

// The first x from From to To in pixel row Y that is text-dark, or -1.
Integer FirstDarkX(const QImage& Image, Integer From, Integer To, Integer Y)
{
    for (Integer x = From; x < To; ++x)
        if (IsDark(Image.pixel(x, Y)))
            return x;
    return -1;
}

// How many colours the indicator cell of flat row Row shows inside its
// lines and edges.
size_t IndicatorColours(GroupedGrid& G, const QImage& Image, Integer Row)
{
    TRect cell = G.Grid->CellRect(0, Row + G.Grid->GetTopDataOffset());
    InflateRect(cell, -3, -3);
    std::set<QRgb> colours;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer x = cell.Left; x < cell.Right; ++x)
            colours.insert(Image.pixel(x, y));
    return colours.size();
}

// A group row's indicator shows no record number and no check box, and it
// is selected only when everything is, not by its record's bookmark.
TEST(GroupPaint, TheIndicatorOfAGroupRowShowsNeitherNumberNorCheckBox)
{
    GroupedGrid g;
    g.Grid->SetOptions(g.Grid->GetOptions() + TDBGridOptions{dgIndicator, dgMultiSelect});
    g.Grid->SetOptionsQz(g.Grid->GetOptionsQz() + TDBGridQzOptions{dghShowRecNo});
    g.Grid->SetIndicatorOptions(g.Grid->GetIndicatorOptions() + TDBGridQzIndicatorOptions{gioShowRowselCheckboxesQz});
    g.AddLevel("QTY");
    g.Group();
    const Integer current = g.Grid->GetRow() - g.Grid->GetTopDataOffset();
    Integer groupRow = -1, dataRow = -1;
    for (Integer i = 0; i < g.Tree()->GetFlatVisibleCount() && (groupRow < 0 || dataRow < 0); ++i) {
        if (i == current)
            continue;
        const TGroupDataTreeNodeKindQz kind = g.Tree()->GetFlatVisibleNode(i)->GetNodeType();
        if (kind == dntDataGroupQz && groupRow < 0)
            groupRow = i;
        if (kind == dntDataRecordQz && dataRow < 0)
            dataRow = i;
    }
    ASSERT_GE(groupRow, 0);
    ASSERT_GE(dataRow, 0);
    QImage image = g.Driver.Grab(g.Grid);
    EXPECT_GT(IndicatorColours(g, image, dataRow), 1u) << "a record row shows its number and box";
    EXPECT_EQ(IndicatorColours(g, image, groupRow), 1u);

    const TRect groupCell = g.Grid->CellRect(0, groupRow + g.Grid->GetTopDataOffset());
    const QRgb plain = image.pixel(groupCell.Left + 3, groupCell.Top + 3);
    for (g.Data->First(); !g.Data->GetEof(); g.Data->Next())
        g.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
    ASSERT_EQ(g.Grid->GetSelectionType(), gstRecordBookmarks);
    g.Grid->Invalidate();
    image = g.Driver.Grab(g.Grid);
    EXPECT_EQ(image.pixel(groupCell.Left + 3, groupCell.Top + 3), plain) << "every record selected";
    g.Grid->GetDataSelection()->SelectAll();
    g.Grid->Invalidate();
    image = g.Driver.Grab(g.Grid);
    EXPECT_NE(image.pixel(groupCell.Left + 3, groupCell.Top + 3), plain) << "everything selected";
}

// A data row (tree level 3) has one strip per enclosing level, also in the
// row panel, before its cells.
TEST(GroupPaint, IndentStripsFollowTheLevels)
{
    GroupedGrid g;
    GroupTwoLevels(g);
    g.Driver.ProcessEvents();
    auto expectDataRowStrips = [&](const QImage& Image) {
        const TRect data = FirstCell(g, FlatRowOf(g, 3, dntDataRecordQz));
        const Integer y = (data.Top + data.Bottom) / 2;
        EXPECT_EQ(Image.pixel(data.Left + 9, y), Rgb(clRed));
        EXPECT_EQ(Image.pixel(data.Left + 27, y), Rgb(clBlue));
    };
    const QImage image = g.Driver.Grab(g.Grid);
    expectDataRowStrips(image);
    // An inner group row: the outer level's strip, then its own button.
    const TRect inner = FirstCell(g, FlatRowOf(g, 2, dntDataGroupQz));
    EXPECT_EQ(image.pixel(inner.Left + 9, (inner.Top + inner.Bottom) / 2), Rgb(clRed));
    // An outermost group row has no strip: its button starts at the row's
    // left edge, a dark glyph inside the first 18 pixels.
    const TRect outer = FirstCell(g, FlatRowOf(g, 1, dntDataGroupQz, 1));
    const Integer outerY = (outer.Top + outer.Bottom) / 2;
    const Integer glyph = FirstDarkX(image, outer.Left, outer.Left + 18, outerY);
    EXPECT_GE(glyph, outer.Left);
    EXPECT_EQ(image.pixel(outer.Left + 16, outerY), Rgb(clRed));

    SCOPED_TRACE("row panel");
    g.Grid->GetRowPanel()->SetActive(true);
    g.Driver.ProcessEvents();
    expectDataRowStrips(g.Driver.Grab(g.Grid));
}

TEST(GroupPaint, FooterValuesStartAfterTheirLevelsIndent)
{
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift);
        GroupedGrid g;
        TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
        footer->SetVisible(true);
        TGridDataGroupFooterColumnItemQz* count = footer->GetColumnItems()->GetItem(0);
        count->SetValueType(gfvCountQz);
        count->SetAlignment(taLeftJustify);
        GroupTwoLevels(g, shift);
        g.Driver.ProcessEvents();
        const QImage image = g.Driver.Grab(g.Grid);
        // The footer closing a second-level group is at tree level 3.
        const TRect cell = FirstCell(g, FlatRowOf(g, 3, dntDataGroupFooterQz));
        const Integer offset = shift ? 36 : 18;
        // The strips before the value: the outer levels' colours.
        const Integer middle = (cell.Top + cell.Bottom) / 2;
        EXPECT_EQ(image.pixel(cell.Left + offset - 9, middle), Rgb(clBlue));
        if (shift)
            EXPECT_EQ(image.pixel(cell.Left + 9, middle), Rgb(clRed));
        Integer first = -1;
        for (Integer y = cell.Top + 1; y < cell.Bottom - 1; ++y) {
            const Integer x = FirstDarkX(image, cell.Left + offset, cell.Right, y);
            if (x >= 0 && (first < 0 || x < first))
                first = x;
        }
        EXPECT_GE(first, cell.Left + offset);
        EXPECT_LT(first, cell.Left + offset + 8);
    }
}

// A footer value cell leaves its last pixel row, above the line under
// it, when only the footer's horizontal lines are on.
TEST(GroupPaint, AFooterValueCellLeavesItsLastPixelRowAboveTheFootersLine)
{
    GroupedGrid g;
    g.Grid->SetOptions(g.Grid->GetOptions() - TDBGridOptions{dgRowLines});
    g.Grid->GetGridLineParams()->SetDataHorzLines(false);
    g.Grid->GetFooterParams()->SetHorzLines(true);
    g.Grid->GetFooterParams()->SetHorzLineColor(clBlack);
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    TGridDataGroupFooterColumnItemQz* count = footer->GetColumnItems()->GetItem(2);
    count->SetValueType(gfvCountQz);
    count->SetColor(clYellow);
    g.AddLevel("QTY");
    g.Group();
    g.Driver.ProcessEvents();
    const QImage image = g.Driver.Grab(g.Grid);
    Integer row = -1;
    for (Integer i = 0; i < g.Tree()->GetFlatVisibleCount() && row < 0; ++i)
        if (g.Tree()->GetFlatVisibleNode(i)->GetNodeType() == dntDataGroupFooterQz)
            row = i + g.Grid->GetTopDataOffset();
    ASSERT_GE(row, 0);
    const TRect cell = g.Grid->CellRect(g.Grid->DataToRawColumn(2), row);
    const Integer x = cell.Left + 3; // clear of the right-aligned count
    // From the middle down: the grab may lie a border's width off the client.
    Integer line = (cell.Top + cell.Bottom) / 2;
    while (line < cell.Bottom + 3 && image.pixel(x, line) != Rgb(clBlack))
        ++line;
    ASSERT_LT(line, cell.Bottom + 3) << "the footer's line";
    EXPECT_EQ(image.pixel(x, line - 2), Rgb(clYellow));
    EXPECT_NE(image.pixel(x, line - 1), Rgb(clYellow));
}

TEST(GroupPaint, AGroupRowIsPaintedOncePerPass)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Group();
    int calls = 0;
    g.Grid->OnDataGroupGetRowParams = [&](TCustomDBGridQz*, TGroupDataTreeNodeQz*, TGroupRowParamsQz*) { ++calls; };
    for (Integer i = 0; i < 3; ++i)
        g.Tree()->GetRoot()->Child(i)->SetExpanded(false);
    g.Driver.ProcessEvents();
    calls = 0;
    g.Grid->Invalidate();
    g.Grid->Repaint();
    EXPECT_EQ(calls, 3);
}

TEST(GroupPaint, FooterInGroupRowShowsOnlyValueCells)
{
    GroupedGrid g;
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    g.Grouping()->GetGroupRowDefValues()->SetFooterInGroupRow(true);
    g.AddLevel("QTY");
    g.Group();
    // Asked for the group rows' footers; the grand totals in the footer
    // area are asked for every cell.
    int asked = 0;
    g.Grid->OnDataGroupGetFooterParams = [&](TCustomDBGridQz*, TGroupDataTreeNodeQz* Node,
                                             TGridDataGroupFooterColumnItemQz*, TGroupFooterParamsQz*) {
        if (Node != g.Tree()->GetRoot()->GetFooterNode(0))
            ++asked;
    };
    g.Grid->Repaint();
    EXPECT_EQ(asked, 0) << "no cell has a value type";
    EXPECT_EQ(g.Tree()->GetFlatVisibleCount(), 13) << "the first footer is drawn in the group row";
    footer->GetColumnItems()->GetItem(3)->SetValueType(gfvSumQz);
    g.Grid->Invalidate();
    g.Grid->Repaint();
    EXPECT_GT(asked, 0);
}

TEST(GroupPaint, AnImageMakesTheRowHigherAndShiftsTheText)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    TImageList images(nullptr, 16, 24);
    TBitmap bitmap;
    bitmap.SetSize(16, 24);
    bitmap.GetCanvas()->GetBrush()->SetColor(clLime);
    bitmap.GetCanvas()->FillRect(TRect(0, 0, 16, 24));
    images.Add(&bitmap, nullptr);
    g.Grid->OnDataGroupGetRowParams = [&](TCustomDBGridQz*, TGroupDataTreeNodeQz*, TGroupRowParamsQz* Params) {
        Params->Images = &images;
        Params->ImageIndex = 0;
    };
    g.Group();
    g.Grid->Private().GroupedRows->SetCurrentGroupNode(g.Tree()->GetFlatVisibleNode(1), true);
    g.Driver.ProcessEvents();
    const Integer row = g.Grid->GetTopDataOffset();
    EXPECT_GE(g.Grid->GetRowHeights(row), 26);
    const QImage image = g.Driver.Grab(g.Grid);
    const TRect cell = FirstCell(g, 0);
    const Integer imageLeft = cell.Left + 18;
    EXPECT_EQ(image.pixel(imageLeft + 8, cell.Top + 8), Rgb(clLime));
    Integer first = -1;
    for (Integer y = cell.Top + 3; y < cell.Bottom - 3; ++y)
        if (const Integer x = FirstDarkX(image, imageLeft + 1, cell.Right - 2, y); x >= 0 && (first < 0 || x < first))
            first = x;
    EXPECT_GE(first, imageLeft + 16 + 4);
}

TEST(GroupPaint, SelectionColoursOfAGroupRow)
{
    GroupedGrid g;
    g.AddLevel("QTY");
    g.Group();
    TDBGridQzStyle* style = g.Grid->GetStyle();
    ASSERT_TRUE(style);
    g.Grid->Private().GroupedRows->SetCurrentGroupNode(g.Tree()->GetFlatVisibleNode(0), true);
    const Integer current = g.Grid->GetRow();
    const Integer other = current + 4;
    TFont font;
    TEdit* otherEdit = new TEdit(g.Form.get());
    otherEdit->SetParent(g.Form.get());
    otherEdit->SetBounds(0, 245, 50, 10);
    struct Case {
        const char* Name;
        bool Focus;
        Integer Row;
        TGridDrawState State;
        bool AlwaysShow;
        bool Highlighted;
        TColor Background;
    };
    const Case cases[] = {
        {"current, focused", true, current, {}, false, true, style->GetSelectionColor()},
        {"current, unfocused", false, current, {}, false, true, style->GetSelectionInactiveColor()},
        {"selected, unfocused", false, other, {gdSelected}, false, false, clWindow},
        {"selected, always shown", false, other, {gdSelected}, true, true, clBtnFace},
        {"selected, focused", true, other, {gdSelected}, false, true, style->GetSelectionColor()},
        {"not selected", true, other, {}, true, false, clWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Focus)
            g.Grid->SetFocus();
        else
            otherEdit->SetFocus();
        g.Driver.ProcessEvents();
        ASSERT_EQ(g.Grid->Focused(), c.Focus);
        TDBGridOptions options = g.Grid->GetOptions();
        if (c.AlwaysShow)
            options.Include(dgAlwaysShowSelection);
        else
            options.Exclude(dgAlwaysShowSelection);
        g.Grid->SetOptions(options);
        TColor background = clWindow;
        EXPECT_EQ(g.Grid->HighlightGroupDataCell(nullptr, c.Row, &font, background, c.State, String()), c.Highlighted);
        EXPECT_EQ(background, c.Background);
    }
    // Nothing is highlighted while the layout is locked.
    g.Grid->BeginLayout();
    TColor background = clWindow;
    EXPECT_FALSE(g.Grid->HighlightGroupDataCell(nullptr, current, &font, background, {}, String()));
    g.Grid->EndLayout();
}

// Under a themed selection the current group row and a current footer cell
// show the theme's selection behind their text.
TEST(GroupPaint, AThemedSelectionIsDrawnOnCurrentGroupAndFooterRows)
{
    if (!ThemeServices()->ThemesAvailable())
        GTEST_SKIP() << "no themes here";
    GroupedGrid g;
    TGridDataGroupFooterQz* footer = g.Grouping()->GetFooters()->Add();
    footer->SetVisible(true);
    footer->GetColumnItems()->GetItem(1)->SetValueType(gfvCountQz);
    g.AddLevel("QTY");
    g.Group();
    g.Grid->SetOptions(g.Grid->GetOptions() + TDBGridOptions{dgRowSelect});
    g.Grid->GetSelectionDrawParams()->SetSelectionStyle(gsdsGridThemedQz);
    g.Grid->SetFocus();
    const QRgb selection = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const auto rowImage = [&](Integer FlatRow) {
        g.Grid->Private().GroupedRows->SetCurrentGroupNode(g.Tree()->GetFlatVisibleNode(FlatRow), true);
        g.Driver.ProcessEvents();
        ThemeServices()->SetEnabledForTesting(true);
        g.Grid->Invalidate();
        const QImage image = g.Driver.Grab(g.Grid);
        ThemeServices()->SetEnabledForTesting(false);
        const TRect cell = FirstCell(g, FlatRow);
        return image.copy(cell.Left, cell.Top + 1, g.Grid->GetClientWidth() - cell.Left, cell.Height() - 2);
    };
    EXPECT_TRUE(HasColor(rowImage(0), selection)) << "the group row";
    EXPECT_TRUE(HasColor(rowImage(FlatRowOf(g, 2, dntDataGroupFooterQz)), selection)) << "the footer row";
}

} // namespace

// Right to left a group row is the left-to-right one mirrored: its text
// sits at the mirrored place and still reads the right way round.
TEST(GroupPaint, RightToLeftMirrorsTheRowButNotItsText)
{
    struct MiddleEast {
        MiddleEast() { SysLocale.MiddleEast = true; }
        ~MiddleEast() { SysLocale = TSysLocale(); }
    } locale;
    GroupedGrid g;
    g.AddLevel("NAME");
    g.Group();
    // The current row is the first group's record, so that the group row
    // above it is on screen and not highlighted.
    g.Grid->Private().GroupedRows->SetCurrentGroupNode(g.Tree()->GetFlatVisibleNode(1), true);
    g.Driver.ProcessEvents();
    const TRect cell = FirstCell(g, 0);
    ASSERT_GT(cell.Bottom, cell.Top);
    const Integer width = g.Grid->GetClientWidth();
    // The dark pixels of the row's text between client x From and To, in
    // client coordinates (the grab holds the frame and the scroll bars,
    // which change sides).
    const auto ink = [&](Integer From, Integer To) {
        const QImage image = g.Driver.Grab(g.Grid);
        const TPoint client = g.Grid->GetClientOrigin();
        const QPoint origin = g.Grid->Widget()->mapFromGlobal(QPoint(client.X, client.Y));
        std::vector<std::pair<Integer, Integer>> dark;
        for (Integer y = cell.Top + 2; y < cell.Bottom - 1; ++y)
            for (Integer x = From; x < To; ++x)
                if (IsDark(image.pixel(x + origin.x(), y + origin.y())))
                    dark.push_back({x, y});
        return dark;
    };
    const auto span = [](const std::vector<std::pair<Integer, Integer>>& Dark) {
        Integer first = INT_MAX, last = INT_MIN;
        for (const auto& [x, y] : Dark) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
        return std::make_pair(first, last);
    };
    const auto left = ink(cell.Left + 18, cell.Right);
    ASSERT_FALSE(left.empty());
    const auto [a, b] = span(left);

    g.Grid->SetBiDiMode(bdRightToLeft);
    g.Driver.ProcessEvents();
    ASSERT_TRUE(g.Grid->UseRightToLeftAlignment());
    const auto right = ink(width - cell.Right, width - cell.Left - 18);
    const auto [a2, b2] = span(right);
    EXPECT_NEAR(b2, width - 1 - a, 2) << "the text starts at the mirrored place";
    EXPECT_NEAR(b2 - a2, b - a, 1) << "as wide";
    // The same glyphs, moved, not turned round (a glyph may fall a pixel
    // apart where the two texts' positions round differently).
    std::set<std::pair<Integer, Integer>> moved;
    for (const auto& [x, y] : left)
        moved.insert({x + a2 - a, y});
    Integer same = 0;
    for (const auto& p : right)
        same += moved.count(p) ? 1 : 0;
    EXPECT_GT(same, Integer(left.size()) * 8 / 10);
}

// The lines of group rows, group footers and the records above them, by
// the row's kind, the side and the column.
TEST(GroupPaint, LinesAroundGroupRowsAndFooters)
{
    GroupedGrid g;
    g.AddLevel("NAME");
    g.Grouping()->GetFooters()->Add()->SetVisible(true);
    g.Group();
    TDBGridLineParamsQz* lines = g.Grid->GetGridLineParams();
    lines->SetDataVertLines(true);
    lines->SetDataHorzLines(false);
    lines->SetGridBoundaries(false);
    TGridGroupDataTreeQz* tree = g.Tree();
    // The first flat row of Kind whose next row is of kind Next (any when
    // Next is Kind itself and the row is a group or footer).
    auto rowOf = [&](TGroupDataTreeNodeKindQz Kind, TGroupDataTreeNodeKindQz Next) {
        for (Integer i = 0; i + 1 < tree->GetFlatVisibleCount(); ++i)
            if (tree->GetFlatVisibleNode(i)->GetNodeType() == Kind &&
                tree->GetFlatVisibleNode(i + 1)->GetNodeType() == Next)
                return i;
        return -1;
    };
    const Integer first = g.Grid->DataToRawColumn(0);
    const Integer middle = g.Grid->DataToRawColumn(2);
    const Integer last = g.Grid->GetColCount() - 1;
    const struct {
        const char* Name;
        Integer Row;
        Integer Col;
        Integer Side;
        bool Visible;
    } cases[] = {
        {"group row, right, middle column", rowOf(dntDataGroupQz, dntDataRecordQz), middle, GridSideRightQz, false},
        {"group row, right, last column", rowOf(dntDataGroupQz, dntDataRecordQz), last, GridSideRightQz, true},
        {"group row, bottom, first column", rowOf(dntDataGroupQz, dntDataRecordQz), first, GridSideBottomQz, false},
        {"record above a record, bottom", rowOf(dntDataRecordQz, dntDataRecordQz), middle, GridSideBottomQz, false},
        {"record above a footer, bottom", rowOf(dntDataRecordQz, dntDataGroupFooterQz), middle, GridSideBottomQz,
         true},
        {"record above a footer, bottom, first column", rowOf(dntDataRecordQz, dntDataGroupFooterQz), first,
         GridSideBottomQz, false},
        {"footer above a group row, bottom", rowOf(dntDataGroupFooterQz, dntDataGroupQz), middle, GridSideBottomQz,
         true},
        {"footer above a group row, bottom, first column", rowOf(dntDataGroupFooterQz, dntDataGroupQz), first,
         GridSideBottomQz, false},
        {"record on a record, right", rowOf(dntDataRecordQz, dntDataRecordQz), middle, GridSideRightQz, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_GE(c.Row, 0);
        bool extends = false, visible = false;
        TColor color = clNone;
        g.Grid->GetCellBorderParams(c.Col, c.Row + g.Grid->GetTopDataOffset(), extends, color, visible, c.Side);
        EXPECT_EQ(visible, c.Visible);
    }

    // Without footers a record above a group row gets the data line even
    // without horizontal data lines.
    g.Grouping()->GetFooters()->GetItem(0)->SetVisible(false);
    const Integer above = rowOf(dntDataRecordQz, dntDataGroupQz);
    ASSERT_GE(above, 0);
    bool extends = false, visible = false;
    TColor color = clNone;
    g.Grid->GetCellBorderParams(middle, above + g.Grid->GetTopDataOffset(), extends, color, visible, GridSideBottomQz);
    EXPECT_TRUE(visible);
    EXPECT_EQ(color, lines->GetDataHorzColor());
}

// A group footer takes the footer's horizontal line colour below it, also
// when its data row has the index of the grid's last footer row, whose
// bottom line takes the darker vertical colour.
TEST(GroupPaint, AGroupFootersBottomLineIsNotTheFooterBandsLast)
{
    GroupedGrid g;
    g.AddLevel("NAME");
    g.Grouping()->GetFooters()->Add()->SetVisible(true);
    g.Group();
    TGridGroupDataTreeQz* tree = g.Tree();
    Integer footerRow = -1;
    for (Integer i = 0; i < tree->GetFlatVisibleCount() && footerRow < 0; ++i)
        if (tree->GetFlatVisibleNode(i)->GetNodeType() == dntDataGroupFooterQz)
            footerRow = i;
    ASSERT_GE(footerRow, 0);
    g.Grid->SetFooterRowCount(footerRow + 1 - g.Grid->GetGroupFooterRowCount());
    ASSERT_EQ(g.Grid->GetAllFooterRowCount(), footerRow + 1);
    TDBGridFooterParamsQz* footer = g.Grid->GetFooterParams();
    footer->SetHorzLines(true);
    footer->SetHorzLineColor(clSilver);
    footer->SetVertLineColor(clBlack);
    bool extends = false, visible = false;
    TColor color = clNone;
    g.Grid->GetCellBorderParams(g.Grid->DataToRawColumn(2), footerRow + g.Grid->GetTopDataOffset(), extends, color,
                                visible, GridSideBottomQz);
    EXPECT_TRUE(visible);
    EXPECT_EQ(color, clSilver);
}

// On the row that holds the open detail panel the grouping strips go on
// below the data row, without a line under the data row.
TEST(GroupPaint, TheStripsOfTheDetailPanelsRowGoOnBelowItsDataRow)
{
    GroupedGrid g;
    g.AddLevel("QTY")->SetColor(clRed);
    g.Group();
    // A record row that closes its group: its strips have their bottom.
    Integer row = -1;
    for (Integer i = 0; i + 1 < g.Tree()->GetFlatVisibleCount() && row < 0; ++i) {
        TGroupDataTreeNodeQz* node = g.Tree()->GetFlatVisibleNode(i);
        if (node->GetNodeType() == dntDataRecordQz &&
            g.Tree()->GetFlatVisibleNode(i + 1)->GetLevel() < node->GetLevel())
            row = i;
    }
    ASSERT_GE(row, 0);
    g.Grid->Private().GroupedRows->SetCurrentGroupNode(g.Tree()->GetFlatVisibleNode(row), true);
    TRowDetailPanelQz* panel = g.Grid->GetRowDetailPanel();
    panel->SetActive(true);
    panel->SetVisible(true);
    g.Driver.ProcessEvents();
    ASSERT_TRUE(panel->GetVisible());
    const QImage image = g.Driver.Grab(g.Grid);
    const TRect cell = g.Grid->CellRect(g.Grid->GetIndicatorColCount(), g.Grid->GetRow());
    const Integer dataBottom = cell.Top + g.Grid->GetDataRowHeight();
    ASSERT_GT(cell.Bottom, dataBottom + 10);
    EXPECT_EQ(image.pixel(cell.Left + 9, dataBottom - 1), Rgb(clRed)) << "no line under the data row";
    EXPECT_EQ(image.pixel(cell.Left + 9, dataBottom + 5), Rgb(clRed)) << "the strip goes on";
}
