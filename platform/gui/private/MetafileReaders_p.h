// The Debian metafile libraries behind TMetafile: libuemf checks the
// records and reads the headers, libemf2svg turns an enhanced metafile into
// SVG, libwmf a Windows metafile. Kept apart from Qt, whose names clash
// with those of libwmf's headers.
#pragma once

#include "MetafileCost_p.h"

#include <cstring>
#include <string>
#include <string_view>

namespace metafile {

// Largest metafile read, in bytes.
constexpr std::size_t MaxBytes = std::size_t(32) << 20;
// Largest side of a metafile's frame, in screen pixels.
constexpr double MaxSide = 32767;
// libwmf maps a window of the anisotropic mapping mode onto this square.
constexpr double WmfViewportSide = 1024;
// libwmf's device unit in the text mapping mode: the point.
constexpr double WmfPointsPerInch = 72;

// A little-endian field of a record; zero where it would reach past the
// record's end.
template <typename T>
T Field(std::string_view Record, std::size_t At)
{
    T value{};
    if (At + sizeof value <= Record.size())
        std::memcpy(&value, Record.data() + At, sizeof value);
    return value;
}

// The characters that would end a text or an attribute in the SVG a
// converter makes, and the first of the private-use characters that stand
// for them, in this order, in the records libemf2svg is given: the SVG's
// reader turns each stand-in back into its character.
constexpr std::u16string_view MarkupCharacters = u"<>&\"";
constexpr char16_t FirstMarkupStandIn = 0xF8F0;

enum class Kind { Enhanced, Windows };

// A rectangle of the drawing, in the units of the library's output.
struct Box {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

struct Header {
    Kind Type = Kind::Enhanced;
    // The frame's size in screen pixels (96 per inch).
    int Width = 0;
    int Height = 0;
    // The frame within the SVG drawing.
    Box View;
    // A Windows metafile's frame in libwmf's device units; empty for the
    // bounds of what it draws.
    Box Device;
    // What converting and drawing its records costs.
    Cost Work;
};

// Reads the frame from the header (a Windows metafile's records are
// walked for its mapping); raises std::runtime_error with the reason for
// data that is not an EMF, placeable WMF or plain WMF, is cut short or too
// large. An EMF's records are checked only when it is converted: loading
// costs little more than reading the file.
Header ReadHeader(std::string_view data);

// The drawing as an SVG document; empty when a record is malformed or
// reaches past the data, or when the library cannot convert it. The data
// passed ReadHeader.
std::string ToSvg(std::string_view data, const Header& header);

// libwmf's part (MetafileReadersWmf.cpp, apart because libwmf and libuemf
// declare functions of the same names): the bounds of what a Windows
// metafile draws, in libwmf's device units (empty when it draws nothing or
// cannot be read), and its drawing as SVG of the header's size.
Box WmfDrawnBounds(std::string_view data);
std::string WmfToSvg(std::string_view data, const Header& header);

} // namespace metafile
