/*
 * Records, corrects and deletes the rows of the cash journal xianjing while keeping each row's
 * balance and the two column totals in step. ADOQuery1 holds the rows of the grid and carries the
 * writes, ADOQuery2 reads the summaries, and ADOQuery3 serves short readings of totals and
 * numbers. Corrections and deletions run inside RunInTransaction, where WalkBalances carries the
 * balances forward and ChangeTotals adjusts the totals; an error undoes the change and reads the
 * journal again. FormShow must have opened the journal first, and a row must be loaded by
 * LoadCurrentRow before SaveEdit accepts it.
 */
#include "Unit4.h"

#include "Dialogs.h"
#include "Queries.h"
#include "Unit1.h"
#include "Unit12.h"
#include "Unit3.h"
#include "Unit5.h"
#include "WindowLook.h"

TForm4* Form4 = nullptr;

namespace {

const String Greeting = QStringLiteral(u"你好!");
const String JournalSql = QStringLiteral("select * from xianjing");
// Days are stored as text in this form. AppendOpeningRow cuts the year and the month out of it by
// position and StoredDay parses it, so another form would break both.
const String DayFormat = QStringLiteral("yyyy-mm-dd");
const TColor FocusColour = TColor(0x00FEFDC9);

// These are the column names of xianjing. AddColumn also uses them as grid titles, so changing one
// changes both what is read and what is shown.
const String FieldNumber = QStringLiteral(u"序号");
const String FieldDay = QStringLiteral(u"日期");
const String FieldSummary = QStringLiteral(u"摘要");
const String FieldIncome = QStringLiteral(u"收入金额");
const String FieldExpense = QStringLiteral(u"支出金额");
const String FieldBalance = QStringLiteral(u"余额");
const String FieldHandler = QStringLiteral(u"经办人");

// The stored 日期 is always read as "yyyy-mm-dd", whatever the settings.
TDateTime StoredDay(const String& Text)
{
    TFormatSettings settings;
    settings.ShortDateFormat = DayFormat;
    settings.DateSeparator = u'-';
    return StrToDate(Text, settings);
}

// Raises the conversion error for a text that is no amount, so that such a
// text is never written.
void CheckAmount(const String& Text)
{
    (void)ParseAmount(Text);
}

String Trimmed(const TControl* Control)
{
    return Trim(Control->GetText());
}

Integer ShowGreeting(const String& Text, UINT Flags = MB_OK)
{
    return Application->MessageBox(Text, Greeting, Flags);
}

} // namespace

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner)
{
    // CreateQueries has to run before CreateGrid, which attaches the grid to DataSource1.
    SetUpWindow(*this, QStringLiteral(u"日记帐录入"), 847, 624);
    CreateQueries();
    CreateToolBar();
    CreateEntryFields();
    CreateStatusBar();
    CreateGrid();
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

// ---- Layout ----------------------------------------------------------------

void TForm4::CreateQueries()
{
    ADOQuery1 = NewQuery(this, ctStatic);
    ADOQuery1->SQL()->Add(QStringLiteral(u"select * from xianjing order by 序号"));
    // The two handlers work as a pair: the first notes the amounts while the row still exists, the
    // second takes them out of the totals once it is gone.
    ADOQuery1->BeforeDelete = [this](TDataSet* DataSet) { ADOQuery1BeforeDelete(DataSet); };
    ADOQuery1->AfterDelete = [this](TDataSet* DataSet) { ADOQuery1AfterDelete(DataSet); };
    ADOQuery2 = NewQuery(this);
    ADOQuery3 = NewQuery(this);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
}

void TForm4::CreateToolBar()
{
    CoolBar1 = new TCoolBar(this);
    CoolBar1->SetParent(this);
    CoolBar1->SetAlign(alTop);
    CoolBar1->SetHeight(45);

    ImageList1 = new TImageList(this);
    // The buttons below pass the TEntryIcon values themselves as image indexes, so each icon must
    // stand in this list at the position equal to its value.
    for (TEntryIcon icon : {eiSave, eiEdit, eiSaveEdit, eiDelete, eiQuery, eiHelp, eiBack})
        ImageList1->AddMasked(DrawEntryIcon(icon).get(), clFuchsia);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetParent(CoolBar1);
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonWidth(98);
    ToolBar1->SetButtonHeight(37);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetShowCaptions(true);
    SetSongFont(ToolBar1->GetFont(), -14);
    TCoolBand* band = CoolBar1->GetBands()->Add();
    band->SetMinHeight(45);
    band->SetControl(ToolBar1);

    ToolButton1 = AddToolButton(ToolBar1, QStringLiteral(u"   保存记录  "), eiSave, [this](TObject* s) { ToolButton1Click(s); });
    ToolButton7 = AddToolButton(ToolBar1, QStringLiteral(u"修改记录"), eiEdit, [this](TObject* s) { ToolButton7Click(s); });
    ToolButton5 = AddToolButton(ToolBar1, QStringLiteral(u"保存修改"), eiSaveEdit, [this](TObject* s) { ToolButton5Click(s); });
    ToolButton2 = AddToolButton(ToolBar1, QStringLiteral(u"删除"), eiDelete, [this](TObject* s) { ToolButton2Click(s); });
    ToolButton3 = AddToolButton(ToolBar1, QStringLiteral(u"查询"), eiQuery, [this](TObject* s) { ToolButton3Click(s); });
    ToolButton8 = AddToolButton(ToolBar1, QStringLiteral(u"帮助"), eiHelp, [this](TObject* s) { ToolButton8Click(s); });
    ToolButton4 = AddToolButton(ToolBar1, QStringLiteral(u"返回"), eiBack, [this](TObject* s) { ToolButton4Click(s); });
}

void TForm4::CreateEntryFields()
{
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(this);
    GroupBox1->SetAlign(alTop);
    GroupBox1->SetTop(45);
    GroupBox1->SetHeight(144);
    SetSongFont(GroupBox1->GetFont(), -14);

    // The fields of a line start 4 above its label, so that text and caption look level: line2 is
    // 48, which puts the edits of that line at 44.
    constexpr Integer leftLabel = 24, leftField = 104, rightLabel = 360, rightField = 432;
    constexpr Integer line1 = 18, line2 = 48, line3 = 78, line4 = 108;

    AddLabel(QStringLiteral(u"日期"), leftLabel, line1);
    dtp = new TDateTimePicker(this);
    dtp->SetParent(GroupBox1);
    dtp->SetBounds(leftField, line1 - 4, 186, 24);
    dtp->SetTabOrder(0);
    dtp->OnKeyPress = [this](TObject* s, Char& k) { dtpKeyPress(s, k); };
    SetFocusColours(dtp);

    AddLabel(QStringLiteral(u"收入金额"), leftLabel, line2);
    Edit1 = AddEdit(leftField, line2, 2);
    Edit1->OnKeyPress = [this](TObject* s, Char& k) { Edit1KeyPress(s, k); };
    Edit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Edit1KeyDown(s, k, sh); };
    SetFocusColours(Edit1);

    AddLabel(QStringLiteral(u"支出金额"), leftLabel, line3);
    Edit2 = AddEdit(leftField, line3, 3);
    Edit2->OnKeyPress = [this](TObject* s, Char& k) { Edit2KeyPress(s, k); };
    Edit2->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Edit2KeyDown(s, k, sh); };
    SetFocusColours(Edit2);

    AddLabel(QStringLiteral(u"余  额"), rightLabel, line2);
    Edit3 = AddEdit(rightField, line2, 4);
    // The balance field keeps its own colour. SetFocusColours is left out for it, since its exit
    // handler would turn the field white.
    Edit3->SetColor(clInfoBk);
    Edit3->OnKeyPress = [this](TObject* s, Char& k) { Edit3KeyPress(s, k); };

    AddLabel(QStringLiteral(u"经办人"), rightLabel, line3);
    Edit5 = AddEdit(rightField, line3, 6);
    Edit5->OnKeyPress = [this](TObject* s, Char& k) { Edit5KeyPress(s, k); };
    Edit5->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Edit5KeyDown(s, k, sh); };
    SetFocusColours(Edit5);

    AddLabel(QStringLiteral(u"摘要"), leftLabel, line4);
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetParent(GroupBox1);
    ComboBox1->SetBounds(leftField, line4 - 4, 537, 22);
    ComboBox1->SetStyle(csDropDown);
    ComboBox1->SetDropDownCount(20);
    ComboBox1->SetTabOrder(1);
    ComboBox1->OnKeyPress = [this](TObject* s, Char& k) { ComboBox1KeyPress(s, k); };
    ComboBox1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { ComboBox1KeyDown(s, k, sh); };
    ComboBox1->OnDblClick = [this](TObject* s) { ComboBox1DblClick(s); };
    SetFocusColours(ComboBox1);

    BitBtn2 = new TBitBtn(this);
    BitBtn2->SetParent(GroupBox1);
    BitBtn2->SetBounds(leftField + 537 + 8, line4 - 6, 130, 26);
    BitBtn2->SetCaption(QStringLiteral(u"选择常用摘要"));
    BitBtn2->SetGlyph(DrawEntryIcon(eiSummary).get());
    BitBtn2->SetTabOrder(5);
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
}

void TForm4::AddLabel(const String& Caption, Integer Left, Integer Top)
{
    auto* label = new TLabel(this);
    label->SetParent(GroupBox1);
    label->SetLeft(Left);
    label->SetTop(Top);
    label->SetCaption(Caption);
}

TEdit* TForm4::AddEdit(Integer Left, Integer Top, Integer TabOrder)
{
    auto* edit = new TEdit(this);
    edit->SetParent(GroupBox1);
    edit->SetBounds(Left, Top - 4, 186, 22);
    edit->SetTabOrder(TabOrder);
    return edit;
}

void TForm4::SetFocusColours(TWinControl* Control)
{
    // The handlers capture the control itself, to which they belong, so the pointer lasts as long
    // as they do. They take the place of any enter and exit handlers set before.
    Control->OnEnter = [Control](TObject*) { Control->SetColor(FocusColour); };
    Control->OnExit = [Control](TObject*) { Control->SetColor(clWhite); };
}

void TForm4::CreateGrid()
{
    DBGridQz1 = new TDBGridQz(this);
    DBGridQz1->SetParent(this);
    DBGridQz1->SetAlign(alClient);
    DBGridQz1->SetDataSource(DataSource1);
    DBGridQz1->SetFlat(true);
    SetSongFont(DBGridQz1->GetFont(), -14);
    SetSongFont(DBGridQz1->GetTitleFont(), 15);
    DBGridQz1->SetOptions({dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                           dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit});
    DBGridQz1->SetOptionsQz({dghFixed3D, dghHighlightFocus, dghClearSelection, dghDblClickOptimizeColWidth,
                             dghDialogFind, dghColumnResize, dghColumnMove});
    DBGridQz1->SetIndicatorOptions({gioShowRowIndicatorQz});
    // The grid shows the journal and changes none of it: rows are written,
    // corrected and deleted through the window's buttons, which keep the
    // balances and the totals.
    DBGridQz1->SetAllowedOperations({});
    DBGridQz1->SetOddRowColor(TColor(0x00FEFDC9));
    DBGridQz1->GetFooterParams()->SetColor(clWindow);
    DBGridQz1->GetGridLineParams()->SetVertEmptySpaceStyle(dessNonQz);
    AddColumn(FieldDay, 88, taLeftJustify);
    AddColumn(FieldSummary, 336, taLeftJustify);
    AddColumn(FieldIncome, 111, taRightJustify);
    AddColumn(FieldExpense, 95, taRightJustify);
    AddColumn(FieldBalance, 99, taRightJustify);
    AddColumn(FieldHandler, 96, taLeftJustify);
    DBGridQz1->OnCellClick = [this](TColumnQz* c) { DBGridQz1CellClick(c); };
    DBGridQz1->OnDblClick = [this](TObject* s) { DBGridQz1DblClick(s); };
}

void TForm4::AddColumn(const String& FieldName, Integer Width, TAlignment Alignment)
{
    TDBGridColumnQz* column = DBGridQz1->GetColumns()->Add();
    column->SetFieldName(FieldName);
    column->SetWidth(Width);
    column->SetAlignment(Alignment);
    column->GetTitle()->SetCaption(FieldName);
    column->GetTitle()->SetAlignment(taCenter);
}

void TForm4::CreateStatusBar()
{
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    // ShowKeptTotals writes the income total to panel 0 and the expense total to panel 1, so these
    // two must exist before the totals are first shown.
    for (Integer width : {250, 250, 50})
        StatusBar1->GetPanels()->Add()->SetWidth(width);
}

// ---- Showing, totals and the summary list -----------------------------------

void TForm4::FormShow(TObject*)
{
    Reopen(ADOQuery2, QStringLiteral("select * from changyongzheyao"));
    FillSummaryList(ADOQuery2);
    ReopenJournal(JournalSql);
    // The balance field shows the last row's balance, so the journal has to stand on that row
    // before the text is read. ToolButton1Click refuses to record while this field is blank.
    ADOQuery1->Last();
    Edit3->SetText(JournalText(FieldBalance));
    dtp->SetDate(Date());
    ShowTotals();
}

// Refills the drop-down list from an open data set that has the column 常用摘要; Form3 passes its own
// query as well. The data set is left at its end, and a summary already typed in the combo box is
// lost.
void TForm4::FillSummaryList(TDataSet* Summaries)
{
    ComboBox1->Clear();
    ComboBox1->SetText(String());
    TField* summary = Summaries->FieldByName(QStringLiteral(u"常用摘要"));
    for (Summaries->First(); !Summaries->GetEof(); Summaries->Next())
        ComboBox1->GetItems()->Add(summary->GetAsString());
}

void TForm4::ShowTotals()
{
    // Reads the totals anew even when they are known, unlike ShowKeptTotals, which does so only
    // when they are not.
    ReadTotals();
    ShowKeptTotals();
}

// The database adds up both columns in one pass without handing over the
// rows; the kept totals stand for them from now on.
void TForm4::ReadTotals()
{
    // Cleared before the reading and set again only after both totals have arrived, so that an
    // error in between cannot leave one new and one old total marked as known.
    FTotalsKnown = false;
    Reopen(ADOQuery3, QStringLiteral(u"select amount_total(收入金额) as income, amount_total(支出金额) as expense "
                                     u"from xianjing"));
    auto total = [this](const char* Name) {
        const String text = ADOQuery3->FieldByName(QString::fromLatin1(Name))->GetAsString();
        // An empty result, as from a journal without amounts, counts as zero instead of going
        // through StoredAmount.
        return text.isEmpty() ? TAmount() : StoredAmount(text);
    };
    FIncomeTotal = total("income");
    FExpenseTotal = total("expense");
    ADOQuery3->Close();
    FTotalsKnown = true;
}

TAmount TForm4::SumIncome(TADOQuery* Query) { return SumColumn(Query, QStringLiteral(u"收入金额")); }

TAmount TForm4::SumExpense(TADOQuery* Query) { return SumColumn(Query, QStringLiteral(u"支出金额")); }

// Adds up one column row by row in the program. The statement of the passed query is replaced and
// the query is left open at its end, so it should not be one whose rows or position are still
// needed.
TAmount TForm4::SumColumn(TADOQuery* Query, const String& FieldName)
{
    Reopen(Query, QStringLiteral("select * from xianjing"));
    TField* field = Query->FieldByName(FieldName);
    TAmount total;
    for (Query->First(); !Query->GetEof(); Query->Next()) {
        const String text = field->GetAsString();
        if (!text.isEmpty())
            total += StoredAmount(text);
    }
    return total;
}

void TForm4::ShowKeptTotals()
{
    // ShowTotals comes back here after ReadTotals, which either sets FTotalsKnown or raises, so
    // the two methods do not call each other endlessly.
    if (!FTotalsKnown) {
        ShowTotals();
        return;
    }
    TStatusPanels* panels = StatusBar1->GetPanels();
    panels->Items(0)->SetText(QStringLiteral(u"收入累计金额：") + AmountText(FIncomeTotal));
    panels->Items(1)->SetText(QStringLiteral(u"支出累计金额：") + AmountText(FExpenseTotal));
}

// Gives the amounts of the row ADOQuery1 stands on as stored texts. Callers that compare before
// and after must be on the same row both times.
TForm4::TRowAmounts TForm4::CurrentRowAmounts() const
{
    return {JournalText(FieldIncome), JournalText(FieldExpense)};
}

// Each amount counts as amount_total counts it: an empty text adds nothing.
// Totals not known are read from the journal, which holds the change. A
// total out of range raises EOverflow: the change runs in a transaction,
// which the error undoes, so that no stored row leaves the totals unreadable.
void TForm4::ChangeTotals(const TRowAmounts& Removed, const TRowAmounts& Added)
{
    // A fresh reading already includes the change, so applying the difference as well would count
    // it twice.
    if (!FTotalsKnown) {
        ReadTotals();
        return;
    }
    auto amount = [](const String& Text) { return Text.isEmpty() ? TAmount() : StoredAmount(Text); };
    // Correcting an income of 500 to 300 with a total of 2000 gives 2000 − 500 + 300 = 1800. Both
    // results are worked out before either is kept, so an overflow in the second leaves both old
    // totals in place.
    const TAmount income = FIncomeTotal - amount(Removed.Income) + amount(Added.Income);
    const TAmount expense = FExpenseTotal - amount(Removed.Expense) + amount(Added.Expense);
    FIncomeTotal = income;
    FExpenseTotal = expense;
}

void TForm4::ReopenJournal(const String& Sql)
{
    // A bookmark belongs to the rows of the present opening; kept over a new one, it could no
    // longer be relied on to name the loaded row.
    ADOQuery1->FreeBookmark(FLoadedRow);
    // The version is noted before the rows are read. A change that falls between the two then
    // shows as a difference in OpenJournal and costs one more reading, whereas the other order
    // would hide it.
    FJournalVersion = DataVersion();
    Reopen(ADOQuery1, Sql);
}

void TForm4::OpenJournal()
{
    // The rows held are good only if the query is open, has the plain journal statement and was
    // read at the present data version. Trim takes off the line break that the text of a string
    // list ends with.
    if (ADOQuery1->GetActive() && Trim(ADOQuery1->SQL()->GetText()) == JournalSql &&
        DataVersion() == FJournalVersion)
        return;
    FTotalsKnown = false;
    ReopenJournal(JournalSql);
}

Int64 TForm4::DataVersion() const
{
    return Form1->ADOConnection1->Database().DataVersion();
}

String TForm4::JournalText(const String& FieldName) const
{
    return ADOQuery1->FieldByName(FieldName)->GetAsString();
}

// ---- Recording a new row -----------------------------------------------------

void TForm4::ToolButton1Click(TObject*)
{
    // Each balance is worked out from an earlier one, so nothing is recorded while the balance
    // field is blank.
    if (Trimmed(Edit3).isEmpty()) {
        ShowGreeting(QStringLiteral(u"你是第一次录入，请在余额里输入一个期初余额"));
        Edit1->Clear();
        Edit2->Clear();
        ComboBox1->SetFocus();
        return;
    }
    const String day = FormatDateTime(DayFormat, dtp->GetDate());
    // With no rows yet, the typed balance becomes the opening row, and the amount fields are not
    // looked at. That row carries no income or expense, so the totals need no refresh.
    if (ADOQuery1->IsEmpty()) {
        AppendOpeningRow(day);
        return;
    }
    if (!Trimmed(Edit1).isEmpty() && !Trimmed(Edit2).isEmpty()) {
        ShowGreeting(QStringLiteral(u"收支方不能同时输入金额."));
        return;
    }
    // OK goes back to the summary field; Cancel, which is the default button, records the row
    // without a summary.
    if (Trimmed(ComboBox1).isEmpty() &&
        ShowGreeting(QStringLiteral(u"建议你输入摘要进行说明,方便以后查询"),
                     MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK) {
        ComboBox1->SetFocus();
        return;
    }
    AppendAmountRow(day);
    ADOQuery1->Last();
    ShowKeptTotals();
}

void TForm4::AppendOpeningRow(const String& Day)
{
    const String opening = Trimmed(Edit3);
    // Checked before Append, so that a text that is no amount raises while no new row is pending.
    CheckAmount(opening);
    ADOQuery1->Append();
    // The first number is the day without its dashes: 2016-01-05 gives 20160105, and
    // NextSequenceNumber then continues with 20160106.
    ADOQuery1->FieldByName(FieldNumber)->SetAsInteger(StrToInt(String(Day).remove(u'-')));
    ADOQuery1->FieldByName(FieldDay)->SetAsString(Day);
    ADOQuery1->FieldByName(FieldSummary)->SetAsString(QStringLiteral(u"期初余额"));
    ADOQuery1->FieldByName(FieldBalance)->SetAsString(opening);
    ADOQuery1->FieldByName(QStringLiteral(u"年"))->SetAsString(Day.left(4));
    // Positions count from 0: in 2016-05-09 the two characters from position 5 are 05.
    ADOQuery1->FieldByName(QStringLiteral(u"月"))->SetAsString(Day.mid(5, 2));
    ADOQuery1->Post();
}

// The index on 序号 finds the largest one without reading the journal.
Integer TForm4::NextSequenceNumber()
{
    Reopen(ADOQuery3, QStringLiteral(u"select max(序号) as yy from xianjing"));
    TField* largest = ADOQuery3->FieldByName(QStringLiteral("yy"));
    // On an empty table max still returns one row, holding null; numbering then starts at 1.
    const Integer next = largest->IsNull() ? 1 : StrToInt(Trim(largest->GetAsString())) + 1;
    ADOQuery3->Close();
    return next;
}

// An income or an expense row after the newest one, with its balance. The
// row is appended to ADOQuery1, which holds it afterwards as stored; the
// loaded row is forgotten, as a reading of the journal would forget it. The
// row and the totals with it change together or not at all.
void TForm4::AppendAmountRow(const String& Day)
{
    const Integer number = NextSequenceNumber();
    // Another statement or an older reading could make Last stop at a row that is not the newest,
    // and the new balance would start from the wrong amount.
    OpenJournal();
    ADOQuery1->FreeBookmark(FLoadedRow);
    ADOQuery1->Last();
    TAmount balance = StoredAmount(JournalText(FieldBalance));
    const String income = Trimmed(Edit1);
    const String expense = Trimmed(Edit2);
    if (income.isEmpty() && expense.isEmpty())
        return; // nothing to record
    // Parsed before the transaction begins, so a wrong text raises with nothing to undo.
    const TAmount amount = ParseAmount(income.isEmpty() ? expense : income);
    // From a balance of 2000, an income of 1000 gives 3000, and an expense of 500 after that gives
    // 2500.
    balance = income.isEmpty() ? balance - amount : balance + amount;
    RunInTransaction([&] {
        ADOQuery1->Append();
        ADOQuery1->FieldByName(FieldNumber)->SetAsInteger(number);
        ADOQuery1->FieldByName(FieldDay)->SetAsString(Day);
        ADOQuery1->FieldByName(FieldSummary)->SetAsString(Trimmed(ComboBox1));
        ADOQuery1->FieldByName(income.isEmpty() ? FieldExpense : FieldIncome)->SetAsString(AmountText(amount));
        ADOQuery1->FieldByName(FieldBalance)->SetAsString(AmountText(balance));
        ADOQuery1->FieldByName(FieldHandler)->SetAsString(Trimmed(Edit5));
        ADOQuery1->Post();
        // Nothing is removed by an addition, hence the empty first argument. The amounts are read
        // back from the posted row, so the totals count what is stored.
        ChangeTotals({}, CurrentRowAmounts());
    });
    ADOQuery1->Last();
    (income.isEmpty() ? Edit2 : Edit1)->Clear();
    ComboBox1->SetText(String());
    Edit3->SetText(AmountText(balance));
}

// ---- The grid, the other windows ---------------------------------------------

void TForm4::DBGridQz1CellClick(TColumnQz*)
{
    // A click only previews the summary and the amounts; it does not load the row for saving. If
    // another row was loaded, it is forgotten, because SaveEdit would otherwise write the texts of
    // the clicked row into the loaded one.
    ComboBox1->SetText(JournalText(FieldSummary));
    Edit1->SetText(JournalText(FieldIncome));
    Edit2->SetText(JournalText(FieldExpense));
    // Bookmarks of the same row are equal byte for byte.
    if (ADOQuery1->GetBookmark() != FLoadedRow)
        ADOQuery1->FreeBookmark(FLoadedRow);
}

// While it is open, Form3 may set the text of ComboBox1 and refill its list.
void TForm4::BitBtn2Click(TObject*) { Form3->ShowModal(); }
void TForm4::ComboBox1DblClick(TObject*) { ComboBox1->SetDroppedDown(true); }
void TForm4::ToolButton3Click(TObject*) { Form5->ShowModal(); }
void TForm4::ToolButton8Click(TObject*) { Form12->Show(); }
void TForm4::ToolButton4Click(TObject*) { Close(); }

// ---- Loading a row for editing -------------------------------------------------

void TForm4::DBGridQz1DblClick(TObject*)
{
    if (ADOQuery1->IsEmpty()) {
        ShowGreeting(QStringLiteral(u"没有记录不能修改."));
        return;
    }
    LoadCurrentRow();
}

void TForm4::ToolButton7Click(TObject*) { LoadCurrentRow(); }

void TForm4::LoadCurrentRow()
{
    const TDateTime day = StoredDay(JournalText(FieldDay)); // may raise: nothing changed yet
    dtp->SetDate(day);
    ComboBox1->SetText(JournalText(FieldSummary));
    Edit1->SetText(JournalText(FieldIncome));
    Edit2->SetText(JournalText(FieldExpense));
    Edit3->SetText(JournalText(FieldBalance));
    Edit5->SetText(JournalText(FieldHandler));
    // Set last, so that SaveEdit accepts the row only once the fields hold its values.
    FLoadedRow = ADOQuery1->GetBookmark();
}

bool TForm4::LoadedRowValid() const
{
    // The bookmark is empty when no row has been loaded; otherwise it must still name a row of the
    // present ADOQuery1.
    return !FLoadedRow.isEmpty() && ADOQuery1->BookmarkValid(FLoadedRow);
}

// ---- Saving an edit ------------------------------------------------------------

void TForm4::ToolButton5Click(TObject*) { SaveEdit(); }

void TForm4::SaveEdit()
{
    if (ADOQuery1->IsEmpty()) {
        ShowGreeting(QStringLiteral(u"没有记录不能修改."));
        return;
    }
    if (!LoadedRowValid()) {
        ShowGreeting(QStringLiteral(u"你需要双击一条记录进行修改,然后再保存."));
        return;
    }
    // A row that stands alone has its balance saved as typed, since no earlier row gives one. With
    // more rows the balances are worked out instead, and the typed balance is not used.
    if (ADOQuery1->GetRecordCount() == 1) {
        SaveSingleRow();
        return;
    }
    SaveAmountRow();
}

// The opening row alone: its date, summary, handler and balance.
void TForm4::SaveSingleRow()
{
    const String balance = Trimmed(Edit3);
    CheckAmount(balance);
    RunInTransaction([&] {
        // The current row may have changed since loading, so the bookmark decides which row is
        // written. The amounts are not touched here, so the totals stay as they are.
        ADOQuery1->GotoBookmark(FLoadedRow);
        ADOQuery1->Edit();
        ADOQuery1->FieldByName(FieldDay)->SetAsString(FormatDateTime(DayFormat, dtp->GetDate()));
        ADOQuery1->FieldByName(FieldSummary)->SetAsString(Trimmed(ComboBox1));
        ADOQuery1->FieldByName(FieldHandler)->SetAsString(Trimmed(Edit5));
        ADOQuery1->FieldByName(FieldBalance)->SetAsString(balance);
        ADOQuery1->Post();
    });
}

void TForm4::SaveAmountRow()
{
    const String income = Trimmed(Edit1);
    const String expense = Trimmed(Edit2);
    if (income.isEmpty() && expense.isEmpty()) {
        ShowGreeting(QStringLiteral(u"借贷方都没有金额."));
        return;
    }
    if (!income.isEmpty() && !expense.isEmpty()) {
        ShowGreeting(QStringLiteral(u"借贷方不能同时输入金额."));
        return;
    }
    // Exactly one of the two is filled at this point, and it is checked before the transaction
    // starts.
    CheckAmount(income.isEmpty() ? expense : income);
    TRowAmounts before, after;
    RunInTransaction([&] {
        // The order matters: the old amounts must be read before RecalcBalances overwrites them,
        // and the new ones are read from the same row only because RecalcBalances returns to it.
        ADOQuery1->GotoBookmark(FLoadedRow);
        before = CurrentRowAmounts();
        RecalcBalances();
        after = CurrentRowAmounts();
        const String summary = Trimmed(ComboBox1);
        // A blank summary field leaves the stored summary as it was.
        if (!summary.isEmpty()) {
            ADOQuery1->Edit();
            ADOQuery1->FieldByName(FieldSummary)->SetAsString(summary);
            ADOQuery1->Post();
        }
        ChangeTotals(before, after);
    });
    // Reached only after the commit; when the change fails, the fields are not emptied here.
    dtp->SetDateTime(Now());
    Edit1->Clear();
    Edit2->Clear();
    Edit5->Clear();
    ComboBox1->SetText(String());
}

// Writes the typed amount into the current row and blanks the opposite one, so that the row holds
// an income or an expense but not both, then carries the balances on to the end of the journal.
void TForm4::RecalcBalances()
{
    // WalkBalances ends after the last row, so the place is noted here for the way back.
    const TBookmark row = ADOQuery1->GetBookmark();
    // With the controls disabled, the grid does not follow each step of the walk.
    WithControlsDisabled(ADOQuery1, [&] {
        if (!Trimmed(Edit1).isEmpty()) {
            Edit2->Clear();
            ADOQuery1->Edit();
            ADOQuery1->FieldByName(FieldExpense)->SetAsString(String());
            ADOQuery1->FieldByName(FieldIncome)->SetAsString(Trimmed(Edit1));
            ADOQuery1->Post();
        }
        if (!Trimmed(Edit2).isEmpty()) {
            Edit1->Clear();
            ADOQuery1->Edit();
            ADOQuery1->FieldByName(FieldExpense)->SetAsString(Trimmed(Edit2));
            ADOQuery1->FieldByName(FieldIncome)->SetAsString(String());
            ADOQuery1->Post();
        }
        WalkBalances();
        ADOQuery1->GotoBookmark(row);
    });
}

// Each row's balance follows from the row before it: + income or − expense.
// A row with neither amount keeps its balance; the first row is never
// changed. The walk starts at the current row, at the second row when that
// is the first, and ends after the last row. A balance that comes out as it
// is stored is not written again.
void TForm4::WalkBalances()
{
    // The field objects follow the query, so after each move they read and write the row that has
    // become current.
    TField* balance = ADOQuery1->FieldByName(FieldBalance);
    TField* income = ADOQuery1->FieldByName(FieldIncome);
    TField* expense = ADOQuery1->FieldByName(FieldExpense);
    ADOQuery1->Prior(); // stays on the first row
    // With balances 2000, 3000 and 2500, from an income of 1000 and an expense of 500, raising the
    // income to 1200 makes the walk write 3200 and then 2700.
    String previous = Trim(balance->GetAsString());
    for (ADOQuery1->Next(); !ADOQuery1->GetEof(); ADOQuery1->Next()) {
        const String in = Trim(income->GetAsString());
        const String out = Trim(expense->GetAsString());
        String stored = balance->GetAsString();
        // The two tests differ exactly when one amount is present. Any other row, or one without a
        // balance before it, is left alone and passes its stored balance on.
        if (!previous.isEmpty() && in.isEmpty() != out.isEmpty()) {
            const TAmount base = StoredAmount(previous);
            String next = AmountText(in.isEmpty() ? base - StoredAmount(out) : base + StoredAmount(in));
            // Texts are compared, not amounts, so a balance spelled otherwise than AmountText
            // spells it is rewritten in that form.
            if (next != stored) {
                ADOQuery1->Edit();
                balance->SetAsString(next);
                ADOQuery1->Post();
                stored = std::move(next);
            }
        }
        previous = Trim(stored);
    }
}

void TForm4::RunInTransaction(const std::function<void()>& Change)
{
    TADOConnection* connection = Form1->ADOConnection1;
    // Outside the try block: if the transaction cannot be started, there is nothing to roll back.
    // The commit is inside, so a commit that fails is undone like any other error.
    connection->BeginTrans();
    try {
        Change();
        connection->CommitTrans();
    } catch (...) {
        FTotalsKnown = false; // the kept totals may count undone changes
        // An edit or new row not yet posted is dropped first. After the rollback, ADOQuery1 may
        // still hold undone values, so the journal is read again, which also forgets the loaded
        // row; the error then goes on to the caller.
        ADOQuery1->Cancel();
        connection->RollbackTrans();
        ReopenJournal(JournalSql);
        ADOQuery1->Last();
        throw;
    }
}

// ---- Deleting a row --------------------------------------------------------------

void TForm4::ToolButton2Click(TObject*)
{
    if (ADOQuery1->IsEmpty()) {
        Edit3->Clear();
        ShowGreeting(QStringLiteral(u"己没记录删了\r可以输入一个余额然后点增加重新录入"));
        return;
    }
    if (MessageDlg(QStringLiteral(u"你确定要删除这条记录吗？"), mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    try {
        // When this raises, the change has already been undone and the journal reopened, so only
        // the message remains to be shown.
        RunInTransaction([this] { DeleteCurrentRow(); });
    } catch (const Exception&) {
        ShowGreeting(QStringLiteral(u"很抱谦!你可能需要返回重新打开,就可以删除了."));
    }
}

// Deletes the current row and walks the balances from the row before it
// (from the new first row when the first row went).
void TForm4::DeleteCurrentRow()
{
    TBookmark previous;
    // MoveBy returns the number of rows moved, so 0 means that the first row is current and
    // previous stays empty. Otherwise Next returns to the row to be deleted.
    if (ADOQuery1->MoveBy(-1) != 0) {
        previous = ADOQuery1->GetBookmark();
        ADOQuery1->Next();
    }
    // The delete handlers run within this call, and the renumbering leaves the query at its end.
    // That is why the position is set again below.
    ADOQuery1->Delete();
    if (ADOQuery1->IsEmpty())
        return;
    if (previous.isEmpty())
        ADOQuery1->First();
    else
        ADOQuery1->GotoBookmark(previous);
    const TBookmark start = ADOQuery1->GetBookmark();
    WithControlsDisabled(ADOQuery1, [&] {
        // With balances 2000, 3000 and 2500, deleting the middle income of 1000 leaves the expense
        // of 500 with 2000 − 500 = 1500. If the first row went instead, 3000 stays as the new
        // starting balance and 2500 still follows from it.
        WalkBalances();
        ADOQuery1->GotoBookmark(start);
    });
}

void TForm4::ADOQuery1BeforeDelete(TDataSet*)
{
    // After the delete these amounts could no longer be read from the query.
    FDeletedRow = CurrentRowAmounts();
}

// Every delete through ADOQuery1 takes the row's amounts out of the totals
// and renumbers 序号 from 0 in the order of entry.
void TForm4::ADOQuery1AfterDelete(TDataSet*)
{
    ChangeTotals(FDeletedRow, {});
    ADOQuery1->First();
    WithControlsDisabled(ADOQuery1, [this] {
        TField* number = ADOQuery1->FieldByName(FieldNumber);
        // Three remaining rows are numbered 0, 1 and 2, and NextSequenceNumber then gives 3.
        for (Integer n = 0; !ADOQuery1->GetEof(); ++n) {
            ADOQuery1->Edit();
            number->SetAsInteger(n);
            ADOQuery1->Post();
            ADOQuery1->Next();
        }
    });
}

// ---- Keyboard and focus ------------------------------------------------------------

// Besides the characters of an amount, the editing shortcuts pass: Ctrl+A,
// Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z, which arrive as the characters 1, 3,
// 22, 24 and 26. Pasted text is checked as an amount when the row is saved.
void TForm4::FilterAmountChar(Char& Key)
{
    const bool amountChar = Key == u'\b' || Key == u'\r' || Key == u'-' || Key == u'.' || (Key >= u'0' && Key <= u'9');
    const bool shortcut = Key == u'\x01' || Key == u'\x03' || Key == u'\x16' || Key == u'\x18' || Key == u'\x1a';
    if (!amountChar && !shortcut) {
        Beep();
        // A key set to zero does not reach the edit. The test goes character by character, so a
        // misplaced minus sign or point passes here and is left to ParseAmount.
        Key = Char();
    }
}

void TForm4::dtpKeyPress(TObject*, Char& Key)
{
    // Enter leads from the date through income, expense and handler to the summary, where it
    // records the row.
    if (Key == u'\r')
        Edit1->SetFocus();
}

// The text is looked at before the character goes in: the other amount is
// emptied from the second typed character on.
void TForm4::Edit1KeyPress(TObject*, Char& Key)
{
    const Char typed = Key;
    FilterAmountChar(Key);
    // Typing 50 leaves Edit2 alone at the 5, when this field is still blank, and empties it at the
    // 0. After a single digit, the Enter that moves on does it.
    if (!Edit1->GetText().isEmpty())
        Edit2->Clear();
    if (typed == u'\r')
        Edit2->SetFocus();
}

void TForm4::Edit2KeyPress(TObject*, Char& Key)
{
    const Char typed = Key;
    FilterAmountChar(Key);
    if (!Edit2->GetText().isEmpty())
        Edit1->Clear();
    if (typed == u'\r')
        Edit5->SetFocus();
}

void TForm4::Edit3KeyPress(TObject*, Char& Key)
{
    // With no row or one row the balance can still be typed, as it is then the opening balance.
    // From two rows on, the key is swallowed before the message appears.
    if (ADOQuery1->GetRecordCount() >= 2) {
        Key = Char();
        ShowGreeting(QStringLiteral(u"余额不能直接修改,只能通过增加和减少调整余额."));
    }
}

void TForm4::Edit5KeyPress(TObject*, Char& Key)
{
    if (Key == u'\r')
        ComboBox1->SetFocus();
}

void TForm4::ComboBox1KeyPress(TObject*, Char& Key)
{
    if (Key != u'\r')
        return;
    // Enter records the row if an amount is filled in and puts the focus back on that amount for
    // the next entry. A recorded income leaves both amount fields blank, so the second test does
    // not record it again.
    if (!Trimmed(Edit1).isEmpty()) {
        ToolButton1Click(this);
        Edit1->SetFocus();
    }
    if (!Trimmed(Edit2).isEmpty()) {
        ToolButton1Click(this);
        Edit2->SetFocus();
    }
}

// The arrow keys move the focus and still reach the control.
void TForm4::Edit1KeyDown(TObject*, Word& Key, TShiftState)
{
    // Down leads from income through expense and handler to the summary and from there to the
    // date; Up goes the opposite way. Right works like Down in this field alone.
    if (Key == VK_RIGHT || Key == VK_DOWN)
        Edit2->SetFocus();
    else if (Key == VK_UP)
        dtp->SetFocus();
}

void TForm4::Edit2KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_DOWN)
        Edit5->SetFocus();
    else if (Key == VK_UP)
        Edit1->SetFocus();
}

void TForm4::Edit5KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_DOWN)
        ComboBox1->SetFocus();
    else if (Key == VK_UP)
        Edit2->SetFocus();
}

void TForm4::ComboBox1KeyDown(TObject*, Word& Key, TShiftState)
{
    // Down closes the ring at the date, which has no arrow handler here, so the arrows do not lead
    // on from it.
    if (Key == VK_UP)
        Edit5->SetFocus();
    else if (Key == VK_DOWN)
        dtp->SetFocus();
}
