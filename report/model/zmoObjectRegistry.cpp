/*
 * Keeps one collection of insertable object classes and category entries, made on the first call
 * of zmoObjects and emptied by zmoFreeObjects. Registration appends items in call order, so Find
 * returns the earliest entry of a class. Pages left at 0 are worked out from the class's ancestry.
 */
#include "zmoObjectRegistry.h"

#include "zmoClassDataSets.h"

#include <memory>

namespace {

// Walks the parent chain comparing names, so a base class can be recognised without including its
// declaration here.
bool InheritsFromName(TClass Class, const char* Name)
{
    for (TClass c = Class; c; c = c->Parent)
        if (SameText(ClassNameOf(c), QLatin1String(Name)))
            return true;
    return false;
}

// Where a palette object is offered when its registrant does not say.
Byte DefaultPages(TClass Class)
{
    // The first match wins: a class that descends from both a data set and a dialog base gets 1,
    // not 4.
    if (ClassInheritsFrom(Class, TzmoDataSet::StaticClass()) || InheritsFromName(Class, "TzmoCustomDatabase"))
        return 1;
    if (ClassInheritsFrom(Class, TzmoDialogComponent::StaticClass()) || InheritsFromName(Class, "TzmoDialogControl"))
        return 4;
    return 2;
}

} // namespace

void TzmoObjectCollection::RegisterObject(TClass ClassRef, TBitmap* ButtonBmp, Byte Pages, Integer ImageIndex,
                                          Word Flags, const String& CategoryName, const String& ButtonHint)
{
    // The same class may have several entries as long as their Flags differ.
    for (Integer i = 0; i < GetCount(); ++i)
        if (Items(i)->ClassRef == ClassRef && Items(i)->Flags == Flags)
            return;
    RegisterClass(ClassRef);
    auto* item = static_cast<TzmoObjectItem*>(Add());
    item->ClassRef = ClassRef;
    item->ButtonBmp = ButtonBmp;
    item->ButtonImageIndex = ImageIndex;
    item->ButtonHint = ButtonHint;
    item->CategoryName = CategoryName;
    item->Flags = Flags;
    item->Pages = Pages ? Pages : DefaultPages(ClassRef);
}

void TzmoObjectCollection::RegisterCategory(const String& CategoryName, TBitmap* ButtonBmp, Integer ImageIndex,
                                            const String& ButtonHint)
{
    // ClassRef stays nil and Pages 0, which is what tells a category from an object.
    auto* item = static_cast<TzmoObjectItem*>(Add());
    item->ButtonBmp = ButtonBmp;
    item->ButtonImageIndex = ImageIndex;
    item->ButtonHint = ButtonHint;
    item->CategoryName = CategoryName;
}

TzmoObjectItem* TzmoObjectCollection::Find(TClass ClassRef) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (Items(i)->ClassRef == ClassRef)
            return Items(i);
    return nullptr;
}

namespace {

std::unique_ptr<TzmoObjectCollection>& Objects()
{
    static std::unique_ptr<TzmoObjectCollection> objects;
    return objects;
}

} // namespace

TzmoObjectCollection* zmoObjects()
{
    if (!Objects())
        Objects() = std::make_unique<TzmoObjectCollection>();
    return Objects().get();
}

void zmoFreeObjects() { Objects().reset(); }
