// The edit button control: pressed halves of a spin pair, the repeat
// timer, latching while a drop-down is open, and its painting.
#include "Themes.h"
#include "ToolCtrlsQz.h"

namespace {
// Turns mouse presses on an edit button into OnButtonDown calls and paints the button to match. A
// press is first resolved to a half: 1 for the top half or a whole non-spin button, 2 for the
// bottom half, 0 for none. That half selects the direction reported to the handler, is reused by
// the repeat timer and picks the part drawn as pressed. The base class handles each mouse event
// first, because the half depends on the button state it leaves behind.
constexpr Cardinal FirstRepeatDelay = 400;
// Holding a spin half for one second gives nominal calls at 0, 400, 500 and so on up to 1000 ms,
// eight in total.
constexpr Cardinal RepeatInterval = 100;
} // namespace

TEditButtonControlQz::TEditButtonControlQz(TComponent* AOwner) : TSpeedButton(AOwner) {}

TEditButtonControlQz::~TEditButtonControlQz() = default;

void TSpeedButtonQz::PublishProperties(TPropPublisher& p)
{
    p.Add("Active", &TEditButtonControlQz::GetActive, &TEditButtonControlQz::SetActive).Default(false);
    p.Add("Style", &TEditButtonControlQz::GetStyle, &TEditButtonControlQz::SetStyle).Default(ebsDropDownQz);
}

void TEditButtonControlQz::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    Invalidate();
}

void TEditButtonControlQz::SetStyle(TEditButtonStyleQz Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Invalidate();
}

bool TEditButtonControlQz::StateDown() const
{
    // A latched button reports bsExclusive rather than bsDown, and both count as down for the
    // pressed half and the painting.
    const TButtonState state = State();
    return state == bsDown || state == bsExclusive;
}

void TEditButtonControlQz::SetAlwaysDown(bool Value)
{
    if (FAlwaysDown == Value)
        return;
    FAlwaysDown = Value;
    if (Value) {
        // A speed button can stay down only while it has a non-zero group, so the group is set
        // before Down.
        SetGroupIndex(1);
        SetDown(true);
        SetAllowAllUp(false);
        FPressedHalf = 1;
    } else {
        // A grouped button refuses to come up while AllowAllUp is false, so this goes first, and
        // the group is cleared only once the button is up.
        SetAllowAllUp(true);
        SetDown(false);
        SetGroupIndex(0);
        FPressedHalf = 0;
    }
    Invalidate();
}

// The top half is the rows above Height div 2, the bottom half the last
// Height div 2 rows; the middle row of an odd height belongs to neither.
void TEditButtonControlQz::UpdatePressedHalf(Integer X, Integer Y)
{
    Integer half = 0;
    if (StateDown()) {
        // With a height of 17, rows 0 to 7 give half 1, rows 9 to 16 give half 2, and row 8 leaves
        // half at 0.
        const Integer h = GetHeight();
        if (!IsSpinStyle(FStyle))
            half = 1;
        else if (Y < h / 2)
            half = 1;
        else if (Y >= h - h / 2)
            half = 2;
    }
    if (half == FPressedHalf)
        return;
    FPressedHalf = half;
    Invalidate();
}

void TEditButtonControlQz::DoButtonDown(bool TopButton, bool& AutoRepeat)
{
    bool handled = false;
    // AutoRepeat is passed on by reference, so the handler can switch repeating on or off for this
    // press.
    if (OnButtonDown)
        OnButtonDown(this, TopButton, AutoRepeat, handled);
}

void TEditButtonControlQz::StartRepeat()
{
    if (!FTimer) {
        FTimer = std::make_unique<TTimer>(nullptr);
        FTimer->SetEnabled(false);
        FTimer->OnTimer = [this](TObject* Sender) { TimerTick(Sender); };
    }
    // A timer still waiting out its first delay is left running, so a second call does not push
    // the first repeat back. In other cases the timer is stopped and started again with the long
    // delay.
    if (FTimer->GetEnabled() && FTimer->GetInterval() == FirstRepeatDelay)
        return;
    FTimer->SetEnabled(false);
    FTimer->SetInterval(FirstRepeatDelay);
    FTimer->SetEnabled(true);
}

void TEditButtonControlQz::TimerTick(TObject*)
{
    // A tick while the button is not held does nothing but leaves the timer enabled; MouseUp is
    // what stops it then. A latched button, being bsExclusive, does not repeat either.
    if (State() != bsDown)
        return;
    // The first tick ends the long delay, and later ticks come at the short interval.
    if (FTimer->GetInterval() == FirstRepeatDelay)
        FTimer->SetInterval(RepeatInterval);
    // The default is worked out afresh for each tick, so a handler that wants to stop a spin
    // button's repeat can clear the flag on whichever tick it likes.
    bool autoRepeat = IsSpinStyle(FStyle);
    DoButtonDown(FPressedHalf == 1, autoRepeat);
    if (!autoRepeat && FTimer)
        FTimer->SetEnabled(false);
}

void TEditButtonControlQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    bool autoRepeat = IsSpinStyle(FStyle);
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    UpdatePressedHalf(X, Y);
    // A press on the middle row of an odd-height spin pair gives half 0, so it neither calls the
    // handler nor starts the timer.
    if (FPressedHalf != 1 && FPressedHalf != 2)
        return;
    DoButtonDown(FPressedHalf == 1, autoRepeat);
    if (autoRepeat)
        StartRepeat();
}

// Sliding from one half of a pressed spin pair into the other abandons the
// press; sliding back does not press again.
void TEditButtonControlQz::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TSpeedButton::MouseMove(Shift, X, Y);
    if (!FDragging || !IsSpinStyle(FStyle) || State() != bsDown)
        return;
    const Integer h = GetHeight();
    // These are the same bounds as in UpdatePressedHalf, so the middle row keeps the press alive:
    // at height 17, a press on the top half is abandoned from row 9, not row 8.
    if ((FPressedHalf == 2 && Y < h / 2) || (FPressedHalf == 1 && Y >= h - h / 2)) {
        FDragging = false;
        FPressedLook = false;
        Invalidate();
    }
}

void TEditButtonControlQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Worked out before the base call, since that call may both change the state and invoke Click.
    // A spin button that is no longer down at release therefore gets no click.
    FNoClick = IsSpinStyle(FStyle) && !StateDown();
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    FNoClick = false;
    // After an ordinary release the state is up and the half goes back to 0; a latched drop-down
    // button is still down and keeps half 1.
    UpdatePressedHalf(X, Y);
    if (FTimer)
        FTimer->SetEnabled(false);
}

void TEditButtonControlQz::Click()
{
    if (!FNoClick)
        TSpeedButton::Click();
}

// ---------------------------------------------------------------------------
// Painting

void TEditButtonControlQz::Paint()
{
    if (OnPaint)
        OnPaint(this);
    else
        DefaultPaint();
}

Integer TEditButtonControlQz::GetImageState()
{
    if (!GetEnabled())
        return ebisDisabledQz;
    const TButtonState state = State();
    // Down is tested as well as the state, so a latched button shows the pressed image instead of
    // the hot one.
    if (state == bsUp && !GetDown())
        return MouseInControl() ? ebisHotQz : ebisNormalQz;
    if (state == bsDown || GetDown())
        return ebisPressedQz;
    return ebisNormalQz;
}

void TEditButtonControlQz::DrawButtonImage(const TRect& Rect)
{
    if (!FImages)
        return;
    const Integer state = GetImageState();
    TCustomImageList* list = FImages->GetImagesForState(state);
    const Integer index = FImages->GetIndexForState(state);
    // A state without an image list or with a negative index draws no image at all.
    if (!list || index < 0)
        return;
    TRect r = CenterRectInRect(Rect, Bounds(0, 0, list->GetWidth(), list->GetHeight()));
    if (StateDown() && FPressedHalf > 0)
        OffsetRect(r, 1, 1);
    list->Draw(GetCanvas(), r.Left, r.Top, index, GetEnabled());
}

void TEditButtonControlQz::DrawCaptionText(TCanvas* Canvas, const String& Text, UINT Flags, TButtonState State,
                                           TRect Rect)
{
    Canvas->SetFont(GetFont());
    // Measured on a copy, because DT_CALCRECT rewrites the rectangle it is given and only the
    // height is wanted.
    TRect measured = Rect;
    DrawText(Canvas->GetHandle(), Text, -1, measured, Flags | DT_CALCRECT);
    const Integer height = measured.Height();
    // Centred by hand, as DT_VCENTER works only for single-line text. The added 1 rounds an odd
    // remainder down the button: text 13 high in rows 0 to 20 starts at 4, not 3.
    Rect.Top = (Rect.Top + Rect.Bottom - height + 1) / 2;
    Rect.Bottom = Rect.Top + height;
    Canvas->GetBrush()->SetStyle(bsClear);
    const UINT flags = Flags | DT_CENTER | DT_VCENTER;
    // Disabled text is drawn twice, first in the highlight colour one pixel down and right, then
    // in the shadow colour on top, which gives an etched look.
    if (State == bsDisabled) {
        TRect shifted = Rect;
        OffsetRect(shifted, 1, 1);
        Canvas->GetFont()->SetColor(StyleServicesProxyQz()->GetSystemColor(clBtnHighlight));
        DrawText(Canvas->GetHandle(), Text, -1, shifted, flags);
        Canvas->GetFont()->SetColor(StyleServicesProxyQz()->GetSystemColor(clBtnShadow));
    }
    DrawText(Canvas->GetHandle(), Text, -1, Rect, flags);
}

void TEditButtonControlQz::DefaultPaint()
{
    TCanvas* canvas = GetCanvas();
    const bool themed = ThemesEnabledQz();
    const bool hot = themed ? MouseInControl() : FActive;
    const Integer pressed = StateDown() ? FPressedHalf : 0;
    const TRect client = GetClientRect();
    if (FStyle != ebsGlyphQz) {
        DrawButtonControl(canvas, client, clWindow, EditButtonDrawKind(FStyle), pressed, GetFlat(), hot, GetEnabled(),
                          cbUncheckedQz);
        return;
    }
    if (FImages && FImages->GetNormalImages()) {
        TRect face = client;
        DrawButtonBackground(canvas, face, clWindow, pressed > 0, GetFlat(), hot, GetEnabled());
        DrawButtonImage(client);
        return;
    }
    const bool classicFlat = !themed && GetFlat();
    TSavedClipQz saved;
    // Keeps the face drawing out of the outermost pixel ring, where the frame is drawn afterwards.
    if (classicFlat)
        PushClipRect(canvas, Rect(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1), saved);
    if (themed && GetFlat() && !hot && GetEnabled() && !GetDown() && GetGlyph()->GetEmpty()) {
        TColor parentColor = GetParent() ? GetParent()->GetColor() : clBtnFace;
        canvas->GetBrush()->SetColor(StyleServicesProxyQz()->GetSystemColor(parentColor));
        canvas->FillRect(client);
        ThemeServices()->DrawElement(canvas->GetHandle(), teToolBarButton, tsHot, client);
        DrawCaptionText(canvas, GetCaption(), 0, State(), client);
    } else {
        // A flat glyph is not forced to look hot under visual themes: they
        // are never on in this system, and the speed button's look follows
        // the pointer alone.
        TSpeedButton::Paint();
    }
    if (!classicFlat)
        return;
    // The clip has to be lifted before the frame, which lies entirely in the ring it excluded.
    PopClipRect(canvas, saved);
    TRect frame = client;
    if (FActive) {
        DrawEdge(canvas->GetHandle(), frame, StateDown() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else {
        // An inactive button gets its ring painted in the parent's colour, so no border shows.
        const TColor color = GetParent() ? GetParent()->GetColor() : clBtnFace;
        HBRUSH brush = CreateSolidBrush(ColorToRGB(StyleServicesProxyQz()->GetSystemColor(color)));
        FrameRect(canvas->GetHandle(), frame, brush);
        DeleteObject(brush);
    }
}
