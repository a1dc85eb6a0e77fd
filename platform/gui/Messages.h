// Window messages: numbers, the message record, typed views and the
// per-class handler table.
#pragma once

#include "Windows.h"

// Win32 window messages.
enum : Cardinal {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_SHOWWINDOW = 0x0018,
    WM_ACTIVATEAPP = 0x001C,
    WM_CANCELMODE = 0x001F,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_WINDOWPOSCHANGING = 0x0046,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_CONTEXTMENU = 0x007B,
    WM_NCCALCSIZE = 0x0083,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_NCACTIVATE = 0x0086,
    WM_NCMOUSEMOVE = 0x00A0,
    WM_GETDLGCODE = 0x0087,
    WM_KEYFIRST = 0x0100,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_KEYLAST = 0x0108,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_MOUSELAST = 0x020A,
    WM_CAPTURECHANGED = 0x0215,
    WM_EXITSIZEMOVE = 0x0232,
    WM_DROPFILES = 0x0233,
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_CHAR = 0x0286,
    WM_MOUSELEAVE = 0x02A3,
    WM_PRINTCLIENT = 0x0318,
    WM_USER = 0x0400,
};

// Messages of the control framework (change notices and control protocol).
enum : Cardinal {
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_DEACTIVATE = CM_BASE + 1,
    CM_GOTFOCUS = CM_BASE + 2,
    CM_LOSTFOCUS = CM_BASE + 3,
    CM_CANCELMODE = CM_BASE + 4,
    CM_DIALOGKEY = CM_BASE + 5,
    CM_DIALOGCHAR = CM_BASE + 6,
    CM_FOCUSCHANGED = CM_BASE + 7,
    CM_PARENTFONTCHANGED = CM_BASE + 8,
    CM_PARENTCOLORCHANGED = CM_BASE + 9,
    CM_HITTEST = CM_BASE + 10,
    CM_VISIBLECHANGED = CM_BASE + 11,
    CM_ENABLEDCHANGED = CM_BASE + 12,
    CM_COLORCHANGED = CM_BASE + 13,
    CM_FONTCHANGED = CM_BASE + 14,
    CM_CURSORCHANGED = CM_BASE + 15,
    CM_CTL3DCHANGED = CM_BASE + 16,
    CM_PARENTCTL3DCHANGED = CM_BASE + 17,
    CM_TEXTCHANGED = CM_BASE + 18,
    CM_MOUSEENTER = CM_BASE + 19,
    CM_MOUSELEAVE = CM_BASE + 20,
    CM_BUTTONPRESSED = CM_BASE + 24,
    CM_SHOWINGCHANGED = CM_BASE + 25,
    CM_ENTER = CM_BASE + 26,
    CM_EXIT = CM_BASE + 27,
    CM_DESIGNHITTEST = CM_BASE + 28,
    CM_WANTSPECIALKEY = CM_BASE + 30,
    CM_RELEASE = CM_BASE + 33,
    CM_SHOWHINTCHANGED = CM_BASE + 34,
    CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
    CM_SYSCOLORCHANGE = CM_BASE + 36,
    CM_TABSTOPCHANGED = CM_BASE + 40,
    CM_CONTROLLISTCHANGE = CM_BASE + 44,
    CM_GETDATALINK = CM_BASE + 45,
    CM_CHILDKEY = CM_BASE + 46,
    CM_HINTSHOW = CM_BASE + 48,
    CM_RECREATEWND = CM_BASE + 51,
    CM_INVALIDATE = CM_BASE + 52,
    CM_SYSFONTCHANGED = CM_BASE + 53,
    CM_CONTROLCHANGE = CM_BASE + 54,
    CM_CHANGED = CM_BASE + 55,
    CM_HINTSHOWPAUSE = CM_BASE + 57,
    CM_BORDERCHANGED = CM_BASE + 59,
    CM_BIDIMODECHANGED = CM_BASE + 60,
    CM_PARENTBIDIMODECHANGED = CM_BASE + 61,
    CM_MOUSEWHEEL = CM_BASE + 67,
};

// A child's notification (WM_COMMAND to its parent) is first handed back
// to the child as the message number + CN_BASE.
constexpr Cardinal CN_BASE = 0xBC00;
constexpr Cardinal CN_COMMAND = CN_BASE + WM_COMMAND;
// A static control's background: WParam is the device context to erase.
constexpr Cardinal CN_CTLCOLORSTATIC = CN_BASE + 0x0138;

// Result bits of WM_GETDLGCODE.
enum : Cardinal {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTMESSAGE = 0x0004,
    DLGC_HASSETSEL = 0x0008,
    DLGC_DEFPUSHBUTTON = 0x0010,
    DLGC_UNDEFPUSHBUTTON = 0x0020,
    DLGC_RADIOBUTTON = 0x0040,
    DLGC_WANTCHARS = 0x0080,
    DLGC_STATIC = 0x0100,
    DLGC_BUTTON = 0x2000,
};

// Notification codes of WM_COMMAND (high word of WParam; LParam: the
// sending window).
enum : Word { EN_CHANGE = 0x0300 };

// WM_ACTIVATE states.
enum : Word { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// WM_SIZE kinds.
enum : Cardinal { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// WM_NCHITTEST results.
enum : Integer {
    HTERROR = -2,
    HTTRANSPARENT = -1,
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTBORDER = 18,
    HTCLOSE = 20,
};

// SetWindowPos flags, as WM_WINDOWPOSCHANGED reports them.
enum : UINT {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
};

// WM_WINDOWPOSCHANGED: the window's new place (parent client coordinates).
struct TWindowPos {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    Integer x = 0;
    Integer y = 0;
    Integer cx = 0;
    Integer cy = 0;
    UINT flags = 0;
};

// WM_MOUSEACTIVATE results.
enum : Integer { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };

// Key-state bits of mouse messages.
enum : Word {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// One window message. Every field is pointer-sized so that handles and
// pointers travel whole; copying a message copies all four fields.
struct TMessage {
    Cardinal Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    Word WParamLo() const { return Word(WParam & 0xFFFF); }
    Word WParamHi() const { return Word((WParam >> 16) & 0xFFFF); }
    Word LParamLo() const { return Word(LParam & 0xFFFF); }
    Word LParamHi() const { return Word((NativeUInt(LParam) >> 16) & 0xFFFF); }
};

// Signed 16-bit point packed into an LPARAM (mouse positions).
struct TSmallPoint {
    SmallInt x = 0;
    SmallInt y = 0;
};

inline LPARAM PointToLParam(Integer x, Integer y)
{
    return LPARAM(Cardinal(Word(SmallInt(x))) | (Cardinal(Word(SmallInt(y))) << 16));
}
inline TSmallPoint LParamToSmallPoint(LPARAM lp)
{
    return {SmallInt(Word(lp & 0xFFFF)), SmallInt(Word((NativeUInt(lp) >> 16) & 0xFFFF))};
}
inline WPARAM MakeWParam(Word lo, Word hi) { return WPARAM(lo) | (WPARAM(hi) << 16); }
inline LPARAM MakeLParam(Word lo, Word hi) { return LPARAM(Cardinal(lo) | (Cardinal(hi) << 16)); }

// Typed views over a message: they read and write the fields of the message
// they were made from.
struct TMessageView {
    explicit TMessageView(TMessage& m) : Message(m), Msg(m.Msg), Result(m.Result) {}
    TMessage& Message;
    Cardinal& Msg;
    LRESULT& Result;
};

// WM_KEYDOWN, WM_KEYUP, WM_CHAR, CM_DIALOGKEY, CM_WANTSPECIALKEY, CM_CHILDKEY.
struct TWMKey : TMessageView {
    using TMessageView::TMessageView;
    Word CharCode() const { return Message.WParamLo(); }
    void SetCharCode(Word code) { Message.WParam = code; }
    LPARAM KeyData() const { return Message.LParam; }
};
using TWMChar = TWMKey;
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TCMDialogKey = TWMKey;
using TCMWantSpecialKey = TWMKey;
using TCMChildKey = TWMKey;

// Mouse button and move messages: client position and MK_ key state.
struct TWMMouse : TMessageView {
    using TMessageView::TMessageView;
    Word Keys() const { return Message.WParamLo(); }
    SmallInt XPos() const { return LParamToSmallPoint(Message.LParam).x; }
    SmallInt YPos() const { return LParamToSmallPoint(Message.LParam).y; }
    TSmallPoint Pos() const { return LParamToSmallPoint(Message.LParam); }
};
using TWMMouseMove = TWMMouse;
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;

// WM_MOUSEWHEEL: the position is in screen coordinates.
struct TWMMouseWheel : TMessageView {
    using TMessageView::TMessageView;
    Word Keys() const { return Message.WParamLo(); }
    SmallInt WheelDelta() const { return SmallInt(Message.WParamHi()); }
    SmallInt XPos() const { return LParamToSmallPoint(Message.LParam).x; }
    SmallInt YPos() const { return LParamToSmallPoint(Message.LParam).y; }
};

struct TWMSize : TMessageView {
    using TMessageView::TMessageView;
    Cardinal SizeType() const { return Cardinal(Message.WParam); }
    Word Width() const { return Message.LParamLo(); }
    Word Height() const { return Message.LParamHi(); }
};

struct TWMMove : TMessageView {
    using TMessageView::TMessageView;
    SmallInt XPos() const { return LParamToSmallPoint(Message.LParam).x; }
    SmallInt YPos() const { return LParamToSmallPoint(Message.LParam).y; }
};

struct TWMTimer : TMessageView {
    using TMessageView::TMessageView;
    UINT_PTR TimerID() const { return Message.WParam; }
};

// WM_SETFOCUS / WM_KILLFOCUS: the window losing or receiving the focus.
struct TWMSetFocus : TMessageView {
    using TMessageView::TMessageView;
    HWND FocusedWnd() const { return HWND(Message.WParam); }
};
using TWMKillFocus = TWMSetFocus;

struct TWMActivate : TMessageView {
    using TMessageView::TMessageView;
    Word Active() const { return Message.WParamLo(); }
    bool Minimized() const { return Message.WParamHi() != 0; }
    HWND ActiveWindow() const { return HWND(Message.LParam); }
};

// WM_NCHITTEST: the position is in screen coordinates.
struct TWMNCHitTest : TMessageView {
    using TMessageView::TMessageView;
    SmallInt XPos() const { return LParamToSmallPoint(Message.LParam).x; }
    SmallInt YPos() const { return LParamToSmallPoint(Message.LParam).y; }
};

// WM_NCMOUSEMOVE: the hit-test code and the position in screen coordinates.
struct TWMNCMouseMove : TMessageView {
    using TMessageView::TMessageView;
    Integer HitTest() const { return Integer(Message.WParam); }
    SmallInt XPos() const { return LParamToSmallPoint(Message.LParam).x; }
    SmallInt YPos() const { return LParamToSmallPoint(Message.LParam).y; }
};

struct TWMWindowPosChanged : TMessageView {
    using TMessageView::TMessageView;
    TWindowPos* WindowPos() const { return reinterpret_cast<TWindowPos*>(Message.LParam); }
};
using TWMWindowPosMsg = TWMWindowPosChanged;

struct TWMSetCursor : TMessageView {
    using TMessageView::TMessageView;
    HWND CursorWnd() const { return HWND(Message.WParam); }
    SmallInt HitTest() const { return SmallInt(Message.LParamLo()); }
    Word MouseMsg() const { return Message.LParamHi(); }
};

struct TWMMouseActivate : TMessageView {
    using TMessageView::TMessageView;
    HWND TopLevel() const { return HWND(Message.WParam); }
    SmallInt HitTestCode() const { return SmallInt(Message.LParamLo()); }
    Word MouseMsg() const { return Message.LParamHi(); }
};

// WM_CONTEXTMENU: screen position, (-1, -1) when raised from the keyboard.
struct TWMContextMenu : TMessageView {
    using TMessageView::TMessageView;
    HWND hWnd() const { return HWND(Message.WParam); }
    SmallInt XPos() const { return LParamToSmallPoint(Message.LParam).x; }
    SmallInt YPos() const { return LParamToSmallPoint(Message.LParam).y; }
};

// WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_PRINTCLIENT: the device context
// in WParam (0 for WM_PAINT outside printing).
struct TWMPaint : TMessageView {
    using TMessageView::TMessageView;
    HDC DC() const { return HDC(Message.WParam); }
};
using TWMEraseBkgnd = TWMPaint;
using TWMNCPaint = TWMPaint;

struct TWMGetDlgCode : TMessageView {
    using TMessageView::TMessageView;
};

// Per-class handler table. Inside a class body:
//   BEGIN_MESSAGE_MAP
//     MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
//   END_MESSAGE_MAP
// Messages not in the table go to the ancestor's table, and at the root to
// DefaultHandler.
#define BEGIN_MESSAGE_MAP                                                       \
public:                                                                         \
    void Dispatch(TMessage& Message) override                                   \
    {                                                                           \
        switch (Message.Msg) {
#define MESSAGE_HANDLER(Id, View, Method)                                       \
        case Id: {                                                              \
            View view_(Message);                                                \
            Method(view_);                                                      \
            return;                                                             \
        }
#define END_MESSAGE_MAP                                                         \
        default:                                                                \
            break;                                                              \
        }                                                                       \
        inherited::Dispatch(Message);                                           \
    }                                                                           \
                                                                                \
private:
