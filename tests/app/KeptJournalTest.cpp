// Recording, editing and deleting change the journal through the entry
// window's query and keep the status totals without reading the journal
// again: the query, the stored rows and the totals must agree with what a
// fresh reading gives, whatever journal they start from.
#include "Amounts.h"
#include "EntryFixture.h"

namespace {

const char16_t* const R1 = u"1|2016-04-01|期初余额|||1000|";
const char16_t* const R2 = u"2|2016-04-02|收款|100||1100|李四";
const char16_t* const R3 = u"3|2016-04-03|付款||50|1050|李四";
const char16_t* const R4 = u"4|2016-04-04|收款|20.25||1070.25|李四";
const char16_t* const R5 = u"5|2016-04-05|付款||0.25|1070|李四";

const String IndexCount =
    QStringLiteral(u"select count(*) from sqlite_master where type='index' and name='xianjing_序号'");

} // namespace

class KeptJournalTest : public EntryTest {
protected:
    // The window's query in its order, as Rows() gives the stored journal.
    std::vector<String> QueryRows()
    {
        TADOQuery* query = Form4->ADOQuery1;
        const Integer current = query->GetRecNo();
        std::vector<String> rows;
        for (query->First(); !query->GetEof(); query->Next()) {
            QStringList values;
            for (const char16_t* name : {u"序号", u"日期", u"摘要", u"收入金额", u"支出金额", u"余额", u"经办人"})
                values << query->FieldByName(QString::fromUtf16(name))->GetAsString();
            rows.push_back(values.join(u'|'));
        }
        GoToRow(current);
        return rows;
    }

    // The status bar's texts that a reading of the stored journal gives.
    std::vector<String> StoredTotals()
    {
        TAmount income, expense;
        for (const String& row : Rows()) {
            const QStringList values = row.split(u'|');
            income += values[3].isEmpty() ? TAmount() : StoredAmount(values[3]);
            expense += values[4].isEmpty() ? TAmount() : StoredAmount(values[4]);
        }
        return {QStringLiteral(u"收入累计金额：") + AmountText(income),
                QStringLiteral(u"支出累计金额：") + AmountText(expense)};
    }

    // 保存记录 of an amount; the new row takes the largest 序号 + 1.
    void Record(const String& Income, const String& Expense)
    {
        const Integer next = Value(QStringLiteral(u"select max(序号) from xianjing")).toInt() + 1;
        Fill(Income, Expense);
        Press(Form4->ToolButton1);
        EXPECT_TRUE(Rows().back().startsWith(QString::number(next) + u'|')) << Rows().back().toStdString();
    }

    // The query holds the stored rows; 保存记录 with both amounts empty adds
    // nothing and shows the totals, which are those of the stored rows.
    void ExpectAgreement(const char* Step)
    {
        SCOPED_TRACE(Step);
        EXPECT_EQ(QueryRows(), Rows());
        const size_t rows = Rows().size();
        Fill(String(), String());
        Press(Form4->ToolButton1);
        EXPECT_EQ((std::vector<String>{Status(0), Status(1)}), StoredTotals());
        EXPECT_EQ(Rows().size(), rows);
        EXPECT_EQ(QueryRows(), Rows());
        EXPECT_TRUE(Driver.MessageBoxes.empty());
        EXPECT_TRUE(Driver.Exceptions.empty());
    }
};

TEST_F(KeptJournalTest, RecordingEditingAndDeletingKeepQueryRowsAndTotalsTrue)
{
    struct Case {
        const char* Name;
        std::vector<const char16_t*> Fixture;
        std::vector<Integer> Deleted; // 序号 deleted again after the fixture is stored
    } cases[] = {
        {"empty journal", {}, {}},
        {"opening row only", {R1}, {}},
        {"one amount row", {R2}, {}},
        {"rows with deletions between them", {R1, R2, R3, R4, R5}, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        AddRows(c.Fixture);
        for (Integer number : c.Deleted)
            Exec(QStringLiteral(u"delete from xianjing where 序号=") + QString::number(number));
        OpenEntry();
        if (c.Fixture.empty()) {
            Form4->Edit3->SetText(QStringLiteral("1000"));
            Press(Form4->ToolButton1); // the opening row
        }
        ExpectAgreement("opened");
        Record(QStringLiteral("100.5"), String());
        ExpectAgreement("income recorded");
        Record(String(), QStringLiteral("30"));
        ExpectAgreement("expense recorded");

        GoToRow(2);
        AsFromInput([] { Form4->DBGridQz1->DblClick(); });
        Fill(String(), QStringLiteral("7"));
        Press(Form4->ToolButton5);
        ExpectAgreement("second row edited");

        GoToRow(1);
        DialogAnswers = {mrYes};
        Press(Form4->ToolButton2);
        ExpectAgreement("first row deleted");

        GoToRow(2);
        AsFromInput([] { Form4->ADOQuery1->Delete(); }); // as the grid's own delete
        ExpectAgreement("row deleted by the grid");

        Record(QStringLiteral("1"), String());
        ExpectAgreement("income recorded after the deletes");
    }
}

TEST_F(KeptJournalTest, AJournalWithoutTheIndexGetsItWhenOpened)
{
    AddRows({R1, R2, R3});
    Exec(QStringLiteral(u"drop index xianjing_序号"));
    ASSERT_EQ(Value(IndexCount), QStringLiteral("0"));
    OpenEntry();
    EXPECT_EQ(Value(IndexCount), QStringLiteral("1"));
    Record(QStringLiteral("5"), String());
    EXPECT_EQ(Rows().back(), QStringLiteral(u"4|2016-05-01|摘要|5||1055|"));
    ExpectAgreement("recorded");
}

TEST_F(KeptJournalTest, AReadOnlyJournalWithoutTheIndexOpensAndShowsItsRows)
{
    AddRows({R1, R2, R3});
    Exec(QStringLiteral(u"drop index xianjing_序号"));
    TADOConnection connection(nullptr);
    connection.SetConnectionString(JournalConnectionString(DatabaseFile()) + QStringLiteral(";Mode=Read"));
    connection.AfterConnect = [&](TObject*) { AddJournalIndex(connection.Database()); };
    TADOQuery journal(nullptr);
    journal.SetConnection(&connection);
    journal.SQL()->Add(QStringLiteral("select * from xianjing"));
    journal.Open();
    EXPECT_TRUE(connection.Database().ReadOnly());
    EXPECT_EQ(journal.GetRecordCount(), 3);
    journal.Last();
    EXPECT_EQ(journal.FieldByName(QStringLiteral(u"余额"))->GetAsString(), QStringLiteral("1050"));
    EXPECT_EQ(Value(IndexCount), QStringLiteral("0"));
}
