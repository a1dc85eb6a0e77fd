// The frame and caption the layer draws itself, for a form inside another
// window and for a floating tool window alike; the owner a window names to
// the window system.
#pragma once

#include "Forms.h"

// The close button in the caption of a window Width wide whose frame has
// Insets (the caption in its top); window coordinates.
TRect CaptionCloseRect(Integer Width, const TRect& Insets);
// Paints the frame of a window of Size with Insets: the raised edge, the
// caption bar with Caption and, when Close, the close button.
void PaintFrameAndCaption(HDC DC, const TSize& Size, const TRect& Insets, const String& Caption, bool Close);

class QWidget;
// Names Window's owner to the window system before it shows, so that the
// window manager keeps Window above it: the window of the active form,
// else the main form's (none when neither is shown, or when that window
// belongs to Window itself). For modal forms, popups and the dialogs.
void NameWindowOwner(QWidget& Window);
