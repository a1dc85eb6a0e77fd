// The journal report's preview opens the designer: its Edit button on the
// page shown, "Show template" on the template pages; what the user changes
// and keeps there shows in the preview.
#include "Clipbrd.h"
#include "Docking.h"
#include "IniFiles.h"
#include "JournalReportFixture.h"

#include "Math.h"

#include "zmoClipboard.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerStatus.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"
#include "zmoRes.h"

namespace {

// Links the two sides the tests compare: the helpers that measure read the first prepared page
// from the report's page store, while DragTitle works the designer by mouse events in its
// workspace. A test measures, lets the designer change something and close, then measures again.
class DesignerJournalTest : public JournalReportTest {
protected:
    // The title memo's left edge on the first prepared page.
    Extended TitleLeft()
    {
        auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
        // The cache is emptied before the page is fetched, so the edge is measured on the page as
        // now stored and not on an object loaded before an edit.
        store->ClearPageCache();
        return store->GetPage(0)->FindObject(QStringLiteral("Memo12"))->GetLeft();
    }
    // The rows of the first prepared page.
    Integer PreparedRows()
    {
        auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
        store->ClearPageCache();
        // Each journal row prepares a memo named Memo2, so counting that name counts rows: a
        // journal of five gives 5.
        Integer rows = 0;
        for (TzmoComponent* object : store->GetPage(0)->AllObjects())
            rows += object->GetName() == QStringLiteral("Memo2");
        return rows;
    }
    // Drags the title memo 10 mm to the right in the designer's workspace.
    void DragTitle(TzmoDesignerForm& Designer)
    {
        TzmoDesignerWorkspace* space = Designer.Workspace();
        TzmoComponent* memo = Designer.Report->FindObject(QStringLiteral("Memo12"));
        ASSERT_NE(memo, nullptr);
        // Logical units times Scale give workspace pixels, and 5 more land inside the memo instead
        // of on its corner. With an edge at 100 and a scale of 1.5 the press is at 155.
        const TPoint from(Integer(memo->AbsLeft() * space->Scale) + 5, Integer(memo->AbsTop() * space->Scale) + 5);
        // Whole pixels that stand for 10 mm at the current scale.
        const Integer step = Integer(Round(10 * jq01cm * space->Scale));
        Driver.MouseDown(space, from);
        // The pointer travels in steps of 4 pixels with the left button held, as a hand would move
        // it. For a step of 38 the loop ends at 36, and the move after it covers the last 2
        // pixels.
        for (Integer x = 4; x <= step; x += 4)
            Driver.MouseMove(space, TPoint(from.X + x, from.Y), {ssLeft});
        Driver.MouseMove(space, TPoint(from.X + step, from.Y), {ssLeft});
        Driver.MouseUp(space, TPoint(from.X + step, from.Y));
    }
};

} // namespace

TEST_F(DesignerJournalTest, EditOpensTheDesignerOnThePageAndKeepsWhatTheUserKeeps)
{
    ShowJournal(5);
    // A first preview that never opens the designer gives the untouched edge each case is compared
    // with; hence the empty second callback.
    const Extended before = [&] {
        Extended left = 0;
        WithPreview([&](TzmoPreviewForm&) { left = TitleLeft(); }, [](TzmoDesignerForm&) {});
        return left;
    }();

    struct Case {
        const char* Name;
        bool Drag;
        Integer Answer;
        bool Asked;
        bool Moved;
    };
    // Asked tells whether closing should bring up the save question, Moved whether the preview
    // should show the drag. The answer of the unchanged case is never queued, since nothing is
    // modified there.
    for (const Case& c : {Case{"unchanged", false, IDYES, false, false}, Case{"no", true, IDNO, true, false},
                          Case{"yes", true, IDYES, true, true}}) {
        // The recorded boxes are cleared each round, so the count and the entry at index 0 checked
        // below belong to this case alone.
        Driver.MessageBoxes.clear();
        Extended after = 0;
        Integer rows = 0;
        bool onPage = false;
        WithPreview(
            [&](TzmoPreviewForm& Preview) {
                ASSERT_TRUE(Preview.DesignerB->GetVisible());
                // The click returns only when the designer has closed, so the two measurements
                // after it see what was kept or dropped.
                Driver.Click(Preview.DesignerB, TPoint(5, 5));
                after = TitleLeft();
                rows = PreparedRows();
            },
            [&](TzmoDesignerForm& Designer) {
                onPage = Designer.IsPreviewDesigner && Designer.Page &&
                         Designer.Page->FindObject(QStringLiteral("Memo12"));
                // Every row of the page, though their memos share names.
                Integer dates = 0;
                for (TzmoComponent* object : Designer.Page->AllObjects())
                    dates += object->GetName() == QStringLiteral("Memo2");
                EXPECT_EQ(dates, 5) << c.Name;
                if (c.Drag)
                    DragTitle(Designer);
                // An answer is queued only when the question will come, so none is left over for a
                // later round.
                if (Designer.GetModified())
                    Driver.AnswerMessageBoxes({c.Answer});
                Designer.Close();
            });
        EXPECT_TRUE(onPage) << c.Name;
        ASSERT_EQ(Driver.MessageBoxes.size(), c.Asked ? 1u : 0u) << c.Name << (Driver.MessageBoxes.empty() ? "" : Driver.MessageBoxes[0].Text.toStdString());
        if (c.Asked)
            EXPECT_EQ(Driver.MessageBoxes[0].Text, QStringLiteral(u"保存对预览页的修改吗?"));
        // The drag moves by whole pixels, so 10 mm is reached only approximately and 4 units are
        // allowed either way. An unmoved title must match exactly.
        if (c.Moved)
            EXPECT_NEAR(after - before, 10 * jq01cm, 4) << c.Name;
        else
            EXPECT_EQ(after, before) << c.Name;
        EXPECT_EQ(rows, 5) << c.Name << ": the rows stay on the page";
    }
}

TEST_F(DesignerJournalTest, ShowTemplateChangesThePagesBuiltAfterwards)
{
    ShowJournal(5);
    Extended before = 0;
    Extended after = 0;
    Integer templatePages = 0;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            // Both measurements are taken in one preview, on either side of the click that shows
            // the designer and waits for it to close.
            before = TitleLeft();
            Preview.HiddenMenu->GetItems()->Items(0)->Click();
            after = TitleLeft();
        },
        [&](TzmoDesignerForm& Designer) {
            EXPECT_FALSE(Designer.IsPreviewDesigner);
            for (TzmoComponent* object : Designer.Report->Objects())
                templatePages += ObjectCast<TzmoReportPage>(object) != nullptr;
            // A drag is one change to undo; another program's text is no
            // report object to paste.
            const Integer snapshots = Designer.UndoBuffer()->UndoCount();
            // The drag sends many mouse moves, yet the undo count may grow by one only. It also
            // leaves the title selected for the Copy that follows.
            DragTitle(Designer);
            EXPECT_EQ(Designer.UndoBuffer()->UndoCount(), snapshots + 1);
            Designer.ObjectClipboard()->Copy();
            EXPECT_TRUE(Designer.ObjectClipboard()->PasteAvailable());
            // Plain text replaces the copied object, so the clipboard is filled but paste must
            // still be refused: the content counts, not its mere presence.
            Clipboard()->SetAsText(QStringLiteral(u"另一个程序的文字"));
            EXPECT_FALSE(Designer.ObjectClipboard()->PasteAvailable());
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        });
    // The designer was given the template's single page, not the prepared pages of the preview.
    EXPECT_EQ(templatePages, 1);
    EXPECT_NEAR(after - before, 10 * jq01cm, 4);
}

TEST_F(DesignerJournalTest, TheToolbarsFormatTheTitleAndTheStatusBarTellsWhereItIs)
{
    ShowJournal(5);
    TzmoMemoView* title = nullptr;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            // The page is read again once the designer has closed; these four checks match the
            // three buttons and the frame width set in the second callback.
            auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
            store->ClearPageCache();
            title = ObjectCast<TzmoMemoView>(store->GetPage(0)->FindObject(QStringLiteral("Memo12")));
            ASSERT_NE(title, nullptr);
            EXPECT_TRUE(title->GetFont()->GetStyle().Contains(fsItalic));
            EXPECT_EQ(title->HAlign, haCenter);
            EXPECT_TRUE(title->GetFrame()->GetTyp().Contains(ftBottom));
            EXPECT_EQ(title->GetFrame()->GetWidth(), 2);
        },
        [&](TzmoDesignerForm& Designer) {
            TzmoDesignerWorkspace* space = Designer.Workspace();
            TzmoComponent* memo = Designer.Report->FindObject(QStringLiteral("Memo12"));
            // Selects the title: the status bar texts describe the selection, and the toolbar
            // buttons below format it.
            Driver.Click(space, TPoint(Integer(memo->AbsLeft() * space->Scale) + 5,
                                       Integer(memo->AbsTop() * space->Scale) + 5));
            EXPECT_EQ(Designer.StatusBar->GetPanels()->Items(0)->GetText(), zmoResources()->Get(QStringLiteral("dsCm")));
            EXPECT_FALSE(Designer.Status()->PositionText().isEmpty());
            EXPECT_FALSE(Designer.Status()->SizeText().isEmpty());
            // The double click has to fall on the first panel, the one showing the unit, to switch
            // from centimetres to inches.
            const TRect units = Designer.StatusBar->PanelRect(0);
            Driver.DoubleClick(Designer.StatusBar, TPoint(units.Left + 5, units.Top + 5));
            EXPECT_EQ(Designer.CurrentUnits, 1) << "inches";

            for (TToolButton* button : {Designer.ItalicB, Designer.TextAlignCenterB, Designer.FrameBottomB})
                Driver.Click(button, TPoint(5, 5));
            Designer.FrameWidthCB->SetItemIndex(4);
            // The item was chosen in code and not by the user, so the handler is called directly
            // to apply it. Index 4 is the entry the preview check expects as a width of 2.
            Designer.ToolButtonClick(Designer.FrameWidthCB);
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        });
    // The caller owns the settings file object it gets here, hence the unique_ptr.
    std::unique_ptr<TCustomIniFile> store(Report()->GetIniFile());
    EXPECT_FALSE(store->SectionExists(QStringLiteral("Form4.TzmoDesignerForm")))
        << "the preview's designer keeps no settings";
}

TEST_F(DesignerJournalTest, AMovedToolbarAndAGridStepComeBackInTheNextDesigner)
{
    ShowJournal(5);
    // The first round changes the settings and closes the designer; the second opens a new preview
    // and a new designer, which can know the changes only from what was stored in between.
    for (const bool first : {true, false})
        WithPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                    [&](TzmoDesignerForm& Designer) {
                        if (first) {
                            // Takes the toolbar out of its dock into a floating window of 300 by
                            // 27 pixels.
                            ManualFloat(Designer.FrameTB, Rect(300, 200, 600, 227));
                            Designer.Grid1 = 0.25;
                        } else {
                            EXPECT_EQ(Designer.Grid1, 0.25);
                            EXPECT_NE(FloatingDockHost(Designer.FrameTB), nullptr) << "still floating";
                        }
                        Designer.Close();
                    });
}

// The query window's designer settings: the page and the template
// designer work under restricted settings of their own with its defaults,
// after which the window's are current again.
TEST_F(DesignerJournalTest, TheTemplateDesignerUsesTheWindowsDesignerSettings)
{
    TzmoDesigner* settings = Form5->zmoDesigner1;
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->DefaultScriptLanguage, QStringLiteral("PascalScript"));
    EXPECT_EQ(settings->GetDefaultFont()->GetName(), QStringLiteral("Arial"));
    // A negative height measures the characters without the leading above them, in pixels: 10
    // points at 96 dots per inch are 10 * 96 / 72, about 13.
    EXPECT_EQ(settings->GetDefaultFont()->GetHeight(), -13);
    for (Extended margin : {settings->DefaultLeftMargin, settings->DefaultRightMargin, settings->DefaultTopMargin,
                            settings->DefaultBottomMargin})
        EXPECT_EQ(margin, 10);
    EXPECT_EQ(settings->DefaultPaperSize, 9);
    EXPECT_EQ(settings->DefaultOrientation, poPortrait);
    EXPECT_EQ(settings->Restrictions.Mask(), 0u);
    EXPECT_FALSE(settings->RTLLanguage);

    ShowJournal(3);
    // Gets one entry per designer opened, the page designer first and the template designer
    // second, so a size of 2 proves that both ran.
    std::vector<TzmoDesigner*> current;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            Driver.ProcessEvents();
            Preview.HiddenMenu->GetItems()->Items(0)->Click();
            Driver.ProcessEvents();
        },
        [&](TzmoDesignerForm& Designer) {
            // Asked while the designer is open, because its own settings are current only until it
            // closes. The final check then finds the window's settings back in place.
            TzmoDesigner* shown = zmoCurrentDesigner();
            current.push_back(shown);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->GetDefaultFont()->GetHeight(), -13);
            EXPECT_EQ(shown->DefaultPaperSize, 9);
            EXPECT_EQ(shown->DefaultLeftMargin, 10);
            Designer.Close();
        });
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(zmoCurrentDesigner(), settings);
}
