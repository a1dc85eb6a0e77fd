// The column filter language: typed texts read into their conditions, the
// exact error texts, and the reader's steps where the parse alone would
// hide a fault.
#include "DbUtilsQz.h"

#include <gtest/gtest.h>

namespace {

// One-letter kinds keep each case of the tables below on one line. ExpectParses has a template
// parameter N as well, which hides this constant inside that function.
constexpr Byte S = stfvkStringQz, N = stfvkNumberQz, D = stfvkDateTimeQz, B = stfvkBooleanQz;

String OpName(TSTFilterOperatorQz Op)
{
    // Indexed by the operator's numeric value, so the order must match the declaration of
    // TSTFilterOperatorQz. An operator with a value above 17 would read past the end until its
    // name is added here.
    static const char* const names[] = {"None", "Equal", "NotEqual", "Greater", "Less",  "GreaterOrEqual",
                                        "LessOrEqual", "Like", "NotLike", "In", "NotIn", "Null",
                                        "NotNull", "AND", "OR", "Value", "EqualNull", "NotEqualNull"};
    return QString::fromLatin1(names[Op]);
}

// Strings in double quotes, Doubles bare, date-times between #, lists in
// brackets: the type of each value shows.
String Describe(const Variant& Value)
{
    // Null is asked for first, so that a Null item inside a list also prints as the bare word.
    // That tells it apart from the text "null", which prints in quotes.
    if (VarIsNull(Value))
        return QStringLiteral("Null");
    if (VarIsArray(Value)) {
        QStringList items;
        // The bounds come from the array itself, so the loop does not depend on its first index.
        // Each item goes through Describe again and shows its own type: a number list with a Null
        // gives [1,Null].
        for (Integer i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
            items << Describe(VarArrayGet(Value, i));
        return u'[' + items.join(u',') + u']';
    }
    switch (VarType(Value)) {
    // QString::number writes six significant digits by default, so keep the numbers in the tables
    // short: two Doubles that differ only further on would look the same.
    case varDouble: return QString::number(Value.AsDouble());
    case varDate: return u'#' + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), VarToDateTime(Value)) + u'#';
    case varString: return u'"' + VarToStr(Value) + u'"';
    // A value of a type the tables do not foresee, an integer for example, prints its type number.
    // The comparison then fails visibly instead of passing for a Double of the same value.
    default: return QStringLiteral("type %1").arg(VarType(Value));
    }
}

String Describe(const TSTFilterExpressionQz& E)
{
    String text = OpName(E.FirstOp) + u' ' + Describe(E.FirstValue);
    // The second condition is printed only when a connective joins it. A description without one
    // therefore says nothing about SecondOp or SecondValue.
    if (E.Connective != stfoNoneQz)
        text += u' ' + OpName(E.Connective) + u' ' + OpName(E.SecondOp) + u' ' + Describe(E.SecondValue);
    return text;
}

// The record, or the text of the exception raised.
String Parse(const String& Text, Byte Kind, Byte DefaultOperator = 0)
{
    TSTFilterExpressionQz expression;
    // The value kind is an input: the parser converts the operands by it, so it has to be set
    // before the call. "5" becomes a Double for a number column and stays text for a string
    // column.
    expression.DataKind = Kind;
    try {
        ParseSTFilterExpression(Text, expression, DefaultOperator);
    } catch (const Exception& e) {
        // The prefix lets one Expected column hold both outcomes, a record or a message. Only
        // Exception and its descendants are turned into text; anything else leaves Parse and fails
        // the test.
        return QStringLiteral("error: ") + e.Message();
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns a String. The check is reached only when the parse succeeds.
    EXPECT_EQ(expression.DataKind, Kind) << Text.toStdString();
    return Describe(expression);
}

// The texts are UTF-16 literals read by fromUtf16 up to their terminating zero, so the Chinese
// cases do not depend on the encoding of narrow strings.
struct ParseCase {
    const char16_t* Text;
    Byte Kind;
    Byte DefaultOperator;
    const char16_t* Expected;
};

// The array is taken by reference so that its length is deduced; passed as a pointer, it would
// lose the length the range loop needs.
template <size_t N>
void ExpectParses(const ParseCase (&Cases)[N])
{
    for (const ParseCase& c : Cases)
        EXPECT_EQ(Parse(String::fromUtf16(c.Text), c.Kind, c.DefaultOperator), String::fromUtf16(c.Expected))
            << String::fromUtf16(c.Text).toStdString();
}

} // namespace

TEST(FilterParser, TypedTextsGiveTheirConditions)
{
    // The rows not to lose are those that look like errors but parse. "in (1,2" without its
    // bracket, "> null" and "=a (b" become one Like on the whole typed text, left as text even for
    // a number column. A list of one item gives the plain value, not an array. The word null is
    // Null in number, date and boolean lists but text in a string list. Spaces before a quoted
    // item are dropped, while "in (a, b)" keeps the one in " b". A second condition without an
    // operator takes the bare default: Like for strings, Equal for numbers.
    const ParseCase cases[] = {
        // Bare operands under no default operator.
        {u"abc", S, 0, u"Like \"abc\""},
        {u"123", N, 0, u"Equal 123"},
        {u"True", B, 0, u"Equal \"True\""},
        {u"a b", S, 0, u"Like \"a b\""},
        {u"  abc  ", S, 0, u"Like \"abc\""},
        {u"", S, 0, u"None Null"},
        // Under each default operator; a "%" only when the value does not
        // begin with one.
        {u"ab", S, 1, u"Equal \"ab\""},
        {u"ab", S, 2, u"NotEqual \"ab\""},
        {u"5", N, 3, u"Greater 5"},
        {u"5", N, 4, u"Less 5"},
        {u"5", N, 5, u"GreaterOrEqual 5"},
        {u"5", N, 6, u"LessOrEqual 5"},
        {u"ab", S, 7, u"Like \"ab\""},
        {u"ab", S, 8, u"NotLike \"ab\""},
        {u"5", N, 9, u"In 5"},
        {u"5", N, 10, u"NotIn 5"},
        {u"ab", S, 11, u"Like \"ab%\""},
        {u"ab", S, 12, u"NotLike \"ab%\""},
        {u"ab", S, 13, u"Like \"%ab\""},
        {u"ab", S, 14, u"NotLike \"%ab\""},
        {u"ab", S, 15, u"Like \"%ab%\""},
        {u"ab", S, 16, u"NotLike \"%ab%\""},
        {u"%ab", S, 15, u"Like \"%ab\""},
        {u"%ab", S, 11, u"Like \"%ab\""},
        {u"ab%", S, 13, u"Like \"%ab%\""},
        {u"现金", S, 15, u"Like \"%现金%\""},
        // Every symbol and word.
        {u"=x", S, 0, u"Equal \"x\""},
        {u"<>x", S, 0, u"NotEqual \"x\""},
        {u"!=x", S, 0, u"NotEqual \"x\""},
        {u">x", S, 0, u"Greater \"x\""},
        {u"<x", S, 0, u"Less \"x\""},
        {u">=x", S, 0, u"GreaterOrEqual \"x\""},
        {u"<=x", S, 0, u"LessOrEqual \"x\""},
        {u"~ab%", S, 0, u"Like \"ab%\""},
        {u"!~ab%", S, 0, u"NotLike \"ab%\""},
        {u"like ab%", S, 0, u"Like \"ab%\""},
        {u"LiKe ab%", S, 0, u"Like \"ab%\""},
        {u"not like ab%", S, 0, u"NotLike \"ab%\""},
        {u"Not Like ab%", S, 0, u"NotLike \"ab%\""},
        {u"= 5", N, 0, u"Equal 5"},
        // IN lists.
        {u"in (1,2,3)", N, 0, u"In [1,2,3]"},
        {u"IN (a)", S, 0, u"In \"a\""},
        {u"!in ('a','b')", S, 0, u"NotIn [\"a\",\"b\"]"},
        {u"not in ('a','b')", S, 0, u"NotIn [\"a\",\"b\"]"},
        {u"in (1,null)", N, 0, u"In [1,Null]"},
        {u"in (a,null)", S, 0, u"In [\"a\",\"null\"]"},
        {u"in ('a', 'b')", S, 0, u"In [\"a\",\"b\"]"},
        {u"in (a, b)", S, 0, u"In [\"a\",\" b\"]"},
        {u"in ('It''s','x,y')", S, 0, u"In [\"It's\",\"x,y\"]"},
        {u"in (2024-01-02,NULL)", D, 0, u"In [#2024-01-02 00:00:00#,Null]"},
        {u"in (Null,'True')", B, 0, u"In [Null,\"True\"]"},
        {u"=Null", B, 0, u"Null Null"},
        {u"in ('现金','银行')", S, 0, u"In [\"现金\",\"银行\"]"},
        {u"in (1,2", N, 0, u"Like \"in (1,2\""},
        // NULL.
        {u"=null", S, 0, u"Null Null"},
        {u"= NULL", N, 0, u"Null Null"},
        {u"<> NULL", S, 0, u"NotNull Null"},
        {u"> null", N, 0, u"Like \"> null\""},
        {u"=1 or =null", N, 0, u"Equal 1 OR Null Null"},
        {u"=1 and <>Null", N, 0, u"Equal 1 AND NotNull Null"},
        // Two conditions with each connective spelling.
        {u"> 1 AND < 5", N, 0, u"Greater 1 AND Less 5"},
        {u"> 1 and < 5", N, 0, u"Greater 1 AND Less 5"},
        {u"> 1 & < 5", N, 0, u"Greater 1 AND Less 5"},
        {u"> 1 OR < 0", N, 0, u"Greater 1 OR Less 0"},
        {u"> 1 | < 0", N, 0, u"Greater 1 OR Less 0"},
        {u"=a or b", S, 0, u"Equal \"a\" OR Like \"b\""},
        {u"=1 or 2", N, 0, u"Equal 1 OR Equal 2"},
        {u"=a or in (b,c)", S, 0, u"Equal \"a\" OR In [\"b\",\"c\"]"},
        {u"=现金 或 银行 or =银行", S, 0, u"Equal \"现金 或 银行\" OR Equal \"银行\""},
        // Quotes, dates, and a "(" after the operand.
        {u"'It''s'", S, 0, u"Like \"It's\""},
        {u"='O''Neil'", S, 0, u"Equal \"O'Neil\""},
        {u"=NOW", D, 0, u"Equal \"NOW\""},
        {u"<now", D, 0, u"Less \"now\""},
        {u">=2024-03-05 08:30:00", D, 0, u"GreaterOrEqual #2024-03-05 08:30:00#"},
        {u"=a (b", S, 0, u"Like \"=a (b\""},
    };
    ExpectParses(cases);
}

TEST(FilterParser, MalformedTextsRaiseTheirMessageWithTheText)
{
    // The messages of the parser itself end with the whole typed text, not with the part that
    // failed. The last two rows show the conversion quoting just its operand: xor is no
    // connective, so "1 xor 5" is read as one number, and outside a list a comma belongs to the
    // operand, so "1,5" is too.
    const ParseCase cases[] = {
        {u"'abc", S, 0, u"error: Quote is absent: 'abc"},
        {u"in ('a,b)", S, 0, u"error: Quote is absent: in ('a,b)"},
        {u"in 1,2", N, 0, u"error: '(' expected: in 1,2"},
        {u"> 1 AND", N, 0, u"error: Error in expression: > 1 AND"},
        {u"(", S, 0, u"error: Error in expression: ("},
        {u"=1 and > null", N, 0, u"error: Unexpected expression before Null: =1 and > null"},
        {u"null", S, 0, u"error: Unexpected expression after operator: null"},
        {u"=1 and <", N, 0, u"error: Unexpected expression after operator: =1 and <"},
        {u"=1 and (", N, 0, u"error: Incorrect expression: =1 and ("},
        {u"=1 =2", N, 0, u"error: Unexpected AND or OR: =1 =2"},
        {u"'a' 'b'", S, 0, u"error: Unexpected AND or OR: 'a' 'b'"},
        // Conversion errors of the layer pass through unchanged.
        {u"> 1 xor 5", N, 0, u"error: '1 xor 5' is not a valid floating point value"},
        {u"=1,5", N, 0, u"error: '1,5' is not a valid floating point value"},
    };
    ExpectParses(cases);
    // Only the prefix is compared, so the test does not depend on the wording of the date
    // conversion's message.
    EXPECT_TRUE(Parse("=abc", D).startsWith("error: ")) << "a date that does not read raises";
}

TEST(FilterParser, ResetKeepsTheValueKind)
{
    TSTFilterExpressionQz expression;
    expression.DataKind = N;
    // Both conditions are filled first, giving Greater 1 OR Less 0, so that the reset has a
    // connective, operators and values to clear.
    ParseSTFilterExpression("> 1 or < 0", expression, 0);
    ResetSTFilterExpression(expression);
    EXPECT_EQ(Describe(expression), QStringLiteral("None Null"));
    EXPECT_EQ(expression.DataKind, N);
}

TEST(FilterParserSteps, WordsStopAtTheirCharactersAndKeepChineseWhole)
{
    // Each character is put between "ab" and "cd" in turn and has to end the word by itself.
    // Positions in these functions count from 1, as in Delphi strings, not from 0 as in QString.
    for (QChar stop : QStringLiteral(" !\"&'()+,-.<=>|~\t"))
        EXPECT_EQ(ReadSTFilterWord(QStringLiteral("ab") + stop + QStringLiteral("cd"), 1), QStringLiteral("ab"))
            << int(stop.unicode());
    // A word that would begin on a stop character is empty, and so is one that starts past the
    // end, as the last of these three lines shows.
    EXPECT_EQ(ReadSTFilterWord(QStringLiteral("=ab"), 1), String());
    // The third Chinese character lies outside the basic plane and takes two UTF-16 units. A
    // reader that tested or cut single units wrongly would split it; the word has to run on to the
    // space after y.
    EXPECT_EQ(ReadSTFilterWord(QStringLiteral("x现金𠀀y z"), 2), QStringLiteral("现金𠀀y"));
    EXPECT_EQ(ReadSTFilterWord(QStringLiteral("ab"), 3), String());

    EXPECT_EQ(SkipSTFilterSpaces("  a", 1), 3);
    // Spaces are skipped only when something follows them. With nothing but spaces left the
    // position stays at 2, so a caller cannot take the returned position as proof that a character
    // other than a space stands there.
    EXPECT_EQ(SkipSTFilterSpaces("a  ", 2), 2);
    EXPECT_EQ(SkipSTFilterSpaces("a", 2), 2);
    EXPECT_EQ(SkipSTFilterSpaces("", 1), 1);

    // These codes are not TSTFilterOperatorQz values: "and" gives 9 here, while 9 in OpName's
    // table is In. Letter case does not matter, and a word that is no operator gives 0, as does
    // the empty one.
    const std::pair<const char*, Byte> words[] = {{"not", 12}, {"Not", 12}, {"AND", 9}, {"or", 10}, {"Like", 7},
                                                  {"iN", 8},   {"NULL", 17}, {"xor", 0}, {"", 0}};
    for (auto [word, code] : words)
        EXPECT_EQ(STFilterOperatorFromWord(word), code) << word;
}

TEST(FilterParserSteps, AnUnquotedOperandStopsOnlyAtASpaceBeforeAnOperator)
{
    struct OperandCase {
        const char16_t* Text;
        bool AllowComma;
        const char16_t* Value;
        Integer Pos;
    };
    // Pos is where the next read begins. In "a b = c" the space at 2 stands before a plain word
    // and stays in the value, while the one at 4 stands before "=" and ends it. "null" after a
    // space does not end an operand, but ")" does, and so does a comma when AllowComma is set.
    // Unquoted text keeps its outer spaces; before a quote they are skipped, and Pos ends just
    // after the closing quote.
    const OperandCase cases[] = {
        {u"a b = c", false, u"\"a b\"", 4},  {u"a b c", false, u"\"a b c\"", 6}, {u"a and b", false, u"\"a\"", 2},
        {u"a null", false, u"\"a null\"", 7}, {u"a !x", false, u"\"a\"", 2},     {u"a,b", true, u"\"a\"", 2},
        {u"a,b", false, u"\"a,b\"", 4},       {u"a (b", false, u"\"a\"", 2},    {u"a)", false, u"\"a\"", 2},
        {u"  'x' y", false, u"\"x\"", 6},     {u" a", false, u"\" a\"", 3},      {u"a  ", false, u"\"a  \"", 4},
    };
    for (const OperandCase& c : cases) {
        Integer pos = 1;
        Variant value;
        ReadSTFilterOperand(String::fromUtf16(c.Text), pos, c.AllowComma, value);
        EXPECT_EQ(Describe(value), String::fromUtf16(c.Value)) << String::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(pos, c.Pos) << String::fromUtf16(c.Text).toStdString();
    }
    // Position 2 is one past the end of "a": there is no operand left to read, and the result is
    // Null, not an empty string.
    Integer past = 2;
    Variant none;
    ReadSTFilterOperand("a", past, false, none);
    EXPECT_TRUE(VarIsNull(none));

    Integer pos = 1;
    Variant list;
    // The list reader stops on the closing bracket, character 9, and does not step over it. The
    // space before the quoted 'b' is dropped, and the three items come back as one array.
    ReadSTFilterOperands("a, 'b',c)", pos, true, list);
    EXPECT_EQ(Describe(list), QStringLiteral("[\"a\",\"b\",\"c\"]"));
    EXPECT_EQ(pos, 9);
}

TEST(FilterParserSteps, TokensAfterNotAndInsideAnInList)
{
    struct TokenCase {
        const char* Text;
        TSTFilterOperatorQz Previous;
        TSTFilterOperatorQz Token;
        Integer Pos;
    };
    // An opening bracket after in is consumed with the word, so "!in (a" ends at 6, on the a.
    // Inside a list, "a,b)" keeps In because several items were read, while the single item of
    // "a)" turns the token into Value; both stop on the bracket. At the end of the text NotIn
    // stays as it was, but Equal becomes None.
    const TokenCase cases[] = {
        {"!in (a", stfoNoneQz, stfoNotInQz, 6},  {"not  like a", stfoNoneQz, stfoNotLikeQz, 11},
        {"! null", stfoNoneQz, stfoNotNullQz, 7}, {"!x", stfoNoneQz, stfoNoneQz, 3},
        {"(a", stfoNoneQz, stfoNoneQz, 2},        {"a,b)", stfoInQz, stfoInQz, 4},
        {"a)", stfoNotInQz, stfoValueQz, 2},     {"", stfoNotInQz, stfoNotInQz, 1},
        {"", stfoEqualQz, stfoNoneQz, 1},        {"&", stfoNoneQz, stfoAndQz, 2},
    };
    for (const TokenCase& c : cases) {
        Integer pos = 1;
        // The token is passed in and out: it carries the previous operator into the call, which
        // decides whether list items are expected, and returns the one just read.
        TSTFilterOperatorQz token = c.Previous;
        Variant value;
        ReadSTFilterToken(c.Text, pos, token, true, value);
        // Names are compared instead of values so that a failure prints the operators in words.
        EXPECT_EQ(OpName(token), OpName(c.Token)) << c.Text;
        EXPECT_EQ(pos, c.Pos) << c.Text;
    }
}

TEST(FilterParserSteps, ConversionByValueKind)
{
    Variant number = String("2.5");
    ConvertSTFilterOperand(number, N);
    EXPECT_EQ(Describe(number), QStringLiteral("2.5"));
    Variant text = String("2.5");
    ConvertSTFilterOperand(text, S);
    EXPECT_EQ(Describe(text), QStringLiteral("\"2.5\""));
    // Boolean operands are not converted: they stay text, as a string operand does, which is why
    // the parse tables expect "True" in quotes.
    Variant flag = String("False");
    ConvertSTFilterOperand(flag, B);
    EXPECT_EQ(Describe(flag), QStringLiteral("\"False\""));
    Variant single = String("null");
    // Read as a single operand, the word null goes to the number conversion and raises. The parse
    // of "in (1,null)" gets its Null on the path for list items.
    EXPECT_THROW(ConvertSTFilterOperand(single, N), EConvertError) << "only list items may read Null";
    Variant date;
    STFilterDateOperand("Now", date);
    EXPECT_EQ(Describe(date), QStringLiteral("\"Now\""));
    // The same variant is used again, so the date also has to replace the text "Now" left by the
    // call before. A date without a time reads as midnight.
    STFilterDateOperand("2024-12-31", date);
    EXPECT_EQ(Describe(date), QStringLiteral("#2024-12-31 00:00:00#"));
}

TEST(FilterParserSteps, EveryFieldTypeHasAValueKind)
{
    // Holds only the types whose kind is not 1; the loop expects 1 for a type missing here. A new
    // field type that is not a string therefore needs a row.
    const std::map<TFieldType, Byte> notString{
        {ftUnknown, 0},   {ftBytes, 0},     {ftVarBytes, 0},  {ftBlob, 0},      {ftReference, 0},   {ftDataSet, 0},
        {ftInterface, 0}, {ftIDispatch, 0}, {ftSmallint, 2},  {ftInteger, 2},   {ftWord, 2},        {ftFloat, 2},
        {ftCurrency, 2},  {ftBCD, 2},       {ftAutoInc, 2},   {ftLargeint, 2},  {ftFMTBcd, 2},      {ftDate, 3},
        {ftTime, 3},      {ftDateTime, 3},  {ftTimeStamp, 3}, {ftBoolean, 4}};
    for (Integer type = ftUnknown; type <= ftFMTBcd; ++type) {
        const auto known = notString.find(TFieldType(type));
        EXPECT_EQ(FieldTypeToSTFilterValueKind[type], known == notString.end() ? 1 : known->second) << type;
    }
    // Ties the length of the table to the last field type: an entry added after ftFMTBcd, which
    // the loop would not visit, fails here.
    EXPECT_EQ(std::size(FieldTypeToSTFilterValueKind), size_t(ftFMTBcd) + 1);
}
