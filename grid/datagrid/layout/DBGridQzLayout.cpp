/*
 * Works out the column counts, the row heights and the list of visible columns of a data grid and
 * stores them in the grid, which is the only state the class refers to. Text is measured on a
 * canvas that MeasureOnGridCanvas supplies for the length of a callback. The data row height is
 * settled before the edit button's width, which is derived from it. For a multi-level title the
 * header tree is rebuilt first, and the grid's CalcNodeHeights then leads back into
 * SubtreeHeights, which measures each caption and shares out the band heights.
 */
#include "DBGridQzGrid.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzLayout.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include "Math.h"
#include "Windows.h"

void TDBGridLayoutQz::LayoutColumnCounts()
{
    TDBGridColumnsQz* columns = Grid.GetColumns();
    const bool counted = Grid.GetDataLink()->GetActive() || columns->IsCustomized();
    const Integer indicatorCols = Grid.GetIndicatorColCount();
    // Counts stored for more columns than there are leave one column to
    // scroll.
    const Integer contra = counted ? std::min(Grid.GetContraColCount(), std::max(0, columns->GetCount() - 1)) : 0;
    // With 5 columns, 1 indicator column, 2 contra and 3 frozen columns, colCount is 5 + 1 - 2 =
    // 4. Frozen is then cut to 4 - 1 - 1 = 2, so one column is left to scroll.
    const Integer colCount = std::max(columns->GetCount() + indicatorCols - contra, 1);
    const Integer frozen = counted ? std::min(Grid.GetFrozenCols(), std::max(0, colCount - indicatorCols - 1)) : 0;
    // The frozen and contra counts are zeroed before the fixed and total counts change and set
    // again afterwards, so old values are not in force beside column counts they were not worked
    // out for.
    Grid.SetFrozenColCount(0);
    Grid.TCustomGridQz::SetContraColCount(0);
    Grid.SetFixedColCount(indicatorCols + frozen);
    Grid.SetColCount(colCount);
    Grid.TCustomGridQz::SetContraColCount(contra);
    Grid.SetFrozenColCount(frozen);
}

namespace {

// Rounds a row height to whole text lines of LineHeight plus Extra: a rest
// of at most half a line is dropped.
Integer RoundToWholeLines(Integer RowHeight, Integer LineHeight, Integer Extra)
{
    // With LineHeight 16 and Extra 4, a height of 40 holds 2 lines and a rest of 4 and becomes 36,
    // while 46 leaves a rest of 10 and becomes 52. A height of 10 holds no full line and is raised
    // to one, 20. LineHeight must not be 0.
    const Integer lines = (RowHeight - Extra) / LineHeight;
    const Integer rest = (RowHeight - Extra) % LineHeight;
    return (rest <= LineHeight / 2 && lines > 0 ? lines : lines + 1) * LineHeight + Extra;
}

} // namespace

void TDBGridLayoutQz::LayoutRowHeights()
{
    MeasureOnGridCanvas(&Grid, [&](TCanvas* Canvas) {
        Canvas->SetFont(Grid.GetFont());
        const Integer textHeight = Canvas->TextHeight(QStringLiteral("Wg"));
        const Integer extra = (Grid.GetFlat() ? 1 : 3) + Grid.RowLineWidth();
        Integer rowHeight = textHeight + extra;
        Integer lineHeight = textHeight;
        if (Grid.GetRowHeight() > 0 || Grid.GetRowLines() > 0) {
            TEXTMETRIC metrics;
            GetTextMetrics(Canvas->GetHandle(), metrics);
            lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
            // Explicit settings replace the default height altogether, without extra: RowHeight 4
            // and RowLines 2 with lines of 16 give 36.
            rowHeight = Grid.GetRowHeight() + Grid.GetRowLines() * lineHeight;
        }
        if (Grid.GetOptionsQz().Contains(dghFitRowHeightToText) && textHeight > 0) {
            // The stored pair reproduces the fitted height in the next layout. With extra 2 and
            // two lines of 16 the height is 34, and where the font has no external leading 2 + 2 *
            // 16 gives 34 again.
            rowHeight = RoundToWholeLines(rowHeight, textHeight, extra);
            // Fitted to whole text lines, kept without a new layout.
            Grid.Private().RowLines = (rowHeight - extra) / textHeight;
            Grid.Private().RowHeight = extra;
        }
        Grid.Private().DataLineHeight = lineHeight;
        Grid.Private().DefaultDataRowHeight = rowHeight;
    });
    // This comes last because it reads the DefaultDataRowHeight just stored.
    UpdateEditButtonWidth();
}

void TDBGridLayoutQz::UpdateEditButtonWidth()
{
    const Integer buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    const Integer rowHeight = Grid.Private().DefaultDataRowHeight;
    // The long double division keeps the half pixel until rounding. For a scroll bar 17 wide the
    // limit is 25.5, rounded to 26, so a row of 20 gets a button of 20 and a row of 30 the default
    // one.
    if (rowHeight <= Round(buttonWidth * 3 / 2.0L))
        Grid.SetEditButtonWidth(rowHeight);
    else
        Grid.SetEditButtonWidth(FlatButtonWidth(buttonWidth, Grid.GetFlat()));
}

void TDBGridLayoutQz::LayoutTitleHeight()
{
    // The row panel's layout sizes its title row.
    if (!Grid.GetOptions().Contains(dgTitles) || Grid.GetRowCount() == 0 || Grid.IsRowPanelActive())
        return;
    TDBGridTitleParamsQz* params = Grid.GetTitleParams();
    if (Grid.IsMultiTitleActive()) {
        Grid.GetHeadTree()->BuildFromColumns(&Grid);
        const bool rowLines = Grid.GetOptions().Contains(dgRowLines);
        const bool horzLines = params->GetHorzLines();
        // The bands are measured on a tree built just before, so its leaves refer to the current
        // columns. One pixel comes off the total, and the next steps correct it where title and
        // data rows differ in their lines: a tree of 41 gives 40 when both draw them, 41 for the
        // title alone and 39 for the data alone.
        Integer height = Grid.CalcNodeHeights(Grid.GetHeadTree()) - 1;
        if (!rowLines && horzLines)
            ++height;
        if (rowLines && !horzLines)
            --height;
        // Takes back the pixel that SubtreeHeights added to the top-level nodes for this style.
        if (params->GetBorderInFillStyle())
            --height;
        Grid.SetRowHeights(0, height);
    } else if (params->GetRowHeight() != 0 || params->GetRowLines() != 0) {
        Grid.SetRowContentHeight(0, TitleParamsHeight());
    } else {
        Grid.SetRowContentHeight(0, Grid.GetTitleTextHeight());
    }
}

// TitleParams' RowLines lines of the tallest title font plus its RowHeight.
Integer TDBGridLayoutQz::TitleParamsHeight()
{
    TDBGridTitleParamsQz* params = Grid.GetTitleParams();
    Integer height = params->GetRowHeight();
    // Without RowLines the plain RowHeight is the answer and the extra 2 pixels are not added.
    // RowHeight 5 with two lines of 16 gives 5 + 32 + 2 = 39.
    if (params->GetRowLines() <= 0)
        return height;
    Integer lineHeight = 0;
    MeasureOnGridCanvas(&Grid, [&](TCanvas* Canvas) {
        TDBGridColumnsQz* columns = Grid.GetColumns();
        const auto measure = [&](TFont* Font) {
            Canvas->SetFont(Font);
            TEXTMETRIC metrics;
            GetTextMetrics(Canvas->GetHandle(), metrics);
            lineHeight = std::max(lineHeight, metrics.tmHeight + metrics.tmExternalLeading);
        };
        measure(Grid.GetTitleFont());
        // Hidden columns are measured too, so showing or hiding one does not change the line
        // height.
        for (Integer i = 0; i < columns->GetCount(); ++i)
            measure(columns->GetColumn(i)->GetTitle()->GetFont());
    });
    return height + params->GetRowLines() * lineHeight + 2;
}

void TDBGridLayoutQz::RebuildVisibleColumns()
{
    Grid.GetVisibleColumns()->Clear();
    TDBGridColumnsQz* columns = Grid.GetColumns();
    // Both ends are cleared first, so they stay nil when no visible column qualifies. The last one
    // is overwritten by each later visible column up to lastScrollIndex, which is 3 for 6 columns
    // with 2 contra columns.
    columns->SetFirstVisibleScrollColumn(nullptr);
    columns->SetLastVisibleScrollColumn(nullptr);
    const Integer lastScrollIndex = columns->GetCount() - Grid.GetContraColCount() - 1;
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (!column->GetVisible())
            continue;
        Grid.GetVisibleColumns()->Add(column);
        if (i >= Grid.GetFrozenCols() && !columns->GetFirstVisibleScrollColumn())
            columns->SetFirstVisibleScrollColumn(column);
        if (i <= lastScrollIndex)
            columns->SetLastVisibleScrollColumn(column);
    }
}

Integer TDBGridLayoutQz::SubtreeHeights(TCanvas* Canvas, THeadTreeNode* Node)
{
    THeadTreeNode* const first = Node->FirstChild;
    if (!first)
        return 0;
    std::vector<std::pair<THeadTreeNode*, Integer>> subtreeHeights;
    Integer largest = 0;
    THeadTreeNode* child = first;
    do {
        // The first pass only measures, because no band height can be set until the tallest
        // sibling is known.
        const Integer subtree = child->FirstChild ? SubtreeHeights(Canvas, child) : 0;
        Integer total = subtree + MeasureNodeCaption(Canvas, child);
        if (Grid.GetTitleParams()->GetBorderInFillStyle() && child->Parent == Grid.GetHeadTree())
            ++total;
        largest = std::max(largest, total);
        subtreeHeights.emplace_back(child, subtree);
        child = child->NextNode;
    } while (child != first);
    // Every sibling is stretched to the common height, a group by its own band only. Beside a leaf
    // of 50, a group with a band of 20 over a subtree of 20 gets a band of 30.
    for (const auto& [node, subtree] : subtreeHeights)
        node->Height = node->FirstChild ? largest - subtree : largest;
    // For an inner node this is provisional, as the caller's own second pass replaces it with the
    // band height.
    Node->Height = largest;
    return largest;
}

// The height of Node's own caption band.
Integer TDBGridLayoutQz::MeasureNodeCaption(TCanvas* Canvas, THeadTreeNode* Node)
{
    TColumnTitleQz* title = Node->Column ? Node->Column->GetTitle() : nullptr;
    Canvas->SetFont(title ? title->GetFont() : Grid.GetTitleFont());
    const Integer imageWidth = title ? title->GetImageWidth() : 0;
    // The text starts right of the image and is at least one pixel wide. Width 100 with 16
    // reserved and an image of 20 leaves 20 to 80, so 60 pixels to wrap in.
    TRect rect(imageWidth, 0, std::max(imageWidth + 1, Node->Width - 4 - Node->ReservedWidth), 0);
    const bool imageOnly = imageWidth > 0 && !title->GetShowImageAndText();
    // A blank stands in for a missing caption, so the band is still measured as one line high.
    const String text = imageOnly || Node->Caption.isEmpty() ? String(QStringLiteral(" ")) : Node->Caption;
    if (title && title->GetOrientation() == tohVertical)
        return Node->Width <= 0
                   ? 0
                   : WriteVerticalText(Canvas, rect, false, 0, 0, text, taLeftJustify, tlTop, false, true) + 6;
    Integer textHeight = 0;
    if (Node->Width > 0) {
        // DT_CALCRECT draws nothing and only extends the rectangle to the wrapped text. A hidden
        // column skips this and contributes just the margin.
        DrawText(Canvas->GetHandle(), text, -1, rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        textHeight = rect.Height();
    }
    return textHeight + Grid.GetTitleParams()->GetVTitleMargin();
}
