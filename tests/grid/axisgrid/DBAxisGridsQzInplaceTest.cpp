// The axis grid's in-place editor: contents and style from the current
// bar, the text rectangle, the keys of list cells, typed-text completion,
// paste filtering, spin steps and the change notice.
#include "AxisGridFixtures.h"
#include "Clipbrd.h"
#include "DBCtrlsQz.h"
#include "DBAxisGridsQzInplace.h"
#include "GridFormFixture.h"
#include "ImgList.h"
#include "ListboxesQz.h"

#include <gtest/gtest.h>

namespace {

// Counts its change notices.
class TCountingEditor : public TDBAxisGridInplaceEdit {
    T_CLASS(TCountingEditor, TDBAxisGridInplaceEdit)
public:
    using TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit;
    int TextChanges = 0;
    void TextChanged() override
    {
        ++TextChanges;
        TDBAxisGridInplaceEdit::TextChanged();
    }
};

// The editor's text and mask come from the selected bar and its cells may
// be edited; the tree indent is set by the tests.
class TEditorGrid : public TLiveAxisGrid {
    T_CLASS(TEditorGrid, TLiveAxisGrid)
public:
    using TLiveAxisGrid::TLiveAxisGrid;
    Integer TreeIndent = 0;
    Integer GetCellTreeIndent() override { return TreeIndent; }
    using TCustomDBAxisGridQz::GetEditText;

protected:
    TInplaceEdit* CreateEditor() override { return new TCountingEditor(this); }
    bool CanEditModify() override { return true; }
    void GetEditText(Integer, Integer, String& Text) override
    {
        Text = GetAxisBars()->GetItem(GetSelectedIndex())->GetEditorText();
    }
    void GetEditMask(Integer, Integer, String& Mask) override
    {
        Mask = GetAxisBars()->GetItem(GetSelectedIndex())->GetEditMaskText();
    }
};

struct EditorGrid {
    TItemsFixture Items;
    GridOnForm<TEditorGrid> Form{400, 140};
    TEditorGrid& Grid = *Form.Grid;

    EditorGrid()
    {
        Grid.SetDataSource(Items.Source.get());
        Grid.SetOptions(Grid.GetOptions() + TGridOptions{goEditing});
    }
    // Opens the editor on the bar at Index, the way typing into the grid
    // opens it.
    TDBAxisGridInplaceEdit* Open(Integer Index)
    {
        Grid.SelectedIndex = Index;
        Grid.SetFocus();
        if (Grid.GetEditorMode())
            Grid.InvalidateEditor();
        else
            Grid.ShowEditor();
        Form.Driver.ProcessEvents();
        return dynamic_cast<TDBAxisGridInplaceEdit*>(Grid.GetInplaceEditor());
    }
    void Type(const String& Text)
    {
        Form.Driver.TypeText(Text);
        Form.Driver.ProcessEvents();
    }
    std::unique_ptr<TDataSource> CustomerSource{new TDataSource(nullptr)};
    // NAME as an empty data-list cell over the customers, Abel among them.
    TTestBar* DataListOfCustomers()
    {
        Items.Customers->Append();
        Items.Customers->FieldByName("ID")->SetAsInteger(4);
        Items.Customers->FieldByName("NAME")->SetAsString("Abel");
        Items.Customers->Post();
        CustomerSource->SetDataSet(Items.Customers.get());
        TTestBar* name = Grid.Bar(1);
        name->GetDropDownBox()->SetListSource(CustomerSource.get());
        name->GetDropDownBox()->SetListFieldNames("NAME");
        Items.Items->Edit();
        Items.Field("NAME")->Clear();
        return name;
    }
};

} // namespace

TEST(AxisGridEditor, OpensOnTheCurrentBarWithItsText)
{
    EditorGrid g;
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetBar(), g.Grid.Bar(1));
    EXPECT_EQ(editor->GetText(), "pen");
    EXPECT_EQ(editor->GetFormShownMarker(), -1);
    EXPECT_EQ(editor->GetEditStyle(), aesSimple);
    EXPECT_EQ(editor->GetMaxLength(), 20);

    // The cell-parameter event may change the text.
    g.Grid.Bar(2)->OnColCellParams = [](bool Editing, TAxisColCellParamsQz* Params) {
        if (Editing)
            Params->Text = "9.5";
    };
    editor = g.Open(2);
    EXPECT_EQ(editor->GetText(), "9.5");
    EXPECT_FALSE(editor->GetReadOnlyByParams());
}

// The read-only state the cell-parameter events give the editor (and not
// the cell) decides whether the cell may be edited and keys typed, either
// way.
TEST(AxisGridEditor, TheEditorsReadOnlyStateFromTheCellParametersDecidesEditing)
{
    EditorGrid g;
    bool editorReadOnly = true;
    g.Grid.Bar(1)->OnColCellParams = [&](bool Editing, TAxisColCellParamsQz* Params) {
        TInplaceEdit* editor = g.Grid.GetInplaceEditor();
        if (Editing && editor && Params->Font == editor->GetFont())
            Params->ReadOnly = editorReadOnly;
    };
    ASSERT_TRUE(g.Open(1)->GetReadOnlyByParams());
    EXPECT_FALSE(g.Grid.BeginEditData());
    EXPECT_FALSE(g.Grid.CanEditAcceptKey(u'a'));
    EXPECT_NE(g.Items.Items->GetState(), dsEdit);

    // Writable by the parameters over a read-only field and grid.
    editorReadOnly = false;
    g.Items.Field("NAME")->SetReadOnly(true);
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_TRUE(editor->GetReadOnlyByParams());
    g.Grid.SetReadOnly(true);
    ASSERT_EQ(g.Grid.GetInplaceEditor(), editor);
    EXPECT_TRUE(g.Grid.CanEditAcceptKey(u'a'));
    EXPECT_TRUE(g.Grid.BeginEditData());
    EXPECT_EQ(g.Items.Items->GetState(), dsEdit);
    EXPECT_TRUE(g.Grid.GetDataLink()->GetModified());
}

// A plain cell after a pick-list cell does not keep the pick-list style:
// its first button, a glyph, gives no style.
TEST(AxisGridEditor, AStyleFromThePreviousCellDoesNotStay)
{
    EditorGrid g;
    g.Grid.Bar(1)->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    EXPECT_EQ(editor->GetEditStyle(), aesPickList);
    TEditButtonQz* glyph = g.Grid.Bar(2)->GetEditButtons()->Add();
    glyph->SetStyle(ebsGlyphQz);
    editor = g.Open(2);
    EXPECT_EQ(editor->GetMainButtonIndex(), 1);
    EXPECT_EQ(editor->GetEditStyle(), aesSimple);

    TEditButtonQz* spin = g.Grid.Bar(5)->GetEditButtons()->Add();
    spin->SetStyle(ebsUpDownQz);
    editor = g.Open(5);
    EXPECT_EQ(editor->GetEditStyle(), aesUpDown) << "a first spin button gives its style";
}

TEST(AxisGridEditor, AMoveDiscardsAQueuedPopupNotice)
{
    EditorGrid g;
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    constexpr UINT notice = WM_USER + 102;
    PostMessage(editor->GetHandle(), notice, 0, 0);
    editor->Move(Rect(10, 10, 110, 34));
    TMsg msg;
    EXPECT_FALSE(PeekMessage(msg, editor->GetHandle(), notice, notice, PM_NOREMOVE));
}

TEST(AxisGridEditor, TextRectangle)
{
    EditorGrid g;
    TImageList images(nullptr);
    images.SetWidth(16);
    const struct {
        const char* Name;
        bool Flat, Buttons, Image, Tree, RightToLeft;
        TRect Expected;
    } cases[] = {
        // An editor of 100 x 30; buttons 14 wide, images 16 (+5), indent 12.
        {"plain", false, false, false, false, false, Rect(3, 2, 98, 30)},
        {"flat", true, false, false, false, false, Rect(3, 1, 98, 29)},
        {"buttons", false, true, false, false, false, Rect(3, 2, 84, 30)},
        {"image", false, false, true, false, false, Rect(24, 2, 98, 30)},
        {"tree", false, false, false, true, false, Rect(15, 2, 98, 30)},
        {"right to left", false, true, true, false, true, Rect(17, 2, 77, 30)},
    };
    for (const auto& c : cases) {
        TTestBar* bar = g.Grid.Bar(1);
        bar->GetPickList()->SetText(c.Buttons ? "pen\nink" : "");
        bar->GetEditButton()->SetWidth(14);
        bar->SetImageList(c.Image ? &images : nullptr);
        bar->SetShowImageAndText(c.Image);
        g.Grid.TreeIndent = c.Tree ? 12 : 0;
        g.Grid.Bar(0)->SetVisible(!c.Tree); // the tree shows in the first visible bar
        g.Grid.SetFlat(c.Flat);
        TDBAxisGridInplaceEdit* editor = g.Open(1);
        editor->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
        editor->Move(Rect(0, 0, 100, 30));
        TRect r;
        editor->GetEditTextRect(r);
        EXPECT_EQ(r, c.Expected) << c.Name;
    }
    g.Grid.Bar(1)->SetImageList(nullptr);
}

// Delete on a pick list with keys: a part of the text is kept without
// OnNotInList, the whole text is cleared.
TEST(AxisGridEditor, DeleteOnListCells)
{
    EditorGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->GetPickList()->SetText("pen\nink");
    name->GetKeyList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetText(), "pen");
    editor->SetSelStart(1);
    editor->SetSelLength(1);
    g.Form.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(editor->GetText(), "pen") << "without OnNotInList the key is swallowed";
    editor->SelectAll();
    g.Form.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_EQ(g.Grid.GetEditText(), "");

    // The whole text of a lookup cell clears its key.
    editor = g.Open(7); // CUSTOMER
    ASSERT_EQ(editor->GetEditStyle(), aesLookup);
    ASSERT_EQ(editor->GetText(), "张三");
    editor->SelectAll();
    g.Form.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_TRUE(VarIsNull(g.Grid.GetEditValue()));
}

TEST(AxisGridEditor, BackspaceOnPickListCells)
{
    EditorGrid g;
    TTestBar* name = g.Grid.Bar(1);
    name->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    editor->SetSelStart(3);
    g.Form.Driver.PressKey(VK_BACK);
    EXPECT_EQ(editor->GetText(), "pe") << "kind 1 without the limit deletes";

    name->GetKeyList()->SetText("1\n2");
    editor = g.Open(1);
    const String before = editor->GetText();
    editor->SetSelStart(before.size());
    g.Form.Driver.PressKey(VK_BACK);
    EXPECT_EQ(editor->GetText(), before) << "kind 3 does nothing";
}

// One Backspace on a lookup cell that takes texts outside its list deletes
// the selection and the character before it, once.
TEST(AxisGridEditor, BackspaceOnLookupCells)
{
    const struct {
        const char* Name;
        Integer SelStart, SelLength;
        const char* Text;
        Integer Caret;
    } cases[] = {
        {"caret at the end", 2, 0, "张", 1},
        {"a selected end", 1, 1, "", 0},
        {"caret at the start", 0, 0, "张三", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EditorGrid g;
        g.Grid.Bar(7)->SetLimitTextToListValues(false);
        TDBAxisGridInplaceEdit* editor = g.Open(7); // CUSTOMER
        ASSERT_EQ(editor->GetText(), "张三");
        editor->SetSelStart(c.SelStart);
        editor->SetSelLength(c.SelLength);
        g.Form.Driver.PressKey(VK_BACK);
        g.Form.Driver.ProcessEvents();
        EXPECT_EQ(editor->GetText(), QString::fromUtf8(c.Text));
        EXPECT_EQ(editor->GetSelStart(), c.Caret);
        EXPECT_EQ(g.Grid.GetEditText(), QString::fromUtf8(c.Text));
    }
}

TEST(AxisGridEditor, CommaInAFloatCellIsTheDecimalSeparator)
{
    EditorGrid g;
    TDBAxisGridInplaceEdit* editor = g.Open(2);
    editor->SelectAll();
    g.Type("3,5");
    EXPECT_EQ(editor->GetText(), QStringLiteral("3") + FormatSettings.DecimalSeparator + "5");
}

// Typing a and b into an empty list cell whose list holds Abel; a completed
// text keeps the caret after what was typed.
TEST(AxisGridEditor, TypedTextCompletesFromTheLookupList)
{
    const struct {
        bool IgnoreCase, Limit;
        const char* Text;
        Integer SelLength;
        bool KeyNull;
    } cases[] = {
        {true, false, "Abel", 2, false},
        {false, true, "", 0, true},
        {false, false, "ab", 0, true},
    };
    for (const auto& c : cases) {
        EditorGrid g;
        TTestBar* list = g.DataListOfCustomers();
        list->SetCaseInsensitiveTextSearch(c.IgnoreCase);
        list->SetLimitTextToListValues(c.Limit);
        TDBAxisGridInplaceEdit* editor = g.Open(1);
        ASSERT_EQ(editor->GetEditStyle(), aesDataList);
        ASSERT_EQ(editor->GetText(), "");
        g.Type("ab");
        EXPECT_EQ(editor->GetText(), c.Text) << c.IgnoreCase << c.Limit;
        EXPECT_EQ(editor->GetSelLength(), c.SelLength) << c.Text;
        EXPECT_EQ(editor->GetCaretPos(), std::min<Integer>(2, String(c.Text).size())) << "after the typed prefix";
        EXPECT_EQ(VarIsNull(g.Grid.GetEditValue()), c.KeyNull) << c.Text;
        if (!c.KeyNull)
            EXPECT_EQ(g.Grid.GetEditValue(), Variant("Abel"));
    }
}

// A character outside the basic plane reaches a list cell whole.
TEST(AxisGridEditor, ASurrogatePairIsOneCharacter)
{
    EditorGrid g;
    g.DataListOfCustomers();
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    const String pair = QString::fromUcs4(U"\U0001D49C");
    g.Form.Driver.CommitText(pair);
    g.Form.Driver.ProcessEvents();
    EXPECT_EQ(editor->GetText(), pair);
    EXPECT_TRUE(VarIsNull(g.Grid.GetEditValue()));
}

TEST(AxisGridEditor, PasteTakesWhatTheCellAccepts)
{
    EditorGrid g;
    TDBAxisGridInplaceEdit* editor = g.Open(5); // CUST_ID, an integer
    editor->SelectAll();
    Clipboard()->SetAsText("a1b2-c3");
    editor->Perform(WM_PASTE);
    EXPECT_EQ(editor->GetText(), "12-3");

    editor = g.Open(1); // NAME, "pen"
    editor->SetMaxLength(10);
    editor->SetText("abcdef");
    editor->SetSelStart(6);
    Clipboard()->SetAsText("0123456789ABCDEFGHIJ");
    editor->Perform(WM_PASTE);
    EXPECT_EQ(editor->GetText(), "abcdef0123");
    EXPECT_EQ(editor->GetSelStart(), 10);
    EXPECT_EQ(g.Grid.GetEditText(), "abcdef0123");
}

TEST(AxisGridEditor, SpinButtonsStepTheValue)
{
    EditorGrid g;
    TEditButtonQz* spin = g.Grid.Bar(5)->GetEditButtons()->Add();
    spin->SetStyle(ebsUpDownQz);
    // A second step on the same cell steps from the first one's value.
    for (const auto& [top, once, twice] : {std::tuple{true, 2, 3}, std::tuple{false, 0, -1}}) {
        g.Items.Items->Cancel();
        TDBAxisGridInplaceEdit* editor = g.Open(5); // CUST_ID, 1
        ASSERT_EQ(editor->GetEditStyle(), aesUpDown);
        TEditButtonControlQz* control = editor->GetButtonsBox()->Entry(1).Control;
        bool autoRepeat = false;
        bool handled = false;
        editor->EditButtonDown(control, top, autoRepeat, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(g.Items.Field("CUST_ID")->GetAsInteger(), once) << (top ? "top half" : "bottom half");
        editor->EditButtonDown(control, top, autoRepeat, handled);
        EXPECT_EQ(g.Items.Field("CUST_ID")->GetAsInteger(), twice) << (top ? "top half" : "bottom half");
        EXPECT_EQ(editor->GetText(), QString::number(twice));
    }
}

// Typing tells the editor its text changed; the grid reloading it does not.
TEST(AxisGridEditor, ChangeNoticeComesFromTypingOnly)
{
    EditorGrid g;
    TImageList images(nullptr);
    images.SetWidth(16);
    TTestBar* name = g.Grid.Bar(1);
    name->SetImageList(&images);
    name->SetShowImageAndText(true);
    name->GetPickList()->SetText("pen\nink\npens");
    auto* editor = static_cast<TCountingEditor*>(g.Open(1));
    const int opened = editor->TextChanges;
    g.Items.Items->Edit();
    g.Items.Field("NAME")->SetAsString("pens");
    g.Grid.InvalidateEditor();
    EXPECT_EQ(editor->GetText(), "pens");
    EXPECT_EQ(editor->TextChanges, opened) << "reloaded by the grid";
    editor->SelectAll();
    g.Type("i");
    EXPECT_GT(editor->TextChanges, opened);
    EXPECT_EQ(editor->GetText(), "ink");
    EXPECT_EQ(editor->GetImageIndex(), 1) << "the image follows the pick-list entry";
    name->SetImageList(nullptr);
}

// The bar's image of the editor's text is painted beside it and follows the
// text.
TEST(AxisGridEditor, TheImageOfTheTextIsPaintedBesideIt)
{
    EditorGrid g;
    TImageList images(nullptr);
    images.SetWidth(8);
    images.SetHeight(8);
    for (TColor color : {clRed, clBlue}) {
        TBitmap bitmap;
        bitmap.SetSize(8, 8);
        bitmap.GetCanvas()->GetBrush()->SetColor(color);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
        images.Add(&bitmap, nullptr);
    }
    TTestBar* name = g.Grid.Bar(1);
    name->SetImageList(&images);
    name->SetShowImageAndText(true);
    name->GetPickList()->SetText("pen\nink");
    TDBAxisGridInplaceEdit* editor = g.Open(1); // "pen"
    ASSERT_EQ(editor->GetImageIndex(), 0);
    const Integer middle = editor->GetClientHeight() / 2;
    auto pixel = [&](Integer X) { return g.Form.Driver.Grab(editor).pixelColor(X, middle); };
    EXPECT_EQ(pixel(2 + 4), QColor(Qt::red));
    EXPECT_NE(pixel(2 + 8 + 2), QColor(Qt::red));
    editor->SelectAll();
    g.Type("i"); // completes to "ink"
    EXPECT_EQ(pixel(2 + 4), QColor(Qt::blue));
    name->SetImageList(nullptr);
}

namespace {

// Stands for the memo editor: answers with its text, or cancels.
String MemoAnswer;
bool MemoAccepts = false;
bool MemoReadOnly = false;
bool AnswerMemo(String& Text, bool ReadOnly)
{
    MemoReadOnly = ReadOnly;
    if (MemoAccepts)
        Text = MemoAnswer;
    return MemoAccepts;
}

} // namespace

// The ellipsis of a text cell edits the editor's text in the memo editor.
TEST(AxisGridEditor, TheMemoEditorWritesBackOnlyOnOk)
{
    EditorGrid g;
    const TEditTextRoutineQz saved = EditTextRoutineQz;
    EditTextRoutineQz = AnswerMemo;
    g.Grid.Bar(1)->SetButtonStyle(cbsEllipsis);
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetEditStyle(), aesEllipsis);
    TEditButtonControlQz* control = editor->GetButtonsBox()->Entry(0).Control;
    MemoAnswer = "fountain pen";
    MemoAccepts = false;
    editor->EditButtonClick(control);
    EXPECT_EQ(editor->GetText(), "pen");
    EXPECT_EQ(g.Items.Field("NAME")->GetAsString(), "pen");
    MemoAccepts = true;
    editor->EditButtonClick(control);
    EXPECT_FALSE(MemoReadOnly);
    EXPECT_EQ(editor->GetText(), "fountain pen");
    EXPECT_EQ(g.Items.Field("NAME")->GetAsString(), "fountain pen");
    EditTextRoutineQz = saved;
}

// The recent entries that begin with the typed text show under the editor;
// Enter takes the chosen one, Esc closes the list.
TEST(AxisGridEditor, RecentEntriesFollowTheText)
{
    EditorGrid g;
    TMRUListQz* recent = g.Grid.Bar(1)->GetMRUList();
    recent->SetActive(true);
    for (const char* entry : {"pencil", "paper", "ink"})
        recent->AddItem(entry);
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    editor->SelectAll();
    g.Type("p");
    ASSERT_TRUE(editor->GetMRUListVisible());
    TMRUListboxQz* list = editor->GetMRUListBox();
    EXPECT_EQ(list->GetItems()->GetCount(), 2);
    EXPECT_GE(list->GetTop(), editor->ClientToScreen(TPoint(0, editor->GetHeight())).Y) << "under the text";
    g.Form.Driver.PressKey(VK_DOWN);
    const Integer chosen = list->GetItemIndex();
    ASSERT_GE(chosen, 0);
    const String entry = list->GetItems()->GetStrings(chosen);
    g.Form.Driver.PressKey(VK_RETURN);
    EXPECT_FALSE(editor->GetMRUListVisible());
    EXPECT_EQ(editor->GetText(), entry);

    editor->SelectAll();
    g.Type("i");
    ASSERT_TRUE(editor->GetMRUListVisible());
    g.Form.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(editor->GetText(), "i") << "Esc closes without taking an entry";
    EXPECT_FALSE(editor->GetMRUListVisible());

    // The focus going into the list keeps it; going elsewhere closes it.
    editor->SelectAll();
    g.Type("p");
    ASSERT_TRUE(editor->GetMRUListVisible());
    editor->Perform(WM_KILLFOCUS, WPARAM(editor->GetMRUListBox()->GetHandle()), 0);
    EXPECT_TRUE(editor->GetMRUListVisible());
    editor->Perform(WM_KILLFOCUS, WPARAM(g.Grid.GetHandle()), 0);
    EXPECT_FALSE(editor->GetMRUListVisible());
    EXPECT_EQ(editor->GetText(), "p") << "nothing taken";
}

// An extra button's shortcut goes down on the button and clicks it, as
// the mouse does; the key goes no further.
TEST(AxisGridEditor, AnExtraButtonsShortCutPressesAndClicksIt)
{
    EditorGrid g;
    TEditButtonQz* extra = g.Grid.Bar(1)->GetEditButtons()->Add();
    extra->SetVisible(true);
    extra->SetShortCut(ShortCut('K', TShiftState{ssCtrl}));
    std::vector<String> calls;
    extra->OnDown = [&](TObject*, bool, bool&, bool& Handled) {
        calls.push_back("down");
        Handled = true;
    };
    extra->OnClick = [&](TObject*, bool& Handled) {
        calls.push_back("click");
        Handled = true;
    };
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_EQ(editor->GetText(), "pen");
    g.Form.Driver.PressKey('K', TShiftState{ssCtrl});
    g.Form.Driver.ProcessEvents();
    EXPECT_EQ(calls, (std::vector<String>{"down", "click"}));
    EXPECT_EQ(editor->GetText(), "pen");
}

// The editor goes on to the next cell: a cell the parameters made
// read-only does not leave the next one read-only.
TEST(AxisGridEditor, AReadOnlyCellDoesNotMakeTheNextOneReadOnly)
{
    EditorGrid g;
    g.Grid.Bar(1)->OnColCellParams = [&](bool Editing, TAxisColCellParamsQz* Params) {
        TInplaceEdit* editor = g.Grid.GetInplaceEditor();
        if (Editing && editor && Params->Font == editor->GetFont())
            Params->ReadOnly = true;
    };
    TDBAxisGridInplaceEdit* editor = g.Open(1);
    ASSERT_TRUE(editor->GetReadOnlyByParams());
    EXPECT_TRUE(editor->GetReadOnly());
    editor = g.Open(2);
    EXPECT_FALSE(editor->GetReadOnlyByParams());
    EXPECT_FALSE(editor->GetReadOnly());
    editor->SelectAll();
    g.Type("7");
    EXPECT_EQ(editor->GetText(), "7");
}
