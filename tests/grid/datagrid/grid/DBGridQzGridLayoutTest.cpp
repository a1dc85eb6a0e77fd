// The data grid's layout: grid column counts and widths from the columns,
// row and title heights, auto-fit spreading with its re-passes and
// leftover pixels, and widths changed by the user.
#include "DBGridQzFilter.h"
#include "DBGridQzFilterEdit.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzHeadTree.h"
#include "GridFixtures.h"
#include "MemTableFixtures.h"

#include <gtest/gtest.h>

namespace {

// A grid whose width notification the tests call as the base grid does.
class TLayoutGridQz : public TCustomDBGridQz {
    T_CLASS(TLayoutGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    using TCustomDBGridQz::ChangeScale;
    using TCustomDBGridQz::ColWidthsChanged;
};

// A shown grid without indicator and column lines over three integer
// fields A, B, C, with one column per field.
struct LayoutGrid {
    // Members are destroyed in reverse order of declaration, so the form goes first and takes the
    // grid with it, then the source, then the data set, and the driver last.
    TGuiDriver Driver;
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    // The form owns the grid and deletes it, hence the plain pointer. Form has to be declared
    // above, because this initializer uses it.
    TLayoutGridQz* Grid = new TLayoutGridQz(Form.get());

    LayoutGrid()
    {
        for (const char* name : {"A", "B", "C"})
            Data->AddColumn(name, ftInteger);
        Data->AddRow({Variant(1), Variant(2), Variant(3)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 200);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 380, 180);
        TDBGridOptions options = Grid->GetOptions();
        // Without the indicator, grid column i shows Columns[i], so the tests can use the same
        // index for both.
        options.Exclude(dgIndicator);
        options.Exclude(dgColLines);
        Grid->SetOptions(options);
        // The columns are added by hand and so are persistent, rather than made from the fields of
        // the link.
        for (const char* name : {"A", "B", "C"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetDataSource(Source.get());
        // Showing the form and running the events gives the grid its window and its first layout
        // before a test measures anything.
        Form->Show();
        Driver.ProcessEvents();
    }

    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    // The widths in column order, as one vector, so a test can compare the whole layout at once.
    std::vector<Integer> Widths()
    {
        std::vector<Integer> widths;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            widths.push_back(Column(i)->GetWidth());
        return widths;
    }
    // Auto-fit over an available width of 800 from these base widths.
    void AutoFit(std::vector<Integer> Bases)
    {
        // Bases may be shorter than the column list, in which case the remaining columns keep
        // their base widths, but it must not be longer.
        for (Integer i = 0; i < Integer(Bases.size()); ++i)
            Column(i)->SetInitialWidth(Bases[i]);
        // 800 is more than the grid's own 380 pixels, so this minimum, and not the size of the
        // form, decides the width that is spread.
        Grid->SetMinAutoFitWidth(800);
        Grid->SetAutoFitColWidths(true);
        Grid->LayoutChanged();
    }
};

} // namespace

TEST(GridLayout, GridColumnsFollowTheColumnsAndTheIndicator)
{
    LayoutGrid g;
    EXPECT_EQ(g.Grid->GetFixedColCount(), 0);
    EXPECT_EQ(g.Grid->GetColCount(), 3);
    g.Column(0)->SetWidth(70);
    // A hidden column keeps its place in the grid with width 0, so the grid columns after it do
    // not shift.
    g.Column(1)->SetVisible(false);
    g.Grid->LayoutChanged();
    EXPECT_EQ(g.Grid->GetColWidths(0), 70);
    EXPECT_EQ(g.Grid->GetColWidths(1), 0);

    TDBGridOptions options = g.Grid->GetOptions();
    options.Include(dgIndicator);
    options.Include(dgColLines);
    g.Grid->SetOptions(options);
    g.Grid->LayoutChanged();
    EXPECT_EQ(g.Grid->GetFixedColCount(), 1);
    // The indicator plus all three columns, the hidden one included. Grid indexes are now one
    // higher than column indexes, so Column(0) with its width of 70 is found at grid column 1.
    EXPECT_EQ(g.Grid->GetColCount(), 4);
    EXPECT_EQ(g.Grid->GetColContentWidth(0), g.Grid->GetIndicatorWidth());
    EXPECT_EQ(g.Grid->GetColContentWidth(1), 70);
}

TEST(GridLayout, TheTitleRowTakesTheTallestTitleFont)
{
    LayoutGrid g;
    // The large font goes to the middle column, so a height taken from just the first or the last
    // title would fail here.
    g.Column(1)->GetTitle()->GetFont()->SetSize(20);
    g.Grid->LayoutChanged();
    TBitmap bitmap;
    // The bitmap's canvas measures the same font independently of the grid. The title height must
    // exceed that bare text height because the row also has some room around the text.
    bitmap.GetCanvas()->SetFont(g.Column(1)->GetTitle()->GetFont());
    EXPECT_GT(g.Grid->GetTitleTextHeight(), bitmap.GetCanvas()->TextHeight("Wg"));
    EXPECT_EQ(g.Grid->GetRowContentHeight(0), g.Grid->GetTitleTextHeight());
}

TEST(GridLayout, AutoFitSpreadsTheWidthByTheBaseWidths)
{
    // In proportion, 800 over a base sum of 400 doubles each base. With the first column held at
    // 150, the other 650 is shared 100 to 200, giving 216.7 and 433.3, rounded to 217 and 433.
    // Three equal bases give 266.7 each, rounded to 267; that sums to 801, so the last column
    // gives one pixel back. Without bases each column gets 266, and the two pixels left over go to
    // the last two.
    struct Case {
        const char* Name;
        std::vector<Integer> Bases;
        // Zero sets no limit.
        Integer MaxWidthOfFirst;
        // Whatever the rounding, each row adds up to exactly 800.
        std::vector<Integer> Expected;
    } cases[] = {
        {"in proportion", {100, 100, 200}, 0, {200, 200, 400}},
        {"a held-back column is spread around", {100, 100, 200}, 150, {150, 217, 433}},
        {"pixels lost to rounding come off the last columns", {1, 1, 1}, 0, {267, 267, 266}},
        {"no base widths: equal shares", {0, 0, 0}, 0, {266, 267, 267}},
    };
    for (const Case& c : cases) {
        // A new grid for each case, so that no width or limit from the case before takes part in
        // the spreading.
        LayoutGrid g;
        g.Column(0)->SetMaxWidth(c.MaxWidthOfFirst);
        g.AutoFit(c.Bases);
        EXPECT_EQ(g.Widths(), c.Expected) << c.Name;
    }
}

TEST(GridLayout, SizingAColumnTakesTheGridWidthOrRescalesTheBases)
{
    {
        LayoutGrid g;
        g.Grid->SetColWidths(1, 123);
        // Setting a grid width does not by itself stand for a finished sizing; the test sends the
        // notification that carries the new width over to the column.
        g.Grid->ColWidthsChanged();
        EXPECT_EQ(g.Column(1)->GetWidth(), 123);
    }
    // The first column grows by 100. Either the next column alone pays, 200 - 100 = 100, and the
    // third keeps 400; or the remaining 500 is shared by the old bases 200 to 400, giving 166.7
    // and 333.3, rounded to 167 and 333.
    struct Case {
        const char* Name;
        bool WholeRightPart;
        std::vector<Integer> Bases;
    } cases[] = {
        {"the next column makes up", false, {300, 100, 400}},
        {"the whole right part makes up", true, {300, 167, 333}},
    };
    for (const Case& c : cases) {
        LayoutGrid g;
        TDBGridQzOptions options = g.Grid->GetOptionsQz();
        c.WholeRightPart ? options.Include(dghResizeWholeRightPart) : options.Exclude(dghResizeWholeRightPart);
        g.Grid->SetOptionsQz(options);
        // These bases add up to the 800 available, so at the start each width equals its base and
        // the expected numbers can be read as either.
        g.AutoFit({200, 200, 400});
        g.Grid->SetColWidths(0, 300); // 200 -> 300
        g.Grid->ColWidthsChanged();
        // The bases are checked, not the widths, because the next auto-fit starts from them; a
        // sizing that changed just the widths would be lost at the next layout.
        EXPECT_EQ(g.Column(0)->GetInitialWidth(), c.Bases[0]) << c.Name;
        EXPECT_EQ(g.Column(1)->GetInitialWidth(), c.Bases[1]) << c.Name;
        EXPECT_EQ(g.Column(2)->GetInitialWidth(), c.Bases[2]) << c.Name;
    }
}

TEST(GridLayout, FrozenAndFarSideColumnsCountOnlyWithALinkOrPersistentColumns)
{
    LayoutGrid g;
    TDBGridOptions options = g.Grid->GetOptions();
    options.Include(dgIndicator);
    g.Grid->SetOptions(options);
    g.Grid->SetFrozenCols(1);
    g.Grid->SetContraColCount(1);
    // The indicator and the frozen column A are both fixed columns, while the frozen count leaves
    // the indicator out.
    EXPECT_EQ(g.Grid->GetFixedColCount(), 2);
    EXPECT_EQ(g.Grid->GetFrozenColCount(), 1);
    // The indicator, A and B. The far-side column C is left out here and comes in again in the
    // full count of 4.
    EXPECT_EQ(g.Grid->GetColCount(), 3);
    // The qualified call reads the base grid's count, the one in effect. The data grid's own
    // getter returns the property, which can differ, as 0 and 1 do for the bare grid below.
    EXPECT_EQ(g.Grid->TCustomGridQz::GetContraColCount(), 1);
    EXPECT_EQ(g.Grid->GetFullColCount(), 4);
    // A is frozen and C is on the far side, so B is both the first and the last column that
    // scrolls.
    EXPECT_EQ(g.Grid->GetColumns()->GetFirstVisibleScrollColumn(), g.Column(1));
    EXPECT_EQ(g.Grid->GetColumns()->GetLastVisibleScrollColumn(), g.Column(1));

    // Columns made from the fields of an inactive link: neither counts,
    // while the properties keep their values.
    TGuiDriver driver;
    // This grid has no data source and no columns added by hand, and its indicator option is left
    // as it was created.
    TDBGridQz bare(nullptr);
    bare.SetFrozenCols(2);
    bare.SetContraColCount(1);
    bare.LayoutChanged();
    // Just the indicator; the two frozen columns asked for are not in effect.
    EXPECT_EQ(bare.GetFixedColCount(), 1);
    EXPECT_EQ(bare.GetFrozenColCount(), 0);
    EXPECT_EQ(bare.TCustomGridQz::GetContraColCount(), 0);
    EXPECT_EQ(bare.GetColCount(), 2); // the indicator and one empty column
    EXPECT_EQ(bare.GetFrozenCols(), 2);
    EXPECT_EQ(bare.GetContraColCount(), 1);
}

TEST(GridLayout, DataRowsTakeTheirHeightFromTheFontRowHeightAndRowLines)
{
    LayoutGrid g;
    g.Grid->GetFont()->SetName(QStringLiteral("Courier New"));
    g.Grid->GetFont()->SetSize(10);
    TBitmap bitmap;
    bitmap.GetCanvas()->SetFont(g.Grid->GetFont());
    const Integer h = bitmap.GetCanvas()->TextHeight("Wg");
    TEXTMETRIC metrics;
    GetTextMetrics(bitmap.GetCanvas()->GetHandle(), metrics);
    // Heights given in RowLines count the font's external leading for each line, whereas the
    // height derived from the font uses the plain text height h.
    const Integer line = metrics.tmHeight + metrics.tmExternalLeading;
    const Integer lineWidth = g.Grid->GetGridLineWidth();
    // A height derived from the font adds 3 pixels, or 1 when flat, and the grid line. Once
    // RowHeight or RowLines is set, the result is exactly RowHeight plus the lines, with nothing
    // added: 5 + 2 * line in the last case.
    struct Case {
        const char* Name;
        bool Flat;
        Integer RowHeight, RowLines;
        Integer Expected;
    } cases[] = {
        {"from the font", false, 0, 0, h + 3 + lineWidth},
        {"flat", true, 0, 0, h + 1 + lineWidth},
        {"RowHeight alone", false, 30, 0, 30},
        {"RowHeight and RowLines", false, 5, 2, 5 + 2 * line},
    };
    for (const Case& c : cases) {
        g.Grid->SetFlat(c.Flat);
        g.Grid->SetRowHeight(c.RowHeight);
        g.Grid->SetRowLines(c.RowLines);
        g.Grid->LayoutChanged();
        EXPECT_EQ(g.Grid->GetDataRowHeight(), c.Expected) << c.Name;
        EXPECT_EQ(g.Grid->GetDefaultRowContentHeight(), c.Expected) << c.Name;
        // Setting either property is enough to switch the line height from h to the one with
        // leading.
        EXPECT_EQ(g.Grid->Private().DataLineHeight, c.RowHeight + c.RowLines > 0 ? line : h) << c.Name;
    }

    // Fitted to the text: whole lines plus the extra, kept in RowLines and
    // RowHeight.
    g.Grid->SetFlat(false);
    g.Grid->SetOptionsQz(g.Grid->GetOptionsQz() + TDBGridQzOptions{dghFitRowHeightToText});
    // The same extra as for a raised row measured from the font: 3 pixels and the grid line.
    const Integer extra = 3 + lineWidth;
    g.Grid->SetRowHeight(0);
    g.Grid->SetRowLines(2);
    // Fitting may settle on another number of lines than the two asked for, so the test checks
    // that the text part is a multiple of h and that RowLines was rewritten to match.
    EXPECT_EQ((g.Grid->GetDataRowHeight() - extra) % h, 0);
    EXPECT_EQ(g.Grid->GetRowLines(), (g.Grid->GetDataRowHeight() - extra) / h);
    EXPECT_EQ(g.Grid->GetRowHeight(), extra);
    // A rest of more than half a line makes one line more.
    const auto fit = [&](Integer RowHeight) {
        // Fitting writes both properties back, so a fit between the two setters could change what
        // the second one starts from. One update makes them count together.
        g.Grid->BeginUpdate();
        g.Grid->SetRowLines(0);
        g.Grid->SetRowHeight(RowHeight);
        g.Grid->EndUpdate();
        return g.Grid->GetDataRowHeight();
    };
    // With h = 16 the rest is 9 here and 8 in the next line: 9 is more than half and makes a third
    // line, 8 is exactly half and is dropped. With an odd h = 15 the rests are 8 and 7, on either
    // side of 7.5.
    EXPECT_EQ(fit(extra + 2 * h + h / 2 + 1), 3 * h + extra);
    EXPECT_EQ(fit(extra + 2 * h + h / 2), 2 * h + extra);
}

// Switching the flat look measures the rows again; a new font measures
// the titles in it and reaches the grouping's font.
TEST(GridLayout, TheFlatLookAndANewFontLayTheGridOutAgain)
{
    LayoutGrid g;
    const Integer raised = g.Grid->GetDataRowHeight();
    g.Grid->SetFlat(true);
    // The room around the text falls from 3 pixels to 1. LayoutChanged is not called here, so the
    // setter itself must lay the grid out again.
    EXPECT_EQ(g.Grid->GetDataRowHeight(), raised - 2);
    EXPECT_EQ(g.Grid->GetDefaultRowContentHeight(), raised - 2);

    g.Grid->GetFont()->SetSize(26);
    TBitmap bitmap;
    bitmap.GetCanvas()->SetFont(g.Grid->GetFont());
    // The titles were given no font of their own, so the title row has to grow with the grid's
    // font.
    EXPECT_GE(g.Grid->GetRowContentHeight(0), bitmap.GetCanvas()->TextHeight("Wg"));
    EXPECT_EQ(g.Grid->GetDataGrouping()->GetFont()->GetSize(), 26);
}

TEST(GridLayout, TheEditButtonIsAsWideAsALowRow)
{
    LayoutGrid g;
    const Integer buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    // A row no higher than a scroll bar is wide gets a button of the full scroll bar width; in a
    // row twice as high the width comes from FlatButtonWidth.
    g.Grid->SetRowHeight(buttonWidth);
    EXPECT_EQ(g.Grid->GetEditButtonWidth(), buttonWidth);
    g.Grid->SetRowHeight(2 * buttonWidth);
    EXPECT_EQ(g.Grid->GetEditButtonWidth(), FlatButtonWidth(buttonWidth, false));
}

TEST(GridLayout, TitleHeightFromTitleParamsAndFromTheTitleTree)
{
    LayoutGrid g;
    TDBGridTitleParamsQz* params = g.Grid->GetTitleParams();
    params->SetRowHeight(30);
    EXPECT_EQ(g.Grid->GetRowContentHeight(0), 30);
    params->SetRowLines(2);
    TBitmap bitmap;
    bitmap.GetCanvas()->SetFont(g.Grid->GetTitleFont());
    TEXTMETRIC metrics;
    GetTextMetrics(bitmap.GetCanvas()->GetHandle(), metrics);
    // RowHeight alone is taken as it is, but with RowLines the title gets the lines, leading
    // included, and 2 pixels more.
    EXPECT_EQ(g.Grid->GetRowContentHeight(0), 30 + 2 * (metrics.tmHeight + metrics.tmExternalLeading) + 2);
    // Both go back to zero so that the height below comes from the title tree and not from these
    // settings.
    params->SetRowHeight(0);
    params->SetRowLines(0);

    // The bar splits a caption into levels. Both captions start with "Sum", so the two columns
    // become leaves under one shared parent node.
    g.Column(0)->GetTitle()->SetCaption("Sum|In");
    g.Column(1)->GetTitle()->SetCaption("Sum|Out");
    params->SetMultiTitle(true);
    // Each adjustment is a sum of single pixels: one off when row lines are shown, one off when
    // the horizontal title lines are hidden, and one off for borders in the fill style. Row lines
    // without horizontal lines thus give -2, and the last case gives -1 - 1 = -2.
    struct Case {
        bool RowLines, HorzLines, BorderInFillStyle;
        Integer Adjust;
    } cases[] = {
        {true, true, false, -1},  {false, true, false, 0},  {true, false, false, -2},
        {false, false, false, -1}, {true, true, true, -2},
    };
    for (const Case& c : cases) {
        TDBGridOptions options = g.Grid->GetOptions();
        c.RowLines ? options.Include(dgRowLines) : options.Exclude(dgRowLines);
        g.Grid->SetOptions(options);
        params->SetHorzLines(c.HorzLines);
        params->SetBorderInFillStyle(c.BorderInFillStyle);
        g.Grid->LayoutChanged();
        // An assertion that stops the test, since the next check goes through this leaf to its
        // parent.
        ASSERT_NE(g.Grid->GetColumnLeaf(0), nullptr);
        EXPECT_EQ(g.Grid->GetColumnLeaf(0)->Parent->Caption, "Sum");
        const Integer treeHeight = g.Grid->CalcNodeHeights(g.Grid->GetHeadTree());
        EXPECT_EQ(g.Grid->GetRowHeights(0), treeHeight + c.Adjust)
            << c.RowLines << c.HorzLines << c.BorderInFillStyle;
    }
}

// Scaling keeps the sum of the widths; the grouping's fonts that were set
// scale, the others follow their parent's.
TEST(GridLayout, ScalingWidthsAndTheGroupingFonts)
{
    // The widths 33, 33 and 34 add up to 100, and 3/2 of that is 150. Both 33s come to 49.5;
    // rounding both up would give 151 in all, so one becomes 50 and the other 49.
    LayoutGrid f;
    for (Integer i = 0; i < 3; ++i)
        f.Column(i)->SetWidth(i < 2 ? 33 : 34);
    TDBGridQzDataGroupsQz* grouping = f.Grid->GetDataGrouping();
    TDBGridQzDataGroupLevelQz* own = grouping->GetGroupLevels()->Add();
    // This level's font is never set, so it keeps following the grouping's font.
    TDBGridQzDataGroupLevelQz* inherited = grouping->GetGroupLevels()->Add();
    TGridDataGroupFooterQz* footer = grouping->GetFooters()->Add();
    grouping->GetFont()->SetSize(10);
    own->GetFont()->SetSize(8);
    footer->GetFont()->SetSize(12);
    ASSERT_TRUE(inherited->GetParentFont());
    f.Grid->ChangeScale(3, 2);
    EXPECT_EQ(f.Widths(), (std::vector<Integer>{50, 49, 51}));
    EXPECT_EQ(grouping->GetFont()->GetSize(), 15);
    EXPECT_EQ(own->GetFont()->GetSize(), 12);
    // 15 is the parent's 10 scaled once. If this level scaled its inherited size as well, the
    // factor would be applied twice.
    EXPECT_EQ(inherited->GetFont()->GetSize(), 15);
    EXPECT_EQ(footer->GetFont()->GetSize(), 18);
}

// A grid scaled before its form is shown gets its window then.
TEST(GridLayout, ScalingCreatesTheWindow)
{
    TGuiDriver driver;
    TForm form(nullptr);
    auto* grid = new TLayoutGridQz(&form);
    grid->SetParent(&form);
    ASSERT_FALSE(grid->HandleAllocated());
    // A scale of 2 to 2 changes no size, so the window must come from the call itself and not from
    // a resize.
    grid->ChangeScale(2, 2);
    EXPECT_TRUE(grid->HandleAllocated());
}

// A person narrows a column by its title's border: the filter editor open
// on the next column moves with its cell, and a memory table's rows take
// the heights of their wrapped texts in the new width.
TEST(GridLayout, SizingAColumnMovesTheFilterEditorAndFitsTheRows)
{
    TGuiDriver driver;
    FakeMemTable data(nullptr);
    data.AddColumn("A", ftWideString, 100);
    data.AddColumn("B", ftWideString, 10);
    // The first row has to wrap once the column is narrow; the short second row is the control
    // that must keep its height.
    data.AddRow({Variant("many words that wrap onto several lines once the column is narrow"), Variant("x")});
    data.AddRow({Variant("short"), Variant("y")});
    data.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    // Declared after the data and the source, so the form and its grid are destroyed before both.
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 700, 300);
    auto* grid = new TLayoutGridQz(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 680, 280);
    grid->SetOptionsQz(grid->GetOptionsQz() + TDBGridQzOptions{dghAutoFitRowHeight});
    for (const char* name : {"A", "B"})
        grid->GetColumns()->Add()->SetFieldName(name);
    grid->GetColumns()->GetColumn(0)->SetWordWrap(true);
    // Wide enough for the long text to stay on one line, which makes the height read below a true
    // one-line height.
    grid->GetColumns()->GetColumn(0)->SetWidth(560);
    grid->GetSTFilter()->SetVisible(true);
    grid->SetDataSource(&source);
    form->Show();
    driver.ProcessEvents();
    ASSERT_TRUE(grid->MemTableSupported());
    const Integer firstRow = grid->GetTopDataOffset();
    const Integer oneLine = grid->GetRowHeights(firstRow);

    // The filter row lies directly above the first data row. The indicator is grid column 0, so
    // column B is grid column 2.
    const Integer filterRow = grid->GetTopDataOffset() - 1;
    const TRect filterCell = grid->CellRect(2, filterRow);
    driver.Click(grid, Point(filterCell.Left + 10, (filterCell.Top + filterCell.Bottom) / 2));
    driver.ProcessEvents();
    ASSERT_TRUE(grid->IsFilterEditing());
    // The editor sits one pixel inside the left edge of its cell.
    ASSERT_EQ(grid->GetFilterEditor()->GetLeft(), filterCell.Left + 1);

    const TRect title = grid->CellRect(1, 0);
    const Integer y = (title.Top + title.Bottom) / 2;
    // One pixel inside the right edge is close enough to the border to start sizing instead of a
    // click on the title. The move needs the left button held, and ends 80 pixels from the
    // column's left edge.
    driver.MouseDown(grid, Point(title.Right - 1, y));
    driver.MouseMove(grid, Point(title.Left + 80, y), {ssLeft});
    driver.MouseUp(grid, Point(title.Left + 80, y));
    driver.ProcessEvents();
    // Stops the test if the drag did not size the column, because the checks below would then say
    // nothing.
    ASSERT_LT(grid->GetColumns()->GetColumn(0)->GetWidth(), 100);
    EXPECT_TRUE(grid->IsFilterEditing());
    // The cell is asked for again, since it moved left together with the border.
    EXPECT_EQ(grid->GetFilterEditor()->GetLeft(), grid->CellRect(2, filterRow).Left + 1);
    // The exact number of lines depends on the font, so the check asks just for more than two.
    EXPECT_GT(grid->GetRowHeights(firstRow), 2 * oneLine);
    EXPECT_EQ(grid->GetRowHeights(firstRow + 1), oneLine);
}
