#include "System.h"
#include <gtest/gtest.h>

namespace {
class TBase : public TObject {
    T_CLASS(TBase, TObject)
};
class TDerived : public TBase {
    T_CLASS(TDerived, TBase)
};
// As deep as TDerived, on another branch.
class TSibling : public TBase {
    T_CLASS(TSibling, TBase)
};
// No record of its own: its record is TDerived's.
class TUnrecorded : public TDerived {};
// The object model's base is not its first base.
struct TOtherBase {
    virtual ~TOtherBase() = default;
    int Data = 7;
};
class TMixed : public TOtherBase, public TDerived {
    T_CLASS(TMixed, TDerived)
};
} // namespace

TEST(ClassRecord, NamesAndAncestry)
{
    TDerived d;
    EXPECT_EQ(d.ClassName(), "TDerived");
    EXPECT_EQ(d.ClassParent(), TBase::StaticClass());
    const TClass object = TObject::StaticClass(), base = TBase::StaticClass(), derived = TDerived::StaticClass(),
                 sibling = TSibling::StaticClass(), mixed = TMixed::StaticClass();
    struct {
        TClass Class, Ancestor;
        bool Inherits;
    } const cases[] = {
        {object, object, true},    {derived, derived, true},  {derived, object, true},
        {mixed, base, true},       {base, derived, false},    {sibling, derived, false},
        {mixed, sibling, false},   {nullptr, object, false},  {object, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ClassNameOf(c.Class).toStdString() + " from " + ClassNameOf(c.Ancestor).toStdString());
        EXPECT_EQ(ClassInheritsFrom(c.Class, c.Ancestor), c.Inherits);
    }
    EXPECT_TRUE(d.InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(TSibling().InheritsFrom(derived));
}

// ObjectCast answers as dynamic_cast does, also for a class without a
// record of its own and for an object whose TObject is not at its start.
TEST(ClassRecord, ObjectCastAnswersAsDynamicCast)
{
    TBase base;
    TDerived derived;
    TSibling sibling;
    TUnrecorded unrecorded;
    TMixed mixed;
    TObject* objects[] = {nullptr, &base, &derived, &sibling, &unrecorded, &mixed};
    for (TObject* object : objects) {
        SCOPED_TRACE(object ? object->ClassName().toStdString() : "nil");
        EXPECT_EQ(ObjectCast<TBase>(object), dynamic_cast<TBase*>(object));
        EXPECT_EQ(ObjectCast<TDerived>(object), dynamic_cast<TDerived*>(object));
        EXPECT_EQ(ObjectCast<TUnrecorded>(object), dynamic_cast<TUnrecorded*>(object));
        EXPECT_EQ(ObjectCast<TMixed>(object), dynamic_cast<TMixed*>(object));
    }
    EXPECT_EQ(ObjectCast<TMixed>(static_cast<TObject*>(&mixed))->Data, 7);
}
