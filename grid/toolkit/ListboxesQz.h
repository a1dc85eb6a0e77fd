// The grid library's list boxes: one-column grids showing one item per
// row. The popup list is the borderless top-level drop-down list of the
// edit controls, the grid's in-place editor and the filter drop-downs; it
// never takes the focus, its owner forwards keys to it. Items may carry
// behaviour objects that draw themselves and react to keys and the mouse.
#pragma once

#include "DropDownFormQz.h"
#include "GridsQz.h"

class TCustomListboxQz;

// The behaviour of one item; each operation's base does the list box's
// default.
class TCustomListboxItemQz : public TObject {
    T_CLASS(TCustomListboxItemQz, TObject)
public:
    virtual bool CanFocus() { return true; }
    virtual void GetDisplayText(TCustomListboxQz* Listbox, Integer Index, String& Text);
    virtual void DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State, const TRect& Rect);
    virtual void MouseDown(TCustomListboxQz*, Integer, TShiftState, TMouseButton, const TPoint&) {}
    virtual void MouseMove(TCustomListboxQz*, Integer, TShiftState, const TPoint&) {}
    virtual void MouseUp(TCustomListboxQz*, Integer, TShiftState, TMouseButton, const TPoint&) {}
    virtual void KeyPress(TCustomListboxQz*, Integer, bool& IsClick, TShiftState, Char& Key) {}
    virtual bool IsValueItem() { return true; }
    virtual void Execute(TCustomListboxQz*, Integer, const TPoint&) {}
};

class TPopupListboxItemQz : public TCustomListboxItemQz {
    T_CLASS(TPopupListboxItemQz, TCustomListboxItemQz)
public:
    // CloseUp := CloseOnExecute.
    virtual void PopupMouseUp(TCustomListboxQz* Listbox, Integer Index, bool& CloseUp, TShiftState Shift,
                              TMouseButton Button, const TPoint& Point);
    virtual bool CloseOnExecute(TCustomListboxQz*, Integer) { return true; }
};

// The shared plain item object, made when the library starts.
extern TPopupListboxItemQz* DefaultPopupListboxItem;

using TListboxItemObjectProviderQz = std::function<void(Integer Index, TObject*& Obj)>;

class TCustomListboxQz : public TCustomGridQz {
    T_CLASS(TCustomListboxQz, TCustomGridQz)
public:
    explicit TCustomListboxQz(TComponent* AOwner);
    ~TCustomListboxQz() override;

    // The seven operations, in their order.
    virtual TStrings* GetItems();
    // Through the item object when the item has one.
    virtual void GetItemText(Integer Index, String& Text);
    virtual void DrawItem(Integer Index, const TRect& Rect, TGridDrawState State);
    virtual void DefaultGetItemText(Integer Index, String& Text);
    virtual void SetItems(TStrings* Value);
    virtual void DefaultDrawItem(Integer Index, const TRect& Rect, TGridDrawState State);
    // tmHeight + tmExternalLeading + tmInternalLeading of the font.
    virtual Integer GetFontHeight();

    // VirtualCount when Virtual, else the count of GetItems.
    Integer GetCount();
    // Only in virtual mode; raises otherwise.
    void SetCount(Integer Value);
    Integer GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value);
    // -1 while nothing is selected.
    Integer GetItemIndex() const { return FHasSelection ? GetRow() : -1; }
    void SetItemIndex(Integer Value);
    Integer GetTopIndex() const { return GetTopRow(); }
    void SetTopIndex(Integer Value) { SetTopRow(Value); }
    // The row at a client point, -1 outside the items.
    Integer ItemAtPos(const TPoint& Point);
    TRect ItemRect(Integer Index) { return CellRect(0, Index); }
    void InvalidateItem(Integer Index);
    // Above the list the top item, below it the item at the last client
    // line; an X outside the client width counts as 0.
    Integer GetNearestItem(Integer X, Integer Y);
    bool GetVirtual() const { return FVirtual; }
    void SetVirtual(bool Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetHostedInEdit() const { return FHostedInEdit; }
    void SetHostedInEdit(bool Value) { FHostedInEdit = Value; }
    bool GetUseItemObjects() const { return FUseItemObjects; }
    void SetUseItemObjects(bool Value) { FUseItemObjects = Value; }
    // One row per item (at least one), each of the default height.
    void UpdateRows();
    void ItemsChanged();
    // The item's behaviour object, or nil.
    TCustomListboxItemQz* ItemObject(Integer Index);

    TListboxItemObjectProviderQz ItemObjectProvider;
    TListGetImageIndexEventQz OnGetItemImageIndex;

protected:
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override;
    void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Resize() override;

private:
    void DrawTextItem(Integer Index, const TRect& Rect, bool Selected);
    void DrawImageItem(Integer Index, const TRect& Rect, TGridDrawState State);

    std::unique_ptr<TStringList> FItems;
    bool FHostedInEdit = false;
    bool FVirtual = false;
    Integer FVirtualCount = 0;
    Integer FItemHeight = 0;
    bool FHasSelection = false;
    TCustomImageList* FImages = nullptr;
    bool FUseItemObjects = false;
};

class TPopupListboxQz : public TCustomListboxQz {
    T_CLASS(TPopupListboxQz, TCustomListboxQz)
public:
    explicit TPopupListboxQz(TComponent* AOwner);

    virtual void DrawBorder();
    // The object of ItemsList[Index] when an external list is set, else of
    // Items.
    virtual void GetItemObject(Integer Index, TObject*& Obj);

    TStrings* GetItems() override;
    void SetItems(TStrings* Value) override;
    void DefaultGetItemText(Integer Index, String& Text) override;

    TStrings* GetItemsList() const { return FItemsList; }
    // An external list shown instead of Items (not owned); the list box is
    // virtual while one is set.
    void SetItemsList(TStrings* List);
    // Height for N rows (at least one) and the border.
    void SetRowCount(Integer N);
    Integer GetBorderHeight();
    Integer GetBorderWidth() const { return FBorderWidth; }
    Integer GetHotIndex() const { return FHotIndex; }
    Integer GetVisibleRowCount() const { return FVisibleRowCount; }
    String GetSearchText() const { return FSearchText; }
    bool GetSized() const { return FSized; }
    void SetSized(bool Value) { FSized = Value; }
    bool GetCloseUpRequested() const { return FCloseUpRequested; }
    bool CanFocus() const override { return false; }
    // Whole rows only: the height becomes the border plus the rows that fit.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_SETFOCUS, TMessageView, WMSetFocus)
        MESSAGE_HANDLER(WM_NCCALCSIZE, TMessageView, WMNCCalcSize)
        MESSAGE_HANDLER(WM_NCPAINT, TWMNCPaint, WMNCPaint)
        MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, TMessageView, WMWindowPosChanging)
        MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
        MESSAGE_HANDLER(CM_CTL3DCHANGED, TMessageView, CMCtl3DChanged)
        MESSAGE_HANDLER(CM_MOUSEENTER, TMessageView, CMMouseEnterLeave)
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseEnterLeave)
        MESSAGE_HANDLER(DropDownPlacedMessage, TMessageView, WMDropDownPlaced)
    END_MESSAGE_MAP
    void WMSetFocus(TMessageView& Message);
    void WMNCCalcSize(TMessageView& Message);
    void WMNCPaint(TWMNCPaint& Message);
    void WMWindowPosChanging(TMessageView& Message);
    void WMSize(TWMSize& Message);
    void CMCtl3DChanged(TMessageView& Message);
    void CMMouseEnterLeave(TMessageView& Message);
    void WMDropDownPlaced(TMessageView& Message);

private:
    // The item under the point, else the nearest one.
    Integer ItemUnderOrNearest(Integer X, Integer Y);
    void TypeAhead(Char Key);
    Integer RowHeight();

    Integer FBorderWidth = 2;
    TStrings* FItemsList = nullptr;
    Integer FHotIndex = -1;
    TPoint FLastMousePoint{-1, -1};
    Integer FVisibleRowCount = 0;
    String FSearchText;
    DWORD FSearchTick = 0;
    bool FSized = false;
    bool FCloseUpRequested = false;
};

// The drop-down list of an edit control's recently entered texts.
class TMRUListboxQz : public TPopupListboxQz {
    T_CLASS(TMRUListboxQz, TPopupListboxQz)
public:
    using TPopupListboxQz::TPopupListboxQz;
};

void InitializeListboxesQz();
void FinalizeListboxesQz();
