#include "Unit5.h"

#include "Excel.h"
#include "Queries.h"
#include "Unit1.h"
#include "Unit10.h"
#include "WindowLook.h"

#include <QFile>

TForm5* Form5 = nullptr;

namespace {

const String Greeting = QStringLiteral(u"你好!");
const String AllRowsSql = QStringLiteral(u"select * from xianjing order by 序号");
const String IncomeField = QStringLiteral(u"收入金额");
const String ExpenseField = QStringLiteral(u"支出金额");

void Say(const String& Text)
{
    Application->MessageBox(Text, Greeting, MB_OK);
}

// The search over seven columns, built as one concatenation: two blanks
// after "where", nothing around the quoted pattern.
String SearchSql(const String& Text)
{
    const String q = QuotedStr(QStringLiteral("%") + Text + QStringLiteral("%"));
    return QStringLiteral(u"select * from xianjing where  日期 like") + q + QStringLiteral(u"or 摘要 like") + q +
           QStringLiteral(u"or 收入金额 like") + q + QStringLiteral(u"or 支出金额 like") + q +
           QStringLiteral(u"or 余额 like") + q + QStringLiteral(u"or 经办人 like") + q +
           QStringLiteral(u"or 凭证号 like") + q;
}

// The day of a picker as the journal stores dates, so that the text
// comparison takes whole days whatever the time of day or the settings.
String StoredDay(const TDateTimePicker* Picker)
{
    return QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Picker->GetDate()));
}

String DateRangeSql(const TDateTimePicker* From, const TDateTimePicker* To)
{
    return QStringLiteral(u"select * from xianjing where 日期>=") + StoredDay(From) + QStringLiteral(u"and 日期<=") +
           StoredDay(To) + QStringLiteral(u"order by 序号");
}

// The footer of the column that shows FieldName, wherever a person has
// dragged that column.
TColumnFooterQz* FooterOf(TDBGridQz* Grid, const String& FieldName)
{
    TDBGridColumnsQz* columns = Grid->GetColumns();
    Integer index = 0;
    while (columns->GetColumn(index)->GetFieldName() != FieldName)
        ++index;
    return columns->GetColumn(index)->GetFooter();
}

void AddAmount(TAmount& Total, const String& Text)
{
    if (!Text.isEmpty())
        Total += StoredAmount(Text);
}

void WriteCell(const TExcelWorksheet& Sheet, Integer Row, Integer Column, const String& Text)
{
    TExcelRange cell = Sheet.Cells(Row, Column);
    cell.SetValue(Text);
    cell.SetFontProperty(QStringLiteral("Size"), Variant("10"));
}

// Row 1 holds the field labels; then one row per record from the current
// one, each field as its text.
void WriteRows(const TExcelWorksheet& Sheet, TDataSet* Query)
{
    const Integer fieldCount = Query->GetFieldCount();
    for (Integer i = 0; i < fieldCount; ++i)
        WriteCell(Sheet, 1, i + 1, Query->Fields().GetField(i)->GetDisplayLabel());
    const Integer lastRow = Query->GetRecordCount() + 1;
    for (Integer row = 2; row <= lastRow; ++row) {
        for (Integer i = 0; i < fieldCount; ++i)
            WriteCell(Sheet, row, i + 1, Query->Fields().GetField(i)->GetAsString());
        Query->Next();
    }
}

} // namespace

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"查询统计"), 886, 604);
    CreateToolBar();
    CreateSearchBar();
    ADOQuery1 = NewQuery(this, ctStatic);
    ADOQuery1->SQL()->Add(QStringLiteral("select * from xianjing"));
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
    CreateGrid();
    sdlg = new TSaveDialog(this);
    // Replacing a file asks first; the name asked about is the file written,
    // which the spreadsheet application gives its own extension.
    sdlg->SetDefaultExt(QStringLiteral("xlsx"));
    sdlg->SetOptions(sdlg->GetOptions() + TOpenOptions{ofOverwritePrompt});
    CreateReport();
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

// ---------------------------------------------------------------------------
// Layout

void TForm5::CreateToolBar()
{
    CoolBar1 = new TCoolBar(this);
    CoolBar1->SetParent(this);
    CoolBar1->SetAlign(alTop);
    CoolBar1->SetHeight(45);

    ImageList1 = new TImageList(this);
    FillToolBarImages();

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetParent(CoolBar1);
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonWidth(91);
    ToolBar1->SetButtonHeight(37);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetShowCaptions(true);
    SetSongFont(ToolBar1->GetFont(), -14);
    TCoolBand* band = CoolBar1->GetBands()->Add();
    band->SetMinHeight(41);
    band->SetControl(ToolBar1);

    ToolButton1 = AddToolButton(ToolBar1, QStringLiteral(u"打印预览"), 0, [this](TObject* s) { ToolButton1Click(s); });
    ToolButton3 = AddToolButton(ToolBar1, QStringLiteral(u"打印"), 1, [this](TObject* s) { ToolButton3Click(s); });
    ToolButton4 = AddToolButton(ToolBar1, QStringLiteral(u"帮助"), 2, [this](TObject* s) { ToolButton4Click(s); });
    ToolButton7 = AddToolButton(ToolBar1, QStringLiteral(u"显示全部记录"), 3, [this](TObject* s) { ToolButton7Click(s); });
    ToolButton10 = AddToolButton(ToolBar1, QStringLiteral(u"导出"), 4, [this](TObject* s) { ToolButton10Click(s); });
    ToolButton5 = AddToolButton(ToolBar1, QStringLiteral(u"返回"), 5, [this](TObject* s) { ToolButton5Click(s); });
}

void TForm5::CreateSearchBar()
{
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetAlign(alTop);
    GroupBox1->SetTop(CoolBar1->GetHeight());
    GroupBox1->SetHeight(36);
    SetSongFont(GroupBox1->GetFont(), -14);

    Label1 = AddLabel(QStringLiteral(u"查找"), 8);
    Edit1 = new TEdit(this);
    Edit1->SetParent(GroupBox1);
    Edit1->SetBounds(44, 9, 262, 22);
    Edit1->SetTabOrder(0);
    // The edit reports changes straight from its Qt widget: a conversion
    // error of the totals goes to the default handler there, not into Qt.
    Edit1->OnChange = [this](TObject* s) { RunGuarded([&] { Edit1Change(s); }); };

    Label2 = AddLabel(QStringLiteral(u"日期"), 318);
    dtp1 = AddDatePicker(354, 2);
    Label3 = AddLabel(QStringLiteral(u"到"), 492);
    dtp2 = AddDatePicker(512, 3);

    ToolBar2 = new TToolBar(this);
    ToolBar2->SetParent(GroupBox1);
    ToolBar2->SetAlign(alNone); // placed by its bounds, in the row
    ToolBar2->SetBounds(654, 8, 60, 24);
    ToolBar2->SetFlat(true);
    ToolBar2->SetShowCaptions(true);
    ToolBar2->SetButtonWidth(56);
    ToolBar2->SetTabOrder(1);
    ToolButton6 = new TToolButton(this);
    ToolButton6->SetParent(ToolBar2);
    ToolButton6->SetCaption(QStringLiteral(u"查   找"));
    ToolButton6->OnClick = [this](TObject* s) { ToolButton6Click(s); };
}

TLabel* TForm5::AddLabel(const String& Caption, Integer Left)
{
    auto* label = new TLabel(this);
    label->SetParent(GroupBox1);
    label->SetLeft(Left);
    label->SetTop(13);
    label->SetCaption(Caption);
    return label;
}

TDateTimePicker* TForm5::AddDatePicker(Integer Left, Integer TabOrder)
{
    auto* picker = new TDateTimePicker(this);
    picker->SetParent(GroupBox1);
    picker->SetBounds(Left, 9, 130, 22);
    picker->SetTabOrder(TabOrder);
    return picker;
}

void TForm5::CreateGrid()
{
    DBGridQz1 = new TDBGridQz(this);
    DBGridQz1->SetParent(this);
    DBGridQz1->SetAlign(alClient);
    DBGridQz1->SetDataSource(DataSource1);
    DBGridQz1->SetFlat(true);
    SetSongFont(DBGridQz1->GetFont(), -14);
    SetSongFont(DBGridQz1->GetTitleFont(), 15);
    DBGridQz1->SetOptions({dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                           dgConfirmDelete, dgCancelOnExit});
    DBGridQz1->SetIndicatorOptions({gioShowRowIndicatorQz});
    // The grid shows the journal and changes none of it: only the entry
    // window writes and deletes rows, keeping their numbers and balances.
    DBGridQz1->SetAllowedOperations({});
    DBGridQz1->SetOddRowColor(TColor(0x00FEFDC9));
    DBGridQz1->SetFooterRowCount(1);
    DBGridQz1->GetFooterParams()->SetColor(clMenu);

    // The amounts, the balance and the two totals stand on the right, as in
    // the entry window: the same journal reads the same in both windows, and
    // the digits of the amounts line up.
    AddColumn(QStringLiteral(u"日期"), QStringLiteral(u"日期"), 85, taLeftJustify);
    AddColumn(QStringLiteral(u"摘要"), QStringLiteral(u" 摘要"), 357, taLeftJustify);
    AddColumn(IncomeField, IncomeField, 131, taRightJustify);
    AddColumn(ExpenseField, ExpenseField, 97, taRightJustify);
    AddColumn(QStringLiteral(u"余额"), QStringLiteral(u"余额"), 89, taRightJustify);
    AddColumn(QStringLiteral(u"经办人"), QStringLiteral(u"经办人"), 86, taLeftJustify);
    for (const String& field : {IncomeField, ExpenseField}) {
        TColumnFooterQz* footer = FooterOf(DBGridQz1, field);
        footer->SetValueType(fvtStaticText);
        footer->SetAlignment(taRightJustify);
    }
}

void TForm5::AddColumn(const String& FieldName, const String& Title, Integer Width, TAlignment Alignment)
{
    TDBGridColumnQz* column = DBGridQz1->GetColumns()->Add();
    column->SetFieldName(FieldName);
    column->SetWidth(Width);
    column->SetAlignment(Alignment);
    column->GetTitle()->SetCaption(Title);
    column->GetTitle()->SetAlignment(taCenter);
}

void TForm5::CreateReport()
{
    zmoDBDataset1 = new TzmoDBDataset(this);
    zmoDBDataset1->SetName(QStringLiteral("zmoDBDataset1"));
    zmoDBDataset1->SetDataSet(ADOQuery1);
    zmoDBDataset1->CloseDataSource = true;
    // Three of the aliases name no column of the journal: they stay unused.
    zmoDBDataset1->GetFieldAliases()->SetText(QStringLiteral(
        u"序号=序号\r\n日期=日期\r\n摘要=摘要\r\n收入金额=收入金额\r\n支出金额=支出金额\r\n余额=余额\r\n"
        u"备注=备注\r\n经办人=经办人\r\n收入合计=收入合计\r\n支出合计=支出合计"));

    zmoReport1 = new TzmoReport(this);
    QFile file(QStringLiteral(":/reports/Unit5.zmt"));
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    TMemoryStream stream;
    stream.Write(data.constData(), Integer(data.size()));
    stream.SetPosition(0);
    zmoReport1->LoadFromStream(&stream);

    zmoDesigner1 = new TzmoDesigner(this);
    zmoDesigner1->SetName(QStringLiteral("zmoDesigner1"));
    zmoDesigner1->GetDefaultFont()->SetName(QStringLiteral("Arial"));
    zmoDesigner1->GetDefaultFont()->SetHeight(-13);
}

// ---------------------------------------------------------------------------
// Searching and totals

void TForm5::FormShow(TObject*)
{
    dtp1->SetDateTime(Now());
    dtp2->SetDateTime(Now());
    Reopen(ADOQuery1, AllRowsSql);
    ADOQuery1->Last();
}

void TForm5::Edit1Change(TObject*)
{
    WithControlsDisabled(ADOQuery1, [this] {
        const String text = Trim(Edit1->GetText());
        Reopen(ADOQuery1, text.isEmpty() ? AllRowsSql : SearchSql(text));
        WriteFooters(WalkTotals());
    });
}

void TForm5::ToolButton6Click(TObject*)
{
    WithControlsDisabled(ADOQuery1, [this] {
        Reopen(ADOQuery1, DateRangeSql(dtp1, dtp2));
        if (ADOQuery1->IsEmpty())
            Reopen(ADOQuery1, AllRowsSql);
        WriteFooters(WalkTotals());
    });
}

void TForm5::ToolButton7Click(TObject*)
{
    WithControlsDisabled(ADOQuery1, [this] {
        Reopen(ADOQuery1, AllRowsSql);
        ADOQuery1->Last();
    });
}

TForm5::TTotals TForm5::WalkTotals()
{
    TTotals totals;
    TField* income = ADOQuery1->FieldByName(IncomeField);
    TField* expense = ADOQuery1->FieldByName(ExpenseField);
    for (ADOQuery1->First(); !ADOQuery1->GetEof(); ADOQuery1->Next()) {
        AddAmount(totals.Income, income->GetAsString());
        AddAmount(totals.Expense, expense->GetAsString());
    }
    return totals;
}

void TForm5::WriteFooters(const TTotals& Totals)
{
    FooterOf(DBGridQz1, IncomeField)->SetValue(AmountText(Totals.Income));
    FooterOf(DBGridQz1, ExpenseField)->SetValue(AmountText(Totals.Expense));
}

// ---------------------------------------------------------------------------
// Preview and print: each preparation closes ADOQuery1 at its end, so the
// grid stays empty until the next search or 显示全部记录. Whether the
// preparation succeeded is not asked: the pages are shown or printed as
// they were prepared.

void TForm5::SetReportTitle()
{
    if (auto* title = dynamic_cast<TzmoCustomMemoView*>(zmoReport1->FindObject(QStringLiteral("Memo12"))))
        title->GetMemo()->SetText(QStringLiteral(u"现金日记帐"));
}

// The report walks ADOQuery1 while the windows get their events: the
// toolbar, the search bar and the grid wait meanwhile, so that the rows
// printed are those of the moment of the click and no second run starts.
// The grid does not follow the report through every record of the query.
void TForm5::WhileReporting(const std::function<void()>& Body)
{
    TControl* const controls[] = {ToolButton1, ToolButton3, ToolButton4, ToolButton7, ToolButton10, ToolButton5,
                                  Edit1,       dtp1,        dtp2,        ToolButton6, DBGridQz1};
    for (TControl* control : controls)
        control->SetEnabled(false);
    RunThen([&] { WithControlsDisabled(ADOQuery1, Body); },
            [&] {
                for (TControl* control : controls)
                    control->SetEnabled(true);
            });
}

void TForm5::ToolButton1Click(TObject*)
{
    SetReportTitle();
    WhileReporting([this] {
        zmoReport1->PrepareReport(true);
        zmoReport1->ShowReport(true);
    });
}

void TForm5::ToolButton3Click(TObject*)
{
    SetReportTitle();
    WhileReporting([this] {
        zmoReport1->PrepareReport(true);
        zmoReport1->Print();
    });
}

// ---------------------------------------------------------------------------
// The other buttons

void TForm5::ToolButton4Click(TObject*) { Form10->ShowModal(); }
void TForm5::ToolButton5Click(TObject*) { Close(); }

// ---------------------------------------------------------------------------
// Export

void TForm5::ToolButton10Click(TObject*)
{
    try {
        // A cancelled dialog leaves the last name in place: it counts as none.
        const String fileName = sdlg->Execute() ? sdlg->GetFileName() : String();
        if (fileName.isEmpty()) {
            Say(QStringLiteral(u"你没有输入导出文件名."));
            return;
        }
        Say(QStringLiteral(u"现在开始导出数据，如果数据多，可能要稍等一会."));
        if (writeexcel(ADOQuery1, fileName))
            Say(QStringLiteral(u"导出成功."));
    } catch (const Exception&) {
        Say(QStringLiteral(u"没有导出成功."));
    }
}

bool TForm5::writeexcel(TADOQuery* Query, const String& FileName)
{
    // Owned by the application as components, and freed here on every path.
    std::unique_ptr<TExcelApplication> excel;
    std::unique_ptr<TExcelWorkbook> workbook;
    std::unique_ptr<TExcelWorksheet> worksheet;
    try {
        excel = std::make_unique<TExcelApplication>(Application);
        workbook = std::make_unique<TExcelWorkbook>(Application);
        worksheet = std::make_unique<TExcelWorksheet>(Application);
    } catch (const Exception&) {
        MessageDlg(QStringLiteral(u"Excel没有安装!"), mtError, {mbYes}, 0);
        Say(QStringLiteral(u"没有导出成功."));
        return false;
    }
    try {
        TExcelWorkbooks workbooks = excel->GetWorkbooks();
        workbooks.Add();
        workbook->ConnectTo(workbooks.Item(1));
        worksheet->ConnectTo(workbook->WorksheetItem(1));
        Query->First();
        WithControlsDisabled(Query, [&] {
            WriteRows(*worksheet, Query);
            worksheet->AutoFitColumns();
            worksheet->SaveAs(FileName);
        });
    } catch (const Exception&) {
        Say(QStringLiteral(u"没有导出成功."));
        return false;
    }
    excel->Disconnect();
    excel->Quit();
    return true;
}
