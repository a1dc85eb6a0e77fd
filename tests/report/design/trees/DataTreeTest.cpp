// The designer's data tree: its four trees as the report and the script
// engine fill them, the text each tab gives for dropping, and the state
// it keeps between windows and for the embedding editors.
#include "DesignerFixture.h"
#include "Cleanup.h"
#include "zmoClassDataSets.h"
#include "zmoClassPages.h"
#include "zmoClassVariables.h"
#include "zmoDataTree.h"
#include "zmoDesgnWorkspace.h"

namespace {

// A dataset whose field list fails after its first two fields.
class TFailingDataSet : public TzmoUserDataSet {
    T_CLASS(TFailingDataSet, TzmoUserDataSet)
public:
    using TzmoUserDataSet::TzmoUserDataSet;
    void GetFieldList(TStrings* List) override
    {
        List->Clear();
        List->Add(QStringLiteral("First"));
        List->Add(QStringLiteral("Second"));
        throw Exception(QStringLiteral("the connection went away"));
    }
};

class DataTree : public DesignerFixture {
protected:
    // A dataset of the report's data page, listed in the report.
    template <class T = TzmoUserDataSet>
    T* AddDataSet(const char* Name, std::initializer_list<const char*> Fields)
    {
        if (!DataPage) {
            DataPage = new TzmoDataPage(Report.get());
            DataPage->SetName(QStringLiteral("Data"));
        }
        auto* dataset = new T(DataPage);
        dataset->SetName(QString::fromLatin1(Name));
        dataset->SetUserName(QString::fromLatin1(Name));
        for (const char* field : Fields)
            dataset->GetFields()->Add(QString::fromLatin1(field));
        Report->DataSets()->Add(dataset);
        return dataset;
    }
    void AddVariable(const String& Name)
    {
        Report->Variables()->Add()->Name = Name;
    }
    // A data tree of its own over the report, filled.
    std::unique_ptr<TzmoDataTreeForm> NewTree()
    {
        auto tree = std::make_unique<TzmoDataTreeForm>(nullptr);
        tree->Report = Report.get();
        tree->UpdateItems();
        return tree;
    }
    // The tree as lines: each node's text indented by its level.
    static String Lines(TTreeView* Tree)
    {
        QStringList lines;
        for (Integer i = 0; i < Tree->Items()->Count(); ++i) {
            TTreeNode* node = Tree->Items()->Item(i);
            lines.push_back(String(node->Level() * 2, u' ') + node->Text);
        }
        return lines.join(u'\n');
    }
    static TTreeNode* Find(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->Items()->Count(); ++i)
            if (Tree->Items()->Item(i)->Text == Text)
                return Tree->Items()->Item(i);
        return nullptr;
    }
    static TTreeNode* FindPrefix(TTreeView* Tree, const String& Prefix)
    {
        for (Integer i = 0; i < Tree->Items()->Count(); ++i)
            if (Tree->Items()->Item(i)->Text.startsWith(Prefix))
                return Tree->Items()->Item(i);
        return nullptr;
    }

    TzmoDataPage* DataPage = nullptr;
    // The datasets collapsed during the run: none for each test, and those
    // of before again after it.
    const TRestorer<String> Collapsed{zmoCollapsedDatasets, String()};
};

} // namespace

// Without datasets the tree gives way to the no-data text, which answers
// a double click like the trees do.
TEST_F(DataTree, NoDataTextAndItsDoubleClick)
{
    const auto tree = NewTree();
    tree->Show();
    Driver.ProcessEvents();
    EXPECT_TRUE(tree->NoDataPn->GetVisible());
    EXPECT_EQ(tree->DataTree->Items()->Count(), 0);
    EXPECT_TRUE(tree->NoDataL->GetCaption().startsWith(QStringLiteral("No data available.\r\n\r\nGo to the")));
    TObject* sender = nullptr;
    tree->OnDblClick = [&](TObject* Sender) { sender = Sender; };
    Driver.DoubleClick(tree->NoDataL, Point(20, 20));
    EXPECT_EQ(sender, tree->NoDataL);

    AddDataSet("Customers", {"Name"});
    tree->UpdateItems();
    EXPECT_FALSE(tree->NoDataPn->GetVisible());
    sender = nullptr;
    Driver.DoubleClick(tree->DataTree, Point(30, 3));
    EXPECT_EQ(sender, tree->DataTree);
}

// Datasets by alias with their fields, pictures as the strip has them; a
// field list that fails keeps the fields read before the failure.
TEST_F(DataTree, DatasetsWithTheirFields)
{
    AddDataSet("Customers", {"Name", "City"});
    AddDataSet<TFailingDataSet>("Orders", {});
    const auto tree = NewTree();
    EXPECT_EQ(Lines(tree->DataTree).toStdString(), "Data\n"
                                                   "  Customers\n"
                                                   "    Name\n"
                                                   "    City\n"
                                                   "  Orders\n"
                                                   "    First\n"
                                                   "    Second");
    TTreeNode* name = Find(tree->DataTree, QStringLiteral("Name"));
    EXPECT_EQ(tree->DataTree->Items()->GetFirstNode()->ImageIndex, 53);
    EXPECT_EQ(name->Parent()->ImageIndex, 72);
    EXPECT_EQ(name->ImageIndex, 54);
    EXPECT_EQ(name->SelectedIndex, 54);
    EXPECT_EQ(name->StateIndex, 54);
    EXPECT_EQ(tree->DataTree->VisibleNodes().size(), 7u) << "all expanded";
}

// Variables outside categories sit under the root beside the system
// variables; categories hold theirs.
TEST_F(DataTree, VariablesWithAndWithoutCategories)
{
    AddVariable(QStringLiteral("A"));
    AddVariable(QStringLiteral("B"));
    auto tree = NewTree();
    EXPECT_EQ(Lines(tree->VariablesTree).toStdString(), "Variables\n"
                                                        "  A\n"
                                                        "  B\n"
                                                        "  System variables\n"
                                                        "    Date\n    Time\n    Page\n    Page#\n"
                                                        "    TotalPages\n    TotalPages#\n    Line\n    Line#\n"
                                                        "    CopyName#");
    Report->Variables()->Clear();
    AddVariable(QStringLiteral(" Totals"));
    AddVariable(QStringLiteral("Total"));
    tree->UpdateItems();
    EXPECT_EQ(Lines(tree->VariablesTree).section(u'\n', 0, 3).toStdString(), "Variables\n"
                                                                             "  Totals\n"
                                                                             "    Total\n"
                                                                             "  System variables");
    EXPECT_EQ(Find(tree->VariablesTree, QStringLiteral("Total"))->ImageIndex, 80);
    EXPECT_EQ(Find(tree->VariablesTree, QStringLiteral("Totals"))->ImageIndex, 66);
}

// The text to insert, per tab: a field in angle brackets with its
// dataset, a variable, a call skeleton; nothing for a folder or a class.
TEST_F(DataTree, FieldTextOfEachTab)
{
    AddDataSet("Customers", {"Name"});
    AddVariable(QStringLiteral("Total"));
    const auto tree = NewTree();
    struct Case {
        Integer Tab;
        const char* Node;
        const char* Text;
    };
    for (const Case& c : {Case{0, "Name", "<Customers.\"Name\">"}, Case{0, "Customers", ""},
                          Case{1, "Total", "<Total>"}, Case{1, "Page#", "<Page#>"},
                          Case{1, "System variables", ""}}) {
        tree->SetActiveTab(c.Tab);
        TTreeView* view = c.Tab == 0 ? tree->DataTree : tree->VariablesTree;
        view->SetSelected(Find(view, QString::fromLatin1(c.Node)));
        EXPECT_EQ(tree->GetFieldText().toStdString(), c.Text) << c.Node;
        EXPECT_EQ(tree->IsDataTab(), c.Tab == 0);
    }

    tree->SetActiveTab(2);
    EXPECT_EQ(tree->ActiveTab(), 2);
    for (const auto& [prefix, text] : {std::pair{"Copy(", "Copy(,,)"}, std::pair{"Date:", "Date"}}) {
        TTreeNode* node = FindPrefix(tree->FunctionsTree, QString::fromLatin1(prefix));
        ASSERT_NE(node, nullptr) << prefix;
        tree->FunctionsTree->SetSelected(node);
        EXPECT_EQ(tree->GetFieldText().toStdString(), text) << prefix;
    }
    tree->SetActiveTab(3);
    tree->ClassesTree->SetSelected(tree->ClassesTree->Items()->Item(2));
    EXPECT_EQ(tree->GetFieldText(), String());
    tree->SetActiveTab(7);
    EXPECT_EQ(tree->ActiveTab(), 3) << "no such tab";
}

// Functions by category under "Functions", the description of the one
// selected; classes open their members once, "more..." gone for good.
TEST_F(DataTree, FunctionsAndClassesFromTheScript)
{
    const auto tree = NewTree();
    EXPECT_EQ(tree->FunctionsTree->Items()->Count(), 0) << "filled when first shown";
    tree->Tabs->SetTabIndex(2);
    tree->SetActiveTab(tree->Tabs->GetTabIndex());
    EXPECT_TRUE(tree->FunctionsPn->GetVisible());
    EXPECT_FALSE(tree->DataPn->GetVisible());
    TTreeNode* top = tree->FunctionsTree->Items()->GetFirstNode();
    EXPECT_EQ(top->Text, QStringLiteral("Functions"));
    EXPECT_EQ(tree->FunctionsTree->GetTopItem(), top);
    TTreeNode* copy = FindPrefix(tree->FunctionsTree, QStringLiteral("Copy("));
    EXPECT_EQ(copy->Text, QStringLiteral("Copy(s: String; from, count: Integer): String"));
    EXPECT_EQ(copy->Parent()->Text, QStringLiteral("String"));
    EXPECT_EQ(copy->ImageIndex, 52);
    EXPECT_EQ(FindPrefix(tree->FunctionsTree, QStringLiteral("hidden")), nullptr);
    tree->FunctionsTree->SetSelected(copy);
    EXPECT_EQ(tree->FunctionNameL->GetCaption(), QStringLiteral("function Copy(s: String; from, count: Integer): String"));
    EXPECT_FALSE(tree->FunctionDescL->GetCaption().isEmpty());
    tree->FunctionsTree->SetSelected(copy->Parent());
    EXPECT_EQ(tree->FunctionNameL->GetCaption(), String());

    tree->SetActiveTab(3);
    TTreeNode* classes = tree->ClassesTree->Items()->GetFirstNode();
    EXPECT_EQ(classes->Text, QStringLiteral("Classes"));
    ASSERT_GT(classes->Count(), 0);
    TTreeNode* memo = nullptr;
    for (Integer i = 0; i < classes->Count(); ++i)
        if (classes->Item(i)->Text.startsWith(QStringLiteral("TzmoMemoView ")))
            memo = classes->Item(i);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->ImageIndex, 78);
    ASSERT_EQ(memo->Count(), 1);
    EXPECT_EQ(memo->Item(0)->Text, QStringLiteral("more..."));
    memo->Expand(false);
    ASSERT_GT(memo->Count(), 1);
    TTreeNode* property = FindPrefix(tree->ClassesTree, QStringLiteral("property "));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->ImageIndex, 73);
    const Integer members = memo->Count();
    memo->Collapse(false);
    memo->Expand(false);
    EXPECT_EQ(memo->Count(), members) << "members added once";
    for (Integer i = 0; i < memo->Count(); ++i)
        EXPECT_NE(memo->Item(i)->Text, QStringLiteral("more..."));
}

// The tab and top row go out and come back; the tabs and panels move into
// another window's panel and lay out there.
TEST_F(DataTree, TreeStateAndEmbedding)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddVariable(QString::fromLatin1(name));
    // More rows than the tree shows, so that C can be the top one.
    for (Integer i = 1; i <= 40; ++i)
        AddVariable(QStringLiteral("V%1").arg(i));
    const auto tree = NewTree();
    tree->SetActiveTab(1);
    tree->VariablesTree->SetTopItem(Find(tree->VariablesTree, QStringLiteral("C")));
    Integer tab = -1, top = -1;
    tree->GetTreeState(tab, top);
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(top, 3);

    const auto other = NewTree();
    other->SetTreeState(tab, top);
    EXPECT_EQ(other->ActiveTab(), 1);
    EXPECT_EQ(other->Tabs->GetTabIndex(), 1);
    EXPECT_EQ(other->VariablesTree->GetTopItem()->Text, QStringLiteral("C"));

    TForm dialog(nullptr);
    auto* panel = new TPanel(&dialog);
    panel->SetParent(&dialog);
    panel->SetBounds(0, 0, 300, 400);
    other->SetControlsParent(panel);
    EXPECT_EQ(other->Tabs->GetParent(), panel);
    EXPECT_EQ(other->VariablesPn->GetParent(), panel);
    EXPECT_EQ(other->Tabs->GetBoundsRect(), Rect(0, 0, 300, 22));
    EXPECT_EQ(other->VariablesPn->GetBoundsRect(), Rect(0, 20, 300, 400));
    EXPECT_EQ(other->NoDataPn->GetBoundsRect(), Rect(10, 20, 290, 160));
}

// In the designer: the tree fills from the report, marks a selected
// dataset, and a dataset collapsed in one window stays collapsed in the
// next window of the run.
TEST_F(DataTree, InTheDesignerAcrossWindows)
{
    TzmoUserDataSet* customers = AddDataSet("Customers", {"Name"});
    AddDataSet("Orders", {"Id"});
    Design([&](TzmoDesignerForm& Designer) {
        auto* tree = dynamic_cast<TzmoDataTreeForm*>(Designer.DataTree);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->GetCaption(), QStringLiteral("Data Tree"));
        EXPECT_TRUE(tree->CBPanel->GetVisible());
        EXPECT_TRUE(tree->InsFieldCB->GetChecked());
        EXPECT_FALSE(tree->InsCaptionCB->GetChecked());
        EXPECT_EQ(dynamic_cast<TzmoDataTreeFields*>(Designer.DataTree), tree) << "the workspace's view of it";
        ASSERT_NE(Find(tree->DataTree, QStringLiteral("Customers")), nullptr);

        Designer.SelectedObjects()->Clear();
        Designer.SelectedObjects()->Add(customers);
        Designer.SelectionChanged(Designer.Workspace());
        EXPECT_EQ(tree->DataTree->GetSelected(), Find(tree->DataTree, QStringLiteral("Customers")));
        Designer.SelectedObjects()->Add(Designer.Page);
        Designer.SelectionChanged(Designer.Workspace());
        EXPECT_EQ(tree->DataTree->GetSelected(), nullptr);

        Find(tree->DataTree, QStringLiteral("Customers"))->Collapse(false);
        tree->UpdateItems();
        EXPECT_FALSE(Find(tree->DataTree, QStringLiteral("Customers"))->GetExpanded()) << "kept on refilling";
        Designer.Close();
    });
    EXPECT_EQ(zmoCollapsedDatasets, QStringLiteral("Customers,"));
    Design([&](TzmoDesignerForm& Designer) {
        auto* tree = dynamic_cast<TzmoDataTreeForm*>(Designer.DataTree);
        EXPECT_FALSE(Find(tree->DataTree, QStringLiteral("Customers"))->GetExpanded());
        EXPECT_TRUE(Find(tree->DataTree, QStringLiteral("Orders"))->GetExpanded());
        Designer.Close();
    });
}
