// The code editor's colouring, its picture (runs, selection, gutter marks,
// message bar, wide characters), the mouse, completion paths and search.
#include "SyntaxMemoFixture.h"

#include "StdCtrls.h"
#include "WinCaret.h"
#include "zmoPopupForm.h"

#include <QImage>

namespace {

// Checks what the editor paints and how it turns points into text positions, then completion and
// searching. Pictures are grabbed from the shown editor, and single pixels are compared with the
// expected colours at places computed from the cell size and the gutter width. Painting also
// carries the colouring down the visible lines, so the tests take a picture before they read token
// kinds. Columns and lines count from 1 here, except for bookmark lines, the top line and list
// indices.
struct TSyntaxMemoPaint : TSyntaxMemoFixture {
    QImage Shot() { return Driver.Grab(Memo); }
    // The kinds of a line's columns as a text of digits.
    String Kinds(Integer Line)
    {
        String result;
        const Integer length = Integer(Memo->GetLines()->GetStrings(Line - 1).size());
        // Columns count from 1, and each kind is added to the digit zero, so the result has one
        // digit per character only while the kinds stay below ten.
        for (Integer c = 1; c <= length; ++c)
            result += QChar(u'0' + Memo->TokenKind(Line, c));
        return result;
    }
    // The widget pixel of a client point.
    QRgb At(const QImage& Image, Integer X, Integer Y)
    {
        // The picture covers the whole widget, so a client point has to be shifted by where the
        // client area starts in it.
        const TPoint o = Memo->ClientOffset();
        return Image.pixel(o.X + X, o.Y + Y);
    }
    bool InkIn(const QImage& Image, const TRect& R, QRgb Background)
    {
        // Right and bottom edges are excluded. One pixel that differs at all from the background
        // is enough, so the faint edges of smoothed glyphs count as ink.
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                if (At(Image, x, y) != Background)
                    return true;
        return false;
    }
};

QRgb Rgb(TColor C)
{
    // System colours such as clWindow must be resolved to real ones first. TColor keeps red in its
    // lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    const TColor rgb = ColorToRGB(C);
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

TEST_F(TSyntaxMemoPaint, PascalScriptTokenKinds)
{
    Memo->SetSyntax(QStringLiteral("PascalScript"));
    Load(QStringLiteral("begin x := 'ab' + 12; // c\n{ one\ntwo } end."));
    Shot();
    //                        begin x := 'ab' + 12; // c
    EXPECT_EQ(Kinds(1), QStringLiteral("44444313113555531366133333"));
    // A block comment runs on over the line end.
    EXPECT_EQ(Kinds(2), QStringLiteral("33333"));
    EXPECT_EQ(Kinds(3), QStringLiteral("3333334441"));
}

TEST_F(TSyntaxMemoPaint, SqlKeywordsAndComments)
{
    Memo->SetSyntax(QStringLiteral("SQL"));
    Load(QStringLiteral("SELECT a from t -- all\n/* x */ where \"s\" 0x1F"));
    Shot();
    EXPECT_EQ(Kinds(1), QStringLiteral("4444443134444313333333"));
    EXPECT_EQ(Kinds(2), QStringLiteral("3333333344444355536666"));
    // An unknown language colours no keyword.
    Memo->SetSyntax(QStringLiteral("Cobol"));
    Shot();
    EXPECT_EQ(Memo->TokenKind(1, 1), synText);
}

TEST_F(TSyntaxMemoPaint, EditingRecomputesFromTheLineBeforeDownToTheLastVisible)
{
    Memo->SetSyntax(QStringLiteral("PascalScript"));
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines.append(QStringLiteral("x := 1; { note }"));
    Load(lines.join(u'\n'));
    Shot();
    const Integer visible = Memo->ComputedLines();
    EXPECT_GE(visible, Memo->VisibleRows());
    // One line more than the full rows may be computed, for a row that is only partly visible at
    // the bottom.
    EXPECT_LE(visible, Memo->VisibleRows() + 1);
    Memo->SetCaretPos(1, 5);
    Driver.TypeText(QStringLiteral("{"));
    EXPECT_EQ(Memo->ComputedLines(), 3);
    Shot();
    EXPECT_EQ(Memo->ComputedLines(), visible);
    // The opened comment reaches down to the next closing brace.
    EXPECT_EQ(Memo->TokenKind(5, 5), synComment);
    EXPECT_EQ(Memo->TokenKind(6, 1), synText);
}

TEST_F(TSyntaxMemoPaint, GutterMarksMessageBarSelectionAndActiveLine)
{
    Load(QStringLiteral("a\nb\nc\nd\ne"));
    // Bookmarks take a line counted from 0, whereas the executable line, the breakpoint and the
    // active line below count from 1. Each mark thus sits on a row of its own.
    Memo->SetBookmark(2, 0);
    Memo->SetExecutableLine(2, true);
    Memo->AddBreakpoint(3, String());
    Memo->SetActiveLine(4);
    // The text has five lines, so this selection runs past the last one. That is what makes its
    // colour reach the right edge rather than stop at the text.
    Memo->SetSelection(Point(1, 5), Point(1, 6));
    Memo->ShowMessage(QStringLiteral("Error"));
    const QImage image = Shot();
    const Integer h = Memo->CellSize().cy;
    const Integer width = Memo->GetClientWidth();
    EXPECT_EQ(At(image, 21, 13), Rgb(TColor(0x008000))) << "bookmark square";
    EXPECT_EQ(At(image, 22, 3 + 1), Rgb(clBlack)) << "its shadow";
    EXPECT_EQ(At(image, 6, h + 9), Rgb(TColor(0xFF0000))) << "executable dot";
    EXPECT_EQ(At(image, 5, h + 7), Rgb(TColor(0xFFFF00))) << "its light";
    EXPECT_EQ(At(image, 7, 2 * h + 9), Rgb(TColor(0x0000FF))) << "breakpoint";
    EXPECT_EQ(At(image, 1, 10), Rgb(clBtnFace)) << "gutter";
    // The active line and the selected last line are in the selection
    // colours to the right edge.
    EXPECT_EQ(At(image, width - 20, 3 * h + 2), Rgb(clHighlight));
    EXPECT_EQ(At(image, width - 20, 4 * h + 2), Rgb(clHighlight));
    // A breakpoint marks only the gutter: the rest of its row keeps the window colour.
    EXPECT_EQ(At(image, width - 20, 2 * h + 2), Rgb(clWindow));
    const Integer height = Memo->GetClientHeight();
    EXPECT_EQ(At(image, width / 2, height - 2), Rgb(clMaroon)) << "message bar";
    // A caret move takes the message away.
    Memo->SetCaretPos(1, 1);
    EXPECT_EQ(At(Shot(), width / 2, height - 2), Rgb(clWindow));
}

// A wide character takes two cells: the caret, the mouse and the text
// after it keep to that grid.
TEST_F(TSyntaxMemoPaint, WideCharactersTakeTwoCells)
{
    Load(QStringLiteral(u"合计x"));
    Memo->SetCaretPos(3, 1);
    const TSize cell = Memo->CellSize();
    const Integer g = Memo->GutterWidth();
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    // Column 3 follows two wide characters of two cells each, so the caret stands four cells from
    // the gutter.
    EXPECT_EQ(caret, Point(g + 4 * cell.cx, 0));
    // Both halves of 计 hit it; the cell after the x is past the end.
    for (const auto& [x, column] : {std::pair{2 * cell.cx + 1, 2}, {4 * cell.cx - 1, 2}, {4 * cell.cx + 1, 3},
                                    {5 * cell.cx + 1, 4}}) {
        Driver.Click(Memo, Point(g + x, cell.cy / 2));
        EXPECT_EQ(Caret(), Point(column, 1)) << x;
    }
    Memo->SetCaretPos(1, 1); // out of the cells looked at
    const QImage image = Shot();
    // The x stands in the fifth cell: its ink is there and the cell after
    // it is blank.
    const QRgb back = Rgb(clWindow);
    EXPECT_TRUE(InkIn(image, Rect(g + 4 * cell.cx, 0, g + 5 * cell.cx, cell.cy), back));
    // The area starts one pixel inside the next cell, so ink that just touches the border does not
    // count.
    EXPECT_FALSE(InkIn(image, Rect(g + 5 * cell.cx + 1, 0, g + 7 * cell.cx, cell.cy), back));
}

// At the editor's own font no two glyphs of a Chinese comment overlap:
// each, drawn alone at its place (the others replaced by ideographic
// blanks), keeps its ink left of the next one's.
TEST_F(TSyntaxMemoPaint, ChineseGlyphsDoNotOverlap)
{
    const String word = QStringLiteral(u"收入合计");
    const QRgb back = Rgb(clWindow);
    const TSize cell = Memo->CellSize();
    const Integer g = Memo->GutterWidth();
    Integer previousRight = -1;
    for (Integer k = 0; k < Integer(word.size()); ++k) {
        // Ideographic blanks are as wide as the glyphs they replace, so the remaining glyph stays
        // at the place it has in the full word.
        String alone(word.size(), QChar(0x3000));
        alone[k] = word[k];
        Load(QStringLiteral("{ ") + alone + QStringLiteral(" }"));
        Memo->SetCaretPos(1, 2);
        const QImage image = Shot();
        Integer left = -1, right = -1;
        // The scan begins after the brace and the blank, two cells in, and covers two cells for
        // each character. Going column by column gives the leftmost and rightmost ink.
        for (Integer x = g + 2 * cell.cx; x < g + (2 + 2 * Integer(word.size())) * cell.cx; ++x)
            if (InkIn(image, Rect(x, 0, x + 1, cell.cy), back)) {
                left = left < 0 ? x : left;
                right = x;
            }
        ASSERT_GE(left, 0) << k;
        // The comparison is strict, so even one shared pixel column counts as an overlap. The
        // starting value of -1 lets the first glyph pass.
        EXPECT_GT(left, previousRight) << "glyph " << k << " overlaps the one before";
        previousRight = right;
    }
}

TEST_F(TSyntaxMemoPaint, CaretBarIsDrawnAtTheCaretCell)
{
    Load(QStringLiteral("abc\ndef"));
    Memo->SetCaretPos(3, 2);
    const TSize cell = Memo->CellSize();
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret, Point(Memo->GutterWidth() + 2 * cell.cx, cell.cy));
    EXPECT_TRUE(CaretDrawn());
    // Scrolled out sideways, it is put away.
    Memo->SetHScrollPos(10);
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret, Point(-100, -100));
}

TEST_F(TSyntaxMemoPaint, MouseSelectsAndTheGutterTogglesBreakpoints)
{
    Load(QStringLiteral("alpha beta\ngamma"));
    const TSize cell = Memo->CellSize();
    const Integer g = Memo->GutterWidth();
    const auto cellPoint = [&](Integer Col, Integer Line) {
        // Two pixels inside the cell keeps the point clear of its borders, where rounding could
        // pick the neighbour.
        return Point(g + (Col - 1) * cell.cx + 2, (Line - 1) * cell.cy + 2);
    };
    Driver.MouseDown(Memo, cellPoint(2, 1));
    // The button is passed as held during the move, which makes it a drag. The column where it
    // ends is not included, so releasing at column 4 selects three letters of the second line.
    Driver.MouseMove(Memo, cellPoint(4, 2), {ssLeft});
    Driver.MouseUp(Memo, cellPoint(4, 2));
    EXPECT_EQ(Memo->GetSelText(), QStringLiteral("lpha beta\r\ngam"));
    Driver.DoubleClick(Memo, cellPoint(8, 1));
    EXPECT_EQ(Memo->GetSelText(), QStringLiteral("beta"));
    Driver.Click(Memo, Point(5, cell.cy + 2));
    EXPECT_TRUE(Memo->IsBreakpoint(2));
    Driver.Click(Memo, Point(5, cell.cy + 2));
    EXPECT_FALSE(Memo->IsBreakpoint(2));
    // The arrow over the gutter, the I-beam over the text.
    Driver.MouseMove(Memo, Point(5, 5));
    EXPECT_EQ(Memo->GetCursor(), crArrow);
    Driver.MouseMove(Memo, cellPoint(2, 1));
    EXPECT_EQ(Memo->GetCursor(), crIBeam);
    // The wheel scrolls by one line.
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(QStringLiteral("x"));
    Load(lines.join(u'\n'));
    Driver.Wheel(Memo, cellPoint(1, 1), -120);
    EXPECT_EQ(Memo->GetTopLine(), 1);
    Driver.Wheel(Memo, cellPoint(1, 1), 120);
    EXPECT_EQ(Memo->GetTopLine(), 0);
}

TEST_F(TSyntaxMemoPaint, BreakpointsAndExecutableLines)
{
    Load(QStringLiteral("a\nb\nc"));
    Memo->AddBreakpoint(1, QStringLiteral("F4"));
    Memo->ToggleBreakpoint(2, QStringLiteral("x > 1"));
    EXPECT_EQ(Memo->GetBreakpointCondition(2), QStringLiteral("x > 1"));
    // Breakpoints set with the condition F4 are removed as a group, while those with another
    // condition stay.
    Memo->DeleteF4Breakpoints();
    EXPECT_FALSE(Memo->IsBreakpoint(1));
    EXPECT_TRUE(Memo->IsBreakpoint(2));
    Memo->SetExecutableLine(3, true);
    Memo->SetExecutableLine(4, true); // beyond the text
    EXPECT_TRUE(Memo->IsExecutableLine(3));
    EXPECT_FALSE(Memo->IsExecutableLine(4));
}

TEST_F(TSyntaxMemoPaint, CompletionPathAndAcceptedItem)
{
    // The path is the chain of names that ends at the caret. Brackets with their contents are left
    // out, so the dot inside the quoted argument does not count. In the first case the chain ends
    // at the blank after the plus sign.
    const struct {
        const char16_t* Line;
        const char16_t* Path;
    } cases[] = {
        {u"  ShowMessage('a.b' + Report.Memo1.", u"Report.Memo1."},
        {u"x := Report.Pages[Copy('a.b', 1)].Memo1.", u"Report.Pages.Memo1."},
        {u"Copy(s, 1).Memo1.", u"Copy.Memo1."},
    };
    for (const auto& c : cases) {
        const String line = String::fromUtf16(c.Line);
        Load(line);
        Memo->SetCaretPos(Integer(line.size()) + 1, 1);
        EXPECT_EQ(Memo->CompletionPath(), String::fromUtf16(c.Path)) << qPrintable(line);
    }
    Load(QStringLiteral("x := "));
    Memo->SetCaretPos(6, 1);
    // Only the name is taken from the item. Because it has parameters, an empty pair of
    // parentheses follows and the caret goes between them, before column 11. The next item has
    // none, so its name alone is inserted there.
    Memo->AcceptCompletionItem(QStringLiteral("Copy(s: String; From, Count: Integer): String"));
    EXPECT_EQ(Text(), QStringLiteral("x := Copy()"));
    EXPECT_EQ(Caret(), Point(11, 1));
    Memo->AcceptCompletionItem(QStringLiteral("Memo1: TzmoMemoView"));
    EXPECT_EQ(Text(), QStringLiteral("x := Copy(Memo1)"));
}

TEST_F(TSyntaxMemoPaint, FindSearchesOneLineTextsAndGoesOn)
{
    Load(QStringLiteral("end; End"));
    Integer offset = 0;
    ASSERT_TRUE(Memo->Find(QStringLiteral("end"), false, offset));
    EXPECT_EQ(Memo->GetSelText(), QStringLiteral("end"));
    // The offset is both input and output. It is left at 4, past the three letters found, so the
    // next call goes on to the word at column 6. The third call finds nothing, as the search does
    // not start over at the top.
    EXPECT_EQ(offset, 4);
    ASSERT_TRUE(Memo->Find(QStringLiteral("end"), false, offset));
    EXPECT_EQ(Caret(), Point(6, 1));
    EXPECT_EQ(Memo->GetSelText(), QStringLiteral("End"));
    EXPECT_FALSE(Memo->Find(QStringLiteral("end"), false, offset));
    offset = 0;
    Load(QStringLiteral("a\nb End"));
    ASSERT_TRUE(Memo->Find(QStringLiteral("End"), true, offset));
    // The caret goes to the start of the match, with its column counted within its own line.
    EXPECT_EQ(Caret(), Point(3, 2));
    Load(String());
    EXPECT_FALSE(Memo->Find(QStringLiteral("x"), false, offset));
}

TEST_F(TSyntaxMemoPaint, CompletionListAtTheCaretTakesAnItem)
{
    Load(QStringLiteral("x := Report.Memo1."));
    Memo->SetCaretPos(19, 1);
    String asked;
    Memo->OnCodeCompletion = [&](const String& Path, TStrings* Items) {
        asked = Path;
        // The object slot carries a small number that tells the kind of the item and not a real
        // object, so it must never be dereferenced or freed.
        Items->AddObject(QStringLiteral("Text: String"), reinterpret_cast<TObject*>(1));
        Items->AddObject(QStringLiteral("Copy(s: String; From, Count: Integer): String"),
                         reinterpret_cast<TObject*>(3));
    };
    Press(VK_SPACE, {ssCtrl});
    EXPECT_EQ(asked, QStringLiteral("Report.Memo1."));
    TzmoPopupForm* popup = Memo->CompletionPopup();
    ASSERT_NE(popup, nullptr);
    Driver.ProcessEvents();
    const TSize cell = Memo->CellSize();
    const TPoint corner = Memo->ClientToScreen(Point(Memo->GutterWidth() + 18 * cell.cx, cell.cy));
    EXPECT_EQ(popup->GetLeft(), corner.X);
    EXPECT_EQ(popup->GetTop(), corner.Y);
    EXPECT_EQ(popup->GetWidth(), 300);
    EXPECT_EQ(popup->GetHeight(), 100);
    TListBox* list = Memo->CompletionList();
    // This item was added second but comes first, so the list is sorted rather than kept in the
    // order of the handler.
    EXPECT_EQ(list->GetItems()->GetStrings(0), QStringLiteral("Copy(s: String; From, Count: Integer): String"));
    // The first item's kind word is a function's, in fuchsia.
    const auto fuchsiaInFirstRow = [&] {
        const QImage image = Driver.Grab(list);
        for (int y = 0; y < list->GetItemHeight(); ++y)
            for (int x = 0; x < 60; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.blue() > 200 && c.green() < 100)
                    return true;
            }
        return false;
    };
    // Selecting the second item leaves the first painted in its normal colours, where the fuchsia
    // must show. The check runs before Enter, which closes the list.
    list->SetItemIndex(1);
    EXPECT_TRUE(fuchsiaInFirstRow());
    list->SetItemIndex(0);
    Press(VK_RETURN);
    Driver.ProcessEvents();
    // The popup is asked for again, because the pointer taken earlier may no longer refer to a
    // living form.
    EXPECT_EQ(Memo->CompletionPopup(), nullptr);
    EXPECT_EQ(Text(), QStringLiteral("x := Report.Memo1.Copy()"));
    EXPECT_EQ(Caret(), Point(24, 1));
}
