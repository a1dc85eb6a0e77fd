// The keep-open popup menu: items whose CloseMenuOnClick is False run
// their click and leave the menu open. The global popup list keeps a record
// of every shown menu window and the item highlighted in it.
#include "ToolCtrlsQz.h"

#include "Cleanup.h"

// Runs the click of a menu item that should not close its menu, and tells the caller whether the
// click still has to be passed on. Each TPopupMenuQz enters itself in the global list when made
// and leaves it when destroyed, so the list must exist before the menus that are to use it.
// MenuWindowShown opens a record, ItemHighlighted updates it and MenuWindowClosed drops it.
// ItemClicked needs that record and ends in ClickItemKeepOpen, which searches the registered menus
// for the command.
TPopupListQz* PopupListQz = nullptr;

// ---------------------------------------------------------------------------
// TPopupListQz

TPopupListQz::~TPopupListQz() = default;

void TPopupListQz::Add(TPopupMenuQz* Menu)
{
    FMenus.push_back(Menu);
}

void TPopupListQz::Remove(TPopupMenuQz* Menu)
{
    std::erase(FMenus, Menu);
}

TPopupMenuWinQz* TPopupListQz::FindMenuWindow(TMenuItem* Menu)
{
    for (const auto& record : FRecords)
        if (record->Menu == Menu)
            return record.get();
    return nullptr;
}

TPopupMenuWinQz* TPopupListQz::AddMenuWindow(TMenuItem* Menu)
{
    if (TPopupMenuWinQz* record = FindMenuWindow(Menu))
        return record;
    // Records are held by pointer, so one that was handed out stays valid when the vector grows.
    FRecords.push_back(std::make_unique<TPopupMenuWinQz>());
    FRecords.back()->Menu = Menu;
    return FRecords.back().get();
}

void TPopupListQz::RemoveMenuWindow(HWND MenuWindow)
{
    std::erase_if(FRecords, [&](const auto& record) { return record->MenuWindow == MenuWindow; });
}

void TPopupListQz::ClickItemKeepOpen(Integer Command, bool& PassOn)
{
    PassOn = true;
    // The first menu that knows the command decides, and later menus are not asked. PassOn turns
    // false only after a keep-open item has run its click here.
    for (TPopupMenuQz* menu : FMenus) {
        TMenuItem* item = menu->FindItem(Command);
        if (!item)
            continue;
        auto* keepOpen = dynamic_cast<TMenuItemQz*>(item);
        if (keepOpen && !keepOpen->GetCloseMenuOnClick()) {
            keepOpen->Click();
            PassOn = false;
        }
        return;
    }
}

void TPopupListQz::ClickItemAtPos(TMenuItem* Menu, Integer Position, bool& PassOn)
{
    // Leaving early does not touch PassOn, so the caller must set it beforehand, as ItemClicked
    // does with true.
    if (Position < 0 || Position >= Menu->Count())
        return;
    TMenuItem* item = Menu->Items(Position);
    if (item->Count() > 0)
        return; // a submenu has no command
    ClickItemKeepOpen(item->GetCommand(), PassOn);
}

void TPopupListQz::MenuWindowShown(TMenuItem* Menu, HWND Window)
{
    if (FindMenuWindow(Menu))
        return;
    AddMenuWindow(Menu)->MenuWindow = Window;
}

void TPopupListQz::ItemHighlighted(TMenuItem* Menu, TMenuItem* Item)
{
    // The value -1 stands for no highlighted item. A menu without a record is ignored.
    if (TPopupMenuWinQz* record = FindMenuWindow(Menu))
        record->SelectedItem = Item ? Item->GetCommand() : -1;
}

void TPopupListQz::MenuWindowClosed(HWND Window)
{
    RemoveMenuWindow(Window);
}

// Enter on the highlighted item goes through its recorded command, a press
// through its position in the menu.
bool TPopupListQz::ItemClicked(TMenuItem* Item)
{
    TMenuItem* menu = Item->GetParent();
    TPopupMenuWinQz* record = menu ? FindMenuWindow(menu) : nullptr;
    if (!record)
        return false;
    bool passOn = true;
    if (record->SelectedItem == Item->GetCommand())
        ClickItemKeepOpen(record->SelectedItem, passOn);
    else
        ClickItemAtPos(menu, menu->IndexOf(Item), passOn);
    // True means that the click has been run here and the menu stays open.
    return !passOn;
}

// ---------------------------------------------------------------------------
// Menu and items

TMenuItemQz::TMenuItemQz(TComponent* AOwner) : TMenuItem(AOwner)
{
}

void TMenuItemQz::PublishProperties(TPropPublisher& p)
{
    p.Add("CloseMenuOnClick", &TMenuItemQz::GetCloseMenuOnClick, &TMenuItemQz::SetCloseMenuOnClick).Default(true);
}

TPopupMenuQz::TPopupMenuQz(TComponent* AOwner) : TPopupMenu(AOwner)
{
    if (PopupListQz)
        PopupListQz->Add(this);
}

TPopupMenuQz::~TPopupMenuQz()
{
    if (PopupListQz)
        PopupListQz->Remove(this);
}

void TPopupMenuQz::Popup(Integer X, Integer Y)
{
    // The list stands in for the global PopupList only while the inherited method runs. Without a
    // list of our own, PopupList is set to itself.
    TRestorer<TPopupList*> restore(PopupList, PopupListQz ? PopupListQz : PopupList);
    inherited::Popup(X, Y);
}

void InitializePopupListQz()
{
    PopupListQz = new TPopupListQz();
}

void FinalizePopupListQz()
{
    delete PopupListQz;
    // Menus destroyed after this see null and skip their removal.
    PopupListQz = nullptr;
}
