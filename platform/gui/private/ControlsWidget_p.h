// Inside the windowing layer: the Qt side of a windowed control. Only
// platform/gui includes this header.
#pragma once

#include "Controls.h"

#include <QCursor>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>
#include <set>

// Turns the Qt events of one control's widget into window messages.
// Installed as an event filter, so it also serves widgets of Qt's own
// controls; their native handling is what DefaultHandler passes events on to.
class TWidgetBridge : public QObject {
public:
    explicit TWidgetBridge(TWinControl* control);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Hands an event to the widget's own handling, bypassing this filter.
    void SendNative(QEvent* event);
    // The bridge handing an event to its widget's own handling: input that
    // Qt passes on to parent widgets meanwhile is not input for them. A
    // message loop run from inside a native send (a modal form opened by a
    // button's click, ProcessMessages in a handler) takes new input: it sets
    // this to nil while it runs.
    static TWidgetBridge* NativeSender;
    // The Qt key or mouse event now being translated (nullptr outside).
    class QKeyEvent* CurrentKey = nullptr;
    QEvent* CurrentMouse = nullptr;
    // The first half of a character outside the basic plane, typed as a
    // WM_CHAR of its own, until the second half arrives.
    Char PendingHighSurrogate;

    QRegion Invalid;          // widget coordinates (frame included)
    bool Painting = false;    // the window's paint handler runs
    bool HiddenPaintDue = false; // the paint of the hidden rest is queued
    QRegion WindowRegion;     // SetWindowRgn, window coordinates; empty: none
    // SetLayeredWindowAttributes; flags 0: not layered.
    DWORD LayeredFlags = 0;
    COLORREF LayeredKey = 0;
    Byte LayeredAlpha = 255;
    // What window contexts draw into and the screen shows: the widget's
    // pixels from BackingOrigin on (widget coordinates). A widget larger
    // than the screen keeps only a screen's size of them around what shows
    // (the rest is invalid), so that no size of a widget allocates more. A
    // window that scrolls keeps these pixels in a ring of rows (ScrollRows),
    // so that a vertical scroll moves which rows the image views instead of
    // the pixels.
    QImage Backing;
    QPoint BackingOrigin;
    struct TScrollRows {
        // The ring's rows, mapped twice in a row: a run of rows starting
        // anywhere in the first copy reads on into the second. Also held by
        // each image viewing it.
        std::shared_ptr<uchar> Ring;
        int Rows = 0; // the ring's rows
        int Top = 0;  // the ring row Backing starts at
    } ScrollRows;
    // The cursor of the window's class: what a Qt control shows by itself,
    // else the arrow.
    HCURSOR ClassCursor = 0;

private:
    bool HandleKey(class QKeyEvent* event);
    bool HandleKeyUp(class QKeyEvent* event);
    void HandleInputMethod(class QInputMethodEvent* event);
    bool HandleMouse(class QMouseEvent* event);
    bool HandleWheel(class QWheelEvent* event);
    bool HandleFileDrop(class QDropEvent* event);
    // WM_NCHITTEST and WM_SETCURSOR before a mouse message; False when the
    // window was not activated and eats the press (WM_MOUSEACTIVATE).
    bool PrepareMouseMessage(Cardinal msg, const QPoint& global, Integer& hit);
    // A left press that the hit test placed in a caption moves the
    // top-level window with the pointer until the button is released.
    // True when event belonged to such a move.
    bool MoveByCaption(class QMouseEvent* event, const QPoint& global);
    TWinControl* CaptionWindow() const;
    static QPoint ScreenTopLeft(TWinControl* Window);
    void DeliverChar(Char ch, Word vk);

    TWinControl* FControl;
    bool FBypass = false;
    // The window whose widget lost the focus last (WM_SETFOCUS's WParam).
    static HWND LastFocusLoser;
    std::set<int> FKeysDown; // Qt keys that went down in this widget
    bool FComposing = false;  // an input-method composition is open
    Integer FLastHit = HTCLIENT;   // the hit test before the last mouse message
    // The window that follows the pointer while its caption is dragged.
    TWinControl* FCaptionMove = nullptr;
    QPoint FCaptionGrab;           // pointer minus window position at the press
};

// The widget of a custom-drawn window: shows the control's backing image.
class TCustomDrawnWidget : public QWidget {
public:
    TCustomDrawnWidget(TWinControl* control, QWidget* parent, Qt::WindowFlags flags);
    TWinControl* Control;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

// The control whose widget is w or holds w; nullptr for none.
TWinControl* ControlOfWidget(QWidget* w);

// Key translation between Qt and virtual-key codes.
Word QtKeyToVirtualKey(int qtKey, bool keypad);
int VirtualKeyToQtKey(Word vk);
// The character a key press types, or 0: printable text, and the control
// characters of Backspace, Tab, Enter, Esc and Ctrl+letter.
Char KeyPressChar(Word vk, const QString& text, TShiftState shift);
TShiftState QtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// The window region of a colour-keyed window after a paint.
void ApplyColorKey(TWinControl* c);
// Hands a paint's region (widget coordinates) to the tests' paint hook.
void ReportPaint(TWinControl* c, const QRegion& region);

// A new region handle holding region.
HRGN CreateRegion(const QRegion& region);

// The Qt cursor a cursor handle stands for.
QCursor CursorOfHandle(HCURSOR cursor);
// The handle of a Qt cursor shape (a standard cursor).
HCURSOR HandleOfCursorShape(Qt::CursorShape shape);
// The standard cursor of a crXxx id (crNone: 0, no cursor).
HCURSOR StandardCursorHandle(TCursor id);
// The widget SetCursor shows its cursor on: the one handling the mouse.
void SetCursorWidget(QWidget* widget);
// How many popup menus have been shown so far: a right-button release that
// showed a menu of its own keeps the window's context menu shut.
Integer PopupMenusShown();
// Ends mouse modes before a modal window appears: WM_CANCELMODE to the
// control holding the capture and to the focused window.
void SendCancelMode();
// The one drag of controls at a time (BeginDrag): while it is pending or
// under way the dragged control's mouse messages come here first.
class TDragSession {
public:
    static void Begin(TControl* Source, bool Immediate, Integer Threshold);
    static void End(bool Drop);
    static bool IsSource(const TControl* Control);
    // True when the session used Message (the control does not see it).
    static bool TakesMessage(TControl* Control, TMessage& Message);
    // A control going away leaves the session.
    static void Forget(TControl* Control);

private:
    static void Start();
    static void MoveTo(const TPoint& Screen);
    static TControl* TargetAt(const TPoint& Screen);
};

// Holds a press that closed a popup for the window under it instead of
// losing it (installed once with the application).
void InstallPopupPressRecorder();
// Dispatches held input (a button press or a key) through its window's
// input path.
void DeliverHeldInput(const TMsg& msg);
// Whether a mouse button is down as the X server has it now; nothing where
// the window system is not an X server.
std::optional<bool> ServerButtonDown(Qt::MouseButton button);
// Takes the key input queued for delivery into the held input.
void HoldPendingKeyInput();
