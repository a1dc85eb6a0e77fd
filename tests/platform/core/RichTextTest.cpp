#include "RichText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void PrintTo(const TRichDocument& document, std::ostream* os)
{
    for (const TRichParagraph& p : document.Paragraphs) {
        const TRichParaFormat& f = p.Format;
        *os << "\n[align " << f.Alignment << " li " << f.LeftIndent << " fi " << f.FirstIndent << " ri "
            << f.RightIndent << (f.Bullet ? " bullet" : "") << "]";
        for (const TRichRun& r : p.Runs)
            *os << " <" << r.Format.FontName.toStdString() << "/" << r.Format.Charset << " " << r.Format.HalfPoints
                << (r.Format.Bold ? " b" : "") << (r.Format.Italic ? " i" : "") << (r.Format.Underline ? " u" : "")
                << " c" << r.Format.Color << ">" << r.Text.toStdString();
    }
}

namespace {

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

TRichParaFormat Indented(Integer left, Integer first, Integer right, bool bullet)
{
    return TRichParaFormat{raLeft, left, first, right, bullet};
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
    };
}

TEST(RichTextRoundTrip, WrittenRtfReadsBackEqual)
{
    for (const RoundTripCase& row : RoundTripCases()) {
        SCOPED_TRACE(row.Name);
        const QByteArray rtf = WriteRtf(row.Document);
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
    EXPECT_TRUE(rtf.contains("{\\colortbl ;}"));
    EXPECT_TRUE(rtf.contains("\\viewkind4\\uc1"));
    EXPECT_TRUE(rtf.contains("\\pard\\li720\\fi-360\\ri60{\\pntext"));
    EXPECT_TRUE(rtf.contains("\\pnlvlblt"));
    EXPECT_TRUE(rtf.contains("}}\\plain\\f0\\fs20\\cf0 a"));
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
        {"ignorable_destination", "{\\rtf1 a{\\*\\generator Riched20;}{\\*\\unknownthing text}b}", u"ab"_s},
        {"info_stylesheet_picture",
         "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}a{\\pict\\pngblip 89504e47}b"
         "{\\object{\\objdata 0102}}c}",
         u"abc"_s},
        {"unknown_words", "{\\rtf1\\frobnicate12 a\\zzz b}", u"ab"_s},
        {"control_symbols", "{\\rtf1 \\\\\\{\\}\\~\\_x}", u"\\{}\u00A0\u2011x"_s},
        {"line_against_par", "{\\rtf1 one\\line two\\par three}", u"one\u2028two\r\nthree"_s},
        {"urtf_header", "{urtf1 plain}", u"plain"_s},
        {"raw_high_bytes_936", "{\\rtf1\\ansi\\ansicpg936 \xc4\xe3}", u"你"_s},
        {"field_result_kept", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", u"link"_s},
        {"table_cells", "{\\rtf1 \\trowd a\\cell b\\cell\\row c}", u"a\tb\t\r\nc"_s},
    };
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ReadRtf(row.Rtf).Text(), row.Text);
    }
}

TEST(RichTextReader, ReadsFontsColoursStylesAndParagraphs)
{
    const TRichDocument document = ReadRtf(
        "{\\rtf1\\ansi\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fmodern\\fcharset134 SimSun;}"
        "{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\li400\\fi-200\\ri100 {\\b bold}\\i\\cf1\\fs32 red\\par"
        "\\pard\\qr\\plain plain}");
    ASSERT_EQ(document.Paragraphs.size(), 2u);
    const TRichParagraph& first = document.Paragraphs[0];
    EXPECT_EQ(first.Format, (TRichParaFormat{raCenter, 400, -200, 100, false}));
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
    EXPECT_FALSE(plain.Format.Italic);
    EXPECT_EQ(plain.Format.HalfPoints, 24);
    EXPECT_EQ(plain.Format.Color, RichAutoColor);
}

TEST(RichTextReader, BulletsComeFromPnAndPntextIsSkipped)
{
    const TRichDocument document = ReadRtf(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
        "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 item\\par"
        "{\\listtext\\f1 \\'B7\\tab}\\pard next}");
    ASSERT_EQ(document.Paragraphs.size(), 2u);
    EXPECT_TRUE(document.Paragraphs[0].Format.Bullet);
    EXPECT_EQ(document.Paragraphs[0].Text(), u"item"_s);
    EXPECT_FALSE(document.Paragraphs[1].Format.Bullet);
    EXPECT_EQ(document.Paragraphs[1].Text(), u"next"_s);
}

// ---------------------------------------------------------------------------
// Malformed input

struct MalformedCase {
    const char* Name;
    QByteArray Rtf;
    const char* Fault;
    qsizetype Offset;
};

TEST(RichTextReader, MalformedInputRaisesWithItsOffset)
{
    const QByteArray deep = "{\\rtf1" + QByteArray(256, '{') + QByteArray(257, '}');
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
    EXPECT_NO_THROW(ReadRtf("{\\rtf1 \\li-2147483648 \\fs2147483647 x}"));
    EXPECT_NO_THROW(ReadRtf("{\\rtf1" + QByteArray(255, '{') + QByteArray(256, '}')));
}

TEST(RichTextReader, RandomBytesRaise)
{
    QRandomGenerator random(7);
    for (int i = 0; i < 50; ++i) {
        QByteArray bytes(random.bounded(1, 200), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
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
            const int at = random.bounded(int(bytes.size()) + 1);
            switch (random.bounded(3)) {
            case 0:
                if (at < bytes.size())
                    bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
                break;
            case 1: bytes.insert(at, alphabet[random.bounded(int(sizeof alphabet) - 1)]); break;
            default: bytes.remove(at, random.bounded(1, 8)); break;
            }
        }
        try {
            ReadRtf(bytes);
            ++documents;
        } catch (const EOutOfResources&) {
        }
    }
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
    file.close();
    QProcess process;
    process.start(unrtf, {u"--html"_s, file.fileName()});
    ASSERT_TRUE(process.waitForFinished(20000));
    const String html = QString::fromUtf8(process.readAllStandardOutput());
    QString flat = html;
    flat.remove(QRegularExpression(u"<[^>]*>"_s)).remove(u'\n');
    EXPECT_TRUE(flat.contains(u"现金日记帐 Bold and Italic Under"_s) || html.contains(u"&#29616;"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(u"<b>\\s*Bold\\s*</b>"_s))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(u"<i>\\s*Italic\\s*</i>"_s))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(u"<u>\\s*Under\\s*</u>"_s))) << html.toStdString();
}

} // namespace
