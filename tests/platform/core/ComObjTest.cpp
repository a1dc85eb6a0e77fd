/*
 * Checks late-bound automation calls: OleCall, OleGet and OlePut take a member name with arguments
 * and must reach the object held in a Variant. TFakeObject sets up its members as lambdas, and the
 * fixture registers it under a program ID so that tests can create it by name. TWireRecorder
 * implements IDispatch itself and shows the order in which arguments arrive below those helpers.
 */
#include "ComObj.h"

#include <gtest/gtest.h>

namespace {

// A fake automation object: a property Value with an index-free put, a
// method Add and a method that fails.
class TFakeObject : public TDispatchObject {
public:
    TFakeObject()
    {
        AddMethod("Value", [this](const std::vector<Variant>&) { return FValue; });
        AddPutter("Value", [this](const std::vector<Variant>& args) {
            // The value of a put comes after the indexes; with no index it is the only argument.
            FValue = args.back();
            return Variant();
        });
        AddMethod("Cells", [](const std::vector<Variant>& args) { return Variant(args[0].AsInteger() * 10 + args[1].AsInteger()); });
        AddPutter("Cells", [this](const std::vector<Variant>& args) {
            // An indexed put leaves its trace in FValue, so a later get of Value shows what
            // arrived: indexes 1 and 4 with "v" give "1,4=v".
            FValue = Variant(args[0].AsString() + "," + args[1].AsString() + "=" + args[2].AsString());
            return Variant();
        });
        AddMethod("Add", [](const std::vector<Variant>& args) { return args[0] + args[1]; });
        AddMethod("Fail", [](const std::vector<Variant>&) -> Variant { throw Exception("it broke"); });
    }

protected:
    String SourceName() const override { return "Fake.Object"; }

private:
    Variant FValue;
};

class ComObjTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterOleObject("Fake.Object", [] { return std::make_shared<TFakeObject>(); }); }
    void TearDown() override { UnregisterOleObject("Fake.Object"); }
};

} // namespace

TEST_F(ComObjTest, UnknownProgramIdRaises)
{
    try {
        CreateOleObject("No.Such.Object");
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string");
        EXPECT_EQ(e.ErrorCode(), CO_E_CLASSSTRING);
    }
}

TEST_F(ComObjTest, MethodGetAndPutReachTheObject)
{
    // The different case here and in the member names below is deliberate: program IDs and members
    // are found regardless of case.
    Variant object = CreateOleObject("fake.OBJECT");
    EXPECT_EQ(VarType(object), varDispatch);
    EXPECT_EQ(OleCall(object, "add", {Variant(2), Variant(3)}).AsInteger(), 5);
    OlePut(object, "Value", {}, Variant("x"));
    EXPECT_EQ(OleGet(object, "VALUE").AsString(), "x");
    EXPECT_EQ(OleGet(object, "Cells", {Variant(2), Variant(3)}).AsInteger(), 23);
    OlePut(object, "Cells", {Variant(1), Variant(4)}, Variant("v"));
    EXPECT_EQ(OleGet(object, "Value").AsString(), "1,4=v");
}

TEST_F(ComObjTest, FailingCallsRaiseWithTheObjectsInformation)
{
    Variant object = CreateOleObject("Fake.Object");
    try {
        OleCall(object, "Fail");
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "it broke");
        EXPECT_EQ(e.Source(), "Fake.Object");
    }
    try {
        OleCall(object, "Missing");
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), DISP_E_MEMBERNOTFOUND);
    }
}

namespace {

// Keeps the arguments of the last call as they travel.
class TWireRecorder : public IDispatch {
public:
    // One ID for every name is enough, because Invoke ignores the ID and records the arguments
    // whichever member is called.
    Integer GetIDOfName(const String&) override { return 1; }
    Integer Invoke(Integer, Byte, const std::vector<Variant>& args, bool, Variant&, TDispErrorInfo&) override
    {
        Wire.clear();
        for (const Variant& arg : args)
            Wire << VarToStr(arg);
        return 0;
    }
    QStringList Wire;
};

} // namespace

TEST_F(ComObjTest, ArgumentsTravelLastFirst)
{
    auto recorder = std::make_shared<TWireRecorder>();
    const Variant object{std::shared_ptr<IDispatch>(recorder)};
    OleCall(object, "Open", {Variant(1), Variant("a")});
    // The reversal is visible only at this level: TFakeObject's lambdas get their arguments first
    // to last again, which is why Cells(2, 3) gives 23 and not 32.
    EXPECT_EQ(recorder->Wire, QStringList({"a", "1"}));
    // The put value counts as the last argument and therefore travels first, ahead of the reversed
    // indexes.
    OlePut(object, "Cells", {Variant(3), Variant(4)}, Variant("v"));
    EXPECT_EQ(recorder->Wire, QStringList({"v", "4", "3"}));
}

TEST(ComErrors, TextsOfTheCodesInUse)
{
    EXPECT_EQ(OleErrorText(DISP_E_MEMBERNOTFOUND), "Member not found.");
    EXPECT_EQ(OleErrorText(DISP_E_UNKNOWNNAME), "Unknown name.");
    EXPECT_EQ(OleErrorText(DISP_E_BADPARAMCOUNT), "Invalid number of parameters.");
    EXPECT_EQ(OleErrorText(E_FAIL), "Unspecified error");
    EXPECT_EQ(OleErrorText(HRESULT(0x80041234)), "");
}
