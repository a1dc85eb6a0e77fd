// Hidden utility windows: a handle whose messages go to a method rather
// than to a control, for process-wide objects that must hear system
// messages (WM_SYSCOLORCHANGE reaches every utility window when the
// system colours change). The display's colour mode is switchable for tests.
#pragma once

#include "Messages.h"
#include "Windows.h"

#include <functional>

using TWndMethod = std::function<void(TMessage& Message)>;

// A new utility window whose messages, sent or posted, go to Method.
HWND AllocateHWnd(TWndMethod Method);
// Destroys the window; its queued messages are dropped.
void DeallocateHWnd(HWND Wnd);
// The answer a window gives to a message it does not handle: 0.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

bool IsUtilityWindow(HWND Wnd);
// Hands the message to the utility window's method; False when Wnd is none.
bool DispatchUtilityMessage(HWND Wnd, TMessage& Message);
// Sends WM_SYSCOLORCHANGE to every utility window (the application does
// so when the system colours change).
void NotifyUtilityWindowsOfColorChange();
// Watches the application for system colour changes; Application's start
// installs it.
void InstallUtilityWindowWatcher();

// Tests: the screen answers as a palette display (8 bits per pixel, 256
// colours) instead of a high-colour one (32 bits, NUMCOLORS -1).
void SetPaletteDisplay(bool On);
bool IsPaletteDisplay();
