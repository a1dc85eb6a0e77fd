// The search panel: placing it, when it shows, and the requests of its
// find edit; keeping the current record's screen row.
#include "DBGridQzGrid_p.h"
#include "SearchGridFixture.h"

#include <gtest/gtest.h>

// Drives a shown data grid through its search panel and checks the outcome at three points: the
// panel control's placement, the requests the fixture records, and the pixels painted. Each test
// or table case builds its own SearchGrid from a list of names, so no state carries over between
// them. The position tests use the same fixture with longer lists: they save the current record's
// place, move away, restore it and compare the record number and screen row. Highlights are
// registered with the grid's IncSearch object and looked for by their exact colour.
TEST(GridSearchPanel, PlacementForEachLocation)
{
    struct Case {
        const char* Name;
        TSearchPanelLocationQz Location;
        bool Enabled;
        bool AtTop;
        bool InScrollBarPanel;
    };
    for (const Case& c : {Case{"top", splGridTopQz, true, true, false},
                          Case{"scroll bar", splHorzScrollBarExtraPanelQz, true, false, true},
                          Case{"external", splExternal, true, false, false},
                          Case{"disabled", splGridTopQz, false, false, false}}) {
        SearchGrid g({"pen"});
        TDBGridSearchPanelQz* panel = g.Grid->GetSearchPanel();
        TDBGridSearchPanelControlQz* control = g.Grid->GetSearchPanelControl();
        panel->SetLocation(c.Location);
        panel->SetEnabled(c.Enabled);
        // The expectations below read the layout, so pending events are handled after both
        // properties are set.
        g.Driver.ProcessEvents();
        // The external and disabled cases set neither flag, so their control must stay hidden.
        const bool visible = c.AtTop || c.InScrollBarPanel;
        EXPECT_EQ(control->GetVisible(), visible) << c.Name;
        // Only the top placement takes room from the grid's upper edge; the scroll bar placement
        // must leave the margin at 0.
        EXPECT_EQ(g.Grid->GetOutBoundaryData()->TopMargin, c.AtTop ? control->GetPanelHeight() : 0) << c.Name;
        if (c.AtTop) {
            EXPECT_EQ(control->GetParent(), g.Grid) << c.Name;
            EXPECT_EQ(control->GetTop(), 0) << c.Name;
            EXPECT_EQ(control->GetLeft(), 0) << c.Name;
            EXPECT_EQ(control->GetHeight(), control->GetFindEdit()->GetHeight() + 7) << c.Name;
            EXPECT_GT(control->GetWidth(), 0) << c.Name;
        }
        if (c.InScrollBarPanel)
            EXPECT_EQ(control->GetParent(), g.Grid->GetHorzScrollBarPanelControl()->GetNavigator()) << c.Name;
        // A hidden control must also give up its area: its bounds collapse to the empty rectangle.
        if (!visible)
            EXPECT_EQ(control->GetBoundsRect(), TRect()) << c.Name;
    }
}

TEST(GridSearchPanel, ClearingPersistentShowingHidesAnIdlePanel)
{
    SearchGrid g({"pen"});
    TDBGridSearchPanelQz* panel = g.Grid->GetSearchPanel();
    panel->SetEnabled(true);
    EXPECT_TRUE(panel->GetShown());
    // Three things can keep the panel shown: persistent showing, a running search and a search
    // text. The steps from here switch them one at a time, so each check depends on a single
    // cause.
    g.Grid->SetSearchingState(true);
    panel->SetPersistentShowing(false);
    EXPECT_TRUE(panel->GetShown()) << "a running search keeps it";
    // No text has been set yet, so ending the search removes the last reason to show the panel.
    g.Grid->SetSearchingState(false);
    EXPECT_FALSE(panel->GetShown());
    EXPECT_FALSE(g.Grid->GetSearchPanelControl()->GetVisible());
    g.Grid->SetSearchingText("ink");
    EXPECT_TRUE(panel->GetShown()) << "a search text keeps it";
}

TEST(GridSearchPanel, FindRequestsPassTheirArguments)
{
    struct Case {
        const char* Name;
        String Text;
        std::function<bool(TDBGridSearchPanelQz*)> Find;
        TTextSearchDirectionQz Direction;
        TTextSearchMatchQz Matching;
    };
    // The three calls differ in direction: down, up and all. The last case repeats FindNext with
    // an empty text, which must still send a request but with whole-field matching instead of
    // any-part.
    for (const Case& c :
         {Case{"next", "in", [](TDBGridSearchPanelQz* p) { return p->FindNext(); }, tsdDownQz, tsmAnyPartQz},
          Case{"prior", "in", [](TDBGridSearchPanelQz* p) { return p->FindPrior(); }, tsdUpQz, tsmAnyPartQz},
          Case{"typing", "in", [](TDBGridSearchPanelQz* p) { return p->FindWhileTyping(300); }, tsdAllQz,
               tsmAnyPartQz},
          Case{"empty", "", [](TDBGridSearchPanelQz* p) { return p->FindNext(); }, tsdDownQz, tsmWholeFieldQz}}) {
        SearchGrid g({"pen", "ink"});
        g.Grid->GetSearchPanel()->SetSearchingText(c.Text);
        c.Find(g.Grid->GetSearchPanel());
        // Exactly one request also shows that setting the text sent none by itself. The assertion
        // stops the test here because the lines below index the first entry.
        ASSERT_EQ(g.Requests.size(), 1u) << c.Name;
        EXPECT_EQ(g.Requests[0].Text, c.Text) << c.Name;
        EXPECT_EQ(g.Requests[0].FieldName, "") << c.Name;
        EXPECT_EQ(g.Requests[0].Options, 0x6B) << c.Name;
        EXPECT_EQ(g.Requests[0].Direction, c.Direction) << c.Name;
        EXPECT_EQ(g.Requests[0].Matching, c.Matching) << c.Name;
    }
}

TEST(GridSearchPanel, TheCurrentColumnIndexSelectsTheColumn)
{
    SearchGrid g({"pen"});
    // The index is set through the panel and read back from both the grid and the panel, so the
    // two must agree on one selected column.
    g.Grid->GetSearchPanel()->SetCurrentColumnIndex(1);
    EXPECT_EQ(g.Grid->GetSelectedIndex(), 1);
    EXPECT_EQ(g.Grid->GetSearchPanel()->GetCurrentColumnIndex(), 1);
}

namespace {

// Numbers are padded to two digits, giving "item 01" to "item 40" for a count of 40. Each name is
// unique, so the NAME key finds exactly one record.
std::vector<String> Names(Integer Count)
{
    std::vector<String> names;
    for (Integer i = 1; i <= Count; ++i)
        names.push_back(QStringLiteral("item %1").arg(i, 2, 10, QChar('0')));
    return names;
}

// The current record's row on the screen.
template <class TData>
Integer ScreenRow(SearchGrid<TData>& g)
{
    // With memory table support the row comes from the grid's own row and top row; otherwise it is
    // the active record of the data link.
    if (g.Grid->MemTableSupported())
        return g.Grid->GetRow() - g.Grid->GetTopRow();
    return g.Grid->GetDataLink()->GetActiveRecord();
}

template <class TData>
void CheckPositionKeeping(const char* Name, bool ByBookmark)
{
    SearchGrid<TData> g(Names(40));
    // The branch is chosen at compile time, since TreeView is set only on the memory table type.
    if constexpr (std::is_same_v<TData, FakeMemTable>) {
        // A view the grid lays out row by row.
        g.Data->TreeView = true;
        g.Grid->UpdateRowCount();
    }
    // Record 23 two rows above the bottom.
    g.Data->SetRecNo(20);
    // 20 + 5 - 2 = 23, the record number expected after restoring. Going down and then back up
    // leaves the record off the window's edge.
    g.Data->MoveBy(5);
    g.Data->MoveBy(-2);
    // Asks for a top row nine above the current one, which gives a screen row of 9.
    if (g.Grid->MemTableSupported())
        g.Grid->SafeSetTopRow(g.Grid->GetRow() - 9);
    g.Driver.ProcessEvents();
    const Integer row = ScreenRow(g);
    if (ByBookmark)
        g.Grid->SavePositionByBookmark();
    else
        g.Grid->SavePositionByKeyFields("NAME");
    g.Data->Last();
    g.Data->First();
    g.Driver.ProcessEvents();
    // Guards the test itself: if moving away left the screen row unchanged, the check after
    // restoring would prove nothing.
    ASSERT_NE(ScreenRow(g), row) << Name;
    if (ByBookmark)
        g.Grid->RestorePositionByBookmark();
    else
        g.Grid->RestorePositionByKeyFields("NAME");
    EXPECT_EQ(g.Data->GetRecNo(), 23) << Name;
    EXPECT_EQ(ScreenRow(g), row) << Name;
}

} // namespace

TEST(GridPositionKeeping, TheCurrentRecordKeepsItsScreenRow)
{
    // Both kinds of data are run with both ways of saving, as each pair may take a different path.
    CheckPositionKeeping<TMemDataSet>("data set, bookmark", true);
    CheckPositionKeeping<TMemDataSet>("data set, key fields", false);
    CheckPositionKeeping<FakeMemTable>("memory table, bookmark", true);
    CheckPositionKeeping<FakeMemTable>("memory table, key fields", false);
}

TEST(GridPositionKeeping, ADeletedBookmarkChangesNothing)
{
    SearchGrid g(Names(10));
    g.Data->SetRecNo(5);
    g.Grid->SavePositionByBookmark();
    g.Data->Delete();
    // Record 2 lies before the deleted record 5, so the deletion does not shift its number and any
    // change must come from the restore.
    g.Data->SetRecNo(2);
    g.Grid->RestorePositionByBookmark();
    EXPECT_EQ(g.Data->GetRecNo(), 2);
}

TEST(GridSearchPanel, HighlightParamsAreListedOnceAndPaintTheirColumnsOnly)
{
    SearchGrid g({"pen"});
    TGridHighlightTextParamsQz params;
    params.Text = "pe";
    params.GetColumns()->Add(g.Grid->GetColumns()->GetColumn(0));
    g.Grid->Private().IncSearch->AddHighlightTextParams(&params);
    // Adding the same pointer again must leave a single entry in the list.
    g.Grid->Private().IncSearch->AddHighlightTextParams(&params);
    EXPECT_EQ(g.Grid->Private().IncSearch->GetHighlightTextParamsList().size(), 1u);
    // Paints "pen" on a fresh white bitmap and reports whether one pixel has the exact highlight
    // colour. The text is the same for both columns, so only the column list can change the
    // answer.
    auto painted = [&](Integer Column) {
        TBitmap bitmap;
        bitmap.SetSize(80, 20);
        bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
        bitmap.GetCanvas()->FillRect(TRect{0, 0, 80, 20});
        g.Grid->Private().IncSearch->PaintHighlightedText(bitmap.GetCanvas(), g.Grid->GetColumns()->GetColumn(Column),
                                                     TRect{0, 0, 80, 20}, "pen", 2, 2, taLeftJustify, false, false);
        const QImage image = bitmap.Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 150))
                    return true;
        return false;
    };
    EXPECT_TRUE(painted(0));
    EXPECT_FALSE(painted(1));
    // The params object is declared after the grid and so destroyed before it; it is taken out of
    // the list while it still exists.
    g.Grid->Private().IncSearch->RemoveHighlightTextParams(&params);
    EXPECT_TRUE(g.Grid->Private().IncSearch->GetHighlightTextParamsList().empty());
}

// The painted grid: while the search panel searches, its text is
// highlighted in the cells that hold it; a registered highlight marks its
// own text in its column.
TEST(GridSearchPanel, FoundTextsAreHighlightedInThePaintedCells)
{
    SearchGrid g({"pen", "ink"});
    auto highlighted = [&](Integer RecNo) {
        g.Grid->Invalidate();
        const QImage image = g.Driver.Grab(g.Grid);
        // RecNo counts from 1, so record 1 maps to the first data row.
        const TRect cell = g.Grid->CellRect(1, g.Grid->GetTopDataOffset() + RecNo - 1);
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 150))
                    return true;
        return false;
    };
    // A baseline without any search, so the colour found later must come from highlighting.
    EXPECT_FALSE(highlighted(1));
    g.Grid->SetSearchingText("pe");
    g.Grid->SetSearchingState(true);
    EXPECT_TRUE(highlighted(1));
    // "ink" does not contain "pe". This also shows that row 2 is unmarked before the second
    // highlight is registered.
    EXPECT_FALSE(highlighted(2));

    TGridHighlightTextParamsQz params;
    params.Text = "NK";
    params.GetColumns()->Add(g.Grid->GetColumns()->GetColumn(0));
    g.Grid->Private().IncSearch->AddHighlightTextParams(&params);
    EXPECT_TRUE(highlighted(2)) << "found ignoring case";
    g.Grid->Private().IncSearch->RemoveHighlightTextParams(&params);
}
