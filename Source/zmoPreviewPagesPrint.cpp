// Drawing, hit-testing, printing and export of the prepared pages.
#include "zmoPreviewPages.h"

#include "Math.h"
#include "zmoClass.h"
#include "zmoPrinter.h"

namespace {

// Swaps the left and right margins of a page with mirrored margins on an
// odd index (an even page number) while it lives.
class TMirroredMargins {
public:
    // FPage is set only when the margins are really swapped, so the destructor undoes exactly what
    // was done here, even if MirrorMargins changes meanwhile. A null Page is allowed. Index counts
    // from 0, so index 1 is page 2 and gets swapped.
    TMirroredMargins(TzmoReportPage* Page, Integer Index)
        : FPage(Page && Page->MirrorMargins && Index % 2 == 1 ? Page : nullptr)
    {
        if (FPage)
            std::swap(FPage->LeftMargin, FPage->RightMargin);
    }
    ~TMirroredMargins()
    {
        if (FPage)
            std::swap(FPage->LeftMargin, FPage->RightMargin);
    }
    // A copy would swap the margins back once more when it dies, leaving them reversed.
    TMirroredMargins(const TMirroredMargins&) = delete;
    TMirroredMargins& operator=(const TMirroredMargins&) = delete;

private:
    TzmoReportPage* FPage;
};

bool IsPrinterCanvas(TCanvas* Canvas) { return dynamic_cast<TzmoPrinterCanvas*>(Canvas) != nullptr; }
bool IsMetafileCanvas(TCanvas* Canvas) { return dynamic_cast<TMetafileCanvas*>(Canvas) != nullptr; }

Integer RoundInt(Extended Value) { return Integer(Round(Value)); }

// Whether any of Rect lies in the canvas's clipping region.
bool ClipShows(TCanvas* Canvas, const TRect& Rect)
{
    TRect clip;
    if (GetClipBox(Canvas->GetHandle(), clip) == ERROR)
        return false;
    // Rectangles that merely touch do not count as overlapping, such as 0 to 10 beside 10 to 20.
    return Rect.Left < clip.Right && clip.Left < Rect.Right && Rect.Top < clip.Bottom && clip.Top < Rect.Bottom;
}

} // namespace

void TzmoPreviewPages::DrawPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                Extended OffsetY)
{
    auto* page = dynamic_cast<TzmoReportPage*>(GetPage(Index));
    // An index that yields no report page draws nothing.
    if (!page)
        return;
    // The margins stay swapped until the function is left, by an exception too.
    const TMirroredMargins mirrored(page, Index);
    const bool printer = IsPrinterCanvas(Canvas);
    const bool metafile = IsMetafileCanvas(Canvas);
    const HDC dc = Canvas->GetHandle();
    Integer savedClip = 0;
    // Except on a printer, drawing is confined to the sheet, and the saved state lets the caller's
    // clipping come back at the end.
    if (!printer) {
        savedClip = SaveDC(dc);
        IntersectClipRect(dc, RoundInt(OffsetX), RoundInt(OffsetY),
                          RoundInt(page->GetPaperWidth() * jq01cm * ScaleX + OffsetX) - 1,
                          RoundInt(page->GetPaperHeight() * jq01cm * ScaleY + OffsetY) - 1);
    }
    page->DrawBackground(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    // The background is measured from the corner of the sheet and the views from inside the
    // margins, so the offsets move only after the background is drawn.
    OffsetX += page->LeftMargin * jq01cm * ScaleX;
    OffsetY += page->TopMargin * jq01cm * ScaleY;
    for (TzmoComponent* object : page->AllObjects()) {
        auto* view = dynamic_cast<TzmoView*>(object);
        // Views that are not printable are left out on a printer canvas but still show elsewhere.
        if (!view || (printer && !view->GetPrintable()))
            continue;
        // The 20 pixels on each side let through a view that lies just outside the clip. At scale
        // 1 and offset 0, a view from 100 to 200 is tested as 80 to 220.
        const TRect bounds = Rect(RoundInt(view->AbsLeft() * ScaleX - 20) + RoundInt(OffsetX),
                                  RoundInt(view->AbsTop() * ScaleY - 20) + RoundInt(OffsetY),
                                  RoundInt((view->AbsLeft() + view->GetWidth()) * ScaleX + 20) + RoundInt(OffsetX),
                                  RoundInt((view->AbsTop() + view->GetHeight()) * ScaleY + 20) + RoundInt(OffsetY));
        // A metafile records the views whatever its clip region is.
        if (!metafile && !ClipShows(Canvas, bounds))
            continue;
        view->InPrinting = printer;
        if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(view)) {
            // Memos receive these values right before drawing, so they show the page count, copy
            // number and scale of this moment.
            memo->TotalPages = Count();
            memo->CopyNo = CopyNo;
            memo->PrintScale = PrintScale;
        }
        view->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
        view->InPrinting = false;
    }
    // The test matches the one at SaveDC, so each save has its restore.
    if (!printer)
        RestoreDC(dc, savedClip);
}

void TzmoPreviewPages::ObjectOver(Integer, Integer, Integer, TMouseButton, TShiftState, Extended, Integer, Integer,
                                  bool, TCursor&)
{
}

bool TzmoPreviewPages::Print()
{
    return false;
}

bool TzmoPreviewPages::Export(TComponent*)
{
    return false;
}
