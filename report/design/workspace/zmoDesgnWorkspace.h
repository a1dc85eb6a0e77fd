// The designer's page workspace: the surface on which one page of a report
// is shown and on which the mouse selects, moves, resizes, inserts and
// scales objects and the keyboard moves, sizes, docks and deletes them.
// After most changes the bands are restacked and every view the change
// moved is given to the band it lies in (zmoDesgnWorkspaceBands.cpp); the keyboard and the
// object commands are in zmoDesgnWorkspaceKeys.cpp; the painting, the
// margins panel and the in-place memo in zmoDesgnWorkspacePaint.cpp.
//
// Coordinates: objects keep logical units; a logical value L shows at
// L x Scale workspace pixels. The workspace covers the page's printable
// area, so its client origin is the page's top-left margin corner.
#pragma once

#include "ExtCtrls.h"
#include "ObjectRef.h"
#include "StdCtrls.h"
#include "zmoClassMemo.h"
#include "zmoClassPages.h"
#include "zmoDesignerWindow.h"
#include "zmoUnicodeCtrls.h"

#include <span>
#include <unordered_map>
#include <unordered_set>

class TzmoDesignerWorkspace;

// The object class being inserted and its rectangle, logical units. For a
// line class Flags 0 means a horizontal or vertical line, non-zero a line
// that may be diagonal.
struct TzmoInsertion {
    TClass ComponentClass = nullptr;
    Extended Left = 0;
    Extended Top = 0;
    Extended Width = 0;
    Extended Height = 0;
    Extended DefaultWidth = 0;
    Extended DefaultHeight = 0;
    Word Flags = 0;
};

enum TzmoWorkspaceMode {
    wmNone,
    wmMove,
    wmSize,
    wmBandEdge,
    wmScale,
    wmEditMemo,
    wmRubberBand,
    wmInsertObject,
    wmInsertLine,
    wmDragGuide,
    wmContainer,
};

// The four numbers OnNotifyPosition hands on: mostly a left, top, width
// and height; while a group is scaled its width, height and the two
// scale factors.
struct TzmoPositionRect {
    Extended Left = 0;
    Extended Top = 0;
    Extended Width = 0;
    Extended Height = 0;
};
using TzmoNotifyPositionEvent = std::function<void(const TzmoPositionRect& Rect)>;

// The insertion cursor of lines, a pencil, in the screen's cursor table.
constexpr TCursor crPencil = 11;

// The paper under the workspace of a report page: its frame and the
// dotted margin line. The mouse on it works the workspace.
class TMarginsPanel : public TPanel {
    T_CLASS(TMarginsPanel, TPanel)
public:
    TMarginsPanel(TComponent* AOwner, TzmoDesignerWorkspace* AWorkspace);
    TzmoDesignerWorkspace* Workspace;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
    END_MESSAGE_MAP

private:
    void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
    // The workspace point of a panel point.
    TPoint ToWorkspace(Integer X, Integer Y) const;
};

// Edits a memo's text on the page.
class TInplaceMemo : public TUnicodeMemo {
    T_CLASS(TInplaceMemo, TUnicodeMemo)
public:
    explicit TInplaceMemo(TzmoDesignerWorkspace* AWorkspace);
    // Shows the memo over View with its text, all of it selected.
    void Edit(TzmoCustomMemoView* View);
    // A changed text and size go back to the view; the memo hides.
    void Finish();
    // The memo hides and what was typed is dropped.
    void Drop();
    // Grows the memo to hold its lines.
    void AutoGrow();
    TzmoCustomMemoView* MemoView() const { return FView.Get(); }

protected:
    // Esc drops the edit.
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    TzmoDesignerWorkspace* FWorkspace;
    // Nil once the view is freed: nothing typed is written then.
    TObjectRef<TzmoCustomMemoView> FView;
    Integer FStartWidth = 0;
    Integer FStartHeight = 0;
};

class TzmoDesignerWorkspace : public TPanel {
    T_CLASS(TzmoDesignerWorkspace, TPanel)
public:
    explicit TzmoDesignerWorkspace(TComponent* AOwner);

    // Called by the designer window. Lock drops an edit in place: the
    // objects may be freed next.
    void Lock();
    // An edit in place goes back to its memo before anything else happens
    // to the report.
    void EndInplaceEdit();
    void Unlock() { Locked = false; }
    // A held mouse operation (a move, a size, a band edge, an Alt press, a
    // rubber band) ends as if the button were released where the pointer
    // last was: no command runs under it.
    void EndMouseOperation();
    // Every command of the workspace (its keys, the double click, a drop)
    // enters here first: the held mouse operation ends. True when the
    // command may run: the workspace is not locked. The designer's
    // workspace passes its window's command gate instead.
    virtual bool EnterCommand(TzmoCommandKind Kind);
    // The whole area repainted.
    void UpdateView();
    // Repaints what a change of Changed may have altered, as
    // InvalidateObjects decides.
    void UpdateObjects(TList* Changed);
    // Tells OnNotifyPosition the selection's bounds (nothing selected:
    // none).
    void NotifySelection();
    void SetScale(Extended S);
    void SetPageDimensions(Integer AWidth, Integer AHeight, const TRect& Margins);
    void SetOrigin(const TPoint& P);
    void SetColor(TColor C);
    void SetShowGrid(bool Value);
    void SetGridType(Byte Value);
    void SetShowBandCaptions(bool Value);
    // Restacks the bands and gives each view or dialog control moved, sized
    // or added since the last layout to the band or container control it
    // lies in; the others keep their parents. Bands come first in Objects
    // afterwards.
    void AdjustBands();
    // The objects listed stand where they are: the next layout re-parents
    // only what moves after this. Called whenever the page's objects are
    // listed anew (a page shown, a change undone).
    void KeepPlaces();
    // Places what the page's layout decides: each horizontal band at the
    // left edge and as wide as the printable area (a column of it on a
    // page of several columns), each vertical band at the top, and the
    // views by their Align. AdjustBands ends with it; the paint only reads
    // the positions it leaves.
    void LayOutPage();
    // Grows Band to hold its children and moves up-sticking children in.
    void FitBandToChildren(TzmoBand* Band);
    void GroupObjects();
    void UngroupObjects();

    // The virtual slots, in order.
    virtual void SnapToGuides(Extended& DX, Extended& DY, bool& Skip) {}
    // The objects, their bands' frames and captions, marks and the
    // selection's handles, on DrawCanvas.
    virtual void DrawObjects();
    // Deletes the selection; raises, deleting nothing, when it holds an
    // object that comes from an ancestor report.
    virtual void DeleteObjects();
    virtual void EditObject();
    virtual void SetInsertion(TClass ComponentClass, Extended AWidth, Extended AHeight, Word Flags);

    // The selection's size; the page or report alone counts as 0.
    Integer SelectedCount() const;
    TzmoPositionRect SelectionBounds() const;
    // The selected object with the greatest right edge, then bottom edge.
    TzmoComponent* CornerObject() const;
    // Completes groups, then tells OnSelectionChanged; the next paint
    // shows it.
    void SelectionChanged();
    void DoModify();
    static bool SameLists(const std::vector<Pointer>& A, TList* B);

    // Whether a device point hits Object.
    bool HitTest(TzmoComponent* Object, Integer X, Integer Y) const;
    // Whether Object lies in the rubber band.
    bool InSelectionRect(TzmoComponent* Object) const;
    // Grid snapping of a drag delta, Alt inverting GridAlign.
    void CheckSnap(Extended& DX, Extended& DY, bool& Skip);

    // Keyboard commands.
    void SelectNearest(Integer DX, Integer DY);
    void DockSelection(Integer DX, Integer DY);
    void MoveSelection(bool Pixels, Integer DX, Integer DY);
    void SizeSelection(Integer DX, Integer DY);
    void SelectNext();

    // The designer window forwards the keys of its scroll box here.
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;

    Extended Scale = 1;
    Byte GridType = 1;
    Extended GridX = jq01cm;
    Extended GridY = jq01cm;
    bool GridAlign = true;
    bool ShowGrid = true;
    bool GridLCD = false;
    bool ShowBandCaptions = false;
    bool FreeBands = false;
    Integer BandsGap = 0;
    Extended BandCaptionHeight = 5 * jq01cm;
    // Kept while the code page shows, when the page may be freed.
    TObjectRef<TzmoComponent> Page;
    // The window's lists: every object of the page followed by the report
    // and the page; the selection, holding the page when nothing else is.
    TList* Objects = nullptr;
    TList* SelectedObjects = nullptr;
    TzmoInsertion Insertion;
    // 0 none, 1 armed from the palette, 2 armed by a drag over the page.
    Byte InsertingState = 0;
    TzmoWorkspaceMode Mode = wmNone;
    // The resize handle under the pointer, 0..10.
    Byte Handle = 0;
    bool Locked = false;
    bool Modified = false;
    // While OnModify runs: the change reported is one of the objects'
    // places and sizes alone, made by the keys since the last report.
    bool PlacesOnly = false;
    bool ButtonDown = false;
    // Where the pointer last was, workspace pixels.
    TPoint PointerAt;
    bool IgnoreNextMouseDown = false;
    Extended LastX = 0;
    Extended LastY = 0;
    // The rubber band, workspace pixels.
    TzmoFloatRect SelectionRect;
    // A scaled group's current and starting bounds.
    TzmoFloatRect ScaleRect[2];
    TObjectRef<TzmoBand> EdgeBand;
    TObjectRef<TzmoCustomMemoView> MemoToEdit;
    Integer PageWidth = 0;
    Integer PageHeight = 0;
    Integer MarginLeft = 0;
    Integer MarginTop = 0;
    Integer MarginRight = 0;
    Integer MarginBottom = 0;
    TInplaceMemo* InplaceMemo;
    TMarginsPanel* MarginsPanel;
    // While a paint runs, the canvas it paints on.
    TCanvas* DrawCanvas = nullptr;

    TNotifyEvent OnModify;
    TNotifyEvent OnEdit;
    TNotifyEvent OnInsert;
    TNotifyEvent OnSelectionChanged;
    TzmoNotifyPositionEvent OnNotifyPosition;
    TNotifyEvent OnTopLeftChanged;

    // The margins panel follows the workspace to its parent, below it.
    void SetParent(TWinControl* AParent) override;

protected:
    friend class TMarginsPanel;
    // The transient figures of a drag, drawn on the workspace's own canvas;
    // drawing the rubber band or the line cursor twice erases it.
    virtual void DrawSelectionRect();
    virtual void DrawInsertionOutline();
    virtual void DrawLineCursor(bool End);
    // The top of an object drawn from pixel row Y: one started on a band's
    // top edge or below it starts in that band, however far above its top
    // the grid put it.
    Extended TopInBand(Integer Y, Extended Top) const;

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The left button's release at (X, Y): the mouse operation ends.
    void Release(Integer X, Integer Y);
    void DblClick() override;

    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_MOVE, TMessageView, WMMove)
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseLeave)
        MESSAGE_HANDLER(WM_CONTEXTMENU, TWMContextMenu, WMContextMenu)
    END_MESSAGE_MAP

private:
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
    void WMMove(TMessageView& Message);
    void CMMouseLeave(TMessageView& Message);
    // The right button's press already opened the popup menu; only the
    // keyboard's request opens it here.
    void WMContextMenu(TWMContextMenu& Message);

    TzmoComponent* Selected(Integer Index) const;
    TzmoReportComponent* ObjectAt(Integer Index) const;
    bool IsSelected(TzmoComponent* Object) const;
    void SelectOnly(TzmoComponent* Object);
    std::vector<Pointer> SelectionCopy() const;
    std::unordered_set<Pointer> SelectionSet() const;
    Byte HandleAt(TzmoComponent* Object, Extended X, Extended Y) const;
    TzmoBand* BandEdgeAt(Extended X, Extended Y) const;
    TzmoCustomMemoView* MemoAt(Extended X, Extended Y) const;
    void Hover(TShiftState Shift, Integer X, Integer Y);
    // The object a click at (X, Y) takes; nil when none is hit.
    TzmoComponent* ClickCandidate(Integer X, Integer Y);
    void StartRubberBand(Integer X, Integer Y);
    void Drag(Integer X, Integer Y);
    void DragMove(Extended DX, Extended DY);
    void DragSize(Extended DX, Extended DY);
    void DragScale(Extended DX, Extended DY);
    void MoveInsertion(Integer X, Integer Y);
    // The press that starts drawing the armed object at row Y.
    void StartInsertion(Integer Y);
    void ParkInsertion();
    void AutoScroll(Integer X, Integer Y);
    void NotifyPosition(Integer X, Integer Y);
    void FinishInsertion();
    void FinishRubberBand();
    void Notify(const TzmoPositionRect& Rect);
    void RecomputeBandCaptionHeight();
    // Moves the insertion outline off the page, as when the mouse leaves.
    void ParkInsertionOutline();

    void DrawDotGrid();
    void DrawLineGrid();
    void DrawObject(TzmoReportComponent* Object);
    void DrawVerticalBand(TzmoBand* Band);
    void DrawHorizontalBand(TzmoBand* Band);
    void DrawDataBandCaption(TzmoDataBand* Band, Integer CaptionTop);
    void DrawCornerMarks(TzmoComponent* Object);
    // Rects filled black on the canvas being painted.
    void FillBlack(std::span<const TRect> Rects);
    void DrawEventMarker(TzmoComponent* Object);
    // The selected objects' handles; Corner: the object whose bottom-right
    // handle has the group colour, if any.
    void DrawHandles(TzmoComponent* Corner);

    // Where a paint of Object can draw, device pixels, and the parent it
    // had. Not Known: the drawing may leave Rect, which then holds the
    // object's bounds alone.
    struct TPaintedExtent {
        TRect Rect;
        bool Known = false;
        const TzmoComponent* Parent = nullptr;
    };
    TPaintedExtent PaintedExtent(TzmoComponent* Object) const;
    // Invalidates the extents where Changed (with their children) and every
    // object moved or given to another parent since its last paint were
    // painted and are painted now, and where objects freed since were
    // painted; the whole area when one of them has an extent that cannot be
    // known, or an unchanged one was never painted. Changed: objects shown
    // in the workspace.
    void InvalidateObjects(TList* Changed);
    // Each object's extent at its last paint; a paint of the whole area
    // starts it anew.
    std::unordered_map<const TzmoComponent*, TPaintedExtent> FPainted;

    // Where a view or dialog control stood at the last layout, by handles,
    // which are never reused.
    struct TPlace {
        Integer Parent = 0;
        Extended Left = 0;
        Extended Top = 0;
        Extended Width = 0;
        Extended Height = 0;
        bool operator==(const TPlace&) const = default;
    };
    static TPlace PlaceOf(const TzmoComponent* Object);
    // The views and dialog controls of Objects not where the last layout
    // left them, in the order of Objects.
    std::vector<TzmoReportComponent*> MovedObjects() const;
    void GiveToBand(TzmoReportComponent* View);
    void GiveToContainer(TzmoReportComponent* Control);
    std::unordered_map<Integer, TPlace> FPlaces;

    // Each selected object's absolute left, top, width and height when a
    // group scaling began, and the factors of the last step.
    std::vector<TzmoPositionRect> FScaleStart;
    // The keys moved, sized or docked the selection, and nothing else
    // changed since the last report.
    bool FKeysMovedOnly = false;
    Extended FScaleX = 1;
    Extended FScaleY = 1;
};

// The class is a line (dot-matrix lines included).
bool zmoIsLineClass(TClass ComponentClass);
