// TTimer on the manual clock: ticks, restarts on an interval change,
// stopping, and errors from its handler.
#include "ControlFixtures.h"
#include "ExtCtrlsTimer.h"

#include <gtest/gtest.h>

namespace {

// Checks a TTimer against a clock that the tests move by hand through Driver.Advance, so tick
// times can be stated exactly. The fixture takes Start before it sets a 100 ms interval, and its
// handler stores each tick's distance from Start in Ticks. The tests then change the interval, the
// enabled state or the handler between two calls of Advance and compare what was recorded.
struct TimerFixture {
    TGuiDriver Driver;
    TTimer Timer{nullptr};
    std::vector<DWORD> Ticks;
    DWORD Start = GetTickCount();

    TimerFixture()
    {
        Timer.SetInterval(100);
        Timer.OnTimer = [this](TObject*) { Ticks.push_back(GetTickCount() - Start); };
    }
};

} // namespace

TEST(Timer, TicksEveryIntervalAndAnIntervalChangeStartsItAnew)
{
    TimerFixture f;
    // 250 ms holds the ticks at 100 and 200 and leaves half a period over, so the next 50 ms reach
    // 300 only if setting the same interval did not restart the period.
    f.Driver.Advance(250);
    EXPECT_EQ(f.Ticks, (std::vector<DWORD>{100, 200}));
    f.Timer.SetInterval(100); // unchanged: keeps its rhythm
    f.Driver.Advance(50);
    EXPECT_EQ(f.Ticks.back(), 300u);
    f.Timer.SetInterval(80); // at 300: the next tick comes 80 ms later
    f.Driver.Advance(200);
    EXPECT_EQ(f.Ticks, (std::vector<DWORD>{100, 200, 300, 380, 460}));
}

TEST(Timer, DisabledZeroIntervalAndFreedTimersDoNotTick)
{
    TimerFixture f;
    f.Timer.SetEnabled(false);
    f.Driver.Advance(300);
    // The interval becomes zero while the timer is still disabled, so after enabling it only the
    // zero interval can hold back the ticks.
    f.Timer.SetInterval(0);
    f.Timer.SetEnabled(true);
    f.Driver.Advance(300);
    EXPECT_TRUE(f.Ticks.empty());

    auto* owned = new TTimer(nullptr);
    owned->SetInterval(10);
    int ticks = 0;
    owned->OnTimer = [&](TObject*) { ++ticks; };
    delete owned;
    f.Driver.Advance(100);
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, HandlerCanStopItsTimerAndItsErrorsReachHandleException)
{
    TimerFixture f;
    // A one-shot: the handler disables the timer on its first tick.
    f.Timer.OnTimer = [&](TObject*) {
        f.Ticks.push_back(GetTickCount() - f.Start);
        f.Timer.SetEnabled(false);
    };
    f.Driver.Advance(500);
    EXPECT_EQ(f.Ticks, (std::vector<DWORD>{100}));

    int calls = 0;
    f.Timer.OnTimer = [&](TObject*) {
        ++calls;
        throw Exception(u"计时错误"_qs);
    };
    f.Timer.SetEnabled(true);
    // The clock stands at 500 here, so 200 ms more hold two periods and the handler throws twice.
    f.Driver.Advance(200);
    EXPECT_EQ(calls, 2) << "the timer keeps running after an error";
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{u"计时错误"_qs, u"计时错误"_qs}));
}

TEST(Timer, PublishesEnabledIntervalAndOnTimer)
{
    TimerFixture f;
    SetPropValue(&f.Timer, u"Interval"_qs, 40);
    EXPECT_EQ(f.Timer.GetInterval(), 40u);
    EXPECT_EQ(GetPropValue(&f.Timer, u"Enabled"_qs), Variant(true));
    EXPECT_TRUE(GetMethodProp(&f.Timer, u"OnTimer"_qs).Assigned());
}
