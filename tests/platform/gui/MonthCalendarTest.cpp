// The month calendar: its date and selection, minimum size, view and the
// region codes of its hit test.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <set>

TEST(MonthCalendar, DateSelectionSizeAndRegions)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    form->SetBounds(0, 0, 400, 300);
    auto* calendar = new TMonthCalendar(form.get());
    calendar->SetParent(form.get());
    calendar->SetDate(EncodeDate(2024, 3, 13) + 0.5);
    EXPECT_EQ(calendar->GetDate(), EncodeDate(2024, 3, 13));
    TDateTime day = 0;
    EXPECT_FALSE(calendar->GetCurSel(day)); // no window yet
    form->Show();
    driver.ProcessEvents();
    EXPECT_TRUE(calendar->GetCurSel(day));
    EXPECT_EQ(day, EncodeDate(2024, 3, 13));
    EXPECT_EQ(calendar->GetCurrentView(), MCMV_MONTH);
    const TSize min = calendar->GetMinReqSize();
    EXPECT_EQ(calendar->GetWidth(), min.cx);
    EXPECT_EQ(calendar->GetHeight(), min.cy);

    std::set<DWORD> codes;
    for (Integer y = 0; y < calendar->GetClientHeight(); y += 2)
        for (Integer x = 0; x < calendar->GetClientWidth(); x += 2)
            codes.insert(calendar->HitTest(Point(x, y)));
    for (DWORD code : {MCHT_TITLEBTNPREV, MCHT_TITLEBTNNEXT, MCHT_TITLEMONTH, MCHT_TITLEYEAR, MCHT_CALENDARDAY,
                       MCHT_CALENDARWEEKNUM, MCHT_CALENDARDATE, MCHT_CALENDARDATEPREV, MCHT_CALENDARDATENEXT})
        EXPECT_TRUE(codes.count(code)) << std::hex << code;
    EXPECT_EQ(calendar->HitTest(Point(-5, -5)), MCHT_NOWHERE);

    // A press on the next-month button goes on to the Qt calendar: the day
    // stays selected.
    TPoint next{-1, -1};
    for (Integer x = 0; x < calendar->GetClientWidth() && next.X < 0; ++x)
        for (Integer y = 0; y < 40 && next.X < 0; ++y)
            if (calendar->HitTest(Point(x, y)) == MCHT_TITLEBTNNEXT)
                next = Point(x, y);
    driver.Click(calendar, next);
    EXPECT_EQ(calendar->GetDate(), EncodeDate(2024, 3, 13));
}
