/*
 * Keeps a private copy of the parent's font, renewed on each read while following, and stops
 * following once the copy itself is edited.
 */
#include "DBGridQzGroupingLook.h"

// ---------------------------------------------------------------------------
// Fonts

TGroupingFontQz::TGroupingFontQz(std::function<TFont*()> ParentFont, std::function<void()> Changed)
    : FFont(std::make_unique<TFont>()), FParentFont(std::move(ParentFont)), FChanged(std::move(Changed))
{
    // The flag drops before FChanged runs, so the listener already sees GetParent() as false.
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
    // With Value false this copies nothing, and the last copied look stays as the own font.
    Refresh();
    if (FChanged)
        FChanged();
}

void TGroupingFontQz::Refresh()
{
    TFont* parent = FParent ? FParentFont() : nullptr;
    if (!parent || parent == FFont.get())
        return;
    // Detached during the copy, or Assign would fire the handler, clearing FParent and reporting a
    // change on a mere read.
    TNotifyEvent onChange = std::move(FFont->OnChange);
    FFont->OnChange = nullptr;
    FFont->Assign(parent);
    FFont->OnChange = std::move(onChange);
}
