// Persistent objects, components, collections, the class registry and the
// event shapes shared by the libraries.
#pragma once

#include "SysUtils.h"
#include "Sets.h"

#include <QHash>

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

// Raised with "List index out of bounds (%d)".
DECLARE_EXCEPTION(EListError, Exception)
DECLARE_EXCEPTION(EComponentError, Exception)
DECLARE_EXCEPTION(EClassNotFound, Exception)

// Horizontal alignment of text in fields and controls.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// ---------------------------------------------------------------------------
// Input state and event shapes.

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// What a form does when it closes.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCanResizeEvent = std::function<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;

// ---------------------------------------------------------------------------

class TFiler;
class TReader;
class TWriter;

class TPersistent : public TObject {
    T_CLASS(TPersistent, TObject)
    friend class TReader;
    friend class TWriter;

public:
    // Copies Source into this object. A class that knows its sources
    // overrides Assign; one that knows its targets overrides AssignTo. An
    // unsupported pair raises EConvertError.
    virtual void Assign(TPersistent* Source);
    // The object this one belongs to, for GetNamePath; nil by default.
    virtual TPersistent* GetOwner() const { return nullptr; }
    // The dotted path that names this object, e.g. "Form1.Grid1.Columns[2]".
    virtual String GetNamePath() const;

protected:
    virtual void AssignTo(TPersistent* Dest) const;
    [[noreturn]] void AssignError(const TPersistent* Source) const;
    // Adds the stored properties the object reads and writes itself
    // (TFiler::DefineProperty) after its published ones. An override calls
    // the inherited one first.
    virtual void DefineProperties(TFiler* Filer) {}
};

enum TOperation { opInsert, opRemove };

enum TComponentStateItem { csLoading, csReading, csDestroying, csDesigning, csUpdating, csFreeNotification };
using TComponentState = Set<TComponentStateItem>;

class TComponent;
using TGetChildProc = std::function<void(TComponent* Child)>;

// A component is owned by its owner, which frees it. Any other component
// that keeps a pointer to it asks for FreeNotification and clears the
// pointer in Notification(AComponent, opRemove).
class TComponent : public TPersistent {
    T_CLASS(TComponent, TPersistent)
    friend class TReader;
    friend class TWriter;

public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // Virtual constructor: Create(Owner) through a class reference.
    template <class T>
    static TObject* ConstructInstance(TObject* owner)
    {
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
            return new T(OwnerArgument(owner));
        else
            return nullptr;
    }
    static void PublishProperties(TPropPublisher& p);

    TComponent* GetOwner() const override { return FOwner; }
    String GetNamePath() const override { return FName; }

    const String& GetName() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that
    // another component of the same owner already has.
    virtual void SetName(const String& NewName);
    Integer GetTag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }

    // Owned components, in creation order.
    Integer GetComponentCount() const { return Integer(FComponents.size()); }
    TComponent* GetComponent(Integer Index) const;
    Integer GetComponentIndex() const;
    // The owned component with that name, ignoring A-Z case; nil if none.
    TComponent* FindComponent(const String& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, last first. A derived destructor calls
    // it when its components must go while the derived parts still exist.
    void DestroyComponents();

    TComponentState GetComponentState() const { return FComponentState; }
    bool IsSubComponent() const { return FSubComponent; }
    void SetSubComponent(bool Value) { FSubComponent = Value; }

    // Asks for Notification(this, opRemove) on AComponent when this one is
    // freed, and the other way round.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Marks this component and the ones it owns as being destroyed.
    void Destroying();
    // Loading from a form description: BeginLoad sets csLoading and
    // csReading; EndLoad clears csReading and calls Loaded.
    void BeginLoad();
    void EndLoad();
    void Updating() { FComponentState.Include(csUpdating); }
    void Updated() { FComponentState.Exclude(csUpdating); }

protected:
    // Called after loading; clears csLoading.
    virtual void Loaded();

    // Component streaming. GetChildren hands the components stored inside
    // this one to Proc (none by default). Children read back are owned by
    // GetChildOwner (nil: the stream's root) and get GetChildParent as their
    // parent through SetParentComponent.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root) {}
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    virtual void SetParentComponent(TComponent* Value) {}
    // Reads / writes this component's properties and children.
    virtual void ReadState(TReader* Reader);
    virtual void WriteState(TWriter* Writer);
    // Tells this component that AComponent was inserted into or is being
    // removed from its owner, or is being freed. The default forgets a freed
    // component's free notification and passes the call to the owned ones.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);

private:
    static TComponent* OwnerArgument(TObject* owner);
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveFreeNotifications();
    static void Unlink(std::vector<TComponent*>& list, TComponent* item);
    void IndexName(TComponent* AComponent);
    void UnindexName(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    String FName;
    Integer FTag = 0;
    std::vector<TComponent*> FComponents;
    // The named owned components by lower-case name, made when a long list
    // is first searched; owned names are unique.
    mutable std::unique_ptr<QHash<String, TComponent*>> FNameIndex;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
    bool FSubComponent = false;
};

// ---------------------------------------------------------------------------
// Collections: a TCollection owns its items, which are all of its item class.

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
    T_CLASS(TCollectionItem, TPersistent)
public:
    // Appends the item to Collection; nil leaves it detached.
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    // Virtual constructor: Create(Collection) through a class reference.
    template <class T>
    static TObject* ConstructInstance(TObject* collection)
    {
        if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TCollection*>)
            return new T(CollectionArgument(collection));
        else
            return nullptr;
    }

    TPersistent* GetOwner() const override;
    String GetNamePath() const override;

    TCollection* GetCollection() const { return FCollection; }
    // Moves the item to the end of Value; nil detaches it.
    virtual void SetCollection(TCollection* Value);
    // Position in the collection, -1 when detached. Setting it moves the item.
    Integer GetIndex() const;
    virtual void SetIndex(Integer Value);
    // Unique within its collection, never reused there.
    Integer GetID() const { return FID; }
    // The class name unless a descendant names its items.
    virtual String GetDisplayName() const;
    virtual void SetDisplayName(const String& Value);

protected:
    // Tells the collection that this item (or, with AllItems, every item)
    // changed; nothing while the collection is updating.
    void Changed(bool AllItems);
    // Appends a detached item to Collection at the end of a descendant's
    // constructor, once its own parts exist; the class is not checked, as
    // the item still reports its constructor's class.
    void JoinCollection(TCollection* Collection);

private:
    friend class TCollection;
    static TCollection* CollectionArgument(TObject* collection);

    TCollection* FCollection = nullptr;
    Integer FID = 0;
};

class TCollection : public TPersistent {
    T_CLASS(TCollection, TPersistent)
public:
    explicit TCollection(TClass ItemClass);
    ~TCollection() override;

    // A new item of the item class, made by its virtual constructor.
    TCollectionItem* Add();
    TCollectionItem* Insert(Integer Index);
    void Delete(Integer Index);
    void Clear();
    void Assign(TPersistent* Source) override;
    // "Owner.Property" for a collection published by its owner.
    String GetNamePath() const override;

    Integer GetCount() const { return Integer(FItems.size()); }
    // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
    TCollectionItem* GetItem(Integer Index) const;
    // Assigns Value to the item at Index.
    void SetItem(Integer Index, TCollectionItem* Value);
    TClass GetItemClass() const { return FItemClass; }
    TCollectionItem* FindItemID(Integer ID) const;

    // Batches changes: Update(nil) once when the outermost batch ends.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    Integer GetUpdateCount() const { return FUpdateCount; }

protected:
    // Item changed, or nil when several or all did.
    virtual void Update(TCollectionItem* Item) {}
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {}
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void MoveItem(TCollectionItem* Item, Integer NewIndex);

    TClass FItemClass;
    std::vector<TCollectionItem*> FItems;
    Integer FUpdateCount = 0;
    Integer FNextID = 0;
};

// A collection that names its owner, so it can be a published sub-property.
class TOwnedCollection : public TCollection {
    T_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(ItemClass), FOwner(AOwner) {}
    TPersistent* GetOwner() const override { return FOwner; }

private:
    TPersistent* FOwner;
};

// ---------------------------------------------------------------------------
// Class registry: classes found by name, ignoring A-Z case.

void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
void UnRegisterClass(TClass AClass);
// nil when no class of that name is registered.
TClass GetClass(const String& AClassName);
// Raises EClassNotFound "Class %s not found".
TClass FindClass(const String& ClassName);

// ---------------------------------------------------------------------------
// Name tables of integer constants (charsets, cursors): names compare
// ignoring A-Z case; a value listed twice gives its first name.

struct TIdentMapEntry {
    Integer Value;
    const char* Name;
};
bool IdentToInt(const String& Ident, Integer& Value, std::span<const TIdentMapEntry> Map);
bool IntToIdent(Integer Value, String& Ident, std::span<const TIdentMapEntry> Map);

// Supports: the interfaces of the layer are abstract classes.
template <class I, class T>
bool Supports(T* Instance, I*& Intf)
{
    Intf = dynamic_cast<I*>(Instance);
    return Intf != nullptr;
}
template <class I, class T>
bool Supports(T* Instance)
{
    return dynamic_cast<I*>(Instance) != nullptr;
}
