/*
 * Writes cells through the application, workbook and worksheet wrappers, saves .xlsx files and
 * reads them back with ReadSpreadsheet, so results are judged by an outside reader. Tests that
 * need a sheet call ConnectNewWorkbook first, because the wrappers start unbound. Files go to a
 * temporary folder that belongs to each test. The switches that make creation or connection fail
 * are global state, which TearDown clears after each test.
 */
#include "Excel.h"
#include "SpreadsheetReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The wrappers as a program uses them: an application owning the three,
// connected to a new workbook's first sheet.
class ExcelTest : public ::testing::Test {
protected:
    // A failed assertion can leave a test while a switch is still on; clearing both here keeps
    // that from spreading to the next test.
    void TearDown() override
    {
        SetExcelCreationFailsForTesting(false);
        SetExcelConnectionFailsForTesting(false);
    }

    // The order matters: a workbook must exist before Item(1) can find it, and Book must be bound
    // before it can hand out a sheet. Indexes start at 1.
    void ConnectNewWorkbook()
    {
        TExcelWorkbooks books = App->GetWorkbooks();
        books.Add();
        Book->ConnectTo(books.Item(1));
        Sheet->ConnectTo(Book->WorksheetItem(1));
    }

    String Path(const String& Name) const { return Dir.filePath(Name); }

    QTemporaryDir Dir;
    // Declared before the three wrappers because their initializers take its address. It owns
    // them, and a later test counts on exactly these three components.
    TComponent Owner{nullptr};
    TExcelApplication* App = new TExcelApplication(&Owner);
    TExcelWorkbook* Book = new TExcelWorkbook(&Owner);
    TExcelWorksheet* Sheet = new TExcelWorksheet(&Owner);
};

String Repeated(const char16_t* Text, int Count)
{
    return QString::fromUtf16(Text).repeated(Count);
}

} // namespace

// Each text is read as a spreadsheet application reads it typed: a number
// becomes a number cell of exactly its value, a date a date cell shown as
// the journal writes dates; every other text stays a string, and no text
// becomes a formula.
TEST_F(ExcelTest, CellsAreWrittenAsTypedWithTheirFontSizeAndFittedWidths)
{
    struct Case {
        const char16_t* Typed;
        const char* Type; // "s", "n", "d", or "" for an empty cell
        const char16_t* Read;
    };
    // A text becomes a number only if nothing is lost beyond its spelling: "0012.50" turns into
    // 12.5, but sixteen digits stay text. The same goes for 1e400, which is too large for a
    // double, and for a leading plus sign or blank. A date needs a real day and the same separator
    // twice, so 2016-02-30 and 2016-05/01 stay text.
    const Case cases[] = {
        {u"序号", "s", u"序号"},
        {u"7", "n", u"7"},
        {u"20160501", "n", u"20160501"},
        {u"0012.50", "n", u"12.5"},
        {u"-0.1", "n", u"-0.1"},
        {u"1000.3", "n", u"1000.3"},
        {u"123456789012.345", "n", u"123456789012.345"},
        {u"9.99999999999999E18", "n", u"9.99999999999999e+18"},
        {u"1E-6", "n", u"1e-06"},
        {u"1.", "n", u"1"},
        {u"1234567890123456", "s", u"1234567890123456"}, // more digits than a number cell keeps
        {u"2016-05-01", "d", u"2016-05-01"},
        {u"2016/5/1", "d", u"2016-05-01"},
        {u"2016-02-30", "s", u"2016-02-30"},
        {u"1899-12-31", "s", u"1899-12-31"},
        {u"2016-05/01", "s", u"2016-05/01"},
        {u"=1+2", "s", u"=1+2"},
        {u"+86 138 0013 8000", "s", u"+86 138 0013 8000"},
        {u"+5", "s", u"+5"},
        {u"-", "s", u"-"},
        {u"1-2", "s", u"1-2"},
        {u"12,5", "s", u"12,5"},
        {u" 12", "s", u" 12"},
        {u"1e400", "s", u"1e400"},
        {u"期初余额，现金", "s", u"期初余额，现金"},
        {u"", "", u""},
    };
    ConnectNewWorkbook();
    Integer row = 0;
    for (const Case& c : cases) {
        // Rows count from 1 here but from 0 in the reader, so the case at index r is written to
        // row r + 1 and read from Rows[r].
        TExcelRange cell = Sheet->Cells(++row, 1);
        cell.SetValue(QString::fromUtf16(c.Typed));
        // The size is passed as text and has to arrive in the file as the number 10.
        cell.SetFontProperty(QStringLiteral("Size"), Variant("10"));
    }
    Sheet->AutoFitColumns();
    Sheet->SaveAs(Path(QStringLiteral("book")));

    ASSERT_TRUE(QFile::exists(Path(QStringLiteral("book.xlsx"))));
    TReadSheet read = ReadSpreadsheet(Path(QStringLiteral("book.xlsx")));
    ASSERT_EQ(read.Error, String());
    EXPECT_EQ(read.SheetCount, 1);
    // The last case is an empty cell with only a font size, and its row still counts. The
    // assertion also protects the indexing in the loop below.
    ASSERT_EQ(read.Rows.size(), std::size(cases));
    for (size_t r = 0; r < std::size(cases); ++r) {
        const Case& c = cases[r];
        const TReadCell& cell = read.Rows[r][0];
        SCOPED_TRACE(QString::fromUtf16(c.Typed).toStdString());
        EXPECT_EQ(cell.FontSize, 10);
        const String type = QString::fromLatin1(c.Type);
        if (type.isEmpty()) {
            EXPECT_TRUE(cell.Value.isNull());
            continue;
        }
        EXPECT_EQ(cell.Type, type);
        // Numbers are compared by their shortest exact text, so a rounding error in the file would
        // show up as extra digits.
        EXPECT_EQ(type == "n" ? cell.Number : cell.Value.toString(), QString::fromUtf16(c.Read));
        EXPECT_EQ(cell.Format, type == "d" ? "yyyy-mm-dd" : "General");
    }
    // The widest text, "9.99999999999999E18", is 19 units.
    ASSERT_EQ(read.Widths.size(), 1u);
    // The upper bound leaves room for a little padding, but not for two whole units.
    EXPECT_GE(read.Widths[0], 19);
    EXPECT_LT(read.Widths[0], 21);
}

TEST_F(ExcelTest, SaveAsAddsTheExtensionOnlyToANameWithoutOne)
{
    // Any extension is respected, not only .xlsx, so the .dat name is used as given.
    const std::vector<std::pair<String, String>> cases = {
        {QStringLiteral("plain"), QStringLiteral("plain.xlsx")},
        {QStringLiteral("kept.xlsx"), QStringLiteral("kept.xlsx")},
        {QStringLiteral(u"账本.dat"), QStringLiteral(u"账本.dat")},
    };
    ConnectNewWorkbook();
    Sheet->Cells(1, 1).SetValue(QStringLiteral("x"));
    for (const auto& [given, written] : cases) {
        Sheet->SaveAs(Path(given));
        EXPECT_TRUE(QFile::exists(Path(written))) << written.toStdString();
        EXPECT_EQ(ReadSpreadsheet(Path(written)).Rows.at(0).at(0).Value.toString(), "x");
    }
    // Counting the files shows that no save left a second file under another name.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), cases.size());
}

TEST_F(ExcelTest, WidthUnitsCountWideCharactersTwice)
{
    // The text with the full-width comma adds up as 1 + 2 + 1 = 4. The character outside the basic
    // plane takes two UTF-16 units but is one wide character, so it counts 2 and not 4.
    const std::vector<std::pair<String, Integer>> cases = {
        {String(), 0},
        {QStringLiteral("2016-05-01"), 10},
        {QStringLiteral(u"现金"), 4},
        {QStringLiteral(u"a，b"), 4},     // full-width comma
        {QStringLiteral(u"ｶ"), 1},        // half-width katakana
        {QStringLiteral(u"\U00020000"), 2}, // one wide character outside the basic plane
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(TextWidthUnits(text), units) << text.toStdString();
}

TEST_F(ExcelTest, AutoFitLeavesEmptyColumnsAtTheDefaultAndCapsWidths)
{
    ConnectNewWorkbook();
    Sheet->Cells(1, 1).SetValue(String());
    // 300 characters would need more than the cap of 255, while the first column holds only an
    // empty text and gets no width; the reader reports that as 0.
    Sheet->Cells(1, 2).SetValue(QString(300, u'x'));
    Sheet->AutoFitColumns();
    Sheet->SaveAs(Path(QStringLiteral("fit.xlsx")));
    TReadSheet read = ReadSpreadsheet(Path(QStringLiteral("fit.xlsx")));
    ASSERT_EQ(read.Widths.size(), 2u);
    EXPECT_EQ(read.Widths[0], 0);
    EXPECT_GE(read.Widths[1], 255);
    EXPECT_LT(read.Widths[1], 256);
}

TEST_F(ExcelTest, QuitClosesTheWorkbooksAndDisconnectOnlyEndsTheConnection)
{
    ConnectNewWorkbook();
    EXPECT_TRUE(App->GetConnected());
    App->Disconnect();
    EXPECT_FALSE(App->GetConnected());
    // A new connection is a new application without workbooks.
    EXPECT_EQ(App->GetWorkbooks().GetCount(), 0);
    App->GetWorkbooks().Add();
    App->Quit();
    EXPECT_FALSE(App->GetConnected());
    App->Quit(); // nothing connected: nothing to do
    // The sheet a wrapper holds stays usable after its application is gone.
    Sheet->Cells(1, 1).SetValue(QStringLiteral("kept"));
    Sheet->SaveAs(Path(QStringLiteral("after.xlsx")));
    EXPECT_EQ(ReadSpreadsheet(Path(QStringLiteral("after.xlsx"))).Rows.at(0).at(0).Value.toString(), "kept");
}

TEST_F(ExcelTest, TestSwitchesMakeCreationAndConnectionFail)
{
    SetExcelCreationFailsForTesting(true);
    // The constructor fails after an owner was given, so the count below checks that no half-built
    // component stays in the owner's list.
    EXPECT_THROW(TExcelApplication failed(&Owner), EOleSysError);
    EXPECT_EQ(Owner.GetComponentCount(), 3);
    SetExcelCreationFailsForTesting(false);

    SetExcelConnectionFailsForTesting(true);
    try {
        App->GetWorkbooks();
        // FAIL returns from the test at once, which leaves the switch on for TearDown to clear.
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string");
    }
    EXPECT_FALSE(App->GetConnected());
    SetExcelConnectionFailsForTesting(false);
    ConnectNewWorkbook();
    EXPECT_TRUE(App->GetConnected());
}

// Two kinds of error are told apart: EOleSysError for a wrapper that is not bound to anything, and
// EOleException for a bound one given a bad index or property name.
TEST_F(ExcelTest, MisuseRaisesTheAutomationError)
{
    EXPECT_THROW(Sheet->Cells(1, 1), EOleSysError); // not bound
    EXPECT_THROW(Book->WorksheetItem(1), EOleSysError);
    EXPECT_THROW(App->GetWorkbooks().Item(1), EOleException);
    ConnectNewWorkbook();
    // A new workbook has a single sheet, so index 2 is already out of range.
    EXPECT_THROW(Book->WorksheetItem(2), EOleException);
    EXPECT_THROW(Sheet->Cells(0, 1).SetValue(QStringLiteral("x")), EOleException);
    // A sheet has 16384 columns, so this is the first one beyond the edge.
    EXPECT_THROW(Sheet->Cells(1, 16385).SetValue(QStringLiteral("x")), EOleException);
    EXPECT_THROW(Sheet->Cells(1, 1).SetFontProperty(QStringLiteral("Colour"), Variant(1)), EOleException);
    EXPECT_THROW(Sheet->Cells(1, 1).SetFontProperty(QStringLiteral("Size"), Variant("big")), Exception);
}

TEST_F(ExcelTest, WriterErrorsRaiseWithItsTextAndLeaveNoFile)
{
    ConnectNewWorkbook();
    // One character more than the limit of 32,767.
    Sheet->Cells(1, 1).SetValue(Repeated(u"长", 32768));
    try {
        Sheet->SaveAs(Path(QStringLiteral("long.xlsx")));
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "String exceeds Excel's limit of 32,767 characters.");
        EXPECT_EQ(e.Source(), "Excel.Application");
    }
    // The long text is replaced first, so the missing folder is the only reason left for the next
    // save to fail.
    Sheet->Cells(1, 1).SetValue(QStringLiteral("short"));
    EXPECT_THROW(Sheet->SaveAs(Path(QStringLiteral("missing/folder/book.xlsx"))), EOleException);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A new workbook gets the mode the user's umask gives a new file; a
// workbook written over an existing file keeps that file's mode.
TEST_F(ExcelTest, NewWorkbookFollowsTheUmask)
{
    ConnectNewWorkbook();
    Sheet->Cells(1, 1).SetValue(QStringLiteral("x"));
    const auto modeOf = [](const String& file) {
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        return st.st_mode & 0777;
    };
    // umask returns the previous mask, which is kept and put back at the end because the mask
    // applies to the whole process.
    const mode_t saved = ::umask(0);
    // The expected mode is 0666 without the masked bits: 022 gives 0644, 077 gives 0600 and 027
    // gives 0640.
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {027, 0640}}) {
        ::umask(mask);
        // The mask in the name gives each round its own file, so the first save creates it and the
        // second replaces it.
        const String file = Path(QStringLiteral("book%1.xlsx").arg(mask, 0, 8));
        Sheet->SaveAs(file);
        EXPECT_EQ(modeOf(file), expected) << "umask " << std::oct << mask;
        ::chmod(QFile::encodeName(file).constData(), 0604);
        // None of the masks would produce 0604, so finding it again proves that the mode came from
        // the replaced file.
        Sheet->SaveAs(file);
        EXPECT_EQ(modeOf(file), 0604u) << "replaced";
    }
    ::umask(saved);
}
