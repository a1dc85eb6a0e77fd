/*
 * Checks an RTF reader and writer against each other through the document model they share. Small
 * builders make documents for the round trips, which compare the whole model after writing and
 * reading. Other tests feed the reader RTF as other programs write it, look for exact fragments in
 * the writer's output, or damage the input and expect a single kind of error. What the reader does
 * not interpret stays in the model as raw RTF, so many tests end by writing the document they read
 * and reading it again.
 */
#include "RichText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Prints paragraphs for failure messages. Cells hold paragraphs of their own, which may again be
// tables, so the function calls itself for each cell. A kept run prints its raw group, because its
// text is just a placeholder character that looks the same for every group.
void PrintParagraphs(const std::vector<TRichParagraph>& paragraphs, std::ostream* os)
{
    for (const TRichParagraph& p : paragraphs) {
        for (const TRichRow& row : p.Rows) {
            *os << "\n[row " << row.Definition.constData() << "]";
            for (const TRichCell& cell : row.Cells) {
                *os << "\n  [cell]";
                PrintParagraphs(cell.Paragraphs, os);
            }
        }
        const TRichParaFormat& f = p.Format;
        *os << "\n[align " << f.Alignment << " li " << f.LeftIndent << " fi " << f.FirstIndent << " ri "
            << f.RightIndent << " sb " << f.SpaceBefore << " sa " << f.SpaceAfter << " sl " << f.LineSpacing
            << (f.LineMultiple ? " mult" : "") << " " << f.NumberText.constData() << f.Numbering.constData()
            << f.KeptWords.constData() << "]";
        for (const TRichRun& r : p.Runs)
            *os << " <" << r.Format.FontName.toStdString() << "/" << r.Format.Charset << " " << r.Format.HalfPoints
                << (r.Format.Bold ? " b" : "") << (r.Format.Italic ? " i" : "") << (r.Format.Underline ? " u" : "")
                << (r.Format.StrikeOut ? " s" : "") << " v" << r.Format.VerticalAlignment << " c" << r.Format.Color
                << " h" << r.Format.Highlight << " " << r.Format.KeptWords.constData() << ">" << (r.Kept.isEmpty() ? r.Text.toStdString() : r.Kept.toStdString());
    }
}

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of TRichDocument and not in the anonymous one below. Without it a failed comparison would not
// show the document in readable form.
void PrintTo(const TRichDocument& document, std::ostream* os)
{
    PrintParagraphs(document.Paragraphs, os);
    *os << "\n[header " << document.Source.Header.constData() << "]";
}

namespace {

// Sizes are in half points, so the default 24 is 12 points, the size the reader also gives text
// after \plain. The charset has to suit the name, because it is written to the font table and
// takes part in the comparison after reading back.
TRichCharFormat Font(const String& name, Integer halfPoints = 24)
{
    TRichCharFormat format;
    format.FontName = name;
    format.Charset = name == u"宋体"_s ? RichGb2312Charset : RichAnsiCharset;
    format.HalfPoints = halfPoints;
    return format;
}

TRichCharFormat Styled(bool bold, bool italic, bool underline)
{
    TRichCharFormat format = Font(u"Arial"_s);
    format.Bold = bold;
    format.Italic = italic;
    format.Underline = underline;
    return format;
}

// Colours hold red in the lowest byte: 0x0000FF is red and 0xFF0000 would be blue.
TRichCharFormat Colored(Integer color)
{
    TRichCharFormat format = Font(u"Arial"_s);
    format.Color = color;
    return format;
}

TRichParagraph Para(std::vector<TRichRun> runs, TRichParaFormat format = {})
{
    return TRichParagraph{format, std::move(runs)};
}

TRichParaFormat Aligned(TRichAlignment alignment)
{
    TRichParaFormat format;
    format.Alignment = alignment;
    return format;
}

// Lengths are in twips, 1440 to the inch, and a negative first indent makes a hanging one. A
// bullet needs both its numbering and its number text, since the model keeps the two apart and the
// reader fills in both.
TRichParaFormat Indented(Integer left, Integer first, Integer right, bool bullet)
{
    TRichParaFormat format{raLeft, left, first, right};
    if (bullet) {
        format.Numbering = RichBulletNumbering;
        format.NumberText = RichBulletText;
    }
    return format;
}

// Makes the run that stands for a group the reader keeps whole: one placeholder character as text
// and the raw bytes beside it. The default Arial format matters too, as it takes part in the
// comparison.
TRichRun Kept(const QByteArray& group)
{
    return TRichRun{String(QChar(RichObjectChar)), Font(u"Arial"_s), group};
}

TRichCell Cell(const std::vector<String>& lines)
{
    TRichCell cell;
    // The default content of a cell is dropped only when there are lines to replace it, so
    // Cell({}) stays equal to an empty cell as the reader makes it.
    if (!lines.empty())
        cell.Paragraphs.clear();
    for (const String& line : lines)
        cell.Paragraphs.push_back(Para({{line, Font(u"Arial"_s)}}));
    return cell;
}

TRichRow Row(const QByteArray& definition, std::vector<TRichCell> cells)
{
    return TRichRow{definition, std::move(cells)};
}

// A table is a paragraph that has rows, so it stands among the other blocks of a document or a
// cell.
TRichParagraph Table(std::vector<TRichRow> rows)
{
    TRichParagraph table;
    table.Rows = std::move(rows);
    return table;
}

TRichDocument Doc(std::vector<TRichParagraph> paragraphs)
{
    TRichDocument document;
    document.Paragraphs = std::move(paragraphs);
    return document;
}

struct RoundTripCase {
    const char* Name;
    TRichDocument Document;
};

// Builds the documents for the round trip test, which the mutation test also uses as samples. They
// must be in the form the reader itself produces, or they would not compare equal. That is why the
// case with a table at the end adds an empty paragraph after it: the reader does not end a
// document with a table.
std::vector<RoundTripCase> RoundTripCases()
{
    const TRichCharFormat arial = Font(u"Arial"_s);
    return {
        {"song_face", Doc({Para({{u"中文"_s, Font(u"宋体"_s)}})})},
        {"mixed_faces_and_sizes",
         Doc({Para({{u"a"_s, Font(u"Arial"_s, 16)}, {u"中"_s, Font(u"宋体"_s, 48)}, {u"b"_s, Font(u"Arial"_s, 21)}})})},
        {"bold", Doc({Para({{u"x"_s, Styled(true, false, false)}})})},
        {"italic", Doc({Para({{u"x"_s, Styled(false, true, false)}})})},
        {"underline", Doc({Para({{u"x"_s, Styled(false, false, true)}})})},
        {"styles_mixed", Doc({Para({{u"a"_s, Styled(true, true, false)}, {u"b"_s, Styled(false, true, true)},
                                     {u"c"_s, arial}, {u"d"_s, Styled(true, true, true)}})})},
        {"colours", Doc({Para({{u"r"_s, Colored(0x0000FF)}, {u"g"_s, Colored(0x00FF00)}, {u"auto"_s, arial},
                               {u"r2"_s, Colored(0x0000FF)}, {u"b"_s, Colored(0xFF8001)}})})},
        {"alignments", Doc({Para({{u"l"_s, arial}}, Aligned(raLeft)), Para({{u"r"_s, arial}}, Aligned(raRight)),
                            Para({{u"c"_s, arial}}, Aligned(raCenter)), Para({{u"j"_s, arial}}, Aligned(raJustify))})},
        {"indents_and_bullets", Doc({Para({{u"hanging"_s, arial}}, Indented(720, -360, 100, false)),
                                     Para({{u"bullet"_s, arial}}, Indented(360, -360, 0, true)),
                                     Para({{u"plain"_s, arial}}, Indented(0, 0, 0, false))})},
        {"chinese_tabs_and_breaks", Doc({Para({{u"现金\t日记帐\u2028第二行"_s, Font(u"宋体"_s)}})})},
        {"specials", Doc({Para({{u"a\\b{c}d"_s, arial}})})},
        {"beyond_the_basic_plane", Doc({Para({{u"😀 é ü ÿ"_s, arial}})})},
        {"empty_paragraphs", Doc({Para({}), Para({{u"x"_s, arial}}), Para({}), Para({})})},
        {"empty_document", TRichDocument()},
        {"table_between_paragraphs",
         Doc({Para({{u"before"_s, arial}}), Table({Row(RowDefinitionOf({1000, 2500}), {Cell({u"a"_s}), Cell({u"中"_s, u"second"_s})}),
                                                   Row("\\trowd\\cellx900\\clmrg\\cellx2500", {Cell({u"b"_s}), Cell({})})}),
              Para({{u"after"_s, arial}})})},
        {"table_first_and_last", Doc({Table({Row("\\trowd\\cellx500", {Cell({u"only"_s})})}), Para({})})},
        {"kept_groups_between_text",
         Doc({Para({{u"a"_s, arial}, Kept("{\\pict\\pngblip 89504e47}"), Kept("{\\*\\bkmkstart x}"), {u"b"_s, arial}})})},
    };
}

TEST(RichTextRoundTrip, WrittenRtfReadsBackEqual)
{
    for (const RoundTripCase& row : RoundTripCases()) {
        SCOPED_TRACE(row.Name);
        const QByteArray rtf = WriteRtf(row.Document);
        // The cast is needed because char may be signed: a byte such as 0xC4 would then be
        // negative and pass a comparison with 0x80.
        for (const char byte : rtf)
            ASSERT_LT(uchar(byte), 0x80) << "the writer writes ASCII only";
        EXPECT_EQ(ReadRtf(rtf), row.Document) << rtf.constData();
    }
}

TEST(RichTextWriter, ReadDocumentsWriteBackAsTheyWereRead)
{
    for (const char* rtf : {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 \\u23435?\\u20307?;}}\\f0 a}",
                            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 \\u23435?;}}\\f0 a}",
                            "{\\rtf1\\ansi{\\fonttbl{\\f0 A\\u9?B;}}\\f0 a}",
                            "{\\rtf1\\ansi{\\fonttbl{\\f0 A\\u8232?B;}}\\f0 a}"}) {
        const TRichDocument read = ReadRtf(rtf);
        EXPECT_EQ(ReadRtf(WriteRtf(read)), read) << rtf << " became " << WriteRtf(read).constData();
    }
}

TEST(RichTextWriter, WritesTheStatedHeaderTablesAndParagraphs)
{
    const QByteArray rtf =
        WriteRtf(Doc({Para({{u"a"_s, Font(u"宋体"_s, 20)}}, Indented(720, -360, 60, true))}));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\u23435?\\u20307?;}}"));
    // No run has a colour, so the table has just its empty first entry, which \cf0 selects as the
    // automatic colour.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;}"));
    EXPECT_TRUE(rtf.contains("\\pard\\li720\\fi-360\\ri60{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\u8226?}}{\\pntext\\u8226?\\tab}"));
    EXPECT_TRUE(rtf.contains("\\tab}\\plain\\f0\\fs20\\cf0 a"));
    // Units above 32767 are negative.
    EXPECT_TRUE(WriteRtf(Doc({Para({{u"\uFF01"_s, Font(u"Arial"_s)}})})).contains("\\u-255?"));
}

// ---------------------------------------------------------------------------
// What other writers produce

struct ReadCase {
    const char* Name;
    QByteArray Rtf;
    String Text;
};

// Compares plain text only. In it \line and a paragraph break inside a cell are U+2028, \par and
// the end of a row are a carriage return with line feed, cells are parted by tabs, and a kept
// group is one U+FFFC. So "a\cell b\cell\row c" reads as a, tab, b, line end, c.
TEST(RichTextReader, ReadsTheTextOtherWritersProduce)
{
    const ReadCase cases[] = {
        {"hex_under_ansicpg936", "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\'c4\\'e3\\'ba\\'c3 a}",
         u"你好 a"_s},
        {"hex_under_fcharset134",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
         "\\f1\\'c4\\'e3\\f0\\'e9}",
         u"你é"_s},
        {"hex_under_ansi_1252", "{\\rtf1\\ansi caf\\'e9}", u"café"_s},
        {"u_with_uc1", "{\\rtf1\\ansi\\uc1\\u20320?\\u22909?}", u"你好"_s},
        {"u_with_uc2_and_hex_fallback", "{\\rtf1\\ansi\\uc2\\u20320\\'c4\\'e3!}", u"你!"_s},
        {"u_with_uc0", "{\\rtf1\\ansi\\uc0\\u20320\\u22909 x}", u"你好x"_s},
        {"u_negative", "{\\rtf1\\ansi\\u-255?\\u65281?}", u"\uFF01\uFF01"_s},
        {"ignorable_destination", "{\\rtf1 a{\\*\\generator Riched20;}{\\*\\unknownthing text}b}", u"a\uFFFCb"_s},
        {"info_stylesheet_picture",
         "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}a{\\pict\\pngblip 89504e47}b"
         "{\\object{\\objdata 0102}}c}",
         u"a\uFFFCb\uFFFCc"_s},
        {"unknown_words", "{\\rtf1\\frobnicate12 a\\zzz b}", u"ab"_s},
        {"control_symbols", "{\\rtf1 \\\\\\{\\}\\~\\_x}", u"\\{}\u00A0\u2011x"_s},
        {"line_against_par", "{\\rtf1 one\\line two\\par three}", u"one\u2028two\r\nthree"_s},
        {"urtf_header", "{urtf1 plain}", u"plain"_s},
        {"raw_high_bytes_936", "{\\rtf1\\ansi\\ansicpg936 \xc4\xe3}", u"你"_s},
        {"field_kept_whole", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", u"\uFFFC"_s},
        {"table_cells", "{\\rtf1 \\trowd a\\cell b\\cell\\row c}", u"a\tb\r\nc"_s},
    };
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ReadRtf(row.Rtf).Text(), row.Text);
    }
}

TEST(RichTextReader, ReadsFontsColoursStylesAndParagraphs)
{
    // The font table has no group around each font, which the reader must also take. The body does
    // not name a font, so \deff1 decides, and \cf1 means red because entry 0 of the colour table
    // is the empty one before the first semicolon.
    const TRichDocument document = ReadRtf(
        "{\\rtf1\\ansi\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fmodern\\fcharset134 SimSun;}"
        "{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\li400\\fi-200\\ri100 {\\b bold}\\i\\cf1\\fs32 red\\par"
        "\\pard\\qr\\plain plain}");
    ASSERT_EQ(document.Paragraphs.size(), 2u);
    const TRichParagraph& first = document.Paragraphs[0];
    EXPECT_EQ(first.Format, (TRichParaFormat{raCenter, 400, -200, 100}));
    ASSERT_EQ(first.Runs.size(), 2u);
    EXPECT_EQ(first.Runs[0].Format.FontName, u"SimSun"_s);
    EXPECT_EQ(first.Runs[0].Format.Charset, 134);
    EXPECT_TRUE(first.Runs[0].Format.Bold);
    EXPECT_FALSE(first.Runs[1].Format.Bold) << "a group's formatting ends with the group";
    EXPECT_TRUE(first.Runs[1].Format.Italic);
    EXPECT_EQ(first.Runs[1].Format.Color, 0x0000FF);
    EXPECT_EQ(first.Runs[1].Format.HalfPoints, 32);
    const TRichRun& plain = document.Paragraphs[1].Runs.at(0);
    EXPECT_EQ(document.Paragraphs[1].Format.Alignment, raRight);
    // The italic, size and colour set in the first paragraph would run on past \par, and \pard
    // resets only paragraph formatting; it is \plain that ends them.
    EXPECT_FALSE(plain.Format.Italic);
    EXPECT_EQ(plain.Format.HalfPoints, 24);
    EXPECT_EQ(plain.Format.Color, RichAutoColor);
}

// A paragraph's list comes as read: its \pn group or its \ls and \ilvl, its
// number text with it; the list table in the header names the style.
TEST(RichTextReader, ListsKeepTheirNumberingAndNumberText)
{
    // The override table links the numbers used in paragraphs to lists: \ls1 to list 9, whose
    // level 0 is decimal, and \ls2 to list 7, with a bullet at level 0 and lower-case letters at
    // level 1.
    const QByteArray listTable =
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid9}}"
        "{\\*\\listoverridetable{\\listoverride\\listid9\\ls1}{\\listoverride\\listid7\\ls2}}";
    // In the \ls paragraphs the number text comes before \pard, so \pard must not clear it. The
    // last paragraph has such a text but no list, and both facts are kept.
    const TRichDocument document = ReadRtf(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}" + listTable +
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 item\\par"
        "{\\listtext 1.\\tab}\\pard\\ls1\\ilvl0 first\\par"
        "{\\listtext a.\\tab}\\pard\\ls2\\ilvl1 nested\\par"
        "\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxta .}} roman\\par"
        "{\\listtext\\f1 \\'B7\\tab}\\pard next}");
    ASSERT_EQ(document.Paragraphs.size(), 5u);
    const TRichParaFormat& bullet = document.Paragraphs[0].Format;
    EXPECT_EQ(bullet.NumberText, "{\\pntext\\f1\\'B7\\tab}");
    EXPECT_EQ(bullet.Numbering, "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}");
    // The number text belongs to the paragraph's format and must not show up in its text as well.
    EXPECT_EQ(document.Paragraphs[0].Text(), u"item"_s);
    EXPECT_EQ(document.Paragraphs[1].Format.Numbering, "\\ls1\\ilvl0");
    EXPECT_EQ(document.Paragraphs[1].Format.NumberText, "{\\listtext 1.\\tab}");
    EXPECT_FALSE(document.Paragraphs[4].Format.InList());
    EXPECT_EQ(document.Paragraphs[4].Format.NumberText, "{\\listtext\\f1 \\'B7\\tab}") << "kept without a list";
    EXPECT_EQ(document.Paragraphs[4].Text(), u"next"_s);

    const struct {
        size_t Paragraph;
        TRichListStyle Style;
        Integer Level;
    } lists[] = {{0, rlBullet, 0}, {1, rlDecimal, 0}, {2, rlLowerAlpha, 1}, {3, rlUpperRoman, 0}};
    for (const auto& row : lists) {
        SCOPED_TRACE(row.Paragraph);
        // A numbering such as \ls2\ilvl1 says nothing about the style by itself, so the lookup
        // also needs the document's source with its list tables. A \pn group carries its own
        // style, as \pnucrm does for upper-case Roman.
        const TRichList list = RichListOf(document.Paragraphs[row.Paragraph].Format.Numbering, document.Source);
        EXPECT_EQ(list.Style, row.Style);
        EXPECT_EQ(list.Level, row.Level);
    }
    const QByteArray written = WriteRtf(document);
    EXPECT_TRUE(written.contains("\\pard\\li0\\fi0\\ri0\\ls2\\ilvl1{\\listtext a.\\tab}")) << written.constData();
    // The list tables go back byte for byte, because the \ls numbers in the paragraphs point into
    // them.
    EXPECT_TRUE(written.contains(listTable)) << written.constData();
    EXPECT_EQ(ReadRtf(written), document) << written.constData();
}

TEST(RichTextReader, StrikeScriptsHighlightAndSpacingComeAsFormat)
{
    // A negative \sl is an exact line height, while \sl360 with \slmult1 is a multiple counted in
    // 240ths of a line, here 1.5 lines. The words \nosupersub and \strike0 switch off what came
    // before them in the same group.
    const TRichDocument document = ReadRtf(
        "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\pard\\sb120\\sa240\\sl-360 {\\strike s}{\\super p}"
        "{\\sub b\\nosupersub n}{\\highlight1 h}{\\strike\\strike0 x}\\par\\pard\\sl360\\slmult1 y}");
    ASSERT_EQ(document.Paragraphs.size(), 2u);
    const TRichParagraph& first = document.Paragraphs[0];
    EXPECT_EQ(first.Format.SpaceBefore, 120);
    EXPECT_EQ(first.Format.SpaceAfter, 240);
    EXPECT_EQ(first.Format.LineSpacing, -360);
    EXPECT_FALSE(first.Format.LineMultiple);
    // Six runs, since \nosupersub splits its group in two: s, p, b, n, h and x.
    ASSERT_EQ(first.Runs.size(), 6u);
    EXPECT_TRUE(first.Runs[0].Format.StrikeOut);
    EXPECT_EQ(first.Runs[1].Format.VerticalAlignment, rvSuperscript);
    EXPECT_EQ(first.Runs[2].Format.VerticalAlignment, rvSubscript);
    EXPECT_EQ(first.Runs[3].Format.VerticalAlignment, rvNormal);
    // Yellow, red 255 and green 255, with red in the lowest byte.
    EXPECT_EQ(first.Runs[4].Format.Highlight, 0x00FFFF);
    EXPECT_EQ(first.Runs[5].Format, TRichCharFormat());
    EXPECT_EQ(document.Paragraphs[1].Format.LineSpacing, 360);
    EXPECT_TRUE(document.Paragraphs[1].Format.LineMultiple);
    EXPECT_EQ(document.Paragraphs[1].Format.SpaceBefore, 0) << "\\pard resets the spacing";
    EXPECT_EQ(ReadRtf(WriteRtf(document)), document) << WriteRtf(document).constData();
}

struct KeptWordsCase {
    const char* Name;
    QByteArray Rtf;
    QByteArrayList Written; // in the writer's output
    QByteArrayList Absent;  // not in it
};

// Styles, tabs, languages, page settings and breaks: written back where the
// document had them.
TEST(RichTextWriter, FormattingTheModelDoesNotInterpretIsWrittenBackInPlace)
{
    // Kept paragraph words stand after \ri and before \plain, and kept character words right after
    // \plain. A later word of the same kind replaces the earlier one: \lang1033 drops \lang2052
    // and goes to the end, while \caps ends with its group. The \af words are the exception, since
    // each belongs to the script word before it and all three must stay in order. Breaks go out as
    // groups of their own, and the section break must not bring a \par with it.
    const KeptWordsCase cases[] = {
        {"paragraph_words", "{\\rtf1{\\stylesheet{\\s1 Heading;}}\\pard\\s1\\keepn\\tqr\\tx5000 a\\tab b\\par\\pard c}",
         {"{\\stylesheet{\\s1 Heading;}}", "\\ri0\\s1\\keepn\\tqr\\tx5000\\plain", "\\ri0\\plain\\f0\\fs24\\cf0 c"}, {}},
        {"character_words", "{\\rtf1\\pard\\lang2052\\cs5 a\\lang1033 b{\\caps c}d}",
         {"\\plain\\lang2052\\cs5\\f0\\fs24\\cf0 a", "\\plain\\cs5\\lang1033\\f0\\fs24\\cf0 b",
          "\\plain\\cs5\\lang1033\\caps\\f0\\fs24\\cf0 c", "\\plain\\cs5\\lang1033\\f0\\fs24\\cf0 d"},
         {"\\lang2052\\cs5\\lang1033"}},
        {"associated_fonts_follow_their_script", "{\\rtf1\\pard\\loch\\af0\\hich\\af2\\dbch\\af1 a}",
         {"\\plain\\loch\\af0\\hich\\af2\\dbch\\af1\\f0\\fs24\\cf0 a"}, {}},
        {"page_settings", "{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1800\\sectd\\pgnstarts1 \\pard text}",
         {"}\r\n\\paperw11906\\paperh16838\\margl1800\\sectd\\pgnstarts1\\uc1"}, {}},
        {"document_groups_before_the_body", "{\\rtf1{\\*\\pnseclvl1\\pnucrm{\\pntxta .}}\\pard x}",
         {"}\r\n{\\*\\pnseclvl1\\pnucrm{\\pntxta .}}\\uc1"}, {}},
        {"breaks_and_sections", "{\\rtf1\\pard a\\page b\\sect\\sectd\\sbknone\\pgwsxn11906\\pard\\plain c}",
         {" {\\page}\\plain", " {\\sect}\r\n\\pard\\li0\\fi0\\ri0\\sectd\\sbknone\\pgwsxn11906\\plain"}, {"\\par\r\n"}},
        {"underline_styles", "{\\rtf1\\pard\\uldb a\\ulnone b}", {"\\plain\\uldb\\f0\\fs24\\cf0 a", "\\plain\\f0\\fs24\\cf0 b"}, {}},
        {"paragraph_borders", "{\\rtf1\\pard\\brdrb\\brdrs\\brdrw10\\brsp20 a}", {"\\ri0\\brdrb\\brdrs\\brdrw10\\brsp20\\plain"},
         {}},
    };
    for (const KeptWordsCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const TRichDocument read = ReadRtf(row.Rtf);
        const QByteArray written = WriteRtf(read);
        for (const QByteArray& part : row.Written)
            EXPECT_TRUE(written.contains(part)) << part.constData() << " in " << written.constData();
        for (const QByteArray& part : row.Absent)
            EXPECT_FALSE(written.contains(part)) << part.constData() << " in " << written.constData();
        EXPECT_EQ(ReadRtf(written), read) << written.constData();
    }
}

// As Word and LibreOffice write them: \itap2 paragraphs, \nestcell, the
// row's definition in \nesttableprops and text for readers without nested
// tables that the reader skips.
TEST(RichTextReader, TablesWithinCellsAreNestedTables)
{
    // The \itap number gives the depth of a paragraph, and a nested row's definition comes only
    // after its cells, in \nesttableprops. The \nonesttables group repeats the same text for
    // readers without nested tables, so reading it too would double the content. The second outer
    // cell ends up with three blocks: a paragraph, the nested table and another paragraph.
    const TRichDocument document = ReadRtf(
        "{\\rtf1\\trowd\\cellx2000\\cellx6000\\pard\\intbl outer\\cell"
        "\\pard\\intbl before\\par"
        "\\pard\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
        "{\\nonesttables a b\\par}"
        "\\pard\\intbl\\itap2 c\\nestcell\\pard\\intbl\\itap3 deep\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}\\pard\\intbl\\itap2\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
        "\\pard\\intbl\\itap1 after\\cell\\row\\pard end}");
    ASSERT_EQ(document.Paragraphs.size(), 2u);
    const TRichRow& outer = document.Paragraphs[0].Rows.at(0);
    ASSERT_EQ(outer.Cells.size(), 2u);
    const std::vector<TRichParagraph>& blocks = outer.Cells[1].Paragraphs;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].Text(), u"before"_s);
    EXPECT_EQ(blocks[2].Text(), u"after"_s);
    ASSERT_TRUE(blocks[1].IsTable());
    ASSERT_EQ(blocks[1].Rows.size(), 2u);
    EXPECT_EQ(blocks[1].Rows[0].Definition, "\\trowd\\cellx1000\\cellx2000");
    // The last cell holds the inner table and, closed by its \nestcell, an empty paragraph after
    // it. Blocks in a cell are joined with U+2028, which explains the one at the end.
    EXPECT_EQ(blocks[1].Text(), u"a\tb\r\nc\tdeep\u2028"_s) << "a table in a nested table's cell";
    EXPECT_TRUE(blocks[1].Rows[1].Cells[1].Paragraphs[0].IsTable());
    const QByteArray written = WriteRtf(document);
    // The depth is written with each nested paragraph, and the row's definition follows its cells
    // in the same order as the reader met it.
    EXPECT_TRUE(written.contains("\\pard\\intbl\\itap2\\li0\\fi0\\ri0\\plain\\f0\\fs24\\cf0 a\\nestcell")) << written.constData();
    EXPECT_TRUE(written.contains("\\itap3")) << written.constData();
    EXPECT_TRUE(written.contains("{\\*\\nesttableprops \\trowd\\cellx1000\\cellx2000\\nestrow}")) << written.constData();
    EXPECT_EQ(ReadRtf(written), document) << written.constData();
}

// ---------------------------------------------------------------------------
// Tables, pictures and what the reader keeps

struct TableCase {
    const char* Name;
    QByteArray Rtf;
    std::vector<std::vector<String>> Cells; // each row's cell texts
    String Text;                            // the whole document's text
};

TEST(RichTextReader, TablesComeAsRowsOfCells)
{
    // Some writers repeat the row's definition just before \row, which must not make a second row.
    // A row keeps all its cells even when the definition has fewer edges, and gets empty cells
    // when it has more. Cells with neither a definition nor a \row still become a row at the end
    // of the data.
    const TableCase cases[] = {
        {"definition_first",
         "{\\rtf1 before\\par\\trowd\\trgaph55\\clbrdrt\\brdrs\\brdrw2\\cellx1000\\cellx2000"
         "\\pard\\intbl a\\cell\\pard\\intbl b\\cell\\row\\pard after}",
         {{u"a"_s, u"b"_s}},
         u"before\r\na\tb\r\nafter"_s},
        {"definition_repeated_before_row",
         "{\\rtf1\\trowd\\irow0\\cellx1000\\cellx2000\\pard\\intbl{x\\cell}{y\\cell}\\pard\\intbl{\\trowd\\irow0"
         "\\cellx1000\\cellx2000\\row}\\trowd\\irow1\\cellx2000\\pard\\intbl{z\\cell}{\\trowd\\irow1\\cellx2000\\row}}",
         {{u"x"_s, u"y"_s}, {u"z"_s}},
         u"x\ty\r\nz\r\n"_s},
        {"paragraphs_in_a_cell",
         "{\\rtf1\\trowd\\cellx3000\\pard\\intbl one\\par\\pard\\intbl\\qc two\\cell\\row}",
         {{u"one\u2028two"_s}},
         u"one\u2028two\r\n"_s},
        {"cells_beyond_the_definition", "{\\rtf1\\trowd\\cellx100\\intbl a\\cell b\\cell c\\cell\\row}",
         {{u"a"_s, u"b"_s, u"c"_s}}, u"a\tb\tc\r\n"_s},
        {"cells_missing", "{\\rtf1\\trowd\\cellx100\\cellx200\\cellx300\\intbl a\\cell\\row}",
         {{u"a"_s, u""_s, u""_s}}, u"a\t\t\r\n"_s},
        {"no_definition_and_no_row_end", "{\\rtf1\\intbl a\\cell b\\cell}", {{u"a"_s, u"b"_s}}, u"a\tb\r\n"_s},
        {"nested_table",
         "{\\rtf1\\trowd\\cellx3000\\intbl\\itap2 n1\\nestcell n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1\\nestrow}"
         "{\\nonesttables n1 n2\\par}\\itap1\\cell\\row}",
         {{u"n1\tn2\u2028"_s}}, u"n1\tn2\u2028\r\n"_s},
    };
    for (const TableCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const TRichDocument document = ReadRtf(row.Rtf);
        EXPECT_EQ(document.Text(), row.Text);
        const auto table = std::find_if(document.Paragraphs.begin(), document.Paragraphs.end(),
                                        [](const TRichParagraph& p) { return p.IsTable(); });
        // Stops the test here when no table was found, because the next lines dereference the
        // iterator.
        ASSERT_NE(table, document.Paragraphs.end());
        ASSERT_EQ(table->Rows.size(), row.Cells.size());
        for (size_t r = 0; r < row.Cells.size(); ++r) {
            const TRichRow& read = table->Rows[r];
            // The stored definition must describe as many cells as the row has, also where the
            // input gave too few edges or none, so code that pairs the two by index can rely on
            // it.
            EXPECT_EQ(ReadRowDefinition(read.Definition).size(), read.Cells.size()) << read.Definition.constData();
            ASSERT_EQ(read.Cells.size(), row.Cells[r].size());
            for (size_t c = 0; c < read.Cells.size(); ++c) {
                QStringList lines;
                for (const TRichParagraph& p : read.Cells[c].Paragraphs)
                    lines << p.Text();
                EXPECT_EQ(lines.join(QChar(RichLineBreak)), row.Cells[r][c]);
            }
        }
        // A table at the end of the input is followed by an empty paragraph, which is why the
        // expected texts of those cases end in a line end.
        EXPECT_FALSE(document.Paragraphs.back().IsTable());
        EXPECT_EQ(ReadRtf(WriteRtf(document)), document) << WriteRtf(document).constData();
    }
    // Paragraph 0 of this case is "before", so the table is paragraph 1.
    const TRichRow first = ReadRtf(cases[0].Rtf).Paragraphs[1].Rows[0];
    EXPECT_EQ(first.Definition, "\\trowd\\trgaph55\\clbrdrt\\brdrs\\brdrw2\\cellx1000\\cellx2000");
    EXPECT_EQ(ReadRtf(cases[2].Rtf).Paragraphs[0].Rows[0].Cells[0].Paragraphs[1].Format.Alignment, raCenter);
}

struct KeptCase {
    const char* Name;
    QByteArray Rtf;
    QByteArrayList Groups; // written back as they are
    String Text;
};

TEST(RichTextWriter, WhatTheReaderKeepsIsWrittenBackUnchanged)
{
    // After \bin4 and one space come four raw bytes: an opening brace, a closing brace, a
    // backslash and a closing brace. They must be skipped by count, because parsing them would end
    // the group too early. The last brace is the one that closes the picture.
    const QByteArray binary = "{\\pict\\jpegblip\\picw2\\pich2\\bin4 {}\\}}";
    const KeptCase cases[] = {
        {"picture", "{\\rtf1 a{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 89504e47\r\n0d0a}b}",
         {"{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 89504e47\r\n0d0a}"}, u"a\uFFFCb"_s},
        {"binary_picture", "{\\rtf1 a" + binary + "b}", {binary}, u"a\uFFFCb"_s},
        {"object", "{\\rtf1 {\\object\\objemb{\\*\\objclass Excel}{\\*\\objdata 0102}{\\result{\\pict\\wmetafile8 01}}}}",
         {"{\\object\\objemb{\\*\\objclass Excel}{\\*\\objdata 0102}{\\result{\\pict\\wmetafile8 01}}}"}, u"\uFFFC"_s},
        {"field", "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt{\\ul link}}} now}",
         {"{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt{\\ul link}}}"}, u"see \uFFFC now"_s},
        {"shape_with_fallback_picture",
         "{\\rtf1 {\\*\\shppict{\\pict\\emfblip 0100}}{\\nonshppict{\\pict\\wmetafile8 0200}}x}",
         {"{\\*\\shppict{\\pict\\emfblip 0100}}{\\nonshppict{\\pict\\wmetafile8 0200}}"}, u"\uFFFCx"_s},
        {"shape", "{\\rtf1 {\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn fillColor}{\\sv 255}}}}}",
         {"{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn fillColor}{\\sv 255}}}}"}, u"\uFFFC"_s},
        {"unknown_destination", "{\\rtf1 a{\\*\\zzmadeup {nested} \\u20320?}b}", {"{\\*\\zzmadeup {nested} \\u20320?}"},
         u"a\uFFFCb"_s},
        {"fallbacks_of_two", "{\\rtf1\\uc2 {\\*\\bkmkstart \\u20320\\'c4\\'e3}\\u20320\\'c4\\'e3}",
         {"{\\uc2{\\*\\bkmkstart \\u20320\\'c4\\'e3}}"}, u"\uFFFC你"_s},
        {"document_level", "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator G;}text}",
         {"{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator G;}"}, u"text"_s},
        {"in_a_cell", "{\\rtf1\\trowd\\cellx100\\intbl{\\pict\\pngblip 01}\\cell\\row}", {"{\\pict\\pngblip 01}"},
         u"\uFFFC\r\n"_s},
        {"after_text_in_its_group_is_dropped", "{\\rtf1 {a\\pict 01}b}", {}, u"ab"_s},
    };
    for (const KeptCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const TRichDocument read = ReadRtf(row.Rtf);
        EXPECT_EQ(read.Text(), row.Text);
        const QByteArray written = WriteRtf(read);
        for (const QByteArray& group : row.Groups)
            EXPECT_TRUE(written.contains(group)) << written.constData();
        EXPECT_EQ(ReadRtf(written), read) << written.constData();
    }
}

// A kept group names fonts and colours by number and leans on the code page:
// the writer keeps the numbers of the tables read and adds its own after.
TEST(RichTextWriter, KeptGroupsKeepTheirFontsColoursAndCodePage)
{
    // The group selects font 1 and colour 2 by number, and its hex bytes are Chinese only under
    // that font's charset 134. If the writer renumbered either table, the unchanged bytes would
    // mean something else.
    const QByteArray field = "{\\field{\\*\\fldinst x}{\\fldrslt\\f1\\cf2 \\'c4\\'e3\\'ba\\'c3}}";
    TRichDocument document = ReadRtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}"
                                     "{\\colortbl;\\red1\\green2\\blue3;\\red255\\green0\\blue0;}" + field + "}");
    TRichCharFormat added = Font(u"Verdana"_s);
    added.Color = 0x00FF00;
    // Adds a run with a font and a colour the tables read do not have. They must come after the
    // existing entries, Verdana as \f2 and green as the third colour, so that the old numbers stay
    // valid.
    document.Paragraphs[0].Runs.push_back({u"new"_s, added, {}});
    const QByteArray written = WriteRtf(document);
    EXPECT_TRUE(written.contains("\\ansicpg1252")) << written.constData();
    EXPECT_TRUE(written.contains("{\\f1\\fnil\\fcharset134 SimSun;}{\\f2\\fnil\\fcharset0 Verdana;}")) << written.constData();
    EXPECT_TRUE(written.contains("\\red255\\green0\\blue0;\\red0\\green255\\blue0;")) << written.constData();
    const TRichDocument again = ReadRtf(written);
    // Decodes the raw group with the tables kept in the source, which shows that \f1 still leads
    // to the charset 134 font after writing.
    EXPECT_EQ(KeptRtfText(again.Paragraphs[0].Runs[0].Kept, again.Source), u"你好"_s);
    EXPECT_EQ(again.Paragraphs[0].Runs[1].Format.FontName, u"Verdana"_s);
}

struct PictureCase {
    const char* Name;
    QByteArray Group;
    TRichPictureFormat Format;
    QByteArray Data;
    Integer WidthTwips, HeightTwips;
};

TEST(RichTextPicture, FormatBytesAndShownSize)
{
    // The goal size is in twips and is scaled in percent: 150 by 300 at 200 and 50 percent gives
    // 300 by 150. Without a goal, pixels count 15 twips each, so 4 by 3 gives 60 by 45, and
    // metafile sizes are hundredths of a millimetre, so 2540 is one inch or 1440 twips. Hex data
    // may hold blanks and line ends, and the digits of the inner \blipuid group are not part of
    // it. A picture without data counts as none.
    const PictureCase cases[] = {
        {"png_goal_and_scale", "{\\pict\\pngblip\\picw10\\pich20\\picwgoal150\\pichgoal300\\picscalex200\\picscaley50 "
                               "89 50\r\n4E 47}",
         rpPng, QByteArray::fromHex("89504e47"), 300, 150},
        {"jpeg_pixels", "{\\pict\\jpegblip\\picw4\\pich3 ffd8}", rpJpeg, QByteArray::fromHex("ffd8"), 60, 45},
        {"binary", "{\\pict\\pngblip\\picw1\\pich1\\bin3 {}\\}", rpPng, "{}\\", 15, 15},
        {"emf_in_hundredths_of_mm", "{\\*\\shppict{\\pict{\\*\\blipuid 0102}\\emfblip\\picw2540\\pich1270 0a0b}}", rpEmf,
         QByteArray::fromHex("0a0b"), 1440, 720},
        {"wmf", "{\\pict\\wmetafile8\\picw254\\pich254 01}", rpWmf, QByteArray::fromHex("01"), 144, 144},
        {"dib", "{\\pict\\dibitmap0\\picw2\\pich2 28}", rpDib, QByteArray::fromHex("28"), 30, 30},
        {"object_result", "{\\object{\\*\\objdata 99}{\\result{\\pict\\pngblip 77}}}", rpPng, QByteArray::fromHex("77"), 0, 0},
        {"no_picture", "{\\field{\\*\\fldinst PICTURE}{\\fldrslt x}}", rpNone, {}, 0, 0},
        {"empty_picture", "{\\pict\\pngblip}", rpNone, {}, 0, 0},
    };
    for (const PictureCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const TRichPicture picture = ReadRtfPicture(row.Group);
        EXPECT_EQ(picture.Format, row.Format);
        EXPECT_EQ(picture.Data, row.Data);
        EXPECT_EQ(picture.WidthTwips, row.WidthTwips);
        EXPECT_EQ(picture.HeightTwips, row.HeightTwips);
    }
}

TEST(RichTextTable, RowDefinitionsGiveEdgesBordersAndMerges)
{
    // Each cell starts at the right edge of the one before, and the first at \trleft. Border
    // widths are indexed left, top, right, bottom; \brdrnone gives 0, and a style without a width
    // gives 15. \clvmgf only starts a vertical merge, so that cell is not marked as merged; the
    // continuing \clmrg and \clvmrg mark theirs.
    const std::vector<TRichCellDefinition> cells = ReadRowDefinition(
        "\\trowd\\trleft-100\\trbrdrt\\brdrs\\brdrw30\\clbrdrt\\brdrs\\brdrw20\\clbrdrb\\brdrnone\\clvmgf\\cellx1000"
        "\\clmrg\\clbrdrl\\brdrdb\\cellx2000\\clvmrg\\cellx3000");
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].Left, -100);
    EXPECT_EQ(cells[0].Right, 1000);
    EXPECT_EQ(cells[0].Borders[1], 20) << "top";
    EXPECT_EQ(cells[0].Borders[3], 0) << "bottom";
    EXPECT_EQ(cells[0].Borders[0], 0) << "the row's border is not the cell's";
    EXPECT_FALSE(cells[0].MergedLeft || cells[0].MergedUp);
    EXPECT_EQ(cells[1].Left, 1000);
    EXPECT_TRUE(cells[1].MergedLeft);
    EXPECT_EQ(cells[1].Borders[0], 15) << "a style without a width";
    EXPECT_TRUE(cells[2].MergedUp);
    const std::vector<TRichCellDefinition> made = ReadRowDefinition(RowDefinitionOf({700, 1400}));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].Left, 700);
    EXPECT_EQ(made[1].Right, 1400);
    // RowDefinitionOf gives the cells it makes borders of their own, and the right one reads back
    // as 10.
    EXPECT_EQ(made[1].Borders[2], 10);
}

// ---------------------------------------------------------------------------
// Malformed input

struct MalformedCase {
    const char* Name;
    QByteArray Rtf;
    const char* Fault;
    // Where the fault lies in the data, counted in bytes from 0.
    qsizetype Offset;
};

TEST(RichTextReader, MalformedInputRaisesWithItsOffset)
{
    // The outer group and 256 more make 257 levels, one too many. The header takes 6 bytes, so the
    // brace that goes too deep is at 6 + 255. With 255 inner groups the input is still accepted,
    // as the last check of this test shows.
    const QByteArray deep = "{\\rtf1" + QByteArray(256, '{') + QByteArray(257, '}');
    // The offset names the start of the faulty part: for a bad number that is its first digit, as
    // at 10 in "{\rtf1 \fs2147483648", for a bad escape or \bin its backslash, and for a missing
    // brace the end of the data.
    const MalformedCase cases[] = {
        {"unclosed", "{\\rtf1 {\\b a}", "missing closing brace", 13},
        {"extra_close", "{\\rtf1 a}}", "unbalanced closing brace", 9},
        {"truncated_hex", "{\\rtf1 \\'4", "\\' without two hex digits", 7},
        {"bad_hex", "{\\rtf1 \\'zz}", "\\' without two hex digits", 7},
        {"no_header", "hello", "missing RTF header", 0},
        {"empty", "", "missing RTF header", 0},
        {"too_deep", deep, "groups nested too deeply", 6 + 255},
        {"long_word", "{\\rtf1 \\" + QByteArray(33, 'a') + "}", "control word too long", 7},
        {"parameter_past_32_bits", "{\\rtf1 \\fs2147483648 x}", "parameter out of range", 10},
        {"negative_past_32_bits", "{\\rtf1 \\li-2147483649 x}", "parameter out of range", 10},
        {"backslash_at_end", "{\\rtf1 \\", "backslash at the end of the data", 7},
        {"binary_past_the_end", "{\\rtf1 {\\pict\\bin9 ab}}", "\\bin past the end of the data", 13},
    };
    for (const MalformedCase& row : cases) {
        SCOPED_TRACE(row.Name);
        try {
            ReadRtf(row.Rtf);
            ADD_FAILURE() << "no error";
        } catch (const EOutOfResources& e) {
            EXPECT_EQ(e.Message(), u"RTF error: %1 at byte %2"_s.arg(QLatin1String(row.Fault)).arg(row.Offset));
        }
    }
    // The two ends of the 32-bit range are themselves valid parameters, so only numbers beyond
    // them raise.
    EXPECT_NO_THROW(ReadRtf("{\\rtf1 \\li-2147483648 \\fs2147483647 x}"));
    EXPECT_NO_THROW(ReadRtf("{\\rtf1" + QByteArray(255, '{') + QByteArray(256, '}')));
}

TEST(RichTextReader, RandomBytesRaise)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 50; ++i) {
        QByteArray bytes(random.bounded(1, 200), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        // Random bytes that happen to start like RTF might be readable, so only the others are
        // required to raise.
        if (IsRtfText(bytes))
            continue;
        EXPECT_THROW(ReadRtf(bytes), EOutOfResources);
    }
}

// Flips, inserts and cuts over valid documents end in a document or the
// reader's error, never anything else (the sanitizers watch for the rest).
TEST(RichTextReader, MutatedDocumentsEndInADocumentOrTheError)
{
    std::vector<QByteArray> samples;
    for (const RoundTripCase& row : RoundTripCases())
        samples.push_back(WriteRtf(row.Document));
    samples.push_back("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce;}}\\uc1\\u20320?\\'c4\\'e3{\\*\\pn\\pnlvlblt}}");
    QRandomGenerator random(2026);
    const char alphabet[] = "{}\\'*0123456789-abcdefghijklmnopqrstuvwxyz \r\n\x80\xc4\xff";
    int documents = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes = samples[size_t(random.bounded(int(samples.size())))];
        for (int edits = random.bounded(1, 6); edits > 0; --edits) {
            // The position may be one past the last byte, which lets an insert append. That is why
            // the bit flip below checks the position first, while a removal there takes nothing.
            const int at = random.bounded(int(bytes.size()) + 1);
            switch (random.bounded(3)) {
            case 0:
                if (at < bytes.size())
                    bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
                break;
            // The size of the array counts the zero at its end, so one is taken off to keep that
            // byte from being chosen.
            case 1: bytes.insert(at, alphabet[random.bounded(int(sizeof alphabet) - 1)]); break;
            default: bytes.remove(at, random.bounded(1, 8)); break;
            }
        }
        try {
            ReadRtf(bytes);
            // Only the reader's own exception is caught here; another type would leave the loop
            // and fail the test.
            ++documents;
        } catch (const EOutOfResources&) {
        }
    }
    // Makes sure that enough damaged inputs still read as documents. If nearly all of them were
    // refused early, the loop would say little about the code that reads the body.
    EXPECT_GT(documents, 100);
}

// ---------------------------------------------------------------------------
// An outside reader agrees with the writer.

TEST(RichTextWriter, UnrtfReadsTheTextAndStyles)
{
    const String unrtf = QStandardPaths::findExecutable(u"unrtf"_s);
    ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is missing: scripts/setup installs it";
    TRichCharFormat bold = Styled(true, false, false);
    TRichCharFormat italic = Styled(false, true, false);
    TRichCharFormat underline = Styled(false, false, true);
    const TRichDocument document =
        Doc({Para({{u"现金日记帐 "_s, Font(u"宋体"_s)}, {u"Bold"_s, bold}, {u" and "_s, Font(u"Arial"_s)},
                   {u"Italic"_s, italic}, {u" "_s, Font(u"Arial"_s)}, {u"Under"_s, underline}})});
    QTemporaryDir folder;
    QFile file(folder.filePath(u"sample.rtf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WriteRtf(document));
    // Closing writes out the buffered data, so the other program finds the complete file.
    file.close();
    QProcess process;
    process.start(unrtf, {u"--html"_s, file.fileName()});
    ASSERT_TRUE(process.waitForFinished(20000));
    const String html = QString::fromUtf8(process.readAllStandardOutput());
    QString flat = html;
    // Removing tags and line ends joins the text again, since the style tags split the sentence
    // into pieces.
    flat.remove(QRegularExpression(u"<[^>]*>"_s)).remove(u'\n');
    // The program may write Chinese as characters or as numeric entities, and 29616 is the code of
    // 现, the first character. The styles are checked on the page with its tags still in place.
    EXPECT_TRUE(flat.contains(u"现金日记帐 Bold and Italic Under"_s) || html.contains(u"&#29616;"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(u"<b>\\s*Bold\\s*</b>"_s))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(u"<i>\\s*Italic\\s*</i>"_s))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(u"<u>\\s*Under\\s*</u>"_s))) << html.toStdString();
}

} // namespace
