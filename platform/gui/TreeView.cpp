#include "TreeView.h"

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------------------
// TTreeNode

Integer TTreeNode::Level() const
{
    Integer level = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

void TTreeNode::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    FExpanded = Value;
    FOwner->Changed();
}

void TTreeNode::Expand(bool Recurse)
{
    FExpanded = true;
    if (Recurse)
        for (auto& child : FChildren)
            child->Expand(true);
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

// ---------------------------------------------------------------------------
// TTreeNodes

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& Text)
{
    auto node = std::make_unique<TTreeNode>(this, Parent);
    node->Text = Text;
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

void TTreeNodes::EndUpdate()
{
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
    RecreateWnd();
}

void TTreeView::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    Invalidate();
}

std::vector<TTreeNode*> TTreeView::VisibleNodes() const
{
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
    const std::vector<TTreeNode*> rows = VisibleNodes();
    if (FSelected && std::find(rows.begin(), rows.end(), FSelected) == rows.end()) {
        // A removed node, or one hidden under a collapsed parent.
        bool exists = false;
        std::function<void(TTreeNode*)> find = [&](TTreeNode* Node) {
            exists = exists || Node == FSelected;
            for (Integer i = 0; i < Node->Count() && !exists; ++i)
                find(Node->Item(i));
        };
        for (Integer i = 0; i < FItems->RootCount(); ++i)
            find(FItems->Root(i));
        if (!exists)
            FSelected = nullptr;
    }
    FTopIndex = std::clamp(FTopIndex, 0, std::max(0, Integer(rows.size()) - 1));
    Invalidate();
}

void TTreeView::FullExpand()
{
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
    return FTopIndex < Integer(rows.size()) ? rows[size_t(FTopIndex)] : nullptr;
}

void TTreeView::SetTopItem(TTreeNode* Value)
{
    const std::vector<TTreeNode*> rows = VisibleNodes();
    const auto it = std::find(rows.begin(), rows.end(), Value);
    if (it == rows.end())
        return;
    FTopIndex = Integer(it - rows.begin());
    Invalidate();
}

void TTreeView::SetSelected(TTreeNode* Value)
{
    FSelected = Value;
    Invalidate();
}

TTreeNode* TTreeView::GetNodeAt(Integer, Integer Y) const
{
    const std::vector<TTreeNode*> rows = VisibleNodes();
    if (Y < 0)
        return nullptr;
    const Integer index = FTopIndex + Y / ItemHeight;
    return index < Integer(rows.size()) ? rows[size_t(index)] : nullptr;
}

TRect TTreeView::ButtonRect(TTreeNode* Node, Integer Y) const
{
    const Integer left = Node->Level() * Indent + 5;
    const Integer top = Y + (ItemHeight - 9) / 2;
    return Rect(left, top, left + 9, top + 9);
}

void TTreeView::DrawNode(TCanvas* Canvas, TTreeNode* Node, Integer Y)
{
    if (Node->Count() > 0) {
        const TRect box = ButtonRect(Node, Y);
        Canvas->GetPen()->SetColor(clGrayText);
        Canvas->GetBrush()->SetColor(clWindow);
        Canvas->Rectangle(box);
        Canvas->GetPen()->SetColor(clWindowText);
        const Integer midY = box.Top + 4;
        Canvas->MoveTo(box.Left + 2, midY);
        Canvas->LineTo(box.Right - 2, midY);
        if (!Node->GetExpanded()) {
            Canvas->MoveTo(box.Left + 4, box.Top + 2);
            Canvas->LineTo(box.Left + 4, box.Bottom - 2);
        }
    }
    const Integer textLeft = Node->Level() * Indent + Indent;
    const bool selected = Node == FSelected && (Focused() || !FHideSelection);
    const Integer textWidth = Canvas->TextWidth(Node->Text) + 4;
    Canvas->GetBrush()->SetColor(selected ? clHighlight : GetColor());
    Canvas->GetFont()->SetColor(selected ? clHighlightText : GetFont()->GetColor());
    Canvas->FillRect(Rect(textLeft, Y, textLeft + textWidth, Y + ItemHeight));
    Canvas->TextOut(textLeft + 2, Y + (ItemHeight - Canvas->TextHeight(Node->Text)) / 2, Node->Text);
}

void TTreeView::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    canvas->GetFont()->Assign(GetFont());
    const std::vector<TTreeNode*> rows = VisibleNodes();
    Integer y = 0;
    for (size_t i = size_t(FTopIndex); i < rows.size() && y < GetClientHeight(); ++i, y += ItemHeight)
        DrawNode(canvas, rows[i], y);
}

void TTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (CanFocus())
        SetFocus();
    TTreeNode* node = GetNodeAt(X, Y);
    if (node && Button == mbLeft) {
        const Integer rowTop = (Y / ItemHeight) * ItemHeight;
        const TRect box = ButtonRect(node, rowTop);
        if (node->Count() > 0 && X >= box.Left - 2 && X < box.Right + 2)
            node->SetExpanded(!node->GetExpanded());
        else
            SetSelected(node);
    }
    inherited::MouseDown(Button, Shift, X, Y);
}

bool TTreeView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos)
{
    if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    const Integer rows = Integer(VisibleNodes().size());
    FTopIndex = std::clamp(FTopIndex - WheelDelta / 40, 0, std::max(0, rows - 1));
    Invalidate();
    return true;
}
