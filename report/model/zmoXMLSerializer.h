// The report template format: a tree of report objects as XML elements,
// one per object, named by its class; published properties become
// attributes (sub-objects with dotted names), children become child
// elements. The same attribute text serves collection items, prepared
// pages and the clipboard.
#pragma once

#include "ClassesFiler.h"
#include "zmoClassRoot.h"
#include "zmoXML.h"

#include <functional>
#include <memory>
#include <vector>

// An object reference read from a template, set once every object exists.
struct TzmoFixupItem {
    Integer Target = 0; // the handle of the object whose property is set
    PPropInfo TargetProperty = nullptr;
    String RefName;
};

// A class string read once, for making many objects from it: the class and
// its attributes in order, each with what it sets found and its value
// converted. An attribute the reader treats specially (stored data, a
// component's name, a reference, a value in error) stays as text.
struct TzmoClassPrototype {
    enum TTarget {
        taText,     // set from the text, as read
        taBound,    // the position or size
        taProperty, // a published property
        taMemoText, // a memo's text
        taListText, // a string list's text
        taWideText  // a wide string list's text
    };
    // A value converted for its target.
    struct TValue {
        Int64 Ordinal = 0;
        Extended Number = 0;
        String Text;
    };
    struct TAttribute {
        String Name;
        String Value;
        std::vector<PPropInfo> Path; // the sub-objects walked to
        TTarget Target = taText;
        PPropInfo Prop = nullptr;
        char16_t Bound = 0; // 'l', 't', 'w' or 'h'
        TValue Converted;
    };
    TClass Class = nullptr;
    String ClassText; // what it was read from
    std::vector<TAttribute> Attributes;
    // What the names met in the objects' own texts set, found on their
    // first use (without values).
    mutable std::vector<TAttribute> OwnTargets;
};

// An element to read as a new child of Parent.
struct TzmoChildItem {
    TzmoComponent* Parent = nullptr;
    TzmoXMLItem* Item = nullptr;
};

using TzmoGetAncestorEvent = std::function<void(const String& Name, TPersistent*& Ancestor)>;

// The attribute texts of objects kept from an earlier write or read: the
// writer asks for an object's text before making it and hands on each
// text it makes; the reader hands on the text it gives each object.
class TzmoItemTextCache {
public:
    virtual ~TzmoItemTextCache() = default;
    // Obj's attribute text (its name aside) as last made, when it still
    // holds; nil otherwise.
    virtual const String* Find(TzmoComponent* Obj) = 0;
    virtual void Store(TzmoComponent* Obj, const String& Text) = 0;
};

class TzmoXMLSerializer : public TObject {
    T_CLASS(TzmoXMLSerializer, TObject)
public:
    // Stream: the source of ReadRootComponent and the target of
    // WriteRootComponent when they get no item; may be nil.
    explicit TzmoXMLSerializer(TStream* AStream);
    ~TzmoXMLSerializer() override;

    // Messages of reading, sorted, without duplicates.
    TStringList* Errors() const { return FErrors.get(); }
    // The root for name lookups; taken from the first object written or
    // read when not set.
    TComponent* Root = nullptr;
    // Write properties even where they equal the default or the ancestor.
    bool SaveDefaultValues = false;
    TzmoGetAncestorEvent OnGetAncestor;
    // When set, WriteRootComponent takes the objects' texts it holds and
    // ReadRootComponent hands it the texts the objects are read from.
    TzmoItemTextCache* TextCache = nullptr;

    // Obj (with its subtree when SaveChildren) into Item; without an item,
    // as an indented document with its header into the stream.
    void WriteRootComponent(TzmoComponent* Obj, bool SaveChildren = true, TzmoXMLItem* Item = nullptr);
    // The element tree of Item (or of the document in the stream) into Obj;
    // references are resolved at the end.
    void ReadRootComponent(TzmoComponent* Obj, TzmoXMLItem* Item = nullptr);
    // Each item (with its subtree) into a new object under its parent, as
    // ReadRootComponent reads children; references are resolved once all
    // are read. The objects made, in order; an item of an unknown class
    // makes none.
    std::vector<TzmoComponent*> ReadChildren(const std::vector<TzmoChildItem>& Children);
    // The attribute text of Obj: ' name="value"' for every stored property
    // that differs from Ancestor (or the default without one).
    String ObjToXML(TPersistent* Obj, const String& Prefix = String(), TPersistent* Ancestor = nullptr);
    // Applies an attribute text to Obj; a failing attribute adds its
    // message to Errors and the next one is applied.
    void XMLToObj(const String& Text, TPersistent* Obj);
    // The class name followed by ObjToXML.
    String ObjToClassStr(TPersistent* Obj);
    // A new report object from a class string; nil for an empty text.
    TPersistent* ObjFromClassStr(TComponent* Owner, const String& Text, bool DontFixup = false);
    // The class string read once; raises EClassNotFound as ObjFromClassStr.
    std::unique_ptr<TzmoClassPrototype> ReadClassPrototype(const String& ClassText);
    // A new report object as ObjFromClassStr makes it from the prototype's
    // class string followed by Text.
    TzmoComponent* ObjFromPrototype(TComponent* Owner, const TzmoClassPrototype& Prototype, const String& Text);
    // "<" + ObjToClassStr + "/>" into the stream.
    void WriteComponent(TPersistent* Obj);
    // Applies Text to Item, resolving its references against ARoot.
    void ReadItemStr(TComponent* ARoot, TPersistent* Item, const String& Text);
    void AddFixup(TPersistent* Obj, PPropInfo PropInfo, const String& Value);
    void FixupReferences();

private:
    TComponent* FindReferenced(const String& Name) const;
    void WriteItem(TzmoComponent* Obj, bool SaveChildren, TzmoXMLItem* Item, bool IsTop);
    void ReadItem(TzmoComponent* Obj, TzmoXMLItem* Item, std::vector<TzmoComponent*>& Loaded);
    void ReadChild(TzmoComponent* Parent, TzmoXMLItem* Item, std::vector<TzmoComponent*>& Loaded);
    // Read, given the list the objects read go to; then their references
    // resolved and each told it is loaded.
    void ReadResolved(const std::function<void(std::vector<TzmoComponent*>&)>& Read);
    void StoreReadText(TzmoComponent* Obj, const String& Text);
    void AppendObject(String& Text, TPersistent* Obj, const String& Prefix, TPersistent* Ancestor);
    void AppendProperty(String& Text, TPersistent* Obj, PPropInfo Prop, const String& Prefix, TPersistent* Ancestor);
    QByteArray DefinedProperties(TPersistent* Obj);
    TzmoComponent* MakeObject(TComponent* Owner, TClass Class, bool DontFixup,
                              const std::function<void(TzmoComponent*)>& Read);
    void ApplyAttribute(TPersistent* Obj, const String& Name, const String& Value);
    TzmoClassPrototype::TAttribute ResolveAttribute(TPersistent* Obj, const String& Name, const String& Value);
    static TzmoClassPrototype::TAttribute ResolveTarget(TPersistent* Obj, const String& Name);
    void ApplyPrototype(TPersistent* Obj, const TzmoClassPrototype& Prototype);
    void ApplyOwnText(TPersistent* Obj, const TzmoClassPrototype& Prototype, const String& Text);
    static bool SetResolved(TPersistent* Object, const TzmoClassPrototype::TAttribute& Target,
                            const TzmoClassPrototype::TValue& Value);
    void ApplyProperty(TPersistent* Obj, PPropInfo Prop, const String& Value);
    void ReadPropData(TPersistent* Obj, const String& Hex);
    void BeginReading(TComponent* ARoot);

    std::unique_ptr<TStringList> FErrors;
    std::vector<TzmoFixupItem> FPendingReferences;
    std::unique_ptr<TMemoryStream> FBuffer;
    std::unique_ptr<TReader> FReader;
    TStream* FStream;
};

// A number property's attribute value, as a template holds it.
String zmoFloatText(Extended Value);

// A property that refers to a component rather than holding an object.
bool zmoIsReference(PPropInfo Prop);
// The name under which a reference to Component is written: its name when
// it belongs to Root (or to the report's owner), "Owner.Name" when a form
// or data module owns it, else empty.
String zmoComponentRefName(TComponent* Root, TComponent* Component);
// The component a stored reference names: a component of Root, of the
// report's owner, or a dotted name registered with
// zmoRegisterReferenceTarget; nil otherwise.
TComponent* zmoFindComponent(TComponent* Root, const String& Name);
// Lets templates refer to Component by "Owner.Name"; nothing else outside
// the report and its owner can be named.
void zmoRegisterReferenceTarget(TComponent* Component);
void zmoUnregisterReferenceTarget(TComponent* Component);

// The stored form of the report's collections ("Datasets", "Variables",
// "Style"): inside a template a list of the items' attribute texts, inside
// a component stream the stream's own collection format.
void zmoWriteCollection(TCollection* Collection, TWriter* Writer, TzmoReport* Report);
void zmoReadCollection(TCollection* Collection, TReader* Reader, TzmoReport* Report);
