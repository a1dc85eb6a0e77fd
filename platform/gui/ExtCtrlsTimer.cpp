/*
 * Keeps one layer timer in step with Enabled and Interval: each real change of either goes through
 * UpdateTimer, which replaces the timer, and its ticks reach OnTimer through Timer.
 */
#include "ExtCtrlsTimer.h"
#include "TypInfo.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    UpdateTimer();
}

TTimer::~TTimer()
{
    // With the flag cleared first, UpdateTimer only stops the timer; its callback holds this
    // object's pointer and must not outlive it.
    FEnabled = false;
    UpdateTimer();
}

void TTimer::PublishProperties(TPropPublisher& p)
{
    p.Add("Enabled", &TTimer::GetEnabled, &TTimer::SetEnabled).Default(true);
    p.Add("Interval", &TTimer::GetInterval, &TTimer::SetInterval).Default(1000);
    p.Event("OnTimer", "TNotifyEvent", &TTimer::OnTimer);
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

// Stops the running layer timer and starts a fresh one when the timer
// should run.
void TTimer::UpdateTimer()
{
    if (FTimerId) {
        KillTimer(0, FTimerId);
        FTimerId = 0;
    }
    if (FEnabled && FInterval > 0)
        FTimerId = SetTimer(0, 0, FInterval, [this](HWND, UINT, UINT_PTR, DWORD) { Timer(); });
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}
