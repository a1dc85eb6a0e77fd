/*
 * Implements collections that own their items, and the items that enter and leave them. An item's
 * constructor puts it in the list and its destructor takes it out, so creating or deleting an item
 * is enough to keep the collection right. InsertItem and RemoveItem set the list and the item's
 * back pointer together, then report through Notify and Changed. Update calls are held back while
 * FUpdateCount is above zero and come as one call when the outermost batch ends.
 */
#include "ClassesComponents.h"

#include "Cleanup.h"
#include "ClassesLists.h"
#include "TypInfo.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    // The item's class cannot be checked yet: until the constructor ends it
    // reports itself as TCollectionItem.
    if (Collection)
        Collection->InsertItem(this);
}

// Deleting an item takes it out of its collection. The derived parts are already gone then, so
// Notify with cnExtracting sees only the base item.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::JoinCollection(TCollection* Collection)
{
    if (!FCollection && Collection)
        Collection->InsertItem(this);
}

TCollection* TCollectionItem::CollectionArgument(TObject* collection)
{
    if (collection && !dynamic_cast<TCollection*>(collection))
        throw EInvalidCast();
    return static_cast<TCollection*>(collection);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

String TCollectionItem::GetNamePath() const
{
    // For the third item of a collection with the path Form1.Grid1.Columns this gives
    // Form1.Grid1.Columns[2].
    if (!FCollection)
        return ClassName();
    return Format(QStringLiteral("%s[%d]"), {FCollection->GetNamePath(), GetIndex()});
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (FCollection == Value)
        return;
    // Checked before the item leaves its present collection, so a refused move changes nothing.
    if (Value && !InheritsFrom(Value->FItemClass))
        throw EListError(QStringLiteral("Invalid property value"));
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

Integer TCollectionItem::GetIndex() const
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    return Integer(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(Integer Value)
{
    if (!FCollection || GetIndex() == Value)
        return;
    // An index out of range raises here, before the order changes. All items are reported as
    // changed, since others shift too.
    FCollection->MoveItem(this, Value);
    Changed(true);
}

String TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------------------
// TCollection

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection()
{
    // Clear raises the count to 2 and brings it back to 1, so it does not reach zero here.
    FUpdateCount = 1; // no Update calls while the items go
    Clear();
}

TCollectionItem* TCollection::Add()
{
    // The item is not added to the list here: its constructor receives this collection and joins
    // it.
    return static_cast<TCollectionItem*>(CreateInstance(FItemClass, this));
}

TCollectionItem* TCollection::Insert(Integer Index)
{
    // The item is appended, then moved. Outside a batch this can call Update twice.
    TCollectionItem* item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(Integer Index)
{
    TCollectionItem* item = GetItem(Index);
    // cnDeleting comes while the item is whole; cnExtracting follows from its destructor.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    BeginUpdate();
    // Each destructor removes its item from FItems, which is what ends the loop.
    while (!FItems.empty())
        delete FItems.back();
    EndUpdate();
}

void TCollection::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        // For another kind of source the base class lets it try AssignTo, or raises.
        TPersistent::Assign(Source);
        return;
    }
    // The batches inside Clear nest in this one, so Update comes once, after the last item is
    // copied.
    BeginUpdate();
    RunThen(
        [&] {
            Clear();
            for (TCollectionItem* item : source->FItems)
                Add()->Assign(item);
        },
        [&] { EndUpdate(); });
}

String TCollection::GetNamePath() const
{
    TPersistent* owner = GetOwner();
    const String ownerPath = owner ? owner->GetNamePath() : String();
    if (ownerPath.isEmpty())
        return ClassName();
    // The name of the owner's published property that holds this collection.
    for (PPropInfo prop : GetPropList(owner))
        if (prop->PropType->Kind == tkClass && GetObjectProp(owner, prop) == this)
            return ownerPath + u'.' + prop->Name;
    return ClassName();
}

TCollectionItem* TCollection::GetItem(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return FItems[Index];
}

void TCollection::SetItem(Integer Index, TCollectionItem* Value) { GetItem(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(Integer ID) const
{
    for (TCollectionItem* item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate()
{
    --FUpdateCount;
    // Changed tests the count, so an inner EndUpdate stays silent.
    Changed();
}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    FItems.push_back(Item);
    Item->FCollection = this;
    // The counter only goes up: after items 0, 1 and 2, deleting 2 and adding one gives ID 3.
    Item->FID = FNextID++;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    // The item still has its index and collection while Notify runs.
    Notify(Item, cnExtracting);
    FItems.erase(std::find(FItems.begin(), FItems.end(), Item));
    Item->FCollection = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* Item, Integer NewIndex)
{
    if (NewIndex < 0 || NewIndex >= GetCount())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {NewIndex}));
    // NewIndex is the final position: moving A to 2 in A B C D leaves B C D after the erase and B
    // C A D after the insert.
    FItems.erase(std::find(FItems.begin(), FItems.end(), Item));
    FItems.insert(FItems.begin() + NewIndex, Item);
}
