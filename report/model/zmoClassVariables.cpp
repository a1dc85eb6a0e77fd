// Report variables with their categories, the variable file, and the
// script's named-value array.
#include "zmoClassVariables.h"
#include "zmoClassBands.h"

#include "zmoXML.h"
#include "zmoXMLSerializer.h"

namespace {

// The blank is the whole mark of a header, so categories are plain entries of the same collection
// and their position decides what belongs to them. The empty test must come first because
// character 0 of an empty name may not be read; an unnamed variable is therefore no header.
bool IsHeader(const TzmoVariable* Variable)
{
    return !Variable->Name.isEmpty() && Variable->Name[0] == u' ';
}

} // namespace

void TzmoVariable::PublishProperties(TPropPublisher& p)
{
    p.Add("Name", &TzmoVariable::Name, &TzmoVariable::Name);
    p.Add("Value", &TzmoVariable::Value, &TzmoVariable::Value);
}

void TzmoVariable::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoVariable*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    Name = source->Name;
    Value = source->Value;
}

// With duplicate names the lowest index wins, so getting, setting and deleting by name act on that
// first match.
Integer TzmoVariables::IndexOf(const String& AName) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (SameText(Items(i)->Name, AName))
            return i;
    return -1;
}

// A variable that holds Null and a missing one give the same answer; IndexOf tells them apart.
Variant TzmoVariables::GetVariable(const String& AName) const
{
    const Integer i = IndexOf(AName);
    return i < 0 ? Null() : Items(i)->Value;
}

void TzmoVariables::SetVariable(const String& AName, const Variant& Value)
{
    const Integer i = IndexOf(AName);
    // A new variable goes to the end of the collection and so into the last category, if there is
    // one. An existing one keeps the spelling of its stored name.
    TzmoVariable* variable = i < 0 ? Add() : Items(i);
    if (i < 0)
        variable->Name = AName;
    variable->Value = Value;
}

void TzmoVariables::DeleteVariable(const String& AName)
{
    const Integer i = IndexOf(AName);
    if (i >= 0)
        Delete(i);
}

// Callers pass the bare category name: "Totals" finds the entry " Totals".
Integer TzmoVariables::HeaderIndex(const String& Category) const { return IndexOf(u' ' + Category); }

Integer TzmoVariables::NextHeader(Integer Index) const
{
    // The search starts behind Index, so a header's own index leads to the one after it, and the
    // result serves as the exclusive end of the category.
    for (Integer i = Index + 1; i < GetCount(); ++i)
        if (IsHeader(Items(i)))
            return i;
    return GetCount();
}

void TzmoVariables::DeleteCategory(const String& AName)
{
    const Integer header = HeaderIndex(AName);
    if (header < 0)
        return;
    // Runs backwards so that a deletion does not shift the entries still to go. With the header at
    // 2 and the next at 5, it deletes 4, 3 and 2.
    for (Integer i = NextHeader(header) - 1; i >= header; --i)
        Delete(i);
}

void TzmoVariables::AddVariable(const String& Category, const String& AName, const Variant& Value)
{
    const Integer header = HeaderIndex(Category);
    if (header < 0)
        return;
    // Inserting at the next header's index pushes that header down; for the last category the
    // index is Count, which appends. The name is not checked against existing ones.
    TzmoVariable* variable = Insert(NextHeader(header));
    variable->Name = AName;
    variable->Value = Value;
}

void TzmoVariables::GetCategoriesList(TStrings* List, bool ClearList) const
{
    if (ClearList)
        List->Clear();
    // Takes the leading blank off and cuts the rest at 255 characters.
    for (Integer i = 0; i < GetCount(); ++i)
        if (IsHeader(Items(i)))
            List->Add(Items(i)->Name.mid(1, 255));
}

void TzmoVariables::GetVariablesList(const String& Category, TStrings* List) const
{
    List->Clear();
    Integer first = 0;
    // An empty category means the variables ahead of the first header, so the scan starts at 0.
    if (!Category.isEmpty()) {
        const Integer header = HeaderIndex(Category);
        if (header < 0)
            return;
        first = header + 1;
    }
    for (Integer i = first; i < GetCount(); ++i) {
        const TzmoVariable* variable = Items(i);
        // An unnamed variable ends the list just as a header does.
        if (variable->Name.isEmpty() || IsHeader(variable))
            break;
        List->Add(variable->Name);
    }
}

void TzmoVariables::LoadFromStream(TStream* Stream)
{
    // The old variables go before the input is parsed, so a document with another root leaves the
    // collection empty.
    Clear();
    TzmoXMLDocument document;
    document.LoadFromStream(Stream);
    TzmoXMLItem* root = document.Root();
    if (!SameText(root->Name, QStringLiteral("variables")))
        return;
    TzmoXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < root->Count(); ++i)
        if (SameText(root->Items(i)->Name, QStringLiteral("item")))
            serializer.XMLToObj(root->Items(i)->Text, Add());
}

void TzmoVariables::SaveToStream(TStream* Stream)
{
    TzmoXMLDocument document;
    document.Indented = true;
    document.Root()->Name = QStringLiteral("variables");
    TzmoXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < GetCount(); ++i) {
        TzmoXMLItem* item = document.Root()->Add();
        item->Name = QStringLiteral("item");
        // The serialized object is stored as the item's text, which LoadFromStream hands back to
        // XMLToObj.
        item->Text = serializer.ObjToXML(Items(i));
    }
    document.SaveToStream(Stream);
}

void TzmoVariables::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TzmoVariables::SaveToFile(const String& FileName)
{
    zmoSaveFileAtomically(FileName, [this](TStream* Stream) { SaveToStream(Stream); });
}

Variant TzmoArray::GetVariable(const Variant& Index) const
{
    // The index is turned into text, so 1 and "1" name the same element.
    const String name = VarToStr(Index);
    for (Integer i = 0; i < GetCount(); ++i)
        if (auto* variable = static_cast<TzmoVariable*>(GetItem(i)); SameText(variable->Name, name))
            return variable->Value;
    return Null();
}

void TzmoArray::SetVariable(const Variant& Index, const Variant& Value)
{
    const String name = VarToStr(Index);
    for (Integer i = 0; i < GetCount(); ++i) {
        // The cast holds because the constructor gives the collection TzmoVariable as its item
        // class.
        if (auto* variable = static_cast<TzmoVariable*>(GetItem(i)); SameText(variable->Name, name)) {
            variable->Value = Value;
            return;
        }
    }
    auto* variable = static_cast<TzmoVariable*>(Add());
    variable->Name = name;
    variable->Value = Value;
}

TzmoVariables* zmoGlobalVariables()
{
    // Built on the first call and kept until the program ends; callers must not delete it.
    static TzmoVariables variables;
    return &variables;
}

std::recursive_mutex& zmoGlobalLock()
{
    // Recursive, so a thread that already holds the lock can take it again.
    static std::recursive_mutex lock;
    return lock;
}
