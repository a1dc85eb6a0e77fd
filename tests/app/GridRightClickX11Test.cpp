// The right button on the journal's grids on a real X server (run under
// xvfb-run with openbox and the xcb platform; skipped elsewhere): no cell
// of the entry window's or the query window's grid has a menu, so xdotool's
// right click opens nothing, and the Delete key and the click on another
// row that follow change no row of the journal.
#include "EntryFixture.h"
#include "X11Desktop.h"

#include <QApplication>
#include <QTimer>

using namespace X11Desktop;

namespace {

// Closes every popup window that opens (a menu runs a loop of its own) and
// counts them.
class TPopupWatch {
public:
    TPopupWatch()
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++Opened;
                popup->close();
            }
        });
        FTimer.start();
    }
    int Opened = 0;

private:
    QTimer FTimer;
};

QPoint ScreenCenter(TDBGridQz* Grid, Integer Col, Integer Row)
{
    const TRect cell = Grid->CellRect(Col, Row);
    const TPoint p = Grid->ClientToScreen(Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    return QPoint(p.X, p.Y);
}

// The first row on screen whose cells in column Col are of Kind (0 title,
// 2 data, 4 footer); -1 when the grid has none.
Integer RowOfKind(TDBGridQz* Grid, Integer Col, Byte Kind)
{
    for (Integer row = 0; row < Grid->GetFullRowCount(); ++row) {
        Integer dataCol = 0, dataRow = 0;
        const TRect cell = Grid->CellRect(Col, row);
        if (Grid->GetCellType(Col, row, dataCol, dataRow).Kind == Kind && cell.Right > cell.Left &&
            cell.Bottom > cell.Top)
            return row;
    }
    return -1;
}

} // namespace

class GridRightClickX11 : public EntryTest {
protected:
    // Right-clicks every title, data and footer cell of the grid, the
    // indicator's included, each followed by the Delete key, then clicks
    // another row; the journal stays as it was and no menu opens.
    void RightClickEveryCell(TForm* Window, TDBGridQz* Grid)
    {
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Window->Widget(); }))
            << Window->GetCaption().toStdString() << " is active";
        const std::vector<String> before = Rows();
        const QWidget& window = *Window->Widget();
        TPopupWatch popups;
        const TSpontaneousEvents keys(window, QEvent::KeyRelease);
        const struct {
            const char* Name;
            Byte Kind;
        } kinds[] = {{"title", 0}, {"data", 2}, {"footer", 4}};
        int clicked = 0;
        for (const auto& kind : kinds)
            for (Integer col = 0; col < Grid->GetFullColCount(); ++col) {
                const Integer row = RowOfKind(Grid, col, kind.Kind);
                if (row < 0)
                    continue;
                const std::string cell = Window->GetCaption().toStdString() + ": " + kind.Name + " cell of column " +
                                         std::to_string(col);
                const int opened = popups.Opened;
                EXPECT_TRUE(ClickOn(window, ScreenCenter(Grid, col, row), 5000, 3)) << cell;
                WaitFor([] { return false; }, 150); // a menu would open now
                EXPECT_EQ(popups.Opened, opened) << cell << ": a menu opened";
                const int released = keys.Count;
                EXPECT_TRUE(XDoTool({QStringLiteral("key"), QStringLiteral("Delete")},
                                    [&] { return keys.Count > released; }))
                    << cell;
                ++clicked;
            }
        EXPECT_GE(clicked, 2 * Grid->GetColCount()) << "a title and a data cell in every column";
        ASSERT_TRUE(ClickOn(window, ScreenCenter(Grid, 1, RowOfKind(Grid, 1, 2) + 1)));
        EXPECT_EQ(Rows(), before);
        EXPECT_TRUE(Driver.Exceptions.empty());
    }
};

TEST_F(GridRightClickX11, NoCellOfTheJournalGridsHasAMenu)
{
    if (!OnX11())
        GTEST_SKIP() << "needs a real X server";
    AddRows({u"1|2016-04-01|期初余额|||1000|", u"2|2016-04-02|收款|100||1100|李四", u"3|2016-04-03|付款||50|1050|李四"});
    OpenEntry();
    RightClickEveryCell(Form4, Form4->DBGridQz1);
    Form4->Close();
    Form5->Show();
    Driver.ProcessEvents();
    EXPECT_GE(RowOfKind(Form5->DBGridQz1, 3, 4), 0) << "the query window's footer is on screen";
    RightClickEveryCell(Form5, Form5->DBGridQz1);
}
