// Declaration strings, type compatibility, constant conversion, position
// texts, argument lists and the designer's member tree.
#include "InterpreterTestSupport.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvtest;

namespace {

// A plain copy of the parameter properties the tests compare. Default is Null when the declaration
// gives none.
struct TParamView {
    String Name;
    Byte Code;
    bool Optional;
    bool IsVar;
    Variant Default;
};

std::vector<TParamView> ParamsOf(const TkvCustomVariable* Item)
{
    std::vector<TParamView> params;
    for (Integer i = 0; i < Item->Count(); ++i) {
        // The cast is unchecked, so Item must hold parameters of type TkvParamItem, as the parsed
        // declarations here do. The values are copied, so the result does not depend on the item's
        // lifetime.
        const auto* p = static_cast<const TkvParamItem*>(Item->Params(i));
        params.push_back({p->Name, p->TypeCode, p->IsOptional, p->IsVarParam, p->DefValue});
    }
    return params;
}

} // namespace

TEST(Declaration, ParsesGroupsVarParametersAndDefaults)
{
    TTestScript script;
    // Registered before parsing, because a default value may name a constant of the script: "y:
    // Integer = Answer" must yield 42.
    script.AddConst(QStringLiteral("Answer"), QStringLiteral("Integer"), Variant(42));
    struct TCase {
        const char* Text;
        const char* Name;
        Byte Code;
        bool Macro;
        std::vector<TParamView> Params;
    };
    // In a group only the last name gets the default: for "a, b: Integer = -3" a stays required. A
    // default whose name the script does not know becomes Null, but the parameter is optional all
    // the same. A procedure has no result type and carries tcClass, as does a type the script does
    // not know, such as TDateTime here. The const mark does not make a var parameter.
    const TCase cases[] = {
        {"procedure Inc(var i: Integer; incr: Integer = 1)", "Inc", tcClass, false,
         {{"i", tcInteger, false, true, Null()}, {"incr", tcInteger, true, false, Variant(1)}}},
        {"function Pad(s: String; a, b: Integer = -3): String", "Pad", tcString, false,
         {{"s", tcString, false, false, Null()},
          {"a", tcInteger, false, false, Null()},
          {"b", tcInteger, true, false, Variant(-3)}}},
        {"function F(const x: Boolean = True; y: Integer = Answer; z: Variant = Unknown; s: String = 'q'): Extended",
         "F", tcExtended, false,
         {{"x", tcBoolean, true, false, Variant(true)},
          {"y", tcInteger, true, false, Variant(42)},
          {"z", tcVariant, true, false, Null()},
          {"s", tcString, true, false, Variant("q")}}},
        {"macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant", "SUM", tcVariant, true,
         {{"Expr", tcVariant, false, false, Null()},
          {"Band", tcVariant, true, false, Variant(0)},
          {"Flags", tcInteger, true, false, Variant(0)}}},
        {"function Now: TDateTime", "Now", tcClass, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The parser hands over a new item that the caller must delete.
        std::unique_ptr<TkvCustomVariable> item(kvParseDeclaration(QString::fromUtf8(c.Text), &script));
        EXPECT_EQ(item->Name, QString::fromUtf8(c.Name));
        EXPECT_EQ(item->TypeCode, c.Code);
        EXPECT_EQ(item->MacroParams, c.Macro);
        const std::vector<TParamView> params = ParamsOf(item.get());
        // The count is asserted first, since the loop indexes both lists by the same number.
        ASSERT_EQ(params.size(), c.Params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            EXPECT_EQ(params[i].Name, c.Params[i].Name);
            EXPECT_EQ(params[i].Code, c.Params[i].Code);
            EXPECT_EQ(params[i].Optional, c.Params[i].Optional);
            EXPECT_EQ(params[i].IsVar, c.Params[i].IsVar);
            EXPECT_TRUE(VarSameValue(params[i].Default, c.Params[i].Default)) << i;
        }
    }
}

// A declaration is read once for the program; each script still gives it
// its own type codes and named defaults.
TEST(Declaration, SameTextTakesEachScriptsTypesAndNames)
{
    // Both the parameter type and the default are names, so their meaning depends on the script
    // that the text is parsed for.
    const String text = QStringLiteral("function G(k: TMode = Answer): TMode");
    TTestScript withEnum;
    withEnum.AddEnum(QStringLiteral("TMode"), QStringLiteral("mA, mB"));
    withEnum.AddConst(QStringLiteral("Answer"), QStringLiteral("Integer"), Variant(42));
    // This script does not know TMode, which therefore reads as tcClass, and its Answer is 7
    // instead of 42.
    TTestScript plain;
    plain.AddConst(QStringLiteral("Answer"), QStringLiteral("Integer"), Variant(7));
    // The second pass meets a text that has been parsed for both scripts already. If type codes or
    // defaults of one script were kept with the text, the other would get them here.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<TkvCustomVariable> first(kvParseDeclaration(text, &withEnum));
        std::unique_ptr<TkvCustomVariable> second(kvParseDeclaration(text, &plain));
        EXPECT_EQ(first->TypeCode, tcEnum);
        EXPECT_EQ(second->TypeCode, tcClass);
        ASSERT_EQ(ParamsOf(first.get()).size(), 1u);
        ASSERT_EQ(ParamsOf(second.get()).size(), 1u);
        EXPECT_EQ(ParamsOf(first.get())[0].Code, tcEnum);
        EXPECT_EQ(ParamsOf(second.get())[0].Code, tcClass);
        EXPECT_TRUE(VarSameValue(ParamsOf(first.get())[0].Default, Variant(42)));
        EXPECT_TRUE(VarSameValue(ParamsOf(second.get())[0].Default, Variant(7)));
    }
}

TEST(Declaration, RequiredParamCountSkipsOptionalOnes)
{
    TTestScript script;
    std::unique_ptr<TkvCustomVariable> item(
        kvParseDeclaration(QStringLiteral("function Copy(s: String; from, count: Integer = 1): String"), &script));
    // The default belongs to count alone, so s and from are required.
    EXPECT_EQ(item->RequiredParamCount(), 2);
    EXPECT_EQ(item->TypeName, QStringLiteral("String"));
}

TEST(TypeRules, CompatibilityOfEveryTargetWithEverySource)
{
    TTestScript script;
    // Classes are compared through the script's registry, so the widget must be registered even to
    // match itself in the table.
    script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
    script.AddClass(TTestPanel::StaticClass(), QStringLiteral("TTestWidget"));
    const String widget = QStringLiteral("TTestWidget");
    // Sources in code order 0..9; enumerations of the target's own type.
    const char* expected[] = {
        /* Integer     */ "1010000110",
        /* Boolean     */ "0100000100",
        /* Extended    */ "1010000100",
        /* Char        */ "0001100100",
        /* String      */ "0001100100",
        /* class       */ "0000010100",
        /* Array       */ "0000001100",
        /* Variant     */ "1111111111",
        /* enumeration */ "1000000110",
        /* constructor */ "0000000000",
    };
    // Rows are targets and columns are sources, both indexed by type code. The Integer row
    // "1010000110" accepts Integer, Extended, Variant and enumeration. Extended takes no
    // enumeration, Char and String take each other, Variant takes everything, and a constructor
    // takes nothing.
    for (Byte target = 0; target <= 9; ++target)
        for (Byte source = 0; source <= 9; ++source) {
            // Both sides get the same name, so a class or enumeration cell tests the kind of type
            // and not a difference of names.
            const String name = target == tcClass ? widget : QStringLiteral("TTestAlign");
            const bool compatible = kvTypesCompatible({target, name}, {source, name}, &script);
            EXPECT_EQ(compatible, expected[target][source] == '1') << int(target) << " <- " << int(source);
        }
}

TEST(TypeRules, ClassesByInheritanceAndEnumerationsByName)
{
    TTestScript script;
    script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
    script.AddClass(TTestPanel::StaticClass(), QStringLiteral("TTestWidget"));
    const TkvTypeRec widget(tcClass, QStringLiteral("TTestWidget"));
    const TkvTypeRec panel(tcClass, QStringLiteral("TTestPanel"));
    // This class is never added to the script, so its ancestry cannot be found and it fits no
    // widget.
    const TkvTypeRec unregistered(tcClass, QStringLiteral("TTestOther"));
    // The target comes first: a panel can stand where a widget is wanted, but not the other way
    // round.
    EXPECT_TRUE(kvTypesCompatible(widget, panel, &script));
    EXPECT_FALSE(kvTypesCompatible(panel, widget, &script));
    EXPECT_FALSE(kvTypesCompatible(widget, unregistered, &script));
    // Enumerations match by name alone, without regard to case, and here neither is registered.
    EXPECT_TRUE(kvTypesCompatible({tcEnum, QStringLiteral("TAlign")}, {tcEnum, QStringLiteral("talign")}, &script));
    EXPECT_FALSE(kvTypesCompatible({tcEnum, QStringLiteral("TAlign")}, {tcEnum, QStringLiteral("TColor")}, &script));
    // Names are held to 32 characters.
    EXPECT_TRUE(kvTypesCompatible({tcEnum, String(32, u'A') + u'x'}, {tcEnum, String(32, u'A') + u'y'}, &script));
}

TEST(TypeRules, IntegerTargetRefusesExtendedOnAssignment)
{
    TTestScript script;
    TkvVariable* i = script.Var(QStringLiteral("i"), QStringLiteral("Integer"));
    TkvVariable* e = script.Var(QStringLiteral("e"), QStringLiteral("Extended"));
    // Assignment is stricter than general compatibility. The pair that is refused here passes
    // kvTypesCompatible below, so the two functions are not interchangeable; widening an Integer
    // to Extended is allowed by assignment.
    EXPECT_FALSE(kvAssignCompatible(i, e, &script));
    EXPECT_TRUE(kvAssignCompatible(e, i, &script));
    EXPECT_TRUE(kvTypesCompatible({tcInteger, String()}, {tcExtended, String()}, &script));
}

TEST(TypeRules, TypeCodeOfUnknownNameIsClass)
{
    TTestScript script;
    // Type names are found in any case. An unknown name is no error but is taken for a class, so a
    // caller cannot tell a misspelt type from a class by the code alone.
    EXPECT_EQ(kvTypeCodeOf(QStringLiteral("string"), &script), tcString);
    EXPECT_EQ(kvTypeCodeOf(QStringLiteral("TNoSuchThing"), &script), tcClass);
}

TEST(Conversions, StrToValue)
{
    // No token at all gives Null, unlike the quoted '' in the table, which gives an empty string.
    EXPECT_TRUE(VarIsNull(kvStrToValue(String())));
    const struct {
        const char* Token;
        TVarType Type;
        Variant Value;
    } cases[] = {
        {"'x'", varString, Variant("x")},
        {"''", varString, Variant("")},
        {"2147483647", varInteger, Variant(2147483647)},
        {"3000000000", varInt64, Variant(Int64(3000000000))},
        {"$FF", varInteger, Variant(255)},
        {"1.5", varDouble, Variant(1.5)},
        {"2e3", varDouble, Variant(2000.0)},
    };
    // The form of the literal picks the type: 2147483647 is the largest that stays varInteger,
    // 3000000000 moves to varInt64, and a dot or an exponent makes a varDouble, even for 2e3,
    // which is whole.
    for (const auto& c : cases) {
        const Variant v = kvStrToValue(QString::fromUtf8(c.Token));
        EXPECT_EQ(VarType(v), c.Type) << c.Token;
        EXPECT_TRUE(v == c.Value) << c.Token;
    }
    // The token has to be a number to its last character; leading digits are not enough.
    EXPECT_THROW(kvStrToValue(QStringLiteral("12abc")), EConvertError);
}

TEST(Conversions, StrToValueUsesTheDecimalSeparatorOfTheFormatSettings)
{
    // Literals in a script are written with a dot, so 2.25 must convert even while the settings
    // ask for a comma.
    FormatSettings.DecimalSeparator = u',';
    const Variant v = kvStrToValue(QStringLiteral("2.25"));
    // The settings are shared by the whole program, so they are put back before anything else can
    // read them.
    FormatSettings = TFormatSettings();
    EXPECT_EQ(v.AsDouble(), 2.25);
}

TEST(Conversions, PosToPoint)
{
    EXPECT_EQ(kvPosToPoint(QStringLiteral("12:5")), QPoint(5, 12));
    EXPECT_EQ(kvPosToPoint(String()), QPoint(0, 0));
}

TEST(Conversions, VariantArrayToArgumentsPerElementKind)
{
    // Longer than the 255 characters that a string argument keeps.
    const String longText(300, u'z');
    // One element of each kind. A currency value is stored as ten-thousandths, so raw 15000 is
    // 1.5. It and the date travel as vtExtended, while Null becomes the integer 0. The value 1
    // shifted by 40 needs vtInt64 but is read from the same VInt field as a small integer.
    const Variant array = VarArrayOf({Variant(7), Variant(2.5), Variant(longText), Variant(true), Variant(Int64(1) << 40),
                                      VarFromDateTime(1.25), Variant(Currency::FromRaw(15000)), Null()});
    const std::vector<TVarRec> args = kvVariantToVarRecs(array);
    // Later lines index up to 7, so a shorter list must stop the test here.
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(args[0].VType, TVarRec::vtInteger);
    EXPECT_EQ(args[0].VInt, 7);
    EXPECT_EQ(args[1].VType, TVarRec::vtExtended);
    EXPECT_EQ(args[1].VExtended, 2.5);
    EXPECT_EQ(args[2].VType, TVarRec::vtString);
    EXPECT_EQ(args[2].VString.size(), 255);
    EXPECT_EQ(args[3].VType, TVarRec::vtBoolean);
    EXPECT_EQ(args[4].VType, TVarRec::vtInt64);
    EXPECT_EQ(args[4].VInt, Int64(1) << 40);
    EXPECT_EQ(args[5].VExtended, 1.25);
    EXPECT_EQ(args[6].VExtended, 1.5);
    EXPECT_EQ(args[7].VType, TVarRec::vtInteger);
    EXPECT_EQ(args[7].VInt, 0);
    // The converted arguments are passed on to Format, which shows that the type tags and values
    // fit what it expects.
    EXPECT_EQ(Format(QStringLiteral("%d %.3s"), {args[0], args[2]}), QStringLiteral("7 zzz"));
}

TEST(Conversions, PlatformArgumentToVariant)
{
    TTestWidget widget(nullptr);
    EXPECT_TRUE(kvVarRecToVariant(TVarRec(5)) == Variant(5));
    EXPECT_TRUE(kvVarRecToVariant(TVarRec(true)) == Variant(true));
    // A single character becomes a string value, since the variant types used here have none for
    // characters.
    EXPECT_TRUE(kvVarRecToVariant(TVarRec(QChar(u'k'))) == Variant("k"));
    EXPECT_TRUE(kvVarRecToVariant(TVarRec(Extended(0.5))) == Variant(0.5));
    EXPECT_TRUE(kvVarRecToVariant(TVarRec(QStringLiteral("s"))) == Variant("s"));
    // The object travels as a pointer and must come back as the same address. The variant does not
    // own it; the widget is a local of this test.
    EXPECT_EQ(kvVarToObject(kvVarRecToVariant(TVarRec(static_cast<TObject*>(&widget)))), &widget);
}

TEST(MemberTree, SmallRegistry)
{
    TTestScript script;
    script.AddedBy = kvRTTIStamp;
    // Only the method, index property and event are added by hand. Bold and Size appear in the
    // expected tree without a call here, as they come with the class.
    TkvClassVariable* cls = script.AddClass(TTestFont::StaticClass(), QStringLiteral("TPersistent"));
    // The handlers are null because the tree is built from declarations and nothing is called.
    cls->AddMethod(QStringLiteral("procedure Grow(By: Integer)"), nullptr);
    cls->AddIndexProperty(QStringLiteral("Glyphs"), QStringLiteral("Integer"), QStringLiteral("String"), nullptr);
    cls->AddEvent(QStringLiteral("OnGrow"), TkvNotifyEvent::StaticClass());
    // The category given here becomes the name of the group that holds the function in the tree.
    script.AddMethod(QStringLiteral("function Max(a, b: Integer): Integer"), nullptr, QStringLiteral("ctMath"));
    script.AddEnum(QStringLiteral("TAlign"), QStringLiteral("alNone, alTop"));
    script.AddConst(QStringLiteral("Pi"), QStringLiteral("Extended"), Variant(3.5));
    script.AddVariable(QStringLiteral("Counter"), QStringLiteral("Integer"), Variant(0));

    TkvXMLDocument document;
    kvBuildMemberTree(&script, document.Root(), false);
    // The root node has no name, hence the empty tags. Variables and constants are listed by name
    // and not in the order of adding, and include True, False and the two exception variables that
    // the test never adds. An enumeration appears twice, as a type with its values and among the
    // variables. The parameter of an index property has no name of its own and is shown as p0.
    const String expected = QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<>\n"
        "  <Functions>\n"
        "    <ctMath text=\"ctMath\">\n"
        "      <item text=\"function Max(a, b: Integer): Integer\" description=\"Max\"/>\n"
        "    </ctMath>\n"
        "  </Functions>\n"
        "  <Classes>\n"
        "    <item text=\"TTestFont = class(TPersistent)\">\n"
        "      <item text=\"property Bold: Boolean\"/>\n"
        "      <item text=\"property Size: Integer\"/>\n"
        "      <item text=\"procedure Grow(By: Integer)\"/>\n"
        "      <item text=\"index property Glyphs(p0: Integer): String\"/>\n"
        "      <item text=\"event OnGrow\"/>\n"
        "    </item>\n"
        "  </Classes>\n"
        "  <Types>\n"
        "    <item text=\"TAlign: (alNone,alTop)\"/>\n"
        "  </Types>\n"
        "  <Variables>\n"
        "    <item text=\"Counter: Integer\"/>\n"
        "    <item text=\"ExceptionClassName: String\"/>\n"
        "    <item text=\"ExceptionMessage: String\"/>\n"
        "    <item text=\"TAlign: TAlign\"/>\n"
        "  </Variables>\n"
        "  <Constants>\n"
        "    <item text=\"False: Boolean = False\"/>\n"
        "    <item text=\"Pi: Extended = 3.5\"/>\n"
        "    <item text=\"True: Boolean = True\"/>\n"
        "  </Constants>\n"
        "</>\n");
    EXPECT_EQ(XMLText(&document).toStdString(), expected.toStdString());

    TkvXMLDocument functions;
    // With true, only the functions are filled in. The second node, Classes in the order above, is
    // still created but stays empty, so code that addresses sections by number keeps working.
    kvBuildMemberTree(&script, functions.Root(), true);
    EXPECT_EQ(functions.Root()->Items(0)->Count(), 1);
    EXPECT_EQ(functions.Root()->Items(1)->Count(), 0);
}

TEST(MemberTree, ClassMembersThroughAncestors)
{
    TTestScript script;
    TkvClassVariable* widget = script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
    widget->AddMethod(QStringLiteral("procedure Click"), nullptr);
    // The parent is given by name and joins the two classes, so the panel's list can reach members
    // registered on the widget.
    TkvClassVariable* panel = script.AddClass(TTestPanel::StaticClass(), QStringLiteral("TTestWidget"));
    panel->AddMethod(QStringLiteral("procedure Dock"), nullptr);
    script.AddClass(TTestOther::StaticClass(), QStringLiteral("TComponent"));

    TkvXMLDocument document;
    kvBuildClassMembers(&script, TTestPanel::StaticClass(), document.Root());
    // The texts are gathered first so that the checks do not depend on the order of the members.
    QStringList texts;
    for (Integer i = 0; i < document.Root()->Count(); ++i)
        texts << document.Root()->Items(i)->GetProp(QStringLiteral("text"));
    EXPECT_TRUE(texts.contains(QStringLiteral("procedure Click")));
    EXPECT_TRUE(texts.contains(QStringLiteral("procedure Dock")));
    // Caption is not added by the test and comes with the class, while no event is registered
    // here, so OnClick must not be listed.
    EXPECT_TRUE(texts.contains(QStringLiteral("property Caption: String")));
    EXPECT_FALSE(texts.contains(QStringLiteral("event OnClick")));

    TkvXMLDocument widgetOnly;
    kvBuildClassMembers(&script, TTestWidget::StaticClass(), widgetOnly.Root());
    // Members are collected upward only: what the descendant adds must not show up in its
    // ancestor.
    for (Integer i = 0; i < widgetOnly.Root()->Count(); ++i)
        EXPECT_NE(widgetOnly.Root()->Items(i)->GetProp(QStringLiteral("text")), QStringLiteral("procedure Dock"));
}
