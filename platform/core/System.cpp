/*
 * Implements the root of the object model: class names and parents read from class records,
 * creation of instances through a record, and integer handles for objects. ObjectToHandle numbers
 * an object on first request and enters it in a shared table; the destructor takes it out again,
 * so a handle resolves only while its object lives.
 */
#include "System.h"
#include "SysUtils.h"

#include <QHash>

namespace {

// Live objects by handle. Handles come from a counter and are never reused.
struct THandleTable {
    QHash<Integer, TObject*> Objects;
    Integer LastHandle = 0;
};

// Never destroyed: objects that outlive static destruction still withdraw
// their handles from it.
THandleTable& Handles()
{
    static THandleTable* table = new THandleTable;
    return *table;
}

} // namespace

TObject::TObject() = default;

TObject::~TObject()
{
    // Objects never asked for a handle have 0 here and skip the table.
    if (FHandle)
        Handles().Objects.remove(FHandle);
}

TClass TObject::StaticClass()
{
    // The record takes its own address while still being initialised; that is fine because
    // MakeClassRec only stores the pointer.
    static const TClassRec rec = MakeClassRec("TObject", nullptr, &rec, &TObject::ConstructInstance<TObject>, nullptr);
    return &rec;
}

String TObject::ClassName() const { return ClassNameOf(ClassType()); }

TClass TObject::ClassParent() const { return ClassType()->Parent; }

String ClassNameOf(TClass cls) { return cls ? QString::fromLatin1(cls->Name) : QString(); }

TObject* CreateInstance(TClass cls, TObject* arg)
{
    TObject* obj = cls && cls->Construct ? cls->Construct(arg) : nullptr;
    if (!obj)
        throw Exception(Format(QStringLiteral("Cannot create an instance of %s"), {ClassNameOf(cls)}));
    return obj;
}

Integer ObjectToHandle(const TObject* obj)
{
    if (!obj)
        return 0;
    if (!obj->FHandle) {
        THandleTable& table = Handles();
        // Tested before the increment, so the counter neither overflows nor returns to used
        // numbers.
        if (table.LastHandle == std::numeric_limits<Integer>::max())
            throw EInvalidObjectRef(QStringLiteral("Out of object handles"));
        obj->FHandle = ++table.LastHandle;
        table.Objects.insert(obj->FHandle, const_cast<TObject*>(obj));
    }
    return obj->FHandle;
}

TObject* HandleToObject(Integer handle)
{
    TObject* obj = TryHandleToObject(handle);
    if (!obj && handle != 0)
        throw EInvalidObjectRef(QStringLiteral("Invalid object reference"));
    return obj;
}

TObject* TryHandleToObject(Integer handle)
{
    // For a handle that is not in the table, value() gives a null pointer.
    return handle == 0 ? nullptr : Handles().Objects.value(handle);
}
