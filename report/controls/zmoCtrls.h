// The report engine's own small controls: the scrolling control under the
// preview's page workspace and the designer's code editor, the flat combo
// box of the toolbars, the font combo and the combo edit.
#pragma once

#include "Buttons.h"
#include "ExtCtrls.h"
#include "FontFamilies.h"
#include "Forms.h"
#include "ScrollBars.h"

// A new control of class T owned by Owner, placed on Parent at the given
// bounds: the step every dialog built in code repeats for each control.
template <class T>
T* AddControl(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, Integer Width, Integer Height)
{
    auto* control = new T(Owner);
    control->SetParent(Parent);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

// The OK and Cancel buttons of a designer dialog, side by side from Left
// at Top (OK the default, Cancel answering Esc), and F1 opening the
// dialog's help topic.
void zmoAddDialogButtons(TForm* Form, Integer Left, Integer Top, TButton*& OkB, TButton*& CancelB);

// A 32 x 32 transparent picture of the bitmap resource Name at (Left, Top),
// as the orientation pictures of the page dialogs.
TImage* AddResourcePicture(TWinControl* Parent, TComponent* Owner, Integer Left, Integer Top, const String& Name);

// A control with its own 32-bit scroll ranges, pages and positions, shown
// by two scroll bars outside its client area. Descendants paint the client
// area and hear HorzScrolled and VertScrolled when a position changed.
class TzmoScrollWin : public TCustomControl {
    T_CLASS(TzmoScrollWin, TCustomControl)
public:
    explicit TzmoScrollWin(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    Integer GetHScrollRange() const { return FHScrollRange; }
    void SetHScrollRange(Integer Value);
    Integer GetHScrollPage() const { return FHScrollPage; }
    void SetHScrollPage(Integer Value);
    Integer GetHScrollPos() const { return FHScrollPos; }
    // Clamped to 0..range - page (the upper bound first).
    void SetHScrollPos(Integer Value);
    Integer GetVScrollRange() const { return FVScrollRange; }
    void SetVScrollRange(Integer Value);
    Integer GetVScrollPage() const { return FVScrollPage; }
    void SetVScrollPage(Integer Value);
    Integer GetVScrollPos() const { return FVScrollPos; }
    void SetVScrollPos(Integer Value);
    Integer GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(Integer Value) { FLargeChange = Value; }
    Integer GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value) { FSmallChange = Value; }

    TScrollBar* HorzScrollBar() const { return FHorzBar; }
    TScrollBar* VertScrollBar() const { return FVertBar; }

protected:
    virtual void HorzScrolled() {}
    virtual void VertScrolled() {}
    void CreateParams(TCreateParams& Params) override;
    // The shown scroll bars take their width off the client area.
    TRect NonClientBorders() const override;
    // The scroll bars keep their strips whatever moves the children (a
    // right-to-left window flipping them, say).
    void ArrangeControls() override;
    void Paint() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_HSCROLL, TMessageView, WMHScroll)
        MESSAGE_HANDLER(WM_VSCROLL, TMessageView, WMVScroll)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
    END_MESSAGE_MAP

private:
    void WMHScroll(TMessageView& Message) { Scroll(sbHorizontal, Message); }
    void WMVScroll(TMessageView& Message) { Scroll(sbVertical, Message); }
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
    void WMSize(TWMSize& Message);
    // A scroll message: WParam's low word is the scroll code, its high
    // word the position, which the bar's 32-bit track position replaces.
    void Scroll(TScrollBarKind Kind, TMessageView& Message);
    void ShowRange(TScrollBarKind Kind);
    void PlaceScrollBars();
    TScrollBar* Bar(TScrollBarKind Kind) const { return Kind == sbHorizontal ? FHorzBar : FVertBar; }
    TScrollBar* NewScrollBar(TScrollBarKind Kind);

    TBorderStyle FBorderStyle = bsSingle;
    Integer FHScrollRange = 0;
    Integer FHScrollPage = 0;
    Integer FHScrollPos = 0;
    Integer FVScrollRange = 0;
    Integer FVScrollPage = 0;
    Integer FVScrollPos = 0;
    Integer FLargeChange = 10;
    Integer FSmallChange = 1;
    TScrollBar* FHorzBar = nullptr;
    TScrollBar* FVertBar = nullptr;
    // The 32-bit position of the bar's last thumb move.
    Integer FTrackPos = 0;
};

// The mix of two colours, system colours resolved first: each channel is
// (c1 × a + c2 × (100 − a) + 50) div 100, with 1000 in place of 100 for
// a of 100 or more.
TColor Blend(TColor C1, TColor C2, Integer A);

// A flat drop-down combo that paints its border and button itself, hot
// while the pointer is over it, it has the focus or its list is open. Its
// list rows are owner-drawn at a fixed height; the list may be wider than
// the box and opens upward near the screen's bottom.
class TzmoCustomComboBox : public TCustomComboBox {
    T_CLASS(TzmoCustomComboBox, TCustomComboBox)
public:
    explicit TzmoCustomComboBox(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    Integer GetListWidth() const { return FListWidth; }
    void SetListWidth(Integer Value) { FListWidth = Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool ListAbove() const { return FListAbove; }
    bool PointerInside() const { return FPointerInside; }
    // Hot: design mode, the list open, the focus here or the pointer inside.
    bool Active() const;
    // The width at which the edit part shows Text whole.
    Integer WidthForText(const String& Text) const;

    Integer ButtonWidth = 11;
    // Room left of the text for an image.
    Integer TextIndent = 0;

protected:
    bool OwnerDrawList() const override { return true; }
    void PlaceList(TRect& ScreenRect) override;
    TRect EditRect() const override;
    bool PaintsItself() const override { return true; }
    void PaintCombo(TCanvas* Canvas) override;
    // Paints the image area left of the text; the base fills it.
    virtual void PaintImage(TCanvas* Canvas, const TRect& Rect);
    // The list rows' height for the control's font: the base's is the
    // font's height.
    virtual Integer ItemHeightForFont() const;
    void CloseUp() override;
    void DoEnter() override;
    void DoExit() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_MOUSEENTER, TMessageView, CMMouseEnter)
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseLeave)
        MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessageView, CMEnabledChanged)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMFontChanged)
    END_MESSAGE_MAP

private:
    void CMMouseEnter(TMessageView& Message);
    void CMMouseLeave(TMessageView& Message);
    void CMEnabledChanged(TMessageView& Message);
    void CMFontChanged(TMessageView& Message);
    void PaintButton(TCanvas* Canvas, bool Hot, bool Pressed);
    void PaintArrow(TCanvas* Canvas, TColor Color);

    Integer FListWidth = 0;
    bool FReadOnly = false;
    bool FPointerInside = false;
    bool FListAbove = false;
};

class TzmoComboBox : public TzmoCustomComboBox {
    T_CLASS(TzmoComboBox, TzmoCustomComboBox)
public:
    using TzmoCustomComboBox::TzmoCustomComboBox;
};

// An edit with an ellipsis button at its right.
class TzmoComboEdit : public TCustomComboBox {
    T_CLASS(TzmoComboEdit, TCustomComboBox)
public:
    explicit TzmoComboEdit(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TBitmap* GetGlyph() const { return FButton->GetGlyph(); }
    void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
    String GetButtonHint() const { return FButton->GetHint(); }
    void SetButtonHint(const String& Value) { FButton->SetHint(Value); }
    bool GetButtonEnabled() const { return FButtonEnabled; }
    void SetButtonEnabled(bool Value);
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    TSpeedButton* Button() const { return FButton; }

    TNotifyEvent OnButtonClick;

protected:
    TRect EditRect() const override;
    void KeyDown(Word& Key, TShiftState Shift) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessageView, CMEnabledChanged)
    END_MESSAGE_MAP

private:
    void CMEnabledChanged(TMessageView& Message);
    void PlaceButton();

    TPanel* FPanel;
    TSpeedButton* FButton;
    bool FButtonEnabled = true;
};

// The floating sample beside an open font list: a panel showing the
// highlighted font's name in that font, in a tool window that never takes
// the activation.
class TzmoFontPreview : public TWinControl {
    T_CLASS(TzmoFontPreview, TWinControl)
public:
    explicit TzmoFontPreview(TComponent* AOwner);
    TPanel* Panel() const { return FPanel; }
    void ShowFont(const String& Name);

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    TPanel* FPanel;
};

// A font-name combo: the screen's font families with true-type and device
// marks, headed by up to five recently chosen fonts kept in the registry
// under MRURegKey.
class TzmoFontComboBox : public TzmoCustomComboBox {
    T_CLASS(TzmoFontComboBox, TzmoCustomComboBox)
public:
    explicit TzmoFontComboBox(TComponent* AOwner);
    ~TzmoFontComboBox() override;
    static void PublishProperties(TPropPublisher& p);

    // The families (sorted) headed by the recent fonts read from the
    // registry; a recent name no longer installed is cleared there.
    virtual void PopulateList();
    const String& GetMRURegKey() const { return FMRURegKey; }
    // Empty stands for "\Software\Halvorn\MRUFont".
    void SetMRURegKey(const String& Value) { FMRURegKey = Value; }
    bool GetShowMRU() const { return FShowMRU; }
    void SetShowMRU(bool Value) { FShowMRU = Value; }
    // The index of the last recent font; -1 when none.
    Integer MRUCount() const { return FMRUCount; }
    bool Populating() const { return FPopulating; }
    TzmoFontPreview* Preview() const { return FPreview; }
    // The font type bits of the item.
    Integer FontTypeOf(Integer Index) const;

    // The user chose a font (not while the list is being filled).
    TNotifyEvent OnClick;

protected:
    void CreateWnd() override;
    void DropDown() override;
    void CloseUp() override;
    void Select() override;
    void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
    void PaintImage(TCanvas* Canvas, const TRect& Rect) override;
    // The font's height, or the true-type mark's height + 1 when that is
    // not smaller.
    Integer ItemHeightForFont() const override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_USER + 1, TMessageView, WMListToTop)
        MESSAGE_HANDLER(WM_USER + 2, TMessageView, WMListClosed)
    END_MESSAGE_MAP

private:
    // Posted when the list opens on one of the first rows: the list shows
    // from its top, the recent fonts first.
    void WMListToTop(TMessageView&) { SetListIndex(0); }
    // Posted when the list closes, so that the choice it closed on is the
    // box's selection by then.
    void WMListClosed(TMessageView&);
    String RegistryKey() const;
    // Fills the list without click events; a text not listed selects the
    // first entry.
    void Repopulate();
    // The chosen font goes to the top of the recent block, which keeps at
    // most five; the block is written back to the registry. Only a closing
    // list does this: a choice by the keys or the wheel on the closed box
    // leaves the block alone.
    void RememberChoice();
    void WriteMRU();
    TBitmap* MarkOf(Integer FontType) const;
    void DrawMark(TCanvas* Canvas, Integer FontType, const TRect& Rect);

    TzmoFontPreview* FPreview = nullptr;
    std::unique_ptr<TBitmap> FTrueTypeMark;
    std::unique_ptr<TBitmap> FDeviceMark;
    String FMRURegKey;
    bool FPopulating = false;
    bool FPopulated = false;
    bool FShowMRU = true;
    Integer FMRUCount = -1;
    Integer FFontSetListener = 0;
};
