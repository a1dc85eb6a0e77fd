// The users window: the names that may log in, with telephone and remark.
#pragma once

#include "ADODB.h"
#include "ComCtrls.h"
#include "DBGridQz.h"
#include "StdCtrls.h"

class TForm6 : public TForm {
    T_CLASS(TForm6, TForm)
public:
    explicit TForm6(TComponent* AOwner);

    TToolBar* ToolBar1;
    TToolButton* ToolButton1; // 增加姓名
    TToolButton* ToolButton2; // 保存修改
    TToolButton* ToolButton3; // 删除
    TToolButton* ToolButton4; // 返回
    TImageList* ImageList1;
    TGroupBox* GroupBox1;
    TEdit* Edit1; // 姓名
    TEdit* Edit2; // 电话
    TEdit* Edit3; // 备注
    TDBGridQz* DBGridQz1;
    TDataSource* DataSource1;
    TADOQuery* ADOQuery1;

    void FormShow(TObject* Sender);
    void Edit1KeyPress(TObject* Sender, Char& Key);
    void Edit2KeyPress(TObject* Sender, Char& Key);
    void Edit3KeyPress(TObject* Sender, Char& Key);
    void ToolButton1Click(TObject* Sender);
    void DBGridQz1DblClick(TObject* Sender);
    void ToolButton2Click(TObject* Sender);
    void ToolButton3Click(TObject* Sender);
    void ToolButton4Click(TObject* Sender);

private:
    void CreateToolBar();
    void CreateEdits();
    TEdit* AddEdit(const String& Caption, Integer Left, Integer Top, Integer Width);
    void CreateGrid();
    void AddColumn(const String& FieldName, Integer Width, TAlignment Alignment);
    void ShowAllUsers();
    void ClearEdits();
    // The trimmed texts of the three edits, in column order.
    std::vector<String> EditTexts() const;
    bool LoadedRowHasTexts(const std::vector<String>& Texts) const;
    // Whether a row other than the loaded one holds Name, as the database
    // compares names.
    bool NameTakenByOtherRow(const String& Name) const;
    void FollowRenamedCurrentUser(const String& OldName, const String& NewName);

    // The row loaded into the edits by the last double click; empty when
    // none is loaded or the query was reopened since.
    TBookmark FLoadedRow;
};

extern TForm6* Form6;
