// The script component: its items, host registration and run control.
#include "kv_iinterpreter.h"

#include "kv_ipascal.h"
#include "kv_itools.h"

#include <QStringList>
#include <algorithm>

TkvScript::TkvScript(TComponent* AOwner)
    : TComponent(AOwner)
    , RootStatement(new TkvStatement(this, String(), String()))
    , FLines(new TStringList)
{
}

TkvScript::~TkvScript()
{
    delete RootStatement;
    while (!FItems.empty()) {
        TObject* item = FItems.back().Item;
        FItems.pop_back();
        delete item;
    }
    delete FLines;
}

void TkvScript::SetLines(TStrings* Value)
{
    FLines->Clear();
    for (Integer i = 0; i < Value->GetCount(); ++i)
        FLines->Add(Value->GetStrings(i));
}

// ---------------------------------------------------------------------------
// Items.

void TkvScript::Add(const String& AName, TObject* Item)
{
    const auto before = std::lower_bound(FItems.begin(), FItems.end(), AName, [](const TEntry& entry, const String& name) {
        return entry.Name.compare(name, Qt::CaseInsensitive) < 0;
    });
    FItems.insert(before, TEntry{AName, Item});
    if (auto* variable = dynamic_cast<TkvCustomVariable*>(Item))
        variable->AddedBy = AddedBy;
}

void TkvScript::Remove(TObject* Item)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const TEntry& entry) { return entry.Item == Item; });
    if (it != FItems.end())
        FItems.erase(it);
}

TkvCustomVariable* TkvScript::FindLocal(const String& AName) const
{
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), AName, [](const TEntry& entry, const String& name) {
        return entry.Name.compare(name, Qt::CaseInsensitive) < 0;
    });
    if (it == FItems.end() || it->Name.compare(AName, Qt::CaseInsensitive) != 0)
        return nullptr;
    return dynamic_cast<TkvCustomVariable*>(it->Item);
}

TkvCustomVariable* TkvScript::Find(const String& AName) const
{
    for (const TkvScript* script = this; script; script = script->Parent)
        if (TkvCustomVariable* item = script->FindLocal(AName))
            return item;
    return nullptr;
}

TkvClassVariable* TkvScript::FindClass(const String& AName) const
{
    return dynamic_cast<TkvClassVariable*>(Find(AName));
}

void TkvScript::SetVariable(const String& AName, const Variant& Value)
{
    if (TkvCustomVariable* item = Find(AName))
        item->SetValue(Value);
    else
        AddVariable(AName, QStringLiteral("Variant"), Value);
}

// ---------------------------------------------------------------------------
// Host registration.

TkvClassVariable* TkvScript::AddClass(TClass ClassRef, const String& AncestorName)
{
    if (Find(ClassNameOf(ClassRef)))
        return nullptr;
    auto* item = new TkvClassVariable(ClassRef, AncestorName);
    item->Program = this;
    Add(item->Name, item);
    if (const TkvClassVariable* ancestor = FindClass(AncestorName))
        item->DefProperty = ancestor->DefProperty;
    return item;
}

void TkvScript::AddValue(const String& AName, const String& ATypeName, const Variant& Value, bool AReadOnly)
{
    if (Find(AName))
        return;
    auto* item = new TkvVariable(AName, kvTypeCodeOf(ATypeName, this), ATypeName);
    item->Value = Value;
    item->ReadOnly = AReadOnly;
    Add(AName, item);
}

void TkvScript::AddConst(const String& AName, const String& ATypeName, const Variant& Value)
{
    AddValue(AName, ATypeName, Value, true);
}

void TkvScript::AddVariable(const String& AName, const String& ATypeName, const Variant& Value)
{
    AddValue(AName, ATypeName, Value, false);
}

void TkvScript::AddObject(const String& AName, TObject* Obj)
{
    AddVariable(AName, Obj->ClassName(), VarFromObject(Obj));
}

void TkvScript::AddType(const String& AName, Byte ATypeCode)
{
    if (!Find(AName))
        Add(AName, new TkvTypeVariable(AName, ATypeCode, AName));
}

void TkvScript::AddEnumValues(const String& ATypeName, const String& Names, bool PowersOfTwo)
{
    Add(ATypeName, new TkvVariable(ATypeName, tcEnum, ATypeName));
    Integer value = PowersOfTwo ? 1 : 0;
    for (const String& name : Names.split(u',')) {
        auto* item = new TkvVariable(name.trimmed(), tcEnum, ATypeName);
        item->Value = Variant(value);
        item->ReadOnly = true;
        Add(item->Name, item);
        value = PowersOfTwo ? value * 2 : value + 1;
    }
}

void TkvScript::AddEnum(const String& ATypeName, const String& Names)
{
    AddEnumValues(ATypeName, Names, false);
}

void TkvScript::AddEnumSet(const String& ATypeName, const String& Names)
{
    AddEnumValues(ATypeName, Names, true);
}

TkvMethodHelper* TkvScript::AddMethod(const String& Syntax, const TkvMethodCallback& CallEvent,
                                      const String& Category, const String& Description)
{
    auto* method = new TkvMethodHelper(Syntax, this);
    method->ModuleCallback = CallEvent;
    method->Category = Category;
    method->Description = Description.isEmpty() ? method->Name : Description;
    Add(method->Name, method);
    return method;
}

TkvMethodHelper* TkvScript::AddMethodVarArray(const String& Syntax, const TkvMethodArrayCallback& CallEvent,
                                              const String& Category, const String& Description)
{
    auto* method = new TkvMethodHelper(Syntax, this);
    method->ArrayCallback = CallEvent;
    method->Category = Category;
    method->Description = Description.isEmpty() ? method->Name : Description;
    Add(method->Name, method);
    return method;
}

// ---------------------------------------------------------------------------
// Run control.

void TkvScript::Terminate()
{
    ExitRequested = true;
    Terminated = true;
    for (const TEntry& entry : FItems)
        if (auto* proc = dynamic_cast<TkvProcVariable*>(entry.Item))
            proc->LocalScript->Terminate();
}

void TkvScript::RunLine(const String& UnitName, const String& SourcePos)
{
    for (TkvScript* script = this; script; script = script->Parent)
        if (script->OnRunLine) {
            script->OnRunLine(this, UnitName, SourcePos);
            return;
        }
}

void kvscriptInitialization()
{
    kvRegisterPascalScript();
}
