// Aggregate calls of a report (SUM, AVG, MIN, MAX, COUNT in memo
// expressions): found in the memos of footers and summaries before a run,
// fed with every record of their data band while the report runs, and
// answered from there when a memo is evaluated.
#pragma once

#include "zmoClassMemo.h"
#include "zmoClassRoot.h"

#include <map>
#include <memory>
#include <vector>

class TzmoAggregateItem : public TObject {
    T_CLASS(TzmoAggregateItem, TObject)
public:
    enum : Byte { akSum, akAvg, akMin, akMax, akCount };

    // The current record of Band: Calc(Expression), counted and combined
    // into the column's value (VColumn >= 1), the open keep block or the
    // total.
    void AddValue(Integer AVColumn);
    void Undo();
    // Keeps a running total that has counted; Always resets it too.
    void Reset(bool Always = false);
    void StartKeep();
    void EndKeep();
    // The value of the call for VColumn; Null gives 0.
    Variant Result() const;

    Byte Kind = akSum;
    TObjectRef<TzmoDataBand> Band;
    bool CountInvisible = false;
    bool RunningTotal = false;
    String Expression;
    bool InPageFooter = false;
    // Per vertical column, grown on demand; empty until a column is used.
    std::vector<Variant> Values;
    Integer Count = 0;
    std::vector<Integer> Counts;
    Variant Value = Null();
    bool Keeping = false;
    Integer LastCount = 0;
    Variant PrevOutputValue = Null();
    String SourceMemoName;
    String OriginalText;
    TObjectRef<TzmoBand> HostBand;
    TzmoReport* Report = nullptr;
    Integer TempCount = 0;
    Variant TempValue = Null();
    Integer VColumn = 0;

private:
    void Combine(Variant& Accumulator, const Variant& V) const;
};

class TzmoAggregateList : public TObject {
    T_CLASS(TzmoAggregateList, TObject)
public:
    explicit TzmoAggregateList(TzmoReport* AReport);
    ~TzmoAggregateList() override;

    void Clear();
    Integer Count() const { return Integer(FList.size()); }
    TzmoAggregateItem* Items(Integer Index) const { return FList[size_t(Index)].get(); }
    // Creates the items of the calls in the footer and summary memos of a
    // report page whose band tree is built.
    void AddPage(TzmoReportPage* Page);
    void AddValue(TzmoBand* Band, Integer VColumn);
    void Undo(TzmoBand* Band);
    void Reset(TzmoBand* Band);
    void StartKeep();
    void EndKeep();
    void ClearValues();
    // The value of the call as the band ShowingBand shows it; Null when no
    // item matches.
    Variant GetValue(const String& Name, const String& Expression, TzmoBand* Band, Integer Flags,
                     TzmoBand* ShowingBand, Integer VColumn);
    // Scans a memo's expressions with Default as the band of calls that
    // name none.
    void ScanMemo(TzmoCustomMemoView* Memo, TzmoDataBand* Default);

    TzmoReport* Report;

private:
    struct TScan {
        TzmoCustomMemoView* Memo;
        TzmoDataBand* Default;
        // The variables scanned, by index, with the fewest variables
        // through which each was reached.
        mutable std::map<Integer, Integer> Variables;
    };
    void ScanDataBand(TzmoBand* Band);
    void ScanChain(TzmoBand* Band, TzmoDataBand* Default);
    void ScanExpression(const String& Expr, const TScan& Scan, Integer Depth);
    bool ScanVariable(const String& Name, const TScan& Scan, Integer Depth);
    void Walk(const String& Text, const TScan& Scan, Integer Depth);
    void AddItem(const String& Call, const QStringList& Arguments, const TScan& Scan);

    std::vector<std::unique_ptr<TzmoAggregateItem>> FList;
};

// 0 SUM, 1 AVG, 2 MIN, 3 MAX, 4 anything else (COUNT), ignoring case.
Byte zmoAggregateKind(const String& Name);
