// The code page's editor: the report script in a fixed character grid,
// coloured by the script engine's tokenizer, with its own key map, a small
// undo list, bookmarks, breakpoints, marks of executable lines, the line a
// paused script stands on, a message bar and code completion.
#pragma once

#include "zmoCtrls.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class TkvParser;
class TListBox;
class TzmoPopupForm;

// What a character of the token cache stands for.
enum TzmoTokenKind : char16_t {
    synText = 1,    // identifiers, operators, anything else
    synComment = 3, // comments and blank space
    synKeyword = 4,
    synString = 5,
    synNumber = 6,
};

struct TzmoBreakpoint {
    Integer Line = 0; // 1-based
    String Condition;
};

// Asked to fill the completion list for a member path ("Report.Memo1.");
// each item's object is its kind: 0 variable, 1 property, 2 procedure,
// 3 function.
using TzmoCodeCompletionEvent = std::function<void(const String& Path, TStrings* Items)>;

class TzmoSyntaxMemo : public TzmoScrollWin {
    T_CLASS(TzmoSyntaxMemo, TzmoScrollWin)
public:
    // The widest line: the horizontal range and the caret's limit.
    static constexpr Integer MaxColumns = 1024;
    static constexpr Integer MaxUndo = 32;

    explicit TzmoSyntaxMemo(TComponent* AOwner);
    ~TzmoSyntaxMemo() override;

    // Reading the lines marks the next change of them from outside as a
    // reload: caret, undo, scroll and selection start over.
    TStrings* GetLines();
    void SetLines(TStrings* Value);
    const String& GetSyntax() const { return FSyntax; }
    void SetSyntax(const String& Language);

    // Column and line, both 1-based.
    TPoint GetCaretPos() const { return FCaret; }
    void SetCaretPos(Integer Column, Integer Line);
    // 1-based offset of the caret in the text, lines joined with CR LF.
    Integer CaretOffset() const;
    Integer GetTopLine() const { return FTopLine; }
    Integer GetLeftColumn() const { return FLeftCol; }
    Integer VisibleRows() const { return FVisRows; }
    Integer VisibleColumns() const { return FVisCols; }
    TSize CellSize() const { return {FCellWidth, FCellHeight}; }
    Integer GutterWidth() const { return FGutterWidth; }

    bool HasSelection() const { return FSelAnchor.X != 0; }
    // The ordered selection; the end column is exclusive.
    void GetSelection(TPoint& Start, TPoint& End) const;
    void SetSelection(const TPoint& Anchor, const TPoint& End);
    String GetSelText() const;
    // Replaces the selection, or inserts at the caret.
    void InsertText(const String& Text);
    void SelectAll();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    Integer UndoCount() const { return Integer(FUndo.size()); }

    Integer GetActiveLine() const { return FActiveLine; }
    void SetActiveLine(Integer Line);
    const String& GetMessage() const { return FMessage; }
    void ShowMessage(const String& Text);
    bool GetShowGutter() const { return FGutterWidth > 0; }
    void SetShowGutter(bool Value);

    void SetExecutableLine(Integer Line, bool Value);
    bool IsExecutableLine(Integer Line) const;
    const std::vector<TzmoBreakpoint>& Breakpoints() const { return FBreakpoints; }
    void AddBreakpoint(Integer Line, const String& Condition);
    void DeleteBreakpoint(Integer Line);
    void ToggleBreakpoint(Integer Line, const String& Condition);
    bool IsBreakpoint(Integer Line) const;
    String GetBreakpointCondition(Integer Line) const;
    // Removes the run-to-cursor breakpoints (condition "F4").
    void DeleteF4Breakpoints();

    // Line index (0-based) of a bookmark, -1 when it is not set.
    Integer GetBookmark(Integer Number) const;
    void SetBookmark(Integer Number, Integer LineIndex);
    void DeleteBookmark(Integer Number);

    // Searches from StartOffset (1-based, 0 counts as 1) on; selects the
    // match, moves the caret to it and advances StartOffset past it.
    bool Find(const String& Text, bool CaseSensitive, Integer& StartOffset);

    // The token kind at a 1-based column of a 1-based line; synText for a
    // line not computed yet or shorter than the column.
    char16_t TokenKind(Integer Line, Integer Column) const;
    // How many lines the token cache holds.
    Integer ComputedLines() const { return Integer(FSynCache.size()); }

    // The member path completion asks for: the caret line up to the caret,
    // read backward over identifiers, blanks and dots, past quoted and
    // bracketed text.
    String CompletionPath() const;
    // Opens the completion list at the caret (when OnCodeCompletion is
    // assigned); ShowCompletion answers the popup, nil while none is open.
    void CodeCompletion();
    TzmoPopupForm* CompletionPopup() const { return FCompletion; }
    TListBox* CompletionList() const { return FCompletionList; }
    // Inserts the leading identifier of a completion item, "()" with the
    // caret between them when a parameter list follows.
    void AcceptCompletionItem(const String& Item);

    bool Modified = false;
    // The text takes no typing, pasting, cutting or undo; caret, selection,
    // copying, breakpoints and scrolling still work.
    bool ReadOnly = false;
    TNotifyEvent OnChangeText;
    TNotifyEvent OnChangePos;
    TzmoCodeCompletionEvent OnCodeCompletion;

protected:
    void HorzScrolled() override;
    void VertScrolled() override;
    void Paint() override;
    void Resize() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
    void DoEnter() override;
    void DoExit() override;

private:
    struct TSnapshot {
        Integer Column = 1;
        Integer Line = 1;
        String Text;
    };

    // --- model (zmoSynMemo.cpp)
    void LinesChanged();
    void Reload();
    // Replaces lines [First, First + Count) by New while the change does
    // not count as one from outside.
    void ReplaceLines(Integer First, Integer Count, const QStringList& New);
    void SetLineText(Integer Index, const String& Text);
    String RawLine(Integer Index) const;
    // Screen cells: a wide (East Asian) character takes two, any other one;
    // columns past the end of a line one each. The 0-based cell where
    // Column (1-based) of Line (1-based) starts, and the column whose cells
    // hold Cell.
    static bool IsWide(QChar C);
    static Integer CellsOf(QChar C);
    Integer CellOfColumn(Integer Line, Integer Column) const;
    Integer ColumnOfCell(Integer Line, Integer Cell) const;
    // A line without its trailing blanks.
    String GetLineText(Integer Index) const;
    Integer LineLength(Integer Index) const { return Integer(GetLineText(Index).size()); }
    Integer LineCount() const;
    // First non-blank column (1-based), 0 for a blank line.
    Integer FirstNonBlank(Integer Index) const;
    TPoint PositionOf(Integer Offset) const;
    Integer OffsetOf(const TPoint& P) const;
    void AddUndo();
    void ClearSelection() { FSelAnchor = Point(0, 0); }
    void AddSelection();
    void ShiftBookmarks(Integer FromIndex, Integer Delta);
    void TextChanged(Integer FromLine);
    void UpdateCaret();
    void UpdateScrollBars();
    void MeasureCells();
    bool ClearMessage();
    void SetMetricsFont(TFont* Font, TzmoTokenKind Kind) const;
    static bool IsIdentChar(QChar C);
    // Selection points compare as line x 1024 + column.
    static Integer SortKey(const TPoint& P);

    // --- keys and edits (zmoSynMemoKeys.cpp)
    bool DoKey(Word Key, TShiftState Shift);
    void NewLine();
    void IndentNewLine();
    void DelChar();
    void BackSpace();
    void UnindentToPrevious();
    void DeleteLine();
    void ShiftBlock(bool Indent);
    void WordLeft();
    void WordRight();
    void PageUp();
    void PageDown();
    void ToggleBookmark(Integer Number);

    // --- highlighting, painting, mouse and completion (zmoSynMemoPaint.cpp)
    void UpdateSyntax(Integer Line);
    void CreateSynArray(Integer Line);
    void PaintLine(Integer Index, Integer Y);
    void DrawRun(Integer& X, Integer Y, const String& Text, char16_t Kind, bool Selected);
    // Whether a character is one cell wide in the font of its run.
    bool FillsCell(QChar C);
    void PaintGutterMarks(Integer Index, Integer Y);
    void PaintMessage();
    TPoint CellAt(Integer X, Integer Y) const;
    void DrawCompletionItem(Integer Index, const TRect& Rect, bool Selected);

    std::unique_ptr<TStringList> FLines;
    std::vector<String> FSynCache;
    std::unique_ptr<TkvParser> FParser;
    String FSyntax;
    TPoint FCaret{1, 1};
    TPoint FPrevCaret{1, 1};
    TPoint FSelAnchor{0, 0};
    TPoint FSelEnd{0, 0};
    Integer FLeftCol = 0;
    Integer FTopLine = 0;
    Integer FVisCols = 0;
    Integer FVisRows = 0;
    Integer FCellWidth = 8;
    Integer FCellHeight = 16;
    bool FMonospace = true;
    Integer FGutterWidth = 30;
    std::deque<TSnapshot> FUndo;
    bool FSnapshotPending = true;
    bool FExternalChange = false;
    bool FOwnEdit = false;
    bool FHighlighting = false;
    Integer FBookmarks[10];
    std::vector<TzmoBreakpoint> FBreakpoints;
    std::set<Integer> FExecutable;
    std::unordered_map<char16_t, bool> FCellWidths;
    Integer FActiveLine = -1;
    String FMessage;
    bool FSelecting = false;
    bool FSkipMouseDown = false;
    bool FHasCaret = false;
    TzmoPopupForm* FCompletion = nullptr;
    TListBox* FCompletionList = nullptr;
};
