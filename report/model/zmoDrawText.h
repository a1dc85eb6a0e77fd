// Text layout of the report's memos: the markup tags are stripped into one
// style record per character, every character is measured at 600 pixels per
// inch, the paragraphs are wrapped at the memo's width (at blanks, or
// hyphenated by syllables), and the lines are drawn at explicit character
// positions, so that a text wraps alike on screen, in the prepared pages and
// on paper.
#pragma once

#include "Graphics.h"
#include "TypInfo.h"
#include "zmoWideStrings.h"

#include <functional>
#include <memory>
#include <vector>

enum TzmoHAlign { haLeft, haRight, haCenter, haBlock };
DECLARE_ENUM_TYPEINFO(TzmoHAlign, haLeft, haRight, haCenter, haBlock)
enum TzmoVAlign { vaTop, vaBottom, vaCenter };
DECLARE_ENUM_TYPEINFO(TzmoVAlign, vaTop, vaBottom, vaCenter)

// Measures text in one font.
class TzmoTextMeasurer {
public:
    virtual ~TzmoTextMeasurer() = default;
    // The font to measure with: its name, height, style and charset.
    virtual void SetFont(TFont* Font) = 0;
    // Extents[i] := the width of the first i + 1 characters of Text.
    virtual void PrefixExtents(const String& Text, std::vector<Integer>& Extents) = 0;
    virtual Integer TextExtent(const String& Text) = 0;
};

// Measures with the installed fonts on a canvas.
class TzmoCanvasMeasurer : public TzmoTextMeasurer {
public:
    explicit TzmoCanvasMeasurer(TCanvas* Canvas) : FCanvas(Canvas) {}
    void SetFont(TFont* Font) override;
    void PrefixExtents(const String& Text, std::vector<Integer>& Extents) override;
    Integer TextExtent(const String& Text) override;

private:
    TCanvas* FCanvas;
};

using TzmoMeasurerFactory = std::function<std::unique_ptr<TzmoTextMeasurer>()>;

// The style of one visible character.
struct TzmoHTMLTag {
    Integer Position = 0; // of the character in the layout's Text, from 1, tags counted
    Integer Size = 0;     // points
    Integer SubscriptShift = 0;
    TFontStyles Style;
    TColor Color = 0;
    // Same style, colour and size as the record before it: no font change.
    bool Default = false;
    // Size differs from the default size.
    bool Small = false;
};

// The records of one line, one per character.
using TzmoHTMLTags = std::vector<TzmoHTMLTag>;

// The markup state and the records of every line.
class TzmoHTMLTagsList {
public:
    void Init(TColor AColor, Integer ASize, TFontStyles AStyle);
    // Strips the tags from Line, appending one record per remaining
    // character to the last line's records; a line left empty becomes one
    // blank. Tags are read only when TagsEnabled.
    String ExpandHTMLTags(const String& Line);
    // The record that precedes the first record of line Index.
    TzmoHTMLTag PreviousRecord(Integer Index) const;
    // Whether Tag draws like Previous.
    static bool SameLook(const TzmoHTMLTag& Tag, const TzmoHTMLTag& Previous);

    std::vector<TzmoHTMLTags> Lines;
    bool TagsEnabled = true;
    TColor BaseColor = 0;
    Integer BaseSize = 0;
    TFontStyles BaseStyle;
    TColor Color = 0;
    Integer Size = 0;
    TFontStyles Style;
    Integer SubscriptShift = 0;
    Integer Position = 1;

private:
    // The length of the tag that starts at Line[I] ("<"), applying it;
    // 0 when no tag starts there.
    qsizetype ApplyTag(const String& Line, qsizetype I);
    qsizetype ApplyColorTag(const String& Line, qsizetype I);
    void AddRecord();
    String RecordPlainLine(const String& Line);
};

class TzmoDrawText : public TObject {
    T_CLASS(TzmoDrawText, TObject)
public:
    // Measures with the installed fonts unless given a factory.
    explicit TzmoDrawText(TzmoMeasurerFactory AMeasurerFactory = {});
    ~TzmoDrawText() override;

    // Takes the object; false when another user holds it (that user sits
    // below the caller on the same stack, so waiting would never end).
    bool Lock();
    void Unlock() { Busy = false; }
    // A new layout object that measures the same way.
    std::unique_ptr<TzmoDrawText> NewOfSameKind() const;

    void SetFont(TFont* Font);
    void SetOptions(bool AWordWrap, bool HTMLTags, Integer ARotation, bool AWysiwyg, bool Clipped, bool AWordBreak,
                    bool ARTLReading);
    void SetGaps(Extended ALineSpacing, Extended ACharSpacing, Extended AParagraphGap);
    void SetDimensions(const TRect& ABounds, const TRect& ADeviceRect, Extended APrintScale, Extended AScaleY,
                       Extended AScaleX);
    void SetText(TWideStrings* Source);
    void ClearParaBreaks(bool FirstParaBreak, bool LastParaBreak);

    // Heights and widths in pixels at 96 per inch.
    Extended CalcHeight() const;
    Extended CalcWidth();
    Extended LineHeight() const;
    Extended RemainderHeight() const;
    // Keeps the lines that fit Bounds and returns the text after them, with
    // the styles in force re-opened; ParaBreak: the kept part does not end a
    // paragraph.
    String SplitAtFit(bool& ParaBreak);
    const String& GetText() const { return Text; }

    void DrawText(TCanvas* Canvas, TzmoHAlign HAlign, TzmoVAlign VAlign);
    // The lines DrawText draws: a clipped, unturned text only those whose
    // glyphs fit Bounds (always the first), any other text all.
    Integer DrawnLineCount() const;

    // Adds Step Count times to Values[First .. Last], spread evenly.
    static void SpreadIncrements(std::vector<Integer>& Values, Integer First, Integer Last, Integer Step,
                                 Integer Count);
    // The break positions (a break after character p, from 1) of an upper
    // case word by the syllable rules.
    static std::vector<Integer> BreakWordSyllables(const String& Word);
    // The first part of the word at WordStart that can be hyphenated before
    // OverflowPos (indexes from 0); empty when none.
    static String FindHyphenation(const String& Line, qsizetype WordStart, qsizetype OverflowPos);

    bool Busy = false;
    static constexpr Integer DefPPI = 600;
    static constexpr Integer ScrPPI = 96;
    Integer FontSize = 0;
    TzmoHTMLTagsList Tags;
    Extended CharSpacing = 0;
    Extended LineSpacing = 0;
    Extended ParagraphGap = 0;
    UINT Options = 0;
    TRect Bounds;
    String Text;
    Extended PrintScale = 1;
    Extended ScaleX = 1;
    Extended ScaleY = 1;
    Integer Rotation = 0;
    bool RTLReading = false;
    TRect DeviceRect;
    // The wrapped lines; each line's value: 1 starts a paragraph, 2 ends one.
    std::unique_ptr<TWideStrings> Lines;
    bool WordBreak = false;
    bool WordWrap = true;
    bool Wysiwyg = true;
    // The advances of the line being handled.
    std::vector<Integer> CharWidths;

    // The advances (or running sums with Cumulative) of Line, whose records
    // are those of line LineIndex, plus Spacing each; Font's style changes
    // where the records change it, one measuring call per style run.
    Integer MeasureLine(std::vector<Integer>& Widths, const String& Line, bool Cumulative, Integer Spacing,
                        Integer LineIndex, TFont* Font, TzmoTextMeasurer& Measurer);
    TFont* MeasuringFont() const { return FFont.get(); }
    TzmoTextMeasurer& Measurer() const { return *FMeasurer; }

private:
    void WrapText(const String& Line, Integer FullWidth, Integer Spacing, Integer FirstWidth);
    // Adds a wrapped line with Records[Start .. End), and "-" when Hyphen.
    void AddWrappedLine(const String& Line, const TzmoHTMLTags& Records, qsizetype Start, qsizetype End,
                        bool Hyphen);
    Extended FontHeight96() const;

    // Drawing.
    bool IsPrinter(TCanvas* Canvas) const;
    Extended DevicePixelsPerPoint(TCanvas* Canvas, Integer PixelsAxis) const;
    Integer DeviceFontHeight(TCanvas* Canvas, Integer Size, Integer PixelsAxis) const;
    // The first LineCount lines, in the largest font they use, span no more
    // device pixels than the drawing's arithmetic holds.
    bool FitsDevice(TCanvas* Canvas, Integer LineCount) const;
    void DrawLine(TCanvas* Canvas, Integer LineIndex, TzmoHAlign Align, Integer Width, Integer Y, Integer X);
    void WriteRuns(TCanvas* Canvas, Integer LineIndex, Integer X, Integer Y);

    // Per line: its width at 600 per inch when wrapping measured it whole
    // without markup tags, in the measuring font's style FWholeStyle; else -1.
    std::vector<Integer> FWholeWidths;
    TFontStyles FWholeStyle;
    TzmoMeasurerFactory FMeasurerFactory;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TFont> FFont; // the measuring font
    std::unique_ptr<TzmoTextMeasurer> FMeasurer;
};

// The layout object a user holds: Shared when it is free (locked until this
// ends), else one of its own.
class TzmoDrawTextUser {
public:
    explicit TzmoDrawTextUser(TzmoDrawText* Shared);
    ~TzmoDrawTextUser();
    TzmoDrawTextUser(const TzmoDrawTextUser&) = delete;
    TzmoDrawTextUser& operator=(const TzmoDrawTextUser&) = delete;
    TzmoDrawText* operator->() const { return FUsed; }
    TzmoDrawText* Get() const { return FUsed; }

private:
    std::unique_ptr<TzmoDrawText> FOwn;
    TzmoDrawText* FUsed;
};

// The layout object of objects outside a report.
TzmoDrawText* zmoGlobalDrawText();
