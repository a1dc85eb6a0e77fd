// Formatted text as paragraphs of runs, and its RTF form: a bounded reader
// of the part of RTF that word processors write for formatted text, and a
// writer whose output any RTF reader takes.
#pragma once

#include "SysUtils.h"

#include <vector>

// A run colour that follows the editor's text colour.
constexpr Integer RichAutoColor = -1;
// Character sets the writer and reader name.
constexpr Integer RichAnsiCharset = 0;
constexpr Integer RichGb2312Charset = 134;

struct TRichCharFormat {
    String FontName;          // the face as the document names it
    Integer Charset = RichAnsiCharset;
    Integer HalfPoints = 24;  // size in half points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    Integer Color = RichAutoColor; // else 0x00BBGGRR
    bool operator==(const TRichCharFormat&) const = default;
};

enum TRichAlignment { raLeft, raRight, raCenter, raJustify };

// Indents in twips as RTF keeps them: every line but the first starts at
// LeftIndent, the first at LeftIndent + FirstIndent.
struct TRichParaFormat {
    TRichAlignment Alignment = raLeft;
    Integer LeftIndent = 0;
    Integer FirstIndent = 0;
    Integer RightIndent = 0;
    bool Bullet = false;
    bool operator==(const TRichParaFormat&) const = default;
};

// Text of one format: tabs are '\t', line breaks within the paragraph
// U+2028.
struct TRichRun {
    String Text;
    TRichCharFormat Format;
    bool operator==(const TRichRun&) const = default;
};

struct TRichParagraph {
    TRichParaFormat Format;
    std::vector<TRichRun> Runs;
    String Text() const;
    bool operator==(const TRichParagraph&) const = default;
};

// At least one paragraph; the empty document is one empty paragraph.
struct TRichDocument {
    std::vector<TRichParagraph> Paragraphs{1};
    // Adjacent runs of one format joined, empty runs dropped.
    void Normalize();
    // The paragraphs' texts joined by CR LF.
    String Text() const;
    bool operator==(const TRichDocument&) const = default;
};

// Line break within a paragraph.
constexpr char16_t RichLineBreak = u'\u2028';

// True when the data begins with either RTF header, "{\rtf" or "{urtf".
bool IsRtfText(const QByteArray& Data);
bool IsRtfText(const String& Text);

// Reads RTF. A missing header, unbalanced braces, a broken \' escape, a
// group nested deeper than 256, a control word over 32 letters or a
// parameter outside 32 bits raises EOutOfResources naming the fault and its
// byte offset.
TRichDocument ReadRtf(const QByteArray& Data);
// Writes the document as RTF in plain ASCII.
QByteArray WriteRtf(const TRichDocument& Document);
// Appends Text as RTF: printable ASCII as it is, the RTF specials \, { and }
// escaped, TAB as \tab, RichLineBreak as \line, everything else as \uN?
// with N each UTF-16 unit as a signed 16-bit number. In a font name
// (InFontTable) tabs and line breaks are plain characters, written as \uN?
// too.
void WriteRtfText(QByteArray& out, const String& text, bool InFontTable = false);
