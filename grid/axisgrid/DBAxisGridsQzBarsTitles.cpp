// The title of a bar, the bar's main edit button and the bar collection.
#include "DBAxisGridsQzGrid.h"

#include "Cleanup.h"

// ---------------------------------------------------------------------------
// TAxisBarTitleQz

TAxisBarTitleQz::TAxisBarTitleQz(TAxisBarQz* Bar) : FBar(Bar), FFont(std::make_unique<TFont>())
{
    // Runs on later changes to the font, so an edit made directly on the object returned by
    // GetFont() also marks the font as assigned. RefreshDefaultFont has to take this handler off
    // while it copies a default in.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TAxisBarTitleQz::~TAxisBarTitleQz() = default;

TPersistent* TAxisBarTitleQz::GetOwner() const
{
    return FBar;
}

namespace {

// Null for a bar without a grid. The callers then fall back to fixed values: left alignment,
// clBtnFace, horizontal text, or false for the flags.
TAxisBarCaptionDefValuesQz* TitleDefaults(TAxisBarQz* Bar)
{
    return Bar->GetGrid() ? Bar->GetGrid()->GetAxisBarDefValues()->GetTitle() : nullptr;
}

} // namespace

TAlignment TAxisBarTitleQz::GetAlignment() const
{
    // FAlignment counts only while its bit is set in the bar. Otherwise the default is worked out
    // on each call, so a change in the grid's title defaults shows without being copied to the
    // bars. The other getters that test a bit follow the same rule.
    return FBar->IsAssigned(abvTitleAlignmentQz) ? FAlignment : DefaultAlignment();
}

void TAxisBarTitleQz::SetAlignment(TAlignment Value)
{
    FBar->SetPatternA(FAlignment, Value, abvTitleAlignmentQz);
}

String TAxisBarTitleQz::GetCaption() const
{
    return FBar->IsAssigned(abvTitleCaptionQz) ? FCaption : DefaultCaption();
}

void TAxisBarTitleQz::SetCaption(const String& Value)
{
    // A default bar does not keep a caption of its own here: the text goes to the field's display
    // label, which DefaultCaption reads back. Without an active link or a field the value is
    // dropped.
    if (!FBar->IsDefaultBar()) {
        FBar->SetPatternA(FCaption, Value, abvTitleCaptionQz);
        return;
    }
    if (FBar->GridLinkActive() && FBar->GetField())
        FBar->GetField()->SetDisplayLabel(Value);
}

TColor TAxisBarTitleQz::GetColor() const
{
    return FBar->IsAssigned(abvTitleColorQz) ? FColor : DefaultColor();
}

void TAxisBarTitleQz::SetColor(TColor Value)
{
    FBar->SetPatternA(FColor, Value, abvTitleColorQz);
}

// As the bar's font, comparing the colour as well as the handle.
void TAxisBarTitleQz::RefreshDefaultFont() const
{
    // An assigned font belongs to this title and must not be overwritten by the default.
    if (FBar->IsAssigned(abvTitleFontQz))
        return;
    TFont* source = DefaultFont();
    if (source == FFont.get() ||
        (source->GetHandle() == FFont->GetHandle() && source->GetColor() == FFont->GetColor()))
        return;
    // With the handler still in place, Assign would reach FontChanged, which sets abvTitleFontQz.
    // The copied default would then count as an assigned font and stop following the grid's title
    // font.
    TNotifyEvent handler = std::move(FFont->OnChange);
    FFont->OnChange = nullptr;
    FFont->Assign(source);
    FFont->OnChange = std::move(handler);
}

TFont* TAxisBarTitleQz::GetFont() const
{
    // The default is copied in only when someone asks for the font, so code that reads FFont
    // directly may see an older default. The title keeps ownership of the returned object.
    RefreshDefaultFont();
    return FFont.get();
}

void TAxisBarTitleQz::FontChanged(TObject*)
{
    FBar->FAssignedValues.Include(abvTitleFontQz);
    FBar->BarChanged(true);
}

bool TAxisBarTitleQz::GetEndEllipsis() const
{
    return FBar->IsAssigned(abvTitleEndEllipsisQz) ? FEndEllipsis : DefaultEndEllipsis();
}

void TAxisBarTitleQz::SetEndEllipsis(bool Value)
{
    FBar->SetPatternA(FEndEllipsis, Value, abvTitleEndEllipsisQz);
}

void TAxisBarTitleQz::SetImageIndex(Integer Value)
{
    FImageIndex = Value;
    TCollection* bars = FBar->GetCollection();
    // The image index has no assigned bit, so it bypasses SetPatternA and asks for the new layout
    // itself. A bar without a collection still does so, but nothing is laid out while the
    // collection's update count is above zero.
    if (FBar->GetGrid() && !(bars && bars->GetUpdateCount() > 0))
        FBar->GetGrid()->LayoutChanged();
}

TTextOrientationQz TAxisBarTitleQz::GetOrientation() const
{
    return FBar->IsAssigned(abvTitleOrientationQz) ? FOrientation : DefaultOrientation();
}

void TAxisBarTitleQz::SetOrientation(TTextOrientationQz Value)
{
    FBar->SetPatternA(FOrientation, Value, abvTitleOrientationQz);
}

void TAxisBarTitleQz::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    FBar->FreeNotification(Value);
}

bool TAxisBarTitleQz::GetTitleButton() const
{
    return FBar->IsAssigned(abvTitleTitleButtonQz) ? FTitleButton : DefaultTitleButton();
}

void TAxisBarTitleQz::SetTitleButton(bool Value)
{
    FBar->SetPatternA(FTitleButton, Value, abvTitleTitleButtonQz);
}

bool TAxisBarTitleQz::GetToolTips() const
{
    return FBar->IsAssigned(abvTitleToolTipsQz) ? FToolTips : DefaultToolTips();
}

void TAxisBarTitleQz::SetToolTips(bool Value)
{
    FBar->SetPatternB(FToolTips, Value, abvTitleToolTipsQz);
}

TAlignment TAxisBarTitleQz::DefaultAlignment() const
{
    auto* defaults = TitleDefaults(FBar);
    return defaults ? defaults->GetAlignment() : taLeftJustify;
}

String TAxisBarTitleQz::DefaultCaption() const
{
    // The bound field's label wins over the field name. A bar for PRICE whose field is labelled
    // "Unit price" shows "Unit price"; with no field bound it shows "PRICE".
    TField* field = FBar->BoundField();
    return field ? field->GetDisplayLabel() : FBar->GetFieldName();
}

TColor TAxisBarTitleQz::DefaultColor() const
{
    auto* defaults = TitleDefaults(FBar);
    return defaults ? defaults->GetColor() : clBtnFace;
}

TFont* TAxisBarTitleQz::DefaultFont() const
{
    // Without a grid the title follows the bar's own font, so the result is never FFont itself.
    return FBar->GetGrid() ? FBar->GetGrid()->GetTitleFont() : FBar->GetFont();
}

bool TAxisBarTitleQz::DefaultEndEllipsis() const
{
    auto* defaults = TitleDefaults(FBar);
    return defaults && defaults->GetEndEllipsis();
}

TTextOrientationQz TAxisBarTitleQz::DefaultOrientation() const
{
    auto* defaults = TitleDefaults(FBar);
    return defaults ? defaults->GetOrientation() : tohHorizontal;
}

bool TAxisBarTitleQz::DefaultTitleButton() const
{
    auto* defaults = TitleDefaults(FBar);
    return defaults && defaults->GetTitleButton();
}

bool TAxisBarTitleQz::DefaultToolTips() const
{
    auto* defaults = TitleDefaults(FBar);
    return defaults && defaults->GetToolTips();
}

bool TAxisBarTitleQz::IsAlignmentStored() const
{
    // The raw field is passed, not GetAlignment(), because the getter already returns the default
    // while the bit is clear and would hide the difference the rule is asked about. The other
    // calls to IsStoredByRule do the same.
    return FBar->IsStoredByRule(abvTitleAlignmentQz, FAlignment, DefaultAlignment());
}
bool TAxisBarTitleQz::IsCaptionStored() const
{
    return FBar->IsStoredByRule(abvTitleCaptionQz, FCaption, DefaultCaption());
}
bool TAxisBarTitleQz::IsColorStored() const { return FBar->IsStoredByRule(abvTitleColorQz, FColor, DefaultColor()); }
// Fonts are not compared with their default here: the assigned bit alone decides.
bool TAxisBarTitleQz::IsFontStored() const { return FBar->IsAssigned(abvTitleFontQz); }
bool TAxisBarTitleQz::IsEndEllipsisStored() const
{
    return FBar->IsStoredByRule(abvTitleEndEllipsisQz, FEndEllipsis, DefaultEndEllipsis());
}
bool TAxisBarTitleQz::IsOrientationStored() const
{
    return FBar->IsStoredByRule(abvTitleOrientationQz, FOrientation, DefaultOrientation());
}
bool TAxisBarTitleQz::IsTitleButtonStored() const
{
    return FBar->IsStoredByRule(abvTitleTitleButtonQz, FTitleButton, DefaultTitleButton());
}
bool TAxisBarTitleQz::IsToolTipsStored() const
{
    return FBar->IsStoredByRule(abvTitleToolTipsQz, FToolTips, DefaultToolTips());
}

void TAxisBarTitleQz::RestoreDefaults()
{
    // Read before the loop clears the bit; afterwards it would be false every time and BarChanged
    // would not learn that the font was affected.
    const bool fontAssigned = FBar->IsAssigned(abvTitleFontQz);
    for (auto bit : {abvTitleColorQz, abvTitleCaptionQz, abvTitleAlignmentQz, abvTitleFontQz,
                     abvTitleTitleButtonQz, abvTitleEndEllipsisQz, abvTitleToolTipsQz, abvTitleOrientationQz})
        FBar->FAssignedValues.Exclude(bit);
    // Only the caption is emptied. The other fields keep their old values, which the getters
    // ignore once the bits are clear.
    FCaption.clear();
    // Must follow the loop, since RefreshDefaultFont returns at once while the font bit is set.
    RefreshDefaultFont();
    FBar->BarChanged(fontAssigned);
}

void TAxisBarTitleQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TAxisBarTitleQz*>(Source);
    // The cast gives null for a null Source as well as for another class; both are left to the
    // base class.
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    TAxisBarQz* from = source->GetBar();
    // Alignment, colour, caption and font are copied only when the source has them assigned, so
    // otherwise this title keeps what it has.
    if (from->IsAssigned(abvTitleAlignmentQz))
        SetAlignment(source->GetAlignment());
    if (from->IsAssigned(abvTitleColorQz))
        SetColor(source->GetColor());
    if (from->IsAssigned(abvTitleCaptionQz))
        SetCaption(source->GetCaption());
    if (from->IsAssigned(abvTitleFontQz))
        SetFont(source->GetFont());
    // From here on nothing is tested. The getters hand over the source's effective values,
    // defaults included: a source with no orientation of its own still passes on the one it takes
    // from its grid.
    SetHint(source->GetHint());
    SetOrientation(source->GetOrientation());
    SetPopupMenu(source->GetPopupMenu());
    SetImageIndex(source->GetImageIndex());
    SetTitleButton(source->GetTitleButton());
    SetEndEllipsis(source->GetEndEllipsis());
    SetToolTips(source->GetToolTips());
}

// ---------------------------------------------------------------------------
// TAxisBarMainEditButtonQz

TAxisBarMainEditButtonQz::TAxisBarMainEditButtonQz(TAxisBarQz* Bar) : TEditButtonQz(nullptr), FBar(Bar)
{
    // The form parameters ask the bar for its read-only state when they need it, instead of
    // holding a copy. The lambda keeps a plain pointer, so the bar has to outlive these
    // parameters.
    GetDropDownFormParams()->OnAdjustReadOnly = [Bar](bool& ReadOnly) { Bar->GetEditReadOnly(ReadOnly); };
}

bool TAxisBarMainEditButtonQz::GetVisible() const
{
    // Until a value is stored, visibility is worked out on each call and so follows the bar's
    // field, cell kind and read-only state.
    return FVisibleStored ? TEditButtonQz::GetVisible() : DefaultVisible();
}

void TAxisBarMainEditButtonQz::SetVisible(bool Value)
{
    FVisibleStored = true;
    TEditButtonQz::SetVisible(Value);
}

void TAxisBarMainEditButtonQz::SetVisibleStored(bool Value)
{
    if (Value) {
        // Turning storing on freezes the present default. If a date field makes the button
        // visible, it stays visible after the bar becomes read-only, though the default would then
        // turn false unless another rule applies.
        const bool visible = DefaultVisible();
        FVisibleStored = true;
        TEditButtonQz::SetVisible(visible);
    } else {
        FVisibleStored = false;
        FVisible = DefaultVisible();
    }
}

bool TAxisBarMainEditButtonQz::DefaultVisible() const
{
    // The rules are tried in order and the first match shows the button. An active lookup comes
    // first and counts even for a read-only bar.
    if (FBar->GetLookupData()->GetLookupActive())
        return true;
    const Integer kind = FBar->GetCellKind();
    const bool readOnly = FBar->GetReadOnly();
    // Kinds 1 and 3 need a bar that can be edited; kind 7 shows the button either way.
    if (((kind == 1 || kind == 3) && !readOnly) || kind == 7)
        return true;
    TField* field = FBar->GetField();
    if (field && !readOnly) {
        const TFieldType type = field->GetDataType();
        if (type == ftDate || type == ftDateTime || type == ftTimeStamp)
            return true;
    }
    // Last, a drop-down form counts whether it is given as an object or only by class name, again
    // without regard to read-only.
    TDropDownFormCallParamsQz* params = FBar->GetDropDownFormParams();
    return params->GetDropDownForm() || !params->GetDropDownFormClassName().isEmpty();
}

// ---------------------------------------------------------------------------
// TGridAxisBarsQz

TGridAxisBarsQz::TGridAxisBarsQz(TCustomDBAxisGridQz* Grid, TClass ItemClass) : TCollection(ItemClass), FGrid(Grid)
{
}

TPersistent* TGridAxisBarsQz::GetOwner() const
{
    return FGrid;
}

void TGridAxisBarsQz::Assign(TPersistent* Source)
{
    if (!FGrid) {
        TCollection::Assign(Source);
        return;
    }
    // The whole copy is one update of the grid. EndUpdate is handed to RunThen as the closing step
    // because it must pair with BeginUpdate.
    FGrid->BeginUpdate();
    RunThen([&] { TCollection::Assign(Source); }, [&] { FGrid->EndUpdate(); });
}

TAxisBarQz* TGridAxisBarsQz::AddNonStored()
{
    TAxisBarQz* bar = Add();
    bar->SetStored(false);
    return bar;
}

bool TGridAxisBarsQz::IsCustomized() const
{
    // The first bar alone decides. If it came from AddNonStored the collection counts as not
    // customized, whatever later bars say. The count test keeps GetItem(0) from being called on an
    // empty collection.
    return GetCount() > 0 && GetItem(0)->GetStored();
}

bool TGridAxisBarsQz::HasItem(const TAxisBarQz* Bar) const
{
    // Only addresses are compared and Bar is never read through, so the test also works for a
    // pointer whose bar may already be gone.
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i) == Bar)
            return true;
    return false;
}

TAxisBarQz* TGridAxisBarsQz::FindByDesignName(const String& Name) const
{
    // With duplicate names the bar with the lowest index is returned.
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->GetDesignName() == Name)
            return GetItem(i);
    return nullptr;
}

void TGridAxisBarsQz::DataFieldsChanged()
{
    for (Integer i = 0; i < GetCount(); ++i)
        GetItem(i)->GetLookupData()->DataFieldsChanged();
}

void TGridAxisBarsQz::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    TCollection::Notify(Item, Action);
    if (Action == cnAdded) {
        ItemChanged(Item, 0);
    } else if (Action == cnExtracting) { // every removal passes here once
        // The grid hears of the removal before ItemChanged reports it, so it can let go of the bar
        // first. A collection without a grid skips this step.
        if (FGrid)
            FGrid->BarRemoved(static_cast<TAxisBarQz*>(Item));
        ItemChanged(Item, 1);
    }
}
