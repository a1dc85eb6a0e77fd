// The object inspector in the designer that the journal preview's Edit
// button opens: the title memo's properties changed through it, kept with
// "Yes", show on the preview page; the events tab only in "Show template".
#include "JournalReportFixture.h"

#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoInsp.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"
#include "zmoUtils.h"
#include <QApplication>
#include <QWidget>

namespace {

class InspectorJournalTest : public JournalReportTest {
protected:
    // The page cache is emptied first, so page 0 is fetched anew and shows the report as it is
    // now. Callers copy the values they need from the memo and call this again after a change,
    // instead of holding on to the earlier pointer.
    TzmoMemoView* PreviewTitle()
    {
        auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
        store->ClearPageCache();
        return dynamic_cast<TzmoMemoView*>(store->GetPage(0)->FindObject(QStringLiteral("Memo12")));
    }
    // A click on the title memo in the designer's workspace; its inspector.
    TzmoObjectInspector* SelectTitle(TzmoDesignerForm& Designer)
    {
        TzmoDesignerWorkspace* space = Designer.Workspace();
        TzmoComponent* memo = Designer.Report->FindObject(QStringLiteral("Memo12"));
        EXPECT_NE(memo, nullptr);
        // The memo's position is in report units, so it is multiplied by the workspace's zoom,
        // then moved 5 pixels inward to land inside the memo and not on its edge. At scale 1.5 a
        // memo at 100 is clicked at 155.
        const TPoint at(Integer(memo->AbsLeft() * space->Scale) + 5, Integer(memo->AbsTop() * space->Scale) + 5);
        Driver.Click(space, at);
        // Waiting longer than the double-click time keeps the next click from being paired with
        // this one as a double click.
        Driver.Advance(GetDoubleClickTime() + 10);
        return dynamic_cast<TzmoObjectInspector*>(Designer.Inspector);
    }
    // Clicks a property row found by name. The row's top in PB is its index times the row height,
    // and 4 pixels more lands inside it: row 3 with a height of 20 is clicked at 64. X picks the
    // side, left of Rows.SplitPos for the name and right of it for the value.
    void ClickRow(TzmoObjectInspector* Inspector, const char* Name, Integer X)
    {
        const Integer row = Inspector->Rows.FindRow(QString::fromLatin1(Name));
        ASSERT_GE(row, 0) << Name;
        // Scrolled into view, as the user would.
        Inspector->Box->GetVertScrollBar()->SetPosition(row * Inspector->RowHeight());
        Driver.ProcessEvents();
        Driver.Click(Inspector->PB, TPoint(X, row * Inspector->RowHeight() + 4));
        Driver.Advance(GetDoubleClickTime() + 10);
    }
    // Clicking the name selects the row, which puts its value in Edit1; selecting all makes the
    // typed text replace that value, and Return commits it.
    void TypeInto(TzmoObjectInspector* Inspector, const char* Name, const String& Text)
    {
        ClickRow(Inspector, Name, 20);
        Inspector->Edit1->SelectAll();
        Driver.TypeText(Text);
        Driver.PressKey(VK_RETURN);
    }
    // The events tab clicked; True when it became the current tab.
    bool ChooseEvents(TzmoObjectInspector* Inspector)
    {
        TTabControl* tabs = Inspector->TabControl;
        const Integer y = tabs->GetHeight() / 2;
        Integer x = 0;
        // Looks along the middle of the tab strip for the first pixel of the tab with index 1.
        // Without such a tab x ends at the strip's width, the click falls past the tabs, and the
        // current tab stays as it was, so the result is false.
        while (x < tabs->GetWidth() && tabs->IndexOfTabAt(x, y) != 1)
            ++x;
        Driver.Click(tabs, TPoint(x + 3, y));
        return tabs->GetTabIndex() == 1;
    }
};

} // namespace

TEST_F(InspectorJournalTest, TheTitleChangedInTheInspectorShowsOnThePreviewPage)
{
    ShowJournal(5);
    // Two centimetres in pixels.
    const Extended TwoCentimetres = 2 * 96 / 2.54;
    // These live outside the callbacks so that they can be compared after both windows have
    // closed. The starting values also fail the last checks if the preview callback stops early: 0
    // is not near 75.59, and haLeft is not haRight.
    Extended afterTop = 0;
    Extended afterWidth = 0;
    TzmoHAlign afterAlign = haLeft;
    Extended width = 0;
    TzmoHAlign align = haLeft;
    Extended top = 0;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            TzmoMemoView* title = PreviewTitle();
            ASSERT_NE(title, nullptr);
            top = title->GetTop();
            align = title->HAlign;
            width = title->GetWidth();
            // This click opens the designer, and the second callback does its work there before
            // the click returns. The title read afterwards therefore already carries the changes
            // that were kept.
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            TzmoMemoView* changed = PreviewTitle();
            ASSERT_NE(changed, nullptr);
            afterTop = changed->GetTop();
            afterAlign = changed->HAlign;
            afterWidth = changed->GetWidth();
        },
        [&](TzmoDesignerForm& Designer) {
            TzmoObjectInspector* inspector = SelectTitle(Designer);
            ASSERT_NE(inspector, nullptr);
            EXPECT_EQ(inspector->ObjectsCB->GetText(), QStringLiteral("Memo12: TzmoMemoView"));
            auto* memo = dynamic_cast<TzmoMemoView*>(Designer.Report->FindObject(QStringLiteral("Memo12")));
            const Extended oldWidth = memo->GetWidth();

            // The designer shows centimetres.
            TypeInto(inspector, "Top", QStringLiteral("2"));
            // The inspector takes 2 as centimetres, while the memo keeps pixels at 96 to the inch:
            // 2 * 96 / 2.54 is about 75.59.
            EXPECT_NEAR(memo->GetTop(), TwoCentimetres, 1e-6);
            EXPECT_TRUE(Designer.GetModified());
            const bool wrapped = memo->WordWrap;
            // One click on the value side is enough to flip a Boolean property, so the check
            // compares with the earlier value and needs no assumption about the title's setting.
            ClickRow(inspector, "WordWrap", inspector->Rows.SplitPos + 5);
            EXPECT_NE(memo->WordWrap, wrapped);

            ClickRow(inspector, "HAlign", 20);
            Driver.Advance(500);
            Driver.Click(inspector->ComboBtn, TPoint(5, 5));
            TListBox* list = inspector->DropDownList();
            ASSERT_NE(list, nullptr);
            const Integer centre = list->GetItems()->IndexOf(QStringLiteral("haRight"));
            Integer y = 0;
            // Moves down the list a pixel at a time until the item under the pointer is the one at
            // index centre, which holds the position of haRight; the click then goes 2 pixels
            // further, inside that item.
            while (y < list->GetHeight() && list->ItemAtPos(TPoint(10, y), true) != centre)
                ++y;
            Driver.Click(list, TPoint(10, y + 2));
            EXPECT_EQ(memo->HAlign, haRight);
            // The list gone, the window system gives the designer the activation back.
            Designer.Show();
            Driver.ProcessEvents();

            // The answer has to be queued before the typing, because the message box opens while
            // Return is being handled.
            Driver.AnswerMessageBoxes({IDOK});
            TypeInto(inspector, "Width", QStringLiteral("12x"));
            ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
            EXPECT_EQ(memo->GetWidth(), oldWidth);
            // After the refusal the editor shows the old width again, in centimetres: a memo 96
            // pixels wide would read 2.54. The tolerance of 0.01 leaves room for rounding in the
            // displayed text.
            EXPECT_NEAR(zmoStrToFloat(inspector->Edit1->GetText()), oldWidth / 96 * 2.54, 0.01);

            EXPECT_FALSE(ChooseEvents(inspector)) << "no events for a preview page";

            Driver.MessageBoxes.clear();
            Driver.TakeAlarms(); // the refused width, looked at above
            // Closing a modified designer asks whether to keep the changes, so Yes must be waiting
            // before Close is called.
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        });
    // The title must not have been at two centimetres or right-aligned to begin with, otherwise
    // the checks below would pass without any change having reached the page.
    EXPECT_GT(std::abs(top - TwoCentimetres), 1);
    EXPECT_NE(align, haRight);
    EXPECT_NEAR(afterTop, TwoCentimetres, 1e-6);
    EXPECT_EQ(afterAlign, haRight);
    EXPECT_EQ(afterWidth, width);
}

TEST_F(InspectorJournalTest, ShowTemplateListsTheEventRows)
{
    ShowJournal(5);
    std::vector<String> events;
    // The first item of the hidden menu opens the designer on the template itself and not on a
    // finished page, which is why the events tab can be chosen here.
    WithPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                [&](TzmoDesignerForm& Designer) {
                    TzmoObjectInspector* inspector = SelectTitle(Designer);
                    ASSERT_NE(inspector, nullptr);
                    EXPECT_TRUE(ChooseEvents(inspector));
                    // Rows holds the rows of the current tab, so it is read only after the events
                    // tab was chosen. Nothing was modified, so no answer is queued for the
                    // closing.
                    for (Integer row = 0; row < inspector->Rows.RowCount(); ++row)
                        events.push_back(inspector->Rows.GetRowName(row));
                    Designer.Close();
                });
    EXPECT_EQ(events, (std::vector<String>{QStringLiteral("OnAfterData"), QStringLiteral("OnAfterPrint"),
                                           QStringLiteral("OnBeforePrint"), QStringLiteral("OnPreviewClick")}));
}
