/*
 * Lists the users of table xingmin in a grid and lets them be added, changed and deleted. One
 * query, ADOQuery1, feeds the grid and also makes the changes: adding narrows it for a moment to
 * the typed name, and ShowAllUsers then restores the full list. Changing a user takes two steps: a
 * double click copies a row into the edits and keeps its bookmark in FLoadedRow, and the save
 * returns to that bookmark. ShowAllUsers drops the bookmark, so a row must be loaded again after
 * it. Renaming the logged-in user also updates Form2's CurrentUser and Form1's status bar.
 */
#include "Unit6.h"

#include "Dialogs.h"
#include "Queries.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowLook.h"

TForm6* Form6 = nullptr;

namespace {

const String Greeting = QStringLiteral(u"你好!");
const String NameColumn = QStringLiteral(u"姓名");
const String PhoneColumn = QStringLiteral(u"电话");
const String RemarkColumn = QStringLiteral(u"备注");
const String AllUsers = QStringLiteral("select * from xingmin");

std::unique_ptr<TBitmap> ResourceBitmap(const String& Name)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(0, Name);
    return bitmap;
}

void ShowGreeting(const String& Text)
{
    Application->MessageBox(Text, Greeting, MB_OK);
}

} // namespace

// The query and data source come before CreateGrid, which binds the grid to DataSource1. FormShow
// reads the rows.
TForm6::TForm6(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"用户设置"), 484, 334);
    ADOQuery1 = NewQuery(this, ctStatic);
    ADOQuery1->SQL()->Add(AllUsers);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
    CreateToolBar();
    CreateEdits();
    CreateGrid();
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TForm6::CreateToolBar()
{
    ImageList1 = new TImageList(this);
    // This order fixes the image indexes 0 to 3 that the buttons below pass to AddToolButton.
    for (const char* name : {"users", "ok", "cancel", "exit"})
        ImageList1->Add(ResourceBitmap(QString::fromLatin1(name)).get(), nullptr);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetHeight(41);
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonWidth(84);
    ToolBar1->SetButtonHeight(37);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetShowCaptions(true);
    SetSongFont(ToolBar1->GetFont(), -14);
    ToolButton1 = AddToolButton(ToolBar1, QStringLiteral(u"增加姓名"), 0, [this](TObject* s) { ToolButton1Click(s); });
    ToolButton2 = AddToolButton(ToolBar1, QStringLiteral(u"保存修改"), 1, [this](TObject* s) { ToolButton2Click(s); });
    ToolButton3 = AddToolButton(ToolBar1, QStringLiteral(u"删除"), 2, [this](TObject* s) { ToolButton3Click(s); });
    ToolButton4 = AddToolButton(ToolBar1, QStringLiteral(u"返回"), 3, [this](TObject* s) { ToolButton4Click(s); });
}

void TForm6::CreateEdits()
{
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetAlign(alTop);
    // Controls aligned to the top stack by their Top, so 41, the toolbar's height, puts the box
    // under the toolbar.
    GroupBox1->SetTop(41);
    GroupBox1->SetHeight(80);
    SetSongFont(GroupBox1->GetFont(), -14);
    Edit1 = AddEdit(QStringLiteral(u"姓   名"), 16, 18, 143);
    Edit2 = AddEdit(QStringLiteral(u"电   话"), 248, 18, 121);
    Edit3 = AddEdit(QStringLiteral(u"备   注"), 16, 48, 330);
    Edit1->OnKeyPress = [this](TObject* s, Char& k) { Edit1KeyPress(s, k); };
    Edit2->OnKeyPress = [this](TObject* s, Char& k) { Edit2KeyPress(s, k); };
    Edit3->OnKeyPress = [this](TObject* s, Char& k) { Edit3KeyPress(s, k); };
}

TEdit* TForm6::AddEdit(const String& Caption, Integer Left, Integer Top, Integer Width)
{
    auto* label = new TLabel(this);
    label->SetParent(GroupBox1);
    label->SetLeft(Left);
    label->SetTop(Top + 4);
    label->SetCaption(Caption);
    auto* edit = new TEdit(this);
    edit->SetParent(GroupBox1);
    edit->SetBounds(Left + 56, Top, Width, 22);
    return edit;
}

void TForm6::CreateGrid()
{
    DBGridQz1 = new TDBGridQz(this);
    DBGridQz1->SetParent(this);
    DBGridQz1->SetAlign(alBottom);
    DBGridQz1->SetHeight(207);
    DBGridQz1->SetDataSource(DataSource1);
    DBGridQz1->SetFlat(true);
    SetSongFont(DBGridQz1->GetFont(), -12);
    DBGridQz1->SetOddRowColor(clMoneyGreen);
    DBGridQz1->GetFooterParams()->SetColor(clWindow);
    DBGridQz1->SetIndicatorOptions({gioShowRowIndicatorQz});
    DBGridQz1->SetOptions({dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                           dgConfirmDelete, dgCancelOnExit});
    // The grid changes no user: its own delete would pass by the guard that
    // keeps one user, a copied name by the check against duplicates.
    DBGridQz1->SetAllowedOperations({});
    AddColumn(NameColumn, 109, taCenter);
    // Column 0 exists only after the call above, so the name column must be added first.
    SetSongFont(DBGridQz1->GetColumns()->GetColumn(0)->GetFont(), -14);
    // The rows hold the names' larger font, as the journal grids' rows do.
    DBGridQz1->SetRowHeight(16);
    AddColumn(PhoneColumn, 141, taCenter);
    AddColumn(RemarkColumn, 200, taLeftJustify);
    DBGridQz1->OnDblClick = [this](TObject* s) { DBGridQz1DblClick(s); };
}

void TForm6::AddColumn(const String& FieldName, Integer Width, TAlignment Alignment)
{
    TDBGridColumnQz* column = DBGridQz1->GetColumns()->Add();
    column->SetFieldName(FieldName);
    column->SetWidth(Width);
    column->SetAlignment(Alignment);
    column->GetTitle()->SetCaption(FieldName);
    column->GetTitle()->SetAlignment(taCenter);
}

void TForm6::FormShow(TObject*) { ShowAllUsers(); }

// The bookmark belongs to the old result, so it is dropped with it; a save then asks for a new
// double click instead of using a stale position.
void TForm6::ShowAllUsers()
{
    FLoadedRow.clear();
    Reopen(ADOQuery1, AllUsers);
    ADOQuery1->Last();
}

void TForm6::Edit1KeyPress(TObject*, Char& Key)
{
    if (Key == u'\r')
        Edit2->SetFocus();
}

void TForm6::Edit2KeyPress(TObject*, Char& Key)
{
    if (Key == u'\r')
        Edit3->SetFocus();
}

// Enter in the last box acts as the add button and readies the edits for the next user.
// ToolButton1Click leaves the edits filled when the name is empty; here they are cleared in that
// case too.
void TForm6::Edit3KeyPress(TObject*, Char& Key)
{
    if (Key != u'\r')
        return;
    ToolButton1->Click();
    ClearEdits();
    Edit1->SetFocus();
}

void TForm6::ClearEdits()
{
    Edit1->Clear();
    Edit2->Clear();
    Edit3->Clear();
}

std::vector<String> TForm6::EditTexts() const
{
    return {Trim(Edit1->GetText()), Trim(Edit2->GetText()), Trim(Edit3->GetText())};
}

void TForm6::ToolButton1Click(TObject*)
{
    const std::vector<String> texts = EditTexts();
    if (texts[0].isEmpty()) {
        ShowGreeting(QStringLiteral(u"姓名不能为空."));
        return;
    }
    // The query is narrowed to one name and widened again inside this block; with the controls
    // disabled the grid does not show the steps between.
    WithControlsDisabled(ADOQuery1, [&] {
        // QuotedStr doubles quotes inside the name, so O'Neil is sent as 'O''Neil' and the
        // statement stays whole.
        Reopen(ADOQuery1, QStringLiteral(u"select * from xingmin where 姓名=") + QuotedStr(texts[0]));
        if (!ADOQuery1->IsEmpty()) {
            ShowGreeting(QStringLiteral(u"你己经输过这个名字了."));
        } else {
            ADOQuery1->Append();
            ADOQuery1->FieldByName(NameColumn)->SetAsString(texts[0]);
            ADOQuery1->FieldByName(PhoneColumn)->SetAsString(texts[1]);
            ADOQuery1->FieldByName(RemarkColumn)->SetAsString(texts[2]);
            ADOQuery1->Post();
        }
        ClearEdits();
        ShowAllUsers();
    });
}

void TForm6::DBGridQz1DblClick(TObject*)
{
    if (ADOQuery1->IsEmpty())
        return;
    // Saving goes by this bookmark, not by the grid's current row, so the selection may move
    // between loading and saving.
    FLoadedRow = ADOQuery1->GetBookmark();
    Edit1->SetText(ADOQuery1->FieldByName(NameColumn)->GetAsString());
    Edit2->SetText(ADOQuery1->FieldByName(PhoneColumn)->GetAsString());
    Edit3->SetText(ADOQuery1->FieldByName(RemarkColumn)->GetAsString());
}

void TForm6::ToolButton2Click(TObject*)
{
    const std::vector<String> texts = EditTexts();
    // BookmarkValid covers a loaded row that has gone since, as deleting does not clear
    // FLoadedRow. The test for an empty name also stops a second save straight after a successful
    // one, which empties the edits but keeps the bookmark.
    if (texts[0].isEmpty() || FLoadedRow.isEmpty() || !ADOQuery1->BookmarkValid(FLoadedRow)) {
        ShowGreeting(QStringLiteral(u"你需要双击一个用户进行修改,然后再保存."));
        return;
    }
    // The comparison and the edit below work on the current row, so the cursor must first be back
    // on the loaded one.
    ADOQuery1->GotoBookmark(FLoadedRow);
    if (LoadedRowHasTexts(texts)) {
        ShowGreeting(QStringLiteral(u"你没有作任何修改,只有修改了才能保存."));
        return;
    }
    if (NameTakenByOtherRow(texts[0])) {
        ShowGreeting(QStringLiteral(u"你己经输过这个名字了."));
        return;
    }
    // Read before the fields change, because FollowRenamedCurrentUser needs the name stored until
    // now.
    const String oldName = ADOQuery1->FieldByName(NameColumn)->GetAsString();
    ADOQuery1->Edit();
    ADOQuery1->FieldByName(NameColumn)->SetAsString(texts[0]);
    ADOQuery1->FieldByName(PhoneColumn)->SetAsString(texts[1]);
    ADOQuery1->FieldByName(RemarkColumn)->SetAsString(texts[2]);
    ADOQuery1->Post();
    ClearEdits();
    FollowRenamedCurrentUser(oldName, texts[0]);
}

// Stored values are compared untrimmed with trimmed texts, so a stored name with a trailing space
// counts as changed and can be saved without it.
bool TForm6::LoadedRowHasTexts(const std::vector<String>& Texts) const
{
    return ADOQuery1->FieldByName(NameColumn)->GetAsString() == Texts[0] &&
           ADOQuery1->FieldByName(PhoneColumn)->GetAsString() == Texts[1] &&
           ADOQuery1->FieldByName(RemarkColumn)->GetAsString() == Texts[2];
}

// A save that changes only the telephone finds the loaded row itself under the same name; its
// bookmark equals FLoadedRow, so it does not count. The separate query leaves ADOQuery1 on the row
// about to be edited.
bool TForm6::NameTakenByOtherRow(const String& Name) const
{
    const std::unique_ptr<TADOQuery> same(NewQuery(nullptr));
    Reopen(same.get(), QStringLiteral(u"select * from xingmin where 姓名=") + QuotedStr(Name));
    // Both queries read the same table, so one row has one bookmark in each.
    for (same->First(); !same->GetEof(); same->Next())
        if (same->GetBookmark() != FLoadedRow)
            return true;
    return false;
}

// The program's current user is the loaded row when its stored name was the
// logged-in name: the login's name and the status bar follow the rename.
void TForm6::FollowRenamedCurrentUser(const String& OldName, const String& NewName)
{
    if (OldName != Form2->CurrentUser)
        return;
    Form2->CurrentUser = NewName;
    Form1->StatusBar1->GetPanels()->Items(0)->SetText(QStringLiteral(u"当前用户：") + NewName);
}

void TForm6::ToolButton3Click(TObject*)
{
    // With two users one may go; with one the delete is refused, since a login needs a name. The
    // row deleted is the grid's current one, not the one loaded into the edits.
    if (ADOQuery1->GetRecordCount() < 2) {
        ShowGreeting(QStringLiteral(u"你不能全部删完了\r必须要留一个姓名才能登录\r你可以双击修改成你的姓名."));
        return;
    }
    try {
        ADOQuery1->Delete();
    } catch (const Exception&) {
        // ShowMessage uses the application title as its caption, so the title is set first.
        Application->SetTitle(Greeting);
        ShowMessage(QStringLiteral(u"很抱谦!你可能需要返回重新打开,就可以删除了"));
    }
}

void TForm6::ToolButton4Click(TObject*) { Close(); }
