/*
 * Stores a component tree in a binary stream and builds it again from there. The writer puts out a
 * signature, then for each component a prefix, class name, object name, properties up to an empty
 * name, and children up to vaNull; the reader takes the same parts in the same order, so a change
 * of format must be made on both sides. Given an ancestor, the writer leaves out simple values
 * equal to the ancestor's. The reader collects references to components by name and resolves them
 * when the whole tree is read, before it calls EndLoad on the loaded components.
 */
#include "ClassesFiler.h"

#include "Cleanup.h"

#include <QStringList>
#include <cstring>
#include <limits>

namespace {

// Opens the stream of a root component; ReadSignature accepts nothing else.
const QByteArray Signature = QByteArrayLiteral("CJF1");

// Goes by the declared class of the property, not by the object it holds at the moment.
bool IsReferenceProp(PPropInfo Prop) { return ClassInheritsFrom(Prop->PropType->ClassRef, TComponent::StaticClass()); }

// A part that Owner made itself and publishes: stored as its properties
// under the property's name, like any other sub-object, never by name or as
// a child.
bool IsOwnSubComponent(TObject* Value, TPersistent* Owner)
{
    auto* component = dynamic_cast<TComponent*>(Value);
    return component && component->IsSubComponent() && component->GetOwner() == Owner;
}

// A null result makes WriteData store the child as a new component instead of an inherited one.
TComponent* FindByName(const std::vector<TComponent*>& Components, const String& Name)
{
    for (TComponent* c : Components)
        if (SameText(c->GetName(), Name))
            return c;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// TFiler

void TFiler::SetRoot(TComponent* Value)
{
    FRoot = Value;
    FLookupRoot = Value;
}

// ---------------------------------------------------------------------------
// TComponent's streaming defaults live with the filer.

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// ---------------------------------------------------------------------------
// TStream's component entry points

void TStream::WriteComponent(TComponent* Instance) { WriteDescendent(Instance, nullptr); }

// Without an ancestor, values are compared with the defaults of their properties instead.
void TStream::WriteDescendent(TComponent* Instance, TComponent* Ancestor)
{
    TWriter writer(this);
    writer.WriteDescendent(Instance, Ancestor);
}

// With a null Instance the component is created from the class name in the stream; otherwise the
// given one is filled and returned.
TComponent* TStream::ReadComponent(TComponent* Instance)
{
    TReader reader(this);
    return reader.ReadRootComponent(Instance);
}

// ---------------------------------------------------------------------------
// TWriter

void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
    // No name is written for a property without data, so the reader does not meet it at all.
    if (!HasData || !WriteData)
        return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData)
{
    if (!HasData || !WriteData)
        return;
    // The size goes before the bytes, so the data is collected in memory first.
    TMemoryStream data;
    WriteData(&data);
    WritePropName(Name);
    WriteBinary(QByteArray(static_cast<const char*>(data.GetMemory()), qsizetype(data.GetSize())));
}

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor)
{
    SetRoot(Root);
    // FAncestor moves along with the object being written, while FAncestorRoot stays at the top of
    // the ancestor's tree for its GetChildren calls.
    FAncestor = AAncestor;
    FAncestorRoot = AAncestor;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteSignature() { WriteBytes(Signature); }

void TWriter::WriteComponent(TComponent* Component)
{
    // ffInherited tells the reader to look up a child that exists already instead of creating one.
    const Byte prefix = ffComponent | (FAncestor ? ffInherited : 0);
    FStream->WriteBuffer(&prefix, 1);
    WriteStr(Component->ClassName());
    WriteStr(Component->GetName());
    Component->WriteState(this);
}

void TWriter::WriteData(TComponent* Instance)
{
    WriteProperties(Instance);
    WriteStr(String()); // end of the properties

    std::vector<TComponent*> ancestorChildren;
    // Collected up front, so that each child can be matched with the ancestor's child of the same
    // name.
    if (auto* ancestor = dynamic_cast<TComponent*>(FAncestor))
        ancestor->GetChildren([&](TComponent* child) { ancestorChildren.push_back(child); }, FAncestorRoot);
    TPersistent* ancestor = FAncestor;
    Instance->GetChildren(
        [&](TComponent* child) {
            // An own sub-component was already written among the properties by
            // WriteObjectProperty.
            if (child->IsSubComponent())
                return;
            // Null for a child that the ancestor lacks; that child is then stored in full and
            // without ffInherited.
            FAncestor = FindByName(ancestorChildren, child->GetName());
            WriteComponent(child);
        },
        FRoot);
    // The loop set FAncestor for each child in turn, so the ancestor of Instance is put back.
    FAncestor = ancestor;
    WriteValue(vaNull); // end of the children
}

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

void TWriter::WriteInteger(Int64 Value)
{
    // The smallest type that holds the value is used: 200 is above the 127 of qint8, so it is
    // stored as vaInt16 with the bytes C8 00.
    auto fits = [Value](auto limit) {
        return Value >= std::numeric_limits<decltype(limit)>::min() &&
               Value <= std::numeric_limits<decltype(limit)>::max();
    };
    if (fits(qint8()))
        WriteSized(vaInt8, Value, 1);
    else if (fits(qint16()))
        WriteSized(vaInt16, Value, 2);
    else if (fits(qint32()))
        WriteSized(vaInt32, Value, 4);
    else
        WriteSized(vaInt64, Value, 8);
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(Extended Value)
{
    // Stored with the precision of a double, even where Extended holds more. The bit pattern is
    // copied to an integer so that WriteSized can set the byte order.
    const double value = double(Value);
    Int64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteSized(vaDouble, bits, 8);
}

void TWriter::WriteString(const String& Value)
{
    WriteValue(vaUTF8String);
    const QByteArray bytes = Value.toUtf8();
    // The size counts UTF-8 bytes, not characters; an é counts as 2.
    WriteInt32(Integer(bytes.size()));
    WriteBytes(bytes);
}

void TWriter::WriteLStringBytes(const QByteArray& Value)
{
    // The bytes go out unconverted, and ReadLStringBytes returns them the same way. ReadString
    // would decode them as ANSI text.
    WriteValue(vaLString);
    WriteInt32(Integer(Value.size()));
    WriteBytes(Value);
}

void TWriter::WriteCollection(TCollection* Value)
{
    WriteValue(vaCollection);
    for (Integer i = 0; i < Value->GetCount(); ++i) {
        WriteListBegin();
        TPersistent* ancestor = FAncestor;
        const String path = FPropPath;
        // ReadCollection replaces all items, so each one is written without regard to an ancestor.
        // The path is emptied because names inside an item are relative to that item.
        FAncestor = nullptr;
        FPropPath.clear();
        WriteProperties(Value->GetItem(i));
        FAncestor = ancestor;
        FPropPath = path;
        WriteStr(String()); // end of the item's properties
    }
    WriteListEnd();
}

void TWriter::WriteDefinedProperties(TPersistent* Instance) { Instance->DefineProperties(this); }

void TWriter::WriteIdent(const String& Value)
{
    WriteValue(vaIdent);
    WriteStr(Value);
}

void TWriter::WriteBinary(const QByteArray& Value)
{
    WriteValue(vaBinary);
    WriteInt32(Integer(Value.size()));
    WriteBytes(Value);
}

void TWriter::WriteVariant(const Variant& Value)
{
    switch (VarType(Value)) {
    case varEmpty:
        // Empty and Null stay distinct in the stream: vaNil stands for the first and vaNull for
        // the second.
        WriteValue(vaNil);
        return;
    case varNull:
        WriteValue(vaNull);
        return;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
        // The exact integer type is not kept. A byte comes back as Integer, and a varLongWord of
        // 3000000000 is too large for vaInt32 and comes back as Int64.
        WriteInteger(Value.AsInt64());
        return;
    case varInt64:
        // Written with eight bytes even for a small value such as 5, so that ReadVariant returns
        // an Int64 again.
        WriteSized(vaInt64, Value.AsInt64(), 8);
        return;
    case varSingle:
    case varDouble:
    case varFMTBcd:
        WriteFloat(Value.AsDouble());
        return;
    case varCurrency:
        // The raw scaled integer is stored, so no rounding through a double takes place.
        WriteSized(vaCurrency, Value.AsCurrency().Value, 8);
        return;
    case varDate:
    case varSQLTimeStamp: {
        const double date = VarToDateTime(Value);
        Int64 bits;
        std::memcpy(&bits, &date, sizeof bits);
        WriteSized(vaDate, bits, 8);
        return;
    }
    case varBoolean:
        WriteBoolean(Value.AsBoolean());
        return;
    case varString:
        WriteString(Value.AsString());
        return;
    case varOleStr: {
        const String text = Value.AsString();
        WriteValue(vaWString);
        // The count is in UTF-16 units, and each takes two bytes with the low one first: é becomes
        // E9 00.
        WriteInt32(Integer(text.size()));
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        for (const Char c : text)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        WriteBytes(bytes);
        return;
    }
    default:
        throw EWriteError(QStringLiteral("Invalid variant type"));
    }
}

void TWriter::WriteValue(TValueType Value)
{
    const Byte value = Value;
    FStream->WriteBuffer(&value, 1);
}

void TWriter::WriteInt32(Integer Value)
{
    QByteArray bytes;
    // The low byte goes first whatever the platform: 300 is written as 2C 01 00 00.
    for (Integer i = 0; i < 4; ++i)
        bytes.append(char(Cardinal(Value) >> (8 * i)));
    WriteBytes(bytes);
}

void TWriter::WriteSized(TValueType Type, Int64 Value, Integer Size)
{
    WriteValue(Type);
    QByteArray bytes;
    // Keeps the low Size bytes. -2 in two bytes is FE FF, and ReadSized restores the sign.
    for (Integer i = 0; i < Size; ++i)
        bytes.append(char(UInt64(Value) >> (8 * i)));
    WriteBytes(bytes);
}

void TWriter::WriteBytes(const QByteArray& Bytes) { FStream->WriteBuffer(Bytes.constData(), Integer(Bytes.size())); }

void TWriter::WriteStr(const String& Value)
{
    const QByteArray bytes = Value.toUtf8();
    // The length has one byte, so class names, property paths and identifiers are limited to 255
    // bytes of UTF-8. The test comes before any output.
    if (bytes.size() > 255)
        throw EWriteError(Format(QStringLiteral("Name too long to store: %s"), {Value}));
    const Byte length = Byte(bytes.size());
    FStream->WriteBuffer(&length, 1);
    WriteBytes(bytes);
}

// While the Font sub-object is being written FPropPath is "Font.", and its Height is stored as
// Font.Height.
void TWriter::WritePropName(const String& Name) { WriteStr(FPropPath + Name); }

void TWriter::WriteProperties(TPersistent* Instance)
{
    for (PPropInfo prop : GetPropList(Instance))
        if (IsStoredProp(Instance, prop))
            WriteProperty(Instance, prop);
    Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, PPropInfo Prop)
{
    PTypeInfo type = Prop->PropType;
    // The ancestor may be of another class, so its property counts only if name and type both
    // match.
    PPropInfo ancestorProp = FAncestor ? GetPropInfo(FAncestor, Prop->Name) : nullptr;
    const bool hasAncestor = ancestorProp && ancestorProp->PropType == type;
    // Class properties branch off before the setter test, because a sub-object stored by its own
    // properties needs no setter.
    if (type->Kind == tkClass) {
        WriteObjectProperty(Instance, Prop, hasAncestor ? GetObjectProp(FAncestor, ancestorProp) : nullptr,
                            hasAncestor);
        return;
    }
    if (!Prop->SetProc)
        return;
    if (IsOrdinalKind(type->Kind)) {
        // An ancestor's value takes the place of the default. Tag 0 is left out on its own, but is
        // written when the ancestor has Tag 5. A property with NoDefault and no ancestor is always
        // written.
        const Int64 value = GetInt64Prop(Instance, Prop);
        if (hasAncestor ? value == GetInt64Prop(FAncestor, ancestorProp)
                        : Prop->Default != NoDefault && value == Prop->Default)
            return;
        WritePropName(Prop->Name);
        // The order of tests has to agree with ReadPropValue, which also picks out bool first.
        // Enumerations and sets are stored by name, so stored data does not depend on the
        // ordinals.
        if (type == TypeInfo<bool>())
            WriteBoolean(value != 0);
        else if (type->Kind == tkEnumeration)
            WriteIdent(GetEnumName(type, Integer(value)));
        else if (type->Kind == tkSet)
            WriteSet(type, value);
        else
            WriteInteger(value);
    } else if (type->Kind == tkFloat) {
        // Floats have no declared default here; without an ancestor zero is left out, as an empty
        // string is below.
        const Extended value = GetFloatProp(Instance, Prop);
        if (hasAncestor ? value == GetFloatProp(FAncestor, ancestorProp) : value == 0)
            return;
        WritePropName(Prop->Name);
        WriteFloat(value);
    } else if (IsStringKind(type->Kind)) {
        const String value = GetStrProp(Instance, Prop);
        if (hasAncestor ? value == GetStrProp(FAncestor, ancestorProp) : value.isEmpty())
            return;
        WritePropName(Prop->Name);
        WriteString(value);
    } else if (type->Kind == tkVariant) {
        const Variant value = GetVariantProp(Instance, Prop);
        // The type is compared as well as the value, so an Integer 1 over an ancestor's Double 1
        // is still stored.
        if (hasAncestor ? VarType(value) == VarType(GetVariantProp(FAncestor, ancestorProp))
                              && VarSameValue(value, GetVariantProp(FAncestor, ancestorProp))
                        : VarIsEmpty(value))
            return;
        WritePropName(Prop->Name);
        WriteVariant(value);
    }
    // Events are not stored.
}

// A component is stored as a reference by name; any other persistent object,
// and an own sub-component, as its own properties under the property's name.
void TWriter::WriteObjectProperty(TPersistent* Instance, PPropInfo Prop, TObject* AncestorValue, bool HasAncestor)
{
    TObject* value = GetObjectProp(Instance, Prop);
    if (IsReferenceProp(Prop) && !IsOwnSubComponent(value, Instance)) {
        if (!Prop->SetProc)
            return;
        auto* component = static_cast<TComponent*>(value);
        auto* ancestorComponent = static_cast<TComponent*>(AncestorValue);
        // The two components belong to different trees, so they are matched by name and not by
        // pointer.
        const bool same = HasAncestor ? (!component && !ancestorComponent) ||
                                            (component && ancestorComponent &&
                                             SameText(component->GetName(), ancestorComponent->GetName()))
                                      : !component;
        if (same)
            return;
        // Reached only when the ancestor has a component here: the nil must be stored to override
        // it.
        if (!component) {
            WritePropName(Prop->Name);
            WriteValue(vaNil);
        } else if (const String name = ReferenceName(component); !name.isEmpty()) {
            WritePropName(Prop->Name);
            WriteIdent(name);
        }
        // A component without a usable name leaves no trace in the stream, so the property keeps
        // its value when read.
        return;
    }
    auto* object = dynamic_cast<TPersistent*>(value);
    if (!object)
        return;
    if (auto* collection = dynamic_cast<TCollection*>(object)) {
        // Items are not compared with the ancestor's. An empty collection is still written over an
        // ancestor, so that reading it clears the items that came from there.
        if (collection->GetCount() > 0 || HasAncestor) {
            WritePropName(Prop->Name);
            WriteCollection(collection);
        }
        return;
    }
    const String path = FPropPath;
    TPersistent* ancestor = FAncestor;
    // The path grows with each level, so a Font inside Title gives "Title.Font.". Both saved
    // values are put back for the next property.
    FPropPath = path + Prop->Name + u'.';
    FAncestor = dynamic_cast<TPersistent*>(AncestorValue);
    WriteProperties(object);
    FPropPath = path;
    FAncestor = ancestor;
}

void TWriter::WriteSet(PTypeInfo Type, Int64 Value)
{
    WriteValue(vaSet);
    const QStringList& names = Type->ElementNames;
    // The bit number is the index of the name: the value 5 stores the names at 0 and 2. Bits from
    // 64 up do not fit the value.
    for (Integer i = 0; i < names.size() && i < 64; ++i)
        if (UInt64(Value) & (UInt64(1) << i))
            WriteStr(names[i]);
    WriteStr(String());
}

// Components of the stored tree are named by their Name; others are not
// stored.
String TWriter::ReferenceName(TComponent* Component) const
{
    // Limited to the root and the components it owns directly, which is where FixupReferences
    // searches.
    if (Component == FLookupRoot || Component->GetOwner() == FLookupRoot)
        return Component->GetName();
    return String();
}

// ---------------------------------------------------------------------------
// TReader

void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
    // DefineProperties offers all its names one after the other, and just the one that
    // ReadProperty asks for reads data. FPropRead stops a second read and reports success.
    if (FPropRead || !ReadData || !SameText(Name, FPropName))
        return;
    FPropRead = true;
    ReadData(this);
}

void TReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&, bool)
{
    if (FPropRead || !ReadData || !SameText(Name, FPropName))
        return;
    FPropRead = true;
    const QByteArray bytes = ReadBinary();
    // The callback gets a stream of its own, so it cannot run past the value into the data that
    // follows.
    TMemoryStream data;
    data.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    // Writing left the position at the end.
    data.SetPosition(0);
    ReadData(&data);
}

TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    ReadSignature();
    const Byte prefix = ReadByte();
    if (!(prefix & ffComponent))
        InvalidValue();
    const String className = ReadStr();
    const String name = ReadStr();
    const bool created = !Root;
    // The class name from the stream matters only here; a given Root is filled without comparing
    // its class.
    if (created)
        Root = CreateChild(className, name, nullptr);
    SetRoot(Root);
    try {
        if (!created)
            Root->SetName(name);
        // The loading state is set before any property, so setters can test csLoading.
        Root->BeginLoad();
        FLoaded.push_back(Root);
        Root->ReadState(this);
        // References may point forward, so they wait for the whole tree. They are set before
        // EndLoading, so that Loaded finds them in place.
        FixupReferences();
    } catch (...) {
        if (created) {
            // The list holds pointers to components that go with the root, so it is emptied and
            // EndLoad is not called on them.
            FLoaded.clear();
            delete Root;
        } else {
            // The caller keeps its own root, so the components read so far must leave the loading
            // state.
            EndLoading();
        }
        throw;
    }
    EndLoading();
    return Root;
}

void TReader::ReadSignature()
{
    if (ReadBytes(Signature.size()) != Signature)
        throw EReadError(QStringLiteral("Invalid stream format"));
}

void TReader::ReadData(TComponent* Instance)
{
    // Mirrors TWriter::WriteData: an empty name ends the properties and vaNull ends the children.
    for (String path = ReadStr(); !path.isEmpty(); path = ReadStr())
        ReadProperty(Instance, path);
    for (Byte prefix = ReadByte(); prefix != vaNull; prefix = ReadByte())
        ReadComponent(Instance, prefix);
}

TValueType TReader::NextValue()
{
    // Peeks by reading one byte and stepping back, so the stream has to support Seek.
    const TValueType value = ReadValue();
    FStream->Seek(-1, soFromCurrent);
    return value;
}

bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

Integer TReader::ReadInteger()
{
    const Int64 value = ReadInt64();
    // A wider stored value raises instead of being cut to Integer.
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        InvalidValue();
    return Integer(value);
}

Int64 TReader::ReadInt64()
{
    // Takes every integer width, since the writer chooses it by value and not by type.
    switch (ReadValue()) {
    case vaInt8:
        return ReadSized(1);
    case vaInt16:
        return ReadSized(2);
    case vaInt32:
        return ReadSized(4);
    case vaInt64:
        return ReadSized(8);
    default:
        InvalidValue();
    }
}

bool TReader::ReadBoolean()
{
    switch (ReadValue()) {
    case vaTrue:
        return true;
    case vaFalse:
        return false;
    default:
        InvalidValue();
    }
}

Extended TReader::ReadFloat()
{
    switch (NextValue()) {
    case vaDouble: {
        ReadValue();
        const Int64 bits = ReadSized(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case vaSingle: {
        ReadValue();
        const auto bits = qint32(ReadSized(4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    default:
        // A whole number stored as an integer is accepted too: vaInt8 with 3 reads as 3.0.
        return Extended(ReadInt64());
    }
}

String TReader::ReadString()
{
    switch (ReadValue()) {
    case vaString:
        // vaString has a length of one byte and vaLString one of four; both hold ANSI text.
        return AnsiToString(ReadBytes(ReadByte()));
    case vaLString:
        return AnsiToString(ReadBytes(ReadSized(4)));
    case vaUTF8String:
        return QString::fromUtf8(ReadBytes(ReadSized(4)));
    case vaWString: {
        // The stored length counts UTF-16 units, hence the doubling.
        const QByteArray bytes = ReadBytes(ReadSized(4) * 2);
        String value(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < value.size(); ++i)
            value[i] = Char(char16_t(Byte(bytes[2 * i]) | Byte(bytes[2 * i + 1]) << 8));
        return value;
    }
    default:
        InvalidValue();
    }
}

QByteArray TReader::ReadLStringBytes()
{
    CheckValue(vaLString);
    return ReadBytes(ReadSized(4));
}

void TReader::ReadCollection(TCollection* Value)
{
    CheckValue(vaCollection);
    // Holds back Update until all items are in.
    Value->BeginUpdate();
    RunThen(
        [&] {
            Value->Clear();
            while (!EndOfList()) {
                ReadListBegin();
                // The item joins the collection before its properties are read. Its path names
                // start from the item, as WriteCollection writes them.
                TCollectionItem* item = Value->Add();
                for (String path = ReadStr(); !path.isEmpty(); path = ReadStr())
                    ReadProperty(item, path);
            }
            ReadListEnd();
        },
        [&] { Value->EndUpdate(); });
}

void TReader::ReadProperty(TPersistent* Instance) { ReadProperty(Instance, ReadStr()); }

String TReader::ReadIdent()
{
    CheckValue(vaIdent);
    return ReadStr();
}

QByteArray TReader::ReadBinary()
{
    CheckValue(vaBinary);
    return ReadBytes(ReadSized(4));
}

Variant TReader::ReadVariant()
{
    auto eightBytesAsDouble = [this] {
        ReadValue();
        const Int64 bits = ReadSized(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    // The type is only peeked at, because ReadInt64, ReadFloat, ReadBoolean and ReadString consume
    // it themselves. The other cases call ReadValue first.
    switch (NextValue()) {
    case vaNil:
        ReadValue();
        return Unassigned();
    case vaNull:
        ReadValue();
        return Null();
    case vaInt8:
    case vaInt16:
    case vaInt32:
        // These widths hold no more than 32 bits, so the cast loses nothing.
        return Variant(Integer(ReadInt64()));
    case vaInt64:
        return Variant(ReadInt64());
    case vaSingle:
    case vaDouble:
        return Variant(double(ReadFloat()));
    case vaCurrency:
        ReadValue();
        return Variant(Currency::FromRaw(ReadSized(8)));
    case vaDate:
        return VarFromDateTime(eightBytesAsDouble());
    case vaTrue:
    case vaFalse:
        return Variant(ReadBoolean());
    case vaWString:
        // ReadString returns plain text, so the conversion restores the varOleStr type that was
        // written.
        return VarAsType(Variant(ReadString()), varOleStr);
    case vaString:
    case vaLString:
    case vaUTF8String:
        return Variant(ReadString());
    default:
        InvalidValue();
    }
}

void TReader::InvalidValue() { throw EReadError(QStringLiteral("Invalid property value")); }

TValueType TReader::ReadValue()
{
    const Byte value = ReadByte();
    // Stops a byte beyond the last known type before it is cast to the enumeration.
    if (value > vaDouble)
        InvalidValue();
    return TValueType(value);
}

void TReader::CheckValue(TValueType Value)
{
    if (ReadValue() != Value)
        InvalidValue();
}

Byte TReader::ReadByte()
{
    Byte value;
    FStream->ReadBuffer(&value, 1);
    return value;
}

QByteArray TReader::ReadBytes(Int64 Count)
{
    // Tested before the buffer is allocated, so a damaged length raises instead of asking for a
    // huge block. A negative length can come from ReadSized.
    if (Count < 0 || Count > FStream->GetSize() - FStream->GetPosition())
        throw EReadError();
    QByteArray bytes(qsizetype(Count), Qt::Uninitialized);
    FStream->ReadBuffer(bytes.data(), Integer(Count));
    return bytes;
}

// A little-endian signed integer of Size bytes.
Int64 TReader::ReadSized(Integer Size)
{
    const QByteArray bytes = ReadBytes(Size);
    UInt64 value = 0;
    for (Integer i = Size - 1; i >= 0; --i)
        value = value << 8 | Byte(bytes[i]);
    // Shifting up and back as a signed number extends the sign: the single byte FE is 254, moves
    // up by 56 bits and returns as -2. Eight bytes need no shift.
    const Integer unused = 64 - 8 * Size;
    return unused ? Int64(value << unused) >> unused : Int64(value);
}

String TReader::ReadStr() { return QString::fromUtf8(ReadBytes(ReadByte())); }

void TReader::ReadComponent(TComponent* Parent, Byte Prefix)
{
    // Other bits in the prefix are refused, and ffComponent is required.
    if ((Prefix & ~(ffComponent | ffInherited)) != 0 || !(Prefix & ffComponent))
        InvalidValue();
    const String className = ReadStr();
    const String name = ReadStr();
    // The root owns the child unless the parent names another owner. Owner and parent are
    // separate: the parent is set through SetParentComponent.
    TComponent* owner = Parent->GetChildOwner() ? Parent->GetChildOwner() : FRoot;
    TComponent* child = nullptr;
    if (Prefix & ffInherited) {
        // An inherited child must exist already, so it keeps its owner and parent and only the
        // stored differences are applied.
        child = FindInherited(className, name, owner);
    } else if (!(child = ExistingChild(className))) {
        child = CreateChild(className, name, owner);
        // A child supplied by OnCreateComponent is not given a parent here; only a newly created
        // one is.
        child->SetParentComponent(Parent->GetChildParent());
    }
    child->BeginLoad();
    // Added before its own children are read, so EndLoading reaches parents ahead of children.
    FLoaded.push_back(child);
    child->ReadState(this);
}

TComponent* TReader::FindInherited(const String& ClassName, const String& Name, TComponent* Owner)
{
    TComponent* child = Owner->FindComponent(Name);
    // The handler may supply a component through child; if it leaves it null, the read fails.
    if (!child && OnAncestorNotFound)
        OnAncestorNotFound(this, Name, GetClass(ClassName), child);
    if (!child)
        throw EReadError(Format(QStringLiteral("Ancestor for '%s' not found"), {Name}));
    return child;
}

TComponent* TReader::ExistingChild(const String& ClassName)
{
    TComponent* existing = nullptr;
    // Without a handler the result is null and the caller creates the child itself.
    if (OnCreateComponent)
        OnCreateComponent(this, FindClass(ClassName), existing);
    return existing;
}

// A new component of the named registered class, owned by Owner.
TComponent* TReader::CreateChild(const String& ClassName, const String& Name, TComponent* Owner)
{
    TClass cls = FindClass(ClassName);
    // A registered class need not be a component, and an abstract one yields no instance; both end
    // in the error below.
    TObject* object = ClassInheritsFrom(cls, TComponent::StaticClass()) ? cls->Construct(Owner) : nullptr;
    if (!object)
        throw EReadError(Format(QStringLiteral("Cannot create a component of class %s"), {ClassName}));
    auto* component = static_cast<TComponent*>(object);
    // SetName raises for an invalid or duplicate name. The component is deleted then, and its
    // destructor takes it off the owner's list.
    auto freeOnFailure = qScopeGuard([component] { delete component; });
    component->SetName(Name);
    freeOnFailure.dismiss();
    return component;
}

// Path names a published property of Instance, of one of its sub-objects
// ("Font.Height"), or one that the object defines itself.
void TReader::ReadProperty(TPersistent* Instance, const String& Path)
{
    const QStringList parts = Path.split(u'.');
    TPersistent* object = Instance;
    // Walks all parts but the last: for Font.Height it steps into Font and leaves Height for the
    // look-up below.
    for (qsizetype i = 0; i + 1 < parts.size() && object; ++i) {
        PPropInfo prop = GetPropInfo(object, parts[i]);
        TObject* value = prop && prop->PropType->Kind == tkClass ? GetObjectProp(object, prop) : nullptr;
        // Does not step through a reference to another component, so a path changes only this
        // object and the parts it owns.
        object = value && (!IsReferenceProp(prop) || IsOwnSubComponent(value, object))
                     ? dynamic_cast<TPersistent*>(value)
                     : nullptr;
    }
    if (object) {
        if (PPropInfo prop = GetPropInfo(object, parts.last())) {
            ReadPropValue(object, prop);
            return;
        }
        // Not published, so the object is asked through DefineProperties, which calls back into
        // DefineProperty with this name to match.
        FPropName = parts.last();
        FPropRead = false;
        object->DefineProperties(this);
        FPropName.clear();
        if (FPropRead)
            return;
    }
    throw EReadError(Format(QStringLiteral("Property %s does not exist"), {Path}));
}

void TReader::ReadPropValue(TPersistent* Instance, PPropInfo Prop)
{
    // Applies to the last part of a path; the objects on the way need no setter.
    if (!Prop->SetProc)
        throw EReadError(Format(QStringLiteral("Property %s is read-only"), {Prop->Name}));
    PTypeInfo type = Prop->PropType;
    if (type == TypeInfo<bool>()) {
        SetInt64Prop(Instance, Prop, ReadBoolean());
    } else if (type->Kind == tkEnumeration) {
        // A name that the enumeration does not have gives a negative value and raises.
        const Integer value = GetEnumValue(type, ReadIdent());
        if (value < 0)
            InvalidValue();
        SetInt64Prop(Instance, Prop, value);
    } else if (type->Kind == tkSet) {
        SetInt64Prop(Instance, Prop, ReadSet(type));
    } else if (IsOrdinalKind(type->Kind)) {
        SetInt64Prop(Instance, Prop, ReadInRange(Instance, Prop));
    } else if (type->Kind == tkFloat) {
        SetFloatProp(Instance, Prop, ReadFloat());
    } else if (IsStringKind(type->Kind)) {
        SetStrProp(Instance, Prop, ReadString());
    } else if (type->Kind == tkVariant) {
        SetVariantProp(Instance, Prop, ReadVariant());
    } else if (type->Kind == tkClass && NextValue() == vaCollection) {
        // The collection must exist already: it is filled in place and not replaced.
        auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, Prop));
        if (!collection)
            InvalidValue();
        ReadCollection(collection);
    } else if (type->Kind == tkClass && IsReferenceProp(Prop)) {
        // Names are resolved once the whole tree is read.
        if (NextValue() == vaNil) {
            ReadValue();
            SetObjectProp(Instance, Prop, nullptr);
        } else {
            // Only the name is read now, as the target may come later in the stream.
            FFixups.push_back({Instance, Prop, ReadIdent()});
        }
    } else {
        InvalidValue();
    }
}

Int64 TReader::ReadInRange(TPersistent* Instance, PPropInfo Prop)
{
    const Int64 value = ReadInt64();
    if (value >= Prop->MinValue && value <= Prop->MaxValue)
        return value;
    // Only a named component goes into the message, giving for example Edit1.Tag: 300 is out of
    // range 0..255.
    const auto* component = ObjectCast<TComponent>(Instance);
    const String owner = component && !component->GetName().isEmpty() ? component->GetName() + u'.' : String();
    throw EReadError(QStringLiteral("%1%2: %3 is out of range %4..%5")
                         .arg(owner, Prop->Name)
                         .arg(value)
                         .arg(Prop->MinValue)
                         .arg(Prop->MaxValue));
}

Int64 TReader::ReadSet(PTypeInfo Type)
{
    CheckValue(vaSet);
    PTypeInfo elements = Type->CompType ? Type->CompType : Type;
    UInt64 value = 0;
    for (String name = ReadStr(); !name.isEmpty(); name = ReadStr()) {
        const Integer ordinal = GetEnumValue(elements, name);
        if (ordinal < 0 || ordinal >= 64)
            InvalidValue();
        // Each name sets the bit of its ordinal, so ordinals 0 and 2 give 5. From 64 up there is
        // no bit left, hence the test above.
        value |= UInt64(1) << ordinal;
    }
    return Int64(value);
}

// A name that matches no component of the tree leaves its property as it is.
void TReader::FixupReferences()
{
    for (const TFixup& fixup : FFixups) {
        // The root is compared by itself, because FindComponent searches only the components it
        // owns.
        TComponent* target =
            SameText(fixup.Name, FLookupRoot->GetName()) ? FLookupRoot : FLookupRoot->FindComponent(fixup.Name);
        if (target)
            SetObjectProp(fixup.Instance, fixup.Prop, target);
    }
    FFixups.clear();
}

void TReader::EndLoading()
{
    // The list is moved out first, so that whatever a Loaded override does with the reader cannot
    // disturb the loop.
    const std::vector<TComponent*> loaded = std::move(FLoaded);
    FLoaded.clear();
    for (TComponent* component : loaded)
        component->EndLoad();
}

// ---------------------------------------------------------------------------

namespace {
QByteArray CollectionBytes(TCollection* Collection, TComponent* Owner)
{
    TMemoryStream stream;
    TWriter writer(&stream);
    // The root is needed for references: ReferenceName gives names only for Owner and the
    // components it owns.
    writer.SetRoot(Owner);
    writer.WriteCollection(Collection);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}
} // namespace

bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2)
{
    // Different counts settle the matter without writing anything. Otherwise the stored forms are
    // compared, so a property that is not stored makes no difference, and references are equal
    // when their names are.
    if (C1->GetCount() != C2->GetCount())
        return false;
    return CollectionBytes(C1, Owner1) == CollectionBytes(C2, Owner2);
}
