/*
 * Holds the program's translated texts, its toolbar pictures and the way to its help. A language
 * file replaces the whole text table, after which the script engine's messages are refreshed from
 * it; look-ups ignore case and fall back to the key or to a given text. Picture lists are unpacked
 * from embedded gzip data when first asked for, unless pictures were set before. The texts and
 * pictures are shared through the single object that zmoResources makes on first use.
 */
#include "zmoRes.h"

#include "kv_iconst.h"
#include "zmoUtils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <zlib.h>

namespace {

struct THelpTopic {
    const char* ClassName;
    const char* Topic;
};

// Help compares these with the form's own class name, not with its ancestors, so a derived form
// needs its own row.
const THelpTopic HelpTopics[] = {
    {"TzmoDesignerForm", "Designer.htm"},
    {"TzmoOptionsEditor", "Designer_options.htm"},
    {"TzmoReportEditorForm", "Report_options.htm"},
    {"TzmoPageEditorForm", "Page_options.htm"},
    {"TzmoCrossEditorForm", "Cross_tab_reports.htm"},
    {"TzmoChartEditorForm", "Diagrams.htm"},
    {"TzmoSyntaxMemo", "Script.htm"},
    {"TzmoDialogPage", "Dialogue_forms.htm"},
    {"TzmoDialogComponent", "Data_access_components.htm"},
    {"TzmoVarEditorForm", "Variables.htm"},
    {"TzmoHighlightEditorForm", "Conditional_highlighting.htm"},
    {"TzmoSysMemoEditorForm", "Inserting_aggregate_function.htm"},
    {"TzmoFormatEditorForm", "Values_formatting.htm"},
    {"TzmoGroupEditorForm", "Report_with_groups.htm"},
    {"TzmoPictureEditorForm", "Picture_object.htm"},
    {"TzmoMemoEditorForm", "Text_object.htm"},
    {"TzmoSQLEditorForm", "TzmoADOQuery.htm"},
};

// The script engine's messages that the table translates.
struct TScriptMessage {
    const char* Key;
    // Points at the engine's own variable, which UpdateScriptMessages overwrites.
    String* Message;
};

const TScriptMessage ScriptMessages[] = {
    {"SLangNotFound", &SLangNotFound},
    {"SInvalidLanguage", &SInvalidLanguage},
    {"SIdRedeclared", &SIdRedeclared},
    {"SUnknownType", &SUnknownType},
    {"SIncompatibleTypes", &SIncompatibleTypes},
    {"SIdUndeclared", &SIdUndeclared},
    {"SClassRequired", &SClassRequired},
    {"SIndexRequired", &SIndexRequired},
    {"SStringError", &SStringError},
    {"SClassError", &SClassError},
    {"SArrayRequired", &SArrayRequired},
    {"SVarRequired", &SVarRequired},
    {"SNotEnoughParams", &SNotEnoughParams},
    {"STooManyParams", &STooManyParams},
    {"SLeftCantAssigned", &SLeftCantAssigned},
    {"SForError", &SForError},
    {"SEventError", &SEventError},
};

// The text of Key in the global table, or Otherwise.
String TextOr(const char* Key, const String& Otherwise)
{
    return zmoResources()->GetOr(QString::fromLatin1(Key), Otherwise);
}

// A grammar's syntax message in the table's language: what the grammars
// expect by name ("Expression expected") under keys of their own, a symbol
// or keyword ("';' expected", "'FINALLY' or 'EXCEPT' expected") through
// "SSymbolExpected" with the symbols kept. Other messages stay as written.
String ScriptSyntaxMessage(const String& Message)
{
    static const struct {
        const char* Text;
        const char* Key;
    } expected[] = {
        {"Identifier expected", "SIdentExpected"},
        {"Expression expected", "SExprExpected"},
        {"Statement expected", "SStmtExpected"},
        {"End of line expected", "SEolExpected"},
    };
    // The whole message must match, including case; the English text is also the fallback when the
    // table lacks the key.
    for (const auto& thing : expected)
        if (Message == QLatin1String(thing.Text))
            return TextOr(thing.Key, Message);
    // Matches one or more quoted symbols joined by "or". A quoted part cannot itself contain a
    // quote; such a message is returned as written.
    static const QRegularExpression symbols(QStringLiteral("^('[^']*'(?: or '[^']*')*) expected$"));
    const QRegularExpressionMatch match = symbols.match(Message);
    if (!match.hasMatch())
        return Message;
    // Only an "or" between spaces is replaced, so a quoted 'or' keyword survives. With "oder"
    // under SOr, "'FINALLY' or 'EXCEPT' expected" yields the list "'FINALLY' oder 'EXCEPT'", which
    // then fills the %s.
    const String list = match.captured(1).replace(QStringLiteral(" or "), u' ' + TextOr("SOr", QStringLiteral("or")) + u' ');
    return Format(TextOr("SSymbolExpected", QStringLiteral("%s expected")), {list});
}

TzmoHelpLauncher& HelpLauncher()
{
    // A local static exists from its first use, so a launcher can be set at any point of start-up.
    static TzmoHelpLauncher launcher;
    return launcher;
}

std::unique_ptr<TImageList> MakeImageList(Integer Size)
{
    return std::make_unique<TImageList>(nullptr, Size, Size);
}

} // namespace

// ---------------------------------------------------------------------------

TzmoResources::TzmoResources(const String& LanguageFolder)
    : HelpFile(QStringLiteral("JQUser.chm"))
    , FLanguages(std::make_unique<TStringList>())
    , FButtonImages(MakeImageList(16))
    , FDisabledButtonImages(MakeImageList(16))
    , FPreviewButtonImages(MakeImageList(16))
    , FObjectImages(MakeImageList(16))
    , FWizardImages(MakeImageList(32))
{
    zmoListLanguages(LanguageFolder, FLanguages.get());
}

TzmoResources::~TzmoResources() = default;

String TzmoResources::Get(const String& Key) const
{
    // A missing key comes back as its own text, in the caller's spelling, so this never reports
    // failure; GetOr does the check itself.
    const auto found = FNames.constFind(Key.toLower());
    if (found == FNames.constEnd())
        return Key;
    const String& text = FValues[*found];
    // One leading exclamation mark is a marker and is not shown: "!Open" reads as "Open", "!!" as
    // "!".
    return text.startsWith(u'!') ? text.mid(1) : text;
}

String TzmoResources::GetOr(const String& Key, const String& Otherwise) const
{
    return FNames.contains(Key.toLower()) ? Get(Key) : Otherwise;
}

void TzmoResources::Add(const String& Key, const String& Text)
{
    const String name = Key.toLower();
    const auto found = FNames.constFind(name);
    if (found != FNames.constEnd()) {
        // A repeated key replaces the text in its old place, so the last one wins and the
        // positions held in FNames stay true.
        FValues[*found] = Text;
        return;
    }
    // The size before the append is the position the new text will take; the two steps must keep
    // this order.
    FNames.insert(name, Integer(FValues.size()));
    FValues.append(Text);
}

void TzmoResources::AddStrings(const String& Block)
{
    TStringList lines;
    lines.SetText(Block);
    for (Integer i = 0; i < lines.GetCount(); ++i) {
        const String line = lines.GetStrings(i);
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines with no equals sign, no key or no text. Only the first sign splits, so
        // "a=b=c" stores "b=c" under "a", while "a=" stores nothing and leaves any earlier text of
        // "a".
        if (equals <= 0 || equals == line.size() - 1)
            continue;
        Add(line.left(equals), line.mid(equals + 1));
    }
}

void TzmoResources::Clear()
{
    // FNames holds positions in FValues, so the two are emptied together.
    FNames.clear();
    FValues.clear();
}

void TzmoResources::LoadFromFile(const String& FileName)
{
    // A missing file keeps the texts loaded before.
    if (!FileExists(FileName))
        return;
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TzmoResources::LoadFromStream(TStream* Stream)
{
    TStringList lines;
    lines.LoadFromStream(Stream);
    // The old table goes only after the stream has been read, so a read that raises leaves it
    // whole.
    Clear();
    AddStrings(lines.GetText());
    // Comes last because the messages are taken from the table just filled.
    UpdateScriptMessages();
}

// The grammars' syntax messages go through the global table too.
void TzmoResources::UpdateScriptMessages()
{
    for (const TScriptMessage& message : ScriptMessages)
        *message.Message = Get(QString::fromLatin1(message.Key));
    // The translator looks texts up at each call, so it follows later changes of the table.
    kvSyntaxMessageTranslator = ScriptSyntaxMessage;
}

// ---------------------------------------------------------------------------

void TzmoResources::FillFromResource(const char* Name, Integer CellSize, TCustomImageList* TwinList,
                                     TCustomImageList* List)
{
    // A list with pictures is left alone: the resource is unpacked once, and pictures set by the
    // program beforehand are not mixed with it. An emptied list is filled again at the next
    // request.
    if (List->Count() > 0)
        return;
    QFile file(QStringLiteral(":/zmoreport/") + QString::fromLatin1(Name));
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(QString::fromLatin1(Name)));
    const QByteArray packed = file.readAll();
    TMemoryStream source;
    source.WriteBuffer(packed.constData(), Integer(packed.size()));
    // Writing leaves the position at the end; both streams are rewound before they are read.
    source.SetPosition(0);
    TMemoryStream unpacked;
    zmoUnGZip(&source, &unpacked);
    unpacked.SetPosition(0);
    TBitmap bitmap;
    bitmap.LoadFromStream(&unpacked);
    zmoCutBitmapToImages(&bitmap, CellSize, CellSize, TwinList, List);
}

TCustomImageList* TzmoResources::DesignerButtonImages()
{
    FillFromResource("DesgnButtons", 16, FDisabledButtonImages.get(), FButtonImages.get());
    return FButtonImages.get();
}

TCustomImageList* TzmoResources::DisabledButtonImages()
{
    // One pass over the resource fills both lists, and only FButtonImages is tested for being
    // empty, so the disabled pictures are loaded through the normal ones.
    DesignerButtonImages();
    return FDisabledButtonImages.get();
}

TCustomImageList* TzmoResources::PreviewButtonImages()
{
    FillFromResource("PreviewButtons", 16, nullptr, FPreviewButtonImages.get());
    return FPreviewButtonImages.get();
}

TCustomImageList* TzmoResources::ObjectImages()
{
    FillFromResource("ObjectButtons", 16, nullptr, FObjectImages.get());
    return FObjectImages.get();
}

TCustomImageList* TzmoResources::WizardImages()
{
    FillFromResource("WizardButtons", 32, nullptr, FWizardImages.get());
    return FWizardImages.get();
}

void TzmoResources::SetButtonImages(TBitmap* Bitmap, bool Clear)
{
    // Both lists are cleared together because the cut below adds to both. Without Clear the new
    // pictures follow those already there.
    if (Clear) {
        FButtonImages->Clear();
        FDisabledButtonImages->Clear();
    }
    zmoCutBitmapToImages(Bitmap, 16, 16, FDisabledButtonImages.get(), FButtonImages.get());
}

void TzmoResources::SetPreviewButtonImages(TBitmap* Bitmap, bool Clear)
{
    if (Clear)
        FPreviewButtonImages->Clear();
    zmoCutBitmapToImages(Bitmap, 16, 16, nullptr, FPreviewButtonImages.get());
}

void TzmoResources::SetObjectImages(TBitmap* Bitmap, bool Clear)
{
    if (Clear)
        FObjectImages->Clear();
    zmoCutBitmapToImages(Bitmap, 16, 16, nullptr, FObjectImages.get());
}

void TzmoResources::SetWizardImages(TBitmap* Bitmap, bool Clear)
{
    if (Clear)
        FWizardImages->Clear();
    zmoCutBitmapToImages(Bitmap, 32, 32, nullptr, FWizardImages.get());
}

// ---------------------------------------------------------------------------

void TzmoResources::Help(TComponent* Form)
{
    String topic;
    // No form, or one without a row, opens the help file with no topic. TzmoMemoEditorForm appends
    // "::/Text_object.htm" to the file name.
    if (Form)
        for (const THelpTopic& row : HelpTopics)
            if (Form->ClassName().compare(QLatin1String(row.ClassName), Qt::CaseInsensitive) == 0)
                topic += QStringLiteral("::/") + QString::fromLatin1(row.Topic);
    zmoHtmlHelp(0, GetAppFolder() + HelpFile + topic);
}

void zmoHtmlHelp(HWND Handle, const String& Text)
{
    // Does nothing until a launcher has been set; setting an empty one turns help off again.
    if (HelpLauncher())
        HelpLauncher()(Handle, Text);
}

void zmoSetHelpLauncher(TzmoHelpLauncher Launcher)
{
    HelpLauncher() = std::move(Launcher);
}

TzmoResources* zmoResources()
{
    static const std::unique_ptr<TzmoResources> resources = std::make_unique<TzmoResources>(ProgramFolder());
    return resources.get();
}

String ResourceText(Integer Number)
{
    // Numbered texts are stored under their decimal digits, so an unknown 42 shows as "42".
    return zmoResources()->Get(QString::number(Number));
}

void zmoListLanguages(const String& Folder, TStrings* List)
{
    List->Clear();
    const QStringList files = QDir(Folder).entryList({QStringLiteral("*.zmv")}, QDir::Files, QDir::Name);
    QStringList names;
    for (const QString& file : files) {
        // Lower case first, so that the extension is found however it is written: "GERMAN.ZMV"
        // becomes "German".
        String name = file.toLower();
        name.remove(name.indexOf(QStringLiteral(".zmv")), 4);
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        names.append(name);
    }
    // Sorted again because the folder's order was that of the file names, before their case was
    // changed.
    names.sort();
    for (const String& name : names)
        List->Add(name);
}

// ---------------------------------------------------------------------------

QByteArray InflateToBuffer(const void* InBuffer, Integer InSize, Integer OutEstimate)
{
    // The input size rounded up to a multiple of 256, and at least 256: 700 bytes give 768. The
    // buffer starts at this size when there is no estimate, and grows by it.
    const Integer step = qMax(256, (InSize + 255) / 256 * 256);
    QByteArray out(OutEstimate > 0 ? OutEstimate : step, '\0');
    z_stream stream{};
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(InBuffer));
    stream.avail_in = uInt(InSize);
    int result = inflateInit(&stream);
    while (result == Z_OK) {
        if (qsizetype(stream.total_out) == out.size())
            out.resize(out.size() + step);
        // Worked out afresh on each pass, since the resize may have moved the buffer; total_out is
        // both the count so far and the place to go on writing.
        stream.next_out = reinterpret_cast<Bytef*>(out.data()) + stream.total_out;
        stream.avail_out = uInt(out.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
    }
    const uLong produced = stream.total_out;
    // Frees zlib's state before the possible raise.
    inflateEnd(&stream);
    // Only the end of the stream counts as success, so cut-off input raises too. Positive codes
    // such as a needed dictionary are reported as a data error.
    if (result != Z_STREAM_END)
        throw EZDecompressionError(QString::fromLatin1(zError(result < 0 ? result : Z_DATA_ERROR)));
    // Cuts off the unused tail of the last step.
    out.resize(qsizetype(produced));
    return out;
}

void zmoUnGZip(TStream* Source, TMemoryStream* Target)
{
    unsigned char head[4];
    // Input without the gzip signature and the deflate method leaves Target untouched, with no
    // exception.
    if (Source->Read(head, 4) != 4 || head[0] != 0x1F || head[1] != 0x8B || head[2] != 0x08)
        return;
    // These bytes are gzip's time field, but here they are used as the Adler-32 checksum of the
    // unpacked data. An ordinary gzip file, with a real time in this place, therefore fails zlib's
    // check.
    unsigned char time[4];
    unsigned char extra[2];
    Source->ReadBuffer(time, 4);
    Source->ReadBuffer(extra, 2);
    // Flag 8 announces a file name ending in a zero byte, which is read past.
    if (head[3] & 8) {
        char c = 1;
        while (c != 0)
            Source->ReadBuffer(&c, 1);
    }
    // What remains without gzip's 8-byte trailer. For a 100-byte stream with a one-letter name the
    // position is 12, which leaves 80 bytes.
    const Int64 dataSize = Source->GetSize() - 8 - Source->GetPosition();
    if (dataSize < 0)
        throw EZDecompressionError(QString::fromLatin1(zError(Z_DATA_ERROR)));
    // The raw deflate data is dressed as a zlib stream, the form inflateInit expects: a two-byte
    // header, the data, then the checksum. 80 bytes of data make 86.
    QByteArray zlibStream("\x78\xDA", 2);
    zlibStream.resize(2 + dataSize);
    Source->ReadBuffer(zlibStream.data() + 2, Integer(dataSize));
    zlibStream.append(reinterpret_cast<const char*>(time), 4);
    const QByteArray data = InflateToBuffer(zlibStream.constData(), Integer(zlibStream.size()), 0);
    Target->WriteBuffer(data.constData(), Integer(data.size()));
}
