/*
 * Works out column widths in both directions: it shares the data area among the auto-fit columns,
 * takes widths sized in the grid back into the columns, and measures titles, data and footers for
 * the width their content needs. The shares follow each column's InitialWidth, so sizing while
 * auto-fitting changes these base widths, and the result shows when SpreadAutoFit runs again. The
 * measuring methods change the font of the canvas they are given and return pixels with the cell's
 * margin included. ScanDataWidths walks the data set, since DataContentWidth measures whichever
 * record is current.
 */
#include "DBGridQzColumnWidths.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"

#include "Math.h"
#include "Windows.h"

namespace {

// Font stays selected in Canvas afterwards, but an empty Text returns 0 before the canvas is
// touched.
Integer TextWidthIn(TCanvas* Canvas, TFont* Font, const String& Text)
{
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
    // A column narrower than its margin would pass a width below 1. DT_CALCRECT draws nothing and
    // fits the rectangle to the text: narrower for a short text, wider than Width when a single
    // word does not fit.
    TRect rect(0, 0, std::max(Width, 1), 0);
    DrawText(Canvas->GetHandle(), Text, -1, rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return rect.Width();
}

// The widest line of Text.
Integer LinesWidthIn(TCanvas* Canvas, TFont* Font, const String& Text)
{
    Integer width = 0;
    for (const String& line : Text.split(QLatin1Char('\n')))
        width = std::max(width, TextWidthIn(Canvas, Font, line));
    return width;
}

} // namespace

// Gives the auto-fit columns shares of the free width in proportion to their InitialWidth, in
// passes, until each has accepted its share or is treated as fixed. Pixels lost or gained by
// rounding are then evened out from the right.
void TDBGridColumnWidthsQz::SpreadAutoFit(Integer DataAreaWidth)
{
    std::vector<TColumnQz*> visible;
    TDBGridColumnsQz* columns = Grid.GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i)->GetVisible())
            visible.push_back(columns->GetColumn(i));
    const bool colLines = Grid.GetOptions().Contains(dgColLines);
    const Integer indicator = Grid.GetIndicatorColCount() > 0 ? Grid.GetColWidths(0) : 0;
    std::vector<bool> fixed(visible.size(), false);
    const auto fits = [&](size_t i) { return visible[i]->GetAutoFitColWidth() && !fixed[i]; };
    Integer available = 0;
    bool again = true;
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
                fixedWidth += Grid.ColumnWidthToGridWidth(visible[i], visible[i]->GetWidth());
            }
        }
        // Each visible column's line takes a pixel, and the indicator's one more. With an area of
        // 500 above the minimum, 120 of fixed columns, an indicator of 12, four visible columns
        // with lines and no grouping indent, 500 - 120 - 12 - 5 leaves 363 to share.
        available = std::max(0, std::max(Grid.GetMinAutoFitWidth(), DataAreaWidth) - fixedWidth) - indicator -
                    (colLines ? Integer(visible.size()) + (Grid.GetIndicatorColCount() > 0 ? 1 : 0) : 0) -
                    Grid.GetGroupingIndent();
        for (size_t i = 0; i < visible.size(); ++i) {
            if (!fits(i))
                continue;
            // Without base widths every column gets an equal share.
            const Integer width = baseSum > 0 ? MulDiv(visible[i]->GetInitialWidth(), available, baseSum)
                                              : available / std::max(fitting, 1);
            visible[i]->SetWidth(width);
            // The column kept another width than its share, so it counts as fixed and the others
            // share what is left in a new pass. Each repeat fixes at least one more column, which
            // ends the loop.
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
    Integer rest = available - spread;
    // Three equal bases sharing 100 get 33 each, so the last column takes the missing pixel and
    // becomes 34. Two equal bases sharing 3 are both rounded up to 2, and the last one gives a
    // pixel back. Fixed columns are left alone, as they would refuse the change.
    for (size_t i = visible.size(); i-- > 0 && rest != 0;) {
        if (!fits(i) || visible[i]->GetWidth() <= 0)
            continue;
        const Integer step = rest > 0 ? 1 : -1;
        visible[i]->SetWidth(visible[i]->GetWidth() + step);
        rest -= step;
    }
}

// Clamps all the grid's widths first and only then reads them back, so that the columns receive
// widths they accept.
void TDBGridColumnWidthsQz::TakeFromGrid()
{
    TDBGridColumnsQz* columns = Grid.GetColumns();
    const Integer indicatorCols = Grid.GetIndicatorColCount();
    const Integer count = std::min(columns->GetCount(), Grid.GetFullColCount() - indicatorCols);
    for (Integer i = 0; i < count; ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const Integer col = i + indicatorCols;
        const Integer content = Grid.GetColContentWidth(col);
        // Only the content part is replaced; whatever else the grid column's width holds stays. A
        // grid width of 120 with 100 of content clamped to 80 becomes 100.
        if (column->GetVisible() && column->ClampWidth(content) != content)
            Grid.SetColWidths(col, Grid.GetColWidths(col) - content + column->ClampWidth(content));
    }
    const bool autoFit = Grid.IsAutoFitColWidths() && !Grid.GetComponentState().Contains(csDesigning);
    for (Integer i = 0; i < count; ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (!column->GetVisible())
            continue;
        const Integer newWidth = Grid.GridWidthToColumnWidth(column, Grid.GetColContentWidth(i + indicatorCols));
        // With auto-fit a plain SetWidth would be lost on the next spread, so the change goes into
        // the base widths instead.
        if (!autoFit)
            column->SetWidth(newWidth);
        else if (newWidth != column->GetWidth())
            RescaleAfterSizing(column, column->GetWidth(), newWidth);
    }
}

// Sizing Column from OldWidth to NewWidth while auto-fitting: an auto-fit
// column's base width follows the change, another column takes the new
// Width; the columns to the right (all of them with
// dghResizeWholeRightPart, else the next one) make up for it.
void TDBGridColumnWidthsQz::RescaleAfterSizing(TColumnQz* Column, Integer OldWidth, Integer NewWidth)
{
    const bool autoFit = Column->GetAutoFitColWidth();
    const Integer baseBefore = Column->GetInitialWidth();
    // A base of 50 shown at 100 and sized to 140 becomes 70. From a width of 0 there is no ratio
    // to scale by, so the new width itself becomes the base.
    if (autoFit)
        Column->SetInitialWidth(OldWidth > 0 ? MulDiv(Column->GetInitialWidth(), NewWidth, OldWidth) : NewWidth);
    else
        Column->SetWidth(NewWidth);
    TDBGridColumnsQz* columns = Grid.GetColumns();
    if (Grid.GetOptionsQz().Contains(dghResizeWholeRightPart)) {
        std::vector<TColumnQz*> right;
        Integer rightSum = 0;
        for (Integer i = Column->GetIndex() + 1; i < columns->GetCount(); ++i) {
            TColumnQz* other = columns->GetColumn(i);
            if (other->GetVisible() && other->GetAutoFitColWidth()) {
                right.push_back(other);
                rightSum += other->GetWidth();
            }
        }
        // Without columns to the right nothing takes up the change.
        if (rightSum == 0)
            return;
        // The columns on the right shrink by the ratio of the room left to them: with a rightSum
        // of 200 and a sizing from 100 to 140, a base of 100 becomes 100 * 160 / 200 = 80. The
        // floor of 1 keeps a share for each of them when the sizing takes all their room.
        for (TColumnQz* other : right)
            other->SetInitialWidth(
                std::max(1, MulDiv(other->GetInitialWidth(), rightSum + OldWidth - NewWidth, rightSum)));
        return;
    }
    // The base of a column that does not auto-fit has not changed, so there is no difference to
    // pass on.
    if (!autoFit)
        return;
    for (Integer i = Column->GetIndex() + 1; i < columns->GetCount(); ++i) {
        TColumnQz* next = columns->GetColumn(i);
        if (next->GetVisible()) {
            // The next visible column gives up what the sized one's base gained, which keeps the
            // sum of the bases, and so the other columns' shares, unless the floor of 0 is
            // reached.
            next->SetInitialWidth(std::max(0, next->GetInitialWidth() - (Column->GetInitialWidth() - baseBefore)));
            return;
        }
    }
}

Integer TDBGridColumnWidthsQz::TitleContentWidth(TColumnQz* Column, TCanvas* Canvas)
{
    TColumnTitleQz* title = Column->GetTitle();
    Integer margin = 5;
    if (title->GetSortMarkerWidth() >= 3)
        margin = title->GetSortMarkerWidth() + 3;
    margin += title->GetFilterButtonWidth();
    Integer width = 0;
    TCustomImageList* images = Grid.GetTitleImages();
    if (images && title->GetImageIndex() != -1) {
        width = margin + images->GetWidth();
        if (!title->GetShowImageAndText())
            return width;
    }
    Canvas->SetFont(title->GetFont());
    // Vertical text runs along the height of the cell, so its line height is what it takes of the
    // width.
    if (title->GetOrientation() == tohVertical)
        return width + margin + Canvas->TextHeight(title->GetCaption());
    THeadTreeNode* leaf = Grid.IsMultiTitleActive() ? Grid.GetColumnLeaf(Column->GetIndex()) : nullptr;
    const String caption = leaf ? leaf->Caption : title->GetCaption();
    TDBGridTitleParamsQz* params = Grid.GetTitleParams();
    // Only a plain one-line title is measured unwrapped. Any other is wrapped at the column's
    // present width, so the result depends on that width.
    if (!Grid.IsMultiTitleActive() && params->GetRowHeight() == 0 && params->GetRowLines() == 0)
        return width + margin + TextWidthIn(Canvas, title->GetFont(), caption);
    return width + margin + WrappedTextWidth(Canvas, caption, Column->GetWidth() - margin);
}

Integer TDBGridColumnWidthsQz::DataContentWidth(TColumnQz* Column, TCanvas* Canvas)
{
    Integer margin = Column->GetAlignment() != taLeftJustify ? 6 : 5;
    if (Column->GetAlwaysShowEditButton())
        margin += Column->GetEditButtonDefaultWidth();
    // The first visible column also holds the tree indent and the 18 pixels of the row detail
    // button, as RowDetailButtonOffset gives them.
    if (Grid.IsFirstVisibleBar(Column)) {
        margin += Grid.GetCellTreeIndent();
        if (Grid.IsRowDetailPanelActive())
            margin += 18;
    }
    TCustomImageList* images = Column->GetImageList();
    if (images && Column->GetShowImageAndText())
        margin += images->GetWidth() + 4;
    // These two kinds are measured by their image or check box alone, without asking for the
    // cell's text and font.
    switch (Column->GetCellKind()) {
    case 4: return margin + (images ? images->GetWidth() : 0);
    case 5: return margin + DefaultCheckBoxSizeQz().cx;
    default: break;
    }
    TColCellParamsQz* params = ColCellParamsQz;
    TFont font;
    // A copy, so that changes made to the font for this cell do not reach the column's own.
    font.Assign(Column->GetFont());
    params->Background = Canvas->GetBrush()->GetColor();
    params->Font = &font;
    params->State = {};
    params->Alignment = Column->GetAlignment();
    params->Text = Column->GetDisplayText();
    params->Col = Grid.DataToRawColumn(Column->GetIndex());
    params->Row = 0;
    Grid.GetCellParams(Column, params->Font, params->State, params->Background);
    Column->GetColCellParams(false, params);
    const bool lines = Grid.GetMemTableInterface() && Grid.GetOptionsQz().Contains(dghAutoFitRowHeight);
    // Measured from params, not from the column, because the two calls above may have replaced the
    // font and the text.
    const Integer measured =
        lines ? LinesWidthIn(Canvas, params->Font, params->Text) : TextWidthIn(Canvas, params->Font, params->Text);
    return measured + margin;
}

// Widens Widths to the data of the records from the first, up to
// UpToRecNo and within TimeLimit, until every listed column reached its
// MaxWidth.
void TDBGridColumnWidthsQz::ScanDataWidths(TColumnsQzList* ColumnList, Integer UpToRecNo, Integer TimeLimit,
                                           std::vector<Integer>& Widths)
{
    const Integer count = ColumnList->GetCount();
    // A column without a MaxWidth is never capped, so one such column in the list keeps the scan
    // going to its other limits.
    const auto capped = [&](Integer i) {
        const Integer maxWidth = ColumnList->GetColumn(i)->GetMaxWidth();
        return maxWidth > 0 && Widths[i] >= maxWidth;
    };
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    // The scan does not return to the record that was current before; a caller that needs it has
    // to keep it.
    dataSet->First();
    const Integer recordCount = dataSet->GetRecordCount();
    const DWORD start = TimeLimit >= 1 ? GetTickCount() : 0;
    MeasureOnGridCanvas(&Grid, [&](TCanvas* Canvas) {
        while (!dataSet->GetEof()) {
            const Integer recNo = dataSet->GetRecNo();
            bool allCapped = true;
            for (Integer i = 0; i < count; ++i) {
                if (capped(i))
                    continue;
                TColumnQz* column = ColumnList->GetColumn(i);
                Widths[i] = std::max(Widths[i], DataContentWidth(column, Canvas));
                if (column->GetMaxWidth() > 0 && Widths[i] > column->GetMaxWidth())
                    Widths[i] = column->GetMaxWidth();
                allCapped = allCapped && capped(i);
            }
            // Tested after measuring, so the first record counts even under the tightest limit. A
            // negative UpToRecNo or a TimeLimit below 1 sets no limit. The unsigned tick
            // difference, in milliseconds, stays right when the counter wraps round.
            if (allCapped || (UpToRecNo >= 0 && recNo >= UpToRecNo) ||
                (dataSet->IsSequenced() && recNo >= recordCount) ||
                (TimeLimit > 0 && GetTickCount() - start > DWORD(TimeLimit)))
                break;
            dataSet->Next();
        }
    });
}

Integer TDBGridColumnWidthsQz::FooterContentWidth(TColumnQz* Column, TCanvas* Canvas)
{
    const Integer margin = Column->GetAlignment() != taLeftJustify ? 6 : 5;
    const bool wrappingRows = Grid.RowsCanWrapText();
    Integer widest = 0;
    for (Integer row = 0; row < Grid.GetFooterRowCount(); ++row) {
        TColumnFooterQz* footer = Column->UsedFooter(row);
        TFont font;
        font.Assign(footer->GetFont());
        TColor background = footer->GetColor();
        TAlignment alignment = footer->GetAlignment();
        String text;
        Grid.GetFooterValueText(row, Column, text);
        // The call may change the font and text, which decide the width; background and alignment
        // are not used for measuring.
        Grid.GetFooterParams(Column->GetIndex(), row, Column, &font, background, alignment, {}, text);
        if (footer->GetWordWrap() && wrappingRows) {
            Canvas->SetFont(&font);
            widest = std::max(widest, WrappedTextWidth(Canvas, text, Column->GetWidth() - margin));
        } else {
            widest = std::max(widest, TextWidthIn(Canvas, &font, text));
        }
    }
    // Without footer rows this is the margin alone.
    return widest + margin;
}
