// The query and statistics window: searches the journal with one text or a
// date range, totals the income and expense of the rows shown into the
// grid's footers, previews and prints those rows through the journal report,
// and exports them to a spreadsheet file.
#pragma once

#include "ADODB.h"
#include "Amounts.h"
#include "ComCtrls.h"
#include "DBGridQz.h"
#include "Dialogs.h"
#include "StdCtrls.h"
#include "zmoDataSets.h"
#include "zmoDesigner.h"

class TForm5 : public TForm {
    T_CLASS(TForm5, TForm)
public:
    explicit TForm5(TComponent* AOwner);

    TCoolBar* CoolBar1;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;  // 打印预览
    TToolButton* ToolButton3;  // 打印
    TToolButton* ToolButton4;  // 帮助
    TToolButton* ToolButton7;  // 显示全部记录
    TToolButton* ToolButton10; // 导出
    TToolButton* ToolButton5;  // 返回
    TImageList* ImageList1;
    TGroupBox* GroupBox1;
    TLabel* Label1; // 查找
    TEdit* Edit1;
    TLabel* Label2; // 日期
    TDateTimePicker* dtp1;
    TLabel* Label3; // 到
    TDateTimePicker* dtp2;
    TToolBar* ToolBar2;
    TToolButton* ToolButton6; // 查   找
    TDBGridQz* DBGridQz1;
    TADOQuery* ADOQuery1;
    TDataSource* DataSource1;
    TSaveDialog* sdlg;
    // The journal report over ADOQuery1; its template is compiled into the
    // program (Unit5.zmt, made by tools/mkjournalreport).
    TzmoDBDataset* zmoDBDataset1;
    TzmoReport* zmoReport1;
    // The settings of the designer that the preview's edit button opens.
    TzmoDesigner* zmoDesigner1;

    void FormShow(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void ToolButton6Click(TObject* Sender);
    void ToolButton7Click(TObject* Sender);
    // Preview and print the rows shown, under the title "现金日记帐".
    void ToolButton1Click(TObject* Sender);
    void ToolButton3Click(TObject* Sender);
    void ToolButton4Click(TObject* Sender);
    void ToolButton5Click(TObject* Sender);
    void ToolButton10Click(TObject* Sender);

    // Writes every field of every row of Query into a new spreadsheet file
    // named FileName. Reports its own failure ("没有导出成功.") and then
    // returns false.
    bool writeexcel(TADOQuery* Query, const String& FileName);

private:
    struct TTotals {
        TAmount Income;
        TAmount Expense;
    };

    void CreateToolBar();
    // The toolbar's pictures, drawn here from simple shapes.
    void FillToolBarImages();
    void CreateSearchBar();
    TLabel* AddLabel(const String& Caption, Integer Left);
    TDateTimePicker* AddDatePicker(Integer Left, Integer TabOrder);
    void CreateGrid();
    void AddColumn(const String& FieldName, const String& Title, Integer Width, TAlignment Alignment);
    // The dataset first: the template finds it by name while it is read.
    void CreateReport();
    void SetReportTitle();
    // Runs Body with the controls that change the rows shown disabled.
    void WhileReporting(const std::function<void()>& Body);

    // Sums the amounts of ADOQuery1 from its first row to its end.
    TTotals WalkTotals();
    void WriteFooters(const TTotals& Totals);
};

extern TForm5* Form5;
