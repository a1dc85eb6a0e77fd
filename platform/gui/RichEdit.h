// Messages of the rich edit: a change of the character or paragraph format
// reaches the control's WndProc as EM_SETCHARFORMAT / EM_SETPARAFORMAT
// before it is applied, and the event mask names the notifications a
// control sends.
#pragma once

#include "Messages.h"

enum : Cardinal {
    EM_GETEVENTMASK = WM_USER + 59,
    EM_SETCHARFORMAT = WM_USER + 68,
    EM_SETEVENTMASK = WM_USER + 69,
    EM_SETPARAFORMAT = WM_USER + 71,
};
// EM_SETCHARFORMAT's WParam: the default format, or the selection's.
enum : WPARAM { SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001 };
// The event mask's change notification.
enum : DWORD { ENM_CHANGE = 0x00000001 };
