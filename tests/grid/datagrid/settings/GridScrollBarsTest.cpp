// The data grid's scroll bars: the bar classes and the extra panel, the
// vertical bar's values from the sum list, and vertical bar actions as
// record moves.
#include "DBGridQzGrid.h"
#include "DBGridQzToolCtrls.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "MemTableFixtures.h"
#include "StoredComponents.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// A data set whose record numbers do not count every row.
class TUnsequencedData : public TMemDataSet {
    T_CLASS(TUnsequencedData, TMemDataSet)
public:
    using TMemDataSet::TMemDataSet;
    // The grid cannot take a record number from this set for its vertical bar. That leaves the bar
    // with a few fixed stops until the sum list's virtual records supply a numbering.
    bool IsSequenced() const override { return false; }
};

// The using declaration makes VertScrollBarMessage public, so a test can pass a scroll code and a
// position directly instead of going through a real bar.
class TScrollGridQz : public TDBGridQz {
    T_CLASS(TScrollGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TDBGridQz::VertScrollBarMessage;
};

// Sixty records N 1..60 behind a grid on a shown form that shows a few
// rows of them.
template <class TData = TMemDataSet>
struct ScrollFixture {
    // Declared first, so it is built before the form and destroyed after it.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TData> Data{new TData(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    // The form owns the grid and deletes it. Members are destroyed in reverse order, so the data
    // source and the data set go before the form and its grid do.
    TScrollGridQz* Grid = new TScrollGridQz(Form.get());

    ScrollFixture()
    {
        Data->AddColumn("N", ftInteger);
        for (int n = 1; n <= 60; ++n)
            Data->AddRow({Variant(n)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 300);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 380, 160);
        Grid->SetDataSource(Source.get());
        Form->Show();
        // Pending events are handled here, before a test asks the grid how many rows it shows.
        Driver.ProcessEvents();
    }
    Integer RecNo() { return Data->GetRecNo(); }
    // Measured on the live grid rather than written as a number, so the expected values hold
    // whatever height the rows get.
    Integer Page() { return Grid->GetVisibleRowCount(); }
    // Takes 1 to 60. It counts from the first record instead of setting a record number, so it
    // works for the unsequenced set too: At(7) goes to record 1 and then moves 6 on.
    void At(Integer RecNo)
    {
        Data->First();
        Data->MoveBy(RecNo - 1);
    }
};

struct ScrollParams {
    // No test expects -1, so a value that GetVertScrollParams leaves unset shows up as a mismatch.
    Int64 Pos = -1, Min = -1, Max = -1, Page = -1;
    friend bool operator==(const ScrollParams&, const ScrollParams&) = default;
};
// GoogleTest finds this overload by argument lookup and prints the four values when a comparison
// fails, instead of raw bytes.
void PrintTo(const ScrollParams& p, std::ostream* os)
{
    *os << "pos " << p.Pos << " min " << p.Min << " max " << p.Max << " page " << p.Page;
}
// StartPos is handed in as the position the bar already has. GetVertScrollParams may leave it as
// it is, and the insert check relies on that.
ScrollParams VertParams(TCustomDBGridQz* Grid, Int64 StartPos = -1)
{
    ScrollParams p;
    p.Pos = StartPos;
    Grid->GetVertScrollParams(p.Pos, p.Min, p.Max, p.Page);
    return p;
}

} // namespace

TEST(GridScrollBars, TheGridMakesItsOwnBarsAndPanelControls)
{
    ScrollFixture<> f;
    THorzDBGridQzScrollBar* horz = f.Grid->GetHorzScrollBar();
    TVertDBGridQzScrollBar* vert = f.Grid->GetVertScrollBar();
    EXPECT_TRUE(horz->InheritsFrom(THorzDBGridQzScrollBar::StaticClass()));
    EXPECT_TRUE(vert->InheritsFrom(TVertDBGridQzScrollBar::StaticClass()));
    EXPECT_TRUE(horz->GetSmoothStep());
    EXPECT_FALSE(vert->GetSmoothStep());
    EXPECT_EQ(horz->GetVisibleMode(), sbAutoShowQz);
    EXPECT_FALSE(horz->GetExtraPanel()->GetVisible());
    // Both panel controls have a navigator, but the vertical one keeps its navigator hidden.
    EXPECT_TRUE(f.Grid->GetHorzScrollBarPanelControl()->GetNavigator());
    EXPECT_FALSE(f.Grid->GetVertScrollBarPanelControl()->GetNavigator()->GetShown());

    // The panel's items live in the navigator of the horizontal control.
    TDBGridQzScrollBarPanel* panel = horz->GetExtraPanel();
    // 1023 has the ten lowest bits set and 7 the three lowest, so ten buttons and three items are
    // on by default.
    EXPECT_EQ(panel->GetNavigatorButtons().Mask(), 1023u);
    EXPECT_EQ(panel->GetVisibleItems().Mask(), 7u);
    // Written through the panel and read back from the navigator below, so a value kept only in
    // the panel would fail the test.
    panel->SetNavigatorButtons({nbFirstQz, nbLastQz});
    panel->SetVisibleItems({gsbiNavigator});
    TDBGridQzNavigatorPanel* navigator = f.Grid->GetHorzScrollBarPanelControl()->GetNavigator();
    EXPECT_EQ(navigator->GetVisibleButtons(), (TNavButtonSetQz{nbFirstQz, nbLastQz}));
    EXPECT_EQ(navigator->GetVisibleItems(), TGridSBItemsQz{gsbiNavigator});
    // Choosing buttons and items does not show the panel; only SetVisible does.
    EXPECT_FALSE(f.Grid->IsScrollBarExtraPanelVisible());
    panel->SetVisible(true);
    EXPECT_TRUE(f.Grid->IsScrollBarExtraPanelVisible());
}

// The extra panel's items, kept by the navigator, travel with a stored
// grid; untouched, they store nothing.
TEST(GridScrollBars, TheExtraPanelsItemsComeBackFromAStoredGrid)
{
    TGuiDriver driver;
    RegisterClasses({TDBGridQz::StaticClass()});
    // The class registry outlives the test, so the guard takes the class out again however the
    // test ends.
    const auto unregister = qScopeGuard([] { UnRegisterClass(TDBGridQz::StaticClass()); });
    TDBGridQz source(nullptr);
    source.SetName(QStringLiteral("Grid1"));
    // Must be stored before the setters below run, as it is the sample that should hold neither
    // property.
    const QByteArray untouched = Store(&source);
    TDBGridQzScrollBarPanel* panel = source.GetHorzScrollBar()->GetExtraPanel();
    panel->SetVisible(true);
    panel->SetNavigatorButtons({nbFirstQz, nbLastQz, nbRefreshQz});
    panel->SetVisibleItems({gsbiNavigator});
    const QByteArray stored = Store(&source);
    EXPECT_FALSE(untouched.contains("NavigatorButtons"));
    EXPECT_FALSE(untouched.contains("VisibleItems"));

    TDBGridQz loaded(nullptr);
    Load(stored, &loaded);
    TDBGridQzScrollBarPanel* read = loaded.GetHorzScrollBar()->GetExtraPanel();
    EXPECT_TRUE(read->GetVisible());
    EXPECT_EQ(read->GetNavigatorButtons(), (TNavButtonSetQz{nbFirstQz, nbLastQz, nbRefreshQz}));
    EXPECT_EQ(read->GetVisibleItems(), TGridSBItemsQz{gsbiNavigator});
}

TEST(GridScrollBars, ExtraPanelShowsTheBarAndSetsItsThickness)
{
    const Integer system = GetSystemMetrics(SM_CYHSCROLL);
    // The height is the base value. The panel caps it at the system height, and a vertical width
    // above 0 lowers it but never raises it: 30 with width 12 gives 12, while 10 with width 20
    // stays 10.
    const struct {
        const char* Name;
        bool Panel;
        Integer Height, VertWidth, Expected;
    } cases[] = {
        {"own height", false, 30, 0, 30},
        {"capped beside the panel", true, system + 20, 0, system},
        {"smaller vertical width", false, 30, 12, 12},
        {"smaller vertical width beside the panel", true, 30, 12, 12},
        {"larger vertical width", false, 10, 20, 10},
    };
    for (const auto& c : cases) {
        // A new grid for each case, so no panel state or size carries over.
        ScrollFixture<> f;
        THorzDBGridQzScrollBar* horz = f.Grid->GetHorzScrollBar();
        horz->GetExtraPanel()->SetVisible(c.Panel);
        horz->SetHeight(c.Height);
        f.Grid->GetVertScrollBar()->SetWidth(c.VertWidth);
        EXPECT_EQ(horz->GetActualSize(), c.Expected) << c.Name;
    }

    // Nothing to scroll sideways: the bar shows only for the panel.
    ScrollFixture<> f;
    THorzDBGridQzScrollBar* horz = f.Grid->GetHorzScrollBar();
    EXPECT_FALSE(horz->CalcVisible());
    horz->GetExtraPanel()->SetVisible(true);
    EXPECT_TRUE(horz->CalcVisible());
}

TEST(GridScrollBars, VerticalValuesFollowTheSumListNumbering)
{
    ScrollFixture<> numbered;
    numbered.At(7);
    const Integer page = numbered.Page();
    // Max goes past the last record by a page less one, so that the thumb's furthest position is
    // the last record. With a page of 5, Max is 64 and 64 - 5 + 1 = 60.
    EXPECT_EQ(VertParams(numbered.Grid), (ScrollParams{7, 1, 60 + page - 1, page}));
    // While a record is inserted the position stays.
    numbered.Data->Insert();
    // 33 is neither the current record nor a limit, so getting it back shows that the position was
    // left untouched.
    EXPECT_EQ(VertParams(numbered.Grid, 33).Pos, 33);
    numbered.Data->Cancel();

    // Without numbering: three stops.
    ScrollFixture<TUnsequencedData> plain;
    // Position 0 stands for the first record, 4 for the end and 2 for everything between: records
    // 2 and 59 give the same value.
    const struct {
        Integer RecNo;
        Int64 Pos;
    } stops[] = {{1, 0}, {2, 2}, {59, 2}, {60, 4}};
    for (const auto& s : stops) {
        plain.At(s.RecNo);
        // MoveBy(59) lands exactly on record 60 without trying to pass it. The extra Next does
        // try, which puts the data set in its end state.
        if (s.RecNo == 60)
            plain.Data->Next(); // at the end
        EXPECT_EQ(VertParams(plain.Grid), (ScrollParams{s.Pos, 0, 4, 0})) << s.RecNo;
    }
    // Virtual record numbers number the unsequenced set.
    plain.Grid->GetSumList()->SetVirtualRecords(true);
    // With the list active, the same unsequenced data gives the values of the numbered case:
    // record 5, and a maximum again a page less one past 60.
    plain.Grid->GetSumList()->SetActive(true);
    plain.At(5);
    EXPECT_EQ(VertParams(plain.Grid), (ScrollParams{5, 1, 60 + plain.Page() - 1, plain.Page()}));

    // An inactive link does not scroll.
    plain.Data->Close();
    // A page of 2 covers the whole range from 0 to 1, so the thumb has nowhere to go.
    EXPECT_EQ(VertParams(plain.Grid), (ScrollParams{0, 0, 1, 2}));
}

TEST(GridScrollBars, VerticalActionsMoveTheRecord)
{
    ScrollFixture<> f;
    const Integer page = f.Page();
    // The number of records the data link buffers, not the sixty of the data set.
    const Integer buffered = f.Grid->GetDataLink()->GetRecordCount();
    // For the thumb codes Pos is the record number to go to, since this set is sequenced; the
    // other codes pass 0. Line down leaves the buffer at once: from record 1 with six buffered
    // records it goes to record 7.
    const struct {
        const char* Name;
        Integer From, Code, Pos, Expected;
    } cases[] = {
        {"line down: after the last buffered", 1, ScrollLineDown, 0, buffered + 1},
        {"page down", 1, ScrollPageDown, 0, 1 + page},
        {"page up", 30, ScrollPageUp, 0, 30 - page},
        {"bottom", 3, ScrollBottom, 0, 60},
        {"top", 12, ScrollTop, 0, 1},
        {"thumb position", 1, ScrollThumbPosition, 9, 9},
        {"thumb track", 2, ScrollThumbTrack, 11, 11},
        {"unknown code", 4, 8, 0, 4},
    };
    for (const auto& c : cases) {
        // Going through First puts the buffer back at the start of the data, so the line down case
        // does not depend on where the case before it ended.
        f.At(c.From);
        f.Grid->VertScrollBarMessage(c.Code, c.Pos);
        EXPECT_EQ(f.RecNo(), c.Expected) << c.Name;
    }
    // Line up goes to the record before the first buffered one.
    f.At(1);
    f.Grid->VertScrollBarMessage(ScrollLineDown, 0);
    // The active record is an index into the buffer, so subtracting it gives the first buffered
    // record. With six buffered, line down reaches record 7 at index 5, the buffer starts at 2,
    // and line up should go to 1.
    const Integer firstBuffered = f.RecNo() - f.Grid->GetDataLink()->GetActiveRecord();
    f.Grid->VertScrollBarMessage(ScrollLineUp, 0);
    EXPECT_EQ(f.RecNo(), firstBuffered - 1);

    // Without Tracking the thumb moves nothing until it is let go.
    f.Grid->GetVertScrollBar()->SetTracking(false);
    f.At(2);
    f.Grid->VertScrollBarMessage(ScrollThumbTrack, 11);
    EXPECT_EQ(f.RecNo(), 2);
}

TEST(GridScrollBars, ThumbStopsWithoutNumbering)
{
    ScrollFixture<TUnsequencedData> f;
    const Integer page = f.Page();
    // From record 30 the stops mean first record, page up, stay, page down and last record.
    // Position 7 lies outside 0 to 4 and moves nothing.
    const struct {
        Integer Pos, Expected;
    } stops[] = {{0, 1}, {1, 30 - page}, {2, 30}, {3, 30 + page}, {4, 60}, {7, 30}};
    for (const auto& s : stops) {
        // Stops 1 and 3 move relative to the current record, so each one has to start from 30
        // again.
        f.At(30);
        f.Grid->VertScrollBarMessage(ScrollThumbPosition, s.Pos);
        EXPECT_EQ(f.RecNo(), s.Expected) << s.Pos;
    }
}

TEST(GridScrollBars, MemoryTableScrollsItsViewInstead)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    FakeMemTable table(nullptr);
    table.TreeView = true; // a row for every record of the view
    table.AddColumn("N", ftInteger);
    for (int n = 1; n <= 40; ++n)
        table.AddRow({Variant(n)});
    table.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&table);
    // Owned by the form, which was declared before the table and the source and so is destroyed
    // after them.
    auto* grid = new TScrollGridQz(form.get());
    form->SetBounds(0, 0, 400, 300);
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 380, 200);
    grid->SetDataSource(&source);
    // With the table set, the grid scrolls its own rows; a grid without one moves the record on
    // page down, as the tests above show.
    grid->SetMemTable(&table);
    form->Show();
    driver.ProcessEvents();

    const Integer topRow = grid->GetTopRow();
    grid->VertScrollBarMessage(ScrollPageDown, 0);
    // The current record stays at 1 while the top row moves on, so the view scrolled without
    // moving the data set.
    EXPECT_EQ(table.GetRecNo(), 1);
    EXPECT_GT(grid->GetTopRow(), topRow);
}
