// Component streaming: a component tree stored as bytes and read back.
//
// Layout of a stored component tree: the signature "CJF1", then the root
// component. One component: a prefix byte (0x80 with ffInherited or'ed in
// when it comes from the ancestor), its class name, its Name, its
// properties, an empty name that ends them, its children (each a
// component), and a vaNull byte that ends them. One property: its name
// (dotted for the properties of a sub-object, "Font.Height"), then one
// value. A value is a TValueType byte followed by its data, integers
// little-endian.
//
// Written are the published properties that differ from their default (or,
// with an ancestor, from the ancestor's value), then the properties the
// object defines itself (TPersistent::DefineProperties).
#pragma once

#include "ClassesComponents.h"
#include "ClassesStreams.h"
#include "TypInfo.h"

#include <QByteArray>
#include <functional>
#include <vector>

// The kind of the value that follows, one byte.
enum TValueType : Byte {
    vaNull,       // end of a list
    vaList,       // values up to a vaNull
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,   // reserved: floats are stored as vaDouble
    vaString,     // byte length, code page 936 bytes
    vaIdent,      // byte length, UTF-8 identifier
    vaFalse,
    vaTrue,
    vaBinary,     // 32-bit length, the bytes
    vaSet,        // identifiers, then an empty one
    vaLString,    // 32-bit length, code page 936 bytes
    vaNil,
    vaCollection, // items up to a vaNull, each a vaList of properties
    vaSingle,
    vaCurrency,   // reserved
    vaDate,       // reserved
    vaWString,    // 32-bit length in characters, UTF-16
    vaInt64,
    vaUTF8String, // 32-bit length, UTF-8 bytes
    vaDouble
};

// The prefix byte of a stored component, and its flag for a component that
// comes from the ancestor.
constexpr Byte ffComponent = 0x80;
constexpr Byte ffInherited = 0x01;

class TFiler;
// Asked before a stored child of the class is created: a component handed
// back is read into instead (it keeps its owner, name and parent).
using TCreateComponentEvent = std::function<void(TReader* Reader, TClass ComponentClass, TComponent*& Component)>;
// Asked when a component stored as inherited is not found by its name: a
// component handed back is read into instead of failing.
using TAncestorNotFoundEvent = std::function<void(TReader* Reader, const String& ComponentName,
                                                  TClass ComponentClass, TComponent*& Component)>;
using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// What a reader and a writer share: the stream, the root component, the
// component that names lookups (LookupRoot) and the ancestor being compared.
class TFiler : public TObject {
    T_CLASS(TFiler, TObject)
public:
    explicit TFiler(TStream* Stream) : FStream(Stream) {}

    TStream* GetStream() const { return FStream; }
    TComponent* GetRoot() const { return FRoot; }
    // Also makes Value the lookup root.
    void SetRoot(TComponent* Value);
    TComponent* GetLookupRoot() const { return FLookupRoot; }
    // The object whose values a writer compares with; nil without one.
    TPersistent* GetAncestor() const { return FAncestor; }
    void SetAncestor(TPersistent* Value) { FAncestor = Value; }

    // A property the object stores itself. A writer writes it (through
    // WriteData) when HasData; a reader calls ReadData when the stored
    // property of that name comes up.
    virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                bool HasData) = 0;
    // The same for raw bytes: WriteData fills a stream, ReadData gets one
    // holding exactly the stored bytes.
    virtual void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;

protected:
    TStream* FStream;
    TComponent* FRoot = nullptr;
    TComponent* FLookupRoot = nullptr;
    TPersistent* FAncestor = nullptr;
};

class TWriter : public TFiler {
    T_CLASS(TWriter, TFiler)
public:
    using TFiler::TFiler;

    void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

    // The signature and Root with its children; only what differs from
    // AAncestor (nil: from the defaults).
    void WriteDescendent(TComponent* Root, TComponent* AAncestor);
    void WriteSignature();
    // One component with its children, compared with the current ancestor.
    void WriteComponent(TComponent* Component);
    // Its properties and children (TComponent::WriteState).
    void WriteData(TComponent* Instance);

    void WriteListBegin();
    void WriteListEnd();
    // The smallest integer kind that holds Value.
    void WriteInteger(Int64 Value);
    void WriteBoolean(bool Value);
    void WriteFloat(Extended Value);
    void WriteString(const String& Value);
    void WriteIdent(const String& Value);
    void WriteBinary(const QByteArray& Value);
    // A Variant with its type: Empty as vaNil, Null as vaNull, integers of
    // up to 32 bits as the smallest integer kind, Int64 as vaInt64, reals as
    // vaDouble (FMT BCD too), currency and dates (SQL time stamps too) as 8
    // bytes after vaCurrency / vaDate,
    // strings as vaUTF8String (vaWString for varOleStr). Any other type
    // (arrays, objects) raises EWriteError.
    void WriteVariant(const Variant& Value);
    // A vaLString holding the caller's bytes as they are (UTF-8, say).
    void WriteLStringBytes(const QByteArray& Value);
    // Every item's stored properties, each item a list.
    void WriteCollection(TCollection* Value);
    // Only the properties Instance defines itself.
    void WriteDefinedProperties(TPersistent* Instance);

private:
    void WriteValue(TValueType Value);
    void WriteInt32(Integer Value);
    // Type, then Value as Size little-endian bytes.
    void WriteSized(TValueType Type, Int64 Value, Integer Size);
    void WriteBytes(const QByteArray& Bytes);
    // A name or identifier: byte length, UTF-8.
    void WriteStr(const String& Value);
    void WritePropName(const String& Name);
    void WriteProperties(TPersistent* Instance);
    void WriteProperty(TPersistent* Instance, PPropInfo Prop);
    void WriteObjectProperty(TPersistent* Instance, PPropInfo Prop, TObject* AncestorValue, bool HasAncestor);
    void WriteSet(PTypeInfo Type, Int64 Value);
    String ReferenceName(TComponent* Component) const;

    String FPropPath; // prefix of a sub-object's properties, "Font."
    TComponent* FAncestorRoot = nullptr;
};

class TReader : public TFiler {
    T_CLASS(TReader, TFiler)
public:
    using TFiler::TFiler;

    void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

    // Reads the signature and the root component into Root, or into a new
    // component of the stored class when Root is nil. Every component read
    // is loading (csLoading) until the whole tree is read and its component
    // references are resolved; then its Loaded runs. When reading fails, a
    // root made here is freed with all it owns; a given root keeps what was
    // read and leaves the loading state. Malformed or truncated data raises
    // EReadError, an unknown property "Property %s does not exist".
    TComponent* ReadRootComponent(TComponent* Root);
    void ReadSignature();
    // Its properties and children (TComponent::ReadState).
    void ReadData(TComponent* Instance);

    TValueType NextValue();
    bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    Integer ReadInteger();
    Int64 ReadInt64();
    bool ReadBoolean();
    Extended ReadFloat();
    String ReadString();
    String ReadIdent();
    QByteArray ReadBinary();
    // A value WriteVariant wrote: vaNil gives Unassigned, vaNull Null,
    // integers Integer (Int64 beyond 32 bits), vaWString a varOleStr.
    Variant ReadVariant();
    // The bytes of a vaLString, as they are.
    QByteArray ReadLStringBytes();
    // Clears Value, then adds one item per stored item.
    void ReadCollection(TCollection* Value);
    // One stored property (its name, then its value) into Instance.
    void ReadProperty(TPersistent* Instance);

    // The reference phase of a caller that reads properties on its own:
    // references queued since BeginReferences are resolved against the
    // root by FixupReferences; EndReferences drops what is left.
    void BeginReferences() { FFixups.clear(); }
    void FixupReferences();
    void EndReferences() { FFixups.clear(); }

    TCreateComponentEvent OnCreateComponent;
    TAncestorNotFoundEvent OnAncestorNotFound;

private:
    struct TFixup {
        TPersistent* Instance;
        PPropInfo Prop;
        String Name;
    };

    // Every malformed byte raises EReadError through these.
    [[noreturn]] static void InvalidValue();
    TValueType ReadValue();
    void CheckValue(TValueType Value);
    Byte ReadByte();
    // Count bytes that the stream must still hold.
    QByteArray ReadBytes(Int64 Count);
    Int64 ReadSized(Integer Size);
    String ReadStr();
    void ReadComponent(TComponent* Parent, Byte Prefix);
    TComponent* FindInherited(const String& ClassName, const String& Name, TComponent* Owner);
    // The component OnCreateComponent hands back for the class, or nil.
    TComponent* ExistingChild(const String& ClassName);
    TComponent* CreateChild(const String& ClassName, const String& Name, TComponent* Parent);
    void ReadProperty(TPersistent* Instance, const String& Path);
    void ReadPropValue(TPersistent* Instance, PPropInfo Prop);
    Int64 ReadSet(PTypeInfo Type);
    // An ordinal within the property's range; raises EReadError naming the
    // object and the property otherwise.
    Int64 ReadInRange(TPersistent* Instance, PPropInfo Prop);
    void EndLoading();

    String FPropName;     // the stored property DefineProperties is asked for
    bool FPropRead = false;
    std::vector<TComponent*> FLoaded;
    std::vector<TFixup> FFixups;
};

// Both collections hold the same items with the same stored properties
// (references named from Owner1 and Owner2).
bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2);
