// The data grid's behaviour centre: locating, moving, filtering, sorting,
// the find dialog, the indicator-title menu and the title-filter lists of
// every grid, each asking the data set's features provider first.
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMenus.h"
#include "DBGridQzSearch.h"
#include "DBGridQzSelection.h"

#include "DBGridQzImpExp.h"

#include <QScopeGuard>

#include <set>

TDBGridQzCenter* DBGridDefaultCenter = nullptr;

namespace {

// Null when the grid has no data source or the source has no data set; callers pass that on to the
// provider lookup.
TDataSet* GridDataSet(TCustomDBGridQz* Grid)
{
    TDataSource* source = Grid->GetDataSource();
    return source ? source->GetDataSet() : nullptr;
}

// Looked up anew at each call and not kept here, so a grid that changes its data set gets the
// provider that belongs to the new one.
TDataSetFeaturesProviderQz* GridFeatures(TCustomDBGridQz* Grid)
{
    return FindFeaturesForDataSet(GridDataSet(Grid));
}

// The shared menu objects, owned by the screen and made on first use.
struct SharedMenus {
    // Null means not made yet, or freed since. The Edit slots follow the order of EditItems.
    TPopupMenu* Popup = nullptr;
    TMenuItem* Columns = nullptr;
    TDBGridQzMenuItem* Edit[5] = {};
};

SharedMenus& Shared()
{
    // One set for the whole program, so all centres and grids share these objects. The struct owns
    // nothing: its end frees no menu.
    static SharedMenus menus;
    return menus;
}

// Forgets a shared object when the screen frees it.
class SharedMenuWatcher : public TComponent {
    T_CLASS(SharedMenuWatcher, TComponent)
public:
    using TComponent::TComponent;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove)
            return;
        // A null pointer here is what makes the next build create the object again. Without this,
        // a menu freed elsewhere would leave a dangling pointer that the builders would reuse.
        SharedMenus& s = Shared();
        if (AComponent == s.Popup)
            s.Popup = nullptr;
        if (AComponent == s.Columns)
            s.Columns = nullptr;
        // The loop variable is a reference to the slot, so the assignment clears the array itself
        // and not a copy.
        for (TDBGridQzMenuItem*& item : s.Edit)
            if (AComponent == item)
                item = nullptr;
    }
};

// Registers a new shared object for the free notification and hands it back, so creation and
// registration fit one expression. The static sits in a template, so each type gets its own
// watcher; that does no harm, as every watcher checks all the shared pointers. The screen owns the
// watchers.
template <class T>
T* Watched(T* Object)
{
    static SharedMenuWatcher* watcher = new SharedMenuWatcher(Screen);
    Object->FreeNotification(watcher);
    return Object;
}

// MenuBit decides through the centre's menu mask whether the item appears, Action whether the
// grid's edit actions enable it. Key is combined with Ctrl.
struct EditItemDef {
    const char16_t* Caption;
    TGridEditActionQz Action;
    Byte MenuBit;
    Word Key;
};

// The order is a contract: index plus one is the action kind that CanDoEditAction and
// EditMenuItemClick switch on. Index 2 is paste, so it becomes kind 3 in both. Moving a row means
// renumbering both switches.
constexpr EditItemDef EditItems[5] = {
    {u"剪贴", geaCutQz, itmCutQz, 'X'},       {u"复制", geaCopyQz, itmCopyQz, 'C'},
    {u"粘贴", geaPasteQz, itmPasteQz, 'V'},   {u"删除", geaDeleteQz, itmDeleteQz, 'D'},
    {u"全选", geaSelectAllQz, itmSelectAllQz, 'A'},
};

// Kind runs from 1 to 5; select all is the default branch, so any other number is answered as
// select all too.
bool CanDoEditAction(TCustomDBGridQz* Grid, Integer Kind)
{
    switch (Kind) {
    case 1: return Grid->CanCutSelection();
    case 2: return Grid->CanCopySelection();
    case 3: return Grid->CanPasteSelection();
    case 4: return Grid->CanDeleteSelection();
    default: return Grid->CanSelectAll();
    }
}

// Detaches an item without freeing it. A menu item can have only one parent, so a shared one must
// leave the menu of the previous build before it is added to another.
TMenuItem* TakeOut(TMenuItem* Item)
{
    if (Item->GetParent())
        Item->GetParent()->Remove(Item);
    return Item;
}

// A caption of a single hyphen is what menus show as a separator. The menu owns the line, so it
// goes when the menu goes.
void AddLine(TPopupMenu* Menu)
{
    auto* line = new TMenuItem(Menu);
    line->SetCaption(QStringLiteral("-"));
    Menu->GetItems()->Add(line);
}

// A new value list for the column's title filter: the lookup data set's
// display field, else the filter's list source, else the memory table's.
std::shared_ptr<IMemTableDataFieldValueListQz> ValueListSourceFor(TCustomDBGridQz* Grid, TColumnQz* Column)
{
    // The order of the three sources is the priority. An active lookup wins even when the filter
    // has a list of its own, because its values come from the display field. A null result is
    // allowed and means there are no values to offer.
    TDBLookupDataQz* lookup = Column->GetLookupData();
    if (lookup->GetLookupActive()) {
        auto list = std::make_shared<TDatasetFieldValueListQz>();
        list->SetDataSet(lookup->GetLookupDataSet());
        list->SetFieldName(lookup->GetLookupDisplayFieldName());
        // The column states insensitivity and the list wants sensitivity, hence the negation.
        list->SetCaseSensitive(!Column->GetCaseInsensitiveTextSearch());
        return list;
    }
    if (auto list = Column->GetSTFilter()->GetListValues())
        return list;
    if (IMemTableQz* table = Grid->GetMemTableInterface())
        return table->GetFieldValueList(Column->GetFieldName());
    return nullptr;
}

Integer VisibleColumnCount(TCustomDBGridQz* Grid)
{
    Integer count = 0;
    TDBGridColumnsQz* columns = Grid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        count += columns->GetColumn(i)->GetVisible() ? 1 : 0;
    return count;
}

} // namespace

TDBGridQzCenter* GetDBGridDefaultCenter()
{
    return DBGridDefaultCenter;
}

TPopupMenu* DBGridQzIndicatorTitlePopupMenu()
{
    SharedMenus& s = Shared();
    // Reached again after the screen has freed the menu, since the watcher clears the pointer; a
    // pointer kept by a caller is not refreshed that way.
    if (!s.Popup) {
        s.Popup = Watched(new TPopupMenuQz(Screen));
        s.Popup->SetName(QStringLiteral("DBGridQzIndicatorTitlePopupMenu"));
    }
    return s.Popup;
}

void FreeDBGridQzSharedMenus()
{
    // The loop variable is a copy, so the watcher may clear the slot while its item is being
    // deleted. The items go before the popup that may hold them, and deleting a null pointer does
    // nothing, so the call also works before any menu was made.
    SharedMenus& s = Shared();
    // Each frees its own menu items; the watcher forgets each pointer.
    for (TDBGridQzMenuItem* item : s.Edit)
        delete item;
    delete s.Columns;
    delete s.Popup;
}

TDBGridQzCenter::TDBGridQzCenter() = default;

TDBGridQzCenter::~TDBGridQzCenter()
{
    // The global is cleared first, so code run while the grids are detached can't reach a centre
    // that is being destroyed.
    if (DBGridDefaultCenter == this)
        DBGridDefaultCenter = nullptr;
    // SetCenter calls back into RemoveGrid, which shortens the list and so ends the loop. An
    // iterator over FGrids would be invalidated by that. It relies on each listed grid naming this
    // centre as its own; SetCenter keeps the two sides in step.
    while (!FGrids.empty())
        FGrids.back()->SetCenter(nullptr);
}

void TDBGridQzCenter::AddGrid(TCustomDBGridQz* Grid)
{
    // A duplicate is ignored, so one RemoveGrid is enough to undo any number of calls.
    if (!HasGrid(Grid))
        FGrids.push_back(Grid);
}

bool TDBGridQzCenter::HasGrid(TCustomDBGridQz* Grid) const
{
    return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

void TDBGridQzCenter::RemoveGrid(TCustomDBGridQz* Grid)
{
    std::erase(FGrids, Grid);
}

// ---- Locating, moving, filtering, sorting ------------------------------------

bool TDBGridQzCenter::DefaultLocateText(TCustomDBGridQz* Grid, const String& FieldName, const String& Text,
                                        TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                                        TTextSearchMatchQz Matching, TTreeSearchRangeQz TreeRange, Cardinal TimeLimit)
{
    // A provider replaces the grid search altogether: its false is final and does not lead to a
    // second try. The grid's own search takes no TreeRange, so that argument has no effect without
    // a provider.
    if (TDataSetFeaturesProviderQz* features = GridFeatures(Grid))
        return features->LocateText(Grid, FieldName, Text, Options, Direction, Matching, TreeRange, TimeLimit);
    return LocateTextInGrid(Grid, FieldName, Text, Options, Direction, Matching, TimeLimit);
}

bool TDBGridQzCenter::LocateText(TCustomDBGridQz* Grid, const String& FieldName, const String& Text,
                                 TTextSearchOptionsQz Options, TTextSearchDirectionQz Direction,
                                 TTextSearchMatchQz Matching, TTreeSearchRangeQz TreeRange, Cardinal TimeLimit)
{
    // The hook's answer is final as well. It isn't given TimeLimit; a handler that wants the
    // normal search can call DefaultLocateText with a limit of its own.
    if (OnLocateText)
        return OnLocateText(Grid, FieldName, Text, Options, Direction, Matching, TreeRange);
    return DefaultLocateText(Grid, FieldName, Text, Options, Direction, Matching, TreeRange, TimeLimit);
}

bool TDBGridQzCenter::DefaultMoveRecords(TCustomDBGridQz* Grid, TBMListQz* BookmarkList, Integer ToRecNo,
                                         bool CheckOnly, Integer TreeLevel)
{
    // Moving needs a provider; without one the answer is false, both for a real move and for
    // CheckOnly.
    TDataSetFeaturesProviderQz* features = GridFeatures(Grid);
    return features && features->MoveRecords(Grid, BookmarkList, ToRecNo, CheckOnly, TreeLevel);
}

bool TDBGridQzCenter::MoveRecords(TCustomDBGridQz* Grid, TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly,
                                  Integer TreeLevel)
{
    return DefaultMoveRecords(Grid, BookmarkList, ToRecNo, CheckOnly, TreeLevel);
}

void TDBGridQzCenter::ApplyFilter(TCustomDBGridQz* Grid)
{
    if (OnApplyFilter)
        OnApplyFilter(Grid);
    else
        DefaultApplyFilter(Grid);
}

void TDBGridQzCenter::DefaultApplyFilter(TCustomDBGridQz* Grid)
{
    TDataSet* dataSet = GridDataSet(Grid);
    // The data set may be null here, so it is read only after a provider was found for it. With no
    // provider the request is dropped silently. The active state is passed on as an argument, so a
    // closed data set still reaches the provider.
    if (TDataSetFeaturesProviderQz* features = FindFeaturesForDataSet(dataSet))
        features->ApplyFilter(Grid, dataSet, dataSet->GetActive());
}

void TDBGridQzCenter::ApplyFilterText(TCustomDBGridQz* Grid, const String& Text1, const String& Text2, bool Flag)
{
    TDataSet* dataSet = GridDataSet(Grid);
    if (TDataSetFeaturesProviderQz* features = FindFeaturesForDataSet(dataSet))
        features->ApplyFilterText(dataSet, Text1, Text2, Flag);
}

void TDBGridQzCenter::ApplySorting(TCustomDBGridQz* Grid)
{
    if (OnApplySorting)
        OnApplySorting(Grid);
    else
        DefaultApplySorting(Grid);
}

void TDBGridQzCenter::DefaultApplySorting(TCustomDBGridQz* Grid)
{
    TDataSet* dataSet = GridDataSet(Grid);
    if (TDataSetFeaturesProviderQz* features = FindFeaturesForDataSet(dataSet))
        features->ApplySorting(Grid, dataSet, dataSet->GetActive());
}

void TDBGridQzCenter::ShowFindDialog(TCustomDBGridQz* Grid, const String& Text, bool Option, const String& FieldName)
{
    // The fallback procedure has no field parameter, so FieldName counts only for a provider. With
    // neither present no dialog appears.
    if (TDataSetFeaturesProviderQz* features = GridFeatures(Grid))
        features->ShowFindDialog(Grid, Text, Option, FieldName);
    else if (DBGridQzFindDialogProc)
        DBGridQzFindDialogProc(Grid, Text, Option);
}

// ---- Forwarding to the grid ----------------------------------------------------

void TDBGridQzCenter::GetColumnCaption(TCustomDBGridQz*, TColumnQz* Column, String& Caption)
{
    Caption = Column->GetTitle()->GetCaption();
}

void TDBGridQzCenter::BuildCellContextMenu(TCustomDBGridQz* Grid, TPopupMenu*& Menu,
                                           const TDBGridCellContextQz& Context)
{
    Grid->BuildGlobalPopupMenu(Menu, Context);
}

void TDBGridQzCenter::FillGlobalPopupMenu(TCustomDBGridQz* Grid, TPopupMenu* Menu, const TDBGridCellContextQz& Context)
{
    Grid->ShowDataGroupFooterMenu(Menu, Context);
}

Integer TDBGridQzCenter::GetRecNoWidth(TCustomDBGridQz* Grid)
{
    return Grid->CalcRecNoWidth();
}

void TDBGridQzCenter::CellMouseClick(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button,
                                     TShiftState Shift, Integer X, Integer Y)
{
    // Starts as false, so a handler that leaves the flag alone adds to the default action; only
    // setting it to true suppresses that action.
    bool handled = false;
    if (OnCellMouseClick)
        OnCellMouseClick(Grid, Cell, handled, Button, Shift, X, Y);
    if (!handled)
        DefaultCellMouseClick(Grid, Cell, Button, Shift, X, Y);
}

void TDBGridQzCenter::IndicatorTitleMouseDown(TCustomDBGridQz* Grid, const TGridCoord& Cell, TMouseButton Button,
                                              TShiftState Shift, Integer X, Integer Y)
{
    bool handled = false;
    if (OnIndicatorTitleMouseDown)
        OnIndicatorTitleMouseDown(Grid, Cell, handled, Button, Shift, X, Y);
    if (!handled)
        DefaultIndicatorTitleMouseDown(Grid, Cell, Button, Shift, X, Y);
}

void TDBGridQzCenter::DefaultIndicatorTitleMouseDown(TCustomDBGridQz* Grid, const TGridCoord& Cell,
                                                     TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    Grid->DoIndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}

// ---- Column rules ----------------------------------------------------------------

Integer TDBGridQzCenter::GetSortOrder(TSortMarkerQz Marker)
{
    if (Marker == smNoneQz)
        throw Exception(QStringLiteral("SortOrder for SortMarker None is not defined."));
    return Marker == smDownQz ? 1 : 0;
}

TSortMarkerQz TDBGridQzCenter::GetDefaultSortMarker(TCustomDBGridQz*, TColumnQz* Column)
{
    TField* field = Column->GetField();
    // A column without a field is treated like the non-text ones. Text starts with smUpQz, which
    // GetSortOrder turns into 0; an integer column starts with smDownQz, which becomes 1.
    if (!field)
        return smDownQz;
    const bool text = dynamic_cast<TStringField*>(field) || field->GetDataType() == ftMemo ||
                      field->GetDataType() == ftFmtMemo;
    return text ? smUpQz : smDownQz;
}

// A column without a field passes, since there is no type to object to. Sorting and grouping ask
// this method too, so adding or removing a type here changes all three unless an override
// separates them.
bool TDBGridQzCenter::IsColumnSearchable(TCustomDBGridQz*, TColumnQz* Column)
{
    static const std::set<TFieldType> searchable{
        ftString,   ftSmallint, ftInteger,    ftWord,   ftBoolean, ftFloat, ftCurrency, ftBCD,
        ftDate,     ftTime,     ftDateTime,   ftAutoInc, ftMemo,   ftFmtMemo, ftFixedChar, ftWideString,
        ftLargeint, ftADT,      ftVariant,    ftGuid,   ftTimeStamp, ftFMTBcd};
    TField* field = Column->GetField();
    return !field || searchable.contains(field->GetDataType());
}

bool TDBGridQzCenter::IsColumnSortable(TCustomDBGridQz* Grid, TColumnQz* Column)
{
    return IsColumnSearchable(Grid, Column);
}

String TDBGridQzCenter::GroupPanelCaption(TCustomDBGridQz*, TColumnQz* Column)
{
    return Column->GetTitle()->GetCaption();
}

bool TDBGridQzCenter::CanGroupByColumn(TCustomDBGridQz* Grid, TColumnQz* Column)
{
    return IsColumnSearchable(Grid, Column);
}

Byte TDBGridQzCenter::GetDefaultFilterOperator(TCustomDBGridQz*, TColumnQz* Column, Integer ValueKind)
{
    if (Column->GetLookupData()->GetLookupActive() || !Column->GetSTFilter()->GetKeyField().isEmpty())
        return 1;
    // For kinds 4, 3 and 2 the slot is 4 minus the kind: kind 3 reads slot 1. Kinds such as 0, 1
    // or 7 all read slot 3. The slots start at zero until they are configured.
    switch (ValueKind) {
    case 4: return FDefaultFilterOperators[0];
    case 3: return FDefaultFilterOperators[1];
    case 2: return FDefaultFilterOperators[2];
    default: return FDefaultFilterOperators[3];
    }
}

// ---- The indicator-title menu ---------------------------------------------------------

void TDBGridQzCenter::BuildIndicatorTitleMenu(TCustomDBGridQz* Grid, TPopupMenu*& Menu)
{
    if (OnBuildIndicatorTitleMenu)
        OnBuildIndicatorTitleMenu(Grid, Menu);
    else
        DefaultBuildIndicatorTitleMenu(Grid, Menu);
}

void TDBGridQzCenter::DefaultBuildIndicatorTitleMenu(TCustomDBGridQz* Grid, TPopupMenu*& Menu)
{
    // A null Menu takes the shared popup and returns it through the reference; it must be emptied,
    // as it still holds the last build. A menu passed in keeps its items and gets a separator
    // before the new ones. Should clearing free a shared item, the watcher nulls its pointer and
    // the steps below make it again.
    if (!Menu) {
        Menu = DBGridQzIndicatorTitlePopupMenu();
        Menu->GetItems()->Clear();
    } else if (Menu->GetItems()->Count() > 0) {
        AddLine(Menu);
    }
    // The global switch covers the column list and the edit items only; the grid's own dropdown is
    // added either way, and last.
    if (Grid->GetIndicatorTitleUseGlobalMenu()) {
        if (FIndicatorTitleMenus & itmColumnsQz)
            AddColumnsSubmenu(Grid, Menu);
        AddEditItems(Grid, Menu);
    }
    if (TPopupMenu* dropdown = Grid->GetIndicatorTitleDropdownMenu())
        CopyDropdownMenu(dropdown, Menu);
}

void TDBGridQzCenter::AddColumnsSubmenu(TCustomDBGridQz* Grid, TPopupMenu* Menu)
{
    SharedMenus& s = Shared();
    if (!s.Columns)
        s.Columns = Watched(new TDBGridQzMenuItem(Screen, 0));
    // The submenu leaves its old menu before anything else, so it is never in two menus. Its items
    // are then deleted from the end, where each deletion shortens the count by one.
    TMenuItem* columns = TakeOut(s.Columns);
    // The column items of an earlier build belong to that build.
    while (columns->Count() > 0)
        delete columns->Items(columns->Count() - 1);
    columns->SetCaption(QStringLiteral("错误的列"));
    Menu->GetItems()->Add(columns);
    const bool multiTitle = Grid->IsTitleMultiTitle();
    TDBGridColumnsQz* list = Grid->GetColumns();
    for (Integer i = 0; i < list->GetCount(); ++i) {
        TColumnQz* column = list->GetColumn(i);
        String caption = column->GetTitle()->GetCaption();
        // A column without a caption would give a blank line, so it can't be shown or hidden from
        // this menu.
        if (caption.isEmpty())
            continue;
        // In a multi-level title the bar separates the levels: "Price|Net" is listed as "Price -
        // Net". Without multi-level titles a bar is ordinary text and stays.
        if (multiTitle)
            caption.replace(QStringLiteral("|"), QStringLiteral(" - "));
        // Menu owns the item although its parent is the shared submenu, so freeing Menu also
        // removes these items from a submenu that lives on.
        auto* item = new TColumnQzMenuItem(Menu, column);
        item->SetCaption(caption);
        item->SetChecked(column->GetVisible());
        item->OnClick = [this](TObject* Sender) { ColumnMenuItemClick(Sender); };
        columns->Add(item);
    }
}

void TDBGridQzCenter::AddEditItems(TCustomDBGridQz* Grid, TPopupMenu* Menu)
{
    SharedMenus& s = Shared();
    const TGridEditActionsQz actions = Grid->GetEditActions();
    for (Integer i = 0; i < 5; ++i) {
        const EditItemDef& def = EditItems[i];
        if (!(FIndicatorTitleMenus & def.MenuBit))
            continue;
        // Caption and shortcut are set once, at creation; grid, enabled state and click handler
        // are set at every build below.
        if (!s.Edit[i]) {
            s.Edit[i] = Watched(new TDBGridQzMenuItem(Screen, i + 1));
            s.Edit[i]->SetCaption(String::fromUtf16(def.Caption));
            s.Edit[i]->SetShortCut(ShortCut(def.Key, {ssCtrl}));
        }
        TDBGridQzMenuItem* item = s.Edit[i];
        TakeOut(item);
        // The item is shared, so it must be pointed at the grid it is now shown for, or a click
        // would act on the grid of the previous build. The handler is replaced for the same
        // reason: it captures the centre that builds.
        item->SetGrid(Grid);
        // Both must hold: the grid can do the action at this moment, and its edit actions permit
        // it. The state is that of build time and is not refreshed while the menu stays open.
        item->SetEnabled(CanDoEditAction(Grid, i + 1) && actions.Contains(def.Action));
        item->OnClick = [this](TObject* Sender) { EditMenuItemClick(Sender); };
        Menu->GetItems()->Add(item);
    }
}

void TDBGridQzCenter::CopyDropdownMenu(TPopupMenu* Dropdown, TPopupMenu* Menu)
{
    if (Menu->GetItems()->Count() > 0)
        AddLine(Menu);
    TMenuItem* source = Dropdown->GetItems();
    for (Integer i = 0; i < source->Count(); ++i) {
        // Copies are added, so the dropdown keeps its own items and can be copied again at the
        // next build.
        auto* item = new TMenuItem(Menu);
        item->Assign(source->Items(i));
        Menu->GetItems()->Add(item);
    }
    // The copied items carry image indexes of the dropdown, so its image list must come along; it
    // replaces the one Menu had.
    Menu->SetImages(Dropdown->GetImages());
}

void TDBGridQzCenter::ColumnMenuItemClick(TObject* Sender)
{
    auto* item = dynamic_cast<TColumnQzMenuItem*>(Sender);
    if (!item)
        return;
    TColumnQz* column = item->GetColumn();
    TCustomDBGridQz* grid = column->GetGrid();
    // The last visible column can't be hidden, as the grid would then show none. With two visible
    // columns a click hides one; the next click on the other returns here and changes nothing, its
    // check mark included.
    if (column->GetVisible() && VisibleColumnCount(grid) <= 1)
        return;
    // An open editor is closed around the change and opened again, so it doesn't stay over a
    // column that has moved or gone. Otherwise filter editing is ended first.
    if (grid->GetEditorMode()) {
        grid->HideEditor();
        column->SetVisible(!column->GetVisible());
        grid->ShowEditor();
    } else {
        grid->SetFilterEditing(false);
        column->SetVisible(!column->GetVisible());
    }
    // Toggled in step with the visibility, which the build used for the initial mark.
    item->SetChecked(!item->GetChecked());
}

void TDBGridQzCenter::EditMenuItemClick(TObject* Sender)
{
    auto* item = dynamic_cast<TDBGridQzMenuItem*>(Sender);
    if (!item || !item->GetGrid())
        return;
    // The grid is the one set by the last build. A kind outside 1 to 5 does nothing.
    TCustomDBGridQz* grid = item->GetGrid();
    switch (item->GetActionKind()) {
    case 1: CutGridToClipboard(grid); break;
    case 2: CopyGridToClipboard(grid); break;
    case 3: PasteGridFromClipboard(grid); break;
    case 4: DeleteGridSelection(grid); break;
    case 5: grid->GetDataSelection()->SelectAll(); break;
    default: break;
    }
}

// ---- Title-filter lists -------------------------------------------------------------

void TDBGridQzCenter::AddSTFilterSpecialItems(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Strings)
{
    Strings->BeginUpdate();
    // The guard closes the update on every way out, also when adding a line throws; otherwise the
    // list would stay locked.
    const auto end = qScopeGuard([Strings] { Strings->EndUpdate(); });
    // Sort lines are offered only where the title itself could sort: automatic marking is on and
    // the title acts as a button. The object stored with each line, not its caption, tells which
    // command it stands for.
    if (Grid->GetOptionsQz().Contains(dghAutoSortMarking) && Column->GetTitle()->GetTitleButton()) {
        Strings->AddObject(QStringLiteral("(降序)"), GetPopupListboxItemQzSort(2));
        Strings->AddObject(QStringLiteral("(升序)"), GetPopupListboxItemQzSort(1));
        Strings->AddObject(QStringLiteral("-"), GetPopupListboxItemQzLine());
    }
    Strings->AddObject(QStringLiteral("(取消过滤)"), GetPopupListboxItemQzSpec(0));
    // With instant apply a choice takes effect at once, so the separate apply line appears only
    // without it.
    if (!Grid->GetSTFilter()->GetInstantApply())
        Strings->AddObject(QStringLiteral("(Apply filter)"), GetPopupListboxItemQzSpec(5));
    Strings->AddObject(QStringLiteral("(Custom...)"), GetPopupListboxItemQzSpec(4));
    Strings->AddObject(QStringLiteral("(全部)"), GetPopupListboxItemQzSpec(1));
    Strings->AddObject(QStringLiteral("(非空)"), GetPopupListboxItemQzSpec(3));
}

void TDBGridQzCenter::FillSTFilterListValues(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Strings)
{
    if (TDataSetFeaturesProviderQz* features = GridFeatures(Grid))
        features->FillSTFilterListValues(Grid, Column, Strings);
    else
        DefaultFillSTFilterListValues(Grid, Column, Strings);
}

void TDBGridQzCenter::DefaultFillSTFilterListValues(TCustomDBGridQz* Grid, TColumnQz* Column, TStrings* Strings)
{
    TSTColumnFilterQz* filter = Column->GetSTFilter();
    // The source is made once and kept in the filter. If none could be found it stays null, and
    // the next call tries again.
    if (!filter->GetValueListSource())
        filter->SetValueListSource(ValueListSourceFor(Grid, Column));
    Strings->BeginUpdate();
    const auto end = qScopeGuard([Strings] { Strings->EndUpdate(); });
    // Held here: reading the values walks the list data set, whose change
    // makes the filter drop its list.
    if (const std::shared_ptr<IMemTableDataFieldValueListQz> source = filter->GetValueListSource()) {
        String otherFilters;
        {
            // This column's own condition does not restrict its list.
            TSTFilterExpressionQz& expression = filter->Expression();
            // The condition is emptied only while the filter string is built. With conditions on
            // columns A and B, the list for A is restricted by B alone, so A's other values can
            // still be picked. The guard restores the expression at the end of this block, before
            // any value is read, and also if building throws.
            const TSTFilterExpressionQz saved = expression;
            expression.FirstOp = stfoNoneQz;
            expression.Connective = stfoNoneQz;
            const auto restore = qScopeGuard([&] { expression = saved; });
            BuildGridFilterString(Grid, WriteSTFilterCondition, nullptr, false, true, false, otherFilters);
        }
        source->SetFilterText(otherFilters);
        // Set before the values are read and reset by the guard, even on an exception, so the flag
        // spans exactly the walk and the copying.
        Grid->GetSTFilter()->SetFillingList(true);
        const auto filled = qScopeGuard([Grid] { Grid->GetSTFilter()->SetFillingList(false); });
        TStringList* values = source->GetValues();
        for (Integer i = 0; i < values->GetCount(); ++i)
            Strings->Add(values->GetStrings(i));
    }
    // Lines from a list source stay as they were read; key translation below is for columns with a
    // plain key and pick list.
    if (filter->GetListSource())
        return;
    TStrings* keys = Column->GetKeyList();
    TStrings* picks = Column->GetPickList();
    if (keys->GetCount() == 0 || picks->GetCount() == 0)
        return;
    for (Integer i = 0; i < Strings->GetCount(); ++i) {
        // Keys and picks are matched by position. With keys 1, 2 and picks Low, High, the value 2
        // is found at index 1 and becomes High. A value that is no key, or whose key has no pick
        // because that list is shorter, keeps its text. The loop covers everything in Strings,
        // including lines added before this call.
        const Integer at = keys->IndexOf(Strings->GetStrings(i));
        if (at >= 0 && at < picks->GetCount())
            Strings->SetStrings(i, picks->GetStrings(at));
    }
}

// ---- The grid's centre -----------------------------------------------------------------------

void TCustomDBGridQz::SetCenter(TDBGridQzCenter* Value)
{
    // Setting the same centre again returns at once. Otherwise the grid leaves the old list before
    // it enters the new one, so it is registered with one centre at most; null just detaches it.
    if (Value == FPrivate->Center)
        return;
    if (FPrivate->Center)
        FPrivate->Center->RemoveGrid(this);
    FPrivate->Center = Value;
    if (FPrivate->Center)
        FPrivate->Center->AddGrid(this);
}

IMemTableQz* TCustomDBGridQz::GetMemTableInterface()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    // Null while the link is inactive, and null from the cast when the data set does not implement
    // the interface, so callers need a single test.
    return link->GetActive() ? dynamic_cast<IMemTableQz*>(link->GetDataSet()) : nullptr;
}
