// Formatted text as paragraphs of runs and tables, and its RTF form: a
// bounded reader of the part of RTF that word processors write for formatted
// text, and a writer whose output any RTF reader takes. What the reader does
// not understand (pictures, objects, fields, shapes, unknown destinations,
// control words of formatting it does not interpret) it keeps as the RTF it
// read, where it stood, and the writer writes that back unchanged.
#pragma once

#include "SysUtils.h"

#include <map>
#include <vector>

// A run colour that follows the editor's text colour.
constexpr Integer RichAutoColor = -1;
// Character sets the writer and reader name.
constexpr Integer RichAnsiCharset = 0;
constexpr Integer RichGb2312Charset = 134;

enum TRichVerticalAlignment { rvNormal, rvSuperscript, rvSubscript };

struct TRichCharFormat {
    String FontName;          // the face as the document names it
    Integer Charset = RichAnsiCharset;
    Integer HalfPoints = 24;  // size in half points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TRichVerticalAlignment VerticalAlignment = rvNormal;
    Integer Color = RichAutoColor;     // else 0x00BBGGRR
    Integer Highlight = RichAutoColor; // the background; RichAutoColor for none
    // Character control words the model does not interpret, as read
    // ("\lang2052\cs15"): a later word of the same name replaces one, but
    // an associated font's words (\loch\af1) add to theirs.
    QByteArray KeptWords;
    bool operator==(const TRichCharFormat&) const = default;
};

enum TRichAlignment { raLeft, raRight, raCenter, raJustify };

// Indents and spacing in twips as RTF keeps them: every line but the first
// starts at LeftIndent, the first at LeftIndent + FirstIndent.
struct TRichParaFormat {
    TRichAlignment Alignment = raLeft;
    Integer LeftIndent = 0;
    Integer FirstIndent = 0;
    Integer RightIndent = 0;
    Integer SpaceBefore = 0;
    Integer SpaceAfter = 0;
    // 0 for single lines; else at least LineSpacing twips, exactly
    // -LineSpacing when negative, or LineSpacing / 240 lines when
    // LineMultiple.
    Integer LineSpacing = 0;
    bool LineMultiple = false;
    // The paragraph's list as read: a \pn group, \lsN and \ilvlN.
    QByteArray Numbering;
    // The number as readers without lists show it: a \pntext or \listtext
    // group.
    QByteArray NumberText;
    // Paragraph control words the model does not interpret, as read
    // ("\s1\keepn\tx720"), in their order.
    QByteArray KeptWords;
    // True when the numbering names a list (\ilvlN alone names none).
    bool InList() const;
    bool operator==(const TRichParaFormat&) const = default;
};

// The numbering and number text of a bulleted paragraph the editor makes.
extern const QByteArray RichBulletNumbering;
extern const QByteArray RichBulletText;

// Text of one format: tabs are '\t', line breaks within the paragraph
// U+2028. A run that keeps an RTF group (Kept not empty) stands in the text
// as one RichObjectChar.
struct TRichRun {
    String Text;
    TRichCharFormat Format;
    QByteArray Kept; // a whole group as read, "{...}", maybe after a \ucN
    bool operator==(const TRichRun&) const = default;
};

struct TRichCell;

// A table row: its definition (\trowd up to the last \cellx: widths,
// borders, merges) kept as read, and one cell for each \cellx.
struct TRichRow {
    QByteArray Definition;
    std::vector<TRichCell> Cells;
    bool operator==(const TRichRow&) const;
};

// A paragraph, or a table when it has rows (its format and runs then
// unused).
struct TRichParagraph {
    TRichParaFormat Format;
    std::vector<TRichRun> Runs;
    std::vector<TRichRow> Rows;
    bool IsTable() const { return !Rows.empty(); }
    // A table's text: its cells' texts joined by tabs, its rows by CR LF.
    String Text() const;
    bool operator==(const TRichParagraph&) const = default;
};

// A cell's paragraphs and tables within it, the last a paragraph.
struct TRichCell {
    std::vector<TRichParagraph> Paragraphs{1};
    bool operator==(const TRichCell&) const;
};

struct TRichFont {
    String Name;
    Integer Charset = RichAnsiCharset;
    bool operator==(const TRichFont&) const = default;
};

// What the document was read with: kept groups and row definitions refer to
// its fonts and colours by number and to its code page, so the writer keeps
// their numbers. Header holds the document-level groups and control words
// kept as read (style sheet, lists, information, page settings...).
struct TRichSource {
    std::map<Integer, TRichFont> Fonts;
    std::vector<Integer> Colors; // RichAutoColor for an empty entry
    Integer DefaultFont = 0;
    Integer CodePage = 936;
    QByteArray Header;
};

// At least one paragraph, the last never a table; the empty document is one
// empty paragraph.
struct TRichDocument {
    std::vector<TRichParagraph> Paragraphs{1};
    TRichSource Source;
    // Adjacent runs of one format joined, empty runs dropped, adjacent
    // tables joined, a paragraph after a table or a section break that
    // closes the document or a cell.
    void Normalize();
    // The paragraphs' texts joined by CR LF.
    String Text() const;
    // Equal paragraphs and kept header; the numbering of fonts and colours
    // is the writer's business.
    bool operator==(const TRichDocument& other) const;
};

// Line break within a paragraph.
constexpr char16_t RichLineBreak = u'\u2028';
// A kept group's place in the text.
constexpr char16_t RichObjectChar = u'\uFFFC';

// A picture held by a kept group (\pict, alone or in \shppict or an
// object's result).
enum TRichPictureFormat { rpNone, rpPng, rpJpeg, rpEmf, rpWmf, rpDib, rpBitmap };
struct TRichPicture {
    TRichPictureFormat Format = rpNone;
    QByteArray Data;        // the picture's bytes as the group holds them
    Integer WidthTwips = 0; // shown size, 0 when the group names none
    Integer HeightTwips = 0;
};
// The first picture in a kept group; Format rpNone when it holds none.
TRichPicture ReadRtfPicture(const QByteArray& Group);
// The text a kept group shows (a field's result), read with the source's
// fonts and code page.
String KeptRtfText(const QByteArray& Group, const TRichSource& Source);

// How a list shows its numbers.
enum TRichListStyle { rlBullet, rlDecimal, rlLowerAlpha, rlUpperAlpha, rlLowerRoman, rlUpperRoman };
struct TRichList {
    TRichListStyle Style = rlBullet;
    Integer Level = 0; // 0 for the outermost
};
// The list a paragraph's numbering names: from its \pn group, or from the
// list table in the source's header that its \lsN names.
TRichList RichListOf(const QByteArray& Numbering, const TRichSource& Source);

// One cell of a row definition, in twips.
struct TRichCellDefinition {
    Integer Left = 0;
    Integer Right = 0;
    bool MergedLeft = false; // \clmrg: covered by the cell before it
    bool MergedUp = false;   // \clvmrg: covered by the cell above it
    Integer Borders[4] = {}; // widths in twips: left, top, right, bottom
};
std::vector<TRichCellDefinition> ReadRowDefinition(const QByteArray& Definition);
// A definition with plain borders for cells ending at the given edges.
QByteArray RowDefinitionOf(const std::vector<Integer>& RightEdges);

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
