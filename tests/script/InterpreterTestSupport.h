// Small host classes and builders shared by the interpreter's tests: a
// script with the base types registered, and expressions, designators and
// statements put together by hand as the builder would.
#pragma once

#include "kv_iexpression.h"
#include "kv_iinterpreter_p.h"
#include "kv_itools.h"

#include <QStringList>
#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

enum TTestAlign { taNone, taLeft, taRight };
DECLARE_ENUM_TYPEINFO(TTestAlign, taNone, taLeft, taRight)

namespace kvtest {

class TTestFont : public TPersistent {
    T_CLASS(TTestFont, TPersistent)
public:
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Size", &TTestFont::Size, &TTestFont::Size);
        p.Add("Bold", &TTestFont::Bold, &TTestFont::Bold);
    }
    Integer Size = 9;
    bool Bold = false;
};

// One published property of each kind the script binding maps.
class TTestWidget : public TComponent {
    T_CLASS(TTestWidget, TComponent)
public:
    explicit TTestWidget(TComponent* AOwner) : TComponent(AOwner), Font(new TTestFont) {}
    ~TTestWidget() override { delete Font; }
    static void PublishProperties(TPropPublisher& p)
    {
        p.Add("Caption", &TTestWidget::Caption, &TTestWidget::Caption);
        p.Add("Enabled", &TTestWidget::Enabled, &TTestWidget::Enabled);
        p.Add("Width", &TTestWidget::Width, &TTestWidget::Width);
        p.Add("Ratio", &TTestWidget::Ratio, &TTestWidget::Ratio);
        p.Add("Letter", &TTestWidget::Letter, &TTestWidget::Letter);
        p.Add("Font", &TTestWidget::Font);
        p.Add("Buddy", &TTestWidget::Buddy, &TTestWidget::Buddy);
        p.Add("Align", &TTestWidget::Align, &TTestWidget::Align);
        p.Add("Data", &TTestWidget::Data, &TTestWidget::Data);
        p.Event("OnClick", "TNotifyEvent", &TTestWidget::OnClick);
    }

    String Caption;
    bool Enabled = true;
    Integer Width = 0;
    Double Ratio = 0;
    Char Letter = u'a';
    TTestFont* Font;
    TTestWidget* Buddy = nullptr;
    TTestAlign Align = taNone;
    Variant Data;
    TNotifyEvent OnClick;
};

class TTestPanel : public TTestWidget {
    T_CLASS(TTestPanel, TTestWidget)
public:
    using TTestWidget::TTestWidget;
};

// A class outside the widget line.
class TTestOther : public TComponent {
    T_CLASS(TTestOther, TComponent)
public:
    using TComponent::TComponent;
};

// A script with the base types, True and False, and the exception variables.
class TTestScript : public TkvScript {
    T_CLASS(TTestScript, TkvScript)
public:
    TTestScript() : TkvScript(nullptr)
    {
        const std::pair<const char*, Byte> types[] = {
            {"Integer", tcInteger}, {"Boolean", tcBoolean}, {"Extended", tcExtended}, {"Char", tcChar},
            {"String", tcString},   {"Array", tcArray},     {"Variant", tcVariant},   {"Constructor", tcConstructor}};
        for (const auto& [name, code] : types)
            AddType(QString::fromLatin1(name), code);
        AddConst(QStringLiteral("True"), QStringLiteral("Boolean"), Variant(true));
        AddConst(QStringLiteral("False"), QStringLiteral("Boolean"), Variant(false));
        AddVariable(QStringLiteral("ExceptionClassName"), QStringLiteral("String"), Variant(String()));
        AddVariable(QStringLiteral("ExceptionMessage"), QStringLiteral("String"), Variant(String()));
    }

    TkvVariable* Var(const String& Name, const String& TypeName, const Variant& Value = Null());
};

// A variable declared in Script (a procedure's local script, say), as the
// builder makes one: string types keep their value as text.
inline TkvVariable* Var(TkvScript* Script, const String& Name, const String& TypeName, const Variant& Value = Null())
{
    const Byte code = kvTypeCodeOf(TypeName, Script);
    TkvVariable* item = code == tcString || code == tcChar ? new TkvStringVariable(Name, code, TypeName)
                                                           : new TkvVariable(Name, code, TypeName);
    item->SetValue(Value);
    Script->Add(Name, item);
    return item;
}

inline TkvVariable* TTestScript::Var(const String& Name, const String& TypeName, const Variant& Value)
{
    return kvtest::Var(this, Name, TypeName, Value);
}

// One step of a path: the item it names and its argument expressions.
struct TStep {
    TStep(TkvCustomVariable* ARef) : Ref(ARef) {}
    TStep(TkvCustomVariable* ARef, std::vector<TkvCustomVariable*> AArgs) : Ref(ARef), Args(std::move(AArgs)) {}
    TkvCustomVariable* Ref;
    std::vector<TkvCustomVariable*> Args;
};

// A path of the given steps, finalized into its fast form where there is one.
inline TkvDesignator* Path(TkvScript* Script, std::initializer_list<TStep> Steps)
{
    auto* designator = new TkvDesignator(Script);
    for (const TStep& step : Steps) {
        TkvDesignatorItem* item = designator->AddStep(step.Ref);
        for (TkvCustomVariable* arg : step.Args)
            item->Add(arg);
    }
    return kvFinalizeDesignator(designator);
}

// An expression from blank-separated tokens: numbers and quoted texts are
// constants, names of script items are variables, everything else is an
// operator word. Raises "Incompatible types" as the builder does when the
// type check fails; Bad receives the position (the token's number).
inline TkvExpression* Expr(TkvScript* Script, const String& Tokens, String* Bad = nullptr)
{
    std::unique_ptr<TkvExpression> expression(new TkvExpression(Script));
    const QStringList tokens = Tokens.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const String& token = tokens[i];
        expression->SourcePos = QStringLiteral("1:%1").arg(i + 1);
        if (token[0].isDigit() || token[0] == u'\'' || token[0] == u'$')
            expression->AddOperand(kvStrToValue(token));
        else if (TkvCustomVariable* item = Script->Find(token))
            expression->AddDesignator(Path(Script, {item}));
        else
            expression->AddOperator(token);
    }
    const String bad = expression->Finish();
    if (Bad)
        *Bad = bad;
    return expression.release();
}

// One argument expression holding a constant or naming an item.
inline TkvExpression* Arg(TkvScript* Script, const Variant& Value)
{
    auto* expression = new TkvExpression(Script);
    expression->AddOperand(Value);
    expression->Finish();
    return expression;
}

inline TkvExpression* Arg(TkvScript* Script, TkvCustomVariable* Item)
{
    auto* expression = new TkvExpression(Script);
    expression->AddDesignator(Path(Script, {Item}));
    expression->Finish();
    return expression;
}

inline TkvExpression* Arg(TkvScript* Script, TkvDesignator* Designator)
{
    auto* expression = new TkvExpression(Script);
    expression->AddDesignator(Designator);
    expression->Finish();
    return expression;
}

// A complete assignment statement of Program.
template <class S = TkvAssignmentStmt>
S* Assign(TkvScript* Program, TkvDesignator* Target, TkvExpression* Source, const String& Pos = QStringLiteral("1:1"))
{
    auto* statement = new S(Program, Pos, String());
    statement->AssignTarget = Target;
    statement->AssignSource = Source;
    statement->Prepare();
    return statement;
}

// A call statement of Program.
inline TkvCallStmt* Call(TkvScript* Program, TkvDesignator* Path, const String& Pos = QStringLiteral("1:1"))
{
    auto* statement = new TkvCallStmt(Program, Pos, String());
    statement->Call = Path;
    return statement;
}

struct TParamDecl {
    const char* Name;
    const char* TypeName;
    bool IsVar = false;
};

// A script procedure (a function when ResultType is given) declared in
// Script, with its parameters entered as the builder enters them.
inline TkvProcVariable* Proc(TkvScript* Script, const String& Name, std::initializer_list<TParamDecl> Params = {},
                             const String& ResultType = String())
{
    const bool isFunc = !ResultType.isEmpty();
    auto* proc = new TkvProcVariable(Name, isFunc ? kvTypeCodeOf(ResultType, Script) : Byte(tcClass), ResultType, Script,
                                     isFunc);
    for (const TParamDecl& decl : Params) {
        const String typeName = QString::fromLatin1(decl.TypeName);
        auto* param = new TkvParamItem(QString::fromLatin1(decl.Name), kvTypeCodeOf(typeName, Script), typeName, false,
                                       decl.IsVar);
        proc->Add(param);
        proc->LocalScript->Add(param->Name, param);
    }
    Script->Add(Name, proc);
    return proc;
}

} // namespace kvtest

namespace kvtest {

// A script whose host function Log(v) records every value it is given.
class TLoggingScript : public TTestScript {
    T_CLASS(TLoggingScript, TTestScript)
public:
    TLoggingScript()
    {
        LogMethod = AddMethod(QStringLiteral("procedure Log(v: Variant)"),
                              [this](TObject*, TClass, const String&, TkvMethodHelper* caller) {
                                  Logged << VarToStr(caller->GetParam(0));
                                  return Variant();
                              });
    }
    // A statement of Program calling Log with the expression of Tokens.
    TkvCallStmt* LogStmt(TkvScript* Program, const String& Tokens, const String& Pos = QStringLiteral("1:1"))
    {
        return Call(Program, Path(Program, {TStep(LogMethod, {Expr(Program, Tokens)})}), Pos);
    }
    String TakeLog()
    {
        const String text = Logged.join(u' ');
        Logged.clear();
        return text;
    }

    TkvMethodHelper* LogMethod;
    QStringList Logged;
};

} // namespace kvtest
