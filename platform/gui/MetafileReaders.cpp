// Reading metafiles through libuemf and libemf2svg. No Qt here: the
// libraries' headers define names that Qt uses.
#include "MetafileReaders_p.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <emf2svg.h>
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

namespace metafile {

namespace {

constexpr double ScreenDpi = 96;
// The header of the first enhanced metafiles, without the later fields.
constexpr std::size_t EmfHeaderMinBytes = 88;

[[noreturn]] void Fail(const char* reason) { throw std::runtime_error(reason); }

std::uint32_t U32(std::string_view data, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, data.data() + at, 4);
    return value;
}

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
    return result;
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
    char* out = nullptr;
    std::size_t length = 0;
    const int converted = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!converted || !out)
        return {};
    return std::string(out, length);
}

// ---- Windows metafiles -----------------------------------------------------

struct WmfMapping {
    int MapMode = U_MM_TEXT;
    bool WindowSet = false;
    U_POINT16 WindowExtent{};
};

// Walks the records after the header, keeping the mapping they set.
WmfMapping CheckWmfRecords(std::string_view data, std::size_t at)
{
    WmfMapping mapping;
    const char* end = data.data() + data.size();
    for (;;) {
        const char* record = data.data() + at;
        const std::size_t size = data.size() - at < 6 ? 0 : U_WMRRECSAFE_get(record, end);
        if (size == 0)
            Fail("Metafile record reaches past the data");
        switch (std::uint8_t(record[4])) {
        case U_WMR_EOF:
            return mapping;
        case U_WMR_SETMAPMODE: {
            std::uint16_t mode = 0;
            U_WMRSETMAPMODE_get(record, &mode);
            mapping.MapMode = mode;
            break;
        }
        case U_WMR_SETWINDOWEXT:
            mapping.WindowSet = U_WMRSETWINDOWEXT_get(record, &mapping.WindowExtent) != 0;
            break;
        }
        at += size;
    }
}

Header ReadWmfHeader(std::string_view data)
{
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const int headerBytes = wmfheader_get(data.data(), data.data() + data.size(), &placeable, &header);
    if (headerBytes <= 0)
        Fail("Windows metafile header is missing");
    const WmfMapping mapping = CheckWmfRecords(data, std::size_t(headerBytes));
    Header result;
    result.Type = Kind::Windows;
    const bool isPlaceable = placeable.Key == 0x9AC6CDD7;
    const bool windowMapped = mapping.WindowSet
        && (mapping.MapMode == U_MM_ANISOTROPIC || mapping.MapMode == U_MM_ISOTROPIC);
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
    if (result.Width == 0) { // a plain metafile without a window: what it draws
        const Box drawn = WmfDrawnBounds(data);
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
        return header.Type == Kind::Enhanced ? EmfToSvg(data) : WmfToSvg(data, header);
    } catch (const std::runtime_error&) {
        return {};
    }
}

} // namespace metafile
