// Layout: markup tags, measuring at 600 per inch, wrapping, hyphenation,
// heights and widths, splitting. Drawing is in zmoDrawTextOutput.cpp.
#include "zmoDrawText.h"

#include "Math.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels at 600 per inch for one at 96.
constexpr Extended DefPerScr = Extended(TzmoDrawText::DefPPI) / TzmoDrawText::ScrPPI;

// One screen pixel is 600 / 96 = 6.25 layout pixels, so 4 becomes 25.
Integer Round600(Extended Pixels96) { return Integer(Round(Pixels96 * DefPerScr)); }

// Capitals only, here and in Consonants: text has to be upper-cased before it is tested, as
// FindHyphenation does. Latin letters, digits and the null character are in neither list.
const String& Vowels()
{
    static const String letters = QString::fromUtf16(u"АЕЁИОУЫЭЮЯ");
    return letters;
}

const String& Consonants()
{
    // The two signs are listed as consonants too, so rules that treat them differently must ask
    // IsSign as well.
    static const String letters = QString::fromUtf16(u"БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬЪ");
    return letters;
}

bool IsVowel(Char C) { return Vowels().contains(C); }
bool IsConsonant(Char C) { return Consonants().contains(C); }
bool IsSign(Char C) { return C == u'Ь' || C == u'Ъ'; }
bool IsShortI(Char C) { return C == u'Й'; }

// At least two characters, one of them a vowel.
bool HasVowel(const String& Part) { return Part.size() >= 2 && std::any_of(Part.begin(), Part.end(), IsVowel); }

// Whether the text after Line[I] begins with Name, ignoring case.
bool TagAt(const String& Line, qsizetype I, QStringView Name)
{
    // Near the end of the line the view is shorter than Name and compares unequal, so callers need
    // no length check.
    return QStringView(Line).mid(I + 1, Name.size()).compare(Name, Qt::CaseInsensitive) == 0;
}

// An HTML colour "#RRGGBB" in double quotes as BBGGRR; false when the
// value is not one.
bool ParseHexColor(const String& Value, TColor& Color)
{
    if (Value.size() <= 3 || !Value.startsWith(QStringLiteral("\"#")) || !Value.endsWith(u'"'))
        return false;
    bool ok = false;
    // Drops the leading quote and "#" and the closing quote: "#FF8000" in its quotes is 9
    // characters, of which 6 remain.
    uint rgb = Value.mid(2, Value.size() - 3).toUInt(&ok, 16);
    if (!ok)
        return false;
    // Swaps the outer bytes, since TColor keeps red lowest: FF8000 becomes 0080FF.
    Color = TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    return true;
}

} // namespace

// ---- Measuring on a canvas ---------------------------------------------------

void TzmoCanvasMeasurer::SetFont(TFont* Font)
{
    // A caller may pass the canvas's own font, which needs no assignment to itself.
    if (Font != FCanvas->GetFont())
        FCanvas->GetFont()->Assign(Font);
}

// Extents[k] becomes the width of the first k + 1 characters, all from one call. MeasureLine takes
// differences of neighbours to get single characters.
void TzmoCanvasMeasurer::PrefixExtents(const String& Text, std::vector<Integer>& Extents)
{
    Extents.assign(size_t(Text.size()), 0);
    TSize size;
    GetTextExtentExPoint(FCanvas->GetHandle(), Text, Integer(Text.size()), 0, nullptr, Extents.data(), size);
}

Integer TzmoCanvasMeasurer::TextExtent(const String& Text)
{
    TSize size;
    GetTextExtentPoint32(FCanvas->GetHandle(), Text, Integer(Text.size()), size);
    return size.cx;
}

// ---- Markup tags -------------------------------------------------------------

void TzmoHTMLTagsList::Init(TColor AColor, Integer ASize, TFontStyles AStyle)
{
    // The Base values are what closing tags and the sub and sup sizes go back to; the others
    // follow the tags as they are read, and carry over from line to line.
    BaseColor = Color = AColor;
    BaseSize = Size = ASize;
    BaseStyle = Style = AStyle;
    SubscriptShift = 0;
    // Positions count from 1 in the source text, tags included, so SplitAtFit subtracts 1 before
    // using one as an index.
    Position = 1;
    Lines.clear();
}

bool TzmoHTMLTagsList::SameLook(const TzmoHTMLTag& Tag, const TzmoHTMLTag& Previous)
{
    return Tag.Style == Previous.Style && Tag.Color == Previous.Color && Tag.Size == Previous.Size;
}

// Finds the look of the character just before line Index, passing over lines without records. At
// the very start the base look stands in, so a first character in that look counts as unchanged.
TzmoHTMLTag TzmoHTMLTagsList::PreviousRecord(Integer Index) const
{
    for (Integer i = Index - 1; i >= 0; --i)
        if (!Lines[size_t(i)].empty())
            return Lines[size_t(i)].back();
    TzmoHTMLTag defaults;
    defaults.Size = BaseSize;
    defaults.Style = BaseStyle;
    defaults.Color = BaseColor;
    return defaults;
}

// Records the current look for one character. Lines must already hold an entry for the line being
// read; WrapText adds it before expanding tags.
void TzmoHTMLTagsList::AddRecord()
{
    TzmoHTMLTags& records = Lines.back();
    TzmoHTMLTag tag;
    tag.Position = Position;
    tag.Size = Size;
    tag.SubscriptShift = SubscriptShift;
    tag.Style = Style;
    tag.Color = Color;
    tag.Small = Size != BaseSize;
    TzmoHTMLTag previous = records.empty() ? PreviousRecord(Integer(Lines.size()) - 1) : records.back();
    // Default means "draws like the character before", and MeasureLine extends a run for as long
    // as it is set. With tags off it is set on every record.
    tag.Default = !TagsEnabled || SameLook(tag, previous);
    records.push_back(tag);
}

qsizetype TzmoHTMLTagsList::ApplyColorTag(const String& Line, qsizetype I)
{
    qsizetype equals = Line.indexOf(u'=', I);
    qsizetype close = Line.indexOf(u'>', I);
    // An "=" beyond the ">" belongs to later text. Returning 0 makes the caller keep the "<" as an
    // ordinary character.
    if (equals < 0 || close < 0 || equals > close)
        return 0;
    qsizetype start = equals + 1;
    while (start < close && Line[start] == u' ')
        ++start;
    String value = Line.mid(start, close - start);
    TColor color = 0;
    if (!ParseHexColor(value, color)) {
        Integer named = 0;
        // Colour names come without their prefix: "<font color=Red>" looks up "clRed".
        if (!IdentToColor(QStringLiteral("cl") + value, named))
            return 0;
        color = TColor(named);
    }
    Color = color;
    return close - I + 1;
}

// Changes the current look and returns how many characters the tag takes, or 0 if none starts at
// I. No stack is kept: a closing tag goes back to the base size or colour, not to that of an
// enclosing tag.
qsizetype TzmoHTMLTagsList::ApplyTag(const String& Line, qsizetype I)
{
    static const struct {
        const char16_t* Name;
        TFontStyle Style;
    } styles[] = {{u"b>", fsBold}, {u"i>", fsItalic}, {u"u>", fsUnderline}, {u"strike>", fsStrikeOut}};
    // The names include the ">", so "<br>" is not taken for "<b>". "<b>" takes 2 + 1 characters,
    // "</b>" takes 2 + 2.
    for (const auto& entry : styles) {
        QStringView name(entry.Name);
        if (TagAt(Line, I, name)) {
            Style.Include(entry.Style);
            return name.size() + 1;
        }
        if (TagAt(Line, I, u"/") && TagAt(Line, I + 1, name)) {
            Style.Exclude(entry.Style);
            return name.size() + 2;
        }
    }
    if (TagAt(Line, I, u"sub>") || TagAt(Line, I, u"sup>")) {
        // Worked out from BaseSize, so nested tags do not shrink the text twice: base 12 gives 8.
        Size = Integer(Round(BaseSize / 1.5));
        SubscriptShift = TagAt(Line, I, u"sub>") ? 1 : 0;
        return 5;
    }
    if (TagAt(Line, I, u"/sub>") || TagAt(Line, I, u"/sup>")) {
        Size = BaseSize;
        SubscriptShift = 0;
        return 6;
    }
    if (TagAt(Line, I, u"/font>")) {
        Color = BaseColor;
        return 7;
    }
    if (TagAt(Line, I, u"font color"))
        return ApplyColorTag(Line, I);
    return 0;
}

String TzmoHTMLTagsList::ExpandHTMLTags(const String& Line)
{
    // An empty line goes on to the slow path, which gives it a blank and a record; RecordPlainLine
    // needs at least one character.
    if (!Line.isEmpty() && (!TagsEnabled || !Line.contains(u'<')))
        return RecordPlainLine(Line);
    String stripped;
    stripped.reserve(Line.size());
    for (qsizetype i = 0; i < Line.size(); ++i) {
        qsizetype tag = TagsEnabled && Line[i] == u'<' ? ApplyTag(Line, i) : 0;
        if (tag > 0) {
            // Tags take up positions though they leave no character behind: in "<b>A" the A is
            // recorded at position 4. One less is added to i because the loop adds the last.
            Position += Integer(tag);
            i += tag - 1;
            continue;
        }
        AddRecord();
        stripped += Line[i];
        ++Position;
    }
    // A line made up only of tags still gets one character, so that each line has a first record
    // to look at. Position stays put, as this blank is not in the source.
    if (stripped.isEmpty()) {
        AddRecord();
        stripped = QStringLiteral(" ");
    }
    // Matches the line end SetText appends to Text; without it the positions of later lines would
    // drift from the text they index.
    Position += 2; // CR LF
    return stripped;
}

// Without tags every character draws like the one before it: the first
// record is made as any other, the rest are its copies further along.
String TzmoHTMLTagsList::RecordPlainLine(const String& Line)
{
    AddRecord();
    TzmoHTMLTags& records = Lines.back();
    TzmoHTMLTag next = records.back();
    next.Default = true;
    records.reserve(records.size() + size_t(Line.size()));
    for (qsizetype i = 1; i < Line.size(); ++i) {
        ++next.Position;
        records.push_back(next);
    }
    Position += Integer(Line.size()) + 2; // CR LF
    return Line;
}

// ---- The layout object -------------------------------------------------------

TzmoDrawText::TzmoDrawText(TzmoMeasurerFactory AMeasurerFactory)
    : Lines(std::make_unique<TWideStrings>()), FMeasurerFactory(std::move(AMeasurerFactory)),
      FFont(std::make_unique<TFont>())
{
    if (!FMeasurerFactory) {
        FBitmap = std::make_unique<TBitmap>();
        // The measurer works on the bitmap's canvas, so the bitmap is kept in a member.
        FMeasurer = std::make_unique<TzmoCanvasMeasurer>(FBitmap->GetCanvas());
    } else {
        FMeasurer = FMeasurerFactory();
    }
}

TzmoDrawText::~TzmoDrawText() = default;

// A plain flag that does not wait: false tells the caller that the layout is in use and to take
// another one.
bool TzmoDrawText::Lock()
{
    if (Busy)
        return false;
    Busy = true;
    return true;
}

std::unique_ptr<TzmoDrawText> TzmoDrawText::NewOfSameKind() const
{
    return std::make_unique<TzmoDrawText>(FMeasurerFactory);
}

void TzmoDrawText::SetFont(TFont* Font)
{
    // Widths measured with the former font no longer hold.
    FWholeWidths.clear();
    FontSize = Font->GetSize();
    if (FFont->GetName() != Font->GetName())
        FFont->SetName(Font->GetName());
    // The height is in layout pixels, 12 points giving 12 * 600 / 72 = 100. The minus sign asks
    // Windows for a character height rather than a cell height.
    FFont->SetHeight(-Integer(Round(FontSize * Extended(DefPPI) / 72)));
    FFont->SetStyle(Font->GetStyle());
    FFont->SetCharset(Font->GetCharset());
    FFont->SetColor(Font->GetColor());
    FMeasurer->SetFont(FFont.get());
}

void TzmoDrawText::SetOptions(bool AWordWrap, bool HTMLTags, Integer ARotation, bool AWysiwyg, bool Clipped,
                              bool AWordBreak, bool ARTLReading)
{
    WordWrap = AWordWrap;
    Tags.TagsEnabled = HTMLTags;
    // A negative angle turns the other way: -90 is 270.
    Rotation = ((ARotation % 360) + 360) % 360;
    Wysiwyg = AWysiwyg;
    WordBreak = AWordBreak;
    RTLReading = ARTLReading;
    Options = (ARTLReading ? UINT(ETO_RTLREADING) : 0u) | (Clipped ? UINT(ETO_CLIPPED) : 0u);
}

void TzmoDrawText::SetGaps(Extended ALineSpacing, Extended ACharSpacing, Extended AParagraphGap)
{
    LineSpacing = ALineSpacing;
    CharSpacing = ACharSpacing;
    ParagraphGap = AParagraphGap;
}

void TzmoDrawText::SetDimensions(const TRect& ABounds, const TRect& ADeviceRect, Extended APrintScale,
                                 Extended AScaleY, Extended AScaleX)
{
    Bounds = ABounds;
    DeviceRect = ADeviceRect;
    PrintScale = APrintScale;
    ScaleY = AScaleY;
    ScaleX = AScaleX;
}

// Builds the lines from Source using the font, rotation, box and gaps as they stand, so those have
// to be set beforehand. Text keeps the source with its tags, while Lines gets the wrapped text
// without them.
void TzmoDrawText::SetText(TWideStrings* Source)
{
    Text.clear();
    Lines->Clear();
    Tags.Lines.clear();
    FWholeWidths.clear();
    if (Source->GetCount() == 0)
        return;
    const TFontStyles style = FFont->GetStyle();
    FWholeStyle = style;
    Tags.Init(FFont->GetColor(), FontSize, style);
    // Text turned into these quarters runs along the height of the box, so that is the width it
    // wraps to.
    bool sideways = (Rotation >= 90 && Rotation <= 179) || (Rotation >= 270 && Rotation <= 359);
    Extended width = sideways ? Bounds.Height() : Bounds.Width();
    for (Integer i = 0; i < Source->GetCount(); ++i) {
        String line = Source->GetStrings(i);
        // An empty paragraph still takes up a line of its own.
        if (line.isEmpty())
            line = QStringLiteral(" ");
        Text += line + QStringLiteral("\r\n");
        Integer first = Lines->GetCount();
        // The first line of a paragraph is narrower by the gap: width 96 and gap 16 give 600 for
        // full lines and 500 for the first.
        WrapText(line, Integer(Round(width * DefPerScr)), Round600(CharSpacing),
                 Integer(Round((width - ParagraphGap) * DefPerScr)));
        Integer last = Lines->GetCount() - 1;
        // Bit 1 marks the first line of a paragraph and bit 2 the last, so a paragraph of one line
        // carries 3. CalcWidth and SplitAtFit read these marks.
        Lines->SetObjects(first, Lines->GetObjects(first) | 1);
        Lines->SetObjects(last, Lines->GetObjects(last) | 2);
    }
    // Measuring leaves the font in the style of the last run; it is put back only after all lines,
    // because a line may begin in the style the line before ended with.
    FFont->SetStyle(style);
    FMeasurer->SetFont(FFont.get());
}

void TzmoDrawText::ClearParaBreaks(bool FirstParaBreak, bool LastParaBreak)
{
    Integer count = Lines->GetCount();
    if (count == 0)
        return;
    if (FirstParaBreak)
        Lines->SetObjects(0, Lines->GetObjects(0) & ~1);
    if (LastParaBreak)
        Lines->SetObjects(count - 1, Lines->GetObjects(count - 1) & ~2);
}

// Measures a line run by run and returns its width. Widths gets each character's advance, or with
// Cumulative the running total that WrapText needs. The line must have a record for each
// character.
Integer TzmoDrawText::MeasureLine(std::vector<Integer>& Widths, const String& Line, bool Cumulative,
                                  Integer Spacing, Integer LineIndex, TFont* Font, TzmoTextMeasurer& Measurer)
{
    const TzmoHTMLTags& records = Tags.Lines[size_t(LineIndex)];
    const qsizetype n = Line.size();
    Widths.assign(size_t(n), 0);
    Integer total = 0;
    // Not re-entered while it measures: one buffer serves every call.
    static thread_local std::vector<Integer> extents;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const TzmoHTMLTag& tag = records[size_t(i)];
        if (i == 0 || !tag.Default) {
            // A new style run: measured from here to the next change.
            if (!tag.Default && Font->GetStyle() != tag.Style) {
                Font->SetStyle(tag.Style);
                Measurer.SetFont(Font);
            }
            qsizetype end = i + 1;
            while (end < n && records[size_t(end)].Default)
                ++end;
            Measurer.PrefixExtents(i == 0 && end == n ? Line : Line.mid(i, end - i), extents);
            runStart = i;
        }
        qsizetype k = i - runStart;
        // Neighbouring prefixes give the single width: extents 50 and 110 with spacing 5 make 110
        // - 50 + 5 = 65.
        Integer advance = extents[size_t(k)] - (k > 0 ? extents[size_t(k - 1)] : 0) + Spacing;
        // The font keeps its size for sub and sup text, so the advance is scaled instead: 60
        // counts as 40.
        if (tag.Small)
            advance = Integer(Round(advance / 1.5));
        total += advance;
        Widths[size_t(i)] = Cumulative ? total : advance;
    }
    return total;
}

void TzmoDrawText::AddWrappedLine(const String& Line, const TzmoHTMLTags& Records, qsizetype Start, qsizetype End,
                                  bool Hyphen)
{
    Lines->Add(Line + (Hyphen ? QStringLiteral("-") : QString()));
    // -1 stands for a width that was not kept; the entry keeps this list in step with Lines.
    FWholeWidths.push_back(-1);
    TzmoHTMLTags records(Records.begin() + Start, Records.begin() + End);
    // The hyphen is not in the source, so it repeats the last record. Records stay one per
    // character, and the last position is still that of a real character.
    if (Hyphen)
        records.push_back(records.back());
    // A line after a cut: its first record is compared with the last kept
    // one, not with a blank left out at the cut.
    if (Start > 0 && !Tags.Lines.empty() && !Tags.Lines.back().empty())
        records.front().Default =
            !Tags.TagsEnabled || TzmoHTMLTagsList::SameLook(records.front(), Tags.Lines.back().back());
    Tags.Lines.push_back(std::move(records));
}

// Adds one paragraph as one or more lines. For "AB CD", 10 per character and a limit of 35, D's
// neighbour C ends at 40 and overflows: "AB" is added, the base moves to 30 past the blank, and
// "CD" measures 20.
void TzmoDrawText::WrapText(const String& Line, Integer FullWidth, Integer Spacing, Integer FirstWidth)
{
    Tags.Lines.emplace_back();
    String s = Tags.ExpandHTMLTags(Line);
    const qsizetype n = s.size();
    std::vector<Integer> widths;
    Integer whole = -1;
    if (n > 1 && WordWrap) {
        whole = MeasureLine(widths, s, true, Spacing, Integer(Tags.Lines.size()) - 1, FFont.get(), *FMeasurer);
        // Clearing the widths signals that the text fits and goes in uncut.
        if (whole < FirstWidth)
            widths.clear();
    }
    if (widths.empty()) {
        Lines->Add(s);
        FWholeWidths.push_back(Tags.TagsEnabled ? -1 : whole);
        return;
    }
    // The parts made below take the place of this line's records, so the entry is removed before
    // AddWrappedLine pushes theirs.
    const TzmoHTMLTags records = std::move(Tags.Lines.back());
    Tags.Lines.pop_back();
    qsizetype start = 0;
    qsizetype lastBlank = 0;
    Integer base = 0;
    Integer limit = FirstWidth;
    qsizetype i = 0;
    while (i < n) {
        if (s[i] == u' ')
            lastBlank = i;
        if (widths[size_t(i)] - base <= limit) {
            ++i;
            continue;
        }
        String part;
        qsizetype cut = 0;  // end of the kept characters
        qsizetype next = 0; // first character of the next line
        // A blank lies inside the line: cut there and drop it, or, with a syllable of the next
        // word that fits, cut after that syllable and keep the blank.
        if (lastBlank != start) {
            if (WordBreak)
                part = FindHyphenation(s, lastBlank + 1, i);
            cut = part.isEmpty() ? lastBlank : lastBlank + 1 + part.size();
            next = part.isEmpty() ? lastBlank + 1 : cut;
        } else if (i == start) {
            // Even one character is too wide. It gets a line to itself, otherwise the loop would
            // not move on.
            cut = next = i + 1;
        } else {
            if (WordBreak)
                part = FindHyphenation(s, start, i);
            // One word fills the whole line: it is cut at a syllable, or failing that just before
            // the character that overflows.
            cut = next = part.isEmpty() ? i : start + part.size();
        }
        AddWrappedLine(s.mid(start, cut - start), records, start, cut, !part.isEmpty());
        // The next line is measured from its own first character on: a
        // blank at the cut is drawn on neither line, so it takes none of
        // the next line's room. Measured from the end of the kept text, every
        // line after a cut at a blank would be one blank narrower than its
        // box and break a word earlier than it has to.
        base = widths[size_t(next - 1)];
        limit = FullWidth;
        start = lastBlank = i = next;
    }
    // Nothing is left if the last cut fell on a closing blank, and no empty line is added then.
    if (start < n)
        AddWrappedLine(s.mid(start), records, start, n, false);
}

// Gives the break places as counts of letters before the break, in rising order. Word must be in
// capitals. "МАССА" gives only 3, "МАС-СА": a break after the first "А" is refused because a
// doubled consonant before a vowel is split in its middle.
std::vector<Integer> TzmoDrawText::BreakWordSyllables(const String& Word)
{
    std::vector<Integer> positions;
    const qsizetype n = Word.size();
    if (n <= 3)
        return positions;
    // Past the end this gives the null character, which is neither vowel nor consonant, so the
    // rules can look ahead freely.
    auto at = [&](qsizetype k) { return k < n ? Word[k] : Char(); };
    for (qsizetype p = 0; p < n; ++p) {
        Char c = Word[p], d = at(p + 1), e = at(p + 2), f = at(p + 3);
        bool allowed = false;
        if (IsConsonant(c))
            allowed = !IsVowel(d) && !IsSign(d);
        else if (IsVowel(c))
            allowed = !IsShortI(d) && !(IsConsonant(d) && d == e && IsVowel(f));
        // Both parts need two letters and a vowel, so no lone letter or vowelless group is split
        // off.
        if (allowed && HasVowel(Word.left(p + 1)) && HasVowel(Word.mid(p + 1)))
            positions.push_back(Integer(p + 1));
    }
    return positions;
}

// Returns the start of the word to keep on the line, without its hyphen, or an empty string. If
// the overflowing character is itself the blank before WordStart, fit is -1 and nothing is
// returned, so the cut stays at the blank.
String TzmoDrawText::FindHyphenation(const String& Line, qsizetype WordStart, qsizetype OverflowPos)
{
    qsizetype end = OverflowPos;
    // The word is followed past the overflow to its end, since the syllable rules look at what
    // comes after a break.
    while (end < Line.size() && !QStringView(u" .,-;").contains(Line[end]))
        ++end;
    String word = Line.mid(WordStart, end - WordStart);
    const qsizetype fit = OverflowPos - WordStart;
    Integer best = 0;
    // The last place that fits wins. It must be below fit, giving up one fitting character for the
    // hyphen: "МАССА" with 4 fitting gives "МАС", with 3 nothing.
    for (Integer p : BreakWordSyllables(word.toUpper()))
        if (p < fit)
            best = p;
    return word.left(best);
}

// ---- Heights, widths and splitting ---------------------------------------------

Extended TzmoDrawText::FontHeight96() const { return -FFont->GetHeight() / DefPerScr; }

Extended TzmoDrawText::LineHeight() const { return FontHeight96() + LineSpacing; }

Extended TzmoDrawText::CalcHeight() const { return Lines->GetCount() == 0 ? 0 : Lines->GetCount() * LineHeight(); }

Extended TzmoDrawText::CalcWidth()
{
    Integer widest = 0;
    for (Integer i = 0; i < Lines->GetCount(); ++i) {
        String line = Lines->GetStrings(i);
        Integer width = FMeasurer->TextExtent(line) + Integer(Round(line.size() * CharSpacing * DefPerScr));
        // The first line of a paragraph also needs room for the gap in front of it.
        if (Lines->GetObjects(i) & 1)
            width += Round600(ParagraphGap);
        widest = std::max(widest, width);
    }
    return widest / DefPerScr;
}

Extended TzmoDrawText::RemainderHeight() const
{
    // The extra pixel is the same allowance SplitAtFit makes, so both count the same number of
    // fitting lines.
    const Extended r = Bounds.Height() + 1;
    const Extended lineHeight = LineHeight();
    const Int64 n = lineHeight > 0 ? Trunc(r / lineHeight) : 0;
    if (n == 0)
        return 0;
    Extended rest = r - n * lineHeight;
    // 0 already means that no line fits, so an exact fit returns a tiny amount instead. Height 49
    // with lines of 20 gives 50 - 40 = 10.
    return rest == 0 ? 0.0001 : rest;
}

// Keeps the lines that fit and returns the source text of the others, or an empty string with
// nothing changed when all fit. Without a positive line height all lines count as fitting.
String TzmoDrawText::SplitAtFit(bool& ParaBreak)
{
    const Extended lineHeight = LineHeight();
    const Integer count = Lines->GetCount();
    Integer n = lineHeight > 0 ? Integer(std::min<Int64>(Trunc((Bounds.Height() + 1) / lineHeight), count)) : count;
    ParaBreak = false;
    if (n >= count)
        return String();
    // True when the cut falls inside a paragraph: the last kept line lacks the mark 2. It is also
    // true when no line fits.
    ParaBreak = n == 0 || Lines->GetObjects(n - 1) < 2;
    const TzmoHTMLTag first = Tags.Lines[size_t(n)].front();
    // A blank at the cut belongs to neither part: the kept part ends with
    // its last character, the rest begins with the next line's first.
    String rest = Text.mid(first.Position - 1);
    if (ParaBreak && rest.startsWith(u' '))
        rest.remove(0, 1);
    // A position counted from 1 is also the length up to that character. In "AB CD" cut after
    // "AB", B is at 2 and C at 4, so the parts are "AB" and "CD".
    Text = n == 0 ? String() : Text.left(Tags.Lines[size_t(n - 1)].back().Position);
    while (Lines->GetCount() > n)
        Lines->Delete(n);
    Tags.Lines.resize(size_t(n));
    FWholeWidths.resize(std::min(FWholeWidths.size(), size_t(n)));
    // The tags that set the look stay behind in the kept part, so colour, underline, italic and
    // bold in force at the cut are written again in front of the rest.
    if (Tags.TagsEnabled) {
        // ColorToRGB resolves system colours to real ones. The bytes are then turned back to the
        // HTML order that ParseHexColor reads: 0080FF is written as FF8000.
        const COLORREF bgr = COLORREF(ColorToRGB(first.Color));
        const uint rgb = (uint(GetRValue(bgr)) << 16) | (uint(GetGValue(bgr)) << 8) | GetBValue(bgr);
        String opening =
            QStringLiteral("<font color=\"#%1\">").arg(QStringLiteral("%1").arg(rgb, 6, 16, QChar(u'0')).toUpper());
        if (first.Style.Contains(fsUnderline))
            opening += QStringLiteral("<u>");
        if (first.Style.Contains(fsItalic))
            opening += QStringLiteral("<i>");
        if (first.Style.Contains(fsBold))
            opening += QStringLiteral("<b>");
        rest = opening + rest;
    }
    return rest;
}

// ---- Users -------------------------------------------------------------------

TzmoDrawTextUser::TzmoDrawTextUser(TzmoDrawText* Shared) : FUsed(Shared)
{
    // Borrows the shared layout if it is free. If an outer user still holds it, a private one with
    // the same measurer factory is made, so the outer user's lines are not overwritten.
    if (!Shared->Lock()) {
        FOwn = Shared->NewOfSameKind();
        FOwn->Lock();
        FUsed = FOwn.get();
    }
}

// Releases whichever layout was used; a private one is destroyed only after this body has run. The
// shared layout must outlive its users.
TzmoDrawTextUser::~TzmoDrawTextUser() { FUsed->Unlock(); }

TzmoDrawText* zmoGlobalDrawText()
{
    // Made on the first call and kept until the program ends; the caller does not own the pointer.
    static std::unique_ptr<TzmoDrawText> layout = std::make_unique<TzmoDrawText>();
    return layout.get();
}
