// The new-item gallery: the registered wizards, the templates of the
// settings component's folder, and the report made from the choice, with
// the save question asked once and the refused or damaged templates.
#include "DesignerFixture.h"
#include "SysUtils.h"
#include "zmoClassMemo.h"
#include "zmoNewItem.h"
#include "zmoRes.h"

#include <QFile>

namespace {

// Runs the new-item gallery inside a live designer and reads the outcome from the report left
// behind. Each test goes through Run, whose first callback opens the gallery while its second
// picks something in it. The text of Memo1 is the probe: "Original" means the report was left
// alone, a template's own text means it was loaded, and an empty string means Memo1 is gone or
// blank. AppDir plays the program's folder and OtherDir a folder outside it, and a template folder
// counts once UseTemplatesOf has made the settings component.
class NewItem : public DesignerFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the report is touched after it. Page and memo are handed to
        // their parents in the constructors and are not deleted here.
        DesignerFixture::SetUp();
        SetProgramFolderForTesting(AppDir.path());
        Report->Clear();
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QStringLiteral("Page1"));
        auto* memo = new TzmoMemoView(page);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(QStringLiteral("Original"));
    }
    void TearDown() override
    {
        // Settings is still null in a test that did not call UseTemplatesOf, and deleting null
        // does nothing. The program folder is switched back here, before the members are destroyed
        // and AppDir removes its folder from the disk.
        delete Settings;
        SetProgramFolderForTesting(String());
        DesignerFixture::TearDown();
    }
    // The designer is up for InDesigner; the gallery it opens runs InGallery
    // and closes with the result it set (Cancel without).
    void Run(std::function<void(TzmoDesignerForm&)> InDesigner, std::function<void(TzmoNewItemForm&)> InGallery)
    {
        // The handler is entered twice, one call inside the other: DesignReport brings up the
        // designer, InDesigner opens the gallery, and the gallery's own modal loop comes back here
        // for InGallery. So InGallery runs in the middle of InDesigner.
        Driver.OnModal([&](TCustomForm& Form) {
            if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
                InDesigner(*designer);
                designer->Close();
            } else if (auto* gallery = dynamic_cast<TzmoNewItemForm*>(&Form)) {
                InGallery(*gallery);
                if (gallery->GetModalResult() == mrNone)
                    gallery->SetModalResult(mrCancel);
            } else {
                // Any other modal form is cancelled, so that an unexpected dialog cannot hold up
                // the test.
                Form.SetModalResult(mrCancel);
            }
        });
        Report->DesignReport();
        // The handler holds references to the parameters of Run, so it is taken out before they go
        // out of scope.
        Driver.OnModal(nullptr);
    }
    // A template in Folder whose memo reads Text.
    static String Template(const QTemporaryDir& Folder, const char* Name, const String& Text)
    {
        // The report is a throwaway local: it is saved to the folder and destroyed on return, and
        // just the file stays. Its memo has the same name as the one in SetUp, so that Memo1Text
        // finds it once the template is loaded.
        TzmoReport copy(nullptr);
        auto* page = new TzmoReportPage(&copy);
        page->SetName(QStringLiteral("Page1"));
        auto* memo = new TzmoMemoView(page);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(Text);
        const String path = Folder.filePath(QString::fromLatin1(Name));
        copy.SaveToFile(path);
        return path;
    }
    // Gives an empty string both for a missing Memo1 and for a blank one. White space at either
    // end is trimmed, so expected texts need no line end.
    static String Memo1Text(TzmoDesignerForm& Form)
    {
        auto* memo = ObjectCast<TzmoMemoView>(Form.Report->FindObject(QStringLiteral("Memo1")));
        return memo ? memo->GetText().trimmed() : String();
    }
    // Memo1 must exist, as the cast is not checked. The text is written straight into the object,
    // so the modified flag is set by hand to bring up the save question.
    static void Change(TzmoDesignerForm& Form)
    {
        ObjectCast<TzmoMemoView>(Form.Report->FindObject(QStringLiteral("Memo1")))->SetText(QStringLiteral("Changed"));
        Form.SetModified(true);
    }
    // The gallery on its template page with the template of that caption.
    static std::function<void(TzmoNewItemForm&)> ChooseTemplate(const char* Caption, bool Inherit)
    {
        // The copy keeps the Caption pointer and not its characters. Callers pass string literals,
        // which outlive the callback.
        return [=](TzmoNewItemForm& Gallery) {
            Gallery.Pages->SetActivePage(Gallery.TemplateTab);
            TListItems* items = Gallery.TemplateLV->Items();
            for (Integer i = 0; i < items->Count(); ++i)
                if (items->Item(i)->Caption == QLatin1String(Caption))
                    Gallery.TemplateLV->SetSelected(items->Item(i));
            // A failed ASSERT leaves this lambda and not the test. OK is then not clicked, the
            // modal result stays mrNone, and Run closes the gallery with Cancel.
            ASSERT_TRUE(Gallery.TemplateLV->GetSelected()) << Caption;
            Gallery.InheritCB->SetChecked(Inherit);
            Gallery.OkB->Click();
        };
    }
    // The texts come in the order the boxes appeared, so back() is the latest one.
    std::vector<String> MessageTexts() const
    {
        std::vector<String> texts;
        for (const auto& box : Driver.MessageBoxes)
            texts.push_back(box.Text);
        return texts;
    }
    void UseTemplatesOf(const QTemporaryDir& Folder)
    {
        // Nothing passes this component to the designer; the gallery finds its folder by itself,
        // so this has to be called before Run. Call it once per test, as TearDown deletes the one
        // Settings points to at the end.
        Settings = new TzmoDesigner(nullptr);
        Settings->TemplateDir = Folder.path();
    }

    QTemporaryDir AppDir;
    QTemporaryDir OtherDir;
    TzmoDesigner* Settings = nullptr;
};

} // namespace

TEST_F(NewItem, ListsTheWizardsInOrderAndNoTemplatesWithoutSettings)
{
    // The file lies in the program's folder, yet the gallery lists no template: without a settings
    // component there is no template folder to search.
    Template(AppDir, "a.zmt", QStringLiteral("A"));
    Run(
        [&](TzmoDesignerForm& Form) {
            // Returns once the gallery is closed, so the checks below already see what the choice
            // did.
            zmoShowNewItemDialog(&Form);
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("Original")) << "OK with nothing chosen changes nothing";
            EXPECT_FALSE(Form.GetModified());
        },
        [&](TzmoNewItemForm& Gallery) {
            std::vector<String> captions;
            std::vector<Integer> images;
            for (Integer i = 0; i < Gallery.ItemsLV->Items()->Count(); ++i) {
                captions.push_back(Gallery.ItemsLV->Items()->Item(i)->Caption);
                images.push_back(Gallery.ItemsLV->Items()->Item(i)->ImageIndex);
            }
            EXPECT_EQ(captions, (std::vector<String>{"Standard Report Wizard", "Standard Report",
                                                     "Dot-Matrix Report Wizard", "Dot-Matrix Report"}));
            EXPECT_EQ(images, (std::vector<Integer>{1, 0, 1, 0}));
            EXPECT_EQ(Gallery.TemplateLV->Items()->Count(), 0);

            Integer helpOpened = 0;
            // The launcher is replaced by a counter and is put back to null before helpOpened goes
            // out of scope, because the lambda refers to it.
            zmoSetHelpLauncher([&](HWND, const String&) { ++helpOpened; });
            Gallery.ItemsLV->SetFocus();
            Driver.PressKey(VK_F1);
            zmoSetHelpLauncher(nullptr);
            EXPECT_EQ(helpOpened, 1) << "F1 opens the help";
            Gallery.OkB->Click();
        });
}

TEST_F(NewItem, InheritingATemplateOfTheProgramsFolderStoresItsBareName)
{
    Template(AppDir, "base.zmt", QStringLiteral("Base"));
    UseTemplatesOf(AppDir);
    Run(
        [&](TzmoDesignerForm& Form) {
            zmoShowNewItemDialog(&Form);
            // The parent is stored without its folder, although the template was found through a
            // full path.
            EXPECT_EQ(Form.Report->GetParentReport(), QStringLiteral("base.zmt"));
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("Base"));
            // The new report is not tied to the template's file.
            EXPECT_TRUE(Form.Report->FileName.isEmpty());
        },
        ChooseTemplate("base.zmt", true));
}

TEST_F(NewItem, TemplatesOutsideTheProgramsFolderAreCopiedButNotInherited)
{
    Template(OtherDir, "other.zmt", QStringLiteral("Other"));
    UseTemplatesOf(OtherDir);
    Run(
        [&](TzmoDesignerForm& Form) {
            zmoShowNewItemDialog(&Form);
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("Original")) << "refused before anything changed";
            // Stops here when the count is wrong, since the next line reads box 0. Just the start
            // of the message is compared.
            ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
            EXPECT_TRUE(Driver.MessageBoxes[0].Text.startsWith(QStringLiteral("Parent template not allowed: ")));
            EXPECT_TRUE(Form.Report->GetParentReport().isEmpty());
        },
        ChooseTemplate("other.zmt", true));
    // The refused attempt left "Original" in place, so reading "Other" after this second run shows
    // that the template was loaded by it.
    Run(
        [&](TzmoDesignerForm& Form) {
            zmoShowNewItemDialog(&Form);
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("Other"));
            EXPECT_TRUE(Form.Report->GetParentReport().isEmpty());
            EXPECT_TRUE(Form.Report->FileName.isEmpty());
        },
        ChooseTemplate("other.zmt", false));
}

TEST_F(NewItem, ADamagedTemplateSaysSoAndLeavesAnEmptyReport)
{
    {
        // The inner block closes the file, and so writes it out, before the gallery reads it.
        QFile file(AppDir.filePath(QStringLiteral("broken.zmt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text breaks off inside an attribute value, with no element closed.
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TzmoReport><TzmoReportPage Name=\"P");
    }
    UseTemplatesOf(AppDir);
    Run(
        [&](TzmoDesignerForm& Form) {
            zmoShowNewItemDialog(&Form);
            // "Original" is gone as well: the old report is not brought back when loading fails.
            EXPECT_TRUE(Memo1Text(Form).isEmpty());
            EXPECT_TRUE(Form.Report->FileName.isEmpty());
            ASSERT_FALSE(MessageTexts().empty());
            // Earlier boxes may be in the list, so the last one is compared, after the check that
            // there is one.
            EXPECT_EQ(MessageTexts().back(), QStringLiteral("Couldn't load file"));
        },
        ChooseTemplate("broken.zmt", false));
}

TEST_F(NewItem, TheSaveQuestionIsAskedOnceForATemplateAndOnceForAWizard)
{
    Template(AppDir, "a.zmt", QStringLiteral("A"));
    UseTemplatesOf(AppDir);
    Run(
        [&](TzmoDesignerForm& Form) {
            Change(Form);
            Driver.AnswerMessageBoxes({IDCANCEL});
            zmoShowNewItemDialog(&Form);
            EXPECT_EQ(Driver.MessageBoxes.size(), 1u);
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("Changed")) << "Cancel keeps the report";

            // Cancel left the report modified, so the question comes up again without another
            // Change. The same gallery callback runs for both calls.
            Driver.AnswerMessageBoxes({IDNO});
            zmoShowNewItemDialog(&Form);
            EXPECT_EQ(Driver.MessageBoxes.size(), 2u);
            EXPECT_EQ(Memo1Text(Form), QStringLiteral("A"));
        },
        ChooseTemplate("a.zmt", false));
    Run(
        [&](TzmoDesignerForm& Form) {
            // Changes the memo that came with template "A" in the first run.
            Change(Form);
            // Counted from here, as boxes from the first run may still be in the list.
            const size_t before = Driver.MessageBoxes.size();
            Driver.AnswerMessageBoxes({IDNO});
            zmoShowNewItemDialog(&Form);
            EXPECT_EQ(Driver.MessageBoxes.size(), before + 1);
            EXPECT_TRUE(Memo1Text(Form).isEmpty()) << "the empty standard report";
            EXPECT_TRUE(Form.GetModified()) << "a wizard's new report counts as a change";
        },
        [](TzmoNewItemForm& Gallery) {
            // Index 1 is "Standard Report", the second entry in the order checked by the first
            // test.
            Gallery.ItemsLV->SetItemIndex(1);
            Gallery.OkB->Click();
        });
}
