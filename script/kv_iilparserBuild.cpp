// The second stage of a compilation: the intermediate program becomes the
// script's items (variables, constants, procedures) and statements.
#include "kv_iconst.h"
#include "kv_idisp.h"
#include "kv_iexpression.h"
#include "kv_iilparser.h"
#include "kv_iinterpreter_p.h"
#include "kv_itools.h"

#include <algorithm>
#include <memory>

namespace {

// The first child named Name; nil when there is none.
TkvXMLItem* ChildNamed(TkvXMLItem* E, const char* Name)
{
    for (Integer i = 0; i < E->Count(); ++i)
        if (kvIsNamed(E->Items(i), Name))
            return E->Items(i);
    return nullptr;
}

// Child Index, which the element must have.
TkvXMLItem* RequiredChild(TkvXMLItem* E, Integer Index)
{
    // A tree of unexpected shape ends in SInvalidLanguage here instead of an access out of range.
    // Negative indexes do arrive: BuildRepeat passes -1 for an element that has no test.
    if (Index < 0 || Index >= E->Count())
        throw Exception(SInvalidLanguage);
    return E->Items(Index);
}

String Quoted(const String& Name)
{
    return u'\'' + Name + u'\'';
}

// A statement after which its block always stops: return, exit, break and
// continue set the flag that ends it.
bool EndsBlock(const TObject* Statement)
{
    // An if whose parts both end is not counted here. FollowingBlock moves on to its else part,
    // whose last statement then answers this question, so what follows such an if is still found
    // to be unreachable.
    return dynamic_cast<const TkvReturnStmt*>(Statement) || dynamic_cast<const TkvExitStmt*>(Statement)
        || dynamic_cast<const TkvBreakStmt*>(Statement) || dynamic_cast<const TkvContinueStmt*>(Statement);
}

// The block that takes a statement following those of List. The statements
// after an if whose then part ends its block run only when the then part
// does not, so they go into the if's else part: the same statements in the
// same order, and "if (n < 2) return n; return ..." runs as one statement
// instead of a block of two.
TkvStatement* FollowingBlock(TkvStatement* List)
{
    // Descends through chains. After "if (a) return 1; if (b) return 2;" the second if lies in the
    // else part of the first, so a third statement goes into the else part of the second. A last
    // statement that is no if, or an if whose then part is empty or runs on, ends the descent.
    while (List->Count() > 0) {
        const auto* last = dynamic_cast<const TkvIfStmt*>(List->Items(List->Count() - 1));
        if (!last || last->Count() == 0 || !EndsBlock(last->Items(last->Count() - 1)))
            break;
        List = last->ElseBlock;
    }
    return List;
}

// The value a variable of the type code starts with.
Variant InitialValue(Byte Code)
{
    // For an array this is the start value of the element type, and BuildVariable replaces it with
    // the array itself. Types not listed, Variant among them, start as Null.
    switch (Code) {
    case tcInteger:
    case tcExtended:
    case tcClass: return Variant(0);
    case tcBoolean: return Variant(false);
    case tcChar:
    case tcString: return Variant(String());
    default: return Null();
    }
}

// A plain path naming Item.
TkvDesignator* VariablePath(TkvScript* Script, TkvCustomVariable* Item, const String& Pos)
{
    auto* designator = new TkvDesignator(Script);
    designator->AddStep(Item, Pos);
    return kvFinalizeDesignator(designator);
}

TkvAssignmentStmt* NewAssignment(const String& Modificator, TkvScript* Script, const String& Pos,
                                 const String& UnitName)
{
    // The text of the modificator picks the statement class. Text not listed here, as for an
    // assignment without a modificator, gives the plain assignment.
    if (Modificator == u"+")
        return new TkvAssignPlusStmt(Script, Pos, UnitName);
    if (Modificator == u"&")
        return new TkvAssignConcatStmt(Script, Pos, UnitName);
    if (Modificator == u"-")
        return new TkvAssignMinusStmt(Script, Pos, UnitName);
    if (Modificator == u"*")
        return new TkvAssignMulStmt(Script, Pos, UnitName);
    if (Modificator == u"/")
        return new TkvAssignDivStmt(Script, Pos, UnitName);
    return new TkvAssignmentStmt(Script, Pos, UnitName);
}

} // namespace

// ---------------------------------------------------------------------------
// Program and checks.

void TkvILParser::BuildProgram()
{
    // BuildWith takes its entries off only when it ends normally, so a build stopped by an
    // exception leaves some behind. They would shift the numbering in WithVariable and keep scopes
    // open that no longer exist.
    WithScopes->Clear();
    Program->LastErrorUnit.clear();
    UnitName.clear();
    SetSourceText(FTranslatedText);
    try {
        BuildProgramElement(ILDocument->Root(), Program);
        Program->LastErrorPos.clear();
    } catch (const EOutOfMemory&) {
        // This handler has to stand before the general one, since C++ takes the first that
        // matches.
        throw; // no fault of the text
    } catch (const Exception& e) {
        // The parser's LastErrorPos and UnitName still hold what they held at the throw, which is
        // how an exception without a position gets one. Items and statements added before the
        // failure are not removed here.
        Program->LastErrorText = e.Message();
        Program->LastErrorPos = LastErrorPos;
        Program->LastErrorUnit = UnitName;
    }
}

void TkvILParser::ReadPos(TkvXMLItem* E)
{
    // Whatever throws later reports this position until another call or a direct assignment moves
    // it. Builders therefore read an element's position before they check the element.
    LastErrorPos = E->GetProp(QStringLiteral("pos"));
}

void TkvILParser::BuildProgramElement(TkvXMLItem* E, TkvScript* Script)
{
    // ProgramTypes is the alias list of the element being built. BuildProcedureBody calls this
    // method again for a nested procedure, so the outer list has to be put back for the statements
    // that follow it.
    TkvXMLItem* savedTypes = ProgramTypes;
    ProgramTypes = ChildNamed(E, "types");
    // All headings are entered before any statement is built. A statement can then call a
    // procedure that stands further down, and BuildProcedureBody finds the item it has to fill.
    DeclareProcedures(E, Script);
    BuildBlock(E, Script, Script->RootStatement);
    ProgramTypes = savedTypes;
}

void TkvILParser::BuildBlock(TkvXMLItem* Element, TkvScript* Script, TkvStatement* List)
{
    // Every element gets the same List. BuildStatement works out anew each time whether the
    // statement belongs in the else part of a preceding if.
    for (Integer i = 0; i < Element->Count(); ++i)
        BuildStatement(Element->Items(i), Script, List);
}

String TkvILParser::ResolveAlias(const String& TypeName)
{
    // The program's own list is searched before that of the grammar, so it wins when both have the
    // name. The result is not looked up again: an alias that leads to another alias is resolved by
    // one step. A name in neither list comes back unchanged.
    TkvXMLItem* typeLists[] = {ProgramTypes, ChildNamed(GrammarRoot(), "types")};
    for (TkvXMLItem* types : typeLists) {
        const Integer alias = types ? types->Find(TypeName) : -1;
        if (alias >= 0)
            return types->Items(alias)->GetProp(QStringLiteral("type"));
    }
    return TypeName;
}

Byte TkvILParser::TypeCodeOf(String& TypeName, const TkvScript* Script)
{
    // TypeName is replaced by the resolved name, and callers store that as the type name of the
    // item they create. They must read the variable after this call, not before it.
    TypeName = ResolveAlias(TypeName);
    const TkvCustomVariable* item = Script->Find(TypeName);
    if (!item)
        throw Exception(SUnknownType + Quoted(TypeName));
    return item->TypeCode;
}

void TkvILParser::CheckRedeclared(const String& Name, const TkvScript* Script) const
{
    if (Script->FindLocal(Name))
        throw Exception(SIdRedeclared + Quoted(Name));
}

void TkvILParser::CheckAssignable(const TkvCustomVariable* Target, const TkvCustomVariable* Source,
                                  const TkvScript* Script)
{
    // The message gives the type of the target first, then that of the source.
    if (!kvAssignCompatible(Target, Source, Script))
        throw Exception(SIncompatibleTypes + QStringLiteral(": ") + Quoted(Target->TypeDisplayName())
                        + QStringLiteral(", ") + Quoted(Source->TypeDisplayName()));
}

// ---------------------------------------------------------------------------
// Declarations.

void TkvILParser::DeclareProcedures(TkvXMLItem* E, TkvScript* Script)
{
    // Compound statements are searched because their procedures belong to the same script. The
    // inside of a procedure is not: BuildProgramElement declares what is nested there, in the
    // LocalScript of that procedure.
    for (Integer i = 0; i < E->Count(); ++i) {
        TkvXMLItem* child = E->Items(i);
        if (kvIsNamed(child, "procedure") || kvIsNamed(child, "function"))
            DeclareProcedure(child, Script);
        else if (kvIsNamed(child, "compoundstmt"))
            DeclareProcedures(child, Script);
    }
}

void TkvILParser::DeclareProcedure(TkvXMLItem* E, TkvScript* Script)
{
    // The name is the "name" child or else the first child. BuildProcedureBody repeats this rule
    // and has to stay in step with it, because it finds the item by the same text.
    TkvXMLItem* nameItem = ChildNamed(E, "name");
    if (!nameItem && E->Count() > 0)
        nameItem = E->Items(0);
    if (!nameItem)
        throw Exception(SInvalidLanguage);
    ReadPos(nameItem);
    const String name = nameItem->GetProp(QStringLiteral("text"));
    CheckRedeclared(name, Script);
    const TkvXMLItem* typeItem = ChildNamed(E, "type");
    String resultType = typeItem ? typeItem->GetProp(QStringLiteral("text")) : QStringLiteral("Variant");
    // A function typed void, in any letter case, counts as a procedure, and a procedure element
    // has no result even if it carries a type. A function without a type returns Variant.
    const bool hasResult = kvIsNamed(E, "function") && resultType.compare(QStringLiteral("void"), Qt::CaseInsensitive) != 0;
    const Byte code = hasResult ? TypeCodeOf(resultType, Script) : Byte(tcClass);
    auto* proc = new TkvProcVariable(name, code, hasResult ? resultType : String(), Script, hasResult);
    proc->SourcePos = E->GetProp(QStringLiteral("pos"));
    proc->UnitName = UnitName;
    Script->Add(name, proc);
    // The body waits for BuildProcedureBody, which runs in the statement pass, when the headings
    // beside this one are known.
    for (Integer i = 0; i < E->Count(); ++i)
        if (kvIsNamed(E->Items(i), "parameters"))
            BuildParameters(E->Items(i), Script, proc);
}

void TkvILParser::BuildParameters(TkvXMLItem* E, TkvScript*, TkvCustomVariable* Proc)
{
    // Each parameter ends up in two places: in the LocalScript, where the body finds it by name,
    // and in Proc, where BuildVariables adds it in the order of declaration.
    TkvScript* local = static_cast<TkvProcVariable*>(Proc)->LocalScript;
    bool byReference = false;
    for (Integer i = 0; i < E->Count(); ++i) {
        TkvXMLItem* child = E->Items(i);
        if (kvIsNamed(child, "varparams")) {
            // The mark holds for the next var group alone. With the children varparams, var (a,
            // b), var (c), the parameters a and b go by reference and c by value.
            byReference = true;
        } else if (kvIsNamed(child, "var")) {
            BuildVariables(child, local, nullptr, Proc, byReference);
            byReference = false;
        }
    }
}

void TkvILParser::BuildProcedureBody(TkvXMLItem* E, TkvScript* Script)
{
    TkvXMLItem* nameItem = ChildNamed(E, "name");
    if (!nameItem && E->Count() > 0)
        nameItem = E->Items(0);
    // The item comes from DeclareProcedure. A name that is missing, or that belongs to an item of
    // another kind, is refused. The body goes to the RootStatement of the procedure's LocalScript,
    // so it adds nothing to the block in which the declaration stands.
    auto* proc = nameItem ? dynamic_cast<TkvProcVariable*>(Script->FindLocal(nameItem->GetProp(QStringLiteral("text"))))
                          : nullptr;
    if (!proc)
        throw Exception(SInvalidLanguage);
    BuildProgramElement(E, proc->LocalScript);
}

// A var group: one variable (or parameter of Proc) per identifier.
void TkvILParser::BuildVariables(TkvXMLItem* E, TkvScript* Script, TkvStatement* List, TkvCustomVariable* Proc,
                                 bool ByReference)
{
    const Integer typeIndex = E->Find(QStringLiteral("type"));
    bool varParam = false;
    for (Integer i = 0; i < E->Count(); ++i) {
        // Unlike ByReference, which covers the whole group, this mark covers the next identifier
        // and is cleared once that one is built.
        if (kvIsNamed(E->Items(i), "varparam")) {
            varParam = true;
        } else if (kvIsNamed(E->Items(i), "ident")) {
            TkvCustomVariable* item =
                BuildVariable(E, i, typeIndex, Script, List, Proc != nullptr, ByReference || varParam);
            if (Proc)
                Proc->Add(item);
            varParam = false;
        }
    }
}

TkvCustomVariable* TkvILParser::BuildVariable(TkvXMLItem* E, Integer IdentIndex, Integer TypeIndex,
                                              TkvScript* Script, TkvStatement* List, bool IsParam, bool ByReference)
{
    TkvXMLItem* ident = E->Items(IdentIndex);
    ReadPos(ident);
    const String name = ident->GetProp(QStringLiteral("text"));
    CheckRedeclared(name, Script);
    String typeName = QStringLiteral("Variant");
    if (TypeIndex >= 0) {
        ReadPos(E->Items(TypeIndex));
        typeName = E->Items(TypeIndex)->GetProp(QStringLiteral("text"));
    }
    Byte code = TypeCodeOf(typeName, Script);

    // Type first (or none): the elements up to the next identifier belong
    // to this one; type last: every element after it.
    Integer end = E->Count();
    // In (type, a, init, b) the search for a, at index 1, stops at b, index 3, so the init belongs
    // to a alone. In (a, b, init, type) the type is at index 3, the search runs to the end, 4, and
    // both a and b take the init.
    if (TypeIndex <= 0)
        for (Integer j = IdentIndex + 1; j < E->Count() && end == E->Count(); ++j)
            if (kvIsNamed(E->Items(j), "ident"))
                end = j;
    TkvXMLItem* arrayElement = nullptr;
    TkvXMLItem* initElement = nullptr;
    for (Integer j = IdentIndex + 1; j < end; ++j) {
        if (!arrayElement && kvIsNamed(E->Items(j), "array"))
            arrayElement = E->Items(j);
        if (!initElement && kvIsNamed(E->Items(j), "init"))
            initElement = E->Items(j);
    }

    Variant value = InitialValue(code);
    TkvCustomVariable* helper = nullptr;
    if (arrayElement) {
        std::vector<Integer> bounds;
        value = BuildArrayValue(arrayElement, Script, bounds);
        // The helper records the element type, so it is made before code changes to tcArray.
        // Bounds holds two numbers per dimension: sizes 3 and 4 give 0, 2, 0, 3, which is 4 / 2 =
        // 2 dimensions.
        helper = new TkvArrayHelper(String(), typeName, code, Integer(bounds.size() / 2));
        Script->Add(String(), helper);
        code = tcArray;
    }
    TkvCustomVariable* item;
    // The order of the tests matters. A string parameter is a TkvParamItem like other parameters,
    // and an array of strings becomes a TkvVariable because its code is tcArray by now.
    if (IsParam)
        item = new TkvParamItem(name, code, typeName, false, ByReference);
    else if (code == tcChar || code == tcString)
        item = new TkvStringVariable(name, code, typeName);
    else
        item = new TkvVariable(name, code, typeName);
    item->SetValue(value);
    item->Target = helper;
    if (auto* variable = dynamic_cast<TkvVariable*>(item)) {
        variable->SourcePos = E->GetProp(QStringLiteral("pos"));
        variable->UnitName = UnitName;
    }
    Script->Add(name, item);

    auto* param = dynamic_cast<TkvParamItem*>(item);
    // The start value of the type serves as the default until an initializer below replaces it.
    if (param)
        param->DefValue = value;
    if (!initElement)
        return item;
    ReadPos(initElement);
    TkvXMLItem* exprElement = ChildNamed(initElement, "expr");
    if (!exprElement)
        throw Exception(SInvalidLanguage);
    std::unique_ptr<TkvExpression> expression(BuildExpression(exprElement, Script));
    CheckAssignable(item, expression.get(), Script);
    // The default of a parameter is computed now, while compiling, and its expression is then
    // discarded. The initializer of a variable becomes an assignment that runs at its place in the
    // block.
    if (param) {
        param->DefValue = expression->GetValue();
        param->IsOptional = true;
        param->SetValue(param->DefValue);
        return item;
    }
    // No parameter gets this far, which is why BuildParameters can pass nullptr for List. The
    // statement is held by a unique_ptr until List takes it, so a throw in between frees it.
    auto statement = std::make_unique<TkvAssignmentStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    statement->AssignTarget = VariablePath(Script, item, ident->GetProp(QStringLiteral("pos")));
    statement->AssignSource = expression.release();
    statement->Prepare();
    List->Add(statement.release());
    return item;
}

// A Variant array of Variants with the bounds of the dim elements; Bounds
// receives a low and a high bound per dimension.
Variant TkvILParser::BuildArrayValue(TkvXMLItem* ArrayElement, TkvScript* Script, std::vector<Integer>& Bounds)
{
    const auto constant = [this, Script](TkvXMLItem* expr) {
        // Bounds are evaluated once, during compilation, and the expression is freed right after.
        std::unique_ptr<TkvExpression> expression(BuildExpression(expr, Script));
        return expression->GetValue().AsInteger();
    };
    for (Integer i = 0; i < ArrayElement->Count(); ++i) {
        TkvXMLItem* dim = ArrayElement->Items(i);
        if (!kvIsNamed(dim, "dim"))
            continue;
        ReadPos(dim);
        std::vector<TkvXMLItem*> exprs;
        for (Integer j = 0; j < dim->Count(); ++j)
            if (kvIsNamed(dim->Items(j), "expr"))
                exprs.push_back(dim->Items(j));
        // A single expression is a size: 10 gives the bounds 0 and 9. Two are the low and the high
        // bound as written: 1 and 5 stay 1 and 5. Any other number of expressions adds no
        // dimension.
        if (exprs.size() == 1) {
            Bounds.push_back(0);
            Bounds.push_back(constant(exprs[0]) - 1);
        } else if (exprs.size() == 2) {
            const Integer low = constant(exprs[0]);
            Bounds.push_back(low);
            Bounds.push_back(constant(exprs[1]));
        }
    }
    // With no usable dim element the array has one dimension with the single index 0.
    if (Bounds.empty())
        Bounds = {0, 0};
    // The product is formed in double, because large bounds could overflow an Integer before the
    // size is checked. Bounds 1..5 and 0..9 give 5 * 10 = 50, and a high bound below the low one
    // by more than 1 counts as 0 rather than a negative factor.
    double elements = 1;
    for (size_t i = 0; i + 1 < Bounds.size(); i += 2)
        elements *= std::max(0.0, double(Bounds[i + 1]) - Bounds[i] + 1);
    kvCheckArraySize(elements);
    return VarArrayCreate(Bounds, varVariant);
}

void TkvILParser::BuildConstant(TkvXMLItem* E, TkvScript* Script)
{
    // The name is the first child, whatever its element is called.
    TkvXMLItem* nameItem = E->Count() > 0 ? E->Items(0) : nullptr;
    TkvXMLItem* exprElement = ChildNamed(E, "expr");
    if (!nameItem || !exprElement)
        throw Exception(SInvalidLanguage);
    ReadPos(nameItem);
    const String name = nameItem->GetProp(QStringLiteral("text"));
    CheckRedeclared(name, Script);
    std::unique_ptr<TkvExpression> expression(BuildExpression(exprElement, Script));
    // The constant takes its type from the expression and its value at once, so nothing has to run
    // for it when the script does. ReadOnly is what makes LoopVariable refuse it.
    auto* constant = new TkvVariable(name, expression->TypeCode, expression->TypeName);
    constant->Value = expression->GetValue();
    constant->ReadOnly = true;
    constant->SourcePos = E->GetProp(QStringLiteral("pos"));
    constant->UnitName = UnitName;
    Script->Add(name, constant);
}

// ---------------------------------------------------------------------------
// Statements.

void TkvILParser::BuildStatement(TkvXMLItem* Element, TkvScript* Script, TkvStatement* List)
{
    using TBuilder = TkvStatement* (TkvILParser::*)(TkvXMLItem*, TkvScript*);
    static const std::pair<const char*, TBuilder> builders[] = {
        {"assignstmt", &TkvILParser::BuildAssignment}, {"callstmt", &TkvILParser::BuildCall},
        {"ifstmt", &TkvILParser::BuildIf},             {"casestmt", &TkvILParser::BuildCase},
        {"forstmt", &TkvILParser::BuildFor},           {"vbforstmt", &TkvILParser::BuildVbFor},
        {"cppforstmt", &TkvILParser::BuildCppFor},     {"whilestmt", &TkvILParser::BuildWhile},
        {"repeatstmt", &TkvILParser::BuildRepeat},     {"trystmt", &TkvILParser::BuildTry},
    };
    ReadPos(Element);
    // A copy is needed because the builders called below move LastErrorPos to inner elements,
    // while the code line at the end belongs to this one.
    const String pos = LastErrorPos;
    List = FollowingBlock(List);
    // A statement after one that always ends the block never runs: it is
    // compiled for its errors and declarations, then dropped.
    std::unique_ptr<TkvStatement> unreachable;
    // List is a local pointer, so the real block still ends in the same statement, and each later
    // element of the block gets a scratch block of its own. Variables and constants go to Script
    // and outlive that block.
    if (List->Count() > 0 && EndsBlock(List->Items(List->Count() - 1))) {
        unreachable = std::make_unique<TkvStatement>(Script, pos, UnitName);
        List = unreachable.get();
    }
    // The branches up to compoundstmt return early and so record no code line for the element
    // itself. Statements inside a compound or a procedure body come through this method and record
    // their own.
    if (kvIsNamed(Element, "var")) {
        BuildVariables(Element, Script, List, nullptr, false);
        return;
    }
    if (kvIsNamed(Element, "const")) {
        BuildConstant(Element, Script);
        return;
    }
    if (kvIsNamed(Element, "uses")) {
        BuildUnit(Element, Script);
        return;
    }
    if (kvIsNamed(Element, "procedure") || kvIsNamed(Element, "function")) {
        BuildProcedureBody(Element, Script);
        return;
    }
    if (kvIsNamed(Element, "compoundstmt")) {
        BuildBlock(Element, Script, List);
        return;
    }
    if (kvIsNamed(Element, "return")) {
        // A return or a with may have to add to List in its own way, so both receive it. The
        // builders in the table each return one statement, which is added below.
        BuildReturn(Element, Script, List);
    } else if (kvIsNamed(Element, "with")) {
        BuildWith(Element, Script, List);
    } else if (kvIsNamed(Element, "break")) {
        List->Add(new TkvBreakStmt(Script, pos, UnitName));
    } else if (kvIsNamed(Element, "continue")) {
        List->Add(new TkvContinueStmt(Script, pos, UnitName));
    } else if (kvIsNamed(Element, "exit")) {
        List->Add(new TkvExitStmt(Script, pos, UnitName));
    } else if (kvIsNamed(Element, "delete")) {
        TkvXMLItem* dsgn = ChildNamed(Element, "dsgn");
        if (!dsgn)
            throw Exception(SInvalidLanguage);
        auto statement = std::make_unique<TkvCallStmt>(Script, pos, UnitName);
        statement->Call = BuildDesignator(dsgn, Script, 2);
        List->Add(statement.release());
    } else {
        const auto builder = std::find_if(std::begin(builders), std::end(builders),
                                          [Element](const auto& entry) { return kvIsNamed(Element, entry.first); });
        // Elements that are no statements are passed over without an error. BuildBlock sends every
        // child here, including the types list that BuildProgramElement has read and the name and
        // parameters of a procedure.
        if (builder == std::end(builders))
            return;
        List->Add((this->*builder->second)(Element, Script));
    }
    Program->AddCodeLine(UnitName, pos);
}

TkvStatement* TkvILParser::BuildAssignment(TkvXMLItem* E, TkvScript* Script)
{
    const TkvXMLItem* modificator = ChildNamed(E, "modificator");
    String op = modificator ? modificator->GetProp(QStringLiteral("text")) : String();
    TkvAssignmentParts parts = BuildAssignmentParts(E, Script);
    // Without a written modificator, RewriteCompound may supply the sign that picks the statement
    // class. It is asked only when the target path is of kind dkVariable, and before
    // CompleteAssignment, which takes both parts away.
    if (!modificator && parts.Target->Kind == dkVariable)
        op = parts.Source->RewriteCompound(parts.Target.get());
    return CompleteAssignment(NewAssignment(op, Script, E->GetProp(QStringLiteral("pos")), UnitName), parts);
}

TkvILParser::TkvAssignmentParts TkvILParser::BuildAssignmentParts(TkvXMLItem* E, TkvScript* Script)
{
    TkvXMLItem* dsgn = ChildNamed(E, "dsgn");
    TkvXMLItem* expr = ChildNamed(E, "expr");
    if (!dsgn || !expr)
        throw Exception(SInvalidLanguage);
    TkvAssignmentParts parts;
    // The target is built and checked in full before the source, so a fault on the left side is
    // reported first. The parts own both sides until CompleteAssignment, and a throw on the way
    // frees them.
    parts.Target.reset(BuildDesignator(dsgn, Script, 0));
    if (parts.Target->ReadOnly)
        throw Exception(SLeftCantAssigned);
    CheckOLEPut(parts.Target.get());
    parts.Source.reset(BuildExpression(expr, Script));
    CheckAssignable(parts.Target.get(), parts.Source.get(), Script);
    return parts;
}

TkvStatement* TkvILParser::CompleteAssignment(TkvAssignmentStmt* Statement, TkvAssignmentParts& Parts)
{
    Statement->AssignTarget = Parts.Target.release();
    Statement->AssignSource = Parts.Source.release();
    // Prepare comes last, when the statement holds both sides.
    Statement->Prepare();
    return Statement;
}

// An automation property put passes the value beside the indexes, 64 in all.
void TkvILParser::CheckOLEPut(TkvDesignator* Target)
{
    TkvDesignatorItem* last = Target->Steps(Target->StepCount() - 1);
    // The value takes one place itself, hence >= rather than >: 63 indexes and the value make 64
    // and pass, 64 indexes leave no room for it. The error is placed at the last step of the path.
    if (const auto* member = dynamic_cast<const TkvOLEHelper*>(last->Ref); member && member->Count() >= kvMaxOLEArgs) {
        LastErrorPos = last->SourcePos;
        throw Exception(STooManyParams);
    }
}

TkvStatement* TkvILParser::BuildCall(TkvXMLItem* E, TkvScript* Script)
{
    TkvXMLItem* dsgn = ChildNamed(E, "dsgn");
    if (!dsgn)
        throw Exception(SInvalidLanguage);
    auto statement = std::make_unique<TkvCallStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    statement->Call = BuildDesignator(dsgn, Script, 0);
    if (const TkvXMLItem* modificator = ChildNamed(E, "modificator")) {
        statement->CompoundOp = modificator->GetProp(QStringLiteral("text"));
        // With a modificator the statement changes what its path names, so a read-only path is
        // refused just as on the left of an assignment.
        if (statement->Call->ReadOnly)
            throw Exception(SLeftCantAssigned);
    }
    return statement.release();
}

TkvStatement* TkvILParser::BuildIf(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvIfStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    // The first child is the test. The statement's own list is the then part and ElseBlock the
    // else part, the layout that FollowingBlock depends on.
    statement->Test = BuildExpression(RequiredChild(E, 0), Script);
    for (Integer i = 1; i < E->Count(); ++i) {
        TkvXMLItem* part = E->Items(i);
        if (kvIsNamed(part, "thenstmt"))
            BuildBlock(part, Script, statement.get());
        else if (kvIsNamed(part, "elsestmt"))
            BuildBlock(part, Script, statement->ElseBlock);
    }
    return statement.release();
}

TkvStatement* TkvILParser::BuildCase(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvCaseStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    statement->Selector = BuildExpression(RequiredChild(E, 0), Script);
    for (Integer i = 1; i < E->Count(); ++i) {
        TkvXMLItem* child = E->Items(i);
        if (!kvIsNamed(child, "caseselector")) {
            // A child that is no caseselector is the else part if it comes last; elsewhere it is
            // ignored.
            if (i == E->Count() - 1)
                BuildStatement(child, Script, statement->ElseBlock);
            continue;
        }
        // A branch whose statement is empty is left out: its labels reach
        // the else part.
        if (child->Count() != 2)
            continue;
        ReadPos(child);
        auto branch = std::make_unique<TkvCaseSelector>(Script, LastErrorPos, UnitName);
        branch->Labels = BuildSet(child->Items(0), Script);
        BuildStatement(child->Items(1), Script, branch.get());
        statement->Add(branch.release());
    }
    return statement.release();
}

TkvCustomVariable* TkvILParser::LoopVariable(TkvXMLItem* Ident, TkvScript* Script)
{
    ReadPos(Ident);
    TkvCustomVariable* variable = LookupVariable(Ident->GetProp(QStringLiteral("text")), Script);
    // A TkvStringVariable is excluded separately, so that the test for TkvVariable does not let it
    // in. The type must be Integer, Extended or Variant, and the error points at the variable
    // because its position was read first.
    const bool plain = (dynamic_cast<TkvVariable*>(variable) && !dynamic_cast<TkvStringVariable*>(variable))
        || dynamic_cast<TkvParamItem*>(variable);
    const Byte code = variable->TypeCode;
    if (!plain || variable->ReadOnly || !(code == tcInteger || code == tcExtended || code == tcVariant))
        throw Exception(SForError);
    return variable;
}

TkvStatement* TkvILParser::BuildFor(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvForStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    statement->LoopVar = LoopVariable(RequiredChild(E, 0), Script);
    statement->FromValue = BuildExpression(RequiredChild(E, 1), Script);
    CheckAssignable(statement->LoopVar, statement->FromValue, Script);
    // Counts past the optional downto: the end value is child 2 and the body child 3, or 3 and 4
    // when downto is present. Without a body the loop stays empty.
    Integer next = 2;
    if (next < E->Count() && kvIsNamed(RequiredChild(E, next), "downto")) {
        statement->Downto = true;
        ++next;
    }
    statement->ToValue = BuildExpression(RequiredChild(E, next++), Script);
    CheckAssignable(statement->LoopVar, statement->ToValue, Script);
    if (next < E->Count())
        BuildStatement(RequiredChild(E, next), Script, statement.get());
    return statement.release();
}

TkvStatement* TkvILParser::BuildVbFor(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvVbForStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    statement->LoopVar = LoopVariable(RequiredChild(E, 0), Script);
    statement->FromValue = BuildExpression(RequiredChild(E, 1), Script);
    CheckAssignable(statement->LoopVar, statement->FromValue, Script);
    statement->ToValue = BuildExpression(RequiredChild(E, 2), Script);
    CheckAssignable(statement->LoopVar, statement->ToValue, Script);
    Integer next = 3;
    // The step is optional and recognized by its element name. With one, the body is child 4,
    // otherwise child 3.
    if (next < E->Count() && kvIsNamed(RequiredChild(E, next), "expr")) {
        statement->StepValue = BuildExpression(RequiredChild(E, next++), Script);
        CheckAssignable(statement->LoopVar, statement->StepValue, Script);
    }
    if (next < E->Count())
        BuildStatement(RequiredChild(E, next), Script, statement.get());
    return statement.release();
}

TkvStatement* TkvILParser::BuildCppFor(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvCppForStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    // The first three children, init, test and step, must be there; the body may be missing. A
    // variable declared in the init part joins Script, not the loop, so its name stays taken after
    // the loop.
    BuildStatement(RequiredChild(E, 0), Script, statement->InitBlock);
    statement->Test = BuildExpression(RequiredChild(E, 1), Script);
    BuildStatement(RequiredChild(E, 2), Script, statement->StepBlock);
    if (E->Count() > 3)
        BuildStatement(RequiredChild(E, 3), Script, statement.get());
    return statement.release();
}

TkvStatement* TkvILParser::BuildWhile(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvWhileStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    statement->Test = BuildExpression(RequiredChild(E, 0), Script);
    if (E->Count() > 1)
        BuildStatement(RequiredChild(E, 1), Script, statement.get());
    return statement.release();
}

TkvStatement* TkvILParser::BuildRepeat(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvRepeatStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    // The test is the last child, or the one before "inverse". With two statements, a test and
    // inverse, Count is 4, test goes from 3 to 2, and children 0 and 1 are the body. The body is
    // built first, so what it declares exists when the test is compiled.
    Integer test = E->Count() - 1;
    if (test >= 0 && kvIsNamed(RequiredChild(E, test), "inverse")) {
        statement->Inverse = true;
        --test;
    }
    for (Integer i = 0; i < test; ++i)
        BuildStatement(E->Items(i), Script, statement.get());
    statement->Test = BuildExpression(RequiredChild(E, test), Script);
    return statement.release();
}

TkvStatement* TkvILParser::BuildTry(TkvXMLItem* E, TkvScript* Script)
{
    auto statement = std::make_unique<TkvTryStmt>(Script, E->GetProp(QStringLiteral("pos")), UnitName);
    for (Integer i = 0; i < E->Count(); ++i) {
        TkvXMLItem* child = E->Items(i);
        // Children outside a handler element form the protected part, held by the statement
        // itself. The element name decides whether HandlerBlock is an except or a finally part.
        if (kvIsNamed(child, "exceptstmt") || kvIsNamed(child, "finallystmt")) {
            statement->HandlesExcept = kvIsNamed(child, "exceptstmt");
            BuildBlock(child, Script, statement->HandlerBlock);
        } else {
            BuildStatement(child, Script, statement.get());
        }
    }
    return statement.release();
}

// "return e" assigns e to Result and exits in one statement; "return" exits.
void TkvILParser::BuildReturn(TkvXMLItem* E, TkvScript* Script, TkvStatement* List)
{
    const String pos = E->GetProp(QStringLiteral("pos"));
    if (E->Count() == 1) {
        const String valuePos = E->Items(0)->GetProp(QStringLiteral("pos"));
        // The inserted path gives E one dsgn and one expr, the shape that BuildAssignmentParts
        // expects, so a returned value passes the same checks as any assignment. Its nodes carry
        // the position of the value, and errors in the path point there.
        auto* dsgn = new TkvXMLItem;
        dsgn->Name = QStringLiteral("dsgn");
        dsgn->SetProp(QStringLiteral("pos"), valuePos);
        TkvXMLItem* node = dsgn->Add();
        node->Name = QStringLiteral("node");
        node->SetProp(QStringLiteral("text"), QStringLiteral("Result"));
        node->SetProp(QStringLiteral("pos"), valuePos);
        E->InsertItem(0, dsgn);
        TkvAssignmentParts parts = BuildAssignmentParts(E, Script);
        List->Add(CompleteAssignment(new TkvReturnStmt(Script, pos, UnitName), parts));
        return;
    }
    List->Add(new TkvExitStmt(Script, pos, UnitName));
}

// The hidden variable of a with statement: the smallest decimal number not
// in use by an enclosing with; one left by an earlier with is used again.
TkvCustomVariable* TkvILParser::WithVariable(TkvScript* Script, const TkvCustomVariable* Designator)
{
    Integer number = 0;
    while (WithScopes->IndexOf(String::number(number)) >= 0)
        ++number;
    const String name = String::number(number);
    // The search is limited to this script, so a procedure gets a hidden variable of its own.
    TkvCustomVariable* variable = Script->FindLocal(name);
    if (!variable) {
        variable = new TkvVariable(name, Designator->TypeCode, Designator->TypeName);
        Script->Add(name, variable);
    }
    // A variable left by an earlier with still has the type of that object, so the type is set
    // anew. Statements already built keep pointing to the same variable.
    variable->TypeCode = Designator->TypeCode;
    variable->TypeName = Designator->TypeName;
    return variable;
}

void TkvILParser::BuildWith(TkvXMLItem* E, TkvScript* Script, TkvStatement* List)
{
    const String pos = E->GetProp(QStringLiteral("pos"));
    // The last child is the body, and the paths stand before it.
    const Integer last = E->Count() - 1;
    Integer pushed = 0;
    for (Integer i = 0; i < last; ++i) {
        TkvXMLItem* child = E->Items(i);
        if (!kvIsNamed(child, "dsgn"))
            continue;
        std::unique_ptr<TkvDesignator> path(BuildDesignator(child, Script, 0));
        if (path->TypeCode != tcClass && path->TypeCode != tcVariant) {
            // Building the path has moved LastErrorPos, so it is set back to the with statement.
            LastErrorPos = pos;
            throw Exception(SClassRequired);
        }
        auto statement = std::make_unique<TkvWithStmt>(Script, pos, UnitName);
        statement->WithVar = WithVariable(Script, path.get());
        statement->ObjectPath = path.release();
        // The scope opens before the next path is built. In a with over a and b, outside any other
        // with, a gets the variable 0, and b is built with that scope open and gets 1.
        WithScopes->AddObject(statement->WithVar->Name, statement->WithVar);
        ++pushed;
        List->Add(statement.release());
    }
    // The body follows the TkvWithStmt items in the same List and is not nested in them, so it
    // runs after each object has been stored.
    if (last >= 0)
        BuildStatement(E->Items(last), Script, List);
    // Removes exactly the scopes opened here, from the end, so those of an enclosing with stay and
    // their numbers remain in use.
    for (; pushed > 0; --pushed)
        WithScopes->Delete(WithScopes->GetCount() - 1);
}
