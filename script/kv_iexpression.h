// Expression trees: operator and operand nodes put together by operator
// priority as the builder feeds the tokens in source order, type-checked
// once, and evaluated over Variants.
#pragma once

#include "kv_iinterpreter_p.h"

// Deepest tree an expression may grow to. Together with kvMaxCallDepth it
// bounds the native stack a running script can take.
constexpr Integer kvMaxExpressionDepth = 100;

class TkvExpressionNode : public TkvCustomVariable {
    T_CLASS(TkvExpressionNode, TkvCustomVariable)
public:
    TkvExpressionNode() : TkvCustomVariable(String(), tcVariant, String()) {}
    ~TkvExpressionNode() override;
    // A smaller number binds tighter.
    virtual Integer Priority() const = 0;

    TkvExpressionNode* Left = nullptr;
    TkvExpressionNode* Right = nullptr;
    TkvExpressionNode* ParentNode = nullptr;
    String SourcePos;
    Integer Height = 1; // levels of the subtree below and including this node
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
    Variant GetValue() override { return FastRef->GetValue(); }
    void SetValue(const Variant& AValue) override { Designator->SetValue(AValue); }

    TkvDesignator* Designator;
    // The variable of a plain-variable designator, else the designator.
    TkvCustomVariable* FastRef;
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
    explicit TkvOperatorNode(Byte AOpCode) : OpCode(AOpCode) {}

    Byte OpCode;
    bool Logical = false; // both operands are Boolean
};

// Makes the operator node of an intermediate-program operator word
// (compared ignoring case); nil for an unknown word.
TkvOperatorNode* kvCreateOperatorNode(const String& Word);

class TkvExpression : public TkvCustomExpression {
    T_CLASS(TkvExpression, TkvCustomExpression)
public:
    explicit TkvExpression(TkvScript* AScript);
    ~TkvExpression() override;

    // Each added node takes the current SourcePos. Adding a node that makes
    // the tree deeper than kvMaxExpressionDepth raises "Nesting too deep".
    void AddOperator(const String& Word);
    void AddOperand(const Variant& AValue);
    void AddDesignator(TkvDesignator* ADesignator);
    void AddSet(TkvSetExpression* ASet);
    // Type-checks the tree and sets the expression's type; the position of
    // the first incompatible operator, empty when there is none.
    String Finish();

    Variant GetValue() override { return Root ? Root->GetValue() : Null(); }
    // Writes through the single designator of a writable expression.
    void SetValue(const Variant& AValue) override;
    // For "x := x op e" with D naming x: drops x and the operator from the
    // tree and gives "+", "-", "*" or "/"; blank when the form does not fit.
    String RewriteCompound(TkvDesignator* D);

    TkvExpressionNode* Root;
    TkvExpressionNode* Current;
    TkvScript* Script;
    String Source;    // the expression's source text
    String SourcePos; // position stamped on the nodes added next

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
