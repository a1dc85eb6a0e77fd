// Controls: the control base classes over Qt widgets. A windowed control
// wraps a QWidget; every Qt event reaching it becomes a window message that
// runs through WndProc -> Dispatch -> DefaultHandler.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "Messages.h"
#include "TypInfo.h"
#include "Windows.h"

#include <vector>

class QWidget;
class QImage;
class QRegion;
class TWinControl;
class TCustomForm;
class TPopupMenu;

// A context menu is asked for at MousePos (client co-ordinates; (-1, -1)
// from the keyboard); a handler that sets Handled keeps the PopupMenu shut.
using TContextPopupEvent = std::function<void(TObject* Sender, const TPoint& MousePos, bool& Handled)>;
class TWidgetBridge;
class TBasicAction;
class TControlActionLink;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;
DECLARE_ENUM_TYPEINFO(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient)
DECLARE_ENUM_TYPEINFO(TAnchorKind, akLeft, akTop, akRight, akBottom)
DECLARE_SET_TYPEINFO(TAnchors, TAnchorKind)
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// Input-method modes; the layer keeps them and has no input method.
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
                imSHanguel, imHanguel };
// What ChangeScale scales while the control is being loaded.
enum TScalingFlag { sfLeft, sfTop, sfWidth, sfHeight, sfFont };
using TScalingFlags = Set<TScalingFlag>;

using TCursor = SmallInt;
enum : TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSize = -22,
    crSizeAll = -22,
};
// The cursor-name table ("crDefault" ... "crSizeAll"); -22 reads as
// "crSizeAll".
void GetCursorValues(const std::function<void(const String&)>& Proc);
bool CursorToIdent(Integer Cursor, String& Ident);
bool IdentToCursor(const String& Ident, Integer& Cursor);

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
    csNeedsBorderPaint,
    csParentBackground,
};
using TControlStyle = Set<TControlStyleItem>;

enum TControlStateItem {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
    csDocking,
};
using TControlState = Set<TControlStateItem>;

using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// Dragging one control onto another. With dmAutomatic a left press starts
// a drag; with dmManual the control calls BeginDrag itself.
enum TDragMode { dmManual, dmAutomatic };
DECLARE_ENUM_TYPEINFO(TDragMode, dmManual, dmAutomatic)
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Source is the dragged control; X and Y are the target's client point.
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                          bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = std::function<void(TObject* Sender)>;
// Target is nil when the drag ended without a drop.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
// What a drag does: dkDrag drops the control on another one, dkDock takes
// it out of its dock site to dock it elsewhere or let it float.
enum TDragKind { dkDrag, dkDock };
DECLARE_ENUM_TYPEINFO(TDragKind, dkDrag, dkDock)
using TStartDockEvent = std::function<void(TObject* Sender)>;

// What CreateParams fills in before a window is made.
struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    Integer X = 0;
    Integer Y = 0;
    Integer Width = 0;
    Integer Height = 0;
    HWND WndParent = 0;
    DWORD WindowClassStyle = 0;
};

// Shift state of the keyboard modifiers and mouse buttons as the layer
// tracks them.
TShiftState KeyboardStateToShiftState();
TShiftState KeysToShiftState(Word keys);

// The bounds a component stream may give a control: a window's backing
// image stays within what memory holds.
constexpr Integer MinControlPosition = -32768;
constexpr Integer MaxControlPosition = 32767;
constexpr Integer MaxControlSize = 16384;

// The smallest and largest width and height a control may take; 0 sets no
// limit. A maximum set below its minimum lowers the minimum with it, a
// minimum set above its maximum raises the maximum.
class TSizeConstraints : public TPersistent {
    T_CLASS(TSizeConstraints, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    Integer GetMaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(Integer Value);
    Integer GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(Integer Value);
    Integer GetMinHeight() const { return FMinHeight; }
    void SetMinHeight(Integer Value);
    Integer GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(Integer Value);
    // Width and Height brought within the limits.
    void Constrain(Integer& Width, Integer& Height) const;

    TNotifyEvent OnChange;

private:
    void SetLimits(Integer MinWidth, Integer MinHeight, Integer MaxWidth, Integer MaxHeight);
    Integer FMaxHeight = 0;
    Integer FMaxWidth = 0;
    Integer FMinHeight = 0;
    Integer FMinWidth = 0;
};

class TControl : public TComponent {
    T_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    static void PublishProperties(TPropPublisher& p);

    // Messages.
    LRESULT Perform(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    virtual void WndProc(TMessage& Message);
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    // Geometry, in the parent's client coordinates.
    Integer GetLeft() const { return FLeft; }
    Integer GetTop() const { return FTop; }
    Integer GetWidth() const { return FWidth; }
    Integer GetHeight() const { return FHeight; }
    void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual TRect GetClientRect() const;
    Integer GetClientWidth() const { return GetClientRect().Width(); }
    Integer GetClientHeight() const { return GetClientRect().Height(); }
    void SetClientWidth(Integer Value);
    void SetClientHeight(Integer Value);
    virtual void SetClientSize(Integer AWidth, Integer AHeight);
    // Screen position of the client area's top-left corner.
    virtual TPoint GetClientOrigin() const;
    TPoint ClientToScreen(const TPoint& P) const;
    TPoint ScreenToClient(const TPoint& P) const;

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible too.
    virtual bool Showing() const;
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value) { FAnchors = Value; }
    // Limits of the control's size; a change brings the size within them.
    TSizeConstraints* GetConstraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }

    String GetText() const { return FText; }
    void SetText(const String& Value);
    String GetCaption() const { return FText; }
    void SetCaption(const String& Value) { SetText(Value); }
    String GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    // With ParentShowHint the parent's ShowHint is the control's own, and
    // it is not stored: reading it back would end ParentShowHint.
    bool GetShowHint() const;
    void SetShowHint(bool Value);
    bool IsShowHintStored() const { return !FParentShowHint; }
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value) { FParentShowHint = Value; }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    // Three-dimensional look; with ParentCtl3D the parent's.
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool GetParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }
    // The action whose Caption, Enabled, Hint and Visible the control shows
    // and which a click runs when OnClick is not assigned. A freed action
    // leaves the control without one.
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    // The reading and alignment direction. Setting a new one ends
    // ParentBiDiMode and sends CM_BIDIMODECHANGED; a windowed control passes
    // the change on to its children as CM_PARENTBIDIMODECHANGED.
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    // With ParentBiDiMode the control takes its parent's mode (a form
    // without a parent: the application's) and follows its changes.
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
    // The side the control's contents keep to; a windowed control under
    // right-to-left alignment asks for WS_EX_RIGHT when it is the left.
    virtual TAlignment GetControlsAlignment() const { return taLeftJustify; }
    // Scales the bounds and, without ParentFont, the font by M / D.
    void ScaleBy(Integer M, Integer D);
    TScalingFlags GetScalingFlags() const { return FScalingFlags; }
    void SetScalingFlags(TScalingFlags Value) { FScalingFlags = Value; }

    TControlStyle& ControlStyle() { return FControlStyle; }
    TControlState& ControlState() { return FControlState; }
    bool GetMouseCapture() const;
    void SetMouseCapture(bool Value);

    // Dragging. BeginDrag takes the mouse; the drag begins at once with
    // Immediate, else once the mouse has moved Threshold pixels (below 0:
    // the system's drag threshold). A release before that ends it unseen
    // and reaches the control as usual. With dkDock the drag docks the
    // control (Docking.h).
    TDragMode GetDragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TDragKind GetDragKind() const { return FDragKind; }
    void SetDragKind(TDragKind Value) { FDragKind = Value; }
    TCursor GetDragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    void BeginDrag(bool Immediate, Integer Threshold = -1);
    // A drag of this control is pending or under way.
    bool Dragging() const;
    // Drops on the accepting target when Drop, else cancels.
    void EndDrag(bool Drop);
    // Fires OnDragDrop.
    virtual void DragDrop(TObject* Source, Integer X, Integer Y);
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    // A docking drag of this control: begun, and ended where the control
    // went (its site, its floating window; nil when cancelled).
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

    // Marks the control for repainting; Update paints what is marked now.
    virtual void Invalidate();
    virtual void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TContextPopupEvent OnContextPopup;

protected:
    // Read from a stream: a windowed parent component becomes the Parent.
    void SetParentComponent(TComponent* Value) override;
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // The wheel: OnMouseWheel first, then DoMouseWheelDown (a negative
    // delta) or DoMouseWheelUp; True when handled.
    virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos);
    // Fire OnMouseWheelDown and OnMouseWheelUp.
    virtual bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos);
    // Fires OnContextPopup.
    virtual void DoContextPopup(const TPoint& MousePos, bool& Handled);
    // Dragging: OnStartDrag; OnDragOver, which decides Accept (False
    // without a handler); OnEndDrag.
    virtual void DoStartDrag();
    virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
    // Docking: OnStartDock; OnEndDock.
    virtual void DoStartDock();
    virtual void DoEndDock(TObject* Target, Integer X, Integer Y);
    virtual void Resize();
    virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
    // Called on a parent's font or colour change and on own changes.
    virtual void Changed(Cardinal Notice) { Perform(Notice); }
    // A graphic control draws itself on its parent's canvas.
    virtual void PaintControl(HDC DC) {}
    // With M <> D: everything outside loading; while loading only what the
    // scaling flags name, which are then cleared.
    virtual void ChangeScale(Integer M, Integer D);

    void UpdateBoundsRect(const TRect& R) { FLeft = R.Left; FTop = R.Top; FWidth = R.Width(); FHeight = R.Height(); }
    TWinControl* ParentForMessages() const;
    // Takes Value as the inherited mode: ParentBiDiMode stays on.
    void InheritBiDiMode(TBiDiMode Value);

    TControlActionLink* GetActionLink() const { return FActionLink.get(); }

    TControlStyle FControlStyle;
    TControlState FControlState;

private:
    friend class TWinControl;
    friend class TDragSession;
    friend class TDockDrag;
    void HandleMouseMessage(TMessage& Message);
    void DefaultContextMenu(TMessage& Message);

    TWinControl* FParent = nullptr;
    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 0;
    Integer FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    String FText;
    String FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    bool FParentFont = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TSizeConstraints> FConstraints;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    TScalingFlags FScalingFlags;
    std::unique_ptr<TControlActionLink> FActionLink;
    TDragMode FDragMode = dmManual;
    TDragKind FDragKind = dkDrag;
    TCursor FDragCursor = crDrag;
};

class TWinControl : public TControl {
    T_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    static void PublishProperties(TPropPublisher& p);

    // The window id; makes the window when it does not exist yet.
    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded() { GetHandle(); }
    // Destroys and re-makes the window, keeping text, bounds and children.
    void RecreateWnd();
    void DestroyHandle();
    // Asks for the frame widths again (WM_NCCALCSIZE) and repaints the
    // whole window, frame included.
    void FrameChanged();

    // A window id given here makes this control float over that window's
    // client area without being one of its controls.
    HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);

    Integer ControlCount() const { return Integer(FControls.size()); }
    TControl* Controls(Integer Index) const { return FControls[Index]; }
    // The visible control at a client point; disabled ones count when
    // AllowDisabled. Windowed children are found too.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = true) const;
    bool ContainsControl(const TControl* Control) const;
    void Broadcast(TMessage& Message);

    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    // Only a stored flag: a custom-drawn window always paints into its
    // backing image, which already is an off-screen buffer.
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    // The window's input method: imDisable and imClose switch it off, the
    // other modes on. The name is only stored.
    TImeMode GetImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value);
    const String& GetImeName() const { return FImeName; }
    void SetImeName(const String& Value) { FImeName = Value; }
    bool InputMethodEnabled() const { return FImeMode != imDisable && FImeMode != imClose; }
    Integer GetTabOrder() const;
    void SetTabOrder(Integer Value);
    // Windowed children in tab order.
    std::vector<TWinControl*> TabList() const;
    // The next control after CurControl in tab order among all nested
    // children that can take the focus.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    virtual bool CanFocus() const;
    virtual void SetFocus();
    virtual bool Focused() const;
    TRect GetClientRect() const override;
    TPoint GetClientOrigin() const override;
    void Invalidate() override;
    void Update() override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // Arranges the children after a change of the client area or of a
    // child's place, size, visibility or alignment; not re-entered while it
    // runs.
    void AlignControls();
    // Draws the control as it looks, its top-left corner at (X, Y) of
    // Canvas, also while it is hidden.
    void PaintTo(TCanvas* Canvas, Integer X, Integer Y);
    // Mirrors the children's places across the client width, with alLeft
    // and alRight swapped (a right-to-left form); with AllLevels the
    // windowed children flip their own children too.
    void FlipChildren(bool AllLevels);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Used by the windowing machinery.
    QWidget* Widget() const { return FWidget; }
    TWidgetBridge* Bridge() const { return FBridge; }
    // The window this one stands in: its parent's, or for a floating
    // window the host it was made over; nullptr for a top-level window.
    TWinControl* HostWindow() const;
    // Where the client area starts inside the widget.
    TPoint ClientOffset() const { return ClientOffsetInWidget(); }
    // The step before WM_KEYDOWN: a short-cut of the form's menu runs its
    // item; Tab, arrows, Enter and Esc that the control does not want go to
    // its form as CM_DIALOGKEY. True when the form used the key.
    bool PreProcessKey(Word Key);
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // The backing image of a custom-drawn window (nullptr for others) and
    // its context, made at their first use after a resize.
    QImage* BackingImage();
    HDC BackingDC();
    // Outside a paint of a shown window: whether part of its backing image
    // is invalid where the window does not show (Qt asks for no paint there
    // until it shows), and the paint of that part. Drawing done outside a
    // paint then meets the pixels a later paint would leave.
    bool HasHiddenInvalid() const;
    void PaintHiddenInvalid();
    // Asks Qt to repaint Area (widget coordinates) where the window shows.
    void RequestPaint(const QRegion& Area);

protected:
    // Written to a stream: the child controls that Root owns, in z-order.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    virtual void CreateParams(TCreateParams& Params);
    // The work of AlignControls: the base places the aligned children.
    virtual void ArrangeControls();
    // The styles of a single border: a sunken client edge with new-style
    // controls and Ctl3D, otherwise a one-pixel frame.
    void AddSingleBorder(TCreateParams& Params) const;
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Makes the widget that stands for the window. The default is a
    // custom-drawn widget with a backing image; controls that wrap a Qt
    // control return that instead.
    virtual QWidget* CreateWidget(const TCreateParams& Params);
    // True for windows painted by Paint into the backing image.
    virtual bool CustomDrawn() const { return true; }
    // The top-level widget rectangle in screen coordinates (forms place
    // their client area inside the frame).
    virtual TRect WidgetGeometry() const;
    // Where the client area starts inside the widget.
    virtual TPoint ClientOffsetInWidget() const { return FClientInset.TopLeft(); }
    virtual void CreateHandle();
    void ApplyWindowState();

    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(Char& Key);
    bool DoKeyDown(TWMKey& Message);
    bool DoKeyUp(TWMKey& Message);
    bool DoKeyPress(TWMKey& Message);
    virtual void DoEnter();
    virtual void DoExit();
    // Scales the children too.
    void ChangeScale(Integer M, Integer D) override;
    // Draws the client area (WM_PAINT) after the background is erased.
    virtual void PaintWindow(HDC DC) {}
    // Draws the non-client frame set by the style bits.
    virtual void PaintNonClient(HDC DC);
    // The frame widths the window's style asks for (WM_NCCALCSIZE default).
    virtual TRect NonClientBorders() const;
    void NotifyFocusChanged();

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_KEYDOWN, TWMKey, WMKeyDown)
        MESSAGE_HANDLER(WM_SYSKEYDOWN, TWMKey, WMKeyDown)
        MESSAGE_HANDLER(WM_KEYUP, TWMKey, WMKeyUp)
        MESSAGE_HANDLER(WM_SYSKEYUP, TWMKey, WMKeyUp)
        MESSAGE_HANDLER(WM_CHAR, TWMKey, WMChar)
        MESSAGE_HANDLER(WM_SETFOCUS, TWMSetFocus, WMSetFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
        MESSAGE_HANDLER(WM_PAINT, TWMPaint, WMPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_NCPAINT, TWMNCPaint, WMNCPaint)
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
        MESSAGE_HANDLER(CM_ENTER, TMessageView, CMEnter)
        MESSAGE_HANDLER(CM_EXIT, TMessageView, CMExit)
        MESSAGE_HANDLER(CM_DIALOGKEY, TCMDialogKey, CMDialogKey)
        MESSAGE_HANDLER(CM_VISIBLECHANGED, TMessageView, CMVisibleChanged)
        MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessageView, CMEnabledChanged)
        MESSAGE_HANDLER(CM_CURSORCHANGED, TMessageView, CMCursorChanged)
        MESSAGE_HANDLER(CM_CTL3DCHANGED, TMessageView, CMCtl3DChanged)
        MESSAGE_HANDLER(CM_BIDIMODECHANGED, TMessageView, CMBiDiModeChanged)
        MESSAGE_HANDLER(WM_SYSCOLORCHANGE, TMessageView, WMSysColorChange)
        MESSAGE_HANDLER(CM_SYSCOLORCHANGE, TMessageView, CMSysColorChange)
    END_MESSAGE_MAP

    void WMKeyDown(TWMKey& Message);
    void WMKeyUp(TWMKey& Message);
    void WMChar(TWMKey& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMPaint(TWMPaint& Message);

protected:
    // Fills the client area in Color; controls that erase otherwise fall
    // back on it.
    void WMEraseBkgnd(TWMEraseBkgnd& Message);

private:
    void WMNCPaint(TWMNCPaint& Message);
    void WMSize(TWMSize& Message);
    void CMEnter(TMessageView& Message);
    void CMExit(TMessageView& Message);
    void CMDialogKey(TCMDialogKey& Message);
    void CMVisibleChanged(TMessageView& Message);
    void CMEnabledChanged(TMessageView& Message);
    void CMCursorChanged(TMessageView& Message);
    void CMCtl3DChanged(TMessageView& Message);
    void CMBiDiModeChanged(TMessageView& Message);
    // The system's colours changed: a top-level window hears it and passes
    // CM_SYSCOLORCHANGE down to every control.
    void WMSysColorChange(TMessageView& Message);
    void CMSysColorChange(TMessageView& Message);

    TCreateParams FCreateParams;

private:
    friend class TControl;
    friend class TWidgetBridge;
    friend class TCustomDrawnWidget;
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    // The window's style has WS_POPUP (asked of CreateParams before the
    // window exists).
    bool IsPopupWindow() const;
    void PaintHandler(const TRect& UpdateRect);
    QRegion HiddenInvalid() const;
    QRegion ShowingRegion() const;
    TRect ClientInset() const;
    // The style's frame widths as WM_NCCALCSIZE leaves them.
    TRect CalcClientInset();
    void ResizeBackingImage();
    void MakeBackingImage();
    void ReleaseBackingDC();
    // The window defaults of the hit test, the cursor, mouse activation,
    // position changes and cancelled modes; True when Message was one.
    bool WindowDefault(TMessage& Message);
    void DefaultSetCursor(TWMSetCursor& Message);
    Integer DefaultHitTest(const TPoint& ScreenPos) const;
    // CM_MOUSEENTER and CM_MOUSELEAVE for the windowless child under the
    // mouse (nullptr: none).
    void SetMouseControl(TControl* Control);
    void DestroyFloatingWindows();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FAligning = false;
    QWidget* FWidget = nullptr;
    TWidgetBridge* FBridge = nullptr;
    HWND FHandle = 0;
    HWND FParentWindow = 0;
    HDC FBackingDC = 0;
    bool FTabStop = false;
    bool FDoubleBuffered = false;
    TImeMode FImeMode = imDontCare;
    String FImeName;
    TRect FClientInset;
    TControl* FMouseControl = nullptr;
};

// A windowed control that paints itself on its Canvas (Paint).
class TCustomControl : public TWinControl {
    T_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    // The device context of the client area: the backing image while the
    // window exists (a screen context for measuring before).
    // Draws on the backing image, in Paint and outside it.
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TNotifyEvent OnPaint;

protected:
    virtual void Paint();
    void PaintWindow(HDC DC) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A control without a window: drawn by its parent on the parent's image.
class TGraphicControl : public TControl {
    T_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    // Draws on the parent's image while Paint runs.
    TCanvas* GetCanvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    void PaintControl(HDC DC) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The canvas of a control: bound to the control's device context while it
// paints, and to its backing image outside painting.
class TControlCanvas : public TCanvas {
    T_CLASS(TControlCanvas, TCanvas)
public:
    explicit TControlCanvas(TControl* Control) : FControl(Control) {}
    // Binds to DC for the duration of one paint.
    void BeginPaint(HDC DC);
    void EndPaint();

protected:
    void CreateHandle() override;
    // A window's canvas drawn on outside a paint first paints what is
    // invalid where the window does not show: a figure drawn by exclusive
    // or there must invert what a later paint would leave.
    void Changing() override;

private:
    TControl* FControl;
    bool FInPaint = false; // between BeginPaint and EndPaint
};

// True: the layer's controls are new-style, so a single border with Ctl3D
// is a sunken client edge (WS_EX_CLIENTEDGE) rather than WS_BORDER.
inline bool NewStyleControls() { return true; }

// The windowed control that owns a window id; nullptr for an id that names
// no live window.
TWinControl* FindControl(HWND Handle);
// The control that has the mouse captured; nullptr when none has.
TControl* GetCaptureControl();
// The control under a screen point (the deepest windowed one).
TWinControl* FindVCLWindow(const TPoint& Pos);
// The form a control stands on; nullptr when it stands on none.
TCustomForm* GetParentForm(const TControl* Control);

DECLARE_EXCEPTION(EInvalidOperation, Exception)

// Runs a call from Qt into our code: an exception it raises goes to
// Application->HandleException and never reaches Qt.
void RunGuarded(const std::function<void()>& Call);
