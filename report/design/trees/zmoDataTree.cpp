/*
 * Fills four trees, one for each tab, and turns the selected node into text for an expression or
 * script. UpdateItems rebuilds the data and variables trees, while the functions and classes trees
 * are filled once, when SetActiveTab first shows their tab, from one member tree they share. What
 * a node's Data points to depends on its tree: a dataset, a function's item, or a class's item
 * until its members are loaded. FUpdating is set while the functions and classes trees change, so
 * that the function hint ignores selection events raised on the way.
 */
#include "zmoDataTree.h"

#include "kv_iinterpreter.h"
#include "kv_itools.h"
#include "kv_xml.h"
#include "zmoClassDataSets.h"
#include "zmoClassRoot.h"
#include "zmoClassVariables.h"
#include "zmoDesignerWindow.h"
#include "zmoRes.h"

String zmoCollapsedDatasets;

namespace {

// Pictures of the designer's button strip.
constexpr Integer FunctionImage = 52;
constexpr Integer DataRootImage = 53;
constexpr Integer FieldImage = 54;
constexpr Integer FolderImage = 66;
constexpr Integer DatasetImage = 72;
constexpr Integer PropertyImage = 73;
constexpr Integer MemberImage = 74;
constexpr Integer ClassImage = 78;
constexpr Integer EventImage = 79;
constexpr Integer VariableImage = 80;

// Listed in this order in the last folder of the variables tree. GetFieldText puts them in angle
// brackets like other variables, so "Page#" is inserted as <Page#>.
const char* const SystemVariables[] = {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#",
                                       "Line", "Line#", "CopyName#"};

// A null Parent makes a top-level node. The three picture indexes are set alike so that the
// picture stays the same when the node is selected. Data is only stored here, and its type is up
// to the calling fill method.
TTreeNode* AddNode(TTreeView* Tree, TTreeNode* Parent, const String& Text, Integer Image, Pointer Data = nullptr)
{
    TTreeNode* node = Tree->Items()->AddChild(Parent, Text);
    node->ImageIndex = node->SelectedIndex = node->StateIndex = Image;
    node->Data = Data;
    return node;
}

String Text(const char* Key)
{
    return zmoResources()->Get(QString::fromLatin1(Key));
}

} // namespace

TzmoDataTreeForm::TzmoDataTreeForm(TComponent* AOwner)
    : TForm(AOwner)
    , FMemberTree(std::make_unique<TkvXMLDocument>())
    , FOwnedByDesigner(dynamic_cast<TzmoCustomDesigner*>(AOwner) != nullptr)
{
    SetName(QStringLiteral("zmoDataTreeForm"));
    SetCaption(ResourceText(2100));
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetClientSize(200, 300);

    Tabs = new TTabControl(this);
    Tabs->SetName(QStringLiteral("Tabs"));
    Tabs->SetParent(this);
    const auto newPanel = [this](const char* Name) {
        auto* panel = new TPanel(this);
        panel->SetName(QString::fromLatin1(Name));
        panel->SetParent(this);
        panel->SetBevelOuter(bvNone);
        panel->SetCaption(String());
        return panel;
    };
    DataPn = newPanel("DataPn");
    VariablesPn = newPanel("VariablesPn");
    FunctionsPn = newPanel("FunctionsPn");
    ClassesPn = newPanel("ClassesPn");
    // The order must be that of TTab: SetActiveTab uses one index for both the tab and its panel,
    // and TreeOfTab uses it for the tree.
    for (const auto& [key, panel] : {std::pair{2101, DataPn}, std::pair{2102, VariablesPn},
                                     std::pair{2103, FunctionsPn}, std::pair{2106, ClassesPn}})
        Tabs->GetTabs()->AddObject(ResourceText(key), panel);
    Tabs->SetTabIndex(0);
    // A click on a tab takes the same path as a call from code, including the first fill of its
    // tree.
    Tabs->OnChange = [this](TObject*) { SetActiveTab(Tabs->GetTabIndex()); };

    CBPanel = new TPanel(this);
    CBPanel->SetName(QStringLiteral("CBPanel"));
    CBPanel->SetParent(DataPn);
    CBPanel->SetAlign(alBottom);
    CBPanel->SetHeight(40);
    CBPanel->SetBevelOuter(bvNone);
    CBPanel->SetCaption(String());
    CBPanel->SetVisible(false);
    InsFieldCB = new TCheckBox(this);
    InsFieldCB->SetName(QStringLiteral("InsFieldCB"));
    InsFieldCB->SetParent(CBPanel);
    InsFieldCB->SetBounds(4, 2, 180, 17);
    InsFieldCB->SetCaption(ResourceText(2104));
    InsFieldCB->SetChecked(true);
    InsCaptionCB = new TCheckBox(this);
    InsCaptionCB->SetName(QStringLiteral("InsCaptionCB"));
    InsCaptionCB->SetParent(CBPanel);
    InsCaptionCB->SetBounds(4, 20, 180, 17);
    InsCaptionCB->SetCaption(ResourceText(2105));

    DataTree = NewTree(DataPn, "DataTree");
    VariablesTree = NewTree(VariablesPn, "VariablesTree");
    ClassesTree = NewTree(ClassesPn, "ClassesTree");
    // The members of a class are not added with the class but when its node is about to open.
    ClassesTree->OnExpanding = [this](TObject*, TTreeNode* Node, bool&) { ExpandClass(Node); };

    HintPanel = new TPanel(this);
    HintPanel->SetName(QStringLiteral("HintPanel"));
    HintPanel->SetParent(FunctionsPn);
    HintPanel->SetAlign(alBottom);
    HintPanel->SetHeight(70);
    HintPanel->SetBevelOuter(bvNone);
    HintPanel->SetCaption(String());
    HintPanel->SetColor(clInfoBk);
    FunctionsSplitter = new TSplitter(this);
    FunctionsSplitter->SetParent(FunctionsPn);
    FunctionsSplitter->SetAlign(alBottom);
    FunctionsSplitter->SetHeight(3);
    FunctionNameL = new TLabel(this);
    FunctionNameL->SetName(QStringLiteral("FunctionNameL"));
    FunctionNameL->SetParent(HintPanel);
    FunctionNameL->SetBounds(4, 4, 100, 13);
    FunctionNameL->SetAutoSize(true);
    FunctionNameL->GetFont()->SetStyle({fsBold});
    FunctionDescL = new TLabel(this);
    FunctionDescL->SetName(QStringLiteral("FunctionDescL"));
    FunctionDescL->SetParent(HintPanel);
    FunctionDescL->SetBounds(4, 20, 180, 46);
    FunctionDescL->SetAutoSize(false);
    FunctionDescL->SetWordWrap(true);
    FunctionsTree = NewTree(FunctionsPn, "FunctionsTree");
    FunctionsTree->OnChange = [this](TObject*, TTreeNode* Node) { ShowFunctionHint(Node); };

    // This panel has no alignment, so UpdateSize has to place it. FillDataTree shows it when the
    // report has no datasets.
    NoDataPn = new TPanel(this);
    NoDataPn->SetName(QStringLiteral("NoDataPn"));
    NoDataPn->SetParent(DataPn);
    NoDataPn->SetBevelOuter(bvNone);
    NoDataPn->SetCaption(String());
    NoDataPn->SetVisible(false);
    NoDataL = new TLabel(this);
    NoDataL->SetName(QStringLiteral("NoDataL"));
    NoDataL->SetParent(NoDataPn);
    NoDataL->SetAlign(alClient);
    NoDataL->SetAlignment(taCenter);
    NoDataL->SetWordWrap(true);
    // The label stands in for the empty tree, so its double-click is passed on as well. The
    // handler then gets the label as Sender, not a tree.
    NoDataL->OnDblClick = [this](TObject* Sender) { TreeDblClick(Sender); };

    // These two calls come last because they use all the panels and trees, and UpdateSize also
    // uses NoDataPn without a test. The data tab is only shown here; its tree stays empty until
    // UpdateItems.
    SetActiveTab(DataTab);
    UpdateSize();
}

TzmoDataTreeForm::~TzmoDataTreeForm()
{
    // The function nodes point into FMemberTree, which goes with this form, so the hint must not
    // follow them from here on.
    FUpdating = true;
    // A tree made by another owner, such as an expression editor, leaves the shared list as it is.
    if (FOwnedByDesigner)
        zmoCollapsedDatasets = GetCollapsedDatasets();
}

TTreeView* TzmoDataTreeForm::NewTree(TPanel* Panel, const char* Name)
{
    auto* tree = new TTreeView(this);
    tree->SetName(QString::fromLatin1(Name));
    tree->SetParent(Panel);
    tree->SetAlign(alClient);
    tree->SetBorderStyle(bsNone);
    tree->ReadOnly = true;
    tree->SetShowRoot(false);
    tree->SetHideSelection(false);
    tree->SetDragMode(dmAutomatic);
    tree->SetImages(zmoResources()->DesignerButtonImages());
    tree->OnDblClick = [this](TObject* Sender) { TreeDblClick(Sender); };
    // Nodes with children are bold; in the classes tree, the top level.
    tree->OnCustomDrawItem = [this](TTreeView* Sender, TTreeNode* Node, bool, bool&) {
        // A class counts as level 1 and would be bold under the general rule, since it has
        // children from the start.
        const bool bold = Sender == ClassesTree ? Node->Level() == 0 : Node->Count() > 0;
        if (bold)
            Sender->GetCanvas()->GetFont()->SetStyle({fsBold});
    };
    return tree;
}

TTreeView* TzmoDataTreeForm::TreeOfTab(Integer Tab) const
{
    // The array follows TTab. Tab is not checked here: callers pass FActiveTab, which SetActiveTab
    // keeps within the four tabs.
    const TTreeView* trees[] = {DataTree, VariablesTree, FunctionsTree, ClassesTree};
    return const_cast<TTreeView*>(trees[Tab]);
}

void TzmoDataTreeForm::TreeDblClick(TObject* Sender)
{
    if (OnDblClick)
        OnDblClick(Sender);
}

void TzmoDataTreeForm::UpdateItems()
{
    // The data tree has to be filled while FFirstFill is still set, as the flag decides where the
    // collapsed names come from. Later fills take them from the tree itself, so the user's own
    // opening and closing survives a refresh.
    FillDataTree();
    FillVariablesTree();
    FFirstFill = false;
}

// ---------------------------------------------------------------------------
// Filling

String TzmoDataTreeForm::GetCollapsedDatasets() const
{
    // Closed nodes "Orders" and "Items" give "Orders,Items,". An empty tree has no root and gives
    // an empty string.
    String collapsed;
    TTreeNode* root = DataTree->Items()->GetFirstNode();
    for (Integer i = 0; root && i < root->Count(); ++i)
        if (!root->Item(i)->GetExpanded())
            collapsed += root->Item(i)->Text + u',';
    return collapsed;
}

void TzmoDataTreeForm::FillDataTree()
{
    TStringList datasets;
    if (Report)
        Report->GetDatasetList(&datasets, false);
    // Read before the nodes are cleared, because after the first fill the open and closed state
    // exists only in them.
    const String collapsed = FFirstFill ? zmoCollapsedDatasets : GetCollapsedDatasets();
    TTreeNodes* nodes = DataTree->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    // Cleared together with the nodes, since DataSetOf finds an entry by the position of its node.
    FDataSets.clear();
    // Without datasets the tree has no root node at all. This early return needs its own EndUpdate
    // to match the BeginUpdate above.
    if (datasets.GetCount() == 0) {
        nodes->EndUpdate();
        NoDataL->SetCaption(Text("dtNoData") + QStringLiteral(".\r\n\r\n") + Text("dtNoData1"));
        NoDataPn->SetVisible(true);
        return;
    }
    NoDataPn->SetVisible(false);
    TTreeNode* root = AddNode(DataTree, nullptr, Text("dtData"), DataRootImage);
    TStringList fields;
    for (Integer i = 0; i < datasets.GetCount(); ++i) {
        // Report is not null from here on: without it the dataset list would be empty and the
        // method would have returned.
        auto* dataset = static_cast<TzmoDataSet*>(datasets.GetObjects(i));
        fields.Clear();
        try {
            dataset->GetFieldList(&fields);
        } catch (const Exception&) {
            // The fields read before the failure are still listed.
        }
        // The dataset gets its node even if its fields could not be read, and its entry in
        // FDataSets is added in the same step to keep the two in line.
        TTreeNode* node = AddNode(DataTree, root, Report->GetAlias(dataset), DatasetImage, dataset);
        FDataSets.emplace_back(dataset);
        for (Integer j = 0; j < fields.GetCount(); ++j)
            AddNode(DataTree, node, fields.GetStrings(j), FieldImage, dataset);
    }
    root->Expand(false);
    // Datasets are opened unless their name is in the list, so one added since the last fill
    // starts open.
    for (Integer i = 0; i < root->Count(); ++i)
        if (!collapsed.contains(root->Item(i)->Text + u','))
            root->Item(i)->Expand(false);
    nodes->EndUpdate();
}

void TzmoDataTreeForm::FillVariablesTree()
{
    TTreeNodes* nodes = VariablesTree->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    // The root and the system variables are added even without a report.
    TTreeNode* root = AddNode(VariablesTree, nullptr, Text("dtVar"), FolderImage);
    if (Report) {
        TStringList categories;
        TStringList variables;
        Report->Variables()->GetCategoriesList(&categories);
        // Without categories the variables hang directly under the root; otherwise each category
        // becomes a folder with its own variables.
        if (categories.GetCount() == 0) {
            Report->Variables()->GetVariablesList(String(), &variables);
            for (Integer i = 0; i < variables.GetCount(); ++i)
                AddNode(VariablesTree, root, variables.GetStrings(i), VariableImage);
        }
        for (Integer i = 0; i < categories.GetCount(); ++i) {
            TTreeNode* folder = AddNode(VariablesTree, root, categories.GetStrings(i), FolderImage);
            Report->Variables()->GetVariablesList(categories.GetStrings(i), &variables);
            for (Integer j = 0; j < variables.GetCount(); ++j)
                AddNode(VariablesTree, folder, variables.GetStrings(j), VariableImage);
        }
    }
    TTreeNode* system = AddNode(VariablesTree, root, Text("dtSysVar"), FolderImage);
    for (const char* name : SystemVariables)
        AddNode(VariablesTree, system, QString::fromLatin1(name), VariableImage);
    VariablesTree->FullExpand();
    nodes->EndUpdate();
    VariablesTree->SetTopItem(root);
}

void TzmoDataTreeForm::BuildMemberTree()
{
    // The second of the two tabs to be opened finds the tree already built and returns here.
    if (!Report || FMemberTree->Root()->Count() > 0)
        return;
    // The script is completed with AddRTTI before the member tree is built from it.
    Report->Script()->AddRTTI();
    kvBuildMemberTree(Report->Script(), FMemberTree->Root(), false);
}

void TzmoDataTreeForm::FillFunctionsTree()
{
    // A category's text is a key of the text table, a function's its
    // declaration without "function" or "procedure"; "hidden" categories
    // are left out with everything in them.
    std::function<void(TTreeNode*, TkvXMLItem*)> add = [&](TTreeNode* Parent, TkvXMLItem* Item) {
        const String text = Item->GetProp(QStringLiteral("text"));
        if (text.compare(QStringLiteral("hidden"), Qt::CaseInsensitive) == 0)
            return;
        // An item without children is taken as a function. "function Copy(s: String): String" is
        // cut after the first space to "Copy(s: String): String"; a text without a space stays
        // whole, since indexOf gives -1 and the cut starts at 0. The item goes into Data, where
        // ShowFunctionHint reads the full declaration and the description.
        if (Item->Count() == 0) {
            AddNode(FunctionsTree, Parent, text.mid(text.indexOf(u' ') + 1), FunctionImage, Item);
            return;
        }
        // A category gets no Data, so selecting it empties the hint.
        TTreeNode* node = AddNode(FunctionsTree, Parent, zmoResources()->Get(text), FolderImage);
        for (Integer i = 0; i < Item->Count(); ++i)
            add(node, Item->Items(i));
    };
    FUpdating = true;
    TTreeNodes* nodes = FunctionsTree->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    add(nullptr, FMemberTree->Root()->FindItem(QStringLiteral("Functions")));
    // The top item's own text is not meant for display. If it has no children it was also added as
    // a function, so its picture and Data are set again to those of a folder.
    if (TTreeNode* top = nodes->GetFirstNode()) {
        top->Text = Text("dtFunc");
        top->ImageIndex = top->SelectedIndex = top->StateIndex = FolderImage;
        top->Data = nullptr;
    }
    FunctionsTree->FullExpand();
    nodes->EndUpdate();
    FunctionsTree->SetTopItem(nodes->GetFirstNode());
    FUpdating = false;
}

void TzmoDataTreeForm::FillClassesTree()
{
    FUpdating = true;
    TTreeNodes* nodes = ClassesTree->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    TkvXMLItem* classes = FMemberTree->Root()->FindItem(QStringLiteral("Classes"));
    // The root carries Data too, but ExpandClass passes it over because of its level.
    TTreeNode* root = AddNode(ClassesTree, nullptr, ResourceText(2106), FolderImage, classes);
    for (Integer i = 0; i < classes->Count(); ++i) {
        TkvXMLItem* item = classes->Items(i);
        // The item in Data marks the class as not loaded yet.
        TTreeNode* node = AddNode(ClassesTree, root, item->GetProp(QStringLiteral("text")), ClassImage, item);
        // The placeholder gives the class a child, so that it can be opened before its members
        // exist. ExpandClass deletes it; -1 leaves it without a picture.
        AddNode(ClassesTree, node, QStringLiteral("more..."), -1);
    }
    root->Expand(false);
    nodes->EndUpdate();
    FUpdating = false;
}

// A class node gets its members the first time it opens, and drops its
// item so that this happens once.
void TzmoDataTreeForm::ExpandClass(TTreeNode* Node)
{
    // Level 1 holds the classes, level 0 the root and level 2 the members. A class whose Data is
    // null has its members already.
    if (Node->Level() != 1 || !Node->Data)
        return;
    // The old value is put back at the end instead of false, so a fill in progress that opens a
    // node keeps its guard.
    const bool updating = FUpdating;
    FUpdating = true;
    auto* item = static_cast<TkvXMLItem*>(Node->Data);
    Node->DeleteChildren();
    for (Integer i = 0; i < item->Count(); ++i) {
        const String text = item->Items(i)->GetProp(QStringLiteral("text"));
        // The first word of the member's text picks the picture: "property" and "event" have their
        // own, anything else gets the general member picture.
        const Integer image = text.startsWith(QStringLiteral("property"))
                                  ? PropertyImage
                                  : text.startsWith(QStringLiteral("event")) ? EventImage : MemberImage;
        AddNode(ClassesTree, Node, text, image);
    }
    Node->Data = nullptr;
    FUpdating = updating;
}

void TzmoDataTreeForm::ShowFunctionHint(TTreeNode* Node)
{
    if (FUpdating)
        return;
    // No node, or a node without an item, clears both labels. The description is a key of the text
    // table, while the declaration is shown as it stands.
    auto* item = Node ? static_cast<TkvXMLItem*>(Node->Data) : nullptr;
    FunctionNameL->SetCaption(item ? item->GetProp(QStringLiteral("text")) : String());
    FunctionDescL->SetCaption(item ? zmoResources()->Get(item->GetProp(QStringLiteral("description"))) : String());
}

// ---------------------------------------------------------------------------
// Tabs, selection and layout

void TzmoDataTreeForm::SetActiveTab(Integer Index)
{
    if (Index < DataTab || Index > ClassesTab)
        return;
    FActiveTab = Index;
    Tabs->SetTabIndex(Index);
    // The object stored with each tab is its panel, so exactly one panel is visible afterwards.
    for (Integer i = 0; i < Tabs->GetTabs()->GetCount(); ++i)
        static_cast<TPanel*>(Tabs->GetTabs()->GetObjects(i))->SetVisible(i == Index);
    // Each of these two trees is filled once in the life of the form, and UpdateItems does not
    // touch them. Building the member tree waits until one of the tabs is really opened.
    if (Index == FunctionsTab && !FFunctionsFilled) {
        BuildMemberTree();
        FillFunctionsTree();
        FFunctionsFilled = true;
    } else if (Index == ClassesTab && !FClassesFilled) {
        BuildMemberTree();
        FillClassesTree();
        FClassesFilled = true;
    }
}

String TzmoDataTreeForm::GetFieldText()
{
    TTreeNode* node = TreeOfTab(FActiveTab)->GetSelected();
    // A node with children is a heading and gives no text.
    if (!node || node->Count() > 0)
        return String();
    switch (FActiveTab) {
    case DataTab: {
        // A field: a node under a dataset's node, whose dataset may be
        // gone since the tree was filled.
        TzmoDataSet* dataset = node->Level() == 2 ? DataSetOf(node->Parent()) : nullptr;
        if (!dataset)
            return String();
        // The field Price of a dataset with the alias Orders gives <Orders."Price">.
        return u'<' + Report->GetAlias(dataset) + QStringLiteral(".\"") + node->Text + QStringLiteral("\">");
    }
    case VariablesTab: return u'<' + node->Text + u'>';
    case FunctionsTab: {
        // A call skeleton: as many empty arguments as the declaration has
        // parameters.
        const String& text = node->Text;
        // The opening bracket counts for the first parameter and each comma or semicolon for one
        // more. "Copy(s: String; i, n: Integer): String" has one of each, so 3, and gives
        // "Copy(,,)" with two commas.
        const Integer params = (text.contains(u'(') ? 1 : 0) + Integer(text.count(u',')) + Integer(text.count(u';'));
        if (params > 0)
            return text.left(text.indexOf(u'(') + 1) + String(params - 1, u',') + u')';
        // Without parameters the name is what stands before the result type: "Now: TDateTime"
        // gives "Now". A text without a colon gives an empty string.
        const Integer colon = Integer(text.indexOf(u':'));
        return colon < 0 ? String() : text.left(colon);
    }
    default: return String();
    }
}

TzmoDataSet* TzmoDataTreeForm::DataSetOf(TTreeNode* Node) const
{
    // The node's place under the root is the index into FDataSets. The reference there turns null
    // when the dataset is freed, whereas the pointer in the node's Data would not, so Data is not
    // used for this.
    const TTreeNode* root = Node->Parent();
    for (Integer i = 0; root && i < root->Count() && size_t(i) < FDataSets.size(); ++i)
        if (root->Item(i) == Node)
            return FDataSets[size_t(i)].Get();
    return nullptr;
}

void TzmoDataTreeForm::UpdateSelection()
{
    if (FActiveTab != DataTab)
        return;
    TzmoCustomDesigner* designer = Report ? Report->Designer : nullptr;
    TList* selected = designer ? designer->SelectedObjects() : nullptr;
    // Several selected objects, or a single one that is not a dataset, leave this null, and the
    // tree's selection is then cleared below.
    auto* dataset = selected && selected->GetCount() == 1 ? ObjectCast<TzmoDataSet>(
                                                                static_cast<TObject*>(selected->GetItems(0)))
                                                          : nullptr;
    TTreeNode* found = nullptr;
    TTreeNode* root = DataTree->Items()->GetFirstNode();
    // The Data pointers are only compared, not followed, so a node whose dataset has been freed
    // does no harm here.
    for (Integer i = 0; dataset && root && i < root->Count() && !found; ++i)
        if (root->Item(i)->Data == dataset)
            found = root->Item(i);
    DataTree->SetSelected(found);
}

void TzmoDataTreeForm::SetColor(TColor Value)
{
    for (TTreeView* tree : {DataTree, VariablesTree, FunctionsTree, ClassesTree})
        tree->SetColor(Value);
}

void TzmoDataTreeForm::SetControlsParent(TWinControl* Panel)
{
    // UpdateSize measures the parent of Tabs, so the tabs have to be moved before it is called.
    Tabs->SetParent(Panel);
    for (TPanel* panel : {DataPn, VariablesPn, FunctionsPn, ClassesPn})
        panel->SetParent(Panel);
    UpdateSize();
}

void TzmoDataTreeForm::Resize()
{
    inherited::Resize();
    // A resize can arrive while the constructor is still making controls; NoDataPn is the last
    // panel it makes. Once the tabs sit in another parent, the size of this form no longer matters
    // to them.
    if (NoDataPn && Tabs->GetParent() == this)
        UpdateSize();
}

void TzmoDataTreeForm::UpdateSize()
{
    TWinControl* parent = Tabs->GetParent();
    if (!parent)
        return;
    const Integer width = parent->GetClientWidth();
    // 96 pixels per inch is the normal screen density; above it the tab strip is made taller.
    const Integer tabHeight = Screen->GetPixelsPerInch() > 96 ? 26 : 22;
    Tabs->SetBounds(0, 0, width, tabHeight);
    // The panels start 2 pixels above the lower edge of the strip and are 2 pixels higher to make
    // up for it. With a client height of 300 and a strip of 22 they run from 20 for 280 pixels,
    // down to 300.
    for (TPanel* panel : {DataPn, VariablesPn, FunctionsPn, ClassesPn})
        panel->SetBounds(0, tabHeight - 2, width, parent->GetClientHeight() - tabHeight + 2);
    // Uses the width DataPn has just been given: 200 leaves 180, with 10 free on either side.
    NoDataPn->SetBounds(10, 20, DataPn->GetWidth() - 20, 140);
}

void TzmoDataTreeForm::GetTreeState(Integer& Tab, Integer& TopIndex) const
{
    Tab = FActiveTab;
    TTreeNode* top = TreeOfTab(FActiveTab)->GetTopItem();
    // An empty tree reports 0, and SetTreeState in turn leaves an empty tree alone.
    TopIndex = top ? top->AbsoluteIndex() : 0;
}

void TzmoDataTreeForm::SetTreeState(Integer Tab, Integer TopIndex)
{
    // The tab comes first, because TopIndex counts nodes of that tab's tree and opening the tab
    // may be what fills it.
    SetActiveTab(Tab);
    TTreeView* tree = TreeOfTab(FActiveTab);
    if (tree->Items()->Count() > 0)
        tree->SetTopItem(tree->Items()->Item(TopIndex));
}
