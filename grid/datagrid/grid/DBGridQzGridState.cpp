// The getters and setters of the data grid's state, which its private
// part keeps.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"

// Gives the rest of the grid access to what FPrivate holds, in three ways. Parts the grid owns
// come back as borrowed pointers, so callers must not delete them, and their setters copy through
// Assign instead of swapping the object. Plain values and option sets come back by value. Title,
// footer, indicator title and row panel questions are passed on to the part that holds the answer,
// so FPrivate and those parts must exist before a call.
bool TCustomDBGridQz::IsInternalGrid() const
{
    return FPrivate->InternalGrid;
}

TGridRowPanelQz* TCustomDBGridQz::GetRowPanel() const
{
    return FPrivate->RowPanel.get();
}

// Scroll hides this panel before it moves any rows, so a shown detail panel does not outlast a
// record move.
TRowDetailPanelQz* TCustomDBGridQz::GetRowDetailPanel() const
{
    return FPrivate->RowDetailPanel.get();
}

TRowDetailPanelControlQz* TCustomDBGridQz::GetRowDetailPanelControl() const
{
    return FPrivate->RowDetailPanelControl;
}

TDBGridSearchPanelQz* TCustomDBGridQz::GetSearchPanel() const
{
    return FPrivate->SearchPanel.get();
}

// Can be null, and PlaceSearchPanel tests for that before it places the control.
TDBGridSearchPanelControlQz* TCustomDBGridQz::GetSearchPanelControl() const
{
    return FPrivate->SearchPanelControl;
}

TDBGridTitleParamsQz* TCustomDBGridQz::GetTitleParams() const
{
    return FPrivate->TitleParams.get();
}

// Value is only read from and stays the caller's. The grid keeps its own object, so pointers taken
// earlier from GetTitleParams remain good.
void TCustomDBGridQz::SetTitleParams(TDBGridTitleParamsQz* Value)
{
    FPrivate->TitleParams->Assign(Value);
}

TDBGridIndicatorParamsQz* TCustomDBGridQz::GetIndicatorParams() const
{
    return FPrivate->IndicatorParams.get();
}

void TCustomDBGridQz::SetIndicatorParams(TDBGridIndicatorParamsQz* Value)
{
    FPrivate->IndicatorParams->Assign(Value);
}

TGridTreeViewParamsQz* TCustomDBGridQz::GetTreeViewParams() const
{
    return FPrivate->TreeViewParams.get();
}

void TCustomDBGridQz::SetTreeViewParams(TGridTreeViewParamsQz* Value)
{
    FPrivate->TreeViewParams->Assign(Value);
}

TDBGridQzIndicatorTitle* TCustomDBGridQz::GetIndicatorTitle() const
{
    return FPrivate->IndicatorTitle.get();
}

void TCustomDBGridQz::SetIndicatorTitle(TDBGridQzIndicatorTitle* Value)
{
    FPrivate->IndicatorTitle->Assign(Value);
}

TDBGridQzPopupMenuParams* TCustomDBGridQz::GetPopupMenuParams() const
{
    return FPrivate->PopupMenuParams.get();
}

void TCustomDBGridQz::SetPopupMenuParams(TDBGridQzPopupMenuParams* Value)
{
    FPrivate->PopupMenuParams->Assign(Value);
}

TBookmarkListQz* TCustomDBGridQz::GetSelectedRows()
{
    return FPrivate->Bookmarks.get();
}

// The set is a copy: changing the result leaves the grid's options as they were.
TDBGridOptions TCustomDBGridQz::GetOptions() const
{
    return FPrivate->Options;
}

TDBGridQzOptions TCustomDBGridQz::GetOptionsQz() const
{
    return FPrivate->OptionsQz;
}

TDBGridQzIndicatorOptions TCustomDBGridQz::GetIndicatorOptions() const
{
    return FPrivate->IndicatorOptions;
}

bool TCustomDBGridQz::GetAutoFitColWidths() const
{
    return FPrivate->AutoFitColWidths;
}

TColumnsQzList* TCustomDBGridQz::GetSortMarkedColumns() const
{
    return FPrivate->SortMarkedColumns.get();
}

TColumnsQzList* TCustomDBGridQz::GetVisibleColumns() const
{
    return FPrivate->VisibleColumns.get();
}

TDBGridQzStyle* TCustomDBGridQz::GetStyle() const
{
    return FPrivate->Style;
}

// May be null. LocateText then returns false without searching, and UseMemTableScroll answers
// false.
TDBGridQzCenter* TCustomDBGridQz::GetDBGridCenter() const
{
    return FPrivate->Center;
}

// The font lives in the title parameters alone, so this and GetTitleParams reach the same one.
TFont* TCustomDBGridQz::GetTitleFont()
{
    return FPrivate->TitleParams->GetFont();
}

void TCustomDBGridQz::SetTitleFont(TFont* Value)
{
    FPrivate->TitleParams->SetFont(Value);
}

void TCustomDBGridQz::SetTitleImages(TCustomImageList* Value)
{
    FPrivate->TitleParams->SetImages(Value);
}

// The grid's colour is handed in on each call, so a result that depends on it follows a later
// change of that colour.
TColor TCustomDBGridQz::GetEvenRowColor() const
{
    return FPrivate->EvenRowColor.Get(GetColor());
}

bool TCustomDBGridQz::IsEvenRowColorStored() const
{
    return FPrivate->EvenRowColor.IsStored();
}

TColor TCustomDBGridQz::GetOddRowColor() const
{
    return FPrivate->OddRowColor.Get(GetColor());
}

bool TCustomDBGridQz::IsOddRowColorStored() const
{
    return FPrivate->OddRowColor.IsStored();
}

TDBGridFooterParamsQz* TCustomDBGridQz::GetFooterParams() const
{
    return FPrivate->FooterParams.get();
}

void TCustomDBGridQz::SetFooterParams(TDBGridFooterParamsQz* Value)
{
    FPrivate->FooterParams->Assign(Value);
}

Integer TCustomDBGridQz::GetFooterRowCount() const
{
    return FPrivate->FooterRowCount;
}

// The vertical bar takes its record numbers from this list when it can number the records. With
// 100 records and 10 visible rows, GetVertScrollParams sets Min 1, Page 10 and Max 100 + 10 - 1 =
// 109, which leaves 100 as the last thumb position.
TDBGridQzSumList* TCustomDBGridQz::GetSumList() const
{
    return FPrivate->SumList.get();
}

void TCustomDBGridQz::SetSumList(TDBGridQzSumList* Value)
{
    FPrivate->SumList->Assign(Value);
}

Integer TCustomDBGridQz::GetFrozenCols() const
{
    return FPrivate->FrozenCols;
}

Integer TCustomDBGridQz::GetRowHeight() const
{
    return FPrivate->RowHeight;
}

Integer TCustomDBGridQz::GetRowLines() const
{
    return FPrivate->RowLines;
}

bool TCustomDBGridQz::GetRowSizingAllowed() const
{
    return FPrivate->RowSizingAllowed;
}

// IsGridCellSelected takes a null result to mean that no cell is selected.
TDBGridQzSelection* TCustomDBGridQz::GetDataSelection()
{
    return FPrivate->Selection.get();
}

TDBGridQzAllowedSelections TCustomDBGridQz::GetAllowedSelections() const
{
    return FPrivate->AllowedSelections;
}

bool TCustomDBGridQz::IsTitleMultiTitle()
{
    return FPrivate->TitleParams->GetMultiTitle();
}

TCustomImageList* TCustomDBGridQz::GetTitleImages()
{
    return FPrivate->TitleParams->GetImages();
}

TGridCellFillStyleQz TCustomDBGridQz::GetTitleActualFillStyle()
{
    return FPrivate->TitleParams->GetActualFillStyle();
}

TColor TCustomDBGridQz::GetTitleActualHorzLineColor()
{
    return FPrivate->TitleParams->GetActualHorzLineColor();
}

TColor TCustomDBGridQz::GetTitleActualVertLineColor()
{
    return FPrivate->TitleParams->GetActualVertLineColor();
}

TColor TCustomDBGridQz::GetTitleSecondColor()
{
    return FPrivate->TitleParams->GetSecondColor();
}

bool TCustomDBGridQz::IsTitleSecondColorStored()
{
    return FPrivate->TitleParams->GetSecondColorStored();
}

TColor TCustomDBGridQz::GetFooterColor()
{
    return FPrivate->FooterParams->GetActualColor();
}

bool TCustomDBGridQz::GetIndicatorTitleUseGlobalMenu()
{
    return FPrivate->IndicatorTitle->GetUseGlobalMenu();
}

TPopupMenu* TCustomDBGridQz::GetIndicatorTitleDropdownMenu()
{
    return FPrivate->IndicatorTitle->GetDropdownMenu();
}

TGridEditActionsQz TCustomDBGridQz::GetEditActions()
{
    return FPrivate->EditActions;
}

// Only stores the set; no repaint or layout follows from here.
void TCustomDBGridQz::SetEditActions(TGridEditActionsQz Value)
{
    FPrivate->EditActions = Value;
}

// FocusChanged repaints the whole grid when these tie the buttons to the active grid without
// limiting them to the current cell or row.
TEditButtonsShowOptionsQz TCustomDBGridQz::GetEditButtonsShowOptions() const
{
    return FPrivate->EditButtonsShowOptions;
}

bool TCustomDBGridQz::GetSortLocal() const
{
    return FPrivate->SortLocal;
}

// Records the choice without sorting anything itself.
void TCustomDBGridQz::SetSortLocal(bool Value)
{
    FPrivate->SortLocal = Value;
}

bool TCustomDBGridQz::IsRowPanelActive()
{
    return FPrivate->RowPanel->GetActive();
}

TRowPanelTabNavigationQz TCustomDBGridQz::GetRowPanelTabNavigation()
{
    return FPrivate->RowPanel->GetTabNavigationType();
}

bool TCustomDBGridQz::IsRowDetailPanelActive()
{
    return FPrivate->RowDetailPanel->GetActive();
}

// Reads the default data row height, a separate field from the one GetRowHeight returns, so the
// two can differ.
Integer TCustomDBGridQz::GetDataRowHeight()
{
    return FPrivate->DefaultDataRowHeight;
}

TSTDBGridQzFilter* TCustomDBGridQz::GetSTFilter() const
{
    return FPrivate->STFilter.get();
}

TGridEmptyDataInfoQz* TCustomDBGridQz::GetEmptyDataInfo() const
{
    return FPrivate->EmptyDataInfo.get();
}

void TCustomDBGridQz::SetEmptyDataInfo(TGridEmptyDataInfoQz* Value)
{
    FPrivate->EmptyDataInfo->Assign(Value);
}

Integer TCustomDBGridQz::GetMinAutoFitWidth() const
{
    return FPrivate->MinAutoFitWidth;
}

Integer TCustomDBGridQz::GetContraColCount() const
{
    return FPrivate->ContraColCount;
}

// True once a row has room for two text lines. With a line height of 17, a row of 34 passes and
// one of 33 does not.
bool TCustomDBGridQz::RowsCanWrapText()
{
    return GetDataRowHeight() >= 2 * FPrivate->DataLineHeight;
}

THeadTreeNode* TCustomDBGridQz::GetHeadTree() const
{
    return FPrivate->HeadTree.get();
}

// Reads a flag of its own and does not tell whether GetSnapshot has a bitmap to return.
bool TCustomDBGridQz::GetSnapshotShown() const
{
    return FPrivate->SnapshotShown;
}

// Null while no bitmap is held.
TBitmap* TCustomDBGridQz::GetSnapshot() const
{
    return FPrivate->Snapshot.get();
}
