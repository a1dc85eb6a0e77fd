// The code editor's key map, its undo list, scrolling one axis per caret
// move, bookmarks and what resets the editor.
#include "SyntaxMemoFixture.h"

namespace {

using TSyntaxMemoKeys = TSyntaxMemoFixture;

// Drives the editor with single key presses and compares text and caret with what is expected,
// then covers undo, paging, bookmarks, scrolling and resets. Caret and selection points hold a
// column in X and a line in Y, both counted from 1, while the top line and the bookmark lines
// count from 0. Loading a text resets the editor, so each case starts without the undo steps or
// selection of the one before. Reading the text back through the fixture also matters to the
// editor: a later change of the lines from outside then counts as a reload.
struct TKeyCase {
    const char* Name;
    const char16_t* Before;
    TPoint Caret;
    Word Key;
    TShiftState Shift;
    const char16_t* After;
    TPoint CaretAfter;
};

} // namespace

TEST_F(TSyntaxMemoKeys, KeyMap)
{
    const TShiftState ctrl{ssCtrl};
    // The caret may stand beyond the end of a line, and an edit there first fills the gap with
    // blanks. Tab goes to the next column that is a multiple of 8: from 1 to 8 with seven blanks,
    // from 8 to 16 with eight. Backspace within the indentation goes back to that of a line above,
    // here from column 5 to 3 under a line indented by two. Ctrl+Y on the last line empties it but
    // leaves the line itself.
    const TKeyCase cases[] = {
        {"Tab at column 1", u"x", {1, 1}, VK_TAB, {}, u"       x", {8, 1}},
        {"Tab at column 8", u"abcdefgh", {8, 1}, VK_TAB, {}, u"abcdefg        h", {16, 1}},
        {"Tab beyond the end pads the line", u"ab", {6, 1}, VK_TAB, {}, u"ab     ", {8, 1}},
        {"Enter keeps the indentation", u"  begin x", {9, 1}, VK_RETURN, {}, u"  begin \n  x", {3, 2}},
        {"Enter on a blank line indents to the caret", u"", {5, 1}, VK_RETURN, {}, u"\n    ", {5, 2}},
        {"Shift+Enter does nothing", u"ab", {2, 1}, VK_RETURN, {ssShift}, u"ab", {2, 1}},
        {"End skips trailing blanks", u"ab   ", {1, 1}, VK_END, {}, u"ab   ", {3, 1}},
        {"Ctrl+End", u"a\nbcd  ", {1, 1}, VK_END, ctrl, u"a\nbcd  ", {4, 2}},
        {"Delete inside the line", u"abc", {2, 1}, VK_DELETE, {}, u"ac", {2, 1}},
        {"Delete beyond the end joins with blanks", u"ab\ncd", {5, 1}, VK_DELETE, {}, u"ab  cd", {5, 1}},
        {"Delete at the end of the last line", u"ab", {3, 1}, VK_DELETE, {}, u"ab", {3, 1}},
        {"Backspace inside the line", u"abc", {3, 1}, VK_BACK, {}, u"ac", {2, 1}},
        {"Backspace at the indentation", u"begin\n  if x\n    y", {5, 3}, VK_BACK, {}, u"begin\n  if x\n  y", {3, 3}},
        // Trailing blanks count for nothing: on a blank line only the caret moves.
        {"Backspace on a blank line", u"  a\n      ", {7, 2}, VK_BACK, {}, u"  a\n      ", {3, 2}},
        {"Backspace at column 1 joins", u"ab  \ncd", {1, 2}, VK_BACK, {}, u"abcd", {3, 1}},
        {"Backspace at column 1 of line 1", u"ab", {1, 1}, VK_BACK, {}, u"ab", {1, 1}},
        {"Ctrl+Y on a middle line", u"a\nb\nc", {2, 2}, 'Y', ctrl, u"a\nc", {2, 2}},
        {"Ctrl+Y on the last line", u"a\nb\nc", {2, 3}, 'Y', ctrl, u"a\nb\n", {1, 3}},
        {"Ctrl+Right to the next word", u"ab cd", {1, 1}, VK_RIGHT, ctrl, u"ab cd", {4, 1}},
        {"Ctrl+Right to the end of the line", u"ab cd  \nx", {4, 1}, VK_RIGHT, ctrl, u"ab cd  \nx", {6, 1}},
        {"Ctrl+Right from the end to the next line's word", u"ab cd\n  ef", {6, 1}, VK_RIGHT, ctrl, u"ab cd\n  ef", {3, 2}},
        {"Ctrl+Left to the word start", u"ab cd", {5, 1}, VK_LEFT, ctrl, u"ab cd", {4, 1}},
        {"Ctrl+Left from beyond the end", u"ab cd", {20, 1}, VK_LEFT, ctrl, u"ab cd", {4, 1}},
        {"Ctrl+Left from column 1 to the line above", u"ab cd\n  ef", {1, 2}, VK_LEFT, ctrl, u"ab cd\n  ef", {4, 1}},
        {"Up keeps the column beyond the end", u"a\nbcdef", {6, 2}, VK_UP, {}, u"a\nbcdef", {6, 1}},
        {"Left stops at column 1", u"a", {1, 1}, VK_LEFT, {}, u"a", {1, 1}},
        {"Home", u"  ab", {4, 1}, VK_HOME, {}, u"  ab", {1, 1}},
    };
    for (const TKeyCase& c : cases) {
        Load(String::fromUtf16(c.Before));
        Memo->SetCaretPos(c.Caret.X, c.Caret.Y);
        Press(c.Key, c.Shift);
        EXPECT_EQ(Text(), String::fromUtf16(c.After)) << c.Name;
        EXPECT_EQ(Caret(), c.CaretAfter) << c.Name;
    }
}

TEST_F(TSyntaxMemoKeys, BlockIndentAndUnindent)
{
    // Indenting adds two blanks to each line touched. Unindenting removes the smallest indentation
    // in the block, but two at most: indentations of 1 and 4 lose one blank each, while 3 and 5
    // lose two each. This keeps the lines' relative indentation. Both points at 0, 0 stand for no
    // selection.
    const struct {
        const char* Name;
        const char16_t* Before;
        TPoint Anchor, End;
        Word Key;
        const char16_t* After;
    } cases[] = {
        {"indent, blank lines too", u"a\n\n b\nc", {2, 1}, {2, 3}, 'I', u"  a\n  \n   b\nc"},
        {"a selection ending in column 1 leaves that line out", u"a\nb\nc", {1, 1}, {1, 3}, 'I', u"  a\n  b\nc"},
        {"unindent by the smallest indentation", u" a\n    b", {1, 1}, {3, 2}, 'U', u"a\n   b"},
        {"unindent by at most 2", u"   a\n     b\n\n c", {1, 1}, {1, 3}, 'U', u" a\n   b\n\n c"},
        {"no selection: nothing", u" a", {0, 0}, {0, 0}, 'U', u" a"},
    };
    for (const auto& c : cases) {
        Load(String::fromUtf16(c.Before));
        Memo->SetSelection(c.Anchor, c.End);
        Press(c.Key, {ssCtrl});
        EXPECT_EQ(Text(), String::fromUtf16(c.After)) << c.Name;
    }
}

TEST_F(TSyntaxMemoKeys, ShiftWithCaretKeysSelects)
{
    Load(QStringLiteral("abc def\nxyz"));
    Memo->SetCaretPos(2, 1);
    Press(VK_RIGHT, {ssShift});
    Press(VK_DOWN, {ssShift});
    EXPECT_EQ(Memo->GetSelText(), QStringLiteral("bc def\r\nxy"));
    Press(VK_LEFT);
    EXPECT_FALSE(Memo->HasSelection());
    // The end column is exclusive and cut to the line; a start beyond its
    // line starts on the next one.
    Memo->SetSelection(Point(9, 1), Point(10, 2));
    EXPECT_EQ(Memo->GetSelText(), QStringLiteral("xyz"));
    Press('A', {ssCtrl});
    EXPECT_EQ(Memo->GetSelText(), QStringLiteral("abc def\r\nxyz"));
    // Typing replaces the selection.
    Driver.TypeText(QStringLiteral("q"));
    EXPECT_EQ(Text(), QStringLiteral("q"));
}

TEST_F(TSyntaxMemoKeys, ClipboardKeys)
{
    Load(QStringLiteral("one two"));
    Memo->SetSelection(Point(1, 1), Point(4, 1));
    Press('X', {ssCtrl});
    EXPECT_EQ(Text(), QStringLiteral(" two"));
    Press(VK_END);
    Press(VK_INSERT, {ssShift});
    EXPECT_EQ(Text(), QStringLiteral(" twoone"));
    Memo->SetSelection(Point(2, 1), Point(5, 1));
    Press(VK_INSERT, {ssCtrl});
    // Home without Shift drops the selection. Otherwise the paste would replace the copied word
    // instead of inserting it at column 1.
    Press(VK_HOME);
    Press('V', {ssCtrl});
    EXPECT_EQ(Text(), QStringLiteral("two twoone"));
}

TEST_F(TSyntaxMemoKeys, PagesAtTheTopAndTheBottom)
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines.append(QString::number(i));
    Load(lines.join(u'\n'));
    const Integer rows = Memo->VisibleRows();
    ASSERT_GT(rows, 3);
    Press(VK_PRIOR);
    EXPECT_EQ(Caret().Y, 1);
    EXPECT_EQ(Memo->GetTopLine(), 0);
    Press(VK_NEXT);
    EXPECT_EQ(Caret().Y, rows);
    EXPECT_EQ(Memo->GetTopLine(), rows - 1);
    Press(VK_PRIOR);
    EXPECT_EQ(Caret().Y, 1);
    EXPECT_EQ(Memo->GetTopLine(), 0);
    // These presses cover well over 100 lines at the window's height, so the last ones run into
    // the end. The final top line then leaves the last rows lines filling the view.
    for (int i = 0; i < 200 / rows; ++i)
        Press(VK_NEXT);
    EXPECT_EQ(Caret().Y, 100);
    EXPECT_EQ(Memo->GetTopLine(), 100 - rows);
}

TEST_F(TSyntaxMemoKeys, Bookmarks)
{
    Load(QStringLiteral("a\nb\nc\nd"));
    Memo->SetCaretPos(1, 3);
    Press('3', {ssCtrl, ssShift});
    EXPECT_EQ(Memo->GetBookmark(3), 2);
    Press('4', {ssCtrl, ssShift}); // another bookmark on the line: refused
    EXPECT_EQ(Memo->GetBookmark(4), -1);
    Memo->SetCaretPos(2, 1);
    Press('3', {ssCtrl});
    EXPECT_EQ(Caret(), Point(1, 3));
    // Lines inserted and removed above move it.
    Memo->SetCaretPos(2, 1);
    // Enter after the a pushes the marked line down by one and leaves the caret on the new empty
    // line, which Ctrl+Y then removes again.
    Press(VK_RETURN);
    EXPECT_EQ(Memo->GetBookmark(3), 3);
    Press('Y', {ssCtrl});
    EXPECT_EQ(Memo->GetBookmark(3), 2);
    // Backspace at the indentation keeps it where it is.
    Load(QStringLiteral("a\n  b\n    c"));
    Memo->SetBookmark(1, 2);
    Memo->SetCaretPos(5, 3);
    Press(VK_BACK);
    EXPECT_EQ(Memo->GetBookmark(1), 2);
    Memo->SetCaretPos(1, 3);
    // Pressing the same digit on the line that already holds the bookmark clears it.
    Press('1', {ssCtrl, ssShift});
    EXPECT_EQ(Memo->GetBookmark(1), -1);
    Memo->SetBookmark(10, 1); // out of range: ignored
    EXPECT_EQ(Memo->GetBookmark(10), -1);
}

TEST_F(TSyntaxMemoKeys, TypedRunIsOneUndoStep)
{
    Load(QStringLiteral("x"));
    Press(VK_END);
    Driver.TypeText(QStringLiteral("abc"));
    EXPECT_EQ(Text(), QStringLiteral("xabc"));
    EXPECT_EQ(Memo->UndoCount(), 1);
    Press('Z', {ssCtrl});
    EXPECT_EQ(Text(), QStringLiteral("x"));
    EXPECT_EQ(Caret(), Point(2, 1));
    // Undo brings the text back but does not clear the modified flag, even though nothing differs
    // from what was loaded.
    EXPECT_TRUE(Memo->Modified);
    // Enter comes back whole, with the caret where it stood.
    Load(QStringLiteral("  ab"));
    Memo->SetCaretPos(4, 1);
    Press(VK_RETURN);
    Press('Z', {ssCtrl});
    EXPECT_EQ(Text(), QStringLiteral("  ab"));
    EXPECT_EQ(Caret(), Point(4, 1));
}

TEST_F(TSyntaxMemoKeys, UndoKeepsTheNewest32Snapshots)
{
    Load(String());
    for (int i = 0; i < 33; ++i) {
        // End between the letters breaks the typed run, so each letter becomes its own undo step.
        // The 33 steps exceed the limit by one, and the snapshot of the empty text is dropped.
        Press(VK_END);
        Driver.TypeText(QStringLiteral("a"));
    }
    EXPECT_EQ(Memo->UndoCount(), 32);
    // More presses than there are snapshots: the surplus ones must do nothing. The oldest snapshot
    // kept is the one taken before the second letter, so a single a remains.
    for (int i = 0; i < 40; ++i)
        Press('Z', {ssCtrl});
    EXPECT_EQ(Text(), QStringLiteral("a"));
    EXPECT_EQ(Memo->UndoCount(), 0);
}

TEST_F(TSyntaxMemoKeys, CtrlSpaceTypesNoBlank)
{
    Load(QStringLiteral("ab"));
    Memo->SetCaretPos(3, 1);
    Press(VK_SPACE, {ssCtrl});
    EXPECT_EQ(Text(), QStringLiteral("ab"));
    Press(VK_SPACE);
    EXPECT_EQ(Text(), QStringLiteral("ab "));
}

TEST_F(TSyntaxMemoKeys, InputMethodCommitsAreTyped)
{
    Load(QStringLiteral("x"));
    Memo->SetCaretPos(2, 1);
    Driver.CommitText(QStringLiteral("合计"));
    EXPECT_EQ(Text(), QStringLiteral("x合计"));
    // Columns count characters and not display cells, so two wide characters move the caret from 2
    // to 4.
    EXPECT_EQ(Caret(), Point(4, 1));
    // Chinese characters are identifier characters for word moves.
    Press(VK_LEFT, {ssCtrl});
    EXPECT_EQ(Caret(), Point(1, 1));
}

TEST_F(TSyntaxMemoKeys, OneScrollAxisPerCaretMove)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("line"));
    Load(lines.join(u'\n'));
    // Both axes are out of view, yet the first call scrolls sideways only. Repeating the same
    // position brings the line into view, as the last visible row.
    Memo->SetCaretPos(500, 150);
    EXPECT_GT(Memo->GetLeftColumn(), 0);
    EXPECT_EQ(Memo->GetTopLine(), 0);
    Memo->SetCaretPos(500, 150);
    EXPECT_EQ(Memo->GetTopLine(), 150 - Memo->VisibleRows());
    EXPECT_EQ(Memo->GetLeftColumn(), 500 - Memo->VisibleColumns());
    // Clamped to the text and to 1024 columns.
    Memo->SetCaretPos(5000, 5000);
    EXPECT_EQ(Caret(), Point(1024, 200));
    Memo->SetCaretPos(-3, 0);
    EXPECT_EQ(Caret(), Point(1, 1));
}

TEST_F(TSyntaxMemoKeys, OutsideChangesResetTheEditorOwnEditsDoNot)
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(QStringLiteral("some text"));
    // Leaves the editor scrolled, with one undo step and a selection, and asserts each of these,
    // since a reset could not be seen on an editor that is already in its initial state.
    const auto dirty = [&] {
        Load(lines.join(u'\n'));
        Memo->SetCaretPos(5, 90);
        // One call scrolls along one axis at most, so the repeat settles whatever the first left
        // out of view.
        Memo->SetCaretPos(5, 90);
        Driver.TypeText(QStringLiteral("ab"));
        Press(VK_LEFT, {ssShift});
        ASSERT_GT(Memo->GetTopLine(), 0);
        ASSERT_EQ(Memo->UndoCount(), 1);
        ASSERT_TRUE(Memo->HasSelection());
    };
    const auto expectReset = [&](const char* How) {
        EXPECT_EQ(Caret(), Point(1, 1)) << How;
        EXPECT_EQ(Memo->UndoCount(), 0) << How;
        EXPECT_EQ(Memo->GetTopLine(), 0) << How;
        EXPECT_FALSE(Memo->HasSelection()) << How;
    };
    dirty();
    Load(QStringLiteral("new"));
    expectReset("SetLines");

    dirty();
    // The list returned belongs to the editor, so changing it goes past SetLines and still has to
    // be noticed as a change from outside.
    Memo->GetLines()->Add(QStringLiteral("end."));
    expectReset("a change after reading the lines");

    dirty();
    Memo->GetLines()->Clear();
    EXPECT_EQ(Text(), String());
    EXPECT_EQ(Memo->GetLines()->GetCount(), 0);
    Press(VK_DOWN);
    Driver.TypeText(QStringLiteral("x")); // an empty text is one empty line
    EXPECT_EQ(Text(), QStringLiteral("x"));

    dirty();
    Memo->GetLines();
    Press(VK_END);
    Press(VK_RETURN); // the editor's own edit after a read
    EXPECT_EQ(Memo->UndoCount(), 2);
    EXPECT_EQ(Caret(), Point(1, 91));
}
