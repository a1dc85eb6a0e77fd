// Drawing the laid-out lines on a screen or printer canvas: the device font,
// the block's origin by rotation and vertical alignment, the spreading of the
// rounding differences between the 600-per-inch layout and the device's own
// widths, alignment and justification, and the style runs written at
// explicit character positions.
#include "zmoDrawText.h"

#include "Math.h"
#include "zmoPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr Extended DefPerScr = Extended(TzmoDrawText::DefPPI) / TzmoDrawText::ScrPPI;

// The device pixels a text block may span: far beyond any page, and well
// within the integer arithmetic that places its lines.
constexpr Extended MaxDeviceExtent = 1 << 24;

Integer RoundI(Extended Value) { return Integer(Round(Value)); }

Integer Sign(Integer Value) { return Value < 0 ? -1 : 1; }

// The sine and cosine of a turn in degrees, without the trigonometry for
// the unturned text nearly every memo has.
std::pair<Extended, Extended> SinCos(Integer Rotation)
{
    if (Rotation == 0)
        return {0, 1};
    const Extended angle = Rotation * M_PI / 180;
    return {std::sin(angle), std::cos(angle)};
}

// The start point, line width and available height of the text block.
struct Block {
    Integer X = 0;
    Integer Y = 0;
    Integer W = 0;
    Integer M = 0;
};

Block PlaceBlock(Integer Rotation, const TRect& R, Integer Total)
{
    const Integer L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    if (Rotation == 0)
        return {L, T, Rt - L, B - T};
    if (Rotation == 90)
        return {L, B, B - T, Rt - L};
    if (Rotation == 180)
        return {Rt, B, Rt - L, B - T};
    if (Rotation == 270)
        return {Rt, T, B - T, Rt - L};
    const auto [sine, cosine] = SinCos(Rotation);
    const Extended s = std::abs(sine);
    const Extended c = std::abs(cosine);
    Block b;
    b.W = RoundI((Rt - L - s * Total) / c);
    if (Rotation < 90) {
        b.X = L;
        b.Y = T + RoundI(s * b.W);
        b.M = Total + B - b.Y - RoundI(c * Total);
    } else if (Rotation < 180) {
        b.X = L + RoundI(c * b.W);
        b.Y = B;
        b.M = Total + B - T - RoundI(c * Total + s * b.W);
    } else if (Rotation < 270) {
        b.X = Rt;
        b.Y = B - RoundI(s * b.W);
        b.M = Total + b.Y - T - RoundI(c * Total);
    } else {
        b.X = L + RoundI(s * Total);
        b.Y = T;
        b.M = Total + B - T - RoundI(s * b.W + c * Total);
    }
    return b;
}

// Adds Count (with the sign of Count's owner) spread over Values[First ..
// Last]: below the entry count by SpreadIncrements, else evenly first.
void SpreadCorrection(std::vector<Integer>& Values, Integer First, Integer Last, Integer Correction)
{
    const Integer entries = Last - First + 1;
    if (entries <= 0 || Correction == 0)
        return;
    const Integer amount = std::abs(Correction);
    const Integer step = Sign(Correction);
    if (amount < entries) {
        TzmoDrawText::SpreadIncrements(Values, First, Last, step, amount);
        return;
    }
    for (Integer i = First; i <= Last; ++i)
        Values[size_t(i)] += step * (amount / entries);
    TzmoDrawText::SpreadIncrements(Values, First, Last, step, amount % entries);
}

} // namespace

void TzmoDrawText::SpreadIncrements(std::vector<Integer>& Values, Integer First, Integer Last, Integer Step,
                                    Integer Count)
{
    if (Count <= 0)
        return;
    const Integer half = std::max((Last - First + 1) / 2, 1);
    if (Count == 1) {
        Values[size_t(First + half - 1)] += Step;
        return;
    }
    SpreadIncrements(Values, First, First + half - 1, Step, Count / 2);
    SpreadIncrements(Values, First + half, Last, Step, Count - Count / 2);
}

bool TzmoDrawText::IsPrinter(TCanvas* Canvas) const { return dynamic_cast<TzmoPrinterCanvas*>(Canvas) != nullptr; }

Extended TzmoDrawText::DevicePixelsPerPoint(TCanvas* Canvas, Integer PixelsAxis) const
{
    if (IsPrinter(Canvas))
        return GetDeviceCaps(Canvas->GetHandle(), PixelsAxis) * PrintScale / 72;
    return ScaleY * ScrPPI / 72;
}

Integer TzmoDrawText::DeviceFontHeight(TCanvas* Canvas, Integer Size, Integer PixelsAxis) const
{
    return -RoundI(Size * DevicePixelsPerPoint(Canvas, PixelsAxis));
}

bool TzmoDrawText::FitsDevice(TCanvas* Canvas, Integer LineCount) const
{
    Extended points = std::abs(Extended(FontSize));
    for (const TzmoHTMLTags& line : Tags.Lines)
        for (const TzmoHTMLTag& tag : line)
            points = std::max(points, std::abs(Extended(tag.Size)));
    const Extended perPoint =
        std::max(DevicePixelsPerPoint(Canvas, LOGPIXELSX), DevicePixelsPerPoint(Canvas, LOGPIXELSY));
    const Extended lineHeight = std::abs(LineSpacing * ScaleY) + points * perPoint;
    return LineCount * lineHeight <= MaxDeviceExtent;
}

// A line the clip would cut leaves stray glyph tops under the lines above
// it, so it is left out; the gap below the last line drawn may be cut.
// The lines kept are the first ones under every vertical alignment, which
// then places the kept block in the box: a clipped text shows where it
// begins, as a memo split over pages keeps its beginning on the first.
// Kept from the end (bottom) or the middle (centre), the block would start
// above the box, its top line cut by the clip, and the text shown would
// begin in mid-sentence.
Integer TzmoDrawText::DrawnLineCount() const
{
    const Integer count = Lines->GetCount();
    const Extended lineHeight = LineHeight();
    if (!(Options & ETO_CLIPPED) || Rotation != 0 || lineHeight <= 0 || count == 0)
        return count;
    const Extended room = Bounds.Height() + 1 - FontHeight96();
    const Int64 fit = room < 0 ? 1 : Trunc(room / lineHeight) + 1;
    return Integer(std::min<Int64>(fit, count));
}

void TzmoDrawText::DrawText(TCanvas* Canvas, TzmoHAlign HAlign, TzmoVAlign VAlign)
{
    const Integer n = DrawnLineCount();
    // A block no device shows (a font of millions of points from a damaged
    // file) is not drawn.
    if (n == 0 || Tags.Lines.empty() || Tags.Lines.front().empty() || !FitsDevice(Canvas, n))
        return;
    const bool printer = IsPrinter(Canvas);
    TFont* font = Canvas->GetFont();
    font->Assign(FFont.get());
    font->SetHeight(DeviceFontHeight(Canvas, FontSize, LOGPIXELSY));
    TzmoHTMLTag& first = Tags.Lines.front().front();
    if (!first.Default) {
        font->SetStyle(first.Style);
        font->SetColor(first.Color);
        font->SetHeight(DeviceFontHeight(Canvas, first.Size, LOGPIXELSY));
        first.Default = true;
    }
    font->SetOrientation(Rotation * 10);

    const Integer fh = -font->GetHeight();
    const Extended h = -FFont->GetHeight();
    const Integer total =
        printer ? RoundI(n * (LineSpacing * ScaleY + h * GetDeviceCaps(Canvas->GetHandle(), LOGPIXELSY) * PrintScale / DefPPI))
                : RoundI(n * (LineSpacing + h / DefPerScr) * ScaleY);
    const Integer lineStep = RoundI(LineSpacing * ScaleY) + fh;
    const Integer r = Wysiwyg ? total - n * lineStep : 0;

    Block block = PlaceBlock(Rotation, DeviceRect, total);
    const auto [sinA, cosA] = SinCos(Rotation);
    // Vertical alignment moves along the line stacking; an oblique block
    // moves straight down (or up).
    const bool oblique = Rotation % 90 != 0;
    const Extended c = oblique ? (Rotation > 90 && Rotation < 270 ? -1 : 1) : cosA;
    const Extended s = oblique ? 0 : sinA;
    const Integer d = block.M - total;
    if (VAlign == vaBottom) {
        block.Y += RoundI(d * c);
        block.X += RoundI(d * s);
    } else if (VAlign == vaCenter) {
        block.Y += RoundI(d * c / 2);
        block.X += RoundI(d * s / 2);
    }

    std::vector<Integer> advances(size_t(std::max(n - 1, 0)), lineStep);
    SpreadCorrection(advances, 0, n - 2, r);

    Integer x = block.X;
    Integer y = block.Y;
    for (Integer i = 0; i < n; ++i) {
        const Integer marks = Lines->GetObjects(i);
        const Integer indent =
            (marks & 1) && (HAlign == haLeft || HAlign == haBlock) ? RoundI(ParagraphGap * ScaleX) : 0;
        TzmoHAlign align = HAlign;
        if (HAlign == haBlock && (marks & 2))
            align = RTLReading ? haRight : haLeft;
        DrawLine(Canvas, i, align, block.W - indent, y, x + indent);
        if (i < n - 1) {
            y += RoundI(advances[size_t(i)] * cosA);
            x += RoundI(advances[size_t(i)] * sinA);
        }
    }
    font->SetOrientation(0);
}

void TzmoDrawText::DrawLine(TCanvas* Canvas, Integer LineIndex, TzmoHAlign Align, Integer Width, Integer Y,
                            Integer X)
{
    const String line = Lines->GetStrings(LineIndex);
    if (line.isEmpty())
        return;
    const bool printer = IsPrinter(Canvas);
    TFont* font = Canvas->GetFont();
    const TFontStyles targetStyle = font->GetStyle();
    Tags.BaseStyle = targetStyle;
    FFont->SetStyle(targetStyle);
    FMeasurer->SetFont(FFont.get());

    std::vector<Integer> scratch;
    const Integer spacing600 = RoundI(CharSpacing * DefPerScr);
    const Integer spacingDev = RoundI(CharSpacing * ScaleX);
    // A line wrapping measured whole in this style is not measured again.
    const bool measured = size_t(LineIndex) < FWholeWidths.size() && FWholeWidths[size_t(LineIndex)] >= 0
                          && targetStyle == FWholeStyle;
    const Integer t600 = (measured ? FWholeWidths[size_t(LineIndex)]
                                   : MeasureLine(scratch, line, false, spacing600, LineIndex, FFont.get(), *FMeasurer))
                         - spacing600;
    TzmoCanvasMeasurer device(Canvas);
    const Integer tDev = MeasureLine(CharWidths, line, false, spacingDev, LineIndex, font, device) - spacingDev;
    font->SetStyle(targetStyle);

    Integer ideal = tDev;
    if (Wysiwyg)
        ideal = printer ? RoundI(t600 * PrintScale / (Extended(DefPPI) / GetDeviceCaps(Canvas->GetHandle(), LOGPIXELSX)))
                        : RoundI(t600 / DefPerScr * ScaleX);
    Integer p = ideal - tDev;

    const auto [sinA, cosA] = SinCos(Rotation);
    Integer free = Width - ideal;
    if (Align == haRight) {
        free += 1;
        Y -= RoundI(free * sinA);
        X += RoundI(free * cosA) - 1;
        if (Rotation == 0 && (targetStyle.Contains(fsBold) || targetStyle.Contains(fsItalic)))
            X -= 1;
    } else if (Align == haCenter) {
        Y -= RoundI(free / 2.0 * sinA);
        X += RoundI(free / 2.0 * cosA);
    }

    const Integer count = Integer(line.size());
    Integer blanks = 0;
    if (Align == haBlock)
        for (Char ch : line)
            blanks += ch == u' ' || ch == Char(0x00A0);
    if (blanks > 0) {
        p = std::abs(Width) - tDev;
        const Integer step = Sign(p);
        Integer extra = std::abs(p) % blanks;
        for (Integer i = 0; i < count; ++i) {
            if (line[i] != u' ' && line[i] != Char(0x00A0))
                continue;
            CharWidths[size_t(i)] += step * (std::abs(p) / blanks + (extra > 0 ? 1 : 0));
            extra = std::max(extra - 1, 0);
        }
    } else {
        SpreadCorrection(CharWidths, 0, count - 1, p);
    }
    WriteRuns(Canvas, LineIndex, X, Y);
}

void TzmoDrawText::WriteRuns(TCanvas* Canvas, Integer LineIndex, Integer X, Integer Y)
{
    const String line = Lines->GetStrings(LineIndex);
    TzmoHTMLTags& records = Tags.Lines[size_t(LineIndex)];
    TFont* font = Canvas->GetFont();
    const auto [sinA, cosA] = SinCos(Rotation);
    const qsizetype n = line.size();
    // A line that starts in another style than the last one ended in.
    if (!records[0].Default) {
        font->SetHeight(DeviceFontHeight(Canvas, records[0].Size, LOGPIXELSX));
        font->SetStyle(records[0].Style);
        font->SetColor(records[0].Color);
        records[0].Default = true;
    }
    Integer shift = RoundI(records[0].SubscriptShift * records[0].Size * ScaleY);
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start + 1;
        while (end < n && records[size_t(end)].Default)
            ++end;
        HDC dc = Canvas->GetHandle();
        SetBkMode(dc, TRANSPARENT);
        ExtTextOut(dc, X + RoundI(shift * sinA), Y + RoundI(shift * cosA), Options, &DeviceRect,
                   line.mid(start, end - start), Integer(end - start),
                   Wysiwyg ? CharWidths.data() + start : nullptr);
        if (end == n)
            break;
        TzmoHTMLTag& tag = records[size_t(end)];
        tag.Default = true;
        font->SetHeight(DeviceFontHeight(Canvas, tag.Size, LOGPIXELSX));
        font->SetStyle(tag.Style);
        font->SetColor(tag.Color);
        shift = RoundI(tag.SubscriptShift * tag.Size * ScaleY);
        Integer run = 0;
        for (qsizetype i = start; i < end; ++i)
            run += CharWidths[size_t(i)];
        Y -= RoundI(run * sinA);
        X += RoundI(run * cosA);
        start = end;
    }
}
