// The data grid's drawing style: selection colours, fixed-cell frames and
// sort-marker glyphs for every registered grid.
#include "DBGridQzStyle.h"
#include "DBGridQzGrid.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"
#include "DBAxisGridsQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include "UtilityWindows.h"

// The style that grids fall back to through AttachGlobalStyle. It may be null, and the destructor
// of the style it points to clears it.
TDBGridQzStyle* DBGridDefaultStyle = nullptr;

namespace {

// The screen's colour count as last read; -1 for more than 256 colours.
Integer ScreenColorCount = -1;

// Nesting depth of StartWaitCursor calls; SavedCursor is meaningful while this is above zero.
Integer WaitCursorLevel = 0;
TCursor SavedCursor = crDefault;

// Marks "no line": PaintFixedCellFrame compares the horizontal line colour with it and then draws
// no line and takes no row off the content.
constexpr TColor NoLineColor = TColor(0x1FFFFFFF);

void DrawLine(TCustomDBGridQz* Grid, TColor Color, TPoint From, TPoint To)
{
    // The pen colour is not put back, so code that draws afterwards must set its own.
    Grid->GetCanvas()->GetPen()->SetColor(Color);
    const TPoint points[2] = {From, To};
    Grid->Polyline(points, 1);
}

// The 3D edges of a framed cell, and what they take off the content.
void DrawFrame3D(TCustomDBGridQz* Grid, TCanvas* Canvas, TRect& Content, const TDBGridCellFrameParamsQz& P)
{
    // Flat grids and gradient fills get no raised edge.
    const bool raised = !Grid->GetFlat() && P.FillStyle != cfstGradientQz;
    Canvas->GetBrush()->SetColor(P.Color);
    // With a border on either side just the top and bottom rows come off here. The side columns
    // are left to FillFrameBackground or DrawUnfilledBorders, which run next and take them off
    // themselves.
    if (P.HorzBorder || P.VertBorder) {
        Grid->DrawCellEdges(Canvas, Content, !raised, false, false, P.Down);
        Content.Top += 1;
        Content.Bottom -= 1;
        return;
    }
    // Without borders the left column goes too, and the right one when raised or solid. A raised
    // content of 0,0,20,10 (left, top, right, bottom) ends as 1,1,19,9; with a gradient fill the
    // right edge stays at 20.
    Grid->DrawCellEdges(Canvas, Content, !raised, raised, true, P.Down);
    Content.Top += 1;
    Content.Bottom -= 1;
    Content.Left += 1;
    if (raised) {
        Content.Right -= 1;
    } else if (P.FillStyle == cfstSolidQz) {
        // No raised edge covers the right column here, so it is painted in the cell colour before
        // it leaves the content.
        DrawLine(Grid, P.Color, Point(Content.Right - 1, Content.Top), Point(Content.Right - 1, Content.Bottom));
        Content.Right -= 1;
    }
}

void FillFrameBackground(TCustomDBGridQz* Grid, TRect& Content, const TDBGridCellFrameParamsQz& P)
{
    const bool flatLook = Grid->GetFlat() || P.FillStyle == cfstGradientQz;
    // The fill comes first because the separator and highlight lines below are drawn on top of it.
    Grid->DrawThemedElement(P.FillStyle, Content, P.SecondColor, false, false, TRect(), P.Selected, P.Down);
    if (P.VertBorder) {
        // The separator stops 2 pixels short of the top and bottom, so the fill shows at both
        // ends.
        DrawLine(Grid, P.VertLineColor, Point(Content.Right - 1, Content.Top + 2),
                 Point(Content.Right - 1, Content.Bottom - 2));
        Content.Right -= 1;
    }
    if ((P.HorzBorder || P.VertBorder) && P.Draw3D && !flatLook)
        DrawLine(Grid, clBtnHighlight, Point(Content.Left, Content.Top + 2), Point(Content.Left, Content.Bottom - 2));
    // The side margins come off whether or not a line was drawn. For a flat cell from 0 to 20 with
    // a vertical border and no 3D, the separator leaves 0 to 19, this step 1 to 18, and the flat
    // look 2 to 17.
    Content.Left += 1;
    Content.Right -= 1;
    if (flatLook) {
        Content.Right -= 1;
        if (!P.Draw3D)
            Content.Left += 1;
    }
}

void DrawUnfilledBorders(TCustomDBGridQz* Grid, TRect& Content, const TDBGridCellFrameParamsQz& P)
{
    // The background is not filled in this mode, so the 2-pixel gaps above and below the separator
    // are painted in the cell colour by hand. The result matches the shortened separator of a
    // filled cell, while the interior stays untouched.
    if (P.VertBorder) {
        const Integer x = Content.Right - 1;
        DrawLine(Grid, P.Color, Point(x, Content.Top), Point(x, Content.Top + 2));
        DrawLine(Grid, P.Color, Point(x, Content.Bottom - 2), Point(x, Content.Bottom));
        DrawLine(Grid, P.VertLineColor, Point(x, Content.Top + 2), Point(x, Content.Bottom - 2));
        Content.Right -= 1;
    }
    // A cell without borders gives up no further pixels here.
    if (!(P.VertBorder || P.HorzBorder))
        return;
    const Integer x = Content.Left;
    // The left column is painted in one piece in the cell colour, unless the cell is 3D, not flat
    // and not gradient filled; then a highlight runs between two 2-pixel ends.
    if (!P.Draw3D || Grid->GetFlat() || P.FillStyle == cfstGradientQz) {
        DrawLine(Grid, P.Color, Point(x, Content.Top), Point(x, Content.Bottom));
    } else {
        DrawLine(Grid, P.Color, Point(x, Content.Top), Point(x, Content.Top + 2));
        DrawLine(Grid, P.Color, Point(x, Content.Bottom - 2), Point(x, Content.Bottom));
        DrawLine(Grid, clBtnHighlight, Point(x, Content.Top + 2), Point(x, Content.Bottom - 2));
    }
    Content.Left += 1;
}

} // namespace

TDBGridQzStyle* GetDBGridDefaultStyle()
{
    return DBGridDefaultStyle;
}

TDBGridQzStyle::TDBGridQzStyle(TComponent* AOwner) : TComponent(AOwner)
{
    // The style is not a visual control, so it needs a window of its own to receive
    // WM_SYSCOLORCHANGE.
    FUtilityWindow = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
    // Reads the depth once up front, since the window reports later changes and not the current
    // state.
    UpdateColorDepth();
}

TDBGridQzStyle::~TDBGridQzStyle()
{
    // The window goes first, so that no message can reach WndProc while the rest is torn down.
    DeallocateHWnd(FUtilityWindow);
    // This must happen before the grids are detached. SetStyle(nullptr) leads to
    // AttachGlobalStyle, which returns at once when the grid's style is the default one; the grid
    // would then stay in FGrids and the loop below would not end.
    if (DBGridDefaultStyle == this)
        DBGridDefaultStyle = nullptr;
    // Detaching a grid calls RemoveGrid on this style, which shortens FGrids. Grids move to the
    // default style if another one is set, else they are left without a style.
    while (!FGrids.empty())
        FGrids.back()->SetStyle(nullptr);
}

void TDBGridQzStyle::PublishProperties(TPropPublisher& p)
{
    p.Add("LuminateSelection", &TDBGridQzStyle::GetLuminateSelection, &TDBGridQzStyle::SetLuminateSelection)
        .Default(1);
    // No default is declared, because the effective default is worked out at run time by
    // GetDefaultIsDrawFocusRect.
    p.Add("IsDrawFocusRect", &TDBGridQzStyle::GetIsDrawFocusRect, &TDBGridQzStyle::SetIsDrawFocusRect);
    p.Add("InTitleFitlerButtonStyle", &TDBGridQzStyle::GetInTitleFitlerButtonStyle,
          &TDBGridQzStyle::SetInTitleFitlerButtonStyle)
        .Default(ebsDropDownQz);
    p.Add("ThemeTitleFillElement", &TDBGridQzStyle::GetThemeTitleFillElement,
          &TDBGridQzStyle::SetThemeTitleFillElement)
        .Default(gtfeHeaderItemQz);
    // Published through the Value getter and not through GetSelectionColor, which turns clDefault
    // into a system colour and would hide that the property is at its default.
    p.Add("SelectionColor", &TDBGridQzStyle::GetSelectionColorValue, &TDBGridQzStyle::SetSelectionColor)
        .TypeName("TColor")
        .Default(clDefault);
    p.Add("SelectionFontColor", &TDBGridQzStyle::GetSelectionFontColorValue, &TDBGridQzStyle::SetSelectionFontColor)
        .TypeName("TColor")
        .Default(clDefault);
    p.Add("SelectionInactiveColor", &TDBGridQzStyle::GetSelectionInactiveColorValue,
          &TDBGridQzStyle::SetSelectionInactiveColor)
        .TypeName("TColor")
        .Default(clDefault);
    p.Add("SortMarkerStyle", &TDBGridQzStyle::GetSortMarkerStyle, &TDBGridQzStyle::SetSortMarkerStyle)
        .Default(smstDefaultQz);
    // A negative offset stands for the built-in 3 pixels; see GetActualDataCellHorzOffset.
    p.Add("DataCellHorzOffset", &TDBGridQzStyle::GetDataCellHorzOffset, &TDBGridQzStyle::SetDataCellHorzOffset)
        .Default(-1);
    p.Add("GradientEnabledInClassicTheme", &TDBGridQzStyle::GetGradientEnabledInClassicTheme,
          &TDBGridQzStyle::SetGradientEnabledInClassicTheme)
        .Default(0);
    p.Add("DefaultSortMarkerStyle", &TDBGridQzStyle::GetDefaultSortMarkerStyle,
          &TDBGridQzStyle::SetDefaultSortMarkerStyle)
        .Default(smstFrameQz);
    p.Add("StartLoadingStatusRenderDuration", &TDBGridQzStyle::GetStartLoadingStatusRenderDuration,
          &TDBGridQzStyle::SetStartLoadingStatusRenderDuration)
        .Default(300);
    p.Add("FinishLoadingStatusRenderDuration", &TDBGridQzStyle::GetFinishLoadingStatusRenderDuration,
          &TDBGridQzStyle::SetFinishLoadingStatusRenderDuration)
        .Default(500);
    p.Event("OnGetSubtitleRowColor", "TDBGridQzGetColorEvent", &TDBGridQzStyle::OnGetSubtitleRowColor);
}

// ---- Registered grids --------------------------------------------------------

void TDBGridQzStyle::AddGrid(TCustomDBGridQz* Grid)
{
    // A grid is listed once at most, so it gets one notification per change.
    if (!HasGrid(Grid))
        FGrids.push_back(Grid);
}

bool TDBGridQzStyle::HasGrid(TCustomDBGridQz* Grid) const
{
    return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

void TDBGridQzStyle::RemoveGrid(TCustomDBGridQz* Grid)
{
    // Does nothing for a grid that is not listed.
    std::erase(FGrids, Grid);
}

void TDBGridQzStyle::NotifyGrids()
{
    // Walks a copy, because a grid that changes its style inside DrawStyleChanged would alter
    // FGrids and invalidate the iteration.
    for (TCustomDBGridQz* grid : std::vector<TCustomDBGridQz*>(FGrids))
        grid->DrawStyleChanged();
}

// ---- Settings ------------------------------------------------------------------

void TDBGridQzStyle::SetLuminateSelection(bool Value)
{
    // An unchanged value returns early and spares the registered grids a redraw; the setters below
    // do the same.
    if (Value == FLuminateSelection)
        return;
    FLuminateSelection = Value;
    NotifyGrids();
}

void TDBGridQzStyle::SetSelectionColor(TColor Value)
{
    if (Value == FSelectionColor)
        return;
    FSelectionColor = Value;
    NotifyGrids();
}

void TDBGridQzStyle::SetSelectionFontColor(TColor Value)
{
    if (Value == FSelectionFontColor)
        return;
    FSelectionFontColor = Value;
    NotifyGrids();
}

void TDBGridQzStyle::SetSortMarkerStyle(TSortMarkerStyleQz Value)
{
    if (Value == FSortMarkerStyle)
        return;
    FSortMarkerStyle = Value;
    NotifyGrids();
}

void TDBGridQzStyle::SetGradientEnabledInClassicTheme(bool Value)
{
    if (Value == FGradientEnabledInClassicTheme)
        return;
    FGradientEnabledInClassicTheme = Value;
    NotifyGrids();
}

bool TDBGridQzStyle::GetIsDrawFocusRect()
{
    // Until a value is assigned, the result follows the default draw style and can change with it.
    return FIsDrawFocusRectAssigned ? FIsDrawFocusRect : GetDefaultIsDrawFocusRect();
}

void TDBGridQzStyle::SetIsDrawFocusRect(bool Value)
{
    // Compared with the effective value before the assigned flag is set; afterwards the getter
    // would return the stored field instead. If the default is true and true is assigned, no grid
    // is notified, but the value is now pinned and no longer follows the default.
    const bool changed = Value != GetIsDrawFocusRect();
    FIsDrawFocusRectAssigned = true;
    FIsDrawFocusRect = Value;
    if (changed)
        NotifyGrids();
}

bool TDBGridQzStyle::GetDefaultIsDrawFocusRect()
{
    // Without a default draw style the focus rectangle is drawn.
    return GridDefaultDrawStyle ? GridDefaultDrawStyle->GetDrawFocusFrame() : true;
}

// ---- Colour depth --------------------------------------------------------------

bool TDBGridQzStyle::IsHighColorDisplay()
{
    return ScreenColorCount == -1;
}

void TDBGridQzStyle::WndProc(TMessage& Message)
{
    // Just the system colour change is handled here; other messages get the standard treatment.
    if (Message.Msg != WM_SYSCOLORCHANGE) {
        Message.Result = DefWindowProc(FUtilityWindow, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    try {
        UpdateColorDepth();
    } catch (...) {
        // An exception must not travel out of a window procedure into the system, so it is
        // reported here.
        Application->HandleException(this);
    }
}

void TDBGridQzStyle::UpdateColorDepth()
{
    const HDC screen = GetDC(0);
    Integer count = GetDeviceCaps(screen, NUMCOLORS);
    // A depth above 8 bits is normalised to -1, so IsHighColorDisplay needs a single comparison. A
    // count of 256 at 8 bits stays 256, while a positive count such as 20 at 32 bits becomes -1.
    if (count > 1 && GetDeviceCaps(screen, BITSPIXEL) > 8)
        count = -1;
    // A screen context from GetDC has to be given back, or it leaks with each colour change.
    ReleaseDC(0, screen);
    ScreenColorCount = count;
    // Cached button bitmaps may have been made for the earlier system colours, so they are dropped
    // along with the old count.
    ResetButtonsBitmapCache();
}

// ---- Colours ---------------------------------------------------------------------

TColor TDBGridQzStyle::MixLightColor(TColor Color1, TColor Color2, bool Contrast)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::MixLightColor(Color1, Color2, Contrast);
}

TColor TDBGridQzStyle::NearestColor(TCustomDBGridQz* Grid, TColor Color)
{
    // System colours such as clHighlight are symbolic and must become RGB before GDI can match
    // them. The result is the nearest colour that the grid's canvas can show.
    return TColor(GetNearestColor(Grid->GetCanvas()->GetHandle(), COLORREF(ColorToRGB(Color))));
}

TColor TDBGridQzStyle::GetColumnFontColor(TColumnQz* Column)
{
    return Column->GetFont()->GetColor();
}

TColor TDBGridQzStyle::GetColumnColor(TColumnQz* Column)
{
    return Column->GetColor();
}

TColor TDBGridQzStyle::GetSubtitleRowColor(TCustomDBGridQz* Grid)
{
    TColor color = GetDefaultSubtitleRowColor(Grid);
    // The handler receives the default in color and may replace it; if it leaves it alone, the
    // default stands.
    if (OnGetSubtitleRowColor)
        OnGetSubtitleRowColor(Grid, color);
    return color;
}

TColor TDBGridQzStyle::GetDefaultSubtitleRowColor(TCustomDBGridQz* Grid)
{
    return BlendColors(Grid->GetColor(), Grid->GetFixedColor(), 8);
}

TColor TDBGridQzStyle::GetGroupingPanelColor(TCustomDBGridQz* Grid)
{
    return BlendColors(Grid->GetFixedColor(), Grid->GetGridLineColors()->GetBrightColor(), 128);
}

TColor TDBGridQzStyle::GetSelectionColor()
{
    // clDefault is resolved on each call and not stored, so the property keeps its default state
    // and follows the system highlight.
    return FSelectionColor == clDefault ? clHighlight : FSelectionColor;
}

TColor TDBGridQzStyle::GetSelectionFontColor()
{
    return FSelectionFontColor == clDefault ? clHighlightText : FSelectionFontColor;
}

TColor TDBGridQzStyle::GetSelectionInactiveColor()
{
    // The fallback is the grey of the effective selection colour, so a custom SelectionColor
    // changes the inactive shade as well.
    return FSelectionInactiveColor == clDefault ? ColorToGray(GetSelectionColor()) : FSelectionInactiveColor;
}

Integer TDBGridQzStyle::GetActualDataCellHorzOffset()
{
    // Zero is a real offset and is kept; just negative values give 3.
    return FDataCellHorzOffset < 0 ? 3 : FDataCellHorzOffset;
}

TTreeViewGlyphStyleQz TDBGridQzStyle::GetDefaultTreeGlyphStyle()
{
    return ThemesEnabledQz() ? tvgsThemedQz : tvgsClassicQz;
}

void TDBGridQzStyle::GetElementColors(Integer, Integer, TColor& Color1, TColor& Color2, TColor& Color3,
                                      TColor& Color4)
{
    // The two index arguments play no part here: the four colours are the same whatever element is
    // asked for.
    GetCustomElementColors(Color1, Color2, Color3, Color4);
}

void TDBGridQzStyle::GetCustomElementColors(TColor& Color1, TColor& Color2, TColor& Color3, TColor& Color4)
{
    Color1 = Color2 = Color3 = Color4 = NoLineColor;
}

// ---- Highlight of data cells -------------------------------------------------------

bool TDBGridQzStyle::HighlightDataCell(TCustomDBGridQz* Grid, Integer ACol, Integer ARow, Integer DataCol,
                                       Integer DataRow, TGridDrawState State, bool Selected, TColor& Background,
                                       TFont* Font)
{
    // Background is overwritten in steps below, so the incoming colour is kept for the blends that
    // need it. Background and Font are changed in place; State is a copy, so flags added to it
    // stay local.
    const TColor origBackground = Background;
    const TDBGridOptions options = Grid->GetOptions();
    const TDBGridQzOptions optionsQz = Grid->GetOptionsQz();
    const bool rowSelect = options.Contains(dgRowSelect);
    const bool alwaysShow = options.Contains(dgAlwaysShowSelection);
    const bool hotTrack = optionsQz.Contains(dghHotTrack);
    const bool rowHighlight = optionsQz.Contains(dghRowHighlight);
    const bool currentRow = ARow == Grid->GetRow();
    const bool currentColumn = DataCol == Grid->GetSelectedIndex();
    // With row select the whole current row acts as the current cell; otherwise it is the one cell
    // in the selected column.
    const bool currentCell = currentRow && (rowSelect || currentColumn);
    const TGridCoord hot = Grid->GetHotTrackCell();
    const bool onHotRow = hot.Row == ARow;

    // 1-2: whether the cell is highlighted.
    bool highlight = Grid->GetDataLink()->GetActive() && Selected;
    bool focusHighlight = false;
    if (highlight) {
        // The flag is set so that IsThemedSelectionState below sees a selected cell too.
        State.Include(gdSelected);
    } else {
        focusHighlight = Grid->Focused() && optionsQz.Contains(dghHighlightFocus) && !Grid->IsFilterEditing();
        const bool editorFocused = Grid->GetInplaceEditor() && Grid->GetInplaceEditor()->Focused();
        // With row highlight and no selection of its own kind active, the other cells of the
        // current row are treated as selected. The current column is left out here, since its
        // state comes from the caller.
        if (rowHighlight && Grid->GetTopDataOffset() + DataRow == Grid->GetRow() &&
            Grid->GetSelectionType() == gstNon && !currentColumn && (focusHighlight || alwaysShow || editorFocused)) {
            focusHighlight = true;
            State.Include(gdSelected);
        }
        // While the layout is locked the highlight is held back, except with row select.
        const bool shown = (alwaysShow || focusHighlight) && (!Grid->IsLayoutLocked() || rowSelect);
        // A cell without the selected flag can still be highlighted, but just in the current row
        // under row select.
        highlight = State.Contains(gdSelected) ? shown : currentRow && rowSelect && shown;
    }

    // 3-4: the selection colours.
    const bool themed = Grid->IsThemedSelectionState(ACol, ARow, State, DataRow, DataCol);
    TColor sb = GetSelectionColor();
    TColor sf = GetSelectionFontColor();
    // Themed selection on Windows version 6 or later replaces the strong colours: a selected cell
    // is tinted with the selection colour, another keeps its background, and the text takes the
    // window text colour instead of the highlight text.
    if (themed && CheckWin32Version(6)) {
        sb = Selected ? BlendColors(Background, GetSelectionColor(), 85.33) : origBackground;
        sf = clWindowText;
    }
    const bool highColor = IsHighColorDisplay();
    const bool searching = Grid->GetSearchingState();
    // Captures Background by reference, so it has to be called after the branch has set its base
    // colour.
    auto hotRowBlend = [&] {
        if (hotTrack && onHotRow && (hot.Col == ACol || rowSelect))
            Background = BlendColors(Background, MixLightColor(Background, sb, true), 170.67);
    };
    if (highlight) {
        if (Grid->ContainsFocus()) {
            // The current cell of a focused grid takes the full selection colours, unless a search
            // is running.
            if (currentCell && !searching) {
                Background = sb;
                Font->SetColor(sf);
            } else {
                // The remaining highlighted cells keep their own font colour and just get a
                // lighter mix, which needs more than 256 colours.
                if (FLuminateSelection && highColor) {
                    if (!currentCell) {
                        Background = NearestColor(Grid, MixLightColor(Background, sb, true));
                        if (hotTrack && rowHighlight && onHotRow && ((hot.Col == ACol && !currentColumn) || rowSelect))
                            Background = BlendColors(Background, sb, 85.33);
                    } else if (onHotRow && Grid->CellHasHotTrack(ACol, ARow)) {
                        // currentCell can be true here just while searching, since the branch
                        // above took the other case. The cell then gets the light mix when it is
                        // hot.
                        Background = NearestColor(Grid, MixLightColor(Background, sb, true));
                    }
                }
                if (searching)
                    Background = BlendColors(Background, GetSelectionInactiveColor(), 85.33);
            }
        } else if (currentCell && (alwaysShow || focusHighlight)) {
            // In a grid without focus the current cell shows the inactive colour; a themed one
            // keeps what it has.
            if (!themed) {
                Font->SetColor(sf);
                Background = GetSelectionInactiveColor();
                hotRowBlend();
            }
        } else if (highColor) {
            Background = NearestColor(Grid, MixLightColor(Background, clBtnShadow, false));
            hotRowBlend();
        } else {
            // With few colours a mixed shade may not be available, so a plain system colour is
            // used.
            Background = clBtnFace;
        }
        // Comes last so that the cell holding the search match overrides whatever colour was
        // chosen above.
        if (searching && currentRow && Grid->GetSearchMatchColumn() == DataCol) {
            Background = BlendColors(sb, GetSelectionInactiveColor(), 170.67);
            Font->SetColor(sf);
        }
        return true;
    }

    // 5: the hot row of an unselected cell.
    if (hotTrack && highColor && onHotRow && Grid->CellHasHotTrack(ACol, ARow) &&
        hot.Col >= Grid->GetIndicatorColCount()) {
        const bool isHotCell = hot.Col == ACol;
        if (rowHighlight || rowSelect) {
            // Starts from the full hot shade and then pulls it back towards the original colour.
            // Under row select the whole row gets the weaker shade; with row highlight the cell
            // under the pointer keeps the stronger one and stands out.
            Background = NearestColor(Grid, MixLightColor(Background, sb, true));
            if (rowSelect || !isHotCell)
                Background = BlendColors(Background, origBackground, 170.67);
        } else if (isHotCell) {
            Background = NearestColor(Grid, MixLightColor(Background, sb, true));
        }
    }
    // False means "not highlighted", not "unchanged": the hot-track step may have altered
    // Background.
    return false;
}

bool TDBGridQzStyle::GetSelectedCellColors(TCustomDBGridQz* Grid, Integer Area, Integer Kind, bool Selected,
                                           TColor& Background, TFont* Font)
{
    if (!Selected)
        return false;
    // Area 1 with Kind 4 is treated like a title just when the footer colour equals the fixed
    // colour, so that it matches the fixed cells it looks like.
    const bool titleLike = (Area == 0 && Kind != 3) || (Area == 1 && (Kind == 0 || Kind == 1)) ||
                           (Area == 1 && Kind == 4 && Grid->GetFooterColor() == Grid->GetFixedColor());
    const bool highColor = IsHighColorDisplay();
    if (titleLike) {
        // Title-like cells ignore focus and the incoming background, so they look the same in an
        // inactive grid.
        Background = BlendColors(RGB(64, 64, 64), clHighlight, 63);
        Font->SetColor(clWhite);
    } else if (Grid->ContainsFocus()) {
        // The light mix leaves the font alone; the solid highlight behind it needs the matching
        // text colour.
        if (FLuminateSelection && highColor) {
            Background = MixLightColor(Background, clHighlight, true);
        } else {
            Background = clHighlight;
            Font->SetColor(clHighlightText);
        }
    } else {
        Background = highColor ? MixLightColor(Background, clBtnShadow, false) : clBtnFace;
    }
    return true;
}

// ---- Sort markers -------------------------------------------------------------------

TSortMarkerStyleQz TDBGridQzStyle::ActualMarkerStyle(TSortMarkerStyleQz MarkerStyle) const
{
    // Resolved in two steps: the default is replaced by DefaultSortMarkerStyle, then a
    // theme-defined style by the frame. If DefaultSortMarkerStyle is itself smstDefaultQz it comes
    // through unchanged, which is why the switches below treat that value like the classic style.
    if (MarkerStyle == smstDefaultQz)
        MarkerStyle = FDefaultSortMarkerStyle;
    return MarkerStyle == smstThemeDefinedQz ? smstFrameQz : MarkerStyle;
}

void TDBGridQzStyle::GetSortMarkerSize(TCanvas*, TSortMarkerStyleQz MarkerStyle, TSize& Size)
{
    switch (ActualMarkerStyle(MarkerStyle)) {
    case smstDefaultQz:
    case smstClassicQz:
    case smst3DFrameQz:
        Size = {8, 7};
        return;
    case smstFrameQz:
        Size = {7, 8};
        return;
    case smstSolidQz:
        Size = {9, 5};
        return;
    default:
        // A negative size tells the caller that the style has no glyph.
        Size = {-1, -1};
    }
}

void TDBGridQzStyle::GetSortMarkerColors(TSortMarkerStyleQz MarkerStyle, TColumnQz* Column, TColor& FillColor,
                                         TColor& LineColor, TColor& LightColor, bool Selected)
{
    // Colours that a style does not use stay clDefault. The classic style sets none, because its
    // glyph comes from an image list.
    FillColor = LineColor = LightColor = clDefault;
    TCustomDBGridQz* grid = Column ? Column->GetGrid() : nullptr;
    TGridLineColorsQz* lines = grid ? grid->GetGridLineColors() : nullptr;
    // Without a column or grid there are no line colours, so a system shade stands in.
    const TColor dark = lines ? lines->GetDarkColor() : clBtnShadow;
    switch (ActualMarkerStyle(MarkerStyle)) {
    case smstFrameQz:
        LineColor = Selected ? GetSelectionFontColor() : BlendColors(dark, cl3DDkShadow, 50);
        break;
    case smst3DFrameQz:
        LineColor = BlendColors(dark, cl3DDkShadow, 85);
        LightColor = clWindow;
        break;
    case smstSolidQz:
        // A selected title uses the selection font colour to stay readable. Otherwise the dark
        // line colour is used as it is on a themed title whose DarkColor is unset, and mixed with
        // the bright colour elsewhere.
        if (Selected)
            FillColor = GetSelectionFontColor();
        else if (grid && grid->GetTitleActualFillStyle() == cfstThemedQz && lines->DarkColor == clDefault)
            FillColor = dark;
        else
            FillColor = BlendColors(dark, lines ? lines->GetBrightColor() : clBtnFace, 128);
        break;
    default:
        break;
    }
}

void TDBGridQzStyle::PaintSortMarker(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, const TRect& Rect, bool Selected,
                                     TSortMarkerQz Marker, TColumnQz* Column)
{
    TColor fill, line, light;
    // The style is passed on unresolved, as both this call and the drawing resolve it through
    // ActualMarkerStyle and so agree on the result.
    GetSortMarkerColors(MarkerStyle, Column, fill, line, light, Selected);
    DrawSortMarkerGlyph(Canvas, MarkerStyle, fill, line, light, Rect, Marker);
}

void TDBGridQzStyle::DrawSortMarkerGlyph(TCanvas* Canvas, TSortMarkerStyleQz MarkerStyle, TColor FillColor,
                                         TColor LineColor, TColor LightColor, const TRect& Rect, TSortMarkerQz Marker)
{
    // Leaves before the pen is touched, so nothing needs restoring.
    if (Marker == smNoneQz)
        return;
    TPen* pen = Canvas->GetPen();
    const TColor savedPen = pen->GetColor();
    const bool up = Marker == smUpQz;
    // Integer division rounds down for positive coordinates: a glyph from 10 to 17 has its tip at
    // 13.
    const Integer mid = (Rect.Left + Rect.Right) / 2;
    const Integer l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
    switch (ActualMarkerStyle(MarkerStyle)) {
    case smstDefaultQz:
    case smstClassicQz:
        SortMarkerImages->Draw(Canvas, l, t, up ? 4 : 3);
        break;
    case smstFrameQz: {
        pen->SetColor(LineColor);
        // The first point is repeated at the end to close the triangle. In a 7 by 8 box at 0,0 the
        // up marker runs 3,0 to 7,8 to 0,8 and back to 3,0.
        const TPoint upPoints[] = {Point(mid, t), Point(r, b), Point(l, b), Point(mid, t)};
        const TPoint downPoints[] = {Point(mid, b), Point(l, t), Point(r, t), Point(mid, b)};
        Canvas->Polyline(up ? std::span<const TPoint>(upPoints) : std::span<const TPoint>(downPoints));
        break;
    }
    case smst3DFrameQz:
        if (up) {
            pen->SetColor(LightColor);
            // For up, the light base and right edge are drawn first and the dark left edge last,
            // so the dark line wins where they meet.
            const TPoint light[] = {Point(l + 1, b), Point(r, b), Point(mid + 1, t - 1)};
            Canvas->Polyline(light);
            pen->SetColor(LineColor);
            Canvas->MoveTo(l, b);
            Canvas->LineTo(mid, t - 1);
        } else {
            pen->SetColor(LineColor);
            // For down, the dark left edge and top come first and the light right edge lies over
            // them.
            const TPoint dark[] = {Point(mid, b), Point(l, t), Point(r, t)};
            Canvas->Polyline(dark);
            pen->SetColor(LightColor);
            Canvas->MoveTo(mid + 1, b);
            Canvas->LineTo(r + 1, t - 1);
        }
        break;
    case smstSolidQz: {
        // Five rows from 10 pixels down to 2, widest at the bottom for up.
        TPoint segments[10];
        for (Integer i = 0; i < 5; ++i) {
            // Rows are relative to the glyph's corner. For up, i = 0 gives row 4 from x 0 to 9 and
            // i = 4 gives row 0 from 4 to 5; for down the same rows run from the top.
            const Integer y = up ? 4 - i : i;
            segments[2 * i] = Point(i, y);
            segments[2 * i + 1] = Point(9 - i, y);
        }
        // Both ends of the gradient have the same colour, so the triangle is solid.
        DrawGradientSegments(Canvas, Point(l, t), segments, FillColor, FillColor);
        break;
    }
    default:
        break;
    }
    // The canvas belongs to the caller, who gets back the pen colour it had.
    pen->SetColor(savedPen);
}

// ---- Fixed-cell frames ------------------------------------------------------------------

void TDBGridQzStyle::PaintThemedTitleBackground(TCustomDBGridQz* Grid, const TRect& Rect, bool Draw3D,
                                                const TRect& OuterRect, bool Pressed, bool Hot)
{
    Grid->DrawThemedElement(1, Rect, clDefault, false, Draw3D, OuterRect, Pressed, Hot);
}

void TDBGridQzStyle::PaintTitleCellBackground(TCustomDBGridQz* Grid, TCanvas* Canvas, const TRect& CellRect,
                                              bool FillBackground, TRect& ContentRect, TGridDrawState DrawState,
                                              const TDBGirdDrawTitleStateQz& TitleState, const TRect& ClipRect)
{
    TDBGridCellFrameParamsQz params;
    params.ClipRect = ClipRect;
    params.StyleThemed = TitleState.StyleThemed;
    params.Color = TitleState.Color;
    params.FillStyle = Grid->GetTitleActualFillStyle();
    params.FontColor = TitleState.FontColor;
    // The names differ on the two sides: BorderInFillStyle becomes the horizontal border and
    // CellBorderInFillStyle the vertical one.
    params.HorzBorder = TitleState.BorderInFillStyle;
    params.HorzLineColor = Grid->GetTitleActualHorzLineColor();
    params.Pressed = DrawState.Contains(gdPressed);
    params.Down = TitleState.Down;
    params.Selected = TitleState.Selected;
    // A second colour that was not set explicitly is passed as clDefault.
    params.SecondColor = Grid->IsTitleSecondColorStored() ? Grid->GetTitleSecondColor() : clDefault;
    params.Draw3D = TitleState.Draw3D;
    params.VertBorder = TitleState.CellBorderInFillStyle;
    params.VertLineColor = Grid->GetTitleActualVertLineColor();
    PaintFixedCellFrame(Grid, Canvas, CellRect, FillBackground, ContentRect, params);
}

void TDBGridQzStyle::PaintFixedCellFrame(TCustomDBGridQz* Grid, TCanvas* Canvas, const TRect& CellRect,
                                         bool FillBackground, TRect& ContentRect,
                                         const TDBGridCellFrameParamsQz& Params)
{
    // The content starts as the whole cell and the steps below shrink it, so the caller learns
    // where it may draw.
    ContentRect = CellRect;
    // An empty clip rectangle means no extra clipping, not that nothing is drawn.
    const bool clip = !IsRectEmpty(Params.ClipRect);
    const TSavedClipQz saved = clip ? IntersectCanvasClip(Canvas, Params.ClipRect) : TSavedClipQz{};
    // A scope guard is used because the themed branch returns early and must restore the clip as
    // well.
    const auto restore = qScopeGuard([&] {
        if (clip)
            RestoreCanvasClip(Canvas, saved);
    });
    if (Params.FillStyle == cfstThemedQz) {
        TRect fill = CellRect, outer;
        // Where a border is missing, the themed element is enlarged on that side, while outer
        // keeps the true cell bounds. Cells with both borders, or with StyleThemed set, are
        // painted at their own size with an empty outer rectangle.
        if (!(Params.VertBorder && Params.HorzBorder) && !Params.StyleThemed) {
            outer = CellRect;
            AdjustThemedTitleRect(this, fill, !Params.VertBorder, !Params.HorzBorder);
        }
        Grid->DrawThemedElement(1, fill, Params.SecondColor, false, Params.Draw3D, outer, Params.Selected,
                                Params.Down);
        // Measured from the cell and not from the enlarged fill. A cell of 0,0,100,20 gives
        // 2,1,98,19, or 2,1,98,18 with a horizontal border.
        ContentRect = Rect(CellRect.Left + 2, CellRect.Top + 1, CellRect.Right - 2,
                           CellRect.Bottom - 1 - (Params.HorzBorder ? 1 : 0));
        return;
    }
    // The bottom line is drawn and cut off first, so the edges and the fill that follow stay above
    // it.
    if (Params.HorzBorder && Params.HorzLineColor != NoLineColor) {
        DrawLine(Grid, Params.HorzLineColor, Point(ContentRect.Left, ContentRect.Bottom - 1),
                 Point(ContentRect.Right, ContentRect.Bottom - 1));
        ContentRect.Bottom -= 1;
    }
    // The 3D edges must come before the background, which fills what they leave; the other way
    // round the fill would include their rows.
    if (Params.Draw3D)
        DrawFrame3D(Grid, Canvas, ContentRect, Params);
    if (FillBackground)
        FillFrameBackground(Grid, ContentRect, Params);
    else
        DrawUnfilledBorders(Grid, ContentRect, Params);
}

// ---- Unit routines -------------------------------------------------------------------------

void TransposeRect(TRect& Rect)
{
    // Both sizes are read before the rectangle changes, and the top left corner stays put:
    // 10,20,40,30 (30 by 10) becomes 10,20,20,50 (10 by 30).
    const Integer width = Rect.Right - Rect.Left;
    const Integer height = Rect.Bottom - Rect.Top;
    Rect.Right = Rect.Left + height;
    Rect.Bottom = Rect.Top + width;
}

void AdjustThemedTitleRect(TDBGridQzStyle* Style, TRect& Rect, bool WidenRight, bool WidenBottom)
{
    // The split button element grows by one pixel on all four sides, whatever the two flags say. A
    // null Style takes the path below.
    if (Style && Style->GetThemeTitleFillElement() == gtfeSplitButtonQz) {
        InflateRect(Rect, 1, 1);
        return;
    }
    if (WidenBottom)
        Rect.Bottom += 2;
    if (WidenRight)
        Rect.Right += 2;
}

void StartWaitCursor()
{
    // Just the outermost call saves the cursor; a nested one would save the hourglass and
    // StopWaitCursor would then restore that.
    if (WaitCursorLevel == 0) {
        SavedCursor = Screen->GetCursor();
        Screen->SetCursor(crHourGlass);
    }
    ++WaitCursorLevel;
}

void StopWaitCursor()
{
    // A stop without a matching start is ignored, so the level cannot turn negative and spoil the
    // next start.
    if (WaitCursorLevel <= 0)
        return;
    --WaitCursorLevel;
    // After two starts the first stop leaves the hourglass and the second brings back the saved
    // cursor.
    if (WaitCursorLevel == 0)
        Screen->SetCursor(SavedCursor);
}

// ---- The grid's style ------------------------------------------------------------------------

void TCustomDBGridQz::SetStyle(TDBGridQzStyle* Value)
{
    if (Value == FPrivate->Style)
        return;
    // Null is a request for the shared default style, not for no style.
    if (!Value) {
        AttachGlobalStyle();
        return;
    }
    // The grid must leave the old style's list before the pointer is replaced; otherwise that
    // style would go on notifying it.
    if (FPrivate->Style)
        FPrivate->Style->RemoveGrid(this);
    FPrivate->Style = Value;
    FPrivate->Style->AddGrid(this);
    // Comes last, so the grid reads its colours from the new style.
    DrawStyleChanged();
}

void TCustomDBGridQz::AttachGlobalStyle()
{
    // Also covers the case where both are null, when there is nothing to attach.
    if (FPrivate->Style == DBGridDefaultStyle)
        return;
    if (FPrivate->Style)
        FPrivate->Style->RemoveGrid(this);
    FPrivate->Style = DBGridDefaultStyle;
    // The default style can be missing, for instance once it has been destroyed; the grid then
    // stays unregistered until a style is set.
    if (FPrivate->Style)
        FPrivate->Style->AddGrid(this);
    DrawStyleChanged();
}
