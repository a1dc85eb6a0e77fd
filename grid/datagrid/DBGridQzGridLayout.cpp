// The data grid's column widths: the auto-fit switch and the spreading of
// auto-fit columns over the client width, widths changed by the user,
// fitting columns to their contents under a time budget, loading and
// scaling.
#include "DBGridQzGrid.h"
#include "DBGridQzGroupedRows.h"
#include "DBGridQzRowPanelView.h"
#include "DBGridQzSelection.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"

#include "Math.h"
#include "Windows.h"

#include <QScopeGuard>

namespace {

Integer TextWidthIn(TCanvas* Canvas, TFont* Font, const String& Text)
{
    // Empty text returns before the font is selected, so the canvas font changes only when
    // something is measured.
    if (Text.isEmpty())
        return 0;
    Canvas->SetFont(Font);
    return Canvas->TextWidth(Text);
}

// The width Text takes when wrapped at Width in the canvas font.
Integer WrappedTextWidth(TCanvas* Canvas, const String& Text, Integer Width)
{
    if (Text.isEmpty())
        return 0;
    // A column narrower than its margin would give a width of 0 or less, so at least 1 is used.
    // DT_CALCRECT measures without drawing, and a word longer than Width can make the result wider
    // than asked.
    TRect rect(0, 0, std::max(Width, 1), 0);
    DrawText(Canvas->GetHandle(), Text, -1, rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return rect.Width();
}

// The widest line of Text.
Integer LinesWidthIn(TCanvas* Canvas, TFont* Font, const String& Text)
{
    Integer width = 0;
    // Each line is measured by itself, so line breaks do not add their neighbours' widths
    // together.
    for (const String& line : Text.split(QLatin1Char('\n')))
        width = std::max(width, TextWidthIn(Canvas, Font, line));
    return width;
}

} // namespace

// ---------------------------------------------------------------------------
// Layout

// Copies the column widths into the grid columns: 0 for an invisible
// column, the indicator's width into column 0. The row panel takes the
// first data column whole.
void TCustomDBGridQz::SetColumnAttributes()
{
    // The indent is part of the first visible column's grid width, so it has to be current before
    // widths are copied.
    UpdateGroupingIndent();
    TDBGridColumnsQz* columns = GetColumns();
    const Integer indicatorCols = GetIndicatorColCount();
    // The smaller count is used because the grid's columns and the column list can be out of step
    // for a while, and neither may be indexed past its end.
    const Integer count = std::min(columns->GetCount(), GetFullColCount() - indicatorCols);
    for (Integer i = 0; i < count; ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const Integer col = i + indicatorCols;
        if (IsRowPanelActive()) {
            // The remaining grid columns stay in place with width 0, so the column indexes keep
            // their meaning.
            if (i == 0)
                SetColContentWidth(col, FRowPanel->GetWidth());
            else
                SetColWidths(col, 0);
            continue;
        }
        if (!column->GetVisible()) {
            SetColWidths(col, 0);
            continue;
        }
        const Integer width = ColumnWidthToGridWidth(column, column->GetWidth());
        // Writing only a changed width spares the grid a width change for each column on each
        // layout.
        if (GetColContentWidth(col) != width)
            SetColContentWidth(col, width);
    }
    if (indicatorCols > 0 && HandleAllocated()) {
        SetColContentWidth(0, GetIndicatorWidth());
        UpdateIndicatorWidth();
    }
    FGroupedRows->ColumnsChanged();
}

Integer TCustomDBGridQz::GetTitleTextHeight()
{
    Integer height = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        TDBGridColumnsQz* columns = GetColumns();
        // Without columns the grid's own title font gives the height; otherwise the tallest of the
        // columns' title fonts does.
        if (columns->GetCount() == 0) {
            Canvas->SetFont(GetTitleFont());
            height = Canvas->TextHeight(QStringLiteral("Wg"));
        }
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            Canvas->SetFont(columns->GetColumn(i)->GetTitle()->GetFont());
            height = std::max(height, Canvas->TextHeight(QStringLiteral("Wg")));
        }
    });
    return height + GetHintTextMargin();
}

// Turns the columns, options and fonts into the grid's column counts, row
// and title heights and column widths.
void TCustomDBGridQz::InternalLayout()
{
    // During loading the columns and options are incomplete, and during destruction they may be
    // gone, so nothing is laid out.
    if (GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying))
        return;
    TCustomDBAxisGridQz::InternalLayout();
    // The column's constructor lays the grid out once it is made.
    if (GetColumns()->IsConstructingColumn())
        return;
    // The guard is set after the early returns, so the scroll bars are updated only by a layout
    // that really ran, and after its last step.
    const auto scrollBars = qScopeGuard([this] { UpdateScrollBars(); });
    // The steps build on one another: the visible columns and the counts come before the heights,
    // and the widths before the title height, because wrapped titles depend on them.
    RebuildVisibleColumns();
    LayoutColumnCounts();
    LayoutRowHeights();
    if (IsRowPanelActive())
        FRowPanelView->LayoutRowPanel();
    // This first copy sets the indicator's width, which SpreadAutoFitWidths reads from grid column
    // 0. The second copy below carries the spread widths into the grid.
    SetColumnAttributes();
    // The client width is known only once the window exists, and the row panel takes over the
    // width by itself.
    if (IsAutoFitColWidths() && HandleAllocated() && !IsRowPanelActive())
        SpreadAutoFitWidths(GetGridClientWidth());
    LayoutTitleHeight();
    SetColumnAttributes();
    // The left column is remembered across UpdateRowCount and put back for whole-row selection,
    // provided that column still exists.
    const Integer leftCol = GetLeftCol();
    UpdateRowCount();
    if (FOptions.Contains(dgRowSelect) && leftCol < GetColCount())
        SetLeftCol(leftCol);
    UpdateRowDetailPanelBounds();
    UpdateActive();
    Invalidate();
    // The selected columns are brought in step with the column list, which may have changed since.
    if (GetSelectionType() == gstColumns)
        GetDataSelection()->GetColumns()->SyncWithColumns();
}

// Frozen and far-side columns count only while the link is active or the
// columns are persistent.
void TCustomDBGridQz::LayoutColumnCounts()
{
    TDBGridColumnsQz* columns = GetColumns();
    const bool counted = GetDataLink()->GetActive() || columns->IsCustomized();
    const Integer indicatorCols = GetIndicatorColCount();
    // Counts stored for more columns than there are leave one column to
    // scroll.
    const Integer contra = counted ? std::min(FContraColCount, std::max(0, columns->GetCount() - 1)) : 0;
    const Integer colCount = std::max(columns->GetCount() + indicatorCols - contra, 1);
    const Integer frozen = counted ? std::min(FFrozenCols, std::max(0, colCount - indicatorCols - 1)) : 0;
    // Both counts are set to 0 before the fixed and total counts change and are set again
    // afterwards, so an old value never meets a new column count it does not fit.
    SetFrozenColCount(0);
    TCustomGridQz::SetContraColCount(0);
    SetFixedColCount(indicatorCols + frozen);
    SetColCount(colCount);
    TCustomGridQz::SetContraColCount(contra);
    SetFrozenColCount(frozen);
}

namespace {

// Rounds a row height to whole text lines of LineHeight plus Extra: a rest
// of at most half a line is dropped.
Integer RoundToWholeLines(Integer RowHeight, Integer LineHeight, Integer Extra)
{
    // With lines of 16 and an extra of 4, a height of 28 leaves 24, one line and a rest of 8, and
    // gives 20. A height of 30 leaves a rest of 10 and gives two lines, 36. A height of 10 holds
    // no full line and still gets one. LineHeight must not be 0.
    const Integer lines = (RowHeight - Extra) / LineHeight;
    const Integer rest = (RowHeight - Extra) % LineHeight;
    return (rest <= LineHeight / 2 && lines > 0 ? lines : lines + 1) * LineHeight + Extra;
}

} // namespace

// The data row and text line heights from the grid font, RowHeight and
// RowLines; dghFitRowHeightToText rounds to whole lines and keeps the
// result in RowLines and RowHeight.
void TCustomDBGridQz::LayoutRowHeights()
{
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        Canvas->SetFont(GetFont());
        const Integer textHeight = Canvas->TextHeight(QStringLiteral("Wg"));
        // The extra is the room around the text, smaller in a flat grid, plus the line under the
        // row.
        const Integer extra = (GetFlat() ? 1 : 3) + RowLineWidth();
        Integer rowHeight = textHeight + extra;
        FDataLineHeight = textHeight;
        // Once either setting is used, the height comes from the two settings alone and the extra
        // is not added.
        if (FRowHeight > 0 || FRowLines > 0) {
            TEXTMETRIC metrics;
            GetTextMetrics(Canvas->GetHandle(), metrics);
            FDataLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
            rowHeight = FRowHeight + FRowLines * FDataLineHeight;
        }
        // The text height is tested because it is the divisor in the rounding.
        if (FOptionsQz.Contains(dghFitRowHeightToText) && textHeight > 0) {
            rowHeight = RoundToWholeLines(rowHeight, textHeight, extra);
            // The rounded result is stored so that the next layout arrives at it again: 36 with
            // lines of 16 and an extra of 4 becomes 2 lines plus 4, and 4 + 2 * 16 is 36 when the
            // font adds no external leading.
            FRowLines = (rowHeight - extra) / textHeight;
            FRowHeight = extra;
        }
        FDefaultDataRowHeight = rowHeight;
    });
    // The button width depends on FDefaultDataRowHeight, so this must follow the measuring.
    UpdateEditButtonWidth();
}

// A row no higher than one and a half default buttons sets the button
// width; a higher one keeps the button at its default width.
void TCustomDBGridQz::UpdateEditButtonWidth()
{
    const Integer buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    // With a default button of 16 the limit is 24: a row of 20 gets a button 20 wide, a row of 30
    // the flat or normal default.
    if (FDefaultDataRowHeight <= Round(buttonWidth * 3 / 2.0L))
        SetEditButtonWidth(FDefaultDataRowHeight);
    else
        SetEditButtonWidth(FlatButtonWidth(buttonWidth, GetFlat()));
}

// The title row's height: from the title fonts, from TitleParams' RowHeight
// and RowLines, or from the multi-level title tree.
void TCustomDBGridQz::LayoutTitleHeight()
{
    // The row panel's layout sizes its title row.
    if (!FOptions.Contains(dgTitles) || GetRowCount() == 0 || IsRowPanelActive())
        return;
    TDBGridTitleParamsQz* params = GetTitleParams();
    if (IsMultiTitleActive()) {
        // The tree is rebuilt first, since its node heights depend on the current columns and
        // captions.
        FHeadTree->BuildFromColumns(this);
        const bool rowLines = FOptions.Contains(dgRowLines);
        const bool horzLines = params->GetHorzLines();
        // For a tree 40 high the title gets 39 when the row and title lines agree, 40 with title
        // lines only and 38 with row lines only. BorderInFillStyle takes off one more.
        Integer height = CalcNodeHeights(FHeadTree.get()) - 1;
        if (!rowLines && horzLines)
            ++height;
        if (rowLines && !horzLines)
            --height;
        if (params->GetBorderInFillStyle())
            --height;
        SetRowHeights(0, height);
    } else if (params->GetRowHeight() != 0 || params->GetRowLines() != 0) {
        SetRowContentHeight(0, TitleParamsHeight());
    } else {
        SetRowContentHeight(0, GetTitleTextHeight());
    }
}

// TitleParams' RowLines lines of the tallest title font plus its RowHeight.
Integer TCustomDBGridQz::TitleParamsHeight()
{
    TDBGridTitleParamsQz* params = GetTitleParams();
    Integer height = params->GetRowHeight();
    // Without RowLines the given RowHeight is the whole height and no font is measured.
    if (params->GetRowLines() <= 0)
        return height;
    Integer lineHeight = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        TDBGridColumnsQz* columns = GetColumns();
        const auto measure = [&](TFont* Font) {
            Canvas->SetFont(Font);
            TEXTMETRIC metrics;
            GetTextMetrics(Canvas->GetHandle(), metrics);
            lineHeight = std::max(lineHeight, metrics.tmHeight + metrics.tmExternalLeading);
        };
        measure(GetTitleFont());
        for (Integer i = 0; i < columns->GetCount(); ++i)
            measure(columns->GetColumn(i)->GetTitle()->GetFont());
    });
    // With RowHeight 4, RowLines 2 and a tallest line of 16 this gives 4 + 32 + 2 = 38.
    return height + params->GetRowLines() * lineHeight + 2;
}

void TCustomDBGridQz::RebuildVisibleColumns()
{
    FVisibleColumns->Clear();
    TDBGridColumnsQz* columns = GetColumns();
    // Both are reset first, so a grid whose columns are all hidden keeps no pointer to a column
    // from an earlier layout.
    columns->SetFirstVisibleScrollColumn(nullptr);
    columns->SetLastVisibleScrollColumn(nullptr);
    const Integer lastScrollIndex = columns->GetCount() - FContraColCount - 1;
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (!column->GetVisible())
            continue;
        FVisibleColumns->Add(column);
        // The first match is kept, while the last visible column below is overwritten until the
        // loop ends. With 10 columns and 2 on the far side, that one is looked for up to index 7.
        if (i >= FFrozenCols && !columns->GetFirstVisibleScrollColumn())
            columns->SetFirstVisibleScrollColumn(column);
        if (i <= lastScrollIndex)
            columns->SetLastVisibleScrollColumn(column);
    }
}

// ---------------------------------------------------------------------------
// The auto-fit switch

void TCustomDBGridQz::SetAutoFitColWidths(bool Value)
{
    if (FAutoFitColWidths == Value)
        return;
    FAutoFitColWidths = Value;
    // At design time only the switch is stored; the columns keep the widths they were given.
    if (GetComponentState().Contains(csDesigning))
        return;
    TDBGridColumnsQz* columns = GetColumns();
    if (!Value) {
        // Switching off brings back the widths remembered when auto-fit was switched on, in one
        // update instead of a layout for each column.
        columns->BeginUpdate();
        const auto end = qScopeGuard([columns] { columns->EndUpdate(); });
        for (Integer i = 0; i < columns->GetCount(); ++i)
            columns->GetColumn(i)->SetWidth(columns->GetColumn(i)->GetAutoFitRememberedWidth());
    } else if (!GetComponentState().Contains(csLoading)) {
        for (Integer i = 0; i < columns->GetCount(); ++i)
            columns->GetColumn(i)->SetAutoFitRememberedWidth(columns->GetColumn(i)->GetWidth());
    }
    // Fitted columns fill the client area, so the grid is scrolled back to its first scrolling
    // column.
    if (Value && HandleAllocated() && GetFixedColCount() < GetColCount())
        SetLeftCol(GetFixedColCount());
    LayoutChanged();
}

void TCustomDBGridQz::SetMinAutoFitWidth(Integer Value)
{
    if (FMinAutoFitWidth == Value)
        return;
    FMinAutoFitWidth = Value;
    LayoutChanged();
}

// Spreads the available width over the visible auto-fit columns in
// proportion to their base widths; a column that MinWidth or MaxWidth
// holds back is fixed and the others are spread again. Pixels lost to
// rounding go one each to the last columns.
void TCustomDBGridQz::SpreadAutoFitWidths(Integer DataAreaWidth)
{
    std::vector<TColumnQz*> visible;
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i)->GetVisible())
            visible.push_back(columns->GetColumn(i));
    const bool colLines = FOptions.Contains(dgColLines);
    const Integer indicator = GetIndicatorColCount() > 0 ? GetColWidths(0) : 0;
    std::vector<bool> fixed(visible.size(), false);
    // A column takes part while it has auto-fit and no limit has fixed it yet; the others count
    // with the width they have.
    const auto fits = [&](size_t i) { return visible[i]->GetAutoFitColWidth() && !fixed[i]; };
    Integer available = 0;
    bool again = true;
    // Each pass that asks for another has fixed at least one more column, so the loop ends after
    // at most one pass per visible column and a final one.
    while (again) {
        again = false;
        Integer fixedWidth = 0;
        Integer baseSum = 0;
        Integer fitting = 0;
        for (size_t i = 0; i < visible.size(); ++i) {
            if (fits(i)) {
                baseSum += visible[i]->GetInitialWidth();
                ++fitting;
            } else {
                fixedWidth += ColumnWidthToGridWidth(visible[i], visible[i]->GetWidth());
            }
        }
        // For a client width of 500 with one fixed column of 100, an indicator of 12, three
        // visible columns with column lines and no grouping indent, this is 500 - 100 - 12 - 4 =
        // 384. A client area below FMinAutoFitWidth counts as that minimum.
        available = std::max(0, std::max(FMinAutoFitWidth, DataAreaWidth) - fixedWidth) - indicator -
                    (colLines ? Integer(visible.size()) + (GetIndicatorColCount() > 0 ? 1 : 0) : 0) -
                    GetGroupingIndent();
        for (size_t i = 0; i < visible.size(); ++i) {
            if (!fits(i))
                continue;
            // Without base widths every column gets an equal share.
            const Integer width = baseSum > 0 ? MulDiv(visible[i]->GetInitialWidth(), available, baseSum)
                                              : available / std::max(fitting, 1);
            visible[i]->SetWidth(width);
            // Reading the width back shows whether the column accepted it. A difference means a
            // limit held it, so it leaves the sharing and the rest is worked out again.
            if (visible[i]->GetWidth() != width) {
                fixed[i] = true;
                again = true;
            }
        }
    }
    Integer spread = 0;
    for (size_t i = 0; i < visible.size(); ++i)
        if (fits(i))
            spread += visible[i]->GetWidth();
    // MulDiv rounds to the nearest pixel, so the sum can miss either way. Three equal columns in
    // 100 get 33 each and leave 1, which makes the last one 34; two in 101 get 51 each and are 1
    // over, so the last one falls to 50.
    Integer rest = available - spread;
    for (size_t i = visible.size(); i-- > 0 && rest != 0;) {
        // Fixed columns keep the width their limit gave them, and a column of width 0 gets no
        // correction.
        if (!fits(i) || visible[i]->GetWidth() <= 0)
            continue;
        const Integer step = rest > 0 ? 1 : -1;
        visible[i]->SetWidth(visible[i]->GetWidth() + step);
        rest -= step;
    }
}

// ---------------------------------------------------------------------------
// Widths changed by the user

// Brings the columns' widths (or, while auto-fitting, their base widths)
// in step with the grid column widths the user changed.
void TCustomDBGridQz::ColWidthsChanged()
{
    // The lock keeps the width changes below from starting a layout each. When it cannot be had,
    // only the inherited handling runs and the columns keep their widths.
    if ((GetDataLink()->GetActive() || GetColumns()->IsCustomized()) && AcquireLayoutLock()) {
        const auto release = qScopeGuard([this] { EndUpdate(); });
        TCustomDBAxisGridQz::ColWidthsChanged();
        TakeColumnWidthsFromGrid();
    } else {
        TCustomDBAxisGridQz::ColWidthsChanged();
    }
    // The handler runs after the guard has released the lock, when the columns already have their
    // new widths.
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
}

void TCustomDBGridQz::TakeColumnWidthsFromGrid()
{
    TDBGridColumnsQz* columns = GetColumns();
    const Integer indicatorCols = GetIndicatorColCount();
    const Integer count = std::min(columns->GetCount(), GetFullColCount() - indicatorCols);
    for (Integer i = 0; i < count; ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const Integer col = i + indicatorCols;
        const Integer content = GetColContentWidth(col);
        // Only the content part is replaced. A grid column of 121 with 120 of content and a
        // MaxWidth of 100 becomes 121 - 120 + 100 = 101, so the pixel outside the content stays.
        if (column->GetVisible() && column->ClampWidth(content) != content)
            SetColWidths(col, GetColWidths(col) - content + column->ClampWidth(content));
    }
    const bool autoFit = IsAutoFitColWidths() && !GetComponentState().Contains(csDesigning);
    // The second pass starts after all grid widths have been clamped, so the widths it reads back
    // are within each column's limits.
    for (Integer i = 0; i < count; ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (!column->GetVisible())
            continue;
        const Integer newWidth = GridWidthToColumnWidth(column, GetColContentWidth(i + indicatorCols));
        if (!autoFit)
            column->SetWidth(newWidth);
        else if (newWidth != column->GetWidth())
            RescaleAfterSizing(column, column->GetWidth(), newWidth);
    }
}

Integer TCustomDBGridQz::GridWidthToColumnWidth(TColumnQz* Column, Integer Width)
{
    // The grouping indent belongs to the grid column and not to the column's own Width, so it is
    // taken off before the width is stored.
    if (IsFirstVisibleBar(Column))
        return Width - GetGroupingIndent();
    return Width;
}

// Sizing Column from OldWidth to NewWidth while auto-fitting: an auto-fit
// column's base width follows the change, another column takes the new
// Width; the columns to the right (all of them with
// dghResizeWholeRightPart, else the next one) make up for it.
void TCustomDBGridQz::RescaleAfterSizing(TColumnQz* Column, Integer OldWidth, Integer NewWidth)
{
    const bool autoFit = Column->GetAutoFitColWidth();
    // The old base width is kept because the difference is what the next column has to make up for
    // at the end.
    const Integer baseBefore = Column->GetInitialWidth();
    if (autoFit)
        Column->SetInitialWidth(OldWidth > 0 ? MulDiv(Column->GetInitialWidth(), NewWidth, OldWidth) : NewWidth);
    else
        Column->SetWidth(NewWidth);
    TDBGridColumnsQz* columns = GetColumns();
    if (FOptionsQz.Contains(dghResizeWholeRightPart)) {
        std::vector<TColumnQz*> right;
        Integer rightSum = 0;
        for (Integer i = Column->GetIndex() + 1; i < columns->GetCount(); ++i) {
            TColumnQz* other = columns->GetColumn(i);
            // Only columns that take part in the spreading can absorb the change; the others keep
            // their widths.
            if (other->GetVisible() && other->GetAutoFitColWidth()) {
                right.push_back(other);
                rightSum += other->GetWidth();
            }
        }
        // Without columns to the right nothing takes up the change.
        if (rightSum == 0)
            return;
        // With 300 to the right and a column dragged from 100 to 130, each base is scaled by 270 /
        // 300, so 200 becomes 180. The floor of 1 keeps a column from losing its base width and
        // with it its share.
        for (TColumnQz* other : right)
            other->SetInitialWidth(
                std::max(1, MulDiv(other->GetInitialWidth(), rightSum + OldWidth - NewWidth, rightSum)));
        return;
    }
    // A column without auto-fit has no base width to trade with its neighbour.
    if (!autoFit)
        return;
    for (Integer i = Column->GetIndex() + 1; i < columns->GetCount(); ++i) {
        TColumnQz* next = columns->GetColumn(i);
        if (next->GetVisible()) {
            // If the sized column's base width grew by 30, the next visible column loses 30, but
            // not below 0. Only that one neighbour is changed.
            next->SetInitialWidth(std::max(0, next->GetInitialWidth() - (Column->GetInitialWidth() - baseBefore)));
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Fitting columns to their contents

void TCustomDBGridQz::OptimizeColWidth(TColumnQz* Column, Integer TimeLimit)
{
    TColumnsQzList list;
    // With columns or everything selected, all of the selected columns are fitted together.
    if (GetSelectionType() == gstColumns) {
        TDBGridQzSelectionCols* selected = GetDataSelection()->GetColumns();
        for (Integer i = 0; i < selected->GetCount(); ++i)
            list.Add(selected->GetColumn(i));
    } else if (GetSelectionType() == gstAll) {
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
            list.Add(GetColumns()->GetColumn(i));
    }
    // The column asked for is added when the selection does not hold it, and appears only once
    // when it does.
    if (list.IndexOf(Column) < 0)
        list.Add(Column);
    OptimizeColsWidth(&list, -1, TimeLimit);
}

Integer TCustomDBGridQz::TitleContentWidth(TColumnQz* Column, TCanvas* Canvas)
{
    TColumnTitleQz* title = Column->GetTitle();
    Integer margin = 5;
    // A sort marker needs more room than the plain margin, so it replaces it, and the filter
    // button is added to either.
    if (title->GetSortMarkerWidth() >= 3)
        margin = title->GetSortMarkerWidth() + 3;
    margin += title->GetFilterButtonWidth();
    Integer width = 0;
    TCustomImageList* images = GetTitleImages();
    if (images && title->GetImageIndex() != -1) {
        width = margin + images->GetWidth();
        // A title that shows its image alone needs no room for the caption.
        if (!title->GetShowImageAndText())
            return width;
    }
    Canvas->SetFont(title->GetFont());
    // A vertical caption takes up its text height across the column.
    if (title->GetOrientation() == tohVertical)
        return width + margin + Canvas->TextHeight(title->GetCaption());
    // Under a multi-level title the column has just the leaf's caption to itself; the levels above
    // are shared with other columns.
    THeadTreeNode* leaf = IsMultiTitleActive() ? GetColumnLeaf(Column->GetIndex()) : nullptr;
    const String caption = leaf ? leaf->Caption : title->GetCaption();
    TDBGridTitleParamsQz* params = GetTitleParams();
    // A title of one line must fit whole. In the other cases the caption may wrap, so it is
    // measured wrapped at the column's present width.
    if (!IsMultiTitleActive() && params->GetRowHeight() == 0 && params->GetRowLines() == 0)
        return width + margin + TextWidthIn(Canvas, title->GetFont(), caption);
    return width + margin + WrappedTextWidth(Canvas, caption, Column->GetWidth() - margin);
}

Integer TCustomDBGridQz::DataContentWidth(TColumnQz* Column, TCanvas* Canvas)
{
    Integer margin = Column->GetAlignment() != taLeftJustify ? 6 : 5;
    if (Column->GetAlwaysShowEditButton())
        margin += Column->GetEditButtonDefaultWidth();
    // The first visible column also holds the tree indent and, with detail panels, their extra
    // room.
    if (IsFirstVisibleBar(Column)) {
        margin += GetCellTreeIndent();
        if (IsRowDetailPanelActive())
            margin += 18;
    }
    TCustomImageList* images = Column->GetImageList();
    if (images && Column->GetTitle()->GetShowImageAndText())
        margin += images->GetWidth() + 4;
    // Image and check-box cells show no text, so they return before the cell handlers are called.
    switch (Column->GetCellKind()) {
    case 4: return margin + (images ? images->GetWidth() : 0);
    case 5: return margin + DefaultCheckBoxSizeQz().cx;
    default: break;
    }
    TColCellParamsQz* params = ColCellParamsQz;
    TFont font;
    // The handlers get a copy of the font, so what they change for one cell does not stick to the
    // column.
    font.Assign(Column->GetFont());
    params->Background = Canvas->GetBrush()->GetColor();
    params->Font = &font;
    params->State = {};
    params->Alignment = Column->GetAlignment();
    params->Text = Column->GetDisplayText();
    params->Col = DataToRawColumn(Column->GetIndex());
    params->Row = 0;
    // The grid's parameters come first and the column's second, so the column has the last word on
    // the text and font that are measured.
    GetCellParams(Column, params->Font, params->State, params->Background);
    Column->GetColCellParams(false, params);
    // Row heights that follow the text show line breaks as lines, so the widest line counts and
    // not the whole text.
    const bool lines = GetMemTableInterface() && FOptionsQz.Contains(dghAutoFitRowHeight);
    const Integer measured = lines ? LinesWidthIn(Canvas, params->Font, params->Text)
                                   : TextWidthIn(Canvas, params->Font, params->Text);
    // An empty cell gives 0 without the margin, so a column of empty cells is sized by its title
    // and footers.
    return measured == 0 ? 0 : measured + margin;
}

Integer TCustomDBGridQz::FooterContentWidth(TColumnQz* Column, TCanvas* Canvas)
{
    const Integer margin = Column->GetAlignment() != taLeftJustify ? 6 : 5;
    // Text can wrap only in rows with room for at least two lines, so in lower ones even a
    // word-wrapped footer is measured in one line.
    const bool wrappingRows = GetDataRowHeight() >= 2 * GetDataLineHeight();
    Integer widest = 0;
    for (Integer row = 0; row < FFooterRowCount; ++row) {
        TColumnFooterQz* footer = Column->UsedFooter(row);
        TFont font;
        // GetFooterParams may change this copy of the font and the text, so measuring has to wait
        // until it has run.
        font.Assign(footer->GetFont());
        TColor background = footer->GetColor();
        TAlignment alignment = footer->GetAlignment();
        String text;
        GetFooterValueText(row, Column, text);
        GetFooterParams(Column->GetIndex(), row, Column, &font, background, alignment, {}, text);
        if (footer->GetWordWrap() && wrappingRows) {
            Canvas->SetFont(&font);
            widest = std::max(widest, WrappedTextWidth(Canvas, text, Column->GetWidth() - margin));
        } else {
            widest = std::max(widest, TextWidthIn(Canvas, &font, text));
        }
    }
    // Without footer rows this is the bare margin, 5 or 6.
    return widest + margin;
}

// Fits the listed columns to their title, the records from the first (up
// to UpToRecNo when it is 0 or more, for at most TimeLimit milliseconds
// when it is above 0) and their footers.
void TCustomDBGridQz::OptimizeColsWidth(TColumnsQzList* ColumnList, Integer UpToRecNo, Integer TimeLimit)
{
    const Integer count = ColumnList->GetCount();
    std::vector<Integer> widths(count, 0);
    // A column that has reached its MaxWidth cannot grow further, so its cells need no measuring.
    // A MaxWidth of 0 means no limit.
    const auto capped = [&](Integer i) {
        const Integer maxWidth = ColumnList->GetColumn(i)->GetMaxWidth();
        return maxWidth > 0 && widths[i] >= maxWidth;
    };
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        // The titles set the starting widths, and the records below can only raise them.
        for (Integer i = 0; i < count; ++i) {
            TColumnQz* column = ColumnList->GetColumn(i);
            widths[i] = TitleContentWidth(column, Canvas);
            if (column->GetMaxWidth() > 0)
                widths[i] = std::min(widths[i], column->GetMaxWidth());
        }
    });
    if (!GetDataLink()->GetActive())
        return;
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // Disabled controls keep the grid from following the scan record by record.
    dataSet->DisableControls();
    const TBookmark place = dataSet->GetBookmark();
    // The position and the controls come back whatever a cell handler
    // raises during the scan.
    const auto restore = qScopeGuard([&] {
        if (dataSet->BookmarkValid(place))
            dataSet->GotoBookmark(place);
        dataSet->EnableControls();
    });
    dataSet->First();
    const Integer recordCount = dataSet->GetRecordCount();
    // The clock is read only when there is a limit.
    const DWORD start = TimeLimit >= 1 ? GetTickCount() : 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        while (!dataSet->GetEof()) {
            const Integer recNo = dataSet->GetRecNo();
            // This stays true only if no column was left below its limit after this record, and
            // then reading further records cannot change a width.
            bool allCapped = true;
            for (Integer i = 0; i < count; ++i) {
                if (capped(i))
                    continue;
                TColumnQz* column = ColumnList->GetColumn(i);
                widths[i] = std::max(widths[i], DataContentWidth(column, Canvas));
                if (column->GetMaxWidth() > 0 && widths[i] > column->GetMaxWidth())
                    widths[i] = column->GetMaxWidth();
                allCapped = allCapped && capped(i);
            }
            // The tests follow the measuring, so the record at UpToRecNo and at least one record
            // under the time limit are included. The tick difference is unsigned and stays right
            // when the counter wraps. RecNo is compared with the record count only for a sequenced
            // dataset.
            if (allCapped || (UpToRecNo >= 0 && recNo >= UpToRecNo) ||
                (dataSet->IsSequenced() && recNo >= recordCount) ||
                (TimeLimit > 0 && GetTickCount() - start > DWORD(TimeLimit)))
                break;
            dataSet->Next();
        }
        // Without auto-fit the new widths are applied in one update. The guard repeats the test,
        // so the begin and end calls stay paired as long as the switch is not changed in between.
        if (!FAutoFitColWidths)
            BeginUpdate();
        const auto end = qScopeGuard([this] {
            if (!FAutoFitColWidths)
                EndUpdate();
        });
        for (Integer i = 0; i < count; ++i) {
            TColumnQz* column = ColumnList->GetColumn(i);
            // The footers are measured only now, once per column, as they do not depend on the
            // record being scanned.
            column->SetWidth(std::max(widths[i], FooterContentWidth(column, Canvas)));
        }
    });
}

// ---------------------------------------------------------------------------
// Loading and scaling

void TCustomDBGridQz::Loaded()
{
    // The general resize option switches on both sizing and moving, whatever was loaded for these
    // two.
    if (FOptions.Contains(dgColumnResize)) {
        FOptionsQz.Include(dghColumnResize);
        FOptionsQz.Include(dghColumnMove);
    }
    TGridOptions gridOptions = TCustomGridQz::GetOptions();
    // The inherited grid does the dragging by its own flags, so the two options have to be copied
    // to them.
    FOptionsQz.Contains(dghColumnResize) ? gridOptions.Include(goColSizing) : gridOptions.Exclude(goColSizing);
    FOptionsQz.Contains(dghColumnMove) ? gridOptions.Include(goColMoving) : gridOptions.Exclude(goColMoving);
    TCustomGridQz::SetOptions(gridOptions);
    TDBGridColumnsQz* columns = GetColumns();
    if (columns->GetCount() > 0) {
        SetColCount(columns->GetCount() + GetFixedColCount());
        if (FAutoFitColWidths) {
            columns->BeginUpdate();
            const auto end = qScopeGuard([columns] { columns->EndUpdate(); });
            // The loaded widths become the base widths, so the first spreading keeps their
            // proportions.
            for (Integer i = 0; i < columns->GetCount(); ++i)
                columns->GetColumn(i)->SetInitialWidth(columns->GetColumn(i)->GetWidth());
        }
        BuildSortMarkedList();
    }
    TCustomDBAxisGridQz::Loaded();
    // The grouping levels are tied to their columns after the columns and the inherited part have
    // finished loading.
    FGroupedRows->ResolveLevelColumns();
    if (GetDataSource())
        FSumList->RecomputeUnlessLoading();
}

// The assigned footer fonts scale with the grid, and the column widths so
// that the scaled widths add up to the scaled total.
void TCustomDBGridQz::ChangeScale(Integer M, Integer D)
{
    const bool scaleFonts = !GetComponentState().Contains(csLoading) || GetScalingFlags().Contains(sfFont);
    if (M != D && scaleFonts) {
        // A footer font under ParentFont is not scaled here, as it would otherwise be scaled in
        // addition to the parent's change.
        if (!GetParentFont())
            GetFooterFont()->SetSize(MulDiv(GetFooterFont()->GetSize(), M, D));
        TDBGridColumnsQz* columns = GetColumns();
        columns->BeginUpdate();
        const auto end = qScopeGuard([columns] { columns->EndUpdate(); });
        Integer total = 0;
        for (Integer i = 0; i < columns->GetCount(); ++i) {
            TColumnQz* column = columns->GetColumn(i);
            const auto scaleFont = [M, D](TColumnFooterQz* footer) {
                // Only a font assigned to the footer itself is scaled; one that is not stored
                // would otherwise be turned into a changed copy.
                if (footer->IsFontStored())
                    footer->GetFont()->SetSize(MulDiv(footer->GetFont()->GetSize(), M, D));
            };
            scaleFont(column->GetFooter());
            for (Integer j = 0; j < column->GetFooters()->GetCount(); ++j)
                scaleFont(column->GetFooters()->GetItem(j));
            // The running total is scaled instead of each width, so rounding errors do not add up.
            // Three columns of 33 at 3 to 2 have totals of 33, 66 and 99, scaled to 50, 99 and
            // 149, and get 50, 49 and 50; scaled singly they would add up to 150.
            const Integer before = MulDiv(total, M, D);
            total += column->GetWidth();
            column->SetWidth(MulDiv(total, M, D) - before);
        }
    }
    // The inherited scaling runs in any case, even when the fonts and widths were left alone.
    TCustomDBAxisGridQz::ChangeScale(M, D);
}

void TCustomDBGridQz::GroupingLayoutChanged()
{
    LayoutChanged();
    UpdateTopPanels();
    // The top panels can change the room left for the rows and columns, so the grid is laid out
    // again after they are updated.
    LayoutChanged();
}
