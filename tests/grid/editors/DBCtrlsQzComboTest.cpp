// The data-aware combo box: key mode, the pick list's incremental search,
// completion, keys, the wheel and the drop-down list.
#include "EditFixtures.h"

#include "Clipbrd.h"
#include "DBCtrlsQzCombo.h"

namespace {

using ComboOnForm = TControlOnForm<TDBComboBoxQz>;

// A combo showing the keys 10, 20 and 30 of CUST_ID as 一, 二 and 三.
struct KeyCombo : ComboOnForm {
    // Items and keys pair up by row, so key 20 in the second row stands for the second item.
    // Binding comes last, so the first record loads with both lists complete;
    // FillingKeyItemsSwitchesToKeyModeAndReloads takes the other order.
    KeyCombo()
    {
        Control->GetItems()->SetText(QStringLiteral("一\r\n二\r\n三"));
        Control->GetKeyItems()->SetText(QStringLiteral("10\r\n20\r\n30"));
        Bind("CUST_ID");
    }
};

// An unbound combo of three fruits.
struct FruitCombo : ComboOnForm {
    // Limit picks the way typing works: true makes a pick list that moves between its items, false
    // accepts free text and completes it. "Apple" and "Apricot" share their first two letters, so
    // the search needs a third to part them.
    explicit FruitCombo(bool Limit)
    {
        Control->GetItems()->SetText(QStringLiteral("Apple\r\nApricot\r\nBanana"));
        Control->SetLimitTextToListValues(Limit);
    }
};

// Positions count characters from 0. ItemIndex is -1 when the text belongs to no item.
struct TSelection {
    String Text;
    Integer ItemIndex;
    Integer SelStart;
    Integer SelLength;
};

TSelection SelectionOf(TDBComboBoxQz* Combo)
{
    return {Combo->GetText(), Combo->GetItemIndex(), Combo->GetSelStart(), Combo->GetSelLength()};
}

// The four values are read before the first comparison, and a mismatch does not stop the test, so
// one failing step reports each value that is off under its name.
void ExpectSelection(TDBComboBoxQz* Combo, const TSelection& Expected, const char* Step)
{
    const TSelection actual = SelectionOf(Combo);
    EXPECT_EQ(actual.Text, Expected.Text) << Step;
    EXPECT_EQ(actual.ItemIndex, Expected.ItemIndex) << Step;
    EXPECT_EQ(actual.SelStart, Expected.SelStart) << Step;
    EXPECT_EQ(actual.SelLength, Expected.SelLength) << Step;
}

} // namespace

TEST(DBComboBox, KeyModeShowsTheTextOfTheKeyAndWritesTheKey)
{
    KeyCombo f;
    // Nothing set these two: filling the key list alone turns key mode on and limits the text to
    // the items.
    EXPECT_TRUE(f.Control->GetKeyMode());
    EXPECT_TRUE(f.Control->GetLimitTextToListValues());
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("一")); // the first row's key 10
    // A value is stored even when the list does not know it: 99 stays in the field while the combo
    // shows no text and index -1. Null looks the same in the combo but is stored as null.
    const struct {
        Variant Value;
        const char16_t* Shown;
        Integer ItemIndex;
        Variant Stored;
    } cases[] = {
        {Variant(20), u"二", 1, Variant(20)},
        {Variant(99), u"", -1, Variant(99)},
        {Null(), u"", -1, Null()},
    };
    for (const auto& c : cases) {
        f.Control->SetValue(c.Value);
        EXPECT_EQ(f.Control->GetText(), QString::fromUtf16(c.Shown)) << VarToStr(c.Value).toStdString();
        EXPECT_EQ(f.Control->GetItemIndex(), c.ItemIndex) << VarToStr(c.Value).toStdString();
        EXPECT_TRUE(VarValuesEqual(f.Field("CUST_ID")->GetValue(), c.Stored)) << VarToStr(c.Value).toStdString();
    }
    // The opposite direction: choosing the third row writes its key, 30, and not the text shown.
    f.Control->SetItemIndex(2);
    EXPECT_EQ(f.Field("CUST_ID")->GetAsInteger(), 30);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("三"));
}

TEST(DBComboBox, FillingKeyItemsSwitchesToKeyModeAndReloads)
{
    ComboOnForm f;
    f.Control->GetItems()->SetText(QStringLiteral("一\r\n二\r\n三"));
    f.Bind("CUST_ID");
    EXPECT_FALSE(f.Control->GetKeyMode());
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("10"));
    // Until now the combo showed the raw value 10. Filling the keys has to read the field again by
    // itself, since the record does not move and the binding stays as it is.
    f.Control->GetKeyItems()->SetText(QStringLiteral("10\r\n20\r\n30"));
    EXPECT_TRUE(f.Control->GetKeyMode());
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("一"));
    EXPECT_EQ(f.Control->GetItemIndex(), 0);
}

TEST(DBComboBox, APickListSearchesWhatIsTyped)
{
    FruitCombo f(true);
    f.Enter();
    f.Driver.TypeText(QStringLiteral("ap"));
    // The caret stands after the typed part and the rest of the item is selected: 2 letters typed
    // and the 3 of "ple" selected. The next key replaces that selection, so "r" searches for "apr"
    // and gives 3 and 4.
    ExpectSelection(f.Control, {QStringLiteral("Apple"), 0, 2, 3}, "ap");
    f.Driver.TypeText(QStringLiteral("r"));
    ExpectSelection(f.Control, {QStringLiteral("Apricot"), 1, 3, 4}, "apr");
    f.Driver.TypeText(QStringLiteral("x"));
    ExpectSelection(f.Control, {QStringLiteral("Apricot"), 1, 3, 4}, "a dead end");
    // Backspace shortens the searched part from 3 letters to 2 but keeps the item, although "Ap"
    // also fits "Apple", which comes first. The following "p" then searches for "app" and moves
    // back to "Apple".
    f.Driver.PressKey(VK_BACK);
    ExpectSelection(f.Control, {QStringLiteral("Apricot"), 1, 2, 5}, "backspace");
    f.Driver.TypeText(QStringLiteral("p"));
    ExpectSelection(f.Control, {QStringLiteral("Apple"), 0, 3, 2}, "app");

    f.Control->SetCaseInsensitiveTextSearch(false);
    // Selecting the whole text empties the searched part, so "b" is looked up on its own. With
    // case now counting it does not fit "Banana", and both item and selection stay as they were.
    f.Control->SelectAll();
    f.Driver.TypeText(QStringLiteral("b"));
    ExpectSelection(f.Control, {QStringLiteral("Apple"), 0, 0, 5}, "another case");

    // A paste is searched as one piece in place of the selection. "Ban" has the case of the item,
    // so it is found even with case-sensitive search: 3 letters given, 3 selected.
    Clipboard()->SetAsText(QStringLiteral("Ban"));
    f.Driver.PressKey('V', {ssCtrl});
    ExpectSelection(f.Control, {QStringLiteral("Banana"), 2, 3, 3}, "paste");
}

TEST(DBComboBox, ChineseItemsAreSearchedThroughTheInputMethod)
{
    ComboOnForm f;
    f.Control->GetItems()->SetText(QStringLiteral("张三\r\n李四\r\n王五"));
    f.Control->SetLimitTextToListValues(true);
    f.Enter();
    // The character arrives as committed text and not as a key press, so the search must listen to
    // that route too.
    f.Driver.CommitText(QStringLiteral("李"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("李四"));
    EXPECT_EQ(f.Control->GetItemIndex(), 1);
}

TEST(DBComboBox, WithoutALimitTypingAtTheEndCompletesTheText)
{
    FruitCombo f(false);
    f.Enter();
    f.Driver.TypeText(QStringLiteral("Ba"));
    ExpectSelection(f.Control, {QStringLiteral("Banana"), 2, 2, 4}, "Ba");
    // Moving the caret to the end drops the selected "nana", so "s" is appended instead of
    // replacing it. "Bananas" is no item, and the free text is kept with index -1.
    f.Control->SetSelStart(f.Control->GetText().length());
    f.Driver.TypeText(QStringLiteral("s"));
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("Bananas"));
    EXPECT_EQ(f.Control->GetItemIndex(), -1);
}

TEST(DBComboBox, UpDownAndTheWheelStepThroughTheItems)
{
    FruitCombo f(true);
    f.Enter();
    // From no selection, Up goes to the last item and Down to the first. At either end the key
    // stays where it is and does not wrap round.
    const struct {
        Integer From;
        Word Key;
        Integer To;
    } cases[] = {{-1, VK_UP, 2}, {-1, VK_DOWN, 0}, {0, VK_UP, 0}, {2, VK_DOWN, 2}, {1, VK_DOWN, 2}};
    for (const auto& c : cases) {
        f.Control->SetItemIndex(c.From);
        f.Driver.PressKey(c.Key);
        EXPECT_EQ(f.Control->GetItemIndex(), c.To) << c.From << " " << c.Key;
    }
    f.Control->SetItemIndex(0);
    // One notch of the wheel is 120; a negative turn moves to the next item, a positive one to the
    // previous.
    f.Driver.Wheel(f.Control, Point(20, 10), -120);
    EXPECT_EQ(f.Control->GetItemIndex(), 1);
    f.Driver.Wheel(f.Control, Point(20, 10), 120);
    EXPECT_EQ(f.Control->GetItemIndex(), 0);
}

TEST(DBComboBox, DeleteClearsAPickListUnlessTheFieldIsRequired)
{
    for (bool required : {false, true}) {
        ComboOnForm f;
        f.Control->GetItems()->SetText(QStringLiteral("张三\r\n李四\r\n王五"));
        f.Control->SetLimitTextToListValues(true);
        f.Field("NAME")->SetRequired(required);
        f.Bind("NAME");
        f.Enter();
        f.Driver.PressKey(VK_DELETE);
        // The field is read while the combo still has the focus, so Delete has to write at once. A
        // required field keeps its name, and the combo keeps showing it.
        EXPECT_EQ(f.Field("NAME")->GetAsString().isEmpty(), !required) << required;
        EXPECT_EQ(f.Control->GetText(), required ? QStringLiteral("张三") : String()) << required;
    }
}

TEST(DBComboBox, TheListOpensAcceptsWithEnterAndCancelsOtherwise)
{
    // In each case the list moves from item 0 to item 1 before it closes. Enter takes that choice
    // over; Escape and losing the focus drop it, so the combo stays on 0.
    const struct {
        const char* How;
        Integer Chosen;
    } cases[] = {{"enter", 1}, {"escape", 0}, {"focus lost", 0}};
    for (const auto& c : cases) {
        FruitCombo f(true);
        f.Control->SetItemIndex(0);
        f.Enter();
        f.Driver.PressKey(VK_DOWN, {ssAlt});
        ASSERT_TRUE(f.Control->GetDroppedDown()) << c.How;
        EXPECT_TRUE(f.Control->GetListBox()->GetVisible());
        EXPECT_TRUE(f.Control->Focused()) << "the list never takes the focus";
        f.Driver.PressKey(VK_DOWN);
        EXPECT_EQ(f.Control->GetListBox()->GetItemIndex(), 1);
        if (QLatin1String(c.How) == QLatin1String("enter"))
            f.Driver.PressKey(VK_RETURN);
        else if (QLatin1String(c.How) == QLatin1String("escape"))
            f.Driver.PressKey(VK_ESCAPE);
        else
            f.Leave();
        EXPECT_FALSE(f.Control->GetDroppedDown()) << c.How;
        EXPECT_EQ(f.Control->GetItemIndex(), c.Chosen) << c.How;
        EXPECT_TRUE(f.Form->GetVisible()) << "Escape stays in the combo";
    }
}

// A data set that refuses the edit when the list accepts leaves the button
// free: the list opens again.
TEST(DBComboBox, ARefusedEditOnAcceptingReleasesTheButton)
{
    KeyCombo f;
    // Accepting a row has to put the data set into edit state, which this handler refuses, so the
    // exception comes up in the middle of closing the list.
    f.Customers->BeforeEdit = [](TDataSet*) { throw Exception(QStringLiteral("locked")); };
    f.Enter();
    f.Driver.PressKey(VK_DOWN, {ssAlt});
    ASSERT_TRUE(f.Control->GetDroppedDown());
    f.Driver.PressKey(VK_DOWN);
    // Cleared so that the comparison below covers just what the Return key raised.
    f.Driver.Exceptions.clear();
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{QStringLiteral("locked")}));
    EXPECT_FALSE(f.Control->GetDroppedDown());
    EXPECT_FALSE(f.Control->GetButtonPressed());
    EXPECT_EQ(f.Field("CUST_ID")->GetAsInteger(), 10);
    f.Driver.PressKey(VK_DOWN, {ssAlt});
    EXPECT_TRUE(f.Control->GetDroppedDown()) << "the button opens the list again";
}

TEST(DBComboBox, APressOnAPickListOpensItAndTheNextClickClosesIt)
{
    FruitCombo f(true);
    f.Driver.Click(f.Control, Point(20, 10));
    EXPECT_TRUE(f.Control->Focused());
    EXPECT_TRUE(f.Control->GetDroppedDown());
    // The press lands on a combo whose list is open. It must close the list without opening it
    // again, or the last check fails.
    f.Driver.Click(f.Control, Point(20, 10));
    EXPECT_FALSE(f.Control->GetDroppedDown());
}

TEST(DBComboBox, TheListWidthAndARememberedResize)
{
    FruitCombo f(false);
    // With -1 the list takes its width from its items: the fruits are narrow, so the combo's own
    // width is the lower bound, while the long item added below pushes the list beyond it.
    f.Control->GetDropDownBox()->SetWidth(-1);
    f.Control->DropDown();
    EXPECT_EQ(f.Control->GetListBox()->GetWidth(), f.Control->GetWidth()) << "never narrower than the combo";
    f.Control->CloseUp(false);

    f.Control->GetItems()->Add(QString(60, QLatin1Char('W')));
    f.Control->DropDown();
    auto* list = static_cast<TPopupListboxQz*>(f.Control->GetListBox());
    EXPECT_GT(list->GetWidth(), f.Control->GetWidth());
    // Three fruits and the added item: with no row count remembered yet, the whole list is
    // visible.
    EXPECT_EQ(list->GetVisibleRowCount(), 4);
    // Stands in for a user's resize: the height is the border plus exactly two rows. Closing the
    // list stores this as 2 rows and width 300, which the next opening uses in place of the size
    // its items ask for.
    list->SetBounds(list->GetLeft(), list->GetTop(), 300, list->GetBorderHeight() + 2 * list->GetItemHeight());
    f.Control->CloseUp(false);
    EXPECT_EQ(f.Control->GetDropDownBox()->GetRows(), 2);
    EXPECT_EQ(f.Control->GetDropDownBox()->GetWidth(), 300);
    f.Control->DropDown();
    EXPECT_EQ(list->GetVisibleRowCount(), 2);
    EXPECT_EQ(list->GetWidth(), 300);
}

TEST(DBComboBox, NotInListFiresWithTheTypedText)
{
    FruitCombo f(false);
    std::vector<String> heard;
    f.Control->OnNotInList = [&](TObject*, const String& Text, bool&) { heard.push_back(Text); };
    EXPECT_FALSE(f.Control->GetLimitTextToListValues());
    f.Enter();
    f.Driver.TypeText(QStringLiteral("Cherry"));
    f.Leave();
    // The event may come more than once, so the test asks for at least one call and compares the
    // last. No item begins with "C", so completion does not alter the text.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), QStringLiteral("Cherry"));
}

TEST(DBComboBox, AFailureWhileLocatingKeepsTheSelection)
{
    FruitCombo f(true);
    f.Control->SetItemIndex(0);
    // "B" leads to item 2, for which this handler throws. The combo has to go back to item 0 with
    // its text, and the exception must not get out to the driver.
    f.Control->OnGetItemImageIndex = [](TObject*, Integer Index, Integer&) {
        if (Index == 2)
            throw Exception(QStringLiteral("no image"));
    };
    f.Enter();
    f.Driver.TypeText(QStringLiteral("B"));
    EXPECT_EQ(f.Control->GetItemIndex(), 0);
    EXPECT_EQ(f.Control->GetText(), QStringLiteral("Apple"));
    EXPECT_TRUE(f.Driver.Exceptions.empty());
}

// As with the check box, a field name without a source blocks the write: the index stays -1, and
// neither the combo's text nor the record changes.
TEST(DBComboBox, ItemIndexWithAFieldNameButNoSourceWritesNothing)
{
    ComboOnForm f;
    f.Control->GetItems()->SetText(QStringLiteral("张三\r\n李四"));
    f.Control->SetDataField(QStringLiteral("NAME"));
    f.Control->SetItemIndex(1);
    EXPECT_EQ(f.Control->GetItemIndex(), -1);
    EXPECT_EQ(f.Control->GetText(), String());
    EXPECT_EQ(f.Customers->GetState(), dsBrowse);
    EXPECT_EQ(f.Field("NAME")->GetAsString(), QStringLiteral("张三"));
}

TEST(DBComboBox, ASizableListIsResizedByItsGrip)
{
    FruitCombo f(false);
    f.Control->DropDown();
    EXPECT_EQ(f.Control->GetSizeGrip(), nullptr);
    f.Control->CloseUp(false);

    f.Control->GetDropDownBox()->SetSizable(true);
    f.Control->DropDown();
    TSizeGripQz* grip = f.Control->GetSizeGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->GetWindowShowing());
    TCustomListboxQz* list = f.Control->GetListBox();
    // Both corners are turned into screen coordinates, so the comparison holds whatever parent
    // each window has.
    EXPECT_EQ(grip->ClientToScreen(Point(grip->GetWidth(), grip->GetHeight())),
              list->ClientToScreen(Point(list->GetClientWidth(), list->GetClientHeight())))
        << "in the list's bottom-right corner";
    const Integer width = list->GetWidth();
    // The grip is dragged 60 pixels to the right with the left button held, and the list grows by
    // the same amount. Closing the list then carries the new width into the drop-down settings.
    f.Driver.MouseDown(grip, Point(8, 8));
    f.Driver.MouseMove(grip, Point(8 + 60, 8), {ssLeft});
    f.Driver.MouseUp(grip, Point(8 + 60, 8));
    EXPECT_EQ(list->GetWidth(), width + 60);
    f.Control->CloseUp(false);
    EXPECT_FALSE(grip->GetWindowShowing());
    EXPECT_EQ(f.Control->GetDropDownBox()->GetWidth(), width + 60);
}
