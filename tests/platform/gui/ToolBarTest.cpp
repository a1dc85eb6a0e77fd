// TToolBar and TToolButton inside a TCoolBar band: layout, Click from code,
// disabled buttons and check buttons.
#include "ComCtrls.h"
#include "ControlFixtures.h"

#include <gtest/gtest.h>

namespace {

// Puts a tool bar with two captioned buttons and a separator into the band of a cool bar, and
// tests where the buttons land and which clicks they report. The constructor sets the button size
// before it adds the buttons, and shows the form last. Each button's handler appends its own
// caption to Clicked, so the tests can count clicks from code and from the mouse alike.
struct ToolBarFixture : FormFixture {
    TCoolBar* Cool = new TCoolBar(Form.get());
    TToolBar* Bar = new TToolBar(Form.get());
    std::vector<TToolButton*> Buttons;
    std::vector<String> Clicked;

    ToolBarFixture()
    {
        Form->SetClientSize(792, 487);
        Cool->SetParent(Form.get());
        Cool->SetHeight(45);
        Bar->SetFlat(true);
        Bar->SetButtonWidth(77);
        Bar->SetButtonHeight(37);
        Bar->SetShowCaptions(true);
        TCoolBand* band = Cool->GetBands()->Add();
        band->SetMinHeight(45);
        // Bar is given no parent directly: handing it to the band makes the cool bar its parent,
        // as the layout test checks.
        band->SetControl(Bar);
        for (const char16_t* caption : {u"日记帐录入", u"-", u"   保存记录  "}) {
            auto* b = new TToolButton(Form.get());
            // Comparing with a string_view compares the characters; two plain pointers would
            // compare addresses.
            if (caption == std::u16string_view(u"-"))
                b->SetStyle(tbsSeparator);
            else
                b->SetCaption(String::fromUtf16(caption));
            b->SetParent(Bar);
            b->OnClick = [this, b](TObject*) { Clicked.push_back(b->GetCaption()); };
            Buttons.push_back(b);
        }
        ShowForm();
    }
};

} // namespace

TEST(ToolBar, ButtonsLineUpInTheBand)
{
    ToolBarFixture f;
    EXPECT_EQ(f.Bar->GetParent(), f.Cool);
    EXPECT_EQ(f.Bar->GetTop(), 0);
    EXPECT_EQ(f.Bar->GetHeight(), 45);
    EXPECT_EQ(f.Buttons[0]->GetBoundsRect(), Rect(0, 0, 77, 37));
    // The separator ignores the button width of 77 and takes 8, so the third button runs from 85
    // to 85 + 77 = 162.
    EXPECT_EQ(f.Buttons[1]->GetBoundsRect(), Rect(77, 0, 85, 37)) << "a separator keeps its width";
    EXPECT_EQ(f.Buttons[2]->GetBoundsRect(), Rect(85, 0, 162, 37));
    EXPECT_EQ(f.Buttons[2]->GetCaption(), u"   保存记录  "_qs) << "blanks are kept";
}

TEST(ToolBar, ClickFromCodeAndTheMouseButNotWhenDisabled)
{
    ToolBarFixture f;
    TToolButton* save = f.Buttons[2];
    save->Click();
    f.Driver.Click(save, Point(30, 10));
    EXPECT_EQ(f.Clicked.size(), 2u);
    save->SetEnabled(false);
    f.Driver.Click(save, Point(30, 10));
    EXPECT_EQ(f.Clicked.size(), 2u) << "a disabled button ignores the mouse";
    f.Buttons[0]->SetStyle(tbsCheck);
    f.Driver.Click(f.Buttons[0], Point(5, 5));
    EXPECT_TRUE(f.Buttons[0]->GetDown());
    f.Driver.Click(f.Buttons[0], Point(5, 5));
    EXPECT_FALSE(f.Buttons[0]->GetDown());
}
