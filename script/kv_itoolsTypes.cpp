// Type rules, constant conversion, the declaration parser and the
// conversions between Variants and platform arguments.
#include "kv_iinterpreter_p.h"
#include "kv_iparser.h"
#include "kv_itools.h"

#include <map>
#include <memory>
#include <mutex>

Byte kvTypeCodeOf(const String& TypeName, const TkvScript* Script)
{
    // A null Script is allowed and gives the class code, as an unknown name does.
    const TkvCustomVariable* item = Script ? Script->Find(TypeName) : nullptr;
    return item ? item->TypeCode : Byte(tcClass);
}

namespace {

// Both names have to be registered classes, and the source has to be the target's class or a
// descendant: a button may go where a control is expected, not the reverse. Script is used
// unchecked, so comparing two class types needs a script.
bool ClassesCompatible(const String& Target, const String& Source, const TkvScript* Script)
{
    const TkvClassVariable* target = Script->FindClass(Target);
    const TkvClassVariable* source = Script->FindClass(Source);
    return target && source && ClassInheritsFrom(source->ClassRef, target->ClassRef);
}

} // namespace

// The relation is not symmetric: an Integer target takes an enum and an Extended target does not,
// and a Variant target takes everything while a code without a case takes nothing. Two enums match
// by type name, ignoring case.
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
    // The one pair refused here though kvTypesCompatible lets it through, so a real is not
    // assigned to an Integer variable without an explicit conversion.
    if (Variable->TypeCode == tcInteger && Expression->TypeCode == tcExtended)
        return false;
    return kvTypesCompatible({Variable->TypeCode, Variable->TypeName}, {Expression->TypeCode, Expression->TypeName},
                             Script);
}

Variant kvStrToValue(const String& Token)
{
    if (Token.isEmpty())
        return Null();
    // Only the outer quotes are removed; what stands between them is kept as written.
    if (Token.startsWith(u'\''))
        return Variant(Token.mid(1, Token.size() - 2));
    Int64 integer;
    // Integers are tried before reals, so "10" stays an Integer. 2147483647 gives an Integer,
    // 2147483648 an Int64, and digits too many for 64 bits go on to the real conversion.
    if (TryStrToInt64(Token, integer)) {
        if (integer > INT32_MAX || integer < INT32_MIN)
            return Variant(integer);
        return Variant(Integer(integer));
    }
    String real = Token;
    // Script text writes reals with a point, while StrToFloat expects the separator of
    // FormatSettings: where that is a comma, "1.5" is passed on as "1,5".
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
    // The text has the line first and the point has the column as x, so "12:5" gives (5, 12).
    return QPoint(PosText.mid(colon + 1).toInt(), PosText.left(colon).toInt());
}

// ---------------------------------------------------------------------------
// Declarations.

namespace {

// A parameter group's default as written: a number, a quoted text or the
// name of a script item, valued when the declaration is added to a script.
// A name is read only for a script: without one nothing stands in its
// place, and the parameters end there.
struct TDefaultToken {
    enum { None, Number, Text, Name } Kind = None;
    bool Negative = false;
    String Token;
};

// Names that share one type and default: "from, count: Integer" is one group of two names.
// TypeName stays empty when no colon follows the names.
struct TParamGroup {
    QStringList Names;
    String TypeName;
    bool IsVar = false;
    bool HasDefault = false;
    TDefaultToken Default;
};

// A declaration as written, apart from the script it is added to.
struct TDeclaration {
    // Types are kept as names and not as codes, because the same name may resolve differently in
    // each script that shares this record.
    String Name;
    String ResultType;
    bool IsFunction = false;
    bool IsMacro = false;
    std::vector<TParamGroup> Groups;
};

class TDeclarationReader {
public:
    TDeclarationReader(const String& Text, bool ReadNames) : FReadNames(ReadNames) { FParser.SetText(Text); }

    String Word() { return FParser.GetWord(); }
    // Consumes C only when it comes next; otherwise the position returns to just after the spaces.
    // Callers can therefore test for one optional sign after another without losing input.
    bool NextIs(QChar C)
    {
        FParser.SkipSpaces();
        const Integer start = FParser.GetPosition();
        if (FParser.GetChar() == String(C))
            return true;
        FParser.SetPosition(start);
        return false;
    }
    void ReadParameters(TDeclaration& Declaration);

private:
    TParamGroup ReadGroup();
    TDefaultToken ReadDefault();

    TkvParser FParser;
    bool FReadNames;
};

void TDeclarationReader::ReadParameters(TDeclaration& Declaration)
{
    if (!NextIs(u'('))
        return;
    // Each semicolon promises another group: "(s: String; from, count: Integer)" gives two, the
    // second with two names.
    do
        Declaration.Groups.push_back(ReadGroup());
    while (NextIs(u';'));
    NextIs(u')');
}

TParamGroup TDeclarationReader::ReadGroup()
{
    TParamGroup group;
    String word = Word();
    if (word.compare(QStringLiteral("var"), Qt::CaseInsensitive) == 0) {
        group.IsVar = true;
        word = Word();
    } else if (word.compare(QStringLiteral("const"), Qt::CaseInsensitive) == 0) {
        word = Word();
    }
    group.Names << word;
    while (NextIs(u','))
        group.Names << Word();
    if (NextIs(u':'))
        group.TypeName = Word();
    group.HasDefault = NextIs(u'=');
    if (group.HasDefault)
        group.Default = ReadDefault();
    return group;
}

TDefaultToken TDeclarationReader::ReadDefault()
{
    TDefaultToken token;
    // The sign is taken off before the number is read and kept apart, to be applied in
    // DefaultValue. The readers are tried in turn, an empty result meaning that the next kind is
    // due; a name comes last because Word would take what the others recognise.
    token.Negative = NextIs(u'-');
    if (token.Token = FParser.GetNumber(); !token.Token.isEmpty())
        token.Kind = TDefaultToken::Number;
    else if (token.Token = FParser.GetString(); !token.Token.isEmpty())
        token.Kind = TDefaultToken::Text;
    else if (FReadNames) {
        token.Kind = TDefaultToken::Name;
        token.Token = Word();
    }
    return token;
}

// The word after the last colon of Text.
String ResultTypeName(const String& Text)
{
    TkvParser parser;
    // The last colon is used because the parameters have colons of their own: "function F(a:
    // Integer): String" leaves " String".
    parser.SetText(Text.mid(Text.lastIndexOf(u':') + 1));
    return parser.GetWord();
}

TDeclaration ReadDeclaration(const String& Text, bool ReadNames)
{
    TDeclaration declaration;
    TDeclarationReader reader(Text, ReadNames);
    String kind = reader.Word();
    declaration.IsMacro = kind.startsWith(QStringLiteral("macro"), Qt::CaseInsensitive);
    // The prefix is five letters long, so "macrofunction" leaves "function" and is then judged
    // like a plain declaration.
    if (declaration.IsMacro)
        kind = kind.mid(5);
    declaration.IsFunction = kind.compare(QStringLiteral("function"), Qt::CaseInsensitive) == 0;
    declaration.Name = reader.Word();
    // Uses a parser of its own on the whole text, so the reader still stands before the parameters
    // afterwards.
    if (declaration.IsFunction)
        declaration.ResultType = ResultTypeName(Text);
    reader.ReadParameters(declaration);
    return declaration;
}

// Every script of the program adds the same host declarations, so each
// text is read once.
const TDeclaration& DeclarationOf(const String& Text, bool ReadNames)
{
    static std::mutex mutex;
    static std::map<std::pair<String, bool>, TDeclaration> read;
    const std::lock_guard lock(mutex);
    // ReadNames is part of the key because a default given as a name is read differently with and
    // without a script.
    const std::pair<String, bool> key(Text, ReadNames);
    auto found = read.find(key);
    if (found == read.end())
        found = read.emplace(key, ReadDeclaration(Text, ReadNames)).first;
    // The reference outlives the lock: a std::map does not move its entries when others are added,
    // and none is changed or erased here.
    return found->second;
}

Variant DefaultValue(const TDefaultToken& Default, const TkvScript* Script)
{
    switch (Default.Kind) {
    case TDefaultToken::None: return Null();
    case TDefaultToken::Number: {
        const Variant value = kvStrToValue(Default.Token);
        // For "-2147483648" the digits alone exceed the Integer range, so it is an Int64 that gets
        // negated.
        return Default.Negative ? -value : value;
    }
    case TDefaultToken::Text: return kvStrToValue(Default.Token);
    case TDefaultToken::Name: break;
    }
    // Looked up anew for each script, so the default is the value the item has at that moment; an
    // unknown name gives Null.
    const TkvCustomVariable* item = Script ? Script->Find(Default.Token) : nullptr;
    return item ? item->Value : Null();
}

void AddParameters(TkvCustomVariable* Item, const TParamGroup& Group, const TkvScript* Script)
{
    const Variant defValue = DefaultValue(Group.Default, Script);
    const Byte typeCode = kvTypeCodeOf(Group.TypeName, Script);
    for (qsizetype i = 0; i < Group.Names.size(); ++i) {
        // A default belongs to the last name of its group only: in "a, b: Integer = 5" the
        // parameter b is optional and a must be passed.
        const bool optional = Group.HasDefault && i == Group.Names.size() - 1;
        auto* param = new TkvParamItem(Group.Names[i], typeCode, Group.TypeName, optional, Group.IsVar);
        if (optional)
            param->DefValue = defValue;
        Item->Add(param);
    }
}

} // namespace

TkvCustomVariable* kvParseDeclaration(const String& Text, const TkvScript* Script)
{
    const TDeclaration& declaration = DeclarationOf(Text, Script != nullptr);
    // Held by a unique_ptr until the end so that the item is freed if a default fails to convert
    // and raises; release then hands it to the caller, who owns it. Anything but a function gets
    // the class code and an empty result type.
    auto item = std::make_unique<TkvCustomVariable>(
        declaration.Name, declaration.IsFunction ? kvTypeCodeOf(declaration.ResultType, Script) : Byte(tcClass),
        declaration.ResultType);
    item->MacroParams = declaration.IsMacro;
    for (const TParamGroup& group : declaration.Groups)
        AddParameters(item.get(), group, Script);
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
    // Text is cut to its first 255 characters.
    case varString: return TVarRec(Element.AsString().left(255));
    case varBoolean: return TVarRec(Element.AsBoolean());
    case varInt64: return TVarRec(Element.AsInt64());
    // Other types, Null and Empty among them, become 0 instead of being dropped, so later
    // arguments keep their positions.
    default: return TVarRec(0);
    }
}

} // namespace

std::vector<TVarRec> kvVariantToVarRecs(const Variant& Array)
{
    std::vector<TVarRec> args;
    // An empty array has the high bound -1, so the loop does not run and the result is empty.
    const Integer high = VarArrayHighBound(Array, 1);
    for (Integer i = 0; i <= high; ++i)
        args.push_back(ArgumentOf(VarArrayGet(Array, i)));
    return args;
}
