// Internals of the GDI layer shared by its source files: the handle table,
// the drawing objects, device-context state and the painter that applies it.
#pragma once

#include "WinGdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTransform>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// The Qt families a font name is drawn in: its mapped face, then the
// Chinese face for the characters that face lacks. On the screen the
// Chinese face takes its Latin letters and digits from a hinted face; on
// paper (printers, PDF) it keeps its own.
QStringList MappedFontFamilies(const String& name, bool paper = false);

namespace gdi {

// Largest bitmap the layer creates or decodes, in pixels.
constexpr Int64 MaxBitmapPixels = Int64(1) << 25;

struct GdiObject {
    explicit GdiObject(Integer type) : Type(type) {}
    virtual ~GdiObject() = default;
    const Integer Type; // OBJ_*
    bool Stock = false;
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(OBJ_PEN) {}
    Integer Style = PS_SOLID;
    Integer Width = 1;
    COLORREF Color = 0;
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(OBJ_BRUSH) {}
    Integer Style = BS_SOLID;
    COLORREF Color = 0;
    Integer Hatch = 0;
    COLORREF Background = 0; // the second colour of a dithered brush
};

struct FontObject : GdiObject {
    explicit FontObject(const LOGFONT& data, bool paper = false);
    LOGFONT Data;
    QFont Font;            // upright; escapement is applied when drawing
    // The face the digits are drawn in where it is not Font's (same advances).
    std::optional<QFont> DigitFont;
    QFontMetrics Metrics;
    Integer EmPixels = 0;  // character height
    const bool OnPaper;    // made with the faces of printed pages
    // The font as a printer or PDF draws it: a twin made on first use.
    const FontObject& ForPaper() const;
    // The metrics' ascent and descent, read once on first use (stock fonts
    // are made before the application's font database exists).
    Integer Ascent() const { return VerticalMetrics().first; }
    Integer Descent() const { return VerticalMetrics().second; }
    // The font a character is drawn in: DigitFont for the digits 0-9.
    const QFont& FontFor(QChar c) const
    {
        return DigitFont && c >= u'0' && c <= u'9' ? *DigitFont : Font;
    }
    // Advance of one character (a surrogate pair counts once).
    Integer Advance(const String& text, qsizetype index) const;
    // The glyph a character gets drawn alone: its face, its index there and
    // its ink about the baseline origin. No face when the character is
    // shaped with its neighbours (marks, joining scripts, ...).
    struct LoneGlyph {
        std::optional<QRawFont> Face;
        quint32 Index = 0;
        QRectF Ink;
        bool Known = false; // looked up already
    };
    const LoneGlyph& GlyphAlone(QChar c) const;

private:
    // Advances of the basic plane in blocks of 256 characters, made on
    // first use (-1: not measured yet); other characters in the hash.
    using AdvanceBlock = std::array<Integer, 256>;
    mutable std::array<std::unique_ptr<AdvanceBlock>, 256> FPlaneAdvances;
    mutable QHash<char32_t, Integer> FAdvances;
    // The lone glyphs likewise, in blocks of 256 characters.
    using GlyphBlock = std::array<LoneGlyph, 256>;
    mutable std::array<std::unique_ptr<GlyphBlock>, 256> FGlyphs;
    mutable std::optional<std::pair<Integer, Integer>> FVerticalMetrics;
    const std::pair<Integer, Integer>& VerticalMetrics() const;
    mutable std::unique_ptr<FontObject> FPaperTwin;
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(OBJ_BITMAP) {}
    QImage Image;
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(OBJ_REGION) {}
    QRegion Region;
};

struct DCState {
    HPEN Pen = 0;
    HBRUSH Brush = 0;
    HFONT Font = 0;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    Integer BkMode = OPAQUE;
    Integer Rop2 = R2_COPYPEN;
    Integer MapMode = MM_TEXT;
    TPoint WindowOrg;
    TPoint ViewportOrg;
    TSize WindowExt{1, 1};
    TSize ViewportExt{1, 1};
    std::optional<QRegion> Clip; // device coordinates
    TPoint Position;
};

struct DeviceContext {
    ~DeviceContext();
    enum class Kind { Image, Memory, Screen, Painter };
    Kind Type = Kind::Screen;
    QImage* Image = nullptr;  // Kind::Image: the caller's image
    QPainter* Painter = nullptr; // Kind::Painter: the caller's painter
    bool Paper = false;       // Kind::Painter on a printer or a PDF
    HBITMAP Bitmap = 0;       // Kind::Memory: the selected bitmap
    DCState State;
    std::vector<DCState> Saved;
    std::function<void(const TRect&)> OnDirty;
    // The Qt pen last made, for the pen object and the mix mode it was
    // made for: frames draw one rectangle after another with one pen.
    struct MadePen {
        HPEN Handle = 0;
        Integer Rop2 = 0;
        QPen Pen;
    };
    MadePen LastPen;

    // The image drawn on, or nullptr (screen or painter context, freed
    // bitmap).
    QImage* Surface() const;
    // The device area drawn on, in device pixels: the surface's or the
    // painter's device; empty when there is none.
    QRect Bounds() const;
    // Logical to device coordinates.
    QTransform Mapping() const;
    const PenObject& Pen() const;
    const BrushObject& Brush() const;
    const FontObject& Font() const;
    // Reports the device rectangle (clipped to the surface) as changed.
    void Changed(const QRect& deviceRect);
    // False when nothing drawn inside the logical rectangle can reach the
    // surface because it lies wholly outside the clip region or the
    // surface: the drawing may then be skipped.
    bool Shows(const QRect& logical) const;

    // Batched drawing: nesting depth, the painter kept open on the surface
    // and the device area changed since the batch began.
    Integer BatchDepth = 0;
    std::unique_ptr<QPainter> KeptPainter;
    QRect BatchChanged;
    // The kept painter, begun on the surface if need be; nullptr outside a
    // batch or when the surface cannot be painted.
    QPainter* BatchPainter();
    void EndKeptPainter();
    // Gives the kept painter's outermost state the context's clip and
    // mapping; each drawing call saves and restores the state above it.
    void SyncKeptPainter();
    // The clip and mapping the kept painter holds outside drawing calls.
    std::optional<QRegion> KeptClip;
    QTransform KeptMapping;

    // Kind::Painter: the caller's painter is taken over by the first call
    // (its state saved once) and handed back when the context ends. Between
    // calls it keeps what the last call set, so a vector device is not told
    // the same pen, clip and transform again for every call.
    bool PainterTaken = false;
    bool PainterClipStale = false; // a call narrowed the clip
    QRect PainterBounds;           // the device's area, read when made
    QPainter::CompositionMode PainterComposition = QPainter::CompositionMode_SourceOver;
    qreal PainterOpacity = 1;
    // Gives the taken painter the context's clip and mapping and the
    // caller's composition and opacity, setting only what differs.
    void SyncTakenPainter();
    void HandBackPainter();
};

// Ends every kept painter on the image, so that it can be read, copied or
// painted by someone else.
void EndKeptPainters(const QImage* image);

// Live objects by handle.
DeviceContext* FindDC(HDC dc);
GdiObject* FindObject(HGDIOBJ obj);
HGDIOBJ AddObject(std::unique_ptr<GdiObject> obj);

PenObject* FindPen(HPEN pen);
BrushObject* FindBrush(HBRUSH brush);
FontObject* FindFont(HFONT font);
BitmapObject* FindBitmap(HBITMAP bitmap);
RegionObject* FindRegion(HRGN rgn);

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
QRect ToQRect(const TRect& r);
// The whole pixels a rectangle of any size touches, within the range that
// Qt's integer rectangles can hold.
QRect AlignedRect(const QRectF& r);

// A painter over a context's surface with its clip and mapping applied;
// inactive (nothing drawn) when the context has no surface. In a batch it is
// the context's kept painter, whose state is restored when this ends. Over a
// caller's painter nothing is restored: a call sets the pen, brush and font
// it draws with, and narrows the clip only through IntersectClip.
class DCPainter {
public:
    explicit DCPainter(DeviceContext& dc);
    ~DCPainter();
    DCPainter(const DCPainter&) = delete;
    DCPainter& operator=(const DCPainter&) = delete;
    bool IsActive() const { return FPainter && FPainter->isActive(); }
    QPainter& operator*() { return *FPainter; }
    QPainter* operator->() { return FPainter; }
    // Sets the composition for the context's ROP2; false for R2_NOP.
    bool ApplyRop2();
    // Sets a composition mode; a device that cannot compose that way
    // draws plainly over what is there.
    void SetComposition(QPainter::CompositionMode mode);
    // Text takes only its colour from the pen: a solid pen of that colour
    // is kept as it is, whatever its width.
    void SetTextPen(const QColor& color);
    // Pen and brush of the context as Qt sees them (colours adjusted for
    // R2_BLACK, R2_WHITE and R2_NOT).
    QPen MakePen() const;
    QBrush MakeBrush() const;
    // Reports the logical rectangle, inflated by the pen, as changed.
    void ChangedLogical(const QRect& logical, Integer margin = 1);
    // Narrows the clip for this call to a rectangle in the painter's
    // current coordinates.
    void IntersectClip(const QRect& rect);

private:
    DeviceContext& FDC;
    std::optional<QPainter> FOwn; // outside a batch
    QPainter* FPainter = nullptr;
};

// Appends the call to the live recorder, if any.
void RecordCall(TGdiCall call);
bool Recording();

// Text layout of DrawText, shared by measuring and drawing.
Integer TextAdvanceWidth(const FontObject& font, const String& text);

} // namespace gdi
