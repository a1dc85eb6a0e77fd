#include "../platform/com/SpreadsheetReader.h"
#include "Excel.h"
#include "QueryFixture.h"

#include <QDir>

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

TEST_F(ExportTest, ExportWritesTheShownRowsAsTextCells)
{
    std::vector<TJournalRow> journal = SmallJournal();
    journal.push_back({6, "2016-06-02", "=1+2", "", "1", "986.5", "王五", ""});
    AddRows(journal);
    ShowQueryWindow();
    Search(QStringLiteral(u"王五"));
    Export(QStringLiteral("rows.xlsx"));

    EXPECT_EQ(MessageTexts(), (std::vector<String>{Starting, Succeeded}));
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_EQ(ExportedFiles(), QStringList{"rows.xlsx"});
    TReadSheet sheet = ReadSpreadsheet(ExportPath(QStringLiteral("rows.xlsx")));
    ASSERT_EQ(sheet.Error, String());

    // Header, then the rows of 王五 in the grid's order: 3, 4, 6.
    std::vector<QStringList> expected = {ColumnNames, FieldTexts(journal[2]), FieldTexts(journal[3]),
                                         FieldTexts(journal[5])};
    ASSERT_EQ(sheet.Rows.size(), expected.size());
    std::vector<Integer> widest(ColumnNames.size(), 0);
    for (size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(sheet.Rows[r].size(), size_t(ColumnNames.size()));
        for (size_t c = 0; c < sheet.Rows[r].size(); ++c) {
            const TReadCell& cell = sheet.Rows[r][c];
            const String& text = expected[r][qsizetype(c)];
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r + 1).arg(c + 1).toStdString());
            EXPECT_EQ(cell.FontSize, 10);
            if (text.isEmpty()) {
                EXPECT_TRUE(cell.Value.isNull());
            } else {
                EXPECT_EQ(cell.Type, "s"); // "=1+2" included: never a formula
                EXPECT_EQ(cell.Value.toString(), text);
            }
            widest[c] = std::max(widest[c], TextWidthUnits(text));
        }
    }
    for (size_t c = 0; c < widest.size(); ++c)
        EXPECT_GE(sheet.Widths[c], widest[c]) << ColumnNames[qsizetype(c)].toStdString();
    EXPECT_FALSE(Form5->ADOQuery1->ControlsDisabled());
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
