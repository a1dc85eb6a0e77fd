// The base of the settings objects a data grid owns, and what the grid
// itself reads of its features: the row panel, the grouping's types and
// event parameter objects, the row detail panel with its window, and the
// search panel. The panels start switched off.
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "GridsQz.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "Variants.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomDBGridQz;
class TColumnQz;

// A settings object the grid owns (the streams and the inspector name it
// after the grid).
class TDBGridSettingsQz : public TPersistent {
    T_CLASS(TDBGridSettingsQz, TPersistent)
public:
    explicit TDBGridSettingsQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    TCustomDBGridQz* GetGrid() const { return FGrid; }

protected:
    // Source as an S; else nil, after TPersistent's Assign had it (which
    // raises unless Source assigns itself).
    template <class S>
    S* AssignedFrom(TPersistent* Source)
    {
        if (auto* source = dynamic_cast<S*>(Source))
            return source;
        TPersistent::Assign(Source);
        return nullptr;
    }

    TCustomDBGridQz* FGrid;
};

// How the arrow keys and Tab move through the cells of the row panel.
enum TRowPanelNavKeysNavigationQz : Byte { rpntRowToRowQz, rpntCellToCellQz };
enum TRowPanelTabNavigationQz : Byte { rpntUpToDownPriorityQz, rpntLeftToRightPriorityQz };
DECLARE_ENUM_TYPEINFO(TRowPanelNavKeysNavigationQz, rpntRowToRowQz, rpntCellToCellQz)
DECLARE_ENUM_TYPEINFO(TRowPanelTabNavigationQz, rpntUpToDownPriorityQz, rpntLeftToRightPriorityQz)

// The record laid out as a panel of cells in one grid row. Width, Height
// and LineHeight (the pitch of one text line) are what the columns' layout
// leaves.
class TGridRowPanelQz : public TPersistent {
    T_CLASS(TGridRowPanelQz, TPersistent)
public:
    explicit TGridRowPanelQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    TPersistent* GetOwner() const override;
    // Copies Active only.
    void Assign(TPersistent* Source) override;

    bool GetActive() const { return FActive; }
    // Makes the first data column current and relays the grid out.
    void SetActive(bool Value);
    TRowPanelNavKeysNavigationQz GetNavKeysNavigationType() const { return FNavKeysNavigationType; }
    void SetNavKeysNavigationType(TRowPanelNavKeysNavigationQz Value) { FNavKeysNavigationType = Value; }
    TRowPanelTabNavigationQz GetTabNavigationType() const { return FTabNavigationType; }
    void SetTabNavigationType(TRowPanelTabNavigationQz Value) { FTabNavigationType = Value; }

    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value) { FHeight = Value; }
    Integer GetLineHeight() const { return FLineHeight; }
    void SetLineHeight(Integer Value) { FLineHeight = Value; }

private:
    TCustomDBGridQz* FGrid;
    bool FActive = false;
    TRowPanelNavKeysNavigationQz FNavKeysNavigationType = rpntRowToRowQz;
    TRowPanelTabNavigationQz FTabNavigationType = rpntUpToDownPriorityQz;
    Integer FWidth = 0;
    Integer FHeight = 0;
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
public:
    TColor Color = clWindow;
    TFont* Font = nullptr; // the canvas font
    String GroupRowText;
    Integer ImageIndex = 0;
    TCustomImageList* Images = nullptr;
    TGridDrawState State;
};

class TGroupFooterParamsQz : public TObject {
    T_CLASS(TGroupFooterParamsQz, TObject)
public:
    TColor Color = clWindow;
    TFont* Font = nullptr;
    TGridDrawState State;
    String DisplayValue;
    Variant FooterValue;
};

using TDBGridQzDataGroupGetGroupRowParamsEvent = std::function<void(
    TCustomDBGridQz* Sender, TGroupDataTreeNodeQz* GroupDataTreeNode, TGroupRowParamsQz* Params)>;
using TDBGridQzDataGroupGetGroupFooterParamsEvent =
    std::function<void(TCustomDBGridQz* Sender, TGroupDataTreeNodeQz* GroupDataTreeNode,
                       TGridDataGroupFooterColumnItemQz* FooterColumnItem, TGroupFooterParamsQz* Params)>;

// The panel shown under the current row, and its window, the grid's only
// streamed child. The setters that change the look re-place the window.
class TRowDetailPanelQz : public TPersistent {
    T_CLASS(TRowDetailPanelQz, TPersistent)
public:
    explicit TRowDetailPanelQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    TPersistent* GetOwner() const override;
    // Copies Active only.
    void Assign(TPersistent* Source) override;

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value);
    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value) { FActiveControl = Value; }
    TBevelEdges GetBevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(TBevelEdges Value);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelKind GetBevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind Value);
    Integer GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(Integer Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // The grid's Color while ParentColor is set.
    TColor GetColor() const;
    // Clears ParentColor.
    void SetColor(TColor Value);
    bool IsColorStored() const;
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    bool GetParentPopupMenu() const;
    void SetParentPopupMenu(bool Value);
    bool GetVertSizing() const { return FVertSizing; }
    void SetVertSizing(bool Value);
    Integer GetMinHeight() const { return FMinHeight; }
    // Raises Height when it is below.
    void SetMinHeight(Integer Value);
    // 0: no limit.
    Integer GetMaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(Integer Value);
    bool GetSizingBarBeveled() const { return FSizingBarBeveled; }
    void SetSizingBarBeveled(bool Value);
    Integer GetSizingBarHeight() const { return FSizingBarHeight; }
    void SetSizingBarHeight(Integer Value);

    // Open for the current record.
    bool GetVisible() const { return FVisible; }
    // Opens or closes the panel for the current record when the data and
    // the grid's centre and events allow it.
    void SetVisible(bool Value);

private:
    // Stores Value in Field when it differs and re-places the panel.
    template <typename T> void Change(T& Field, T Value);
    void Changed();

    TCustomDBGridQz* FGrid;
    bool FActive = false;
    Integer FWidth = 0;
    Integer FHeight = 120;
    TWinControl* FActiveControl = nullptr;
    TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    TBevelKind FBevelKind = bkNone;
    Integer FBevelWidth = 1;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FColor;
    bool FParentColor = false;
    bool FVertSizing = false;
    Integer FMinHeight = 1;
    Integer FMaxHeight = 0;
    bool FSizingBarBeveled = true;
    Integer FSizingBarHeight = 8;
    bool FVisible = false;
};

// The window of the detail panel: a scrolling control that holds the
// controls placed on it. Its sizing bar is part of its frame below the
// client area; dragging it sets the panel's Height.
class TRowDetailPanelControlQz : public TScrollingWinControl {
    T_CLASS(TRowDetailPanelControlQz, TScrollingWinControl)
public:
    explicit TRowDetailPanelControlQz(TComponent* AOwner);

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetParentPopupMenu() const { return FParentPopupMenu; }
    void SetParentPopupMenu(bool Value) { FParentPopupMenu = Value; }
    bool GetSizingBarVisible() const { return FSizingBarVisible; }
    void SetSizingBarVisible(bool Value);
    Integer GetSizingBarHeight() const { return FSizingBarHeight; }
    void SetSizingBarHeight(Integer Value);
    bool GetSizingBarBeveled() const { return FSizingBarBeveled; }
    void SetSizingBarBeveled(bool Value);
    // The bar's rectangle in window coordinates; empty while hidden.
    TRect SizingBarRect() const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void PaintNonClient(HDC DC) override;

private:
    TCustomDBGridQz* Grid() const;
    bool OnSizingBar(const TPoint& ScreenPos) const;
    void TrackSizing(Integer Y);

    TBorderStyle FBorderStyle = bsSingle;
    bool FParentPopupMenu = true;
    bool FSizingBarVisible = false;
    Integer FSizingBarHeight = 8;
    bool FSizingBarBeveled = true;
    // The sizing drag: the press's client y and the height at the press.
    Integer FPressY = 0;
    Integer FPressHeight = 0;
    bool FOverBar = false;
    bool FSizing = false;
};

// The search panel's settings, and the strip with its find edit.
enum TSearchPanelLocationQz : Byte { splGridTopQz, splHorzScrollBarExtraPanelQz, splExternal };

class TDBGridSearchPanelQz : public TDBGridSettingsQz {
    T_CLASS(TDBGridSearchPanelQz, TDBGridSettingsQz)
public:
    using TDBGridSettingsQz::TDBGridSettingsQz;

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

