// The journal report edited with the designer's edit commands: on the page
// the preview's Edit button opens, a memo copied, pasted, dropped and
// deleted, two memos aligned from the Alignment palette, a summary text
// found and replaced everywhere, the page popup of a memo; closed with Yes
// the preview and its PDF show the changes. In the template designer
// ("Show template") a move undone and redone and a group header inserted
// from the band menu.
#include "JournalReportFixture.h"
#include "Math.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspaceTools.h"
#include "zmoPreview.h"
#include "zmoPrintDialog.h"
#include "zmoSearchDialog.h"

#include <QFile>
#include <QMenu>
#include <QProcess>

namespace {

class DesignerEditJournal : public JournalReportTest {
protected:
    void SetUp() override
    {
        JournalReportTest::SetUp();
        UsePdfPrinter();
    }
    void TearDown() override
    {
        SetPopupMenuHook(nullptr);
        JournalReportTest::TearDown();
    }
    // The workspace point of a spot of Object, DX and DY logical units in.
    static TPoint At(TzmoDesignerForm& Designer, TzmoComponent* Object, Extended DX, Extended DY)
    {
        const Extended s = Designer.Workspace()->Scale;
        return Point(Integer(Round((Object->AbsLeft() + DX) * s)), Integer(Round((Object->AbsTop() + DY) * s)));
    }
    // The row frames lie over the memos on the page: the memos are picked
    // as the report tree picks them.
    static void Pick(TzmoDesignerForm& Designer, std::initializer_list<TzmoComponent*> Objects)
    {
        Designer.SelectedObjects()->Clear();
        for (TzmoComponent* object : Objects)
            Designer.SelectedObjects()->Add(object);
        Designer.SelectionChanged(Designer.ReportTree);
    }
    static std::vector<TzmoCustomMemoView*> MemosHolding(TzmoDesignerForm& Designer, const String& Text)
    {
        std::vector<TzmoCustomMemoView*> memos;
        for (TzmoComponent* object : Designer.Page->AllObjects())
            if (auto* memo = ObjectCast<TzmoCustomMemoView>(object); memo && memo->GetText().contains(Text))
                memos.push_back(memo);
        return memos;
    }
    static Integer MemoCount(TzmoDesignerForm& Designer)
    {
        Integer count = 0;
        for (TzmoComponent* object : Designer.Page->AllObjects())
            count += ObjectCast<TzmoCustomMemoView>(object) != nullptr;
        return count;
    }

    // The edits on the preview's page; the designer closed with Yes.
    void EditPage(TzmoDesignerForm& Designer)
    {
        Driver.ProcessEvents();
        TzmoDesignerWorkspace* workspace = Designer.Workspace();
        const Integer memos = MemoCount(Designer);
        std::vector<TzmoCustomMemoView*> dates = MemosHolding(Designer, QStringLiteral("2016-05-01"));
        ASSERT_GE(dates.size(), 2u);

        // Ctrl+C, the timer's tick, Ctrl+V: the copy follows the pointer
        // until a click drops it; Delete removes it again.
        Pick(Designer, {dates[0]});
        Designer.ScrollBox->SetFocus();
        Driver.PressKey('C', {ssCtrl});
        Driver.Advance(1000);
        Driver.PressKey('V', {ssCtrl});
        ASSERT_EQ(MemoCount(Designer), memos + 1);
        ASSERT_TRUE(static_cast<TDesignerWorkspace*>(workspace)->PastePlacement());
        const TPoint drop = At(Designer, dates[0], 300, 40);
        Driver.MouseMove(workspace, drop);
        Driver.MouseDown(workspace, drop);
        Driver.MouseUp(workspace, drop);
        auto* copy = static_cast<TzmoComponent*>(Designer.SelectedObjects()->GetItems(0));
        EXPECT_NE(copy, dates[0]);
        EXPECT_GT(copy->AbsLeft(), dates[0]->AbsLeft() + 200) << "dropped where the click was";
        Driver.PressKey(VK_DELETE);
        EXPECT_EQ(MemoCount(Designer), memos);

        // View, Toolbars, Alignment Palette; the second date memo aligned
        // with the first by their left edges.
        static_cast<TCustomAction*>(Designer.FindComponent(QStringLiteral("AlignTBCmd")))->Execute();
        Driver.ProcessEvents();
        ASSERT_TRUE(Designer.AlignTB->GetVisible());
        dates[1]->SetLeft(dates[0]->GetLeft() + 30);
        Pick(Designer, {dates[0], dates[1]});
        auto* alignLeft = static_cast<TToolButton*>(Designer.FindComponent(QStringLiteral("AlignLeftsB")));
        Driver.Click(alignLeft, TPoint(5, 5));
        EXPECT_DOUBLE_EQ(dates[1]->GetLeft(), dates[0]->GetLeft());

        // Ctrl+F for a summary selects its memo; Ctrl+R with All replaces
        // the text in every memo.
        SearchFor = QStringLiteral("第1笔");
        Driver.PressKey('F', {ssCtrl});
        const std::vector<TzmoCustomMemoView*> first = MemosHolding(Designer, SearchFor);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(Designer.SelectedObjects()->GetCount(), 1);
        EXPECT_EQ(Designer.SelectedObjects()->GetItems(0), first[0]);
        SearchFor = QStringLiteral("差旅报销");
        ReplaceBy = QStringLiteral("出差补贴");
        const size_t rows = MemosHolding(Designer, SearchFor).size();
        EXPECT_EQ(rows, 5u);
        Driver.AnswerMessageBoxes({mrAll});
        Driver.PressKey('R', {ssCtrl});
        EXPECT_TRUE(MemosHolding(Designer, SearchFor).empty());
        EXPECT_EQ(MemosHolding(Designer, ReplaceBy).size(), rows);

        // The page popup of a memo: "Edit..." first, no band entry.
        std::vector<String> entries;
        SetPopupMenuHook([&](TPopupMenu& Menu, QMenu& Window) {
            for (Integer i = 0; i < Menu.GetItems()->Count(); ++i)
                if (TMenuItem* item = Menu.GetItems()->Items(i); item->GetVisible())
                    entries.push_back(item->GetCaption().remove(u'&'));
            Window.close();
        });
        // The keyboard's menu key, the memo picked.
        Pick(Designer, {dates[0]});
        workspace->Perform(WM_CONTEXTMENU, 0, PointToLParam(-1, -1));
        SetPopupMenuHook(nullptr);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front(), QStringLiteral(u"编辑(E)..."));
        EXPECT_NE(std::find(entries.begin(), entries.end(), QStringLiteral(u"置于顶层(B)")), entries.end());
        EXPECT_EQ(std::find(entries.begin(), entries.end(), QStringLiteral(u"添加子带区")), entries.end());

        Driver.AnswerMessageBoxes({IDYES});
        Designer.Close();
    }

    String SearchFor;
    String ReplaceBy;
};

} // namespace

TEST_F(DesignerEditJournal, PageEditsReachPreviewAndPdf)
{
    ShowJournal(5);
    bool designed = false;
    OnDialog = [&](TCustomForm& Form) {
        if (auto* search = dynamic_cast<TzmoSearchDialog*>(&Form)) {
            search->TextE->SetText(SearchFor);
            search->ReplaceE->SetText(ReplaceBy);
            search->SetModalResult(mrOk);
        }
    };
    const String dump = DesignThenPrint([&](TzmoDesignerForm& Designer) {
        designed = true;
        EditPage(Designer);
    });

    ASSERT_TRUE(designed);
    EXPECT_FALSE(dump.contains(QStringLiteral("差旅报销")));
    EXPECT_EQ(dump.count(QStringLiteral("出差补贴")), 5) << dump.toStdString();
    const String text = PdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("出差补贴"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("差旅报销")));
}

TEST_F(DesignerEditJournal, TemplateMoveUndoneAndRedoneAndAGroupHeaderInserted)
{
    ShowJournal(5);
    bool designed = false;
    WithPreview([&](TzmoPreviewForm& Preview) { Preview.HiddenMenu->GetItems()->Items(0)->Click(); },
                [&](TzmoDesignerForm& Designer) {
                    designed = true;
                    Driver.ProcessEvents();
                    TzmoDesignerWorkspace* workspace = Designer.Workspace();
                    TzmoComponent* memo = Designer.Report->FindObject(QStringLiteral("Memo12"));
                    ASSERT_NE(memo, nullptr);
                    const Extended left = memo->GetLeft();
                    // Dragged 40 pixels to the right.
                    const TPoint from = At(Designer, memo, 20, 5);
                    const TPoint to = Point(from.X + 40, from.Y);
                    Driver.MouseMove(workspace, from);
                    Driver.MouseDown(workspace, from);
                    Driver.MouseMove(workspace, to, {ssLeft});
                    Driver.MouseUp(workspace, to);
                    const Extended moved = Designer.Report->FindObject(QStringLiteral("Memo12"))->GetLeft();
                    ASSERT_GT(moved, left + 20);

                    Designer.ScrollBox->SetFocus();
                    Driver.PressKey('Z', {ssCtrl});
                    EXPECT_DOUBLE_EQ(Designer.Report->FindObject(QStringLiteral("Memo12"))->GetLeft(), left);
                    static_cast<TMenuItem*>(Designer.FindComponent(QStringLiteral("RedoMI")))->Click();
                    EXPECT_DOUBLE_EQ(Designer.Report->FindObject(QStringLiteral("Memo12"))->GetLeft(), moved);

                    // Insert Band, Group Header.
                    SetPopupMenuHook([&](TPopupMenu& Menu, QMenu& Window) {
                        Window.close();
                        static_cast<TMenuItem*>(Designer.FindComponent(QStringLiteral("GroupHeaderMI")))->Click();
                        EXPECT_EQ(&Menu, Designer.BandsPopup);
                    });
                    auto* bandButton = static_cast<TToolButton*>(Designer.FindComponent(QStringLiteral("ObjectBandB")));
                    Driver.Click(bandButton, TPoint(5, 5));
                    SetPopupMenuHook(nullptr);
                    TzmoComponent* group = nullptr;
                    for (TzmoComponent* object : Designer.Page->Objects())
                        if (ObjectCast<TzmoGroupHeader>(object))
                            group = object;
                    ASSERT_NE(group, nullptr);
                    // Stacked after the data band, the page footer below it.
                    TzmoComponent* data = Designer.Report->FindObject(QStringLiteral("MasterData1"));
                    TzmoComponent* footer = Designer.Report->FindObject(QStringLiteral("PageFooter1"));
                    EXPECT_GE(group->GetTop(), data->GetTop() + data->GetHeight());
                    EXPECT_GE(footer->GetTop(), group->GetTop() + group->GetHeight());
                    EXPECT_LT(group->GetTop(), 1000);
                    Driver.AnswerMessageBoxes({IDNO});
                    Designer.Close();
                });
    ASSERT_TRUE(designed);
}
