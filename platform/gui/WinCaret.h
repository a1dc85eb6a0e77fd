// The text caret of an edit window: hidden while a popup takes the edit's
// keys, shown again afterwards.
#pragma once

#include "Windows.h"

// 0 when the window shows no caret it can hide (a single-line edit).
BOOL HideCaret(HWND Wnd);
BOOL ShowCaret(HWND Wnd);
