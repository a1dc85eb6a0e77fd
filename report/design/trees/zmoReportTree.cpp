/*
 * Shows the report and its objects as a tree and keeps the tree's selection in step with the
 * designer's. UpdateItems lists the objects depth first, compares the list with the nodes already
 * there, then either renames or rebuilds them, and at last takes over the designer's selection.
 * FObjects and FNodes run in parallel in listing order, and the lookups in both directions depend
 * on that. A click goes the other way through TreeChange, and FUpdating keeps a selection set from
 * code from coming back as a click.
 */
#include "zmoReportTree.h"

#include "zmoClassPages.h"
#include "zmoClassRoot.h"
#include "zmoDesignerWindow.h"
#include "zmoDesgnWorkspace.h"
#include "zmoObjectRegistry.h"
#include "zmoRes.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Pictures of the object strip for what the palette does not list.
constexpr Integer ReportImage = 34;
constexpr Integer ReportPageImage = 35;
constexpr Integer DialogPageImage = 36;
constexpr Integer DataPageImage = 37;
constexpr Integer BandImage = 40;

} // namespace

TzmoReportTreeForm::TzmoReportTreeForm(TComponent* AOwner)
    : TForm(AOwner)
    , Tree(new TTreeView(this))
    , FDesigner(dynamic_cast<TzmoDesignerWindow*>(AOwner))
    , FRoot(FDesigner ? FDesigner->Report : nullptr)
{
    SetName(QStringLiteral("zmoReportTreeForm"));
    SetCaption(ResourceText(2200));
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetClientSize(180, 200);
    Tree->SetName(QStringLiteral("Tree"));
    Tree->SetParent(this);
    Tree->SetAlign(alClient);
    Tree->SetBorderStyle(bsNone);
    Tree->ReadOnly = true;
    Tree->SetShowRoot(false);
    Tree->SetHideSelection(false);
    Tree->SetImages(zmoResources()->ObjectImages());
    Tree->OnChange = [this](TObject*, TTreeNode* Node) { TreeChange(Node); };
    Tree->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { TreeKeyDown(Key, Shift); };
    if (UseRightToLeftAlignment())
        FlipChildren(true);
}

void TzmoReportTreeForm::DoShow()
{
    UpdateItems();
    inherited::DoShow();
}

void TzmoReportTreeForm::SetColor(TColor Value)
{
    Tree->SetColor(Value);
    UpdateItems();
}

Integer TzmoReportTreeForm::ImageOf(const TzmoComponent* Object) const
{
    if (Object == FRoot)
        return ReportImage;
    if (ObjectCast<TzmoReportPage>(Object))
        return ReportPageImage;
    if (ObjectCast<TzmoDialogPage>(Object))
        return DialogPageImage;
    if (ObjectCast<TzmoDataPage>(Object))
        return DataPageImage;
    if (ObjectCast<TzmoBand>(Object))
        return BandImage;
    // Objects other than the report, pages and bands take the picture registered for their class,
    // or none (-1) if the class is not registered.
    const TzmoObjectItem* entry = zmoObjects()->Find(Object->ClassType());
    return entry ? entry->ButtonImageIndex : -1;
}

// A page without a name (the preview's pages in the designer) reads as
// its tab does.
String TzmoReportTreeForm::TextOf(const TzmoComponent* Object) const
{
    if (Object == FRoot)
        return zmoResources()->Get(QStringLiteral("rtReport"));
    // A nameless object that is not a page falls through the loop and keeps its empty name.
    if (Object->GetName().isEmpty())
        for (Integer i = 0; i < FRoot->PagesCount(); ++i)
            if (FRoot->Pages(i) == Object)
                return zmoPageCaption(FRoot->Pages(i), i);
    return Object->GetName();
}

void TzmoReportTreeForm::ListObject(TzmoComponent* Parent, TzmoComponent* Object, std::vector<TListed>& Listed) const
{
    // A parent is listed before its children; AddNodes needs this order to find the parent's node.
    Listed.push_back({Object, Parent});
    // A data page lists only its datasets and database objects.
    const bool dataPage = ObjectCast<TzmoDataPage>(Object) != nullptr;
    // The filter applies to the direct children of a data page; each level below decides again by
    // its own object.
    for (TzmoComponent* child : Object->Objects())
        if (!dataPage || ObjectCast<TzmoDialogComponent>(child))
            ListObject(Object, child, Listed);
}

bool TzmoReportTreeForm::NodesList(const std::vector<TListed>& Listed) const
{
    if (Listed.size() != FObjects.size())
        return false;
    for (std::size_t i = 0; i < Listed.size(); ++i) {
        const TTreeNode* parent = FNodes[i]->Parent();
        // An object freed since the last fill reads as null in FObjects, so a new object at the
        // same address is not mistaken for it. The parent's Data is only compared, not followed.
        if (Listed[i].Object != FObjects[i].Get() || Listed[i].Parent != (parent ? parent->Data : nullptr))
            return false;
    }
    return true;
}

void TzmoReportTreeForm::RenameNodes()
{
    bool renamed = false;
    for (std::size_t i = 0; i < FNodes.size(); ++i) {
        // TextOf needs living objects, which holds because UpdateItems comes here only after
        // NodesList has matched every entry.
        String text = TextOf(FObjects[i]);
        if (FNodes[i]->Text != text) {
            FNodes[i]->Text = std::move(text);
            renamed = true;
        }
    }
    if (renamed)
        Tree->Invalidate();
}

void TzmoReportTreeForm::AddNodes(const std::vector<TListed>& Listed)
{
    TTreeNodes* nodes = Tree->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    FObjects.clear();
    FNodes.clear();
    std::unordered_map<const TzmoComponent*, TTreeNode*> nodeOf;
    for (const TListed& listed : Listed) {
        // The report is listed with a null parent, which is not in the map, so it becomes the
        // top-level node.
        const auto parent = nodeOf.find(listed.Parent);
        TTreeNode* node = nodes->AddChild(parent != nodeOf.end() ? parent->second : nullptr, TextOf(listed.Object));
        node->Data = listed.Object;
        node->ImageIndex = node->SelectedIndex = node->StateIndex = ImageOf(listed.Object);
        nodeOf[listed.Object] = node;
        FObjects.push_back(listed.Object);
        FNodes.push_back(node);
    }
    nodes->EndUpdate();
}

void TzmoReportTreeForm::UpdateItems()
{
    // The same objects under the same parents keep their nodes.
    std::vector<TListed> listed;
    // Without a report the list is empty. It matches an empty tree, and one that has nodes is
    // cleared.
    if (FRoot)
        ListObject(nullptr, FRoot, listed);
    if (NodesList(listed))
        RenameNodes();
    else
        AddNodes(listed);
    // This runs on kept nodes too, so branches closed by the user open again at every update.
    Tree->FullExpand();
    UpdateSelection();
}

TTreeNode* TzmoReportTreeForm::NodeOf(const TzmoComponent* Object) const
{
    for (size_t i = 0; i < FObjects.size(); ++i)
        if (FObjects[i].Get() == Object)
            return FNodes[i];
    return nullptr;
}

void TzmoReportTreeForm::UpdateSelection()
{
    TList* selected = FDesigner ? FDesigner->SelectedObjects() : nullptr;
    // With nothing selected in the designer the tree keeps its current node.
    if (!selected || selected->GetCount() == 0)
        return;
    // Of several selected objects the first one is shown. An object that has no node gives null,
    // which clears the tree's selection.
    TTreeNode* node = NodeOf(static_cast<TzmoComponent*>(selected->GetItems(0)));
    // Without the flag, setting the node would run TreeChange, which would cut a selection of
    // several objects down to this one.
    FUpdating = true;
    Tree->SetSelected(node);
    Tree->SetTopItem(node);
    FUpdating = false;
}

void TzmoReportTreeForm::TreeChange(TTreeNode* Node)
{
    if (FUpdating || !Node || !FDesigner)
        return;
    // A node whose object is gone selects nothing.
    const auto listed = std::find(FNodes.begin(), FNodes.end(), Node);
    TzmoComponent* object = listed != FNodes.end() ? FObjects[size_t(listed - FNodes.begin())].Get() : nullptr;
    if (!object)
        return;
    // The clicked object replaces the whole selection, and the event follows only when the new
    // selection is in place.
    FDesigner->SelectedObjects()->Clear();
    FDesigner->SelectedObjects()->Add(object);
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

void TzmoReportTreeForm::TreeKeyDown(Word& Key, TShiftState Shift)
{
    if (Key != VK_DELETE || !FDesigner || !FDesigner->Workspace())
        return;
    // The workspace handles Delete as if it had been pressed there. Setting Key to 0 afterwards
    // marks it as used, so the tree does not act on it as well.
    FDesigner->Workspace()->KeyDown(Key, Shift);
    Key = 0;
}
