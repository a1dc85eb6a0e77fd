/*
 * Keeps the range, page and position of a scroll bar in the control's own fields and mirrors them
 * into a QScrollBar. Setters store a value and call UpdateWidget, which copies the fields to Qt
 * once a widget exists. In the other direction, Qt's slider actions become scroll codes, go to
 * OnScroll, which may change the position, and are then stored through SetPosition. A position
 * that really changes, from code or from the user, fires OnChange.
 */
#include "ScrollBars.h"

#include <QScrollBar>

#include <algorithm>

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
}

void TScrollBar::PublishProperties(TPropPublisher& p)
{
    // These defaults equal the field initialisers in the class; change both together.
    p.Add("Kind", &TScrollBar::GetKind, &TScrollBar::SetKind).Default(sbHorizontal);
    p.Add("LargeChange", &TScrollBar::GetLargeChange, &TScrollBar::SetLargeChange).Default(1);
    p.Add("Max", &TScrollBar::GetMax, &TScrollBar::SetMax).Default(100);
    p.Add("Min", &TScrollBar::GetMin, &TScrollBar::SetMin).Default(0);
    p.Add("PageSize", &TScrollBar::GetPageSize, &TScrollBar::SetPageSize).Default(0);
    p.Add("Position", &TScrollBar::GetPosition, &TScrollBar::SetPosition).Default(0);
    p.Add("SmallChange", &TScrollBar::GetSmallChange, &TScrollBar::SetSmallChange).Default(1);
    p.Event("OnChange", "TNotifyEvent", &TScrollBar::OnChange);
    p.Event("OnScroll", "TScrollEvent", &TScrollBar::OnScroll);
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    // Width and height trade places: a bar 121 wide and 20 high becomes 20 wide and 121 high. The
    // early return above keeps a repeated call from swapping them back.
    SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    UpdateWidget();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax)
{
    // Thrown before any field changes, so a refused range leaves the old one whole.
    if (AMax < AMin)
        throw EInvalidOperation(QStringLiteral("Scroll bar property out of range"));
    const Integer position = std::clamp(APosition, AMin, AMax);
    const bool moved = position != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPosition = position;
    UpdateWidget();
    // Fired last, so the handler reads the new range and position.
    if (moved && OnChange)
        OnChange(this);
}

void TScrollBar::SetPageSize(Integer Value)
{
    FPageSize = std::max(0, Value);
    UpdateWidget();
}

void TScrollBar::SetSmallChange(Integer Value)
{
    FSmallChange = Value;
    UpdateWidget();
}

void TScrollBar::SetLargeChange(Integer Value)
{
    FLargeChange = Value;
    UpdateWidget();
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos)
{
    if (OnScroll)
        OnScroll(this, ScrollCode, ScrollPos);
}

QWidget* TScrollBar::CreateWidget(const TCreateParams& Params)
{
    TWinControl* parent = FindControl(Params.WndParent);
    auto* bar = new QScrollBar(parent ? parent->Widget() : nullptr);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, [this](int action) {
        RunGuarded([&] { ActionTriggered(action); });
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, [this] { RunGuarded([&] { SliderReleased(); }); });
    return bar;
}

void TScrollBar::CreateWnd()
{
    inherited::CreateWnd();
    // Values set before the widget existed reached only the fields; this hands them to Qt.
    UpdateWidget();
}

// With Min 0, Max 100 and PageSize 10 the last position is 91; a PageSize of 0 or 1 leaves it at
// 100.
void TScrollBar::UpdateWidget()
{
    auto* bar = static_cast<QScrollBar*>(Widget());
    if (!bar || FUpdating)
        return;
    FUpdating = true;
    bar->setOrientation(FKind == sbVertical ? Qt::Vertical : Qt::Horizontal);
    // The thumb covers PageSize, so the last position leaves a page shown.
    bar->setRange(FMin, std::max(FMin, FMax - std::max(FPageSize - 1, 0)));
    bar->setSingleStep(FSmallChange);
    // A page click moves at least a full page: LargeChange 1 with PageSize 10 steps by 10.
    bar->setPageStep(std::max(FLargeChange, FPageSize));
    // A dragged thumb stays under the mouse whatever the position becomes;
    // the release reports where it was let go.
    if (!bar->isSliderDown())
        bar->setValue(FPosition);
    FUpdating = false;
}

// Qt has moved the slider for the action but not yet taken the value: the
// handler sees the new position and may change it.
void TScrollBar::ActionTriggered(int Action)
{
    auto* bar = static_cast<QScrollBar*>(Widget());
    TScrollCode code;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = scTop; break;
    case QAbstractSlider::SliderToMaximum: code = scBottom; break;
    case QAbstractSlider::SliderMove: code = scTrack; break;
    default: return;
    }
    Integer pos = bar->sliderPosition();
    // OnScroll runs before the position is stored. From 10, a line down offers 11; if the handler
    // writes 20, SetPosition stores 20 and the slider is put there, because Qt takes its value
    // from the slider once this returns.
    Scroll(code, pos);
    SetPosition(pos);
    if (code != scTrack)
        bar->setSliderPosition(FPosition);
    if (code != scTrack) {
        // A copy, so what a handler writes at scEndScroll is dropped. A drag gets its end from
        // SliderReleased instead.
        Integer end = FPosition;
        Scroll(scEndScroll, end);
    }
}

// Letting go of the thumb: the final position, then the end of scrolling.
void TScrollBar::SliderReleased()
{
    Integer pos = static_cast<QScrollBar*>(Widget())->sliderPosition();
    Scroll(scPosition, pos);
    // Qt has already cleared the slider-down state, so UpdateWidget now moves the thumb to the
    // stored position.
    SetPosition(pos);
    Integer end = FPosition;
    Scroll(scEndScroll, end);
}
