// The page workspace the designer window creates: the base workspace plus
// what needs the window and report pages: guides dragged out of the rulers
// with snapping and alignment lines, the tools of the palette (select,
// hand, zoom, edit text, copy format), memos made by dragging fields from
// the data tree, the drop-down list of fields on memos in data bands, and
// pasted objects that follow the mouse until a click drops them.
#pragma once

#include "StdCtrls.h"
#include "zmoDesgnWorkspace.h"

class TzmoDesignerWindow;
class TzmoPopupForm;

// What the workspace asks of the designer's data tree while one of its
// items is dragged onto the page. The data tree window implements it; the
// window's DataTree pointer is cast to it.
class TzmoDataTreeFields {
public:
    virtual ~TzmoDataTreeFields() = default;
    // The text to insert for the selected item of the active tab; empty
    // when the selection gives nothing.
    virtual String GetFieldText() = 0;
    // The data tab is the active one.
    virtual bool IsDataTab() = 0;
    // "Insert field" (checked at first) and "Insert caption".
    TCheckBox* InsFieldCB = nullptr;
    TCheckBox* InsCaptionCB = nullptr;
};

enum TzmoWorkspaceTool : Byte { wtSelect, wtHand, wtZoom, wtText, wtFormat };

// A line of the alignment guides, logical units.
struct TzmoGuideItem {
    Extended X1 = 0;
    Extended Y1 = 0;
    Extended X2 = 0;
    Extended Y2 = 0;
};
using TzmoVirtualGuides = std::vector<TzmoGuideItem>;

class TDesignerWorkspace : public TzmoDesignerWorkspace {
    T_CLASS(TDesignerWorkspace, TzmoDesignerWorkspace)
public:
    // AOwner is the designer window.
    explicit TDesignerWorkspace(TComponent* AOwner);

    TzmoWorkspaceTool GetTool() const { return FTool; }
    void SetTool(TzmoWorkspaceTool Value) { FTool = Value; }
    bool GetShowGuides() const { return FShowGuides; }
    void SetShowGuides(bool Value);
    // The pasted selection follows the pointer until the next click.
    void SelectPasted();
    bool PastePlacement() const { return FPastePlacement; }

    void SnapToGuides(Extended& DX, Extended& DY, bool& Skip) override;
    void DrawObjects() override;
    void DeleteObjects() override;
    bool EnterCommand(TzmoCommandKind Kind) override;
    void SetInsertion(TClass ComponentClass, Extended AWidth, Extended AHeight, Word Flags) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DragDrop(TObject* Source, Integer X, Integer Y) override;

    // The alignment lines of the last snap; the next paint draws and
    // clears them.
    const TzmoVirtualGuides& VirtualGuides() const { return FVirtualGuides; }
    // The memo in a data band whose field button shows.
    TzmoCustomMemoView* FieldListMemo() const { return FFieldListMemo.Get(); }
    // The open field list; nil when closed.
    TzmoPopupForm* FieldListPopup() const { return FPopupShown ? FPopup : nullptr; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
    // The field list frees itself once it loses the activation.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TzmoDesignerWindow* Designer() const;
    TzmoReportPage* ReportPage() const;
    TzmoDataTreeFields* DataTree() const;
    bool FromDataTree(TObject* Source) const;

    // Guides.
    void HoverGuides(Integer X, Integer Y);
    void DragGuide(Integer X, Integer Y);
    void DropGuide();
    void DrawGuides();
    // Snapping: a delta onto a guide, and the alignment lines an edge
    // makes with the other objects.
    void SnapX(Extended X, Extended& DX);
    void SnapY(Extended Y, Extended& DY);
    std::vector<TzmoComponent*> AlignmentTargets() const;
    void LinesX(const std::vector<TzmoComponent*>& Targets, Extended X, Extended Y, Extended DX);
    void LinesY(const std::vector<TzmoComponent*>& Targets, Extended X, Extended Y, Extended DY);
    void TakeSnapshot();

    // Tools.
    void HandScroll(Integer X, Integer Y);
    void ZoomUp(TMouseButton Button, Integer X, Integer Y);
    void TextUp(Integer X, Integer Y);
    void FormatUp(Integer X, Integer Y);

    // Drops.
    void RulerDragOver(TObject* Source, Integer X, Integer Y);
    void TreeDragOver(Integer X, Integer Y);
    void DropFromRuler(TObject* Source, Integer X, Integer Y);
    void DropFromTree();
    bool TreeInserts() const;

    // The field list.
    void HoverFieldList(Integer X, Integer Y);
    bool OnFieldButton(Integer X, Integer Y) const;
    void DrawFieldButton();
    void OpenFieldList();
    void FieldClicked(const String& Field);

    TzmoWorkspaceTool FTool = wtSelect;
    bool FShowGuides = true;
    Integer FGuideIndex = -1;
    bool FGuideVertical = false;
    TzmoVirtualGuides FVirtualGuides;
    // Objects freed meanwhile (by Delete, undo or another page) read nil.
    std::vector<TObjectRef<TzmoComponent>> FSnapshot;
    TObjectRef<TzmoCustomMemoView> FFieldListMemo;
    TzmoPopupForm* FPopup = nullptr;
    TListBox* FFieldList = nullptr;
    bool FPopupShown = false;
    bool FPastePlacement = false;
};
