// The data grid's column widths: the auto-fit switch, fitting columns to
// their contents under a record limit and a time budget, the sum list on
// link activation, loading and scaling.
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "GridFixtures.h"
#include "../grid/KeyGridFixture.h"
#include "ImgList.h"
#include "Windows.h"

#include <gtest/gtest.h>

namespace {

// A grid whose loading and selection kind the tests drive.
class TWidthsGridQz : public TCustomDBGridQz {
    T_CLASS(TWidthsGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    using TCustomDBGridQz::Loaded;
    TDBGridQzSelectionType Selection = gstNon;
    TDBGridQzSelectionType GetSelectionType() override { return Selection; }
};

// NAME: "a", "bbbb", "cc", "dddddddddddd", "e" behind a grid with one
// column each for NAME and N.
struct WidthsGrid {
    TGuiDriver Driver;
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TWidthsGridQz> Grid{new TWidthsGridQz(nullptr)};
    TColumnQz* Name = nullptr;
    TColumnQz* Number = nullptr;

    WidthsGrid()
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("N", ftInteger);
        const char* names[] = {"a", "bbbb", "cc", "dddddddddddd", "e"};
        for (int i = 0; i < 5; ++i)
            Data->AddRow({Variant(names[i]), Variant(i)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Grid->SetDataSource(Source.get());
        Name = AddColumn("NAME", 40);
        Number = AddColumn("N", 40);
        Name->GetTitle()->SetCaption("x");
        Number->GetTitle()->SetCaption("x");
    }
    ~WidthsGrid() { Grid.reset(); }

    TColumnQz* AddColumn(const String& FieldName, Integer Width)
    {
        TColumnQz* column = Grid->GetColumns()->Add();
        column->SetFieldName(FieldName);
        column->SetWidth(Width);
        return column;
    }
    // What fitting gives a text: its width in Font (the column font when
    // nil) plus the left-aligned margin.
    Integer Fitted(const String& Text, TFont* Font = nullptr)
    {
        TBitmap bitmap;
        bitmap.GetCanvas()->SetFont(Font ? Font : Name->GetFont());
        return bitmap.GetCanvas()->TextWidth(Text) + 5;
    }
    void OptimizeName(Integer UpToRecNo, Integer TimeLimit)
    {
        TColumnsQzList list;
        list.Add(Name);
        Grid->OptimizeColsWidth(&list, UpToRecNo, TimeLimit);
    }
};

struct ManualClock {
    ManualClock() { UseManualClock(true); }
    ~ManualClock() { UseManualClock(false); }
};

} // namespace

TEST(GridAutoFitSwitch, SwitchingOffGivesBackTheWidthsOfSwitchingOn)
{
    WidthsGrid g;
    g.Grid->SetAutoFitColWidths(true);
    g.Name->SetWidth(90);
    g.Number->SetWidth(15);
    g.Grid->SetAutoFitColWidths(false);
    EXPECT_EQ(g.Name->GetWidth(), 40);
    EXPECT_EQ(g.Number->GetWidth(), 40);
    EXPECT_FALSE(g.Grid->IsAutoFitColWidths());
}

TEST(GridColumnWidths, AnInvisibleColumnHasNoGridWidth)
{
    WidthsGrid g;
    g.Number->SetVisible(false);
    EXPECT_EQ(g.Grid->ColumnWidthToGridWidth(g.Number, 40), 0);
    EXPECT_EQ(g.Grid->ColumnWidthToGridWidth(g.Name, 40), 40);
}

TEST(GridOptimizeWidths, RecordsAreScannedUpToTheLimitsAndThePositionComesBack)
{
    struct Case {
        const char* Name;
        Integer UpToRecNo;
        Integer MaxWidth;
        const char* Widest; // the widest text scanned
        Integer Scanned;    // cell measurements
    } cases[] = {
        {"every record", -1, 0, "dddddddddddd", 5},
        {"up to record 2", 2, 0, "bbbb", 2},
        {"up to record 0 still reads the first", 0, 0, "a", 1},
        {"a reached MaxWidth stops the scan", -1, 20, nullptr, 2},
    };
    for (const Case& c : cases) {
        WidthsGrid g;
        g.Name->SetMaxWidth(c.MaxWidth);
        int scanned = 0;
        g.Name->OnGetCellParams = [&](TColumnQz*, bool, TAxisColCellParamsQz*) { ++scanned; };
        g.Data->First();
        g.Data->Next();
        g.Data->Next(); // on "cc"
        g.OptimizeName(c.UpToRecNo, 0);
        EXPECT_EQ(g.Name->GetWidth(), c.Widest ? g.Fitted(c.Widest) : c.MaxWidth) << c.Name;
        EXPECT_EQ(scanned, c.Scanned) << c.Name;
        EXPECT_EQ(g.Data->FieldByName("NAME")->GetAsString(), u"cc"_qs) << c.Name;
        EXPECT_FALSE(g.Data->ControlsDisabled()) << c.Name;
    }
}

TEST(GridOptimizeWidths, TheTimeBudgetEndsTheScanOnTheLayersClock)
{
    ManualClock clock;
    WidthsGrid g;
    int scanned = 0;
    g.Name->OnGetCellParams = [&](TColumnQz*, bool, TAxisColCellParamsQz*) {
        ++scanned;
        AdvanceManualClock(10);
    };
    g.OptimizeName(-1, 25); // 30 ms have passed after the third record
    EXPECT_EQ(scanned, 3);
    EXPECT_EQ(g.Name->GetWidth(), g.Fitted("bbbb"));
    scanned = 0;
    g.OptimizeName(-1, 0); // no budget
    EXPECT_EQ(scanned, 5);
}

TEST(GridOptimizeWidths, TitleAndFooterWinOverNarrowerCells)
{
    WidthsGrid g;
    g.Grid->SetFooterRowCount(1);
    g.Name->GetFooter()->SetValueType(fvtStaticText);
    g.Name->GetFooter()->SetValue("a footer wider than every cell");
    g.OptimizeName(-1, 0);
    EXPECT_EQ(g.Name->GetWidth(), g.Fitted("a footer wider than every cell", g.Name->GetFooter()->GetFont()));

    g.Name->GetFooter()->SetValueType(fvtNon);
    g.Name->GetTitle()->SetCaption("a title wider than every cell");
    g.OptimizeName(-1, 0);
    EXPECT_EQ(g.Name->GetWidth(), g.Fitted("a title wider than every cell", g.Name->GetTitle()->GetFont()));
}

TEST(GridOptimizeWidths, MultiLevelAndWrappedTitlesAreMeasuredAsPainted)
{
    WidthsGrid g;
    TFont* font = g.Name->GetTitle()->GetFont();
    // A multi-level title measures its leaf's caption.
    g.Name->GetTitle()->SetCaption("Groupname|ab");
    g.Grid->GetTitleParams()->SetMultiTitle(true);
    g.Grid->LayoutChanged();
    g.OptimizeName(0, 0); // the first record, "a"
    EXPECT_EQ(g.Name->GetWidth(), g.Fitted("ab", font));
    g.Grid->GetTitleParams()->SetMultiTitle(false);

    // A title with lines of its own wraps within the column.
    g.Name->SetWidth(40);
    g.Name->GetTitle()->SetCaption("wide title words");
    ASSERT_GT(g.Fitted("wide title words", font), 40);
    g.Grid->GetTitleParams()->SetRowLines(3);
    g.OptimizeName(0, 0);
    EXPECT_LE(g.Name->GetWidth(), 40);
    EXPECT_GE(g.Name->GetWidth(), g.Fitted("title", font));
}

TEST(GridOptimizeWidths, AClosedSetChangesNothingAndARaisingHandlerRestoresTheSet)
{
    WidthsGrid g;
    g.Data->Close();
    g.OptimizeName(-1, 0);
    EXPECT_EQ(g.Name->GetWidth(), 40);

    g.Data->Open();
    g.Data->Last();
    int calls = 0;
    g.Name->OnGetCellParams = [&](TColumnQz*, bool, TAxisColCellParamsQz*) {
        if (++calls == 2)
            throw Exception("handler failed");
    };
    EXPECT_THROW(g.OptimizeName(-1, 0), Exception);
    EXPECT_EQ(g.Data->FieldByName("NAME")->GetAsString(), u"e"_qs);
    EXPECT_FALSE(g.Data->ControlsDisabled());
    EXPECT_EQ(g.Name->GetWidth(), 40);
}

TEST(GridOptimizeWidths, OneColumnTheSelectedColumnsOrEveryColumn)
{
    WidthsGrid g;
    g.Grid->OptimizeColWidth(g.Name, 0);
    EXPECT_EQ(g.Name->GetWidth(), g.Fitted("dddddddddddd"));
    EXPECT_EQ(g.Number->GetWidth(), 40);
    g.Grid->Selection = gstColumns;
    g.Grid->GetDataSelection()->GetColumns()->SelectColumn(g.Number, false);
    g.Grid->OptimizeColWidth(g.Name, 0);
    EXPECT_LT(g.Number->GetWidth(), 40);
    g.Number->SetWidth(40);
    g.Grid->Selection = gstAll;
    g.Grid->GetDataSelection()->GetColumns()->Clear();
    g.Grid->OptimizeColWidth(g.Name, 0);
    EXPECT_LT(g.Number->GetWidth(), 40);
}

TEST(GridLinkActive, ClosingClearsTheSelection)
{
    WidthsGrid g;
    g.Grid->GetDataSelection()->SelectAll();
    ASSERT_EQ(g.Grid->GetDataSelection()->GetSelectionType(), gstAll);
    g.Data->Close();
    EXPECT_EQ(g.Grid->GetDataSelection()->GetSelectionType(), gstNon);
}

TEST(GridLinkActive, TheSumListFollowsTheOpenDataSetOfTheSource)
{
    WidthsGrid g;
    TMemDataSet other(nullptr);
    other.AddColumn("NAME", ftString, 20);
    other.Open();
    EXPECT_EQ(g.Grid->GetSumList()->GetDataSet(), g.Data.get());
    g.Source->SetDataSet(&other);
    EXPECT_EQ(g.Grid->GetSumList()->GetDataSet(), &other);
    other.Close();
    EXPECT_EQ(g.Grid->GetSumList()->GetDataSet(), nullptr);
    g.Source->SetDataSet(g.Data.get());
    EXPECT_EQ(g.Grid->GetSumList()->GetDataSet(), g.Data.get());
}

TEST(GridLoading, ColumnResizeInTheStoredOptionsTurnsOnSizingAndMoving)
{
    struct Case {
        TDBGridOptions Options;
        TDBGridQzOptions OptionsQz;
        bool Sizing, Moving;
    } cases[] = {
        {{dgColumnResize}, {}, true, true},
        {{}, {dghColumnMove}, false, true},
        {{}, {dghColumnResize}, true, false},
        {{}, {}, false, false},
    };
    for (const Case& c : cases) {
        WidthsGrid g;
        g.Grid->BeginLoad(); // stored options are set while loading
        g.Grid->SetOptions(c.Options);
        g.Grid->SetOptionsQz(c.OptionsQz);
        g.Grid->Loaded();
        EXPECT_EQ(g.Grid->GetOptionsQz().Contains(dghColumnResize), c.Sizing);
        EXPECT_EQ(g.Grid->GetOptionsQz().Contains(dghColumnMove), c.Moving);
        EXPECT_EQ(g.Grid->TCustomGridQz::GetOptions().Contains(goColSizing), c.Sizing);
        EXPECT_EQ(g.Grid->TCustomGridQz::GetOptions().Contains(goColMoving), c.Moving);
    }
}

TEST(GridScaling, ScaledWidthsAddUpToTheScaledTotalAndAssignedFooterFontsScale)
{
    WidthsGrid g;
    g.Name->SetWidth(33);
    g.Number->SetWidth(33);
    TColumnQz* third = g.AddColumn("N", 34);
    g.Name->GetFooter()->GetFont()->SetSize(10);
    g.Grid->ScaleBy(3, 2);
    EXPECT_EQ(g.Name->GetWidth(), 50);
    EXPECT_EQ(g.Number->GetWidth(), 49);
    EXPECT_EQ(third->GetWidth(), 51);
    EXPECT_EQ(g.Name->GetFooter()->GetFont()->GetSize(), 15);
    EXPECT_EQ(g.Number->GetFooter()->GetFont()->GetSize(), g.Grid->GetFooterFont()->GetSize());
}

// A cell's margin counts for an empty text too, and the picture beside the
// text is counted by the column's own ShowImageAndText, not its title's.
TEST(GridOptimizeWidths, AnEmptyCellMeasuresItsMarginsWithThePictureBesideIt)
{
    WidthsGrid g;
    g.Name->GetTitle()->SetCaption("");
    g.Name->OnGetCellParams = [](TColumnQz*, bool, TAxisColCellParamsQz* Params) { Params->Text.clear(); };
    TImageList images(nullptr, 16, 16);
    g.Name->SetImageList(&images);
    g.Name->SetShowImageAndText(true);
    g.Name->SetAlignment(taRightJustify);
    g.OptimizeName(-1, 0);
    EXPECT_EQ(g.Name->GetWidth(), 6 + 16 + 4);
    g.Name->SetImageList(nullptr);
}

// Fitting a column walks the records; the current record then stands on
// the screen row it stood on before.
TEST(GridOptimizeWidths, TheCurrentRecordKeepsItsScreenRow)
{
    KeyGridForm f;
    f.GoTo(15);
    f.GoTo(12);
    const Integer row = f.Grid->GetRow();
    ASSERT_GT(row, f.Grid->GetTopDataOffset());
    f.Grid->OptimizeColWidth(f.Grid->GetColumns()->GetColumn(1), 0);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Record(), 12);
    EXPECT_EQ(f.Grid->GetRow(), row);
}
