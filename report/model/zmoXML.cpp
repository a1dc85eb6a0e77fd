#include "zmoXML.h"

#include "zmoUtils.h"
#include "kv_xml.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr Integer BufferSize = 4096;
const QString UnloadMark = QStringLiteral(" ld=\"0\"");

bool NeedsReference(QChar c)
{
    switch (c.unicode()) {
    case 10: case 13: case '"': case '&': case '<': case '>':
        return true;
    default:
        return false;
    }
}

// The character of a reference's digits; raises EConvertError for anything
// but a decimal number of a Unicode code point.
String ReferenceChar(const String& digits)
{
    char32_t code = 0;
    bool ok = !digits.isEmpty();
    for (QChar c : digits) {
        if (c < u'0' || c > u'9' || code > 0x10FFFF) {
            ok = false;
            break;
        }
        code = code * 10 + (c.unicode() - u'0');
    }
    if (!ok || code > 0x10FFFF)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value"), {digits}));
    return QString::fromUcs4(&code, 1);
}

// Reads an unloaded item back from the stream its children were written
// to, keeping the attribute text it has now.
void ReadBackItem(TStream* swap, TzmoXMLItem* item)
{
    const String text = item->Text;
    swap->SetPosition(item->Offset);
    {
        TzmoXMLReader reader(swap);
        reader.ReadItem(item);
    }
    item->Text = text;
    item->InMemory = true;
}

} // namespace

String zmoStrToXML(const String& Text)
{
    const auto first = std::find_if(Text.cbegin(), Text.cend(), NeedsReference);
    if (first == Text.cend())
        return Text; // most texts need no reference: no copy
    String result;
    result.reserve(Text.size() + 16);
    result.append(Text.constData(), first - Text.cbegin());
    for (QChar c : QStringView(Text).sliced(first - Text.cbegin())) {
        if (NeedsReference(c)) {
            result += u"&#";
            result += QString::number(c.unicode());
            result += u';';
        } else {
            result += c;
        }
    }
    return result;
}

String zmoXMLToStr(const String& Text)
{
    if (!Text.contains(u'&'))
        return Text;
    String result;
    result.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text[i];
        if (c == u'&' && Text.mid(i + 1, 5) == u"quot;") {
            result += u'"';
            i += 6;
            continue;
        }
        if (c == u'&' && i + 2 < Text.size() && Text[i + 1] == u'#') {
            const qsizetype semicolon = Text.indexOf(u';', i + 2);
            if (semicolon >= 0) {
                result += ReferenceChar(Text.mid(i + 2, semicolon - i - 2));
                i = semicolon + 1;
                continue;
            }
        }
        result += c;
        ++i;
    }
    return result;
}

String zmoValueToXML(const Variant& Value)
{
    switch (VarType(Value)) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
        return QString::number(Value.AsInt64());
    case varSingle: case varDouble:
        return FloatToStr(Extended(Value.AsDouble()));
    case varCurrency:
        return FloatToStr(Extended(Value.AsCurrency().Value) / Currency::Scale);
    case varDate:
        return DateToStr(Value.AsDouble());
    case varString: case varOleStr:
        return zmoStrToXML(Value.AsString());
    case varBoolean:
        return Value.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return String();
    }
}

// ---------------------------------------------------------------------------

TzmoXMLItem::~TzmoXMLItem()
{
    Clear();
    TakeOut();
}

void TzmoXMLItem::TakeOut()
{
    if (FParent)
        FParent->FItems->removeOne(this);
    FParent = nullptr;
}

TzmoXMLItem* TzmoXMLItem::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return (*FItems)[Index];
}

TzmoXMLItem* TzmoXMLItem::Add()
{
    auto* item = new TzmoXMLItem;
    AddItem(item);
    return item;
}

void TzmoXMLItem::AddItem(TzmoXMLItem* Item)
{
    Item->TakeOut();
    if (!FItems)
        FItems = std::make_unique<QList<TzmoXMLItem*>>();
    FItems->append(Item);
    Item->FParent = this;
}

void TzmoXMLItem::InsertItem(Integer Index, TzmoXMLItem* Item)
{
    AddItem(Item);
    FItems->move(FItems->size() - 1, qBound(qsizetype(0), qsizetype(Index), FItems->size() - 1));
}

Integer TzmoXMLItem::IndexOf(const TzmoXMLItem* Item) const
{
    return FItems ? Integer(FItems->indexOf(Item)) : -1;
}

Integer TzmoXMLItem::Find(const String& AName) const
{
    for (Integer i = 0; i < Count(); ++i)
        if ((*FItems)[i]->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TzmoXMLItem* TzmoXMLItem::FindItem(const String& AName)
{
    const Integer index = Find(AName);
    if (index >= 0)
        return (*FItems)[index];
    TzmoXMLItem* item = Add();
    item->Name = AName;
    return item;
}

String TzmoXMLItem::GetProp(const String& AName) const
{
    String value;
    return kvXMLFindAttributeValue(Text, AName, value) ? zmoXMLToStr(value) : String();
}

void TzmoXMLItem::SetProp(const String& AName, const String& AValue)
{
    kvXMLSetAttributeValue(Text, AName, zmoStrToXML(AValue));
}

void TzmoXMLItem::Clear()
{
    if (FItems) {
        while (!FItems->isEmpty())
            delete FItems->last();
        FItems.reset();
    }
    if (Unloadable)
        InMemory = false;
}

// ---------------------------------------------------------------------------

TzmoXMLReader::TzmoXMLReader(TStream* AStream)
    : FStream(AStream)
    , FSize(AStream->GetSize())
    , FPosition(AStream->GetPosition())
    , FBuffer(BufferSize, '\0')
{
}

TzmoXMLReader::~TzmoXMLReader()
{
    FStream->SetPosition(FPosition);
}

bool TzmoXMLReader::FillBuffer()
{
    if (FPosition >= FSize)
        return false;
    FBufferFill = FStream->Read(FBuffer.data(), BufferSize);
    FBufferIndex = 0;
    if (FBufferFill > 0)
        return true;
    FBufferFill = 0;
    return false;
}

void TzmoXMLReader::SkipComment()
{
    Integer dashes = 0;
    for (;;) {
        if (FBufferIndex == FBufferFill && !FillBuffer())
            throw TzmoInvalidXMLException();
        const char c = FBuffer[FBufferIndex++];
        ++FPosition;
        if (c == '>' && dashes == 2)
            return;
        dashes = c == '-' ? qMin(dashes + 1, 2) : 0;
    }
}

// The bytes between the next "<" and its ">", comments skipped. Empty when
// the stream ends outside a tag.
QByteArray TzmoXMLReader::ReadTagBytes()
{
    for (;;) {
        // Skip to the next "<".
        for (;;) {
            if (FBufferIndex == FBufferFill && !FillBuffer())
                return QByteArray();
            const char* begin = FBuffer.constData() + FBufferIndex;
            const auto* lt = static_cast<const char*>(std::memchr(begin, '<', FBufferFill - FBufferIndex));
            const Integer skipped = lt ? Integer(lt - begin) + 1 : FBufferFill - FBufferIndex;
            FBufferIndex += skipped;
            FPosition += skipped;
            if (lt)
                break;
        }
        // Collect up to the next ">".
        QByteArray tag;
        for (;;) {
            if (FBufferIndex == FBufferFill && !FillBuffer())
                throw TzmoInvalidXMLException();
            const char* begin = FBuffer.constData() + FBufferIndex;
            Integer available = FBufferFill - FBufferIndex;
            if (tag.size() < 3)
                available = qMin<Integer>(available, 3 - Integer(tag.size()));
            const auto* gt = static_cast<const char*>(std::memchr(begin, '>', available));
            const Integer length = gt ? Integer(gt - begin) : available;
            if (std::memchr(begin, '<', length))
                throw TzmoInvalidXMLException();
            tag.append(begin, length);
            const Integer consumed = length + (gt ? 1 : 0);
            FBufferIndex += consumed;
            FPosition += consumed;
            if (gt)
                return tag;
            if (tag == "!--") {
                SkipComment();
                break;
            }
        }
    }
}

void TzmoXMLReader::ReadTag(String& AName, String& AText)
{
    String tag = QString::fromUtf8(ReadTagBytes());
    if (tag.endsWith(u' '))
        tag.chop(1);
    const qsizetype blank = tag.indexOf(u' ');
    AName = blank < 0 ? tag : tag.left(blank);
    AText = blank < 0 ? String() : tag.mid(blank + 1);
}

void TzmoXMLReader::ReadHeader()
{
    String name, text;
    ReadTag(name, text);
    if (!name.startsWith(u"?xml"))
        throw TzmoInvalidXMLException();
}

bool TzmoXMLReader::ReadItem(TzmoXMLItem* Item)
{
    return ReadItemAt(Item, 1);
}

namespace {

// Drops a closing "/" of the name or of the attribute text: the element
// then has no children. True when there was one.
bool TakeEmptyElementMark(TzmoXMLItem* item)
{
    if (item->Name.endsWith(u'/')) {
        item->Name.chop(1);
        return true;
    }
    if (item->Text.endsWith(u'/')) {
        item->Text.chop(1);
        return true;
    }
    return false;
}

} // namespace

bool TzmoXMLReader::ReadItemAt(TzmoXMLItem* Item, Integer Depth)
{
    const Int64 start = FPosition;
    ReadTag(Item->Name, Item->Text);
    if (Item->Name.isEmpty() || Item->Name.startsWith(u'/'))
        return false;
    if (Depth > zmoMaxXMLDepth)
        throw TzmoInvalidXMLException();
    if (TakeEmptyElementMark(Item))
        return true;
    ReadChildren(Item, Depth);
    const qsizetype mark = Item->Text.toLower().indexOf(UnloadMark);
    if (mark >= 0) {
        Item->Text.remove(mark, UnloadMark.size());
        if (PartialLoading) {
            Item->Offset = start;
            Item->Unloadable = true;
            Item->Clear();
        }
    }
    return true;
}

void TzmoXMLReader::ReadChildren(TzmoXMLItem* Item, Integer Depth)
{
    for (;;) {
        auto child = std::make_unique<TzmoXMLItem>();
        if (ReadItemAt(child.get(), Depth + 1)) {
            Item->AddItem(child.release());
            continue;
        }
        if (child->Name.isEmpty())
            FTruncated = true;
        else if (child->Name.compare(u'/' + Item->Name, Qt::CaseInsensitive) != 0)
            throw TzmoInvalidXMLException();
        return;
    }
}

void TzmoXMLReader::ReadRootItem(TzmoXMLItem* Item, bool HeadOnly)
{
    Item->Clear();
    Item->Name.clear();
    Item->Text.clear();
    if (!HeadOnly) {
        if (!ReadItemAt(Item, 1) && !Item->Name.isEmpty())
            throw TzmoInvalidXMLException();
        return;
    }
    ReadTag(Item->Name, Item->Text);
    if (Item->Name.startsWith(u'/'))
        throw TzmoInvalidXMLException();
    TakeEmptyElementMark(Item);
}

// ---------------------------------------------------------------------------

TzmoXMLWriter::TzmoXMLWriter(TStream* AStream, bool AIndented, TStream* ASwapStream)
    : FStream(AStream)
    , FIndented(AIndented)
    , FSwapStream(ASwapStream)
{
}

TzmoXMLWriter::~TzmoXMLWriter() = default;

void TzmoXMLWriter::Flush()
{
    const QByteArray bytes = FBuffer.toUtf8();
    FStream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
    FBuffer.clear();
}

void TzmoXMLWriter::WriteLine(const String& Line)
{
    FBuffer += Line;
    if (FIndented)
        FBuffer += u"\r\n";
    if (FBuffer.size() > BufferSize)
        Flush();
}

void TzmoXMLWriter::WriteHeader()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

void TzmoXMLWriter::WriteItem(TzmoXMLItem* Item, Integer Level)
{
    const bool swapped = FSwapStream && Item->Unloadable && !Item->InMemory;
    if (swapped)
        ReadBackItem(FSwapStream, Item);
    WriteElement(Item, Level);
    if (swapped)
        Item->Clear();
}

void TzmoXMLWriter::WriteElement(const TzmoXMLItem* Item, Integer Level)
{
    const String indent = FIndented ? String(Level, u' ') : String();
    String line = indent + u'<' + Item->Name;
    if (!Item->Text.isEmpty() || Item->Unloadable) {
        if (!Item->Text.startsWith(u' '))
            line += u' ';
        line += Item->Text;
        if (Item->Unloadable)
            line += UnloadMark;
    }
    if (Item->Count() == 0) {
        if (Item->Value.isEmpty())
            line += u"/>";
        else
            line += u'>' + Item->Value + QStringLiteral("</") + Item->Name + u'>';
        WriteLine(line);
        return;
    }
    WriteLine(line + u'>');
    const Integer childLevel = FIndented ? Level + 2 : 0;
    for (Integer i = 0; i < Item->Count(); ++i)
        WriteItem(Item->Items(i), childLevel);
    WriteLine(indent + QStringLiteral("</") + Item->Name + u'>');
}

// ---------------------------------------------------------------------------

TzmoXMLDocument::TzmoXMLDocument()
    : FRoot(std::make_unique<TzmoXMLItem>())
{
}

TzmoXMLDocument::~TzmoXMLDocument()
{
    DropSwapStream();
}

void TzmoXMLDocument::Clear()
{
    FRoot->Clear();
    DropSwapStream();
}

void TzmoXMLDocument::DropSwapStream()
{
    FSwapStream = nullptr;
    if (!FSwapFileCreated)
        return;
    FOwnedSwapStream.reset();
    DeleteFile(FSwapFileName);
    FSwapFileName.clear();
    FSwapFileCreated = false;
}

void TzmoXMLDocument::LoadFromStream(TStream* Stream, bool AllowPartialLoading)
{
    DropSwapStream();
    FRoot->Clear();
    FRoot->Name.clear();
    FRoot->Text.clear();
    FRoot->Offset = 0;
    TzmoXMLReader reader(Stream);
    reader.PartialLoading = AllowPartialLoading;
    reader.ReadHeader();
    // A document whose root is missing or not closed was cut short: reading
    // it as a partial report would lose the rest on the next save.
    if (!reader.ReadItem(FRoot.get()) || reader.Truncated())
        throw TzmoInvalidXMLException();
    if (AllowPartialLoading)
        FSwapStream = Stream;
}

void TzmoXMLDocument::SaveToStream(TStream* Stream)
{
    TzmoXMLWriter writer(Stream, Indented, FSwapStream);
    writer.WriteHeader();
    writer.WriteItem(FRoot.get());
    writer.Flush();
}

void TzmoXMLDocument::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TzmoXMLDocument::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TzmoXMLDocument::CreateSwapFile()
{
    if (FSwapFileCreated)
        return;
    const String name = zmoGetTempFileName(SwapFolder);
    auto file = std::make_unique<TFileStream>(name, fmOpenReadWrite);
    // Items left in the source of a partial load keep their offsets: the
    // source is copied to the start of the swap file.
    if (FSwapStream)
        file->CopyFrom(FSwapStream, 0);
    FOwnedSwapStream = std::move(file);
    FSwapStream = FOwnedSwapStream.get();
    FSwapFileName = name;
    FSwapFileCreated = true;
}

void TzmoXMLDocument::UnloadItem(TzmoXMLItem* Item)
{
    if (!Item->InMemory || !Item->Unloadable)
        return;
    CreateSwapFile();
    Item->Offset = FSwapStream->Seek(0, soFromEnd);
    TzmoXMLWriter writer(FSwapStream, false);
    writer.WriteItem(Item);
    writer.Flush();
    Item->Clear();
}

void TzmoXMLDocument::LoadItem(TzmoXMLItem* Item)
{
    if (FSwapStream && !Item->InMemory && Item->Unloadable)
        ReadBackItem(FSwapStream, Item);
}
