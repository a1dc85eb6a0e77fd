#include "Mask.h"

namespace {

bool IsInputClass(Char c)
{
    return String(QStringLiteral(u"LlAaCc09#")).contains(c);
}

bool IsRequiredClass(Char c)
{
    return c == u'L' || c == u'A' || c == u'C' || c == u'0';
}

bool IsAsciiDigit(Char c)
{
    return c >= u'0' && c <= u'9';
}

bool ClassTakes(Char cls, Char ch)
{
    switch (cls.unicode()) {
    case u'L': case u'l': return ch.isLetter();
    case u'A': case u'a': return ch.isLetter() || IsAsciiDigit(ch);
    case u'C': case u'c': return ch.unicode() >= 32;
    case u'0': case u'9': return IsAsciiDigit(ch);
    case u'#': return IsAsciiDigit(ch) || ch == u'+' || ch == u'-';
    default: return false;
    }
}

Char ApplyCase(TEditMask::TCase c, Char ch)
{
    switch (c) {
    case TEditMask::TCase::Upper: return ch.toUpper();
    case TEditMask::TCase::Lower: return ch.toLower();
    default: return ch;
    }
}

} // namespace

TEditMask::TEditMask(const String& Mask)
{
    TCase caseChange = TCase::Keep;
    qsizetype i = 0;
    auto literal = [&](Char c) {
        TPlace p;
        p.Literal = c;
        FPlaces.push_back(p);
    };
    for (; i < Mask.size() && Mask[i] != u';'; ++i) {
        const Char c = Mask[i];
        if (c == u'\\' && i + 1 < Mask.size()) {
            literal(Mask[++i]);
        } else if (c == u'!') {
            FLeadingBlanks = true;
        } else if (c == u'<' && i + 1 < Mask.size() && Mask[i + 1] == u'>') {
            caseChange = TCase::Keep;
            ++i;
        } else if (c == u'<') {
            caseChange = TCase::Lower;
        } else if (c == u'>') {
            caseChange = TCase::Upper;
        } else if (c == u'/') {
            literal(FormatSettings.DateSeparator);
        } else if (c == u':') {
            literal(FormatSettings.TimeSeparator);
        } else if (c == u'_') {
            literal(u' ');
        } else if (IsInputClass(c)) {
            TPlace p;
            p.Input = true;
            p.Class = c;
            p.Required = IsRequiredClass(c);
            p.Case = caseChange;
            FPlaces.push_back(p);
        } else {
            literal(c);
        }
    }
    const QStringList options = Mask.mid(i + 1).split(u';');
    if (i < Mask.size() && !options.isEmpty() && options[0] == QStringLiteral(u"0"))
        FSaveLiterals = false;
    if (options.size() > 1 && !options[1].isEmpty())
        FBlank = options[1][0];
}

String TEditMask::TextToEditText(const String& Value, Char BlankChar) const
{
    String result(Length(), BlankChar);
    const Integer n = Length();
    const Integer len = Integer(Value.size());
    Integer taken = 0;
    for (Integer k = 0; k < n; ++k) {
        // With leading blanks the value is laid in from the right.
        const Integer i = FLeadingBlanks ? n - 1 - k : k;
        const Integer v = FLeadingBlanks ? len - 1 - taken : taken;
        const bool hasValue = taken < len;
        const TPlace& p = FPlaces[i];
        if (!p.Input) {
            result[i] = p.Literal;
            if (FSaveLiterals && hasValue)
                ++taken;
            continue;
        }
        if (!hasValue)
            continue;
        const Char c = Value[v];
        ++taken;
        if (c != u' ' && c != FBlank)
            result[i] = ApplyCase(p.Case, c);
    }
    return result;
}

String TEditMask::EditTextToText(const String& EditText) const
{
    String result;
    for (Integer i = 0; i < Length(); ++i) {
        const TPlace& p = FPlaces[i];
        if (!p.Input) {
            if (FSaveLiterals)
                result += p.Literal;
            continue;
        }
        const Char c = i < EditText.size() ? EditText[i] : FBlank;
        result += c == FBlank ? Char(u' ') : c;
    }
    return result;
}

Integer TEditMask::FirstMissing(const String& EditText) const
{
    for (Integer i = 0; i < Length(); ++i) {
        if (!FPlaces[i].Input || !FPlaces[i].Required)
            continue;
        const Char c = i < EditText.size() ? EditText[i] : FBlank;
        if (c == FBlank || c == u' ')
            return i;
    }
    return -1;
}

Char TEditMask::Accept(Integer Index, Char Ch) const
{
    if (Index < 0 || Index >= Length() || !FPlaces[Index].Input || !ClassTakes(FPlaces[Index].Class, Ch))
        return Char(0);
    return ApplyCase(FPlaces[Index].Case, Ch);
}

Integer TEditMask::NextInput(Integer Index) const
{
    for (Integer i = std::max(Index, 0); i < Length(); ++i)
        if (FPlaces[i].Input)
            return i;
    return -1;
}

Integer TEditMask::PriorInput(Integer Index) const
{
    for (Integer i = std::min(Index, Length()) - 1; i >= 0; --i)
        if (FPlaces[i].Input)
            return i;
    return -1;
}

String FormatMaskText(const String& EditMask, const String& Value)
{
    const TEditMask mask(EditMask);
    return mask.IsMasked() ? mask.TextToEditText(Value, u' ') : Value;
}

// ---- TCustomMaskEdit -------------------------------------------------------

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FMask(std::make_unique<TEditMask>(String()))
{
}

TCustomMaskEdit::~TCustomMaskEdit() = default;

void TCustomMaskEdit::SetEditMask(const String& Value)
{
    const String text = GetText();
    FEditMask = Value;
    FMask = std::make_unique<TEditMask>(Value);
    SetText(text);
}

String TCustomMaskEdit::GetText() const
{
    return IsMasked() ? FMask->EditTextToText(GetEditText()) : GetEditText();
}

void TCustomMaskEdit::SetText(const String& Value)
{
    SetEditText(IsMasked() ? FMask->TextToEditText(Value, FMask->Blank()) : Value);
}

void TCustomMaskEdit::ValidateEdit()
{
    if (!IsMasked())
        return;
    const Integer missing = FMask->FirstMissing(GetEditText());
    if (missing < 0)
        return;
    if (HandleAllocated()) {
        SetSelStart(missing);
        SetSelLength(0);
    }
    throw EDBEditError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
}

String TCustomMaskEdit::CurrentEditText() const
{
    return GetEditText().leftJustified(FMask->Length(), FMask->Blank(), true);
}

void TCustomMaskEdit::BlankPlaces(String& Edit, Integer From, Integer To) const
{
    for (Integer i = From; i < To && i < FMask->Length(); ++i)
        if (FMask->Place(i).Input)
            Edit[i] = FMask->Blank();
}

void TCustomMaskEdit::PutEditText(const String& Edit, Integer Caret)
{
    SetEditText(Edit);
    SetSelStart(Caret);
    SetSelLength(0);
}

bool TCustomMaskEdit::CanModify()
{
    return !GetReadOnly() && EditCanModify();
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (!IsMasked() || Key != VK_DELETE || Shift.Mask() != 0)
        return;
    if (CanModify()) {
        String edit = CurrentEditText();
        const Integer start = GetSelStart();
        const Integer length = GetSelLength();
        if (length > 0)
            BlankPlaces(edit, start, start + length);
        else if (const Integer place = FMask->NextInput(start); place >= 0)
            BlankPlaces(edit, place, place + 1);
        PutEditText(edit, start);
    }
    Key = 0;
}

void TCustomMaskEdit::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    if (!IsMasked() || (Key.unicode() < 32 && Key != u'\b'))
        return;
    const Char typed = Key;
    Key = Char(0);
    if (!CanModify())
        return;
    String edit = CurrentEditText();
    const Integer start = GetSelStart();
    const Integer length = GetSelLength();
    if (typed == u'\b') {
        const Integer place = length > 0 ? start : FMask->PriorInput(start);
        if (place < 0)
            return;
        BlankPlaces(edit, place, length > 0 ? start + length : place + 1);
        PutEditText(edit, place);
        return;
    }
    const Integer place = FMask->NextInput(start);
    const Char c = FMask->Accept(place, typed);
    if (c.isNull()) {
        MessageBeep(0);
        return;
    }
    BlankPlaces(edit, start, start + length);
    edit[place] = c;
    const Integer next = FMask->NextInput(place + 1);
    PutEditText(edit, next >= 0 ? next : FMask->Length());
}

void TMaskEdit::PublishProperties(TPropPublisher& p)
{
    p.Add("EditMask", &TCustomMaskEdit::GetEditMask, &TCustomMaskEdit::SetEditMask);
}
