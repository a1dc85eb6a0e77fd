// Statements: blocks, assignments, calls, branches, loops, try, and the
// flags by which break, continue and exit travel.
#include "kv_iexpression.h"

#include "Cleanup.h"
#include "kv_iinterpreter_p.h"
#include "kv_itools.h"

#include <bit>
#include <new>

TkvStatement::TkvStatement(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName)
    : Program(AProgram)
    , SourcePos(ASourcePos)
    , UnitName(AUnitName)
{
}

// The statements of a block of several, each while the program is not
// terminated, up to a break, continue or exit. Kept out of line: the
// single statement of most blocks runs without this loop's set-up.
[[gnu::noinline]] void TkvStatement::ExecuteEach(Integer Count)
{
    TkvScript* program = Program;
    for (Integer i = 0;;) {
        Child(i)->Execute();
        if (++i == Count
            || (program->BreakRequested | program->ContinueRequested | program->ExitRequested | program->Terminated))
            return;
    }
}

// A test is a compiled expression, read without its virtual call.
inline bool TkvStatement::IsTrue(TkvCustomExpression* Test)
{
    return static_cast<TkvExpression*>(Test)->Test();
}

void TkvStatement::EndLoop(const TLoopTurns& Turns) const
{
    Program->BreakRequested = false;
    Program->LetEventsThrough(TLoopTurns::Batch - Turns.Left);
}

[[gnu::noinline]] bool TkvStatement::RunHookedLine()
{
    RunLine();
    return Terminated();
}

// ---------------------------------------------------------------------------

TkvAssignmentStmt::~TkvAssignmentStmt()
{
    delete AssignTarget;
    delete AssignSource;
}

void TkvAssignmentStmt::Prepare()
{
    WriteTo = AssignTarget->Kind == dkVariable ? AssignTarget->Target : AssignTarget;
    ReadFrom = kvExpressionTop(AssignSource);
    WriteSlot = kvValueSlot(WriteTo);
    Compound = IsCompound();
}

Variant TkvAssignmentStmt::Combine(const Variant&, const Variant& Operand) const
{
    return Operand;
}

// Inline: a return runs it without a second call. A value stored into a
// plain variable's place, the everyday case, runs here; the others out of
// line.
inline void TkvAssignmentStmt::Assign()
{
    if (RunLineStops())
        return;
    if (!WriteSlot || Compound) {
        AssignOtherwise();
        return;
    }
    Variant value = ReadFrom->GetValue();
    if (!WriteTo->ReadOnly)
        kvMoveValue(*WriteSlot, value);
}

void TkvAssignmentStmt::AssignOtherwise()
{
    if (!Compound) {
        WriteTo->SetValue(ReadFrom->GetValue());
        return;
    }
    const Variant current = WriteTo->GetValue();
    WriteTo->SetValue(Combine(current, ReadFrom->GetValue()));
}

void TkvAssignmentStmt::Execute()
{
    Assign();
}

void TkvReturnStmt::Execute()
{
    Assign();
    Program->ExitRequested = true;
}

Variant TkvAssignPlusStmt::Combine(const Variant& Current, const Variant& Operand) const
{
    return kvAdd(Current, Operand);
}

void TkvAssignPlusStmt::Prepare()
{
    TkvAssignmentStmt::Prepare();
    FText = dynamic_cast<TkvStringVariable*>(WriteTo);
}

void TkvAssignPlusStmt::Execute()
{
    if (FText && !FText->ReadOnly)
        AppendToString();
    else if (WriteSlot && !WriteTo->ReadOnly)
        AddToVariable();
    else
        TkvAssignmentStmt::Execute();
}

void TkvAssignPlusStmt::AppendToString()
{
    if (RunLineStops())
        return;
    // The operand may change the variable; the sum uses the value before.
    String current = FText->Text;
    const Variant operand = ReadFrom->GetValue();
    if (!JoinsAsText(operand) || !current.isSharedWith(FText->Text)) {
        FText->SetValue(Combine(Variant(current), operand));
        return;
    }
    current.clear();
    const String tail = VarToStr(operand);
    kvCheckStringSize(Int64(FText->Text.size()) + tail.size());
    FText->Text.append(tail);
}

Variant TkvAssignConcatStmt::Combine(const Variant& Current, const Variant& Operand) const
{
    return VarIsStr(Current) ? Variant(kvConcat(Current.AsString(), VarToStr(Operand))) : kvAdd(Current, Operand);
}

namespace {

// The operands that kvAdd joins as texts.
bool IsText(const Variant& Value)
{
    return Value.VType() == varString || Value.VType() == varOleStr;
}

} // namespace

void TkvAssignPlusStmt::AddToVariable()
{
    if (RunLineStops())
        return;
    // The operand may change the variable; the sum uses the value before.
    const TVarType type = WriteSlot->VType();
    if (!Variant::IsBitsType(type)) {
        AddToStorage();
        return;
    }
    const Int64 bits = WriteSlot->Bits();
    const Variant operand = ReadFrom->GetValue();
    // Two Integers or two Doubles add here, as the Variant operator would.
    if (type == operand.VType() && type == varInteger)
        *WriteSlot = kvIntegerSum(bits + operand.Bits());
    else if (type == operand.VType() && type == varDouble)
        *WriteSlot = Variant(std::bit_cast<double>(bits) + std::bit_cast<double>(operand.Bits()));
    else
        AddToNumber(Variant::FromBits(type, bits), operand);
}

void TkvAssignPlusStmt::AddToNumber(const Variant& Current, const Variant& Operand)
{
    *WriteSlot = kvAdd(Current, Operand);
}

// The variable holds a text or another value with storage of its own.
void TkvAssignPlusStmt::AddToStorage()
{
    Variant current = *WriteSlot;
    const Variant operand = ReadFrom->GetValue();
    // Both operators add to anything but a text.
    if (!IsText(current)) {
        *WriteSlot = kvAdd(current, operand);
        return;
    }
    String text = current.AsString();
    if (!JoinsAsText(operand) || WriteSlot->VType() != current.VType() || !text.isSharedWith(WriteSlot->AsString())) {
        *WriteSlot = Combine(current, operand);
        return;
    }
    const String tail = VarToStr(operand);
    kvCheckStringSize(Int64(text.size()) + tail.size());
    // The variable's text is taken out while it grows, so that nothing else
    // shares it; it goes back also when growing fails.
    const auto putBack = qScopeGuard([this, &text] { *WriteSlot = Variant(text); });
    current = Variant();
    *WriteSlot = Variant();
    text.append(tail);
}

TkvCallStmt::~TkvCallStmt()
{
    delete Call;
}

// A settled step without a line hook runs here; the rest out of line.
void TkvCallStmt::Execute()
{
    if (StepSlot && !TkvRunLineHook::AnySet()) [[likely]]
        StepInPlace();
    else
        ExecuteOtherwise();
}

// An Integer in a plain variable steps in its place.
inline void TkvCallStmt::StepInPlace()
{
    if (StepSlot->VType() == varInteger && !Call->Target->ReadOnly)
        *StepSlot = kvIntegerSum(StepSlot->Bits() + Step);
    else
        StepValue();
}

void TkvCallStmt::ExecuteOtherwise()
{
    if (RunLineStops())
        return;
    if (StepSlot) {
        StepInPlace();
        return;
    }
    if (CompoundOp.isEmpty()) {
        Call->WantResult = false;
        Call->GetValue();
        return;
    }
    Step = CompoundOp == u'+' ? 1 : -1;
    // The step of a plain variable is settled at its first run.
    if (typeid(*Call) == typeid(TkvVariableDesignator) && (StepSlot = kvValueSlot(Call->Target))) {
        StepInPlace();
        return;
    }
    StepValue();
}

void TkvCallStmt::StepValue()
{
    const Variant value = Call->GetValue();
    if (value.VType() == varInteger)
        Call->SetValue(kvIntegerSum(value.Bits() + Step));
    else
        Call->SetValue(value + Variant(int(Step)));
}

// ---------------------------------------------------------------------------
// Branches.

TkvIfStmt::TkvIfStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName)
    : TkvStatement(AProgram, ASourcePos, AUnitName)
    , ElseBlock(new TkvStatement(AProgram, ASourcePos, AUnitName))
{
}

TkvIfStmt::~TkvIfStmt()
{
    delete Test;
    delete ElseBlock;
}

void TkvIfStmt::Execute()
{
    if (RunLineStops())
        return;
    if (IsTrue(Test))
        RunBlock();
    else
        ElseBlock->RunBlock();
}

TkvCaseSelector::~TkvCaseSelector()
{
    delete Labels;
}

TkvCaseStmt::TkvCaseStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName)
    : TkvStatement(AProgram, ASourcePos, AUnitName)
    , ElseBlock(new TkvStatement(AProgram, ASourcePos, AUnitName))
{
}

TkvCaseStmt::~TkvCaseStmt()
{
    delete Selector;
    delete ElseBlock;
}

void TkvCaseStmt::Execute()
{
    const Variant value = Selector->GetValue();
    RunLine();
    if (Terminated())
        return;
    for (Integer i = 0; i < Count(); ++i) {
        auto* selector = static_cast<TkvCaseSelector*>(Child(i));
        if (selector->Labels->Contains(value)) {
            selector->RunBlock();
            return;
        }
    }
    ElseBlock->RunBlock();
}

// ---------------------------------------------------------------------------
// Loops.

TkvRepeatStmt::~TkvRepeatStmt()
{
    delete Test;
}

void TkvRepeatStmt::Execute()
{
    if (RunLineStops())
        return;
    TLoopTurns turns;
    for (;;) {
        RunBlock();
        if (LoopBodyEnds(turns) || IsTrue(Test) != Inverse)
            break;
    }
    EndLoop(turns);
}

TkvWhileStmt::~TkvWhileStmt()
{
    delete Test;
}

void TkvWhileStmt::Execute()
{
    if (RunLineStops())
        return;
    TLoopTurns turns;
    while (IsTrue(Test)) {
        RunBlock();
        if (LoopBodyEnds(turns))
            break;
    }
    EndLoop(turns);
}

TkvForStmt::~TkvForStmt()
{
    delete FromValue;
    delete ToValue;
}

void TkvForStmt::Execute()
{
    const Integer from = kvToInteger(FromValue->GetValue());
    const Integer to = kvToInteger(ToValue->GetValue());
    RunLine();
    if (Terminated())
        return;
    // Counted in 64 bits: the full 32-bit range must not overflow.
    const Int64 iterations = Downto ? Int64(from) - to + 1 : Int64(to) - from + 1;
    const Int64 direction = Downto ? -1 : 1;
    Int64 value = from;
    TLoopTurns turns;
    for (Int64 left = iterations; left > 0; --left, value += direction) {
        LoopVar->Value = Variant(Integer(value));
        RunBlock();
        if (LoopBodyEnds(turns))
            break;
    }
    EndLoop(turns);
}

TkvVbForStmt::~TkvVbForStmt()
{
    delete FromValue;
    delete ToValue;
    delete StepValue;
}

namespace {

// Whether a counting loop's value has not passed its end; Integers are
// compared here, as the Variant operators would.
bool VbForGoesOn(const Variant& Current, const Variant& To, bool Downward)
{
    if (Current.VType() == varInteger && To.VType() == varInteger)
        return Downward ? Current.Bits() >= To.Bits() : Current.Bits() <= To.Bits();
    return Downward ? Current >= To : Current <= To;
}

} // namespace

void TkvVbForStmt::Execute()
{
    Variant current = FromValue->GetValue();
    const Variant to = ToValue->GetValue();
    const Variant step = StepValue ? StepValue->GetValue() : Variant(1);
    RunLine();
    if (Terminated())
        return;
    const bool downward = step < Variant(0);
    TLoopTurns turns;
    while (VbForGoesOn(current, to, downward)) {
        LoopVar->Value = current;
        RunBlock();
        if (LoopBodyEnds(turns))
            break;
        current = current.VType() == varInteger && step.VType() == varInteger ? kvIntegerSum(current.Bits() + step.Bits())
                                                                              : current + step;
    }
    EndLoop(turns);
}

TkvCppForStmt::TkvCppForStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName)
    : TkvStatement(AProgram, ASourcePos, AUnitName)
    , InitBlock(new TkvStatement(AProgram, ASourcePos, AUnitName))
    , StepBlock(new TkvStatement(AProgram, ASourcePos, AUnitName))
{
}

TkvCppForStmt::~TkvCppForStmt()
{
    delete InitBlock;
    delete StepBlock;
    delete Test;
}

void TkvCppForStmt::Execute()
{
    if (RunLineStops())
        return;
    InitBlock->RunBlock();
    TLoopTurns turns;
    if (!Terminated()) {
        while (IsTrue(Test)) {
            RunBlock();
            if (LoopBodyEnds(turns))
                break;
            StepBlock->RunBlock();
        }
    }
    EndLoop(turns);
}

// ---------------------------------------------------------------------------
// Exceptions.

TkvTryStmt::TkvTryStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName)
    : TkvStatement(AProgram, ASourcePos, AUnitName)
    , HandlerBlock(new TkvStatement(AProgram, ASourcePos, AUnitName))
{
}

TkvTryStmt::~TkvTryStmt()
{
    delete HandlerBlock;
}

void TkvTryStmt::Execute()
{
    if (RunLineStops())
        return;
    if (HandlesExcept)
        ExecuteExcept();
    else
        ExecuteFinally();
}

void TkvTryStmt::ExecuteExcept()
{
    try {
        RunBlock();
    } catch (const Exception& e) {
        Handle(e);
    } catch (const std::bad_alloc&) {
        Handle(EOutOfMemory());
    }
}

void TkvTryStmt::Handle(const Exception& E)
{
    // A stopped script ends: its except parts do not run.
    if (dynamic_cast<const EkvScriptStopped*>(&E))
        throw EkvScriptStopped(E.Message());
    Program->SetVariable(QStringLiteral("ExceptionClassName"), Variant(E.ClassName()));
    Program->SetVariable(QStringLiteral("ExceptionMessage"), Variant(E.Message()));
    HandlerBlock->RunBlock();
}

void TkvTryStmt::ExecuteFinally()
{
    RunThen([&] { RunBlock(); }, [&] { RunFinallyPart(); });
}

// The finally part runs whole also after an exit, break or continue of the
// try part, which goes on afterwards. An exit inside the finally part lasts
// only for that part; a break or continue inside it still ends or continues
// the enclosing loop.
void TkvTryStmt::RunFinallyPart()
{
    const bool exitRequested = Program->ExitRequested;
    const bool breakRequested = Program->BreakRequested;
    const bool continueRequested = Program->ContinueRequested;
    Program->ExitRequested = false;
    Program->BreakRequested = false;
    Program->ContinueRequested = false;
    HandlerBlock->RunBlock();
    Program->ExitRequested = exitRequested;
    Program->BreakRequested = Program->BreakRequested || breakRequested;
    Program->ContinueRequested = Program->ContinueRequested || continueRequested;
}

// ---------------------------------------------------------------------------

void TkvBreakStmt::Execute()
{
    Program->BreakRequested = true;
}

void TkvContinueStmt::Execute()
{
    Program->ContinueRequested = true;
}

void TkvExitStmt::Execute()
{
    RunLine();
    Program->ExitRequested = true;
}

TkvWithStmt::~TkvWithStmt()
{
    delete ObjectPath;
}

void TkvWithStmt::Execute()
{
    RunBlock();
    WithVar->SetValue(ObjectPath->GetValue());
}
