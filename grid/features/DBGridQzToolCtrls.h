// The data grid's tool controls: the shared resource module (button images,
// the "Copy" menu, the navigator hints), the scroll-bar panel control that
// hosts a bar and the navigator, and the navigator strip itself with its
// record-count box, record buttons and selection aggregates.
#pragma once

#include "Buttons.h"
#include "DB.h"
#include "DBGridQzScrollBars.h"
#include "ExtCtrlsTimer.h"
#include "Forms.h"
#include "GridsQz.h"
#include "ImgList.h"
#include "Menus.h"

class TCustomDBGridQz;
class TDBGridSearchPanelControlQz;
class TDBGridQzNavigatorPanel;

// ---------------------------------------------------------------------------
// Resources

// The images and the popup menu the tool controls share. Image indices:
// 0-9 the record buttons in TNavigateBtnQz order, 10 cancel filter,
// 11 find next, 12 find previous, 13 find options, 14 apply filter.
class TDBGridQzRes : public TDataModule {
    T_CLASS(TDBGridQzRes, TDataModule)
public:
    explicit TDBGridQzRes(TComponent* AOwner);

    TImageList* IMList10;     // enabled, with themes
    TImageList* IMList10D;    // disabled, with themes
    TImageList* IMList12_D;
    TImageList* IMList12;
    TPopupMenu* PopupMenu1;
    TMenuItem* Copy1;
    TImageList* IMList10Bmp;  // enabled, without themes
    TImageList* IMList10DBmp; // disabled, without themes

    // Puts Copy1's hint, the value the menu was shown for, on the clipboard.
    void Copy1Click(TObject* Sender);
};

// The one resource module, made when the library starts.
TDBGridQzRes* DBGridQzRes();
void InitializeDBGridQzToolCtrls();
void FinalizeDBGridQzToolCtrls();

// The hint of a record button.
String NavigatorButtonHintQz(TNavigateBtnQz Button);

// ---------------------------------------------------------------------------
// The scroll-bar panel control

// The control hosting one of the grid's bars (Orientation 0 horizontal,
// 1 vertical) with the navigator beside it; the navigator shows on the
// horizontal one.
class TDBGridQzScrollBarPanelControl : public TGridScrollBarPanelControlQz {
    T_CLASS(TDBGridQzScrollBarPanelControl, TGridScrollBarPanelControlQz)
public:
    TDBGridQzScrollBarPanelControl(TCustomDBGridQz* Grid, Integer Orientation);
    ~TDBGridQzScrollBarPanelControl() override;
    TDBGridQzNavigatorPanel* GetNavigator() const { return FNavigator.get(); }
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    // The selection changed: the navigator's texts, then the layout.
    virtual void NavigatorChanged();
    // The data changed: the navigator's buttons.
    virtual void UpdateNavigatorButtons();

protected:
    void Resize() override;

private:
    TCustomDBGridQz* FGrid;
    std::unique_ptr<TDBGridQzNavigatorPanel> FNavigator;
};

// ---------------------------------------------------------------------------
// The navigator

// The navigator inside the horizontal panel control: until the strip
// itself exists it keeps what the grid tells it.
class TDBGridQzNavigatorPanel : public TObject {
    T_CLASS(TDBGridQzNavigatorPanel, TObject)
public:
    bool GetShown() const { return FShown; }
    void SetShown(bool Value) { FShown = Value; }
    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value) { FDataSource = Value; }
    TColor GetLineColor() const { return FLineColor; }
    void SetLineColor(TColor Value) { FLineColor = Value; }
    TNavButtonSetQz GetVisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TNavButtonSetQz Value) { FVisibleButtons = Value; }
    TGridSBItemsQz GetVisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(TGridSBItemsQz Value) { FVisibleItems = Value; }
    void UpdateInfo() {}
    void UpdateButtons() {}

private:
    bool FShown = false;
    TDataSource* FDataSource = nullptr;
    TColor FLineColor = clNone;
    TNavButtonSetQz FVisibleButtons = TNavButtonSetQz::FromMask(1023);
    TGridSBItemsQz FVisibleItems = TGridSBItemsQz::FromMask(7);
};
