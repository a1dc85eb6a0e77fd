// The export engine: which rows and columns each selection kind writes,
// the position and controls afterwards, footer totals and their texts, and
// the text, Unicode-text and CSV writers.
#include "DBGridQzCenter.h"
#include "DBGridQzSelection.h"
#include "DBGridQzBookmarks.h"
#include "ExportFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString Titles = QStringLiteral("编号\t名称\t金额\t经办人");
// The six fixture records as the text writer gives them. Their IDs add up to 1 + 2 + 3 + 4 + 5 - 6
// = 9 and the amounts to 1.5 + 2.25 + 0.1 + 0.2 = 4.05, the totals the footer tests expect.
const QString Rows[] = {
    QStringLiteral("1\talpha\t1.5\t张三"), QStringLiteral("2\t早餐\t\tli"),   QStringLiteral("3\tx\"y\t2.25\t张三"),
    QStringLiteral("4\ta;b\t\t"),          QStringLiteral("5\t\t0.1\tli"), QStringLiteral("-6\t末\t0.2\t张三"),
};

// The line break stands between the parts only, so the expected texts don't end with one.
QString Lines(const QStringList& Parts)
{
    return Parts.join(QStringLiteral("\r\n"));
}

// A writer that records whether the document was ended.
class TEndRecordingExport : public TDBGridQzExportAsText {
    T_CLASS(TEndRecordingExport, TDBGridQzExportAsText)
public:
    // The flag is static because the export takes a class and not an object, so a test has no
    // writer instance to ask. It keeps its value between exports and must be reset before each
    // one.
    static inline bool Ended = false;
    void EndDocument() override { Ended = true; }
};

} // namespace

TEST(GridExport, EachSelectionKindWritesItsRowsAndColumns)
{
    const struct {
        const char* Name;
        // An empty function stands for the whole grid: the loop below passes !c.Select as the
        // whole-grid argument.
        std::function<void(ExportFixture&)> Select;
        QString Expected;
    } cases[] = {
        {"whole grid", nullptr,
         Lines({Titles, Rows[0], Rows[1], Rows[2], Rows[3], Rows[4], Rows[5], QStringLiteral("合计\t\t4.05\t"),
                QStringLiteral("\t\t6\t")})},
        {"bookmarks, in list order",
         [](ExportFixture& f) {
             TBookmarkListQz* rows = f.Grid->GetSelectedRows();
             // Row 3 is selected before row 1, yet the expected text has row 1 first. The footers
             // cover just the selected rows: 1.5 + 2.25 = 3.75, and a count of 2.
             for (int n : {3, 1}) {
                 f.Data->GotoBookmark(StringToBookmark(f.Row(n)));
                 rows->SetCurrentRowSelected(true);
             }
         },
         Lines({Titles, Rows[0], Rows[2], QStringLiteral("合计\t\t3.75\t"), QStringLiteral("\t\t2\t")})},
        {"rectangle over a hidden column",
         [](ExportFixture& f) {
             // The two calls set opposite corners, columns 1 to 3 and rows 2 to 4. Column 2 is
             // hidden and drops out, and the footer label is missing because it belongs to column
             // 0, outside the rectangle.
             f.Grid->GetDataSelection()->GetRect()->Select(1, f.Row(2), false);
             f.Grid->GetDataSelection()->GetRect()->Select(3, f.Row(4), true);
         },
         Lines({QStringLiteral("名称\t金额"), QStringLiteral("早餐\t"), QStringLiteral("x\"y\t2.25"),
                QStringLiteral("a;b\t"), QStringLiteral("\t2.25"), QStringLiteral("\t3")})},
        {"columns",
         [](ExportFixture& f) {
             // The columns are selected from right to left but written in grid order.
             f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Column(3), false);
             f.Grid->GetDataSelection()->GetColumns()->SelectColumn(f.Column(0), true);
         },
         Lines({QStringLiteral("编号\t金额"), QStringLiteral("1\t1.5"), QStringLiteral("2\t"),
                QStringLiteral("3\t2.25"), QStringLiteral("4\t"), QStringLiteral("5\t0.1"), QStringLiteral("-6\t0.2"),
                QStringLiteral("合计\t4.05"), QStringLiteral("\t6")})},
        {"all", [](ExportFixture& f) { f.Grid->GetDataSelection()->SelectAll(); },
         Lines({Titles, Rows[0], Rows[1], Rows[2], Rows[3], Rows[4], Rows[5], QStringLiteral("合计\t\t4.05\t"),
                QStringLiteral("\t\t6\t")})},
        {"nothing: the current cell alone",
         [](ExportFixture& f) {
             f.Data->GotoBookmark(StringToBookmark(f.Row(2)));
             f.Grid->SetSelectedIndex(1);
         },
         QStringLiteral("早餐")},
    };
    for (const auto& c : cases) {
        // Each case gets a new fixture, so no selection or record position carries over from the
        // case before.
        ExportFixture f;
        if (c.Select)
            c.Select(f);
        EXPECT_EQ(f.Text(!c.Select), c.Expected) << c.Name;
    }
}

TEST(GridExport, PositionAndControlsComeBackAlsoWhenAFieldReadRaises)
{
    ExportFixture f;
    // The export has to walk through all records, so the test starts on record 4, which is neither
    // the first nor the last.
    f.Data->GotoBookmark(StringToBookmark(f.Row(4)));
    const Integer gridRow = f.Grid->GetRow();
    TEndRecordingExport::Ended = false;
    f.Export(TEndRecordingExport::StaticClass(), true);
    EXPECT_TRUE(TEndRecordingExport::Ended);
    EXPECT_EQ(f.Data->GetRecNo(), 4);

    int reads = 0;
    f.Grid->OnGetCellParams = [&](TObject*, TColumnQz*, TFont*, TColor&, TGridDrawState) {
        // With four visible columns to a record, the tenth call falls on the second cell of the
        // third record. The export therefore breaks off while the data set stands away from its
        // starting record.
        if (++reads == 10)
            throw Exception(QStringLiteral("read failed"));
    };
    // The first export left the flag true. Without this reset the check that the failed export did
    // not end its document could not pass.
    TEndRecordingExport::Ended = false;
    EXPECT_THROW(f.Export(TEndRecordingExport::StaticClass(), true), Exception);
    EXPECT_FALSE(TEndRecordingExport::Ended);
    EXPECT_EQ(f.Data->GetRecNo(), 4);
    EXPECT_EQ(f.Grid->GetRow(), gridRow);
    // The data set's controls must be enabled again after the exception, or the grid would stop
    // following its data.
    EXPECT_FALSE(f.Data->ControlsDisabled());
}

// The cell parameter handler gets each column's font afresh, whatever it
// made of the cell before.
TEST(GridExport, EachCellStartsFromItsColumnsFont)
{
    ExportFixture f;
    // Just one column gets a font of its own, so the handler can tell a column's font from the
    // grid's and notice either one in the wrong cell.
    f.Column(1)->GetFont()->SetName(QStringLiteral("Courier New"));
    f.Column(1)->GetFont()->SetStyle(TFontStyles{fsItalic});
    const QString gridFont = f.Grid->GetFont()->GetName();
    int cells = 0;
    QStringList mismatches;
    f.Grid->OnGetCellParams = [&](TObject*, TColumnQz* Column, TFont* Font, TColor&, TGridDrawState) {
        ++cells;
        const bool own = Column == f.Column(1);
        if (Font->GetName() != (own ? QStringLiteral("Courier New") : gridFont) ||
            Font->GetStyle().Contains(fsItalic) != own || Font->GetStyle().Contains(fsBold))
            mismatches << Column->GetFieldName();
        // The handler spoils the font on purpose. If the writer handed the same font on to the
        // next cell, that cell would arrive bold and named "Changed" and be listed as a mismatch.
        Font->SetName(QStringLiteral("Changed"));
        Font->SetStyle(TFontStyles{fsBold});
    };
    f.Text(true);
    // Six records with four visible columns give 24 calls. The count also proves that the handler
    // ran at all, since an empty mismatch list alone would not, and that titles and footers don't
    // call it.
    EXPECT_EQ(cells, 6 * 4);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u',').toStdString();
}

TEST(GridExport, WriteGridAsTakesOnlyExportClasses)
{
    ExportFixture f;
    TMemoryStream stream;
    EXPECT_THROW(WriteGridAs(TStringList::StaticClass(), f.Grid, &stream, true), EInvalidCast);
}

TEST(GridExport, WriteToFileReplacesTheFileOrRaisesTheCreationError)
{
    ExportFixture f;
    // The process number in the name keeps test runs at the same time from using the same file.
    const QString path = QDir::temp().filePath(QStringLiteral("grid-export-%1.txt").arg(QCoreApplication::applicationPid()));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    TDBGridQzExportAsText writer;
    writer.SetGrid(f.Grid);
    f.Grid->SetSelectedIndex(1);
    writer.WriteToFile(path, false);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The data set stands on its first record and column 1 is current, so the file holds that
    // single cell.
    EXPECT_EQ(written.readAll(), QByteArray("alpha"));
    written.remove();
    EXPECT_THROW(writer.WriteToFile(QStringLiteral("/nonexistent-folder/x.txt"), false), EFCreateError);
}

TEST(GridExport, FooterTotalTextsFollowTheFieldType)
{
    const struct {
        const char* Field;
        const char* Format;
        TFooterValueType Type;
        QString Expected;
    } cases[] = {
        {"ID", "", fvtSum, QStringLiteral("9")},
        {"ID", "0.00", fvtSum, QStringLiteral("9.00")},
        {"AMT", "", fvtSum, QStringLiteral("4.05")},
        {"AMT", "0.000", fvtSum, QStringLiteral("4.050")},
        {"NAME", "", fvtSum, QString()},
        {"DAY", "", fvtSum, QString()},
        {"NOPE", "", fvtSum, QString()},
        {"AMT", "", fvtCount, QStringLiteral("6")},
        {"AMT", "0.0", fvtCount, QStringLiteral("6.0")},
        {"NOPE", "", fvtCount, QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Format);
        ExportFixture f;
        TColumnFooterQz* footer = f.Column(3)->GetFooters()->GetItem(0);
        footer->SetValueType(c.Type);
        footer->SetFieldName(c.Field);
        footer->SetDisplayFormat(c.Format);
        const QStringList lines = f.Text(true).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.at(7).section(u'\t', 2, 2), c.Expected) << c.Field << " " << c.Format;
    }
}

TEST(GridExport, FooterSumsRoundEachStepHalfToEven)
{
    ExportFixture f;
    // 0.00005 is half a unit: it rounds to 0; then 0.00025 gives 2.5 units,
    // which rounds to 2. Rounding halves away from zero would give 1, then 4.
    const double amounts[] = {0.00005, 0.00025, 0, 0, 0, 0};
    f.Data->First();
    for (double amount : amounts) {
        f.Data->Edit();
        f.Data->FieldByName("AMT")->SetAsFloat(amount);
        f.Data->Post();
        f.Data->Next();
    }
    // Four decimals show exactly one unit of the rounding, so a total of 2 units reads 0.0002.
    f.Column(3)->GetFooters()->GetItem(0)->SetDisplayFormat(QStringLiteral("0.0000"));
    EXPECT_EQ(f.Text(true).split(QStringLiteral("\r\n")).at(7), QStringLiteral("合计\t\t0.0002\t"));
}

TEST(GridExport, UnicodeTextIsTheTextAsUtf16WithCharactersOutsideTheCodePage)
{
    ExportFixture f;
    f.Data->GotoBookmark(StringToBookmark(f.Row(5)));
    f.Data->Edit();
    // The emoji lies outside the code page and takes two UTF-16 units. The tab inside the value is
    // written as it is.
    f.Data->FieldByName("NAME")->SetAsString(QStringLiteral("a\tb😀"));
    f.Data->Post();
    const QByteArray wide = f.Export(TDBGridQzExportAsUnicodeText::StaticClass(), true);
    // fromUtf16 counts 16-bit units and the array counts bytes, hence the division by 2.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.constData()), wide.size() / 2);
    QString expected = f.Text(true);
    // The text writer goes through the code page and puts one question mark in place of the emoji.
    // Putting it back gives the text the Unicode writer must produce.
    expected.replace(QStringLiteral("a\tb?"), QStringLiteral("a\tb😀"));
    EXPECT_EQ(text, expected);
    // The bytes show the order, low byte first. The explicit length keeps the zero bytes within
    // the literal from ending it.
    EXPECT_TRUE(wide.contains(QByteArray("a\0\t\0b\0", 6)));
}

TEST(GridExport, CsvQuotesEveryCellAndTheSwitchesTurnQuotingAndSeparatingOff)
{
    ExportFixture f;
    const QString csv = AnsiToString(f.Export(TDBGridQzExportAsCSV::StaticClass(), true));
    // A quote inside a value is doubled, and a separator inside a value needs nothing more than
    // the quotes around it. Empty cells are quoted too.
    EXPECT_EQ(csv, QStringLiteral("\"编号\";\"名称\";\"金额\";\"经办人\"\r\n"
                                  "\"1\";\"alpha\";\"1.5\";\"张三\"\r\n"
                                  "\"2\";\"早餐\";\"\";\"li\"\r\n"
                                  "\"3\";\"x\"\"y\";\"2.25\";\"张三\"\r\n"
                                  "\"4\";\"a;b\";\"\";\"\"\r\n"
                                  "\"5\";\"\";\"0.1\";\"li\"\r\n"
                                  "\"-6\";\"末\";\"0.2\";\"张三\"\r\n"
                                  "\"合计\";\"\";\"4.05\";\"\"\r\n"
                                  "\"\";\"\";\"6\";\"\""));

    f.Data->GotoBookmark(StringToBookmark(f.Row(3)));
    f.Grid->SetSelectedIndex(1);
    EXPECT_EQ(f.Export(TDBGridQzExportAsCSV::StaticClass()), QByteArray("\"x\"\"y\""));
    // A zero character switches quoting off, and the doubling of inner quotes goes with it: x"y
    // comes out unchanged.
    DefaultCSVQuoteChar = Char(0);
    EXPECT_EQ(f.Export(TDBGridQzExportAsCSV::StaticClass()), QByteArray("x\"y"));
    // These defaults are global and shared with the other tests, so each one is put back as soon
    // as its export is done.
    DefaultCSVQuoteChar = u'"';
    DefaultCSVSeparator = Char(0);
    // Without a separator the quoted cells stand directly side by side, while the line breaks
    // between the rows stay.
    const QString joined = AnsiToString(f.Export(TDBGridQzExportAsCSV::StaticClass(), true));
    DefaultCSVSeparator = u';';
    EXPECT_TRUE(joined.startsWith(QStringLiteral("\"编号\"\"名称\"\"金额\"\"经办人\"\r\n\"1\"\"alpha\"\"1.5\"\"张三\"\r\n")))
        << joined.toStdString();
}

TEST(GridExport, NumericSwitchChangesTheTextWritersButNeverCsv)
{
    ExportFixture f;
    // The display format makes the two texts differ: 1.5 is shown as 1.50 but edited as 1.5, so
    // the output tells which one a writer used.
    f.Column(3)->SetDisplayFormat(QStringLiteral("0.00"));
    f.Data->First();
    f.Grid->SetSelectedIndex(3);
    TDBGridQzCenter* centre = f.Grid->GetDBGridCenter();
    ASSERT_NE(centre, nullptr);
    EXPECT_FALSE(centre->GetExportNumericEditText());
    EXPECT_EQ(f.Export(TDBGridQzExportAsText::StaticClass()), QByteArray("1.50"));
    centre->SetExportNumericEditText(true);
    // All three exports run while the switch is on and are compared after it is off again.
    const QByteArray text = f.Export(TDBGridQzExportAsText::StaticClass());
    const QByteArray wide = f.Export(TDBGridQzExportAsUnicodeText::StaticClass());
    const QByteArray csv = f.Export(TDBGridQzExportAsCSV::StaticClass());
    centre->SetExportNumericEditText(false);
    EXPECT_EQ(text, QByteArray("1.5"));
    // The literal is split because "\0" followed by 5 would be read as the single octal escape
    // \05. Six bytes are the three UTF-16 characters of 1.5.
    EXPECT_EQ(wide, QByteArray("1\0.\0" "5\0", 6));
    EXPECT_EQ(csv, QByteArray("\"1.50\""));
}

namespace {

// Runs a Python program over a file; its standard output as UTF-8 text.
QString RunPython(const QString& Program, const QString& FileName)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), Program, FileName});
    // A failure comes back as text, so the caller's comparison fails and shows Python's error
    // output. With -c the file name reaches the program as sys.argv[1].
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace

TEST(GridExport, PythonReadsTheCsvAndUnicodeTextCellByCell)
{
    ExportFixture f;
    QTemporaryDir folder;
    const QString csvFile = folder.filePath(QStringLiteral("grid.csv"));
    const QString wideFile = folder.filePath(QStringLiteral("grid.txt"));
    TDBGridQzExportAsCSV csv;
    csv.SetGrid(f.Grid);
    csv.WriteToFile(csvFile, true);
    TDBGridQzExportAsUnicodeText wide;
    wide.SetGrid(f.Grid);
    wide.WriteToFile(wideFile, true);

    // One line per row, cells joined by "|".
    const QString csvRows = RunPython(QStringLiteral("import csv, sys\n"
                                                     "with open(sys.argv[1], encoding='gbk', newline='') as f:\n"
                                                     "    rows = list(csv.reader(f, delimiter=';', quotechar='\"'))\n"
                                                     "sys.stdout.buffer.write('\\n'.join('|'.join(r) for r in rows).encode())\n"),
                                      csvFile);
    // The expected rows come from the text writer with each tab turned into a bar. That works
    // because no fixture value contains a tab or a bar.
    QStringList expected;
    for (const QString& line : f.Text(true).split(QStringLiteral("\r\n")))
        expected << line.split(u'\t').join(u'|');
    EXPECT_EQ(csvRows, expected.join(u'\n'));
    // This compares with fixed text as well, so the test doesn't rest on the text writer alone.
    // The doubled quote reads back as one, and the semicolon in a;b stays inside its cell.
    EXPECT_TRUE(csvRows.contains(QStringLiteral("3|x\"y|2.25|张三\n4|a;b||\n5||0.1|li")));

    // Decoding as utf-16-le keeps a byte order mark as a character, so a file that began with one
    // would fail in its first row.
    const QString wideRows = RunPython(QStringLiteral("import sys\n"
                                                      "text = open(sys.argv[1], 'rb').read().decode('utf-16-le')\n"
                                                      "rows = [r.split('\\t') for r in text.split('\\r\\n')]\n"
                                                      "sys.stdout.buffer.write('\\n'.join('|'.join(r) for r in rows).encode())\n"),
                                       wideFile);
    EXPECT_EQ(wideRows, expected.join(u'\n'));
}
