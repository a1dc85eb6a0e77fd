// The data grid's drawing style.
#pragma once

#include "DBGridQzTypes.h"

// The drawing style: selection and focus colours of every data grid, the
// frames of fixed cells and the sort-marker glyphs. Also known as
// GridQzStyle.

enum TGridThemeTitleFillElementQz : Byte { gtfeHeaderItemQz, gtfeSplitButtonQz };
DECLARE_ENUM_TYPEINFO(TGridThemeTitleFillElementQz, gtfeHeaderItemQz, gtfeSplitButtonQz)
DECLARE_ENUM_TYPEINFO(TSortMarkerStyleQz, smstDefaultQz, smstClassicQz, smst3DFrameQz, smstFrameQz, smstSolidQz,
                      smstThemeDefinedQz)

using TDBGridQzGetColorEvent = std::function<void(TCustomDBGridQz* Grid, TColor& Color)>;

// What the fixed-cell frame painter is told about one cell.
struct TDBGridCellFrameParamsQz {
    TRect ClipRect;            // painting is clipped to it when not empty
    bool StyleThemed = false;  // a themed fill covers exactly the cell
    TColor Color = clBtnFace;
    TGridCellFillStyleQz FillStyle = cfstSolidQz; // never cfstDefaultQz
    TColor FontColor = clWindowText;
    bool HorzBorder = false;   // draw the bottom border line
    TColor HorzLineColor = clNone;
    bool Pressed = false;
    bool Down = false;
    bool Selected = false;
    TColor SecondColor = clDefault;
    bool Draw3D = false;
    bool VertBorder = false;   // draw the right border line
    TColor VertLineColor = clNone;
};

// What the title painter knows of one title cell, as far as the style's
// title background reads it.
struct TDBGirdDrawTitleStateQz {
    TColor Color = clBtnFace;
    bool Selected = false;
    bool Down = false;
    bool StyleThemed = false;
    TColor FontColor = clWindowText;
    bool BorderInFillStyle = false;
    bool Draw3D = false;
    bool CellBorderInFillStyle = false; // False on the last visible column
    // What the title painters add.
    String Caption;
    bool ThemedFill = false;
    bool FilterButton = false;
    bool ShowSortIndex = true;
    bool Highlighted = false;
    TTextLayout Layout = tlTop;
    TTextOrientationQz Orientation = tohHorizontal;
    TSortMarkerQz SortMarker = smNoneQz;
    bool MultiLineRows = false;
};

class TDBGridQzStyle : public TComponent {
    T_CLASS(TDBGridQzStyle, TComponent)
public:
    explicit TDBGridQzStyle(TComponent* AOwner);
    ~TDBGridQzStyle() override;
    static void PublishProperties(TPropPublisher& p);

    // The virtual operations, in their fixed order.
    virtual bool GetDefaultIsDrawFocusRect();
    // Whether the data cell is drawn highlighted; sets Background and the
    // font colour.
    virtual bool HighlightDataCell(TCustomDBGridQz* Grid, Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                   TGridDrawState State, bool Selected, TColor& Background, TFont* Font);
    // Colours of a selected indicator (Area 0), title, filter or footer cell
    // (Area 1; Kind 0 title, 1 filter row, 2 data, 4 footer).
    virtual bool GetSelectedCellColors(TCustomDBGridQz* Grid, Integer Area, Integer Kind, bool Selected,
                                       TColor& Background, TFont* Font);
    virtual void WndProc(TMessage& Message);
    // Reads the screen's colour count and empties the button bitmap cache.
    virtual void UpdateColorDepth();
    virtual TColor MixLightColor(TColor Color1, TColor Color2, bool Contrast);
    virtual TColor GetColumnFontColor(TColumnQz* Column);
    virtual TColor GetColumnColor(TColumnQz* Column);
    virtual TColor GetSubtitleRowColor(TCustomDBGridQz* Grid);
    virtual TColor GetDefaultSubtitleRowColor(TCustomDBGridQz* Grid);
    virtual TColor GetGroupingPanelColor(TCustomDBGridQz* Grid);
    virtual TColor GetSelectionColor();
    virtual TColor GetSelectionFontColor();
    virtual TColor GetSelectionInactiveColor();
    virtual void GetSortMarkerSize(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, TSize& Size);
    virtual Integer GetActualDataCellHorzOffset();
    virtual TTreeViewGlyphStyleQz GetDefaultTreeGlyphStyle();
    virtual void PaintThemedTitleBackground(TCustomDBGridQz* Grid, const TRect& Rect, bool Draw3D,
                                            const TRect& OuterRect, bool Pressed, bool Hot);
    virtual void PaintTitleCellBackground(TCustomDBGridQz* Grid, TCanvas* Canvas, const TRect& CellRect,
                                          bool FillBackground, TRect& ContentRect, TGridDrawState DrawState,
                                          const TDBGirdDrawTitleStateQz& TitleState, const TRect& ClipRect);
    // Fills and frames a fixed cell; ContentRect answers what is left inside.
    virtual void PaintFixedCellFrame(TCustomDBGridQz* Grid, TCanvas* Canvas, const TRect& CellRect,
                                     bool FillBackground, TRect& ContentRect, const TDBGridCellFrameParamsQz& Params);
    virtual void GetSortMarkerColors(TSortMarkerStyleQz MarkerStyle, TColumnQz* Column, TColor& FillColor,
                                     TColor& LineColor, TColor& LightColor, bool Selected);
    virtual void DrawSortMarkerGlyph(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, TColor FillColor,
                                     TColor LineColor, TColor LightColor, const TRect& Rect, TSortMarkerQz Marker);
    virtual void GetElementColors(Integer Element, Integer StateFlags, TColor& Color1, TColor& Color2,
                                  TColor& Color3, TColor& Color4);
    // No custom colours: all four $1FFFFFFF.
    virtual void GetCustomElementColors(TColor& Color1, TColor& Color2, TColor& Color3, TColor& Color4);

    // Registers a grid once.
    void AddGrid(TCustomDBGridQz* Grid);
    bool HasGrid(TCustomDBGridQz* Grid) const;
    void RemoveGrid(TCustomDBGridQz* Grid);
    Integer GridCount() const { return Integer(FGrids.size()); }
    // Each registered grid's DrawStyleChanged, in registration order.
    void NotifyGrids();
    void PaintSortMarker(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, const TRect& Rect, bool Selected,
                         TSortMarkerQz Marker, TColumnQz* Column);
    bool IsCustomStyleActive() const { return false; }
    // The stored value once assigned, else GetDefaultIsDrawFocusRect.
    bool GetIsDrawFocusRect();
    void SetIsDrawFocusRect(bool Value);
    // A screen with more than 256 colours, as last read.
    static bool IsHighColorDisplay();

    bool GetLuminateSelection() const { return FLuminateSelection; }
    void SetLuminateSelection(bool Value);
    TEditButtonStyleQz GetInTitleFitlerButtonStyle() const { return FInTitleFitlerButtonStyle; }
    void SetInTitleFitlerButtonStyle(TEditButtonStyleQz Value) { FInTitleFitlerButtonStyle = Value; }
    TGridThemeTitleFillElementQz GetThemeTitleFillElement() const { return FThemeTitleFillElement; }
    void SetThemeTitleFillElement(TGridThemeTitleFillElementQz Value) { FThemeTitleFillElement = Value; }
    TColor GetSelectionColorValue() const { return FSelectionColor; }
    void SetSelectionColor(TColor Value);
    TColor GetSelectionFontColorValue() const { return FSelectionFontColor; }
    void SetSelectionFontColor(TColor Value);
    TColor GetSelectionInactiveColorValue() const { return FSelectionInactiveColor; }
    void SetSelectionInactiveColor(TColor Value) { FSelectionInactiveColor = Value; }
    TSortMarkerStyleQz GetSortMarkerStyle() const { return FSortMarkerStyle; }
    void SetSortMarkerStyle(TSortMarkerStyleQz Value);
    bool GetGradientEnabledInClassicTheme() const { return FGradientEnabledInClassicTheme; }
    void SetGradientEnabledInClassicTheme(bool Value);
    Integer GetDataCellHorzOffset() const { return FDataCellHorzOffset; }
    void SetDataCellHorzOffset(Integer Value) { FDataCellHorzOffset = Value; }
    TSortMarkerStyleQz GetDefaultSortMarkerStyle() const { return FDefaultSortMarkerStyle; }
    void SetDefaultSortMarkerStyle(TSortMarkerStyleQz Value) { FDefaultSortMarkerStyle = Value; }
    Integer GetFinishLoadingStatusRenderDuration() const { return FFinishLoadingStatusRenderDuration; }
    void SetFinishLoadingStatusRenderDuration(Integer Value) { FFinishLoadingStatusRenderDuration = Value; }
    Integer GetStartLoadingStatusRenderDuration() const { return FStartLoadingStatusRenderDuration; }
    void SetStartLoadingStatusRenderDuration(Integer Value) { FStartLoadingStatusRenderDuration = Value; }

    TDBGridQzGetColorEvent OnGetSubtitleRowColor;

private:
    // smstDefaultQz as DefaultSortMarkerStyle; the theme-defined marker as
    // the frame, the theme here having no sort arrow.
    TSortMarkerStyleQz ActualMarkerStyle(TSortMarkerStyleQz MarkerStyle) const;
    TColor NearestColor(TCustomDBGridQz* Grid, TColor Color);

    std::vector<TCustomDBGridQz*> FGrids;
    bool FLuminateSelection = true;
    HWND FUtilityWindow = 0;
    bool FIsDrawFocusRect = true;
    TEditButtonStyleQz FInTitleFitlerButtonStyle = ebsDropDownQz;
    TGridThemeTitleFillElementQz FThemeTitleFillElement = gtfeHeaderItemQz;
    TColor FSelectionColor = clDefault;
    TColor FSelectionFontColor = clDefault;
    TColor FSelectionInactiveColor = clDefault;
    TSortMarkerStyleQz FSortMarkerStyle = smstDefaultQz;
    bool FGradientEnabledInClassicTheme = false;
    Integer FDataCellHorzOffset = -1;
    TSortMarkerStyleQz FDefaultSortMarkerStyle = smstFrameQz;
    Integer FFinishLoadingStatusRenderDuration = 500;
    Integer FStartLoadingStatusRenderDuration = 300;
    bool FIsDrawFocusRectAssigned = false;
};

// Made with the grid library, freed at its end; nil once freed.
extern TDBGridQzStyle* DBGridDefaultStyle;
TDBGridQzStyle* GetDBGridDefaultStyle();

