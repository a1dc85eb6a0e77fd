// Forms, the application object and the screen.
#pragma once

#include "Controls.h"
#include "HintWindow.h"
#include "ScrollBars.h"

#include <QPointer>

#include <algorithm>

#include <map>
#include <type_traits>

class QEvent;
class QMenuBar;
class TMainMenu;

using TModalResult = Integer;
enum : TModalResult {
    mrNone = 0,
    mrOk = IDOK,
    mrCancel = IDCANCEL,
    mrAbort = IDABORT,
    mrRetry = IDRETRY,
    mrIgnore = IDIGNORE,
    mrYes = IDYES,
    mrNo = IDNO,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
DECLARE_ENUM_TYPEINFO(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
DECLARE_ENUM_TYPEINFO(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
DECLARE_SET_TYPEINFO(TBorderIcons, TBorderIcon)
DECLARE_ENUM_TYPEINFO(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                      poDesktopCenter)
DECLARE_ENUM_TYPEINFO(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
DECLARE_ENUM_TYPEINFO(TWindowState, wsNormal, wsMinimized, wsMaximized)

// The classic frame around a form's client area for each border style:
// Left, Top (caption included), Right and Bottom widths.
TRect FormFrameInsets(TFormBorderStyle Style);

// Bevels of a control's frame, as panels and scrolling controls have them.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = Set<TBevelEdge>;
using TBevelWidth = Integer;
DECLARE_ENUM_TYPEINFO(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
DECLARE_ENUM_TYPEINFO(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
DECLARE_ENUM_TYPEINFO(TBevelEdge, beLeft, beTop, beRight, beBottom)
DECLARE_SET_TYPEINFO(TBevelEdges, TBevelEdge)

// The bevels of a frame. A panel draws the kind's edge (2 pixels, 1 when
// flat) on the chosen edges outside its client area and the outer and then
// the inner cut, each Width pixels, inside it. Other windowed controls
// have an edge only with a kind: the outer and then the inner cut, each
// Width pixels on the chosen edges, flat or soft as the kind says.
struct TBevelFrame {
    TBevelCut Inner = bvNone;
    TBevelCut Outer = bvNone;
    TBevelWidth Width = 1;
    TBevelKind Kind = bkNone;
    TBevelEdges Edges{beLeft, beTop, beRight, beBottom};

    // A panel's kind edge: its widths on each side, and its drawing.
    TRect KindBorders() const;
    void PaintKind(HDC DC, const TRect& Rect) const;
    // A panel's cuts inside Rect; the rectangle inside them.
    TRect PaintCuts(HDC DC, TRect Rect) const;
    // A windowed control's edge: its widths on each side, and its drawing
    // inside Rect.
    TRect EdgeBorders() const;
    void PaintEdges(HDC DC, TRect Rect) const;
};

class TScrollingWinControl;

// One scroll bar of a scrolling window: how long the contents are along its
// axis (Range) and how far they are scrolled (Position). The bar shows while
// it is Visible and the contents are longer than the client area; a hidden
// bar leaves the contents unscrolled.
class TControlScrollBar : public TPersistent {
    T_CLASS(TControlScrollBar, TPersistent)
public:
    TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind);
    ~TControlScrollBar() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TScrollBarKind GetKind() const { return FKind; }
    Integer GetIncrement() const { return FIncrement; }
    void SetIncrement(Integer Value);
    // Kept between 0 and the last position that still fills the client area.
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value);
    // With AutoScroll the control measures it from its children.
    Integer GetRange() const { return FRange; }
    void SetRange(Integer Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Whether dragging the thumb scrolls at once or only when it is let go.
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    bool IsScrollBarVisible() const { return FShown; }
    // The bar control, made when the bar first shows; nullptr before.
    TScrollBar* GetBar() const { return FBar.get(); }

private:
    friend class TScrollingWinControl;
    // The client extent along the bar's axis.
    Integer ClientExtent() const;
    void PlaceBar(const TRect& Bounds);
    void BarScrolled(TScrollCode Code, Integer Pos);

    TScrollingWinControl* FControl;
    TScrollBarKind FKind;
    Integer FIncrement = 8;
    Integer FPosition = 0;
    Integer FRange = 0;
    bool FVisible = true;
    bool FTracking = false;
    bool FShown = false;
    std::unique_ptr<TScrollBar> FBar;
};

// A windowed control whose contents scroll: its children move under the
// client area, through its two scroll bars or ScrollBy. With AutoScroll the
// ranges follow the children's extents.
class TScrollingWinControl : public TWinControl {
    T_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent* AOwner);
    ~TScrollingWinControl() override;

    TControlScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
    TControlScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value);
    // Moves every child by (DeltaX, DeltaY) together with the pixels of the
    // client area.
    void ScrollBy(Integer DeltaX, Integer DeltaY);
    // Measures the ranges (AutoScroll), shows or hides the bars and keeps
    // the positions inside the ranges.
    void UpdateScrollBars();
    // The bevels frame the client area inside the window's border.
    TBevelCut GetBevelInner() const { return FBevels.Inner; }
    void SetBevelInner(TBevelCut Value) { SetBevels(&TBevelFrame::Inner, Value); }
    TBevelCut GetBevelOuter() const { return FBevels.Outer; }
    void SetBevelOuter(TBevelCut Value) { SetBevels(&TBevelFrame::Outer, Value); }
    TBevelWidth GetBevelWidth() const { return FBevels.Width; }
    void SetBevelWidth(TBevelWidth Value) { SetBevels(&TBevelFrame::Width, std::max(1, Value)); }
    TBevelKind GetBevelKind() const { return FBevels.Kind; }
    void SetBevelKind(TBevelKind Value) { SetBevels(&TBevelFrame::Kind, Value); }
    TBevelEdges GetBevelEdges() const { return FBevels.Edges; }
    void SetBevelEdges(TBevelEdges Value) { SetBevels(&TBevelFrame::Edges, Value); }

protected:
    void ArrangeControls() override;
    TRect NonClientBorders() const override;
    void PaintNonClient(HDC DC) override;

private:
    bool IsBar(const TControl* Control) const;
    void MeasureRanges();
    // The border and the bevels, bars not counted.
    TRect FrameBorders() const;
    // The size inside the frame, bars not counted.
    TSize InnerSize() const;
    template <typename T>
    void SetBevels(T TBevelFrame::*Field, T Value)
    {
        if (FBevels.*Field == Value)
            return;
        FBevels.*Field = Value;
        FrameChanged();
    }

    TBevelFrame FBevels;

    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    bool FAutoScroll = true;
    bool FUpdatingBars = false;
};

// A framed scrolling area for controls.
class TScrollBox : public TScrollingWinControl {
    T_CLASS(TScrollBox, TScrollingWinControl)
public:
    explicit TScrollBox(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    TBorderStyle FBorderStyle = bsSingle;
};

class TCustomForm : public TScrollingWinControl {
    T_CLASS(TCustomForm, TScrollingWinControl)
public:
    // A form without a form description (CreateNew).
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    static void PublishProperties(TPropPublisher& p);

    // A form given a parent becomes a child window inside it, framed and
    // captioned as before, and a window of its own again without one; its
    // bounds stay as they were, relative to where it now stands.
    void SetParent(TWinControl* AParent) override;
    void Show();
    void Hide();
    void Close();
    // Frees the form once the messages now queued have been handled; while
    // one of its own modal dialogs runs (TFormDialogScope), only after that
    // dialog has returned.
    void Release();
    // Shows the form and runs a nested loop until ModalResult is non-zero.
    virtual Integer ShowModal();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool Modal() const { return FModal; }

    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    // With AutoSize the client area takes the extent of the form's visible
    // unaligned controls whenever they move, change size or come and go.
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // The bounds the form has in the normal state: its bounds while normal,
    // else those it takes when restored. Setting them on a maximised or
    // minimised form keeps its state.
    TRect GetNormalBounds() const;
    void SetNormalBounds(const TRect& Value);
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    bool Active() const { return FActive; }
    // Draws on the client area (OnPaint draws through it).
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    // The menu bar, shown between the frame and the client area.
    TMainMenu* GetMenu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    // Runs the menu item with this short-cut; True when there was one.
    bool IsShortCut(Word Key, TShiftState Shift);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Used by the windowing machinery.
    void DoCreate();
    void FocusControl(TWinControl* Control);
    // Makes Control the focused and active control. False (a refusal) when
    // Control is not on this form, the form is going away, or an exit or
    // enter handler moved the focus on to another control.
    bool SetFocusedControl(TWinControl* Control);
    void ControlRemoved(TWinControl* Control);
    bool HandleWindowEvent(QEvent* Event);
    void SetClientSize(Integer AWidth, Integer AHeight) override;

protected:
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& Action);
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params) override;
    void ArrangeControls() override;
    // The frame and the menu bar.
    TRect NonClientBorders() const override;
    TRect WidgetGeometry() const override;
    TPoint ClientOffsetInWidget() const override;
    // 0 without a menu.
    Integer MenuBarHeight() const;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void PaintWindow(HDC DC) override;
    // A stored form holds its controls and its components that have no parent.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    // A form inside another window draws its own frame and caption.
    void PaintNonClient(HDC DC) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_VISIBLECHANGED, TMessageView, CMVisibleChanged)
        MESSAGE_HANDLER(CM_DIALOGKEY, TCMDialogKey, CMDialogKey)
        MESSAGE_HANDLER(CM_RELEASE, TMessageView, CMRelease)
        MESSAGE_HANDLER(WM_ACTIVATE, TWMActivate, WMActivate)
        MESSAGE_HANDLER(WM_CLOSE, TMessageView, WMClose)
        MESSAGE_HANDLER(CM_PARENTBIDIMODECHANGED, TMessageView, CMParentBiDiModeChanged)
        MESSAGE_HANDLER(WM_NCHITTEST, TMessageView, WMNCHitTest)
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
    END_MESSAGE_MAP

    void CMVisibleChanged(TMessageView& Message);
    // The title shows the caption whenever it changes.
    void CMTextChanged(TMessageView& Message);
    // The caption of a form inside another window moves it.
    void WMNCHitTest(TMessageView& Message);
    // Without a parent the form takes the application's mode.
    void CMParentBiDiModeChanged(TMessageView& Message);
    void CMDialogKey(TCMDialogKey& Message);
    void CMRelease(TMessageView& Message);
    void WMActivate(TWMActivate& Message);
    void WMClose(TMessageView& Message);

private:
    void PlaceOnFirstShow();
    void FitToControls();
    void CloseModal();
    void MakeMenuBar(QWidget* FormWidget);
    // True when the window had moved or changed size without the form.
    bool FollowWidgetGeometry();
    // The user's move or resize ends a moment after its last step, or when
    // the form closes: WM_EXITSIZEMOVE.
    void AwaitSizeMoveEnd();
    void EndSizeMove();
    bool FSizeMoving = false;

    TModalResult FModalResult = mrNone;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    TRect FNormalBounds;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TMainMenu* FMenu = nullptr;
    QPointer<QMenuBar> FMenuBar; // a child of the widget, gone with it
    std::unique_ptr<TControlCanvas> FCanvas;
    bool FKeyPreview = false;
    bool FAutoSize = false;
    bool FModal = false;
    bool FActive = false;
    bool FPlaced = false;
};

// Marks, for its life, a modal dialog of the form active when it began (a
// common dialog's owner window): a Release of that form meanwhile is held
// back and runs once the dialog has returned, so that the dialog's own
// message loop does not free the form under the code that opened it.
class TFormDialogScope {
public:
    TFormDialogScope();
    ~TFormDialogScope();
    TFormDialogScope(const TFormDialogScope&) = delete;
    TFormDialogScope& operator=(const TFormDialogScope&) = delete;
};

class TForm : public TCustomForm {
    T_CLASS(TForm, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};

class TDataModule : public TComponent {
    T_CLASS(TDataModule, TComponent)
public:
    using TComponent::TComponent;

protected:
    // A stored data module holds every component it owns.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
    T_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Makes the GUI application (once), with the program's command line.
    void Initialize(int& argc, char** argv);
    // Makes it with the command line given before, if any.
    void Initialize();
    // Creates a form or data module owned by the application; the first
    // form created is the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        Reference = new T(this);
        if constexpr (std::is_base_of_v<TCustomForm, T>) {
            if (!FMainForm)
                FMainForm = Reference;
            Reference->DoCreate();
        }
    }
    // Shows the main form and handles messages until it closes or
    // Terminate is called.
    void Run();
    void ProcessMessages();
    // Handles one message, waiting for one when none is there.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Reports the exception now being handled (call it inside a catch):
    // OnException when assigned, else a message box; EAbort shows nothing.
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
    Integer MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
    void Minimize();
    void Restore();

    // The application's hidden window, made on first use: the owner of the
    // top-level windows that belong to no form.
    HWND GetHandle();
    TCustomForm* GetMainForm() const { return FMainForm; }
    // The title set, else the executable's name without extension. Message
    // boxes without a caption of their own carry it.
    String GetTitle() const;
    void SetTitle(const String& Value) { FTitle = Value; }
    String GetExeName() const;
    // The mode of the forms with ParentBiDiMode; a change reaches them all.
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);

    TExceptionEvent OnException;

    // Hints. When the pointer rests for HintPause over a control whose
    // ShowHint is on, the control hears CM_HINTSHOWPAUSE (LParam: Integer*
    // pause to change; 0 shows at once) and then CM_HINTSHOW (LParam:
    // THintInfo*), and the hint shows as the control left the record. It
    // hides when the pointer leaves CursorRect or after HideTimeout.
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    Integer GetHintPause() const { return FHintPause; }
    void SetHintPause(Integer Value) { FHintPause = Value; }
    // The pause when the pointer moves on while a hint is showing.
    Integer GetHintShortPause() const { return FHintShortPause; }
    void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
    Integer GetHintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
    TColor GetHintColor() const { return FHintColor; }
    void SetHintColor(TColor Value) { FHintColor = Value; }
    THintWindowClass GetHintWindowClass() const { return FHintWindowClass; }
    void SetHintWindowClass(THintWindowClass Value) { FHintWindowClass = Value; }
    // The long hint of the control under the pointer; setting a new one
    // fires OnHint.
    String GetHint() const { return FHint; }
    void SetHint(const String& Value);
    TNotifyEvent OnHint;
    // Hides the hint and forgets the control it was for.
    void CancelHint();
    // Asks the control under the pointer for its hint now and shows it;
    // CursorPos in screen coordinates.
    void ActivateHint(const TPoint& CursorPos);
    // The hint window now showing; nullptr when none is.
    THintWindow* ShownHintWindow() const;

    // Used by the forms.
    void FormDestroyed(TCustomForm* Form);
    void ResetForRun() { FTerminated = false; }
    // The pointer moved to screen point P over Control (nullptr: over no
    // control of ours).
    void HintMouseMove(TControl* Control, const TPoint& P);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    enum class THintTimerMode { Show, Hide };
    void StartHintTimer(Integer Ms, THintTimerMode Mode);
    void StopHintTimer();
    void HintTimerExpired();
    void SetHintControl(TControl* Control);
    void HideHintWindow();
    THintInfo DefaultHintInfo(const TPoint& CursorPos) const;
    void ShowHintWindow(const THintInfo& Info);

    TCustomForm* FMainForm = nullptr;
    TWinControl* FWindow = nullptr;
    String FTitle;
    bool FTerminated = false;
    TBiDiMode FBiDiMode = bdLeftToRight;

    bool FShowHint = true;
    Integer FHintPause = 500;
    Integer FHintShortPause = 50;
    Integer FHintHidePause = 2500;
    TColor FHintColor = clInfoBk;
    THintWindowClass FHintWindowClass = THintWindow::StaticClass();
    String FHint;
    std::unique_ptr<THintWindow> FHintWindow;
    TControl* FHintControl = nullptr;   // the control the cycle is for
    TRect FHintCursorRect;              // its client coordinates; empty: any move restarts
    bool FHintActive = false;           // a hint is showing
    Integer FHintReshowTimeout = 0;     // of the hint showing
    TPoint FHintMousePos;               // last pointer position (screen)
    UINT_PTR FHintTimer = 0;
    THintTimerMode FHintTimerMode = THintTimerMode::Show;
};

class TScreen : public TComponent {
    T_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);

    Integer GetWidth() const;
    Integer GetHeight() const;
    Integer GetDesktopWidth() const { return GetWidth(); }
    Integer GetDesktopHeight() const { return GetHeight(); }
    // The work area of the primary monitor.
    TRect GetWorkAreaRect() const;
    // The work area of the monitor that R overlaps most, or of the nearest
    // one when R overlaps none.
    TRect WorkAreaNear(const TRect& R) const;
    // 96 unless set; only the reported value changes, the layer's fonts
    // and geometry stay at 96 pixels per inch.
    // The default input method's name: empty, the layer has none.
    String GetDefaultIme() const { return String(); }
    Integer GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
    TCustomForm* GetActiveForm() const { return FActiveForm; }
    TWinControl* GetActiveControl() const;
    Integer FormCount() const { return Integer(FForms.size()); }
    TCustomForm* Forms(Integer Index) const { return FForms[Index]; }
    // The cursor shown over the whole application (crDefault: none).
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The cursor handle of a cursor id: the standard cursors of the crXxx
    // ids and those the program registered (named cursors it loaded).
    HCURSOR Cursors(TCursor Index) const;
    void SetCursors(TCursor Index, HCURSOR Handle);
    std::vector<String> Fonts() const;
    // The font of hint windows.
    TFont* GetHintFont() const { return FHintFont.get(); }
    void SetHintFont(TFont* Value) { FHintFont->Assign(Value); }

    // Used by the forms.
    void AddForm(TCustomForm* Form) { FForms.push_back(Form); }
    void RemoveForm(TCustomForm* Form);
    void SetActiveForm(TCustomForm* Form) { FActiveForm = Form; }

private:
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TCursor FCursor = crDefault;
    Integer FPixelsPerInch = 96;
    std::map<TCursor, HCURSOR> FCursors;
    std::unique_ptr<TFont> FHintFont;
};

extern TApplication* Application;
extern TScreen* Screen;

// Qt's own texts (the buttons and labels of its file, colour, font and print
// dialogs, the context menus of its edits) in the language Locale, such as
// "zh_CN", from the installed Qt translations. False when none are
// installed for it: the texts then stay English. The locale becomes the
// program's language (Qt's default locale), which the libraries' own text
// tables follow.
bool InstallQtTranslations(const String& Locale);

// One display: its whole area and its work area (without the task bars),
// in screen coordinates.
struct TMonitorInfo {
    TRect Bounds;
    TRect WorkArea;
};
// The displays, the primary one first: Qt's screens, or the ones a test
// gave (an empty list gives the real ones back).
std::vector<TMonitorInfo> Monitors();
void SetMonitorsForTesting(std::vector<TMonitorInfo> Fake);

// True while the control's window takes no user input: a running modal
// loop disabled it (ShowModal disables every other shown window), or
// EnableWindow did.
bool InputBlocked(const TWinControl* Control);

// When set, ShowModal runs the hook inside its loop instead of waiting for
// a user; a form the hook leaves open is closed with mrCancel. Tests use it.
using TShowModalHook = std::function<void(TCustomForm& Form)>;
void SetShowModalHook(TShowModalHook Hook);
