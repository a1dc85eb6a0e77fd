// The designer's code editor on a generated PascalScript script of 20,000
// lines: the key-to-paint latency (one typed character through InsertText,
// the colouring it brings and one paint of the editor into its offscreen
// image) with the caret at the end and at the start of the script, and the
// time from SetLines to the first painted page. Beside it, interleaved in
// the same run, a QPlainTextEdit with a QSyntaxHighlighter colouring the
// same keywords, comments, strings and numbers, given the same text and the
// same key. Prints the medians in ms and the ratios:
// code_editor_bench [--lines=N] [--rounds=N]
#include "BenchReport.h"
#include "BenchTiming.h"
#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"
#include "zmoSynMemo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCursor>

#include <cstdio>
#include <vector>

namespace {

// The words TPascalHighlighter sets in bold; it joins them into one pattern.
const char* const Keywords[] = {"and",  "array", "begin", "break",  "case",   "const", "continue", "div",
                                "do",   "downto", "else", "end",    "except", "exit",  "finally",  "for",
                                "function", "goto", "if", "in",     "is",     "label", "mod",      "not",
                                "of",   "or",    "procedure", "program", "repeat", "shl", "shr",   "then",
                                "to",   "try",   "until", "uses",   "var",    "while", "with",     "xor"};

// Makes nine-line procedures until at most three lines are wanting, then adds the three-line main
// block. The result can be a little longer than asked: for 20,000 lines, 2,222 procedures give
// 19,998 lines and the total is 20,001.
QStringList Script(int Lines)
{
    QStringList lines;
    for (int p = 0; lines.size() < Lines - 3; ++p) {
        // Each procedure has keywords, a brace comment, a line comment, a decimal, a hex number
        // and a string, so every colouring rule finds work on each screen of text.
        lines << QStringLiteral("procedure Memo%1OnBeforePrint(Sender: TzmoComponent);").arg(p)
              << QStringLiteral("var")
              << QStringLiteral("  Total: Extended; { running sum }")
              << QStringLiteral("begin")
              << QStringLiteral("  Total := Total + %1.50; // add the row").arg(p)
              << QStringLiteral("  if Total > $FF then")
              << QStringLiteral("    ShowMessage('合计 ' + FloatToStr(Total));")
              << QStringLiteral("end;")
              << QString();
    }
    lines << QStringLiteral("begin") << QString() << QStringLiteral("end.");
    return lines;
}

// The same colouring by regular expressions, block by block.
class TPascalHighlighter : public QSyntaxHighlighter {
public:
    explicit TPascalHighlighter(QTextDocument* Document) : QSyntaxHighlighter(Document)
    {
        QStringList words;
        for (const char* k : Keywords)
            words << QString::fromLatin1(k);
        // The word boundaries keep "for" from matching inside "before".
        FKeyword.setPattern(QStringLiteral("\\b(%1)\\b").arg(words.join(u'|')));
        FKeyword.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        FKeywordFormat.setFontWeight(QFont::Bold);
        FCommentFormat.setForeground(Qt::darkBlue);
        FCommentFormat.setFontItalic(true);
        FStringFormat.setForeground(Qt::darkBlue);
        FNumberFormat.setForeground(Qt::darkGreen);
    }

protected:
    // Runs for one line at a time. A later setFormat replaces an earlier one on the same
    // characters, so the order of the passes matters: strings override keywords and numbers, and
    // comments come last to override all three.
    void highlightBlock(const QString& Text) override
    {
        for (auto it = FKeyword.globalMatch(Text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), FKeywordFormat);
        }
        for (auto it = FNumber.globalMatch(Text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), FNumberFormat);
        }
        for (auto it = FString.globalMatch(Text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), FStringFormat);
        }
        // Block comments in braces may run over lines.
        int start = previousBlockState() == 1 ? 0 : int(Text.indexOf(u'{'));
        // Cleared first, so that only a comment still open at the end of the line sets it to 1. A
        // changed state makes Qt colour the following line again, which is how an opened or closed
        // brace spreads downwards.
        setCurrentBlockState(0);
        while (start >= 0) {
            const int end = int(Text.indexOf(u'}', start));
            if (end < 0) {
                setFormat(start, int(Text.size()) - start, FCommentFormat);
                setCurrentBlockState(1);
                break;
            }
            // The closing brace is included: in the script's "{ running sum }" line the braces are
            // at 19 and 33, so 33 - 19 + 1 = 15 characters are coloured.
            setFormat(start, end - start + 1, FCommentFormat);
            // Looks for a further comment on the same line; -1 ends the loop.
            start = int(Text.indexOf(u'{', end + 1));
        }
        const int line = int(Text.indexOf(QStringLiteral("//")));
        if (line >= 0)
            setFormat(line, int(Text.size()) - line, FCommentFormat);
    }

private:
    QRegularExpression FKeyword;
    // Matches "$FF" or "7.50" as a whole. The digits in a name such as Memo12OnBeforePrint stay
    // plain, as there is no word boundary between a letter and a digit.
    QRegularExpression FNumber{QStringLiteral("\\$[0-9A-Fa-f]+|\\b[0-9]+(\\.[0-9]+)?\\b")};
    QRegularExpression FString{QStringLiteral("'[^']*'")};
    QTextCharFormat FKeywordFormat, FCommentFormat, FStringFormat, FNumberFormat;
};

// Holds both editors at the same size with the same script. The order of the members matters: Form
// must exist before Memo, which it owns, and Edit before the highlighter that works on its
// document.
struct TBench {
    QStringList Lines;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TzmoSyntaxMemo* Memo = new TzmoSyntaxMemo(Form.get());
    QPlainTextEdit Edit;
    TPascalHighlighter Highlighter{Edit.document()};

    explicit TBench(int Count) : Lines(Script(Count))
    {
        Form->SetBounds(0, 0, 800, 600);
        Memo->SetParent(Form.get());
        Memo->SetAlign(alClient);
        Memo->SetSyntax(QStringLiteral("PascalScript"));
        Form->Show();
        Edit.setFont(QFont(QStringLiteral("Courier New"), 10));
        Edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        Edit.resize(800, 600);
        Edit.show();
        // Handles the events of showing both windows now, so that they do not fall into the first
        // measurement.
        Application->ProcessMessages();
    }

    // The text area alone, as the viewport of the plain text edit: the
    // scroll bars are windows of their own.
    void PaintMemo()
    {
        const TPoint origin = Memo->ClientOffset();
        // repaint paints before it returns, whereas update would only queue the paint and leave it
        // out of the timing.
        Memo->Widget()->repaint(origin.X, origin.Y, Memo->GetClientWidth(), Memo->GetClientHeight());
    }
    // The string list is filled before the timer starts, so the time covers SetLines and the first
    // paint only.
    double LoadMemo()
    {
        TStringList lines;
        lines.SetText(Lines.join(QStringLiteral("\r\n")));
        QElapsedTimer timer;
        timer.start();
        Memo->SetLines(&lines);
        PaintMemo();
        return timer.nsecsElapsed() / 1e6;
    }
    double LoadEdit()
    {
        const QString text = Lines.join(u'\n');
        QElapsedTimer timer;
        timer.start();
        Edit.setPlainText(text);
        Edit.viewport()->repaint();
        return timer.nsecsElapsed() / 1e6;
    }
    // Must follow a load, as the position is taken from Lines. Lines and columns count from 1, and
    // the end column lies after the last character: "end." gives column 5.
    void PlaceCarets(bool AtEnd)
    {
        const int line = AtEnd ? int(Lines.size()) : 1;
        const int column = AtEnd ? int(Lines.last().size()) + 1 : 1;
        Memo->SetCaretPos(column, line); // one scroll axis per call
        Memo->SetCaretPos(column, line);
        QTextCursor cursor = Edit.textCursor();
        cursor.movePosition(AtEnd ? QTextCursor::End : QTextCursor::Start);
        Edit.setTextCursor(cursor);
        Edit.ensureCursorVisible();
        // Both editors are painted at the new position here, so the first key does not pay for the
        // scrolling.
        PaintMemo();
        Edit.viewport()->repaint();
    }
    // Each call leaves its character in the text, so the caret's line grows by one for every key
    // of a run. KeyEdit types the same into the other editor, and both skip the keyboard event
    // itself.
    double KeyMemo()
    {
        QElapsedTimer timer;
        timer.start();
        Memo->InsertText(QStringLiteral("x"));
        PaintMemo();
        return timer.nsecsElapsed() / 1e6;
    }
    double KeyEdit()
    {
        QElapsedTimer timer;
        timer.start();
        Edit.insertPlainText(QStringLiteral("x"));
        Edit.viewport()->repaint();
        return timer.nsecsElapsed() / 1e6;
    }
};

// A ratio above 1 means that the designer's editor took longer than the Qt one.
void Report(const char* What, const std::vector<double>& Memo, const std::vector<double>& Edit)
{
    const double m = BenchMedian(Memo), e = BenchMedian(Edit);
    std::printf("%-28s editor %8.3f ms   QPlainTextEdit+QSyntaxHighlighter %8.3f ms   ratio %.2f\n", What, m, e,
                m / e);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = BenchCount(argc, argv, "--lines=", 20000, 10);
    const int rounds = BenchCount(argc, argv, "--rounds=", 200, 3);
    StartReportBench();
    {
        // The inner block destroys the editors before FinalizeReportLibrary runs.
        TBench bench(count);
        std::vector<double> loadMemo, loadEdit;
        // The two editors take turns, so a change in the machine's speed affects both alike. The
        // last round leaves the script loaded for the typing below.
        for (int r = 0; r < 5; ++r) {
            loadMemo.push_back(bench.LoadMemo());
            loadEdit.push_back(bench.LoadEdit());
        }
        std::printf("%d lines\n", int(bench.Lines.size()));
        Report("SetLines to first page", loadMemo, loadEdit);
        // The end comes first because PlaceCarets computes the column from Lines, which does not
        // receive the typed characters.
        for (const bool atEnd : {true, false}) {
            bench.PlaceCarets(atEnd);
            std::vector<double> memo, edit;
            // The first keys fill the font caches; they are not counted.
            for (int r = -10; r < rounds; ++r) {
                const double m = bench.KeyMemo();
                const double e = bench.KeyEdit();
                if (r >= 0) {
                    memo.push_back(m);
                    edit.push_back(e);
                }
            }
            // An "x" never breaks a line, so the count must still be that of the script; otherwise
            // the timings belong to some other text and the run fails.
            if (bench.Memo->GetLines()->GetCount() != bench.Lines.size()) {
                std::fprintf(stderr, "typing changed the line count\n");
                return 1;
            }
            Report(atEnd ? "key to paint, caret at end" : "key to paint, caret at start", memo, edit);
        }
    }
    FinalizeReportLibrary();
    return 0;
}
