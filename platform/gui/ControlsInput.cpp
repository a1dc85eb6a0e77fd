// The Qt side of windowed controls: every event reaching a control's widget
// becomes the window messages a Win32 window would get.
#include "ControlsWidget_p.h"

#include "Cleanup.h"
#include "Docking_p.h"
#include "ShellAPI.h"
#include "Forms.h"
#include "Forms_p.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPaintEvent>
#include <QWheelEvent>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// The window of a widget, Qt's own controls included.
HWND HandleOfWidget(QWidget* w)
{
    TWinControl* c = ControlOfWidget(w);
    return c && c->HandleAllocated() ? c->GetHandle() : 0;
}

struct KeyPair {
    int Qt;
    Word Vk;
};

constexpr KeyPair KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE}, {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP}, {Qt::Key_Super_L, VK_LWIN}, {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

constexpr KeyPair KeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

Word ButtonKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    Word keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

void TrackModifiers(Qt::KeyboardModifiers modifiers)
{
    SetKeyDownState(VK_SHIFT, modifiers & Qt::ShiftModifier);
    SetKeyDownState(VK_CONTROL, modifiers & Qt::ControlModifier);
    SetKeyDownState(VK_MENU, modifiers & Qt::AltModifier);
}

void TrackButtons(Qt::MouseButtons buttons)
{
    SetKeyDownState(VK_LBUTTON, buttons & Qt::LeftButton);
    SetKeyDownState(VK_RBUTTON, buttons & Qt::RightButton);
    SetKeyDownState(VK_MBUTTON, buttons & Qt::MiddleButton);
}

} // namespace

Word QtKeyToVirtualKey(int qtKey, bool keypad)
{
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return Word(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        for (const KeyPair& p : KeypadTable)
            if (p.Qt == qtKey)
                return p.Vk;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return Word(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return Word(VK_F1 + (qtKey - Qt::Key_F1));
    for (const KeyPair& p : KeyTable)
        if (p.Qt == qtKey)
            return p.Vk;
    return 0;
}

int VirtualKeyToQtKey(Word vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const KeyPair& p : KeypadTable)
        if (p.Vk == vk)
            return p.Qt;
    for (const KeyPair& p : KeyTable)
        if (p.Vk == vk)
            return p.Qt;
    return Qt::Key_unknown;
}

Char KeyPressChar(Word vk, const QString& text, TShiftState shift)
{
    switch (vk) {
    case VK_BACK: return Char(8);
    case VK_TAB: return Char(9);
    case VK_RETURN: return Char(13);
    case VK_ESCAPE: return Char(27);
    case VK_DELETE: return Char(0);
    default: break;
    }
    // As on the system: Ctrl with a letter types its control character,
    // Ctrl with the space bar a space, Ctrl with any other key nothing.
    if (shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        if (vk >= 'A' && vk <= 'Z')
            return Char(char16_t(vk - 'A' + 1));
        return vk == VK_SPACE ? Char(u' ') : Char(0);
    }
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return Char(0);
}

TShiftState QtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier) s.Include(ssShift);
    if (modifiers & Qt::AltModifier) s.Include(ssAlt);
    if (modifiers & Qt::ControlModifier) s.Include(ssCtrl);
    if (buttons & Qt::LeftButton) s.Include(ssLeft);
    if (buttons & Qt::RightButton) s.Include(ssRight);
    if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
    return s;
}

TShiftState KeysToShiftState(Word keys)
{
    TShiftState s;
    if (keys & MK_SHIFT) s.Include(ssShift);
    if (keys & MK_CONTROL) s.Include(ssCtrl);
    if (keys & MK_LBUTTON) s.Include(ssLeft);
    if (keys & MK_RBUTTON) s.Include(ssRight);
    if (keys & MK_MBUTTON) s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

TShiftState KeyboardStateToShiftState()
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
    if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
    if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
    return s;
}

// ---------------------------------------------------------------------------

TCustomDrawnWidget::TCustomDrawnWidget(TWinControl* control, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), Control(control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

// A widget whose window went while a paint ran has no control any more:
// nothing is left to show.
void TCustomDrawnWidget::paintEvent(QPaintEvent* event)
{
    if (!Control)
        return;
    const QRect r = event->rect();
    RunGuarded([&] { Control->PaintHandler(Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1)); });
    if (!Control)
        return;
    // Copied rect by rect, each alone in the clip: under a clip of several
    // rects Qt blends the image span by span, over its thread pool.
    if (QImage* image = Control->BackingImage()) {
        const QPoint origin = Control->Bridge()->BackingOrigin;
        QPainter painter(this);
        for (const QRect& part : event->region()) {
            painter.setClipRect(part);
            painter.drawImage(part, *image, part.translated(-origin));
        }
    }
}

QVariant TCustomDrawnWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return testAttribute(Qt::WA_InputMethodEnabled);
    return QWidget::inputMethodQuery(query);
}

// ---------------------------------------------------------------------------

TWidgetBridge* TWidgetBridge::NativeSender = nullptr;
HWND TWidgetBridge::LastFocusLoser = 0;

namespace {
bool IsInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
} // namespace

TWidgetBridge::TWidgetBridge(TWinControl* control) : FControl(control)
{
}

void TWidgetBridge::SendNative(QEvent* event)
{
    QWidget* widget = FControl->Widget();
    if (!widget)
        return;
    TWidgetBridge* outer = NativeSender;
    NativeSender = this;
    FBypass = true;
    QCoreApplication::sendEvent(widget, event);
    FBypass = false;
    NativeSender = outer;
}

bool TWidgetBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (FBypass || watched != FControl->Widget())
        return false;
    if (NativeSender && IsInput(event))
        return true; // passed up by Qt from a child's own handling
    bool handled = false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // keys go to the control, not to shortcuts
            return true;
        }
        RunGuarded([&] { handled = HandleKey(static_cast<QKeyEvent*>(event)); });
        return true;
    case QEvent::KeyRelease:
        RunGuarded([&] { handled = HandleKeyUp(static_cast<QKeyEvent*>(event)); });
        return true;
    case QEvent::InputMethod:
        RunGuarded([&] { HandleInputMethod(static_cast<QInputMethodEvent*>(event)); });
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        RunGuarded([&] { handled = HandleMouse(static_cast<QMouseEvent*>(event)); });
        return handled;
    case QEvent::Wheel:
        RunGuarded([&] { handled = HandleWheel(static_cast<QWheelEvent*>(event)); });
        return handled;
    case QEvent::ApplicationPaletteChange:
        if (!FControl->HostWindow())
            RunGuarded([&] { FControl->Perform(WM_SYSCOLORCHANGE); });
        return false;
    case QEvent::Enter:
        RunGuarded([&] { FControl->Perform(CM_MOUSEENTER); });
        return false;
    case QEvent::Leave:
        RunGuarded([&] {
            FControl->SetMouseControl(nullptr);
            FControl->Perform(CM_MOUSELEAVE);
        });
        return false;
    case QEvent::Show:
    case QEvent::Hide: {
        // A popup stays above the window it belongs to.
        if (event->type() == QEvent::Show && FControl->Widget()->isWindow() && FControl->IsPopupWindow())
            RunGuarded([&] { NameWindowOwner(*FControl->Widget()); });
        const UINT shown = event->type() == QEvent::Show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        TWindowPos pos{FControl->GetHandle(), 0, FControl->GetLeft(), FControl->GetTop(), FControl->GetWidth(),
                       FControl->GetHeight(), UINT(shown | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)};
        RunGuarded([&] { FControl->Perform(WM_WINDOWPOSCHANGED, 0, LPARAM(&pos)); });
        return false;
    }
    case QEvent::FocusIn: {
        // The window that lost the focus just before, when it is one of ours.
        const HWND from = IsWindow(LastFocusLoser) ? LastFocusLoser : 0;
        LastFocusLoser = 0;
        RunGuarded([&] { FControl->Perform(WM_SETFOCUS, from); });
        return false;
    }
    case QEvent::FocusOut:
        LastFocusLoser = FControl->GetHandle();
        RunGuarded([&] { FControl->Perform(WM_KILLFOCUS, HandleOfWidget(QApplication::focusWidget())); });
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return HandleFileDrop(static_cast<QDropEvent*>(event));
    case QEvent::ContextMenu:
        // The window system's request follows the right button's press;
        // the menu opens on the release instead (HandleMouse), or from the
        // keyboard (HandleKey).
        return true;
    default:
        if (auto* form = dynamic_cast<TCustomForm*>(FControl))
            return form->HandleWindowEvent(event);
        return false;
    }
}

// Local files dropped on a window that accepts them arrive as WM_DROPFILES.
bool TWidgetBridge::HandleFileDrop(QDropEvent* event)
{
    if (!AcceptsDroppedFiles(FControl->GetHandle()))
        return false;
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return false;
    event->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        RunGuarded([&] { DeliverDroppedFiles(FControl->GetHandle(), paths); });
    return true;
}

bool TWidgetBridge::HandleKey(QKeyEvent* event)
{
    TrackModifiers(event->modifiers());
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const Word vk = QtKeyToVirtualKey(event->key(), keypad);
    if (vk)
        SetKeyDownState(vk, true);
    FKeysDown.insert(event->key());
    CurrentKey = event;
    auto reset = qScopeGuard([this] { CurrentKey = nullptr; });

    const TShiftState shift = QtShiftState(event->modifiers(), Qt::NoButton);
    if (vk && FControl->PreProcessKey(vk))
        return true;
    // The control and then its parents may take the key before it arrives.
    if (vk && FControl->Perform(CM_CHILDKEY, vk, LPARAM(FControl)) != 0)
        return true;
    if (vk) {
        const Cardinal msg = shift.Contains(ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        const QPointer<QWidget> widget = FControl->Widget();
        FControl->Perform(msg, vk, event->isAutoRepeat() ? 0x40000000 : 0);
        // The menu key and Shift+F10 ask for the context menu, placed by
        // the control ((-1, -1): no pointer position).
        const bool menuKey = vk == VK_APPS || (vk == VK_F10 && shift == TShiftState{ssShift});
        if (menuKey && widget) {
            FControl->Perform(WM_CONTEXTMENU, FControl->GetHandle(), PointToLParam(-1, -1));
            return true;
        }
    }
    const Char ch = KeyPressChar(vk, event->text(), shift);
    if (ch.unicode() && FControl->HandleAllocated())
        FControl->Perform(WM_CHAR, ch.unicode(), 0);
    else if (!ch.unicode() && !event->text().isEmpty() && !vk) {
        // Text of a key without a virtual-key code (a Chinese layout); a
        // character outside the basic plane goes as its two halves.
        for (char32_t code : event->text().toUcs4())
            if (QChar::isPrint(code))
                for (QChar unit : QChar::fromUcs4(code))
                    FControl->Perform(WM_CHAR, unit.unicode(), 0);
    }
    return true;
}

bool TWidgetBridge::HandleKeyUp(QKeyEvent* event)
{
    TrackModifiers(event->modifiers());
    const Word vk = QtKeyToVirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (vk)
        SetKeyDownState(vk, false);
    // A key that went down in another control is not released here.
    if (!FKeysDown.erase(event->key()))
        return true;
    if (vk) {
        CurrentKey = event;
        FControl->Perform(WM_KEYUP, vk, 0);
        CurrentKey = nullptr;
    }
    return true;
}

// A composition's first text sends WM_IME_STARTCOMPOSITION; commits reach
// the control one character at a time, as typed characters would.
void TWidgetBridge::HandleInputMethod(QInputMethodEvent* event)
{
    const bool composing = !event->preeditString().isEmpty();
    if (composing && !FComposing)
        FControl->Perform(WM_IME_STARTCOMPOSITION);
    FComposing = composing;
    for (QChar c : event->commitString()) {
        if (!FControl->HandleAllocated())
            return;
        FControl->Perform(WM_CHAR, c.unicode(), 0);
    }
}

bool TWidgetBridge::HandleMouse(QMouseEvent* event)
{
    TrackButtons(event->buttons());
    TrackModifiers(event->modifiers());
    const QPoint global = event->globalPosition().toPoint();
    SetCursorPos(global.x(), global.y());
    const TPoint client = FControl->ScreenToClient(Point(global.x(), global.y()));
    const Word keys = ButtonKeys(event->buttons(), event->modifiers());
    Cardinal msg = WM_MOUSEMOVE;
    if (event->type() != QEvent::MouseMove) {
        const bool dbl = event->type() == QEvent::MouseButtonDblClick &&
                         FControl->ControlStyle().Contains(csDoubleClicks);
        const Cardinal base = event->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                              : event->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                                    : WM_LBUTTONDOWN;
        msg = event->type() == QEvent::MouseButtonRelease ? base + 1 : dbl ? base + 2 : base;
    }
    if (MoveByCaption(event, global))
        return true;
    Integer hit = HTCLIENT;
    if (!PrepareMouseMessage(msg, global, hit))
        return true;
    // A dkDock window's caption drags it to dock elsewhere or float.
    const bool leftPress = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
    if (leftPress && DockCaptionPress(FControl, FLastHit, msg == WM_LBUTTONDBLCLK))
        return true;
    if (FLastHit == HTCAPTION && msg == WM_LBUTTONDOWN) {
        if (TWinControl* moved = CaptionWindow()) {
            FCaptionMove = moved;
            FCaptionGrab = global - ScreenTopLeft(moved);
            return true;
        }
    }
    CurrentMouse = event;
    auto reset = qScopeGuard([this] { CurrentMouse = nullptr; });
    // A move over the frame is a non-client move, in screen coordinates.
    if (msg == WM_MOUSEMOVE && hit != HTCLIENT) {
        FControl->Perform(WM_NCMOUSEMOVE, WPARAM(hit), PointToLParam(global.x(), global.y()));
        return true;
    }
    const Integer menusBefore = PopupMenusShown();
    const QPointer<QWidget> widget = FControl->Widget();
    const LRESULT result = FControl->Perform(msg, keys, PointToLParam(client.X, client.Y));
    // A right-button release that the control under the pointer left alone
    // (no result, no menu of its own) asks for the context menu.
    if (msg == WM_RBUTTONUP && result == 0 && PopupMenusShown() == menusBefore && widget && hit == HTCLIENT)
        FControl->Perform(WM_CONTEXTMENU, FControl->GetHandle(), PointToLParam(global.x(), global.y()));
    return true;
}

// A form inside another window moves itself; otherwise the top-level
// window of the widget moves.
TWinControl* TWidgetBridge::CaptionWindow() const
{
    if (dynamic_cast<TCustomForm*>(FControl) && FControl->GetParent())
        return FControl;
    TWinControl* top = ControlOfWidget(FControl->Widget()->window());
    return top && !top->GetParent() ? top : nullptr;
}

QPoint TWidgetBridge::ScreenTopLeft(TWinControl* Window)
{
    TPoint p = Point(Window->GetLeft(), Window->GetTop());
    if (TWinControl* parent = Window->GetParent())
        p = parent->ClientToScreen(p);
    return QPoint(p.X, p.Y);
}

bool TWidgetBridge::MoveByCaption(QMouseEvent* event, const QPoint& global)
{
    if (!FCaptionMove)
        return false;
    TWinControl* moved = FCaptionMove;
    if (event->type() == QEvent::MouseButtonRelease || !(event->buttons() & Qt::LeftButton)) {
        FCaptionMove = nullptr;
        // A top-level window's move ends when its moves settle; a child's
        // when the button goes up.
        if (moved->GetParent())
            moved->Perform(WM_EXITSIZEMOVE);
        return true;
    }
    const QPoint screen = global - FCaptionGrab;
    TPoint p = Point(screen.x(), screen.y());
    if (TWinControl* parent = moved->GetParent())
        p = parent->ScreenToClient(p);
    moved->SetBounds(p.X, p.Y, moved->GetWidth(), moved->GetHeight());
    return true;
}

// What the window system asks before each mouse message: where the mouse
// is (WM_NCHITTEST), whether a press activates the window
// (WM_MOUSEACTIVATE) and which cursor shows (WM_SETCURSOR). A captured
// mouse skips the questions and counts as over the client area.
bool TWidgetBridge::PrepareMouseMessage(Cardinal msg, const QPoint& global, Integer& hit)
{
    FLastHit = HTCLIENT;
    if (GetCaptureControl())
        return true;
    SetCursorWidget(FControl->Widget());
    hit = Integer(FControl->Perform(WM_NCHITTEST, 0, PointToLParam(global.x(), global.y())));
    FLastHit = hit;
    const LPARAM hitAndMessage = MakeLParam(Word(SmallInt(hit)), Word(msg));
    const bool press = msg != WM_MOUSEMOVE && (msg - WM_LBUTTONDOWN) % 3 != 1;
    QWidget* top = FControl->Widget()->window();
    if (press && top != QApplication::activeWindow()) {
        TWinControl* topControl = ControlOfWidget(top);
        const LRESULT answer =
            FControl->Perform(WM_MOUSEACTIVATE, topControl ? topControl->GetHandle() : 0, hitAndMessage);
        if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
            top->activateWindow();
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
            return false;
    }
    if (FControl->HandleAllocated())
        FControl->Perform(WM_SETCURSOR, FControl->GetHandle(), hitAndMessage);
    return FControl->HandleAllocated();
}

// ---------------------------------------------------------------------------
// A press outside an open popup closes the popup. It is not lost: it is
// held for the window under it, where PeekMessage can find it (and remove
// it) before the loop dispatches it.

namespace {

Cardinal ButtonDownMessage(Qt::MouseButton button)
{
    return button == Qt::RightButton ? WM_RBUTTONDOWN : button == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}

class PopupPressRecorder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || watched != popup)
            return false;
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint global = e->globalPosition().toPoint();
        if (popup->rect().contains(popup->mapFromGlobal(global)))
            return false;
        popup->setAttribute(Qt::WA_NoMouseReplay); // the held press replaces Qt's replay
        RunGuarded([&] {
            if (TWinControl* target = FindVCLWindow(Point(global.x(), global.y()))) {
                const TPoint client = target->ScreenToClient(Point(global.x(), global.y()));
                HoldInput({target->GetHandle(), ButtonDownMessage(e->button()),
                           ButtonKeys(e->buttons(), e->modifiers()), PointToLParam(client.X, client.Y),
                           GetTickCount(), Point(global.x(), global.y())});
            }
        });
        return false;
    }
};

} // namespace

void InstallPopupPressRecorder()
{
    qApp->installEventFilter(new PopupPressRecorder(qApp));
}

// ---------------------------------------------------------------------------
// Key input the window system has queued but not yet delivered is taken
// into the held input when someone looks for it, so that a long task can
// ask "is Esc waiting?" without the key being handled. Each held key keeps
// its own event and receiver, by a number in the message's lParam.

namespace {

struct THeldKey {
    QPointer<QObject> Receiver;
    std::unique_ptr<QKeyEvent> Event;
};

std::map<LPARAM, THeldKey>& HeldKeys()
{
    static std::map<LPARAM, THeldKey> keys;
    return keys;
}

class PendingKeyHolder : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        TWinControl* control = widget ? ControlOfWidget(widget) : nullptr;
        if (!control || !control->HandleAllocated())
            return false;
        static LPARAM lastId = 0;
        const LPARAM id = ++lastId;
        auto* key = static_cast<QKeyEvent*>(event);
        HeldKeys()[id] = {watched, std::unique_ptr<QKeyEvent>(key->clone())};
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        HoldInput({control->GetHandle(), UINT(event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP),
                   WPARAM(QtKeyToVirtualKey(key->key(), keypad)), id, GetTickCount(), TPoint()});
        return true;
    }
};

void DeliverHeldKey(const TMsg& msg)
{
    auto it = HeldKeys().find(msg.lParam);
    if (it == HeldKeys().end())
        return;
    THeldKey key = std::move(it->second);
    HeldKeys().erase(it);
    if (key.Receiver)
        QCoreApplication::sendEvent(key.Receiver, key.Event.get());
}

} // namespace

void HoldPendingKeyInput()
{
    if (!qApp)
        return;
    static PendingKeyHolder* holder = new PendingKeyHolder; // lives as long as the GUI
    qApp->installEventFilter(holder);
    const auto remove = qScopeGuard([] { qApp->removeEventFilter(holder); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::KeyPress);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::KeyRelease);
}

// Held input goes through the window's real input path: a mouse message
// becomes the Qt mouse event it stands for, a key its own key event.
void DeliverHeldInput(const TMsg& msg)
{
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
        DeliverHeldKey(msg);
        return;
    }
    TWinControl* control = FindControl(msg.hwnd);
    if (!control || !control->Widget())
        return;
    const TSmallPoint p = LParamToSmallPoint(msg.lParam);
    const TPoint offset = control->ClientOffset();
    const QPointF local(p.x + offset.X, p.y + offset.Y);
    const TPoint screen = control->ClientToScreen(Point(p.x, p.y));
    const Qt::MouseButton button = msg.message == WM_RBUTTONDOWN   ? Qt::RightButton
                                   : msg.message == WM_MBUTTONDOWN ? Qt::MiddleButton
                                                                   : Qt::LeftButton;
    const QPointer<QWidget> widget = control->Widget();
    QMouseEvent e(QEvent::MouseButtonPress, local, local, QPointF(screen.X, screen.Y), button, button,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
    // A button let go while the popup still held the mouse: the window
    // system sent the moves and the release to the popup's window, gone
    // with the popup. The press's window hears them from where the mouse
    // is now, as it would have.
    if (!widget || ServerButtonDown(button) != false)
        return;
    const auto send = [&widget](QEvent::Type type, Qt::MouseButton changed, Qt::MouseButtons held) {
        if (!widget)
            return;
        const QPointF global = QCursor::pos();
        const QPointF at = widget->mapFromGlobal(global);
        QMouseEvent rest(type, at, at, global, changed, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &rest);
    };
    send(QEvent::MouseMove, Qt::NoButton, button);
    send(QEvent::MouseButtonRelease, button, Qt::NoButton);
}

std::optional<bool> ServerButtonDown(Qt::MouseButton button)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr), &free);
    if (!pointer)
        return std::nullopt;
    const uint16_t mask = button == Qt::RightButton    ? XCB_BUTTON_MASK_3
                          : button == Qt::MiddleButton ? XCB_BUTTON_MASK_2
                                                       : XCB_BUTTON_MASK_1;
    return (pointer->mask & mask) != 0;
}

bool TWidgetBridge::HandleWheel(QWheelEvent* event)
{
    TrackModifiers(event->modifiers());
    const QPoint global = event->globalPosition().toPoint();
    const Word keys = ButtonKeys(event->buttons(), event->modifiers());
    FControl->Perform(WM_MOUSEWHEEL, MakeWParam(keys, Word(SmallInt(event->angleDelta().y()))),
                      PointToLParam(global.x(), global.y()));
    return true;
}
