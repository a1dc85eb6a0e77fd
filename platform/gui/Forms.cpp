// Forms, the application object, the screen and the guard around every
// call from Qt into our code.
#include "Forms.h"

#include "Cleanup.h"
#include "ControlsWidget_p.h"
#include "Forms_p.h"
#include "Dialogs.h"
#include "Menus.h"
#include "UtilityWindows.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

namespace {

TShowModalHook& ModalHook()
{
    static TShowModalHook hook;
    return hook;
}

void InstallHintTracker();

// The modal dialogs now running, innermost last, each with the form it
// belongs to (nullptr once that form is gone) and whether a Release of the
// form waits for it.
struct TDialogHost {
    TCustomForm* Form;
    bool ReleaseWaiting;
};

std::vector<TDialogHost>& DialogHosts()
{
    static std::vector<TDialogHost> hosts;
    return hosts;
}

// Windows that take no input: those a running modal loop disabled and those
// EnableWindow switched off. User input to them (and to their children) is
// dropped, as the window system does for a disabled window; events that
// the program sends itself still arrive.
std::vector<QPointer<QWidget>>& DisabledWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// The windows of the running modal loops, innermost last.
std::vector<QPointer<QWidget>>& ModalWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// The window of the innermost modal loop, a form's or Qt's own.
QWidget* ActiveModalWindow()
{
    if (!ModalWindows().empty() && ModalWindows().back())
        return ModalWindows().back();
    return QApplication::activeModalWidget();
}

bool IsDisabledWindow(const QWidget* Window)
{
    return std::ranges::any_of(DisabledWindows(), [Window](const QPointer<QWidget>& w) { return w == Window; });
}

void SetWindowDisabled(QWidget* Window, bool Disabled)
{
    auto& list = DisabledWindows();
    std::erase_if(list, [Window](const QPointer<QWidget>& w) { return !w || w == Window; });
    if (Disabled)
        list.emplace_back(Window);
}

// The window of the innermost modal loop of a form, raised and activated
// once the events at hand are handled.
void ActivateModalWindowLater()
{
    QTimer::singleShot(0, qApp, [] {
        QWidget* modal = ModalWindows().empty() ? nullptr : ModalWindows().back().data();
        if (!modal || !modal->isVisible() || IsDisabledWindow(modal) || QApplication::activeWindow() == modal)
            return;
        modal->raise();
        modal->activateWindow();
    });
}

class TDisabledWindowFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (!Event->spontaneous() || !Watched->isWidgetType())
            return false;
        const bool toDisabled = IsDisabledWindow(static_cast<QWidget*>(Watched)->window());
        // As the window system does for a window a modal one disabled: a
        // click on it, or the window manager activating it, activates the
        // modal window instead.
        if (toDisabled && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::WindowActivate))
            ActivateModalWindowLater();
        return toDisabled && IsUserInput(Event->type());
    }

private:
    static bool IsUserInput(QEvent::Type Type)
    {
        switch (Type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove: return true;
        default: return false;
        }
    }
};

void InstallDisabledWindowFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new TDisabledWindowFilter(qApp));
}

// Disables every shown window but Modal that still takes input; the
// windows disabled, for EnableTaskWindows. Windows made later stay
// enabled: the modal form's own tool windows and dialogs.
std::vector<QPointer<QWidget>> DisableTaskWindows(QWidget* Modal)
{
    InstallDisabledWindowFilter();
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != Modal && window->isVisible() && !IsDisabledWindow(window)) {
            SetWindowDisabled(window, true);
            disabled.emplace_back(window);
        }
    return disabled;
}

void EnableTaskWindows(const std::vector<QPointer<QWidget>>& Windows)
{
    for (const QPointer<QWidget>& window : Windows)
        if (window)
            SetWindowDisabled(window, false);
}

} // namespace

bool InputBlocked(const TWinControl* Control)
{
    const QWidget* widget = Control->HandleAllocated() ? Control->Widget() : nullptr;
    return widget && IsDisabledWindow(widget->window());
}

BOOL EnableWindow(HWND wnd, BOOL enable)
{
    TWinControl* control = FindControl(wnd);
    if (!control)
        return false;
    QWidget* window = control->Widget()->window();
    const bool wasDisabled = IsDisabledWindow(window);
    if (!enable)
        InstallDisabledWindowFilter();
    SetWindowDisabled(window, !enable);
    // A window disabled while active hands the activation to the modal
    // window, as a click on it would.
    if (!enable && window == QApplication::activeWindow())
        ActivateModalWindowLater();
    return wasDisabled;
}

namespace {

QWindow* TopLevelWindowOf(HWND wnd)
{
    TWinControl* control = wnd ? FindControl(wnd) : nullptr;
    if (!control)
        return nullptr;
    QWidget* window = control->Widget()->window();
    window->winId(); // makes the window system's window
    return window->windowHandle();
}

HWND HandleOfWindow(const QWindow* Window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == Window)
            if (TWinControl* control = ControlOfWidget(widget))
                return control->GetHandle();
    return 0;
}

// Qt names a window's owner to the window system only when the window
// shows; a shown one is told here.
void NameShownOwner(const QWindow* Window, const QWindow* Owner)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !Window->isVisible())
        return;
    const xcb_window_t window = xcb_window_t(Window->winId());
    if (Owner) {
        const xcb_window_t owner = xcb_window_t(Owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                            1, &owner);
    } else {
        xcb_delete_property(connection, window, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}

} // namespace

HWND GetWindowOwner(HWND wnd)
{
    const QWindow* window = TopLevelWindowOf(wnd);
    return window ? HandleOfWindow(window->transientParent()) : 0;
}

HWND SetWindowOwner(HWND wnd, HWND owner)
{
    QWindow* window = TopLevelWindowOf(wnd);
    if (!window)
        return 0;
    const HWND previous = HandleOfWindow(window->transientParent());
    QWindow* ownerWindow = TopLevelWindowOf(owner);
    window->setTransientParent(ownerWindow);
    // A window manager keeps a dialog without an owner above all the
    // program's windows: it is a plain window while it has none.
    const Qt::WindowType type = window->type();
    if (type == Qt::Dialog || type == Qt::Window)
        window->setFlags((window->flags() & ~Qt::WindowType_Mask) | (ownerWindow ? Qt::Dialog : Qt::Window));
    NameShownOwner(window, ownerWindow);
    return previous;
}

namespace {

// The top-level window of Form when it is shown.
QWindow* ShownWindowOf(const TCustomForm* Form)
{
    if (!Form || !Form->HandleAllocated() || !Form->Widget()->window()->isVisible())
        return nullptr;
    return Form->Widget()->window()->windowHandle();
}

// Whether Window is Candidate or one of the windows Candidate belongs to:
// naming Candidate as its owner would make the owners go round.
bool AmongOwners(const QWindow* Window, const QWindow* Candidate)
{
    for (const QWindow* w = Candidate; w; w = w->transientParent())
        if (w == Window)
            return true;
    return false;
}

// While a form is modal its window is a dialog that belongs to its owner;
// it takes its own kind back afterwards. The kind is the window system's
// window's: the widget keeps its flags, and with them its place.
class TModalWindowKind {
public:
    explicit TModalWindowKind(QWidget* Widget)
    {
        NameWindowOwner(*Widget);
        FWindow = Widget->windowHandle();
        FFlags = FWindow->flags();
        FWindow->setFlags((FFlags & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    ~TModalWindowKind()
    {
        if (FWindow)
            FWindow->setFlags(FFlags);
    }
    TModalWindowKind(const TModalWindowKind&) = delete;
    TModalWindowKind& operator=(const TModalWindowKind&) = delete;

private:
    QPointer<QWindow> FWindow;
    Qt::WindowFlags FFlags;
};

} // namespace

void NameWindowOwner(QWidget& Window)
{
    if (Window.parentWidget())
        return; // Qt names the parent's window
    Window.winId(); // makes the window system's window
    QWindow* window = Window.windowHandle();
    QWindow* owner = nullptr;
    for (const TCustomForm* form : {Screen->GetActiveForm(), Application->GetMainForm()}) {
        QWindow* candidate = ShownWindowOf(form);
        if (candidate && !AmongOwners(window, candidate)) {
            owner = candidate;
            break;
        }
    }
    window->setTransientParent(owner);
}

namespace {

// Qt's file icon provider asks for its type names ("Folder", "%1 File")
// under a context of its own; the installed translations carry them under
// the file dialog's.
class TFileTypeTranslator : public QTranslator {
public:
    TFileTypeTranslator(QTranslator* Translations) : QTranslator(Translations), FTranslations(Translations) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* Context, const char* Source, const char* Disambiguation, int N) const override
    {
        if (qstrcmp(Context, "QAbstractFileIconProvider") != 0)
            return {};
        return FTranslations->translate("QFileDialog", Source, Disambiguation, N);
    }

private:
    QTranslator* FTranslations;
};

} // namespace

bool InstallQtTranslations(const String& Locale)
{
    Application->Initialize();
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QLocale(Locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new TFileTypeTranslator(translator));
    QLocale::setDefault(QLocale(Locale));
    return true;
}

void SetShowModalHook(TShowModalHook Hook)
{
    ModalHook() = std::move(Hook);
}

void RunGuarded(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (...) {
        try {
            Application->HandleException(nullptr);
        } catch (...) {
            // The report itself failed: nothing may reach Qt.
        }
    }
}

TRect FormFrameInsets(TFormBorderStyle Style)
{
    constexpr Integer caption = 19, smallCaption = 16, fixed = 3, sizing = 4;
    switch (Style) {
    case bsNone: return {};
    case bsSingle:
    case bsDialog: return Rect(fixed, fixed + caption, fixed, fixed);
    case bsSizeable: return Rect(sizing, sizing + caption, sizing, sizing);
    case bsToolWindow: return Rect(fixed, fixed + smallCaption, fixed, fixed);
    case bsSizeToolWin: return Rect(sizing, sizing + smallCaption, sizing, sizing);
    }
    return {};
}

TRect CaptionCloseRect(Integer Width, const TRect& Insets)
{
    const Integer size = Insets.Top - Insets.Left - 3;
    return Bounds(Width - Insets.Right - size - 1, Insets.Left + 1, size, size);
}

void PaintFrameAndCaption(HDC DC, const TSize& Size, const TRect& Insets, const String& Caption, bool Close)
{
    const Integer w = Size.cx, h = Size.cy;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(DC, Rect(0, 0, w, Insets.Top), face);
    FillRect(DC, Rect(0, 0, Insets.Left, h), face);
    FillRect(DC, Rect(w - Insets.Right, 0, w, h), face);
    FillRect(DC, Rect(0, h - Insets.Bottom, w, h), face);
    DeleteObject(face);
    TRect r = Rect(0, 0, w, h);
    DrawEdge(DC, r, EDGE_RAISED, BF_RECT);
    TRect caption = Rect(Insets.Left, Insets.Left, w - Insets.Right, Insets.Top - 1);
    HBRUSH bar = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    FillRect(DC, caption, bar);
    DeleteObject(bar);
    if (Close) {
        TRect close = CaptionCloseRect(w, Insets);
        DrawFrameControl(DC, close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
        caption.Right = close.Left - 2;
    }
    const Integer saved = SaveDC(DC);
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, GetSysColor(COLOR_CAPTIONTEXT));
    caption.Left += 4;
    DrawText(DC, Caption, -1, caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    RestoreDC(DC, saved);
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetAutoScroll(false); // a form keeps its size; its controls do not scroll
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    InheritBiDiMode(Application->GetBiDiMode());
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    if (OnDestroy)
        RunGuarded([&] { OnDestroy(this); });
    Screen->RemoveForm(this);
    Application->FormDestroyed(this);
    for (TDialogHost& host : DialogHosts())
        if (host.Form == this)
            host.Form = nullptr;
    // The controls go while the form is still a form.
    DestroyComponents();
}

void TCustomForm::PublishProperties(TPropPublisher& p)
{
    p.Add("ActiveControl", &TCustomForm::GetActiveControl, &TCustomForm::SetActiveControl);
    p.Add("AutoSize", &TCustomForm::GetAutoSize, &TCustomForm::SetAutoSize).Default(false);
    p.Add("BorderIcons", &TCustomForm::GetBorderIcons, &TCustomForm::SetBorderIcons);
    p.Add("BorderStyle", &TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
    p.Add("Caption", &TControl::GetCaption, &TControl::SetCaption);
    p.Add("ClientHeight", &TControl::GetClientHeight, &TControl::SetClientHeight).Range(0, MaxControlSize);
    p.Add("ClientWidth", &TControl::GetClientWidth, &TControl::SetClientWidth).Range(0, MaxControlSize);
    p.Add("FormStyle", &TCustomForm::GetFormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
    p.Add("KeyPreview", &TCustomForm::GetKeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    p.Add("Position", &TCustomForm::GetPosition, &TCustomForm::SetPosition).Default(poDesigned);
    p.Add("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(false);
    p.Add("WindowState", &TCustomForm::GetWindowState, &TCustomForm::SetWindowState).Default(wsNormal);
    p.Event("OnActivate", "TNotifyEvent", &TCustomForm::OnActivate);
    p.Event("OnClose", "TCloseEvent", &TCustomForm::OnClose);
    p.Event("OnCloseQuery", "TCloseQueryEvent", &TCustomForm::OnCloseQuery);
    p.Event("OnCreate", "TNotifyEvent", &TCustomForm::OnCreate);
    p.Event("OnDeactivate", "TNotifyEvent", &TCustomForm::OnDeactivate);
    p.Event("OnDestroy", "TNotifyEvent", &TCustomForm::OnDestroy);
    p.Event("OnHide", "TNotifyEvent", &TCustomForm::OnHide);
    p.Event("OnPaint", "TNotifyEvent", &TCustomForm::OnPaint);
    p.Event("OnShow", "TNotifyEvent", &TCustomForm::OnShow);
}

void TCustomForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    const TRect client = GetClientRect();
    FBorderStyle = Value;
    // The new frame first, so that the controls align in the kept client area.
    RecreateWnd();
    const TRect frame = NonClientBorders();
    SetBounds(GetLeft(), GetTop(), client.Width() + frame.Left + frame.Right,
              client.Height() + frame.Top + frame.Bottom);
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (FFormStyle == Value)
        return;
    FFormStyle = Value;
    RecreateWnd();
}

void TCustomForm::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    AlignControls();
}

void TCustomForm::ArrangeControls()
{
    if (FAutoSize)
        FitToControls();
    inherited::ArrangeControls();
}

void TCustomForm::FitToControls()
{
    Integer right = 0;
    Integer bottom = 0;
    bool any = false;
    for (Integer i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->GetVisible() || c->GetAlign() != alNone)
            continue;
        any = true;
        right = std::max(right, c->GetLeft() + c->GetWidth());
        bottom = std::max(bottom, c->GetTop() + c->GetHeight());
    }
    if (any)
        SetClientSize(right, bottom);
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == wsNormal && Value != wsNormal)
        FNormalBounds = GetBoundsRect();
    const bool wasMaximized = FWindowState == wsMaximized;
    FWindowState = Value;
    if (!Widget())
        return;
    if (Value == wsMinimized) {
        Widget()->showMinimized();
        return;
    }
    Widget()->setWindowState(Widget()->windowState() & ~Qt::WindowMinimized);
    if (Value == wsMaximized)
        SetBoundsRect(Screen->GetWorkAreaRect());
    else if (wasMaximized)
        SetBoundsRect(FNormalBounds);
}

TRect TCustomForm::GetNormalBounds() const
{
    return FWindowState == wsNormal ? GetBoundsRect() : FNormalBounds;
}

void TCustomForm::SetNormalBounds(const TRect& Value)
{
    if (FWindowState == wsNormal)
        SetBoundsRect(Value);
    else
        FNormalBounds = Value;
}

void TCustomForm::SetClientSize(Integer AWidth, Integer AHeight)
{
    const TRect frame = NonClientBorders();
    SetBounds(GetLeft(), GetTop(), AWidth + frame.Left + frame.Right, AHeight + frame.Top + frame.Bottom);
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    FActiveControl = Control;
    if (Control && GetVisible() && Control->CanFocus())
        Control->SetFocus();
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    Params.Style = WS_CLIPCHILDREN;
    Params.WndParent = 0;
    if (GetParent()) {
        Params.Style |= WS_CHILD | WS_CLIPSIBLINGS;
        Params.WndParent = GetParent()->GetHandle();
    }
    switch (FBorderStyle) {
    case bsNone:
        if (!GetParent())
            Params.Style |= WS_POPUP;
        break;
    case bsSizeable:
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    default: Params.Style |= WS_CAPTION | WS_DLGFRAME; break;
    }
    // A child stays inside its parent: no tool window or topmost window
    // of its own.
    if (GetParent())
        return;
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (FFormStyle == fsStayOnTop)
        Params.ExStyle |= WS_EX_TOPMOST;
}

// ---------------------------------------------------------------------------
// The menu bar

namespace {

// Runs Place whenever the watched widget is resized.
class TResizeFollower : public QObject {
public:
    TResizeFollower(QObject* parent, std::function<void()> place) : QObject(parent), FPlace(std::move(place)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            FPlace();
        return false;
    }

private:
    std::function<void()> FPlace;
};

} // namespace

Integer TCustomForm::MenuBarHeight() const
{
    return FMenu ? GetSystemMetrics(SM_CYMENU) + 1 : 0;
}

TRect TCustomForm::NonClientBorders() const
{
    TRect borders = FormFrameInsets(FBorderStyle);
    borders.Top += MenuBarHeight();
    return borders;
}

// The client area keeps its size; the form grows by the bar.
void TCustomForm::SetMenu(TMainMenu* Value)
{
    if (FMenu == Value)
        return;
    const TRect client = GetClientRect();
    if (FMenu)
        FMenu->RemoveFreeNotification(this);
    FMenu = Value;
    if (FMenu)
        FMenu->FreeNotification(this);
    SetClientSize(client.Width(), client.Height());
    FrameChanged();
    MakeMenuBar(Widget());
}

void TCustomForm::MakeMenuBar(QWidget* FormWidget)
{
    delete FMenuBar;
    if (!FMenu || !FormWidget)
        return;
    QMenuBar* bar = FMenu->CreateMenuBar(FormWidget);
    FMenuBar = bar;
    auto place = [this, bar] {
        const TPoint client = ClientOffsetInWidget();
        bar->setGeometry(client.X, client.Y - MenuBarHeight(), GetClientWidth(), MenuBarHeight());
    };
    FormWidget->installEventFilter(new TResizeFollower(bar, place));
    place();
    bar->show();
}

bool TCustomForm::IsShortCut(Word Key, TShiftState Shift)
{
    return FMenu && FMenu->IsShortCut(Key, Shift);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        delete FMenuBar;
    }
}

QWidget* TCustomForm::CreateWidget(const TCreateParams& Params)
{
    if (GetParent()) {
        QWidget* widget = TScrollingWinControl::CreateWidget(Params);
        MakeMenuBar(widget);
        return widget;
    }
    Qt::WindowFlags flags = Qt::Window;
    if (FBorderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    if (Params.ExStyle & WS_EX_TOOLWINDOW)
        flags |= Qt::Tool;
    if (Params.ExStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    // A borderless tool window (a drop-down) shown while a modal window is
    // up belongs to that window, so that it takes input beside it.
    QWidget* owner = FBorderStyle == bsNone && (flags & Qt::Tool) ? ActiveModalWindow() : nullptr;
    auto* widget = new TCustomDrawnWidget(this, owner, flags);
    widget->setWindowTitle(GetCaption());
    // The control that holds the focus always shows it, however the focus
    // came there: Qt's styles draw the focus frame only in a window marked
    // as changed by keyboard.
    widget->setAttribute(Qt::WA_KeyboardFocusChange);
    MakeMenuBar(widget);
    return widget;
}

// The widget of a window is its client area and the window system draws
// the frame; the widget of a child holds the frame the form draws.
TRect TCustomForm::WidgetGeometry() const
{
    if (GetParent())
        return TScrollingWinControl::WidgetGeometry();
    const TRect frame = FormFrameInsets(FBorderStyle);
    return Rect(GetLeft() + frame.Left, GetTop() + frame.Top, GetLeft() + GetWidth() - frame.Right,
                GetTop() + GetHeight() - frame.Bottom);
}

TPoint TCustomForm::ClientOffsetInWidget() const
{
    return GetParent() ? TScrollingWinControl::ClientOffsetInWidget() : Point(0, MenuBarHeight());
}

void TCustomForm::SetParent(TWinControl* AParent)
{
    if (AParent == GetParent())
        return;
    // The window is made again, as a child or on its own.
    DestroyHandle();
    TScrollingWinControl::SetParent(AParent);
    if (GetVisible() && !GetComponentState().Contains(csDestroying)) {
        HandleNeeded();
        Widget()->show();
    }
}

// A form docked into a site has a close button in its caption.
void TCustomForm::PaintNonClient(HDC DC)
{
    if (GetParent() && FBorderStyle != bsNone)
        PaintFrameAndCaption(DC, TSize{GetWidth(), GetHeight()}, FormFrameInsets(FBorderStyle), GetCaption(),
                             ControlState().Contains(csDocking));
}

void TCustomForm::WMNCHitTest(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (!GetParent() || Message.Message.Result != HTBORDER)
        return;
    const TSmallPoint screen = LParamToSmallPoint(Message.Message.LParam);
    const TPoint client = ScreenToClient(Point(screen.x, screen.y));
    const TRect frame = FormFrameInsets(FBorderStyle);
    const TPoint p = Point(client.X + ClientOffsetInWidget().X, client.Y + ClientOffsetInWidget().Y);
    if (ControlState().Contains(csDocking) && PtInRect(CaptionCloseRect(GetWidth(), frame), p))
        Message.Message.Result = HTCLOSE;
    else if (p.Y >= frame.Left && p.Y < frame.Top)
        Message.Message.Result = HTCAPTION;
}

void TCustomForm::PaintWindow(HDC DC)
{
    FCanvas->BeginPaint(DC);
    auto end = qScopeGuard([canvas = FCanvas.get()] { canvas->EndPaint(); });
    Paint();
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TCustomForm::PlaceOnFirstShow()
{
    if (GetAlign() == alClient || FWindowState == wsMaximized) {
        SetBoundsRect(Screen->GetWorkAreaRect());
        return;
    }
    if (FPlaced)
        return;
    FPlaced = true;
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
        const TRect area = FPosition == poScreenCenter ? Rect(0, 0, Screen->GetWidth(), Screen->GetHeight())
                                                       : Screen->GetWorkAreaRect();
        SetBounds(area.Left + (area.Width() - GetWidth()) / 2, area.Top + (area.Height() - GetHeight()) / 2,
                  GetWidth(), GetHeight());
    }
}

void TCustomForm::Show()
{
    SetVisible(true);
    if (Widget()) {
        Widget()->raise();
        Widget()->activateWindow();
    }
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

void TCustomForm::CMParentBiDiModeChanged(TMessageView& Message)
{
    if (GetParent() || !GetParentBiDiMode())
        inherited::Dispatch(Message.Message);
    else
        InheritBiDiMode(Application->GetBiDiMode());
}

// A window's title is the window system's; a form inside another window
// paints its caption in the frame it draws.
void TCustomForm::CMTextChanged(TMessageView&)
{
    if (!HandleAllocated())
        return;
    if (GetParent())
        Invalidate();
    else
        Widget()->setWindowTitle(GetCaption());
}

void TCustomForm::CMVisibleChanged(TMessageView&)
{
    if (GetVisible()) {
        HandleNeeded();
        PlaceOnFirstShow();
        RunGuarded([&] { DoShow(); });
        if (!GetVisible())
            return; // OnShow hid the form again
        Widget()->show();
        if (Widget()->testAttribute(Qt::WA_ShowWithoutActivating))
            return; // SetWindowPos with SWP_NOACTIVATE
        Widget()->activateWindow();
        TWinControl* first = FActiveControl ? FActiveControl : FindNextControl(nullptr, true, true, false);
        if (first && first->CanFocus())
            FocusControl(first);
    } else {
        DoHide();
        if (Widget())
            Widget()->hide();
        if (Screen->GetActiveForm() == this)
            Screen->SetActiveForm(nullptr);
    }
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::WMActivate(TWMActivate& Message)
{
    const bool active = Message.Active() != WA_INACTIVE;
    if (active == FActive)
        return;
    FActive = active;
    if (active) {
        Screen->SetActiveForm(this);
        Activate();
    } else {
        Deactivate();
    }
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Close()
{
    EndSizeMove();
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    if (Application->GetMainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::WMClose(TMessageView&)
{
    Close();
}

void TCustomForm::Release()
{
    PostMessage(GetHandle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessageView&)
{
    bool waiting = false;
    for (TDialogHost& host : DialogHosts())
        if (host.Form == this)
            host.ReleaseWaiting = waiting = true;
    if (!waiting)
        delete this;
}

TFormDialogScope::TFormDialogScope()
{
    DialogHosts().push_back({Screen->GetActiveForm(), false});
}

// A held-back Release is asked again: it runs at the next message handling,
// or waits for an outer dialog of the same form.
TFormDialogScope::~TFormDialogScope()
{
    const TDialogHost host = DialogHosts().back();
    DialogHosts().pop_back();
    if (host.Form && host.ReleaseWaiting)
        host.Form->Release();
}

void TCustomForm::CloseModal()
{
    EndSizeMove();
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        FModalResult = mrNone;
    else if (action == caFree)
        Release();
}

Integer TCustomForm::ShowModal()
{
    if (GetVisible() || !GetEnabled() || FModal)
        throw EInvalidOperation("Cannot make a visible window modal");
    SendCancelMode();
    FModal = true;
    FModalResult = mrNone;
    HandleNeeded();
    const TModalWindowKind kind(Widget());
    // The layer disables the other windows itself rather than through Qt's
    // modality, so that one of them can take input again while this loop
    // runs (a script paused in the designer behind a modal preview).
    const std::vector<QPointer<QWidget>> disabled = DisableTaskWindows(Widget());
    ModalWindows().emplace_back(Widget());
    struct Restore {
        TCustomForm* form;
        const std::vector<QPointer<QWidget>>& disabled;
        ~Restore()
        {
            form->FModal = false;
            ModalWindows().pop_back();
            EnableTaskWindows(disabled);
        }
    } restore{this, disabled};
    // The window that was active gets the input back when the form closes.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    Show();
    const TRestorer<TWidgetBridge*> loop(TWidgetBridge::NativeSender, nullptr);
    for (;;) {
        if (FModalResult != mrNone) {
            CloseModal();
            if (FModalResult != mrNone)
                break;
        }
        if (Application->Terminated()) {
            FModalResult = mrCancel;
            break;
        }
        if (ModalHook()) {
            // The test driver acts once the window is up; what it leaves
            // open is cancelled.
            Application->ProcessMessages();
            ModalHook()(*this);
            if (FModalResult != mrNone)
                CloseModal();
            if (FModalResult == mrNone)
                FModalResult = mrCancel;
            break;
        }
        Application->HandleMessage();
    }
    Hide();
    if (previous && previous->isVisible())
        previous->activateWindow();
    return FModalResult;
}

// Tab moves through the tab order; arrows too when the focused control does
// not want them; other keys go to the controls (default and cancel buttons).
void TCustomForm::CMDialogKey(TCMDialogKey& Message)
{
    const TShiftState shift = KeyboardStateToShiftState();
    switch (Message.CharCode()) {
    case VK_TAB:
        if (!shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
            SelectNext(FFocusedControl, !shift.Contains(ssShift), true);
            Message.Result = 1;
            return;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (FFocusedControl) {
            const bool forward = Message.CharCode() == VK_RIGHT || Message.CharCode() == VK_DOWN;
            SelectNext(FFocusedControl, forward, false);
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TScrollingWinControl::Dispatch(Message.Message);
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    FActiveControl = Control;
    if (!Control->HandleAllocated())
        return;
    QWidget* w = Control->Widget();
    w->setFocus(Qt::OtherFocusReason);
    // Without an active window Qt only remembers the focus; the control
    // counts as focused for the form all the same, unless the control that
    // had it took it back while leaving (a failed write).
    if (!w->hasFocus() && FActiveControl == Control)
        SetFocusedControl(Control);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    if (GetComponentState().Contains(csDestroying) || (Control && !ContainsControl(Control)))
        return false;
    if (Control == FFocusedControl) {
        FActiveControl = Control;
        return true;
    }
    TWinControl* old = FFocusedControl;
    FFocusedControl = Control;
    FActiveControl = Control;
    // CM_EXIT up from the old control to the common parent, CM_ENTER down
    // from there to the new one.
    for (TWinControl* c = old; c && c != this && !c->ContainsControl(Control); c = c->GetParent())
        c->Perform(CM_EXIT);
    std::vector<TWinControl*> entering;
    for (TWinControl* c = Control; c && c != this && !(old && c->ContainsControl(old)); c = c->GetParent())
        entering.push_back(c);
    for (auto it = entering.rbegin(); it != entering.rend(); ++it)
        (*it)->Perform(CM_ENTER);
    if (FFocusedControl != Control)
        return false;
    TMessage notice{CM_FOCUSCHANGED, 0, LPARAM(Control), 0};
    Broadcast(notice);
    return true;
}

void TCustomForm::ControlRemoved(TWinControl* Control)
{
    if (FFocusedControl && Control->ContainsControl(FFocusedControl))
        FFocusedControl = nullptr;
    if (FActiveControl && Control->ContainsControl(FActiveControl))
        FActiveControl = nullptr;
}

namespace {

// The system command that minimises a window (SC_MINIMIZE).
constexpr WPARAM MinimizeCommand = 0xF020;

// The windows the application minimised, with the state each had.
std::vector<std::pair<TCustomForm*, TWindowState>>& MinimizedForms()
{
    static std::vector<std::pair<TCustomForm*, TWindowState>> forms;
    return forms;
}

// The user brought back one of the windows the application minimised:
// the whole application comes back, as its one task-bar entry would.
void RestoreApplicationFrom(TCustomForm* Form)
{
    if (Form->Widget()->isMinimized())
        return; // shown minimised, not brought back
    const auto& minimized = MinimizedForms();
    if (std::any_of(minimized.begin(), minimized.end(), [Form](const auto& entry) { return entry.first == Form; }))
        Application->Restore();
}

// The window manager minimised or restored the window (its title-bar
// button, the task bar): the form's state follows, a window the application
// minimised brings the application back, and a minimise reaches
// the form as the system's minimise command first, as if it had been asked.
void FollowWindowManagerState(TCustomForm* Form)
{
    const bool minimized = Form->Widget()->isMinimized();
    if (minimized == (Form->GetWindowState() == wsMinimized))
        return;
    if (!minimized) {
        Form->SetWindowState(wsNormal);
        RestoreApplicationFrom(Form);
        return;
    }
    Form->Perform(WM_SYSCOMMAND, MinimizeCommand);
    if (Form->GetWindowState() != wsMinimized)
        Form->SetWindowState(wsMinimized);
}

} // namespace

// Window-level events of the form's widget: the user moved, resized,
// closed, activated or deactivated the window.
bool TCustomForm::HandleWindowEvent(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Close:
        Event->ignore();
        RunGuarded([&] { Perform(WM_CLOSE); });
        return true;
    case QEvent::WindowActivate:
        RunGuarded([&] {
            RestoreApplicationFrom(this);
            Perform(WM_ACTIVATE, WA_ACTIVE);
        });
        return false;
    case QEvent::WindowStateChange:
        RunGuarded([&] { FollowWindowManagerState(this); });
        return false;
    case QEvent::WindowDeactivate:
        // LParam: the window being activated instead, when it is ours.
        RunGuarded([&] {
            TWinControl* next = ControlOfWidget(QApplication::activeWindow());
            Perform(WM_ACTIVATE, WA_INACTIVE, next && next != this ? LPARAM(next->GetHandle()) : 0);
        });
        return false;
    case QEvent::Resize:
    case QEvent::Move:
        RunGuarded([&] {
            if (FollowWidgetGeometry())
                AwaitSizeMoveEnd();
        });
        return false;
    default:
        return false;
    }
}

bool TCustomForm::FollowWidgetGeometry()
{
    if (!Widget() || !Widget()->isVisible() || GetParent())
        return false;
    const QRect g = Widget()->geometry();
    const TRect frame = FormFrameInsets(FBorderStyle);
    const TRect outer = Rect(g.left() - frame.Left, g.top() - frame.Top, g.left() + g.width() + frame.Right,
                             g.top() + g.height() + frame.Bottom);
    if (outer == GetBoundsRect())
        return false;
    SetBoundsRect(outer);
    return true;
}

namespace {

constexpr UINT_PTR SizeMoveTimer = 0x534D;
// The window system reports a drag as a run of moves; this long without
// one, the drag is over.
constexpr UINT SizeMoveSettleMs = 250;

} // namespace

void TCustomForm::AwaitSizeMoveEnd()
{
    FSizeMoving = true;
    SetTimer(GetHandle(), SizeMoveTimer, SizeMoveSettleMs, [this](HWND, UINT, UINT_PTR, DWORD) { EndSizeMove(); });
}

void TCustomForm::EndSizeMove()
{
    if (!FSizeMoving)
        return;
    FSizeMoving = false;
    KillTimer(GetHandle(), SizeMoveTimer);
    Perform(WM_EXITSIZEMOVE);
}

// ---------------------------------------------------------------------------
// TApplication

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    inherited::GetChildren(Proc, Root);
    for (Integer i = 0; i < GetComponentCount(); ++i) {
        TComponent* owned = GetComponent(i);
        if (!dynamic_cast<TControl*>(owned))
            Proc(owned);
    }
}

void TDataModule::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    for (Integer i = 0; i < GetComponentCount(); ++i)
        Proc(GetComponent(i));
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    // Scripts recognise forms and data modules by their class names.
    RegisterClasses({TForm::StaticClass(), TDataModule::StaticClass()});
    SetShowMessageHandler(ShowMessageDialog);
}

namespace {

// The application's own window: never shown, it owns the top-level windows
// that belong to no form.
class TApplicationWindow : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TWinControl::CreateParams(Params);
        Params.Style = WS_POPUP;
        Params.WndParent = 0;
    }
};

} // namespace

// The windows it owns go before it.
TApplication::~TApplication()
{
    DestroyComponents();
    delete FWindow;
}

HWND TApplication::GetHandle()
{
    if (!FWindow) {
        FWindow = new TApplicationWindow(nullptr);
        FWindow->SetVisible(false);
    }
    return FWindow->GetHandle();
}

namespace {

// Each dialog of Qt's own (the message, input, file, colour, font and print
// dialogs) names its owner as it shows.
class TDialogOwnerNamer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(Watched); dialog && dialog->isWindow())
                NameWindowOwner(*dialog);
        return false;
    }
};

// Every form hears WM_ACTIVATEAPP (WParam 1: the application became the
// active one, 0: another application did) when Qt's application state
// changes between active and not.
void InstallActivateAppNotice()
{
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState State) {
        static bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        const bool nowActive = State == Qt::ApplicationActive;
        if (nowActive == active)
            return;
        active = nowActive;
        // A handler may free forms: each is told only while it lives.
        std::vector<TCustomForm*> targets;
        for (Integer i = 0; i < Screen->FormCount(); ++i)
            targets.push_back(Screen->Forms(i));
        const auto alive = [](TCustomForm* Form) {
            for (Integer i = 0; i < Screen->FormCount(); ++i)
                if (Screen->Forms(i) == Form)
                    return true;
            return false;
        };
        for (TCustomForm* form : targets)
            if (alive(form))
                form->Perform(WM_ACTIVATEAPP, nowActive);
    });
}

} // namespace

void TApplication::Initialize()
{
    if (QCoreApplication::instance())
        return;
    new QApplication(ProgramArgumentCount(), ProgramArguments()); // lives for the whole run
    InstallPopupPressRecorder();
    InstallHintTracker();
    InstallUtilityWindowWatcher();
    InstallActivateAppNotice();
    qApp->installEventFilter(new TDialogOwnerNamer(qApp));
}

void TApplication::Initialize(int& argc, char** argv)
{
    SetProgramArguments(argc, argv);
    Initialize();
}

void TApplication::Run()
{
    Initialize();
    if (FMainForm)
        FMainForm->Show();
    while (!FTerminated)
        HandleMessage();
}

void TApplication::ProcessMessages()
{
    Initialize();
    const TRestorer<TWidgetBridge*> loop(TWidgetBridge::NativeSender, nullptr);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (DispatchNextPostedMessage()) {
    }
}

void TApplication::HandleMessage()
{
    Initialize();
    const TRestorer<TWidgetBridge*> loop(TWidgetBridge::NativeSender, nullptr);
    if (DispatchNextPostedMessage())
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate()
{
    if (FTerminated)
        return;
    FTerminated = true;
    if (QCoreApplication::instance())
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User)); // wake the loop
}

void TApplication::HandleException(TObject* Sender)
{
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    } catch (const std::exception& e) {
        const Exception wrapped(String::fromUtf8(e.what()));
        if (OnException)
            OnException(Sender, wrapped);
        else
            ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& E)
{
    MessageBox(E.Message(), GetTitle(), MB_OK | MB_ICONSTOP);
}

String TApplication::GetTitle() const
{
    return FTitle.isEmpty() ? QFileInfo(GetExeName()).completeBaseName() : FTitle;
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags)
{
    TCustomForm* owner = Screen->GetActiveForm();
    return ::MessageBox(owner && owner->HandleAllocated() ? owner->GetHandle() : 0, Text, Caption, Flags);
}

// Every shown window goes down with the application.
void TApplication::Minimize()
{
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (!form->GetVisible() || form->GetWindowState() == wsMinimized)
            continue;
        MinimizedForms().emplace_back(form, form->GetWindowState());
        form->SetWindowState(wsMinimized);
    }
}

void TApplication::Restore()
{
    for (const auto& [form, state] : std::exchange(MinimizedForms(), {}))
        form->SetWindowState(state);
}

String TApplication::GetExeName() const
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : String();
}

void TApplication::SetBiDiMode(TBiDiMode Value)
{
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        Screen->Forms(i)->Perform(CM_PARENTBIDIMODECHANGED);
}

void TApplication::FormDestroyed(TCustomForm* Form)
{
    if (FMainForm == Form)
        FMainForm = nullptr;
    std::erase_if(MinimizedForms(), [Form](const auto& Entry) { return Entry.first == Form; });
}

// ---------------------------------------------------------------------------
// TApplication: hints

namespace {

// The hint of a control: its own, else the nearest parent's.
String HintOf(const TControl* Control)
{
    for (const TControl* c = Control; c; c = c->GetParent())
        if (!c->GetHint().isEmpty())
            return c->GetHint();
    return {};
}

// The deepest control under screen point P, starting from the control of
// widget w; windowless and disabled controls count.
TControl* ControlUnder(QWidget* w, const TPoint& P)
{
    TControl* c = ControlOfWidget(w);
    while (auto* win = dynamic_cast<TWinControl*>(c)) {
        TControl* child = win->ControlAtPos(win->ScreenToClient(P), true);
        if (!child)
            break;
        c = child;
    }
    return c;
}

// Follows the pointer over all windows of the application for the hints.
// A press or a key, or the pointer leaving a window, ends the hint.
class THintTracker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const TPoint p = Point(g.x(), g.y());
            // The control asked about its hint reads the pointer there.
            SetCursorPos(p.X, p.Y);
            RunGuarded([&] {
                TControl* control = ControlUnder(widget, p);
                if (!dynamic_cast<THintWindow*>(control))
                    Application->HintMouseMove(control, p);
            });
            break;
        }
        case QEvent::Leave:
            if (widget->isWindow())
                RunGuarded([] { Application->CancelHint(); });
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            RunGuarded([] { Application->CancelHint(); });
            break;
        default:
            break;
        }
        return false;
    }
};

// How far below the pointer's hot spot the pointer image reaches.
Integer CursorHeightMargin()
{
    return GetSystemMetrics(SM_CYCURSOR) - CursorHotSpot(GetCursor()).Y;
}

THintWindow* NewHintWindow(THintWindowClass Class)
{
    if (!ClassInheritsFrom(Class, THintWindow::StaticClass()))
        throw EInvalidOperation("Hint window class expected");
    return static_cast<THintWindow*>(CreateInstance(Class, nullptr));
}

void InstallHintTracker()
{
    qApp->installEventFilter(new THintTracker(qApp));
}

} // namespace

void TApplication::SetShowHint(bool Value)
{
    FShowHint = Value;
    if (!Value)
        CancelHint();
}

void TApplication::SetHint(const String& Value)
{
    if (FHint == Value)
        return;
    FHint = Value;
    if (OnHint)
        OnHint(this);
}

THintWindow* TApplication::ShownHintWindow() const
{
    return FHintWindow && FHintWindow->GetVisible() ? FHintWindow.get() : nullptr;
}

// A new control, or the pointer leaving CursorRect, starts the cycle
// again: the shown hint goes, the control may change the pause, and the
// hint shows when the pause is over (at once for 0). Moving on while a
// hint shows waits the short pause, or the hint's ReshowTimeout inside the
// same control.
void TApplication::HintMouseMove(TControl* Control, const TPoint& P)
{
    FHintMousePos = P;
    SetHint(GetLongHint(HintOf(Control)));
    TControl* hintControl = Control;
    while (hintControl && !hintControl->GetShowHint())
        hintControl = hintControl->GetParent();
    if (!FShowHint || !hintControl) {
        CancelHint();
        return;
    }
    if (hintControl == FHintControl && PtInRect(FHintCursorRect, hintControl->ScreenToClient(P)))
        return;
    const bool wasActive = FHintActive;
    Integer pause = FHintPause;
    if (wasActive)
        pause = hintControl == FHintControl && FHintReshowTimeout > 0 ? FHintReshowTimeout : FHintShortPause;
    StopHintTimer();
    HideHintWindow();
    SetHintControl(hintControl);
    FHintCursorRect = hintControl->GetClientRect();
    hintControl->Perform(CM_HINTSHOWPAUSE, wasActive, LPARAM(&pause));
    if (pause <= 0)
        ActivateHint(P);
    else
        StartHintTimer(pause, THintTimerMode::Show);
}

void TApplication::CancelHint()
{
    StopHintTimer();
    HideHintWindow();
    SetHintControl(nullptr);
    FHintCursorRect = {};
}

// When the control refuses or gives no text, nothing shows and the next
// move of the pointer starts the cycle again.
void TApplication::ActivateHint(const TPoint& CursorPos)
{
    StopHintTimer();
    if (!FShowHint || !FHintControl)
        return;
    THintInfo info = DefaultHintInfo(CursorPos);
    const bool refused = FHintControl->Perform(CM_HINTSHOW, 0, LPARAM(&info)) != 0;
    if (refused || info.HintStr.isEmpty() || !FHintControl) {
        HideHintWindow();
        FHintCursorRect = {};
        return;
    }
    ShowHintWindow(info);
    FHintCursorRect = info.CursorRect;
    FHintReshowTimeout = info.ReshowTimeout;
    if (info.HideTimeout > 0)
        StartHintTimer(info.HideTimeout, THintTimerMode::Hide);
}

THintInfo TApplication::DefaultHintInfo(const TPoint& CursorPos) const
{
    THintInfo info;
    info.HintControl = FHintControl;
    info.HintWindowClass = FHintWindowClass;
    info.HintPos = Point(CursorPos.X, CursorPos.Y + CursorHeightMargin());
    info.HintMaxWidth = Screen->GetWidth();
    info.HintColor = FHintColor;
    info.CursorRect = FHintControl->GetClientRect();
    info.CursorPos = FHintControl->ScreenToClient(CursorPos);
    info.HideTimeout = FHintHidePause;
    info.HintStr = GetShortHint(HintOf(FHintControl));
    return info;
}

// The window of the requested class shows at HintPos, sized by the class.
void TApplication::ShowHintWindow(const THintInfo& Info)
{
    const THintWindowClass requested = Info.HintWindowClass ? Info.HintWindowClass : FHintWindowClass;
    if (!FHintWindow || FHintWindow->ClassType() != requested) {
        FHintWindow.reset();
        FHintWindow.reset(NewHintWindow(requested));
    }
    FHintWindow->SetColor(Info.HintColor);
    TRect r = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
    OffsetRect(r, Info.HintPos.X, Info.HintPos.Y);
    FHintWindow->ActivateHintData(r, Info.HintStr, Info.HintData);
    FHintActive = true;
}

void TApplication::HideHintWindow()
{
    if (FHintWindow)
        FHintWindow->SetVisible(false);
    FHintActive = false;
}

void TApplication::SetHintControl(TControl* Control)
{
    if (FHintControl == Control)
        return;
    if (FHintControl)
        FHintControl->RemoveFreeNotification(this);
    FHintControl = Control;
    if (Control)
        Control->FreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FHintControl) {
        FHintControl = nullptr;
        CancelHint();
    }
}

void TApplication::StartHintTimer(Integer Ms, THintTimerMode Mode)
{
    StopHintTimer();
    FHintTimerMode = Mode;
    FHintTimer = SetTimer(0, 0, UINT(Ms), [this](HWND, UINT, UINT_PTR, DWORD) { HintTimerExpired(); });
}

void TApplication::StopHintTimer()
{
    if (FHintTimer)
        KillTimer(0, FHintTimer);
    FHintTimer = 0;
}

// A hint hidden after its time stays away while the pointer stays in
// CursorRect.
void TApplication::HintTimerExpired()
{
    const THintTimerMode mode = FHintTimerMode;
    StopHintTimer();
    if (mode == THintTimerMode::Show)
        ActivateHint(FHintMousePos);
    else
        HideHintWindow();
}

// ---------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FHintFont(std::make_unique<TFont>())
{
    FHintFont->SetColor(clInfoText);
}

namespace {
std::vector<TMonitorInfo>& FakeMonitors()
{
    static std::vector<TMonitorInfo> fake;
    return fake;
}

TRect FromQRect(const QRect& r)
{
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

// How far apart two rectangles lie (0 when they touch or overlap).
Int64 RectDistance(const TRect& A, const TRect& B)
{
    const Int64 dx = std::max<Int64>({0, Int64(B.Left) - A.Right, Int64(A.Left) - B.Right});
    const Int64 dy = std::max<Int64>({0, Int64(B.Top) - A.Bottom, Int64(A.Top) - B.Bottom});
    return dx * dx + dy * dy;
}

Int64 OverlapArea(const TRect& A, const TRect& B)
{
    const Int64 w = Int64(std::min(A.Right, B.Right)) - std::max(A.Left, B.Left);
    const Int64 h = Int64(std::min(A.Bottom, B.Bottom)) - std::max(A.Top, B.Top);
    return w > 0 && h > 0 ? w * h : 0;
}
} // namespace

std::vector<TMonitorInfo> Monitors()
{
    if (!FakeMonitors().empty())
        return FakeMonitors();
    Application->Initialize();
    std::vector<TMonitorInfo> result;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        result.push_back({FromQRect(primary->geometry()), FromQRect(primary->availableGeometry())});
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            result.push_back({FromQRect(s->geometry()), FromQRect(s->availableGeometry())});
    if (result.empty())
        result.push_back({Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768)});
    return result;
}

void SetMonitorsForTesting(std::vector<TMonitorInfo> Fake)
{
    FakeMonitors() = std::move(Fake);
}

Integer TScreen::GetWidth() const
{
    return Monitors().front().Bounds.Width();
}

Integer TScreen::GetHeight() const
{
    return Monitors().front().Bounds.Height();
}

TRect TScreen::GetWorkAreaRect() const
{
    return Monitors().front().WorkArea;
}

TRect TScreen::WorkAreaNear(const TRect& R) const
{
    const std::vector<TMonitorInfo> all = Monitors();
    const TMonitorInfo* best = &all.front();
    Int64 bestOverlap = -1;
    Int64 bestDistance = 0;
    for (const TMonitorInfo& m : all) {
        const Int64 overlap = OverlapArea(R, m.Bounds);
        const Int64 distance = RectDistance(R, m.Bounds);
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &m;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best->WorkArea;
}

TWinControl* TScreen::GetActiveControl() const
{
    return FActiveForm ? FActiveForm->GetActiveControl() : nullptr;
}

// A cursor other than crDefault shows over every window of the program.
// Callers nest it by saving the old value and setting it back.
void TScreen::SetCursor(TCursor Value)
{
    if (Value == FCursor)
        return;
    Application->Initialize();
    if (FCursor != crDefault)
        QApplication::restoreOverrideCursor();
    FCursor = Value;
    if (Value != crDefault)
        QApplication::setOverrideCursor(CursorOfHandle(Cursors(Value)));
}

HCURSOR TScreen::Cursors(TCursor Index) const
{
    auto it = FCursors.find(Index);
    return it != FCursors.end() ? it->second : StandardCursorHandle(Index);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle)
{
    if (Handle)
        FCursors[Index] = Handle;
    else
        FCursors.erase(Index);
}

std::vector<String> TScreen::Fonts() const
{
    Application->Initialize();
    const QStringList families = QFontDatabase::families();
    return {families.begin(), families.end()};
}

void TScreen::RemoveForm(TCustomForm* Form)
{
    std::erase(FForms, Form);
    if (FActiveForm == Form)
        FActiveForm = nullptr;
}
