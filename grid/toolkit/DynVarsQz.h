// A bag of named Variant values: the parameters of drop-down form calls and
// the DynProps of grids, columns and edit controls.
//
// Looking up a missing name adds nothing: it answers the bag's one detached
// "dummy" item carrying that name, which joins the bag the first time a
// value or a name is assigned to it. Names compare folding only a-z to A-Z;
// every other character, Chinese included, compares exactly.
#pragma once

#include "KestrumVCL.h"

#include <memory>

class TCustomDynVarsQz;

class TCustomDynVarQz : public TCollectionItem {
    T_CLASS(TCustomDynVarQz, TCollectionItem)
public:
    explicit TCustomDynVarQz(TCollection* Collection);

    // Copies Name, then Value, through the setters.
    void Assign(TPersistent* Source) override;

    const Variant& GetValue() const { return FValue; }
    // A dummy joins its bag first; the change is reported.
    void SetValue(const Variant& Value);
    const String& GetName() const { return FName; }
    // Raises when another item of the bag has the name; a dummy joins its
    // bag; the change is reported.
    void SetName(const String& Value);

    void SetAsInteger(Integer Value);
    // Keeps the object's checked handle; the change is reported.
    void SetAsObject(TObject* Object);
    // The object SetAsObject stored; nil when the value names no live object.
    TObject* GetAsObject() const;
    // A dummy joins its bag; no change is reported.
    void SetAsString(const String& Text);
    // Null and Unassigned give "".
    String GetAsString() const;

    // True for the detached item a lookup of a missing name answers.
    bool IsDummy() const { return FDummyOwner != nullptr; }

private:
    friend class TCustomDynVarsQz;
    // The bag this item belongs to or, as a dummy, will join.
    TCustomDynVarsQz* Bag() const;
    void JoinBagIfDummy();

    Variant FValue;
    String FName;
    TCustomDynVarsQz* FDummyOwner = nullptr; // set while this item is a dummy
};

// The item class of TDynVarsQz, publishing Name and Value.
class TDynVarQz : public TCustomDynVarQz {
    T_CLASS(TDynVarQz, TCustomDynVarQz)
public:
    using TCustomDynVarQz::TCustomDynVarQz;
    static void PublishProperties(TPropPublisher& p);
};

class TCustomDynVarsQz : public TOwnedCollection {
    T_CLASS(TCustomDynVarsQz, TOwnedCollection)
public:
    explicit TCustomDynVarsQz(TPersistent* AOwner) : TCustomDynVarsQz(AOwner, TCustomDynVarQz::StaticClass()) {}
    ~TCustomDynVarsQz() override;

    // The first item with that name, or nil.
    TCustomDynVarQz* FindDynVar(const String& Name) const;
    // The item with that name, else the bag's dummy renamed to it.
    TCustomDynVarQz* GetDynVar(const String& Name);
    TCustomDynVarQz* GetDummyVar(const String& Name);
    // Raises EListError outside 0..Count-1.
    TCustomDynVarQz* GetItem(Integer Index) const;
    // Raises when the name is taken.
    TCustomDynVarQz* AddDynVar(const String& Name, const Variant& Value);
    // Makes the bag's dummy a member and gives the bag a fresh dummy. Raises
    // for an item that is not the current dummy and for a taken name.
    void InsertDummyVar(TCustomDynVarQz* Item);

    TNotifyEvent OnChange;

protected:
    // Descendants pass the item class of their bag; items and every dummy
    // are made of it.
    TCustomDynVarsQz(TPersistent* AOwner, TClass ItemClass);
    void Update(TCollectionItem* Item) override;

private:
    friend class TCustomDynVarQz;
    // Raises when an item other than Except already has the name.
    void CheckNameFree(const String& Name, const TCustomDynVarQz* Except) const;
    std::unique_ptr<TCustomDynVarQz> NewDummy();

    std::unique_ptr<TCustomDynVarQz> FDummyVar;
};

class TDynVarsQz : public TCustomDynVarsQz {
    T_CLASS(TDynVarsQz, TCustomDynVarsQz)
public:
    explicit TDynVarsQz(TPersistent* AOwner) : TCustomDynVarsQz(AOwner, TDynVarQz::StaticClass()) {}

    TDynVarQz* GetDynVar(const String& Name) { return static_cast<TDynVarQz*>(TCustomDynVarsQz::GetDynVar(Name)); }
    TDynVarQz* GetItem(Integer Index) const { return static_cast<TDynVarQz*>(TCustomDynVarsQz::GetItem(Index)); }
    TDynVarQz* AddDynVar(const String& Name, const Variant& Value)
    {
        return static_cast<TDynVarQz*>(TCustomDynVarsQz::AddDynVar(Name, Value));
    }
};
