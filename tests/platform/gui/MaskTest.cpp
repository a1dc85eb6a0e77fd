// The masked edit: typing into places, Text and the mask change, validation.
#include "Forms.h"
#include "GuiDriver.h"
#include "Mask.h"

#include <gtest/gtest.h>

namespace {

// A shown form with a focused masked edit.
struct MaskEditFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TMaskEdit* Edit = new TMaskEdit(Form.get());

    explicit MaskEditFixture(const String& mask)
    {
        Edit->SetParent(Form.get());
        Edit->SetBounds(8, 8, 120, 21);
        Edit->SetEditMask(mask);
        Form->Show();
        Driver.ProcessEvents();
        Edit->SetFocus();
        Edit->SetSelStart(0);
    }
};

} // namespace

TEST(MaskEdit, TypingFillsPlacesAndSkipsLiterals)
{
    MaskEditFixture f(QStringLiteral("00/00/0000;1;_"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("__-__-____"));
    f.Driver.TypeText(QStringLiteral("01x02"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-02-____")); // x refused
    EXPECT_EQ(f.Driver.Beeps, 1);                                      // with a beep
    EXPECT_EQ(f.Edit->GetSelStart(), 6);
    EXPECT_THROW(f.Edit->ValidateEdit(), EDBEditError);
    EXPECT_EQ(f.Edit->GetSelStart(), 6);
    f.Driver.TypeText(QStringLiteral("2024"));
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("01-02-2024"));
    EXPECT_NO_THROW(f.Edit->ValidateEdit());

    f.Edit->SetSelStart(4);
    f.Driver.PressKey(VK_BACK);
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-_2-2024"));
    EXPECT_EQ(f.Edit->GetSelStart(), 3);
    f.Edit->SetSelStart(4);
    f.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-__-2024"));
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("01-  -2024"));

    // OnKeyPress sees the character first and can drop it.
    f.Edit->OnKeyPress = [](TObject*, Char& key) {
        if (key == u'9')
            key = Char(0);
    };
    f.Edit->SetSelStart(3);
    f.Driver.TypeText(QStringLiteral("95"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-5_-2024"));
}

TEST(MaskEdit, TextFollowsSaveLiteralsAndTheMaskChange)
{
    MaskEditFixture f(QStringLiteral(">LL-000;0;*"));
    f.Edit->SetText(QStringLiteral("ab12"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("AB-12*"));
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("AB12 "));
    f.Edit->SetEditMask(QString());
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("AB12 "));
    f.Driver.TypeText(QStringLiteral("x"));
    EXPECT_TRUE(f.Edit->GetText().contains(u'x'));
}
