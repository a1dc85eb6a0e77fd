// The designer window's page tabs: the code page first, then every page of
// the report.
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "Menus.h"

#include <initializer_list>
#include <vector>

class TzmoReport;

// The tabs' captions, the tab popup, the work area's scroll position kept
// per tab while another one is shown, and the drag of a tab that the next
// mouse move begins. Choosing, leaving and dropping a tab is the window's.
class TzmoPageTabs {
public:
    // Tabs: the window's tab control; the popup, owned by Owner, runs
    // PopupCommands.
    TzmoPageTabs(TComponent* Owner, TTabControl* ATabs, std::initializer_list<TCustomAction*> PopupCommands);
    TzmoPageTabs(const TzmoPageTabs&) = delete;
    TzmoPageTabs& operator=(const TzmoPageTabs&) = delete;

    // Tab 0 "dsCode", then each page: a subreport's page by the
    // subreport's name, the data page "dsData", else its name or "dsPage"
    // and its number.
    void Reload(TzmoReport* Report);
    // The shown tab's scroll position in Box: "horizontal:vertical", kept
    // for tabs 1 to 254 only.
    void SaveScroll(TScrollingWinControl* Box);
    void RestoreScroll(TScrollingWinControl* Box);
    // The right button opens the popup at the cursor, once; another button
    // arms a drag.
    void MouseDown(TMouseButton Button);

private:
    TTabControl* FTabs;
    TPopupMenu* FPopup;
    std::vector<String> FScroll = std::vector<String>(256);
    bool FDragArmed = false;
};
