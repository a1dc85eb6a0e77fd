// Type rules, constant conversion, the declaration parser and the
// conversions between Variants and platform arguments.
#include "kv_iinterpreter_p.h"
#include "kv_iparser.h"
#include "kv_itools.h"

#include <memory>

Byte kvTypeCodeOf(const String& TypeName, const TkvScript* Script)
{
    const TkvCustomVariable* item = Script ? Script->Find(TypeName) : nullptr;
    return item ? item->TypeCode : Byte(tcClass);
}

namespace {

bool ClassesCompatible(const String& Target, const String& Source, const TkvScript* Script)
{
    const TkvClassVariable* target = Script->FindClass(Target);
    const TkvClassVariable* source = Script->FindClass(Source);
    return target && source && ClassInheritsFrom(source->ClassRef, target->ClassRef);
}

} // namespace

bool kvTypesCompatible(const TkvTypeRec& Target, const TkvTypeRec& Source, const TkvScript* Script)
{
    const Byte s = Source.Code;
    switch (Target.Code) {
    case tcInteger: return s == tcInteger || s == tcExtended || s == tcVariant || s == tcEnum;
    case tcBoolean: return s == tcBoolean || s == tcVariant;
    case tcExtended: return s == tcInteger || s == tcExtended || s == tcVariant;
    case tcChar:
    case tcString: return s == tcChar || s == tcString || s == tcVariant;
    case tcClass: return s == tcVariant || (s == tcClass && ClassesCompatible(Target.Name, Source.Name, Script));
    case tcArray: return s == tcArray || s == tcVariant;
    case tcVariant: return true;
    case tcEnum:
        return s == tcInteger || s == tcVariant
            || (s == tcEnum && Target.Name.compare(Source.Name, Qt::CaseInsensitive) == 0);
    default: return false;
    }
}

bool kvAssignCompatible(const TkvCustomVariable* Variable, const TkvCustomVariable* Expression,
                        const TkvScript* Script)
{
    if (Variable->TypeCode == tcInteger && Expression->TypeCode == tcExtended)
        return false;
    return kvTypesCompatible({Variable->TypeCode, Variable->TypeName}, {Expression->TypeCode, Expression->TypeName},
                             Script);
}

Variant kvStrToValue(const String& Token)
{
    if (Token.isEmpty())
        return Null();
    if (Token.startsWith(u'\''))
        return Variant(Token.mid(1, Token.size() - 2));
    Int64 integer;
    if (TryStrToInt64(Token, integer)) {
        if (integer > INT32_MAX || integer < INT32_MIN)
            return Variant(integer);
        return Variant(Integer(integer));
    }
    String real = Token;
    if (FormatSettings.DecimalSeparator != u'.') {
        if (const qsizetype dot = real.indexOf(u'.'); dot >= 0)
            real[dot] = FormatSettings.DecimalSeparator;
    }
    return Variant(double(StrToFloat(real)));
}

QPoint kvPosToPoint(const String& PosText)
{
    if (PosText.isEmpty())
        return QPoint(0, 0);
    const qsizetype colon = PosText.indexOf(u':');
    return QPoint(PosText.mid(colon + 1).toInt(), PosText.left(colon).toInt());
}

// ---------------------------------------------------------------------------
// Declarations.

namespace {

class TDeclarationReader {
public:
    TDeclarationReader(const String& Text, const TkvScript* Script) : FScript(Script) { FParser.SetText(Text); }

    String Word() { return FParser.GetWord(); }
    // The next punctuation character, after blanks and comments; empty when
    // something else follows.
    String Punctuation()
    {
        FParser.SkipSpaces();
        return FParser.GetChar();
    }
    bool NextIs(QChar C)
    {
        FParser.SkipSpaces();
        const Integer start = FParser.GetPosition();
        if (FParser.GetChar() == String(C))
            return true;
        FParser.SetPosition(start);
        return false;
    }
    void ReadParameters(TkvCustomVariable* Item);

private:
    void ReadGroup(TkvCustomVariable* Item);
    Variant ReadDefault();

    TkvParser FParser;
    const TkvScript* FScript;
};

void TDeclarationReader::ReadParameters(TkvCustomVariable* Item)
{
    if (!NextIs(u'('))
        return;
    do
        ReadGroup(Item);
    while (NextIs(u';'));
    NextIs(u')');
}

void TDeclarationReader::ReadGroup(TkvCustomVariable* Item)
{
    QStringList names;
    bool isVar = false;
    String word = Word();
    if (word.compare(QStringLiteral("var"), Qt::CaseInsensitive) == 0) {
        isVar = true;
        word = Word();
    } else if (word.compare(QStringLiteral("const"), Qt::CaseInsensitive) == 0) {
        word = Word();
    }
    names << word;
    while (NextIs(u','))
        names << Word();
    String typeName;
    if (NextIs(u':'))
        typeName = Word();
    const bool hasDefault = NextIs(u'=');
    const Variant defValue = hasDefault ? ReadDefault() : Null();
    const Byte typeCode = kvTypeCodeOf(typeName, FScript);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool optional = hasDefault && i == names.size() - 1;
        auto* param = new TkvParamItem(names[i], typeCode, typeName, optional, isVar);
        if (optional)
            param->DefValue = defValue;
        Item->Add(param);
    }
}

Variant TDeclarationReader::ReadDefault()
{
    const bool negative = NextIs(u'-');
    if (const String number = FParser.GetNumber(); !number.isEmpty()) {
        const Variant value = kvStrToValue(number);
        return negative ? -value : value;
    }
    if (const String text = FParser.GetString(); !text.isEmpty())
        return kvStrToValue(text);
    const TkvCustomVariable* item = FScript ? FScript->Find(Word()) : nullptr;
    return item ? item->Value : Null();
}

// The word after the last colon of Text.
String ResultTypeName(const String& Text)
{
    TkvParser parser;
    parser.SetText(Text.mid(Text.lastIndexOf(u':') + 1));
    return parser.GetWord();
}

} // namespace

TkvCustomVariable* kvParseDeclaration(const String& Text, const TkvScript* Script)
{
    TDeclarationReader reader(Text, Script);
    String kind = reader.Word();
    const bool isMacro = kind.startsWith(QStringLiteral("macro"), Qt::CaseInsensitive);
    if (isMacro)
        kind = kind.mid(5);
    const bool isFunction = kind.compare(QStringLiteral("function"), Qt::CaseInsensitive) == 0;
    const String name = reader.Word();
    const String resultType = isFunction ? ResultTypeName(Text) : String();
    auto item = std::make_unique<TkvCustomVariable>(name, isFunction ? kvTypeCodeOf(resultType, Script) : Byte(tcClass),
                                                    resultType);
    item->MacroParams = isMacro;
    reader.ReadParameters(item.get());
    return item.release();
}

// ---------------------------------------------------------------------------
// Platform arguments.

Variant kvVarRecToVariant(const TVarRec& Arg)
{
    return VarRecToVariant(Arg);
}

namespace {

TVarRec ArgumentOf(const Variant& Element)
{
    switch (VarType(Element)) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: return TVarRec(int(Element.AsInt64()));
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: return TVarRec(Extended(Element.AsDouble()));
    case varOleStr:
    case varString: return TVarRec(Element.AsString().left(255));
    case varBoolean: return TVarRec(Element.AsBoolean());
    case varInt64: return TVarRec(Element.AsInt64());
    default: return TVarRec(0);
    }
}

} // namespace

std::vector<TVarRec> kvVariantToVarRecs(const Variant& Array)
{
    std::vector<TVarRec> args;
    const Integer high = VarArrayHighBound(Array, 1);
    for (Integer i = 0; i <= high; ++i)
        args.push_back(ArgumentOf(VarArrayGet(Array, i)));
    return args;
}
