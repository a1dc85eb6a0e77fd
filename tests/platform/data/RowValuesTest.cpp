// A row's values packed into one block read back as the Variants they were
// made from, whatever their kind and size, and copies stand on their own.
#include "RowValues.h"

#include <gtest/gtest.h>

namespace {

void ExpectSame(const Variant& actual, const Variant& expected)
{
    EXPECT_EQ(actual.VType(), expected.VType());
    if (!VarIsArray(expected))
        EXPECT_EQ(VarToStr(actual), VarToStr(expected));
}

} // namespace

TEST(RowValues, EveryKindOfValueReadsBackUnchanged)
{
    const std::vector<Variant> values = {
        Null(), Variant(), Variant(42), Variant(Int64(1) << 40), Variant(-2.5), Variant(true),
        Variant(Currency::FromRaw(12345)), Variant(String()), Variant(QStringLiteral(u"摘要第1笔")),
        VarArrayOf({Variant(1), Variant(QStringLiteral("two"))}), Variant(String(70000, u'x'))};
    const TRowValues row = TRowValues::Of(values);
    ASSERT_EQ(row.Count(), int(values.size()));
    for (int i = 0; i < row.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row.Type(i), values[i].VType());
        ExpectSame(row.Value(i), values[i]);
    }
    EXPECT_EQ(VarToStr(VarArrayGet(row.Value(9), 1)), QStringLiteral("two"));
}

TEST(RowValues, BuilderIntegersCopiesAndNulls)
{
    TRowValuesBuilder builder;
    builder.AddInteger(7);
    builder.AddInteger(Int64(1) << 33);
    builder.AddText("日期");
    builder.AddFloat(0.5);
    builder.AddNull();
    TRowValues row = builder.Finish();
    EXPECT_EQ(row.Type(0), varInteger);
    EXPECT_EQ(row.Type(1), varInt64);
    EXPECT_EQ(row.Value(2).AsString(), QStringLiteral(u"日期"));
    EXPECT_EQ(row.Value(3).AsDouble(), 0.5);
    EXPECT_TRUE(VarIsNull(row.Value(4)));
    String text;
    EXPECT_TRUE(row.Text(2, text));
    EXPECT_EQ(text, QStringLiteral(u"日期"));
    EXPECT_FALSE(row.Text(0, text));
    EXPECT_TRUE(row.Text(4, text)); // Null reads as the empty text
    EXPECT_TRUE(text.isEmpty());
    std::string_view utf8;
    EXPECT_TRUE(row.Utf8(2, utf8));
    EXPECT_EQ(utf8, "日期");
    EXPECT_FALSE(row.Utf8(4, utf8));

    // A value copied from another row, and a copy that outlives its source.
    builder.AddFrom(row.View(), 2);
    builder.Add(VarArrayOf({Variant(3)}));
    auto source = std::make_unique<TRowValues>(builder.Finish());
    const TRowValues copy = *source;
    source.reset();
    EXPECT_EQ(copy.Value(0).AsString(), QStringLiteral(u"日期"));
    EXPECT_EQ(VarArrayGet(copy.Value(1), 0).AsInteger(), 3);

    const TRowValues nulls = TRowValues::Nulls(3);
    EXPECT_EQ(nulls.Count(), 3);
    EXPECT_TRUE(VarIsNull(nulls.Value(2)));
    EXPECT_EQ(TRowValues().Count(), 0);
}

// Rows kept one after another in an arena read back whole: texts repeated
// from earlier rows (near enough to refer to or not), rows that cross from
// one chunk into the next, and a row larger than a chunk; a copy of a row
// stands on its own once the arena is gone.
TEST(RowValues, ArenaRowsReadBackWholeAcrossChunks)
{
    const std::string big(3 << 20, 'x');
    const std::string far(70000, 'y');
    auto text = [&](int i) -> std::string {
        return i == 20000 ? big : i % 10000 == 1 ? far : std::string(i % 300, char('a' + i % 26));
    };
    TRowArena arena;
    std::vector<TRowView> rows;
    for (int i = 0; i < 40000; ++i) {
        arena.BeginRow(i - 5, 6);
        arena.AddInteger(Int64(i) << (i % 40));
        arena.AddText("张三");
        arena.AddText(i % 7 ? "2016-05-01" : "2016-05-02");
        arena.AddText(text(i));
        arena.AddFloat(i * 0.5);
        arena.AddNull();
        rows.push_back(arena.EndRow());
    }
    for (int i = 0; i < 40000; ++i) {
        SCOPED_TRACE(i);
        const TRowView row = rows[i];
        ASSERT_EQ(row.Id(), i - 5);
        ASSERT_EQ(row.Count(), 6);
        const Int64 number = Int64(i) << (i % 40);
        ASSERT_EQ(row.Type(0), number == Int64(Integer(number)) ? varInteger : varInt64);
        ASSERT_EQ(row.Value(0).AsInt64(), number);
        std::string_view utf8;
        ASSERT_TRUE(row.Utf8(1, utf8));
        ASSERT_EQ(utf8, "张三");
        ASSERT_TRUE(row.Utf8(2, utf8));
        ASSERT_EQ(utf8, i % 7 ? "2016-05-01" : "2016-05-02");
        ASSERT_TRUE(row.Utf8(3, utf8));
        ASSERT_EQ(utf8, text(i));
        ASSERT_EQ(row.Value(4).AsDouble(), i * 0.5);
        ASSERT_TRUE(VarIsNull(row.Value(5)));
    }
    const TRowValues copy(rows[20000]);
    arena.Clear();
    EXPECT_EQ(copy.Count(), 6);
    EXPECT_EQ(copy.Value(1).AsString(), QStringLiteral(u"张三"));
    EXPECT_EQ(copy.Value(3).AsString().size(), qsizetype(big.size()));
}
