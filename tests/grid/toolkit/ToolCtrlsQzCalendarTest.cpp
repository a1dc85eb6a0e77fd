// The popup month calendar: which clicks and keys close it, the focus
// rule, the wheel, the date without a window and its border.
#include "GridFormFixture.h"
#include "PopupFixtures.h"

#include <gtest/gtest.h>

namespace {

// An open, focused calendar over the owner form's edit, which records each closing in CloseUps:
// true for accepted, false for cancelled. The controls are created with an owner that frees them,
// so the raw pointers need no delete.
struct CalendarForm : PopupOwnerForm {
    TPopupMonthCalendarQz* Calendar = new TPopupMonthCalendarQz(Edit);
    TEdit* Other = new TEdit(Form.get());

    CalendarForm()
    {
        Other->SetParent(Form.get());
        Other->SetBounds(10, 50, 120, 22);
        Calendar->SetParent(Edit);
        Calendar->SetCalendarDate(EncodeDate(2024, 3, 13));
        // These are screen coordinates although the edit is the parent; the border test finds the
        // client origin at (112, 134).
        Calendar->SetBounds(110, 132, Calendar->GetWidth(), Calendar->GetHeight());
        Calendar->Show();
        Calendar->SetFocus();
        // Lets the showing and the focus change settle before a test sends input.
        Driver.ProcessEvents();
    }
    // The first client point whose region answers Code.
    TPoint PointOf(DWORD Code)
    {
        // Scans row by row from the top left in steps of 2, so a region at least 2 pixels wide and
        // high cannot be missed.
        for (Integer y = 0; y < Calendar->GetClientHeight(); y += 2)
            for (Integer x = 0; x < Calendar->GetClientWidth(); x += 2)
                if (Calendar->HitTest(Point(x, y)) == Code)
                    return Point(x, y);
        // A non-fatal failure, because the function has to return a point.
        ADD_FAILURE() << "no region " << Code;
        return Point(0, 0);
    }
};

} // namespace

TEST(PopupCalendar, AClickOnADayClosesAcceptingThatDate)
{
    CalendarForm f;
    // Days of the neighbouring months answer other codes, so the first hit is a day in the top
    // week of March 2024. That keeps the month and cannot be the 13th.
    const TPoint day = f.PointOf(MCHT_CALENDARDATE);
    f.Driver.Click(f.Calendar, day);
    EXPECT_EQ(f.Edit->CloseUps, std::vector<bool>{true});
    Word year, month, dayOfMonth;
    DecodeDate(f.Calendar->GetCalendarDate(), year, month, dayOfMonth);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    EXPECT_NE(dayOfMonth, 13);
}

TEST(PopupCalendar, TheMonthButtonsAndTheDayNamesDoNotClose)
{
    CalendarForm f;
    const TDateTime before = f.Calendar->GetCalendarDate();
    // Next comes before previous so that the two month steps cancel out and the date can be
    // compared at the end. Each point is looked up just before its click, on the page then
    // showing.
    for (DWORD code : {MCHT_TITLEBTNNEXT, MCHT_TITLEBTNPREV, MCHT_CALENDARDAY, MCHT_TITLEBK})
        f.Driver.Click(f.Calendar, f.PointOf(code));
    EXPECT_EQ(f.Edit->CloseUps, std::vector<bool>{});
    EXPECT_EQ(f.Calendar->GetCalendarDate(), before);
}

TEST(PopupCalendar, EnterAcceptsEscapeCancelsAPressOutsideCancels)
{
    CalendarForm f;
    EXPECT_TRUE(f.Calendar->Focused());
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(f.Edit->CloseUps, std::vector<bool>{true});
    // The recorded closing did not hide the calendar, so the same one takes the next key and
    // CloseUps keeps growing.
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(f.Edit->CloseUps, (std::vector<bool>{true, false}));
    // Answering 1 claims the key, so that a default or cancel button of the form does not get it
    // first.
    EXPECT_EQ(f.Calendar->Perform(CM_WANTSPECIALKEY, VK_RETURN), 1);
    EXPECT_EQ(f.Calendar->Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 1);
    // Sent directly, since a press at (-5, -5) lies outside the client area.
    f.Calendar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(-5, -5));
    EXPECT_EQ(f.Edit->CloseUps, (std::vector<bool>{true, false, false}));
    // Tab is not claimed as a special key but is asked for through the dialog code.
    EXPECT_EQ(f.Calendar->Perform(CM_WANTSPECIALKEY, VK_TAB), 0);
    EXPECT_NE(f.Calendar->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
}

TEST(PopupCalendar, LosingTheFocusClosesOnceThePostedMessageIsHandled)
{
    CalendarForm f;
    EXPECT_TRUE(f.Calendar->Focused());
    auto* child = new TEdit(f.Form.get());
    child->SetParent(f.Calendar);
    child->SetBounds(0, 0, 10, 10);
    // The focus goes to a child of the calendar: it stays open.
    f.Calendar->Perform(WM_KILLFOCUS, WPARAM(child->GetHandle()));
    // Runs the queue, so a close posted by mistake would show up in the next check.
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Edit->CloseUps, std::vector<bool>{});
    // To another control: closed once the posted message is handled.
    f.Calendar->Perform(WM_KILLFOCUS, WPARAM(f.Other->GetHandle()));
    // Nothing is recorded yet: the handler only posts the close, which takes effect when the queue
    // runs.
    EXPECT_EQ(f.Edit->CloseUps, std::vector<bool>{});
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Edit->CloseUps, std::vector<bool>{false});
}

TEST(PopupCalendar, WheelMovesOneDayAndWithoutAWindowTheDateIsToday)
{
    CalendarForm f;
    // One notch down (-120) goes forward a day, from 13 to 14 March; the two notches up that
    // follow lead to the 12th.
    f.Driver.Wheel(f.Calendar, Point(30, 60), -120);
    EXPECT_EQ(f.Calendar->GetCalendarDate(), EncodeDate(2024, 3, 14));
    f.Driver.Wheel(f.Calendar, Point(30, 60), 120);
    f.Driver.Wheel(f.Calendar, Point(30, 60), 120);
    EXPECT_EQ(f.Calendar->GetCalendarDate(), EncodeDate(2024, 3, 12));

    std::unique_ptr<TPopupMonthCalendarQz> windowless{new TPopupMonthCalendarQz(nullptr)};
    // With no parent there is no window to hold the date, so this value is not kept.
    windowless->SetCalendarDate(EncodeDate(2001, 1, 1));
    EXPECT_EQ(windowless->GetCalendarDate(), Date());
}

TEST(PopupCalendar, ARaisedBorderAroundTheMinimumSize)
{
    CalendarForm f;
    const TSize min = f.Calendar->GetMinReqSize();
    // The border takes 2 pixels on each side, which adds 4 to both dimensions and moves the client
    // origin from (110, 132) to (112, 134).
    EXPECT_EQ(f.Calendar->GetWidth(), min.cx + 4);
    EXPECT_EQ(f.Calendar->GetHeight(), min.cy + 4);
    EXPECT_EQ(f.Calendar->GetClientOrigin(), TPoint(112, 134));
    // Columns 0 and w - 1 belong to the outer ring, column 1 and row h - 2 to the inner one. The
    // samples stay 5 pixels along each edge, clear of the corners where the colours meet.
    const QImage image = f.Driver.Grab(f.Calendar);
    const Integer w = f.Calendar->GetWidth();
    const Integer h = f.Calendar->GetHeight();
    EXPECT_EQ(image.pixel(0, 5), Rgb(cl3DLight));       // raised outer edge, top-left light
    EXPECT_EQ(image.pixel(w - 1, 5), Rgb(cl3DDkShadow)); // and bottom-right dark
    EXPECT_EQ(image.pixel(1, 5), Rgb(clBtnHighlight));  // raised inner edge
    EXPECT_EQ(image.pixel(5, h - 2), Rgb(clBtnShadow));
}
