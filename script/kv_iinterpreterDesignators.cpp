// Designators (access paths), script procedure calls, the array and string
// index helpers and set constructors.
#include "kv_iconst.h"
#include "kv_iexpression.h"
#include "kv_iinterpreter_p.h"
#include "kv_istack.h"
#include "kv_itools.h"
#include "kv_xml.h"

#include <QVarLengthArray>

#include <cstring>
#include <utility>

TkvLateBinder kvLateBinder;

namespace {

// Room for the arguments of one step without touching the heap.
using TArgValues = QVarLengthArray<Variant, 8>;

TkvParamItem* ParamOf(TkvCustomVariable* Ref, Integer Index)
{
    return static_cast<TkvParamItem*>(Ref->Params(Index));
}

// The values of a recursive procedure's locals and parameters, put back
// when the step ends in any way. A few values stay on the native stack.
// Every call of a recursive procedure puts them back, so the values
// without storage of their own (numbers, Empty, Null) need no destructor.
class TSavedLocals {
public:
    // Saves nothing for nil or a procedure that is not running.
    explicit TSavedLocals(TkvProcVariable* Proc)
    {
        if (Proc && Proc->Executing)
            Save(Proc->SavedLocals());
    }
    ~TSavedLocals()
    {
        if (FLocals)
            Restore();
    }
    TSavedLocals(const TSavedLocals&) = delete;
    TSavedLocals& operator=(const TSavedLocals&) = delete;

    void Restore()
    {
        if (!FLocals)
            return;
        // Read again: the list is rebuilt when the local script changes.
        Variant* const* places = FLocals->Values.data();
        // Each saved value moves back by its bytes: a Variant holds nothing
        // that points into itself, and the saved copy is not used again.
        Variant* values = FValues;
        const size_t count = FCount;
        for (size_t i = 0; i < count; ++i) {
            Variant* place = places[i];
            if (!kvIsPlainValue(*place))
                place->~Variant();
            if (kvIsPlainValue(values[i]))
                new (place) Variant(kvCopyValue(values[i]));
            else
                std::memcpy(static_cast<void*>(place), values + i, sizeof(Variant));
        }
        if (values != Inline())
            ::operator delete(values);
        if (FTexts)
            RestoreTexts();
        FLocals = nullptr;
    }

private:
    static constexpr size_t InlineCount = 4;
    Variant* Inline() { return reinterpret_cast<Variant*>(FInline); }
    void Save(const TkvProcVariable::TLocals& Locals)
    {
        Variant* const* places = Locals.Values.data();
        const size_t count = Locals.Values.size();
        Variant* values = count > InlineCount ? static_cast<Variant*>(::operator new(count * sizeof(Variant))) : Inline();
        for (size_t i = 0; i < count; ++i)
            new (values + i) Variant(kvCopyValue(*places[i]));
        FLocals = &Locals;
        FValues = values;
        FCount = count;
        if (!Locals.Texts.empty())
            SaveTexts();
    }
    [[gnu::noinline]] void SaveTexts()
    {
        const std::vector<String*>& texts = FLocals->Texts;
        FTextCount = texts.size();
        FTexts = new String[FTextCount];
        for (size_t i = 0; i < FTextCount; ++i)
            FTexts[i] = *texts[i];
    }
    [[gnu::noinline]] void RestoreTexts()
    {
        String* const* texts = FLocals->Texts.data();
        for (size_t i = 0; i < FTextCount; ++i)
            *texts[i] = std::move(FTexts[i]);
        delete[] std::exchange(FTexts, nullptr);
    }

    const TkvProcVariable::TLocals* FLocals = nullptr; // nil when nothing is saved
    Variant* FValues;
    size_t FCount;
    alignas(Variant) unsigned char FInline[InlineCount * sizeof(Variant)];
    String* FTexts = nullptr; // owned, while saved
    size_t FTextCount;
};

void ClassifyRef(TkvDesignatorItem* Step)
{
    TkvCustomVariable* ref = Step->Ref;
    const Integer count = std::min(Step->Count(), ref->Count());
    for (Integer i = 0; i < count; ++i)
        Step->HasVarParams = Step->HasVarParams || ParamOf(ref, i)->IsVarParam;
    if (dynamic_cast<TkvDesignator*>(ref))
        Step->RefKind = TkvDesignatorItem::rkDesignator;
    else if (dynamic_cast<TkvProcVariable*>(ref))
        Step->RefKind = TkvDesignatorItem::rkProcedure;
    else if (dynamic_cast<TkvCustomHelper*>(ref))
        Step->RefKind = TkvDesignatorItem::rkHelper;
    else
        Step->RefKind = TkvDesignatorItem::rkOther;
}

// Several arguments, or macro parameters. Out of line: the single
// argument of most calls needs no room for the others.
[[gnu::noinline]] void StoreEachArgument(TkvDesignatorItem* Step, TkvCustomVariable* Ref, Integer Count)
{
    TArgValues values;
    for (Integer i = 0; i < Count; ++i) {
        auto* argument = static_cast<TkvExpression*>(Step->Argument(i));
        values.append(Ref->MacroParams ? Variant(argument->Source) : argument->GetValue());
    }
    for (Integer i = 0; i < Count; ++i)
        ParamOf(Ref, i)->SetValue(values[i]);
}

// Evaluates the step's arguments, all before any is stored: an argument
// may use the same item.
void StoreArguments(TkvDesignatorItem* Step, TkvCustomVariable* Ref)
{
    const Integer count = std::min(Step->Count(), Ref->Count());
    if (count == 0)
        return;
    if (count == 1 && !Ref->MacroParams) {
        ParamOf(Ref, 0)->SetValue(static_cast<TkvExpression*>(Step->Argument(0))->GetValue());
        return;
    }
    StoreEachArgument(Step, Ref, count);
}

void ReadVarParams(TkvDesignatorItem* Step, TkvCustomVariable* Ref, TArgValues& Values)
{
    const Integer count = std::min(Step->Count(), Ref->Count());
    for (Integer i = 0; i < count; ++i)
        if (ParamOf(Ref, i)->IsVarParam)
            Values.append(Ref->Params(i)->Value);
}

void WriteVarParams(TkvDesignatorItem* Step, TkvCustomVariable* Ref, const TArgValues& Values)
{
    const Integer count = std::min(Step->Count(), Ref->Count());
    qsizetype next = 0;
    for (Integer i = 0; i < count && next < Values.size(); ++i)
        if (ParamOf(Ref, i)->IsVarParam)
            Step->Argument(i)->SetValue(Values[next++]);
}

// A script procedure's call with the arguments of D's single step, when
// no argument goes to a var parameter (those are written back by the
// general path).
bool CallsDirectly(TkvDesignator* D)
{
    TkvDesignatorItem* step = D->Steps(0);
    if (step->RefKind == TkvDesignatorItem::rkUnknown)
        ClassifyRef(step);
    return !step->HasVarParams;
}

// Nesting of running script procedures, across all scripts.
Integer CallDepth = 0;

// The state one call changes, put back when the call ends in any way.
class TCallFrame {
public:
    explicit TCallFrame(TkvProcVariable* Proc)
        : FProc(Proc)
        , FLocal(Proc->LocalScript)
        , FMain(Proc->MainProgram())
        , FWasExecuting(Proc->Executing)
        , FLoopFlags(Byte(FLocal->BreakRequested) | Byte(FLocal->ContinueRequested) << 1)
    {
        if (CallDepth >= kvMaxCallDepth || kvStackExhausted())
            throw Exception(SCallDepthExceeded);
        FLocal->LetEventsThrough();
        ++CallDepth;
        FProc->Executing = true;
        if (FMain) {
            FActiveScope = FMain->ActiveScope;
            FMain->ActiveScope = FLocal;
        }
        // A recursive call shares the local script: a stray break or
        // continue of this call must not reach the caller's loop.
        FLocal->BreakRequested = false;
        FLocal->ContinueRequested = false;
        ClearRunFlags();
    }
    ~TCallFrame()
    {
        ClearRunFlags();
        FLocal->BreakRequested = FLoopFlags & 1;
        FLocal->ContinueRequested = FLoopFlags >> 1;
        if (FMain)
            FMain->ActiveScope = FActiveScope;
        FProc->Executing = FWasExecuting;
        --CallDepth;
    }
    TCallFrame(const TCallFrame&) = delete;
    TCallFrame& operator=(const TCallFrame&) = delete;

private:
    void ClearRunFlags()
    {
        FLocal->ExitRequested = false;
        FLocal->Terminated = false;
    }

    TkvProcVariable* FProc;
    TkvScript* FLocal;
    TkvScript* FMain;
    TkvScript* FActiveScope = nullptr;
    bool FWasExecuting;
    Byte FLoopFlags; // the caller's break (bit 0) and continue (bit 1)
};

// Runs the procedure's body with its parameters as they stand; a
// function's Result.
[[gnu::always_inline]] inline Variant RunProcedure(TkvProcVariable* Proc)
{
    {
        TCallFrame frame(Proc);
        Proc->LocalScript->RootStatement->RunBody();
    }
    // Result is a plain variable.
    return Proc->IsFunc ? kvCopyValue(Proc->Target->Value) : Null();
}

// A call of Proc with the arguments of D's single step, run in the
// caller's native frame: an expression's call of a script function costs
// one native call, not a chain of them. The top node of a single argument,
// Argument, is read straight into its Param; without them the arguments
// are stored the general way.
[[gnu::always_inline]] inline Variant CallDirectly(TkvDesignator* D, TkvProcVariable* Proc, TkvExpressionNode* Argument,
                                                   TkvParamItem* Param)
{
    TSavedLocals saved(Proc);
    if (Argument) {
        Variant value = Argument->GetValue();
        if (!Param->ReadOnly)
            kvMoveValue(Param->Value, value);
    } else {
        StoreArguments(D->Steps(0), Proc);
    }
    return RunProcedure(Proc);
}

// A call of a script procedure, its arguments stored the general way. Out
// of line, so that the designator's other forms need no call frame.
[[gnu::noinline]] Variant CallWithArguments(TkvDesignator* D)
{
    return CallDirectly(D, static_cast<TkvProcVariable*>(D->Steps(0)->Ref), nullptr, nullptr);
}

void PrepareCall(TkvCallDesignator* D)
{
    TkvDesignatorItem* step = D->Steps(0);
    if (!CallsDirectly(D)) {
        D->Path = TkvCallDesignator::cpGeneral;
        return;
    }
    D->Proc = static_cast<TkvProcVariable*>(step->Ref);
    TkvExpressionNode* argument =
        step->Count() == 1 ? static_cast<TkvExpression*>(step->Argument(0))->Root : nullptr;
    if (argument && D->Proc->Count() > 0 && !D->Proc->MacroParams) {
        D->Argument = argument;
        D->Param = ParamOf(D->Proc, 0);
    }
    D->Path = TkvCallDesignator::cpDirect;
}

// The first call, which settles the path, and the calls of the general path.
[[gnu::noinline]] Variant CallOtherwise(TkvCallDesignator* D)
{
    if (D->Path == TkvCallDesignator::cpUnknown) {
        PrepareCall(D);
        if (D->Path == TkvCallDesignator::cpDirect)
            return D->GetValue();
    }
    return D->TkvDesignator::GetValue();
}

[[gnu::always_inline]] inline Variant Call(TkvCallDesignator* D)
{
    if (D->Path != TkvCallDesignator::cpDirect) [[unlikely]]
        return CallOtherwise(D);
    return CallDirectly(D, D->Proc, D->Argument, D->Param);
}

// The fast forms, shared by the designator classes and by a general
// designator that late binding turned into one of them.
Variant ReadStringChar(TkvDesignator* D)
{
    return Variant(kvCharAt(static_cast<TkvStringVariable*>(D->Target)->Text, D->IndexExpr->GetValue()));
}

void WriteStringChar(TkvDesignator* D, const Variant& Value)
{
    auto* target = static_cast<TkvStringVariable*>(D->Target);
    if (!target->ReadOnly)
        target->Text = kvReplaceChar(target->Text, D->IndexExpr->GetValue(), Value);
}

TkvCustomVariable* PrepareArrayHelper(TkvDesignator* D)
{
    TkvDesignatorItem* indexes = D->IndexList;
    TArgValues values;
    for (Integer i = 0; i < indexes->Count(); ++i)
        values.append(indexes->Argument(i)->GetValue());
    auto* helper = static_cast<TkvCustomHelper*>(D->ArrayHelper);
    helper->ParentRef = D->Target;
    for (Integer i = 0; i < values.size() && i < helper->Count(); ++i)
        helper->Params(i)->SetValue(values[i]);
    return helper;
}

} // namespace

// ---------------------------------------------------------------------------

TkvDesignator::TkvDesignator(TkvScript* AScript)
    : TkvCustomVariable(String(), tcVariant, String())
    , Script(AScript)
{
}

TkvDesignator::~TkvDesignator()
{
    delete PendingNode;
}

TkvDesignatorItem* TkvDesignator::AddStep(TkvCustomVariable* ARef, const String& ASourcePos)
{
    auto* step = new TkvDesignatorItem(ARef, ASourcePos);
    Add(step);
    return step;
}

void TkvDesignator::Finalize()
{
    HelperStep = nullptr;
    if (StepCount() == 0)
        return;
    const TkvCustomVariable* last = Steps(StepCount() - 1)->Ref;
    TypeCode = last->TypeCode;
    TypeName = last->TypeName;
    ReadOnly = last->ReadOnly;
    if (TypeCode == tcConstructor) {
        TypeCode = tcClass;
        TypeName = StepCount() > 1 ? Steps(StepCount() - 2)->Ref->TypeName : String();
    }
    TkvCustomVariable* first = Steps(0)->Ref;
    Kind = dkGeneral;
    if (StepCount() == 1 && (dynamic_cast<TkvVariable*>(first) || dynamic_cast<TkvParamItem*>(first))) {
        Kind = dkVariable;
        Target = first;
    } else if (StepCount() == 1 && dynamic_cast<TkvProcVariable*>(first)) {
        Kind = dkCall;
    } else if (StepCount() == 2 && dynamic_cast<TkvStringVariable*>(first) && Steps(1)->Count() > 0) {
        Kind = dkString;
        Target = first;
        IndexExpr = Steps(1)->Argument(0);
    } else if (StepCount() == 2 && dynamic_cast<TkvVariable*>(first) && first->TypeCode == tcArray && first->Target) {
        Kind = dkArray;
        Target = first;
        ArrayHelper = first->Target;
        IndexList = Steps(1);
    }
}

void TkvDesignator::TakeOver(TkvDesignator* Other)
{
    SwapItems(Other);
    HelperStep = nullptr;
    Other->HelperStep = nullptr;
    Kind = Other->Kind;
    IndexExpr = Other->IndexExpr;
    ArrayHelper = Other->ArrayHelper;
    IndexList = Other->IndexList;
    TypeCode = Other->TypeCode;
    TypeName = Other->TypeName;
    ReadOnly = Other->ReadOnly;
    Target = Other->Target;
}

TkvDesignator* kvFinalizeDesignator(TkvDesignator* Designator)
{
    Designator->Finalize();
    TkvDesignator* fast;
    switch (Designator->Kind) {
    case dkVariable: fast = new TkvVariableDesignator(Designator->Script); break;
    case dkString: fast = new TkvStringDesignator(Designator->Script); break;
    case dkArray: fast = new TkvArrayDesignator(Designator->Script); break;
    case dkCall: fast = new TkvCallDesignator(Designator->Script); break;
    default: return Designator;
    }
    fast->TakeOver(Designator);
    delete Designator;
    return fast;
}

void TkvDesignator::ResolvePending()
{
    // kvLateBinder rebuilds the path now that the values on it are known.
    TkvDesignator* built = kvLateBinder(Script, PendingNode);
    TakeOver(built);
    delete built;
    delete PendingNode;
    PendingNode = nullptr;
}

Variant TkvDesignator::GetValue()
{
    return HelperStep ? CallHelper(HelperStep) : Evaluate(false, Variant());
}

void TkvDesignator::SetValue(const Variant& AValue)
{
    Evaluate(true, AValue);
}

inline bool TkvDesignator::IsPlainHelperCall(TkvDesignatorItem* Step)
{
    if (Step->RefKind == TkvDesignatorItem::rkUnknown)
        ClassifyRef(Step);
    return Step->RefKind == TkvDesignatorItem::rkHelper && !Step->HasVarParams;
}

// The read of a single step that calls a helper: EvaluateStep's work for
// a first step, without the state that other steps need.
Variant TkvDesignator::CallHelper(TkvDesignatorItem* Step)
{
    auto* helper = static_cast<TkvCustomHelper*>(Step->Ref);
    StoreArguments(Step, helper);
    helper->ParentRef = nullptr;
    if (helper->ParentValue.VType() != varNull)
        helper->ParentValue = Null();
    helper->Prog = Script;
    helper->WantResult = WantResult;
    return helper->GetValue();
}

Variant TkvDesignator::Evaluate(bool Write, const Variant& Assigned)
{
    if (PendingNode)
        ResolvePending();
    switch (Kind) {
    case dkVariable:
        if (Write)
            Target->SetValue(Assigned);
        return Write ? Variant() : Target->GetValue();
    case dkString:
        if (Write)
            WriteStringChar(this, Assigned);
        return Write ? Variant() : ReadStringChar(this);
    case dkArray:
        if (Write)
            PrepareArrayHelper(this)->SetValue(Assigned);
        return Write ? Variant() : PrepareArrayHelper(this)->GetValue();
    case dkCall:
        if (!Write && CallsDirectly(this))
            return CallWithArguments(this);
        break;
    default: break;
    }
    if (!Write && StepCount() == 1)
        if (TkvDesignatorItem* step = Steps(0); IsPlainHelperCall(step)) {
            HelperStep = step;
            return CallHelper(step);
        }
    return EvaluateSteps(Write, Assigned);
}

Variant TkvDesignator::EvaluateSteps(bool Write, const Variant& Assigned)
{
    Variant current = Null();
    TkvCustomVariable* prev = nullptr;
    const Integer last = StepCount() - 1;
    for (Integer k = 0; k <= last; ++k)
        current = EvaluateStep(k, last, Write, Assigned, prev, current);
    return current;
}

Variant TkvDesignator::EvaluateStep(Integer Index, Integer Last, bool Write, const Variant& Assigned,
                                    TkvCustomVariable*& Prev, const Variant& Current)
{
    TkvDesignatorItem* step = Steps(Index);
    TkvCustomVariable* ref = step->Ref;
    if (step->RefKind == TkvDesignatorItem::rkUnknown)
        ClassifyRef(step);
    if (step->RefKind == TkvDesignatorItem::rkDesignator) {
        Prev = ref;
        return ref->GetValue();
    }
    TSavedLocals saved(step->RefKind == TkvDesignatorItem::rkProcedure ? static_cast<TkvProcVariable*>(ref) : nullptr);
    StoreArguments(step, ref);
    if (step->RefKind == TkvDesignatorItem::rkHelper) {
        auto* helper = static_cast<TkvCustomHelper*>(ref);
        helper->ParentRef = Prev;
        helper->ParentValue = Current;
        helper->Prog = Script;
    }
    Prev = ref;
    Variant result;
    if (Write && Index == Last) {
        ref->SetValue(Assigned);
    } else {
        ref->WantResult = Index < Last || WantResult;
        result = ref->GetValue();
    }
    if (!step->HasVarParams)
        return result;
    // The callee's var parameters are read before a recursive call's locals
    // are put back, then given to the arguments.
    TArgValues varValues;
    ReadVarParams(step, ref, varValues);
    saved.Restore();
    WriteVarParams(step, ref, varValues);
    return result;
}

Variant TkvCallDesignator::GetValue()
{
    return Call(this);
}

Variant TkvCallNode::GetValue()
{
    return Call(static_cast<TkvCallDesignator*>(Designator));
}

Variant TkvProcVariable::GetValue()
{
    return RunProcedure(this);
}

Variant TkvStringDesignator::GetValue()
{
    return ReadStringChar(this);
}

void TkvStringDesignator::SetValue(const Variant& AValue)
{
    WriteStringChar(this, AValue);
}

Variant TkvArrayDesignator::GetValue()
{
    return PrepareArrayHelper(this)->GetValue();
}

void TkvArrayDesignator::SetValue(const Variant& AValue)
{
    PrepareArrayHelper(this)->SetValue(AValue);
}

// ---------------------------------------------------------------------------
// Index helpers.

TkvArrayHelper::TkvArrayHelper(const String& AName, const String& ATypeName, Byte ATypeCode, Integer Dimensions)
    : TkvCustomHelper(AName, ATypeCode, ATypeName)
{
    const Integer count = Dimensions < 0 ? 3 : Dimensions;
    for (Integer i = 0; i < count; ++i)
        Add(new TkvParamItem(QStringLiteral("p%1").arg(i), tcInteger, QStringLiteral("Integer"), Dimensions < 0 && i > 0,
                             false));
}

bool TkvArrayHelper::Indexes(const Variant& Array, Integer (&Index)[3], Integer& Count) const
{
    Count = VarArrayDimCount(Array);
    if (Count < 1 || Count > 3 || Count > this->Count())
        return false;
    for (Integer i = 0; i < Count; ++i)
        Index[i] = kvToInteger(Params(i)->Value);
    return true;
}

Variant TkvArrayHelper::GetValue()
{
    const Variant& array = ParentRef->Value;
    Integer index[3];
    Integer count;
    if (!Indexes(array, index, count))
        return Null();
    switch (count) {
    case 1: return VarArrayGet(array, index[0]);
    case 2: return VarArrayGet(array, index[0], index[1]);
    default: return VarArrayGet(array, index[0], index[1], index[2]);
    }
}

void TkvArrayHelper::SetValue(const Variant& AValue)
{
    Variant& array = ParentRef->Value;
    Integer index[3];
    Integer count;
    if (!Indexes(array, index, count))
        return;
    switch (count) {
    case 1: VarArrayPut(array, AValue, index[0]); break;
    case 2: VarArrayPut(array, AValue, index[0], index[1]); break;
    default: VarArrayPut(array, AValue, index[0], index[1], index[2]); break;
    }
}

TkvStringHelper::TkvStringHelper()
    : TkvCustomHelper(QStringLiteral("__StringHelper"), tcChar, QStringLiteral("Char"))
{
    Add(new TkvParamItem(QStringLiteral("p0"), tcInteger, QStringLiteral("Integer"), false, false));
}

Variant TkvStringHelper::GetValue()
{
    return Variant(kvCharAt(ParentValue.AsString(), Params(0)->Value));
}

void TkvStringHelper::SetValue(const Variant& AValue)
{
    ParentRef->SetValue(Variant(kvReplaceChar(ParentValue.AsString(), Params(0)->Value, AValue)));
}

namespace {

qsizetype CheckedCharIndex(const String& S, const Variant& Index)
{
    const Integer position = kvToInteger(Index);
    if (position < 1 || position > S.size())
        throw ERangeError(SIndexOutOfRange);
    return position - 1;
}

} // namespace

String kvCharAt(const String& S, const Variant& Index)
{
    return String(S[CheckedCharIndex(S, Index)]);
}

String kvReplaceChar(const String& S, const Variant& Index, const Variant& Value)
{
    const qsizetype at = CheckedCharIndex(S, Index);
    const String text = Value.AsString();
    if (text.isEmpty())
        return S;
    String result = S;
    result[at] = text[0];
    return result;
}

// ---------------------------------------------------------------------------
// Set constructors.

Variant TkvSetExpression::GetValue()
{
    Variant values = VarArrayCreate({0, Count() - 1}, varVariant);
    for (Integer i = 0; i < Count(); ++i)
        VarArrayPut(values, Element(i) ? Element(i)->GetValue() : Null(), i);
    return values;
}

bool TkvSetExpression::Contains(const Variant& AValue)
{
    for (Integer i = 0; i < Count(); ++i) {
        if (i + 2 < Count() && !Element(i + 1)) {
            if (Element(i)->GetValue() <= AValue && AValue <= Element(i + 2)->GetValue())
                return true;
            i += 2;
        } else if (Element(i) && AValue == Element(i)->GetValue()) {
            return true;
        }
    }
    return false;
}
