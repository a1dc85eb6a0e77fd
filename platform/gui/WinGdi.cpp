// Device contexts, drawing objects, mapping, clipping, shapes and blits.
#include "WinGdiObjects_p.h"
#include "UtilityWindows.h"
#include "WinGdiPainter.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

using namespace gdi;

// ---- Geometry ----------------------------------------------------------

bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// The right and bottom edges lie outside: {0, 0, 10, 10} holds (9, 9) but not (10, 10). Rectangles
// that share an edge therefore never both claim a point.
bool PtInRect(const TRect& r, const TPoint& p)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

bool IntersectRect(TRect& dest, const TRect& a, const TRect& b)
{
    // Worked out in a local first, so dest may be the same variable as a or b. Rectangles that
    // merely touch, such as 0 to 10 and 10 to 20, give Left and Right both 10, which is empty and
    // leaves dest all zero.
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    dest = IsRectEmpty(r) ? TRect{} : r;
    return !IsRectEmpty(dest);
}

bool UnionRect(TRect& dest, const TRect& a, const TRect& b)
{
    // An empty rectangle is left out of the union, so its coordinates do not stretch the result
    // towards them.
    if (IsRectEmpty(a))
        dest = b;
    else if (IsRectEmpty(b))
        dest = a;
    else
        dest = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
    if (IsRectEmpty(dest))
        dest = {};
    return !IsRectEmpty(dest);
}

void InflateRect(TRect& r, Integer dx, Integer dy)
{
    // The sums are made in 64 bits and then brought back into range, so an edge near the limit
    // stays there instead of wrapping. A negative amount shrinks: {0, 0, 4, 4} by -3 becomes {3,
    // 3, 1, 1}, which counts as empty.
    r = {ClampToInteger(Int64(r.Left) - dx), ClampToInteger(Int64(r.Top) - dy), ClampToInteger(Int64(r.Right) + dx),
         ClampToInteger(Int64(r.Bottom) + dy)};
}

void OffsetRect(TRect& r, Integer dx, Integer dy)
{
    // Each edge is limited by itself, so a rectangle pushed against the end of the range loses
    // width or height rather than wrapping round.
    r = {ClampToInteger(Int64(r.Left) + dx), ClampToInteger(Int64(r.Top) + dy), ClampToInteger(Int64(r.Right) + dx),
         ClampToInteger(Int64(r.Bottom) + dy)};
}

bool EqualRect(const TRect& a, const TRect& b) { return a == b; }

// ---- Call recorder ------------------------------------------------------

namespace {

TGdiCallRecorder*& LiveRecorder()
{
    static TGdiCallRecorder* recorder = nullptr;
    return recorder;
}

} // namespace

// The newest recorder takes over the single slot, and recorded calls go to it alone from then on.
TGdiCallRecorder::TGdiCallRecorder() { LiveRecorder() = this; }

TGdiCallRecorder::~TGdiCallRecorder()
{
    // A recorder that has already been replaced leaves the slot alone, so destroying it does not
    // stop the newer one.
    if (LiveRecorder() == this)
        LiveRecorder() = nullptr;
}

std::vector<TGdiCall> TGdiCallRecorder::Of(TGdiCall::TKind Kind) const
{
    std::vector<TGdiCall> result;
    for (const TGdiCall& call : Calls)
        if (call.Kind == Kind)
            result.push_back(call);
    return result;
}

namespace gdi {

// Lets drawing functions skip building a call record, with its lookups, while nobody listens.
bool Recording() { return LiveRecorder() != nullptr; }

void RecordCall(TGdiCall call)
{
    if (TGdiCallRecorder* recorder = LiveRecorder())
        recorder->Calls.push_back(std::move(call));
}

} // namespace gdi

// ---- Handle table ------------------------------------------------------

namespace {

// Owns the drawing objects and contexts behind the handles. Both kinds draw their numbers from one
// counter that only goes up, so a stale handle finds nothing instead of a newer object; the pen
// cache in MakePen depends on this. Numbering starts well above 0, which means "no handle"
// throughout.
struct HandleTable {
    NativeUInt Next = 0x1000;
    std::vector<DeviceContext*> Kept; // contexts with a kept painter; freed last
    // Members are destroyed in reverse order, so the contexts go before the objects: a context's
    // kept painter ends while the bitmap it paints on still exists.
    std::unordered_map<NativeUInt, std::unique_ptr<GdiObject>> Objects;
    std::unordered_map<NativeUInt, std::unique_ptr<DeviceContext>> Contexts;
    NativeUInt NewId() { return Next++; }
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

// Empty until SetWindowDCProvider is called; GetDC answers 0 for a window until then.
std::function<HDC(HWND)>& WindowDCProvider()
{
    static std::function<HDC(HWND)> provider;
    return provider;
}

// The classic (Windows Standard) palette, indexed by COLOR_*.
constexpr COLORREF ClassicPalette[] = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // background
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // gray text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3-D dark shadow
    RGB(212, 208, 200), // 3-D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(181, 181, 181), // (unused index 25)
    RGB(0, 0, 128),     // hot light
    RGB(166, 202, 240), // gradient active caption
    RGB(192, 192, 192), // gradient inactive caption
    RGB(10, 36, 106),   // menu highlight
    RGB(212, 208, 200), // menu bar
};
// The table has 31 entries, so indexes 0 to 30 are valid. The unused entry 25 has to stay, or the
// colours after it would slide to the wrong COLOR_* index.
constexpr Integer PaletteSize = Integer(std::size(ClassicPalette));

HGDIOBJ AddStock(std::unique_ptr<GdiObject> obj)
{
    // The mark makes DeleteObject report success without freeing, so callers may delete a stock
    // handle like one of their own.
    obj->Stock = true;
    return AddObject(std::move(obj));
}

HGDIOBJ StockPen(Integer style, COLORREF color)
{
    auto pen = std::make_unique<PenObject>();
    pen->Style = style;
    pen->Color = color;
    return AddStock(std::move(pen));
}

HGDIOBJ StockBrush(Integer style, COLORREF color)
{
    auto brush = std::make_unique<BrushObject>();
    brush->Style = style;
    brush->Color = color;
    return AddStock(std::move(brush));
}

// The shared pens, brushes, font and bitmap, built at the first call of Stock(). The constructor
// must not call GetStockObject or Stock() itself, directly or through a helper, because that would
// re-enter the static while it is still being initialised.
struct StockObjects {
    std::unordered_map<Integer, HGDIOBJ> ByIndex;
    std::vector<HBRUSH> SysBrushes;
    // One black pixel that each new memory context starts with. Drawing there has almost no room
    // to show until a real bitmap is selected.
    HBITMAP DefaultBitmap = 0;
    StockObjects()
    {
        ByIndex[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        ByIndex[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        ByIndex[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        ByIndex[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        ByIndex[BLACK_BRUSH] = StockBrush(BS_SOLID, 0);
        ByIndex[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        ByIndex[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        ByIndex[BLACK_PEN] = StockPen(PS_SOLID, 0);
        ByIndex[NULL_PEN] = StockPen(PS_NULL, 0);
        LOGFONT gui;
        gui.lfHeight = -12;
        gui.lfFaceName = QStringLiteral("MS Sans Serif");
        ByIndex[DEFAULT_GUI_FONT] = AddStock(std::make_unique<FontObject>(gui));
        // Both indexes yield the same handle, so comparing handles cannot tell the two fonts
        // apart.
        ByIndex[SYSTEM_FONT] = ByIndex[DEFAULT_GUI_FONT];
        for (Integer i = 0; i < PaletteSize; ++i)
            SysBrushes.push_back(StockBrush(BS_SOLID, ClassicPalette[i]));
        auto bitmap = std::make_unique<BitmapObject>();
        bitmap->Image = QImage(1, 1, QImage::Format_RGB32);
        bitmap->Image.fill(Qt::black);
        DefaultBitmap = AddStock(std::move(bitmap));
    }
};

StockObjects& Stock()
{
    static StockObjects stock;
    return stock;
}

Integer RegionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Maps a logical rectangle to device pixels, rounding outward so that partly covered pixels count.
// At a scale of one half, logical 1 to 4 becomes 0.5 to 2, which takes in pixels 0 and 1.
QRect NormalizedDeviceRect(const DeviceContext& dc, const TRect& r)
{
    return AlignedRect(dc.Mapping().mapRect(QRectF(r.Left, r.Top, r.Width(), r.Height())));
}

QPainter::CompositionMode RopComposition(DWORD rop)
{
    switch (rop) {
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY:
        return QPainter::RasterOp_NotSource;
    // SRCCOPY arrives here, and so does any code not listed: the source then simply replaces the
    // target. PolyPatBlt, by contrast, refuses codes it does not know.
    default:
        return QPainter::CompositionMode_Source;
    }
}

} // namespace

namespace gdi {

// The pointer is borrowed from the table and lasts until DeleteDC. Adding other contexts does not
// move it, since the table holds each context through its own allocation. Zero and deleted handles
// give null, which callers treat as failure.
DeviceContext* FindDC(HDC dc)
{
    auto& contexts = Table().Contexts;
    auto it = contexts.find(dc);
    return it == contexts.end() ? nullptr : it->second.get();
}

GdiObject* FindObject(HGDIOBJ obj)
{
    auto& objects = Table().Objects;
    auto it = objects.find(obj);
    return it == objects.end() ? nullptr : it->second.get();
}

// Ownership passes to the table; an object that is not stock lives until DeleteObject is called
// with the handle returned here.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj)
{
    HGDIOBJ h = Table().NewId();
    Table().Objects.emplace(h, std::move(obj));
    return h;
}

template <class T>
static T* FindTyped(HGDIOBJ h, Integer type)
{
    // The type tag is checked before the cast, so a handle of the wrong kind, say a brush passed
    // as a pen, gives null instead of a misread object.
    GdiObject* o = FindObject(h);
    return o && o->Type == type ? static_cast<T*>(o) : nullptr;
}

PenObject* FindPen(HPEN pen) { return FindTyped<PenObject>(pen, OBJ_PEN); }
BrushObject* FindBrush(HBRUSH brush) { return FindTyped<BrushObject>(brush, OBJ_BRUSH); }
FontObject* FindFont(HFONT font) { return FindTyped<FontObject>(font, OBJ_FONT); }
BitmapObject* FindBitmap(HBITMAP bitmap) { return FindTyped<BitmapObject>(bitmap, OBJ_BITMAP); }
RegionObject* FindRegion(HRGN rgn) { return FindTyped<RegionObject>(rgn, OBJ_REGION); }

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(Byte(c.red()), Byte(c.green()), Byte(c.blue())); }
QRect AlignedRect(const QRectF& r)
{
    // Extreme scales can produce coordinates beyond an int, and converting those is undefined;
    // each edge is therefore held within 2^30 either way before rounding outward.
    const auto clamped = [](qreal v) { return std::clamp<qreal>(v, -(1 << 30), 1 << 30); };
    return QRectF(QPointF(clamped(r.left()), clamped(r.top())), QPointF(clamped(r.right()), clamped(r.bottom())))
        .toAlignedRect();
}

QRect ToQRect(const TRect& r)
{
    // Half the range either way: Qt's width and height of the result fit.
    const auto clamped = [](Integer v) { return std::clamp<Integer>(v, -(1 << 29), 1 << 29); };
    // QRect built from two points includes the second one, hence the -1: {0, 0, 10, 10} becomes
    // pixels 0 to 9, ten wide. ToTRect adds the 1 back.
    return QRect(QPoint(clamped(r.Left), clamped(r.Top)), QPoint(clamped(r.Right) - 1, clamped(r.Bottom) - 1));
}

// The image a context draws on, or null for screen and painter contexts. A memory context looks
// its bitmap up by handle each time, so once that bitmap is deleted the answer is null rather than
// a dangling pointer.
QImage* DeviceContext::Surface() const
{
    switch (Type) {
    case Kind::Image:
        return Image;
    case Kind::Memory:
        if (BitmapObject* b = FindBitmap(Bitmap))
            return &b->Image;
        return nullptr;
    case Kind::Screen:
    case Kind::Painter:
        break;
    }
    return nullptr;
}

// In device pixels. Contexts without an image report the size noted from the painter's device,
// which may be empty when the size is unknown.
QRect DeviceContext::Bounds() const
{
    if (const QImage* surface = Surface())
        return surface->rect();
    return PainterBounds;
}

// Device = (logical - window origin) * scale + viewport origin. With window extent 100, viewport
// extent 200, window origin 10 and viewport origin 5, the scale is 2 and the offset 5 - 20 = -15,
// so logical 10 lands on 5 and logical 60 on 105. In MM_TEXT, or with a zero window extent, the
// scale stays 1 but both origins still count.
QTransform DeviceContext::Mapping() const
{
    double sx = 1, sy = 1;
    if (State.MapMode != MM_TEXT && State.WindowExt.cx != 0 && State.WindowExt.cy != 0) {
        sx = double(State.ViewportExt.cx) / State.WindowExt.cx;
        sy = double(State.ViewportExt.cy) / State.WindowExt.cy;
    }
    return QTransform(sx, 0, 0, sy, State.ViewportOrg.X - State.WindowOrg.X * sx,
                      State.ViewportOrg.Y - State.WindowOrg.Y * sy);
}

bool DeviceContext::Shows(const QRect& logical) const
{
    const QRect bounds = Bounds();
    // With no known size nothing can be ruled out, so the answer is yes and the drawing goes
    // ahead.
    if (bounds.isEmpty())
        return true;
    const QRect device = AlignedRect(Mapping().mapRect(QRectF(logical))) & bounds;
    // The clip is kept in device pixels, so the logical rectangle is mapped before the two are
    // compared.
    return State.Clip ? State.Clip->intersects(device) : !device.isEmpty();
}

// Falls back to the black stock pen when the selected one has been deleted, since the context
// holds only its handle. The reference is good until that pen is deleted. Brush and Font work the
// same way.
const PenObject& DeviceContext::Pen() const
{
    if (PenObject* p = FindPen(State.Pen))
        return *p;
    return *FindPen(GetStockObject(BLACK_PEN));
}

const BrushObject& DeviceContext::Brush() const
{
    if (BrushObject* b = FindBrush(State.Brush))
        return *b;
    return *FindBrush(GetStockObject(WHITE_BRUSH));
}

const FontObject& DeviceContext::Font() const
{
    const FontObject* f = FindFont(State.Font);
    if (!f)
        f = FindFont(GetStockObject(DEFAULT_GUI_FONT));
    return Paper ? f->ForPaper() : *f;
}

static TRect ToTRect(const QRect& r) { return TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// Reports a changed device rectangle to OnDirty, cut to the surface and to the bounding box of the
// clip, so it may cover more than was really touched but not less within them.
void DeviceContext::Changed(const QRect& deviceRect)
{
    if (!OnDirty)
        return;
    QRect r = deviceRect & Bounds();
    if (State.Clip)
        r &= State.Clip->boundingRect();
    if (r.isEmpty())
        return;
    // Within a batch the rectangles merge into one bounding box, reported by EndBatchedDrawing.
    // Two 10 by 10 areas at (0, 0) and (90, 90) come out as a single 100 by 100 one.
    if (BatchDepth > 0)
        BatchChanged |= r;
    else
        OnDirty(ToTRect(r));
}

// Ends the context's own painter and gives a borrowed one its former state back. A painter passed
// to CreatePainterDC must therefore still exist when its context is deleted.
DeviceContext::~DeviceContext()
{
    EndKeptPainter();
    HandBackPainter();
}

// Hands out one painter for a whole batch, because starting a painter for each call is costly.
// Null outside a batch, or when there is no image to draw on; DCPainter then looks for another
// way.
QPainter* DeviceContext::BatchPainter()
{
    if (BatchDepth == 0)
        return nullptr;
    if (KeptPainter)
        return KeptPainter.get();
    QImage* surface = Surface();
    if (!surface || surface->isNull())
        return nullptr;
    // An image takes one active painter at a time, and another context may have kept one open on
    // this image.
    EndKeptPainters(surface);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(surface))
        return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // These record what the painter is set to. A fresh painter has no clip and no transform, so
    // the record must say so, or SyncKeptPainter would skip settings it still has to make.
    KeptClip.reset();
    KeptMapping = QTransform();
    KeptPainter = std::move(painter);
    // Listed so that EndKeptPainters can find this painter from its image.
    Table().Kept.push_back(this);
    return KeptPainter.get();
}

// Setting a clip region costs far more than comparing it: the clip and the
// mapping are set again only when they changed since the last call.
void DeviceContext::SyncKeptPainter()
{
    const QTransform mapping = Mapping();
    if (KeptClip != State.Clip) {
        // Qt maps a clip region through the current transform, while State.Clip is already in
        // device pixels. The transform is therefore cleared first, and KeptMapping noted as
        // identity so that the step below puts the mapping back.
        KeptPainter->resetTransform();
        if (State.Clip)
            KeptPainter->setClipRegion(*State.Clip);
        else
            KeptPainter->setClipping(false);
        KeptClip = State.Clip;
        KeptMapping = QTransform();
    }
    if (KeptMapping != mapping) {
        KeptPainter->setTransform(mapping);
        KeptMapping = mapping;
    }
}

void DeviceContext::SyncTakenPainter()
{
    // At the first use the caller's painter state is saved, to be restored by HandBackPainter, and
    // its composition mode and opacity are remembered. The clip is marked stale because KeptClip
    // does not yet describe this painter.
    if (!PainterTaken) {
        Painter->save();
        PainterComposition = Painter->compositionMode();
        PainterOpacity = Painter->opacity();
        PainterTaken = true;
        PainterClipStale = true;
    }
    if (PainterClipStale || KeptClip != State.Clip) {
        Painter->resetTransform();
        if (State.Clip)
            Painter->setClipRegion(*State.Clip);
        else
            Painter->setClipping(false);
        KeptClip = State.Clip;
        PainterClipStale = false;
    }
    const QTransform mapping = Mapping();
    // Compared with the painter itself, not with a record: the clip step above may have cleared
    // the transform, and SetPixel leaves it cleared.
    if (Painter->transform() != mapping)
        Painter->setTransform(mapping);
    // A DCPainter does not undo its changes on a borrowed painter. After an XOR line, for
    // instance, the mode is still XOR here and goes back to the remembered one before the next
    // drawing.
    if (Painter->compositionMode() != PainterComposition)
        Painter->setCompositionMode(PainterComposition);
    if (Painter->opacity() != PainterOpacity)
        Painter->setOpacity(PainterOpacity);
    constexpr auto aliased = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;
    if (Painter->renderHints() & aliased)
        Painter->setRenderHints(aliased, false);
}

void DeviceContext::HandBackPainter()
{
    // The flag is cleared as it is read, so a second call does nothing and restore() stays paired
    // with the one save(). If the caller has already ended the painter there is no state left to
    // restore.
    if (!std::exchange(PainterTaken, false))
        return;
    if (Painter->isActive())
        Painter->restore();
}

// Destroying the painter ends its work on the image. The list entry goes too, since
// EndKeptPainters follows each listed context to its painter.
void DeviceContext::EndKeptPainter()
{
    if (!KeptPainter)
        return;
    KeptPainter.reset();
    std::erase(Table().Kept, this);
}

// Closes the painters that batches hold open on this image. Code that reads the pixels, writes
// them directly, frees the image or starts another painter on it calls this first. An open batch
// is not ended: its next drawing simply opens a new painter.
void EndKeptPainters(const QImage* image)
{
    const QPaintDevice* device = image;
    // Looped over as a copy, because EndKeptPainter removes entries from the real list.
    std::vector<DeviceContext*> kept = Table().Kept;
    for (DeviceContext* dc : kept)
        if (dc->KeptPainter->device() == device)
            dc->EndKeptPainter();
}

// Chooses the painter for one drawing call: the caller's own for a painter context, the batch's
// kept one, or a new one that lives as long as this object. When there is nothing to draw on, no
// painter is set, so users must check IsActive before drawing.
DCPainter::DCPainter(DeviceContext& dc) : FDC(dc)
{
    QImage* surface = dc.Surface();
    if (dc.Type == DeviceContext::Kind::Painter) {
        if (!dc.Painter || !dc.Painter->isActive())
            return;
        FPainter = dc.Painter;
        dc.SyncTakenPainter();
        return;
    } else if (!surface || surface->isNull()) {
        return;
    } else if (QPainter* kept = dc.BatchPainter()) {
        FPainter = kept;
        dc.SyncKeptPainter();
        // Paired with the restore in the destructor. It undoes the pen, brush, clip and mode set
        // during this call, so KeptClip and KeptMapping keep describing the painter truthfully.
        FPainter->save();
        return;
    } else {
        EndKeptPainters(surface);
        FOwn.emplace();
        if (!FOwn->begin(surface))
            return;
        FPainter = &*FOwn;
    }
    // The clip goes in before the mapping because it is in device pixels; set afterwards it would
    // be mapped a second time.
    if (dc.State.Clip)
        FPainter->setClipRegion(*dc.State.Clip);
    FPainter->setTransform(dc.Mapping());
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

DCPainter::~DCPainter()
{
    // Only the batch's painter needs this. One made for the call ends with this object, and a
    // borrowed one is put right by SyncTakenPainter at its next use.
    if (FPainter && FPainter == FDC.KeptPainter.get())
        FPainter->restore();
}

// Turns the context's ROP2 into a Qt composition mode. False means R2_NOP: nothing is to be drawn,
// and callers report that as success. R2_BLACK and R2_WHITE take the default mode here because
// RopColor supplies their fixed colour instead.
bool DCPainter::ApplyRop2()
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (FDC.State.Rop2) {
    case R2_NOP:
        return false;
    case R2_XORPEN:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case R2_NOTXORPEN:
        mode = QPainter::RasterOp_NotSourceXorDestination;
        break;
    case R2_NOT:
        mode = QPainter::RasterOp_NotDestination;
        break;
    case R2_MASKPEN:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case R2_MERGEPEN:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case R2_NOTCOPYPEN:
        mode = QPainter::RasterOp_NotSource;
        break;
    case R2_NOTMERGEPEN:
        mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case R2_NOTMASKPEN:
        mode = QPainter::RasterOp_NotSourceOrNotDestination;
        break;
    case R2_MASKNOTPEN:
        mode = QPainter::RasterOp_NotSourceAndDestination;
        break;
    case R2_MASKPENNOT:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case R2_MERGENOTPEN:
        mode = QPainter::RasterOp_NotSourceOrDestination;
        break;
    case R2_MERGEPENNOT:
        mode = QPainter::RasterOp_SourceOrNotDestination;
        break;
    default:
        break;
    }
    SetComposition(mode);
    return true;
}

void DCPainter::SetComposition(QPainter::CompositionMode mode)
{
    // Relies on Qt's enum order, in which the raster operations start at
    // RasterOp_SourceOrDestination and follow the blending modes.
    const bool rasterOp = mode >= QPainter::RasterOp_SourceOrDestination;
    const QPaintEngine* engine = FPainter->paintEngine();
    const auto needed = rasterOp ? QPaintEngine::RasterOpModes : QPaintEngine::PorterDuff;
    // Some paint engines, such as those for paper, cannot combine with what is already drawn. The
    // shape is then painted plainly instead of being lost.
    if (mode != QPainter::CompositionMode_SourceOver && engine && !engine->hasFeature(needed))
        mode = QPainter::CompositionMode_SourceOver;
    if (FPainter->compositionMode() != mode)
        FPainter->setCompositionMode(mode);
}

void DCPainter::SetTextPen(const QColor& color)
{
    // The pen is set only when it differs from a solid one of this colour, which spares runs of
    // text in one colour the repeated change.
    const QPen& pen = FPainter->pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color() != color)
        FPainter->setPen(color);
}

static QColor RopColor(Integer rop2, COLORREF color)
{
    switch (rop2) {
    case R2_BLACK:
        return Qt::black;
    case R2_WHITE:
        return Qt::white;
    default:
        return ToQColor(color);
    }
}

static QPen QtPen(const PenObject& pen, Integer rop2)
{
    if (pen.Style == PS_NULL)
        return Qt::NoPen;
    QPen qpen(RopColor(rop2, pen.Color));
    // Widths 0 and 1 give a cosmetic pen, which stays one device pixel thick under any mapping.
    // Wider pens are measured in logical units and grow with the scale.
    if (pen.Width <= 1) {
        qpen.setWidth(1);
        qpen.setCosmetic(true);
        qpen.setCapStyle(Qt::FlatCap);
    } else {
        qpen.setWidth(pen.Width);
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    switch (pen.Style) {
    case PS_DASH:
        qpen.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
        qpen.setStyle(Qt::DotLine);
        break;
    case PS_DASHDOT:
        qpen.setStyle(Qt::DashDotLine);
        break;
    case PS_DASHDOTDOT:
        qpen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    return qpen;
}

QPen DCPainter::MakePen() const
{
    // Pens never change and their handles are never reused.
    const HPEN handle = FindPen(FDC.State.Pen) ? FDC.State.Pen : HPEN(GetStockObject(BLACK_PEN));
    DeviceContext::MadePen& last = FDC.LastPen;
    // The last pen made is remembered under its handle and ROP2, so drawing many lines with one
    // pen builds it once. ROP2 belongs to the key because R2_BLACK and R2_WHITE change the colour.
    if (last.Handle != handle || last.Rop2 != FDC.State.Rop2)
        last = {handle, FDC.State.Rop2, QtPen(*FindPen(handle), FDC.State.Rop2)};
    return last.Pen;
}

// The two-by-two tile of a dithered brush.
static QBrush DitherBrush(const BrushObject& brush)
{
    QImage tile(2, 2, QImage::Format_RGB32);
    const QRgb fore = ToQColor(brush.Color).rgb();
    const QRgb back = ToQColor(brush.Background).rgb();
    // The foreground sits on one diagonal and the background on the other, so that repeated tiles
    // join into an unbroken checkerboard.
    tile.setPixel(0, 0, fore);
    tile.setPixel(1, 1, fore);
    tile.setPixel(1, 0, back);
    tile.setPixel(0, 1, back);
    return QBrush(tile);
}

QBrush DCPainter::MakeBrush() const
{
    const BrushObject& brush = FDC.Brush();
    if (brush.Style == BS_NULL)
        return Qt::NoBrush;
    if (brush.Style == BS_DITHERED)
        return DitherBrush(brush);
    QColor color = RopColor(FDC.State.Rop2, brush.Color);
    if (brush.Style != BS_HATCHED)
        return QBrush(color);
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern, Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // The array is indexed by the hatch number, so its order matters. Numbers outside 0 to 5 are
    // pulled to the nearest end; 9, for example, gives the diagonal cross.
    return QBrush(color, hatches[std::clamp(brush.Hatch, 0, 5)]);
}

void DCPainter::IntersectClip(const QRect& rect)
{
    FPainter->setClipRect(rect, Qt::IntersectClip);
    // The extra limit is not part of State.Clip, so comparing clips would not reveal it. The mark
    // makes the next call on a borrowed painter set the clip again; on a kept painter the
    // destructor's restore removes it.
    FDC.PainterClipStale = true;
}

void DCPainter::ChangedLogical(const QRect& logical, Integer margin)
{
    // A printer page reports no changes: the rectangle is not even mapped.
    if (!FDC.OnDirty)
        return;
    // The margin is added after mapping and so counts device pixels, whatever the scale.
    FDC.Changed(AlignedRect(FDC.Mapping().mapRect(QRectF(logical))).adjusted(-margin, -margin, margin, margin));
}

} // namespace gdi

// ---- System colours and stock objects -----------------------------------

COLORREF GetSysColor(Integer index)
{
    // An index outside the palette gives 0, which is also black; the result alone does not tell
    // the two apart.
    return index >= 0 && index < PaletteSize ? ClassicPalette[index] : 0;
}

HBRUSH GetSysColorBrush(Integer index)
{
    return index >= 0 && index < PaletteSize ? Stock().SysBrushes[index] : 0;
}

HGDIOBJ GetStockObject(Integer index)
{
    auto& stock = Stock().ByIndex;
    auto it = stock.find(index);
    return it == stock.end() ? 0 : it->second;
}

// ---- Objects -------------------------------------------------------------

HPEN CreatePen(Integer style, Integer width, COLORREF color)
{
    auto pen = std::make_unique<PenObject>();
    pen->Style = style;
    // A negative width becomes 0, which QtPen draws as one pixel. The mask on the next line keeps
    // the three colour bytes and drops the top one.
    pen->Width = std::max(width, 0);
    pen->Color = color & 0xFFFFFF;
    return AddObject(std::move(pen));
}

HBRUSH CreateBrush(Integer style, COLORREF color, Integer hatch)
{
    auto brush = std::make_unique<BrushObject>();
    brush->Style = style;
    brush->Color = color & 0xFFFFFF;
    brush->Hatch = hatch;
    return AddObject(std::move(brush));
}

HBRUSH CreateDitherBrush(COLORREF foreground, COLORREF background)
{
    auto brush = std::make_unique<BrushObject>();
    brush->Style = BS_DITHERED;
    brush->Color = foreground & 0xFFFFFF;
    brush->Background = background & 0xFFFFFF;
    return AddObject(std::move(brush));
}

HBRUSH CreateSolidBrush(COLORREF color) { return CreateBrush(BS_SOLID, color, 0); }
HBRUSH CreateHatchBrush(Integer hatch, COLORREF color) { return CreateBrush(BS_HATCHED, color, hatch); }

// Frees an object even while it is selected somewhere. Contexts hold handles, not pointers, so a
// context whose pen, brush or font is gone falls back to the stock one at its next drawing.
bool DeleteObject(HGDIOBJ obj)
{
    GdiObject* o = FindObject(obj);
    if (!o)
        return false;
    if (o->Stock)
        return true;
    // A batch may still be painting on this bitmap's image; that painter has to end before the
    // image is freed.
    if (o->Type == OBJ_BITMAP)
        EndKeptPainters(&static_cast<BitmapObject*>(o)->Image);
    Table().Objects.erase(obj);
    return true;
}

Integer GetObjectType(HGDIOBJ obj)
{
    GdiObject* o = FindObject(obj);
    return o ? o->Type : 0;
}

HBITMAP CreateBitmap32(Integer width, Integer height)
{
    // The product is taken in 64 bits so that the test itself cannot overflow: 65536 by 65536
    // would come out as 0 in 32 bits and pass.
    if (width < 0 || height < 0 || Int64(width) * height > MaxBitmapPixels)
        return 0;
    auto bitmap = std::make_unique<BitmapObject>();
    // A zero width or height still yields a valid handle, with a null image that DCPainter
    // declines to draw on.
    if (width > 0 && height > 0) {
        bitmap->Image = QImage(width, height, QImage::Format_RGB32);
        bitmap->Image.fill(Qt::black);
    }
    return AddObject(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, Integer width, Integer height)
{
    // The context merely has to exist; its kind does not affect the bitmap, which is 32 bits deep
    // in each case.
    return FindDC(dc) ? CreateBitmap32(width, height) : 0;
}

QImage* BitmapImage(HBITMAP bitmap)
{
    BitmapObject* b = FindBitmap(bitmap);
    if (!b)
        return nullptr;
    // The caller may read or paint the image directly, so no batch may hold it open. Batched
    // drawing done later can open a painter again: fetch the pointer anew after it instead of
    // keeping this one.
    EndKeptPainters(&b->Image);
    return &b->Image;
}

// ---- Device contexts -----------------------------------------------------

static HDC AddContext(std::unique_ptr<DeviceContext> dc)
{
    // Each context starts with these stock objects, whatever its kind, and from here on belongs to
    // the table.
    dc->State.Pen = GetStockObject(BLACK_PEN);
    dc->State.Brush = GetStockObject(WHITE_BRUSH);
    dc->State.Font = GetStockObject(DEFAULT_GUI_FONT);
    HDC h = Table().NewId();
    Table().Contexts.emplace(h, std::move(dc));
    return h;
}

// The image is borrowed: it must outlive the context and stay at the same address.
HDC CreateImageDC(QImage* image)
{
    if (!image)
        return 0;
    auto dc = std::make_unique<DeviceContext>();
    dc->Type = DeviceContext::Kind::Image;
    dc->Image = image;
    return AddContext(std::move(dc));
}

HDC CreatePainterDC(QPainter* painter)
{
    if (!painter)
        return 0;
    auto dc = std::make_unique<DeviceContext>();
    dc->Type = DeviceContext::Kind::Painter;
    dc->Painter = painter;
    // A painter without a device leaves the bounds empty, and Shows then lets all drawing through.
    if (const QPaintDevice* device = painter->device())
        dc->PainterBounds = QRect(0, 0, device->width(), device->height());
    const QPaintEngine* engine = painter->paintEngine();
    // Paper means a printer or a PDF being written. It makes Font() return the font's paper form.
    dc->Paper = (painter->device() && painter->device()->devType() == QInternal::Printer)
                || (engine && engine->type() == QPaintEngine::Pdf);
    return AddContext(std::move(dc));
}

// The context passed in has no influence. The new one draws on the shared one-pixel bitmap until
// SelectObject gives it another.
HDC CreateCompatibleDC(HDC)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->Type = DeviceContext::Kind::Memory;
    dc->Bitmap = Stock().DefaultBitmap;
    return AddContext(std::move(dc));
}

// Destroying the context also ends a kept painter and restores a borrowed one. Objects selected
// into it are not deleted; they stay with whoever made them.
bool DeleteDC(HDC dc) { return Table().Contexts.erase(dc) > 0; }

void SetDCDirtyCallback(HDC dc, std::function<void(const TRect&)> callback)
{
    if (DeviceContext* d = FindDC(dc))
        d->OnDirty = std::move(callback);
}

// Batches nest by counting, and each call needs its own EndBatchedDrawing. Until the outermost
// one, changes are collected and one painter serves the calls that draw on the image.
void BeginBatchedDrawing(HDC dc)
{
    if (DeviceContext* d = FindDC(dc))
        ++d->BatchDepth;
}

void EndBatchedDrawing(HDC dc)
{
    DeviceContext* d = FindDC(dc);
    // An end without a beginning is ignored. With two batches open the first end lowers the depth
    // from 2 to 1 and returns, so painter and collected changes carry on.
    if (!d || d->BatchDepth == 0 || --d->BatchDepth > 0)
        return;
    // Closed before the callback runs, so that the callback can read or paint the image.
    d->EndKeptPainter();
    // Emptied before the callback, so drawing done from within it starts with a clean record.
    QRect changed = std::exchange(d->BatchChanged, QRect());
    if (!changed.isEmpty() && d->OnDirty)
        d->OnDirty(ToTRect(changed));
}

void SetWindowDCProvider(std::function<HDC(HWND)> provider) { WindowDCProvider() = std::move(provider); }

HDC GetDC(HWND window)
{
    // Window 0 gets a new screen context on each call, to be given back through ReleaseDC with
    // window 0. Any other window gets what the provider returns, which ReleaseDC does not free.
    if (window == 0)
        return AddContext(std::make_unique<DeviceContext>());
    auto& provider = WindowDCProvider();
    return provider ? provider(window) : 0;
}

// A window's context is its backing image's, which lives as long as the
// window: releasing it frees nothing. Only a screen context is freed.
Integer ReleaseDC(HWND window, HDC dc)
{
    if (window != 0)
        return dc != 0 ? 1 : 0;
    return DeleteDC(dc) ? 1 : 0;
}

// Puts the object into the slot for its kind and returns the handle that was there, which the
// caller passes back later to undo the selection. Returns 0, changing nothing, for an unknown
// context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj)
{
    DeviceContext* d = FindDC(dc);
    GdiObject* o = FindObject(obj);
    if (!d || !o)
        return 0;
    auto swap = [obj](HGDIOBJ& slot) {
        HGDIOBJ old = slot;
        slot = obj;
        return old;
    };
    switch (o->Type) {
    case OBJ_PEN:
        return swap(d->State.Pen);
    case OBJ_BRUSH:
        return swap(d->State.Brush);
    case OBJ_FONT:
        return swap(d->State.Font);
    case OBJ_BITMAP:
        // Bitmaps fit memory contexts alone; the other kinds have a fixed target.
        if (d->Type != DeviceContext::Kind::Memory)
            return 0;
        // The kept painter is still bound to the outgoing bitmap, so it must end or later drawing
        // would go there.
        d->EndKeptPainter();
        return swap(d->Bitmap);
    case OBJ_REGION:
        // For a region the result is the kind of the new clip, not a former handle, so it cannot
        // be passed back to undo the selection.
        return HGDIOBJ(SelectClipRgn(dc, obj));
    default:
        return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, Integer type)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return 0;
    switch (type) {
    case OBJ_PEN:
        return d->State.Pen;
    case OBJ_BRUSH:
        return d->State.Brush;
    case OBJ_FONT:
        return d->State.Font;
    case OBJ_BITMAP:
        return d->Bitmap;
    default:
        return 0;
    }
}

Integer SaveDC(HDC dc)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return 0;
    // Copies the drawing state: pen, brush, font, colours, mapping, clip and position. The
    // selected bitmap lies outside it, so RestoreDC does not bring an earlier bitmap back.
    d->Saved.push_back(d->State);
    return Integer(d->Saved.size());
}

bool RestoreDC(HDC dc, Integer savedLevel)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    Integer count = Integer(d->Saved.size());
    // A negative level counts back from the newest. With three states saved, -1 gives 3 + 1 - 1 =
    // 3, the latest, and -3 gives 1, the first; 0 is refused below.
    Integer level = savedLevel < 0 ? count + 1 + savedLevel : savedLevel;
    if (level < 1 || level > count)
        return false;
    d->State = d->Saved[level - 1];
    // The restored level and those saved after it are dropped, so the same level cannot be
    // restored twice.
    d->Saved.resize(level - 1);
    return true;
}

namespace {

// The image's own resolution along one axis when it was given one (it
// differs from what a new image gets), else 96.
Integer SurfacePixelsPerInch(const QImage* surface, bool horizontal)
{
    constexpr Integer ScreenPixelsPerInch = 96;
    constexpr double MetresPerInch = 0.0254;
    if (!surface)
        return ScreenPixelsPerInch;
    // Qt gives new images a default resolution, and one that still has it counts as never set. An
    // image set to 11811 dots per metre yields 11811 * 0.0254, rounded to 300.
    QImage fresh(1, 1, QImage::Format_RGB32);
    int dpm = horizontal ? surface->dotsPerMeterX() : surface->dotsPerMeterY();
    int freshDpm = horizontal ? fresh.dotsPerMeterX() : fresh.dotsPerMeterY();
    if (dpm <= 0 || dpm == freshDpm)
        return ScreenPixelsPerInch;
    return Integer(std::lround(dpm * MetresPerInch));
}

} // namespace

Integer GetDeviceCaps(HDC dc, Integer index)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return 0;
    // Run only for HORZRES and VERTRES, so other queries do not ask for the screen. A context of
    // unknown size answers with the primary screen's size, or 1024 by 768 where there is no
    // screen.
    auto size = [d] {
        if (const QRect bounds = d->Bounds(); !bounds.isEmpty())
            return bounds.size();
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->size() : QSize(1024, 768);
    };
    const QPaintDevice* device = d->Painter ? d->Painter->device() : nullptr;
    switch (index) {
    case LOGPIXELSX:
        return device ? device->logicalDpiX() : SurfacePixelsPerInch(d->Surface(), true);
    case LOGPIXELSY:
        return device ? device->logicalDpiY() : SurfacePixelsPerInch(d->Surface(), false);
    case BITSPIXEL:
        // Only screen contexts follow the palette switch; bitmaps and images go on answering 32
        // bits because that is how they are stored.
        return d->Type == DeviceContext::Kind::Screen && IsPaletteDisplay() ? 8 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return d->Type == DeviceContext::Kind::Screen && IsPaletteDisplay() ? 256 : -1;
    case HORZRES:
        return size().width();
    case VERTRES:
        return size().height();
    default:
        return 0;
    }
}

// A setter of one state field returning the old value (0 for a dead context).
template <class T>
static T SwapState(HDC dc, T DCState::*field, T value)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return T{};
    T old = d->State.*field;
    d->State.*field = value;
    return old;
}

template <class T>
static T ReadState(HDC dc, T DCState::*field)
{
    // A dead context answers zero, which can also be a real value of the field. Callers that need
    // to know must check the handle another way.
    DeviceContext* d = FindDC(dc);
    return d ? d->State.*field : T{};
}

Integer SetBkMode(HDC dc, Integer mode) { return SwapState(dc, &DCState::BkMode, mode); }
Integer GetBkMode(HDC dc) { return ReadState(dc, &DCState::BkMode); }
// Only the three colour bytes are stored, so reading the colour back may differ from what was
// passed if its top byte was set.
COLORREF SetBkColor(HDC dc, COLORREF color) { return SwapState(dc, &DCState::BkColor, color & 0xFFFFFF); }
COLORREF GetBkColor(HDC dc) { return ReadState(dc, &DCState::BkColor); }
COLORREF SetTextColor(HDC dc, COLORREF color) { return SwapState(dc, &DCState::TextColor, color & 0xFFFFFF); }
COLORREF GetTextColor(HDC dc) { return ReadState(dc, &DCState::TextColor); }
Integer SetROP2(HDC dc, Integer mode) { return SwapState(dc, &DCState::Rop2, mode); }
Integer GetROP2(HDC dc) { return ReadState(dc, &DCState::Rop2); }
COLORREF GetNearestColor(HDC dc, COLORREF color) { return FindDC(dc) ? color & 0xFFFFFF : CLR_INVALID; }

// ---- Mapping -------------------------------------------------------------

Integer SetMapMode(HDC dc, Integer mode) { return SwapState(dc, &DCState::MapMode, mode); }
Integer GetMapMode(HDC dc) { return ReadState(dc, &DCState::MapMode); }

template <class T>
static bool SetPair(HDC dc, T DCState::*field, T value, T* old)
{
    // Stores a pair of coordinates in the state and, if old is given, hands the former pair back
    // through it. With a dead context old is left untouched.
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    if (old)
        *old = d->State.*field;
    d->State.*field = value;
    return true;
}

bool SetWindowOrgEx(HDC dc, Integer x, Integer y, TPoint* old) { return SetPair(dc, &DCState::WindowOrg, {x, y}, old); }
bool SetViewportOrgEx(HDC dc, Integer x, Integer y, TPoint* old) { return SetPair(dc, &DCState::ViewportOrg, {x, y}, old); }
// Extents are stored in any mapping mode but take effect only while the mode is not MM_TEXT; see
// Mapping().
bool SetWindowExtEx(HDC dc, Integer x, Integer y, TSize* old) { return SetPair(dc, &DCState::WindowExt, {x, y}, old); }
bool SetViewportExtEx(HDC dc, Integer x, Integer y, TSize* old) { return SetPair(dc, &DCState::ViewportExt, {x, y}, old); }

bool GetWindowOrgEx(HDC dc, TPoint& org)
{
    DeviceContext* d = FindDC(dc);
    if (d)
        org = d->State.WindowOrg;
    return d;
}

bool GetViewportOrgEx(HDC dc, TPoint& org)
{
    DeviceContext* d = FindDC(dc);
    if (d)
        org = d->State.ViewportOrg;
    return d;
}

static bool MapPoints(HDC dc, TPoint* points, Integer count, bool toDevice)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    // A mapping with a zero viewport extent cannot be inverted. Qt then returns the identity, so
    // DPtoLP leaves the points as they are.
    QTransform t = toDevice ? d->Mapping() : d->Mapping().inverted();
    for (Integer i = 0; i < count; ++i) {
        // Points go to the nearest integer, halves away from zero. At a scale of 2, device 5
        // becomes logical 2.5 and then 3, which maps forward to 6, so a round trip need not return
        // the same point.
        QPointF p = t.map(QPointF(points[i].X, points[i].Y));
        points[i] = {Integer(std::lround(p.x())), Integer(std::lround(p.y()))};
    }
    return true;
}

bool LPtoDP(HDC dc, TPoint* points, Integer count) { return MapPoints(dc, points, count, true); }
bool DPtoLP(HDC dc, TPoint* points, Integer count) { return MapPoints(dc, points, count, false); }

// ---- Regions and clipping ------------------------------------------------

static HRGN AddRegion(const QRegion& region)
{
    auto r = std::make_unique<RegionObject>();
    r->Region = region;
    return AddObject(std::move(r));
}

HRGN CreateRectRgn(Integer left, Integer top, Integer right, Integer bottom)
{
    // Corners may come in either order. Equal coordinates give an empty region, since the last
    // pixel then lies before the first.
    return AddRegion(QRegion(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                                   QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1))));
}

HRGN CreateRectRgnIndirect(const TRect& r) { return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom); }

HRGN CreatePolygonRgn(const TPoint* points, Integer count, Integer fillMode)
{
    QPolygon polygon;
    for (Integer i = 0; i < count; ++i)
        polygon << QPoint(points[i].X, points[i].Y);
    return AddRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

// The destination must be an existing region and may also be one of the sources, as the result is
// complete before it is stored.
Integer CombineRgn(HRGN dest, HRGN src1, HRGN src2, Integer mode)
{
    RegionObject* d = FindRegion(dest);
    RegionObject* a = FindRegion(src1);
    // A copy ignores src2. Pointing b at the first source lets the shared null check below pass.
    RegionObject* b = mode == RGN_COPY ? a : FindRegion(src2);
    if (!d || !a || !b)
        return ERROR;
    switch (mode) {
    case RGN_AND:
        d->Region = a->Region & b->Region;
        break;
    case RGN_OR:
        d->Region = a->Region | b->Region;
        break;
    case RGN_XOR:
        d->Region = a->Region ^ b->Region;
        break;
    case RGN_DIFF:
        d->Region = a->Region - b->Region;
        break;
    case RGN_COPY:
        d->Region = a->Region;
        break;
    default:
        return ERROR;
    }
    return RegionKind(d->Region);
}

bool PtInRegion(HRGN rgn, Integer x, Integer y)
{
    RegionObject* r = FindRegion(rgn);
    return r && r->Region.contains(QPoint(x, y));
}

Integer GetRgnBox(HRGN rgn, TRect& box)
{
    RegionObject* r = FindRegion(rgn);
    if (!r)
        return ERROR;
    QRect b = r->Region.boundingRect();
    // QRect's right and bottom are the last pixels inside, while TRect's edges lie just outside,
    // hence the +1.
    box = b.isEmpty() ? TRect{} : TRect{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return RegionKind(r->Region);
}

bool OffsetRgn(HRGN rgn, Integer dx, Integer dy)
{
    RegionObject* r = FindRegion(rgn);
    if (r)
        r->Region.translate(dx, dy);
    return r;
}

Integer SelectClipRgn(HDC dc, HRGN rgn)
{
    return rgn ? ExtSelectClipRgn(dc, rgn, RGN_COPY) : ExtSelectClipRgn(dc, 0, RGN_COPY);
}

// Changes the clip, which is stored in device pixels. The region's contents are copied, so the
// caller may delete it straight afterwards, as CombineClipRect does.
Integer ExtSelectClipRgn(HDC dc, HRGN rgn, Integer mode)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return ERROR;
    auto& clip = d->State.Clip;
    if (rgn == 0) {
        // Handle 0 stands for "no clip" and makes sense only as a replacement; there is nothing to
        // combine with.
        if (mode != RGN_COPY)
            return ERROR;
        clip.reset();
        return SIMPLEREGION;
    }
    RegionObject* r = FindRegion(rgn);
    if (!r)
        return ERROR;
    // A context without a clip counts as clipped to its whole surface, so RGN_DIFF, for example,
    // cuts a hole in that. An empty result is still a clip and hides all drawing, whereas a reset
    // clip hides none.
    QRegion current = clip.value_or(QRegion(d->Bounds()));
    switch (mode) {
    case RGN_AND:
        clip = current & r->Region;
        break;
    case RGN_OR:
        clip = current | r->Region;
        break;
    case RGN_XOR:
        clip = current ^ r->Region;
        break;
    case RGN_DIFF:
        clip = current - r->Region;
        break;
    case RGN_COPY:
        clip = r->Region;
        break;
    default:
        return ERROR;
    }
    return RegionKind(*clip);
}

// Answers 1 with the clip copied into rgn, 0 when there is no clip, which leaves rgn as it was,
// and -1 for a bad handle.
Integer GetClipRgn(HDC dc, HRGN rgn)
{
    DeviceContext* d = FindDC(dc);
    RegionObject* r = FindRegion(rgn);
    if (!d || !r)
        return -1;
    if (!d->State.Clip)
        return 0;
    r->Region = *d->State.Clip;
    return 1;
}

static Integer CombineClipRect(HDC dc, const TRect& logical, Integer mode)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return ERROR;
    // The rectangle is turned into device pixels now, so changing the mapping later does not move
    // the clip. The temporary region may go as soon as it has been combined.
    HRGN rgn = AddRegion(QRegion(NormalizedDeviceRect(*d, logical)));
    Integer result = ExtSelectClipRgn(dc, rgn, mode);
    DeleteObject(rgn);
    return result;
}

Integer IntersectClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    return CombineClipRect(dc, {left, top, right, bottom}, RGN_AND);
}

Integer ExcludeClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    return CombineClipRect(dc, {left, top, right, bottom}, RGN_DIFF);
}

Integer GetClipBox(HDC dc, TRect& box)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return ERROR;
    QRegion area = d->State.Clip.value_or(QRegion(d->Bounds()));
    // The clip is held in device pixels but reported in logical units, rounded outward so the box
    // is not smaller than the visible area.
    QRect b = AlignedRect(d->Mapping().inverted().mapRect(QRectF(area.boundingRect())));
    box = area.isEmpty() ? TRect{} : TRect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return RegionKind(area);
}

bool RectVisible(HDC dc, const TRect& rect)
{
    DeviceContext* d = FindDC(dc);
    return d && d->Shows(ToQRect(rect));
}

// ---- Lines and shapes ----------------------------------------------------

bool MoveToEx(HDC dc, Integer x, Integer y, TPoint* old) { return SetPair(dc, &DCState::Position, {x, y}, old); }

bool GetCurrentPositionEx(HDC dc, TPoint* pos)
{
    DeviceContext* d = FindDC(dc);
    if (d && pos)
        *pos = d->State.Position;
    return d;
}

// The smallest rectangle that includes all the points. Its far edges count as inside, so a single
// point gives one pixel rather than nothing.
static QRect PointsBounds(const TPoint* points, Integer count)
{
    if (count <= 0)
        return {};
    Integer left = points[0].X, top = points[0].Y, right = left, bottom = top;
    for (Integer i = 1; i < count; ++i) {
        left = std::min(left, points[i].X);
        right = std::max(right, points[i].X);
        top = std::min(top, points[i].Y);
        bottom = std::max(bottom, points[i].Y);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether lines whose points lie inside Reach can show with the context's
// pen; lines wholly outside the visible area are not drawn at all.
static bool LinesShow(const DeviceContext& d, const QRect& reach)
{
    // The points are only the centre of the stroke, so the reach grows by the pen width plus one
    // on each side; a pen 5 wide adds 6. Without this, a thick line just outside the area would
    // lose its visible edge.
    const Integer width = d.Pen().Width + 1;
    return d.Shows(reach.adjusted(-width, -width, width, width));
}

// The device pixels of a two-point line along an axis, drawn with a solid
// one-pixel pen: as Qt strokes it, from the lower coordinate up to, not
// including, the higher one, whichever way the line runs. Empty for any
// other line or a mapping that does more than move.
static QRect AxisLinePixels(const QTransform& mapping, const QPolygon& line)
{
    if (line.size() != 2 || mapping.type() > QTransform::TxTranslate)
        return {};
    const QPoint from = mapping.map(line[0]);
    const QPoint to = mapping.map(line[1]);
    if (from == to || (from.x() != to.x() && from.y() != to.y()))
        return {};
    const QPoint low(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
    const QPoint high(std::max(from.x(), to.x()), std::max(from.y(), to.y()));
    // The far end is left out: a line from (10, 5) to (3, 5) has low (3, 5) and high (10, 5), so
    // it covers pixels 3 to 9 in row 5, seven in all.
    const QPoint last = from.x() == to.x() ? QPoint(high.x(), high.y() - 1) : QPoint(high.x() - 1, high.y());
    return QRect(low, last);
}

// Whether a solid one-pixel pen copies its colour: its axis lines can then
// be filled as rectangles, which costs far less than stroking them.
static bool FillsAxisLines(const DeviceContext& d, const QPen& pen)
{
    return d.Type != DeviceContext::Kind::Painter && pen.style() == Qt::SolidLine && pen.isCosmetic() &&
           pen.width() <= 1 && d.State.Rop2 == R2_COPYPEN;
}

// Draws the open polylines, whose points lie inside Reach, with the
// context's pen and ROP2.
static bool StrokePolylines(DeviceContext& d, const std::vector<QPolygon>& lines, const QRect& reach)
{
    DCPainter p(d);
    if (!p.IsActive())
        return false;
    QPen pen = p.MakePen();
    // A null pen and R2_NOP are successes with nothing to draw, and so no change is reported.
    if (pen.style() == Qt::NoPen || !p.ApplyRop2())
        return true;
    p->setPen(pen);
    const bool fillAxisLines = FillsAxisLines(d, pen);
    const QTransform mapping = p->transform();
    // The transform changes only where a stroked line follows a filled one.
    bool mapped = true;
    for (const QPolygon& line : lines) {
        const QRect pixels = fillAxisLines ? AxisLinePixels(mapping, line) : QRect();
        // The fill rectangles are already device pixels and need a plain transform, while
        // polylines need the mapping. The test flips the transform when the kind of line changes,
        // so runs of one kind cost no switching.
        if (pixels.isEmpty() != mapped) {
            mapped = !mapped;
            if (mapped)
                p->setTransform(mapping);
            else
                p->resetTransform();
        }
        if (mapped)
            p->drawPolyline(line);
        else
            p->fillRect(pixels, pen.color());
    }
    p.ChangedLogical(reach, d.Pen().Width + 1);
    return true;
}

bool LineTo(HDC dc, Integer x, Integer y)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    if (Recording())
        RecordCall({.Kind = TGdiCall::LineCall, .DC = dc, .From = d->State.Position, .To = {x, y}, .Color = d->Pen().Color});
    QPolygon line{QPoint(d->State.Position.X, d->State.Position.Y), QPoint(x, y)};
    // The position moves before the visibility test, so a line that is not drawn still sets where
    // the next one starts.
    d->State.Position = {x, y};
    if (!LinesShow(*d, line.boundingRect()))
        return true;
    return StrokePolylines(*d, {line}, line.boundingRect());
}

bool Polyline(HDC dc, const TPoint* points, Integer count)
{
    DWORD n = DWORD(count);
    // A polyline is passed on as a set of one. Unlike LineTo, it neither uses nor moves the
    // current position.
    return PolyPolyline(dc, points, &n, 1);
}

bool PolyPolyline(HDC dc, const TPoint* points, const DWORD* counts, Integer polylines)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    // The points of all polylines lie one after another. With counts 3 and 2 the sum is 5, and the
    // loop below takes points 0 to 2 for the first line and 3 to 4 for the second.
    Integer pointCount = 0;
    for (Integer i = 0; i < polylines; ++i)
        pointCount += Integer(counts[i]);
    const QRect reach = PointsBounds(points, pointCount);
    if (!LinesShow(*d, reach))
        return true;
    std::vector<QPolygon> lines;
    lines.reserve(std::size_t(polylines));
    for (Integer i = 0; i < polylines; ++i) {
        QPolygon line(static_cast<qsizetype>(counts[i]));
        for (DWORD k = 0; k < counts[i]; ++k, ++points)
            line[k] = QPoint(points->X, points->Y);
        // A single point makes no line and is left out.
        if (line.size() >= 2)
            lines.push_back(std::move(line));
    }
    return StrokePolylines(*d, lines, reach);
}

// Fills and outlines a closed figure; draw receives the painter with pen
// and brush set.
template <class Draw>
static bool DrawFigure(HDC dc, const QRect& bounds, Draw draw)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    DCPainter p(*d);
    if (!p.IsActive())
        return false;
    // Under R2_NOP the figure counts as drawn, though neither pixels nor the change report are
    // touched.
    if (!p.ApplyRop2())
        return true;
    p->setPen(p.MakePen());
    // The brush is compared before it is set, so a batch that draws many figures alike avoids the
    // repeated change.
    if (const QBrush brush = p.MakeBrush(); p->brush() != brush)
        p->setBrush(brush);
    draw(*p);
    p.ChangedLogical(bounds, d->Pen().Width + 1);
    return true;
}

bool Polygon(HDC dc, const TPoint* points, Integer count)
{
    QPolygon polygon;
    for (Integer i = 0; i < count; ++i)
        polygon << QPoint(points[i].X, points[i].Y);
    return DrawFigure(dc, PointsBounds(points, count), [&](QPainter& p) { p.drawPolygon(polygon); });
}

// The outline of a figure lies inside (left, top, right, bottom): Qt's
// rectangle takes the last pixel column and row as its edge.
static QRect FigureRect(Integer left, Integer top, Integer right, Integer bottom)
{
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

bool Rectangle(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    // Recorded with the caller's own coordinates, before they are put in order, and even if
    // nothing will be visible.
    if (DeviceContext* d = FindDC(dc); d && Recording())
        RecordCall({.Kind = TGdiCall::RectCall, .DC = dc, .From = {left, top}, .To = {right, bottom}, .Color = d->Pen().Color});
    QRect r = FigureRect(left, top, right, bottom);
    return DrawFigure(dc, r, [&](QPainter& p) {
        QPen pen = p.pen();
        bool solidThin = pen.style() == Qt::SolidLine && pen.isCosmetic();
        // Wide, dashed and null pens are left to Qt; just the thin solid pen continues to the
        // pixel by pixel path below.
        if (!solidThin) {
            p.drawRect(r.adjusted(0, 0, pen.style() == Qt::NoPen ? 1 : 0, pen.style() == Qt::NoPen ? 1 : 0));
            return;
        }
        // Each pixel is touched once so that XOR figures invert cleanly.
        if (p.brush().style() != Qt::NoBrush && r.width() > 2 && r.height() > 2)
            p.fillRect(r.adjusted(1, 1, -1, -1), p.brush());
        QBrush edge(pen.color());
        // The top and bottom rows own the corners and the sides leave them out. A rectangle 4 wide
        // and 3 high gets 4 + 4 edge pixels, 1 + 1 at the sides and 2 inside: 12, each once. The
        // height and width tests keep thin figures from filling a row or column twice.
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), edge);
        if (r.height() > 1)
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), edge);
        if (r.height() > 2) {
            p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), edge);
            if (r.width() > 1)
                p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), edge);
        }
    });
}

bool Ellipse(HDC dc, Integer left, Integer top, Integer right, Integer bottom)
{
    QRect r = FigureRect(left, top, right, bottom);
    return DrawFigure(dc, r, [&](QPainter& p) { p.drawEllipse(r); });
}

bool RoundRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom, Integer width, Integer height)
{
    QRect r = FigureRect(left, top, right, bottom);
    // The caller gives the full width and height of the corner ellipse, while Qt wants radii, so 8
    // becomes 4. Dividing by 2.0 keeps the half of odd sizes.
    return DrawFigure(dc, r, [&](QPainter& p) { p.drawRoundedRect(r, width / 2.0, height / 2.0); });
}

// Fills logical rectangles, one after the other, with a brush by a raster
// operation.
static bool FillWith(DeviceContext& d, std::span<const TRect> rects, const BrushObject* brush,
                     QPainter::CompositionMode mode)
{
    DCPainter p(d);
    if (!p.IsActive())
        return false;
    if (brush && brush->Style == BS_NULL)
        return true;
    p.SetComposition(mode);
    // No brush is passed for inversion, where the result depends on the target alone and the
    // source colour does not matter.
    const QColor color = brush ? ToQColor(brush->Color) : QColor(Qt::white);
    QRect changed;
    // Rectangles are filled in turn, not merged first. Where two overlap under an XOR or an
    // inversion, the shared pixels change twice.
    for (const TRect& r : rects) {
        if (IsRectEmpty(r))
            continue;
        if (brush && brush->Style == BS_DITHERED)
            p->fillRect(ToQRect(r), DitherBrush(*brush));
        else
            p->fillRect(ToQRect(r), color);
        changed |= ToQRect(r);
    }
    // One report covers the bounding box of all the filled rectangles, even outside a batch.
    if (!changed.isEmpty())
        p.ChangedLogical(changed, 0);
    return true;
}

static bool FillWith(DeviceContext& d, const TRect& r, const BrushObject* brush, QPainter::CompositionMode mode)
{
    return FillWith(d, std::span<const TRect>(&r, 1), brush, mode);
}

Integer FillRect(HDC dc, const TRect& r, HBRUSH brush)
{
    DeviceContext* d = FindDC(dc);
    BrushObject* b = FindBrush(brush);
    if (d && b && Recording())
        RecordCall({.Kind = TGdiCall::RectCall, .DC = dc, .From = r.TopLeft(), .To = r.BottomRight(), .Color = b->Color});
    // The colour replaces what is there: neither the context's ROP2 nor its selected pen and brush
    // take part. The result is 1 for success and 0 otherwise.
    return d && b && FillWith(*d, r, b, QPainter::CompositionMode_Source);
}

Integer FrameRect(HDC dc, const TRect& r, HBRUSH brush)
{
    if (IsRectEmpty(r))
        return 1;
    bool ok = FillRect(dc, {r.Left, r.Top, r.Right, r.Top + 1}, brush);
    FillRect(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, brush);
    // The side strips skip the top and bottom rows, which are already filled. In a frame one or
    // two pixels high they are empty, and FillWith passes over them.
    FillRect(dc, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, brush);
    FillRect(dc, {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, brush);
    return ok;
}

bool InvertRect(HDC dc, const TRect& r)
{
    DeviceContext* d = FindDC(dc);
    // Inverting the same rectangle twice brings the picture back.
    return d && FillWith(*d, r, nullptr, QPainter::RasterOp_NotDestination);
}

bool DrawFocusRect(HDC dc, const TRect& r)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    DCPainter p(*d);
    if (!p.IsActive())
        return false;
    if (IsRectEmpty(r))
        return true;
    // Every other pixel of the border, each once, inverted.
    QPolygon dots;
    auto dot = [&](Integer x, Integer y) {
        // The pattern follows the absolute coordinates, not the rectangle's corner, so the same
        // rectangle gives the same dots on each call. As they are XORed with white, a second call
        // erases the first.
        if ((x + y) % 2 == 0)
            dots << QPoint(x, y);
    };
    for (Integer x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        // In a rectangle one pixel high the top row is also the bottom one. Adding its dots twice
        // would invert them back to nothing.
        if (r.Bottom - 1 > r.Top)
            dot(x, r.Bottom - 1);
    }
    for (Integer y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 > r.Left)
            dot(r.Right - 1, y);
    }
    p.SetComposition(QPainter::RasterOp_SourceXorDestination);
    p->setPen(QPen(Qt::white, 1));
    p->drawPoints(dots);
    p.ChangedLogical(ToQRect(r), 0);
    return true;
}

// The device pixel of a logical point, if it lies on the device and in the clip.
static std::optional<QPoint> DevicePixel(const DeviceContext& d, Integer x, Integer y)
{
    // The centre of the logical pixel is mapped, then floored. At a scale of 2, logical 3 gives
    // 3.5 * 2 = 7, so device pixel 7. Flooring instead of truncating sends -0.5 to -1, which the
    // bounds test rejects, and not to pixel 0.
    QPointF f = d.Mapping().map(QPointF(x + 0.5, y + 0.5));
    QPoint p(Integer(std::floor(f.x())), Integer(std::floor(f.y())));
    if (!d.Bounds().contains(p) || (d.State.Clip && !d.State.Clip->contains(p)))
        return std::nullopt;
    return p;
}

COLORREF SetPixel(HDC dc, Integer x, Integer y, COLORREF color)
{
    DeviceContext* d = FindDC(dc);
    std::optional<QPoint> p = d ? DevicePixel(*d, x, y) : std::nullopt;
    if (!p)
        return CLR_INVALID;
    // A painter context has no image to write to, so the pixel is painted as a one by one
    // rectangle. The point is already in device pixels, which is why the transform is cleared
    // first.
    if (!d->Surface()) {
        DCPainter painter(*d);
        if (!painter.IsActive())
            return CLR_INVALID;
        painter->resetTransform();
        painter->fillRect(QRect(*p, QSize(1, 1)), ToQColor(color));
        return color & 0xFFFFFF;
    }
    // The pixel is written straight into the image, so a painter that a batch holds open on it
    // must end first. Setting many pixels within a batch therefore loses the gain of the batch.
    EndKeptPainters(d->Surface());
    d->Surface()->setPixelColor(*p, ToQColor(color));
    d->Changed(QRect(*p, QSize(1, 1)));
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, Integer x, Integer y)
{
    DeviceContext* d = FindDC(dc);
    std::optional<QPoint> p = d ? DevicePixel(*d, x, y) : std::nullopt;
    // Only contexts backed by an image can be read; a painter context gives CLR_INVALID even for a
    // point inside its bounds.
    if (!p || !d->Surface())
        return CLR_INVALID;
    EndKeptPainters(d->Surface());
    return FromQColor(d->Surface()->pixelColor(*p));
}

// ---- Raster operations ---------------------------------------------------

bool PatBlt(HDC dc, Integer x, Integer y, Integer width, Integer height, DWORD rop)
{
    // Negative extents reach left or up from the starting point: x 10 with width -4 covers 6 to
    // 10.
    const TRect r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
    return PolyPatBlt(dc, std::span<const TRect>(&r, 1), rop);
}

bool PolyPatBlt(HDC dc, std::span<const TRect> rects, DWORD rop)
{
    DeviceContext* d = FindDC(dc);
    if (!d)
        return false;
    // Temporary brushes for the two fixed colours. They live on the stack with no handle, and the
    // context's own brush stays selected.
    BrushObject black, white;
    white.Color = RGB(255, 255, 255);
    switch (rop) {
    case PATCOPY:
        return FillWith(*d, rects, &d->Brush(), QPainter::CompositionMode_Source);
    case PATINVERT:
        return FillWith(*d, rects, &d->Brush(), QPainter::RasterOp_SourceXorDestination);
    case DSTINVERT:
        return FillWith(*d, rects, nullptr, QPainter::RasterOp_NotDestination);
    case BLACKNESS:
        return FillWith(*d, rects, &black, QPainter::CompositionMode_Source);
    case WHITENESS:
        return FillWith(*d, rects, &white, QPainter::CompositionMode_Source);
    default:
        return false;
    }
}

bool BitBlt(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY, DWORD rop)
{
    // Same extents for source and target mean no stretching in logical units; the mappings of the
    // two contexts may still differ and scale the picture.
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

bool StretchBlt(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY,
                Integer srcWidth, Integer srcHeight, DWORD rop)
{
    DeviceContext* d = FindDC(dest);
    DeviceContext* s = FindDC(src);
    // The source must have an image to copy from, so a painter or screen context cannot serve as
    // one.
    if (!d || !s || !s->Surface())
        return false;
    const QRect source = NormalizedDeviceRect(*s, {srcX, srcY, srcX + srcWidth, srcY + srcHeight});
    QImage* surface = s->Surface();
    // The source may itself be the target of a batch; its painter ends before the pixels are read.
    EndKeptPainters(surface);
    // Drawn straight from the source, a draw costs what the target's pixels
    // cost; only when both contexts share one image does a copy keep the
    // source intact.
    const QImage shared = surface == d->Surface() ? surface->copy(source) : QImage();
    DCPainter p(*d);
    if (!p.IsActive())
        return false;
    p.SetComposition(RopComposition(rop));
    // A negative width or height is folded back: x 10 with width -4 becomes 6 to 10. The signs are
    // looked at again below to mirror the picture.
    const QRectF target = QRectF(x, y, width, height).normalized();
    // A negative extent flips the picture along that axis.
    const bool flipped = width < 0 || height < 0;
    if (flipped) {
        p->save();
        // Moving the centre to the origin, scaling by -1 and moving back mirrors the picture
        // within its own place. In the example above, with centre 8, the columns at 6 and 10 swap.
        p->translate(target.center());
        p->scale(width < 0 ? -1 : 1, height < 0 ? -1 : 1);
        p->translate(-target.center());
    }
    if (shared.isNull())
        p->drawImage(target, *surface, QRectF(source));
    else
        p->drawImage(target, shared);
    // Takes the mirroring off before the change is reported and before the painter serves another
    // call.
    if (flipped)
        p->restore();
    p.ChangedLogical(AlignedRect(target), 0);
    return true;
}

bool TransparentBlt(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY,
                    Integer srcWidth, Integer srcHeight, COLORREF transparent)
{
    DeviceContext* d = FindDC(dest);
    DeviceContext* s = FindDC(src);
    if (!d || !s || !s->Surface())
        return false;
    QRect source = NormalizedDeviceRect(*s, {srcX, srcY, srcX + srcWidth, srcY + srcHeight});
    EndKeptPainters(s->Surface());
    // Works on a copy, so the source keeps its pixels. The format with alpha is needed to mark
    // some of them as transparent.
    QImage pixels = s->Surface()->copy(source).convertToFormat(QImage::Format_ARGB32);
    // Compared without the alpha byte, which the conversion fills in and which says nothing about
    // the colour. A pixel must match exactly; a near shade stays visible.
    const QRgb key = ToQColor(transparent).rgb() & RGB_MASK;
    for (Integer row = 0; row < pixels.height(); ++row) {
        // Matching pixels become 0, fully transparent, so the target shows through when the copy
        // is drawn. This happens before any stretching, while the pixels still have their exact
        // source colours.
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(row));
        for (Integer col = 0; col < pixels.width(); ++col)
            if ((line[col] & RGB_MASK) == key)
                line[col] = 0;
    }
    DCPainter p(*d);
    if (!p.IsActive())
        return false;
    QRectF target(x, y, width, height);
    p->drawImage(target, pixels);
    p.ChangedLogical(AlignedRect(target), 0);
    return true;
}

HBITMAP LoadBitmap(HINSTANCE, Integer id)
{
    // The check box sheet is the one picture offered; other ids give 0. The sheet is drawn anew on
    // each call and belongs to the caller, who frees it with DeleteObject.
    if (id != OBM_CHECKBOXES)
        return 0;
    const Integer size = ClassicCheckBoxSize;
    // Four columns by three rows of equal cells. The pushed radio button, in column 2 and row 1,
    // has its corner at (2 * size, size).
    HBITMAP sheet = CreateBitmap32(size * 4, size * 3);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, sheet);
    FillRect(dc, {0, 0, size * 4, size * 3}, GetSysColorBrush(COLOR_BTNFACE));
    // Rows: check boxes, radio buttons, 3-state boxes; columns: normal,
    // checked, pushed, pushed and checked.
    const UINT rows[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
    const UINT columns[] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
    for (Integer row = 0; row < 3; ++row)
        for (Integer col = 0; col < 4; ++col) {
            TRect r = Bounds(col * size, row * size, size, size);
            DrawFrameControl(dc, r, DFC_BUTTON, rows[row] | columns[col]);
        }
    // The context gets its first bitmap back before it is deleted, which leaves the sheet selected
    // nowhere when it is returned.
    SelectObject(dc, old);
    DeleteDC(dc);
    return sheet;
}
