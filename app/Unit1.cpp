/*
 * Builds the main window in code and prepares the connection that the program's queries share. The
 * constructor lays out the tool bar, status bar and picture and hooks the checks to the connection
 * without opening it. FormShow then supplies the connection string, disables the buttons and shows
 * Form2. The button handlers open the other windows modally, except the last, which closes this
 * one.
 */
#include "Unit1.h"

#include "Amounts.h"
#include "AppFolder.h"
#include "JournalDatabase.h"
#include "Unit13.h"
#include "Unit2.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit8.h"
#include "WindowLook.h"

#include <QFile>

// Null until CreateApplicationForms makes the window; NewQuery reads the connection through it.
TForm1* Form1 = nullptr;

namespace {

// The status bar's last panel: a made-up address and number.
const char16_t* const ContactLine = u"邮箱：support@example.com 电话：010-00000000";

// A picture of the program's resources.
std::unique_ptr<TBitmap> ResourceBitmap(const String& Name)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(0, Name);
    return bitmap;
}

} // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"现金日记帐管理"), 792, 487);
    SetAlign(alClient);
    CreateToolBar();
    CreateStatusBar();
    CreateImage();
    ADOConnection1 = new TADOConnection(this);
    // The table check comes first: when it throws, no index is written into a file that is not a
    // journal. The SQL function belongs to one connection, so it has to be defined again after
    // each connect.
    ADOConnection1->AfterConnect = [this](TObject*) {
        CheckJournalTables(ADOConnection1->Database());
        AddJournalIndex(ADOConnection1->Database());
        DefineAmountTotal(ADOConnection1->Database());
    };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TForm1::CreateToolBar()
{
    CoolBar1 = new TCoolBar(this);
    CoolBar1->SetParent(this);
    CoolBar1->SetAlign(alTop);
    CoolBar1->SetHeight(45);
    SetSongFont(CoolBar1->GetFont(), -14);

    ImageList1 = new TImageList(this);
    // The order fixes the image numbers that the AddToolButton calls below pass: journal is 0,
    // exit is 4. Each bitmap is destroyed at the end of its Add statement, so the list must hold a
    // copy.
    for (const char* name : {"journal", "users", "password", "repair", "exit"})
        ImageList1->Add(ResourceBitmap(QString::fromLatin1(name)).get(), nullptr);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetParent(CoolBar1);
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonWidth(77);
    ToolBar1->SetButtonHeight(37);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetShowCaptions(true);
    TCoolBand* band = CoolBar1->GetBands()->Add();
    band->SetMinHeight(45);
    band->SetControl(ToolBar1);

    ToolButton1 = AddToolButton(ToolBar1, QStringLiteral(u"日记帐录入"), 0, [this](TObject* s) { ToolButton1Click(s); });
    AddToolSeparator(ToolBar1);
    ToolButton4 = AddToolButton(ToolBar1, QStringLiteral(u"用户设置"), 1, [this](TObject* s) { ToolButton4Click(s); });
    AddToolSeparator(ToolBar1);
    ToolButton5 = AddToolButton(ToolBar1, QStringLiteral(u"密码修改"), 2, [this](TObject* s) { ToolButton5Click(s); });
    AddToolSeparator(ToolBar1);
    ToolButton18 = AddToolButton(ToolBar1, QStringLiteral(u"压缩与修复"), 3, [this](TObject* s) { ToolButton18Click(s); });
    AddToolSeparator(ToolBar1);
    ToolButton11 = AddToolButton(ToolBar1, QStringLiteral(u"退出"), 4, [this](TObject* s) { ToolButton11Click(s); });
}

void TForm1::CreateStatusBar()
{
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    // FormShow fills panels 1 and 2 by index, so a panel inserted before them shifts its texts.
    for (Integer width : {250, 250, 50})
        StatusBar1->GetPanels()->Add()->SetWidth(width);
}

void TForm1::CreateImage()
{
    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetAlign(alClient);
    Image1->SetStretch(true);
    QFile file(QStringLiteral(":/bitmaps/background.jpg"));
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    TMemoryStream stream;
    stream.Write(data.constData(), Integer(data.size()));
    // Writing leaves the position at the end, where loading would find no data.
    stream.SetPosition(0);
    TJPEGImage jpeg;
    jpeg.LoadFromStream(&stream);
    // The JPEG object is local and ends with this method; the picture keeps its own copy.
    Image1->GetPicture()->SetGraphic(&jpeg);
}

void TForm1::FormShow(TObject*)
{
    // The folder is looked up at show time, so a test folder set after construction still counts.
    SetConnectionString();
    EnableToolButtons(false);
    // Show does not wait for Form2 to close, so the panels below are filled at once.
    Form2->Show();
    StatusBar1->GetPanels()->Items(1)->SetText(QStringLiteral(u"当前日期：") + DateToStr(Date()));
    StatusBar1->GetPanels()->Items(2)->SetText(QString::fromUtf16(ContactLine));
}

void TForm1::EnableToolButtons(bool Enabled)
{
    // The exit button is in the list too, so while disabled the tool bar offers no way to close
    // the window.
    for (TToolButton* button : {ToolButton1, ToolButton4, ToolButton5, ToolButton11, ToolButton18})
        button->SetEnabled(Enabled);
}

void TForm1::ToolButton1Click(TObject*) { Form4->ShowModal(); }
void TForm1::ToolButton4Click(TObject*) { Form6->ShowModal(); }
void TForm1::ToolButton5Click(TObject*) { Form8->ShowModal(); }
void TForm1::ToolButton18Click(TObject*) { Form13->ShowModal(); }
void TForm1::ToolButton11Click(TObject*) { Close(); }

void TForm1::SetConnectionString()
{
    // The password is already in the connection string, so the component need not ask for one.
    ADOConnection1->SetLoginPrompt(false);
    // AppFolder ends in a delimiter, so the name is appended directly. CreateApplicationForms
    // passes the same path to RemoveRepairLeftovers; change both together.
    ADOConnection1->SetConnectionString(JournalConnectionString(AppFolder() + QStringLiteral("wvk.mdb")));
}
