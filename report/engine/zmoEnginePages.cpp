// The page frame of the engine: starting a report page, opening each new
// page with its overlay and headers, ending a page with its footers, page
// and column breaks, and the rows of multi-column data bands.
#include "zmoEngine.h"

#include "Cleanup.h"
#include "Math.h"
#include "zmoUtils.h"

namespace {

template <class T>
T* FindBand(const TzmoReportPage* Page)
{
    return static_cast<T*>(Page->FindBand(T::StaticClass()));
}

} // namespace

// ---------------------------------------------------------------------------
// Starting and opening pages

void TzmoEngine::StartReportPage()
{
    TzmoReportPage* page = CurReportPage;
    TzmoBand* title = FindBand<TzmoReportTitle>(page);
    TzmoBand* pageHeader = FindBand<TzmoPageHeader>(page);
    FHeaderList->Clear();
    // The order in the list is the order in which OpenPage outputs the bands. A missing band is
    // added as null and skipped there.
    if (page->TitleBeforeHeader) {
        FHeaderList->Add(title, false, 0);
        FHeaderList->Add(pageHeader, false, 0);
    } else {
        FHeaderList->Add(pageHeader, false, 0);
        FHeaderList->Add(title, false, 0);
    }
    // The paper size less both margins, scaled to the units of CurY: a height of 297 with margins
    // of 10 each leaves 277 times jq01cm.
    PageHeight = page->GetPaperHeight() * jq01cm - page->TopMargin * jq01cm - page->BottomMargin * jq01cm;
    PageWidth = page->GetPaperWidth() * jq01cm - page->LeftMargin * jq01cm - page->RightMargin * jq01cm;
    CurX = 0;
    CurY = 0;
    CurColumn = 1;
    BaseX = 0;
    VHostBand = nullptr;
    FirstPage = true;
    LastPage = false;
    if (page->ResetPageNumbers)
        PreviewPages->ResetLogicalPageNumber();
    // Output goes on below the last object of the last page, without opening a page. The title
    // leaves the list before it is shown so that a page break cannot repeat it, and the page
    // header stays listed for later pages.
    if (PreviewPages->Count() > 0 && page->PrintOnPreviousPage) {
        PreviewPages->CurrentPage = PreviewPages->Count() - 1;
        CurY = PreviewPages->GetLastY();
        FHeaderList->Remove(title);
        ShowBand(title);
    } else {
        OpenPage();
    }
    if (FirstReportPage)
        PreviewPages->PassFirstPage = PreviewPages->CurrentPage;
    // Later columns start at this height, above the column header, which NewColumn outputs again
    // for each of them.
    ColumnTop = CurY;
    TzmoBand* columnHeader = FindBand<TzmoColumnHeader>(page);
    ShowBand(columnHeader);
    // Added only after its first output, so a page break during that output does not print it
    // twice.
    FHeaderList->Add(columnHeader, false, BaseX);
    FHeaderList->Remove(title);
    PreviewPages->Outline()->LevelRoot();
    AddPageOutline();
}

void TzmoEngine::OpenPage()
{
    // The page's objects outside bands are not output here: the page body
    // outputs them once, on its first page.
    PreviewPages->AddPage(CurReportPage);
    CurY = 0;
    if (TzmoOverlay* overlay = FindBand<TzmoOverlay>(CurReportPage); overlay && !overlay->PrintOnTop) {
        ShowBand(overlay);
        // The overlay lies beneath the page's content and takes no room, so the headers start at
        // the top again.
        CurY = 0;
    }
    ColumnTop = 0;
    // Each header sets CurX to its own recorded position, hence the caller's value is put back
    // afterwards.
    const Extended x = CurX;
    for (Integer i = 0; i < FHeaderList->Count(); ++i)
        ReprintHeader(FHeaderList->Items(i));
    CurX = x;
}

void TzmoEngine::ReprintHeader(TzmoHeaderListItem* Item)
{
    CurX = Item->X;
    TzmoBand* band = Item->Band;
    if (!band || band == StartNewPageBand)
        return;
    // A page header left out on the first page may still hand over to its child band, which then
    // takes its place here.
    if (auto* pageHeader = ObjectCast<TzmoPageHeader>(band); pageHeader && FirstPage && !pageHeader->PrintOnFirstPage)
        band = pageHeader->PrintChildIfInvisible ? pageHeader->GetChild() : nullptr;
    // A header added inside the open keep block is among the objects NewPage cuts and pastes, so
    // reprinting it would show it twice.
    if (!band || (Keeping && Item->InKeep) || (VOutput && ObjectCast<TzmoHeader>(band)))
        return;
    const Integer line = CurLine;
    const Integer lineThrough = CurLineThrough;
    band->Overflow = true;
    CurLine = band->LineNo;
    CurLineThrough = band->LineThrough;
    // The header prints with its own line numbers, and the guard restores those of the current
    // record even when the output raises.
    const auto restore = qScopeGuard([this, band, line, lineThrough] {
        ReprintingHeaders = false;
        band->Overflow = false;
        CurLine = line;
        CurLineThrough = lineThrough;
    });
    ReprintingHeaders = true;
    // Cleared before the output, so that a page opened while the title prints does not start it
    // again.
    if (ObjectCast<TzmoReportTitle>(band))
        Item->Band = nullptr;
    if (ObjectCast<TzmoPageHeader>(band))
        ColumnTop = band->GetHeight();
    ShowBand(band);
}

// ---------------------------------------------------------------------------
// Ending pages

bool TzmoEngine::ShowFixedBand(TzmoBand* Band, Extended Left, bool Suppressed, bool Once)
{
    // The band is placed without a fit test, so a footer output while a page ends cannot cause
    // another page break.
    PrepareBand(Band);
    const bool visible = Band->GetVisible();
    RunThen(
        [&] {
            if (visible && !Suppressed) {
                Band->SetLeft(Left);
                Band->SetTop(CurY);
                if (!Once || !PreviewPages->BandExists(Band))
                    PreviewPages->AddObject(Band);
                CurY += Band->GetHeight();
            }
        },
        [&] { UnprepareBand(Band); });
    return visible;
}

void TzmoEngine::ShowColumnFooter()
{
    if (TzmoBand* footer = FindBand<TzmoColumnFooter>(CurReportPage)) {
        ShowFixedBand(footer, CurX - BaseX, false, false);
        FAggregates->Reset(footer);
    }
}

void TzmoEngine::ShowPageFooter()
{
    TzmoPageFooter* footer = FindBand<TzmoPageFooter>(CurReportPage);
    if (!footer)
        return;
    // The footer is set against the bottom edge of the page, wherever the content ended.
    CurY = PageHeight - footer->GetHeight();
    const bool suppressed =
        (FirstPage && !footer->PrintOnFirstPage) || (LastPage && !footer->PrintOnLastPage);
    // A footer left out keeps its totals running.
    if (!ShowFixedBand(footer, 0, suppressed, true) || !suppressed)
        FAggregates->Reset(footer);
}

void TzmoEngine::ShowTopOverlay()
{
    TzmoOverlay* overlay = FindBand<TzmoOverlay>(CurReportPage);
    if (!overlay || !overlay->PrintOnTop)
        return;
    CurY = 0;
    ShowFixedBand(overlay, 0, false, true);
    FAggregates->Reset(overlay);
}

void TzmoEngine::EndPage()
{
    // The column footer needs the CurX of the column just ended, so it comes before the return to
    // the first column.
    ShowColumnFooter();
    if (!LastPage) {
        CurX = BaseX;
        CurColumn = 1;
    }
    // A summary that does not fit calls NewPage and so comes back here with LastPage still set;
    // the flag keeps that inner call from starting the summary again.
    if (LastPage && !PrintingSummary) {
        PrintingSummary = true;
        auto summaryDone = qScopeGuard([this] { PrintingSummary = false; });
        ShowBandByClass(TzmoReportSummary::StaticClass());
    }
    ShowPageFooter();
    ShowTopOverlay();
    // Cleared only now because the page footer above still asks for it, while the headers of the
    // next page must already see it as false.
    FirstPage = false;
}

// ---------------------------------------------------------------------------
// Page and column breaks

void TzmoEngine::NewPage()
{
    // The block's objects are cut out before the footers print, and the position returns to the
    // end of what remains. With KeepWithFooter the band's record is also taken out of the totals,
    // so the old page's footers do not include it.
    if (Keeping) {
        if (KeepWithFooter)
            FAggregates->Undo(KeepBand);
        PreviewPages->CutObjects(KeepPosition);
        CurY = PreviewPages->GetLastY();
    }
    EndPage();
    OpenPage();
    if (Keeping) {
        FAggregates->EndKeep();
        // The block lands below the reprinted headers, its outline items and anchors move along,
        // and the record undone above is counted again.
        PreviewPages->PasteObjects(0, CurY);
        PreviewPages->Outline()->ShiftFollowingItems(KeepOutlineItem, Integer(Round(CurY)));
        PreviewPages->ShiftAnchors(KeepAnchor, Integer(Round(CurY)));
        CurY = PreviewPages->GetLastY();
        if (KeepWithFooter)
            FAggregates->AddValue(KeepBand, 0);
    }
    // The block is closed after one move; otherwise a block taller than a page would be carried on
    // at every break.
    Keeping = false;
    AddPageOutline();
}

Extended TzmoEngine::ColumnX(Integer Column) const
{
    // Stored templates and the page dialog may list fewer positions than
    // there are columns: the missing ones follow the column width.
    const TStrings* positions = CurReportPage->GetColumnPositions();
    const Integer index = Column - 1;
    if (index < positions->GetCount())
        return zmoStrToFloat(positions->GetStrings(index)) * jq01cm;
    // With two stored positions and a ColumnWidth of 60, column 3 has index 2 and starts at 120
    // times jq01cm.
    return index * CurReportPage->ColumnWidth * jq01cm;
}

void TzmoEngine::NewColumn()
{
    if (CurColumn >= CurReportPage->GetColumns()) {
        NewPage();
        return;
    }
    ShowColumnFooter();
    ++CurColumn;
    const Extended x = ColumnX(CurColumn);
    CurY = ColumnTop;
    ShowColumnHeaders(x);
    // Set after the headers, which move CurX to their own positions.
    CurX = BaseX + x;
}

void TzmoEngine::ShowColumnHeaders(Extended X)
{
    for (Integer i = 0; i < FHeaderList->Count(); ++i) {
        const TzmoHeaderListItem* item = FHeaderList->Items(i);
        TzmoBand* header = item->Band;
        // A page header belongs to the page as a whole and is not repeated for each column.
        if (!header || ObjectCast<TzmoPageHeader>(header))
            continue;
        CurX = item->X + X;
        for (TzmoBand* band = header; band && (band->GetVisible() || band->PrintChildIfInvisible);
             band = band->GetChild()) {
            band->Overflow = true;
            auto overflowOff = qScopeGuard([band] { band->Overflow = false; });
            ShowFixedBand(band, CurX, false, false);
        }
    }
}

void TzmoEngine::FinishColumnRow(TzmoDataBand* Band, const TLoopState& Loop)
{
    const Integer columns = Band->GetColumns();
    if (columns < 2)
        return;
    // MaxY collects the lowest bottom in the row. Until the last column is reached, CurY returns
    // to the top of the row so that the next record prints beside this one.
    Band->MaxY = std::max(Band->MaxY, CurY);
    if (Band->CurColumn() < columns) {
        CurY = Loop.Y;
    } else if (Band->MaxY <= PageHeight - FooterHeight()) {
        CurY = Band->MaxY;
    } else if (Keeping) {
        // The row lies inside the open keep block, which the break carries along, so it is not cut
        // separately.
        NewColumn();
    } else {
        // The finished row passes the footers, so it is moved whole to the next column or page.
        // With Loop.Y 900, MaxY 960 and a new CurY of 100, output goes on at 160.
        PreviewPages->CutObjects(Loop.M);
        NewColumn();
        PreviewPages->PasteObjects(CurX, CurY);
        CurY = CurY + Band->MaxY - Loop.Y;
    }
    if (Band->GetVisible()) {
        Band->SetCurColumn(Band->CurColumn() + 1);
        // Back at column 1 a new row begins, and its lowest bottom must not inherit the previous
        // row's.
        if (Band->CurColumn() == 1)
            Band->MaxY = 0;
    }
}
