// Expressions and the report script: the name lookup, Calc, the expression
// cache and what PrepareScript registers for the script to see.
#include "zmoClassBases.h"

#include "Cleanup.h"
#include "kv_iinterpreter.h"
#include "kv_istack.h"
#include "zmoRes.h"
#include "zmoScriptRun.h"

namespace {

String LanguageText(const char* Key)
{
    return zmoResources()->Get(QString::fromLatin1(Key));
}

// One function named Name returning Expr, in Language; empty for a
// language other than the four.
String FunctionText(const String& Language, const String& Name, const String& Expr)
{
    // The two-argument arg fills both places in one pass, so a %1 or %2 inside Expr itself stays
    // as written. With Name zmtf0 and Expr 1+2, PascalScript gets "function zmtf0: Variant; begin
    // Result := 1+2 end; begin end."
    if (SameText(Language, QStringLiteral("PascalScript")))
        return QStringLiteral("function %1: Variant; begin Result := %2 end; begin end.").arg(Name, Expr);
    if (SameText(Language, QStringLiteral("C++Script")))
        return QStringLiteral("Variant %1() { return %2; } {}").arg(Name, Expr);
    if (SameText(Language, QStringLiteral("BasicScript")))
        return QStringLiteral("function %1\r\nreturn %2\r\nend function").arg(Name, Expr);
    if (SameText(Language, QStringLiteral("JScript")))
        return QStringLiteral("function %1() { return %2; }").arg(Name, Expr);
    return String();
}

// Compares exactly, so the caller passes the name trimmed and in upper case.
bool IsAggregateName(const String& Name)
{
    static const QStringList names{QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                   QStringLiteral("AVG"), QStringLiteral("COUNT")};
    return names.contains(Name);
}

// A nil has no class to read a type from, so ClassName gives the variable its declared type.
void AddObjectOrNil(TkvScript* Script, const String& Name, TObject* Object, const String& ClassName)
{
    if (Object)
        Script->AddObject(Name, Object);
    else
        Script->AddVariable(Name, ClassName, VarFromObject(nullptr));
}

} // namespace

// ---------------------------------------------------------------------------
// The expression cache

TzmoExpressionCache::TzmoExpressionCache(TkvScript* AOwningScript)
    : FCacheScript(std::make_unique<TkvScript>(nullptr)), FOwningScript(AOwningScript)
{
    FCacheScript->NationalIdents = true;
}

TzmoExpressionCache::~TzmoExpressionCache() = default;

// The map points at functions held by the cache script, so both are emptied together. Names are
// numbered by the size of the map and start again at zmtf0, which needs the old functions gone.
void TzmoExpressionCache::Clear()
{
    FExpressions.clear();
    FCacheScript->Clear();
}

// Wraps Expr in a function of its own and answers that function's item, or nil with ErrorText
// filled. The number in the name is the count of expressions cached so far: with three in the map
// the next function is zmtf3.
TkvCustomVariable* TzmoExpressionCache::Compile(const String& Expr, String& ErrorText)
{
    const String name = QStringLiteral("zmtf%1").arg(FExpressions.size());
    const String errorStart = LanguageText("clExprError") + QStringLiteral(" '") + Expr + QStringLiteral("': ");
    const String text = FunctionText(ScriptLanguage, name, Expr);
    if (text.isEmpty()) {
        ErrorText = errorStart + Format(QStringLiteral("Language '%s' not found"), {ScriptLanguage});
        return nullptr;
    }
    FCacheScript->SetSyntaxType(ScriptLanguage);
    std::unique_ptr<TStringList> lines(new TStringList());
    lines->SetText(text);
    FCacheScript->SetLines(lines.get());
    if (!FCacheScript->Compile()) {
        ErrorText = errorStart + FCacheScript->LastErrorText;
        // A failed text may have declared its function before the error:
        // drop it, or the next expression's function (same number) would be
        // a redeclaration.
        if (TkvCustomVariable* declared = FCacheScript->FindLocal(name)) {
            // Taken out of the script before it is deleted, so that the script keeps no pointer to
            // a freed item.
            FCacheScript->Remove(declared);
            delete declared;
        }
        return nullptr;
    }
    TkvCustomVariable* item = FCacheScript->Find(name);
    // Reached on success alone: a text that does not compile is not remembered, so the next Calc
    // compiles it again and reports its error again.
    FExpressions.emplace(Expr, item);
    return item;
}

// Reports failure through ErrorText, not by raising: an empty ErrorText means Value holds the
// result, and after a compile or run error Value is Null. TzmoReport::Calc turns the text into an
// exception.
void TzmoExpressionCache::Calc(const String& Expr, String& ErrorText, Variant& Value, TkvScript* Parent)
{
    ErrorText.clear();
    Value = Null();
    // The cache script follows the system access of the script it sits under.
    FCacheScript->Parent = Parent;
    const auto found = FExpressions.find(Expr);
    TkvCustomVariable* item = found != FExpressions.end() ? found->second : Compile(Expr, ErrorText);
    if (!item)
        return;
    // The expression function must not become the main script's scope.
    TRestorer mainProgram(FOwningScript->MainProgram, false);
    try {
        kvRunOnScriptStack([&] { Value = item->GetValue(); });
    } catch (const Exception& e) {
        ErrorText = e.Message();
        Value = Null();
    }
}

// ---------------------------------------------------------------------------
// Names

TzmoDataSet* TzmoReport::GetDataset(const String& Alias) const
{
    // The first match in list order wins; an item that has no dataset attached is passed over.
    for (Integer i = 0; i < FDataSets->GetCount(); ++i) {
        TzmoDataSet* dataSet = FDataSets->Items(i)->GetDataSet();
        if (dataSet && SameText(dataSet->GetUserName(), Alias))
            return dataSet;
    }
    return nullptr;
}

void TzmoReport::GetDatasetAndField(const String& Name, TzmoDataSet*& DataSet, String& FieldName) const
{
    DataSet = nullptr;
    FieldName.clear();
    QStringView reference(Name);
    if (reference.size() >= 2 && reference.startsWith(u'<') && reference.endsWith(u'>'))
        reference = reference.mid(1, reference.size() - 2);
    // For <Orders."Name"> the brackets are gone by now and 13 characters remain. The split is at
    // 6, the field starts at 6 + 2 = 8 and is 13 - 6 - 3 = 4 long, which gives Name; the 3 stands
    // for the dot and the two quotes.
    const qsizetype split = reference.indexOf(u".\"");
    if (split < 0)
        return;
    // A field name holds no quote: a text with more quotes after the first
    // pair is an expression over references, not one reference.
    const QStringView field = reference.mid(split + 2, reference.size() - split - 3);
    // In A."x" + B."y" the supposed field is x" + B."y, whose inner quotes rule it out, so Calc
    // goes on to compile the whole text.
    if (field.contains(u'"') || !reference.endsWith(u'"'))
        return;
    // An alias that no dataset has leaves DataSet nil although FieldName is filled, so callers
    // must test DataSet as well.
    DataSet = GetDataset(reference.left(split).toString());
    FieldName = field.toString();
}

String TzmoReport::GetAlias(TzmoDataSet* DataSet) const
{
    if (!DataSet)
        return String();
    // For a dataset outside the report's list the answer is a message from the language table, not
    // an alias that GetDataset could find.
    return FDataSets->Find(DataSet) ? DataSet->GetUserName() : LanguageText("clDSNotIncl");
}

// Each entry carries its dataset as the object beside the user name, so a caller can reach it
// without a lookup by name.
void TzmoReport::GetDatasetList(TStrings* List, bool NoUserDataSets) const
{
    List->Clear();
    for (Integer i = 0; i < FDataSets->GetCount(); ++i) {
        TzmoDataSet* dataSet = FDataSets->Items(i)->GetDataSet();
        if (dataSet && !(NoUserDataSets && dynamic_cast<TzmoUserDataSet*>(dataSet)))
            List->AddObject(dataSet->GetUserName(), dataSet);
    }
}

bool TzmoReport::LookupSystemName(const String& Name, Variant& Value)
{
    // The position in FSysVariables picks the case below, so the order of that list and the case
    // numbers must change together.
    const Integer index = FSysVariables->IndexOf(Name);
    if (index < 0)
        return false;
    TzmoCustomEngine* engine = FEngine.get();
    TzmoCustomPreviewPages* pages = FPreviewPages.get();
    // Without an engine or prepared pages the names that need them are Null.
    switch (index) {
    case 0: Value = engine ? VarFromDateTime(engine->StartDate) : Null(); break;
    case 1: Value = engine ? VarFromDateTime(engine->StartTime) : Null(); break;
    case 2: Value = pages ? Variant(pages->GetLogicalPageNo()) : Null(); break;
    // CurrentPage counts from 0: on the first prepared page this gives 1.
    case 3: Value = pages ? Variant(pages->CurrentPage + 1) : Null(); break;
    case 4: Value = pages ? Variant(pages->GetLogicalTotalPages()) : Null(); break;
    case 5: Value = engine ? Variant(engine->TotalPages) : Null(); break;
    case 6: Value = engine ? Variant(engine->CurLine) : Null(); break;
    case 7: Value = engine ? Variant(engine->CurLineThrough) : Null(); break;
    default: Value = zmoGlobalVariables()->GetVariable(QStringLiteral("CopyName0")); break;
    }
    // A system name counts as found even when its value is Null, so LookupName stops here and a
    // report variable of the same name is not reached.
    return true;
}

bool TzmoReport::LookupVariable(const String& Name, Variant& Value)
{
    const Integer index = FVariables->IndexOf(Name);
    if (index < 0)
        return false;
    Value = FVariables->Items(index)->Value;
    // Values that are not text, and texts with a line break, are returned as they stand. Other
    // text goes through Calc: a variable holding the text 2+3 gives 5.
    if (!VarIsStr(Value) || VarToStr(Value).contains(QStringLiteral("\r\n")))
        return true;
    // A variable's text is an expression; one that reaches itself again
    // gives Null instead of recursing.
    const String key = Name.toUpper();
    // With A holding B and B holding A, reading A enters A, Calc enters B, and the next Calc comes
    // back to A, which is in the set and gives Null. The error is noted in Errors but not raised,
    // so the outer evaluations finish.
    if (FEvaluatingVariables.count(key)) {
        FErrors->Add(QStringLiteral("Error in expression '%1': circular variable reference").arg(Name));
        Value = Null();
        return true;
    }
    FEvaluatingVariables.insert(key);
    // Calc may raise; without the guard the name would stay in the set and later reads would be
    // taken for circular ones.
    auto leave = qScopeGuard([this, &key] { FEvaluatingVariables.erase(key); });
    Value = Calc(VarToStr(Value));
    return true;
}

// Asks the sources one after another and stops at the first that knows the name, so their order
// decides which of two equal names is seen.
bool TzmoReport::LookupName(const String& Name, Variant& Value)
{
    Value = Null();
    TzmoDataSet* dataSet;
    String fieldName;
    GetDatasetAndField(Name, dataSet, fieldName);
    // Both tests are needed: the alias may be unknown, and A."" names a dataset with an empty
    // field. Either way the name goes on to the other sources.
    if (dataSet && !fieldName.isEmpty()) {
        Value = dataSet->Value(fieldName);
        // A Null does not tell its type, so the field's type decides between 0, an empty text and
        // False.
        if (FEngineOptions->ConvertNulls && VarIsNull(Value)) {
            switch (dataSet->FieldType(fieldName)) {
            case fftNumeric: Value = 0; break;
            case fftString: Value = String(); break;
            case fftBoolean: Value = false; break;
            }
        }
        return true;
    }
    if (LookupSystemName(Name, Value))
        return true;
    if (OnGetValue) {
        // Starts as Unassigned to tell "not answered" from "answered with Null": a handler that
        // leaves it alone lets the lookup go on, one that sets Null ends it.
        Variant given = Unassigned();
        OnGetValue(Name, given);
        if (!VarIsEmpty(given)) {
            Value = given;
            return true;
        }
    }
    if (LookupVariable(Name, Value))
        return true;
    if (zmoGlobalVariables()->IndexOf(Name) >= 0) {
        Value = zmoGlobalVariables()->GetVariable(Name);
        return true;
    }
    if (TkvCustomVariable* item = FScript->FindLocal(Name)) {
        Value = item->GetValue();
        return true;
    }
    return false;
}

Variant TzmoReport::Calc(const String& Expr, TkvScript* AScript)
{
    Variant value;
    // Plain names are settled here without compiling a function. The lookup uses the report's own
    // script even when AScript is given; AScript matters to compiled expressions.
    if (LookupName(Expr, value))
        return value;
    String errorText;
    {
        const TzmoScriptRun run(this);
        FExpressionCache->Calc(Expr, errorText, value, AScript ? AScript : FScript.get());
    }
    if (errorText.isEmpty())
        return value;
    if (!CurrentObjectName.isEmpty())
        errorText = CurrentObjectName + QStringLiteral(": ") + errorText;
    // Recorded before raising, so the error stays in Errors even if a caller swallows the
    // exception.
    FErrors->Add(errorText);
    throw Exception(errorText);
}

// Positions handed to ExtractDelimitedExpr count from 1, those of QString from 0. In "Sum: [2+3]!"
// the bracket is found at 5, so startPos is 6 and endPos 10; five characters from index 5 are
// replaced by 5, giving "Sum: 5!".
String TzmoReport::ExpandExpressions(const String& Text, const String& Open, const String& Close)
{
    String result = Text;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = result.indexOf(Open, from);
        if (start < 0)
            break;
        Integer startPos = Integer(start) + 1;
        Integer endPos;
        String expr;
        // The result is checked afterwards: the end must lie inside the text, the last characters
        // must be Close, and the span must have room for both delimiters.
        ExtractDelimitedExpr(result, Open, Close, expr, endPos, startPos);
        // Without its closing delimiter the rest stays as it stands.
        if (endPos > result.size() || QStringView(result).mid(endPos - Close.size(), Close.size()) != Close
            || endPos - startPos + 1 < Open.size() + Close.size())
            break;
        const String value = VarToStr(Calc(expr));
        result.replace(startPos - 1, endPos - startPos + 1, value);
        // Goes on behind the inserted value, so brackets in a value are not expanded in turn and a
        // value containing its own expression cannot loop.
        from = startPos - 1 + value.size();
    }
    return result;
}

void TzmoReport::SetScriptValue(const Variant& Value)
{
    if (TkvCustomVariable* variable = ScriptValue.Get())
        variable->SetValue(Value);
}

// ---------------------------------------------------------------------------
// The report script

Variant TzmoReport::HostGet(const String& Name)
{
    Variant value;
    if (LookupName(Name, value))
        return value;
    // An aggregate such as SUM(...) is no plain name, so it is compiled and reaches HostMacro
    // through the registered macro function. Other unknown names are noted in Errors and give
    // Null, and the script runs on.
    const qsizetype bracket = Name.indexOf(u'(');
    if (bracket >= 0 && IsAggregateName(Name.left(bracket).trimmed().toUpper()))
        return Calc(Name);
    FErrors->Add(LanguageText("clUnknownVar") + QStringLiteral(" ") + Name);
    return Null();
}

Variant TzmoReport::HostMacro(const String& Name, Variant& Params)
{
    // The parameters arrive as source text and are evaluated here, so they need the scope of the
    // code being run, where its names are known.
    TkvScript* scope = FScript->ActiveScope ? FScript->ActiveScope : FScript.get();
    auto text = [&Params](Integer Index) { return VarToStr(VarArrayGet(Params, Index)).trimmed(); };
    if (Name == QStringLiteral("IIF")) {
        const Variant condition = Calc(text(0), scope);
        // Just the chosen branch is evaluated: IIF(b <> 0, a / b, 0) does not divide when b is 0.
        return Calc(condition == Variant(true) ? text(1) : text(2), scope);
    }
    auto integerOf = [&](Integer Index) -> Integer {
        const String source = text(Index);
        return source.isEmpty() ? 0 : VarAsType(Calc(source, scope), varInteger).AsInteger();
    };
    const bool isCount = Name == QStringLiteral("COUNT");
    // COUNT takes no expression, so its band and flags are parameters 0 and 1; for the other
    // aggregates they are 1 and 2.
    const Integer firstFlag = isCount ? 0 : 1;
    // The band comes as an object handle in an integer; a handle of some other kind of object
    // gives a nil band.
    auto* band = dynamic_cast<TzmoBand*>(TryHandleToObject(integerOf(firstFlag)));
    const Integer flags = integerOf(firstFlag + 1);
    Variant value = Null();
    // The expression is passed on as text, unevaluated. Without an engine the aggregate is Null.
    if (FEngine)
        FEngine->GetAggregateValue(Name, isCount ? String() : text(0), band, flags, value);
    return value;
}

void TzmoReport::AddHostFunctions()
{
    FScript->AddMethodVarArray(QStringLiteral("function Get(Name: String): Variant"),
                               [this](TObject*, TClass, const String&, Variant& Params) {
                                   return HostGet(VarToStr(VarArrayGet(Params, 0)));
                               });
    FScript->AddMethodVarArray(QStringLiteral("procedure Set(Name: String; Value: Variant)"),
                               [this](TObject*, TClass, const String&, Variant& Params) {
                                   // LookupVariable reads a stored text as an expression, so after
                                   // Set('A', '2+3') a Get('A') answers 5, unless an earlier
                                   // source knows A.
                                   FVariables->SetVariable(VarToStr(VarArrayGet(Params, 0)), VarArrayGet(Params, 1));
                                   return Null();
                               });
    const auto macro = [this](TObject*, TClass, const String& Name, Variant& Params) {
        return HostMacro(Name, Params);
    };
    for (const char* syntax :
         {"macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
          "macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "macrofunction AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "macrofunction MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "macrofunction MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"})
        FScript->AddMethodVarArray(QString::fromLatin1(syntax), macro);
}

bool TzmoReport::PrepareScript()
{
    // The cached functions were compiled against the script's previous items, so they go before
    // those items are cleared.
    FExpressionCache->Clear();
    FExpressionCache->ScriptLanguage = ScriptLanguage;
    if (FEngine)
        FEngine->NotifyList()->Clear();
    FScript->ClearItems(this);
    FScript->AddedBy = kvStampOf(this);
    FScript->MainProgram = true;
    // Both ways out, compiled or not, must end the stamping, or items added later would carry this
    // report's mark.
    auto stampReset = qScopeGuard([script = FScript.get()] { script->AddedBy = 0; });

    for (TzmoComponent* object : AllObjects()) {
        object->InDesigner = false;
        object->PrepareForRun();
        if (auto* picture = dynamic_cast<TzmoPictureView*>(object))
            picture->PictureChanged = true;
        // Registered before Compile, so that the script text can refer to the objects by name.
        FScript->AddObject(object->GetName(), object);
    }
    FScript->AddObject(QStringLiteral("Report"), this);
    // Without an engine or prepared pages the names stand for nil, so that
    // a script using them still compiles.
    AddObjectOrNil(FScript.get(), QStringLiteral("Engine"), FEngine.get(), QStringLiteral("TzmoCustomEngine"));
    AddObjectOrNil(FScript.get(), QStringLiteral("Outline"), FPreviewPages ? FPreviewPages->Outline() : nullptr,
                   QStringLiteral("TzmoCustomOutline"));
    FScript->AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Null());
    AddHostFunctions();
    // Clearing the items dropped the former variable, so the reference that SetScriptValue writes
    // through is taken anew.
    ScriptValue = FScript->Find(QStringLiteral("Value"));

    FScript->SetLines(FScriptText.get());
    FScript->SetSyntaxType(ScriptLanguage);
    // A template's script reaches files and automation objects only when
    // the template is trusted and no untrusted script runs it; the
    // expression cache follows its parent.
    FScript->AllowSystemAccess = TrustedTemplate && !TzmoScriptRun::Untrusted();
    if (FScript->Compile())
        return true;
    FErrors->Add(Format(LanguageText("clScrError"), {FScript->LastErrorPos, FScript->LastErrorText}));
    return false;
}
