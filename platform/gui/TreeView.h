// A tree of text nodes: each node may be expanded to show its children.
// Rows are drawn with lines-free indentation and a plus/minus box; a click
// on the box expands or collapses, a click on the text selects the node
// and fires OnClick. With an image list the node's ImageIndex is drawn
// before its text (SelectedIndex while selected); StateIndex is data of
// the node. Up, Down, Home and End move the selection, Left and Right
// collapse and expand. A right-to-left control draws the rows mirrored.
// F2 or EditText opens an edit box over a node's text: Enter keeps the
// text, Esc or a Clear drops it, leaving the box keeps it. A vertical
// scroll bar shows at the right while rows are hidden above or below.
#pragma once

#include "Forms.h"
#include "ImgList.h"

#include <memory>
#include <vector>

class TScrollBar;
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
    // Frees the children.
    void DeleteChildren();
    // The node's place among all nodes of the tree, in tree order.
    Integer AbsoluteIndex() const;
    // Removes and frees the node with its children. A selected node hands
    // the selection to its next sibling, else the previous one, else its
    // parent.
    void Delete();
    // Starts editing the text in place; False when the tree is read-only or
    // OnEditing refuses.
    bool EditText();
    // The node's row in its tree's client coordinates, or only the part
    // its text is drawn on; empty while the row is not shown.
    TRect DisplayRect(bool TextOnly) const;

    String Text;
    Integer ImageIndex = -1;
    Integer SelectedIndex = -1;
    Integer StateIndex = -1;
    // Free for the user; the tree never touches it.
    Pointer Data = nullptr;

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
    // The node of that absolute index (see TTreeNode::AbsoluteIndex); nil
    // outside the tree.
    TTreeNode* Item(Integer AbsoluteIndex) const;
    // Repainting waits for the outermost EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    TTreeView* Owner() const { return FOwner; }

private:
    friend class TTreeNode;
    TTreeView* FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    Integer FUpdateCount = 0;
};

// AllowExpansion starts True; False keeps the node collapsed.
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
// AllowChange starts True; False keeps the selection where it is.
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
// AllowEdit starts True; False keeps the node from being edited.
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
// S is the typed text; the node takes S as the handler leaves it, so
// setting it back to Node->Text refuses the change.
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, String& S)>;
// Called before a row is drawn with the tree's canvas set up for it: the
// handler may change its font. DefaultDraw False leaves the row undrawn.
using TTVCustomDrawItemEvent = std::function<void(TTreeView* Sender, TTreeNode* Node, bool Selected,
                                                  bool& DefaultDraw)>;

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
    // See TTreeNode::DisplayRect.
    TRect NodeRect(const TTreeNode* Node, bool TextOnly) const;
    // Images of the nodes; not owned.
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // Without root buttons the top-level nodes start at the left edge and
    // have no expand box.
    bool GetShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool Value);

    Integer ItemHeight = 16;
    Integer Indent = 19;
    // The node texts cannot be edited in place.
    bool ReadOnly = false;
    bool IsEditing() const { return FEditNode != nullptr; }
    // Ends the editing in progress, keeping the typed text unless Cancel.
    void EndEditing(bool Cancel);
    // The edit box; nil before the first editing.
    class TEdit* Editor() const { return FEditor; }
    // The vertical scroll bar; nil until rows first overflow.
    TScrollBar* VertScrollBar() const { return FVertBar; }

    TTVExpandingEvent OnExpanding;
    // The selected node changed, by the user or by SetSelected.
    TTVChangedEvent OnChange;
    // Asked before the selection moves to Node (nil: none).
    TTVChangingEvent OnChanging;
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;
    TTVCustomDrawItemEvent OnCustomDrawItem;

    // Called by the nodes.
    void NodesChanged();
    // Asks OnExpanding whether Node may expand.
    bool CanExpand(TTreeNode* Node);
    bool StartEditing(TTreeNode* Node);
    // Node is about to go: the selection and the editing leave it.
    void NodeDeleting(TTreeNode* Node);

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    // An automatic drag begins only after the press selected the node.
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
    void Resize() override;
    // The frame, then the strip of the scroll bar while it shows.
    TRect NonClientBorders() const override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

private:
    // The arrow keys move in the tree, not between controls.
    void WMGetDlgCode(TWMGetDlgCode& Message) { Message.Result = DLGC_WANTARROWS; }
    void DrawNode(TCanvas* Canvas, TTreeNode* Node, Integer Y);
    // Left edge of a node's box (the text and image follow it), before
    // mirroring.
    Integer NodeLeft(const TTreeNode* Node) const;
    TRect ButtonRect(TTreeNode* Node, Integer Y) const;
    // R flipped to the other side for right-to-left reading.
    TRect Mirrored(const TRect& R) const;
    void ScrollIntoView(TTreeNode* Node);
    // Makes row Value the top row, within the rows, and moves the bar.
    void SetTopIndex(Integer Value);
    // Rows that fit the client area; at least one.
    Integer RowsShown() const;
    // Shows the bar while rows are hidden, and sets its range and thumb.
    void UpdateScrollBar();
    bool Contains(const TTreeNode* Node) const;
    // Where a node's text starts, in client coordinates before mirroring.
    Integer TextLeft(const TTreeNode* Node) const;

    std::unique_ptr<TTreeNodes> FItems;
    TTreeNode* FSelected = nullptr;
    TTreeNode* FEditNode = nullptr;
    class TEdit* FEditor = nullptr;
    TScrollBar* FVertBar = nullptr;
    TCustomImageList* FImages = nullptr;
    Integer FTopIndex = 0;
    bool FHideSelection = true;
    bool FShowRoot = true;
    TBorderStyle FBorderStyle = bsSingle;
};
