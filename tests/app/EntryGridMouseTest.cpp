// The journal entry window's grid answers real mouse input: a click on a
// row copies it into the fields, a double click loads it for editing.
#include "EntryFixture.h"

namespace {

// The middle of the current record's first data cell.
TPoint CurrentRowCenter(TDBGridQz* Grid)
{
    const TRect cell = Grid->CellRect(Grid->GetIndicatorColCount(), Grid->GetRow());
    return Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
}

} // namespace

TEST_F(EntryTest, ClickAndDoubleClickOnAGridRowReachTheWindow)
{
    AddRows({u"1|2016-04-01|期初余额|||1000|", u"2|2016-04-02|收款|100||1100|李四", u"3|2016-04-03|付款||50|1050|李四"});
    OpenEntry();
    TDBGridQz* grid = Form4->DBGridQz1;
    GoToRow(3);
    Driver.Click(grid, CurrentRowCenter(grid));
    Driver.ProcessEvents();
    EXPECT_EQ(Form4->ComboBox1->GetText(), QStringLiteral(u"付款"));
    EXPECT_EQ(Form4->Edit2->GetText(), QStringLiteral("50"));

    GoToRow(2);
    Driver.DoubleClick(grid, CurrentRowCenter(grid));
    Driver.ProcessEvents();
    EXPECT_EQ(Form4->ComboBox1->GetText(), QStringLiteral(u"收款"));
    EXPECT_EQ(Form4->Edit1->GetText(), QStringLiteral("100"));
    EXPECT_EQ(Form4->Edit5->GetText(), QStringLiteral(u"李四"));
    EXPECT_TRUE(Driver.Exceptions.empty());
}
