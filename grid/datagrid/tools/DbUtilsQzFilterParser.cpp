// The column filter language: a filter cell's text read into a record of
// at most two conditions.
#include "DbUtilsQz.h"

#include <array>

namespace {

// The local words and messages of the filter language, with their ids.
struct TFilterTextQz {
    Integer Id;
    const char16_t* Text;
};
constexpr TFilterTextQz FilterTexts[] = {
    {65033, u"Not"},
    {65034, u"AND"},
    {65035, u"OR"},
    {65036, u""},
    {65037, u"In"},
    {65038, u"Null"},
    {65056, u"Quote is absent: "},
    {65057, u"'(' expected: "},
    {65058, u"Error in expression: "},
    {65059, u"Unexpected expression before Null: "},
    {65060, u"Unexpected expression after operator: "},
    {65061, u"Incorrect expression: "},
    {65062, u"Unexpected AND or OR: "},
};

String FilterText(Integer Id)
{
    for (const TFilterTextQz& entry : FilterTexts)
        if (entry.Id == Id)
            return String::fromUtf16(entry.Text);
    // An id without an entry gives an empty text, which STFilterOperatorFromWord treats as having
    // no local word.
    return {};
}

enum : Integer {
    // Only the first id is written out and the rest count on from it, so their order must follow
    // the messages in FilterTexts: SUnexpectedAndOr comes to 65062.
    SQuoteIsAbsent = 65056,
    SOpenParenExpected,
    SErrorInExpression,
    SUnexpectedBeforeNull,
    SUnexpectedAfterOperator,
    SIncorrectExpression,
    SUnexpectedAndOr,
};

[[noreturn]] void FilterError(Integer Id, const String& Text)
{
    // The message ends with the user's text, so the table's messages close with a colon and a
    // blank.
    throw Exception(FilterText(Id) + Text);
}

// The codes of the words and symbols of the language.
enum : Byte { wcLike = 7, wcIn = 8, wcAnd = 9, wcOr = 10, wcNot = 12, wcOpenParen = 14, wcNull = 17 };

// Ties an operator word to its code. The local form is held as an id of FilterTexts, so both
// spellings lead to the same code.
struct TFilterWordQz {
    const char* English;
    Integer LocalId;
    Byte Code;
};
constexpr TFilterWordQz FilterWords[] = {
    {"NOT", 65033, wcNot}, {"AND", 65034, wcAnd}, {"OR", 65035, wcOr},
    {"LIKE", 65036, wcLike}, {"IN", 65037, wcIn}, {"NULL", 65038, wcNull},
};

bool IsWordStop(QChar c)
{
    // Operators are recognized as whole words: "order" is read to its end and so is not taken for
    // OR. Characters outside this set, such as % and *, count as part of a word.
    return c.unicode() < 32 || QStringView(u" !\"&'()+,-.<=>|~").contains(c);
}

QChar CharAt(const String& Text, Integer Pos)
{
    // Outside the text the answer is a null character, so looking one position ahead needs no
    // bounds test by the caller.
    return Pos >= 1 && Pos <= Text.size() ? Text[Pos - 1] : QChar();
}

bool PastEnd(const String& Text, Integer Pos)
{
    return Pos > Text.size();
}

// The code of the symbol or word at Pos and its length; code 0 for a word
// that is not an operator.
std::pair<Byte, Integer> PeekSTFilterOperator(const String& Text, Integer Pos)
{
    const QChar c = CharAt(Text, Pos);
    const QChar next = CharAt(Text, Pos + 1);
    // The comparing symbols return their TSTFilterOperatorQz codes 1 to 6. The word codes start at
    // 7, so one Byte can carry both kinds without a clash.
    switch (c.unicode()) {
    case u'=': return {stfoEqualQz, 1};
    case u'<':
        // The two-character symbols are tested first; otherwise "<>" would be read as "<" with an
        // operand starting with ">".
        if (next == u'>')
            return {stfoNotEqualQz, 2};
        if (next == u'=')
            return {stfoLessOrEqualQz, 2};
        return {stfoLessQz, 1};
    case u'>': return next == u'=' ? std::pair<Byte, Integer>{stfoGreaterOrEqualQz, 2} : std::pair<Byte, Integer>{stfoGreaterQz, 1};
    case u'!': return next == u'=' ? std::pair<Byte, Integer>{stfoNotEqualQz, 2} : std::pair<Byte, Integer>{wcNot, 1};
    case u'~': return {wcLike, 1};
    case u'&': return {wcAnd, 1};
    case u'|': return {wcOr, 1};
    case u'(': return {wcOpenParen, 1};
    default: break;
    }
    // At a stop character such as "-" the word is empty and the code 0. Callers then read the text
    // at Pos as an operand and ignore the length.
    const String word = ReadSTFilterWord(Text, Pos);
    return {STFilterOperatorFromWord(word), Integer(word.size())};
}

// Whether the unquoted operand ends at the space at Pos: the next non-space
// text is an operator.
bool OperatorFollows(const String& Text, Integer Pos)
{
    const Integer next = SkipSTFilterSpaces(Text, Pos);
    // SkipSTFilterSpaces returns the starting position when only spaces follow, so a space here
    // means that no operator comes.
    if (CharAt(Text, next) == u' ')
        return false;
    const Byte code = PeekSTFilterOperator(Text, next).first;
    // NULL has code 17 and falls outside the range, so "x null" stays one operand, while "x and y"
    // ends after the x. An opening parenthesis, code 14, does end the operand.
    return code >= 1 && code <= 14;
}

TSTFilterOperatorQz TokenOfWordCode(Byte Code)
{
    // From 8 on the word codes differ from TSTFilterOperatorQz: wcAnd is 9, which as an operator
    // would be stfoInQz. They are therefore mapped one by one.
    switch (Code) {
    case wcAnd: return stfoAndQz;
    case wcOr: return stfoOrQz;
    case wcNull: return stfoNullQz;
    case wcOpenParen: return stfoNoneQz;
    // Codes 1 to 7 have the same value in both enumerations and can be cast. ReadSTFilterToken
    // handles NOT and IN before it calls this.
    default: return TSTFilterOperatorQz(Code);
    }
}

bool IsInList(TSTFilterOperatorQz Op)
{
    return Op == stfoInQz || Op == stfoNotInQz;
}

bool IsOperand(TSTFilterOperatorQz Token)
{
    // ReadSTFilterToken reports a list operand as stfoInQz, so that token stands for a value here
    // and not for the operator.
    return Token == stfoValueQz || Token == stfoInQz;
}

// The operator a bare operand gets under a default operator, and the
// pattern it makes of the operand.
void ApplyDefaultOperator(TSTFilterDefaultOperatorQz Default, TSTFilterExpressionQz& Expression, Variant& Value)
{
    static constexpr std::array<TSTFilterOperatorQz, 6> patternOps{stfoLikeQz, stfoNotLikeQz, stfoLikeQz,
                                                                   stfoNotLikeQz, stfoLikeQz, stfoNotLikeQz};
    // Codes up to 10 are operator codes and leave the operand as it is. The caller must keep
    // Default within 1 to 16, as the table below is indexed by Default - 11.
    if (Default <= 10) {
        Expression.FirstOp = TSTFilterOperatorQz(Default);
        return;
    }
    Expression.FirstOp = patternOps[Default - 11];
    String text = VarToStr(Value);
    // An operand that already starts with % is taken as a finished pattern and left alone.
    // Otherwise abc becomes "abc%" for 11 and 12, "%abc" for 13 and 14, and "%abc%" for 15 and 16.
    const bool wildcardFirst = text.startsWith(u'%');
    if (!wildcardFirst && (Default == 11 || Default == 12 || Default == 15 || Default == 16))
        text += u'%';
    if (!wildcardFirst && Default >= 13)
        text.prepend(u'%');
    Value = text;
}

TSTFilterOperatorQz BareOperandOperator(const Variant& Value, TSTFilterValueKindQz Kind)
{
    if (VarIsArray(Value))
        return stfoInQz;
    // No wildcard is added here, so a bare abc on a string column becomes LIKE with the pattern
    // abc.
    return Kind == stfvkStringQz ? stfoLikeQz : stfoEqualQz;
}

// Converts a value of a condition with a comparing operator; other
// conditions carry no value.
void ConvertConditionValue(TSTFilterOperatorQz Op, Variant& Value, TSTFilterValueKindQz Kind)
{
    // The range test relies on the enumeration order, in which the operators that take an operand
    // run from stfoEqualQz to stfoNotInQz.
    if (Op >= stfoEqualQz && Op <= stfoNotInQz)
        ConvertSTFilterOperand(Value, Kind);
    else
        Value = Null();
}

// Reads the operand of Op (a list after IN and NOT IN); NULL after "=" or
// "<>" turns Op into a null test. False for NULL after another operator.
bool ReadConditionOperand(const String& Text, Integer& Pos, TSTFilterOperatorQz& Op, Variant& Value)
{
    // Passing Op in as the previous token tells ReadSTFilterToken that it stands inside a list,
    // where words such as AND are plain items.
    TSTFilterOperatorQz operand = Op;
    ReadSTFilterToken(Text, Pos, operand, IsInList(Op), Value);
    if (operand == stfoNullQz) {
        // For "=null" Op turns from equal into stfoNullQz, and for "<>null" into stfoNotNullQz.
        // With "> null" the result is False, and the caller decides between a pattern and an
        // error.
        if (Op != stfoEqualQz && Op != stfoNotEqualQz)
            return false;
        Op = Op == stfoEqualQz ? stfoNullQz : stfoNotNullQz;
    } else if (!IsOperand(operand)) {
        FilterError(SUnexpectedAfterOperator, Text);
    }
    return true;
}

void FallBackToLikePattern(const String& Text, TSTFilterExpressionQz& Expression)
{
    // Drops what was parsed so far and takes the whole text as one pattern. The parser returns
    // right after this, so the value stays text for number and date columns too.
    Expression.FirstOp = stfoLikeQz;
    Expression.FirstValue = Text;
    Expression.Connective = stfoNoneQz;
    Expression.SecondOp = stfoNoneQz;
    Expression.SecondValue = Null();
}

// Converts one text operand of a number, date-time or Boolean column;
// "Null" in a list is Null, for a Boolean column too: its value list
// offers Null as that word, and as text it would filter for the word,
// which no Boolean holds. Other Boolean operands stay text.
Variant ConvertedElement(const Variant& Element, TSTFilterValueKindQz Kind, bool InList)
{
    if (VarIsNull(Element))
        return Element;
    const String text = VarToStr(Element);
    // Tested before the conversions, which would otherwise be handed the word as a number or a
    // date.
    if (InList && text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return Null();
    if (Kind == stfvkBooleanQz)
        return Element;
    // FormatSTFilterValue recognizes numbers by the Double type, so the result is made a Double
    // here.
    if (Kind == stfvkNumberQz)
        return double(StrToFloat(text));
    Variant date;
    STFilterDateOperand(text, date);
    return date;
}

} // namespace

// The numbers are the stfvk codes: 0 none, 1 string, 2 number, 3 date-time, 4 Boolean. Entries are
// found by position alone, so a field type added or moved in TFieldType needs the same change
// here.
const TSTFilterValueKindQz FieldTypeToSTFilterValueKind[ftFMTBcd + 1] = {
    0, // ftUnknown
    1, // ftString
    2, // ftSmallint
    2, // ftInteger
    2, // ftWord
    4, // ftBoolean
    2, // ftFloat
    2, // ftCurrency
    2, // ftBCD
    3, // ftDate
    3, // ftTime
    3, // ftDateTime
    0, // ftBytes
    0, // ftVarBytes
    2, // ftAutoInc
    0, // ftBlob
    1, // ftMemo
    1, // ftGraphic
    1, // ftFmtMemo
    1, // ftParadoxOle
    1, // ftDBaseOle
    1, // ftTypedBinary
    1, // ftCursor
    1, // ftFixedChar
    1, // ftWideString
    2, // ftLargeint
    1, // ftADT
    1, // ftArray
    0, // ftReference
    0, // ftDataSet
    1, // ftOraBlob
    1, // ftOraClob
    1, // ftVariant
    0, // ftInterface
    0, // ftIDispatch
    1, // ftGuid
    3, // ftTimeStamp
    2, // ftFMTBcd
};

String STFilterOperatorText(TSTFilterOperatorQz Operator)
{
    // Indexed by the operator's code, so the order must match TSTFilterOperatorQz. The two empty
    // texts belong to stfoNoneQz and stfoValueQz; a code past the last operator gives an empty
    // text as well.
    static const char* const texts[] = {"",   "=",        "<>", ">",      "<",       ">=",          "<=",
                                        "LIKE", "NOT LIKE", "IN", "NOT IN", "IS NULL", "IS NOT NULL", "AND",
                                        "OR", "",         "= NULL", "<> NULL"};
    return Operator <= stfoNotEqualNullQz ? QString::fromLatin1(texts[Operator]) : String();
}

String STFilterOperatorDisplayText(TSTFilterOperatorQz Operator)
{
    // Follows the same order as the table in STFilterOperatorText. The four null tests share one
    // display text, so the operator cannot be read back from it.
    static const char* const texts[] = {"", "=",  "<>",  ">",    "<",    ">=",  "<=", "~",  "!~",
                                        "In", "!In", "Null", "Null", "AND", "OR", "",   "Null", "Null"};
    return Operator <= stfoNotEqualNullQz ? QString::fromLatin1(texts[Operator]) : String();
}

void ResetSTFilterExpression(TSTFilterExpressionQz& Expression)
{
    Expression.FirstOp = stfoNoneQz;
    Expression.FirstValue = Null();
    Expression.Connective = stfoNoneQz;
    Expression.SecondOp = stfoNoneQz;
    Expression.SecondValue = Null();
}

Integer SkipSTFilterSpaces(const String& Text, Integer Pos)
{
    // Skips blanks only; a tab or another control character counts as text.
    for (Integer i = Pos; i <= Text.size(); ++i)
        if (Text[i - 1] != u' ')
            return i;
    return Pos;
}

String ReadSTFilterWord(const String& Text, Integer Pos)
{
    Integer end = Pos;
    while (end <= Text.size() && !IsWordStop(Text[end - 1]))
        ++end;
    // The position test keeps a Pos behind the end from reaching mid, and the answer is then
    // empty.
    return Pos <= Text.size() ? Text.mid(Pos - 1, end - Pos) : String();
}

Byte STFilterOperatorFromWord(const String& Word)
{
    const String upper = AnsiUpperCase(Word);
    for (const TFilterWordQz& entry : FilterWords) {
        if (upper == QLatin1String(entry.English))
            return entry.Code;
        const String local = AnsiUpperCase(FilterText(entry.LocalId));
        // An empty local word must not match, since ReadSTFilterWord returns an empty word at a
        // stop character and that would then count as an operator.
        if (!local.isEmpty() && upper == local)
            return entry.Code;
    }
    return 0;
}

void ReadSTFilterOperand(const String& Text, Integer& Pos, bool AllowComma, Variant& Value)
{
    // Null tells the callers that no text was left, as opposed to an operand that was read.
    Value = Null();
    if (PastEnd(Text, Pos))
        return;
    // A quoted item of a list is read from its quote, past leading blanks.
    const Integer quote = SkipSTFilterSpaces(Text, Pos);
    if (CharAt(Text, quote) == u'\'') {
        String value;
        for (Integer i = quote + 1; i <= Text.size(); ++i) {
            if (Text[i - 1] != u'\'') {
                value += Text[i - 1];
            } else if (CharAt(Text, i + 1) == u'\'') {
                // A doubled quote stands for one quote inside the value, and the extra step passes
                // over its second half: 'O''Brien' is read as O'Brien.
                value += u'\'';
                ++i;
            } else {
                // Leaves Pos just behind the closing quote, where the callers look for a comma, a
                // parenthesis or a connective.
                Pos = i + 1;
                Value = value;
                return;
            }
        }
        FilterError(SQuoteIsAbsent, Text);
    }
    Integer end = Pos;
    for (; end <= Text.size(); ++end) {
        const QChar c = Text[end - 1];
        // A blank ends the operand only in front of an operator, so New York stays whole while "5
        // AND 6" stops after the 5. A comma is ordinary text outside a list.
        if (c == u'(' || c == u')' || (AllowComma && c == u',') || (c == u' ' && OperatorFollows(Text, end)))
            break;
    }
    Value = Text.mid(Pos - 1, end - Pos);
    Pos = end;
}

void ReadSTFilterOperands(const String& Text, Integer& Pos, bool AllowList, Variant& Value)
{
    std::vector<Variant> items(1);
    ReadSTFilterOperand(Text, Pos, AllowList, items[0]);
    // A further item is read only when the comma stands directly at Pos. The Null test ends the
    // list when the text runs out after a comma.
    while (AllowList && !VarIsNull(items.back()) && CharAt(Text, Pos) == u',') {
        ++Pos;
        ReadSTFilterOperand(Text, Pos, AllowList, items.emplace_back());
    }
    // A list of one item is handed on as a plain value, so code that handles IN has to accept both
    // an array and a single value.
    Value = items.size() == 1 ? items[0] : VarArrayOf(items);
}

void ReadSTFilterToken(const String& Text, Integer& Pos, TSTFilterOperatorQz& Token, bool AllowList, Variant& Value)
{
    // After IN or NOT IN the token is kept, and everything up to the end of the list is read as
    // operands, without a look for operators.
    const bool afterIn = IsInList(Token);
    if (!afterIn)
        Token = stfoNoneQz;
    Value = String();
    // At the end of the text the token is stfoNoneQz, or still the IN operator when that came in.
    // For the latter the missing ")" then makes the parser fall back to a pattern.
    if (PastEnd(Text, Pos))
        return;
    if (CharAt(Text, Pos) == u'\'' || afterIn) {
        ReadSTFilterOperands(Text, Pos, AllowList, Value);
        Token = VarIsArray(Value) ? stfoInQz : stfoValueQz;
        return;
    }
    const auto [code, length] = PeekSTFilterOperator(Text, Pos);
    if (code == 0) {
        ReadSTFilterOperands(Text, Pos, AllowList, Value);
        Token = VarIsNull(Value) ? stfoNoneQz : VarIsArray(Value) ? stfoInQz : stfoValueQz;
        return;
    }
    // Moves to the operator's operand. In "> 100" the symbol has length 1, so Pos goes from 1 over
    // the blank to 3.
    Pos = SkipSTFilterSpaces(Text, Pos + length);
    switch (code) {
    case wcNot: {
        TSTFilterOperatorQz negated = stfoNoneQz;
        // Reads the operator that NOT applies to, which also moves Pos past it. Only LIKE, IN and
        // NULL can be negated; before anything else the token stays stfoNoneQz, which the parser
        // does not accept as a condition.
        ReadSTFilterToken(Text, Pos, negated, AllowList, Value);
        if (negated == stfoLikeQz)
            Token = stfoNotLikeQz;
        else if (negated == stfoInQz)
            Token = stfoNotInQz;
        else if (negated == stfoNullQz)
            Token = stfoNotNullQz;
        break;
    }
    case wcIn:
        if (CharAt(Text, Pos) != u'(')
            FilterError(SOpenParenExpected, Text);
        // Leaves Pos on the first item. The closing parenthesis is not consumed with the list.
        ++Pos;
        Token = stfoInQz;
        break;
    default:
        Token = TokenOfWordCode(code);
    }
}

void STFilterDateOperand(const String& Text, Variant& Value)
{
    // NOW is kept as a word and not replaced by the present time, so the filter text later holds
    // it as a quoted string.
    if (Text.compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0)
        Value = Text;
    else
        Value = VarFromDateTime(StrToDateTime(Text));
}

void ConvertSTFilterOperand(Variant& Value, TSTFilterValueKindQz Kind)
{
    // String columns keep their operands as typed, so a list item reading Null stays a word there.
    if (VarIsNull(Value) || (Kind != stfvkNumberQz && Kind != stfvkDateTimeQz && Kind != stfvkBooleanQz))
        return;
    if (!VarIsArray(Value)) {
        Value = ConvertedElement(Value, Kind, false);
        return;
    }
    // Converts in place, item by item, and passes True so that the word Null in a list becomes a
    // real Null.
    for (Integer i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
        VarArrayPut(Value, ConvertedElement(VarArrayGet(Value, i), Kind, true), i);
}

void ParseSTFilterExpression(const String& Text, TSTFilterExpressionQz& Expression,
                             TSTFilterDefaultOperatorQz DefaultOperator)
{
    // The results are written straight into Expression, so after an exception it may hold part of
    // a condition. In "< 5 AND > 1" on a number column the passes below read "<", then "5", then
    // AND, then ">" and "1", and the end turns the operands into 5.0 and 1.0.
    ResetSTFilterExpression(Expression);
    const String text = Text.trimmed();
    if (text.isEmpty())
        return;
    Integer pos = SkipSTFilterSpaces(text, 1);
    TSTFilterOperatorQz token = stfoNoneQz;
    Variant value;
    ReadSTFilterToken(text, pos, token, false, value);

    if (token == stfoValueQz) {
        // The default operator applies to a bare first operand only; a bare second operand goes by
        // the column's value kind.
        if (DefaultOperator >= 1 && DefaultOperator <= 16)
            ApplyDefaultOperator(DefaultOperator, Expression, value);
        else
            Expression.FirstOp = BareOperandOperator(value, Expression.DataKind);
        Expression.FirstValue = value;
    } else if (token == stfoNoneQz) {
        FilterError(SErrorInExpression, text);
    } else {
        Expression.FirstOp = token;
        // NULL after an operator other than "=" and "<>" makes the whole text a pattern: "> null"
        // becomes LIKE with that very text.
        if (!ReadConditionOperand(text, pos, Expression.FirstOp, value))
            return FallBackToLikePattern(text, Expression);
        Expression.FirstValue = value;
        if (IsInList(token)) {
            // The list reader stops in front of the ")", so it is checked and passed here. In "in
            // ('A','B')" pos stands at 12 after the second item and moves on to 13, the end.
            const Integer close = SkipSTFilterSpaces(text, pos);
            if (CharAt(text, close) != u')')
                return FallBackToLikePattern(text, Expression);
            pos = close + 1;
        }
    }

    // The connective and the second condition.
    pos = SkipSTFilterSpaces(text, pos);
    if (!PastEnd(text, pos)) {
        token = stfoNoneQz;
        ReadSTFilterToken(text, pos, token, false, value);
        // Reached for example by "abc(def)": the operand stops at the parenthesis, which is no
        // token of its own, and so the whole text becomes one pattern.
        if (token == stfoNoneQz)
            return FallBackToLikePattern(text, Expression);
        // Two operands without a connective, such as 'A' 'B', end in this error.
        if (token != stfoAndQz && token != stfoOrQz)
            FilterError(SUnexpectedAndOr, text);
        Expression.Connective = token;
        pos = SkipSTFilterSpaces(text, pos);
        if (!PastEnd(text, pos)) {
            ReadSTFilterToken(text, pos, token, false, value);
            if (token == stfoNoneQz)
                FilterError(SIncorrectExpression, text);
            if (token == stfoValueQz) {
                Expression.SecondOp = BareOperandOperator(value, Expression.DataKind);
            } else {
                Expression.SecondOp = token;
                // Here NULL after a wrong operator is an error, unlike in the first condition,
                // where the text becomes a pattern.
                if (!ReadConditionOperand(text, pos, Expression.SecondOp, value))
                    FilterError(SUnexpectedBeforeNull, text);
            }
            Expression.SecondValue = value;
        }
    }
    // Catches a text that ends with its connective, such as "5 AND".
    if (Expression.Connective != stfoNoneQz && Expression.SecondOp == stfoNoneQz)
        FilterError(SErrorInExpression, text);
    // Conversion waits until the operators are final, because "=null" changes its operator while
    // being read and must end with a Null operand. An absent second condition gets Null in the
    // same way.
    ConvertConditionValue(Expression.FirstOp, Expression.FirstValue, Expression.DataKind);
    ConvertConditionValue(Expression.SecondOp, Expression.SecondValue, Expression.DataKind);
}
