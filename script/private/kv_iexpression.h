// Expression trees: operator and operand nodes put together by operator
// priority as the builder feeds the tokens in source order, type-checked
// once, and evaluated over Variants.
#pragma once

#include "kv_iinterpreter_p.h"

// Deepest nesting an expression may have: brackets, prefix operators,
// operators of different priorities, and the expressions inside its
// arguments, indexes and set constructors. A chain of binary operators
// (a + b - c ...) is no nesting: it is evaluated in a loop.
constexpr Integer kvMaxExpressionDepth = 512;

class TkvExpressionNode : public TkvCustomVariable {
    T_CLASS(TkvExpressionNode, TkvCustomVariable)
public:
    TkvExpressionNode() : TkvCustomVariable(String(), tcVariant, String()) {}
    ~TkvExpressionNode() override;
    // A smaller number binds tighter.
    virtual Integer Priority() const = 0;
    // The value as the test of a branch or loop: True or False, raising
    // when it is neither.
    virtual bool Test();

    TkvExpressionNode* Left = nullptr;
    TkvExpressionNode* Right = nullptr;
    TkvExpressionNode* ParentNode = nullptr;
    String SourcePos;
    // Nesting of the subtree: a chain link's left operand adds no level.
    Integer Height = 1;
    // A binary operator whose left operand is evaluated in the loop of the
    // chain above it rather than by recursion.
    bool ChainLink = false;
    // Where a constant or a plain variable holds its value: reading it has
    // no effect, so operators read it there without a copy. Nil for others.
    const Variant* Held = nullptr;
};

// A constant.
class TkvOperandNode : public TkvExpressionNode {
    T_CLASS(TkvOperandNode, TkvExpressionNode)
public:
    explicit TkvOperandNode(const Variant& AValue);
    Integer Priority() const override { return 0; }
};

class TkvDesignatorNode : public TkvOperandNode {
    T_CLASS(TkvDesignatorNode, TkvOperandNode)
public:
    explicit TkvDesignatorNode(TkvDesignator* ADesignator);
    ~TkvDesignatorNode() override;
    Variant GetValue() override { return ValueSlot ? *ValueSlot : FastRef->GetValue(); }
    void SetValue(const Variant& AValue) override { Designator->SetValue(AValue); }

    TkvDesignator* Designator;
    // The variable of a plain-variable designator, else the designator.
    TkvCustomVariable* FastRef;
    const Variant* ValueSlot; // FastRef's value, when it is a plain variable
};

// A call of a script procedure, run without the designator's virtual call.
class TkvCallNode final : public TkvDesignatorNode {
    T_CLASS(TkvCallNode, TkvDesignatorNode)
public:
    using TkvDesignatorNode::TkvDesignatorNode;
    Variant GetValue() override;
};

class TkvSetNode : public TkvOperandNode {
    T_CLASS(TkvSetNode, TkvOperandNode)
public:
    explicit TkvSetNode(TkvSetExpression* ASet);
    ~TkvSetNode() override;
    Variant GetValue() override { return Set->GetValue(); }

    TkvSetExpression* Set;
};

// Operator codes.
enum TkvOperatorCode : Byte {
    ocNone = 0,
    ocGreat = 1,
    ocLess = 2,
    ocLessEq = 3,
    ocGreatEq = 4,
    ocNonEq = 5,
    ocEq = 6,
    ocPlus = 7, // also "strcat"
    ocMinus = 8,
    ocOr = 9,
    ocXor = 10,
    ocMul = 11,
    ocDivFloat = 12,
    ocDivInt = 13,
    ocMod = 14,
    ocAnd = 15,
    ocShl = 16,
    ocShr = 17,
    ocLeftBracket = 18,
    ocRightBracket = 19,
    ocNot = 20,
    ocUnMinus = 21,
    ocIn = 22,
    ocIs = 23,
};

class TkvOperatorNode : public TkvExpressionNode {
    T_CLASS(TkvOperatorNode, TkvExpressionNode)
public:
    explicit TkvOperatorNode(Byte AOpCode);
    // The value of a chain link, given its left operand's value; a link's
    // GetValue evaluates the links below it on the left in a loop
    // (EvaluateChain). Other operators have a GetValue of their own.
    virtual Variant Apply(const Variant& LeftValue) { return LeftValue; }

    Byte OpCode;
    bool Logical = false; // both operands are Boolean
    // Where the operands hold their values, when both are held: a binary
    // operator reads them there without visiting the operand nodes.
    const Variant* LeftHeld = nullptr;
    const Variant* RightHeld = nullptr;

protected:
    Variant EvaluateChain();
};

// Makes the operator node of an intermediate-program operator word
// (compared ignoring case); nil for an unknown word.
TkvOperatorNode* kvCreateOperatorNode(const String& Word);

class TkvExpression final : public TkvCustomExpression {
    T_CLASS(TkvExpression, TkvCustomExpression)
public:
    explicit TkvExpression(TkvScript* AScript);
    ~TkvExpression() override;

    // Each added node takes the current SourcePos. Adding a node that makes
    // OuterDepth plus the tree's nesting exceed kvMaxExpressionDepth raises
    // "Nesting too deep".
    void AddOperator(const String& Word);
    void AddOperand(const Variant& AValue);
    void AddDesignator(TkvDesignator* ADesignator);
    void AddSet(TkvSetExpression* ASet);
    // Type-checks the tree and sets the expression's type; the position of
    // the first incompatible operator, empty when there is none.
    String Finish();

    Variant GetValue() override { return Root ? Root->GetValue() : Null(); }
    // GetValue as the test of a branch or loop.
    bool Test() { return Root ? Root->Test() : Null().AsBoolean(); }
    // Writes through the single designator of a writable expression.
    void SetValue(const Variant& AValue) override;
    // For "x := x op e" with D naming x: drops x and the operator from the
    // tree and gives "+", "-", "*", "/" or "&" (the string append); blank
    // when the form does not fit.
    String RewriteCompound(TkvDesignator* D);

    TkvExpressionNode* Root;
    TkvExpressionNode* Current;
    TkvScript* Script;
    String Source;    // the expression's source text
    String SourcePos; // position stamped on the nodes added next
    Integer OuterDepth = 0; // nesting of the expressions this one stands in

private:
    void AddNode(TkvExpressionNode* Node);
    void AddChild(TkvExpressionNode* Node);
    void AddBinary(TkvOperatorNode* Node);
    void CloseBracket(TkvExpressionNode* Bracket);
    void UpdateHeights(TkvExpressionNode* From);
    void SetRoot(TkvExpressionNode* NewRoot);
};

// The single operand of an expression: the variable of a plain-variable
// designator, another designator, or the constant node; nil when the top
// is an operator.
TkvCustomVariable* kvExpressionOperand(TkvCustomExpression* Expression);
// What reading Expression reads: its single operand, else its top node,
// else the expression itself.
TkvCustomVariable* kvExpressionTop(TkvCustomExpression* Expression);
