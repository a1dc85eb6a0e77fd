// The data grid's in-place editor and data link, their factories, and the
// grid operations the editor's keys reach.
#include "DBGridQzEdit.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzKeys.h"
#include "DBGridQzSearch.h"

#include "DBAxisGridsQzHelpers_p.h"
#include "DBAxisGridsQzInplace.h"
#include "Menus.h"

#include <QScopeGuard>

namespace {

// The node glyph takes the last strip of a tree indent.
constexpr Integer TreeGlyphWidth = 18;

} // namespace

// ---------------------------------------------------------------------------
// The grid's side

TAxisGridDataLinkQz* TCustomDBGridQz::CreateDataLink() { return new TGridDataLinkQz(this); }

TInplaceEdit* TCustomDBGridQz::CreateEditor() { return new TDBGridInplaceEdit(this); }

// Through the centre, else the find-dialog hook.
void TCustomDBGridQz::ShowFindDialog(const String& Text, const String& FieldName, bool Option)
{
    // The centre is asked first and gets the field name too; the hook has no parameter for it, so
    // a name passed in is dropped there. With neither present the call does nothing.
    if (TDBGridQzCenter* centre = GetDBGridCenter())
        centre->ShowFindDialog(this, Text, Option, FieldName);
    else if (DBGridQzFindDialogProc)
        DBGridQzFindDialogProc(this, Text, Option);
}

// ---------------------------------------------------------------------------
// TGridDataLinkQz

void TGridDataLinkQz::ActiveChanged()
{
    // The base class takes in the new state first, so the scroll bars are sized for the data set
    // as it now is.
    TAxisGridDataLinkQz::ActiveChanged();
    GetGrid()->UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// TDBGridInplaceEdit

TCustomDBGridQz* TDBGridInplaceEdit::GetGrid() const
{
    // The cast is unchecked. It holds because CreateEditor hands the editor the data grid itself.
    return static_cast<TCustomDBGridQz*>(TInplaceEdit::GetGrid());
}

TColumnQz* TDBGridInplaceEdit::GetColumn() const { return static_cast<TColumnQz*>(GetBar()); }

void TDBGridInplaceEdit::OpenFindDialog()
{
    // The text selected in the editor becomes the text to search for; the field name stays empty.
    TCustomDBGridQz* grid = GetGrid();
    grid->ShowFindDialog(GetSelText(), String(), grid->GetFindDialogOption());
}

void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomDBGridQz* grid = GetGrid();
    const TDBGridQzOptions options = grid->GetOptionsQz();
    const TShortCut pressed = ShortCut(Key, Shift);
    // Enter goes to the grid only while the drop-down list is closed. With the list open it falls
    // through to the base editor at the end.
    if (Key == VK_RETURN && !GetListVisible() && options.Contains(dghEnterAsTab)) {
        PassKeyToGrid(Key, Shift);
    } else if (pressed == CopyFromPriorRowShortCut) {
        PassKeyToGrid(Key, Shift);
    } else if (pressed == IncSearchShortCut && options.Contains(dghIncSearch)) {
        // When both shortcuts are the same key, the first press starts the incremental search and
        // a second press, during that search, ends it and opens the dialog.
        if (grid->GetInIncSearch() && options.Contains(dghDialogFind) &&
            FindDialogShortCut == IncSearchShortCut) {
            grid->StopInplaceSearch();
            OpenFindDialog();
        } else {
            grid->IncrementalSearch(String(), -1, 2);
        }
        // A zero key marks the press as handled, whichever of the two branches ran.
        Key = 0;
    } else if (pressed == FindDialogShortCut && options.Contains(dghDialogFind)) {
        OpenFindDialog();
        Key = 0;
    } else {
        TDBAxisGridInplaceEdit::KeyDown(Key, Shift);
    }
}

IMemTableQz* TDBGridInplaceEdit::TreeTable()
{
    TCustomDBGridQz* grid = GetGrid();
    IMemTableQz* table = grid->GetMemTableInterface();
    TColumnQz* column = GetColumn();
    return table && table->GetTreeViewMode() && column && grid->IsFirstVisibleBar(column) ? table : nullptr;
}

// The glyph is the last strip of the indent, at the right edge of the
// indent when reading right to left.
bool TDBGridInplaceEdit::InTreeGlyph(Integer X)
{
    // With an indent of 54 the glyph covers X 36 to 53. Read right to left in an editor 200 wide,
    // it covers 147 to 164. The last test matters when the indent is under 18, as the strip would
    // then reach past the right edge.
    const Integer indent = GetGrid()->GetCellTreeIndent();
    if (!GetGrid()->UseRightToLeftAlignment())
        return indent - TreeGlyphWidth <= X && X < indent;
    const Integer width = GetClientWidth();
    return width - indent < X && X <= width - indent + TreeGlyphWidth && X <= width;
}

void TDBGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (IMemTableQz* table = TreeTable(); table && InTreeGlyph(X)) {
        TCustomDBGridQz* grid = GetGrid();
        // View nodes count from the first data row. With a title row and a filter row, grid row 5
        // is node 3.
        const Integer index = grid->GetRow() - grid->GetTopDataOffset();
        table->SetViewNodeExpanded(index, !table->GetViewNodeExpanded(index));
    }
    // The base runs after a toggle as well, so a click on the glyph still acts as an ordinary
    // click in the editor.
    TDBAxisGridInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TDBGridInplaceEdit::PaintWindow(HDC DC)
{
    {
        // The inner block ends the canvas's use of DC before the base editor paints on the same DC
        // below.
        TControlCanvas canvas(this);
        canvas.Lock();
        canvas.BeginPaint(DC);
        // Declared after the canvas, so it runs before the canvas is destroyed, also when painting
        // throws.
        const auto release = qScopeGuard([&] {
            canvas.EndPaint();
            canvas.Unlock();
        });
        if (TreeTable()) {
            TCustomDBGridQz* grid = GetGrid();
            const bool mirror = grid->UseRightToLeftAlignment();
            canvas.GetBrush()->SetColor(grid->GetColor());
            // The mirroring is undone right after the indent is painted, because the required mark
            // below uses unmirrored coordinates.
            if (mirror)
                MirrorCanvasForRightToLeft(&canvas, true, GetWidth(), GetHeight());
            grid->PaintTreeIndent(&canvas, Rect(0, 0, GetWidth(), GetHeight()), false, false);
            if (mirror)
                MirrorCanvasForRightToLeft(&canvas, false, GetWidth(), GetHeight());
        }
        PaintRequiredState(&canvas);
    }
    TDBAxisGridInplaceEdit::PaintWindow(DC);
}

void TDBGridInplaceEdit::PaintRequiredState(TCanvas* Canvas)
{
    TColumnQz* column = GetColumn();
    if (!column)
        return;
    TAxisGridDataLinkQz* link = GetGrid()->GetDataLink();
    TDataSet* dataSet = link->GetActive() ? link->GetDataSet() : nullptr;
    TField* field = column->GetField();
    // The test looks at the field, not at text typed but not yet stored. The handler below gets
    // that text and the proposed answer, and may turn the mark on or off.
    bool draw = column->GetHighlightRequired() && dataSet &&
                (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert) && field && field->GetRequired() &&
                field->IsNull();
    if (column->OnCheckDrawRequiredState)
        column->OnCheckDrawRequiredState(this, GetText(), draw);
    if (!draw)
        return;
    TRect text;
    GetEditTextRect(text);
    // The last pixel row of the client area.
    const Integer y = GetClientHeight() - 1;
    Canvas->GetPen()->SetColor(clRed);
    Canvas->GetPen()->SetStyle(psDot);
    Canvas->MoveTo(text.Left + 2, y);
    Canvas->LineTo(text.Right - 3, y);
}

void TDBGridInplaceEdit::WndProc(TMessage& Message)
{
    TDBAxisGridInplaceEdit::WndProc(Message);
    if (Message.Msg != WM_KILLFOCUS)
        return;
    TCustomDBGridQz* grid = GetGrid();
    // WParam holds the window that gets the focus. Focus going back to the grid leaves the filter
    // list open; another window, or none, closes it without accepting.
    if (grid && HWND(Message.WParam) != grid->GetHandle() && grid->IsFilterDropDownShown())
        grid->CloseFilterDropDown(false);
}

void TDBGridInplaceEdit::Invalidate()
{
    TCustomDBGridQz* grid = GetGrid();
    if (grid && grid->IsRowPanelActive())
        Perform(RowPanelRepaintMessage, 0, 0);
    else
        TDBAxisGridInplaceEdit::Invalidate();
}
