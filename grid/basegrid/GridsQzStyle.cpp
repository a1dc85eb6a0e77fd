// The painter's settings objects: line colours, margins, the background
// picture, the shared selection draw style and each grid's selection
// parameters.
#include "GridsQz.h"

namespace {

// Holds what the grid painter reads for colours, margins, background picture and selection look,
// and works out unset values on reading. A colour left at clDefault, or a selection style that is
// default or unavailable, stays stored as it is and is replaced by a fallback in the getter, so
// later changes to the fallback show through. Setters compare with the stored value, store, then
// tell the grid to repaint or lay out again. One draw style can serve several grids: it lists them
// in order to notify them, and each grid points back to it, so list and pointer must change
// together.
TColor Unset(TColor Field, TColor Fallback) { return Field == clDefault ? Fallback : Field; }

// The list-view look needs visual themes; the platform counts as new
// enough for it whenever themes are on.
bool SelectionStyleAvailable(TGridSelectionDrawStyleQz Style)
{
    // gsdsDefaultQz counts as unavailable on purpose, which sends both callers on to their own
    // default style.
    return Style != gsdsDefaultQz && (Style != gsdsListViewThemedQz || ThemesEnabledQz());
}

} // namespace

// ---------------------------------------------------------------------------
// Line colours

void TGridLineColorsQz::SetColor(TColor& Field, TColor Value)
{
    // The stored value is compared, not the resolved one. Setting a colour equal to the current
    // fallback still stores it, and the field then stops following the fallback.
    if (Field == Value)
        return;
    Field = Value;
    FGrid->InvalidateGrid();
}

TColor TGridLineColorsQz::GetCellColor(Integer ACol, Integer ARow)
{
    // Frozen cells are counted among the fixed ones but coloured like data. With 3 fixed columns,
    // 1 of them frozen, columns 0 and 1 are dark and column 2 is already past the fixed part.
    const bool pastFixed = ACol >= FGrid->GetFixedColCount() - FGrid->GetColsAxis()->GetActualFrozenCelCount() &&
                           ARow >= FGrid->GetFixedRowCount() - FGrid->GetRowsAxis()->GetActualFrozenCelCount();
    if (!pastFixed)
        return GetDarkColor();
    const bool contraCol = ACol >= FGrid->GetColCount();
    const bool contraRow = ARow >= FGrid->GetRowCount();
    if (!contraCol && !contraRow)
        return GetBrightColor();
    // A cell beyond both the last column and the last row takes the rows colour; the columns
    // colour needs an ordinary row.
    return contraCol && !contraRow ? GetContraColsAreaColor() : GetContraRowsAreaColor();
}

TColor TGridLineColorsQz::GetVertLineColor(Integer ACol)
{
    // Only the index equal to the column count, the first one past the data columns, gets the
    // contra line colour; higher indexes fall back to the bright colour.
    return ACol == FGrid->GetColCount() ? GetContraColsLineColor() : GetBrightColor();
}

TColor TGridLineColorsQz::GetHorzLineColor(Integer, Integer ARow)
{
    return ARow == FGrid->GetRowCount() ? GetContraRowsLineColor() : GetBrightColor();
}

TColor TGridLineColorsQz::GetFrozenVertLineColor(Integer ACol)
{
    // The line sits on the last fixed column, and only if some columns are frozen. With 3 fixed
    // and 1 frozen that is column 2; with none frozen no column qualifies.
    const bool lastFixed = FGrid->GetFrozenColCount() > 0 && ACol == FGrid->GetFixedColCount() - 1;
    return lastFixed ? GetFrozenLineColor() : GetBrightColor();
}

TColor TGridLineColorsQz::GetFrozenHorzLineColor(Integer, Integer ARow)
{
    const bool lastFixed = FGrid->GetFrozenRowCount() > 0 && ARow == FGrid->GetFixedRowCount() - 1;
    return lastFixed ? GetDarkColor() : GetBrightColor();
}

// The fallback is looked up on each call, so changing BrightColor or DarkColor also moves the
// colours still at clDefault that rest on it.
TColor TGridLineColorsQz::GetLineColor19() { return Unset(LineColor19, GetBrightColor()); }
TColor TGridLineColorsQz::GetLineColor18() { return Unset(LineColor18, GetBrightColor()); }
TColor TGridLineColorsQz::GetLineColor13() { return Unset(LineColor13, GetBrightColor()); }
TColor TGridLineColorsQz::GetLineColor12() { return Unset(LineColor12, GetBrightColor()); }
TColor TGridLineColorsQz::GetFrozenLineColor() { return Unset(FrozenLineColor, GetDarkColor()); }
TColor TGridLineColorsQz::GetLineColor11() { return Unset(LineColor11, GetDarkColor()); }
TColor TGridLineColorsQz::GetDataVertColor() { return Unset(DataVertColor, GetBrightColor()); }
TColor TGridLineColorsQz::GetDataHorzColor() { return Unset(DataHorzColor, GetBrightColor()); }
// The dark chain ends here in a constant, so resolving a colour cannot loop.
TColor TGridLineColorsQz::GetDarkColor() { return Unset(DarkColor, TColor(0x808080)); }

TColor TGridLineColorsQz::GetBrightColor()
{
    if (BrightColor != clDefault)
        return BrightColor;
    constexpr TColor silver = 0xC0C0C0;
    // ColorToRGB turns a system colour into its real value before the comparison. Silver lines
    // would vanish on a silver grid, so grey is used there, which equals the default dark colour.
    return ColorToRGB(FGrid->GetColor()) == silver ? TColor(0x808080) : silver;
}

TColor TGridLineColorsQz::GetLineColor6() { return Unset(LineColor6, GetDarkColor()); }
TColor TGridLineColorsQz::GetLineColor5() { return Unset(LineColor5, GetDarkColor()); }
TColor TGridLineColorsQz::GetContraRowsAreaColor() { return Unset(ContraRowsAreaColor, GetBrightColor()); }
TColor TGridLineColorsQz::GetLineColor15() { return Unset(LineColor15, GetBrightColor()); }
TColor TGridLineColorsQz::GetLineColor10() { return Unset(LineColor10, GetBrightColor()); }
TColor TGridLineColorsQz::GetContraColsAreaColor() { return Unset(ContraColsAreaColor, GetBrightColor()); }
TColor TGridLineColorsQz::GetContraColsLineColor() { return Unset(ContraColsLineColor, GetDarkColor()); }
TColor TGridLineColorsQz::GetContraRowsLineColor() { return Unset(ContraRowsLineColor, GetDarkColor()); }

// ---------------------------------------------------------------------------
// Margins

void TGridOutBoundaryDataQz::SetTopMargin(Integer Value)
{
    if (Value == TopMargin)
        return;
    TopMargin = Value;
    FGrid->GridLayoutChanged();
}

// Each corner belongs to exactly one of the two strips that meet there, so strips do not overlap.
// With TopMargin 10 and LeftMargin 20, LeftOwnsTopLeft starts the left strip at y 0 and the top
// strip at x 20; without it they start at y 10 and x 0.
bool TGridOutBoundaryDataQz::GetOutBoundaryRect(TRect& Rect, Integer Side) const
{
    const TRect client = FGrid->GetLayoutClientRect();
    const Integer width = client.Right;
    const Integer height = client.Bottom;
    switch (Side) {
    case GridSideTopQz:
        Rect = ::Rect(LeftOwnsTopLeft ? LeftMargin : 0, 0, RightOwnsTopRight ? width - RightMargin : width, TopMargin);
        // Rect is filled in even for a zero margin, so callers must go by the result to know
        // whether the strip exists.
        return TopMargin >= 1;
    case GridSideLeftQz:
        Rect = ::Rect(0, LeftOwnsTopLeft ? 0 : TopMargin, LeftMargin,
                      LeftOwnsBottomLeft ? height : height - BottomMargin);
        return LeftMargin >= 1;
    case GridSideBottomQz:
        Rect = ::Rect(LeftOwnsBottomLeft ? LeftMargin : 0, height - BottomMargin,
                      RightOwnsBottomRight ? width - RightMargin : width, height);
        return BottomMargin >= 1;
    case GridSideRightQz:
        Rect = ::Rect(width - RightMargin, RightOwnsTopRight ? 0 : TopMargin, width,
                      RightOwnsBottomRight ? height : height - BottomMargin);
        return RightMargin >= 1;
    default:
        return false;
    }
}

void TGridOutBoundaryDataQz::InvalidateOutBoundary(Integer Side)
{
    TRect r;
    // The handle test comes first because asking a control for its handle creates the window if
    // there is none yet.
    if (FGrid->HandleAllocated() && GetOutBoundaryRect(r, Side))
        InvalidateRect(FGrid->GetHandle(), &r, false);
}

// ---------------------------------------------------------------------------
// Background

TGridBackgroundDataQz::TGridBackgroundDataQz(TCustomGridQz* Grid)
    : FGrid(Grid), FPicture(std::make_unique<TPicture>())
{
    // Changes made directly to the picture repaint the grid through this hook. It captures this,
    // so the object must stay at its address while the picture lives.
    FPicture->OnChange = [this](TObject*) { Changed(); };
}

TGridBackgroundDataQz::~TGridBackgroundDataQz() = default;

void TGridBackgroundDataQz::PublishProperties(TPropPublisher& p)
{
    p.Add("HorzMargin", &TGridBackgroundDataQz::GetHorzMargin, &TGridBackgroundDataQz::SetHorzMargin).Default(0);
    p.Add("Placement", &TGridBackgroundDataQz::GetPlacement, &TGridBackgroundDataQz::SetPlacement)
        .Default(ipCenterCenterQz);
    p.Add("VertMargin", &TGridBackgroundDataQz::GetVertMargin, &TGridBackgroundDataQz::SetVertMargin).Default(0);
    p.Add("Picture", &TGridBackgroundDataQz::GetPicture, &TGridBackgroundDataQz::SetPicture);
    p.Add("Visible", &TGridBackgroundDataQz::GetStoredVisible, &TGridBackgroundDataQz::SetVisible).Default(false);
}

void TGridBackgroundDataQz::Assign(TPersistent* Source)
{
    auto* data = dynamic_cast<TGridBackgroundDataQz*>(Source);
    if (!data) {
        inherited::Assign(Source);
        return;
    }
    // The fields are written directly so that the setters do not each ask for a repaint; one
    // Changed call at the end covers them.
    FHorzMargin = data->FHorzMargin;
    FPlacement = data->FPlacement;
    FVertMargin = data->FVertMargin;
    FVisible = data->FVisible;
    // The contents are copied into the existing picture, so each object keeps its own picture and
    // its own OnChange hook.
    FPicture->Assign(data->FPicture.get());
    Changed();
}

void TGridBackgroundDataQz::Changed()
{
    FGrid->InvalidateGrid();
}

void TGridBackgroundDataQz::SetHorzMargin(Integer Value)
{
    if (Value == FHorzMargin)
        return;
    FHorzMargin = Value;
    Changed();
}

void TGridBackgroundDataQz::SetPlacement(TImagePlacementQz Value)
{
    if (Value == FPlacement)
        return;
    FPlacement = Value;
    Changed();
}

void TGridBackgroundDataQz::SetVertMargin(Integer Value)
{
    if (Value == FVertMargin)
        return;
    FVertMargin = Value;
    Changed();
}

void TGridBackgroundDataQz::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed();
}

bool TGridBackgroundDataQz::IsPictureEmpty() const
{
    // The size tests protect the callers: a zero height would be a divisor in GetPictureRect, and
    // a zero width or height would keep the tiling loops in Paint from advancing.
    return !FPicture->GetGraphic() || FPicture->GetWidth() <= 0 || FPicture->GetHeight() <= 0;
}

void TGridBackgroundDataQz::GetPaintRect(TRect& Rect)
{
    TGridAxisDataQz* cols = FGrid->GetColsAxis();
    TGridAxisDataQz* rows = FGrid->GetRowsAxis();
    Rect = ::Rect(cols->GetGridClientStart(), rows->GetGridClientStart(), cols->GetGridClientStop(),
                  rows->GetGridClientStop());
}

TRect TGridBackgroundDataQz::GetPictureRect()
{
    TRect r;
    GetPaintRect(r);
    const Integer areaWidth = r.Right - r.Left;
    const Integer areaHeight = r.Bottom - r.Top;
    // The margins move the picture but are not taken off the area, whose size was measured before.
    // In an area from 0 to 300 with margin 10, a centred picture 100 wide starts at 10 + (300 -
    // 100) / 2 = 110.
    r.Left += FHorzMargin;
    r.Top += FVertMargin;
    const bool hasPicture = !IsPictureEmpty();
    const Integer pictureWidth = FPicture->GetWidth();
    const Integer pictureHeight = FPicture->GetHeight();
    const double aspect = hasPicture ? double(pictureWidth) / pictureHeight : 1.0;

    Integer w = pictureWidth;
    Integer h = pictureHeight;
    switch (FPlacement) {
    case ipStretchQz:
        w = areaWidth;
        h = areaHeight;
        break;
    case ipFitQz:
        // Fit tries the full width first and falls back to the full height if the result is too
        // tall. A 100 x 100 picture in a 300 x 200 area first gives 300 x 300, then 200 x 200.
        w = areaWidth;
        h = hasPicture ? Integer(areaWidth / aspect) : areaHeight;
        if (hasPicture && h > areaHeight) {
            w = Integer(areaHeight * aspect);
            h = areaHeight;
        }
        break;
    case ipFillQz:
        // Fill works the other way round and covers the whole area. The same 100 x 100 picture in
        // 300 x 200 first gives 200 x 200, which is too narrow, so it becomes 300 x 300.
        w = hasPicture ? Integer(areaHeight * aspect) : areaWidth;
        h = areaHeight;
        if (hasPicture && w < areaWidth) {
            w = areaWidth;
            h = Integer(areaWidth / aspect);
        }
        break;
    default:
        break;
    }
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;

    // These differences go negative when the picture is larger than the area, so a centred one
    // overhangs both sides equally.
    const Integer centreX = (areaWidth - w) / 2;
    const Integer centreY = (areaHeight - h) / 2;
    const Integer farX = areaWidth - w;
    const Integer farY = areaHeight - h;
    TPoint offset;
    switch (FPlacement) {
    case ipTopCenterQz: offset = {centreX, 0}; break;
    case ipTopRightQz: offset = {farX, 0}; break;
    case ipCenterLeftQz: offset = {0, centreY}; break;
    case ipCenterCenterQz: offset = {centreX, centreY}; break;
    case ipCenterRightQz: offset = {farX, centreY}; break;
    case ipBottomLeftQz: offset = {0, farY}; break;
    case ipBottomCenterQz: offset = {centreX, farY}; break;
    case ipBottomRightQz: offset = {farX, farY}; break;
    // Only the side that overflows is centred. In the 300 x 300 example the offset is (200 - 300)
    // / 2 = -50 vertically, and Paint clips the excess.
    case ipFillQz: offset = h == areaHeight ? TPoint{centreX, 0} : TPoint{0, centreY}; break;
    // Only the side with room left over is centred: 200 x 200 in 300 x 200 moves right by 50.
    case ipFitQz: offset = w == areaWidth ? TPoint{0, centreY} : TPoint{centreX, 0}; break;
    default: break;
    }
    OffsetRect(r, offset.X, offset.Y);
    return r;
}

void TGridBackgroundDataQz::Paint()
{
    TCanvas* canvas = FGrid->GetCanvas();
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetPen()->SetColor(FGrid->GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FGrid->GetColor());
    // The whole client area is filled before the clip is narrowed, so the parts outside the
    // picture area get the grid colour too, even with no picture.
    canvas->FillRect(Rect(0, 0, FGrid->GetClientWidth(), FGrid->GetClientHeight()));
    if (IsPictureEmpty())
        return;
    const TRect r = GetPictureRect();
    TGraphic* graphic = FPicture->GetGraphic();
    // The picture stays inside the area it is placed in.
    TRect area;
    GetPaintRect(area);
    const TSavedClipQz saved = IntersectCanvasClip(canvas, area);
    if (FPlacement != ipTileQz) {
        canvas->StretchDraw(r, graphic);
    } else {
        // Tiling starts at the corner already shifted by the margins. With the area from 0 to 100,
        // margin 5 and a picture 40 high, rows start at 5, 45 and 85, and the clip cuts the last
        // one.
        for (Integer y = r.Top; y < area.Bottom; y += FPicture->GetHeight())
            for (Integer x = r.Left; x < area.Right; x += FPicture->GetWidth())
                canvas->Draw(x, y, graphic);
    }
    RestoreCanvasClip(canvas, saved);
}

// ---------------------------------------------------------------------------
// Draw style

// Made and freed with the library (GridLibraryQz).
TGridDrawStyleQz* GridDefaultDrawStyle = nullptr;

TGridDrawStyleQz::TGridDrawStyleQz(TComponent* AOwner) : TComponent(AOwner) {}

// A grid still registered forgets the style, so it never reaches a freed one.
TGridDrawStyleQz::~TGridDrawStyleQz()
{
    // The pointer is cleared directly. Going through SetDrawStyle would call RemoveGrid and change
    // FGrids in the middle of this loop.
    for (TCustomGridQz* grid : FGrids)
        grid->FDrawStyle = nullptr;
}

void TGridDrawStyleQz::PublishProperties(TPropPublisher& p)
{
    p.Add("SelectionStyle", &TGridDrawStyleQz::GetSelectionStyle, &TGridDrawStyleQz::SetSelectionStyle)
        .Default(gsdsDefaultQz);
    p.Add("DrawFocusFrame", &TGridDrawStyleQz::GetDrawFocusFrame, &TGridDrawStyleQz::SetDrawFocusFrame)
        .Stored(&TGridDrawStyleQz::GetDrawFocusFrameStored);
    p.Add("DrawFocusFrameStored", &TGridDrawStyleQz::GetDrawFocusFrameStored,
          &TGridDrawStyleQz::SetDrawFocusFrameStored)
        .Default(false);
}

void TGridDrawStyleQz::AddGrid(TCustomGridQz* Grid)
{
    // A grid listed twice would be notified twice for each change.
    if (!HasGrid(Grid))
        FGrids.push_back(Grid);
}

void TGridDrawStyleQz::RemoveGrid(TCustomGridQz* Grid)
{
    std::erase(FGrids, Grid);
}

bool TGridDrawStyleQz::HasGrid(const TCustomGridQz* Grid) const
{
    return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

void TGridDrawStyleQz::NotifyGrids()
{
    // The loop runs over a copy, since a grid that reacts by registering or leaving would
    // otherwise invalidate the iteration.
    for (TCustomGridQz* grid : std::vector<TCustomGridQz*>(FGrids))
        grid->DrawStyleChanged();
}

void TGridDrawStyleQz::SetSelectionStyle(TGridSelectionDrawStyleQz Value)
{
    if (Value == FSelectionStyle)
        return;
    FSelectionStyle = Value;
    NotifyGrids();
}

bool TGridDrawStyleQz::GetDrawFocusFrame()
{
    return FDrawFocusFrameStored ? FDrawFocusFrame : GetDefaultDrawFocusFrame();
}

void TGridDrawStyleQz::SetDrawFocusFrame(bool Value)
{
    // The flag is part of the test because setting the value that happens to be the default must
    // still pin it. An explicit false then survives a later switch to the classic style.
    if (FDrawFocusFrameStored && Value == FDrawFocusFrame)
        return;
    FDrawFocusFrameStored = true;
    FDrawFocusFrame = Value;
    NotifyGrids();
}

void TGridDrawStyleQz::SetDrawFocusFrameStored(bool Value)
{
    // Repeating the current state must not reach the reset below: after SetDrawFocusFrame has
    // turned the flag on, setting it to true again keeps the chosen value.
    if (Value == FDrawFocusFrameStored)
        return;
    FDrawFocusFrameStored = Value;
    // The value is reset whichever way the flag goes, so turning it on starts from the default of
    // the current style.
    FDrawFocusFrame = GetDefaultDrawFocusFrame();
    NotifyGrids();
}

TGridSelectionDrawStyleQz TGridDrawStyleQz::GetActualSelectionStyle()
{
    // The result is never gsdsDefaultQz. A themed list-view choice with themes off resolves to
    // gsdsClassicQz, which in turn makes the focus frame default to true.
    return SelectionStyleAvailable(FSelectionStyle) ? FSelectionStyle : GetDefaultSelectionStyle();
}

bool TGridDrawStyleQz::GetDefaultDrawFocusFrame()
{
    return GetActualSelectionStyle() == gsdsClassicQz;
}

TGridSelectionDrawStyleQz TGridDrawStyleQz::GetDefaultSelectionStyle()
{
    return ThemesEnabledQz() ? gsdsListViewThemedQz : gsdsClassicQz;
}

// ---------------------------------------------------------------------------
// Selection parameters of one grid

void TGridSelectionDrawParamsQz::PublishProperties(TPropPublisher& p)
{
    p.Add("SelectionStyle", &TGridSelectionDrawParamsQz::GetSelectionStyle,
          &TGridSelectionDrawParamsQz::SetSelectionStyle)
        .Default(gsdsDefaultQz);
    p.Add("DrawFocusFrame", &TGridSelectionDrawParamsQz::GetDrawFocusFrame,
          &TGridSelectionDrawParamsQz::SetDrawFocusFrame)
        .Stored(&TGridSelectionDrawParamsQz::GetDrawFocusFrameStored);
    p.Add("DrawFocusFrameStored", &TGridSelectionDrawParamsQz::GetDrawFocusFrameStored,
          &TGridSelectionDrawParamsQz::SetDrawFocusFrameStored)
        .Default(false);
}

void TGridSelectionDrawParamsQz::Assign(TPersistent* Source)
{
    auto* params = dynamic_cast<TGridSelectionDrawParamsQz*>(Source);
    if (!params) {
        inherited::Assign(Source);
        return;
    }
    // The fields are copied raw, flag included. SetDrawFocusFrame would turn the flag on, and
    // SetDrawFocusFrameStored could replace the copied value with a default.
    SelectionStyle = params->SelectionStyle;
    DrawFocusFrame = params->DrawFocusFrame;
    DrawFocusFrameStored = params->DrawFocusFrameStored;
    FGrid->InvalidateGrid();
}

void TGridSelectionDrawParamsQz::SetSelectionStyle(TGridSelectionDrawStyleQz Value)
{
    if (Value == SelectionStyle)
        return;
    SelectionStyle = Value;
    FGrid->InvalidateGrid();
}

bool TGridSelectionDrawParamsQz::GetDrawFocusFrame()
{
    return DrawFocusFrameStored ? DrawFocusFrame : GetDefaultDrawFocusFrame();
}

void TGridSelectionDrawParamsQz::SetDrawFocusFrame(bool Value)
{
    // As in the shared style, an explicit value equal to the default still has to be recorded as
    // explicit.
    if (DrawFocusFrameStored && Value == DrawFocusFrame)
        return;
    DrawFocusFrameStored = true;
    DrawFocusFrame = Value;
    FGrid->InvalidateGrid();
}

void TGridSelectionDrawParamsQz::SetDrawFocusFrameStored(bool Value)
{
    if (Value == DrawFocusFrameStored)
        return;
    DrawFocusFrameStored = Value;
    DrawFocusFrame = GetDefaultDrawFocusFrame();
    FGrid->InvalidateGrid();
}

TGridSelectionDrawStyleQz TGridSelectionDrawParamsQz::GetActualSelectionStyle()
{
    // The fallback comes from the grid, not from the theme test used by the shared style.
    return SelectionStyleAvailable(SelectionStyle) ? SelectionStyle : FGrid->GetDefaultSelectionStyle();
}

bool TGridSelectionDrawParamsQz::GetDefaultDrawFocusFrame()
{
    // A style chosen for this grid decides the frame itself, by what it resolves to; only with no
    // choice made is the grid asked.
    if (SelectionStyle != gsdsDefaultQz)
        return GetActualSelectionStyle() == gsdsClassicQz;
    return FGrid->GetDefaultDrawFocusFrame();
}

// ---------------------------------------------------------------------------
// The grid's draw style

void TCustomGridQz::AttachDrawStyle()
{
    // The grid must already be off its former style's list, as nothing here removes it. The
    // default style may be null, and the grid is then told of the change directly.
    FDrawStyle = GridDefaultDrawStyle;
    if (FDrawStyle)
        FDrawStyle->AddGrid(this);
    else
        DrawStyleChanged();
}

void TCustomGridQz::SetDrawStyle(TGridDrawStyleQz* Value)
{
    // Null is let through even when nothing is attached, because it means going back to the
    // default style.
    if (Value == FDrawStyle && Value)
        return;
    // The old style must drop the grid before the pointer changes. Left on the list, the grid
    // would still get its notices, and the old style's destructor would clear the pointer to the
    // new one.
    if (FDrawStyle)
        FDrawStyle->RemoveGrid(this);
    if (!Value) {
        AttachDrawStyle();
    } else {
        FDrawStyle = Value;
        FDrawStyle->AddGrid(this);
    }
    // AddGrid only registers and does not notify, so the grid learns of its new style here.
    DrawStyleChanged();
}
