// The script component: items and clearing, adapter modules, forms,
// calling procedures, evaluating expressions, line hooks and run control.
#include "ScriptRunSupport.h"

#include "kv_isysrtti.h"

using namespace kvtest;

namespace kvtest {

// Stand-ins for the platform's form and data-module classes, found by name
// in the class registry.
class TForm : public TComponent {
    T_CLASS(TForm, TComponent)
public:
    using TComponent::TComponent;
};

class TDataModule : public TComponent {
    T_CLASS(TDataModule, TComponent)
public:
    using TComponent::TComponent;
};

class TForm1 : public TForm {
    T_CLASS(TForm1, TForm)
public:
    using TForm::TForm;
};

class TDm : public TDataModule {
    T_CLASS(TDm, TDataModule)
public:
    using TDataModule::TDataModule;
};

} // namespace kvtest

TEST(ScriptComponent, ItemsNewestFirstAndRegistrationKeepsOldValues)
{
    // Add accepts both items although their names differ only in case. Find then ignores case and
    // returns the one added last, so a later item hides an earlier one. Both objects are handed to
    // the script, and the test does not delete them.
    TkvScript script(nullptr);
    auto* first = new TkvVariable(QStringLiteral("X"), tcInteger, QStringLiteral("Integer"));
    auto* second = new TkvVariable(QStringLiteral("x"), tcInteger, QStringLiteral("Integer"));
    script.Add(QStringLiteral("X"), first);
    script.Add(QStringLiteral("x"), second);
    EXPECT_EQ(script.Find(QStringLiteral("X")), second);

    // AddVariable differs from Add: when the name is already there, the existing item keeps its
    // value, so the result is 1 and not 5.
    script.AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Variant(1));
    script.AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Variant(5));
    EXPECT_EQ(script.Find(QStringLiteral("Value"))->GetValue().AsInteger(), 1);
}

TEST(ScriptComponent, AdapterModulesAreAddedOnceAndOutliveClear)
{
    const QList<TClass>* modules = kvRTTIModules();
    ASSERT_NE(modules, nullptr);
    ASSERT_FALSE(modules->isEmpty());
    EXPECT_EQ(modules->first(), TkvSysFunctions::StaticClass());

    TkvScript script(nullptr);
    script.AddRTTI();
    // The count after the first AddRTTI is the baseline. A second call must add nothing, and Clear
    // must later come back to exactly this number.
    const Integer count = script.Count();
    script.AddRTTI();
    EXPECT_TRUE(script.RTTIAdded());
    EXPECT_EQ(script.Count(), count);
    EXPECT_EQ(script.Find(QStringLiteral("IntToStr"))->AddedBy, kvRTTIStamp);

    TComponent owner(nullptr);
    TComponent other(nullptr);
    // The script's current AddedBy is what marks an item as it is added, so it has to be set
    // before each AddVariable. It goes back to 0 before Compile, so that the variable Compiled
    // belongs to neither owner.
    script.AddedBy = kvStampOf(&owner);
    script.AddVariable(QStringLiteral("Mine"), QStringLiteral("Integer"), Variant(1));
    script.AddedBy = kvStampOf(&other);
    script.AddVariable(QStringLiteral("Theirs"), QStringLiteral("Integer"), Variant(2));
    script.AddedBy = 0;
    script.GetLines()->SetText(QStringLiteral("var Compiled: Integer;\nbegin Compiled := 1 end."));
    ASSERT_TRUE(script.Compile());

    // Clearing by owner removes only the items that carry that owner's stamp. It also drops the
    // compiled program: the variable Compiled can still be found, but the root statement and the
    // list of executable lines are empty.
    script.ClearItems(&owner);
    EXPECT_EQ(script.Find(QStringLiteral("Mine")), nullptr);
    EXPECT_NE(script.Find(QStringLiteral("Theirs")), nullptr);
    EXPECT_NE(script.Find(QStringLiteral("Compiled")), nullptr);
    EXPECT_EQ(script.RootStatement->Count(), 0);
    EXPECT_EQ(script.ExecutableLines.GetCount(), 0);

    // A full Clear takes items whatever host stamp they carry, and compiled ones too. Only the
    // adapter modules' items stay, so the count is back at the baseline.
    script.Clear();
    EXPECT_EQ(script.Find(QStringLiteral("Theirs")), nullptr);
    EXPECT_EQ(script.Find(QStringLiteral("Compiled")), nullptr);
    EXPECT_EQ(script.Count(), count);

    // Only RemoveRTTI takes the adapter modules' items away. Since Clear has already removed the
    // rest, nothing at all is left.
    script.RemoveRTTI();
    EXPECT_FALSE(script.RTTIAdded());
    EXPECT_EQ(script.Count(), 0);
}

TEST(ScriptComponent, AddFormRegistersFormsAndDataModulesWithTheirComponents)
{
    // The base classes must be in the registry before AddForm and AddComponent run, because forms
    // and data modules are recognised through it. The registry is shared by the whole process, so
    // the end of the test takes both out again.
    RegisterClasses({TForm::StaticClass(), TDataModule::StaticClass()});
    TForm1 form(nullptr);
    form.SetName(QStringLiteral("Form1"));
    // The form owns the button. Its name becomes a member of Form1 in the script, and the width of
    // 7 is the value the script has to read back.
    auto* button = new TTestWidget(&form);
    button->SetName(QStringLiteral("Button1"));
    button->Width = 7;
    TDm dm(nullptr);
    dm.SetName(QStringLiteral("dm"));
    (new TTestWidget(&dm))->SetName(QStringLiteral("Query1"));
    TTestOther plain(nullptr);
    plain.SetName(QStringLiteral("Plain"));

    TRunner runner;
    // The widget class is made known first, so that a script can reach Width on the buttons. The
    // data module goes in through AddComponent and must end up like a form, with a class of its
    // own that lists its components.
    runner.Host([&] {
        runner.Script.AddClass(TTestWidget::StaticClass(), String());
        runner.Script.AddForm(&form);
        runner.Script.AddComponent(&dm);
        runner.Script.AddForm(&plain);
    });
    TkvClassVariable* formClass = runner.Script.FindClass(QStringLiteral("TForm1"));
    ASSERT_NE(formClass, nullptr);
    EXPECT_EQ(formClass->AncestorName, QStringLiteral("TForm"));
    EXPECT_EQ(runner.Script.FindClass(QStringLiteral("TDm"))->AncestorName, QStringLiteral("TDataModule"));
    EXPECT_NE(runner.Script.FindClass(QStringLiteral("TDm"))->Find(QStringLiteral("Query1")), nullptr);
    EXPECT_EQ(runner.Script.Find(QStringLiteral("Plain")), nullptr);
    // The whole path is resolved against the live objects: Form1 is the form, Button1 its
    // component, and Width gives the 7 set above.
    EXPECT_EQ(Str(runner.Printed(QStringLiteral("begin Print(Form1.Button1.Width) end."))), "7");
    UnRegisterClass(TForm::StaticClass());
    UnRegisterClass(TDataModule::StaticClass());
}

TEST(ScriptComponent, CallFunctionFillsParametersUpToTheShorterList)
{
    TRunner runner;
    // The main block is empty, so compiling is enough: the host calls the procedures directly and
    // never needs Execute.
    ASSERT_TRUE(runner.Compile(QStringLiteral(
        "function Sum(a: Integer; b: Integer = 10): Integer;\nbegin Result := a + b end;\n"
        "procedure Twice(var x: Integer; var s: String); begin x := x * 2; s := s + s end;\n"
        "procedure NoParams; begin Print('called') end;\nbegin end.")));
    struct Case {
        Variant Params;
        Integer Result;
    } cases[] = {
        {VarArrayOf({Variant(1), Variant(2)}), 3},
        {VarArrayOf({Variant(5)}), 15},                      // b takes its default
        {VarArrayOf({Variant(1), Variant(2), Variant(9)}), 3}, // the extra element is ignored
        {Variant(7), 10},                                    // not an array: a gets its default (0)
    };
    // Elements are paired with parameters until either list ends, and the parameters left over
    // take their defaults. The single 5 gives 5 + 10 = 15, and the bare 7 is not used at all,
    // giving 0 + 10 = 10.
    for (const Case& c : cases) {
        Variant result;
        runner.Script.CallFunction(QStringLiteral("Sum"), c.Params, result);
        EXPECT_EQ(result.AsInteger(), c.Result);
    }
    // An event procedure without parameters takes the sender array.
    Variant result;
    // One element meets no parameters, so nothing is filled in and the body simply runs. A
    // procedure has no result, which the caller sees as Null.
    runner.Script.CallFunction(QStringLiteral("NoParams"), VarArrayOf({Variant(1)}), result);
    EXPECT_EQ(Str(runner.Output.join(u' ')), "called");
    EXPECT_TRUE(VarIsNull(result));

    // CallFunctionVar writes var parameters back into the caller's array: 4 becomes 8 and "ab"
    // becomes "abab". The third element has no parameter to match and must come back unchanged.
    Variant params = VarArrayOf({Variant(4), Variant(QStringLiteral("ab")), Variant(QStringLiteral("extra"))});
    runner.Script.CallFunctionVar(QStringLiteral("Twice"), params, result);
    EXPECT_EQ(VarArrayGet(params, 0).AsInteger(), 8);
    EXPECT_EQ(Str(VarArrayGet(params, 1).AsString()), "abab");
    EXPECT_EQ(Str(VarArrayGet(params, 2).AsString()), "extra");

    // Only procedures of this script are called.
    TkvScript child(nullptr);
    // The parent link must not widen the search: Sum exists in the parent but is not called for
    // the child. The result is set to 1 beforehand to show that a call that finds nothing resets
    // it to Null rather than leaving the old value.
    child.Parent = &runner.Script;
    result = Variant(1);
    child.CallFunction(QStringLiteral("Sum"), VarArrayOf({Variant(1)}), result);
    EXPECT_TRUE(VarIsNull(result));
    // Print can be used by the script's own code but is a host method, so CallFunction does not
    // run it and again gives Null.
    runner.Script.CallFunction(QStringLiteral("Print"), VarArrayOf({Variant(1)}), result);
    EXPECT_TRUE(VarIsNull(result));
}

TEST(ScriptComponent, EvaluateCompilesAgainstTheScriptAndTheRunningProcedure)
{
    TRunner runner;
    ASSERT_TRUE(runner.Compile(QStringLiteral("var g: Integer = 3;\nprocedure P(a: Integer);\nvar loc: Integer;\n"
                                              "begin\n  loc := a * 10;\n  Print(loc)\nend;\nbegin P(4) end.")));
    runner.Script.Execute();
    // With no procedure running, an expression sees the global variables as Execute left them: 3 *
    // 2 = 6.
    EXPECT_EQ(runner.Script.Evaluate(QStringLiteral("g * 2")).AsInteger(), 6);
    // A syntax error in the expression is not thrown. Evaluate returns the compiler's message as
    // its value, so callers cannot tell it from a string result by type.
    EXPECT_EQ(Str(runner.Script.Evaluate(QStringLiteral("g *")).AsString()), "Expression expected");

    QStringList seen;
    runner.Script.OnRunLine = [&](TkvScript*, const String&, const String& pos) {
        if (pos.startsWith(QStringLiteral("6:")))
            seen << VarToStr(runner.Script.Evaluate(QStringLiteral("loc + a")));
    };
    runner.Script.Execute();
    EXPECT_EQ(Str(seen.join(u' ')), "44");
    // Evaluating from inside the hook must leave the hook itself in place.
    ASSERT_TRUE(runner.Script.OnRunLine);

    // An unknown language name is accepted when it is set. It raises only once something has to be
    // compiled, and here Evaluate throws instead of returning a message.
    runner.Script.SetSyntaxType(QStringLiteral("Klingon"));
    EXPECT_THROW(runner.Script.Evaluate(QStringLiteral("1")), Exception);
}

TEST(ScriptComponent, LineHooksStayWhileOtherScriptsSetAndClearTheirs)
{
    // Statements skip the search for a hook only while no script has one:
    // replacing, clearing or destroying another script's hook must not
    // silence this one.
    TRunner runner;
    ASSERT_TRUE(runner.Compile(QStringLiteral("begin Print(1); Print(2) end.")));
    Integer lines = 0;
    runner.Script.OnRunLine = [&](TkvScript*, const String&, const String&) { ++lines; };
    {
        TkvScript other(nullptr);
        other.OnRunLine = [](TkvScript*, const String&, const String&) {};
        // Replacing a hook that is already set must not count as a second one, and setting it to
        // nullptr gives up just the one.
        other.OnRunLine = [](TkvScript*, const String&, const String&) {};
        other.OnRunLine = nullptr;
        // This script still has its hook when the scope closes, so its destruction has to give the
        // hook up without an assignment to nullptr.
        TkvScript destroyedWithHook(nullptr);
        destroyedWithHook.OnRunLine = [](TkvScript*, const String&, const String&) {};
    }
    runner.Script.Execute();
    EXPECT_EQ(lines, 2);

    // The new handler takes the old one's place and is not called beside it. Two statements add 10
    // each to the 2 already counted, which makes 22, and after clearing the number stays there.
    runner.Script.OnRunLine = [&](TkvScript*, const String&, const String&) { lines += 10; };
    runner.Script.Execute();
    EXPECT_EQ(lines, 22);
    runner.Script.OnRunLine = nullptr;
    runner.Script.Execute();
    EXPECT_EQ(lines, 22);
}

TEST(ScriptComponent, TerminateFromTheLineHookStopsNestedProcedures)
{
    TRunner runner;
    ASSERT_TRUE(runner.Compile(QStringLiteral("procedure Inner; begin Print('inner'); Print('stop'); Print('late') end;\n"
                                              "procedure Outer; begin Inner; Print('outer') end;\n"
                                              "begin Outer; Print('main') end.")));
    // The hook is called before each statement. It first finds "stop" in the output when
    // Print('late') is about to run, so that statement is skipped, and so are the rest of Outer
    // and the main block.
    runner.Script.OnRunLine = [&](TkvScript*, const String&, const String&) {
        if (runner.Output.contains(QStringLiteral("stop")))
            runner.Script.Terminate();
    };
    runner.Script.Execute();
    EXPECT_EQ(Str(runner.Output.join(u' ')), "inner stop");
    // Terminate holds for one run only: both flags are down again when Execute returns, so they do
    // not affect a later run.
    EXPECT_FALSE(runner.Script.Terminated);
    EXPECT_FALSE(runner.Script.ExitRequested);
}

TEST(ScriptComponent, LineHookSeesEveryStatementOfACountingLoopAndStopsIt)
{
    // The hook terminates at the body's third report: that sum does not
    // run, nor does anything after it.
    const struct {
        const char* Language;
        const char* Source;
        const char* Lines;
    } cases[] = {
        {"PascalScript", "var i, s: Integer;\nbegin s := 0;\nfor i := 1 to 3 do\n  s := s + i;\nPrint(s) end.", "2 3 4 4 4"},
        {"C++Script", "int i, s;\n{ s = 0;\n  for (i = 1; i <= 3; i++)\n    s = s + i;\n  Print(s); }", "2 3 3 4 3 4 3 4"},
        {"BasicScript", "DIM i, s\ns = 0\nFOR i = 1 TO 3\n  s = s + i\nNEXT\nPrint(s)", "2 3 4 4 4"},
        {"JScript", "var i, s;\ns = 0;\nfor (i = 1; i <= 3; i++)\n  s = s + i;\nPrint(s);", "2 3 3 4 3 4 3 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        TRunner runner;
        runner.Script.SetSyntaxType(QString::fromLatin1(c.Language));
        ASSERT_TRUE(runner.Compile(QString::fromLatin1(c.Source))) << Str(runner.Error());
        QStringList lines;
        runner.Script.OnRunLine = [&](TkvScript* sender, const String&, const String& pos) {
            // A position has the form line:column, and only the line is kept for comparison.
            lines << pos.section(u':', 0, 0);
            if (lines.count(QStringLiteral("4")) == 3)
                sender->Terminate();
        };
        runner.Script.Execute();
        EXPECT_EQ(Str(lines.join(u' ')), c.Lines);
        EXPECT_EQ(runner.Script.Find(QStringLiteral("s"))->GetValue(), Variant(3));
        EXPECT_EQ(runner.Output, QStringList());
    }
}

TEST(ScriptComponent, ExecutableLinesListEachLineOnce)
{
    TRunner runner;
    ASSERT_TRUE(runner.Compile(QStringLiteral("var i: Integer;\nbegin\n  i := 1; i := 2;\n\n  i := 3;\n\n\n\n"
                                              "  Print(i)\nend.")));
    EXPECT_EQ(Str(runner.Script.ExecutableLines.GetText().trimmed()), "=3,5,9,");

    // Positions of a host's intermediate program may hold anything.
    TkvExecutableLines lines;
    for (const char* pos : {"7:1", "x:1", "0:1", "16777217:1", "16777216:1", "7:9"})
        lines.Add(QStringLiteral("unit"), QString::fromLatin1(pos));
    EXPECT_EQ(Str(lines.GetText().trimmed()), "unit=7,16777216,");
    // Unit names are compared without regard to case, and asking for a line beyond the maximum
    // simply answers false.
    EXPECT_TRUE(lines.Contains(QStringLiteral("UNIT"), kvMaxExecutableLine));
    EXPECT_FALSE(lines.Contains(QStringLiteral("unit"), kvMaxExecutableLine + 1));
}

TEST(ScriptComponent, ExecuteStartsWithoutALeftOverBreak)
{
    TRunner runner;
    ASSERT_TRUE(runner.Compile(QStringLiteral("begin Print(1); Print(2) end.")));
    // Either flag, left over from an earlier run, would make the block skip its statements.
    // Execute has to reset both before the first one.
    runner.Script.BreakRequested = true;
    runner.Script.ContinueRequested = true;
    runner.Script.Execute();
    EXPECT_EQ(Str(runner.Output.join(u' ')), "1 2");
}

TEST(ScriptComponent, RunTimeErrorsReachTheScriptOrLeaveExecute)
{
    // Each statement fails in its own way at run time: i is still 0 when it is the divisor, 'abc'
    // has no fifth character, and Deep calls itself until the depth limit stops it.
    struct Case {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"i := 1 div i", "Division by zero"},
        {"i := 1 mod i", "Division by zero"},
        {"RaiseException('my error')", "my error"},
        {"s := 'abc'; s[5] := 'x'", "Index out of range"},
        {"Deep(1)", "Call depth limit exceeded"},
    };
    for (const Case& c : cases) {
        // Inside a try block the error is the script's to handle, and ExceptionMessage gives its
        // text without any class name or position.
        const String program = QStringLiteral("var i: Integer; s: String;\nprocedure Deep(n: Integer); begin Deep(n + 1) end;\n"
                                              "begin try %1 except Print(ExceptionMessage) end end.")
                                   .arg(QLatin1String(c.Statement));
        TRunner runner;
        EXPECT_EQ(Str(runner.Printed(program)), c.Message) << c.Statement;

        TRunner uncaught;
        ASSERT_TRUE(uncaught.Compile(QStringLiteral("var i: Integer; s: String;\n"
                                                    "procedure Deep(n: Integer); begin Deep(n + 1) end;\nbegin %1 end.")
                                         .arg(QLatin1String(c.Statement))));
        // Without a try block the same error leaves Execute as a C++ exception with the same
        // message. Returning normally counts as a failure.
        try {
            uncaught.Script.Execute();
            ADD_FAILURE() << c.Statement;
        } catch (const Exception& e) {
            EXPECT_EQ(Str(e.Message()), c.Message);
        }
        // An error must leave the script as a normal end would: no stop flag set and no active
        // scope. Deep checks this hardest, since every one of its nested calls has to be unwound.
        EXPECT_FALSE(uncaught.Script.Terminated);
        EXPECT_FALSE(uncaught.Script.ExitRequested);
        EXPECT_EQ(uncaught.Script.ActiveScope, nullptr);
    }
}

TEST(ScriptComponent, ExpressionsOfUnitsKeepTheirOwnSourceText)
{
    TRunner runner;
    runner.Host([&] {
        // A macrofunction receives the source text of its argument, not the value. Src(2 +  3)
        // therefore gives "[2 +  3]" with both blanks kept, not "[5]".
        runner.Script.AddMethod(QStringLiteral("macrofunction Src(e: Variant): String"),
                                [](TObject*, TClass, const String&, TkvMethodHelper* caller) {
                                    return Variant(QStringLiteral("[") + caller->GetParam(0).AsString() + u']');
                                });
    });
    // Only the unit u gets a text. The unit il stays empty without an error of its own, and
    // compiling fails later, at the first use of ShowIL. The column, 22, is that of the semicolon
    // just after the name.
    runner.Script.OnGetUnit = [](TkvScript*, const String& name, String& text) {
        if (name == u"u")
            text = QStringLiteral("procedure ShowSrc;\nbegin Print(Src(2 +  3)) end;\nbegin end.");
    };
    EXPECT_FALSE(runner.Compile(QStringLiteral("uses 'u', 'il';\nbegin ShowSrc; ShowIL; Print(Src(7)) end.")));
    EXPECT_EQ(Str(runner.Error()), "Undeclared identifier: 'ShowIL' @2:22");

    // A unit handed over as an intermediate program has no source text.
    runner.Script.OnGetILUnit = [](TkvScript*, const String& name, String& text) {
        // The argument carries positions 1:1 to 1:5 although no source text comes with them.
        // Looked up in the main program they would pick characters out of its uses line, so the
        // expected text is empty.
        if (name == u"il")
            text = QStringLiteral("<?xml version=\"1.0\"?><program><procedure><name text=\"ShowIL\"/><compoundstmt>"
                                  "<callstmt><dsgn><node text=\"Print\"/><expr><dsgn><node text=\"Src\"/>"
                                  "<expr pos=\"1:1\" pos1=\"1:5\"><number text=\"1\"/></expr></dsgn></expr></dsgn>"
                                  "</callstmt></compoundstmt></procedure><types/></program>");
    };
    EXPECT_EQ(Str(runner.Printed(QStringLiteral("uses 'u', 'il';\nbegin ShowSrc; ShowIL; Print(Src(7)) end."))),
              "[2 +  3] [] [7]");
}

// A script kept in a component stream comes back in its language; a host
// that sets its text and events by name reaches the script's own lines and
// the same handlers the engine calls.
TEST(ScriptComponent, PublishedPropertiesStreamAndSetTheEvents)
{
    TkvScript script(nullptr);
    script.SetSyntaxType(QStringLiteral("JScript"));
    // The text has characters outside ASCII and an empty line in the middle, both of which have to
    // survive writing and reading.
    script.GetLines()->SetText(QStringLiteral("var t = \"日记帐\";\n\nPrint(t);"));
    TMemoryStream stream;
    stream.WriteComponent(&script);
    // Writing leaves the position at the end, so it must go back to the start before the component
    // can be read.
    stream.SetPosition(0);
    TkvScript back(nullptr);
    // Reading has to replace the lines already in the component. If it only added to them, this
    // one would still be there.
    back.GetLines()->Add(QStringLiteral("replaced"));
    stream.ReadComponent(&back);
    EXPECT_EQ(back.GetSyntaxType(), QStringLiteral("JScript"));
    EXPECT_EQ(back.GetLines()->GetText(), script.GetLines()->GetText()) << "the lines, the empty one too";

    TStringList text;
    text.SetText(QStringLiteral("var s = \"现金\";\nPrint(s);"));
    // Setting the property by name copies the strings. The script keeps its own list object, so
    // the local list stays the test's and may go away afterwards.
    SetObjectProp(&back, QStringLiteral("Lines"), &text);
    EXPECT_EQ(GetObjectProp(&back, QStringLiteral("Lines")), back.GetLines()) << "copied into its own list";
    EXPECT_EQ(back.GetLines()->GetText(), text.GetText());

    TRunner runner;
    Integer lines = 0;
    // The handler is wrapped in the exact event type before it goes into a TMethod, because the
    // property checks that type when it is set.
    SetMethodProp(&runner.Script, QStringLiteral("OnGetUnit"),
                  TMethod(TkvGetUnitEvent([](TkvScript*, const String& name, String& text) {
                      if (name == u"u")
                          text = QStringLiteral("procedure Hi;\nbegin Print('hi') end;\nbegin end.");
                  })));
    SetMethodProp(&runner.Script, QStringLiteral("OnRunLine"),
                  TMethod(TkvRunLineEvent([&](TkvScript*, const String&, const String&) { ++lines; })));
    EXPECT_EQ(Str(runner.Printed(QStringLiteral("uses 'u';\nbegin Hi end."))), "hi");
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(GetMethodProp(&runner.Script, QStringLiteral("OnRunLine")).Assigned());
    // An empty TMethod clears the event, just as assigning nullptr to the member does.
    SetMethodProp(&runner.Script, QStringLiteral("OnRunLine"), TMethod());
    EXPECT_FALSE(runner.Script.OnRunLine);
    // OnGetILUnit needs a handler that can fill in a text by reference, while a line hook takes
    // only constant strings. The mismatch is refused at the assignment and not at the first call.
    EXPECT_THROW(SetMethodProp(&runner.Script, QStringLiteral("OnGetILUnit"), TMethod(TkvRunLineEvent([](TkvScript*, const String&, const String&) {}))),
                 EInvalidCast)
        << "a handler of another shape";
}
