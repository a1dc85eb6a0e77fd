// The data grid's settings objects: line parameters, titles, indicator,
// footer, tree view, indicator title, menus, the footer sum list and the
// empty-data text.
#pragma once

#include "DBGridQzTypes.h"

// Settings objects of the grid.

// The line parameters: data lines follow the grid's dgRowLines and
// dgColLines unless stored.
class TDBGridLineParamsQz : public TDBAxisGridLineParamsQz {
    T_CLASS(TDBGridLineParamsQz, TDBAxisGridLineParamsQz)
public:
    explicit TDBGridLineParamsQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);

    bool DefaultDataHorzLines() override;
    bool DefaultDataVertLines() override;
    // The set scheme; for glcsDefaultQz themed titles give glcsThemedQz,
    // else themes or a flat grid give glcsFlatQz, else glcsClassicQz.
    TDBGridLinesColorSchemeQz GetActualColorScheme() override;
    // The line above the footer: the set colour, else the bright colour
    // for a flat footer in clWindow, else the dark colour.
    TColor GetContraRowsLineColor() override;
    // A change applies the grid's Options again.
    void SetGridBoundaries(bool Value) override;
    // Leaving dessNonQz sets dghExtendVertLines, entering it clears it.
    void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) override;
    // Stores the style without touching the grid's options.
    void StoreVertEmptySpaceStyle(TDrawEmptySpaceStyle Value);

private:
    TCustomDBGridQz* FGrid;
};

// ---------------------------------------------------------------------------
// Settings objects: titles, indicator, footer, tree view, indicator title
// and menus. A value with a Stored companion follows its source (the
// grid's options, colours, font or the global style) until it is set.

DECLARE_ENUM_TYPEINFO(TGridCellFillStyleQz, cfstDefaultQz, cfstThemedQz, cfstSolidQz, cfstGradientQz)
DECLARE_ENUM_TYPEINFO(TDBGridLinesColorSchemeQz, glcsDefaultQz, glcsClassicQz, glcsFlatQz, glcsThemedQz)
DECLARE_ENUM_TYPEINFO(TDrawEmptySpaceStyle, dessNonQz, dessSolidQz, dessGradiendQz)

// A value that follows its source until it is set: reading gives the set
// value while Stored, else the source; setting the companion freezes the
// source's value (True) or follows it again (False).
template <class T>
class TStoredValueQz {
public:
    explicit TStoredValueQz(T Initial = T()) : FValue(Initial) {}
    T Get(const T& Source) const { return FStored ? FValue : Source; }
    bool IsStored() const { return FStored; }
    void Set(const T& Value)
    {
        FValue = Value;
        FStored = true;
    }
    // Answers whether the companion changed.
    bool SetStored(bool Value, const T& Source)
    {
        if (FStored == Value)
            return false;
        FStored = Value;
        FValue = Source;
        return true;
    }

private:
    T FValue;
    bool FStored = false;
};

// A font that is a copy of the grid's while ParentFont; a change by the
// user clears ParentFont.
class TDBGridParamsFontQz {
public:
    TDBGridParamsFontQz(TCustomDBGridQz* Grid, std::function<void()> UserChanged);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }
    // True copies the grid's font.
    void SetParentFont(bool Value);
    // Copies the grid's font while ParentFont.
    void Refresh();

private:
    void FontChanged();

    TCustomDBGridQz* FGrid;
    std::function<void()> FUserChanged;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FRefreshing = false;
};

// What the titles, the indicator and the footer share: the fill style and
// the lines between their cells. The lines show as the grid's row and
// column lines do until set; their colours default to the grid's dark
// line colour.
class TDBGridFixedCellsParamsQz : public TPersistent {
    T_CLASS(TDBGridFixedCellsParamsQz, TPersistent)
public:
    explicit TDBGridFixedCellsParamsQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    TPersistent* GetOwner() const override;
    TCustomDBGridQz* GetGrid() const { return FGrid; }

    // The virtual operations the object adds, in their fixed order.
    virtual TColor GetActualVertLineColor();
    virtual TColor GetActualHorzLineColor();
    virtual TColor DefaultHorzLineColor();
    virtual TColor DefaultVertLineColor();
    // The fill style drawn: FillStyle resolved by the grid's dghFixed3D.
    virtual TGridCellFillStyleQz GetActualFillStyle();

    TGridCellFillStyleQz GetFillStyle() const { return FFillStyle; }
    void SetFillStyle(TGridCellFillStyleQz Value);
    TColor GetHorzLineColor() const { return FHorzLineColor; }
    void SetHorzLineColor(TColor Value);
    bool GetHorzLines() const;
    void SetHorzLines(bool Value);
    bool GetHorzLinesStored() const { return FHorzLines.IsStored(); }
    void SetHorzLinesStored(bool Value);
    TColor GetVertLineColor() const { return FVertLineColor; }
    void SetVertLineColor(TColor Value);
    bool GetVertLines() const;
    void SetVertLines(bool Value);
    bool GetVertLinesStored() const { return FVertLines.IsStored(); }
    void SetVertLinesStored(bool Value);

protected:
    // Copies the fill style and the lines of Source.
    void AssignCells(const TDBGridFixedCellsParamsQz& Source);
    // The fill style the grid draws with, by its 3D option for this part.
    TGridCellFillStyleQz ResolvedFillStyle(TDBGridQzOption Option3D, bool TitleRule) const;
    // The lines were switched on or off: a repaint.
    virtual void LinesChanged();

    TCustomDBGridQz* FGrid;

private:
    TGridCellFillStyleQz FFillStyle = cfstDefaultQz;
    TColor FHorzLineColor = clDefault;
    TStoredValueQz<bool> FHorzLines;
    TColor FVertLineColor = clDefault;
    TStoredValueQz<bool> FVertLines;
};

class TDBGridTitleParamsQz : public TDBGridFixedCellsParamsQz {
    T_CLASS(TDBGridTitleParamsQz, TDBGridFixedCellsParamsQz)
public:
    explicit TDBGridTitleParamsQz(TCustomDBGridQz* Grid);
    ~TDBGridTitleParamsQz() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TGridCellFillStyleQz GetActualFillStyle() override;
    // The second colour of a gradient fill: the grid's colour.
    virtual TColor DefaultSecondColor();

    bool GetBorderInFillStyle() const { return FBorderInFillStyle; }
    void SetBorderInFillStyle(bool Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetColorStored() const { return FColor.IsStored(); }
    void SetColorStored(bool Value);
    TFont* GetFont() const { return FFont.GetFont(); }
    void SetFont(TFont* Value) { FFont.SetFont(Value); }
    bool GetParentFont() const { return FFont.GetParentFont(); }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !GetParentFont(); }
    void RefreshDefaultFont() { FFont.Refresh(); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetMultiTitle() const { return FMultiTitle; }
    void SetMultiTitle(bool Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    TColor GetSecondColor();
    void SetSecondColor(TColor Value);
    bool GetSecondColorStored() const { return FSecondColor.IsStored(); }
    void SetSecondColorStored(bool Value);
    TSortMarkerStyleQz GetSortMarkerStyle() const;
    void SetSortMarkerStyle(TSortMarkerStyleQz Value);
    bool GetSortMarkerStyleStored() const { return FSortMarkerStyle.IsStored(); }
    void SetSortMarkerStyleStored(bool Value);
    Integer GetVTitleMargin() const { return FVTitleMargin; }
    void SetVTitleMargin(Integer Value);

    // Forgets a freed image list or menu.
    void ComponentRemoved(TComponent* AComponent);

private:
    TColor DefaultColor() const;
    TSortMarkerStyleQz DefaultSortMarkerStyle() const;
    // The title lines relayout multi-titles, else repaint.
    void LinesChanged() override;

    bool FBorderInFillStyle = false;
    TStoredValueQz<TColor> FColor{clBtnFace};
    TDBGridParamsFontQz FFont;
    TCustomImageList* FImages = nullptr;
    bool FMultiTitle = false;
    TPopupMenu* FPopupMenu = nullptr;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
    TStoredValueQz<TColor> FSecondColor{clWindow};
    TStoredValueQz<TSortMarkerStyleQz> FSortMarkerStyle{smstDefaultQz};
    Integer FVTitleMargin = 10;
};

class TDBGridIndicatorParamsQz : public TDBGridFixedCellsParamsQz {
    T_CLASS(TDBGridIndicatorParamsQz, TDBGridFixedCellsParamsQz)
public:
    explicit TDBGridIndicatorParamsQz(TCustomDBGridQz* Grid) : TDBGridFixedCellsParamsQz(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetColorStored() const { return FColor.IsStored(); }
    void SetColorStored(bool Value);
    Integer GetRecNoShowStep() const { return FRecNoShowStep; }
    void SetRecNoShowStep(Integer Value);

private:
    TStoredValueQz<TColor> FColor{clBtnFace};
    Integer FRecNoShowStep = 1;
};

class TDBGridFooterParamsQz : public TDBGridFixedCellsParamsQz {
    T_CLASS(TDBGridFooterParamsQz, TDBGridFixedCellsParamsQz)
public:
    explicit TDBGridFooterParamsQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TGridCellFillStyleQz GetActualFillStyle() override;
    // Color, or the grid's Color for clDefault.
    virtual TColor GetActualColor();

    // clDefault until set.
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TFont* GetFont() const { return FFont.GetFont(); }
    void SetFont(TFont* Value) { FFont.SetFont(Value); }
    bool GetParentFont() const { return FFont.GetParentFont(); }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !GetParentFont(); }
    void RefreshDefaultFont() { FFont.Refresh(); }
    Integer GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value);
    Integer GetRowLines() const { return FRowLines; }
    void SetRowLines(Integer Value);
    // The content heights of the footer rows, one entry per row; empty
    // until the grid's footer layout computes them.
    std::vector<Integer> RowHeights;

private:
    TColor FColor = clDefault;
    TDBGridParamsFontQz FFont;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
};

// The background picture of the data grid: it can keep off the titles, the
// indicator and the footer rows.
class TDBGridBackgroundDataQz : public TGridBackgroundDataQz {
    T_CLASS(TDBGridBackgroundDataQz, TGridBackgroundDataQz)
public:
    explicit TDBGridBackgroundDataQz(TCustomGridQz* Grid) : TGridBackgroundDataQz(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    bool GetExcludeTitle() const { return FExcludeTitle; }
    void SetExcludeTitle(bool Value);
    bool GetExcludeIndicator() const { return FExcludeIndicator; }
    void SetExcludeIndicator(bool Value);
    bool GetExcludeFooter() const { return FExcludeFooter; }
    void SetExcludeFooter(bool Value);

    // The cell area less the excluded parts.
    void GetPaintRect(TRect& Rect) override;

private:
    void SetExclude(bool& Field, bool Value);
    bool FExcludeTitle = false;
    bool FExcludeIndicator = false;
    bool FExcludeFooter = false;
};

class TGridTreeViewParamsQz : public TPersistent {
    T_CLASS(TGridTreeViewParamsQz, TPersistent)
public:
    explicit TGridTreeViewParamsQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    TTreeViewGlyphStyleQz GetGlyphStyle() const { return FGlyphStyle; }
    void SetGlyphStyle(TTreeViewGlyphStyleQz Value);
    // The global style's default for tvgsDefaultQz.
    TTreeViewGlyphStyleQz GetActualGlyphStyle() const;
    bool GetShowTreeLines() const { return FShowTreeLines; }
    void SetShowTreeLines(bool Value);

private:
    TCustomDBGridQz* FGrid;
    TTreeViewGlyphStyleQz FGlyphStyle = tvgsDefaultQz;
    bool FShowTreeLines = true;
};

class TDBGridQzIndicatorTitle : public TPersistent {
    T_CLASS(TDBGridQzIndicatorTitle, TPersistent)
public:
    explicit TDBGridQzIndicatorTitle(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    // A change repaints the top-left cell.
    bool GetShowDropDownSign() const { return FShowDropDownSign; }
    void SetShowDropDownSign(bool Value);
    bool GetTitleButton() const { return FTitleButton; }
    void SetTitleButton(bool Value) { FTitleButton = Value; }
    bool GetUseGlobalMenu() const { return FUseGlobalMenu; }
    void SetUseGlobalMenu(bool Value) { FUseGlobalMenu = Value; }

    // Forgets a freed menu.
    void ComponentRemoved(TComponent* AComponent);

private:
    TCustomDBGridQz* FGrid;
    TPopupMenu* FDropdownMenu = nullptr;
    bool FShowDropDownSign = false;
    bool FTitleButton = false;
    bool FUseGlobalMenu = true;
};

class TDBGridQzPopupMenuParams : public TPersistent {
    T_CLASS(TDBGridQzPopupMenuParams, TPersistent)
public:
    explicit TDBGridQzPopupMenuParams(TCustomDBGridQz* Grid) : FGrid(Grid) {}
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override;

    bool BuildMenuOnPopup = false;
    bool UseGlobalMenu = false;
    bool UseIndicatorMenu = false;

private:
    TCustomDBGridQz* FGrid;
};

// ---------------------------------------------------------------------------
// The grid's footer sum list: inactive until switched on; it recomputes
// only for a grid that is not loading.

class TDBGridQzSumList : public TDBSumListProducer {
    T_CLASS(TDBGridQzSumList, TDBSumListProducer)
public:
    explicit TDBGridQzSumList(TCustomDBGridQz* Grid);
    void SetActive(bool Value) { ChangeActive(Value); }
    void RecomputeSums() override;

private:
    TCustomDBGridQz* FGrid;
};

// ---------------------------------------------------------------------------
// The text an open, empty data set shows in the middle of the grid.

class TGridEmptyDataInfoQz : public TPersistent {
    T_CLASS(TGridEmptyDataInfoQz, TPersistent)
public:
    // A copy of the grid's font in clGray.
    explicit TGridEmptyDataInfoQz(TCustomDBGridQz* Grid);
    ~TGridEmptyDataInfoQz() override;
    static void PublishProperties(TPropPublisher& p);
    TPersistent* GetOwner() const override;
    void Assign(TPersistent* Source) override;

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    TFont* GetFont() const { return FFont.get(); }
    // A font set here stops following the grid's: ParentFont becomes False.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool IsFontStored() const { return !FParentFont; }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    String GetText() const { return FText; }
    void SetText(const String& Value);

    // With ParentFont: the grid font's size, name and character set.
    void RefreshDefaultFont();
    // Text, else "<No Records>".
    String GetDisplayText() const;
    // Active, a display text, and an active, empty data set.
    bool IsShowing();
    // The text in a box centred in the grid's cells.
    void Paint();

private:
    void FontChanged(TObject* Sender);

    TCustomDBGridQz* FGrid;
    bool FActive = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    String FText;
    bool FRefreshingFont = false;
};
