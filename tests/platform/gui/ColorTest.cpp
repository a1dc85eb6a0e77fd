/*
 * Checks how colour values resolve to RGB, and how they convert to and from their names and
 * numeric strings.
 */
#include "Graphics.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, SystemColoursComeFromTheClassicPalette)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), Integer(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    // Red sits in the lowest byte and blue in the third, which is why 255 reads as red and
    // $00FF0000 as blue further down.
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clDefault), clDefault);
    EXPECT_EQ(clHighlight, Integer(0xFF00000D));
}

TEST(ColorTest, NameTableInItsDocumentedOrder)
{
    std::vector<String> names;
    GetColorValues([&](const String& name) { names.push_back(name); });
    ASSERT_EQ(names.size(), 52u);
    EXPECT_EQ(names.front(), "clBlack");
    EXPECT_EQ(names[16], "clMoneyGreen");
    EXPECT_EQ(names[20], "clDefault");
    EXPECT_EQ(names[21], "clNone");
    EXPECT_EQ(names.back(), "clMenuBar");
    // Every listed name must survive the way to its value and back, so no two names in the list
    // may share a value.
    for (const String& name : names) {
        Integer color = 0;
        String back;
        ASSERT_TRUE(IdentToColor(name, color));
        ASSERT_TRUE(ColorToIdent(color, back));
        EXPECT_EQ(back, name);
    }
}

TEST(ColorTest, StringConversions)
{
    EXPECT_EQ(StringToColor("clskyblue"), clSkyBlue);
    EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_THROW(StringToColor("clPlaid"), EConvertError);
}

} // namespace
