/*
 * Builds, checks and evaluates expression trees. Operands and operators arrive in source order,
 * and TkvExpression hangs each one relative to Current by its priority. Finish then removes the
 * root holder and lets CheckTypes set the operators' types. GetValue of the root computes the
 * result; chains of left operands such as a + b + c are evaluated, checked and freed in loops, so
 * their length costs no recursion. Held points at a value that can be read in place, and
 * TypeOperator copies these pointers into the operators, so that shortcut opens only after Finish.
 */
#include "kv_iexpression.h"

#include "kv_iconst.h"
#include "kv_itools.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

TkvExpressionNode::~TkvExpressionNode()
{
    // A long chain hangs on the left: it is freed link by link.
    TkvExpressionNode* left = Left;
    while (left && left->ChainLink) {
        TkvExpressionNode* next = left->Left;
        // Detached before the delete, so that the link's own destructor finds nothing on its left.
        // Without this a sum of 10000 terms would nest its destructors almost as deep.
        left->Left = nullptr;
        delete left;
        left = next;
    }
    // What is left is the first node that is no link, such as the a in a + b + c, or nothing.
    delete left;
    delete Right;
}

bool TkvExpressionNode::Test()
{
    const Variant value = GetValue();
    // A Boolean is read from its raw bits; other types go through the conversion.
    return value.VType() == varBoolean ? value.Bits() != 0 : value.AsBoolean();
}

namespace {

// Whatever the cases do not name counts as an integer constant, Null included.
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
    // The constant lives in the node itself, so operators may read it through this pointer for as
    // long as the node exists.
    Held = &Value;
}

// For a plain variable, FastRef is the variable itself and ValueSlot the place where its value
// lies. For other designators, such as a member access, FastRef is the designator and there is no
// slot, so the value has to be fetched by evaluation.
TkvDesignatorNode::TkvDesignatorNode(TkvDesignator* ADesignator)
    : TkvOperandNode(Null())
    , Designator(ADesignator)
    , FastRef(ADesignator->Kind == dkVariable ? ADesignator->Target : ADesignator)
    , ValueSlot(ADesignator->Kind == dkVariable ? kvValueSlot(ADesignator->Target) : nullptr)
{
    // Replaces the pointer to the node's own Value set by the base constructor, which would show
    // operators the Null passed there. It is null when there is no slot, and operators then call
    // GetValue.
    Held = ValueSlot;
    Name = ADesignator->Name;
    TypeCode = ADesignator->TypeCode;
    TypeName = ADesignator->TypeName;
    ReadOnly = ADesignator->ReadOnly;
}

TkvDesignatorNode::~TkvDesignatorNode()
{
    // The node owns the designator it was given, as the set node below owns its set.
    delete Designator;
}

TkvSetNode::TkvSetNode(TkvSetExpression* ASet)
    : TkvOperandNode(Null())
    , Set(ASet)
{
    // A set has no single value to read in place. TInNode recognizes this node class and asks the
    // set itself.
    Held = nullptr;
    TypeCode = tcVariant;
}

TkvSetNode::~TkvSetNode()
{
    delete Set;
}

// ---------------------------------------------------------------------------
// Operator nodes.

namespace {

// A link first evaluates its left operand and then combines that value with the right one in
// Apply. Only operators working in this order can be run by the loop in EvaluateChain; prefix
// operators and brackets have just one operand.
bool IsChainOperator(Byte Code)
{
    switch (Code) {
    case ocNone:
    case ocLeftBracket:
    case ocRightBracket:
    case ocNot:
    case ocUnMinus:
    case ocIn: // evaluates its right operand first
    case ocIs: return false;
    default: return true;
    }
}

} // namespace

TkvOperatorNode::TkvOperatorNode(Byte AOpCode)
    : OpCode(AOpCode)
{
    ChainLink = IsChainOperator(AOpCode);
}

// Body is the entire evaluation. A lower Prio binds tighter: 1 for not and the unary minus, 2 for
// the multiplying operators, 3 for the adding ones, 4 for comparisons, in and is. The values 5 to
// 7 belong to the brackets and the root holder and stop the climbing while the tree is built.
#define KV_OPERATOR_NODE(Self, Code, Prio, Body)                                \
    class Self : public TkvOperatorNode {                                       \
        T_CLASS(Self, TkvOperatorNode)                                          \
    public:                                                                     \
        Self() : TkvOperatorNode(Code) {}                                       \
        Integer Priority() const override { return Prio; }                      \
        Variant GetValue() override Body                                        \
    };

// A chain link: l is the left operand's value. Its own value calls its
// Apply directly when the left operand is no link.
#define KV_LINK_NODE(Self, Code, Prio, Body)                                    \
    class Self : public TkvOperatorNode {                                       \
        T_CLASS(Self, TkvOperatorNode)                                          \
    public:                                                                     \
        Self() : TkvOperatorNode(Code) {}                                       \
        Integer Priority() const override { return Prio; }                      \
        Variant Apply(const Variant& l) override Body                           \
        Variant GetValue() override                                             \
        {                                                                       \
            return Left->ChainLink ? EvaluateChain() : Self::Apply(Left->GetValue()); \
        }                                                                       \
    };

// A binary operator of l and r. When both operands are held, they are
// read in place: neither can change the other. Members adds declarations
// to the class.
#define KV_BINARY_NODE_WITH(Self, Code, Prio, Result, Members)                  \
    class Self : public TkvOperatorNode {                                       \
        T_CLASS(Self, TkvOperatorNode)                                          \
    public:                                                                     \
        Self() : TkvOperatorNode(Code) {}                                       \
        Integer Priority() const override { return Prio; }                      \
        Variant Apply(const Variant& l) override                                \
        {                                                                       \
            if (Right->Held)                                                    \
                return Compute(l, *Right->Held);                                \
            return Compute(l, Right->GetValue());                               \
        }                                                                       \
        Variant GetValue() override                                             \
        {                                                                       \
            return LeftHeld ? Compute(*LeftHeld, *RightHeld) : Evaluate();      \
        }                                                                       \
                                                                                \
    private:                                                                    \
        static Variant Compute(const Variant& l, const Variant& r) { return Result; } \
        /* Out of line: the held operands' path needs no frame of its own. */   \
        [[gnu::noinline]] Variant Evaluate()                                    \
        {                                                                       \
            return Left->ChainLink ? EvaluateChain() : Self::Apply(Left->GetValue()); \
        }                                                                       \
                                                                                \
    public:                                                                     \
        Members                                                                 \
    };

// The empty last argument means no extra members.
#define KV_BINARY_NODE(Self, Code, Prio, Result) KV_BINARY_NODE_WITH(Self, Code, Prio, Result, )

// A comparison: as a test of held operands it gives its condition without
// a Variant in between.
#define KV_COMPARE_NODE(Self, Code, Condition)                                  \
    KV_BINARY_NODE_WITH(Self, Code, 4, Variant(Condition), bool Test() override { \
        if (!LeftHeld)                                                          \
            return TkvExpressionNode::Test();                                   \
        const Variant& l = *LeftHeld;                                           \
        const Variant& r = *RightHeld;                                          \
        return Condition;                                                       \
    })

namespace {

// Two Integers, the everyday operands, are compared and added here, the
// way the Variant operators would, without the call.
bool BothIntegers(const Variant& l, const Variant& r)
{
    return l.VType() == varInteger && r.VType() == varInteger;
}

bool BothDoubles(const Variant& l, const Variant& r)
{
    return l.VType() == varDouble && r.VType() == varDouble;
}

// Valid only when the Variant holds a Double, which BothDoubles establishes first; the bits are
// reinterpreted, not converted.
double Real(const Variant& Value)
{
    return std::bit_cast<double>(Value.Bits());
}

// div and mod of two Integers as the Variant operators give them; a zero
// divisor goes to them for their error.
Variant IntegerDivOrMod(const Variant& l, const Variant& r, TVarOp Op)
{
    const Int64 a = l.Bits();
    const Int64 b = r.Bits();
    if (b == 0)
        return VarOp(l, r, Op);
    // The remainder by -1 is always 0 and is answered without dividing. Otherwise it takes the
    // sign of the dividend: -7 mod 2 gives -1.
    if (Op == opModulus)
        return Variant(int(b == -1 ? 0 : a % b));
    // The quotient can leave the Integer range: -2147483648 div -1 is 2147483648. It is computed
    // in 64 bits and, unlike the remainder, not cast to int.
    return kvIntegerSum(a / b);
}

} // namespace

// The operator classes. "and" and "or" with two Boolean operands (Logical) skip the right one when
// the left decides: False and F does not call F. Without Logical both are evaluated and combined
// by VarOp. The string append turns its right operand into text, so 'a' and 5 give 'a5', while
// plus leaves a mixed pair to kvAdd.
KV_OPERATOR_NODE(TNoneNode, ocNone, 7, { return Left ? Left->GetValue() : Null(); })
KV_COMPARE_NODE(TGreatNode, ocGreat, BothIntegers(l, r) ? l.Bits() > r.Bits() : VarCompareValue(l, r) == vrGreaterThan)
KV_COMPARE_NODE(TLessNode, ocLess, BothIntegers(l, r) ? l.Bits() < r.Bits() : VarCompareValue(l, r) == vrLessThan)
KV_COMPARE_NODE(TLessEqNode, ocLessEq, BothIntegers(l, r) ? l.Bits() <= r.Bits() : l <= r)
KV_COMPARE_NODE(TGreatEqNode, ocGreatEq, BothIntegers(l, r) ? l.Bits() >= r.Bits() : l >= r)
KV_COMPARE_NODE(TNonEqNode, ocNonEq, BothIntegers(l, r) ? l.Bits() != r.Bits() : VarCompareValue(l, r) != vrEqual)
KV_COMPARE_NODE(TEqNode, ocEq, BothIntegers(l, r) ? l.Bits() == r.Bits() : VarCompareValue(l, r) == vrEqual)
KV_BINARY_NODE(TPlusNode, ocPlus, 3, BothIntegers(l, r) ? kvIntegerSum(l.Bits() + r.Bits()) : kvAdd(l, r))
KV_BINARY_NODE(TStrCatNode, ocPlus, 3, VarIsStr(l) ? Variant(kvConcat(l.AsString(), VarToStr(r))) : kvAdd(l, r))
KV_BINARY_NODE(TMinusNode, ocMinus, 3, BothIntegers(l, r) ? kvIntegerSum(l.Bits() - r.Bits()) : l - r)
KV_LINK_NODE(TOrNode, ocOr, 3, {
    if (Logical)
        return l.AsBoolean() ? l : Right->GetValue();
    return VarOp(l, Right->GetValue(), opOr);
})
KV_BINARY_NODE(TXorNode, ocXor, 3, VarOp(l, r, opXor))
KV_BINARY_NODE(TMulNode, ocMul, 2, BothDoubles(l, r) ? Variant(Real(l) * Real(r)) : l * r)
KV_BINARY_NODE(TDivFloatNode, ocDivFloat, 2, l / r)
KV_BINARY_NODE(TDivIntNode, ocDivInt, 2, BothIntegers(l, r) ? IntegerDivOrMod(l, r, opIntDivide) : VarOp(l, r, opIntDivide))
KV_BINARY_NODE(TModNode, ocMod, 2, BothIntegers(l, r) ? IntegerDivOrMod(l, r, opModulus) : VarOp(l, r, opModulus))
KV_LINK_NODE(TAndNode, ocAnd, 2, {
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

// The links from the innermost up. While the value is a text that the
// links add to, it grows in place: a long sum of texts costs no copy per term.
Variant TkvOperatorNode::EvaluateChain()
{
    // Collected from the outermost link inwards: for a + b + c the list holds the link adding c,
    // then the one adding b, and the walk ends at a. The loop below therefore runs from the end of
    // the list.
    QVarLengthArray<TkvOperatorNode*, 32> links;
    TkvExpressionNode* node = this;
    for (; node->ChainLink; node = node->Left)
        links.append(static_cast<TkvOperatorNode*>(node));
    Variant value = node->GetValue();
    String text;
    bool isText = false; // the value is held in text
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        TkvOperatorNode* link = links[i];
        if (isText && link->OpCode == ocPlus) {
            const Variant right = link->Right->GetValue();
            // A plain plus appends only when the right operand is a text as well. The string
            // append accepts any value and turns it into text.
            if (VarIsStr(right) || dynamic_cast<TStrCatNode*>(link)) {
                const String tail = VarToStr(right);
                // The length is summed in 64 bits and checked before the text grows.
                kvCheckStringSize(Int64(text.size()) + tail.size());
                text += tail;
                continue;
            }
            // A text plus something else follows the rules of kvAdd, whose result may no longer be
            // a text. The accumulator is emptied and the loop goes on with value.
            value = kvAdd(Variant(std::exchange(text, String())), right);
            isText = false;
            continue;
        }
        // Any operator other than a plus needs the left operand as a Variant again.
        if (isText) {
            value = Variant(std::exchange(text, String()));
            isText = false;
        }
        value = link->Apply(value);
        // Worth switching only when another link follows, hence i > 0. If that link is no plus,
        // the step above switches back.
        if (link->OpCode == ocPlus && VarIsStr(value) && i > 0) {
            text = value.AsString();
            // Gives up the Variant's share of the string data. While two owners share it, the
            // first append would have to copy the whole text.
            value = Variant();
            isText = true;
        }
    }
    // The last link may have appended to the text, in which case value is empty and the result
    // lies in text.
    return isText ? Variant(text) : value;
}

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
    // Example: the elements 1, empty, 5, 8 mean the range 1 to 5 and the single value 8. At the
    // first element the empty second one marks a range; i then jumps to the third and the loop
    // step moves on to 8.
    for (Integer i = VarArrayLowBound(Set, 1); i <= high; ++i) {
        const Variant element = VarArrayGet(Set, i);
        // The bound keeps a marker near the end from being read as a range whose upper limit is
        // missing.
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

// A set written in the expression tests the value itself. Anything else is evaluated first and
// must be a Variant array; only then is the left operand evaluated, which is why "in" cannot be a
// chain link.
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
    // Matching is done in upper case, so operator words are found in any spelling. An unknown word
    // gives nullptr, which AddOperator reports as an invalid language definition. The caller owns
    // the returned node.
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

// Used for operands. AddOperator sets the position itself, because its nodes can also enter the
// tree through AddBinary.
void TkvExpression::AddNode(TkvExpressionNode* Node)
{
    Node->SourcePos = SourcePos;
    AddChild(Node);
}

void TkvExpression::AddChild(TkvExpressionNode* Node)
{
    TkvExpressionNode* parent = Current;
    if (parent->Right) {
        // Both sides of the parent are taken, so the node never enters the tree and must be freed
        // here before the exception leaves.
        delete Node;
        throw Exception(SIncompatibleTypes);
    }
    (parent->Left ? parent->Right : parent->Left) = Node;
    Node->ParentNode = parent;
    // What comes next hangs under this node: after an operator that is its operand.
    Current = Node;
    // The node already belongs to the tree, so if the depth check throws, it is freed together
    // with it.
    UpdateHeights(parent);
}

void TkvExpression::UpdateHeights(TkvExpressionNode* From)
{
    for (TkvExpressionNode* node = From; node; node = node->ParentNode) {
        const Integer left = node->Left ? node->Left->Height : 0;
        const Integer right = node->Right ? node->Right->Height : 0;
        // A link's left side adds no level, since chains are walked in loops; its right side does.
        // With operands at height 1, a + b + c has height 2 however many terms follow, while a +
        // (b + c) has height 3.
        node->Height = node->ChainLink ? std::max(left, right + 1) : 1 + std::max(left, right);
    }
    // Neither the root holder nor the operands' own level is nesting.
    if (OuterDepth + Root->Height - 2 > kvMaxExpressionDepth)
        throw Exception(SNestingTooDeep);
}

void TkvExpression::AddOperand(const Variant& AValue)
{
    AddNode(new TkvOperandNode(AValue));
}

void TkvExpression::AddDesignator(TkvDesignator* ADesignator)
{
    if (dynamic_cast<TkvCallDesignator*>(ADesignator))
        AddNode(new TkvCallNode(ADesignator));
    else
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
    // An opening bracket and the prefix operators wait for an operand and are hung in like one. A
    // closing bracket never becomes part of the tree.
    switch (node->OpCode) {
    case ocLeftBracket:
    case ocUnMinus:
    case ocNot: AddChild(node); break;
    case ocRightBracket: CloseBracket(node); break;
    default:
        // The root holder has no parent, which AddBinary would need. The operator then gets what
        // follows as its left operand, its right side stays empty, and TypeOperator finds it
        // incomplete.
        if (Current == Root)
            AddChild(node);
        else
            AddBinary(node);
    }
}

void TkvExpression::CloseBracket(TkvExpressionNode* Bracket)
{
    // The closing node only selected this method; it is freed first so that the error path below
    // needs no cleanup.
    delete Bracket;
    TkvExpressionNode* open = Current;
    // Climbs out of the operators inside the brackets and stops at the opening bracket, priority
    // 6, or at the root holder, priority 7. Arriving at the holder means that no bracket is open.
    while (open && open->Priority() <= 5)
        open = open->ParentNode;
    auto* opening = dynamic_cast<TLeftBracketNode*>(open);
    if (!opening)
        throw Exception(SIncompatibleTypes);
    TkvExpressionNode* parent = opening->ParentNode;
    // The content takes the bracket's place in the parent, and the link to it is cut before the
    // bracket is deleted, so that the delete does not free the content as well.
    TkvExpressionNode* content = opening->Left;
    (parent->Left == opening ? parent->Left : parent->Right) = content;
    opening->Left = nullptr;
    delete opening;
    if (content)
        content->ParentNode = parent;
    // The content now counts as one finished operand. In (a + b) * c Current is the plus, and
    // AddBinary starts comparing at its parent, so the multiplication takes the whole sum as its
    // left operand. Empty brackets fall back to the parent.
    Current = content ? content : parent;
    UpdateHeights(parent);
}

void TkvExpression::AddBinary(TkvOperatorNode* Node)
{
    // below becomes the left operand of the new operator and above its parent. The climb ends at
    // the first ancestor that binds more weakly, at the latest at an open bracket or the root
    // holder.
    TkvExpressionNode* below = Current;
    TkvExpressionNode* above = Current->ParentNode;
    // Directly after an opening bracket there is no left operand yet, and the operator must stay
    // inside the bracket.
    if (dynamic_cast<TLeftBracketNode*>(Current)) {
        below = nullptr;
        above = Current;
    }
    // Equal priorities climb, so binary operators associate to the left.
    while (Node->Priority() >= above->Priority()) {
        // In a - b + c the climb starts at b and passes the minus, as 3 >= 3, giving (a - b) + c.
        // In a + b * c it stops at once, as 2 is below 3, and the product takes only b.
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
    // Relies on the comparison codes lying next to each other between ocGreat and ocEq.
    return Code >= ocGreat && Code <= ocEq;
}

// Looks at the left operand's type alone; whether the right one fits is decided by
// kvTypesCompatible. Booleans have no order, and classes and arrays can only be tested for
// equality. Types not listed, such as numbers and variants, allow every operator.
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

// A missing operand counts as an untyped variant, so prefix operators can be checked like the
// binary ones.
TkvTypeRec TypeOf(const TkvExpressionNode* Node)
{
    return Node ? TkvTypeRec(Node->TypeCode, Node->TypeName) : TkvTypeRec(tcVariant, String());
}

// Sets the operator's type from its operands'; false when they do not fit it.
bool TypeOperator(TkvOperatorNode* Op, const TkvScript* Script)
{
    const TkvTypeRec left = TypeOf(Op->Left);
    const TkvTypeRec right = TypeOf(Op->Right);
    // Switches on the short evaluation of "and" and "or". A variant that merely happens to hold a
    // Boolean at run time does not.
    Op->Logical = left.Code == tcBoolean && right.Code == tcBoolean;
    // Both pointers are set or neither, since the operators test only LeftHeld before reading
    // both.
    if (Op->Left && Op->Right && Op->Left->Held && Op->Right->Held) {
        Op->LeftHeld = Op->Left->Held;
        Op->RightHeld = Op->Right->Held;
    }
    Op->TypeCode = left.Code;
    Op->TypeName = left.Name;
    if (Op->OpCode == ocLeftBracket)
        return true;
    const bool prefix = Op->OpCode == ocNot || Op->OpCode == ocUnMinus;
    const bool complete = Op->Left && (prefix || Op->Right);
    // "is" has its own condition, because AllowedFor grants classes nothing but equality.
    const bool valid = complete
        && ((Op->OpCode == ocIs && left.Code == tcClass && right.Code == tcClass)
            || (kvTypesCompatible(left, right, Script) && AllowedFor(left.Code, Op->OpCode)));
    // An Integer combined with a real gives a real, and so does "/" between two Integers, as 1 / 2
    // shows.
    if ((left.Code == tcInteger && right.Code == tcExtended) || (left.Code == tcExtended && right.Code == tcInteger)
        || (Op->OpCode == ocDivFloat && left.Code == tcInteger && right.Code == tcInteger))
        Op->TypeCode = tcExtended;
    // Has to follow the numeric rule: comparing an Integer with a real was just typed as real and
    // must end up Boolean.
    if (IsRelational(Op->OpCode) || Op->OpCode == ocIn || Op->OpCode == ocIs)
        Op->TypeCode = tcBoolean;
    // The name was taken from the left operand and no longer describes a changed type.
    if (Op->TypeCode != left.Code)
        Op->TypeName.clear();
    return valid;
}

// Checks the subtree and sets the operators' types; the position of the
// first invalid operator, children before their parent, left before right.
// The links of a chain are checked in a loop, from the innermost up.
String CheckTypes(TkvExpressionNode* Node, const TkvScript* Script)
{
    auto* op = dynamic_cast<TkvOperatorNode*>(Node);
    if (!op)
        return String();
    std::vector<TkvOperatorNode*> links; // outermost first
    TkvExpressionNode* start = op;
    for (; start && start->ChainLink; start = start->Left)
        links.push_back(static_cast<TkvOperatorNode*>(start));
    // For a chain this descends into the node below the innermost link; for an operator that is no
    // link, straight into its left operand.
    String bad = CheckTypes(links.empty() ? op->Left : start, Script);
    // An operator that is no link is treated as a chain of one, so the same loop checks it.
    if (links.empty())
        links.push_back(op);
    // From the innermost link outwards, because each operator derives its type from that of its
    // left operand.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const String badRight = CheckTypes((*it)->Right, Script);
        if (bad.isEmpty())
            bad = badRight;
        // TypeOperator stands first in the condition so that it runs for every operator. The
        // others still get their types after an error was found, while only the first position is
        // kept.
        if (!TypeOperator(*it, Script) && bad.isEmpty())
            bad = (*it)->SourcePos;
    }
    return bad;
}

TkvDesignatorNode* SingleDesignator(TkvExpressionNode* Root)
{
    return dynamic_cast<TkvDesignatorNode*>(Root);
}

} // namespace

// Does not free the former root; callers have already dealt with it. Type and name are copied from
// the new root, so its operators must have been checked before.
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
    // Only a lone designator that is itself writable can be assigned to. SetValue relies on this
    // and uses the designator without testing for null.
    ReadOnly = !designator || designator->Designator->ReadOnly;
}

// Meant to run once, after the last operand: a second call would take the real top operator for
// the holder and remove it. An empty result means that no invalid operator position was found.
String TkvExpression::Finish()
{
    TkvExpressionNode* holder = Root;
    TkvExpressionNode* top = holder->Left;
    // Cut first, as deleting the holder would otherwise free the whole tree.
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

// Recognizes the right side of x := x + e, reduces the tree to e and returns the operator for the
// compound form. An empty result leaves the tree as it was.
String TkvExpression::RewriteCompound(TkvDesignator* D)
{
    // Only the topmost operator counts: in x + a + b its left side is x + a and not x, so nothing
    // is rewritten.
    auto* top = dynamic_cast<TkvOperatorNode*>(Root);
    if (!top || !(top->OpCode == ocPlus || top->OpCode == ocMinus || top->OpCode == ocMul || top->OpCode == ocDivFloat))
        return String();
    // The string append shares the code of "+" but not its rule: its
    // compound form must keep appending, and it does not commute.
    const bool appends = dynamic_cast<TStrCatNode*>(top) != nullptr;
    const String op = appends       ? QStringLiteral("&")
        : top->OpCode == ocPlus     ? QStringLiteral("+")
        : top->OpCode == ocMinus    ? QStringLiteral("-")
        : top->OpCode == ocMul      ? QStringLiteral("*")
                                    : QStringLiteral("/");
    TkvCustomVariable* variable = D->Target;
    if (NamesVariable(top->Left, variable)) {
        // For x := x - 5 the 5 is detached and becomes the root, while the minus is deleted
        // together with the node that names x.
        TkvExpressionNode* rest = top->Right;
        top->Right = nullptr;
        delete top;
        SetRoot(rest);
        return op;
    }
    // n := 2 * n can become a multiplication of n by 2, but 5 - n stays as it is. Texts are left
    // out because 'a' + s differs from s + 'a', and variants because they may hold a text at run
    // time.
    const bool commutes = (top->OpCode == ocPlus && !appends) || top->OpCode == ocMul;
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

// Finds the object to ask directly for the value: the lone operand if there is one, otherwise the
// top operator. The expression itself is returned when it is empty or of another class. Nothing is
// handed over; the result stays with its owner.
TkvCustomVariable* kvExpressionTop(TkvCustomExpression* Expression)
{
    if (TkvCustomVariable* operand = kvExpressionOperand(Expression))
        return operand;
    auto* expression = dynamic_cast<TkvExpression*>(Expression);
    return expression && expression->Root ? static_cast<TkvCustomVariable*>(expression->Root) : Expression;
}

TkvCustomVariable* kvExpressionOperand(TkvCustomExpression* Expression)
{
    auto* expression = dynamic_cast<TkvExpression*>(Expression);
    if (!expression || !expression->Root)
        return nullptr;
    // Tested before the general operand below, because a designator node is an operand node too. A
    // plain variable is returned itself, skipping both node and designator.
    if (auto* designator = dynamic_cast<TkvDesignatorNode*>(expression->Root))
        return designator->Designator->Kind == dkVariable ? designator->Designator->Target : designator->Designator;
    // Constants and sets are returned as their node; an operator at the top gives nullptr.
    return dynamic_cast<TkvOperandNode*>(expression->Root);
}
