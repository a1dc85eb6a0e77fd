// TDateTimePicker: the time of day survives every change of the date.
#include "ComCtrls.h"
#include "ControlFixtures.h"

#include <QDateEdit>

#include <gtest/gtest.h>

TEST(DateTimePicker, TimeOfDayIsKeptWhenTheDateChanges)
{
    FormFixture f;
    auto* dtp = f.Add<TDateTimePicker>(8, 8, 120, 21);
    f.ShowForm();
    dtp->SetFocus();
    const TDateTime afternoon = EncodeDate(2016, 5, 1) + EncodeTime(15, 30, 0, 0);
    dtp->SetDateTime(afternoon);
    const TDateTime time = EncodeTime(15, 30, 0, 0);
    int changes = 0;
    dtp->OnChange = [&](TObject*) { ++changes; };
    auto* edit = static_cast<QDateEdit*>(dtp->Widget());
    EXPECT_EQ(edit->text(), u"2016-05-01"_qs) << "the short date";

    struct Case {
        const char* Name;
        std::function<void()> Change;
        TDateTime Day;
        int Changes;
    } cases[] = {
        {"Date from code", [&] { dtp->SetDate(EncodeDate(2020, 2, 27) + 0.25); }, EncodeDate(2020, 2, 27), 0},
        {"Up steps the day", [&] {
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
        EXPECT_NEAR(double(dtp->GetTime()), double(time), 1e-9) << c.Name;
        EXPECT_GE(changes, c.Changes) << c.Name;
        if (c.Changes == 0)
            EXPECT_EQ(changes, 0) << c.Name;
    }
    dtp->SetDateTime(EncodeDate(2000, 1, 2));
    EXPECT_DOUBLE_EQ(double(dtp->GetTime()), 0.0) << "DateTime sets both";
}
