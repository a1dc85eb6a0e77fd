/*
 * Maintains the list of ready-made summary texts in changyongzheyao and passes a chosen one to the
 * journal entry window. One query, ADOQuery1, feeds the grid through DataSource1 and carries the
 * additions and deletions, so its current row is the one the delete and pick buttons act on.
 * Adding also refills the drop-down list of Form4, and picking writes into the text of that same
 * combo box before closing; Form4 must therefore exist while this window is used.
 */
#include "Unit3.h"

#include "Dialogs.h"
#include "Queries.h"
#include "Unit1.h"
#include "Unit4.h"
#include "WindowLook.h"

TForm3* Form3 = nullptr;

namespace {
const String SummariesSql = QStringLiteral("select * from changyongzheyao");
const String FieldSummary = QStringLiteral(u"常用摘要");

// A plain message under the application's title, which changes for the run.
void ShowTitledMessage(const String& Title, const String& Text)
{
    Application->SetTitle(Title);
    ShowMessage(Text);
}
} // namespace

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"摘要设置"), 541, 376);
    // The query and its data source are made before CreateGrid, which attaches the grid to them.
    ADOQuery1 = NewQuery(this, ctStatic);
    ADOQuery1->SQL()->Add(SummariesSql);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
    CreateToolBar();
    CreateSummaryBox();
    CreateGrid();
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TForm3::CreateToolBar()
{
    ImageList1 = new TImageList(this);
    // The buttons below name their images by position, 0 to 3 in this order, so an icon put in
    // between shifts the pictures of those after it.
    for (TEntryIcon icon : {eiAdd, eiDelete, eiPick, eiBack})
        ImageList1->AddMasked(DrawEntryIcon(icon).get(), clFuchsia);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetHeight(40);
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonWidth(77);
    ToolBar1->SetButtonHeight(37);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetShowCaptions(true);
    SetSongFont(ToolBar1->GetFont(), -14);
    ToolButton1 = AddToolButton(ToolBar1, QStringLiteral(u"增加"), 0, [this](TObject* s) { ToolButton1Click(s); });
    AddToolSeparator(ToolBar1);
    ToolButton3 = AddToolButton(ToolBar1, QStringLiteral(u"删除"), 1, [this](TObject* s) { ToolButton3Click(s); });
    AddToolSeparator(ToolBar1);
    ToolButton4 = AddToolButton(ToolBar1, QStringLiteral(u"选中"), 2, [this](TObject* s) { ToolButton4Click(s); });
    AddToolSeparator(ToolBar1);
    ToolButton5 = AddToolButton(ToolBar1, QStringLiteral(u"返回"), 3, [this](TObject* s) { ToolButton5Click(s); });
}

void TForm3::CreateSummaryBox()
{
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetAlign(alTop);
    // Top-aligned controls are stacked by their top; 40 is the toolbar's height, which puts the
    // box under it.
    GroupBox1->SetTop(40);
    GroupBox1->SetHeight(45);
    SetSongFont(GroupBox1->GetFont(), -14);
    auto* label = new TLabel(this);
    label->SetParent(GroupBox1);
    label->SetLeft(24);
    label->SetTop(18);
    label->SetCaption(QStringLiteral(u"常用摘要"));
    Edit2 = new TEdit(this);
    Edit2->SetParent(GroupBox1);
    Edit2->SetBounds(104, 14, 392, 22);
    Edit2->OnKeyPress = [this](TObject* s, Char& k) { Edit2KeyPress(s, k); };
}

void TForm3::CreateGrid()
{
    DBGridQz1 = new TDBGridQz(this);
    DBGridQz1->SetParent(this);
    DBGridQz1->SetAlign(alBottom);
    DBGridQz1->SetBounds(0, 376 - 288, 541, 288);
    DBGridQz1->SetDataSource(DataSource1);
    DBGridQz1->SetFlat(true);
    SetSongFont(DBGridQz1->GetFont(), -14);
    DBGridQz1->SetEvenRowColor(TColor(0x00FFF5F5));
    DBGridQz1->SetOddRowColor(clMoneyGreen);
    DBGridQz1->GetFooterParams()->SetColor(clWindow);
    DBGridQz1->SetIndicatorOptions({gioShowRowIndicatorQz});
    DBGridQz1->SetOptions({dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                           dgConfirmDelete, dgCancelOnExit});
    // The grid's own Ctrl+Delete deletes a summary, after its confirmation;
    // it writes nothing else.
    DBGridQz1->SetAllowedOperations({alopDeleteQz});
    DBGridQz1->OnDblClick = [this](TObject* s) { DBGridQz1DblClick(s); };
}

void TForm3::FormShow(TObject*)
{
    // Read again at each showing, so that rows changed meanwhile appear; the last row then becomes
    // the one that delete and pick act on.
    Reopen(ADOQuery1, SummariesSql);
    ADOQuery1->Last();
}

void TForm3::Edit2KeyPress(TObject*, Char& Key)
{
    if (Key != u'\r')
        return;
    // The field is emptied below even when the addition was refused, as it is for a text of spaces
    // alone.
    ToolButton1Click(this);
    Edit2->SetFocus();
    Edit2->Clear();
}

void TForm3::ToolButton1Click(TObject*)
{
    const String summary = Trim(Edit2->GetText());
    if (summary.isEmpty()) {
        ShowTitledMessage(QStringLiteral(u"你好"), QStringLiteral(u"常用摘要不能输入空"));
        return;
    }
    Reopen(ADOQuery1, SummariesSql);
    ADOQuery1->Append();
    ADOQuery1->FieldByName(FieldSummary)->SetAsString(summary);
    ADOQuery1->Post();
    Edit2->Clear();
    // Form4 walks this same query to its end, so the last row is current afterwards. It also
    // empties the summary typed in its own combo box.
    Form4->FillSummaryList(ADOQuery1);
}

void TForm3::ToolButton3Click(TObject*)
{
    if (ADOQuery1->IsEmpty())
        return;
    try {
        ADOQuery1->Delete();
    } catch (const Exception&) {
        ShowTitledMessage(QStringLiteral(u"你好!"), QStringLiteral(u"很抱谦!你可能需要返回重新打开,就可以删除了"));
    }
}

void TForm3::ToolButton4Click(TObject*)
{
    // Only the text is handed over; the journal is not written until the entry window saves.
    Form4->ComboBox1->SetText(ADOQuery1->FieldByName(FieldSummary)->GetAsString());
    Close();
}

void TForm3::DBGridQz1DblClick(TObject* Sender) { ToolButton4Click(Sender); }

void TForm3::ToolButton5Click(TObject*) { Close(); }
