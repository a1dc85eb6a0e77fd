/*
 * Drives TkvParser through short texts and checks the token returned and the position left behind.
 * A parser holds one text and a current position counted from 1; each Get call tries to read one
 * kind of token there and returns an empty string if it finds another kind. Settings such as quote
 * characters, comment marks, blank skipping and case sensitivity decide what counts as a token, so
 * most tests set them before reading. Tokens come back in Pascal form whichever quote and hex
 * style the text uses.
 */
#include "kv_iparser.h"

#include <gtest/gtest.h>

namespace {

// A tokenizer with the PascalScript keywords begin and end.
struct TPascalTokenizer : TkvParser {
    TPascalTokenizer()
    {
        // Keywords are stored in lower case and found in any case until CaseSensitive is switched
        // on.
        KeywordList()->Add(QStringLiteral("begin"));
        KeywordList()->Add(QStringLiteral("end"));
    }
};

// The C-like settings of the double-quote languages.
void UseDoubleQuotes(TkvParser& parser)
{
    // Both assignments replace the Pascal settings rather than add to them. With them the cases
    // below decode backslash escapes and return 0x1F as $1F.
    parser.QuoteChars = QStringLiteral("\"");
    parser.HexPrefix = QStringLiteral("0x");
}

} // namespace

TEST(TokenizerTest, ReadsWordsAndKeywords)
{
    TPascalTokenizer parser;
    parser.SetText(QStringLiteral("  BeGin x1 9a _y"));
    // A keyword is not an identifier, so the result is empty, but the word is still consumed:
    // BeGin fills positions 3 to 7 and reading goes on at 8.
    EXPECT_EQ(parser.GetIdent(), u"");
    EXPECT_EQ(parser.GetPosition(), 8);
    EXPECT_EQ(parser.GetKeyword(), u"x1");
    // A word cannot begin with a digit. The failed read skips the blank but not the 9, so the
    // token start is 12 and GetNumber can still take the digit.
    EXPECT_EQ(parser.GetWord(), u"");
    EXPECT_EQ(parser.GetTokenStart(), 12);
    EXPECT_EQ(parser.GetNumber(), u"9");
    EXPECT_EQ(parser.GetWord(), u"a");
    EXPECT_EQ(parser.GetIdent(), u"_y");

    EXPECT_TRUE(parser.IsKeyword(QStringLiteral("END")));
    // The setting is read at each lookup, so the same keyword list now refuses END.
    parser.CaseSensitive = true;
    EXPECT_FALSE(parser.IsKeyword(QStringLiteral("END")));
    EXPECT_TRUE(parser.IsKeyword(QStringLiteral("end")));
}

TEST(TokenizerTest, ReadsNationalIdentifiers)
{
    TkvParser parser;
    parser.SetText(QStringLiteral("金额 := 1"));
    // Characters above 127 belong to no word until they are added. The failed read leaves them in
    // place, so the second call, after the range is extended, finds them.
    EXPECT_EQ(parser.GetWord(), u"");
    parser.AddIdentChars(128, 0xFFFF);
    EXPECT_EQ(parser.GetWord(), QStringLiteral("金额"));
    EXPECT_EQ(parser.GetXYPosition(), u"1:3");
}

TEST(TokenizerTest, ReadsStrings)
{
    // PositionAfter is the place just past the token; 1 means that nothing was consumed.
    struct Case {
        bool DoubleQuotes;
        const char16_t* Text;
        const char16_t* Token;
        Integer PositionAfter;
    } cases[] = {
        {false, u"'it''s' x", u"'it's'", 8},
        {false, u"'a'#13#10'b'", u"'a\r\nb'", 13},
        {false, u"#$41#66", u"'AB'", 8},
        {false, u"'a' #65", u"'a'", 4},
        {false, u"#65536", u"", 1},
        {false, u"#", u"", 1},
        {false, u"'open\r\n'", u"", 1},
        {false, u"'a'#10'b\n'", u"'a\n'", 7},
        {false, u"'\"\\n'", u"'\"\\n'", 6},
        {true, u"\"a\"\"b\"", u"'ab'", 7},
        {true, u"\"\\n\\R\\\\\\\"\\q\"", u"'\n\r\\\"q'", 13},
        {true, u"\"\\x141\\x\\xZ\"", u"'AZ'", 13},
        {true, u"\"it's\"", u"'it's'", 7},
        {true, u"\"tab\tok\"", u"'tab\tok'", 9},
    };
    // The result is wrapped in single quotes without doubling inner ones. Adjacent pieces such as
    // 'a'#13#10'b' form one token, but a blank ends it. An unclosed piece is left unread: 'a'#10'b
    // stops at 7, before the last quote. Escapes ignore case, an unknown one gives its own letter,
    // and \x141 gives A, the low byte of $141. A fresh parser per case keeps quote settings apart.
    for (const Case& c : cases) {
        TkvParser parser;
        if (c.DoubleQuotes)
            UseDoubleQuotes(parser);
        parser.SetText(QString::fromUtf16(c.Text));
        EXPECT_EQ(parser.GetString(), QString::fromUtf16(c.Token)) << QString::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(parser.GetPosition(), c.PositionAfter) << QString::fromUtf16(c.Text).toStdString();
    }

    TkvParser noQuotes;
    // With no quote characters a quote does not open a string.
    noQuotes.QuoteChars.clear();
    noQuotes.SetText(QStringLiteral("'a'"));
    EXPECT_EQ(noQuotes.GetString(), u"");
}

TEST(TokenizerTest, ReadsNumbers)
{
    struct Case {
        bool CStyle;
        const char16_t* Text;
        const char16_t* Token;
        const char16_t* Rest;
    } cases[] = {
        {false, u"12.5+", u"12.5", u"+"},
        {false, u"1..5", u"1", u"..5"},
        {false, u"1.x", u"1", u".x"},
        {false, u"1e5", u"1e5", u""},
        {false, u"1.5E-3", u"1.5E-3", u""},
        {false, u"1e", u"1", u"e"},
        {false, u"2E+x", u"2", u"E+x"},
        {false, u"$1F", u"$1F", u""},
        {false, u"$G", u"", u"$G"},
        {false, u"x", u"", u"x"},
        {true, u"0x1F", u"$1F", u""},
        {true, u"0xFFe2", u"$FFe2", u""},
    };
    // A dot belongs to the number only if a digit follows, which keeps the range 1..5 readable,
    // and an exponent without digits is given back whole, as in 2E+x. In 0xFFe2 the e is a hex
    // digit.
    for (const Case& c : cases) {
        TkvParser parser;
        if (c.CStyle)
            UseDoubleQuotes(parser);
        parser.SetText(QString::fromUtf16(c.Text));
        EXPECT_EQ(parser.GetNumber(), QString::fromUtf16(c.Token)) << QString::fromUtf16(c.Text).toStdString();
        // Positions count from 1 and mid counts from 0, hence the minus one.
        EXPECT_EQ(parser.GetText().mid(parser.GetPosition() - 1), QString::fromUtf16(c.Rest))
            << QString::fromUtf16(c.Text).toStdString();
    }
}

TEST(TokenizerTest, SkipsComments)
{
    struct Case {
        const char16_t* Text;
        const char16_t* Word; // the first word after the skipped text
    } cases[] = {
        {u"// c\r\nx", u"x"},
        {u"{ a } (* b *) x", u"x"},
        {u"{ a (* b } x *) y", u"x"},
        {u"{ open x", u""},
        {u"/", u""},
        {u"rem x\ny", u"y"},
        {u"REM x\ny", u"y"},
        {u"remark", u"remark"},
        {u"rem", u""},
    };
    // Block comments do not nest: in the third case the first closing brace ends the comment and x
    // is the next word. An unclosed one runs to the end of the text. The word rem starts a comment
    // only when it stands alone, so remark is read as a word.
    for (const Case& c : cases) {
        TkvParser parser;
        parser.LineComment2 = QStringLiteral("rem");
        parser.SetText(QString::fromUtf16(c.Text));
        EXPECT_EQ(parser.GetWord(), QString::fromUtf16(c.Word)) << QString::fromUtf16(c.Text).toStdString();
    }

    TkvParser caseSensitive;
    caseSensitive.LineComment2 = QStringLiteral("rem");
    caseSensitive.CaseSensitive = true;
    caseSensitive.SetText(QStringLiteral("REM x"));
    EXPECT_EQ(caseSensitive.GetWord(), u"REM");

    TkvParser blocks;
    // The setting holds the opening and closing marks divided by a comma. Here the closing mark is
    // empty, so the comment takes the rest, and the position ends at 20, one past the 19
    // characters.
    blocks.SetBlockComment1(QStringLiteral("/*,"));
    blocks.SetBlockComment2(QString());
    blocks.SetText(QStringLiteral("/* to the end\r\n(* x"));
    EXPECT_EQ(blocks.GetWord(), u"");
    EXPECT_EQ(blocks.GetPosition(), 20);
}

TEST(TokenizerTest, SeesLineEndsWhenAsked)
{
    TkvParser parser;
    parser.SkipLineEnds = false;
    parser.LineComment1 = QStringLiteral("'");
    parser.SetText(QStringLiteral("a ' note\r\n\r\n\nb\nc _\r\n d"));
    EXPECT_EQ(parser.GetWord(), u"a");
    // One call takes the whole run of three line ends, blank lines included. The comment before it
    // stops short of its line end, or this would find none.
    EXPECT_TRUE(parser.GetEOL());
    EXPECT_EQ(parser.GetWord(), u"b");
    EXPECT_TRUE(parser.GetEOL());
    EXPECT_FALSE(parser.GetEOL());
    EXPECT_EQ(parser.GetWord(), u"c");

    // From here on the underscore before the line end joins the two lines, so d follows c without
    // a line end between them.
    parser.SkipChar = QStringLiteral("_");
    EXPECT_FALSE(parser.GetEOL());
    EXPECT_EQ(parser.GetWord(), u"d");

    // Only a continuation character at the end of its line continues it;
    // elsewhere it begins a name.
    parser.SetText(QStringLiteral("__f__ _ \n x _y"));
    EXPECT_EQ(parser.GetWord(), u"__f__");
    EXPECT_EQ(parser.GetWord(), u"x");
    EXPECT_FALSE(parser.GetEOL());
    EXPECT_EQ(parser.GetWord(), u"_y");

    TkvParser skipping;
    skipping.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(skipping.GetWord(), u"a");
    // By default line ends count as blanks: the call steps over both characters, reports nothing
    // and stops at b.
    EXPECT_FALSE(skipping.GetEOL());
    EXPECT_EQ(skipping.GetPosition(), 4);
}

TEST(TokenizerTest, ReadsPunctuationWithoutSkipping)
{
    TkvParser parser;
    parser.SetText(QStringLiteral(": =a"));
    EXPECT_EQ(parser.GetChar(), u":");
    // GetChar does not pass the blank, so ": =" cannot be taken for ":=". It also returns nothing
    // for a letter.
    EXPECT_EQ(parser.GetChar(), u"");
    parser.SkipSpaces();
    EXPECT_EQ(parser.GetChar(), u"=");
    EXPECT_EQ(parser.GetChar(), u"");
}

TEST(TokenizerTest, ReadsEmbeddedExpressions)
{
    struct Case {
        const char16_t* Text;
        const char16_t* Token;
    } cases[] = {
        {u"a.\"b\"> rest", u"a.\"b\""},
        {u"f(<x>, [1]) > y", u"f(<x>, [1]) "},
        {u"'>' \">\" '\"'>", u"'>' \">\" '\"'"},
        {u"> x", u""},
        {u"open", u"open"},
    };
    // Reading stops before the first > outside quotes and parentheses, and that > is not part of
    // the token; blanks before it are. Without one the rest of the text is taken.
    for (const Case& c : cases) {
        TkvParser parser;
        parser.SetText(QString::fromUtf16(c.Text));
        EXPECT_EQ(parser.GetJQString(), QString::fromUtf16(c.Token)) << QString::fromUtf16(c.Text).toStdString();
    }
}

TEST(TokenizerTest, TellsPositions)
{
    TkvParser parser;
    parser.SetText(QStringLiteral("ab\r\ncd\n\nx"));
    struct Case {
        Integer Position;
        const char* Text;
    } cases[] = {{1, "1:1"}, {3, "1:3"}, {4, "1:4"}, {5, "2:1"}, {7, "2:3"}, {8, "3:1"}, {9, "4:1"}, {10, "4:2"},
                 // and out of order, back and far ahead
                 {4, "1:4"}, {9, "4:1"}, {5, "2:1"}, {1, "1:1"}, {8, "3:1"}, {7, "2:3"}};
    for (const Case& c : cases) {
        parser.SetPosition(c.Position);
        EXPECT_EQ(parser.GetXYPosition(), QString::fromLatin1(c.Text));
    }
    EXPECT_EQ(parser.XYToPosition(2, 2), 6);
    EXPECT_EQ(parser.XYToPosition(1, 5), -1);

    TkvParser untracked;
    // Words and token starts must still be right with line tracking and blank skipping off; c is
    // the fifth character.
    untracked.TrackLines = false;
    untracked.AutoSkipSpaces = false;
    untracked.SetText(QStringLiteral("a\nb c"));
    untracked.SetPosition(5);
    EXPECT_EQ(untracked.GetWord(), u"c");
    EXPECT_EQ(untracked.GetTokenStart(), 5);
}
