// The progress window and the password and inherit-error dialogs, driven
// the way the report opens them.
#include "zmoProgress.h"

#include "ControlPlaces.h"
#include "GuiDriver.h"
#include "zmoReportLibrary.h"
#include "zmoRes.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Shared base for the window tests. Each test drives real windows through Driver, and whatever a
// test changes in application-wide state is put back in TearDown.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeReportLibrary();
    }
    void TearDown() override
    {
        // The form classes, the program folder and the reading direction outlive a single test.
        // They are reset here rather than at the end of a test body, because TearDown also runs
        // after a failed ASSERT has cut the body short.
        zmoPasswordFormClass = nullptr;
        zmoInheritErrorFormClass = nullptr;
        SetProgramFolderForTesting(String());
        Application->SetBiDiMode(bdLeftToRight);
    }
    // The report has no owner, so the returned pointer is the only thing that frees it.
    static std::unique_ptr<TzmoReport> NewReport()
    {
        auto report = std::make_unique<TzmoReport>(nullptr);
        report->GetEngineOptions()->NewSilentMode = simSilent;
        return report;
    }
    TGuiDriver Driver;
};

} // namespace

TEST_F(ReportWindows, CancelClosesTheProgressWindowAndEnablesTheActiveForm)
{
    TForm owner(nullptr);
    owner.SetBounds(50, 50, 300, 200);
    owner.Show();
    Driver.ProcessEvents();
    // The active form must be set before the progress window is built: the constructor picks the
    // form to disable, as the two checks ahead of Execute show.
    Screen->SetActiveForm(&owner);
    auto progress = std::make_unique<TzmoProgress>(nullptr);
    EXPECT_FALSE(owner.GetEnabled());
    EXPECT_EQ(progress->DisabledForm, &owner);
    // The arguments are the bar's maximum, the message, whether Cancel is shown and whether the
    // bar is shown.
    progress->Execute(0, String(), true, false);
    EXPECT_TRUE(progress->GetVisible());
    EXPECT_FALSE(progress->GetTerminated());
    Driver.Click(progress->CancelB, Point(10, 10));
    EXPECT_TRUE(progress->GetTerminated());
    EXPECT_FALSE(progress->GetVisible());
    EXPECT_TRUE(owner.GetEnabled());

    // Freed while shown: the form is enabled too.
    Screen->SetActiveForm(&owner);
    // With no Cancel button on this run, destroying the window is what has to give the owner back
    // its input.
    auto second = std::make_unique<TzmoProgress>(nullptr);
    second->Execute(10, QStringLiteral("Printing page 1"), false, true);
    EXPECT_FALSE(owner.GetEnabled());
    EXPECT_FALSE(second->CancelB->GetVisible());
    second.reset();
    EXPECT_TRUE(owner.GetEnabled());
    // The owner is a local, so the screen must let go of it before it is destroyed at the end of
    // the test.
    Screen->SetActiveForm(nullptr);
}

TEST_F(ReportWindows, ProgressMessageMovesWithTheBarAndTheBodyDragsTheWindow)
{
    TzmoProgress progress(nullptr);
    EXPECT_EQ(progress.GetClientWidth(), 271);
    EXPECT_EQ(progress.GetClientHeight(), 101);
    // The bar is switched off, on and off again on one window, which proves that the message
    // returns from 15 to 35 and doesn't just move up once.
    for (auto [showBar, top] : {std::pair{false, 35}, std::pair{true, 15}, std::pair{false, 35}}) {
        progress.Execute(100, QStringLiteral("Preparing page 3"), true, showBar);
        EXPECT_EQ(progress.LMessage->GetTop(), top) << showBar;
        EXPECT_EQ(progress.Bar->GetVisible(), showBar);
    }
    EXPECT_EQ(progress.LMessage->GetCaption(), "Preparing page 3");
    progress.SetPosition(40);
    EXPECT_EQ(progress.Bar->GetPosition(), 40);
    EXPECT_EQ(progress.Bar->GetMax(), 100);

    Driver.ProcessEvents();
    const TPoint before(progress.GetLeft(), progress.GetTop());
    Driver.MouseDown(progress.Panel1, Point(5, 5));
    // The window follows the distance from the press point: 45 - 5 = 40 across and 25 - 5 = 20
    // down. The release comes at the same point as the move and must not shift the window further.
    Driver.MouseMove(progress.Panel1, Point(45, 25), {ssLeft});
    Driver.MouseUp(progress.Panel1, Point(45, 25));
    EXPECT_EQ(progress.GetLeft(), before.X + 40);
    EXPECT_EQ(progress.GetTop(), before.Y + 20);

    progress.SetShowProgressBar(true);
    progress.SetPosition(60);
    progress.SetMessage(QStringLiteral("Exporting page 7"));
    Driver.ProcessEvents();
    const QImage shot = Driver.Grab(&progress);
    EXPECT_EQ(shot.size(), QSize(271, 101));
}

// A message replaces the shown one at once only if that one has been up for MessageInterval;
// otherwise it waits, and a later one takes its place. Counting from when page 2 appears, pages 3
// and 4 arrive at 10, page 2 still stands at MessageInterval - 1, and page 4 appears at
// MessageInterval. Page 3 is never displayed.
TEST_F(ReportWindows, MessagesInQuickSuccessionShowTheLastOneWhenTheIntervalEnds)
{
    TzmoProgress progress(nullptr);
    progress.Execute(0, QStringLiteral("Printing page 1"), true, false);
    Driver.Advance(TzmoProgress::MessageInterval);
    progress.SetMessage(QStringLiteral("Printing page 2"));
    EXPECT_EQ(progress.LMessage->GetCaption(), "Printing page 2") << "the last one shown is old enough";
    Driver.Advance(10);
    progress.SetMessage(QStringLiteral("Printing page 3"));
    progress.SetMessage(QStringLiteral("Printing page 4"));
    EXPECT_EQ(progress.LMessage->GetCaption(), "Printing page 2");
    // GetMessage gives the newest text set, even while the label still shows an older one.
    EXPECT_EQ(progress.GetMessage(), "Printing page 4");
    Driver.Advance(TzmoProgress::MessageInterval - 11);
    EXPECT_EQ(progress.LMessage->GetCaption(), "Printing page 2");
    Driver.Advance(1);
    EXPECT_EQ(progress.LMessage->GetCaption(), "Printing page 4") << "shown when the interval ends";
    Driver.Advance(TzmoProgress::MessageInterval * 3);
    EXPECT_EQ(progress.LMessage->GetCaption(), "Printing page 4");

    // Page 5 has only just been set when Execute follows, so an ordinary SetMessage would have to
    // wait here.
    progress.SetMessage(QStringLiteral("Printing page 5"));
    progress.Execute(0, QStringLiteral("Exporting page 1"), true, false);
    EXPECT_EQ(progress.LMessage->GetCaption(), "Exporting page 1") << "a new run shows its message at once";
}

// In a right-to-left application each window opens mirrored: every control
// as far from its parent's right edge as it is from the left one otherwise.
TEST_F(ReportWindows, RightToLeftApplicationMirrorsTheWindows)
{
    // Factories rather than finished windows, since each window has to be built twice, once under
    // each reading direction.
    const std::pair<const char*, std::function<std::unique_ptr<TForm>()>> windows[] = {
        {"progress", [] { return std::make_unique<TzmoProgress>(nullptr); }},
        {"password", [] { return std::make_unique<TzmoPasswordForm>(nullptr); }},
        {"inherit error", [] { return std::make_unique<TzmoInheritErrorForm>(nullptr); }},
    };
    for (const auto& [name, create] : windows) {
        SCOPED_TRACE(name);
        // The previous pass left the application right-to-left, so the reference layout needs the
        // direction set back first.
        Application->SetBiDiMode(bdLeftToRight);
        const std::vector<TControlPlace> leftToRight = ControlPlaces(*create());
        Application->SetBiDiMode(bdRightToLeft);
        EXPECT_EQ(ControlPlaces(*create()), Mirrored(leftToRight));
    }
}

TEST_F(ReportWindows, APasswordTemplateAsksThroughThePasswordDialog)
{
    auto report = NewReport();
    new TzmoReportPage(report.get());
    report->GetReportOptions()->SetPassword(QStringLiteral("s3cret"));
    TMemoryStream bytes;
    report->SaveToStream(&bytes);

    // The handler has to be in place before LoadFromStream, because the dialog opens and is
    // answered inside that call.
    Driver.OnModal([&](TCustomForm& form) {
        auto* dialog = dynamic_cast<TzmoPasswordForm*>(&form);
        // A failed ASSERT leaves only this handler, not the test, so the dialog would then go
        // unanswered.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetCaption(), "Password");
        EXPECT_EQ(dialog->PasswordL->GetCaption(), "Enter the password:");
        EXPECT_EQ(dialog->GetClientWidth(), 252);
        EXPECT_EQ(dialog->PasswordE->GetPasswordChar(), u'*');
        EXPECT_EQ(static_cast<QLineEdit*>(dialog->PasswordE->Widget())->echoMode(), QLineEdit::Password);
        dialog->PasswordE->SetFocus();
        Driver.TypeText(QStringLiteral("s3cret"));
        Driver.Click(dialog->OkB, Point(10, 10));
    });
    auto other = NewReport();
    // Saving left the position at the end of the stream, so it is rewound before reading.
    bytes.SetPosition(0);
    other->LoadFromStream(&bytes);
    EXPECT_EQ(other->PagesCount(), 2) << "loaded after the right password";
    // A single entry shows that the password was asked for just once.
    EXPECT_EQ(Driver.ModalCaptions, std::vector<String>{"Password"});
}

TEST_F(ReportWindows, DuplicateNamesAskThroughTheInheritErrorDialog)
{
    QTemporaryDir app;
    SetProgramFolderForTesting(app.path());
    auto base = NewReport();
    auto* basePage = new TzmoReportPage(base.get());
    // The base template and each report below use the same names, Page1 and Logo, to force the
    // conflict on inheriting.
    basePage->SetName("Page1");
    (new TzmoShapeView(basePage))->SetName("Logo");
    base->SaveToFile(app.filePath("base.zmt"));

    for (bool rename : {false, true}) {
        auto report = NewReport();
        auto* page = new TzmoReportPage(report.get());
        page->SetName("Page1");
        (new TzmoShapeView(page))->SetName("Logo");
        // Registered anew on each pass, with rename captured by reference and read while
        // InheritFromTemplate runs, still within that pass.
        Driver.OnModal([&](TCustomForm& form) {
            auto* dialog = dynamic_cast<TzmoInheritErrorForm*>(&form);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->GetCaption(), "Inherit error");
            EXPECT_TRUE(dialog->DeleteRB->GetChecked()) << "opens with Delete duplicates chosen";
            EXPECT_FALSE(dialog->RenameRB->GetChecked());
            EXPECT_EQ(dialog->DeleteRB->GetCaption(), "Delete duplicates");
            // Delete is already chosen when the dialog opens, so only the rename pass needs a
            // click.
            if (rename)
                Driver.Click(dialog->RenameRB, Point(6, 8));
            EXPECT_EQ(dialog->DeleteDuplicates(), !rename);
            Driver.Click(dialog->OkB, Point(10, 10));
        });
        EXPECT_TRUE(report->InheritFromTemplate(app.filePath("base.zmt")));
        Integer shapes = 0;
        for (TzmoComponent* c : report->AllObjects())
            shapes += dynamic_cast<TzmoShapeView*>(c) != nullptr;
        // Both the base and the report bring one Logo shape: deleting duplicates leaves 1,
        // renaming keeps both, giving 2.
        EXPECT_EQ(shapes, rename ? 2 : 1) << rename;
    }
}
