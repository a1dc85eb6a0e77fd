/*
 * Checks password hashing and verification without any form or database: new hashes are salted and
 * case-sensitive, while stored values not recognised as hashes are compared as plain text.
 */
#include "Passwords.h"

#include <gtest/gtest.h>

TEST(Passwords, HashesAreArgon2idAndVerify)
{
    const String hash = HashPassword(QStringLiteral(u"秘密 Pw1"));
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_NE(hash, HashPassword(QStringLiteral(u"秘密 Pw1"))); // salted
    EXPECT_TRUE(CheckPassword(hash, QStringLiteral(u"秘密 Pw1")));
    EXPECT_FALSE(CheckPassword(hash, QStringLiteral(u"秘密 pw1")));
    EXPECT_FALSE(CheckPassword(hash, hash)); // the hash itself is no password
}

TEST(Passwords, LegacyPlainValuesCompareExactly)
{
    // The last row begins much like a hash but names argon2i, not argon2id, so it has to count as
    // plain text and match itself. A trailing space also counts, so trimming is left to the
    // caller.
    struct Case {
        const char16_t* Stored;
        const char16_t* Typed;
        bool Match;
    } cases[] = {
        {u"abc", u"abc", true}, {u"abc", u"ABC", false}, {u"abc", u"abc ", false},
        {u"", u"", true},       {u"", u"x", false},      {u"$argon2i$x", u"$argon2i$x", true},
    };
    for (const Case& c : cases) {
        const String stored = QString::fromUtf16(c.Stored);
        EXPECT_FALSE(IsPasswordHash(stored));
        EXPECT_EQ(CheckPassword(stored, QString::fromUtf16(c.Typed)), c.Match)
            << stored.toStdString() << " / " << QString::fromUtf16(c.Typed).toStdString();
    }
    EXPECT_TRUE(CheckPassword(String(), String())); // NULL reads as empty text
}
