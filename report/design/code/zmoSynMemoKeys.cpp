// The code editor's key map and the edits behind it: new lines with the
// indentation kept, deleting, joining, unindenting, whole-line delete,
// block indent, word moves, pages and bookmarks.
#include "zmoSynMemo.h"

#include <algorithm>

namespace {

// Turns key messages into caret moves and edits. KeyDown notes the caret, holds back editing keys
// while read-only and passes the key to DoKey; when DoKey reports it used, KeyDown updates the
// selection and zeroes the key. Characters to be typed arrive separately through KeyPress. FCaret
// counts lines and columns from 1 while the line and bookmark calls take 0-based indexes, hence
// the repeated index = FCaret.Y - 1. Edits that rewrite lines directly call AddUndo first, and
// shift the bookmarks below when lines are added or removed.
bool CtrlAlone(TShiftState Shift)
{
    return Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
}

bool CtrlShiftAlone(TShiftState Shift)
{
    return Shift.Contains(ssCtrl) && Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
}

bool IsCaretKey(Word Key)
{
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

// The keys that change the text (while read-only they do nothing).
bool IsEditingKey(Word Key, TShiftState Shift)
{
    switch (Key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_DELETE: return true;
    // Insert changes the text with Shift alone, when it pastes. Ctrl+Insert copies, so it stays
    // usable while read-only, as do Ctrl+C and Ctrl+A, which are not listed here.
    case VK_INSERT: return Shift == TShiftState{ssShift};
    case 'X':
    case 'V':
    case 'Y':
    case 'Z':
    case 'I':
    case 'U':
    case VK_SPACE: return CtrlAlone(Shift);
    default: return false;
    }
}

} // namespace

// The inherited handler goes first and can use the key up by zeroing it. A key that DoKey refuses
// keeps its value and leaves the selection as it was.
void TzmoSyntaxMemo::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    FExternalChange = false;
    // Taken before DoKey moves the caret, so that the starting point of a Shift+arrow move is
    // still known when the selection is extended.
    FPrevCaret = FCaret;
    if (ReadOnly && IsEditingKey(Key, Shift)) {
        Key = 0;
        return;
    }
    if (!DoKey(Key, Shift))
        return;
    if (IsCaretKey(Key)) {
        // KeyPress clears this flag after a typed character; setting it here separates typing
        // after a caret move from the typing before it.
        FSnapshotPending = true;
        if (Shift.Contains(ssShift))
            AddSelection();
        else
            ClearSelection();
        Invalidate();
    } else if (Key == VK_BACK || Key == VK_TAB || Key == VK_RETURN || Key == VK_INSERT || Key == VK_DELETE)
        FSnapshotPending = true;
    Key = 0;
}

bool TzmoSyntaxMemo::DoKey(Word Key, TShiftState Shift)
{
    const bool ctrl = Shift.Contains(ssCtrl);
    const Integer line = FCaret.Y;
    switch (Key) {
    case VK_BACK:
        BackSpace();
        return true;
    case VK_TAB:
        if (ctrl || Shift.Contains(ssAlt))
            return false;
        // Fills up to the next column divisible by 8: from column 5 it inserts 3 blanks and
        // reaches 8, from column 8 it inserts 8 and reaches 16.
        InsertText(String(8 - FCaret.X % 8, u' '));
        return true;
    case VK_RETURN:
        if (Shift != TShiftState{})
            return false;
        NewLine();
        return true;
    case VK_PRIOR:
        PageUp();
        return true;
    case VK_NEXT:
        PageDown();
        return true;
    case VK_HOME:
        SetCaretPos(1, ctrl ? 1 : line);
        return true;
    case VK_END: {
        const Integer target = ctrl ? LineCount() : line;
        SetCaretPos(LineLength(target - 1) + 1, target);
        return true;
    }
    case VK_LEFT:
        if (ctrl)
            WordLeft();
        else
            SetCaretPos(FCaret.X - 1, line);
        return true;
    case VK_RIGHT:
        if (ctrl)
            WordRight();
        else
            SetCaretPos(FCaret.X + 1, line);
        return true;
    case VK_UP:
        SetCaretPos(FCaret.X, line - 1);
        return true;
    case VK_DOWN:
        SetCaretPos(FCaret.X, line + 1);
        return true;
    case VK_INSERT:
        if (CtrlAlone(Shift))
            CopyToClipboard();
        else if (Shift == TShiftState{ssShift})
            PasteFromClipboard();
        else
            return false;
        return true;
    case VK_DELETE:
        if (Shift == TShiftState{ssShift})
            CutToClipboard();
        else
            DelChar();
        return true;
    default:
        break;
    }
    if (Key >= '0' && Key <= '9') {
        const Integer number = Key - '0';
        // A negative bookmark is unset, and Ctrl with its digit is then refused. Bookmarks hold
        // 0-based lines, so the caret line is one more.
        if (CtrlAlone(Shift) && GetBookmark(number) >= 0) {
            SetCaretPos(1, GetBookmark(number) + 1);
            return true;
        }
        if (CtrlShiftAlone(Shift)) {
            ToggleBookmark(number);
            return true;
        }
        return false;
    }
    if (!CtrlAlone(Shift))
        return false;
    switch (Key) {
    case 'A':
        SelectAll();
        return true;
    case 'C':
        CopyToClipboard();
        return true;
    case 'X':
        CutToClipboard();
        return true;
    case 'V':
        PasteFromClipboard();
        return true;
    case 'Y':
        DeleteLine();
        return true;
    case 'Z':
        Undo();
        return true;
    case 'I':
    case 'U':
        if (HasSelection())
            ShiftBlock(Key == 'I');
        return true;
    case VK_SPACE:
        CodeCompletion();
        return true;
    default:
        return false;
    }
}

void TzmoSyntaxMemo::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    if (ReadOnly)
        return;
    const char16_t c = Key.unicode();
    // Ctrl+Space opens the completion list and types no blank; AltGr
    // (Ctrl with the right Alt) still types one.
    const bool ctrlOnly = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_RMENU) >= 0;
    // Codes below 32 are dropped here because Backspace, Tab and Enter also arrive as characters
    // (8, 9 and 13), after KeyDown has dealt with those keys.
    if (c > 32 || (c == 32 && !ctrlOnly)) {
        InsertText(String(Key));
        FSnapshotPending = false;
    }
}

// ---------------------------------------------------------------------------

void TzmoSyntaxMemo::NewLine()
{
    // The snapshot comes before the line is cut, so that undo takes the
    // whole Enter back.
    AddUndo();
    const Integer index = FCaret.Y - 1;
    const String text = RawLine(index);
    // With the caret at column 5, "abcdefgh" becomes "abcd" and "efgh". The caret itself has not
    // moved yet; IndentNewLine relies on that.
    ReplaceLines(index, 1, {text.left(FCaret.X - 1), text.mid(FCaret.X - 1, MaxColumns)});
    IndentNewLine();
}

// Expects the line already cut and the caret still on its upper half. The new line takes the
// indentation of that half; if the half is blank, the caret's column is used. Enter at column 5 of
// "    foo" thus puts 4 blanks before "foo" and keeps it in place.
void TzmoSyntaxMemo::IndentNewLine()
{
    const Integer index = FCaret.Y - 1;
    const Integer first = FirstNonBlank(index);
    const Integer indent = first > 0 ? first : FCaret.X;
    // At column 1 the whole text moves down, so a bookmark on this line goes with it; otherwise it
    // stays with the upper half. This must be read before the caret moves.
    ShiftBookmarks(FCaret.X == 1 ? index : index + 1, 1);
    SetCaretPos(1, FCaret.Y + 1);
    InsertText(String(indent - 1, u' '));
}

void TzmoSyntaxMemo::DelChar()
{
    ClearMessage();
    if (HasSelection()) {
        // Inserting an empty text replaces the selection with nothing, which is how a selection is
        // deleted throughout.
        InsertText(String());
        return;
    }
    AddUndo();
    const Integer index = FCaret.Y - 1;
    if (FCaret.X > LineLength(index)) {
        if (index + 1 >= LineCount())
            return;
        // The caret can stand beyond the text, so the line is first padded up to it: "ab" with the
        // caret at column 5, joined with "cd", gives "ab  cd".
        const String joined = GetLineText(index).leftJustified(FCaret.X - 1, u' ') + RawLine(index + 1);
        ReplaceLines(index, 2, {joined});
        ShiftBookmarks(index + 2, -1);
    } else {
        String text = RawLine(index);
        text.remove(FCaret.X - 1, 1);
        SetLineText(index, text);
    }
    TextChanged(FCaret.Y);
}

// Works in three ways: in a blank line or at the first character it unindents, elsewhere in the
// line it removes the character before the caret, and at column 1 it joins the line to the one
// above. At the very start of the text it does nothing.
void TzmoSyntaxMemo::BackSpace()
{
    ClearMessage();
    if (HasSelection()) {
        InsertText(String());
        return;
    }
    const Integer index = FCaret.Y - 1;
    if (FCaret.X > 1) {
        const Integer first = FirstNonBlank(index);
        if (first == 0 || FCaret.X == first) {
            UnindentToPrevious();
            return;
        }
        AddUndo();
        String text = RawLine(index);
        // More than one column past the text there is no character to remove, and the caret just
        // steps left.
        if (FCaret.X - 2 < Integer(text.size())) {
            text.remove(FCaret.X - 2, 1);
            SetLineText(index, text);
        }
        SetCaretPos(FCaret.X - 1, FCaret.Y);
        TextChanged(FCaret.Y);
    } else if (index > 0) {
        AddUndo();
        ShiftBookmarks(index + 1, -1);
        const String above = GetLineText(index - 1);
        ReplaceLines(index - 1, 2, {above + RawLine(index)});
        // The caret lands on the seam. The 0-based index of this line equals the 1-based number of
        // the line above, so index is passed unchanged as the caret line.
        SetCaretPos(Integer(above.size()) + 1, index);
        TextChanged(index);
    }
}

void TzmoSyntaxMemo::UnindentToPrevious()
{
    const Integer index = FCaret.Y - 1;
    Integer target = 0;
    // Looks upwards for the nearest line that starts left of the caret. With the caret at column 9
    // and lines above starting at 9 and then 5, the target is 5 and 4 columns go. Blank lines give
    // 0 and are passed over.
    for (Integer i = index - 1; i >= 0 && target == 0; --i) {
        const Integer first = FirstNonBlank(i);
        if (first > 0 && first < FCaret.X)
            target = first;
    }
    if (target == 0) {
        // The first line has nothing above to align with, so one column goes; BackSpace calls this
        // with the caret beyond column 1, so the target is at least 1.
        if (index == 0)
            target = FCaret.X - 1;
        else
            target = std::max<Integer>(1, FirstNonBlank(0));
    }
    SetSelection(Point(target, FCaret.Y), FCaret);
    InsertText(String());
}

void TzmoSyntaxMemo::DeleteLine()
{
    FSnapshotPending = true;
    AddUndo();
    const Integer index = FCaret.Y - 1;
    if (index < LineCount() - 1) {
        ReplaceLines(index, 1, {});
        ShiftBookmarks(index + 1, -1);
    } else {
        // The last line is emptied instead of removed, so the text keeps at least one line.
        SetLineText(index, String());
        SetCaretPos(1, FCaret.Y);
    }
    ClearSelection();
    TextChanged(FCaret.Y);
}

void TzmoSyntaxMemo::ShiftBlock(bool Indent)
{
    AddUndo();
    TPoint s, e;
    GetSelection(s, e);
    const Integer first = s.Y - 1;
    const Integer last = e.X == 1 ? e.Y - 2 : e.Y - 1;
    if (last < first)
        return;
    QStringList lines;
    for (Integer i = first; i <= last; ++i)
        lines.append(RawLine(i));
    if (Indent) {
        for (String& line : lines)
            line.prepend(QStringLiteral("  "));
    } else {
        // The block moves left by one common amount, at most 2, so that its inner shape is kept.
        // Lines starting at columns 2 and 5 give 1; a line already at column 1 gives 0 and holds
        // the block where it is. Blank lines do not count.
        Integer n = 2;
        for (Integer i = first; i <= last; ++i)
            if (const Integer nonBlank = FirstNonBlank(i))
                n = std::min(n, nonBlank - 1);
        for (Integer i = 0; i < lines.size(); ++i)
            if (FirstNonBlank(first + i) > 0)
                lines[i].remove(0, n);
    }
    ReplaceLines(first, Integer(lines.size()), lines);
    // From the block's first line: a selection made upwards has its
    // anchor below lines that moved too.
    TextChanged(s.Y);
}

// Word moves stop at the starts of identifiers; at a line's start or end
// they go on in the line above or below, so that the keys never stick at a
// line's edge. From past a line's end the next word is the first one of the
// next line: none is stepped over unseen.
void TzmoSyntaxMemo::WordLeft()
{
    Integer line = FCaret.Y;
    Integer column = std::min(FCaret.X, LineLength(line - 1) + 1);
    if (column == 1 && line > 1) {
        --line;
        column = LineLength(line - 1) + 1;
    }
    const String text = GetLineText(line - 1);
    // In "foo bar" with the caret at column 5, i starts at 4, passes the blank to 3 and then "foo"
    // to 0, so the caret goes to column 1.
    Integer i = column - 1; // characters before the caret
    while (i > 0 && !IsIdentChar(text[i - 1]))
        --i;
    while (i > 0 && IsIdentChar(text[i - 1]))
        --i;
    SetCaretPos(i + 1, line);
}

void TzmoSyntaxMemo::WordRight()
{
    Integer line = FCaret.Y;
    Integer i = FCaret.X - 1; // 0-based index of the caret's character
    String text = GetLineText(line - 1);
    if (i >= Integer(text.size())) {
        if (line >= LineCount())
            return;
        ++line;
        text = GetLineText(line - 1);
        i = 0;
    } else {
        // Leaves the current word before the gap is skipped: in "foo bar" from column 1, i goes to
        // 3, then 4, and the caret to column 5.
        while (i < Integer(text.size()) && IsIdentChar(text[i]))
            ++i;
    }
    while (i < Integer(text.size()) && !IsIdentChar(text[i]))
        ++i;
    SetCaretPos(i + 1, line);
}

void TzmoSyntaxMemo::PageUp()
{
    Integer line = FCaret.Y;
    if (FVisRows < FTopLine) {
        FTopLine = FTopLine - FVisRows + 1;
        line = line - FVisRows + 1;
    } else if (FTopLine == 0)
        line = 1;
    else {
        line -= FTopLine;
        FTopLine = 0;
    }
    SetCaretPos(FCaret.X, line);
    UpdateScrollBars();
    Invalidate();
}

void TzmoSyntaxMemo::PageDown()
{
    Integer line = FCaret.Y;
    if (FTopLine + FVisRows < LineCount()) {
        FTopLine += FVisRows - 1;
        line += FVisRows - 1;
    } else {
        FTopLine = LineCount();
        line = LineCount();
    }
    SetCaretPos(FCaret.X, line);
    UpdateScrollBars();
    Invalidate();
}

// Acts on the caret's line: without a bookmark it gets Number, with that same Number it loses it,
// and with another number nothing changes.
void TzmoSyntaxMemo::ToggleBookmark(Integer Number)
{
    const Integer index = FCaret.Y - 1;
    const auto on = std::find(std::begin(FBookmarks), std::end(FBookmarks), index);
    if (on == std::end(FBookmarks))
        SetBookmark(Number, index);
    else if (on - std::begin(FBookmarks) == Number)
        DeleteBookmark(Number);
}
