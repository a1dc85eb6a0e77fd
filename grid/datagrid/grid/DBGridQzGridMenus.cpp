// The data grid's menus: the context menu of a cell and the shared global
// popup that clones the chosen menu for the centre to extend; the
// aggregate menu of a group-footer cell is the grouped rows' object's.
#include "DBGridQzMenus.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "IDBGridGroupedRowsQz.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include <QScopeGuard>

namespace {

// The global popup, owned by the screen and made on first use; forgotten
// when the screen frees it.
class GlobalPopupWatcher : public TComponent {
    T_CLASS(GlobalPopupWatcher, TComponent)
public:
    using TComponent::TComponent;
    // Null until DBGridQzGlobalPopupMenu makes the menu, and null again once that menu is freed,
    // so a non-null value can be used as it is.
    TPopupMenuQz* Menu = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // opRemove also arrives for other components, hence the comparison. Without the reset the
        // next popup would use a freed menu.
        if (Operation == opRemove && AComponent == Menu)
            Menu = nullptr;
    }
};

GlobalPopupWatcher* Watcher()
{
    static GlobalPopupWatcher* watcher = new GlobalPopupWatcher(Screen);
    return watcher;
}

void CopyMenuItemProperties(TMenuItem* Source, TMenuItem* Target)
{
    // The action goes in before the caption, check mark, hint, image and OnClick because linking
    // an action can overwrite those; set afterwards, the source item's own values win.
    Target->SetAutoHotkeys(Source->GetAutoHotkeys());
    Target->SetAutoLineReduction(Source->GetAutoLineReduction());
    Target->SetBreak(Source->GetBreak());
    Target->SetAction(Source->GetAction());
    Target->SetAutoCheck(Source->GetAutoCheck());
    Target->SetBitmap(Source->GetBitmap());
    Target->SetCaption(Source->GetCaption());
    Target->SetChecked(Source->GetChecked());
    Target->SetSubMenuImages(Source->GetSubMenuImages());
    Target->SetDefault(Source->GetDefault());
    Target->SetEnabled(Source->GetEnabled());
    Target->SetGroupIndex(Source->GetGroupIndex());
    Target->SetHelpContext(Source->GetHelpContext());
    Target->SetHint(Source->GetHint());
    Target->SetImageIndex(Source->GetImageIndex());
    Target->SetRadioItem(Source->GetRadioItem());
    Target->SetShortCut(Source->GetShortCut());
    Target->SetVisible(Source->GetVisible());
    Target->OnClick = Source->OnClick;
}

// A copy of Source and its sub-items, owned by Owner.
TMenuItem* CloneMenuItem(TMenuItem* Source, TComponent* Owner)
{
    // Made from the source's run-time class, so a descendant of TMenuItem is cloned as that
    // descendant.
    auto* clone = static_cast<TMenuItem*>(CreateInstance(Source->ClassType(), Owner));
    if (Source->ClassType() == TMenuItem::StaticClass()) {
        CopyMenuItemProperties(Source, clone);
    } else {
        // A descendant may know how to assign itself. Where it doesn't, Assign raises
        // EConvertError and just the properties common to menu items are copied.
        try {
            clone->Assign(Source);
        } catch (const EConvertError&) {
            CopyMenuItemProperties(Source, clone);
        }
    }
    // Recurses in source order. Owner stays the same at each depth, while the parent is the clone
    // one level up.
    for (Integer i = 0; i < Source->Count(); ++i)
        clone->Add(CloneMenuItem(Source->Items(i), Owner));
    return clone;
}

} // namespace

void AddMenuSeparatorQz(TMenu* Menu)
{
    auto* line = new TMenuItem(Menu);
    line->SetCaption(QStringLiteral("-"));
    Menu->GetItems()->Add(line);
}

TPopupMenu* DBGridQzGlobalPopupMenu()
{
    GlobalPopupWatcher* watcher = Watcher();
    if (!watcher->Menu) {
        watcher->Menu = new TPopupMenuQz(Screen);
        watcher->Menu->SetName(QStringLiteral("DBGridQzGlobalPopupMenu"));
        // Asks for the opRemove notice that lets the watcher drop its pointer when the menu is
        // freed.
        watcher->Menu->FreeNotification(watcher);
    }
    return watcher->Menu;
}

void FreeDBGridQzGlobalPopupMenu()
{
    // Before the first popup this deletes null, which does nothing. Afterwards the next
    // DBGridQzGlobalPopupMenu call makes a new menu, so pointers obtained earlier must not be
    // kept.
    delete Watcher()->Menu; // the watcher forgets it
}

// ---------------------------------------------------------------------------
// The context menu

void TCustomDBGridQz::DoContextPopup(const TPoint& MousePos, bool& Handled)
{
    TDBGridCellContextQz context;
    TPoint point = MousePos;
    // (-1, -1) means the menu was asked for from the keyboard, so it opens at the middle of the
    // current cell: a cell spanning 100 to 180 across and 40 to 60 down gives (140, 50).
    if (point.X == -1 && point.Y == -1) {
        context.Cell = GetCurrentCell();
        TRect rect;
        GetCellRect(context.Cell.Col, context.Cell.Row, rect);
        point = Point((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    } else {
        context.Cell = MouseCoord(point.X, point.Y);
    }
    if (context.Cell.Col >= 0 && context.Cell.Row >= 0)
        DescribeCell(context, point);
    TPopupMenu* menu = BuildCellContextMenu(context);
    // The inherited handler gets the original MousePos, still (-1, -1) for the keyboard, and can
    // stop the menu built above by setting Handled.
    TCustomDBAxisGridQz::DoContextPopup(MousePos, Handled);
    if (Handled || !menu || !menu->GetAutoPopup())
        return;
    CancelMouseState();
    menu->SetPopupComponent(this);
    const TPoint screen = ClientToScreen(point);
    menu->Popup(screen.X, screen.Y);
    // Keeps the default handling from opening a second menu after this one.
    Handled = true;
}

// The point relative to the cell, the cell's area and kind, its column
// and, on a data row while grouping works, its group node.
void TCustomDBGridQz::DescribeCell(TDBGridCellContextQz& Context, const TPoint& Point)
{
    TRect rect;
    GetCellRect(Context.Cell.Col, Context.Cell.Row, rect, false);
    // The global Point function needs the :: because the parameter hides it. A click at (130, 45)
    // in a cell starting at (100, 40) gives (30, 5).
    Context.CellPoint = ::Point(Point.X - rect.Left, Point.Y - rect.Top);
    Integer dataCol = 0, dataRow = 0;
    Context.CellType = GetCellType(Context.Cell.Col, Context.Cell.Row, dataCol, dataRow);
    if (Context.CellType.Area != 1)
        return;
    if (dataCol < GetColumns()->GetCount())
        Context.Column = GetColumns()->GetColumn(dataCol);
    if (Context.CellType.Kind == 2 && IsGroupingActive() && FPrivate->GroupedRows->GetFlatVisibleCount() > 0) {
        // The group node is read for the selected draw record, so the row is selected first; the
        // guard puts the previous record back even if the lookup throws.
        SelectDrawRecord(dataRow);
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        Context.GroupNode = GetDrawGroupNode();
    }
}

// Returns null without a centre or when the centre builds nothing, and DoContextPopup then shows
// no menu of its own.
TPopupMenu* TCustomDBGridQz::BuildCellContextMenu(const TDBGridCellContextQz& Context)
{
    TPopupMenu* menu = nullptr;
    if (FPrivate->Center)
        FPrivate->Center->BuildCellContextMenu(this, menu, Context);
    return menu;
}

// Sources are tried in order and the first non-null menu wins: group footer, column title, title
// parameters, column, grid, indicator title. With BuildMenuOnPopup the footer and indicator steps
// are skipped, and the winner is cloned into the shared popup instead of being returned itself.
void TCustomDBGridQz::BuildGlobalPopupMenu(TPopupMenu*& Menu, const TDBGridCellContextQz& Context)
{
    TDBGridQzPopupMenuParams* params = GetPopupMenuParams();
    Menu = nullptr;
    TGridDataGroupFooterColumnItemQz* item = params->BuildMenuOnPopup
        ? nullptr
        : FPrivate->GroupedRows->CustomizableFooterItem(Context.GroupNode, Context.Column);
    if (item)
        FillDataGroupFooterMenu(item, Menu);
    if (!Menu && Context.Column) {
        if (Context.CellType.Kind == 0) {
            Menu = Context.Column->GetTitle()->GetPopupMenu();
            if (!Menu)
                Menu = GetTitleParams()->GetPopupMenu();
        }
        // The menu assigned to the column, not its default picture-cell menu.
        if (!Menu)
            Menu = Context.Column->GetAssignedPopupMenu();
    }
    if (!Menu)
        Menu = GetPopupMenu();
    if (!Menu && !params->BuildMenuOnPopup && params->UseIndicatorMenu)
        DoBuildIndicatorTitleMenu(Menu);
    if (!params->BuildMenuOnPopup)
        return;
    TPopupMenu* global = DBGridQzGlobalPopupMenu();
    // The popup is shared and reused, so the items of the previous call must go first or they
    // would pile up.
    global->GetItems()->Clear();
    if (Menu) {
        TMenuItem* items = Menu->GetItems();
        // Items are cloned because a menu item has one parent; moving them would empty the
        // assigned menu.
        for (Integer i = 0; i < items->Count(); ++i)
            global->GetItems()->Insert(i, CloneMenuItem(items->Items(i), global));
        AddMenuSeparatorQz(global);
    }
    FillGlobalPopupMenu(global, Context);
    Menu = global;
}

void TCustomDBGridQz::FillGlobalPopupMenu(TPopupMenu* Menu, const TDBGridCellContextQz& Context)
{
    if (FPrivate->Center)
        FPrivate->Center->FillGlobalPopupMenu(this, Menu, Context);
}

// The group-footer aggregate items, and with UseIndicatorMenu the
// indicator-title items, added to Menu.
void TCustomDBGridQz::ShowDataGroupFooterMenu(TPopupMenu* Menu, const TDBGridCellContextQz& Context)
{
    TGridDataGroupFooterColumnItemQz* item =
        FPrivate->GroupedRows->CustomizableFooterItem(Context.GroupNode, Context.Column);
    if (item)
        FillDataGroupFooterMenu(item, Menu);
    // Menu is a by-value pointer here, so items added to it reach the caller, but a different menu
    // put in its place does not.
    if (GetPopupMenuParams()->UseIndicatorMenu)
        DoBuildIndicatorTitleMenu(Menu);
}
