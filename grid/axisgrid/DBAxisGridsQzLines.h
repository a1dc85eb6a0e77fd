// The axis grid's line parameters.
#pragma once

#include "DBAxisGridsQzBars.h"

// Line parameters of the axis grid. The data grid's class answers the two
// line defaults and the actual colour scheme; here they raise.

enum TDBGridLinesColorSchemeQz : Byte { glcsDefaultQz, glcsClassicQz, glcsFlatQz, glcsThemedQz };
enum TDrawEmptySpaceStyle : Byte { dessNonQz, dessSolidQz, dessGradiendQz };

// "No colour": no line is drawn.
constexpr TColor clNoneQz = TColor(0x1FFFFFFF);

class TDBAxisGridLineParamsQz : public TGridLineColorsQz {
    T_CLASS(TDBAxisGridLineParamsQz, TGridLineColorsQz)
public:
    explicit TDBAxisGridLineParamsQz(TCustomDBAxisGridQz* Grid);

    // The stored value when stored, else the default.
    bool GetDataHorzLines();
    bool GetDataHorzLinesStored() const { return FDataHorzLinesStored; }
    bool GetDataVertLines();
    bool GetDataVertLinesStored() const { return FDataVertLinesStored; }
    bool GetGridBoundaries() const { return FGridBoundaries; }
    TDBGridLinesColorSchemeQz GetColorScheme() const { return FColorScheme; }
    TDrawEmptySpaceStyle GetVertEmptySpaceStyle() const { return FVertEmptySpaceStyle; }
    TColor GetStoredDataBoundaryColor() const { return FDataBoundaryColor; }
    void SetDataBoundaryColor(TColor Value);

    // The virtual operations, in their fixed order. Every setter stores a
    // changed value and repaints the grid; a stored-flag change copies the
    // default into the value.
    virtual bool DefaultDataHorzLines();
    virtual bool DefaultDataVertLines();
    virtual void SetDataHorzLines(bool Value);
    virtual void SetDataHorzLinesStored(bool Value);
    virtual void SetDataVertLines(bool Value);
    virtual void SetDataVertLinesStored(bool Value);
    virtual void SetGridBoundaries(bool Value);
    virtual void SetColorScheme(TDBGridLinesColorSchemeQz Value);
    virtual void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value);
    virtual TDBGridLinesColorSchemeQz GetActualColorScheme();
    // DataBoundaryColor when assigned; else the dark colour when the data
    // line colours agree (and are a colour), else the darker of the two.
    virtual TColor GetDataBoundaryColor();

    TColor GetDarkColor() override;
    TColor GetBrightColor() override;
    TColor GetContraRowsAreaColor() override;

private:
    void SetStoredLines(bool& Lines, bool& Stored, bool Value);
    void SetLinesStored(bool& Lines, bool& Stored, bool Value, bool (TDBAxisGridLineParamsQz::*Default)());
    template <class T>
    void SetAndRepaint(T& Field, const T& Value);

    TCustomDBAxisGridQz* FAxisGrid;
    TDBGridLinesColorSchemeQz FColorScheme = glcsDefaultQz;
    TColor FDataBoundaryColor = clDefault;
    bool FDataHorzLines = false;
    bool FDataHorzLinesStored = false;
    bool FDataVertLines = false;
    bool FDataVertLinesStored = false;
    bool FGridBoundaries = false;
    TDrawEmptySpaceStyle FVertEmptySpaceStyle = dessGradiendQz;
};
