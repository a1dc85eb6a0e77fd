/*
 * Checks the lookups between charset or cursor names and their numbers, and the type records
 * behind published properties. Collect turns a callback-style enumeration into a vector, so the
 * first test can convert the listed charset names to numbers and back. The second test fetches
 * property records by name, compares their kind and declared type name, and ends by writing a
 * colour through SetOrdProp and reading it from the font.
 */
#include "ComCtrls.h"
#include "Controls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order in which the names are reported; the checks on the first and last charset depend
// on it.
std::vector<String> Collect(void (*Values)(const std::function<void(const String&)>&))
{
    std::vector<String> names;
    Values([&](const String& name) { names.push_back(name); });
    return names;
}

} // namespace

TEST(IdentTables, CharsetsAndCursorsByName)
{
    const std::vector<String> charsets = Collect(GetCharsetValues);
    ASSERT_EQ(charsets.size(), 19u);
    EXPECT_EQ(charsets.front(), "ANSI_CHARSET");
    EXPECT_EQ(charsets.back(), "OEM_CHARSET");
    for (const String& name : charsets) {
        Integer value = -1;
        String back;
        // Two names sharing a number would fail here, since the number could bring back just one
        // of them.
        ASSERT_TRUE(IdentToCharset(name, value));
        ASSERT_TRUE(CharsetToIdent(value, back));
        EXPECT_EQ(back, name);
    }
    Integer value = 0;
    // The lower-case spelling must be found too: names are matched without regard to case.
    EXPECT_TRUE(IdentToCharset(QStringLiteral("gb2312_charset"), value));
    EXPECT_EQ(value, GB2312_CHARSET);
    String ident;
    EXPECT_FALSE(CharsetToIdent(3, ident));
    EXPECT_FALSE(IdentToCharset(QStringLiteral("NO_CHARSET"), value));

    const std::vector<String> cursors = Collect(GetCursorValues);
    EXPECT_EQ(cursors.size(), 23u);
    EXPECT_TRUE(CursorToIdent(crHandPoint, ident));
    EXPECT_EQ(ident, "crHandPoint");
    EXPECT_TRUE(CursorToIdent(-22, ident)); // crSize and crSizeAll share it
    EXPECT_EQ(ident, "crSizeAll");
    // The older name still resolves to the shared number, although that number comes back as
    // crSizeAll, so cursor names need not survive a round trip.
    EXPECT_TRUE(IdentToCursor(QStringLiteral("crSize"), value));
    EXPECT_EQ(value, crSize);
    EXPECT_FALSE(CursorToIdent(5, ident));
    EXPECT_EQ(NoShortCutText(), "(None)");
}

// Properties of alias types carry the alias's name over the kind the
// accessors use.
TEST(IdentTables, PublishedPropertiesNameTheirDeclaredType)
{
    TFont font;
    TMenuItem item(nullptr);
    TButton button(nullptr);
    TDateTimePicker picker(nullptr);
    const struct {
        TObject* Object;
        const char* Property;
        TTypeKind Kind;
        const char* TypeName;
    } cases[] = {
        {&font, "Color", tkInteger, "TColor"},
        {&font, "Size", tkInteger, "Integer"},
        {&button, "Cursor", tkInteger, "TCursor"},
        {&button, "ModalResult", tkInteger, "TModalResult"},
        {&button, "Name", tkLString, "TComponentName"},
        {&item, "ShortCut", tkInteger, "TShortCut"},
        {&picker, "DateTime", tkFloat, "TDateTime"},
        {&picker, "Date", tkFloat, "TDate"},
        {&picker, "Time", tkFloat, "TTime"},
    };
    for (const auto& c : cases) {
        PPropInfo info = GetPropInfo(c.Object, QString::fromLatin1(c.Property));
        ASSERT_NE(info, nullptr) << c.Property;
        EXPECT_EQ(info->PropType->Kind, c.Kind) << c.Property;
        EXPECT_EQ(info->PropType->Name, QString::fromLatin1(c.TypeName)) << c.Property;
    }
    SetOrdProp(&font, QStringLiteral("Color"), clRed);
    EXPECT_EQ(font.GetColor(), clRed);
}
