// The window system calls the libraries were written against: handle and
// geometry types, virtual-key codes, styles, the posted-message queue,
// timers and the layer's clock, key and cursor state, message boxes and
// system metrics.
#pragma once

#include "SysUtils.h"
#include "WinGdi.h"

#include <functional>
#include <vector>

using BOOL = Integer;
using SHORT = SmallInt;
using UINT_PTR = NativeUInt;
using WPARAM = NativeUInt;
using LPARAM = NativeInt;
using LRESULT = NativeInt;

// Virtual-key codes.
enum : Word {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SELECT = 0x29,
    VK_PRINT = 0x2A,
    VK_EXECUTE = 0x2B,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD1 = 0x61,
    VK_NUMPAD2 = 0x62,
    VK_NUMPAD3 = 0x63,
    VK_NUMPAD4 = 0x64,
    VK_NUMPAD5 = 0x65,
    VK_NUMPAD6 = 0x66,
    VK_NUMPAD7 = 0x67,
    VK_NUMPAD8 = 0x68,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,      // ;:
    VK_OEM_PLUS = 0xBB,   // =+
    VK_OEM_COMMA = 0xBC,  // ,<
    VK_OEM_MINUS = 0xBD,  // -_
    VK_OEM_PERIOD = 0xBE, // .>
    VK_OEM_2 = 0xBF,      // /?
    VK_OEM_3 = 0xC0,      // `~
    VK_OEM_4 = 0xDB,      // [{
    VK_OEM_5 = 0xDC,      // \|
    VK_OEM_6 = 0xDD,      // ]}
    VK_OEM_7 = 0xDE,      // '"
};

// Window styles.
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_MAXIMIZE = 0x01000000,
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,
    WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_TABSTOP = 0x00010000,
};

enum : DWORD {
    WS_EX_DLGMODALFRAME = 0x00000001,
    WS_EX_TOPMOST = 0x00000008,
    WS_EX_TRANSPARENT = 0x00000020,
    WS_EX_TOOLWINDOW = 0x00000080,
    WS_EX_WINDOWEDGE = 0x00000100,
    WS_EX_CLIENTEDGE = 0x00000200,
    // Text of a right-to-left window keeps to the right (the mirrored
    // reading's start).
    WS_EX_RIGHT = 0x00001000,
    WS_EX_CONTROLPARENT = 0x00010000,
    WS_EX_STATICEDGE = 0x00020000,
    WS_EX_APPWINDOW = 0x00040000,
    WS_EX_LAYERED = 0x00080000,
    // The window never takes the activation, not even when shown or clicked.
    WS_EX_NOACTIVATE = 0x08000000,
};

// Class styles: accepted, the window system gives these effects itself.
enum : DWORD {
    CS_VREDRAW = 0x0001,
    CS_HREDRAW = 0x0002,
    CS_DBLCLKS = 0x0008,
    CS_SAVEBITS = 0x0800,
    CS_DROPSHADOW = 0x00020000,
};

// ShowWindow commands.
enum : Integer { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5 };

// Message boxes.
enum : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,
    MB_ICONHAND = 0x0010,
    MB_ICONERROR = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONWARNING = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_DEFMASK = 0x0F00,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_TOPMOST = 0x00040000,
};

enum : Integer { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// System metrics: one fixed classic table (GetSystemMetrics).
enum : Integer {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CYVSCROLL = 20,
    SM_CXHSCROLL = 21,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CYSMCAPTION = 51,
    SM_CXSMSIZE = 52,
    SM_CYSMSIZE = 53,
    SM_CXDRAG = 68,
    SM_CYDRAG = 69,
};
Integer GetSystemMetrics(Integer index);
// Grows Rect by the frame the layer gives a window of these styles: one
// pixel for WS_BORDER and two for WS_EX_CLIENTEDGE on every side.
bool AdjustWindowRectEx(TRect& Rect, DWORD Style, bool Menu, DWORD ExStyle);
// Double-click time in milliseconds.
UINT GetDoubleClickTime();

// GetKeyState and GetAsyncKeyState: the high bit (value < 0) is "down", bit
// 0 the toggle state.
SHORT GetKeyState(Integer virtKey);
SHORT GetAsyncKeyState(Integer virtKey);
// The layer's tracked key state; input events and the test driver set it.
void SetKeyDownState(Word virtKey, bool down);

BOOL GetCursorPos(TPoint& point);
BOOL SetCursorPos(Integer x, Integer y);

// The message queue. PostMessage appends to the layer's own FIFO queue and
// wakes the loop, which dispatches the messages in order through the target
// window's WndProc. Messages to a window that no longer exists are dropped.
struct TMsg {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    TPoint pt;
};

enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(Integer exitCode);
// Finds the first queued message for wnd (0: any window, any thread message
// too) whose number lies in first..last (0, 0: any) and, with PM_REMOVE,
// takes it out of the queue. Nothing is dispatched.
BOOL PeekMessage(TMsg& msg, HWND wnd, UINT first, UINT last, UINT removeFlags);
// Takes out every queued message that matches window, number and both
// parameters; returns how many were removed.
Integer RemovePostedMessages(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Dispatches the message at the head of the queue (posted messages first,
// then held input); False when both were empty.
bool DispatchNextPostedMessage();

// Held input: mouse and key input the layer has taken from the window
// system but not dispatched yet (a press that closed a popup, keys waiting
// for delivery). PeekMessage and RemovePostedMessages see it after the
// posted messages; a PeekMessage that asks for key messages first takes the
// keys waiting for delivery into it. When it is dispatched it goes through
// the real input path of its window.
void HoldInput(const TMsg& msg);
// True when a key press (a key-down or a character) waits for wnd (0: for
// any window), posted or held; keys still waiting for delivery count too.
// The user typed on: work that the next key makes out of date may stop.
bool KeyPressWaiting(HWND wnd);

// Window functions over the live windows.
BOOL IsWindow(HWND wnd);
BOOL IsWindowVisible(HWND wnd);
// False also while the window takes no input: a running modal loop
// disabled it, or EnableWindow did.
BOOL IsWindowEnabled(HWND wnd);
// Lets the top-level window of wnd take user input again, or stops it;
// the previous state (nonzero: it was disabled). A modal loop that ends
// enables the windows it disabled.
BOOL EnableWindow(HWND wnd, BOOL enable);
// The window that owns the top-level window of wnd, 0 for none. The window
// system keeps an owned window (a modal form's, a dialog's) above its owner.
HWND GetWindowOwner(HWND wnd);
// Makes owner (0: none) the owner of the top-level window of wnd, also
// while it shows; the previous owner. A dialog without an owner is a window
// of its own, which other windows can come in front of; given an owner
// again it is a dialog of that window.
HWND SetWindowOwner(HWND wnd, HWND owner);
BOOL ShowWindow(HWND wnd, Integer cmdShow);
// Places of SetWindowPos in the z-order: above the other windows, above
// them and staying there, or no longer staying above (a top-level window
// only; these two keep the window's visibility, place and activation).
inline const HWND HWND_TOP = 0;
inline const HWND HWND_TOPMOST = HWND(-1);
inline const HWND HWND_NOTOPMOST = HWND(-2);
// Moves (x, y: parent client or screen coordinates) and sizes the window,
// changes its z-order, shows or hides it, by the SWP_ flags: SWP_NOMOVE,
// SWP_NOSIZE and SWP_NOZORDER keep what they name, SWP_SHOWWINDOW shows
// (activating a top-level window unless SWP_NOACTIVATE), SWP_HIDEWINDOW
// hides, SWP_FRAMECHANGED asks for the frame widths again and SWP_NOREDRAW
// leaves out the repainting the change would cause, in the window and in
// its parent.
BOOL SetWindowPos(HWND wnd, HWND insertAfter, Integer x, Integer y, Integer cx, Integer cy, UINT flags);
HWND GetFocus();
HWND SetFocus(HWND wnd);
HWND GetCapture();
HWND SetCapture(HWND wnd);
BOOL ReleaseCapture();
HWND GetParent(HWND wnd);
BOOL GetClientRect(HWND wnd, TRect& rect);
BOOL GetWindowRect(HWND wnd, TRect& rect);
// A top-level window's show state and its bounds in the normal state.
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    TPoint ptMinPosition;
    TPoint ptMaxPosition;
    TRect rcNormalPosition;
};
// Forms only. Setting keeps a maximised or minimised form in its state and
// gives it the normal bounds it takes when restored; showCmd is not applied.
BOOL GetWindowPlacement(HWND wnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND wnd, const WINDOWPLACEMENT* placement);
BOOL ClientToScreen(HWND wnd, TPoint& point);
BOOL ScreenToClient(HWND wnd, TPoint& point);
// Invalid region of a window's client area (rect nullptr: all of it). The
// next paint redraws what is invalid, clipped to it.
BOOL InvalidateRect(HWND wnd, const TRect* rect, BOOL erase);
BOOL ValidateRect(HWND wnd, const TRect* rect);
// Moves the pixels of the client area (or of scroll, clipped to clip) by
// dx, dy; SW_INVALIDATE invalidates what the move uncovered, which is also
// added to update and given in updateRect when those are not null.
enum : UINT { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004 };
Integer ScrollWindowEx(HWND wnd, Integer dx, Integer dy, const TRect* scroll, const TRect* clip, HRGN update,
                       TRect* updateRect, UINT flags);
// Limits the window (frame included, window coordinates) to the region;
// the window owns the region afterwards. 0 removes the limit. Outside it
// nothing is drawn and the mouse reaches the window below.
Integer SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw);
// Copies the window's region into rgn: its kind, or ERROR without one.
Integer GetWindowRgn(HWND wnd, HRGN rgn);

// A top-level window's constant opacity (LWA_ALPHA: Alpha of 255; it needs
// a compositor, without one the window stays opaque) and colour key
// (LWA_COLORKEY: only the pixels that differ from Key show, through a
// window region kept up to date with every paint). Flags 0 takes both off.
enum : DWORD { LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2 };
BOOL SetLayeredWindowAttributes(HWND wnd, COLORREF key, Byte alpha, DWORD flags);
// False for a window without layered attributes.
BOOL GetLayeredWindowAttributes(HWND wnd, COLORREF* key, Byte* alpha, DWORD* flags);

// Invalidates the window (RDW_INVALIDATE; RDW_FRAME with its frame,
// RDW_ALLCHILDREN with its child windows) and with RDW_UPDATENOW repaints
// it at once. The background is always erased before painting.
enum : UINT { RDW_INVALIDATE = 0x1, RDW_ERASE = 0x4, RDW_ALLCHILDREN = 0x80, RDW_UPDATENOW = 0x100, RDW_FRAME = 0x400 };
BOOL RedrawWindow(HWND wnd, const TRect* updateRect, HRGN updateRgn, UINT flags);

// Tests: called with the window and the client rectangles of each paint's
// region, before the window paints them.
using TPaintHook = std::function<void(HWND Wnd, const std::vector<TRect>& Rects)>;
void SetPaintHook(TPaintHook Hook);

// Cursors. Standard cursors come from LoadCursor(0, IDC_...); named ones
// from the program's resources (0 when there is no such cursor).
using HCURSOR = NativeUInt;
inline constexpr HINSTANCE HInstance = 0;
enum : Integer {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
    IDC_NO = 32648,
    IDC_HAND = 32649,
    IDC_APPSTARTING = 32650,
    IDC_HELP = 32651,
};
HCURSOR LoadCursor(HINSTANCE instance, Integer id);
HCURSOR LoadCursor(HINSTANCE instance, const String& name);
// Shows cursor over the window now handling the mouse (until the next
// WM_SETCURSOR); returns the cursor shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The hot spot of a cursor, in its image.
TPoint CursorHotSpot(HCURSOR cursor);

// Work area of the screen (the whole offscreen screen here).
enum : UINT { SPI_GETWORKAREA = 0x0030 };
BOOL SystemParametersInfo(UINT action, UINT param, TRect* rect, UINT winIni);

// Timers. SetTimer on a window starts (or, for a running id, re-times) its
// timer id, which sends WM_TIMER through the window's WndProc. Intervals
// below 10 ms run at 10 ms. A callback timer (window 0) gets a fresh id.
using TIMERPROC = std::function<void(HWND wnd, UINT msg, UINT_PTR id, DWORD time)>;
UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
BOOL KillTimer(HWND wnd, UINT_PTR id);
// Stops every timer of a window (its window is going away).
void KillWindowTimers(HWND wnd);
constexpr UINT USER_TIMER_MINIMUM = 10;

// The layer's clock in milliseconds. Tests swap in a manual clock that only
// advances when told to, firing the due timers in order.
DWORD GetTickCount();
DWORD GetMessageTime();
void UseManualClock(bool manual);
bool ManualClockActive();
void AdvanceManualClock(DWORD ms);

// Message boxes: MB_ flags choose buttons, icon and default button; the
// result is the ID of the pressed button. A bare CR breaks the line.
Integer MessageBox(HWND wnd, const String& text, const String& caption, UINT flags);
// Sounds the system beep, or calls the beep hook when one is set.
void MessageBeep(UINT type);
using TBeepHook = std::function<void()>;
// When set, every beep (MessageBeep, Beep) calls the hook instead (tests count beeps).
void SetBeepHook(TBeepHook Hook);

// What a message box shows; given to the hook that tests install.
struct TMessageBoxInfo {
    String Text;
    String Caption;
    UINT Flags = 0;
    std::vector<Integer> ButtonIds;   // in order of appearance
    std::vector<String> ButtonTexts;  // 确定, 取消, ...
    Integer DefaultId = 0;
    Integer EscapeId = 0;             // 0: Esc does nothing
};
// When set, message boxes are not shown: the hook answers with a button id.
using TMessageBoxHook = std::function<Integer(const TMessageBoxInfo&)>;
void SetMessageBoxHook(TMessageBoxHook hook);
TMessageBoxInfo DescribeMessageBox(const String& text, const String& caption, UINT flags);
