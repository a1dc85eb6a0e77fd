#include "kv_iexpression.h"

#include "kv_iconst.h"
#include "kv_itools.h"

#include <algorithm>

TkvExpressionNode::~TkvExpressionNode()
{
    delete Left;
    delete Right;
}

namespace {

Byte ConstantTypeCode(const Variant& Value)
{
    switch (VarType(Value)) {
    case varBoolean: return tcBoolean;
    case varSingle:
    case varDouble:
    case varCurrency: return tcExtended;
    case varString:
    case varOleStr: return tcString;
    default: return tcInteger;
    }
}

} // namespace

TkvOperandNode::TkvOperandNode(const Variant& AValue)
{
    Value = AValue;
    TypeCode = ConstantTypeCode(AValue);
}

TkvDesignatorNode::TkvDesignatorNode(TkvDesignator* ADesignator)
    : TkvOperandNode(Null())
    , Designator(ADesignator)
    , FastRef(ADesignator->Kind == dkVariable ? ADesignator->Target : ADesignator)
{
    Name = ADesignator->Name;
    TypeCode = ADesignator->TypeCode;
    TypeName = ADesignator->TypeName;
    ReadOnly = ADesignator->ReadOnly;
}

TkvDesignatorNode::~TkvDesignatorNode()
{
    delete Designator;
}

TkvSetNode::TkvSetNode(TkvSetExpression* ASet)
    : TkvOperandNode(Null())
    , Set(ASet)
{
    TypeCode = tcVariant;
}

TkvSetNode::~TkvSetNode()
{
    delete Set;
}

// ---------------------------------------------------------------------------
// Operator nodes.

#define KV_OPERATOR_NODE(Self, Code, Prio, Body)                                \
    class Self : public TkvOperatorNode {                                       \
        T_CLASS(Self, TkvOperatorNode)                                          \
    public:                                                                     \
        Self() : TkvOperatorNode(Code) {}                                       \
        Integer Priority() const override { return Prio; }                      \
        Variant GetValue() override Body                                        \
    };

#define KV_BINARY_NODE(Self, Code, Prio, Result)                                \
    KV_OPERATOR_NODE(Self, Code, Prio, {                                        \
        const Variant l = Left->GetValue();                                     \
        const Variant r = Right->GetValue();                                    \
        return Result;                                                          \
    })

KV_OPERATOR_NODE(TNoneNode, ocNone, 7, { return Left ? Left->GetValue() : Null(); })
KV_BINARY_NODE(TGreatNode, ocGreat, 4, Variant(VarCompareValue(l, r) == vrGreaterThan))
KV_BINARY_NODE(TLessNode, ocLess, 4, Variant(VarCompareValue(l, r) == vrLessThan))
KV_BINARY_NODE(TLessEqNode, ocLessEq, 4, Variant(l <= r))
KV_BINARY_NODE(TGreatEqNode, ocGreatEq, 4, Variant(l >= r))
KV_BINARY_NODE(TNonEqNode, ocNonEq, 4, Variant(VarCompareValue(l, r) != vrEqual))
KV_BINARY_NODE(TEqNode, ocEq, 4, Variant(VarCompareValue(l, r) == vrEqual))
KV_BINARY_NODE(TPlusNode, ocPlus, 3, l + r)
KV_BINARY_NODE(TStrCatNode, ocPlus, 3, VarIsStr(l) ? Variant(l.AsString() + VarToStr(r)) : l + r)
KV_BINARY_NODE(TMinusNode, ocMinus, 3, l - r)
KV_OPERATOR_NODE(TOrNode, ocOr, 3, {
    const Variant l = Left->GetValue();
    if (Logical)
        return l.AsBoolean() ? l : Right->GetValue();
    return VarOp(l, Right->GetValue(), opOr);
})
KV_BINARY_NODE(TXorNode, ocXor, 3, VarOp(l, r, opXor))
KV_BINARY_NODE(TMulNode, ocMul, 2, l * r)
KV_BINARY_NODE(TDivFloatNode, ocDivFloat, 2, l / r)
KV_BINARY_NODE(TDivIntNode, ocDivInt, 2, VarOp(l, r, opIntDivide))
KV_BINARY_NODE(TModNode, ocMod, 2, VarOp(l, r, opModulus))
KV_OPERATOR_NODE(TAndNode, ocAnd, 2, {
    const Variant l = Left->GetValue();
    if (Logical)
        return l.AsBoolean() ? Right->GetValue() : l;
    return VarOp(l, Right->GetValue(), opAnd);
})
KV_BINARY_NODE(TShlNode, ocShl, 2, VarOp(l, r, opShiftLeft))
KV_BINARY_NODE(TShrNode, ocShr, 2, VarOp(l, r, opShiftRight))
// An unclosed bracket passes its content on.
KV_OPERATOR_NODE(TLeftBracketNode, ocLeftBracket, 6, { return Left ? Left->GetValue() : Null(); })
KV_OPERATOR_NODE(TRightBracketNode, ocRightBracket, 5, { return Null(); })
KV_OPERATOR_NODE(TNotNode, ocNot, 1, { return VarNot(Left->GetValue()); })
KV_OPERATOR_NODE(TUnMinusNode, ocUnMinus, 1, { return -Left->GetValue(); })

namespace {

bool IsEmptyElement(const Variant& Value)
{
    return VarIsNull(Value) || VarIsEmpty(Value);
}

// Membership in a set value held in a Variant array: (low, empty, high)
// is a range, any other element is compared for equality.
bool SetValueContains(const Variant& Set, const Variant& Value)
{
    if (!VarIsArray(Set))
        throw EVariantInvalidOpError();
    const Integer high = VarArrayHighBound(Set, 1);
    for (Integer i = VarArrayLowBound(Set, 1); i <= high; ++i) {
        const Variant element = VarArrayGet(Set, i);
        if (i + 2 <= high && IsEmptyElement(VarArrayGet(Set, i + 1))) {
            if (element <= Value && Value <= VarArrayGet(Set, i + 2))
                return true;
            i += 2;
        } else if (Value == element) {
            return true;
        }
    }
    return false;
}

} // namespace

KV_OPERATOR_NODE(TInNode, ocIn, 4, {
    if (auto* set = dynamic_cast<TkvSetNode*>(Right))
        return Variant(set->Set->Contains(Left->GetValue()));
    const Variant r = Right->GetValue();
    return Variant(SetValueContains(r, Left->GetValue()));
})

KV_OPERATOR_NODE(TIsNode, ocIs, 4, {
    const TObject* obj = kvVarToObject(Left->GetValue());
    const auto* designator = dynamic_cast<TkvDesignatorNode*>(Right);
    const auto* cls = designator ? dynamic_cast<TkvClassVariable*>(designator->Designator->Steps(0)->Ref) : nullptr;
    return Variant(obj && cls && obj->InheritsFrom(cls->ClassRef));
})

TkvOperatorNode* kvCreateOperatorNode(const String& Word)
{
    const String word = Word.toUpper();
    if (word.isEmpty()) return new TNoneNode;
    if (word == u">") return new TGreatNode;
    if (word == u"<") return new TLessNode;
    if (word == u"<=") return new TLessEqNode;
    if (word == u">=") return new TGreatEqNode;
    if (word == u"<>") return new TNonEqNode;
    if (word == u"=") return new TEqNode;
    if (word == u"+") return new TPlusNode;
    if (word == u"STRCAT") return new TStrCatNode;
    if (word == u"-") return new TMinusNode;
    if (word == u"OR") return new TOrNode;
    if (word == u"XOR") return new TXorNode;
    if (word == u"*") return new TMulNode;
    if (word == u"/") return new TDivFloatNode;
    if (word == u"DIV") return new TDivIntNode;
    if (word == u"MOD") return new TModNode;
    if (word == u"AND") return new TAndNode;
    if (word == u"SHL") return new TShlNode;
    if (word == u"SHR") return new TShrNode;
    if (word == u"(") return new TLeftBracketNode;
    if (word == u")") return new TRightBracketNode;
    if (word == u"NOT") return new TNotNode;
    if (word == u"UNMINUS") return new TUnMinusNode;
    if (word == u"IN") return new TInNode;
    if (word == u"IS") return new TIsNode;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Building the tree.

TkvExpression::TkvExpression(TkvScript* AScript)
    : Root(new TNoneNode)
    , Current(Root)
    , Script(AScript)
{
}

TkvExpression::~TkvExpression()
{
    delete Root;
}

void TkvExpression::AddNode(TkvExpressionNode* Node)
{
    Node->SourcePos = SourcePos;
    AddChild(Node);
}

void TkvExpression::AddChild(TkvExpressionNode* Node)
{
    TkvExpressionNode* parent = Current;
    if (parent->Right) {
        delete Node;
        throw Exception(SIncompatibleTypes);
    }
    (parent->Left ? parent->Right : parent->Left) = Node;
    Node->ParentNode = parent;
    Current = Node;
    UpdateHeights(parent);
}

void TkvExpression::UpdateHeights(TkvExpressionNode* From)
{
    for (TkvExpressionNode* node = From; node; node = node->ParentNode)
        node->Height = 1 + std::max(node->Left ? node->Left->Height : 0, node->Right ? node->Right->Height : 0);
    // The root holder adds one level of its own.
    if (Root->Height > kvMaxExpressionDepth + 1)
        throw Exception(SNestingTooDeep);
}

void TkvExpression::AddOperand(const Variant& AValue)
{
    AddNode(new TkvOperandNode(AValue));
}

void TkvExpression::AddDesignator(TkvDesignator* ADesignator)
{
    AddNode(new TkvDesignatorNode(ADesignator));
}

void TkvExpression::AddSet(TkvSetExpression* ASet)
{
    AddNode(new TkvSetNode(ASet));
}

void TkvExpression::AddOperator(const String& Word)
{
    TkvOperatorNode* node = kvCreateOperatorNode(Word);
    if (!node)
        throw Exception(SInvalidLanguage);
    node->SourcePos = SourcePos;
    switch (node->OpCode) {
    case ocLeftBracket:
    case ocUnMinus:
    case ocNot: AddChild(node); break;
    case ocRightBracket: CloseBracket(node); break;
    default:
        if (Current == Root)
            AddChild(node);
        else
            AddBinary(node);
    }
}

void TkvExpression::CloseBracket(TkvExpressionNode* Bracket)
{
    delete Bracket;
    TkvExpressionNode* open = Current;
    while (open && open->Priority() <= 5)
        open = open->ParentNode;
    auto* opening = dynamic_cast<TLeftBracketNode*>(open);
    if (!opening)
        throw Exception(SIncompatibleTypes);
    TkvExpressionNode* parent = opening->ParentNode;
    TkvExpressionNode* content = opening->Left;
    (parent->Left == opening ? parent->Left : parent->Right) = content;
    opening->Left = nullptr;
    delete opening;
    if (content)
        content->ParentNode = parent;
    Current = content ? content : parent;
    UpdateHeights(parent);
}

void TkvExpression::AddBinary(TkvOperatorNode* Node)
{
    TkvExpressionNode* below = Current;
    TkvExpressionNode* above = Current->ParentNode;
    if (dynamic_cast<TLeftBracketNode*>(Current)) {
        below = nullptr;
        above = Current;
    }
    // Equal priorities climb, so binary operators associate to the left.
    while (Node->Priority() >= above->Priority()) {
        below = above;
        above = above->ParentNode;
    }
    if (!below) {
        AddChild(Node);
        return;
    }
    (above->Left == below ? above->Left : above->Right) = Node;
    Node->ParentNode = above;
    Node->Left = below;
    below->ParentNode = Node;
    Current = Node;
    UpdateHeights(Node);
}

// ---------------------------------------------------------------------------
// Type check.

namespace {

bool IsRelational(Byte Code)
{
    return Code >= ocGreat && Code <= ocEq;
}

bool AllowedFor(Byte LeftType, Byte Code)
{
    switch (LeftType) {
    case tcBoolean:
        return Code == ocNonEq || Code == ocEq || Code == ocOr || Code == ocXor || Code == ocAnd || Code == ocNot;
    case tcChar:
    case tcString: return IsRelational(Code) || Code == ocPlus || Code == ocIn;
    case tcClass:
    case tcArray: return Code == ocNonEq || Code == ocEq;
    default: return true;
    }
}

TkvTypeRec TypeOf(const TkvExpressionNode* Node)
{
    return Node ? TkvTypeRec(Node->TypeCode, Node->TypeName) : TkvTypeRec(tcVariant, String());
}

// Checks the subtree and sets the operators' types; the position of the
// first invalid operator, children before their parent, left before right.
String CheckTypes(TkvExpressionNode* Node, const TkvScript* Script)
{
    auto* op = dynamic_cast<TkvOperatorNode*>(Node);
    if (!op)
        return String();
    String bad = CheckTypes(Node->Left, Script);
    const String badRight = CheckTypes(Node->Right, Script);
    if (bad.isEmpty())
        bad = badRight;
    const TkvTypeRec left = TypeOf(Node->Left);
    const TkvTypeRec right = TypeOf(Node->Right);
    op->Logical = left.Code == tcBoolean && right.Code == tcBoolean;
    op->TypeCode = left.Code;
    op->TypeName = left.Name;
    if (op->OpCode == ocLeftBracket)
        return bad;
    const bool prefix = op->OpCode == ocNot || op->OpCode == ocUnMinus;
    const bool complete = Node->Left && (prefix || Node->Right);
    const bool valid = complete
        && ((op->OpCode == ocIs && left.Code == tcClass && right.Code == tcClass)
            || (kvTypesCompatible(left, right, Script) && AllowedFor(left.Code, op->OpCode)));
    if ((left.Code == tcInteger && right.Code == tcExtended) || (left.Code == tcExtended && right.Code == tcInteger)
        || (op->OpCode == ocDivFloat && left.Code == tcInteger && right.Code == tcInteger))
        op->TypeCode = tcExtended;
    if (IsRelational(op->OpCode) || op->OpCode == ocIn || op->OpCode == ocIs)
        op->TypeCode = tcBoolean;
    if (op->TypeCode != left.Code)
        op->TypeName.clear();
    if (bad.isEmpty() && !valid)
        bad = op->SourcePos;
    return bad;
}

TkvDesignatorNode* SingleDesignator(TkvExpressionNode* Root)
{
    return dynamic_cast<TkvDesignatorNode*>(Root);
}

} // namespace

void TkvExpression::SetRoot(TkvExpressionNode* NewRoot)
{
    Root = NewRoot;
    Current = NewRoot;
    if (Root)
        Root->ParentNode = nullptr;
    const TkvTypeRec type = TypeOf(Root);
    TypeCode = type.Code;
    TypeName = Root ? Root->TypeName : String();
    const TkvDesignatorNode* designator = SingleDesignator(Root);
    ReadOnly = !designator || designator->Designator->ReadOnly;
}

String TkvExpression::Finish()
{
    TkvExpressionNode* holder = Root;
    TkvExpressionNode* top = holder->Left;
    holder->Left = nullptr;
    delete holder;
    Root = top;
    if (Root)
        Root->ParentNode = nullptr;
    const String bad = CheckTypes(Root, Script);
    SetRoot(Root);
    return bad;
}

void TkvExpression::SetValue(const Variant& AValue)
{
    if (!ReadOnly)
        SingleDesignator(Root)->Designator->SetValue(AValue);
}

namespace {

bool NamesVariable(const TkvExpressionNode* Node, const TkvCustomVariable* Variable)
{
    const auto* node = dynamic_cast<const TkvDesignatorNode*>(Node);
    return node && node->Designator->Kind == dkVariable && node->Designator->Target == Variable;
}

} // namespace

String TkvExpression::RewriteCompound(TkvDesignator* D)
{
    auto* top = dynamic_cast<TkvOperatorNode*>(Root);
    if (!top || !(top->OpCode == ocPlus || top->OpCode == ocMinus || top->OpCode == ocMul || top->OpCode == ocDivFloat))
        return String();
    const String op = top->OpCode == ocPlus ? QStringLiteral("+")
        : top->OpCode == ocMinus            ? QStringLiteral("-")
        : top->OpCode == ocMul              ? QStringLiteral("*")
                                            : QStringLiteral("/");
    TkvCustomVariable* variable = D->Target;
    if (NamesVariable(top->Left, variable)) {
        TkvExpressionNode* rest = top->Right;
        top->Right = nullptr;
        delete top;
        SetRoot(rest);
        return op;
    }
    const bool commutes = top->OpCode == ocPlus || top->OpCode == ocMul;
    if (commutes && NamesVariable(top->Right, variable) && variable->TypeCode != tcString
        && variable->TypeCode != tcVariant) {
        TkvExpressionNode* rest = top->Left;
        top->Left = nullptr;
        delete top;
        SetRoot(rest);
        return op;
    }
    return String();
}

TkvCustomVariable* kvExpressionOperand(TkvCustomExpression* Expression)
{
    auto* expression = dynamic_cast<TkvExpression*>(Expression);
    if (!expression || !expression->Root)
        return nullptr;
    if (auto* designator = dynamic_cast<TkvDesignatorNode*>(expression->Root))
        return designator->Designator->Kind == dkVariable ? designator->Designator->Target : designator->Designator;
    return dynamic_cast<TkvOperandNode*>(expression->Root);
}
