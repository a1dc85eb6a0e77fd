// The grid's data-set filter text: the exact text for the column filters,
// read back by the data set's own filter, also under a comma decimal
// separator and with a "]" in a field name.
#include "DBFilter.h"
#include "DbUtilsQz.h"
#include "FilterGridFixture.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

String Built(TCustomDBGridQz* Grid, bool LikeSyntax = true, bool NullStyle = false, bool UseFieldOrigin = false,
             TSTFilterDateLiteralProcQz DateLiteral = nullptr)
{
    String text = QStringLiteral("stale");
    BuildGridFilterString(Grid, WriteSTFilterCondition, DateLiteral, UseFieldOrigin, LikeSyntax, NullStyle, text);
    return text;
}

std::vector<Integer> SelectedIds(TDataSet* DataSet, const String& Filter)
{
    DataSet->SetFilter(Filter);
    DataSet->SetFiltered(true);
    std::vector<Integer> ids;
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
        ids.push_back(DataSet->FieldByName("ID")->GetAsInteger());
    DataSet->SetFiltered(false);
    return ids;
}

void HashDate(TDataSet*, const Variant& Value, String& Text)
{
    Text = u'#' + FormatDateTime(QStringLiteral("yyyy-mm-dd"), VarToDateTime(Value)) + u'#';
}

} // namespace

TEST(FilterBuilder, ColumnFiltersBecomeOneDataSetFilter)
{
    FilterGridForm f;
    struct Case {
        std::vector<std::pair<const char*, const char16_t*>> Filters; // column, typed text
        bool LikeSyntax;
        bool NullStyle;
        const char16_t* Expected;
    };
    const Case cases[] = {
        {{}, true, false, u""},
        {{{"PRICE", u"> 5"}}, true, false, u" [PRICE] > 5 "},
        {{{"NAME", u"=x"}, {"PRICE", u"< 3"}}, true, false, u" [NAME] = 'x' AND  [PRICE] < 3 "},
        {{{"NAME", u"x"}}, true, false, u" [NAME] Like 'x' "},
        {{{"NAME", u"x"}}, false, false, u" [NAME] = 'x' "},
        {{{"NAME", u"!~x%"}}, true, false, u" Not ( [NAME] Like 'x%') "},
        {{{"NAME", u"!~x%"}}, false, false, u" [NAME] <> 'x%' "},
        {{{"PRICE", u"> 1 or < 0"}}, true, false, u"( [PRICE] > 1 OR [PRICE] < 0) "},
        {{{"PRICE", u"> 1 and < 9.5"}}, true, false, u" [PRICE] > 1 AND [PRICE] < 9.5 "},
        {{{"PRICE", u"in (2.5,null)"}}, true, false, u" ([PRICE] = 2.5 OR [PRICE] Is Null) "},
        {{{"NAME", u"not in ('a','b')"}}, true, false, u" NOT ([NAME] = 'a' OR [NAME] = 'b') "},
        {{{"NAME", u"=null"}}, true, false, u" [NAME] IS NULL "},
        {{{"NAME", u"=null"}}, true, true, u" [NAME] = NULL "},
        {{{"NAME", u"<>null"}}, true, false, u" [NAME] IS NOT NULL "},
        {{{"NAME", u"<>null"}}, true, true, u" [NAME] <> NULL "},
        {{{"NAME", u"='O''Neil'"}}, true, false, u" [NAME] = 'O''Neil' "},
        {{{"NAME", u"~现金%"}, {"ACTIVE", u"=True"}}, true, false, u" [NAME] Like '现金%' AND  [ACTIVE] = 'True' "},
        {{{"BORN", u">=2024-03-05 08:30:00"}}, true, false, u" [BORN] >= '2024-03-05 08:30:00' "},
        {{{"BORN", u"=2024-03-05"}}, true, false, u" [BORN] = '2024-03-05' "},
        // A lookup column filters its key field by the key of the typed
        // name; a pick-list column by the key of the picked text.
        {{{"CUSTOMER", u"李四"}}, true, false, u" [CUST_ID] = '2' "},
        {{{"ID", u"in (一,三)"}}, true, false, u" ([ID] = '1' OR [ID] = '3') "},
    };
    for (const Case& c : cases) {
        f.ClearFilters();
        for (auto [column, text] : c.Filters)
            f.Filter(column)->SetExpressionText(String::fromUtf16(text));
        const String built = Built(f.Grid, c.LikeSyntax, c.NullStyle);
        EXPECT_EQ(built, String::fromUtf16(c.Expected)) << String::fromUtf16(c.Expected).toStdString();
        if (!c.NullStyle && !built.isEmpty())
            EXPECT_NO_THROW(SelectedIds(f.Items.Items.get(), built)) << built.toStdString();
    }
}

TEST(FilterBuilder, FieldNamesDataSetsAndLiterals)
{
    FilterGridForm f;
    // Without a data set there is nothing to filter.
    f.Filter("PRICE")->SetExpressionText("> 5");
    f.Grid->SetDataSource(nullptr);
    EXPECT_EQ(Built(f.Grid), String());
    f.Grid->SetDataSource(f.Items.Source.get());

    // The field's origin when asked for, unless DataField names the field.
    f.Items.Field("PRICE")->SetOrigin("ITEMS.PRICE");
    EXPECT_EQ(Built(f.Grid, true, false, true), QStringLiteral(" [ITEMS.PRICE] > 5 "));
    EXPECT_EQ(Built(f.Grid, true, false, false), QStringLiteral(" [PRICE] > 5 "));
    f.Filter("PRICE")->SetDataField("COST");
    EXPECT_EQ(Built(f.Grid, true, false, true), QStringLiteral(" [COST] > 5 "));
    f.ClearFilters();

    // A given date-literal procedure writes the dates.
    f.Filter("BORN")->SetExpressionText("<2024-03-06");
    EXPECT_EQ(Built(f.Grid, true, false, false, HashDate), QStringLiteral(" [BORN] < #2024-03-06# "));
    f.ClearFilters();

    // A filter of kind none, or a column without a field, adds nothing.
    TSTFilterExpressionQz& name = f.Filter("NAME")->Expression();
    name.FirstOp = stfoEqualQz;
    name.FirstValue = String("x");
    name.DataKind = stfvkNoneQz;
    TSTFilterExpressionQz& none = f.Filter("")->Expression();
    none = TSTFilterExpressionQz{stfvkStringQz, stfoEqualQz, String("x")};
    EXPECT_EQ(Built(f.Grid), String());

    // Several key fields: one equality per field, integers quoted, Doubles
    // bare; an IN list of key tuples.
    name.DataKind = stfvkStringQz;
    f.Filter("NAME")->SetDataField("K1;K2");
    name.FirstValue = VarArrayOf({Variant(1), Variant(2)});
    EXPECT_EQ(Built(f.Grid), QStringLiteral("(  [K1] = '1' AND  [K2] = '2' ) "));
    name.FirstValue = VarArrayOf({Variant(1), Variant(2.5)});
    EXPECT_EQ(Built(f.Grid), QStringLiteral("(  [K1] = '1' AND  [K2] = 2.5 ) "));
    name.FirstOp = stfoNotInQz;
    name.FirstValue = VarArrayOf({VarArrayOf({Variant(1), Variant(2)}), VarArrayOf({Variant(3), Null()})});
    EXPECT_EQ(Built(f.Grid), QStringLiteral(" NOT ((  [K1] = '1' AND  [K2] = '2' ) OR (  [K1] = '3' AND  [K2] = '' )) "));
    name.FirstOp = stfoNullQz;
    EXPECT_EQ(Built(f.Grid), QStringLiteral("(  [K1] IS NULL AND  [K2] IS NULL ) "));
}

// A "]" in a field name is doubled inside the brackets, so the data set
// filters on that field and the rest of the text keeps its meaning.
TEST(FilterBuilder, AClosingBracketInAFieldNameStaysInsideTheName)
{
    FilterGridForm f;
    TMemDataSet data(nullptr);
    data.AddColumn("ID", ftInteger);
    data.AddColumn("a]b", ftWideString, 10);
    data.AddRow({Variant(1), Variant("x")});
    data.AddRow({Variant(2), Variant("y")});
    data.Open();
    f.Filter("NAME")->SetDataField("a]b");
    f.Filter("NAME")->SetExpressionText("=y or =z");
    const String built = Built(f.Grid);
    EXPECT_EQ(built, QStringLiteral("( [a]]b] = 'y' OR [a]]b] = 'z') "));
    EXPECT_EQ(SelectedIds(&data, built), std::vector<Integer>{2});
}

// Literals are written the same whatever the decimal separator, and the
// data set reads them the same.
TEST(FilterBuilder, LiteralsDoNotFollowTheDecimalSeparator)
{
    FilterGridForm f;
    const auto restore = qScopeGuard([] { FormatSettings = TFormatSettings(); });
    std::vector<String> texts;
    std::vector<std::vector<Integer>> selected;
    for (Char separator : {u'.', u','}) {
        FormatSettings.DecimalSeparator = separator;
        f.ClearFilters();
        f.Filter("PRICE")->SetExpressionText(separator == u'.' ? QStringLiteral(">2.5") : QStringLiteral(">2,5"));
        f.Filter("BORN")->SetExpressionText(">=2024-03-05 08:30:00");
        texts.push_back(Built(f.Grid));
        selected.push_back(SelectedIds(f.Items.Items.get(), texts.back()));
    }
    EXPECT_EQ(texts[0], QStringLiteral(" [PRICE] > 2.5 AND  [BORN] >= '2024-03-05 08:30:00' "));
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(selected[0], std::vector<Integer>{2});
    EXPECT_EQ(selected[1], selected[0]);
}

TEST(FilterBuilder, LiteralsOfEachValueType)
{
    const std::pair<Variant, const char16_t*> cases[] = {
        {Variant(2.5), u"2.5"},
        {Variant(-1e20), u"-1E20"},
        {Variant(7), u"'7'"},
        {Variant(true), u"'True'"},
        {Null(), u"''"},
        {Variant("It's 现金"), u"'It''s 现金'"},
        {VarFromDateTime(45356.5), u"'2024-03-05 12:00:00'"},
        {VarFromDateTime(45356), u"'2024-03-05'"},
    };
    for (const auto& [value, expected] : cases) {
        String text;
        FormatSTFilterValue(value, text, nullptr, nullptr);
        EXPECT_EQ(text, String::fromUtf16(expected));
        EXPECT_NO_THROW(TFilterExpression(QStringLiteral("[F] = ") + text)) << text.toStdString();
    }
}
