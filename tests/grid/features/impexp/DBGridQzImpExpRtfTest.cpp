// The RTF writer: the document's tables and rows, cell widths, runs,
// escaping of every text, and merged multi-line titles.
#include "ExportFixture.h"

#include "WinGdi.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

QByteArray Rtf(ExportFixture& f, bool WholeGrid = true)
{
    return f.Export(TDBGridQzExportAsRTF::StaticClass(), WholeGrid);
}

// Braces outside escapes balance and never close more than was opened.
bool BracesBalance(const QByteArray& Rtf)
{
    // A backslash takes the next character with it, so \{ is not counted, and in \\} the brace is
    // counted because the second backslash is already used up. For a control word this merely
    // skips its first letter.
    int depth = 0;
    for (qsizetype i = 0; i < Rtf.size(); ++i) {
        if (Rtf[i] == '\\') {
            ++i;
            continue;
        }
        // The early exit matters for text such as "}{", which ends at depth 0 although it closes a
        // group before opening one.
        if (Rtf[i] == '{')
            ++depth;
        else if (Rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

TEST(GridExportRtf, DocumentTablesWidthsAndRuns)
{
    ExportFixture f;
    // The expected widths below hold only at 96 pixels per inch, where a pixel is 1440 / 96 = 15
    // twips.
    ASSERT_EQ(GetDeviceCaps(f.Grid->GetCanvas()->GetHandle(), LOGPIXELSX), 96);
    // Cell ends add up from the left: 96 pixels give 1440, 48 more give 2160, 100 more give 3660
    // and 33 more give 4155. Column 2 is left out because it is hidden and gets no cell.
    for (auto [index, width] : {std::pair{0, 96}, {1, 48}, {3, 100}, {4, 33}})
        f.Column(index)->SetWidth(width);
    f.Column(1)->SetColor(clYellow);
    TFont bold;
    bold.Assign(f.Column(0)->GetFont());
    // RTF counts font sizes in half points, so size 10 is expected as \fs20.
    bold.SetSize(10);
    bold.SetStyle(TFontStyles({fsBold, fsUnderline}));
    f.Column(0)->SetFont(&bold);
    const QByteArray rtf = Rtf(f);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\r\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;"))
        << rtf.left(80).constData();
    EXPECT_TRUE(rtf.endsWith("\\pard\\intbl\\row}\r\n}"));
    EXPECT_TRUE(BracesBalance(rtf));
    // Black, white and the button face first; the yellow column is the
    // first colour used after them.
    EXPECT_TRUE(rtf.contains("\\red255\\green255\\blue0;}")) << "yellow is the fourth and last entry";
    // The number after \clcfpat is an index into the colour table, counted from 0: 1 is white for
    // the first column and 3 is yellow for the second.
    EXPECT_TRUE(rtf.contains("\\clshdng10000\\clcfpat1\\cellx1440\r\n"
                             "\\clbrdrl\\brdrs\\brdrcf0\\clbrdrt\\brdrs\\brdrcf0\\clbrdrb\\brdrs\\brdrcf0\\clbrdrr\\brdrs"
                             "\\brdrcf0\\clshdng10000\\clcfpat3\\cellx2160\r\n"));
    EXPECT_TRUE(rtf.contains("\\cellx3660\r\n"));
    EXPECT_TRUE(rtf.contains("\\cellx4155\r\n{\\trrh0\r\n"));
    EXPECT_TRUE(rtf.contains("\\pard\\intbl{\\qr\\sb24\\sa24\\fs20\\b\\ul\\f0\\cf0\\cb1 1\\cell}\r\n"));
    // The group closes right after \f0, so a changed size or style of the same face must not add a
    // second font entry.
    EXPECT_TRUE(rtf.contains("{\\fonttbl\\f0\\fnil MS Sans Serif;}\r\n"));
}

TEST(GridExportRtf, EveryTextIsEscapedAndStaysOnItsLine)
{
    ExportFixture f;
    f.Data->First();
    f.Data->Edit();
    // One value carries every special case: braces, a backslash, a tab, a line break and two
    // characters beyond ASCII. The CR and LF together must give a single \line.
    f.Data->FieldByName("NAME")->SetAsString(QStringLiteral("a{b}c\\d\tt\r\ny\u00ff\uff01"));
    f.Data->Post();
    f.Column(1)->GetTitle()->SetCaption(QStringLiteral("名{称}"));
    f.Column(0)->GetFooters()->GetItem(0)->SetValue(QStringLiteral("合\\计}"));
    TFont font;
    font.Assign(f.Column(3)->GetFont());
    font.SetName(QStringLiteral("宋体"));
    f.Column(3)->SetFont(&font);
    const QByteArray rtf = Rtf(f);
    EXPECT_TRUE(rtf.contains(" a\\{b\\}c\\\\d\\tab t\\line y\\u255?\\u-255?\\cell}\r\n"));
    EXPECT_TRUE(rtf.contains(" \\u21517?\\{\\u31216?\\}\\cell}\r\n"));
    EXPECT_TRUE(rtf.contains(" \\u21512?\\\\\\u-29791?\\}\\cell}\r\n"));
    // The font name passes through the same escaping as the cells. It is the second face in use,
    // hence \f1, and \fcharset134 marks the Chinese GB2312 character set.
    EXPECT_TRUE(rtf.contains("\\f1\\fnil\\fcharset134 \\u23435?\\u20307?;}"));
    EXPECT_TRUE(BracesBalance(rtf));
}

TEST(GridExportRtf, MultiLineTitlesMergeAndDropInnerBorders)
{
    ExportFixture f;
    // The bar splits a caption into levels. Both captions share the upper part A, so in
    // multi-title mode it becomes one title over B and C.
    f.Column(0)->GetTitle()->SetCaption(QStringLiteral("A|B"));
    f.Column(1)->GetTitle()->SetCaption(QStringLiteral("A|C"));
    f.Grid->GetTitleParams()->SetMultiTitle(true);
    f.Driver.ProcessEvents();
    const QByteArray rtf = Rtf(f);
    // This cuts out the first table row, from its \trowd up to its \row}. The second argument of
    // mid is a length, so the start is subtracted.
    const QByteArray top = rtf.mid(rtf.indexOf("\\trowd"), rtf.indexOf("\\row}") - rtf.indexOf("\\trowd"));
    const QByteArray l = "\\clbrdrl\\brdrs\\brdrcf0", t = "\\clbrdrt\\brdrs\\brdrcf0", b = "\\clbrdrb\\brdrs\\brdrcf0",
                     r = "\\clbrdrr\\brdrs\\brdrcf0";
    const QList<QByteArray> lines = top.split('\n');
    // The row needs at least ten lines: \trowd, four cell definitions, the row opening and four
    // cell texts. The indexes below rely on that layout, so a shorter result has to stop the test
    // here.
    ASSERT_GE(lines.size(), 10) << top.constData();
    // The merged title A covers cells 1 and 2. The left one lacks its right border and the right
    // one its left border, so no line runs through the title.
    EXPECT_TRUE(lines[1].startsWith(l + t + b + "\\clshdng")) << lines[1].constData();
    EXPECT_TRUE(lines[2].startsWith(t + b + r + "\\clshdng")) << lines[2].constData();
    EXPECT_TRUE(lines[3].startsWith(l + t + r + "\\clshdng")) << "spans two rows: " << lines[3].constData();
    EXPECT_TRUE(lines[6].startsWith("\\pard\\intbl{\\qc\\sb55\\sa55\\fs")) << lines[6].constData();
    // Splitting at the line feed leaves the carriage return on each line, so the expected endings
    // include it.
    EXPECT_TRUE(lines[6].endsWith(" A\\cell}\r")) << lines[6].constData();
    // The second half of the merged title has a cell of its own, but it is empty and carries no
    // vertical spacing.
    EXPECT_TRUE(lines[7].startsWith("\\pard\\intbl{\\qc\\fs")) << lines[7].constData();
    EXPECT_TRUE(lines[7].endsWith(" \\cell}\r")) << lines[7].constData();
    // The leaf row: the cell under the two-row title is defined, empty and
    // without its top border.
    const QByteArray leaves = rtf.mid(rtf.indexOf("\\trowd", rtf.indexOf("\\row}")));
    EXPECT_TRUE(leaves.split('\n')[3].startsWith(l + b + r + "\\clshdng")) << leaves.constData();
    EXPECT_TRUE(BracesBalance(rtf));

    f.Grid->GetTitleParams()->SetVTitleMargin(0);
    EXPECT_TRUE(Rtf(f).contains("\\pard\\intbl{\\qc\\sb20\\sa20\\fs")) << "a negative pad is written without sign";
}

TEST(GridExportRtf, AnotherProgramReadsEveryCellInOrder)
{
    ExportFixture f;
    f.Data->First();
    f.Data->Edit();
    f.Data->FieldByName("NAME")->SetAsString(QStringLiteral("a{b}\\c"));
    f.Data->Post();
    f.Column(1)->GetTitle()->SetCaption(QStringLiteral("名{称}"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.rtf"));
    TDBGridQzExportAsRTF writer;
    writer.SetGrid(f.Grid);
    writer.WriteToFile(path, true);

    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    // This is also false when the program can't be started, so the test needs unrtf and python3 on
    // the machine.
    ASSERT_TRUE(unrtf.waitForFinished(20000));
    ASSERT_EQ(unrtf.exitCode(), 0) << unrtf.readAllStandardError().constData();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, html.parser\n"
                                 "class P(html.parser.HTMLParser):\n"
                                 "    def __init__(self):\n"
                                 "        super().__init__(); self.texts = []\n"
                                 "    def handle_data(self, d):\n"
                                 "        if d.strip(): self.texts.append(d.strip())\n"
                                 "p = P(); p.feed(sys.stdin.buffer.read().decode('utf-8', 'replace'))\n"
                                 "sys.stdout.buffer.write('\\n'.join(p.texts).encode('utf-8'))\n")});
    // Python's HTML parser turns character references back into characters, and blank pieces are
    // dropped, so what remains is one cell text per line.
    python.write(unrtf.readAllStandardOutput());
    // The script reads its input to the end. Without closing the channel it would wait for more
    // and run into the timeout.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(20000));
    const QStringList texts = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    // Records 3 to 5 are not listed. The loop below asks only that these texts appear in this
    // order and lets others stand between them.
    const QStringList expected = {QStringLiteral("编号"), QStringLiteral("名{称}"), QStringLiteral("金额"),
                                  QStringLiteral("经办人"), QStringLiteral("1"), QStringLiteral("a{b}\\c"),
                                  QStringLiteral("1.5"), QStringLiteral("张三"), QStringLiteral("2"),
                                  QStringLiteral("早餐"), QStringLiteral("li"), QStringLiteral("末"),
                                  QStringLiteral("合计"), QStringLiteral("4.05"), QStringLiteral("6")};
    qsizetype at = 0;
    for (const QString& text : expected) {
        const qsizetype found = texts.indexOf(text, at);
        EXPECT_GE(found, 0) << text.toStdString() << " in " << texts.join(u'|').toStdString();
        // The search goes on behind the last hit, so a repeated text can't match twice. After a
        // miss the position stays put and the later texts are still checked.
        if (found >= 0)
            at = found + 1;
    }
}
