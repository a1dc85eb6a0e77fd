// Cell hints of the data grid: the pause, the title hint, tooltips over
// clipped texts, the handlers and the platform's hint cycle.
#include "SearchGridFixture.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzEdit.h"
#include "DBAxisGridsQzHelpers_p.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

namespace {

// Two records, one with a text too long for narrow columns and one with the short "pen", under a
// title and one footer row. Hints are switched on, and the events are processed before any cell
// rectangle is asked for.
struct HintGrid : SearchGrid<> {
    HintGrid() : SearchGrid<>({"a long text that never fits", "pen"})
    {
        Grid->SetShowHint(true);
        Grid->SetFooterRowCount(1);
        Grid->UpdateRowCount();
        Driver.ProcessEvents();
    }
    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    // CellRect counts raw grid columns, which include the indicator, so a data column's index is
    // converted first.
    TRect Cell(Integer DataCol, Integer Row) { return Grid->CellRect(Grid->DataToRawColumn(DataCol), Row); }
    Integer DataRow(Integer Index) { return Grid->GetTopDataOffset() + Index; }
    // The row count leaves the footer out, so the first footer row has the index just past the
    // last counted row.
    Integer FooterRow() { return Grid->GetRowCount(); }
    Integer TitleRow() { return Grid->GetTitleRowCount() - 1; }
    // Three pixels from the top left corner keeps the point on the text and away from buttons at
    // the right end of a cell.
    TPoint Inside(const TRect& Cell) { return TPoint{Cell.Left + 3, Cell.Top + 3}; }

    Integer Pause(const TPoint& Point)
    {
        const TPoint screen = Grid->ClientToScreen(Point);
        // The pause message carries no position, only a pointer for the answer, so the real cursor
        // is moved to the point first.
        SetCursorPos(screen.X, screen.Y);
        // A marker value: if it comes back unchanged, the grid did not set a pause. The indicator
        // case expects exactly that.
        Integer pause = 777;
        Grid->Perform(CM_HINTSHOWPAUSE, 0, LPARAM(&pause));
        return pause;
    }
    // What the grid makes of a hint the platform is about to show at Point.
    THintInfo Show(const TPoint& Point)
    {
        // Filled in the way the platform does it, with the whole client area as the cursor
        // rectangle. The message passes a pointer to it, so the returned copy holds whatever the
        // grid changed.
        THintInfo info;
        info.HintControl = Grid;
        info.CursorPos = Point;
        info.HintPos = Grid->ClientToScreen(Point);
        info.CursorRect = Grid->GetClientRect();
        info.HintMaxWidth = 1000;
        Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
        return info;
    }
};

} // namespace

TEST(GridHints, ThePauseTable)
{
    // Setup changes a new grid, Where picks the point, and Pause is the expected answer: 0 for a
    // tooltip that appears at once, 777 where the grid leaves the value alone.
    struct Case {
        const char* Name;
        std::function<void(HintGrid&)> Setup;
        std::function<TPoint(HintGrid&)> Where;
        Integer Pause; // -1: the application's pause
    };
    const auto footer = [](HintGrid& g) { return g.Inside(g.Cell(0, g.FooterRow())); };
    const auto data = [](HintGrid& g) { return g.Inside(g.Cell(0, g.DataRow(0))); };
    const auto title = [](HintGrid& g) { return g.Inside(g.Cell(0, g.TitleRow())); };
    const Case cases[] = {
        {"footer with tooltips", [](HintGrid& g) { g.Column(0)->GetFooter()->SetToolTips(true); }, footer, 0},
        {"footer without", [](HintGrid&) {}, footer, -1},
        {"data with tooltips", [](HintGrid& g) { g.Column(0)->SetToolTips(true); }, data, 0},
        {"data without", [](HintGrid&) {}, data, -1},
        {"title with tooltips", [](HintGrid& g) { g.Column(0)->GetTitle()->SetToolTips(true); }, title, 0},
        {"title with a hint", [](HintGrid& g) {
             g.Column(0)->GetTitle()->SetToolTips(true);
             // An explicit title hint cancels the zero pause that tooltips would give, so the
             // application's pause applies again.
             g.Column(0)->GetTitle()->SetHint("name");
         }, title, -1},
        {"indicator", [](HintGrid& g) { g.Column(0)->SetToolTips(true); },
         [](HintGrid& g) { return g.Inside(g.Grid->CellRect(0, g.DataRow(0))); }, 777},
        {"grid handler", [](HintGrid& g) {
             g.Grid->OnHintShowPause = [](TCustomDBGridQz*, const TPoint&, bool& Processed, Integer& Pause,
                                          TColumnQz*, const TPoint&, const TGridCoord&) {
                 Processed = true;
                 Pause = 42;
             };
             // Would answer 43, but the grid's handler has set Processed, so this one must not
             // change the 42.
             g.Column(0)->OnHintShowPause = [](TCustomDBGridQz*, const TPoint&, bool&, Integer& Pause, TColumnQz*,
                                               const TPoint&, const TGridCoord&) { Pause = 43; };
         }, data, 42},
        {"column handler", [](HintGrid& g) {
             g.Column(0)->OnHintShowPause = [](TCustomDBGridQz*, const TPoint&, bool& Processed, Integer& Pause,
                                               TColumnQz*, const TPoint&, const TGridCoord&) {
                 Processed = true;
                 Pause = 43;
             };
         }, data, 43},
    };
    for (const Case& c : cases) {
        HintGrid g;
        c.Setup(g);
        // The application's pause is looked up at run time, so the table does not depend on its
        // value.
        const Integer expected = c.Pause == -1 ? Application->GetHintPause() : c.Pause;
        EXPECT_EQ(g.Pause(c.Where(g)), expected) << c.Name;
    }
}

TEST(GridHints, ATitleHintWins)
{
    HintGrid g;
    // By the platform's convention the part before the bar is the short hint and the rest the long
    // one, so only "Amount" is shown.
    g.Column(1)->GetTitle()->SetHint("Amount|The amount of the row");
    g.Column(1)->GetTitle()->SetToolTips(true);
    const TRect cell = g.Cell(1, g.TitleRow());
    const THintInfo info = g.Show(g.Inside(cell));
    EXPECT_EQ(info.HintStr, "Amount");
    // Narrowed from the client area to the title cell, so the hint ends when the pointer leaves
    // this cell.
    EXPECT_EQ(info.CursorRect, cell);
}

TEST(GridHints, AClippedFooterTextIsLaidOverTheCellForEachAlignment)
{
    for (TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
        HintGrid g;
        TColumnFooterQz* footer = g.Column(0)->GetFooter();
        footer->SetToolTips(true);
        footer->SetValueType(fvtStaticText);
        footer->SetValue("a footer text far too long for its cell");
        footer->SetAlignment(alignment);
        // Narrow enough to clip the text at each alignment; the expected positions below use the
        // same 60.
        g.Column(0)->SetWidth(60);
        g.Driver.ProcessEvents();
        const TRect cell = g.Cell(0, g.FooterRow());
        const THintInfo info = g.Show(g.Inside(cell));
        ASSERT_EQ(info.HintStr, "a footer text far too long for its cell") << alignment;
        EXPECT_EQ(info.HintWindowClass, TGridToolTipsWindowQz::StaticClass());
        EXPECT_EQ(info.HintData, g.Grid->GetCellHintFont());
        EXPECT_EQ(info.CursorRect, cell);
        TCanvas* canvas = g.Grid->GetCanvas();
        // The text must be measured in the footer's font; with another font on the canvas the
        // width, and with it the right-aligned and centred positions, would differ.
        canvas->GetFont()->Assign(footer->GetFont());
        const Integer width = canvas->TextWidth(info.HintStr);
        const Integer textRight = cell.Left + 60;
        // The hint covers the cell with its text where the full text would lie. With cell.Left 20,
        // textRight 80 and a width of 200, left alignment gives 19, right gives 80 - 200 - 6 =
        // -126, and centre gives 80 + 100 - 200 - 28 - 5 = -53.
        Integer x = cell.Left - 1;
        if (alignment == taRightJustify)
            x = textRight - width - 6;
        else if (alignment == taCenter)
            x = textRight + width / 2 - width - (textRight - cell.Left - 4) / 2 - 5;
        EXPECT_EQ(info.HintPos, g.Grid->ClientToScreen(TPoint{x, cell.Top - (g.Grid->GetFlat() ? 2 : 1)}))
            << alignment;
    }
}

TEST(GridHints, AShortFooterTextHintsOnlyWhenCutOffOnTheRight)
{
    HintGrid g;
    TColumnFooterQz* footer = g.Column(0)->GetFooter();
    footer->SetToolTips(true);
    footer->SetValueType(fvtStaticText);
    footer->SetValue("12");
    footer->SetAlignment(taRightJustify);
    g.Driver.ProcessEvents();
    EXPECT_EQ(g.Show(g.Inside(g.Cell(0, g.FooterRow()))).HintStr, "") << "fits";
    // Makes the column wider than the window. The text now has ample room in its column, but being
    // right-aligned it ends outside the visible area, so a tooltip is due after all.
    g.Column(0)->SetWidth(g.Grid->GetClientWidth() + 200);
    g.Driver.ProcessEvents();
    EXPECT_EQ(g.Show(g.Inside(g.Cell(0, g.FooterRow()))).HintStr, "12") << "its right end lies beyond the cell";
}

TEST(GridHints, NoHintWhileCtrlIsHeld)
{
    HintGrid g;
    g.Column(0)->SetToolTips(true);
    g.Column(0)->SetWidth(40);
    g.Driver.ProcessEvents();
    const TPoint point = g.Inside(g.Cell(0, g.DataRow(0)));
    // Shows first that this point does give a tooltip, so the empty result below is due to Ctrl
    // alone.
    EXPECT_EQ(g.Show(point).HintStr, "a long text that never fits");
    g.Driver.KeyDown(VK_CONTROL, {ssCtrl});
    EXPECT_EQ(g.Show(point).HintStr, "");
    // Releases the key so that it does not count as held in later tests.
    g.Driver.KeyUp(VK_CONTROL);
}

// The buttons of a cell that always shows them take their width off the
// text: a point over any of them shows no hint.
TEST(GridHints, NoDataHintOverTheButtonsOfACell)
{
    HintGrid g;
    TColumnQz* column = g.Column(0);
    column->SetToolTips(true);
    column->SetAlwaysShowEditButton(true);
    column->GetEditButtons()->Add()->SetVisible(true);
    column->SetWidth(120);
    g.Driver.ProcessEvents();
    const TRect cell = g.Cell(0, g.DataRow(0));
    // The buttons sit at the right end of the cell. With a right edge of 140 and a button width of
    // 34, the text area would end at 106.
    const Integer buttonsLeft = cell.Right - column->GetMainEditButtonWidth();
    // Leaves room for text, so that the point 3 pixels from the left is clear of the buttons.
    ASSERT_GT(buttonsLeft, cell.Left + 10);
    // Just inside the left edge of the button area, its middle, and near its right edge, so more
    // than one button is covered.
    for (Integer x : {buttonsLeft + 1, (buttonsLeft + cell.Right) / 2, cell.Right - 2})
        EXPECT_EQ(g.Show(TPoint{x, cell.Top + 3}).HintStr, "") << x - buttonsLeft;
    const THintInfo info = g.Show(g.Inside(cell));
    EXPECT_EQ(info.HintStr, "a long text that never fits");
    // The hint's area stops where the buttons begin, so moving onto them ends the hint.
    EXPECT_EQ(info.CursorRect.Right, buttonsLeft);
}

TEST(GridHints, AProcessedDataHintIsShownAsTheHandlerLeftIt)
{
    HintGrid g;
    g.Column(0)->SetToolTips(true);
    int columnCalls = 0;
    // The handler changes the parameters through the pointer and sets Processed; the grid then has
    // to pass on both text and rectangle as they are, without asking the column's handler.
    g.Grid->OnDataHintShow = [](TCustomDBGridQz*, const TPoint&, bool& Processed, TDBGridQzDataHintParams*& Params,
                                TColumnQz*, const TPoint&, const TGridCoord&) {
        Processed = true;
        Params->HintStr = "mine";
        Params->CursorRect = TRect{1, 2, 3, 4};
    };
    g.Column(0)->OnDataHintShow = [&](TCustomDBGridQz*, const TPoint&, bool&, TDBGridQzDataHintParams*&,
                                      TColumnQz*, const TPoint&, const TGridCoord&) { ++columnCalls; };
    const THintInfo info = g.Show(g.Inside(g.Cell(0, g.DataRow(1))));
    EXPECT_EQ(info.HintStr, "mine");
    EXPECT_EQ(info.CursorRect, (TRect{1, 2, 3, 4}));
    EXPECT_EQ(columnCalls, 0);
}

TEST(GridHints, TheDrawRecordComesBackWhenAHandlerRaises)
{
    HintGrid g;
    // The current record is the second, but the hint below is for the first. The grid has to move
    // its active record to the hinted row for a moment, and must restore it even when the handler
    // throws.
    g.Data->SetRecNo(2);
    const Integer active = g.Grid->GetDataLink()->GetActiveRecord();
    g.Grid->OnDataHintShow = [](TCustomDBGridQz*, const TPoint&, bool&, TDBGridQzDataHintParams*&, TColumnQz*,
                                const TPoint&, const TGridCoord&) { throw Exception("hint failed"); };
    EXPECT_THROW(g.Show(g.Inside(g.Cell(0, g.DataRow(0)))), Exception);
    EXPECT_EQ(g.Grid->GetDataLink()->GetActiveRecord(), active);
    // The data read through the link is again that of record 2, not of the hinted row.
    EXPECT_EQ(g.Name(), "pen");
}

TEST(GridHints, AVerticalTitleIsMeasuredInTheTurnedRectangle)
{
    // The same caption, column width of 24 and row height of 80 for both. Horizontally the text
    // must fit into 24 and is clipped, so it is hinted; turned, it runs along the 80 and fits.
    for (TTextOrientationQz orientation : {tohHorizontal, tohVertical}) {
        HintGrid g;
        TColumnTitleQz* title = g.Column(0)->GetTitle();
        title->SetToolTips(true);
        title->SetOrientation(orientation);
        title->SetCaption("Caption");
        g.Column(0)->SetWidth(24);
        g.Driver.ProcessEvents();
        g.Grid->SetRowContentHeight(g.TitleRow(), 80); // after the width's layout
        const THintInfo info = g.Show(g.Inside(g.Cell(0, g.TitleRow())));
        EXPECT_EQ(info.HintStr, orientation == tohVertical ? "" : "Caption") << orientation;
    }
}

TEST(GridHints, AClippedCellShowsItsTooltipAtOnceThroughTheHintCycle)
{
    HintGrid g;
    g.Column(0)->SetToolTips(true);
    g.Column(0)->SetWidth(40);
    g.Driver.ProcessEvents();
    // Goes through the real pointer path instead of sending the message. Tooltips have a pause of
    // 0, so the window must be there once the events are processed.
    g.Driver.MouseMove(g.Grid, g.Inside(g.Cell(0, g.DataRow(0))));
    g.Driver.ProcessEvents();
    THintWindow* window = Application->ShownHintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ClassType(), TGridToolTipsWindowQz::StaticClass());
    // Closes the hint window so that it does not stay open into the next test.
    Application->CancelHint();
}

TEST(GridHints, GroupRowsGetNoHint)
{
    // The ungrouped pass is the control: the same cell and text do give a tooltip there, so the
    // empty hint in the second pass comes from the group row.
    for (bool grouped : {false, true}) {
        SearchGrid<FakeMemTable> g({"a long text that never fits"});
        TColumnQz* column = g.Grid->GetColumns()->GetColumn(0);
        column->SetToolTips(true);
        column->SetWidth(40);
        if (grouped) {
            // One collapsed group row over the record.
            g.Grid->GetDataGrouping()->GetGroupLevels()->Add()->SetColumn(column);
            g.Grid->GetDataGrouping()->SetActive(true);
        }
        const TRect cell = g.Grid->CellRect(g.Grid->DataToRawColumn(0), g.Grid->GetTopDataOffset());
        // Built by hand because this grid is a plain SearchGrid over another data set and lacks
        // the Show helper.
        THintInfo info;
        info.HintControl = g.Grid;
        info.CursorPos = TPoint{cell.Left + 3, cell.Top + 3};
        info.CursorRect = g.Grid->GetClientRect();
        g.Grid->Perform(CM_HINTSHOW, 0, LPARAM(&info));
        EXPECT_EQ(info.HintStr.isEmpty(), grouped) << grouped;
        g.Grid->GetDataGrouping()->SetActive(false);
    }
}

// In the row-panel layout a data hint is about the column whose panel cell
// lies under the pointer, laid over that cell; between cells there is none.
TEST(GridHints, InTheRowPanelTheHintIsAboutThePanelCellUnderThePointer)
{
    HintGrid g;
    g.Column(0)->SetWidth(80);
    g.Column(1)->SetWidth(80);
    g.Grid->GetRowPanel()->SetActive(true);
    g.Driver.ProcessEvents();
    TColumnQz* hinted = nullptr;
    TRect hintRect;
    g.Grid->OnDataHintShow = [&](TCustomDBGridQz*, const TPoint&, bool& Processed, TDBGridQzDataHintParams*& Params,
                                 TColumnQz* Column, const TPoint&, const TGridCoord&) {
        // Processed ends the grid's own handling; the test only notes the column and the
        // rectangle, which must already be the panel cell's when the handler is called.
        Processed = true;
        hinted = Column;
        hintRect = Params->CursorRect;
    };
    IDBGridRowPanelViewQz* panel = g.Grid->Private().RowPanelView.get();
    // The expected rectangles come from the panel view, since several columns share a row here and
    // CellRect describes grid cells, not panel cells.
    const TRect second = panel->RowPanelDataCellRect(g.Column(1), g.DataRow(0));
    ASSERT_GT(second.Left, g.Grid->GetColWidths(0));
    g.Show(g.Inside(second));
    EXPECT_EQ(hinted, g.Column(1));
    EXPECT_EQ(hintRect, second);

    // Cleared before each probe, so a column left over from the previous one cannot pass for a new
    // answer.
    hinted = nullptr;
    const TRect first = panel->RowPanelDataCellRect(g.Column(0), g.DataRow(0));
    g.Show(g.Inside(first));
    EXPECT_EQ(hinted, g.Column(0));
    EXPECT_EQ(hintRect, first);

    hinted = nullptr;
    // Ten pixels right of the second panel cell, where no column lies.
    const TPoint beyond{second.Right + 10, second.Top + 3};
    // The point must still be inside the window; otherwise an empty hint would say nothing about
    // the gap beside the cells.
    ASSERT_LT(beyond.X, g.Grid->GetClientWidth());
    EXPECT_EQ(g.Show(beyond).HintStr, "");
    // With no panel cell under the pointer the handler is not called at all, so a handler need not
    // expect a missing column here.
    EXPECT_EQ(hinted, nullptr);
}
