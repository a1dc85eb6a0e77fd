// The menus of the action targets: the item the input picks in a shown
// menu, and the popups an action leaves open.
#pragma once

#include "FuzzInput.h"
#include "GuiDriver.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <vector>

// The item of a shown menu the next byte picks among its visible, enabled
// items that open no submenu, or none (nullptr).
inline QAction* PickMenuItem(QMenu& Menu, TFuzzInput& Input)
{
    std::vector<QAction*> items;
    for (QAction* action : Menu.actions())
        if (!action->isSeparator() && action->isVisible() && action->isEnabled() && !action->menu())
            items.push_back(action);
    const size_t pick = Input.Next() % (items.size() + 1);
    return pick == items.size() ? nullptr : items[pick];
}

// Menus the layer does not show itself (an edit's own menu) are open after
// the action that opened them: each is answered by Choose, then closed.
template <class TChoose>
void ChooseInOpenMenus(TGuiDriver& Driver, TChoose&& Choose)
{
    for (int i = 0; i < 4; ++i) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        Choose(*menu);
        menu->close();
        Driver.ProcessEvents();
    }
}
