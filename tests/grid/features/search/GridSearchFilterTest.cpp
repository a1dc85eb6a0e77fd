// The search-panel record filter on a data set and on a memory table, and
// the filter row's application.
#include "SearchGridFixture.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzFilter.h"
#include "DBGridQzSelection.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

namespace {

// A memory table whose registered record filters run as its own
// OnFilterRecord; each change of its view is told to its grids.
class FilterMemTable : public FakeMemTable, public IMemTableFilterQz {
public:
    using FakeMemTable::FakeMemTable;
    // There is one slot: a second registration would replace the first, and the handle is 1 each
    // time. The grids are told last, so that they read the rows as they are after filtering.
    Integer RegisterRecordFilter(const TFilterRecordEvent& Filter) override
    {
        OnFilterRecord = Filter;
        SetFiltered(true);
        NotifyClients(-1, 4);
        return 1;
    }
    // The handler stays in place. Switching the filter off and on makes the table judge its rows
    // anew, which is needed when the search text behind the same handler has changed.
    void ReapplyRecordFilter(Integer) override
    {
        SetFiltered(false);
        SetFiltered(true);
        NotifyClients(-1, 4);
    }
    void RemoveRecordFilter(Integer) override
    {
        // Filtering ends before the handler is taken away, so the table does not filter with an
        // empty one.
        SetFiltered(false);
        OnFilterRecord = nullptr;
        NotifyClients(-1, 4);
    }
};

// Walks the data set from first to last and then returns to the record it started from, so a check
// does not disturb the position a test has set up.
template <class TData>
std::vector<String> VisibleNames(SearchGrid<TData>& g)
{
    std::vector<String> names;
    const TBookmark current = g.Data->GetBookmark();
    for (g.Data->First(); !g.Data->GetEof(); g.Data->Next())
        names.push_back(g.Name());
    // The starting record may have been filtered out meanwhile, or there may have been none. The
    // cursor then stays at the end of the walk.
    if (!current.isEmpty() && g.Data->BookmarkValid(current))
        g.Data->GotoBookmark(current);
    return names;
}

using Names = std::vector<String>;

} // namespace

TEST(GridSearchFilter, MatchingIgnoresCaseAndAnEmptyTextFindsEmptyCells)
{
    SearchGrid g({"xABy", "pen", "ab", ""});
    g.Grid->Private().IncSearch->ApplySearchFilter("ab");
    // "xABy" is kept although the text sits in its middle: the filter accepts a match at any
    // place, where the incremental search wants the beginning.
    EXPECT_EQ(VisibleNames(g), (Names{"xABy", "ab"}));
    // An empty text is still a filter and hides the three filled names. Only CancelSearchFilter
    // shows all records again.
    g.Grid->Private().IncSearch->ApplySearchFilter("");
    EXPECT_EQ(VisibleNames(g), (Names{""}));
    g.Grid->Private().IncSearch->CancelSearchFilter();
    EXPECT_EQ(VisibleNames(g).size(), 4u);
}

TEST(GridSearchFilter, AChainedHandlerRejectsFirstAndComesBack)
{
    SearchGrid g({"pen", "pencil", "ink"});
    std::vector<String> seenByApplication;
    // Turns down "pen", which the search text would accept, so the result shows that both
    // conditions must hold. "ink" passes here and falls to the search text instead.
    g.Data->OnFilterRecord = [&](TDataSet* DataSet, bool& Accept) {
        seenByApplication.push_back(DataSet->FieldByName("NAME")->GetAsString());
        Accept = DataSet->FieldByName("NAME")->GetAsString() != "pen";
    };
    g.Data->SetFiltered(true);
    g.Grid->Private().IncSearch->ApplySearchFilter("pen");
    EXPECT_EQ(VisibleNames(g), (Names{"pencil"}));
    // Applying again replaces the text without chaining the grid to itself.
    g.Grid->Private().IncSearch->ApplySearchFilter("i");
    EXPECT_EQ(VisibleNames(g), (Names{"pencil", "ink"}));
    g.Grid->Private().IncSearch->CancelSearchFilter();
    EXPECT_TRUE(g.Data->GetFiltered());
    EXPECT_EQ(VisibleNames(g), (Names{"pencil", "ink"}));
    // The filterings above have filled the list. Emptying it leaves just the three calls caused by
    // switching the filter off and on.
    seenByApplication.clear();
    g.Data->SetFiltered(false);
    g.Data->SetFiltered(true);
    EXPECT_EQ(seenByApplication.size(), 3u) << "the application's own handler is back";
    EXPECT_EQ(g.Grid->Private().IncSearch->GetSearchFilterDataSet(), nullptr);
}

TEST(GridSearchFilter, CancellingLeavesAnUnfilteredDataSetUnfiltered)
{
    // Giving the handler back once switched filtering on for any data set
    // with a filter text, hiding rows the application showed.
    SearchGrid g({"pen", "ink", "paper"});
    // The text is set while filtering is off, so it hides nothing yet.
    g.Data->SetFilter("AMOUNT > 1");
    ASSERT_FALSE(g.Data->GetFiltered());
    g.Grid->Private().IncSearch->ApplySearchFilter("p");
    // "pen" contains a "p" as well, but its amount does not pass the filter text.
    EXPECT_EQ(VisibleNames(g), (Names{"paper"})) << "the filter text applies while the search filters";
    g.Grid->Private().IncSearch->CancelSearchFilter();
    EXPECT_FALSE(g.Data->GetFiltered());
    EXPECT_EQ(VisibleNames(g), (Names{"pen", "ink", "paper"}));
}

TEST(GridSearchFilter, SelectedRecordsNarrowTheSearchOnADataSet)
{
    // Only the records selected when the search began can match; on a
    // data set other than a memory table none matched before.
    SearchGrid g({"pen", "pencil", "ink", "pad"});
    // Leaves out record 2, "pencil", which would match the text. "ink" is selected but does not
    // match, so both kinds of rejection are covered.
    for (Integer recNo : {1, 3, 4}) {
        g.Data->SetRecNo(recNo);
        g.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
    }
    ASSERT_EQ(g.Grid->GetDataSelection()->GetSelectionType(), gstRecordBookmarks);
    g.Grid->Private().IncSearch->ApplySearchFilter("p");
    EXPECT_EQ(VisibleNames(g), (Names{"pen", "pad"}));
    // The grid's selection is empty while the filter still narrows to the chosen records, so the
    // filter cannot be reading the live selection.
    EXPECT_EQ(g.Grid->GetSelectedRows()->GetCount(), 0) << "the grid's own selection is cleared";
}

// The columns selected when the search began stay the searched ones; a
// column the grid's code frees later drops out of every filtering after.
TEST(GridSearchFilter, AFreedSelectedColumnDropsOutOfTheSearch)
{
    SearchGrid g({"pen", "pencil", "ink", "pad"});
    TDBGridQzSelectionCols* selected = g.Grid->GetDataSelection()->GetColumns();
    selected->SelectColumn(g.Grid->GetColumns()->GetColumn(0), false);
    selected->SelectColumn(g.Grid->GetColumns()->GetColumn(1), true);
    g.Grid->Private().IncSearch->ApplySearchFilter("pe");
    EXPECT_EQ(VisibleNames(g), (Names{"pen", "pencil"}));
    // The higher index is freed first, so index 0 still names the other selected column further
    // down.
    delete g.Grid->GetColumns()->GetColumn(1);
    // Switching the filter off and on puts every record through it again, now without the freed
    // column.
    g.Data->SetFiltered(false);
    g.Data->SetFiltered(true);
    EXPECT_EQ(VisibleNames(g), (Names{"pen", "pencil"}));
    delete g.Grid->GetColumns()->GetColumn(0);
    g.Data->SetFiltered(false);
    g.Data->SetFiltered(true);
    // With its columns gone, the search matches nothing. It does not fall back to the remaining
    // columns or to showing all records.
    EXPECT_EQ(VisibleNames(g), Names{}) << "no selected column is left to search";
}

TEST(GridSearchFilter, CancellingOnAMemoryTableKeepsTheScreenRow)
{
    std::vector<String> names;
    // The names alternate and carry padded numbers: "odd 01", "even 02" and so on up to "even 40",
    // so 20 of the 40 are odd.
    for (Integer i = 1; i <= 40; ++i)
        names.push_back(QStringLiteral("%1 %2").arg(i % 2 ? "odd" : "even").arg(i, 2, 10, QChar('0')));
    SearchGrid<FilterMemTable> g(names);
    g.Grid->Private().IncSearch->ApplySearchFilter("odd");
    ASSERT_EQ(VisibleNames(g).size(), 20u);
    // The twelfth odd number is 2 * 12 - 1 = 23.
    g.Data->SetRecNo(12); // odd 23
    // Puts the current record below the top line, so that a view which merely jumped to the record
    // would show up as a changed distance.
    g.Grid->SafeSetTopRow(g.Grid->GetRow() - 3);
    g.Driver.ProcessEvents();
    const String name = g.Name();
    const Integer screenRow = g.Grid->GetRow() - g.Grid->GetTopRow();
    // The even records return between the odd ones, and the current record moves from place 12 to
    // place 23. The top row has to move along for the distance to stay the same.
    g.Grid->Private().IncSearch->CancelSearchFilter();
    g.Driver.ProcessEvents();
    EXPECT_EQ(g.Name(), name);
    EXPECT_EQ(g.Grid->GetRow() - g.Grid->GetTopRow(), screenRow);
    EXPECT_EQ(VisibleNames(g).size(), 40u);
}

TEST(GridFilterRow, ARaisingHandlerStillRestoresTheHorizontalPosition)
{
    SearchGrid g({"pen"});
    // Wide enough to give the grid something to scroll sideways.
    g.Grid->GetColumns()->GetColumn(0)->SetWidth(600);
    g.Grid->SetColsStartVisPos(40);
    // Read back instead of assuming 40, because the grid may settle on another position.
    const Int64 position = g.Grid->GetColsStartVisPos();
    ASSERT_GT(position, 0);
    g.Grid->OnApplyFilter = [&](TObject*) {
        // The handler moves the view before it throws, so the old position can come back only if
        // ApplyFilter restores it on the way out of an exception too.
        g.Grid->SetColsStartVisPos(0);
        throw Exception("filter failed");
    };
    EXPECT_THROW(g.Grid->ApplyFilter(), Exception);
    EXPECT_EQ(g.Grid->GetColsStartVisPos(), position);
}

TEST(GridFilterRow, ClearFilterEmptiesEveryColumnFilterAndApplyRecomputesSums)
{
    SearchGrid g({"pen"});
    g.Grid->GetColumns()->GetColumn(0)->GetSTFilter()->SetExpressionText(QStringLiteral("='pen'"));
    g.Grid->GetColumns()->GetColumn(1)->GetSTFilter()->SetExpressionText(QStringLiteral("> 1"));
    g.Grid->ClearFilter();
    // The operator, the value and the text are checked one by one, since a filter with only its
    // text emptied would still hold a condition.
    for (Integer i = 0; i < 2; ++i) {
        TSTColumnFilterQz* filter = g.Grid->GetColumns()->GetColumn(i)->GetSTFilter();
        EXPECT_EQ(filter->GetExpression().FirstOp, stfoNoneQz);
        EXPECT_TRUE(VarIsNull(filter->GetExpression().FirstValue));
        EXPECT_EQ(filter->GetExpressionText(), String());
    }
    int recomputed = 0;
    g.Grid->OnSumListRecalcAll = [&](TObject*) { ++recomputed; };
    g.Grid->GetSumList()->SetActive(true);
    // Switching the sums on may already have counted a pass, so the counter starts again just
    // before ApplyFilter and must then reach exactly one.
    recomputed = 0;
    g.Grid->ApplyFilter();
    EXPECT_EQ(recomputed, 1);
}
