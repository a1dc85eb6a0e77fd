/*
 * Checks that classes can be found by name and that objects can be built from a class reference
 * alone. The small classes below cover a component, a persistent object, a collection item and an
 * abstract class, and their constructors leave distinct values that show which one ran.
 * TRegistered keeps the shared registry limited to the running test.
 */
#include "Classes.h"
#include <gtest/gtest.h>

#include <memory>

namespace {

class TShape : public TComponent {
    T_CLASS(TShape, TComponent)
public:
    explicit TShape(TComponent* AOwner) : TComponent(AOwner) { Sides = 0; }
    // Starts at -1, becomes 0 in this constructor and 3 in TTriangle's, so the value shows how far
    // construction went.
    Integer Sides = -1;
};

class TTriangle : public TShape {
    T_CLASS(TTriangle, TShape)
public:
    explicit TTriangle(TComponent* AOwner) : TShape(AOwner) { Sides = 3; }
};

class TAbstractShape : public TShape {
    T_CLASS(TAbstractShape, TShape)
public:
    using TShape::TShape;
    // Pure virtual, so the class has a reference and can be registered, but no instance can be
    // made.
    virtual void Draw() = 0;
};

class TPoint3 : public TPersistent {
    T_CLASS(TPoint3, TPersistent)
public:
    TPoint3() : Z(7) {}
    Integer Z;
};

class TRow : public TCollectionItem {
    T_CLASS(TRow, TCollectionItem)
public:
    explicit TRow(TCollection* Collection) : TCollectionItem(Collection), Height(20) {}
    Integer Height;
};

// Registers and unregisters around a test, so tests do not see each other's
// classes.
struct TRegistered {
    explicit TRegistered(std::initializer_list<TClass> classes) : FClasses(classes) { RegisterClasses(classes); }
    ~TRegistered()
    {
        for (TClass cls : FClasses)
            UnRegisterClass(cls);
    }
    std::vector<TClass> FClasses;
};

} // namespace

TEST(ClassRegistry, FindsClassesByNameIgnoringCase)
{
    TRegistered reg{TShape::StaticClass(), TTriangle::StaticClass()};
    EXPECT_EQ(FindClass("ttriangle"), TTriangle::StaticClass());
    EXPECT_EQ(GetClass("TSHAPE"), TShape::StaticClass());
    EXPECT_EQ(GetClass("TCircle"), nullptr);
    try {
        FindClass("TCircle");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TCircle not found");
    }
    RegisterClass(TShape::StaticClass()); // again: no effect
    // One removal is enough even after registering twice. The guard removes the class again at the
    // end of the test, so removing an absent class has to be harmless.
    UnRegisterClass(TShape::StaticClass());
    EXPECT_EQ(GetClass("TShape"), nullptr);
}

TEST(ClassRegistry, ConstructionThroughABaseReferenceRunsTheDerivedConstructor)
{
    TRegistered reg{TTriangle::StaticClass()};
    TComponent owner(nullptr);
    TClass cls = FindClass("TTriangle");
    TObject* made = CreateInstance(cls, &owner);

    auto* shape = dynamic_cast<TShape*>(made);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(made->ClassType(), TTriangle::StaticClass());
    EXPECT_EQ(shape->Sides, 3);
    EXPECT_EQ(shape->GetOwner(), &owner); // freed by its owner
}

TEST(ClassRegistry, EachKindOfClassGetsItsOwnConstructorArgument)
{
    std::unique_ptr<TObject> point(CreateInstance(TPoint3::StaticClass()));
    EXPECT_EQ(static_cast<TPoint3*>(point.get())->Z, 7);

    TCollection rows(TRow::StaticClass());
    // The collection becomes the owner of the row, hence the plain pointer. With a null
    // collection, as below, the caller has to free it.
    TObject* row = CreateInstance(TRow::StaticClass(), &rows);
    EXPECT_EQ(rows.GetItem(0), row);
    EXPECT_EQ(static_cast<TRow*>(row)->Height, 20);

    std::unique_ptr<TObject> detached(CreateInstance(TRow::StaticClass(), nullptr));
    EXPECT_EQ(static_cast<TRow*>(detached.get())->GetCollection(), nullptr);
}

TEST(ClassRegistry, ClassesThatCannotBeConstructedRaise)
{
    TPersistent notAnOwner;
    // A component's constructor needs a component as owner, and a bare TPersistent is not one.
    EXPECT_THROW(CreateInstance(TTriangle::StaticClass(), &notAnOwner), EInvalidCast);
    EXPECT_THROW(CreateInstance(TAbstractShape::StaticClass(), nullptr), Exception);
    EXPECT_THROW(CreateInstance(TCollection::StaticClass(), nullptr), Exception);
}
