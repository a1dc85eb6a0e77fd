/*
 * Tests how objects, format arguments and dispatch interfaces pass through a Variant. A TObject
 * goes in as an integer handle and is looked up on the way out, so a handle that outlived its
 * object is noticed: VarToObject and HandleToObject raise, and their Try forms return nullptr. An
 * IDispatch is held through a shared pointer instead, so copies of the Variant share one object
 * and keep it alive.
 */
#include "Classes.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace {
class TPlainObject : public TObject {
    T_CLASS(TPlainObject, TObject)
};

// Knows a single name, Width, under the id 7, and keeps the kinds and arguments of the last call,
// failed calls included.
class TRecordingDispatch : public IDispatch {
public:
    Integer GetIDOfName(const String& name) override { return name == "Width" ? 7 : -1; }
    Integer Invoke(Integer dispId, Byte callKinds, const std::vector<Variant>& args, bool wantResult,
                   Variant& result, TDispErrorInfo& errorInfo) override
    {
        LastKinds = callKinds;
        LastArgs = args;
        // An unknown name has the id -1 and ends here: the error source is filled in and a nonzero
        // code returned. 0 means success.
        if (dispId != 7) {
            errorInfo.Source = "Recorder";
            return Integer(0x80020003);
        }
        // Leaves result untouched when the caller wants none.
        if (wantResult)
            result = 42;
        return 0;
    }
    Byte LastKinds = 0;
    std::vector<Variant> LastArgs;
};
} // namespace

TEST(VariantObject, HandlesRoundTripToTheSamePointer)
{
    auto* obj = new TPlainObject;
    const Variant v = VarFromObject(obj);
    EXPECT_EQ(VarType(v), varInteger);
    EXPECT_GT(v.AsInteger(), 0);
    EXPECT_EQ(VarToObject(v), obj);
    EXPECT_EQ(TryVarToObject(v), obj);
    // Asking again for the same object gives the same handle.
    EXPECT_EQ(VarFromObject(obj).AsInteger(), v.AsInteger());
    EXPECT_EQ(TryHandleToObject(v.AsInteger()), obj);

    // The Variant holds just the number, so it does not keep the object alive.
    delete obj;
    EXPECT_THROW(VarToObject(v), EInvalidObjectRef);
    EXPECT_EQ(TryVarToObject(v), nullptr);
    EXPECT_THROW(HandleToObject(v.AsInteger()), EInvalidObjectRef);
    EXPECT_EQ(TryHandleToObject(v.AsInteger()), nullptr);

    TPlainObject other;
    EXPECT_NE(VarFromObject(&other).AsInteger(), v.AsInteger()); // never reused
}

// 0, Null and Empty stand for no object and raise nothing. A number that belongs to no object is
// different: VarToObject raises, and TryVarToObject gives nullptr.
TEST(VariantObject, NoObjectValues)
{
    EXPECT_EQ(VarFromObject(nullptr).AsInteger(), 0);
    for (const Variant& none : {Variant(0), Null(), Variant()}) {
        EXPECT_EQ(VarToObject(none), nullptr);
        EXPECT_EQ(TryVarToObject(none), nullptr);
    }
    EXPECT_EQ(TryHandleToObject(0), nullptr);
    EXPECT_EQ(TryHandleToObject(2147483647), nullptr);
    EXPECT_EQ(TryVarToObject(Variant(2147483647)), nullptr);
    EXPECT_EQ(TryVarToObject(Variant("abc")), nullptr);
    EXPECT_THROW(VarToObject(Variant(2147483647)), EInvalidObjectRef);
}

TEST(VariantObject, FormatArgumentsBothWays)
{
    TPlainObject obj;
    EXPECT_EQ(VarRecToVariant(TVarRec(&obj)).AsInteger(), ObjectToHandle(&obj));
    EXPECT_EQ(VarType(VarRecToVariant(TVarRec(5))), varInteger);
    EXPECT_EQ(VarType(VarRecToVariant(TVarRec(Int64(5)))), varInt64);
    EXPECT_EQ(VarType(VarRecToVariant(TVarRec(true))), varBoolean);
    EXPECT_EQ(VarRecToVariant(TVarRec(QChar(u'x'))).AsString(), "x");
    // Raw Currency counts ten-thousandths, so 15000 is 1.5.
    EXPECT_EQ(VarRecToVariant(TVarRec(Currency::FromRaw(15000))).AsDouble(), 1.5);
    // A bare pointer becomes Null, even though it points to a TObject.
    EXPECT_TRUE(VarIsNull(VarRecToVariant(TVarRec(static_cast<const void*>(&obj)))));
    const Variant held = "held";
    EXPECT_EQ(VarRecToVariant(TVarRec(held)).AsString(), "held");

    // Format formats a Variant argument by the value it holds.
    const Variant n = 5, big = Int64(1) << 40, s = "x", d = 1.5, c = Currency::FromRaw(25000), null = Null();
    EXPECT_EQ(Format("%d %d %s %.2f %.1f [%s]", {n, big, s, d, c, null}), "5 1099511627776 x 1.50 2.5 []");
    EXPECT_THROW(VariantToVarRec(VarArrayOf({1})), EVariantTypeCastError);
}

TEST(VariantObject, DispatchIsSharedAndCalledThrough)
{
    auto recorder = std::make_shared<TRecordingDispatch>();
    // Watches without owning, so it expires when the last owner lets go.
    std::weak_ptr<IDispatch> watch = recorder;
    {
        Variant v{std::shared_ptr<IDispatch>(recorder)};
        // From here on the Variants alone hold the object.
        recorder.reset();
        Variant copy = v;
        EXPECT_EQ(VarType(copy), varDispatch);
        EXPECT_THROW(VarToStr(copy), EVariantTypeCastError);

        // The reference does not own the object; it stays valid because v and copy live to the end
        // of the block.
        IDispatch& target = *copy.AsDispatch();
        Variant result;
        TDispErrorInfo error;
        EXPECT_EQ(target.Invoke(target.GetIDOfName("Width"), dckMethod | dckGet, {1, "a"}, true, result, error), 0);
        EXPECT_EQ(result.AsInteger(), 42);
        EXPECT_NE(target.Invoke(target.GetIDOfName("Nope"), dckPut, {1}, false, result, error), 0);
        EXPECT_EQ(error.Source, "Recorder");
        EXPECT_FALSE(watch.expired());
    }
    // Both Variants are gone, and with them the last owners.
    EXPECT_TRUE(watch.expired());
}
