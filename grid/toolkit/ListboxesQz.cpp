/*
 * Shows a list as a one-column grid with a row per item, and builds a drop-down list window on top
 * of it. Painting runs from DrawCell to DrawItem, which asks ItemObject for an object attached to
 * the row and lets it draw, or else uses the default drawing; text and mouse input look for that
 * object too. Changes to the strings reach the grid through ItemsChanged and UpdateRows.
 * FHasSelection records that the grid's current row counts as selected. The popup can show a list
 * it does not own, and its mouse handlers leave the wish to close in FCloseUpRequested.
 */
#include "ListboxesQz.h"

#include "Windows.h"

TPopupListboxItemQz* DefaultPopupListboxItem = nullptr;

// ---------------------------------------------------------------------------
// Item objects

void TCustomListboxItemQz::GetDisplayText(TCustomListboxQz* Listbox, Integer Index, String& Text)
{
    // An item class that wants the plain text must call DefaultGetItemText as here: GetItemText
    // would come back to the item and recurse without end.
    Listbox->DefaultGetItemText(Index, Text);
}

void TCustomListboxItemQz::DrawItem(TCustomListboxQz* Listbox, Integer Index, TGridDrawState State,
                                    const TRect& Rect)
{
    Listbox->DefaultDrawItem(Index, Rect, State);
}

void TPopupListboxItemQz::PopupMouseUp(TCustomListboxQz* Listbox, Integer Index, bool& CloseUp, TShiftState,
                                       TMouseButton, const TPoint&)
{
    CloseUp = CloseOnExecute(Listbox, Index);
}

// ---------------------------------------------------------------------------
// TCustomListboxQz

TCustomListboxQz::TCustomListboxQz(TComponent* AOwner)
    : TCustomGridQz(AOwner), FItems(std::make_unique<TStringList>())
{
    SetOptions(TGridOptions::FromMask(1 << 4));
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
    SetFixedColCount(0);
    SetColCount(1);
    SetFixedRowCount(0);
    // Qualified in order to set the number of grid rows; SetRowCount of TPopupListboxQz changes
    // the window height instead.
    TCustomGridQz::SetRowCount(1);
    GetHorzScrollBar()->SetVisible(false);
    SetSizeGripAlwaysShow(true);
}

TCustomListboxQz::~TCustomListboxQz() = default;

TStrings* TCustomListboxQz::GetItems()
{
    return FItems.get();
}

TCustomListboxItemQz* TCustomListboxQz::ItemObject(Integer Index)
{
    // The range test lets callers pass the -1 of ItemAtPos straight in, and keeps a provider from
    // being asked for an entry the list does not have.
    if (!FUseItemObjects || Index < 0 || Index >= GetItems()->GetCount())
        return nullptr;
    TObject* obj = nullptr;
    if (ItemObjectProvider)
        ItemObjectProvider(Index, obj);
    else
        obj = GetItems()->GetObjects(Index);
    return dynamic_cast<TCustomListboxItemQz*>(obj);
}

void TCustomListboxQz::GetItemText(Integer Index, String& Text)
{
    if (TCustomListboxItemQz* item = ItemObject(Index))
        item->GetDisplayText(this, Index, Text);
    else
        DefaultGetItemText(Index, Text);
}

void TCustomListboxQz::DrawItem(Integer Index, const TRect& Rect, TGridDrawState State)
{
    if (TCustomListboxItemQz* item = ItemObject(Index))
        item->DrawItem(this, Index, State, Rect);
    else
        DefaultDrawItem(Index, Rect, State);
}

void TCustomListboxQz::DefaultGetItemText(Integer Index, String& Text)
{
    Text = GetItems()->GetStrings(Index);
}

void TCustomListboxQz::SetItems(TStrings* Value)
{
    FItems->Assign(Value);
}

void TCustomListboxQz::DefaultDrawItem(Integer Index, const TRect& Rect, TGridDrawState State)
{
    if (FImages)
        DrawImageItem(Index, Rect, State);
    else
        DrawTextItem(Index, Rect, Index == GetItemIndex() || State.Contains(gdSelected));
}

namespace {

void SetItemColors(TCanvas* Canvas, TFont* Font, TColor Background, bool Selected)
{
    // Assign comes first because it overwrites the colour as well; the highlight text colour would
    // be lost if it were set earlier.
    Canvas->GetFont()->Assign(Font);
    Canvas->GetBrush()->SetColor(StyleServicesProxyQz()->GetSystemColor(Selected ? clHighlight : Background));
    if (Selected)
        Canvas->GetFont()->SetColor(StyleServicesProxyQz()->GetSystemColor(clHighlightText));
}

} // namespace

void TCustomListboxQz::DrawTextItem(Integer Index, const TRect& Rect, bool Selected)
{
    String text;
    GetItemText(Index, text);
    TCanvas* canvas = GetCanvas();
    SetItemColors(canvas, GetFont(), GetColor(), Selected);
    canvas->FillRect(Rect);
    canvas->TextOut(Rect.Left + 2, Rect.Top, text);
}

void TCustomListboxQz::DrawImageItem(Integer Index, const TRect& Rect, TGridDrawState State)
{
    TRect r = Rect;
    // The coordinates below come from r, which is handed to this call, and not from Rect. A true
    // result must be paired with ResumeCanvasMirror at the end.
    const bool mirrored = SuspendCanvasMirror(r);
    const bool rightToLeft = UseRightToLeftAlignment();
    TCanvas* canvas = GetCanvas();
    SetItemColors(canvas, GetFont(), GetColor(), State.Contains(gdSelected));
    // Images 16 wide give a cell of 20. Left to right, the text rectangle then starts 20 pixels in
    // and the text itself at 21; right to left, the cell sits at the right edge and the text ends
    // 2 pixels before it.
    const Integer cellWidth = FImages->GetWidth() + 4;
    const TRect imageCell = rightToLeft ? Bounds(r.Right - cellWidth, r.Top, cellWidth, r.Height())
                                        : Bounds(r.Left, r.Top, cellWidth, r.Height());
    Integer imageIndex = Index;
    if (OnGetItemImageIndex)
        OnGetItemImageIndex(GetOwner(), Index, imageIndex);
    canvas->FillRect(imageCell);
    DrawImageCentered(canvas->GetHandle(), imageCell, FImages, State.Contains(gdSelected), imageIndex);
    TRect textRect = r;
    if (rightToLeft)
        textRect.Right = imageCell.Left;
    else
        textRect.Left = imageCell.Right;
    // Set anew because the text needs more than gdSelected to be highlighted: its row must also be
    // the grid's current one.
    SetItemColors(canvas, GetFont(), GetColor(), Index == GetRow() && State.Contains(gdSelected));
    if (Index < GetItems()->GetCount()) {
        String text;
        GetItemText(Index, text);
        // Measured from the item's own text: a virtual list or an external
        // list has no entry of Items at Index.
        const Integer x = rightToLeft ? imageCell.Left - 2 - canvas->TextWidth(text) : r.Left + FImages->GetWidth() + 5;
        canvas->TextRect(textRect, x, textRect.Top, text);
    } else {
        canvas->FillRect(textRect);
    }
    if (mirrored)
        ResumeCanvasMirror();
}

Integer TCustomListboxQz::GetFontHeight()
{
    // Measuring on the screen's device context works before the control has a window, which
    // SetBounds relies on when the popup's constructor calls it.
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return tm.tmHeight + tm.tmExternalLeading + tm.tmInternalLeading;
}

Integer TCustomListboxQz::GetCount()
{
    return FVirtual ? FVirtualCount : GetItems()->GetCount();
}

void TCustomListboxQz::SetCount(Integer Value)
{
    if (!FVirtual)
        throw Exception(QStringLiteral("Can't assign Count when list is not virtual"));
    FVirtualCount = Value;
    UpdateRows();
}

void TCustomListboxQz::SetItemHeight(Integer Value)
{
    if (FItemHeight == Value)
        return;
    FItemHeight = Value;
    SetDefaultRowHeight(Value);
    UpdateRows();
}

void TCustomListboxQz::SetItemIndex(Integer Value)
{
    // A negative index clears FHasSelection and leaves the grid's current row where it was; the
    // repaint takes the highlight off.
    if (Value < 0) {
        FHasSelection = false;
        Invalidate();
        return;
    }
    SetRow(Value);
    FHasSelection = true;
    InvalidateRow(Value);
}

Integer TCustomListboxQz::ItemAtPos(const TPoint& Point)
{
    const Integer row = MouseCoord(Point.X, Point.Y).Row;
    // The grid keeps one row even when the list is empty; the comparison with GetCount turns a hit
    // on that row into -1.
    return row < GetCount() ? row : -1;
}

void TCustomListboxQz::InvalidateItem(Integer Index)
{
    if (Index >= 0 && Index < GetRowCount())
        InvalidateRow(Index);
}

Integer TCustomListboxQz::GetNearestItem(Integer X, Integer Y)
{
    if (X < 0 || X >= GetClientWidth())
        X = 0;
    if (Y < 0)
        return GetTopIndex();
    // Below the client area the last pixel line is probed: with a height of 100, Y = 130 is looked
    // up at 99. The result can still be -1 when the items end above that line.
    if (Y >= GetClientHeight())
        return ItemAtPos(Point(X, GetClientHeight() - 1));
    return ItemAtPos(Point(X, Y));
}

void TCustomListboxQz::SetVirtual(bool Value)
{
    if (FVirtual == Value)
        return;
    FVirtual = Value;
    UpdateRows();
}

void TCustomListboxQz::SetImages(TCustomImageList* Value)
{
    FImages = Value;
    Invalidate();
}

void TCustomListboxQz::UpdateRows()
{
    TCustomGridQz::SetRowCount(std::max(GetCount(), 1));
    const Integer height = GetDefaultRowHeight();
    for (Integer i = 0; i < GetRowCount(); ++i)
        if (GetRowHeights(i) != height)
            SetRowHeights(i, height);
}

void TCustomListboxQz::ItemsChanged()
{
    if (FVirtual)
        return;
    UpdateRows();
    Invalidate();
}

void TCustomListboxQz::DrawCell(Integer, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    if (GetCount() == 0) {
        GetCanvas()->FillRect(Rect);
        return;
    }
    // The grid can mark its current row as selected although no item is; the mark is removed here
    // so that no row is drawn highlighted.
    if (GetItemIndex() == -1)
        State.Exclude(gdSelected);
    DrawItem(ARow, Rect, State);
}

void TCustomListboxQz::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor)
{
    inherited::FocusCell(ACol, ARow, MoveAnchor);
    FHasSelection = true;
}

void TCustomListboxQz::KeyPress(Char& Key)
{
    const Integer index = GetItemIndex();
    if (index >= 0)
        if (TCustomListboxItemQz* item = ItemObject(index)) {
            bool isClick = false;
            item->KeyPress(this, index, isClick, KeyboardStateToShiftState(), Key);
        }
    inherited::KeyPress(Key);
}

void TCustomListboxQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    const Integer index = ItemAtPos(Point(X, Y));
    if (index >= 0 && index == GetRow())
        FHasSelection = true; // the pressed item became current
    if (TCustomListboxItemQz* item = ItemObject(index))
        item->MouseDown(this, index, Shift, Button, Point(X, Y));
}

void TCustomListboxQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    const Integer index = ItemAtPos(Point(X, Y));
    if (TCustomListboxItemQz* item = ItemObject(index))
        item->MouseMove(this, index, Shift, Point(X, Y));
}

void TCustomListboxQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // A release outside the items goes to the nearest one, but the item still receives the true
    // coordinates.
    Integer index = ItemAtPos(Point(X, Y));
    if (index < 0)
        index = GetNearestItem(X, Y);
    if (TCustomListboxItemQz* item = ItemObject(index))
        item->MouseUp(this, index, Shift, Button, Point(X, Y));
    inherited::MouseUp(Button, Shift, X, Y);
}

void TCustomListboxQz::Resize()
{
    inherited::Resize();
    SetColWidths(0, HandleAllocated() ? GetGridClientWidth() : GetWidth() - 1);
}

// ---------------------------------------------------------------------------
// TPopupListboxQz

TPopupListboxQz::TPopupListboxQz(TComponent* AOwner) : TCustomListboxQz(AOwner)
{
    // From here on ItemObject takes its objects from FItemsList when one is set, and otherwise
    // from the listbox's own strings.
    ItemObjectProvider = [this](Integer Index, TObject*& Obj) { GetItemObject(Index, Obj); };
    // The base grid sized itself before this class existed: fit whole rows.
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TPopupListboxQz::GetItemObject(Integer Index, TObject*& Obj)
{
    Obj = FItemsList ? FItemsList->GetObjects(Index) : TCustomListboxQz::GetItems()->GetObjects(Index);
}

TStrings* TPopupListboxQz::GetItems()
{
    return FItemsList ? FItemsList : inherited::GetItems();
}

void TPopupListboxQz::SetItems(TStrings* Value)
{
    if (FItemsList)
        FItemsList->Assign(Value);
    else
        inherited::SetItems(Value);
}

void TPopupListboxQz::DefaultGetItemText(Integer Index, String& Text)
{
    if (FItemsList)
        Text = FItemsList->GetStrings(Index);
    else
        inherited::DefaultGetItemText(Index, Text);
}

void TPopupListboxQz::SetItemsList(TStrings* List)
{
    if (FItemsList == List)
        return;
    // The list is referenced, not copied, so it must stay alive while it is set. It is stored
    // before SetVirtual because UpdateRows, when List is null, counts the items and must then see
    // the listbox's own strings. With a list set, GetCount returns the number given to SetCount,
    // so the caller has to keep that number in step with the list.
    FItemsList = List;
    SetVirtual(List != nullptr);
    Invalidate();
}

Integer TPopupListboxQz::RowHeight()
{
    return GetItemHeight() ? GetItemHeight() : GetFontHeight();
}

void TPopupListboxQz::SetRowCount(Integer N)
{
    SetHeight(std::max(N, 1) * GetItemHeight() + GetBorderHeight());
}

Integer TPopupListboxQz::GetBorderHeight()
{
    if (HandleAllocated())
        return GetHeight() - GetClientHeight();
    // No window is made here: CreateParams just supplies the styles for the calculation.
    // AdjustWindowRectEx knows nothing of the frame that WMNCCalcSize adds, hence the two border
    // widths on top.
    TCreateParams params;
    CreateParams(params);
    TRect r;
    AdjustWindowRectEx(r, params.Style, false, params.ExStyle);
    return r.Height() + 2 * FBorderWidth;
}

void TPopupListboxQz::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // The height is rounded down to whole rows, with a minimum of one: 100 with a border of 4 and
    // rows of 18 gives 96 / 18 = 5 rows and a height of 94.
    const Integer border = GetBorderHeight();
    const Integer rowHeight = std::max(RowHeight(), 1);
    const Integer rows = std::max((AHeight - border) / rowHeight, 1);
    FVisibleRowCount = rows;
    inherited::SetBounds(ALeft, ATop, AWidth, border + rows * rowHeight);
}

void TPopupListboxQz::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // A popup window, unlike a child, is not clipped to its parent, so the list can reach past the
    // form's edge. The client edge is removed because DrawBorder paints the frame.
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP | WS_CLIPCHILDREN;
    if (!GetCtl3D())
        Params.Style |= WS_BORDER;
    Params.ExStyle = (Params.ExStyle | WS_EX_TOOLWINDOW | WS_EX_TOPMOST) & ~DWORD(WS_EX_CLIENTEDGE);
    Params.WindowClassStyle = CS_SAVEBITS | CS_DROPSHADOW;
}

void TPopupListboxQz::WMSetFocus(TMessageView& Message)
{
    // Drawn as focused, without taking the focus.
    DefaultHandler(Message.Message);
}

void TPopupListboxQz::WMNCCalcSize(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    AddPopupFrameQz(Message, FBorderWidth);
}

void TPopupListboxQz::WMNCPaint(TWMNCPaint& Message)
{
    inherited::Dispatch(Message.Message);
    DrawBorder();
}

void TPopupListboxQz::DrawBorder() { DrawPopupRaisedFrameQz(this); }

void TPopupListboxQz::WMWindowPosChanging(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (GetComponentState().Contains(csReading) || GetComponentState().Contains(csDestroying))
        return;
    // LParam points to the position Windows is about to apply, so raising cx and cy here changes
    // the real size. With SWP_NOSIZE both fields are meaningless, which is why that case has to
    // leave first.
    auto* pos = reinterpret_cast<TWindowPos*>(Message.Message.LParam);
    if (pos->flags & SWP_NOSIZE)
        return;
    pos->cx = std::max(pos->cx, Integer(GetSystemMetrics(SM_CXVSCROLL)));
    pos->cy = std::max(pos->cy, Integer(GetSystemMetrics(SM_CYVSCROLL)));
}

void TPopupListboxQz::WMSize(TWMSize& Message)
{
    inherited::Dispatch(Message.Message);
    FSized = true;
    if (UseRightToLeftAlignment())
        Invalidate();
}

void TPopupListboxQz::CMCtl3DChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // Set before the window is rebuilt, because WMNCCalcSize reads it. The rebuild is needed since
    // CreateParams chooses WS_BORDER from Ctl3D.
    FBorderWidth = GetCtl3D() ? 2 : 0;
    if (HandleAllocated())
        RecreateWnd();
}

void TPopupListboxQz::CMMouseEnterLeave(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    InvalidateItem(GetItemIndex());
}

// The grip stays at the popup's outer corner: WParam 0 right edge aligned,
// 1 left edge aligned, 2 opened upward, 3 opened downward.
void TPopupListboxQz::WMDropDownPlaced(TMessageView& Message)
{
    // Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    static const Byte moves[4][4] = {
        {0, 0, 3, 3}, // right aligned: right corners go left
        {1, 1, 2, 2}, // left aligned: left corners go right
        {0, 1, 1, 0}, // upward: bottom corners go up
        {3, 2, 2, 3}, // downward: top corners go down
    };
    // One message moves the grip along one axis, so two of them combine: a grip at corner 1 goes
    // to 0 on placement 0, and from there to 3 on placement 3.
    const WPARAM placement = Message.Message.WParam;
    if (placement > 3)
        return;
    const Byte corner = GetSizeGripPosition();
    if (corner <= 3)
        SetSizeGripPosition(moves[placement][corner]);
}

Integer TPopupListboxQz::ItemUnderOrNearest(Integer X, Integer Y)
{
    const Integer index = ItemAtPos(Point(X, Y));
    return index >= 0 ? index : GetNearestItem(X, Y);
}

void TPopupListboxQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    const Integer index = ItemUnderOrNearest(X, Y);
    // Windows also sends move messages while the mouse stands still, for example when a window
    // changes under it. Comparing the points keeps these from undoing a selection made with the
    // keyboard.
    if (Point(X, Y) != FLastMousePoint) {
        if (index >= 0)
            SetItemIndex(index);
        const bool buttonHeld = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
        if (!buttonHeld && index != FHotIndex) {
            if (FHotIndex >= 0 && FHotIndex < GetCount())
                InvalidateItem(FHotIndex);
            FHotIndex = index;
            InvalidateItem(FHotIndex);
        }
    }
    FLastMousePoint = Point(X, Y);
}

void TPopupListboxQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FCloseUpRequested = true;
    inherited::MouseDown(Button, Shift, X, Y);
}

void TPopupListboxQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FCloseUpRequested = true;
    const Integer index = ItemUnderOrNearest(X, Y);
    auto* item = dynamic_cast<TPopupListboxItemQz*>(ItemObject(index));
    if (!item) {
        inherited::MouseUp(Button, Shift, X, Y);
        return;
    }
    // This path does not call inherited::MouseUp, so the mouse state is ended and OnMouseUp fired
    // by hand. The item has set FCloseUpRequested by then, so a handler sees its decision.
    item->PopupMouseUp(this, index, FCloseUpRequested, Shift, Button, Point(X, Y));
    CancelMouseState();
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TPopupListboxQz::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    // Backspace and Esc drop the typed text but stay in Key for later handling; a printable
    // character is searched for and then zeroed, which marks it as used up.
    if (Key == Char(8) || Key == Char(27)) {
        FSearchText.clear();
        return;
    }
    if (Key.unicode() >= 32) {
        TypeAhead(Key);
        Key = Char(0);
    }
}

void TPopupListboxQz::TypeAhead(Char Key)
{
    const DWORD now = GetTickCount();
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 is 512 ms. A pause of more than 2000 ms starts a new search text.
    if (now - FSearchTick > 2000)
        FSearchText.clear();
    FSearchTick = now;
    if (FSearchText.size() < 32)
        FSearchText += Key;
    const Integer count = GetCount();
    String text;
    // The search starts at the top and uses the displayed text: "b" and then "e" within two
    // seconds selects the first item beginning with "be", in upper or lower case. Without a match
    // the selection stays, yet the typed text is kept and the next key extends it.
    for (Integer i = 0; i < count; ++i) {
        GetItemText(i, text);
        if (text.startsWith(FSearchText, Qt::CaseInsensitive)) {
            SetItemIndex(i);
            ScrollCellIntoView(TGridCoord{0, i}, false, true);
            return;
        }
    }
}

// ---------------------------------------------------------------------------

void InitializeListboxesQz()
{
    // One shared object, owned by this pair of functions. A list that has it attached must not use
    // it after FinalizeListboxesQz.
    DefaultPopupListboxItem = new TPopupListboxItemQz();
}

void FinalizeListboxesQz()
{
    delete DefaultPopupListboxItem;
    DefaultPopupListboxItem = nullptr;
}
