// The filter row's settings: its look following the grid's, its row height
// and filter buttons; and the hook the title filter form is reached by.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHelpers_p.h"

#include "Cleanup.h"
#include "Math.h"

// Grid must not be null and must outlive this object: the font's callback and the setters use the
// pointer without a test. The closing refresh gives the font its blue colour from the start.
TSTDBGridQzFilter::TSTDBGridQzFilter(TCustomDBGridQz* Grid)
    : FGrid(Grid), FFont(Grid, [Grid] { Grid->LayoutChanged(); })
{
    RefreshParentFont();
}

void TSTDBGridQzFilter::PublishProperties(TPropPublisher& p)
{
    p.Add("Visible", &TSTDBGridQzFilter::GetVisible, &TSTDBGridQzFilter::SetVisible).Default(0);
    p.Add("Location", &TSTDBGridQzFilter::GetLocation, &TSTDBGridQzFilter::SetLocation)
        .Default(stflUnderTitleFilterQz);
    // The published value is the raw pixel setting. GetRowHeight returns the computed height,
    // which would be saved as if the user had set it.
    p.Add("RowHeight", &TSTDBGridQzFilter::GetRowHeightValue, &TSTDBGridQzFilter::SetRowHeight).Default(0);
    p.Add("RowLines", &TSTDBGridQzFilter::GetRowLines, &TSTDBGridQzFilter::SetRowLines).Default(0);
    p.Add("FilterButtonDrawTime", &TSTDBGridQzFilter::GetFilterButtonDrawTime,
          &TSTDBGridQzFilter::SetFilterButtonDrawTime)
        .Default(fbdtAlwaysQz);
    p.Add("Local", &TSTDBGridQzFilter::GetLocal, &TSTDBGridQzFilter::SetLocal).Default(0);
    p.Add("InstantApply", &TSTDBGridQzFilter::GetInstantApply, &TSTDBGridQzFilter::SetInstantApply)
        .Stored(&TSTDBGridQzFilter::IsInstantApplyStored);
    p.Add("Color", &TSTDBGridQzFilter::GetColor, &TSTDBGridQzFilter::SetColor).TypeName("TColor").Default(clDefault);
    p.Add("Font", &TSTDBGridQzFilter::GetFont, &TSTDBGridQzFilter::SetFont).Stored(&TSTDBGridQzFilter::IsFontStored);
    p.Add("ParentFont", &TSTDBGridQzFilter::GetParentFont, &TSTDBGridQzFilter::SetParentFont).Default(1);
    // The getter returns the grid's colour while none is set, so the Stored test looks at the
    // field itself to keep that borrowed colour from being saved.
    p.Add("HorzLineColor", &TSTDBGridQzFilter::GetHorzLineColor, &TSTDBGridQzFilter::SetHorzLineColor)
        .TypeName("TColor")
        .Stored(&TSTDBGridQzFilter::IsHorzLineColorStored);
    p.Add("VertLineColor", &TSTDBGridQzFilter::GetVertLineColor, &TSTDBGridQzFilter::SetVertLineColor)
        .TypeName("TColor")
        .Stored(&TSTDBGridQzFilter::IsVertLineColorStored);
}

void TSTDBGridQzFilter::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FGrid->Invalidate();
}

void TSTDBGridQzFilter::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    // The grid is laid out for the row also when the editor's text, pushed
    // into its filter as editing ends, does not read.
    RunThen(
        [&] {
            // Only hiding ends the editing; showing the row has no filter editor to close.
            if (!Value)
                FGrid->SetFilterEditing(false);
        },
        [&] {
            FGrid->LayoutChanged();
            if (FGrid->HandleAllocated())
                FGrid->InvalidateEditor();
        });
}

void TSTDBGridQzFilter::SetLocation(TSTFilterLocationQz Value)
{
    if (Value == FLocation)
        return;
    FLocation = Value;
    // As in SetVisible, the new layout is made even when ending the edit raises, because FLocation
    // has already changed.
    RunThen([&] { FGrid->SetFilterEditing(false); }, [&] { FGrid->LayoutChanged(); });
}

TFont* TSTDBGridQzFilter::GetGridFont() const
{
    return FGrid->GetFont();
}

// GetColor may return clDefault, which is a marker and not a colour to paint with; this gives the
// real one.
TColor TSTDBGridQzFilter::GetActualColor() const
{
    return FColor == clDefault ? BlendColors(clWindow, FGrid->GetFixedColor(), 8) : FColor;
}

// The flag is set first because RefreshParentFont reads it, and does nothing once the font no
// longer follows the grid.
void TSTDBGridQzFilter::SetParentFont(bool Value)
{
    FFont.SetParentFont(Value);
    RefreshParentFont();
}

// The grid's font in blue, while ParentFont.
void TSTDBGridQzFilter::RefreshParentFont()
{
    if (!GetParentFont())
        return;
    FFont.Refresh();
    TFont* font = FFont.GetFont();
    // The handler is taken off while the colour is set, so that turning the font blue does not
    // count as a change to it. It is cleared explicitly because a moved-from handler need not be
    // empty.
    TNotifyEvent onChange = std::move(font->OnChange);
    font->OnChange = nullptr;
    font->SetColor(clBlue);
    font->OnChange = std::move(onChange);
}

TColor TSTDBGridQzFilter::GetHorzLineColor() const
{
    return FHorzLineColor == clDefault ? FGrid->GetGridLineParams()->GetDataHorzColor() : FHorzLineColor;
}

// Setting clDefault goes back to following the grid's data line colour.
void TSTDBGridQzFilter::SetHorzLineColor(TColor Value)
{
    FHorzLineColor = Value;
    FGrid->Invalidate();
}

TColor TSTDBGridQzFilter::GetVertLineColor() const
{
    return FVertLineColor == clDefault ? FGrid->GetGridLineParams()->GetDataVertColor() : FVertLineColor;
}

void TSTDBGridQzFilter::SetVertLineColor(TColor Value)
{
    FVertLineColor = Value;
    FGrid->Invalidate();
}

// As high as the row while that is at most 3/2 of the button width, else
// the button width (4/3 of it when Flat).
void TSTDBGridQzFilter::UpdateButtonHeight()
{
    const Integer height = GetRowHeight();
    const Integer width = FGrid->GetEditButtonWidth();
    if (height <= Round(3 * width / 2.0L))
        FButtonHeight = height;
    else
        FButtonHeight = FGrid->GetFlat() ? Integer(Round(4 * width / 3.0L)) : width;
}

void TSTDBGridQzFilter::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSTDBGridQzFilter*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    SetVisible(source->FVisible);
    // Local is written directly as it has no effect on the layout. InstantApply is not copied, but
    // a target that was never given its own value follows the new Local.
    FLocal = source->FLocal;
}

TPersistent* TSTDBGridQzFilter::GetOwner() const
{
    return FGrid;
}

Integer TSTDBGridQzFilter::GetRowHeight() const
{
    TFont* font = GetFont();
    // Only the font sizes are compared, so another typeface or style of the same size still gets
    // the data row's height.
    if (FRowHeight == 0 && FRowLines == 0 && font->GetSize() == GetGridFont()->GetSize())
        return FGrid->GetDataRowHeight();
    Integer height = 0;
    MeasureOnGridCanvas(FGrid, [&](TCanvas* Canvas) {
        Canvas->SetFont(font);
        if (FRowHeight == 0 && FRowLines == 0) {
            height = Canvas->TextHeight(QStringLiteral("Wg")) + FGrid->GetHintTextMargin();
            return;
        }
        TEXTMETRIC metrics;
        GetTextMetrics(Canvas->GetHandle(), metrics);
        // A RowHeight of 4 and 2 RowLines with a line of 13 pixels give 4 + 2 * 13 = 30. With
        // RowLines 0 the height is exactly RowHeight.
        height = FRowHeight + FRowLines * (metrics.tmHeight + metrics.tmExternalLeading);
    });
    return height;
}

void TSTDBGridQzFilter::SetRowHeight(Integer Value)
{
    FRowHeight = Value;
    FGrid->LayoutChanged();
}

void TSTDBGridQzFilter::SetRowLines(Integer Value)
{
    FRowLines = Value;
    FGrid->LayoutChanged();
}

void TSTDBGridQzFilter::SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeQz Value)
{
    if (Value == FFilterButtonDrawTime)
        return;
    FFilterButtonDrawTime = Value;
    FGrid->Invalidate();
}

// Any assignment, even of the value Local already gives, ends the link to Local for good and makes
// the property stored.
void TSTDBGridQzFilter::SetInstantApply(bool Value)
{
    FInstantApplyAssigned = true;
    FInstantApply = Value;
}

// The null is a constant initialiser, set before any start-up code runs, so it cannot overwrite a
// function that another module assigns as it starts.
TDBGridQzFilterDropDownFormProcQz DBGridQzFilterDropDownFormProc = nullptr;
