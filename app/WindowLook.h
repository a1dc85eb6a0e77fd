// The look every window of the program shares: the font 宋体 at height -12
// on the button-face colour, placed at the screen centre.
#pragma once

#include "Forms.h"

// Caption, client size and border of a window, with the shared look.
void SetUpWindow(TForm& Form, const String& Caption, Integer ClientWidth, Integer ClientHeight,
                 TFormBorderStyle Border = bsSizeable);
// 宋体 at the given height (negative: character height in pixels).
void SetSongFont(TFont* Font, Integer Height);

class TToolBar;
class TToolButton;
// Appends a button with its caption, image and click handler to a tool bar;
// the bar's owner owns the button.
TToolButton* AddToolButton(TToolBar* Bar, const String& Caption, Integer ImageIndex, TNotifyEvent OnClick);
// Appends an 8-pixel separator to a tool bar.
void AddToolSeparator(TToolBar* Bar);
