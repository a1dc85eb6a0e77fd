// The designer's object inspector: the properties of the selected report
// objects as rows of name and value, with an in-place edit, a drop-down
// value list and the editor's dialog, and the event properties on a
// second tab. Every value goes through the row's property editor; the
// inspector only lays the rows out, paints them and routes the input.
#pragma once

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "HintWindow.h"
#include "Menus.h"
#include "Splitter.h"
#include "StdCtrls.h"
#include "zmoDsgnIntf.h"

class TzmoPopupForm;

// The rows the inspector shows, kept apart from its window: the property
// list of the selection, the event rows moved out of it, the visible rows
// (depth first through expanded sub-lists), the current row and the
// inspector's state flags.
class TzmoInspectorRows {
public:
    // Builds the lists for Objects: the rows common to them, the
    // top-level event rows moved to the event list.
    void Build(const std::vector<TObject*>& Objects, TzmoCustomDesigner* Designer);
    // The event list (True) or the property list is the current one.
    void ShowEvents(bool Value);
    bool ShowingEvents() const { return FShowEvents; }

    TzmoPropertyList* PropertyList() const { return FPropertyList.get(); }
    TzmoPropertyList* EventList() const { return FEventList.get(); }
    TzmoPropertyList* CurrentList() const { return FShowEvents ? EventList() : PropertyList(); }

    Integer RowCount() const { return Integer(FRows.size()); }
    // nil outside 0 .. RowCount - 1.
    TzmoPropertyItem* GetRowItem(Integer Row) const;
    // 0 for a top-level row, one more for each list above its own.
    Integer GetRowLevel(Integer Row) const;
    String GetRowName(Integer Row) const { return GetRowItem(Row)->Editor->GetName(); }
    TzmoPropertyAttributes GetRowAttributes(Integer Row) const { return GetRowItem(Row)->Editor->GetAttributes(); }
    String GetRowValue(Integer Row) const { return GetRowItem(Row)->Editor->GetValue(); }
    // The first visible row of that property name; -1 for none.
    Integer FindRow(const String& Name) const;
    // The row to make current after a rebuild: the one of the last
    // property name, else row 0; -1 without rows.
    Integer RowToRestore() const;
    // Expands or collapses a row with a sub-list.
    void ToggleRow(Integer Row);

    Integer ItemIndex = -1;
    String LastPropertyName;
    Integer SplitPos = 0;
    Integer RowHeight = 16;
    bool Locked = false;   // nothing painted, placed or committed
    bool Updating = false; // the object combo is being set by the inspector
    bool Placing = false;  // the in-place editor is being placed
    bool Splitting = false;
    bool Toggled = false;  // the last mouse-down toggled a row
    bool ListJustClosed = false;
    DWORD ClickTick = 0;

private:
    struct TRow {
        TzmoPropertyItem* Item;
        Integer Level;
    };
    void Walk(TzmoPropertyList* List, Integer Level);
    void Refresh();

    std::unique_ptr<TzmoPropertyList> FPropertyList;
    std::unique_ptr<TzmoPropertyList> FEventList;
    bool FShowEvents = false;
    std::vector<TRow> FRows;
    TzmoSelectionPrint FPrint; // of the objects the lists were built from
};

// The inspector's row panel: paints nothing itself, so that only its
// paint box draws.
class TInspPanel : public TPanel {
    T_CLASS(TInspPanel, TPanel)
public:
    explicit TInspPanel(TComponent* AOwner);

protected:
    void Paint() override {}
};

class TzmoObjectInspector : public TForm {
    T_CLASS(TzmoObjectInspector, TForm)
public:
    // Owner must be the designer window.
    explicit TzmoObjectInspector(TComponent* AOwner);
    ~TzmoObjectInspector() override;

    // One combo entry per object of the page.
    void SetObjects(TList* Value);
    // Shows the rows of the objects in Value (kept, not copied).
    void SetSelectedObjects(TList* Value);
    // Rebuilds the rows of the selection held, after changes elsewhere.
    void UpdateProperties() { SetSelectedObjects(FSelection); }

    Integer GetItemIndex() const { return Rows.ItemIndex; }
    // Makes row Value current, applying a modified edit text to the row
    // current before.
    void SetItemIndex(Integer Value);
    void Lock() { Rows.Locked = true; }
    void Unlock() { Rows.Locked = false; }
    void SetColor(TColor Value);
    Integer GetSplitPos() const { return Rows.SplitPos; }
    void SetSplitPos(Integer Value) { Rows.SplitPos = Value; }
    Integer GetHintPanelHeight() const { return HintPanel->GetHeight(); }
    void SetHintPanelHeight(Integer Value) { HintPanel->SetHeight(Value); }
    Integer RowHeight() const { return Rows.RowHeight; }
    // Brings the off-screen image that the paint box shows up to date:
    // draws again the rows whose name, value or state changed since the
    // last paint, the whole image when its size or colours changed.
    // Returns the part of the image drawn; empty when nothing changed.
    TRect PaintRows();
    const TBitmap* Image() const { return FBitmap.get(); }
    // The open drop-down value list; nil when none.
    TListBox* DropDownList() const { return FListBox; }
    TzmoPopupForm* DropDownForm() const { return FPopup; }
    // Shows a clipped name or value whole.
    THintWindow* HintWindow() const { return FHint; }

    TNotifyEvent OnModify;
    TNotifyEvent OnSelectionChanged;

    TzmoInspectorRows Rows;

    TComboBox* ObjectsCB = nullptr;
    TTabControl* TabControl = nullptr;
    TPanel* BackPanel = nullptr;
    TScrollBox* Box = nullptr;
    TInspPanel* Panel = nullptr;
    TPaintBox* PB = nullptr;
    TEdit* Edit1 = nullptr;
    TPanel* EditPanel = nullptr;
    TSpeedButton* EditBtn = nullptr;
    TPanel* ComboPanel = nullptr;
    TSpeedButton* ComboBtn = nullptr;
    TSplitter* Splitter1 = nullptr;
    TScrollBox* HintPanel = nullptr;
    TLabel* PropL = nullptr;
    TLabel* DescrL = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;

protected:
    void Resize() override;
    void Deactivate() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseLeave)
    END_MESSAGE_MAP

private:
    TzmoCustomDesigner* Designer() const;
    void CMMouseLeave(TMessageView& Message);
    void CreateControls();
    TSpeedButton* NewButton(TPanel*& Holder, const char* PanelName, const char* Name);
    void FormResize();
    void LayOutControls();
    void PlaceEditor();
    // Selects all of Edit1's value with the caret before its first
    // character, so that a value wider than the edit shows from its start
    // instead of scrolled to its end.
    void SelectValue();
    void SetRowValue(Integer Row, const String& Text);
    void DoModify();
    String Description(Integer Row) const;
    String ComboText(TObject* Object) const;
    void DrawRow(TCanvas* Canvas, Integer Row);
    void DrawRows(TCanvas* Canvas, Integer First, Integer Last);
    // Paints the rows that changed and has the paint box show them.
    void InvalidateRows();

    // What a row shows: the row is drawn again when it changes.
    struct TRowLook {
        String Name;
        String Value; // none for the current row: the edit shows it
        Integer Level = 0;
        bool Current = false;
        bool OwnerDraw = false;
        bool Folder = false;
        bool Expanded = false;
        bool operator==(const TRowLook&) const = default;
    };
    // What all rows' drawing depends on: a change draws the image anew.
    struct TImageLook {
        Integer Width = -1;
        Integer Height = -1;
        Integer SplitPos = 0;
        Integer RowHeight = 0;
        TColor Color = clNone;
        bool Locked = false;
        bool operator==(const TImageLook&) const = default;
    };
    TRowLook RowLook(Integer Row) const;

    void PBMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PBMouseMove(TShiftState Shift, Integer X, Integer Y);
    void PBDblClick();
    void ShowNameHint(Integer X, Integer Y);
    void EditKeyDown(Word& Key);
    void EditKeyPress(Char& Key);
    void EditMouseDown(TShiftState Shift);
    void EditBtnClick();
    // The row's own editing (a Boolean's toggle, the step through its
    // values, its dialog); a locked inspector edits nothing.
    bool EditRow(TzmoPropertyItem* Item);
    void ComboBtnMouseDown();
    void ComboBtnClick();
    void LBClick();
    void ObjectsCBClick();
    void TabChanging(bool& AllowChange);
    void TabChange();

    TList* FSelection = nullptr;
    std::unique_ptr<TBitmap> FBitmap;
    TImageLook FImageLook;            // of the image as last painted
    std::vector<TRowLook> FRowLooks; // of the rows as last painted
    THintWindow* FHint = nullptr;
    TzmoPopupForm* FPopup = nullptr;
    TListBox* FListBox = nullptr;
};
