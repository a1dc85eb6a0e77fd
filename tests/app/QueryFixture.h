// The query window over a small journal: rows are entered straight into the
// database in a chosen order of entry, the window is shown and driven
// through its controls, and what it shows is read through its query and the
// grid interface.
#pragma once

#include "AppFixture.h"
#include "Dialogs.h"

// A journal row as stored; 年 and 月 are left empty.
struct TJournalRow {
    Integer No;
    String Date;
    String Summary;
    String Income;
    String Expense;
    String Balance;
    String Person;
    String Voucher;
};

// Entered in this order: 序号 2 first, so that the order of entry differs
// from the order by 序号. Incomes 0.3, -0.1 and -0.2 sum to exactly 0.
inline std::vector<TJournalRow> SmallJournal()
{
    return {
        {2, "2016-05-01", "退货甲", "0.3", "", "1000.3", "张三", "V-01"},
        {1, "2016-04-30", "期初余额", "", "", "1000", "李四", ""},
        {3, "2016-05-15", "退货乙", "-0.1", "", "1000.2", "王五", "V-02"},
        {4, "2016-05-31", "退货丙", "-0.2", "", "1000", "王五", "K7"},
        {5, "2016-06-01", "买纸's", "", "12.5", "987.5", "赵六", "V%9"},
    };
}

// Amounts stored as typed: incomes 0012.50 and 7.5 make 20, the expense
// 003 is 3; entered in the order 序号 1, 3, 2, 4.
inline std::vector<TJournalRow> TypedAmountsJournal()
{
    return {
        {1, "2016-05-01", "期初余额", "", "", "100", "", ""},
        {3, "2016-05-02", "收款甲", "0012.50", "", "112.5", "", ""},
        {2, "2016-05-03", "收款乙", "7.5", "", "120", "", ""},
        {4, "2016-05-04", "付款", "", "003", "117", "", ""},
    };
}

class QueryTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        StartProgram();
    }

    void AddRows(const std::vector<TJournalRow>& Rows)
    {
        for (const TJournalRow& r : Rows)
            Exec(QStringLiteral(u"insert into xianjing(序号, 日期, 摘要, 收入金额, 支出金额, 余额, 经办人, 凭证号) "
                                u"values(%1, %2, %3, %4, %5, %6, %7, %8)")
                     .arg(r.No)
                     .arg(QuotedStr(r.Date), QuotedStr(r.Summary), QuotedStr(r.Income), QuotedStr(r.Expense),
                          QuotedStr(r.Balance), QuotedStr(r.Person), QuotedStr(r.Voucher)));
    }

    void ShowQueryWindow()
    {
        Form5->Show();
        Driver.ProcessEvents();
    }

    void Search(const String& Text)
    {
        Form5->Edit1->SetText(Text);
        Driver.ProcessEvents();
    }

    void Click(TToolButton* Button)
    {
        Driver.Click(Button, TPoint(5, 5));
        Driver.ProcessEvents();
    }

    // 序号 of the rows the query holds, in its order; the current row stays.
    std::vector<Integer> ShownRows()
    {
        TADOQuery* query = Form5->ADOQuery1;
        std::vector<Integer> numbers;
        const Integer current = query->GetRecNo();
        for (query->First(); !query->GetEof(); query->Next())
            numbers.push_back(query->FieldByName(QStringLiteral(u"序号"))->GetAsInteger());
        if (current > 0)
            query->SetRecNo(current);
        return numbers;
    }

    // The column that shows FieldName, wherever it stands.
    TColumnQz* ColumnOf(const String& FieldName) const
    {
        TDBGridColumnsQz* columns = Form5->DBGridQz1->GetColumns();
        for (Integer i = 0; i < columns->GetCount(); ++i)
            if (columns->GetColumn(i)->GetFieldName() == FieldName)
                return columns->GetColumn(i);
        return nullptr;
    }

    // The text the grid shows in the footer cell of the column of FieldName.
    String Footer(const String& FieldName) const
    {
        String text;
        Form5->DBGridQz1->GetFooterValueText(0, ColumnOf(FieldName), text);
        return text;
    }
    String IncomeFooter() const { return Footer(QStringLiteral(u"收入金额")); }
    String ExpenseFooter() const { return Footer(QStringLiteral(u"支出金额")); }
};
