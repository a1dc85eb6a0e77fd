// Ctrl+F in the journal entry window's grid: the find dialog moves the
// current row from entry to entry, and with "<All>" from cell to cell of
// an entry before going on to the next.
#include "EntryFixture.h"
#include "DBGridQzFindDlgs.h"

#include "DBCtrlsQzCombo.h"

namespace {

constexpr Integer SummaryColumn = 1;
constexpr Integer HandlerColumn = 5;

// The middle of the current record's cell in data column Col.
TPoint CellCenter(TDBGridQz* Grid, Integer Col)
{
    const TRect cell = Grid->CellRect(Grid->GetIndicatorColCount() + Col, Grid->GetRow());
    return Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
}

} // namespace

TEST_F(EntryTest, CtrlFFindsAnEntryByItsSummary)
{
    AddRows({u"1|2016-04-01|期初余额|||1000|", u"2|2016-04-02|收款|100||1100|李四",
             u"3|2016-04-03|付款||50|1050|王五", u"4|2016-04-04|收款|20||1070|王五"});
    OpenEntry();
    TDBGridQz* grid = Form4->DBGridQz1;
    GoToRow(1);
    // The grid selects whole rows: a click chooses the row and leaves the
    // current column, which the dialog offers first.
    Driver.Click(grid, CellCenter(grid, SummaryColumn));
    Driver.ProcessEvents();
    EXPECT_EQ(grid->GetSelectedIndex(), 0);
    TDBGridQzFindDlg* dialog = nullptr;
    Driver.OnModal([&](TCustomForm& Form) {
        dialog = dynamic_cast<TDBGridQzFindDlg*>(&Form);
        if (!dialog)
            return;
        EXPECT_EQ(dialog->cbFindIn->GetText(), QStringLiteral(u"日期"));
        dialog->cbFindIn->SetItemIndex(SummaryColumn);
        dialog->cbText->SetFocus();
        Driver.TypeText(QStringLiteral(u"付款"));
        Driver.PressKey(VK_RETURN);
        EXPECT_EQ(Form4->ADOQuery1->GetRecNo(), 3);
        Driver.PressKey(VK_ESCAPE);
    });
    Driver.PressKey('F', {ssCtrl});
    Driver.OnModal(nullptr);
    ASSERT_TRUE(dialog) << "Ctrl+F opens the find dialog";
    EXPECT_EQ(Driver.ModalCaptions, std::vector<String>{QStringLiteral(u"查找字符")});
    EXPECT_FALSE(dialog->GetVisible());
    EXPECT_EQ(Form4->ADOQuery1->GetRecNo(), 3);
    EXPECT_TRUE(Driver.Exceptions.empty());
}

TEST_F(EntryTest, EachEnterVisitsTheNextCellThatHoldsTheText)
{
    AddRows({u"1|2016-04-01|期初余额|||1000|", u"2|2016-04-02|收款|100||1100|张三",
             u"3|2016-04-03|李四借款||50|1050|李四", u"4|2016-04-04|付款||20|1030|王五",
             u"5|2016-04-05|还李四|30||1060|张三"});
    OpenEntry();
    TDBGridQz* grid = Form4->DBGridQz1;
    GoToRow(1);
    grid->SetFocus();
    Driver.ProcessEvents();
    std::vector<std::pair<Integer, Integer>> visited;
    Driver.OnModal([&](TCustomForm& Form) {
        auto* dialog = dynamic_cast<TDBGridQzFindDlg*>(&Form);
        if (!dialog)
            return;
        dialog->cbFindIn->SetItemIndex(dialog->cbFindIn->GetItems()->GetCount() - 1); // <All>
        dialog->cbText->SetFocus();
        Driver.TypeText(QStringLiteral(u"李四"));
        for (int press = 0; press < 3; ++press) {
            Driver.PressKey(VK_RETURN);
            visited.emplace_back(Form4->ADOQuery1->GetRecNo(), grid->GetSelectedIndex());
        }
        Driver.PressKey(VK_ESCAPE);
    });
    Driver.PressKey('F', {ssCtrl});
    Driver.OnModal(nullptr);
    const std::vector<std::pair<Integer, Integer>> expected{
        {3, SummaryColumn}, {3, HandlerColumn}, {5, SummaryColumn}};
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(Driver.Exceptions.empty());
}
