// The RTF reader and writer over the rich-text document model.
#include "RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include <QByteArrayList>
#include <QStringList>

// ---------------------------------------------------------------------------
// The document

String TRichParagraph::Text() const
{
    String text;
    for (const TRichRun& run : Runs)
        text += run.Text;
    return text;
}

void TRichDocument::Normalize()
{
    if (Paragraphs.empty())
        Paragraphs.emplace_back();
    for (TRichParagraph& paragraph : Paragraphs) {
        std::vector<TRichRun> runs;
        for (TRichRun& run : paragraph.Runs) {
            if (run.Text.isEmpty())
                continue;
            if (!runs.empty() && runs.back().Format == run.Format)
                runs.back().Text += run.Text;
            else
                runs.push_back(std::move(run));
        }
        paragraph.Runs = std::move(runs);
    }
}

String TRichDocument::Text() const
{
    QStringList lines;
    for (const TRichParagraph& paragraph : Paragraphs)
        lines << paragraph.Text();
    return lines.join(QStringLiteral("\r\n"));
}

bool IsRtfText(const QByteArray& Data)
{
    return Data.startsWith("{\\rtf") || Data.startsWith("{urtf");
}

bool IsRtfText(const String& Text)
{
    return Text.startsWith(QLatin1String("{\\rtf")) || Text.startsWith(QLatin1String("{urtf"));
}

// ---------------------------------------------------------------------------
// Reading

namespace {

constexpr Integer MaxGroupDepth = 256;
constexpr Integer MaxWordLength = 32;
// Sizes and indents beyond what a page can show are clamped.
constexpr Integer MaxHalfPoints = 3276;
constexpr Integer MaxIndentTwips = 31680;

// The code page a font's character set stands for; 0 for the document's.
Integer CodePageOfCharset(Integer charset)
{
    static const std::map<Integer, Integer> table = {
        {128, 932}, {129, 949}, {134, 936}, {136, 950}, {161, 1253}, {162, 1254}, {163, 1258},
        {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
    };
    const auto found = table.find(charset);
    return found == table.end() ? 0 : found->second;
}

enum class TDestination { Text, Skip, FontTable, ColorTable, Bullet };

struct TFontEntry {
    String Name;
    Integer Charset = RichAnsiCharset;
};

struct TGroupState {
    TDestination Destination = TDestination::Text;
    Integer FontNumber = -1; // -1: the default font
    Integer ColorIndex = 0;
    Integer HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    Integer FallbackCount = 1; // \ucN
};

class TRtfReader {
public:
    explicit TRtfReader(const QByteArray& data) : FData(data) {}
    TRichDocument Read();

private:
    [[noreturn]] void Fail(const char* fault, qsizetype offset) const;
    void ReadHeader();
    void ReadToken();
    void OpenGroup();
    void CloseGroup();
    void ReadControl();
    void ReadControlWord();
    void ReadHexByte();
    bool ReadParameter(Integer& value);
    void ApplyWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyDestination(const QByteArray& word);
    bool ApplyCharacterWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyParagraphWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyTableWord(const QByteArray& word, bool hasParam, Integer param);
    void AddByte(char byte);
    void AddText(const String& text);
    void FlushBytes();
    void EndParagraph();
    Integer TextCodePage() const;
    TRichCharFormat CurrentFormat() const;
    // True while the fallback characters of a \uN are being skipped.
    bool SkipFallback();

    const QByteArray& FData;
    qsizetype FPos = 0;
    TGroupState FState;
    std::vector<TGroupState> FStack;
    bool FIgnorableNext = false; // the group began with \*
    bool FFinished = false;
    Integer FSkipCount = 0;
    Integer FDefaultFont = 0;
    Integer FAnsiCodePage = 1252;
    std::map<Integer, TFontEntry> FFonts;
    Integer FFontNumber = 0;
    TFontEntry FFont;
    std::vector<Integer> FColors;
    Integer FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorGiven = false;
    TRichParaFormat FPara;
    QByteArray FBytes;
    TRichDocument FDocument;
    TRichParagraph FParagraph;
};

void TRtfReader::Fail(const char* fault, qsizetype offset) const
{
    throw EOutOfResources(QStringLiteral("RTF error: %1 at byte %2").arg(QLatin1String(fault)).arg(offset));
}

TRichDocument TRtfReader::Read()
{
    FDocument.Paragraphs.clear();
    ReadHeader();
    while (!FFinished) {
        if (FPos >= FData.size())
            Fail("missing closing brace", FPos);
        ReadToken();
    }
    for (qsizetype i = FPos; i < FData.size(); ++i)
        if (FData[i] == '}')
            Fail("unbalanced closing brace", i);
    EndParagraph();
    FDocument.Normalize();
    return std::move(FDocument);
}

// "{\rtfN" or "{urtfN": the root group, its version number skipped.
void TRtfReader::ReadHeader()
{
    if (!IsRtfText(FData))
        Fail("missing RTF header", 0);
    FPos = 5;
    Integer version = 0;
    ReadParameter(version);
    if (FPos < FData.size() && FData[FPos] == ' ')
        ++FPos;
    FStack.push_back(FState);
}

void TRtfReader::ReadToken()
{
    const char c = FData[FPos];
    switch (c) {
    case '{':
        OpenGroup();
        break;
    case '}':
        CloseGroup();
        break;
    case '\\':
        ReadControl();
        break;
    case '\r':
    case '\n':
    case '\0':
        ++FPos;
        break;
    default:
        ++FPos;
        if (SkipFallback())
            break;
        if (c == '\t')
            AddText(QStringLiteral("\t"));
        else if (uchar(c) >= 0x80)
            AddByte(c);
        else if (uchar(c) >= 0x20)
            AddText(QString(QLatin1Char(c)));
        break;
    }
}

void TRtfReader::OpenGroup()
{
    FlushBytes();
    if (Integer(FStack.size()) >= MaxGroupDepth)
        Fail("groups nested too deeply", FPos);
    ++FPos;
    FStack.push_back(FState);
    FSkipCount = 0;
}

void TRtfReader::CloseGroup()
{
    FlushBytes();
    if (FState.Destination == TDestination::FontTable && !FFont.Name.isEmpty())
        FFonts.insert_or_assign(FFontNumber, FFont);
    ++FPos;
    FState = FStack.back();
    FStack.pop_back();
    FSkipCount = 0;
    FFinished = FStack.empty();
}

void TRtfReader::ReadControl()
{
    const qsizetype start = FPos;
    if (FPos + 1 >= FData.size())
        Fail("backslash at the end of the data", start);
    const char c = FData[FPos + 1];
    if (std::isalpha(uchar(c))) {
        ReadControlWord();
        return;
    }
    if (c == '\'') {
        ReadHexByte();
        return;
    }
    FPos += 2;
    if (SkipFallback())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}': AddText(QString(QLatin1Char(c))); break;
    case '~': AddText(QStringLiteral("\u00A0")); break;
    case '-': AddText(QStringLiteral("\u00AD")); break;
    case '_': AddText(QStringLiteral("\u2011")); break;
    case '*': FIgnorableNext = true; break;
    case '\r':
    case '\n': ApplyWord("par", false, 0); break;
    default: break;
    }
}

void TRtfReader::ReadControlWord()
{
    const qsizetype start = FPos;
    ++FPos;
    QByteArray word;
    while (FPos < FData.size() && std::isalpha(uchar(FData[FPos]))) {
        if (word.size() == MaxWordLength)
            Fail("control word too long", start);
        word += FData[FPos++];
    }
    Integer param = 0;
    const bool hasParam = ReadParameter(param);
    if (FPos < FData.size() && FData[FPos] == ' ')
        ++FPos;
    if (SkipFallback())
        return;
    const bool ignorable = FIgnorableNext;
    FIgnorableNext = false;
    if (ApplyDestination(word))
        return;
    if (ignorable) {
        FState.Destination = TDestination::Skip;
        return;
    }
    ApplyWord(word, hasParam, param);
}

// A signed decimal number within 32 bits; false when none follows.
bool TRtfReader::ReadParameter(Integer& value)
{
    const qsizetype start = FPos;
    qsizetype pos = FPos;
    const bool negative = pos < FData.size() && FData[pos] == '-';
    if (negative)
        ++pos;
    if (pos >= FData.size() || !std::isdigit(uchar(FData[pos])))
        return false;
    int64_t number = 0;
    while (pos < FData.size() && std::isdigit(uchar(FData[pos]))) {
        number = number * 10 + (FData[pos++] - '0');
        if (number > int64_t(INT32_MAX) + (negative ? 1 : 0))
            Fail("parameter out of range", start);
    }
    FPos = pos;
    value = Integer(negative ? -number : number);
    return true;
}

void TRtfReader::ReadHexByte()
{
    const qsizetype start = FPos;
    if (FPos + 4 > FData.size() || !std::isxdigit(uchar(FData[FPos + 2])) || !std::isxdigit(uchar(FData[FPos + 3])))
        Fail("\\' without two hex digits", start);
    const char byte = char(FData.mid(FPos + 2, 2).toInt(nullptr, 16));
    FPos += 4;
    if (SkipFallback())
        return;
    AddByte(byte);
}

bool TRtfReader::SkipFallback()
{
    if (FSkipCount == 0)
        return false;
    --FSkipCount;
    return true;
}

// Destinations this reader understands or skips whole; true when the word
// named one.
bool TRtfReader::ApplyDestination(const QByteArray& word)
{
    static const QByteArrayList skipped = {
        "info", "stylesheet", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
        "footerr", "footerf", "footnote", "annotation", "fldinst", "pntext", "listtext", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles",
        "datastore", "xmlnstbl", "filetbl", "bkmkstart", "bkmkend", "nonshppict", "xe", "tc", "template",
    };
    FlushBytes();
    if (word == "fonttbl")
        FState.Destination = TDestination::FontTable;
    else if (word == "colortbl")
        FState.Destination = TDestination::ColorTable;
    else if (word == "pn")
        FState.Destination = TDestination::Bullet;
    else if (skipped.contains(word))
        FState.Destination = TDestination::Skip;
    else
        return false;
    return true;
}

void TRtfReader::ApplyWord(const QByteArray& word, bool hasParam, Integer param)
{
    FlushBytes();
    if (word == "uc" && hasParam) {
        FState.FallbackCount = std::clamp(param, 0, 8);
        return;
    }
    if (word == "u" && hasParam) {
        AddText(QString(QChar(char16_t(param & 0xFFFF))));
        FSkipCount = FState.FallbackCount;
        return;
    }
    switch (FState.Destination) {
    case TDestination::Skip:
        return;
    case TDestination::Bullet:
        if (word == "pnlvlblt")
            FPara.Bullet = true;
        return;
    case TDestination::FontTable:
        if (word == "f" && hasParam) {
            FFontNumber = param;
            FFont = TFontEntry();
        } else if (word == "fcharset" && hasParam) {
            FFont.Charset = param;
        }
        return;
    case TDestination::ColorTable:
        if (word == "red" || word == "green" || word == "blue") {
            Integer& component = word == "red" ? FRed : word == "green" ? FGreen : FBlue;
            component = std::clamp(param, 0, 255);
            FColorGiven = true;
        }
        return;
    case TDestination::Text:
        break;
    }
    if (word == "ansicpg" && hasParam) {
        String probe;
        if (CodePageToString(QByteArray(), param, probe))
            FAnsiCodePage = param;
    } else if (word == "deff" && hasParam) {
        FDefaultFont = param;
    } else if (!ApplyCharacterWord(word, hasParam, param) && !ApplyParagraphWord(word, hasParam, param)) {
        ApplyTableWord(word, hasParam, param);
    }
}

bool TRtfReader::ApplyCharacterWord(const QByteArray& word, bool hasParam, Integer param)
{
    const bool on = !hasParam || param != 0;
    if (word == "plain") {
        const Integer fallback = FState.FallbackCount;
        const TDestination destination = FState.Destination;
        FState = TGroupState();
        FState.FallbackCount = fallback;
        FState.Destination = destination;
    } else if (word == "b") {
        FState.Bold = on;
    } else if (word == "i") {
        FState.Italic = on;
    } else if (word == "ul") {
        FState.Underline = on;
    } else if (word == "ulnone") {
        FState.Underline = false;
    } else if (word == "fs" && hasParam) {
        FState.HalfPoints = std::clamp(param, 2, MaxHalfPoints);
    } else if (word == "f" && hasParam) {
        FState.FontNumber = param;
    } else if (word == "cf" && hasParam) {
        FState.ColorIndex = param;
    } else {
        return false;
    }
    return true;
}

bool TRtfReader::ApplyParagraphWord(const QByteArray& word, bool hasParam, Integer param)
{
    const Integer twips = std::clamp(param, -MaxIndentTwips, MaxIndentTwips);
    if (word == "par") {
        EndParagraph();
    } else if (word == "pard") {
        FPara = TRichParaFormat();
    } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
        FPara.Alignment = word == "qr" ? raRight : word == "qc" ? raCenter : word == "qj" ? raJustify : raLeft;
    } else if (word == "li" && hasParam) {
        FPara.LeftIndent = twips;
    } else if (word == "ri" && hasParam) {
        FPara.RightIndent = twips;
    } else if (word == "fi" && hasParam) {
        FPara.FirstIndent = twips;
    } else if (word == "line") {
        AddText(QString(QChar(RichLineBreak)));
    } else if (word == "tab") {
        AddText(QStringLiteral("\t"));
    } else {
        return false;
    }
    return true;
}

// Table cells keep their text, separated by tabs, each row a paragraph; the
// common typographic symbols become their characters.
bool TRtfReader::ApplyTableWord(const QByteArray& word, bool, Integer)
{
    static const std::map<QByteArray, char16_t> symbols = {
        {"cell", u'\t'}, {"emdash", u'\u2014'}, {"endash", u'\u2013'}, {"bullet", u'\u2022'},
        {"lquote", u'\u2018'}, {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
        {"emspace", u'\u2003'}, {"enspace", u'\u2002'},
    };
    if (word == "row") {
        EndParagraph();
        return true;
    }
    const auto found = symbols.find(word);
    if (found == symbols.end())
        return false;
    AddText(QString(QChar(found->second)));
    return true;
}

void TRtfReader::AddByte(char byte)
{
    FBytes += byte;
}

Integer TRtfReader::TextCodePage() const
{
    const Integer font = FState.FontNumber < 0 ? FDefaultFont : FState.FontNumber;
    const auto found = FFonts.find(font);
    const Integer codePage = found == FFonts.end() ? 0 : CodePageOfCharset(found->second.Charset);
    return codePage ? codePage : FAnsiCodePage;
}

void TRtfReader::FlushBytes()
{
    if (FBytes.isEmpty())
        return;
    const QByteArray bytes = std::exchange(FBytes, QByteArray());
    Integer codePage = FState.Destination == TDestination::FontTable ? CodePageOfCharset(FFont.Charset) : 0;
    if (!codePage)
        codePage = TextCodePage();
    String text;
    if (!CodePageToString(bytes, codePage, text))
        CodePageToString(bytes, 1252, text);
    AddText(text);
}

void TRtfReader::AddText(const String& text)
{
    FlushBytes();
    switch (FState.Destination) {
    case TDestination::Text:
        if (FParagraph.Runs.empty() || !(FParagraph.Runs.back().Format == CurrentFormat()))
            FParagraph.Runs.push_back(TRichRun{String(), CurrentFormat()});
        FParagraph.Runs.back().Text += text;
        break;
    case TDestination::FontTable:
        for (const QChar c : text) {
            if (c == u';') {
                FFonts.insert_or_assign(FFontNumber, FFont);
                FFont = TFontEntry{String(), FFont.Charset};
            } else {
                FFont.Name += c;
            }
        }
        break;
    case TDestination::ColorTable:
        for (const QChar c : text) {
            if (c != u';')
                continue;
            FColors.push_back(FColorGiven ? FRed | FGreen << 8 | FBlue << 16 : RichAutoColor);
            FRed = FGreen = FBlue = 0;
            FColorGiven = false;
        }
        break;
    case TDestination::Skip:
    case TDestination::Bullet:
        break;
    }
}

TRichCharFormat TRtfReader::CurrentFormat() const
{
    TRichCharFormat format;
    const Integer font = FState.FontNumber < 0 ? FDefaultFont : FState.FontNumber;
    if (const auto found = FFonts.find(font); found != FFonts.end()) {
        format.FontName = found->second.Name.trimmed();
        format.Charset = found->second.Charset;
    }
    format.HalfPoints = FState.HalfPoints;
    format.Bold = FState.Bold;
    format.Italic = FState.Italic;
    format.Underline = FState.Underline;
    if (FState.ColorIndex > 0 && FState.ColorIndex < Integer(FColors.size()))
        format.Color = FColors[size_t(FState.ColorIndex)];
    return format;
}

void TRtfReader::EndParagraph()
{
    FParagraph.Format = FPara;
    FDocument.Paragraphs.push_back(std::move(FParagraph));
    FParagraph = TRichParagraph();
}

} // namespace

TRichDocument ReadRtf(const QByteArray& Data)
{
    return TRtfReader(Data).Read();
}

// ---------------------------------------------------------------------------
// Writing

void WriteRtfText(QByteArray& out, const String& text, bool InFontTable)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (InFontTable && (u == u'\t' || u == RichLineBreak)) {
            out += "\\u" + QByteArray::number(int16_t(u)) + '?';
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == RichLineBreak) {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(int16_t(u)) + '?';
        }
    }
}

namespace {

class TRtfWriter {
public:
    QByteArray Write(const TRichDocument& document);

private:
    struct TFontKey {
        String Name;
        Integer Charset;
        bool operator==(const TFontKey&) const = default;
    };

    Integer FontIndex(const TRichCharFormat& format);
    Integer ColorIndex(Integer color);
    void WriteTables(QByteArray& out) const;
    void WriteParagraph(QByteArray& out, const TRichParagraph& paragraph);
    void WriteRun(QByteArray& out, const TRichRun& run);

    std::vector<TFontKey> FFonts;
    std::vector<Integer> FColors;
};

QByteArray TRtfWriter::Write(const TRichDocument& document)
{
    QByteArray body;
    for (size_t i = 0; i < document.Paragraphs.size(); ++i) {
        if (i > 0)
            body += "\\par\r\n";
        WriteParagraph(body, document.Paragraphs[i]);
    }
    if (FFonts.empty())
        FFonts.push_back({QStringLiteral("Arial"), RichAnsiCharset});
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0";
    WriteTables(out);
    out += "\\viewkind4\\uc1\r\n" + body + "\r\n}\r\n";
    return out;
}

Integer TRtfWriter::FontIndex(const TRichCharFormat& format)
{
    const TFontKey key{format.FontName, format.Charset};
    const auto found = std::find(FFonts.begin(), FFonts.end(), key);
    if (found != FFonts.end())
        return Integer(found - FFonts.begin());
    FFonts.push_back(key);
    return Integer(FFonts.size()) - 1;
}

// Index into the colour table; 0 is the automatic colour.
Integer TRtfWriter::ColorIndex(Integer color)
{
    if (color == RichAutoColor)
        return 0;
    const auto found = std::find(FColors.begin(), FColors.end(), color);
    if (found != FColors.end())
        return Integer(found - FColors.begin()) + 1;
    FColors.push_back(color);
    return Integer(FColors.size());
}

void TRtfWriter::WriteTables(QByteArray& out) const
{
    out += "{\\fonttbl";
    for (size_t i = 0; i < FFonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil\\fcharset" + QByteArray::number(FFonts[i].Charset) + ' ';
        WriteRtfText(out, FFonts[i].Name, true);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (const Integer color : FColors)
        out += "\\red" + QByteArray::number(color & 0xFF) + "\\green" + QByteArray::number((color >> 8) & 0xFF) +
               "\\blue" + QByteArray::number((color >> 16) & 0xFF) + ';';
    out += "}\r\n";
}

void TRtfWriter::WriteParagraph(QByteArray& out, const TRichParagraph& paragraph)
{
    const TRichParaFormat& format = paragraph.Format;
    out += "\\pard";
    static const char* const alignments[] = {"", "\\qr", "\\qc", "\\qj"};
    out += alignments[format.Alignment];
    out += "\\li" + QByteArray::number(format.LeftIndent) + "\\fi" + QByteArray::number(format.FirstIndent) + "\\ri" +
           QByteArray::number(format.RightIndent);
    if (format.Bullet)
        out += "{\\pntext\\u8226?\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\u8226?}}";
    for (const TRichRun& run : paragraph.Runs)
        WriteRun(out, run);
}

void TRtfWriter::WriteRun(QByteArray& out, const TRichRun& run)
{
    const TRichCharFormat& format = run.Format;
    out += "\\plain\\f" + QByteArray::number(FontIndex(format)) + "\\fs" + QByteArray::number(format.HalfPoints) +
           "\\cf" + QByteArray::number(ColorIndex(format.Color));
    if (format.Bold)
        out += "\\b";
    if (format.Italic)
        out += "\\i";
    if (format.Underline)
        out += "\\ul";
    out += ' ';
    WriteRtfText(out, run.Text);
}

} // namespace

QByteArray WriteRtf(const TRichDocument& Document)
{
    return TRtfWriter().Write(Document);
}
