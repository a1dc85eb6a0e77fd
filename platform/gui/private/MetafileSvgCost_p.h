// What Qt SVG's drawing of a converter's SVG costs, counted from its
// elements: a record's text copied into the SVG cannot make a drawing
// costlier than its records were counted.
#pragma once

#include <QByteArray>
#include <QSizeF>

namespace metafile {

// The cost, in µs on a picture of PictureWidth x PictureHeight pixels, of
// the fills that Svg draws on a frame of Frame's size: a shape or picture
// costs its box's share of the frame, at a bitmap's rate when it is a
// picture or painted with a gradient, a pattern or translucency (a box
// that cannot be told, or that a transform scales, fills the frame).
double SvgFillCost(const QByteArray& Svg, QSizeF Frame);

} // namespace metafile
