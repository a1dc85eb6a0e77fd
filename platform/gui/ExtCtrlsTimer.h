// TTimer: a component that fires OnTimer every Interval milliseconds while
// Enabled. It runs on the layer's timers, so the manual clock of the tests
// drives it like any window timer.
#pragma once

#include "Classes.h"
#include "Windows.h"

class TTimer : public TComponent {
    T_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    static void PublishProperties(TPropPublisher& p);

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds; 0 stops the timer. A change while it runs starts the
    // interval anew.
    Cardinal GetInterval() const { return FInterval; }
    void SetInterval(Cardinal Value);

    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();

    bool FEnabled = true;
    Cardinal FInterval = 1000;
    UINT_PTR FTimerId = 0;
};
