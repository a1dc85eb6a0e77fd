// A tree of text nodes: each node may be expanded to show its children.
// Rows are drawn with lines-free indentation and a plus/minus box; a click
// on the box expands or collapses, a click on the text selects the node
// and fires OnClick. Images are not drawn: ImageIndex and StateIndex are
// data of the node.
#pragma once

#include "Forms.h"

#include <memory>
#include <vector>

class TTreeNodes;
class TTreeView;

class TTreeNode : public TObject {
    T_CLASS(TTreeNode, TObject)
public:
    TTreeNode(TTreeNodes* AOwner, TTreeNode* AParent) : FOwner(AOwner), FParent(AParent) {}

    TTreeNode* Parent() const { return FParent; }
    Integer Count() const { return Integer(FChildren.size()); }
    TTreeNode* Item(Integer Index) const { return FChildren.at(size_t(Index)).get(); }
    // 0 for a top-level node.
    Integer Level() const;
    bool GetExpanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);

    String Text;
    Integer ImageIndex = -1;
    Integer StateIndex = -1;

private:
    friend class TTreeNodes;
    TTreeNodes* FOwner;
    TTreeNode* FParent;
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
    bool FExpanded = false;
};

class TTreeNodes : public TObject {
    T_CLASS(TTreeNodes, TObject)
public:
    explicit TTreeNodes(TTreeView* AOwner) : FOwner(AOwner) {}

    // A new last child of Parent (nil: a new top-level node).
    TTreeNode* AddChild(TTreeNode* Parent, const String& Text);
    void Clear();
    // Every node, in tree order.
    Integer Count() const;
    TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
    Integer RootCount() const { return Integer(FRoots.size()); }
    TTreeNode* Root(Integer Index) const { return FRoots.at(size_t(Index)).get(); }
    // Repainting waits for the outermost EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();

private:
    TTreeView* FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    Integer FUpdateCount = 0;
};

class TTreeView : public TCustomControl {
    T_CLASS(TTreeView, TCustomControl)
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;

    TTreeNodes* Items() const { return FItems.get(); }
    void FullExpand();
    void FullCollapse();
    // The first row shown.
    TTreeNode* GetTopItem() const;
    void SetTopItem(TTreeNode* Value);
    TTreeNode* GetSelected() const { return FSelected; }
    void SetSelected(TTreeNode* Value);
    // The selection stays drawn while the control has no focus.
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // The node drawn at client point (X, Y), or nil.
    TTreeNode* GetNodeAt(Integer X, Integer Y) const;
    // The rows shown when scrolled to the top: the expanded tree.
    std::vector<TTreeNode*> VisibleNodes() const;

    Integer ItemHeight = 16;
    Integer Indent = 19;

    // Called by the nodes.
    void NodesChanged();

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

private:
    void DrawNode(TCanvas* Canvas, TTreeNode* Node, Integer Y);
    TRect ButtonRect(TTreeNode* Node, Integer Y) const;

    std::unique_ptr<TTreeNodes> FItems;
    TTreeNode* FSelected = nullptr;
    Integer FTopIndex = 0;
    bool FHideSelection = true;
    TBorderStyle FBorderStyle = bsSingle;
};
