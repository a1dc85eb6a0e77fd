// The page list and the workspace that draws the prepared pages.
#include "zmoPreview.h"

#include "Cleanup.h"
#include "Math.h"
#include "WinGdi.h"

#include <algorithm>

namespace {

constexpr Integer PageGap = 10;
// Pages painted around the first visible one, and pages tested around the
// binary-search hit when looking for the page under a point.
constexpr Integer PagesPaintedAround = 40;
constexpr Integer PagesTestedAround = 20;

// The rectangle is in list coordinates, before the scroll offset is taken off.
TRect ItemRect(const TzmoPageItem* Item)
{
    return Rect(Item->Left, Item->Top, Item->Left + Item->Width, Item->Top + Item->Height);
}

} // namespace

// ---------------------------------------------------------------------------
// TzmoPageList

void TzmoPageList::AddPage(Integer Width, Integer Height, Extended Zoom)
{
    // Only the zoomed size is set here. Left and Top get their values in CalcBounds, which has to
    // run after the pages are added.
    auto* item = static_cast<TzmoPageItem*>(Add());
    item->Width = Word(Round(Width * Zoom));
    item->Height = Word(Round(Height * Zoom));
}

// Lays the pages out in rows, as many to a row as fit, and centres each row. With Width 1000 and
// pages 400 wide, two fit: x ends at 820, the shift is 10 + (1000 - 820 + 10) / 2 = 105, and the
// pages stand at 105 and 515.
void TzmoPageList::CalcBounds(Integer Width)
{
    MaxWidth = 0;
    Integer y = PageGap;
    Integer i = 0;
    const Integer count = GetCount();
    while (i < count) {
        const Integer rowStart = i;
        Integer x = 0;
        Integer rowHeight = 0;
        for (; i < count; ++i) {
            TzmoPageItem* item = Items(i);
            // The test for x > 0 lets a page wider than the window have a row to itself. Without
            // it such a page would never be placed and the outer loop would not end.
            if (x > 0 && x + item->Width > Width)
                break;
            item->Left = x;
            item->Top = y;
            x += item->Width + PageGap;
            rowHeight = std::max<Integer>(rowHeight, item->Height);
        }
        MaxWidth = std::max(MaxWidth, x);
        const Integer shift = PageGap + std::max(0, (Width - x + PageGap) / 2);
        for (Integer j = rowStart; j < i; ++j)
            Items(j)->Left += shift;
        y += rowHeight + PageGap;
    }
}

// Binary search for the last page whose top is at or above Y, which relies on the tops never
// decreasing along the list, as CalcBounds leaves them. X of 0 asks for the page by height alone;
// any other X asks for the page under the point. The result is -1 if the list is empty or no page
// starts that high up.
Integer TzmoPageList::FindPage(Integer Y, Integer X) const
{
    Integer low = 0;
    Integer high = GetCount() - 1;
    Integer found = -1;
    while (low <= high) {
        const Integer middle = (low + high) / 2;
        const TzmoPageItem* item = Items(middle);
        // When asked by height alone, a page counts from a fifth of its height early: one 1000
        // pixels high is found once its top is within 200 pixels below Y.
        const Integer bias = X == 0 ? Integer(Round(item->Height / 5.0L)) : 0;
        if (item->Top <= Y + bias) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    if (X == 0)
        return found;
    // Pages in a row share one top, so the search ends on the last of them, and the page under the
    // point may be a neighbour.
    const Integer from = std::max(0, found - PagesTestedAround);
    const Integer to = std::min(GetCount() - 1, found + PagesTestedAround);
    for (Integer i = from; i <= to; ++i)
        if (PtInRect(ItemRect(Items(i)), Point(X, Y)))
            return i;
    // A point in a gap between pages gets the page the binary search found.
    return found;
}

TRect TzmoPageList::GetPageBounds(Integer Index, Integer ClientWidth, Extended Zoom) const
{
    if (Index >= 0 && Index < GetCount())
        return ItemRect(Items(Index));
    // An index outside the list gets a nominal page of 794 by 1123, zoomed, so callers have a
    // rectangle even with no pages. At zoom 1 in a client width of 1000 its left is 103.
    const Extended width = 794 * Zoom;
    const Integer left = ClientWidth >= width ? Integer(Round((ClientWidth - width) / 2)) : 10;
    const Integer top = Integer(Round(10 * Zoom));
    return Rect(left, top, left + Integer(Round(width)), top + Integer(Round(1123 * Zoom)));
}

TPoint TzmoPageList::GetMaxBounds() const
{
    if (GetCount() == 0)
        return Point(0, 0);
    const TzmoPageItem* last = Items(GetCount() - 1);
    return Point(MaxWidth, last->Top + last->Height);
}

// ---------------------------------------------------------------------------
// TzmoPreviewWorkspace

TzmoPreviewWorkspace::TzmoPreviewWorkspace(TComponent* AOwner)
    : TzmoScrollWin(AOwner), PageList(std::make_unique<TzmoPageList>())
{
    SetSmallChange(8);
    SetLargeChange(300);
    SetCursor(RestingCursor);
}

TzmoPreviewWorkspace::~TzmoPreviewWorkspace() = default;

TzmoCustomPreviewPages* TzmoPreviewWorkspace::PreviewPages() const
{
    return Preview ? Preview->PreviewPages : nullptr;
}

TRect TzmoPreviewWorkspace::PageRect(Integer Index) const
{
    TRect r = PageList->GetPageBounds(Index, GetClientWidth(), Zoom);
    OffsetRect(r, -Offset.X, -Offset.Y);
    return r;
}

bool TzmoPreviewWorkspace::PageVisible(const TRect& R) const
{
    return R.Bottom > 0 && R.Top < GetClientHeight() && R.Right > 0 && R.Left < GetClientWidth();
}

void TzmoPreviewWorkspace::Paint()
{
    DrawPages(false);
}

// Paints from back to front: background, frame of the current page, then the pages with their
// marks. FramesOnly stops after the frame.
void TzmoPreviewWorkspace::DrawPages(bool FramesOnly)
{
    if (!GetVisible())
        return;
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(BackColor);
    if (Locked || Empty()) {
        canvas->FillRect(GetClientRect());
        return;
    }
    // FindPage may return -1, which is raised to the first page.
    const Integer first = std::max(0, PageList->FindPage(Offset.Y, 0));
    const Integer from = std::max(0, first - PagesPaintedAround);
    const Integer to = std::min(PageList->GetCount() - 1, first + PagesPaintedAround);
    const HDC dc = canvas->GetHandle();
    // The visible pages are cut out of the clip region so that the background fill does not touch
    // them, which avoids flicker. RestoreDC must come before the pages are drawn, or the clip
    // would keep them out.
    const Integer saved = SaveDC(dc);
    for (Integer i = from; i <= to; ++i)
        if (const TRect r = PageRect(i); PageVisible(r))
            ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    canvas->FillRect(GetClientRect());
    RestoreDC(dc, saved);

    const TRect active = PageRect(PageNo - 1);
    canvas->GetPen()->SetColor(ActiveFrameColor);
    canvas->GetPen()->SetWidth(2);
    canvas->GetPen()->SetMode(pmCopy);
    canvas->GetPen()->SetStyle(psSolid);
    // The outline runs one pixel outside the page, so the page drawn afterwards does not paint it
    // over.
    const TPoint frame[] = {Point(active.Left - 1, active.Top - 1), Point(active.Right + 1, active.Top - 1),
                            Point(active.Right + 1, active.Bottom + 1), Point(active.Left - 1, active.Bottom + 1),
                            Point(active.Left - 1, active.Top - 2)};
    canvas->Polyline(frame);
    if (FramesOnly)
        return;
    for (Integer i = from; i <= to; ++i) {
        const TRect r = PageRect(i);
        if (!PageVisible(r))
            continue;
        // Pen and brush are set anew for each page, since the caption and the found-text mark of
        // the page before change them.
        canvas->GetPen()->SetColor(FrameColor);
        canvas->GetPen()->SetWidth(1);
        canvas->GetBrush()->SetColor(clWhite);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->Rectangle(r);
        PreviewPages()->DrawPage(i, canvas, Zoom, Zoom, r.Left, r.Top);
        if (ThumbnailMode) {
            canvas->GetFont()->SetName(QStringLiteral("Arial"));
            canvas->GetFont()->SetSize(8);
            canvas->GetFont()->SetColor(clWhite);
            canvas->GetBrush()->SetColor(BackColor);
            canvas->TextOut(r.Left + 1, r.Top + 1, QStringLiteral(" %1 ").arg(i + 1));
        }
        DrawFoundText(canvas, i, r);
    }
}

// The hit stands until the next search or a change of the pages: a new
// layout (zoom, resize, the end of a print or export) ends the F3 of the
// last one, not its mark.
void TzmoPreviewWorkspace::DrawFoundText(TCanvas* Canvas, Integer Index, const TRect& Page)
{
    if (!Preview->FoundText.On(Index, PreviewPages()))
        return;
    const TRect& f = Preview->FoundText.Rect;
    const Integer left = Page.Left + Integer(Round(f.Left * Zoom)) - 1;
    const Integer right = Page.Left + Integer(Round(f.Right * Zoom)) + 1;
    const Integer top = Page.Top + Integer(Round(f.Top * Zoom));
    const Integer bottom = Page.Top + Integer(Round(f.Bottom * Zoom));
    // White in XOR mode inverts what is under it, so the text stays readable within the mark. Pen
    // mode goes back to copy at the end, or later lines would invert as well.
    Canvas->GetPen()->SetColor(clWhite);
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetPen()->SetMode(pmXor);
    for (Integer y = top; y < bottom; ++y) {
        Canvas->MoveTo(left, y);
        Canvas->LineTo(right, y);
    }
    Canvas->GetPen()->SetMode(pmCopy);
}

void TzmoPreviewWorkspace::Resize()
{
    inherited::Resize();
    SetHScrollPage(GetClientWidth());
    SetVScrollPage(GetClientHeight());
}

// Moves the pixels already drawn and invalidates only the strip uncovered. From position 100 to
// 130 the content shifts 30 pixels left. Offset is updated even without a window handle, so a
// later paint starts from the right place.
void TzmoPreviewWorkspace::HorzScrolled()
{
    const Integer delta = GetHScrollPos() - Offset.X;
    Offset.X = GetHScrollPos();
    if (HandleAllocated()) {
        const TRect client = GetClientRect();
        ScrollWindowEx(GetHandle(), -delta, 0, &client, &client, 0, nullptr, SW_INVALIDATE | SW_ERASE);
    }
}

void TzmoPreviewWorkspace::VertScrolled()
{
    const Integer delta = GetVScrollPos() - Offset.Y;
    Offset.Y = GetVScrollPos();
    if (HandleAllocated()) {
        const TRect client = GetClientRect();
        ScrollWindowEx(GetHandle(), 0, -delta, &client, &client, 0, nullptr, SW_INVALIDATE | SW_ERASE);
    }
    // Scrolling makes the page at the top current, except among thumbnails or while SetToPageNo is
    // itself scrolling to a chosen page.
    if (ThumbnailMode || !Preview || FScrollingToPage)
        return;
    MakePageCurrent(PageList->FindPage(Offset.Y, 0) + 1);
}

// Sets the current page without moving the view: while UpdatesBlocked is true, SetToPageNo returns
// at once. The guard clears the flag even if SetPageNo throws.
void TzmoPreviewWorkspace::MakePageCurrent(Integer Value)
{
    UpdatesBlocked = true;
    auto unblock = qScopeGuard([this] { UpdatesBlocked = false; });
    Preview->SetPageNo(Value);
}

void TzmoPreviewWorkspace::SetToPageNo(Integer Value)
{
    if (UpdatesBlocked)
        return;
    // The page asked for stays current even where the view cannot scroll
    // its top up to the window's top.
    FScrollingToPage = true;
    auto done = qScopeGuard([this] { FScrollingToPage = false; });
    // Taking off the gap leaves the space above the page in view; the first page, with its top at
    // 10, gives position 0.
    SetVScrollPos(PageList->GetPageBounds(Value - 1, GetClientWidth(), Zoom).Top - PageGap);
}

void TzmoPreviewWorkspace::SetPosition(Integer PageN, Integer Top)
{
    TzmoCustomPreviewPages* pages = PreviewPages();
    const Integer count = pages ? pages->Count() : 0;
    // With no pages the count is 0 and PageN still becomes 1, so GetPageBounds answers with its
    // nominal page.
    PageN = std::max(1, std::min(PageN, count));
    const TRect r = PageList->GetPageBounds(PageN - 1, GetClientWidth(), Zoom);
    Integer position = r.Top - PageGap;
    if (Top != 0) {
        Extended topMargin = 0;
        if (auto* page = pages ? dynamic_cast<TzmoReportPage*>(pages->GetPage(PageN - 1)) : nullptr)
            topMargin = page->TopMargin;
        // Top is measured from the page's top margin at zoom 1. With the page at 1200, a margin of
        // 40, Top 300 and zoom 0.5 the position is 1200 + 170 - 10 = 1360.
        position = r.Top + Integer(Round((topMargin * jq01cm + Top) * Zoom)) - PageGap;
    }
    SetVScrollPos(position);
}

void TzmoPreviewWorkspace::UpdateScrollBars()
{
    const TPoint max = PageList->GetMaxBounds();
    SetHScrollRange(max.X + PageGap);
    SetVScrollRange(max.Y + PageGap);
    // The positions are assigned again after the ranges, so that they are set against the new
    // layout.
    SetHScrollPos(GetHScrollPos());
    SetVScrollPos(GetVScrollPos());
}

// ---------------------------------------------------------------------------
// Mouse

void TzmoPreviewWorkspace::ObjectOver(Integer X, Integer Y, TMouseButton Button, TShiftState Shift, bool Click)
{
    // X and Y are client coordinates while the list knows only its own, so the offset is added to
    // find the page and taken off again for the page's origin.
    const Integer page = PageList->FindPage(Y + Offset.Y, X + Offset.X);
    if (page < 0)
        return;
    const TRect r = ItemRect(PageList->Items(page));
    // Starting from the resting cursor drops the one left by an object the mouse has moved off.
    TCursor cursor = RestingCursor;
    PreviewPages()->ObjectOver(page, X, Y, Button, Shift, Zoom, r.Left - Offset.X, r.Top - Offset.Y, Click, cursor);
    SetCursor(cursor);
}

void TzmoPreviewWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || Empty() || Locked)
        return;
    Down = true;
    PrevMousePoint = Point(X, Y);
}

void TzmoPreviewWorkspace::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    if (ThumbnailMode || Locked || Empty())
        return;
    // Dragging moves the content with the mouse: 15 pixels down lowers the scroll position by 15.
    // The point is renewed at each move, so each step counts only once.
    if (Down) {
        SetHScrollPos(GetHScrollPos() - (X - PrevMousePoint.X));
        SetVScrollPos(GetVScrollPos() - (Y - PrevMousePoint.Y));
        PrevMousePoint = Point(X, Y);
    } else {
        ObjectOver(X, Y, mbLeft, {}, false);
    }
}

void TzmoPreviewWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    if (!ThumbnailMode && Preview && Preview->OnClick)
        Preview->OnClick(Preview);
    if (Empty() || Locked || !Preview)
        return;
    Down = false;
    // The clicked page becomes current without the view jumping to its top. Among thumbnails the
    // click does no more than that; otherwise it also goes to the object under the mouse, unless
    // the right button was used.
    MakePageCurrent(PageList->FindPage(Y + Offset.Y, X + Offset.X) + 1);
    if (!ThumbnailMode && Button != mbRight)
        ObjectOver(X, Y, Button, Shift, true);
}
