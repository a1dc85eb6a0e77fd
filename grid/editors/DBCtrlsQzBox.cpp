// The buttons box of an edit, the attached label and the label's location.
#include "DBCtrlsQz.h"

#include "Math.h"

#include <climits>

// ---------------------------------------------------------------------------
// TEditButtonsBoxQz

// The box is a part its owner makes itself: streaming never stores it as a
// child of its owner.
TEditButtonsBoxQz::TEditButtonsBoxQz(TComponent* AOwner) : TWinControl(AOwner)
{
    SetSubComponent(true);
    // This lets the box be drawn as a copy through PaintTo, as a replicating parent such as a
    // control grid does.
    FControlStyle.Include(csReplicatable);
    SetCursor(crArrow);
}

// Only the call that brings the lock count down to exactly zero lays the buttons out, so nested
// blocks end in one pass. Each call needs an earlier BeginLayout: from 0 the count drops to -1 and
// no layout runs.
void TEditButtonsBoxQz::EndLayout()
{
    if (--FLayoutLock == 0)
        LayoutButtons();
}

// Entries are added and removed at the end only, so the ones that stay keep their controls. Value
// must be zero or more, as the first loop stops only once the size is down to it.
void TEditButtonsBoxQz::SetButtonCount(Integer Value)
{
    while (Integer(FEntries.size()) > Value) {
        delete FEntries.back().Control;
        delete FEntries.back().Separator;
        FEntries.pop_back();
    }
    while (Integer(FEntries.size()) < Value) {
        TEntry entry;
        // The handler supplies the control. An entry whose control stays null still gets a
        // separator, so the loops elsewhere test Control first.
        if (OnCreateButtonControl)
            OnCreateButtonControl(entry.Control);
        if (entry.Control)
            entry.Control->SetParent(this);
        entry.Separator = new TShape(this);
        entry.Separator->SetParent(this);
        FEntries.push_back(entry);
    }
}

// This only stores the flag and repaints the box; the button controls and separators learn of it
// in the next UpdateButtonsState.
void TEditButtonsBoxQz::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    Invalidate();
}

void TEditButtonsBoxQz::UpdateButtonsState()
{
    for (const TEntry& entry : FEntries) {
        if (entry.Control) {
            // An entry that has no Button assigned is disabled, whatever the state of the box.
            entry.Control->SetEnabled(GetEnabled() && entry.Button && entry.Button->GetEnabled());
            entry.Control->SetActive(FActive);
        }
        // While the box is inactive the separator's pen takes the box's own colour, so the line
        // does not stand out.
        entry.Separator->GetPen()->SetColor(FActive ? clBtnFace : GetColor());
    }
}

// Works in two passes, because every control gets the same height and that is known only after
// each entry has been measured. The first pass sets the controls up and finds the smallest height,
// the second puts them side by side.
void TEditButtonsBoxQz::LayoutButtons()
{
    // INT_MAX means that no visible button has been measured yet; if it is still there after the
    // loop, nothing is placed.
    Integer height = INT_MAX;
    for (Integer i = 0; i < GetButtonCount(); ++i) {
        const TEntry& entry = FEntries[i];
        UpdateEditButtonControl(entry, i, FFlat, height, FHeightLimit);
        if (!entry.Control)
            continue;
        // The handlers are copied here, so one assigned to the box later reaches the controls only
        // with the next layout.
        entry.Control->OnButtonDown = OnButtonDown;
        entry.Control->OnClick = OnButtonClick;
        entry.Control->OnMouseMove = OnButtonMouseMove;
        entry.Control->OnMouseUp = OnButtonMouseUp;
        entry.Control->SetTag(i);
    }
    FTotalWidth = 0;
    // Hidden buttons and separators add nothing, since UpdateEditButtonControl has set their width
    // to 0.
    for (const TEntry& entry : FEntries)
        FTotalWidth += (entry.Control ? entry.Control->GetWidth() : 0) + entry.Separator->GetWidth();
    if (height != INT_MAX) {
        const bool mirrored = UseRightToLeftAlignment();
        // Widths 17, 1, 17, 1 give a total of 36. Left to right they start at 0, 17, 18 and 35;
        // mirrored, x runs down from 36 and they start at 19, 18, 1 and 0, which puts entry 0
        // rightmost.
        Integer x = mirrored ? FTotalWidth : 0;
        auto place = [&](TControl* Control) {
            const Integer w = Control->GetWidth();
            if (mirrored) {
                x -= w;
                Control->SetBounds(x, 0, w, height);
            } else {
                Control->SetBounds(x, 0, w, height);
                x += w;
            }
        };
        for (const TEntry& entry : FEntries) {
            if (entry.Control)
                place(entry.Control);
            place(entry.Separator);
        }
    }
    if (FFlat && FTotalWidth > 0 && !ThemesEnabledQz())
        --FTotalWidth;
    FButtonHeight = height;
}

namespace {

// Width × Num / Den rounded to the nearest integer, halves to even.
Integer ScaledWidth(Integer Width, Integer Num, Integer Den)
{
    // The product is taken in floating point, so it neither overflows nor loses its fraction
    // before rounding: 17 × 3 / 2 = 25.5 gives 26, while 15 × 3 / 2 = 22.5 gives 22.
    return Integer(Round(Extended(Width) * Num / Den));
}

} // namespace

// Brings one entry's control in line with its button and lowers ButtonHeight if this button needs
// less. The caller starts ButtonHeight at a huge value and passes it through all entries, so the
// minimum is left at the end.
void UpdateEditButtonControl(const TEditButtonsBoxQz::TEntry& Entry, Integer, bool Flat, Integer& ButtonHeight,
                             Integer HeightLimit)
{
    TEditButtonQz* button = Entry.Button;
    TEditButtonControlQz* control = Entry.Control;
    const bool visible = button && button->GetVisible();
    if (control && button) {
        control->SetVisible(visible);
        control->SetEnabled(button->GetEnabled());
        control->SetStyle(button->GetStyle());
        control->SetGlyph(button->GetGlyph());
        control->SetNumGlyphs(button->GetNumGlyphs());
        control->SetHint(button->GetHint());
        control->SetImages(button->GetImages());
        control->SetFlat(Flat);
        Integer width = 0;
        // A button's own width counts from 1 up; otherwise a flat button gets the default width
        // and a raised one that of a vertical scroll bar.
        if (visible)
            width = button->GetWidth() >= 1 ? button->GetWidth()
                    : Flat                  ? DefaultEditButtonWidthQz()
                                            : GetSystemMetrics(SM_CXVSCROLL);
        control->SetWidth(width);
        if (visible) {
            Integer height = HeightLimit;
            // The button fills the height limit unless that exceeds one and a half times its
            // width. With width 18 the bound is 27: a limit of 25 gives height 25, a limit of 40
            // gives 24 when flat and 18 otherwise.
            if (HeightLimit > ScaledWidth(width, 3, 2))
                height = Flat ? ScaledWidth(width, 4, 3) : width;
            ButtonHeight = std::min(ButtonHeight, height);
        }
    }
    if (!Entry.Separator)
        return;
    // Width 0 for a hidden separator lets LayoutButtons add up and place all separators without a
    // further test.
    const bool separator = visible && Flat && !ThemesEnabledQz();
    Entry.Separator->SetVisible(separator);
    Entry.Separator->SetWidth(separator ? 1 : 0);
}

// ---------------------------------------------------------------------------
// TAttachedLabelQz

void TAttachedLabelQz::Attach(TWinControl* Control)
{
    // The focus control must be set before UpdateCaption, which finds the display name through it.
    // FLocation comes last, and until it exists Place does nothing.
    FControl = Control;
    FLabel = new TControlLabelQz(Control);
    // The control is notified when the label is destroyed, which is the moment to call Forget.
    FLabel->FreeNotification(Control);
    FLabel->SetFocusControl(Control);
    FLabel->UpdateCaption();
    FLocation = std::make_unique<TControlLabelLocationQz>(Control);
}

void TAttachedLabelQz::Free()
{
    delete FLabel;
    FLabel = nullptr;
    FLocation.reset();
}

void TAttachedLabelQz::Forget(TComponent* AComponent)
{
    // Without this the pointer would outlive the label, and the null tests in the other methods
    // would not help.
    if (AComponent == FLabel)
        FLabel = nullptr;
}

void TAttachedLabelQz::Place() const
{
    if (FLabel && FLocation)
        FLocation->PlaceLabel(FLabel);
}

void TAttachedLabelQz::LocationChanged() const
{
    // While the control is loading, its bounds and the location's properties may still change, so
    // no label is placed then. FControl is used untested: Attach must have run.
    if (!FControl->GetComponentState().Contains(csLoading))
        Place();
}

void TAttachedLabelQz::Refresh() const
{
    if (!FLabel)
        return;
    FLabel->UpdateVisibility();
    FLabel->UpdateCaption();
}

void TAttachedLabelQz::NameChanged() const
{
    if (FLabel)
        FLabel->UpdateCaption();
    // A new caption can change the label's size, and with it the position.
    Place();
}

void TAttachedLabelQz::ParentChanged() const
{
    if (!FLabel)
        return;
    // The parent comes first, so that visibility and position are worked out for a label that
    // already sits in the right window.
    FLabel->UpdateParent();
    Refresh();
    Place();
}

void TAttachedLabelQz::VisibleChanged() const
{
    if (FLabel)
        FLabel->UpdateVisibility();
}

void TAttachedLabelQz::BiDiModeChanged() const
{
    if (FLabel)
        FLabel->SetBiDiMode(FControl->GetBiDiMode());
}

// ---------------------------------------------------------------------------
// TControlLabelQz

TControlLabelQz::TControlLabelQz(TComponent* AOwner) : TCustomLabel(AOwner)
{
    SetName(QStringLiteral("SubLabel"));
    SetSubComponent(true);
    AdjustBounds();
    // The qualified call reaches the base control's flag. This class's SetVisible keeps the wish
    // in FOwnVisible, and UpdateVisibility combines that with the state of the control.
    TControl::SetVisible(false);
    UpdateCaption();
}

void TControlLabelQz::PublishProperties(TPropPublisher& p)
{
    p.Add("Caption", &TControlLabelQz::GetCaption, &TControlLabelQz::SetCaption)
        .Stored(&TControlLabelQz::IsCaptionStored);
    p.Add("Visible", &TControlLabelQz::GetVisible, &TControlLabelQz::SetVisible).Default(false);
    p.Add("Width", &TControlLabelQz::GetWidth, &TControlLabelQz::SetLabelWidth).Stored(&TControlLabelQz::GetVisible);
    p.Add("Height", &TControlLabelQz::GetHeight, &TControlLabelQz::SetLabelHeight)
        .Stored(&TControlLabelQz::GetVisible);
    // Left and Top have no setter here, because the location object computes them.
    p.Add("Left", &TControlLabelQz::GetLeft);
    p.Add("Top", &TControlLabelQz::GetTop);
}

IControlLabelOwnerQz* TControlLabelQz::OwnerIntf() const
{
    return dynamic_cast<IControlLabelOwnerQz*>(GetFocusControl());
}

// An empty caption means automatic: the display name returns and follows the control again. Any
// other text stays until it is emptied.
void TControlLabelQz::SetCaption(const String& Value)
{
    if (Value.isEmpty()) {
        FCaptionExplicit = false;
        UpdateCaption();
        return;
    }
    SetText(Value);
    FCaptionExplicit = true;
    Invalidate();
}

void TControlLabelQz::UpdateCaption()
{
    if (FCaptionExplicit)
        return;
    if (IControlLabelOwnerQz* owner = OwnerIntf())
        SetText(owner->GetDisplayName());
}

void TControlLabelQz::AdjustBounds()
{
    TCustomLabel::AdjustBounds();
    // This asks the owner and not the focus control, which is not yet set while the constructor
    // runs.
    if (auto* owner = dynamic_cast<IControlLabelOwnerQz*>(GetOwner()))
        owner->PlaceControlLabel();
}

void TControlLabelQz::SetVisible(bool Value)
{
    if (FOwnVisible == Value)
        return;
    FOwnVisible = Value;
    UpdateParent();
    UpdateVisibility();
    Invalidate();
}

void TControlLabelQz::UpdateParent()
{
    TWinControl* control = GetFocusControl();
    // An unwanted label has no parent at all, so it takes no part in the parent's controls.
    TCustomLabel::SetParent(FOwnVisible && control ? control->GetParent() : nullptr);
}

void TControlLabelQz::UpdateVisibility()
{
    TWinControl* control = GetFocusControl();
    const bool shown = FOwnVisible && control && control->GetVisible();
    // The base setter ignores an unchanged value, so the message is sent by hand to update a label
    // that has just changed its parent.
    if (shown == TControl::GetVisible())
        Perform(CM_VISIBLECHANGED, shown);
    else
        TControl::SetVisible(shown);
}

// ---------------------------------------------------------------------------
// TControlLabelLocationQz

void TControlLabelLocationQz::PublishProperties(TPropPublisher& p)
{
    using L = TControlLabelLocationQz;
    p.Add("Spacing", &L::GetSpacing, &L::SetSpacing).Default(3);
    p.Add("Offset", &L::GetOffset, &L::SetOffset).Default(0);
    p.Add("Position", &L::GetPosition, &L::SetPosition).Default(lpAboveLeftQz);
    p.Add("LabelSpacingBound", &L::GetLabelSpacingBound, &L::SetLabelSpacingBound).Default(sbNearBoundQz);
}

TPoint TControlLabelLocationQz::CalcLabelPosition(Integer W, Integer H) const
{
    const Integer left = FControl->GetLeft();
    const Integer top = FControl->GetTop();
    const Integer width = FControl->GetWidth();
    const Integer height = FControl->GetHeight();
    const Integer s = FSpacing;
    const Integer o = FOffset;
    // This relies on the order of the enumeration: the above and below positions come before the
    // left and right ones.
    const bool vertical = FPosition <= lpBelowRightQz;
    const Integer b = FLabelSpacingBound == sbNearBoundQz ? 0 : vertical ? H : W;
    // With a control at 100 that is 120 wide and a label 40 wide, the label starts at 100 + 80 / 2
    // = 140. A label wider than the control gives a negative span and starts before it.
    auto centre = [o](Integer a, Integer span) { return a + span / 2 + o; };
    auto defaultHeight = [this] {
        auto* owner = dynamic_cast<IControlLabelOwnerQz*>(FControl);
        return owner ? owner->GetDefaultHeight() : FControl->GetHeight();
    };
    // For the near bound b is 0: a control at top 100 and 21 high, a label 13 high and a spacing
    // of 3 give 84 above and 124 below.
    const Integer above = top - H - s + b;
    const Integer below = top + height + s + b;
    const Integer leftX = left - W - s + b;
    const Integer rightX = left + width + s + b;
    switch (FPosition) {
    case lpAboveLeftQz: return {left + o, above};
    case lpAboveCenterQz: return {centre(left, width - W), above};
    case lpAboveRightQz: return {left + width - W + o, above};
    case lpBelowLeftQz: return {left + o, below};
    case lpBelowCenterQz: return {centre(left, width - W), below};
    case lpBelowRightQz: return {left + width - W + o, below};
    case lpLeftTopQz: return {leftX, top + o};
    case lpLeftTextBaselineQz: return {leftX, top + defaultHeight() + o - H};
    case lpLeftCenterQz: return {leftX, centre(top, height - H)};
    case lpLeftBottomQz: return {leftX, top + height + o - H};
    case lpRightTopQz: return {rightX, top + o};
    case lpRightTextBaselineQz: return {rightX, top + defaultHeight() + o - H};
    case lpRightCenterQz: return {rightX, centre(top, height - H)};
    case lpRightBottomQz: return {rightX, top + height + o - H};
    }
    return {left, top};
}

void TControlLabelLocationQz::PlaceLabel(TControlLabelQz* Label) const
{
    const TPoint at = CalcLabelPosition(Label->GetWidth(), Label->GetHeight());
    Label->TControl::SetBounds(at.X, at.Y, Label->GetWidth(), Label->GetHeight());
}
