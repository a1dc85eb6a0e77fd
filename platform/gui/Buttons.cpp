// TBitBtn and TSpeedButton.
#include "Buttons.h"
#include "StdCtrlsQt_p.h"

#include <QBitmap>
#include <QEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

// ---------------------------------------------------------------------------
// TButtonGlyph

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>())
{
    // The owner assigns its OnChange after this constructor has run, so the handler is looked up
    // at each change rather than captured now.
    FGlyph->OnChange = [this](TObject*) {
        if (OnChange)
            OnChange();
    };
}

// Copies the given bitmap into the glyph's own one; null empties it. The closing OnChange comes
// after the picture count is settled, so the owner repaints with the right division.
void TButtonGlyph::SetGlyph(TBitmap* Value)
{
    if (Value)
        FGlyph->Assign(Value);
    else
        FGlyph->SetSize(0, 0);
    // A glyph as wide as several square pictures holds that many.
    const Integer w = FGlyph->GetWidth(), h = FGlyph->GetHeight();
    // A 64x16 bitmap sets the count to 4. An 80x16 one would give 5, beyond the limit, and a 16x16
    // one is not wider than high; both leave the current count alone.
    if (h > 0 && w > h && w % h == 0 && w / h <= 4)
        FNumGlyphs = w / h;
    if (OnChange)
        OnChange();
}

void TButtonGlyph::SetNumGlyphs(TNumGlyphs Value)
{
    // The lower bound also keeps PictureSize from dividing by zero.
    FNumGlyphs = std::clamp(Value, 1, 4);
    if (OnChange)
        OnChange();
}

TSize TButtonGlyph::PictureSize() const
{
    // The pictures lie side by side, so only the width is divided. The division rounds down: 33
    // pixels with 2 pictures gives 16 each, and the last column is not used.
    return {FGlyph->GetWidth() / FNumGlyphs, FGlyph->GetHeight()};
}

// Cuts the picture for State out of the strip, clears its transparent colour and greys it when no
// separate disabled picture can exist. An empty glyph gives a null image, which the painting code
// tests for.
QImage TButtonGlyph::Picture(TButtonState State) const
{
    if (Empty())
        return {};
    const TSize size = PictureSize();
    // The state's ordinal selects the picture; a state beyond the last picture falls back to the
    // first.
    const Integer index = State < FNumGlyphs ? Integer(State) : 0;
    // The loop below treats each scan line as an array of QRgb, which needs this 32-bit format.
    QImage picture = FGlyph->Image().copy(index * size.cx, 0, size.cx, size.cy).convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel names the transparent colour. It is read before the loop because the
    // loop clears that very pixel. Matching pixels inside the picture become transparent too.
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    // With two or more pictures the colours are left as drawn.
    const bool grey = State == bsDisabled && FNumGlyphs < 2;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (line[x] == transparent)
                line[x] = 0;
            else if (grey) {
                // Halving the grey value and adding 96 squeezes 0..255 into 96..223, so black
                // turns mid grey and white turns light grey, with low contrast between them.
                const int g = qGray(line[x]) / 2 + 96;
                line[x] = qRgb(g, g, g);
            }
        }
    }
    return picture;
}

// ---------------------------------------------------------------------------
// Glyph and caption placement

namespace {

// Top left corners, in the same coordinates as the Client rectangle they were worked out from.
struct TGlyphPlaces {
    TPoint Glyph;
    TPoint Text;
};

// Places a glyph and a caption in Client along the layout's direction and
// centres each across it. Margin is the gap between the glyph and the edge
// it faces, Spacing the gap between glyph and caption. A Margin of -1
// centres the pair; with a Spacing of -1 too, the free room is split into
// three equal gaps. A Spacing of -1 alone centres the caption in the room
// beyond the glyph.
TGlyphPlaces PlaceGlyphAndText(const TRect& Client, TSize Glyph, TSize Text, TButtonLayout Layout, Integer Margin,
                               Integer Spacing)
{
    // The rest of the calculation runs along one axis, whichever way the layout points; the other
    // axis needs only centring.
    const bool vertical = Layout == blGlyphTop || Layout == blGlyphBottom;
    const Integer room = vertical ? Client.Height() : Client.Width();
    const Integer glyph = vertical ? Glyph.cy : Glyph.cx;
    const Integer text = vertical ? Text.cy : Text.cx;
    // With one part missing there is no gap to keep, so the other is centred exactly: in a room of
    // 100, a caption of 40 alone starts at 30 whatever the Spacing.
    if (glyph == 0 || text == 0)
        Spacing = 0;
    // Take a room of 100, a glyph of 16 and a text of 40. Both values at -1 give gaps of 44 / 3 =
    // 14. Margin -1 with Spacing 4 gives a margin of 20, so the text starts at 40. Margin 10 with
    // Spacing -1 gives a spacing of 17, which leaves 17 after the text as well.
    if (Margin < 0 && Spacing < 0)
        Margin = Spacing = (room - glyph - text) / 3;
    else if (Margin < 0)
        Margin = (room - glyph - Spacing - text) / 2;
    else if (Spacing < 0)
        Spacing = (room - Margin - glyph - text) / 2;
    Integer glyphAt = Margin;
    Integer textAt = Margin + glyph + Spacing;
    // Positions so far count from the left or top edge; here they are mirrored. In a room of 100,
    // a glyph of 16 at 20 moves to 64 and a text of 40 at 40 moves to 20, which keeps both gaps.
    if (Layout == blGlyphRight || Layout == blGlyphBottom) {
        glyphAt = room - glyphAt - glyph;
        textAt = room - textAt - text;
    }
    const Integer across = vertical ? Client.Width() : Client.Height();
    // Content larger than the button gives a negative start, so it overhangs both sides alike: 30
    // in a room of 20 starts at -5.
    auto centred = [across](Integer size) { return (across - size) / 2; };
    if (vertical)
        return {{Client.Left + centred(Glyph.cx), Client.Top + glyphAt}, {Client.Left + centred(Text.cx), Client.Top + textAt}};
    return {{Client.Left + glyphAt, Client.Top + centred(Glyph.cy)}, {Client.Left + textAt, Client.Top + centred(Text.cy)}};
}

// Qt's push button with the frame from the style and the glyph and caption
// drawn by its TBitBtn.
class TBitBtnWidget : public QPushButton {
public:
    using TPaintContent = std::function<void(QPushButton&, QStylePainter&)>;
    TBitBtnWidget(TPaintContent paintContent, QWidget* parent) : QPushButton(parent), FPaintContent(std::move(paintContent)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The bevel element draws the frame without the label; the full push button element would
        // draw the caption a second time.
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        FPaintContent(*this, painter);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            // Only the common base part, such as state and palette, is copied; the rectangle is
            // replaced below by the style's focus rectangle.
            focus.QStyleOption::operator=(option);
            // Shown however the focus came here, not only after a Tab.
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            focus.backgroundColor = palette().color(QPalette::Button);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    // Called on each paint, so whatever it captures must still exist while the widget can be
    // painted.
    TPaintContent FPaintContent;
};

} // namespace

// ---------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner)
{
    // The button is fetched at the time of the change, not captured here, because the widget may
    // be created later or replaced.
    FGlyph.OnChange = [this] { UpdateButton(PushButton()); };
}

void TBitBtn::PublishProperties(TPropPublisher& p)
{
    p.Add("Glyph", &TBitBtn::GetGlyph, &TBitBtn::SetGlyph);
    p.Add("Layout", &TBitBtn::GetLayout, &TBitBtn::SetLayout).Default(blGlyphLeft);
    p.Add("Margin", &TBitBtn::GetMargin, &TBitBtn::SetMargin).Default(-1);
    p.Add("NumGlyphs", &TBitBtn::GetNumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
    p.Add("Spacing", &TBitBtn::GetSpacing, &TBitBtn::SetSpacing).Default(4);
}

void TBitBtn::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    UpdateButton(PushButton());
}

void TBitBtn::SetMargin(Integer Value)
{
    // A negative margin is stored as it is; PlaceGlyphAndText works out the real one at paint time
    // from the button's current size.
    FMargin = Value;
    UpdateButton(PushButton());
}

void TBitBtn::SetSpacing(Integer Value)
{
    FSpacing = Value;
    UpdateButton(PushButton());
}

QPushButton* TBitBtn::NewPushButton(QWidget* Parent)
{
    // The widget calls back into this object for its content, so this object has to outlive the
    // widget's painting. Parent becomes the widget's Qt parent.
    return new TBitBtnWidget([this](QPushButton& button, QStylePainter& painter) { PaintContent(button, painter); },
                             Parent);
}

void TBitBtn::UpdateButton(QPushButton* Button)
{
    inherited::UpdateButton(Button);
    // Button may be null. Glyph, layout and spacing are drawn by PaintContent, so a repaint has to
    // be requested for a change in them to show.
    if (Button)
        Button->update();
}

void TBitBtn::PaintContent(QPushButton& Button, QStylePainter& Painter) const
{
    // Disabled takes precedence over pressed.
    const TButtonState state = !Button.isEnabled() ? bsDisabled : Button.isDown() ? bsDown : bsUp;
    const QImage picture = FGlyph.Picture(state);
    const String caption = GetCaption();
    // The mnemonic flag leaves the "&" marker out of the measured width and must match the flag
    // used for drawing. An empty caption measures 0, which makes PlaceGlyphAndText drop the
    // spacing.
    const QSize text = caption.isEmpty() ? QSize(0, 0) : Button.fontMetrics().size(Qt::TextShowMnemonic, caption);
    const Integer offset = state == bsDown ? 1 : 0; // a pressed button's content moves down and right
    // Both corners are shifted by the offset, so the area keeps its size and glyph and caption
    // move together.
    const TGlyphPlaces at =
        PlaceGlyphAndText(Rect(offset, offset, Button.width() + offset, Button.height() + offset),
                          TSize{picture.width(), picture.height()}, TSize{text.width(), text.height()}, FLayout, FMargin, FSpacing);
    if (!picture.isNull())
        Painter.drawImage(at.Glyph.X, at.Glyph.Y, picture);
    if (!caption.isEmpty())
        Painter.drawItemText(QRect(at.Text.X, at.Text.Y, text.width(), text.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, Button.palette(), Button.isEnabled(),
                             caption, QPalette::ButtonText);
}

// ---------------------------------------------------------------------------
// TSpeedButton

namespace {

// Tells a speed button when the pointer leaves it: the parent's widget sees
// the moves outside the button and the pointer leaving the window.
class TLeaveWatch : public QObject {
public:
    TLeaveWatch(TControl* button, std::function<void()> onLeave, QObject* parent)
        : QObject(parent), FButton(button), FOnLeave(std::move(onLeave))
    {
    }
    // Reports the leave once, then stays silent until it is deleted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A move is judged by the cursor's actual position instead of the event's coordinates,
        // which belong to the watched widget and not to the button.
        const bool left = event->type() == QEvent::Leave ||
                          (event->type() == QEvent::MouseMove && !PointerOver());
        if (left && FOnLeave) {
            // The callback is moved to a local because it leads to MouseLeave, which gives up this
            // watch. Clearing FOnLeave before the call makes a nested event find nothing to
            // report.
            const auto onLeave = std::move(FOnLeave);
            FOnLeave = nullptr;
            RunGuarded(onLeave);
        }
        // The event is only observed; False lets the parent's widget handle it as usual.
        return false;
    }

private:
    bool PointerOver() const
    {
        // Screen coordinates are converted to the button's own before they are compared with its
        // client rectangle.
        TPoint p;
        GetCursorPos(p);
        const TPoint local = FButton->ScreenToClient(p);
        return PtInRect(FButton->GetClientRect(), local);
    }
    TControl* FButton;
    std::function<void()> FOnLeave;
};

} // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 23, 22);
    // MouseUp decides for itself when a press counts as a click and calls Click directly.
    FControlStyle.Exclude(csClickEvents);
    FControlStyle.Exclude(csDoubleClicks);
    FGlyph.OnChange = [this] { Invalidate(); };
}

TSpeedButton::~TSpeedButton()
{
    // Deleted at once and not through deleteLater, because the watch's callback captures this
    // button and must not run after it is gone. Deleting a QObject also removes it as an event
    // filter.
    delete FLeaveWatch;
}

void TSpeedButton::PublishProperties(TPropPublisher& p)
{
    p.Add("AllowAllUp", &TSpeedButton::GetAllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
    p.Add("Caption", &TSpeedButton::GetCaption, &TSpeedButton::SetCaption);
    p.Add("Down", &TSpeedButton::GetDown, &TSpeedButton::SetDown).Default(false);
    p.Add("Flat", &TSpeedButton::GetFlat, &TSpeedButton::SetFlat).Default(false);
    p.Add("Glyph", &TSpeedButton::GetGlyph, &TSpeedButton::SetGlyph);
    p.Add("GroupIndex", &TSpeedButton::GetGroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    p.Add("Layout", &TSpeedButton::GetLayout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
    p.Add("NumGlyphs", &TSpeedButton::GetNumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    p.Add("Transparent", &TSpeedButton::GetTransparent, &TSpeedButton::SetTransparent).Default(true);
}

// A pressed look wins over a latched one, so a down button shows bsDown while it is held and
// bsExclusive when left alone.
TButtonState TSpeedButton::State() const
{
    if (!GetEnabled())
        return bsDisabled;
    if (FDown)
        return FPressedLook ? bsDown : bsExclusive;
    return FPressedLook ? bsDown : bsUp;
}

void TSpeedButton::SetGroupIndex(Integer Value)
{
    FGroupIndex = Value;
    if (FGroupIndex == 0)
        SetDown(false);
}

// Down holds only in a group; the first button of a group to go down
// raises the others. The last down button of a group without AllowAllUp
// cannot be raised.
void TSpeedButton::SetDown(bool Value)
{
    if (FGroupIndex == 0)
        Value = false;
    // In a group without AllowAllUp, SetDown(False) on the down button ends here. Such a button
    // comes up when another one goes down, because GroupDown writes its FDown directly.
    if (Value == FDown || (!Value && FDown && !FAllowAllUp))
        return;
    FDown = Value;
    if (FDown)
        GroupDown();
    Invalidate();
}

// A group consists of the speed buttons with the same parent and the same GroupIndex; equal
// indexes under different parents do not affect each other.
void TSpeedButton::GroupDown()
{
    TWinControl* parent = GetParent();
    if (!parent)
        return;
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
        if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
            // Setting the field directly bypasses SetDown, which would refuse to raise a button
            // without AllowAllUp.
            other->FDown = false;
            other->Invalidate();
        }
    }
}

// AllowAllUp is one setting for the whole group.
void TSpeedButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    // Buttons with GroupIndex 0 are independent, so for them, or without a parent, the value stays
    // with this button.
    if (TWinControl* parent = GetParent(); parent && FGroupIndex != 0)
        for (Integer i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i)); other && other->FGroupIndex == FGroupIndex)
                other->FAllowAllUp = Value;
}

void TSpeedButton::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TSpeedButton::Click()
{
    inherited::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled())
        return;
    // FDragging remembers that a press began on this button, even while the pointer is outside;
    // FPressedLook says only whether it is drawn pressed at the moment.
    FDragging = true;
    FPressedLook = true;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    const bool inside = PtInRect(GetClientRect(), Point(X, Y));
    // Entering requires an enabled button, but leaving does not, so a button disabled under the
    // pointer still drops its hover state.
    if (inside && !FMouseInControl && GetEnabled())
        MouseEnter();
    else if (!inside && FMouseInControl)
        MouseLeave();
    // Dragging off the button raises it and dragging back presses it again. FDragging stays set
    // throughout, so the place of the release decides whether it clicks.
    if (FDragging && inside != FPressedLook) {
        FPressedLook = inside;
        Invalidate();
    }
}

// A release over the button clicks it; in a group it goes down (or, with
// AllowAllUp, up again when it was down).
void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    if (!FDragging || Button != mbLeft)
        return;
    // Both press flags are cleared before SetDown and Click, so handlers and the repaint see the
    // button at rest.
    FDragging = false;
    const bool inside = PtInRect(GetClientRect(), Point(X, Y));
    FPressedLook = false;
    // Without AllowAllUp, SetDown refuses to raise a button that is already down, yet the release
    // still counts as a click.
    if (inside && FGroupIndex != 0)
        SetDown(!FDown);
    Invalidate();
    // Click comes last, so its handler reads the new Down value.
    if (inside)
        Click();
}

void TSpeedButton::MouseEnter()
{
    FMouseInControl = true;
    WatchParentForLeave();
    // Only the flat style draws a different edge under the pointer, so other buttons need no
    // repaint.
    if (FFlat)
        Invalidate();
}

void TSpeedButton::MouseLeave()
{
    FMouseInControl = false;
    // This can run from inside the watch's own event filter, so deletion is deferred until that
    // call has returned. Clearing the pointer right away lets the next MouseEnter install a new
    // watch.
    if (FLeaveWatch)
        FLeaveWatch->deleteLater();
    FLeaveWatch = nullptr;
    if (FFlat)
        Invalidate();
}

void TSpeedButton::WatchParentForLeave()
{
    TWinControl* parent = GetParent();
    // One watch at a time is enough, and without a parent widget there is nothing to attach it to.
    if (FLeaveWatch || !parent || !parent->Widget())
        return;
    // The parent's widget is watched because a graphic control has no window of its own. That
    // widget also becomes the watch's Qt parent.
    FLeaveWatch = new TLeaveWatch(this, [this] { MouseLeave(); }, parent->Widget());
    parent->Widget()->installEventFilter(FLeaveWatch);
}

void TSpeedButton::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect r = GetClientRect();
    const TButtonState state = State();
    const bool sunken = state == bsDown || state == bsExclusive;
    // The background shows through only for a transparent, flat button that is neither pressed nor
    // down.
    if (!FTransparent || sunken || !FFlat) {
        canvas->GetBrush()->SetColor(state == bsExclusive ? clBtnHighlight : clBtnFace);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(r);
    }
    // The edge gets its own copy of the rectangle, so r stays whole for placing the content. Flat
    // buttons use single-line edges, and none at all at rest without the pointer over them.
    TRect frame = r;
    if (sunken)
        DrawEdge(canvas->GetHandle(), frame, FFlat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!FFlat)
        DrawEdge(canvas->GetHandle(), frame, EDGE_RAISED, BF_RECT);
    else if (FMouseInControl && GetEnabled())
        DrawEdge(canvas->GetHandle(), frame, BDR_RAISEDINNER, BF_RECT);

    // Glyph and caption centred as one block along the layout's direction.
    const Integer offset = sunken ? 1 : 0;
    const QImage picture = FGlyph.Picture(state);
    // The font is set before the grey colour, which it would otherwise replace, and before
    // TextExtent, whose result depends on it.
    canvas->SetFont(GetFont());
    if (state == bsDisabled)
        canvas->GetFont()->SetColor(clGrayText);
    const String caption = GetCaption();
    const TSize text = caption.isEmpty() ? TSize{0, 0} : canvas->TextExtent(caption);
    const TSize glyph = picture.isNull() ? TSize{0, 0} : TSize{picture.width(), picture.height()};
    TRect area = r;
    OffsetRect(area, offset, offset);
    // The pair is centred with a gap of 4. A 23x22 button with a 16x16 glyph and no caption places
    // it at 3,3, or at 4,4 when sunken.
    const TGlyphPlaces at = PlaceGlyphAndText(area, glyph, text, FLayout, -1, 4);
    if (!picture.isNull()) {
        TBitmap bitmap;
        bitmap.SetImage(picture);
        canvas->Draw(at.Glyph.X, at.Glyph.Y, &bitmap);
    }
    if (!caption.isEmpty()) {
        // The brush may still be solid from the fill above; a clear one keeps the text from
        // painting a box behind itself.
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->TextOut(at.Text.X, at.Text.Y, caption);
    }
}
