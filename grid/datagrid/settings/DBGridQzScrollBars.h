// The data grid's scroll bars, the extra panel beside the horizontal bar
// and the panel controls that host the bars.
#pragma once

#include "DBGridQzTypes.h"

// Scroll bars: the data grid's bar settings, the extra panel beside the
// horizontal bar and the panel controls that host the bars.

enum TGridSBItemQz { gsbiRecordsInfoQz, gsbiNavigator, gsbiSelAggregationInfoQz };
using TGridSBItemsQz = Set<TGridSBItemQz>;
DECLARE_ENUM_TYPEINFO(TGridSBItemQz, gsbiRecordsInfoQz, gsbiNavigator, gsbiSelAggregationInfoQz)
DECLARE_SET_TYPEINFO(TGridSBItemsQz, TGridSBItemQz)

class TDBGridQzNavigatorPanel;
class TDBGridQzScrollBarPanelControl;
class THorzDBGridQzScrollBar;

// What shows beside the horizontal bar. NavigatorButtons and VisibleItems
// live in the navigator of the grid's horizontal panel control.
class TDBGridQzScrollBarPanel : public TPersistent {
    T_CLASS(TDBGridQzScrollBarPanel, TPersistent)
public:
    explicit TDBGridQzScrollBarPanel(THorzDBGridQzScrollBar* ScrollBar) : FScrollBar(ScrollBar) {}
    static void PublishProperties(TPropPublisher& p);

    THorzDBGridQzScrollBar* GetScrollBar() const { return FScrollBar; }
    TCustomDBGridQz* GetGrid() const;
    bool GetVisible() const { return FVisible; }
    // A change re-lays out the grid.
    void SetVisible(bool Value);
    TNavButtonSetQz GetNavigatorButtons() const;
    void SetNavigatorButtons(TNavButtonSetQz Value);
    TGridSBItemsQz GetVisibleItems() const;
    void SetVisibleItems(TGridSBItemsQz Value);

private:
    TDBGridQzNavigatorPanel* Navigator() const;

    THorzDBGridQzScrollBar* FScrollBar;
    bool FVisible = false;
};

class THorzDBGridQzScrollBar : public TGridScrollBarQz {
    T_CLASS(THorzDBGridQzScrollBar, TGridScrollBarQz)
public:
    explicit THorzDBGridQzScrollBar(TCustomDBGridQz* Grid);
    ~THorzDBGridQzScrollBar() override;
    static void PublishProperties(TPropPublisher& p);

    TDBGridQzScrollBarPanel* GetExtraPanel() const { return FExtraPanel.get(); }
    void SetExtraPanel(TDBGridQzScrollBarPanel* Value) { FExtraPanel->Assign(Value); }
    Integer GetHeight() const { return GetStoredSize(); }
    void SetHeight(Integer Value) { SetSize(Value); }

    void SmoothStepChanged() override {}
    // Shown whenever the extra panel is.
    bool CalcVisible() override;
    // The vertical bar's smaller stored width, so that both bars are
    // equally thick, unless the size is capped.
    Integer GetActualSize() override;
    bool IsSizeLimited() override;
    bool IsPanelVisible() override { return FExtraPanel->GetVisible(); }

private:
    std::unique_ptr<TDBGridQzScrollBarPanel> FExtraPanel;
};

class TVertDBGridQzScrollBar : public TGridScrollBarQz {
    T_CLASS(TVertDBGridQzScrollBar, TGridScrollBarQz)
public:
    explicit TVertDBGridQzScrollBar(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);

    Integer GetWidth() const { return GetStoredSize(); }
    void SetWidth(Integer Value) { SetSize(Value); }
    void SmoothStepChanged() override {}
};
