// The shadow of popup windows whose class style asks for one
// (CS_DROPSHADOW): a translucent window at the popup's right and bottom
// edges that follows it. Only where the window system composites windows
// (an X server with a compositing manager, Wayland); elsewhere a popup has
// no shadow, as a translucent window could not show through.
#pragma once

#include "Controls.h"

#include <optional>

class QWidget;

// Whether the window system composites windows now.
bool WindowSystemComposites();
// Tests decide the answer; nullopt asks the window system again.
void SetCompositingForTesting(std::optional<bool> Value);

// Gives a top-level widget its shadow, when the window system composites.
void CastDropShadow(QWidget* Popup);
// The shadow window of a control's popup window, or nullptr.
QWidget* DropShadowOf(TWinControl* Popup);
