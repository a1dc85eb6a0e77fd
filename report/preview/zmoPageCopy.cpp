#include "zmoPageCopy.h"

#include "zmoXMLSerializer.h"

#include <unordered_map>

namespace {

// Each object is made from its attribute text as a template's objects are
// built: a property at its default is left to the new object, which starts
// at the defaults; the names of a class's attributes are looked up once for
// all its objects.
class TObjectCopier {
public:
    void CopyObjects(TzmoComponent* Source, TzmoComponent* Copy)
    {
        for (TzmoComponent* child : Source->Objects()) {
            TzmoComponent* copy = FReader.ObjFromPrototype(Copy, PrototypeOf(child), AttributesOf(child));
            copy->SetName(child->GetName());
            CopyObjects(child, copy);
        }
    }

private:
    // The object's own class, not one found by its name: a copy is of its
    // source's class.
    const TzmoClassPrototype& PrototypeOf(TzmoComponent* Object)
    {
        TzmoClassPrototype& prototype = FPrototypes[Object->ClassType()];
        prototype.Class = Object->ClassType();
        return prototype;
    }

    // References are written as the object's own report names them.
    String AttributesOf(TzmoComponent* Object)
    {
        TzmoReport* report = Object->Report();
        FWriter.Root = report ? static_cast<TComponent*>(report) : Object;
        return FWriter.ObjToXML(Object);
    }

    TzmoXMLSerializer FWriter{nullptr};
    TzmoXMLSerializer FReader{nullptr};
    std::unordered_map<TClass, TzmoClassPrototype> FPrototypes;
};

} // namespace

void zmoCopyObjects(TzmoComponent* Source, TzmoComponent* Copy)
{
    TObjectCopier().CopyObjects(Source, Copy);
}
