// The journal's designer (the preview's Edit button): Help, About shows the
// about box, whose address label hands a mail address to the desktop.
#include "JournalReportFixture.h"

#include "ShellAPI.h"
#include "zmoAbout.h"
#include "zmoDesgn.h"
#include "zmoPreview.h"

TEST_F(JournalReportTest, DesignerAboutBoxMailsTheAddress)
{
    ShowJournal(3);
    std::vector<String> opened;
    // Stands in for the desktop: the address is recorded, and true reports it as opened.
    SetShellOpenURLForTesting([&](const String& Url) {
        opened.push_back(Url);
        return true;
    });
    bool aboutClosed = false;
    // The windows nest: the click in the preview opens the designer, whose menu item opens the
    // about box.
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* about = dynamic_cast<TzmoAboutForm*>(&Form)) {
            Driver.Click(about->MailL, Point(3, 3));
            Driver.PressKey(VK_ESCAPE);
            // Read while the form still exists; any result but mrNone means Escape ended the
            // dialog.
            aboutClosed = about->GetModalResult() != mrNone;
        } else if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
            dynamic_cast<TMenuItem*>(designer->FindComponent("AboutMI"))->Click();
            designer->Close();
        } else if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form)) {
            Driver.Advance(60);
            Driver.ProcessEvents();
            Driver.Click(preview->DesignerB, TPoint(5, 5));
        }
    });
    Click(Form5->ToolButton1);
    Driver.OnModal(nullptr);
    // The hook holds a reference to opened, so it must be cleared before the test returns.
    SetShellOpenURLForTesting(nullptr);
    EXPECT_TRUE(aboutClosed);
    // Stops the test on an empty list, before opened[0] is read.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].startsWith("mailto:")) << opened[0].toStdString();
}
