// The list box over Qt's list widget.
#include "StdCtrls.h"
#include "StdCtrlsQt_p.h"

#include <QListWidget>

// Shows a string list in a Qt list widget and keeps the selection itself, so that it exists
// without a window. FItems holds the rows, FSelected has one flag per row, and FItemIndex is the
// current row or -1. Changes made by code go into these fields first and reach the widget through
// ShowSelection; the user's changes come back through WidgetSelectionChanged. FSyncing is set
// while code alters the widget, so that its signals are not taken for the user's.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TCanvas>())
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox()
{
    // Unhooked first, so a change during destruction of the list cannot call into a half-destroyed
    // control.
    FItems->OnChange = nullptr;
}

void TCustomListBox::PublishProperties(TPropPublisher& p)
{
    p.Add("BorderStyle", &TCustomListBox::GetBorderStyle, &TCustomListBox::SetBorderStyle).Default(bsSingle);
    p.Add("ItemHeight", &TCustomListBox::GetItemHeight, &TCustomListBox::SetItemHeight).Default(13);
    p.Add("ItemIndex", &TCustomListBox::GetItemIndex, &TCustomListBox::SetItemIndex).Default(-1);
    p.Add("Items", &TCustomListBox::GetItems, &TCustomListBox::SetItems);
    p.Add("MultiSelect", &TCustomListBox::GetMultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
    p.Add("Sorted", &TCustomListBox::GetSorted, &TCustomListBox::SetSorted).Default(false);
    p.Add("Style", &TCustomListBox::GetStyle, &TCustomListBox::SetStyle).Default(lbStandard);
    p.Event("OnClick", "TNotifyEvent", &TCustomListBox::OnClick);
    p.Event("OnDrawItem", "TDrawItemEvent", &TCustomListBox::OnDrawItem);
}

QListWidget* TCustomListBox::List() const
{
    return static_cast<QListWidget*>(Widget());
}

void TCustomListBox::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        AddSingleBorder(Params);
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

QWidget* TCustomListBox::CreateWidget(const TCreateParams& Params)
{
    auto* list = new QListWidget(ParentWidgetOf(Params));
    if (!(Params.ExStyle & WS_EX_CLIENTEDGE) && !(Params.Style & WS_BORDER))
        list->setFrameShape(QFrame::NoFrame);
    for (Integer i = 0; i < FItems->GetCount(); ++i)
        list->addItem(FItems->GetStrings(i));
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [this] { RunGuarded([this] { WidgetSelectionChanged(); }); });
    // OnClick hangs on the item click and not on the selection signal, so selecting by code does
    // not raise it.
    QObject::connect(list, &QListWidget::itemClicked, list, [this](QListWidgetItem*) {
        RunGuarded([this] {
            if (OnClick)
                OnClick(this);
        });
    });
    ApplyControlLook(list, GetFont(), GetColor(), true);
    ApplyStyle(list);
    FSyncing = true;
    list->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    FSyncing = false;
    ShowSelection();
    return list;
}

// Owner-drawn rows all ItemHeight high; standard rows are Qt's.
void TCustomListBox::ApplyStyle(QListWidget* list)
{
    if (!list)
        return;
    QAbstractItemDelegate* old = list->itemDelegate();
    if (FStyle == lbOwnerDrawFixed)
        list->setItemDelegate(new TOwnerDrawDelegate(
            this, FCanvas.get(), [this] { return FItemHeight; },
            [this](Integer Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); }, list));
    else
        list->setItemDelegate(new QStyledItemDelegate(list));
    // Qt's view does not own its delegate, so the replaced one is deleted here, after the new one
    // is in place.
    delete old;
    list->setUniformItemSizes(FStyle == lbOwnerDrawFixed);
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    FStyle = Value;
    ApplyStyle(List());
}

void TCustomListBox::SetItemHeight(Integer Value)
{
    FItemHeight = std::max(1, Value);
    if (QListWidget* list = List())
        list->doItemsLayout();
}

void TCustomListBox::SetSorted(bool Value)
{
    FSorted = Value;
    FItems->SetSorted(Value);
}

Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const
{
    QListWidget* list = List();
    const TPoint offset = ClientOffset();
    // Pos is in client coordinates: it is shifted to the list widget's and then mapped into the
    // viewport, which indexAt expects. Below the last of three rows the result is -1 with Existing
    // and 3 without.
    const QPoint inList(Pos.X + offset.X, Pos.Y + offset.Y);
    const int row = list ? list->indexAt(list->viewport()->mapFrom(list, inList)).row() : -1;
    if (row >= 0)
        return row;
    return Existing ? -1 : FItems->GetCount();
}

void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    if (Index >= 0 && Index < FItems->GetCount())
        FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->GetStrings(Index));
}

void TCustomListBox::DestroyWnd()
{
    // Cuts all signals of the list, so tearing it down cannot report selection changes.
    if (List())
        List()->disconnect();
    inherited::DestroyWnd();
}

void TCustomListBox::ItemsChanged()
{
    // Old row numbers no longer fit the changed list, so the selection is dropped and the flags
    // get the new length. Other methods rely on FSelected being as long as FItems.
    FSelected.assign(size_t(FItems->GetCount()), false);
    FItemIndex = -1;
    if (QListWidget* list = List()) {
        FSyncing = true;
        list->clear();
        for (Integer i = 0; i < FItems->GetCount(); ++i)
            list->addItem(FItems->GetStrings(i));
        FSyncing = false;
    }
}

void TCustomListBox::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= FItems->GetCount())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
}

void TCustomListBox::SetItemIndex(Integer Value)
{
    // An index out of range clears the selection instead of raising an error: with three items, 3
    // becomes -1.
    if (Value < -1 || Value >= FItems->GetCount())
        Value = -1;
    FItemIndex = Value;
    FSelected.assign(size_t(FItems->GetCount()), false);
    if (Value >= 0)
        FSelected[size_t(Value)] = true;
    ShowSelection();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    if (QListWidget* list = List()) {
        FSyncing = true;
        list->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        FSyncing = false;
    }
    // Reduces the selection to the current row: with rows 1 and 4 selected and FItemIndex 4, only
    // row 4 stays.
    SetItemIndex(FItemIndex);
}

Integer TCustomListBox::GetSelCount() const
{
    // A single-selection list has no count and answers -1.
    return FMultiSelect ? Integer(std::count(FSelected.begin(), FSelected.end(), true)) : -1;
}

bool TCustomListBox::GetSelected(Integer Index) const
{
    CheckIndex(Index);
    return FSelected[size_t(Index)];
}

void TCustomListBox::SetSelected(Integer Index, bool Value)
{
    CheckIndex(Index);
    if (!FMultiSelect) {
        // With row 2 current, deselecting row 2 gives -1, while deselecting row 5 sets row 2 again
        // and so changes nothing.
        SetItemIndex(Value ? Index : (Index == FItemIndex ? -1 : FItemIndex));
        return;
    }
    FSelected[size_t(Index)] = Value;
    if (Value)
        FItemIndex = Index;
    ShowSelection();
}

// Puts the selection kept here into the widget.
void TCustomListBox::ShowSelection()
{
    QListWidget* list = List();
    if (!list)
        return;
    FSyncing = true;
    for (Integer i = 0; i < list->count() && size_t(i) < FSelected.size(); ++i)
        list->item(i)->setSelected(FSelected[size_t(i)]);
    // NoUpdate moves the current row without touching the flags just set; a plain setCurrentRow
    // would change the selection.
    list->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
    FSyncing = false;
}

void TCustomListBox::WidgetSelectionChanged()
{
    if (FSyncing)
        return;
    QListWidget* list = List();
    FSelected.assign(size_t(FItems->GetCount()), false);
    for (Integer i = 0; i < list->count() && size_t(i) < FSelected.size(); ++i)
        FSelected[size_t(i)] = list->item(i)->isSelected();
    FItemIndex = list->currentRow();
}
