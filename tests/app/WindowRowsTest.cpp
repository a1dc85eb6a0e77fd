// Every window that holds a grid, opened the way the program opens it over a
// small database, shows the database's records: one data row per record,
// and text painted in the cells of the first row.
#include "EntryFixture.h"

#include <QHash>

namespace {

// The rows of a grid below its titles (footers are not rows of the grid).
Integer DataRows(TDBGridQz* Grid) { return Grid->GetRowCount() - Grid->GetTopDataOffset(); }

// Whether the first record has a text in each of the grid's columns; the
// current record stays.
std::vector<bool> FirstRecordFilled(TDBGridQz* Grid)
{
    TDataSet* set = Grid->GetDataSource()->GetDataSet();
    const Integer current = set->GetRecNo();
    set->First();
    std::vector<bool> filled;
    TDBGridColumnsQz* columns = Grid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TField* field = columns->GetColumn(i)->GetField();
        filled.push_back(field && !field->GetDisplayText().trimmed().isEmpty());
    }
    set->SetRecNo(current);
    return filled;
}

// The number of pixels inside the cell's lines whose colour is not the
// cell's most common one, its background: the ink of painted text.
Integer InkPixels(const QImage& Image, const TRect& Cell)
{
    QHash<QRgb, Integer> counts;
    for (Integer y = Cell.Top + 2; y < Cell.Bottom - 2; ++y)
        for (Integer x = Cell.Left + 2; x < Cell.Right - 2; ++x)
            ++counts[Image.pixel(x, y)];
    Integer all = 0, background = 0;
    for (const Integer count : counts) {
        all += count;
        background = std::max(background, count);
    }
    return all - background;
}

} // namespace

class WindowRowsTest : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        AddRows({u"1|2016-04-30|期初余额|1000||1000|李四", u"2|2016-05-01|买纸||12.5|987.5|张三",
                 u"3|2016-05-02|收回借款|300||1287.5|王五", u"4|2016-05-03|邮费||8|1279.5|张三",
                 u"5|2016-05-04|报销差旅||420|859.5|赵六"});
        for (const char16_t* summary : {u"备用金", u"差旅费", u"办公用品"})
            Exec(QStringLiteral("insert into changyongzheyao values(") + QuotedStr(QString::fromUtf16(summary)) +
                 u')');
        Exec(QStringLiteral(u"insert into xingmin(姓名, 电话, 备注) values('张三', '5550101', '出纳')"));
    }

    // The grid has Records data rows, and text shows in each cell of the
    // first row whose record has a text there.
    void ExpectRowsShown(TDBGridQz* Grid, Integer Records)
    {
        SCOPED_TRACE(static_cast<TCustomForm*>(Grid->GetOwner())->GetCaption().toStdString());
        EXPECT_EQ(DataRows(Grid), Records);
        const std::vector<bool> filled = FirstRecordFilled(Grid);
        const QImage image = Driver.Grab(Grid);
        const TPoint origin = Grid->ClientOffset();
        const Integer row = Grid->GetTopDataOffset();
        Integer checked = 0;
        for (size_t i = 0; i < filled.size(); ++i) {
            TRect cell = Grid->CellRect(Grid->GetIndicatorColCount() + Integer(i), row);
            if (!filled[i] || cell.Width() <= 4)
                continue;
            OffsetRect(cell, origin.X, origin.Y);
            EXPECT_GT(InkPixels(image, cell), 10) << "column " << i;
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_F(WindowRowsTest, WindowsOpenedThroughTheProgramShowTheirRecords)
{
    StartProgram();
    LogIn(FirstUser, FirstPassword);
    Driver.OnModal([&](TCustomForm& form) {
        Driver.ProcessEvents();
        if (&form == Form4) {
            ExpectRowsShown(Form4->DBGridQz1, 5);
            Press(Form4->ToolButton3);
            Driver.Click(Form4->BitBtn2, TPoint(10, 10));
            Driver.ProcessEvents();
        } else if (&form == Form5) {
            ExpectRowsShown(Form5->DBGridQz1, 5);
        } else if (&form == Form3) {
            ExpectRowsShown(Form3->DBGridQz1, 3);
        } else if (&form == Form6) {
            ExpectRowsShown(Form6->DBGridQz1, 2); // the first user and 张三
        }
    });
    Press(Form1->ToolButton1);
    Press(Form1->ToolButton4);
    EXPECT_EQ(Driver.ModalCaptions.size(), 4u);
}
