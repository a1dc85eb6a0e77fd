/*
 * Changes the password of the logged-in user. FormShow narrows ADOQuery1 to the row named by
 * Form2's CurrentUser, and BitBtn1Click works on that same row, so the form must be shown before a
 * save. Saving checks the old password first, then that both new entries agree, and stores the new
 * one as a hash. A refused save leaves the form open for another try.
 */
#include "Unit8.h"

#include "Passwords.h"
#include "Queries.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowLook.h"

TForm8* Form8 = nullptr;

namespace {

const String Greeting = QStringLiteral(u"你好!");

void ShowGreeting(const String& Text)
{
    Application->MessageBox(Text, Greeting, MB_OK);
}

} // namespace

TForm8::TForm8(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"密码设置"), 361, 193);
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetAlign(alClient);
    SetSongFont(GroupBox1->GetFont(), -14);
    Label1 = AddLabel(GroupBox1, QStringLiteral(u"用户姓名："), 24, 20);
    // Empty until FormShow fills in the user's name.
    Label2 = AddLabel(GroupBox1, String(), 112, 20);

    GroupBox2 = new TGroupBox(this);
    GroupBox2->SetParent(GroupBox1);
    GroupBox2->SetBounds(16, 42, 329, 100);
    Edit1 = AddPasswordBox(QStringLiteral(u"旧密码"), 12, 0);
    Edit2 = AddPasswordBox(QStringLiteral(u"新密码"), 40, 1);
    Edit3 = AddPasswordBox(QStringLiteral(u"确认新密码"), 68, 2);

    BitBtn1 = AddButton(QStringLiteral(u"保存"), QStringLiteral("ok"), 88);
    // As the default button, it also answers Enter typed in a password box.
    BitBtn1->SetDefault(true);
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn2 = AddButton(QStringLiteral(u"取消"), QStringLiteral("cancel"), 192);
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };

    ADOQuery1 = NewQuery(this, ctKeyset);
    ADOQuery1->SQL()->Add(QStringLiteral("select * from xingmin"));
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

TLabel* TForm8::AddLabel(TWinControl* Parent, const String& Caption, Integer Left, Integer Top)
{
    auto* label = new TLabel(this);
    label->SetParent(Parent);
    label->SetLeft(Left);
    label->SetTop(Top);
    label->SetCaption(Caption);
    return label;
}

TEdit* TForm8::AddPasswordBox(const String& Caption, Integer Top, Integer TabOrder)
{
    AddLabel(GroupBox2, Caption, 16, Top + 4);
    auto* edit = new TEdit(this);
    edit->SetParent(GroupBox2);
    edit->SetBounds(112, Top, 185, 22);
    edit->SetPasswordChar(u'*');
    edit->SetTabOrder(TabOrder);
    return edit;
}

TBitBtn* TForm8::AddButton(const String& Caption, const String& Glyph, Integer Left)
{
    auto* button = new TBitBtn(this);
    button->SetParent(GroupBox1);
    button->SetBounds(Left, 150, 81, 27);
    button->SetCaption(Caption);
    TBitmap glyph;
    glyph.LoadFromResourceName(0, Glyph);
    button->SetGlyph(&glyph);
    return button;
}

void TForm8::FormShow(TObject*)
{
    // Run at each showing, so a rename made in the users window is picked up through CurrentUser.
    Reopen(ADOQuery1, QStringLiteral(u"select * from xingmin where 姓名=") + QuotedStr(Form2->CurrentUser));
    Label2->SetCaption(ADOQuery1->FieldByName(QStringLiteral(u"姓名"))->GetAsString());
}

void TForm8::ClearNewBoxes()
{
    Edit2->Clear();
    Edit3->Clear();
}

void TForm8::BitBtn1Click(TObject*)
{
    // Editing an empty result would append a nameless user.
    if (ADOQuery1->IsEmpty()) {
        ShowGreeting(QStringLiteral(u"当前用户已不存在,不能修改密码."));
        return;
    }
    TField* password = ADOQuery1->FieldByName(QStringLiteral(u"密码"));
    // Old and new passwords are both trimmed, and must stay alike: " abc " is hashed as "abc", so
    // checking the untrimmed text later would refuse it.
    if (!CheckPassword(password->GetAsString(), Trim(Edit1->GetText()))) {
        ShowGreeting(QStringLiteral(u"你的旧密码输入不正确,请重新输入."));
        ClearNewBoxes();
        return;
    }
    const String newPassword = Trim(Edit2->GetText());
    if (newPassword != Trim(Edit3->GetText())) {
        ShowGreeting(QStringLiteral(u"你的新密码两次输入不相同,请重新输入."));
        // The old password stays in its box, so only the new one has to be typed again.
        ClearNewBoxes();
        return;
    }
    ADOQuery1->Edit();
    password->SetAsString(HashPassword(newPassword));
    ADOQuery1->Post();
    ShowGreeting(QStringLiteral(u"你的密码修改成功,请记住密码."));
    // FormShow does not empty the boxes, so without this a later showing of the same form would
    // still hold the passwords just saved.
    Edit1->Clear();
    ClearNewBoxes();
    Close();
}

void TForm8::BitBtn2Click(TObject*) { Close(); }
