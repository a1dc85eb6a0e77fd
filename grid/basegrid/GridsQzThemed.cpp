// The themed selection of the base grid: whether a cell's selection is drawn
// through the theme services, and the themed highlight itself.
#include "GridsQz.h"
#include "Themes.h"
#include "ToolCtrlsQz.h"

bool TCustomGridQz::UseThemedSelection(TGridDrawState State)
{
    if (!ThemesEnabledQz())
        return false;
    const TGridSelectionDrawStyleQz style = FSelectionDrawParams->GetActualSelectionStyle();
    const bool themed = style == gsdsGridThemedQz || style == gsdsListViewThemedQz;
    if (style == gsdsGridThemedQz && State.Contains(gdFocused))
        return true;
    if (style == gsdsListViewThemedQz && (State.Contains(gdFocused) || State.Contains(gdCurrent)))
        return true;
    return themed && FGridOptions.Contains(goRowSelect) &&
           (State.Contains(gdSelected) || State.Contains(gdRowSelected));
}

namespace {

// Widening of a row-selected cell's highlight past each joining side.
constexpr Integer RowBandOverlap = 10;

} // namespace

// The item-view selection of the actual style: a list view shows the
// focused look only while the grid has the focus. With row selection each
// cell draws a wider element clipped to itself (and the line on its
// right), so that the cells of the row show one band.
void TCustomGridQz::DrawThemedCellHighlight(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    const TGridSelectionDrawStyleQz style = FSelectionDrawParams->GetActualSelectionStyle();
    TThemedElement element;
    if (style == gsdsGridThemedQz)
        element = teItemViewSelected;
    else if (style != gsdsListViewThemedQz)
        return;
    else if ((State.Contains(gdSelected) || State.Contains(gdFocused)) && Focused())
        element = teItemViewSelected;
    else if (State.Contains(gdSelected) || State.Contains(gdCurrent))
        element = teItemViewSelectedNotFocus;
    else
        return;

    TCanvas* canvas = GetCanvas();
    if (!FGridOptions.Contains(goRowSelect)) {
        ThemeServices()->DrawElement(canvas->GetHandle(), element, tsNormal, Rect);
        return;
    }
    const bool lastCol = ACol == GetColCount() - 1;
    TRect band = Rect;
    if (ACol != GetFixedColCount())
        band.Left -= RowBandOverlap;
    if (!lastCol)
        band.Right += RowBandOverlap;
    TRect clip = Rect;
    if (!lastCol && IsCellLineVisible(ACol, ARow, 3))
        clip.Right += 1;
    const TSavedClipQz saved = IntersectCanvasClip(canvas, clip);
    ThemeServices()->DrawElement(canvas->GetHandle(), element, tsNormal, band);
    RestoreCanvasClip(canvas, saved);
}
