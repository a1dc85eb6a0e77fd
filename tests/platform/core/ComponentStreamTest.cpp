/*
 * Checks the binary component stream by storing components in memory and reading them back. TProbe
 * publishes properties of many kinds and defines two more, TProbeLines holds a collection and
 * TProbeHost a part of its own. The fixture's Store turns a component into bytes, and Load makes a
 * new component from them, finding the class by its name, so the class must be registered first.
 * Given an ancestor, Store leaves out what equals it, which some tests measure by comparing sizes.
 */
#include "Classes.h"
#include "SysUtils.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

enum TProbeFlag { pfRed, pfGreen, pfBlue };
using TProbeFlags = Set<TProbeFlag>;

} // namespace

DECLARE_ENUM_TYPEINFO(TProbeFlag, pfRed, pfGreen, pfBlue)
DECLARE_SET_TYPEINFO(TProbeFlags, TProbeFlag)

namespace {

// A sub-object stored under its property's name.
class TProbeMargins : public TPersistent {
    T_CLASS(TProbeMargins, TPersistent)
public:
    // The declared default must match the field's initial value. A Left of 2 is not written, so
    // the reader keeps what the constructor set; with a different initial value, a stored 2 would
    // come back changed.
    static void PublishProperties(TPropPublisher& p) { p.Add("Left", &TProbeMargins::Left, &TProbeMargins::Left).Default(2); }
    Integer Left = 2;
};

// One property of each stored kind, a defined integer list, a defined
// binary property, and the owned components as its children.
class TProbe : public TComponent {
    T_CLASS(TProbe, TComponent)
public:
    explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Count", &TProbe::Count, &TProbe::Count).Default(0);
        p.Add("Big", &TProbe::Big, &TProbe::Big).Default(0);
        p.Add("Active", &TProbe::Active, &TProbe::Active).Default(false);
        p.Add("Alignment", &TProbe::Alignment, &TProbe::Alignment).Default(taLeftJustify);
        p.Add("Flags", &TProbe::Flags, &TProbe::Flags).Default(0);
        p.Add("Ratio", &TProbe::Ratio, &TProbe::Ratio);
        p.Add("Caption", &TProbe::Caption, &TProbe::Caption);
        // There is no setter: the reader takes the existing object from the getter and fills it in
        // place.
        p.Add("Margins", &TProbe::GetMargins);
        p.Add("Buddy", &TProbe::Buddy, &TProbe::Buddy);
        p.Add("Value", &TProbe::Value, &TProbe::Value);
        p.Add("Lines", &TProbe::GetLines, &TProbe::SetLines);
    }

    Integer Count = 0;
    Int64 Big = 0;
    bool Active = false;
    TAlignment Alignment = taLeftJustify;
    TProbeFlags Flags;
    double Ratio = 0;
    String Caption;
    TProbe* Buddy = nullptr;
    Variant Value;
    std::vector<Integer> Items;
    QByteArray Blob;
    std::vector<String> Calls; // Loaded, with the loading state at the time
    // The cast lets a const getter hand out the member for writing. The object stays part of the
    // probe, so callers must not delete it.
    TProbeMargins* GetMargins() const { return const_cast<TProbeMargins*>(&FMargins); }
    TStrings* GetLines() const { return const_cast<TStringList*>(&FLines); }
    // Copies the strings into the probe's own list; the passed list stays with the caller.
    void SetLines(TStrings* Value) { FLines.Assign(Value); }

protected:
    void DefineProperties(TFiler* Filer) override
    {
        inherited::DefineProperties(Filer);
        // Null when there is no ancestor or when it is not a TProbe; the condition below then
        // looks only at whether there are items.
        auto* ancestor = dynamic_cast<TProbe*>(Filer->GetAncestor());
        // The last argument decides whether the property is written. Items of {4} against an
        // ancestor with {4} are left out, {5} is written, and an empty list is never written.
        Filer->DefineProperty(
            "Items", [this](TReader* r) { ReadItems(r); }, [this](TWriter* w) { WriteItems(w); },
            !Items.empty() && (!ancestor || ancestor->Items != Items));
        // ReadBuffer fills memory that already exists, so Blob is first sized to the whole stream.
        // The writer stores no length of its own, because the size of the stream handed to the
        // reader gives it.
        Filer->DefineBinaryProperty(
            "Blob", [this](TStream* s) { Blob = QByteArray(Integer(s->GetSize()), 0); s->ReadBuffer(Blob.data(), Integer(Blob.size())); },
            [this](TStream* s) { s->WriteBuffer(Blob.constData(), Integer(Blob.size())); }, !Blob.isEmpty());
    }
    // Passes on each owned component, including the part that TProbeHost owns; keeping that part
    // out of the stored children is left to the caller.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            Proc(GetComponent(i));
    }
    // Makes this probe the owner of the children read for it, so they turn up in its component
    // list.
    TComponent* GetChildOwner() override { return this; }
    void Loaded() override
    {
        // The state is noted before the inherited call, so the entry shows what held when Loaded
        // was entered.
        Calls.push_back(GetComponentState().Contains(csLoading) ? "Loaded while loading" : "Loaded");
        inherited::Loaded();
    }

private:
    void ReadItems(TReader* Reader)
    {
        // Reading replaces the list instead of adding to it. The loop runs up to the end mark that
        // WriteItems sets, so no count is stored and the begin and end calls of both methods must
        // stay paired.
        Items.clear();
        Reader->ReadListBegin();
        while (!Reader->EndOfList())
            Items.push_back(Reader->ReadInteger());
        Reader->ReadListEnd();
    }
    void WriteItems(TWriter* Writer)
    {
        Writer->WriteListBegin();
        for (Integer item : Items)
            Writer->WriteInteger(item);
        Writer->WriteListEnd();
    }

    TProbeMargins FMargins;
    TStringList FLines;
};

class TProbeLine : public TCollectionItem {
    T_CLASS(TProbeLine, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Text", &TProbeLine::Text, &TProbeLine::Text);
        p.Add("Margins", &TProbeLine::GetMargins);
    }
    String Text;
    TProbeMargins* GetMargins() const { return const_cast<TProbeMargins*>(&FMargins); }

private:
    TProbeMargins FMargins;
};

// A collection stored as a property.
class TProbeLines : public TComponent {
    T_CLASS(TProbeLines, TComponent)
public:
    explicit TProbeLines(TComponent* AOwner) : TComponent(AOwner) {}
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Lines", &TProbeLines::GetLines, &TProbeLines::SetLines);
    }
    TCollection* GetLines() const { return const_cast<TCollection*>(&FLines); }
    void SetLines(TCollection* Value) { FLines.Assign(Value); }

private:
    // The item class fixed here is what Add creates, and the casts to TProbeLine in the tests
    // depend on it.
    TCollection FLines{TProbeLine::StaticClass()};
};

// Makes a probe of its own, published as "Part": the part is stored as its
// properties, not as a reference or a child, and cannot be assigned.
class TProbeHost : public TProbe {
    T_CLASS(TProbeHost, TProbe)
public:
    // The host is the owner of the part and frees it with its other components, so no destructor
    // is needed. The part exists before anything is read, which lets a stored host be read into
    // it.
    explicit TProbeHost(TComponent* AOwner) : TProbe(AOwner), FPart(new TProbe(this))
    {
        // The name lets other components refer to the part: a Buddy that points to it is stored as
        // a name and looked up again on reading.
        FPart->SetName("Part");
        FPart->SetSubComponent(true);
    }
    static void PublishProperties(TPropPublisher& p) { p.Add("Part", &TProbeHost::GetPart, &TProbeHost::SetPart); }
    TProbe* GetPart() const { return FPart; }
    void SetPart(TProbe* Value) { FPart->Assign(Value); }

private:
    TProbe* FPart;
};

class ComponentStreamTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClass(TProbe::StaticClass()); }
    void TearDown() override { UnRegisterClass(TProbe::StaticClass()); }

    // Returns a copy, so the bytes stay valid after the stream is gone.
    static QByteArray Bytes(TMemoryStream& Stream)
    {
        return QByteArray(static_cast<const char*>(Stream.GetMemory()), qsizetype(Stream.GetSize()));
    }
    static QByteArray Store(TComponent* Instance, TComponent* Ancestor = nullptr)
    {
        TMemoryStream stream;
        stream.WriteDescendent(Instance, Ancestor);
        return Bytes(stream);
    }
    static std::unique_ptr<TProbe> Load(const QByteArray& Bytes)
    {
        TMemoryStream stream;
        stream.WriteBuffer(Bytes.constData(), Integer(Bytes.size()));
        // Writing leaves the position at the end, so it must go back to the start before reading.
        // The null argument asks for a new component, which the caller then owns.
        stream.SetPosition(0);
        return std::unique_ptr<TProbe>(dynamic_cast<TProbe*>(stream.ReadComponent(nullptr)));
    }
};

TEST_F(ComponentStreamTest, EveryValueKindRoundTripsWithChildrenAndReferences)
{
    TProbe root(nullptr);
    root.SetName("Root");
    // The numbers need different widths: -70000 does not fit in 16 bits and 1 << 40 not in 32,
    // while the items below need 8, 16 and 32 bits in turn.
    root.Count = -70000;
    root.Big = Int64(1) << 40;
    root.Active = true;
    root.Alignment = taCenter;
    root.Flags = TProbeFlags{pfRed, pfBlue};
    root.Ratio = 2.5;
    root.Caption = QStringLiteral("现金日记帐");
    root.GetMargins()->Left = 9;
    root.Items = {1, -200, 300000};
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    root.Blob = QByteArray("\x00\x01\xff", 3);
    root.GetLines()->SetText(QStringLiteral("收入\n\n支出"));
    auto* child = new TProbe(&root);
    child->SetName("Child");
    child->Count = 5;
    // The references run both ways. The root's properties are read before its children, so its
    // Buddy names a component that does not exist yet and can only be set later.
    root.Buddy = child;
    child->Buddy = &root;

    std::unique_ptr<TProbe> loaded = Load(Store(&root));
    EXPECT_EQ(loaded->GetName(), "Root");
    EXPECT_EQ(loaded->Count, -70000);
    EXPECT_EQ(loaded->Big, Int64(1) << 40);
    EXPECT_TRUE(loaded->Active);
    EXPECT_EQ(loaded->Alignment, taCenter);
    EXPECT_EQ(loaded->Flags, (TProbeFlags{pfRed, pfBlue}));
    EXPECT_EQ(loaded->Ratio, 2.5);
    EXPECT_EQ(loaded->Caption, QStringLiteral("现金日记帐"));
    EXPECT_EQ(loaded->GetMargins()->Left, 9);
    EXPECT_EQ(loaded->Items, (std::vector<Integer>{1, -200, 300000}));
    EXPECT_EQ(loaded->Blob, QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(loaded->GetLines()->GetText(), root.GetLines()->GetText());
    ASSERT_EQ(loaded->GetComponentCount(), 1);
    auto* loadedChild = dynamic_cast<TProbe*>(loaded->GetComponent(0));
    ASSERT_NE(loadedChild, nullptr);
    EXPECT_EQ(loadedChild->GetName(), "Child");
    EXPECT_EQ(loadedChild->Count, 5);
    EXPECT_EQ(loaded->Buddy, loadedChild);
    EXPECT_EQ(loadedChild->Buddy, loaded.get());
    // Loaded runs once the whole tree is read, still in the loading state.
    EXPECT_EQ(loaded->Calls, (std::vector<String>{"Loaded while loading"}));
    EXPECT_EQ(loadedChild->Calls, (std::vector<String>{"Loaded while loading"}));
    EXPECT_FALSE(loaded->GetComponentState().Contains(csLoading));
}

// A Variant property keeps its type through the stream; an unassigned one,
// or one equal to the ancestor's, is not written.
TEST_F(ComponentStreamTest, VariantValuesRoundTripWithTheirTypes)
{
    const Variant values[] = {
        Variant(42), Variant(Int64(1) << 40), Variant(2.75), Variant(Currency::FromRaw(123456)), Variant(true),
        Variant(QStringLiteral("现金")), VarAsType(Variant(QStringLiteral("日记帐")), varOleStr),
        VarFromDateTime(EncodeDate(2026, 12, 15)), Null(),
    };
    for (const Variant& value : values) {
        SCOPED_TRACE(VarType(value));
        TProbe root(nullptr);
        root.Value = value;
        std::unique_ptr<TProbe> loaded = Load(Store(&root));
        // The type is compared on its own, so that a value which comes back equal but as another
        // kind of number or string still fails.
        EXPECT_EQ(VarType(loaded->Value), VarType(value));
        EXPECT_TRUE(VarSameValue(loaded->Value, value));
        TProbe same(nullptr);
        same.Value = value;
        TProbe plain(nullptr);
        // Both components are unnamed and of the same class, so equal sizes mean that the value
        // took no bytes at all.
        EXPECT_EQ(Store(&same, &root).size(), Store(&plain).size()) << "equal to the ancestor";
    }
    TProbe unassigned(nullptr);
    EXPECT_FALSE(Store(&unassigned).contains("Value")) << "not written";
    // With nothing in the stream, the property keeps the empty Variant of a new probe.
    EXPECT_TRUE(VarIsEmpty(Load(Store(&unassigned))->Value));
}

TEST_F(ComponentStreamTest, DefaultsAndValuesEqualToTheAncestorAreNotWritten)
{
    TProbe plain(nullptr);
    TProbe changed(nullptr);
    changed.Count = 3;
    EXPECT_GT(Store(&changed).size(), Store(&plain).size());

    // Ratio and Caption have no declared default: only non-zero / non-empty
    // values are written, so a plain component stores no property at all.
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.WriteDescendent(&plain, nullptr);
    const QByteArray bytes = Bytes(stream);
    // signature, prefix, class name, empty Name, end of properties, end of children
    EXPECT_EQ(bytes.size(), 4 + 1 + 1 + 6 + 1 + 1 + 1);

    TProbe ancestor(nullptr);
    ancestor.Count = 3;
    ancestor.Items = {4};
    TProbe descendant(nullptr);
    descendant.Count = 3;
    descendant.Items = {4};
    EXPECT_EQ(Store(&descendant, &ancestor).size(), Store(&plain).size());
    descendant.Items = {5};
    EXPECT_GT(Store(&descendant, &ancestor).size(), Store(&plain).size());

    // Lines are written when they differ from the ancestor's, even when the
    // descendant has none left.
    descendant.Items = {4};
    ancestor.GetLines()->Add("甲");
    descendant.GetLines()->Add("甲");
    EXPECT_EQ(Store(&descendant, &ancestor).size(), Store(&plain).size());
    descendant.GetLines()->Clear();
    const QByteArray cleared = Store(&descendant, &ancestor);
    EXPECT_TRUE(cleared.contains("Lines.Strings"));
    // The target starts with a line of its own, so a count of 0 shows that the stored empty list
    // replaced it; had nothing been read, the line would still be there.
    TProbe target(nullptr);
    target.GetLines()->Add("甲");
    TMemoryStream in;
    in.WriteBuffer(cleared.constData(), Integer(cleared.size()));
    in.SetPosition(0);
    in.ReadComponent(&target);
    EXPECT_EQ(target.GetLines()->GetCount(), 0);
}

TEST_F(ComponentStreamTest, ADescendentReadsIntoTheAncestorsComponents)
{
    TProbe ancestor(nullptr);
    (new TProbe(&ancestor))->SetName("Child");
    TProbe descendant(nullptr);
    auto* child = new TProbe(&descendant);
    child->SetName("Child");
    child->Count = 8;
    // Child exists in both trees, so it is stored as an inherited component: the reader has to
    // find it by name in the target instead of creating it.
    const QByteArray bytes = Store(&descendant, &ancestor);

    TProbe target(nullptr);
    auto* existing = new TProbe(&target);
    existing->SetName("Child");
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    stream.ReadComponent(&target);
    ASSERT_EQ(target.GetComponentCount(), 1);
    EXPECT_EQ(existing->Count, 8);

    TProbe empty(nullptr);
    // The same bytes are read again into a root that has no Child. With no hook set to supply one,
    // the reader raises.
    stream.SetPosition(0);
    EXPECT_THROW(stream.ReadComponent(&empty), EReadError);
}

// A component that keeps a part of its own which the stream stores as a
// child: the reader's hooks hand the part back instead of making another.
TEST_F(ComponentStreamTest, ReaderHooksHandBackComponentsToReadInto)
{
    TProbe stored(nullptr);
    auto* child = new TProbe(&stored);
    child->SetName("Child");
    child->Count = 8;

    // A new child is asked for: the hook's component takes its values and
    // keeps its own name.
    TProbe target(nullptr);
    auto* kept = new TProbe(&target);
    kept->SetName("Kept");
    std::vector<TClass> asked;
    const QByteArray plain = Store(&stored);
    TMemoryStream stream;
    stream.WriteBuffer(plain.constData(), Integer(plain.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    // Setting Component stops the reader from making a child itself. Otherwise the target would
    // end up with two components instead of one.
    reader.OnCreateComponent = [&](TReader* Reader, TClass ComponentClass, TComponent*& Component) {
        EXPECT_EQ(Reader, &reader);
        asked.push_back(ComponentClass);
        Component = kept;
    };
    reader.ReadRootComponent(&target);
    EXPECT_EQ(asked, std::vector<TClass>{TProbe::StaticClass()});
    ASSERT_EQ(target.GetComponentCount(), 1);
    EXPECT_EQ(kept->Count, 8);
    EXPECT_EQ(kept->GetName(), "Kept");
    // A component handed back by the hook also leaves the loading state, just like one that the
    // reader created.
    EXPECT_FALSE(kept->GetComponentState().Contains(csLoading));

    // An inherited child missing from its owner is asked for by name.
    TProbe ancestor(nullptr);
    (new TProbe(&ancestor))->SetName("Child");
    const QByteArray inherited = Store(&stored, &ancestor);
    TProbe elsewhere(nullptr);
    TProbe empty(nullptr);
    std::vector<String> names;
    TMemoryStream inheritedStream;
    inheritedStream.WriteBuffer(inherited.constData(), Integer(inherited.size()));
    inheritedStream.SetPosition(0);
    TReader inheritedReader(&inheritedStream);
    inheritedReader.OnAncestorNotFound = [&](TReader*, const String& Name, TClass ComponentClass,
                                             TComponent*& Component) {
        names.push_back(Name);
        EXPECT_EQ(ComponentClass, TProbe::StaticClass());
        // This probe does not belong to the root being read. It takes the values but is not added
        // to the root, whose component count stays 0.
        Component = &elsewhere;
    };
    inheritedReader.ReadRootComponent(&empty);
    EXPECT_EQ(names, std::vector<String>{"Child"});
    EXPECT_EQ(elsewhere.Count, 8);
    EXPECT_EQ(empty.GetComponentCount(), 0);
}

TEST_F(ComponentStreamTest, AnOwnSubComponentIsStoredAsItsProperties)
{
    // The fixture registers TProbe alone, and Load needs to find this class by name too.
    RegisterClass(TProbeHost::StaticClass());
    TProbeHost host(nullptr);
    host.SetName("Host");
    host.GetPart()->Count = 7;
    host.GetPart()->Caption = QStringLiteral("标签");
    auto* child = new TProbe(&host);
    child->SetName("Child");
    child->Buddy = host.GetPart(); // a reference to the part, by its name
    const QByteArray bytes = Store(&host);
    EXPECT_TRUE(bytes.contains("Part.Count"));

    std::unique_ptr<TProbe> loaded = Load(bytes);
    auto* loadedHost = dynamic_cast<TProbeHost*>(loaded.get());
    ASSERT_NE(loadedHost, nullptr);
    EXPECT_EQ(loadedHost->GetPart()->Count, 7);
    EXPECT_EQ(loadedHost->GetPart()->Caption, QStringLiteral("标签"));
    // The two are the part made by the host's constructor and Child. A third would mean that the
    // part had been stored as a child as well.
    ASSERT_EQ(loadedHost->GetComponentCount(), 2) << "the part is not read as a child too";
    auto* loadedChild = dynamic_cast<TProbe*>(loadedHost->FindComponent("Child"));
    ASSERT_NE(loadedChild, nullptr);
    EXPECT_EQ(loadedChild->Buddy, loadedHost->GetPart());
    // Storing the loaded host again must give the same bytes, which also covers values that are
    // not compared one by one above.
    EXPECT_EQ(Store(loadedHost), bytes);
    UnRegisterClass(TProbeHost::StaticClass());
}

TEST_F(ComponentStreamTest, UnknownPropertyRaisesWithItsName)
{
    TProbe root(nullptr);
    root.Count = 1;
    QByteArray bytes = Store(&root);
    const qsizetype at = bytes.indexOf("Count");
    // Stops here if the name is not found, since the replacement below needs a valid position.
    ASSERT_GE(at, 0);
    // The replacement is as long as the original, so the length byte before it still fits and the
    // name is all that is wrong.
    bytes.replace(at, 5, "Cxunt");
    try {
        Load(bytes);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Property Cxunt does not exist");
    }
}

TEST_F(ComponentStreamTest, TruncatedOrCorruptInputRaisesReadError)
{
    TProbe root(nullptr);
    root.SetName("Root");
    root.Caption = "text";
    root.Items = {1, 2, 3};
    root.Blob = "abc";
    (new TProbe(&root))->SetName("Child");
    const QByteArray bytes = Store(&root);

    // Tries each shorter length, from no bytes up to one byte less than the whole, so even a
    // missing last end mark must raise.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_THROW(Load(bytes.left(size)), EReadError) << "cut at " << size;

    // Every single byte flipped either still reads or raises a stream,
    // class or name error; none reads out of range.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray corrupt = bytes;
        // The mask is not zero, so each byte really changes. An exception of a type not caught
        // below fails the test.
        corrupt[i] = char(corrupt[i] ^ 0xA5);
        try {
            Load(corrupt);
        } catch (const EReadError&) {
        } catch (const EClassNotFound&) {
        } catch (const EComponentError&) {
        }
    }

    QByteArray badSignature = bytes;
    badSignature[0] = 'X';
    EXPECT_THROW(Load(badSignature), EReadError);
}

TEST_F(ComponentStreamTest, CollectionsRoundTripAsTheirItems)
{
    RegisterClass(TProbeLines::StaticClass());
    TProbeLines lines(nullptr);
    lines.SetName("Lines");
    static_cast<TProbeLine*>(lines.GetLines()->Add())->Text = "one";
    auto* second = static_cast<TProbeLine*>(lines.GetLines()->Add());
    second->Text = QStringLiteral("二");
    second->GetMargins()->Left = 7;
    const QByteArray bytes = Store(&lines);
    EXPECT_TRUE(bytes.contains(char(vaCollection)));

    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    TProbeLines loaded(nullptr);
    // Reading must replace this item: the count of 2 below would be 3 if the stored items were
    // added to it.
    static_cast<TProbeLine*>(loaded.GetLines()->Add())->Text = "stale";
    stream.ReadComponent(&loaded);
    ASSERT_EQ(loaded.GetLines()->GetCount(), 2);
    EXPECT_EQ(static_cast<TProbeLine*>(loaded.GetLines()->GetItem(0))->Text, "one");
    auto* loadedSecond = static_cast<TProbeLine*>(loaded.GetLines()->GetItem(1));
    EXPECT_EQ(loadedSecond->Text, QStringLiteral("二"));
    EXPECT_EQ(loadedSecond->GetMargins()->Left, 7);
    UnRegisterClass(TProbeLines::StaticClass());
}

// What a caller that reads and writes properties itself uses: long strings
// of its own bytes, defined properties alone, properties one by one, and a
// reference phase of its own.
TEST_F(ComponentStreamTest, CallersReadPropertiesAndReferencesThemselves)
{
    TProbe root(nullptr);
    root.SetName("Root");
    auto* child = new TProbe(&root);
    child->SetName("Child");

    TMemoryStream stream;
    {
        TWriter writer(&stream);
        // Nothing here goes through a root call such as WriteDescendent, so the root is set by
        // hand, as it is for both readers below.
        writer.SetRoot(&root);
        writer.WriteLStringBytes(QStringLiteral("日记").toUtf8());
        child->Items = {4, 5};
        writer.WriteDefinedProperties(child); // "Items" only
        writer.WriteIdent("unused");
    }
    const QByteArray bytes = Bytes(stream);
    // A kind byte is followed by a four-byte length, low byte first. The length is 6 because each
    // of the two characters takes three bytes in UTF-8.
    EXPECT_EQ(bytes.mid(0, 5), QByteArray("\x0C\x06\x00\x00\x00", 5));
    EXPECT_FALSE(bytes.contains("Count"));

    stream.SetPosition(0);
    TReader reader(&stream);
    reader.SetRoot(&root);
    EXPECT_EQ(QString::fromUtf8(reader.ReadLStringBytes()), QStringLiteral("日记"));
    TProbe target(nullptr);
    // Takes just one property, so the identifier written after it stays unread.
    reader.ReadProperty(&target);
    EXPECT_EQ(target.Items, (std::vector<Integer>{4, 5}));

    // A reference read property by property waits for FixupReferences.
    TMemoryStream named;
    // Builds one property by hand: a length byte and the name, the kind of the value, then the
    // length and text of the identifier. The literals are split because B and C are hex digits and
    // would otherwise be taken into the \x05 escape.
    const QByteArray buddy = QByteArray("\x05" "Buddy", 6) + char(vaIdent) + QByteArray("\x05" "Child", 6);
    named.WriteBuffer(buddy.constData(), Integer(buddy.size()));
    named.SetPosition(0);
    TReader refReader(&named);
    // The name "Child" is looked up from this root, so the target itself need not belong to that
    // tree.
    refReader.SetRoot(&root);
    refReader.BeginReferences();
    refReader.ReadProperty(&target);
    // Until the fixup only the name is known. The order is therefore BeginReferences, the reads,
    // FixupReferences and then EndReferences.
    EXPECT_EQ(target.Buddy, nullptr);
    refReader.FixupReferences();
    EXPECT_EQ(target.Buddy, child);
    refReader.EndReferences();
    EXPECT_THROW(refReader.ReadProperty(&target), EReadError); // past the end
}

} // namespace
