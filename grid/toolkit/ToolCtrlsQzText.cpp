// Cell text: horizontal text with alignment, layout, margins, wrapping and
// ellipsis; text rotated by 90 degrees; highlights of found text.
#include "ToolCtrlsQzDrawHelpers_p.h"

#include <climits>

using namespace drawqz;

namespace {

// Texts longer than this, in characters, leave the plain path in WriteCellText and go through
// DrawTextInCell.
constexpr Integer LongTextLength = 32768;

// The canvas's context with its font and brush selected, for direct calls.
HDC TextDC(TCanvas* Canvas)
{
    const HDC dc = Canvas->GetHandle();
    TFont* font = Canvas->GetFont();
    TBrush* brush = Canvas->GetBrush();
    // Colours and handles are copied into the context at this moment. A later change to the canvas
    // font or brush needs another call before it affects direct drawing.
    SelectObject(dc, font->GetHandle());
    SetTextColor(dc, COLORREF(ColorToRGB(font->GetColor())));
    SelectObject(dc, brush->GetHandle());
    SetBkColor(dc, COLORREF(ColorToRGB(brush->GetColor())));
    // A clear brush leaves the pixels behind the letters alone. Any other style paints them in the
    // brush colour.
    SetBkMode(dc, brush->GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
    return dc;
}

// Puts the brush back as it was when made.
class TBrushKeeper {
public:
    explicit TBrushKeeper(TBrush* Brush) : FBrush(Brush), FColor(Brush->GetColor()), FStyle(Brush->GetStyle()) {}
    ~TBrushKeeper()
    {
        FBrush->SetColor(FColor);
        // The style is restored last, so the saved style holds whatever SetColor may do to it.
        FBrush->SetStyle(FStyle);
    }
    TBrushKeeper(const TBrushKeeper&) = delete;
    TBrushKeeper& operator=(const TBrushKeeper&) = delete;

private:
    TBrush* FBrush;
    TColor FColor;
    TBrushStyle FStyle;
};

// A colour the display cannot show exactly would be dithered.
bool IsDithered(TCanvas* Canvas, TColor Color)
{
    // System colours are resolved to RGB first, because GetNearestColor compares actual colour
    // values.
    const COLORREF rgb = COLORREF(ColorToRGB(Color));
    return GetNearestColor(Canvas->GetHandle(), rgb) != rgb;
}

UINT AlignmentFlags(TAlignment Alignment)
{
    const UINT align = Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next character.
    return DT_EXPANDTABS | DT_NOPREFIX | align;
}

// The shared bitmap, at least Width x Height, its canvas locked while a
// routine draws on it.
class TOffscreenLock {
public:
    TOffscreenLock(Integer Width, Integer Height) : FBitmap(SharedBitmap())
    {
        FBitmap->GetCanvas()->Lock();
        // The bitmap only grows. A 200 x 20 bitmap asked for 100 x 30 becomes 200 x 30, so users
        // must restrict themselves to the size they asked for. The lock is taken before the
        // resize, which would otherwise disturb another routine's drawing.
        if (FBitmap->GetWidth() < Width || FBitmap->GetHeight() < Height)
            FBitmap->SetSize(std::max(FBitmap->GetWidth(), Width), std::max(FBitmap->GetHeight(), Height));
    }
    ~TOffscreenLock() { FBitmap->GetCanvas()->Unlock(); }
    TOffscreenLock(const TOffscreenLock&) = delete;
    TOffscreenLock& operator=(const TOffscreenLock&) = delete;
    TCanvas* Canvas() const { return FBitmap->GetCanvas(); }

private:
    // Shared and not owned. The destructor only unlocks its canvas.
    TBitmap* FBitmap;
};

// The offscreen canvas takes Source's font and a solid brush of its colour
// and is filled with it.
void PrepareOffscreen(TCanvas* Offscreen, TCanvas* Source, Integer Width, Integer Height)
{
    Offscreen->GetFont()->Assign(Source->GetFont());
    Offscreen->GetBrush()->SetColor(Source->GetBrush()->GetColor());
    // The fill needs a solid style even if the source brush is clear. Callers switch to a clear
    // brush afterwards to draw the text over the fill.
    Offscreen->GetBrush()->SetStyle(bsSolid);
    Offscreen->FillRect({0, 0, Width, Height});
}

// The plain single-line path: the text placed by TextRect.
void WritePlainText(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY, const String& Text,
                    TAlignment Alignment, TTextLayout Layout)
{
    const TFontStyles style = Canvas->GetFont()->GetStyle();
    const bool boldOrItalic = style.Contains(fsBold) || style.Contains(fsItalic);
    // The width matters only when the text is not left-aligned. Bold and italic text is then
    // measured by DrawText instead of the canvas.
    const Integer width = Alignment != taLeftJustify && boldOrItalic ? TextWidthByDrawText(Canvas, Text)
                                                                : Canvas->TextWidth(Text);
    Integer x = Rect.Left + DX;
    if (Alignment == taRightJustify)
        x = Rect.Right - width - 3;
    else if (Alignment == taCenter)
        x = Rect.Left + (std::max(Rect.Width(), 0) >> 1) - (width >> 1);
    Integer y = Rect.Top;
    if (Layout != tlTop) {
        const Integer height = Canvas->TextHeight(Text);
        // Text too high for the cell stays at the top, so its beginning remains visible. DY is
        // added again when drawing, hence the extra subtraction. In a cell from 0 to 40 with
        // height 16 and DY 2, bottom layout gives 20 and draws at 22, leaving 2 pixels below.
        // Centre layout gives 10 and draws at 12.
        if (height < Rect.Height() - DY)
            y = Layout == tlCenter ? (Rect.Top + Rect.Bottom - height) / 2 - DY : Rect.Bottom - height - 2 * DY;
    }
    TBrushKeeper keeper(Canvas->GetBrush());
    // A clear brush keeps TextRect from painting the background of the cell.
    if (!FillRect)
        Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->TextRect(Rect, x, y + DY, Text);
}

} // namespace

// ---------------------------------------------------------------------------
// Horizontal text

void WriteCellText(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY, const String& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMargin,
                   Integer RightMargin, bool RightToLeft, bool SingleLine)
{
    // A dithered background would show a pattern around the letters, so the cell is composed in
    // the bitmap and copied in one step.
    if (IsDithered(Canvas, Canvas->GetBrush()->GetColor())) {
        WriteCellTextOffscreen(Canvas, Rect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin,
                               RightMargin, RightToLeft, SingleLine);
        return;
    }
    // The plain path knows neither wrapping, ellipsis nor margins and draws one line. Any of these
    // needs, or a very long text, calls for DrawText.
    const bool needsDrawText = WordWrap || EndEllipsis || LeftMargin != 0 || RightMargin != 0 ||
                               Text.size() > LongTextLength || !SingleLine;
    if (!needsDrawText) {
        WritePlainText(Canvas, Rect, FillRect, DX, DY, Text, Alignment, Layout);
        return;
    }
    TBrushKeeper keeper(Canvas->GetBrush());
    // The fill happens here because DrawTextInCell ignores its own fill argument. Without a fill
    // the brush is made clear, so that TextDC selects a transparent background.
    if (FillRect)
        Canvas->FillRect(Rect);
    else
        Canvas->GetBrush()->SetStyle(bsClear);
    DrawTextInCell(Canvas, Rect, FillRect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin,
                   RightMargin, RightToLeft, SingleLine);
}

void WriteCellTextOffscreen(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                            TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis,
                            Integer LeftMargin, Integer RightMargin, bool RightToLeft, bool SingleLine)
{
    const Integer width = Rect.Width(), height = Rect.Height();
    TOffscreenLock offscreen(width, height);
    TCanvas* bitmapCanvas = offscreen.Canvas();
    PrepareOffscreen(bitmapCanvas, Canvas, width, height);
    // The background is already painted, so the letters go over it transparently. TextDC reads
    // this style inside DrawTextInCell, so it must be set before that call.
    bitmapCanvas->GetBrush()->SetStyle(bsClear);
    DrawTextInCell(bitmapCanvas, {0, 0, width, height}, true, DX, DY, Text, Alignment, Layout, WordWrap,
                   EndEllipsis, LeftMargin, RightMargin, RightToLeft, SingleLine);
    // Only the cell's part is copied, since the shared bitmap may be larger. The lock is still
    // held here and ends with the method.
    Canvas->CopyRect(Rect, bitmapCanvas, {0, 0, width, height});
}

// FillRect is the caller's: the cell is filled (or not) before this runs.
void DrawTextInCell(TCanvas* Canvas, const TRect& Rect, bool /*FillRect*/, Integer DX, Integer DY,
                    const String& Text, TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis,
                    Integer LeftMargin, Integer RightMargin, bool RightToLeft, bool SingleLine)
{
    // Wrapping takes precedence over SingleLine. With neither, line breaks in the text are kept
    // but long lines are not wrapped.
    UINT flags = WordWrap ? UINT(DT_WORDBREAK) : SingleLine ? UINT(DT_SINGLELINE) : 0u;
    if (EndEllipsis)
        flags |= DT_END_ELLIPSIS;
    flags |= AlignmentFlags(Alignment);
    if (RightToLeft)
        flags |= DT_RTLREADING;
    DRAWTEXTPARAMS params;
    params.iLeftMargin = LeftMargin;
    params.iRightMargin = Alignment == taRightJustify ? LeftMargin + DX : RightMargin;

    const HDC dc = TextDC(Canvas);
    TRect r = Rect;
    r.Left += DX;
    // Centred text is inset by DX on both sides, so the indent does not push it off the middle.
    if (Alignment == taCenter)
        r.Right -= DX;
    if (Layout == tlTop) {
        r.Top += DY;
    } else {
        // DT_CALCRECT overwrites the rectangle it is given, so the measuring works on a copy and r
        // keeps the cell's bounds.
        TRect measured = r;
        DrawTextExQz(dc, Text, -1, measured, flags | DT_CALCRECT, params);
        const Integer height = measured.Height();
        // For a cell from 0 to 40 with text height 16 and DY 2, centre gives 20 - 8 = 12 and
        // bottom gives 40 - 16 - 2 = 22. A text 60 high would be centred at -10, above the cell.
        r.Top = Layout == tlCenter ? r.Top + (r.Bottom - r.Top) / 2 - height / 2 : r.Bottom - height - DY;
    }
    // DrawText clips to r itself. Only when r starts above the cell could text spill over its top
    // edge, so the extra clip is set just then.
    const bool clip = r.Top < Rect.Top;
    TSavedClipQz saved;
    if (clip)
        PushClipRect(Canvas, Rect, saved);
    DrawTextExQz(dc, Text, -1, r, flags, params);
    if (clip)
        PopClipRect(Canvas, saved);
}

Integer TextWidthByDrawText(TCanvas* Canvas, const String& Text)
{
    // The width of 1 is only a start value. Without word breaking, DT_CALCRECT widens the
    // rectangle to the text.
    TRect r{0, 0, 1, 0};
    DrawTextQz(TextDC(Canvas), Text, -1, r, DT_CALCRECT | DT_NOPREFIX);
    return r.Width();
}

// ---------------------------------------------------------------------------
// Rotated text

HFONT CreateRotatedFontHandle(TFont* Font)
{
    const TFontStyles style = Font->GetStyle();
    LOGFONT lf;
    lf.lfHeight = Font->GetHeight();
    lf.lfWidth = 0;
    // Angles are in tenths of a degree, so 900 turns the text by 90 degrees counterclockwise and
    // it reads upward. Escapement and orientation are equal, which turns the letters together with
    // the line.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style.Contains(fsItalic);
    lf.lfUnderline = style.Contains(fsUnderline);
    lf.lfStrikeOut = style.Contains(fsStrikeOut);
    lf.lfCharSet = Font->GetCharset();
    lf.lfFaceName = Font->GetName().compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("MS Sans Serif")
                        : Font->GetName();
    // Bitmap fonts cannot be turned freely, so the font mapper is told to choose a TrueType font.
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = Font->GetPitch() == fpFixed      ? FIXED_PITCH
                          : Font->GetPitch() == fpVariable ? VARIABLE_PITCH
                                                           : DEFAULT_PITCH;
    // The caller owns the handle and must delete it, as TRotatedFont does.
    return CreateFontIndirect(lf);
}

namespace {

// The italic overhang of the selected font.
Integer Overhang(HDC DC, const TEXTMETRIC& Metrics)
{
    if (!Metrics.tmItalic || !(Metrics.tmPitchAndFamily & TMPF_TRUETYPE))
        return Metrics.tmOverhang;
    OUTLINETEXTMETRIC otm;
    // Without outline metrics, or with a slope rise of 0 that could not be a divisor, the plain
    // overhang is used.
    if (!GetOutlineTextMetricsQz(DC, sizeof otm, &otm) || otm.otmsCharSlopeRise == 0)
        return Metrics.tmOverhang;
    // The slope is applied to the height without internal leading. Height 16, leading 3, run 2 and
    // rise 10 give 13 * 2 / 10 = 2 pixels.
    return (Metrics.tmHeight - Metrics.tmInternalLeading) * otm.otmsCharSlopeRun / otm.otmsCharSlopeRise;
}

// Gives the canvas font a rotated handle for its lifetime, then makes the
// font create its own handle again.
class TRotatedFont {
public:
    explicit TRotatedFont(TFont* Font) : FFont(Font), FHandle(CreateRotatedFontHandle(Font))
    {
        Font->SetHandle(FHandle);
    }
    ~TRotatedFont()
    {
        // Setting the height makes the font let go of the rotated handle. This must come before
        // DeleteObject, or the font would still refer to a deleted handle.
        FFont->SetHeight(FFont->GetHeight());
        DeleteObject(FHandle);
    }
    TRotatedFont(const TRotatedFont&) = delete;
    TRotatedFont& operator=(const TRotatedFont&) = delete;

private:
    // Declared before FHandle and so set first. The font itself belongs to the canvas.
    TFont* FFont;
    HFONT FHandle;
};

// Draws the rotated text straight onto the canvas: the baseline starts at
// (X, Y) and runs upward.
void WriteVerticalDirect(TCanvas* Canvas, const TRect& Cell, bool FillRect, Integer DX, Integer DY,
                         const String& Text, TAlignment Alignment, TTextLayout Layout, const TEXTMETRIC& Metrics,
                         Integer Extent)
{
    const Integer textHeight = Metrics.tmHeight;
    // The text runs upward, so the font height takes up horizontal room and Alignment works with
    // it instead of the text width.
    Integer x = Cell.Left + DX;
    if (Alignment == taRightJustify)
        x = Cell.Right - textHeight;
    else if (Alignment == taCenter)
        x = Cell.Left + (Cell.Width() >> 1) - ((textHeight + Metrics.tmOverhang) >> 1);
    // y is the lower end of the text. In a cell from 0 to 100 with an extent of 60, centre gives
    // 100 - 50 + 30 = 80, so the text runs from 80 up to 20. Top layout starts at 60 and ends at
    // 0.
    Integer y = Cell.Bottom - (Cell.Height() >> 1) + (Extent >> 1);
    if (Layout == tlTop)
        y = Cell.Top + Extent;
    else if (Layout == tlBottom)
        y = Cell.Bottom - DY;
    TBrushKeeper keeper(Canvas->GetBrush());
    if (!FillRect)
        Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->TextRect(Cell, x, y, Text);
}

} // namespace

Integer WriteVerticalText(TCanvas* Canvas, const TRect& Rect, bool FillRect, Integer DX, Integer DY,
                          const String& Text, TAlignment Alignment, TTextLayout Layout, bool /*EndEllipsis*/,
                          bool CalcOnly)
{
    // Must come before TextDC, which selects the font's current handle. The destructor gives the
    // canvas its upright font back on each return, including the one after measuring.
    TRotatedFont rotated(Canvas->GetFont());
    const HDC dc = TextDC(Canvas);
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    // The extent is the length along the upward direction. The overhang is added so that the
    // slanted end of italic text is counted too.
    const Integer extent = Overhang(dc, tm) + Canvas->TextWidth(Text);
    if (CalcOnly)
        return extent;
    // The bitmap is used only when there is a background to fill and its colour would be dithered.
    // Otherwise the text goes straight onto the canvas.
    if (FillRect && IsDithered(Canvas, Canvas->GetBrush()->GetColor()))
        WriteVerticalTextOffscreen(Canvas, Rect, DX, DY, Text, Alignment);
    else
        WriteVerticalDirect(Canvas, Rect, FillRect, DX, DY, Text, Alignment, Layout, tm, extent);
    return extent;
}

// The canvas font is already rotated. The text is drawn bottom-up into the
// exchanged rectangle of the bitmap, then the bitmap is copied to the cell.
void WriteVerticalTextOffscreen(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                                TAlignment Alignment)
{
    const Integer width = Rect.Width(), height = Rect.Height();
    TOffscreenLock offscreen(width, height);
    TCanvas* bitmapCanvas = offscreen.Canvas();
    PrepareOffscreen(bitmapCanvas, Canvas, width, height);
    // PrepareOffscreen has copied the font already, so the rotated handle is set after it and
    // stays in force for TextDC below.
    bitmapCanvas->GetFont()->SetHandle(Canvas->GetFont()->GetHandle());
    bitmapCanvas->GetBrush()->SetStyle(bsClear);
    // Top and bottom are exchanged. A cell of 30 x 100 with DX 2 and DY 3 gives left 2, top 99,
    // right 29 and bottom 3.
    TRect r{DX, height - 1, width - 1, DY};
    DrawTextQz(TextDC(bitmapCanvas), Text, -1, r, AlignmentFlags(Alignment) | DT_WORDBREAK);
    // The shared bitmap outlives this call, while the caller deletes the rotated handle soon
    // after. Setting the height makes the bitmap's font give that handle up in time.
    bitmapCanvas->GetFont()->SetHeight(bitmapCanvas->GetFont()->GetHeight());
    Canvas->CopyRect(Rect, bitmapCanvas, {0, 0, width, height});
}

// ---------------------------------------------------------------------------
// Found text

bool FindAllSubstrings(const String& Text, const String& SearchText, std::vector<Integer>& Positions,
                       bool CaseInsensitive)
{
    // Old positions are dropped even when the search text is empty and the result is false.
    Positions.clear();
    if (SearchText.isEmpty())
        return false;
    // Both texts are converted alike. The positions found are later applied to the original Text,
    // so the conversion must keep every character at its index.
    const String text = CaseInsensitive ? AnsiUpperCaseQz(Text) : Text;
    const String search = CaseInsensitive ? AnsiUpperCaseQz(SearchText) : SearchText;
    // The search goes on one character after each match, so overlapping matches count. Searching
    // "aa" in "aaa" gives 0 and 1.
    for (qsizetype at = text.indexOf(search); at >= 0; at = text.indexOf(search, at + 1))
        Positions.push_back(Integer(at));
    return !Positions.empty();
}

// Returns the index of the line's last character, including the blank or line break that ends it.
// With widths of 10 and a maximum of 35, "ab cd" passes the limit at c with 40, goes back to the
// blank and returns 2 with a LineWidth of 20. A word with no blank before it is not split, so its
// line may be wider than MaxWidth.
Integer TCharWidthsQz::NextLineBreakPos(const String& Text, Integer Start, Integer MaxWidth, bool WordWrap,
                                        Integer& LineWidth) const
{
    const Integer length = Integer(Text.size());
    Integer sum = 0, blank = -1, widthBeforeBlank = 0;
    for (Integer i = Start; i < length; ++i) {
        const Char c = Text[i];
        if (WordWrap && (c == u'\r' || c == u'\n')) {
            LineWidth = sum;
            // A CR followed by LF is one break. Returning the LF keeps it from starting an empty
            // line of its own.
            return c == u'\r' && i + 1 < length && Text[i + 1] == u'\n' ? i + 1 : i;
        }
        if (c == u' ') {
            blank = i;
            // The width is taken before the blank is added, so a trailing blank does not shift
            // centred or right-aligned lines.
            widthBeforeBlank = sum;
        }
        sum += FWidths[size_t(i)];
        if (sum > MaxWidth && blank >= 0) {
            LineWidth = WordWrap ? widthBeforeBlank : sum;
            return WordWrap ? blank : i;
        }
    }
    // The rest of the text fits or has no blank to break at, so it forms the last line.
    LineWidth = sum;
    return length - 1;
}

Integer TCharWidthsQz::SumCharWidths(Integer Start, Integer Count) const
{
    Integer sum = 0;
    // Characters beyond the end of the text add nothing, so Count may reach past it.
    for (Integer i = Start; i < Start + Count && i < Integer(FWidths.size()); ++i)
        sum += FWidths[size_t(i)];
    return sum;
}

namespace {

// The advance of every character, from the cumulative extents of the whole
// text (no maximum extent, so long texts get every width).
std::vector<Integer> CharWidths(HDC DC, const String& Text)
{
    std::vector<Integer> extents(size_t(Text.size()));
    TSize size;
    GetTextExtentExPoint(DC, Text, Integer(Text.size()), INT_MAX, nullptr, extents.data(), size);
    // Runs from the end because each step needs its predecessor still cumulative. Extents 5, 12,
    // 20 become 5, 7, 8. The first one is already a width, and an empty text skips the loop.
    for (size_t i = extents.size(); i-- > 1;)
        extents[i] -= extents[i - 1];
    return extents;
}

// Length counts the blank or break that ends the line, while Width leaves it out when the text is
// wrapped.
struct TextLine {
    Integer Start, Length, Width;
};

// Lines follow each other without gaps, since each starts right after the last character of the
// one before. At widths of 10 and a maximum of 35, "ab cd" gives start 0, length 3, width 20 and
// then start 3, length 2, width 20. Without wrapping only the first line is made.
std::vector<TextLine> BreakLines(const TCharWidthsQz& Widths, const String& Text, Integer MaxWidth, bool WordWrap)
{
    std::vector<TextLine> lines;
    for (Integer start = 0; start < Integer(Text.size());) {
        Integer width = 0;
        const Integer last = Widths.NextLineBreakPos(Text, start, MaxWidth, WordWrap, width);
        lines.push_back({start, last - start + 1, width});
        if (!WordWrap)
            break;
        start = last + 1;
    }
    return lines;
}

} // namespace

// Draws each match again in the highlight colours over text that is already on the canvas. It
// rebuilds the line breaks from the character widths to find where each match stands, so its
// arguments must agree with those used to draw the text.
void DrawFoundTextHighlights(TCanvas* Canvas, const TRect& Rect, Integer DX, Integer DY, const String& Text,
                             TAlignment Alignment, bool VCenter, bool WordWrap, const String& SearchText,
                             bool CaseInsensitive, TColor HighlightColor)
{
    std::vector<Integer> found;
    if (!FindAllSubstrings(Text, SearchText, found, CaseInsensitive))
        return;
    TBrush* brush = Canvas->GetBrush();
    TFont* font = Canvas->GetFont();
    TBrushKeeper brushKeeper(brush);
    const TColor oldFontColor = font->GetColor();
    brush->SetColor(HighlightColor);
    font->SetColor(SysColor(clWindowText));
    // Called after both colours are set, because the direct text output below uses what is
    // selected in the context now.
    const HDC dc = TextDC(Canvas);

    const Integer cellWidth = Rect.Width();
    Integer offsetY = DY;
    if (VCenter) {
        TRect measured{0, 0, cellWidth, 0};
        // The whole wrapped block is measured, so that all lines move down by the same offset.
        DrawTextQz(dc, Text, -1, measured, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
        offsetY = Rect.Height() / 2 - measured.Height() / 2;
    }
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    const TCharWidthsQz widths(CharWidths(dc, Text));
    // The line width leaves out DX on both sides, in keeping with the origins computed below.
    const std::vector<TextLine> lines = BreakLines(widths, Text, cellWidth - 2 * DX, WordWrap);
    const Integer searchLength = Integer(SearchText.size());

    for (Integer at : found)
        for (size_t index = 0; index < lines.size(); ++index) {
            const TextLine& line = lines[index];
            // A match belongs to the line that holds its first character. Each character lies in
            // at most one line, so a match is drawn no more than once.
            if (at < line.Start || at >= line.Start + line.Length)
                continue;
            // In a cell 100 wide with a line of 40 and DX 2, the line starts at 58 for right, 30
            // for centre and 2 for left alignment.
            const Integer origin = Alignment == taRightJustify ? cellWidth - line.Width - DX
                                   : Alignment == taCenter     ? (cellWidth - line.Width) / 2
                                                               : DX;
            const Integer x = Rect.Left + origin + widths.SumCharWidths(line.Start, at - line.Start);
            const Integer y = Rect.Top + Integer(index) * tm.tmHeight + offsetY;
            const TRect clip{x, y, x + widths.SumCharWidths(at, searchLength), y + tm.tmHeight};
            // The characters come from Text and not from the search text, so a match that ignores
            // case keeps its own spelling. The clip confines the output to the match's width and
            // one line's height.
            ExtTextOutQz(dc, x, y, ETO_CLIPPED, &clip, Text.mid(at, searchLength), searchLength);
        }
    // The keeper covers only the brush, so the font colour is put back by hand.
    font->SetColor(oldFontColor);
}
