// The login window: a known user picks or types a name and the password;
// on success the main window's toolbar is enabled.
#pragma once

#include "ADODB.h"
#include "Buttons.h"
#include "StdCtrls.h"

class TForm2 : public TForm {
    T_CLASS(TForm2, TForm)
public:
    explicit TForm2(TComponent* AOwner);

    TGroupBox* GroupBox1;
    TLabel* Label1;
    TComboBox* ComboBox1;
    TLabel* Label2;
    TEdit* Edit1;
    TBitBtn* BitBtn1; // 确认
    TBitBtn* BitBtn2; // 退出
    TADOQuery* ADOQuery1;

    // The 姓名 of the user who logged in, as stored; empty before a login.
    String CurrentUser;

    void FormShow(TObject* Sender);
    void ComboBox1KeyPress(TObject* Sender, Char& Key);
    void Edit1KeyPress(TObject* Sender, Char& Key);
    void ComboBox1DblClick(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_COMETOFRONT, TMessageView, CMComeToFront)
    END_MESSAGE_MAP

private:
    // Posted by the show handler: the main window appears after its own show
    // handler has shown this window, which then comes back to the front.
    static constexpr Cardinal CM_COMETOFRONT = WM_USER + 1;
    void CMComeToFront(TMessageView& Message);
    void CreateControls();
    TLabel* AddLabel(const String& Caption, Integer Left, Integer Top);
    TBitBtn* AddButton(const String& Caption, const String& Glyph, Integer Left, Integer TabOrder);
    void FillNameList();
    void CompleteLogin();
};

extern TForm2* Form2;
