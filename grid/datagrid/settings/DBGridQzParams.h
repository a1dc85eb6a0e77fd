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

// A value that follows its source until it is set, as TStoredValueQz does,
// knowing its source and the notice a change sends: every setting and
// every change of the Stored companion send it.
template <class T>
class TFollowingValueQz {
public:
    TFollowingValueQz(T Initial, std::function<T()> Source, std::function<void()> Changed)
        : FValue(Initial), FSource(std::move(Source)), FChanged(std::move(Changed))
    {
    }
    // The source is asked only while the value follows it.
    T Get() const { return FValue.IsStored() ? FValue.Get(T()) : FSource(); }
    void Set(T Value)
    {
        FValue.Set(Value);
        FChanged();
    }
    bool IsStored() const { return FValue.IsStored(); }
    void SetStored(bool Value)
    {
        if (FValue.SetStored(Value, FSource()))
            FChanged();
    }
    // Takes Source's value where it has one of its own.
    void Assign(const TFollowingValueQz& Source)
    {
        if (Source.IsStored())
            Set(Source.Get());
    }

private:
    TStoredValueQz<T> FValue;
    std::function<T()> FSource;
    std::function<void()> FChanged;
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
class TDBGridFixedCellsParamsQz : public TDBGridSettingsQz {
    T_CLASS(TDBGridFixedCellsParamsQz, TDBGridSettingsQz)
public:
    explicit TDBGridFixedCellsParamsQz(TCustomDBGridQz* Grid);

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
    bool GetHorzLines() const { return FHorzLines.Get(); }
    void SetHorzLines(bool Value) { FHorzLines.Set(Value); }
    bool GetHorzLinesStored() const { return FHorzLines.IsStored(); }
    void SetHorzLinesStored(bool Value) { FHorzLines.SetStored(Value); }
    TColor GetVertLineColor() const { return FVertLineColor; }
    void SetVertLineColor(TColor Value);
    bool GetVertLines() const { return FVertLines.Get(); }
    void SetVertLines(bool Value) { FVertLines.Set(Value); }
    bool GetVertLinesStored() const { return FVertLines.IsStored(); }
    void SetVertLinesStored(bool Value) { FVertLines.SetStored(Value); }

protected:
    // HorzLineColor, HorzLines and HorzLinesStored; the same for the
    // vertical lines.
    static void PublishHorzLines(TPropPublisher& p);
    static void PublishVertLines(TPropPublisher& p);
    // Copies the fill style and the lines of Source.
    void AssignCells(const TDBGridFixedCellsParamsQz& Source);
    // The fill style the grid draws with, by its 3D option for this part.
    TGridCellFillStyleQz ResolvedFillStyle(TDBGridQzOption Option3D, bool TitleRule) const;
    // The lines were switched on or off: a repaint.
    virtual void LinesChanged();

private:
    TGridCellFillStyleQz FFillStyle = cfstDefaultQz;
    TColor FHorzLineColor = clDefault;
    TFollowingValueQz<bool> FHorzLines;
    TColor FVertLineColor = clDefault;
    TFollowingValueQz<bool> FVertLines;
};

// What the titles and the footer add: a font that follows the grid's
// until it is changed, and the height of their rows.
class TDBGridTextCellsParamsQz : public TDBGridFixedCellsParamsQz {
    T_CLASS(TDBGridTextCellsParamsQz, TDBGridFixedCellsParamsQz)
public:
    // FontChanged hears a change of the font by the user.
    TDBGridTextCellsParamsQz(TCustomDBGridQz* Grid, std::function<void()> FontChanged);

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

protected:
    // Copies the font, ParentFont and the row sizes of Source.
    void AssignText(const TDBGridTextCellsParamsQz& Source);

private:
    TDBGridParamsFontQz FFont;
    Integer FRowHeight = 0;
    Integer FRowLines = 0;
};

class TDBGridTitleParamsQz : public TDBGridTextCellsParamsQz {
    T_CLASS(TDBGridTitleParamsQz, TDBGridTextCellsParamsQz)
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
    TColor GetColor() const { return FColor.Get(); }
    void SetColor(TColor Value) { FColor.Set(Value); }
    bool GetColorStored() const { return FColor.IsStored(); }
    void SetColorStored(bool Value) { FColor.SetStored(Value); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetMultiTitle() const { return FMultiTitle; }
    void SetMultiTitle(bool Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    TColor GetSecondColor() const { return FSecondColor.Get(); }
    void SetSecondColor(TColor Value) { FSecondColor.Set(Value); }
    bool GetSecondColorStored() const { return FSecondColor.IsStored(); }
    void SetSecondColorStored(bool Value) { FSecondColor.SetStored(Value); }
    TSortMarkerStyleQz GetSortMarkerStyle() const { return FSortMarkerStyle.Get(); }
    void SetSortMarkerStyle(TSortMarkerStyleQz Value) { FSortMarkerStyle.Set(Value); }
    bool GetSortMarkerStyleStored() const { return FSortMarkerStyle.IsStored(); }
    void SetSortMarkerStyleStored(bool Value) { FSortMarkerStyle.SetStored(Value); }
    Integer GetVTitleMargin() const { return FVTitleMargin; }
    void SetVTitleMargin(Integer Value);

    // Forgets a freed image list or menu.
    void ComponentRemoved(TComponent* AComponent);

private:
    TSortMarkerStyleQz DefaultSortMarkerStyle() const;
    // The title lines relayout multi-titles, else repaint.
    void LinesChanged() override;

    bool FBorderInFillStyle = false;
    // The grid's fixed colour until set; the grid asks back for a stored one.
    TFollowingValueQz<TColor> FColor;
    TCustomImageList* FImages = nullptr;
    bool FMultiTitle = false;
    TPopupMenu* FPopupMenu = nullptr;
    TFollowingValueQz<TColor> FSecondColor;
    TFollowingValueQz<TSortMarkerStyleQz> FSortMarkerStyle;
    Integer FVTitleMargin = 10;
};

class TDBGridIndicatorParamsQz : public TDBGridFixedCellsParamsQz {
    T_CLASS(TDBGridIndicatorParamsQz, TDBGridFixedCellsParamsQz)
public:
    explicit TDBGridIndicatorParamsQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor.Get(); }
    void SetColor(TColor Value) { FColor.Set(Value); }
    bool GetColorStored() const { return FColor.IsStored(); }
    void SetColorStored(bool Value) { FColor.SetStored(Value); }
    Integer GetRecNoShowStep() const { return FRecNoShowStep; }
    void SetRecNoShowStep(Integer Value);

private:
    // The grid's fixed colour until set.
    TFollowingValueQz<TColor> FColor;
    Integer FRecNoShowStep = 1;
};

class TDBGridFooterParamsQz : public TDBGridTextCellsParamsQz {
    T_CLASS(TDBGridFooterParamsQz, TDBGridTextCellsParamsQz)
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
    // The content heights of the footer rows, one entry per row; empty
    // until the grid's footer layout computes them.
    std::vector<Integer> RowHeights;

private:
    TColor FColor = clDefault;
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

class TGridTreeViewParamsQz : public TDBGridSettingsQz {
    T_CLASS(TGridTreeViewParamsQz, TDBGridSettingsQz)
public:
    using TDBGridSettingsQz::TDBGridSettingsQz;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    TTreeViewGlyphStyleQz GetGlyphStyle() const { return FGlyphStyle; }
    void SetGlyphStyle(TTreeViewGlyphStyleQz Value);
    // The global style's default for tvgsDefaultQz.
    TTreeViewGlyphStyleQz GetActualGlyphStyle() const;
    bool GetShowTreeLines() const { return FShowTreeLines; }
    void SetShowTreeLines(bool Value);

private:
    TTreeViewGlyphStyleQz FGlyphStyle = tvgsDefaultQz;
    bool FShowTreeLines = true;
};

class TDBGridQzIndicatorTitle : public TDBGridSettingsQz {
    T_CLASS(TDBGridQzIndicatorTitle, TDBGridSettingsQz)
public:
    using TDBGridSettingsQz::TDBGridSettingsQz;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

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
    TPopupMenu* FDropdownMenu = nullptr;
    bool FShowDropDownSign = false;
    bool FTitleButton = false;
    bool FUseGlobalMenu = true;
};

class TDBGridQzPopupMenuParams : public TDBGridSettingsQz {
    T_CLASS(TDBGridQzPopupMenuParams, TDBGridSettingsQz)
public:
    using TDBGridSettingsQz::TDBGridSettingsQz;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    bool BuildMenuOnPopup = false;
    bool UseGlobalMenu = false;
    bool UseIndicatorMenu = false;
};

// ---------------------------------------------------------------------------
// The grid's footer sum list: inactive until switched on; it recomputes
// only for a grid that is not loading.

class TDBGridQzSumList : public TDBSumListProducer {
    T_CLASS(TDBGridQzSumList, TDBSumListProducer)
public:
    explicit TDBGridQzSumList(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    void SetActive(bool Value) { ChangeActive(Value); }
    void RecomputeSums() override;

private:
    TCustomDBGridQz* FGrid;
};

// ---------------------------------------------------------------------------
// The text an open, empty data set shows in the middle of the grid.

class TGridEmptyDataInfoQz : public TEmptyDataInfoQz {
    T_CLASS(TGridEmptyDataInfoQz, TEmptyDataInfoQz)
public:
    // A copy of the grid's font in clGray.
    explicit TGridEmptyDataInfoQz(TCustomDBGridQz* Grid);
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    // Text, else "<No Records>".
    String GetDisplayText() const;
    // Active, a display text, and an active, empty data set.
    bool IsShowing();
    // The text in a box centred in the grid's cells.
    void Paint();

private:
    TCustomDBGridQz* FGrid;
    bool FActive = false;
};
