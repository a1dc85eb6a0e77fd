// Symbol items: lists, variables, parameters and script procedures.
#include "kv_iconst.h"
#include "kv_iinterpreter_p.h"

#include <algorithm>

// Empty, Null and a number equal to 0 all mean no object and give nullptr. The object test comes
// before the zero test, and a value that passes none of them raises EInvalidObjectRef.
TObject* kvVarToObject(const Variant& Value)
{
    if (VarIsEmpty(Value) || VarIsNull(Value))
        return nullptr;
    if (TObject* obj = TryVarToObject(Value))
        return obj;
    if (VarIsNumeric(Value) && Value.AsInt64() == 0)
        return nullptr;
    throw EInvalidObjectRef(SInvalidObjectRef);
}

// ---------------------------------------------------------------------------

TkvItemList::~TkvItemList()
{
    TkvItemList::Clear();
}

void TkvItemList::Clear()
{
    // The list is emptied before its items are deleted, so a destructor that reaches back into
    // this list finds it empty instead of holding dead pointers.
    std::vector<TObject*> items;
    items.swap(FItems);
    for (TObject* item : items)
        delete item;
}

// The list takes over the item and deletes it in Clear. Index counts from 0 and may equal the
// size, which appends; it is not checked.
void TkvItemList::Insert(Integer Index, TObject* Item)
{
    FItems.insert(FItems.begin() + Index, Item);
}

// The item leaves the list undeleted, so the caller has to see to its lifetime. An item not in the
// list changes nothing.
void TkvItemList::Remove(TObject* Item)
{
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it != FItems.end())
        FItems.erase(it);
}

// ---------------------------------------------------------------------------

TkvCustomVariable::TkvCustomVariable(const String& AName, Byte ATypeCode, const String& ATypeName)
    : Name(AName)
    , UpperName(AName.toUpper())
    , TypeCode(ATypeCode)
    , TypeName(ATypeName)
{
}

void TkvCustomVariable::SetValue(const Variant& AValue)
{
    // A write to a read-only variable is dropped without an exception.
    if (!ReadOnly)
        Value = AValue;
}

Variant TkvCustomVariable::GetValue()
{
    return Value;
}

Integer TkvCustomVariable::RequiredParamCount() const
{
    Integer required = 0;
    for (Integer i = 0; i < Count(); ++i) {
        // A child that is no TkvParamItem counts as required. Three parameters with the last one
        // optional give 2.
        const auto* param = dynamic_cast<const TkvParamItem*>(Items(i));
        if (!param || !param->IsOptional)
            ++required;
    }
    return required;
}

String TkvCustomVariable::TypeDisplayName() const
{
    switch (TypeCode) {
    case tcInteger: return QStringLiteral("Integer");
    case tcBoolean: return QStringLiteral("Boolean");
    case tcExtended: return QStringLiteral("Extended");
    case tcChar: return QStringLiteral("Char");
    case tcString: return QStringLiteral("String");
    case tcClass:
    case tcEnum: return TypeName;
    case tcArray: return QStringLiteral("Array");
    default: return QStringLiteral("Variant");
    }
}

void TkvStringVariable::SetValue(const Variant& AValue)
{
    // The text is kept in Text and not in Value, so code that needs the place of the content must
    // tell this class from the others.
    if (!ReadOnly)
        Text = AValue.AsString();
}

TkvParamItem::TkvParamItem(const String& AName, Byte ATypeCode, const String& ATypeName, bool AIsOptional,
                           bool AIsVarParam)
    : TkvCustomVariable(AName, ATypeCode, ATypeName)
    , IsOptional(AIsOptional)
    , IsVarParam(AIsVarParam)
{
}

// ---------------------------------------------------------------------------
// Script procedures.

TkvProcVariable::TkvProcVariable(const String& AName, Byte ATypeCode, const String& ATypeName,
                                 TkvScript* DeclaringScript, bool AIsFunc)
    : TkvCustomVariable(AName, ATypeCode, ATypeName)
    , IsFunc(AIsFunc)
    , LocalScript(new TkvScript(nullptr))
{
    // Read-only makes the base SetValue drop a write to the procedure's name.
    ReadOnly = true;
    LocalScript->Parent = DeclaringScript;
    if (IsFunc) {
        // Target and the local script's Result are one object, so what the body stores in Result
        // is read through Target.
        Target = new TkvVariable(QStringLiteral("Result"), ATypeCode, ATypeName);
        LocalScript->Add(Target->Name, Target);
    }
}

TkvProcVariable::~TkvProcVariable()
{
    // The parameters belong to the procedure, not to its local script.
    for (Integer i = 0; i < Count(); ++i)
        LocalScript->Remove(Items(i));
    delete LocalScript;
}

// Gathers pointers to the places where the local values lie, not copies, so they hold only while
// the local script keeps these items. FSavedLocalsOf notes the item count for which the lists were
// built.
void TkvProcVariable::CollectSavedLocals()
{
    FSavedLocals = TLocals();
    for (Integer i = 0; i < LocalScript->Count(); ++i) {
        TObject* item = LocalScript->Items(i);
        // The string variable is tested first because its content lies in Text; the branch below
        // would collect its Value.
        if (auto* text = dynamic_cast<TkvStringVariable*>(item))
            FSavedLocals.Texts.push_back(&text->Text);
        else if (dynamic_cast<TkvVariable*>(item) || dynamic_cast<TkvParamItem*>(item))
            FSavedLocals.Values.push_back(&static_cast<TkvCustomVariable*>(item)->Value);
    }
    FSavedLocalsOf = LocalScript->Count();
}

// Starts at the procedure's own local script and climbs the Parent chain to the nearest script
// with MainProgram set; nullptr when the chain ends without one.
TkvScript* TkvProcVariable::FindMainProgram() const
{
    for (TkvScript* script = LocalScript; script; script = script->Parent)
        if (script->MainProgram)
            return script;
    return nullptr;
}
