#include "Variants.h"

#include <gtest/gtest.h>

namespace {

class TNoDispatch : public IDispatch {
public:
    Integer GetIDOfName(const String&) override { return 0; }
    Integer Invoke(Integer, Byte, const std::vector<Variant>&, bool, Variant&, TDispErrorInfo&) override { return 0; }
};

// One value of every storage kind: plain bits and values owning storage.
std::vector<Variant> Samples()
{
    return {Variant(),      Null(),         Variant(42),         Variant(Int64(1) << 40), Variant(2.5),
            Variant(true),  Variant("text"), VarArrayOf({1, "a"}), Variant(std::make_shared<TNoDispatch>())};
}

void ExpectSame(const Variant& actual, const Variant& expected)
{
    ASSERT_EQ(VarType(actual), VarType(expected));
    if (VarIsArray(expected))
        EXPECT_EQ(VarArrayGet(actual, 1).AsString(), VarArrayGet(expected, 1).AsString());
    else if (VarType(expected) == varDispatch)
        EXPECT_EQ(actual.AsDispatch(), expected.AsDispatch());
    else if (!VarIsNull(expected))
        EXPECT_TRUE(VarSameValue(actual, expected));
}

} // namespace

// Every pair of storage kinds, copied and moved over each other: the target
// takes the value and type, a copy's source keeps its own, a moved-from
// source is Empty, and the sanitizer build sees nothing leak or dangle.
TEST(VariantStorage, CopyAndMoveBetweenEveryKind)
{
    const std::vector<Variant> samples = Samples();
    for (const Variant& from : samples) {
        for (const Variant& to : samples) {
            SCOPED_TRACE((VarTypeAsText(VarType(to)) + " <- " + VarTypeAsText(VarType(from))).toStdString());
            Variant source = from;
            Variant copied = to;
            copied = source;
            ExpectSame(copied, from);
            ExpectSame(source, from);

            Variant moved = to;
            moved = std::move(source);
            ExpectSame(moved, from);
            EXPECT_TRUE(VarIsEmpty(source));
        }
        Variant original = from;
        const Variant constructed(std::move(original));
        ExpectSame(constructed, from);
        EXPECT_TRUE(VarIsEmpty(original));

        Variant self = from;
        const Variant& alias = self;
        self = alias;
        ExpectSame(self, from);
    }
}
