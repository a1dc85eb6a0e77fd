// TPageControl and TTabSheet: a Qt tab bar over a stack of sheets.
#include "ComCtrls.h"
#include "StdCtrlsQt_p.h"

#include <QFontMetrics>
#include <QTabBar>

#include <algorithm>

namespace {

// The frame drawn around the display area.
constexpr Integer PageFrame = 2;

} // namespace

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    // Lets other controls be placed on the sheet.
    FControlStyle.Include(csAcceptsControls);
    // A sheet starts hidden; ShowActivePage shows it once it is the active one.
    SetVisible(false);
    SetParentColor(true);
}

TTabSheet::~TTabSheet()
{
    // Leaves the page control while this is still a TTabSheet, so FPages keeps no pointer to a
    // destroyed sheet.
    SetPageControl(nullptr);
}

void TTabSheet::PublishProperties(TPropPublisher& p)
{
    p.Add("PageIndex", &TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    // Membership follows the parent, so both ways of moving a sheet run through SetParent.
    SetParent(Value);
}

void TTabSheet::SetParent(TWinControl* AParent)
{
    if (AParent == GetParent())
        return;
    // FPageControl is cleared before RemovePage runs, so the sheet already reports page index -1
    // while the old control picks another active sheet.
    if (FPageControl) {
        TPageControl* old = FPageControl;
        FPageControl = nullptr;
        old->RemovePage(this);
    }
    inherited::SetParent(AParent);
    // The sheet joins its new control only after the parent is set, because InsertPage may show it
    // at once. Any other parent, or none, leaves FPageControl null.
    if (auto* pages = dynamic_cast<TPageControl*>(AParent)) {
        FPageControl = pages;
        pages->InsertPage(this);
    }
}

Integer TTabSheet::GetPageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    return Integer(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value)
{
    if (FPageControl)
        FPageControl->MovePage(this, Value);
}

void TTabSheet::CMTextChanged(TMessageView&)
{
    if (FPageControl)
        FPageControl->ShowTabs();
}

// ---------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 289, 193);
    SetParentColor(true);
}

// Detaching a sheet runs SetParent and RemovePage, which shortens FPages, so the loop comes to its
// end.
TPageControl::~TPageControl()
{
    // The sheets stay with their owner; they only leave this control.
    while (!FPages.empty())
        FPages.back()->SetPageControl(nullptr);
}

void TPageControl::PublishProperties(TPropPublisher& p)
{
    p.Event("OnChange", "TNotifyEvent", &TPageControl::OnChange);
    p.Event("OnChanging", "TTabChangingEvent", &TPageControl::OnChanging);
}

Integer TPageControl::TabHeight() const
{
    return QFontMetrics(QtFontOf(GetFont())).height() + 10;
}

TRect TPageControl::DisplayRect() const
{
    const TRect client = GetClientRect();
    // With a client area of 289 by 193 and a tab height of 25 this gives left 2, top 27, right 287
    // and bottom 191.
    TRect r(client.Left + PageFrame, client.Top + TabHeight() + PageFrame, client.Right - PageFrame,
            client.Bottom - PageFrame);
    // A control smaller than its tabs and frame gets an empty area instead of one with negative
    // size.
    if (r.Bottom < r.Top)
        r.Bottom = r.Top;
    if (r.Right < r.Left)
        r.Right = r.Left;
    return r;
}

QWidget* TPageControl::CreateWidget(const TCreateParams& Params)
{
    QWidget* widget = inherited::CreateWidget(Params);
    FBar = new QTabBar(widget);
    FBar->setDrawBase(false);
    FBar->setExpanding(false);
    FBar->setUsesScrollButtons(true);
    FBar->setFocusPolicy(Qt::NoFocus);
    ApplyControlLook(FBar, GetFont(), GetColor(), false);
    QObject::connect(FBar, &QTabBar::currentChanged, FBar,
                     [this](int index) { RunGuarded([&] { BarTabChanged(index); }); });
    // Sheets inserted before the window existed get their tabs here.
    ShowTabs();
    FBar->show();
    return widget;
}

void TPageControl::DestroyWnd()
{
    // Cut off first, so that tabs going away during teardown do not reach BarTabChanged.
    if (FBar)
        FBar->disconnect();
    FBar = nullptr; // deleted with the widget
    inherited::DestroyWnd();
}

void TPageControl::ArrangeControls()
{
    inherited::ArrangeControls();
    // The bar is a child of the whole widget, so its place includes the offset of the client area.
    if (FBar)
        FBar->setGeometry(ClientOffset().X, ClientOffset().Y, GetClientWidth(), TabHeight());
    const TRect r = DisplayRect();
    // Hidden sheets are sized too, so they already fit when they become active.
    for (TTabSheet* page : FPages)
        page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TPageControl::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(GetClientRect());
    TRect frame = DisplayRect();
    // Growing the display area by the frame's width puts the outline just outside the sheets. The
    // clear brush keeps Rectangle from filling them.
    InflateRect(frame, PageFrame, PageFrame);
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(frame);
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    // The first sheet becomes active by itself; later ones are hidden until chosen.
    if (!FActivePage)
        FActivePage = Page;
    ShowTabs();
    ShowActivePage();
    AlignControls();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    const size_t index = size_t(it - FPages.begin());
    FPages.erase(it);
    // The sheet that moves into the gap becomes active, or the new last one. Removing index 2 of
    // three gives min(2, 1) = 1.
    if (FActivePage == Page)
        FActivePage = FPages.empty() ? nullptr : FPages[std::min(index, FPages.size() - 1)];
    ShowTabs();
    ShowActivePage();
}

void TPageControl::MovePage(TTabSheet* Page, Integer NewIndex)
{
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    // The sheet is already out of the list, so PageCount() is the end position. With three sheets,
    // a move to 5 is clamped to 2, the last place.
    NewIndex = std::clamp(NewIndex, Integer(0), PageCount());
    FPages.insert(FPages.begin() + NewIndex, Page);
    ShowTabs();
}

// Puts the sheets' captions and the active sheet into the bar.
void TPageControl::ShowTabs()
{
    if (!FBar)
        return;
    // Adding, removing and selecting tabs makes the bar emit currentChanged. The flag makes
    // BarTabChanged ignore these, so OnChanging and OnChange do not fire for changes made by code.
    FSyncing = true;
    while (FBar->count() > PageCount())
        FBar->removeTab(FBar->count() - 1);
    for (Integer i = 0; i < PageCount(); ++i) {
        if (i < FBar->count())
            FBar->setTabText(i, FPages[size_t(i)]->GetCaption());
        else
            FBar->addTab(FPages[size_t(i)]->GetCaption());
    }
    FBar->setCurrentIndex(GetActivePageIndex());
    FSyncing = false;
}

// The active sheet shows, the others hide.
void TPageControl::ShowActivePage()
{
    for (TTabSheet* page : FPages)
        if (page != FActivePage)
            page->SetVisible(false);
    if (FActivePage) {
        FActivePage->SetVisible(true);
        FActivePage->BringToFront();
    }
}

Integer TPageControl::GetActivePageIndex() const
{
    return FActivePage ? FActivePage->GetPageIndex() : -1;
}

void TPageControl::SetActivePageIndex(Integer Value)
{
    // An index out of range passes nullptr, which leaves no active sheet and hides them all.
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    // A sheet of another page control is refused and the active sheet stays.
    if (Page && Page->GetPageControl() != this)
        return;
    FActivePage = Page;
    ShowTabs();
    ShowActivePage();
}

Integer TPageControl::IndexOfTabAt(Integer X, Integer Y) const
{
    // X and Y are client coordinates. The client offset turns them into widget coordinates and the
    // bar's position into its own. The result is -1 before the window exists or where no tab lies.
    return FBar ? FBar->tabAt(QPoint(X, Y) - FBar->pos() + QPoint(ClientOffset().X, ClientOffset().Y)) : -1;
}

// A click or key on the bar chose another tab: it goes ahead only when
// OnChanging allows it, else the bar goes back.
void TPageControl::BarTabChanged(Integer Index)
{
    // Only a real choice by the user passes: not an update from ShowTabs, nor the sheet already
    // active.
    if (FSyncing || Index == GetActivePageIndex() || Index < 0 || Index >= PageCount())
        return;
    bool allow = true;
    // FActivePage still names the old sheet here, so a handler can look at what is being left.
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow) {
        ShowTabs();
        return;
    }
    // The new sheet is already visible when OnChange runs.
    FActivePage = FPages[size_t(Index)];
    ShowActivePage();
    if (OnChange)
        OnChange(this);
}
