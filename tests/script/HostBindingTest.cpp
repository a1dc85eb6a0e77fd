// The symbol model and its host binding: the script's item list, class
// items with published and registered members, the callback contract,
// checked object handles and event bridges.
#include "InterpreterTestSupport.h"
#include "kv_iconst.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvtest;

namespace {

// Checks the script's symbol model without the parser: a test puts designator paths together by
// hand from script items and class members, reads or writes through them and compares the outcome
// with the C++ object behind. The fixture registers three host classes, the widget before the
// panel that names it as ancestor, and publishes one widget under the name Button. Read, Write and
// ReadError build a path, evaluate it and destroy it, so what a test checks afterwards lives in
// the script's items or in the host objects. A derived fixture adds a script procedure and an
// event member; its tests follow a write to that member through a bridge item and back into the
// procedure.
struct TBound : testing::Test {
    TTestScript Script;
    TkvClassVariable* Widget = Script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
    TkvClassVariable* Panel = Script.AddClass(TTestPanel::StaticClass(), QStringLiteral("TTestWidget"));
    TkvClassVariable* Other = Script.AddClass(TTestOther::StaticClass(), QStringLiteral("TComponent"));
    TTestWidget Button{nullptr};

    // Button is the last member, so it is fully built when the constructor body registers its
    // address.
    TBound() { Script.AddObject(QStringLiteral("Button"), &Button); }
    TkvCustomVariable* Item(const char* Name) { return Script.Find(QString::fromLatin1(Name)); }

    Variant Read(std::initializer_list<TStep> Steps)
    {
        // Path returns a raw pointer. The unique_ptr frees the designator even when GetValue
        // throws, which the tests for refused reads depend on.
        std::unique_ptr<TkvDesignator> path(Path(&Script, Steps));
        return path->GetValue();
    }
    void Write(std::initializer_list<TStep> Steps, const Variant& Value)
    {
        std::unique_ptr<TkvDesignator> path(Path(&Script, Steps));
        path->SetValue(Value);
    }
    // The message of the exception a read raises; empty when none.
    String ReadError(std::initializer_list<TStep> Steps)
    {
        try {
            Read(Steps);
        } catch (const Exception& e) {
            // Class and message are joined into one text, such as "EInvalidCast: Invalid class
            // typecast", so a single comparison covers both. An empty result means the read went
            // through; its value is dropped.
            return e.ClassName() + QStringLiteral(": ") + e.Message();
        }
        return String();
    }
};

} // namespace

TEST(ScriptItems, NewestEntryOfANameIsFoundFirst)
{
    TTestScript script;
    auto* older = new TkvVariable(QStringLiteral("x"), tcInteger, QStringLiteral("Integer"));
    auto* newer = new TkvVariable(QStringLiteral("X"), tcInteger, QStringLiteral("Integer"));
    script.Add(QStringLiteral("x"), older);
    script.Add(QStringLiteral("X"), newer);
    // Names are matched without regard to case, so both entries answer to "x" and the one added
    // last wins.
    EXPECT_EQ(script.FindLocal(QStringLiteral("x")), newer);
    // Remove takes the item out of the list but does not delete it. The older entry becomes
    // visible again, and the test still has to delete the newer one itself.
    script.Remove(newer);
    EXPECT_EQ(script.Find(QStringLiteral("X")), older);
    delete newer;

    TkvScript child(nullptr);
    child.Parent = &script;
    // Find goes on to the Parent script when the own list has no match, while FindLocal stays in
    // the own list and returns nullptr.
    EXPECT_EQ(child.Find(QStringLiteral("x")), older);
    EXPECT_EQ(child.FindLocal(QStringLiteral("x")), nullptr);
    // The list is kept in case-insensitive name order, including the base types the constructor
    // registered. Neighbours may compare as equal because duplicates are allowed, hence LE and not
    // LT.
    for (Integer i = 1; i < script.Count(); ++i)
        EXPECT_LE(script.ItemName(i - 1).compare(script.ItemName(i), Qt::CaseInsensitive), 0);
}

TEST(ScriptItems, RegistrationKeepsExistingNamesAndStampsItems)
{
    TTestScript script;
    // Items registered from here on take over the script's stamp. True was registered by the
    // constructor before this line, so its AddedBy is still 0.
    script.AddedBy = kvStampOf(&script);
    script.AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Variant(1));
    // Registering a name that is taken changes nothing, whatever the kind of item: the value stays
    // 1 and becomes neither 5 nor 7.
    script.AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Variant(5));
    script.AddConst(QStringLiteral("Value"), QStringLiteral("Integer"), Variant(7));
    EXPECT_TRUE(script.Find(QStringLiteral("Value"))->Value == Variant(1));
    EXPECT_EQ(script.Find(QStringLiteral("Value"))->AddedBy, kvStampOf(&script));
    EXPECT_EQ(script.Find(QStringLiteral("True"))->AddedBy, 0u);
    EXPECT_TRUE(script.Find(QStringLiteral("True"))->ReadOnly);

    // Unlike AddVariable, SetVariable overwrites the value of an existing item. A missing name is
    // created on the spot as a Variant.
    script.SetVariable(QStringLiteral("Value"), Variant(2));
    script.SetVariable(QStringLiteral("Fresh"), Variant(3));
    EXPECT_TRUE(script.Find(QStringLiteral("Value"))->Value == Variant(2));
    EXPECT_EQ(script.Find(QStringLiteral("Fresh"))->TypeCode, tcVariant);

    // Enum elements count up from 0 and blanks around the commas are dropped, so alNone is 0,
    // alTop 1 and alBottom 2.
    script.AddEnum(QStringLiteral("TAlign"), QStringLiteral("alNone, alTop ,alBottom"));
    // Set elements get one bit apiece instead of an ordinal: stBold is 1, stItalic 2 and stLine 4.
    script.AddEnumSet(QStringLiteral("TStyles"), QStringLiteral("stBold,stItalic,stLine"));
    EXPECT_TRUE(script.Find(QStringLiteral("alBottom"))->Value == Variant(2));
    EXPECT_TRUE(script.Find(QStringLiteral("stLine"))->Value == Variant(4));
    EXPECT_EQ(script.Find(QStringLiteral("alTop"))->TypeName, QStringLiteral("TAlign"));
    EXPECT_EQ(script.Find(QStringLiteral("TAlign"))->TypeCode, tcEnum);

    // The item's name is parsed out of the declaration text, so Twice is found without being
    // passed separately. A null callback is accepted at registration.
    TkvMethodHelper* method = script.AddMethod(QStringLiteral("function Twice(x: Integer): Integer"), nullptr);
    EXPECT_EQ(method->Description, QStringLiteral("Twice"));
    EXPECT_EQ(script.FindLocal(QStringLiteral("twice")), method);
    TkvClassVariable* widget = script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
    EXPECT_EQ(widget, script.FindClass(QStringLiteral("TTestWidget")));
    // A second registration of the same class returns nullptr, not the existing item; FindClass is
    // the way to get that one.
    EXPECT_EQ(script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent")), nullptr);
}

TEST_F(TBound, PublishedPropertiesReadAndWritePerKind)
{
    Button.Caption = QStringLiteral("OK");
    Button.Width = 40;
    Button.Ratio = 0.5;
    Button.Align = taRight;
    Button.Data = Variant("d");
    TkvCustomVariable* button = Item("Button");
    // Members are looked up on the class item and not on the object. The object comes from the
    // step before the member in the path.
    auto member = [this](const char* name) { return Widget->Find(QString::fromLatin1(name)); };

    EXPECT_TRUE(Read({button, member("Caption")}) == Variant("OK"));
    EXPECT_EQ(VarType(Read({button, member("Enabled")})), varBoolean);
    EXPECT_TRUE(Read({button, member("Enabled")}) == Variant(true));
    EXPECT_TRUE(Read({button, member("Width")}) == Variant(40));
    EXPECT_TRUE(Read({button, member("Ratio")}) == Variant(0.5));
    EXPECT_TRUE(Read({button, member("Letter")}) == Variant("a"));
    // An enum property reads as its ordinal: taRight is the third name, hence 2. Writing 1 further
    // down sets taLeft the same way.
    EXPECT_TRUE(Read({button, member("Align")}) == Variant(2));
    EXPECT_TRUE(Read({button, member("Data")}) == Variant("d"));
    // An object property reads as a handle in a Variant, which kvVarToObject turns back into the
    // pointer.
    EXPECT_EQ(kvVarToObject(Read({button, member("Font")})), Button.Font);

    Write({button, member("Caption")}, Variant("Cancel"));
    Write({button, member("Enabled")}, Variant(false));
    Write({button, member("Width")}, Variant(12));
    // The written value is converted to the property's own type: the integer 2 arrives in the
    // Double as 2.0.
    Write({button, member("Ratio")}, Variant(2));
    // A Char property takes the first character of a longer text, so "xyz" stores x.
    Write({button, member("Letter")}, Variant("xyz"));
    Write({button, member("Align")}, Variant(1));
    Write({button, member("Data")}, Variant(9));
    EXPECT_EQ(Button.Caption, QStringLiteral("Cancel"));
    EXPECT_FALSE(Button.Enabled);
    EXPECT_EQ(Button.Width, 12);
    EXPECT_EQ(Button.Ratio, 2.0);
    EXPECT_EQ(Button.Letter, u'x');
    EXPECT_EQ(Button.Align, taLeft);
    EXPECT_TRUE(Button.Data == Variant(9));

    // The types the class item gave its published members.
    EXPECT_EQ(member("Enabled")->TypeCode, tcBoolean);
    EXPECT_EQ(member("Align")->TypeCode, tcEnum);
    EXPECT_EQ(member("Align")->TypeName, QStringLiteral("TTestAlign"));
    EXPECT_EQ(member("Font")->TypeName, QStringLiteral("TTestFont"));
    EXPECT_EQ(member("Letter")->TypeCode, tcChar);
    // Registering the class does not enter its published events as members. A test that needs
    // OnClick adds it with AddEvent.
    EXPECT_EQ(member("OnClick"), nullptr);
    // Font is published with a getter alone, which makes the member read-only.
    EXPECT_TRUE(member("Font")->ReadOnly);
}

TEST_F(TBound, PathThroughPublishedObjectProperties)
{
    // Button.Font.Size, with the font's class unregistered: the members are
    // found through the type information of the object at hand.
    TkvClassVariable* font = Script.AddClass(TTestFont::StaticClass(), QStringLiteral("TPersistent"));
    // The object a step yields is the instance for the next one: Button gives the widget, Font the
    // TTestFont it holds, and the assignment lands in that font's Size.
    Write({Item("Button"), Widget->Find(QStringLiteral("Font")), font->Find(QStringLiteral("Size"))}, Variant(14));
    EXPECT_EQ(Button.Font->Size, 14);
}

TEST_F(TBound, ObjectPropertyWritesCheckTheHandle)
{
    TTestWidget buddy(nullptr);
    TkvCustomVariable* property = Widget->Find(QStringLiteral("Buddy"));
    Write({Item("Button"), property}, VarFromObject(&buddy));
    EXPECT_EQ(Button.Buddy, &buddy);
    // Zero stands for no object and clears the pointer. This also leaves Button without a
    // reference to buddy, which dies at the end of the test.
    Write({Item("Button"), property}, Variant(0));
    EXPECT_EQ(Button.Buddy, nullptr);
    // A number that belongs to no live object raises an exception instead of being stored as a
    // pointer.
    EXPECT_THROW(Write({Item("Button"), property}, Variant(987654)), EInvalidObjectRef);
}

TEST_F(TBound, GetterAndSetterPathWithTheBooleanMapping)
{
    std::vector<String> calls;
    Integer stored = 0;
    TkvPropertyHelper* visible = Widget->AddProperty(
        QStringLiteral("Visible"), QStringLiteral("Boolean"),
        [&](TObject* instance, TClass cls, const String& name) {
            // The plus sign records that the getter was given Button itself together with its
            // class; a wrong instance or class would leave a minus.
            calls.push_back(name + (instance == &Button && cls == TTestWidget::StaticClass() ? u'+' : u'-'));
            return Variant(stored);
        },
        [&](TObject*, TClass, const String& name, const Variant& value) {
            calls.push_back(name + u'=' + VarToStr(value));
            // True is stored as 5, so the read below passes only if the getter's non-zero number
            // is mapped to a real Boolean.
            stored = value.AsBoolean() ? 5 : 0;
        });
    TkvPropertyHelper* count = Widget->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                                                   [](TObject*, TClass, const String&) { return Variant(3); });
    Write({Item("Button"), visible}, Variant(true));
    const Variant value = Read({Item("Button"), visible});
    EXPECT_EQ(VarType(value), varBoolean);
    EXPECT_TRUE(value == Variant(true));
    // Callbacks receive the member name in upper case. The write logs "VISIBLE=True", then the
    // read logs "VISIBLE+".
    EXPECT_EQ(calls, (std::vector<String>{QStringLiteral("VISIBLE=True"), QStringLiteral("VISIBLE+")}));
    EXPECT_TRUE(count->ReadOnly);
    // Count has no setter. Writing to it raises nothing and has no effect, so the getter's 3 is
    // still read.
    Write({Item("Button"), count}, Variant(1));
    EXPECT_TRUE(Read({Item("Button"), count}) == Variant(3));
}

TEST_F(TBound, IndexedPropertyThroughBothCallbackForms)
{
    std::vector<String> calls;
    TkvMethodHelper* items = Widget->AddIndexProperty(
        QStringLiteral("Items"), QStringLiteral("Integer, String"), QStringLiteral("Variant"),
        [&](TObject*, TClass, const String& name, TkvMethodHelper* caller) {
            String call = name;
            // The loop deliberately runs one past the last index, because the slot at Count holds
            // the value being assigned. With two indexes the slots are 0 and 1, and slot 2 is the
            // new value on a write. On a read it is empty, which explains the trailing blank in
            // "ITEMS.GET 2 k ".
            for (Integer i = 0; i <= caller->Count(); ++i)
                call += u' ' + VarToStr(caller->GetParam(i));
            calls.push_back(call);
            return Variant(42);
        });
    // The declaration is generated from the bare type list, with parameters named p0, p1 and so
    // on.
    EXPECT_EQ(items->Syntax, QStringLiteral("function Items(p0: Integer; p1: String): Variant"));
    EXPECT_TRUE(items->IsIndexMethod);

    TTestWidget element(nullptr);
    const Variant handle = VarFromObject(&element);
    EXPECT_TRUE(Read({Item("Button"), TStep(items, {Arg(&Script, Variant(2)), Arg(&Script, Variant("k"))})}) == Variant(42));
    Write({Item("Button"), TStep(items, {Arg(&Script, Variant(2)), Arg(&Script, Variant("k"))})}, handle);
    EXPECT_EQ(calls, (std::vector<String>{QStringLiteral("ITEMS.GET 2 k "),
                                          QStringLiteral("ITEMS.SET 2 k ") + VarToStr(handle)}));
    // The slot for the assigned value is emptied after the write, so the handle does not show up
    // in a later read.
    EXPECT_TRUE(VarIsNull(items->SetSlot));

    std::vector<String> arrayCalls;
    TkvMethodHelper* strings = Widget->AddDefaultProperty(
        QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("String"),
        nullptr);
    strings->ArrayCallback = [&](TObject*, TClass, const String& name, Variant& params) {
        String call = name;
        // The array form carries the assigned value as an extra last element. With one index the
        // high bound is 0 on a read and 1 on a write, giving "STRINGS.GET 1" and "STRINGS.SET 1
        // new".
        for (Integer i = 0; i <= VarArrayHighBound(params, 1); ++i)
            call += u' ' + VarToStr(VarArrayGet(params, i));
        arrayCalls.push_back(call);
        return Variant("s");
    };
    EXPECT_EQ(Widget->DefProperty, strings);
    EXPECT_TRUE(Read({Item("Button"), TStep(strings, {Arg(&Script, Variant(1))})}) == Variant("s"));
    Write({Item("Button"), TStep(strings, {Arg(&Script, Variant(1))})}, Variant("new"));
    EXPECT_EQ(arrayCalls, (std::vector<String>{QStringLiteral("STRINGS.GET 1"), QStringLiteral("STRINGS.SET 1 new")}));
    // A class registered later under this ancestor takes the default property over.
    EXPECT_EQ(Script.AddClass(TTestFont::StaticClass(), QStringLiteral("TTestWidget"))->DefProperty, strings);
}

TEST_F(TBound, MembersAreFoundThroughAncestors)
{
    TkvMethodHelper* click = Widget->AddMethod(QStringLiteral("procedure Click"), nullptr);
    // The panel has no Click of its own; the lookup climbs to TTestWidget, the ancestor named when
    // the panel was registered.
    EXPECT_EQ(Panel->Find(QStringLiteral("CLICK")), click);
    EXPECT_EQ(Panel->Find(QStringLiteral("Name"))->TypeCode, tcString);
    // Other shares just TComponent with the widget, so members added to the widget's class item
    // stay out of its reach.
    EXPECT_EQ(Other->Find(QStringLiteral("Click")), nullptr);
}

TEST_F(TBound, ConstructorOnAClassNameBuildsThatClass)
{
    // Starts out non-null, so that finding nullptr later proves the callback ran and was given no
    // instance.
    TObject* seenInstance = &Button;
    TkvMethodHelper* create = Widget->AddConstructor(
        QStringLiteral("constructor Create(AOwner: TComponent)"),
        [&](TObject* instance, TClass, const String&, TkvMethodHelper* caller) {
            seenInstance = instance;
            // kvConstructorClass yields the class named in the path, not the one the constructor
            // was registered on. That is how a constructor of TTestWidget builds a TTestPanel
            // here.
            return VarFromObject(CreateInstance(kvConstructorClass(caller), kvVarToObject(caller->GetParam(0))));
        });
    EXPECT_EQ(create->Syntax, QStringLiteral("function Create(AOwner: TComponent): Constructor"));
    EXPECT_EQ(create->TypeCode, tcConstructor);

    // The path's type is known before it is evaluated: the constructor step takes the class in
    // front of it as its result type.
    std::unique_ptr<TkvDesignator> path(Path(&Script, {Panel, TStep(create, {Arg(&Script, Item("Button"))})}));
    EXPECT_EQ(path->TypeCode, tcClass);
    EXPECT_EQ(path->TypeName, QStringLiteral("TTestPanel"));
    // Evaluating the path creates the object. Button becomes its owner and frees it, so the test
    // must not delete it.
    TObject* made = kvVarToObject(path->GetValue());
    EXPECT_EQ(seenInstance, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassType(), TTestPanel::StaticClass());
    EXPECT_EQ(static_cast<TComponent*>(made)->GetOwner(), &Button);

    // A class name alone is no object; a typecast passes its object through.
    EXPECT_TRUE(VarIsNull(Read({Widget})));
    EXPECT_TRUE(Read({TStep(Widget, {Arg(&Script, Item("Button"))})}) == VarFromObject(&Button));
    // Read again after the typecast to show that the cast object is not left behind in the class
    // item.
    EXPECT_TRUE(VarIsNull(Read({Widget})));
}

TEST_F(TBound, ObjectReferencesAreCheckedHandles)
{
    Integer frees = 0;
    TkvMethodHelper* freeMethod = Widget->AddMethod(QStringLiteral("procedure Free"), [&](TObject* instance, TClass, const String&, TkvMethodHelper*) {
        ++frees;
        // Deletes the object but leaves the script variable alone, so Victim goes on holding a
        // handle whose object is gone.
        delete instance;
        return Variant();
    });
    TkvMethodHelper* click = Widget->AddMethod(QStringLiteral("procedure Click"), [](TObject*, TClass, const String&, TkvMethodHelper*) { return Variant(); });
    TkvMethodHelper* add = Other->AddMethod(QStringLiteral("function Add(S: String): Integer"), [](TObject*, TClass, const String&, TkvMethodHelper*) { return Variant(0); });

    TkvVariable* victim = Script.Var(QStringLiteral("Victim"), QStringLiteral("TTestWidget"), VarFromObject(new TTestWidget(nullptr)));
    TkvVariable* unassigned = Script.Var(QStringLiteral("Nothing"), QStringLiteral("TTestWidget"));
    TkvVariable* madeUp = Script.Var(QStringLiteral("MadeUp"), QStringLiteral("TTestWidget"), Variant(123456));
    const String invalid = QStringLiteral("EInvalidObjectRef: ") + SInvalidObjectRef;

    EXPECT_EQ(ReadError({victim, freeMethod}), String());
    EXPECT_EQ(frees, 1);
    // The stale handle is detected before the callback is reached. Otherwise the object would be
    // deleted twice and frees would become 2.
    EXPECT_EQ(ReadError({victim, freeMethod}), invalid);
    EXPECT_EQ(ReadError({madeUp, click}), invalid);
    // An ordinary method called on a variable without a value fails with the same error as one
    // called on a made-up handle.
    EXPECT_EQ(ReadError({unassigned, click}), invalid);
    // Free of no object does nothing.
    EXPECT_EQ(ReadError({unassigned, freeMethod}), String());
    EXPECT_EQ(frees, 1);
    // TTestOther(Button).Add('x'): the typecast passes, the member refuses.
    EXPECT_EQ(ReadError({TStep(Other, {Arg(&Script, Item("Button"))}), TStep(add, {Arg(&Script, Variant("x"))})}),
              QStringLiteral("EInvalidCast: Invalid class typecast"));
    EXPECT_EQ(ReadError({TStep(Widget, {Arg(&Script, madeUp)})}), invalid);
    // Published properties of no object read as Null; of a freed one, fail.
    EXPECT_TRUE(VarIsNull(Read({unassigned, Widget->Find(QStringLiteral("Caption"))})));
    EXPECT_EQ(ReadError({victim, Widget->Find(QStringLiteral("Caption"))}), invalid);
}

TEST_F(TBound, FunctionsOfTheScriptGetNoInstanceAndWriteVarArguments)
{
    TkvMethodHelper* swap = Script.AddMethod(
        QStringLiteral("procedure Swap(var a, b: Variant)"), [](TObject* instance, TClass cls, const String&, TkvMethodHelper* caller) {
            EXPECT_EQ(instance, nullptr);
            EXPECT_EQ(cls, nullptr);
            const Variant a = caller->GetParam(0);
            // Setting a var parameter writes through to the argument's variable. The first value
            // has to be saved beforehand, as this line overwrites it; x and y go from 1 and 2 to 2
            // and 1.
            caller->SetParam(0, caller->GetParam(1));
            caller->SetParam(1, a);
            return Variant();
        });
    TkvVariable* x = Script.Var(QStringLiteral("x"), QStringLiteral("Variant"), Variant(1));
    TkvVariable* y = Script.Var(QStringLiteral("y"), QStringLiteral("Variant"), Variant(2));
    Read({TStep(swap, {Arg(&Script, x), Arg(&Script, y)})});
    EXPECT_TRUE(x->Value == Variant(2));
    EXPECT_TRUE(y->Value == Variant(1));

    TkvMethodHelper* bump = Script.AddMethodVarArray(
        QStringLiteral("function Bump(var a: Integer; b: Integer): Integer"), [](TObject*, TClass, const String& name, Variant& params) {
            // After the swap x is 2 and y is 1, so element 0 becomes 3 and is copied back to x, a
            // var parameter. The 0 put into element 1 is discarded because b is passed by value,
            // and y stays 1.
            VarArrayPut(params, VarArrayGet(params, 0) + VarArrayGet(params, 1), 0);
            VarArrayPut(params, Variant(0), 1);
            return Variant(name);
        });
    // The callback's result is handed on as it is: the text BUMP arrives although the declaration
    // says Integer.
    EXPECT_TRUE(Read({TStep(bump, {Arg(&Script, x), Arg(&Script, y)})}) == Variant("BUMP"));
    EXPECT_TRUE(x->Value == Variant(3));
    EXPECT_TRUE(y->Value == Variant(1));

    TkvMethodHelper* bare = Script.AddMethod(QStringLiteral("function Bare: Integer"), nullptr);
    // A function registered without a callback can still be called, and this one yields 0.
    EXPECT_TRUE(Read({bare}) == Variant(0));
}

namespace {

// Adds a script procedure ButtonClick(Sender) that counts its calls in Clicks and keeps its
// argument in LastSender, plus the OnClick member that can bind it to a widget. The base fixture
// is built first, so Script and Widget are ready for these initialisers.
struct TEvents : TBound {
    TkvVariable* Clicks = Script.Var(QStringLiteral("Clicks"), QStringLiteral("Integer"), Variant(0));
    TkvVariable* LastSender = Script.Var(QStringLiteral("LastSender"), QStringLiteral("Variant"));
    TkvProcVariable* Handler = Proc(&Script, QStringLiteral("ButtonClick"), {{"Sender", "TObject"}});
    TkvEventHelper* OnClick = Widget->AddEvent(QStringLiteral("OnClick"), TkvNotifyEvent::StaticClass());

    TEvents()
    {
        // The statements are built in the procedure's local script, because the name Sender is
        // found there as its parameter.
        TkvScript* local = Handler->LocalScript;
        local->RootStatement->Add(Assign<TkvAssignPlusStmt>(local, Path(local, {Clicks}), Expr(local, QStringLiteral("1"))));
        local->RootStatement->Add(Assign(local, Path(local, {LastSender}), Expr(local, QStringLiteral("Sender"))));
    }
    // Finds the bridge by its type, since the tests do not rely on its name in the list. It
    // returns the first match, or nullptr when no event is bound, so a test with two bindings must
    // remove one bridge before looking for the other.
    TkvCustomEvent* Bridge() const
    {
        for (Integer i = 0; i < Script.Count(); ++i)
            if (auto* bridge = dynamic_cast<TkvCustomEvent*>(Script.Items(i)))
                return bridge;
        return nullptr;
    }
};

} // namespace

TEST_F(TEvents, EventPropertyRunsTheScriptProcedure)
{
    // A handler is assigned by the procedure's name as text. The write puts a bridge item into the
    // script and hooks it to the widget's native event.
    Write({Item("Button"), OnClick}, Variant("ButtonClick"));
    ASSERT_TRUE(bool(Button.OnClick));
    // Fires the event as the host would. The bridge passes Button on as Sender, which the script
    // stores as a handle.
    Button.OnClick(&Button);
    EXPECT_TRUE(Clicks->Value == Variant(1));
    EXPECT_EQ(kvVarToObject(LastSender->Value), &Button);
    EXPECT_EQ(Bridge()->Instance(), &Button);

    // The text "0" unbinds the handler, after which the native event is empty and the property
    // reads as empty text.
    Write({Item("Button"), OnClick}, Variant("0"));
    EXPECT_FALSE(bool(Button.OnClick));
    EXPECT_TRUE(Read({Item("Button"), OnClick}) == Variant(""));
}

TEST_F(TEvents, OnlyAProcedureCanHandleAnEvent)
{
    try {
        // Clicks exists but is a variable, so the name is found and then refused for its kind. The
        // unknown name below fails as well, and neither attempt leaves a handler on the widget.
        Write({Item("Button"), OnClick}, Variant("Clicks"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Event handler must be a procedure"));
    }
    EXPECT_THROW(Write({Item("Button"), OnClick}, Variant("NoSuchProc")), Exception);
    EXPECT_FALSE(bool(Button.OnClick));
}

TEST_F(TEvents, AFreedBridgeDetachesItself)
{
    Write({Item("Button"), OnClick}, Variant("ButtonClick"));
    TkvCustomEvent* bridge = Bridge();
    // The bridge is taken out of the list before it is deleted, so the script keeps no pointer to
    // it. Its destructor then clears the widget's OnClick.
    Script.Remove(bridge);
    delete bridge;
    EXPECT_FALSE(bool(Button.OnClick));

    // A bridge whose object went first leaves it alone.
    auto* gone = new TTestWidget(nullptr);
    Script.AddObject(QStringLiteral("Gone"), gone);
    Write({Item("Gone"), OnClick}, Variant("ButtonClick"));
    delete gone;
    bridge = Bridge();
    Script.Remove(bridge);
    // The bridge notices the widget's destruction and forgets it. Without that, deleting the
    // bridge would write to the OnClick of a freed object.
    EXPECT_EQ(bridge->Instance(), nullptr);
    delete bridge;
}

TEST_F(TEvents, AReentrantEventIsSkipped)
{
    Write({Item("Button"), OnClick}, Variant("ButtonClick"));
    // Set by hand to imitate a handler that is still running. The event then returns without
    // executing the body, so Clicks stays 0.
    Handler->Executing = true;
    Button.OnClick(&Button);
    Handler->Executing = false;
    EXPECT_TRUE(Clicks->Value == Variant(0));
}
