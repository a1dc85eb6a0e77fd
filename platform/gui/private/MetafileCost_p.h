// What drawing a metafile costs, added up from its records before the
// metafile libraries see it: a metafile that would take more than about a
// second to convert and draw on a picture of a page's size is refused, and
// one drawn larger is drawn at the size that fits the budget. Kept apart
// from Qt, like the readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace metafile {

// The device a metafile draws on, in the units of the library's output:
// those of a logical unit in the text mapping mode, of a millimetre, and
// the viewport's extents until a record sets them; and the frame's size,
// zero when the frame is the bounds of what is drawn.
struct DrawingUnits {
    double TextUnit = 1, Millimetre = 1, Viewport = 1;
    double FrameWidth = 0, FrameHeight = 0;
};

// The budget, in µs of converting and drawing: about a second.
constexpr double MaxWork = 1000000;
// The size of picture the costs are measured on: 180 x 120 mm on screen.
constexpr double PictureWidth = 680, PictureHeight = 454;

// A shape filling the frame on such a picture, in µs; a bitmap stretched
// over it, a gradient or a translucent fill.
constexpr double FrameFill = 200;
constexpr double ImageFill = 4000;

// What a drawing costs, in µs: Fixed whatever the size it is drawn at;
// Area on a picture of PictureWidth x PictureHeight pixels, growing with
// the pixels drawn on; Lines there, growing with the picture's side.
struct Cost {
    double Fixed = 0, Area = 0, Lines = 0;
};

// The share of each side at which a drawing fits the budget when drawn on
// Pixels pixels: 1 for a drawing that fits at full size, 0 for one that
// fits at no size.
double FittingScale(const Cost& Work, double Pixels);

// The records' cost. Raise std::runtime_error("Picture is too complex")
// when they cost more than the budget on a picture of PictureWidth x
// PictureHeight pixels or save states too deep. The EMF's records are
// walked as far as they are whole; the WMF's, from At, were checked.
Cost CheckEmfCost(std::string_view Data, const DrawingUnits& On);
Cost CheckWmfCost(std::string_view Data, std::size_t At, const DrawingUnits& On);

// Whether a WMF record is one that carries a device-independent bitmap:
// then Dib is where its bitmap begins (null when the record does not
// hold it) and the drawn size is the record's.
bool WmfRecordDib(const char* Record, const char*& Dib, std::int16_t& DrawnWidth, std::int16_t& DrawnHeight);

} // namespace metafile
