// The keep-open popup menu: a keep-open item runs its click and the menu
// stays open, an ordinary item closes it, one record per menu window, and
// the global popup list comes back on every path.
#include "GridFixtures.h"
#include "ToolCtrlsQz.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Owner is declared before Menu because Menu's initializer reads Owner.get(), and members are
// built in declaration order. Menu is a raw pointer since the component passed to its constructor
// owns it.
struct MenuFixture {
    TGuiDriver Driver;
    std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
    TPopupMenuQz* Menu = new TPopupMenuQz(Owner.get());
    int Clicks = 0;

    // KeepOpen is the inverse of the property it sets. The click handler counts and also flips the
    // check mark, so a test can tell from the mark that a click really ran: checked after one
    // click, unchecked after two. The handler captures this, so the fixture must stay where it was
    // built.
    TMenuItemQz* Add(const String& Caption, bool KeepOpen)
    {
        auto* item = new TMenuItemQz(Menu);
        item->SetCaption(Caption);
        item->SetCloseMenuOnClick(!KeepOpen);
        item->OnClick = [this, item](TObject*) {
            ++Clicks;
            item->SetChecked(!item->GetChecked());
        };
        Menu->GetItems()->Add(item);
        return item;
    }
};

// Takes the centre of the action from the menu's own layout, so the menu has to be showing
// already. sendEvent delivers directly, which means the handlers have run by the time each call
// returns.
void ClickAction(QMenu& Menu, QAction* Action)
{
    const QPoint at = Menu.actionGeometry(Action).center();
    QMouseEvent move(QEvent::MouseMove, at, Menu.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&Menu, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, Menu.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&Menu, &press);
    // The last button argument is the state after the event, hence NoButton here although the left
    // button caused it.
    QMouseEvent release(QEvent::MouseButtonRelease, at, Menu.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&Menu, &release);
}

// The key goes to whichever action is active, so the action is made active first.
void PressEnterOn(QMenu& Menu, QAction* Action)
{
    Menu.setActiveAction(Action);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&Menu, &enter);
}

} // namespace

TEST(PopupMenuQz, AKeepOpenItemRunsItsClickAndTheMenuStaysOpen)
{
    MenuFixture f;
    TMenuItemQz* column = f.Add(QStringLiteral("Column"), true);
    TMenuItemQz* close = f.Add(QStringLiteral("Close"), false);
    EXPECT_TRUE(TMenuItemQz(nullptr).GetCloseMenuOnClick());
    std::vector<bool> states;
    Integer records = 0;
    // The hook runs while Popup is still in progress, which is the only time the menu window and
    // its record can be inspected.
    SetPopupMenuHook([&](TPopupMenu&, QMenu& shown) {
        records = PopupListQz->GetMenuWindowCount();
        QAction* action = MenuItemAction(shown, column);
        ClickAction(shown, action);
        states.push_back(shown.isVisible());
        states.push_back(action->isChecked());
        PressEnterOn(shown, action);
        states.push_back(shown.isVisible());
        states.push_back(action->isChecked());
        // Expected states in order: the mouse click leaves the menu visible and checked, Enter
        // leaves it visible and unchecked, and the ordinary item hides it. That makes three clicks
        // in total.
        ClickAction(shown, MenuItemAction(shown, close));
        states.push_back(shown.isVisible());
    });
    f.Menu->Popup(10, 10);
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    SetPopupMenuHook(nullptr);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(states, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(f.Clicks, 3);
    EXPECT_TRUE(close->GetChecked());
    EXPECT_EQ(PopupListQz->GetMenuWindowCount(), 0);
}

TEST(PopupMenuQz, RecordsAndTheirOperations)
{
    MenuFixture f;
    TMenuItemQz* keep = f.Add(QStringLiteral("Keep"), true);
    auto* sub = new TMenuItem(f.Menu);
    sub->SetCaption(QStringLiteral("Sub"));
    f.Menu->GetItems()->Add(sub);
    auto* inner = new TMenuItem(f.Menu);
    sub->Add(inner);
    TMenuItem* root = f.Menu->GetItems();
    // Records are keyed by the root item: adding the same root again returns the existing record
    // and the count stays at 1.
    TPopupMenuWinQz* record = PopupListQz->AddMenuWindow(root);
    EXPECT_EQ(PopupListQz->AddMenuWindow(root), record);
    EXPECT_EQ(PopupListQz->GetMenuWindowCount(), 1);
    EXPECT_EQ(PopupListQz->FindMenuWindow(root), record);
    record->MenuWindow = 77;

    bool passOn = false;
    PopupListQz->ClickItemAtPos(root, 1, passOn); // a submenu: nothing
    EXPECT_FALSE(passOn);
    PopupListQz->ClickItemAtPos(root, 0, passOn);
    EXPECT_FALSE(passOn);
    EXPECT_EQ(f.Clicks, 1);
    // The inner item is an ordinary one, so passOn turns true and its click is left to the normal
    // handling. The keep-open item below sets passOn back to false and raises Clicks to 2.
    PopupListQz->ClickItemKeepOpen(inner->GetCommand(), passOn);
    EXPECT_TRUE(passOn);
    PopupListQz->ClickItemKeepOpen(keep->GetCommand(), passOn);
    EXPECT_FALSE(passOn);
    EXPECT_EQ(f.Clicks, 2);

    // Removal goes by the window handle stored in the record above, not by the root item.
    PopupListQz->RemoveMenuWindow(77);
    EXPECT_EQ(PopupListQz->FindMenuWindow(root), nullptr);
}

TEST(PopupMenuQz, ThePopupListComesBackAlsoWhenAClickRaises)
{
    MenuFixture f;
    TMenuItemQz* item = f.Add(QStringLiteral("Fails"), false);
    item->OnClick = [](TObject*) { throw Exception(QStringLiteral("click failed")); };
    TPopupList* before = PopupList;
    TPopupList* during = nullptr;
    SetPopupMenuHook([&](TPopupMenu&, QMenu& shown) {
        during = PopupList;
        ClickAction(shown, MenuItemAction(shown, item));
    });
    // The exception has to travel out of Popup to the caller, and the global list must still be
    // restored on the way.
    EXPECT_THROW(f.Menu->Popup(10, 10), Exception);
    SetPopupMenuHook(nullptr);
    EXPECT_EQ(during, PopupListQz);
    EXPECT_EQ(PopupList, before);
}
