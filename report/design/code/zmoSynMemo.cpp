// The code editor's model: lines, caret, selection, scrolling, undo,
// bookmarks, breakpoints and the text operations every key builds on.
#include "zmoSynMemo.h"

#include "Clipbrd.h"
#include "WinCaret.h"
#include "kv_iparser.h"
#include "zmoPopupForm.h"

#include <algorithm>

namespace {

// CR LF is folded first, so that a pair does not count as two breaks; a lone CR or LF then breaks
// a line too. Empty text gives one empty line, so InsertText can rely on a first and a last piece.
QStringList SplitLines(const String& Text)
{
    String text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

// No break follows the last line. The two characters between lines are the + 2 in OffsetOf and
// PositionOf; the three must change together.
String JoinLines(const TStrings* Lines)
{
    QStringList lines;
    lines.reserve(Lines->GetCount());
    for (Integer i = 0; i < Lines->GetCount(); ++i)
        lines.append(Lines->GetStrings(i));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

Integer TzmoSyntaxMemo::SortKey(const TPoint& P)
{
    return P.Y * MaxColumns + P.X;
}

TzmoSyntaxMemo::TzmoSyntaxMemo(TComponent* AOwner)
    : TzmoScrollWin(AOwner), FLines(std::make_unique<TStringList>()), FParser(std::make_unique<TkvParser>())
{
    // Bookmarks are 0-based line indexes, so 0 is a real line and -1 means not set.
    std::fill(std::begin(FBookmarks), std::end(FBookmarks), -1);
    SetColor(clWindow);
    SetCursor(crIBeam);
    SetDoubleBuffered(true);
    GetFont()->SetName(QStringLiteral("Courier New"));
    GetFont()->SetSize(10);
    FParser->AutoSkipSpaces = false;
    FParser->TrackLines = false;
    // The first blank line goes in before OnChange is connected, so it does not run LinesChanged
    // during construction.
    FLines->Add(String());
    FLines->OnChange = [this](TObject*) { LinesChanged(); };
    SetSmallChange(1);
    MeasureCells();
}

TzmoSyntaxMemo::~TzmoSyntaxMemo()
{
    // The handlers are detached first, so that tearing down the lines and the popup does not call
    // back into a memo being destroyed.
    FLines->OnChange = nullptr;
    if (FCompletion) {
        FCompletion->OnDestroy = nullptr;
        delete FCompletion;
    }
    if (FHasCaret)
        DestroyCaret();
}

// ---------------------------------------------------------------------------
// Lines

TStrings* TzmoSyntaxMemo::GetLines()
{
    // Raised before the list is handed out, because the caller may change it at any later time
    // without telling the memo.
    FExternalChange = true;
    return FLines.get();
}

void TzmoSyntaxMemo::SetLines(TStrings* Value)
{
    // Must come before Assign, whose change notice runs LinesChanged and there picks the reload.
    FExternalChange = true;
    FLines->Assign(Value);
}

// A change the editor did not make itself: after the lines were handed
// out (or the token cache was computed) it is a reload; otherwise the
// colouring starts over and the caret stays within the text.
void TzmoSyntaxMemo::LinesChanged()
{
    // ReplaceLines is at work; its callers look after caret, bookmarks and colouring themselves.
    if (FOwnEdit)
        return;
    FExecutable.clear();
    if (FExternalChange) {
        Reload();
        return;
    }
    FSynCache.clear();
    SetCaretPos(FCaret.X, FCaret.Y);
    Invalidate();
}

// Bookmarks and breakpoints survive a reload; they are not touched here.
void TzmoSyntaxMemo::Reload()
{
    FSynCache.clear();
    FUndo.clear();
    // The first edit of the new text can be taken back.
    FSnapshotPending = true;
    FCaret = Point(1, 1);
    FLeftCol = 0;
    FTopLine = 0;
    ClearSelection();
    UpdateCaret();
    UpdateScrollBars();
    FExternalChange = false;
    Invalidate();
}

Integer TzmoSyntaxMemo::LineCount() const
{
    return std::max<Integer>(1, FLines->GetCount());
}

// An index outside the list reads as an empty line, which covers the blank line LineCount reports
// for an empty list.
String TzmoSyntaxMemo::RawLine(Integer Index) const
{
    return Index >= 0 && Index < FLines->GetCount() ? FLines->GetStrings(Index) : String();
}

String TzmoSyntaxMemo::GetLineText(Integer Index) const
{
    String s = RawLine(Index);
    Integer n = Integer(s.size());
    // Only the space character is trimmed; a tab at the end still counts as text.
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    return s;
}

Integer TzmoSyntaxMemo::FirstNonBlank(Integer Index) const
{
    const String s = GetLineText(Index);
    for (Integer i = 0; i < Integer(s.size()); ++i)
        if (s[i] != u' ')
            return i + 1;
    return 0;
}

void TzmoSyntaxMemo::ReplaceLines(Integer First, Integer Count, const QStringList& New)
{
    // Stays up until after EndUpdate, which sends the change notice; lowered earlier, the memo
    // would take its own edit for one from outside.
    FOwnEdit = true;
    FLines->BeginUpdate();
    if (FLines->GetCount() == 0)
        FLines->Add(String());
    Count = std::min(Count, FLines->GetCount() - First);
    // Lines replaced in place; only the difference is deleted or inserted.
    const Integer kept = std::min(Count, Integer(New.size()));
    for (Integer i = 0; i < kept; ++i)
        FLines->SetStrings(First + i, New[i]);
    // The index stays the same because the lines below move up. Three lines replaced by one keep
    // the first and delete twice at First + 1.
    for (Integer i = kept; i < Count; ++i)
        FLines->Delete(First + kept);
    for (Integer i = kept; i < New.size(); ++i)
        FLines->Insert(First + i, New[i]);
    if (FLines->GetCount() == 0)
        FLines->Add(String());
    FLines->EndUpdate();
    FOwnEdit = false;
    // LinesChanged returned early for this edit, so the marks of executable lines, which no longer
    // fit the text, are dropped here.
    FExecutable.clear();
}

void TzmoSyntaxMemo::SetLineText(Integer Index, const String& Text)
{
    ReplaceLines(Index, 1, {Text});
}

Integer TzmoSyntaxMemo::OffsetOf(const TPoint& P) const
{
    Integer offset = 0;
    for (Integer i = 0; i < P.Y - 1; ++i)
        offset += Integer(RawLine(i).size()) + 2;
    return offset + P.X;
}

TPoint TzmoSyntaxMemo::PositionOf(Integer Offset) const
{
    Integer line = 0;
    while (line < LineCount() - 1 && Offset > Integer(RawLine(line).size()) + 2) {
        Offset -= Integer(RawLine(line).size()) + 2;
        ++line;
    }
    return Point(Offset, line + 1);
}

Integer TzmoSyntaxMemo::CaretOffset() const
{
    return OffsetOf(FCaret);
}

bool TzmoSyntaxMemo::IsIdentChar(QChar C)
{
    const char16_t c = C.unicode();
    // Every code from 0xC0 up counts as a letter, so that a name with an accented or non-Latin
    // letter stays one word.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c >= 0xC0;
}

// ---------------------------------------------------------------------------
// Caret, scrolling and cells

void TzmoSyntaxMemo::MeasureCells()
{
    TCanvas* canvas = GetCanvas();
    // Cells are measured in the bold keyword font, so the grid is sized for that style and not for
    // plain text.
    SetMetricsFont(canvas->GetFont(), synKeyword);
    // At least 1, because the width divides the client width below.
    FCellWidth = std::max<Integer>(1, canvas->TextWidth(QStringLiteral("W")));
    FCellHeight = canvas->TextHeight(QStringLiteral("Wg")) + 1;
    FMonospace = GetFont()->GetName().toUpper().contains(QStringLiteral("COURIER NEW"));
    FCellWidths.clear();
    // Only whole cells count: 400 pixels less a gutter of 30 at 8 per cell give 46 columns.
    FVisCols = std::max<Integer>(0, (GetClientWidth() - FGutterWidth) / FCellWidth);
    FVisRows = std::max<Integer>(0, GetClientHeight() / FCellHeight);
}

// Name, size and charset come from the memo's own font for every kind; only colour and style tell
// the kinds apart.
void TzmoSyntaxMemo::SetMetricsFont(TFont* Font, TzmoTokenKind Kind) const
{
    Font->SetName(GetFont()->GetName());
    Font->SetSize(GetFont()->GetSize());
    Font->SetCharset(GetFont()->GetCharset());
    switch (Kind) {
    case synComment:
        Font->SetColor(clNavy);
        Font->SetStyle({fsItalic});
        break;
    case synKeyword:
        Font->SetColor(clWindowText);
        Font->SetStyle({fsBold});
        break;
    case synString:
        Font->SetColor(clNavy);
        Font->SetStyle({});
        break;
    case synNumber:
        Font->SetColor(TColor(0x008000));
        Font->SetStyle({});
        break;
    default:
        Font->SetColor(clWindowText);
        Font->SetStyle({});
        break;
    }
}

void TzmoSyntaxMemo::Resize()
{
    inherited::Resize();
    // Measured first, because the scroll bars take their page sizes from the visible rows and
    // columns.
    MeasureCells();
    UpdateScrollBars();
    UpdateCaret();
}

bool TzmoSyntaxMemo::ClearMessage()
{
    if (FMessage.isEmpty())
        return false;
    FMessage.clear();
    Invalidate();
    return true;
}

// Tests single UTF-16 units. The halves of a surrogate pair fall in none of the ranges, so such a
// character counts as two cells of one each.
bool TzmoSyntaxMemo::IsWide(QChar C)
{
    const char16_t c = C.unicode();
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

Integer TzmoSyntaxMemo::CellsOf(QChar C)
{
    return IsWide(C) ? 2 : 1;
}

// For a wide character followed by "a", column 2 starts at cell 2 and column 3 at cell 3. Column 5
// lies two past the end and gives 3 + 2 = 5.
Integer TzmoSyntaxMemo::CellOfColumn(Integer Line, Integer Column) const
{
    const String text = Line >= 1 && Line <= LineCount() ? RawLine(Line - 1) : String();
    const Integer inText = std::min<Integer>(Column - 1, Integer(text.size()));
    Integer cells = 0;
    for (Integer i = 0; i < inText; ++i)
        cells += CellsOf(text[i]);
    return cells + std::max<Integer>(0, Column - 1 - inText);
}

// The reverse of CellOfColumn: both cells of a wide character answer its column. For a wide
// character and "a", cells 0 and 1 give column 1, cell 2 gives column 2, and cell 5, past the end,
// gives 2 + 1 + 2 = 5.
Integer TzmoSyntaxMemo::ColumnOfCell(Integer Line, Integer Cell) const
{
    const String text = Line >= 1 && Line <= LineCount() ? RawLine(Line - 1) : String();
    Integer start = 0;
    for (Integer i = 0; i < Integer(text.size()); ++i) {
        const Integer next = start + CellsOf(text[i]);
        if (Cell < next)
            return i + 1;
        start = next;
    }
    return Integer(text.size()) + 1 + std::max<Integer>(0, Cell - start);
}

void TzmoSyntaxMemo::SetCaretPos(Integer Column, Integer Line)
{
    ClearMessage();
    FCaret = Point(std::max<Integer>(1, std::min(Column, MaxColumns)), std::max<Integer>(1, std::min(Line, LineCount())));
    // Without room for a single cell the caret is only stored: nothing scrolls and OnChangePos is
    // not called.
    if (FVisCols <= 0 || FVisRows <= 0)
        return;
    // The text may have become shorter than the scroll position.
    if (FTopLine >= LineCount())
        FTopLine = LineCount() - 1;
    // One axis per call: a caret far right and far down scrolls sideways
    // now and down on the next move. The view scrolls by cells.
    const Integer cell = CellOfColumn(FCaret.Y, FCaret.X);
    if (cell >= FLeftCol + FVisCols) {
        // With 80 cells visible from 0, cell 80 is the first one outside; the view moves to 1,
        // which makes it the last one shown.
        FLeftCol = cell + 1 - FVisCols;
        Invalidate();
    } else if (cell < FLeftCol) {
        FLeftCol = cell;
        Invalidate();
    } else if (FCaret.Y > FTopLine + FVisRows) {
        FTopLine += FCaret.Y - (FTopLine + FVisRows);
        Invalidate();
    } else if (FCaret.Y <= FTopLine) {
        FTopLine = FCaret.Y - 1;
        Invalidate();
    }
    UpdateScrollBars();
    UpdateCaret();
}

void TzmoSyntaxMemo::UpdateCaret()
{
    if (FHasCaret && HandleAllocated()) {
        const Integer cell = CellOfColumn(FCaret.Y, FCaret.X);
        // A caret scrolled out to the left would be drawn over the gutter, so it is parked outside
        // the window instead.
        if (cell >= FLeftCol) {
            ::SetCaretPos(FCellWidth * (cell - FLeftCol) + FGutterWidth, (FCaret.Y - FTopLine - 1) * FCellHeight);
            ShowCaret(GetHandle());
        } else
            ::SetCaretPos(-100, -100);
    }
    // Called on scrolling and focus changes as well, and also when the memo has no system caret.
    if (OnChangePos)
        OnChangePos(this);
}

void TzmoSyntaxMemo::UpdateScrollBars()
{
    // Only changes go to the bars, which repaint on every setting.
    if (GetVScrollRange() != LineCount())
        SetVScrollRange(LineCount());
    if (GetHScrollRange() != MaxColumns)
        SetHScrollRange(MaxColumns);
    if (GetVScrollPage() != FVisRows)
        SetVScrollPage(FVisRows);
    if (GetHScrollPage() != FVisCols)
        SetHScrollPage(FVisCols);
    SetLargeChange(FVisRows);
    SetSmallChange(1);
    SetVScrollPos(FTopLine);
    SetHScrollPos(FLeftCol);
    // The view keeps to the bars: no scrolling past the last page.
    FTopLine = GetVScrollPos();
    FLeftCol = GetHScrollPos();
}

void TzmoSyntaxMemo::HorzScrolled()
{
    // Scrolling moves only the view; the caret keeps its place in the text and may leave the
    // visible part.
    FLeftCol = std::min(GetHScrollPos(), MaxColumns);
    UpdateCaret();
    Invalidate();
}

void TzmoSyntaxMemo::VertScrolled()
{
    FTopLine = std::min(GetVScrollPos(), LineCount());
    UpdateCaret();
    Invalidate();
}

void TzmoSyntaxMemo::DoEnter()
{
    inherited::DoEnter();
    // The system caret is shared between windows, so it exists only while the memo has the focus.
    // FHasCaret must be set before UpdateCaret, which otherwise would not show it.
    CreateCaret(GetHandle(), 0, 2, FCellHeight);
    FHasCaret = true;
    UpdateCaret();
}

void TzmoSyntaxMemo::DoExit()
{
    if (FHasCaret) {
        HideCaret(GetHandle());
        DestroyCaret();
        FHasCaret = false;
    }
    inherited::DoExit();
}

// ---------------------------------------------------------------------------
// Selection

void TzmoSyntaxMemo::GetSelection(TPoint& Start, TPoint& End) const
{
    Start = FSelAnchor;
    End = FSelEnd;
    // Only the copies are swapped; FSelAnchor stays where the selection began, so it can still be
    // extended either way.
    if (SortKey(Start) > SortKey(End))
        std::swap(Start, End);
}

void TzmoSyntaxMemo::SetSelection(const TPoint& Anchor, const TPoint& End)
{
    FSelAnchor = Anchor;
    FSelEnd = End;
    Invalidate();
}

void TzmoSyntaxMemo::AddSelection()
{
    // A new selection starts where the caret stood before the move, so FPrevCaret must hold that
    // place and FCaret the new one.
    if (!HasSelection())
        FSelAnchor = FPrevCaret;
    FSelEnd = FCaret;
}

String TzmoSyntaxMemo::GetSelText() const
{
    if (!HasSelection())
        return String();
    TPoint s, e;
    GetSelection(s, e);
    // A start beyond the text of its line selects nothing there, so the copy begins with the next
    // line.
    if (s.X > LineLength(s.Y - 1) + 1)
        s = Point(1, s.Y + 1);
    // The exclusive end is cut to the text without trailing blanks: in "abc", columns 2 to 10 give
    // last = 3 and the text "bc".
    const Integer last = std::min(e.X - 1, LineLength(e.Y - 1));
    // The start was moved past the end above: the selection covered only the empty space behind
    // one line.
    if (s.Y > e.Y)
        return String();
    if (s.Y == e.Y)
        return RawLine(s.Y - 1).mid(s.X - 1, std::max<Integer>(0, last - s.X + 1));
    QStringList parts{RawLine(s.Y - 1).mid(s.X - 1)};
    for (Integer i = s.Y; i < e.Y - 1; ++i)
        parts.append(RawLine(i));
    parts.append(RawLine(e.Y - 1).left(last));
    return parts.join(QStringLiteral("\r\n"));
}

void TzmoSyntaxMemo::SelectAll()
{
    const Integer last = LineCount();
    SetSelection(Point(1, 1), Point(LineLength(last - 1) + 1, last));
}

// ---------------------------------------------------------------------------
// Editing

void TzmoSyntaxMemo::InsertText(const String& Text)
{
    if (ReadOnly)
        return;
    // Must come before any change, since the snapshot keeps the old text and caret.
    AddUndo();
    TPoint s = FCaret, e = FCaret;
    if (HasSelection())
        GetSelection(s, e);
    String first = RawLine(s.Y - 1);
    // The caret may stand beyond the end of the line, which is then filled with blanks: "ab" with
    // the caret at column 5 becomes four characters long.
    if (s.X > Integer(first.size()) + 1)
        first = first.leftJustified(s.X - 1, u' ');
    const String prefix = first.left(s.X - 1);
    const String endLine = s.Y == e.Y ? first : RawLine(e.Y - 1);
    Integer suffixStart = std::min(e.X - 1, LineLength(e.Y - 1));
    // LineLength ignores trailing blanks, so on a single line the suffix could start inside the
    // prefix. For "ab" and two blanks with the caret at column 5 it would start at 2 instead of 4
    // and repeat both blanks.
    if (s.Y == e.Y)
        suffixStart = std::max(suffixStart, Integer(prefix.size()));
    const String suffix = endLine.mid(suffixStart);

    QStringList pieces = SplitLines(Text);
    // Taken before the suffix is appended, because the caret goes right behind the inserted text.
    const Integer lastLength = Integer(pieces.last().size());
    pieces.first().prepend(prefix);
    pieces.last().append(suffix);
    ReplaceLines(s.Y - 1, e.Y - s.Y + 1, pieces);

    const TPoint caret = pieces.size() == 1 ? Point(s.X + lastLength, s.Y)
                                            : Point(lastLength + 1, s.Y + Integer(pieces.size()) - 1);
    // FCaret still holds the old place here, so this has to run before SetCaretPos.
    ShiftBookmarks(FCaret.Y - 1, caret.Y - FCaret.Y);
    SetCaretPos(caret.X, caret.Y);
    ClearSelection();
    TextChanged(std::min({caret.Y, s.Y, e.Y}));
}

void TzmoSyntaxMemo::TextChanged(Integer FromLine)
{
    Modified = true;
    UpdateSyntax(FromLine);
    if (OnChangeText)
        OnChangeText(this);
}

void TzmoSyntaxMemo::AddUndo()
{
    // Takes one snapshot for a run of edits: further edits add none until the flag is raised
    // again, as Reload does.
    if (!FSnapshotPending)
        return;
    FSnapshotPending = false;
    FUndo.push_back({FCaret.X, FCaret.Y, JoinLines(FLines.get())});
    // The oldest snapshot goes when a 33rd is added, which bounds the memory, as each holds the
    // whole text.
    if (Integer(FUndo.size()) > MaxUndo)
        FUndo.pop_front();
}

void TzmoSyntaxMemo::Undo()
{
    if (FUndo.empty() || ReadOnly)
        return;
    const TSnapshot snapshot = std::move(FUndo.back());
    FUndo.pop_back();
    ReplaceLines(0, FLines->GetCount(), SplitLines(snapshot.Text));
    ClearSelection();
    // Set after the lines are back, because SetCaretPos limits the caret to the lines present.
    SetCaretPos(snapshot.Column, snapshot.Line);
    FSynCache.clear();
    TextChanged(1);
}

void TzmoSyntaxMemo::CopyToClipboard()
{
    if (HasSelection())
        Clipboard()->SetAsText(GetSelText());
}

void TzmoSyntaxMemo::CutToClipboard()
{
    if (!HasSelection() || ReadOnly)
        return;
    CopyToClipboard();
    // Inserting nothing over the selection deletes it, with the undo snapshot and bookmark shift
    // of any other edit.
    InsertText(String());
}

void TzmoSyntaxMemo::PasteFromClipboard()
{
    InsertText(Clipboard()->GetAsText());
}

// ---------------------------------------------------------------------------
// Bookmarks, marks, breakpoints and the message bar

Integer TzmoSyntaxMemo::GetBookmark(Integer Number) const
{
    return Number >= 0 && Number < 10 ? FBookmarks[Number] : -1;
}

void TzmoSyntaxMemo::SetBookmark(Integer Number, Integer LineIndex)
{
    if (Number < 0 || Number >= 10)
        return;
    FBookmarks[Number] = LineIndex;
    Invalidate();
}

void TzmoSyntaxMemo::DeleteBookmark(Integer Number)
{
    SetBookmark(Number, -1);
}

void TzmoSyntaxMemo::ShiftBookmarks(Integer FromIndex, Integer Delta)
{
    if (Delta == 0)
        return;
    for (Integer& mark : FBookmarks)
        if (mark >= FromIndex && mark >= 0)
            mark = std::max<Integer>(0, mark + Delta);
}

void TzmoSyntaxMemo::SetActiveLine(Integer Line)
{
    FActiveLine = Line;
    Invalidate();
}

void TzmoSyntaxMemo::ShowMessage(const String& Text)
{
    FMessage = Text;
    Invalidate();
}

void TzmoSyntaxMemo::SetShowGutter(bool Value)
{
    FGutterWidth = Value ? 30 : 0;
    // The gutter takes its width from the text, so the number of visible columns changes with it.
    MeasureCells();
    UpdateCaret();
    Invalidate();
}

void TzmoSyntaxMemo::SetExecutableLine(Integer Line, bool Value)
{
    if (Line < 1 || Line > FLines->GetCount())
        return;
    if (Value)
        FExecutable.insert(Line);
    else
        FExecutable.erase(Line);
}

bool TzmoSyntaxMemo::IsExecutableLine(Integer Line) const
{
    return FExecutable.count(Line) > 0;
}

void TzmoSyntaxMemo::AddBreakpoint(Integer Line, const String& Condition)
{
    // Does not look for a breakpoint already on the line; ToggleBreakpoint does. With two on a
    // line, GetBreakpointCondition answers the first and DeleteBreakpoint removes only that one.
    FBreakpoints.push_back({Line, Condition});
    Invalidate();
}

void TzmoSyntaxMemo::DeleteBreakpoint(Integer Line)
{
    const auto it = std::find_if(FBreakpoints.begin(), FBreakpoints.end(),
                                 [Line](const TzmoBreakpoint& B) { return B.Line == Line; });
    if (it != FBreakpoints.end())
        FBreakpoints.erase(it);
    Invalidate();
}

void TzmoSyntaxMemo::ToggleBreakpoint(Integer Line, const String& Condition)
{
    if (IsBreakpoint(Line))
        DeleteBreakpoint(Line);
    else
        AddBreakpoint(Line, Condition);
}

bool TzmoSyntaxMemo::IsBreakpoint(Integer Line) const
{
    return std::any_of(FBreakpoints.begin(), FBreakpoints.end(),
                       [Line](const TzmoBreakpoint& B) { return B.Line == Line; });
}

String TzmoSyntaxMemo::GetBreakpointCondition(Integer Line) const
{
    for (const TzmoBreakpoint& b : FBreakpoints)
        if (b.Line == Line)
            return b.Condition;
    // Empty also for a breakpoint without a condition; IsBreakpoint tells the two cases apart.
    return String();
}

void TzmoSyntaxMemo::DeleteF4Breakpoints()
{
    std::erase_if(FBreakpoints, [](const TzmoBreakpoint& B) { return B.Condition == QStringLiteral("F4"); });
    Invalidate();
}

// ---------------------------------------------------------------------------
// Search

bool TzmoSyntaxMemo::Find(const String& Text, bool CaseSensitive, Integer& StartOffset)
{
    const String whole = JoinLines(FLines.get());
    // A script of one line is searched like any other: answering "not
    // found" there would be plainly wrong.
    if (Text.isEmpty() || whole.isEmpty())
        return false;
    const Integer from = std::max<Integer>(1, StartOffset);
    // StartOffset is 1-based and the string index 0-based, hence the - 1 here and the + 1 below. A
    // failed search leaves StartOffset, selection and caret unchanged.
    const qsizetype at = whole.indexOf(Text, from - 1, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0)
        return false;
    const TPoint anchor = PositionOf(Integer(at) + 1);
    SetSelection(anchor, Point(anchor.X + Integer(Text.size()), anchor.Y));
    // A match of 3 characters at index 9 starts at offset 10 and sets 13, so the next search
    // begins right behind it and matches do not overlap.
    StartOffset = Integer(at) + 1 + Integer(Text.size());
    SetCaretPos(anchor.X, anchor.Y);
    Invalidate();
    return true;
}
