// The data grid's layout-storage interceptors (column order as text, a
// column's width) and the quoted value list of list-based filters.
#include "DBGridQzGrid.h"
#include "DBGridQzStorage.h"

#include <gtest/gtest.h>

namespace {

struct ColumnsFixture {
    TDBGridQz Grid{nullptr};

    explicit ColumnsFixture(std::initializer_list<const char*> Names)
    {
        for (const char* name : Names)
            Grid.GetColumns()->Add()->SetFieldName(QString::fromUtf8(name));
    }

    String Order()
    {
        QStringList names;
        for (Integer i = 0; i < Grid.GetColumns()->GetCount(); ++i) {
            TColumnQz* column = Grid.GetColumns()->GetColumn(i);
            names.append(column->GetFieldName() + QString::number(column->GetID()));
        }
        return names.join(QLatin1Char(' '));
    }
};

} // namespace

TEST(GridStorage, ColumnsIndexRoundTrip)
{
    ColumnsFixture f({"A", "B,C", "D E", "say \"hi\"", ""});
    TColumnsQzPropertyInterceptor interceptor(f.Grid.GetColumns());
    const String text = interceptor.GetColumnsIndex();
    EXPECT_EQ(text, QStringLiteral("\"A\",\"B,C\",\"D E\",\"say \"\"hi\"\"\",\"\""));

    // Reversed, then written back: the order follows the text exactly.
    const String before = f.Order();
    for (Integer i = 0; i < f.Grid.GetColumns()->GetCount(); ++i)
        f.Grid.GetColumns()->GetColumn(0)->SetIndex(f.Grid.GetColumns()->GetCount() - 1 - i);
    ASSERT_NE(f.Order(), before);
    interceptor.SetColumnsIndex(text);
    EXPECT_EQ(f.Order(), before);
    EXPECT_EQ(interceptor.GetColumnsIndex(), text);
}

TEST(GridStorage, ColumnsIndexDuplicateAndUnknownNames)
{
    struct Case {
        std::initializer_list<const char*> Columns;
        const char* Text;
        const char* Expected; // field name + collection ID
    } cases[] = {
        // Each listed "A" moves the first column named A of the moment, so
        // the second one is never moved by name.
        {{"A", "B", "A"}, R"("B","A","A")", "B1 A2 A0"},
        {{"A", "B", "A"}, R"("A","B","A")", "B1 A2 A0"},
        // An unknown name leaves a gap: the next names go after it.
        {{"A", "B", "C"}, R"("X","C","A")", "C2 B1 A0"},
        // A gap at the end stops at the last place.
        {{"A", "B", "C"}, R"("X","C","B","A")", "C2 B1 A0"},
        // Names compare case-sensitively; unquoted names are split at blanks.
        {{"a", "b c", "b", "c"}, R"(c,b c,"A")", "b2 a0 c3 b c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        ColumnsFixture f(c.Columns);
        TColumnsQzPropertyInterceptor interceptor(f.Grid.GetColumns());
        interceptor.SetColumnsIndex(QString::fromUtf8(c.Text));
        EXPECT_EQ(f.Order(), QString::fromUtf8(c.Expected));
    }
}

TEST(GridStorage, WidthUnderAutoFitChangesOnlyTheRememberedWidth)
{
    ColumnsFixture f({"A"});
    TColumnQz* column = f.Grid.GetColumns()->GetColumn(0);
    column->SetWidth(80);
    TColumnQzPropertyInterceptor interceptor(column);

    interceptor.SetWidth(120);
    EXPECT_EQ(column->GetWidth(), 120);

    f.Grid.SetAutoFitColWidths(true);
    interceptor.SetWidth(150);
    EXPECT_EQ(column->GetWidth(), 120);
    EXPECT_EQ(column->GetAutoFitRememberedWidth(), 150);
    EXPECT_EQ(interceptor.GetWidth(), 150);

    // The column's own limits still apply without auto-fit.
    f.Grid.SetAutoFitColWidths(false);
    column->SetMaxWidth(100);
    interceptor.SetWidth(300);
    EXPECT_EQ(column->GetWidth(), 100);
}

TEST(GridStorage, VariantToQuotedCommaText)
{
    struct Case {
        Variant Value;
        const char* Expected;
    } cases[] = {
        {VarArrayOf({Variant("a"), Variant("b")}), "'a','b'"},
        {VarArrayOf({Variant(1), Variant(2.5), Null()}), "'1','2.5',''"},
        {VarArrayOf({Variant("O'Brien")}), "'O''Brien'"},
        {VarArrayOf({}), ""},
        {Variant("O'Brien"), "O'Brien"},
        {Variant(7), "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(VariantToQuotedCommaText(c.Value), QString::fromUtf8(c.Expected));
    }
}
