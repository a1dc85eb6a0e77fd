// The report's adapter module, reached from short PascalScript programs on
// a report with the fake engine and prepared pages.
#include "zmoClassRTTI.h"
#include "zmoClassMemo.h"

#include "fakes/ReportFakes.h"
#include "zmoPreviewPages.h"
#include "zmoReportLibrary.h"

#include <gtest/gtest.h>

namespace {

// A report whose objects a script reaches by name, with a Print procedure
// that collects the output.
struct ScriptBindings : testing::Test {
    // The members are built in this order and destroyed in reverse, and each one needs those above
    // it: the fakes exist before the report, the page is given the report, the band the page and
    // the shape the band. Moving one up would hand it an object that is not built yet.
    TFakeServices Services;
    TzmoReport Report{nullptr};
    TzmoReportPage* Page = new TzmoReportPage(&Report);
    TzmoBand* Band = new TzmoBand(Page);
    TzmoShapeView* Shape = new TzmoShapeView(Band);
    TkvScript& Script = *Report.Script();
    QStringList Output;

    // Runs once for the whole suite, so a test that shuts the library down has to start it again
    // itself.
    static void SetUpTestSuite()
    {
        kvscriptInitialization();
        InitializeReportLibrary();
    }

    // The names must be set before AddNames, which registers each object under the name it has at
    // that moment. The tops of 20 and 6 add up to the absolute top of 26 that a test reads back.
    ScriptBindings()
    {
        Page->SetName(QStringLiteral("Page1"));
        Band->SetName(QStringLiteral("Band1"));
        Band->SetTop(20);
        Shape->SetName(QStringLiteral("Shape1"));
        Shape->SetBounds(5, 6, 30, 40);
        AddNames();
    }

    // What the report's preparation would add, and Print.
    void AddNames()
    {
        // Names added while the stamp is set are marked as the report's. They have to stay known
        // through the ClearItems call in Compile, as one test may run several programs. The stamp
        // goes back to 0 at the end.
        Script.AddedBy = kvStampOf(&Report);
        // The engine's and the outline's classes as their modules register them.
        Script.AddClass(TFakeEngine::StaticClass(), QStringLiteral("TzmoCustomEngine"));
        Script.AddClass(TFakeOutline::StaticClass(), QStringLiteral("TzmoCustomOutline"));
        for (TzmoComponent* object : Report.AllObjects())
            Script.AddObject(object->GetName(), object);
        Script.AddObject(QStringLiteral("Report"), &Report);
        Script.AddObject(QStringLiteral("Engine"), Report.Engine());
        Script.AddObject(QStringLiteral("Outline"), Report.PreviewPages()->Outline());
        // The output is kept in the fixture, so a test can compare it once the program has ended.
        Script.AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                         [this](TObject*, TClass, const String&, TkvMethodHelper* Caller) {
                             Output << VarToStr(Caller->GetParam(0));
                             return Variant();
                         });
        Script.AddedBy = 0;
    }

    bool Compile(const String& Program)
    {
        // Clearing first keeps the declarations of the previous program away from the new one.
        Script.ClearItems(nullptr);
        Script.GetLines()->SetText(Program);
        return Script.Compile();
    }

    // What the statements print, joined by blanks.
    String Run(const char* Statements, const char* Declarations = "")
    {
        // Cleared before compiling, so each call returns its own output only.
        Output.clear();
        const String program = QString::fromUtf8(Declarations) + QStringLiteral("\nbegin\n") +
                               QString::fromUtf8(Statements) + QStringLiteral("\nend.");
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and an empty string returned. An exception from Execute is passed on, and tests
        // that expect one call Compile and Execute themselves.
        if (!Compile(program)) {
            ADD_FAILURE() << Script.LastErrorText.toStdString() << " in " << Statements;
            return String();
        }
        Script.Execute();
        return Output.join(u' ');
    }
};

} // namespace

TEST_F(ScriptBindings, ConstantsAndTheClassesOwnEnumerations)
{
    // jq01cm is a tenth of a centimetre at 96 dots an inch: 96 / 25.4 = 3.77953.
    EXPECT_EQ(Run("Print(jq1in); Print(jq1CharY); Print(jq01cm); Print(clTransparent); Print(crFormat)"),
              QStringLiteral("96 17 3.77953 536870911 152"));
    EXPECT_EQ(Run("Print(skDiamond); Print(skDiagonal1); Print(skDiagonal2); Print(baClient); Print(fftBoolean)"),
              QStringLiteral("4 5 6 6 2"));
    // These constants are single bits, so a script can combine them into a set.
    EXPECT_EQ(Run("Print(rfDontEdit); Print(pbOutline); Print(pbPageSetup); Print(pbNoEmail); Print(ftBottom)"),
              QStringLiteral("16 64 128 16384 8"));
    EXPECT_EQ(Run("Print(haBlock); Print(vaCenter); Print(fkBoolean); Print(fsx15cpi)"), QStringLiteral("3 2 3 256"));
    // The program reads its own assignment back, and the next check shows that the C++ object
    // itself was changed.
    EXPECT_EQ(Run("Shape1.Shape := skDiagonal1; Print(Shape1.Shape)"), QStringLiteral("5"));
    EXPECT_EQ(Shape->Shape, skDiagonal1);
    EXPECT_EQ(Run("Print(DayOf(EncodeDate(2026, 12, 9))); Print(MonthOf(EncodeDate(2026, 12, 9))); "
                  "Print(YearOf(EncodeDate(2026, 12, 9)))"),
              QStringLiteral("9 12 2026"));
}

TEST_F(ScriptBindings, ComponentMembers)
{
    // The name is found whatever its case, and an unknown one gives nil. AbsTop is 20 + 6 = 26,
    // read before SetBounds moves the shape. The three objects are the page, the band and the
    // shape, without the report itself.
    EXPECT_EQ(Run("Print(Report.FindObject('shape1').Name); Print(Report.FindObject('none') = nil);"
                  "Print(Shape1.AbsTop); Print(Shape1.Page.Name); Print(Report.AllObjects.Count);"
                  "Print(Band1.Objects.Count); Shape1.SetBounds(1, 2, 3, 4); Print(Shape1.Width)"),
              QStringLiteral("Shape1 True 26 Page1 3 1 3"));
    EXPECT_EQ(Shape->GetHeight(), 4);

    // A new parent also takes the shape out of the old parent's list, so the band is left with
    // none.
    EXPECT_EQ(Run("Shape1.Parent := Page1; Print(Shape1.Parent.Name); Print(Band1.Objects.Count)"),
              QStringLiteral("Page1 0"));
    EXPECT_EQ(Shape->Parent(), Page);
    // No object goes inside itself, directly or below one of its children.
    Shape->SetParent(Band);
    // The three cases are an object put into itself, a page into its grandchild, and the report
    // into a band below it. The programs compile, and the refusal comes when they run.
    for (const char* ring : {"Shape1.Parent := Shape1", "Page1.Parent := Shape1", "Report.Parent := Band1"}) {
        ASSERT_TRUE(Compile(QStringLiteral("begin\n%1\nend.").arg(QString::fromLatin1(ring))));
        EXPECT_THROW(Script.Execute(), Exception) << ring;
    }
    // A refused assignment must leave all three links as they were.
    EXPECT_EQ((std::tuple{Shape->Parent(), Band->Parent(), Page->Parent()}),
              (std::tuple{static_cast<TzmoComponent*>(Band), static_cast<TzmoComponent*>(Page),
                          static_cast<TzmoComponent*>(&Report)}));
    EXPECT_EQ(Run("Shape1.TagStr := '[x]'; Print(Shape1.TagStr); Print(Band1.Overflow)"), QStringLiteral("[x] False"));

    // While the report runs, its objects stay where the run uses them.
    Report.Engine()->Running = true;
    // Each of these would remove or replace objects that a running report may still be using.
    for (const char* clear : {"Band1.Clear", "Report.Clear", "Band1.Assign(Band1)", "Report.Assign(Page1)"}) {
        ASSERT_TRUE(Compile(QStringLiteral("begin\n%1\nend.").arg(QString::fromLatin1(clear))));
        EXPECT_THROW(Script.Execute(), Exception) << clear;
    }
    EXPECT_EQ(Report.AllObjects().size(), 3u);
    Report.Engine()->Running = false;
    // Once the run is over the same call succeeds. It stands last because it removes Shape1, and
    // nothing after it uses Shape.
    EXPECT_EQ(Run("Band1.Clear; Print(Band1.Objects.Count)"), QStringLiteral("0"));
}

TEST_F(ScriptBindings, MemoMembers)
{
    // This memo is made after the constructor registered the objects, so it is added to the script
    // by hand, under the same stamp.
    auto* memo = new TzmoMemoView(Band);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(0, 0, 200, 40);
    memo->Value = 12.5;
    Script.AddedBy = kvStampOf(&Report);
    Script.AddObject(QStringLiteral("Memo1"), memo);
    Script.AddedBy = 0;
    // Lines count from 0: inserting at 1 moves 'two' from index 1 to index 2.
    EXPECT_EQ(Run("Memo1.Text := 'one'#13#10'two'; Print(Memo1.Lines.Count); Memo1.Lines.Insert(1, 'between');"
                  "Print(Memo1.Lines[2]); Print(Memo1.Lines.IndexOf('between')); Print(Memo1.Value);"
                  "Print(Memo1.CalcWidth > 10); Print(Memo1.CalcHeight > 10)"),
              QStringLiteral("2 two 1 12.5 True True"));
    // The text gets a line break after each line, the last one included.
    EXPECT_EQ(memo->GetText(), QStringLiteral("one\r\nbetween\r\ntwo\r\n"));
    // The list is freed before the text is printed, so the assignment must have copied the lines
    // and not kept the list.
    EXPECT_EQ(Run("l := TWideStrings.Create; l.Add('new'); Memo1.Lines := l; l.Free; Print(Memo1.Text)",
                  "var l: TWideStrings;"),
              QStringLiteral("new\r\n"));
    // Access is checked while compiling, so the program is refused before any of it runs.
    Script.AllowSystemAccess = false;
    EXPECT_FALSE(Compile(QStringLiteral("begin Memo1.Lines.SaveToFile('m.txt') end.")));
    EXPECT_TRUE(Script.LastErrorText.startsWith(QStringLiteral("Access not allowed")));
    Script.AllowSystemAccess = true;
}

TEST_F(ScriptBindings, ReportCalcDatasetsAndShowReport)
{
    // Created without an owner, so the test deletes it at the end.
    auto* data = new TzmoUserDataSet(nullptr);
    data->SetUserName(QStringLiteral("People"));
    Report.DataSets()->Add(data);
    Report.Variables()->SetVariable(QStringLiteral("Rate"), QStringLiteral("3"));
    Report.ScriptLanguage = QStringLiteral("PascalScript");
    ASSERT_TRUE(Report.PrepareScript()) << Report.Errors()->GetText().toStdString();
    // The names are registered again after PrepareScript, so that the programs below find Report
    // and Print.
    AddNames();
    // Rate holds 3, so the first expression gives 3 * 2 = 6. A variable is found with or without
    // angle brackets, and a dataset by its user name in any case.
    EXPECT_EQ(Run("Print(Report.Calc('<Rate> * 2')); Print(Report.Calc('Rate'));"
                  "Print(Report.GetDataset('people').UserName); Print(Report.GetDataset('nobody') = nil)"),
              QStringLiteral("6 3 People True"));

    // Another report is shown after its pages are cleared; the report
    // whose script runs refuses.
    TzmoReport other(nullptr);
    other.OldStyleProgress = true;
    other.GetEngineOptions()->NewSilentMode = simSilent;
    FakeConfig().RunResult = false;
    Script.AddedBy = kvStampOf(&Report);
    Script.AddObject(QStringLiteral("Other"), &other);
    Script.AddedBy = 0;
    // Emptied here so that the entries made while setting up the second report are not compared.
    FakeLog().clear();
    Run("Other.ShowReport");
    // Only the first four entries are compared. They fix the order: the old pages go before the
    // engine runs.
    EXPECT_EQ(FakeLog().mid(0, 4).join(u' '),
              QStringLiteral("Pages.Clear Progress.Create Progress.Execute(0,,1,0) Engine.Run"));
    // The program compiles, since Report is a known object, and is refused only when it runs.
    ASSERT_TRUE(Compile(QStringLiteral("begin Report.ShowReport end.")));
    EXPECT_THROW(Script.Execute(), Exception);
    delete data;
}

TEST_F(ScriptBindings, DataSetLoop)
{
    auto* data = new TzmoUserDataSet(&Report);
    data->SetName(QStringLiteral("Data1"));
    data->GetFields()->SetText(QStringLiteral("F\nG"));
    // The end is set by count, so the loop visits records 0, 1 and 2.
    data->SetRangeEnd(reCount);
    data->SetRangeEndCount(3);
    // The value is ten times the record number whichever field is asked for: 0, 10 and 20. Each is
    // printed twice, once as a value and once as display text.
    data->OnGetValue = [data](const String& Name, Variant& Value) { Value = data->RecNo() * 10; };
    Script.AddedBy = kvStampOf(&Report);
    Script.AddObject(QStringLiteral("Data1"), data);
    Script.AddedBy = 0;
    // After the loop RecNo is still 2, the last record, and not 3. The field G is found as 'g'.
    EXPECT_EQ(Run("Data1.First; while not Data1.Eof do begin Print(Data1.Value['F']); Print(Data1.DisplayText['F']);"
                  "Data1.Next end; Print(Data1.FieldsCount); Print(Data1.HasField('g')); Print(Data1.RecNo)"),
              QStringLiteral("0 0 10 10 20 20 2 True 2"));
}

TEST_F(ScriptBindings, VariablesAndArraysByName)
{
    zmoGlobalVariables()->SetVariable(QStringLiteral("Shared"), 5);
    // Variable names ignore case, so the second assignment replaces the first: 1 + 1 = 2 with a
    // count of 1. An array's number key 3 and text key '3' are the same entry, which gives 'x' +
    // 'y'.
    EXPECT_EQ(Run("v := TzmoVariables.Create; v['a'] := 1; v['A'] := v['a'] + 1; Print(v['a']); Print(v.Count); v.Free;"
                  "a := TzmoArray.Create; a['k'] := 'x'; a[3] := 'y'; Print(a['k'] + a['3']); a.Free;"
                  "Print(zmoGlobalVariables['Shared']); zmoGlobalVariables['Other'] := 7;"
                  "Report.Variables['R'] := 'r'; Print(Report.Variables['r'])",
                  "var v: TzmoVariables; a: TzmoArray;"),
              QStringLiteral("2 1 xy 5 r"));
    EXPECT_EQ(zmoGlobalVariables()->GetVariable(QStringLiteral("Other")), Variant(7));
    // The global variables outlive this test's report, so they are emptied for the tests that
    // follow.
    zmoGlobalVariables()->Clear();
}

TEST_F(ScriptBindings, EngineAndOutlineReachThePreparedPages)
{
    // Output is placed only while the report runs.
    for (const char* output : {"Engine.NewPage", "Engine.NewColumn", "Engine.ShowBand(Band1)"}) {
        ASSERT_TRUE(Compile(QStringLiteral("begin\n%1\nend.").arg(QString::fromLatin1(output))));
        EXPECT_THROW(Script.Execute(), Exception) << output;
    }
    // The call must be refused before it reaches the engine, so the fake has logged nothing.
    EXPECT_FALSE(FakeLog().contains("Engine.NewPage"));
    Report.Engine()->Running = true;
    // The fraction shows that the outline receives a rounded position: 120.6 is logged as 121.
    Report.Engine()->CurY = 120.6;
    EXPECT_EQ(Run("Engine.AddAnchor('one'); Engine.AddAnchor('two'); Print(Engine.GetAnchorPage('two'));"
                  "Outline.AddItem('Chapter'); Outline.LevelUp; Engine.NewPage; Print(Engine.FreeSpace)"),
              QStringLiteral("2 100"));
    auto* pages = static_cast<TFakePreviewPages*>(Report.PreviewPages());
    EXPECT_EQ(pages->Anchors, QStringList({"one", "two"}));
    EXPECT_TRUE(FakeLog().contains("Outline.AddItem(Chapter,121)"));
    EXPECT_TRUE(FakeLog().contains("Outline.LevelUp"));
    EXPECT_TRUE(FakeLog().contains("Engine.NewPage"));

    // StopReport ends the program at once, so neither the second Terminated nor 'after' is
    // printed.
    EXPECT_EQ(Run("Print(Report.Terminated); Engine.StopReport; Print(Report.Terminated); Print('after')"),
              QStringLiteral("False"));
    EXPECT_TRUE(Report.GetTerminated());
    // Reset so that the next program starts with a report that is not yet terminated.
    Report.SetTerminated(false);
    // Setting the property stops the program just as StopReport does, leaving no output.
    EXPECT_EQ(Run("Report.Terminated := True; Print('after')"), QString());
}

TEST_F(ScriptBindings, FileMembersNeedSystemAccess)
{
    Script.AllowSystemAccess = false;
    // The check happens at compile time, so none of these files is touched and the cast of Shape1
    // to a picture is never carried out.
    for (const char* statement : {"Report.LoadFromFile('t.zmo')", "Report.SaveToFile('t.zmo')",
                                  "TzmoPictureView(Shape1).LoadFromFile('p.bmp')"}) {
        EXPECT_FALSE(Compile(QStringLiteral("begin %1 end.").arg(QString::fromLatin1(statement)))) << statement;
        EXPECT_TRUE(Script.LastErrorText.startsWith(QStringLiteral("Access not allowed"))) << statement;
    }
    Script.AllowSystemAccess = true;
    // With access allowed, a file that does not exist gives False and not an exception.
    EXPECT_EQ(Run("Print(Report.LoadFromFile('/nonexistent/t.zmo'))"), QStringLiteral("False"));
}

TEST_F(ScriptBindings, FinalizingTheLibraryTakesTheModuleAndServicesAwayUntilItStartsAgain)
{
    // Checks both directions: the module, the two classes and the print dialog are gone after
    // finalizing and are there again after starting.
    FinalizeReportLibrary();
    EXPECT_FALSE(kvRTTIModules()->contains(zmoClassRTTI::TFunctions::StaticClass()));
    EXPECT_EQ(zmoEngineClass, nullptr);
    EXPECT_EQ(zmoPreviewPagesClass, nullptr);
    EXPECT_FALSE(zmoExecutePrintDialog);
    // Also needed by the tests that run later, because the suite starts the library only once.
    InitializeReportLibrary();
    EXPECT_EQ(kvRTTIModules()->last(), zmoClassRTTI::TFunctions::StaticClass());
    EXPECT_NE(zmoEngineClass, nullptr);
    EXPECT_NE(zmoPreviewPagesClass, nullptr);
    EXPECT_TRUE(zmoExecutePrintDialog);
}

TEST_F(ScriptBindings, ModuleStandsLastAndOutlivesClear)
{
    // Asserted first because last() needs a list that is not empty.
    ASSERT_FALSE(kvRTTIModules()->isEmpty());
    EXPECT_EQ(kvRTTIModules()->last(), zmoClassRTTI::TFunctions::StaticClass());
    // The engine's own modules, the class library's among them, come first.
    EXPECT_NE(Script.FindClass(QStringLiteral("TStringList")), nullptr);
    // Clearing removes what a program declared, while a constant, a class and a function of the
    // module must all still be found.
    Script.ClearItems(nullptr);
    EXPECT_NE(Script.Find(QStringLiteral("jq1CharX")), nullptr);
    EXPECT_NE(Script.FindClass(QStringLiteral("TzmoReport")), nullptr);
    EXPECT_NE(Script.Find(QStringLiteral("zmoGlobalVariables")), nullptr);
}
