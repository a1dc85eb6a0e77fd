// The journal's template designer ("Show template" in the preview): its
// title names the unsaved template and F1 asks for the designer's help.
#include "JournalReportFixture.h"

#include "zmoDesgn.h"
#include "zmoPreview.h"
#include "zmoRes.h"

TEST_F(JournalReportTest, TemplateDesignerTitleAndHelp)
{
    ShowJournal(5);
    std::vector<String> help;
    zmoSetHelpLauncher([&](HWND, const String& Text) { help.push_back(Text); });
    WithPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                [&](TzmoDesignerForm& Designer) {
                    EXPECT_EQ(Designer.GetCaption(), QStringLiteral("Brevane - Untitled.zmt"));
                    Driver.PressKey(VK_F1);
                    Designer.Close();
                });
    zmoSetHelpLauncher(nullptr);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_TRUE(help[0].endsWith(QStringLiteral("::/Designer.htm"))) << help[0].toStdString();
}
