/*
 * Implements assignment between persistent objects, the ownership tree of components with their
 * names and free notifications, and the registry that maps class names to classes. An owner lists
 * its components and each of them points back at it; Insert and Remove change both sides together
 * with the optional name index. Destruction marks the tree, tells the watchers, frees the owned
 * components from the last to the first and then leaves the owner. The registry folds the case of
 * names on entry and on look-up, and the component reader creates objects through it.
 */
#include "ClassesComponents.h"
#include "ClassesLists.h"
#include "TypInfo.h"

#include <QHash>

#include <algorithm>

namespace {

// Letters A-Z, a-z, digits and '_', not starting with a digit.
bool IsIdentifier(const String& s)
{
    if (s.isEmpty() || s[0].isDigit())
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

} // namespace

// ---------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(TPersistent* Source)
{
    // AssignError does not return, so Source is set by the time AssignTo is called.
    if (!Source)
        AssignError(nullptr);
    Source->AssignTo(this);
}

// Reached when neither class knows the other. Dest raises the error, so that the message names the
// source first and the target second.
void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const
{
    const String sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(Format(QStringLiteral("Cannot assign a %s to a %s"), {sourceName, ClassName()}));
}

// Climbs the owners recursively and adds this object's class name. An owner with an empty path is
// left out, so no path starts with a dot.
String TPersistent::GetNamePath() const
{
    const TPersistent* owner = GetOwner();
    const String ownerPath = owner ? owner->GetNamePath() : String();
    return ownerPath.isEmpty() ? ClassName() : ownerPath + u'.' + ClassName();
}

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner)
{
    // The owner's Notification runs in here, before the constructor of a derived class, so an
    // opInsert handler sees only the TComponent part.
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // The state is set first so that handlers can see it, and watchers are told while the owned
    // components still exist. DestroyComponents of an owner clears FOwner before the delete, and
    // then the last step is skipped.
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::OwnerArgument(TObject* owner)
{
    if (owner && !ObjectCast<TComponent>(owner))
        throw EInvalidCast();
    return static_cast<TComponent*>(owner);
}

void TComponent::SetName(const String& NewName)
{
    // An exact comparison, so a change of case alone is still carried out. An empty name is
    // allowed and makes the component unnamed.
    if (FName == NewName)
        return;
    if (!NewName.isEmpty() && !IsIdentifier(NewName))
        throw EComponentError(Format(QStringLiteral("'%s' is not a valid component name"), {NewName}));
    // Validation comes first, so a name clash leaves both name and index as they were. The index
    // key is taken from FName, so the old entry must go before FName changes.
    if (FOwner) {
        FOwner->ValidateRename(this, FName, NewName);
        FOwner->UnindexName(this);
    }
    FName = NewName;
    if (FOwner)
        FOwner->IndexName(this);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName)
{
    // Renaming grid1 to Grid1 cannot clash with a sibling. Inserting an unnamed component compares
    // two empty names and also ends here.
    if (!AComponent || SameText(CurName, NewName))
        return;
    TComponent* holder = FindComponent(NewName);
    if (holder && holder != AComponent)
        throw EComponentError(Format(QStringLiteral("A component named %s already exists"), {NewName}));
}

TComponent* TComponent::GetComponent(Integer Index) const
{
    if (Index < 0 || Index >= GetComponentCount())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return FComponents[Index];
}

Integer TComponent::GetComponentIndex() const
{
    if (!FOwner)
        return -1;
    // Insert and Remove keep FOwner and this list in step, so the search finds the component.
    const auto& siblings = FOwner->FComponents;
    return Integer(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const
{
    // Below this many components a walk is as quick as a look-up.
    constexpr size_t IndexedFrom = 32;
    if (AName.isEmpty())
        return nullptr;
    // The index is made on the first search with 32 or more components. It stays in use if the
    // list shrinks later, because IndexName and UnindexName keep it current.
    if (!FNameIndex && FComponents.size() >= IndexedFrom) {
        FNameIndex = std::make_unique<QHash<String, TComponent*>>();
        for (TComponent* c : FComponents)
            if (!c->FName.isEmpty())
                FNameIndex->insert(LowerCase(c->FName), c);
    }
    // A missing name gives the default value of the hash, a null pointer.
    if (FNameIndex)
        return FNameIndex->value(LowerCase(AName));
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName))
            return c;
    return nullptr;
}

void TComponent::IndexName(TComponent* AComponent)
{
    // Nothing to do before the index exists: FindComponent builds it from the whole list.
    if (FNameIndex && !AComponent->FName.isEmpty())
        FNameIndex->insert(LowerCase(AComponent->FName), AComponent);
}

void TComponent::UnindexName(TComponent* AComponent)
{
    if (!FNameIndex || AComponent->FName.isEmpty())
        return;
    const auto found = FNameIndex->constFind(LowerCase(AComponent->FName));
    // The entry is erased only if it points at this component, so another one under the same key
    // keeps its place.
    if (found != FNameIndex->constEnd() && found.value() == AComponent)
        FNameIndex->erase(found);
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    // A clash raises before any list changes. Notification follows the insertion, so the broadcast
    // reaches the new component too.
    ValidateRename(AComponent, String(), AComponent->FName);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    // Handlers are told while the component is still in the list and still has its owner.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    // Leaving the former owner first keeps a component in one list at most.
    if (AComponent->FOwner)
        AComponent->FOwner->Remove(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    IndexName(AComponent);
}

void TComponent::Remove(TComponent* AComponent)
{
    UnindexName(AComponent);
    Unlink(FComponents, AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    // The list is read anew on each pass, since a destructor may free siblings as well. Both
    // branches clear FOwner, so the destructor does not call back into this owner.
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        // Only components someone watches announce their removal; the
        // watchers hear of it through the broadcast or their own list.
        if (instance->FComponentState.Contains(csFreeNotification))
            RemoveComponent(instance);
        else
            Remove(instance);
        delete instance;
    }
}

void TComponent::Destroying()
{
    // Owned components are marked with their owner and call this again from their own destructors;
    // the test stops a second walk of the tree.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents)
        c->Destroying();
}

void TComponent::BeginLoad()
{
    FComponentState.Include(csLoading);
    FComponentState.Include(csReading);
}

void TComponent::EndLoad()
{
    // Loaded runs with csLoading still set and csReading gone. An override has to call the
    // inherited one to clear csLoading.
    FComponentState.Exclude(csReading);
    Loaded();
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // A handler may free components; walk down and re-clamp the index.
    for (Integer i = GetComponentCount() - 1; i >= 0; --i) {
        // With five components, if the handler of index 4 frees three, two are left: i steps to 3,
        // is set back to 1, and the walk goes on with 1 and 0.
        if (i >= GetComponentCount())
            i = GetComponentCount() - 1;
        if (i < 0)
            break;
        FComponents[i]->Notification(AComponent, Operation);
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    // The link is mutual, and this test ends the recursion: A adds B, B adds A, and the call back
    // to A finds B and only sets the flag.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FreeNotification(this);
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    Unlink(FFreeNotifies, AComponent);
    Unlink(AComponent->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotifications()
{
    // Unlink each watcher before telling it, so that a Notification that
    // does not call the inherited one cannot leave it in the list.
    while (!FFreeNotifies.empty()) {
        TComponent* watcher = FFreeNotifies.back();
        RemoveFreeNotification(watcher);
        watcher->Notification(this, opRemove);
    }
}

// A list holds an item once; the last added go first, so the search starts
// at the end.
void TComponent::Unlink(std::vector<TComponent*>& list, TComponent* item)
{
    const auto found = std::find(list.rbegin(), list.rend(), item);
    // The base of a reverse iterator lies one past its element, so the step by next is needed. For
    // the last of three items, base gives 3 and next(found).base() gives 2.
    if (found != list.rend())
        list.erase(std::next(found).base());
}

void TComponent::PublishProperties(TPropPublisher& p)
{
    // The name travels in the component's header in the stream, where the reader takes it from, so
    // it is not stored again as a property.
    p.Add("Name", &TComponent::GetName, &TComponent::SetName).TypeName("TComponentName").Stored(false);
    p.Add("Tag", &TComponent::GetTag, &TComponent::SetTag).Default(0);
}

// ---------------------------------------------------------------------------
// Class registry

namespace {

// Names are compared ignoring the case of ASCII letters.
String FoldedName(String Name)
{
    for (QChar& c : Name)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return Name;
}

// The registered classes by their folded names: streaming looks one up
// for every object it reads.
QHash<String, TClass>& RegisteredClasses()
{
    // Made on first use, so classes can be registered from static initialisers of other files in
    // whatever order these run.
    static QHash<String, TClass> classes;
    return classes;
}

} // namespace

void RegisterClass(TClass AClass)
{
    const String name = ClassNameOf(AClass);
    // Registering the same class twice is harmless; another class whose name differs only in the
    // case of ASCII letters raises.
    if (TClass existing = GetClass(name)) {
        if (existing == AClass)
            return;
        throw EComponentError(Format(QStringLiteral("A class named %s already exists"), {name}));
    }
    RegisteredClasses().insert(FoldedName(name), AClass);
}

void RegisterClasses(std::initializer_list<TClass> AClasses)
{
    for (TClass cls : AClasses)
        RegisterClass(cls);
}

void UnRegisterClass(TClass AClass)
{
    const String name = FoldedName(ClassNameOf(AClass));
    // Another class registered under the same name keeps its entry.
    if (RegisteredClasses().value(name) == AClass)
        RegisteredClasses().remove(name);
}

TClass GetClass(const String& AClassName)
{
    return RegisteredClasses().value(FoldedName(AClassName));
}

TClass FindClass(const String& ClassName)
{
    TClass cls = GetClass(ClassName);
    if (!cls)
        throw EClassNotFound(Format(QStringLiteral("Class %s not found"), {ClassName}));
    return cls;
}

bool IdentToInt(const String& Ident, Integer& Value, std::span<const TIdentMapEntry> Map)
{
    // Value is left untouched when no name matches.
    for (const TIdentMapEntry& entry : Map)
        if (SameText(Ident, QLatin1String(entry.Name))) {
            Value = entry.Value;
            return true;
        }
    return false;
}

bool IntToIdent(Integer Value, String& Ident, std::span<const TIdentMapEntry> Map)
{
    for (const TIdentMapEntry& entry : Map)
        if (entry.Value == Value) {
            Ident = QString::fromLatin1(entry.Name);
            return true;
        }
    return false;
}
