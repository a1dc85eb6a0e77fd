/*
 * Publishes the basic object classes to a script: constants, objects and collections, lists,
 * strings, streams, components and XML items. The constructor of TFunctions runs the Add methods
 * in turn, and these enter classes into the script together with members whose work is a small
 * function without state. Such a function casts the instance, takes its arguments from the call
 * helper, calls the native method and wraps the outcome in a Variant. Ancestors are named as text
 * and are entered before the classes that build on them. RegisterAdapterClasses stands apart from
 * any script and registers the native classes themselves.
 */
#include "kv_iclassesrtti.h"
#include "kv_iadapter.h"
#include "kv_xml.h"

#include <algorithm>

namespace kv_iclassesrtti {

using namespace kvadapter;

namespace {

// Takes an object of whatever class, without the class test that ObjectOf makes: list items and
// the objects attached to strings are declared as plain TObject, so there is no narrower class to
// test for.
TObject* Object(const Variant& Value)
{
    return kvVarToObject(Value);
}

// ---------------------------------------------------------------------------
// Streams: byte data travels as strings of one character per byte.

// Reads at most Count bytes, and never more than the stream has left.
Variant StreamRead(TObject* Instance, TkvMethodHelper* Call)
{
    auto* stream = As<TStream>(Instance);
    // Count is the second script parameter; index 0 is the var parameter Buffer, which is filled
    // at the end.
    const Integer count = Int(Call, 1);
    // A position beyond the end makes the difference negative; that counts as nothing left.
    const Int64 left = std::max<Int64>(0, stream->GetSize() - stream->GetPosition());
    // The limit is applied before the buffer is allocated, so the script's Count alone cannot size
    // it: with 10 bytes left, a Count of 1000000 allocates 10. A zero or negative Count asks for
    // nothing. The minimum never exceeds count, so the cast back to Integer loses nothing.
    const Integer wanted = count <= 0 ? 0 : Integer(std::min<Int64>(count, left));
    QByteArray bytes(wanted, '\0');
    // A negative result of Read is turned into 0. Passed on as a length, -1 would make fromLatin1
    // look for a terminating zero instead of taking an exact number of bytes.
    const Integer read = wanted > 0 ? std::max(0, stream->Read(bytes.data(), wanted)) : 0;
    // Latin-1 maps each byte to the character of the same code, zero bytes included, so
    // StreamWrite can turn the string back into the same bytes. Buffer gets only the bytes really
    // read, which may be fewer than wanted.
    Call->SetParam(0, Variant(QString::fromLatin1(bytes.constData(), read)));
    return Variant(read);
}

// Writes at most Count bytes of Buffer; a character above 255 is refused
// before anything is written.
Variant StreamWrite(TObject* Instance, TkvMethodHelper* Call)
{
    const String buffer = Text(Call, 0);
    // Count is held between 0 and the length of Buffer: for a text of 3 characters, 10 becomes 3
    // and -1 becomes 0. The loop below therefore never indexes past the text.
    const Integer count = Integer(std::clamp<qsizetype>(Int(Call, 1), 0, buffer.size()));
    QByteArray bytes(count, '\0');
    for (Integer i = 0; i < count; ++i) {
        if (buffer[i].unicode() > 255)
            throw EConvertError(SByteExpected);
        // Codes from 128 to 255 keep their bit pattern in the cast, so character 200 is written as
        // byte C8 even where char is signed.
        bytes[i] = char(buffer[i].unicode());
    }
    // With nothing to write the stream is not called at all and the script gets 0.
    return Variant(count > 0 ? As<TStream>(Instance)->Write(bytes.constData(), count) : 0);
}

} // namespace

// The order matters for ancestors: AddObjects enters TObject and TPersistent, which the lists,
// strings, streams, components and XML items name as theirs. Parameter types are less strict,
// since AddStrings already mentions TStream, which only AddStreams enters.
TFunctions::TFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    AddConstants();
    AddObjects();
    AddLists();
    AddStrings();
    AddStreams();
    AddComponents();
    AddXML();
}

void TFunctions::AddConstants()
{
    // The fm values make up the Mode of the file stream's constructor, the so values the Origin of
    // Seek. Open and share values use different bits and can be added: fmOpenReadWrite +
    // fmShareDenyWrite is 2 + 32 = 34. fmCreate fills all 16 bits and so still fits the Word that
    // Mode is cut to.
    IntegerConstants(Script, {
                                 {"fmCreate", 65535},
                                 {"fmOpenRead", 0},
                                 {"fmOpenWrite", 1},
                                 {"fmOpenReadWrite", 2},
                                 {"fmShareExclusive", 16},
                                 {"fmShareDenyWrite", 32},
                                 {"fmShareDenyNone", 64},
                                 {"soFromBeginning", 0},
                                 {"soFromCurrent", 1},
                                 {"soFromEnd", 2},
                             });
    // The Duplicates property entered by AddStrings is declared with this type, and its setter
    // accepts the values from dupIgnore to dupError.
    Script->AddEnum(QStringLiteral("TDuplicates"), QStringLiteral("dupIgnore, dupAccept, dupError"));
    Script->AddEnum(QStringLiteral("TPrinterOrientation"), QStringLiteral("poPortrait, poLandscape"));
}

void TFunctions::AddObjects()
{
    // The root of the script's class tree, hence entered without the name of an ancestor.
    TkvClassVariable* object = Script->AddClass(TObject::StaticClass(), String());
    // The instance goes unused, because a constructor called on a class name has no object yet.
    // Construct finds the class to build through the call; the nil argument means neither an owner
    // nor a collection.
    Constructor(object, "constructor Create", [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
    Method(object, "procedure Free", [](TObject* I, TkvMethodHelper*) {
        // The check has to come before the delete, while there is still an object to look at. If
        // it throws, the object stays alive.
        kvCheckMayFree(I);
        delete I;
        return Variant();
    });
    Method(object, "function ClassName: String", [](TObject* I, TkvMethodHelper*) { return Variant(I->ClassName()); });

    TkvClassVariable* persistent = Script->AddClass(TPersistent::StaticClass(), QStringLiteral("TObject"));
    Method(persistent, "procedure Assign(Source: TPersistent)", [](TObject* I, TkvMethodHelper* C) {
        // A nil source is handed on to Assign, which then decides what it means; an object that is
        // no TPersistent raises the typecast error before Assign is reached.
        As<TPersistent>(I)->Assign(ObjectOf<TPersistent>(Param(C, 0)));
        return Variant();
    });

    // Entered without members of its own. It serves as the declared type of the collection's Items
    // just below.
    Script->AddClass(TCollectionItem::StaticClass(), QStringLiteral("TPersistent"));
    TkvClassVariable* collection = Script->AddClass(TCollection::StaticClass(), QStringLiteral("TPersistent"));
    Method(collection, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        As<TCollection>(I)->Clear();
        return Variant();
    });
    Property(collection, "Count", "Integer", [](TObject* I) { return Variant(As<TCollection>(I)->GetCount()); });
    // Read-only, as no setter is given. The final argument makes Items the default property, so a
    // script can index the collection itself.
    Indexed(collection, "Items", "Integer", "TCollectionItem",
            [](TObject* I, TkvMethodHelper* C) { return Ref(As<TCollection>(I)->GetItem(Int(C, 0))); }, nullptr, true);
}

// Every item argument passes through Object, so one list can hold objects of different classes.
// Indexes are handed to TList as the script gave them.
void TFunctions::AddLists()
{
    TkvClassVariable* list = Script->AddClass(TList::StaticClass(), QStringLiteral("TObject"));
    Method(list, "function Add(Item: TObject): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TList>(I)->Add(Object(Param(C, 0)))); });
    Method(list, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        As<TList>(I)->Clear();
        return Variant();
    });
    Method(list, "procedure Delete(Index: Integer)", [](TObject* I, TkvMethodHelper* C) {
        As<TList>(I)->Delete(Int(C, 0));
        return Variant();
    });
    Method(list, "function IndexOf(Item: TObject): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TList>(I)->IndexOf(Object(Param(C, 0)))); });
    Method(list, "procedure Insert(Index: Integer; Item: TObject)", [](TObject* I, TkvMethodHelper* C) {
        As<TList>(I)->Insert(Int(C, 0), Object(Param(C, 1)));
        return Variant();
    });
    Method(list, "function Remove(Item: TObject): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TList>(I)->Remove(Object(Param(C, 0)))); });
    Property(list, "Count", "Integer", [](TObject* I) { return Variant(As<TList>(I)->GetCount()); });
    // The cast on reading relies on the entries having been stored as TObject pointers. Add,
    // Insert and the write below do so, since Object returns exactly that type.
    Indexed(
        list, "Items", "Integer", "TObject",
        [](TObject* I, TkvMethodHelper* C) { return Ref(static_cast<TObject*>(As<TList>(I)->GetItems(Int(C, 0)))); },
        [](TObject* I, TkvMethodHelper* C) {
            // On a write the helper holds the index first and the new value behind it: with one
            // index, parameter 0 is the position and Assigned reads parameter 1.
            As<TList>(I)->SetItems(Int(C, 0), Object(Assigned(C)));
            return Variant();
        },
        true);
}

// TStrings gets what all string lists share; searching, sorting and the treatment of duplicates go
// to TStringList further down. Attached objects pass through Object and may be of any class.
void TFunctions::AddStrings()
{
    TkvClassVariable* strings = Script->AddClass(TStrings::StaticClass(), QStringLiteral("TPersistent"));
    Method(strings, "function Add(const S: string): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TStrings>(I)->Add(Text(C, 0))); });
    Method(strings, "function AddObject(const S: string; AObject: TObject): Integer", [](TObject* I, TkvMethodHelper* C) {
        return Variant(As<TStrings>(I)->AddObject(Text(C, 0), Object(Param(C, 1))));
    });
    Method(strings, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        As<TStrings>(I)->Clear();
        return Variant();
    });
    Method(strings, "procedure Delete(Index: Integer)", [](TObject* I, TkvMethodHelper* C) {
        As<TStrings>(I)->Delete(Int(C, 0));
        return Variant();
    });
    Method(strings, "function IndexOf(const S: string): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TStrings>(I)->IndexOf(Text(C, 0))); });
    Method(strings, "function IndexOfName(const Name: string): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TStrings>(I)->IndexOfName(Text(C, 0))); });
    Method(strings, "function IndexOfObject(AObject: TObject): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TStrings>(I)->IndexOfObject(Object(Param(C, 0)))); });
    Method(strings, "procedure Insert(Index: Integer; const S: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TStrings>(I)->Insert(Int(C, 0), Text(C, 1));
        return Variant();
    });
    Method(strings, "procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
           [](TObject* I, TkvMethodHelper* C) {
               As<TStrings>(I)->InsertObject(Int(C, 0), Text(C, 1), Object(Param(C, 2)));
               return Variant();
           });
    // Method returns the helper it has entered, so the flag can be set on the new member directly.
    // The two members that take a file name carry it. The stream variants go without, as they work
    // on a stream the script passes in.
    Method(strings, "procedure LoadFromFile(const FileName: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TStrings>(I)->LoadFromFile(Text(C, 0));
        return Variant();
    })->NeedsSystemAccess = true;
    Method(strings, "procedure LoadFromStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        // Required rather than ObjectOf: a nil stream ends in "Invalid object reference" here and
        // does not reach the native method.
        As<TStrings>(I)->LoadFromStream(Required<TStream>(Param(C, 0)));
        return Variant();
    });
    Method(strings, "procedure SaveToFile(const FileName: string)", [](TObject* I, TkvMethodHelper* C) {
        As<TStrings>(I)->SaveToFile(Text(C, 0));
        return Variant();
    })->NeedsSystemAccess = true;
    Method(strings, "procedure Move(CurIndex, NewIndex: Integer)", [](TObject* I, TkvMethodHelper* C) {
        As<TStrings>(I)->Move(Int(C, 0), Int(C, 1));
        return Variant();
    });
    Method(strings, "procedure SaveToStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        As<TStrings>(I)->SaveToStream(Required<TStream>(Param(C, 0)));
        return Variant();
    });
    Property(
        strings, "CommaText", "string", [](TObject* I) { return Variant(As<TStrings>(I)->GetCommaText()); },
        [](TObject* I, const Variant& V) { As<TStrings>(I)->SetCommaText(V.AsString()); });
    Property(strings, "Count", "Integer", [](TObject* I) { return Variant(As<TStrings>(I)->GetCount()); });
    // No setter is given, so a script can read the names but not assign them.
    Indexed(strings, "Names", "Integer", "string",
            [](TObject* I, TkvMethodHelper* C) { return Variant(As<TStrings>(I)->GetNames(Int(C, 0))); });
    Indexed(
        strings, "Objects", "Integer", "TObject",
        [](TObject* I, TkvMethodHelper* C) { return Ref(As<TStrings>(I)->GetObjects(Int(C, 0))); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TStrings>(I)->SetObjects(Int(C, 0), Object(Assigned(C)));
            return Variant();
        });
    // The index is a text here, the name whose value is wanted, and is therefore read with Text
    // and not with Int.
    Indexed(
        strings, "Values", "String", "string",
        [](TObject* I, TkvMethodHelper* C) { return Variant(As<TStrings>(I)->GetValues(Text(C, 0))); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TStrings>(I)->SetValues(Text(C, 0), Assigned(C).AsString());
            return Variant();
        });
    // Of the four indexed properties of this class only Strings is the default one, so an index
    // written directly after the list means this property.
    Indexed(
        strings, "Strings", "Integer", "string",
        [](TObject* I, TkvMethodHelper* C) { return Variant(As<TStrings>(I)->GetStrings(Int(C, 0))); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TStrings>(I)->SetStrings(Int(C, 0), Assigned(C).AsString());
            return Variant();
        },
        true);
    Property(
        strings, "Text", "string", [](TObject* I) { return Variant(As<TStrings>(I)->GetText()); },
        [](TObject* I, const Variant& V) { As<TStrings>(I)->SetText(V.AsString()); });

    TkvClassVariable* stringList = Script->AddClass(TStringList::StaticClass(), QStringLiteral("TStrings"));
    Method(stringList, "function Find(s: String; var Index: Integer): Boolean", [](TObject* I, TkvMethodHelper* C) {
        // Find reports the position through a reference, which a script parameter cannot offer
        // directly. A local takes it and is copied to the var parameter afterwards, whether or not
        // the text was found. Starting at 0 keeps the value defined in either case.
        Integer index = 0;
        const bool found = As<TStringList>(I)->Find(Text(C, 0), index);
        C->SetParam(1, Variant(index));
        return Variant(found);
    });
    Method(stringList, "procedure Sort", [](TObject* I, TkvMethodHelper*) {
        As<TStringList>(I)->Sort();
        return Variant();
    });
    Property(
        stringList, "Duplicates", "TDuplicates",
        [](TObject* I) { return Variant(Integer(As<TStringList>(I)->GetDuplicates())); },
        [](TObject* I, const Variant& V) {
            // A script can assign any integer to an enum property, so the range is tested before
            // the cast. A number outside it would otherwise become a TDuplicates that matches none
            // of the named values.
            const Integer value = kvToInteger(V);
            if (value < dupIgnore || value > dupError)
                throw ERangeError(QStringLiteral("Range check error"));
            As<TStringList>(I)->SetDuplicates(TDuplicates(value));
        });
    // The value is compared with True instead of converted, the same way Bool reads an argument.
    Property(
        stringList, "Sorted", "Boolean", [](TObject* I) { return Variant(As<TStringList>(I)->GetSorted()); },
        [](TObject* I, const Variant& V) { As<TStringList>(I)->SetSorted(V == Variant(true)); });
}

// TStream carries reading, writing and positioning for all streams. TFileStream adds only its own
// constructor, TMemoryStream the members that load and save its whole content.
void TFunctions::AddStreams()
{
    TkvClassVariable* stream = Script->AddClass(TStream::StaticClass(), QStringLiteral("TObject"));
    Method(stream, "function Read(var Buffer: string; Count: Longint): Longint", StreamRead);
    Method(stream, "function Write(Buffer: string; Count: Longint): Longint", StreamWrite);
    Method(stream, "function Seek(Offset: Longint; Origin: Word): Longint", [](TObject* I, TkvMethodHelper* C) {
        // Offset is read as an Integer and Origin cut to a Word, as the declaration says. The new
        // position is returned as an Integer for the declared Longint, while Position and Size
        // below pass on the stream's own value without a cast.
        return Variant(Integer(As<TStream>(I)->Seek(Int(C, 0), Word(Int(C, 1)))));
    });
    Method(stream, "function CopyFrom(Source: TStream; Count: Longint): Longint", [](TObject* I, TkvMethodHelper* C) {
        // Count is declared Longint but read as 64 bits, so a larger count reaches CopyFrom whole.
        // The result is passed on uncast as well.
        return Variant(As<TStream>(I)->CopyFrom(Required<TStream>(Param(C, 0)), kvToInt64(Param(C, 1))));
    });
    // Writing the position takes 64 bits, like the count of CopyFrom.
    Property(
        stream, "Position", "Longint", [](TObject* I) { return Variant(As<TStream>(I)->GetPosition()); },
        [](TObject* I, const Variant& V) { As<TStream>(I)->SetPosition(kvToInt64(V)); });
    Property(stream, "Size", "Longint", [](TObject* I) { return Variant(As<TStream>(I)->GetSize()); });

    TkvClassVariable* fileStream = Script->AddClass(TFileStream::StaticClass(), QStringLiteral("TStream"));
    // The class as a whole is marked and not single members, because creating an instance already
    // opens a file.
    fileStream->MarkSystemAccess();
    // Built with new and not through Construct, whose one argument is an owner or a collection and
    // cannot carry a file name and a mode. The result is therefore a TFileStream in every case.
    Constructor(fileStream, "constructor Create(Filename: String; Mode: Word)", [](TObject*, TkvMethodHelper* C) {
        return Ref(new TFileStream(Text(C, 0), Word(Int(C, 1))));
    });

    TkvClassVariable* memoryStream = Script->AddClass(TMemoryStream::StaticClass(), QStringLiteral("TStream"));
    Method(memoryStream, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        As<TMemoryStream>(I)->Clear();
        return Variant();
    });
    Method(memoryStream, "procedure LoadFromStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        As<TMemoryStream>(I)->LoadFromStream(Required<TStream>(Param(C, 0)));
        return Variant();
    });
    // The file members are flagged one by one here, because the class itself also works without
    // files.
    Method(memoryStream, "procedure LoadFromFile(Filename: String)", [](TObject* I, TkvMethodHelper* C) {
        As<TMemoryStream>(I)->LoadFromFile(Text(C, 0));
        return Variant();
    })->NeedsSystemAccess = true;
    Method(memoryStream, "procedure SaveToStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        As<TMemoryStream>(I)->SaveToStream(Required<TStream>(Param(C, 0)));
        return Variant();
    });
    Method(memoryStream, "procedure SaveToFile(Filename: String)", [](TObject* I, TkvMethodHelper* C) {
        As<TMemoryStream>(I)->SaveToFile(Text(C, 0));
        return Variant();
    })->NeedsSystemAccess = true;
}

void TFunctions::AddComponents()
{
    TkvClassVariable* component = Script->AddClass(TComponent::StaticClass(), QStringLiteral("TPersistent"));
    // A nil owner is allowed and gives a component without one; an object that is no component
    // raises the typecast error.
    Constructor(component, "constructor Create(AOwner: TComponent)", [](TObject*, TkvMethodHelper* C) {
        return Construct(C, ObjectOf<TComponent>(Param(C, 0)));
    });
    // Read-only: a script chooses the owner when it creates the component and cannot assign
    // another through this property.
    Property(component, "Owner", "TComponent", [](TObject* I) { return Ref(As<TComponent>(I)->GetOwner()); });
}

// Items form a tree that scripts walk through Items, Parent and Root, and a document gives access
// to its top item and loads or saves the whole. The returned items are handles to the pointers
// that the native methods give, not copies.
void TFunctions::AddXML()
{
    TkvClassVariable* item = Script->AddClass(TkvXMLItem::StaticClass(), QStringLiteral("TObject"));
    Constructor(item, "constructor Create", [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
    // Like InsertItem below, this refuses nil before the tree is touched.
    Method(item, "procedure AddItem(Item: TkvXMLItem)", [](TObject* I, TkvMethodHelper* C) {
        As<TkvXMLItem>(I)->AddItem(Required<TkvXMLItem>(Param(C, 0)));
        return Variant();
    });
    Method(item, "procedure Clear", [](TObject* I, TkvMethodHelper*) {
        As<TkvXMLItem>(I)->Clear();
        return Variant();
    });
    Method(item, "procedure InsertItem(Index: Integer; Item: TkvXMLItem)", [](TObject* I, TkvMethodHelper* C) {
        As<TkvXMLItem>(I)->InsertItem(Int(C, 0), Required<TkvXMLItem>(Param(C, 1)));
        return Variant();
    });
    Method(item, "function Add: TkvXMLItem", [](TObject* I, TkvMethodHelper*) { return Ref(As<TkvXMLItem>(I)->Add()); });
    Method(item, "function Find(const Name: String): Integer",
           [](TObject* I, TkvMethodHelper* C) { return Variant(As<TkvXMLItem>(I)->Find(Text(C, 0))); });
    // Find gives an index, FindItem the item itself as an object handle.
    Method(item, "function FindItem(const Name: String): TkvXMLItem",
           [](TObject* I, TkvMethodHelper* C) { return Ref(As<TkvXMLItem>(I)->FindItem(Text(C, 0))); });
    Method(item, "function Root: TkvXMLItem", [](TObject* I, TkvMethodHelper*) { return Ref(As<TkvXMLItem>(I)->Root()); });
    // Data has the size of a pointer. It travels as Int64 in both directions, so on a 64-bit
    // platform the value survives whole although the script type is Integer.
    Property(
        item, "Data", "Integer", [](TObject* I) { return Variant(Int64(As<TkvXMLItem>(I)->Data)); },
        [](TObject* I, const Variant& V) { As<TkvXMLItem>(I)->Data = NativeInt(kvToInt64(V)); });
    Property(item, "Count", "Integer", [](TObject* I) { return Variant(As<TkvXMLItem>(I)->Count()); });
    Indexed(item, "Items", "Integer", "TkvXMLItem",
            [](TObject* I, TkvMethodHelper* C) { return Ref(As<TkvXMLItem>(I)->Items(Int(C, 0))); }, nullptr, true);
    // Indexed by the property's name as text. A write finds the name in parameter 0 and the new
    // text behind it.
    Indexed(
        item, "Prop", "String", "String",
        [](TObject* I, TkvMethodHelper* C) { return Variant(As<TkvXMLItem>(I)->GetProp(Text(C, 0))); },
        [](TObject* I, TkvMethodHelper* C) {
            As<TkvXMLItem>(I)->SetProp(Text(C, 0), Assigned(C).AsString());
            return Variant();
        });
    // Name, like Text and Data, is accessed as a plain data member, with no get or set method of
    // the item in between.
    Property(
        item, "Name", "String", [](TObject* I) { return Variant(As<TkvXMLItem>(I)->Name); },
        [](TObject* I, const Variant& V) { As<TkvXMLItem>(I)->Name = V.AsString(); });
    Property(item, "Parent", "TkvXMLItem", [](TObject* I) { return Ref(As<TkvXMLItem>(I)->Parent()); });
    Property(
        item, "Text", "String", [](TObject* I) { return Variant(As<TkvXMLItem>(I)->Text); },
        [](TObject* I, const Variant& V) { As<TkvXMLItem>(I)->Text = V.AsString(); });

    TkvClassVariable* document = Script->AddClass(TkvXMLDocument::StaticClass(), QStringLiteral("TObject"));
    Constructor(document, "constructor Create", [](TObject*, TkvMethodHelper* C) { return Construct(C, nullptr); });
    Method(document, "procedure SaveToStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        As<TkvXMLDocument>(I)->SaveToStream(Required<TStream>(Param(C, 0)));
        return Variant();
    });
    Method(document, "procedure LoadFromStream(Stream: TStream)", [](TObject* I, TkvMethodHelper* C) {
        As<TkvXMLDocument>(I)->LoadFromStream(Required<TStream>(Param(C, 0)));
        return Variant();
    });
    // As with the strings and the memory stream, the members taking a file name are flagged and
    // the stream variants are not.
    Method(document, "procedure SaveToFile(const FileName: String)", [](TObject* I, TkvMethodHelper* C) {
        As<TkvXMLDocument>(I)->SaveToFile(Text(C, 0));
        return Variant();
    })->NeedsSystemAccess = true;
    Method(document, "procedure LoadFromFile(const FileName: String)", [](TObject* I, TkvMethodHelper* C) {
        As<TkvXMLDocument>(I)->LoadFromFile(Text(C, 0));
        return Variant();
    })->NeedsSystemAccess = true;
    Property(document, "Root", "TkvXMLItem", [](TObject* I) { return Ref(As<TkvXMLDocument>(I)->Root()); });
}

// Lists the same classes as the Add methods, apart from TObject. AddClass makes a class known to
// one script, while this registration needs no script; a class entered above belongs in this list
// too if it is to be registered natively.
void RegisterAdapterClasses()
{
    RegisterClasses({TPersistent::StaticClass(), TCollectionItem::StaticClass(), TCollection::StaticClass(),
                     TList::StaticClass(), TStrings::StaticClass(), TStringList::StaticClass(),
                     TStream::StaticClass(), TFileStream::StaticClass(), TMemoryStream::StaticClass(),
                     TComponent::StaticClass(), TkvXMLItem::StaticClass(), TkvXMLDocument::StaticClass()});
}

} // namespace kv_iclassesrtti
