// The code editor's colouring (a token cache computed down to the last
// visible line), its painting, the mouse and code completion.
#include "zmoSynMemo.h"

#include "StdCtrls.h"
#include "kv_iparser.h"
#include "kv_itools.h"
#include "zmoPopupForm.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Colours the text, paints it, and handles the mouse and the completion popup. SetSyntax loads the
// tokenizer and empties FSynCache, which holds one kind code per character of a line. UpdateSyntax
// cuts that cache after a change, and Paint has CreateSynArray extend it again as far as the
// visible lines need. PaintLine then groups characters of equal kind and selection into runs.
// Mouse positions become lines and columns through CellAt. The completion popup gets the
// expression before the caret, and the accepted name goes back in through InsertText.
const char* const SqlKeywords =
    "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,cache,call,cast,"
    "check,column,commit,committed,computed,conditional,constraint,containing,count,create,current,cursor,"
    "database,debug,declare,default,delete,desc,descending,distinct,do,domain,drop,else,end,entry_point,escape,"
    "exception,execute,exists,exit,external,extract,filter,for,foreign,from,full,function,generator,grant,group,"
    "having,if,in,inactive,index,inner,insert,into,is,isolation,join,key,left,level,like,merge,names,no,not,null,"
    "of,on,only,or,order,outer,parameter,password,plan,position,primary,privileges,procedure,protected,read,"
    "retain,returns,revoke,right,rollback,schema,select,set,shadow,shared,snapshot,some,suspend,table,then,to,"
    "transaction,trigger,uncommitted,union,unique,update,user,using,values,view,wait,when,where,while,with,work";

// The tokenizer settings a grammar's "parser" element names.
void ReadGrammar(const String& Xml, TkvParser& Parser)
{
    // A "language" element is entered, since going on with the loop reads its children; other
    // elements before "parser" are skipped whole. Reading stops after the first "parser" element.
    QXmlStreamReader xml(Xml);
    while (xml.readNextStartElement()) {
        if (xml.name() != QStringLiteral("parser")) {
            if (xml.name() != QStringLiteral("language"))
                xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const String name = xml.name().toString().toLower();
            if (name == QStringLiteral("keywords")) {
                while (xml.readNextStartElement()) {
                    // The element names themselves are the keywords. Skipping to the element's end
                    // keeps the reader on the level of its siblings.
                    Parser.KeywordList()->Add(xml.name().toString());
                    xml.skipCurrentElement();
                }
                // The inner loop has already read the end of "keywords"; a further skip here would
                // run out of the "parser" element.
                continue;
            }
            const String text = xml.attributes().value(QStringLiteral("text")).toString();
            if (name == QStringLiteral("identchars"))
                Parser.SetIdentChars(text);
            else if (name == QStringLiteral("commentline1"))
                Parser.LineComment1 = text;
            else if (name == QStringLiteral("commentline2"))
                Parser.LineComment2 = text;
            else if (name == QStringLiteral("commentblock1"))
                Parser.SetBlockComment1(text);
            else if (name == QStringLiteral("commentblock2"))
                Parser.SetBlockComment2(text);
            else if (name == QStringLiteral("stringquotes"))
                Parser.QuoteChars = text;
            else if (name == QStringLiteral("hexsequence"))
                Parser.HexPrefix = text;
            xml.skipCurrentElement();
        }
        return;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Highlighting

void TzmoSyntaxMemo::SetSyntax(const String& Language)
{
    FSyntax = Language;
    TStringList* keywords = FParser->KeywordList();
    keywords->Clear();
    FParser->CaseSensitive = false;
    if (Language.compare(QStringLiteral("SQL"), Qt::CaseInsensitive) == 0) {
        keywords->SetCommaText(QString::fromLatin1(SqlKeywords));
        FParser->LineComment1 = QStringLiteral("--");
        FParser->LineComment2.clear();
        FParser->SetBlockComment1(QStringLiteral("/*,*/"));
        FParser->SetBlockComment2(String());
        FParser->QuoteChars = QStringLiteral("\"");
        FParser->HexPrefix = QStringLiteral("0x");
    } else {
        String grammar;
        try {
            grammar = kvGetLanguage(Language);
        } catch (const Exception&) {
            // An unknown language colours no keywords.
        }
        ReadGrammar(grammar, *FParser);
    }
    UpdateSyntax(1);
}

void TzmoSyntaxMemo::UpdateSyntax(Integer Line)
{
    const size_t keep = size_t(std::max<Integer>(0, Line - 2));
    if (FSynCache.size() > keep)
        FSynCache.resize(keep);
    Invalidate();
}

// Line and column count from 1. Places the cache does not cover yet, or past a line's end, count
// as plain text.
char16_t TzmoSyntaxMemo::TokenKind(Integer Line, Integer Column) const
{
    if (Line < 1 || Line > Integer(FSynCache.size()))
        return synText;
    const String& cache = FSynCache[size_t(Line - 1)];
    return Column >= 1 && Column <= Integer(cache.size()) ? cache[Column - 1].unicode() : char16_t(synText);
}

// Extends the token cache down to Line. The tokenizer restarts at the last
// run of plain text in the cache, a place outside any comment or string,
// and reads on to the end of the needed lines and one line more, so that
// a token crossing the last needed line ends are marked as in the whole
// text.
void TzmoSyntaxMemo::CreateSynArray(Integer Line)
{
    Line = std::min(Line, LineCount());
    const Integer computed = Integer(FSynCache.size());
    if (computed >= Line)
        return;
    // While this is set, Paint leaves the text lines out, so the half-built cache is not used for
    // drawing.
    FHighlighting = true;
    Integer startLine = computed;
    Integer startColumn = 1;
    // startLine equal to computed means that nothing is found yet, which also ends the search at
    // the first hit. In a line whose kinds are keyword, keyword, text, text, string, the last
    // plain run starts at index 2, so startColumn becomes 3.
    for (Integer i = computed - 1; i >= 0 && startLine == computed; --i) {
        const String& cache = FSynCache[size_t(i)];
        const qsizetype last = cache.lastIndexOf(QChar(synText));
        if (last < 0)
            continue;
        qsizetype first = last;
        while (first > 0 && cache[first - 1] == QChar(synText))
            --first;
        startLine = i;
        startColumn = Integer(first) + 1;
    }
    // Without plain text in the cache the tokenizer starts at the top; the
    // lines computed before keep their marks.
    if (startLine == computed)
        startLine = 0;

    QStringList cacheLines, textLines;
    for (Integer i = startLine; i < Line; ++i) {
        // Cached kinds and raw text can be mixed because a cached line has as many characters as
        // its raw line. Both strings are joined with the same separator, so a tokenizer position
        // in one is the same place in the other.
        cacheLines.append(i < Integer(FSynCache.size()) ? FSynCache[size_t(i)] : RawLine(i));
        textLines.append(RawLine(i));
    }
    // The extra line goes to the tokenizer only; synLength leaves it out, so it gets no marks.
    if (Line < LineCount())
        textLines.append(RawLine(Line));
    String syn = cacheLines.join(QStringLiteral("\r\n"));
    const Integer synLength = Integer(syn.size());
    FParser->SetText(textLines.join(QStringLiteral("\r\n")));

    // From and To are 1-based and To is excluded. A token can run on into the extra line, hence
    // the stop at the end of syn. Codes up to 31 are not overwritten, which preserves the line
    // breaks that the split below depends on.
    const auto mark = [&syn](Integer From, Integer To, TzmoTokenKind Kind) {
        for (Integer p = From; p < To && p <= Integer(syn.size()); ++p)
            if (syn[p - 1].unicode() > 31)
                syn[p - 1] = QChar(Kind);
    };
    // The start line is the first one in the joined text, so its column serves directly as the
    // position.
    Integer pos = startColumn;
    while (pos <= synLength) {
        FParser->SetPosition(pos);
        FParser->SkipSpaces();
        // What SkipSpaces passes over is marked as comment, blanks between tokens included. Plain
        // text marks therefore lie on real tokens, which makes them usable as restart points.
        mark(pos, FParser->GetPosition(), synComment);
        pos = FParser->GetPosition();
        if (pos > synLength)
            break;
        TzmoTokenKind kind = synText;
        const String word = FParser->GetKeyword();
        // The order matters: a word is tried first, then a number, then a string. A character that
        // fits none of these is stepped over as plain text.
        if (!word.isEmpty())
            kind = FParser->IsKeyword(word) ? synKeyword : synText;
        else if (!FParser->GetNumber().isEmpty())
            kind = synNumber;
        else if (!FParser->GetString().isEmpty())
            kind = synString;
        else
            FParser->SetPosition(pos + 1);
        mark(pos, std::max(FParser->GetPosition(), pos + 1), kind);
        // Advances by at least one character even if the tokenizer stood still; otherwise the loop
        // might not end.
        pos = std::max(FParser->GetPosition(), pos + 1);
    }

    const QStringList marked = syn.split(QStringLiteral("\r\n"));
    // Drops the old entries from the restart line on, since their marks were carried into syn and
    // come back in the new lines.
    FSynCache.resize(size_t(startLine));
    for (const String& line : marked)
        FSynCache.push_back(line);
    FHighlighting = false;
    // The next change of the lines from outside reloads the editor.
    FExternalChange = true;
}

// ---------------------------------------------------------------------------
// Painting

void TzmoSyntaxMemo::Paint()
{
    inherited::Paint();
    TCanvas* canvas = GetCanvas();
    const Integer height = GetClientHeight();
    if (FGutterWidth > 0) {
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(clBtnFace);
        canvas->FillRect(Rect(0, 0, FGutterWidth - 1, height));
        canvas->GetPen()->SetColor(clBtnHighlight);
        canvas->MoveTo(FGutterWidth - 4, 0);
        canvas->LineTo(FGutterWidth - 4, height);
    }
    if (!FHighlighting) {
        // Rounded up, so that a row cut by the lower edge is painted too: height 105 with cells of
        // 20 gives 6 rows. FTopLine is 0-based, so adding the rows gives the 1-based number of the
        // last line needed.
        const Integer rows = (height + FCellHeight - 1) / FCellHeight;
        CreateSynArray(FTopLine + rows);
        for (Integer i = FTopLine; i < FTopLine + rows && i < LineCount(); ++i) {
            const Integer y = (i - FTopLine) * FCellHeight;
            PaintLine(i, y);
            if (FGutterWidth > 0)
                PaintGutterMarks(i, y);
        }
    }
    // Comes last so that the message bar lies over the text lines.
    PaintMessage();
}

void TzmoSyntaxMemo::PaintLine(Integer Index, Integer Y)
{
    const String text = RawLine(Index);
    const Integer line = Index + 1;
    const bool active = line == FActiveLine;
    TPoint s, e;
    GetSelection(s, e);
    const auto selected = [&](Integer Column) {
        // Line and column are folded into one number, so a single comparison orders two places in
        // the text. The end of the selection is excluded. The active line counts as selected over
        // its whole width.
        const Integer key = line * MaxColumns + Column;
        return active || (HasSelection() && key >= SortKey(s) && key < SortKey(e));
    };
    // The first column whose cells all lie in view: a wide character cut
    // by the left edge leaves its visible half blank.
    Integer first = ColumnOfCell(line, FLeftCol);
    if (CellOfColumn(line, first) < FLeftCol)
        ++first;
    Integer x = FGutterWidth + (CellOfColumn(line, first) - FLeftCol) * FCellWidth;
    const Integer last = std::min(ColumnOfCell(line, FLeftCol + FVisCols), Integer(text.size()));
    Integer runStart = first;
    char16_t runKind = 0;
    bool runSelected = false;
    // Runs one column past the last to flush the final run. With kinds keyword, keyword, text in
    // columns 1 to 3, column 3 draws columns 1 and 2, and column 4 draws column 3. The test
    // against runStart keeps the first pass from drawing an empty run.
    for (Integer column = first; column <= last + 1; ++column) {
        const bool end = column > last;
        const char16_t kind = end ? 0 : TokenKind(line, column);
        const bool sel = !end && selected(column);
        if (column > runStart && (end || kind != runKind || sel != runSelected)) {
            DrawRun(x, Y, text.mid(runStart - 1, column - runStart), runKind, runSelected);
            runStart = column;
        }
        runKind = kind;
        runSelected = sel;
    }
    if (selected(1)) {
        // Carries the highlight on behind the text, for an empty line as well. With 80 columns in
        // view, FLeftCol at 1 and the text ending before cell 11, this is 80 - 11 + 1 + 3 = 73
        // blanks; the extra 3 reach past the right edge.
        const Integer blanks = FVisCols - CellOfColumn(line, Integer(text.size()) + 1) + FLeftCol + 3;
        if (blanks > 0)
            DrawRun(x, Y, String(blanks, u' '), synText, true);
    }
}

// X is passed by reference and comes back moved by the width of the run, so that PaintLine can set
// the next run right behind it.
void TzmoSyntaxMemo::DrawRun(Integer& X, Integer Y, const String& Text, char16_t Kind, bool Selected)
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(Selected ? clHighlight : GetColor());
    Integer cells = 0;
    for (QChar c : Text)
        cells += CellsOf(c);
    const Integer width = cells * FCellWidth;
    canvas->FillRect(Rect(X, Y, X + width, Y + FCellHeight));
    // Moved on before the test for blanks, so that the early return also leaves X behind the run;
    // the drawing part takes it back and adds it again at the end.
    X += width;
    // Blanks show only their background.
    if (std::all_of(Text.begin(), Text.end(), [](QChar C) { return C == u' '; }))
        return;
    X -= width;
    SetMetricsFont(canvas->GetFont(), TzmoTokenKind(Kind));
    if (Selected)
        canvas->GetFont()->SetColor(clHighlightText);
    // The background is already filled, and a clear brush keeps the characters from painting their
    // own over it.
    canvas->GetBrush()->SetStyle(bsClear);
    // A run is written at once only when each of its characters fills one
    // cell; otherwise each character goes to its own cells (two for a wide
    // one), so text and caret keep to the grid.
    const bool uniform = FMonospace && std::all_of(Text.begin(), Text.end(), [&](QChar C) { return FillsCell(C); });
    if (uniform) {
        canvas->TextOut(X, Y, Text);
    } else {
        Integer at = X;
        for (QChar c : Text) {
            canvas->TextOut(at, Y, String(c));
            at += CellsOf(c) * FCellWidth;
        }
    }
    X += width;
}

// Measures a character once with the canvas's current font and remembers the answer in
// FCellWidths. DrawRun sets the font before it asks.
bool TzmoSyntaxMemo::FillsCell(QChar C)
{
    const auto known = FCellWidths.find(C.unicode());
    if (known != FCellWidths.end())
        return known->second;
    const bool fills = GetCanvas()->TextWidth(String(C)) == FCellWidth;
    FCellWidths.emplace(C.unicode(), fills);
    return fills;
}

void TzmoSyntaxMemo::PaintGutterMarks(Integer Index, Integer Y)
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    for (Integer n = 0; n < 10; ++n) {
        // FBookmarks holds 0-based lines and is compared with Index itself, while the two line
        // tests below take the 1-based number.
        if (FBookmarks[n] != Index)
            continue;
        canvas->GetBrush()->SetColor(clBlack);
        // The black box, one pixel right and up, shows behind the green one as a shadow.
        canvas->FillRect(Rect(13, Y + 3, 23, Y + 14));
        canvas->GetBrush()->SetColor(TColor(0x008000));
        canvas->FillRect(Rect(12, Y + 4, 22, Y + 15));
        TFont* font = canvas->GetFont();
        font->SetName(QStringLiteral("Tahoma"));
        font->SetSize(7);
        font->SetStyle({fsBold});
        font->SetColor(clWhite);
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->TextOut(14, Y + 4, String::number(n));
        // The number was written with a clear brush; the shapes that follow need a solid one to be
        // filled.
        canvas->GetBrush()->SetStyle(bsSolid);
    }
    if (IsExecutableLine(Index + 1)) {
        canvas->GetPen()->SetColor(clBlack);
        canvas->GetBrush()->SetColor(TColor(0xFF0000));
        canvas->Ellipse(4, Y + 7, 9, Y + 12);
        canvas->SetPixel(5, Y + 7, TColor(0xFFFF00));
        canvas->SetPixel(4, Y + 8, TColor(0xFFFF00));
    }
    // Drawn after the blue dot of an executable line and larger than it, so on a line with both
    // marks the red disc covers the dot.
    if (IsBreakpoint(Index + 1)) {
        canvas->GetPen()->SetColor(TColor(0x0000FF));
        canvas->GetBrush()->SetColor(TColor(0x0000FF));
        canvas->Ellipse(2, Y + 4, 13, Y + 15);
    }
}

void TzmoSyntaxMemo::PaintMessage()
{
    if (FMessage.isEmpty())
        return;
    TCanvas* canvas = GetCanvas();
    TFont* font = canvas->GetFont();
    font->SetName(QStringLiteral("Tahoma"));
    font->SetSize(8);
    font->SetStyle({fsBold});
    font->SetColor(clWhite);
    const Integer height = GetClientHeight();
    const Integer text = canvas->TextHeight(QStringLiteral("|"));
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clMaroon);
    // The bar is 6 pixels higher than the text: a text height of 13 gives a bar of 19, with the
    // text starting one pixel below its top.
    canvas->FillRect(Rect(0, height - text - 6, GetClientWidth(), height));
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(6, height - text - 5, FMessage);
}

// ---------------------------------------------------------------------------
// Mouse

TPoint TzmoSyntaxMemo::CellAt(Integer X, Integer Y) const
{
    const Integer line = Y / FCellHeight + FTopLine + 1;
    if (X < FGutterWidth)
        return Point(FLeftCol, line);
    return Point(ColumnOfCell(line, (X - FGutterWidth) / FCellWidth + FLeftCol), line);
}

void TzmoSyntaxMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    // Leaves the caret and the selection alone for a press that belongs to a double click, since
    // the word selected by DblClick would be lost otherwise. The flag is used up by one press.
    if (FSkipMouseDown || Shift.Contains(ssDouble)) {
        FSkipMouseDown = false;
        return;
    }
    FSnapshotPending = true;
    if (CanFocus())
        SetFocus();
    FSelecting = Button == mbLeft;
    // As in KeyDown, the old caret is kept before the move, so that Shift with a click can extend
    // the selection from it.
    FPrevCaret = FCaret;
    const TPoint cell = CellAt(X, Y);
    SetCaretPos(cell.X, cell.Y);
    if (Shift.Contains(ssShift))
        AddSelection();
    else
        ClearSelection();
    Invalidate();
}

void TzmoSyntaxMemo::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    SetCursor(X < FGutterWidth ? crArrow : crIBeam);
    if (!FSelecting || !Shift.Contains(ssLeft))
        return;
    const TPoint cell = CellAt(X, Y);
    // Movement within the same cell changes nothing, so no selection work or repaint is done for
    // it.
    if (cell == FCaret)
        return;
    // The selection starts where the button went down.
    FPrevCaret = FCaret;
    SetCaretPos(cell.X, cell.Y);
    AddSelection();
    Invalidate();
}

void TzmoSyntaxMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    FSelecting = false;
    if (X < FGutterWidth)
        ToggleBreakpoint(FCaret.Y, String());
}

// Selects the word under the caret.
void TzmoSyntaxMemo::DblClick()
{
    inherited::DblClick();
    FSkipMouseDown = true;
    const String text = GetLineText(FCaret.Y - 1);
    // Columns are 1-based, so text[start - 2] is the character before the caret. In "foo bar" at
    // column 6, start goes to 5 and end to 8, one past the word. Away from a word, start equals
    // end and the selection is empty.
    Integer start = std::min(FCaret.X, Integer(text.size()) + 1);
    while (start > 1 && IsIdentChar(text[start - 2]))
        --start;
    Integer end = start;
    while (end <= Integer(text.size()) && IsIdentChar(text[end - 1]))
        ++end;
    SetCaretPos(start, FCaret.Y);
    SetSelection(Point(start, FCaret.Y), Point(end, FCaret.Y));
}

bool TzmoSyntaxMemo::DoMouseWheel(TShiftState, Integer WheelDelta, const TPoint&)
{
    // One wheel message scrolls by one small step whatever the size of its delta; only the sign
    // counts, and a positive delta scrolls up.
    SetVScrollPos(GetVScrollPos() + (WheelDelta > 0 ? -GetSmallChange() : GetSmallChange()));
    return true;
}

// ---------------------------------------------------------------------------
// Code completion

String TzmoSyntaxMemo::CompletionPath() const
{
    const String text = RawLine(FCaret.Y - 1).left(FCaret.X - 1).trimmed();
    String path;
    Integer depth = 0;
    QChar quote;
    for (Integer i = Integer(text.size()) - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u')' || c == u']')
            ++depth;
        else if (c == u'(' || c == u'[')
            --depth;
        else if (depth > 0)
            continue;
        else if (IsIdentChar(c) || c == u' ' || c == u'.')
            path.prepend(c);
        else
            break;
        // An opening bracket without its partner means that the caret stands inside it, so the
        // expression begins there: "Run(List.It" gives "List.It".
        if (depth < 0)
            break;
    }
    return path.trimmed();
}

void TzmoSyntaxMemo::AcceptCompletionItem(const String& Item)
{
    if (Item.isEmpty())
        return;
    // The first character is taken without a test, so the name has at least one character.
    Integer length = 1;
    while (length < Integer(Item.size()) && IsIdentChar(Item[length]))
        ++length;
    const String name = Item.left(length);
    // An item with parameters gets empty brackets with the caret between them: "Add(Item)" is
    // inserted as "Add()".
    if (length < Integer(Item.size()) && Item[length] == u'(') {
        InsertText(name + QStringLiteral("()"));
        SetCaretPos(FCaret.X - 1, FCaret.Y);
    } else
        InsertText(name);
}

// The completion list: a sorted, owner-drawn list in a popup at the caret
// cell; double click or Enter takes an item, Esc closes.
void TzmoSyntaxMemo::CodeCompletion()
{
    if (!OnCodeCompletion)
        return;
    auto* popup = new TzmoPopupForm(this);
    auto* list = new TListBox(popup);
    list->SetParent(popup);
    list->SetAlign(alClient);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(list->GetItemHeight() + 2);
    list->SetSorted(true);
    // The list has its style and sorting before the handler fills it with items for the expression
    // at the caret.
    OnCodeCompletion(CompletionPath(), list->GetItems());
    list->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
        DrawCompletionItem(Index, Rect, State.Contains(odSelected));
    };
    const auto accept = [this] {
        const Integer index = FCompletionList->GetItemIndex();
        // The text is copied out before the popup closes, because its OnDestroy clears
        // FCompletionList. Focus returns to the editor before the insertion. Without a chosen item
        // the text is empty, and AcceptCompletionItem ignores it.
        const String item = index >= 0 ? FCompletionList->GetItems()->GetStrings(index) : String();
        FCompletion->Close();
        SetFocus();
        AcceptCompletionItem(item);
    };
    list->OnDblClick = [accept](TObject*) { accept(); };
    list->OnKeyDown = [this, accept](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN)
            accept();
        else if (Key == VK_ESCAPE)
            FCompletion->Close();
        else
            return;
        // Enter and Esc are used up here; other keys return earlier with their value kept, so the
        // list can still act on them.
        Key = 0;
    };
    popup->OnDestroy = [this](TObject*) {
        FCompletion = nullptr;
        FCompletionList = nullptr;
    };
    FCompletion = popup;
    FCompletionList = list;
    const TPoint at = ClientToScreen(Point((CellOfColumn(FCaret.Y, FCaret.X) - FLeftCol) * FCellWidth + FGutterWidth,
                                           (FCaret.Y - FTopLine) * FCellHeight));
    popup->SetBounds(at.X, at.Y, 300, 100);
    if (list->GetItems()->GetCount() > 0)
        list->SetItemIndex(0);
    popup->SetActiveControl(list);
    popup->Show();
}

// A kind word ("var", "property", "procedure", "function" or
// "constructor"), then the item's name in bold and the rest of its text.
void TzmoSyntaxMemo::DrawCompletionItem(Integer Index, const TRect& Rect, bool Selected)
{
    TCanvas* canvas = FCompletionList->GetCanvas();
    const String item = FCompletionList->GetItems()->GetStrings(Index);
    // The object slot of an item carries a small number instead of a pointer: 0 is a variable, 1 a
    // property, 2 a procedure and other values a function. The word Constructor in the text takes
    // precedence over it.
    const auto kind = reinterpret_cast<intptr_t>(FCompletionList->GetItems()->GetObjects(Index));
    canvas->FillRect(Rect);
    canvas->GetBrush()->SetStyle(bsClear);
    const TColor fuchsia = TColor(0xFF00FF);
    const TColor blue = TColor(0xFF0000);
    String word;
    TColor color = fuchsia;
    if (item.contains(QStringLiteral("Constructor")))
        word = QStringLiteral("constructor");
    else if (kind == 0 || kind == 1) {
        word = kind == 0 ? QStringLiteral("var") : QStringLiteral("property");
        color = blue;
    } else
        word = kind == 2 ? QStringLiteral("procedure") : QStringLiteral("function");
    TFont* font = canvas->GetFont();
    font->SetStyle({});
    font->SetColor(Selected ? clWhite : color);
    canvas->TextOut(Rect.Left + 2, Rect.Top + 2, word);

    Integer length = 1;
    while (length < Integer(item.size()) && IsIdentChar(item[length]))
        ++length;
    String rest = item.mid(length, 255);
    const qsizetype constructor = rest.indexOf(QStringLiteral(": Constructor"));
    // The kind word already says it, so the ending goes: "Create(AOwner: TObject): Constructor"
    // shows "Create" in bold and then "(AOwner: TObject)".
    if (constructor >= 0)
        rest.truncate(constructor);
    // The width of "constructor", the longest kind word, sets where the names start, so they line
    // up in a column whatever the kind.
    Integer x = Rect.Left + canvas->TextWidth(QStringLiteral("constructor")) + 6;
    font->SetStyle({fsBold});
    font->SetColor(Selected ? clWhite : clBlack);
    canvas->TextOut(x, Rect.Top + 2, item.left(length));
    // Measured while the font is still bold, so that the rest starts right behind the name as
    // drawn.
    x += canvas->TextWidth(item.left(length));
    font->SetStyle({});
    canvas->TextOut(x, Rect.Top + 2, rest);
    canvas->GetBrush()->SetStyle(bsSolid);
}
