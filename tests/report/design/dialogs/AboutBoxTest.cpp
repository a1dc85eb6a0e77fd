// The designer's about box: reached from Help, About; its copyright year
// follows the clock, its links go to the desktop's opener, Esc closes it.
#include "DesignerFixture.h"
#include "ShellAPI.h"
#include "zmoAbout.h"

// Runs the about box inside the designer. The menu item's Click opens it modally, so the handler
// given to the driver must be in place first. A test clock and a test URL opener replace the real
// ones, so the checks need neither today's date nor a browser.
class AboutBox : public DesignerFixture {};

TEST_F(AboutBox, FromTheHelpMenu)
{
    SetClockForTesting([] { return EncodeDate(2031, 6, 1) + 0.5; });
    std::vector<String> opened;
    SetShellOpenURLForTesting([&](const String& Url) {
        opened.push_back(Url);
        return true;
    });
    bool shown = false;
    Design([&](TzmoDesignerForm& Designer) {
        Driver.OnModal([&](TCustomForm& Form) {
            auto& about = dynamic_cast<TzmoAboutForm&>(Form);
            shown = true;
            EXPECT_EQ(about.GetCaption(), "About Brevane");
            EXPECT_EQ(about.VersionL->GetCaption(), "Version 4.3");
            EXPECT_TRUE(about.CopyrightL->GetCaption().endsWith("2031")) << about.CopyrightL->GetCaption().toStdString();
            Driver.Click(about.SiteL, Point(3, 3));
            Driver.Click(about.MailL, Point(3, 3));
            Driver.PressKey(VK_ESCAPE);
            EXPECT_NE(about.GetModalResult(), mrNone) << "Esc closes";
        });
        dynamic_cast<TMenuItem*>(Designer.FindComponent("AboutMI"))->Click();
    });
    // The opener writes to the local list by reference, so it must be taken out before the test
    // returns.
    SetShellOpenURLForTesting(nullptr);
    SetClockForTesting(nullptr);
    // Without this, a box that never opened would pass over the checks in the handler.
    EXPECT_TRUE(shown);
    EXPECT_EQ(opened, (std::vector<String>{"https://www.halvorn.example", "mailto:support@halvorn.example"}));
}
