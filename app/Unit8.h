// The password change window: the logged-in user types the old password
// and the new one twice.
#pragma once

#include "ADODB.h"
#include "Buttons.h"
#include "StdCtrls.h"

class TForm8 : public TForm {
    T_CLASS(TForm8, TForm)
public:
    explicit TForm8(TComponent* AOwner);

    TGroupBox* GroupBox1;
    TLabel* Label1;
    TLabel* Label2; // the current user's name
    TGroupBox* GroupBox2;
    TEdit* Edit1; // 旧密码
    TEdit* Edit2; // 新密码
    TEdit* Edit3; // 确认新密码
    TBitBtn* BitBtn1; // 保存
    TBitBtn* BitBtn2; // 取消
    TADOQuery* ADOQuery1;

    void FormShow(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

private:
    TLabel* AddLabel(TWinControl* Parent, const String& Caption, Integer Left, Integer Top);
    TEdit* AddPasswordBox(const String& Caption, Integer Top, Integer TabOrder);
    TBitBtn* AddButton(const String& Caption, const String& Glyph, Integer Left);
    void ClearNewBoxes();
};

extern TForm8* Form8;
