#include "DBGridQzGroupingLook.h"

// ---------------------------------------------------------------------------
// Fonts

TGroupingFontQz::TGroupingFontQz(std::function<TFont*()> ParentFont, std::function<void()> Changed)
    : FFont(std::make_unique<TFont>()), FParentFont(std::move(ParentFont)), FChanged(std::move(Changed))
{
    FFont->OnChange = [this](TObject*) {
        FParent = false;
        if (FChanged)
            FChanged();
    };
}

TFont* TGroupingFontQz::Get()
{
    Refresh();
    return FFont.get();
}

void TGroupingFontQz::SetParent(bool Value)
{
    if (FParent == Value)
        return;
    FParent = Value;
    Refresh();
    if (FChanged)
        FChanged();
}

void TGroupingFontQz::Refresh()
{
    TFont* parent = FParent ? FParentFont() : nullptr;
    if (!parent || parent == FFont.get())
        return;
    TNotifyEvent onChange = std::move(FFont->OnChange);
    FFont->OnChange = nullptr;
    FFont->Assign(parent);
    FFont->OnChange = std::move(onChange);
}

// ---------------------------------------------------------------------------
// Colour and font

TGroupingLookQz::TGroupingLookQz() : FFont([this] { return ParentFont(); }, [this] { LookChanged(); }) {}

TColor TGroupingLookQz::GetColor() const
{
    return FParentColor ? ParentColor().value_or(FColor) : FColor;
}

void TGroupingLookQz::SetColor(TColor Value)
{
    if (FColor != Value || FParentColor)
        ChangeColor(Value, false);
}

void TGroupingLookQz::SetParentColor(bool Value)
{
    if (FParentColor != Value)
        ChangeColor(FColor, Value);
}

void TGroupingLookQz::ChangeColor(TColor Color, bool Parent)
{
    FColor = Color;
    FParentColor = Parent;
    LookChanged();
}

void TGroupingLookQz::AssignLook(TGroupingLookQz& Source)
{
    if (!Source.GetParentColor())
        SetColor(Source.GetColor());
    if (!Source.GetParentFont())
        SetFont(Source.GetFont());
    SetParentColor(Source.GetParentColor());
    SetParentFont(Source.GetParentFont());
}

// ---------------------------------------------------------------------------
// Footer options

TGroupFooterOptionsQz::TGroupFooterOptionsQz()
    : FShowFunctionName([this] { return DefaultShowFunctionName(); }, [this] { FunctionNameChanged(); },
                        [this] { FunctionNameStoredChanged(); }),
      FRunTimeCustomizable([this] { return DefaultRunTimeCustomizable(); })
{
}

void TGroupFooterOptionsQz::AssignOptions(const TGroupFooterOptionsQz& Source)
{
    FShowFunctionName.Assign(Source.FShowFunctionName);
    FRunTimeCustomizable.Assign(Source.FRunTimeCustomizable);
}
