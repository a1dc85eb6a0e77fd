#include "../platform/com/SpreadsheetReader.h"
#include "Excel.h"
#include "QueryFixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

const String Starting = QStringLiteral(u"现在开始导出数据，如果数据多，可能要稍等一会.");
const String Succeeded = QStringLiteral(u"导出成功.");
const String Failed = QStringLiteral(u"没有导出成功.");
const String NoFileName = QStringLiteral(u"你没有输入导出文件名.");

// The export driven through 导出: the save dialog is answered with a name
// in a folder of its own (or cancelled); dialogs other than message boxes
// are recorded with the number of message boxes shown before them.
class ExportTest : public QueryTest {
protected:
    struct TDialogRecord {
        String Caption;
        String Text;
        std::vector<String> Buttons;
        size_t MessageBoxesBefore;
    };

    void SetUp() override
    {
        QueryTest::SetUp();
        SetDialogHandler([this](TDialogRequest& Request) -> Integer {
            if (Request.Kind == TDialogKind::SaveFile) {
                if (FAnswer.isEmpty())
                    return mrCancel;
                static_cast<TOpenDialog*>(Request.Dialog)->SetFileName(ExportPath(FAnswer));
                return mrOk;
            }
            Dialogs.push_back({Request.Caption, Request.Text, Request.ButtonTexts, Driver.MessageBoxes.size()});
            return Request.DefaultId;
        });
    }

    void TearDown() override
    {
        SetDialogHandler({});
        SetExcelCreationFailsForTesting(false);
        SetExcelConnectionFailsForTesting(false);
        QueryTest::TearDown();
    }

    // Presses 导出 with the save dialog answered by Name (empty: cancelled).
    void Export(const String& Name)
    {
        FAnswer = Name;
        Driver.MessageBoxes.clear();
        Click(Form5->ToolButton10);
    }

    String ExportPath(const String& Name) const { return ExportDir.filePath(Name); }
    QStringList ExportedFiles() const { return QDir(ExportDir.path()).entryList(QDir::Files | QDir::Hidden); }

    std::vector<TDialogRecord> Dialogs;
    QTemporaryDir ExportDir;

private:
    String FAnswer;
};

const QStringList ColumnNames = {"序号", "日期", "摘要", "收入金额", "支出金额", "余额", "经办人", "凭证号", "年", "月"};

// The ten texts of a journal row as the query's fields give them.
QStringList FieldTexts(const TJournalRow& r)
{
    return {QString::number(r.No), r.Date, r.Summary, r.Income, r.Expense, r.Balance, r.Person, r.Voucher, "", ""};
}

} // namespace

// The cells hold what a spreadsheet application reads when the texts are
// typed: numbers and dates as such, with the amounts' exact values, and
// every other text as text, a summary that looks like a formula included.
TEST_F(ExportTest, ExportWritesTheShownRowsAsTyped)
{
    std::vector<TJournalRow> journal = SmallJournal();
    journal.push_back({6, "2016-06-02", "=1+2", "", "1", "986.5", "王五", ""});
    journal.push_back({7, "2016-06-03", "+86 138 0013 8000", "123456789.12", "", "123457775.62", "王五", "V-03"});
    AddRows(journal);
    ShowQueryWindow();
    Search(QStringLiteral(u"王五"));
    Export(QStringLiteral("rows.xlsx"));

    EXPECT_EQ(MessageTexts(), (std::vector<String>{Starting, Succeeded}));
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_EQ(ExportedFiles(), QStringList{"rows.xlsx"});
    TReadSheet sheet = ReadSpreadsheet(ExportPath(QStringLiteral("rows.xlsx")));
    ASSERT_EQ(sheet.Error, String());

    // Header, then the rows of 王五 in the grid's order: 3, 4, 6, 7; the
    // columns 序号, 日期, 收入金额, 支出金额 and 余额 hold numbers or dates.
    const std::vector<TJournalRow> shown = {journal[2], journal[3], journal[5], journal[6]};
    const QString types = QStringLiteral("ndsnnnss--");
    ASSERT_EQ(sheet.Rows.size(), shown.size() + 1);
    std::vector<Integer> widest(ColumnNames.size(), 0);
    for (size_t r = 0; r < sheet.Rows.size(); ++r) {
        const QStringList texts = r == 0 ? ColumnNames : FieldTexts(shown[r - 1]);
        ASSERT_EQ(sheet.Rows[r].size(), size_t(ColumnNames.size()));
        for (size_t c = 0; c < sheet.Rows[r].size(); ++c) {
            const TReadCell& cell = sheet.Rows[r][c];
            const String& text = texts[qsizetype(c)];
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r + 1).arg(c + 1).toStdString());
            EXPECT_EQ(cell.FontSize, 10);
            const QChar type = r == 0 ? u's' : types[qsizetype(c)];
            if (text.isEmpty()) {
                EXPECT_TRUE(cell.Value.isNull());
            } else if (type == u'n') {
                EXPECT_EQ(cell.Type, "n");
                EXPECT_EQ(StoredAmount(cell.Number), StoredAmount(text)) << cell.Number.toStdString();
            } else {
                EXPECT_EQ(cell.Type, type);
                EXPECT_EQ(cell.Value.toString(), text); // "=1+2" and "+86 …" included: never a formula
            }
            widest[c] = std::max(widest[c], TextWidthUnits(text));
        }
    }
    EXPECT_EQ(sheet.Rows[1][1].Format, "yyyy-mm-dd");
    for (size_t c = 0; c < widest.size(); ++c)
        EXPECT_GE(sheet.Widths[c], widest[c]) << ColumnNames[qsizetype(c)].toStdString();
    EXPECT_FALSE(Form5->ADOQuery1->ControlsDisabled());
}

// A spreadsheet application adds the exported amounts up: =SUM over the
// 收入金额 and 支出金额 columns gives the window's totals. Runs where
// LibreOffice is installed (scripts/journal-report-bench installs it).
TEST_F(ExportTest, ASpreadsheetApplicationAddsUpTheExportedAmounts)
{
    const String office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "no spreadsheet application installed";
    AddRows(TypedAmountsJournal());
    ShowQueryWindow();
    Search(QStringLiteral("2016"));
    ASSERT_EQ(IncomeFooter(), "20");
    Export(QStringLiteral("sums.xlsx"));
    ASSERT_EQ(MessageTexts(), (std::vector<String>{Starting, Succeeded}));

    // The sums below the rows, in a copy that the application computes and
    // writes out as text.
    const String withSums = ExportPath(QStringLiteral("with-sums.xlsx"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                 "ws = wb.worksheets[0]\n"
                                 "ws['D10'] = '=SUM(D2:D9)'\n"
                                 "ws['E10'] = '=SUM(E2:E9)'\n"
                                 "wb.save(sys.argv[2])\n"),
                  ExportPath(QStringLiteral("sums.xlsx")), withSums});
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
    QProcess application;
    application.start(office, {QStringLiteral("-env:UserInstallation=file://") + ExportDir.filePath(QStringLiteral("profile")),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                               QStringLiteral("--outdir"), ExportDir.path(), withSums});
    ASSERT_TRUE(application.waitForFinished(180000));
    QFile csv(ExportPath(QStringLiteral("with-sums.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << application.readAllStandardError().toStdString();
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    const QList<QByteArray> sums = lines.last().trimmed().split(',');
    ASSERT_GE(sums.size(), 5);
    EXPECT_EQ(sums[3], "20");
    EXPECT_EQ(sums[4], "3");
}

TEST_F(ExportTest, FileNamesAndEmptyResults)
{
    struct Case {
        String Search;
        String Name;
        String Written;
        size_t Rows;
    };
    const std::vector<Case> cases = {
        {"", "plain", "plain.xlsx", 6},
        {"K7", "kept.xlsx", "kept.xlsx", 2},
        {"K7", "账本.dat", "账本.dat", 2},
        {"无此文字", "empty", "empty.xlsx", 1},
    };
    AddRows(SmallJournal());
    ShowQueryWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        Search(c.Search);
        Export(c.Name);
        EXPECT_EQ(MessageTexts(), (std::vector<String>{Starting, Succeeded}));
        TReadSheet sheet = ReadSpreadsheet(ExportPath(c.Written));
        ASSERT_EQ(sheet.Error, String());
        ASSERT_EQ(sheet.Rows.size(), c.Rows);
        EXPECT_EQ(sheet.Rows[0][0].Value.toString(), QStringLiteral(u"序号"));
    }
    EXPECT_EQ(ExportedFiles().size(), 4);
}

TEST_F(ExportTest, CancelledDialogExportsNothing)
{
    AddRows(SmallJournal());
    ShowQueryWindow();
    Export(String());
    EXPECT_EQ(MessageTexts(), std::vector<String>{NoFileName});
    Export(QStringLiteral("first"));
    ASSERT_EQ(MessageTexts(), (std::vector<String>{Starting, Succeeded}));
    // The dialog still holds the last name, but a cancel counts as none.
    Export(String());
    EXPECT_EQ(MessageTexts(), std::vector<String>{NoFileName});
    EXPECT_EQ(ExportedFiles(), QStringList{"first.xlsx"});
    for (const auto& box : Driver.MessageBoxes)
        EXPECT_EQ(box.Caption, QStringLiteral(u"你好!"));
}

// An existing file is replaced only when the person says so; a name
// without extension is asked about as the file it will be.
TEST_F(ExportTest, ReplacingAFileAsksFirst)
{
    AddRows(SmallJournal());
    ShowQueryWindow();
    Export(QStringLiteral("kept"));
    ASSERT_EQ(ExportedFiles(), QStringList{"kept.xlsx"});
    QFile kept(ExportPath(QStringLiteral("kept.xlsx")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("the person's own");
    kept.close();
    const String question = ExportPath(QStringLiteral("kept.xlsx")) + u" 已存在。\n要替换它吗?"_qs;

    Driver.AnswerMessageBoxes({IDNO});
    Export(QStringLiteral("kept"));
    ASSERT_EQ(MessageTexts(), (std::vector<String>{question, NoFileName}));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the person's own");
    kept.close();

    Search(QStringLiteral(u"王五"));
    Driver.AnswerMessageBoxes({IDYES});
    Export(QStringLiteral("kept"));
    EXPECT_EQ(MessageTexts(), (std::vector<String>{question, Starting, Succeeded}));
    EXPECT_EQ(ReadSpreadsheet(ExportPath(QStringLiteral("kept.xlsx"))).Rows.size(), 3u);
}

TEST_F(ExportTest, FailedExportsSayWhyAndLeaveNoFile)
{
    struct Case {
        const char* Name;
        std::function<void()> Break;
        bool NotInstalledDialog;
    };
    const std::vector<Case> cases = {
        {"wrappers cannot be made", [] { SetExcelCreationFailsForTesting(true); }, true},
        {"no spreadsheet application", [] { SetExcelConnectionFailsForTesting(true); }, false},
        {"closed query", [] { Form5->ADOQuery1->Close(); }, false},
        {"unwritable folder", [this] { ExportDir.remove(); }, false},
    };
    AddRows(SmallJournal());
    ShowQueryWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Click(Form5->ToolButton7);
        Dialogs.clear();
        c.Break();
        Export(QStringLiteral("failed.xlsx"));
        EXPECT_EQ(MessageTexts(), (std::vector<String>{Starting, Failed}));
        if (c.NotInstalledDialog) {
            ASSERT_EQ(Dialogs.size(), 1u);
            EXPECT_EQ(Dialogs[0].Text, QStringLiteral(u"Excel没有安装!"));
            EXPECT_EQ(Dialogs[0].Caption, QStringLiteral(u"错误"));
            EXPECT_EQ(Dialogs[0].Buttons, std::vector<String>{QStringLiteral(u"是")});
            EXPECT_EQ(Dialogs[0].MessageBoxesBefore, 1u); // between the two boxes
        } else {
            EXPECT_TRUE(Dialogs.empty());
        }
        EXPECT_TRUE(ExportedFiles().isEmpty());
        EXPECT_FALSE(Form5->ADOQuery1->ControlsDisabled());
        SetExcelCreationFailsForTesting(false);
        SetExcelConnectionFailsForTesting(false);
    }
    EXPECT_TRUE(Driver.Exceptions.empty());
}
