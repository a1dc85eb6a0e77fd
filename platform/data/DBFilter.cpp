/*
 * Parses a filter condition into a tree once, then tests rows against it. TFilterParser reads the
 * text one token ahead and builds nodes by recursive descent, replacing each field name with a
 * slot in a shared name list; a syntax error is raised during construction, with its position. For
 * a row, Matches walks the tree with Test, which fetches field values by slot through the caller's
 * reader and compares them as numbers or texts. UTF-8 values are compared as bytes where that
 * gives the same answer, which saves decoding them. MatchesLikePattern does the wildcard matching.
 */
#include "DBFilter.h"

#include "Cleanup.h"
#include "DB.h"

#include <algorithm>
#include <optional>
#include <vector>

// Op decides which members count. Comparisons and opLike use Left and Right; opNot and opIsNull
// use Left only and leave Right null. opOr and opAnd use Terms instead, so a long chain adds no
// recursion depth.
struct TFilterExpression::Node {
    enum TOp { opOr, opAnd, opNot, opEq, opNe, opLt, opGt, opLe, opGe, opLike, opIsNull, opField, opLiteral };
    TOp Op;
    std::unique_ptr<Node> Left, Right;
    std::vector<std::unique_ptr<Node>> Terms; // opOr, opAnd: a chain of any length
    String Name;        // opField
    int Slot = 0;       // opField: the place of Name in the field names
    TFilterValue Value; // opLiteral
    // opLiteral, a text: its UTF-8 bytes when they stand for it exactly
    // (ExactUtf8), and whether it holds no like wildcard.
    QByteArray Utf8;
    bool ExactUtf8 = false;
    bool PlainPattern = false;
};

namespace {

using Node = TFilterExpression::Node;

// Deepest nesting of parentheses and "not" a filter may have; parsing and
// testing recurse once per level.
constexpr int MaxFilterDepth = 1000;

// Text is the content without its quotes or brackets, with doubled ones already reduced. Position
// is where the token starts, for error messages.
struct TToken {
    enum Kind { tkEnd, tkName, tkString, tkNumber, tkSymbol };
    Kind Kind = tkEnd;
    String Text;
    int Position = 0;    // 1-based
    bool Bracketed = false; // a [name]: never a keyword
};

bool IsNameChar(QChar c)
{
    // The dot makes a qualified name such as Orders.Total a single token.
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// FToken is the first token not yet used: each parse method starts on it and leaves it just past
// what it took. Binding from loosest to tightest is or, and, not, comparison, so a = 1 or b = 2
// and not c = 3 joins the last two before the or.
class TFilterParser {
public:
    TFilterParser(const String& text, std::vector<String>& fieldNames) : FText(text), FFieldNames(fieldNames)
    {
        // Loads the first token, as the parse methods expect one to be waiting. A bad first
        // character therefore already fails here.
        Advance();
    }

    std::unique_ptr<Node> Parse()
    {
        auto root = ParseOr();
        // Anything left over after a full condition is an error: a = 1 b fails at position 7. An
        // empty filter fails earlier, in ParseOperand, at position 1.
        if (FToken.Kind != TToken::tkEnd)
            Fail(FToken.Position, "operator expected");
        return root;
    }

private:
    [[noreturn]] void Fail(int position, const char* what)
    {
        DatabaseError(Format("Filter expression error at position %d: %s", {position, what}));
    }

    bool IsKeyword(const char* word) const
    {
        // Keywords are ordinary name tokens until a rule asks for one, in any case. A field called
        // and can still be used by writing [and].
        return FToken.Kind == TToken::tkName && !FToken.Bracketed && FToken.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool IsSymbol(const char* symbol) const
    {
        return FToken.Kind == TToken::tkSymbol && FToken.Text == QLatin1String(symbol);
    }

    void Advance()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        FToken = TToken();
        FToken.Position = int(FPos) + 1;
        if (FPos >= FText.size())
            return;
        // The first character picks the reader. The number test must precede the name test,
        // because IsNameChar also accepts digits and dots and would take 12 or .5 as a name.
        QChar c = FText[FPos];
        if (c == u'\'')
            ReadString();
        else if (c == u'[')
            ReadBracketName();
        else if (c.isDigit() || (c == u'.' && FPos + 1 < FText.size() && FText[FPos + 1].isDigit()))
            ReadNumber();
        else if (IsNameChar(c))
            ReadName();
        else
            ReadSymbol();
    }

    void ReadString()
    {
        FToken.Kind = TToken::tkString;
        ++FPos;
        for (;;) {
            if (FPos >= FText.size())
                Fail(FToken.Position, "unterminated string");
            // A doubled quote stands for one quote and the string goes on; a single one ends it.
            // 'It''s' gives It's.
            if (FText[FPos] == u'\'') {
                if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
                    FToken.Text += u'\'';
                    FPos += 2;
                    continue;
                }
                ++FPos;
                return;
            }
            FToken.Text += FText[FPos++];
        }
    }

    // A "]]" inside the brackets stands for one "]".
    void ReadBracketName()
    {
        FToken.Kind = TToken::tkName;
        FToken.Bracketed = true;
        // All characters up to the closing bracket belong to the name, spaces and quotes included.
        // On a doubled bracket the inner step and the loop's own step together pass both.
        for (++FPos;; ++FPos) {
            if (FPos >= FText.size())
                Fail(FToken.Position, "']' expected");
            if (FText[FPos] != u']') {
                FToken.Text += FText[FPos];
            } else if (FPos + 1 < FText.size() && FText[FPos + 1] == u']') {
                FToken.Text += u']';
                ++FPos;
            } else {
                ++FPos;
                return;
            }
        }
    }

    void ReadNumber()
    {
        FToken.Kind = TToken::tkNumber;
        qsizetype start = FPos;
        // Takes any number of dots, so 1.2.3 becomes one token, which ParseOperand then refuses as
        // an invalid number.
        while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
            ++FPos;
        // An exponent, as numbers are written for very large or small values.
        if (FPos + 1 < FText.size() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
            // The exponent is taken only if a digit follows the letter and optional sign: 2e-3 is
            // one number, while 2e ends at 2 and leaves e as a name. FPos moves only once that is
            // certain.
            qsizetype digits = FPos + 1;
            if (FText[digits] == u'+' || FText[digits] == u'-')
                ++digits;
            if (digits < FText.size() && FText[digits].isDigit()) {
                FPos = digits;
                while (FPos < FText.size() && FText[FPos].isDigit())
                    ++FPos;
            }
        }
        FToken.Text = FText.mid(start, FPos - start);
    }

    void ReadName()
    {
        FToken.Kind = TToken::tkName;
        qsizetype start = FPos;
        while (FPos < FText.size() && IsNameChar(FText[FPos]))
            ++FPos;
        FToken.Text = FText.mid(start, FPos - start);
    }

    void ReadSymbol()
    {
        FToken.Kind = TToken::tkSymbol;
        // The two-character symbols are tried first, or <= would be read as < followed by a stray
        // =.
        static const char* const twoChar[] = {"<>", "<=", ">="};
        for (const char* s : twoChar) {
            if (FText.mid(FPos, 2) == QLatin1String(s)) {
                FToken.Text = QLatin1String(s);
                FPos += 2;
                return;
            }
        }
        QChar c = FText[FPos];
        if (QStringLiteral("=<>()-").contains(c)) {
            FToken.Text = c;
            ++FPos;
            return;
        }
        Fail(FToken.Position, "invalid character");
    }

    std::unique_ptr<Node> Binary(Node::TOp op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->Op = op;
        node->Left = std::move(left);
        node->Right = std::move(right);
        return node;
    }

    std::unique_ptr<Node> ParseOr() { return ParseChain(Node::opOr, "or", &TFilterParser::ParseAnd); }

    std::unique_ptr<Node> ParseAnd() { return ParseChain(Node::opAnd, "and", &TFilterParser::ParseNot); }

    // Terms joined by one keyword, kept side by side rather than nested.
    std::unique_ptr<Node> ParseChain(Node::TOp op, const char* keyword, std::unique_ptr<Node> (TFilterParser::*term)())
    {
        // A lone term is returned as it is, so a chain node holds at least two terms.
        auto first = (this->*term)();
        if (!IsKeyword(keyword))
            return first;
        auto chain = std::make_unique<Node>();
        chain->Op = op;
        chain->Terms.push_back(std::move(first));
        while (IsKeyword(keyword)) {
            Advance();
            chain->Terms.push_back((this->*term)());
        }
        return chain;
    }

    // One level of nesting for the caller's scope, refused past
    // MaxFilterDepth.
    [[nodiscard]] auto Deeper()
    {
        // Refusing here, before the next recursive call, keeps hostile or runaway nesting from
        // exhausting the stack, both now and later in Test.
        if (FDepth == MaxFilterDepth)
            Fail(FToken.Position, qPrintable(QStringLiteral("nested deeper than %1 levels").arg(MaxFilterDepth)));
        ++FDepth;
        // The level is given back when the caller's guard goes out of scope, also when an error is
        // thrown. The return type is deduced from this line, so Deeper has to stand above the
        // methods that call it.
        return qScopeGuard([this] { --FDepth; });
    }

    // Calls itself, so not may be repeated. It covers just the next comparison or parenthesis: not
    // a = 1 and b = 2 means (not a = 1) and b = 2.
    std::unique_ptr<Node> ParseNot()
    {
        if (IsKeyword("not")) {
            const auto deeper = Deeper();
            Advance();
            return Binary(Node::opNot, ParseNot(), nullptr);
        }
        return ParseComparison();
    }

    // Only looks at the token and does not move on; the caller advances once it has an operator.
    std::optional<Node::TOp> ComparisonOp() const
    {
        static const std::pair<const char*, Node::TOp> ops[] = {{"=", Node::opEq},  {"<>", Node::opNe},
                                                              {"<", Node::opLt},  {">", Node::opGt},
                                                              {"<=", Node::opLe}, {">=", Node::opGe}};
        for (auto& [text, op] : ops)
            if (IsSymbol(text))
                return op;
        if (IsKeyword("like"))
            return Node::opLike;
        return std::nullopt;
    }

    std::unique_ptr<Node> ParseComparison()
    {
        // Parentheses enclose conditions, not operands: (a) = 1 fails at the closing bracket,
        // where a comparison operator is expected.
        if (IsSymbol("(")) {
            const auto deeper = Deeper();
            Advance();
            auto inner = ParseOr();
            if (!IsSymbol(")"))
                Fail(FToken.Position, "')' expected");
            Advance();
            return inner;
        }
        auto left = ParseOperand();
        if (IsKeyword("is"))
            return ParseIsNull(std::move(left));
        std::optional<Node::TOp> op = ComparisonOp();
        if (!op)
            Fail(FToken.Position, "comparison operator expected");
        Advance();
        return Binary(*op, std::move(left), ParseOperand());
    }

    // operand IS [NOT] NULL
    std::unique_ptr<Node> ParseIsNull(std::unique_ptr<Node> operand)
    {
        Advance();
        const bool negated = IsKeyword("not");
        if (negated)
            Advance();
        if (!IsKeyword("null"))
            Fail(FToken.Position, "NULL expected");
        Advance();
        auto test = Binary(Node::opIsNull, std::move(operand), nullptr);
        // IS NOT NULL becomes a negated null test, so Test needs no separate operation for it.
        return negated ? Binary(Node::opNot, std::move(test), nullptr) : std::move(test);
    }

    std::unique_ptr<Node> ParseOperand()
    {
        auto node = std::make_unique<Node>();
        node->Op = Node::opLiteral;
        bool negative = false;
        // A minus is accepted only in front of a number; the sign is applied to the value below.
        if (IsSymbol("-")) {
            negative = true;
            Advance();
            if (FToken.Kind != TToken::tkNumber)
                Fail(FToken.Position, "number expected");
        }
        switch (FToken.Kind) {
        case TToken::tkString:
            SetText(*node, FToken.Text);
            break;
        case TToken::tkNumber: {
            bool ok = false;
            double v = FToken.Text.toDouble(&ok);
            if (!ok)
                Fail(FToken.Position, "invalid number");
            node->Value = TFilterValue::FromNumber(negative ? -v : v);
            break;
        }
        case TToken::tkName:
            // These words need brackets to serve as field names. The word null is not among them,
            // as it is special only after is.
            if (IsKeyword("and") || IsKeyword("or") || IsKeyword("not") || IsKeyword("like") || IsKeyword("is"))
                Fail(FToken.Position, "operand expected");
            node->Op = Node::opField;
            node->Name = FToken.Text;
            node->Slot = FieldSlot(FToken.Text);
            break;
        default:
            Fail(FToken.Position, "operand expected");
        }
        Advance();
        return node;
    }

    // A text literal. Its UTF-8 bytes stand for it exactly when they give
    // it back and it holds no U+FFFD: bytes that are not UTF-8 read as
    // U+FFFD, so no other bytes read as the same text.
    static void SetText(Node& Literal, const String& Text)
    {
        Literal.Value = TFilterValue::FromText(Text);
        Literal.Utf8 = Text.toUtf8();
        Literal.ExactUtf8 = !Text.contains(QChar(QChar::ReplacementCharacter)) && QString::fromUtf8(Literal.Utf8) == Text;
        // The three characters are those MatchesLikePattern treats as wildcards. A new wildcard
        // there must be added here too, or Test would compare such a pattern as plain text.
        Literal.PlainPattern = !Text.contains(u'%') && !Text.contains(u'*') && !Text.contains(u'_');
    }

    // A name used again gets its earlier slot: a = 1 or b = 2 or a = 3 uses slots 0, 1, 0 with the
    // names a and b. Case counts, so Total and TOTAL take two slots.
    int FieldSlot(const String& Name)
    {
        const auto known = std::find(FFieldNames.begin(), FFieldNames.end(), Name);
        if (known != FFieldNames.end())
            return int(known - FFieldNames.begin());
        FFieldNames.push_back(Name);
        return int(FFieldNames.size()) - 1;
    }

    String FText;
    std::vector<String>& FFieldNames;
    qsizetype FPos = 0;
    TToken FToken;
    int FDepth = 0;
};

// A value as text: a text as it stands, UTF-8 bytes or a number made into
// Held.
const String& AsText(const TFilterValue& v, String& Held)
{
    // The result may refer to v or to Held, so both must outlive it. A Null would come out as its
    // Number, so callers rule out Null first.
    switch (v.Kind) {
    case TFilterValue::fvText: return v.Text;
    case TFilterValue::fvUtf8: Held = QString::fromUtf8(v.Utf8.data(), qsizetype(v.Utf8.size())); break;
    default: Held = FloatToStr(v.Number); break;
    }
    return Held;
}

// -1, 0, 1; nullopt when a side is Null.
std::optional<int> CompareValues(const TFilterValue& a, const TFilterValue& b, bool caseInsensitive)
{
    if (a.Kind == TFilterValue::fvNull || b.Kind == TFilterValue::fvNull)
        return std::nullopt;
    String heldA, heldB;
    // One number is enough to try a numeric comparison: '10' against 9 gives 1. Two texts are
    // compared as texts even if both look like numbers, so '10' against '9' gives -1.
    if (a.Kind == TFilterValue::fvNumber || b.Kind == TFilterValue::fvNumber) {
        Extended x = a.Number, y = b.Number;
        bool numeric = (a.Kind == TFilterValue::fvNumber || TryStrToFloat(AsText(a, heldA), x))
                       && (b.Kind == TFilterValue::fvNumber || TryStrToFloat(AsText(b, heldB), y));
        if (numeric)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Also reached when one side is a number and the other text does not parse; the number is then
    // compared in its written form.
    const int c = AsText(a, heldA).compare(AsText(b, heldB), cs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Whether Value, read as UTF-8, is the same text as the literal Node, when
// the bytes tell: the test heeds case and the literal's bytes stand for it
// exactly. A leading byte-order mark is left to the full comparison.
std::optional<bool> SameUtf8Text(const Node& Literal, const TFilterValue& Value, bool caseInsensitive)
{
    // QString::fromUtf8 drops a leading byte-order mark, so two texts can be equal although their
    // bytes differ by it. An empty result means undecided, not unequal.
    if (caseInsensitive || Value.Kind != TFilterValue::fvUtf8 || Literal.Op != Node::opLiteral ||
        !Literal.ExactUtf8 || Value.Utf8.substr(0, 3) == "\xEF\xBB\xBF")
        return std::nullopt;
    return Value.Utf8 == std::string_view(Literal.Utf8.constData(), size_t(Literal.Utf8.size()));
}

// An operand's value: a literal's own, or the field's, read into Read.
const TFilterValue& Evaluate(const Node& node, const TFilterFieldReader& field, TFilterValue& Read)
{
    // The result refers to the node or to Read, so Read must live as long as it is used. A field
    // is fetched anew at each evaluation.
    if (node.Op != Node::opField)
        return node.Value;
    Read = field(node.Slot);
    return Read;
}

// Both chain kinds stop at the first term that settles them, so the reader is not called for
// fields in later terms. A comparison with a Null side is false, whatever the operator.
bool Test(const Node& node, const TFilterFieldReader& field, bool caseInsensitive)
{
    switch (node.Op) {
    case Node::opOr:
        return std::any_of(node.Terms.begin(), node.Terms.end(),
                           [&](const auto& term) { return Test(*term, field, caseInsensitive); });
    case Node::opAnd:
        return std::all_of(node.Terms.begin(), node.Terms.end(),
                           [&](const auto& term) { return Test(*term, field, caseInsensitive); });
    case Node::opNot:
        // Negates the plain true or false of its operand. For a Null a, not (a = 1) is therefore
        // true, while a <> 1 is false.
        return !Test(*node.Left, field, caseInsensitive);
    case Node::opIsNull: {
        TFilterValue read;
        return Evaluate(*node.Left, field, read).Kind == TFilterValue::fvNull;
    }
    case Node::opLike: {
        TFilterValue readText, readPattern;
        const TFilterValue& text = Evaluate(*node.Left, field, readText);
        // A pattern without wildcards matches its own text only.
        if (node.Right->PlainPattern)
            if (const std::optional<bool> same = SameUtf8Text(*node.Right, text, caseInsensitive))
                return *same;
        // A Null on either side matches nothing, not even the pattern %.
        const TFilterValue& pattern = Evaluate(*node.Right, field, readPattern);
        if (text.Kind == TFilterValue::fvNull || pattern.Kind == TFilterValue::fvNull)
            return false;
        String heldText, heldPattern;
        return MatchesLikePattern(AsText(text, heldText), AsText(pattern, heldPattern), caseInsensitive);
    }
    default:
        break;
    }
    // Two holders, because both values must exist at once when both sides are fields.
    TFilterValue readLeft, readRight;
    const TFilterValue& left = Evaluate(*node.Left, field, readLeft);
    const TFilterValue& right = Evaluate(*node.Right, field, readRight);
    if (node.Op == Node::opEq || node.Op == Node::opNe) {
        // The literal may stand on either side, so both arrangements are tried. Ordering operators
        // skip this, as the bytes only tell same from different. Wildcards have no meaning here:
        // with = a % is an ordinary character.
        std::optional<bool> same = SameUtf8Text(*node.Right, left, caseInsensitive);
        if (!same)
            same = SameUtf8Text(*node.Left, right, caseInsensitive);
        if (same)
            return *same == (node.Op == Node::opEq);
    }
    std::optional<int> c = CompareValues(left, right, caseInsensitive);
    if (!c)
        return false;
    switch (node.Op) {
    case Node::opEq: return *c == 0;
    case Node::opNe: return *c != 0;
    case Node::opLt: return *c < 0;
    case Node::opGt: return *c > 0;
    case Node::opLe: return *c <= 0;
    case Node::opGe: return *c >= 0;
    default: return false;
    }
}

bool IsRunWildcard(QChar c) { return c == u'%' || c == u'*'; }

bool SameCharacter(QChar a, QChar b, Qt::CaseSensitivity cs)
{
    // The exact test comes first and spares the folding in the common case.
    return a == b || (cs == Qt::CaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
}

} // namespace

TFilterExpression::TFilterExpression(const String& text)
{
    // The parser fills FFieldNames while it builds the tree. Nodes refer to names by slot, not by
    // address, so moving the expression keeps them valid.
    FRoot = TFilterParser(text, FFieldNames).Parse();
}
// Defined here rather than in the header because destroying or moving the tree needs the complete
// Node type.
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression&&) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&&) noexcept = default;

bool TFilterExpression::Matches(const TFilterFieldReader& field, bool caseInsensitive) const
{
    // The reader receives slots, which are places in FFieldNames. An expression that has been
    // moved from has no tree and must not be tested.
    return Test(*FRoot, field, caseInsensitive);
}

// Only the last run wildcard is ever gone back to: a later one can take
// whatever an earlier one would, so the time grows with the product of the
// lengths, however many wildcards the pattern holds.
bool MatchesLikePattern(const String& text, const String& pattern, bool caseInsensitive)
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype t = 0, p = 0;
    qsizetype wildcard = -1, resumeAt = 0; // the last run wildcard, where its run ends
    while (t < text.size()) {
        // The wildcard test comes before the character test; otherwise a % in the text would use
        // up the pattern's % as a plain match.
        if (p < pattern.size() && IsRunWildcard(pattern[p])) {
            wildcard = p++;
            resumeAt = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || SameCharacter(pattern[p], text[t], cs))) {
            ++p;
            ++t;
        } else if (wildcard >= 0) {
            // On a mismatch the last run takes one more character and matching restarts behind it.
            // For abcbd and a%bd, the run first tries empty, then b, then bc, after which bd fits.
            p = wildcard + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    // With the text used up, only run wildcards may remain, since they can match nothing: ab fits
    // ab% but not ab_. An empty text fits an empty pattern or %.
    while (p < pattern.size() && IsRunWildcard(pattern[p]))
        ++p;
    return p == pattern.size();
}
