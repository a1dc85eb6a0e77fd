// A device context over a painter owned by the caller: a printer's page, or
// any other paint device. Drawing goes straight to the painter, so a vector
// device keeps text as text and lines as lines.
#pragma once

#include "WinGdi.h"

class QPainter;

// A context drawing in the painter's device pixels. The painter's own state
// is set aside from the first drawing call on and given back when the
// context is deleted; the caller neither draws on the painter meanwhile nor
// ends it before deleting the context. Nothing can be
// read back (GetPixel answers CLR_INVALID, the context is no blit source),
// and raster operations the device cannot do draw as plain copies.
HDC CreatePainterDC(QPainter* painter);
