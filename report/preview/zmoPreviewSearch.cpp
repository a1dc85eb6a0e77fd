// Text search in the prepared pages: each page is drawn once at scale 1
// while its text runs are recorded, and the runs are scanned in drawing
// order.
#include "zmoPreview.h"

#include "Math.h"
#include "WinGdi.h"
#include "zmoSearchDialog.h"

namespace {

// The rectangle a recorded text run covers, at its origin.
TRect RunBounds(HDC DC, const TGdiCall& Call)
{
    // The font is built from the recorded call and selected only to measure the text. The previous
    // font goes back before DeleteObject, because a font must not be deleted while a DC still
    // holds it.
    const HFONT font = CreateFontIndirect(Call.Font);
    const HGDIOBJ previous = SelectObject(DC, font);
    TSize extent{};
    GetTextExtentPoint32(DC, Call.Text, Integer(Call.Text.size()), extent);
    SelectObject(DC, previous);
    DeleteObject(font);
    Integer width = extent.cx;
    // A run recorded with its own character advances is as wide as their sum, not as wide as the
    // font would set it: advances 5, 7 and 6 give 18. The height still comes from the font.
    if (!Call.Advances.empty()) {
        width = 0;
        for (Integer advance : Call.Advances)
            width += advance;
    }
    return Rect(Call.From.X, Call.From.Y, Call.From.X + width, Call.From.Y + extent.cy);
}

} // namespace

void TzmoPreview::Find()
{
    if (Busy() || !PreviewPages)
        return;
    TzmoSearchDialog dialog(nullptr);
    if (dialog.ShowModal() == mrOk) {
        TzmoSearchState& search = zmoSearchState();
        search.Text = dialog.TextE->GetText();
        search.CaseSensitive = dialog.CaseCB->GetChecked();
        // FPageNo counts from 1 and the index from 0, so a search from page 3 starts at index 2.
        FWorkspace->FoundPageIndex = dialog.TopCB->GetChecked() ? 0 : FPageNo - 1;
        // With -1 the scan begins at the page's first run instead of after the previous hit.
        FoundText.Record = -1;
        FWorkspace->FindNext();
    }
    FindActive = true;
}

void TzmoPreview::FindNext()
{
    if (FindActive)
        FWorkspace->FindNext();
}

// Goes on from the run after the last hit, page by page, and returns false at the last page
// without wrapping round. Each run is tested alone, so text split over two runs is not found, and
// a run holding the text twice is one hit.
bool TzmoPreviewWorkspace::FindNext()
{
    if (!Preview)
        return false;
    const TzmoSearchState& search = zmoSearchState();
    TzmoFoundText& found = Preview->FoundText;
    TzmoCustomPreviewPages* pages = PreviewPages();
    // A run found on pages that have changed since is no place to go on from.
    if (!pages || found.Changes != pages->ChangeCount())
        found.Record = -1;
    found.Page = -1;
    if (!pages || search.Text.isEmpty())
        return false;
    auto folded = [&](const String& S) { return search.CaseSensitive ? S : AnsiUpperCase(S); };
    const String wanted = folded(search.Text);
    for (Integer page = std::max(0, FoundPageIndex); page < pages->Count(); ++page) {
        // Recording costs a full page draw, so the runs are kept until another page or a new
        // change count is asked for.
        if (SearchMetafilePage != page || FSearchRunsChanges != pages->ChangeCount())
            RecordTextRuns(page);
        for (Integer run = found.Record + 1; run < Integer(FSearchRuns.size()); ++run) {
            if (!folded(FSearchRuns[size_t(run)].Text).contains(wanted))
                continue;
            // The hit is stored before ShowFound, which reads its rectangle from there.
            found = {page, run, FSearchRuns[size_t(run)].Bounds, pages->ChangeCount()};
            FoundPageIndex = page;
            ShowFound(page);
            return true;
        }
        found.Record = -1;
    }
    return false;
}

void TzmoPreviewWorkspace::RecordTextRuns(Integer Page)
{
    FSearchRuns.clear();
    // The page and change count are noted before the size test, so a page without a size counts as
    // recorded, with no runs.
    SearchMetafilePage = Page;
    TzmoCustomPreviewPages* pages = PreviewPages();
    FSearchRunsChanges = pages->ChangeCount();
    const TPoint size = pages->GetPageSize(Page);
    if (size.X <= 0 || size.Y <= 0)
        return;
    TBitmap bitmap;
    bitmap.SetWidth(size.X);
    bitmap.SetHeight(size.Y);
    TCanvas* canvas = bitmap.GetCanvas();
    const HDC dc = canvas->GetHandle();
    TGdiCallRecorder recorder;
    pages->DrawPage(Page, canvas, 1, 1, 0, 0);
    for (const TGdiCall& call : recorder.Of(TGdiCall::TextRun))
        if (call.DC == dc)
            FSearchRuns.push_back({call.Text, RunBounds(dc, call)});
}

void TzmoPreviewWorkspace::ShowFound(Integer Index)
{
    Invalidate();
    if (Index >= PageList->GetCount())
        return;
    const TRect& found = Preview->FoundText.Rect;
    const TzmoPageItem* item = PageList->Items(Index);
    const Integer top = item->Top + Integer(Round(found.Top * Zoom));
    const Integer bottom = item->Top + Integer(Round(found.Bottom * Zoom));
    const Integer left = item->Left + Integer(Round(found.Left * Zoom));
    const Integer right = item->Left + Integer(Round(found.Right * Zoom));
    // A hit already in view does not move the window. Otherwise its bottom lands 20 pixels above
    // the lower edge: bottom 1500 in a 600 pixel window scrolls to 920.
    if (top < GetVScrollPos() || bottom > GetVScrollPos() + GetClientHeight())
        SetVScrollPos(bottom - GetClientHeight() + 20);
    if (left < GetHScrollPos() || right > GetHScrollPos() + GetClientWidth())
        SetHScrollPos(right - GetClientWidth() + 20);
}
