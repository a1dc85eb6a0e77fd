// Popup menus: the item tree and its ownership, clicks on a shown menu,
// radio and auto-check items, and a replaced popup list that keeps the
// menu open.
#include "ControlFixtures.h"
#include "GuiDriver.h"
#include "Menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// A popup menu without a form. Owner owns the menu, and AddItem makes items that the menu owns as
// well as shows, which decides what Clear frees in the tree test.
struct MenuFixture {
    TGuiDriver Driver;
    std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
    TPopupMenu* Menu = new TPopupMenu(Owner.get());

    TMenuItem* AddItem(const String& caption, TMenuItem* parent = nullptr)
    {
        // The menu is made the owner even for a sub-item; the parent only decides where the item
        // hangs in the tree.
        auto* item = new TMenuItem(Menu);
        item->SetCaption(caption);
        (parent ? parent : Menu->GetItems())->Add(item);
        return item;
    }
};

// Sends a press and a release straight to the menu at the centre of the action, so the click has
// been handled on return. The menu must be shown, because the position comes from its layout.
void ClickAction(QMenu& menu, QAction* action)
{
    const QPoint at = menu.actionGeometry(action).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, menu.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&menu, &press);
    // On a release the buttons argument holds what is still down, so it is NoButton here while the
    // press has LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&menu, &release);
}

void PressEnterOn(QMenu& menu, QAction* action)
{
    // Return acts on the active action, so the action is made active before the key is sent.
    menu.setActiveAction(action);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &enter);
}

// Keeps the menu open for items tagged 1 and toggles them.
class KeepOpenList : public TPopupList {
public:
    std::vector<String> Seen;
    // Returning true tells the menu that the click is dealt with and it stays open; false lets the
    // normal course run, which closes it and fires OnClick. The caption is recorded in both cases.
    bool ItemClicked(TMenuItem* Item) override
    {
        Seen.push_back(Item->GetCaption());
        if (Item->GetTag() != 1)
            return false;
        Item->SetChecked(!Item->GetChecked());
        return true;
    }
};

// Swaps the global list for the length of a scope. Previous is read before the constructor body
// overwrites PopupList, and the destructor body puts it back before List is destroyed, so the
// global does not point at a dead list.
struct ReplacedPopupList {
    TPopupList* Previous = PopupList;
    KeepOpenList List;
    ReplacedPopupList() { PopupList = &List; }
    ~ReplacedPopupList() { PopupList = Previous; }
};

} // namespace

TEST(ShortCut, ValuesAndTexts)
{
    // The key code sits in the low bits and the shift state in the high ones: 16384 for Ctrl plus
    // 70 for F is 16454, and 32768 for Alt plus 40 for Down is 32808.
    EXPECT_EQ(ShortCut('F', {ssCtrl}), 16454);
    EXPECT_EQ(ShortCut(VK_DOWN, {ssAlt}), 32808);
    struct Case {
        TShortCut Value;
        const char16_t* Text;
    } cases[] = {
        {16454, u"Ctrl+F"},         {32808, u"Alt+Down"},        {ShortCut(VK_RETURN, {ssShift, ssCtrl}), u"Shift+Ctrl+Enter"},
        {ShortCut(VK_F2, {}), u"F2"}, {ShortCut(VK_DELETE, {ssCtrl}), u"Ctrl+Del"}, {ShortCut(VK_OEM_7, {ssCtrl}), u"Ctrl+'"},
        {ShortCut('5', {ssAlt}), u"Alt+5"},
    };
    // Each pair is checked both ways, so the text written for a value must also be read back as
    // that value. Shift is written before Ctrl.
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.Value), String::fromUtf16(c.Text));
        EXPECT_EQ(TextToShortCut(String::fromUtf16(c.Text)), c.Value) << c.Value;
    }
    // Reading ignores case. An unknown key name gives 0 as a whole, not a value with just the Ctrl
    // bit set.
    EXPECT_EQ(TextToShortCut(QStringLiteral("ctrl+f")), 16454);
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Nothing")), 0);
    EXPECT_EQ(ShortCutToText(0), String());
    Word key = 0;
    TShiftState shift;
    ShortCutToKey(32808, key, shift);
    EXPECT_EQ(key, VK_DOWN);
    EXPECT_TRUE(shift == TShiftState{ssAlt});
}

TEST(MenuItems, TreeEditingFreesOwnedItemsAndDetachesForeignOnes)
{
    MenuFixture f;
    TMenuItem* a = f.AddItem(QStringLiteral("A"));
    TMenuItem* b = f.AddItem(QStringLiteral("B"));
    // Owned by the fixture's Owner instead of the menu, so it should survive when the menu clears
    // its items.
    auto* foreign = new TMenuItem(f.Owner.get());
    foreign->SetCaption(QStringLiteral("&Foreign"));
    f.Menu->GetItems()->Insert(1, foreign);
    TMenuItem* sub = f.AddItem(QStringLiteral("Sub"), b);

    TMenuItem* root = f.Menu->GetItems();
    // The root holds A, Foreign and B in that order. Sub hangs below B and is not counted.
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Items(1), foreign);
    // The search ignores the accelerator mark and case: "foreign" finds "&Foreign".
    EXPECT_EQ(root->Find(QStringLiteral("foreign")), foreign);
    EXPECT_EQ(sub->GetParentMenu(), f.Menu);
    EXPECT_EQ(f.Menu->FindItem(sub->GetCommand()), sub);
    EXPECT_THROW(root->Add(sub), Exception); // already in a menu

    root->Remove(a); // detached, still alive
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(root->Count(), 2);
    // Put back so that Clear has it to free; a removed item would no longer be in the tree.
    root->Add(a);

    // Taken before Clear. The menu loses A, B and the nested Sub, thus three; Foreign was never
    // among its components.
    const Integer menuComponents = f.Menu->GetComponentCount();
    root->Clear();
    EXPECT_EQ(root->Count(), 0);
    EXPECT_EQ(f.Menu->GetComponentCount(), menuComponents - 3); // a, b and sub freed
    EXPECT_EQ(foreign->GetParent(), nullptr);                    // only detached
    EXPECT_EQ(foreign->GetCaption(), QStringLiteral("&Foreign"));
}

TEST(MenuItems, RadioAndAutoCheckItems)
{
    MenuFixture f;
    TMenuItem* r1 = f.AddItem(QStringLiteral("R1"));
    TMenuItem* r2 = f.AddItem(QStringLiteral("R2"));
    TMenuItem* other = f.AddItem(QStringLiteral("Other group"));
    for (TMenuItem* i : {r1, r2, other})
        i->SetRadioItem(true);
    // Moves the item out of the group of R1 and R2 before anything is checked; within one group,
    // checking R1 would uncheck it.
    other->SetGroupIndex(2);
    other->SetChecked(true);
    r1->SetChecked(true);
    r2->SetChecked(true);
    // Checking R2 unchecks R1, its neighbour in the same group, while the item in group 2 keeps
    // its mark.
    EXPECT_FALSE(r1->GetChecked());
    EXPECT_TRUE(r2->GetChecked());
    EXPECT_TRUE(other->GetChecked());

    TMenuItem* toggle = f.AddItem(QStringLiteral("Toggle"));
    toggle->SetAutoCheck(true);
    int clicks = 0;
    toggle->OnClick = [&](TObject*) { ++clicks; };
    // With AutoCheck on, Click itself flips Checked; the handler just counts.
    toggle->Click();
    EXPECT_TRUE(toggle->GetChecked());
    toggle->SetEnabled(false);
    // A click on a disabled item must not reach OnClick, so the count stays at 1.
    toggle->Click();
    EXPECT_EQ(clicks, 1);
}

TEST(MenuItems, AssignCopiesSettingsAndEventsButNotSubItems)
{
    MenuFixture f;
    TMenuItem* source = f.AddItem(QStringLiteral("&Source"));
    f.AddItem(QStringLiteral("Child"), source);
    // Declared after the fixture and thus destroyed before it, while its owner is still alive.
    TImageList images(f.Owner.get());
    TBitmap picture;
    // An unequal width and height that a new, empty bitmap would not have, so a copied width of 4
    // shows that the picture came along.
    picture.SetWidth(4);
    picture.SetHeight(3);
    source->SetBitmap(&picture);
    source->SetAutoCheck(true);
    source->SetAutoHotkeys(maManual);
    source->SetAutoLineReduction(maAutomatic);
    source->SetBreak(true);
    source->SetSubMenuImages(&images);
    source->SetDefault(true);
    source->SetEnabled(false);
    source->SetGroupIndex(3);
    source->SetHelpContext(42);
    source->SetHint(QStringLiteral("hint"));
    source->SetImageIndex(5);
    source->SetRadioItem(true);
    source->SetChecked(true);
    source->SetShortCut(ShortCut('X', {ssCtrl}));
    source->SetVisible(false);
    // Each handler leaves its own word here. Calling the handlers through the copy shows that
    // every event was taken over and none was mixed up with another.
    std::vector<String> fired;
    source->OnClick = [&](TObject*) { fired.push_back(QStringLiteral("click")); };
    source->OnDrawItem = [&](TObject*, TCanvas*, TRect, bool) { fired.push_back(QStringLiteral("draw")); };
    source->OnAdvancedDrawItem = [&](TObject*, TCanvas*, TRect, TOwnerDrawState) {
        fired.push_back(QStringLiteral("advanced"));
    };
    source->OnMeasureItem = [&](TObject*, TCanvas*, Integer&, Integer&) { fired.push_back(QStringLiteral("measure")); };

    TMenuItem copy(nullptr);
    copy.Assign(source);
    EXPECT_EQ(copy.GetCaption(), QStringLiteral("&Source"));
    // The source has a child at this point, so 0 shows that sub-items are left behind.
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.GetBitmap()->GetWidth(), 4);
    EXPECT_TRUE(copy.GetAutoCheck());
    EXPECT_EQ(copy.GetAutoHotkeys(), maManual);
    EXPECT_EQ(copy.GetAutoLineReduction(), maAutomatic);
    EXPECT_TRUE(copy.GetBreak());
    EXPECT_EQ(copy.GetSubMenuImages(), &images);
    EXPECT_TRUE(copy.GetDefault());
    EXPECT_FALSE(copy.GetEnabled());
    EXPECT_EQ(copy.GetGroupIndex(), 3);
    EXPECT_EQ(copy.GetHelpContext(), 42);
    EXPECT_EQ(copy.GetHint(), QStringLiteral("hint"));
    EXPECT_EQ(copy.GetImageIndex(), 5);
    EXPECT_TRUE(copy.GetRadioItem());
    EXPECT_TRUE(copy.GetChecked());
    EXPECT_EQ(copy.GetShortCut(), ShortCut('X', {ssCtrl}));
    EXPECT_FALSE(copy.GetVisible());
    Integer width = 0, height = 0;
    // The handlers are called directly. They ignore their arguments, so a null canvas and an empty
    // rectangle will do.
    copy.OnClick(&copy);
    copy.OnDrawItem(&copy, nullptr, TRect(), false);
    copy.OnAdvancedDrawItem(&copy, nullptr, TRect(), {});
    copy.OnMeasureItem(&copy, nullptr, width, height);
    EXPECT_EQ(fired, (std::vector<String>{QStringLiteral("click"), QStringLiteral("draw"), QStringLiteral("advanced"),
                                          QStringLiteral("measure")}));

    TAction action(f.Owner.get());
    action.SetCaption(QStringLiteral("Action"));
    source->SetAction(&action);
    // Assigned a second time, now that the source is linked to an action, to see that the link is
    // copied along with the settings.
    copy.Assign(source);
    EXPECT_EQ(copy.GetAction(), &action);

    TFont font;
    try {
        copy.Assign(&font);
        // FAIL returns from the test instead of throwing, so the catch below cannot hide a missing
        // exception.
        FAIL() << "a font is no menu item";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TFont to a TMenuItem"));
    }
}

TEST(PopupMenu, ClickedItemRunsAfterTheMenuCloses)
{
    MenuFixture f;
    TMenuItem* open = f.AddItem(QStringLiteral("打开"));
    TMenuItem* save = f.AddItem(QStringLiteral("保存"));
    f.AddItem(QStringLiteral("-"));
    TMenuItem* hidden = f.AddItem(QStringLiteral("Hidden"));
    hidden->SetVisible(false);
    save->SetShortCut(ShortCut('S', {ssCtrl}));
    std::vector<String> clicked;
    bool menuWasOpen = false;
    // Takes the caption from the sender, so the same handler can serve both items and still tell
    // which one was clicked.
    open->OnClick = [&](TObject* sender) { clicked.push_back(static_cast<TMenuItem*>(sender)->GetCaption()); };
    save->OnClick = open->OnClick;
    int popups = 0;
    f.Menu->OnPopup = [&](TObject*) { ++popups; };

    struct Case {
        bool ByKey;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        clicked.clear();
        // The hook runs inside Popup with the menu on the screen, and plays the user: it picks an
        // item by mouse or by key.
        SetPopupMenuHook([&](TPopupMenu&, QMenu& shown) {
            QAction* action = MenuItemAction(shown, save);
            // In a lambda ASSERT leaves just the lambda. The test goes on after Popup and would
            // then fail on the empty click list.
            ASSERT_NE(action, nullptr);
            // Qt shows what follows the tab as the shortcut column of the item.
            EXPECT_EQ(action->text(), QStringLiteral("保存\tCtrl+S"));
            EXPECT_EQ(MenuItemAction(shown, hidden), nullptr);
            EXPECT_EQ(shown.actions().size(), 3); // two items and the separator
            c.ByKey ? PressEnterOn(shown, action) : ClickAction(shown, action);
            EXPECT_TRUE(clicked.empty()); // not before the menu has closed
            menuWasOpen = shown.isVisible();
        });
        f.Menu->Popup(100, 100);
        // The hook refers to locals of this test, so it must be gone before they are.
        SetPopupMenuHook(nullptr);
        EXPECT_FALSE(menuWasOpen);
        // Checked without processing further events: by the time Popup returns, the menu has
        // closed and the click has been delivered, exactly once.
        EXPECT_EQ(clicked, std::vector<String>{QStringLiteral("保存")}) << c.ByKey;
    }
    EXPECT_EQ(popups, 2);
}

TEST(PopupMenu, ReplacedPopupListKeepsTheMenuOpen)
{
    MenuFixture f;
    TMenuItem* column = f.AddItem(QStringLiteral("Column"));
    // Tag 1 is what KeepOpenList looks for; the Close item keeps another tag and takes the normal
    // course.
    column->SetTag(1);
    TMenuItem* close = f.AddItem(QStringLiteral("Close"));
    int closeClicks = 0;
    close->OnClick = [&](TObject*) { ++closeClicks; };
    ReplacedPopupList replaced;

    // Two entries for the first click (open, checked), two for Enter (still open, unchecked again)
    // and one after Close (shut): true, true, true, false, false.
    std::vector<bool> states;
    SetPopupMenuHook([&](TPopupMenu&, QMenu& shown) {
        QAction* action = MenuItemAction(shown, column);
        ClickAction(shown, action);
        states.push_back(shown.isVisible());
        states.push_back(action->isChecked()); // check mark redrawn
        PressEnterOn(shown, action);
        states.push_back(shown.isVisible());
        states.push_back(action->isChecked());
        ClickAction(shown, MenuItemAction(shown, close));
        states.push_back(shown.isVisible());
    });
    f.Menu->Popup(10, 10);
    SetPopupMenuHook(nullptr);

    EXPECT_EQ(states, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_FALSE(column->GetChecked());
    EXPECT_EQ(closeClicks, 1);
    // The list is asked about Close as well. It answers false, which is why that item's OnClick
    // runs.
    EXPECT_EQ(replaced.List.Seen, (std::vector<String>{QStringLiteral("Column"), QStringLiteral("Column"),
                                                       QStringLiteral("Close")}));
}

TEST(PopupMenu, ControlMenuOpensWithItsControlAsPopupComponent)
{
    MenuFixture f;
    auto* control = new TControl(f.Owner.get());
    f.AddItem(QStringLiteral("Item"));
    // A control without a menu of its own, and here without a parent to ask, opens nothing and
    // reports false.
    EXPECT_FALSE(ShowControlPopupMenu(control, Point(5, 5)));
    control->SetPopupMenu(f.Menu);
    bool shown = false;
    // The popup component must be set by the time the hook runs, since handlers use it to learn
    // which control the menu was opened for.
    SetPopupMenuHook([&](TPopupMenu& menu, QMenu&) { shown = menu.GetPopupComponent() == control; });
    EXPECT_TRUE(ShowControlPopupMenu(control, Point(5, 5)));
    EXPECT_TRUE(shown);
    // AutoPopup off makes the menu deaf to this request although it is still attached. The flag is
    // reset so that an earlier opening cannot count.
    f.Menu->SetAutoPopup(false);
    shown = false;
    EXPECT_FALSE(ShowControlPopupMenu(control, Point(5, 5)));
    EXPECT_FALSE(shown);
    SetPopupMenuHook(nullptr);
}

namespace {

// Records where and for whom it was opened.
class TRecordingMenu : public TPopupMenu {
    T_CLASS(TRecordingMenu, TPopupMenu)
public:
    explicit TRecordingMenu(TComponent* AOwner) : TPopupMenu(AOwner)
    {
        auto* item = new TMenuItem(this);
        item->SetCaption(QStringLiteral("Item"));
        GetItems()->Add(item);
    }
    std::vector<std::pair<TPoint, TComponent*>> Opened;
    void Popup(Integer X, Integer Y) override
    {
        // Recorded before the inherited call, so it holds the popup component as it stood when
        // Popup was entered. The inherited call still runs OnPopup and the hook.
        Opened.push_back({Point(X, Y), GetPopupComponent()});
        TPopupMenu::Popup(X, Y);
    }
};

} // namespace

TEST(PopupMenu, RightClickOpensThePopupMenuOfTheControlUnderIt)
{
    FormFixture f;
    auto* formMenu = new TRecordingMenu(f.Form.get());
    auto* ownMenu = new TRecordingMenu(f.Form.get());
    f.Form->SetPopupMenu(formMenu);
    auto* withMenu = f.Add<TCustomControl>(10, 10, 50, 30);
    withMenu->SetPopupMenu(ownMenu);
    auto* without = f.Add<TCustomControl>(70, 10, 50, 30);
    // A graphic control has no window of its own, so its right click arrives through the form and
    // has to be traced back to it.
    auto* graphic = f.Add<TGraphicControl>(10, 50, 40, 20);
    graphic->SetPopupMenu(ownMenu);
    int popups = 0;
    ownMenu->OnPopup = [&](TObject*) { ++popups; };
    // Stands for a user who picks nothing: the menus open, but no item is clicked.
    SetPopupMenuHook([](TPopupMenu&, QMenu&) {});
    f.ShowForm();

    // The last row is the subtle one: a menu with AutoPopup off does not end the search. It goes
    // on to the parent, so the form's menu opens, with the form as popup component.
    struct Case {
        TControl* Clicked;
        bool AutoPopup;
        TRecordingMenu* Menu;
        TComponent* PopupComponent;
    } cases[] = {
        {withMenu, true, ownMenu, withMenu},
        {graphic, true, ownMenu, graphic},
        {without, true, formMenu, f.Form.get()},
        {withMenu, false, formMenu, f.Form.get()},
    };
    for (const Case& c : cases) {
        // Set in every round because the rows share the menu.
        ownMenu->SetAutoPopup(c.AutoPopup);
        formMenu->Opened.clear();
        ownMenu->Opened.clear();
        f.Driver.Click(c.Clicked, Point(5, 6), mbRight);
        // The point is where the mouse was, in screen coordinates, even when the menu belongs to
        // the form and not to the clicked control.
        const auto expected = std::vector<std::pair<TPoint, TComponent*>>{{c.Clicked->ClientToScreen(Point(5, 6)), c.PopupComponent}};
        EXPECT_EQ(c.Menu->Opened, expected) << c.Clicked->ClassName().toStdString() << c.AutoPopup;
        EXPECT_EQ((c.Menu == ownMenu ? formMenu : ownMenu)->Opened.size(), 0u);
    }
    SetPopupMenuHook(nullptr);
    // The own menu opened in the first two rows; the other two went to the form's menu.
    EXPECT_EQ(popups, 2);
}

// The right button's press opens nothing; its release opens the context
// menu unless the control under the pointer showed a menu of its own on
// it (as a tool button with a hidden menu does); Shift+F10 and the menu
// key open it too.
TEST(PopupMenu, TheContextMenuOpensOnTheReleaseUnlessTheControlKeptIt)
{
    FormFixture f;
    auto* formMenu = new TRecordingMenu(f.Form.get());
    auto* ownMenu = new TRecordingMenu(f.Form.get());
    f.Form->SetPopupMenu(formMenu);
    auto* plain = f.Add<TCustomControl>(10, 10, 50, 30);
    auto* keeper = f.Add<TGraphicControl>(70, 10, 50, 30);
    // Shows a menu by hand, without having a PopupMenu. X and Y go to Popup unconverted, as this
    // test counts openings and does not look at places.
    keeper->OnMouseUp = [&](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
        if (Button == mbRight)
            ownMenu->Popup(X, Y);
    };
    SetPopupMenuHook([](TPopupMenu&, QMenu&) {});
    f.ShowForm();

    f.Driver.MouseDown(plain, Point(5, 6), mbRight);
    EXPECT_TRUE(formMenu->Opened.empty()) << "opened on the press";
    f.Driver.MouseUp(plain, Point(5, 6), mbRight);
    EXPECT_EQ(formMenu->Opened.size(), 1u);
    formMenu->Opened.clear();

    // The control has no PopupMenu, so the search would reach the form's menu, as it did for the
    // plain control, if the menu shown on the release did not stop it.
    f.Driver.Click(keeper, Point(5, 6), mbRight);
    EXPECT_EQ(ownMenu->Opened.size(), 1u);
    EXPECT_TRUE(formMenu->Opened.empty()) << "opened over the control's own menu";

    // Keys go to the focused window, so the form must have the focus for its own menu to answer
    // them.
    f.Form->SetFocus();
    f.Driver.PressKey(VK_F10, {ssShift});
    f.Driver.PressKey(VK_APPS);
    EXPECT_EQ(formMenu->Opened.size(), 2u);
    SetPopupMenuHook(nullptr);
}

// OnContextPopup hears the client point, or (-1, -1) from the menu key,
// before the PopupMenu; setting Handled keeps the menu shut.
TEST(PopupMenu, ContextPopupEventComesFirstAndMayKeepTheMenuShut)
{
    FormFixture f;
    auto* menu = new TRecordingMenu(f.Form.get());
    auto* control = f.Add<TCustomControl>(10, 10, 50, 30);
    control->SetPopupMenu(menu);
    SetPopupMenuHook([](TPopupMenu&, QMenu&) {});
    f.ShowForm();
    std::vector<TPoint> asked;
    // Captured by reference, so setting it later changes the answer of the handler already
    // installed.
    bool handle = false;
    control->OnContextPopup = [&](TObject* Sender, const TPoint& MousePos, bool& Handled) {
        EXPECT_EQ(Sender, control);
        asked.push_back(MousePos);
        Handled = handle;
    };
    f.Driver.Click(control, Point(5, 6), mbRight);
    // In WM_CONTEXTMENU, (-1, -1) means the keyboard. It must reach the event as it is, not
    // converted to client coordinates.
    control->Perform(WM_CONTEXTMENU, control->GetHandle(), PointToLParam(-1, -1));
    EXPECT_EQ(asked, (std::vector<TPoint>{Point(5, 6), Point(-1, -1)}));
    // Handled was false both times, so the mouse and the keyboard request each opened the menu.
    EXPECT_EQ(menu->Opened.size(), 2u);
    handle = true;
    menu->Opened.clear();
    f.Driver.Click(control, Point(5, 6), mbRight);
    EXPECT_EQ(menu->Opened.size(), 0u);
    SetPopupMenuHook(nullptr);
}

namespace {

// Records the menu windows and highlighted items the menu reports.
class WindowRecordingList : public TPopupList {
public:
    std::vector<String> Seen;
    void MenuWindowShown(TMenuItem* Menu, HWND Window) override
    {
        Seen.push_back(QStringLiteral("shown ") + Menu->GetCaption());
        Windows.push_back(Window);
    }
    void ItemHighlighted(TMenuItem* Menu, TMenuItem* Item) override
    {
        // The highlighted item may be null; it is then recorded with an empty caption.
        Seen.push_back(QStringLiteral("highlighted ") + Menu->GetCaption() + QStringLiteral(" ") +
                       (Item ? Item->GetCaption() : QString()));
    }
    // Checks that the window being closed is one reported earlier as shown.
    void MenuWindowClosed(HWND Window) override
    {
        Seen.push_back(QStringLiteral("closed"));
        EXPECT_TRUE(std::find(Windows.begin(), Windows.end(), Window) != Windows.end());
    }
    std::vector<HWND> Windows;
};

} // namespace

TEST(PopupMenu, ThePopupListHearsMenuWindowsAndHighlightedItems)
{
    MenuFixture f;
    // The reports name a menu window by the item whose children it shows. For the outermost window
    // that is the root, which needs a caption to be recognised in the records.
    f.Menu->GetItems()->SetCaption(QStringLiteral("root"));
    TMenuItem* first = f.AddItem(QStringLiteral("First"));
    f.AddItem(QStringLiteral("Second"));
    TPopupList* previous = PopupList;
    WindowRecordingList list;
    PopupList = &list;
    SetPopupMenuHook([&](TPopupMenu&, QMenu& shown) {
        QAction* action = MenuItemAction(shown, first);
        const QPoint at = shown.actionGeometry(action).center();
        // A move without buttons over the centre of the first item is enough to highlight it, and
        // picks nothing.
        QMouseEvent move(QEvent::MouseMove, at, shown.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&shown, &move);
    });
    f.Menu->Popup(10, 10);
    SetPopupMenuHook(nullptr);
    // The list is a local of this test, so the global must be restored before it goes.
    PopupList = previous;
    // The window is reported before the hook moves the mouse, and closing adds no further
    // highlight entry.
    EXPECT_EQ(list.Seen, (std::vector<String>{QStringLiteral("shown root"), QStringLiteral("highlighted root First"),
                                              QStringLiteral("closed")}));
}

TEST(PopupMenu, AlignmentPutsTheNamedEdgeAtThePoint)
{
    MenuFixture f;
    f.AddItem(QStringLiteral("一个相当长的菜单项"));
    for (TPopupAlignment alignment : {paLeft, paRight, paCenter}) {
        f.Menu->SetAlignment(alignment);
        QRect shown;
        // A menu is a top-level window, so its geometry is in screen coordinates and compares
        // directly with the Popup point.
        SetPopupMenuHook([&](TPopupMenu&, QMenu& menu) { shown = menu.geometry(); });
        f.Menu->Popup(400, 300);
        SetPopupMenuHook(nullptr);
        // QRect::right() is one less than left plus width, hence the sum. The centre rounds too:
        // left 340 and width 120 give 399, which the tolerance of 1 allows.
        const int edge = alignment == paLeft ? shown.left() : alignment == paRight ? shown.left() + shown.width()
                                                                                   : shown.center().x();
        EXPECT_NEAR(edge, 400, 1) << int(alignment);
        EXPECT_EQ(shown.top(), 300);
    }
}
