// The text caret. Edit windows have their own (hidden while a popup takes
// the edit's keys); a custom-drawn control creates one of its own, a bar
// the platform draws over the control and blinks at the caret blink time.
// As on the system there is one such caret at a time.
#pragma once

#include "WinGdi.h"
#include "Windows.h"

// A caret Width x Height pixels for Wnd, replacing any other; created
// hidden at (0, 0). Bitmap shapes are not offered: Bitmap must be 0.
BOOL CreateCaret(HWND Wnd, HBITMAP Bitmap, Integer Width, Integer Height);
BOOL DestroyCaret();
// Client coordinates of the created caret's window.
BOOL SetCaretPos(Integer X, Integer Y);
BOOL GetCaretPos(TPoint* Point);
// The created caret when Wnd owns it. Otherwise a multi-line edit window's
// caret; 0 when the window shows no caret it can hide (a single-line edit).
BOOL HideCaret(HWND Wnd);
BOOL ShowCaret(HWND Wnd);
// Whether the created caret is drawn at this moment of its blinking.
bool CaretDrawn();
// Milliseconds between two blink phases; 0 when the caret does not blink.
UINT GetCaretBlinkTime();
