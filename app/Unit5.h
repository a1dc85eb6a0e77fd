// The query and statistics window: searches the journal with one text or a
// date range, totals the income and expense of the rows shown into the
// grid's footers, and exports those rows to a spreadsheet file.
#pragma once

#include "ADODB.h"
#include "Amounts.h"
#include "ComCtrls.h"
#include "DBGridQz.h"
#include "Dialogs.h"
#include "StdCtrls.h"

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

    void FormShow(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void ToolButton6Click(TObject* Sender);
    void ToolButton7Click(TObject* Sender);
    // Preview and print: the report hand-off fills them once the report
    // engine is part of the program; until then they do nothing.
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
    void AddColumn(const String& FieldName, const String& Title, Integer Width);

    // Sums the amounts of ADOQuery1 from its first row to its end.
    TTotals WalkTotals();
    void WriteFooters(const TTotals& Totals);
};

extern TForm5* Form5;
