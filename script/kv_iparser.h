// The character-level tokenizer of the script engine. A language's grammar
// configures it; the compiler asks it for one kind of token at a time.
// Positions are 1-based offsets into Text, counted in UTF-16 code units.
#pragma once

#include "Classes.h"

#include <QList>
#include <bitset>
#include <memory>

class TkvParser : public TObject {
    T_CLASS(TkvParser, TObject)
public:
    TkvParser();
    ~TkvParser() override;

    // Defaults: no keywords, "//" line comments, "{,}" and "(*,*)" block
    // comments, "$" hex prefix, identifiers of digits, letters and "_",
    // no continuation, line ends as white space, "'" quotes. CaseSensitive
    // and LineComment2 are kept.
    void Reset();

    TStringList* KeywordList() const { return FKeywordList; }
    bool CaseSensitive = false;
    String LineComment1;
    String LineComment2;
    const String& GetBlockComment1() const { return FBlockComment1; }
    void SetBlockComment1(const String& Value);
    const String& GetBlockComment2() const { return FBlockComment2; }
    void SetBlockComment2(const String& Value);
    String HexPrefix;
    // The identifier characters become exactly the characters of Value.
    void SetIdentChars(const String& Value);
    // Adds every code unit from First to Last to the identifier characters.
    void AddIdentChars(char16_t First, char16_t Last);
    bool IsIdentChar(QChar C) const { return FIdentChars->test(C.unicode()); }
    String SkipChar;
    bool SkipLineEnds = true;
    bool AutoSkipSpaces = true;
    String QuoteChars;
    bool TrackLines = true;

    // The source without its sentinel.
    String GetText() const { return FText.left(FLength); }
    void SetText(const String& Value);
    Integer GetPosition() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer GetTokenStart() const { return FTokenStart; }

    void SkipSpaces();
    bool GetEOL();
    // Skips white space, comments and line ends; true when the text has
    // then ended.
    bool GetEOF();
    String GetChar();
    String GetWord();
    String GetKeyword() { return GetWord(); }
    String GetIdent();
    bool IsKeyword(const String& Word) const;
    String GetNumber();
    String GetString();
    String GetJQString();
    // "line:column" of the current position.
    String GetXYPosition() const;
    // Offset of column X on line Y (both 1-based); -1 when the line is not
    // in the text.
    Integer XYToPosition(Integer X, Integer Y) const;

private:
    QChar At(Integer Pos) const { return FText[Pos - 1]; }
    QChar Current() const { return At(FPosition); }
    qsizetype CurrentLine() const;
    bool Matches(const String& S) const;
    bool MatchesLineComment(const String& Marker) const;
    bool MayStartComment() const;
    bool SkipComment();
    bool AtContinuation() const;
    void PassLineEnds();
    bool ReadDigits(bool Hex);
    bool ReadQuotedPiece(String& Content);
    bool ReadCharCode(String& Content);
    // The grammar tries one alternative after another from the same
    // place, so the last skip of spaces and the last word read are kept
    // until the text or the settings change.
    void ForgetReads();

    TStringList* FKeywordList;
    String FBlockComment1;
    String FBlockComment2;
    String FBlockOpen[2];
    String FBlockClose[2];
    // Shared between parsers until one changes its own: most keep the
    // default set, and a fresh set is 8 KB to clear.
    std::shared_ptr<const std::bitset<65536>> FIdentChars;
    String FText; // the source followed by one NUL
    Integer FLength = 0;
    Integer FPosition = 1;
    Integer FTokenStart = 1;
    QList<Integer> FLineStarts;
    // The line last found for a position: positions are asked for mostly in
    // the order of the text, so it or the next line is tried first.
    mutable qsizetype FLineHint = 1;
    Integer FSkippedFrom = 0; // the last SkipSpaces went from here
    Integer FSkippedTo = 0;   // to here
    Integer FWordStart = 0;   // the last word read, its place and whether it
    Integer FWordEnd = 0;     // is a keyword (-1: not asked yet)
    String FWord;
    int FWordIsKeyword = -1;
};
