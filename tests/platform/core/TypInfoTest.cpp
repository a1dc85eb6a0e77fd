/*
 * Tests published properties reached by name. TSample publishes properties of many kinds; the
 * tests read and write them through functions such as GetOrdProp and SetPropValue, then compare
 * with the plain C++ members behind them. TWideSample derives from TSample to show how a
 * republished and an added property join the inherited ones. The type descriptions of the enums
 * and the set come after those types and before the classes that publish them, which is why the
 * unnamed namespace is closed and opened again.
 */
#include "TypInfo.h"
#include <gtest/gtest.h>

namespace {

// Ordinals count from 0, so tiGreen is 1 and tiBlue is 2. The tests use these numbers directly, so
// a new order of elements breaks them.
enum TTint { tiRed, tiGreen, tiBlue };
// The ordinal is also the bit position in the integer form of a set: fsBold is 1, fsItalic 2,
// fsUnderline 4 and fsStrikeOut 8.
enum TFaceStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFaceStyles = Set<TFaceStyle>;

} // namespace

// The names are listed in ordinal order, as GetEnumName turns 1 into tiGreen; keep the list in
// step with the enum.
DECLARE_ENUM_TYPEINFO(TTint, tiRed, tiGreen, tiBlue)
DECLARE_ENUM_TYPEINFO(TFaceStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
DECLARE_SET_TYPEINFO(TFaceStyles, TFaceStyle)

namespace {

// A persistent object that is neither a TComponent nor a TSample, so it serves both as the value
// of Face and as an object of the wrong class for Buddy.
class TFace : public TPersistent {
    T_CLASS(TFace, TPersistent)
public:
    Integer Size = 9;
};

// One published property of each kind, through getters and setters or
// through fields.
class TSample : public TComponent {
    T_CLASS(TSample, TComponent)
public:
    using TComponent::TComponent;
    static void PublishProperties(TPropPublisher& p);

    Integer GetWidth() const { return FWidth; }
    // Counts its calls, so a test can tell that a write by name went through the setter, and went
    // through it once.
    void SetWidth(Integer value) { FWidth = value; ++WidthWrites; }
    Integer WidthWrites = 0;
    // Decides whether Caption counts as stored; an empty caption does not.
    bool HasCaption() const { return !Caption.isEmpty(); }

    Int64 Big = 0;
    Char Letter = u'a';
    TTint Tint = tiRed;
    TFaceStyles Style;
    bool Visible = true;
    Double Ratio = 0;
    String Caption;
    Variant Data;
    // Face and Buddy are plain pointers that TSample does not delete, so the tests own the objects
    // they point to.
    TFace* Face = nullptr;
    TSample* Buddy = nullptr;
    Integer Revision = 4;
    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;

private:
    Integer FWidth = 0;
};

// Add takes the name, a getter and a setter, and a pointer to a field can stand for either of
// them. The order of the calls is the order GetDeclaredPropList returns, so moving a line breaks
// DeclaredListKeepsPublishingOrder.
void TSample::PublishProperties(TPropPublisher& p)
{
    p.Add("Width", &TSample::GetWidth, &TSample::SetWidth).Default(0);
    p.Add("Big", &TSample::Big, &TSample::Big);
    p.Add("Letter", &TSample::Letter, &TSample::Letter);
    p.Add("Tint", &TSample::Tint, &TSample::Tint).Default(tiRed);
    p.Add("Style", &TSample::Style, &TSample::Style);
    p.Add("Visible", &TSample::Visible, &TSample::Visible).Default(true);
    p.Add("Ratio", &TSample::Ratio, &TSample::Ratio);
    // The method is asked at the time of the query, so the answer changes with the caption.
    p.Add("Caption", &TSample::Caption, &TSample::Caption).Stored(&TSample::HasCaption);
    p.Add("Data", &TSample::Data, &TSample::Data);
    p.Add("Face", &TSample::Face, &TSample::Face);
    p.Add("Buddy", &TSample::Buddy, &TSample::Buddy);
    // Without a setter the property is read-only, and SetOrdProp raises EPropertyError for it.
    p.Add("Revision", &TSample::Revision);
    // An event passes its type name as text, and the same text comes back as PropType->Name.
    p.Event("OnChange", "TNotifyEvent", &TSample::OnChange);
    p.Event("OnKeyPress", "TKeyPressEvent", &TSample::OnKeyPress);
}

// Republishes Width with another default and adds its own property.
class TWideSample : public TSample {
    T_CLASS(TWideSample, TSample)
public:
    using TSample::TSample;
    // Being static, it hides TSample's function rather than overriding it, and it does not call
    // it. The inherited properties still appear in the lists of TWideSample.
    static void PublishProperties(TPropPublisher& p);
    Integer Depth = 0;
};

void TWideSample::PublishProperties(TPropPublisher& p)
{
    // The default 100 holds for TWideSample only; TSample's own entry keeps 0.
    p.Add("Width", &TSample::GetWidth, &TSample::SetWidth).Default(100);
    p.Add("Depth", &TWideSample::Depth, &TWideSample::Depth);
}

// Reduces a list to its names in list order, so that one comparison checks content and order
// together.
QStringList Names(const TPropList& list)
{
    QStringList names;
    for (PPropInfo p : list)
        names.append(p->Name);
    return names;
}

} // namespace

// Name and Tag come from TComponent, the rest from TSample, 16 in all. TWideSample has 17: Depth
// is new, while its Width takes the place of the inherited one instead of appearing twice.
TEST(TypInfo, ListIsSortedByNameAndIncludesAncestors)
{
    const QStringList expected = {"Big", "Buddy", "Caption", "Data", "Face", "Letter", "Name", "OnChange",
                                  "OnKeyPress", "Ratio", "Revision", "Style", "Tag", "Tint", "Visible", "Width"};
    EXPECT_EQ(Names(GetPropList(TSample::StaticClass())), expected);

    const TPropList& wide = GetPropList(TWideSample::StaticClass());
    EXPECT_EQ(wide.size(), size_t(expected.size() + 1));
    // The lookup ignores letter case, so "width" finds Width.
    EXPECT_EQ(GetPropInfo(TWideSample::StaticClass(), "width")->Default, 100);
    EXPECT_EQ(GetPropInfo(TSample::StaticClass(), "Width")->Default, 0);
    EXPECT_TRUE(IsPublishedProp(TWideSample::StaticClass(), "DEPTH"));
    EXPECT_FALSE(IsPublishedProp(TSample::StaticClass(), "Depth"));
    // A lookup answers an unknown name with nullptr, whereas GetOrdProp and SetPropValue raise
    // EPropertyError for one.
    EXPECT_EQ(GetPropInfo(TSample::StaticClass(), "Missing"), nullptr);
    EXPECT_TRUE(GetPropList(TPersistent::StaticClass()).empty());
}

TEST(TypInfo, DeclaredListKeepsPublishingOrder)
{
    // TComponent's own first; a property published again keeps its place.
    const QStringList expected = {"Name", "Tag", "Width", "Big", "Letter", "Tint", "Style", "Visible", "Ratio",
                                  "Caption", "Data", "Face", "Buddy", "Revision", "OnChange", "OnKeyPress"};
    EXPECT_EQ(Names(GetDeclaredPropList(TSample::StaticClass())), expected);
    const TPropList& wide = GetDeclaredPropList(TWideSample::StaticClass());
    EXPECT_EQ(Names(wide), expected + QStringList{"Depth"});
    // Index 2 is Width, behind Name and Tag. It stays at the place of its first publishing but
    // carries the default of the later one.
    EXPECT_EQ(wide[2]->Default, 100);
}

// Two rows are easy to get wrong: a Boolean is an enumeration with the elements False and True,
// and Name is of a string kind but keeps its own type name, TComponentName.
TEST(TypInfo, KindsAndTypeNames)
{
    struct TCase {
        const char* Prop;
        TTypeKind Kind;
        const char* TypeName;
    };
    const TCase cases[] = {
        {"Width", tkInteger, "Integer"},       {"Big", tkInt64, "Int64"},
        {"Letter", tkWChar, "Char"},           {"Tint", tkEnumeration, "TTint"},
        {"Style", tkSet, "TFaceStyles"},       {"Visible", tkEnumeration, "Boolean"},
        {"Ratio", tkFloat, "Double"},          {"Caption", tkLString, "String"},
        {"Face", tkClass, "TFace"},            {"OnChange", tkMethod, "TNotifyEvent"},
        {"Data", tkVariant, "Variant"},
        {"Name", tkLString, "TComponentName"}, {"Tag", tkInteger, "Integer"},
    };
    for (const TCase& c : cases) {
        PPropInfo info = GetPropInfo(TSample::StaticClass(), c.Prop);
        // Ends the test for an unknown name, since the next lines dereference the entry.
        ASSERT_NE(info, nullptr) << c.Prop;
        EXPECT_EQ(info->PropType->Kind, c.Kind) << c.Prop;
        EXPECT_EQ(info->PropType->Name, c.TypeName) << c.Prop;
    }
    PPropInfo face = GetPropInfo(TSample::StaticClass(), "Face");
    EXPECT_EQ(face->PropType->ClassRef, TFace::StaticClass());
    PPropInfo visible = GetPropInfo(TSample::StaticClass(), "Visible");
    EXPECT_EQ(visible->PropType->ElementNames, QStringList({"False", "True"}));
    EXPECT_EQ(GetPropInfo(TSample::StaticClass(), "Style")->PropType->ElementNames,
              QStringList({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
}

// Checks the C++ member after a write, not just the value read back by name, because a getter and
// a setter with the same mistake would agree with each other. The ordinal functions serve
// integers, characters, enumerations, Booleans and sets alike.
TEST(TypInfo, GetAndSetByNameForEveryKind)
{
    TSample s(nullptr);
    SetOrdProp(&s, "Width", 120);
    EXPECT_EQ(s.GetWidth(), 120);
    EXPECT_EQ(s.WidthWrites, 1);
    EXPECT_EQ(GetOrdProp(&s, "width"), 120);

    // 2 to the power of 40 does not fit in 32 bits, so a value cut to an Integer on the way would
    // show.
    SetInt64Prop(&s, "Big", Int64(1) << 40);
    EXPECT_EQ(GetInt64Prop(&s, "Big"), Int64(1) << 40);

    SetOrdProp(&s, "Letter", u'Z');
    EXPECT_EQ(s.Letter, u'Z');
    EXPECT_EQ(GetOrdProp(&s, "Letter"), 'Z');

    SetOrdProp(&s, "Tint", tiBlue);
    EXPECT_EQ(s.Tint, tiBlue);
    EXPECT_EQ(GetEnumName(GetPropInfo(&s, "Tint")->PropType, GetOrdProp(&s, "Tint")), "tiBlue");

    SetOrdProp(&s, "Visible", 0);
    EXPECT_FALSE(s.Visible);
    EXPECT_EQ(GetOrdProp(&s, "Visible"), 0);

    // A set travels as a bit mask: bit 0 for fsBold and bit 2 for fsUnderline make 1 + 4 = 5.
    SetOrdProp(&s, "Style", (1 << fsBold) | (1 << fsUnderline));
    EXPECT_TRUE(s.Style == TFaceStyles({fsBold, fsUnderline}));

    SetFloatProp(&s, "Ratio", 2.5);
    EXPECT_EQ(s.Ratio, 2.5);
    EXPECT_EQ(GetFloatProp(&s, "Ratio"), 2.5);

    // Characters outside Latin-1 would be lost if the text passed through a narrower encoding.
    SetStrProp(&s, "Caption", "现金日记帐");
    EXPECT_EQ(GetStrProp(&s, "Caption"), "现金日记帐");
    SetStrProp(&s, "Name", "Sample1");
    EXPECT_EQ(s.GetName(), "Sample1");

    TFace face;
    SetObjectProp(&s, "Face", &face);
    EXPECT_EQ(s.Face, &face);
    EXPECT_EQ(GetObjectProp(&s, "Face"), &face);

    // The text looks like a number but has to stay a string: a Variant property keeps the type of
    // the value it is given.
    SetVariantProp(&s, "Data", Variant("1"));
    EXPECT_EQ(VarType(s.Data), varString);
    EXPECT_EQ(VarToStr(GetVariantProp(&s, "Data")), "1");
}

// The flag makes a difference for enumerations and sets: tiGreen comes as its name or as 1, and a
// set with fsItalic as text or as 2. A Boolean stays a Boolean even when strings are preferred.
TEST(TypInfo, PropValuesAsVariantsByKind)
{
    TSample s(nullptr);
    TFace face;
    s.Face = &face;
    s.Style = {fsItalic};
    s.Tint = tiGreen;
    s.Big = Int64(1) << 40;
    s.Ratio = 0.5;
    s.Caption = "abc";

    struct TCase {
        const char* Prop;
        bool PreferStrings;
        TVarType Type;
        Variant Value;
    };
    const TCase cases[] = {
        {"Width", true, varInteger, 0},
        {"Visible", true, varBoolean, true},
        {"Tint", true, varString, "tiGreen"},
        {"Tint", false, varInteger, 1},
        {"Style", true, varString, "fsItalic"},
        {"Style", false, varInteger, 2},
        {"Big", true, varInt64, Int64(1) << 40},
        {"Ratio", true, varDouble, 0.5},
        {"Caption", true, varString, "abc"},
        {"Face", true, varInteger, ObjectToHandle(&face)},
    };
    for (const TCase& c : cases) {
        const Variant v = GetPropValue(&s, c.Prop, c.PreferStrings);
        EXPECT_EQ(VarType(v), c.Type) << c.Prop;
        EXPECT_TRUE(VarSameValue(v, c.Value)) << c.Prop;
    }
    // An object comes out as an integer handle, which VarToObject turns back into the pointer.
    EXPECT_EQ(VarToObject(GetPropValue(&s, "Face")), &face);
    // An event has no Variant form.
    EXPECT_THROW(GetPropValue(&s, "OnChange"), EPropertyConvertError);

    // An enumeration takes a name in whatever letter case, or an ordinal as in the next call. A
    // name that is not among its elements raises.
    SetPropValue(&s, "Tint", "TIBLUE");
    EXPECT_EQ(s.Tint, tiBlue);
    SetPropValue(&s, "Tint", 0);
    EXPECT_EQ(s.Tint, tiRed);
    EXPECT_THROW(SetPropValue(&s, "Tint", "tiPink"), EPropertyConvertError);
    SetPropValue(&s, "Visible", false);
    EXPECT_FALSE(s.Visible);
    SetPropValue(&s, "Style", "[fsBold,fsStrikeOut]");
    EXPECT_TRUE(s.Style == TFaceStyles({fsBold, fsStrikeOut}));
    SetPropValue(&s, "Width", "42");
    EXPECT_EQ(s.GetWidth(), 42);
    // The value is converted to the type of the property: 7 becomes "7" here, as "42" became 42
    // for Width.
    SetPropValue(&s, "Caption", 7);
    EXPECT_EQ(s.Caption, "7");
    SetPropValue(&s, "Face", VarFromObject(nullptr));
    EXPECT_EQ(s.Face, nullptr);
    EXPECT_THROW(SetPropValue(&s, "Nothing", 1), EPropertyError);
}

// Tells two errors apart: a property of the wrong kind raises EPropertyConvertError, while an
// unknown name or a write to a read-only property raises EPropertyError.
TEST(TypInfo, WrongKindReadOnlyAndUnknownNamesRaise)
{
    TSample s(nullptr);
    EXPECT_THROW(GetStrProp(&s, "Width"), EPropertyConvertError);
    EXPECT_THROW(SetFloatProp(&s, "Caption", 1), EPropertyConvertError);
    EXPECT_THROW(GetObjectProp(&s, "Tint"), EPropertyConvertError);
    EXPECT_EQ(GetOrdProp(&s, "Revision"), 4);
    try {
        SetOrdProp(&s, "Revision", 5);
        // Reached only when nothing was raised; without it the test would pass and the message
        // would go unchecked.
        FAIL();
    } catch (const EPropertyError& e) {
        EXPECT_EQ(e.Message(), "Property Revision is read-only");
    }
    try {
        GetOrdProp(&s, "Height");
        FAIL();
    } catch (const EPropertyError& e) {
        EXPECT_EQ(e.Message(), "Property Height does not exist");
    }
    // A property entry used on an object of another class.
    TComponent other(nullptr);
    // The getter of Width needs a TSample, and other is just a TComponent, so the call has to
    // raise before the getter runs on it.
    EXPECT_THROW(GetOrdProp(&other, GetPropInfo(&s, "Width")), EInvalidCast);
}

// Read as an ordinal, a class property gives the handle of its object, or 0 for none. A write
// looks the handle up again, so it can tell a deleted object from a living one.
TEST(TypInfo, ClassPropertiesAsOrdinalsGoThroughHandles)
{
    TSample s(nullptr);
    TFace face;
    s.Face = &face;
    const Integer handle = GetOrdProp(&s, "Face");
    EXPECT_EQ(handle, ObjectToHandle(&face));
    EXPECT_EQ(GetOrdProp(&s, "Buddy"), 0);

    // On the heap, so that it can be deleted while its handle number is kept.
    auto* buddy = new TSample(nullptr);
    SetOrdProp(&s, "Buddy", ObjectToHandle(buddy));
    EXPECT_EQ(s.Buddy, buddy);
    // Handle 0 clears the pointer. It also leaves s without a pointer to buddy before buddy is
    // deleted.
    SetOrdProp(&s, "Buddy", 0);
    EXPECT_EQ(s.Buddy, nullptr);

    // Taken while the object still lives. After the delete the number leads to no object, so the
    // write raises and Buddy stays as it was.
    const Integer stale = ObjectToHandle(buddy);
    delete buddy;
    EXPECT_THROW(SetOrdProp(&s, "Buddy", stale), EInvalidObjectRef);
    EXPECT_EQ(s.Buddy, nullptr);

    // An object of another class is ignored, as the object writer does.
    SetOrdProp(&s, "Buddy", ObjectToHandle(&face));
    EXPECT_EQ(s.Buddy, nullptr);
}

// Enum lookups report a miss by their result: ordinal 3 of a three-element enum gives an empty
// name, and an unknown name gives -1. StringToSet raises instead, naming just the element it could
// not find.
TEST(TypInfo, EnumNamesAndSetText)
{
    PTypeInfo tint = TypeInfo<TTint>();
    EXPECT_EQ(GetEnumName(tint, 1), "tiGreen");
    EXPECT_EQ(GetEnumName(tint, 3), "");
    EXPECT_EQ(GetEnumValue(tint, "TIBLUE"), 2);
    EXPECT_EQ(GetEnumValue(tint, "tiPink"), -1);
    PTypeInfo boolean = TypeInfo<bool>();
    EXPECT_EQ(boolean->Name, "Boolean");
    EXPECT_EQ(GetEnumName(boolean, 1), "True");
    EXPECT_EQ(GetEnumValue(boolean, "false"), 0);

    PPropInfo style = GetPropInfo(TSample::StaticClass(), "Style");
    const Integer boldItalic = (1 << fsBold) | (1 << fsItalic);
    // The third argument asks for brackets. Elements come in ordinal order.
    EXPECT_EQ(SetToString(style, boldItalic, true), "[fsBold,fsItalic]");
    EXPECT_EQ(SetToString(style, boldItalic), "fsBold,fsItalic");
    EXPECT_EQ(SetToString(style, 0, true), "[]");
    EXPECT_EQ(StringToSet(style, "[fsBold,fsItalic]"), boldItalic);
    // Reading is more lenient than writing: brackets may be missing, and spaces, letter case and
    // the order of the elements do not matter.
    EXPECT_EQ(StringToSet(style, " fsItalic , FSBOLD "), boldItalic);
    EXPECT_EQ(StringToSet(style, "[]"), 0);
    try {
        StringToSet(style, "[fsBold,fsWide]");
        FAIL();
    } catch (const EPropertyConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid property element: fsWide");
    }
}

// Width counts as stored although it still equals its default of 0, so IsStoredProp does not
// compare with the default. Caption follows HasCaption and changes its answer once it has text.
TEST(TypInfo, StoredFlagsAndTests)
{
    TSample s(nullptr);
    EXPECT_FALSE(IsStoredProp(&s, "Name"));
    EXPECT_TRUE(IsStoredProp(&s, "Width"));
    EXPECT_FALSE(IsStoredProp(&s, "Caption"));
    s.Caption = "x";
    EXPECT_TRUE(IsStoredProp(&s, "Caption"));
}

TEST(TypInfo, EventSetByNameFiresAndStopsOnceCleared)
{
    TSample s(nullptr);
    TObject* sender = nullptr;
    int calls = 0;
    SetMethodProp(&s, "OnChange", TNotifyEvent([&](TObject* Sender) { sender = Sender, ++calls; }));
    EXPECT_TRUE(GetMethodProp(&s, "OnChange").Assigned());
    ASSERT_TRUE(s.OnChange);
    s.OnChange(&s);
    EXPECT_EQ(sender, &s);

    // An empty TMethod clears the event, and the field then tests as false.
    SetMethodProp(&s, "OnChange", TMethod());
    EXPECT_FALSE(s.OnChange);
    EXPECT_FALSE(GetMethodProp(&s, "OnChange").Assigned());
    EXPECT_EQ(calls, 1);

    // A handler of another shape is refused.
    EXPECT_THROW(SetMethodProp(&s, "OnKeyPress", TNotifyEvent([](TObject*) {})), EInvalidCast);
    // Fails on the kind of the property, since Width is no event; the call before it fails on the
    // shape of the handler.
    EXPECT_THROW(SetMethodProp(&s, "Width", TMethod()), EPropertyConvertError);
}

// The hook pattern: save the handler, put another in its place, restore it later. The saved
// TMethod has to keep the first handler usable while the property holds the other.
TEST(TypInfo, ASavedHandlerIsRestored)
{
    TSample s(nullptr);
    QStringList log;
    s.OnKeyPress = [&](TObject*, Char& key) { log << QStringLiteral("own ") + key; };

    const TMethod saved = GetMethodProp(&s, "OnKeyPress");
    SetMethodProp(&s, "OnKeyPress", TKeyPressEvent([&](TObject*, Char& key) {
                      log << QStringLiteral("hook");
                      key = u'X';
                  }));
    Char key = u'a';
    // Only the hook runs. It gets the key by reference, so the caller's 'a' becomes 'X'.
    s.OnKeyPress(&s, key);
    EXPECT_EQ(key, u'X');

    SetMethodProp(&s, "OnKeyPress", saved);
    // The restored handler sees the key the hook left behind, hence "own X". A single "hook" in
    // the log shows that the hook did not run again.
    s.OnKeyPress(&s, key);
    EXPECT_EQ(log, QStringList({"hook", "own X"}));
}
