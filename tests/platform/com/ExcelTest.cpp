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
    void TearDown() override
    {
        SetExcelCreationFailsForTesting(false);
        SetExcelConnectionFailsForTesting(false);
    }

    void ConnectNewWorkbook()
    {
        TExcelWorkbooks books = App->GetWorkbooks();
        books.Add();
        Book->ConnectTo(books.Item(1));
        Sheet->ConnectTo(Book->WorksheetItem(1));
    }

    String Path(const String& Name) const { return Dir.filePath(Name); }

    QTemporaryDir Dir;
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

TEST_F(ExcelTest, CellsAreWrittenAsTextWithTheirFontSizeAndFittedWidths)
{
    ConnectNewWorkbook();
    const std::vector<std::vector<String>> cells = {
        {QStringLiteral(u"序号"), QStringLiteral(u"摘要"), QStringLiteral("amount")},
        {QStringLiteral("1"), QStringLiteral("=1+2"), QStringLiteral("0012.50")},
        {QStringLiteral("2"), QStringLiteral(u"期初余额，现金"), String()},
    };
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) {
            TExcelRange cell = Sheet->Cells(Integer(r) + 1, Integer(c) + 1);
            cell.SetValue(cells[r][c]);
            cell.SetFontProperty(QStringLiteral("Size"), Variant("10"));
        }
    Sheet->AutoFitColumns();
    Sheet->SaveAs(Path(QStringLiteral("book")));

    ASSERT_TRUE(QFile::exists(Path(QStringLiteral("book.xlsx"))));
    TReadSheet read = ReadSpreadsheet(Path(QStringLiteral("book.xlsx")));
    ASSERT_EQ(read.Error, String());
    EXPECT_EQ(read.SheetCount, 1);
    ASSERT_EQ(read.Rows.size(), cells.size());
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) {
            const TReadCell& cell = read.Rows[r][c];
            SCOPED_TRACE(cells[r][c].toStdString());
            EXPECT_EQ(cell.FontSize, 10);
            if (cells[r][c].isEmpty()) {
                EXPECT_TRUE(cell.Value.isNull());
            } else {
                EXPECT_EQ(cell.Type, "s");
                EXPECT_EQ(cell.Value.toString(), cells[r][c]);
            }
        }
    // Widest texts: "1"/"2"/序号 (4 units), 期初余额，现金 (14), "amount" (6).
    ASSERT_EQ(read.Widths.size(), 3u);
    EXPECT_GE(read.Widths[0], 4);
    EXPECT_LT(read.Widths[0], 6);
    EXPECT_GE(read.Widths[1], 14);
    EXPECT_LT(read.Widths[1], 16);
    EXPECT_GE(read.Widths[2], 6);
}

TEST_F(ExcelTest, SaveAsAddsTheExtensionOnlyToANameWithoutOne)
{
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
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), cases.size());
}

TEST_F(ExcelTest, WidthUnitsCountWideCharactersTwice)
{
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
    EXPECT_THROW(TExcelApplication failed(&Owner), EOleSysError);
    EXPECT_EQ(Owner.GetComponentCount(), 3);
    SetExcelCreationFailsForTesting(false);

    SetExcelConnectionFailsForTesting(true);
    try {
        App->GetWorkbooks();
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string");
    }
    EXPECT_FALSE(App->GetConnected());
    SetExcelConnectionFailsForTesting(false);
    ConnectNewWorkbook();
    EXPECT_TRUE(App->GetConnected());
}

TEST_F(ExcelTest, MisuseRaisesTheAutomationError)
{
    EXPECT_THROW(Sheet->Cells(1, 1), EOleSysError); // not bound
    EXPECT_THROW(Book->WorksheetItem(1), EOleSysError);
    EXPECT_THROW(App->GetWorkbooks().Item(1), EOleException);
    ConnectNewWorkbook();
    EXPECT_THROW(Book->WorksheetItem(2), EOleException);
    EXPECT_THROW(Sheet->Cells(0, 1).SetValue(QStringLiteral("x")), EOleException);
    EXPECT_THROW(Sheet->Cells(1, 16385).SetValue(QStringLiteral("x")), EOleException);
    EXPECT_THROW(Sheet->Cells(1, 1).SetFontProperty(QStringLiteral("Colour"), Variant(1)), EOleException);
    EXPECT_THROW(Sheet->Cells(1, 1).SetFontProperty(QStringLiteral("Size"), Variant("big")), Exception);
}

TEST_F(ExcelTest, WriterErrorsRaiseWithItsTextAndLeaveNoFile)
{
    ConnectNewWorkbook();
    Sheet->Cells(1, 1).SetValue(Repeated(u"长", 32768));
    try {
        Sheet->SaveAs(Path(QStringLiteral("long.xlsx")));
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "String exceeds Excel's limit of 32,767 characters.");
        EXPECT_EQ(e.Source(), "Excel.Application");
    }
    Sheet->Cells(1, 1).SetValue(QStringLiteral("short"));
    EXPECT_THROW(Sheet->SaveAs(Path(QStringLiteral("missing/folder/book.xlsx"))), EOleException);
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
    const mode_t saved = ::umask(0);
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {027, 0640}}) {
        ::umask(mask);
        const String file = Path(QStringLiteral("book%1.xlsx").arg(mask, 0, 8));
        Sheet->SaveAs(file);
        EXPECT_EQ(modeOf(file), expected) << "umask " << std::oct << mask;
        ::chmod(QFile::encodeName(file).constData(), 0604);
        Sheet->SaveAs(file);
        EXPECT_EQ(modeOf(file), 0604u) << "replaced";
    }
    ::umask(saved);
}
