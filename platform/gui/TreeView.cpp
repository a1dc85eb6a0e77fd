/*
 * Keeps a tree of owned nodes and shows it as rows of equal height, with selection, scrolling and
 * editing of a node's text in place. VisibleNodes flattens the open part of the tree into a list;
 * painting, hit tests, keys and scrolling work with indexes into it, counted from FTopIndex.
 * Changes to the nodes or their expansion go through TTreeNodes::Changed, which, outside an update
 * block, has the view check its pointers, scroll position and bar. FSelected and FEditNode do not
 * own their nodes, so Delete tells the view before a node goes.
 */
#include "TreeView.h"

#include "ScrollBars.h"
#include "StdCtrls.h"

#include <algorithm>
#include <functional>

namespace {

// A node and every node below it are expanded.
bool ExpandedWhole(const TTreeNode* Node)
{
    // Leaves count too: a leaf whose flag is false makes the answer false although it hides
    // nothing. Expand sets the flag on leaves as well, so a tree it has opened passes this test.
    if (!Node->GetExpanded())
        return false;
    for (Integer i = 0; i < Node->Count(); ++i)
        if (!ExpandedWhole(Node->Item(i)))
            return false;
    return true;
}

// The box over a node's text while it is edited: Enter and Esc end the
// editing instead of reaching the dialog, and so does leaving the box.
class TTreeViewEditor : public TEdit {
    T_CLASS(TTreeViewEditor, TEdit)
public:
    explicit TTreeViewEditor(TTreeView* Tree) : TEdit(Tree), FTree(Tree) {}

protected:
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        if (Key == VK_RETURN || Key == VK_ESCAPE) {
            const bool cancel = Key == VK_ESCAPE;
            // The key is used up before the editing ends, and the inherited handler is not called
            // for it.
            Key = 0;
            FTree->EndEditing(cancel);
            return;
        }
        inherited::KeyDown(Key, Shift);
    }
    void DoExit() override
    {
        inherited::DoExit();
        // Leaving the box keeps the text. If the exit comes while EndEditing is already hiding the
        // box, this call finds FEditNode null and does nothing.
        FTree->EndEditing(false);
    }

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

private:
    void WMGetDlgCode(TWMGetDlgCode& Message)
    {
        // The edit control's own answer is kept and the flag added to it; without the flag a
        // dialog would take Enter and Esc before KeyDown saw them.
        inherited::Dispatch(Message.Message);
        Message.Result |= DLGC_WANTALLKEYS;
    }

    TTreeView* FTree;
};

} // namespace

// ---------------------------------------------------------------------------
// TTreeNode

Integer TTreeNode::Level() const
{
    // A root has level 0, its child 1, its grandchild 2.
    Integer level = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

void TTreeNode::SetExpanded(bool Value)
{
    // Collapsing needs no permission; expanding asks OnExpanding through CanExpand. A refused or
    // unchanged value returns without a notification.
    if (Value == FExpanded || (Value && !FOwner->Owner()->CanExpand(this)))
        return;
    FExpanded = Value;
    FOwner->Changed();
}

void TTreeNode::Expand(bool Recurse)
{
    // A node already open is not asked again. A refusal leaves this node closed, but the recursion
    // still goes on into its children.
    if (FExpanded || FOwner->Owner()->CanExpand(this))
        FExpanded = true;
    // OnExpanding can run inside these calls and may add children, so the loop goes by index and
    // reads the size anew instead of holding iterators.
    if (Recurse)
        for (size_t i = 0; i < FChildren.size(); ++i)
            FChildren[i]->Expand(true);
    FOwner->Changed();
}

void TTreeNode::Collapse(bool Recurse)
{
    FExpanded = false;
    if (Recurse)
        for (auto& child : FChildren)
            child->Collapse(true);
    FOwner->Changed();
}

void TTreeNode::DeleteChildren()
{
    // Unlike Delete, this selects no neighbour: when NodesChanged finds the selected node gone, it
    // clears the selection without raising OnChange.
    FChildren.clear();
    FOwner->Changed();
}

Integer TTreeNode::AbsoluteIndex() const
{
    // The nodes before this one: each earlier sibling's subtree at every
    // level up, plus the ancestors themselves.
    const auto subtree = [](const TTreeNode* Node) {
        // Counts the node itself and everything below it, expanded or not. It is a std::function
        // so that it can call itself.
        std::function<Integer(const TTreeNode*)> count = [&](const TTreeNode* N) {
            Integer n = 1;
            for (const auto& child : N->FChildren)
                n += count(child.get());
            return n;
        };
        return count(Node);
    };
    Integer index = 0;
    // Take roots A and D, where A has children B and C. For C, B adds 1 and the step up to A adds
    // 1, giving 2; for D, A's whole subtree gives 3.
    for (const TTreeNode* node = this; node; node = node->FParent) {
        const auto& siblings = node->FParent ? node->FParent->FChildren : FOwner->FRoots;
        for (const auto& sibling : siblings) {
            if (sibling.get() == node)
                break;
            index += subtree(sibling.get());
        }
        if (node->FParent)
            ++index;
    }
    return index;
}

void TTreeNode::Delete()
{
    // Must come before the node is unlinked, because the view looks for its neighbours in the
    // sibling list.
    FOwner->Owner()->NodeDeleting(this);
    auto& siblings = FParent ? FParent->FChildren : FOwner->FRoots;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& N) { return N.get() == this; });
    // Holds the node until the function ends: erasing its entry would otherwise destroy it, and
    // FOwner is still read afterwards. On return the node and its subtree are gone.
    std::unique_ptr<TTreeNode> self = std::move(*it);
    siblings.erase(it);
    FOwner->Changed();
}

bool TTreeNode::EditText()
{
    return FOwner->Owner()->StartEditing(this);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const
{
    return FOwner->Owner()->NodeRect(this, TextOnly);
}

// ---------------------------------------------------------------------------
// TTreeNodes

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& Text)
{
    auto node = std::make_unique<TTreeNode>(this, Parent);
    node->Text = Text;
    // The list takes ownership in the next statement and leaves the unique_ptr empty, so the
    // pointer to return is taken first.
    TTreeNode* added = node.get();
    (Parent ? Parent->FChildren : FRoots).push_back(std::move(node));
    Changed();
    return added;
}

void TTreeNodes::Clear()
{
    FRoots.clear();
    Changed();
}

Integer TTreeNodes::Count() const
{
    std::function<Integer(const TTreeNode*)> count = [&](const TTreeNode* Node) {
        Integer n = 1;
        for (Integer i = 0; i < Node->Count(); ++i)
            n += count(Node->Item(i));
        return n;
    };
    Integer n = 0;
    for (const auto& root : FRoots)
        n += count(root.get());
    return n;
}

TTreeNode* TTreeNodes::Item(Integer AbsoluteIndex) const
{
    // A negative index would never meet zero in the countdown below, so it is turned away first.
    if (AbsoluteIndex < 0)
        return nullptr;
    Integer left = AbsoluteIndex;
    // The reverse of AbsoluteIndex: each node visited takes one from the count, parents before
    // children. With A holding B and C, index 2 passes A and B and stops at C. An index past the
    // end gives null.
    std::function<TTreeNode*(TTreeNode*)> walk = [&](TTreeNode* Node) -> TTreeNode* {
        if (left-- == 0)
            return Node;
        for (const auto& child : Node->FChildren)
            if (TTreeNode* found = walk(child.get()))
                return found;
        return nullptr;
    };
    for (const auto& root : FRoots)
        if (TTreeNode* found = walk(root.get()))
            return found;
    return nullptr;
}

void TTreeNodes::EndUpdate()
{
    // Nested blocks report once, when the outermost ends; a call without a matching BeginUpdate
    // does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TTreeNodes::Changed()
{
    if (FUpdateCount == 0)
        FOwner->NodesChanged();
}

// ---------------------------------------------------------------------------
// TTreeView

TTreeView::TTreeView(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TTreeNodes>(this))
{
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
}

TTreeView::~TTreeView() = default;

void TTreeView::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

void TTreeView::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    // The border is chosen in CreateParams, so an existing window must be made anew to show it.
    RecreateWnd();
}

void TTreeView::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    Invalidate();
}

std::vector<TTreeNode*> TTreeView::VisibleNodes() const
{
    // A row here is a node with no collapsed ancestor, whether or not it is scrolled into view.
    // The list is built afresh for each call and its pointers hold only until nodes are removed.
    std::vector<TTreeNode*> rows;
    std::function<void(TTreeNode*)> add = [&](TTreeNode* Node) {
        rows.push_back(Node);
        if (Node->GetExpanded())
            for (Integer i = 0; i < Node->Count(); ++i)
                add(Node->Item(i));
    };
    for (Integer i = 0; i < FItems->RootCount(); ++i)
        add(FItems->Root(i));
    return rows;
}

void TTreeView::NodesChanged()
{
    // The row search is the quick test and Contains, which also looks into collapsed branches, the
    // deciding one. A selected node that is merely hidden therefore stays selected.
    const std::vector<TTreeNode*> rows = VisibleNodes();
    // A removed node, or one hidden under a collapsed parent.
    if (FSelected && std::find(rows.begin(), rows.end(), FSelected) == rows.end() && !Contains(FSelected))
        FSelected = nullptr;
    // FEditNode is cleared before the box is hidden, so an exit from the box cannot write its text
    // to a node that no longer exists.
    if (FEditNode && !Contains(FEditNode)) {
        FEditNode = nullptr;
        FEditor->SetVisible(false);
    }
    // Setting the same index again is not idle: it fits the index to the new number of rows,
    // updates the bar and repaints.
    SetTopIndex(FTopIndex);
}

// A tree already expanded whole is left as it is, unpainted.
void TTreeView::FullExpand()
{
    bool expanded = true;
    for (Integer i = 0; expanded && i < FItems->RootCount(); ++i)
        expanded = ExpandedWhole(FItems->Root(i));
    if (expanded)
        return;
    // Every Expand reports a change; the block gathers them into one check and repaint at the end.
    FItems->BeginUpdate();
    for (Integer i = 0; i < FItems->RootCount(); ++i)
        FItems->Root(i)->Expand(true);
    FItems->EndUpdate();
}

void TTreeView::FullCollapse()
{
    FItems->BeginUpdate();
    for (Integer i = 0; i < FItems->RootCount(); ++i)
        FItems->Root(i)->Collapse(true);
    FItems->EndUpdate();
}

TTreeNode* TTreeView::GetTopItem() const
{
    const std::vector<TTreeNode*> rows = VisibleNodes();
    // An empty tree has FTopIndex 0 and no rows, which gives null.
    return FTopIndex < Integer(rows.size()) ? rows[size_t(FTopIndex)] : nullptr;
}

// Near the end the node may not become the top row: the rows are not
// scrolled past their last page.
void TTreeView::SetTopItem(TTreeNode* Value)
{
    const std::vector<TTreeNode*> rows = VisibleNodes();
    const auto it = std::find(rows.begin(), rows.end(), Value);
    if (it == rows.end())
        return;
    // With 10 rows and 4 shown the last page starts at 6, so asking for row 8 gives 6.
    const Integer top = std::min(Integer(it - rows.begin()), std::max(0, Integer(rows.size()) - RowsShown()));
    if (top != FTopIndex)
        SetTopIndex(top);
}

void TTreeView::SetTopIndex(Integer Value)
{
    const Integer rows = Integer(VisibleNodes().size());
    // Looser than SetTopItem: the last row itself may become the top one. An empty tree gives 0.
    FTopIndex = std::clamp(Value, 0, std::max(0, rows - 1));
    UpdateScrollBar();
    Invalidate();
}

Integer TTreeView::RowsShown() const
{
    // Only whole rows count. The minimum of one keeps the page size above zero even in a view
    // lower than a row.
    return std::max(1, GetClientHeight() / ItemHeight);
}

// The bar stands in the strip that NonClientBorders keeps free right of the
// client area. A tree scrolled past its last page shows the bar too, with
// the thumb at the end.
void TTreeView::UpdateScrollBar()
{
    const Integer rows = Integer(VisibleNodes().size());
    const Integer shown = RowsShown();
    const bool needed = rows > shown || FTopIndex > 0;
    // The bar is made when first needed and from then on only shown or hidden.
    if (!FVertBar && !needed)
        return;
    if (!FVertBar) {
        FVertBar = new TScrollBar(this);
        FVertBar->SetKind(sbVertical);
        FVertBar->SetTabStop(false);
        FVertBar->SetVisible(false);
        FVertBar->SetParent(this);
        // The bar keeps its position within the rows; its range is set
        // anew only when it has stopped, not under a dragged thumb.
        FVertBar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) {
            if (Code == scEndScroll) {
                UpdateScrollBar();
                return;
            }
            FTopIndex = Pos;
            Invalidate();
        };
    }
    // Visibility changes first because NonClientBorders reads it when the frame is worked out
    // again. The client rectangle is fetched after that, so the bar is placed by the new width.
    if (needed != FVertBar->GetVisible()) {
        FVertBar->SetVisible(needed);
        FrameChanged();
    }
    const TRect client = GetClientRect();
    FVertBar->SetBounds(client.Right, 0, GetSystemMetrics(SM_CXVSCROLL), client.Bottom);
    // The page size is taken out while position and range change, so the old page never stands
    // against the new range.
    FVertBar->SetPageSize(0);
    // With 10 rows, 4 shown and top row 8, the maximum is 11; a page of 4 then lets the thumb go
    // to 8, its present place. With top row 2 the maximum is 9 and the last position 6.
    FVertBar->SetParams(FTopIndex, 0, std::max(rows, FTopIndex + shown) - 1);
    FVertBar->SetPageSize(shown);
    FVertBar->SetLargeChange(shown);
}

TRect TTreeView::NonClientBorders() const
{
    TRect borders = inherited::NonClientBorders();
    if (FVertBar && FVertBar->GetVisible())
        borders.Right += GetSystemMetrics(SM_CXVSCROLL);
    return borders;
}

void TTreeView::Resize()
{
    inherited::Resize();
    UpdateScrollBar();
}

bool TTreeView::Contains(const TTreeNode* Node) const
{
    // Node is compared by address and never read, so callers can ask about a node that may already
    // be deleted.
    bool exists = false;
    std::function<void(TTreeNode*)> find = [&](TTreeNode* N) {
        exists = exists || N == Node;
        for (Integer i = 0; i < N->Count() && !exists; ++i)
            find(N->Item(i));
    };
    for (Integer i = 0; i < FItems->RootCount() && !exists; ++i)
        find(FItems->Root(i));
    return exists;
}

void TTreeView::SetSelected(TTreeNode* Value)
{
    if (Value == FSelected)
        return;
    // OnChanging can refuse while the old selection still stands; OnChange comes after FSelected
    // has been set, so its handler sees the new one.
    if (OnChanging) {
        bool allow = true;
        OnChanging(this, Value, allow);
        if (!allow)
            return;
    }
    FSelected = Value;
    Invalidate();
    if (OnChange)
        OnChange(this, Value);
}

void TTreeView::SetImages(TCustomImageList* Value)
{
    FImages = Value;
    Invalidate();
}

void TTreeView::SetShowRoot(bool Value)
{
    FShowRoot = Value;
    Invalidate();
}

bool TTreeView::CanExpand(TTreeNode* Node)
{
    bool allow = true;
    // A node without children opens without the event.
    if (OnExpanding && Node->Count() > 0)
        OnExpanding(this, Node, allow);
    return allow;
}

TTreeNode* TTreeView::GetNodeAt(Integer, Integer Y) const
{
    const std::vector<TTreeNode*> rows = VisibleNodes();
    // Division rounds towards zero, so a small negative Y would otherwise hit the top row.
    if (Y < 0)
        return nullptr;
    const Integer index = FTopIndex + Y / ItemHeight;
    return index < Integer(rows.size()) ? rows[size_t(index)] : nullptr;
}

TRect TTreeView::NodeRect(const TTreeNode* Node, bool TextOnly) const
{
    const std::vector<TTreeNode*> rows = VisibleNodes();
    const auto it = std::find(rows.begin(), rows.end(), Node);
    const Integer top = (Integer(it - rows.begin()) - FTopIndex) * ItemHeight;
    // A node that is hidden, scrolled above the top or below the client area has an empty
    // rectangle; a row cut off by the lower edge still has its full one.
    if (it == rows.end() || top < 0 || top >= GetClientHeight())
        return TRect{};
    if (!TextOnly)
        return Rect(0, top, GetClientWidth(), top + ItemHeight);
    // Measured in the control's font, as DrawNode does, so the rectangle fits the painted text.
    // The extra 4 pixels are 2 on each side.
    GetCanvas()->GetFont()->Assign(GetFont());
    const Integer left = TextLeft(Node);
    return Mirrored(Rect(left, top, left + GetCanvas()->TextWidth(Node->Text) + 4, top + ItemHeight));
}

Integer TTreeView::NodeLeft(const TTreeNode* Node) const
{
    // Without root buttons all levels move one step left: level 1 starts at 0 and a root at minus
    // Indent, which puts its text, without images, at the edge.
    return (Node->Level() - (FShowRoot ? 0 : 1)) * Indent;
}

Integer TTreeView::TextLeft(const TTreeNode* Node) const
{
    return NodeLeft(Node) + Indent + (FImages ? FImages->GetWidth() + 2 : 0);
}

TRect TTreeView::ButtonRect(TTreeNode* Node, Integer Y) const
{
    const Integer left = NodeLeft(Node) + 5;
    const Integer top = Y + (ItemHeight - 9) / 2;
    return Rect(left, top, left + 9, top + 9);
}

TRect TTreeView::Mirrored(const TRect& R) const
{
    if (!UseRightToLeftAlignment())
        return R;
    // Positions are worked out left to right and turned over last. In a width of 200, 10 to 50
    // becomes 150 to 190; the edges swap so that Left stays the smaller.
    const Integer width = GetClientWidth();
    return Rect(width - R.Right, R.Top, width - R.Left, R.Bottom);
}

void TTreeView::DrawNode(TCanvas* Canvas, TTreeNode* Node, Integer Y)
{
    const bool selected = Node == FSelected && (Focused() || !FHideSelection);
    Canvas->GetFont()->Assign(GetFont());
    // A handler that clears defaultDraw draws the entire row itself. Otherwise a changed font size
    // or style carries on into the text below, while the colours are set again.
    if (OnCustomDrawItem) {
        bool defaultDraw = true;
        OnCustomDrawItem(this, Node, selected, defaultDraw);
        if (!defaultDraw)
            return;
    }
    // MouseDown uses the same condition and ButtonRect for its hit test; change them together, or
    // clicks and picture part ways.
    if (Node->Count() > 0 && (FShowRoot || Node->Level() > 0)) {
        const TRect box = Mirrored(ButtonRect(Node, Y));
        Canvas->GetPen()->SetColor(clGrayText);
        Canvas->GetBrush()->SetColor(clWindow);
        Canvas->Rectangle(box);
        Canvas->GetPen()->SetColor(clWindowText);
        // Row 4 is the middle of the 9 pixel box. LineTo leaves out its end point, so the stroke
        // covers pixels 2 to 6; the upright stroke turns the minus into a plus.
        const Integer midY = box.Top + 4;
        Canvas->MoveTo(box.Left + 2, midY);
        Canvas->LineTo(box.Right - 2, midY);
        if (!Node->GetExpanded()) {
            Canvas->MoveTo(box.Left + 4, box.Top + 2);
            Canvas->LineTo(box.Left + 4, box.Bottom - 2);
        }
    }
    if (FImages) {
        const Integer index = selected ? Node->SelectedIndex : Node->ImageIndex;
        const TRect image = Mirrored(Bounds(NodeLeft(Node) + Indent, Y + (ItemHeight - FImages->GetHeight()) / 2,
                                            FImages->GetWidth(), FImages->GetHeight()));
        // An index outside the list draws no image, but TextLeft still keeps its space, so texts
        // of one level stay in line.
        if (index >= 0 && index < FImages->Count())
            FImages->Draw(Canvas, image.Left, image.Top, index);
    }
    const Integer textLeft = TextLeft(Node);
    const Integer textWidth = Canvas->TextWidth(Node->Text) + 4;
    const TRect text = Mirrored(Rect(textLeft, Y, textLeft + textWidth, Y + ItemHeight));
    Canvas->GetBrush()->SetColor(selected ? clHighlight : GetColor());
    Canvas->GetFont()->SetColor(selected ? clHighlightText : GetFont()->GetColor());
    Canvas->FillRect(text);
    Canvas->TextOut(text.Left + 2, Y + (ItemHeight - Canvas->TextHeight(Node->Text)) / 2, Node->Text);
}

void TTreeView::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    const std::vector<TTreeNode*> rows = VisibleNodes();
    Integer y = 0;
    // Starts at the top row and stops at the first one wholly below the client area, so a partly
    // visible last row is painted.
    for (size_t i = size_t(FTopIndex); i < rows.size() && y < GetClientHeight(); ++i, y += ItemHeight)
        DrawNode(canvas, rows[i], y);
}

void TTreeView::WndProc(TMessage& Message)
{
    const bool leftPress = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    if (!leftPress || GetDragMode() != dmAutomatic || Dragging()) {
        inherited::WndProc(Message);
        return;
    }
    // The mode is manual during the inherited call so that the press is handled as a plain click
    // and can select or expand a node. The drag begins only afterwards, with the automatic mode
    // back in place.
    SetDragMode(dmManual);
    inherited::WndProc(Message);
    SetDragMode(dmAutomatic);
    BeginDrag(false);
}

void TTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The first press of a double click took the focus; the second leaves
    // it where the double-click handler put it.
    if (!Shift.Contains(ssDouble) && CanFocus())
        SetFocus();
    TTreeNode* node = GetNodeAt(X, Y);
    if (node && Button == mbLeft) {
        const Integer rowTop = (Y / ItemHeight) * ItemHeight;
        const TRect box = Mirrored(ButtonRect(node, rowTop));
        // A press within 2 pixels left or right of the box, at any height in its row, toggles the
        // node and leaves the selection alone.
        const bool hasBox = node->Count() > 0 && (FShowRoot || node->Level() > 0);
        if (hasBox && X >= box.Left - 2 && X < box.Right + 2)
            node->SetExpanded(!node->GetExpanded());
        else
            SetSelected(node);
    }
    inherited::MouseDown(Button, Shift, X, Y);
}

void TTreeView::ScrollIntoView(TTreeNode* Node)
{
    const std::vector<TTreeNode*> rows = VisibleNodes();
    const auto it = std::find(rows.begin(), rows.end(), Node);
    if (it == rows.end())
        return;
    // Scrolls no further than needed: with 4 rows shown, row 10 below the view makes 7 the top
    // row, so 10 stands last.
    const Integer index = Integer(it - rows.begin());
    const Integer shown = RowsShown();
    if (index < FTopIndex)
        SetTopIndex(index);
    else if (index >= FTopIndex + shown)
        SetTopIndex(index - shown + 1);
}

void TTreeView::NodeDeleting(TTreeNode* Node)
{
    const auto inside = [Node](TTreeNode* N) {
        for (; N; N = N->Parent())
            if (N == Node)
                return true;
        return false;
    };
    // Cancelled, so that no text is written to a node about to go. A null FEditNode or FSelected
    // is never inside.
    if (inside(FEditNode))
        EndEditing(true);
    if (!inside(FSelected))
        return;
    TTreeNode* parent = Node->Parent();
    std::vector<TTreeNode*> siblings;
    for (Integer i = 0; i < (parent ? parent->Count() : FItems->RootCount()); ++i)
        siblings.push_back(parent ? parent->Item(i) : FItems->Root(i));
    const auto at = std::find(siblings.begin(), siblings.end(), Node);
    // The next sibling takes the selection, else the previous one, else the parent; deleting the
    // only root leaves null. The choice bypasses OnChanging, since the old selection cannot be
    // kept.
    TTreeNode* next = at + 1 != siblings.end() ? *(at + 1) : at != siblings.begin() ? *(at - 1) : parent;
    FSelected = next;
    Invalidate();
    if (OnChange)
        OnChange(this, next);
}

bool TTreeView::StartEditing(TTreeNode* Node)
{
    if (ReadOnly || !Contains(Node))
        return false;
    if (OnEditing) {
        bool allow = true;
        OnEditing(this, Node, allow);
        if (!allow)
            return false;
    }
    // An edit still open on another node is finished with its text kept, but only once the new one
    // has been allowed.
    EndEditing(false);
    // Opening ancestors and scrolling both change where the row stands, so they come before the
    // box is placed.
    for (TTreeNode* parent = Node->Parent(); parent; parent = parent->Parent())
        parent->SetExpanded(true);
    ScrollIntoView(Node);
    if (!FEditor) {
        FEditor = new TTreeViewEditor(this);
        FEditor->SetParent(this);
    }
    const std::vector<TTreeNode*> rows = VisibleNodes();
    const Integer row = Integer(std::find(rows.begin(), rows.end(), Node) - rows.begin()) - FTopIndex;
    const Integer left = TextLeft(Node);
    // The box is at least 4 pixels higher than the row and centred on it: with a row of 16 and a
    // box of 20 it starts 2 above and ends 2 below.
    const Integer height = std::max(ItemHeight + 4, FEditor->GetHeight());
    const TRect box = Mirrored(Rect(left, row * ItemHeight + (ItemHeight - height) / 2,
                                    std::max(left + 40, GetClientWidth()), row * ItemHeight + (ItemHeight + height) / 2));
    FEditor->SetBounds(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
    FEditor->SetText(Node->Text);
    // Set before the box is shown and focused, so that leaving it from then on ends this edit.
    FEditNode = Node;
    FEditor->SetVisible(true);
    if (FEditor->CanFocus())
        FEditor->SetFocus();
    FEditor->SelectAll();
    return true;
}

void TTreeView::EndEditing(bool Cancel)
{
    TTreeNode* node = FEditNode;
    if (!node)
        return;
    // Cleared first, because hiding the box or moving the focus can bring DoExit back here; the
    // second call then returns at once.
    FEditNode = nullptr;
    // Read before the box is hidden. The tree takes the focus only if the box had it, so a control
    // the user has just moved to keeps it.
    const bool hadFocus = FEditor->Focused();
    FEditor->SetVisible(false);
    if (hadFocus && CanFocus())
        SetFocus();
    if (Cancel)
        return;
    String text = FEditor->GetText();
    if (OnEdited)
        OnEdited(this, node, text);
    // An OnEdited handler may delete the node, so it is looked up again before its text is
    // written.
    if (Contains(node))
        node->Text = text;
    Invalidate();
}

void TTreeView::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (Key == VK_F2 && Shift == TShiftState{} && FSelected) {
        FSelected->EditText();
        return;
    }
    const std::vector<TTreeNode*> rows = VisibleNodes();
    if (rows.empty())
        return;
    const auto it = std::find(rows.begin(), rows.end(), FSelected);
    // With no selected row this is -1, so Up and Down both lead to row 0.
    const Integer at = it == rows.end() ? -1 : Integer(it - rows.begin());
    const Integer last = Integer(rows.size()) - 1;
    Integer to = at;
    switch (Key) {
    case VK_UP: to = std::max(0, at - 1); break;
    case VK_DOWN: to = std::min(last, at + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = last; break;
    case VK_LEFT:
    case VK_RIGHT:
        // Right opens and Left closes; in a right-to-left layout they change places. The selection
        // does not move.
        if (FSelected && FSelected->Count() > 0)
            FSelected->SetExpanded((Key == VK_RIGHT) != UseRightToLeftAlignment());
        return;
    default: return;
    }
    SetSelected(rows[size_t(to)]);
    // OnChanging may have refused the move, so the row scrolled to is the one actually selected.
    ScrollIntoView(FSelected);
}

bool TTreeView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // A usual wheel step of 120 moves 3 rows; a positive delta goes up, from top row 10 to 7.
    // SetTopIndex keeps the result in range.
    SetTopIndex(FTopIndex - WheelDelta / 40);
    return true;
}
