// One band on the prepared page: stretching, fitting, page breaks and
// splitting, driven through an engine whose page and column breaks only
// open a new prepared page.
#include "PreparedPagesDump.h"
#include "zmoEngine.h"
#include "zmoReportLibrary.h"

#include "GuiDriver.h"
#include "zmoDMPClass.h"
#include "kv_iinterpreter.h"

#include <gtest/gtest.h>

namespace {

// Outputs single bands with ShowBand and checks the position reached, the breaks taken and a text
// dump of the prepared pages. The engine subclass replaces page and column breaks with a log entry
// and a new prepared page, so a test can tell which break was asked for. The fixture builds a
// report with one data band; a test adds its objects and then calls Begin, which takes the
// templates and opens the first page. After that it sets CurY or PageHeight to force a break.
class TTestEngine : public TzmoEngine {
    T_CLASS(TTestEngine, TzmoEngine)
public:
    using TzmoEngine::TzmoEngine;
    void EndPage() override {}
    void NewPage() override
    {
        // Logged here and not in OpenPage, which Begin also uses, so the first page leaves no
        // entry and Log lists breaks alone.
        Log << QStringLiteral("NewPage");
        OpenPage();
    }
    void NewColumn() override
    {
        Log << QStringLiteral("NewColumn");
        // Thrown after the entry is logged but before a page is opened, so the band is interrupted
        // halfway through its output.
        if (FailOnBreak)
            throw Exception(QStringLiteral("break failed"));
        OpenPage();
    }
    bool Run() override { return true; }
    void OpenPage()
    {
        PreviewPages->AddPageMode = pamAppend;
        // The new page is built from CurReportPage, which must be set before. Output then starts
        // again at the top.
        PreviewPages->AddPage(CurReportPage);
        CurY = 0;
    }

    QStringList Log;
    bool FailOnBreak = false;
};

class BandOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvscriptInitialization();
        InitializeReportLibrary();
        // The global class is set just for the report's construction, which makes its engine a
        // TTestEngine, and cleared at once so that later reports are not affected. The cast below
        // depends on it.
        zmoEngineClass = TTestEngine::StaticClass();
        report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        report->GetEngineOptions()->NewSilentMode = simSilent;
        // Supplies the value of V in expressions. Tests change current between bands to give each
        // record its own value.
        report->OnGetValue = [this](const String& Name, Variant& Value) {
            if (SameText(Name, QStringLiteral("V")))
                Value = current;
        };
        engine = dynamic_cast<TTestEngine*>(report->Engine());
        ASSERT_NE(engine, nullptr);
        page = new TzmoReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        band = new TzmoMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        band->SetBounds(0, 100, 700, 100);
    }
    // Starts the run: templates taken, the first page open.
    void Begin()
    {
        ASSERT_TRUE(report->PrepareScript());
        TzmoCustomPreviewPages* pages = report->PreviewPages();
        pages->Initialize();
        pages->AddSourceObjects(page);
        pages->BeginPass();
        engine->CurReportPage = page;
        // A round height keeps the sums simple: at CurY 950 there are 50 left, too few for a band
        // of 100.
        engine->PageHeight = 1000;
        engine->OpenPage();
    }
    TzmoMemoView* Memo(TzmoBand* Band, Extended Top, Extended Height, const String& Text)
    {
        auto* memo = new TzmoMemoView(Band);
        memo->CreateUniqueName();
        memo->SetBounds(10, Top, 300, Height);
        memo->SetText(Text);
        return memo;
    }
    TzmoShapeView* Shape(TzmoBand* Band, Extended Top, Extended Height)
    {
        auto* shape = new TzmoShapeView(Band);
        shape->CreateUniqueName();
        shape->SetBounds(10, Top, 300, Height);
        return shape;
    }
    String Dump() { return DumpPreparedPages(report->PreviewPages()); }

    TGuiDriver driver;
    std::unique_ptr<TzmoReport> report;
    TTestEngine* engine = nullptr;
    TzmoReportPage* page = nullptr;
    TzmoMasterData* band = nullptr;
    Variant current = 1;
};

} // namespace

TEST_F(BandOutput, StretchedBandsTakeTheHeightOfTheirObjects)
{
    band->Stretched = true;
    // The shape ends at 40, so the band shrinks from its design height of 100 to 40 on output.
    Shape(band, 0, 40);
    Begin();
    engine->ShowBand(band);
    EXPECT_EQ(engine->CurY, 40);
    EXPECT_EQ(band->PrintedHeight, 40);
    EXPECT_EQ(band->GetHeight(), 100) << "design height back after output";
    EXPECT_EQ(band->GetTop(), 100);
    EXPECT_EQ(Dump().toStdString(), "0 Page0.MasterData1 0.0000 0.0000 793.7013 40.0000\n"
                                    "0 Page0.Shape1 10.0000 0.0000 300.0000 40.0000\n");
}

TEST_F(BandOutput, DotMatrixBottomLinesTakeACharacterRow)
{
    band->Stretched = true;
    auto* framed = new TzmoDMPMemoView(band);
    framed->SetBounds(0, 0, 96, 34);
    framed->GetFrame()->SetTyp(TzmoFrameTypes{ftBottom});
    // Ends at 17 + 17 = 34, level with the framed memo. The band grows to 51 for the bottom line,
    // yet this memo must keep its height of 17 in spite of smMaxHeight.
    auto* filler = new TzmoDMPMemoView(band);
    filler->SetBounds(192, 17, 96, 17);
    filler->StretchMode = smMaxHeight;
    filler->GetFrame()->SetTyp(TzmoFrameTypes{ftBottom});
    Begin();
    engine->ShowBand(band);
    EXPECT_EQ(engine->CurY, 34 + jq1CharY);
    EXPECT_EQ(band->PrintedHeight, 51);
    const String dump = Dump();
    EXPECT_TRUE(dump.contains(QStringLiteral(" 192.0000 17.0000 96.0000 17.0000"))) << dump.toStdString();
}

TEST_F(BandOutput, BandsThatDoNotFitGoToTheNextColumn)
{
    Begin();
    // 950 + 100 exceeds 1000, so a column break comes first. CurY returns to 0 and the band takes
    // it to 100.
    engine->CurY = 950;
    engine->ShowBand(band);
    EXPECT_EQ(engine->Log, QStringList{QStringLiteral("NewColumn")});
    EXPECT_EQ(engine->CurY, 100);
    EXPECT_EQ(report->PreviewPages()->Count(), 2);

    page->EndlessHeight = true;
    EXPECT_EQ(engine->FreeSpace(), 1000000);
    // Thirty bands of 100 go far past the page height of 1000, and the log must still hold just
    // the break from before.
    for (int i = 0; i < 30; ++i)
        engine->ShowBand(band);
    EXPECT_EQ(engine->Log.size(), 1) << "an endless page never breaks";
}

TEST_F(BandOutput, RepeatedValuesShowAgainAfterABreak)
{
    TzmoMemoView* memo = Memo(band, 0, 20, QStringLiteral("[V]"));
    memo->SuppressRepeated = true;
    Begin();
    engine->ShowBand(band);
    engine->ShowBand(band);
    // V stays 1 throughout: the first band prints it, the second suppresses it, and the third is
    // pushed over a break and prints it again. That makes two in the dump.
    engine->CurY = 950;
    engine->ShowBand(band);
    const String dump = Dump();
    EXPECT_EQ(dump.count(QStringLiteral(" u=1")), 2) << dump.toStdString();
}

TEST_F(BandOutput, StartNewPageSkipsTheFirstRecord)
{
    band->StartNewPage = true;
    Begin();
    band->LineNo = 1;
    engine->ShowBand(band);
    EXPECT_TRUE(engine->Log.isEmpty());
    // The second record asks for a new page although there is room; CurY then is 0 + 100.
    band->LineNo = 2;
    engine->ShowBand(band);
    EXPECT_EQ(engine->Log, QStringList{QStringLiteral("NewPage")});
    EXPECT_EQ(engine->CurY, 100);
}

TEST_F(BandOutput, SplitMemosContinueAtTheTopOfTheNextPart)
{
    band->AllowSplit = true;
    band->Stretched = true;
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QString::number(i);
    TzmoMemoView* memo = Memo(band, 0, 20, lines.join(QStringLiteral("\r\n")));
    memo->StretchMode = smActualHeight;
    // Placed 10 below the memo's design end at 20. The memo grows with its twenty lines, and the
    // shape must follow at the same distance.
    TzmoShapeView* below = Shape(band, 30, 10);
    TzmoShapeView* bottom = Shape(band, 300, 5);
    bottom->SetLeft(400);
    bottom->SetAlign(baBottom);
    Begin();
    // Set after Begin, which would put it back to 1000. With CurY at 50 this leaves 150 for the
    // first part.
    engine->PageHeight = 200;
    engine->CurY = 50;
    engine->ShowBand(band);
    EXPECT_EQ(engine->Log, QStringList{QStringLiteral("NewColumn")});

    // The memo's end and the shape below it on the second page.
    TzmoComponent* second = report->PreviewPages()->GetPage(1);
    Extended memoBottom = 0, shapeTop = 0, bandHeight = 0, bottomTop = 0;
    // The prepared objects are not the design objects, so the two shapes are told apart by name.
    for (TzmoComponent* object : second->AllObjects()) {
        if (dynamic_cast<TzmoMemoView*>(object))
            memoBottom = object->GetTop() + object->GetHeight();
        else if (object->GetName() == below->GetName())
            shapeTop = object->GetTop();
        else if (object->GetName() == bottom->GetName())
            bottomTop = object->GetTop();
        else if (dynamic_cast<TzmoBand*>(object))
            bandHeight = object->GetHeight();
    }
    EXPECT_GT(memoBottom, 0);
    EXPECT_NEAR(shapeTop - memoBottom, 10, 0.01) << "the distance to the memo's end kept";
    EXPECT_NEAR(bottomTop, bandHeight - 5, 0.01) << "at the bottom of the last part";
    EXPECT_EQ(band->ObjectCount(), 3) << "the band's objects back after the split";
}

TEST_F(BandOutput, SplittingEndsWhenNothingFitsAnEmptyPage)
{
    band->AllowSplit = true;
    Shape(band, 0, 2000);
    TzmoBand* memoBand = new TzmoDetailData(page);
    memoBand->SetName(QStringLiteral("DetailData1"));
    memoBand->SetBounds(0, 300, 700, 100);
    memoBand->AllowSplit = true;
    TzmoMemoView* tall = Memo(memoBand, 0, 100, QStringLiteral("one\r\ntwo"));
    tall->StretchMode = smActualHeight;
    Begin();
    engine->PageHeight = 10; // below one line of text
    engine->CurY = 5;
    engine->ShowBand(band);
    const Integer afterShape = report->PreviewPages()->Count();
    // The limit on pages is the point: a shape that fits no page must be put out anyway and not
    // cause breaks without end.
    EXPECT_LE(afterShape, 3);
    engine->ShowBand(memoBand);
    EXPECT_LE(report->PreviewPages()->Count() - afterShape, 4);
    const String dump = Dump();
    EXPECT_TRUE(dump.contains(QStringLiteral("Page0.Shape1"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("u=one"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("u=two"))) << dump.toStdString();
}

TEST_F(BandOutput, BandsAreUnpreparedWhenOutputRaises)
{
    Shape(band, 0, 20);
    Begin();
    // Marks that one object belongs to the band itself. The shape added next is extra, so cleaning
    // up must take the count from 2 back to 1 and the mark to -1.
    band->ObjectMark = 1;
    Shape(band, 30, 20); // added for output
    engine->CurY = 950;
    engine->FailOnBreak = true;
    EXPECT_THROW(engine->ShowBand(band), Exception);
    EXPECT_EQ(band->ObjectCount(), 1);
    EXPECT_EQ(band->ObjectMark, -1);
    EXPECT_EQ(band->GetTop(), 100);
}

TEST_F(BandOutput, DataBandRecordsFeedTheTotalsOfTheirFooter)
{
    auto* footer = new TzmoFooter(page);
    footer->SetName(QStringLiteral("Footer1"));
    footer->SetBounds(0, 300, 700, 20);
    Memo(footer, 0, 20, QStringLiteral("[SUM(<V>)]"));
    band->Footer = footer;
    page->MasterBands = {band};
    Begin();
    // The page is registered with the aggregates before the first record is shown, so that 2 and 5
    // are both counted.
    engine->Aggregates()->AddPage(page);
    for (int value : {2, 5}) {
        current = value;
        engine->ShowBand(band);
    }
    Variant total;
    // The footer is named as the band the total is for. Reading the 7 here does not clear it,
    // since the footer still prints it afterwards.
    engine->AggregateBand = footer;
    engine->GetAggregateValue(QStringLiteral("SUM"), QStringLiteral("<V>"), nullptr, 0, total);
    EXPECT_EQ(total, Variant(7));
    engine->ShowBand(footer);
    EXPECT_TRUE(Dump().contains(QStringLiteral("u=7")));
    engine->AggregateBand = footer;
    engine->GetAggregateValue(QStringLiteral("SUM"), QStringLiteral("<V>"), nullptr, 0, total);
    EXPECT_EQ(total, Variant(0)) << "restarts once the footer is out";
}
