// The data grid's menus: which menu a right click opens, the shared global
// popup built from it, and the aggregate menu of a group-footer cell.
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzMenus.h"
#include "GuiDriver.h"
#include "MemDataSet.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Records where it was opened.
class TOpenedMenu : public TPopupMenu {
    T_CLASS(TOpenedMenu, TPopupMenu)
public:
    // One item, so that the menu has something to show.
    TOpenedMenu(TComponent* AOwner, const String& Caption) : TPopupMenu(AOwner)
    {
        auto* item = new TMenuItem(this);
        item->SetCaption(Caption);
        GetItems()->Add(item);
    }
    int Opened = 0;
    // Counts the call and then runs the inherited popup, so the hook set with SetPopupMenuHook
    // still gets to see the menu.
    void Popup(Integer X, Integer Y) override
    {
        ++Opened;
        TPopupMenu::Popup(X, Y);
    }
};

// A shown grid with its indicator over a string, a boolean and a float field. The three types
// matter to the aggregate menu test, which expects a different set of items for each.
struct MenuForm {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TDBGridQz* Grid = nullptr;

    MenuForm()
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("PAID", ftBoolean);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddRow({Variant("a"), Variant(true), Variant(1.0)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 240);
        Grid = new TDBGridQz(Form.get());
        for (const char* name : {"NAME", "PAID", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 360, 200);
        Grid->SetDataSource(Source.get());
        // The indicator and the three columns.
        Grid->SetColCount(4); // the layout is not built yet
        Form->Show();
        Driver.ProcessEvents();
        // The hook receives each popup as a Qt menu. This one does nothing, so a test that does
        // not count popups need not install its own.
        SetPopupMenuHook([](TPopupMenu&, QMenu&) {});
    }
    // The hook is global and can hold references to a test's locals, as the counting hook below
    // does, so it must not stay installed for the next test.
    ~MenuForm() { SetPopupMenuHook(nullptr); }

    // The middle of a grid cell.
    TPoint CellPoint(Integer Col, Integer Row)
    {
        TRect rect;
        Grid->GetCellRect(Col, Row, rect);
        return Point((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    }
    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
};

// Lists the top-level items only; sub-items are not visited.
std::vector<String> Captions(TMenu* Menu)
{
    std::vector<String> captions;
    for (Integer i = 0; i < Menu->GetItems()->Count(); ++i)
        captions.push_back(Menu->GetItems()->Items(i)->GetCaption());
    return captions;
}

} // namespace

TEST(DBGridMenus, ARightClickOpensTheMenuOfWhatWasClicked)
{
    MenuForm f;
    auto* titleMenu = new TOpenedMenu(f.Form.get(), "title");
    auto* paramsMenu = new TOpenedMenu(f.Form.get(), "title params");
    auto* columnMenu = new TOpenedMenu(f.Form.get(), "column");
    auto* gridMenu = new TOpenedMenu(f.Form.get(), "grid");
    TOpenedMenu* menus[] = {titleMenu, paramsMenu, columnMenu, gridMenu};
    int shown = 0;
    // This counts popups of whatever menu, while Opened counts them per menu, so a second menu
    // shown by mistake is noticed even if it is not in the list.
    SetPopupMenuHook([&](TPopupMenu&, QMenu&) { ++shown; });
    // A data cell of a column without a menu of its own gets the grid's;
    // the indicator column has no column.
    struct Case {
        const char* Name;
        Integer Col, Row;
        // Which of the four menus are assigned in the case. Over a title the column title's menu
        // wins, then the one of the title params, then the column's. Over a data cell the title
        // menus are ignored: the column's menu wins, then the grid's.
        bool Title, Params, ColumnMenu, GridMenu;
        // Null means that no menu at all may open.
        TOpenedMenu* Opened;
    } cases[] = {
        {"column title", 1, 0, true, true, true, true, titleMenu},
        {"titles of the grid", 1, 0, false, true, true, true, paramsMenu},
        {"title of a column", 1, 0, false, false, true, true, columnMenu},
        {"data cell", 1, 1, true, true, true, true, columnMenu},
        {"column without a menu", 1, 1, true, true, false, true, gridMenu},
        {"data cell, nothing assigned", 1, 1, false, false, false, false, nullptr},
        {"title, nothing assigned", 1, 0, false, false, false, false, nullptr},
        {"indicator", 0, 1, true, true, true, true, gridMenu},
        {"none", 0, 1, true, true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        // All four assignments are made in each case, null included, so that nothing remains from
        // the case before.
        f.Column(0)->GetTitle()->SetPopupMenu(c.Title ? titleMenu : nullptr);
        f.Grid->GetTitleParams()->SetPopupMenu(c.Params ? paramsMenu : nullptr);
        f.Column(0)->SetPopupMenu(c.ColumnMenu ? columnMenu : nullptr);
        f.Grid->SetPopupMenu(c.GridMenu ? gridMenu : nullptr);
        for (TOpenedMenu* menu : menus)
            menu->Opened = 0;
        shown = 0;
        f.Driver.Click(f.Grid, f.CellPoint(c.Col, c.Row), mbRight);
        EXPECT_EQ(shown, c.Opened ? 1 : 0) << c.Name << ": menus shown";
        for (TOpenedMenu* menu : menus) {
            EXPECT_EQ(menu->Opened, menu == c.Opened ? 1 : 0) << c.Name;
            if (menu == c.Opened)
                EXPECT_EQ(menu->GetPopupComponent(), f.Grid) << c.Name;
        }
    }

    // The indicator-title menu when nothing else is found.
    f.Grid->GetPopupMenuParams()->UseIndicatorMenu = true;
    // The last case left the grid without a menu, so the search ends at the indicator-title menu.
    // BuildMenuOnPopup has not been set here, and that menu itself is returned instead of the
    // shared global popup.
    TPopupMenu* menu = f.Grid->BuildCellContextMenu({});
    EXPECT_EQ(menu, DBGridQzIndicatorTitlePopupMenu());

    // The menu key opens the menu of the current cell; OnContextPopup may
    // keep it shut.
    f.Grid->GetPopupMenuParams()->UseIndicatorMenu = false;
    f.Column(0)->SetPopupMenu(columnMenu);
    columnMenu->Opened = 0;
    // Makes the data cell of the first column current, the column that was just given its menu.
    f.Grid->MoveColRow(1, 1, false, false);
    // A context menu message sent by the keyboard carries the position -1, -1 in place of a mouse
    // point, so the grid has to go by its current cell.
    f.Grid->Perform(WM_CONTEXTMENU, f.Grid->GetHandle(), PointToLParam(-1, -1));
    EXPECT_EQ(columnMenu->Opened, 1);
    // Setting Handled ends the request before a menu is looked up or shown, so the right click
    // below leaves the count at 1.
    f.Grid->OnContextPopup = [](TObject*, const TPoint&, bool& Handled) { Handled = true; };
    f.Driver.Click(f.Grid, f.CellPoint(1, 1), mbRight);
    EXPECT_EQ(columnMenu->Opened, 1);
}

namespace {

// An item class of its own whose Assign cannot take another item.
class TStubbornItem : public TMenuItem {
    T_CLASS(TStubbornItem, TMenuItem)
public:
    using TMenuItem::TMenuItem;
    // A clone that relied on Assign would fail on this item, so the test shows that its caption,
    // check mark and sub-items are carried over all the same.
    void Assign(TPersistent*) override { throw EConvertError(QStringLiteral("cannot assign")); }
};

} // namespace

TEST(DBGridMenus, TheGlobalPopupClonesTheMenuThenAddsTheCentresItems)
{
    MenuForm f;
    // Asks for the menu that was found to be cloned into the shared global popup.
    f.Grid->GetPopupMenuParams()->BuildMenuOnPopup = true;
    auto* gridMenu = new TPopupMenu(f.Form.get());
    auto* print = new TMenuItem(gridMenu);
    print->SetCaption("打印");
    int prints = 0;
    // The handler counts on the original item; clicking the clone later must reach it.
    print->OnClick = [&](TObject*) { ++prints; };
    gridMenu->GetItems()->Add(print);
    auto* more = new TStubbornItem(gridMenu);
    more->SetCaption("更多");
    more->SetChecked(true);
    gridMenu->GetItems()->Add(more);
    auto* sub = new TMenuItem(gridMenu);
    sub->SetCaption("子项");
    more->Add(sub);
    f.Grid->SetPopupMenu(gridMenu);

    TPopupMenu* global = f.Grid->BuildCellContextMenu({});
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global, DBGridQzGlobalPopupMenu());
    EXPECT_EQ(global->GetName(), QStringLiteral("DBGridQzGlobalPopupMenu"));
    // Owned by Screen and not by a grid or form, so the shared popup does not go away with this
    // test's form.
    EXPECT_EQ(global->GetOwner(), Screen);
    // The separator sets the clones off from the centre's items, and stands at the end here
    // because the indicator menu is not in use and none follow.
    EXPECT_EQ(Captions(global), (std::vector<String>{"打印", "更多", "-"}));
    TMenuItem* clonedMore = global->GetItems()->Items(1);
    EXPECT_NE(clonedMore, more);
    // The clone has the class of its original, not plain TMenuItem.
    EXPECT_EQ(clonedMore->ClassType(), TStubbornItem::StaticClass());
    EXPECT_TRUE(clonedMore->GetChecked());
    ASSERT_EQ(clonedMore->Count(), 1);
    EXPECT_EQ(clonedMore->Items(0)->GetCaption(), QStringLiteral("子项"));
    global->GetItems()->Items(0)->Click();
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(gridMenu->GetItems()->Count(), 2); // the original stays whole

    // Nothing found: only the centre's items, with no leading separator.
    f.Grid->SetPopupMenu(nullptr);
    f.Grid->GetPopupMenuParams()->UseIndicatorMenu = true;
    // The same global menu is built anew, so the clones from the build before must be gone.
    global = f.Grid->BuildCellContextMenu({});
    ASSERT_GT(global->GetItems()->Count(), 0);
    EXPECT_NE(global->GetItems()->Items(0)->GetCaption(), QStringLiteral("-"));
    f.Grid->GetPopupMenuParams()->UseIndicatorMenu = false;
    global = f.Grid->BuildCellContextMenu({});
    // With no menu found and no centre's items the popup is still returned, but empty.
    EXPECT_EQ(global->GetItems()->Count(), 0);
}

TEST(DBGridMenus, TheAggregateMenuOffersWhatTheFieldAllows)
{
    MenuForm f;
    // Captions and tags run in parallel. A string offers neither Sum nor Average, a boolean offers
    // Sum but not Average, and a float offers both.
    struct Case {
        Integer Column;
        std::vector<String> Captions;
        std::vector<Integer> Tags;
    } cases[] = {
        {0, {"Max", "Min", "Count", "(Empty)"}, {4, 5, 3, 0}},
        {1, {"Sum", "Max", "Min", "Count", "(Empty)"}, {1, 4, 5, 3, 0}},
        {2, {"Sum", "Max", "Min", "Count", "Average", "(Empty)"}, {1, 4, 5, 3, 2, 0}},
    };
    TGridDataGroupFooterQz* groupFooter = f.Grid->GetDataGrouping()->GetFooters()->Add();
    // Finds the footer's cell for a given column.
    const auto cellOf = [&](TColumnQz* Column) { return groupFooter->GetColumnItems()->FindColumnItem(Column); };
    for (const Case& c : cases) {
        TGridDataGroupFooterColumnItemQz* footer = cellOf(f.Column(c.Column));
        // A null menu asks the grid to create one. It comes back through the same variable and is
        // owned by the grid.
        TPopupMenu* menu = nullptr;
        f.Grid->FillDataGroupFooterMenu(footer, menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetOwner(), f.Grid);
        EXPECT_EQ(Captions(menu), c.Captions) << c.Column;
        std::vector<Integer> tags;
        for (Integer i = 0; i < menu->GetItems()->Count(); ++i) {
            auto* item = dynamic_cast<TDBGridQzMenuItem*>(menu->GetItems()->Items(i));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetGrid(), f.Grid);
            // Each item carries its grid and footer cell, so a click needs no other context to
            // know what to change.
            EXPECT_EQ(item->GetFooterItem(), footer);
            tags.push_back(item->GetTag());
        }
        EXPECT_EQ(tags, c.Tags) << c.Column;
        // The second item is Min with tag 5 for the string column and Max with tag 4 for the other
        // two; the click must store that tag as the cell's value type.
        menu->GetItems()->Items(1)->Click();
        EXPECT_EQ(footer->GetValueType(), c.Tags[1]);
    }

    // A given menu with items first gets a separator.
    auto* given = new TPopupMenu(f.Form.get());
    auto* first = new TMenuItem(given);
    first->SetCaption("first");
    given->GetItems()->Add(first);
    // A menu that is not null is filled in place, after the items it already has.
    TPopupMenu* menu = given;
    f.Grid->FillDataGroupFooterMenu(cellOf(f.Column(0)), menu);
    EXPECT_EQ(Captions(given), (std::vector<String>{"first", "-", "Max", "Min", "Count", "(Empty)"}));
}
