// The axis grid's line parameters.
#include "DBAxisGridsQzLines.h"
#include "DBAxisGridsQzGrid.h"

#include "Themes.h"

// Resolves how an axis grid draws its data lines: whether they show and in which colours. Each
// data line setting is a value paired with a stored flag; the value counts when the flag is on,
// otherwise a virtual default is asked. Colours run the same way, from an assigned colour to one
// derived from the actual scheme. The two defaults and the scheme raise here, so a descendant has
// to answer them before the getters that lean on them can work. Setters change the field first and
// then invalidate the grid.
TDBAxisGridLineParamsQz::TDBAxisGridLineParamsQz(TCustomDBAxisGridQz* Grid)
    : TGridLineColorsQz(Grid), FAxisGrid(Grid)
{
}

bool TDBAxisGridLineParamsQz::GetDataHorzLines()
{
    return FDataHorzLinesStored ? FDataHorzLines : DefaultDataHorzLines();
}

bool TDBAxisGridLineParamsQz::GetDataVertLines()
{
    return FDataVertLinesStored ? FDataVertLines : DefaultDataVertLines();
}

void TDBAxisGridLineParamsQz::SetStoredLines(bool& Lines, bool& Stored, bool Value)
{
    // An equal value still counts as a change while the flag is off: setting false over an
    // unstored false turns the flag on and pins the value against the default.
    if (Stored && Lines == Value)
        return;
    Stored = true;
    Lines = Value;
    FAxisGrid->Invalidate();
}

void TDBAxisGridLineParamsQz::SetLinesStored(bool& Lines, bool& Stored, bool Value,
                                             bool (TDBAxisGridLineParamsQz::*Default)())
{
    if (Stored == Value)
        return;
    // The default is read before the flag flips, so if it raises both fields keep their old state.
    // The member pointer still dispatches virtually and reaches a descendant's override. This runs
    // in both directions, so turning the flag off also drops the assigned value.
    Lines = (this->*Default)();
    Stored = Value;
    FAxisGrid->Invalidate();
}

template <class T>
void TDBAxisGridLineParamsQz::SetAndRepaint(T& Field, const T& Value)
{
    if (Field == Value)
        return;
    Field = Value;
    FAxisGrid->Invalidate();
}

bool TDBAxisGridLineParamsQz::DefaultDataHorzLines()
{
    throw Exception(QStringLiteral("Realize DefaultDataHorzLines in an inherited class"));
}

bool TDBAxisGridLineParamsQz::DefaultDataVertLines()
{
    throw Exception(QStringLiteral("Realize DefaultDataVertLines in an inherited class"));
}

void TDBAxisGridLineParamsQz::SetDataHorzLines(bool Value)
{
    SetStoredLines(FDataHorzLines, FDataHorzLinesStored, Value);
}

void TDBAxisGridLineParamsQz::SetDataHorzLinesStored(bool Value)
{
    SetLinesStored(FDataHorzLines, FDataHorzLinesStored, Value, &TDBAxisGridLineParamsQz::DefaultDataHorzLines);
}

void TDBAxisGridLineParamsQz::SetDataVertLines(bool Value)
{
    SetStoredLines(FDataVertLines, FDataVertLinesStored, Value);
}

void TDBAxisGridLineParamsQz::SetDataVertLinesStored(bool Value)
{
    SetLinesStored(FDataVertLines, FDataVertLinesStored, Value, &TDBAxisGridLineParamsQz::DefaultDataVertLines);
}

void TDBAxisGridLineParamsQz::SetGridBoundaries(bool Value) { SetAndRepaint(FGridBoundaries, Value); }
void TDBAxisGridLineParamsQz::SetColorScheme(TDBGridLinesColorSchemeQz Value) { SetAndRepaint(FColorScheme, Value); }

void TDBAxisGridLineParamsQz::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value)
{
    SetAndRepaint(FVertEmptySpaceStyle, Value);
}

void TDBAxisGridLineParamsQz::SetDataBoundaryColor(TColor Value) { SetAndRepaint(FDataBoundaryColor, Value); }

TDBGridLinesColorSchemeQz TDBAxisGridLineParamsQz::GetActualColorScheme()
{
    throw Exception(QStringLiteral("Realize GetActualColorScheme in an inherited class"));
}

TColor TDBAxisGridLineParamsQz::GetDataBoundaryColor()
{
    if (FDataBoundaryColor != clDefault)
        return FDataBoundaryColor;
    const TColor vert = GetDataVertColor();
    const TColor horz = GetDataHorzColor();
    // Two equal colours leave no darker one to pick, so the dark colour marks the edge. If both
    // are clNoneQz the test fails and DarkerColor decides.
    if (vert == horz && vert != clNoneQz)
        return GetDarkColor();
    return DarkerColor(vert, horz);
}

TColor TDBAxisGridLineParamsQz::GetBrightColor()
{
    // The scheme is asked last, so an assigned bright colour or themes being off never reaches the
    // raising base method.
    if (BrightColor == clDefault && ThemesEnabledQz() && GetActualColorScheme() == glcsThemedQz)
        return clBtnFace;
    return TGridLineColorsQz::GetBrightColor();
}

// Themes are off on this platform, so the dark colour follows the scheme
// table; with themes on the header's edge colour of the theme services
// would stand for the themed scheme.
TColor TDBAxisGridLineParamsQz::GetDarkColor()
{
    if (DarkColor != clDefault)
        return TGridLineColorsQz::GetDarkColor();
    const TDBGridLinesColorSchemeQz scheme = GetActualColorScheme();
    if (ThemesEnabledQz() && scheme == glcsThemedQz)
        return TColor(ThemeServices()->GetHeaderEdgeFillColor());
    switch (scheme) {
    case glcsFlatQz: return TColor(8421504);
    case glcsThemedQz: return TColor(12109771);
    case glcsClassicQz:
        if (ThemesEnabledQz())
            return cl3DDkShadow;
        return clBlack;
    // Takes glcsDefaultQz, should the actual scheme still be unresolved.
    default: return clBlack;
    }
}

TColor TDBAxisGridLineParamsQz::GetContraRowsAreaColor()
{
    return TGridLineColorsQz::GetContraRowsAreaColor();
}
