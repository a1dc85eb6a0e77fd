// Reading metafiles through libuemf and libemf2svg. No Qt here: the
// libraries' headers define names that Qt uses.
#include "MetafileReaders_p.h"
#include "MetafileCost_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <emf2svg.h>
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

// libemf2svg finalizes fontconfig after matching the font of some texts,
// while Qt goes on using fontconfig's configuration and caches: Qt then
// reads freed memory and fontconfig aborts the program. Fontconfig serves
// the whole program until it ends, so its finalizer does nothing here (the
// program's definition comes before the library's).
extern "C" void FcFini() {}

namespace metafile {

namespace {

constexpr double ScreenDpi = 96;
// The header of the first enhanced metafiles, without the later fields.
constexpr std::size_t EmfHeaderMinBytes = 88;

[[noreturn]] void Fail(const char* reason) { throw std::runtime_error(reason); }

std::uint32_t U32(std::string_view data, std::size_t at) { return Field<std::uint32_t>(data, at); }

int PixelSide(double pixels)
{
    if (!(pixels >= 1 && pixels <= MaxSide))
        Fail("Metafile frame is empty or too large");
    return int(std::lround(pixels));
}

// ---- Enhanced metafiles ----------------------------------------------------

void CheckEmfRecords(std::string_view data)
{
    for (std::size_t at = 0;;) {
        if (data.size() - at < 8)
            Fail("Metafile ends without its last record");
        const std::uint32_t type = U32(data, at), size = U32(data, at + 4);
        if (size < 8 || size % 4 != 0 || size > data.size() - at)
            Fail("Metafile record reaches past the data");
        if (!U_emf_record_safe(data.data() + at))
            Fail("Metafile record is malformed");
        if (type == U_EMR_EOF)
            return;
        at += size;
    }
}

Header ReadEmfHeader(std::string_view data)
{
    if (data.size() < EmfHeaderMinBytes || U32(data, 0) != U_EMR_HEADER || U32(data, 4) < EmfHeaderMinBytes)
        Fail("Enhanced metafile header is missing");
    U_EMRHEADER header{};
    if (U32(data, 4) > data.size())
        Fail("Enhanced metafile is truncated");
    std::memcpy(&header, data.data(), std::min<std::size_t>(sizeof header, U32(data, 4)));
    if (header.nBytes > data.size())
        Fail("Enhanced metafile is truncated");
    const U_RECTL& frame = header.rclFrame;
    const U_SIZEL device = header.szlDevice, mm = header.szlMillimeters;
    if (device.cx <= 0 || device.cy <= 0 || mm.cx <= 0 || mm.cy <= 0)
        Fail("Enhanced metafile has no reference device");
    Header result;
    result.Type = Kind::Enhanced;
    // The frame is in hundredths of a millimetre.
    result.Width = PixelSide((double(frame.right) - frame.left) * ScreenDpi / 2540);
    result.Height = PixelSide((double(frame.bottom) - frame.top) * ScreenDpi / 2540);
    // libemf2svg draws in reference-device pixels, from the bounds' corner.
    const double dx = double(device.cx) / (mm.cx * 100.0), dy = double(device.cy) / (mm.cy * 100.0);
    const U_RECTL& bounds = header.rclBounds;
    result.View = {frame.left * dx - bounds.left, frame.top * dy - bounds.top, frame.right * dx - bounds.left,
                   frame.bottom * dy - bounds.top};
    result.Work = CheckEmfCost(data, {1, dx * 100, 1, result.View.Right - result.View.Left,
                                      result.View.Bottom - result.View.Top});
    return result;
}

// A run of UTF-16 text within a record, its markup characters replaced
// by their stand-ins.
void StandInMarkup16(std::string& copy, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at + 2 <= to; at += 2) {
        std::uint16_t unit = 0;
        std::memcpy(&unit, copy.data() + at, 2);
        const std::size_t markup = MarkupCharacters.find(char16_t(unit));
        if (markup == std::u16string_view::npos)
            continue;
        unit = std::uint16_t(FirstMarkupStandIn + markup);
        std::memcpy(copy.data() + at, &unit, 2);
    }
}

// Eight-bit text has no room for a stand-in; it goes into character data
// alone, which only "]]>" ends: its ">" becomes a space.
void BreakCdataEnds8(std::string& copy, std::size_t from, std::size_t to)
{
    for (std::size_t at = from + 2; at < to; ++at)
        if (copy[at] == '>' && copy[at - 1] == ']' && copy[at - 2] == ']')
            copy[at] = ' ';
}

// The text of one EMF+ record inside a comment: a font object's family,
// or a string drawn. From the start of its record data.
void StandInEmfPlusText(std::string& copy, std::size_t record, std::size_t end)
{
    constexpr std::uint16_t Object = 0x4008, DrawString = 0x401C, FontObject = 6, Continued = 0x8000;
    constexpr std::size_t DataAt = 12, FamilyAt = 24, StringAt = 28, TotalSizeBytes = 4;
    const std::string_view view(copy);
    const auto type = Field<std::uint16_t>(view, record), flags = Field<std::uint16_t>(view, record + 2);
    const std::size_t data = record + DataAt;
    if (type == DrawString)
        StandInMarkup16(copy, data + StringAt, end);
    else if (type == Object && (flags >> 8 & 0x7F) == FontObject)
        StandInMarkup16(copy, data + ((flags & Continued) ? TotalSizeBytes : FamilyAt), end);
}

void StandInEmfPlusMarkup(std::string& copy, std::size_t comment, std::size_t end)
{
    constexpr std::uint32_t EmfPlus = 0x2B464D45; // "EMF+"
    constexpr std::size_t IdentifierAt = 12, FirstRecordAt = 16, HeaderBytes = 12;
    if (Field<std::uint32_t>(copy, comment + IdentifierAt) != EmfPlus)
        return;
    for (std::size_t at = comment + FirstRecordAt; end - at >= HeaderBytes;) {
        const std::uint32_t size = Field<std::uint32_t>(copy, at + 4);
        if (size < HeaderBytes || size > end - at)
            return;
        StandInEmfPlusText(copy, at, at + size);
        at += size;
    }
}

// libemf2svg copies the text of a record into its SVG as it is: drawn
// text into character data, a font's face into an attribute. So that no
// text can end either and add markup, the copy it converts holds stand-ins
// for the markup characters (see MarkupCharacters). The records passed
// CheckEmfRecords.
void StandInEmfMarkup(std::string& copy)
{
    constexpr std::size_t TextCountAt = 44, TextOffsetAt = 48, FaceAt = 40, FaceNamesEnd = 296;
    constexpr std::size_t SmallCountAt = 16, SmallOptionsAt = 20, SmallTextAt = 36, BoundsBytes = 16;
    for (std::size_t at = 0; at < copy.size();) {
        const std::string_view record = std::string_view(copy).substr(at, U32(copy, at + 4));
        const std::size_t end = at + record.size();
        switch (U32(record, 0)) {
        case U_EMR_EXTTEXTOUTW:
        case U_EMR_EXTTEXTOUTA: {
            const std::size_t from = at + U32(record, TextOffsetAt);
            const bool wide = U32(record, 0) == U_EMR_EXTTEXTOUTW;
            const std::size_t to = std::min<std::size_t>(end, from + std::size_t(U32(record, TextCountAt)) * (wide ? 2 : 1));
            if (from < to)
                wide ? StandInMarkup16(copy, from, to) : BreakCdataEnds8(copy, from, to);
            break;
        }
        case U_EMR_SMALLTEXTOUT: {
            const std::uint32_t options = U32(record, SmallOptionsAt);
            const std::size_t from = at + SmallTextAt + ((options & U_ETO_NO_RECT) ? 0 : BoundsBytes);
            const bool narrow = options & U_ETO_SMALL_CHARS;
            const std::size_t to = std::min<std::size_t>(end, from + std::size_t(U32(record, SmallCountAt)) * (narrow ? 1 : 2));
            if (from < to)
                narrow ? BreakCdataEnds8(copy, from, to) : StandInMarkup16(copy, from, to);
            break;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW: // the face, full and style names
            StandInMarkup16(copy, at + FaceAt, std::min(end, at + FaceNamesEnd));
            break;
        case U_EMR_COMMENT:
            StandInEmfPlusMarkup(copy, at, end);
            break;
        case U_EMR_EOF:
            return;
        }
        at = end;
    }
}

std::string EmfToSvg(std::string_view data)
{
    CheckEmfRecords(data);
    generatorOptions options{};
    char noNamespace[] = "";
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.emfplus = true;
    std::string copy(data); // the library takes a writable buffer
    // The header's description and pixel format draw nothing; libemf2svg
    // reads the description wherever its offset points, so neither is
    // handed over.
    constexpr std::size_t DescriptionAt = 60, PixelFormatAt = 88, PixelFormatEnd = 96;
    std::memset(copy.data() + DescriptionAt, 0, 8);
    if (U32(data, 4) >= PixelFormatEnd)
        std::memset(copy.data() + PixelFormatAt, 0, 8);
    StandInEmfMarkup(copy);
    char* out = nullptr;
    std::size_t length = 0;
    const int converted = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!converted || !out)
        return {};
    return std::string(out, length);
}

// ---- Windows metafiles -----------------------------------------------------

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;

struct WmfMapping {
    int MapMode = U_MM_TEXT;
    bool ModeSet = false;
    bool WindowSet = false;
    U_POINT16 WindowExtent{};
};

// A plain metafile that sets a window and no mapping mode is played, as a
// picture in a document or on the clipboard is, in the anisotropic mode
// that maps the window onto the frame.
bool PlayedAnisotropic(bool placeable, const WmfMapping& mapping)
{
    return !placeable && mapping.WindowSet && !mapping.ModeSet;
}

// libwmf skips a bitmap header's bytes one by one up to the size the
// header gives, and takes memory for as many colours as the header names
// before reading them: the header and its colour table (two bytes a colour
// at the least) must lie within the record. It reads the header as the
// core header of 12 bytes or as the information header of 40 bytes and
// more, and never ends on a header of another size.
void CheckWmfDib(const char* record, std::size_t size)
{
    const char* dib = nullptr;
    std::int16_t width = 0, height = 0;
    if (!WmfRecordDib(record, dib, width, height) || !dib)
        return;
    const char* end = record + size;
    if (dib < record || end - dib < 4 || U32(std::string_view(dib, 4), 0) > std::size_t(end - dib))
        Fail("Metafile bitmap header reaches past its record");
    const std::string_view bitmap(dib, std::size_t(end - dib));
    const std::uint64_t header = U32(bitmap, 0);
    constexpr std::uint64_t CoreHeader = 12, InfoHeader = 40, ColoursUsedAt = 32;
    if (header != CoreHeader && header < InfoHeader)
        Fail("Metafile bitmap header has an unknown size");
    if (header >= InfoHeader && header + 2 * std::uint64_t(U32(bitmap, ColoursUsedAt)) > bitmap.size())
        Fail("Metafile bitmap colour table reaches past its record");
}

// Walks the records after the header, keeping the mapping they set. libwmf
// takes memory for the largest record the header declares before reading
// any: every record must be within it, and it within the data; a bitmap's
// header and colours within its record.
WmfMapping CheckWmfRecords(std::string_view data, std::size_t at, const U_WMRHEADER& header)
{
    const std::size_t largest = std::size_t(header.maxSize) * 2;
    if (largest > data.size() - at)
        Fail("Windows metafile header declares a record larger than the data");
    WmfMapping mapping;
    const char* end = data.data() + data.size();
    for (;;) {
        const char* record = data.data() + at;
        const std::size_t size = data.size() - at < 6 ? 0 : U_WMRRECSAFE_get(record, end);
        if (size == 0)
            Fail("Metafile record reaches past the data");
        if (size > largest)
            Fail("Metafile record is larger than its header declares");
        CheckWmfDib(record, size);
        switch (std::uint8_t(record[4])) {
        case U_WMR_EOF:
            return mapping;
        case U_WMR_SETMAPMODE: {
            std::uint16_t mode = 0;
            U_WMRSETMAPMODE_get(record, &mode);
            mapping.MapMode = mode;
            mapping.ModeSet = true;
            break;
        }
        case U_WMR_SETWINDOWEXT:
            mapping.WindowSet = U_WMRSETWINDOWEXT_get(record, &mapping.WindowExtent) != 0;
            break;
        }
        at += size;
    }
}

// The copy of checked data that libwmf plays: in the anisotropic mode
// when the metafile is played so; and libwmf forgets the text alignment
// when it restores a saved state, so that text aligned on its baseline
// drops by a line: the copy sets the restored alignment again after each
// RestoreDC.
std::string PlayableWmf(std::string_view data)
{
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const auto headerBytes = std::size_t(wmfheader_get(data.data(), data.data() + data.size(), &placeable, &header));
    std::string copy(data.substr(0, headerBytes));
    if (PlayedAnisotropic(placeable.Key == PlaceableKey, CheckWmfRecords(data, headerBytes, header))) {
        const std::uint16_t words[] = {4, 0, 0x0103, U_MM_ANISOTROPIC};
        copy.append(reinterpret_cast<const char*>(words), sizeof words);
    }
    std::vector<std::uint16_t> saved;
    std::uint16_t align = 0;
    auto param = [&](std::size_t at) { return std::uint16_t(std::uint8_t(data[at + 6]) | std::uint8_t(data[at + 7]) << 8); };
    for (std::size_t at = headerBytes, size = 0; at < data.size(); at += size) {
        size = U_WMRRECSAFE_get(data.data() + at, data.data() + data.size());
        copy.append(data.substr(at, size));
        switch (std::uint8_t(data[at + 4])) {
        case U_WMR_SETTEXTALIGN:
            align = size >= 8 ? param(at) : align;
            break;
        case U_WMR_SAVEDC:
            saved.push_back(align);
            break;
        case U_WMR_RESTOREDC: {
            const int which = size >= 8 ? std::int16_t(param(at)) : 0;
            const std::size_t depth = which < 0 ? saved.size() - std::min(saved.size(), std::size_t(-which))
                                                : std::min(saved.size(), std::size_t(std::max(which - 1, 0)));
            if (depth < saved.size()) {
                align = saved[depth];
                saved.resize(depth);
            }
            const std::uint16_t words[] = {4, 0, 0x012E, align};
            copy.append(reinterpret_cast<const char*>(words), sizeof words);
            break;
        }
        }
        if (std::uint8_t(data[at + 4]) == U_WMR_EOF)
            break;
    }
    // The header's size of the file in words (without the placeable
    // header) is not aligned.
    const auto words = std::uint32_t((copy.size() - (headerBytes - 18)) / 2);
    std::memcpy(copy.data() + headerBytes - 12, &words, 4);
    return copy;
}

Header ReadWmfHeader(std::string_view data)
{
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const int headerBytes = wmfheader_get(data.data(), data.data() + data.size(), &placeable, &header);
    constexpr std::uint16_t HeaderWords = 9;
    if (headerBytes <= 0 || header.Size16w != HeaderWords)
        Fail("Windows metafile header is missing");
    const WmfMapping mapping = CheckWmfRecords(data, std::size_t(headerBytes), header);
    Header result;
    result.Type = Kind::Windows;
    const bool isPlaceable = placeable.Key == PlaceableKey;
    const bool windowMapped = PlayedAnisotropic(isPlaceable, mapping)
        || (mapping.WindowSet && (mapping.MapMode == U_MM_ANISOTROPIC || mapping.MapMode == U_MM_ISOTROPIC));
    if (isPlaceable) {
        if (placeable.Inch == 0)
            Fail("Windows metafile has no units per inch");
        const double scale = ScreenDpi / placeable.Inch;
        result.Width = PixelSide(std::abs(double(placeable.Dst.right) - placeable.Dst.left) * scale);
        result.Height = PixelSide(std::abs(double(placeable.Dst.bottom) - placeable.Dst.top) * scale);
    } else if (mapping.WindowSet) {
        result.Width = PixelSide(std::abs(mapping.WindowExtent.x));
        result.Height = PixelSide(std::abs(mapping.WindowExtent.y));
    }
    if (windowMapped) {
        result.Device = {0, 0, WmfViewportSide, WmfViewportSide};
    } else if (isPlaceable) {
        const double scale = WmfPointsPerInch / placeable.Inch;
        result.Device = {placeable.Dst.left * scale, placeable.Dst.top * scale, placeable.Dst.right * scale,
                         placeable.Dst.bottom * scale};
    }
    const double textUnit = isPlaceable && !windowMapped ? WmfPointsPerInch / placeable.Inch : 1;
    result.Work = CheckWmfCost(data, std::size_t(headerBytes),
                               {textUnit, WmfPointsPerInch / 25.4, WmfViewportSide,
                                std::abs(result.Device.Right - result.Device.Left),
                                std::abs(result.Device.Bottom - result.Device.Top)});
    if (result.Width == 0) { // a plain metafile without a window: what it draws
        const Box drawn = WmfDrawnBounds(PlayableWmf(data));
        if (drawn.IsEmpty())
            Fail("Windows metafile draws nothing");
        const double toPixels = ScreenDpi / WmfPointsPerInch;
        result.Width = PixelSide((drawn.Right - drawn.Left) * toPixels);
        result.Height = PixelSide((drawn.Bottom - drawn.Top) * toPixels);
    }
    result.View = {0, 0, double(result.Width), double(result.Height)};
    return result;
}

} // namespace

Header ReadHeader(std::string_view data)
{
    if (data.size() > MaxBytes)
        Fail("Metafile is larger than 32 MB");
    if (data.size() >= 44 && data.substr(40, 4) == " EMF")
        return ReadEmfHeader(data);
    return ReadWmfHeader(data);
}

std::string ToSvg(std::string_view data, const Header& header)
{
    try {
        return header.Type == Kind::Enhanced ? EmfToSvg(data) : WmfToSvg(PlayableWmf(data), header);
    } catch (const std::runtime_error&) {
        return {};
    }
}

} // namespace metafile
