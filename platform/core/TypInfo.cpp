/*
 * Keeps the run-time records of types and published properties, and reads and writes properties
 * through them. A class's property list is built on first use from its parent's list and its own
 * Publish function, then cached. A lookup by name yields a PPropInfo; the typed Get and Set
 * functions check its kind and then call the accessors stored in it. GetPropValue and SetPropValue
 * pick the typed function by kind and convert to or from a Variant. Cached records are not
 * removed, so pointers to them can be kept.
 */
#include "TypInfo.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

// Type information lives for the whole run; records are made on first use.
template <class Key>
using TTypeTable = std::map<Key, std::unique_ptr<TTypeInfo>>;

// Keyed by the type's name: one record per name.
PTypeInfo Intern(TTypeTable<String>& table, TTypeInfo info)
{
    // The first record made under a name wins; a later one with the same name is dropped and the
    // existing record returned. That gives one address per name, which lets callers compare type
    // pointers instead of names.
    std::unique_ptr<TTypeInfo>& slot = table[info.Name];
    if (!slot)
        slot = std::make_unique<TTypeInfo>(std::move(info));
    return slot.get();
}

TTypeTable<String>& NamedTypes()
{
    static TTypeTable<String> table;
    return table;
}

// A class's own entries and its full list with the ancestors', sorted and
// in declaration order.
struct TClassProps {
    // Sorted and Declared hold pointers into this vector and into those of the ancestors. It must
    // not grow or be copied once the lists are built; moving the whole struct is fine, because a
    // moved vector keeps its elements in place.
    std::vector<TPropInfo> Own;
    TPropList Sorted;
    TPropList Declared;
};

// GetPropInfo searches the sorted list with the same CompareText order; the two must change
// together.
bool NameLess(PPropInfo a, PPropInfo b) { return CompareText(a->Name, b->Name) < 0; }

TClassProps BuildClassProps(TClass cls)
{
    TClassProps props;
    if (cls->Publish) {
        TPropPublisher publisher;
        cls->Publish(publisher);
        // The entries must be in their final vector before the loop below takes their addresses.
        props.Own = publisher.TakeEntries();
    }
    // This goes through ClassProps for the parent, so asking for one class builds and caches the
    // whole chain up to TObject. The list is copied, and replacing an entry leaves the parent's
    // own list as it was.
    if (cls->Parent)
        props.Declared = GetDeclaredPropList(cls->Parent);
    for (const TPropInfo& info : props.Own) {
        // A class may publish again a property of an ancestor's name: it
        // takes the ancestor's place.
        auto same = std::find_if(props.Declared.begin(), props.Declared.end(),
                                 [&](PPropInfo p) { return SameText(p->Name, info.Name); });
        // With A and B inherited, a class that publishes B and C ends up with A, its own B, then
        // C: the replaced property keeps the ancestor's position.
        if (same != props.Declared.end())
            *same = &info;
        else
            props.Declared.push_back(&info);
    }
    props.Sorted = props.Declared;
    std::stable_sort(props.Sorted.begin(), props.Sorted.end(), NameLess);
    return props;
}

const TClassProps& ClassProps(TClass cls)
{
    static std::unordered_map<TClass, std::unique_ptr<TClassProps>> cache;
    auto found = cache.find(cls);
    if (found == cache.end()) {
        // Building comes before the insertion because it may add the parents to this same cache,
        // which can invalidate the iterator; found is therefore set again from emplace. The
        // unique_ptr keeps each TClassProps at one address when the table rehashes, so returned
        // references stay valid.
        auto props = std::make_unique<TClassProps>(BuildClassProps(cls));
        found = cache.emplace(cls, std::move(props)).first;
    }
    return *found->second;
}

// Raised when a property's kind does not fit the function called; the message names the property's
// type, not the property.
[[noreturn]] void KindError(PPropInfo PropInfo)
{
    throw EPropertyConvertError(Format(QStringLiteral("Invalid property type: %s"), {PropInfo->PropType->Name}));
}

// The callers unpack the result with std::get, which throws if another alternative is held. Each
// kind they let through must therefore match what GetProc returns for it.
TPropValue ReadProp(TObject* Instance, PPropInfo PropInfo) { return PropInfo->GetProc(Instance); }

void WriteProp(TObject* Instance, PPropInfo PropInfo, const TPropValue& value)
{
    // A property without a setter is read-only.
    if (!PropInfo->SetProc)
        throw EPropertyError(Format(QStringLiteral("Property %s is read-only"), {PropInfo->Name}));
    PropInfo->SetProc(Instance, value);
}

// Lets the set functions take either the set's type or the enumeration itself.
PTypeInfo EnumTypeOf(PTypeInfo TypeInfo) { return TypeInfo->Kind == tkSet ? TypeInfo->CompType : TypeInfo; }

} // namespace

// These are the kinds whose values travel as Int64 in a TPropValue. A set counts as one because it
// is carried as a bit mask; tkClass does not, and GetOrdProp and SetOrdProp handle it apart.
bool IsOrdinalKind(TTypeKind kind)
{
    switch (kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
        return true;
    default:
        return false;
    }
}

bool IsStringKind(TTypeKind kind) { return kind == tkString || kind == tkLString || kind == tkWString; }

// ---------------------------------------------------------------------------
// Type information

PTypeInfo MakeEnumTypeInfo(const char* name, const char* elementList)
{
    TTypeInfo info;
    info.Kind = tkEnumeration;
    info.Name = QString::fromLatin1(name);
    // An element's position in the list is its ordinal: `Red, Green` gives Red 0 and Green 1.
    // Trimming removes the blanks left after the commas.
    for (const QString& element : QString::fromLatin1(elementList).split(u','))
        info.ElementNames.append(element.trimmed());
    return Intern(NamedTypes(), std::move(info));
}

PTypeInfo MakeSetTypeInfo(const char* name, PTypeInfo compType)
{
    // The element names are copied from compType, which must not be null; the pointer to it is
    // kept so that EnumTypeOf can get back to the enumeration.
    TTypeInfo info{tkSet, QString::fromLatin1(name), compType->ElementNames, compType};
    return Intern(NamedTypes(), std::move(info));
}

PTypeInfo MakeTypeInfo(TTypeKind kind, const char* name)
{
    TTypeInfo info;
    info.Kind = kind;
    info.Name = QString::fromLatin1(name);
    // The order matters, as the names are found by ordinal: 0 is False and 1 is True.
    if (info.Name == u"Boolean")
        info.ElementNames = {QStringLiteral("False"), QStringLiteral("True")};
    return Intern(NamedTypes(), std::move(info));
}

PTypeInfo MethodTypeInfo(const char* name) { return MakeTypeInfo(tkMethod, name); }

PTypeInfo ClassTypeInfo(TClass cls)
{
    // Keyed by the class record and not by name, so two classes that share a name still get
    // separate type records.
    static std::unordered_map<TClass, std::unique_ptr<TTypeInfo>> table;
    std::unique_ptr<TTypeInfo>& slot = table[cls];
    if (!slot)
        slot = std::make_unique<TTypeInfo>(TTypeInfo{tkClass, ClassNameOf(cls), {}, nullptr, cls});
    return slot.get();
}

TPropInfo& TPropPublisher::NewEntry(const char* name, PTypeInfo type)
{
    TPropInfo& info = FEntries.emplace_back();
    info.Name = QString::fromLatin1(name);
    info.PropType = type;
    return info;
}

// ---------------------------------------------------------------------------
// Finding properties

const TPropList& GetPropList(TClass cls) { return ClassProps(cls).Sorted; }

const TPropList& GetDeclaredPropList(TClass cls) { return ClassProps(cls).Declared; }

const TPropList& GetPropList(const TObject* Instance) { return GetPropList(Instance->ClassType()); }

PPropInfo GetPropInfo(TClass cls, const String& PropName)
{
    const TPropList& list = GetPropList(cls);
    // This relies on the list being sorted by NameLess. It finds the first entry not below the
    // name, which may be a neighbour, hence the SameText test: searching Left among Caption,
    // Height and Width lands on Width and gives nullptr.
    auto it = std::lower_bound(list.begin(), list.end(), PropName,
                               [](PPropInfo p, const String& name) { return CompareText(p->Name, name) < 0; });
    return it != list.end() && SameText((*it)->Name, PropName) ? *it : nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, const String& PropName)
{
    return GetPropInfo(Instance->ClassType(), PropName);
}

bool IsPublishedProp(TClass cls, const String& PropName) { return GetPropInfo(cls, PropName) != nullptr; }

bool IsPublishedProp(const TObject* Instance, const String& PropName)
{
    return GetPropInfo(Instance, PropName) != nullptr;
}

// The raising form of GetPropInfo. The overloads that take a property name go through it, so an
// unknown name ends in EPropertyError and not in a null pointer.
PPropInfo FindPropInfo(const TObject* Instance, const String& PropName)
{
    PPropInfo info = GetPropInfo(Instance, PropName);
    if (!info)
        throw EPropertyError(Format(QStringLiteral("Property %s does not exist"), {PropName}));
    return info;
}

// ---------------------------------------------------------------------------
// Reading and writing

Integer GetOrdProp(TObject* Instance, PPropInfo PropInfo)
{
    // An object is returned as its handle, and reading the property gives the object a handle if
    // it had none. A nil object gives 0.
    if (PropInfo->PropType->Kind == tkClass)
        return ObjectToHandle(std::get<TObject*>(ReadProp(Instance, PropInfo)));
    // A tkInt64 property passes the kind check too, but only its low 32 bits survive; GetInt64Prop
    // returns the whole value.
    return Integer(GetInt64Prop(Instance, PropInfo));
}

void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Integer Value)
{
    // HandleToObject raises for an unknown handle or a freed object before the property is
    // touched; 0 sets the property to nil.
    if (PropInfo->PropType->Kind == tkClass)
        SetObjectProp(Instance, PropInfo, HandleToObject(Value));
    else
        SetInt64Prop(Instance, PropInfo, Value);
}

Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo)
{
    if (!IsOrdinalKind(PropInfo->PropType->Kind))
        KindError(PropInfo);
    return std::get<Int64>(ReadProp(Instance, PropInfo));
}

void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value)
{
    // The kind is tested before the setter runs, so a mismatch leaves the object unchanged. The
    // other typed setters follow the same order.
    if (!IsOrdinalKind(PropInfo->PropType->Kind))
        KindError(PropInfo);
    WriteProp(Instance, PropInfo, Value);
}

Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo)
{
    if (PropInfo->PropType->Kind != tkFloat)
        KindError(PropInfo);
    return std::get<Extended>(ReadProp(Instance, PropInfo));
}

void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value)
{
    if (PropInfo->PropType->Kind != tkFloat)
        KindError(PropInfo);
    WriteProp(Instance, PropInfo, Value);
}

String GetStrProp(TObject* Instance, PPropInfo PropInfo)
{
    if (!IsStringKind(PropInfo->PropType->Kind))
        KindError(PropInfo);
    return std::get<String>(ReadProp(Instance, PropInfo));
}

void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value)
{
    if (!IsStringKind(PropInfo->PropType->Kind))
        KindError(PropInfo);
    WriteProp(Instance, PropInfo, Value);
}

TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo)
{
    if (PropInfo->PropType->Kind != tkClass)
        KindError(PropInfo);
    return std::get<TObject*>(ReadProp(Instance, PropInfo));
}

void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value)
{
    if (PropInfo->PropType->Kind != tkClass)
        KindError(PropInfo);
    WriteProp(Instance, PropInfo, Value);
}

TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo)
{
    if (PropInfo->PropType->Kind != tkMethod)
        KindError(PropInfo);
    return std::get<TMethod>(ReadProp(Instance, PropInfo));
}

void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value)
{
    if (PropInfo->PropType->Kind != tkMethod)
        KindError(PropInfo);
    WriteProp(Instance, PropInfo, Value);
}

Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo)
{
    if (PropInfo->PropType->Kind != tkVariant)
        KindError(PropInfo);
    return std::get<Variant>(ReadProp(Instance, PropInfo));
}

void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value)
{
    if (PropInfo->PropType->Kind != tkVariant)
        KindError(PropInfo);
    WriteProp(Instance, PropInfo, Value);
}

// Reads any property that a Variant can carry. PreferStrings matters only for enumerations and
// sets, which then come back as names and not as numbers.
Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings)
{
    PPropInfo info = FindPropInfo(Instance, PropName);
    PTypeInfo type = info->PropType;
    switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkClass:
        return GetOrdProp(Instance, info);
    case tkEnumeration:
        // Tested before PreferStrings, so a Boolean property comes back as a Boolean even when
        // strings are preferred.
        if (type == TypeInfo<bool>())
            return GetOrdProp(Instance, info) != 0;
        if (PreferStrings)
            return GetEnumName(type, GetOrdProp(Instance, info));
        return GetOrdProp(Instance, info);
    case tkSet:
        if (PreferStrings)
            return SetToString(info, GetOrdProp(Instance, info));
        return GetOrdProp(Instance, info);
    case tkInt64:
        return GetInt64Prop(Instance, info);
    case tkFloat:
        // An Extended is narrowed to double for the Variant, so digits beyond a double's precision
        // are lost.
        return double(GetFloatProp(Instance, info));
    case tkString:
    case tkLString:
    case tkWString:
        return GetStrProp(Instance, info);
    case tkVariant:
        return GetVariantProp(Instance, info);
    default:
        // Method properties end up here, as they have no Variant form. KindError does not return,
        // so no value is needed after the switch.
        KindError(info);
    }
}

// The counterpart of GetPropValue: it accepts the forms that one returns, names as well as
// numbers, and converts the Variant to suit the property's kind.
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value)
{
    PPropInfo info = FindPropInfo(Instance, PropName);
    PTypeInfo type = info->PropType;
    switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkClass:
        // For a class property the Variant has to hold an object handle, which SetOrdProp
        // resolves.
        SetOrdProp(Instance, info, Value.AsInteger());
        break;
    case tkEnumeration:
        // Strings are tried first, for Boolean properties too, so a name is looked up among the
        // element names before any numeric conversion.
        if (VarIsStr(Value)) {
            const Integer ordinal = GetEnumValue(type, VarToStr(Value));
            // GetEnumValue gives -1 for an unknown name; raising here keeps that -1 from being
            // written as an ordinal.
            if (ordinal < 0)
                throw EPropertyConvertError(Format(QStringLiteral("Invalid property element: %s"), {VarToStr(Value)}));
            SetOrdProp(Instance, info, ordinal);
        } else if (type == TypeInfo<bool>()) {
            SetOrdProp(Instance, info, Value.AsBoolean() ? 1 : 0);
        } else {
            SetOrdProp(Instance, info, Value.AsInteger());
        }
        break;
    case tkSet:
        // A string is parsed as a list of element names; anything else is taken as the bit mask
        // itself.
        SetOrdProp(Instance, info, VarIsStr(Value) ? StringToSet(info, VarToStr(Value)) : Value.AsInteger());
        break;
    case tkInt64:
        SetInt64Prop(Instance, info, Value.AsInt64());
        break;
    case tkFloat:
        SetFloatProp(Instance, info, Value.AsDouble());
        break;
    case tkString:
    case tkLString:
    case tkWString:
        SetStrProp(Instance, info, VarToStr(Value));
        break;
    case tkVariant:
        SetVariantProp(Instance, info, Value);
        break;
    default:
        KindError(info);
    }
}

// The overloads by name repeat the lookup on each call. Code that uses one property many times can
// find its PPropInfo once and call the other form.
Variant GetVariantProp(TObject* Instance, const String& PropName)
{
    return GetVariantProp(Instance, FindPropInfo(Instance, PropName));
}
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value)
{
    SetVariantProp(Instance, FindPropInfo(Instance, PropName), Value);
}

bool IsStoredProp(TObject* Instance, PPropInfo PropInfo)
{
    // A test function, when present, decides for the given instance and overrides the fixed Stored
    // flag.
    return PropInfo->StoredTest ? PropInfo->StoredTest(Instance) : PropInfo->Stored;
}

Integer GetOrdProp(TObject* Instance, const String& PropName)
{
    return GetOrdProp(Instance, FindPropInfo(Instance, PropName));
}
void SetOrdProp(TObject* Instance, const String& PropName, Integer Value)
{
    SetOrdProp(Instance, FindPropInfo(Instance, PropName), Value);
}
Int64 GetInt64Prop(TObject* Instance, const String& PropName)
{
    return GetInt64Prop(Instance, FindPropInfo(Instance, PropName));
}
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value)
{
    SetInt64Prop(Instance, FindPropInfo(Instance, PropName), Value);
}
Extended GetFloatProp(TObject* Instance, const String& PropName)
{
    return GetFloatProp(Instance, FindPropInfo(Instance, PropName));
}
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value)
{
    SetFloatProp(Instance, FindPropInfo(Instance, PropName), Value);
}
String GetStrProp(TObject* Instance, const String& PropName)
{
    return GetStrProp(Instance, FindPropInfo(Instance, PropName));
}
void SetStrProp(TObject* Instance, const String& PropName, const String& Value)
{
    SetStrProp(Instance, FindPropInfo(Instance, PropName), Value);
}
TObject* GetObjectProp(TObject* Instance, const String& PropName)
{
    return GetObjectProp(Instance, FindPropInfo(Instance, PropName));
}
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value)
{
    SetObjectProp(Instance, FindPropInfo(Instance, PropName), Value);
}
TMethod GetMethodProp(TObject* Instance, const String& PropName)
{
    return GetMethodProp(Instance, FindPropInfo(Instance, PropName));
}
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value)
{
    SetMethodProp(Instance, FindPropInfo(Instance, PropName), Value);
}
bool IsStoredProp(TObject* Instance, const String& PropName)
{
    return IsStoredProp(Instance, FindPropInfo(Instance, PropName));
}

// ---------------------------------------------------------------------------
// Enumerations and sets

String GetEnumName(PTypeInfo TypeInfo, Integer Value)
{
    // An ordinal outside the list, negative ones included, gives an empty string and not an error.
    return TypeInfo->ElementNames.value(Value);
}

Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name)
{
    const QStringList& names = TypeInfo->ElementNames;
    for (Integer i = 0; i < names.size(); ++i)
        if (SameText(names[i], Name))
            return i;
    return -1;
}

String SetToString(PTypeInfo TypeInfo, Integer Value, bool Brackets)
{
    const QStringList& names = EnumTypeOf(TypeInfo)->ElementNames;
    QStringList members;
    // The mask has 32 bits, so elements from ordinal 32 on cannot be members and are not looked
    // at.
    for (Integer i = 0; i < names.size() && i < 32; ++i)
        if (Cardinal(Value) & (Cardinal(1) << i))
            members.append(names[i]);
    const String text = members.join(u',');
    return Brackets ? u'[' + text + u']' : text;
}

String SetToString(PPropInfo PropInfo, Integer Value, bool Brackets)
{
    return SetToString(PropInfo->PropType, Value, Brackets);
}

// Reverses SetToString, with or without the brackets. With elements A, B and C, `[A, C]` sets bits
// 0 and 2 and returns 5.
Integer StringToSet(PTypeInfo TypeInfo, const String& Value)
{
    String text = Value.trimmed();
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    PTypeInfo enumType = EnumTypeOf(TypeInfo);
    Integer result = 0;
    // Empty parts are skipped, so an empty text and `[]` both give the empty set, 0.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const String name = part.trimmed();
        const Integer ordinal = GetEnumValue(enumType, name);
        // Refuses unknown names, and also elements whose ordinal has no bit in a 32-bit mask.
        if (ordinal < 0 || ordinal >= 32)
            throw EPropertyConvertError(Format(QStringLiteral("Invalid property element: %s"), {name}));
        // Using OR makes a repeated name harmless: the bit is simply set again.
        result |= Integer(Cardinal(1) << ordinal);
    }
    return result;
}

Integer StringToSet(PPropInfo PropInfo, const String& Value) { return StringToSet(PropInfo->PropType, Value); }
