// The data-independent base grid of the library: the per-axis cell model
// (fixed, rolling and contra cells with 64-bit positions), the grid's counts,
// options, owned settings objects, layout, and the table of virtual
// operations through which list boxes, the axis grid and the data grid
// replace its behaviour.
#pragma once

#include "KestrumVCL.h"
#include "ToolCtrlsQz.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "Mask.h"
#include "ScrollBars.h"

#include <memory>
#include <optional>
#include <vector>

class TCustomGridQz;
class TGridAxisDataQz;
class TGridScrollBarQz;
class TGridScrollBarPanelControlQz;
class TSizeGripPanelQz;
class TInplaceEdit;

// The grid module's own exception; also raised by the axis grid's helpers.
DECLARE_EXCEPTION(EInvalidGridOperationQz, Exception)

// ---------------------------------------------------------------------------
// Shared types

// A cell; (-1, -1) stands for no cell.
struct TGridCoord {
    Integer Col = 0;
    Integer Row = 0;
    friend constexpr bool operator==(const TGridCoord&, const TGridCoord&) = default;
};
constexpr TGridCoord GridCoord(Integer Col, Integer Row) { return {Col, Row}; }

// A range of cells; the indexes are inclusive.
struct TGridRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    friend constexpr bool operator==(const TGridRect&, const TGridRect&) = default;
};
// The normalised range spanned by two cells.
TGridRect GridRect(const TGridCoord& A, const TGridCoord& B);
bool PointInGridRect(Integer Col, Integer Row, const TGridRect& Rect);

enum TGridState : Byte { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridDrawStateItem { gdSelected, gdFocused, gdCurrent, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = Set<TGridDrawStateItem>;

// Option bits. Bit 4 is set by the list boxes, bit 13 by the data grid, and
// bit 14 makes the column-move mark reach only to the end of the visible
// rolling rows; they have no name and no effect in the base grid.
enum TGridOption {
    goFixedVertLine = 0,
    goFixedHorzLine = 1,
    goVertLine = 2,
    goHorzLine = 3,
    goRowSizing = 5,
    goColSizing = 6,
    goRowMoving = 7,
    goColMoving = 8,
    goEditing = 9,
    goTabs = 10,
    goRowSelect = 11,
    goAlwaysShowEditor = 12,
    goContraColsLine = 15,
    goContraRowsLine = 16,
    goRangeSelect = 17,
};
using TGridOptions = Set<TGridOption>;
constexpr TGridOptions DefaultGridOptionsQz = TGridOptions::FromMask(0x183FF);
constexpr TGridOptions DefaultDesignTimeOptionsQz = TGridOptions::FromMask(0x160);

// How far a row that paints apart may draw beyond its band: a frame
// widened past its cell, a line over the last pixel row of the row above.
constexpr Integer RowPaintReachQz = 2;

// The scroll codes HandleScrollBarEvent takes (the platform's SB_ codes).
enum : Integer {
    ScrollLineUp = 0,
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollTop = 6,
    ScrollBottom = 7,
};

enum TScrollBarVisibleModeQz : Byte { sbAlwaysShowQz, sbNeverShowQz, sbAutoShowQz };
DECLARE_ENUM_TYPEINFO(TScrollBarVisibleModeQz, sbAlwaysShowQz, sbNeverShowQz, sbAutoShowQz)

enum TGridSelectionDrawStyleQz { gsdsDefaultQz, gsdsClassicQz, gsdsGridThemedQz, gsdsListViewThemedQz };
DECLARE_ENUM_TYPEINFO(TGridSelectionDrawStyleQz, gsdsDefaultQz, gsdsClassicQz, gsdsGridThemedQz,
                      gsdsListViewThemedQz)

// X and Y are measured from the top-left corner of the cell's visible
// rectangle; setting Processed skips the grid's default action.
using TGridQzCellMouseEvent = std::function<void(TCustomGridQz* Grid, TGridCoord Cell, TMouseButton Button,
                                                 TShiftState Shift, Integer X, Integer Y, bool& Processed)>;

// ---------------------------------------------------------------------------
// Array helpers of the axis. ArrayInsertRange and ArrayDeleteRange are the
// library's range template (ToolCtrlsQz.h).

using TGridExtentsQz = std::vector<Integer>;
using TGridPositionsQz = std::vector<Int64>;

void ArrayFillRange(TGridExtentsQz& Arr, Integer StartIndex, Integer Count, Integer Value);

// Takes the element at FromIndex out and reinserts it at ToIndex; an empty
// array is left alone. The caller checks both indexes.
template <class T>
void MoveArrayItem(std::vector<T>& Arr, Integer FromIndex, Integer ToIndex)
{
    if (Arr.empty() || FromIndex == ToIndex)
        return;
    const T item = Arr[FromIndex];
    Arr.erase(Arr.begin() + FromIndex);
    Arr.insert(Arr.begin() + ToIndex, item);
}

// The last cell whose start is at or before Pos, and Pos's offset from that
// start (negative before the first cell, beyond the last cell's extent after
// it). Positions are ascending and hold at least one element; among equal
// starts the binary search's own path decides.
void LocateInPosArray(const TGridPositionsQz& Positions, Integer& Index, Int64& Offset, Int64 Pos);

// Both axes have the same full count and every cell the same extent.
bool SameAxisCelLens(const TGridAxisDataQz* AxisA, const TGridAxisDataQz* AxisB);

// A 64-bit coordinate limited to the 32-bit client range.
Integer ClampToClientQz(Int64 Value);

// ---------------------------------------------------------------------------
// What an axis calls on its grid. TCustomGridQz implements it; the axis
// needs nothing else, so a small fake can stand in for the grid.

class IGridAxisOwnerQz {
public:
    virtual ~IGridAxisOwnerQz() = default;
    virtual void CelLenChanged(TGridAxisDataQz* Axis, Integer Index, Integer OldLen) = 0;
    virtual void CelCountChanged() = 0;
    virtual void UpdateLayout() = 0;
    virtual void CelsMoved(TGridAxisDataQz* Axis, Integer FromIndex, Integer ToIndex) = 0;
    virtual void AxisPositionsRecalculated() = 0;
    virtual void RecalcAxes() = 0;
    // Hands both axes' old scroll positions to the grid's StartVisPosChanged.
    virtual void AxisStartVisPosChanged(TGridAxisDataQz* Axis, Int64 OldPos) = 0;
};

// ---------------------------------------------------------------------------
// One axis of a grid: fixed cells 0 .. F-1, rolling cells F .. F+R-1 and
// contra cells F+R .. F+R+C-1 by grid index. "Fixed", "Rol" and "Contra"
// operations take the index within their area, the others grid indexes.
// Rolling start positions are 64-bit prefix sums recomputed lazily; client
// coordinates are 32-bit and written by the grid's layout.

class TGridAxisDataQz : public TPersistent {
    T_CLASS(TGridAxisDataQz, TPersistent)
public:
    explicit TGridAxisDataQz(IGridAxisOwnerQz* Grid);

    IGridAxisOwnerQz* GetGrid() const { return FGrid; }

    // Extents. A bad index raises EInvalidGridOperationQz before anything
    // changes. A setter does nothing for an equal extent; otherwise it tells
    // the grid CelLenChanged(this, grid index, old extent).
    Integer GetCelLen(Integer Index) const;
    void SetCelLen(Integer Index, Integer Value);
    Integer GetFixedCelLen(Integer Index) const;
    void SetFixedCelLen(Integer Index, Integer Value);
    Integer GetRolCelLen(Integer Index) const;
    // Marks the positions stale, and follows CelLenChanged with CelCountChanged.
    void SetRolCelLen(Integer Index, Integer Value);
    Integer GetContraCelLen(Integer Index) const;
    void SetContraCelLen(Integer Index, Integer Value);
    Integer GetDefaultCelLen() const { return FDefaultCelLen; }
    // Existing cells keep their extents.
    void SetDefaultCelLen(Integer Value) { FDefaultCelLen = Value; }

    // Counts and structure.
    Integer GetFixedCelCount() const { return FFixedCelCount; }
    // Resizes the fixed cells (new ones get DefaultCelLen) and stores the
    // count, nothing more: the grid's SetFixedColCount / SetFixedRowCount
    // call it and then tell the grid. A negative count raises
    // EInvalidGridOperationQz. Any count whose arrays cannot be allocated
    // (fixed, rolling or contra) raises EOutOfMemory, nothing changed.
    void SetFixedCelCount(Integer Value);
    Integer GetRolCelCount() const { return FRolCelCount; }
    // Below 1 raises "RolCelCount can't be less then 1".
    void SetRolCelCount(Integer Value);
    Integer GetContraCelCount() const { return FContraCelCount; }
    // Below 0 raises "ContraCelCount can't be less then 0".
    void SetContraCelCount(Integer Value);
    Integer GetFrozenCelCount() const { return FFrozenCelCount; }
    // A negative count raises EInvalidGridOperationQz.
    void SetFrozenCelCount(Integer Value);
    // The frozen cells that exist: never more than the fixed cells.
    Integer GetActualFrozenCelCount() const { return std::min(FFrozenCelCount, FFixedCelCount); }
    Integer GetFixedRolCelCount() const { return FFixedCelCount + FRolCelCount; }
    Integer GetFullCelCount() const { return FFixedCelCount + FRolCelCount + FContraCelCount; }
    // Index runs over 0 .. RolCelCount (inserting at the end appends).
    void InsertRolCels(Integer Index, Integer Count);
    // Refuses, with the RolCelCount message, to leave no rolling cell.
    void DeleteRolCels(Integer Index, Integer Count);
    // Both grid indexes in one area; a negative one raises
    // EInvalidGridOperationQz, any other pair across areas raises
    // "MoveCel in different areas[FromIndex:%D, ToIndex:%D".
    void MoveCel(Integer FromIndex, Integer ToIndex);

    // Positions. Those that say so bring the positions up to date first.
    Int64 GetRolLocCelPos(Integer Index);
    Int64 RolLen();
    Integer GetRolClientLen() const;
    Integer GetRolStopPos();
    Integer GetStartVisCel() const { return FFixedCelCount + FFirstVisRolCel; }
    Integer GetFirstVisRolCel() const { return FFirstVisRolCel; }
    Integer GetFirstVisRolCelOffset() const { return FFirstVisRolCelOffset; }
    Integer GetLastVisRolCel();
    Integer GetLastFullVisRolCel();
    // These ask the grid to bring both axes up to date first.
    Integer GetGridClientStart();
    Integer GetGridClientStop();
    Integer GetGridClientLen();
    Integer GetLineScrollStep() const;
    void FindRolCelAtPos(Integer& Index, Int64& Offset, Int64 Pos) const;
    // The smallest rolling index from which the cells up to Last fit into
    // the view, or Last itself when even that cell is longer.
    Integer GetFirstCelToShowLast(Integer Last);
    Integer MirrorPos(Integer X) const { return FMirrorStop - FMirrorStart - X; }
    void MirrorRect(TRect& Rect) const;

    // Layout. The grid's layout places the areas in the client extent
    // Start .. Stop with the margins, ContraLineWidth being the separating
    // line before the contra cells (0 for none, or without contra cells);
    // ShrinkCellArea then takes the other axis' scroll bar off the far end.
    void LayoutArea(Integer Start, Integer Stop, Integer LeadMargin, Integer TrailMargin, Integer ContraLineWidth);
    void ShrinkCellArea(Integer Amount);
    // Layout values (0 before the first layout).
    Integer GetContraLen() const { return FContraLen; }
    Integer GetContraStart() const { return FContraStart; }
    Integer GetFixedBoundary() const { return FFixedBoundary; }
    Integer GetFrozenLen() const { return FFrozenLen; }
    Integer GetMirrorStart() const { return FMirrorStart; }
    Integer GetMirrorStop() const { return FMirrorStop; }

    // Scrolling.
    Int64 GetRolStartVisPos() const { return FRolStartVisPos; }
    // A negative position becomes 0; above RolLen raises
    // "RolStartVisPos can't be > RolLen".
    void SetRolStartVisPos(Int64 Value);
    Int64 ClampRolStartVisPos(Int64 Pos);
    void SetRolStartVisCel(Integer Index, bool Snap);

    // Recalculation.
    bool GetPositionsStale() const { return FPositionsStale; }
    void RecalcRolPositions();
    void CheckRecalcRolPositions();
    void RecalcStartVisCel();
    void CalcLastVisRolCels(Integer& LastVis, Integer& LastFullVis);

private:
    friend class TCustomGridQz;

    void CheckGridIndex(Integer Index) const;
    void CheckAreaIndex(Integer Index, Integer Count) const;
    void RequestRecalcAxes() { FGrid->RecalcAxes(); }
    Int64 RolLenOfCurrentPositions() const;

    Integer FContraCelCount = 0;
    TGridExtentsQz FContraCelLens;
    Integer FContraLen = 0;
    Integer FContraStart = 0;
    Integer FDefaultCelLen = 0;
    Integer FFixedBoundary = 0;
    Integer FFixedCelCount = 0;
    TGridExtentsQz FFixedCelLens;
    Integer FFrozenCelCount = 0;
    Integer FFrozenLen = 0;
    IGridAxisOwnerQz* FGrid;
    Integer FGridClientStart = 0;
    Integer FGridClientStop = 0;
    Integer FRolCelCount = 0;
    TGridExtentsQz FRolCelLens;
    Integer FLastFullVisRolCel = -1;
    Integer FLastVisRolCel = -1;
    TGridPositionsQz FRolPositions;
    bool FPositionsStale = false;
    Integer FFirstVisRolCel = 0;
    Integer FFirstVisRolCelOffset = 0;
    Int64 FRolStartVisPos = 0;
    Integer FMirrorStart = 0;
    Integer FMirrorStop = 0;
};

// ---------------------------------------------------------------------------
// Settings objects owned by the grid.

// The cell under the pointer and the pointer's place inside the whole cell.
class TGridHotTrackSpotQz : public TPersistent {
    T_CLASS(TGridHotTrackSpotQz, TPersistent)
public:
    TGridHotTrackSpotQz() = default;
    explicit TGridHotTrackSpotQz(TCustomGridQz* Grid) : FGrid(Grid) {}
    void Assign(TPersistent* Source) override;

    TCustomGridQz* GetGrid() const { return FGrid; }
    Integer Col = -1;
    Integer Row = -1;
    Integer InCellX = 0;
    Integer InCellY = 0;

private:
    TCustomGridQz* FGrid = nullptr;
};

// The settings of one of the grid's scroll bars (Kind 0 horizontal, 1 vertical).
class TGridScrollBarQz : public TPersistent {
    T_CLASS(TGridScrollBarQz, TPersistent)
public:
    TGridScrollBarQz(TCustomGridQz* Grid, Byte Kind);
    static void PublishProperties(TPropPublisher& p);
    // From another scroll bar copies Tracking only.
    void Assign(TPersistent* Source) override;

    TCustomGridQz* GetGrid() const { return FGrid; }
    Byte GetKind() const { return FKind; }
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool Value) { FTracking = Value; }
    TScrollBarVisibleModeQz GetVisibleMode() const { return FVisibleMode; }
    void SetVisibleMode(TScrollBarVisibleModeQz Value);
    // Any mode but "never"; True gives "auto", False "never".
    bool GetVisible() const { return FVisibleMode != sbNeverShowQz; }
    void SetVisible(bool Value) { SetVisibleMode(Value ? sbAutoShowQz : sbNeverShowQz); }
    bool GetSmoothStep() const { return FSmoothStep; }
    void SetSmoothStep(bool Value);
    // The stored thickness; 0 means the grid's DefaultScrollBarSize.
    Integer GetStoredSize() const { return FSize; }
    void SetSize(Integer Value);

    virtual void SmoothStepChanged() {}
    virtual void Changed();
    virtual bool CalcVisible();
    // GetSize, capped at the system scroll-bar height when IsSizeLimited.
    virtual Integer GetActualSize();
    virtual Integer GetSize();
    virtual bool IsSizeLimited() { return false; }
    virtual bool IsShown() { return CalcVisible(); }
    virtual bool IsPanelVisible() { return true; }

private:
    TCustomGridQz* FGrid;
    Byte FKind;
    bool FTracking = true;
    TScrollBarVisibleModeQz FVisibleMode = sbAutoShowQz;
    bool FSmoothStep = false;
    Integer FSize = 0;
};

// The grid-line colours; every colour starts unset (clDefault), and each
// getter answers its colour or, while unset, its fallback: the bright or
// the dark base colour. The data grid's line parameters set the others.
class TGridLineColorsQz : public TPersistent {
    T_CLASS(TGridLineColorsQz, TPersistent)
public:
    explicit TGridLineColorsQz(TCustomGridQz* Grid) : FGrid(Grid) {}
    void Assign(TPersistent* Source) override;
    TCustomGridQz* GetGrid() const { return FGrid; }

    // These four store a different value and repaint the grid.
    void SetBrightColor(TColor Value) { SetColor(BrightColor, Value); }
    void SetDarkColor(TColor Value) { SetColor(DarkColor, Value); }
    void SetDataHorzColor(TColor Value) { SetColor(DataHorzColor, Value); }
    void SetDataVertColor(TColor Value) { SetColor(DataVertColor, Value); }

    virtual TColor GetCellColor(Integer ACol, Integer ARow);
    virtual TColor GetVertLineColor(Integer ACol);
    virtual TColor GetHorzLineColor(Integer ACol, Integer ARow);
    virtual TColor GetFrozenVertLineColor(Integer ACol);
    virtual TColor GetFrozenHorzLineColor(Integer ACol, Integer ARow);
    virtual TColor GetLineColor19();
    virtual TColor GetLineColor18();
    virtual TColor GetLineColor13();
    virtual TColor GetLineColor12();
    virtual TColor GetFrozenLineColor();
    virtual TColor GetLineColor11();
    virtual TColor GetDataVertColor();
    virtual TColor GetDataHorzColor();
    virtual TColor GetDarkColor();
    // $C0C0C0 by default, or $808080 when the grid's Color is that silver.
    virtual TColor GetBrightColor();
    virtual TColor GetLineColor6();
    virtual TColor GetLineColor5();
    virtual TColor GetContraRowsAreaColor();
    virtual TColor GetLineColor15();
    virtual TColor GetLineColor10();
    virtual TColor GetContraColsAreaColor();
    virtual TColor GetContraColsLineColor();
    virtual TColor GetContraRowsLineColor();

    TColor BrightColor = clDefault;
    TColor DarkColor = clDefault;
    TColor DataHorzColor = clDefault;
    TColor DataVertColor = clDefault;
    TColor LineColor5 = clDefault;
    TColor LineColor6 = clDefault;

private:
    void SetColor(TColor& Field, TColor Value);
    TCustomGridQz* FGrid;

public:
    TColor ContraRowsLineColor = clDefault;
    TColor ContraColsAreaColor = clDefault;
    TColor LineColor10 = clDefault;
    TColor LineColor11 = clDefault;
    TColor LineColor12 = clDefault;
    TColor LineColor13 = clDefault;
    TColor ContraColsLineColor = clDefault;
    TColor LineColor15 = clDefault;
    TColor ContraRowsAreaColor = clDefault;
    TColor FrozenLineColor = clDefault;
    TColor LineColor18 = clDefault;
    TColor LineColor19 = clDefault;
};

// Sides of a cell border and of the margins.
enum : Integer { GridSideTopQz = 0, GridSideLeftQz = 1, GridSideBottomQz = 2, GridSideRightQz = 3 };

// The four margins around the cell area. The descendants write the margins
// directly and then lay the grid out; the top margin has a setter.
class TGridOutBoundaryDataQz : public TPersistent {
    T_CLASS(TGridOutBoundaryDataQz, TPersistent)
public:
    explicit TGridOutBoundaryDataQz(TCustomGridQz* Grid) : FGrid(Grid) {}
    // Stores a different value and calls the grid's GridLayoutChanged.
    void SetTopMargin(Integer Value);
    // The client rectangle of one margin (Side 0 top, 1 left, 2 bottom,
    // 3 right), corners given to their owners; False when it is narrower
    // than one pixel.
    bool GetOutBoundaryRect(TRect& Rect, Integer Side) const;
    // Repaints that margin without erasing.
    void InvalidateOutBoundary(Integer Side);

    Integer LeftMargin = 0;
    Integer TopMargin = 0;
    Integer RightMargin = 0;
    Integer BottomMargin = 0;
    // Which margin owns each corner square: set, the side margin; clear,
    // the top or bottom margin.
    bool LeftOwnsTopLeft = false;
    bool RightOwnsTopRight = false;
    bool LeftOwnsBottomLeft = false;
    bool RightOwnsBottomRight = false;

    TCustomGridQz* GetGrid() const { return FGrid; }

private:
    TCustomGridQz* FGrid;
};

// The background picture behind the cells. A picture with a zero side
// counts as empty. Every setter repaints the grid, and so does a change of
// the picture itself.
class TGridBackgroundDataQz : public TPersistent {
    T_CLASS(TGridBackgroundDataQz, TPersistent)
public:
    explicit TGridBackgroundDataQz(TCustomGridQz* Grid);
    ~TGridBackgroundDataQz() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TCustomGridQz* GetGrid() const { return FGrid; }

    Integer GetHorzMargin() const { return FHorzMargin; }
    void SetHorzMargin(Integer Value);
    TImagePlacementQz GetPlacement() const { return FPlacement; }
    void SetPlacement(TImagePlacementQz Value);
    Integer GetVertMargin() const { return FVertMargin; }
    void SetVertMargin(Integer Value);
    TPicture* GetPicture() const { return FPicture.get(); }
    // Copies Value into the owned picture.
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool GetStoredVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool IsPictureEmpty() const;
    // Where the picture goes inside GetPaintRect.
    TRect GetPictureRect();

    virtual bool GetVisible() { return FVisible; }
    // The cell area.
    virtual void GetPaintRect(TRect& Rect);
    // Fills the control with the grid's Color and draws the picture.
    virtual void Paint();

protected:
    void Changed();

private:
    TCustomGridQz* FGrid;
    Integer FHorzMargin = 0;
    TImagePlacementQz FPlacement = ipCenterCenterQz;
    Integer FVertMargin = 0;
    std::unique_ptr<TPicture> FPicture;
    bool FVisible = false;
};

// The shared selection look. GridDefaultDrawStyle is the one every grid
// starts with; a grid registered with a style repaints when it changes.
class TGridDrawStyleQz : public TComponent {
    T_CLASS(TGridDrawStyleQz, TComponent)
public:
    explicit TGridDrawStyleQz(TComponent* AOwner);
    ~TGridDrawStyleQz() override;
    static void PublishProperties(TPropPublisher& p);

    // Registers a grid once.
    void AddGrid(TCustomGridQz* Grid);
    void RemoveGrid(TCustomGridQz* Grid);
    // Each registered grid's DrawStyleChanged.
    void NotifyGrids();
    bool HasGrid(const TCustomGridQz* Grid) const;

    TGridSelectionDrawStyleQz GetSelectionStyle() const { return FSelectionStyle; }
    void SetSelectionStyle(TGridSelectionDrawStyleQz Value);
    // The stored value when DrawFocusFrameStored, else the default.
    bool GetDrawFocusFrame();
    void SetDrawFocusFrame(bool Value);
    bool GetDrawFocusFrameStored() const { return FDrawFocusFrameStored; }
    void SetDrawFocusFrameStored(bool Value);
    // SelectionStyle, or the default where it is unset or not available.
    TGridSelectionDrawStyleQz GetActualSelectionStyle();

    // True for the classic style.
    virtual bool GetDefaultDrawFocusFrame();
    // The list-view look with visual themes, else the classic one.
    virtual TGridSelectionDrawStyleQz GetDefaultSelectionStyle();

private:
    bool FDrawFocusFrame = false;
    bool FDrawFocusFrameStored = false;
    std::vector<TCustomGridQz*> FGrids;
    TGridSelectionDrawStyleQz FSelectionStyle = gsdsDefaultQz;
};

// Made at library start-up, freed at shutdown; nil in between only if freed.
extern TGridDrawStyleQz* GridDefaultDrawStyle;

// How one grid draws its selection: its own style, or the grid's draw
// style where it is unset. Every setter repaints the grid.
class TGridSelectionDrawParamsQz : public TPersistent {
    T_CLASS(TGridSelectionDrawParamsQz, TPersistent)
public:
    explicit TGridSelectionDrawParamsQz(TCustomGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TCustomGridQz* GetGrid() const { return FGrid; }

    TGridSelectionDrawStyleQz GetSelectionStyle() const { return SelectionStyle; }
    void SetSelectionStyle(TGridSelectionDrawStyleQz Value);
    // The stored value when DrawFocusFrameStored, else the default.
    bool GetDrawFocusFrame();
    void SetDrawFocusFrame(bool Value);
    bool GetDrawFocusFrameStored() const { return DrawFocusFrameStored; }
    void SetDrawFocusFrameStored(bool Value);
    TGridSelectionDrawStyleQz GetActualSelectionStyle();

    virtual bool GetDefaultDrawFocusFrame();

private:
    TCustomGridQz* FGrid;

public:
    // Written directly they do not repaint; the setters do.
    TGridSelectionDrawStyleQz SelectionStyle = gsdsDefaultQz;
    bool DrawFocusFrame = false;
    bool DrawFocusFrameStored = false;
};

// ---------------------------------------------------------------------------
// The base grid.
//
// Owned parts that a descendant may substitute through a factory (scroll-bar
// settings, line colours, background, hot-track spots) are made on first use,
// after construction has finished, so that the descendant's factory is the
// one called. The constructor therefore does not lay the grid out; the
// positions it leaves stale make the first read of the layout run it.

class TCustomGridQz : public TCustomControlQz, public IGridAxisOwnerQz {
    T_CLASS(TCustomGridQz, TCustomControlQz)
public:
    explicit TCustomGridQz(TComponent* AOwner);
    ~TCustomGridQz() override;
    static void PublishProperties(TPropPublisher& p);

    // Axes.
    TGridAxisDataQz* GetColsAxis() const { return FColsAxis.get(); }
    TGridAxisDataQz* GetRowsAxis() const { return FRowsAxis.get(); }

    // Counts. A negative fixed count raises "RolColCount can be less then 0"
    // / "RolRowCount can be less then 0".
    Integer GetFixedColCount() const { return FColsAxis->GetFixedCelCount(); }
    void SetFixedColCount(Integer Value);
    Integer GetFixedRowCount() const { return FRowsAxis->GetFixedCelCount(); }
    void SetFixedRowCount(Integer Value);
    Integer GetRolColCount() const { return FColsAxis->GetRolCelCount(); }
    void SetRolColCount(Integer Value) { FColsAxis->SetRolCelCount(Value); }
    Integer GetRolRowCount() const { return FRowsAxis->GetRolCelCount(); }
    void SetRolRowCount(Integer Value) { FRowsAxis->SetRolCelCount(Value); }
    // Fixed plus rolling.
    Integer GetColCount() const { return FColsAxis->GetFixedRolCelCount(); }
    void SetColCount(Integer Value) { SetRolColCount(Value - GetFixedColCount()); }
    Integer GetRowCount() const { return FRowsAxis->GetFixedRolCelCount(); }
    void SetRowCount(Integer Value) { SetRolRowCount(Value - GetFixedRowCount()); }
    Integer GetContraColCount() const { return FColsAxis->GetContraCelCount(); }
    void SetContraColCount(Integer Value) { FColsAxis->SetContraCelCount(Value); }
    Integer GetContraRowCount() const { return FRowsAxis->GetContraCelCount(); }
    void SetContraRowCount(Integer Value) { FRowsAxis->SetContraCelCount(Value); }
    Integer GetFullColCount() const { return FColsAxis->GetFullCelCount(); }
    Integer GetFullRowCount() const { return FRowsAxis->GetFullCelCount(); }
    Integer GetFrozenColCount() const { return FColsAxis->GetFrozenCelCount(); }
    void SetFrozenColCount(Integer Value) { FColsAxis->SetFrozenCelCount(Value); }
    Integer GetFrozenRowCount() const { return FRowsAxis->GetFrozenCelCount(); }
    void SetFrozenRowCount(Integer Value) { FRowsAxis->SetFrozenCelCount(Value); }

    // Extents; a grid index outside the full count raises
    // EInvalidGridOperationQz.
    Integer GetDefaultColWidth() const { return FColsAxis->GetDefaultCelLen(); }
    void SetDefaultColWidth(Integer Value) { FColsAxis->SetDefaultCelLen(Value); }
    Integer GetDefaultRowHeight() const { return FRowsAxis->GetDefaultCelLen(); }
    void SetDefaultRowHeight(Integer Value) { FRowsAxis->SetDefaultCelLen(Value); }
    Integer GetColWidths(Integer Index) const { return FColsAxis->GetCelLen(Index); }
    void SetColWidths(Integer Index, Integer Value) { FColsAxis->SetCelLen(Index, Value); }
    Integer GetRowHeights(Integer Index) const { return FRowsAxis->GetCelLen(Index); }
    void SetRowHeights(Integer Index, Integer Value) { FRowsAxis->SetCelLen(Index, Value); }
    Integer GetGridLineWidth() const { return FGridLineWidth; }

    // Scrolling.
    Int64 GetColsStartVisPos() const { return FColsAxis->GetRolStartVisPos(); }
    void SetColsStartVisPos(Int64 Value) { FColsAxis->SetRolStartVisPos(Value); }
    Int64 GetRowsStartVisPos() const { return FRowsAxis->GetRolStartVisPos(); }
    void SetRowsStartVisPos(Int64 Value) { FRowsAxis->SetRolStartVisPos(Value); }
    Integer GetLeftCol() const { return FColsAxis->GetStartVisCel(); }
    void SetLeftCol(Integer Value);
    Integer GetTopRow() const { return FRowsAxis->GetStartVisCel(); }
    void SetTopRow(Integer Value);
    Integer GetLeftColOffset() const { return FColsAxis->GetFirstVisRolCelOffset(); }
    Integer GetVisibleColCount();
    Integer GetVisibleRowCount();
    Integer GetLastFullVisibleCol();
    Integer GetLastFullVisibleRow();
    Integer GetGridClientWidth() { return FColsAxis->GetGridClientLen(); }
    Integer GetGridClientHeight() { return FRowsAxis->GetGridClientLen(); }
    // Scrolls so that Row is the top row, no farther than the last rows allow.
    void SafeSetTopRow(Integer Row);
    void SafeSetRowsStartVisPos(Int64 Pos);

    // Current cell and selection.
    Integer GetCol() const { return FCurrentCell.Col; }
    void SetCol(Integer Value);
    Integer GetRow() const { return FCurrentCell.Row; }
    void SetRow(Integer Value);
    TGridCoord GetCurrentCell() const { return FCurrentCell; }
    TGridCoord GetAnchorCell() const { return FAnchorCell; }
    TGridRect GetSelection() const { return GridRect(FCurrentCell, FAnchorCell); }
    // Makes a cell current: outside the fixed-plus-rolling counts raises
    // "Grid index out of range" with nothing changed; a SelectCell veto
    // drops the move. Without MoveAnchor a range anchor (goRangeSelect)
    // stays where it is.
    void MoveCurrent(Integer ACol, Integer ARow, bool ShowHorz, bool ShowVert, bool MoveAnchor = true);
    void MoveColRow(Integer ACol, Integer ARow, bool ShowHorz, bool ShowVert) { MoveCurrent(ACol, ARow, ShowHorz, ShowVert); }
    void MoveColumn(Integer FromIndex, Integer ToIndex) { FColsAxis->MoveCel(FromIndex, ToIndex); }
    void MoveRow(Integer FromIndex, Integer ToIndex) { FRowsAxis->MoveCel(FromIndex, ToIndex); }
    // Scrolls a rolling cell into view (fixed and contra cells stay put).
    void ScrollCellIntoView(const TGridCoord& Cell, bool Horz, bool Vert);
    // The cell under a client point, each coordinate -1 outside the cells;
    // MouseCoord gives (-1, -1) when either is.
    void CalcCoordFromPoint(Integer X, Integer Y, TGridCoord& Coord);
    TGridCoord MouseCoord(Integer X, Integer Y);
    // The grid is its form's ActiveControl, or, without a form, the focused
    // window is the grid or one of its children.
    bool IsActiveControl();

    // Options and state.
    TGridOptions GetOptions() const { return FGridOptions; }
    void SetOptions(TGridOptions Value);
    TGridOptions GetDesignTimeOptions() const { return FDesignTimeOptions; }
    void SetDesignTimeOptions(TGridOptions Value) { FDesignTimeOptions = Value; }
    TGridState GetGridState() const { return FGridState; }
    // The cell whose border is dragged, the line's place and its distance
    // to the pointer; the moved cell and its drop place.
    Integer GetSizingIndex() const { return FSizingIndex; }
    Integer GetSizingPos() const { return FSizingPos; }
    Integer GetSizingOffset() const { return FSizingOffset; }
    Integer GetMoveFromIndex() const { return FMoveFromIndex; }
    Integer GetMoveToIndex() const { return FMoveToIndex; }
    bool GetEditorMode() const { return FEditorMode; }
    TInplaceEdit* GetInplaceEditor() const { return FInplaceEditor; }
    TGridCoord GetEditorCell() const { return FEditorCell; }
    // Writes the editor text back and hides the editor; the editor is
    // hidden and EditorCell cleared even when writing raises.
    void HideEdit();
    // Opens the editor and posts the typed character to it.
    void ShowEditorChar(Char Ch);
    // True: ShowEditor and the caret after the text; False: HideEditor.
    void SetEditorMode(bool Value);
    // Makes the editor when there is none; True when it made one.
    bool CreateEditorIfNone();
    TGridCoord GetHotTrackCell() const { return FHotTrackCell; }
    // For a grid that tracks its hot cells itself: sets the hot cell
    // without repainting anything.
    void SetHotTrackCell(const TGridCoord& Cell) { FHotTrackCell = Cell; }
    TPoint GetHotTrackOffset() const { return FHotTrackOffset; }
    TGridCoord GetPressedCell() const { return FPressedCell; }
    bool GetStoreCelExtents() const { return FStoreCelExtents; }
    void SetStoreCelExtents(bool Value) { FStoreCelExtents = Value; }
    Integer GetDefaultScrollBarSize() const { return FDefaultScrollBarSize; }
    TRect GetLayoutClientRect() const { return FLayoutClientRect; }

    // Appearance.
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    // bsNone or bsSingle; a different style recreates the window.
    void SetBorderStyle(TBorderStyle Value);
    TColor GetFixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    TColor GetFlatLineColor() const { return FFlatLineColor; }
    bool GetSizeGripAlwaysShow() const { return FSizeGripAlwaysShow; }
    void SetSizeGripAlwaysShow(bool Value);
    Byte GetSizeGripPosition() const { return FSizeGripPosition; }
    void SetSizeGripPosition(Byte Value);

    // Owned parts; the setters copy into them.
    TGridScrollBarQz* GetHorzScrollBar();
    void SetHorzScrollBar(TGridScrollBarQz* Value) { GetHorzScrollBar()->Assign(Value); }
    TGridScrollBarQz* GetVertScrollBar();
    void SetVertScrollBar(TGridScrollBarQz* Value) { GetVertScrollBar()->Assign(Value); }
    TGridLineColorsQz* GetGridLineColors();
    void SetGridLineColors(TGridLineColorsQz* Value) { GetGridLineColors()->Assign(Value); }
    TGridBackgroundDataQz* GetBackgroundData();
    TGridHotTrackSpotQz* GetHotTrackSpot();
    TGridHotTrackSpotQz* GetLastHotTrackSpot();
    TGridSelectionDrawParamsQz* GetSelectionDrawParams() const { return FSelectionDrawParams.get(); }
    void SetSelectionDrawParams(TGridSelectionDrawParamsQz* Value) { FSelectionDrawParams->Assign(Value); }
    TGridOutBoundaryDataQz* GetOutBoundaryData() const { return FOutBoundaryData.get(); }
    // The panels, made by their factories on first use.
    TGridScrollBarPanelControlQz* GetHorzScrollBarPanel();
    TGridScrollBarPanelControlQz* GetVertScrollBarPanel();
    TSizeGripPanelQz* GetCornerPanel();
    TSizeGripPanelQz* GetSizeGripPanel();

    // Locks. Neither counter goes below 0.
    void LockPainting();
    void UnlockPainting();
    bool IsPaintingLocked() const { return FPaintLockCount > 0; }
    void LockLayout();
    void UnlockLayout();
    bool IsLayoutLocked() const { return FLayoutLockCount > 0; }
    // Neither axis has stale positions.
    bool AxesUpToDate() const;
    void CheckRecalcAxes();

    // Cell geometry in client coordinates. GridRectToScreenRect covers a
    // range (Clip: only its visible part); an inverted range, or one that
    // lies wholly out of view when clipped, gives the empty rectangle.
    // Right to left, outside mirrored painting, the span is mirrored.
    // These queries and the repaints below raise "Grid index out of range"
    // for an index outside the full counts (an inverted range excepted).
    void GridRectToScreenRect(const TGridRect& GridRect, TRect& Rect, bool Clip);
    TRect BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
    TRect CellRect(Integer ACol, Integer ARow);
    bool IsCellLineVisible(Integer ACol, Integer ARow, Integer Side);

    // Selection look.
    TGridDrawStyleQz* GetDrawStyle() const { return FDrawStyle; }
    // Nil attaches the grid to GridDefaultDrawStyle.
    void SetDrawStyle(TGridDrawStyleQz* Value);

    // Painting state.
    bool GetPaintBuffered() const { return FPaintBuffered; }
    bool GetCanvasMirrored() const { return FCanvasMirrored; }
    // True (the default) when every cell draws only inside its own
    // rectangle and apart from the others: a paint then visits only the
    // cells that meet its clip box. Grids whose cells draw across cells or
    // depend on cells painted before them turn it off.
    bool GetCellsPaintApart() const { return FCellsPaintApart; }
    void SetCellsPaintApart(bool Value) { FCellsPaintApart = Value; }
    // True when, short of that, every row draws only inside its own band
    // and up to RowPaintReachQz pixels above and below it, and apart from
    // the other rows: a paint then visits, in all their columns, only the
    // rows that come within that reach of its clip box, in their order, so
    // a row drawing over its neighbour's edge does so as in a full walk.
    bool GetRowsPaintApart() const { return FRowsPaintApart; }
    void SetRowsPaintApart(bool Value) { FRowsPaintApart = Value; }
    TColor GetPaintColor() const { return FPaintColor; }
    TColor GetPaintFixedColor() const { return FPaintFixedColor; }
    TColor GetPaintFixedFontColor() const { return FPaintFixedFontColor; }
    TColor GetPaintFontColor() const { return FPaintFontColor; }
    void SaveGridColors();
    // Right to left the canvas is flipped around the client width.
    void SetRightToLeftCanvas(bool On);
    // While mirrored: mirrors Rect, switches the flip off and answers True.
    bool SuspendCanvasMirror(TRect& Rect);
    void ResumeCanvasMirror();

    // One-pixel lines on the grid's canvas. Polyline takes Count + 1 points;
    // PolyPolyline draws PointCount div 2 polylines of Counts points each;
    // DrawPolyLines draws Count parallel lines, the first from (X1, Y1) to
    // (X2, Y2), each next one pixel further across the line. Right to
    // left, vertical lines move one pixel right so that they land on the
    // mirror of their left-to-right place.
    void Polyline(const TPoint* Points, Integer Count);
    void PolyPolyline(const TPoint* Points, const DWORD* Counts, Integer PointCount);
    void DrawPolyLines(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Count);
    // The vertical gradient from Color1 (top) to Color2 (bottom); it needs
    // no shift under the mirror.
    void FillGradient(TCanvas* ACanvas, const TRect& Rect, TColor Color1, TColor Color2);

    // Repaints of cells, columns, rows and ranges.
    void InvalidateCell(Integer ACol, Integer ARow);
    void InvalidateCol(Integer ACol);
    void InvalidateRow(Integer ARow);
    void InvalidateGrid();
    void InvalidateGridRect(const TGridRect& Rect);

    // The axis' notice of a scroll; hands both old positions on.
    void AxisStartVisPosChanged(TGridAxisDataQz* Axis, Int64 OldPos) override;

    TGridQzCellMouseEvent OnCellMouseClick;
    TGridQzCellMouseEvent OnCellMouseDown;

protected:
    // The virtual operations, in their fixed order.
    /*   1 */ virtual void ShowMoveIndicator();
    /*   2 */ virtual void HideMoveIndicator();
    /*   3 */ virtual bool CanEditAcceptKey(Char Key);
    /*   4 */ virtual bool CanEditModify();
    /*   5 */ virtual bool CanEditShow();
    /*   6 */ virtual bool CanGridAcceptKey(Word Key, TShiftState Shift);
    /*   7 */ virtual bool CellHasHotTrack(Integer ACol, Integer ARow);
    /*   8 */ virtual void GetEditRect(Integer ACol, Integer ARow, TRect& Rect);
    /*   9 */ virtual bool BeginColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    /*  10 */ virtual bool BeginRowDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    /*  11 */ virtual bool CanCellDblClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                           const TPoint& ClientPt, const TPoint& CellPt);
    /*  12 */ virtual bool CanCellMouseClick(TWMMouse& Message);
    /*  13 */ virtual bool EndColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    /*  14 */ virtual bool IsGridLinesVisible(bool Horizontal);
    /*  15 */ virtual bool EndRowDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    /*  16 */ virtual TGridState GetSizingStateAt(Integer X, Integer Y);
    /*  17 */ virtual bool TryFocusGrid();
    /*  18 */ virtual TGridBackgroundDataQz* CreateBackgroundData();
    /*  19 */ virtual TInplaceEdit* CreateEditor();
    /*  20 */ virtual TGridLineColorsQz* CreateGridLineColors();
    /*  21 */ virtual TGridScrollBarPanelControlQz* CreateHorzScrollBarPanel();
    /*  22 */ virtual TGridHotTrackSpotQz* CreateHotTrackSpot();
    /*  23 */ virtual TGridScrollBarQz* CreateScrollBar(Byte Kind);
    /*  24 */ virtual TSizeGripPanelQz* CreateCornerScrollBarPanel();
    /*  25 */ virtual TGridScrollBarPanelControlQz* CreateVertScrollBarPanel();
    /*  26 */ virtual bool GetDefaultDrawFocusFrame();
    /*  27 */ virtual bool CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    /*  28 */ virtual bool CheckRowDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt);
    /*  29 */ virtual bool FixedColsSizingAllowed();
    /*  30 */ virtual bool FixedRowsSizingAllowed();
    /*  31 */ virtual bool IsFullRepaintOnScroll();
    /*  32 */ virtual TGridSelectionDrawStyleQz GetDefaultSelectionStyle();
    /*  33 */ virtual Integer GetEditLimit();
    /*  34 */ virtual void GetEditMask(Integer ACol, Integer ARow, String& Mask);
    /*  35 */ virtual Integer GetEditFlags();
    /*  36 */ virtual void GetEditText(Integer ACol, Integer ARow, String& Text);
    /*  37 */ virtual Integer GetHorzScrollStep();
    /*  38 */ virtual bool GetTabStops(Integer ACol);
    /*  39 */ virtual Integer GetVertScrollStep();
    /*  40 */ virtual bool IsBackgroundVisible();
    /*  41 */ virtual bool HotTrackSpotsEqual(TGridHotTrackSpotQz* A, TGridHotTrackSpotQz* B);
    /*  42 */ virtual bool UseThemedSelection(TGridDrawState State);
    /*  43 */ virtual bool HasRangeSelection();
    /*  44 */ virtual bool IsHorzSmoothScroll();
    /*  45 */ virtual bool IsVertSmoothScroll();
    /*  46 */ virtual bool UseDoubleBuffering();
    /*  47 */ virtual bool SelectCell(Integer ACol, Integer ARow);
    /*  48 */ virtual bool Sizing(Integer X, Integer Y);
    /*  49 */ virtual bool IsEditorKeyForGrid(Word Key, TShiftState Shift);
    /*  50 */ virtual bool CanDblClickMessage(TWMMouse& Message);
    /*  51 */ virtual void ClampScrollPositions(bool SnapHorz, bool SnapVert);
    /*  52 */ void CelsMoved(TGridAxisDataQz* Axis, Integer FromIndex, Integer ToIndex) override;
    // X and Y come in as the axes' RolLen and go out as the largest scroll
    // positions; with Snap, a maximum inside a cell moves to the next start.
    /*  53 */ virtual void GetMaxScrollPositions(Int64& X, Int64& Y, bool SnapX, bool SnapY);
    /*  54 */ virtual void CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index,
                                            Integer& SizingPos, Integer& SizingOffset);
    /*  55 */ virtual void CancelMouseState();
    /*  56 */ void CelCountChanged() override;
    /*  57 */ void CelLenChanged(TGridAxisDataQz* Axis, Integer Index, Integer OldLen) override;
    /*  58 */ virtual void CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                           const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt);
    /*  59 */ virtual void CellMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                          const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt);
    /*  60 */ virtual void GetCellBorderParams(Integer ACol, Integer ARow, bool& Extends, TColor& Color,
                                                bool& Visible, Integer Side);
    /*  61 */ void RecalcAxes() override;
    /*  62 */ virtual void ColumnMoved(Integer FromIndex, Integer ToIndex);
    /*  63 */ virtual void ColWidthsChanged();
    /*  64 */ virtual void CurrentCellMoved(const TGridCoord& OldCell);

public:
    /*  65 */ virtual void DeleteColumn(Integer Index);
    // Raises EInvalidGridOperationQz for an index outside the rolling rows.
    /*  66 */ virtual void DeleteRow(Integer Index);

protected:
    /*  67 */ virtual void DrawCellLines(Integer ACol, Integer ARow, TGridDrawState State, TRect& Rect);
    /*  68 */ virtual void DrawOutBoundaryBottom(const TRect& Rect);
    /*  69 */ virtual void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect);
    /*  70 */ virtual void PaintCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect);
    /*  71 */ virtual void DrawThemedCellHighlight(Integer ACol, Integer ARow, TGridDrawState State,
                                                    const TRect& Rect);
    /*  72 */ virtual void DrawEmptySpace(Integer ACol, Integer ARow, const TRect& Rect);
    /*  73 */ virtual void DrawOutBoundaryLeft(const TRect& Rect);
    /*  74 */ virtual void DrawOutBoundaries();
    /*  75 */ virtual void DrawOutBoundaryRight(const TRect& Rect);
    /*  76 */ virtual void DrawSizingLine();
    /*  77 */ virtual void DrawOutBoundaryTop(const TRect& Rect);
    /*  78 */ virtual void FlatChanged();
    /*  79 */ virtual void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
    /*  80 */ virtual void GetHorzScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page);
    /*  81 */ virtual void GetVertScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page);
    /*  82 */ virtual void GetSizingLineLimits(Integer& Min, Integer& Max);

public:
    /*  83 */ virtual void HideEditor();

protected:
    /*  84 */ virtual void HorzScrollBarMessage(Integer ScrollCode, Integer Pos);

public:
    /*  85 */ virtual void InvalidateEditor();

protected:
    /*  86 */ virtual void InvalidateHotTrackSpot(TGridHotTrackSpotQz* Spot);
    /*  87 */ virtual void SetAnchorCell(Integer ACol, Integer ARow, bool Show);

public:
    /*  88 */ virtual void GridLayoutChanged();

protected:
    /*  89 */ virtual void StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos);
    /*  90 */ void AxisPositionsRecalculated() override;
    /*  91 */ virtual void RowHeightsChanged();
    /*  92 */ virtual void RowMoved(Integer FromIndex, Integer ToIndex);
    /*  93 */ virtual void HandleScrollBarEvent(bool IsVertical, Integer ScrollCode, bool MirrorRTL, Integer Pos);
    /*  94 */ virtual void ScrollBarsVisibilityChanged();

public:
    /*  95 */ virtual void ScrollBarSizeChanged(TGridScrollBarQz* ScrollBar);

protected:
    /*  96 */ virtual void SelectionChanged(const TGridRect& OldSelection);
    /*  97 */ virtual void SetEditText(Integer ACol, Integer ARow, const String& Value);
    /*  98 */ virtual void HitTestHotTrackSpot(TGridHotTrackSpotQz* Spot, Integer X, Integer Y);

public:
    /*  99 */ virtual void ShowEditor();

protected:
    /* 100 */ virtual void StartColMoving(Integer Index, Integer X, Integer Y);
    /* 101 */ virtual void StartRowMoving(Integer Index);

public:
    /* 102 */ virtual void DrawStyleChanged();

protected:
    /* 103 */ virtual void ShiftAnchorCell(Integer Directions);
    /* 104 */ virtual void Scrolled();

public:
    /* 105 */ void UpdateLayout() override;
    /* 106 */ virtual void UpdateEdit();

protected:
    /* 107 */ virtual void UpdateFlatLineColor();
    /* 108 */ virtual void UpdateHotTrackAt(Integer X, Integer Y);

public:
    /* 109 */ virtual void PlaceScrollBarPanels();
    /* 110 */ virtual void UpdateScrollBars();
    /* 111 */ virtual void UpdateText();

protected:
    /* 112 */ virtual void VertScrollBarMessage(Integer ScrollCode, Integer Pos);
    /* 113 */ virtual void DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                                  const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt);
    /* 114 */ virtual void DefaultCellMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                                 const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt);

    // Overrides of the platform control.
    // "ColWidths" / "RowHeights": integer lists (ColCount / RowCount values,
    // contra excluded), written with StoreCelExtents when there is no
    // ancestor or the ancestor grid's axis differs; always read.
    void DefineProperties(TFiler* Filer) override;
    void Paint() override;
    void Loaded() override;
    void Resize() override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void WndProc(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;

    void DoExit() override;

    bool GetMoveDropAfter() const { return FMoveDropAfter; }
    void SetMoveDropAfter(bool Value) { FMoveDropAfter = Value; }

    // Sizing and moving helpers.
    Integer CalcSizingNewLen(TGridAxisDataQz* Axis);
    void TrackMoveTarget(Integer Pos, Integer Index, const TPoint& MousePt, bool IsRows, TGridAxisDataQz* Axis);
    // Sets timer 1's next interval after a tick that found the left column
    // at OldLeftCol and the columns' scroll position at OldPos.
    void AutoScrollWhileMoving(Integer OldLeftCol, Int64 OldPos);
    Integer CountZeroWidthColsFrom(Integer Index);
    // At design time, tells the form's designer that the form changed;
    // there is no form designer, so nothing happens at run time.
    void DesignerModified();

private:
    // Timer 1 serves range selection and moving.
    static constexpr UINT_PTR MouseTimerId = 1;
    static constexpr UINT MouseTimerInterval = 60;

    friend class TInplaceEdit;
    friend class TGridScrollBarQz;
    friend class TGridScrollBarPanelControlQz;
    friend class TGridDrawStyleQz;
    friend class TGridSelectionDrawParamsQz;

    // One streamed extent list: Count values of Axis from its first cell.
    static void ReadCelLens(TReader* Reader, TGridAxisDataQz* Axis);
    static void WriteCelLens(TWriter* Writer, const TGridAxisDataQz* Axis, Integer Count);

    // Painting: one axis' walk through an area, the areas, the separating
    // lines and the empty space.
    struct TAxisWalkQz;
    enum class TAreaKindQz { Fixed, Rolling, Contra };
    static Integer FixedWalkStop(TGridAxisDataQz* Axis);
    TAxisWalkQz AxisWalk(TGridAxisDataQz* Axis, TAreaKindQz Kind, bool ContraLine);
    TGridDrawState CellDrawState(Integer ACol, Integer ARow, TGridDrawState Base, const TGridRect& Selection);
    std::optional<TRect> PaintedCellsBox();
    void PaintCellRange(const TAxisWalkQz& Cols, const TAxisWalkQz& Rows, TGridDrawState Base,
                        const TGridRect& Selection);
    void PaintArea(TAreaKindQz ColKind, TAreaKindQz RowKind, const TGridRect& Selection);
    void PaintClippedArea(TAreaKindQz ColKind, TAreaKindQz RowKind, const TRect& Clip, const TGridRect& Selection);
    void PaintContraAreas(const TGridRect& Selection);
    void DrawBorderLine(Integer ACol, Integer ARow, Integer Side, const TPoint& From, const TPoint& To);
    void DrawVertSeparator(const TAxisWalkQz& Rows);
    void DrawHorzSeparator(const TAxisWalkQz& Cols);
    void PaintEmptySpace();
    void WithAreaClip(const TRect& Clip, const std::function<void()>& Paint);
    void AttachDrawStyle();

    // Input.
    TGridCoord SelectableFirstCell() const;
    bool InSelectableRange(const TGridCoord& Cell) const;
    Integer PageDownRow();
    Integer PageUpRow();
    TGridCoord TabTarget(bool Backwards);
    void ShiftAnchorByKey(Word Key);
    void StartSelecting(const TGridCoord& Cell, TShiftState Shift);
    bool LeftPress(TShiftState Shift, Integer X, Integer Y);
    void SelectTo(Integer X, Integer Y);
    void CellMouseArgs(const TGridCoord& Cell, TWMMouse& Message, TRect& CellRect, TPoint& ClientPt, TPoint& CellPt);
    void CellButtonDown(TWMMouse& Message);
    void CellButtonUp(TWMMouse& Message, bool CanClick, TShiftState Extra);
    void SetEditorClickTime(TMessage& Message);
    void InvalidateCellInGrid(const TGridCoord& Cell);
    void UpdateHotTrackAtCursor();
    void FillEditor();

    // Sizing and moving.
    void FindSizingBorder(TGridAxisDataQz* Axis, Integer P, TGridState State, bool AllowFixed, Integer GrabWidth,
                          TGridState& FoundState, Integer& Index, Integer& SizingPos, Integer& SizingOffset);
    bool ZeroWidthRuleHolds(Integer Col, Integer Pos);
    void StartMoving(TGridState State);
    void StartMoveAt(Integer X, Integer Y);
    bool LimitToVisibleSelectable(TGridCoord& Cell);
    void TrackMoveAt(const TPoint& P, const TGridCoord& Cell);
    void MoveTimerTick();
    void EndSizing();
    void EndMoving(Integer X, Integer Y);
    UINT BeyondEdgeInterval(Integer Edge, bool RoomOnLeft, const TPoint& ScreenPt);

    // Scrolling.
    void ScrollAxisToCell(TGridAxisDataQz* Axis, Integer Index, bool Smooth, bool SnapForward);
    void ScrollAxisByCode(TGridAxisDataQz* Axis, TGridScrollBarQz* Bar, bool Smooth, Integer LineStep,
                          Integer ScrollCode, Integer Pos);
    void ScrollColsArea(Int64 Delta);
    void ScrollRowsArea(Int64 Delta);
    void MakePanels();

    void WMPaint(TWMPaint& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message);
    void WMChar(TWMChar& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMTimer(TWMTimer& Message);
    void CMWantSpecialKey(TCMWantSpecialKey& Message);
    void CMMouseLeave(TMessageView& Message);
    void WMNCMouseMove(TWMNCMouseMove& Message);
    void WMSetFocus(TWMSetFocus& Message);
    void WMKillFocus(TWMKillFocus& Message);
    void CMFontChanged(TMessageView& Message);
    void WMCancelMode(TMessageView& Message);
    void CMCancelMode(TMessageView& Message);
    void WMNCHitTest(TWMNCHitTest& Message);
    void WMSetCursor(TWMSetCursor& Message);
    void CMDesignHitTest(TMessageView& Message);
    void CMBiDiModeChanged(TMessageView& Message);
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_PAINT, TWMPaint, WMPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd)
        MESSAGE_HANDLER(WM_CHAR, TWMChar, WMChar)
        MESSAGE_HANDLER(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode)
        MESSAGE_HANDLER(WM_TIMER, TWMTimer, WMTimer)
        MESSAGE_HANDLER(CM_WANTSPECIALKEY, TCMWantSpecialKey, CMWantSpecialKey)
        MESSAGE_HANDLER(CM_MOUSELEAVE, TMessageView, CMMouseLeave)
        MESSAGE_HANDLER(WM_NCMOUSEMOVE, TWMNCMouseMove, WMNCMouseMove)
        MESSAGE_HANDLER(WM_SETFOCUS, TWMSetFocus, WMSetFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, TWMKillFocus, WMKillFocus)
        MESSAGE_HANDLER(CM_FONTCHANGED, TMessageView, CMFontChanged)
        MESSAGE_HANDLER(WM_CANCELMODE, TMessageView, WMCancelMode)
        MESSAGE_HANDLER(CM_CANCELMODE, TMessageView, CMCancelMode)
        MESSAGE_HANDLER(WM_NCHITTEST, TWMNCHitTest, WMNCHitTest)
        MESSAGE_HANDLER(WM_SETCURSOR, TWMSetCursor, WMSetCursor)
        MESSAGE_HANDLER(CM_DESIGNHITTEST, TMessageView, CMDesignHitTest)
        MESSAGE_HANDLER(CM_BIDIMODECHANGED, TMessageView, CMBiDiModeChanged)
    END_MESSAGE_MAP

    // Raises "Grid index out of range" for an index outside the full counts.
    void CheckGridRect(const TGridRect& GridRect) const;
    // GridRectToScreenRect without the index check.
    void SpanRect(const TGridRect& GridRect, TRect& Rect, bool Clip);
    void SetFixedCount(TGridAxisDataQz* Axis, Integer Value, const char* NegativeMessage);
    void ApplyScrollBarsToLayout();
    Int64 MaxScrollPosition(TGridAxisDataQz* Axis, Int64 Len, bool Snap);
    void ClampCurrentCell();

    // Fields, in their documented order.
    TGridCoord FAnchorCell;
    std::unique_ptr<TGridBackgroundDataQz> FBackgroundData; // freed last
    TBorderStyle FBorderStyle = bsSingle;
    bool FPaintBuffered = false;
    bool FEditorCanModify = true;
    bool FCanvasMirrored = false;
    TSizeGripPanelQz* FCornerPanel = nullptr;
    TGridCoord FCurrentCell;
    bool FEditorMode = false;
    TSizeGripPanelQz* FSizeGripPanel = nullptr;
    TColor FFixedColor = clBtnFace;
    bool FFlat = false;
    std::unique_ptr<TGridLineColorsQz> FGridLineColors;
    Integer FGridLineWidth = 1;
    TPoint FHitTestPoint;
    std::unique_ptr<TGridAxisDataQz> FColsAxis;
    std::unique_ptr<TGridScrollBarQz> FHorzScrollBar;
    bool FHorzScrollBarShown = false;
    TGridScrollBarPanelControlQz* FHorzScrollBarPanel = nullptr;
    TGridCoord FEditorCell{-1, -1};
    TInplaceEdit* FInplaceEditor = nullptr;
    TGridOptions FGridOptions = DefaultGridOptionsQz;
    Integer FDefaultScrollBarSize = 0;
    std::unique_ptr<TGridSelectionDrawParamsQz> FSelectionDrawParams;
    bool FSizeGripAlwaysShow = false;
    Byte FSizeGripPosition = 2;
    std::unique_ptr<TGridAxisDataQz> FRowsAxis;
    std::unique_ptr<TGridScrollBarQz> FVertScrollBar;
    bool FVertScrollBarShown = false;
    TGridScrollBarPanelControlQz* FVertScrollBarPanel = nullptr;
    TRect FLayoutClientRect;
    std::unique_ptr<TGridOutBoundaryDataQz> FOutBoundaryData;
    Integer FLayoutLockCount = 0;
    TGridOptions FDesignTimeOptions = DefaultDesignTimeOptionsQz;
    TColor FFlatLineColor = 0;
    TGridState FGridState = gsNormal;
    TGridCoord FHotTrackCell{-1, -1};
    TPoint FHotTrackOffset{-1, -1};
    TColor FPaintColor = 0;
    TColor FPaintFixedColor = 0;
    TColor FPaintFixedFontColor = 0;
    TColor FPaintFontColor = 0;
    Integer FPaintLockCount = 0;
    TGridCoord FPressedCell{-1, -1};
    Integer FMoveFromIndex = 0;
    Integer FMoveToIndex = 0;
    bool FMoveDropAfter = false;
    std::unique_ptr<TGridHotTrackSpotQz> FHotTrackSpot;
    std::unique_ptr<TGridHotTrackSpotQz> FLastHotTrackSpot;
    bool FStoreCelExtents = false;
    Integer FSizingIndex = 0;
    Integer FSizingPos = 0;
    Integer FSizingOffset = 0;
    TGridDrawStyleQz* FDrawStyle = nullptr;
    bool FCellsPaintApart = true;
    bool FRowsPaintApart = false;
};

// ---------------------------------------------------------------------------
// The in-place editor: a borderless masked edit laid over the edited cell.
// Only window positioning shows and hides it (Move, UpdateLoc, Hide); the
// keys that belong to the grid go back to the grid, and every change of
// the text reaches the grid's UpdateText.

class TInplaceEdit : public TCustomMaskEdit {
    T_CLASS(TInplaceEdit, TCustomMaskEdit)
public:
    explicit TInplaceEdit(TComponent* AOwner);

    TCustomGridQz* GetGrid() const { return FGrid; }
    void SetGrid(TCustomGridQz* Value) { FGrid = Value; }
    // Message time of the last button press on the grid.
    DWORD GetGridClickTime() const { return FGridClickTime; }
    void SetGridClickTime(DWORD Value) { FGridClickTime = Value; }

    void Move(const TRect& Loc) { InternalMove(Loc, true); }
    void UpdateLoc(const TRect& Loc) { InternalMove(Loc, false); }
    void Hide();
    // Caret after the text, nothing selected.
    void Deselect();
    // Takes the focus only while shown.
    void SetFocus() override;
    // The editor and the grid area under it.
    void Invalidate() override;

    virtual void BoundsChanged();
    virtual void UpdateContents();

protected:
    void InternalMove(const TRect& Loc, bool Redraw);
    // The grid takes the key, which is consumed.
    void PassKeyToGrid(Word& Key, TShiftState Shift);
    void Change() override;
    bool EditCanModify() override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void WndProc(TMessage& Message) override;

private:
    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMSetFocus(TMessage& Message);
    void WMLButtonDown(TMessage& Message);

    TCustomGridQz* FGrid = nullptr;
    DWORD FGridClickTime = 0;
};

// ---------------------------------------------------------------------------
// The grid's own scroll bars.

class TGridScrollBarPanelControlQz;

// A scroll bar without 3-D look, tab stop or double buffering. A press
// reaches it only when its panel allows it, and clicking it activates no
// window.
class TControlScrollBarQz : public TScrollBar {
    T_CLASS(TControlScrollBarQz, TScrollBar)
public:
    explicit TControlScrollBarQz(TComponent* AOwner);
    void WndProc(TMessage& Message) override;

private:
    TGridScrollBarPanelControlQz* GetPanel() const;
};

// A panel at a grid edge hosting one bar. The bar never moves by itself:
// its events go to the grid, and it moves when the grid hands it new
// scroll parameters.
class TGridScrollBarPanelControlQz : public TCustomPanel {
    T_CLASS(TGridScrollBarPanelControlQz, TCustomPanel)
public:
    TGridScrollBarPanelControlQz(TCustomGridQz* Grid, TScrollBarKind Kind);

    TControlScrollBarQz* GetScrollBar() const { return FScrollBar; }
    bool GetIsVertical() const { return FIsVertical; }
    bool GetSizeLimited() const { return FSizeLimited; }
    void SetSizeLimited(bool Value);
    // Enables the bar, sets its range and page; disabled when there is
    // nothing to scroll.
    void SetScrollParams(Integer Position, Integer Min, Integer Max, Integer Page);
    void GetScrollParams(Integer& Position, Integer& Min, Integer& Max, Integer& Page) const;
    void Invalidate() override;

    virtual bool ScrollBarMouseDownAllowed(TControlScrollBarQz* Bar);

protected:
    void Resize() override;

private:
    void ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos);

    TCustomGridQz* FGrid;
    TControlScrollBarQz* FScrollBar = nullptr;
    bool FSizeLimited = true;
    bool FIsVertical;
};

// The corner square between the bars, or a grip in another corner. Grip
// mode 0 is never active, 1 only at a sizable corner of the top-level
// window, 2 always; corners are 0 top-left, 1 top-right, 2 bottom-right,
// 3 bottom-left. An active grip resizes the top-level window by the drag.
class TSizeGripPanelQz : public TCustomPanel {
    T_CLASS(TSizeGripPanelQz, TCustomPanel)
public:
    explicit TSizeGripPanelQz(TComponent* AOwner);

    Byte GetGripMode() const { return FGripMode; }
    void SetGripMode(Byte Value);
    Byte GetGripCorner() const { return FGripCorner; }
    void SetGripCorner(Byte Value);
    bool GetTriangleWindow() const { return FTriangleWindow; }
    void SetTriangleWindow(bool Value);
    TWinControl* GetSizedWindow() const;
    bool IsAtSizableCorner() const;
    bool IsGripActive() const;
    // A triangle on the corner's side as the window region, or none.
    void ApplyGripRegion();

protected:
    void CreateWnd() override;
    void Resize() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    void UpdateGripCursor();

    bool FTriangleWindow = false;
    Byte FGripMode = 0;
    Byte FGripCorner = 2;
    TRect FStartBounds;
    TPoint FPressPoint{-1, -1};
};
