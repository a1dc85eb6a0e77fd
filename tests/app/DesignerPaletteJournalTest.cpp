// The designer's palette and page tabs on the journal report: from the
// preview's Edit button the palette's tools zoom and write a new memo that
// the preview then prints; from "Show template" the tabs list the
// template's pages, which cannot be added to or reordered there.
#include "JournalReportFixture.h"

#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoPreview.h"
#include "zmoPreviewPages.h"

#include <QTabBar>

namespace {

class DesignerPaletteJournalTest : public JournalReportTest {
protected:
    // The memo texts of the first prepared page.
    QStringList PreparedTexts()
    {
        auto* store = dynamic_cast<TzmoPreviewPages*>(Report()->PreviewPages());
        store->ClearPageCache();
        QStringList texts;
        for (TzmoComponent* object : store->GetPage(0)->AllObjects())
            if (auto* memo = ObjectCast<TzmoCustomMemoView>(object))
                texts << memo->GetText().trimmed();
        return texts;
    }
    void Press(TzmoDesignerForm& Designer, const char* Button)
    {
        Driver.Click(static_cast<TControl*>(Designer.FindComponent(QString::fromLatin1(Button))), TPoint(5, 5));
    }
    static QStringList VisibleTools(TzmoDesignerForm& Designer)
    {
        QStringList names;
        for (Integer i = 0; i < Designer.ObjectsTB1->ButtonCount(); ++i)
            if (TToolButton* button = Designer.ObjectsTB1->Buttons(i); button->GetVisible())
                names << button->GetName();
        return names;
    }
    static TPoint TabCentre(TzmoDesignerForm& Designer, Integer Tab)
    {
        const QRect r = static_cast<QTabBar*>(Designer.TabControl->Widget())->tabRect(Tab);
        return TPoint(r.center().x(), r.center().y());
    }
};

} // namespace

TEST_F(DesignerPaletteJournalTest, ZoomAndTextToolsFromThePreviewsEditButton)
{
    ShowJournal(5);
    QStringList texts;
    WithPreview(
        [&](TzmoPreviewForm& Preview) {
            Driver.Click(Preview.DesignerB, TPoint(5, 5));
            texts = PreparedTexts();
        },
        [&](TzmoDesignerForm& Designer) {
            EXPECT_EQ(VisibleTools(Designer).mid(0, 6),
                      (QStringList{"ObjectSelectB", "HandToolB", "ZoomToolB", "TextToolB", "FormatToolB",
                                   "ObjectBandB"}));
            TzmoDesignerWorkspace* space = Designer.Workspace();
            Press(Designer, "ZoomToolB");
            Driver.Click(space, TPoint(100, 100));
            EXPECT_EQ(Designer.Scale, 2);
            EXPECT_EQ(space->Scale, 2);
            Designer.SetScale(1);

            // Below the rows the Edit Text tool draws a memo and edits it.
            Extended bottom = 0;
            for (TzmoComponent* object : Designer.Page->AllObjects())
                bottom = std::max(bottom, object->AbsTop() + object->GetHeight());
            const TPoint from(40, Integer(bottom) + 20);
            // Written in place alone: "edit after insert" would open the
            // memo editor over it first.
            Designer.EditAfterInsert = false;
            Press(Designer, "TextToolB");
            Driver.MouseDown(space, from);
            Driver.MouseMove(space, TPoint(from.X + 120, from.Y + 22), {ssLeft});
            Driver.MouseUp(space, TPoint(from.X + 120, from.Y + 22));
            ASSERT_TRUE(space->InplaceMemo->GetVisible());
            Driver.TypeText(QStringLiteral(u"审核："));
            Press(Designer, "ObjectSelectB");
            Driver.Click(space, TPoint(from.X + 300, from.Y + 100));
            EXPECT_FALSE(space->InplaceMemo->GetVisible());
            Driver.AnswerMessageBoxes({IDYES});
            Designer.Close();
        });
    EXPECT_TRUE(texts.contains(QStringLiteral(u"审核："))) << texts.join(u'|').toStdString();
}

TEST_F(DesignerPaletteJournalTest, TemplateTabsListItsPagesWhichStayAsTheyAre)
{
    ShowJournal(5);
    WithPreview(
        [&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
        [&](TzmoDesignerForm& Designer) {
            TStrings* tabs = Designer.TabControl->GetTabs();
            // The code tab and the data page's tab in the program's language.
            QStringList expected{QStringLiteral(u"代码"), QStringLiteral(u"数据")};
            for (Integer i = 1; i < Designer.Report->PagesCount(); ++i)
                expected << Designer.Report->Pages(i)->GetName();
            QStringList shown;
            for (Integer i = 0; i < tabs->GetCount(); ++i)
                shown << tabs->GetStrings(i);
            EXPECT_EQ(shown, expected);

            // The template's pages cannot be added to here; the one report
            // page's tab dropped on the data page's moves nothing.
            auto* newPage = static_cast<TCustomAction*>(Designer.FindComponent(QStringLiteral("NewPageCmd")));
            EXPECT_FALSE(newPage->GetEnabled());
            newPage->Execute();
            EXPECT_EQ(tabs->GetCount(), expected.size());
            const Integer last = tabs->GetCount() - 1;
            const TPoint from = TabCentre(Designer, last), to = TabCentre(Designer, last - 1);
            Driver.MouseDown(Designer.TabControl, from);
            Driver.MouseMove(Designer.TabControl, TPoint(from.X - 1, from.Y), {ssLeft});
            Driver.MouseMove(Designer.TabControl, to, {ssLeft});
            Driver.MouseUp(Designer.TabControl, to);
            EXPECT_EQ(Designer.Report->Pages(0)->GetName(), QStringLiteral("Data"));
            for (Integer i = 1; i < Designer.Report->PagesCount(); ++i)
                EXPECT_EQ(Designer.Report->Pages(i)->GetName(), expected[i + 1]);
            EXPECT_FALSE(Designer.GetModified());
            Designer.Close();
        });
}
