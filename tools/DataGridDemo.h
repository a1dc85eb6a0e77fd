// The data grids of "griddemo datagrid" and "griddemo grouping", and the
// fixture of the tests that drive the demo's forms.
//
// "datagrid": a journal-like table of 200 rows (date, summary, income,
// expense, handler) in a data grid with titles and two footer rows (the
// amounts' sums and the row count), the filter row under the titles, whose
// filters narrow the table, the clipboard actions on (Ctrl+A, Ctrl+C,
// Ctrl+X, Ctrl+V, Ctrl+Delete) with records appended by a paste past the
// end, and the navigator strip beside the horizontal bar.
//
// "grouping": the same table as an in-memory table, grouped by handler,
// with the grouping panel above the titles (a title dragged onto it groups
// by its column, a chip dragged off ungroups, a chip clicked reverses its
// groups' order, as the columns' titles are buttons) and each group's
// amounts summed in a group footer.
//
// Both forms have the menu 导出, which writes the grid as CSV, text,
// Unicode text, RTF or the interchange stream to a file chosen in a save
// dialog.
#pragma once

#include "ClassesStreams.h"
#include "DBGridQz.h"
#include "DBGridQzFilter.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzImpExp.h"
#include "DbUtilsQz.h"
#include "DemoMemTable.h"
#include "Dialogs.h"
#include "Forms.h"
#include "MemDataSet.h"
#include "Menus.h"

// Fills an empty table with the journal's columns and 200 rows, and opens it.
inline void FillDemoJournal(TMemDataSet* data)
{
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
}

// The five columns of the journal on a new grid over Data on Form.
inline TDBGridQz* NewDemoJournalGrid(TForm* Form, TDataSet* Data)
{
    auto* source = new TDataSource(Form);
    source->SetDataSet(Data);
    auto* grid = new TDBGridQz(Form);
    grid->SetParent(Form);
    for (const char* field : {"日期", "摘要", "收入金额", "支出金额", "经办人"})
        grid->GetColumns()->Add()->SetFieldName(QString::fromUtf8(field));
    for (Integer i : {2, 3})
        grid->GetColumns()->GetColumn(i)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    grid->SetDataSource(source);
    return grid;
}

// The menu 导出 on Form: each command asks for a file in a save dialog and
// writes the whole grid there in its format.
inline void AddDemoExportMenu(TForm* Form, TDBGridQz* Grid)
{
    auto* menu = new TMainMenu(Form);
    auto* exportMenu = new TMenuItem(Form);
    exportMenu->SetCaption(QStringLiteral("导出(&E)"));
    menu->GetItems()->Add(exportMenu);
    const struct {
        const char* Caption;
        TClass Writer;
        const char* Filter;
        const char* Extension;
    } formats[] = {
        {"CSV 文件...", TDBGridQzExportAsCSV::StaticClass(), "CSV 文件 (*.csv)|*.csv", "csv"},
        {"文本文件...", TDBGridQzExportAsText::StaticClass(), "文本文件 (*.txt)|*.txt", "txt"},
        {"Unicode 文本文件...", TDBGridQzExportAsUnicodeText::StaticClass(), "Unicode 文本文件 (*.txt)|*.txt", "txt"},
        {"RTF 文件...", TDBGridQzExportAsRTF::StaticClass(), "RTF 文件 (*.rtf)|*.rtf", "rtf"},
        {"交换格式文件...", TDBGridQzExportAsQZDBIF::StaticClass(), "交换格式文件 (*.dbif)|*.dbif", "dbif"},
    };
    for (const auto& format : formats) {
        auto* item = new TMenuItem(Form);
        item->SetCaption(QString::fromUtf8(format.Caption));
        item->OnClick = [Grid, format](TObject*) {
            TSaveDialog dialog(nullptr);
            dialog.SetFilter(QString::fromUtf8(format.Filter));
            dialog.SetDefaultExt(QString::fromUtf8(format.Extension));
            dialog.SetOptions(dialog.GetOptions() + TOpenOptions{ofOverwritePrompt});
            if (!dialog.Execute())
                return;
            TFileStream file(dialog.GetFileName(), fmCreate);
            WriteGridAs(format.Writer, Grid, &file, true);
        };
        exportMenu->Add(item);
    }
    Form->SetMenu(menu);
}

// Builds the table and the grid on Form, which owns both.
inline TDBGridQz* BuildDataGridDemo(TForm* Form)
{
    auto* data = new TMemDataSet(Form);
    FillDemoJournal(data);
    TDBGridQz* grid = NewDemoJournalGrid(Form, data);
    grid->SetFooterRowCount(2);
    for (Integer i : {2, 3}) {
        TColumnQz* amounts = grid->GetColumns()->GetColumn(i);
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
        grid->GetColumns()->GetColumn(i)->GetSTFilter()->SetListSource(grid->GetDataSource());
    grid->OnApplyFilter = [grid, data](TObject*) {
        String filter;
        BuildGridFilterString(grid, WriteSTFilterCondition, nullptr, false, true, false, filter);
        data->SetFilter(filter);
        data->SetFiltered(!filter.trimmed().isEmpty());
    };
    grid->GetHorzScrollBar()->GetExtraPanel()->SetVisible(true);
    return grid;
}

// Builds the in-memory table and its grouped grid on Form, which owns both.
inline TDBGridQz* BuildGroupingDemo(TForm* Form)
{
    auto* data = new TDemoMemTable(Form);
    FillDemoJournal(data);
    TDBGridQz* grid = NewDemoJournalGrid(Form, data);
    // A chip pressed like a title button is a click; without one it starts a drag.
    grid->GetColumnDefValues()->GetTitle()->SetTitleButton(true);
    TDBGridQzDataGroupsQz* grouping = grid->GetDataGrouping();
    grouping->SetGroupPanelVisible(true);
    grouping->GetGroupLevels()->Add()->SetColumnName(grid->GetColumns()->GetColumn(4)->GetDesignName());
    TGridDataGroupFooterQz* footer = grouping->GetFooters()->Add();
    footer->SetVisible(true);
    for (Integer i : {2, 3}) {
        TGridDataGroupFooterColumnItemQz* cell = footer->GetColumnItems()->FindColumnItem(grid->GetColumns()->GetColumn(i));
        cell->SetValueType(gfvSumQz);
        cell->SetDisplayFormat(QStringLiteral("#,##0.00"));
    }
    grouping->SetDefaultStateExpanded(true);
    grouping->SetActive(true);
    return grid;
}
