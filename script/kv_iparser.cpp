/*
 * Reads script text token by token: words, numbers, strings, punctuation and line ends, with
 * blanks and comments skipped between them. Positions count from 1, and a position above FLength
 * is the end. The word, number and string readers skip blanks if AutoSkipSpaces is set, note the
 * token's start and return an empty string when nothing fits, so a caller can try another reader
 * at the same place. The last skip and the last word are remembered by position, which makes such
 * repeated tries cheap; changing the text or the identifier characters must drop them.
 */
#include "kv_iparser.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

bool IsLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The four ranges are the printable ASCII characters other than space, digits and letters. The
// underscore, 95, is among them although it is also a default identifier character.
bool IsPunctuation(char16_t c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// The one-character texts of the punctuation, made once: the grammar asks
// for a character at every turn.
const String& PunctuationText(char16_t c)
{
    // The table has entries 0 to 126, so a caller must test the character first, as GetChar does
    // with IsPunctuation, whose highest value is 126.
    static const std::array<String, 127> texts = [] {
        std::array<String, 127> made;
        for (char16_t i = 0; i < made.size(); ++i)
            if (IsPunctuation(i))
                made[i] = String(QChar(i));
        return made;
    }();
    return texts[c];
}

// Splits "open,close" into its two strings; missing items are empty.
void SplitBlockComment(const String& value, String& open, String& close)
{
    // The first comma divides the value: "(*,*)" gives "(*" and "*)". An opening marker left
    // without a closing one makes SkipComment run to the end of the text.
    const qsizetype comma = value.indexOf(u',');
    open = comma < 0 ? value : value.left(comma);
    close = comma < 0 ? String() : value.mid(comma + 1);
}

using TIdentChars = std::bitset<65536>;

std::shared_ptr<const TIdentChars> IdentCharsOf(const String& Value)
{
    // One bit for each 16-bit code unit makes the test a plain lookup. A character beyond that
    // range is seen as its two surrogates.
    auto chars = std::make_shared<TIdentChars>();
    for (QChar c : Value)
        chars->set(c.unicode());
    return chars;
}

const std::shared_ptr<const TIdentChars>& DefaultIdentChars()
{
    // Parsers with the default characters share this one set, so it must not be changed in place.
    static const std::shared_ptr<const TIdentChars> chars =
        IdentCharsOf(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_"));
    return chars;
}

} // namespace

TkvParser::TkvParser()
    : FKeywordList(new TStringList)
{
    // IsKeyword looks words up with Find, which needs the list sorted.
    FKeywordList->SetSorted(true);
    Reset();
    // An empty text still sets the position, the line table and the closing zero, so a parser that
    // was given no text reports its end.
    SetText(String());
}

TkvParser::~TkvParser()
{
    delete FKeywordList;
}

void TkvParser::ForgetReads()
{
    // Text positions start at 1, so 0 stands for nothing remembered.
    FSkippedFrom = 0;
    FWordStart = 0;
    FWord.clear();
    // -1 means the keyword question has not been asked for this word; GetIdent later stores 0 or
    // 1.
    FWordIsKeyword = -1;
}

// Brings back Pascal-style comments, hex prefix and quotes, and empties the keywords. The text and
// the position stay as they are.
void TkvParser::Reset()
{
    ForgetReads();
    FKeywordList->Clear();
    LineComment1 = QStringLiteral("//");
    SetBlockComment1(QStringLiteral("{,}"));
    SetBlockComment2(QStringLiteral("(*,*)"));
    HexPrefix = QStringLiteral("$");
    FIdentChars = DefaultIdentChars();
    SkipChar.clear();
    SkipLineEnds = true;
    QuoteChars = QStringLiteral("'");
    AutoSkipSpaces = true;
}

void TkvParser::SetBlockComment1(const String& Value)
{
    FBlockComment1 = Value;
    SplitBlockComment(Value, FBlockOpen[0], FBlockClose[0]);
}

void TkvParser::SetBlockComment2(const String& Value)
{
    FBlockComment2 = Value;
    SplitBlockComment(Value, FBlockOpen[1], FBlockClose[1]);
}

void TkvParser::SetIdentChars(const String& Value)
{
    // A remembered word was cut by the old set and could now end elsewhere.
    ForgetReads();
    FIdentChars = IdentCharsOf(Value);
}

void TkvParser::AddIdentChars(char16_t First, char16_t Last)
{
    ForgetReads();
    // The present set may be shared with other parsers, so a copy is extended and then put in its
    // place.
    auto chars = std::make_shared<TIdentChars>(*FIdentChars);
    // The counter is wider than 16 bits, so a range that ends at 65535 finishes instead of
    // wrapping to 0. Last is included.
    for (Integer c = First; c <= Last; ++c)
        chars->set(c);
    FIdentChars = std::move(chars);
}

void TkvParser::SetText(const String& Value)
{
    ForgetReads();
    // The added zero lets Current read one place past the text without leaving the string. FLength
    // does not count it.
    FText = Value + QChar(0);
    FLength = Integer(Value.size());
    SetPosition(1);
    FLineStarts = {0};
    FLineHint = 1;
    if (!TrackLines)
        return;
    for (Integer i = 0; i < FLength; ++i)
        if (Value[i] == u'\n')
            FLineStarts.append(i + 1);
}

// Going back keeps the remembered skip and word, so a second try from the same place can use them.
void TkvParser::SetPosition(Integer Value)
{
    FPosition = Value;
    FTokenStart = Value;
}

bool TkvParser::Matches(const String& S) const
{
    // An empty marker matches nothing, which is how an unset comment marker or hex prefix is
    // switched off.
    return !S.isEmpty() && QStringView(FText).mid(FPosition - 1, S.size()) == S;
}

// A marker made of identifier characters is a word: it matches only when
// no identifier character follows, and in any case unless the language is
// case-sensitive. Punctuation markers match as written.
bool TkvParser::MatchesLineComment(const String& Marker) const
{
    if (Marker.isEmpty())
        return false;
    const bool word = std::all_of(Marker.begin(), Marker.end(), [this](QChar c) { return IsIdentChar(c); });
    if (!word)
        return Matches(Marker);
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The place after the marker. With a marker REM at position 5 this is 8, and in REMARK the A
    // found there rejects the match.
    const Integer after = FPosition + Integer(Marker.size());
    return after <= FLength + 1
        && QStringView(FText).mid(FPosition - 1, Marker.size()).compare(Marker, cs) == 0
        && !(after <= FLength && IsIdentChar(At(after)));
}

// Most positions start no comment: their character begins no marker, which
// a look at the first characters tells. Only ASCII is folded here; other
// characters take the full test.
bool TkvParser::MayStartComment() const
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const char16_t c = Current().unicode();
    if (c >= 128)
        return true;
    const char16_t lowerC = lower(c);
    for (const String* marker : {&LineComment1, &LineComment2, &FBlockOpen[0], &FBlockOpen[1]})
        if (!marker->isEmpty() && lower(marker->front().unicode()) == lowerC)
            return true;
    return false;
}

// Skips one comment at the position; false when none starts there.
bool TkvParser::SkipComment()
{
    if (FPosition >= FLength)
        return false;
    if (!MayStartComment())
        return false;
    if (MatchesLineComment(LineComment1) || MatchesLineComment(LineComment2)) {
        // The comment stops before a carriage return as before a line feed:
        // where line ends count, a statement followed by a comment still
        // ends at its line's end.
        while (FPosition <= FLength && !IsLineEnd(Current()))
            ++FPosition;
        return true;
    }
    for (Integer i = 0; i < 2; ++i) {
        if (!Matches(FBlockOpen[i]))
            continue;
        FPosition += Integer(FBlockOpen[i].size());
        // The search starts behind the opening marker, so in "(*)" the star cannot serve both
        // ends. Block comments do not nest: the first closing marker ends them.
        const qsizetype close = FBlockClose[i].isEmpty() ? -1 : FText.indexOf(FBlockClose[i], FPosition - 1);
        // For "{ab}" at position 1 the closing brace has index 3, and the position becomes 5.
        // Without a closing marker the rest of the text is comment.
        FPosition = close < 0 || close >= FLength ? FLength + 1 : Integer(close + FBlockClose[i].size()) + 1;
        return true;
    }
    return false;
}

void TkvParser::PassLineEnds()
{
    // A whole run is passed, so CR LF and directly following empty lines count as one line end.
    while (FPosition <= FLength && IsLineEnd(Current()))
        ++FPosition;
}

// The continuation character counts only when nothing but blanks follows
// it on its line: elsewhere it is an ordinary character, so that a name may
// begin with it.
bool TkvParser::AtContinuation() const
{
    if (SkipChar.isEmpty() || FPosition > FLength || Current() != SkipChar[0])
        return false;
    Integer next = FPosition + 1;
    while (next <= FLength && At(next).unicode() <= 32 && !IsLineEnd(At(next)))
        ++next;
    // The end of the text serves as a line end here.
    return next > FLength || IsLineEnd(At(next));
}

void TkvParser::SkipSpaces()
{
    // A skip from the same place as the last one is answered from memory, including the token
    // start.
    if (FPosition == FSkippedFrom) {
        FPosition = FTokenStart = FSkippedTo;
        return;
    }
    const Integer from = FPosition;
    // A continuation character asks for the line end after it to be passed
    // even when line ends are significant.
    bool continuation = false;
    // Blanks, continuations and comments can follow one another in any order, so each one found
    // starts the round again until nothing more can be skipped.
    for (;;) {
        while (FPosition <= FLength && Current().unicode() <= 32) {
            // Where line ends count, the skip stops in front of one so that GetEOL can find it. CR
            // and LF are below 32 and would otherwise pass as blanks.
            if (!SkipLineEnds && IsLineEnd(Current()))
                break;
            ++FPosition;
        }
        if (AtContinuation()) {
            ++FPosition;
            continuation = true;
            continue;
        }
        if (SkipComment())
            continue;
        if (continuation && FPosition <= FLength && IsLineEnd(Current())) {
            PassLineEnds();
            // One continuation pays for one run of line ends; a later line end counts again.
            continuation = false;
            continue;
        }
        break;
    }
    FTokenStart = FPosition;
    FSkippedFrom = from;
    FSkippedTo = FPosition;
}

// With SkipLineEnds set, SkipSpaces has already passed the line ends and the answer is false. A
// false answer still leaves the position behind the skipped blanks.
bool TkvParser::GetEOL()
{
    SkipSpaces();
    if (FPosition > FLength || !IsLineEnd(Current()))
        return false;
    PassLineEnds();
    return true;
}

// Passes line ends even where they count, so empty lines at the bottom do not hide the end. When
// the answer is false, the position has moved to the next token, beyond those line ends.
bool TkvParser::GetEOF()
{
    for (;;) {
        SkipSpaces();
        if (FPosition > FLength || !IsLineEnd(Current()))
            break;
        PassLineEnds();
    }
    FTokenStart = FPosition;
    return FPosition > FLength;
}

// Skips no blanks itself, whatever AutoSkipSpaces says: at a blank it returns an empty string.
String TkvParser::GetChar()
{
    FTokenStart = FPosition;
    if (FPosition > FLength || !IsPunctuation(Current().unicode()))
        return String();
    return PunctuationText(At(FPosition++).unicode());
}

String TkvParser::GetWord()
{
    if (AutoSkipSpaces)
        SkipSpaces();
    FTokenStart = FPosition;
    // The word last read here is returned without a new scan. "abc" at 1 is kept with start 1 and
    // end 4, and the position jumps to 4.
    if (FPosition == FWordStart) {
        FPosition = FWordEnd;
        return FWord;
    }
    // A word cannot begin with a digit, though digits may follow. This failure is not remembered.
    if (FPosition > FLength || !IsIdentChar(Current()) || IsDigit(Current()))
        return String();
    while (FPosition <= FLength && IsIdentChar(Current()))
        ++FPosition;
    FWordStart = FTokenStart;
    FWordEnd = FPosition;
    FWord = FText.mid(FTokenStart - 1, FPosition - FTokenStart);
    FWordIsKeyword = -1;
    return FWord;
}

String TkvParser::GetIdent()
{
    const String word = GetWord();
    if (word.isEmpty())
        return word;
    if (FWordIsKeyword < 0)
        FWordIsKeyword = IsKeyword(word);
    // For a keyword the result is empty but the position is already past the word, so a caller
    // that wants to read it otherwise must set the position back.
    return FWordIsKeyword ? String() : word;
}

bool TkvParser::IsKeyword(const String& Word) const
{
    // Find serves the search that ignores case; a case-sensitive language needs the exact
    // comparison of the loop below.
    if (!CaseSensitive) {
        Integer index;
        return FKeywordList->Find(Word, index);
    }
    for (Integer i = 0; i < FKeywordList->GetCount(); ++i)
        if (FKeywordList->GetStrings(i) == Word)
            return true;
    return false;
}

bool TkvParser::ReadDigits(bool Hex)
{
    const Integer start = FPosition;
    while (FPosition <= FLength && (Hex ? IsHexDigit(Current()) : IsDigit(Current())))
        ++FPosition;
    return FPosition > start;
}

String TkvParser::GetNumber()
{
    if (AutoSkipSpaces)
        SkipSpaces();
    const Integer start = FPosition;
    FTokenStart = start;
    // The prefix must match as written, including its case.
    const bool hex = Matches(HexPrefix);
    if (hex)
        FPosition += Integer(HexPrefix.size());
    if (!ReadDigits(hex)) {
        FPosition = start;
        return String();
    }
    // The point belongs to the number when a digit follows it, so "1..5" gives "1" and leaves both
    // points for the grammar.
    if (Current() == u'.' && IsDigit(At(FPosition + 1))) {
        ++FPosition;
        ReadDigits(false);
    }
    if (Current() == u'E' || Current() == u'e') {
        const Integer mantissaEnd = FPosition;
        ++FPosition;
        if (Current() == u'+' || Current() == u'-')
            ++FPosition;
        // An E without digits is not an exponent: in "2else" the position returns to the E and the
        // token is "2".
        if (!ReadDigits(false))
            FPosition = mantissaEnd;
    }
    String token = FText.mid(start - 1, FPosition - start);
    // Hex numbers leave here in one form for every language: with the prefix "0x", "0x1F" becomes
    // "$1F".
    if (HexPrefix != u"$" && !HexPrefix.isEmpty())
        token.replace(HexPrefix, QStringLiteral("$"));
    return token;
}

// One quoted piece at the position, appended to Content. A piece must close
// on its own line; otherwise the position stays at its opening quote.
bool TkvParser::ReadQuotedPiece(String& Content)
{
    if (QuoteChars.isEmpty() || FPosition > FLength || Current() != QuoteChars[0])
        return false;
    const QChar quote = QuoteChars[0];
    // The quote character chooses the rules. Inside double quotes a backslash escapes; with
    // another quote character a doubled quote stands for one, so 'it''s' reads as it's.
    const bool escapes = quote == u'"';
    const Integer start = FPosition;
    // Collected apart from Content, so that a piece that fails leaves Content untouched.
    String piece;
    ++FPosition;
    for (;;) {
        QChar c = Current();
        if (FPosition > FLength || (c.unicode() < 32 && c != u'\t')) {
            FPosition = start;
            return false;
        }
        ++FPosition;
        if (c == quote) {
            if (escapes || Current() != quote)
                break;
            ++FPosition;
            piece += quote;
        } else if (escapes && c == u'\\') {
            QChar e = Current();
            if (FPosition > FLength || (e.unicode() < 32 && e != u'\t')) {
                FPosition = start;
                return false;
            }
            ++FPosition;
            if (e == u'n' || e == u'N') {
                piece += u'\n';
            } else if (e == u'r' || e == u'R') {
                piece += u'\r';
            } else if (e == u'x' || e == u'X') {
                Integer code = -1;
                // Takes all the hex digits that follow and keeps the low 8 bits: \x141 gives hex
                // 41, the letter A. Without a digit the code stays -1 and nothing is added.
                while (FPosition <= FLength && IsHexDigit(Current()))
                    code = ((code < 0 ? 0 : code) * 16 + QString(At(FPosition++)).toInt(nullptr, 16)) & 0xFF;
                if (code >= 0)
                    piece += QChar(char16_t(code));
            } else {
                // Other escaped characters stand for themselves, which is how a quote or a
                // backslash gets into the text.
                piece += e;
            }
        } else {
            piece += c;
        }
    }
    Content += piece;
    return true;
}

// A "#" character code at the position, appended to Content. Numbers above
// 65535 are no character code.
bool TkvParser::ReadCharCode(String& Content)
{
    if (FPosition > FLength || Current() != u'#')
        return false;
    const Integer start = FPosition;
    ++FPosition;
    const bool hex = Matches(HexPrefix);
    if (hex)
        FPosition += Integer(HexPrefix.size());
    const Integer digitsStart = FPosition;
    if (!ReadDigits(hex)) {
        FPosition = start;
        return false;
    }
    bool ok = false;
    // "#13" gives a carriage return, and "#$41" with the prefix "$" gives A. A number too large
    // for uint clears ok and is refused like one above 65535.
    const uint code = FText.mid(digitsStart - 1, FPosition - digitsStart).toUInt(&ok, hex ? 16 : 10);
    if (!ok || code > 0xFFFF) {
        FPosition = start;
        return false;
    }
    Content += QChar(char16_t(code));
    return true;
}

String TkvParser::GetString()
{
    if (AutoSkipSpaces)
        SkipSpaces();
    FTokenStart = FPosition;
    String content;
    bool any = false;
    // Pieces and codes that touch form one string: 'ab'#13'c' holds four characters.
    while (ReadQuotedPiece(content) || ReadCharCode(content))
        any = true;
    // The result is wrapped in single quotes whatever quotes the script used, and quotes inside
    // are not doubled, so a reader must strip just the outer pair. An empty literal gives two
    // quotes and differs from no string at all.
    return any ? u'\'' + content + u'\'' : String();
}

String TkvParser::GetJQString()
{
    FTokenStart = FPosition;
    // Starts inside one open bracket and reads up to the bracket that closes it, which is left
    // unread. Angle and square brackets share one count, and those within quotes are ignored:
    // "a[1]>" gives "a[1]". Without a closing bracket the rest of the text is returned.
    Integer depth = 1;
    bool inDouble = false;
    bool inSingle = false;
    for (; FPosition <= FLength; ++FPosition) {
        const QChar c = Current();
        if (c == u'"' && !inSingle)
            inDouble = !inDouble;
        else if (c == u'\'' && !inDouble)
            inSingle = !inSingle;
        else if (!inDouble && !inSingle) {
            if (c == u'<' || c == u'[')
                ++depth;
            else if ((c == u'>' || c == u']') && --depth == 0)
                break;
        }
    }
    return FText.mid(FTokenStart - 1, FPosition - FTokenStart);
}

// The line of the current position: the number of line starts before it.
qsizetype TkvParser::CurrentLine() const
{
    const auto holds = [this](qsizetype line) {
        return line >= 1 && line <= FLineStarts.size() && FLineStarts[line - 1] < FPosition
            && (line == FLineStarts.size() || FLineStarts[line] >= FPosition);
    };
    if (!holds(FLineHint)) {
        // Reading mostly moves forward, so the next line is tried before the binary search.
        FLineHint = holds(FLineHint + 1) ? FLineHint + 1
                                          : std::lower_bound(FLineStarts.begin(), FLineStarts.end(), FPosition)
                                                - FLineStarts.begin();
    }
    return FLineHint;
}

String TkvParser::GetXYPosition() const
{
    const qsizetype line = CurrentLine();
    // Written at once: every element of the intermediate program asks for one.
    char text[48]; // two numbers of at most 20 digits and a colon
    char* end = std::to_chars(text, text + 20, line).ptr;
    *end++ = ':';
    // The column counts from 1: position 3 on a line that starts at 2 gives "2:1".
    end = std::to_chars(end, text + sizeof text, FPosition - FLineStarts[line - 1]).ptr;
    return QString::fromLatin1(text, end - text);
}

// The reverse of GetXYPosition: X 1 and Y 2 with a line start of 2 give 3. An unknown line gives
// -1; X is not checked against the line's length.
Integer TkvParser::XYToPosition(Integer X, Integer Y) const
{
    if (Y < 1 || Y > FLineStarts.size())
        return -1;
    return FLineStarts[Y - 1] + X;
}
