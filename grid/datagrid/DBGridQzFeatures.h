// The data grid's feature objects: row panel, the grouping's types and
// event parameter objects, row detail panel and search panel. Those not
// built yet are inactive and invisible and offer what the grid reads of
// them; tests switch one on to reach the grid's paths behind it.
#pragma once

#include "Controls.h"
#include "Variants.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomDBGridQz;
class TColumnQz;

// The record laid out as a panel of cells in one grid row.
class TGridRowPanelQz : public TPersistent {
    T_CLASS(TGridRowPanelQz, TPersistent)
public:
    explicit TGridRowPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    // The panel's width and the height of one of its lines, in pixels,
    // as the panel's layout leaves them.
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer GetLineHeight() const { return FLineHeight; }
    void SetLineHeight(Integer Value) { FLineHeight = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FActive = false;
    Integer FWidth = 0;
    Integer FLineHeight = 18;
};

// The kind of a row of the grouped grid (a TGroupDataTreeNodeQz,
// DBGridQzGrouping.h).
enum TGroupDataTreeNodeKindQz : Byte { dntDataRecordQz, dntDataGroupQz, dntDataGroupFooterQz };

// The aggregate a group-footer cell shows.
enum TGroupFooterValueTypeQz : Byte {
    gfvNonQz,
    gfvSumQz,
    gfvAvgQz,
    gfvCountQz,
    gfvMaxQz,
    gfvMinQz,
    gfvStaticTextQz,
    gfvCustomQz
};

// Grouping, its levels, its tree and its footers (DBGridQzGrouping.h).
class TDBGridQzDataGroupsQz;
class TDBGridQzDataGroupLevelQz;
class TGroupDataTreeNodeQz;
class TGridDataGroupFooterQz;
class TGridDataGroupFooterColumnItemQz;

// Asked for a group-footer cell's total, first the column's and then the
// grid's; a handler that sets Processed keeps the default.
using TGridDataGroupFooterItemAggregateValueEvent = std::function<void(
    TCustomDBGridQz* Grid, TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
    TGridDataGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue, TGroupDataTreeNodeQz* Node, bool& Processed)>;
using TGridDataGroupFooterItemFinalizeValueEvent =
    std::function<void(TCustomDBGridQz* Grid, TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
                       TGridDataGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue, bool& Processed)>;
using TGridDataGroupFooterItemToDisplayTextEvent = std::function<void(
    TCustomDBGridQz* Grid, TColumnQz* Column, TGridDataGroupFooterQz* GroupFooter,
    TGridDataGroupFooterColumnItemQz* FooterColumnItem, Variant& AValue, String& DisplayValue, bool& Processed)>;
// A record's group key, first the column's and then the level's.
using TDBGridQzColumnGroupGetKeyValueEvent =
    std::function<void(TCustomDBGridQz* Sender, TColumnQz* Column, Variant& KeyValue)>;
using TDBGridQzDataGroupGetKeyValueAsTextEvent = std::function<void(
    TCustomDBGridQz* Sender, TGroupDataTreeNodeQz* GroupDataTreeNode, const Variant& KeyValue, String& KeyValueAsText)>;
using TDBGridQzDataGroupGetRowTextEvent =
    std::function<void(TCustomDBGridQz* Sender, TGroupDataTreeNodeQz* GroupDataTreeNode, String& GroupRowText)>;

// What the grouping events are told about a group row and a group footer.
class TGroupRowParamsQz : public TObject {
    T_CLASS(TGroupRowParamsQz, TObject)
};

class TGroupFooterParamsQz : public TObject {
    T_CLASS(TGroupFooterParamsQz, TObject)
};

// The panel shown under the current row, and its window, the grid's only
// streamed child.
class TRowDetailPanelQz : public TPersistent {
    T_CLASS(TRowDetailPanelQz, TPersistent)
public:
    explicit TRowDetailPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FActive = false;
    bool FVisible = false;
};

class TRowDetailPanelControlQz : public TCustomControl {
    T_CLASS(TRowDetailPanelControlQz, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};

// The search panel's settings, and the strip with its find edit.
enum TSearchPanelLocationQz : Byte { splGridTopQz, splHorzScrollBarExtraPanelQz, splExternal };

class TDBGridSearchPanelQz : public TPersistent {
    T_CLASS(TDBGridSearchPanelQz, TPersistent)
public:
    explicit TDBGridSearchPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    TCustomDBGridQz* GetGrid() const { return FGrid; }

    // Shown when enabled and either PersistentShowing or a search text.
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetFilterEnabled() const { return FFilterEnabled; }
    void SetFilterEnabled(bool Value);
    bool GetFilterOnTyping() const { return FFilterOnTyping; }
    void SetFilterOnTyping(bool Value) { FFilterOnTyping = Value; }
    TSearchPanelLocationQz GetLocation() const { return FLocation; }
    void SetLocation(TSearchPanelLocationQz Value);
    bool GetPersistentShowing() const { return FPersistentShowing; }
    void SetPersistentShowing(bool Value);
    // Pressed in the grid while enabled, switches searching on.
    Word GetShortCut() const { return FShortCut; }
    void SetShortCut(Word Value) { FShortCut = Value; }

    // The panel is placed.
    bool GetShown() const { return FShown; }
    void SetShown(bool Value);
    const String& GetSearchingText() const { return FSearchingText; }
    void SetSearchingText(const String& Value) { FSearchingText = Value; }
    // The searching state of the external location.
    bool GetSearching() const { return FSearching; }
    // The data column being searched.
    Integer GetCurrentColumnIndex() const { return FCurrentColumnIndex; }
    void SetCurrentColumnIndex(Integer Index);

    // Inside the grid: shows the panel and focuses its find edit, or
    // focuses the grid and hides the panel unless it stays.
    void SetSearching(bool On);
    bool IsFindEditFocused();
    void SetSearchingStateByLocation(bool On);
    bool GetSearchingState();

    // The find edit's requests.
    bool FindNext();
    bool FindPrior();
    bool FindWhileTyping(Cardinal TimeLimit);

    // Shows or hides the panel as Enabled, PersistentShowing, the text and
    // the searching state ask.
    void UpdateShowing();

private:
    bool Find(Byte Direction, Cardinal TimeLimit);
    bool InsideGrid() const { return FLocation != splExternal; }

    TCustomDBGridQz* FGrid;
    bool FEnabled = false;
    bool FFilterEnabled = true;
    bool FFilterOnTyping = false;
    TSearchPanelLocationQz FLocation = splGridTopQz;
    bool FPersistentShowing = true;
    Word FShortCut = 16454; // Ctrl+F
    bool FShown = false;
    String FSearchingText;
    bool FSearching = false;
    Integer FCurrentColumnIndex = -1;
};

// The strip of the search panel: a stand-in that holds the find edit and
// knows where it is placed.
class TDBGridSearchPanelControlQz : public TCustomControl {
    T_CLASS(TDBGridSearchPanelControlQz, TCustomControl)
public:
    explicit TDBGridSearchPanelControlQz(TComponent* AOwner);
    TWinControl* GetFindEdit() const { return FFindEdit; }
    // The find edit's height + 7.
    Integer GetPanelHeight();
    TSearchPanelLocationQz GetLocation() const { return FLocation; }
    void SetLocation(TSearchPanelLocationQz Value) { FLocation = Value; }

private:
    TWinControl* FFindEdit;
    TSearchPanelLocationQz FLocation = splGridTopQz;
};
