// What drawing a metafile costs. No Qt here: libuemf's headers define
// names that Qt uses.
#include "MetafileCost_p.h"
#include "MetafileReaders_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <uemf.h>
#include <uwmf.h>

namespace metafile {

namespace {

// A record costs the time its SVG takes to make, read and draw, in µs,
// as measured on a 180 x 120 mm picture (680 x 454 pixels): a little for
// the record and its bytes, whatever the size it is drawn at, and more for
// what it draws, measured against the frame after the mapping from logical
// units, which grows with the pixels drawn on. A shape fills its box's
// share of the frame; a bitmap stretched over its box or a gradient costs
// some twenty times as much. The rasterizer makes a cell for each row and
// column a path's edges cross, and takes longer for each row's as the path
// has more, up to the point where it works band by band. An edge's outline
// fills the area that the widest pen made gives it, and each character a
// glyph of the largest font made. A text record costs at least the laying
// out of its characters, whatever their size: a long line of small text
// takes as long as its characters. A bitmap costs its pixels, which the
// converters decode and write as PNG for Qt to read. The budget, about a
// second, takes a 1 MB drawing of small shapes and text. States saved with
// SaveDC are kept to a depth that the libraries stack quickly, and each
// costs more than the last: libwmf looks through all the memory it has
// taken to free any.
constexpr double RecordWork = 15;
constexpr double ByteWork = 0.125;
constexpr double TextWork = 100;
constexpr double CharacterWork = 10;
constexpr double SaveWork = 5;
constexpr double SaveWorkGrowth = 0.002;
constexpr double GlyphFill = 5000;
constexpr double PixelWork = 0.6;
constexpr double ColumnCellWork = 0.1;
constexpr double MaxRowCellWork = 30;
constexpr double RowCellsForMaxWork = 75000;
constexpr int MaxSavedStates = 256;
// Sizes beyond any frame: a mapping that divides by zero maps to this.
constexpr double Huge = 1e12;

[[noreturn]] void TooComplex() { throw std::runtime_error("Picture is too complex"); }

std::int32_t I32(std::string_view record, std::size_t at) { return Field<std::int32_t>(record, at); }
std::int16_t I16(std::string_view record, std::size_t at) { return Field<std::int16_t>(record, at); }

struct Size {
    double Width = 0;
    double Height = 0;
};

// The part of Length that Side holds: a share of the frame's side.
double Share(double length, double side) { return length <= 0 ? 0 : std::min(1.0, length / side); }

// How logical sizes map to the device's: the mapping mode, the window's
// and viewport's extents and the world transform's scale and shear.
// Positions are not followed: a shape's box is taken as if it were all
// within the frame.
// A world transform's scale and shear, as in the rows of an XFORM.
struct Matrix {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1;
};

Matrix operator*(const Matrix& a, const Matrix& b)
{
    return {a.M11 * b.M11 + a.M12 * b.M21, a.M11 * b.M12 + a.M12 * b.M22, a.M21 * b.M11 + a.M22 * b.M21,
            a.M21 * b.M12 + a.M22 * b.M22};
}

struct Mapping {
    int Mode = U_MM_TEXT;
    Size Window{1, 1};
    Size Viewport{1, 1};
    Matrix World;
};

// The records that set the mapping mode, set the window's or viewport's
// extents, or scale them.
enum class MapRecord { None, Mode, Window, Viewport, ScaleWindow, ScaleViewport };

// An extent scaled by the numerator and denominator of x, then of y; a
// zero denominator leaves its side as it was.
Size Scaled(Size extent, const std::array<double, 4>& by)
{
    return {by[1] == 0 ? extent.Width : extent.Width * by[0] / by[1],
            by[3] == 0 ? extent.Height : extent.Height * by[2] / by[3]};
}

struct Point {
    double X = 0, Y = 0;
};

class Budget {
public:
    explicit Budget(const DrawingUnits& On) : FOn(On), FStates(1)
    {
        FStates[0].Viewport = {On.Viewport, On.Viewport};
    }
    Mapping& Map() { return FStates.back(); }
    Point& Current() { return FCurrent; }

    const Cost& Spent() const { return FCost; }
    void AddRecord(std::size_t bytes, double work) { Spend(FCost.Fixed, work + ByteWork * double(bytes)); }
    void AddPixels(double width, double height) { Spend(FCost.Fixed, PixelWork * std::abs(width) * std::abs(height)); }
    // A shape filled within a box of logical units.
    void AddFill(double width, double height) { Fill(width, height, FrameFill); }
    // A bitmap stretched over a box of logical units.
    void AddImage(double width, double height) { Fill(width, height, ImageFill); }
    // Gradients filling Count boxes of the device's units.
    void AddGradients(double count, double width, double height)
    {
        const Size size{std::abs(width), std::abs(height)}, frame = Frame(size);
        Spend(FCost.Area, ImageFill * count * Share(size.Width, frame.Width) * Share(size.Height, frame.Height));
    }
    // An edge from one point to the next, filled and outlined with the
    // widest pen: its cells go to the record's path, and to the path being
    // made.
    void AddEdge(double dx, double dy)
    {
        const Size size = ToDevice(dx, dy), frame = Frame(size), pen = ToDevice(FPen, FPen);
        const double width = std::max(pen.Width, pen.Height);
        const Size cells{PictureWidth * Share(size.Width + width, frame.Width),
                         PictureHeight * Share(size.Height + width, frame.Height)};
        FCells.Width += cells.Width;
        FCells.Height += cells.Height;
        Spend(FCost.Area, FrameFill * Share((size.Width + size.Height) * width, frame.Width * frame.Height));
        if (FInPath) {
            FPath.Width += size.Width;
            FPath.Height += size.Height;
            FPathCells.Width += cells.Width;
            FPathCells.Height += cells.Height;
        }
    }
    void AddEdgeTo(Point to)
    {
        AddEdge(to.X - FCurrent.X, to.Y - FCurrent.Y);
        FCurrent = to;
    }
    // The end of a record: the edges it drew rasterized as one path.
    void EndRecord()
    {
        Spend(FCost.Lines, CellWork(FCells));
        FCells = {};
    }
    // A record of text: its characters laid out, then drawn as glyphs.
    void AddTextRecord(std::size_t bytes, double characters)
    {
        AddRecord(bytes, std::max(TextWork, CharacterWork * characters));
        const Size glyph = ToDevice(FFont, FFont), frame = Frame(glyph);
        Spend(FCost.Area, GlyphFill * characters * Share(glyph.Width, frame.Width) * Share(glyph.Height, frame.Height));
    }
    void AddFrame(double work = FrameFill) { Spend(FCost.Area, work); }
    void SetPen(double width) { FPen = std::max(FPen, std::abs(width)); }
    void SetFont(double height) { FFont = std::max(FFont, std::abs(height)); }

    // A path's fill can take no more than the box its parts would make
    // laid end to end; its edges are rasterized together.
    void BeginPath()
    {
        FInPath = true;
        FPath = {};
        FPathCells = {};
    }
    void EndPath() { FInPath = false; }
    void DrawPath()
    {
        const Size frame = Frame(FPath);
        Spend(FCost.Area, FrameFill * Share(FPath.Width, frame.Width) * Share(FPath.Height, frame.Height));
        Spend(FCost.Lines, CellWork(FPathCells));
    }

    void SaveState()
    {
        Spend(FCost.Fixed, SaveWork + SaveWorkGrowth * FSaves++);
        if (int(FStates.size()) > MaxSavedStates)
            TooComplex();
        FStates.push_back(FStates.back());
    }
    // RestoreDC's argument: a negative number of states back, or the
    // absolute state to go back to; zero restores nothing.
    void RestoreState(int which)
    {
        if (which == 0)
            return;
        const int saved = int(FStates.size()) - 1;
        const int depth = which < 0 ? std::max(0, saved + which) : std::min(saved, std::max(which - 1, 0));
        FStates.resize(std::size_t(depth) + 1);
    }

private:
    void Fill(double width, double height, double work)
    {
        const Size size = ToDevice(width, height), frame = Frame(size);
        Spend(FCost.Area, work * Share(size.Width, frame.Width) * Share(size.Height, frame.Height));
        if (FInPath) {
            FPath.Width += size.Width;
            FPath.Height += size.Height;
        }
    }
    double Scale(double viewport, double window) const
    {
        switch (FStates.back().Mode) {
        case U_MM_LOMETRIC: return FOn.Millimetre / 10;
        case U_MM_HIMETRIC: return FOn.Millimetre / 100;
        case U_MM_LOENGLISH: return FOn.Millimetre * 0.254;
        case U_MM_HIENGLISH: return FOn.Millimetre * 0.0254;
        case U_MM_TWIPS: return FOn.Millimetre * 25.4 / 1440;
        case U_MM_ISOTROPIC:
        case U_MM_ANISOTROPIC: return window == 0 ? Huge : std::abs(viewport / window);
        default: return FOn.TextUnit;
        }
    }
    // The cells of a path's columns, and of its rows: each row's take
    // longer as the path has more.
    static double CellWork(Size cells)
    {
        return ColumnCellWork * cells.Width
            + cells.Height * std::min(MaxRowCellWork, cells.Height / RowCellsForMaxWork * MaxRowCellWork);
    }
    static double Bounded(double size) { return size < Huge ? size : Huge; } // NaN too
    Size ToDevice(double width, double height) const
    {
        const Mapping& m = FStates.back();
        width = std::abs(width);
        height = std::abs(height);
        const double x = std::abs(m.World.M11) * width + std::abs(m.World.M21) * height;
        const double y = std::abs(m.World.M12) * width + std::abs(m.World.M22) * height;
        return {Bounded(x * Scale(m.Viewport.Width, m.Window.Width)),
                Bounded(y * Scale(m.Viewport.Height, m.Window.Height))};
    }
    // The frame; when it is the bounds of what is drawn, at least the
    // largest size drawn so far.
    Size Frame(Size drawn)
    {
        if (FOn.FrameWidth > 0)
            return {FOn.FrameWidth, FOn.FrameHeight};
        FDrawn = {std::max(FDrawn.Width, drawn.Width), std::max(FDrawn.Height, drawn.Height)};
        return FDrawn;
    }
    void Spend(double& part, double work)
    {
        part += work;
        if (!(FCost.Fixed + FCost.Area + FCost.Lines <= MaxWork))
            TooComplex();
    }

    const DrawingUnits FOn;
    std::vector<Mapping> FStates; // the current one last
    Cost FCost;
    double FSaves = 0, FPen = 0, FFont = 12;
    Point FCurrent;
    bool FInPath = false;
    Size FCells, FPath, FPathCells, FDrawn;
};

// Count points of 32- or 16-bit coordinates at At: their box filled when
// Filled, and the edges between them (from the current position when
// FromCurrent).
void AddPoints(Budget& budget, std::string_view record, std::size_t at, std::size_t count, bool wide, bool filled,
               bool fromCurrent)
{
    const std::size_t step = wide ? 8 : 4;
    count = std::min(count, at < record.size() ? (record.size() - at) / step : 0);
    if (count == 0)
        return;
    auto point = [&](std::size_t i) {
        const std::size_t p = at + i * step;
        return wide ? Point{double(I32(record, p)), double(I32(record, p + 4))}
                    : Point{double(I16(record, p)), double(I16(record, p + 2))};
    };
    Point low = point(0), high = low;
    if (!fromCurrent)
        budget.Current() = low;
    for (std::size_t i = 0; i < count; ++i) {
        const Point p = point(i);
        low = {std::min(low.X, p.X), std::min(low.Y, p.Y)};
        high = {std::max(high.X, p.X), std::max(high.Y, p.Y)};
        budget.AddEdgeTo(p);
    }
    if (filled)
        budget.AddFill(high.X - low.X, high.Y - low.Y);
}

// A box of four coordinates: left, top, right, bottom.
void AddBox(Budget& budget, double left, double top, double right, double bottom)
{
    budget.AddFill(right - left, bottom - top);
    budget.AddEdge(right - left, bottom - top);
    budget.AddEdge(right - left, bottom - top);
}

// ---- Enhanced metafiles ----------------------------------------------------

// A bitmap record: where its bitmap's header is and what it draws on:
// the box of the width and height at Width and Height, the whole frame
// or nothing (a brush).
enum class Drawn { Box, Frame, Nothing };

struct EmfBitmap {
    std::size_t Header = 0;
    Drawn On = Drawn::Nothing;
    std::size_t Width = 0;
    std::size_t Height = 0;
};

bool FindEmfBitmap(std::uint32_t type, EmfBitmap& found)
{
    switch (type) {
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
    case U_EMR_MASKBLT:
    case U_EMR_ALPHABLEND:
    case U_EMR_TRANSPARENTBLT: found = {84, Drawn::Box, 32, 36}; return true;
    case U_EMR_PLGBLT: found = {96, Drawn::Frame}; return true;
    case U_EMR_SETDIBITSTODEVICE: found = {48, Drawn::Box, 40, 44}; return true;
    case U_EMR_STRETCHDIBITS: found = {48, Drawn::Box, 72, 76}; return true;
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT: found = {16}; return true;
    default: return false;
    }
}

void AddEmfBitmap(Budget& budget, std::string_view record, const EmfBitmap& at)
{
    budget.AddRecord(record.size(), RecordWork);
    const std::size_t header = std::size_t(Field<std::uint32_t>(record, at.Header));
    if (header >= 8 && header <= record.size() - 12)
        budget.AddPixels(I32(record, header + 4), I32(record, header + 8));
    if (at.On == Drawn::Box)
        budget.AddImage(I32(record, at.Width), I32(record, at.Height));
    else if (at.On == Drawn::Frame)
        budget.AddFrame(ImageFill);
}

// The EMF+ records in a comment: libemf2svg reads each and draws none.
void AddEmfPlusRecords(Budget& budget, std::string_view comment)
{
    constexpr std::uint32_t EmfPlus = 0x2B464D45;
    if (comment.size() < 16 || Field<std::uint32_t>(comment, 12) != EmfPlus)
        return;
    for (std::size_t at = 16; comment.size() - at >= 12;) {
        const std::uint32_t size = Field<std::uint32_t>(comment, at + 4);
        if (size < 12 || size > comment.size() - at)
            return;
        budget.AddRecord(size, RecordWork);
        at += size;
    }
}

// The transform of a world transform record.
Matrix Xform(std::string_view record)
{
    return {Field<float>(record, 8), Field<float>(record, 12), Field<float>(record, 16), Field<float>(record, 20)};
}

// A mapping record's values as an EMF has them, x before y.
void SetMapping(Mapping& m, MapRecord record, const std::array<double, 4>& values)
{
    switch (record) {
    case MapRecord::Mode: m.Mode = int(values[0]); break;
    case MapRecord::Window: m.Window = {values[0], values[1]}; break;
    case MapRecord::Viewport: m.Viewport = {values[0], values[1]}; break;
    case MapRecord::ScaleWindow: m.Window = Scaled(m.Window, values); break;
    case MapRecord::ScaleViewport: m.Viewport = Scaled(m.Viewport, values); break;
    case MapRecord::None: break;
    }
}

MapRecord EmfMapRecord(std::uint32_t type)
{
    switch (type) {
    case U_EMR_SETMAPMODE: return MapRecord::Mode;
    case U_EMR_SETWINDOWEXTEX: return MapRecord::Window;
    case U_EMR_SETVIEWPORTEXTEX: return MapRecord::Viewport;
    case U_EMR_SCALEWINDOWEXTEX: return MapRecord::ScaleWindow;
    case U_EMR_SCALEVIEWPORTEXTEX: return MapRecord::ScaleViewport;
    default: return MapRecord::None;
    }
}

void AddEmfMapping(Budget& budget, std::string_view r, std::uint32_t type)
{
    Mapping& m = budget.Map();
    SetMapping(m, EmfMapRecord(type), {double(I32(r, 8)), double(I32(r, 12)), double(I32(r, 16)), double(I32(r, 20))});
    if (type == U_EMR_SETWORLDTRANSFORM)
        m.World = Xform(r);
    else if (type != U_EMR_MODIFYWORLDTRANSFORM)
        return;
    switch (I32(r, 32)) {
    case U_MWT_IDENTITY: m.World = {}; break;
    case U_MWT_LEFTMULTIPLY: m.World = Xform(r) * m.World; break;
    case U_MWT_RIGHTMULTIPLY: m.World = m.World * Xform(r); break;
    default: m.World = Xform(r); break;
    }
}

void AddEmfShape(Budget& budget, std::string_view r, std::uint32_t type)
{
    const auto count = std::size_t(Field<std::uint32_t>(r, 24));
    switch (type) {
    case U_EMR_RECTANGLE:
    case U_EMR_ELLIPSE:
    case U_EMR_ROUNDRECT:
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_ARCTO: AddBox(budget, I32(r, 8), I32(r, 12), I32(r, 16), I32(r, 20)); break;
    case U_EMR_POLYGON:
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYLINE:
    case U_EMR_POLYDRAW:
    case U_EMR_POLYGON16:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYDRAW16:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16: {
        const bool filled = type == U_EMR_POLYGON || type == U_EMR_POLYDRAW || type == U_EMR_POLYGON16
            || type == U_EMR_POLYDRAW16;
        const bool fromCurrent = type == U_EMR_POLYBEZIERTO || type == U_EMR_POLYLINETO
            || type == U_EMR_POLYBEZIERTO16 || type == U_EMR_POLYLINETO16;
        AddPoints(budget, r, 28, count, type < U_EMR_POLYBEZIER16, filled, fromCurrent); // 16-bit records come later
        break;
    }
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON16:
    case U_EMR_POLYPOLYLINE16: {
        const bool wide = type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYLINE;
        const std::size_t polygons = std::min<std::size_t>(count, r.size() / 4);
        AddPoints(budget, r, 32 + 4 * polygons, Field<std::uint32_t>(r, 28), wide,
                  type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16, false);
        break;
    }
    case U_EMR_MOVETOEX: budget.Current() = {double(I32(r, 8)), double(I32(r, 12))}; break;
    case U_EMR_LINETO: budget.AddEdgeTo({double(I32(r, 8)), double(I32(r, 12))}); break;
    case U_EMR_BEGINPATH: budget.BeginPath(); break;
    case U_EMR_ENDPATH:
    case U_EMR_ABORTPATH: budget.EndPath(); break;
    case U_EMR_FILLPATH:
    case U_EMR_STROKEANDFILLPATH:
    case U_EMR_STROKEPATH:
    case U_EMR_SELECTCLIPPATH: budget.DrawPath(); break;
    case U_EMR_FILLRGN:
    case U_EMR_FRAMERGN:
    case U_EMR_INVERTRGN:
    case U_EMR_PAINTRGN: budget.AddFrame(); break;
    case U_EMR_GRADIENTFILL: // each rectangle or triangle within the bounds
        budget.AddGradients(std::min<double>(Field<std::uint32_t>(r, 28), double(r.size())), double(I32(r, 16)) - I32(r, 8),
                            double(I32(r, 20)) - I32(r, 12));
        break;
    }
}

void AddEmfRecord(Budget& budget, std::string_view r, std::uint32_t type)
{
    EmfBitmap bitmap{};
    switch (type) {
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
        budget.AddTextRecord(r.size(), std::min<double>(Field<std::uint32_t>(r, 44), double(r.size())));
        return;
    case U_EMR_POLYTEXTOUTA:
    case U_EMR_POLYTEXTOUTW:
    case U_EMR_SMALLTEXTOUT:
        budget.AddTextRecord(r.size(), double(r.size()) / 2);
        return;
    case U_EMR_EXTCREATEFONTINDIRECTW: budget.SetFont(I32(r, 12)); break;
    case U_EMR_CREATEPEN: budget.SetPen(I32(r, 16)); break;
    case U_EMR_EXTCREATEPEN: budget.SetPen(I32(r, 32)); break;
    case U_EMR_COMMENT: AddEmfPlusRecords(budget, r); break;
    case U_EMR_SAVEDC: budget.SaveState(); break;
    case U_EMR_RESTOREDC: budget.RestoreState(I32(r, 8)); break;
    default:
        if (FindEmfBitmap(type, bitmap)) {
            AddEmfBitmap(budget, r, bitmap);
            return;
        }
    }
    budget.AddRecord(r.size(), RecordWork);
    AddEmfMapping(budget, r, type);
    AddEmfShape(budget, r, type);
    budget.EndRecord();
}

// ---- Windows metafiles -----------------------------------------------------

// The bitmap of a WMF record, if it has one: its width and height in
// pixels, and on the device.
bool FindWmfBitmap(std::uint8_t type, const char* record, Size& pixels, Size& drawn)
{
    U_POINT16 at{}, size{}, source{}, sourceSize{};
    std::uint32_t operation = 0;
    const char* dib = nullptr;
    const char* bits = nullptr;
    U_BITMAP16 bitmap{};
    switch (type) {
    case U_WMR_BITBLT: U_WMRBITBLT_get(record, &at, &size, &source, &operation, &bitmap, &bits); break;
    case U_WMR_STRETCHBLT:
        U_WMRSTRETCHBLT_get(record, &at, &size, &source, &sourceSize, &operation, &bitmap, &bits);
        break;
    case U_WMR_CREATEPATTERNBRUSH: pixels = {8, 8}; return true;
    default:
        if (!WmfRecordDib(record, dib, size.x, size.y))
            return false;
    }
    drawn = {double(size.x), double(size.y)};
    pixels = {double(bitmap.Width), double(bitmap.Height)};
    const std::uint32_t bytes = Field<std::uint32_t>(std::string_view(record, 4), 0) * 2;
    if (dib && dib >= record && dib + 12 <= record + bytes)
        pixels = {double(Field<std::int32_t>(std::string_view(dib, 12), 4)),
                  double(Field<std::int32_t>(std::string_view(dib, 12), 8))};
    return true;
}

MapRecord WmfMapRecord(std::uint8_t type)
{
    switch (type) {
    case U_WMR_SETMAPMODE: return MapRecord::Mode;
    case U_WMR_SETWINDOWEXT: return MapRecord::Window;
    case U_WMR_SETVIEWPORTEXT: return MapRecord::Viewport;
    case U_WMR_SCALEWINDOWEXT: return MapRecord::ScaleWindow;
    case U_WMR_SCALEVIEWPORTEXT: return MapRecord::ScaleViewport;
    default: return MapRecord::None;
    }
}

// A WMF record has its values last first: a mode, an extent's two, or a
// scale's four.
void AddWmfMapping(Budget& budget, std::string_view r, std::uint8_t type)
{
    const MapRecord record = WmfMapRecord(type);
    const std::size_t count = record == MapRecord::Mode                                  ? 1
                            : record == MapRecord::Window || record == MapRecord::Viewport ? 2
                                                                                          : 4;
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < count; ++i)
        values[i] = I16(r, 6 + 2 * (count - 1 - i));
    SetMapping(budget.Map(), record, values);
}

void AddWmfShape(Budget& budget, std::string_view r, std::uint8_t type)
{
    const std::size_t words = (r.size() - 6) / 2;
    switch (type) {
    case U_WMR_RECTANGLE:
    case U_WMR_ELLIPSE:
    case U_WMR_ROUNDRECT:
    case U_WMR_ARC:
    case U_WMR_CHORD:
    case U_WMR_PIE: { // the box: the last four words, bottom first
        const std::size_t at = r.size() - 8;
        if (words >= 4)
            AddBox(budget, I16(r, at + 6), I16(r, at + 4), I16(r, at + 2), I16(r, at));
        break;
    }
    case U_WMR_POLYGON:
    case U_WMR_POLYLINE: AddPoints(budget, r, 8, std::uint16_t(I16(r, 6)), false, type == U_WMR_POLYGON, false); break;
    case U_WMR_POLYPOLYGON: {
        const std::size_t polygons = std::min<std::size_t>(std::uint16_t(I16(r, 6)), words);
        std::size_t points = 0;
        for (std::size_t i = 0; i < polygons; ++i)
            points += std::uint16_t(I16(r, 8 + 2 * i));
        AddPoints(budget, r, 8 + 2 * polygons, points, false, true, false);
        break;
    }
    case U_WMR_MOVETO: budget.Current() = {double(I16(r, 8)), double(I16(r, 6))}; break;
    case U_WMR_LINETO: budget.AddEdgeTo({double(I16(r, 8)), double(I16(r, 6))}); break;
    case U_WMR_PATBLT: budget.AddFill(I16(r, 12), I16(r, 10)); break;
    case U_WMR_FILLREGION:
    case U_WMR_PAINTREGION:
    case U_WMR_FRAMEREGION:
    case U_WMR_INVERTREGION: budget.AddFrame(); break;
    }
}

void AddWmfRecord(Budget& budget, std::string_view r, std::uint8_t type)
{
    Size pixels, drawn;
    switch (type) {
    case U_WMR_TEXTOUT:
    case U_WMR_EXTTEXTOUT:
        budget.AddTextRecord(r.size(),
                             std::min<double>(std::uint16_t(I16(r, type == U_WMR_TEXTOUT ? 6 : 10)), double(r.size())));
        return;
    case U_WMR_CREATEFONTINDIRECT: budget.SetFont(I16(r, 6)); break;
    case U_WMR_CREATEPENINDIRECT: budget.SetPen(I16(r, 8)); break;
    case U_WMR_SAVEDC: budget.SaveState(); break;
    case U_WMR_RESTOREDC: budget.RestoreState(I16(r, 6)); break;
    default:
        if (FindWmfBitmap(type, r.data(), pixels, drawn)) {
            budget.AddRecord(r.size(), RecordWork);
            budget.AddPixels(pixels.Width, pixels.Height);
            budget.AddImage(drawn.Width, drawn.Height);
            return;
        }
    }
    budget.AddRecord(r.size(), RecordWork);
    AddWmfMapping(budget, r, type);
    AddWmfShape(budget, r, type);
    budget.EndRecord();
}

} // namespace

bool WmfRecordDib(const char* Record, const char*& Dib, std::int16_t& DrawnWidth, std::int16_t& DrawnHeight)
{
    U_POINT16 at{}, size{}, source{}, sourceSize{};
    std::uint16_t usage = 0, style = 0, scans = 0, start = 0;
    std::uint32_t operation = 0;
    const char* bits = nullptr;
    Dib = nullptr;
    switch (std::uint8_t(Record[4])) {
    case U_WMR_STRETCHDIB:
        U_WMRSTRETCHDIB_get(Record, &at, &size, &source, &sourceSize, &usage, &operation, &Dib);
        break;
    case U_WMR_DIBSTRETCHBLT: U_WMRDIBSTRETCHBLT_get(Record, &at, &size, &source, &sourceSize, &operation, &Dib); break;
    case U_WMR_DIBBITBLT: U_WMRDIBBITBLT_get(Record, &at, &size, &source, &operation, &Dib); break;
    case U_WMR_SETDIBTODEV: U_WMRSETDIBTODEV_get(Record, &at, &size, &source, &usage, &scans, &start, &Dib); break;
    case U_WMR_DIBCREATEPATTERNBRUSH: U_WMRDIBCREATEPATTERNBRUSH_get(Record, &style, &usage, &bits, &Dib); break;
    default: return false;
    }
    DrawnWidth = size.x;
    DrawnHeight = size.y;
    return true;
}

double FittingScale(const Cost& work, double pixels)
{
    // Drawn at scale s of each side: Fixed + Area r s² + Lines √r s, where
    // r is the pixels' share of the picture's, stays within the budget.
    const double left = MaxWork - work.Fixed, share = pixels / (PictureWidth * PictureHeight);
    if (!(left > 0))
        return 0;
    if (!(pixels > 0) || work.Area * share + work.Lines * std::sqrt(share) <= left)
        return 1;
    const double a = work.Area * share, b = work.Lines * std::sqrt(share);
    return a > 0 ? (std::sqrt(b * b + 4 * a * left) - b) / (2 * a) : left / b;
}

Cost CheckEmfCost(std::string_view data, const DrawingUnits& on)
{
    Budget budget(on);
    for (std::size_t at = 0; data.size() - at >= 8;) {
        const std::uint32_t type = Field<std::uint32_t>(data, at), size = Field<std::uint32_t>(data, at + 4);
        if (size < 8 || size > data.size() - at || type == U_EMR_EOF)
            break;
        AddEmfRecord(budget, data.substr(at, size), type);
        at += size;
    }
    return budget.Spent();
}

Cost CheckWmfCost(std::string_view data, std::size_t at, const DrawingUnits& on)
{
    Budget budget(on);
    for (std::size_t size = 0; at < data.size(); at += size) {
        size = std::size_t(Field<std::uint32_t>(data, at)) * 2;
        if (size < 6 || size > data.size() - at || std::uint8_t(data[at + 4]) == U_WMR_EOF)
            break;
        AddWmfRecord(budget, data.substr(at, size), std::uint8_t(data[at + 4]));
    }
    return budget.Spent();
}

} // namespace metafile
