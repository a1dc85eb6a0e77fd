// Inside the standard controls: what their Qt widgets share. Only the
// control sources include this header.
#pragma once

#include "ControlsWidget_p.h"
#include "Graphics.h"

#include <QColor>
#include <QFont>

// The Qt font of a font object, with the layer's font-name mapping.
QFont QtFontOf(TFont* Font);
// The colour as Qt sees it (system colours resolved).
QColor QtColorOf(TColor Color);
// The widget a control's window is made in: its parent window's widget.
QWidget* ParentWidgetOf(const TCreateParams& Params);
// Sets the font, text colour and (for Base) background of a Qt control.
void ApplyControlLook(QWidget* Widget, TFont* Font, TColor Color, bool SetBase);
