// The designer window's page tabs.
#include "zmoPageTabs.h"

#include "Windows.h"
#include "zmoClass.h"
#include "zmoDesignerWindow.h"
#include "zmoRes.h"

namespace {

// Only these tabs keep their scroll position.
bool KeepsScroll(Integer Tab)
{
    // The range leaves out the code tab at 0 and the -1 of no tab, and stays inside the 256
    // entries of FScroll, so the callers may index with it directly.
    return Tab >= 1 && Tab <= 254;
}

} // namespace

TzmoPageTabs::TzmoPageTabs(TComponent* Owner, TTabControl* ATabs, std::initializer_list<TCustomAction*> PopupCommands)
    : FTabs(ATabs), FPopup(new TPopupMenu(Owner))
{
    FPopup->SetName(QStringLiteral("TabPopup"));
    FPopup->SetImages(zmoResources()->DesignerButtonImages());
    for (TCustomAction* action : PopupCommands) {
        auto* item = new TMenuItem(Owner);
        item->SetAction(action);
        FPopup->GetItems()->Add(item);
    }
    // The press only arms the drag; the first move after it begins the drag and disarms, so one
    // press starts at most one.
    FTabs->OnMouseMove = [this](TObject*, TShiftState, Integer, Integer) {
        if (FDragArmed)
            FTabs->BeginDrag(false);
        FDragArmed = false;
    };
    // A release without a move disarms, else the next plain mouse move would begin a drag.
    FTabs->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { FDragArmed = false; };
    FTabs->OnDragOver = [](TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
        Accept = dynamic_cast<TTabControl*>(Source) != nullptr;
    };
}

void TzmoPageTabs::Reload(TzmoReport* Report)
{
    TStrings* tabs = FTabs->GetTabs();
    tabs->BeginUpdate();
    tabs->Clear();
    tabs->Add(zmoResources()->Get(QStringLiteral("dsCode")));
    for (Integer i = 0; i < Report->PagesCount(); ++i)
        tabs->Add(zmoPageCaption(Report->Pages(i), i));
    tabs->EndUpdate();
}

void TzmoPageTabs::SaveScroll(TScrollingWinControl* Box)
{
    // The position is filed under the tab current now, so this must run before the tab index
    // changes, and RestoreScroll after it.
    const Integer tab = FTabs->GetTabIndex();
    if (KeepsScroll(tab))
        FScroll[size_t(tab)] = IntToStr(Box->GetHorzScrollBar()->GetPosition()) + QStringLiteral(":") +
                               IntToStr(Box->GetVertScrollBar()->GetPosition());
}

void TzmoPageTabs::RestoreScroll(TScrollingWinControl* Box)
{
    const Integer tab = FTabs->GetTabIndex();
    if (!KeepsScroll(tab))
        return;
    // A tab not saved yet has an empty entry, which splits into one part and leaves Box as it is;
    // "120:300" gives horizontal 120 and vertical 300.
    const QStringList positions = FScroll[size_t(tab)].split(QLatin1Char(':'));
    if (positions.size() != 2)
        return;
    Box->GetVertScrollBar()->SetPosition(positions[1].toInt());
    Box->GetHorzScrollBar()->SetPosition(positions[0].toInt());
}

void TzmoPageTabs::MouseDown(TMouseButton Button)
{
    if (Button != mbRight) {
        FDragArmed = true;
        return;
    }
    TPoint cursor;
    GetCursorPos(cursor);
    FPopup->Popup(cursor.X, cursor.Y);
}
