// Aggregate calls: found in footer and summary memos, fed record by
// record, answered for the band that shows them.
#include "zmoAggregate.h"
#include "fakes/ReportFakes.h"
#include "zmoReportLibrary.h"

#include "GuiDriver.h"
#include "kv_iinterpreter.h"

#include <gtest/gtest.h>

namespace {

// Checks how an aggregate list collects calls such as SUM(V) from memo texts, adds up records and
// answers for the band that shows the result. MemoOn writes the calls, ScanMemo or AddPage
// collects them, Feed passes records in, and Value asks for a total. All expressions read the one
// field current through the report's OnGetValue handler, so a record is simply the value held
// there when AddValue is called. A list has to collect its calls before it is fed.
class Aggregates : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvscriptInitialization();
        // The fake engine class is set only while the report is constructed and is cleared right
        // after, so the setting does not carry over to reports made later.
        InitializeReportLibrary();
        // The script needs an engine object.
        zmoEngineClass = TFakeEngine::StaticClass();
        report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        report->GetEngineOptions()->NewSilentMode = simSilent;
        // The handler answers V in either case, which lets a test write v. For other names it
        // leaves Value untouched.
        report->OnGetValue = [this](const String& Name, Variant& Value) {
            if (SameText(Name, QStringLiteral("V")))
                Value = current;
        };
        page = new TzmoReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        master = new TzmoMasterData(page);
        master->SetName(QStringLiteral("MasterData1"));
        footer = new TzmoFooter(page);
        footer->SetName(QStringLiteral("Footer1"));
        // The footer is tied to the data band by hand. Calls on it that name no band, such as
        // COUNT(), are expected to count the records of MasterData1.
        master->Footer = footer;
        page->MasterBands.push_back(master);
        ASSERT_TRUE(report->PrepareScript());
    }

    // Several memos may end up on one band, so each gets a name of its own.
    TzmoMemoView* MemoOn(TzmoBand* Band, const String& Text)
    {
        auto* memo = new TzmoMemoView(Band);
        memo->CreateUniqueName();
        memo->SetText(Text);
        return memo;
    }
    // Feeds the values as records of Band.
    void Feed(TzmoAggregateList& List, TzmoBand* Band, std::initializer_list<Variant> Values, Integer VColumn = 0)
    {
        // current must be set before AddValue, which evaluates the expressions for that record.
        for (const Variant& value : Values) {
            current = value;
            List.AddValue(Band, VColumn);
        }
    }
    // Without a Showing band the question is asked for the footer. Flags must equal those written
    // in the call, or the answer is Null.
    Variant Value(TzmoAggregateList& List, const char* Name, const char* Expression, Integer Flags = 0,
                  TzmoBand* Showing = nullptr, Integer VColumn = 0)
    {
        return List.GetValue(QString::fromLatin1(Name), QString::fromLatin1(Expression), nullptr, Flags,
                             Showing ? Showing : footer, VColumn);
    }

    // Declared before the report, so it is constructed earlier and destroyed later.
    TGuiDriver driver;
    std::unique_ptr<TzmoReport> report;
    TzmoReportPage* page = nullptr;
    TzmoMasterData* master = nullptr;
    TzmoFooter* footer = nullptr;
    Variant current = Null();
};

} // namespace

TEST_F(Aggregates, ScannerFindsTheCallsOfAnExpression)
{
    // The variable's value is itself an expression, so a memo that mentions only Total still
    // yields the MAX call, and yields it once however often Total is mentioned. Twice mentions
    // itself, which must not send the scan round forever.
    report->Variables()->SetVariable(QStringLiteral("Total"), QStringLiteral("MAX(V, MasterData1, 2)"));
    // Each level of variables would double the work if every mention were
    // scanned.
    report->Variables()->SetVariable(QStringLiteral("Twice"), QStringLiteral("Twice + Twice + SUM(V)"));
    const struct {
        const char* Text;
        const char* Calls; // OriginalText of each item, "|"-separated
    } cases[] = {
        {"[SUM(V)]", "SUM(V)"},
        {"[ 'SUM(V)' + \"AVG(V)\" ]", ""},
        {"[Total]", "MAX(V, MasterData1, 2)"},
        {"[Total + Total] [Total]", "MAX(V, MasterData1, 2)"},
        {"[Twice]", "SUM(V)"},
        {"[IIF(COUNT() > 0, sum(<V>), 0)]", "COUNT()|sum(<V>)"},
        {"[<MIN(V)>]", "MIN(V)"},
        {"[SUM]", ""},
        {"[金额SUM(V) + 合计 * AVG(V)]", "AVG(V)"},
        {"x [SUM(IIF(V > 1, V, 0), MasterData1, 1)] y [COUNT(MasterData1)]",
         "SUM(IIF(V > 1, V, 0), MasterData1, 1)|COUNT(MasterData1)"},
        {"[SUM(V) unclosed", ""},
    };
    // Each case gets a list of its own, so calls from an earlier memo cannot show up. The cases
    // also cover calls inside quotes, a name without brackets, a name that is the tail of a longer
    // word, and a bracket left open.
    for (const auto& c : cases) {
        TzmoAggregateList list(report.get());
        list.ScanMemo(MemoOn(footer, QString::fromUtf8(c.Text)), master);
        QStringList calls;
        for (Integer i = 0; i < list.Count(); ++i)
            calls << list.Items(i)->OriginalText;
        EXPECT_EQ(calls.join(u'|'), QString::fromUtf8(c.Calls)) << c.Text;
    }

    // A template's brackets nested a hundred thousand deep, closed or not,
    // are walked like shallow ones.
    const std::pair<String, String> deep[] = {
        {QString(100000, u'(') + QStringLiteral("SUM(V)") + QString(100000, u')'), QStringLiteral("SUM(V)")},
        {QStringLiteral("(<").repeated(50000) + QStringLiteral("MAX(V)"), QStringLiteral("MAX(V)")},
    };
    // A walk that called itself for each bracket could run out of stack at this depth.
    for (const auto& [expression, call] : deep) {
        TzmoAggregateList list(report.get());
        list.ScanMemo(MemoOn(footer, u'[' + expression + u']'), master);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0)->OriginalText, call);
    }

    TzmoAggregateList list(report.get());
    // No band is passed in, so the item's band can come only from the call's second argument.
    // Flags 3 is 1 for invisible records plus 2 for a running total. The commas inside IIF must
    // not split the first argument.
    list.ScanMemo(MemoOn(footer, QStringLiteral("[SUM(IIF(V > 1, V, 0), MasterData1, 3)]")), nullptr);
    ASSERT_EQ(list.Count(), 1);
    const TzmoAggregateItem* item = list.Items(0);
    EXPECT_EQ(item->Kind, TzmoAggregateItem::akSum);
    EXPECT_EQ(item->Expression, QStringLiteral("IIF(V > 1, V, 0)"));
    EXPECT_EQ(item->Band.Get(), master);
    EXPECT_TRUE(item->CountInvisible);
    EXPECT_TRUE(item->RunningTotal);
    EXPECT_EQ(item->HostBand.Get(), footer);
    EXPECT_FALSE(item->InPageFooter);
}

TEST_F(Aggregates, KindsCountAndCombine)
{
    MemoOn(footer, QStringLiteral("[SUM(V)] [AVG(V)] [MIN(V)] [MAX(V)] [COUNT()]"));
    TzmoAggregateList list(report.get());
    list.AddPage(page);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(Value(list, "MIN", "V"), Variant(0)) << "no records";
    // The sum is 2 + 4 = 6 and the average 6 / 2 = 3, while COUNT() takes in the Null record and
    // gives 3.
    Feed(list, master, {2, Null(), 4});
    // The lookup ignores case here, and blanks around the expression in the next line.
    EXPECT_EQ(Value(list, "SUM", "v"), Variant(6));
    EXPECT_EQ(Value(list, "AVG", " V "), Variant(3)) << "the Null record does not count";
    EXPECT_EQ(Value(list, "COUNT", ""), Variant(3));
    EXPECT_EQ(Value(list, "MIN", "V"), Variant(2));
    EXPECT_EQ(Value(list, "MAX", "V"), Variant(4));
    EXPECT_TRUE(VarIsNull(Value(list, "SUM", "V * 2"))) << "no such call";
    EXPECT_TRUE(VarIsNull(Value(list, "SUM", "V", 2))) << "other flags";
    EXPECT_TRUE(VarIsNull(Value(list, "SUM", "V", 0, master))) << "shown by another band";

    // The sum goes from 6 to 7, so True counts as 1 and not as the -1 some variant conversions
    // give.
    current = true;
    list.AddValue(master, 0);
    EXPECT_EQ(Value(list, "SUM", "V"), Variant(7)) << "True adds 1";

    list.Reset(footer);
    EXPECT_EQ(Value(list, "SUM", "V"), Variant(0)) << "restarts once its footer is out";
}

TEST_F(Aggregates, FlagsKeepRunningAndCountInvisibleRecords)
{
    // The two COUNT calls differ in their flags, so they are kept as separate totals.
    MemoOn(footer, QStringLiteral("[SUM(V, MasterData1, 2)] [COUNT(MasterData1, 1)] [COUNT()]"));
    TzmoAggregateList list(report.get());
    list.AddPage(page);
    Feed(list, master, {1, 2});
    // The record 3 arrives while the band is invisible: the call with flag 1 counts it, while the
    // plain count stays at 2 and the sum at 1 + 2 = 3.
    master->SetVisible(false);
    Feed(list, master, {3});
    master->SetVisible(true);
    EXPECT_EQ(Value(list, "COUNT", "", 1), Variant(3)) << "counts the invisible band's record";
    EXPECT_EQ(Value(list, "COUNT", ""), Variant(2));
    EXPECT_EQ(Value(list, "SUM", "V", 2), Variant(3));
    // The running sum keeps its 3 and reaches 13, while the plain count starts over and reaches 1.
    list.Reset(footer);
    Feed(list, master, {10});
    EXPECT_EQ(Value(list, "SUM", "V", 2), Variant(13)) << "a running total goes on";
    EXPECT_EQ(Value(list, "COUNT", ""), Variant(1));
    // Unlike Reset, this clears running totals too.
    list.ClearValues();
    EXPECT_EQ(Value(list, "SUM", "V", 2), Variant(0));
}

TEST_F(Aggregates, KeptRecordsMoveToTheNextPageFooter)
{
    auto* pageFooter = new TzmoPageFooter(page);
    MemoOn(pageFooter, QStringLiteral("[SUM(V)]"));
    TzmoAggregateList list(report.get());
    list.AddPage(page);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Items(0)->InPageFooter);
    Feed(list, master, {1, 2});
    // Records fed from here on are held apart, so the footer of the current page still shows 1 + 2
    // = 3.
    list.StartKeep();
    Feed(list, master, {4});
    EXPECT_EQ(Value(list, "SUM", "V", 0, pageFooter), Variant(3)) << "the kept block is not on this page";
    // The page's 3 is dropped but the held 4 survives, and with the next record it makes 4 + 8 =
    // 12. Reset has to come before EndKeep, as it does when a kept block moves to a new page.
    list.Reset(pageFooter);
    list.EndKeep();
    Feed(list, master, {8});
    EXPECT_EQ(Value(list, "SUM", "V", 0, pageFooter), Variant(12));
    // The last record leaves this page's total for the next one.
    list.Undo(master);
    // 12 less the last record's 8 leaves 4.
    EXPECT_EQ(Value(list, "SUM", "V", 0, pageFooter), Variant(4));
}

TEST_F(Aggregates, ColumnsGrowPastAThousand)
{
    MemoOn(footer, QStringLiteral("[SUM(V)] [COUNT()]"));
    TzmoAggregateList list(report.get());
    list.AddPage(page);
    // Each column receives its own number and then 1, so column 1500 holds 1501 and column 7 holds
    // 8, with two records in each.
    for (Integer column = 1; column <= 1500; ++column)
        Feed(list, master, {column, 1}, column);
    EXPECT_EQ(Value(list, "SUM", "V", 0, nullptr, 1500), Variant(1501));
    EXPECT_EQ(Value(list, "COUNT", "", 0, nullptr, 1200), Variant(2));
    EXPECT_EQ(Value(list, "SUM", "V", 0, nullptr, 7), Variant(8));
    // A column that was never fed answers 0, not Null.
    EXPECT_EQ(Value(list, "SUM", "V", 0, nullptr, 2000), Variant(0));
}
