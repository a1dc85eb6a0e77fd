// A list of items in one of two views. In report view each item is a row:
// its caption in the first column and its sub-items in the columns after
// it, under a header of column captions. In icon view each item is a cell
// of a grid filled left to right: its image from LargeImages above its
// caption. A click selects an item, Up/Down (and Left/Right in icon view),
// Home and End move the selection; a double click fires OnDblClick.
#pragma once

#include "Forms.h"
#include "ImgList.h"

#include <memory>
#include <vector>

class TListItems;
class TListView;

enum TViewStyle { vsIcon, vsReport };

// The parts of an item that DisplayRect measures.
enum TDisplayCode { drBounds, drIcon, drLabel };

class TListColumn : public TObject {
    T_CLASS(TListColumn, TObject)
public:
    String Caption;
    Integer Width = 50;
};

class TListColumns : public TObject {
    T_CLASS(TListColumns, TObject)
public:
    explicit TListColumns(TListView* AOwner) : FOwner(AOwner) {}

    TListColumn* Add();
    Integer Count() const { return Integer(FColumns.size()); }
    TListColumn* Item(Integer Index) const { return FColumns.at(size_t(Index)).get(); }
    void Clear();

private:
    TListView* FOwner;
    std::vector<std::unique_ptr<TListColumn>> FColumns;
};

class TListItem : public TObject {
    T_CLASS(TListItem, TObject)
public:
    explicit TListItem(TListItems* AOwner);
    ~TListItem() override;

    // The texts of the columns after the first.
    TStrings* SubItems() const { return FSubItems.get(); }
    TListView* ListView() const;
    Integer Index() const;
    bool GetSelected() const;
    void SetSelected(bool Value);
    // The item's top-left corner in the list's client area.
    TPoint GetPosition() const;
    TRect DisplayRect(TDisplayCode Code) const;
    // Removes and frees the item.
    void Delete();

    String Caption;
    Integer ImageIndex = -1;
    // Free for the user; the list never touches it.
    Pointer Data = nullptr;

private:
    TListItems* FOwner;
    std::unique_ptr<TStringList> FSubItems;
};

class TListItems : public TObject {
    T_CLASS(TListItems, TObject)
public:
    explicit TListItems(TListView* AOwner) : FOwner(AOwner) {}

    // A new last item.
    TListItem* Add();
    Integer Count() const { return Integer(FItems.size()); }
    TListItem* Item(Integer Index) const { return FItems.at(size_t(Index)).get(); }
    Integer IndexOf(const TListItem* Item) const;
    void Delete(Integer Index);
    void Clear();
    // Repainting waits for the outermost EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    TListView* Owner() const { return FOwner; }

private:
    TListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    Integer FUpdateCount = 0;
};

// Fired for the item losing the selection (Selected False), then for the
// one gaining it.
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;

class TListView : public TCustomControl {
    T_CLASS(TListView, TCustomControl)
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TListColumns* Columns() const { return FColumns.get(); }
    TListItems* Items() const { return FItems.get(); }
    TViewStyle GetViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Value);
    // Report view: the selection covers the whole row, not only the caption.
    bool GetRowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value);
    TListItem* GetSelected() const { return FSelected; }
    // Nil clears the selection.
    void SetSelected(TListItem* Value);
    Integer GetItemIndex() const;
    void SetItemIndex(Integer Value);
    // The selection stays drawn while the control has no focus.
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // Images of the icon view; not owned.
    TCustomImageList* GetLargeImages() const { return FLargeImages; }
    void SetLargeImages(TCustomImageList* Value);
    bool GetShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool Value);
    // The item at client point (X, Y), or nil.
    TListItem* GetItemAt(Integer X, Integer Y) const;
    // The first item shown (the first of its line in icon view).
    TListItem* GetTopItem() const;
    void Scroll(Integer Lines);
    void ScrollIntoView(TListItem* Item);

    // Report view: the height of a row.
    Integer ItemHeight = 17;
    // Icon view: the size of an item's cell.
    Integer IconSpacingX = 76;
    Integer IconSpacingY = 70;

    TLVSelectItemEvent OnSelectItem;

    // Called by the items.
    void ItemsChanged();
    void ItemRemoving(TListItem* Item);
    TRect ItemRect(const TListItem* Item, TDisplayCode Code) const;
    Integer HeaderHeight() const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
    END_MESSAGE_MAP

private:
    // The arrow keys move in the list, not between controls.
    void WMGetDlgCode(TWMGetDlgCode& Message) { Message.Result = DLGC_WANTARROWS; }
    // Icon view: how many cells a line holds.
    Integer IconsPerLine() const;
    // The line of items an index is on (a row in report view).
    Integer LineOf(Integer Index) const;
    Integer LinesShown() const;
    Integer LineHeight() const;
    void PaintHeader(TCanvas* Canvas);
    void PaintReportItem(TCanvas* Canvas, TListItem* Item);
    void PaintIconItem(TCanvas* Canvas, TListItem* Item);
    bool DrawnSelected(const TListItem* Item) const;

    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TListItems> FItems;
    TViewStyle FViewStyle = vsIcon;
    TListItem* FSelected = nullptr;
    TCustomImageList* FLargeImages = nullptr;
    Integer FTopLine = 0;
    bool FRowSelect = false;
    bool FHideSelection = true;
    bool FShowColumnHeaders = true;
};
