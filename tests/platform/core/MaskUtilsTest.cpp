// The mask language: parsing, FormatMaskText, edit text and Text, the places
// that take typed characters, and the check for missing required places.
#include "MaskUtils.h"

#include <gtest/gtest.h>

// A mask has up to three parts split by semicolons: the places, whether literals are saved in the
// value, and the blank character. "_" in the first part comes out as a space. "12" under 000-000
// fills from the left and gives "12 -   ", while a leading "!" fills from the right and gives "
// - 12". Unfilled places show as spaces here, whatever the blank character is.
TEST(MaskEngine, FormatMaskTextLaysTheValueIntoTheMask)
{
    struct Case {
        const char16_t* Mask;
        const char16_t* Value;
        const char16_t* Expected;
    } cases[] = {
        // Literals saved: the value carries them.
        {u"!99/99/9999;1; ", u"01-02-2024", u"01-02-2024"},
        {u"!99/99/9999;1; ", u"", u"  -  -    "},
        {u"!9999/99/99 99:99:99;1; ", u"2024-05-06 07:08:09", u"2024-05-06 07:08:09"},
        // Literals not saved: the value is the input characters alone.
        {u"(000)_000-0000;0;*", u"5551234567", u"(555) 123-4567"},
        {u"000-000;0;_", u"12", u"12 -   "},
        // "!": a short value fills from the right.
        {u"!000-000;0;_", u"12", u"   - 12"},
        // Case modifiers, "<>" ending them, escapes.
        {u">LL<ll<>Ll;0", u"abCDeF", u"ABcdeF"},
        {u"\\L\\0-00;0", u"12", u"L0-12"},
        {u"99\\.99;1; ", u"12.34", u"12.34"},
        // Not a mask.
        {u"", u"free", u"free"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMaskText(String::fromUtf16(c.Mask), String::fromUtf16(c.Value)), String::fromUtf16(c.Expected))
            << String::fromUtf16(c.Mask).toStdString();
}

TEST(MaskEngine, EditTextShowsBlanksAndTextFollowsSaveLiterals)
{
    struct Case {
        const char16_t* Mask;
        const char16_t* Value;
        const char16_t* EditText;
        const char16_t* Text;
    } cases[] = {
        {u"99/99/9999;1;_", u"01-0", u"01-0_-____", u"01-0 -    "},
        {u"99/99/9999;0;_", u"0102", u"01-02-____", u"0102    "},
        {u"00:00;1; ", u"12:30", u"12:30", u"12:30"},
        {u"LL_00", u"AB 12", u"AB 12", u"AB 12"}, // save-literals defaults to 1, blank to "_"
    };
    for (const Case& c : cases) {
        const TEditMask mask(String::fromUtf16(c.Mask));
        // Traced for 99/99/9999;0;_ with "0102": the digits fill the first four places, literals
        // are added and the blank character marks the rest, giving "01-02-____". EditTextToText
        // then drops the literals and turns blanks into spaces, giving "0102    ". With literals
        // saved they stay in the text.
        const String edit = mask.TextToEditText(String::fromUtf16(c.Value), mask.Blank());
        EXPECT_EQ(edit, String::fromUtf16(c.EditText)) << String::fromUtf16(c.Mask).toStdString();
        EXPECT_EQ(mask.EditTextToText(edit), String::fromUtf16(c.Text)) << String::fromUtf16(c.Mask).toStdString();
    }
}

TEST(MaskEngine, PlacesTakeTheirCharacterClasses)
{
    const TEditMask mask(QStringLiteral(u"LlAaCc09#>l"));
    // The ">" only switches to upper case and takes no place, so eleven characters make ten
    // places. It acts on the last one, where a typed "q" is stored as "Q".
    ASSERT_EQ(mask.Length(), 10);
    struct Case {
        Integer Place;
        char16_t Typed;
        char16_t Stored; // 0: refused
    } cases[] = {
        {0, u'x', u'x'}, {0, u'5', 0}, {0, u'中', u'中'}, {2, u'7', u'7'}, {2, u'-', 0},
        {4, u'-', u'-'}, {4, u' ', u' '}, {6, u'3', u'3'}, {6, u'a', 0}, {7, u'9', u'9'},
        {8, u'+', u'+'}, {8, u'-', u'-'}, {8, u'x', 0}, {9, u'q', u'Q'},
    };
    // A letter place takes Chinese characters too, and the C classes take anything tried here,
    // even a space. The # place adds the signs to what it accepts.
    for (const Case& c : cases)
        EXPECT_EQ(mask.Accept(c.Place, Char(c.Typed)), Char(c.Stored)) << c.Place << " " << int(c.Stored);
    // Required: upper-case classes and 0; optional: lower case, 9 and #.
    const bool required[] = {true, false, true, false, true, false, true, false, false, false};
    for (Integer i = 0; i < 10; ++i)
        EXPECT_EQ(mask.Place(i).Required, required[i]) << i;
}

TEST(MaskEngine, DateSeparatorComesFromTheSettingsRecord)
{
    const TEditMask mask(QStringLiteral(u"!99/99/9999 99:99;1; "));
    // The blank character passed in is used, not the space named in the mask, and each "/" shows
    // as "-".
    EXPECT_EQ(mask.TextToEditText({}, u'_'), QStringLiteral(u"__-__-____ __:__"));
    EXPECT_FALSE(mask.Place(2).Input);
    // Place 2 is a separator, so the search forward from it gives 3 and the search back from 3
    // skips it to give 1. The mask has 16 places, 0 to 15, so a search from 16 finds nothing and
    // returns -1.
    EXPECT_EQ(mask.NextInput(2), 3);
    EXPECT_EQ(mask.PriorInput(3), 1);
    EXPECT_EQ(mask.NextInput(16), -1);
}

TEST(MaskEngine, FirstMissingFindsAnEmptyRequiredPlace)
{
    const TEditMask mask(QStringLiteral(u"00-99;1;_"));
    // The last two places are optional 9s, so their blanks do not count as missing.
    EXPECT_EQ(mask.FirstMissing(QStringLiteral(u"12-__")), -1);
    EXPECT_EQ(mask.FirstMissing(QStringLiteral(u"1_-34")), 1);
    // A space in a required place counts as empty, just as the mask's own blank character does.
    EXPECT_EQ(mask.FirstMissing(QStringLiteral(u"1 -34")), 1);
    // Text shorter than the mask is treated as empty from its end on, so place 1 is the first one
    // missing.
    EXPECT_EQ(mask.FirstMissing(QStringLiteral(u"1")), 1);
}
