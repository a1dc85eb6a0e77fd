// Data-aware edit controls: the field data link, the edit-control base with
// its edit buttons, drop-down forms, recently-entered list, edit image,
// placeholder text and attached label, the buttons box, and hosting an edit
// inside a grid as its in-place editor.
#pragma once

#include "ActnList.h"
#include "DropDownFormQz.h"
#include "DynVarsQz.h"
#include "ExtCtrls.h"
#include "HintWindow.h"
#include "ImgList.h"
#include "ListboxesQz.h"
#include "Mask.h"
#include "ToolCtrlsQz.h"

#include <memory>

class TCustomDBEditQz;

// Recreates an edit's window; sent by the edit image when its settings
// change (the text area and the height depend on them).
constexpr Cardinal EditRecreateWindowMessage = WM_USER + 101;

// ---------------------------------------------------------------------------
// The field data link

// Binds one control to one field, to several fields (MultiFields, the value
// is then a Variant array), or, with neither a data source nor a field name,
// to a value of its own (data-independent).
class TFieldDataLinkQz : public TDataLink {
    T_CLASS(TFieldDataLinkQz, TDataLink)
public:
    TFieldDataLinkQz();

    TField* GetField() const { return FFields.empty() ? nullptr : FFields[0]; }
    Integer GetFieldsCount() const { return Integer(FFields.size()); }
    TField* GetFieldsField(Integer Index) const;
    const TFieldsArrQz& GetFields() const { return FFields; }
    bool FieldFound(TField* Field) const;
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    bool GetMultiFields() const { return FMultiFields; }
    void SetMultiFields(bool Value) { FMultiFields = Value; }
    bool GetDataIndependent() const { return FDataIndependent; }
    // The link's own editing state; TDataLink::GetEditing is the dataset's.
    bool GetEditing() const { return FEditing; }
    bool GetModified() const { return FModified; }
    const Variant& GetOwnValue() const { return FOwnValue; }
    // Data-independent, or the dataset active with a resolved field.
    bool GetActive() const;
    bool CanModify() const;
    void SetDataSource(TDataSource* Value);

    bool Edit();
    // The control changed its value.
    void Modified() { FModified = true; }
    // Reloads the control and clears Modified.
    void Reset() { RecordChanged(nullptr); }
    void SetFieldText(const String& Text);
    void SetFieldValue(const Variant& Value);
    void UpdateDataIndependent();
    // An action that handles the data source runs (or updates) on it; True
    // when it did.
    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;

    TComponent* Control = nullptr;
    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void DataEvent(TDataEvent Event, NativeInt Info) override;
    void EditingChanged() override;
    void FocusControl(TField*& FieldRef) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;
    // Resolves FieldName into Fields; a missing name raises and leaves
    // Fields as it was.
    virtual void UpdateFields();
    virtual bool CalcDataIndependent();

private:
    void SetFields(const TFieldsArrQz& Fields);
    void SetEditing(bool Value);
    void UpdateRightToLeft();
    static void Fire(const TNotifyEvent& Event, TObject* Sender)
    {
        if (Event)
            Event(Sender);
    }

    TFieldsArrQz FFields;
    String FFieldName;
    bool FMultiFields = false;
    bool FDataIndependent = true;
    bool FEditing = false;
    bool FModified = false;
    Variant FOwnValue;
};

// ---------------------------------------------------------------------------
// Interfaces between an edit, its label and a hosting grid

// What an attached label and its location ask of their control.
class IControlLabelOwnerQz {
public:
    virtual ~IControlLabelOwnerQz() = default;
    virtual String GetDisplayName() = 0;
    virtual Integer GetDefaultHeight() = 0;
    virtual void PlaceControlLabel() = 0;
    virtual void ControlLabelLocationChanged() = 0;
};

// A grid that hosts a data-aware edit as its in-place editor. The edit asks
// it first about modifying, messages and keys; a key it clears goes no
// further.
class IInplaceEditHolderQz {
public:
    virtual ~IInplaceEditHolderQz() = default;
    virtual bool InplaceEditCanModify(TControl* Editor) = 0;
    // The screen point and message time of the holder's last press; the
    // time is answered once, 0 afterwards.
    virtual void GetMouseDownInfo(TPoint& Pos, DWORD& Time) = 0;
    // A non-zero result ends the message there.
    virtual bool InplaceEditWndProc(TControl* Editor, TMessage& Message) = 0;
    virtual void InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift) = 0;
    virtual void InplaceEditKeyPress(TControl* Editor, Char& Key) = 0;
    virtual void InplaceEditKeyUp(TControl* Editor, Word& Key, TShiftState Shift) = 0;
};

// What a hosting grid uses of its editor; the holder is set only here.
class IInplaceEditQz {
public:
    virtual ~IInplaceEditQz() = default;
    virtual TFont* GetFont() = 0;
    virtual void SetInplaceEditHolder(TPersistent* Holder) = 0;
    virtual void SetBorderStyle(TBorderStyle Value) = 0;
    virtual void SetFont(TFont* Value) = 0;
    virtual void SetColor(TColor Value) = 0;
    virtual void SetOnKeyPress(TKeyPressEvent Value) = 0;
    virtual void SetOnExit(TNotifyEvent Value) = 0;
};

// ---------------------------------------------------------------------------
// Buttons box, attached label and its location

// A child window holding a row of button controls, each followed by a thin
// separator; it hands every control the owner's handlers.
class TEditButtonsBoxQz : public TWinControl {
    T_CLASS(TEditButtonsBoxQz, TWinControl)
public:
    struct TEntry {
        TShape* Separator = nullptr;
        TEditButtonControlQz* Control = nullptr;
        TEditButtonQz* Button = nullptr;
    };

    explicit TEditButtonsBoxQz(TComponent* AOwner);

    void BeginLayout() { ++FLayoutLock; }
    void EndLayout();
    Integer GetButtonCount() const { return Integer(FEntries.size()); }
    void SetButtonCount(Integer Value);
    const TEntry& Entry(Integer Index) const { return FEntries[Index]; }
    void SetButton(Integer Index, TEditButtonQz* Button) { FEntries[Index].Button = Button; }
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value) { FFlat = Value; }
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    void SetHeightLimit(Integer Value) { FHeightLimit = Value; }
    Integer GetTotalWidth() const { return FTotalWidth; }
    Integer GetButtonHeight() const { return FButtonHeight; }
    void LayoutButtons();
    void UpdateButtonsState();

    TButtonDownEventQz OnButtonDown;
    TNotifyEvent OnButtonClick;
    TMouseMoveEvent OnButtonMouseMove;
    TMouseEvent OnButtonMouseUp;
    std::function<void(TEditButtonControlQz*& Control)> OnCreateButtonControl;

protected:
    bool CustomDrawn() const override { return true; }

private:
    Integer FLayoutLock = 0;
    std::vector<TEntry> FEntries;
    bool FFlat = false;
    Integer FTotalWidth = 0;
    Integer FButtonHeight = 0;
    Integer FHeightLimit = 0;
    bool FActive = false;
};

// Sets a button control from its button for the box's layout: visibility,
// state, look and width; ButtonHeight becomes the smallest height that the
// visible buttons allow within HeightLimit.
void UpdateEditButtonControl(const TEditButtonsBoxQz::TEntry& Entry, Integer Index, bool Flat,
                             Integer& ButtonHeight, Integer HeightLimit);
// Clears Button's drop-down menu or image list that is AComponent, going.
void ForgetButtonComponent(TEditButtonQz* Button, TComponent* AComponent);

enum TLabelPositionQz {
    lpAboveLeftQz, lpAboveCenterQz, lpAboveRightQz, lpBelowLeftQz, lpBelowCenterQz, lpBelowRightQz,
    lpLeftTopQz, lpLeftTextBaselineQz, lpLeftCenterQz, lpLeftBottomQz,
    lpRightTopQz, lpRightTextBaselineQz, lpRightCenterQz, lpRightBottomQz
};
DECLARE_ENUM_TYPEINFO(TLabelPositionQz, lpAboveLeftQz, lpAboveCenterQz, lpAboveRightQz, lpBelowLeftQz,
                      lpBelowCenterQz, lpBelowRightQz, lpLeftTopQz, lpLeftTextBaselineQz, lpLeftCenterQz,
                      lpLeftBottomQz, lpRightTopQz, lpRightTextBaselineQz, lpRightCenterQz, lpRightBottomQz)
enum TSpacingBoundQz { sbNearBoundQz, sbFarBoundQz };
DECLARE_ENUM_TYPEINFO(TSpacingBoundQz, sbNearBoundQz, sbFarBoundQz)

// A caption attached to a data control; it follows the control's display
// name until a caption is set, and shows only when its own Visible and the
// control's are set.
class TControlLabelQz : public TCustomLabel {
    T_CLASS(TControlLabelQz, TCustomLabel)
public:
    explicit TControlLabelQz(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    String GetCaption() const { return GetText(); }
    void SetCaption(const String& Value);
    bool IsCaptionStored() const { return FCaptionExplicit; }
    bool GetVisible() const { return FOwnVisible; }
    void SetVisible(bool Value);
    void SetLabelWidth(Integer Value) { SetBounds(GetLeft(), GetTop(), Value, GetHeight()); }
    void SetLabelHeight(Integer Value) { SetBounds(GetLeft(), GetTop(), GetWidth(), Value); }

    virtual void UpdateVisibility();
    virtual void UpdateCaption();
    void UpdateParent();

protected:
    void AdjustBounds() override;

private:
    IControlLabelOwnerQz* OwnerIntf() const;

    bool FCaptionExplicit = false;
    bool FOwnVisible = false;
};

// Where a control's label sits relative to the control.
class TControlLabelLocationQz : public TPersistent {
    T_CLASS(TControlLabelLocationQz, TPersistent)
public:
    explicit TControlLabelLocationQz(TControl* Control) : FControl(Control) {}
    static void PublishProperties(TPropPublisher& p);

    Integer GetSpacing() const { return FSpacing; }
    void SetSpacing(Integer Value) { Change(FSpacing, Value); }
    Integer GetOffset() const { return FOffset; }
    void SetOffset(Integer Value) { Change(FOffset, Value); }
    TLabelPositionQz GetPosition() const { return FPosition; }
    void SetPosition(TLabelPositionQz Value) { Change(FPosition, Value); }
    TSpacingBoundQz GetLabelSpacingBound() const { return FLabelSpacingBound; }
    void SetLabelSpacingBound(TSpacingBoundQz Value) { Change(FLabelSpacingBound, Value); }

    // The top-left point of a label of width W and height H.
    TPoint CalcLabelPosition(Integer W, Integer H) const;
    // Moves Label to its place beside the control, keeping its size.
    void PlaceLabel(TControlLabelQz* Label) const;

private:
    template <class T>
    void Change(T& Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        if (auto* owner = dynamic_cast<IControlLabelOwnerQz*>(FControl))
            owner->ControlLabelLocationChanged();
    }

    TControl* FControl;
    Integer FSpacing = 3;
    Integer FOffset = 0;
    TLabelPositionQz FPosition = lpAboveLeftQz;
    TSpacingBoundQz FLabelSpacingBound = sbNearBoundQz;
};

// The label an edit control carries with its location, and what the
// control passes on to it. The control makes it with Attach and frees it
// with Free while it goes.
class TAttachedLabelQz {
public:
    void Attach(TWinControl* Control);
    void Free();

    TControlLabelQz* Label() const { return FLabel; }
    TControlLabelLocationQz* Location() const { return FLocation.get(); }
    // Forgets the label when AComponent is the label and it goes.
    void Forget(TComponent* AComponent);

    void Place() const;
    // Places the label unless the control is loading.
    void LocationChanged() const;
    // The label's visibility and caption.
    void Refresh() const;
    void NameChanged() const;
    void ParentChanged() const;
    void VisibleChanged() const;
    void BiDiModeChanged() const;

private:
    TWinControl* FControl = nullptr;
    TControlLabelQz* FLabel = nullptr;
    std::unique_ptr<TControlLabelLocationQz> FLocation;
};

// The height of a line of text in Font on the screen.
Integer FontTextHeight(TFont* Font);

// A control class with an attached label: the label's properties and what
// the control passes on to it, over any control class. Base is the control
// class; the control attaches the label while it is made
// (FAttachedLabel.Attach), frees it while it goes and names itself to the
// label through GetDisplayName.
template <class Base>
class TLabeledControlQz : public Base, public IControlLabelOwnerQz {
public:
    using Base::Base;

    TControlLabelQz* GetControlLabel() const { return FAttachedLabel.Label(); }
    void SetControlLabel(TControlLabelQz* Value) { FAttachedLabel.Label()->Assign(Value); }
    TControlLabelLocationQz* GetControlLabelLocation() const { return FAttachedLabel.Location(); }
    void SetControlLabelLocation(TControlLabelLocationQz* Value) { FAttachedLabel.Location()->Assign(Value); }

    // A line of the control's font in its frame.
    Integer GetDefaultHeight() override
    {
        const Integer frame = 2 * GetSystemMetrics(SM_CYBORDER) + (this->GetCtl3D() ? 1 : 0);
        return FontTextHeight(this->GetFont()) + frame;
    }
    void PlaceControlLabel() override { FAttachedLabel.Place(); }
    void ControlLabelLocationChanged() override { FAttachedLabel.LocationChanged(); }

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override
    {
        Base::SetBounds(ALeft, ATop, AWidth, AHeight);
        PlaceControlLabel();
    }
    void SetName(const String& NewName) override
    {
        Base::SetName(NewName);
        FAttachedLabel.NameChanged();
    }
    void SetParent(TWinControl* AParent) override
    {
        Base::SetParent(AParent);
        FAttachedLabel.ParentChanged();
    }
    // The label follows the control's visibility and reading order.
    void Dispatch(TMessage& Message) override
    {
        Base::Dispatch(Message);
        if (Message.Msg == CM_VISIBLECHANGED)
            FAttachedLabel.VisibleChanged();
        else if (Message.Msg == CM_BIDIMODECHANGED)
            FAttachedLabel.BiDiModeChanged();
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        Base::Notification(AComponent, Operation);
        if (Operation == opRemove)
            FAttachedLabel.Forget(AComponent);
    }

    TAttachedLabelQz FAttachedLabel;
};

// Offers Message to an open popup: keys when WantsKey, the wheel always.
// True when the popup took it (a wheel message only when it answered).
bool RouteToPopup(TControl* Popup, TMessage& Message, bool WantsKey);

// ---------------------------------------------------------------------------
// Edit image and placeholder text

// The image shown at the start of an edit's text.
class TEditImageQz : public TPersistent {
    T_CLASS(TEditImageQz, TPersistent)
public:
    explicit TEditImageQz(TWinControl* Owner) : FOwner(Owner) {}
    static void PublishProperties(TPropPublisher& p);
    // Images, ImageIndex, Visible and Width of another edit image.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetUseImageHeight() const { return FUseImageHeight; }
    void SetUseImageHeight(bool Value) { ChangeLayout(FUseImageHeight, Value); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { ChangeLayout(FVisible, Value); }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { ChangeLayout(FWidth, Value); }

private:
    template <class T>
    void ChangeLayout(T& Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        RecreateOwner();
    }
    void RecreateOwner();

    TWinControl* FOwner;
    Integer FImageIndex = -1;
    TCustomImageList* FImages = nullptr;
    bool FUseImageHeight = true;
    bool FVisible = false;
    Integer FWidth = 0;
};

// The text an empty control shows in place of its data, and its font: a
// copy of the control's that follows the control's size, name and
// character set while ParentFont holds. A font set here ends that. A
// change repaints the control. The kinds of control publish the
// properties.
class TEmptyDataInfoQz : public TPersistent {
    T_CLASS(TEmptyDataInfoQz, TPersistent)
public:
    ~TEmptyDataInfoQz() override;
    TPersistent* GetOwner() const override;

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool IsFontStored() const { return !FParentFont; }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    String GetText() const { return FText; }
    void SetText(const String& Value);
    // Size, name and character set of the control's font, silently.
    void RefreshDefaultFont();

protected:
    // The font: the control's in Color, with Styles added.
    TEmptyDataInfoQz(TControl* Control, TColor Color, TFontStyles Styles);
    void RepaintControl();

private:
    void FontChanged(TObject*);

    TControl* FControl;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FFontSyncing = false;
    String FText;
};

// The placeholder text shown by an empty edit without the focus.
class TControlEmptyDataInfoQz : public TEmptyDataInfoQz {
    T_CLASS(TControlEmptyDataInfoQz, TEmptyDataInfoQz)
public:
    // The edit's font in clSilver, italic.
    explicit TControlEmptyDataInfoQz(TCustomDBEditQz* Edit);
    static void PublishProperties(TPropPublisher& p);

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    bool GetAlignmentIsStored() const { return FAlignmentStored; }
    void SetAlignmentIsStored(bool Value);

private:
    TCustomDBEditQz* FEdit;
    TAlignment FAlignment;
    bool FAlignmentStored = false;
};

// ---------------------------------------------------------------------------
// The edit-control base

// The hint window of an edit's long text: the text in the edit's font,
// which comes as the hint's data.
class TToolTipsWindow : public THintWindow {
    T_CLASS(TToolTipsWindow, THintWindow)
public:
    using THintWindow::THintWindow;
    TRect CalcHintRect(Integer MaxWidth, const String& Hint, void* Data) override;
};

using TCheckDrawRequiredStateEventQz = std::function<void(TObject* Sender, bool& DrawState)>;
using TGetImageIndexEventQz = std::function<void(TObject* Sender, Integer& ImageIndex)>;

// Lays out and passes the buttons of a default-action call; installed when
// the library starts.
using TEditButtonDefaultActionQz =
    std::function<void(TCustomDBEditQz* Edit, TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                       bool Down)>;
extern TEditButtonDefaultActionQz EditButtonDefaultActionQz;
// The memo drop-down form class, set when the library starts.
extern TClass MemoDropDownFormClassQz;

// The base of the library's text edits: binds to a field through a
// TFieldDataLinkQz (or keeps a value of its own), shows the field's display
// text while unfocused and its edit text while focused, and has edit
// buttons, a recently-entered list, an image, a placeholder text and a
// label.
class TCustomDBEditQz : public TLabeledControlQz<TCustomMaskEdit>, public IPopupOwnerQz, public IInplaceEditQz {
    T_CLASS(TCustomDBEditQz, TLabeledControlQz<TCustomMaskEdit>)
public:
    explicit TCustomDBEditQz(TComponent* AOwner);
    ~TCustomDBEditQz() override;

    // Text and Value write through to the data.
    String GetText() const { return TCustomMaskEdit::GetText(); }
    void SetText(const String& Value);
    Variant GetValueProp() { return GetValue(); }
    void SetValue(const Variant& Value) { ChangeValue(Value); }
    bool IsTextStored() const { return (!FDataLink || FDataLink->GetDataIndependent()) && !GetText().isEmpty(); }
    void Clear() { SetText(String()); }

    TDataSource* GetDataSourceProp() { return GetDataSource(); }
    void SetDataSourceProp(TDataSource* Value) { SetDataSource(Value); }
    String GetDataFieldProp() { return GetDataField(); }
    void SetDataFieldProp(const String& Value) { SetDataField(Value); }
    TField* GetField() { return GetDataLink()->GetField(); }
    TFieldDataLinkQz* GetDataLink();

    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TAlignment GetAlignment() { return FAlignmentStored ? FAlignment : DefaultAlignment(); }
    void SetAlignment(TAlignment Value);
    bool IsAlignmentStored() const { return FAlignmentStored; }
    String GetEditMask() const { return TCustomMaskEdit::GetEditMask(); }
    void SetEditMask(const String& Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetAlwaysShowBorder() const { return FAlwaysShowBorder; }
    void SetAlwaysShowBorder(bool Value)
    {
        FAlwaysShowBorder = Value;
        UpdateBorderShown();
    }
    bool GetHighlightRequired() const { return FHighlightRequired; }
    void SetHighlightRequired(bool Value) { FHighlightRequired = Value; }
    bool GetTooltips() const { return FTooltips; }
    void SetTooltips(bool Value);
    bool GetOwnShowHint() const { return FShowHint; }
    void SetOwnShowHint(bool Value);
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    void SetPasswordChar(Char Value);

    TEditButtonQz* GetEditButton();
    void SetEditButton(TEditButtonQz* Value) { GetEditButton()->Assign(Value); }
    TEditButtonsQz* GetEditButtons();
    void SetEditButtons(TEditButtonsQz* Value) { GetEditButtons()->Assign(Value); }
    TEditImageQz* GetEditImage();
    void SetEditImage(TEditImageQz* Value) { GetEditImage()->Assign(Value); }
    TCustomImageList* GetImages() { return GetEditImage()->GetImages(); }
    void SetImages(TCustomImageList* Value);
    TControlEmptyDataInfoQz* GetEmptyDataInfo() const { return FEmptyDataInfo.get(); }
    void SetEmptyDataInfo(TControlEmptyDataInfoQz* Value) { FEmptyDataInfo->Assign(Value); }
    TMRUListQz* GetMRUList() const { return FMRUList.get(); }
    void SetMRUList(TMRUListQz* Value) { FMRUList->Assign(Value); }
    TDynVarsQz* GetDynProps() const { return FDynProps.get(); }
    void SetDynProps(TDynVarsQz* Value) { FDynProps->Assign(Value); }
    TEditButtonsBoxQz* GetButtonsBox() const { return FButtonsBox; }
    // The recently-entered list's popup, once made.
    TMRUListboxQz* GetMRUListBox() const { return FMRUListBox; }
    bool GetFocusedMode() const { return FFocusedMode; }
    Integer GetImageWidth() const { return FImageWidth; }
    bool GetBorderShown() const { return FBorderShown; }
    bool GetButtonPressed() const { return FButtonPressed; }
    TPersistent* GetInplaceEditHolder() const { return FInplaceEditHolder; }

    // Reloads the text from the data and selects it.
    void Reset();

    // Hosting inside a grid: shown at a rectangle of the holder (an empty
    // one hides it), hidden, or placed as a plain control when not hosted.
    void ShowInplaceAt(const TRect& Rect, bool Redraw);
    void HideInplace();
    void PlaceInRect(const TRect& Rect);
    // Hosted, the window takes the focus only while it is shown.
    void SetFocus() override;
    // Hosted, the window's own visibility.
    bool GetVisible() const;
    void SetVisible(bool Value);
    bool ExecuteAction(TBasicAction* Action);
    bool UpdateAction(TBasicAction* Action);

    // What the label asks: the field's display label, else the control's
    // name; a line of the font, with the 3-D frame of an edit not flat.
    String GetDisplayName() override;
    Integer GetDefaultHeight() override;
    // IPopupOwnerQz: closes an open popup; nothing here (the combo,
    // date-time and number edits override it).
    void CloseUp(bool Accept) override {}
    // IInplaceEditQz
    TFont* GetFont() override { return TControl::GetFont(); }
    void SetInplaceEditHolder(TPersistent* Holder) override;
    void SetBorderStyle(TBorderStyle Value) override { TCustomEdit::SetBorderStyle(Value); }
    void SetFont(TFont* Value) override { TControl::SetFont(Value); }
    void SetColor(TColor Value) override { TControl::SetColor(Value); }
    void SetOnKeyPress(TKeyPressEvent Value) override { OnKeyPress = std::move(Value); }
    void SetOnExit(TNotifyEvent Value) override { OnExit = std::move(Value); }

    TButtonClickEventQz OnButtonClick;
    TButtonDownEventQz OnButtonDown;
    TCheckDrawRequiredStateEventQz OnCheckDrawRequiredState;
    TEditControlCloseDropDownFormEventQz OnCloseDropDownForm;
    TGetFieldDataEventQz OnGetFieldData;
    TGetImageIndexEventQz OnGetImageIndex;
    TEditControlShowDropDownFormEventQz OnOpenDropDownForm;
    TUpdateDataEventQz OnUpdateData;

    // The slots below are the ones descendants override, in their order.
    virtual bool GetDataActive();
    virtual TFieldDataLinkQz* CreateDataLink();
    virtual TEditButtonQz* CreateEditButton();
    virtual TEditButtonsQz* CreateEditButtons();
    virtual TEditImageQz* CreateEditImage();
    virtual TMRUListboxQz* CreateMRUListBox();
    virtual bool IsDataIndependent();
    virtual TAlignment DefaultAlignment();
    virtual String DefaultEditMask();
    virtual Integer DefaultImageIndex() { return -1; }
    virtual bool IsButtonPassive(TEditButtonQz* Button);
    virtual String GetDataField();
    virtual TDataSource* GetDataSource();
    virtual String GetDisplayText();
    virtual Variant GetValue();
    virtual bool IsValidChar(Char InputChar);
    virtual void DataActiveChanged();
    virtual void AdjustHeight();
    virtual void PrepareDropDownForm(TControl* EditControl, TEditButtonQz* Button, TCustomForm*& DropDownForm,
                                     TDynVarsQz* DynParams);
    virtual TRect GetEditRect();
    virtual void CreateButtonControl(TEditButtonControlQz*& Control);
    virtual void DataChanged();
    virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void EditButtonClick(TObject* Sender);
    virtual void ShowDropDownForm(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void DropDownFormAccepted(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled,
                                      bool TopButton);
    virtual void DropDownFormCancelled(TEditButtonQz* Button, TEditButtonControlQz* Control, bool& Handled);
    virtual void ButtonNotification(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {}
    virtual void EditButtonMouseMove(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void EditingChanged();
    virtual void IsMRUItemMatching(const String& Item, bool& Accept);
    virtual void SetControlText(const String& Value);
    virtual void InternalSetValue(const Variant& Value);
    virtual void WriteDataText();
    virtual void MRUListResized();
    virtual void DrawRequiredState(TCanvas* Canvas);
    virtual void UpdateMaxLength();
    virtual void SetDataField(const String& Value);
    virtual void SetDataSource(TDataSource* Value);
    virtual void BeginButtonPress(Integer Value, TEditButtonControlQz* Control);
    virtual void EndButtonPress();
    // Every button control of the buttons box released.
    void ReleaseButtonControls();
    virtual void UpdateFocusedMode(bool Value);
    virtual void ChangeValue(const Variant& Value);
    virtual void UpdateReadOnlyState();
    virtual void UpdateFixedHeight();
    virtual void UpdateShowHint();
    virtual void UpdateImageIndex();
    virtual void GetMRUSearchText();
    virtual void CreateMemoDropDownForm(TCustomForm*& Form, bool& FreeFormOnClose);
    virtual void IntfSetValue(const Variant& Value) { SetValue(Value); }
    virtual Variant IntfGetValue() { return GetValue(); }
    virtual bool IsEmpty() { return GetText().isEmpty(); }
    virtual void UpdateData();

    // Buttons and the recently-entered list.
    void LayoutEditButtons();
    void UpdateEditButtonsState();
    // The buttons rectangle and the image area, in client coordinates.
    TRect ButtonsRect();
    TRect ImageRect();
    void DropDownMRUList();
    void CloseMRUList(bool Accept);
    bool MRUListDroppedDown() const { return FMRUDroppedDown; }
    // The button of a control of the buttons box (nil when none).
    TEditButtonQz* ButtonOfControl(TObject* Control);
    void UpdateBorderShown();

protected:
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Change() override;
    bool EditCanModify() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    bool PaintsEdit() const override { return true; }
    TEditPaintKind EditPaintKind() override;
    void PaintWindow(HDC DC) override;
    void PaintNonClient(HDC DC) override;
    // DataChanged of an edit that holds a value: the value OnGetFieldData
    // gives, else the field's (taking over the field's alignment); without
    // a field its own value when data-independent, else Null. Then the
    // read-only state, and the edit unmodified.
    void LoadDataValue();
    // The field's alignment may have changed: show the text by it.
    virtual void TakeFieldAlignment() { Invalidate(); }

public:
    void DefaultHandler(TMessage& Message) override;

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_CUT, TMessageView, WMEditCommand)
        MESSAGE_HANDLER(WM_PASTE, TMessageView, WMEditCommand)
        MESSAGE_HANDLER(WM_UNDO, TMessageView, WMEditCommand)
        MESSAGE_HANDLER(WM_CLEAR, TMessageView, WMEditCommand)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_CHAR, TWMKey, WMChar)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, TMessageView, WMLButtonDown)
        MESSAGE_HANDLER(WM_SETFOCUS, TWMSetFocus, WMSetFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
        MESSAGE_HANDLER(WM_SETCURSOR, TWMSetCursor, WMSetCursor)
        MESSAGE_HANDLER(CM_ENTER, TMessageView, CMEnter)
        MESSAGE_HANDLER(CM_EXIT, TMessageView, CMExit)
        MESSAGE_HANDLER(CM_GETDATALINK, TMessageView, CMGetDataLink)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TWMKey, CMWantSpecialKey)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMFontChanged)
        MESSAGE_HANDLER(CM_MOUSEENTER, TMessageView, CMMouseEnter)
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseLeave)
        MESSAGE_HANDLER(CM_CANCELMODE, TMessageView, CMCancelMode)
        MESSAGE_HANDLER(CM_VISIBLECHANGED, TMessageView, CMVisibleChanged)
        MESSAGE_HANDLER(CM_SHOWINGCHANGED, TMessageView, CMShowingChanged)
        MESSAGE_HANDLER(CM_PARENTSHOWHINTCHANGED, TMessageView, CMParentShowHintChanged)
        MESSAGE_HANDLER(CM_HINTSHOW, TMessageView, CMHintShow)
        MESSAGE_HANDLER(EditRecreateWindowMessage, TMessageView, WMRecreateWindow)
    END_MESSAGE_MAP
    void WMEditCommand(TMessageView& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMChar(TWMKey& Message);
    void WMLButtonDown(TMessageView& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void WMSize(TWMSize& Message);
    void WMSetCursor(TWMSetCursor& Message);
    void CMEnter(TMessageView& Message);
    void CMExit(TMessageView& Message);
    void CMGetDataLink(TMessageView& Message);
    void CMWantSpecialKey(TWMKey& Message);
    void CMFontChanged(TMessageView& Message);
    void CMMouseEnter(TMessageView& Message);
    void CMMouseLeave(TMessageView& Message);
    void CMCancelMode(TMessageView& Message);
    // Refreshes the label's visibility and its caption too.
    void CMVisibleChanged(TMessageView& Message);
    void CMShowingChanged(TMessageView& Message);
    void CMParentShowHintChanged(TMessageView& Message);
    void CMHintShow(TMessageView& Message);
    void WMRecreateWindow(TMessageView& Message);

protected:
    // The character of the WM_CHAR being handled (a surrogate pair when
    // its low half was queued next); empty otherwise.
    String FLastTypedChar;
    // The text is being set from the data or a chosen item, not typed.
    bool FSettingText = false;
    // The click that follows a button's press keeps its drop-down open.
    bool FSkipNextClick = false;

private:
    void LinkDataChange(TObject*);
    void LinkEditingChange(TObject*) { EditingChanged(); }
    void LinkUpdateData(TObject*);
    void LinkActiveChange(TObject*) { DataActiveChanged(); }
    // Text or Value assigned: puts the dataset into edit state, shows the
    // value, writes it; a failed write resets the link and raises again.
    void WriteThrough(const std::function<void()>& Show);
    TDataSet* LinkedDataSet() const { return FDataLink->GetDataSet(); }
    void SetTextRect();
    void ButtonsChanged();
    bool HandleMRUListMessage(TMessage& Message);
    bool PointOverButtonsOrImage(const TPoint& ClientPoint);
    void UpdateImageWidth();
    void ClickButtonControl(TEditButtonQz* Button, TEditButtonControlQz* Control);
    bool IsPassword() const { return GetPasswordChar().unicode() != 0; }
    TWinControl* HolderWindow() const;
    // The hosted steps of the window procedure; True when the message ends.
    bool HostedMessage(TMessage& Message);
    void MRUListBoxMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    // Painting.
    TAlignment PaintAlignment();
    bool WindowShowsText();
    void DrawEditImage();
    // The text's left and top margins in display-mode painting.
    TPoint TextMargins();
    TRect PaintedTextRect();
    void PaintDisplayText();
    bool PlaceholderShown();
    void DrawPlaceholder();
    bool FlatFrame();
    bool TextFits();
    bool UseRightToLeftReading() const { return GetBiDiMode() != bdLeftToRight; }

    std::unique_ptr<TFieldDataLinkQz> FDataLink;
    std::unique_ptr<TEditButtonQz> FEditButton;
    std::unique_ptr<TEditButtonsQz> FEditButtons;
    std::unique_ptr<TEditImageQz> FEditImage;
    std::unique_ptr<TMRUListQz> FMRUList;
    std::unique_ptr<TDynVarsQz> FDynProps;
    std::unique_ptr<TControlEmptyDataInfoQz> FEmptyDataInfo;
    // Bound to the paint's context for one pass of PaintWindow.
    std::unique_ptr<TControlCanvas> FCanvas;
    TEditButtonsBoxQz* FButtonsBox = nullptr;
    TMRUListboxQz* FMRUListBox = nullptr;
    TDataSource* FDataSource = nullptr;
    TPersistent* FInplaceEditHolder = nullptr;
    IInplaceEditHolderQz* FHolderIntf = nullptr;
    TEditButtonControlQz* FPressedControl = nullptr;
    Integer FPressedValue = 0;
    Word FSwallowedChar = 0;
    TAlignment FAlignment = taLeftJustify;
    Integer FImageWidth = 0;
    bool FAlignmentStored = false;
    bool FEditMaskStored = false;
    bool FAlwaysShowBorder = false;
    bool FAutoSize = true;
    bool FFlat = false;
    bool FHighlightRequired = false;
    bool FReadOnly = false;
    bool FShowHint = false;
    bool FTooltips = false;
    bool FWantReturns = false;
    bool FWantTabs = false;
    bool FWordWrap = false;
    bool FBorderShown = false;
    bool FInUpdateData = false;
    bool FButtonPressed = false;
    bool FFocusedMode = false;
    bool FMouseOver = false;
    bool FUserTextChanged = false;
    bool FMRUDroppedDown = false;
    bool FPlacingMRUList = false;
    bool FDestroying = false;
};

// The plain data-aware edit.
class TDBEditQz : public TCustomDBEditQz {
    T_CLASS(TDBEditQz, TCustomDBEditQz)
public:
    using TCustomDBEditQz::TCustomDBEditQz;
    static void PublishProperties(TPropPublisher& p);
};

// Opens the drop-down form of a button of an edit asynchronously; Handled
// becomes True when a form opened or the click only closed one.
void RunButtonDropDownForm(TCustomDBEditQz* EditControl, TFieldDataLinkQz* DataLink, TField* Field, bool& Handled,
                           const TEditControlShowDropDownFormEventQz& OpenEvent,
                           TEditButtonControlQz* ButtonControl, TEditButtonQz* Button, const Variant& Value);
// The default action of an edit's button: at button-down the drop-down
// styles drop the button's form (the memo editor by default) down; at click
// the ellipsis and glyph styles edit the text in the memo editor.
void DefaultEditButtonAction(TCustomDBEditQz* EditControl, TEditButtonQz* Button, TEditButtonControlQz* Control,
                             bool& Handled, bool Down);

// Installs the default action and the memo drop-down class; the second
// undoes it.
void InitializeDBCtrlsQz();
void FinalizeDBCtrlsQz();
