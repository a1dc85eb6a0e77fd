// The data grid's columns: sort markers and indexes, widths, the column
// list's change propagation and navigation, streamed row-panel values,
// lookup caching against an in-memory table, and the grid's sum list.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "MemTableFixtures.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A data grid whose row-panel state the tests set and which counts its
// layouts; OnDataLinkLayout runs inside the data link's layout notice.
class TColumnsGridQz : public TCustomDBGridQz {
    T_CLASS(TColumnsGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;

    // Returned by IsRowPanelActive, so a test can switch the columns to row-panel navigation by
    // setting a flag.
    bool RowPanel = false;
    TRowPanelTabNavigationQz TabNavigation = rpntUpToDownPriorityQz;
    // Counts calls, not finished layouts: it goes up before the inherited layout runs. Tests
    // compare two readings and do not rely on an absolute number.
    int Layouts = 0;
    std::function<void()> OnDataLinkLayout;

    bool IsRowPanelActive() override { return RowPanel; }
    TRowPanelTabNavigationQz GetRowPanelTabNavigation() override { return TabNavigation; }
    // The hook runs before the inherited layout, so a width that it sets is already in place when
    // the grid lays itself out. It fires only while GetLayoutFromDataLink is true; other layouts
    // are merely counted.
    void LayoutChanged() override
    {
        ++Layouts;
        if (GetLayoutFromDataLink() && OnDataLinkLayout)
            OnDataLinkLayout();
        TCustomDBGridQz::LayoutChanged();
    }

    // The options are fetched into a local set, changed and written back, since it is the setter
    // that gives them to the grid. Without this option a new marker takes the others away.
    void MultiSort()
    {
        TDBGridQzOptions options = GetOptionsQz();
        options.Include(dghMultiSortMarking);
        SetOptionsQz(options);
    }
    TColumnQz* Column(Integer Index) { return GetColumns()->GetColumn(Index); }
    // The column stays in the grid's list, so callers do not free the result. An empty name gives
    // a column without a field, which some tests want.
    TColumnQz* AddColumn(const String& FieldName)
    {
        TColumnQz* column = GetColumns()->Add();
        column->SetFieldName(FieldName);
        return column;
    }
    // The sort-marked columns by field name, "-" for a gap.
    QStringList Marked()
    {
        QStringList names;
        // The list can hold null entries for indexes that no column has, so the pointer is tested
        // before the field name is read.
        for (Integer i = 0; i < GetSortMarkedColumns()->GetCount(); ++i) {
            TColumnQz* column = GetSortMarkedColumns()->GetColumn(i);
            names << (column ? column->GetFieldName() : QStringLiteral("-"));
        }
        return names;
    }
    // Gives the indexes in column order, not in sorting order, with 0 for a column outside the
    // sort. {2, 0, 1} thus reads as A second, B not at all and C first.
    QList<Integer> SortIndexes()
    {
        QList<Integer> indexes;
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
            indexes << Column(i)->GetTitle()->GetSortIndex();
        return indexes;
    }
};

// NAME (string), NOTE (memo), AMOUNT (float), two rows, behind a source.
struct ColumnsData {
    // Declared before Source, so it is destroyed after it and the source never outlives its data
    // set.
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};

    ColumnsData()
    {
        // Columns and rows are set up before Open, and the source is attached last, so a grid
        // given this source finds the data open.
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("NOTE", ftMemo);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddRow({Variant("pen"), Variant("a"), Variant(2.5)});
        Data->AddRow({Variant("ink"), Variant("b"), Variant(7.25)});
        Data->Open();
        Source->SetDataSet(Data.get());
    }
};

// The width the sort index adds beside the marker.
Integer SortIndexTextWidth(const String& Text)
{
    // Measures on a screen device context, which needs no window, and with the same SortMarkerFont
    // as the marker, so that the expected width follows the font on the machine.
    const HDC dc = GetDC(0);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(SortMarkerFont);
    const Integer width = canvas.TextWidth(Text);
    // The canvas lets go of the handle before it is released, so that it does not keep a device
    // context that is no longer its own.
    canvas.SetHandle(0);
    ReleaseDC(0, dc);
    return width;
}

} // namespace

// One grid is carried through the whole life of the sort list, so each step starts from the state
// that the one before it left. Moving a step changes the expected indexes after it.
TEST(GridColumns, MultiSortIndexesFollowMarkingAndUnmarking)
{
    TColumnsGridQz grid(nullptr);
    grid.MultiSort();
    for (const char* name : {"A", "B", "C"})
        grid.AddColumn(name);
    // Indexes are handed out in the order of marking, which here is also the column order.
    grid.Column(0)->GetTitle()->SetSortMarker(smDownQz);
    grid.Column(1)->GetTitle()->SetSortMarker(smUpQz);
    grid.Column(2)->GetTitle()->SetSortMarker(smDownQz);
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({1, 2, 3}));
    EXPECT_EQ(grid.Marked(), QStringList({"A", "B", "C"}));
    // Another marker keeps the index.
    grid.Column(1)->GetTitle()->SetSortMarker(smDownQz);
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({1, 2, 3}));

    // Taking B out of the middle closes the hole: A keeps 1 and C moves from 3 to 2.
    grid.Column(1)->GetTitle()->SetSortMarker(smNoneQz);
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({1, 0, 2}));
    EXPECT_EQ(grid.Marked(), QStringList({"A", "C"}));

    // C takes index 1 from A; an index nobody holds changes nothing.
    grid.Column(2)->GetTitle()->SetSortIndex(1);
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({2, 0, 1}));
    EXPECT_EQ(grid.Marked(), QStringList({"C", "A"}));
    grid.Column(2)->GetTitle()->SetSortIndex(5);
    grid.Column(1)->GetTitle()->SetSortIndex(1); // B has no marker
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({2, 0, 1}));

    // Inside an update the values are only stored; its end rebuilds the
    // list from the indexes, with gaps.
    grid.GetColumns()->BeginUpdate();
    // Outside an update an index that nobody holds is refused; between BeginUpdate and EndUpdate
    // the 4 is taken as it is.
    grid.Column(0)->GetTitle()->SetSortIndex(4);
    grid.Column(1)->GetTitle()->SetSortMarker(smUpQz);
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({4, 0, 1}));
    // The list still has its old order, although the titles already hold new values. Code that
    // reads it inside an update sees the state from before.
    EXPECT_EQ(grid.Marked(), QStringList({"C", "A"}));
    // The rebuild puts a column at the place its index names: C with 1 comes first and A with 4
    // fourth, leaving places 2 and 3 empty. B has a marker but index 0, so it is not listed.
    grid.GetColumns()->EndUpdate();
    EXPECT_EQ(grid.Marked(), QStringList({"C", "-", "-", "A"}));

    // Unmarking walks past the gaps; a freed column leaves the list.
    grid.Column(2)->GetTitle()->SetSortMarker(smNoneQz);
    // C's removal lowers A's index by one, from 4 to 3. The gaps are kept, not closed up.
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({3, 0, 0}));
    // A was the last column with an index, so once it is freed the list has to be empty and must
    // not hold a pointer to it.
    delete grid.Column(0);
    EXPECT_TRUE(grid.Marked().isEmpty());
}

// The grid is left without the multi-marking option. Marking B therefore unmarks A, and B gets
// index 1, not 2.
TEST(GridColumns, SingleSortMarkerClearsTheOthers)
{
    TColumnsGridQz grid(nullptr);
    for (const char* name : {"A", "B"})
        grid.AddColumn(name);
    grid.Column(0)->GetTitle()->SetSortMarker(smUpQz);
    grid.Column(1)->GetTitle()->SetSortMarker(smDownQz);
    EXPECT_EQ(grid.Column(0)->GetTitle()->GetSortMarker(), smNoneQz);
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({0, 1}));
    EXPECT_EQ(grid.Marked(), QStringList({"B"}));
    grid.Column(1)->GetTitle()->SetSortMarker(smNoneQz);
    EXPECT_EQ(grid.SortIndexes(), QList<Integer>({0, 0}));
    EXPECT_TRUE(grid.Marked().isEmpty());
}

TEST(GridColumns, NextSortMarkerCyclesByFieldKind)
{
    ColumnsData data;
    TColumnsGridQz grid(nullptr);
    grid.MultiSort();
    for (const char* name : {"NAME", "NOTE", "AMOUNT", ""})
        grid.AddColumn(name);
    grid.SetDataSource(data.Source.get());
    // NAME and NOTE begin with smUpQz, while AMOUNT and the column without a field begin with
    // smDownQz. Without multi marking the title switches between two markers; with it the third
    // step takes the marker off, so that a column can leave the sort again.
    const struct {
        Integer Column;
        bool Multi;
        std::vector<TSortMarkerQz> Markers;
    } cases[] = {
        {0, false, {smUpQz, smDownQz, smUpQz}},   {0, true, {smUpQz, smDownQz, smNoneQz}},
        {1, false, {smUpQz, smDownQz, smUpQz}},   {1, true, {smUpQz, smDownQz, smNoneQz}},
        {2, false, {smDownQz, smUpQz, smDownQz}}, {2, true, {smDownQz, smUpQz, smNoneQz}},
        {3, false, {smDownQz, smUpQz, smDownQz}}, {3, true, {smDownQz, smUpQz, smNoneQz}},
    };
    for (const auto& c : cases) {
        TColumnTitleQz* title = grid.Column(c.Column)->GetTitle();
        // A non-multi case before this one leaves its column marked, so each cycle is started from
        // smNoneQz explicitly.
        title->SetSortMarker(smNoneQz);
        for (TSortMarkerQz expected : c.Markers) {
            title->SetNextSortMarker(c.Multi);
            EXPECT_EQ(title->GetSortMarker(), expected) << c.Column << " multi " << c.Multi;
        }
    }
    // Without Ctrl a click clears the other markers; with it they stay.
    grid.Column(0)->GetTitle()->SetSortMarker(smUpQz);
    grid.Column(2)->GetTitle()->SetNextSortMarker(true);
    EXPECT_EQ(grid.Column(0)->GetTitle()->GetSortMarker(), smUpQz);
    // The same title is advanced again, now without multi marking, and that call takes the marker
    // off NAME.
    grid.Column(2)->GetTitle()->SetNextSortMarker(false);
    EXPECT_EQ(grid.Column(0)->GetTitle()->GetSortMarker(), smNoneQz);
}

TEST(GridColumns, SortMarkerWidthOnBothSidesOfEachThreshold)
{
    TColumnsGridQz grid(nullptr);
    grid.MultiSort();
    TColumnQz* first = grid.AddColumn("A");
    TColumnQz* second = grid.AddColumn("B");
    EXPECT_EQ(first->GetTitle()->GetSortMarkerWidth(), 0); // no index

    first->GetTitle()->SetSortMarker(smUpQz);
    // One marked column: the glyph alone, 16 pixels.
    const struct {
        Integer ColumnWidth, Expected;
    } single[] = {{20, 16}, {19, 2}, {6, 2}, {5, 0}};
    // The glyph needs 4 pixels beside it: 16 + 4 = 20 shows it whole. Below that the width falls
    // by 14 to 2, which again needs 4 more, so 6 is the last column width that shows anything and
    // 5 gives 0.
    for (const auto& c : single) {
        first->SetWidth(c.ColumnWidth);
        EXPECT_EQ(first->GetTitle()->GetSortMarkerWidth(), c.Expected) << c.ColumnWidth;
    }
    // Two marked columns: the index text comes beside the glyph.
    second->GetTitle()->SetSortMarker(smDownQz);
    // The second column was marked second, so the text beside its glyph is "2"; its width depends
    // on the font and is measured, not written down.
    const Integer w = 16 + SortIndexTextWidth("2");
    // The same rule with w in place of 16: the whole width from w + 4, then w - 14 down to a
    // column of w - 10, which is (w - 14) + 4, and 0 below that.
    const struct {
        Integer ColumnWidth, Expected;
    } multi[] = {{w + 4, w}, {w + 3, w - 14}, {w - 10, w - 14}, {w - 11, 0}};
    for (const auto& c : multi) {
        second->SetWidth(c.ColumnWidth);
        EXPECT_EQ(second->GetTitle()->GetSortMarkerWidth(), c.Expected) << c.ColumnWidth;
    }
}

TEST(GridColumns, WidthLimits)
{
    TColumnsGridQz grid(nullptr);
    TColumnQz* column = grid.AddColumn("A");
    // A limit of 0 means no limit. The maximum is applied first and the minimum after it, so the
    // minimum wins when the two conflict: with 50 and 40, a width of 45 is cut to 40 and then
    // raised to 50.
    const struct {
        Integer Min, Max, Width, Clamped;
    } cases[] = {{0, 0, 30, 30}, {50, 0, 30, 50}, {0, 40, 60, 40}, {50, 40, 30, 50}, {50, 40, 60, 40},
                 {50, 40, 45, 50}};
    for (const auto& c : cases) {
        // Both limits are lifted first, so that a case does not meet the limits of the previous
        // one while its own are being set.
        column->SetMinWidth(0);
        column->SetMaxWidth(0);
        column->SetMinWidth(c.Min);
        column->SetMaxWidth(c.Max);
        EXPECT_EQ(column->ClampWidth(c.Width), c.Clamped) << c.Min << " " << c.Max << " " << c.Width;
    }
    // The setters pull the present width inside the limits.
    column->SetMinWidth(0);
    column->SetMaxWidth(0);
    column->SetWidth(100);
    column->SetMaxWidth(70);
    EXPECT_EQ(column->GetWidth(), 70);
    // The minimum of 80 is above the maximum of 70 still in force, and the present width of 70 is
    // raised to it.
    column->SetMinWidth(80);
    EXPECT_EQ(column->GetWidth(), 80);
    column->SetWidth(200);
    EXPECT_EQ(column->GetWidth(), 80); // the maximum, then the larger minimum
}

TEST(GridColumns, DefaultWidthMeasuresTheFieldWithAndWithoutAWindow)
{
    ColumnsData data;
    TColumnQz loose(nullptr);
    // A column outside a grid has neither a field nor grid defaults to go by and falls back to a
    // fixed 64.
    EXPECT_EQ(loose.DefaultWidth(), 64);

    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    // The form owns the grid but is not yet its parent, so the grid has no window at first. This
    // is the state for the first measurement; the form also frees the grid, which is why there is
    // no delete.
    auto* grid = new TColumnsGridQz(form.get());
    TColumnQz* name = grid->AddColumn("NAME");
    TColumnQz* none = grid->AddColumn("");
    grid->SetDataSource(data.Source.get());
    EXPECT_EQ(none->DefaultWidth(), grid->GetDefaultColWidth());
    ASSERT_FALSE(grid->HandleAllocated());
    // Has to be taken before the parent is set and the form shown, because afterwards the grid has
    // a window and the other way of measuring could no longer be tested.
    const Integer withoutWindow = name->DefaultWidth();

    grid->SetParent(form.get());
    form->Show();
    driver.ProcessEvents();
    ASSERT_TRUE(grid->HandleAllocated());
    TCanvas* canvas = grid->GetCanvas();
    canvas->SetFont(name->GetFont());
    // The field's display width in characters times the width of a "0" in the column's font, plus
    // 4 pixels. With 20 characters and a digit 7 pixels wide that would be 20 x 7 + 4 = 144.
    const Integer expected = name->GetField()->GetDisplayWidth() * canvas->TextWidth("0") + 4;
    EXPECT_EQ(name->DefaultWidth(), expected);
    EXPECT_EQ(withoutWindow, expected);
    EXPECT_EQ(name->GetWidth(), expected); // no width assigned
}

TEST(GridColumns, FieldMadeColumnSizedByTheLinkKeepsNoWidth)
{
    ColumnsData data;
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* grid = new TColumnsGridQz(form.get());
    grid->SetParent(form.get());
    grid->SetDataSource(data.Source.get());
    form->Show();
    driver.ProcessEvents();
    TColumnQz* name = grid->Column(0);
    // No column was added by hand, so the grid made this one from the field. The rest of the test
    // holds for that kind of column.
    ASSERT_FALSE(name->GetStored());
    ASSERT_EQ(name->GetFieldName(), "NAME");
    TCanvas* canvas = grid->GetCanvas();
    canvas->SetFont(name->GetFont());
    const Integer digit = canvas->TextWidth("0");

    // Ten digits and 3 odd pixels: the field's display width has to come out as 10 whole
    // characters, with the remainder dropped.
    grid->OnDataLinkLayout = [&] { name->SetWidth(10 * digit + 3); };
    // Goes through the data link and not the grid, since only then does GetLayoutFromDataLink let
    // the hook run.
    grid->GetDataLink()->LayoutChanged();
    grid->OnDataLinkLayout = nullptr;
    // The width went into the field's display width instead of the column. The column holds
    // nothing of its own and shows the default computed from the new display width, not the exact
    // pixels that were set.
    EXPECT_FALSE(name->IsWidthStored());
    EXPECT_EQ(data.Data->FieldByName("NAME")->GetDisplayWidth(), 10);
    EXPECT_EQ(name->GetWidth(), name->DefaultWidth());

    // Outside the link's notice the column keeps the width.
    name->SetWidth(100);
    EXPECT_EQ(name->GetWidth(), 100);
}

TEST(GridColumns, TabSkipsInvisibleUnfocusableAndContraColumns)
{
    ColumnsData data;
    TColumnsGridQz grid(nullptr);
    for (const char* name : {"NAME", "NOTE", "AMOUNT", "NAME", "AMOUNT"})
        grid.AddColumn(name);
    grid.SetDataSource(data.Source.get());
    grid.Column(1)->SetVisible(false);
    grid.Column(2)->SetReadOnly(true);
    // Five columns plus one leading grid column, so column i sits at grid position i + 1. The
    // contra column is the last of them, the second AMOUNT.
    grid.SetColCount(6);
    grid.SetContraColCount(1);
    TDBGridColumnsQz* columns = grid.GetColumns();
    // Passes over the hidden NOTE and the read-only AMOUNT in one step.
    EXPECT_EQ(columns->GetNextTabColumn(grid.Column(0), true), grid.Column(3));
    EXPECT_EQ(columns->GetNextTabColumn(grid.Column(3), true), grid.Column(3)); // the contra column
    EXPECT_EQ(columns->GetNextTabColumn(grid.Column(3), false), grid.Column(0));
    // With no candidate left in the given direction the starting column itself comes back, not
    // null, so callers can use the result without a test.
    EXPECT_EQ(columns->GetNextTabColumn(grid.Column(0), false), grid.Column(0));
    EXPECT_EQ(columns->GetFirstTabColumn(), grid.Column(0));
    EXPECT_EQ(columns->GetLastTabColumn(), grid.Column(3));
}

TEST(GridColumns, RowPanelNeighbours)
{
    ColumnsData data;
    TColumnsGridQz grid(nullptr);
    // Line 1: A B C; line 2: D E; line 3: F, under A and B.
    const struct {
        // Horizontal ranges decide the vertical neighbours below: A covers 0 to 50, B 60 to 110, C
        // 120 to 170, D 0 to 80, E 90 to 170 and F 30 to 130.
        Integer Left, Top, Width;
    } cells[] = {{0, 0, 50}, {60, 0, 50}, {120, 0, 50}, {0, 20, 80}, {90, 20, 80}, {30, 40, 100}};
    for (std::size_t i = 0; i < std::size(cells); ++i)
        grid.AddColumn("NAME");
    // Set again after a change that relays the panel out.
    auto place = [&] {
        for (Integer i = 0; i < Integer(std::size(cells)); ++i) {
            const auto& c = cells[i];
            grid.Column(i)->SetRowPanelCell({c.Left, c.Top, c.Width, 18, c.Left, 10});
        }
    };
    place();
    grid.SetDataSource(data.Source.get());
    grid.RowPanel = true;
    grid.TabNavigation = rpntLeftToRightPriorityQz;
    TDBGridColumnsQz* columns = grid.GetColumns();
    // Looks the column up at each call, so after a deletion the same index means the column that
    // has moved up.
    auto at = [&](Integer Index) { return grid.Column(Index); };

    EXPECT_EQ(columns->GetNextTabColumn(at(0), true), at(1));
    EXPECT_EQ(columns->GetNextTabColumn(at(2), true), at(3));  // wraps to the next line's start
    EXPECT_EQ(columns->GetNextTabColumn(at(3), false), at(2)); // back to the line above's end
    EXPECT_EQ(columns->FindRowPanelNeighbour(at(5), true, true, true), at(5)); // nothing below
    EXPECT_EQ(columns->FindRowPanelNeighbour(at(2), true, true, false), at(2)); // no wrapping
    at(1)->SetVisible(false);
    EXPECT_EQ(columns->GetNextTabColumn(at(0), true), at(2));
    at(1)->SetVisible(true);
    place();

    // D is the cell of the next line that lies under A's range of 0 to 50; E begins only at 90.
    EXPECT_EQ(columns->FindVerticalNeighbour(at(0), true), at(3));
    EXPECT_EQ(columns->FindVerticalNeighbour(at(4), true), at(5));
    // D and E both overlap F's range, and D is the one returned.
    EXPECT_EQ(columns->FindVerticalNeighbour(at(5), false), at(3));
    // Nothing lies above the first line, so the column itself comes back, as in the horizontal
    // walk.
    EXPECT_EQ(columns->FindVerticalNeighbour(at(2), false), at(2));
    // Repeats the upward step until it no longer moves: from F to D and from D to A. The next
    // check goes the same way down.
    EXPECT_EQ(columns->GetTopmostNeighbour(at(5)), at(0));
    EXPECT_EQ(columns->GetBottommostNeighbour(at(0)), at(5));
    // The anchor keeps the horizontal range of a walk.
    columns->SetVertNavigationAnchor(at(4));
    // B alone, from 60 to 110, touches both D and E. With the anchor's range of 90 to 170 only E
    // qualifies, so a walk stays in the anchor's track even when it crosses other columns.
    EXPECT_EQ(columns->FindVerticalNeighbour(at(1), true), at(4));
    // Freeing the anchor column has to reset the anchor, which would otherwise point at a deleted
    // object.
    delete at(4);
    EXPECT_EQ(columns->GetVertNavigationAnchor(), nullptr);
    EXPECT_EQ(columns->GetLastTabColumn(), at(4)); // F, now at index 4: the greatest top
}

TEST(GridColumns, RowPanelLineValuesStreamOnlyWhenNotDefault)
{
    // Writes just the column's specially defined properties, so a size of 0 means that there was
    // nothing to store. The writer ends with the lambda, before the caller looks at the stream.
    auto write = [](TColumnQz* Column) {
        auto stream = std::make_unique<TMemoryStream>();
        TWriter writer(stream.get());
        writer.WriteDefinedProperties(Column);
        return stream;
    };
    TColumnQz source(nullptr);
    EXPECT_EQ(write(&source)->GetSize(), 0);
    // Both values are below their range and are raised, -3 to 0 and 0 to 1. Those are the
    // defaults, so the stream stays empty after the setters have run.
    source.SetInRowLinePos(-3);
    source.SetInRowLineHeight(0);
    EXPECT_EQ(source.GetInRowLinePos(), 0);
    EXPECT_EQ(source.GetInRowLineHeight(), 1);
    EXPECT_EQ(write(&source)->GetSize(), 0);

    source.SetInRowLinePos(2);
    source.SetInRowLineHeight(3);
    auto stream = write(&source);
    TColumnQz target(nullptr);
    stream->Seek(0, soFromBeginning);
    TReader reader(stream.get());
    // The stream holds bare properties without an end mark, so its position against its size tells
    // when to stop.
    while (stream->GetPosition() < stream->GetSize())
        reader.ReadProperty(&target);
    EXPECT_EQ(target.GetInRowLinePos(), 2);
    EXPECT_EQ(target.GetInRowLineHeight(), 3);
}

TEST(GridColumns, AggregatesByFieldType)
{
    TMemDataSet data(nullptr);
    data.AddColumn("S", ftString, 10);
    data.AddColumn("I", ftInteger);
    data.AddColumn("F", ftFloat);
    data.AddColumn("B", ftBoolean);
    data.Open();
    // Kind 1 is allowed for numbers and the boolean, kind 2 for numbers only, and kinds 3 to 7 for
    // all four field types. Kind 8 lies past the range and is refused, and a missing field is
    // refused as well.
    const struct {
        const char* Field;
        bool Sum, Avg, Count;
    } cases[] = {{"S", false, false, true}, {"I", true, true, true}, {"F", true, true, true}, {"B", true, false, true}};
    for (const auto& c : cases) {
        TField* field = data.FieldByName(c.Field);
        EXPECT_EQ(ColumnSupportsAggregate(field, 1), c.Sum) << c.Field;
        EXPECT_EQ(ColumnSupportsAggregate(field, 2), c.Avg) << c.Field;
        for (Integer kind = 3; kind <= 7; ++kind)
            EXPECT_EQ(ColumnSupportsAggregate(field, kind), c.Count) << c.Field << kind;
        EXPECT_FALSE(ColumnSupportsAggregate(field, 8));
    }
    EXPECT_FALSE(ColumnSupportsAggregate(nullptr, 3));
}

TEST(GridColumns, UpdateCopiesWidthsOrRescalesUnderAutoFit)
{
    TColumnsGridQz grid(nullptr);
    for (const char* name : {"A", "B", "C"})
        grid.AddColumn(name);
    grid.SetColCount(4);
    grid.Column(0)->SetWidth(40);
    // Column 0 is found at grid position 1, because position 0 is the leading column.
    EXPECT_EQ(grid.GetColContentWidth(1), 40);
    grid.Column(1)->SetVisible(false);
    // The hidden column accepts the width, but the grid gives it 0 pixels, so that it takes up no
    // room.
    grid.Column(1)->SetWidth(77);
    EXPECT_EQ(grid.GetColWidths(2), 0);

    // A selected column out of range, or invisible, gives way to the first
    // visible one.
    grid.SetCol(2);
    // The selection stands on grid position 2, the hidden column B. Changing another column's
    // width starts the update that corrects it.
    grid.Column(2)->SetWidth(30);
    EXPECT_EQ(grid.GetSelectedIndex(), 0);

    grid.Column(1)->SetVisible(true);
    // Widths are set while auto-fit is still off. Once it is on, setting a width also rescales the
    // initial widths, as the last step shows.
    grid.Column(0)->SetWidth(80);
    grid.Column(1)->SetWidth(80);
    grid.SetAutoFitColWidths(true); // without a window nothing is spread
    grid.Column(0)->SetInitialWidth(100);
    grid.Column(1)->SetInitialWidth(100);
    const int layouts = grid.Layouts;
    // A's initial width drops by 50, and B's rises by the same amount from 100 to 150, so the
    // total of 200 is kept.
    grid.Column(0)->SetWidth(40);
    // 100 x 40 / 80 = 50; the next column takes up the difference.
    EXPECT_EQ(grid.Column(0)->GetInitialWidth(), 50);
    EXPECT_EQ(grid.Column(1)->GetInitialWidth(), 150);
    EXPECT_GT(grid.Layouts, layouts);
}

TEST(GridColumns, AssignCopiesWidthsFootersAndTitleMarkers)
{
    TColumnsGridQz grid(nullptr);
    TColumnQz* source = grid.AddColumn("A");
    source->SetWidth(77);
    source->SetMaxWidth(90);
    source->SetMinWidth(20);
    source->GetFooter()->SetValueType(fvtStaticText);
    source->GetFooter()->SetValue("total");
    source->GetFooters()->Add();
    // The column has no sort marker, and outside an update an index for such a column is ignored.
    // The update bracket lets the bare value be stored, so there is something to copy.
    grid.GetColumns()->BeginUpdate();
    source->GetTitle()->SetSortIndex(2);
    grid.GetColumns()->EndUpdate();
    TColumnQz* target = grid.AddColumn("B");
    target->Assign(source);
    // The target was made for field B; Assign replaces the field name along with the rest.
    EXPECT_EQ(target->GetFieldName(), "A");
    EXPECT_EQ(target->GetWidth(), 77);
    EXPECT_EQ(target->GetMaxWidth(), 90);
    EXPECT_EQ(target->GetMinWidth(), 20);
    EXPECT_EQ(target->GetFooter()->GetValue(), "total");
    EXPECT_EQ(target->GetFooters()->GetCount(), 1);
    // Positions inside the footer list give the list's items. Position 1 is past its single entry
    // and falls back to the column's own footer.
    EXPECT_EQ(target->UsedFooter(0), target->GetFooters()->GetItem(0));
    EXPECT_EQ(target->UsedFooter(1), target->GetFooter());
    EXPECT_EQ(target->GetTitle()->GetSortIndex(), 2);
}

TEST(GridColumns, LookupTextsAreCachedPerRecordOfAMemoryTable)
{
    TMemDataSet customers(nullptr);
    customers.AddColumn("ID", ftInteger);
    customers.AddColumn("NAME", ftWideString, 20);
    customers.AddRow({Variant(1), Variant("张三")});
    customers.AddRow({Variant(2), Variant("李四")});
    customers.Open();
    FakeMemTable items(nullptr);
    items.AddColumn("CUST_ID", ftInteger);
    // The fields are created by hand because one of them is a lookup field: it takes CUST_ID,
    // finds the customer with that ID and shows the NAME. Both are owned by the table and attached
    // before it is opened.
    auto* key = new TIntegerField(&items);
    key->SetFieldName("CUST_ID");
    key->SetDataSet(&items);
    auto* customer = new TWideStringField(&items);
    customer->SetFieldName("CUSTOMER");
    customer->SetFieldKind(fkLookup);
    customer->SetKeyFields("CUST_ID");
    customer->SetLookupDataSet(&customers);
    customer->SetLookupKeyFields("ID");
    customer->SetLookupResultField("NAME");
    customer->SetDataSet(&items);
    items.AddRow({Variant(1)});
    items.AddRow({Variant(2)});
    items.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&items);
    TColumnsGridQz grid(nullptr);
    TDBGridColumnQz* column = grid.GetColumns()->Add();
    column->SetFieldName("CUSTOMER");
    grid.SetDataSource(&source);
    // The cache matters only for an active lookup, so the checks below would mean little if this
    // did not hold.
    ASSERT_TRUE(column->GetLookupData()->GetLookupActive());

    // Without slots every record is outside the cache (the laid-out grid
    // may have asked for slots already: start from none). The table fills
    // a slot while its record is current.
    column->GetLookupParams()->GetValues().clear();
    EXPECT_EQ(column->GetPickListText(), "");
    // The first argument is the record's slot; the second is 0 to add one, 1 to refill it and 2 to
    // remove it, as the steps of this test show.
    column->LookupDataChanged(0, 0);
    // A slot is filled from the current record, so the table has to move to the second record
    // before slot 1 is made.
    items.Next();
    column->LookupDataChanged(1, 0);
    items.First();
    EXPECT_EQ(column->GetPickListText(), "张三");

    // The text comes from the slot until the slot is refilled.
    column->GetLookupParams()->GetValues()[0] = Variant("kept");
    EXPECT_EQ(column->GetPickListText(), "kept");
    // Refilling looks the name up again and replaces the planted text.
    column->LookupDataChanged(0, 1);
    EXPECT_EQ(column->GetPickListText(), "张三");
    // A posted key change refills the current record's slot.
    items.Edit();
    // The edit changes the key from 1 to 2; the new name is expected only once the record has been
    // posted.
    items.FieldByName("CUST_ID")->SetAsInteger(2);
    items.Post();
    EXPECT_EQ(column->GetPickListText(), "李四");

    // Deleting a slot leaves the last record without one.
    items.Next();
    EXPECT_EQ(column->GetPickListText(), "李四");
    // The table still stands on the second record. With slot 0 gone, the slot behind it moves down
    // and position 1 has none, so the text is empty.
    column->LookupDataChanged(0, 2);
    EXPECT_EQ(column->GetPickListText(), "");

    // A tree view is computed without the cache.
    items.TreeView = true;
    // The first record has had key 2 since the post above, which gives the second customer's name.
    items.First();
    EXPECT_EQ(column->GetPickListText(), "李四");
}

TEST(GridColumns, AutoFitRowHeightMeasuresTheWrappedText)
{
    ColumnsData data;
    TColumnsGridQz grid(nullptr);
    TColumnQz* note = grid.AddColumn("NOTE");
    note->SetWordWrap(true);
    // Narrow enough that the long note written below needs several lines.
    note->SetWidth(40);
    grid.SetDataSource(data.Source.get());
    data.Data->Edit();
    data.Data->FieldByName("NOTE")->SetAsString("many words that cannot fit on one line of forty pixels");
    data.Data->Post();
    const Integer rowHeight = grid.GetDataRowHeight();
    // Word wrap alone is not enough: without the grid option the height stays that of an ordinary
    // data row.
    EXPECT_EQ(note->GetAutoFitRowHeight(), rowHeight); // the option is off

    TDBGridQzOptions options = grid.GetOptionsQz();
    options.Include(dghAutoFitRowHeight);
    grid.SetOptionsQz(options);
    const Integer wrapped = note->GetAutoFitRowHeight();
    EXPECT_GT(wrapped, 2 * rowHeight);
    grid.SetFlat(true); // a flat grid adds no 3D frame
    // The frame accounts for 2 pixels of the height; the wrapped text itself is unchanged.
    EXPECT_EQ(note->GetAutoFitRowHeight(), wrapped - 2);

    // The grid's cell-parameter event measures with the font it gives.
    grid.OnGetCellParams = [](TObject*, TColumnQz*, TFont* AFont, TColor&, TGridDrawState) { AFont->SetSize(20); };
    EXPECT_GT(note->GetAutoFitRowHeight(), wrapped);
    // Taken off again so that the larger font does not enter the last measurement.
    grid.OnGetCellParams = nullptr;

    note->SetWordWrap(false);
    // Without word wrap the text is a single line and the height is again that of a data row,
    // which in the flat grid is 2 pixels lower than at the start.
    EXPECT_EQ(note->GetAutoFitRowHeight(), grid.GetDataRowHeight());
    EXPECT_EQ(grid.GetDataRowHeight(), rowHeight - 2) << "the flat grid's rows";
}

TEST(GridColumns, TitleFilterButtonAndImageWidths)
{
    TColumnsGridQz grid(nullptr);
    TColumnQz* column = grid.AddColumn("A");
    EXPECT_EQ(column->GetTitle()->GetFilterButtonWidth(), 0);
    grid.GetSTFilter()->SetVisible(true);
    EXPECT_EQ(column->GetTitle()->GetFilterButtonWidth(), 0); // the filter row is under the titles
    grid.GetSTFilter()->SetLocation(stflInTitleFilterQz);
    // The button needs a visible filter that is also located in the title; it then has the width
    // of a vertical scroll bar.
    EXPECT_EQ(column->GetTitle()->GetFilterButtonWidth(), GetSystemMetrics(SM_CXVSCROLL));
    // The column's own setting overrides the grid's, so one title can do without the button.
    column->GetSTFilter()->SetVisible(false);
    EXPECT_EQ(column->GetTitle()->GetFilterButtonWidth(), 0);

    EXPECT_EQ(column->GetTitle()->GetImageWidth(), 0); // no title images
}

TEST(GridSumList, StartsInactiveAndFollowsTheGridsDataSource)
{
    // Held by pointer so that the data can be freed in mid-test while the grid and its sum list
    // live on.
    auto data = std::make_unique<ColumnsData>();
    TColumnsGridQz grid(nullptr);
    TDBGridQzSumList* sums = grid.GetSumList();
    EXPECT_FALSE(sums->GetActive());
    TDBSum* total = sums->GetSumCollection()->Add();
    total->SetGroupOperation(goSum);
    total->SetFieldName("AMOUNT");
    grid.SetDataSource(data->Source.get());
    // The sum list was never given a data set; it takes the one behind the grid's source.
    EXPECT_EQ(sums->GetDataSet(), data->Data.get());
    EXPECT_EQ(total->GetSumValue().Value, 0);

    int recalcs = 0, afterRecalcs = 0;
    // Attached before the list is activated, because activation itself starts the calculation
    // being counted.
    grid.OnSumListRecalcAll = [&](TObject* Sender) {
        EXPECT_EQ(Sender, sums);
        ++recalcs;
    };
    grid.OnSumListAfterRecalcAll = [&](TObject*) { ++afterRecalcs; };
    sums->SetActive(true);
    // 2.5 + 7.25 = 9.75, read here as the raw value scaled by 10000, hence 97500.
    EXPECT_EQ(total->GetSumValue().Value, 97500);
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(afterRecalcs, 1);

    // A freed data set leaves nothing hooked behind.
    data.reset();
    EXPECT_EQ(sums->GetDataSet(), nullptr);
    EXPECT_FALSE(sums->GetEventsHooked());
}
