// The special row of lookup lists.
#include "ToolCtrlsQz.h"

#include "Cleanup.h"

namespace {

// Space has code 32 and is not a control character, so spaces inside and around later cells
// survive.
bool IsControlChar(QChar C) { return C.unicode() < 32; }

// Drops the characters of Text before From that satisfy Skip.
qsizetype SkipWhile(const String& Text, qsizetype From, bool (*Skip)(QChar))
{
    while (From < Text.size() && Skip(Text[From]))
        ++From;
    return From;
}

} // namespace

// A character #0 ends the text, so that nothing after it is read.
void SplitCellsText(TStrings* Strings, const String& Text)
{
    // Without a #0, indexOf gives -1 and left then returns the whole text.
    const String text = Text.left(Text.indexOf(QChar(0)));
    Strings->BeginUpdate();
    RunThen(
        [&] {
            Strings->Clear();
            // Only the start of the text loses its spaces as well. Later skips drop control
            // characters alone, so "a; b" gives "a" and " b".
            qsizetype i = SkipWhile(text, 0, [](QChar c) { return c.unicode() <= 32; });
            while (i < text.size()) {
                if (text[i] == u'"') {
                    String rest = text.mid(i);
                    Strings->Add(AnsiExtractQuotedStr(rest, u'"'));
                    // The extraction shortens rest, and the new position follows from what is
                    // left. For "a;b";c with its quotes, 7 characters minus the remaining 2 gives
                    // 5, the separator after the closing quote.
                    i = text.size() - rest.size();
                } else {
                    const qsizetype start = i;
                    // A control character ends a cell just as a semicolon does, so a line break
                    // between two texts gives two cells.
                    while (i < text.size() && text[i] != u';' && !IsControlChar(text[i]))
                        ++i;
                    Strings->Add(text.mid(start, i - start));
                }
                i = SkipWhile(text, i, IsControlChar);
                // One separator is consumed per cell. Thus "a;;b" gives an empty cell in the
                // middle, while the final semicolon of "a;" adds none.
                if (i < text.size() && text[i] == u';')
                    i = SkipWhile(text, i + 1, IsControlChar);
            }
        },
        [&] { Strings->EndUpdate(); });
}

TSpecRowQz::TSpecRowQz(TPersistent* AOwner)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()), FCells(std::make_unique<TStringList>())
{
    if (TControl* owner = OwnerControl())
        FFont->Assign(owner->GetFont());
    // The handler is attached after the first copy, since FontChanged would otherwise mark the
    // owner's font as assigned.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TSpecRowQz::~TSpecRowQz() = default;

void TSpecRowQz::PublishProperties(TPropPublisher& p)
{
    p.Add("CellsText", &TSpecRowQz::GetCellsText, &TSpecRowQz::SetCellsText);
    p.Add("Color", &TSpecRowQz::GetColor, &TSpecRowQz::SetColor).Stored(&TSpecRowQz::IsColorStored);
    p.Add("Font", &TSpecRowQz::GetFont, &TSpecRowQz::SetFont).Stored(&TSpecRowQz::IsFontStored);
    p.Add("ShortCut", &TSpecRowQz::GetShortCut, &TSpecRowQz::SetShortCut).Default(32814);
    p.Add("ShowIfNotInKeyList", &TSpecRowQz::GetShowIfNotInKeyList, &TSpecRowQz::SetShowIfNotInKeyList)
        .Default(true);
    p.Add("Value", &TSpecRowQz::GetValue, &TSpecRowQz::SetValue).Stored(&TSpecRowQz::IsValueStored);
    p.Add("Visible", &TSpecRowQz::GetVisible, &TSpecRowQz::SetVisible).Default(false);
}

TControl* TSpecRowQz::OwnerControl() const
{
    return dynamic_cast<TControl*>(FOwner);
}

void TSpecRowQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TSpecRowQz*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    // The setters below would each notify. The lock holds them back, and UnlockChanges then sends
    // a single notification.
    LockChanges();
    RunThen(
        [&] {
            SetCellsText(source->GetCellsText());
            SetColor(source->GetColor());
            // A font that the source does not store is left out, because copying it would mark the
            // font here as assigned.
            if (source->IsFontStored())
                SetFont(source->GetFont());
            SetShortCut(source->GetShortCut());
            SetShowIfNotInKeyList(source->GetShowIfNotInKeyList());
            SetValue(source->GetValue());
            SetVisible(source->GetVisible());
        },
        [&] { UnlockChanges(); });
}

void TSpecRowQz::SetCellsText(const String& Value)
{
    if (Value == FCellsText)
        return;
    FCellsText = Value;
    // The cells are rebuilt before the notification, so that a handler already reads the new texts
    // through CellTextByIndex.
    SplitCellsText(FCells.get(), Value);
    NotifyChange();
}

TColor TSpecRowQz::GetColor() const
{
    // Until a colour is set, the row follows its owner's colour on every call. FColor serves only
    // when the owner is no TCustomControl.
    if (FColorAssigned)
        return FColor;
    if (auto* owner = dynamic_cast<TCustomControl*>(FOwner))
        return owner->GetColor();
    return FColor;
}

void TSpecRowQz::SetColor(TColor Value)
{
    // Setting the colour that FColor already holds still counts the first time, because it ends
    // the following of the owner.
    if (FColorAssigned && Value == FColor)
        return;
    FColor = Value;
    FColorAssigned = true;
    NotifyChange();
}

// The copy from the owner keeps the font unassigned.
TFont* TSpecRowQz::GetFont() const
{
    TControl* owner = OwnerControl();
    if (FFontAssigned || !owner || FFont->GetHandle() == owner->GetFont()->GetHandle())
        return FFont.get();
    // The handler is taken off during the copy, since FontChanged would set FFontAssigned and the
    // row would stop following its owner. Equal handles return earlier and spare the copy.
    auto onChange = std::move(FFont->OnChange);
    FFont->OnChange = nullptr;
    FFont->Assign(owner->GetFont());
    FFont->OnChange = std::move(onChange);
    return FFont.get();
}

void TSpecRowQz::FontChanged(TObject*)
{
    // Any change to the font, by SetFont or on the font object itself, cuts the link to the
    // owner's font.
    FFontAssigned = true;
    NotifyChange();
}

void TSpecRowQz::SetShowIfNotInKeyList(bool Value)
{
    if (Value == FShowIfNotInKeyList)
        return;
    FShowIfNotInKeyList = Value;
    NotifyChange();
}

void TSpecRowQz::SetValue(const Variant& Value)
{
    // Equal values send no notification, so storing the same key again does not disturb the owner.
    if (!VarValuesEqual(Value, FValue)) {
        FValue = Value;
        NotifyChange();
    }
}

void TSpecRowQz::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    NotifyChange();
}

String TSpecRowQz::CellTextByIndex(Integer Index) const
{
    // A column without a text of its own gets an empty string, so callers need no range check.
    return Index >= 0 && Index < FCells->GetCount() ? FCells->GetStrings(Index) : String();
}

void TSpecRowQz::UnlockChanges()
{
    // Only the outermost unlock notifies. With two locks held, the first unlock leaves the count
    // at 1 and NotifyChange stays silent. The last one notifies even if no property changed.
    --FLockCount;
    NotifyChange();
}

void TSpecRowQz::NotifyChange()
{
    if (FLockCount == 0 && OnChange)
        OnChange(this);
}
