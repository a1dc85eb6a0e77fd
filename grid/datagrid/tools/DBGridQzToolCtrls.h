// The data grid's tool controls: the shared resource module (button images,
// the "Copy" menu, the navigator hints), the scroll-bar panel control that
// hosts a bar and the navigator, and the navigator strip itself with its
// record-count box, record buttons and selection aggregates.
#pragma once

#include "Buttons.h"
#include "DB.h"
#include "DBCtrlsQzCombo.h"
#include "DBGridQzFeatures.h"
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

// The image of the buttons that cancel a filter or clear a search text.
constexpr Integer CancelFilterImageIndex = 10;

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
    friend class TDBGridQzNavigatorPanel; // re-lays the panel out when its width changes
public:
    TDBGridQzScrollBarPanelControl(TCustomDBGridQz* Grid, Integer Orientation);
    TDBGridQzNavigatorPanel* GetNavigator() const { return FNavigator; }
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    // The selection changed: the navigator's texts, then the layout.
    virtual void NavigatorChanged();
    // The data changed: the navigator's buttons.
    virtual void UpdateNavigatorButtons();

protected:
    void Resize() override;

private:
    TCustomDBGridQz* FGrid;
    TDBGridQzNavigatorPanel* FNavigator; // a child control
};

// ---------------------------------------------------------------------------
// The navigator

// A button of the navigator strip: a speed button that can repeat its
// click while held and can leave its painting to the strip.
class TNavButtonQz : public TSpeedButton {
    T_CLASS(TNavButtonQz, TSpeedButton)
public:
    TNavButtonQz(TComponent* AOwner, Integer Index);
    Integer GetIndex() const { return FIndex; }
    bool GetAutoRepeat() const { return FAutoRepeat; }
    void SetAutoRepeat(bool Value) { FAutoRepeat = Value; }
    // Painted by the strip instead of as a speed button.
    std::function<void(TNavButtonQz* Button, TCanvas* Canvas)> OnCustomPaint;
    // The repeat timer, while one runs.
    TTimer* GetRepeatTimer() const { return FRepeatTimer; }
    // Held down with the mouse.
    bool IsHeld() const { return FDragging && FPressedLook; }
    bool IsPressedLook() const { return FPressedLook; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    void RepeatTick(TObject* Sender);
    void StopRepeat();
    Integer FIndex;
    bool FAutoRepeat = false;
    TTimer* FRepeatTimer = nullptr; // owned as a component
};

// The navigator's link to the grid's data: any change of the data set or
// its editing state updates the buttons.
class TNavDataLinkQz : public TDataLink {
    T_CLASS(TNavDataLinkQz, TDataLink)
public:
    explicit TNavDataLinkQz(TDBGridQzNavigatorPanel* Navigator);
    ~TNavDataLinkQz() override;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;

private:
    TDBGridQzNavigatorPanel* FNavigator;
};

// The strip at the left end of the horizontal bar: the record-count box, a
// separator, the ten record buttons, the embedded search panel and the
// selection-aggregation box.
class TDBGridQzNavigatorPanel : public TCustomControl {
    T_CLASS(TDBGridQzNavigatorPanel, TCustomControl)
public:
    TDBGridQzNavigatorPanel(TDBGridQzScrollBarPanelControl* Owner, TCustomDBGridQz* Grid);
    ~TDBGridQzNavigatorPanel() override;

    TCustomDBGridQz* GetGrid() const { return FGrid; }
    TNavDataLinkQz* GetDataLink() const { return FDataLink.get(); }

    bool GetShown() const { return FShown; }
    // Shows or hides the strip and re-lays out the panel control.
    void SetShown(bool Value);
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* Value);
    TColor GetLineColor() const { return FLineColor; }
    void SetLineColor(TColor Value);
    TNavButtonSetQz GetVisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TNavButtonSetQz Value);
    TGridSBItemsQz GetVisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(TGridSBItemsQz Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    // The image lists of enabled and disabled buttons.
    void SetImageLists(TCustomImageList* Enabled, TCustomImageList* Disabled);
    TCustomImageList* GetImages() const { return FImages; }
    TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
    TDBGridSearchPanelControlQz* GetEmbeddedSearchPanel() const { return FSearchPanel; }
    // Detaches the old search panel control and takes in the new one.
    void SetEmbeddedSearchPanel(TDBGridSearchPanelControlQz* Value);
    // A non-empty entry i replaces the hint of button i.
    TStrings* GetHints() const { return FHints.get(); }
    void SetHints(TStrings* Value);

    // The parts in layout order.
    TNavButtonQz* GetRecordsInfoBox() const { return FRecordsInfo; }
    TNavButtonQz* GetButton(TNavigateBtnQz Button) const { return FButtons[Button]; }
    TNavButtonQz* GetSeparator(Integer Index) const { return FSeparators[Index]; }
    TNavButtonQz* GetAggregationBox() const { return FAggregation; }
    String GetRecordsInfoText() const { return FRecordsInfoText; }
    String GetAggregationText() const { return FAggregationText; }
    Integer GetFocusedButton() const { return FFocusedButton; }

    // The sum of the visible parts, within the panel control's width less
    // two bar heights, never below 0.
    Integer WantedWidth();
    void UpdateWidth();
    // The count box's and aggregation box's texts and widths, then the width.
    void UpdateInfo();
    // The buttons' enabled states, then UpdateInfo.
    void UpdateButtons();
    // Visibility and images of every part, then the layout.
    void UpdateVisibility();
    void ArrangeParts();
    // A record button's action (the grid's handler first).
    void ButtonClick(TNavigateBtnQz Button);
    // A click on the aggregation box at X (box coordinates): a value under
    // it is offered for copying.
    void AggregationClick(Integer X, Integer Y);

    void Invalidate() override;

protected:
    void Resize() override;
    void Paint() override;
    TRect NonClientBorders() const override;
    void PaintNonClient(HDC DC) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMFontChanged)
        MESSAGE_HANDLER(CM_PARENTFONTCHANGED, TMessageView, CMFontChanged)
    END_MESSAGE_MAP

private:
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void CMFontChanged(TMessageView& Message);
    TFont* SmallerGridFont() const;
    Integer RecordsInfoWidth();
    void UpdateAggregation();
    Integer AggregationWidth();
    void UpdateEnabledStates();
    bool IsPartVisible(const TControl* Part) const;
    void PaintButtonFace(TNavButtonQz* Button, TCanvas* Canvas);
    void PaintRecordsInfo(TNavButtonQz* Button, TCanvas* Canvas);
    void PaintAggregation(TNavButtonQz* Button, TCanvas* Canvas);
    void PaintSeparator(TNavButtonQz* Button, TCanvas* Canvas);
    void MoveFocus(Integer Step);
    void DeleteRecord();

    TCustomDBGridQz* FGrid;
    TDBGridQzScrollBarPanelControl* FPanel;
    std::unique_ptr<TNavDataLinkQz> FDataLink;
    bool FShown = false;
    bool FFlat = false;
    TColor FLineColor = clBtnShadow;
    TNavButtonSetQz FVisibleButtons = TNavButtonSetQz::FromMask(1023);
    TGridSBItemsQz FVisibleItems = TGridSBItemsQz::FromMask(7);
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FDisabledImages = nullptr;
    TDBGridSearchPanelControlQz* FSearchPanel = nullptr;
    std::unique_ptr<TStringList> FHints;
    TNavButtonQz* FRecordsInfo;
    TNavButtonQz* FButtons[10];
    // 0 after the count box, 1 before the search panel, 2 before the
    // aggregation box.
    TNavButtonQz* FSeparators[3];
    TNavButtonQz* FAggregation;
    Integer FFocusedButton = 0;
    String FRecordsInfoText;
    Integer FRecordsInfoWidth = 0;
    String FAggregationText;
    Integer FAggregationWidth = 0;
    struct TAggregateItem {
        String Value;
        Integer Left = 0;
        Integer Right = 0;
    };
    std::vector<TAggregateItem> FAggregateItems;
};

// ---------------------------------------------------------------------------
// The search panel control

// The search panel's text box: a flat combo box whose list holds the texts
// applied as filters. A change typed by the user searches as it goes.
class TNavFindEditQz : public TDBComboBoxQz {
    T_CLASS(TNavFindEditQz, TDBComboBoxQz)
public:
    TNavFindEditQz(TDBGridSearchPanelControlQz* Panel, TCustomDBGridQz* Grid);

    // True after a filter was applied or the search cancelled, False after
    // the user changed the text.
    bool GetFilterApplied() const { return FFilterApplied; }
    // The text was empty when the edit was left.
    bool GetShowsEmpty() const { return FShowsEmpty; }
    void ApplyFilter();
    void CancelSearch();
    // Sets the text without searching.
    void SetTextSilently(const String& Text);
    Integer PreferredHeight();
    bool GetInScrollBarArea() const { return FInScrollBarArea; }
    void SetInScrollBarArea(bool Value);
    // Focused only while the grid searches; otherwise the grid is.
    void SetFocus() override;
    // The parent's colour blended towards the window colour.
    TColor InactiveColor();

    // Draws the non-client frame in the grid's line colour.
    virtual void PaintFrame(HDC DC);
    // The text keeps 2 pixels from the sides, and 1 from the top and the
    // bottom outside the scroll-bar area.
    TRect GetEditRect() override;

protected:
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void DoEnter() override;
    void DoExit() override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    void PaintNonClient(HDC DC) override;
    // A flat bevel of one pixel on every side.
    TRect NonClientBorders() const override;

private:
    void Notify();
    TDBGridSearchPanelControlQz* FPanel;
    TCustomDBGridQz* FGrid;
    bool FFilterApplied = true;
    bool FShowsEmpty = true;
    bool FSettingText = false;
    // A character was typed and its change is still to come.
    bool FCharTyped = false;
    bool FInScrollBarArea = false;
};

// A button of the search panel: 0 filter, 1 find next, 2 find previous,
// 3 find options.
class TNavFindButtonQz : public TNavButtonQz {
    T_CLASS(TNavFindButtonQz, TNavButtonQz)
public:
    using TNavButtonQz::TNavButtonQz;
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);

private:
    Integer FImageIndex = -1;
};

// The search panel: the find edit and its buttons, at the grid's top or
// embedded in the navigator strip.
class TDBGridSearchPanelControlQz : public TCustomControl {
    T_CLASS(TDBGridSearchPanelControlQz, TCustomControl)
public:
    explicit TDBGridSearchPanelControlQz(TComponent* AOwner);
    TCustomDBGridQz* GetGrid() const { return FGrid; }
    TNavFindEditQz* GetFindEdit() const { return FFindEdit; }
    TNavFindButtonQz* GetButton(Integer Index) const { return FButtons[Index]; }

    void ButtonClick(Integer Index);
    void FindNextFromPanel();
    void FindPriorFromPanel();
    // The filter button's image, state and hint from the edit's state.
    void UpdateFilterButton();
    // Images, and which buttons show.
    void UpdateButtons();
    // The height at the grid's top.
    Integer GetPanelHeight();
    TSearchPanelLocationQz GetLocation() const { return FLocation; }
    void SetLocation(TSearchPanelLocationQz Value);
    // Down, Up and Tab pressed in the edit; True when consumed.
    bool EditKeyDown(Word Key, TShiftState Shift);
    void ArrangeControls() override;

protected:
    void Resize() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Paint() override;
    // The window's frame is drawn in the panel's frame colour.
    void PaintNonClient(HDC DC) override;

private:
    TCustomDBGridQz* FGrid;
    TNavFindEditQz* FFindEdit;
    TNavFindButtonQz* FButtons[4] = {};
    void PaintButton(TNavButtonQz* Button, TCanvas* Canvas);
    TSearchPanelLocationQz FLocation = splGridTopQz;
    Integer FButtonSize = 0;
};
