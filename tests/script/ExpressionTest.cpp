// Expression trees fed as operator and operand sequences: grouping, the
// type check, evaluation, "in", "is" and the compound-assignment rewrite.
#include "InterpreterTestSupport.h"
#include "kv_iconst.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvtest;

namespace {

// The operator code is the index, so the order of the texts has to follow the codes, 0 to 23.
// Minus stands twice, at 8 and 21, one place for the operator between two operands and one for the
// prefix.
String OperatorText(Byte Code)
{
    static const char* const texts[] = {"", ">", "<", "<=", ">=", "<>", "=", "+", "-", "or", "xor", "*",
                                        "/", "div", "mod", "and", "shl", "shr", "(", ")", "not", "-", "in", "is"};
    return QString::fromLatin1(texts[Code]);
}

// The tree with every operator bracketed.
String Shape(const TkvExpressionNode* Node)
{
    if (const auto* designator = dynamic_cast<const TkvDesignatorNode*>(Node))
        return designator->Designator->Steps(0)->Ref->Name;
    const auto* op = dynamic_cast<const TkvOperatorNode*>(Node);
    // Whatever is neither a designator nor an operator is taken as a constant. Its text comes
    // without quotes, so 'x' shows as x.
    if (!op)
        return VarToStr(Node->Value);
    // A missing right operand marks a prefix operator, which is written first, as in (not x).
    if (!Node->Right)
        return u'(' + OperatorText(op->OpCode) + u' ' + Shape(Node->Left) + u')';
    return u'(' + Shape(Node->Left) + u' ' + OperatorText(op->OpCode) + u' ' + Shape(Node->Right) + u')';
}

// The cases are token strings separated by blanks that refer to these variables by name. Script is
// declared first because the initializers of the variables already use it.
struct TExpressions : testing::Test {
    TTestScript Script;
    TkvVariable* A = Script.Var(QStringLiteral("a"), QStringLiteral("Integer"), Variant(10));
    TkvVariable* B = Script.Var(QStringLiteral("b"), QStringLiteral("Integer"), Variant(4));
    TkvVariable* C = Script.Var(QStringLiteral("c"), QStringLiteral("Integer"), Variant(3));
    TkvVariable* E = Script.Var(QStringLiteral("e"), QStringLiteral("Extended"), Variant(1.5));
    TkvVariable* S = Script.Var(QStringLiteral("s"), QStringLiteral("String"), Variant("ab"));
    TkvVariable* V = Script.Var(QStringLiteral("v"), QStringLiteral("Variant"), Variant("2"));
    TkvVariable* X = Script.Var(QStringLiteral("x"), QStringLiteral("Boolean"), Variant(true));
    TkvVariable* Y = Script.Var(QStringLiteral("y"), QStringLiteral("Boolean"), Variant(false));
    Integer Calls = 0;

    TExpressions()
    {
        // F and G do the same and differ only in declared type, Boolean against Variant. Each run
        // raises Calls, which shows whether an operand was evaluated.
        Script.AddMethod(QStringLiteral("function F: Boolean"), [this](TObject*, TClass, const String&, TkvMethodHelper*) {
            ++Calls;
            return Variant(true);
        });
        Script.AddMethod(QStringLiteral("function G: Variant"), [this](TObject*, TClass, const String&, TkvMethodHelper*) {
            ++Calls;
            return Variant(true);
        });
    }
    std::unique_ptr<TkvExpression> Make(const char* Tokens, String* Bad = nullptr)
    {
        // The caller owns the tree. Bad, if given, receives the place of the first incompatible
        // operator, or an empty string when all of them fit.
        return std::unique_ptr<TkvExpression>(Expr(&Script, QString::fromUtf8(Tokens), Bad));
    }
    Variant Eval(const char* Tokens) { return Make(Tokens)->GetValue(); }
};

} // namespace

TEST_F(TExpressions, GroupingByPriority)
{
    // Priorities follow Pascal: and binds like *, or like +, and comparisons bind weakest. So a =
    // 1 and b compares a with (1 and b), and a < b = x groups from the left.
    const struct {
        const char* Tokens;
        const char* Shape;
    } cases[] = {
        {"a - b - c", "((a - b) - c)"},
        {"a + b * c", "(a + (b * c))"},
        {"a * b + c", "((a * b) + c)"},
        {"not x = y", "((not x) = y)"},
        {"unminus a * b", "((- a) * b)"},
        {"a = 1 and b", "(a = (1 and b))"},
        {"x or y and x", "(x or (y and x))"},
        {"( a + b ) * c", "((a + b) * c)"},
        {"a * ( b - ( c ) )", "(a * (b - c))"},
        {"a < b = x", "((a < b) = x)"},
    };
    for (const auto& c : cases) {
        String bad;
        std::unique_ptr<TkvExpression> expression = Make(c.Tokens, &bad);
        EXPECT_EQ(Shape(expression->Root).toStdString(), c.Shape) << c.Tokens;
    }
}

TEST_F(TExpressions, TypesAndTheFirstIncompatibleOperator)
{
    // The second number in Bad counts tokens, not characters: in a + ( 'y' * 2 ) the * is the
    // fifth token, hence 1:5. With two bad operators only the first is reported. The expression
    // has a type even then; for that sum it is Integer, as for its left operand.
    const struct {
        const char* Tokens;
        const char* Bad; // position of the first incompatible operator
        Byte Type;
    } cases[] = {
        {"'x' + 1", "1:2", tcString},
        {"v + 1", "", tcVariant},
        {"1 / 2", "", tcExtended},
        {"a + e", "", tcExtended},
        {"e * a", "", tcExtended},
        {"a div b", "", tcInteger},
        {"a < e", "", tcBoolean},
        {"s + 'c'", "", tcString},
        {"s - 'c'", "1:2", tcString},
        {"x + y", "1:2", tcBoolean},
        {"x and y", "", tcBoolean},
        {"not x", "", tcBoolean},
        {"unminus s", "1:1", tcString},
        {"( 'x' - 1 ) + ( 'y' * 2 )", "1:3", tcString},
        {"a + ( 'y' * 2 )", "1:5", tcInteger},
    };
    for (const auto& c : cases) {
        String bad;
        std::unique_ptr<TkvExpression> expression = Make(c.Tokens, &bad);
        EXPECT_EQ(bad.toStdString(), c.Bad) << c.Tokens;
        EXPECT_EQ(expression->TypeCode, c.Type) << c.Tokens;
    }
}

TEST_F(TExpressions, Values)
{
    // v holds the string 2, so v + 1 gives 3 as a double and v = 2 is true. strcat joins when one
    // side is a string but adds two numbers. Operators of equal priority run from the left: 6 or 3
    // is 7, and 7 xor 1 is 6; 1 shl 4 is 16, and 16 shr 2 is 4.
    const struct {
        const char* Tokens;
        Variant Value;
        TVarType Type;
    } cases[] = {
        {"1 / 2", Variant(0.5), varDouble},
        {"7 div 2", Variant(3), varInteger},
        {"7 mod 2", Variant(1), varInteger},
        {"a - b - c", Variant(3), varInteger},
        {"a + e", Variant(11.5), varDouble},
        {"s + 'c'", Variant("abc"), varString},
        {"'n' strcat 1", Variant("n1"), varString},
        {"1 strcat 2", Variant(3), varInteger},
        {"v + 1", Variant(3.0), varDouble},
        {"v = 2", Variant(true), varBoolean},
        {"a > b", Variant(true), varBoolean},
        {"a <> 10", Variant(false), varBoolean},
        {"unminus a + 1", Variant(-9), varInteger},
        {"not x", Variant(false), varBoolean},
        {"6 and 3", Variant(2), varInteger},
        {"6 or 3 xor 1", Variant(6), varInteger},
        {"1 shl 4 shr 2", Variant(4), varInteger},
    };
    for (const auto& c : cases) {
        const Variant value = Eval(c.Tokens);
        EXPECT_EQ(VarType(value), c.Type) << c.Tokens;
        EXPECT_TRUE(value == c.Value) << c.Tokens << " gave " << VarToStr(value).toStdString();
    }
}

TEST_F(TExpressions, DivisionByZeroRaises)
{
    EXPECT_THROW(Eval("a div 0"), EDivByZero);
    EXPECT_THROW(Eval("a mod 0"), EDivByZero);
    EXPECT_THROW(Eval("a / 0"), EZeroDivide);
}

TEST_F(TExpressions, ShortCircuitOnlyWithTwoBooleans)
{
    // x is true and y is false, so the left operand settles x or F and y and F, and F is not
    // called. With G the same left operands do not stop the call.
    const struct {
        const char* Tokens;
        Integer Calls;
    } cases[] = {
        {"x or F", 0}, {"y or F", 1}, {"y and F", 0}, {"x and F", 1},
        // A Variant operand evaluates both sides.
        {"x or G", 1}, {"y and G", 1},
    };
    for (const auto& c : cases) {
        Calls = 0;
        Eval(c.Tokens);
        EXPECT_EQ(Calls, c.Calls) << c.Tokens;
    }
}

TEST_F(TExpressions, InWithASetConstructorAndWithASetValue)
{
    // [1, 3..5]
    auto* set = new TkvSetExpression;
    // A null item turns its two neighbours into a range: 1, 3, null, 5 reads as 1, 3..5. That is
    // why 4 is a member below while 2 and 6 are not.
    set->Add(Arg(&Script, Variant(1)));
    set->Add(Arg(&Script, Variant(3)));
    set->Add(nullptr);
    set->Add(Arg(&Script, Variant(5)));
    // The variable holds the set as an array value with the same layout; the range mark becomes
    // Null at index 2, which the last check confirms.
    TkvVariable* held = Script.Var(QStringLiteral("held"), QStringLiteral("Variant"), set->GetValue());

    auto in = [&](const Variant& value, bool constructor) {
        TkvExpression expression(&Script);
        expression.AddOperand(value);
        expression.AddOperator(QStringLiteral("in"));
        if (constructor) {
            // The test deletes the original set itself, so the expression gets a copy of its own,
            // with the range mark passed on as null.
            auto* copy = new TkvSetExpression;
            for (Integer i = 0; i < set->Count(); ++i)
                copy->Add(set->Items(i) ? Arg(&Script, static_cast<TkvCustomVariable*>(set->Items(i))->GetValue()) : nullptr);
            expression.AddSet(copy);
        } else {
            expression.AddDesignator(Path(&Script, {held}));
        }
        EXPECT_EQ(expression.Finish(), String());
        EXPECT_EQ(expression.TypeCode, tcBoolean);
        return expression.GetValue().AsBoolean();
    };
    for (bool constructor : {true, false}) {
        EXPECT_TRUE(in(Variant(4), constructor));
        EXPECT_TRUE(in(Variant(1), constructor));
        EXPECT_TRUE(in(Variant(5), constructor));
        EXPECT_FALSE(in(Variant(2), constructor));
        EXPECT_FALSE(in(Variant(6), constructor));
    }
    EXPECT_TRUE(VarIsNull(VarArrayGet(held->Value, 2)));
    delete set;
}

TEST_F(TExpressions, IsTestsTheObjectsClass)
{
    Script.AddClass(TTestWidget::StaticClass(), QStringLiteral("TComponent"));
    Script.AddClass(TTestPanel::StaticClass(), QStringLiteral("TTestWidget"));
    TTestPanel panel(nullptr);
    TTestWidget widget(nullptr);
    // All three variables are declared as TTestWidget, so a True for p is TTestPanel can come only
    // from the class of the object it holds. n holds 0, no object, for which the operator gives
    // False instead of failing.
    Script.Var(QStringLiteral("p"), QStringLiteral("TTestWidget"), VarFromObject(&panel));
    Script.Var(QStringLiteral("w"), QStringLiteral("TTestWidget"), VarFromObject(&widget));
    Script.Var(QStringLiteral("n"), QStringLiteral("TTestWidget"), Variant(0));
    EXPECT_TRUE(Eval("p is TTestPanel").AsBoolean());
    EXPECT_TRUE(Eval("p is TTestWidget").AsBoolean());
    EXPECT_FALSE(Eval("w is TTestPanel").AsBoolean());
    EXPECT_FALSE(Eval("n is TTestWidget").AsBoolean());
    String bad;
    EXPECT_EQ(Make("w is TTestPanel", &bad)->TypeCode, tcBoolean);
    EXPECT_EQ(bad, String());
    // Class operands allow nothing else but = and <>.
    Make("w + p", &bad);
    EXPECT_EQ(bad, QStringLiteral("1:2"));
}

TEST_F(TExpressions, RewriteCompound)
{
    // Op is the operator with which a compound assignment of Rest to Target would do the same, and
    // Rest is what stays in the tree. An empty Op means there is no such form, and the tree is
    // left whole.
    const struct {
        const char* Target;
        const char* Tokens;
        const char* Op;
        const char* Rest;
    } cases[] = {
        {"a", "a + 1", "+", "1"},         {"a", "1 + a", "+", "1"},
        {"a", "a - b * c", "-", "(b * c)"}, {"a", "b - a", "", "(b - a)"},
        {"a", "a * 2", "*", "2"},         {"a", "2 * a", "*", "2"},
        {"e", "e / 2", "/", "2"},         {"e", "2 / e", "", "(2 / e)"},
        {"s", "s + 'x'", "+", "x"},       {"s", "'x' + s", "", "(x + s)"},
        {"v", "1 + v", "", "(1 + v)"},    {"a", "b + c", "", "(b + c)"},
        {"a", "a", "", "a"},              {"a", "a div 2", "", "(a div 2)"},
        {"v", "v strcat 1", "&", "1"},    {"a", "1 strcat a", "", "(1 + a)"},
    };
    // The target may stand on the right only where order does not matter: 1 + a becomes + with 1
    // for an Integer, but 'x' + s would join the other way round, and a Variant such as v may hold
    // a string. b - a and 2 / e depend on order as well.
    for (const auto& c : cases) {
        std::unique_ptr<TkvExpression> expression = Make(c.Tokens);
        std::unique_ptr<TkvDesignator> target(Path(&Script, {Script.Find(QString::fromLatin1(c.Target))}));
        EXPECT_EQ(expression->RewriteCompound(target.get()).toStdString(), c.Op) << c.Tokens;
        EXPECT_EQ(Shape(expression->Root).toStdString(), c.Rest) << c.Tokens;
    }
}

TEST_F(TExpressions, SingleOperandAndWritableExpressions)
{
    std::unique_ptr<TkvExpression> variable = Make("a");
    // The operand of a lone variable is the variable itself, so SetValue below writes to a.
    EXPECT_EQ(kvExpressionOperand(variable.get()), A);
    EXPECT_FALSE(variable->ReadOnly);
    variable->SetValue(Variant(77));
    EXPECT_TRUE(A->Value == Variant(77));

    std::unique_ptr<TkvExpression> constant = Make("5");
    EXPECT_EQ(kvExpressionOperand(constant.get()), constant->Root);
    EXPECT_TRUE(constant->ReadOnly);
    std::unique_ptr<TkvExpression> sum = Make("a + 1");
    EXPECT_EQ(kvExpressionOperand(sum.get()), nullptr);
    // Writing to an expression with an operator has no effect: a keeps the 77 from above.
    sum->SetValue(Variant(1));
    EXPECT_TRUE(A->Value == Variant(77));
}

TEST_F(TExpressions, NestingIsLimitedAndChainsAreNot)
{
    auto sum = [](Integer operands, const char* Op) {
        QStringList tokens(QStringLiteral("a"));
        for (Integer i = 1; i < operands; ++i)
            tokens << QString::fromLatin1(Op) + QStringLiteral(" a");
        return tokens.join(u' ');
    };
    // Four times the limit, which passes because operators of one priority in a row do not count
    // as nesting.
    const Integer terms = 4 * kvMaxExpressionDepth;
    std::unique_ptr<TkvExpression> chain(Expr(&Script, sum(terms, "+")));
    EXPECT_TRUE(chain->GetValue() == Variant(10 * terms));
    std::unique_ptr<TkvExpression> differences(Expr(&Script, sum(terms, "-")));
    // The first a counts plus and the other terms - 1 count minus: 10 - 10 * (terms - 1) = 10 * (2
    // - terms).
    EXPECT_TRUE(differences->GetValue() == Variant(10 * (2 - terms)));
    // Brackets and prefix operators are nesting, each level once.
    const String brackets = QStringLiteral("( ").repeated(kvMaxExpressionDepth) + QStringLiteral("a");
    EXPECT_NO_THROW(delete Expr(&Script, brackets + QStringLiteral(" )").repeated(kvMaxExpressionDepth)));
    // Each string goes one level past the limit, by a bracket, a prefix operator or a bracketed
    // right operand. None has a closing bracket, so the error must come from the openings alone.
    for (const String& deeper : {QStringLiteral("( ") + brackets, QStringLiteral("unminus ") + brackets,
                                 QStringLiteral("a + ( ") + brackets}) {
        try {
            delete Expr(&Script, deeper);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), SNestingTooDeep);
        }
    }
    // Right operands of a lower priority are nesting too, but only up to
    // the number of priorities.
    std::unique_ptr<TkvExpression> mixed(Expr(&Script, QStringLiteral("a = a + a * a + a * a = a")));
    EXPECT_EQ(Shape(mixed->Root), QStringLiteral("((a = ((a + (a * a)) + (a * a))) = a)"));
}
