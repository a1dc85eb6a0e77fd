// A guarded reference to an object one does not own.
#pragma once

#include "System.h"

// A guarded reference: reads nil once the object is freed, as it keeps the
// object's handle. A window holds an object it does not own this way (or
// rebuilds its list whenever the objects are replaced), never by a raw
// pointer.
template <class T>
class TObjectRef {
public:
    TObjectRef() = default;
    TObjectRef(T* Object) : FHandle(ObjectToHandle(Object)) {}
    T* Get() const { return FHandle ? ObjectCast<T>(TryHandleToObject(FHandle)) : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    Integer FHandle = 0;
};
