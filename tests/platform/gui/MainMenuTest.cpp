// A form's main menu: the bar between the frame and the client area, its
// menus, and its short-cuts while the form is active, after the keys of a
// focused edit box.
#include "Clipbrd.h"
#include "ControlFixtures.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A form with a File menu (Open, Exit) and an Edit menu (Copy) whose items log their captions in
// Clicked. The members are initialised in the order they are declared, so Menu must come before
// the items and each parent before its children. The menu is not attached to the form here; a test
// does that with SetMenu when it needs the bar.
struct MainMenuFixture : FormFixture {
    TMainMenu* Menu = new TMainMenu(Form.get());
    TMenuItem* File = AddItem(u"&File"_s);
    TMenuItem* Open = AddItem(u"&Open..."_s, File, ShortCut('O', {ssCtrl}));
    TMenuItem* Edit = AddItem(u"&Edit"_s);
    TMenuItem* Copy = AddItem(u"&Copy"_s, Edit, ShortCut('C', {ssCtrl}));
    TMenuItem* Exit = AddItem(u"E&xit"_s, File, ShortCut('X', {ssAlt}));
    std::vector<String> Clicked;

    // Without a parent the item goes on the bar itself, and a short-cut of 0 means none. The
    // caption is captured by value, so the log shows the name the item was created with.
    TMenuItem* AddItem(const String& caption, TMenuItem* parent = nullptr, TShortCut shortCut = 0)
    {
        auto* item = new TMenuItem(Form.get());
        item->SetCaption(caption);
        item->SetShortCut(shortCut);
        item->OnClick = [this, caption](TObject*) { Clicked.push_back(caption); };
        (parent ? parent : Menu->GetItems())->Add(item);
        return item;
    }
    // Searches the form's widget afresh on each call and gives null when the form has no bar.
    QMenuBar* Bar() const { return Form->Widget()->findChild<QMenuBar*>(); }
};

} // namespace

TEST(MainMenu, TheBarLiesAboveTheClientAreaWhichKeepsItsSize)
{
    for (TFormBorderStyle style : {bsSizeable, bsNone}) {
        MainMenuFixture f;
        f.Form->SetBorderStyle(style);
        f.Form->SetClientSize(771, 408);
        auto* top = f.Add<TPanel>(0, 0, 50, 26);
        top->SetAlign(alTop);
        // Taken before the menu is attached. The client area keeps its 408 rows, so the bar has to
        // make the form itself taller.
        const Integer height = f.Form->GetHeight();
        f.Form->SetMenu(f.Menu);
        f.ShowForm();
        EXPECT_EQ(f.Form->GetClientWidth(), 771);
        EXPECT_EQ(f.Form->GetClientHeight(), 408);
        EXPECT_EQ(f.Form->GetHeight(), height + GetSystemMetrics(SM_CYMENU) + 1);
        // The panel counts from the client area and is at 0, while its widget counts from the
        // form's widget and starts just under the bar.
        EXPECT_EQ(top->GetTop(), 0) << "alignment starts below the bar";
        QMenuBar* bar = f.Bar();
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->isVisible());
        // QRect's bottom is the last row inside the rectangle, so one more is the first row below
        // it.
        EXPECT_EQ(bar->geometry().bottom() + 1, top->Widget()->geometry().top());
        EXPECT_EQ(bar->width(), 771);
        QStringList captions;
        for (QAction* a : bar->actions())
            captions << a->text();
        EXPECT_EQ(captions, (QStringList{u"&File"_s, u"&Edit"_s}));
        // A new border style keeps the client area below the bar.
        f.Form->SetBorderStyle(style == bsNone ? bsDialog : bsNone);
        EXPECT_EQ(f.Form->GetClientHeight(), 408);
    }
}

TEST(MainMenu, ItsMenusShowTheItemsAndClickThem)
{
    MainMenuFixture f;
    f.Form->SetMenu(f.Menu);
    f.ShowForm();
    // Disabled after the menu is attached, so the Qt menu has to pick the state up when it opens.
    f.Copy->SetEnabled(false);
    QMenu* edit = f.Bar()->actions()[1]->menu();
    ASSERT_TRUE(edit);
    // Sending the signal stands in for opening the menu, which brings its actions up to date
    // without a window on the screen. After a change to an item it has to be sent again, as below.
    emit edit->aboutToShow();
    ASSERT_EQ(edit->actions().size(), 1);
    EXPECT_FALSE(edit->actions()[0]->isEnabled());
    f.Copy->SetEnabled(true);
    emit edit->aboutToShow();
    EXPECT_TRUE(edit->actions()[0]->isEnabled());
    edit->actions()[0]->trigger();
    EXPECT_EQ(f.Clicked, (std::vector<String>{u"&Copy"_s}));
}

TEST(MainMenu, OpeningASubmenuClicksItsItemBeforeItShows)
{
    MainMenuFixture f;
    TMenuItem* bars = f.AddItem(u"&Toolbars"_s, f.Edit);
    TMenuItem* standard = f.AddItem(u"&Standard"_s, bars);
    bool shown = false;
    // Replaces the logging handler. The mark is set from shown at the moment of the click, which
    // only works if the click comes before the submenu is displayed.
    bars->OnClick = [&](TObject*) { standard->SetChecked(shown); };
    f.Form->SetMenu(f.Menu);
    f.ShowForm();
    QMenu* edit = f.Bar()->actions()[1]->menu();
    // True comes first because an unchecked item is the starting state. A mark that lagged one
    // opening behind would show false and then true.
    for (bool visible : {true, false}) {
        shown = visible;
        emit edit->aboutToShow();
        // The submenu is looked up again after each opening of its parent, not kept from the round
        // before.
        QMenu* sub = MenuItemAction(*edit, bars)->menu();
        ASSERT_TRUE(sub);
        emit sub->aboutToShow();
        EXPECT_EQ(MenuItemAction(*sub, standard)->isChecked(), visible) << "the mark at the first opening";
    }
}

TEST(MainMenu, ShortCutsRunTheirItemsWhileTheFormIsActive)
{
    MainMenuFixture f;
    auto* edit = f.Add<TEdit>(8, 8, 100, 21);
    f.Form->SetMenu(f.Menu);
    f.ShowForm();
    edit->SetFocus();
    f.Driver.PressKey('O', {ssCtrl});
    f.Driver.PressKey('X', {ssAlt});
    EXPECT_EQ(f.Clicked, (std::vector<String>{u"&Open..."_s, u"E&xit"_s}));
    // A disabled item's key goes on to the control.
    f.Clicked.clear();
    f.Open->SetEnabled(false);
    f.Driver.PressKey('O', {ssCtrl});
    // The a arrives alone in the text, so Ctrl+O passed on to the edit has typed nothing and the
    // edit still takes keys.
    f.Driver.TypeText(u"a"_s);
    EXPECT_TRUE(f.Clicked.empty());
    EXPECT_EQ(edit->GetText(), u"a"_s);
    // Without the menu the keys do nothing.
    f.Form->SetMenu(nullptr);
    f.Driver.PressKey('X', {ssAlt});
    EXPECT_TRUE(f.Clicked.empty());
    EXPECT_FALSE(f.Bar());
}

TEST(PopupMenu, ItsShortCutsActOnTheFocusedControlWithoutTheMenuShown)
{
    MainMenuFixture f;
    f.Form->SetMenu(f.Menu);
    auto* panel = f.Add<TPanel>(0, 0, 200, 60);
    auto* edit = new TEdit(f.Form.get());
    // The edit sits inside the panel, and the popup menu is given to the panel. Its short-cuts
    // must therefore be found through the parent of the focused control.
    edit->SetParent(panel);
    edit->SetBounds(4, 4, 120, 21);
    auto* other = f.Add<TEdit>(0, 80, 120, 21);
    auto* menu = new TPopupMenu(f.Form.get());
    menu->SetAutoPopup(false);
    auto* cut = new TMenuItem(f.Form.get());
    // No item of the main menu has Ctrl+K, so whatever it does comes from the popup menu.
    cut->SetShortCut(ShortCut('K', {ssCtrl}));
    cut->OnClick = [&](TObject*) { edit->CutToClipboard(); };
    menu->GetItems()->Add(cut);
    // The same key as the main menu's Open: the control's menu comes first.
    auto* open = new TMenuItem(f.Form.get());
    open->SetShortCut(ShortCut('O', {ssCtrl}));
    open->OnClick = [&](TObject*) { f.Clicked.push_back(u"popup open"_s); };
    menu->GetItems()->Add(open);
    panel->SetPopupMenu(menu);
    f.ShowForm();

    edit->SetText(u"abcdef"_s);
    edit->SetFocus();
    // Selects bc in abcdef, so the cut leaves adef and puts bc on the clipboard.
    edit->SetSelStart(1);
    edit->SetSelLength(2);
    f.Driver.PressKey('K', {ssCtrl});
    EXPECT_EQ(edit->GetText(), u"adef"_s);
    EXPECT_EQ(Clipboard()->GetAsText(), u"bc"_s);
    f.Driver.PressKey('O', {ssCtrl});
    EXPECT_EQ(f.Clicked, (std::vector<String>{u"popup open"_s}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is never shown";

    // A disabled item, or the focus outside the menu's control, leaves the
    // key to the form's menu.
    open->SetEnabled(false);
    f.Driver.PressKey('O', {ssCtrl});
    other->SetFocus();
    f.Driver.PressKey('K', {ssCtrl});
    f.Driver.PressKey('O', {ssCtrl});
    // The first entry is from the earlier press. The other two come from the main menu: one with
    // the popup item disabled, one with the focus outside the panel. Ctrl+K did nothing there, so
    // the edit's text is unchanged.
    EXPECT_EQ(f.Clicked, (std::vector<String>{u"popup open"_s, u"&Open..."_s, u"&Open..."_s}));
    EXPECT_EQ(edit->GetText(), u"adef"_s);
}

// The keys an edit box uses on its text are its own while it has the focus,
// whatever short-cuts the menu gives them; elsewhere the short-cuts run.
TEST(MainMenu, AFocusedEditBoxKeepsItsOwnKeys)
{
    const std::pair<Word, TShiftState> keys[] = {
        {'A', {ssCtrl}},  {'C', {ssCtrl}},  {'V', {ssCtrl}},   {'X', {ssCtrl}}, {'Z', {ssCtrl}},
        {VK_DELETE, {}},  {VK_LEFT, {}},    {VK_RIGHT, {ssShift}}, {VK_UP, {}},  {VK_DOWN, {}},
        {VK_HOME, {}},    {VK_END, {ssShift}},
    };
    MainMenuFixture f;
    // Every key gets a menu item of its own under Edit, named after the key. Ctrl+C then belongs
    // to two items, as the fixture's Copy has it too.
    for (const auto& [key, shift] : keys)
        f.AddItem(ShortCutToText(ShortCut(key, shift)), f.Edit, ShortCut(key, shift));
    f.Form->SetMenu(f.Menu);
    auto* edit = f.Add<TEdit>(8, 8, 100, 21);
    auto* combo = f.Add<TComboBox>(8, 40, 100, 21);
    auto* button = f.Add<TButton>(8, 70, 100, 25);
    std::vector<Word> reached;
    // The explicit list type gives the edit and the combo box their common base class, which the
    // loop needs.
    for (TWinControl* box : std::initializer_list<TWinControl*>{edit, combo})
        box->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { reached.push_back(Key); };
    f.ShowForm();
    for (TWinControl* box : std::initializer_list<TWinControl*>{edit, combo}) {
        f.Driver.Click(box, Point(5, 5));
        for (const auto& [key, shift] : keys) {
            reached.clear();
            f.Driver.PressKey(key, shift);
            // Exactly one entry: the key reached the box, and reached it once.
            EXPECT_EQ(reached, std::vector<Word>{key}) << box->ClassName().toStdString() << " " << key;
        }
        f.Driver.TypeText(u"abc"_s);
        // The box may hold more than abc by now, since Ctrl+V was among the keys. Selecting
        // everything lets the x replace it all.
        f.Driver.PressKey('A', {ssCtrl});
        f.Driver.TypeText(u"x"_s);
        EXPECT_EQ(box->GetText(), u"x"_s) << "Ctrl+A selected the whole text";
    }
    EXPECT_EQ(f.Clicked, std::vector<String>{});
    f.Driver.Click(button, Point(5, 5));
    for (const auto& [key, shift] : keys)
        f.Driver.PressKey(key, shift);
    // Twelve keys give twelve clicks, so Ctrl+C runs one of its two items and not both.
    EXPECT_EQ(f.Clicked.size(), std::size(keys)) << "the short-cuts run on a button";
}
