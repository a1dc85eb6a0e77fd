/*
 * Turns report objects into XML elements, with properties as attributes, and builds objects from
 * such elements. Writing goes from WriteRootComponent through WriteItem and AppendObject to
 * AppendProperty, which normally leaves out values equal to the default or the ancestor's. Reading
 * goes from ReadRootComponent or ReadChildren through ReadResolved, ReadItem and XMLToObj to
 * ApplyAttribute. References to components are only noted during reading; FixupReferences resolves
 * them once the objects exist, before Loaded is called. Prototypes serve many objects of one class
 * by resolving names once. An attribute in error leaves a message in FErrors and does not stop the
 * reading.
 */
#include "zmoXMLSerializer.h"

#include "Cleanup.h"
#include "Forms.h"
#include "zmoClassMemo.h"
#include "zmoRes.h"
#include "zmoWideStrings.h"

#include <algorithm>
#include <cmath>

namespace {

const String InheritedTag = QStringLiteral("inherited");


// Calls Apply(name, value) for each name="value" of an attribute text; a
// value without its closing quote runs to the end. The name is a view into
// the text.
template <class F>
void ForEachAttribute(const String& Text, F&& Apply)
{
    // For l="10" t="5" the first pass finds the name l and the value 10 and moves i behind the
    // closing quote; the second skips the blank and finds t and 5. An equals sign inside a value
    // does no harm, as each search starts behind the last quote. A missing equals sign, an empty
    // name or a missing opening quote ends the scan quietly.
    const qsizetype length = Text.size();
    qsizetype i = 0;
    while (i < length) {
        while (i < length && Text[i] <= u' ')
            ++i;
        const qsizetype equals = Text.indexOf(u'=', i);
        if (equals < 0)
            break;
        const QStringView name = QStringView(Text).mid(i, equals - i).trimmed();
        if (name.isEmpty())
            break;
        const qsizetype open = Text.indexOf(u'"', equals + 1);
        if (open < 0)
            break;
        qsizetype close = Text.indexOf(u'"', open + 1);
        if (close < 0)
            close = length;
        i = close + 1;
        Apply(name, Text.mid(open + 1, close - open - 1));
    }
}

// ' Prefix+Name="Value"' appended to Text.
void AppendAttribute(String& Text, const String& Prefix, const String& Name, const String& Value)
{
    // Value must already be escaped, as a bare double quote would end the attribute early. The
    // leading blank lets the result follow a class name or another attribute directly.
    Text += u' ';
    Text += Prefix;
    Text += Name;
    Text += u"=\"";
    Text += Value;
    Text += u'"';
}

// The prefix of a sub-object's attributes, made in one piece.
String SubPrefix(const String& Prefix, const String& Name)
{
    // An empty prefix and "Font" give "Font."; a sub-object "Style" below that gives
    // "Font.Style.", which ApplyAttribute takes apart at the dots.
    String prefix;
    prefix.reserve(Prefix.size() + Name.size() + 1);
    prefix += Prefix;
    prefix += Name;
    prefix += u'.';
    return prefix;
}

// A list's text without its one final line break.
String ListText(TStrings* List)
{
    // Two lines a and b come as "a CR LF b CR LF" and leave as "a CR LF b".
    String text = List->GetText();
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text;
}

// A memo's text without its one final line break.
String MemoText(TzmoCustomMemoView* Memo)
{
    String text = Memo->GetText();
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text;
}

// The same property of the ancestor, when it has one of the same type.
PPropInfo AncestorProp(TPersistent* Ancestor, PPropInfo Prop)
{
    if (!Ancestor)
        return nullptr;
    PPropInfo prop = GetPropInfo(Ancestor, Prop->Name);
    return prop && prop->PropType == Prop->PropType ? prop : nullptr;
}

String ErrorCantFindClass(const String& ClassName)
{
    return zmoResources()->Get(QStringLiteral("xrCantFindClass")) + u' ' + ClassName;
}

// A registered class that may appear in a template: a report object.
TClass TemplateClass(const String& ClassName)
{
    TClass cls = GetClass(ClassName);
    return cls && ClassInheritsFrom(cls, TzmoComponent::StaticClass()) ? cls : nullptr;
}

std::vector<TObjectRef<TComponent>>& ReferenceTargets()
{
    // The list is made on first use and holds handles, so a component freed without being
    // unregistered reads as nil.
    static std::vector<TObjectRef<TComponent>> targets;
    return targets;
}

TComponent* FindReferenceTarget(const String& DottedName)
{
    // The first match in registration order wins, ignoring case. Components without an owner have
    // no dotted name and are passed over, and only the first 511 characters of the name asked for
    // are compared.
    for (const auto& ref : ReferenceTargets()) {
        TComponent* c = ref.Get();
        if (c && c->GetOwner()
            && SameText(c->GetOwner()->GetName() + u'.' + c->GetName(), DottedName.left(511)))
            return c;
    }
    return nullptr;
}

// Legacy collection strings: the character 1 followed by c stands for c + 128.
String DecodeShifted(const String& Text)
{
    // The pair 1, 65 becomes the one character 193. A 1 at the very end has nothing to shift and
    // is kept.
    String result;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QChar(1) && i + 1 < Text.size())
            result += QChar(Text[++i].unicode() + 128);
        else
            result += Text[i];
    }
    return result;
}

void DecodeShiftedStrings(TPersistent* Item)
{
    for (PPropInfo prop : GetDeclaredPropList(Item->ClassType())) {
        if (!prop->SetProc)
            continue;
        if (IsStringKind(prop->PropType->Kind)) {
            SetStrProp(Item, prop, DecodeShifted(GetStrProp(Item, prop)));
        } else if (prop->PropType->Kind == tkVariant) {
            const Variant value = GetVariantProp(Item, prop);
            if (VarIsStr(value))
                SetVariantProp(Item, prop, Variant(DecodeShifted(VarToStr(value))));
        }
    }
}

} // namespace

// FloatToStr's text; whole numbers, most of a template's coordinates,
// take the short way and come out the same.
String zmoFloatText(Extended Value)
{
    // 12 gives "12" by the integer way; 12.5, values from 1e15 up and negative zero go to
    // FloatToStr, as a cast would drop the fraction or the sign or leave the exact range. NaN
    // fails the first test and infinity the second, so the cast sees only values a qint64 can
    // hold.
    constexpr Extended Exact = 1e15;
    if (Value == std::trunc(Value) && std::abs(Value) < Exact && !(Value == 0 && std::signbit(Value)))
        return QString::number(static_cast<qint64>(Value));
    return FloatToStr(Value);
}

// ---------------------------------------------------------------------------

TzmoXMLSerializer::TzmoXMLSerializer(TStream* AStream)
    : FErrors(std::make_unique<TStringList>())
    , FBuffer(std::make_unique<TMemoryStream>())
    , FReader(std::make_unique<TReader>(FBuffer.get()))
    , FStream(AStream)
{
    // A sorted list with dupIgnore drops repeats, so a message that comes up again and again is
    // listed once.
    FErrors->SetDuplicates(dupIgnore);
    FErrors->SetSorted(true);
}

TzmoXMLSerializer::~TzmoXMLSerializer() = default;

// ---------------------------------------------------------------------------
// Writing

String TzmoXMLSerializer::ObjToXML(TPersistent* Obj, const String& Prefix, TPersistent* Ancestor)
{
    String text;
    AppendObject(text, Obj, Prefix, Ancestor);
    return text;
}

void TzmoXMLSerializer::AppendObject(String& Text, TPersistent* Obj, const String& Prefix, TPersistent* Ancestor)
{
    auto* component = ObjectCast<TzmoComponent>(Obj);
    // The callback may supply an ancestor for the object's name. It is asked only where the caller
    // gave none, as WriteItem does.
    if (component && !Ancestor && OnGetAncestor)
        OnGetAncestor(component->GetName(), Ancestor);
    // The object knows it is being written while its text is made.
    if (component)
        component->InWriting = true;
    const auto writing = qScopeGuard([component] {
        if (component)
            component->InWriting = false;
    });

    for (PPropInfo prop : GetDeclaredPropList(Obj->ClassType()))
        if (IsStoredProp(Obj, prop))
            AppendProperty(Text, Obj, prop, Prefix, Ancestor);

    if (auto* memo = ObjectCast<TzmoCustomMemoView>(Obj)) {
        auto* ancestorMemo = ObjectCast<TzmoCustomMemoView>(Ancestor);
        if (!ancestorMemo || ancestorMemo->GetText() != memo->GetText())
            AppendAttribute(Text, String(), QStringLiteral("Text"), zmoStrToXML(MemoText(memo)));
    }

    // Data from DefineProperties is no declared property, so it travels as one attribute in hex:
    // the bytes 0A FF become 0AFF. It is left out only when an ancestor of the same class writes
    // the very same bytes.
    const QByteArray data = DefinedProperties(Obj);
    if (!data.isEmpty()) {
        const bool sameAsAncestor = Ancestor && Ancestor->ClassType() == Obj->ClassType()
                                    && DefinedProperties(Ancestor) == data;
        if (!sameAsAncestor)
            AppendAttribute(Text, Prefix, QStringLiteral("PropData"), QString::fromLatin1(data.toHex().toUpper()));
    }
}

// The property's attribute, when it is written, appended to Text. Its name
// is made only then: most properties keep their default and write nothing.
void TzmoXMLSerializer::AppendProperty(String& Text, TPersistent* Obj, PPropInfo Prop, const String& Prefix,
                                       TPersistent* Ancestor)
{
    const PTypeInfo type = Prop->PropType;
    PPropInfo ancestorProp = AncestorProp(Ancestor, Prop);
    if (IsOrdinalKind(type->Kind)) {
        const Int64 value = GetInt64Prop(Obj, Prop);
        // An ancestor's value, when there is one, takes the place of the declared default: a value
        // of 0 with default 0 is left out for an object without ancestor but written when the
        // ancestor has 1. A property declared without a default is written whenever there is no
        // ancestor to compare with.
        const bool write = SaveDefaultValues
                           || (ancestorProp ? value != GetInt64Prop(Ancestor, ancestorProp)
                                            : Prop->Default == NoDefault || value != Prop->Default);
        if (write)
            AppendAttribute(Text, Prefix, Prop->Name,
                            type->Kind == tkEnumeration ? GetEnumName(type, Integer(value)) : QString::number(value));
        return;
    }
    if (type->Kind == tkFloat) {
        const Extended value = GetFloatProp(Obj, Prop);
        // Reals have no declared default here, so without an ancestor the value is always written.
        // With one, 10.0000001 against 10 counts as equal. The negated comparison makes sure that
        // a NaN is written, since comparing with NaN gives false.
        if (SaveDefaultValues || !ancestorProp || !(std::abs(value - GetFloatProp(Ancestor, ancestorProp)) < 1e-6))
            AppendAttribute(Text, Prefix, Prop->Name, zmoFloatText(value));
        return;
    }
    if (IsStringKind(type->Kind)) {
        const String value = GetStrProp(Obj, Prop);
        if (!value.isEmpty() && (SaveDefaultValues || !ancestorProp || value != GetStrProp(Ancestor, ancestorProp)))
            AppendAttribute(Text, Prefix, Prop->Name, zmoStrToXML(value));
        return;
    }
    if (type->Kind == tkVariant) {
        const String value = VarToStr(GetVariantProp(Obj, Prop));
        if (!value.isEmpty()
            && (SaveDefaultValues || !ancestorProp || value != VarToStr(GetVariantProp(Ancestor, ancestorProp))))
            AppendAttribute(Text, Prefix, Prop->Name, zmoStrToXML(value));
        return;
    }
    if (type->Kind != tkClass)
        return; // methods, Int64 and the rest
    TObject* value = GetObjectProp(Obj, Prop);
    TObject* ancestorValue = ancestorProp ? GetObjectProp(Ancestor, ancestorProp) : nullptr;
    if (zmoIsReference(Prop)) {
        auto* ref = static_cast<TComponent*>(value);
        auto* ancestorRef = static_cast<TComponent*>(ancestorValue);
        if (ancestorProp) {
            // References are compared by name, not by pointer, since the object and its ancestor
            // may each point to their own component of that name.
            const bool same = (!ref && !ancestorRef)
                              || (ref && ancestorRef && SameText(ref->GetName(), ancestorRef->GetName()));
            if (same && !SaveDefaultValues)
                return;
            // The cleared reference has to be spelled out: leaving the attribute out would mean
            // that the ancestor's reference is inherited.
            if (!ref) {
                AppendAttribute(Text, Prefix, Prop->Name, QStringLiteral("nil"));
                return;
            }
        }
        if (!ref)
            return;
        const String refName = zmoComponentRefName(Root, ref);
        if (!refName.isEmpty())
            AppendAttribute(Text, Prefix, Prop->Name, zmoStrToXML(refName));
        return;
    }
    if (auto* list = ObjectCast<TStrings>(value)) {
        auto* ancestorList = ObjectCast<TStrings>(ancestorValue);
        // The name gets ".Text" added, so ApplyAttribute walks into the list and then meets the
        // name Text, which goes to SetText.
        if (!ancestorList || ancestorList->GetText() != list->GetText() || SaveDefaultValues)
            AppendAttribute(Text, Prefix, Prop->Name + QStringLiteral(".Text"), zmoStrToXML(ListText(list)));
        return;
    }
    if (ObjectCast<TWideStrings>(value))
        return; // a memo's text is written on its own
    // Sub-objects are flattened into the same element: their properties come out with the dotted
    // prefix, compared with the matching sub-object of the ancestor when there is one.
    if (auto* object = ObjectCast<TPersistent>(value))
        AppendObject(Text, object, SubPrefix(Prefix, Prop->Name), ObjectCast<TPersistent>(ancestorValue));
}

// What Obj's DefineProperties writes, as bytes.
QByteArray TzmoXMLSerializer::DefinedProperties(TPersistent* Obj)
{
    TMemoryStream stream;
    {
        // The writer lives in its own block because a TWriter buffers and passes on the rest when
        // it is destroyed; taken earlier, the bytes could be incomplete.
        TWriter writer(&stream);
        writer.SetRoot(Root);
        writer.WriteDefinedProperties(Obj);
    }
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// No separator is needed: ObjToXML's text starts with a blank or is empty. ObjFromClassStr takes
// the result apart at the first blank.
String TzmoXMLSerializer::ObjToClassStr(TPersistent* Obj) { return Obj->ClassName() + ObjToXML(Obj); }

void TzmoXMLSerializer::WriteComponent(TPersistent* Obj)
{
    const QByteArray bytes = (u'<' + ObjToClassStr(Obj) + QStringLiteral("/>")).toUtf8();
    FStream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
}

void TzmoXMLSerializer::WriteItem(TzmoComponent* Obj, bool SaveChildren, TzmoXMLItem* Item, bool IsTop)
{
    Item->Name = Obj->IsAncestor() && !IsTop ? InheritedTag : Obj->ClassName();
    Item->Text.clear();
    if (!IsTop)
        AppendAttribute(Item->Text, String(), QStringLiteral("Name"), Obj->GetName());
    // The cache holds the attributes without Name, so the text made below is stored from start on,
    // and a kept text can follow the freshly written Name. StoreReadText fills the cache in the
    // same form.
    if (const String* kept = TextCache ? TextCache->Find(Obj) : nullptr) {
        Item->Text += *kept;
    } else {
        const qsizetype start = Item->Text.size();
        AppendObject(Item->Text, Obj, String(), nullptr);
        if (TextCache)
            TextCache->Store(Obj, Item->Text.mid(start));
    }
    if (SaveChildren)
        for (TzmoComponent* child : Obj->Objects())
            WriteItem(child, true, Item->Add(), false);
}

void TzmoXMLSerializer::WriteRootComponent(TzmoComponent* Obj, bool SaveChildren, TzmoXMLItem* Item)
{
    if (!Root)
        Root = Obj;
    if (Item) {
        WriteItem(Obj, SaveChildren, Item, true);
        return;
    }
    TzmoXMLDocument document;
    document.Indented = true;
    WriteItem(Obj, SaveChildren, document.Root(), true);
    document.SaveToStream(FStream);
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// An attribute's error names the object and the property, so that a user
// can find what to mend.
String AttributeError(TPersistent* Obj, const String& Attribute, const Exception& E)
{
    auto* component = ObjectCast<TComponent>(Obj);
    const String owner = component && !component->GetName().isEmpty() ? component->GetName() + u'.' : String();
    return owner + Attribute + QStringLiteral(": ") + E.Message();
}

} // namespace

void TzmoXMLSerializer::XMLToObj(const String& Text, TPersistent* Obj)
{
    // The try stands inside the callback, so a bad value costs its own attribute and those after
    // it are still applied.
    ForEachAttribute(Text, [&](QStringView Name, const String& Value) {
        try {
            ApplyAttribute(Obj, Name.toString(), Value);
        } catch (const Exception& e) {
            FErrors->Add(AttributeError(Obj, Name.toString(), e));
        }
    });
}

void TzmoXMLSerializer::ApplyAttribute(TPersistent* Obj, const String& Name, const String& Value)
{
    // Walk the dotted name into sub-objects (never into a referenced
    // component: a template sets only its own objects).
    TPersistent* object = Obj;
    String name = Name;
    // "Font.Size" makes object the font and name "Size". Where the walk stops early the rest keeps
    // its dot, matches no property below and is ignored.
    for (qsizetype dot = name.indexOf(u'.'); dot >= 0; dot = name.indexOf(u'.')) {
        PPropInfo prop = GetPropInfo(object, name.left(dot));
        if (!prop || prop->PropType->Kind != tkClass || zmoIsReference(prop))
            break;
        auto* sub = ObjectCast<TPersistent>(GetObjectProp(object, prop));
        if (!sub)
            break;
        object = sub;
        name = name.mid(dot + 1);
    }

    auto* component = ObjectCast<TzmoComponent>(object);
    if (name.size() == 1 && component) {
        switch (name[0].unicode()) {
        case 'l': component->SetLeft(zmoStrToFloat(Value)); return;
        case 't': component->SetTop(zmoStrToFloat(Value)); return;
        case 'w': component->SetWidth(zmoStrToFloat(Value)); return;
        case 'h': component->SetHeight(zmoStrToFloat(Value)); return;
        default: break;
        }
    }
    // The text of a memo on a prepared page.
    if (name == u"u" || name == u"x") {
        if (auto* memo = ObjectCast<TzmoCustomMemoView>(object)) {
            memo->SetText(zmoXMLToStr(Value));
            return;
        }
    }
    if (name == u"Text") {
        if (auto* list = ObjectCast<TStrings>(object)) {
            list->SetText(zmoXMLToStr(Value));
            return;
        }
        if (auto* wide = ObjectCast<TWideStrings>(object)) {
            wide->SetText(zmoXMLToStr(Value));
            return;
        }
        if (auto* memo = ObjectCast<TzmoCustomMemoView>(object)) {
            memo->SetText(zmoXMLToStr(Value));
            return;
        }
    }
    if (name == u"PropData") {
        ReadPropData(object, Value);
        return;
    }
    if (name == u"Name" && ObjectCast<TzmoReport>(object))
        return;
    // An unknown or read-only property is passed over without a message, so a template with names
    // this class lacks still loads.
    PPropInfo prop = GetPropInfo(object, name);
    if (prop && prop->SetProc)
        ApplyProperty(object, prop, Value);
}

void TzmoXMLSerializer::ApplyProperty(TPersistent* Obj, PPropInfo Prop, const String& Value)
{
    const PTypeInfo type = Prop->PropType;
    // An enumeration value may be a number or an element's name: "2" and the name of the third
    // element both give 2. The range test also catches an unknown name, for which GetEnumValue
    // gives -1, and XMLToObj turns the exception into a message.
    if (type->Kind == tkEnumeration) {
        bool isNumber = false;
        Integer ordinal = Value.toInt(&isNumber);
        if (!isNumber)
            ordinal = GetEnumValue(type, Value);
        if (ordinal < 0 || ordinal >= type->ElementNames.size())
            throw EPropertyConvertError(
                Format(QStringLiteral("Invalid value '%s' of property %s"), {Value, Prop->Name}));
        SetInt64Prop(Obj, Prop, ordinal);
    } else if (IsOrdinalKind(type->Kind)) {
        SetInt64Prop(Obj, Prop, StrToInt64(Value));
    } else if (type->Kind == tkFloat) {
        SetFloatProp(Obj, Prop, zmoStrToFloat(Value));
    } else if (IsStringKind(type->Kind)) {
        SetStrProp(Obj, Prop, zmoXMLToStr(Value));
    } else if (type->Kind == tkVariant) {
        SetVariantProp(Obj, Prop, Variant(zmoXMLToStr(Value)));
    } else if (zmoIsReference(Prop)) {
        AddFixup(Obj, Prop, zmoXMLToStr(Value));
    }
}

// The object's own stored properties, read until the data ends.
void TzmoXMLSerializer::ReadPropData(TPersistent* Obj, const String& Hex)
{
    // FReader is bound to FBuffer, so new data is put before it by refilling the buffer and going
    // back to its start. Properties read before an error stay set.
    FBuffer->Clear();
    zmoHexToStream(Hex, FBuffer.get());
    FBuffer->SetPosition(0);
    try {
        while (FBuffer->GetPosition() < FBuffer->GetSize())
            FReader->ReadProperty(Obj);
    } catch (const Exception&) {
        // the end of what can be read
    }
}

void TzmoXMLSerializer::AddFixup(TPersistent* Obj, PPropInfo PropInfo, const String& Value)
{
    // The component named may not exist yet, so the name is only noted. The object is kept by
    // handle, as it may be freed before FixupReferences runs; its entry is then skipped.
    FPendingReferences.push_back({ObjectToHandle(Obj), PropInfo, Value});
}

// Any object of the report by Name, else a component zmoFindComponent finds.
TComponent* TzmoXMLSerializer::FindReferenced(const String& Name) const
{
    auto* root = dynamic_cast<TzmoComponent*>(Root);
    if (TComponent* found = root ? root->FindObject(Name) : nullptr)
        return found;
    return zmoFindComponent(Root, Name);
}

void TzmoXMLSerializer::FixupReferences()
{
    // The list is moved out before the loop: should setting a reference note further ones, they go
    // into the emptied member and not into the vector being walked.
    const std::vector<TzmoFixupItem> pending = std::move(FPendingReferences);
    FPendingReferences.clear();
    for (const TzmoFixupItem& item : pending) {
        TObject* target = TryHandleToObject(item.Target);
        if (!target)
            continue;
        // "nil" is what an inherited object writes for a reference cleared
        // over its parent's.
        const bool cleared = item.RefName == u"nil";
        try {
            TComponent* found = cleared ? nullptr : FindReferenced(item.RefName);
            // An object of another class than the property's is ignored.
            if (found || cleared)
                SetObjectProp(target, item.TargetProperty, found);
        } catch (const Exception& e) {
            FErrors->Add(e.Message());
        }
    }
    FReader->FixupReferences();
    FReader->EndReferences();
}

void TzmoXMLSerializer::BeginReading(TComponent* ARoot)
{
    // Must be followed by EndReferences: FixupReferences calls it, and MakeObject does so itself
    // when the references are to be dropped.
    FReader->SetRoot(ARoot);
    FReader->BeginReferences();
}

void TzmoXMLSerializer::ReadItem(TzmoComponent* Obj, TzmoXMLItem* Item, std::vector<TzmoComponent*>& Loaded)
{
    Obj->InLoading = true;
    // The object is entered before its attributes and children are read, so a parent stands before
    // its descendants in Loaded, and ReadResolved can clear InLoading even on an object read only
    // halfway.
    Loaded.push_back(Obj);
    XMLToObj(Item->Text, Obj);
    if (TextCache)
        StoreReadText(Obj, Item->Text);
    for (Integer i = 0; i < Item->Count(); ++i)
        ReadChild(Obj, Item->Items(i), Loaded);
}

// The tag's text lost the blank before the name, and the name stays out of
// the text kept.
void TzmoXMLSerializer::StoreReadText(TzmoComponent* Obj, const String& Text)
{
    // For an object called Memo1, name becomes a blank and Name="Memo1", 13 characters in all. The
    // element's text has to start with the last 12 of them, and what follows from position 12,
    // with its leading blank, is stored. A text that starts otherwise is not stored and is made
    // anew when written.
    String name;
    AppendAttribute(name, String(), QStringLiteral("Name"), Obj->GetName());
    if (Text.startsWith(QStringView(name).mid(1)))
        TextCache->Store(Obj, Text.mid(name.size() - 1));
}

void TzmoXMLSerializer::ReadChild(TzmoComponent* Parent, TzmoXMLItem* Item, std::vector<TzmoComponent*>& Loaded)
{
    const bool inherited = SameText(Item->Name, InheritedTag);
    TClass cls = inherited ? nullptr : TemplateClass(Item->Name);
    if (!inherited && !cls) {
        FErrors->Add(ErrorCantFindClass(Item->Name));
        return;
    }
    const String name = Item->GetProp(QStringLiteral("Name"));
    // An object of that name already under Root is filled again rather than made anew; this is how
    // an inherited element reaches the object it belongs to. Without such an object an inherited
    // element is skipped, as it names no class to make.
    auto* object = name.isEmpty() ? nullptr : dynamic_cast<TzmoComponent*>(Root->FindComponent(name));
    if (!object) {
        if (inherited)
            return;
        object = dynamic_cast<TzmoComponent*>(cls->Construct(Parent));
        if (!object) {
            FErrors->Add(ErrorCantFindClass(Item->Name));
            return;
        }
    }
    ReadItem(object, Item, Loaded);
}

void TzmoXMLSerializer::ReadRootComponent(TzmoComponent* Obj, TzmoXMLItem* Item)
{
    if (!Root)
        Root = Obj;
    TzmoXMLDocument document;
    if (!Item) {
        document.LoadFromStream(FStream);
        Item = document.Root();
    }
    ReadResolved([&](std::vector<TzmoComponent*>& Loaded) { ReadItem(Obj, Item, Loaded); });
}

std::vector<TzmoComponent*> TzmoXMLSerializer::ReadChildren(const std::vector<TzmoChildItem>& Children)
{
    std::vector<TzmoComponent*> made;
    ReadResolved([&](std::vector<TzmoComponent*>& Loaded) {
        for (const TzmoChildItem& child : Children) {
            // ReadItem enters an object before its children, so the entry at first is the child
            // asked for and not a descendant. A child that was skipped adds nothing, and the
            // result is then shorter than Children.
            const std::size_t first = Loaded.size();
            ReadChild(child.Parent, child.Item, Loaded);
            if (Loaded.size() > first)
                made.push_back(Loaded[first]);
        }
    });
    return made;
}

void TzmoXMLSerializer::ReadResolved(const std::function<void(std::vector<TzmoComponent*>&)>& Read)
{
    BeginReading(Root);
    std::vector<TzmoComponent*> loaded;
    // Objects made here may be freed before the end (a parent template
    // reloads the report): they are kept by handle.
    std::vector<TObjectRef<TzmoComponent>> refs;
    try {
        Read(loaded);
    } catch (...) {
        for (TzmoComponent* c : loaded)
            refs.emplace_back(c);
        for (const auto& ref : refs)
            if (TzmoComponent* c = ref.Get())
                c->InLoading = false;
        throw;
    }
    for (TzmoComponent* c : loaded)
        refs.emplace_back(c);
    FixupReferences();
    // An object freed meanwhile, also by the Loaded of one before it, reads as nil and is passed
    // over. InLoading is cleared just before the object's own Loaded, and a report's Loaded is not
    // called here.
    for (const auto& ref : refs) {
        TzmoComponent* c = ref.Get();
        if (!c)
            continue;
        c->InLoading = false;
        if (!dynamic_cast<TzmoReport*>(c))
            c->Loaded();
    }
}

TPersistent* TzmoXMLSerializer::ObjFromClassStr(TComponent* Owner, const String& Text, bool DontFixup)
{
    const String text = Text.trimmed();
    if (text.isEmpty())
        return nullptr;
    // The class name ends at the first blank and the rest is attribute text; without a blank the
    // object keeps the values it is made with. FindClass raises for an unregistered name, and the
    // test after it refuses a registered class that is no report object.
    const qsizetype blank = text.indexOf(u' ');
    const String className = blank < 0 ? text : text.left(blank);
    TClass cls = FindClass(className);
    if (!ClassInheritsFrom(cls, TzmoComponent::StaticClass()))
        throw EClassNotFound(Format(QStringLiteral("Class %s not found"), {className}));
    return MakeObject(Owner, cls, DontFixup,
                      [&](TzmoComponent* Object) { XMLToObj(blank < 0 ? String() : text.mid(blank + 1), Object); });
}

// Errors from Read become messages and the object is returned all the same, unlike in
// ReadResolved, which passes them on. With DontFixup the references noted are thrown away, both
// the reader's and those in the pending list, and Loaded still runs.
TzmoComponent* TzmoXMLSerializer::MakeObject(TComponent* Owner, TClass Class, bool DontFixup,
                                             const std::function<void(TzmoComponent*)>& Read)
{
    auto* object = ObjectCast<TzmoComponent>(Class->Construct(Owner));
    if (!object)
        throw EClassNotFound(Format(QStringLiteral("Class %s not found"), {ClassNameOf(Class)}));
    BeginReading(Owner);
    object->InLoading = true;
    try {
        Read(object);
    } catch (const Exception& e) {
        FErrors->Add(e.Message());
    }
    if (DontFixup) {
        FReader->EndReferences();
        FPendingReferences.clear();
    } else {
        FixupReferences();
    }
    object->InLoading = false;
    if (!ObjectCast<TzmoReport>(object))
        object->Loaded();
    return object;
}

std::unique_ptr<TzmoClassPrototype> TzmoXMLSerializer::ReadClassPrototype(const String& ClassText)
{
    auto prototype = std::make_unique<TzmoClassPrototype>();
    prototype->ClassText = ClassText;
    const String text = ClassText.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const String className = blank < 0 ? text : text.left(blank);
    prototype->Class = FindClass(className);
    if (!ClassInheritsFrom(prototype->Class, TzmoComponent::StaticClass()))
        throw EClassNotFound(Format(QStringLiteral("Class %s not found"), {className}));
    // The sub-objects are found on an object of the class, as made.
    std::unique_ptr<TObject> sample(prototype->Class->Construct(nullptr));
    auto* object = dynamic_cast<TPersistent*>(sample.get());
    ForEachAttribute(blank < 0 ? String() : text.mid(blank + 1), [&](QStringView Name, const String& Value) {
        // The resolved properties belong to the class and not to the sample, so they stay usable
        // after the sample is freed on return.
        prototype->Attributes.push_back(object ? ResolveAttribute(object, Name.toString(), Value)
                                               : TzmoClassPrototype::TAttribute{Name.toString(), Value});
    });
    return prototype;
}

TzmoComponent* TzmoXMLSerializer::ObjFromPrototype(TComponent* Owner, const TzmoClassPrototype& Prototype,
                                                   const String& Text)
{
    return MakeObject(Owner, Prototype.Class, false, [&](TzmoComponent* Object) {
        ApplyPrototype(Object, Prototype);
        ApplyOwnText(Object, Prototype, Text);
    });
}

namespace {

using TAttribute = TzmoClassPrototype::TAttribute;

// The value of an attribute converted for its target; false where it stays
// as text (a value in error gives its message when it is set as text).
bool ConvertValue(const TAttribute& Target, const String& Value, TzmoClassPrototype::TValue& Converted)
{
    // Only the member that fits the target's kind is written; the others may hold values from an
    // earlier call. SetResolved therefore has to pick the member by the same kinds. A conversion
    // error or an enumeration value out of range gives false instead of an exception.
    try {
        switch (Target.Target) {
        case TzmoClassPrototype::taText:
            return false;
        case TzmoClassPrototype::taBound:
            Converted.Number = zmoStrToFloat(Value);
            return true;
        case TzmoClassPrototype::taMemoText:
        case TzmoClassPrototype::taListText:
        case TzmoClassPrototype::taWideText:
            Converted.Text = zmoXMLToStr(Value);
            return true;
        case TzmoClassPrototype::taProperty:
            break;
        }
        const PTypeInfo type = Target.Prop->PropType;
        if (type->Kind == tkEnumeration) {
            bool isNumber = false;
            Converted.Ordinal = Value.toInt(&isNumber);
            if (!isNumber)
                Converted.Ordinal = GetEnumValue(type, Value);
            return Converted.Ordinal >= 0 && Converted.Ordinal < type->ElementNames.size();
        }
        if (IsOrdinalKind(type->Kind))
            Converted.Ordinal = StrToInt64(Value);
        else if (type->Kind == tkFloat)
            Converted.Number = zmoStrToFloat(Value);
        else
            Converted.Text = zmoXMLToStr(Value);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// The object a resolved path leads to from Obj; nil where it ends early.
TPersistent* WalkPath(TPersistent* Obj, const std::vector<PPropInfo>& Path)
{
    TPersistent* object = Obj;
    for (PPropInfo step : Path)
        if (object)
            object = ObjectCast<TPersistent>(GetObjectProp(object, step));
    return object;
}

} // namespace

// Finds what ApplyAttribute would set for the name; anything else stays as
// text.
TAttribute TzmoXMLSerializer::ResolveTarget(TPersistent* Obj, const String& Name)
{
    // The tests follow those in ApplyAttribute and must change along with them, or a prototype
    // would set something other than the plain text does. Answering asText is possible at each
    // point: the attribute then goes through ApplyAttribute for each object.
    const TAttribute asText{Name, String()};
    TAttribute attribute = asText;
    TPersistent* object = Obj;
    String name = Name;
    for (qsizetype dot = name.indexOf(u'.'); dot >= 0; dot = name.indexOf(u'.')) {
        PPropInfo prop = GetPropInfo(object, name.left(dot));
        if (!prop || prop->PropType->Kind != tkClass || zmoIsReference(prop))
            return asText;
        auto* sub = ObjectCast<TPersistent>(GetObjectProp(object, prop));
        if (!sub)
            return asText;
        attribute.Path.push_back(prop);
        object = sub;
        name = name.mid(dot + 1);
    }
    if (name.size() == 1 && QStringView(u"ltwh").contains(name[0]) && ObjectCast<TzmoComponent>(object)) {
        attribute.Target = TzmoClassPrototype::taBound;
        attribute.Bound = name[0].unicode();
        return attribute;
    }
    const bool memo = ObjectCast<TzmoCustomMemoView>(object);
    if (((name == u"u" || name == u"x") && memo) || name == u"Text") {
        if (ObjectCast<TStrings>(object))
            attribute.Target = TzmoClassPrototype::taListText;
        else if (ObjectCast<TWideStrings>(object))
            attribute.Target = TzmoClassPrototype::taWideText;
        else if (memo)
            attribute.Target = TzmoClassPrototype::taMemoText;
        else
            return asText;
        return attribute;
    }
    PPropInfo prop = GetPropInfo(object, name);
    // Name belongs to the single object and PropData is read by ReadPropData, so both stay text.
    // So do references, whose kind fails the test below, because they have to pass through
    // AddFixup.
    if (!prop || !prop->SetProc || name == u"u" || name == u"x" || name == u"PropData"
        || (name == u"Name" && ObjectCast<TComponent>(object)))
        return asText;
    const TTypeKind kind = prop->PropType->Kind;
    if (!IsOrdinalKind(kind) && kind != tkFloat && !IsStringKind(kind) && kind != tkVariant)
        return asText;
    attribute.Target = TzmoClassPrototype::taProperty;
    attribute.Prop = prop;
    return attribute;
}

TAttribute TzmoXMLSerializer::ResolveAttribute(TPersistent* Obj, const String& Name, const String& Value)
{
    TAttribute attribute = ResolveTarget(Obj, Name);
    attribute.Value = Value;
    // A value that cannot be converted falls back to text, so the error is met again, and reported
    // with the object's name, when the attribute is applied.
    if (!ConvertValue(attribute, Value, attribute.Converted))
        return TAttribute{Name, Value};
    return attribute;
}

void TzmoXMLSerializer::ApplyPrototype(TPersistent* Obj, const TzmoClassPrototype& Prototype)
{
    // Attributes of one sub-object follow each other (Font.Name, Font.Size,
    // ...): the walk is done once for them, as setting a property of a
    // sub-object does not replace the sub-object.
    const std::vector<PPropInfo>* walked = nullptr;
    TPersistent* reached = nullptr;
    for (const TAttribute& attribute : Prototype.Attributes) {
        try {
            // For Font.Name, Font.Size and l the path is walked for the first, reused for the
            // second and walked again, as an empty path that gives Obj itself, for l. walked is
            // cleared wherever the text way or an exception comes between, since what was reached
            // may no longer hold.
            if (!walked || *walked != attribute.Path) {
                walked = nullptr;
                reached = WalkPath(Obj, attribute.Path);
                walked = &attribute.Path;
            }
            if (!reached || !SetResolved(reached, attribute, attribute.Converted)) {
                walked = nullptr;
                ApplyAttribute(Obj, attribute.Name, attribute.Value);
            }
        } catch (const Exception& e) {
            walked = nullptr;
            FErrors->Add(AttributeError(Obj, attribute.Name, e));
        }
    }
}

// The object's own attribute text, after its prototype: each name is
// resolved once for all objects of the prototype.
void TzmoXMLSerializer::ApplyOwnText(TPersistent* Obj, const TzmoClassPrototype& Prototype, const String& Text)
{
    // OwnTargets grows although the prototype is const. The first object that carries a name
    // resolves it, and later ones find it by a linear search. One prototype must therefore not be
    // used from two threads at once.
    std::vector<TAttribute>& targets = Prototype.OwnTargets;
    TzmoClassPrototype::TValue converted;
    ForEachAttribute(Text, [&](QStringView Name, const String& Value) {
        try {
            auto target = std::find_if(targets.begin(), targets.end(),
                                       [&](const TAttribute& known) { return known.Name == Name; });
            if (target == targets.end())
                target = targets.insert(targets.end(), ResolveTarget(Obj, Name.toString()));
            TPersistent* object = nullptr;
            if (ConvertValue(*target, Value, converted))
                object = WalkPath(Obj, target->Path);
            if (!object || !SetResolved(object, *target, converted))
                ApplyAttribute(Obj, Name.toString(), Value);
        } catch (const Exception& e) {
            FErrors->Add(AttributeError(Obj, Name.toString(), e));
        }
    });
}

// Sets a resolved attribute on the object its path reached; false when it
// stays as text or the object is not of the kind it was resolved on.
bool TzmoXMLSerializer::SetResolved(TPersistent* Object, const TAttribute& Target,
                                    const TzmoClassPrototype::TValue& Value)
{
    // The casts are repeated because a sub-object may be of another class here than on the object
    // the name was resolved on; false then sends the caller to ApplyAttribute.
    switch (Target.Target) {
    case TzmoClassPrototype::taText:
        return false;
    case TzmoClassPrototype::taBound: {
        auto* component = ObjectCast<TzmoComponent>(Object);
        if (!component)
            return false;
        if (Target.Bound == u'l')
            component->SetLeft(Value.Number);
        else if (Target.Bound == u't')
            component->SetTop(Value.Number);
        else if (Target.Bound == u'w')
            component->SetWidth(Value.Number);
        else
            component->SetHeight(Value.Number);
        return true;
    }
    case TzmoClassPrototype::taMemoText: {
        auto* memo = ObjectCast<TzmoCustomMemoView>(Object);
        if (memo)
            memo->SetText(Value.Text);
        return memo;
    }
    case TzmoClassPrototype::taListText: {
        auto* list = ObjectCast<TStrings>(Object);
        if (list)
            list->SetText(Value.Text);
        return list;
    }
    case TzmoClassPrototype::taWideText: {
        auto* wide = ObjectCast<TWideStrings>(Object);
        if (wide)
            wide->SetText(Value.Text);
        return wide;
    }
    case TzmoClassPrototype::taProperty:
        break;
    }
    const TTypeKind kind = Target.Prop->PropType->Kind;
    if (IsOrdinalKind(kind))
        SetInt64Prop(Object, Target.Prop, Value.Ordinal);
    else if (kind == tkFloat)
        SetFloatProp(Object, Target.Prop, Value.Number);
    else if (kind == tkVariant)
        SetVariantProp(Object, Target.Prop, Variant(Value.Text));
    else
        SetStrProp(Object, Target.Prop, Value.Text);
    return true;
}

void TzmoXMLSerializer::ReadItemStr(TComponent* ARoot, TPersistent* Item, const String& Text)
{
    // Root is what FindReferenced looks under, so it is ARoot for this one item and the former
    // root afterwards; if there was none, ARoot stays.
    TComponent* root = Root;
    Root = ARoot;
    BeginReading(ARoot);
    XMLToObj(Text, Item);
    FixupReferences();
    Root = root ? root : ARoot;
}

// ---------------------------------------------------------------------------
// References

bool zmoIsReference(PPropInfo Prop)
{
    // This decides how a class property is treated: a component is only named and looked up later,
    // anything else is a sub-object written and read in place.
    return Prop->PropType->Kind == tkClass && ClassInheritsFrom(Prop->PropType->ClassRef, TComponent::StaticClass());
}

String zmoComponentRefName(TComponent* Root, TComponent* Component)
{
    if (!Component)
        return String();
    // Plain names serve components owned by Root, by the report's own owner or by nobody; one on
    // another form or data module becomes "Form1.Query1". For other owners the name is empty and
    // AppendProperty writes no attribute.
    TComponent* owner = Component->GetOwner();
    auto* report = dynamic_cast<TzmoReport*>(Root);
    if (!owner || owner == Root || (report && owner == report->GetOwner()))
        return Component->GetName();
    if (dynamic_cast<TForm*>(owner) || dynamic_cast<TDataModule*>(owner))
        return owner->GetName() + u'.' + Component->GetName();
    return String();
}

TComponent* zmoFindComponent(TComponent* Root, const String& Name)
{
    // A dotted name is looked up among the registered targets only, so components on other forms
    // must be registered to be found. A plain name is searched under Root first, then under the
    // report's owner. Finding nothing gives nil, while an exception on the way becomes
    // EClassNotFound.
    try {
        if (Name.contains(u'.'))
            return FindReferenceTarget(Name);
        TComponent* found = Root ? Root->FindComponent(Name) : nullptr;
        auto* report = dynamic_cast<TzmoReport*>(Root);
        if (!found && report && report->GetOwner())
            found = report->GetOwner()->FindComponent(Name);
        return found;
    } catch (const Exception&) {
        throw EClassNotFound(QStringLiteral("Missing ") + Name);
    }
}

void zmoRegisterReferenceTarget(TComponent* Component)
{
    // Removing the component first keeps one entry for it; registering it again moves it to the
    // end of the search order.
    zmoUnregisterReferenceTarget(Component);
    ReferenceTargets().emplace_back(Component);
}

void zmoUnregisterReferenceTarget(TComponent* Component)
{
    std::erase_if(ReferenceTargets(), [Component](const TObjectRef<TComponent>& ref) {
        TComponent* c = ref.Get();
        return !c || c == Component;
    });
}

// ---------------------------------------------------------------------------
// The report's collections

void zmoWriteCollection(TCollection* Collection, TWriter* Writer, TzmoReport* Report)
{
    // While AppendObject writes the report, the collection takes a short form: a list holding, for
    // each item, a list with one UTF-8 string of attributes. Otherwise the standard collection
    // format is used; zmoReadCollection tells the two apart by the first value.
    if (!Report->InWriting) {
        Writer->WriteCollection(Collection);
        return;
    }
    TzmoXMLSerializer serializer(nullptr);
    serializer.Root = Report;
    Writer->WriteListBegin();
    for (Integer i = 0; i < Collection->GetCount(); ++i) {
        Writer->WriteListBegin();
        Writer->WriteLStringBytes(serializer.ObjToXML(Collection->GetItem(i)).toUtf8());
        Writer->WriteListEnd();
    }
    Writer->WriteListEnd();
}

void zmoReadCollection(TCollection* Collection, TReader* Reader, TzmoReport* Report)
{
    if (Reader->NextValue() == vaCollection) {
        Reader->ReadCollection(Collection);
        for (Integer i = 0; i < Collection->GetCount(); ++i)
            DecodeShiftedStrings(Collection->GetItem(i));
        return;
    }
    Collection->Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
        Reader->ReadListBegin();
        const String text = QString::fromUtf8(Reader->ReadLStringBytes());
        Reader->ReadListEnd();
        TCollectionItem* item = Collection->Add();
        // A serializer already at work on the report takes the item's text, so the item's
        // references wait in its list with the others. Without one, ReadItemStr resolves them at
        // once against the report.
        if (TzmoXMLSerializer* current = Report->CurrentSerializer) {
            current->XMLToObj(text, item);
        } else {
            TzmoXMLSerializer serializer(nullptr);
            serializer.ReadItemStr(Report, item, text);
        }
    }
    Reader->ReadListEnd();
}
