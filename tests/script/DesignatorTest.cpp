// Designators: paths through objects, var arguments, recursive calls,
// string characters and array elements.
#include "InterpreterTestSupport.h"
#include "kv_iconst.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvtest;

namespace {

// An object that hands on the next one in a chain.
class TLink : public TObject {
    T_CLASS(TLink, TObject)
public:
    // Not owned: the links live in an array on the test's stack, and the last one keeps the null.
    TLink* Next = nullptr;
    Integer Number = 0;
};

// googletest builds a new fixture for each test, so no variable or helper carries over. Read and
// Write build a path, use it once and free it, also when the evaluation throws, as the range
// checks make it do.
struct TPaths : testing::Test {
    TLoggingScript Script;

    Variant Read(std::initializer_list<TStep> Steps)
    {
        std::unique_ptr<TkvDesignator> path(Path(&Script, Steps));
        return path->GetValue();
    }
    void Write(std::initializer_list<TStep> Steps, const Variant& Value)
    {
        std::unique_ptr<TkvDesignator> path(Path(&Script, Steps));
        path->SetValue(Value);
    }
};

} // namespace

// The path First.Next.Next.Next calls the method on links 0, 1 and 2 and ends at links[3]. Reading
// it wants a result from all three calls. Run as a statement, the last result is dropped, so link
// 2 logs a minus, while links 0 and 1 still have to hand on an object.
TEST_F(TPaths, EachStepHandsItsObjectToTheNextAndOnlyTheLastIsToldAboutTheResult)
{
    TLink links[4];
    for (Integer i = 0; i < 3; ++i)
        links[i].Next = &links[i + 1];
    for (Integer i = 0; i < 4; ++i)
        links[i].Number = i;
    TkvClassVariable* link = Script.AddClass(TLink::StaticClass(), QStringLiteral("TObject"));
    QStringList seen;
    TkvMethodHelper* next = link->AddMethod(QStringLiteral("function Next: TLink"),
                                            [&](TObject* instance, TClass, const String&, TkvMethodHelper* caller) {
                                                auto* at = static_cast<TLink*>(instance);
                                                seen << QStringLiteral("%1%2").arg(at->Number).arg(QChar(caller->WantResult ? u'+' : u'-'));
                                                return VarFromObject(at->Next);
                                            });
    TkvVariable* first = Script.Var(QStringLiteral("First"), QStringLiteral("TLink"), VarFromObject(&links[0]));

    std::unique_ptr<TkvDesignator> path(Path(&Script, {first, next, next, next}));
    EXPECT_EQ(path->TypeName, QStringLiteral("TLink"));
    EXPECT_EQ(kvVarToObject(path->GetValue()), &links[3]);
    EXPECT_EQ(seen.join(u' '), QStringLiteral("0+ 1+ 2+"));
    seen.clear();
    // release ends the unique_ptr's hold, so that it doesn't delete the designator the call
    // statement now uses.
    std::unique_ptr<TkvCallStmt> call(Call(&Script, path.release()));
    call->Execute();
    EXPECT_EQ(seen.join(u' '), QStringLiteral("0+ 1+ 2-"));
}

TEST_F(TPaths, VarArgumentsOfScriptProceduresReturnTheirValues)
{
    // The third field marks a var parameter. The body, i += by, works on i in the local script,
    // and 5 + 3 = 8 has to reach x after the call.
    TkvProcVariable* inc = Proc(&Script, QStringLiteral("Inc"), {{"i", "Integer", true}, {"by", "Integer"}});
    TkvScript* local = inc->LocalScript;
    local->RootStatement->Add(Assign<TkvAssignPlusStmt>(local, Path(local, {local->Find(QStringLiteral("i"))}),
                                                        Expr(local, QStringLiteral("by"))));
    TkvVariable* x = Script.Var(QStringLiteral("x"), QStringLiteral("Integer"), Variant(5));
    // x is passed as a variable, which gives the procedure somewhere to write back, while 3 is a
    // constant.
    Read({TStep(inc, {Arg(&Script, x), Arg(&Script, Variant(3))})});
    EXPECT_TRUE(x->Value == Variant(8));
    EXPECT_FALSE(inc->Executing);
}

// All levels run in the one LocalScript, so an inner call that left its own n or result behind
// would spoil the product still being formed: Fact(3) needs 3 * (2 * 1) = 6 with a different n at
// each level.
TEST_F(TPaths, RecursiveFactorial)
{
    TkvProcVariable* fact = Proc(&Script, QStringLiteral("Fact"), {{"n", "Integer"}}, QStringLiteral("Integer"));
    TkvScript* local = fact->LocalScript;
    auto* test = new TkvIfStmt(local, QStringLiteral("1:1"), String());
    test->Test = Expr(local, QStringLiteral("n <= 1"));
    test->Add(Assign(local, Path(local, {fact->Target}), Expr(local, QStringLiteral("1"))));
    // Result := n * Fact(n - 1)
    auto* product = new TkvExpression(local);
    product->AddDesignator(Path(local, {local->Find(QStringLiteral("n"))}));
    product->AddOperator(QStringLiteral("*"));
    product->AddDesignator(Path(local, {TStep(fact, {Expr(local, QStringLiteral("n - 1"))})}));
    EXPECT_EQ(product->Finish(), String());
    test->ElseBlock->Add(Assign(local, Path(local, {fact->Target}), product));
    local->RootStatement->Add(test);

    EXPECT_TRUE(Read({TStep(fact, {Arg(&Script, Variant(10))})}) == Variant(3628800));
    // Running again after a deep recursion shows that nothing from it is left in n or the result.
    EXPECT_TRUE(Read({TStep(fact, {Arg(&Script, Variant(1))})}) == Variant(1));
}

// y is a single variable shared by all levels, yet it is also the var argument of the inner call.
// Putting the caller's locals back after that call must therefore not undo the value passed out
// through x. From the bottom, n = 0 gives 0, n = 1 gives 0 + 1, and so on up to 4 for n = 4.
TEST_F(TPaths, RecursiveVarParameterNamingALocalKeepsTheCalleesValue)
{
    // procedure Depth(var x: Integer; n: Integer); var y: Integer;
    // begin if n > 0 then begin Depth(y, n - 1); x := y + 1 end else x := 0 end;
    TkvProcVariable* depth = Proc(&Script, QStringLiteral("Depth"), {{"x", "Integer", true}, {"n", "Integer"}});
    TkvScript* local = depth->LocalScript;
    TkvVariable* y = Var(local, QStringLiteral("y"), QStringLiteral("Integer"), Variant(0));
    auto* test = new TkvIfStmt(local, QStringLiteral("1:1"), String());
    test->Test = Expr(local, QStringLiteral("n > 0"));
    test->Add(Call(local, Path(local, {TStep(depth, {Arg(local, y), Expr(local, QStringLiteral("n - 1"))})})));
    test->Add(Assign(local, Path(local, {local->Find(QStringLiteral("x"))}), Expr(local, QStringLiteral("y + 1"))));
    test->ElseBlock->Add(Assign(local, Path(local, {local->Find(QStringLiteral("x"))}), Expr(local, QStringLiteral("0"))));
    local->RootStatement->Add(test);

    // The procedure yields 0 or more for these arguments, so a lost write back would leave -1 and
    // show.
    TkvVariable* r = Script.Var(QStringLiteral("r"), QStringLiteral("Integer"), Variant(-1));
    Read({TStep(depth, {Arg(&Script, r), Arg(&Script, Variant(4))})});
    EXPECT_TRUE(r->Value == Variant(4));
}

// Characters count from 1, so index 2 of abc is b. Writing XY stores only the first character,
// giving aXc.
TEST_F(TPaths, CharacterWrittenIntoAStringVariableAndAStringProperty)
{
    auto* helper = new TkvStringHelper;
    Script.Add(helper->Name, helper);
    TkvVariable* s = Script.Var(QStringLiteral("s"), QStringLiteral("String"), Variant("abc"));

    std::unique_ptr<TkvDesignator> character(Path(&Script, {s, TStep(helper, {Arg(&Script, Variant(2))})}));
    // Indexing a string variable gives the path a kind of its own, dkString. The same helper
    // behind an object's property makes it dkGeneral, and there the changed string has to go back
    // into the property.
    EXPECT_EQ(character->Kind, dkString);
    EXPECT_TRUE(character->GetValue() == Variant("b"));
    character->SetValue(Variant("XY"));
    EXPECT_TRUE(s->GetValue() == Variant("aXc"));

    TkvClassVariable* widget = Script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
    TTestWidget button(nullptr);
    button.Caption = QStringLiteral("abc");
    Script.AddObject(QStringLiteral("Button"), &button);
    std::unique_ptr<TkvDesignator> inProperty(Path(&Script, {Script.Find(QStringLiteral("Button")),
                                                              widget->Find(QStringLiteral("Caption")),
                                                              TStep(helper, {Arg(&Script, Variant(3))})}));
    EXPECT_EQ(inProperty->Kind, dkGeneral);
    EXPECT_TRUE(inProperty->GetValue() == Variant("c"));
    inProperty->SetValue(Variant("Z"));
    EXPECT_EQ(button.Caption, QStringLiteral("abZ"));
}

TEST_F(TPaths, CharacterIndexesOutsideTheStringRaise)
{
    auto* helper = new TkvStringHelper;
    Script.Add(helper->Name, helper);
    TkvVariable* s = Script.Var(QStringLiteral("s"), QStringLiteral("String"), Variant("abc"));
    // For a length of 3 the valid indexes are 1 to 3, so 0 and 4 are the nearest ones outside.
    for (Integer index : {0, 4, -1}) {
        try {
            Read({s, TStep(helper, {Arg(&Script, Variant(index))})});
            // Reached only if Read didn't raise; the explicit try is needed to compare the message
            // as well.
            ADD_FAILURE() << index;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), SIndexOutOfRange);
        }
        EXPECT_THROW(Write({s, TStep(helper, {Arg(&Script, Variant(index))})}, Variant("x")), Exception);
    }
    EXPECT_TRUE(s->GetValue() == Variant("abc"));
}

TEST_F(TPaths, ArraysOfOneToThreeDimensions)
{
    // a: array[0..2, 0..2] with its own helper, as the builder declares it.
    auto* helper2 = new TkvArrayHelper(QStringLiteral("__a"), QStringLiteral("Variant"), tcVariant, 2);
    Script.Add(String(), helper2);
    // Bounds come in pairs of low and high, so this is 3 by 3 with indexes from 0 to 2.
    TkvVariable* a = Script.Var(QStringLiteral("a"), QStringLiteral("Array"), VarArrayCreate({0, 2, 0, 2}, varVariant));
    a->Target = helper2;
    TkvVariable* i = Script.Var(QStringLiteral("i"), QStringLiteral("Integer"), Variant(2));

    Write({a, TStep(helper2, {Arg(&Script, Variant(1)), Arg(&Script, Variant(2))})}, Variant(1));
    Write({a, TStep(helper2, {Arg(&Script, i), Arg(&Script, Variant(1))})}, Variant(7));
    std::unique_ptr<TkvDesignator> element(Path(&Script, {a, TStep(helper2, {Arg(&Script, Variant(1)), Arg(&Script, Variant(2))})}));
    EXPECT_EQ(element->Kind, dkArray);
    EXPECT_TRUE(element->GetValue() == Variant(1));
    // a[i, a[1, 2]]: the inner element is read before any index is stored.
    std::unique_ptr<TkvDesignator> nested(Path(&Script, {a, TStep(helper2, {Arg(&Script, i), Arg(&Script, element.release())})}));
    // a[1, 2] holds 1, so with i = 2 this reads a[2, 1], set to 7 above. Both accesses go through
    // helper2, so indexes stored before the inner read would be overwritten by it.
    EXPECT_TRUE(nested->GetValue() == Variant(7));

    // Variant arrays through the open helper: 1 to 3 dimensions, Null beyond.
    auto* open = new TkvArrayHelper(QStringLiteral("__ArrayHelper"), QStringLiteral("Variant"), tcVariant, -1);
    Script.Add(open->Name, open);
    // With -1 as its dimension count the helper demands just the first index.
    EXPECT_EQ(open->RequiredParamCount(), 1);
    TkvVariable* v = Script.Var(QStringLiteral("v"), QStringLiteral("Variant"), VarArrayCreate({1, 3}, varVariant));
    Write({v, TStep(open, {Arg(&Script, Variant(3))})}, Variant("x"));
    EXPECT_TRUE(Read({v, TStep(open, {Arg(&Script, Variant(3))})}) == Variant("x"));
    // Four dimensions are more than the three indexes can reach: reading gives Null, and the write
    // below is expected to pass without raising.
    v->Value = VarArrayCreate({0, 1, 0, 1, 0, 1, 0, 1}, varVariant);
    EXPECT_TRUE(VarIsNull(Read({v, TStep(open, {Arg(&Script, Variant(0)), Arg(&Script, Variant(0)), Arg(&Script, Variant(0))})})));
    Write({v, TStep(open, {Arg(&Script, Variant(0))})}, Variant(1));

    // Indexes outside the bounds raise the Variant array's own error.
    EXPECT_THROW(Read({a, TStep(helper2, {Arg(&Script, Variant(3)), Arg(&Script, Variant(0))})}), EVariantBadIndexError);
    EXPECT_THROW(Write({a, TStep(helper2, {Arg(&Script, Variant(0)), Arg(&Script, Variant(-1))})}, Variant(0)),
                 EVariantBadIndexError);
}

TEST_F(TPaths, SetConstructorMembership)
{
    TkvSetExpression set;
    set.Add(Arg(&Script, Variant(1)));
    set.Add(Arg(&Script, Variant(3)));
    // A null entry marks a range between its neighbours, so the set is 1, 3..5: 4 belongs to it
    // without being listed, while 2 and 6 don't.
    set.Add(nullptr);
    set.Add(Arg(&Script, Variant(5)));
    EXPECT_TRUE(set.Contains(Variant(4)));
    EXPECT_TRUE(set.Contains(Variant(1)));
    EXPECT_FALSE(set.Contains(Variant(2)));
    EXPECT_FALSE(set.Contains(Variant(6)));
    // The marker takes a slot of its own in the array: four entries counted from 0 give a high
    // bound of 3.
    EXPECT_EQ(VarArrayHighBound(set.GetValue(), 1), 3);
}
