// What lies under the mouse on a prepared page: cursors, hyperlinks,
// drill-down group headers and click events, against a fake preview.
#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "ExtCtrlsTimer.h"
#include "ShellAPI.h"
#include "zmoClass.h"
#include "zmoExportFilter.h"
#include "zmoPreviewPages.h"
#include "zmoReportLibrary.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class PreparedPagesHit : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
        zmoEngineClass = TFakeEngine::StaticClass();
        zmoPreviewFormClass = TFakePreviewForm::StaticClass();
        report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = nullptr;
        report->GetPreviewOptions()->Modal = false;
        report->ShowReport();
        report->ShowTimer()->SetEnabled(false);
        zmoPreviewFormClass = nullptr;
        SetShellOpenURLForTesting([this](const String& Url) {
            Opened << Url;
            return true;
        });

        pages = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
        page = new TzmoReportPage(report.get());
        page->SetName("Page1");
        page->LeftMargin = 10;
        page->TopMargin = 10;
        auto* band = new TzmoMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 700, 40);
        link = new TzmoMemoView(band);
        link->SetName("Link");
        link->SetBounds(10, 5, 100, 30);
        group = new TzmoGroupHeader(page);
        group->SetName("GroupHeader1");
        group->SetBounds(0, 200, 700, 20);
        group->LineThrough = 3; // the prepared header's Tag
        group->DrillDown = true;
        auto* inGroup = new TzmoMemoView(group);
        inGroup->SetName("InGroup");
        inGroup->SetBounds(10, 0, 100, 20);
    }
    void TearDown() override
    {
        TFakePreviewForm::OnMessage = nullptr;
        SetShellOpenURLForTesting(nullptr);
        if (!TFakePreviewForm::Open().empty())
            delete TFakePreviewForm::Open().front();
    }
    // Three pages; the anchor "Totals" lies on the second, 40 pixels down.
    void Prepare()
    {
        pages->Clear();
        pages->Initialize();
        pages->AddSourceObjects(page);
        pages->BeginPass();
        for (int i = 0; i < 3; ++i) {
            pages->AddPage(page);
            pages->AddObject(dynamic_cast<TzmoReportComponent*>(page->FindObject("MasterData1")));
            pages->AddObject(group);
        }
        pages->Finish();
        pages->CurrentPage = 1;
        report->Engine()->CurY = 40;
        pages->AddAnchor("Totals");
        FakeLog().clear();
    }
    // Moves over (or clicks) the middle of the named object of page 1 at
    // zoom 1; the cursor that results.
    TCursor Over(const char* Name, bool Click, TMouseButton Button = mbLeft)
    {
        TzmoComponent* object = pages->GetPage(0)->FindObject(Name);
        const Integer x = Integer(object->AbsLeft() + 10 * jq01cm + 5);
        const Integer y = Integer(object->AbsTop() + 10 * jq01cm + 5);
        TCursor cursor = crDefault;
        pages->ObjectOver(0, x, y, Button, {}, 1, 0, 0, Click, cursor);
        return cursor;
    }
    // The preview's part of the log.
    static QStringList PreviewLog()
    {
        QStringList log = FakeLog().filter(QStringLiteral("Preview"));
        log.removeAll(QStringLiteral("PreviewForm.Message()"));
        return log;
    }

    TGuiDriver driver;
    std::unique_ptr<TzmoReport> report;
    TzmoPreviewPages* pages = nullptr;
    TzmoReportPage* page = nullptr;
    TzmoMemoView* link = nullptr;
    TzmoGroupHeader* group = nullptr;
    QStringList Opened;
};

} // namespace

TEST_F(PreparedPagesHit, HyperlinksAndCursors)
{
    struct Case {
        const char* URL;
        TCursor OwnCursor;
        TCursor Cursor;      // moving over the link
        QStringList Clicked; // what the preview is asked on a click
        QStringList Opened;  // what reaches the desktop
    };
    const Case cases[] = {
        {"", crDefault, crDefault, {}, {}},
        {"", crCross, crCross, {}, {}},
        {"@5", crDefault, crHandPoint, {"Preview.PageNo(5)"}, {}},
        {"#totals", crIBeam, crIBeam, {"Preview.Position(2,40)"}, {}},
        {"#nowhere", crDefault, crHandPoint, {}, {}},
        {"HTTPS://example.org/a", crDefault, crHandPoint, {}, {"HTTPS://example.org/a"}},
        {"mailto:kassa@example.org", crDefault, crHandPoint, {}, {"mailto:kassa@example.org"}},
        {"file:///etc/passwd", crDefault, crHandPoint, {}, {}},
        {"/usr/bin/xterm", crDefault, crHandPoint, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.URL);
        link->SetURL(c.URL);
        link->SetCursor(c.OwnCursor);
        Prepare();
        Opened.clear();
        EXPECT_EQ(Over("Link", false), c.Cursor);
        const QStringList message =
            String(c.URL).isEmpty() ? QStringList{} : QStringList{QStringLiteral("PreviewForm.Message(%1)").arg(c.URL)};
        EXPECT_EQ(PreviewLog(), message);
        FakeLog().clear();
        EXPECT_EQ(Over("Link", true), c.Cursor);
        EXPECT_EQ(PreviewLog().filter(QRegularExpression(QStringLiteral("^Preview\\."))), c.Clicked);
        EXPECT_EQ(Opened, c.Opened);
    }
}

TEST_F(PreparedPagesHit, DrillDownGroupHeadersToggleTheirState)
{
    Prepare();
    EXPECT_EQ(Over("InGroup", false), crHandPoint); // a view of the group leads to it
    EXPECT_TRUE(report->DrillState()->GetCount() == 0);
    Over("InGroup", true, mbRight);
    EXPECT_EQ(report->DrillState()->GetCount(), 0);
    Over("GroupHeader1", true);
    EXPECT_EQ(report->DrillState()->GetText().trimmed(), "GroupHeader1.3");
    EXPECT_TRUE(FakeLog().contains("Preview.RefreshReport"));
    Over("InGroup", true);
    EXPECT_EQ(report->DrillState()->GetCount(), 0);
}

TEST_F(PreparedPagesHit, ClicksReachTheReportAndMayChangeThePage)
{
    link->OnPreviewClick = "OnlyInALoadedPage"; // no such script procedure
    Prepare();
    QStringList seen;
    report->OnMouseOverObject = [&](TzmoView* View) { seen << "over " + View->GetName(); };
    report->OnClickObject = [&](TzmoView* View, TMouseButton, TShiftState, bool& Modified) {
        seen << "click " + View->GetName();
        View->SetTagStr("clicked");
        Modified = true;
    };
    Over("Link", false);
    Over("Link", true);
    EXPECT_EQ(seen, (QStringList{"over Link", "click Link"}));
    EXPECT_TRUE(FakeLog().contains("Preview.Repaint"));
    pages->ClearPageCache();
    EXPECT_EQ(dynamic_cast<TzmoView*>(pages->GetPage(0)->FindObject("Link"))->GetTagStr(), "clicked");

    // A handler that empties the page cache, as a new preparation does,
    // frees the clicked page: nothing is written back from it.
    report->OnClickObject = [&](TzmoView* View, TMouseButton, TShiftState, bool& Modified) {
        View->SetTagStr("lost");
        pages->ClearPageCache();
        Modified = true;
    };
    Over("Link", true);
    EXPECT_EQ(dynamic_cast<TzmoView*>(pages->GetPage(0)->FindObject("Link"))->GetTagStr(), "clicked");

    // While the engine runs, nothing is under the mouse.
    seen.clear();
    report->Engine()->Running = true;
    Over("Link", true);
    report->Engine()->Running = false;
    EXPECT_TRUE(seen.isEmpty());
}

// The preview paints while a message shows, and painting other pages may
// drop the page under the mouse from the page cache. Dropped while the
// message is cleared, the page is built again and all goes on; dropped
// while the link's message shows, the gone object is left alone.
TEST_F(PreparedPagesHit, APageDroppedWhileTheMessageShowsIsLeftAlone)
{
    link->SetURL("@5");
    Prepare();
    QStringList seen;
    report->OnMouseOverObject = [&](TzmoView* View) { seen << "over " + View->GetName(); };
    report->OnClickObject = [&](TzmoView* View, TMouseButton, TShiftState, bool&) { seen << "click " + View->GetName(); };
    for (const char* droppedAt : {"", "@5"}) {
        SCOPED_TRACE(droppedAt);
        TFakePreviewForm::OnMessage = [&](const String& Text) {
            if (Text == droppedAt)
                pages->ClearPageCache();
        };
        const bool viewKept = String(droppedAt).isEmpty();
        for (const bool click : {false, true}) {
            seen.clear();
            FakeLog().clear();
            EXPECT_EQ(Over("Link", click), crHandPoint);
            EXPECT_EQ(seen, viewKept ? QStringList{(click ? "click Link" : "over Link")} : QStringList{});
            EXPECT_EQ(FakeLog().contains("Preview.PageNo(5)"), viewKept && click);
        }
    }
}

// With a preview, "current page" exports the page it shows, and the preview
// is locked meanwhile and its message hidden afterwards.
TEST_F(PreparedPagesHit, ExportOfTheCurrentPage)
{
    class TPageFilter : public TzmoExportFilter {
    public:
        using TzmoExportFilter::TzmoExportFilter;
        void StartPage(TzmoPage*, Integer Index) override { Exported << Index; }
        QList<Integer> Exported;
    } filter(nullptr);
    filter.ShowDialog = false;
    filter.CurPage = true;
    Prepare();
    pages->PreviewPageNo = 2;
    EXPECT_TRUE(pages->Export(&filter));
    EXPECT_EQ(filter.Exported, QList<Integer>{1});
    EXPECT_EQ(filter.PageNumbers, "2");
    EXPECT_TRUE(FakeLog().contains("Preview.HideMessage"));
}
