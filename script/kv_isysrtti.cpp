#include "kv_isysrtti.h"
#include "kv_iinterpreter_p.h"

#include <cmath>

namespace {

const String ctString = QStringLiteral("ctString");
const String ctConv = QStringLiteral("ctConv");
const String ctMath = QStringLiteral("ctMath");
const String ctOther = QStringLiteral("ctOther");

Integer LengthOf(const Variant& Value)
{
    if (VarIsArray(Value))
        return VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1) + 1;
    return Integer(VarToStr(Value).size());
}

// The substring of Count characters from the 1-based From; a start before
// the text counts from its first character.
String CopyOf(const String& S, Integer From, Integer Count)
{
    return Count <= 0 ? String() : S.mid(std::max(From, 1) - 1, Count);
}

Variant IntegerValue(Int64 Value)
{
    if (Value >= INT32_MIN && Value <= INT32_MAX)
        return Variant(Integer(Value));
    return Variant(Value);
}

} // namespace

TkvSysFunctions::TkvSysFunctions(TkvScript* AScript)
    : TkvRTTIModule(AScript)
{
    AddTypes();
    AddConstants();
    AddFunctions();
    AddVariantTypeCodes();
}

void TkvSysFunctions::AddTypes()
{
    const std::pair<const char*, Byte> types[] = {
        {"Byte", tcInteger},       {"Word", tcInteger},     {"Integer", tcInteger},   {"Longint", tcInteger},
        {"Cardinal", tcInteger},   {"TColor", tcInteger},   {"Boolean", tcBoolean},   {"Real", tcExtended},
        {"Single", tcExtended},    {"Double", tcExtended},  {"Extended", tcExtended}, {"Currency", tcExtended},
        {"TDate", tcExtended},     {"TTime", tcExtended},   {"TDateTime", tcExtended}, {"Char", tcChar},
        {"String", tcString},      {"Variant", tcVariant},  {"Pointer", tcVariant},   {"Array", tcArray},
        {"Constructor", tcConstructor},
    };
    for (const auto& [name, code] : types)
        Script->AddType(QString::fromLatin1(name), code);
}

void TkvSysFunctions::AddConstants()
{
    const String boolean = QStringLiteral("Boolean");
    const String variant = QStringLiteral("Variant");
    Script->AddConst(QStringLiteral("True"), boolean, Variant(true));
    Script->AddConst(QStringLiteral("False"), boolean, Variant(false));
    Script->AddConst(QStringLiteral("nil"), variant, Variant(0));
    Script->AddConst(QStringLiteral("Null"), variant, Null());
    Script->Add(QStringLiteral("__StringHelper"), new TkvStringHelper);
    Script->Add(QStringLiteral("__ArrayHelper"), new TkvArrayHelper(QStringLiteral("__ArrayHelper"), variant, tcVariant, -1));
    Script->AddVariable(QStringLiteral("ExceptionClassName"), QStringLiteral("String"), Variant(String()));
    Script->AddVariable(QStringLiteral("ExceptionMessage"), QStringLiteral("String"), Variant(String()));
}

void TkvSysFunctions::AddFunctions()
{
    const auto callback = [this](TObject*, TClass, const String& name, TkvMethodHelper* caller) {
        return CallMethod(name, caller);
    };
    const std::pair<const char*, const String*> functions[] = {
        {"function IntToStr(i: Integer): String", &ctConv},
        {"function Length(s: Variant): Integer", &ctString},
        {"function Copy(s: String; from, count: Integer): String", &ctString},
        {"function Trunc(e: Extended): Integer", &ctMath},
        {"function Sqrt(e: Extended): Extended", &ctMath},
        {"function Sin(e: Extended): Extended", &ctMath},
        {"procedure RaiseException(Param: String)", &ctOther},
    };
    for (const auto& [syntax, category] : functions)
        Script->AddMethod(QString::fromLatin1(syntax), callback, *category);
}

void TkvSysFunctions::AddVariantTypeCodes()
{
    const std::pair<const char*, Integer> codes[] = {
        {"varEmpty", varEmpty},       {"varNull", varNull},         {"varSmallint", varSmallint},
        {"varInteger", varInteger},   {"varSingle", varSingle},     {"varDouble", varDouble},
        {"varCurrency", varCurrency}, {"varDate", varDate},         {"varOleStr", varOleStr},
        {"varDispatch", varDispatch}, {"varError", varError},       {"varBoolean", varBoolean},
        {"varVariant", varVariant},   {"varUnknown", varUnknown},   {"varShortInt", varShortInt},
        {"varByte", varByte},         {"varWord", varWord},         {"varLongWord", varLongWord},
        {"varInt64", varInt64},       {"varStrArg", varStrArg},     {"varString", varString},
        {"varAny", varAny},           {"varTypeMask", varTypeMask}, {"varArray", varArray},
        {"varByRef", varByRef},
    };
    for (const auto& [name, code] : codes)
        Script->AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), Variant(code));
}

Variant TkvSysFunctions::CallMethod(const String& MethodName, TkvMethodHelper* Caller)
{
    const auto param = [Caller](Integer Index) { return Caller->GetParam(Index); };
    if (MethodName == u"INTTOSTR")
        return Variant(IntToStr(param(0).AsInt64()));
    if (MethodName == u"LENGTH")
        return Variant(LengthOf(param(0)));
    if (MethodName == u"COPY")
        return Variant(CopyOf(param(0).AsString(), param(1).AsInteger(), param(2).AsInteger()));
    if (MethodName == u"TRUNC")
        return IntegerValue(Int64(std::trunc(param(0).AsDouble())));
    if (MethodName == u"SQRT")
        return Variant(std::sqrt(param(0).AsDouble()));
    if (MethodName == u"SIN")
        return Variant(std::sin(param(0).AsDouble()));
    if (MethodName == u"RAISEEXCEPTION")
        throw Exception(param(0).AsString());
    return Variant(0);
}
