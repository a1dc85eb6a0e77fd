// The common summaries window: keeps the list of frequently used summary
// texts and hands one of them to the journal entry window.
#pragma once

#include "ADODB.h"
#include "ComCtrls.h"
#include "DBGridQz.h"

class TForm3 : public TForm {
    T_CLASS(TForm3, TForm)
public:
    explicit TForm3(TComponent* AOwner);

    TToolBar* ToolBar1;
    TToolButton* ToolButton1; // 增加
    TToolButton* ToolButton3; // 删除
    TToolButton* ToolButton4; // 选中
    TToolButton* ToolButton5; // 返回
    TImageList* ImageList1;
    TGroupBox* GroupBox1;
    TEdit* Edit2;
    TDBGridQz* DBGridQz1;
    TDataSource* DataSource1;
    TADOQuery* ADOQuery1;

    void FormShow(TObject* Sender);
    void Edit2KeyPress(TObject* Sender, Char& Key);
    void ToolButton1Click(TObject* Sender);
    void ToolButton3Click(TObject* Sender);
    void ToolButton4Click(TObject* Sender);
    void ToolButton5Click(TObject* Sender);
    void DBGridQz1DblClick(TObject* Sender);

private:
    void CreateToolBar();
    void CreateSummaryBox();
    void CreateGrid();
};

extern TForm3* Form3;
