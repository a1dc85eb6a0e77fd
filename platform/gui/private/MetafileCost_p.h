// What drawing a metafile costs, added up from its records before the
// metafile libraries see it: a metafile that would take more than about a
// second to convert and draw over a page is refused. Kept apart from Qt,
// like the readers.
#pragma once

#include <cstddef>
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

// Raise std::runtime_error("Picture is too complex") when the records
// cost more than the budget or save states too deep. The EMF's records
// are walked as far as they are whole; the WMF's, from At, were checked.
void CheckEmfCost(std::string_view Data, const DrawingUnits& On);
void CheckWmfCost(std::string_view Data, std::size_t At, const DrawingUnits& On);

} // namespace metafile
