// Grid-level defaults of the bars and the settings of a bar's drop-down box.
#include "DBAxisGridsQz.h"

// Answers what a bar's caption looks like when the grid decides it, and keeps a drop-down box's
// settings. Caption alignment and colour come from a stored value if its bit in FAssignedValues is
// set, else from the grid, reached through FOwner at each read.
TPersistent* TAxisBarCaptionDefValuesQz::GetOwner() const
{
    return FOwner;
}

TAlignment TAxisBarCaptionDefValuesQz::GetAlignment() const
{
    // Bit 2 marks a stored alignment, bit 1 a stored colour: with FAssignedValues at 1, the
    // alignment still follows the grid.
    return (FAssignedValues & 2) ? FAlignment : GetDefaultAlignment();
}

TColor TAxisBarCaptionDefValuesQz::GetColor() const
{
    return (FAssignedValues & 1) ? FColor : GetDefaultColor();
}

TAlignment TAxisBarCaptionDefValuesQz::GetDefaultAlignment() const
{
    return FOwner->GetGrid()->GetDefaultTitleAlignment();
}

TColor TAxisBarCaptionDefValuesQz::GetDefaultColor() const
{
    return FOwner->GetGrid()->GetFixedColor();
}

TAxisBarDefValuesQz::TAxisBarDefValuesQz(TCustomDBAxisGridQz* Grid) : FGrid(Grid)
{
}

TAxisBarDefValuesQz::~TAxisBarDefValuesQz()
{
    FTitle.reset();
}

TPersistent* TAxisBarDefValuesQz::GetOwner() const
{
    return FGrid;
}

TAxisBarCaptionDefValuesQz* TAxisBarDefValuesQz::CreateTitleDefValues()
{
    return new TAxisBarCaptionDefValuesQz(this);
}

TColumnDropDownBoxQz::TColumnDropDownBoxQz(TAxisBarQz* Bar)
    : FBar(Bar), FSpecRow(std::make_unique<TSpecRowQz>(this))
{
}

TColumnDropDownBoxQz::~TColumnDropDownBoxQz() = default;

TPersistent* TColumnDropDownBoxQz::GetOwner() const
{
    return FBar;
}

// Creates the caption defaults on first use; the object stays owned by FTitle.
TAxisBarCaptionDefValuesQz* TAxisBarDefValuesQz::GetTitle()
{
    if (!FTitle)
        FTitle.reset(CreateTitleDefValues());
    return FTitle.get();
}

void TColumnDropDownBoxQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TColumnDropDownBoxQz*>(Source);
    // A source of another type, or null, goes to the base class and leaves these settings
    // untouched.
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FAutoFitColWidths = source->FAutoFitColWidths;
    FUseMultiTitle = source->FUseMultiTitle;
    SetListSource(source->FListSource);
}
