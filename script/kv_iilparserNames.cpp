// Building names (designators), expressions and set constructors, with the
// late binding of paths whose objects are known only at run time.
#include "Cleanup.h"
#include "kv_iconst.h"
#include "kv_idisp.h"
#include "kv_iexpression.h"
#include "kv_iilparser.h"
#include "kv_iinterpreter_p.h"
#include "kv_itools.h"

#include <memory>

namespace {

// A node with this text stands for an opening bracket, not for a member name. The path a[1] is a
// node a, a node with this text and an expr holding the index.
const String IndexNode = QStringLiteral("[");

String Undeclared(const String& Name)
{
    return SIdUndeclared + u'\'' + Name + u'\'';
}

// A script item the builder relies on, such as the index helpers.
TkvCustomVariable* RequiredItem(const TkvScript* Script, const String& Name)
{
    if (TkvCustomVariable* item = Script->Find(Name))
        return item;
    throw Exception(Undeclared(Name));
}

// The value of an item that holds one without running anything: plain
// variables and parameters; Null for everything else.
Variant StoredValue(TkvCustomVariable* Item)
{
    if (dynamic_cast<TkvVariable*>(Item) || dynamic_cast<TkvParamItem*>(Item))
        return Item->GetValue();
    return Null();
}

// Tells an item that holds a value from one that doesn't. StoredValue can't do this alone, because
// it returns Null both for a variable whose value is Null and for an item that would have to run.
bool HoldsValue(TkvCustomVariable* Item)
{
    return dynamic_cast<TkvVariable*>(Item) || dynamic_cast<TkvParamItem*>(Item);
}

// Wraps a known value in an expression that is already finished, so CheckArguments can add it to a
// step like an argument written in the script.
TkvExpression* ConstantExpression(TkvScript* Script, const Variant& Value)
{
    auto* expression = new TkvExpression(Script);
    expression->AddOperand(Value);
    expression->Finish();
    return expression;
}

} // namespace

// A step of a path; an item that reaches files, streams or automation
// objects only where the script has system access.
TkvDesignatorItem* TkvILParser::AddStep(TkvDesignator* D, TkvScript* Script, TkvCustomVariable* Item,
                                        const String& Pos)
{
    // The check comes before the step is added, so a refused item never becomes part of the path.
    // The builders below add their steps through this method and not through D->AddStep, which
    // makes the rule hold for rebuilt paths too.
    if (Item->NeedsSystemAccess && !Script->SystemAccessAllowed())
        throw Exception(Format(SAccessNotAllowed, {Item->Name}));
    return D->AddStep(Item, Pos);
}

// Finds the item for a first name. An unknown name is an error when DeclareVars is set; otherwise
// it becomes a new Variant variable. That variable goes into Program, even when Script is a
// different scope.
TkvCustomVariable* TkvILParser::LookupVariable(const String& Name, TkvScript* Script)
{
    if (TkvCustomVariable* item = Script->Find(Name))
        return item;
    if (DeclareVars)
        throw Exception(Undeclared(Name));
    auto* variable = new TkvVariable(Name, tcVariant, QStringLiteral("Variant"));
    Program->Add(Name, variable);
    return variable;
}

// ---------------------------------------------------------------------------
// Designators.

TkvDesignator* TkvILParser::BuildDesignator(TkvXMLItem* Element, TkvScript* Script, Integer Mode)
{
    // Mode 0 builds the path as written, mode 1 follows "new" and adds Create after the class
    // name, and mode 2 ends the path with Free. The unique_ptr frees a half-built path when a step
    // throws.
    std::unique_ptr<TkvDesignator> designator(new TkvDesignator(Script));
    if (Element->Count() > 0 && kvIsNamed(Element->Items(0), "addr")) {
        BuildAddress(designator.get(), Element, Script);
        return kvFinalizeDesignator(designator.release());
    }
    for (Integer i = 0; i < Element->Count(); ++i) {
        TkvXMLItem* child = Element->Items(i);
        ReadPos(child);
        if (kvIsNamed(child, "node")) {
            // A deferred path was already finalized by Defer, and its mode is saved for the
            // rebuild, so it leaves without the argument check or the mode 2 step. A finished path
            // has had its remaining children read by BuildOLESteps; going on with the loop would
            // add them a second time.
            const TNodeResult result = BuildNodeStep(designator.get(), Element, i, Script, Mode);
            if (result == nrDeferred)
                return designator.release();
            if (result == nrFinished)
                return FinishDesignator(designator.release(), Script);
        } else if (kvIsNamed(child, "expr")) {
            if (designator->StepCount() == 0)
                throw Exception(SVarRequired);
            // An expr belongs to the step before it. For f(1, 2) both expressions become arguments
            // of f, and their number is compared with its parameters only in CheckArguments.
            designator->Steps(designator->StepCount() - 1)->Add(BuildExpression(child, Script));
        } else if (kvIsNamed(child, "addr")) {
            throw Exception(SVarRequired);
        }
    }
    if (designator->StepCount() == 0)
        throw Exception(SVarRequired);
    // Mode 2 needs a path that ends in an object: obj.List becomes obj.List.Free. A Variant is
    // accepted as well, since its object may be unknown until run time. Free is looked up in
    // TObject, so the class at the end of the path needn't be known here.
    if (Mode == 2) {
        const Byte code = designator->Steps(designator->StepCount() - 1)->Ref->TypeCode;
        if (code != tcClass && code != tcVariant)
            throw Exception(SClassRequired);
        const TkvClassVariable* root = Script->FindClass(QStringLiteral("TObject"));
        TkvCustomVariable* free = root ? root->Find(QStringLiteral("Free")) : nullptr;
        if (!free)
            throw Exception(Undeclared(QStringLiteral("Free")));
        AddStep(designator.get(), Script, free, LastErrorPos);
    }
    return FinishDesignator(designator.release(), Script);
}

// Takes over D. From here on the pointer returned by kvFinalizeDesignator is the one to use, and
// it is freed if an argument check throws.
TkvDesignator* TkvILParser::FinishDesignator(TkvDesignator* D, TkvScript* Script)
{
    std::unique_ptr<TkvDesignator> built(kvFinalizeDesignator(D));
    CheckArguments(built.get(), Script);
    return built.release();
}

TkvDesignator* TkvILParser::RebuildDesignator(TkvScript* Script, TkvXMLItem* Node)
{
    // With this flag set, a Variant that still holds no object raises EInvalidObjectRef instead of
    // being deferred again. The mode passed on is the one Defer wrote into the node.
    FRunTime = true;
    return BuildDesignator(Node, Script, Node->GetProp(QStringLiteral("mode")).toInt());
}

TkvILParser::TNodeResult TkvILParser::BuildNodeStep(TkvDesignator* D, TkvXMLItem* E, Integer Index,
                                                    TkvScript* Script, Integer Mode)
{
    const String name = E->Items(Index)->GetProp(QStringLiteral("text"));
    // The number of steps decides, not Index: a name is looked up as a first name as long as the
    // path is empty.
    if (D->StepCount() == 0)
        return BuildFirstStep(D, E, name, Script, Mode);
    return BuildMemberStep(D, E, Index, name, Script, Mode);
}

TkvILParser::TNodeResult TkvILParser::BuildFirstStep(TkvDesignator* D, TkvXMLItem* E, const String& Name,
                                                     TkvScript* Script, Integer Mode)
{
    // With scopes are asked before the ordinary lookup, because LookupVariable may declare a new
    // variable for a name that is really a member of a with object.
    const TNodeResult claimed = ClaimByWith(D, E, Name, Script, Mode);
    if (claimed != nrNotClaimed)
        return claimed;
    TkvCustomVariable* item = LookupVariable(Name, Script);
    AddStep(D, Script, item, LastErrorPos);
    // Create is added right after the class name, before the loop in BuildDesignator reaches the
    // arguments. In new TFoo(5) the 5 therefore lands on Create and not on TFoo.
    if (Mode == 1) {
        const auto* cls = dynamic_cast<TkvClassVariable*>(item);
        if (!cls)
            throw Exception(SClassRequired);
        TkvCustomVariable* create = cls->Find(QStringLiteral("Create"));
        if (!create)
            throw Exception(Undeclared(QStringLiteral("Create")));
        AddStep(D, Script, create, LastErrorPos);
    }
    return nrNext;
}

// The first name inside with statements: a member of a class-typed with
// object, or, for a Variant with object, a member found at run time.
TkvILParser::TNodeResult TkvILParser::ClaimByWith(TkvDesignator* D, TkvXMLItem* E, const String& Name,
                                                  TkvScript* Script, Integer Mode)
{
    // Goes from the last entry to the first, so a with statement entered later hides the members
    // of an earlier one.
    for (Integer i = WithScopes->GetCount() - 1; i >= 0; --i) {
        auto* withVar = static_cast<TkvCustomVariable*>(WithScopes->GetObjects(i));
        // The with variable must be what its own name finds from this script. Comparing the
        // pointers also skips it when another item of the same name hides it.
        if (Script->Find(withVar->Name) != withVar)
            continue;
        if (withVar->TypeCode == tcVariant) {
            // A name the script already knows wins over a Variant with object, whose members can't
            // be checked yet. The search ends here, without asking the remaining scopes.
            if (Script->Find(Name))
                return nrNotClaimed;
            AddStep(D, Script, withVar, LastErrorPos);
            return Defer(D, E, withVar->Name, Mode);
        }
        const TkvClassVariable* cls = Script->FindClass(withVar->TypeName);
        if (!cls)
            throw Exception(SUnknownType + u'\'' + withVar->TypeName + u'\'');
        // The bare name turns into two steps, the with variable and its member, as if the script
        // had spelled out both. If the class lacks the member, the loop goes on to the next scope.
        if (TkvCustomVariable* member = cls->Find(Name)) {
            AddStep(D, Script, withVar, LastErrorPos);
            AddStep(D, Script, member, LastErrorPos);
            return nrNext;
        }
    }
    return nrNotClaimed;
}

// Decides what Name means from the type of the last step. For a Variant, the value it holds at
// this moment replaces the declared type, so the same source can give other steps when the path is
// rebuilt at run time.
TkvILParser::TNodeResult TkvILParser::BuildMemberStep(TkvDesignator* D, TkvXMLItem* E, Integer Index,
                                                      const String& Name, TkvScript* Script, Integer Mode)
{
    TkvDesignatorItem* previous = D->Steps(D->StepCount() - 1);
    TkvCustomVariable* ref = previous->Ref;
    // An indexed property takes its index arguments as its own.
    const auto* method = dynamic_cast<const TkvMethodHelper*>(ref);
    // The bracket adds no step here; it only marks the property, and the expressions after it
    // become the property's arguments. In obj.Items[1][2] the first bracket is used up this way,
    // while the second finds Indexed set and indexes the result.
    if (method && method->IsIndexMethod && !previous->Indexed) {
        if (Name != IndexNode)
            throw Exception(SIndexRequired);
        previous->Indexed = true;
        LastErrorPos = previous->SourcePos;
        return nrNext;
    }
    Byte code = ref->TypeCode;
    String typeName = ref->TypeName;
    // A constructor gives an object of the class named in the step before it. In TFoo.Create.Name,
    // the member Name is therefore looked up in the type of the TFoo step.
    if (code == tcConstructor) {
        code = tcClass;
        typeName = D->StepCount() > 1 ? D->Steps(D->StepCount() - 2)->Ref->TypeName : String();
    }
    if (code == tcVariant) {
        const Variant value = StoredValue(ref);
        // A Variant holding text is treated like a String from here on, so v[2] goes through
        // __StringHelper and v.Name raises SStringError.
        if (VarIsStr(value)) {
            code = tcString;
        } else if (VarIsArray(value)) {
            if (Name != IndexNode)
                throw Exception(SIndexRequired);
            AddStep(D, Script, RequiredItem(Script, QStringLiteral("__ArrayHelper")), LastErrorPos);
            return nrNext;
        } else if (value.VType() == varDispatch) {
            // Takes over from the current node to the end of the element, because the names after
            // an automation object can't be looked up in a script class.
            return BuildOLESteps(D, E, Index, Script);
        } else if (const TObject* obj = TryVarToObject(value)) {
            code = tcClass;
            // The object's actual class is used, so members missing from the declared type can be
            // found.
            typeName = obj->ClassName();
        } else {
            // No object yet: resolved at the first evaluation.
            if (FRunTime)
                throw EInvalidObjectRef(SInvalidObjectRef);
            return Defer(D, E, String(), Mode);
        }
    }
    switch (code) {
    case tcString:
        if (Name != IndexNode)
            throw Exception(SStringError);
        AddStep(D, Script, RequiredItem(Script, QStringLiteral("__StringHelper")), LastErrorPos);
        return nrNext;
    case tcClass: return BuildClassMember(D, E, Name, typeName, Script, Mode);
    case tcArray:
        AddStep(D, Script, ref->Target ? ref->Target : RequiredItem(Script, QStringLiteral("__ArrayHelper")), LastErrorPos);
        return nrNext;
    default: throw Exception(SArrayRequired);
    }
}

TkvILParser::TNodeResult TkvILParser::BuildClassMember(TkvDesignator* D, TkvXMLItem* E, const String& Name,
                                                       const String& ClassName, TkvScript* Script, Integer Mode)
{
    const TkvClassVariable* cls = Script->FindClass(ClassName);
    if (!cls)
        throw Exception(SUnknownType + u'\'' + ClassName + u'\'');
    if (Name == IndexNode) {
        if (!cls->DefProperty)
            throw Exception(Format(SClassError, {cls->Name}));
        // The bracket has just been read, so Indexed is set at once. Otherwise BuildMemberStep
        // could demand another bracket at the next node. obj[3] becomes obj followed by its
        // default property with the argument 3.
        AddStep(D, Script, cls->DefProperty, LastErrorPos)->Indexed = true;
        return nrNext;
    }
    if (TkvCustomVariable* member = cls->Find(Name)) {
        AddStep(D, Script, member, LastErrorPos);
        return nrNext;
    }
    // The member is not declared: an object may still own a component of
    // that name. After a class name the miss is final.
    TkvCustomVariable* ref = D->Steps(D->StepCount() - 1)->Ref;
    // Items such as a method have no stored object to ask for a component, and getting one would
    // mean running them during the build. The name is reported as undeclared instead.
    if (dynamic_cast<TkvClassVariable*>(ref) || !HoldsValue(ref))
        throw Exception(Undeclared(Name));
    TObject* obj = TryVarToObject(StoredValue(ref));
    if (!obj) {
        if (FRunTime)
            throw EInvalidObjectRef(SInvalidObjectRef);
        return Defer(D, E, String(), Mode);
    }
    auto* owner = dynamic_cast<TComponent*>(obj);
    TComponent* owned = owner ? owner->FindComponent(Name) : nullptr;
    if (!owned)
        throw Exception(Undeclared(Name));
    // The component found is stored as a read-only constant of its own class, so the names after
    // it are looked up in that class. The path stays bound to this one component; evaluating it
    // doesn't search by name again.
    auto* constant = new TkvVariable(String(), tcClass, owned->ClassName());
    constant->Value = VarFromObject(owned);
    constant->ReadOnly = true;
    Script->Add(String(), constant);
    AddStep(D, Script, constant, LastErrorPos);
    return nrNext;
}

// Keeps a copy of the element for a rebuild at the first evaluation (with
// WithName, the with variable, as its first name) and leaves the path as
// a Variant of its first step.
TkvILParser::TNodeResult TkvILParser::Defer(TkvDesignator* D, TkvXMLItem* E, const String& WithName, Integer Mode)
{
    // Only the first step stays. Steps go from the end, and each is deleted here after Remove has
    // taken it out of the path. A path a.b that fails at its third name is left with a alone.
    while (D->StepCount() > 1) {
        TkvDesignatorItem* step = D->Steps(D->StepCount() - 1);
        D->Remove(step);
        delete step;
    }
    auto* copy = new TkvXMLItem;
    // The copy holds the whole element, including the names already turned into steps, because the
    // rebuild starts again from the first name with an empty path.
    copy->Assign(E);
    copy->SetProp(QStringLiteral("mode"), String::number(Mode));
    // Inside a with statement the source has only the member name. Putting the variable in front
    // makes a node x read as withVar.x in the rebuild.
    if (!WithName.isEmpty()) {
        auto* node = new TkvXMLItem;
        node->Name = QStringLiteral("node");
        node->SetProp(QStringLiteral("text"), WithName);
        copy->InsertItem(0, node);
    }
    D->PendingNode = copy;
    D->Finalize();
    // Every evaluation goes through the general path, which resolves first.
    D->Kind = dkGeneral;
    // The type is set after Finalize so that these values stand, whatever Finalize worked out from
    // the one remaining step. Code using the path sees a Variant that can be written to until the
    // real target is known.
    D->TypeCode = tcVariant;
    D->TypeName = QStringLiteral("Variant");
    D->ReadOnly = false;
    return nrDeferred;
}

// The steps from node Index on, after a Variant holding an automation
// object: every name becomes a member called late-bound with the arguments
// written after it ("[" only opens arguments).
TkvILParser::TNodeResult TkvILParser::BuildOLESteps(TkvDesignator* D, TkvXMLItem* E, Integer Index, TkvScript* Script)
{
    TkvOLEHelper* member = nullptr;
    for (Integer i = Index; i < E->Count(); ++i) {
        TkvXMLItem* child = E->Items(i);
        ReadPos(child);
        if (kvIsNamed(child, "node")) {
            const String name = child->GetProp(QStringLiteral("text"));
            if (name == IndexNode)
                continue;
            // A new helper is made for each name, as it counts the arguments of that one call. In
            // v.Cells(1, 2).Value the helper for Cells ends with two and the one for Value with
            // none.
            member = new TkvOLEHelper(name);
            Script->Add(String(), member);
            AddStep(D, Script, member, LastErrorPos);
        } else if (kvIsNamed(child, "expr") && member) {
            TkvDesignatorItem* step = D->Steps(D->StepCount() - 1);
            // The limit is tested before the argument is built, and the error points at the
            // member's name, not at the argument that is one too many.
            if (member->Count() == kvMaxOLEArgs) {
                LastErrorPos = step->SourcePos;
                throw Exception(STooManyParams);
            }
            step->Add(BuildExpression(child, Script));
            // Keeps the helper's parameter count equal to the number of arguments on the step.
            // CheckArguments compares the two later and would raise STooManyParams if the helper
            // fell behind.
            member->AddArgument();
        }
    }
    return nrFinished;
}

// "@Name": a String constant holding the name, for event properties.
void TkvILParser::BuildAddress(TkvDesignator* D, TkvXMLItem* E, TkvScript* Script)
{
    // Just the addr mark and one name are accepted, so @Name is valid and @Obj.Name is not. The
    // name isn't looked up here; an unknown one passes this point as plain text.
    if (E->Count() != 2 || !kvIsNamed(E->Items(1), "node"))
        throw Exception(SVarRequired);
    ReadPos(E->Items(1));
    auto* constant = new TkvVariable(String(), tcString, QStringLiteral("String"));
    constant->Value = Variant(E->Items(1)->GetProp(QStringLiteral("text")));
    constant->ReadOnly = true;
    Script->Add(String(), constant);
    AddStep(D, Script, constant, LastErrorPos);
}

// Argument counts and types of every step; missing optional arguments get
// their parameters' default values.
void TkvILParser::CheckArguments(TkvDesignator* D, TkvScript* Script)
{
    for (Integer k = 0; k < D->StepCount(); ++k) {
        TkvDesignatorItem* step = D->Steps(k);
        TkvCustomVariable* ref = step->Ref;
        if (dynamic_cast<TkvDesignator*>(ref))
            continue;
        LastErrorPos = step->SourcePos;
        // Taken before the defaults are added, since step->Count() grows in the next loop. The
        // type check further down thus covers only the arguments written in the script.
        const Integer given = step->Count();
        if (given < ref->RequiredParamCount())
            throw Exception(SNotEnoughParams);
        if (given > ref->Count())
            throw Exception(STooManyParams);
        // With one argument given and three parameters, the parameters at index 1 and 2 are filled
        // in. A parameter that is no TkvParamItem has no default to offer and gets Null.
        for (Integer i = given; i < ref->Count(); ++i) {
            const auto* param = dynamic_cast<const TkvParamItem*>(ref->Params(i));
            step->Add(ConstantExpression(Script, param ? param->DefValue : Null()));
        }
        for (Integer i = 0; i < given; ++i) {
            auto* argument = static_cast<TkvExpression*>(step->Argument(i));
            // Moves the error position from the step to the argument, so a type mismatch is
            // reported at the value that caused it.
            LastErrorPos = argument->SourcePos;
            CheckAssignable(ref->Params(i), argument, Script);
        }
    }
}

// ---------------------------------------------------------------------------
// Expressions and sets.

TkvExpression* TkvILParser::BuildExpression(TkvXMLItem* Element, TkvScript* Script)
{
    std::unique_ptr<TkvExpression> expression(new TkvExpression(Script));
    // Records the depth outside this expression, then raises it while the children are read. If
    // this one gets 2, an expression nested in its arguments gets 3. The restorer puts the old
    // depth back on leaving, also when an exception passes through.
    expression->OuterDepth = FExpressionDepth;
    const TRestorer nested(FExpressionDepth, FExpressionDepth + 1);
    ReadExpression(Element, expression.get(), Script);
    const String pos = Element->GetProp(QStringLiteral("pos"));
    expression->Source = SourceBetween(pos, Element->GetProp(QStringLiteral("pos1")));
    // Finish returns the position of a type conflict, or an empty string when the operands fit
    // together.
    const String bad = expression->Finish();
    if (!bad.isEmpty()) {
        LastErrorPos = bad;
        throw Exception(SIncompatibleTypes);
    }
    // Set again at the end because ReadExpression overwrites SourcePos with the position of each
    // child it reads. CheckArguments needs the start of the whole expression.
    expression->SourcePos = pos;
    return expression.release();
}

// Feeds the children to Expression in source order. A nested expr is read into the same object and
// doesn't get one of its own, so its operators and operands join a single sequence.
void TkvILParser::ReadExpression(TkvXMLItem* E, TkvExpression* Expression, TkvScript* Script)
{
    for (Integer i = 0; i < E->Count(); ++i) {
        TkvXMLItem* child = E->Items(i);
        ReadPos(child);
        Expression->SourcePos = LastErrorPos;
        if (kvIsNamed(child, "op")) {
            // Lower case makes word operators such as AND and and the same. A closing parenthesis
            // is the one operator kept in last place, since it ends a group and needs no operand
            // after it.
            const String word = child->GetProp(QStringLiteral("text")).toLower();
            // An operator the grammar left at the end is dropped.
            if (word != u")" && i == E->Count() - 1)
                continue;
            Expression->AddOperator(word);
        } else if (kvIsNamed(child, "number") || kvIsNamed(child, "string")) {
            Expression->AddOperand(kvStrToValue(child->GetProp(QStringLiteral("text"))));
        } else if (kvIsNamed(child, "dsgn")) {
            Expression->AddDesignator(BuildDesignator(child, Script, 0));
        } else if (kvIsNamed(child, "set")) {
            Expression->AddSet(BuildSet(child, Script));
        } else if (kvIsNamed(child, "new")) {
            if (child->Count() == 0)
                throw Exception(SVarRequired);
            // Mode 1 makes the path start with a class and adds its Create step.
            Expression->AddDesignator(BuildDesignator(child->Items(0), Script, 1));
        } else if (kvIsNamed(child, "expr")) {
            ReadExpression(child, Expression, Script);
        }
    }
}

// Builds the elements in source order. A null entry marks a range: the children expr, range, expr
// give the lower bound, null and the upper bound, so code walking the set must expect null between
// expressions.
TkvSetExpression* TkvILParser::BuildSet(TkvXMLItem* Element, TkvScript* Script)
{
    std::unique_ptr<TkvSetExpression> set(new TkvSetExpression);
    for (Integer i = 0; i < Element->Count(); ++i) {
        TkvXMLItem* child = Element->Items(i);
        ReadPos(child);
        if (kvIsNamed(child, "expr"))
            set->Add(BuildExpression(child, Script));
        else if (kvIsNamed(child, "range"))
            set->Add(nullptr);
    }
    return set.release();
}
