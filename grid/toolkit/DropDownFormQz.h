// Drop-down forms: a form that hangs borderless under an edit control or a
// grid cell (or runs as a modal dialog), takes its inputs from a bag of
// named values and hands its results back there; its furniture (close
// cross, sizing bar, corner grips); and the placement of popups next to a
// screen rectangle inside the work area.
#pragma once

#include "ExtCtrls.h"
#include "ToolCtrlsQz.h"

class TDDFCloseButtonQz;
class TDDFSizingBarQz;
class TSizeGripQz;
class TCustomDropDownFormQz;

// Sent by PlaceDropDownAtRect to the popup it placed: WParam 2 opened
// upward or 3 downward, then 0 right edge aligned or 1 left edge aligned.
constexpr Cardinal DropDownPlacedMessage = WM_USER + 100;

enum TDropDownFormElementQz { ddfeLeftGripQz, ddfeRightGripQz, ddfeCloseButtonQz, ddfeSizingBarQz };
using TDropDownFormElementsQz = Set<TDropDownFormElementQz>;
DECLARE_ENUM_TYPEINFO(TDropDownFormElementQz, ddfeLeftGripQz, ddfeRightGripQz, ddfeCloseButtonQz,
                      ddfeSizingBarQz)
DECLARE_SET_TYPEINFO(TDropDownFormElementsQz, TDropDownFormElementQz)

using TInitDropDownFormEventQz = std::function<void(TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams)>;
using TPutBackFormParamsEventQz = std::function<void(TCustomDropDownFormQz* Sender, TDynVarsQz* DynParams)>;

class TCustomDropDownFormQz : public TForm, public IDynParamsHolderQz, public IDropDownFormQz {
    T_CLASS(TCustomDropDownFormQz, TForm)
public:
    // A form without a description: the furniture, every element, no
    // border, drop-down mode. The layer has no form descriptions, so this
    // is also Create.
    explicit TCustomDropDownFormQz(TComponent* AOwner);
    ~TCustomDropDownFormQz() override;
    static void PublishProperties(TPropPublisher& p);

    TDropDownFormElementsQz GetFormElements() const { return FFormElements; }
    void SetFormElements(TDropDownFormElementsQz Value) { FFormElements = Value; }
    bool GetDropDownMode() const { return FDropDownMode; }
    // A change makes the window again.
    void SetDropDownMode(bool Value);
    TFormBorderStyle GetFormBorderStyle() const { return GetBorderStyle(); }

    virtual void PaintNonClientBorder();
    void SetDynParams(TDynVarsQz* DynParams) override { FDynParams = DynParams; }
    TDynVarsQz* GetDynParams() override { return FDynParams; }
    bool Execute(TWinControl* Control, TDynVarsQz* DynParams, TDropDownAlign Align) override;
    virtual void InitForm(TDynVarsQz* DynParams);
    virtual void UpdateFormElements();
    virtual void ReturnParams(TDynVarsQz* DynParams);
    // The one shared form of a form class (the nearest class up the
    // hierarchy that has one), or nil. Forms of one instance per
    // application install theirs at start-up.
    static TCustomDropDownFormQz* GetSharedInstance(TClass FormClass);
    static void SetSharedInstanceGetter(TClass FormClass, std::function<TCustomDropDownFormQz*()> Getter);

    bool GetReadOnly() override { return FReadOnly; }
    void SetReadOnly(bool Value) override { FReadOnly = Value; }
    void ExecuteNomodal(const TRect& ScreenRect, TDropDownFormCloseCallbackQz Callback,
                        TDropDownFormSysParams* SysParams, TDynVarsQz* DynParams, TDropDownAlign Align) override;
    void Close() override { TForm::Close(); }
    // The form as a centred modal dialog with the stored bag.
    Integer ShowModal() override;

    // Places the form against the primary work area; True when it opens
    // downward.
    bool PlaceAtRect(const TRect& R, TDropDownAlign Align);

    Integer GetFrameWidth() const { return FFrameWidth; }
    bool GetOpenedDown() const { return FOpenedDown; }
    TDDFCloseButtonQz* GetCloseButton() const { return FCloseButton; }
    TDDFSizingBarQz* GetSizingBar() const { return FSizingBar; }
    TSizeGripQz* GetRightGrip() const { return FRightGrip; }
    TSizeGripQz* GetLeftGrip() const { return FLeftGrip; }
    // Set while an error raised by the close callback is shown.
    bool GetErrorDialogShowing() const { return FErrorDialog; }
    void SetErrorDialogShowing(bool Value) { FErrorDialog = Value; }

    TInitDropDownFormEventQz OnInitForm;
    TPutBackFormParamsEventQz OnReturnParams;

protected:
    void CreateFormElements();
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    TPoint ClientOffsetInWidget() const override;
    void SetClientSize(Integer AWidth, Integer AHeight) override;
    void DoClose(TCloseAction& Action) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_NCCALCSIZE, TMessageView, WMNCCalcSize)
        MESSAGE_HANDLER(WM_NCPAINT, TWMNCPaint, WMNCPaint)
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
        MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, TMessageView, WMWindowPosChanged)
        MESSAGE_HANDLER(WM_ACTIVATE, TWMActivate, WMActivate)
    END_MESSAGE_MAP

    void WMNCCalcSize(TMessageView& Message);
    void WMNCPaint(TWMNCPaint& Message);
    void WMSize(TWMSize& Message);
    void WMWindowPosChanged(TMessageView& Message);
    void WMActivate(TWMActivate& Message);

private:
    // Corners of the grips by where the form opened against AnchorTop.
    void PlaceGrips(Integer AnchorTop);
    void MoveGripsIntoCorners();

    TDropDownFormElementsQz FFormElements{ddfeLeftGripQz, ddfeRightGripQz, ddfeCloseButtonQz, ddfeSizingBarQz};
    bool FDropDownMode = true;
    TDDFCloseButtonQz* FCloseButton = nullptr;
    TDDFSizingBarQz* FSizingBar = nullptr;
    TSizeGripQz* FRightGrip = nullptr;
    TSizeGripQz* FLeftGrip = nullptr;
    Integer FFrameWidth = 3;
    bool FOpenedDown = true;
    bool FReadOnly = false;
    bool FSynchronous = false;
    bool FClosingOnDeactivate = false;
    bool FErrorDialog = false;
    TDynVarsQz* FDynParams = nullptr;
    TDropDownFormSysParams* FSysParams = nullptr;
    TDropDownFormCloseCallbackQz FCallback;
    TCustomForm* FPreviousActiveForm = nullptr;
};

// The close cross: one client-aligned speed button that closes the form.
class TDDFCloseButtonQz : public TWinControl {
    T_CLASS(TDDFCloseButtonQz, TWinControl)
public:
    explicit TDDFCloseButtonQz(TComponent* AOwner);
    TSpeedButtonQz* GetButton() const { return FButton; }

private:
    void PaintCross(TEditButtonControlQz* Control);

    TSpeedButtonQz* FButton;
};

// A bar along the open edge of a drop-down form that resizes it.
class TDDFSizingBarQz : public TCustomPanel {
    T_CLASS(TDDFSizingBarQz, TCustomPanel)
public:
    explicit TDDFSizingBarQz(TComponent* AOwner);
    TCustomDropDownFormQz* DropDownForm = nullptr;
    // 10 pixels, or half a lower bar.
    Integer GetGrabZoneHeight() const { return FGrabZone; }

protected:
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_SETCURSOR, TWMSetCursor, WMSetCursor)
    END_MESSAGE_MAP
    void WMSetCursor(TWMSetCursor& Message);

private:
    bool InGrabZone(Integer Y) const;

    TPoint FDragStart{-1, -1};
    Integer FGrabZone = 10;
};

// A small triangular window in one corner of a target window that resizes
// the target. It floats over the target without being one of its controls.
class TSizeGripQz : public TCustomControlQz {
    T_CLASS(TSizeGripQz, TCustomControlQz)
public:
    explicit TSizeGripQz(TComponent* AOwner);

    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    Integer GetGripCorner() const { return FCorner; }
    void SetGripCorner(Integer Value);
    bool GetTriangleWindow() const { return FTriangleWindow; }
    void SetTriangleWindow(bool Value);
    TWinControl* GetTargetControl() const { return FTarget; }
    void SetTargetControl(TWinControl* Value);
    bool GetWindowShowing();
    void SetWindowShowing(bool Value);
    void UpdatePosition();
    void ApplyGripRegion();

    TNotifyEvent OnTargetResized;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_MOVE, TMessageView, WMMove)
    END_MESSAGE_MAP
    void WMMove(TMessageView& Message);

private:
    TWinControl* Target() const;

    TPoint FDragStart;
    Integer FStartClientWidth = 0;
    Integer FStartClientHeight = 0;
    Integer FStartWidth = 0;
    Integer FStartHeight = 0;
    TPoint FLastPoint{-1, -1};
    bool FDragging = false;
    bool FRepositioning = false;
    Integer FCorner = 2;
    bool FTriangleWindow = true;
    TWinControl* FTarget = nullptr;
};

// The control's client origin on the screen with its Width and Height.
TRect GetControlScreenRect(TControl* Control);
// Sizes Popup and works out its place next to R in the work area of the
// monitor nearest to R, telling Popup with DropDownPlacedMessage; the
// caller moves it there.
TPoint PlaceDropDownAtRect(const TRect& R, TControl* Popup, TDropDownAlign Align);
// PlaceDropDownAtRect for Anchor's place on the screen.
TPoint PlaceDropDownUnderControl(TControl* Anchor, TControl* Popup, TDropDownAlign Align);
