// Tree-view node cells: over an in-memory table that shows a tree, the
// first visible column indents each record by 18 pixels per level, draws
// the tree lines in the strips and the node's button in the last strip,
// and a click on that strip expands or collapses the node.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzSearch.h"
#include "DBGridQzStyle.h"

#include "Cleanup.h"
#include "ToolCtrlsQz.h"
#include "WinGdi.h"

#include <algorithm>

namespace {

// Indent, painting and click test all measure with this one width, so a click is matched to the
// strip that was drawn under it.
constexpr Integer TreeStripWidth = 18;
constexpr Integer PassThroughLine = 11;

// The element of the node's own strip; -1 when the strip is only filled.
Integer NodeElementKind(bool HasChildren, bool Expanded, bool NextSibling, bool ShowLines)
{
    // A leaf shows no button, so only the lines matter: 8 when a sibling follows, 9 for the last
    // one.
    if (!HasChildren)
        return ShowLines ? (NextSibling ? 8 : 9) : -1;
    const Integer kind = Expanded ? (NextSibling ? 0 : 1) : (NextSibling ? 4 : 5);
    if (ShowLines)
        return kind;
    // Without lines a following sibling makes no difference, so 0 and 1 become 3, and 4 and 5
    // become 7.
    return kind <= 2 ? 3 : 7;
}

} // namespace

// Null unless the memory table is in tree mode and offers the tree interface; the other tree
// methods use that null as their test for having nothing to do.
IMemTreeViewQz* TCustomDBGridQz::TreeView()
{
    if (!MemTableSupported() || !GetMemTable()->GetTreeViewMode())
        return nullptr;
    return dynamic_cast<IMemTreeViewQz*>(GetMemTable());
}

// The level is that of the table's current record, so the wanted row must be selected as draw
// record first, as CheckTreeNodeButtonClick does. A node of level 3 gives 3 * 18 = 54 pixels.
Integer TCustomDBGridQz::GetCellTreeIndent()
{
    IMemTreeViewQz* tree = TreeView();
    const Integer index = tree ? GetMemTable()->GetCurrentRecordIndex() : -1;
    if (index < 0)
        return 0;
    return std::max(0, tree->GetViewNodeLevel(index) * TreeStripWidth);
}

// Paints the indent strips of a data cell of the first column.
void TCustomDBGridQz::PaintTreeNodeCell(Integer DataRow, Integer Row, const TRect& Rect, TGridDrawState State)
{
    if (!TreeView())
        return;
    TBrush* brush = GetCanvas()->GetBrush();
    const TColor saved = brush->GetColor();
    // PaintTreeIndent fills the strips with whatever colour the brush holds, so the colour is
    // chosen here and the old one put back afterwards.
    TColor color = GetColor();
    if (TDBGridQzStyle* style = GetStyle(); style && State.Contains(gdSelected))
        color = style->GetSelectionColor();
    brush->SetColor(color);
    PaintTreeIndent(GetCanvas(), Rect, false, true);
    brush->SetColor(saved);
}

// The tree indent strips of the draw record with its node glyph (also
// known as PaintTreeLines).
void TCustomDBGridQz::PaintTreeIndent(TCanvas* Canvas, const TRect& Rect, bool Highlight, bool DrawEdges)
{
    IMemTreeViewQz* tree = TreeView();
    const Integer index = tree ? GetMemTable()->GetCurrentRecordIndex() : -1;
    if (index < 0)
        return;
    const Integer level = tree->GetViewNodeLevel(index);
    if (level <= 0)
        return;
    const HDC dc = Canvas->GetHandle();
    // Strips may be wider than a narrow column: level 3 needs 54 pixels, so a cell 40 wide must
    // clip them or they would run into the next column. The clip is one pixel taller than the cell
    // to leave room for the pixel fillStrip may add.
    const bool clipped = Rect.Left + level * TreeStripWidth > Rect.Right;
    const Integer savedDC = clipped ? SaveDC(dc) : 0;
    if (clipped)
        IntersectClipRect(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom + 1);
    const bool showLines = GetTreeViewParams()->GetShowTreeLines();
    const TTreeViewGlyphStyleQz glyphs = GetTreeViewParams()->GetActualGlyphStyle();
    const bool parity = GetDataRowHeight() % 2 == 1 && GetTopRow() % 2 == 1;
    const bool lastRecord = index == GetMemTable()->GetViewRecordCount() - 1;
    // The fill then reaches one pixel lower and hides the row line beneath the strips, except
    // under the last record when the grid draws its boundaries.
    const bool coverRowLine = DrawEdges && GetOptions().Contains(dgRowLines) &&
                              !(GetGridLineParams()->GetGridBoundaries() && lastRecord);
    const Integer lineLimit = tree->GetTreeLineLevelLimit();
    TRect strip{Rect.Left, Rect.Top, Rect.Left + TreeStripWidth, Rect.Bottom};
    auto fillStrip = [&](Integer StripLevel) {
        TRect fill = strip;
        // A negative limit means no limit. With a limit of 2, strip 1 covers the row line, while
        // strips from level 2 on leave it visible.
        if (coverRowLine && (lineLimit < 0 || StripLevel < lineLimit))
            fill.Bottom += 1;
        Canvas->FillRect(fill);
    };
    auto draw = [&](Integer Kind, Integer StripLevel) {
        fillStrip(StripLevel);
        if (Kind >= 0)
            DrawTreeElement(Canvas, strip, Kind, glyphs, false, false, 1.0, 1.0, parity);
    };
    // These strips belong to the ancestors: a line passes through strip i only while the node's
    // ancestor at level i still has a sibling to come. The loop leaves the rectangle on the node's
    // own strip.
    for (Integer i = 1; i < level; ++i) {
        draw(showLines && tree->GetViewNodeHasNextSibling(index, i) ? PassThroughLine : -1, i);
        OffsetRect(strip, TreeStripWidth, 0);
    }
    Integer kind = NodeElementKind(tree->GetViewNodeHasChildren(index), GetMemTable()->GetViewNodeExpanded(index),
                                   tree->GetViewNodeHasNextSibling(index, level), showLines);
    // A highlighted strip loses its button. Kinds 0, 4 and 8 are the ones with a following
    // sibling, so they keep a plain line and the rest are only filled.
    if (Highlight)
        kind = showLines && (kind == 0 || kind == 4 || kind == 8) ? PassThroughLine : -1;
    draw(kind, level);
    if (DrawEdges && GetGridLineParams()->GetDataHorzLines()) {
        Canvas->GetPen()->SetColor(GetGridLineParams()->GetDataHorzColor());
        Canvas->MoveTo(strip.Right - 1, strip.Bottom);
        Canvas->LineTo(strip.Right - 1, strip.Top - 3);
    }
    if (clipped)
        RestoreDC(dc, savedDC);
}

// True when (X, Y) lies on a node's indent; unless TestOnly a click on
// the node's own strip expands or collapses it.
bool TCustomDBGridQz::CheckTreeNodeButtonClick(Integer X, Integer Y, bool TestOnly)
{
    IMemTreeViewQz* tree = TreeView();
    if (!tree || IsGroupingActive())
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    Integer dataCol = -1;
    Integer dataRow = -1;
    const TGridCellTypeQz type = GetCellType(cell.Col, cell.Row, dataCol, dataRow);
    if (type.Area != 1 || type.Kind != 2 || dataCol >= GetColumns()->GetCount() ||
        !IsFirstVisibleBar(GetColumns()->GetColumn(dataCol)))
        return false;
    IMemTableQz* table = GetMemTable();
    // GetCellTreeIndent reads the current record, so the clicked row is made current for the
    // question and the former one restored afterwards.
    SelectDrawRecord(dataRow);
    Integer indent = 0;
    bool expanded = false;
    RunThen(
        [&] {
            indent = GetCellTreeIndent();
            expanded = table->GetViewNodeExpanded(dataRow);
        },
        [&] { RestoreDrawRecord(); });
    const TRect rect = CellRect(cell.Col, cell.Row);
    // Mirrors the pointer within the cell for right-to-left reading: in a cell from 10 to 110, X =
    // 12 becomes 10 + 110 - 1 - 12 = 107.
    const Integer x = UseRightToLeftAlignment() ? rect.Left + rect.Right - 1 - X : X;
    if (x < rect.Left || x >= rect.Left + indent)
        return false;
    if (TestOnly)
        return true;

    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // Pending input is settled before the toggle, because the toggle may change which records are
    // in view and move the data set.
    GetDataLink()->UpdateData();
    dataSet->CheckBrowseMode();
    dataSet->DisableControls();
    const Integer oldTopRow = GetTopRow();
    Integer recNo = 0;
    LockPainting();
    FPrivate->ChangingTreeNode = true;
    // EnableControls comes first, while painting is still locked and the flag still set, so the
    // updates it sends reach the grid in that state; only then is the old top row put back and
    // painting released.
    auto finish = [&] {
        dataSet->EnableControls();
        SafeSetTopRow(oldTopRow);
        UnlockPainting();
        FPrivate->ChangingTreeNode = false;
    };
    RunThen(
        [&] {
            // With the cell's left edge at 0 and a level 3 node, only x from 36 to 53 toggles. A
            // click on an ancestor's strip is still answered with true, but recNo stays 0 and just
            // the view position is refreshed.
            if (x >= rect.Left + indent - TreeStripWidth)
                recNo = tree->ToggleViewNode(dataRow, !expanded);
            if (recNo == 0 || dataSet->GetRecNo() == recNo)
                tree->RefreshViewPosition();
            else
                dataSet->SetRecNo(recNo);
        },
        [&] { finish(); });
    Invalidate();
    UpdateScrollBars();
    return true;
}

// No double click on a node's indent.
bool TCustomDBGridQz::CanCellDblClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                      const TPoint& ClientPt, const TPoint& CellPt)
{
    // Asked with TestOnly, so the question itself does not toggle the node.
    if (CheckTreeNodeButtonClick(ClientPt.X, ClientPt.Y, true))
        return false;
    return TCustomDBAxisGridQz::CanCellDblClick(Cell, Button, Shift, ClientPt, CellPt);
}
