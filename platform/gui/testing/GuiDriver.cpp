/*
 * Plays the user for tests: key, mouse, wheel, drop and input-method events are built as Qt events
 * and given to the widget that would receive them. Keys go to the widget KeyTarget finds, while
 * mouse input goes from a control to its window, then through MouseReceiver. The constructor puts
 * the application on a manual clock and installs hooks that record message boxes, dialogs, modal
 * captions, beeps and exceptions. The boxes are answered from a queue the test fills beforehand,
 * so no modal loop waits for a person. Most events are sent and handled before the call returns;
 * QueueKey posts its events, which wait for ProcessEvents or another event loop.
 */
#include "GuiDriver.h"
#include "ControlsWidget_p.h"
#include "Dialogs_p.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QWheelEvent>

#include <memory>

namespace {

Qt::KeyboardModifiers Modifiers(TShiftState shift)
{
    Qt::KeyboardModifiers m;
    if (shift.Contains(ssShift)) m |= Qt::ShiftModifier;
    if (shift.Contains(ssCtrl)) m |= Qt::ControlModifier;
    if (shift.Contains(ssAlt)) m |= Qt::AltModifier;
    return m;
}

// A value other than mbRight and mbMiddle counts as the left button.
Qt::MouseButton QtButton(TMouseButton b)
{
    return b == mbRight ? Qt::RightButton : b == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

bool IsKeypad(Word vk)
{
    // The range takes in the keypad's operators and decimal key as well as its digits.
    return (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE);
}

// The text a key types (what a keyboard layout would give).
String KeyText(Word vk, TShiftState shift)
{
    // Letter key codes are those of the capitals: 65 types "a" (65 + 32 = 97), and "A" with Shift.
    // With Ctrl a letter matches no case below and gets no text, so a shortcut such as Ctrl+A does
    // not type.
    if (vk >= 'A' && vk <= 'Z' && !shift.Contains(ssCtrl))
        return String(QChar(shift.Contains(ssShift) ? vk : vk + 32));
    // Shift does not change a digit: Shift+1 still types "1".
    if (vk >= '0' && vk <= '9')
        return String(QChar(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return String(QChar('0' + vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE: return QStringLiteral(u" ");
    case VK_RETURN: return QStringLiteral(u"\r");
    case VK_BACK: return QStringLiteral(u"\b");
    case VK_TAB: return QStringLiteral(u"\t");
    case VK_ESCAPE: return QStringLiteral(u"\x1b");
    case VK_OEM_PERIOD: case VK_DECIMAL: return QStringLiteral(u".");
    case VK_OEM_MINUS: case VK_SUBTRACT: return QStringLiteral(u"-");
    case VK_OEM_7: return shift.Contains(ssShift) ? QStringLiteral(u"\"") : QStringLiteral(u"'");
    // A key with no case, such as an arrow or function key, still gets its event, with empty text.
    default: return {};
    }
}

// An open popup and a window holding the mouse take all mouse input, as
// the window system gives it; the edit part of an editable combo box takes the mouse over the box.
QWidget* MouseReceiver(QWidget* widget)
{
    // The popup is asked for before the grabber, so an open menu or drop-down list wins when both
    // exist.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    // A window that grabbed the mouse takes it wherever it is.
    if (QWidget* grabber = QWidget::mouseGrabber())
        return grabber;
    // lineEdit() is null for a combo box that is not editable; such a box gets the mouse itself.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        return combo->lineEdit();
    // A list takes its clicks in its viewport.
    if (auto* list = qobject_cast<QListWidget*>(widget))
        return list->viewport();
    return widget;
}

// A press gives the focus as the window system's press does: to the first
// widget from the one pressed outwards that takes the focus on a click,
// unless one on the way has it already.
void GiveClickFocus(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // A widget with a focus proxy hands its focus on, so both must accept click focus, and the
        // proxy is the one asked whether it has the focus.
        QWidget* proxy = w->focusProxy() ? w->focusProxy() : w;
        // ClickFocus is one bit that StrongFocus and WheelFocus include, so the mask accepts all
        // three and turns down TabFocus and NoFocus.
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
            (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        // The walk ends at the window's edge, so a press in one window does not focus a widget of
        // the window that owns it.
        if (w->isWindow() || proxy->hasFocus())
            return;
    }
}

// The key event the window system sends for Key with Shift held.
std::unique_ptr<QKeyEvent> MakeKeyEvent(bool Down, Word Key, TShiftState Shift, const String& Text)
{
    Qt::KeyboardModifiers mods = Modifiers(Shift);
    if (IsKeypad(Key))
        mods |= Qt::KeypadModifier;
    // The caller owns the event: SendKey lets it die after delivery, QueueKey releases it to Qt's
    // queue.
    return std::make_unique<QKeyEvent>(Down ? QEvent::KeyPress : QEvent::KeyRelease, VirtualKeyToQtKey(Key), mods,
                                       Text);
}

} // namespace

TGuiDriver::TGuiDriver()
{
    Application->Initialize();
    Application->ResetForRun();
    // Each driver starts with no key or mouse button held, whatever an
    // earlier one left pressed.
    for (Word key = 0; key <= 255; ++key)
        SetKeyDownState(key, false);
    UseManualClock(true);
    InstallAnswerHooks();
    // The caption is recorded before the handler runs, so the handler already finds its own form
    // at the end of ModalCaptions.
    SetShowModalHook([this](TCustomForm& form) {
        ModalCaptions.push_back(form.GetCaption());
        if (FModalHandler)
            FModalHandler(form);
    });
    SetBeepHook([this] { ++Beeps; });
    Application->OnException = [this](TObject*, const Exception& e) { Exceptions.push_back(e.Message()); };
}

// Kept apart from the constructor because ShowNextBox takes these two hooks away for one box and
// then puts them back.
void TGuiDriver::InstallAnswerHooks()
{
    SetMessageBoxHook([this](const TMessageBoxInfo& info) {
        const Integer answer = NextAnswer(info.DefaultId);
        MessageBoxes.push_back({info.Caption, info.Text, info.ButtonTexts, answer});
        // The icon is a number within the flags, not a bit of its own: error is 0x10 and warning
        // 0x30, so the field is masked out and compared whole.
        const UINT icon = info.Flags & MB_ICONMASK;
        if (icon == MB_ICONERROR || icon == MB_ICONWARNING)
            Alarms.push_back(info.Text);
        return answer;
    });
    SetDialogHandler([this](TDialogRequest& Request) {
        Dialogs.push_back(Request);
        // The alarm is told by the caption, compared with what MessageDlgCaption gives now rather
        // than with fixed text.
        const bool alarming = Request.Caption == MessageDlgCaption(mtError) ||
                              Request.Caption == MessageDlgCaption(mtWarning);
        if (Request.Kind == TDialogKind::Message && alarming)
            Alarms.push_back(Request.Text);
        const bool fileDialog = Request.Kind == TDialogKind::OpenFile || Request.Kind == TDialogKind::SaveFile;
        // A file dialog takes the next chosen file first and leaves the answer queue untouched.
        // With no file left it is answered like any other dialog.
        if (fileDialog && !FChosenFiles.empty()) {
            static_cast<TOpenDialog*>(Request.Dialog)->SetFileName(FChosenFiles.front());
            FChosenFiles.pop_front();
            return Integer(mrOk);
        }
        return NextAnswer(Request.DefaultId);
    });
}

// Lets the next box really appear, hands its window to Look and then dismisses it. Call it before
// the code that opens the box: that code blocks in the box's modal loop, and the timer fires
// inside the loop.
void TGuiDriver::ShowNextBox(std::function<void(QWidget& Window)> Look)
{
    SetMessageBoxHook(nullptr);
    SetDialogHandler(nullptr);
    // A modal window already open is remembered so that it is not taken for the new box.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    // Counts the ticks at which the box was visible. At 10 ms a tick, Look runs on the 20th, after
    // about 200 ms. The count sits behind a pointer because the lambda's own captures are
    // constant.
    auto shownFor = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, before, shownFor, Look = std::move(Look)] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window == before || !window->isVisible())
            return;
        // A file dialog fills its list from another thread: it is given a
        // moment before it is looked at.
        if (++*shownFor < 20)
            return;
        // Stopped before Look runs, since Look may process events and a further tick would enter
        // this again. The deletion is deferred because the timer is still emitting the signal that
        // runs this lambda.
        timer->stop();
        timer->deleteLater();
        // The hooks are back before Look, so a further box that Look brings up is recorded and
        // answered, not shown.
        InstallAnswerHooks();
        Look(*window);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &escape);
    });
    timer->start(10);
}

// The callbacks hold this driver's address, so they are removed first. Events still waiting are
// then handled while the manual clock is on, and only afterwards does the real clock return.
TGuiDriver::~TGuiDriver()
{
    Application->OnException = nullptr;
    SetBeepHook(nullptr);
    SetDialogHandler(nullptr);
    SetShowModalHook(nullptr);
    SetMessageBoxHook(nullptr);
    ProcessEvents();
    UseManualClock(false);
    Application->ResetForRun();
}

// Falls back step by step when Qt reports no focused widget: the active form's active control,
// that form itself, then the same for the last visible form in Screen's list. Null when no form is
// visible.
QWidget* TGuiDriver::KeyTarget() const
{
    if (QWidget* w = QApplication::focusWidget())
        return w;
    if (TCustomForm* form = Screen->GetActiveForm()) {
        if (TWinControl* c = form->GetActiveControl(); c && c->Widget())
            return c->Widget();
        return form->Widget();
    }
    for (Integer i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* form = Screen->Forms(i);
        if (!form->GetVisible())
            continue;
        if (TWinControl* c = form->GetActiveControl(); c && c->Widget())
            return c->Widget();
        return form->Widget();
    }
    return nullptr;
}

// Without a target the key is dropped silently.
void TGuiDriver::SendKey(bool Down, Word Key, TShiftState Shift, const String& Text)
{
    if (QWidget* target = KeyTarget())
        QCoreApplication::sendEvent(target, MakeKeyEvent(Down, Key, Shift, Text).get());
}

void TGuiDriver::KeyDown(Word Key, TShiftState Shift)
{
    SendKey(true, Key, Shift, KeyText(Key, Shift));
}

void TGuiDriver::KeyUp(Word Key, TShiftState Shift)
{
    SendKey(false, Key, Shift, KeyText(Key, Shift));
}

void TGuiDriver::PressKey(Word Key, TShiftState Shift)
{
    // Each half looks up its target anew, so when the press moves the focus the release goes to
    // the newly focused widget.
    KeyDown(Key, Shift);
    KeyUp(Key, Shift);
}

void TGuiDriver::QueueKey(Word Key, TShiftState Shift)
{
    // Both halves go to the widget that is the target now, even if the press later moves the
    // focus.
    QWidget* target = KeyTarget();
    if (!target)
        return;
    const String text = KeyText(Key, Shift);
    // postEvent takes ownership of the event, hence release().
    QCoreApplication::postEvent(target, MakeKeyEvent(true, Key, Shift, text).release());
    QCoreApplication::postEvent(target, MakeKeyEvent(false, Key, Shift, text).release());
}

void TGuiDriver::TypeText(const String& Text)
{
    // A character outside the basic plane is one key press with both halves.
    for (char32_t code : Text.toUcs4()) {
        const String text = String::fromUcs4(&code, 1);
        const char32_t upper = QChar::toUpper(code);
        // Only Latin letters and digits get a virtual key: "a" is sent as key A with the text "a".
        // Any other character, a Chinese one for instance, goes as Key_unknown and is carried by
        // its text alone.
        const Word vk = (upper >= u'A' && upper <= u'Z') || (code >= u'0' && code <= u'9') ? Word(upper) : 0;
        QWidget* target = KeyTarget();
        if (!target)
            return;
        QKeyEvent down(QEvent::KeyPress, vk ? VirtualKeyToQtKey(vk) : int(Qt::Key_unknown), Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &down);
        // Looked up again because handling the press may have moved the focus or closed the
        // window.
        if (QWidget* t = KeyTarget()) {
            QKeyEvent up(QEvent::KeyRelease, vk ? VirtualKeyToQtKey(vk) : int(Qt::Key_unknown), Qt::NoModifier, text);
            QCoreApplication::sendEvent(t, &up);
        }
    }
}

// Delivers finished text as an input method does, with no key events.
void TGuiDriver::CommitText(const String& Text)
{
    if (QWidget* target = KeyTarget()) {
        QInputMethodEvent e;
        e.setCommitString(Text);
        QCoreApplication::sendEvent(target, &e);
    }
}

// Shows Text as the input method's unfinished composition; it becomes part of the control's text
// only through a commit.
void TGuiDriver::Compose(const String& Text)
{
    if (QWidget* target = KeyTarget()) {
        QInputMethodEvent e(Text, {});
        QCoreApplication::sendEvent(target, &e);
    }
}

// P is in Control's client coordinates. The point travels through screen coordinates because the
// receiving widget may be a popup, a grabber or a Qt child with another origin.
void TGuiDriver::SendMouse(int Type, TControl* Control, const TPoint& P, TMouseButton Button, TShiftState Shift)
{
    // A windowless control gets its input through its parent's window.
    TPoint local = P;
    TControl* c = Control;
    while (c && !dynamic_cast<TWinControl*>(c)) {
        local = Point(local.X + c->GetLeft(), local.Y + c->GetTop());
        c = c->GetParent();
    }
    auto* win = static_cast<TWinControl*>(c);
    if (!win)
        return;
    win->HandleNeeded();
    const TPoint screen = Control->ClientToScreen(P);
    QWidget* receiver = MouseReceiver(win->Widget());
    // A page control's tab strip and a spin box's text are Qt children
    // without a control of their own.
    QWidget* child = receiver->childAt(receiver->mapFromGlobal(QPoint(screen.X, screen.Y)));
    if (qobject_cast<QTabBar*>(child) || (qobject_cast<QLineEdit*>(child) && qobject_cast<QAbstractSpinBox*>(receiver)))
        receiver = child;
    const QPoint widgetPos = receiver->mapFromGlobal(QPoint(screen.X, screen.Y));
    const auto type = QEvent::Type(Type);
    // Qt wants the buttons held after the event: a press includes its own button, a release does
    // not, so this stays empty for a release.
    Qt::MouseButtons buttons;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        buttons = QtButton(Button);
    // A move carries the buttons the shift state says are held.
    if (type == QEvent::MouseMove) {
        if (Shift.Contains(ssLeft))
            buttons |= Qt::LeftButton;
        if (Shift.Contains(ssRight))
            buttons |= Qt::RightButton;
        if (Shift.Contains(ssMiddle))
            buttons |= Qt::MiddleButton;
    }
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : QtButton(Button);
    // The focus moves before the press is delivered, so the press handler already finds it in
    // place. A press while a popup is open leaves the focus alone.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && !QApplication::activePopupWidget())
        GiveClickFocus(receiver);
    QMouseEvent e(type, QPointF(widgetPos), QPointF(widgetPos), QPointF(screen.X, screen.Y), button, buttons,
                  Modifiers(Shift));
    QCoreApplication::sendEvent(receiver, &e);
    // The X window system follows a right-button press with a context menu
    // request at the same point (the layer opens the menu on the release).
    if (type == QEvent::MouseButtonPress && Button == mbRight && !QApplication::activePopupWidget()) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, widgetPos, QPoint(screen.X, screen.Y), Modifiers(Shift));
        QCoreApplication::sendEvent(receiver, &menu);
    }
}

void TGuiDriver::MouseDown(TControl* Control, const TPoint& P, TMouseButton Button, TShiftState Shift)
{
    SendMouse(QEvent::MouseButtonPress, Control, P, Button, Shift);
}

void TGuiDriver::MouseUp(TControl* Control, const TPoint& P, TMouseButton Button, TShiftState Shift)
{
    SendMouse(QEvent::MouseButtonRelease, Control, P, Button, Shift);
}

void TGuiDriver::MouseMove(TControl* Control, const TPoint& P, TShiftState Shift)
{
    // The button passed here has no effect: a move is sent with NoButton, and the held buttons
    // come from Shift.
    SendMouse(QEvent::MouseMove, Control, P, mbLeft, Shift);
}

void TGuiDriver::Click(TControl* Control, const TPoint& P, TMouseButton Button)
{
    MouseDown(Control, P, Button);
    // The receiver is worked out again, so if the press opened a popup the release goes to that
    // popup.
    MouseUp(Control, P, Button);
}

// Sends Qt's full sequence: press, release, double-click, release. The double-click event stands
// in place of the second press.
void TGuiDriver::DoubleClick(TControl* Control, const TPoint& P)
{
    Click(Control, P);
    SendMouse(QEvent::MouseButtonDblClick, Control, P, mbLeft, {});
    MouseUp(Control, P);
}

// Asks the style where it draws the thumb. The option is filled by hand because QScrollBar's own
// initStyleOption is protected; the range, position and page step decide the thumb's place and
// length. The result is in the bar's widget coordinates.
TPoint TGuiDriver::ScrollThumbCenter(TScrollBar* Bar)
{
    Bar->HandleNeeded();
    auto* bar = static_cast<QScrollBar*>(Bar->Widget());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QPoint center =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    return Point(center.x(), center.y());
}

// Delta is in eighths of a degree, so 120 is one notch of an ordinary wheel, positive away from
// the user. A control without a window needs a parent, whose window gets the event.
void TGuiDriver::Wheel(TControl* Control, const TPoint& P, Integer Delta)
{
    auto* win = dynamic_cast<TWinControl*>(Control);
    if (!win)
        win = Control->GetParent();
    win->HandleNeeded();
    const TPoint screen = Control->ClientToScreen(P);
    const QPointF local = win->Widget()->mapFromGlobal(QPointF(screen.X, screen.Y));
    QWheelEvent e(local, QPointF(screen.X, screen.Y), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(win->Widget(), &e);
}

void TGuiDriver::DropFiles(TWinControl* Control, const TPoint& P, const QStringList& Paths)
{
    Control->HandleNeeded();
    QMimeData data;
    QList<QUrl> urls;
    for (const String& path : Paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF at(P.X, P.Y);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Control->Widget(), &enter);
    // As in a real drag, a control that does not accept the enter event gets no drop.
    if (!enter.isAccepted())
        return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Control->Widget(), &drop);
}

void TGuiDriver::AnswerMessageBoxes(std::initializer_list<Integer> Answers)
{
    // Answers add to those still waiting and are used in the order given, one for each box.
    FAnswers.insert(FAnswers.end(), Answers);
}

Integer TGuiDriver::NextAnswer(Integer DefaultId)
{
    // With no answer queued a box gets its default button.
    if (FAnswers.empty())
        return DefaultId;
    const Integer answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

void TGuiDriver::Advance(DWORD Ms)
{
    AdvanceManualClock(Ms);
}

void TGuiDriver::DragWindow(TCustomForm* Form, Integer DX, Integer DY)
{
    QWidget* window = Form->Widget();
    for (int step = 1; step <= 2; ++step) {
        // Two moves whose sum is exact: a DX of 5 goes as 2 then 3, and -5 as -2 then -3. Events
        // are handled after each, so the form also sees a position on the way.
        window->move(window->pos() + QPoint(DX / 2 + (step == 2 ? DX % 2 : 0), DY / 2 + (step == 2 ? DY % 2 : 0)));
        ProcessEvents();
    }
}

void TGuiDriver::MinimizeWindow(TCustomForm* Form)
{
    // Only the minimized bit is added, so a maximized window keeps that state for BringBackWindow
    // to return to.
    Form->Widget()->setWindowState(Form->Widget()->windowState() | Qt::WindowMinimized);
    ProcessEvents();
}

void TGuiDriver::BringBackWindow(TCustomForm* Form)
{
    QWidget* window = Form->Widget();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->activateWindow();
    ProcessEvents();
}

void TGuiDriver::ProcessEvents()
{
    Application->ProcessMessages();
}

// Renders the widget with its children into an image, so the window need not be uncovered on the
// screen.
QImage TGuiDriver::Grab(TWinControl* Control)
{
    Control->HandleNeeded();
    return Control->Widget()->grab().toImage();
}
