// The data grid of "griddemo datagrid": a journal-like table of 200 rows
// (date, summary, income, expense, handler) in a data grid with titles and
// two footer rows (the amounts' sums and the row count), the filter row
// under the titles, whose filters narrow the table, the clipboard actions
// on (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Delete) with records appended
// by a paste past the end, and the navigator strip beside the horizontal
// bar. Also the fixture
// of the tests that drive the demo's form.
#pragma once

#include "DBGridQz.h"
#include "DBGridQzFilter.h"
#include "DbUtilsQz.h"
#include "Forms.h"
#include "MemDataSet.h"

// Builds the table and the grid on Form, which owns both.
inline TDBGridQz* BuildDataGridDemo(TForm* Form)
{
    auto* data = new TMemDataSet(Form);
    data->AddColumn("日期", ftDate);
    data->AddColumn("摘要", ftString, 40);
    data->AddColumn("收入金额", ftFloat);
    data->AddColumn("支出金额", ftFloat);
    data->AddColumn("经办人", ftString, 10);
    const char* const summaries[] = {"备用金", "办公用品", "差旅费报销", "销售收入", "快递费"};
    const char* const handlers[] = {"张三", "李四", "王五"};
    for (int i = 0; i < 200; ++i) {
        const bool income = i % 3 == 0;
        const double amount = 10 + i % 97 + (i % 4) * 0.25;
        data->AddRow({VarFromDateTime(42491 + i / 5), Variant(QString::fromUtf8(summaries[i % 5])),
                      income ? Variant(amount) : Null(), income ? Null() : Variant(amount),
                      Variant(QString::fromUtf8(handlers[i % 3]))});
    }
    data->Open();
    auto* source = new TDataSource(Form);
    source->SetDataSet(data);
    auto* grid = new TDBGridQz(Form);
    grid->SetParent(Form);
    for (const char* field : {"日期", "摘要", "收入金额", "支出金额", "经办人"})
        grid->GetColumns()->Add()->SetFieldName(QString::fromUtf8(field));
    grid->SetFooterRowCount(2);
    for (Integer i : {2, 3}) {
        TColumnQz* amounts = grid->GetColumns()->GetColumn(i);
        amounts->SetDisplayFormat(QStringLiteral("#,##0.00"));
        amounts->GetFooters()->Add()->SetValueType(fvtSum);
        amounts->GetFooters()->Add()->SetValueType(fvtCount);
        amounts->GetFooters()->GetItem(0)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    }
    grid->GetSumList()->SetActive(true);
    grid->SetEditActions({geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz});
    grid->SetAllowedOperations({alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz});
    // The summary and handler columns list their values from the table;
    // applying sets the table's own filter, as no data-set provider does
    // it here.
    grid->GetSTFilter()->SetVisible(true);
    for (Integer i : {1, 4})
        grid->GetColumns()->GetColumn(i)->GetSTFilter()->SetListSource(source);
    grid->OnApplyFilter = [grid, data](TObject*) {
        String filter;
        BuildGridFilterString(grid, WriteSTFilterCondition, nullptr, false, true, false, filter);
        data->SetFilter(filter);
        data->SetFiltered(!filter.trimmed().isEmpty());
    };
    grid->GetHorzScrollBar()->GetExtraPanel()->SetVisible(true);
    grid->SetDataSource(source);
    return grid;
}
