// Drawing, hit-testing, printing and export of the prepared pages.
#include "zmoPreviewPages.h"

#include "Cleanup.h"
#include "Math.h"
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"
#include "zmoExportFilter.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include "Forms.h"
#include "ShellAPI.h"

#include <cmath>

namespace {

// Swaps the left and right margins of a page with mirrored margins on an
// odd index (an even page number) while it lives.
class TMirroredMargins {
public:
    // Index counts from 0, so index 1 is page 2, the first one swapped. For a null page, or one
    // that needs no swap, FPage stays null and the destructor does nothing either.
    TMirroredMargins(TzmoReportPage* Page, Integer Index)
        : FPage(Page && Page->MirrorMargins && Index % 2 == 1 ? Page : nullptr)
    {
        if (FPage)
            std::swap(FPage->LeftMargin, FPage->RightMargin);
    }
    ~TMirroredMargins()
    {
        // The same swap again undoes the first one. The page has to outlive this object.
        if (FPage)
            std::swap(FPage->LeftMargin, FPage->RightMargin);
    }
    TMirroredMargins(const TMirroredMargins&) = delete;
    TMirroredMargins& operator=(const TMirroredMargins&) = delete;

private:
    TzmoReportPage* FPage;
};

bool IsPrinterCanvas(TCanvas* Canvas) { return dynamic_cast<TzmoPrinterCanvas*>(Canvas) != nullptr; }
bool IsMetafileCanvas(TCanvas* Canvas) { return dynamic_cast<TMetafileCanvas*>(Canvas) != nullptr; }

Integer RoundInt(Extended Value) { return Integer(Round(Value)); }

} // namespace

void TzmoPreviewPages::DrawPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                Extended OffsetY)
{
    auto* page = dynamic_cast<TzmoReportPage*>(GetPage(Index));
    if (!page)
        return;
    const TMirroredMargins mirrored(page, Index);
    const bool printer = IsPrinterCanvas(Canvas);
    const bool metafile = IsMetafileCanvas(Canvas);
    const HDC dc = Canvas->GetHandle();
    Integer savedClip = 0;
    if (!printer) {
        // IntersectClipRect can only narrow the clip, so the state is saved here and RestoreDC at
        // the end gives the caller its old clip back.
        savedClip = SaveDC(dc);
        IntersectClipRect(dc, RoundInt(OffsetX), RoundInt(OffsetY),
                          RoundInt(page->GetPaperWidth() * jq01cm * ScaleX + OffsetX) - 1,
                          RoundInt(page->GetPaperHeight() * jq01cm * ScaleY + OffsetY) - 1);
    }
    // The background takes the offsets of the paper's corner, so it is drawn before the margins
    // are added. Objects are placed from the corner inside the margins.
    page->DrawBackground(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    OffsetX += page->LeftMargin * jq01cm * ScaleX;
    OffsetY += page->TopMargin * jq01cm * ScaleY;
    const Integer offsetX = RoundInt(OffsetX);
    const Integer offsetY = RoundInt(OffsetY);
    for (TzmoComponent* object : page->AllObjects()) {
        auto* view = ObjectCast<TzmoView>(object);
        if (!view || (printer && !view->GetPrintable()))
            continue;
        const Extended left = view->AbsLeft();
        const Extended top = view->AbsTop();
        // The rectangle is 20 units wider on each side than the object, so one that lies just off
        // the visible part is still drawn. With left 100, width 50, ScaleX 2 and offsetX 10 it
        // runs from 190 to 330.
        const TRect bounds = Rect(RoundInt(left * ScaleX - 20) + offsetX, RoundInt(top * ScaleY - 20) + offsetY,
                                  RoundInt((left + view->GetWidth()) * ScaleX + 20) + offsetX,
                                  RoundInt((top + view->GetHeight()) * ScaleY + 20) + offsetY);
        if (!metafile && !RectVisible(dc, bounds))
            continue;
        // The flag holds for this one Draw, since the same view object may be drawn for the
        // preview as well.
        view->InPrinting = printer;
        if (auto* memo = ObjectCast<TzmoCustomMemoView>(view)) {
            memo->TotalPages = Count();
            memo->CopyNo = CopyNo;
            memo->PrintScale = PrintScale;
        }
        view->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
        view->InPrinting = false;
    }
    if (!printer)
        RestoreDC(dc, savedClip);
}

void TzmoPreviewPages::ObjectOver(Integer Index, Integer X, Integer Y, TMouseButton Button, TShiftState Shift,
                                  Extended Scale, Integer OffsetX, Integer OffsetY, bool Click, TCursor& Cursor)
{
    // A click during a preparation would change the drill-down state the
    // run reads, and start a refresh inside it.
    if (Index < 0 || Index >= Count() || (Engine && Engine->Running) || Report->Preparing())
        return;
    // The message serves events, which may draw other pages and drop this
    // one from the page cache: it goes before the page is taken.
    Report->SetProgressMessage(String());
    auto* page = dynamic_cast<TzmoReportPage*>(GetPage(Index));
    if (!page)
        return;
    const Extended margin = page->MirrorMargins && Index % 2 == 1 ? page->RightMargin : page->LeftMargin;
    OffsetX += RoundInt(Scale * margin * jq01cm);
    OffsetY += RoundInt(page->TopMargin * jq01cm * Scale);
    const std::vector<TzmoComponent*> objects = page->AllObjects();
    // DrawPage draws the list from first to last, so the last object lies on top and is asked
    // first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        TzmoComponent* object = *it;
        const TRect bounds = Rect(RoundInt(object->AbsLeft() * Scale) + OffsetX,
                                  RoundInt(object->AbsTop() * Scale) + OffsetY,
                                  RoundInt((object->AbsLeft() + object->GetWidth()) * Scale) + OffsetX,
                                  RoundInt((object->AbsTop() + object->GetHeight()) * Scale) + OffsetY);
        if (!PtInRect(bounds, Point(X, Y)))
            continue;
        // The mouse over a view inside a group header counts as over the header; with DrillDown
        // set, the view's own link and click event are passed over.
        auto* group = dynamic_cast<TzmoGroupHeader*>(object);
        auto* view = dynamic_cast<TzmoView*>(object);
        if (view && !group)
            group = dynamic_cast<TzmoGroupHeader*>(view->Parent());
        if (group && group->DrillDown) {
            DrillOver(group, Click && Button == mbLeft, Cursor);
            return;
        }
        // An object that is no view lets the search go on to what lies below it. After a hit the
        // walk ends at once, as the call may have freed the objects still in the list.
        if (view) {
            ViewOver(Index, page, view, Button, Shift, Click, Cursor);
            return;
        }
    }
}

void TzmoPreviewPages::ViewOver(Integer Index, TzmoPage* Page, TzmoView* View, TMouseButton Button,
                                TShiftState Shift, bool Click, TCursor& Cursor)
{
    // The page lives in the page cache: the link's message (it serves
    // events) and following the link may build other pages and free it,
    // and the click's script may prepare the report again. What is gone is
    // left alone.
    const TObjectRef<TzmoView> view = View;
    const TObjectRef<TzmoPage> page = Page;
    // The view's own cursor wins over the hand shown for a link. With neither, Cursor keeps the
    // caller's value.
    const TCursor cursor = View->GetCursor();
    if (cursor != crDefault)
        Cursor = cursor;
    // Copied, since following the link may free the view it came from.
    const String url = View->GetURL();
    if (!url.isEmpty()) {
        Report->SetProgressMessage(url);
        if (cursor == crDefault)
            Cursor = crHandPoint;
    }
    if (!view)
        return;
    if (!Click) {
        if (Report->OnMouseOverObject)
            Report->OnMouseOverObject(view);
        return;
    }
    if (!url.isEmpty())
        FollowURL(url);
    if (!view)
        return;
    // Set during the click when something on the page was changed. The changed page is then
    // written back to the store and the preview repainted, provided the page still exists.
    bool modified = false;
    Report->DoPreviewClick(view, Button, Shift, modified);
    if (!modified || !page)
        return;
    ReplacePage(Index, page);
    if (TzmoCustomPreview* preview = Report->GetPreview())
        preview->RepaintPages();
}

void TzmoPreviewPages::DrillOver(TzmoGroupHeader* Group, bool Toggle, TCursor& Cursor)
{
    Cursor = crHandPoint;
    if (!Toggle)
        return;
    // Name and Tag make the key, for example GroupHeader1.3, so it does not depend on the object,
    // which is a new one after the report is built again. A click adds the key to the state or
    // takes it out; a mere move only sets the cursor.
    const String key = Group->GetName() + u'.' + IntToStr(Group->GetTag());
    TStringList* state = Report->DrillState();
    if (const Integer i = state->IndexOf(key); i >= 0)
        state->Delete(i);
    else
        state->Add(key);
    if (TzmoCustomPreview* preview = Report->GetPreview())
        preview->RefreshReport();
}

// "@5" shows page 5, "#name" the anchor's place; of the other targets only
// web and mail addresses are opened, since a link from data or a loaded
// file could otherwise start a local program.
void TzmoPreviewPages::FollowURL(const String& URL)
{
    TzmoCustomPreview* preview = Report->GetPreview();
    if (URL.startsWith(u'@')) {
        bool ok = false;
        const Integer pageNo = URL.mid(1).trimmed().toInt(&ok);
        if (ok && preview)
            preview->SetPageNo(pageNo);
    } else if (URL.startsWith(u'#')) {
        Integer pageIndex = 0;
        Integer top = 0;
        if (FindAnchor(URL.mid(1), pageIndex, top) && preview)
            preview->SetPosition(pageIndex + 1, top);
    } else {
        // Without a colon, or with one in front, the scheme is empty and nothing is opened.
        // C:\file.exe gives the scheme C, which is not on the list either. Upper and lower case
        // are treated alike.
        const qsizetype colon = URL.indexOf(u':');
        const String scheme = colon > 0 ? URL.left(colon) : String();
        if (SameText(scheme, QStringLiteral("http")) || SameText(scheme, QStringLiteral("https")) ||
            SameText(scheme, QStringLiteral("mailto")))
            ShellOpenURL(URL);
    }
}

// The print dialog, called by Print. False means that nothing is printed, and Duplex brings back
// the choice made there; while the function is empty, Print goes on without asking.
std::function<bool(TzmoReport* Report, TzmoDuplexMode& Duplex)> zmoExecutePrintDialog;

namespace {

// Neighbouring sheets of a split page repeat a strip this wide, so they can be joined without a
// gap.
constexpr Extended OverlapMM = 3;

// Sheets needed to cover A with pieces of B: a remainder under 11 mm
// rounds instead of taking another sheet.
Integer Cover(Extended A, Extended B)
{
    // 420 on 210 gives 2. 430 leaves 10, under the limit, and still gives 2, while 440 leaves 20
    // and gives 3.
    const Integer n = Integer(std::trunc(A / B));
    return std::abs(n * B - A) < 11 ? Integer(Round(A / B)) : n + 1;
}

// Pieces of B that fit in A: a whole number, or one more when it overhangs
// by less than 11 mm; at least 1.
Integer Fit(Extended A, Extended B)
{
    // 297 over 100 rounds to 3, which overhangs by 3 and stays; 280 also rounds to 3 but would
    // overhang by 20, so it becomes 2. 100 over 210 rounds to 0 and is raised to 1, which keeps
    // PrintJoined from dividing by 0 columns.
    const Integer rounded = Integer(Round(A / B));
    const Integer n = rounded * B - A < 11 ? rounded : Integer(std::trunc(A / B));
    return std::max<Integer>(n, 1);
}

// One run of the print job over the store.
class TPrintJob {
public:
    // Takes the current printer, so that has to be chosen before. SetSheet is needed for each mode
    // except pmDefault, and both setters come before Run.
    TPrintJob(TzmoPreviewPages* Pages, TzmoDuplexMode DialogDuplex)
        : FPages(Pages)
        , FReport(Pages->Report)
        , FOptions(FReport->GetPrintOptions())
        , FPrinter(zmoPrinters()->Printer())
        , FDialogDuplex(DialogDuplex)
    {
    }

    void SetSheet(Extended Width, Extended Height)
    {
        FSheetWidth = Width;
        FSheetHeight = Height;
    }
    void SetPageList(const QStringList& List) { FPageList = List; }

    void Run()
    {
        FReport->SetTerminated(false);
        FReport->DoProgressStart(ptPrinting);
        FPrinter->Title = FReport->GetReportOptions()->Name.isEmpty() ? FReport->FileName
                                                                      : FReport->GetReportOptions()->Name;
        const Integer copies = std::max<Integer>(FOptions->Copies, 1);
        if (FOptions->Collate) {
            for (FCopy = 1; FCopy <= copies && !FReport->GetTerminated(); ++FCopy) {
                PrintByMode();
                // Three pages printed on both sides end on the front of the second sheet. The
                // blank makes four sides, so the next copy starts on a fresh sheet; counting it
                // keeps FPrinted even for that start.
                if ((FLastDuplex == dmVertical || FLastDuplex == dmHorizontal) && FPrinted % 2 == 1
                    && !FReport->GetTerminated()) {
                    FPrinter->BeginPage();
                    FPrinter->EndPage();
                    ++FPrinted;
                }
            }
        } else
            PrintByMode();
        // A walk that found nothing to print never began a document, and an abort clears FStarted,
        // so neither is ended here.
        if (FStarted && !FReport->GetTerminated())
            FPrinter->EndDoc();
        FReport->DoProgressStop(ptPrinting);
    }

private:
    Integer Copies() const { return FOptions->Collate ? 1 : std::max<Integer>(FOptions->Copies, 1); }
    Integer CopyNo() const { return FOptions->Collate ? FCopy : 1; }
    TzmoDuplexMode Duplex(const TzmoReportPage* Page) const
    {
        // A duplex chosen in the dialog goes before the page's own; dmNone leaves the choice to
        // the page.
        return FDialogDuplex != dmNone ? FDialogDuplex : Page->Duplex;
    }
    Extended DpiX() const { return FPrinter->DPI.X; }
    Extended DpiY() const { return FPrinter->DPI.Y; }

    void PrintByMode()
    {
        if (FOptions->PrintMode == pmJoin) {
            PrintJoined();
            return;
        }
        const Integer count = FPages->Count();
        for (Integer n = 0; n < count; ++n) {
            const Integer i = FOptions->Reverse ? count - 1 - n : n;
            if (Skipped(i))
                continue;
            // False ends the walk, as for a terminated report; a page that could not be built
            // gives true and is passed over.
            if (!(FOptions->PrintMode == pmSplit ? PrintSplit(i) : PrintWhole(i)))
                break;
        }
    }

    bool Skipped(Integer Index) const
    {
        const Integer number = Index + 1;
        if (!FPageList.isEmpty() && !FPageList.contains(QString::number(number)))
            return true;
        // This comes on top of the page list: with the list 2,3 and ppOdd, just page 3 is left.
        return (FOptions->PrintPages == ppOdd && number % 2 == 0) || (FOptions->PrintPages == ppEven && number % 2 == 1);
    }

    // The page to print, or nil after aborting a terminated report (the
    // walk stops) or for a page that cannot be built.
    TzmoReportPage* StartPage(Integer Index)
    {
        if (FReport->GetTerminated()) {
            FPrinter->Abort();
            // Tells Run that there is no document left to end.
            FStarted = false;
            return nullptr;
        }
        auto* page = dynamic_cast<TzmoReportPage*>(FPages->GetPage(Index));
        if (!page)
            return nullptr;
        FPages->CopyNo = CopyNo();
        if (!FReport->OnPrintPage)
            return page;
        FReport->OnPrintPage(page, FPages->CopyNo);
        // The handler may draw other pages, which can drop this one from
        // the page cache: the page is taken again.
        return dynamic_cast<TzmoReportPage*>(FPages->GetPage(Index));
    }

    void BeginDocOnce()
    {
        // Called after SetPrintParams, so the document begins with the sheet its first page needs.
        if (!FStarted)
            FPrinter->BeginDoc();
        FStarted = true;
    }

    void EndSheet(Integer Index)
    {
        FReport->DoProgress(ptPrinting, Index + 1);
        FPrinter->EndPage();
        // Lets a press on the progress window's Cancel through; StartPage sees the result before
        // the next page.
        Application->ProcessMessages();
        ++FPrinted;
        // Keeps a long run from piling up pages in memory. Page pointers taken before must not be
        // used from here on.
        FPages->ClearPageCache();
    }

    // False when the walk stops.
    bool PrintWhole(Integer Index)
    {
        TzmoReportPage* page = StartPage(Index);
        if (!page)
            return !FReport->GetTerminated();
        const Integer bin = Index == 0 ? page->Bin : page->BinOtherPages;
        const TzmoDuplexMode duplex = Duplex(page);
        const TPrinterOrientation orientation = page->GetOrientation();
        const bool scale = FOptions->PrintMode == pmScale;
        // The printer is set up again only when something differs from the last sheet. Sizes are
        // compared in whole millimetres, so 209.9 and 210.2 count as equal. In pmScale all pages
        // go on the same kind of sheet, so their own paper is not looked at.
        const bool changed = !FStarted || bin != FLastBin || orientation != FLastOrientation || duplex != FLastDuplex
                             || (!scale && (page->GetPaperSize() != FLastPaper
                                            || Round(page->GetPaperWidth()) != Round(FLastWidth)
                                            || Round(page->GetPaperHeight()) != Round(FLastHeight)));
        if (changed && scale) {
            FPrinter->SetPrintParams(FOptions->PrintOnSheet, FSheetWidth, FSheetHeight, orientation, bin, duplex + 1,
                                     Copies());
            SetSheet(FPrinter->PaperWidth, FPrinter->PaperHeight);
        } else if (changed)
            FPrinter->SetPrintParams(page->GetPaperSize(), page->GetPaperWidth(), page->GetPaperHeight(), orientation,
                                     bin, duplex + 1, Copies());
        BeginDocOnce();
        FPrinter->BeginPage();
        Extended kx = 1, ky = 1;
        if (scale) {
            // A page of 420 by 594 on a sheet of 210 by 297 gives 0.5 both ways. The two factors
            // are independent, so a page of other proportions is stretched to fill the sheet;
            // PrintScale takes the smaller one.
            kx = FSheetWidth / page->GetPaperWidth();
            ky = FSheetHeight / page->GetPaperHeight();
            FPages->PrintScale = std::min(kx, ky);
        }
        // What the sheet was set up for, read before drawing takes the
        // page again from the page cache.
        FLastPaper = page->GetPaperSize();
        FLastWidth = page->GetPaperWidth();
        FLastHeight = page->GetPaperHeight();
        FLastBin = bin;
        FLastOrientation = orientation;
        FLastDuplex = duplex;
        // At 600 DPI the scale is 600 / 96 = 6.25. The canvas starts at the printable area, so the
        // page is moved back by the printer's margin to line up with the paper's corner: 5 mm give
        // -118.1 units.
        FPages->DrawPage(Index, FPrinter->Canvas.get(), DpiX() / 96 * kx, DpiY() / 96 * ky,
                         -FPrinter->LeftMargin * DpiX() / 25.4, -FPrinter->TopMargin * DpiY() / 25.4);
        EndSheet(Index);
        return true;
    }

    bool PrintSplit(Integer Index)
    {
        TzmoReportPage* page = StartPage(Index);
        if (!page)
            return !FReport->GetTerminated();
        const Integer bin = Index == 0 ? page->Bin : page->BinOtherPages;
        const TzmoDuplexMode duplex = Duplex(page);
        Integer columns = Cover(page->GetPaperWidth(), FSheetWidth);
        Integer rows = Cover(page->GetPaperHeight(), FSheetHeight);
        const Integer turnedColumns = Cover(page->GetPaperWidth(), FSheetHeight);
        const Integer turnedRows = Cover(page->GetPaperHeight(), FSheetWidth);
        // A page of 297 by 420 on sheets of 210 by 297 takes 2 by 2 upright, but 1 by 2 on turned
        // sheets, so they are turned. On a tie they stay upright.
        const bool turned = turnedColumns * turnedRows < columns * rows;
        if (turned) {
            columns = turnedColumns;
            rows = turnedRows;
        }
        const TPrinterOrientation orientation = turned ? poLandscape : poPortrait;
        if (!FStarted || orientation != FLastOrientation)
            FPrinter->SetPrintParams(FOptions->PrintOnSheet, FSheetWidth, FSheetHeight, orientation, bin, duplex + 1,
                                     Copies());
        BeginDocOnce();
        const Extended cellWidth = (turned ? FSheetHeight : FSheetWidth) * DpiX() / 25.4;
        const Extended cellHeight = (turned ? FSheetWidth : FSheetHeight) * DpiY() / 25.4;
        Extended y = -FPrinter->TopMargin * DpiY() / 25.4, sumY = 0, previousTop = 0;
        for (Integer row = 0; row < rows; ++row) {
            Extended x = -FPrinter->LeftMargin * DpiX() / 25.4, sumX = 0, previousLeft = 0;
            for (Integer column = 0; column < columns; ++column) {
                FPrinter->BeginPage();
                FPages->DrawPage(Index, FPrinter->Canvas.get(), DpiX() / 96, DpiY() / 96, x, y);
                FPrinter->EndPage();
                // The next sheet starts OverlapMM before the end of the strip just printed. With
                // 210 mm sheets and margins of 5 the first shows 5 to 205; sumX becomes 202, so
                // the second shows 202 to 402, and the third starts at 399. previousLeft is 0 at
                // first because the first sheet already starts behind the left margin. Rows
                // advance the same way.
                sumX += cellWidth - previousLeft - (FPrinter->RightMargin + OverlapMM) * DpiX() / 25.4;
                x = -sumX;
                previousLeft = FPrinter->LeftMargin * DpiX() / 25.4;
            }
            sumY += cellHeight - previousTop - (FPrinter->BottomMargin + OverlapMM) * DpiY() / 25.4;
            y = -sumY;
            previousTop = FPrinter->TopMargin * DpiY() / 25.4;
        }
        FReport->DoProgress(ptPrinting, Index + 1);
        Application->ProcessMessages();
        FStarted = true;
        ++FPrinted;
        FLastOrientation = orientation;
        // Cleared only after the last piece, since each piece draws the same page again.
        FPages->ClearPageCache();
        return true;
    }

    // The next page of the walk after Index, or -1.
    Integer NextListed(Integer Index) const
    {
        for (Integer i = Index + 1; i < FPages->Count(); ++i)
            if (FPageList.isEmpty() || FPageList.contains(QString::number(i + 1)))
                return i;
        return -1;
    }

    void PrintJoined()
    {
        Integer index = NextListed(-1);
        auto* first = index < 0 ? nullptr : dynamic_cast<TzmoReportPage*>(FPages->GetPage(index));
        if (!first)
            return;
        // The grid holds the pages that fit on the sheet, and the sheet is
        // turned when that fits more: a grid that covered the sheet (pieces
        // rounded up, as split printing counts them) would draw pages past
        // its edge, and the one with fewer cells would waste the sheet.
        const Extended pageWidth = first->GetPaperWidth(), pageHeight = first->GetPaperHeight();
        // Pages of 148 by 210 on a sheet of 210 by 297 fit once upright; turned, Fit(297, 148) is
        // 2 and Fit(210, 210) is 1, so two share a landscape sheet.
        Integer columns = Fit(FSheetWidth, pageWidth), rows = Fit(FSheetHeight, pageHeight);
        const Integer turnedColumns = Fit(FSheetHeight, pageWidth), turnedRows = Fit(FSheetWidth, pageHeight);
        const bool turned = turnedColumns * turnedRows > columns * rows;
        if (turned) {
            columns = turnedColumns;
            rows = turnedRows;
        }
        FPrinter->SetPrintParams(FOptions->PrintOnSheet, FSheetWidth, FSheetHeight, turned ? poLandscape : poPortrait,
                                 first->Bin, Duplex(first) + 1, 1);
        // Every sheet prints with the first page's duplex, so that is the
        // duplex the sheets end with: a collated copy that ends on a front
        // side is then followed by a blank back, as page by page, and the
        // next copy does not start on the back of this one's last sheet.
        FLastDuplex = Duplex(first);
        BeginDocOnce();
        // Each page fills Copies cells in a row, numbered by copy.
        std::vector<std::pair<Integer, Integer>> cells;
        const Integer copies = std::max<Integer>(FOptions->Copies, 1);
        for (Integer i = index; i >= 0; i = NextListed(i))
            for (Integer copy = 1; copy <= copies; ++copy)
                cells.emplace_back(i, copy);
        // All cells have the first page's size, also when later pages are larger or smaller.
        const Extended cellWidth = DpiX() / 25.4 * pageWidth, cellHeight = DpiY() / 25.4 * pageHeight;
        const size_t perSheet = size_t(columns * rows);
        for (size_t start = 0; start < cells.size(); start += perSheet) {
            FPrinter->BeginPage();
            for (size_t k = 0; k < perSheet && start + k < cells.size(); ++k) {
                const auto [page, copy] = cells[start + k];
                FPages->CopyNo = copy;
                // Cells are filled row by row: with 2 columns, k = 3 lands in column 1 of row 1,
                // both counted from 0.
                FPages->DrawPage(page, FPrinter->Canvas.get(), DpiX() / 96, DpiY() / 96,
                                 -FPrinter->LeftMargin * DpiX() / 25.4 + Integer(k) % columns * cellWidth,
                                 -FPrinter->TopMargin * DpiY() / 25.4 + Integer(k) / columns * cellHeight);
            }
            FPrinter->EndPage();
            // The last page fetched for the sheet, counted from 1 as the
            // other modes count.
            FReport->DoProgress(ptPrinting, cells[std::min(start + perSheet, cells.size()) - 1].first + 1);
            Application->ProcessMessages();
            // Checked here because this mode does not go through StartPage.
            if (FReport->GetTerminated()) {
                FPrinter->Abort();
                FStarted = false;
                return;
            }
            ++FPrinted;
            FPages->ClearPageCache();
        }
    }

    TzmoPreviewPages* FPages;
    TzmoReport* FReport;
    TzmoPrintOptions* FOptions;
    TzmoCustomPrinter* FPrinter;
    TzmoDuplexMode FDialogDuplex;
    QStringList FPageList;
    Extended FSheetWidth = 0;
    Extended FSheetHeight = 0;
    bool FStarted = false;
    Integer FPrinted = 0;
    Integer FCopy = 1;
    Integer FLastPaper = 0;
    Extended FLastWidth = 0;
    Extended FLastHeight = 0;
    Integer FLastBin = 0;
    TPrinterOrientation FLastOrientation = poPortrait;
    TzmoDuplexMode FLastDuplex = dmNone;
};

} // namespace

bool TzmoPreviewPages::Print()
{
    // Whatever the report's silent mode: the user asked to print.
    if (!zmoPrinters()->RealPrintersPresent()) {
        zmoErrorMsg(zmoResources()->Get(QStringLiteral("clNoPrinters")));
        return false;
    }
    PrintScale = 1;
    TzmoPrintOptions* options = Report->GetPrintOptions();
    // The dialog and the handlers may change the options for this job; FinishPrint puts these
    // back.
    TzmoPrintOptions saved;
    saved.Assign(options);
    TzmoDuplexMode duplex = dmNone;
    Report->SelectPrinter();
    // The dialog's loop may free the report, and this store with it.
    const TObjectRef<TzmoPreviewPages> self(this);
    if (options->ShowDialog && zmoExecutePrintDialog && !zmoExecutePrintDialog(Report, duplex)) {
        if (self)
            CopyNo = 0;
        return false;
    }
    try {
        // Made after the dialog, which may have chosen another printer.
        TPrintJob job(this, duplex);
        TzmoCustomPrinter* printer = zmoPrinters()->Printer();
        if (options->PrintMode != pmDefault) {
            printer->SetViewParams(options->PrintOnSheet, 0, 0, poPortrait);
            job.SetSheet(printer->PaperWidth, printer->PaperHeight);
        }
        if (Report->OnPrintReport)
            Report->OnPrintReport(Report);
        if (TzmoCustomPreview* preview = Report->GetPreview())
            preview->Lock();
        TStringList pageList;
        // Read after OnPrintReport, so page numbers set by its handler count.
        ParsePageNumbers(options->PageNumbers, &pageList, Count());
        QStringList numbers;
        for (Integer i = 0; i < pageList.GetCount(); ++i)
            numbers << pageList.GetStrings(i);
        job.SetPageList(numbers);
        ClearPageCache();
        job.Run();
    } catch (...) {
        // A failure before the document began leaves nothing to abort. The options are put back
        // before the error goes on to the caller.
        if (zmoPrinters()->Printer()->Printing)
            zmoPrinters()->Printer()->Abort();
        FinishPrint(saved);
        throw;
    }
    FinishPrint(saved);
    return true;
}

void TzmoPreviewPages::FinishPrint(TzmoPrintOptions& Saved)
{
    // The handler still sees the job's options and copy number, as both are reset after it.
    if (Report->OnAfterPrintReport)
        Report->OnAfterPrintReport(Report);
    CopyNo = 0;
    Report->GetPrintOptions()->Assign(&Saved);
}

bool TzmoPreviewPages::Export(TComponent* AFilter)
{
    CopyNo = 0;
    auto* filter = dynamic_cast<TzmoExportFilter*>(AFilter);
    if (!filter)
        return false;
    filter->Report = Report;
    if (filter->ShowDialog && filter->ShowModal() != mrOk)
        return false;
    // Read after the dialog, so a choice made there counts. CurPage replaces PageNumbers, and
    // without a preview the current page is page 1.
    if (filter->CurPage)
        filter->PageNumbers = Report->GetPreview() ? IntToStr(PreviewPageNo) : QStringLiteral("1");
    Report->SetTerminated(false);
    TStringList pageList;
    ParsePageNumbers(filter->PageNumbers, &pageList, Count());
    try {
        RunExport(filter, &pageList);
    } catch (const Exception& e) {
        // The error joins the report's list and is shown with the others instead of being passed
        // on; the caller just gets false.
        Report->Errors()->Add(e.Message());
        ShowReportError(Report, zmoResources()->Get(QStringLiteral("clErrors")) + QStringLiteral("\r\n")
                                    + Report->Errors()->GetText());
        return false;
    }
    return true;
}

void TzmoPreviewPages::RunExport(TzmoExportFilter* Filter, TStrings* PageList)
{
    // A filter that refuses to start gets no Finish.
    if (!Filter->Start())
        return;
    // The preview may be closed while the pages are exported.
    const TObjectRef<TzmoCustomPreview> preview = Report->GetPreview();
    if (preview) {
        preview->RepaintPages();
        preview->Lock();
    }
    if (Filter->ShowProgress)
        Report->DoProgressStart(ptExporting);
    TBitmap work;
    RunThen(
        [&] {
            for (Integer i = 0; i < Count() && !Report->GetTerminated(); ++i) {
                // An empty list means all pages. Events are served for pages passed over too, so a
                // cancel gets through there as well.
                if (PageList->GetCount() == 0 || PageList->IndexOf(IntToStr(i + 1)) >= 0)
                    ExportPage(Filter, i, work.GetCanvas());
                Application->ProcessMessages();
            }
        },
        [&] { FinishExport(Filter, preview.Get()); });
}

void TzmoPreviewPages::FinishExport(TzmoExportFilter* Filter, TzmoCustomPreview* Preview)
{
    // Null when there was no preview or it was closed meanwhile. RunExport repaints before Lock
    // and this after Unlock, so neither repaint falls inside the lock.
    if (Preview) {
        Preview->HideMessage();
        Preview->Unlock();
        Preview->RepaintPages();
    }
    if (Filter->ShowProgress)
        Report->DoProgressStop(ptExporting);
    Filter->Finish();
}

void TzmoPreviewPages::ExportPage(TzmoExportFilter* Filter, Integer Index, TCanvas* Work)
{
    // The progress serves events, which may draw other pages and drop this
    // one from the page cache: it goes before the page is taken.
    if (Filter->ShowProgress)
        Report->DoProgress(ptExporting, Index + 1);
    auto* page = dynamic_cast<TzmoReportPage*>(GetPage(Index));
    if (!page)
        return;
    Filter->StartPage(page, Index);
    RunThen(
        [&] {
            const Extended left = page->MirrorMargins && Index % 2 == 1 ? page->RightMargin : page->LeftMargin;
            // The page itself is moved by its margins, since the filter is given no offsets as
            // DrawPage gives them to Draw. FinishExportPage takes this back.
            page->SetLeftField(left * jq01cm);
            page->SetTopField(page->TopMargin * jq01cm);
            // Goes first, so that the objects come after it and lie over it.
            ExportBackground(Filter, page);
            for (TzmoComponent* band : page->Objects()) {
                // With 3 pages and SuppressPageHeadersFooters the header is kept on the first page
                // and the footer on the last, so the exported pages can read as one.
                const bool repeated = (dynamic_cast<TzmoPageHeader*>(band) && Index > 0)
                                      || (dynamic_cast<TzmoPageFooter*>(band) && Index < Count() - 1);
                if (Filter->SuppressPageHeadersFooters && repeated)
                    continue;
                ExportObject(Filter, band, Work);
                for (TzmoComponent* object : band->Objects())
                    ExportObject(Filter, object, Work);
            }
        },
        [&] { FinishExportPage(Filter, page, Index); });
}

void TzmoPreviewPages::FinishExportPage(TzmoExportFilter* Filter, TzmoReportPage* Page, Integer Index)
{
    Filter->FinishPage(Page, Index);
    // With a preview the page may stay in the cache and be drawn again, and DrawPage adds the
    // margins itself, so the position goes back to 0. Without one the page is dropped as a whole.
    if (Report->GetPreview()) {
        Page->SetLeftField(0);
        Page->SetTopField(0);
    } else {
        ClearPageCache();
    }
}

// The page's colour, frame and background picture as one picture view
// over the printable area.
void TzmoPreviewPages::ExportBackground(TzmoExportFilter* Filter, TzmoReportPage* Page)
{
    // Lives only until this method returns, so the filter must not keep a pointer to it.
    TzmoPictureView background(nullptr);
    background.SetName(QStringLiteral("_pagebackground"));
    background.SetColor(Page->GetColor());
    background.SetFrame(Page->GetFrame());
    background.SetPicture(Page->GetBackPicture());
    background.Stretched = true;
    background.KeepAspectRatio = false;
    background.SetBounds(Page->GetLeft(), Page->GetTop(),
                         Page->GetWidth() - (Page->LeftMargin + Page->RightMargin) * jq01cm,
                         Page->GetHeight() - (Page->TopMargin + Page->BottomMargin) * jq01cm);
    Filter->ExportObject(&background);
}

void TzmoPreviewPages::ExportObject(TzmoExportFilter* Filter, TzmoComponent* Object, TCanvas* Work)
{
    if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(Object)) {
        // The highlight's font is put into the memo itself, because the filter is handed the memo
        // and not a drawing of it.
        if (memo->GetHighlight()->Active)
            memo->SetFont(memo->GetHighlight()->GetFont());
        // Set first, so that the values are there when ExpandPageMacros works on the text.
        memo->TotalPages = Count();
        memo->CopyNo = 1;
        memo->ExpandPageMacros();
        // Drawn for its effect on the memo before the filter gets it; the picture on the work
        // canvas is not used.
        if (memo->AutoWidth)
            memo->Draw(Work, 1, 1, 0, 0);
    }
    Filter->ExportObject(Object);
}
