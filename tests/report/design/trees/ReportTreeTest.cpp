// The designer's report tree: what it lists with which pictures, the
// selection going both ways, and Delete in the tree.
#include "ControlPlaces.h"
#include "DesignerFixture.h"
#include "ScrollBars.h"
#include "zmoClassDataSets.h"
#include "zmoClassPages.h"
#include "zmoDMPClass.h"
#include "zmoDesgnWorkspace.h"
#include "zmoObjectRegistry.h"
#include "zmoReportTree.h"


namespace {

// A memo class of its own, registered under no palette entry.
class TTreeTestMemo : public TzmoDMPMemoView {
    T_CLASS(TTreeTestMemo, TzmoDMPMemoView)
public:
    using TzmoDMPMemoView::TzmoDMPMemoView;
};

class ReportTree : public DesignerFixture {
protected:
    // Data page: a dataset and a memo; Page1: a band with a memo of a
    // registered class and one of an unregistered subclass; Page2: a
    // band with one memo.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        Data = new TzmoDataPage(Report.get());
        Data->SetName(QStringLiteral("Data"));
        DataSet = new TzmoUserDataSet(Data);
        DataSet->SetName(QStringLiteral("Customers"));
        Add<TzmoMemoView>(Data, "StrayMemo");
        Page1 = AddPage("Page1");
        Band1 = Add<TzmoMasterData>(Page1, "MasterData1", 0, 0, 700, 40);
        Registered = Add<TzmoDMPMemoView>(Band1, "Registered", 10, 25, 100, 10);
        Unregistered = Add<TTreeTestMemo>(Band1, "Unregistered", 200, 25, 100, 10);
        Page2 = AddPage("Page2");
        auto* band2 = Add<TzmoMasterData>(Page2, "MasterData2", 0, 0, 700, 40);
        Far = Add<TzmoMemoView>(band2, "Far", 10, 25, 100, 10);
    }

    TzmoReportPage* AddPage(const char* Name)
    {
        auto* page = new TzmoReportPage(Report.get());
        page->SetName(QString::fromLatin1(Name));
        page->SetDefaults();
        return page;
    }
    template <class T>
    T* Add(TzmoComponent* Parent, const char* Name, Extended L = 0, Extended T_ = 0, Extended W = 50,
           Extended H = 20)
    {
        auto* object = new T(Parent);
        object->SetName(QString::fromLatin1(Name));
        object->SetBounds(L, T_, W, H);
        return object;
    }

    static TzmoReportTreeForm* TreeOf(TzmoDesignerForm& Designer)
    {
        return dynamic_cast<TzmoReportTreeForm*>(Designer.ReportTree);
    }
    // The tree as lines: level, text and image of each node.
    static String Lines(TTreeView* Tree)
    {
        QStringList lines;
        for (Integer i = 0; i < Tree->Items()->Count(); ++i) {
            TTreeNode* node = Tree->Items()->Item(i);
            lines.push_back(String(node->Level() * 2, u' ') + node->Text + QStringLiteral(" %1").arg(node->ImageIndex));
        }
        return lines.join(u'\n');
    }
    // Clicks the text of Node, which the tree shows.
    void ClickNode(TTreeView* Tree, TTreeNode* Node)
    {
        Tree->SetTopItem(Node);
        Driver.Click(Tree, ShownAt(Node));
    }

    TzmoDataPage* Data = nullptr;
    TzmoUserDataSet* DataSet = nullptr;
    TzmoReportPage* Page1 = nullptr;
    TzmoReportPage* Page2 = nullptr;
    TzmoMasterData* Band1 = nullptr;
    TzmoComponent* Registered = nullptr;
    TzmoComponent* Unregistered = nullptr;
    TzmoComponent* Far = nullptr;
};

} // namespace

// Pages, bands and objects depth first; the report, pages and bands take
// the strip's own pictures, other objects their exact class's palette
// picture or none; a data page shows only its dialog components.
TEST_F(ReportTree, ListsTheReportWithItsPictures)
{
    Design([&](TzmoDesignerForm& Designer) {
        TzmoReportTreeForm* form = TreeOf(Designer);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetCaption(), QStringLiteral("Report Tree"));
        const Integer registeredImage = zmoObjects()->Find(TzmoDMPMemoView::StaticClass())->ButtonImageIndex;
        EXPECT_EQ(Lines(form->Tree).toStdString(), QStringLiteral("Report 34\n"
                                                                  "  Data 37\n"
                                                                  "    Customers -1\n"
                                                                  "  Page1 35\n"
                                                                  "    MasterData1 40\n"
                                                                  "      Registered %1\n"
                                                                  "      Unregistered -1\n"
                                                                  "  Page2 35\n"
                                                                  "    MasterData2 40\n"
                                                                  "      Far %1")
                                                       .arg(registeredImage)
                                                       .toStdString());
        EXPECT_EQ(form->NodeOf(Unregistered)->Data, Unregistered);
        EXPECT_EQ(form->Tree->VisibleNodes().size(), 10u) << "all expanded";
        Designer.Close();
    });
}

// A page without a name, as the preview's pages come to the designer,
// reads as its tab does, not as an empty row.
TEST_F(ReportTree, APageWithoutANameReadsAsItsTab)
{
    Page2->SetName(String());
    Design([&](TzmoDesignerForm& Designer) {
        TzmoReportTreeForm* form = TreeOf(Designer);
        const String text = form->NodeOf(Page2)->Text;
        EXPECT_FALSE(text.isEmpty());
        TStrings* tabs = Designer.TabControl->GetTabs();
        EXPECT_EQ(text, tabs->GetStrings(tabs->GetCount() - 1));
        EXPECT_EQ(form->NodeOf(Page1)->Text, QStringLiteral("Page1"));
        Designer.Close();
    });
}

// A click selects the object in the designer, once; the designer's own
// selection moves the tree's without telling back; an object on another
// page brings its page up.
TEST_F(ReportTree, SelectionGoesBothWays)
{
    Design([&](TzmoDesignerForm& Designer) {
        TzmoReportTreeForm* form = TreeOf(Designer);
        Integer changes = 0;
        const TNotifyEvent designerHandler = form->OnSelectionChanged;
        form->OnSelectionChanged = [&](TObject* Sender) {
            ++changes;
            designerHandler(Sender);
        };
        ASSERT_EQ(Designer.Page, Page1);

        ClickNode(form->Tree, form->NodeOf(Registered));
        ASSERT_EQ(Designer.SelectedObjects()->GetCount(), 1);
        EXPECT_EQ(Designer.SelectedObjects()->GetItems(0), Registered);
        EXPECT_EQ(changes, 1);
        ClickNode(form->Tree, form->NodeOf(Registered));
        EXPECT_EQ(changes, 1) << "the node already selected";

        Designer.SelectedObjects()->Clear();
        Designer.SelectedObjects()->Add(Unregistered);
        Designer.SelectionChanged(Designer.Workspace());
        EXPECT_EQ(form->Tree->GetSelected(), form->NodeOf(Unregistered));
        EXPECT_EQ(form->Tree->GetTopItem(), form->Tree->Items()->GetFirstNode()) << "every row fits: none scrolls off";
        EXPECT_EQ(changes, 1) << "following the designer tells nobody";

        ClickNode(form->Tree, form->NodeOf(Far));
        EXPECT_EQ(Designer.Page, Page2);
        ASSERT_EQ(Designer.SelectedObjects()->GetCount(), 1);
        EXPECT_EQ(Designer.SelectedObjects()->GetItems(0), Far);
        EXPECT_EQ(form->Tree->GetSelected(), form->NodeOf(Far));
        Designer.Close();
    });
}

// Delete in the tree deletes the selection through the workspace, and
// the tree loses the node.
TEST_F(ReportTree, DeleteInTheTreeDeletesThroughTheWorkspace)
{
    Design([&](TzmoDesignerForm& Designer) {
        TzmoReportTreeForm* form = TreeOf(Designer);
        ClickNode(form->Tree, form->NodeOf(Registered));
        ASSERT_TRUE(form->Tree->Focused());
        Driver.PressKey(VK_DELETE);
        EXPECT_EQ(Report->FindObject(QStringLiteral("Registered")), nullptr);
        EXPECT_EQ(form->NodeOf(Registered), nullptr);
        EXPECT_NE(form->NodeOf(Unregistered), nullptr);
        EXPECT_TRUE(Designer.GetModified());
        Driver.AnswerMessageBoxes({IDNO});
        Designer.Close();
    });
}

// A report longer than the tree brings its scroll bar: the thumb scrolls
// the rows, and follows the row of the designer's selection.
TEST_F(ReportTree, ALongReportScrollsByTheBar)
{
    TzmoComponent* band2 = Far->Parent();
    for (Integer i = 1; i <= 40; ++i)
        Add<TzmoMemoView>(band2, QStringLiteral("Extra%1").arg(i).toLatin1().constData());
    Design([&](TzmoDesignerForm& Designer) {
        TTreeView* tree = TreeOf(Designer)->Tree;
        Driver.ProcessEvents();
        ASSERT_LT(tree->GetClientHeight(), Integer(tree->VisibleNodes().size()) * tree->ItemHeight);
        TScrollBar* bar = tree->VertScrollBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->GetVisible());

        const TPoint from = Driver.ScrollThumbCenter(bar);
        const TPoint to = Point(from.X, from.Y + 20);
        Driver.MouseDown(bar, from);
        Driver.MouseMove(bar, to, {ssLeft});
        Driver.MouseUp(bar, to);
        EXPECT_GT(tree->GetTopItem()->AbsoluteIndex(), 0);
        EXPECT_EQ(bar->GetPosition(), tree->GetTopItem()->AbsoluteIndex());

        Designer.SelectedObjects()->Clear();
        Designer.SelectedObjects()->Add(Registered);
        Designer.SelectionChanged(Designer.Workspace());
        EXPECT_EQ(tree->GetTopItem(), TreeOf(Designer)->NodeOf(Registered));
        EXPECT_EQ(bar->GetPosition(), TreeOf(Designer)->NodeOf(Registered)->AbsoluteIndex());

        // The last object's row comes to the bottom, not to the top over
        // empty space.
        TzmoComponent* last = Report->FindObject(QStringLiteral("Extra40"));
        Designer.SelectedObjects()->Clear();
        Designer.SelectedObjects()->Add(last);
        Designer.SelectionChanged(Designer.Workspace());
        const Integer rows = Integer(tree->VisibleNodes().size());
        const Integer shown = tree->GetClientHeight() / tree->ItemHeight;
        const Integer index = TreeOf(Designer)->NodeOf(last)->AbsoluteIndex();
        ASSERT_GT(index, rows - shown) << "the row lies on the last page";
        EXPECT_EQ(tree->GetTopItem()->AbsoluteIndex(), rows - shown);
        EXPECT_EQ(tree->GetNodeAt(5, (index - (rows - shown)) * tree->ItemHeight + 1), TreeOf(Designer)->NodeOf(last));
        Designer.Close();
    });
}

// A change that keeps the objects under their parents keeps the nodes and
// shows new names; a deletion lists the objects anew; Undo lists the
// objects it brings back.
TEST_F(ReportTree, ChangesAndUndoListTheReportAsItIs)
{
    Design([&](TzmoDesignerForm& Designer) {
        TzmoReportTreeForm* form = TreeOf(Designer);
        TTreeNode* node = form->NodeOf(Registered);
        Registered->SetName(QStringLiteral("Renamed"));
        Designer.SetModified(true);
        EXPECT_EQ(form->NodeOf(Registered), node);
        EXPECT_EQ(node->Text, QStringLiteral("Renamed"));

        Designer.SelectedObjects()->Clear();
        Designer.SelectedObjects()->Add(Registered);
        Designer.DeleteCmdExecute();
        EXPECT_EQ(Lines(form->Tree).indexOf(QStringLiteral("Renamed")), -1);

        Designer.UndoCmdExecute();
        EXPECT_NE(Lines(form->Tree).indexOf(QStringLiteral("      Renamed")), -1);
        TzmoComponent* restored = Report->FindObject(QStringLiteral("Renamed"));
        ASSERT_NE(restored, nullptr);
        ASSERT_NE(form->NodeOf(restored), nullptr);
        EXPECT_EQ(form->NodeOf(restored)->Data, restored);
        Designer.SetModified(false);
        Designer.Close();
    });
}
