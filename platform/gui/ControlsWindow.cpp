// The window system's defaults for windowed controls (hit test, cursor,
// mouse activation, position changes, cancelled modes) and the calls that
// work on a window's backing image: the invalid region, scrolling and the
// window region.
#include "ControlsWidget_p.h"
#include "Forms.h"
#include "WinGdiObjects_p.h"

#include <QPainter>

#include <cstring>
#include <numeric>

#include <sys/mman.h>
#include <unistd.h>

namespace {

TRect FromQRect(const QRect& r)
{
    return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

Integer RegionKind(const QRegion& r)
{
    return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

TWinControl* WindowWithWidget(HWND wnd)
{
    TWinControl* c = FindControl(wnd);
    return c && c->Widget() && c->Bridge() ? c : nullptr;
}

// Client coordinates to widget coordinates.
QPoint ClientToWidget(const TWinControl* c)
{
    const TPoint offset = c->ClientOffset();
    return QPoint(offset.X, offset.Y);
}

// Where the widget's top-left corner lies in window coordinates (a form's
// widget is its client area, inside the frame). Taken from the layer's
// geometry: Qt places a hidden window only when it is shown.
QPoint WidgetOriginInWindow(TWinControl* c)
{
    TRect window;
    GetWindowRect(c->GetHandle(), window);
    const TPoint client = c->GetClientOrigin();
    const TPoint offset = c->ClientOffset();
    return QPoint(client.X - window.Left - offset.X, client.Y - window.Top - offset.Y);
}

void SetWindowRegion(TWinControl* c, const QRegion& region)
{
    c->Bridge()->WindowRegion = region;
    if (region.isEmpty())
        c->Widget()->clearMask();
    else
        c->Widget()->setMask(region.translated(-WidgetOriginInWindow(c)));
}

// The pixels of the backing image that differ from the key, in window
// coordinates, row by row.
QRegion PixelsNotKeyed(const QImage& image, QRgb key, const QPoint& origin)
{
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && (line[x] & 0xFFFFFF) != (key & 0xFFFFFF))
                ++x;
            region += QRect(start, y, x - start, 1).translated(origin);
        }
    }
    return region;
}

TPaintHook& PaintHook()
{
    static TPaintHook hook;
    return hook;
}

// Moves the pixels that land on Target by (dx, dy) within the image, row by
// row in the order that never reads a row already overwritten.
void MovePixels(QImage& image, const QRect& target, Integer dx, Integer dy)
{
    if (target.isEmpty())
        return;
    const qsizetype pixelBytes = image.depth() / 8;
    const qsizetype rowBytes = target.width() * pixelBytes;
    const Integer rows = target.height();
    for (Integer i = 0; i < rows; ++i) {
        const Integer y = dy > 0 ? target.bottom() - i : target.top() + i;
        uchar* to = image.scanLine(y) + target.left() * pixelBytes;
        const uchar* from = image.constScanLine(y - dy) + (target.left() - dx) * pixelBytes;
        std::memmove(to, from, size_t(rowBytes));
    }
}

// Bytes mapped twice, one copy right after the other; nullptr when the
// system cannot.
std::shared_ptr<uchar> MapRing(size_t bytes)
{
    const int file = memfd_create("backing image", MFD_CLOEXEC);
    if (file < 0)
        return nullptr;
    void* base = MAP_FAILED;
    if (ftruncate(file, off_t(bytes)) == 0)
        base = mmap(nullptr, 2 * bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const auto mapCopy = [&](size_t offset) {
        return mmap(static_cast<uchar*>(base) + offset, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                    file, 0) != MAP_FAILED;
    };
    const bool mapped = base != MAP_FAILED && mapCopy(0) && mapCopy(bytes);
    close(file);
    if (!mapped) {
        if (base != MAP_FAILED)
            munmap(base, 2 * bytes);
        return nullptr;
    }
    return std::shared_ptr<uchar>(static_cast<uchar*>(base), [bytes](uchar* p) { munmap(p, 2 * bytes); });
}

// An image of Size over the ring's rows from Top on; it keeps the ring
// mapped as long as it (or a copy of it) lives.
QImage ViewOfRows(const std::shared_ptr<uchar>& ring, qsizetype rowBytes, int top, const QSize& size)
{
    return QImage(ring.get() + top * rowBytes, size.width(), size.height(), rowBytes, QImage::Format_RGB32,
                  [](void* held) { delete static_cast<std::shared_ptr<uchar>*>(held); },
                  new std::shared_ptr<uchar>(ring));
}

// True when the backing image views the bridge's ring and no copy of the
// image shares its pixels, so that moving rows in the ring changes this
// image alone. (A copy makes the next scroll take a new ring.)
bool ViewsScrollRows(const TWidgetBridge& bridge)
{
    const TWidgetBridge::TScrollRows& rows = bridge.ScrollRows;
    const QImage& image = bridge.Backing;
    return rows.Ring && image.isDetached() && image.constBits() == rows.Ring.get() + rows.Top * image.bytesPerLine();
}

// Moves the backing image into a ring of at least half as many rows again.
// Rows are padded to a multiple of 64 bytes, so that a whole number of
// pages holds at most 64 rows and the ring needs few rows beyond that.
// False when no ring could be made.
bool GiveScrollRows(TWidgetBridge& bridge)
{
    const QImage old = bridge.Backing;
    const size_t pixelBytes = size_t(old.width()) * 4;
    const size_t rowBytes = (pixelBytes + 63) / 64 * 64;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const int rowsPerPageRun = int(page / std::gcd(rowBytes, page));
    const int wanted = old.height() + old.height() / 2;
    TWidgetBridge::TScrollRows& rows = bridge.ScrollRows;
    rows.Rows = (wanted + rowsPerPageRun - 1) / rowsPerPageRun * rowsPerPageRun;
    rows.Top = 0;
    rows.Ring = MapRing(size_t(rows.Rows) * rowBytes);
    if (!rows.Ring)
        return false;
    bridge.Backing = ViewOfRows(rows.Ring, qsizetype(rowBytes), rows.Top, old.size());
    for (int y = 0; y < old.height(); ++y)
        std::memcpy(bridge.Backing.scanLine(y), old.constScanLine(y), pixelBytes);
    return true;
}

// The vertical scrolls that move the image's view: those landing across the
// client's whole width, by at most half the image's height (beyond that,
// copying back what stays costs more than moving what lands).
bool ScrollsByView(const QImage& image, const QRect& client, const QRect& landed, Integer dx, Integer dy)
{
    const Integer reach = image.height() / 2;
    return image.format() == QImage::Format_RGB32 && dx == 0 && dy != 0 && dy >= -reach && dy <= reach &&
           !landed.isEmpty() && landed.left() == client.left() && landed.right() == client.right();
}

// Moves the pixels that land on Target by (0, dy) by starting the image dy
// rows higher or lower in its ring. The pixels that must stay (outside
// Target: fixed rows, the frame, what the move uncovers) are copied back
// from their old rows, in the order that never reads a row already
// overwritten; the ring holds the old and the new rows apart.
void MoveView(TWidgetBridge& bridge, const QRect& target, Integer dy)
{
    TWidgetBridge::TScrollRows& rows = bridge.ScrollRows;
    const QSize size = bridge.Backing.size();
    const qsizetype rowBytes = bridge.Backing.bytesPerLine();
    uchar* ring = rows.Ring.get();
    const int oldTop = rows.Top;
    rows.Top = (rows.Top - dy + rows.Rows) % rows.Rows;
    const qsizetype pixelBytes = qsizetype(size.width()) * 4;
    const qsizetype left = target.left() * 4;
    const qsizetype right = (target.right() + 1) * 4;
    const bool sides = left > 0 || right < pixelBytes;
    for (int i = 0; i < size.height(); ++i) {
        const int y = dy > 0 ? i : size.height() - 1 - i;
        const uchar* from = ring + (oldTop + y) * rowBytes;
        uchar* to = ring + (rows.Top + y) * rowBytes;
        if (y < target.top() || y > target.bottom()) {
            std::memcpy(to, from, size_t(pixelBytes));
        } else if (sides) {
            std::memcpy(to, from, size_t(left));
            std::memcpy(to + right, from + right, size_t(pixelBytes - right));
        }
    }
    bridge.Backing = ViewOfRows(rows.Ring, rowBytes, rows.Top, size);
}

} // namespace

HRGN CreateRegion(const QRegion& region)
{
    const HRGN handle = CreateRectRgn(0, 0, 0, 0);
    gdi::FindRegion(handle)->Region = region;
    return handle;
}

void TWinControl::PaintTo(TCanvas* Canvas, Integer X, Integer Y)
{
    HandleNeeded();
    QImage image(Widget()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Widget()->render(&image);
    TBitmap bitmap;
    bitmap.SetImage(image);
    Canvas->Draw(X, Y, &bitmap);
}

// ---------------------------------------------------------------------------
// Window defaults

bool TWinControl::WindowDefault(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCHITTEST: {
        const TSmallPoint p = LParamToSmallPoint(Message.LParam);
        Message.Result = DefaultHitTest(Point(p.x, p.y));
        return true;
    }
    case WM_SETCURSOR: {
        TWMSetCursor view(Message);
        DefaultSetCursor(view);
        return true;
    }
    case WM_MOUSEACTIVATE:
        if (FCreateParams.ExStyle & WS_EX_NOACTIVATE) {
            Message.Result = MA_NOACTIVATE;
            return true;
        }
        // The parent may decide first, as the window system asks it.
        Message.Result = GetParent() ? GetParent()->Perform(Message.Msg, Message.WParam, Message.LParam) : 0;
        if (!Message.Result)
            Message.Result = MA_ACTIVATE;
        return true;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const TWindowPos*>(Message.LParam);
        if (!pos)
            return true;
        if (!(pos->flags & SWP_NOMOVE)) {
            const TRect inset = ClientInset();
            Perform(WM_MOVE, 0, PointToLParam(pos->x + inset.Left, pos->y + inset.Top));
        }
        if (!(pos->flags & SWP_NOSIZE))
            Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(Word(GetClientWidth()), Word(GetClientHeight())));
        return true;
    }
    case WM_CANCELMODE:
        if (TControl* c = GetCaptureControl();
            c && (c == this || (c->GetParent() == this && !dynamic_cast<TWinControl*>(c))))
            c->SetMouseCapture(false);
        return true;
    default:
        return false;
    }
}

// Outside the window or its region: nowhere; in the frame: the border.
Integer TWinControl::DefaultHitTest(const TPoint& ScreenPos) const
{
    const TPoint client = ScreenToClient(ScreenPos);
    const TRect inset = ClientInset();
    const QPoint window(client.X + inset.Left, client.Y + inset.Top);
    if (!PtInRect(Rect(0, 0, GetWidth(), GetHeight()), Point(window.x(), window.y())))
        return HTNOWHERE;
    if (FBridge && !FBridge->WindowRegion.isEmpty() && !FBridge->WindowRegion.contains(window))
        return HTNOWHERE;
    return PtInRect(GetClientRect(), client) ? HTCLIENT : HTBORDER;
}

// Screen->Cursor over everything, else the cursor of the windowless child
// under the mouse or the window's own; a window with neither lets its
// parent choose, then shows its class cursor.
void TWinControl::DefaultSetCursor(TWMSetCursor& Message)
{
    if (Message.HitTest() == HTCLIENT) {
        TCursor cursor = Screen->GetCursor();
        if (cursor == crDefault) {
            TPoint pos;
            GetCursorPos(pos);
            TControl* child = ControlAtPos(ScreenToClient(pos), false, false);
            cursor = child && child->GetCursor() != crDefault ? child->GetCursor() : GetCursor();
        }
        if (cursor != crDefault) {
            ::SetCursor(Screen->Cursors(cursor));
            Message.Result = 1;
            return;
        }
    }
    if (GetParent() && GetParent()->Perform(WM_SETCURSOR, Message.Message.WParam, Message.Message.LParam)) {
        Message.Result = 1;
        return;
    }
    if (Message.HitTest() == HTCLIENT && FBridge)
        ::SetCursor(FBridge->ClassCursor);
}

void TWinControl::SetMouseControl(TControl* Control)
{
    if (Control == FMouseControl)
        return;
    TControl* old = FMouseControl;
    FMouseControl = Control;
    if (old)
        old->Perform(CM_MOUSELEAVE);
    if (Control)
        Control->Perform(CM_MOUSEENTER);
}

// ---------------------------------------------------------------------------
// The invalid region, scrolling and the window region

BOOL InvalidateRect(HWND wnd, const TRect* rect, BOOL)
{
    TWinControl* c = WindowWithWidget(wnd);
    if (!c)
        return false;
    const QRect area = rect ? gdi::ToQRect(*rect).translated(ClientToWidget(c)) : c->Widget()->rect();
    c->Bridge()->Invalid += area;
    c->RequestPaint(area);
    return true;
}

BOOL ValidateRect(HWND wnd, const TRect* rect)
{
    TWinControl* c = WindowWithWidget(wnd);
    if (!c)
        return false;
    if (rect)
        c->Bridge()->Invalid -= gdi::ToQRect(*rect).translated(ClientToWidget(c));
    else
        c->Bridge()->Invalid = QRegion();
    return true;
}

// The pixels of the scroll rectangle move by (dx, dy) and land only inside
// the clip rectangle; what the move uncovered there is the update region.
// Pending invalid parts inside the scroll rectangle move along. The backing
// image moves in place and, where the pixels stay inside the scroll
// rectangle, the widget's pixels on the screen move too, so that only what
// the move uncovered is drawn again.
Integer ScrollWindowEx(HWND wnd, Integer dx, Integer dy, const TRect* scroll, const TRect* clip, HRGN update,
                       TRect* updateRect, UINT flags)
{
    TWinControl* c = WindowWithWidget(wnd);
    QImage* image = c ? c->BackingImage() : nullptr;
    if (!image)
        return ERROR;
    TWidgetBridge* bridge = c->Bridge();
    const QPoint offset = ClientToWidget(c);
    const QRect client = gdi::ToQRect(c->GetClientRect()).translated(offset);
    const QRect source = (scroll ? gdi::ToQRect(*scroll).translated(offset) : client) & client;
    const QRect limit = (clip ? gdi::ToQRect(*clip).translated(offset) : client) & client;
    const QRect landed = source.translated(dx, dy) & limit;
    const QRegion uncovered = QRegion(source & limit) - landed;

    // The image holds a part of the widget from its origin on: the pixels
    // move inside it, and those that come from beyond it are invalid.
    const QPoint origin = bridge->BackingOrigin;
    const QRect held = image->rect();
    const QRect heldLanded = landed.translated(-origin) & held & held.translated(dx, dy);
    gdi::EndKeptPainters(image); // a paint in progress must let go of the image
    if (ScrollsByView(*image, client.translated(-origin) & held, heldLanded, dx, dy) &&
        (ViewsScrollRows(*bridge) || GiveScrollRows(*bridge)))
        MoveView(*bridge, heldLanded, dy);
    else
        MovePixels(*image, heldLanded, dx, dy);
    const QRegion pending = bridge->Invalid & source;
    const QRegion movedPending = (pending.translated(dx, dy) & limit) + (QRegion(landed) - heldLanded.translated(origin));
    bridge->Invalid = (bridge->Invalid - source) + movedPending;
    if (flags & SW_INVALIDATE)
        bridge->Invalid += uncovered;
    QWidget* widget = c->Widget();
    if (landed.isValid() && landed == (source.translated(dx, dy) & source))
        widget->scroll(dx, dy, source);
    else
        widget->update(QRegion(source) + landed);
    widget->update(movedPending);

    const QRegion result = uncovered.translated(-offset);
    if (gdi::RegionObject* target = gdi::FindRegion(update))
        target->Region = result;
    if (updateRect)
        *updateRect = FromQRect(result.boundingRect());
    return RegionKind(result);
}

Integer SetWindowRgn(HWND wnd, HRGN rgn, BOOL)
{
    TWinControl* c = WindowWithWidget(wnd);
    if (!c)
        return 0;
    QRegion region;
    if (gdi::RegionObject* r = gdi::FindRegion(rgn)) {
        region = r->Region;
        DeleteObject(rgn); // the window owns the region now
    }
    SetWindowRegion(c, region);
    return 1;
}

void ApplyColorKey(TWinControl* c)
{
    TWidgetBridge* bridge = c->Bridge();
    const QImage* image = bridge->LayeredFlags & LWA_COLORKEY ? c->BackingImage() : nullptr;
    if (!image)
        return;
    const COLORREF k = bridge->LayeredKey;
    const QRegion region = PixelsNotKeyed(*image, qRgb(GetRValue(k), GetGValue(k), GetBValue(k)),
                                          WidgetOriginInWindow(c) + bridge->BackingOrigin);
    // An all-keyed window would lose its region altogether: one pixel
    // outside it keeps it empty on the screen.
    if (region != bridge->WindowRegion)
        SetWindowRegion(c, region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

void SetPaintHook(TPaintHook Hook)
{
    PaintHook() = std::move(Hook);
}

void ReportPaint(TWinControl* c, const QRegion& region)
{
    if (!PaintHook())
        return;
    std::vector<TRect> rects;
    for (const QRect& r : region.translated(-ClientToWidget(c)))
        rects.push_back(FromQRect(r));
    PaintHook()(c->GetHandle(), rects);
}

BOOL SetLayeredWindowAttributes(HWND wnd, COLORREF key, Byte alpha, DWORD flags)
{
    TWinControl* c = WindowWithWidget(wnd);
    if (!c)
        return false;
    TWidgetBridge* bridge = c->Bridge();
    const bool wasKeyed = bridge->LayeredFlags & LWA_COLORKEY;
    bridge->LayeredFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
    bridge->LayeredKey = key;
    bridge->LayeredAlpha = alpha;
    c->Widget()->setWindowOpacity(flags & LWA_ALPHA ? alpha / 255.0 : 1.0);
    if (flags & LWA_COLORKEY)
        ApplyColorKey(c);
    else if (wasKeyed)
        SetWindowRegion(c, QRegion());
    return true;
}

BOOL GetLayeredWindowAttributes(HWND wnd, COLORREF* key, Byte* alpha, DWORD* flags)
{
    TWinControl* c = WindowWithWidget(wnd);
    if (!c || c->Bridge()->LayeredFlags == 0)
        return false;
    if (key)
        *key = c->Bridge()->LayeredKey;
    if (alpha)
        *alpha = c->Bridge()->LayeredAlpha;
    if (flags)
        *flags = c->Bridge()->LayeredFlags;
    return true;
}

BOOL RedrawWindow(HWND wnd, const TRect* updateRect, HRGN updateRgn, UINT flags)
{
    TWinControl* c = WindowWithWidget(wnd);
    if (!c)
        return false;
    if (flags & RDW_INVALIDATE) {
        QRegion area = updateRect ? QRegion(gdi::ToQRect(*updateRect).translated(ClientToWidget(c)))
                                  : QRegion(c->Widget()->rect());
        if (gdi::RegionObject* r = gdi::FindRegion(updateRgn))
            area = r->Region.translated(ClientToWidget(c));
        if (!(flags & RDW_FRAME))
            area &= QRegion(gdi::ToQRect(c->GetClientRect()).translated(ClientToWidget(c)));
        c->Bridge()->Invalid += area;
        c->RequestPaint(area);
        if (flags & RDW_ALLCHILDREN)
            for (Integer i = 0; i < c->ControlCount(); ++i)
                if (auto* child = dynamic_cast<TWinControl*>(c->Controls(i)); child && child->HandleAllocated())
                    RedrawWindow(child->GetHandle(), nullptr, 0, flags & ~RDW_UPDATENOW);
    }
    if (flags & RDW_UPDATENOW)
        c->Update();
    return true;
}

Integer GetWindowRgn(HWND wnd, HRGN rgn)
{
    TWinControl* c = WindowWithWidget(wnd);
    gdi::RegionObject* target = gdi::FindRegion(rgn);
    if (!c || !target || c->Bridge()->WindowRegion.isEmpty())
        return ERROR;
    target->Region = c->Bridge()->WindowRegion;
    return RegionKind(target->Region);
}
