// Host binding: properties, methods, events and components of host classes,
// the class items, and the event bridge base.
#include "kv_iconst.h"
#include "kv_iinterpreter_p.h"
#include "kv_istack.h"
#include "kv_itools.h"

#include <QStringList>
#include <QScopeGuard>

// Turns ParentValue into the object a member works on. With a class given, a missing object raises
// EInvalidObjectRef unless NilAllowed is set, and an object of an unrelated class raises
// EInvalidCast. Without a class the object is returned unchecked and may be nil.
TObject* TkvCustomHelper::MemberInstance(TClass Class, bool NilAllowed) const
{
    TObject* obj = kvVarToObject(ParentValue);
    if (!Class)
        return obj;
    if (!obj) {
        if (!NilAllowed)
            throw EInvalidObjectRef(SInvalidObjectRef);
        return nullptr;
    }
    if (!obj->InheritsFrom(Class))
        throw EInvalidCast();
    return obj;
}

// ---------------------------------------------------------------------------
// Properties.

PPropInfo TkvPropertyHelper::PublishedInfo(TObject* Instance)
{
    // One helper serves instances of different classes, and the property information belongs to
    // the instance's actual class. The cache holds the last class only, so a loop over objects of
    // one class looks the name up once. A failed lookup is remembered too.
    if (Instance->ClassType() != FCachedClass) {
        FCachedInfo = GetPropInfo(Instance, Name);
        FCachedClass = Instance->ClassType();
    }
    return FCachedInfo;
}

Variant TkvPropertyHelper::ReadPublished(TObject* Instance)
{
    const PPropInfo info = PublishedInfo(Instance);
    // A class without this property reads as Null, and WritePublished ignores a write to it.
    // Neither raises an error.
    if (!info)
        return Null();
    switch (info->PropType->Kind) {
    case tkChar:
    // The property holds a character code, while scripts handle characters as text, so code 65 is
    // returned as "A".
    case tkWChar: return Variant(String(QChar(char16_t(GetOrdProp(Instance, info)))));
    case tkFloat: return Variant(double(GetFloatProp(Instance, info)));
    case tkString:
    case tkLString:
    case tkWString: return Variant(GetStrProp(Instance, info));
    case tkVariant: return GetVariantProp(Instance, info);
    case tkInteger:
    case tkEnumeration:
    case tkSet:
    case tkClass: return Variant(GetOrdProp(Instance, info));
    default: return Null();
    }
}

void TkvPropertyHelper::WritePublished(TObject* Instance, const Variant& AValue)
{
    const PPropInfo info = PublishedInfo(Instance);
    if (!info)
        return;
    switch (info->PropType->Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        // Boolean properties have an enumeration kind as well, so only TypeCode tells them apart
        // here. They are stored as 1 when the value equals true and as 0 otherwise.
        SetOrdProp(Instance, info, TypeCode == tcBoolean ? Integer(AValue == Variant(true)) : kvToInteger(AValue));
        break;
    case tkClass: SetObjectProp(Instance, info, kvVarToObject(AValue)); break;
    case tkFloat: SetFloatProp(Instance, info, AValue.AsDouble()); break;
    case tkString:
    case tkLString:
    case tkWString: SetStrProp(Instance, info, AValue.AsString()); break;
    case tkChar:
    case tkWChar:
        // Only the first character is stored, so "xyz" writes "x". Empty text has no character to
        // give and leaves the property unchanged.
        if (const String text = AValue.AsString(); !text.isEmpty())
            SetOrdProp(Instance, info, text[0].unicode());
        break;
    case tkVariant: SetVariantProp(Instance, info, AValue); break;
    default: break;
    }
}

Variant TkvPropertyHelper::GetValue()
{
    // The guard runs on every way out, including an exception raised by the host's getter.
    const auto clearVectorState = qScopeGuard(kvClearUpperVectorState);
    Variant result = Null();
    if (IsPublished) {
        // A published property of a nil object reads as Null. The getter branch is stricter:
        // MemberInstance raises for nil when MemberClass is set.
        if (TObject* instance = kvVarToObject(ParentValue))
            result = ReadPublished(instance);
    } else if (Getter) {
        result = Getter(MemberInstance(MemberClass), MemberClass, UpperName);
    }
    // Ordinals become true Boolean values here, so a published 1 turns into true and 0 into false.
    // Null is left alone, otherwise a property that could not be read would look like false.
    if (TypeCode == tcBoolean && !VarIsNull(result))
        result = Variant(result != Variant(0));
    return result;
}

void TkvPropertyHelper::SetValue(const Variant& AValue)
{
    const auto clearVectorState = qScopeGuard(kvClearUpperVectorState);
    // Tested before the instance is looked up, so assigning to a read-only property does nothing
    // even when the object is nil.
    if (ReadOnly)
        return;
    if (IsPublished) {
        if (TObject* instance = kvVarToObject(ParentValue))
            WritePublished(instance, AValue);
    } else if (Setter) {
        Setter(MemberInstance(MemberClass), MemberClass, UpperName, AValue);
    }
}

// ---------------------------------------------------------------------------
// Methods and indexed properties.

TkvMethodHelper::TkvMethodHelper(const String& ASyntax, TkvScript* Script)
    : TkvCustomHelper(String(), tcClass, String())
    , Syntax(ASyntax)
{
    // The parsed declaration only lends its contents. Its plain fields are copied and SwapItems
    // takes over its parameters, so they must be swapped before the declaration is deleted or they
    // would be lost with it.
    TkvCustomVariable* declaration = kvParseDeclaration(ASyntax, Script);
    Name = declaration->Name;
    UpperName = declaration->UpperName;
    TypeCode = declaration->TypeCode;
    TypeName = declaration->TypeName;
    MacroParams = declaration->MacroParams;
    SwapItems(declaration);
    delete declaration;
    // Methods cannot be assigned to. AddIndexProperty overrides this after construction for
    // properties that can.
    ReadOnly = true;
    // Both names are built once here, so that no call has to join strings. An UpperName of ITEMS
    // gives ITEMS.GET and ITEMS.SET.
    FGetName = UpperName + QStringLiteral(".GET");
    FSetName = UpperName + QStringLiteral(".SET");
    FIsFree = UpperName == QStringLiteral("FREE");
    if (Count() > 0)
        ParamArray = VarArrayCreate({0, Count() - 1}, varVariant);
}

Variant TkvMethodHelper::GetParam(Integer Index) const
{
    // The index one past the last parameter stands for the value being assigned. With two indexes,
    // 0 and 1 return the indexes and 2 returns SetSlot, which SetValue fills for the length of the
    // callback.
    return Index == Count() ? SetSlot : Params(Index)->Value;
}

void TkvMethodHelper::SetParam(Integer Index, const Variant& AValue)
{
    Params(Index)->SetValue(AValue);
}

// Returns false in one case only: Free called on nil for a member that has a class, which callers
// treat as nothing to do. Constructors may also run without an instance; other methods with a
// class raise in MemberInstance.
bool TkvMethodHelper::CallInstance(TObject*& Instance) const
{
    Instance = MemberInstance(MemberClass, TypeCode == tcConstructor || FIsFree);
    return Instance || !FIsFree || !MemberClass;
}

Variant TkvMethodHelper::CallArray(TObject* Instance, const String& CallName, Variant& Array)
{
    // Fills just the parameter slots. The array may have one more slot at the end, where SetValue
    // has already put the assigned value.
    for (Integer i = 0; i < Count(); ++i)
        VarArrayPut(Array, Params(i)->Value, i);
    return ArrayCallback(Instance, MemberClass, CallName, Array);
}

Variant TkvMethodHelper::GetValue()
{
    const auto clearVectorState = qScopeGuard(kvClearUpperVectorState);
    if (!ArrayCallback && !ModuleCallback)
        return Variant(0);
    // A function of no class, called without an object: there is no
    // instance to look up or keep alive.
    if (!MemberClass && !ArrayCallback && ParentValue.VType() == varNull)
        return ModuleCallback(nullptr, nullptr, ReadName(), this);
    TObject* instance;
    if (!CallInstance(instance))
        return Null();
    // Free releases the instance; every other call keeps it alive.
    const TkvHold hold(FIsFree ? nullptr : instance);
    if (!ArrayCallback) {
        const Variant result = ModuleCallback(instance, MemberClass, ReadName(), this);
        // The result of a constructor is the new object, which is reported before the script
        // receives it.
        if (TypeCode == tcConstructor)
            kvNoteCreated(kvVarToObject(result));
        return result;
    }
    // An array callback changes its arguments inside the array, not in the parameters. The var
    // parameters are therefore copied back afterwards, where the designator's step picks them up
    // for the caller's arguments.
    const Variant result = CallArray(instance, ReadName(), ParamArray);
    for (Integer i = 0; i < Count(); ++i)
        if (static_cast<TkvParamItem*>(Params(i))->IsVarParam)
            Params(i)->SetValue(VarArrayGet(ParamArray, i));
    return result;
}

void TkvMethodHelper::SetValue(const Variant& AValue)
{
    const auto clearVectorState = qScopeGuard(kvClearUpperVectorState);
    if (!IsIndexMethod || (!ArrayCallback && !ModuleCallback))
        return;
    TObject* instance;
    if (!CallInstance(instance))
        return;
    const TkvHold hold(instance);
    if (ArrayCallback) {
        // A write needs one slot more than ParamArray has, hence a new array. With two indexes the
        // slots run from 0 to 2, and the assigned value sits in slot 2.
        Variant array = VarArrayCreate({0, Count()}, varVariant);
        VarArrayPut(array, AValue, Count());
        CallArray(instance, FSetName, array);
        return;
    }
    // A module callback gets the assigned value through GetParam(Count()). The guard empties the
    // slot even if the callback raises, so the value is not kept after the write.
    SetSlot = AValue;
    const auto clear = qScopeGuard([this] { SetSlot = Null(); });
    ModuleCallback(instance, MemberClass, FSetName, this);
}

// Gives the class through whose class item the constructor was called, which may be a descendant
// of the class that declares it. The result is nil when the parent is not a class item, as in a
// call on an existing object.
TClass kvConstructorClass(const TkvMethodHelper* Caller)
{
    const auto* classItem = dynamic_cast<const TkvClassVariable*>(Caller->ParentRef);
    return classItem ? classItem->ClassRef : nullptr;
}

// ---------------------------------------------------------------------------
// Events and components.

void TkvEventHelper::SetValue(const Variant& AValue)
{
    TObject* instance = MemberInstance(MemberClass);
    const String handlerName = VarToStr(AValue);
    // An assigned value of 0 detaches the event: an empty method is stored and no bridge is made.
    if (handlerName == QStringLiteral("0")) {
        SetMethodProp(instance, Name, TMethod());
        return;
    }
    auto* handler = dynamic_cast<TkvProcVariable*>(Prog->Find(handlerName));
    if (!handler)
        throw Exception(SEventError);
    TkvCustomEvent* bridge = TkvCustomEvent::Create(EventClass, instance, handler);
    // The program takes the bridge before it is installed, so the bridge has an owner even if
    // Install raises.
    Prog->Add(String(), bridge);
    bridge->Install(Name);
}

TkvComponentHelper::TkvComponentHelper(TComponent* AComponent)
    : TkvCustomHelper(AComponent->GetName(), tcClass, AComponent->ClassName())
    , FComponent(ObjectToHandle(AComponent))
{
}

// The component is kept as a handle and looked up on each call, so the pointer must not be stored,
// and callers have to allow for nil.
TComponent* TkvComponentHelper::Component() const
{
    return static_cast<TComponent*>(TryVarToObject(Variant(FComponent)));
}

// ---------------------------------------------------------------------------
// Class items.

TkvClassVariable::TkvClassVariable(TClass AClassRef, const String& AAncestorName)
    : TkvCustomVariable(ClassNameOf(AClassRef), tcClass, ClassNameOf(AClassRef))
    , AncestorName(AAncestorName)
    , ClassRef(AClassRef)
    , Members(new TkvItemList)
{
    AddPublishedProperties();
    // This parameter takes the object of a typecast. GetValue reads it and empties it again.
    Add(new TkvParamItem(String(), tcVariant, QStringLiteral("Variant"), true, false));
}

TkvClassVariable::~TkvClassVariable()
{
    // The class item owns its members, so a member that has been added must not be deleted
    // elsewhere.
    delete Members;
}

namespace {

bool IsBooleanType(const String& Name)
{
    return Name.compare(QStringLiteral("Boolean"), Qt::CaseInsensitive) == 0
        || Name.compare(QStringLiteral("bool"), Qt::CaseInsensitive) == 0;
}

// The script type of a published property's type.
TkvTypeRec PublishedType(PTypeInfo Type)
{
    switch (Type->Kind) {
    case tkChar:
    case tkWChar: return {tcChar, Type->Name};
    // Type information describes a Boolean as an enumeration, so only the type's name separates
    // the two.
    case tkEnumeration: return IsBooleanType(Type->Name) ? TkvTypeRec(tcBoolean, Type->Name) : TkvTypeRec(tcEnum, Type->Name);
    case tkFloat: return {tcExtended, Type->Name};
    case tkString:
    case tkLString:
    case tkWString: return {tcString, Type->Name};
    case tkSet: return {tcEnum, Type->Name};
    case tkClass: return {tcClass, Type->ClassRef ? ClassNameOf(Type->ClassRef) : Type->Name};
    case tkVariant: return {tcVariant, Type->Name};
    default: return {tcInteger, Type->Name};
    }
}

} // namespace

void TkvClassVariable::AddPublishedProperties()
{
    for (const PPropInfo info : GetPropList(ClassRef)) {
        const TTypeKind kind = info->PropType->Kind;
        // Method properties are events. They need an event class to build a bridge from, which
        // AddEvent supplies.
        if (kind == tkMethod || kind == tkUnknown)
            continue;
        const TkvTypeRec type = PublishedType(info->PropType);
        auto* property = new TkvPropertyHelper(info->Name, type.Code, info->PropType->Name);
        // The class's own name replaces the property type's name, because class items are named by
        // ClassNameOf too and the two have to match.
        if (type.Code == tcClass)
            property->TypeName = type.Name;
        property->IsPublished = true;
        property->MemberClass = ClassRef;
        property->ReadOnly = !info->SetProc;
        Members->Add(property);
    }
}

Variant TkvClassVariable::GetValue()
{
    TkvCustomVariable* typecast = Params(0);
    const Variant object = typecast->Value;
    // Emptied before the conversion, which may raise. Otherwise the parameter would hold on to the
    // object, and a later use without an argument would return it again.
    typecast->Value = Null();
    if (VarIsNull(object) || VarIsEmpty(object))
        return Null();
    // The result is dropped on purpose: the script gets back the variant it passed in.
    kvVarToObject(object);
    return object;
}

TkvMethodHelper* TkvClassVariable::AddMethod(const String& ASyntax, const TkvMethodCallback& CallEvent)
{
    auto* method = new TkvMethodHelper(ASyntax, Program);
    method->ModuleCallback = CallEvent;
    method->MemberClass = ClassRef;
    AddMember(method);
    return method;
}

TkvMethodHelper* TkvClassVariable::AddConstructor(const String& ASyntax, const TkvMethodCallback& CallEvent)
{
    const String body = ASyntax.trimmed();
    // The first word is replaced by "function" and a return type is appended. In "constructor
    // Create(A: Integer)" the space is at 11, which gives "function Create(A: Integer):
    // Constructor". The text therefore needs a space after its first word.
    const qsizetype firstWordEnd = body.indexOf(u' ');
    return AddMethod(QStringLiteral("function") + body.mid(firstWordEnd) + QStringLiteral(": Constructor"), CallEvent);
}

TkvPropertyHelper* TkvClassVariable::AddProperty(const String& AName, const String& ATypeName,
                                                 const TkvPropertyGetter& AGetter, const TkvPropertySetter& ASetter)
{
    auto* property = new TkvPropertyHelper(AName, kvTypeCodeOf(ATypeName, Program), ATypeName);
    property->MemberClass = ClassRef;
    property->Getter = AGetter;
    property->Setter = ASetter;
    property->ReadOnly = !ASetter;
    AddMember(property);
    return property;
}

TkvMethodHelper* TkvClassVariable::AddIndexProperty(const String& AName, const String& AParams,
                                                    const String& ATypeName, const TkvMethodCallback& CallEvent,
                                                    bool AReadOnly)
{
    QStringList params;
    const QStringList indexTypes = AParams.split(u',');
    // Builds named parameters from a plain list of types: "Integer, String" becomes "p0: Integer"
    // and "p1: String", joined by a semicolon for the declaration parser.
    for (qsizetype i = 0; i < indexTypes.size(); ++i)
        params << QStringLiteral("p%1: %2").arg(i).arg(indexTypes[i].trimmed());
    TkvMethodHelper* method = AddMethod(QStringLiteral("function %1(%2): %3").arg(AName, params.join(QStringLiteral("; ")), ATypeName),
                                        CallEvent);
    // Both fields are set after construction, since the constructor marks each method read-only.
    // Without IsIndexMethod, SetValue would ignore assignments.
    method->ReadOnly = AReadOnly;
    method->IsIndexMethod = true;
    return method;
}

TkvMethodHelper* TkvClassVariable::AddDefaultProperty(const String& AName, const String& AParams,
                                                      const String& ATypeName, const TkvMethodCallback& CallEvent,
                                                      bool AReadOnly)
{
    TkvMethodHelper* method = AddIndexProperty(AName, AParams, ATypeName, CallEvent, AReadOnly);
    // The property is still an ordinary member that can be reached by name, and Members owns it. A
    // second call replaces the default but keeps the earlier property as a member.
    DefProperty = method;
    return method;
}

TkvEventHelper* TkvClassVariable::AddEvent(const String& AName, TClass AEventClass)
{
    // The member is a string because a script assigns the handler by its name, which SetValue then
    // looks up.
    auto* event = new TkvEventHelper(AName, tcString, QStringLiteral("String"));
    event->MemberClass = ClassRef;
    event->EventClass = AEventClass;
    AddMember(event);
    return event;
}

TkvComponentHelper* TkvClassVariable::AddComponent(TComponent* AComponent)
{
    auto* member = new TkvComponentHelper(AComponent);
    AddMember(member);
    return member;
}

void TkvClassVariable::AddMember(TkvCustomVariable* Member)
{
    // The mark is copied when the member is added, while MarkSystemAccess updates those already
    // present, so the two may come in either order.
    Member->NeedsSystemAccess = NeedsSystemAccess;
    Members->Add(Member);
}

void TkvClassVariable::MarkSystemAccess()
{
    NeedsSystemAccess = true;
    for (Integer i = 0; i < MemberCount(); ++i)
        GetMember(i)->NeedsSystemAccess = true;
}

TkvCustomVariable* TkvClassVariable::Find(const String& AName) const
{
    for (Integer i = 0; i < MemberCount(); ++i)
        if (GetMember(i)->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return GetMember(i);
    // The ancestor is kept by name and looked up on each search, so its class item may be
    // registered later than this one. Own members are searched first and hide inherited ones of
    // the same name.
    const TkvClassVariable* ancestor = Program ? Program->FindClass(AncestorName) : nullptr;
    // The comparison stops endless recursion when the ancestor's name leads back to this class.
    return ancestor && ancestor != this ? ancestor->Find(AName) : nullptr;
}

// ---------------------------------------------------------------------------
// Event bridge base.

TkvCustomEvent* TkvCustomEvent::Create(TClass EventClass, TObject* AInstance, TkvProcVariable* AHandler)
{
    // CreateInstance passes a single pointer on, so both arguments travel in one record. It lives
    // on this stack frame, and a constructor must copy what it needs.
    TkvEventArgs args(AInstance, AHandler);
    return static_cast<TkvCustomEvent*>(CreateInstance(EventClass, &args));
}

TkvCustomEvent::TkvCustomEvent(TObject* AInstance, TkvProcVariable* AHandler)
    : Handler(AHandler)
    , FInstance(ObjectToHandle(AInstance))
    , FHandler(ObjectToHandle(AHandler))
    , FLink(std::make_shared<TLink>(TLink{this}))
{
}

TkvCustomEvent::~TkvCustomEvent()
{
    // The link is shared and can outlive the bridge. Clearing the pointer tells whoever still
    // holds it that the bridge is gone.
    FLink->Bridge = nullptr;
    TObject* instance = Instance();
    // The property is cleared only if it still runs this bridge, because a script may have
    // assigned another handler since. An empty FPropName means the bridge was never installed.
    if (instance && !FPropName.isEmpty() && FRunsThis(GetMethodProp(instance, FPropName)))
        SetMethodProp(instance, FPropName, TMethod());
}

TObject* TkvCustomEvent::Instance() const
{
    return TryVarToObject(Variant(FInstance));
}

TkvProcVariable* TkvCustomEvent::LiveHandler() const
{
    // Handler is a plain pointer and may dangle once the procedure is deleted, so it is returned
    // only while its handle still resolves.
    return TryHandleToObject(FHandler) ? Handler : nullptr;
}

void TkvCustomEvent::Install(const String& PropName)
{
    SetMethodProp(Instance(), PropName, GetMethod());
    // Recorded after the property has been set, so if that raises, the destructor does not try to
    // detach the bridge.
    FPropName = PropName;
}

bool TkvCustomEvent::CallHandler(std::initializer_list<Variant> Args)
{
    TkvProcVariable* handler = LiveHandler();
    // An event raised while its handler is still running is dropped, not nested. The false result
    // also tells the bridges to write nothing back.
    if (!handler || handler->Executing)
        return false;
    Integer i = 0;
    for (const Variant& arg : Args) {
        if (i == handler->Count())
            break;
        handler->Params(i++)->SetValue(arg);
    }
    // Parameters beyond the event's arguments are reset, or they would keep values from the
    // previous call. With one argument and three parameters, indexes 1 and 2 get their declared
    // defaults.
    for (; i < handler->Count(); ++i) {
        const auto* param = dynamic_cast<const TkvParamItem*>(handler->Params(i));
        handler->Params(i)->SetValue(param ? param->DefValue : Null());
    }
    kvRunOnScriptStack([handler] { handler->GetValue(); });
    return true;
}

bool TkvCustomEvent::HandlerParam(Integer Index, Variant& Value) const
{
    TkvProcVariable* handler = LiveHandler();
    if (!handler || Index >= handler->Count())
        return false;
    // Reads what the handler left in its parameter, so this has to follow CallHandler before
    // another call stores new arguments.
    Value = handler->Params(Index)->GetValue();
    return true;
}
