// The prepared-page store driven as the engine drives it, over a small
// report: one page with a data band (shape, line, memo) and a page footer
// (picture). Prepared pages are compared through their canonical dump.
#include "PreparedPagesDump.h"
#include "fakes/ReportFakes.h"
#include "zmoReportLibrary.h"

#include "GuiDriver.h"
#include "kv_iinterpreter.h"
#include "zmoDMPClass.h"
#include "zmoRes.h"
#include "zmoXMLSerializer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Copies the whole buffer from its start, wherever the stream's position is. The result is a deep
// copy and outlives the stream.
QByteArray Bytes(TMemoryStream& Stream)
{
    return QByteArray(static_cast<const char*>(Stream.GetMemory()), qsizetype(Stream.GetSize()));
}

// One report with its template objects; the store is the report's own.
struct TSampleReport {
    TSampleReport()
    {
        // An engine, for its pass flags, running state and CurY.
        zmoEngineClass = TFakeEngine::StaticClass();
        Report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        // Null if the report made a store of another class; the fixture's SetUp checks this before
        // a test body runs.
        Pages = dynamic_cast<TzmoPreviewPages*>(Report->PreviewPages());
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Master = new TzmoMasterData(Page);
        Master->SetName(QStringLiteral("MasterData1"));
        // The band is 40 high and starts at 100. PrintRow and the positions expected in the tests
        // build on these numbers.
        Master->SetBounds(0, 100, 700, 40);
        Shape = new TzmoShapeView(Master);
        Shape->SetName(QStringLiteral("Shape1"));
        Shape->SetBounds(10, 5, 50, 30);
        Line = new TzmoLineView(Master);
        Line->SetName(QStringLiteral("Line1"));
        Line->SetBounds(70, 20, 100, 0);
        Memo = new TzmoMemoView(Master);
        Memo->SetName(QStringLiteral("Memo1"));
        Memo->SetBounds(200, 5, 300, 30);
        // Set in the template, so that a rebuilt memo found centred must have taken this from
        // there.
        Memo->HAlign = haCenter;
        Footer = new TzmoPageFooter(Page);
        Footer->SetName(QStringLiteral("PageFooter1"));
        Footer->SetBounds(0, 1000, 700, 30);
        Picture = new TzmoPictureView(Footer);
        Picture->SetName(QStringLiteral("Picture1"));
        Picture->SetBounds(5, 2, 20, 20);
    }

    // Opens a run and leaves it open, so a test can add pages and objects itself. The template
    // page is registered before the pass starts, since it is what gives the objects the aliases
    // that prepared pages use.
    void BeginRun()
    {
        Pages->Initialize();
        Pages->AddSourceObjects(Page);
        Pages->BeginPass();
    }
    // A data row at its place on the page.
    void PrintRow(Integer Row)
    {
        // Moves the template band itself: row 0 lies at 100, row 1 at 140, row 2 at 180. EndRun
        // puts it back.
        Master->SetTop(100 + 40 * Row);
        Memo->SetText(QStringLiteral("row %1").arg(Row));
        Pages->AddObject(Master);
    }
    void PrintPage(Integer Rows)
    {
        Pages->AddPage(Page);
        for (Integer row = 0; row < Rows; ++row)
            PrintRow(row);
        // The footer comes last, so its index on the page equals Rows.
        Pages->AddObject(Footer);
    }
    void EndRun()
    {
        Pages->Finish();
        // Undoes the moves of PrintRow, so that a later run registers the band at its original
        // place.
        Master->SetTop(100);
    }
    // A whole run of PageCount equal pages. Pages kept from an earlier run stay in the store, so a
    // test that wants to start over calls Clear first.
    void Prepare(Integer PageCount, Integer Rows = 2)
    {
        BeginRun();
        for (Integer i = 0; i < PageCount; ++i)
            PrintPage(Rows);
        EndRun();
    }
    // The complete saved report as bytes, which lets two stores be compared with a plain equality
    // check.
    QByteArray Saved()
    {
        TMemoryStream stream;
        Pages->SaveToStream(&stream);
        return Bytes(stream);
    }
    void Load(const QByteArray& Data)
    {
        TMemoryStream stream;
        stream.WriteBuffer(Data.constData(), Integer(Data.size()));
        // Writing leaves the position at the end; without going back to the start the load would
        // find nothing to read.
        stream.SetPosition(0);
        Pages->LoadFromStream(&stream);
    }

    // Owns the report. The pointers below lead to its store and template objects and must not be
    // used after it is gone.
    std::unique_ptr<TzmoReport> Report;
    TzmoPreviewPages* Pages = nullptr;
    TzmoReportPage* Page = nullptr;
    TzmoMasterData* Master = nullptr;
    TzmoShapeView* Shape = nullptr;
    TzmoLineView* Line = nullptr;
    TzmoMemoView* Memo = nullptr;
    TzmoPageFooter* Footer = nullptr;
    TzmoPictureView* Picture = nullptr;
};

// Each test gets its own unprepared sample report. Tests that load or append make further
// TSampleReport objects, so that source and target do not share a store.
class PreparedPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
        // The dataset class is registered so that the damaged files naming it refer to a class
        // that is known; they have to be refused all the same.
        RegisterClass(TzmoUserDataSet::StaticClass());
        sample = std::make_unique<TSampleReport>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use pages
        // without checking it.
        ASSERT_NE(sample->Pages, nullptr) << "the report makes its store through the class reference";
        pages = sample->Pages;
    }

    // The stored XML of a page, or of one object on it when Object is 0 or more. Objects are
    // counted at the top level, in the order they were added; a band's views are its children, so
    // Element(0, 0)->Items(2) is the memo of the first row, after shape and line.
    TzmoXMLItem* Element(Integer Page, Integer Object = -1) const
    {
        TzmoXMLItem* page = pages->PageElement(Page);
        return Object < 0 ? page : page->Items(Object);
    }
    static void SetBitmap(TzmoPictureView* View, QColor Color)
    {
        // Width and height differ, so that tests can tell them apart after a picture has been
        // saved and rebuilt: 4 wide, 3 high.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Color);
        TBitmap bitmap;
        bitmap.SetImage(image);
        View->GetPicture()->SetGraphic(&bitmap);
    }

    TGuiDriver driver;
    std::unique_ptr<TSampleReport> sample;
    TzmoPreviewPages* pages = nullptr;
};

} // namespace

TEST_F(PreparedPages, TemplateObjectsGetAliasesAndSourceNames)
{
    // Set before the run starts, to show further down that the template copy does not take the
    // data field over.
    sample->Memo->SetDataField(QStringLiteral("Amount"));
    sample->BeginRun();
    // The letter of an alias depends on the kind of object and the number counts within that
    // letter, so the two bands share "b" and become b1 and b2. Source names hold the index of the
    // template page, Page0, and not its name, Page1.
    const struct {
        TzmoComponent* Object;
        const char* Alias;
        const char* Source;
    } cases[] = {
        {sample->Master, "b1", "Page0.MasterData1"}, {sample->Shape, "s1", "Page0.Shape1"},
        {sample->Line, "l1", "Page0.Line1"},         {sample->Memo, "m1", "Page0.Memo1"},
        {sample->Footer, "b2", "Page0.PageFooter1"}, {sample->Picture, "p1", "Page0.Picture1"},
    };
    TzmoDictionary* dictionary = pages->AliasDictionary();
    for (const auto& c : cases) {
        const String alias = QString::fromLatin1(c.Alias);
        EXPECT_EQ(c.Object->AliasName, alias) << c.Source;
        EXPECT_EQ(dictionary->GetSourceName(alias), QString::fromLatin1(c.Source));
        // The dictionary holds the copy on the template page, not the report's own object. The two
        // point at each other and carry the same alias.
        auto* twin = dynamic_cast<TzmoComponent*>(dictionary->GetObject(alias));
        ASSERT_NE(twin, nullptr) << c.Alias;
        EXPECT_EQ(twin->TwinComponent.Get(), c.Object);
        EXPECT_EQ(c.Object->TwinComponent.Get(), twin);
        EXPECT_EQ(twin->AliasName, alias);
        EXPECT_EQ(twin->Page(), pages->TemplatePages(0));
    }
    auto* memoTemplate = dynamic_cast<TzmoMemoView*>(dictionary->GetObject(QStringLiteral("m1")));
    EXPECT_TRUE(memoTemplate->GetDataField().isEmpty());
    EXPECT_TRUE(memoTemplate->NameStem().startsWith(QStringLiteral("TzmoMemoView ")));
    EXPECT_EQ(pages->TemplatePages(0)->TwinComponent.Get(), sample->Page);

    // A dictionary of its own, apart from the store: with m1 to m5 taken the next free name is m6,
    // and a base not used yet starts at 1.
    TzmoDictionary probe;
    for (int i = 1; i <= 5; ++i)
        probe.Add(QStringLiteral("m%1").arg(i), QStringLiteral("Page0.Memo%1").arg(i), nullptr);
    EXPECT_EQ(probe.CreateUniqueName(QStringLiteral("m")), QStringLiteral("m6"));
    EXPECT_EQ(probe.CreateUniqueName(QStringLiteral("x")), QStringLiteral("x1"));
    // An unknown alias gives null rather than an exception.
    EXPECT_EQ(dictionary->GetObject(QStringLiteral("zz")), nullptr);
    // An alias added again in other case replaces the entry for both spellings.
    probe.Add(QStringLiteral("M2"), QStringLiteral("Page1.Memo9"), nullptr);
    for (const char* spelling : {"m2", "M2"})
        EXPECT_EQ(probe.GetSourceName(QString::fromLatin1(spelling)), QStringLiteral("Page1.Memo9")) << spelling;

    // An object made during the run joins the last template page.
    auto* extra = new TzmoShapeView(sample->Master);
    pages->AddToSourcePage(extra);
    auto* twin = extra->TwinComponent.Get();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Parent(), pages->TemplatePages(0));
    // The new shape was given no name. Its copy is named after Shape1, which is taken, and the
    // alias counts on from s1 in the same way.
    EXPECT_EQ(twin->GetName(), QStringLiteral("Shape2"));
    EXPECT_EQ(extra->AliasName, QStringLiteral("s2"));
    EXPECT_EQ(dictionary->GetSourceName(QStringLiteral("s2")), QStringLiteral("Page0.Shape2"));
}

// A free alias counts on from the highest of the probes 10000, 5000, ... 1
// that is taken (ignoring case); what one call learnt is still right after
// aliases were added by hand. Steps: "+a" adds a, "=a" is AddUnique giving
// a, "?a" is CreateUniqueName giving a without adding it.
TEST(AliasDictionary, UniqueNamesCountOnFromTheHighestTakenProbe)
{
    // In the third case m3 is not one of the probes, so counting starts at m1, gives m1 and m2,
    // steps over m3 and gives m4. For the base "m1" the alias m12 is number 2, a taken probe, so
    // m13 follows although m11 is free.
    const struct {
        const char* Base;
        const char* Steps;
    } cases[] = {
        {"m", "=m1 =m2 =m3"},
        {"m", "+m1 +m2 +m4 =m5 =m6"},
        {"m", "+m3 =m1 =m2 =m4"},
        {"m", "+m2 +m3 +m4 +m5 ?m6 +m6 +m7 ?m8"},
        {"m", "+M5000 +m5001 =m5002 =m5003"},
        {"m1", "+m12 =m13"},
        {"b", "+b10000 +b10001 ?b10002 +b10002 =b10003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Steps);
        // New for each case, so nothing learnt about a base carries over.
        TzmoDictionary dictionary;
        const String base = QString::fromLatin1(c.Base);
        for (const String& step : QString::fromLatin1(c.Steps).split(u' ')) {
            // Cuts off the sign that selects the step: "+m4" becomes "m4".
            const String name = step.mid(1);
            if (step.startsWith(u'+')) {
                dictionary.Add(name, QStringLiteral("Page0.") + name, nullptr);
            } else if (step.startsWith(u'?')) {
                EXPECT_EQ(dictionary.CreateUniqueName(base), name);
            } else {
                String alias;
                // Unlike CreateUniqueName this also stores the alias, which is why "=m1 =m2" moves
                // on, while "?m6" leaves m6 free for the "+m6" after it.
                dictionary.AddUnique(base, QStringLiteral("Page0.") + name, alias, nullptr);
                EXPECT_EQ(alias, name);
            }
        }
    }
}

TEST_F(PreparedPages, AddingMovingAndMeasuringObjects)
{
    sample->BeginRun();
    sample->PrintPage(1);
    sample->PrintPage(1);
    ASSERT_EQ(pages->Count(), 2);

    // In the normal mode AddPage steps to the following page if there is one: from page 0 it goes
    // to page 1 and the count stays 2.
    pages->CurrentPage = 0;
    pages->AddPage(sample->Page);
    EXPECT_EQ(pages->Count(), 2) << "reused";
    EXPECT_EQ(pages->CurrentPage, 1);
    pages->CurrentPage = 0;
    // Appending adds a page at the end even though page 1 follows the current one. It holds for
    // one AddPage, after which the mode is pamReuse again.
    pages->AddPageMode = pamAppend;
    pages->AddPage(sample->Page);
    EXPECT_EQ(pages->Count(), 3);
    EXPECT_EQ(pages->CurrentPage, 2);
    EXPECT_EQ(pages->AddPageMode, pamReuse);
    // The page that was gone back to must stay in memory, while the freshly appended one may be
    // unloaded.
    EXPECT_FALSE(Element(1)->Unloadable);
    EXPECT_TRUE(Element(2)->Unloadable);
    EXPECT_EQ(Element(2)->Name, QStringLiteral("page0"));

    sample->PrintRow(0);
    sample->PrintRow(1);
    sample->Pages->AddObject(sample->Footer);
    EXPECT_EQ(pages->CurPageObjectCount(), 3);
    EXPECT_EQ(Element(2, 1)->Count(), 3) << "the band's views nested";
    Element(2)->Add()->Name = QStringLiteral("unknown"); // an alias nobody knows
    Element(2, 3)->SetProp(QStringLiteral("t"), QStringLiteral("5000"));
    // The end of row 1: top 140 plus height 40. The footer would have given 1030, and the unknown
    // element starts at 5000.
    EXPECT_EQ(pages->GetLastY(), 180) << "footer and unknown aliases passed over";

    EXPECT_TRUE(pages->BandExists(sample->Master));
    EXPECT_TRUE(pages->BandExists(sample->Footer));
    // Neither of these two was printed. The page footer is found because the page has another of
    // its kind; no column footer was printed, so that one is not.
    TzmoPageFooter otherFooter(nullptr);
    TzmoColumnFooter columnFooter(nullptr);
    EXPECT_TRUE(pages->BandExists(&otherFooter)) << "a page footer by kind";
    EXPECT_FALSE(pages->BandExists(&columnFooter));

    // Row 1 and the footer move so that row 1 starts at (300, 500).
    pages->CutObjects(1);
    // Everything from index 1 on was cut: row 1, the footer and the unknown element. Row 0
    // remains.
    EXPECT_EQ(pages->CurPageObjectCount(), 1);
    pages->PasteObjects(300, 500);
    ASSERT_EQ(pages->CurPageObjectCount(), 4);
    // The first cut object goes to the given point and the others keep their distance from it. Row
    // 1 moves from top 140 to 500, which is 360 down, so the footer goes from 1000 to 1360.
    EXPECT_EQ(Element(2, 1)->GetProp(QStringLiteral("l")), QStringLiteral("300"));
    EXPECT_EQ(Element(2, 1)->GetProp(QStringLiteral("t")), QStringLiteral("500"));
    EXPECT_EQ(Element(2, 2)->GetProp(QStringLiteral("t")), QStringLiteral("1360"));
    // The element that held the cut objects is removed once they are pasted.
    EXPECT_EQ(pages->Document()->Root()->Find(QStringLiteral("cutted")), -1);

    pages->GetPage(0); // built before the size changes
    // Height comes before width here, whereas the TPoint that GetPageSize returns has the width
    // first.
    pages->SetPageSize(sample->Page, 2000, 800);
    // Page 0 was built with the old size and has to be built again to show the new one.
    pages->ClearPageCache();
    sample->EndRun();
    for (Integer i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->GetPageSize(i), (TPoint{800, 2000})) << i;
        EXPECT_EQ(pages->GetPage(i)->GetHeight(), 2000) << i;
    }
    EXPECT_TRUE(pages->TemplatePages(0)->NameStem().contains(QStringLiteral("PaperSize=\"256\"")));
}

TEST_F(PreparedPages, LogicalNumbersAnchorsAndOutline)
{
    sample->BeginRun();
    pages->AddPage(sample->Page);
    pages->AddPage(sample->Page);
    // Closes the sequence of the first two pages, which then count 1 and 2 of 2; the next page
    // starts again at 1. The total of a sequence is 0 until it is closed.
    pages->ResetLogicalPageNumber();
    pages->AddPage(sample->Page);
    EXPECT_EQ(pages->GetLogicalPageNo(), 1);
    EXPECT_EQ(pages->GetLogicalTotalPages(), 0) << "sequence still open";
    pages->CurrentPage = 1;
    EXPECT_EQ(pages->GetLogicalPageNo(), 2);
    EXPECT_EQ(pages->GetLogicalTotalPages(), 2);

    sample->Report->Engine()->CurY = 40.4;
    pages->CurrentPage = 0;
    pages->AddAnchor(QStringLiteral("Total"));
    pages->CurrentPage = 2;
    pages->AddAnchor(QStringLiteral("total"));
    // Anchor pages count from 1, so the anchor set on page index 2 is on page 3. Both anchors
    // match, since case is ignored, and the later one wins.
    EXPECT_EQ(pages->GetAnchorPage(QStringLiteral("TOTAL")), 3) << "searched last to first";
    // A name that is not found leads to the first page.
    EXPECT_EQ(pages->GetAnchorPage(QStringLiteral("none")), 1);
    EXPECT_EQ(pages->GetAnchorCur(), 1);
    // Moves the anchors from index 0 on to the following page, the first of them to 90. Both were
    // set at the same height, so the second ends up at 90 as well.
    pages->ShiftAnchors(0, 90);
    EXPECT_EQ(pages->GetAnchorPage(QStringLiteral("total")), 4);
    EXPECT_EQ(pages->Document()->Root()->FindItem(QStringLiteral("anchors"))->Items(1)->GetProp(QStringLiteral("top")),
              QStringLiteral("90"));

    // AddItem enters the item it adds, so each one needs its own LevelUp. The calls build A with
    // child A1, B with child B1, and C, all on page index 2.
    TzmoCustomOutline* outline = pages->Outline();
    outline->LevelRoot();
    outline->AddItem(QStringLiteral("A"), 10);
    // Taken at once, because adding A1 makes that the current item.
    TzmoXMLItem* a = outline->CurrentItem;
    outline->AddItem(QStringLiteral("A1"), 20);
    outline->LevelUp();
    outline->LevelUp();
    outline->AddItem(QStringLiteral("B"), 30);
    outline->AddItem(QStringLiteral("B1"), 35);
    outline->LevelUp();
    outline->LevelUp();
    outline->AddItem(QStringLiteral("C"), 40);
    outline->LevelUp();
    EXPECT_EQ(outline->ItemCount(), 3);

    // Without a starting item nothing moves; the values expected below hold no trace of the 500.
    outline->ShiftFollowingItems(nullptr, 500);
    // Moves just the next sibling of A, with its subtree, to the following page. B goes from 30 to
    // 100, a shift of 70, so its child B1 goes from 35 to 105. C keeps page 2 and top 40.
    outline->ShiftFollowingItems(a, 100);
    String text;
    // Values that no item has, so a read that leaves them unset is noticed.
    Integer page = -1, top = -1;
    const struct {
        Integer Index;
        const char* Text;
        Integer Page, Top;
    } expected[] = {{0, "A", 2, 10}, {1, "B", 3, 100}, {2, "C", 2, 40}};
    for (const auto& e : expected) {
        outline->ReadItem(e.Index, text, page, top);
        EXPECT_EQ(text, QString::fromLatin1(e.Text));
        EXPECT_EQ(page, e.Page) << e.Text;
        EXPECT_EQ(top, e.Top) << e.Text;
    }
    outline->LevelInto(1);
    outline->ReadItem(0, text, page, top);
    EXPECT_EQ(top, 105) << "the moved sibling's subtree moves along";
    outline->LevelRoot();
    outline->LevelInto(0);
    outline->ReadItem(0, text, page, top);
    EXPECT_EQ(top, 20) << "children of From stay";
}

// A script can nest outline items without end: those below the deepest
// level a file holds stand at that level, and the LevelUps that close them
// bring the outline back to where each level began.
TEST_F(PreparedPages, AnOutlineNestedWithoutEndStopsAtTheDeepestLevelAFileHolds)
{
    // Well beyond zmoMaxOutlineDepth. Without the limit item i would stand at depth i.
    constexpr Integer nested = 10000;
    sample->BeginRun();
    sample->PrintPage(1);
    TzmoCustomOutline* outline = pages->Outline();
    outline->LevelRoot();
    outline->AddItem(QStringLiteral("first"), 0);
    TzmoXMLItem* first = outline->CurrentItem;
    outline->LevelUp();
    for (Integer i = 1; i <= nested; ++i)
        outline->AddItem(QString::number(i), i);
    // One LevelUp fewer than there are items: this closes 10000 down to 2 and stops inside item 1,
    // so the next item becomes its second child.
    for (Integer i = 1; i < nested; ++i)
        outline->LevelUp();
    outline->AddItem(QStringLiteral("inside 1"), 0);
    outline->LevelUp();
    outline->LevelUp();
    outline->AddItem(QStringLiteral("last"), 0);
    // Item 1 follows "first" and moves from top 1 to 50 on the next page. Its whole subtree shifts
    // by the same 49: "inside 1" goes from 0 to 49 and 10000 to 10049, while "last" stays put.
    outline->ShiftFollowingItems(first, 50);
    sample->EndRun();

    TSampleReport other;
    other.Load(sample->Saved());
    // The same checks run on the outline as built and on the one loaded from its saved file, so
    // both must have the same shape.
    for (TzmoCustomOutline* o : {outline, other.Pages->Outline()}) {
        auto textOf = [o](Integer Index) {
            String text;
            Integer page = -1, top = -1;
            o->ReadItem(Index, text, page, top);
            return u"%1 %2 %3"_qs.arg(text).arg(page).arg(top);
        };
        o->LevelRoot();
        ASSERT_EQ(o->ItemCount(), 3);
        EXPECT_EQ(textOf(2), u"last 0 0"_qs);
        o->LevelInto(1);
        ASSERT_EQ(o->ItemCount(), 2);
        EXPECT_EQ(textOf(1), u"inside 1 1 49"_qs);
        // LevelInto(1) has already entered item 1, hence the start at 1. The loop follows the
        // first child down and stops inside an item without children.
        Integer depth = 1;
        while (o->ItemCount() > 0) {
            o->LevelInto(0);
            ++depth;
        }
        EXPECT_EQ(depth, zmoMaxOutlineDepth);
        o->LevelUp();
        // One level up lie all the items that found no deeper place. Those above it took one level
        // each, so the numbers from zmoMaxOutlineDepth to 10000 stand here side by side.
        ASSERT_EQ(o->ItemCount(), nested - zmoMaxOutlineDepth + 1);
        EXPECT_EQ(textOf(o->ItemCount() - 1), u"10000 1 10049"_qs) << "shifted with the subtree";
    }
}

TEST_F(PreparedPages, DoublePassKeepsTheFirstPassNumbers)
{
    sample->Report->GetEngineOptions()->DoublePass = true;
    sample->BeginRun();
    sample->PrintPage(1);
    EXPECT_FALSE(Element(0, 0)->Items(2)->Text.contains(QStringLiteral(" u="))) << "first pass: common part only";
    pages->AddPage(sample->Page);
    pages->ResetLogicalPageNumber();
    pages->AddPage(sample->Page);
    // Drops the pages of the first pass but keeps their logical numbers and totals, which the
    // final pass needs from its first page on.
    pages->ClearFirstPassPages();
    EXPECT_EQ(pages->Count(), 0);
    EXPECT_EQ(pages->CurrentPage, -1);

    sample->Report->Engine()->FinalPass = true;
    sample->PrintPage(1);
    EXPECT_TRUE(Element(0, 0)->Items(2)->Text.contains(QStringLiteral(" u=\"row 0\"")));
    pages->AddPage(sample->Page);
    pages->ResetLogicalPageNumber();
    pages->AddPage(sample->Page);
    // Logical number and total for each page. The last page shows a total of 1, though its
    // sequence is still open in this pass, because the first pass has counted it.
    const Integer expected[][2] = {{1, 2}, {2, 2}, {1, 1}};
    for (Integer i = 0; i < 3; ++i) {
        pages->CurrentPage = i;
        EXPECT_EQ(pages->GetLogicalPageNo(), expected[i][0]) << i;
        EXPECT_EQ(pages->GetLogicalTotalPages(), expected[i][1]) << i;
    }

    // A second run after kept pages frees only what that run added.
    sample->Report->Engine()->FinalPass = false;
    sample->BeginRun();
    sample->PrintRow(5);
    pages->AddPage(sample->Page);
    pages->ClearFirstPassPages();
    EXPECT_EQ(pages->Count(), 3);
    // The last of the kept pages was added without objects, so a count of 0 shows that row 5 is
    // gone as well as the added page.
    EXPECT_EQ(pages->CurPageObjectCount(), 0);
}

TEST_F(PreparedPages, EditingPages)
{
    sample->Prepare(1);
    const String dump = DumpPreparedPages(pages);
    pages->DeletePage(0);
    EXPECT_EQ(pages->Count(), 1) << "the only page stays";

    TSampleReport other;
    other.Pages->AppendReport(sample->Report.get());
    ASSERT_EQ(other.Pages->Count(), 1);
    // A page taken from another report is stored under its class name with full objects. It cannot
    // refer to a template as "page0" does, as the templates belong to the other store.
    EXPECT_EQ(other.Pages->PageElement(0)->Name, QStringLiteral("TzmoReportPage"));
    String copied = DumpPreparedPages(other.Pages);
    for (const char* name : {"MasterData1", "Shape1", "Line1", "Memo1", "PageFooter1", "Picture1"})
        EXPECT_TRUE(dump.contains(QStringLiteral("Page0.") + QString::fromLatin1(name)));
    EXPECT_EQ(copied.count(u'\n'), dump.count(u'\n'));
    // Positions in the dump are absolute. Row 1 lies at 140 and the memo 5 below that, which gives
    // 145.
    EXPECT_TRUE(copied.contains(QStringLiteral("TzmoMemoView 200.0000 145.0000 300.0000 30.0000 u=row 1")))
        << copied.toStdString();

    // The new page goes in front, so the page prepared earlier is now at index 1. It refers to the
    // template page but holds no objects.
    pages->InsertEmptyPage(0);
    ASSERT_EQ(pages->Count(), 2);
    EXPECT_EQ(Element(0)->Name, QStringLiteral("page0"));
    EXPECT_EQ(Element(0)->Count(), 0);
    // Page 0 becomes a full copy of page 1 as built from the cache or template, so the dump then
    // has twice the lines of a single page.
    pages->ReplacePage(0, static_cast<TzmoPage*>(pages->GetPage(1)));
    EXPECT_EQ(Element(0)->Name, QStringLiteral("TzmoReportPage"));
    EXPECT_FALSE(Element(0)->Unloadable);
    EXPECT_EQ(DumpPreparedPages(pages).count(u'\n'), 2 * dump.count(u'\n'));
    // Appends the report to itself. Nothing is checked afterwards; the call just has to return.
    pages->AppendReport(sample->Report.get());
}

TEST_F(PreparedPages, RebuiltPagesTakeTemplateAndRecordedValues)
{
    sample->BeginRun();
    sample->PrintPage(1);
    // Changed after row 0 was printed and after the template copy was made, so the new values can
    // reach row 1 only through its own record.
    sample->Memo->HAlign = haRight;
    sample->Memo->GetFont()->SetSize(14);
    sample->PrintRow(1);
    sample->EndRun();

    auto* page = dynamic_cast<TzmoReportPage*>(pages->GetPage(0));
    ASSERT_NE(page, nullptr);
    std::vector<TzmoMemoView*> memos;
    for (TzmoComponent* object : page->AllObjects())
        if (auto* memo = dynamic_cast<TzmoMemoView*>(object))
            memos.push_back(memo);
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0]->HAlign, haCenter) << "from the template";
    EXPECT_EQ(memos[0]->GetText().trimmed(), QStringLiteral("row 0"));
    EXPECT_EQ(memos[1]->HAlign, haRight) << "recorded";
    EXPECT_EQ(memos[1]->GetFont()->GetSize(), 14);
    EXPECT_EQ(memos[1]->AbsTop(), 145);
    EXPECT_EQ(memos[1]->GetName(), QStringLiteral("Memo1"));

    // An index outside the pages gives a zero size on either side of the range.
    EXPECT_EQ(pages->GetPageSize(-1), (TPoint{0, 0}));
    EXPECT_EQ(pages->GetPageSize(pages->Count()), (TPoint{0, 0}));
    TzmoReport empty(nullptr);
    EXPECT_EQ(empty.PreviewPages()->GetPage(0), nullptr);
}

// A template page is registered on each call, even for the same page. The sample page takes
// indexes 0, 1 and 2, so the dot-matrix page is number 3, and the prepared page is built with its
// class.
TEST_F(PreparedPages, TheFourthTemplateBuildsAPageOfItsClass)
{
    auto* dotMatrix = new TzmoDMPPage(sample->Report.get());
    sample->BeginRun();
    pages->AddSourceObjects(sample->Page);
    pages->AddSourceObjects(sample->Page);
    pages->AddSourceObjects(dotMatrix);
    pages->AddPage(dotMatrix);
    sample->EndRun();
    EXPECT_EQ(Element(0)->Name, QStringLiteral("page3"));
    EXPECT_NE(dynamic_cast<TzmoDMPPage*>(pages->GetPage(0)), nullptr);
}

TEST_F(PreparedPages, PageCacheKeepsAtLeastOnePage)
{
    sample->Prepare(3);
    TzmoComponent* first = pages->GetPage(0);
    pages->GetPage(1);
    // The same pointer shows that the page was not built again. Two pages fit into the cache here.
    EXPECT_EQ(pages->GetPage(0), first) << "a cache hit";

    // Zero counts as room for one page, so asking for the same page twice in a row gives the same
    // object.
    sample->Report->GetPreviewOptions()->PagesInCache = 0;
    pages->ClearPageCache();
    TzmoComponent* second = pages->GetPage(1);
    EXPECT_EQ(pages->GetPage(1), second);
    pages->GetPage(2);
    TzmoComponent* third = pages->GetPage(2);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(pages->GetPage(2), third);

    // While the engine runs the stored page may still change, so each request builds it anew.
    sample->Report->Engine()->Running = true;
    EXPECT_NE(pages->GetPage(2), third) << "never from the cache while running";
    sample->Report->Engine()->Running = false;
}

TEST_F(PreparedPages, FileCacheUnloadsPagesIntoTheTemporaryFolder)
{
    sample->Prepare(5);
    // Prepared without the file cache first, as the measure for the pages that are later read back
    // from the file.
    const String inMemory = DumpPreparedPages(pages);

    QTemporaryDir folder;
    TzmoEngineOptions* options = sample->Report->GetEngineOptions();
    options->UseFileCache = true;
    // No memory is allowed for pages, so unloading starts as soon as a page may go.
    options->MaxMemSize = 0;
    options->TempDir = folder.path();
    // Without this the second Prepare would add its pages to the five that are there.
    pages->Clear();
    sample->Prepare(5);
    // Just the middle page has gone to the file; the first two and the last two are still in
    // memory.
    const bool expectedInMemory[] = {true, true, false, true, true};
    for (Integer i = 0; i < 5; ++i)
        EXPECT_EQ(pages->Document()->Root()->FindItem(QStringLiteral("previewpages"))->Items(i)->InMemory,
                  expectedInMemory[i])
            << i;
    const String swapFile = pages->Document()->SwapFileName();
    EXPECT_TRUE(swapFile.startsWith(folder.path() + u'/')) << swapFile.toStdString();
    struct stat info{};
    ASSERT_EQ(stat(swapFile.toLocal8Bit().constData(), &info), 0);
    // Report data is written here, so the file must be readable and writable for its owner alone.
    // The mask drops the file type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Dumping needs all pages, so the unloaded one is read back from the file.
    EXPECT_EQ(DumpPreparedPages(pages), inMemory);
    pages->Clear();
    // Clearing the store also removes its temporary file.
    EXPECT_FALSE(QFile::exists(swapFile));
}

TEST_F(PreparedPages, SavedReportsLoadWithoutTheirTemplate)
{
    SetBitmap(sample->Picture, Qt::red);
    // Characters outside ASCII and angle brackets, so the name has to survive both the encoding
    // and the escaping in the XML.
    sample->Report->GetReportOptions()->Name = QStringLiteral("日记 <1>");
    sample->Report->GetPreviewOptions()->OutlineWidth = 77;
    sample->BeginRun();
    sample->PrintPage(2);
    pages->Outline()->AddItem(QStringLiteral("Start"), 12);
    pages->AddAnchor(QStringLiteral("Top"));
    sample->PrintPage(1);
    sample->EndRun();
    // Pictures in the cache count from 1, as 0 stands for a view without one.
    EXPECT_EQ(sample->Picture->ImageIndex, 1);
    const QByteArray saved = sample->Saved();

    TSampleReport other;
    other.Load(saved);
    EXPECT_EQ(DumpPreparedPages(other.Pages), DumpPreparedPages(pages));
    // Loading and saving again gives the same bytes, so nothing is lost or reordered on the way.
    EXPECT_EQ(other.Saved(), saved);
    EXPECT_EQ(other.Pages->TemplatePages(0)->GetName(), QStringLiteral("Page1")) << "the page keeps its name";
    EXPECT_EQ(other.Report->GetReportOptions()->Name, QStringLiteral("日记 <1>"));
    // A name of the dictionary holding an escaped character is written
    // escaped again: the file opens a second time and saves the same.
    for (const char* escaped : {"&#62;", "&#60;", "&quot;", "&amp;lt;"}) {
        QByteArray odd = saved;
        // Puts the escaped character into the middle of the name, as in Page0.Memo&#62;1.
        odd.replace("name=\"Page0.Memo1\"", QByteArray("name=\"Page0.Memo") + escaped + "1\"");
        TSampleReport once;
        once.Load(odd);
        const QByteArray again = once.Saved();
        TSampleReport twice;
        EXPECT_NO_THROW(twice.Load(again)) << escaped;
        EXPECT_EQ(twice.Saved(), again) << escaped;
    }
    EXPECT_EQ(other.Report->GetPreviewOptions()->OutlineWidth, 77);

    // The first picture on a page, or null. The cast gives both return statements the same type,
    // from which the lambda's return type is deduced.
    auto pictureOf = [](TzmoComponent* Page) {
        for (TzmoComponent* object : Page->AllObjects())
            if (auto* picture = dynamic_cast<TzmoPictureView*>(object))
                return picture;
        return static_cast<TzmoPictureView*>(nullptr);
    };
    TzmoPictureView* picture = pictureOf(other.Pages->GetPage(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->ImageIndex, 1);
    ASSERT_NE(picture->GetPicture()->GetGraphic(), nullptr);
    EXPECT_EQ(picture->GetPicture()->GetWidth(), 4);

    QTemporaryDir folder;
    const String file = folder.filePath(QStringLiteral("report.zmq"));
    pages->SaveToFile(file);
    TSampleReport fromFile;
    // With false as second argument a file that cannot be opened makes the call return false.
    // Without that argument it throws EFOpenError, as checked below. The pages already loaded stay
    // in the first case.
    EXPECT_TRUE(fromFile.Pages->LoadFromFile(file, false));
    EXPECT_EQ(fromFile.Saved(), saved);
    EXPECT_FALSE(fromFile.Pages->LoadFromFile(folder.filePath(QStringLiteral("missing.zmq")), false));
    EXPECT_EQ(fromFile.Pages->Count(), 2) << "kept";
    EXPECT_THROW(fromFile.Pages->LoadFromFile(folder.filePath(QStringLiteral("missing.zmq"))), EFOpenError);
    EXPECT_EQ(zmoResources()->Get(QStringLiteral("clZMQfiles")), QStringLiteral("Prepared Report"));
}

TEST_F(PreparedPages, PictureCacheNumbersPictures)
{
    TzmoPictureCache cache;
    TzmoPictureView view(nullptr);
    cache.AddPicture(&view);
    EXPECT_EQ(view.ImageIndex, 0) << "no graphic";
    SetBitmap(&view, Qt::blue);
    cache.AddPicture(&view);
    // The same picture is added a second time and gets an entry of its own: the cache numbers
    // additions and does not look for equal pictures.
    cache.AddPicture(&view);
    EXPECT_EQ(view.ImageIndex, 2);

    TzmoXMLItem xml;
    cache.SaveToXML(&xml);
    ASSERT_EQ(xml.Count(), 2);
    const String hex = xml.Items(0)->GetProp(QStringLiteral("stream"));
    // 42 4D is "BM", the signature at the start of a bitmap file.
    EXPECT_TRUE(hex.startsWith(QStringLiteral("424D"))) << "upper-case hex of the bitmap";
    TzmoPictureCache loaded;
    loaded.LoadFromXML(&xml);
    TzmoPictureView rebuilt(nullptr);
    // Index 2 is the last entry of the loaded cache, index 3 the first one past it.
    rebuilt.ImageIndex = 2;
    loaded.GetPicture(&rebuilt);
    EXPECT_EQ(rebuilt.GetPicture()->GetHeight(), 3);
    rebuilt.ImageIndex = 3;
    loaded.GetPicture(&rebuilt);
    EXPECT_EQ(rebuilt.GetPicture()->GetGraphic(), nullptr) << "beyond the cache: cleared";
    rebuilt.ImageIndex = 0;
    // Given a graphic first, to show that index 0 clears the view instead of leaving it as it was.
    SetBitmap(&rebuilt, Qt::green);
    loaded.GetPicture(&rebuilt);
    EXPECT_EQ(rebuilt.GetPicture()->GetGraphic(), nullptr);
}

TEST_F(PreparedPages, DamagedFilesAreRefusedOrReadSafely)
{
    SetBitmap(sample->Picture, Qt::red);
    sample->Prepare(2, 1);
    const QByteArray saved = sample->Saved();
    const String dump = DumpPreparedPages(pages);
    // The start of a stored picture. Replacing it with one digit fewer leaves an odd number of hex
    // digits.
    const QByteArray hex = "stream=\"424D";

    // Loads: the file opens; its pages then dump as before, without the
    // lines of the object named Without.
    const struct {
        const char* What;
        // All occurrences of From are replaced. "page0>" therefore changes opening and closing
        // tags together, and the XML stays well formed.
        QByteArray From, To;
        bool Loads;
        // Set when the file opens but one object can no longer be rebuilt; its lines are taken out
        // of the expected dump.
        const char* Without = nullptr;
    } cases[] = {
        {"template index out of range", "page0>", "page7>", false},
        {"dictionary names an object the template no longer has", "name=\"Page0.Memo1\"",
         "name=\"Page0.Memo9\"", true, " Page0.Memo1 "},
        {"dictionary names a missing page", "name=\"Page0.Memo1\"", "name=\"Page3.Memo1\"", false},
        {"dictionary name without its object", "name=\"Page0.Memo1\"", "name=\"Page0.\"", false},
        {"dictionary name without a page", "name=\"Page0.Memo1\"", "name=\"Memo1\"", false},
        {"six digits read whole", "page0>", "page000001>", false},
        {"extra attribute before name", "<m1 name=", "<m1 x=\"Page9.Nothing\" name=", true},
        {"odd hex", hex, "stream=\"424", false},
        {"not hex", hex, "stream=\"4G4D", false},
        {"script and folder in the report element", "<TzmoReport ",
         "<TzmoReport ScriptText.Text=\"ShowMessage(1)\" EngineOptions.TempDir=\"/tmp/x\" OnStartReport=\"Go\" ", true},
        {"dataset class on a page", "</page0>", "<TzmoUserDataSet Name=\"D\"/></page0>", false},
        {"dataset class in a template", "<TzmoMasterData Name=", "<TzmoUserDataSet Name=\"D\"/><TzmoMasterData Name=",
         false},
        {"unknown page child", "</page0>", "<zz9 l=\"5\"><b1 t=\"9\"/></zz9></page0>", true},
        {"wrong root", "preparedreport>", "report>", false},
    };
    for (const auto& c : cases) {
        QByteArray damaged = saved;
        damaged.replace(c.From, c.To);
        // Makes sure that From was found, as otherwise the case would test an undamaged file.
        ASSERT_NE(damaged, saved) << c.What;
        TSampleReport target;
        // The target has its own script and temporary folder, which a loaded file must not
        // replace, whether it opens or is refused.
        target.Report->GetScriptText()->SetText(QStringLiteral("begin end."));
        target.Report->GetEngineOptions()->TempDir = QStringLiteral("/var/tmp");
        // One page with three rows, unlike the two pages of one row in the file, so the dump tells
        // which of the two the target holds.
        target.Prepare(1, 3);
        const String shown = DumpPreparedPages(target.Pages);
        try {
            target.Load(damaged);
            EXPECT_TRUE(c.Loads) << c.What;
            String expected = dump;
            if (c.Without) {
                QStringList lines = dump.split(u'\n');
                // The spaces around the name in Without keep longer names that start the same from
                // matching.
                lines.removeIf([&](const String& Line) { return Line.contains(QLatin1String(c.Without)); });
                expected = lines.join(u'\n');
                // Guards against a Without that matches no line, which would hide a missing
                // object.
                ASSERT_NE(expected, dump) << c.What;
            }
            EXPECT_EQ(DumpPreparedPages(target.Pages), expected) << c.What;
        } catch (const TzmoInvalidXMLException& e) {
            EXPECT_FALSE(c.Loads) << c.What;
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
            EXPECT_EQ(DumpPreparedPages(target.Pages), shown) << c.What << ": the pages shown stay";
            // A refused file leaves none of its template pages behind; the target still has the
            // one from its own run.
            EXPECT_EQ(target.Pages->TemplateCount(), 1) << c.What;
        }
        EXPECT_EQ(target.Report->GetScriptText()->GetText().trimmed(), QStringLiteral("begin end.")) << c.What;
        EXPECT_EQ(target.Report->GetEngineOptions()->TempDir, QStringLiteral("/var/tmp")) << c.What;
        EXPECT_TRUE(target.Report->OnStartReport.isEmpty()) << c.What;
    }
    // A page named like an object loses its name: the designer names both
    // in one report.
    QByteArray clash = saved;
    // Just one place may match, so that the replacement renames the page and nothing else.
    ASSERT_EQ(clash.count("Name=\"Page1\""), 1);
    // Differs from the object's name Memo1 in case only, so the clash must be found with case
    // ignored.
    clash.replace("Name=\"Page1\"", "Name=\"memo1\"");
    TSampleReport named;
    named.Load(clash);
    EXPECT_EQ(named.Pages->TemplatePages(0)->GetName(), String());
}

TEST_F(PreparedPages, ScriptsKnowTheOutlineClass)
{
    TkvClassVariable* outline = sample->Report->Script()->FindClass(QStringLiteral("TzmoOutline"));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->AncestorName, QStringLiteral("TzmoCustomOutline"));
    // The class adds no members of its own, so LevelRoot, looked up next, is found through its
    // ancestor.
    EXPECT_EQ(outline->MemberCount(), 0);
    EXPECT_NE(outline->Find(QStringLiteral("LevelRoot")), nullptr);
}
