// The member tree the report designer lists: functions by category,
// classes with their members, types, variables and constants.
#include "kv_iinterpreter_p.h"
#include "kv_itools.h"
#include "kv_xml.h"

namespace {

// Sets an attribute to Value exactly as it stands, without escaping.
void SetRawProp(TkvXMLItem* Item, const String& Name, const String& Value)
{
    // Attributes gather in one string parted by spaces, and an earlier one of the same name is not
    // replaced. A caller that changes a value has to clear Text first, as AddEnumValue does.
    if (!Item->Text.isEmpty())
        Item->Text += u' ';
    Item->Text += Name + QStringLiteral("=\"") + Value + u'"';
}

TkvXMLItem* AddTextItem(TkvXMLItem* Parent, const String& Text)
{
    TkvXMLItem* item = Parent->Add();
    item->Name = QStringLiteral("item");
    SetRawProp(item, QStringLiteral("text"), Text);
    return item;
}

// The designer's text of a class member; empty for members it does not list.
String MemberText(const TkvCustomVariable* Member)
{
    if (dynamic_cast<const TkvPropertyHelper*>(Member))
        return QStringLiteral("property ") + Member->Name + QStringLiteral(": ") + Member->TypeDisplayName();
    // An index method is listed as a property: the first word of its syntax gives way to "index
    // property", so "function Items(Index: Integer): String" becomes "index property Items(Index:
    // Integer): String". Trimming comes first so that the space found is the one after that word.
    if (const auto* method = dynamic_cast<const TkvMethodHelper*>(Member)) {
        if (!method->IsIndexMethod)
            return method->Syntax;
        const String syntax = method->Syntax.trimmed();
        return QStringLiteral("index property") + syntax.mid(syntax.indexOf(u' '));
    }
    if (dynamic_cast<const TkvEventHelper*>(Member))
        return QStringLiteral("event ") + Member->Name;
    return String();
}

void AddMembers(const TkvClassVariable* Class, TkvXMLItem* Item)
{
    for (Integer i = 0; i < Class->MemberCount(); ++i)
        if (const String text = MemberText(Class->GetMember(i)); !text.isEmpty())
            AddTextItem(Item, text);
}

void AddFunction(const TkvMethodHelper* Method, TkvXMLItem* Functions)
{
    TkvXMLItem* category = Functions->FindItem(Method->Category);
    // An empty Text marks a category met for the first time; later functions of the category find
    // its text set and only add their own item.
    if (category->Text.isEmpty())
        SetRawProp(category, QStringLiteral("text"), Method->Category);
    TkvXMLItem* item = AddTextItem(category, Method->Syntax);
    SetRawProp(item, QStringLiteral("description"), Method->Description);
}

// Until the last pass of kvBuildMemberTree a type's node bears the type's name, and its "text"
// gathers the values: "clRed", then "clRed,clBlue". The old list is read before Text is cleared,
// since SetRawProp would otherwise add a second "text" beside the first.
void AddEnumValue(const TkvCustomVariable* Value, TkvXMLItem* Types)
{
    TkvXMLItem* type = Types->FindItem(Value->TypeName);
    const String values = type->GetProp(QStringLiteral("text"));
    type->Text.clear();
    SetRawProp(type, QStringLiteral("text"), values.isEmpty() ? Value->Name : values + u',' + Value->Name);
}

void AddVariable(const TkvCustomVariable* Variable, TkvXMLItem* Variables, TkvXMLItem* Constants)
{
    String text = Variable->Name + QStringLiteral(": ") + Variable->TypeDisplayName();
    if (Variable->ReadOnly)
        text += QStringLiteral(" = ") + VarToStr(Variable->Value);
    AddTextItem(Variable->ReadOnly ? Constants : Variables, text);
}

} // namespace

void kvBuildMemberTree(const TkvScript* Script, TkvXMLItem* Item, bool FunctionsOnly)
{
    TkvXMLItem* functions = Item->FindItem(QStringLiteral("Functions"));
    TkvXMLItem* classes = Item->FindItem(QStringLiteral("Classes"));
    TkvXMLItem* types = Item->FindItem(QStringLiteral("Types"));
    TkvXMLItem* variables = Item->FindItem(QStringLiteral("Variables"));
    TkvXMLItem* constants = Item->FindItem(QStringLiteral("Constants"));
    for (Integer i = 0; i < Script->Count(); ++i) {
        const TObject* entry = Script->Items(i);
        // Methods are tested first, so FunctionsOnly drops every other kind of entry while the
        // five group nodes are still fetched.
        if (const auto* method = dynamic_cast<const TkvMethodHelper*>(entry)) {
            AddFunction(method, functions);
        } else if (FunctionsOnly) {
            continue;
        } else if (const auto* cls = dynamic_cast<const TkvClassVariable*>(entry)) {
            AddMembers(cls, AddTextItem(classes, cls->Name + QStringLiteral(" = class(") + cls->AncestorName + u')'));
        } else if (const auto* variable = dynamic_cast<const TkvVariable*>(entry)) {
            // An enum variable named otherwise than its type is one of the type's values; one that
            // bears the type's own name is listed as a variable or constant.
            if (variable->TypeCode == tcEnum && variable->Name.compare(variable->TypeName, Qt::CaseInsensitive) != 0)
                AddEnumValue(variable, types);
            else
                AddVariable(variable, variables, constants);
        }
    }
    // Runs once all values are gathered, because AddEnumValue finds a type's node by the name that
    // is overwritten here. A node "TColor" holding "clRed,clBlue" becomes an "item" with the text
    // "TColor: (clRed,clBlue)"; nodes already named "item" are passed over.
    for (Integer i = 0; i < types->Count(); ++i) {
        TkvXMLItem* type = types->Items(i);
        if (type->Name == QStringLiteral("item"))
            continue;
        const String text = type->Name + QStringLiteral(": (") + type->GetProp(QStringLiteral("text")) + u')';
        type->Name = QStringLiteral("item");
        type->Text.clear();
        SetRawProp(type, QStringLiteral("text"), text);
    }
}

// The members land directly under Item, without a node per class, in the order the script holds
// its classes. Nothing filters repeats, so a member registered for both a class and its ancestor
// appears twice.
void kvBuildClassMembers(const TkvScript* Script, TClass AClass, TkvXMLItem* Item)
{
    for (Integer i = 0; i < Script->Count(); ++i)
        if (const auto* cls = dynamic_cast<const TkvClassVariable*>(Script->Items(i)))
            if (ClassInheritsFrom(AClass, cls->ClassRef))
                AddMembers(cls, Item);
}
