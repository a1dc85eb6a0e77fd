// The data grid's life cycle, options, owned settings objects and the
// neutral answers of the state that later features own.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzDataCellPainter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzHints.h"
#include "DBGridQzHover.h"
#include "DBGridQzIndicatorPainter.h"
#include "DBGridQzKeyboard.h"
#include "DBGridQzLayout.h"
#include "DBGridQzMouse.h"
#include "DBGridQzRecordMove.h"
#include "DBGridQzSavedPosition.h"
#include "DBGridQzScrolling.h"
#include "DBGridQzSearch.h"
#include "DBGridQzSelection.h"
#include "DBGridQzStyle.h"
#include "DBGridQzToolCtrls.h"
#include "IDBGridFilterRowViewQz.h"
#include "IDBGridGroupPanelViewQz.h"
#include "IDBGridGroupRowPainterQz.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridRowDetailViewQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzGrid_p.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Math.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// TCustomDBGridQz

TCustomDBGridQz::TCustomDBGridQz(TComponent* AOwner)
    : TCustomDBAxisGridQz(AOwner), FPrivate(std::make_unique<TCustomDBGridQzPrivate>())
{
    CreateOwnedGridObjects();
}

TCustomDBGridQz::TCustomDBGridQz(TComponent* AOwner, TInternalGridQz)
    : TCustomDBAxisGridQz(AOwner), FPrivate(std::make_unique<TCustomDBGridQzPrivate>())
{
    // Set before the owned objects are made, so it already holds while their constructors run.
    FPrivate->InternalGrid = true;
    CreateOwnedGridObjects();
}

// The owned objects in their documented order; the options, selection
// kinds, sizing switch, remembered cells and sort-marked list are members
// set where they are declared.
void TCustomDBGridQz::CreateOwnedGridObjects()
{
    // A record's row, its grouping strips, tree lines, detail-panel cut and
    // hidden duplicates included, draws within its band and the pixels
    // beside it; titles spanning columns keep every column in the walk.
    SetRowsPaintApart(true);
    // The painters and input helpers keep to the grid they are given here, and several later steps
    // use them, so they come before the settings objects. A new helper that reads a settings
    // object in its constructor has to be made after that object.
    FPrivate->HeadTree = std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 0, 0);
    FPrivate->IndicatorPainter = std::make_unique<TDBGridIndicatorPainterQz>(*this);
    FPrivate->DataCellPainter = std::make_unique<TDBGridDataCellPainterQz>(*this);
    FPrivate->Hover = std::make_unique<TDBGridHoverQz>(*this);
    FPrivate->Keyboard = std::make_unique<TDBGridKeyboardQz>(*this);
    FPrivate->Mouse = std::make_unique<TDBGridMouseQz>(*this);
    FPrivate->RecordMove = std::make_unique<TDBGridRecordMoveQz>(*this);
    FPrivate->Scrolling = std::make_unique<TDBGridScrollingQz>(*this);
    FPrivate->SavedPosition = std::make_unique<TDBGridSavedPositionQz>(*this);
    FPrivate->Hints = std::make_unique<TDBGridHintsQz>(*this);
    FPrivate->IncSearch = NewDBGridIncSearchQz(this);
    FPrivate->RowPanelView = NewDBGridRowPanelViewQz(this);
    FPrivate->RowDetailView = NewDBGridRowDetailViewQz(this);
    // The view gets a function for making its editor instead of the editor itself, so the choice
    // of editor class stays with the grid.
    FPrivate->FilterRowView = NewDBGridFilterRowViewQz(this, [this] { return CreateFilterEditor(); });
    FPrivate->GroupPanelView = NewDBGridGroupPanelViewQz(this);
    FPrivate->GroupRowPainter = NewDBGridGroupRowPainterQz(this);
    if (DBGridDefaultStyle) {
        FPrivate->Style = DBGridDefaultStyle;
        // Paired with RemoveGrid in the destructor, since the default style is shared and can
        // serve other grids.
        FPrivate->Style->AddGrid(this);
    } else {
        // The qualified call goes past this class's own DrawStyleChanged. That one would run
        // LayoutChanged while the title, footer and selection objects below do not exist yet.
        TCustomGridQz::DrawStyleChanged();
    }
    SetCenter(DBGridDefaultCenter);
    FPrivate->RowPanel = std::make_unique<TGridRowPanelQz>(this);
    SetDesignTimeOptions({goColSizing});
    // These are the base grid's own options, set by the qualified name. The dg options that the
    // rest of this class tests are a separate set in FPrivate.
    TCustomGridQz::SetOptions(TGridOptions::FromMask(0x1E740));
    FPrivate->TitleParams = std::make_unique<TDBGridTitleParamsQz>(this);
    FPrivate->IndicatorParams = std::make_unique<TDBGridIndicatorParamsQz>(this);
    FPrivate->FooterParams = std::make_unique<TDBGridFooterParamsQz>(this);
    SetStoreCelExtents(false);
    FPrivate->Bookmarks = std::make_unique<TBookmarkListQz>(this);
    FPrivate->SumList = std::make_unique<TDBGridQzSumList>(this);
    // The grid listens to its own sum list, so a change in the totals reaches the scroll bars and
    // the footer through SumListChanged.
    FPrivate->SumList->SumListChanged = [this](TObject*) { SumListChanged(); };
    // The grid's event is looked up when the sum list fires, not here, so a handler assigned after
    // construction is still called. The same goes for the event below.
    FPrivate->SumList->OnRecalcAll = [this](TObject* Sender) {
        if (OnSumListRecalcAll)
            OnSumListRecalcAll(Sender);
    };
    FPrivate->SumList->OnAfterRecalcAll = [this](TObject* Sender) {
        if (OnSumListAfterRecalcAll)
            OnSumListAfterRecalcAll(Sender);
    };
    FPrivate->Selection = std::make_unique<TDBGridQzSelection>(this);
    FPrivate->GroupRowParams = std::make_unique<TGroupRowParamsQz>();
    FPrivate->GroupFooterParams = std::make_unique<TGroupFooterParamsQz>();
    FPrivate->STFilter = std::make_unique<TSTDBGridQzFilter>(this);
    FPrivate->TitleImageChangeLink = std::make_unique<TChangeLink>();
    FPrivate->TitleImageChangeLink->OnChange = [this](TObject* Sender) { TitleImageListChanged(Sender); };
    FPrivate->IndicatorTitle = std::make_unique<TDBGridQzIndicatorTitle>(this);
    FPrivate->PopupMenuParams = std::make_unique<TDBGridQzPopupMenuParams>(this);
    // Measured from the grid's font, the flat look and dgRowLines as they stand now. FlatChanged
    // measures again when the look changes.
    FPrivate->DefaultDataRowHeight = CalcDefaultRowHeight();
    FPrivate->GroupedRows = NewDBGridGroupedRowsQz(this);
    FPrivate->RowDetailPanel = std::make_unique<TRowDetailPanelQz>(this);
    FPrivate->EmptyDataInfo = std::make_unique<TGridEmptyDataInfoQz>(this);
    FPrivate->TreeViewParams = std::make_unique<TGridTreeViewParamsQz>(this);
    FPrivate->SearchPanel = std::make_unique<TDBGridSearchPanelQz>(this);
    FPrivate->LoadingText = QStringLiteral("Loading...");
    // Comes after RowDetailPanel and SearchPanel are made, so the settings for both child windows
    // exist before the windows do.
    CreateChildWindows();
    SetText(String());
    HideEditor();
}

void TCustomDBGridQz::CreateChildWindows()
{
    // In the VCL manner the grid passed to the constructor is the owner, which frees the control;
    // that is why the destructor has no delete for either child window.
    FPrivate->RowDetailPanelControl = new TRowDetailPanelControlQz(this);
    FPrivate->RowDetailPanelControl->SetName(QStringLiteral("RowDetailData"));
    // Hidden before it gets a parent, so the panel does not flash up when it joins the grid.
    FPrivate->RowDetailPanelControl->SetVisible(false);
    FPrivate->RowDetailPanelControl->SetParent(this);
    FPrivate->SearchPanelControl = new TDBGridSearchPanelControlQz(this);
    FPrivate->SearchPanelControl->SetParent(this);
    FPrivate->SearchPanelControl->SetName(QStringLiteral("FSearchPanelControl"));
    FPrivate->SearchPanelControl->SetVisible(false);
}

// The grid's own objects go first and the columns with them (they leave
// SortMarkedColumns as they go); the remaining members follow, and the
// axis grid's part goes last, in its own destructor.
TCustomDBGridQz::~TCustomDBGridQz()
{
    // Sets csDestroying first. Notification then returns early, and BarRemoved leaves the grouped
    // rows alone, which matters because they are freed below before the columns are cleared.
    Destroying();
    // A title filter form still open for this grid closes first: its close
    // reports to the grid.
    if (IsFilterDropDownShown() && DBGridQzFilterDropDownFormProc)
        DBGridQzFilterDropDownFormProc()->GetForm()->Close();
    // The data set is let go while the helpers still exist, because DataChanged reaches into the
    // title filter, the grouped rows and the bookmarks.
    SetDataSource(nullptr);
    FPrivate->FilterRowView->StopFilterEdit();
    SetSearchingState(false);
    // A data set the search filter hooked must not call a freed grid.
    FPrivate->IncSearch->RestoreFilterRecordHandler();
    // The filter editor reports to the grid while its window goes.
    FPrivate->FilterRowView->FreeFilterEditor();
    FPrivate->IndicatorTitle.reset();
    FPrivate->PopupMenuParams.reset();
    // Detaches the grid from the centre that the constructor or a later call gave it.
    SetCenter(nullptr);
    // A shared style can outlive this grid, so the grid takes itself off the style's list before
    // the pointer is dropped.
    if (FPrivate->Style)
        FPrivate->Style->RemoveGrid(this);
    FPrivate->Style = nullptr;
    FPrivate->GroupRowParams.reset();
    FPrivate->GroupFooterParams.reset();
    // The selection works through the bookmark list, so it is emptied while that list still
    // exists. The selection object itself is kept, because BarRemoved still takes columns out of
    // it when the columns are cleared at the end.
    FPrivate->Selection->Clear();
    FPrivate->GroupedRows.reset();
    FPrivate->DrawNodeStack.clear();
    FPrivate->TitleParams.reset();
    FPrivate->IndicatorParams.reset();
    FPrivate->FooterParams.reset();
    FPrivate->Bookmarks.reset();
    FPrivate->TitleImageChangeLink.reset();
    // Comes last because a removed column calls back into the grid through BarRemoved. That path
    // needs the selection object, and it skips the grouped rows, which are gone by now.
    GetColumns()->Clear();
}

void TCustomDBGridQz::TitleImageListChanged(TObject* Sender)
{
    // The null test matters when no title images are set, as a null sender would otherwise match.
    // A change reported by another image list is ignored.
    if (Sender && Sender == GetTitleImages())
        Invalidate();
}

// The text height of "Wg" + 1, + 2 unless Flat, + the line width with
// dgRowLines.
Integer TCustomDBGridQz::CalcDefaultRowHeight()
{
    TCanvas* canvas = GetCanvas();
    // Text is measured in the canvas's current font, which earlier painting may have left
    // different from the grid's.
    canvas->GetFont()->Assign(GetFont());
    // For a text height of 13 and a line width of 1, this gives 14, then 16 when not flat, then 17
    // with row lines. A flat grid with row lines gets 15.
    Integer height = canvas->TextHeight(QStringLiteral("Wg")) + 1;
    if (!GetFlat())
        height += 2;
    if (FPrivate->Options.Contains(dgRowLines))
        height += GetGridLineWidth();
    return height;
}

TAxisColCellParamsQz* TCustomDBGridQz::CreateColCellParams()
{
    return new TColCellParamsQz();
}

void TCustomDBGridQz::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBAxisGridQz::Notification(AComponent, Operation);
    // Only removals matter here. During destruction the helpers used below may already be freed,
    // so the method stops before touching them.
    if (Operation != opRemove || GetComponentState().Contains(csDestroying))
        return;
    FPrivate->IncSearch->ComponentRemoved(AComponent);
    // TitleParams and IndicatorTitle are made late in construction, so a removal can arrive before
    // they exist. Hence the tests, which keep this callable at that stage.
    if (FPrivate->TitleParams)
        FPrivate->TitleParams->ComponentRemoved(AComponent);
    if (FPrivate->IndicatorTitle)
        FPrivate->IndicatorTitle->ComponentRemoved(AComponent);
    // From here on only data sets matter. The cast gives null for other components, so the removal
    // of an image list or a menu causes no new layout.
    if (!dynamic_cast<TDataSet*>(AComponent))
        return;
    UpdateMemTableLink();
    if (FPrivate->SumList && AComponent == FPrivate->SumList->GetDataSet()) {
        FPrivate->SumList->AttachDataSet(FPrivate->SumList->GetDataSet());
        if (GetMemTableInterface()) {
            UpdateRowCount();
            // Outside tree view the row count follows the rows changed.
            DataRowsChanged(-1, 4, -1);
        }
    }
    LayoutChanged();
}

// A change of the style relays the grid out.
void TCustomDBGridQz::DrawStyleChanged()
{
    TCustomDBAxisGridQz::DrawStyleChanged();
    LayoutChanged();
}

void TCustomDBGridQz::SetEvenRowColor(TColor Value)
{
    // The colour in effect is compared before it is replaced. The value is stored even when it is
    // equal, and only the repaint is saved.
    const bool changed = GetEvenRowColor() != Value;
    FPrivate->EvenRowColor.Set(Value);
    if (changed)
        Invalidate();
}

void TCustomDBGridQz::SetOddRowColor(TColor Value)
{
    // Read before Set, as for the even rows; afterwards the old colour could no longer be
    // compared.
    const bool changed = GetOddRowColor() != Value;
    FPrivate->OddRowColor.Set(Value);
    if (changed)
        Invalidate();
}

// A changed value repaints.
void TCustomDBGridQz::SetEditButtonsShowOptions(TEditButtonsShowOptionsQz Value)
{
    if (Value == FPrivate->EditButtonsShowOptions)
        return;
    FPrivate->EditButtonsShowOptions = Value;
    Invalidate();
}

// Older forms carry these; the settings objects stream their own.
void TCustomDBGridQz::DefineProperties(TFiler* Filer)
{
    TCustomDBAxisGridQz::DefineProperties(Filer);
    // There is no write function and the last argument says there is nothing to write. These names
    // are therefore read from a form but not saved again, and the values move to the settings
    // objects.
    const auto define = [Filer](const char* Name, const TReaderProc& Read) {
        Filer->DefineProperty(QString::fromLatin1(Name), Read, nullptr, false);
    };
    define("TitleHeight", [this](TReader* Reader) { FPrivate->TitleParams->SetRowHeight(Reader->ReadInteger()); });
    define("TitleLines", [this](TReader* Reader) { FPrivate->TitleParams->SetRowLines(Reader->ReadInteger()); });
    define("VTitleMargin", [this](TReader* Reader) { FPrivate->TitleParams->SetVTitleMargin(Reader->ReadInteger()); });
    define("UseMultiTitle", [this](TReader* Reader) { FPrivate->TitleParams->SetMultiTitle(Reader->ReadBoolean()); });
    define("FooterColor", [this](TReader* Reader) { ReadLegacyFooterColor(Reader); });
}

// An identifier such as clYellow, or an integer.
void TCustomDBGridQz::ReadLegacyFooterColor(TReader* Reader)
{
    // NextValue looks at the kind of the next value without consuming it, so the matching read
    // below still finds it. Reading with the wrong method would fail on the stream.
    if (Reader->NextValue() == vaIdent)
        FPrivate->FooterParams->SetColor(StringToColor(Reader->ReadIdent()));
    else
        FPrivate->FooterParams->SetColor(TColor(Reader->ReadInteger()));
}

// After the user sized rows, the first data row whose height differs from
// the data-row height gives RowHeight (RowLines 0). The scan starts at the
// data rows: a filter row under the titles has its own height, which is no
// row height the user chose.
void TCustomDBGridQz::RowHeightsChanged()
{
    // A height that the grid fits itself, or that OnGetRowHeight supplies, is not the user's
    // choice and must not become the common row height.
    if (!FPrivate->OptionsQz.Contains(dghAutoFitRowHeight) && !OnGetRowHeight && FPrivate->RowsSizedByUser) {
        // Cleared before SetRowHeight, so that if the new height brings control back here, the
        // nested call does not scan again.
        FPrivate->RowsSizedByUser = false;
        const Integer dataRowHeight = GetDataRowHeight();
        // With a title row and a filter row the scan starts at grid row 2. If the usual height is
        // 17 and row 4 was dragged to 30, row 4 is the first that differs and 30 becomes the
        // height for the data rows.
        for (Integer row = GetTopDataOffset(); row < GetFixedRowCount() + GetRolRowCount(); ++row) {
            const Integer height = GetRowContentHeight(row);
            if (height == dataRowHeight)
                continue;
            // Written straight to the member, without the setter, because the SetRowHeight call
            // that follows is to bring the new height into effect.
            FPrivate->RowLines = 0;
            SetRowHeight(height);
            UpdateScrollBars();
            break;
        }
    }
    TCustomDBAxisGridQz::RowHeightsChanged();
    // With an in-memory table the scroll bars are updated after the base has run, whether or not
    // the user sized a row.
    if (GetMemTableInterface())
        UpdateScrollBars();
}

void TCustomDBGridQz::SumListChanged()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // Scroll bars are left alone while the data set is closed or its controls are disabled. The
    // footer below is repainted in either case, so old totals do not stay on screen.
    if (dataSet && dataSet->GetActive() && !dataSet->ControlsDisabled())
        UpdateScrollBars();
    InvalidateFooter();
}

Integer TCustomDBGridQz::GetColContentWidth(Integer Col)
{
    // The vertical line belongs to the column's width. A column of 64 with a line of 1 leaves 63
    // for its content.
    const Integer width = GetColWidths(Col);
    return FPrivate->Options.Contains(dgColLines) ? width - GetGridLineWidth() : width;
}

// ---------------------------------------------------------------------------
// TDBGridQzSumList

// Design-time work is not switched on: nothing in this system puts a grid
// into design state, so the producer never holds its work for it.
TDBGridQzSumList::TDBGridQzSumList(TCustomDBGridQz* Grid) : TDBSumListProducer(Grid), FGrid(Grid)
{
    // The list starts inactive, in step with the default published for Active below.
    ChangeActive(false);
}

void TDBGridQzSumList::PublishProperties(TPropPublisher& p)
{
    using S = TDBGridQzSumList;
    using P = TDBSumListProducer;
    // The setter comes from this class, while the getter and the other properties come from the
    // base. The default has to agree with the starting value, because a value equal to the default
    // is not saved.
    p.Add("Active", &P::GetActive, &S::SetActive).Default(false);
    p.Add("ExternalRecalc", &P::GetExternalRecalc, &P::SetExternalRecalc).Default(false);
    p.Add("VirtualRecords", &P::GetVirtualRecords, &P::SetVirtualRecords).Default(false);
    // The grid's constructor puts its own functions into these three events. A handler assigned
    // here takes their place, and with SumListChanged it also takes over from the grid's own
    // refresh of footer and scroll bars.
    p.Event("SumListChanged", "TNotifyEvent", &P::SumListChanged);
    p.Event("OnAfterRecalcAll", "TNotifyEvent", &P::OnAfterRecalcAll);
    p.Event("OnRecalcAll", "TNotifyEvent", &P::OnRecalcAll);
}

void TDBGridQzSumList::RecomputeSums()
{
    // While a form is loading, the columns and the data link may be only partly read, so no sums
    // are worked out from them.
    if (!FGrid->GetComponentState().Contains(csLoading))
        TDBSumListProducer::RecomputeSums();
}

TGridAxisBarsQz* TCustomDBGridQz::CreateAxisBars()
{
    // The collection is told which class its items have. Code in this class casts bars to
    // TColumnQz, so another item class given here must still derive from it.
    return new TDBGridColumnsQz(this, TDBGridColumnQz::StaticClass());
}

TAxisBarDefValuesQz* TCustomDBGridQz::CreateAxisBarDefValues()
{
    return new TColumnDefValuesQz(this);
}

TGridLineColorsQz* TCustomDBGridQz::CreateGridLineColors()
{
    return new TDBGridLineParamsQz(this);
}

TGridBackgroundDataQz* TCustomDBGridQz::CreateBackgroundData()
{
    return new TDBGridBackgroundDataQz(this);
}

// Empties SortMarkedColumns and puts every column whose SortIndex is
// above 0 at SortIndex - 1; gaps stay nil.
void TCustomDBGridQz::BuildSortMarkedList()
{
    FPrivate->SortMarkedColumns->Clear();
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        const Integer index = column->GetTitle()->GetSortIndex();
        // An index of 0 or below means the column is not sort-marked.
        if (index <= 0)
            continue;
        // The list grows with nil until the position exists, so columns may come in any order. If
        // B with index 3 comes before A with index 1, the list is first nil, nil, B and then A,
        // nil, B. Readers have to expect nil entries. Of two columns with the same index, the
        // later one stays.
        while (FPrivate->SortMarkedColumns->GetCount() < index)
            FPrivate->SortMarkedColumns->Add(nullptr);
        FPrivate->SortMarkedColumns->SetItems(index - 1, column);
    }
}

Integer TCustomDBGridQz::GetSelectedIndex()
{
    // While the row panel is active, the focused column is kept by the panel's view, since the
    // grid's own current column does not tell the fields of a record apart. Otherwise the raw
    // column is turned into a data column index, which leaves out the indicator.
    return IsRowPanelActive() ? FPrivate->RowPanelView->GetRowPanelFocusColumn() : RawToDataColumn(GetCol());
}

void TCustomDBGridQz::SetSelectedIndex(Integer Value)
{
    SelectColumnIndex(Value, 0, false);
}

void TCustomDBGridQz::FocusDataColumn(Integer Index)
{
    // An index outside the columns is ignored and the current cell stays where it is. With the row
    // panel active, DataToRawColumn gives the same raw column for whatever index it gets.
    const Integer col = DataToRawColumn(Index);
    if (col >= GetIndicatorColCount() && col < GetColCount())
        SetCol(col);
}

Integer TCustomDBGridQz::GetTitleRowCount()
{
    return FPrivate->Options.Contains(dgTitles) ? 1 : 0;
}

Integer TCustomDBGridQz::GetTopDataOffset()
{
    // The number of rows above the first data row, used throughout to turn grid rows into data
    // rows. With titles and one filter row it is 2, so grid row 5 is data row 3.
    return GetTitleRowCount() + GetFilterRowCount();
}

// Width plus the grouping indent for the first visible column; 0 for
// an invisible column.
Integer TCustomDBGridQz::ColumnWidthToGridWidth(TColumnQz* Column, Integer Width)
{
    if (!Column->GetVisible())
        return 0;
    // The grouping indent is drawn inside the first visible column, so that column takes more room
    // on the grid. A width of 64 with an indent of 18 gives 82; a later column stays at 64.
    if (IsFirstVisibleBar(Column))
        return Width + GetGroupingIndent();
    return Width;
}

bool TCustomDBGridQz::IsAutoFitColWidths()
{
    // The setting is kept at design time but has no effect there, so that widths set by hand stay
    // as they are.
    return FPrivate->AutoFitColWidths && !GetComponentState().Contains(csDesigning);
}

void TCustomDBGridQz::CellClick(TColumnQz* Column, TMouseButton)
{
    if (OnCellClick)
        OnCellClick(Column);
}

// ---------------------------------------------------------------------------
// Overrides that decide editing and focus

Integer TCustomDBGridQz::DataToRawColumn(Integer Index)
{
    // The row panel shows a whole record in one raw column, the one after the indicator, so the
    // index plays no part.
    if (IsRowPanelActive())
        return GetIndicatorColCount();
    return Index + GetIndicatorColCount();
}

TColumnQz* TCustomDBGridQz::SelectedColumn()
{
    const Integer index = GetSelectedIndex();
    TDBGridColumnsQz* columns = GetColumns();
    // The index can lie outside the columns, for example when there are none, so callers have to
    // expect null.
    return index >= 0 && index < columns->GetCount() ? columns->GetColumn(index) : nullptr;
}

// The node kind of the current row while grouping works; a record otherwise.
TGroupDataTreeNodeKindQz TCustomDBGridQz::RowNodeKind(Integer Row)
{
    // Negative for the title and filter rows. Those, and rows past the last visible node, count as
    // records, so callers need no range check of their own. With an offset of 2, grid row 2 asks
    // for flat node 0.
    const Integer dataRow = Row - GetTopDataOffset();
    if (!IsGroupingActive() || dataRow < 0 || dataRow >= FPrivate->GroupedRows->GetFlatVisibleCount())
        return dntDataRecordQz;
    return FPrivate->GroupedRows->GetNodeKind(FPrivate->GroupedRows->GetFlatNode(dataRow));
}

// There are no MDI forms here, but the fallback stays for an MDI parent.
bool TCustomDBGridQz::AcquireFocus()
{
    if (ContainsFocus())
        return true;
    // True is also the answer when the grid cannot take the focus or is being designed. The result
    // says that the caller may go on, not that the grid has the focus.
    if (!CanFocus() || GetComponentState().Contains(csDesigning))
        return true;
    SetFocus();
    if (ContainsFocus())
        return true;
    TCustomForm* active = Screen->GetActiveForm();
    // On an MDI form the usual call may not move the focus, so the Windows function is called
    // directly and the result checked once more.
    if (active && active->GetFormStyle() == fsMDIForm) {
        ::SetFocus(GetHandle());
        return ContainsFocus();
    }
    // Reached when the focus was asked for and did not arrive, for instance because the control
    // being left kept it.
    return false;
}

bool TCustomDBGridQz::CanEditBar(TAxisBarQz* Bar)
{
    return Bar->CanModify(true) && FPrivate->Options.Contains(dgEditing);
}

bool TCustomDBGridQz::AlwaysShowEditor()
{
    // While a filter cell is being edited, the cell editor must not be forced open, as the two
    // would compete for the focus.
    return FPrivate->Options.Contains(dgAlwaysShowEditor) && !IsFilterEditing();
}

bool TCustomDBGridQz::CanEditModify()
{
    // Group headings and footers have no field behind them, so only record rows can be edited.
    if (CurrentRowNodeKind() != dntDataRecordQz)
        return false;
    TColumnQz* column = SelectedColumn();
    // During an incremental search the typed keys belong to the search, so they must not change
    // the field.
    if ((column && column->GetCellKind() == 5) || GetInIncSearch())
        return false;
    // Asked last, so that the data set is not put into editing when one of the tests above has
    // already refused.
    return BeginEditData();
}

bool TCustomDBGridQz::CanEditShow()
{
    if (!TCustomDBAxisGridQz::CanEditShow())
        return false;
    // A selection keeps the editor closed only when all three conditions hold: something is
    // selected, dghClearSelection is on and rectangles may be selected.
    if (GetSelectionType() != gstNon && FPrivate->OptionsQz.Contains(dghClearSelection) &&
        FPrivate->AllowedSelections.Contains(gstRectangle))
        return false;
    // The same two limits as in CanEditModify, so an editor does not open where typing would be
    // refused.
    return !GetInIncSearch() && CurrentRowNodeKind() == dntDataRecordQz;
}

void TCustomDBGridQz::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
    TCustomDBAxisGridQz::ColumnMoved(FromIndex, ToIndex);
    {
        // The title filter is held still while the column changes its index. The inner block ends
        // the hold before the filter editor is placed again below.
        FPrivate->STFilter->BeginUpdate();
        const auto unlock = qScopeGuard([this] { FPrivate->STFilter->EndUpdate(); });
        // The event and the collection count data columns, without the indicator. With one
        // indicator column, a move from raw 3 to raw 1 becomes 2 to 0.
        const Integer from = RawToDataColumn(FromIndex);
        const Integer to = RawToDataColumn(ToIndex);
        GetColumns()->GetColumn(from)->SetIndex(to);
        if (OnColumnMoved)
            OnColumnMoved(this, from, to);
    }
    // The move can change the index of the current column, so the filter editor is first given the
    // new index and then the new position.
    SetFilterEditColumn(GetSelectedIndex());
    UpdateFilterEditPosition();
}

void TCustomDBGridQz::BarRemoved(TAxisBarQz* Bar)
{
    TCustomDBAxisGridQz::BarRemoved(Bar);
    // A selected column that goes (default columns are remade when the
    // data set reopens) leaves the selection.
    if (FPrivate->Selection)
        FPrivate->Selection->GetColumns()->Remove(static_cast<TObject*>(Bar));
    // The destructor frees the grouped rows before it clears the columns, so this test also keeps
    // a null pointer from being used.
    if (!GetComponentState().Contains(csDestroying))
        FPrivate->GroupedRows->ColumnRemoved(static_cast<TColumnQz*>(Bar));
}

// OnColEnter fires after the input method follows the column.
void TCustomDBGridQz::ColEnter()
{
    if (Focused())
        UpdateIme();
    if (OnColEnter)
        OnColEnter(this);
}

void TCustomDBGridQz::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

void TCustomDBGridQz::DataChanged()
{
    // Filling the filter's value list can itself raise data events. They are dropped here whole,
    // the base part included, until the list is done.
    if (FPrivate->STFilter->IsFillingList())
        return;
    TCustomDBAxisGridQz::DataChanged();
    // Without a window there is nothing to lay out. The flag is set by the recalculation further
    // down, whose own data events would otherwise start this method again from the inside.
    if (!HandleAllocated() || FPrivate->SumListRecalculating)
        return;
    // With grouped rows on show the method ends here, after the base part; the layout, scroll bar
    // and bookmark steps below are for ungrouped data.
    if (IsGroupingActive() && FPrivate->GroupedRows->GetFlatVisibleCount() > 0)
        return;
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    // An open detail panel belongs to one record. It closes when the data set is empty or the
    // current record is no longer the one the link last noted. The link is tested as active first,
    // because without it the data set may be null.
    if (FPrivate->RowDetailPanel->GetVisible() && link->GetActive() &&
        (dataSet->IsEmpty() ||
         DataSetCompareBookmarksQz(dataSet, dataSet->GetBookmark(), link->GetLastBookmark()) != 0))
        FPrivate->RowDetailPanel->SetVisible(false);
    if (GetComponentState().Contains(csDesigning) && FPrivate->SumList->GetActive()) {
        FPrivate->SumListRecalculating = true;
        // Clears the flag even if the recalculation throws; a flag left set would stop later data
        // changes from reaching the layout.
        const auto done = qScopeGuard([this] { FPrivate->SumListRecalculating = false; });
        FPrivate->SumList->RecomputeSums();
    }
    LayoutChanged();
    // Noted before the update because a vertical scroll bar that appears or goes changes the width
    // left for the columns. Columns that are fitted to that width then have to be worked out
    // again.
    const bool vertShown = GetVertScrollBar()->IsShown();
    UpdateScrollBars();
    if (vertShown != GetVertScrollBar()->IsShown() && IsAutoFitColWidths())
        SetColumnAttributes();
    if (!IsLayoutLocked() && !IsUpdateLocked())
        UpdateActive();
    // Without a data set the state counts as inactive, so the test below needs no null check.
    const TDataSetState state = dataSet ? dataSet->GetState() : dsInactive;
    // The selected records are refreshed only while the data set is open and the user is not
    // editing, inserting or entering a search key.
    if (FPrivate->Bookmarks->GetCount() > 0 && link->GetActive() && state != dsEdit && state != dsInsert &&
        state != dsSetKey)
        FPrivate->Bookmarks->Refresh();
    InvalidateEditor();
    UpdateRowDetailPanelBounds();
    // Validating the whole window drops the pieces already marked for painting, and Invalidate
    // then marks everything once. In the opposite order the repaint would be cancelled.
    ValidateRect(GetHandle(), nullptr);
    Invalidate();
}

// ---------------------------------------------------------------------------
// The window

void TCustomDBGridQz::CreateWnd()
{
    // Layout requests made while the window is created are held back and settled once, when the
    // inner block ends, even if creation fails.
    BeginLayout();
    {
        const auto done = qScopeGuard([this] { EndLayout(); });
        TCustomDBAxisGridQz::CreateWnd();
    }
    // Needs the window, so it follows the block. The column layout below can then use the right
    // button width.
    TDBGridLayoutQz(*this).UpdateEditButtonWidth();
    // Fitted columns and the row panel depend on the window's size and need the full layout.
    // Otherwise the three smaller steps do, and they are skipped while updates are locked or the
    // form is still loading.
    if (FPrivate->AutoFitColWidths || IsRowPanelActive()) {
        LayoutChanged();
    } else if (!IsUpdateLocked() && !GetComponentState().Contains(csLoading)) {
        SetColumnAttributes();
        UpdateRowCount();
        UpdateActive();
    }
    UpdateScrollBars();
    GroupingLayoutChanged();
}

// The fonts that follow the grid's are taken again inside one update, so
// that the layout at its end measures the titles in the new title font.
void TCustomDBGridQz::WMFontChanged(TMessageView& Message)
{
    // The base class handles the message first, so the objects refreshed below read the font after
    // the change.
    inherited::Dispatch(Message.Message);
    // The navigator hands the font on to an embedded find edit.
    if (TDBGridQzScrollBarPanelControl* panel = GetHorzScrollBarPanelControl())
        panel->GetNavigator()->Perform(CM_PARENTFONTCHANGED);
    BeginUpdate();
    const auto done = qScopeGuard([this] { EndUpdate(); });
    FPrivate->GroupedRows->GridFontChanged();
    FPrivate->EmptyDataInfo->RefreshDefaultFont();
    FPrivate->TitleParams->RefreshDefaultFont();
    FPrivate->FooterParams->RefreshDefaultFont();
    FPrivate->STFilter->RefreshParentFont();
}

// The row height follows the flat look: it is measured again, the window
// made anew for its border and the grid laid out.
void TCustomDBGridQz::FlatChanged()
{
    TCustomDBAxisGridQz::FlatChanged();
    // A flat grid is 2 pixels lower per row, for example 15 instead of 17. The new value is in
    // place before the window is made anew and laid out, as both follow it.
    FPrivate->DefaultDataRowHeight = CalcDefaultRowHeight();
    // Without a window there is no border to renew, and one created later starts with the new
    // look.
    if (HandleAllocated())
        RecreateWnd();
    LayoutChanged();
    UpdateRowHeights();
}

// ---------------------------------------------------------------------------
// Delete confirmation

bool TCustomDBGridQz::ConfirmDelete()
{
    // No selected record and a single one give the same question; the plural starts at two.
    const String text = GetSelectedRows()->GetCount() < 2 ? QStringLiteral("Delete record?")
                                                          : QStringLiteral("Delete all selected records?");
    // The window with the focus may be the cell editor and not the grid, so the handle is noted
    // and restored after the dialog.
    const HWND focused = GetFocus();
    // Without dgConfirmDelete no question is asked and the deletion counts as confirmed.
    bool confirmed = true;
    if (FPrivate->Options.Contains(dgConfirmDelete))
        confirmed = MessageDlg(text, mtConfirmation, mbOKCancel, 0) != mrCancel;
    if (GetFocus() != focused)
        ::SetFocus(focused);
    return confirmed;
}

// ---------------------------------------------------------------------------
// TGridEmptyDataInfoQz

TGridEmptyDataInfoQz::TGridEmptyDataInfoQz(TCustomDBGridQz* Grid) : TEmptyDataInfoQz(Grid, clGray, {}), FGrid(Grid) {}

void TGridEmptyDataInfoQz::PublishProperties(TPropPublisher& p)
{
    using E = TGridEmptyDataInfoQz;
    p.Add("Active", &E::GetActive, &E::SetActive).Default(false);
    // The font is saved when IsFontStored says so, not by comparison with a default, since a font
    // that follows the grid has no fixed value.
    p.Add("Font", &E::GetFont, &E::SetFont).Stored(&E::IsFontStored);
    p.Add("ParentFont", &E::GetParentFont, &E::SetParentFont).Default(true);
    p.Add("Text", &E::GetText, &E::SetText);
}

void TGridEmptyDataInfoQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TGridEmptyDataInfoQz*>(Source);
    // A source of another class goes to the inherited method, which in the VCL manner raises an
    // error when it cannot copy.
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    SetActive(source->FActive);
    SetText(source->GetText());
    // A source that follows its grid's font passes on the following, not the font. Copying the
    // font would tie this grid to the look of the source's grid.
    if (source->GetParentFont())
        SetParentFont(true);
    else
        SetFont(source->GetFont());
}

void TGridEmptyDataInfoQz::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    FGrid->Invalidate();
}

String TGridEmptyDataInfoQz::GetDisplayText() const
{
    return GetText().isEmpty() ? QStringLiteral("<No Records>") : GetText();
}

bool TGridEmptyDataInfoQz::IsShowing()
{
    if (!FActive || GetDisplayText().isEmpty())
        return false;
    TDataSource* source = FGrid->GetDataSource();
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    // A closed data set does not count as empty, so the message waits until the data set is open
    // and has no records.
    return dataSet && dataSet->GetActive() && dataSet->IsEmpty();
}

void TGridEmptyDataInfoQz::Paint()
{
    TCanvas* canvas = FGrid->GetCanvas();
    // Has to come before the measuring, because width and height are taken in the canvas's current
    // font.
    canvas->GetFont()->Assign(GetFont());
    const String text = GetDisplayText();
    const Integer width = canvas->TextWidth(text);
    const Integer height = canvas->TextHeight(text) + 2;
    // In a client area of 400 by 200, a text of 80 by 15 gives height 17, left 160 and top 91.
    // Inflated by 5, the box runs from 155, 86 to 245, 113. If the text is wider than the grid,
    // left is negative and both ends are cut equally.
    const Integer left = (FGrid->GetGridClientWidth() - width) / 2;
    const Integer top = (FGrid->GetGridClientHeight() - height) / 2;
    TRect box = Rect(left, top, left + width, top + height);
    InflateRect(box, 5, 5);
    canvas->GetBrush()->SetColor(FGrid->GetColor());
    // The background is filled first, so that grid lines and cells under the box do not show
    // through the text.
    canvas->FillRect(box);
    WriteCellText(canvas, box, false, 0, 0, text, taCenter, tlCenter, false, false, 6, 6, false, true);
    if (FGrid->GetOptionsQz().Contains(dghExtendVertLines)) {
        // The frame lies one pixel outside the filled box, so it does not cut into the background
        // around the text. Its colour is mixed from the text and grid colours and so follows both.
        TRect frame = box;
        InflateRect(frame, 1, 1);
        canvas->GetBrush()->SetColor(BlendColors(GetFont()->GetColor(), FGrid->GetColor(), 192));
        canvas->FrameRect(frame);
    }
}

// ---------------------------------------------------------------------------
// TDBGridQz

void TDBGridQz::PublishProperties(TPropPublisher& p)
{
    using G = TCustomDBGridQz;
    using A = TCustomDBAxisGridQz;
    using B = TCustomGridQz;
    // The names are those used in form files, so renaming one breaks the forms that hold it. A
    // Default has to equal the value the member starts with: a property equal to its default is
    // left out when saved, and a wrong one would be lost on reloading.
    p.Add("AllowedOperations", &A::GetAllowedOperations, &A::SetAllowedOperations)
        .Default(TAllowedOperationsQz{alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz}.Mask());
    p.Add("AllowedSelections", &G::GetAllowedSelections, &G::SetAllowedSelections)
        .Default(TDBGridQzAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll}.Mask());
    p.Add("AutoFitColWidths", &G::GetAutoFitColWidths, &G::SetAutoFitColWidths).Default(false);
    // Published without a setter, so the object cannot be replaced; its own properties can still
    // be changed. The same holds for Border, ColumnDefValues, GridLineParams, RowDetailPanel,
    // RowPanel and SearchPanel.
    p.Add("BackgroundData", &B::GetBackgroundData);
    p.Add("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode)
        .Default(bdLeftToRight)
        .Stored(&TDBGridQz::IsBiDiModeStored);
    p.Add("Border", &A::GetBorder);
    p.Add("BorderStyle", &B::GetBorderStyle, &B::SetBorderStyle).Default(bsSingle);
    p.Add("Color", &TControl::GetColor, &TControl::SetColor).TypeName("TColor").Default(clWindow);
    p.Add("ColumnDefValues", &G::GetColumnDefValues);
    // A function decides whether the columns are saved, since a collection has no plain default to
    // compare with.
    p.Add("Columns", &G::GetColumns, &G::SetColumns).Stored(&G::IsColumnsStored);
    p.Add("ContraColCount", &G::GetContraColCount, &G::SetContraColCount).Default(0);
    // Grouping is published by a function of its own, called here to keep its place in the
    // alphabetical order.
    PublishDBGridDataGroupingQz(p);
    p.Add("DataSource", &A::GetDataSource, &G::SetDataSource);
    p.Add("DefaultDrawing", &A::GetDefaultDrawing, &A::SetDefaultDrawing).Default(true);
    p.Add("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor).TypeName("TCursor").Default(crDrag);
    p.Add("DragKind", &TControl::GetDragKind, &TControl::SetDragKind).Default(dkDrag);
    p.Add("DragMode", &TControl::GetDragMode, &TControl::SetDragMode).Default(dmManual);
    p.Add("DrawGraphicData", &A::GetDrawGraphicData, &A::SetDrawGraphicData).Default(false);
    p.Add("DrawMemoText", &A::GetDrawMemoText, &A::SetDrawMemoText).Default(false);
    p.Add("DynProps", &A::GetDynProps, &A::SetDynProps);
    p.Add("EditActions", &G::GetEditActions, &G::SetEditActions).Default(0);
    p.Add("EditButtonsShowOptions", &G::GetEditButtonsShowOptions, &G::SetEditButtonsShowOptions).Default(0);
    p.Add("EmptyDataInfo", &G::GetEmptyDataInfo, &G::SetEmptyDataInfo);
    // Saved by a test and not against a Default, as for OddRowColor: the colour in effect may not
    // have been set by the user.
    p.Add("EvenRowColor", &G::GetEvenRowColor, &G::SetEvenRowColor).TypeName("TColor").Stored(&G::IsEvenRowColorStored);
    p.Add("FixedColor", &B::GetFixedColor, &B::SetFixedColor).TypeName("TColor").Default(clBtnFace);
    p.Add("Flat", &B::GetFlat, &B::SetFlat).Default(false);
    p.Add("FooterFont", &G::GetFooterFont, &G::SetFooterFont);
    // The cast names the exact getter, the const one, because the address of an overloaded method
    // cannot be passed to a template without it.
    p.Add("FooterParams", static_cast<TDBGridFooterParamsQz* (G::*)() const>(&G::GetFooterParams),
          &G::SetFooterParams);
    p.Add("FooterRowCount", &G::GetFooterRowCount, &G::SetFooterRowCount).Default(0);
    p.Add("FrozenCols", &G::GetFrozenCols, &G::SetFrozenCols).Default(0);
    p.Add("GridLineParams", &G::GetGridLineParams);
    p.Add("HorzScrollBar", &B::GetHorzScrollBar, &B::SetHorzScrollBar);
    p.Add("ImeMode", &TWinControl::GetImeMode, &TWinControl::SetImeMode).Default(imDontCare);
    p.Add("ImeName", &TWinControl::GetImeName, &TWinControl::SetImeName);
    p.Add("IncludeImageModules", &A::GetIncludeImageModules, &A::SetIncludeImageModules).Default(0);
    p.Add("IndicatorOptions", &G::GetIndicatorOptions, &G::SetIndicatorOptions);
    p.Add("IndicatorParams", &G::GetIndicatorParams, &G::SetIndicatorParams);
    p.Add("IndicatorTitle", &G::GetIndicatorTitle, &G::SetIndicatorTitle);
    p.Add("MinAutoFitWidth", &G::GetMinAutoFitWidth, &G::SetMinAutoFitWidth).Default(0);
    p.Add("OddRowColor", &G::GetOddRowColor, &G::SetOddRowColor).TypeName("TColor").Stored(&G::IsOddRowColorStored);
    // Set properties are compared as bit masks. The options listed here have to match the starting
    // value of the member, so a change to one needs the same change to the other.
    p.Add("Options", &G::GetOptions, &G::SetOptions)
        .Default(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                dgConfirmDelete, dgCancelOnExit}
                     .Mask());
    p.Add("OptionsQz", &G::GetOptionsQz, &G::SetOptionsQz)
        .Default(TDBGridQzOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind, dghColumnResize,
                                  dghColumnMove, dghExtendVertLines}
                     .Mask());
    p.Add("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
    p.Add("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu);
    p.Add("PopupMenuParams", &G::GetPopupMenuParams, &G::SetPopupMenuParams);
    p.Add("ReadOnly", &A::GetReadOnly, &A::SetReadOnly).Default(false);
    p.Add("RowDetailPanel", &G::GetRowDetailPanel);
    p.Add("RowHeight", &G::GetRowHeight, &G::SetRowHeight).Default(0);
    p.Add("RowLines", &G::GetRowLines, &G::SetRowLines).Default(0);
    p.Add("RowPanel", &G::GetRowPanel);
    p.Add("RowSizingAllowed", &G::GetRowSizingAllowed, &G::SetRowSizingAllowed).Default(false);
    p.Add("SearchPanel", &G::GetSearchPanel);
    p.Add("SelectionDrawParams", &B::GetSelectionDrawParams, &B::SetSelectionDrawParams);
    p.Add("SortLocal", &G::GetSortLocal, &G::SetSortLocal).Default(false);
    p.Add("STFilter", &G::GetSTFilter, &G::SetSTFilter);
    p.Add("SumList", &G::GetSumList, &G::SetSumList);
    p.Add("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
    p.Add("TitleFont", &G::GetTitleFont, &G::SetTitleFont);
    p.Add("TitleImages", &G::GetTitleImages, &G::SetTitleImages);
    p.Add("TitleParams", &G::GetTitleParams, &G::SetTitleParams);
    p.Add("TreeViewParams", &G::GetTreeViewParams, &G::SetTreeViewParams);
    p.Add("VertScrollBar", &B::GetVertScrollBar, &B::SetVertScrollBar);
    // The second string names the handler's type. Events taken from the control or axis grid
    // classes are the inherited members themselves, so a handler set here is the one those classes
    // call.
    p.Event("OnActiveGroupingStructChanged", "TDBGridQzNotifyEvent", &G::OnActiveGroupingStructChanged);
    p.Event("OnAdvDrawDataCell", "TDBGridAdvDrawDataCellEventQz", &G::OnAdvDrawDataCell);
    p.Event("OnApplyFilter", "TNotifyEvent", &G::OnApplyFilter);
    p.Event("OnBuildIndicatorTitleMenu", "TDBGridQzBuildIndicatorTitleMenuEvent", &G::OnBuildIndicatorTitleMenu);
    p.Event("OnCellClick", "TDBGridClickEventQz", &G::OnCellClick);
    p.Event("OnCellMouseClick", "TGridQzCellMouseEvent", &B::OnCellMouseClick);
    p.Event("OnCheckButton", "TCheckTitleQzBtnEvent", &G::OnCheckButton);
    p.Event("OnCheckRowHaveDetailPanel", "TDBGridQzCheckRowHaveDetailPanelEvent", &G::OnCheckRowHaveDetailPanel);
    p.Event("OnColEnter", "TNotifyEvent", &G::OnColEnter);
    p.Event("OnColExit", "TNotifyEvent", &G::OnColExit);
    p.Event("OnColumnMoved", "TDBGridColumnMovedEventQz", &G::OnColumnMoved);
    p.Event("OnColWidthsChanged", "TNotifyEvent", &G::OnColWidthsChanged);
    p.Event("OnContextPopup", "TContextPopupEvent", &TControl::OnContextPopup);
    p.Event("OnDataGroupFooterAggregateValue", "TGridDataGroupFooterItemAggregateValueEvent",
            &G::OnDataGroupFooterAggregateValue);
    p.Event("OnDataGroupFooterFinalizeValue", "TGridDataGroupFooterItemFinalizeValueEvent",
            &G::OnDataGroupFooterFinalizeValue);
    p.Event("OnDataGroupFooterToDisplayText", "TGridDataGroupFooterItemToDisplayTextEvent",
            &G::OnDataGroupFooterToDisplayText);
    p.Event("OnDataGroupGetFooterParams", "TDBGridQzDataGroupGetGroupFooterParamsEvent",
            &G::OnDataGroupGetFooterParams);
    p.Event("OnDataGroupGetRowParams", "TDBGridQzDataGroupGetGroupRowParamsEvent", &G::OnDataGroupGetRowParams);
    p.Event("OnDataGroupGetRowText", "TDBGridQzDataGroupGetRowTextEvent", &G::OnDataGroupGetRowText);
    p.Event("OnDataHintShow", "TDBGridQzDataHintShowEvent", &G::OnDataHintShow);
    p.Event("OnDragDrop", "TDragDropEvent", &TControl::OnDragDrop);
    p.Event("OnDragOver", "TDragOverEvent", &TControl::OnDragOver);
    p.Event("OnDrawColumnCell", "TDBGridDrawColumnCellEventQz", &G::OnDrawColumnCell);
    p.Event("OnDrawDataCell", "TDBGridDrawDataCellEventQz", &G::OnDrawDataCell);
    p.Event("OnDrawFooterCell", "TDBGridDrawFooterCellEventQz", &G::OnDrawFooterCell);
    p.Event("OnEditButtonClick", "TNotifyEvent", &A::OnEditButtonClick);
    p.Event("OnEndDock", "TEndDragEvent", &TControl::OnEndDock);
    p.Event("OnEndDrag", "TEndDragEvent", &TControl::OnEndDrag);
    p.Event("OnFillSTFilterListValues", "TDBGridQzFillSTFilterListValuesEvent", &G::OnFillSTFilterListValues);
    p.Event("OnGetBtnParams", "TDBGridGetBtnParamsEventQz", &G::OnGetBtnParams);
    p.Event("OnGetCellParams", "TDBGridGetCellParamsEventQz", &G::OnGetCellParams);
    p.Event("OnGetFooterParams", "TGetFooterParamsEvent", &G::OnGetFooterParams);
    p.Event("OnGetRowHeight", "TDBGridQzGetRowHeightEvent", &G::OnGetRowHeight);
    p.Event("OnHintShowPause", "TDBGridQzHintShowPauseEvent", &G::OnHintShowPause);
    p.Event("OnIndicatorTitleMouseDown", "TDBGridQzIndicatorTitleMouseDownEvent", &G::OnIndicatorTitleMouseDown);
    p.Event("OnMoveRecords", "TGridMoveRecordsEventQz", &G::OnMoveRecords);
    p.Event("OnNavigatorPanelButtonClick", "TNavigatorPanelButtonClickEventQz", &G::OnNavigatorPanelButtonClick);
    p.Event("OnRowDetailPanelHide", "TDBGridQzRowDetailPanelHideEvent", &G::OnRowDetailPanelHide);
    p.Event("OnRowDetailPanelShow", "TDBGridQzRowDetailPanelShowEvent", &G::OnRowDetailPanelShow);
    p.Event("OnSelectionChanged", "TNotifyEvent", &G::OnSelectionChanged);
    p.Event("OnSortMarkingChanged", "TNotifyEvent", &G::OnSortMarkingChanged);
    p.Event("OnStartDock", "TStartDockEvent", &TControl::OnStartDock);
    p.Event("OnStartDrag", "TStartDragEvent", &TControl::OnStartDrag);
    // These two are the grid's own events. The functions that the constructor put into the sum
    // list pass its events on to them, with the sum list as sender and not the grid.
    p.Event("OnSumListAfterRecalcAll", "TNotifyEvent", &G::OnSumListAfterRecalcAll);
    p.Event("OnSumListRecalcAll", "TNotifyEvent", &G::OnSumListRecalcAll);
    p.Event("OnTitleBtnClick", "TTitleQzClickEvent", &G::OnTitleBtnClick);
    p.Event("OnTitleClick", "TDBGridClickEventQz", &G::OnTitleClick);
}
