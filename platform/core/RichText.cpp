// The RTF reader and writer over the rich-text document model.
#include "RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

#include <QByteArrayList>
#include <QRegularExpression>
#include <QStringList>

const QByteArray RichBulletNumbering = "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\u8226?}}";
const QByteArray RichBulletText = "{\\pntext\\u8226?\\tab}";

// ---------------------------------------------------------------------------
// The document

bool TRichRow::operator==(const TRichRow&) const = default;
bool TRichCell::operator==(const TRichCell&) const = default;

bool TRichParaFormat::InList() const
{
    return Numbering.contains("\\ls") || Numbering.contains("\\pn");
}

String TRichParagraph::Text() const
{
    if (IsTable()) {
        QStringList rows;
        for (const TRichRow& row : Rows) {
            QStringList cells;
            for (const TRichCell& cell : row.Cells) {
                QStringList lines;
                for (const TRichParagraph& paragraph : cell.Paragraphs)
                    lines << paragraph.Text();
                cells << lines.join(QChar(RichLineBreak));
            }
            rows << cells.join(u'\t');
        }
        return rows.join(QStringLiteral("\r\n"));
    }
    String text;
    for (const TRichRun& run : Runs)
        text += run.Text;
    return text;
}

namespace {

// A section break ends its paragraph: the paragraph needs no end of its own.
bool EndsInSectionBreak(const TRichParagraph& paragraph)
{
    return !paragraph.Runs.empty() && paragraph.Runs.back().Kept == "{\\sect}";
}

void NormalizeRuns(std::vector<TRichRun>& runs)
{
    std::vector<TRichRun> joined;
    for (TRichRun& run : runs) {
        if (run.Text.isEmpty() && run.Kept.isEmpty())
            continue;
        if (!joined.empty() && joined.back().Kept.isEmpty() && run.Kept.isEmpty() &&
            joined.back().Format == run.Format)
            joined.back().Text += run.Text;
        else
            joined.push_back(std::move(run));
    }
    runs = std::move(joined);
}

// Adjacent tables are one table: nothing written between them parts them.
// The blocks end in a paragraph, as a cell or the document ends in one,
// and not in a section break, which ends a paragraph itself.
void NormalizeBlocks(std::vector<TRichParagraph>& paragraphs)
{
    std::vector<TRichParagraph> blocks;
    for (TRichParagraph& paragraph : paragraphs) {
        NormalizeRuns(paragraph.Runs);
        for (TRichRow& row : paragraph.Rows)
            for (TRichCell& cell : row.Cells)
                NormalizeBlocks(cell.Paragraphs);
        if (!blocks.empty() && blocks.back().IsTable() && paragraph.IsTable())
            std::move(paragraph.Rows.begin(), paragraph.Rows.end(), std::back_inserter(blocks.back().Rows));
        else
            blocks.push_back(std::move(paragraph));
    }
    if (blocks.empty() || blocks.back().IsTable() || EndsInSectionBreak(blocks.back()))
        blocks.emplace_back();
    paragraphs = std::move(blocks);
}

} // namespace

void TRichDocument::Normalize()
{
    NormalizeBlocks(Paragraphs);
}

String TRichDocument::Text() const
{
    QStringList lines;
    for (const TRichParagraph& paragraph : Paragraphs)
        lines << paragraph.Text();
    return lines.join(QStringLiteral("\r\n"));
}

bool TRichDocument::operator==(const TRichDocument& other) const
{
    return Paragraphs == other.Paragraphs && Source.Header == other.Source.Header;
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
// Sizes, indents and spacing beyond what a page can show are clamped.
constexpr Integer MaxHalfPoints = 3276;
constexpr Integer MaxIndentTwips = 31680;
// Tables nested deeper are read as nested this deep.
constexpr Integer MaxTableDepth = 16;
// The width a cell gets when its row names none.
constexpr Integer DefaultCellTwips = 1440;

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

// Kept: a group written back where it stood; KeptHeader: a document-level
// group written back in the header; KeptNumbering and KeptNumberText: a
// paragraph's list and its number, written back with the paragraph.
enum class TDestination { Text, Skip, Kept, KeptHeader, KeptNumbering, KeptNumberText, FontTable, ColorTable };

bool IsKeptDestination(TDestination destination)
{
    return destination != TDestination::Text && destination != TDestination::FontTable &&
           destination != TDestination::ColorTable;
}

// Destinations dropped: the writer makes them anew from what it writes, or
// they stand in for what the reader reads (a nested table's text).
const QByteArrayList& DroppedDestinations()
{
    static const QByteArrayList words = {"fldinst", "nonesttables"};
    return words;
}

// Destinations that belong to the document as a whole.
const QByteArrayList& HeaderDestinations()
{
    static const QByteArrayList words = {
        "info", "stylesheet", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "themedata",
        "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "filetbl", "template", "defchp", "defpap",
        "pgdsctbl", "userprops", "mmathPr", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "wgrffmtfilter", "docvar",
    };
    return words;
}

// Destinations kept where they stand; any other destination marked \* too.
const QByteArrayList& KeptDestinations()
{
    static const QByteArrayList words = {
        "pict", "object", "field", "shp", "shpgrp", "shppict", "nonshppict", "do", "header", "headerl",
        "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid",
        "atnauthor", "bkmkstart", "bkmkend", "xe", "tc", "txe", "rxe", "result", "objdata",
    };
    return words;
}

bool IsNamed(const QByteArray& word, const QByteArrayList& words, const QByteArrayList& prefixes)
{
    return words.contains(word) ||
           std::any_of(prefixes.begin(), prefixes.end(), [&](const QByteArray& p) { return word.startsWith(p); });
}

// The words of a table row's definition.
bool IsRowDefinitionWord(const QByteArray& word)
{
    static const QByteArrayList prefixes = {"tr", "cl", "brdr", "brsp", "tbl", "tpos", "tph", "tpv", "tdfrmtxt", "ts"};
    static const QByteArrayList words = {"cellx", "irow", "irowband", "lastrow", "ltrrow", "rtlrow", "tabsnoovrlp"};
    return IsNamed(word, words, prefixes);
}

// Paragraph formatting the model keeps as words: styles, tabs, borders,
// shading, frames, pagination.
bool IsParagraphWord(const QByteArray& word)
{
    static const QByteArrayList words = {
        "s", "qd", "qk", "qt", "lin", "rin", "sbauto", "saauto", "contextualspacing", "keep", "keepn", "widctlpar",
        "nowidctlpar", "pagebb", "hyphpar", "nooverflow", "noline", "outlinelevel", "ltrpar", "rtlpar",
        "adjustright", "nosnaplinegrid", "nowwrap", "wrapdefault", "jclisttab", "lisa", "lisb", "level", "box",
        "shading", "cbpat", "cfpat", "cufi", "culi", "curi", "indmirror", "spv", "yts", "pararsid", "absw", "absh",
        "nowrap", "overlay", "wraparound", "wraptight", "wrapthrough", "absnoovrlp", "dxfrtext", "collapsed", "tb",
        "faauto", "fahang", "facenter", "faroman", "favar", "fafixed", "phmrg", "phpg", "phcol", "pvmrg", "pvpg",
        "pvpara",
    };
    static const QByteArrayList prefixes = {"asp", "tx", "tq", "tl", "brdr", "brsp", "bg", "pos", "dfrm", "frmtx",
                                            "dropcap"};
    return IsNamed(word, words, prefixes);
}

// Section formatting: after the body began, the settings of a section
// after a section break.
bool IsSectionWord(const QByteArray& word)
{
    static const QByteArrayList prefixes = {"sect", "sbk", "pgn", "pgw", "pgh", "pgbrdr", "col", "line", "header",
                                            "footer", "titlepg", "endnhere", "vertal", "lndscpsxn", "sftn", "saftn",
                                            "ltrsect", "rtlsect", "marg", "gutter", "stextflow"};
    return IsNamed(word, {}, prefixes);
}

// Character formatting the model keeps as words.
bool IsCharacterWord(const QByteArray& word)
{
    static const QByteArrayList words = {
        "cs", "caps", "scaps", "outline", "shad", "embo", "impr", "v", "webhidden", "up", "dn", "cb", "cgrid", "g",
        "gcw", "noproof", "kerning", "expnd", "expndtw", "fittext", "loch", "hich", "dbch", "rtlch", "ltrch", "ab",
        "ai", "af", "afs", "acf", "alang", "fcs", "striked", "insrsid", "delrsid",
    };
    static const QByteArrayList prefixes = {"lang", "ul", "ch"};
    return IsNamed(word, words, prefixes);
}

// Words that stand for a character or a break the model keeps as a group
// of its own, "{\page}", without a parameter.
bool IsSpecialWord(const QByteArray& word)
{
    static const QByteArrayList words = {"page", "column", "sect", "chpgn", "chdate", "chdpl", "chdpa", "chtime",
                                         "chftn", "chftnsep", "chftnsepc", "chatn", "sectnum"};
    return words.contains(word);
}

// Words the writer writes anew or a layout made: dropped.
bool IsDroppedWord(const QByteArray& word)
{
    static const QByteArrayList words = {"ansi", "mac", "pc", "pca", "softline", "softpage", "softcol", "softlheight"};
    return words.contains(word);
}

QByteArray WordOf(const QByteArray& word, bool hasParam, Integer param)
{
    return '\\' + word + (hasParam ? QByteArray::number(param) : QByteArray());
}

// Sets a kept character word: one of the same name before it goes, but the
// words of the associated fonts (\af) follow the script they name (\loch,
// \hich, \dbch, \rtlch) and are added to it. A run keeps at most
// MaxKeptWords bytes of them, the latest.
constexpr qsizetype MaxKeptWords = 1024;
void SetKeptWord(QByteArray& words, const QByteArray& word, const QByteArray& written)
{
    static const QByteArrayList scripts = {"loch", "hich", "dbch", "rtlch", "ltrch", "fcs"};
    const bool associated = word.startsWith('a') || scripts.contains(word);
    QByteArrayList kept;
    for (const QByteArray& part : words.split('\\')) {
        qsizetype letters = 0;
        while (letters < part.size() && std::isalpha(uchar(part[letters])))
            ++letters;
        if (!part.isEmpty() && (associated || part.left(letters) != word))
            kept << '\\' + part;
    }
    kept << written;
    qsizetype size = 0;
    for (const QByteArray& part : kept)
        size += part.size();
    while (size > MaxKeptWords)
        size -= kept.takeFirst().size();
    words = kept.join();
}

// Drops the kept underline styles (\uld, \ulwave...) with the underline.
void DropUnderlineStyles(QByteArray& words)
{
    QByteArrayList kept;
    for (const QByteArray& part : words.split('\\'))
        if (!part.isEmpty() && !(part.startsWith("ul") && !part.startsWith("ulc")))
            kept << '\\' + part;
    words = kept.join();
}

struct TGroupState {
    TDestination Destination = TDestination::Text;
    std::optional<Integer> FontNumber; // none: the default font
    Integer ColorIndex = 0;
    Integer HighlightIndex = 0;
    Integer HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TRichVerticalAlignment VerticalAlignment = rvNormal;
    QByteArray KeptWords;
    Integer FallbackCount = 1; // \ucN
};

// A table being read at one level of nesting.
struct TTableLevel {
    QByteArray RowDefinition;
    std::vector<TRichParagraph> CellBlocks; // of the cell being read
    std::vector<TRichCell> Cells;           // of the row being read
    std::vector<TRichRow> Rows;
};

class TRtfReader {
public:
    // Without keeping, the destinations that would be kept are skipped, but
    // a field's result is read as text.
    TRtfReader(const QByteArray& data, bool keepGroups) : FData(data), FKeepGroups(keepGroups) {}
    TRichDocument Read();

private:
    [[noreturn]] void Fail(const char* fault, qsizetype offset) const;
    void ReadHeader();
    void ReadToken();
    void OpenGroup();
    void CloseGroup();
    void ReadControl();
    void ReadControlWord();
    void SkipBinary(const QByteArray& word, bool hasParam, Integer param, qsizetype start);
    void ReadHexByte();
    bool ReadParameter(Integer& value);
    void ApplyWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyDestination(const QByteArray& word, bool ignorable, bool fresh);
    void KeepGroup(TDestination destination, const QByteArray& word);
    void AddKept(const QByteArray& group);
    void KeepWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyCharacterWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyParagraphWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyTableWord(const QByteArray& word, bool hasParam, Integer param);
    bool ApplyRowDefinitionWord(const QByteArray& word, bool hasParam, Integer param);
    void AddByte(char byte);
    void AddText(const String& text);
    void FlushBytes();
    TRichParagraph TakeParagraph();
    Integer ParagraphLevel() const;
    void OpenLevels(size_t depth);
    void CloseLevels(size_t depth);
    void EndParagraph();
    void EndCell(size_t level, bool withParagraph = true);
    void EndRow(size_t level, bool withParagraph = true);
    Integer TextCodePage() const;
    TRichCharFormat CurrentFormat() const;
    // True while the fallback characters of a \uN are being skipped.
    bool SkipFallback();

    const QByteArray& FData;
    const bool FKeepGroups;
    qsizetype FPos = 0;
    TGroupState FState;
    std::vector<TGroupState> FStack;
    bool FIgnorableNext = false; // the group began with \*
    // Where a group's first control word starts: right after its brace and
    // its \*; a destination is kept only there.
    qsizetype FFreshAt = -1;
    qsizetype FGroupStart = 0;   // the brace of the innermost group
    qsizetype FKeptStart = 0;    // the brace of the group being kept
    size_t FKeptDepth = 0;       // the stack's size inside it
    QByteArray FKeptWord;
    bool FFinished = false;
    // Until the first paragraph, table or text, what the root group holds
    // that the reader does not interpret belongs to the document's header.
    bool FBodyStarted = false;
    Integer FSkipCount = 0;
    Integer FDefaultFont = 0;
    Integer FAnsiCodePage = 1252;
    std::map<Integer, TRichFont> FFonts;
    Integer FFontNumber = 0;
    TRichFont FFont;
    std::vector<Integer> FColors;
    Integer FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorGiven = false;
    TRichParaFormat FPara;
    QByteArray FNumberText;   // for the paragraph being read
    QByteArray FSectionWords; // for the paragraph being read
    bool FInTable = false;    // \intbl since the last \pard
    Integer FNesting = 0;     // \itapN since the last \pard
    bool FDefining = false;   // the words read since \trowd define the row
    std::vector<TTableLevel> FLevels; // the tables open, the outermost first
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
    FInTable = false;
    FNesting = 0;
    EndParagraph();
    FDocument.Normalize();
    for (const auto& [number, font] : FFonts)
        FDocument.Source.Fonts[number] = TRichFont{font.Name.trimmed(), font.Charset};
    FDocument.Source.Colors = FColors;
    FDocument.Source.DefaultFont = FDefaultFont;
    FDocument.Source.CodePage = FAnsiCodePage;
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
        if (FFreshAt == FPos)
            ++FFreshAt;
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
    FGroupStart = FPos;
    ++FPos;
    FFreshAt = FPos;
    FStack.push_back(FState);
    FSkipCount = 0;
    FIgnorableNext = false;
}

void TRtfReader::CloseGroup()
{
    FlushBytes();
    if (FState.Destination == TDestination::FontTable && !FFont.Name.isEmpty())
        FFonts.insert_or_assign(FFontNumber, FFont);
    const bool kept = IsKeptDestination(FState.Destination) && FState.Destination != TDestination::Skip &&
                      FStack.size() == FKeptDepth;
    const TDestination destination = FState.Destination;
    const Integer fallbackCount = FState.FallbackCount;
    ++FPos;
    FState = FStack.back();
    FStack.pop_back();
    FSkipCount = 0;
    FFinished = FStack.empty();
    if (!kept)
        return;
    QByteArray group = FData.mid(FKeptStart, FPos - FKeptStart);
    // The \ucN the group's \u escapes were written under goes with it.
    if (fallbackCount != 1)
        group = "{\\uc" + QByteArray::number(fallbackCount) + group + '}';
    switch (destination) {
    case TDestination::KeptHeader: FDocument.Source.Header += group; break;
    case TDestination::KeptNumbering: FPara.Numbering += group; break;
    case TDestination::KeptNumberText: FNumberText = group; break;
    default: AddKept(group); break;
    }
}

// A group kept in the text: one run of the format around it; the picture
// written for readers without shapes stays with the picture before it.
void TRtfReader::AddKept(const QByteArray& group)
{
    if (FState.Destination != TDestination::Text)
        return;
    FBodyStarted = true;
    if (FKeptWord == "nonshppict" && !FParagraph.Runs.empty() && !FParagraph.Runs.back().Kept.isEmpty()) {
        FParagraph.Runs.back().Kept += group;
        return;
    }
    FDefining = false;
    FParagraph.Runs.push_back(TRichRun{String(QChar(RichObjectChar)), CurrentFormat(), group});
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
    if (c == '*' && FFreshAt == start)
        FFreshAt = FPos;
    if (SkipFallback())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}': AddText(QString(QLatin1Char(c))); break;
    case '~': AddText(QStringLiteral("\u00A0")); break;
    case '-': AddText(QStringLiteral("\u00AD")); break;
    case '_': AddText(QStringLiteral("\u2011")); break;
    case '*': FIgnorableNext = FFreshAt == FPos; break;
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
    if (word == "bin") {
        SkipBinary(word, hasParam, param, start);
        return;
    }
    if (SkipFallback())
        return;
    const bool ignorable = FIgnorableNext && start == FFreshAt;
    FIgnorableNext = false;
    if (ApplyDestination(word, ignorable, start == FFreshAt))
        return;
    ApplyWord(word, hasParam, param);
}

// \binN: N bytes of binary data follow, never text.
void TRtfReader::SkipBinary(const QByteArray&, bool hasParam, Integer param, qsizetype start)
{
    const qsizetype count = hasParam ? std::max(param, 0) : 0;
    if (count > FData.size() - FPos)
        Fail("\\bin past the end of the data", start);
    FPos += count;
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

// Destinations this reader understands, keeps or skips whole; true when the
// word named one. Within a group already kept or skipped nothing changes.
bool TRtfReader::ApplyDestination(const QByteArray& word, bool ignorable, bool fresh)
{
    static const QByteArrayList numbering = {"pn", "pntext", "listtext"};
    const TDestination current = FState.Destination;
    if (IsKeptDestination(current))
        return KeptDestinations().contains(word) || HeaderDestinations().contains(word) ||
               DroppedDestinations().contains(word) || numbering.contains(word) || ignorable;
    FlushBytes();
    const bool atGroupStart = fresh && current == TDestination::Text;
    if (word == "fonttbl") {
        FState.Destination = TDestination::FontTable;
    } else if (word == "colortbl") {
        FState.Destination = TDestination::ColorTable;
    } else if (word == "nesttableprops") {
        // Read as it stands: the nested row's definition and its end.
    } else if (numbering.contains(word)) {
        const TDestination kind = word == "pn" ? TDestination::KeptNumbering : TDestination::KeptNumberText;
        KeepGroup(atGroupStart && FKeepGroups ? kind : TDestination::Skip, word);
    } else if (DroppedDestinations().contains(word)) {
        FState.Destination = TDestination::Skip;
    } else if (HeaderDestinations().contains(word)) {
        KeepGroup(atGroupStart ? TDestination::KeptHeader : TDestination::Skip, word);
    } else if (KeptDestinations().contains(word) || ignorable) {
        if (!FKeepGroups && word == "field")
            return true;
        // An unknown group before the body is the document's.
        const bool header = ignorable && !KeptDestinations().contains(word) && !FBodyStarted;
        const TDestination kept = header ? TDestination::KeptHeader : TDestination::Kept;
        KeepGroup(FKeepGroups && atGroupStart ? kept : TDestination::Skip, word);
    } else {
        return false;
    }
    return true;
}

void TRtfReader::KeepGroup(TDestination destination, const QByteArray& word)
{
    FState.Destination = destination;
    FKeptStart = FGroupStart;
    FKeptDepth = FStack.size();
    FKeptWord = word;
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
    case TDestination::FontTable:
        if (word == "f" && hasParam) {
            FFontNumber = param;
            FFont = TRichFont();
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
    default:
        return;
    }
    if (ApplyRowDefinitionWord(word, hasParam, param))
        return;
    FDefining = false;
    if (word == "ansicpg" && hasParam) {
        String probe;
        if (CodePageToString(QByteArray(), param, probe))
            FAnsiCodePage = param;
    } else if (word == "deff" && hasParam) {
        FDefaultFont = param;
    } else if (!ApplyCharacterWord(word, hasParam, param) && !ApplyParagraphWord(word, hasParam, param) &&
               !ApplyTableWord(word, hasParam, param)) {
        KeepWord(word, hasParam, param);
    }
}

// A word the model does not interpret: a break of its own, a paragraph's
// word, the header's before the body, a section's (kept with the paragraph
// it stands in), else a character word.
void TRtfReader::KeepWord(const QByteArray& word, bool hasParam, Integer param)
{
    const QByteArray written = WordOf(word, hasParam, param);
    if (IsDroppedWord(word)) {
        return;
    } else if (IsSpecialWord(word)) {
        FKeptWord = word;
        AddKept("{\\" + word + '}');
        if (word == "sect")
            EndParagraph();
    } else if (IsParagraphWord(word)) {
        FPara.KeptWords += written;
    } else if (FStack.size() == 1 && !FBodyStarted && !IsCharacterWord(word)) {
        FDocument.Source.Header += written;
    } else if (IsSectionWord(word)) {
        FSectionWords += written;
    } else {
        SetKeptWord(FState.KeptWords, word, written);
    }
}

// \trowd begins a row's definition; the definition words that follow it are
// kept, as words, until anything else comes. Row words after that join the
// definition; border words then are the paragraph's.
bool TRtfReader::ApplyRowDefinitionWord(const QByteArray& word, bool hasParam, Integer param)
{
    if (!IsRowDefinitionWord(word))
        return false;
    if (!FDefining && (word.startsWith("brdr") || word.startsWith("brsp")))
        return false;
    FBodyStarted = true;
    const size_t level = size_t(std::max(ParagraphLevel(), 1));
    OpenLevels(level);
    QByteArray& definition = FLevels[level - 1].RowDefinition;
    if (word == "trowd") {
        definition = "\\trowd";
        FDefining = true;
    } else {
        if (!definition.startsWith("\\trowd"))
            definition.prepend("\\trowd");
        definition += WordOf(word, hasParam, param);
    }
    return true;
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
    } else if (word == "ul" || word == "ulnone") {
        FState.Underline = word == "ul" && on;
        if (!FState.Underline)
            DropUnderlineStyles(FState.KeptWords);
    } else if (word == "strike") {
        FState.StrikeOut = on;
    } else if (word == "super" || word == "sub") {
        FState.VerticalAlignment = !on ? rvNormal : word == "super" ? rvSuperscript : rvSubscript;
    } else if (word == "nosupersub") {
        FState.VerticalAlignment = rvNormal;
    } else if (word == "fs" && hasParam) {
        FState.HalfPoints = std::clamp(param, 2, MaxHalfPoints);
    } else if (word == "f" && hasParam) {
        FState.FontNumber = param;
    } else if (word == "cf" && hasParam) {
        FState.ColorIndex = param;
    } else if (word == "highlight" && hasParam) {
        FState.HighlightIndex = param;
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
        FInTable = false;
        FNesting = 0;
        FBodyStarted = true;
    } else if (word == "intbl") {
        FInTable = true;
        FBodyStarted = true;
    } else if (word == "itap" && hasParam) {
        FNesting = std::clamp(param, 0, MaxTableDepth);
        FBodyStarted = true;
    } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
        FPara.Alignment = word == "qr" ? raRight : word == "qc" ? raCenter : word == "qj" ? raJustify : raLeft;
    } else if (word == "li" && hasParam) {
        FPara.LeftIndent = twips;
    } else if (word == "ri" && hasParam) {
        FPara.RightIndent = twips;
    } else if (word == "fi" && hasParam) {
        FPara.FirstIndent = twips;
    } else if (word == "sb" && hasParam) {
        FPara.SpaceBefore = std::max(twips, 0);
    } else if (word == "sa" && hasParam) {
        FPara.SpaceAfter = std::max(twips, 0);
    } else if (word == "sl" && hasParam) {
        FPara.LineSpacing = twips;
    } else if (word == "slmult") {
        FPara.LineMultiple = !hasParam || param != 0;
    } else if ((word == "ls" || word == "ilvl") && hasParam) {
        FPara.Numbering += WordOf(word, hasParam, param);
    } else if (word == "line") {
        AddText(QString(QChar(RichLineBreak)));
    } else if (word == "tab") {
        AddText(QStringLiteral("\t"));
    } else {
        return false;
    }
    return true;
}

// Cells and rows at each level of nesting, and the common typographic
// symbols as their characters.
bool TRtfReader::ApplyTableWord(const QByteArray& word, bool, Integer)
{
    static const std::map<QByteArray, char16_t> symbols = {
        {"emdash", u'\u2014'}, {"endash", u'\u2013'}, {"bullet", u'\u2022'}, {"lquote", u'\u2018'},
        {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'},
        {"enspace", u'\u2002'}, {"qmspace", u'\u2005'}, {"zwj", u'\u200D'}, {"zwnj", u'\u200C'},
        {"zwbo", u'\u200B'}, {"zwnbo", u'\uFEFF'}, {"ltrmark", u'\u200E'}, {"rtlmark", u'\u200F'},
    };
    const size_t nested = size_t(std::max(ParagraphLevel(), 2));
    if (word == "cell" || word == "nestcell") {
        EndCell(word == "cell" ? 1 : nested);
        return true;
    }
    if (word == "row" || word == "nestrow") {
        EndRow(word == "row" ? 1 : nested);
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
    const Integer font = FState.FontNumber.value_or(FDefaultFont);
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
        FDefining = false;
        FBodyStarted = true;
        if (FParagraph.Runs.empty() || !FParagraph.Runs.back().Kept.isEmpty() ||
            !(FParagraph.Runs.back().Format == CurrentFormat()))
            FParagraph.Runs.push_back(TRichRun{String(), CurrentFormat(), {}});
        FParagraph.Runs.back().Text += text;
        break;
    case TDestination::FontTable:
        for (const QChar c : text) {
            if (c == u';') {
                FFonts.insert_or_assign(FFontNumber, FFont);
                FFont = TRichFont{String(), FFont.Charset};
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
    default:
        break;
    }
}

TRichCharFormat TRtfReader::CurrentFormat() const
{
    TRichCharFormat format;
    const Integer font = FState.FontNumber.value_or(FDefaultFont);
    if (const auto found = FFonts.find(font); found != FFonts.end()) {
        format.FontName = found->second.Name.trimmed();
        format.Charset = found->second.Charset;
    }
    format.HalfPoints = FState.HalfPoints;
    format.Bold = FState.Bold;
    format.Italic = FState.Italic;
    format.Underline = FState.Underline;
    format.StrikeOut = FState.StrikeOut;
    format.VerticalAlignment = FState.VerticalAlignment;
    const auto color = [&](Integer index) {
        return index > 0 && index < Integer(FColors.size()) ? FColors[size_t(index)] : RichAutoColor;
    };
    format.Color = color(FState.ColorIndex);
    format.Highlight = color(FState.HighlightIndex);
    format.KeptWords = FState.KeptWords;
    return format;
}

// The paragraph read so far with the format it ends with.
TRichParagraph TRtfReader::TakeParagraph()
{
    TRichParagraph paragraph = std::exchange(FParagraph, TRichParagraph());
    paragraph.Format = FPara;
    paragraph.Format.NumberText = std::exchange(FNumberText, {});
    paragraph.Format.KeptWords += std::exchange(FSectionWords, {});
    return paragraph;
}

// 0 outside tables, 1 in a table's cell, 2 in a table within it...
Integer TRtfReader::ParagraphLevel() const
{
    return FNesting > 0 ? FNesting : FInTable ? 1 : 0;
}

void TRtfReader::OpenLevels(size_t depth)
{
    FBodyStarted = true;
    if (FLevels.size() < depth)
        FLevels.resize(depth);
}

// Ends the tables nested deeper than depth: each goes into the cell around
// it, the outermost into the document.
void TRtfReader::CloseLevels(size_t depth)
{
    while (FLevels.size() > depth) {
        if (!FLevels.back().Cells.empty() || !FLevels.back().CellBlocks.empty())
            EndRow(FLevels.size(), false);
        TRichParagraph table;
        table.Rows = std::move(FLevels.back().Rows);
        FLevels.pop_back();
        if (table.Rows.empty())
            continue;
        (FLevels.empty() ? FDocument.Paragraphs : FLevels.back().CellBlocks).push_back(std::move(table));
    }
}

// A paragraph goes to the cell being read at its level, or to the document.
void TRtfReader::EndParagraph()
{
    const size_t level = size_t(ParagraphLevel());
    CloseLevels(level);
    OpenLevels(level);
    FBodyStarted = true;
    (level ? FLevels.back().CellBlocks : FDocument.Paragraphs).push_back(TakeParagraph());
}

void TRtfReader::EndCell(size_t level, bool withParagraph)
{
    CloseLevels(level);
    OpenLevels(level);
    TTableLevel& table = FLevels[level - 1];
    if (withParagraph)
        table.CellBlocks.push_back(TakeParagraph());
    table.Cells.push_back(TRichCell{std::exchange(table.CellBlocks, {})});
}

// A row has as many cells as its definition has \cellx: missing cells come
// empty, cells beyond the definition get a width of their own. The text
// read since the last cell is one more cell, unless a paragraph outside the
// row ends the row.
void TRtfReader::EndRow(size_t level, bool withParagraph)
{
    CloseLevels(level);
    OpenLevels(level);
    if ((withParagraph && !FParagraph.Runs.empty()) || !FLevels[level - 1].CellBlocks.empty())
        EndCell(level, withParagraph);
    TTableLevel& table = FLevels[level - 1];
    FDefining = false;
    QByteArray definition = table.RowDefinition.isEmpty() ? QByteArray("\\trowd") : table.RowDefinition;
    const std::vector<TRichCellDefinition> cells = ReadRowDefinition(definition);
    Integer right = cells.empty() ? 0 : cells.back().Right;
    for (size_t i = cells.size(); i < table.Cells.size(); ++i) {
        right = Integer(std::min<qint64>(qint64(right) + DefaultCellTwips, INT32_MAX));
        definition += "\\cellx" + QByteArray::number(right);
    }
    table.Cells.resize(std::max(table.Cells.size(), cells.size()));
    if (!table.Cells.empty())
        table.Rows.push_back(TRichRow{definition, std::exchange(table.Cells, {})});
}

} // namespace

TRichDocument ReadRtf(const QByteArray& Data)
{
    return TRtfReader(Data, true).Read();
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

// A document's fonts and colours as the writer numbers them: those of the
// source keep their numbers, others are added after them.
class TRtfTables {
public:
    explicit TRtfTables(const TRichSource& source);
    Integer FontIndex(const TRichCharFormat& format);
    Integer ColorIndex(Integer color);
    Integer DefaultFont() const { return FDefaultFont; }
    void Write(QByteArray& out);

private:
    std::map<Integer, TRichFont> FFonts;
    std::vector<Integer> FColors;
    Integer FDefaultFont = 0;
};

TRtfTables::TRtfTables(const TRichSource& source)
    : FFonts(source.Fonts), FColors(source.Colors), FDefaultFont(source.DefaultFont)
{
    if (FColors.empty())
        FColors.push_back(RichAutoColor);
}

Integer TRtfTables::FontIndex(const TRichCharFormat& format)
{
    const TRichFont font{format.FontName, format.Charset};
    for (const auto& [number, known] : FFonts)
        if (known == font)
            return number;
    // After the last number; the first free one when the last is the largest.
    Integer number = 0;
    if (!FFonts.empty() && FFonts.rbegin()->first < INT32_MAX)
        number = FFonts.rbegin()->first + 1;
    else
        while (FFonts.count(number))
            ++number;
    FFonts[number] = font;
    return number;
}

// Index into the colour table; 0 is the automatic colour.
Integer TRtfTables::ColorIndex(Integer color)
{
    if (color == RichAutoColor)
        return 0;
    const auto found = std::find(FColors.begin() + 1, FColors.end(), color);
    if (found != FColors.end())
        return Integer(found - FColors.begin());
    FColors.push_back(color);
    return Integer(FColors.size()) - 1;
}

void TRtfTables::Write(QByteArray& out)
{
    if (FFonts.empty())
        FFonts[0] = TRichFont{QStringLiteral("Arial"), RichAnsiCharset};
    out += "{\\fonttbl";
    for (const auto& [number, font] : FFonts) {
        out += "{\\f" + QByteArray::number(number) + "\\fnil\\fcharset" + QByteArray::number(font.Charset) + ' ';
        WriteRtfText(out, font.Name, true);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ";
    for (const Integer color : FColors) {
        if (color != RichAutoColor)
            out += "\\red" + QByteArray::number(color & 0xFF) + "\\green" + QByteArray::number((color >> 8) & 0xFF) +
                   "\\blue" + QByteArray::number((color >> 16) & 0xFF);
        out += ';';
    }
    out += "}\r\n";
}

QByteArray DocumentStart(const TRichSource& source, TRtfTables& tables, const QByteArray& body)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(source.CodePage) + "\\deff" +
                     QByteArray::number(tables.DefaultFont());
    tables.Write(out);
    out += source.Header;
    out += "\\uc1\r\n" + body;
    return out;
}

class TRtfWriter {
public:
    explicit TRtfWriter(const TRichSource& source) : FTables(source) {}
    QByteArray Write(const TRichDocument& document);

private:
    void WriteBlocks(QByteArray& out, const std::vector<TRichParagraph>& blocks, Integer level);
    void WriteTable(QByteArray& out, const TRichParagraph& table, Integer level);
    void WriteParagraph(QByteArray& out, const TRichParagraph& paragraph, Integer level);
    void WriteRun(QByteArray& out, const TRichRun& run);

    TRtfTables FTables;
};

QByteArray TRtfWriter::Write(const TRichDocument& document)
{
    QByteArray body;
    WriteBlocks(body, document.Paragraphs, 0);
    return DocumentStart(document.Source, FTables, body) + "\r\n}\r\n";
}

// The blocks of the document (level 0) or of a cell at a level of nesting:
// paragraphs part by \par, a cell's last ends the cell.
void TRtfWriter::WriteBlocks(QByteArray& out, const std::vector<TRichParagraph>& blocks, Integer level)
{
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].IsTable()) {
            WriteTable(out, blocks[i], level + 1);
            continue;
        }
        WriteParagraph(out, blocks[i], level);
        if (i + 1 < blocks.size())
            out += EndsInSectionBreak(blocks[i]) ? "\r\n" : "\\par\r\n";
        else if (level > 0)
            out += level == 1 ? "\\cell\r\n" : "\\nestcell\r\n";
    }
}

// Each row of the outermost table: its definition, its cells, \row. A
// table within a cell ends each row with its definition in
// \nesttableprops.
void TRtfWriter::WriteTable(QByteArray& out, const TRichParagraph& table, Integer level)
{
    for (const TRichRow& row : table.Rows) {
        if (level == 1)
            out += row.Definition + "\r\n";
        for (const TRichCell& cell : row.Cells)
            WriteBlocks(out, cell.Paragraphs, level);
        out += level == 1 ? "\\row\r\n" : "{\\*\\nesttableprops " + row.Definition + "\\nestrow}\r\n";
    }
}

void TRtfWriter::WriteParagraph(QByteArray& out, const TRichParagraph& paragraph, Integer level)
{
    const TRichParaFormat& format = paragraph.Format;
    out += "\\pard";
    if (level > 0)
        out += "\\intbl";
    if (level > 1)
        out += "\\itap" + QByteArray::number(level);
    static const char* const alignments[] = {"", "\\qr", "\\qc", "\\qj"};
    out += alignments[format.Alignment];
    out += "\\li" + QByteArray::number(format.LeftIndent) + "\\fi" + QByteArray::number(format.FirstIndent) + "\\ri" +
           QByteArray::number(format.RightIndent);
    if (format.SpaceBefore)
        out += "\\sb" + QByteArray::number(format.SpaceBefore);
    if (format.SpaceAfter)
        out += "\\sa" + QByteArray::number(format.SpaceAfter);
    if (format.LineSpacing)
        out += "\\sl" + QByteArray::number(format.LineSpacing);
    if (format.LineMultiple)
        out += "\\slmult1";
    // The number text after the paragraph's words: a reader that reads its
    // \pard within the paragraph still gets them.
    out += format.KeptWords + format.Numbering + format.NumberText;
    for (const TRichRun& run : paragraph.Runs)
        WriteRun(out, run);
}

// The kept words come first: a font named after \loch or \hich is that
// script's. A superscript run stands in a group of its own: LibreOffice
// does not end \super at \plain.
void TRtfWriter::WriteRun(QByteArray& out, const TRichRun& run)
{
    const TRichCharFormat& format = run.Format;
    const bool grouped = format.VerticalAlignment == rvSuperscript;
    if (grouped)
        out += '{';
    out += "\\plain" + format.KeptWords + "\\f" + QByteArray::number(FTables.FontIndex(format)) + "\\fs" +
           QByteArray::number(format.HalfPoints) + "\\cf" + QByteArray::number(FTables.ColorIndex(format.Color));
    if (format.Bold)
        out += "\\b";
    if (format.Italic)
        out += "\\i";
    if (format.Underline)
        out += "\\ul";
    if (format.StrikeOut)
        out += "\\strike";
    if (format.VerticalAlignment != rvNormal)
        out += format.VerticalAlignment == rvSuperscript ? "\\super" : "\\sub";
    if (format.Highlight != RichAutoColor)
        out += "\\highlight" + QByteArray::number(FTables.ColorIndex(format.Highlight));
    out += ' ';
    if (run.Kept.isEmpty())
        WriteRtfText(out, run.Text);
    else
        out += run.Kept;
    if (grouped)
        out += '}';
}

} // namespace

QByteArray WriteRtf(const TRichDocument& Document)
{
    return TRtfWriter(Document.Source).Write(Document);
}

// ---------------------------------------------------------------------------
// Kept groups and row definitions

String KeptRtfText(const QByteArray& Group, const TRichSource& Source)
{
    TRichSource source = Source;
    source.Header.clear();
    TRtfTables tables(source);
    const QByteArray rtf = DocumentStart(source, tables, Group) + '}';
    try {
        return TRtfReader(rtf, false).Read().Text().replace(QLatin1String("\r\n"), QLatin1String(" "));
    } catch (const EOutOfResources&) {
        return String();
    }
}

namespace {

// Walks the control words and the text of an RTF fragment, with \binN data
// and groups nested in the first group it stands in skipped unless asked.
class TRtfScanner {
public:
    explicit TRtfScanner(const QByteArray& data, qsizetype from = 0) : FData(data), FPos(from) {}
    // The next control word at the fragment's own level; false at its end.
    bool NextWord(QByteArray& word, bool& hasParam, Integer& param, QByteArray* text = nullptr);

private:
    const QByteArray& FData;
    qsizetype FPos;
    Integer FDepth = 0;
};

bool TRtfScanner::NextWord(QByteArray& word, bool& hasParam, Integer& param, QByteArray* text)
{
    while (FPos < FData.size()) {
        const char c = FData[FPos];
        if (c == '{' || c == '}') {
            FDepth += c == '{' ? 1 : -1;
            ++FPos;
            if (FDepth < 0)
                return false;
            continue;
        }
        if (c != '\\') {
            if (text && FDepth == 0)
                *text += c;
            ++FPos;
            continue;
        }
        ++FPos;
        word.clear();
        while (FPos < FData.size() && std::isalpha(uchar(FData[FPos])) && word.size() < MaxWordLength)
            word += FData[FPos++];
        if (word.isEmpty()) {
            FPos += FPos < FData.size() && FData[FPos] == '\'' ? 3 : 1;
            continue;
        }
        const qsizetype digits = FPos;
        const bool negative = FPos < FData.size() && FData[FPos] == '-';
        FPos += negative;
        while (FPos < FData.size() && std::isdigit(uchar(FData[FPos])) && FPos - digits < 10)
            ++FPos;
        hasParam = FPos > digits + negative;
        param = hasParam ? FData.mid(digits, FPos - digits).toInt() : 0;
        if (FPos < FData.size() && FData[FPos] == ' ')
            ++FPos;
        if (word == "bin") {
            const qsizetype count = std::clamp<qsizetype>(param, 0, FData.size() - FPos);
            if (text && FDepth == 0)
                *text += FData.mid(FPos, count);
            FPos += count;
            continue;
        }
        if (FDepth == 0)
            return true;
    }
    return false;
}

// Where a \pict word stands in the group, -1 when none does.
qsizetype PictureWordAt(const QByteArray& group)
{
    for (qsizetype at = group.indexOf("\\pict"); at >= 0; at = group.indexOf("\\pict", at + 1))
        if (at + 5 >= group.size() || !std::isalpha(uchar(group[at + 5])))
            return at;
    return -1;
}

} // namespace

TRichPicture ReadRtfPicture(const QByteArray& Group)
{
    static const std::map<QByteArray, TRichPictureFormat> formats = {
        {"pngblip", rpPng}, {"jpegblip", rpJpeg}, {"emfblip", rpEmf}, {"wmetafile", rpWmf},
        {"dibitmap", rpDib}, {"wbitmap", rpBitmap},
    };
    TRichPicture picture;
    const qsizetype at = PictureWordAt(Group);
    if (at < 0)
        return picture;
    TRtfScanner scanner(Group, at + 5);
    QByteArray word, data;
    bool hasParam = false;
    Integer param = 0, width = 0, height = 0, goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
    while (scanner.NextWord(word, hasParam, param, &data)) {
        if (const auto found = formats.find(word); found != formats.end())
            picture.Format = found->second;
        else if (word == "picw")
            width = param;
        else if (word == "pich")
            height = param;
        else if (word == "picwgoal")
            goalWidth = param;
        else if (word == "pichgoal")
            goalHeight = param;
        else if (word == "picscalex" && param > 0)
            scaleX = param;
        else if (word == "picscaley" && param > 0)
            scaleY = param;
    }
    // Hex digits, unless the data came after \bin.
    const QByteArray digits = QByteArray(data).replace(' ', "").replace('\r', "").replace('\n', "").replace('\t', "");
    const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uchar(c)); });
    picture.Data = hex ? QByteArray::fromHex(digits) : data;
    // Bitmaps measure \picw in pixels, metafiles in hundredths of a millimetre.
    const bool metafile = picture.Format == rpEmf || picture.Format == rpWmf;
    const auto twips = [&](Integer goal, Integer size, Integer scale) {
        const qint64 natural = goal > 0 ? goal : metafile ? qint64(size) * 1440 / 2540 : qint64(size) * 15;
        return Integer(std::clamp<qint64>(std::max<qint64>(natural, 0) * scale / 100, 0, 1440 * 100));
    };
    picture.WidthTwips = twips(goalWidth, width, scaleX);
    picture.HeightTwips = twips(goalHeight, height, scaleY);
    if (picture.Data.isEmpty())
        picture.Format = rpNone;
    return picture;
}

std::vector<TRichCellDefinition> ReadRowDefinition(const QByteArray& Definition)
{
    std::vector<TRichCellDefinition> cells;
    TRichCellDefinition cell;
    Integer* border = nullptr;
    static const QByteArrayList sides = {"clbrdrl", "clbrdrt", "clbrdrr", "clbrdrb"};
    TRtfScanner scanner(Definition);
    QByteArray word;
    bool hasParam = false;
    Integer param = 0;
    while (scanner.NextWord(word, hasParam, param)) {
        if (word == "trleft") {
            cell.Left = param;
        } else if (const qsizetype side = sides.indexOf(word); side >= 0) {
            border = &cell.Borders[side];
            *border = 15;
        } else if (word.startsWith("trbrdr")) {
            border = nullptr;
        } else if (border && (word == "brdrnone" || word == "brdrnil")) {
            *border = 0;
        } else if (border && word == "brdrw") {
            *border = std::clamp(param, 1, 1440);
        } else if (word == "clmrg") {
            cell.MergedLeft = true;
        } else if (word == "clvmrg") {
            cell.MergedUp = true;
        } else if (word == "cellx") {
            cell.Right = std::max(param, cell.Left);
            cells.push_back(cell);
            cell = TRichCellDefinition{.Left = cell.Right};
            border = nullptr;
        }
    }
    return cells;
}

QByteArray RowDefinitionOf(const std::vector<Integer>& RightEdges)
{
    QByteArray definition = "\\trowd\\trgaph108";
    for (const Integer edge : RightEdges)
        definition += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                      "\\clbrdrr\\brdrs\\brdrw10\\cellx" + QByteArray::number(edge);
    return definition;
}

// ---------------------------------------------------------------------------
// Lists

namespace {

// The group that begins at the brace at, up to its closing brace.
QByteArray GroupAt(const QByteArray& data, qsizetype at)
{
    Integer depth = 0;
    for (qsizetype i = at; i < data.size(); ++i) {
        if (data[i] == '\\') {
            ++i;
        } else if (data[i] == '{') {
            ++depth;
        } else if (data[i] == '}' && --depth == 0) {
            return data.mid(at, i - at + 1);
        }
    }
    return data.mid(at);
}

// The groups of one destination ("{\list" but not "{\listlevel") in order.
QByteArrayList GroupsNamed(const QByteArray& data, const QByteArray& word)
{
    QByteArrayList groups;
    const QByteArray start = "{\\" + word;
    for (qsizetype at = data.indexOf(start); at >= 0; at = data.indexOf(start, at + 1))
        if (at + start.size() >= data.size() || !std::isalpha(uchar(data[at + start.size()])))
            groups << GroupAt(data, at);
    return groups;
}

// The parameter of the first \word in data; fallback when there is none.
Integer WordParameter(const QByteArray& data, const char* word, Integer fallback)
{
    const QRegularExpression pattern(QStringLiteral("\\\\%1(-?\\d+)").arg(QLatin1String(word)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(data));
    return match.hasMatch() ? match.captured(1).toInt() : fallback;
}

// A list level's \levelnfcN as a style.
TRichListStyle StyleOfNumberFormat(Integer format)
{
    switch (format) {
    case 1: return rlUpperRoman;
    case 2: return rlLowerRoman;
    case 3: return rlUpperAlpha;
    case 4: return rlLowerAlpha;
    case 23:
    case 255: return rlBullet;
    default: return rlDecimal;
    }
}

// The style of level ilvl of the list that \lsN names in the header.
TRichListStyle StyleOfListOverride(Integer override, Integer level, const QByteArray& header)
{
    Integer listId = -1;
    for (const QByteArray& group : GroupsNamed(header, "listoverride"))
        if (WordParameter(group, "ls", -1) == override)
            listId = WordParameter(group, "listid", -1);
    for (const QByteArray& list : GroupsNamed(header, "list")) {
        // The list's own \listid follows its levels.
        const qsizetype lastLevel = list.lastIndexOf("{\\listlevel");
        const QByteArray tail = lastLevel < 0 ? list : list.mid(lastLevel + GroupAt(list, lastLevel).size());
        if (WordParameter(tail, "listid", -2) != listId)
            continue;
        const QByteArrayList levels = GroupsNamed(list, "listlevel");
        if (level < levels.size())
            return StyleOfNumberFormat(WordParameter(levels[level], "levelnfc", 0));
    }
    return rlDecimal;
}

} // namespace

TRichList RichListOf(const QByteArray& Numbering, const TRichSource& Source)
{
    static const std::pair<const char*, TRichListStyle> styles[] = {
        {"\\pnlvlblt", rlBullet}, {"\\pndec", rlDecimal}, {"\\pnlcltr", rlLowerAlpha},
        {"\\pnucltr", rlUpperAlpha}, {"\\pnlcrm", rlLowerRoman}, {"\\pnucrm", rlUpperRoman},
    };
    TRichList list;
    const Integer override = WordParameter(Numbering, "ls", -1);
    if (override >= 0) {
        list.Level = std::clamp(WordParameter(Numbering, "ilvl", 0), 0, 8);
        list.Style = StyleOfListOverride(override, list.Level, Source.Header);
        return list;
    }
    list.Level = std::clamp(WordParameter(Numbering, "pnlvl", 1) - 1, 0, 8);
    for (const auto& [word, style] : styles)
        if (Numbering.contains(word))
            list.Style = style;
    return list;
}
