// The data grid's behaviour centre: column rules, the first sort marker,
// what it asks first (hook, features provider, fallback), the
// indicator-title menu and its clicks, and the title-filter lists.
#include "Clipbrd.h"
#include "DBGridQzBookmarks.h"
#include "AxisGridFixtures.h"
#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzMenus.h"
#include "DBGridQzFindDlgs.h"
#include "DBGridQzImpExp.h"
#include "DBGridQzSelection.h"
#include "MemTableFixtures.h"
#include "StyleCentreFixtures.h"

#include <gtest/gtest.h>

namespace {

// A state grid over the items fixture: one column per field, then one
// without a field.
struct ItemsGrid {
    // Members are destroyed in reverse order, so the form goes first and takes the grid it owns
    // with it, while the items data and the GUI driver are still alive. Grid is a plain pointer
    // for that reason and must not be deleted here.
    TGuiDriver Driver;
    TItemsFixture Items;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TStateGridQz* Grid = new TStateGridQz(Form.get());

    ItemsGrid()
    {
        // The last, empty name makes the column without a field, which tests look up as
        // Column(""). CUSTOMER and PHOTO are in the list because the sorting and filter rules
        // treat them differently from plain fields.
        for (const char* name : {"ID", "NAME", "PRICE", "ACTIVE", "BORN", "CUST_ID", "PHOTO", "CUSTOMER", ""})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetParent(Form.get());
        Grid->SetDataSource(Items.Source.get());
        Form->Show();
        Driver.ProcessEvents();
    }
    // Compares field names exactly and returns the first match, or null when no column has that
    // name. Most callers use the result directly, so a misspelt name shows up as a null
    // dereference rather than a failed check.
    TColumnQz* Column(const char* FieldName)
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == FieldName)
                return Grid->GetColumns()->GetColumn(i);
        return nullptr;
    }
};

} // namespace

TEST(GridCentre, ColumnRulesAndTheFirstSortMarker)
{
    ItemsGrid g;
    TDBGridQzCenter* centre = DBGridDefaultCenter;
    // Two rules are checked side by side and do not depend on each other. PHOTO still has a first
    // marker, smDownQz, although it cannot be sorted, and the column without a field counts as
    // sortable. NAME and CUSTOMER start with smUpQz, the other listed columns with smDownQz.
    const struct {
        const char* FieldName;
        TSortMarkerQz FirstMarker;
        bool Sortable;
    } cases[] = {
        {"ID", smDownQz, true},      {"NAME", smUpQz, true},    {"PRICE", smDownQz, true},
        {"ACTIVE", smDownQz, true},  {"BORN", smDownQz, true},  {"PHOTO", smDownQz, false},
        {"CUSTOMER", smUpQz, true},  {"", smDownQz, true},
    };
    for (const auto& c : cases) {
        TColumnQz* column = g.Column(c.FieldName);
        ASSERT_TRUE(column) << c.FieldName;
        // Guards the table itself: a column has a field exactly when its name is not empty.
        // Without this check a field that failed to bind would be tested as if it were the
        // field-less case.
        EXPECT_EQ(bool(column->GetField()), *c.FieldName != 0) << c.FieldName;
        EXPECT_EQ(centre->GetDefaultSortMarker(g.Grid, column), c.FirstMarker) << c.FieldName;
        EXPECT_EQ(centre->IsColumnSortable(g.Grid, column), c.Sortable) << c.FieldName;
        // Uses the Sortable flag again, because for these columns searchable and sortable give the
        // same answer.
        EXPECT_EQ(centre->IsColumnSearchable(g.Grid, column), c.Sortable) << c.FieldName;
    }
    EXPECT_EQ(centre->GetSortOrder(smDownQz), 1);
    EXPECT_EQ(centre->GetSortOrder(smUpQz), 0);
    // Only the two real markers map to an order, 1 for down and 0 for up. ADD_FAILURE records a
    // failure without throwing, so the catch block runs only for the centre's own exception, whose
    // text is then compared.
    try {
        centre->GetSortOrder(smNoneQz);
        ADD_FAILURE() << "no order for no marker";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SortOrder for SortMarker None is not defined."));
    }
    EXPECT_FALSE(centre->GetSearchNumericEditText());
    EXPECT_EQ(centre->GetRecNoWidth(g.Grid), 77);
}

TEST(GridCentre, DefaultFilterOperatorByColumnAndValueKind)
{
    ItemsGrid g;
    // A local centre is used because the slots are changed below; writing them to
    // DBGridDefaultCenter would carry over into other tests.
    TDBGridQzCenter centre;
    // Each slot starts at 0 and then gets its own number, 11 to 14, so that a returned operator
    // tells which slot it was read from.
    for (Integer slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(centre.GetDefaultFilterOperatorSetting(slot), 0);
        centre.SetDefaultFilterOperatorSetting(slot, Byte(11 + slot));
    }
    TColumnQz* name = g.Column("NAME");
    // The kinds run against the slots: kind 4 reads slot 0 (11), kind 3 slot 1 (12), kind 2 slot 2
    // (13) and kind 1 slot 3 (14). Kind 0 shares slot 3 with kind 1.
    const struct {
        Integer Kind;
        Byte Operator;
    } kinds[] = {{4, 11}, {3, 12}, {2, 13}, {1, 14}, {0, 14}};
    for (const auto& k : kinds)
        EXPECT_EQ(centre.GetDefaultFilterOperator(g.Grid, name, k.Kind), k.Operator) << k.Kind;
    // Kind 1 would give 14 from slot 3, as it did for NAME, but CUSTOMER answers 1 and so bypasses
    // the slots.
    EXPECT_EQ(centre.GetDefaultFilterOperator(g.Grid, g.Column("CUSTOMER"), 1), 1);
    // Giving NAME a key field in its filter moves it to the same rule: the same column and kind
    // that returned 14 above now return 1.
    name->GetSTFilter()->SetKeyField("ID");
    EXPECT_EQ(centre.GetDefaultFilterOperator(g.Grid, name, 1), 1);
}

namespace {

// A provider for memory datasets that records what it is asked.
class TRecordingProvider : public TDataSetFeaturesProviderQz {
public:
    // Passes the dataset class it serves to the base, which is also the key the test uses to
    // unregister it. The log is held by reference, so it must outlive the registration.
    explicit TRecordingProvider(std::vector<String>& Log)
        : TDataSetFeaturesProviderQz(TMemDataSet::StaticClass()), FLog(Log)
    {
    }
    bool LocateText(TCustomDBGridQz*, const String& FieldName, const String& Text, TTextSearchOptionsQz,
                    TTextSearchDirectionQz, TTextSearchMatchQz, TTreeSearchRangeQz, Cardinal) override
    {
        FLog.push_back("provider locate " + FieldName + " " + Text);
        return true;
    }
    bool ApplyFilter(TCustomDBGridQz*, TDataSet*, bool Active) override
    {
        FLog.push_back(QStringLiteral("provider filter %1").arg(Active));
        return true;
    }
    void ApplySorting(TCustomDBGridQz*, TDataSet*, bool) override { FLog.push_back("provider sorting"); }
    void ShowFindDialog(TCustomDBGridQz*, const String& Text, bool, const String&) override
    {
        FLog.push_back("provider find " + Text);
    }
    bool MoveRecords(TCustomDBGridQz*, TBMListQz*, Integer ToRecNo, bool, Integer) override
    {
        FLog.push_back(QStringLiteral("provider move %1").arg(ToRecNo));
        return true;
    }

private:
    std::vector<String>& FLog;
};

} // namespace

TEST(GridCentre, TheHookComesBeforeTheProviderAndTheProviderBeforeTheFallback)
{
    ItemsGrid g;
    std::vector<String> log;
    TDBGridQzCenter centre;
    g.Grid->SetCenter(&centre);
    // Makes the same five calls each round, so the three expected logs differ only in who
    // answered. Results of LocateText and MoveRecords are logged after the call, which puts the
    // handler's own entry before "found" or "moved 1".
    auto everything = [&] {
        const bool found = centre.LocateText(g.Grid, "NAME", "ink", tsoCaseInsensitiveQz, tsdDownQz,
                                             tsmAnyPartQz, tsrAllNodesQz, 0);
        log.push_back(found ? QStringLiteral("found") : QStringLiteral("not found"));
        centre.ApplyFilter(g.Grid);
        centre.ApplySorting(g.Grid);
        centre.ShowFindDialog(g.Grid, "pen", true, "NAME");
        log.push_back(QStringLiteral("moved %1").arg(centre.MoveRecords(g.Grid, nullptr, 2, false, 0)));
    };

    // Without a provider the grid itself is searched and the dialog hook
    // is asked.
    const TDBGridQzFindDialogProcQz dialog = DBGridQzFindDialogProc;
    // The hook is a global and this lambda refers to the local log and grid. The previous value is
    // therefore put back straight after the calls, before any check can end the test.
    DBGridQzFindDialogProc = [&](TCustomDBGridQz* Grid, const String& Text, bool) {
        log.push_back("dialog " + Text + (Grid == g.Grid ? " for the grid" : ""));
    };
    everything();
    DBGridQzFindDialogProc = dialog;
    // Filtering and sorting leave no entry here, as nothing that logs has been asked. "moved 0"
    // shows that MoveRecords reports false when no provider takes it.
    EXPECT_EQ(log, (std::vector<String>{"found", "dialog pen for the grid", "moved 0"}));
    // The fallback search really moved the dataset to the record whose NAME is "ink". First() then
    // takes it back so that the next round starts from the same record.
    EXPECT_EQ(g.Column("NAME")->GetField()->GetAsString(), "ink");
    g.Items.Items->First();

    log.clear();
    // From here the provider answers for the whole process, since registration goes by dataset
    // class and not by grid. It stays in force until it is unregistered at the end of the test.
    RegisterDataSetFeaturesProviderQz(std::make_unique<TRecordingProvider>(log));
    everything();
    EXPECT_EQ(log, (std::vector<String>{"provider locate NAME ink", "found", "provider filter 1", "provider sorting",
                                        "provider find pen", "provider move 2", "moved 1"}));

    log.clear();
    // The hook returns false on purpose. The provider would have returned true, so "not found"
    // together with the missing "provider locate" entry proves that the hook's answer is final and
    // is not passed on.
    centre.OnLocateText = [&](TCustomDBGridQz*, const String&, const String& Text, TTextSearchOptionsQz,
                              TTextSearchDirectionQz, TTextSearchMatchQz, TTreeSearchRangeQz) {
        log.push_back("hook locate " + Text);
        return false;
    };
    centre.OnApplyFilter = [&](TCustomDBGridQz*) { log.push_back("hook filter"); };
    centre.OnApplySorting = [&](TCustomDBGridQz*) { log.push_back("hook sorting"); };
    everything();
    // Only the calls with a hook set change owner. The find dialog and the record move have none
    // here, so they still reach the provider.
    EXPECT_EQ(log, (std::vector<String>{"hook locate ink", "not found", "hook filter", "hook sorting",
                                        "provider find pen", "provider move 2", "moved 1"}));
    // Both lines undo links to locals: the registered provider refers to log, and the grid points
    // at centre. Since centre is destroyed before g, the grid must be handed back to the default
    // centre first.
    UnregisterDataSetFeaturesProviderQz(TMemDataSet::StaticClass());
    g.Grid->SetCenter(DBGridDefaultCenter);
}

TEST(GridCentre, ClickHooksMayHandleTheClickAndForwardsReachTheGrid)
{
    ItemsGrid g;
    std::vector<String> log;
    g.Grid->Log = &log;
    TDBGridQzCenter centre;
    const TGridCoord cell{0, 0};
    // With no hook assigned the click is forwarded to the grid, which writes the name of the
    // called method to its log. The two menu calls below are forwarded in the same way.
    centre.IndicatorTitleMouseDown(g.Grid, cell, mbLeft, {}, 1, 1);
    TPopupMenu* menu = nullptr;
    centre.BuildCellContextMenu(g.Grid, menu, {});
    centre.FillGlobalPopupMenu(g.Grid, menu, {});
    // Setting Handled stops the forwarding. The second, identical click therefore adds "hook" and
    // no further DoIndicatorTitleMouseDown entry.
    centre.OnIndicatorTitleMouseDown = [&](TCustomDBGridQz*, const TGridCoord&, bool& Handled, TMouseButton,
                                           TShiftState, Integer, Integer) {
        log.push_back("hook");
        Handled = true;
    };
    centre.IndicatorTitleMouseDown(g.Grid, cell, mbLeft, {}, 1, 1);
    EXPECT_EQ(log, (std::vector<String>{"DoIndicatorTitleMouseDown", "BuildGlobalPopupMenu",
                                        "ShowDataGroupFooterMenu", "hook"}));
    String caption;
    g.Column("NAME")->GetTitle()->SetCaption("名称");
    centre.GetColumnCaption(g.Grid, g.Column("NAME"), caption);
    EXPECT_EQ(caption, QStringLiteral("名称"));
}

namespace {

struct MenuEntry {
    String Caption;
    bool Enabled;
    TShortCut ShortCut;
    // Comparing whole entries lets a test check caption, enabled state and shortcut of a menu in
    // one expectation, including their order.
    bool operator==(const MenuEntry&) const = default;
};

// Reads the direct children only; items of a submenu are not listed and need a call of their own
// with the submenu as Root.
std::vector<MenuEntry> Entries(TMenuItem* Root)
{
    std::vector<MenuEntry> entries;
    for (Integer i = 0; i < Root->Count(); ++i)
        entries.push_back({Root->Items(i)->GetCaption(), Root->Items(i)->GetEnabled(), Root->Items(i)->GetShortCut()});
    return entries;
}

std::vector<String> Captions(TMenuItem* Root)
{
    std::vector<String> captions;
    for (Integer i = 0; i < Root->Count(); ++i)
        captions.push_back(Root->Items(i)->GetCaption());
    return captions;
}

TShortCut Ctrl(Word Key) { return ShortCut(Key, {ssCtrl}); }

} // namespace

TEST(GridCentre, IndicatorTitleMenuItemsPerMenuSetBit)
{
    ItemsGrid g;
    TDBGridQzCenter centre;
    // An item is enabled only when both settings allow it. Copy is in EditActions but its Can
    // entry is false; paste can be done but geaPasteQz is not in EditActions. Both are still
    // listed, only disabled.
    g.Grid->Can = {true, false, true, true, true};
    g.Grid->EditActions = {geaCutQz, geaCopyQz, geaDeleteQz, geaSelectAllQz};
    TPopupMenu* menu = nullptr;
    // A null menu asks for the shared one: the pointer comes back set to
    // DBGridQzIndicatorTitlePopupMenu(), which Screen owns, so callers must not free it.
    centre.BuildIndicatorTitleMenu(g.Grid, menu);
    ASSERT_EQ(menu, DBGridQzIndicatorTitlePopupMenu());
    EXPECT_EQ(menu->GetName(), QStringLiteral("DBGridQzIndicatorTitlePopupMenu"));
    EXPECT_EQ(menu->GetOwner(), Screen);
    EXPECT_EQ(Entries(menu->GetItems()),
              (std::vector<MenuEntry>{{"错误的列", true, 0},
                                      {"剪贴", true, Ctrl('X')},
                                      {"复制", false, Ctrl('C')},
                                      {"粘贴", false, Ctrl('V')},
                                      {"删除", true, Ctrl('D')},
                                      {"全选", true, Ctrl('A')}}));

    // A second build starts from an empty shared menu; the bits choose.
    centre.SetIndicatorTitleMenus(itmCopyQz | itmSelectAllQz);
    menu = nullptr;
    centre.BuildIndicatorTitleMenu(g.Grid, menu);
    EXPECT_EQ(Captions(menu->GetItems()), (std::vector<String>{"复制", "全选"}));

    // A given menu keeps its items and gets a line first.
    TPopupMenu own(g.Form.get());
    // The item is owned by the menu it is added to, so it is freed together with own.
    auto* first = new TMenuItem(&own);
    first->SetCaption("Own");
    own.GetItems()->Add(first);
    TPopupMenu* given = &own;
    centre.BuildIndicatorTitleMenu(g.Grid, given);
    EXPECT_EQ(given, &own);
    // The separator is added because the given menu already had an item; the shared menu, which
    // starts empty, got none in the builds above.
    EXPECT_EQ(Captions(own.GetItems()), (std::vector<String>{"Own", "-", "复制", "全选"}));
    // The shared menu held two items after the previous build. Building into a given menu empties
    // it as well, so item pointers taken from the shared menu do not survive any later build.
    EXPECT_TRUE(DBGridQzIndicatorTitlePopupMenu()->GetItems()->Count() == 0);

    // When the grid declines the global menu the caller still gets a menu object, just without
    // items, so reading menu->GetItems() stays valid.
    g.Grid->UseGlobalMenu = false;
    menu = nullptr;
    centre.BuildIndicatorTitleMenu(g.Grid, menu);
    EXPECT_EQ(menu->GetItems()->Count(), 0);

    // The hook takes the pointer by reference and may replace it, even with null. The centre
    // leaves that result as it is instead of falling back to the shared menu, so callers have to
    // expect null when a hook is set.
    centre.OnBuildIndicatorTitleMenu = [](TCustomDBGridQz*, TPopupMenu*& Menu) { Menu = nullptr; };
    TPopupMenu* hooked = &own;
    centre.BuildIndicatorTitleMenu(g.Grid, hooked);
    EXPECT_EQ(hooked, nullptr);
}

TEST(GridCentre, ColumnsSubmenuListsCaptionedColumnsAndKeepsOneVisible)
{
    ItemsGrid g;
    TDBGridQzCenter centre;
    centre.SetIndicatorTitleMenus(itmColumnsQz);
    TDBGridColumnsQz* columns = g.Grid->GetColumns();
    // Blank captions keep columns out of the submenu, which leaves exactly the two captioned
    // below. PRICE is hidden as well, to show that a hidden column is listed but unchecked.
    for (Integer i = 0; i < columns->GetCount(); ++i)
        columns->GetColumn(i)->GetTitle()->SetCaption("");
    g.Column("NAME")->GetTitle()->SetCaption("商品|名称");
    g.Column("PRICE")->GetTitle()->SetCaption("价格");
    g.Column("PRICE")->SetVisible(false);

    TPopupMenu* menu = nullptr;
    centre.BuildIndicatorTitleMenu(g.Grid, menu);
    // With only the columns bit set, the submenu is the first item of the menu.
    TMenuItem* submenu = menu->GetItems()->Items(0);
    EXPECT_EQ(Captions(submenu), (std::vector<String>{"商品|名称", "价格"}));
    EXPECT_TRUE(submenu->Items(0)->GetChecked());
    EXPECT_FALSE(submenu->Items(1)->GetChecked());

    g.Grid->MultiTitle = true;
    menu = nullptr;
    centre.BuildIndicatorTitleMenu(g.Grid, menu);
    // The submenu has to be fetched again, because the rebuild emptied the shared menu and the
    // earlier pointer belongs to the previous set of items. With MultiTitle on, the "|" between
    // title levels is shown as " - ".
    submenu = menu->GetItems()->Items(0);
    EXPECT_EQ(Captions(submenu), (std::vector<String>{"商品 - 名称", "价格"}));

    // Showing the hidden column, then hiding it again.
    submenu->Items(1)->Click();
    EXPECT_TRUE(g.Column("PRICE")->GetVisible());
    EXPECT_TRUE(submenu->Items(1)->GetChecked());
    submenu->Items(1)->Click();
    EXPECT_FALSE(g.Column("PRICE")->GetVisible());

    // The last visible column stays.
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i) != g.Column("NAME"))
            columns->GetColumn(i)->SetVisible(false);
    // Clicking would hide NAME, but it is the only visible column left. The click is ignored, and
    // the check mark must stay in step with the column rather than toggle by itself.
    submenu->Items(0)->Click();
    EXPECT_TRUE(g.Column("NAME")->GetVisible());
    EXPECT_TRUE(submenu->Items(0)->GetChecked());
}

TEST(GridCentre, EditItemsActOnTheirGridAndTheDropdownMenuIsCopied)
{
    ItemsGrid g;
    std::vector<String> log;
    g.Grid->Log = &log;
    TDBGridQzCenter centre;
    TImageList images(g.Form.get());
    TPopupMenu dropdown(g.Form.get());
    dropdown.SetImages(&images);
    auto* extra = new TMenuItem(&dropdown);
    extra->SetCaption("导出");
    extra->SetShortCut(Ctrl('E'));
    extra->SetImageIndex(2);
    extra->OnClick = [&](TObject*) { log.push_back("extra"); };
    // The child item is there to show what is not copied: the copy in the grid's menu has the
    // caption, shortcut and click handler, but a count of 0.
    extra->Add(new TMenuItem(&dropdown));
    dropdown.GetItems()->Add(extra);
    g.Grid->Dropdown = &dropdown;

    TPopupMenu* menu = nullptr;
    centre.BuildIndicatorTitleMenu(g.Grid, menu);
    TMenuItem* root = menu->GetItems();
    // Eight items: the columns item at 0, cut, copy, paste, delete and select all at 1 to 5, a
    // line at 6 and the copied dropdown item at 7. The clicks below rely on these positions.
    ASSERT_EQ(root->Count(), 8);
    EXPECT_EQ(root->Items(6)->GetCaption(), QStringLiteral("-"));
    TMenuItem* copy = root->Items(7);
    EXPECT_NE(copy, extra);
    EXPECT_EQ(copy->GetCaption(), QStringLiteral("导出"));
    EXPECT_EQ(copy->GetShortCut(), Ctrl('E'));
    EXPECT_EQ(copy->Count(), 0);
    EXPECT_EQ(menu->GetImages(), &images);
    // The copy is a separate object, yet its click runs the handler of the original item, which is
    // what puts "extra" in the log.
    copy->Click();

    // Copy, paste and cut act on this grid's data; delete with nothing
    // selected leaves it alone.
    TDataSet* items = g.Items.Items.get();
    TField* name = items->FieldByName("NAME");
    // Copy and paste work on the current cell while nothing is selected, so the NAME column has to
    // be made current first.
    g.Grid->SetSelectedIndex(g.Column("NAME")->GetIndex());
    root->Items(2)->Click();
    EXPECT_EQ(Clipboard()->GetAsText(), name->GetAsString());
    Clipboard()->SetAsText(u"新名"_qs);
    root->Items(3)->Click();
    EXPECT_EQ(name->GetAsString(), u"新名"_qs);
    const Integer count = items->GetRecordCount();
    root->Items(4)->Click();
    EXPECT_EQ(items->GetRecordCount(), count);
    // Cut needs a selection to remove a record. With the current row selected the count drops by
    // one, and the clipboard holds the row's text, so the name pasted before is looked for inside
    // it rather than compared with the whole.
    g.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
    root->Items(1)->Click();
    EXPECT_EQ(items->GetRecordCount(), count - 1);
    EXPECT_TRUE(Clipboard()->GetAsText().contains(u"新名"_qs));
    root->Items(5)->Click();
    EXPECT_EQ(g.Grid->GetDataSelection()->GetSelectionType(), gstAll);
    EXPECT_EQ(log, (std::vector<String>{"extra"}));
}

TEST(GridCentre, SpecialFilterEntriesInOrder)
{
    ItemsGrid g;
    TDBGridQzCenter centre;
    TColumnQz* name = g.Column("NAME");
    // The two sort entries and the line after them appear only when automatic sort marking and the
    // title button are both on. The apply entry drops out when filters are applied at once, since
    // there is nothing left to confirm.
    const struct {
        bool AutoSortMarking;
        bool TitleButton;
        bool InstantApply;
        std::vector<String> Lines;
    } cases[] = {
        {true, true, false,
         {"(降序)", "(升序)", "-", "(取消过滤)", "(Apply filter)", "(Custom...)", "(全部)", "(非空)"}},
        {true, true, true, {"(降序)", "(升序)", "-", "(取消过滤)", "(Custom...)", "(全部)", "(非空)"}},
        {true, false, false, {"(取消过滤)", "(Apply filter)", "(Custom...)", "(全部)", "(非空)"}},
        {false, true, true, {"(取消过滤)", "(Custom...)", "(全部)", "(非空)"}},
    };
    const TDBGridQzOptions options = g.Grid->GetOptionsQz();
    for (const auto& c : cases) {
        // Each case starts from the options saved before the loop and changes just this one flag,
        // so no case depends on the one before it.
        g.Grid->SetOptionsQz(c.AutoSortMarking ? options + TDBGridQzOptions{dghAutoSortMarking}
                                               : options - TDBGridQzOptions{dghAutoSortMarking});
        name->GetTitle()->SetTitleButton(c.TitleButton);
        g.Grid->GetSTFilter()->SetInstantApply(c.InstantApply);
        TStringList lines;
        centre.AddSTFilterSpecialItems(g.Grid, name, &lines);
        std::vector<String> texts;
        for (Integer i = 0; i < lines.GetCount(); ++i)
            texts.push_back(lines.GetStrings(i));
        EXPECT_EQ(texts, c.Lines);
        // The attached objects tell the entries apart independently of their captions: descending
        // carries sort item 2, ascending sort item 1. Without the sort entries these positions
        // hold other lines, hence the condition.
        if (c.AutoSortMarking && c.TitleButton) {
            EXPECT_EQ(lines.GetObjects(0), GetPopupListboxItemQzSort(2));
            EXPECT_EQ(lines.GetObjects(1), GetPopupListboxItemQzSort(1));
            EXPECT_EQ(lines.GetObjects(2), GetPopupListboxItemQzLine());
        }
        EXPECT_EQ(lines.GetObjects(lines.GetCount() - 1), GetPopupListboxItemQzSpec(3));
    }
}

TEST(GridCentre, TheFilterSettingsOfTheGrid)
{
    StateGridForm<> f;
    TSTDBGridQzFilter* filter = f.Grid->GetSTFilter();
    EXPECT_FALSE(filter->GetInstantApply());
    // Until it is set, InstantApply follows Local, so it turns true here without counting as
    // stored. Setting it to false afterwards overrides Local and makes it stored.
    filter->SetLocal(true);
    EXPECT_TRUE(filter->GetInstantApply());
    EXPECT_FALSE(filter->IsInstantApplyStored());
    filter->SetInstantApply(false);
    EXPECT_FALSE(filter->GetInstantApply());
    EXPECT_TRUE(filter->IsInstantApplyStored());
}

TEST(GridCentre, FilterValuesComeFromTheMemoryTableWithPickListTexts)
{
    StateGridForm<FakeMemTable> f;
    TDBGridQzCenter centre;
    TColumnQz* name = f.Column(0);
    TStringList keys, picks;
    // Keys and texts pair up by position: 1 shows as 一 and 2 as 二. The value 3 has no key and is
    // listed as it is, which gives the third line of the expected text.
    keys.SetText("1\n2");
    picks.SetText("一\n二");
    name->SetKeyList(&keys);
    name->SetPickList(&picks);
    name->GetSTFilter()->SetExpressionText(QStringLiteral("=二"));
    TStringList lines;
    centre.FillSTFilterListValues(f.Grid, name, &lines);
    EXPECT_EQ(lines.GetText(), QStringLiteral("一\r\n二\r\n3\r\n"));
    EXPECT_EQ(name->GetSTFilter()->Expression().FirstOp, stfoEqualQz);
    // The flag is down again once the call returns; code that checks it would otherwise still take
    // the list as being filled.
    EXPECT_FALSE(f.Grid->GetSTFilter()->IsFillingList());
    ASSERT_TRUE(f.Data->LastValueList);
    EXPECT_EQ(name->GetSTFilter()->GetValueListSource(), f.Data->LastValueList);
    EXPECT_TRUE(f.Data->LastValueList->FilterText.isEmpty()) << "a column's own filter does not restrict its list";

    // The other columns' filters do, with like patterns and no null style.
    f.Column(1)->GetSTFilter()->SetExpressionText(QStringLiteral("> 1.5 or =null"));
    centre.FillSTFilterListValues(f.Grid, name, &lines);
    EXPECT_EQ(f.Data->LastValueList->FilterText, QStringLiteral("( [AMOUNT] > 1.5 OR [AMOUNT] IS NULL) "));
    f.Column(1)->GetSTFilter()->Clear();
    f.Column(2)->GetSTFilter()->SetExpressionText(QStringLiteral("!~x%"));
    centre.FillSTFilterListValues(f.Grid, f.Column(1), &lines);
    // The list is for column 1, so the filters of the other two are joined with AND. NAME was
    // filtered by the text 二, but the data holds keys, so the condition compares with '2'.
    EXPECT_EQ(f.Data->LastValueList->FilterText, QStringLiteral(" [NAME] = '2' AND  Not ( [NOTE] Like 'x%') "));
}
