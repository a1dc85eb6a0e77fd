// TDateTimePicker: the time of day survives every change of the date; the
// selected part is highlighted only while the picker has the focus.
#include "ComCtrls.h"
#include "ControlFixtures.h"

#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

// One picker goes through the whole table, so each row starts from the date the row before it
// left: 2020-02-27, then the 28th by Up, then 2021-07-08 from the calendar, then 2019-07-08 by
// typing a year. Changing the order of the rows changes the expected days. The time must read
// 15:30 after each of them.
TEST(DateTimePicker, TimeOfDayIsKeptWhenTheDateChanges)
{
    FormFixture f;
    auto* dtp = f.Add<TDateTimePicker>(8, 8, 120, 21);
    f.ShowForm();
    dtp->SetFocus();
    // A TDateTime counts days, with the time of day as the fraction, so adding the two gives one
    // moment; 15:30 is 15.5 / 24, about 0.6458.
    const TDateTime afternoon = EncodeDate(2016, 5, 1) + EncodeTime(15, 30, 0, 0);
    dtp->SetDateTime(afternoon);
    const TDateTime time = EncodeTime(15, 30, 0, 0);
    int changes = 0;
    // Hooked up only after the starting value is set, so that setup is not counted.
    dtp->OnChange = [&](TObject*) { ++changes; };
    auto* edit = static_cast<QDateEdit*>(dtp->Widget());
    EXPECT_EQ(edit->text(), u"2016-05-01"_qs) << "the short date";

    // Day is the whole date expected after the step, and Changes the least number of OnChange
    // calls. The first row passes a date with 0.25 (six in the morning) added, to show that
    // SetDate ignores the fraction and leaves 15:30 alone.
    struct Case {
        const char* Name;
        std::function<void()> Change;
        TDateTime Day;
        int Changes;
    } cases[] = {
        {"Date from code", [&] { dtp->SetDate(EncodeDate(2020, 2, 27) + 0.25); }, EncodeDate(2020, 2, 27), 0},
        {"Up steps the day", [&] {
             // Up steps whichever section is selected, so the day has to be selected first.
             edit->setSelectedSection(QDateTimeEdit::DaySection);
             f.Driver.PressKey(VK_UP);
         }, EncodeDate(2020, 2, 28), 1},
        {"calendar pick", [&] { edit->setDate(QDate(2021, 7, 8)); }, EncodeDate(2021, 7, 8), 1},
        {"typed year", [&] {
             edit->setSelectedSection(QDateTimeEdit::YearSection);
             f.Driver.TypeText(u"2019"_qs);
         }, EncodeDate(2019, 7, 8), 1},
    };
    for (const Case& c : cases) {
        changes = 0;
        c.Change();
        EXPECT_DOUBLE_EQ(double(dtp->GetDate()), double(c.Day)) << c.Name;
        // The time is compared with a tolerance because a fraction stored beside a day number
        // above 40000 keeps fewer digits than the bare time does; 1e-9 of a day is under a tenth
        // of a millisecond.
        EXPECT_NEAR(double(dtp->GetTime()), double(time), 1e-9) << c.Name;
        // User input may report more than one change, for instance one for each digit, so the
        // count is only a lower bound. A change from code must report none at all, hence the exact
        // check for zero.
        EXPECT_GE(changes, c.Changes) << c.Name;
        if (c.Changes == 0)
            EXPECT_EQ(changes, 0) << c.Name;
    }
    // The counterpart of SetDate: a value with no fraction means midnight here, and the 15:30 is
    // gone.
    dtp->SetDateTime(EncodeDate(2000, 1, 2));
    EXPECT_DOUBLE_EQ(double(dtp->GetTime()), 0.0) << "DateTime sets both";
}

TEST(DateTimePicker, SelectedPartIsHighlightedOnlyWhileFocused)
{
    FormFixture f;
    auto* dtp = f.Add<TDateTimePicker>(8, 8, 120, 21);
    auto* other = f.Add<TTestEdit>(8, 40, 120, 21);
    f.ShowForm();
    dtp->SetFocus();
    auto* edit = static_cast<QDateEdit*>(dtp->Widget());
    edit->setSelectedSection(QDateTimeEdit::DaySection);
    // Read once while the picker has the focus, so both grabs are compared with the same colour.
    const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
    // Looks for a single pixel of exactly the highlight colour anywhere in a fresh grab of the
    // picker.
    const auto highlighted = [&] {
        const QImage shot = f.Driver.Grab(dtp);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == highlight)
                    return true;
        return false;
    };
    // Must hold before the focus moves: if the colour were never painted, the later check that it
    // is absent would prove nothing.
    ASSERT_TRUE(highlighted()) << "the day is selected while focused";
    other->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_FALSE(edit->findChild<QLineEdit*>()->hasSelectedText());
    EXPECT_FALSE(highlighted());
    const TDateTime before = dtp->GetDate();
    dtp->SetFocus();
    f.Driver.PressKey(VK_UP);
    EXPECT_NE(double(dtp->GetDate()), double(before)) << "keys step a part again once the focus is back";
}

// After a click the picker takes typed digits into the part clicked, and
// goes on to the next part when one is full; Enter that moves the focus on
// leaves no part highlighted.
TEST(DateTimePicker, DigitsTypedAfterAClickReplaceTheClickedPart)
{
    FormFixture f;
    auto* dtp = f.Add<TDateTimePicker>(8, 8, 120, 21);
    auto* other = f.Add<TTestEdit>(8, 40, 120, 21);
    f.ShowForm();
    dtp->SetDateTime(EncodeDate(2016, 5, 1) + EncodeTime(10, 30, 0, 0));
    // Stands in for a form that goes to its next control on Enter.
    dtp->OnKeyPress = [&](TObject*, Char& Key) {
        if (Key == u'\r')
            other->SetFocus();
    };
    auto* edit = static_cast<QDateEdit*>(dtp->Widget());
    auto* line = edit->findChild<QLineEdit*>();
    // The click positions below are worked out from character indexes, which fit only this exact
    // text.
    ASSERT_EQ(line->text(), u"2016-05-01"_qs);
    // The middle of the character at the index, the text standing a few
    // pixels into the line edit.
    const auto at = [&](int index) {
        // For index 8 the x is 4 pixels, plus the width of "2016-05-", plus half the width of the
        // "0" that follows. The point is then mapped from the inner line edit to the date edit,
        // the widget the click is aimed at.
        const QFontMetrics metrics = line->fontMetrics();
        const int x = 4 + metrics.horizontalAdvance(line->text().left(index)) +
                      metrics.horizontalAdvance(line->text().at(index)) / 2;
        const QPoint p = line->mapTo(edit, QPoint(x, line->height() / 2));
        return TPoint(p.x(), p.y());
    };
    // Index 8 is the first digit of the day and index 1 the second digit of the year. Both points
    // are taken once and used again after the text has changed, which works because each part
    // keeps its place.
    const TPoint day = at(8), year = at(1);

    f.Driver.Click(dtp, day);
    f.Driver.TypeText(u"15"_qs);
    EXPECT_EQ(line->text(), u"2016-05-15"_qs) << "typed into the day";
    f.Driver.Click(dtp, year);
    f.Driver.TypeText(u"2019"_qs);
    // No click comes before this: four digits fill the year, so the next two go into the month.
    f.Driver.TypeText(u"07"_qs);
    EXPECT_EQ(line->text(), u"2019-07-15"_qs) << "the year, then the month after it";
    EXPECT_DOUBLE_EQ(double(dtp->GetDate()), double(EncodeDate(2019, 7, 15)));
    EXPECT_NEAR(double(dtp->GetTime()), double(EncodeTime(10, 30, 0, 0)), 1e-9);

    // Selects the year again, so that there is a highlighted part for Enter to leave behind.
    f.Driver.Click(dtp, year);
    f.Driver.PressKey(VK_RETURN);
    f.Driver.ProcessEvents();
    EXPECT_TRUE(other->Focused());
    EXPECT_FALSE(line->hasSelectedText()) << "Enter moved the focus on";
}
