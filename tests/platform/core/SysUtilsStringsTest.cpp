/*
 * Covers the string helpers: trimming, quoting, case folding, comparison, replacing, one-based
 * substrings and code page 936. Cases sit mostly at the borders, such as empty text, indexes out
 * of range and characters outside ASCII, where these functions differ from their Qt counterparts.
 */
#include "StrUtils.h"
#include "SysUtils.h"
#include "SysUtilsTestPrint.h"

#include <gtest/gtest.h>

TEST(Trim, RemovesOnlyControlsAndBlanks)
{
    // The ideographic space U+3000 isn't an ASCII blank, so it must survive trimming and also
    // shield what lies behind it.
    const String s = QStringLiteral("\t \u3000值\u3000 \r\n");
    EXPECT_EQ(Trim(s), QStringLiteral("\u3000值\u3000"));
    EXPECT_EQ(TrimLeft(s), QStringLiteral("\u3000值\u3000 \r\n"));
    EXPECT_EQ(TrimRight(s), QStringLiteral("\t \u3000值\u3000"));
    EXPECT_EQ(Trim("   "), "");
}

TEST(Quoting, QuotedStrAndExtract)
{
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("a\"b"), "'a\"b'");

    String src = "'it''s' rest";
    // The source is changed in place: the quoted part is removed and the rest stays. An unclosed
    // quote takes everything to the end, and text without a leading quote is left alone.
    EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), "it's");
    EXPECT_EQ(src, " rest");
    src = "\"open";
    EXPECT_EQ(AnsiExtractQuotedStr(src, u'"'), "open");
    EXPECT_EQ(src, "");
    src = "plain";
    EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), "");
    EXPECT_EQ(src, "plain");
}

TEST(CaseFolding, AsciiOnlyAgainstFullUnicode)
{
    const String s = QStringLiteral("abcÄäßЖж金");
    EXPECT_EQ(UpperCase(s), QStringLiteral("ABCÄäßЖж金"));
    EXPECT_EQ(LowerCase("ABCÄЖ"), QStringLiteral("abcÄЖ"));
    EXPECT_EQ(AnsiUpperCase("abcäж"), QStringLiteral("ABCÄЖ"));
    EXPECT_EQ(AnsiLowerCase("ABCÄЖ"), QStringLiteral("abcäж"));
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_FALSE(SameText("ä", "Ä"));
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    // Compared by code, "a" (97) comes after "B" (66).
    EXPECT_GT(CompareStr("a", "B"), 0);
}

TEST(Collation, SimplifiedChineseOrder)
{
    EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
    EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
    // Pinyin order: 阿 (a) < 北 (bei) < 中 (zhong), unlike code point order.
    EXPECT_LT(AnsiCompareStr("阿", "北"), 0);
    EXPECT_LT(AnsiCompareStr("北", "中"), 0);
    // 北 is U+5317 and 阿 is U+963F.
    EXPECT_LT(QString("北").compare("阿"), 0); // code point order differs
}

TEST(StringReplace, Flags)
{
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("Ab ab AB", "ab", "x", rfReplaceAll | rfIgnoreCase), "x x x");
    EXPECT_EQ(StringReplace("Ab ab", "ab", "x", rfReplaceAll), "Ab x");
    // Inserted text isn't searched again; otherwise replacing "a" with "aa" would not end.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(Substrings, OneBasedWithClamping)
{
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abcdef", 0, 3), "abc");
    // A start below 1 moves to 1 without shortening the count, so two characters come back.
    EXPECT_EQ(Copy("abcdef", -5, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 2, 0), "");
    EXPECT_EQ(Copy("abcdef", 2, -1), "");

    EXPECT_EQ(Pos("cd", "abcdcd"), 3);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(PosEx("cd", "abcdcd", 4), 5);
    EXPECT_EQ(PosEx("cd", "abcdcd", 0), 0);
    EXPECT_EQ(PosEx("cd", "abcdcd", 7), 0);

    String s = "abcdef";
    Delete(s, 2, 2);
    EXPECT_EQ(s, "adef");
    Delete(s, 3, 100);
    EXPECT_EQ(s, "ad");
    // Unlike Copy, Delete doesn't clamp a start below 1: index 0 removes nothing, nor does an
    // index past the end or a count below 1.
    for (auto [index, count] : {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, -1}}) {
        Delete(s, index, count);
        EXPECT_EQ(s, "ad");
    }

    s = "ad";
    Insert("bc", s, 2);
    EXPECT_EQ(s, "abcd");
    Insert("<", s, -3);
    Insert(">", s, 100);
    EXPECT_EQ(s, "<abcd>");
}

TEST(CodePage936, RoundTripAndUnencodable)
{
    const String chinese = QStringLiteral("现金日记帐 ABC ￥");
    const QByteArray bytes = StringToAnsi(chinese);
    EXPECT_EQ(bytes.left(4), QByteArray("\xCF\xD6\xBD\xF0")); // 现金
    EXPECT_EQ(AnsiToString(bytes), chinese);
    EXPECT_TRUE(IsAnsiEncodable(chinese));

    const String emoji = QStringLiteral("a\U0001F600b\u0E01c"); // a surrogate pair and Thai
    EXPECT_FALSE(IsAnsiEncodable(emoji));
    // The surrogate pair is two code units but one character, so it becomes a single question
    // mark.
    EXPECT_EQ(StringToAnsi(emoji), QByteArray("a?b?c"));
    EXPECT_EQ(AnsiToString(QByteArray("x\xFFy")), "x?y");
    EXPECT_EQ(AnsiToString(QByteArray("\xCF")), "?"); // a lead byte without its trail
    EXPECT_EQ(StringToAnsi(""), QByteArray());
}
