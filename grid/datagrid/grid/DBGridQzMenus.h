// The data grid's shared menus and their items.
#pragma once

#include "DBGridQzTypes.h"

// The behaviour centre: what every data grid asks before locating text,
// moving records, filtering, sorting, showing the find dialog or building
// its menus. A data set's features provider is asked first where one is
// registered. Also known as GridQzCenter.

// A shared edit item of the indicator-title menu, carrying its grid.
class TDBGridQzMenuItem : public TMenuItem {
    T_CLASS(TDBGridQzMenuItem, TMenuItem)
public:
    // 1 Cut, 2 Copy, 3 Paste, 4 Delete, 5 Select all; 0 an aggregate item,
    // whose Tag holds the aggregate.
    TDBGridQzMenuItem(TComponent* AOwner, Integer ActionKind) : TMenuItem(AOwner), FActionKind(ActionKind) {}
    Integer GetActionKind() const { return FActionKind; }
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    void SetGrid(TCustomDBGridQz* Value) { FGrid = Value; }
    TGridDataGroupFooterColumnItemQz* GetFooterItem() const { return FFooterItem; }
    void SetFooterItem(TGridDataGroupFooterColumnItemQz* Value) { FFooterItem = Value; }

private:
    Integer FActionKind;
    TCustomDBGridQz* FGrid = nullptr;
    TGridDataGroupFooterColumnItemQz* FFooterItem = nullptr;
};

// A column's entry in the columns submenu.
class TColumnQzMenuItem : public TMenuItem {
    T_CLASS(TColumnQzMenuItem, TMenuItem)
public:
    TColumnQzMenuItem(TComponent* AOwner, TColumnQz* Column) : TMenuItem(AOwner), FColumn(Column) {}
    TColumnQz* GetColumn() const { return FColumn; }

private:
    TColumnQz* FColumn;
};

// The bits of the indicator-title menu set.
enum : Byte {
    itmColumnsQz = 1,
    itmCutQz = 2,
    itmCopyQz = 4,
    itmPasteQz = 8,
    itmDeleteQz = 16,
    itmSelectAllQz = 32,
};

// The indicator-title menu all grids share, owned by the screen; made on
// first use.
TPopupMenu* DBGridQzIndicatorTitlePopupMenu();
// The popup that a right click shows when menus are built on popup, shared
// by all grids and owned by the screen; made on first use.
TPopupMenu* DBGridQzGlobalPopupMenu();
// Frees it (the library's end); the next use makes a new one.
void FreeDBGridQzGlobalPopupMenu();
// Frees the shared menus and their shared items (the library's end).
void FreeDBGridQzSharedMenus();
