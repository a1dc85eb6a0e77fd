// A data grid with persistent columns stored and read back: every
// published property of the columns, their titles, footers and drop-down
// boxes, of the grid's column defaults and of its sum list comes back; inherited values
// stay inherited, and columns made from the fields are not stored.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBLookupGridsQz.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "StoredComponents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Index counts from 0 in the column list. In a grid from MakeGrid, 0 is AMOUNT, the column that
// the column cases change, and 1 is NAME, which stays as it was made.
TColumnQz* Col(TDBGridQz& Grid, Integer Index)
{
    return Grid.GetColumns()->GetColumn(Index);
}

// The three overloads turn a getter's result into text, so that one Get signature serves flags,
// numbers and strings. Enums and Integers are cast to Int64 in the cases, because unconverted they
// match the bool and the Int64 overload equally well and the call would be ambiguous.
String Str(bool Value) { return Value ? "true" : "false"; }
String Str(Int64 Value) { return QString::number(Value); }
String Str(const String& Value) { return Value; }

// One property: how the test sets it on the first column (or the grid) and
// how it reads it back as text.
struct PropertyCase {
    // Serves as the label in failure traces; nothing is looked up by it, so a dotted name such as
    // "Title.Color" is free text.
    const char* Name;
    // Must leave the property at a value that differs from a newly made grid's, or the round-trip
    // test stops at its first check.
    std::function<void(TDBGridQz&)> Set;
    // Runs on three grids per case: the changed one, an untouched one and the loaded one. It
    // therefore has to cope with a grid where Set never ran, for instance one whose footer list is
    // still empty.
    std::function<String(TDBGridQz&)> Get;
};

// SET and GET are expressions pasted into two captureless lambdas, with c bound to the first
// column and g to the grid. A comma inside an argument has to stand within parentheses, as in
// SetOptions({a, b}); braces alone would not keep the preprocessor from splitting there. A GET
// that is already text passes through the String overload unchanged.
#define COLUMN_CASE(NAME, SET, GET)                                                                          \
    PropertyCase                                                                                             \
    {                                                                                                        \
        NAME, [](TDBGridQz& g) { TColumnQz* c = Col(g, 0); SET; },                                          \
            [](TDBGridQz& g) { TColumnQz* c = Col(g, 0); return Str(GET); }                                 \
    }
// The counterpart for values that belong to the grid itself, the column defaults and the sum list.
// Here only g is in scope, so the first column plays no part.
#define GRID_CASE(NAME, SET, GET)                                                                            \
    PropertyCase                                                                                             \
    {                                                                                                        \
        NAME, [](TDBGridQz& g) { SET; }, [](TDBGridQz& g) { return Str(GET); }                              \
    }

// Builds the table on the first call and hands out the same one afterwards. The lambdas capture
// nothing and work on the grid passed to them, so sharing the table carries no state from one use
// to the next.
const std::vector<PropertyCase>& Cases()
{
    // Some rows read more than a plain getter. Increment is multiplied by 10 before the cast, so
    // 0.5 reads as 5 where a bare cast would cut it to 0. LimitTextToListValues and
    // Title.SortMarker join two values, so that both must come back. Footers and
    // DropDownBox.Columns look at item 0 only when the count is 1; an untouched grid has no such
    // item and gives an empty string. Rows that set false do so because the new value has to
    // differ from the initial one.
    static const std::vector<PropertyCase> cases = {
        COLUMN_CASE("Alignment", c->SetAlignment(taRightJustify), Int64(c->GetAlignment())),
        COLUMN_CASE("AlwaysShowEditButton", c->SetAlwaysShowEditButton(true), c->GetAlwaysShowEditButton()),
        COLUMN_CASE("AutoDropDown", c->SetAutoDropDown(true), c->GetAutoDropDown()),
        COLUMN_CASE("AutoFitColWidth", c->SetAutoFitColWidth(false), c->GetAutoFitColWidth()),
        COLUMN_CASE("BiDiMode", c->SetBiDiMode(bdRightToLeft), Int64(c->GetBiDiMode())),
        COLUMN_CASE("ButtonStyle", c->SetButtonStyle(cbsEllipsis), Int64(c->GetButtonStyle())),
        COLUMN_CASE("CaseInsensitiveTextSearch", c->SetCaseInsensitiveTextSearch(false),
                    c->GetCaseInsensitiveTextSearch()),
        COLUMN_CASE("Checkboxes", c->SetCheckboxes(true), c->GetCheckboxes()),
        COLUMN_CASE("Color", c->SetColor(clYellow), Int64(c->GetColor())),
        COLUMN_CASE("DblClickNextVal", c->SetDblClickNextVal(true), c->GetDblClickNextVal()),
        COLUMN_CASE("DisplayFormat", c->SetDisplayFormat("#,##0.00"), c->GetDisplayFormat()),
        COLUMN_CASE("DropDownRows", c->SetDropDownRows(12), Int64(c->GetDropDownRows())),
        COLUMN_CASE("DropDownShowTitles", c->SetDropDownShowTitles(true), c->GetDropDownShowTitles()),
        COLUMN_CASE("DropDownSizing", c->SetDropDownSizing(true), c->GetDropDownSizing()),
        COLUMN_CASE("DropDownWidth", c->SetDropDownWidth(150), Int64(c->GetDropDownWidth())),
        COLUMN_CASE("EditMask", c->SetEditMask("999"), c->GetEditMask()),
        COLUMN_CASE("EndEllipsis", c->SetEndEllipsis(true), c->GetEndEllipsis()),
        COLUMN_CASE("Font", c->GetFont()->SetSize(15), Int64(c->GetFont()->GetSize())),
        COLUMN_CASE("HideDuplicates", c->SetHideDuplicates(true), c->GetHideDuplicates()),
        COLUMN_CASE("HighlightRequired", c->SetHighlightRequired(true), c->GetHighlightRequired()),
        COLUMN_CASE("ImeMode", c->SetImeMode(imOpen), Int64(c->GetImeMode())),
        COLUMN_CASE("ImeName", c->SetImeName("拼音"), c->GetImeName()),
        COLUMN_CASE("Increment", c->SetIncrement(0.5L), Str(Int64(c->GetIncrement() * 10))),
        COLUMN_CASE("KeyList", c->GetKeyList()->SetText("1\n2"), c->GetKeyList()->GetText()),
        COLUMN_CASE("Layout", c->SetLayout(tlCenter), Int64(c->GetLayout())),
        COLUMN_CASE("LimitTextToListValues", c->SetLimitTextToListValues(true),
                    Str(c->GetLimitTextToListValues()) + Str(c->GetLimitTextToListValuesStored())),
        COLUMN_CASE("LookupDisplayFields", c->SetLookupDisplayFields("NAME"), c->GetLookupDisplayFields()),
        COLUMN_CASE("MaxWidth", c->SetMaxWidth(300), Int64(c->GetMaxWidth())),
        COLUMN_CASE("MinWidth", c->SetMinWidth(20), Int64(c->GetMinWidth())),
        COLUMN_CASE("NotInKeyListIndex", c->SetNotInKeyListIndex(1), Int64(c->GetNotInKeyListIndex())),
        COLUMN_CASE("PickList", c->GetPickList()->SetText("收入\n支出"), c->GetPickList()->GetText()),
        COLUMN_CASE("ReadOnly", c->SetReadOnly(true), c->GetReadOnly()),
        COLUMN_CASE("ShowImageAndText", c->SetShowImageAndText(true), c->GetShowImageAndText()),
        COLUMN_CASE("Tag", c->SetTag(7), Int64(c->GetTag())),
        COLUMN_CASE("TextEditing", c->SetTextEditing(false), c->GetTextEditing()),
        COLUMN_CASE("ToolTips", c->SetToolTips(true), c->GetToolTips()),
        COLUMN_CASE("Visible", c->SetVisible(false), c->GetVisible()),
        COLUMN_CASE("Width", c->SetWidth(111), Int64(c->GetWidth())),
        COLUMN_CASE("WordWrap", c->SetWordWrap(true), c->GetWordWrap()),
        COLUMN_CASE("Footer", c->GetFooter()->SetValue("合计"), c->GetFooter()->GetValue()),
        COLUMN_CASE("Footers", c->GetFooters()->Add()->SetValue("小计"),
                    c->GetFooters()->GetCount() == 1 ? c->GetFooters()->GetItem(0)->GetValue() : String()),
        COLUMN_CASE("STFilter", c->GetSTFilter()->SetVisible(false), c->GetSTFilter()->GetVisible()),
        COLUMN_CASE("Title.Alignment", c->GetTitle()->SetAlignment(taCenter), Int64(c->GetTitle()->GetAlignment())),
        COLUMN_CASE("Title.Caption", c->GetTitle()->SetCaption("金额"), c->GetTitle()->GetCaption()),
        COLUMN_CASE("Title.Color", c->GetTitle()->SetColor(clAqua), Int64(c->GetTitle()->GetColor())),
        COLUMN_CASE("Title.EndEllipsis", c->GetTitle()->SetEndEllipsis(true), c->GetTitle()->GetEndEllipsis()),
        COLUMN_CASE("Title.Font", c->GetTitle()->GetFont()->SetSize(13), Int64(c->GetTitle()->GetFont()->GetSize())),
        COLUMN_CASE("Title.Hint", c->GetTitle()->SetHint("凭证金额"), c->GetTitle()->GetHint()),
        COLUMN_CASE("Title.ImageIndex", c->GetTitle()->SetImageIndex(2), Int64(c->GetTitle()->GetImageIndex())),
        COLUMN_CASE("Title.Orientation", c->GetTitle()->SetOrientation(tohVertical),
                    Int64(c->GetTitle()->GetOrientation())),
        COLUMN_CASE("Title.ShowImageAndText", c->GetTitle()->SetShowImageAndText(true),
                    c->GetTitle()->GetShowImageAndText()),
        COLUMN_CASE("Title.SortMarker", c->GetTitle()->SetSortMarker(smDownQz),
                    Str(Int64(c->GetTitle()->GetSortMarker())) + Str(Int64(c->GetTitle()->GetSortIndex()))),
        COLUMN_CASE("Title.TitleButton", c->GetTitle()->SetTitleButton(true), c->GetTitle()->GetTitleButton()),
        COLUMN_CASE("Title.ToolTips", c->GetTitle()->SetToolTips(true), c->GetTitle()->GetToolTips()),
        COLUMN_CASE("DropDownBox.AutoFitColWidths", c->GetDropDownBox()->SetAutoFitColWidths(false),
                    c->GetDropDownBox()->GetAutoFitColWidths()),
        COLUMN_CASE("DropDownBox.ColumnDefValues", c->GetDropDownBox()->GetColumnDefValues()->SetAutoDropDown(true),
                    c->GetDropDownBox()->GetColumnDefValues()->GetAutoDropDown()),
        COLUMN_CASE("DropDownBox.Columns", c->GetDropDownBox()->GetColumns()->Add()->SetFieldName("CODE"),
                    c->GetDropDownBox()->GetColumns()->GetCount() == 1
                        ? c->GetDropDownBox()->GetColumns()->GetItem(0)->GetFieldName()
                        : String()),
        COLUMN_CASE("DropDownBox.ListFieldNames", c->GetDropDownBox()->SetListFieldNames("NAME;CODE"),
                    c->GetDropDownBox()->GetListFieldNames()),
        COLUMN_CASE("DropDownBox.ListSourceAutoFilter", c->GetDropDownBox()->SetListSourceAutoFilter(true),
                    c->GetDropDownBox()->GetListSourceAutoFilter()),
        COLUMN_CASE("DropDownBox.ListSourceAutoFilterType",
                    c->GetDropDownBox()->SetListSourceAutoFilterType(lsftContainsQz),
                    Int64(c->GetDropDownBox()->GetListSourceAutoFilterType())),
        COLUMN_CASE("DropDownBox.Options", c->GetDropDownBox()->SetOptions({dlgRowLinesQz, dlgColumnResizeQz}),
                    Int64(c->GetDropDownBox()->GetOptions().Mask())),
        COLUMN_CASE("DropDownBox.SortLocal", c->GetDropDownBox()->SetSortLocal(true),
                    c->GetDropDownBox()->GetSortLocal()),
        COLUMN_CASE("DropDownBox.UseMultiTitle", c->GetDropDownBox()->SetUseMultiTitle(true),
                    c->GetDropDownBox()->GetUseMultiTitle()),
        GRID_CASE("ColumnDefValues.AlwaysShowEditButton", g.GetColumnDefValues()->SetAlwaysShowEditButton(true),
                  g.GetColumnDefValues()->GetAlwaysShowEditButton()),
        GRID_CASE("ColumnDefValues.AutoDropDown", g.GetColumnDefValues()->SetAutoDropDown(true),
                  g.GetColumnDefValues()->GetAutoDropDown()),
        GRID_CASE("ColumnDefValues.DblClickNextVal", g.GetColumnDefValues()->SetDblClickNextVal(true),
                  g.GetColumnDefValues()->GetDblClickNextVal()),
        GRID_CASE("ColumnDefValues.DropDownShowTitles", g.GetColumnDefValues()->SetDropDownShowTitles(true),
                  g.GetColumnDefValues()->GetDropDownShowTitles()),
        GRID_CASE("ColumnDefValues.DropDownSizing", g.GetColumnDefValues()->SetDropDownSizing(true),
                  g.GetColumnDefValues()->GetDropDownSizing()),
        GRID_CASE("ColumnDefValues.EndEllipsis", g.GetColumnDefValues()->SetEndEllipsis(true),
                  g.GetColumnDefValues()->GetEndEllipsis()),
        GRID_CASE("ColumnDefValues.HighlightRequired", g.GetColumnDefValues()->SetHighlightRequired(true),
                  g.GetColumnDefValues()->GetHighlightRequired()),
        GRID_CASE("ColumnDefValues.Layout", g.GetColumnDefValues()->SetLayout(tlBottom),
                  Int64(g.GetColumnDefValues()->GetLayout())),
        GRID_CASE("ColumnDefValues.ToolTips", g.GetColumnDefValues()->SetToolTips(true),
                  g.GetColumnDefValues()->GetToolTips()),
        GRID_CASE("ColumnDefValues.Footer", g.GetColumnDefValues()->GetFooter()->SetToolTips(true),
                  g.GetColumnDefValues()->GetFooter()->GetToolTips()),
        GRID_CASE("ColumnDefValues.Title.Alignment", g.GetColumnDefValues()->GetTitle()->SetAlignment(taRightJustify),
                  Int64(g.GetColumnDefValues()->GetTitle()->GetAlignment())),
        GRID_CASE("ColumnDefValues.Title.Color", g.GetColumnDefValues()->GetTitle()->SetColor(clMoneyGreen),
                  Int64(g.GetColumnDefValues()->GetTitle()->GetColor())),
        GRID_CASE("ColumnDefValues.Title.EndEllipsis", g.GetColumnDefValues()->GetTitle()->SetEndEllipsis(true),
                  g.GetColumnDefValues()->GetTitle()->GetEndEllipsis()),
        GRID_CASE("ColumnDefValues.Title.Orientation",
                  g.GetColumnDefValues()->GetTitle()->SetOrientation(tohVertical),
                  Int64(g.GetColumnDefValues()->GetTitle()->GetOrientation())),
        GRID_CASE("ColumnDefValues.Title.ShowImageAndText",
                  g.GetColumnDefValues()->GetTitle()->SetShowImageAndText(true),
                  g.GetColumnDefValues()->GetTitle()->GetShowImageAndText()),
        GRID_CASE("ColumnDefValues.Title.TitleButton", g.GetColumnDefValues()->GetTitle()->SetTitleButton(true),
                  g.GetColumnDefValues()->GetTitle()->GetTitleButton()),
        GRID_CASE("ColumnDefValues.Title.ToolTips", g.GetColumnDefValues()->GetTitle()->SetToolTips(true),
                  g.GetColumnDefValues()->GetTitle()->GetToolTips()),
        GRID_CASE("SumList.Active", g.GetSumList()->SetActive(true), g.GetSumList()->GetActive()),
        GRID_CASE("SumList.ExternalRecalc", g.GetSumList()->SetExternalRecalc(true),
                  g.GetSumList()->GetExternalRecalc()),
        GRID_CASE("SumList.VirtualRecords", g.GetSumList()->SetVirtualRecords(true),
                  g.GetSumList()->GetVirtualRecords()),
    };
    return cases;
}

#undef COLUMN_CASE
#undef GRID_CASE

// A grid with two persistent columns, AMOUNT and NAME.
std::unique_ptr<TDBGridQz> MakeGrid()
{
    // Made without an owner, so the returned pointer alone is responsible for freeing it.
    auto grid = std::make_unique<TDBGridQz>(nullptr);
    grid->SetName("Grid1");
    // Columns added by hand and given a field name are the persistent kind that gets stored. No
    // data source is attached, so nothing here depends on fields that exist.
    grid->GetColumns()->Add()->SetFieldName("AMOUNT");
    grid->GetColumns()->Add()->SetFieldName("NAME");
    return grid;
}

// Google Test builds a new fixture object for each test, so these tests share no grids and no
// driver.
class ColumnStreamTest : public ::testing::Test {
protected:
    // The grid class is registered before the test body and unregistered after it, in a matching
    // pair, so that the registration does not stay behind for other tests in the same program.
    void SetUp() override { RegisterClasses({TDBGridQz::StaticClass()}); }
    void TearDown() override { UnRegisterClass(TDBGridQz::StaticClass()); }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // grids, which are locals of the test bodies.
    TGuiDriver Driver;
};

} // namespace

// Each property set on its own grid, stored and read into a fresh grid,
// comes back; the value differs from a fresh grid's, so it travelled.
TEST_F(ColumnStreamTest, EveryPublishedPropertyComesBack)
{
    // The assertions that begin with ASSERT leave the whole test function, not just the current
    // round. After such a failure the remaining cases do not run, while a failed EXPECT lets the
    // loop go on.
    for (const PropertyCase& c : Cases()) {
        // All cases share the same assertion lines, so a failure could not be told apart without
        // the case's name in the trace.
        SCOPED_TRACE(c.Name);
        // New grids for each case keep a value set by one property from hiding the loss of
        // another.
        std::unique_ptr<TDBGridQz> source = MakeGrid();
        std::unique_ptr<TDBGridQz> fresh = MakeGrid();
        c.Set(*source);
        // Guards against an empty proof. If Set had no effect, source and loaded grid would agree
        // at the end without anything having been stored. For DropDownBox.Columns the source reads
        // "CODE" and the untouched grid an empty string, so the case may go on.
        ASSERT_NE(c.Get(*source), c.Get(*fresh)) << "the case sets no new value";
        // Starts without columns, unlike the other two grids, so both columns found after the load
        // must have come out of the stream.
        auto loaded = std::make_unique<TDBGridQz>(nullptr);
        Load(Store(source.get()), loaded.get());
        // Checked with ASSERT because the next lines fetch columns 0 and 1.
        ASSERT_EQ(loaded->GetColumns()->GetCount(), 2);
        // Both names are compared in every round, which shows that the changed property disturbs
        // neither the order of the columns nor the reading of the second one.
        EXPECT_EQ(Col(*loaded, 0)->GetFieldName(), "AMOUNT");
        EXPECT_EQ(Col(*loaded, 1)->GetFieldName(), "NAME");
        // The reference is what the source reads back, not the literal that was set. A getter that
        // returns list text in its own form, as may happen with line ends, therefore does not
        // matter.
        EXPECT_EQ(c.Get(*loaded), c.Get(*source));
    }
}

// A column with nothing of its own stores nothing that would freeze the
// grid's defaults: read back, it still follows them.
TEST_F(ColumnStreamTest, InheritedValuesStayInherited)
{
    std::unique_ptr<TDBGridQz> source = MakeGrid();
    auto loaded = std::make_unique<TDBGridQz>(nullptr);
    Load(Store(source.get()), loaded.get());
    TColumnQz* column = Col(*loaded, 0);
    // An empty mask means that the load marked no value as the column's own. A value that was
    // written needlessly would set its bit here.
    EXPECT_EQ(column->GetAssignedValues().Mask(), 0u);
    EXPECT_FALSE(column->GetTitle()->IsCaptionStored());
    // The grid's values change after the load, on purpose. A copy frozen into the column would
    // keep the old value, while an inherited one is looked up again and shows the new one.
    loaded->SetColor(clCream);
    loaded->GetColumnDefValues()->SetEndEllipsis(true);
    loaded->GetColumnDefValues()->GetTitle()->SetTitleButton(true);
    // The three checks follow three different sources: the grid's own colour, the column defaults
    // and the title part of the column defaults.
    EXPECT_EQ(column->GetColor(), clCream);
    EXPECT_TRUE(column->GetEndEllipsis());
    EXPECT_TRUE(column->GetTitle()->GetTitleButton());
}

// Columns the grid makes from the fields are made again, not stored; the
// drop-down box's columns likewise.
TEST_F(ColumnStreamTest, ColumnsMadeFromTheFieldsAreNotStored)
{
    // Data set, source and grid are declared in this order so that they are destroyed in reverse,
    // the grid before what it is attached to.
    TMemDataSet data(nullptr);
    data.AddColumn("AMOUNT", ftFloat);
    data.Open();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TDBGridQz grid(nullptr);
    // The grid has no columns of its own at this point, so attaching the source makes it create
    // one for the single field.
    grid.SetDataSource(&source);
    ASSERT_EQ(grid.GetColumns()->GetCount(), 1);
    // A precondition of the next check: had the grid counted its columns as customized, they would
    // be persistent and AMOUNT would rightly be in the stored text.
    ASSERT_FALSE(grid.GetColumns()->IsCustomized());
    EXPECT_FALSE(Store(&grid).contains("AMOUNT"));

    // The second half uses a grid whose own columns are persistent, so that only the drop-down
    // box's column is left out of the store.
    std::unique_ptr<TDBGridQz> persistent = MakeGrid();
    TColumnDropDownBoxQz* box = Col(*persistent, 0)->GetDropDownBox();
    box->GetColumns()->Add()->SetFieldName("CODE");
    // Turns the column added by hand into one that is not stored, the state that this file expects
    // of columns made from fields, without needing a list data set.
    box->GetColumns()->GetItem(0)->SetStored(false);
    EXPECT_FALSE(box->IsColumnsStored());
    // The search is for CODE, since AMOUNT and NAME belong to the grid's persistent columns and
    // have to be stored.
    EXPECT_FALSE(Store(persistent.get()).contains("CODE"));
    // Detaches the grid while source and data set still exist.
    grid.SetDataSource(nullptr);
}

// Assigning a drop-down box copies its grid's column defaults and its
// persistent columns; a box without persistent columns clears the copy's.
TEST_F(ColumnStreamTest, ADropDownBoxCopiesItsColumnsAndDefaults)
{
    std::unique_ptr<TDBGridQz> grid = MakeGrid();
    TColumnDropDownBoxQz* from = Col(*grid, 0)->GetDropDownBox();
    TColumnDropDownBoxQz* to = Col(*grid, 1)->GetDropDownBox();
    // Only the first column's box is changed, so whatever the second one shows below can have
    // arrived only through Assign.
    from->GetColumnDefValues()->SetDblClickNextVal(true);
    from->GetColumns()->Add()->SetFieldName("CODE");
    to->Assign(from);
    EXPECT_TRUE(to->GetColumnDefValues()->GetDblClickNextVal());
    // Exactly one column: the copy has the source's column and nothing besides.
    ASSERT_EQ(to->GetColumns()->GetCount(), 1);
    EXPECT_EQ(to->GetColumns()->GetItem(0)->GetFieldName(), "CODE");

    // The target still holds CODE from the first copy. The second Assign therefore has to empty
    // the list, not merely add nothing to it.
    from->GetColumns()->Clear();
    to->Assign(from);
    EXPECT_FALSE(to->IsColumnsStored());
}

// The drop-down box's events are published on the column: set by name, they
// are the handlers its drop-down grid fires; an empty value clears them.
TEST_F(ColumnStreamTest, DropDownBoxEventsAreReachedByName)
{
    std::unique_ptr<TDBGridQz> grid = MakeGrid();
    TColumnQz* column = Col(*grid, 0);
    // The popup grid is where the handlers end up. The test writes through the column by property
    // name and then looks at this object's events.
    TPopupDataGridQz* list = column->GetDataList();
    bool enabled = false;
    // The handler sets a flag, so calling the event on the list proves that it is this very
    // handler that arrived, not just that something is assigned.
    SetMethodProp(column, "OnDropDownBoxCheckButton",
                  TMethod(TCheckTitleQzBtnEvent([](TObject*, Integer, TAxisBarQz*, bool& Enabled) { Enabled = true; })));
    // Has to hold before the event is called on the next line.
    ASSERT_TRUE(list->OnCheckButton);
    list->OnCheckButton(list, 0, column, enabled);
    EXPECT_TRUE(enabled);

    // Pairs a property name on the column with a handler of the matching event type and a check of
    // the event on the popup grid. The handlers are empty because this part asks only whether one
    // is assigned.
    struct EventCase {
        const char* Name;
        TMethod Handler;
        std::function<bool()> Assigned;
    };
    const EventCase cases[] = {
        {"OnDropDownBoxCheckButton", TMethod(TCheckTitleQzBtnEvent([](TObject*, Integer, TAxisBarQz*, bool&) {})),
         [&] { return bool(list->OnCheckButton); }},
        {"OnDropDownBoxDrawColumnCell",
         TMethod(TDrawColumnQzCellEvent([](TObject*, const TRect&, Integer, TColumnQz*, TGridDrawState) {})),
         [&] { return bool(list->OnDrawColumnCell); }},
        {"OnDropDownBoxGetCellParams",
         TMethod(TGetCellQzParamsEvent([](TObject*, TColumnQz*, TFont*, TColor&, TGridDrawState) {})),
         [&] { return bool(list->OnGetCellParams); }},
        {"OnDropDownBoxTitleBtnClick", TMethod(TTitleQzClickEvent([](TObject*, Integer, TAxisBarQz*) {})),
         [&] { return bool(list->OnTitleBtnClick); }},
    };
    // OnDropDownBoxCheckButton still has its handler from above when its round starts. For that
    // event the set replaces a handler, and the check after clearing is the telling one.
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetMethodProp(column, c.Name, c.Handler);
        EXPECT_TRUE(c.Assigned());
        // Reads the property through the column as well, so both directions of the access by name
        // are covered.
        EXPECT_TRUE(GetMethodProp(column, c.Name).Assigned());
        // An empty TMethod has to reach the popup grid too; otherwise a cleared event would go on
        // firing.
        SetMethodProp(column, c.Name, TMethod());
        EXPECT_FALSE(c.Assigned());
    }
}
