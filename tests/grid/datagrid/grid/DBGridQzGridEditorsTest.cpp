// The data grid's editors: the filter-row editor's keys by caret place,
// moving it between columns, leaving it with Down; copying a value from the
// record above; placing the editor in a row-panel cell.
#include "KeyGridFixture.h"
#include "DBGridQzFilter.h"

namespace {

// The filter row under the titles; AMOUNT's filter is hidden, so the
// filter editor skips it.
struct FilterRowForm : KeyGridForm {
    // Hiding one filter leaves columns 0, 1 and 3 for the editor. A step right from 1 therefore
    // lands on 3, which the key table below relies on.
    FilterRowForm()
    {
        Grid->GetSTFilter()->SetVisible(true);
        Grid->GetColumns()->GetColumn(2)->GetSTFilter()->SetVisible(false);
        Grid->LayoutChanged();
        Driver.ProcessEvents();
    }

    // Opens the filter editor on Column with Text, the caret as given.
    TInplaceFilterEditQz* OpenFilter(Integer Column, const String& Text, Integer SelStart, Integer SelLength)
    {
        // Starts from record 1 because a plain Up opens the filter editor only there; on later
        // records it just moves up.
        GoTo(1, Column);
        Press(VK_UP);
        TInplaceFilterEditQz* editor = Grid->GetFilterEditor();
        EXPECT_TRUE(editor && Grid->IsFilterEditing());
        // The text goes in before the caret, as the positions refer to the new text. The start
        // precedes the length because setting SelStart collapses a selection.
        editor->SetText(Text);
        editor->SetSelStart(SelStart);
        editor->SetSelLength(SelLength);
        return editor;
    }
};

} // namespace

TEST(DBGridFilterEditor, UpOnTheFirstRecordOpensItInTheCurrentColumn)
{
    FilterRowForm f;
    // From record 2 the first Up only moves to record 1, and the second one opens the editor,
    // still in column 1.
    f.GoTo(2, 1);
    f.Press(VK_UP); // not yet on the first record
    EXPECT_FALSE(f.Grid->IsFilterEditing());
    f.Press(VK_UP);
    ASSERT_TRUE(f.Grid->IsFilterEditing());
    EXPECT_EQ(f.Grid->GetFilterEditColumn(), 1);
    EXPECT_EQ(GetFocus(), f.Grid->GetFilterEditor()->GetHandle());
}

TEST(DBGridFilterEditor, KeysMoveItByTheCaretsPlace)
{
    // Each row gives the start column, the caret and the key, then the column expected afterwards.
    // Stepping goes round the visible filters 0, 1, 3, so right from 3 gives 0 and left from 0
    // gives 3.
    const struct {
        const char* Name;
        Integer Column;
        // The text is two characters long, so start 0 with no selection is the left edge, 2 the
        // right edge and 1 the middle. A full selection (0, 2) counts as both edges: Left and
        // Right each move on.
        Integer SelStart, SelLength;
        // With an unknown caret the two arrows differ: Left moves even from the middle, while
        // Right stays even at the right edge.
        bool CaretKnown;
        Word Key;
        // Ctrl makes the caret's place irrelevant and jumps to the end of the row: Ctrl+Left from
        // 3 gives 0, not the neighbour 1, and Ctrl+Right from 0 gives 3.
        TShiftState Shift;
        Integer WantColumn;
    } cases[] = {
        {"Left at the left edge", 1, 0, 0, true, VK_LEFT, {}, 0},
        {"Left in the middle", 1, 1, 0, true, VK_LEFT, {}, 1},
        {"Left with the whole text selected", 1, 0, 2, true, VK_LEFT, {}, 0},
        {"Left with an unknown caret", 1, 1, 0, false, VK_LEFT, {}, 0},
        {"Right at the right edge skips the hidden filter", 1, 2, 0, true, VK_RIGHT, {}, 3},
        {"Right in the middle", 1, 1, 0, true, VK_RIGHT, {}, 1},
        {"Right with the whole text selected", 1, 0, 2, true, VK_RIGHT, {}, 3},
        {"Right with an unknown caret", 1, 2, 0, false, VK_RIGHT, {}, 1},
        {"Right on the last column wraps", 3, 2, 0, true, VK_RIGHT, {}, 0},
        {"Left on the first column wraps", 0, 0, 0, true, VK_LEFT, {}, 3},
        {"Home at the left edge", 3, 0, 0, true, VK_HOME, {}, 0},
        {"Home in the middle", 3, 1, 0, true, VK_HOME, {}, 3},
        {"Ctrl+Home in the middle", 3, 1, 0, true, VK_HOME, {ssCtrl}, 0},
        {"End at the right edge", 0, 2, 0, true, VK_END, {}, 3},
        {"End in the middle", 0, 1, 0, true, VK_END, {}, 0},
        {"Ctrl+End in the middle", 0, 1, 0, true, VK_END, {ssCtrl}, 3},
        {"Ctrl+Left", 3, 1, 0, true, VK_LEFT, {ssCtrl}, 0},
        {"Ctrl+Right", 0, 1, 0, true, VK_RIGHT, {ssCtrl}, 3},
        {"Tab", 1, 1, 0, true, VK_TAB, {}, 3},
        {"Tab on the last column wraps", 3, 1, 0, true, VK_TAB, {}, 0},
        {"Shift+Tab", 0, 1, 0, true, VK_TAB, {ssShift}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case, so filter text and editor position do not carry over from the
        // previous key.
        FilterRowForm f;
        // Leaving pushes the text into the column's filter: a number for N.
        const String text = c.Column == 0 ? QStringLiteral("12") : QStringLiteral("ab");
        TInplaceFilterEditQz* editor = f.OpenFilter(c.Column, text, c.SelStart, c.SelLength);
        ASSERT_TRUE(editor);
        editor->SetCaretKnown(c.CaretKnown);
        f.Press(c.Key, c.Shift);
        // The editor stays open in every case, whether it moved to another column or the key
        // stayed within the text.
        EXPECT_TRUE(f.Grid->IsFilterEditing());
        EXPECT_EQ(f.Grid->GetFilterEditColumn(), c.WantColumn);
    }
}

TEST(DBGridFilterEditor, TabMovesItOnlyWithTabsAndIsNeverTyped)
{
    FilterRowForm f;
    // The second argument takes options away. With dgTabs the same key from column 1 would go to
    // 3, as in the table above.
    f.SetOptions({}, {dgTabs});
    TInplaceFilterEditQz* editor = f.OpenFilter(1, QStringLiteral("ab"), 2, 0);
    f.Press(VK_TAB);
    EXPECT_EQ(f.Grid->GetFilterEditColumn(), 1);
    EXPECT_EQ(editor->GetText(), QStringLiteral("ab"));

    // Calls the handler directly with the character by reference. The tab is replaced by Char(),
    // which keeps it out of the text, while an ordinary x passes unchanged.
    Char typed(u'\t');
    f.Grid->InplaceEditKeyPress(editor, typed);
    EXPECT_EQ(typed, Char());
    Char other(u'x');
    f.Grid->InplaceEditKeyPress(editor, other);
    EXPECT_EQ(other, Char(u'x'));
}

TEST(DBGridFilterEditor, DownLeavesItForTheFirstRecordOnScreen)
{
    // WantMoved means the record changes to the first one on screen; WantClosed means the filter
    // editor closes. Ctrl+Down closes it but stays on record 15, and Shift+Down does neither.
    const struct {
        const char* Name;
        TShiftState Shift;
        bool WantMoved;
        bool WantClosed;
    } cases[] = {
        {"Down", {}, true, true},
        {"Ctrl+Down", {ssCtrl}, false, true},
        {"Shift+Down", {ssShift}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FilterRowForm f;
        f.GoTo(15, 0);
        // The active record is the zero-based row within the link's buffer. If record 15 were at
        // row 5, the top row would show record 10.
        const Integer firstOnScreen = f.Record() - f.Grid->GetDataLink()->GetActiveRecord();
        // The grid must have scrolled; otherwise the first record on screen and the first of the
        // set would be the same and the test could not tell them apart.
        ASSERT_GT(firstOnScreen, 1);
        f.Grid->SetSelectedIndex(0);
        f.Press(VK_UP, {ssCtrl}); // Ctrl opens it on any record
        ASSERT_TRUE(f.Grid->IsFilterEditing());
        // Takes the filter editor from column 0 to 3, so that the check on Column() shows whether
        // the grid follows the column the filter editor was left in.
        f.Press(VK_RIGHT, {ssCtrl});
        f.Press(VK_DOWN, c.Shift);
        EXPECT_EQ(f.Grid->IsFilterEditing(), !c.WantClosed);
        EXPECT_EQ(f.Record(), c.WantMoved ? firstOnScreen : 15);
        if (c.WantClosed) {
            EXPECT_EQ(f.Column(), 3);
            EXPECT_EQ(GetFocus(), f.Grid->GetHandle());
        }
    }
}

TEST(DBGridFilterEditor, UpStaysAndF2DropsTheSelection)
{
    FilterRowForm f;
    // Starts with the whole text selected, so F2 has something to drop: the length goes from 3 to
    // 0 and the caret ends behind the last character.
    TInplaceFilterEditQz* editor = f.OpenFilter(1, QStringLiteral("abc"), 0, 3);
    f.Press(VK_UP);
    EXPECT_TRUE(f.Grid->IsFilterEditing());
    EXPECT_EQ(f.Record(), 1);
    f.Press(VK_F2);
    EXPECT_EQ(editor->GetSelLength(), 0);
    EXPECT_EQ(editor->GetSelStart(), 3);
}

TEST(DBGridFilterEditor, ShowingTheCellEditorClosesIt)
{
    FilterRowForm f;
    f.OpenFilter(1, QStringLiteral("ab"), 0, 0);
    // The cell editor and the filter editor are not open together, so showing one has to close the
    // other; -1 then stands for no filter column.
    f.Grid->ShowEditor();
    EXPECT_FALSE(f.Grid->IsFilterEditing());
    EXPECT_EQ(f.Grid->GetFilterEditColumn(), -1);
}

// ---------------------------------------------------------------------------

TEST(DBGridCopyFromAbove, CopiesThePreviousRecordsValue)
{
    // Each record's name is "r" and its number, so the value shows where it came from: record 3
    // turns into "r2" after a copy. Record 1 has nothing above it and a read-only column refuses,
    // so both keep their own.
    const struct {
        const char* Name;
        Integer Record;
        bool ReadOnly;
        const char* Want;
    } cases[] = {
        {"a plain field", 3, false, "r2"},
        {"the first record of the buffer", 1, false, "r1"},
        {"a read-only column", 3, true, "r3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.Grid->GetColumns()->GetColumn(1)->SetReadOnly(c.ReadOnly);
        f.GoTo(c.Record, 1);
        f.Press(222, {ssCtrl});
        EXPECT_EQ(f.Field("NAME")->GetAsString(), QString::fromLatin1(c.Want));
        EXPECT_EQ(f.Record(), c.Record);
    }
}

TEST(DBGridCopyFromAbove, ALookupColumnCopiesTheKeyValues)
{
    TGuiDriver driver;
    TMemDataSet customers(nullptr);
    customers.AddColumn("ID", ftInteger);
    customers.AddColumn("NAME", ftWideString, 20);
    customers.AddRow({Variant(1), Variant(QStringLiteral("张三"))});
    customers.AddRow({Variant(2), Variant(QStringLiteral("张三"))});
    customers.Open();
    TMemDataSet items(nullptr);
    items.AddColumn("CUST_ID", ftInteger);
    // The fields are created by hand because a lookup field has to be defined on the data set
    // before it opens.
    auto* key = new TIntegerField(&items);
    key->SetFieldName("CUST_ID");
    key->SetDataSet(&items);
    auto* customer = new TWideStringField(&items);
    customer->SetFieldName("CUSTOMER");
    // CUSTOMER stores nothing itself: its text is the NAME of the customer whose ID equals
    // CUST_ID. Changing it therefore means writing CUST_ID.
    customer->SetFieldKind(fkLookup);
    customer->SetKeyFields("CUST_ID");
    customer->SetLookupDataSet(&customers);
    customer->SetLookupKeyFields("ID");
    customer->SetLookupResultField("NAME");
    customer->SetDataSet(&items);
    items.AddRow({Variant(1)});
    items.AddRow({Variant(2)});
    items.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&items);
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 300, 200);
    auto* grid = new TKeyGridQz(form.get());
    grid->GetColumns()->Add()->SetFieldName("CUSTOMER");
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 280, 180);
    grid->SetDataSource(&source);
    grid->SetColCount(std::max(grid->GetColCount(), Integer(2)));
    form->Show();
    driver.ProcessEvents();
    grid->SetFocus();
    // Moves to the second item, whose key is 2, so a key of 1 at the end must come from the record
    // above.
    items.Last();
    // Both customers show the same name: only the key tells them apart.
    driver.PressKey(222, {ssCtrl});
    driver.ProcessEvents();
    EXPECT_EQ(items.FieldByName("CUST_ID")->GetAsInteger(), 1);
}

// ---------------------------------------------------------------------------

TEST(DBGridRowPanelEditor, ThePanelCellIsPlacedOnTheCurrentRow)
{
    // Panel is relative to the grid cell. Right to left it is mirrored about the cell's right
    // edge: 10 to 60 becomes -60 to -10. The detail button takes its share on the leading side, 10
    // to 28 or -10 to -28, which is 18 pixels. A cell 15 wide (10 to 25) cannot spare them and
    // stays whole.
    const struct {
        const char* Name;
        bool RightToLeft;
        bool DetailPanel;
        TRect Panel;
        // Expected, relative to the current grid cell's left, top and right.
        Integer Left, Top, Right, Bottom;
        bool FromRight;
    } cases[] = {
        {"left to right", false, false, Rect(10, 5, 60, 25), 10, 5, 60, 25, false},
        {"right to left, mirrored", true, false, Rect(10, 5, 60, 25), -60, 5, -10, 25, true},
        {"the detail button's reserve", false, true, Rect(10, 5, 60, 25), 28, 5, 60, 25, false},
        {"the reserve right to left", true, true, Rect(10, 5, 60, 25), -60, 5, -28, 25, true},
        {"no reserve in a narrow cell", false, true, Rect(10, 5, 25, 25), 10, 5, 25, 25, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.Grid->RowPanel = true;
        f.Grid->PanelCell = c.Panel;
        f.Grid->GetRowDetailPanel()->SetActive(c.DetailPanel);
        if (c.RightToLeft)
            f.Grid->SetBiDiMode(bdRightToLeft);
        f.GoTo(2, 0);
        f.Grid->ShowEditor();
        f.Driver.ProcessEvents();
        ASSERT_TRUE(f.Grid->IsInplaceEditorVisible());
        const TRect cell = f.Grid->CellRect(f.Grid->GetCol(), f.Grid->GetRow());
        // Offsets count from the edge where reading starts. With a cell from 100 to 300, the plain
        // case gives 110 to 160 and the mirrored one 240 to 290.
        const Integer origin = c.FromRight ? cell.Right : cell.Left;
        EXPECT_EQ(f.Grid->GetInplaceEditor()->GetBoundsRect(),
                  Rect(origin + c.Left, cell.Top + c.Top, origin + c.Right, cell.Top + c.Bottom));
    }
}

TEST(DBGridRowPanelEditor, AnotherRecordReloadsTheEditor)
{
    KeyGridForm f;
    f.Grid->RowPanel = true;
    f.Grid->PanelCell = Rect(0, 0, 50, 18);
    // Keeps the editor open while the record changes, so the same editor has to take the new
    // value.
    f.SetOptions({dgAlwaysShowEditor});
    f.GoTo(2);
    f.Grid->ShowEditor();
    f.Driver.ProcessEvents();
    ASSERT_TRUE(f.Grid->IsInplaceEditorVisible());
    EXPECT_EQ(f.Grid->GetInplaceEditor()->GetText(), QStringLiteral("2"));
    // The panel rectangle is the same on each row, so the editor must reload because the record
    // changed: its text goes from "2" to "3".
    f.Press(VK_DOWN);
    EXPECT_EQ(f.Grid->GetInplaceEditor()->GetText(), QStringLiteral("3"));
}
