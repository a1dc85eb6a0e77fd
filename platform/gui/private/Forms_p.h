// The frame and caption the layer draws itself, for a form inside another
// window and for a floating tool window alike.
#pragma once

#include "Forms.h"

// The close button in the caption of a window Width wide whose frame has
// Insets (the caption in its top); window coordinates.
TRect CaptionCloseRect(Integer Width, const TRect& Insets);
// Paints the frame of a window of Size with Insets: the raised edge, the
// caption bar with Caption and, when Close, the close button.
void PaintFrameAndCaption(HDC DC, const TSize& Size, const TRect& Insets, const String& Caption, bool Close);
