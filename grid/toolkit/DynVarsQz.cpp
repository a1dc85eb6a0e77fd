/*
 * Implements a collection of named Variant values that can be written through a lookup even when
 * the name does not exist yet. A lookup that finds nothing returns one shared detached item, and
 * the first setter called on it passes through JoinBagIfDummy to InsertDummyVar, which makes it a
 * member and puts a fresh detached item in its place. Changes reach OnChange through Changed and
 * Update. Because the detached item is shared, a pointer to it should be used before the next
 * lookup of a missing name.
 */
#include "DynVarsQz.h"

#include <utility>

namespace {

[[noreturn]] void RaiseNameTaken(const String& Name)
{
    throw Exception(Format(QStringLiteral("A Variable named '%s' already exists in the Collection"), {Name}));
}

} // namespace

// ---------------------------------------------------------------------------
// TCustomDynVarQz

TCustomDynVarQz::TCustomDynVarQz(TCollection* Collection) : TCollectionItem(Collection) {}

void TCustomDynVarQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCustomDynVarQz*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    // A taken name raises here, before the value is touched.
    SetName(source->GetName());
    SetValue(source->GetValue());
}

TCustomDynVarsQz* TCustomDynVarQz::Bag() const
{
    // A dummy is created without a collection, so its future bag comes from FDummyOwner.
    return FDummyOwner ? FDummyOwner : dynamic_cast<TCustomDynVarsQz*>(GetCollection());
}

void TCustomDynVarQz::JoinBagIfDummy()
{
    if (FDummyOwner)
        FDummyOwner->InsertDummyVar(this);
}

void TCustomDynVarQz::SetValue(const Variant& Value)
{
    // Joining comes before the assignment: if another item has taken the name since the lookup,
    // this raises and the old value stays.
    JoinBagIfDummy();
    FValue = Value;
    Changed(false);
}

void TCustomDynVarQz::SetName(const String& Value)
{
    // The item itself is exempt, so it can be given its own name again with different letter case.
    if (TCustomDynVarsQz* bag = Bag())
        bag->CheckNameFree(Value, this);
    // A dummy joins its bag under the new name, which is free.
    FName = Value;
    JoinBagIfDummy();
    Changed(false);
}

void TCustomDynVarQz::SetAsInteger(Integer Value) { SetValue(Variant(Value)); }

void TCustomDynVarQz::SetAsObject(TObject* Object) { SetValue(VarFromObject(Object)); }

TObject* TCustomDynVarQz::GetAsObject() const { return TryVarToObject(FValue); }

void TCustomDynVarQz::SetAsString(const String& Text)
{
    JoinBagIfDummy();
    FValue = Text;
}

String TCustomDynVarQz::GetAsString() const { return VarToStr(FValue); }

void TDynVarQz::PublishProperties(TPropPublisher& p)
{
    p.Add("Name", &TCustomDynVarQz::GetName, &TCustomDynVarQz::SetName);
    p.Add("Value", &TCustomDynVarQz::GetValue, &TCustomDynVarQz::SetValue);
}

// ---------------------------------------------------------------------------
// TCustomDynVarsQz

TCustomDynVarsQz::TCustomDynVarsQz(TPersistent* AOwner, TClass ItemClass)
    : TOwnedCollection(AOwner, ItemClass), FDummyVar(NewDummy())
{
}

TCustomDynVarsQz::~TCustomDynVarsQz() = default;

std::unique_ptr<TCustomDynVarQz> TCustomDynVarsQz::NewDummy()
{
    std::unique_ptr<TCustomDynVarQz> dummy(static_cast<TCustomDynVarQz*>(CreateInstance(GetItemClass(), nullptr)));
    dummy->FDummyOwner = this;
    return dummy;
}

void TCustomDynVarsQz::CheckNameFree(const String& Name, const TCustomDynVarQz* Except) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        const TCustomDynVarQz* item = GetItem(i);
        if (item != Except && SameText(item->GetName(), Name))
            RaiseNameTaken(Name);
    }
}

TCustomDynVarQz* TCustomDynVarsQz::FindDynVar(const String& Name) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (SameText(GetItem(i)->GetName(), Name))
            return GetItem(i);
    return nullptr;
}

TCustomDynVarQz* TCustomDynVarsQz::GetDynVar(const String& Name)
{
    if (TCustomDynVarQz* item = FindDynVar(Name))
        return item;
    return GetDummyVar(Name);
}

TCustomDynVarQz* TCustomDynVarsQz::GetDummyVar(const String& Name)
{
    // Writes the field directly, since SetName would make the dummy join. Looking up missing "A"
    // and then missing "B" returns the same object, now named "B".
    FDummyVar->FName = Name;
    return FDummyVar.get();
}

TCustomDynVarQz* TCustomDynVarsQz::GetItem(Integer Index) const
{
    return static_cast<TCustomDynVarQz*>(TCollection::GetItem(Index));
}

TCustomDynVarQz* TCustomDynVarsQz::AddDynVar(const String& Name, const Variant& Value)
{
    // Checked before Add, so a taken name leaves no nameless item behind.
    if (FindDynVar(Name))
        RaiseNameTaken(Name);
    auto* item = static_cast<TCustomDynVarQz*>(Add());
    item->SetName(Name);
    // SetName has already reported a change, so a handler may see the item with its name but
    // without its value.
    item->SetValue(Value);
    return item;
}

void TCustomDynVarsQz::InsertDummyVar(TCustomDynVarQz* Item)
{
    if (Item != FDummyVar.get())
        throw Exception(QStringLiteral("DummyVar must be same as collection DummyVar"));
    CheckNameFree(Item->GetName(), nullptr);
    // The bag gets its fresh dummy before the item joins, so that a change
    // handler run by the insertion already sees the new one.
    std::unique_ptr<TCustomDynVarQz> member = std::exchange(FDummyVar, NewDummy());
    // Cleared before the insertion, so that a setter called by a change handler treats the item as
    // a member and does not try to join again.
    member->FDummyOwner = nullptr;
    // Ownership passes from the smart pointer to the collection here.
    member.release()->SetCollection(this);
}

void TCustomDynVarsQz::Update(TCollectionItem*)
{
    if (OnChange)
        OnChange(this);
}
