// TTabControl over Qt's tab bar.
#include "ComCtrls.h"
#include "StdCtrlsQt_p.h"

#include <QTabBar>

// Keeps the tab captions and selected index in the control and mirrors them into a Qt tab bar
// while a window exists. Changes to FTabs or the index go through TabsChanged or SetTabIndex to
// ShowTabs, which pushes them to the bar. A selection made in the bar comes back through
// WidgetTabChanged, which asks CanChange before it stores the index and calls Change. FSyncing
// keeps the two directions apart, so ShowTabs raises neither OnChanging nor OnChange.
TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner), FTabs(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 289, 21);
    SetTabStop(true);
    FTabs->OnChange = [this](TObject*) { TabsChanged(); };
}

TTabControl::~TTabControl()
{
    FTabs->OnChange = nullptr;
}

void TTabControl::PublishProperties(TPropPublisher& p)
{
    p.Add("TabIndex", &TTabControl::GetTabIndex, &TTabControl::SetTabIndex).Default(-1);
    p.Add("Tabs", &TTabControl::GetTabs, &TTabControl::SetTabs);
    p.Event("OnChange", "TNotifyEvent", &TTabControl::OnChange);
    p.Event("OnChanging", "TTabChangingEvent", &TTabControl::OnChanging);
}

QTabBar* TTabControl::Bar() const
{
    return static_cast<QTabBar*>(Widget());
}

QWidget* TTabControl::CreateWidget(const TCreateParams& Params)
{
    auto* bar = new QTabBar(ParentWidgetOf(Params));
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(true);
    QObject::connect(bar, &QTabBar::currentChanged, bar,
                     [this](int index) { RunGuarded([&] { WidgetTabChanged(index); }); });
    ApplyControlLook(bar, GetFont(), GetColor(), false);
    // Bar() is still null here: CreateWnd stores the widget only after this returns.
    ShowTabs(bar);
    return bar;
}

void TTabControl::DestroyWnd()
{
    // The widget may outlive this call through deleteLater, and its signal captures this control.
    if (Bar())
        Bar()->disconnect();
    inherited::DestroyWnd();
}

// Puts the captions and the selection kept here into the bar.
void TTabControl::ShowTabs(QTabBar* bar)
{
    if (!bar)
        return;
    // Adding, removing or selecting tabs can emit currentChanged, which WidgetTabChanged must
    // ignore meanwhile.
    FSyncing = true;
    while (bar->count() > FTabs->GetCount())
        bar->removeTab(bar->count() - 1);
    for (Integer i = 0; i < FTabs->GetCount(); ++i) {
        if (i < bar->count())
            bar->setTabText(i, FTabs->GetStrings(i));
        else
            bar->addTab(FTabs->GetStrings(i));
    }
    bar->setCurrentIndex(FTabIndex);
    FSyncing = false;
}

void TTabControl::TabsChanged()
{
    const Integer count = FTabs->GetCount();
    // The selection follows the position, not the caption: index 2 falls to 0 when two tabs
    // remain.
    if (FTabIndex >= count || (FTabIndex < 0 && count > 0))
        FTabIndex = count > 0 ? 0 : -1;
    ShowTabs(Bar());
}

void TTabControl::SetTabIndex(Integer Value)
{
    // With tabs present, an index out of range, -1 included, keeps the current selection.
    if (Value < 0 || Value >= FTabs->GetCount())
        Value = FTabs->GetCount() > 0 ? FTabIndex : -1;
    FTabIndex = Value;
    ShowTabs(Bar());
}

Integer TTabControl::IndexOfTabAt(Integer X, Integer Y) const
{
    return Bar() ? Bar()->tabAt(QPoint(X, Y)) : -1;
}

void TTabControl::MoveTab(Integer CurIndex, Integer NewIndex)
{
    // The selection stays on the same tab: with 2 selected, moving 0 to 3 makes it 1.
    Integer selected = FTabIndex;
    if (selected == CurIndex)
        selected = NewIndex;
    else if (CurIndex < selected && selected <= NewIndex)
        --selected;
    else if (NewIndex <= selected && selected < CurIndex)
        ++selected;
    FTabs->Move(CurIndex, NewIndex);
    SetTabIndex(selected);
}

// The bar selected another tab by a click or a key: the change goes ahead
// only when allowed, else the bar goes back.
void TTabControl::WidgetTabChanged(Integer Index)
{
    if (FSyncing || Index == FTabIndex)
        return;
    // The bar already shows the new tab, while FTabIndex still holds the old one for OnChanging.
    if (!CanChange()) {
        ShowTabs(Bar());
        return;
    }
    FTabIndex = Index;
    Change();
}

bool TTabControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TTabControl::Change()
{
    if (OnChange)
        OnChange(this);
}
