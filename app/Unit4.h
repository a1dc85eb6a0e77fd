// The journal entry window: records receipts and payments with their running
// balances, loads a row for correction, saves the correction or deletes a
// row, and re-computes the balances of the rows that follow.
#pragma once

#include "ADODB.h"
#include "Amounts.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBGridQz.h"

class TForm4 : public TForm {
    T_CLASS(TForm4, TForm)
public:
    explicit TForm4(TComponent* AOwner);

    TCoolBar* CoolBar1;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1; // 保存记录
    TToolButton* ToolButton7; // 修改记录
    TToolButton* ToolButton5; // 保存修改
    TToolButton* ToolButton2; // 删除
    TToolButton* ToolButton3; // 查询
    TToolButton* ToolButton8; // 帮助
    TToolButton* ToolButton4; // 返回
    TImageList* ImageList1;
    TGroupBox* GroupBox1;
    TDateTimePicker* dtp;
    TEdit* Edit1; // 收入金额
    TEdit* Edit2; // 支出金额
    TEdit* Edit3; // 余额
    TEdit* Edit5; // 经办人
    TComboBox* ComboBox1; // 摘要
    TBitBtn* BitBtn2;     // 选择常用摘要
    TDBGridQz* DBGridQz1;
    TDataSource* DataSource1;
    TADOQuery* ADOQuery1; // the grid and every row change
    TADOQuery* ADOQuery2; // the summary list
    TADOQuery* ADOQuery3; // the status totals and the largest 序号
    TStatusBar* StatusBar1;

    // Reads the totals of 收入金额 and 支出金额 over the whole journal
    // through ADOQuery3 and puts them into the status bar.
    void ShowTotals();
    // The total of 收入金额 (SumExpense: 支出金额) over the whole journal,
    // read row by row through Query reopened on it; empty texts add
    // nothing, a text that is no amount raises the conversion error.
    TAmount SumIncome(TADOQuery* Query);
    TAmount SumExpense(TADOQuery* Query);
    // Empties ComboBox1 and lists the 常用摘要 of every row of Summaries,
    // from the first row; Summaries is left at its end.
    void FillSummaryList(TDataSet* Summaries);

    void FormShow(TObject* Sender);
    void ToolButton1Click(TObject* Sender);
    void ToolButton7Click(TObject* Sender);
    void ToolButton5Click(TObject* Sender);
    void ToolButton2Click(TObject* Sender);
    void ToolButton3Click(TObject* Sender);
    void ToolButton8Click(TObject* Sender);
    void ToolButton4Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void ComboBox1DblClick(TObject* Sender);
    void DBGridQz1CellClick(TColumnQz* Column);
    void DBGridQz1DblClick(TObject* Sender);
    void ADOQuery1BeforeDelete(TDataSet* DataSet);
    void ADOQuery1AfterDelete(TDataSet* DataSet);

    void dtpKeyPress(TObject* Sender, Char& Key);
    void Edit1KeyPress(TObject* Sender, Char& Key);
    void Edit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void Edit2KeyPress(TObject* Sender, Char& Key);
    void Edit2KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void Edit3KeyPress(TObject* Sender, Char& Key);
    void Edit5KeyPress(TObject* Sender, Char& Key);
    void Edit5KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void ComboBox1KeyPress(TObject* Sender, Char& Key);
    void ComboBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // 保存修改: writes the fields into the loaded row and re-computes the
    // balances after it, all in one transaction.
    void SaveEdit();
    // Writes the typed amount into the current row and walks the balances
    // forward from it; returns to the row.
    void RecalcBalances();

private:
    void CreateToolBar();
    void CreateEntryFields();
    void AddLabel(const String& Caption, Integer Left, Integer Top);
    TEdit* AddEdit(Integer Left, Integer Top, Integer TabOrder);
    void CreateGrid();
    void AddColumn(const String& FieldName, Integer Width, TAlignment Alignment);
    void CreateStatusBar();
    void CreateQueries();
    TAmount SumColumn(TADOQuery* Query, const String& FieldName);
    void SetFocusColours(TWinControl* Control);

    // Reopens ADOQuery1 on Sql; the loaded row is forgotten.
    void ReopenJournal(const String& Sql);
    // ADOQuery1 open on the journal in the order of entry. The query holds
    // every stored row, as each change of this window goes through it, so it
    // is read again only when it is closed, holds another statement, or the
    // file was changed through another connection since it was read.
    void OpenJournal();
    Int64 DataVersion() const;
    String JournalText(const String& FieldName) const;
    void AppendOpeningRow(const String& Day);
    void AppendAmountRow(const String& Day);
    Integer NextSequenceNumber();
    // Fills the entry fields from the current row and remembers it.
    void LoadCurrentRow();
    bool LoadedRowValid() const;
    void SaveSingleRow();
    void SaveAmountRow();
    void DeleteCurrentRow();
    // The forward balance walk from the current row to the end.
    void WalkBalances();
    // Runs Change in one transaction on the shared connection; on an error
    // rolls back, shows the stored rows again and raises the error further.
    void RunInTransaction(const std::function<void()>& Change);
    // Drops a typed character that no amount holds, with the beep; the
    // editing shortcuts pass.
    static void FilterAmountChar(Char& Key);

    // The totals of the status bar are kept between two readings of the
    // journal: every recorded, edited or deleted row changes them by its
    // amounts through ChangeTotals, so they stay the sums a reading gives.
    struct TRowAmounts {
        String Income;
        String Expense;
    };
    TRowAmounts CurrentRowAmounts() const;
    // Called inside the change's transaction, after the change.
    void ChangeTotals(const TRowAmounts& Removed, const TRowAmounts& Added);
    // The kept totals read from the journal, not shown.
    void ReadTotals();
    // Both totals into the status bar: the kept ones, else read again.
    void ShowKeptTotals();

    // The row 修改记录 or the double click loaded; empty when none.
    TBookmark FLoadedRow;
    Int64 FJournalVersion = -1; // the file's data version when ADOQuery1 read it
    bool FTotalsKnown = false;  // the totals below are the journal's
    TAmount FIncomeTotal;
    TAmount FExpenseTotal;
    TRowAmounts FDeletedRow; // between the delete's two events
};

extern TForm4* Form4;

// The toolbar pictures of the entry and summaries windows, drawn here.
enum TEntryIcon { eiSave, eiEdit, eiSaveEdit, eiDelete, eiQuery, eiHelp, eiBack, eiAdd, eiPick, eiSummary };
// A 16 × 16 picture of Icon, transparent where it has the colour clFuchsia.
std::unique_ptr<TBitmap> DrawEntryIcon(TEntryIcon Icon);
