/*
 * Lets a user in by name and password before the main window's toolbar can be used. Showing the
 * window opens the database in the background and then fills the list of names; confirming looks
 * the name up in xingmin, checks the password and hands over to CompleteLogin, which records the
 * user and enables the toolbar. ADOQuery1 serves both the list and the lookup, and CompleteLogin
 * reads it at the row the lookup found. Leaving through the other button closes the main window
 * too.
 */
#include "Unit2.h"

#include "Passwords.h"
#include "Queries.h"
#include "Unit1.h"
#include "WindowLook.h"

TForm2* Form2 = nullptr;

namespace {
const String Greeting = QStringLiteral(u"你好!");
}

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"用户登录"), 298, 161);
    SetBounds(GetLeft(), GetTop(), 298, 161); // the outer size is what is fixed
    SetFormStyle(fsStayOnTop);
    CreateControls();
    ADOQuery1 = NewQuery(this, ctKeyset);
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

// GroupBox1 comes first because AddLabel and AddButton use it as the parent. The tab orders 0 to 3
// run name, password, confirm, leave; Enter takes the same way as far as the confirm button.
void TForm2::CreateControls()
{
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetAlign(alClient);
    Label1 = AddLabel(QStringLiteral(u"姓  名"), 32, 24);
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetParent(GroupBox1);
    ComboBox1->SetBounds(88, 20, 161, 20);
    ComboBox1->SetTabOrder(0);
    ComboBox1->OnKeyPress = [this](TObject* s, Char& k) { ComboBox1KeyPress(s, k); };
    ComboBox1->OnDblClick = [this](TObject* s) { ComboBox1DblClick(s); };
    Label2 = AddLabel(QStringLiteral(u"密  码"), 32, 56);
    Edit1 = new TEdit(this);
    Edit1->SetParent(GroupBox1);
    Edit1->SetBounds(88, 52, 161, 20);
    Edit1->SetPasswordChar(u'*');
    Edit1->SetTabOrder(1);
    Edit1->OnKeyPress = [this](TObject* s, Char& k) { Edit1KeyPress(s, k); };
    BitBtn1 = AddButton(QStringLiteral(u"确认"), QStringLiteral("ok"), 48, 2);
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn2 = AddButton(QStringLiteral(u"退出"), QStringLiteral("cancel"), 160, 3);
    BitBtn2->SetCancel(true);
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
}

TLabel* TForm2::AddLabel(const String& Caption, Integer Left, Integer Top)
{
    auto* label = new TLabel(this);
    label->SetParent(GroupBox1);
    label->SetLeft(Left);
    label->SetTop(Top);
    label->SetCaption(Caption);
    return label;
}

TBitBtn* TForm2::AddButton(const String& Caption, const String& Glyph, Integer Left, Integer TabOrder)
{
    auto* button = new TBitBtn(this);
    button->SetParent(GroupBox1);
    button->SetBounds(Left, 86, 81, 27);
    button->SetCaption(Caption);
    TBitmap glyph;
    glyph.LoadFromResourceName(0, Glyph);
    button->SetGlyph(&glyph);
    button->SetTabOrder(TabOrder);
    return button;
}

// Opening the database checks its password, which is slow on purpose: the
// window is on the screen meanwhile, and the names follow. The platform's
// handler reports a database that cannot be opened; the window then stays
// with an empty list.
void TForm2::FormShow(TObject*)
{
    Form1->ADOConnection1->OpenInBackground([this] {
        try {
            FillNameList();
        } catch (...) {
            Application->HandleException(this);
        }
    });
    SetActiveControl(Edit1);
    // Posted rather than sent, so that it is handled only after the running handlers have returned
    // to the message loop.
    PostMessage(GetHandle(), CM_COMETOFRONT, 0, 0);
}

void TForm2::CMComeToFront(TMessageView&)
{
    // The message may arrive after the window was closed; Show would then open it again.
    if (!GetVisible())
        return;
    Show();
    Edit1->SetFocus();
}

void TForm2::FillNameList()
{
    Reopen(ADOQuery1, QStringLiteral("select * from xingmin"));
    ADOQuery1->First();
    while (!ADOQuery1->GetEof()) {
        ComboBox1->GetItems()->Add(ADOQuery1->FieldByName(QStringLiteral(u"姓名"))->GetAsString());
        ADOQuery1->Next();
    }
    ComboBox1->SetItemIndex(0);
}

void TForm2::ComboBox1KeyPress(TObject*, Char& Key)
{
    if (Key == u'\r')
        Edit1->SetFocus();
}

void TForm2::Edit1KeyPress(TObject*, Char& Key)
{
    if (Key == u'\r')
        BitBtn1->SetFocus();
}

void TForm2::ComboBox1DblClick(TObject*) { ComboBox1->SetDroppedDown(true); }

void TForm2::BitBtn1Click(TObject*)
{
    // The name can be typed freely, so QuotedStr doubles any quote in it: O'Neil becomes 'O''Neil'
    // and stays one literal.
    Reopen(ADOQuery1, QStringLiteral(u"select * from xingmin where 姓名=") + QuotedStr(ComboBox1->GetText()));
    if (ADOQuery1->IsEmpty()) {
        Application->MessageBox(QStringLiteral(u"你输入的姓名不正确,没有这人,你可以重新输过."), Greeting, MB_OK);
        ComboBox1->SetDroppedDown(true);
        return;
    }
    ADOQuery1->First();
    TField* password = ADOQuery1->FieldByName(QStringLiteral(u"密码"));
    const String stored = password->GetAsString();
    // Spaces around the typed password do not count. The hash below is made from the same trimmed
    // text, so that the next login compares like with like.
    const String typed = Trim(Edit1->GetText());
    if (!CheckPassword(stored, typed)) {
        Application->MessageBox(QStringLiteral(u"你的密码没有输入正确."), Greeting, MB_OK);
        Edit1->Clear();
        Edit1->SetFocus();
        return;
    }
    // A legacy plain password is replaced by its hash at its first login.
    if (!IsPasswordHash(stored)) {
        // The row found by the lookup is still current, so the hash goes to the user just checked.
        ADOQuery1->Edit();
        password->SetAsString(HashPassword(typed));
        ADOQuery1->Post();
    }
    CompleteLogin();
}

void TForm2::CompleteLogin()
{
    // Taken from the found row rather than from the combo box; ADOQuery1 must not be moved or
    // reopened before this.
    CurrentUser = ADOQuery1->FieldByName(QStringLiteral(u"姓名"))->GetAsString();
    Close();
    Form1->EnableToolButtons(true);
    Form1->Show();
    Form1->StatusBar1->GetPanels()->Items(0)->SetText(QStringLiteral(u"当前用户：") + CurrentUser);
}

void TForm2::BitBtn2Click(TObject*)
{
    Close();
    Form1->Close();
}
