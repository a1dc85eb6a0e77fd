// The journal's template designer ("Show template" in the preview): its
// title names the unsaved template, F1 asks for the designer's help, and
// Save As writes the template pages to a file of the user's choice.
#include "JournalReportFixture.h"

#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoDesignerFiles.h"
#include "zmoPreview.h"
#include "zmoRes.h"

#include <QTemporaryDir>

// The help launcher is swapped for one that records the text it is given, so F1 can be checked
// without a help viewer.
TEST_F(JournalReportTest, TemplateDesignerTitleAndHelp)
{
    ShowJournal(5);
    std::vector<String> help;
    // The launcher keeps a reference to the local vector, so it has to be reset before this test
    // returns.
    zmoSetHelpLauncher([&](HWND, const String& Text) { help.push_back(Text); });
    WithPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                [&](TzmoDesignerForm& Designer) {
                    EXPECT_EQ(Designer.GetCaption(), QStringLiteral(u"Brevane - 未命名.zmt"));
                    Driver.PressKey(VK_F1);
                    Designer.Close();
                });
    zmoSetHelpLauncher(nullptr);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_TRUE(help[0].endsWith(QStringLiteral("::/Designer.htm"))) << help[0].toStdString();
}

TEST_F(JournalReportTest, TemplateDesignerSaveAsWritesTheTemplate)
{
    ShowJournal(5);
    QTemporaryDir dir;
    const String path = dir.filePath(QStringLiteral("journal.zmt"));
    // The answer to the file dialog is queued first, because Save As asks for it while the
    // designer is still open inside the second callback.
    Driver.ChooseFiles({path});
    WithPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                [&](TzmoDesignerForm& Designer) {
                    auto* title = dynamic_cast<TzmoMemoView*>(Designer.Report->FindObject(QStringLiteral("Memo12")));
                    ASSERT_NE(title, nullptr);
                    title->SetText(QStringLiteral("现金日记帐 2016"));
                    // The text was set on the memo directly, not through an edit command, so the
                    // change is flagged by hand.
                    Designer.SetModified(true);
                    static_cast<TAction*>(Designer.FindComponent(QStringLiteral("SaveAsCmd")))->Execute();
                    EXPECT_EQ(Designer.GetCaption(), QStringLiteral("Brevane - journal.zmt"));
                    EXPECT_EQ(Designer.Files()->RecentFiles()->GetStrings(0), path) << "the File menu lists it";
                    Designer.Close();
                });
    // A second report loaded from the path shows that the new title reached the file; the
    // designer's own report would hold it even without a save.
    TzmoReport saved(nullptr);
    ASSERT_TRUE(saved.LoadFromFile(path));
    auto* title = dynamic_cast<TzmoMemoView*>(saved.FindObject(QStringLiteral("Memo12")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText().trimmed(), QStringLiteral("现金日记帐 2016"));
}
