// Members of automation objects called from PascalScript, checked on a fake
// object that records each call as it arrives.
#include "ScriptRunSupport.h"

#include "ComObj.h"

using namespace kvtest;

namespace {

// One Invoke as the object received it. Args has the last argument first, so Open(1, 'a') is
// stored as a, 1.
struct TCall {
    String Name;
    Byte Kinds;
    std::vector<Variant> Args; // wire order
    bool WantResult;
};

// Records calls; a member named "Fail" answers with the error set up in
// Failure; "Self" gives the object itself.
class TRecorder : public IDispatch {
public:
    // Live counts the recorders that exist in the whole process, whoever holds them, so a
    // reference left behind anywhere shows as a count above zero.
    TRecorder() { ++Live; }
    ~TRecorder() override { --Live; }

    Integer GetIDOfName(const String& name) override
    {
        // An id is the position in Names plus one, so the first is 1 and Invoke subtracts one
        // again. A name asked for twice gets two ids, which both lead back to it.
        Names.push_back(name);
        return Integer(Names.size());
    }
    Integer Invoke(Integer dispId, Byte callKinds, const std::vector<Variant>& args, bool wantResult, Variant& result,
                   TDispErrorInfo& errorInfo) override
    {
        const String name = Names[size_t(dispId - 1)];
        // Recorded before the name is looked at, so a failing call shows in Calls too.
        Calls.push_back({name, callKinds, args, wantResult});
        if (name.compare(QStringLiteral("Fail"), Qt::CaseInsensitive) == 0) {
            errorInfo = Failure;
            return Failure.Code;
        }
        if (name.compare(QStringLiteral("Self"), Qt::CaseInsensitive) == 0)
            result = Variant(Self.lock());
        else
            result = Variant(name + QStringLiteral("!"));
        return 0;
    }

    static inline Integer Live = 0;
    std::vector<String> Names;
    std::vector<TCall> Calls;
    TDispErrorInfo Failure;
    // Weak, because a shared pointer to itself would keep the recorder alive for good. Whoever
    // makes the recorder has to set it before a script asks for Self.
    std::weak_ptr<IDispatch> Self;
};

struct TAutomation : testing::Test {
    TRunner Runner;
    std::shared_ptr<TRecorder> Made;

    TAutomation()
    {
        RegisterOleObject(QStringLiteral("Test.Recorder"), [this] {
            auto recorder = std::make_shared<TRecorder>();
            recorder->Self = recorder;
            // Made is the recorder created last, and holds a reference of its own. A test that
            // creates a second object sees that one here.
            Made = recorder;
            return recorder;
        });
    }
    // The factory captures this fixture, so it must not stay registered after the fixture is gone.
    ~TAutomation() override { UnregisterOleObject(QStringLiteral("Test.Recorder")); }

    // The statements run with v already holding a new recorder and w free for use; the result is
    // what they print.
    QStringList Run(const char* Statements)
    {
        return Runner.Run(QStringLiteral("var v, w: Variant;\nbegin\n  v := CreateOleObject('Test.Recorder');\n")
                          + QString::fromUtf8(Statements) + QStringLiteral("\nend."));
    }
    static String Text(const std::vector<Variant>& Args)
    {
        QStringList texts;
        for (const Variant& arg : Args)
            texts << VarToStr(arg);
        return texts.join(u',');
    }
};

} // namespace

TEST_F(TAutomation, CallKindsAndWireOrder)
{
    // The same method is called twice on purpose: as a statement it wants no result, while inside
    // Print it does and carries the get flag as well. Only the second prints.
    EXPECT_EQ(Run("v.Open(1, 'a');\n  Print(v.Open(2, 'b'));\n  v.Cells[3, 4] := 'x';\n  v.Visible := True"),
              QStringList{QStringLiteral("Open!")});
    const std::vector<TCall>& calls = Made->Calls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Kinds, dckMethod);
    EXPECT_FALSE(calls[0].WantResult);
    EXPECT_EQ(Text(calls[0].Args), QStringLiteral("a,1"));
    EXPECT_EQ(calls[1].Kinds, dckMethod | dckGet);
    EXPECT_TRUE(calls[1].WantResult);
    EXPECT_EQ(calls[2].Name, QStringLiteral("Cells"));
    EXPECT_EQ(calls[2].Kinds, dckPut);
    // A put sends its value ahead of the indexes, and those last to first: Cells[3, 4] := 'x'
    // arrives as x, 4, 3.
    EXPECT_EQ(Text(calls[2].Args), QStringLiteral("x,4,3"));
    EXPECT_EQ(Text(calls[3].Args), QStringLiteral("True"));
}

TEST_F(TAutomation, ChainsThroughValuesKnownOnlyAtRunTime)
{
    // The object reaches v only when the program runs: each path is built then.
    EXPECT_EQ(Run("w := v.Self.Self;\n  Print(w.Self.Name)"), QStringList{QStringLiteral("Name!")});
    // A value the host gives before compiling is built at once.
    Runner.Host([&] { Runner.Script.AddVariable(QStringLiteral("Host"), QStringLiteral("Variant"), CreateOleObject(QStringLiteral("Test.Recorder"))); });
    EXPECT_EQ(Runner.Printed(QStringLiteral("begin Print(Host.Self.Title('t')) end.")), QStringLiteral("Title!"));
    // Creating Host replaced Made, so these are the calls of the host's object and not of the one
    // the script made before.
    EXPECT_EQ(Text(Made->Calls.back().Args), QStringLiteral("t"));
}

TEST_F(TAutomation, FailuresRaiseTheObjectsText)
{
    const char* const failing = "try v.Fail(1) except Print(ExceptionMessage) end";
    // The cases are a known code without details, an exception with all of its details, and a code
    // without a text of its own, where the message goes straight from the member's name to the
    // details. Only the details that are filled in get a line.
    struct {
        TDispErrorInfo Failure;
        const char* Message;
    } cases[] = {
        {{Integer(0x80020006), {}, {}, {}}, "OLE error 80020006: Fail: Unknown name."},
        {{Integer(0x80020009), QStringLiteral("Sheet"), QStringLiteral("bad cell"), QStringLiteral("x.chm")},
         "OLE error 80020009: Fail: Exception occurred.\r\nSource        ::  Sheet\r\nDescription ::  bad cell\r\n"
         "Help File     ::  x.chm"},
        {{Integer(0x80041234), {}, QStringLiteral("odd"), {}}, "OLE error 80041234: Fail: \r\nDescription ::  odd"},
    };
    for (const auto& c : cases) {
        // Registered anew in each round because the factory refers to that round's case, which
        // must still exist when the script creates the object.
        RegisterOleObject(QStringLiteral("Test.Failing"), [&c] {
            auto recorder = std::make_shared<TRecorder>();
            recorder->Failure = c.Failure;
            return recorder;
        });
        EXPECT_EQ(Runner.Run(QStringLiteral("var v: Variant;\nbegin v := CreateOleObject('Test.Failing');\n")
                             + QString::fromLatin1(failing) + QStringLiteral("\nend.")),
                  QStringList{QString::fromUtf8(c.Message)});
    }
    UnregisterOleObject(QStringLiteral("Test.Failing"));
}

TEST_F(TAutomation, UnknownMembersFailOnlyWhenTheyRun)
{
    Runner.Host([&] { Runner.Script.AddVariable(QStringLiteral("Host"), QStringLiteral("Variant"), CreateOleObject(QStringLiteral("Test.Recorder"))); });
    // Set before compiling, so that a member called too early would fail there and also leave a
    // trace in Calls.
    Made->Failure = {DISP_E_UNKNOWNNAME, {}, {}, {}};
    ASSERT_TRUE(Runner.Compile(QStringLiteral("begin Host.Fail.Deeper(1) end.")));
    EXPECT_TRUE(Made->Calls.empty());
    try {
        // Execute is called directly so that the exception reaches the catch below. Its message
        // names Fail, the first member of the path, and not Deeper.
        Runner.Script.Execute();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OLE error 80020006: Fail: Unknown name."));
    }
}

TEST_F(TAutomation, ArgumentLimitAndNoObject)
{
    Runner.Host([&] { Runner.Script.AddVariable(QStringLiteral("Host"), QStringLiteral("Variant"), CreateOleObject(QStringLiteral("Test.Recorder"))); });
    const auto call = [](Integer Count) {
        QStringList args;
        for (Integer i = 0; i < Count; ++i)
            args << QString::number(i);
        return QStringLiteral("begin\n  Host.Many(") + args.join(u',') + QStringLiteral(")\nend.");
    };
    EXPECT_TRUE(Runner.Compile(call(64)));
    EXPECT_FALSE(Runner.Compile(call(65)));
    EXPECT_EQ(Runner.Error(), QStringLiteral("Too many actual parameters @2:12"));
    // A put sends the value beside the indexes: 63 indexes at most.
    const auto indexes = [](Integer Count) {
        QStringList args;
        for (Integer i = 0; i < Count; ++i)
            args << QString::number(i);
        return args.join(u',');
    };
    const auto put = [&](const char* Object, Integer Count) {
        return QStringLiteral("  %1.Cells[%2] := 1").arg(QString::fromLatin1(Object), indexes(Count));
    };
    // 63 indexes and the value make 64 arguments, the most a call takes; one index more is refused
    // at the bracket, column 13.
    EXPECT_TRUE(Runner.Compile(QStringLiteral("begin\n") + put("Host", 63) + QStringLiteral("\nend.")));
    EXPECT_FALSE(Runner.Compile(QStringLiteral("begin\n") + put("Host", 64) + QStringLiteral("\nend.")));
    EXPECT_EQ(Runner.Error(), QStringLiteral("Too many actual parameters @2:13"));
    // Known only at run time, the same is a run-time error.
    EXPECT_EQ(Runner.Printed(QStringLiteral("var v: Variant;\nbegin\n  v := CreateOleObject('Test.Recorder');\n  try\n")
                             + put("v", 64) + QStringLiteral("\n  except Print(ExceptionMessage) end\nend.")),
              QStringLiteral("Too many actual parameters"));
}

TEST_F(TAutomation, ClearReleasesEveryObject)
{
    // After the run the script's variables v and w still refer to the recorder.
    Run("w := v.Self;\n  w.Open(1)");
    // The fixture's own reference has to go first, or Live would stay at 1 after Clear. What is
    // left is held by the script alone.
    Made.reset();
    EXPECT_GT(TRecorder::Live, 0);
    Runner.Script.Clear();
    EXPECT_EQ(TRecorder::Live, 0);
}
