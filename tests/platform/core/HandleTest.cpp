/*
 * Checks the two-way mapping between object pointers and integer handles, and the variants that
 * carry an object as such a handle. The tests take a handle while the object lives, destroy the
 * object, and look the handle up again. A withdrawn or unknown handle raises EInvalidObjectRef,
 * while 0 and the null pointer stand for each other.
 */
#include "Classes.h"
#include "Variants.h"
#include <gtest/gtest.h>

#include <memory>

TEST(Handle, ObjectAndHandleRoundTrip)
{
    TObject obj;
    const Integer handle = ObjectToHandle(&obj);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(ObjectToHandle(&obj), handle);
    EXPECT_EQ(HandleToObject(handle), &obj);
    EXPECT_EQ(ObjectToHandle(nullptr), 0);
    EXPECT_EQ(HandleToObject(0), nullptr);
}

TEST(Handle, FreedAndUnknownHandlesRaise)
{
    auto* obj = new TComponent(nullptr);
    const Integer handle = ObjectToHandle(obj);
    delete obj;
    try {
        HandleToObject(handle);
        FAIL();
    } catch (const EInvalidObjectRef& e) {
        EXPECT_EQ(e.Message(), "Invalid object reference");
    }
    EXPECT_THROW(HandleToObject(-5), EInvalidObjectRef);
    EXPECT_THROW(HandleToObject(handle + 1000000), EInvalidObjectRef);
}

TEST(Handle, HandlesAreNeverReused)
{
    auto* first = new TObject;
    const Integer freed = ObjectToHandle(first);
    delete first;
    // A new object may get the freed object's address; it never gets its handle.
    auto* second = new TObject;
    const Integer fresh = ObjectToHandle(second);
    EXPECT_GT(fresh, freed);
    EXPECT_THROW(HandleToObject(freed), EInvalidObjectRef);
    delete second;
}

TEST(Handle, OwnedComponentsWithdrawTheirHandles)
{
    auto* owner = new TComponent(nullptr);
    // Only the owner still refers to this child, so deleting the owner is what destroys it and
    // must withdraw its handle.
    const Integer child = ObjectToHandle(new TComponent(owner));
    delete owner;
    EXPECT_THROW(HandleToObject(child), EInvalidObjectRef);
}

TEST(Handle, AnObjectInAVariantComesBackAsTheSamePointer)
{
    auto obj = std::make_unique<TComponent>(nullptr);
    const Variant v = VarFromObject(obj.get());
    EXPECT_EQ(VarType(v), varInteger);
    EXPECT_EQ(VarToObject(v), obj.get());
    // The variant still holds the integer after the object is gone, and VarToObject raises on it
    // where TryVarToObject returns null.
    obj.reset();
    EXPECT_THROW(VarToObject(v), EInvalidObjectRef);
    EXPECT_EQ(TryVarToObject(v), nullptr);
}
