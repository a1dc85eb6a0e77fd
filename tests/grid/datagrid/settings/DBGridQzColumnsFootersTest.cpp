// Column footers: their aggregates in the sum list, the footer texts per
// field type, their defaults, stored values, Assign and RestoreDefaults.
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "GridFixtures.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

namespace {

// A grid whose footer colour the tests set.
class TFooterGridQz : public TCustomDBGridQz {
    T_CLASS(TFooterGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    // The getter reads this field on each call, so a test can change the grid's default colour
    // after footers exist and see whether they follow it.
    TColor FooterColor = clWindow;
    TColor GetFooterColor() override { return FooterColor; }
};

// I integer, F float, C float with the currency flag, B BCD, S string,
// D date.
struct FooterData {
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TFooterGridQz> Grid{new TFooterGridQz(nullptr)};

    explicit FooterData(Integer ExtraRows = 0)
    {
        Data->AddColumn("I", ftInteger);
        Data->AddColumn("F", ftFloat);
        Data->AddColumn("C", ftFloat);
        Data->AddColumn("B", ftBCD);
        Data->AddColumn("S", ftString, 10);
        Data->AddColumn("D", ftDate);
        const double floats[] = {1.5, 2.25, 0, 3};
        const int ints[] = {10, 11, 11, 11};
        for (int i = 0; i < 4; ++i)
            Data->AddRow({Variant(ints[i]), Variant(floats[i]), Variant(floats[i] * 100), Variant(floats[i]),
                          Variant(QStringLiteral("s%1").arg(i)), VarFromDateTime(45356 + i)});
        // The extra rows hold zeros in the numeric fields, so they raise the record count but
        // leave the sums as they are. Averages do change, since they divide by the larger count.
        for (Integer i = 0; i < ExtraRows; ++i)
            Data->AddRow({Variant(0), Variant(0.0), Variant(0.0), Variant(0.0), Variant("x"), VarFromDateTime(45356)});
        Data->Open();
        static_cast<TFloatField*>(Data->FieldByName("C"))->SetCurrency(true);
        Source->SetDataSet(Data.get());
        Grid->SetDataSource(Source.get());
        // Aggregates are calculated only by an active list; a test that needs a field the data
        // lacks has to switch it off first.
        Grid->GetSumList()->SetActive(true);
    }
    // The grid goes first, while the data source and dataset it is attached to still exist,
    // whatever order the members are declared in.
    ~FooterData() { Grid.reset(); }

    TColumnQz* AddColumn(const String& FieldName)
    {
        TColumnQz* column = Grid->GetColumns()->Add();
        column->SetFieldName(FieldName);
        return column;
    }
    TDBSumCollection* Sums() { return Grid->GetSumList()->GetSumCollection(); }
    // The sum list as "operation:field" entries.
    QStringList SumEntries()
    {
        QStringList entries;
        for (Integer i = 0; i < Sums()->GetCount(); ++i)
            entries << QStringLiteral("%1:%2").arg(Sums()->SumAt(i)->GetGroupOperation()).arg(
                Sums()->SumAt(i)->GetFieldName());
        return entries;
    }
    String FooterText(TColumnQz* Column, Integer Row = 0)
    {
        String text;
        Grid->GetFooterValueText(Row, Column, text);
        return text;
    }
};

} // namespace

TEST(ColumnFooter, ValueTypeAndFieldNameKeepTheAggregateInTheSumList)
{
    TGuiDriver driver;
    FooterData d;
    TColumnQz* column = d.AddColumn("F");
    TColumnFooterQz* footer = column->GetFooter();

    // The steps build on each other and must keep their order. Counting drops the field from the
    // aggregate but not from the footer, so when the sum comes back after the static text it is
    // "0:I" again and not the column's F.
    struct Step {
        std::function<void()> Change;
        QStringList Expected;
    } steps[] = {
        {[&] { footer->SetValueType(fvtSum); }, {"0:F"}}, // empty FieldName: the column's field
        {[&] { footer->SetFieldName("I"); }, {"0:I"}},
        {[&] { footer->SetValueType(fvtAvg); }, {"1:I"}},
        {[&] { footer->SetValueType(fvtCount); }, {"2:"}},
        {[&] { footer->SetValueType(fvtStaticText); }, {}},
        {[&] { footer->SetValueType(fvtSum); }, {"0:I"}},
        {[&] { footer->SetValueType(fvtFieldValue); }, {}},
        {[&] { footer->SetValueType(fvtNon); }, {}},
    };
    for (Integer i = 0; i < Integer(std::size(steps)); ++i) {
        steps[i].Change();
        EXPECT_EQ(d.SumEntries(), steps[i].Expected) << "step " << i;
    }
}

TEST(ColumnFooter, CountFootersRegisterOneAggregateEachAndLeaveWithTheirFooter)
{
    TGuiDriver driver;
    FooterData d;
    TColumnQz* first = d.AddColumn("I");
    TColumnQz* second = d.AddColumn("F");
    // One count sits in the column's single footer, the other in an item of the second column's
    // Footers. Though they count the same records, they are not merged, so that each can leave
    // without affecting the other.
    first->GetFooter()->SetValueType(fvtCount);
    second->GetFooters()->Add()->SetValueType(fvtCount);
    EXPECT_EQ(d.SumEntries(), (QStringList{"2:", "2:"}));

    // Deleting the footer item takes its aggregate out of the list, and deleting the whole column
    // below does the same for its single footer. A leftover entry would keep being calculated for
    // a footer that no longer exists.
    delete second->GetFooters()->GetItem(0);
    EXPECT_EQ(d.SumEntries(), (QStringList{"2:"}));
    delete first;
    EXPECT_TRUE(d.SumEntries().isEmpty());
}

TEST(ColumnFooter, ReplacedSumListContentsAreNotFreedTwice)
{
    TGuiDriver driver;
    FooterData d;
    TColumnQz* column = d.AddColumn("F");
    column->GetFooter()->SetValueType(fvtSum);
    // Clearing the collection frees the aggregate from outside the footer. The footer has to
    // notice and drop its pointer, or it would later free or read an object that is gone.
    d.Sums()->Clear();
    EXPECT_EQ(column->GetFooter()->GetDBSum(), nullptr);
    // Creates the missing aggregate again from the footer's current value type and field, which
    // were not lost with the list.
    column->EnsureSumValues();
    EXPECT_EQ(d.SumEntries(), (QStringList{"0:F"}));
}

// Binding the column's field, when its name is set or when the grid first
// finds it, re-binds the footers that sum the column's own field.
TEST(ColumnFooter, AColumnFieldBoundLaterIsSummed)
{
    // The loop covers both ways a field can arrive. In the first pass the data is attached and
    // setting the name binds the field; in the second the name is set without data and the field
    // can be found only after the source is assigned.
    TGuiDriver driver;
    for (const bool sourceLater : {false, true}) {
        FooterData d;
        if (sourceLater)
            d.Grid->SetDataSource(nullptr);
        TColumnQz* column = d.AddColumn("");
        column->GetFooter()->SetValueType(fvtSum);
        // With neither the footer nor the column naming a field, the sum is already registered,
        // but with an empty field name. It is this entry that must later turn into "0:B" rather
        // than gain a second one beside it.
        EXPECT_EQ(d.SumEntries(), (QStringList{"0:"}));
        column->SetFieldName("B");
        if (sourceLater)
            d.Grid->SetDataSource(d.Source.get());
        EXPECT_EQ(d.FooterText(column), u"6.75"_qs) << sourceLater;
        EXPECT_EQ(d.SumEntries(), (QStringList{"0:B"})) << sourceLater;
    }
}

TEST(GridFooterText, SumsAndAveragesAreFormattedByFieldType)
{
    TGuiDriver driver;
    // FormatSettings is global, so the guard puts the old values back at the end of the test. The
    // symbol and the three decimals set here are what turn the sum 675 into ¥675.000.
    FormatSettingsGuard guard;
    FormatSettings.CurrencyString = u"¥"_qs;
    FormatSettings.CurrencyDecimals = 3;
    FormatSettings.CurrencyFormat = 0;
    FooterData d;
    static_cast<TNumericField*>(d.Data->FieldByName("I"))->SetDisplayFormat("");

    struct Case {
        const char* Field;
        TFooterValueType Type;
        const char* FooterFormat;
        const char* FieldFormat;
        String Expected;
    } cases[] = {
        // integers: the integral part without formats
        {"I", fvtSum, "", "", u"43"_qs},
        {"I", fvtAvg, "", "", u"10"_qs},
        {"I", fvtAvg, "0.00", "", u"10.75"_qs},
        {"I", fvtAvg, "", "0.0", u"10.8"_qs},
        {"I", fvtAvg, "0.00", "0.0", u"10.75"_qs},
        // floats: general, or the currency format with the record's symbol and decimals
        {"F", fvtSum, "", "", u"6.75"_qs},
        {"F", fvtAvg, "", "", u"1.6875"_qs},
        {"F", fvtSum, "#,##0.0", "", u"6.8"_qs},
        {"F", fvtSum, "", "0.000", u"6.750"_qs},
        {"C", fvtSum, "", "", u"¥675.000"_qs},
        // BCD: the field's format through FormatCurr
        {"B", fvtSum, "", "", u"6.75"_qs},
        {"B", fvtSum, "", "0.0", u"6.8"_qs},
        {"B", fvtAvg, "0.000", "", u"1.688"_qs},
        // other types
        {"D", fvtSum, "", "", u"0"_qs},
    };
    TColumnQz* column = d.AddColumn("I");
    TColumnFooterQz* footer = column->GetFooter();
    for (const Case& c : cases) {
        // The field's format outlives a case, so it is set anew each time, also when it is empty.
        // The date field is not numeric and has no such format, which is why the cast may give
        // null.
        if (auto* numeric = dynamic_cast<TNumericField*>(d.Data->FindField(c.Field)))
            numeric->SetDisplayFormat(c.FieldFormat);
        footer->SetFieldName(c.Field);
        footer->SetValueType(c.Type);
        footer->SetDisplayFormat(c.FooterFormat);
        EXPECT_EQ(d.FooterText(column), c.Expected) << c.Field << ' ' << c.Type << " '" << c.FooterFormat << "' '"
                                                    << c.FieldFormat << "'";
    }
}

// A sum over a field the data set lacks shows 0; the sum list, when
// active, refuses the field with the data set's error.
TEST(GridFooterText, ASumOverAMissingFieldShowsZero)
{
    TGuiDriver driver;
    for (const TFooterValueType type : {fvtSum, fvtAvg}) {
        FooterData d;
        // Must come before the unknown name is set: an active list would look the field up at once
        // and raise the dataset's error, as the activation further down shows.
        d.Grid->GetSumList()->SetActive(false);
        TColumnQz* column = d.AddColumn("I");
        TColumnFooterQz* footer = column->GetFooter();
        footer->SetValueType(type);
        footer->SetDisplayFormat("0.00");
        footer->SetFieldName("NOPE");
        // The text is a bare "0" although the format asks for two decimals, so the footer's format
        // is not applied when there is no field to sum.
        EXPECT_EQ(d.FooterText(column), u"0"_qs) << type;
        EXPECT_THROW(d.Grid->GetSumList()->SetActive(true), EDatabaseError) << type;
        // The failed activation must leave the footer usable, with the same text as before the
        // exception.
        EXPECT_EQ(d.FooterText(column), u"0"_qs) << type;
    }
}

TEST(GridFooterText, CountsFieldValuesStaticTextAndNothing)
{
    TGuiDriver driver;
    FooterData d(1230); // 1234 records
    TColumnQz* column = d.AddColumn("F");
    TColumnFooterQz* footer = column->GetFooter();
    // A field value footer shows the current record, so the cursor is put on the second row, which
    // differs from the first in both fields that are read.
    d.Data->First();
    d.Data->Next(); // F = 2.25, S = "s1"

    // The last entry sets a field and a value, yet shows nothing: with fvtNon neither is looked
    // at. The count takes its format from the footer, giving 1,234 for the 4 fixed and 1230 extra
    // rows.
    struct Case {
        TFooterValueType Type;
        const char* FieldName;
        const char* Format;
        const char* Value;
        String Expected;
    } cases[] = {
        {fvtCount, "", "", "", u"1234"_qs},
        {fvtCount, "", "#,##0", "", u"1,234"_qs},
        {fvtFieldValue, "S", "", "", u"s1"_qs},
        {fvtFieldValue, "F", "0.000", "", u"2.250"_qs},
        {fvtFieldValue, "", "", "", String()},
        {fvtFieldValue, "NOPE", "", "", String()}, // unknown: empty, no error
        {fvtStaticText, "", "", "合计 12.50", u"合计 12.50"_qs},
        {fvtNon, "F", "", "text", String()},
    };
    for (const Case& c : cases) {
        footer->SetValueType(c.Type);
        footer->SetFieldName(c.FieldName);
        footer->SetDisplayFormat(c.Format);
        footer->SetValue(c.Value);
        EXPECT_EQ(d.FooterText(column), c.Expected) << c.Type << ' ' << c.FieldName << " '" << c.Format << "'";
    }
    // A closed dataset has no record to read, so the field value is empty instead of raising an
    // error.
    d.Data->Close();
    footer->SetValueType(fvtFieldValue);
    footer->SetFieldName("S");
    EXPECT_EQ(d.FooterText(column), String());
}

TEST(GridFooterText, FooterRowsUseTheirItemOfFootersElseTheSingleFooter)
{
    TGuiDriver driver;
    FooterData d;
    TColumnQz* column = d.AddColumn("F");
    column->GetFooter()->SetValueType(fvtStaticText);
    column->GetFooter()->SetValue("single");
    // Footers has one item, so row 0 shows its sum, 6.75. Row 1 lies past the end of the
    // collection and falls back to the single footer's text.
    column->GetFooters()->Add()->SetValueType(fvtSum);
    EXPECT_EQ(d.FooterText(column, 0), u"6.75"_qs);
    EXPECT_EQ(d.FooterText(column, 1), u"single"_qs);
}

TEST(ColumnFooter, DefaultsFollowFieldGridAndColumnDefaultsUntilAssigned)
{
    TGuiDriver driver;
    FooterData d;
    TColumnQz* column = d.AddColumn("F"); // a float field: right-aligned
    TColumnFooterQz* footer = column->GetFooter();
    d.Grid->FooterColor = clMenu;
    d.Grid->GetFooterFont()->SetName("Courier New");
    d.Grid->GetFooterFont()->SetColor(clRed);

    // Nothing is assigned yet, so each look is taken from its own source: the alignment from the
    // float field, colour and font from the grid, and the tooltips from the column defaults.
    EXPECT_EQ(footer->GetAlignment(), taRightJustify);
    EXPECT_EQ(footer->GetColor(), clMenu);
    EXPECT_EQ(footer->GetFont()->GetName(), u"Courier New"_qs);
    EXPECT_EQ(footer->GetFont()->GetColor(), clRed);
    EXPECT_FALSE(footer->GetToolTips());
    // The default is changed after the footer was created and the footer follows, which shows that
    // defaults are looked up when asked for and not copied at creation.
    d.Grid->GetColumnDefValues()->GetFooter()->SetToolTips(true);
    EXPECT_TRUE(footer->GetToolTips());
    EXPECT_TRUE(footer->GetAssignedValues() == TColumnFooterValuesQz()) << "reading the font does not assign it";

    footer->SetAlignment(taCenter);
    footer->SetColor(clYellow);
    // Changing one font property makes the whole font the footer's own. That is why its name stays
    // Courier New below, although only the size was set and the grid has moved on to Arial.
    footer->GetFont()->SetSize(20);
    footer->SetToolTips(false);
    d.Grid->FooterColor = clAqua;
    d.Grid->GetFooterFont()->SetName("Arial");
    d.Grid->GetColumnDefValues()->GetFooter()->SetToolTips(true);
    EXPECT_EQ(footer->GetAlignment(), taCenter);
    EXPECT_EQ(footer->GetColor(), clYellow);
    EXPECT_EQ(footer->GetFont()->GetName(), u"Courier New"_qs);
    EXPECT_FALSE(footer->GetToolTips());

    // Dropping the assigned values brings back the defaults as they are now, clAqua and Arial, not
    // those in force when the footer was made.
    footer->RestoreDefaults();
    EXPECT_TRUE(footer->GetAssignedValues() == TColumnFooterValuesQz());
    EXPECT_EQ(footer->GetAlignment(), taRightJustify);
    EXPECT_EQ(footer->GetColor(), clAqua);
    EXPECT_EQ(footer->GetFont()->GetName(), u"Arial"_qs);
    EXPECT_TRUE(footer->GetToolTips());
}

TEST(ColumnFooter, StoredWhenAssignedAndDifferentFromTheDefault)
{
    TGuiDriver driver;
    FooterData d;
    TColumnFooterQz* footer = d.AddColumn("S")->GetFooter(); // left-aligned field
    d.Grid->FooterColor = clMenu;

    // The cases run in order on one footer, and a null Assign checks the property before it is
    // touched. Assigning the default itself is not enough to be stored: left alignment equals that
    // of the string field, and clMenu equals the grid's footer colour.
    struct Case {
        const char* Property;
        std::function<void()> Assign;
        bool Stored;
    } cases[] = {
        {"Alignment", nullptr, false},
        {"Alignment", [&] { footer->SetAlignment(taLeftJustify); }, false}, // the default itself
        {"Alignment", [&] { footer->SetAlignment(taCenter); }, true},
        {"Color", [&] { footer->SetColor(clMenu); }, false},
        {"Color", [&] { footer->SetColor(clRed); }, true},
        {"Font", nullptr, false},
        {"Font", [&] { footer->GetFont()->SetSize(15); }, true},
        {"ToolTips", nullptr, false},
        {"ToolTips", [&] { footer->SetToolTips(false); }, false}, // an explicit False is not stored
        {"ToolTips", [&] { footer->SetToolTips(true); }, true},
    };
    for (const Case& c : cases) {
        if (c.Assign)
            c.Assign();
        EXPECT_EQ(IsStoredProp(footer, String(c.Property)), c.Stored) << c.Property;
    }
    // These three have no such condition and count as stored even while they are empty.
    for (const char* always : {"DisplayFormat", "FieldName", "Value"})
        EXPECT_TRUE(IsStoredProp(footer, String(always))) << always;
}

TEST(ColumnFooter, AssignCopiesOnlyAssignedLooksAndEveryValue)
{
    TGuiDriver driver;
    FooterData d;
    TColumnFooterQz* source = d.AddColumn("F")->GetFooter();
    TColumnFooterQz* target = d.AddColumn("I")->GetFooter();
    // The target gets an assigned alignment and the source none, so the copy must not reset the
    // target to the source's default.
    target->SetAlignment(taCenter);
    source->SetColor(clRed);
    source->SetValueType(fvtAvg);
    source->SetFieldName("B");
    source->SetValue("v");
    source->SetDisplayFormat("0.0");
    source->SetWordWrap(true);
    source->SetEndEllipsis(true);

    target->Assign(source);
    EXPECT_EQ(target->GetAlignment(), taCenter) << "the source's alignment is not assigned";
    EXPECT_EQ(target->GetColor(), clRed);
    EXPECT_FALSE(target->IsFontStored());
    EXPECT_EQ(target->GetValueType(), fvtAvg);
    EXPECT_EQ(target->GetFieldName(), u"B"_qs);
    EXPECT_EQ(target->GetValue(), u"v"_qs);
    EXPECT_EQ(target->GetDisplayFormat(), u"0.0"_qs);
    EXPECT_TRUE(target->GetWordWrap());
    EXPECT_TRUE(target->GetEndEllipsis());
    // Tooltips are the exception among the looks: the source never assigned them, but Assign sets
    // them on the target, which from then on no longer follows the column defaults.
    EXPECT_TRUE(target->GetAssignedValues().Contains(cfvToolTipsQz));
    // Copying the value type and field also registers the target's aggregate. Both footers now
    // average B, the second one in a column whose own field is I.
    EXPECT_EQ(d.SumEntries(), (QStringList{"1:B", "1:B"}));
}

// Each of the three group-footer value events: the column's handler runs
// first and the grid's only when the column's left Processed False; while
// the grid loads neither runs.
TEST(GroupFooterEvents, TheColumnAnswersFirstAndTheGridOnlyWhenItDidNot)
{
    struct Case {
        const char* Name;
        bool ColumnHandler;
        bool ColumnProcesses;
        bool Loading;
        std::vector<String> Calls;
        Integer Value;
    };
    // The value starts at 1, and the result shows who ran and in what order. Column then grid
    // gives (1 + 1) * 10 = 20, while the reverse order would give 11. The column alone gives 2,
    // the grid alone 10, and neither leaves 1.
    const Case cases[] = {
        {"both", true, false, false, {"column", "grid"}, 20},
        {"column processed", true, true, false, {"column"}, 2},
        {"grid alone", false, false, false, {"grid"}, 10},
        {"loading", true, false, true, {}, 1},
    };
    for (const Case& c : cases) {
        TDBGridQz grid(nullptr);
        TColumnQz* column = grid.GetColumns()->Add();
        TGridDataGroupFooterQz* footer = grid.GetDataGrouping()->GetFooters()->Add();
        TGridDataGroupFooterColumnItemQz* item = footer->GetColumnItems()->FindColumnItem(column);
        TGroupDataTreeNodeQz node;
        std::vector<String> calls;
        // Each handler checks what it is given, then changes the value the
        // way only it does: the column adds 1, the grid multiplies by 10.
        const auto answer = [&](const char* Who, TCustomDBGridQz* Grid, TColumnQz* Column,
                                TGridDataGroupFooterQz* GroupFooter, TGridDataGroupFooterColumnItemQz* Item,
                                Variant& Value, bool& Processed) {
            EXPECT_EQ(Grid, &grid);
            EXPECT_EQ(Column, column);
            EXPECT_EQ(GroupFooter, footer);
            EXPECT_EQ(Item, item);
            calls.push_back(QString::fromLatin1(Who));
            const bool isColumn = calls.back() == "column";
            Value = isColumn ? Variant(Value.AsInteger() + 1) : Variant(Value.AsInteger() * 10);
            // The grid's handler leaves the flag alone, so its final state is what the column
            // decided, or False when no column handler ran.
            if (isColumn)
                Processed = c.ColumnProcesses;
        };
        if (c.ColumnHandler) {
            // Only the aggregate event also passes the tree node, so it is checked here and the
            // shared helper covers the arguments the three events have in common.
            column->OnDataGroupFooterAggregateValue = [&](TCustomDBGridQz* G, TColumnQz* C, TGridDataGroupFooterQz* F,
                                                          TGridDataGroupFooterColumnItemQz* I, Variant& V,
                                                          TGroupDataTreeNodeQz* N, bool& P) {
                EXPECT_EQ(N, &node);
                answer("column", G, C, F, I, V, P);
            };
            column->OnDataGroupFooterFinalizeValue = [&](TCustomDBGridQz* G, TColumnQz* C, TGridDataGroupFooterQz* F,
                                                         TGridDataGroupFooterColumnItemQz* I, Variant& V,
                                                         bool& P) { answer("column", G, C, F, I, V, P); };
            column->OnDataGroupFooterToDisplayText = [&](TCustomDBGridQz* G, TColumnQz* C, TGridDataGroupFooterQz* F,
                                                         TGridDataGroupFooterColumnItemQz* I, Variant& V, String& D,
                                                         bool& P) {
                // Each display text handler appends its own letter, so the text shows that both
                // worked on the same string, one after the other.
                D += "c";
                answer("column", G, C, F, I, V, P);
            };
        }
        grid.OnDataGroupFooterAggregateValue = [&](TCustomDBGridQz* G, TColumnQz* C, TGridDataGroupFooterQz* F,
                                                   TGridDataGroupFooterColumnItemQz* I, Variant& V, TGroupDataTreeNodeQz* N,
                                                   bool& P) {
            EXPECT_EQ(N, &node);
            answer("grid", G, C, F, I, V, P);
        };
        grid.OnDataGroupFooterFinalizeValue = [&](TCustomDBGridQz* G, TColumnQz* C, TGridDataGroupFooterQz* F,
                                                  TGridDataGroupFooterColumnItemQz* I, Variant& V,
                                                  bool& P) { answer("grid", G, C, F, I, V, P); };
        grid.OnDataGroupFooterToDisplayText = [&](TCustomDBGridQz* G, TColumnQz* C, TGridDataGroupFooterQz* F,
                                                  TGridDataGroupFooterColumnItemQz* I, Variant& V, String& D, bool& P) {
            D += "g";
            answer("grid", G, C, F, I, V, P);
        };
        // The loading state has to last through all three events, as it is what keeps the handlers
        // from running. EndLoad closes it again before the grid is destroyed.
        if (c.Loading)
            grid.BeginLoad();
        // Every event starts with an empty call list, a value of 1 and a cleared flag. A value
        // carried over from the previous event would change the arithmetic the cases rely on.
        for (int event = 0; event < 3; ++event) {
            calls.clear();
            Variant value(1);
            String text;
            bool processed = false;
            if (event == 0)
                grid.DoDataGroupFooterAggregateValue(column, footer, item, value, &node, processed);
            else if (event == 1)
                grid.DoDataGroupFooterFinalizeValue(column, footer, item, value, processed);
            else
                grid.DoDataGroupFooterToDisplayText(column, footer, item, value, text, processed);
            EXPECT_EQ(calls, c.Calls) << c.Name << " event " << event;
            EXPECT_EQ(value.AsInteger(), c.Value) << c.Name << " event " << event;
            // Works for all cases because those without a running column handler have
            // ColumnProcesses set to false, which is also the flag's starting value.
            EXPECT_EQ(processed, c.ColumnProcesses) << c.Name << " event " << event;
            if (event == 2) {
                // Builds the expected text from the first letters of the expected calls: "cg" when
                // both run, "c" or "g" for one alone, and empty while loading.
                String shown;
                for (const String& who : c.Calls)
                    shown += who.left(1);
                EXPECT_EQ(text, shown) << c.Name;
            }
        }
        if (c.Loading)
            grid.EndLoad();
    }
}
