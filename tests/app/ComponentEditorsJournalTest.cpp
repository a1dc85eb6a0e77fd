// The component editors of the journal's report objects in the designer
// that the preview's Edit button opens: the title memo's menu items and
// its Word Wrap kept on the preview page; in "Show template" the master
// data band's dialog (the journal's report lists no data sets of its own)
// and menu items.
#include "JournalReportFixture.h"

#include "Menus.h"
#include "zmoClassBands.h"
#include "zmoClassMemo.h"
#include "zmoDesgn.h"
#include "zmoDesgnEditors.h"
#include "zmoEditDataBand.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"

namespace {

// EditorOf gives an editor bound to Menu; a test then calls GetMenuItems to fill that menu and
// Items to read it. A new call to EditorOf empties the menu again.
class ComponentEditorsJournalTest : public JournalReportTest {
protected:
    // The editor of Object as the designer makes it for the selection.
    std::unique_ptr<TzmoComponentEditor> EditorOf(TzmoDesignerForm& Designer, TzmoComponent* Object)
    {
        Designer.SelectedObjects()->Clear();
        Designer.SelectedObjects()->Add(Object);
        Menu.GetItems()->Clear();
        return zmoComponentEditors()->GetComponentEditor(Object, &Designer, &Menu);
    }
    // Captions in menu order, with " *" added to checked items, so a position in this list is also
    // the item's index in Menu.
    QStringList Items()
    {
        QStringList items;
        for (Integer i = 0; i < Menu.GetItems()->Count(); ++i) {
            TMenuItem* item = Menu.GetItems()->Items(i);
            items << item->GetCaption() + (item->GetChecked() ? QStringLiteral(" *") : QString());
        }
        return items;
    }

    // A member because the editors are handed its address; it outlives those the tests hold as
    // locals.
    TPopupMenu Menu{nullptr};
};

} // namespace

TEST_F(ComponentEditorsJournalTest, TheTitlesWordWrapChangedFromItsMenuReachesThePreview)
{
    ShowJournal(5);
    // Starts as true, the failing value, so the test cannot pass if the preview is never read
    // back.
    bool wrapped = true;
    QStringList items;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            // The designer is modal: the second callback runs inside this click, and the lines
            // below see the page after the designer has closed.
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
            // Drops cached pages so that GetPage(0) has to fetch the page anew, with the saved
            // change.
            store->ClearPageCache();
            auto* title = dynamic_cast<TzmoMemoView*>(store->GetPage(0)->FindObject(QStringLiteral("Memo12")));
            // A failed ASSERT leaves only this lambda; wrapped then stays true and the last check
            // of the test fails as well.
            ASSERT_NE(title, nullptr);
            wrapped = title->WordWrap;
        },
        [&](TzmoDesignerForm& Designer) {
            auto* title = dynamic_cast<TzmoMemoView*>(Designer.Report->FindObject(QStringLiteral("Memo12")));
            ASSERT_NE(title, nullptr);
            const bool before = title->WordWrap;
            auto editor = EditorOf(Designer, title);
            editor->GetMenuItems();
            items = Items();
            // The match is on the whole string: with wrapping on, only "自动换行 *" fits. A missing
            // item gives -1, which the next line stops before it is used as an index.
            const Integer wordWrap = items.indexOf(before ? "自动换行 *" : "自动换行");
            ASSERT_GE(wordWrap, 0);
            TMenuItem* item = Menu.GetItems()->Items(wordWrap);
            // Execute takes the item's tag and the wanted state, not the current one: a checked
            // item passes false and turns wrapping off.
            EXPECT_TRUE(editor->Execute(item->GetTag(), !item->GetChecked()));
            EXPECT_NE(title->WordWrap, before);
            Designer.SetModified(true);
            // The answer must be queued before Close, which asks whether to keep the changes; Yes
            // carries the edit back to the preview.
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        });
    EXPECT_TRUE(items.contains("伸展"));
    EXPECT_TRUE(items.contains("可见 *"));
    EXPECT_TRUE(items.contains("可打印 *"));
    EXPECT_FALSE(wrapped) << "the journal's title wraps; its menu turned it off";
}

TEST_F(ComponentEditorsJournalTest, TheMasterDataBandOffersItsDataSetsAndOptionsInShowTemplate)
{
    ShowJournal(5);
    QStringList rows;
    QStringList items;
    // The dialog's first row stands for no data set; the report's own names follow it.
    QStringList dataSets{"[未指定]"};
    // One handler serves three nested windows: the preview opens the designer on the template, and
    // the designer's Edit call opens the band's dialog. Each inner window is handled before the
    // outer branch goes on.
    Driver.OnModal([&](TCustomForm& Form) {
        if (auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form)) {
            auto* band = dynamic_cast<TzmoDataBand*>(designer->Report->FindObject(QStringLiteral("MasterData1")));
            ASSERT_NE(band, nullptr);
            auto editor = EditorOf(*designer, band);
            ASSERT_TRUE(editor->HasEditor());
            TStringList names;
            designer->Report->GetDatasetList(&names, false);
            // The rows are compared in order, so the names are sorted as the dialog lists them.
            names.Sort();
            for (Integer i = 0; i < names.GetCount(); ++i)
                dataSets << names.GetStrings(i);
            EXPECT_FALSE(editor->Edit()) << "cancelled";
            editor->GetMenuItems();
            items = Items();
            designer->Close();
        } else if (auto* dialog = dynamic_cast<TzmoDataBandEditorForm*>(&Form)) {
            // Only reads the list and chooses nothing, which is why Edit returns false in the
            // designer branch.
            for (Integer i = 0; i < dialog->DatasetsLB->GetItems()->GetCount(); ++i)
                rows << dialog->DatasetsLB->GetItems()->GetStrings(i);
        } else if (auto* preview = dynamic_cast<TzmoPreviewForm*>(&Form)) {
            Driver.Advance(60);
            Driver.ProcessEvents();
            preview->HiddenMenu->GetItems()->Items(0)->Click();
        }
    });
    Click(Form5->ToolButton1);
    // The handler refers to this test's locals, so it is removed before they go away.
    Driver.OnModal(nullptr);
    // Fails too if the dialog never opened, since rows would be empty while dataSets holds at
    // least one entry.
    EXPECT_EQ(rows, dataSets);
    EXPECT_TRUE(items.contains("明细为空时也打印"));
    EXPECT_TRUE(items.contains("开始新页"));
}
