// A report whose prepared pages are filled by hand, page by page, as the
// engine fills them: portrait A4 pages and landscape A5 pages, each with a
// memo whose text the test chooses. The engine is the fake one, so a
// preparation runs OnRun.
#pragma once

#include "fakes/ReportFakes.h"

#include "GuiDriver.h"
#include "Printers.h"
#include "kv_iinterpreter.h"
#include "zmoDMPClass.h"
#include "zmoPreview.h"
#include "zmoPreviewForm.h"
#include "zmoPreviewPages.h"
#include "zmoPrinter.h"
#include "zmoReportLibrary.h"
#include "zmoRes.h"

#include <gtest/gtest.h>

// Construction makes the report and its two source pages but prepares nothing; a test calls Fill
// or FillPortrait for that. Report is the owner, and the three plain pointers must not be used
// once it is reset.
struct TPreviewReport {
    explicit TPreviewReport(TClass StoreClass = nullptr)
    {
        const TClass storeClass = zmoPreviewPagesClass;
        const TClass engineClass = zmoEngineClass;
        if (StoreClass)
            zmoPreviewPagesClass = StoreClass;
        // The report takes its engine and store classes from these globals while it is
        // constructed, so they are swapped before make_unique and put back right after; otherwise
        // reports made later would get the same classes.
        zmoEngineClass = TFakeEngine::StaticClass();
        Report = std::make_unique<TzmoReport>(nullptr);
        zmoEngineClass = engineClass;
        zmoPreviewPagesClass = storeClass;
        Report->GetEngineOptions()->NewSilentMode = simSilent;
        Report->GetEngineOptions()->RestoreAfterRun = false;
        Report->Engine()->FinalPass = true;
        Pages = dynamic_cast<TzmoPreviewPages*>(Report->PreviewPages());
        Portrait = NewPage(QStringLiteral("Portrait"), 9, poPortrait);
        Landscape = NewPage(QStringLiteral("Landscape"), 11, poLandscape);
    }
    TzmoReportPage* NewPage(const String& Name, Integer Paper, TPrinterOrientation Orientation)
    {
        auto* page = new TzmoReportPage(Report.get());
        // The band and memo names are derived from the page name, and MemoOf and Fill look them up
        // that way. Renaming a page makes those lookups come back null.
        page->SetName(Name);
        page->SetPaperSize(Paper);
        page->SetOrientation(Orientation);
        page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 10;
        auto* band = new TzmoMasterData(page);
        band->SetName(Name + QStringLiteral("Band"));
        band->SetBounds(0, 40, 700, 40);
        auto* memo = new TzmoMemoView(band);
        memo->SetName(Name + QStringLiteral("Memo"));
        memo->SetBounds(20, 0, 400, 30);
        return page;
    }
    TzmoMemoView* MemoOf(TzmoReportPage* Page) const
    {
        return dynamic_cast<TzmoMemoView*>(Page->FindObject(Page->GetName() + QStringLiteral("Memo")));
    }
    // Pages in the order given; Texts[i] is the memo text of page i (empty
    // when fewer are given).
    void Fill(const std::vector<TzmoReportPage*>& Sequence, const QStringList& Texts = {})
    {
        Pages->Initialize();
        // Both source pages are registered even when the sequence uses one of them, so the store
        // holds two templates after a Fill.
        Pages->AddSourceObjects(Portrait);
        Pages->AddSourceObjects(Landscape);
        Pages->BeginPass();
        for (size_t i = 0; i < Sequence.size(); ++i) {
            TzmoReportPage* page = Sequence[i];
            Pages->AddPage(page);
            // One memo serves every page made from its source page, so its text is set anew before
            // AddObject hands the band to the store. Without a text it is emptied, or the previous
            // page's text would appear again.
            MemoOf(page)->SetText(i < size_t(Texts.size()) ? Texts[qsizetype(i)] : String());
            Pages->AddObject(dynamic_cast<TzmoReportComponent*>(page->FindObject(page->GetName() + QStringLiteral("Band"))));
        }
        Pages->Finish();
    }
    void FillPortrait(Integer Count)
    {
        Fill(std::vector<TzmoReportPage*>(size_t(Count), Portrait));
    }

    std::unique_ptr<TzmoReport> Report;
    TzmoPreviewPages* Pages = nullptr;
    TzmoReportPage* Portrait = nullptr;
    TzmoReportPage* Landscape = nullptr;
};

class PreviewTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvscriptInitialization();
        InitializeReportLibrary();
        SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
        zmoFreePrinters();
        FakeLog().clear();
        // Handlers such as OnRun capture locals of a test by reference, so the configuration is
        // cleared here and again in TearDown.
        FakeConfig() = TFakeConfig();
    }
    void TearDown() override
    {
        SetPrinterDevicesForTesting(nullptr);
        zmoFreePrinters();
        FakeConfig() = TFakeConfig();
    }
    TGuiDriver Driver;
};
