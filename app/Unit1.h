// The main window: the frame of the program. Builds the connection string
// when first shown, keeps the toolbar disabled until a user has logged in,
// shows the login window over itself and opens the working windows.
#pragma once

#include "ADODB.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"

class TForm1 : public TForm {
    T_CLASS(TForm1, TForm)
public:
    explicit TForm1(TComponent* AOwner);

    TCoolBar* CoolBar1;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;  // 日记帐录入
    TToolButton* ToolButton4;  // 用户设置
    TToolButton* ToolButton5;  // 密码修改
    TToolButton* ToolButton18; // 压缩与修复
    TToolButton* ToolButton11; // 退出
    TImageList* ImageList1;
    TImage* Image1;
    TStatusBar* StatusBar1;
    TADOConnection* ADOConnection1;

    void FormShow(TObject* Sender);
    void ToolButton1Click(TObject* Sender);
    void ToolButton4Click(TObject* Sender);
    void ToolButton5Click(TObject* Sender);
    void ToolButton18Click(TObject* Sender);
    void ToolButton11Click(TObject* Sender);

    // The connection string of ADOConnection1 for the journal database in
    // the program's folder, login prompt off.
    void SetConnectionString();
    // Enables or disables the five toolbar buttons together.
    void EnableToolButtons(bool Enabled);

private:
    void CreateToolBar();
    void CreateImage();
    void CreateStatusBar();
};

extern TForm1* Form1;
