/*
 * Shows items either as report rows under column headers or as a grid of icons with labels, and
 * handles selection, keys and scrolling. The collections own their columns and items and call back
 * into the view when they change, which clamps the scroll position or repaints. Scrolling counts
 * whole lines, FTopLine being the first one shown, and ItemRect turns an item into client pixels
 * for painting and hit testing alike. The selection is a plain pointer to an item, so it must be
 * cleared before that item is destroyed.
 */
#include "ListView.h"

#include "WinGdi.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TListColumns

TListColumn* TListColumns::Add()
{
    // Each column is allocated on its own, so the returned pointer stays valid while the vector
    // grows, until Clear.
    FColumns.push_back(std::make_unique<TListColumn>());
    FOwner->Invalidate();
    return FColumns.back().get();
}

void TListColumns::Clear()
{
    FColumns.clear();
    FOwner->Invalidate();
}

// ---------------------------------------------------------------------------
// TListItem

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TStringList>())
{
    // Sub-item edits take the same path as added or deleted items, so a running update holds them
    // back too.
    FSubItems->OnChange = [this](TObject*) { FOwner->Changed(); };
}

TListItem::~TListItem() = default;

TListView* TListItem::ListView() const { return FOwner->Owner(); }

// A linear search through the items, so calling it for each item of a long list gets slow.
Integer TListItem::Index() const { return FOwner->IndexOf(this); }

bool TListItem::GetSelected() const { return ListView()->GetSelected() == this; }

void TListItem::SetSelected(bool Value)
{
    if (Value)
        ListView()->SetSelected(this);
    else if (GetSelected())
        ListView()->SetSelected(nullptr);
}

TPoint TListItem::GetPosition() const
{
    const TRect bounds = DisplayRect(drBounds);
    return Point(bounds.Left, bounds.Top);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const { return ListView()->ItemRect(this, Code); }

// Destroys this item; nothing may use it once the call returns.
void TListItem::Delete() { FOwner->Delete(Index()); }

// ---------------------------------------------------------------------------
// TListItems

TListItem* TListItems::Add()
{
    FItems.push_back(std::make_unique<TListItem>(this));
    Changed();
    return FItems.back().get();
}

Integer TListItems::IndexOf(const TListItem* Item) const
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == Item; });
    return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

void TListItems::Delete(Integer Index)
{
    // The selection is dropped while the item still exists. An index out of range, negative ones
    // included, makes at() throw before anything has changed.
    FOwner->ItemRemoving(FItems.at(size_t(Index)).get());
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TListItems::Clear()
{
    // nullptr stands for all items, so any selection goes.
    FOwner->ItemRemoving(nullptr);
    FItems.clear();
    Changed();
}

void TListItems::EndUpdate()
{
    // Only the outermost EndUpdate reports: a count of 2 drops to 1 silently, then 1 drops to 0
    // and calls Changed. A surplus call does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TListItems::Changed()
{
    if (FUpdateCount == 0)
        FOwner->ItemsChanged();
}

// ---------------------------------------------------------------------------
// TListView

TListView::TListView(TComponent* AOwner)
    : TCustomControl(AOwner), FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this))
{
    SetBounds(0, 0, 250, 150);
    SetColor(clWindow);
    SetTabStop(true);
}

TListView::~TListView()
{
    // The items go first: their sub-item lists report changes to the list.
    FSelected = nullptr;
    FItems.reset();
}

void TListView::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    AddSingleBorder(Params);
}

void TListView::SetViewStyle(TViewStyle Value)
{
    FViewStyle = Value;
    // A line is one item in a report but a whole row of icons otherwise, so the old position has
    // no meaning in the new style.
    FTopLine = 0;
    Invalidate();
}

void TListView::SetRowSelect(bool Value)
{
    FRowSelect = Value;
    Invalidate();
}

void TListView::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    Invalidate();
}

void TListView::SetLargeImages(TCustomImageList* Value)
{
    FLargeImages = Value;
    Invalidate();
}

void TListView::SetShowColumnHeaders(bool Value)
{
    FShowColumnHeaders = Value;
    Invalidate();
}

void TListView::SetSelected(TListItem* Value)
{
    // Selecting the same item again raises no events.
    if (Value == FSelected)
        return;
    TListItem* old = FSelected;
    // The old item is told first, while the new one is not yet selected.
    FSelected = nullptr;
    if (old && OnSelectItem)
        OnSelectItem(this, old, false);
    FSelected = Value;
    Invalidate();
    if (Value && OnSelectItem)
        OnSelectItem(this, Value, true);
}

Integer TListView::GetItemIndex() const { return FSelected ? FSelected->Index() : -1; }

void TListView::SetItemIndex(Integer Value)
{
    // An index outside the list, such as -1, clears the selection.
    SetSelected(Value >= 0 && Value < FItems->Count() ? FItems->Item(Value) : nullptr);
}

void TListView::ItemRemoving(TListItem* Item)
{
    // Clears the field directly, so OnSelectItem is not raised for an item being removed.
    if (FSelected && (!Item || Item == FSelected))
        FSelected = nullptr;
}

void TListView::ItemsChanged()
{
    const Integer lastLine = FItems->Count() == 0 ? 0 : LineOf(FItems->Count() - 1);
    // With the top at row 40 and 10 rows left, the top becomes 9, so the last item stays in view.
    // Scroll has a tighter limit, which fills the window.
    FTopLine = std::clamp(FTopLine, 0, lastLine);
    Invalidate();
}

Integer TListView::HeaderHeight() const
{
    // Zero without a header, so the layout code can add it in either style.
    return FViewStyle == vsReport && FShowColumnHeaders ? ItemHeight + 3 : 0;
}

// At least 1, because LineOf and ItemRect divide by it even when the window is narrower than one
// icon. It follows the client width, so resizing moves items to other lines.
Integer TListView::IconsPerLine() const { return std::max(1, GetClientWidth() / IconSpacingX); }

Integer TListView::LineOf(Integer Index) const { return FViewStyle == vsReport ? Index : Index / IconsPerLine(); }

Integer TListView::LineHeight() const { return FViewStyle == vsReport ? ItemHeight : IconSpacingY; }

Integer TListView::LinesShown() const
{
    // Counts whole lines only, and at least 1 so that scrolling works in a very low window.
    return std::max(1, (GetClientHeight() - HeaderHeight()) / LineHeight());
}

TRect TListView::ItemRect(const TListItem* Item, TDisplayCode Code) const
{
    const Integer index = FItems->IndexOf(Item);
    // Items scrolled off the top get a position above the first visible line; nothing is clipped
    // here.
    const Integer top = HeaderHeight() + (LineOf(index) - FTopLine) * LineHeight();
    if (FViewStyle == vsReport) {
        Integer width = 0;
        for (Integer i = 0; i < FColumns->Count(); ++i)
            width += FColumns->Item(i)->Width;
        const Integer firstWidth = FColumns->Count() > 0 ? FColumns->Item(0)->Width : width;
        switch (Code) {
        // Report rows have no picture, so the icon is an empty rectangle.
        case drIcon: return Rect(0, top, 0, top + ItemHeight);
        case drLabel: return Rect(0, top, firstWidth, top + ItemHeight);
        case drBounds: break;
        }
        // The row reaches at least to the window's right edge, even when the columns end earlier.
        return Rect(0, top, std::max(width, GetClientWidth()), top + ItemHeight);
    }
    const Integer left = (index % IconsPerLine()) * IconSpacingX;
    // Without images, 32 x 32 is still reserved, so the labels keep a place below it.
    const Integer imageWidth = FLargeImages ? FLargeImages->GetWidth() : 32;
    const Integer imageHeight = FLargeImages ? FLargeImages->GetHeight() : 32;
    const TRect icon = Bounds(left + (IconSpacingX - imageWidth) / 2, top + 2, imageWidth, imageHeight);
    switch (Code) {
    case drIcon: return icon;
    case drLabel: return Rect(left + 2, icon.Bottom + 2, left + IconSpacingX - 2, top + IconSpacingY - 2);
    case drBounds: break;
    }
    return Bounds(left, top, IconSpacingX, IconSpacingY);
}

TListItem* TListView::GetItemAt(Integer X, Integer Y) const
{
    if (Y < HeaderHeight() || X < 0)
        return nullptr;
    const Integer line = FTopLine + (Y - HeaderHeight()) / LineHeight();
    Integer index = line;
    if (FViewStyle == vsIcon) {
        const Integer column = X / IconSpacingX;
        // The strip right of the last whole column belongs to no item; without this test a click
        // there would find the first item of the next line.
        if (column >= IconsPerLine())
            return nullptr;
        index = line * IconsPerLine() + column;
    }
    if (index >= FItems->Count())
        return nullptr;
    TListItem* item = FItems->Item(index);
    // Without row select, a report row can be hit only in its first column.
    const TRect hit = FViewStyle == vsReport && !FRowSelect ? item->DisplayRect(drLabel) : item->DisplayRect(drBounds);
    // Only the right edge needs a test: X is not negative, and the line and column were worked out
    // from the point itself.
    return X < hit.Right ? item : nullptr;
}

TListItem* TListView::GetTopItem() const
{
    const Integer index = FViewStyle == vsReport ? FTopLine : FTopLine * IconsPerLine();
    return index < FItems->Count() ? FItems->Item(index) : nullptr;
}

void TListView::Scroll(Integer Lines)
{
    const Integer lastLine = FItems->Count() == 0 ? 0 : LineOf(FItems->Count() - 1);
    FTopLine = std::clamp(FTopLine + Lines, 0, std::max(0, lastLine - LinesShown() + 1));
    Invalidate();
}

void TListView::ScrollIntoView(TListItem* Item)
{
    const Integer line = LineOf(Item->Index());
    if (line < FTopLine)
        Scroll(line - FTopLine);
    else if (line >= FTopLine + LinesShown())
        Scroll(line - FTopLine - LinesShown() + 1);
}

bool TListView::DrawnSelected(const TListItem* Item) const
{
    // With FHideSelection set, the selection is drawn only while the list has the focus; it stays
    // selected all the same.
    return Item == FSelected && (Focused() || !FHideSelection);
}

void TListView::PaintHeader(TCanvas* Canvas)
{
    // Assigned again because the item painters leave their own text colour in the canvas font.
    Canvas->GetFont()->Assign(GetFont());
    Integer left = 0;
    for (Integer i = 0; i < FColumns->Count(); ++i) {
        const TListColumn* column = FColumns->Item(i);
        TRect cell = Rect(left, 0, left + column->Width, HeaderHeight());
        Canvas->GetBrush()->SetColor(clBtnFace);
        Canvas->FillRect(cell);
        DrawEdge(Canvas->GetHandle(), cell, EDGE_RAISED, BF_RECT);
        Canvas->TextRect(Rect(cell.Left + 2, 0, cell.Right - 2, HeaderHeight()), cell.Left + 6,
                         (HeaderHeight() - Canvas->TextHeight(column->Caption)) / 2, column->Caption);
        left += column->Width;
    }
    // An empty raised cell covers what the columns leave of the header.
    if (left < GetClientWidth()) {
        TRect rest = Rect(left, 0, GetClientWidth(), HeaderHeight());
        Canvas->GetBrush()->SetColor(clBtnFace);
        Canvas->FillRect(rest);
        DrawEdge(Canvas->GetHandle(), rest, EDGE_RAISED, BF_RECT);
    }
}

void TListView::PaintReportItem(TCanvas* Canvas, TListItem* Item)
{
    const bool selected = DrawnSelected(Item);
    const TRect row = Item->DisplayRect(drBounds);
    Integer left = 0;
    // Without columns there is still one cell, as wide as the window, for the caption.
    for (Integer i = 0; i < std::max<Integer>(1, FColumns->Count()); ++i) {
        const Integer width = FColumns->Count() > 0 ? FColumns->Item(i)->Width : GetClientWidth();
        // Column 0 shows the caption and column i sub-item i - 1; an item with too few sub-items
        // gets empty cells.
        const String text = i == 0 ? Item->Caption
                                   : (i - 1 < Item->SubItems()->GetCount() ? Item->SubItems()->GetStrings(i - 1) : String());
        const bool highlighted = selected && (FRowSelect || i == 0);
        const TRect cell = Rect(left, row.Top, left + width, row.Bottom);
        // Without row select the caption's background is just as wide as its text plus 8, but
        // stays within the cell.
        const TRect textArea = i == 0 && !FRowSelect ? Rect(left, row.Top, std::min(cell.Right, left + Canvas->TextWidth(text) + 8), row.Bottom) : cell;
        Canvas->GetBrush()->SetColor(highlighted ? clHighlight : GetColor());
        Canvas->GetFont()->SetColor(highlighted ? clHighlightText : GetFont()->GetColor());
        Canvas->FillRect(textArea);
        Canvas->TextRect(Rect(cell.Left + 2, cell.Top, cell.Right - 2, cell.Bottom), cell.Left + 4,
                         row.Top + (ItemHeight - Canvas->TextHeight(text)) / 2, text);
        left += width;
    }
    // After the loop left is the sum of the widths, so the row's focus frame ends with the last
    // column.
    if (selected && Focused())
        Canvas->DrawFocusRect(FRowSelect ? Rect(0, row.Top, left, row.Bottom) : Item->DisplayRect(drLabel));
}

void TListView::PaintIconItem(TCanvas* Canvas, TListItem* Item)
{
    const bool selected = DrawnSelected(Item);
    const TRect icon = Item->DisplayRect(drIcon);
    // An index outside the image list means no picture; the label is still drawn.
    if (FLargeImages && Item->ImageIndex >= 0 && Item->ImageIndex < FLargeImages->Count())
        FLargeImages->Draw(Canvas, icon.Left, icon.Top, Item->ImageIndex);
    TRect label = Item->DisplayRect(drLabel);
    TRect measured = label;
    // DT_CALCRECT draws nothing: it only sets measured to the size of the wrapped text.
    DrawText(Canvas->GetHandle(), Item->Caption, -1, measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const Integer textWidth = std::min(label.Width(), measured.Width() + 4);
    // Centres the background: in a label 70 wide, a textWidth of 44 runs from 13 to 57.
    TRect text = Rect(label.Left + (label.Width() - textWidth) / 2, label.Top,
                      label.Left + (label.Width() + textWidth) / 2, std::min(label.Bottom, measured.Bottom + 1));
    Canvas->GetBrush()->SetColor(selected ? clHighlight : GetColor());
    Canvas->GetFont()->SetColor(selected ? clHighlightText : GetFont()->GetColor());
    Canvas->FillRect(text);
    // The background is already filled, so the text goes on with a clear brush. It must be solid
    // again afterwards, or the next item's FillRect would paint nothing.
    Canvas->GetBrush()->SetStyle(bsClear);
    DrawText(Canvas->GetHandle(), Item->Caption, -1, text, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
    Canvas->GetBrush()->SetStyle(bsSolid);
    if (selected && Focused())
        Canvas->DrawFocusRect(text);
}

void TListView::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    canvas->GetFont()->Assign(GetFont());
    const Integer perLine = FViewStyle == vsReport ? 1 : IconsPerLine();
    const Integer first = FTopLine * perLine;
    // One line more than fits whole, so that a partly visible line at the bottom is painted too.
    const Integer last = std::min(FItems->Count(), (FTopLine + LinesShown() + 1) * perLine);
    for (Integer i = first; i < last; ++i) {
        if (FViewStyle == vsReport)
            PaintReportItem(canvas, FItems->Item(i));
        else
            PaintIconItem(canvas, FItems->Item(i));
    }
    if (HeaderHeight() > 0)
        PaintHeader(canvas);
}

void TListView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (CanFocus())
        SetFocus();
    if (Button == mbLeft)
        if (TListItem* item = GetItemAt(X, Y))
            SetSelected(item);
    inherited::MouseDown(Button, Shift, X, Y);
}

void TListView::KeyDown(Word& Key, TShiftState Shift)
{
    // Runs first and takes Key by reference, so the switch below sees a key it may have changed.
    inherited::KeyDown(Key, Shift);
    if (FItems->Count() == 0)
        return;
    const Integer last = FItems->Count() - 1;
    const Integer at = GetItemIndex();
    const Integer lineStep = FViewStyle == vsReport ? 1 : IconsPerLine();
    Integer to = at;
    switch (Key) {
    // With 4 icons a line, 6 goes to 2, and 2 stays at 2: the first line keeps its column.
    case VK_UP: to = at < 0 ? 0 : std::max(at % lineStep, at - lineStep); break;
    case VK_DOWN: to = at < 0 ? 0 : (at + lineStep <= last ? at + lineStep : at); break;
    case VK_LEFT:
        if (FViewStyle == vsReport)
            return;
        // With nothing selected at is -1, so both left and right choose item 0.
        to = std::max(0, at - 1);
        break;
    case VK_RIGHT:
        if (FViewStyle == vsReport)
            return;
        to = std::min(last, at + 1);
        break;
    case VK_HOME: to = 0; break;
    case VK_END: to = last; break;
    default: return;
    }
    // The list isn't empty and to lies within 0..last, so this selects an item instead of clearing
    // the selection, which ScrollIntoView needs.
    SetItemIndex(to);
    ScrollIntoView(FSelected);
}

bool TListView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // A notch of 120 away from the user scrolls up 3 rows, or 1 line of icons. The division comes
    // first, so a delta below 120 moves nothing.
    Scroll(-WheelDelta / 120 * (FViewStyle == vsReport ? 3 : 1));
    return true;
}
