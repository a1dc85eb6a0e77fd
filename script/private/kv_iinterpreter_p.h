// The interpreter's internal classes: compiled expressions, designators
// (access paths) and statements. Only the script engine itself includes
// this header; hosts include kv_iinterpreter.h.
#pragma once

#include "kv_iinterpreter.h"

#include <typeinfo>

// The Value of a plain variable or parameter, which reads and writes it as
// it is (no text of its own, no host behind it); nil for other items. The
// interpreter reads and writes such items there directly.
inline Variant* kvValueSlot(TkvCustomVariable* Item)
{
    const std::type_info& type = typeid(*Item);
    return type == typeid(TkvVariable) || type == typeid(TkvParamItem) ? &Item->Value : nullptr;
}

// ---------------------------------------------------------------------------
// Compiled expressions (the tree itself is in kv_iexpression).

class TkvCustomExpression : public TkvCustomVariable {
    T_CLASS(TkvCustomExpression, TkvCustomVariable)
public:
    TkvCustomExpression() : TkvCustomVariable(String(), tcVariant, String()) {}
};

// ---------------------------------------------------------------------------
// Designators: access paths.

// One step of a path: the item it names and the argument expressions.
class TkvDesignatorItem : public TkvItemList {
    T_CLASS(TkvDesignatorItem, TkvItemList)
public:
    explicit TkvDesignatorItem(TkvCustomVariable* ARef, const String& ASourcePos = String())
        : Ref(ARef), SourcePos(ASourcePos)
    {
    }
    TkvCustomVariable* Argument(Integer Index) const { return static_cast<TkvCustomVariable*>(Items(Index)); }

    TkvCustomVariable* Ref;
    String SourcePos;
    bool Indexed = false; // an index step on an indexed property

    // What Ref is, looked up once: evaluation runs it for every call.
    enum TRefKind : Byte { rkUnknown, rkDesignator, rkProcedure, rkHelper, rkOther };
    TRefKind RefKind = rkUnknown;
    bool HasVarParams = false; // an argument is passed to a var parameter
};

enum TkvDesignatorKind : Byte { dkGeneral = 0, dkVariable = 1, dkString = 2, dkArray = 3, dkCall = 4 };

class TkvDesignator : public TkvCustomVariable {
    T_CLASS(TkvDesignator, TkvCustomVariable)
public:
    explicit TkvDesignator(TkvScript* AScript);
    ~TkvDesignator() override;

    Integer StepCount() const { return Count(); }
    TkvDesignatorItem* Steps(Integer Index) const { return static_cast<TkvDesignatorItem*>(Items(Index)); }
    TkvDesignatorItem* AddStep(TkvCustomVariable* ARef, const String& ASourcePos = String());

    // Takes type and read-only flag from the last step and picks the kind.
    void Finalize();
    // Exchanges the steps with Other and copies its kind, type and targets.
    void TakeOver(TkvDesignator* Other);

    Variant GetValue() override;
    void SetValue(const Variant& AValue) override;

    Byte Kind = dkGeneral;
    TkvScript* Script;
    TkvCustomVariable* IndexExpr = nullptr;   // string character
    TkvCustomVariable* ArrayHelper = nullptr; // array element
    TkvDesignatorItem* IndexList = nullptr;   // array element: its arguments
    TkvXMLItem* PendingNode = nullptr;        // unresolved path, owned
    // The single step of a plain helper call, once a read found it one.
    TkvDesignatorItem* HelperStep = nullptr;

private:
    void ResolvePending();
    Variant Evaluate(bool Write, const Variant& Assigned);
    // The steps in turn; out of line, so that the fast forms need no frame.
    [[gnu::noinline]] Variant EvaluateSteps(bool Write, const Variant& Assigned);
    Variant EvaluateStep(Integer Index, Integer Last, bool Write, const Variant& Assigned, TkvCustomVariable*& Prev,
                         const Variant& Current);
    static bool IsPlainHelperCall(TkvDesignatorItem* Step);
    Variant CallHelper(TkvDesignatorItem* Step);
};

// Rebuilds a late-bound path of Script from its intermediate-program node;
// kvscriptInitialization sets it to the builder's rebuild. Returns a new
// designator that the caller takes over.
using TkvLateBinder = std::function<TkvDesignator*(TkvScript* Script, TkvXMLItem* Node)>;
extern TkvLateBinder kvLateBinder;

// Finalizes Designator; when a fast kind results, moves its content into a
// designator of that class, frees the original and returns the new one.
TkvDesignator* kvFinalizeDesignator(TkvDesignator* Designator);

class TkvVariableDesignator : public TkvDesignator {
    T_CLASS(TkvVariableDesignator, TkvDesignator)
public:
    using TkvDesignator::TkvDesignator;
    Variant GetValue() override { return Target->GetValue(); }
    void SetValue(const Variant& AValue) override { Target->SetValue(AValue); }
};

class TkvStringDesignator : public TkvDesignator {
    T_CLASS(TkvStringDesignator, TkvDesignator)
public:
    using TkvDesignator::TkvDesignator;
    Variant GetValue() override;
    void SetValue(const Variant& AValue) override;
};

class TkvArrayDesignator : public TkvDesignator {
    T_CLASS(TkvArrayDesignator, TkvDesignator)
public:
    using TkvDesignator::TkvDesignator;
    Variant GetValue() override;
    void SetValue(const Variant& AValue) override;

private:
    void StoreIndexes();
};

class TkvExpressionNode;

// A call of a script procedure: without var parameters it runs the
// procedure directly, otherwise through the general path.
class TkvCallDesignator : public TkvDesignator {
    T_CLASS(TkvCallDesignator, TkvDesignator)
public:
    using TkvDesignator::TkvDesignator;
    Variant GetValue() override;

    // Settled at the first call: the path, the procedure, and for a call of
    // one argument the top node of the argument and the parameter it goes to.
    enum TPath : Byte { cpUnknown, cpDirect, cpGeneral };
    TPath Path = cpUnknown;
    TkvProcVariable* Proc = nullptr;
    TkvExpressionNode* Argument = nullptr;
    TkvParamItem* Param = nullptr;
};

// Element access on the array held by ParentRef's Value, one index
// parameter per dimension (1 to 3).
class TkvArrayHelper : public TkvCustomHelper {
    T_CLASS(TkvArrayHelper, TkvCustomHelper)
public:
    // Dimensions -1: three index parameters, the second and third optional.
    TkvArrayHelper(const String& AName, const String& ATypeName, Byte ATypeCode, Integer Dimensions);
    Variant GetValue() override;
    void SetValue(const Variant& AValue) override;

private:
    // False when the array has a dimension count the helper does not serve.
    bool Indexes(const Variant& Array, Integer (&Index)[3], Integer& Count) const;
};

// Character access on a string that is not a string variable.
class TkvStringHelper : public TkvCustomHelper {
    T_CLASS(TkvStringHelper, TkvCustomHelper)
public:
    TkvStringHelper();
    Variant GetValue() override;
    void SetValue(const Variant& AValue) override;
};

// Reads the character at the 1-based Index of S; raises "Index out of range"
// outside 1 .. length.
String kvCharAt(const String& S, const Variant& Index);
// S with the character at the 1-based Index replaced by the first character
// of Value's text (unchanged for an empty text); "Index out of range" outside.
String kvReplaceChar(const String& S, const Variant& Index, const Variant& Value);

// A set constructor: element expressions, a range a..b stored as a, nil, b.
class TkvSetExpression : public TkvCustomVariable {
    T_CLASS(TkvSetExpression, TkvCustomVariable)
public:
    TkvSetExpression() : TkvCustomVariable(String(), tcVariant, String()) {}
    // The elements' values, Null in place of a range marker.
    Variant GetValue() override;
    bool Contains(const Variant& AValue);

private:
    TkvCustomVariable* Element(Integer Index) const { return static_cast<TkvCustomVariable*>(Items(Index)); }
};

// ---------------------------------------------------------------------------
// Statements. A statement's children are the statements of its block.

class TkvStatement : public TkvItemList {
    T_CLASS(TkvStatement, TkvItemList)
public:
    TkvStatement(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName);
    // Runs the block: each child while the program is not terminated, up to
    // a break, continue or exit.
    virtual void Execute() { RunBlock(); }
    // What Execute does for a plain block, without the virtual call: the
    // blocks of statements, branches and procedure bodies run this way.
    void RunBlock()
    {
        const Integer count = Count();
        if (count == 0 || Program->Terminated)
            return;
        if (count == 1)
            Child(0)->Execute();
        else
            ExecuteEach(count);
    }
    // RunBlock for a procedure's body, whose call has just cleared the
    // program's run flags.
    void RunBody()
    {
        const Integer count = Count();
        if (count == 1)
            Child(0)->Execute();
        else if (count > 1)
            ExecuteEach(count);
    }
    void RunLine() { Program->RunLine(UnitName, SourcePos); }
    // RunLine for a statement that runs nothing before it; true when the
    // statement must not run. Only a line hook can have terminated the
    // program since its block tested Terminated, so without one there is
    // nothing to test.
    bool RunLineStops()
    {
        if (TkvRunLineHook::AnySet()) [[unlikely]]
            return RunHookedLine();
        return false;
    }

    TkvScript* Program;
    String SourcePos;
    String UnitName;

protected:
    TkvStatement* Child(Integer Index) const { return static_cast<TkvStatement*>(Items(Index)); }
    bool Terminated() const { return Program->Terminated; }
    // A loop's turns, counted down in the loop itself and handed to the
    // program's LetEventsThrough a batch at a time and when the loop ends:
    // a turn then costs no write to memory.
    struct TLoopTurns {
        static constexpr Integer Batch = 16;
        Integer Left = Batch;
    };
    // After one pass of a loop body: true when the loop must end; clears
    // ContinueRequested otherwise. Lets the host's events through.
    bool LoopBodyEnds(TLoopTurns& Turns) const
    {
        if (--Turns.Left == 0) [[unlikely]] {
            Turns.Left = TLoopTurns::Batch;
            Program->LetEventsThrough(TLoopTurns::Batch);
        }
        if (Program->BreakRequested || Program->ExitRequested)
            return true;
        Program->ContinueRequested = false;
        return false;
    }
    // After the loop: clears BreakRequested and counts the turns not yet
    // handed on, so that short inner loops count too.
    void EndLoop(const TLoopTurns& Turns) const;
    // RunLineStops once a hook is set somewhere. Out of line: the
    // statements' own path stays without its call.
    bool RunHookedLine();
    static bool IsTrue(TkvCustomExpression* Test);

private:
    void ExecuteEach(Integer Count);
};

class TkvAssignmentStmt : public TkvStatement {
    T_CLASS(TkvAssignmentStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvAssignmentStmt() override;
    // Picks the fast references once the statement is complete.
    virtual void Prepare();
    void Execute() override;

    TkvDesignator* AssignTarget = nullptr;
    TkvCustomExpression* AssignSource = nullptr;
    TkvCustomVariable* WriteTo = nullptr;
    TkvCustomVariable* ReadFrom = nullptr;
    Variant* WriteSlot = nullptr; // WriteTo's value, when it is a plain variable
    bool Compound = false;        // IsCompound, taken once

protected:
    // Stores the source's value, combined with the target's for a compound.
    void Assign();
    [[gnu::noinline]] void AssignOtherwise();
    virtual Variant Combine(const Variant& Current, const Variant& Operand) const;
    virtual bool IsCompound() const { return false; }
};

// "return e": e into Result and out of the routine, as one statement.
class TkvReturnStmt : public TkvAssignmentStmt {
    T_CLASS(TkvReturnStmt, TkvAssignmentStmt)
public:
    using TkvAssignmentStmt::TkvAssignmentStmt;
    void Execute() override;
};

class TkvAssignPlusStmt : public TkvAssignmentStmt {
    T_CLASS(TkvAssignPlusStmt, TkvAssignmentStmt)
public:
    using TkvAssignmentStmt::TkvAssignmentStmt;
    void Prepare() override;
    // A text added to a string variable, or to a plain variable holding a
    // text, is appended in place.
    void Execute() override;

protected:
    Variant Combine(const Variant& Current, const Variant& Operand) const override;
    bool IsCompound() const override { return true; }
    // The operand joins a text as its own text.
    virtual bool JoinsAsText(const Variant& Operand) const { return VarIsStr(Operand); }

private:
    void AppendToString();
    void AddToVariable();
    // Out of line: the sums of two Integers or two Doubles need no frame
    // for the other cases.
    [[gnu::noinline]] void AddToNumber(const Variant& Current, const Variant& Operand);
    [[gnu::noinline]] void AddToStorage();

    TkvStringVariable* FText = nullptr; // the target, when a string variable
};

// "x = x & e": appends e's text to a text, and adds otherwise, as the
// string append operator does.
class TkvAssignConcatStmt : public TkvAssignPlusStmt {
    T_CLASS(TkvAssignConcatStmt, TkvAssignPlusStmt)
public:
    using TkvAssignPlusStmt::TkvAssignPlusStmt;

protected:
    Variant Combine(const Variant& Current, const Variant& Operand) const override;
    bool JoinsAsText(const Variant&) const override { return true; }
};

class TkvAssignMinusStmt : public TkvAssignmentStmt {
    T_CLASS(TkvAssignMinusStmt, TkvAssignmentStmt)
public:
    using TkvAssignmentStmt::TkvAssignmentStmt;

protected:
    Variant Combine(const Variant& Current, const Variant& Operand) const override { return Current - Operand; }
    bool IsCompound() const override { return true; }
};

class TkvAssignMulStmt : public TkvAssignmentStmt {
    T_CLASS(TkvAssignMulStmt, TkvAssignmentStmt)
public:
    using TkvAssignmentStmt::TkvAssignmentStmt;

protected:
    Variant Combine(const Variant& Current, const Variant& Operand) const override { return Current * Operand; }
    bool IsCompound() const override { return true; }
};

class TkvAssignDivStmt : public TkvAssignmentStmt {
    T_CLASS(TkvAssignDivStmt, TkvAssignmentStmt)
public:
    using TkvAssignmentStmt::TkvAssignmentStmt;

protected:
    Variant Combine(const Variant& Current, const Variant& Operand) const override { return Current / Operand; }
    bool IsCompound() const override { return true; }
};

class TkvCallStmt : public TkvStatement {
    T_CLASS(TkvCallStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvCallStmt() override;
    void Execute() override;

    TkvDesignator* Call = nullptr;
    String CompoundOp; // empty, "+" or "-"

private:
    [[gnu::noinline]] void ExecuteOtherwise();
    void StepInPlace();
    void StepValue();

    Variant* StepSlot = nullptr; // the value of a plain variable stepped
    Int64 Step = 0;              // 1 or -1
};

class TkvIfStmt : public TkvStatement {
    T_CLASS(TkvIfStmt, TkvStatement)
public:
    TkvIfStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName);
    ~TkvIfStmt() override;
    void Execute() override;

    TkvCustomExpression* Test = nullptr;
    TkvStatement* ElseBlock;
};

class TkvCaseSelector : public TkvStatement {
    T_CLASS(TkvCaseSelector, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvCaseSelector() override;

    TkvSetExpression* Labels = nullptr;
};

class TkvCaseStmt : public TkvStatement {
    T_CLASS(TkvCaseStmt, TkvStatement)
public:
    TkvCaseStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName);
    ~TkvCaseStmt() override;
    void Execute() override;

    TkvCustomExpression* Selector = nullptr;
    TkvStatement* ElseBlock;
};

class TkvRepeatStmt : public TkvStatement {
    T_CLASS(TkvRepeatStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvRepeatStmt() override;
    void Execute() override;

    TkvCustomExpression* Test = nullptr;
    bool Inverse = false; // False: until the test is True; True: while it is True
};

class TkvWhileStmt : public TkvStatement {
    T_CLASS(TkvWhileStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvWhileStmt() override;
    void Execute() override;

    TkvCustomExpression* Test = nullptr;
};

// The PascalScript for loop: its own counter, 32-bit bounds.
class TkvForStmt : public TkvStatement {
    T_CLASS(TkvForStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvForStmt() override;
    void Execute() override;

    TkvCustomExpression* FromValue = nullptr;
    TkvCustomExpression* ToValue = nullptr;
    bool Downto = false;
    TkvCustomVariable* LoopVar = nullptr;
};

// The Basic for loop: Variant bounds and step.
class TkvVbForStmt : public TkvStatement {
    T_CLASS(TkvVbForStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvVbForStmt() override;
    void Execute() override;

    TkvCustomExpression* FromValue = nullptr;
    TkvCustomExpression* ToValue = nullptr;
    TkvCustomExpression* StepValue = nullptr;
    TkvCustomVariable* LoopVar = nullptr;
};

class TkvCppForStmt : public TkvStatement {
    T_CLASS(TkvCppForStmt, TkvStatement)
public:
    TkvCppForStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName);
    ~TkvCppForStmt() override;
    void Execute() override;

    TkvStatement* InitBlock;
    TkvStatement* StepBlock;
    TkvCustomExpression* Test = nullptr;
};

class TkvTryStmt : public TkvStatement {
    T_CLASS(TkvTryStmt, TkvStatement)
public:
    TkvTryStmt(TkvScript* AProgram, const String& ASourcePos, const String& AUnitName);
    ~TkvTryStmt() override;
    void Execute() override;

    bool HandlesExcept = false;
    TkvStatement* HandlerBlock;

private:
    void ExecuteExcept();
    // Runs the except part for E, which the script sees through
    // ExceptionClassName and ExceptionMessage.
    void Handle(const Exception& E);
    void ExecuteFinally();
    void RunFinallyPart();
};

class TkvBreakStmt : public TkvStatement {
    T_CLASS(TkvBreakStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    void Execute() override;
};

class TkvContinueStmt : public TkvStatement {
    T_CLASS(TkvContinueStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    void Execute() override;
};

class TkvExitStmt : public TkvStatement {
    T_CLASS(TkvExitStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    void Execute() override;
};

class TkvWithStmt : public TkvStatement {
    T_CLASS(TkvWithStmt, TkvStatement)
public:
    using TkvStatement::TkvStatement;
    ~TkvWithStmt() override;
    void Execute() override;

    TkvDesignator* ObjectPath = nullptr;
    TkvCustomVariable* WithVar = nullptr; // owned by the script
};
