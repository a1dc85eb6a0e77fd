// Standard controls: edits, memos, labels, combo boxes, push buttons and
// group boxes, each over a Qt widget (or drawn, for labels) and reached
// through the windowing layer's message and input path.
#pragma once

#include "Forms.h"
#include "TypInfo.h"

#include <QPointer>

#include <memory>

class TEditWidget;
class TComboWidget;

// Edit-control messages and styles.
enum : Cardinal {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_GETRECT = 0x00B2,
    EM_SETRECT = 0x00B3,
    EM_SETRECTNP = 0x00B4,
    EM_SCROLLCARET = 0x00B7,
    EM_GETMODIFY = 0x00B8,
    EM_SETMODIFY = 0x00B9,
    EM_REPLACESEL = 0x00C2,
    EM_LIMITTEXT = 0x00C5,
    EM_CANUNDO = 0x00C6,
    EM_UNDO = 0x00C7,
    EM_EMPTYUNDOBUFFER = 0x00CD,
    EM_SETREADONLY = 0x00CF,
    EM_GETMARGINS = 0x00D4,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304,
};
enum : DWORD {
    ES_LEFT = 0x0000,
    ES_CENTER = 0x0001,
    ES_RIGHT = 0x0002,
    ES_MULTILINE = 0x0004,
    ES_UPPERCASE = 0x0008,
    ES_LOWERCASE = 0x0010,
    ES_PASSWORD = 0x0020,
    ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080,
    ES_NOHIDESEL = 0x0100,
    ES_READONLY = 0x0800,
    ES_WANTRETURN = 0x1000,
    ES_NUMBER = 0x2000,
};

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

DECLARE_ENUM_TYPEINFO(TTextLayout, tlTop, tlCenter, tlBottom)
DECLARE_ENUM_TYPEINFO(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
DECLARE_ENUM_TYPEINFO(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
DECLARE_ENUM_TYPEINFO(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)
DECLARE_ENUM_TYPEINFO(TListBoxStyle, lbStandard, lbOwnerDrawFixed)

// ---------------------------------------------------------------------------
// Edits

// A text edit over Qt's line edit, or its plain-text edit when CreateParams
// asks for ES_MULTILINE. Typed characters pass KeyDown and KeyPress first;
// the clipboard keys (Ctrl+C/X/V/Z, Ctrl+Insert, Shift+Insert, Shift+Delete)
// and the context menu go through WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR and
// WM_UNDO, so a descendant can take them over in its message map. Pasted
// text does not pass KeyPress.
class TCustomEdit : public TWinControl {
    T_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;
    static void PublishProperties(TPropPublisher& p);

    // Text is the control's Text (GetText/SetText), kept equal to the
    // widget's text.
    Integer GetSelStart();
    void SetSelStart(Integer Value);
    // The character position of the caret, at either end of a selection.
    Integer GetCaretPos();
    Integer GetSelLength();
    void SetSelLength(Integer Value);
    String GetSelText();
    // Replaces the selection (or inserts at the caret).
    void SetSelText(const String& Value);
    void SelectAll();
    void ClearSelection() { Perform(WM_CLEAR); }
    void Clear() { SetText(String()); }
    void CopyToClipboard() { Perform(WM_COPY); }
    void CutToClipboard() { Perform(WM_CUT); }
    void PasteFromClipboard() { Perform(WM_PASTE); }
    void Undo() { Perform(WM_UNDO); }
    bool CanUndo();
    // Forgets the steps Undo would take back.
    void ClearUndo() { Perform(EM_EMPTYUNDOBUFFER); }

    Integer GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    Char GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(Char Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    bool GetModified() const;
    void SetModified(bool Value);
    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value) { FHideSelection = Value; }
    // Only the digits 0 to 9 can be typed; pasted or set text is kept as it is.
    bool GetNumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool Value) { FNumbersOnly = Value; }

    TNotifyEvent OnChange;

    // The context menu shown when no PopupMenu is set (while it is open).
    class QMenu* StandardMenu() const;

protected:
    // Runs on every change of the text, by the user or from code.
    virtual void Change();
    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params) override;
    // The Qt side made for the window: a line edit, or a plain-text edit for
    // ES_MULTILINE.
    virtual std::unique_ptr<TEditWidget> CreateEditWidget(const TCreateParams& Params);
    bool CustomDrawn() const override { return false; }
    void DestroyWnd() override;
    void DoEnter() override;
    bool Multiline() const { return FWindowStyle & ES_MULTILINE; }
    // The Qt side of the edit; nullptr before the window exists.
    TEditWidget* EditWidget() const { return FEdit.get(); }

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_CONTEXTMENU, TWMContextMenu, WMContextMenu)
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(CM_COLORCHANGED, TMessageView, CMColorChanged)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMFontChanged)
        MESSAGE_HANDLER(WM_COPY, TMessageView, WMCopy)
        MESSAGE_HANDLER(WM_CUT, TMessageView, WMCut)
        MESSAGE_HANDLER(WM_PASTE, TMessageView, WMPaste)
        MESSAGE_HANDLER(WM_CLEAR, TMessageView, WMClear)
        MESSAGE_HANDLER(WM_UNDO, TMessageView, WMUndo)
        MESSAGE_HANDLER(EM_UNDO, TMessageView, WMUndo)
        MESSAGE_HANDLER(EM_CANUNDO, TMessageView, EMCanUndo)
        MESSAGE_HANDLER(EM_EMPTYUNDOBUFFER, TMessageView, EMEmptyUndoBuffer)
        MESSAGE_HANDLER(EM_GETSEL, TMessageView, EMGetSel)
        MESSAGE_HANDLER(EM_SETSEL, TMessageView, EMSetSel)
        MESSAGE_HANDLER(EM_REPLACESEL, TMessageView, EMReplaceSel)
        MESSAGE_HANDLER(EM_GETRECT, TMessageView, EMGetRect)
        MESSAGE_HANDLER(EM_SETRECT, TMessageView, EMSetRect)
        MESSAGE_HANDLER(EM_SETRECTNP, TMessageView, EMSetRect)
        MESSAGE_HANDLER(EM_SCROLLCARET, TMessageView, EMScrollCaret)
        MESSAGE_HANDLER(EM_GETMARGINS, TMessageView, EMGetMargins)
        MESSAGE_HANDLER(EM_GETMODIFY, TMessageView, EMGetModify)
        MESSAGE_HANDLER(EM_SETMODIFY, TMessageView, EMSetModify)
        MESSAGE_HANDLER(EM_LIMITTEXT, TMessageView, EMLimitText)
        MESSAGE_HANDLER(EM_SETREADONLY, TMessageView, EMSetReadOnly)
    END_MESSAGE_MAP

public:
    void DefaultHandler(TMessage& Message) override;

private:
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMContextMenu(TWMContextMenu& Message);
    void CMTextChanged(TMessageView& Message);
    void CMColorChanged(TMessageView& Message);
    void CMFontChanged(TMessageView& Message);
    void WMCopy(TMessageView& Message);
    void WMCut(TMessageView& Message);
    void WMPaste(TMessageView& Message);
    void WMClear(TMessageView& Message);
    void WMUndo(TMessageView& Message);
    void EMCanUndo(TMessageView& Message);
    void EMEmptyUndoBuffer(TMessageView& Message);
    void EMGetSel(TMessageView& Message);
    void EMSetSel(TMessageView& Message);
    void EMReplaceSel(TMessageView& Message);
    void EMGetRect(TMessageView& Message);
    void EMSetRect(TMessageView& Message);
    void EMScrollCaret(TMessageView& Message);
    void EMGetMargins(TMessageView& Message);
    void EMGetModify(TMessageView& Message);
    void EMSetModify(TMessageView& Message);
    void EMLimitText(TMessageView& Message);
    void EMSetReadOnly(TMessageView& Message);

    // The clipboard keys as the messages they stand for; 0 for other keys.
    Cardinal ClipboardMessageOfKey(Word Key) const;
    Cardinal ClipboardMessageOfChar(Char Ch) const;
    bool RefusesChar(Char Ch) const;
    void WidgetTextChanged();
    void ApplyWidgetStyle();
    TRect DefaultTextRect() const;

    std::unique_ptr<TEditWidget> FEdit;
    QPointer<class QMenu> FMenu; // a child of the widget, gone with it
    Integer FMaxLength = 0;
    bool FReadOnly = false;
    Char FPasswordChar;
    TEditCharCase FCharCase = ecNormal;
    bool FModified = false;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    bool FNumbersOnly = false;
    TBorderStyle FBorderStyle = bsSingle;
    DWORD FWindowStyle = 0; // the style the window was made with
    bool FTextRectSet = false;
    TRect FTextRect;
    bool FSyncing = false;
};

class TEdit : public TCustomEdit {
    T_CLASS(TEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

// A multi-line edit: Lines is its text as a list of lines.
class TCustomMemo : public TCustomEdit {
    T_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;
    static void PublishProperties(TPropPublisher& p);

    TStrings* GetLines() const { return FLines.get(); }
    void SetLines(TStrings* Value) { FLines->Assign(Value); }
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    // A memo whose Lines are a list of the descendant's own.
    TCustomMemo(TComponent* AOwner, std::unique_ptr<TStrings> Lines);
    void CreateParams(TCreateParams& Params) override;
    void KeyPress(Char& Key) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

private:
    void WMGetDlgCode(TWMGetDlgCode& Message);

    std::unique_ptr<TStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
    TAlignment FAlignment = taLeftJustify;
};

class TMemo : public TCustomMemo {
    T_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};

// ---------------------------------------------------------------------------
// Labels

// Text drawn on the parent; blanks in the caption are kept as they stand.
class TCustomLabel : public TGraphicControl {
    T_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TWinControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value) { FFocusControl = Value; }

protected:
    void Paint() override;
    // Fits the bounds to the caption when AutoSize is on; an attached
    // label also re-places itself.
    virtual void AdjustBounds();

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMTextChanged)
    END_MESSAGE_MAP

private:
    void CMTextChanged(TMessageView& Message);
    UINT DrawTextFlags() const;

    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
    T_CLASS(TLabel, TCustomLabel)
public:
    using TCustomLabel::TCustomLabel;
};

// ---------------------------------------------------------------------------
// Combo boxes

// Owner-drawn rows of a list.
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit };
using TOwnerDrawState = Set<TOwnerDrawStateItem>;
using TDrawItemEvent = std::function<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;

// A combo box over Qt's combo box: editable (csDropDown, csSimple) or
// list-only. An owner-drawn list has rows ItemHeight high, each drawn by
// DrawItem on Canvas; a descendant may place the list window and the edit
// part, and paint the whole box itself. Characters typed into the edit part pass KeyPress first; Up
// and Down in the closed box reach Qt's handling, which moves the
// selection, only after OnKeyDown had them. An entry chosen, in the list
// by the mouse or the keys or by the arrows in the closed box, raises
// OnClick and then OnSelect (else OnChange); a click on the box itself
// raises no OnClick. A click on the edit part focuses the box.
class TCustomComboBox : public TWinControl {
    T_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;
    static void PublishProperties(TPropPublisher& p);

    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    Integer GetItemIndex() const;
    void SetItemIndex(Integer Value);
    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    Integer GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool GetDroppedDown() const;
    void SetDroppedDown(bool Value);
    Integer GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    Integer GetSelStart();
    void SetSelStart(Integer Value);
    Integer GetSelLength();
    void SetSelLength(Integer Value);
    void SelectAll();
    void Clear();
    Integer GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value);
    // The canvas DrawItem draws a row on.
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    // The edit part refuses typing (EM_SETREADONLY).
    void SetEditReadOnly(bool Value);
    // The open list window in screen coordinates; empty while closed.
    TRect ListWindowRect() const;
    // Highlights a row of the open list (LB_SETCURSEL on the list window);
    // nothing while the list is closed. The box's own selection follows
    // only when the list closes on the row.
    void SetListIndex(Integer Index);
    // The edit part in client coordinates; empty without one.
    TRect EditPartRect() const;

    TDrawItemEvent OnDrawItem;
    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnSelect;

    // Used by the Qt side.
    void ListShown();
    void ListHidden();

protected:
    virtual void Change();
    virtual void DropDown();
    virtual void CloseUp();
    virtual void Select();
    // OnDrawItem, else the text over the brush.
    virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
    // True: the list rows are drawn by DrawItem.
    virtual bool OwnerDrawList() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    // Before the list shows, with the screen rectangle Qt chose for it.
    virtual void PlaceList(TRect& ScreenRect) {}
    // Where the edit part goes, in client coordinates; empty: Qt's place.
    virtual TRect EditRect() const { return TRect(); }
    // True: PaintCombo draws the whole box; the edit part stays on top.
    virtual bool PaintsItself() const { return false; }
    virtual void PaintCombo(TCanvas* Canvas) {}
    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params) override;
    bool CustomDrawn() const override { return false; }
    void DestroyWnd() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(CM_COLORCHANGED, TMessageView, CMColorChanged)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMColorChanged)
    END_MESSAGE_MAP

private:
    friend class TComboWidgetAccess;
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void CMTextChanged(TMessageView& Message);
    void CMColorChanged(TMessageView& Message);
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }
    void ItemsChanged();
    void WidgetTextChanged(const String& Text);
    void WidgetIndexChanged(Integer Index);
    void ApplyWidgetStyle();
    class QComboBox* Combo() const;

    std::unique_ptr<TStringList> FItems;
    TComboBoxStyle FStyle = csDropDown;
    Integer FItemIndex = -1;
    Integer FDropDownCount = 8;
    Integer FMaxLength = 0;
    bool FSorted = false;
    bool FDroppedDown = false;
    bool FSyncing = false;
    Integer FItemHeight = 16;
    bool FEditReadOnly = false;
    std::unique_ptr<TCanvas> FCanvas;
};

class TComboBox : public TCustomComboBox {
    T_CLASS(TComboBox, TCustomComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};

// ---------------------------------------------------------------------------
// Push buttons

// A push button over Qt's push button. Enter clicks the focused button, or
// the Default button when the focus is on a control that is no button; Esc
// clicks the Cancel button. ModalResult passes to the form on a click.
class TButton : public TWinControl {
    T_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    void Click() override;

protected:
    QWidget* CreateWidget(const TCreateParams& Params) override;
    bool CustomDrawn() const override { return false; }
    // The Qt button the window stands for; a descendant may draw its own.
    virtual class QPushButton* NewPushButton(QWidget* Parent);
    // Updates the Qt button from the properties.
    virtual void UpdateButton(class QPushButton* Button);
    class QPushButton* PushButton() const;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_DIALOGKEY, TCMDialogKey, CMDialogKey)
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

private:
    void CMDialogKey(TCMDialogKey& Message);
    void CMTextChanged(TMessageView& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);
    // True when Enter would click this button now.
    bool ActiveForEnter() const;

    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

// Button messages, check states and the click notification.
enum : Cardinal { BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1 };
enum : Integer { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };
enum : Word { BN_CLICKED = 0 };

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
DECLARE_ENUM_TYPEINFO(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)

// True when the caption's accelerator (the character after a single '&')
// is the key's character, ignoring case.
bool IsAccel(Word VK, const String& Str);

// The base of check boxes and radio buttons: a self-painted window that
// keeps the check state BM_SETCHECK gives it (BM_GETCHECK reads it) and
// reports a completed left click as CN_COMMAND with BN_CLICKED, as a
// system button does; the space bar and accelerators (CM_DIALOGCHAR) are
// the descendant's. TCheckBox and TRadioButton stand on Qt's buttons
// instead: Checked is kept here and shown by the widget, and a change of
// Checked fires OnClick, whether the user or the program made it.
class TButtonControl : public TWinControl {
    T_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    bool GetChecked() const { return FChecked; }
    virtual void SetChecked(bool Value);

protected:
    QWidget* CreateWidget(const TCreateParams& Params) override;
    bool CustomDrawn() const override { return true; }
    // The Qt button of a descendant that stands on one.
    virtual class QAbstractButton* NewButton(QWidget* Parent) const { return nullptr; }
    // The user clicked the Qt button.
    virtual void WidgetClicked() {}
    class QAbstractButton* Button() const;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMTextChanged)
        MESSAGE_HANDLER(BM_GETCHECK, TMessageView, BMGetCheck)
        MESSAGE_HANDLER(BM_SETCHECK, TMessageView, BMSetCheck)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, TMessageView, WMLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, TMessageView, WMLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, TMessageView, WMLButtonUp)
        MESSAGE_HANDLER(CN_CTLCOLORSTATIC, TWMEraseBkgnd, CNCtlColorStatic)
    END_MESSAGE_MAP
    // Erases the background into the message's context: under visual
    // themes with what the parent shows behind the control, else in Color.
    void CNCtlColorStatic(TWMEraseBkgnd& Message);

private:
    void CMTextChanged(TMessageView& Message);
    void BMGetCheck(TMessageView& Message);
    void BMSetCheck(TMessageView& Message);
    void WMLButtonDown(TMessageView& Message);
    void WMLButtonUp(TMessageView& Message);
    void UpdateButton();

    bool FChecked = false;
    Integer FWindowCheck = BST_UNCHECKED;
    bool FPressed = false;
};

class TCheckBox : public TButtonControl {
    T_CLASS(TCheckBox, TButtonControl)
public:
    using TButtonControl::TButtonControl;

protected:
    bool CustomDrawn() const override { return false; }
    class QAbstractButton* NewButton(QWidget* Parent) const override;
    void WidgetClicked() override { SetChecked(!GetChecked()); }
};

// Checking a radio button clears the other radio buttons of its parent.
class TRadioButton : public TButtonControl {
    T_CLASS(TRadioButton, TButtonControl)
public:
    using TButtonControl::TButtonControl;
    void SetChecked(bool Value) override;

protected:
    bool CustomDrawn() const override { return false; }
    class QAbstractButton* NewButton(QWidget* Parent) const override;
    void WidgetClicked() override { SetChecked(true); }
};

// ---------------------------------------------------------------------------
// Group boxes and the bevelled frame shared with panels

// A container whose frame comes from its bevels: BevelKind and BevelEdges
// draw an edge outside the client area; BevelOuter, BevelInner (each
// BevelWidth wide) and BorderWidth frame the inside of it.
class TCustomFramedControl : public TCustomControl {
    T_CLASS(TCustomFramedControl, TCustomControl)
public:
    explicit TCustomFramedControl(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TBevelCut GetBevelInner() const { return FBevels.Inner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return FBevels.Outer; }
    void SetBevelOuter(TBevelCut Value);
    TBevelWidth GetBevelWidth() const { return FBevels.Width; }
    void SetBevelWidth(TBevelWidth Value);
    TBevelKind GetBevelKind() const { return FBevels.Kind; }
    void SetBevelKind(TBevelKind Value);
    TBevelEdges GetBevelEdges() const { return FBevels.Edges; }
    void SetBevelEdges(TBevelEdges Value);
    Integer GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer Value);
    bool GetParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value);

protected:
    TRect NonClientBorders() const override;
    void PaintNonClient(HDC DC) override;
    // Draws the bevels and border on the canvas; returns the rectangle
    // inside them.
    TRect PaintBevels(TRect Rect);
    // Applies a change of the frame's geometry.
    void FrameChanged();

private:
    TBevelFrame FBevels;
    Integer FBorderWidth = 0;
    bool FParentBackground = true;
};

// An etched frame with the caption in its top edge.
class TCustomGroupBox : public TCustomFramedControl {
    T_CLASS(TCustomGroupBox, TCustomFramedControl)
public:
    explicit TCustomGroupBox(TComponent* AOwner);

protected:
    void Paint() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_TEXTCHANGED, TMessageView, CMTextChanged)
    END_MESSAGE_MAP

private:
    void CMTextChanged(TMessageView&) { Invalidate(); }
};

class TGroupBox : public TCustomGroupBox {
    T_CLASS(TGroupBox, TCustomGroupBox)
public:
    using TCustomGroupBox::TCustomGroupBox;
};

// ---------------------------------------------------------------------------
// List boxes

// A list of lines over Qt's list widget, with one selected line or, with
// MultiSelect, any number of them. An owner-drawn list (lbOwnerDrawFixed)
// has rows ItemHeight high, each drawn by DrawItem on Canvas. Sorted keeps
// the lines in order; each line may carry an object (Items->Objects).
class TCustomListBox : public TWinControl {
    T_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;
    static void PublishProperties(TPropPublisher& p);

    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    // The focused line; -1 when none. Setting it selects that line alone.
    Integer GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    Integer GetSelCount() const;
    // Raises EListError "List index out of bounds (%d)" outside the lines.
    bool GetSelected(Integer Index) const;
    void SetSelected(Integer Index, bool Value);
    void Clear() { FItems->Clear(); }
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    Integer GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // The canvas DrawItem draws a row on.
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    // The line under a client point; outside every line: -1 when Existing,
    // else the line count.
    Integer ItemAtPos(const TPoint& Pos, bool Existing) const;

    TNotifyEvent OnClick;
    TDrawItemEvent OnDrawItem;

protected:
    // OnDrawItem, else the text over the brush.
    virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params) override;
    bool CustomDrawn() const override { return false; }
    void DestroyWnd() override;

private:
    void ItemsChanged();
    void CheckIndex(Integer Index) const;
    void ShowSelection();
    void WidgetSelectionChanged();
    class QListWidget* List() const;

    void ApplyStyle(class QListWidget* List);

    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TCanvas> FCanvas;
    std::vector<bool> FSelected;
    Integer FItemIndex = -1;
    bool FMultiSelect = false;
    bool FSyncing = false;
    TListBoxStyle FStyle = lbStandard;
    Integer FItemHeight = 13;
    bool FSorted = false;
    TBorderStyle FBorderStyle = bsSingle;
};

class TListBox : public TCustomListBox {
    T_CLASS(TListBox, TCustomListBox)
public:
    using TCustomListBox::TCustomListBox;
};
