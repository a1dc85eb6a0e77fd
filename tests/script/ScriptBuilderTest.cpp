// The second stage of the compiler: declarations and statements built from
// the intermediate program, shown through short PascalScript programs, and
// through hand-written intermediate programs for the elements that no
// PascalScript text produces.
#include "ScriptRunSupport.h"

using namespace kvtest;

namespace {

// Returns a designator of one node, the form in which a program text names a variable, a procedure
// or a class. It carries no expr element around it, so it serves as the target of an assignment,
// as the operand of delete or new, or as the callee of a call without arguments. The name goes
// into the attribute unescaped, so it must hold no quotes or markup characters.
String Dsgn(const char* Name)
{
    return QStringLiteral("<dsgn><node text=\"%1\"/></dsgn>").arg(QLatin1String(Name));
}

// Returns a complete expression, so it can stand wherever a value is expected: a loop bound, an
// initial value, an argument or the right side of an assignment.
String Num(Integer Value)
{
    return QStringLiteral("<expr><number text=\"%1\"/></expr>").arg(Value);
}

// Reads a variable or calls a function without arguments. The expr element is what sets it apart
// from the bare designator that Assign uses for its target.
String Name(const char* Name)
{
    return QStringLiteral("<expr>") + Dsgn(Name) + QStringLiteral("</expr>");
}

// The argument goes inside the designator, right after the node that names the procedure. Expr
// must already be a whole expr element, as Num and Name return; two such elements in a row are two
// arguments, as the call of P in a later test shows.
String PrintStmt(const String& Expr)
{
    return QStringLiteral("<callstmt><dsgn><node text=\"Print\"/>") + Expr + QStringLiteral("</dsgn></callstmt>");
}

// The order of the parts is target, optional modificator, value. With the modificator "+" and the
// value 1 the statement means i := i + 1; without one it is a plain assignment.
String Assign(const char* Target, const String& Expr, const String& Modificator = String())
{
    const String mod = Modificator.isEmpty() ? String() : QStringLiteral("<modificator text=\"%1\"/>").arg(Modificator);
    return QStringLiteral("<assignstmt>") + Dsgn(Target) + mod + Expr + QStringLiteral("</assignstmt>");
}

// Names is a comma-separated list without spaces, since the pieces are not trimmed. The type
// follows all the identifiers, which is the Pascal order: "x,y" declares two Integers with one
// type element. The C order, with the type first, is written out by hand where a test needs it.
String IntVars(const char* Names)
{
    String text = QStringLiteral("<var>");
    for (const String& name : QString::fromLatin1(Names).split(u','))
        text += QStringLiteral("<ident text=\"%1\"/>").arg(name);
    return text + QStringLiteral("<type text=\"Integer\"/></var>");
}

} // namespace

// Compiles and runs each program in a runner of its own and compares everything it printed, joined
// by spaces. For the recursive F(3), the innermost call returns 10, the next one 11 * 100 + 11 =
// 1111, and the outer one (1111 + 2) * 100 + 12 = 111312. The sum comes out right only if n is put
// back before it is read to the right of the inner call.
TEST(ScriptBuilder, BuildsPascalScriptDeclarationsAndStatements)
{
    struct Case {
        const char* Source;
        // An empty text marks the one program that prints unset variables; its expected output is
        // put in below.
        const char* Printed;
    } cases[] = {
        // A procedure calls one declared after it.
        {"procedure A; begin B end;\nprocedure B; begin Print('b') end;\nbegin A end.", "b"},
        // Pascal form: one type and one initial value for every name.
        {"var a, b: Integer = 5;\nbegin Print(a + b) end.", "10"},
        {"var a: array[2..4] of Integer;\nbegin a[2] := 5; a[4] := 7; Print(a[2] + a[4]); Print(Length(a)) end.",
         "12 3"},
        {"var a: array[3] of String;\nbegin a[0] := 'x'; a[2] := 'z'; Print(a[0] + a[2] + IntToStr(Length(a))) end.",
         "xz3"},
        {"var m: array[1..2, 1..3] of Integer;\nbegin m[2, 3] := 4; Print(m[2, 3]) end.", "4"},
        {"const c = 4; s = 'ab';\nbegin Print(c * 2); Print(s[2]) end.", "8 b"},
        {"var i: Integer; s: String; b: Boolean; v: Variant;\nbegin Print(i); Print('[' + s + ']'); Print(b); "
         "Print(VarType(v) = varNull) end.",
         ""},
        {"procedure P(var x: Integer; d: Integer = 2); begin x := x + d end;\nvar i: Integer;\n"
         "begin P(i); P(i, 10); Print(i) end.",
         "12"},
        // A parameter read and written like a variable, around recursive calls
        // that put its value back.
        {"function F(n: Integer): Integer;\nbegin n := n - 1; if n > 0 then Result := F(n) + n else Result := 0;\n"
         "n := n + 10; Result := Result * 100 + n end;\nbegin Print(F(3)) end.",
         "111312"},
        {"function F(n: Integer): Integer;\n  function G(k: Integer): Integer; begin Result := k * 10 end;\n"
         "begin Result := G(n) + 1 end;\nbegin Print(F(4)) end.",
         "41"},
        {"var i: Integer;\nbegin if i = 0 then else Print('no'); if i <> 0 then Print('no') else Print('yes') end.",
         "yes"},
        // A branch with an empty statement lets its labels reach the else part.
        {"var i: Integer;\nbegin i := 2; case i of 1: Print('one'); 2: ; else Print('else') end end.", "else"},
        {"var i: Integer;\nbegin i := 7; case i of 1, 3..5: Print('low'); 6..9: Print('high') end end.", "high"},
        {"var i, s: Integer;\nbegin for i := 5 downto 1 do begin if i = 4 then continue; if i = 2 then break;\n"
         "s := s * 10 + i end; Print(s) end.",
         "53"},
        {"var i: Integer;\nbegin repeat i := i + 1 until i >= 3; while i < 6 do i := i + 2; Print(i) end.", "7"},
        {"var i: Integer;\nbegin try try i := 1 div i finally Print('f') end\nexcept Print(ExceptionMessage) end end.",
         "f Division by zero"},
        {"procedure P; begin Print(1); exit; Print(2) end;\nbegin P; Print(3) end.", "1 3"},
        {"begin if 4 in [1, 3..5] then Print('in');\nif not (2 in [1, 3..5]) then Print('out') end.", "in out"},
    };
    for (const Case& c : cases) {
        TRunner runner;
        runner.Host([&runner] {
            // Lets a script ask for the type code of a Variant, which the program with unset
            // variables compares with varNull.
            runner.Script.AddMethod(QStringLiteral("function VarType(V: Variant): Integer"),
                                    [](TObject*, TClass, const String&, TkvMethodHelper* caller) {
                                        return Variant(Integer(VarType(caller->GetParam(0))));
                                    });
        });
        // Unset variables in order: the Integer prints 0, the String is empty between its
        // brackets, the Boolean is False, and the comparison of the Variant's type with varNull is
        // True.
        const String expected = *c.Printed ? QString::fromLatin1(c.Printed) : QStringLiteral("0 [] False True");
        EXPECT_EQ(Str(runner.Printed(QString::fromLatin1(c.Source))), Str(expected)) << c.Source;
    }
}

TEST(ScriptBuilder, ReportsEachCheckWithItsPosition)
{
    struct Case {
        const char* Source;
        // The message, then "@line:column". In most rows the column is the one just past the
        // offending token: in "var x: Foo;" the type fills columns 8 to 10 and 11 is reported. The
        // rows for "with i" and "Copy(1, 2, 3)" report the first column of the statement or of the
        // argument instead, so a new row needs its column checked against the kind of error.
        const char* Error;
    } cases[] = {
        {"var x: Integer;\n    x: String;\nbegin end.", "Identifier redeclared: 'x' @2:6"},
        {"procedure P(a, a: Integer); begin end;\nbegin end.", "Identifier redeclared: 'a' @1:17"},
        {"var x: Foo;\nbegin end.", "Unknown type: 'Foo' @1:11"},
        {"begin\n  y := 1\nend.", "Undeclared identifier: 'y' @2:4"},
        {"var s: String;\nbegin\n  s := 1 end.", "Incompatible types: 'String', 'Integer' @3:9"},
        {"var i: Integer;\nbegin i := 1.5 end.", "Incompatible types: 'Integer', 'Extended' @2:15"},
        {"begin Print(1 + 'a') end.", "Incompatible types @1:16"},
        {"const c = 1;\nbegin c := 2 end.", "Left side cannot be assigned to @2:8"},
        {"var s: String;\nbegin for s := 1 to 2 do end.", "For loop variable must be numeric variable @2:12"},
        {"var i: Integer;\nbegin with i do Print(1) end.", "Class type required @2:7"},
        {"var s: String;\nbegin s.Len := 1 end.", "Strings doesn't have properties or methods @2:12"},
        {"var i: Integer;\nbegin i[1] := 2 end.", "Array type required @2:9"},
        {"begin Print(Copy('abc')) end.", "Not enough actual parameters @1:17"},
        {"begin Print(IntToStr(1, 2)) end.", "Too many actual parameters @1:21"},
        {"begin Print(Copy(1, 2, 3)) end.", "Incompatible types: 'String', 'Integer' @1:18"},
    };
    for (const Case& c : cases) {
        TRunner runner;
        EXPECT_FALSE(runner.Compile(QString::fromLatin1(c.Source))) << c.Source;
        EXPECT_EQ(Str(runner.Error()), c.Error) << c.Source;
        // The error lies in the program text itself, so no unit is named.
        EXPECT_TRUE(runner.Script.LastErrorUnit.isEmpty());
    }
}

TEST(ScriptBuilder, TooDeepAnExpressionIsACompileError)
{
    TRunner runner;
    // One level more than the limit, so the test follows the constant when it changes.
    const Integer depth = kvMaxExpressionDepth + 1;
    const String deep = QStringLiteral("(").repeated(depth) + u'1' + QStringLiteral(")").repeated(depth);
    EXPECT_FALSE(runner.Compile(QStringLiteral("begin Print(") + deep + QStringLiteral(") end.")));
    // Compares the text alone, because the position would move with the limit.
    EXPECT_EQ(runner.Script.LastErrorText, QStringLiteral("Nesting too deep"));
}

TEST(ScriptBuilder, RecordsExecutableLinesOfStatementsOnly)
{
    TRunner runner;
    ASSERT_TRUE(runner.Compile(QStringLiteral("var i: Integer = 1;\nconst c = 2;\nbegin\n  i := 2;\n\n"
                                              "  Print(i); Print(c);\n  begin\n    if i > 1 then\n      i := 0\nend\nend.")));
    // A statement's line is recorded after those of the statements inside it.
    EXPECT_EQ(Str(runner.Script.ExecutableLines.GetText().trimmed()), "=4,6,9,8,");
    EXPECT_TRUE(runner.Script.IsExecutableLine(6));
    EXPECT_FALSE(runner.Script.IsExecutableLine(1));
    // The lines above are listed with nothing before the equals sign, so the same number asked for
    // under a unit's name is not found.
    EXPECT_FALSE(runner.Script.IsExecutableLine(6, QStringLiteral("unit")));
}

// ---------------------------------------------------------------------------
// Hand-written intermediate programs.

TEST(ScriptBuilder, BuildsTheElementsOfTheOtherLanguages)
{
    // Each program shows one element. The stepping loop stops at 10 because 13 would pass the
    // bound. The three-part loop lists its increment before its body but runs it after, hence 0 1
    // 2. The inverse marker turns "until" into "while": i counts 1, 2, 3 and the loop ends when i
    // < 3 fails. The compound assignments give 5, 15, 14. After the return, the Print of 99 is not
    // reached. The varparam marker covers a but not b, so x becomes 1 and y stays 0.
    struct Case {
        // Names the case in failure messages, where the program text would be too long to read.
        const char* Title;
        String Program;
        const char* Printed;
    } cases[] = {
        {"stepping loop", IntVars("i") + QStringLiteral("<vbforstmt><ident text=\"i\"/>") + Num(1) + Num(10) + Num(3)
                              + PrintStmt(Name("i")) + QStringLiteral("</vbforstmt>"),
         "1 4 7 10"},
        {"three-part loop with an increment",
         IntVars("i") + QStringLiteral("<cppforstmt>") + Assign("i", Num(0))
             + QStringLiteral("<expr>") + Dsgn("i") + QStringLiteral("<op text=\"&#60;\"/><number text=\"3\"/></expr>")
             + QStringLiteral("<callstmt>") + Dsgn("i") + QStringLiteral("<modificator text=\"+\"/></callstmt>")
             + PrintStmt(Name("i")) + QStringLiteral("</cppforstmt>"),
         "0 1 2"},
        {"do-while loop", IntVars("i") + QStringLiteral("<repeatstmt>") + Assign("i", Num(1), QStringLiteral("+"))
                              + QStringLiteral("<expr>") + Dsgn("i")
                              + QStringLiteral("<op text=\"&#60;\"/><number text=\"3\"/></expr><inverse/></repeatstmt>")
                              + PrintStmt(Name("i")),
         "3"},
        {"compound assignments", IntVars("x") + Assign("x", Num(5)) + Assign("x", Num(3), QStringLiteral("*"))
                                     + Assign("x", Num(1), QStringLiteral("-")) + PrintStmt(Name("x")),
         "14"},
        {"return", QStringLiteral("<function><name text=\"F\"/><type text=\"Integer\"/><compoundstmt><return>") + Num(7)
                       + QStringLiteral("</return>") + PrintStmt(Num(99))
                       + QStringLiteral("</compoundstmt></function>") + PrintStmt(Name("F")),
         "7"},
        {"C form: an initial value belongs to the name before it",
         QStringLiteral("<var><type text=\"Integer\"/><ident text=\"a\"/><init>") + Num(1)
             + QStringLiteral("</init><ident text=\"b\"/></var>") + PrintStmt(Name("a")) + PrintStmt(Name("b")),
         "1 0"},
        {"by-reference marker of one parameter",
         QStringLiteral("<procedure><name text=\"P\"/><parameters><var><type text=\"Integer\"/><varparam/>"
                        "<ident text=\"a\"/><ident text=\"b\"/></var></parameters><compoundstmt>")
             + Assign("a", Num(1)) + Assign("b", Num(2)) + QStringLiteral("</compoundstmt></procedure>")
             + IntVars("x,y")
             + QStringLiteral("<callstmt><dsgn><node text=\"P\"/>") + Name("x") + Name("y")
             + QStringLiteral("</dsgn></callstmt>") + PrintStmt(Name("x")) + PrintStmt(Name("y")),
         "1 0"},
    };
    for (const Case& c : cases) {
        TRunner runner;
        // Stops the whole test at the first program that fails to build, since executing it would
        // tell nothing.
        ASSERT_TRUE(BuildIL(runner, c.Program)) << c.Title << ": " << runner.Error().toStdString();
        // BuildIL only builds the program; the output appears when it is executed here.
        runner.Script.Execute();
        EXPECT_EQ(Str(runner.Output.join(u' ')), c.Printed) << c.Title;
    }
}

TEST(ScriptBuilder, WithoutDeclarationsAnUnknownNameBecomesAGlobalVariant)
{
    TRunner runner;
    // The only mention of g is the assignment inside P, and the main part does nothing but call P.
    // Whatever happens to g therefore comes from a name first met within a procedure.
    const String program = QStringLiteral("<procedure><name text=\"P\"/><compoundstmt>") + Assign("g", Num(5))
        + QStringLiteral("</compoundstmt></procedure><callstmt>") + Dsgn("P") + QStringLiteral("</callstmt>");
    EXPECT_FALSE(BuildIL(runner, program));
    EXPECT_EQ(runner.Script.LastErrorText, QStringLiteral("Undeclared identifier: 'g'"));

    // A second runner, so that nothing of the failed build can influence this one.
    TRunner loose;
    // The last argument, false, lifts the demand that names be declared.
    ASSERT_TRUE(BuildIL(loose, program, false)) << loose.Error().toStdString();
    loose.Script.Execute();
    // Looked up on the script itself and not on P: the variable made for g is global, so its value
    // can still be read after P has returned.
    TkvCustomVariable* global = loose.Script.FindLocal(QStringLiteral("g"));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->TypeCode, tcVariant);
    EXPECT_EQ(global->GetValue().AsInteger(), 5);
}

TEST(ScriptBuilder, AddressOfAProcedureIsItsName)
{
    TRunner runner;
    // The address prints as the text "Handler", the procedure's name.
    EXPECT_EQ(runner.Printed(QStringLiteral("procedure Handler; begin end;\nbegin Print(@Handler) end.")),
              QStringLiteral("Handler"));
    // An address taken of a path of two nodes is refused. Neither A nor B is declared, yet the
    // error is about the form and not about an undeclared identifier.
    EXPECT_FALSE(BuildIL(runner, PrintStmt(QStringLiteral("<expr><dsgn><addr/><node text=\"A\"/><node text=\"B\"/>"
                                                         "</dsgn></expr>"))));
    EXPECT_EQ(runner.Script.LastErrorText, QStringLiteral("Variable required"));
}

// ---------------------------------------------------------------------------
// Objects: with, new, delete, members and late binding.

namespace {

// A font that records its size in a list when it is freed.
class TRecordedFont : public TTestFont {
    T_CLASS(TRecordedFont, TTestFont)
public:
    // Without a list the font records nothing when it is freed.
    explicit TRecordedFont(QList<Integer>* AFreed = nullptr) : FFreed(AFreed) {}
    ~TRecordedFont() override
    {
        // Size belongs to the base class, which is still intact while this destructor's body runs,
        // so it can be read here.
        if (FFreed)
            *FFreed << Size;
    }

private:
    // Borrowed, not owned; the list must outlive the font.
    QList<Integer>* FFreed;
};

// Gives each test a runner that knows the class TTestFont and two objects of it, F1 and F2. The
// fonts are members of the fixture, so a size that a script changes does not reach the next test.
class TObjects : public testing::Test {
protected:
    TObjects()
    {
        Runner.Host([this] { Register(); });
        // Font1 keeps its default size, 9, so a printed size tells which of the two objects a name
        // was resolved to.
        Font2.Size = 12;
    }

    // The class is registered before the objects that belong to it. The script gets the addresses
    // of the fixture's own fonts, so a script in these tests must not delete F1 or F2.
    void Register()
    {
        Font = Runner.Script.AddClass(TTestFont::StaticClass(), QStringLiteral("TObject"));
        Runner.Script.AddObject(QStringLiteral("F1"), &Font1);
        Runner.Script.AddObject(QStringLiteral("F2"), &Font2);
    }

    std::string Printed(const String& Source) { return Str(Runner.Printed(Source)); }

    TRunner Runner;
    // Set by Register; a test uses it to add a constructor to the registered class.
    TkvClassVariable* Font;
    TTestFont Font1;
    TTestFont Font2;
    // Sizes of the recorded fonts in the order they were freed.
    QList<Integer> Freed;
};

} // namespace

// Size means the member of the innermost object, F2 with 12, and in the second statement that of
// F1 with 9. The nested statements need two hidden variables, named "0" and "1"; digits cannot
// clash with an identifier of the script.
TEST_F(TObjects, NestedWithStatementsUseHiddenNamesAndFreeThemAfterwards)
{
    EXPECT_EQ(Printed(QStringLiteral("begin\n  with F1 do with F2 do Print(Size);\n"
                                            "  with F1 do Print(Size)\nend.")),
              "12 9");
    ASSERT_NE(Runner.Script.FindLocal(QStringLiteral("0")), nullptr);
    ASSERT_NE(Runner.Script.FindLocal(QStringLiteral("1")), nullptr);
    // The second statement on F1 takes a name that the first pair has given back. If names were
    // not returned after a with statement, it would have needed "2".
    EXPECT_EQ(Runner.Script.FindLocal(QStringLiteral("2")), nullptr);
    // The hidden variable of the inner statement carries the class of F2, which is how Size can be
    // resolved while compiling.
    EXPECT_EQ(Runner.Script.FindLocal(QStringLiteral("1"))->TypeName, QStringLiteral("TTestFont"));
}

// The class behind a Variant is unknown while compiling, so a name the script declares stays the
// script's: Bold prints 3, and only the undeclared Size is sought in the object. F2 has a known
// class, so there the member wins over a script variable of the same name and 12 is printed
// instead of 1.
TEST_F(TObjects, WithOnAVariantObjectLeavesKnownNamesToTheScript)
{
    EXPECT_EQ(Printed(QStringLiteral("var v: Variant; Bold: Integer;\nbegin v := F2; Bold := 3;\n"
                                            "with v do begin Print(Size); Print(Bold) end end.")),
              "12 3");
    EXPECT_EQ(Printed(QStringLiteral("var Size: Integer;\nbegin Size := 1; with F2 do Print(Size) end.")),
              "12");
}

TEST_F(TObjects, ConstructorFormAndDeleteStatement)
{
    // The handler stands in for the real constructor: it makes a recorded font of size 30, so that
    // freeing it leaves a trace in Freed.
    Font->AddConstructor(QStringLiteral("constructor Create"), [this](TObject*, TClass, const String&, TkvMethodHelper*) {
        auto* font = new TRecordedFont(&Freed);
        font->Size = 30;
        return VarFromObject(font);
    });
    // Amounts to o := new TTestFont followed by delete o. The new element names only the class;
    // the constructor it calls is the one registered as Create.
    const String program = QStringLiteral("<var><ident text=\"o\"/><type text=\"Variant\"/></var><assignstmt>")
        + Dsgn("o") + QStringLiteral("<expr><new><dsgn><node text=\"TTestFont\"/></dsgn></new></expr></assignstmt>")
        + QStringLiteral("<delete>") + Dsgn("o") + QStringLiteral("</delete>");
    ASSERT_TRUE(BuildIL(Runner, program)) << Runner.Error().toStdString();
    Runner.Script.Execute();
    // Exactly one entry: the delete statement freed the object, and nothing freed it a second
    // time.
    EXPECT_EQ(Freed, QList<Integer>{30});

    // Three refusals: new on an object instead of a class, new on a class for which no Create is
    // registered, and delete of an Integer.
    struct Case {
        String Program;
        const char* Error;
    } errors[] = {
        {QStringLiteral("<callstmt><dsgn><node text=\"Print\"/><expr><new>") + Dsgn("F1")
             + QStringLiteral("</new></expr></dsgn></callstmt>"),
         "Class type required"},
        {QStringLiteral("<callstmt><dsgn><node text=\"Print\"/><expr><new>") + Dsgn("TTestFont")
             + QStringLiteral("</new></expr></dsgn></callstmt>"),
         "Undeclared identifier: 'Create'"},
        {IntVars("i") + QStringLiteral("<delete>") + Dsgn("i") + QStringLiteral("</delete>"), "Class type required"},
    };
    for (const Case& c : errors) {
        // A fresh runner is needed here, because the fixture's class has been given a Create by
        // now and the second program would compile with it.
        TRunner runner;
        runner.Script.AddClass(TTestFont::StaticClass(), String());
        runner.Script.AddObject(QStringLiteral("F1"), &Font1);
        EXPECT_FALSE(BuildIL(runner, c.Program));
        EXPECT_EQ(runner.Script.LastErrorText, QString::fromLatin1(c.Error));
    }
}

// Since v is a Variant, its members are looked up when the statement runs, for reading and for
// writing. What would be a compile error for a known class thus becomes an exception the script
// can catch: an unset v, a misspelt member, and a number, which must not be taken for an object's
// address.
TEST_F(TObjects, MembersOfObjectsKnownOnlyAtRunTime)
{
    // No object at compile time, one at run time.
    EXPECT_EQ(Printed(QStringLiteral("var v: Variant;\nbegin v := F2; Print(v.Size); v.Size := 5;\n"
                                            "Print(v.Size) end.")),
              "12 5");
    // Still none when the path runs, or a member the object lacks: errors
    // the script catches.
    EXPECT_EQ(Printed(QStringLiteral("var v: Variant;\nbegin try Print(v.Size) except Print(ExceptionMessage) end;\n"
                                            "v := F1; try Print(v.Sizee) except Print(ExceptionMessage) end end.")),
              "Invalid object reference Undeclared identifier: 'Sizee'");
    // A plain number is no object either.
    EXPECT_EQ(Printed(QStringLiteral("var v: Variant;\nbegin v := 123456;\n"
                                            "try v.Size := 1 except Print(ExceptionMessage) end end.")),
              "Invalid object reference");
}

// The counterpart of the late lookup: with the class known, through its name, a cast or a
// registered object, the same misspelling stops the compilation.
TEST_F(TObjects, AMisspeltMemberOfAKnownClassFailsAtCompileTime)
{
    for (const char* source : {"begin Print(TTestFont.Sizee) end.", "begin Print(TTestFont(F1).Sizee) end.",
                               "begin Print(F1.Sizee) end."}) {
        EXPECT_FALSE(Runner.Compile(QString::fromLatin1(source))) << source;
        EXPECT_EQ(Runner.Script.LastErrorText, QStringLiteral("Undeclared identifier: 'Sizee'")) << source;
    }
}

TEST_F(TObjects, DefaultPropertyAndComponentsOwnedByAnObject)
{
    // An index directly on an object asks for the default property of its class, which TTestFont
    // lacks.
    EXPECT_FALSE(Runner.Compile(QStringLiteral("begin Print(F1[1]) end.")));
    EXPECT_EQ(Runner.Script.LastErrorText, QStringLiteral("Class TTestFont does not have a default property"));

    TComponent owner(nullptr);
    owner.SetName(QStringLiteral("Owner"));
    auto* child = new TTestWidget(&owner);
    // The script reaches the child by this name, through its owner; the child itself is not
    // registered as an object.
    child->SetName(QStringLiteral("Child"));
    child->Width = 40;
    // The lambda captures the local owner by reference, so the runner must not call it once this
    // test has returned.
    Runner.Host([&] {
        Runner.Script.AddClass(TComponent::StaticClass(), QStringLiteral("TObject"));
        // Width is a member of the widget, not of TComponent as which the owner is registered, so
        // the child's own class has to be known to the script too.
        Runner.Script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
        Runner.Script.AddObject(QStringLiteral("Owner"), &owner);
    });
    EXPECT_EQ(Printed(QStringLiteral("begin Print(Owner.Child.Width) end.")), "40");
}
