// The data-aware picture control: shows and edits a picture held in a blob
// field, zoomed and moved by the user, with a context menu of clipboard and
// file commands, one edit button in its top-right corner and an attached
// label.
#pragma once

#include "DBCtrlsQzFieldLinkedControl.h"

enum TSelectionDrawStyleQz { sdsDefaultQz, sdsClassicQz, sdsFramedQz, sdsThemedQz };
DECLARE_ENUM_TYPEINFO(TSelectionDrawStyleQz, sdsDefaultQz, sdsClassicQz, sdsFramedQz, sdsThemedQz)

class TCustomDBImageQz;

// Fills the control's context menu; installed when the library starts.
using TImageMenuHookQz = std::function<void(TCustomDBImageQz* Control, TPopupMenu* Menu)>;
extern TImageMenuHookQz ImageMenuHookQz;
// The default action of the control's edit button; installed when the
// library starts.
using TImageButtonActionHookQz = std::function<void(TCustomDBImageQz* Control, TEditButtonQz* Button,
                                                    TEditButtonControlQz* ButtonControl, bool& Handled, bool Down)>;
extern TImageButtonActionHookQz ImageButtonActionHookQz;

// The installed hooks: the menu of clipboard and file commands; the edit
// button's drop-down menu and, for an ellipsis, the picture editor.
void ImageMenuHook(TCustomDBImageQz* Control, TPopupMenu* Menu);
void ImageButtonActionHook(TCustomDBImageQz* Control, TEditButtonQz* Button, TEditButtonControlQz* ButtonControl,
                           bool& Handled, bool Down);

class TCustomDBImageQz : public TLabeledControlQz<TFieldLinkedControlQz<TCustomControlQz>> {
    T_CLASS(TCustomDBImageQz, TLabeledControlQz<TFieldLinkedControlQz<TCustomControlQz>>)
public:
    explicit TCustomDBImageQz(TComponent* AOwner);
    ~TCustomDBImageQz() override;

    bool GetAutoDisplay() const { return FAutoDisplay; }
    void SetAutoDisplay(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TPictureQz* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPictureQz* Value) { FPicture->Assign(Value); }
    bool IsPictureStored() const { return FDataLink->GetDataIndependent(); }
    bool GetPictureLoaded() const { return FPictureLoaded; }
    TImagePlacementQz GetPicturePlacement() const { return FPicturePlacement; }
    void SetPicturePlacement(TImagePlacementQz Value);
    TSelectionDrawStyleQz GetSelectionDrawStyleProp() const { return FSelectionDrawStyle; }
    void SetSelectionDrawStyle(TSelectionDrawStyleQz Value);
    TDynVarsQz* GetDynProps() const { return FDynProps.get(); }
    void SetDynProps(TDynVarsQz* Value) { FDynProps->Assign(Value); }
    TEditButtonQz* GetEditButton() const { return FEditButton.get(); }
    void SetEditButton(TEditButtonQz* Value) { FEditButton->Assign(Value); }
    TEditButtonControlQz* GetButtonControl() const { return FButtonControl; }

    // The zoom in percent, never negative.
    Integer GetZoom() const { return FZoom; }
    void SetZoom(Integer Value);
    void ResetZoom() { SetZoom(100); }
    bool GetZoomSetByUser() const { return FZoomSetByUser; }
    bool GetWheelZoom() const { return FWheelZoom; }
    void SetWheelZoom(bool Value) { FWheelZoom = Value; }
    // The picture's offset in pixels.
    TPoint GetPicturePos() const { return FPicturePos; }
    void DefaultPos() { SetPicturePos(TPoint(0, 0)); }

    // The assigned popup menu, else the control's own one, filled afresh.
    TPopupMenu* GetPopupMenu();

    // The field's display label, else the control's name.
    String GetDisplayName() override;

    TButtonClickEventQz OnButtonClick;
    TButtonDownEventQz OnButtonDown;
    TEditControlShowDropDownFormEventQz OnOpenDropDownForm;
    TEditControlCloseDropDownFormEventQz OnCloseDropDownForm;

    // The virtual operations, in their fixed order.
    virtual bool GetDataActive();
    virtual TPopupMenu* GetDefaultPopupMenu();
    virtual TEditButtonQz* CreateEditButton();
    virtual TEditButtonControlQz* CreateButtonControl();
    virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {}
    virtual void LatchButton(TEditButtonControlQz* Control) { Control->SetAlwaysDown(true); }
    virtual void EditButtonClick(TObject* Sender);
    virtual void ShowDropDownForm(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void ButtonNotification(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {}
    virtual void EditButtonMouseMove(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual TRect ScaleRect(const TRect& Rect, Integer Zoom);
    virtual TSelectionDrawStyleQz GetSelectionDrawStyle();
    virtual void FillPopupMenu(TPopupMenu* Menu);
    virtual void CopyClick(TObject* Sender) { CopyToClipboard(); }
    virtual void CutClick(TObject* Sender) { CutToClipboard(); }
    virtual void PasteClick(TObject* Sender) { PasteFromClipboard(); }
    virtual void ClearPicture();
    virtual void DefaultPosClick(TObject* Sender);
    virtual void LoadPictureFromFile();
    virtual void SavePictureToFile();
    virtual void CopyToClipboard();
    virtual void ReleaseButton(TEditButtonControlQz* Control) { Control->SetAlwaysDown(false); }
    virtual void CutToClipboard();
    virtual void LoadPicture();
    virtual void PasteFromClipboard();
    virtual void SetZoomByUser(Integer Value);
    virtual void SetPicturePos(const TPoint& Value);

    // The edit button's drop-down form closed.
    void ImageDropDownFormClosed(TControl* EditControl, TEditButtonQz* Button, bool Accept, TCustomForm* Form,
                                 TDynVarsQz* DynParams);
    // Lays out the button control from EditButton.
    void LayoutButtonControl();

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_LBUTTONDOWN, TMessageView, WMLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, TMessageView, WMLButtonDblClk)
        MESSAGE_HANDLER(WM_CUT, TMessageView, WMCut)
        MESSAGE_HANDLER(WM_COPY, TMessageView, WMCopy)
        MESSAGE_HANDLER(WM_PASTE, TMessageView, WMPaste)
        MESSAGE_HANDLER(WM_SIZE, TMessageView, WMSize)
        MESSAGE_HANDLER(WM_CONTEXTMENU, TMessageView, WMContextMenu)
        MESSAGE_HANDLER(CM_ENTER, TMessageView, CMEnter)
        MESSAGE_HANDLER(CM_EXIT, TMessageView, CMExit)
    END_MESSAGE_MAP
    void WMLButtonDown(TMessageView& Message);
    void WMLButtonDblClk(TMessageView& Message);
    void WMCut(TMessageView& Message);
    void WMCopy(TMessageView& Message);
    void WMPaste(TMessageView& Message);
    void WMSize(TMessageView& Message);
    void WMContextMenu(TMessageView& Message);
    void CMEnter(TMessageView& Message);
    void CMExit(TMessageView& Message);

private:
    void DataChange(TObject*);
    void UpdateData(TObject*);
    void PictureChanged(TObject*);
    void UpdateButtonControlState();
    void PaintPicture(TCanvas* Canvas, const TRect& Client);
    // True when the dataset may be edited and the link entered edit state.
    bool BeginEdit() { return FDataLink->Edit(); }

    std::unique_ptr<TPictureQz> FPicture;
    TBorderStyle FBorderStyle = bsSingle;
    bool FAutoDisplay = true;
    bool FPictureLoaded = false;
    TImagePlacementQz FPicturePlacement = ipReduceFitQz;
    std::unique_ptr<TDynVarsQz> FDynProps;
    Integer FZoom = 100;
    bool FWheelZoom = true;
    TPopupMenu* FPopupMenu = nullptr;
    std::unique_ptr<TEditButtonQz> FEditButton;
    TSelectionDrawStyleQz FSelectionDrawStyle = sdsDefaultQz;
    bool FZoomSetByUser = false;
    TPoint FPressOffset;
    TPoint FPressPoint;
    TPoint FPicturePos;
    TEditButtonControlQz* FButtonControl = nullptr;
    bool FDestroying = false;
};

class TDBImageQz : public TCustomDBImageQz {
    T_CLASS(TDBImageQz, TCustomDBImageQz)
public:
    using TCustomDBImageQz::TCustomDBImageQz;
    static void PublishProperties(TPropPublisher& p);
};
