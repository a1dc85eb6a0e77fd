// The property editors in the designer that the journal preview's Edit
// button opens: measures in centimetres, the paper in centimetres, the
// frame editor from the Frame row, the brush samples, and an event handler
// written from the events tab in "Show template".
#include "JournalReportFixture.h"

#include "zmoClassMemo.h"
#include "zmoClassPages.h"
#include "zmoCodeUtils.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoEditFrame.h"
#include "zmoInsp.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"
#include "zmoSynMemo.h"

namespace {

// Adds the steps shared by the tests below: selecting the title Memo12 in the designer, and
// reaching rows of the object inspector by name so that no test depends on a row's position.
class PropertyEditorsDialogJournalTest : public JournalReportTest {
protected:
    // The cache is cleared first so that GetPage builds the page again; otherwise objects loaded
    // before the designer was used could hide its changes.
    TzmoMemoView* PreviewTitle()
    {
        auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
        store->ClearPageCache();
        return dynamic_cast<TzmoMemoView*>(store->GetPage(0)->FindObject(QStringLiteral("Memo12")));
    }
    TzmoObjectInspector* Click(TzmoDesignerForm& Designer, const TPoint& At)
    {
        Driver.Click(Designer.Workspace(), At);
        // Lets the double-click time run out, so that a following click is not taken as the second
        // half of a double click.
        Driver.Advance(GetDoubleClickTime() + 10);
        return dynamic_cast<TzmoObjectInspector*>(Designer.Inspector);
    }
    using JournalReportTest::Click;
    TzmoObjectInspector* SelectTitle(TzmoDesignerForm& Designer)
    {
        TzmoComponent* memo = Designer.Report->FindObject(QStringLiteral("Memo12"));
        const Extended scale = Designer.Workspace()->Scale;
        // Positions in the report are multiplied by the zoom to get workspace pixels, then moved 5
        // pixels inside the corner. With AbsLeft 40 and a scale of 1.5, the click lands at 60 + 5
        // = 65.
        return Click(Designer, TPoint(Integer(memo->AbsLeft() * scale) + 5, Integer(memo->AbsTop() * scale) + 5));
    }
    Integer ClickRow(TzmoObjectInspector* Inspector, const char* Name, Integer X = 20)
    {
        const Integer row = Inspector->Rows.FindRow(QString::fromLatin1(Name));
        EXPECT_GE(row, 0) << Name;
        // Scrolls towards the row before clicking it. The click's y counts from the top of the
        // whole list, not of the visible part: for row 7 at height 16 the scroll position is 112
        // and y is 116.
        Inspector->Box->GetVertScrollBar()->SetPosition(row * Inspector->RowHeight());
        Driver.ProcessEvents();
        Driver.Click(Inspector->PB, TPoint(X, row * Inspector->RowHeight() + 4));
        return row;
    }
    String Value(TzmoObjectInspector* Inspector, const char* Name)
    {
        return Inspector->Rows.GetRowValue(Inspector->Rows.FindRow(QString::fromLatin1(Name)));
    }
};

} // namespace

TEST_F(PropertyEditorsDialogJournalTest, MeasuresInCentimetresAndTheFrameEditorReachThePreview)
{
    ShowJournal(5);
    // Filled in by the preview callback and compared after WithPreview has returned.
    Extended width = 0;
    TzmoFrameTypes frame;
    Extended frameWidth = 0;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            // The designer callback runs during this click, so the title read afterwards already
            // carries the edits made there.
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            TzmoMemoView* title = PreviewTitle();
            ASSERT_NE(title, nullptr);
            width = title->GetWidth();
            frame = title->GetFrame()->GetTyp();
            frameWidth = title->GetFrame()->GetWidth();
        },
        [&](TzmoDesignerForm& Designer) {
            auto* memo = dynamic_cast<TzmoMemoView*>(Designer.Report->FindObject(QStringLiteral("Memo12")));
            TzmoObjectInspector* inspector = SelectTitle(Designer);
            ASSERT_NE(inspector, nullptr);
            // The memo keeps pixels at 96 to the inch, the inspector shows centimetres with at
            // most two decimals. 96 pixels give 96 / 96 * 254 = 254 hundredths, shown as 2.54.
            EXPECT_EQ(Value(inspector, "Left"), zmoFloatToStr(std::round(memo->GetLeft() / 96 * 254) / 100));
            ClickRow(inspector, "Width");
            Driver.Advance(GetDoubleClickTime() + 10);
            inspector->Edit1->SelectAll();
            // A comma is accepted as the decimal sign. The 3.5 cm become 3.5 * 96 / 2.54, about
            // 132.28 pixels, and read back with a point as 3.50.
            Driver.TypeText(QStringLiteral("3,5"));
            Driver.PressKey(VK_RETURN);
            EXPECT_NEAR(memo->GetWidth(), 3.5 * 96 / 2.54, 1e-6);
            EXPECT_EQ(Value(inspector, "Width"), QStringLiteral("3.50"));

            // The brush list draws a filled and an empty sample.
            ClickRow(inspector, "BrushStyle");
            Driver.Advance(GetDoubleClickTime() + 10);
            Driver.Click(inspector->ComboBtn, TPoint(5, 5));
            TListBox* list = inspector->DropDownList();
            ASSERT_NE(list, nullptr);
            // Taken while the list is open, so both samples are read from one picture.
            const QImage shown = Driver.Grab(list);
            const Integer height = list->GetItemHeight();
            const auto sampleAt = [&](const char* Style) {
                const Integer row = list->GetItems()->IndexOf(QString::fromLatin1(Style));
                // The sample sits in a square at the left end of the row, and its centre is
                // probed. With a height of 16, row 1 is read at x 8, y 24.
                return shown.pixelColor(height / 2, row * height + height / 2);
            };
            EXPECT_EQ(sampleAt("bsSolid"), QColor(Qt::black));
            EXPECT_NE(sampleAt("bsClear"), QColor(Qt::black));
            // Leaves the list without choosing a style, so the memo's brush is not part of what is
            // compared later.
            Driver.PressKey(VK_ESCAPE);
            Designer.Show();
            Driver.ProcessEvents();

            // The Frame row's button opens the frame editor.
            ClickRow(inspector, "Frame");
            Driver.Advance(GetDoubleClickTime() + 10);
            // The frame dialog is handled by the last callback during this click, so the memo's
            // frame can be checked on the next line.
            Driver.Click(inspector->EditBtn, TPoint(3, 3));
            EXPECT_EQ(memo->GetFrame()->GetTyp(), (TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
            EXPECT_EQ(memo->GetFrame()->GetWidth(), 2);
            EXPECT_TRUE(Designer.GetModified());

            // The empty page shows its paper in centimetres.
            TzmoObjectInspector* pageRows = Click(Designer, TPoint(3, 3));
            EXPECT_EQ(pageRows->ObjectsCB->GetText().section(u':', 0, 0), Designer.Page->GetName());
            EXPECT_EQ(Value(pageRows, "PaperWidth"), QStringLiteral("21"));

            // The answer must be queued before Close, which asks about the unsaved changes. Yes
            // carries them to the preview; without it the width and frame read there would be the
            // old ones.
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        },
        [&](TCustomForm& Form) {
            auto& dialog = dynamic_cast<TzmoFrameEditorForm&>(Form);
            dialog.FrameAllB->Click();
            dialog.FrameWidthCB->SetText(QStringLiteral("2"));
            // Called directly so that the dialog takes over the width just put into its box before
            // OK is pressed.
            dialog.ControlClick(dialog.FrameWidthCB);
            dialog.OkB->Click();
        });
    // These values come from the preview's page, so they show that the edits left the designer and
    // did not merely change its own copy.
    EXPECT_NEAR(width, 3.5 * 96 / 2.54, 1e-6);
    EXPECT_EQ(frame, (TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
    EXPECT_EQ(frameWidth, 2);
}

TEST_F(PropertyEditorsDialogJournalTest, AnEventRowWritesItsHandlerInShowTemplate)
{
    ShowJournal(5);
    String firstLine;
    TPoint caret;
    bool codePage = false;
    // Clicks the hidden menu's first item directly, which opens the template in the designer
    // instead of the single page.
    WithPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                 [&](TzmoDesignerForm& Designer) {
                     TzmoObjectInspector* inspector = SelectTitle(Designer);
                     ASSERT_NE(inspector, nullptr);
                     TTabControl* tabs = inspector->TabControl;
                     const Integer y = tabs->GetHeight() / 2;
                     Integer x = 0;
                     // Tab widths depend on their captions, so the strip is searched pixel by
                     // pixel for the start of the second tab, index 1; the click then goes 3
                     // pixels inside it.
                     while (x < tabs->GetWidth() && tabs->IndexOfTabAt(x, y) != 1)
                         ++x;
                     Driver.Click(tabs, TPoint(x + 3, y));
                     // No time is advanced after this click, unlike in the test above: it has to
                     // pair with the next one as a double click, and a pause would leave two
                     // single clicks that write no handler.
                     ClickRow(inspector, "OnBeforePrint");
                     // The second click of the double click lands on the value.
                     Driver.Click(inspector->Edit1, TPoint(5, 5));
                     // With the code page showing, the designer has no current report page, so a
                     // null Page tells that it switched to the script.
                     codePage = Designer.Page == nullptr;
                     TStrings* code = Designer.CodeEditor()->GetLines();
                     const Integer header =
                         zmoFindEventHandler(code, Designer.Report->ScriptLanguage, "Memo12OnBeforePrint");
                     // A negative index means the handler was not found; the text then stays empty
                     // and the check after the preview fails without reading a line that does not
                     // exist.
                     firstLine = header >= 0 ? code->GetStrings(header) : String();
                     caret = Designer.CodeEditor()->GetCaretPos();
                     // The caret is expected inside the new handler's body, ready for typing: with
                     // the header at index 4, at column 3 and row 7.
                     EXPECT_EQ(caret, TPoint(3, header + 3));
                     Designer.Close();
                 },
                 [](TCustomForm&) {});
    EXPECT_TRUE(codePage);
    EXPECT_TRUE(firstLine.contains(QStringLiteral("Memo12OnBeforePrint"))) << firstLine.toStdString();
}
