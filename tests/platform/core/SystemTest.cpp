#include "System.h"
#include <gtest/gtest.h>

namespace {
class TBase : public TObject {
    T_CLASS(TBase, TObject)
};
class TDerived : public TBase {
    T_CLASS(TDerived, TBase)
};
} // namespace

TEST(ClassRecord, NamesAndAncestry)
{
    TDerived d;
    EXPECT_EQ(d.ClassName(), "TDerived");
    EXPECT_EQ(d.ClassParent(), TBase::StaticClass());
    EXPECT_TRUE(d.InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(TBase().InheritsFrom(TDerived::StaticClass()));
}
