// TComboBox: KeyPress on the edit part, pastes, the arrow keys after
// OnKeyDown, a click on the edit part, the events of a choice, DroppedDown
// from code, list-only style.
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A shown form with a focused combo box of three entries. Its key handler notes each character
// before it swallows an x, so Pressed also holds characters that never reach the text.
struct ComboFixture : FormFixture {
    // Add needs the form, which exists by now because the base is constructed before this member.
    TComboBox* Combo = Add<TComboBox>(8, 8, 150, 21);
    std::vector<ushort> Pressed;

    ComboFixture()
    {
        for (const char16_t* name : {u"张三", u"李四", u"王五"})
            Combo->GetItems()->Add(String::fromUtf16(name));
        ShowForm();
        Combo->SetFocus();
        Combo->OnKeyPress = [this](TObject*, Char& key) {
            Pressed.push_back(key.unicode());
            if (key == u'x')
                key = Char();
        };
    }
};

} // namespace

TEST(ComboBox, KeyPressFiltersTheEditPartButNotPastes)
{
    // Input is run on a new fixture for each case, and Text and Pressed are what must come of it.
    // Ctrl+V arrives in OnKeyPress as control character 22 ('V' is 86, less 64), while the pasted
    // text does not pass through the handler and keeps both its x's.
    struct Case {
        const char* Name;
        std::function<void(ComboFixture&)> Input;
        String Text;
        std::vector<ushort> Pressed;
    } cases[] = {
        {"typed", [](ComboFixture& f) { f.Driver.TypeText(u"a1x"_qs); }, u"a1"_qs, {'a', '1', 'x'}},
        {"input method", [](ComboFixture& f) { f.Driver.CommitText(u"赵x六"_qs); }, u"赵六"_qs, {u'赵', 'x', u'六'}},
        {"Ctrl+V", [](ComboFixture& f) { f.Driver.PressKey('V', {ssCtrl}); }, u"xx"_qs, {22}},
    };
    for (const Case& c : cases) {
        ComboFixture f;
        QApplication::clipboard()->setText(u"xx"_qs);
        int changes = 0;
        f.Combo->OnChange = [&](TObject*) { ++changes; };
        c.Input(f);
        EXPECT_EQ(f.Combo->GetText(), c.Text) << c.Name;
        EXPECT_EQ(f.Pressed, c.Pressed) << c.Name;
        // Only asks for some change, since the number of events may differ between the ways of
        // input.
        EXPECT_GT(changes, 0) << c.Name;
        // None of the resulting texts is an entry, so nothing counts as selected.
        EXPECT_EQ(f.Combo->GetItemIndex(), -1) << c.Name;
    }
}

TEST(ComboBox, ArrowKeysMoveTheSelectionAfterOnKeyDown)
{
    ComboFixture f;
    f.Combo->SetItemIndex(0);
    std::vector<Integer> indexSeenByKeyDown;
    bool swallow = false;
    f.Combo->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        // Notes the index before the key has moved anything. The three presses see 0, then 1
        // (swallowed), then 1 again before Up goes back to 0.
        indexSeenByKeyDown.push_back(f.Combo->GetItemIndex());
        if (swallow)
            key = 0;
    };
    int changes = 0;
    f.Combo->OnChange = [&](TObject*) { ++changes; };
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(f.Combo->GetItemIndex(), 1);
    EXPECT_EQ(f.Combo->GetText(), u"李四"_qs);
    EXPECT_EQ(changes, 1);
    swallow = true;
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(f.Combo->GetItemIndex(), 1) << "a key zeroed in OnKeyDown moves nothing";
    swallow = false;
    f.Driver.PressKey(VK_UP);
    EXPECT_EQ(f.Combo->GetItemIndex(), 0);
    EXPECT_EQ(indexSeenByKeyDown, (std::vector<Integer>{0, 1, 1}));
    EXPECT_EQ(f.Form->GetActiveControl(), f.Combo) << "arrows stay in the box";
}

// A person clicks into a field, types, clicks into the box and types on:
// the second text goes to the box.
TEST(ComboBox, AClickOnTheEditPartTakesTheFocusFromAnEdit)
{
    ComboFixture f;
    auto* edit = f.Add<TEdit>(8, 40, 150, 21);
    f.Driver.Click(edit, Point(5, 5));
    f.Driver.TypeText(u"wang"_qs);
    // Five pixels from the left is the text part; the button that opens the list is at the right
    // end.
    f.Driver.Click(f.Combo, Point(5, 5));
    f.Driver.TypeText(u"abc"_qs);
    EXPECT_EQ(edit->GetText(), u"wang"_qs);
    EXPECT_EQ(f.Combo->GetText(), u"abc"_qs);
    EXPECT_EQ(f.Form->GetActiveControl(), f.Combo);
}

// An entry chosen by the keys raises OnClick, then OnSelect; a click that
// opens the list chooses nothing.
TEST(ComboBox, AChoiceRaisesClickThenSelect)
{
    for (const TComboBoxStyle style : {csDropDown, csDropDownList, csOwnerDrawFixed}) {
        ComboFixture f;
        f.Combo->SetStyle(style);
        std::vector<String> events;
        f.Combo->OnClick = [&](TObject*) { events.push_back(u"click "_qs + f.Combo->GetText()); };
        f.Combo->OnSelect = [&](TObject*) { events.push_back(u"select "_qs + f.Combo->GetText()); };
        // Opens the list with its button and closes it from code, with no entry chosen, so neither
        // event may come.
        f.Driver.Click(f.Combo, Point(f.Combo->GetWidth() - 5, 5));
        f.Combo->SetDroppedDown(false);
        EXPECT_EQ(events, std::vector<String>{}) << style;
        // Nothing is selected yet, so Down on the closed list picks the first entry.
        f.Driver.PressKey(VK_DOWN);
        EXPECT_EQ(events, (std::vector<String>{u"click 张三"_qs, u"select 张三"_qs})) << style;
        events.clear();
        f.Combo->SetDroppedDown(true);
        // In the open list Down only moves the highlight. Return makes the choice, which is why
        // one pair of events is expected and not two.
        f.Driver.PressKey(VK_DOWN);
        f.Driver.PressKey(VK_RETURN);
        EXPECT_EQ(events, (std::vector<String>{u"click 李四"_qs, u"select 李四"_qs})) << style;
        // Only this style has an edit part to type into, so the rest does not apply to the other
        // two.
        if (style != csDropDown)
            continue;
        // Typed over, then chosen again: the box shows the entry.
        events.clear();
        f.Driver.TypeText(u"zz"_qs);
        f.Combo->SetDroppedDown(true);
        // No arrow key comes first, so Return takes the entry chosen before. Both events must
        // still come, and the text must be that entry and not the typed zz.
        f.Driver.PressKey(VK_RETURN);
        EXPECT_EQ(events, (std::vector<String>{u"click 李四"_qs, u"select 李四"_qs}));
    }
}

TEST(ComboBox, DroppedDownFromCodeOpensAndClosesTheList)
{
    ComboFixture f;
    std::vector<String> events;
    f.Combo->OnDropDown = [&](TObject*) { events.push_back(u"drop"_qs); };
    f.Combo->OnCloseUp = [&](TObject*) { events.push_back(u"close"_qs); };
    f.Combo->SetDropDownCount(20);
    f.Combo->SetDroppedDown(true);
    // Looks at the Qt widget as well, so that the property cannot claim an open list that is not
    // on the screen.
    auto* qt = static_cast<QComboBox*>(f.Combo->Widget());
    EXPECT_TRUE(f.Combo->GetDroppedDown());
    EXPECT_TRUE(qt->view()->isVisible());
    EXPECT_EQ(qt->maxVisibleItems(), 20);
    f.Combo->SetDroppedDown(false);
    EXPECT_FALSE(f.Combo->GetDroppedDown());
    EXPECT_FALSE(qt->view()->isVisible());
    EXPECT_EQ(events, (std::vector<String>{u"drop"_qs, u"close"_qs}));
}

TEST(ComboBox, DoubleClickOnTheEditPartReachesOnDblClick)
{
    ComboFixture f;
    int dbl = 0;
    f.Combo->OnDblClick = [&](TObject*) { ++dbl; };
    f.Driver.DoubleClick(f.Combo, Point(5, 5));
    EXPECT_EQ(dbl, 1);
}

TEST(ComboBox, TextItemsSortedAndListOnlyStyle)
{
    ComboFixture f;
    f.Combo->SetText(u"李四"_qs);
    // Setting a text looks it up among the entries: a match selects that entry, and any other text
    // is kept in the edit part with index -1.
    EXPECT_EQ(f.Combo->GetItemIndex(), 1);
    f.Combo->SetText(u"无名"_qs);
    EXPECT_EQ(f.Combo->GetItemIndex(), -1);
    EXPECT_EQ(static_cast<QComboBox*>(f.Combo->Widget())->lineEdit()->text(), u"无名"_qs);
    f.Combo->GetItems()->Clear();
    // Set before the entries are added, so each one is put in its sorted place: c, a, b end up as
    // a, b, c.
    f.Combo->SetSorted(true);
    for (const char* s : {"c", "a", "b"})
        f.Combo->GetItems()->Add(String::fromLatin1(s));
    EXPECT_EQ(static_cast<QComboBox*>(f.Combo->Widget())->itemText(0), u"a"_qs);

    f.Combo->SetStyle(csDropDownList);
    f.Combo->SetItemIndex(2);
    EXPECT_EQ(f.Combo->GetText(), u"c"_qs);
    EXPECT_EQ(static_cast<QComboBox*>(f.Combo->Widget())->lineEdit(), nullptr);
    // Without an edit part the text can only choose an entry, here b at index 1.
    f.Combo->SetText(u"b"_qs);
    EXPECT_EQ(f.Combo->GetItemIndex(), 1);
}
