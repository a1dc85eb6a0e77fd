/*
 * Holds an XML tree whose items keep their attributes as raw text, and reads, writes and swaps it.
 * A document loads through the reader into the root item and saves through the writer, which
 * recurses over the children. Items flagged Unloadable can have their children freed and read back
 * later from Offset in the swap stream; that stream is either the source of a partial load, which
 * the caller keeps alive, or a temporary file the document made and deletes. Unloadable, InMemory
 * and Offset therefore belong together, and Offset only means something for the current swap
 * stream.
 */
#include "zmoXML.h"

#include "zmoRes.h"
#include "zmoUtils.h"

namespace {

const QString UnloadMark = QStringLiteral(" ld=\"0\"");

// Reads an unloaded item back from the stream its children were written
// to, keeping the attribute text it has now.
void ReadBackItem(TStream* swap, TzmoXMLItem* item)
{
    // Reading runs without partial loading, so the mark written with the item is stripped and its
    // children are kept. The attribute text is saved around the read because properties may have
    // been set while the children were out, and the stream still has the old ones.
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
    return kvXMLEscape(Text, true);
}

String zmoXMLToStr(const String& Text)
{
    return kvXMLUnescape(Text, false);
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
    // An item has one parent, which deletes it in Clear. It leaves the former list first, so that
    // two lists never hold it.
    Item->TakeOut();
    if (!FItems)
        FItems = std::make_unique<QList<TzmoXMLItem*>>();
    FItems->append(Item);
    Item->FParent = this;
}

void TzmoXMLItem::InsertItem(Integer Index, TzmoXMLItem* Item)
{
    AddItem(Item);
    // The index is clamped: with three children after the append, -1 moves the item to 0 and 9
    // moves it to 2. For an item that was already a child here, the index counts after its
    // removal.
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

// Text holds values in escaped form: the value "1<2" is stored as "1&#60;2", and GetProp turns it
// back.
void TzmoXMLItem::SetProp(const String& AName, const String& AValue)
{
    kvXMLSetAttributeValue(Text, AName, zmoStrToXML(AValue));
}

void TzmoXMLItem::Clear()
{
    if (FItems) {
        // The children leave the list all at once: each taking itself out
        // would search the list, and a wide item would clear in square time.
        const std::unique_ptr<QList<TzmoXMLItem*>> items = std::move(FItems);
        for (auto it = items->rbegin(); it != items->rend(); ++it) {
            (*it)->FParent = nullptr;
            // With FParent cleared above, the destructor's TakeOut does nothing and leaves the
            // list being walked alone.
            delete *it;
        }
    }
    if (Unloadable)
        InMemory = false;
}

// ---------------------------------------------------------------------------

TzmoInvalidXMLException::TzmoInvalidXMLException()
    : Exception(zmoResources()->GetOr(QStringLiteral("clInvalidFile"), QStringLiteral("Invalid file format")))
{
}

TzmoXMLReader::TzmoXMLReader(TStream* AStream)
    : TkvXMLItemReader(AStream, {zmoMaxXMLDepth, false, false})
{
}

void TzmoXMLReader::RaiseInvalidFormat() const
{
    throw TzmoInvalidXMLException();
}

void TzmoXMLReader::ChildrenRead(TzmoXMLItem* Item, Int64 Start)
{
    const qsizetype mark = Item->Text.toLower().indexOf(UnloadMark);
    if (mark < 0)
        return;
    // The mark is kept out of Text in either mode, since the writer adds it from Unloadable.
    Item->Text.remove(mark, UnloadMark.size());
    if (PartialLoading) {
        Item->Offset = Start;
        // Unloadable has to be set before Clear: Clear marks the item as not in memory only when
        // it is unloadable, and LoadItem would otherwise leave it empty.
        Item->Unloadable = true;
        Item->Clear();
    }
}

void TzmoXMLReader::ReadRootItem(TzmoXMLItem* Item, bool HeadOnly)
{
    Item->Clear();
    Item->Name.clear();
    Item->Text.clear();
    if (!HeadOnly) {
        // A read that fails without finding a name is left to the caller, who sees the empty Name;
        // one that fails after a name raises.
        if (!ReadItem(Item) && !Item->Name.isEmpty())
            throw TzmoInvalidXMLException();
        return;
    }
    ReadTag(Item->Name, Item->Text);
    if (Item->Name.startsWith(u'/'))
        throw TzmoInvalidXMLException();
    TakeEmptyElementMark(Item->Name, Item->Text);
}

// ---------------------------------------------------------------------------

TzmoXMLWriter::TzmoXMLWriter(TStream* AStream, bool AIndented, TStream* ASwapStream)
    : TkvXMLLineWriter(AStream, AIndented)
    , FSwapStream(ASwapStream)
{
}

void TzmoXMLWriter::WriteHeader()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

void TzmoXMLWriter::WriteItem(TzmoXMLItem* Item, Integer Level)
{
    // A swapped subtree is brought in, written and cleared again at once, so saving does not need
    // memory for the whole tree. Offset is untouched, so the item can still be loaded later.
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
    String line = indent + StartTag(Item->Name, Item->Text);
    // The mark keeps its blank in the attribute text read back, also after
    // an empty one.
    if (Item->Unloadable)
        line += (Item->Text.isEmpty() ? QStringLiteral(" ") : String()) + UnloadMark;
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
    // The children go through WriteItem, not WriteElement, so that a child that is swapped out is
    // brought in too.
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
    // The stream is freed first, as the file has to be closed before Windows lets it be deleted.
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
    // The offsets noted while reading point into Stream, so it becomes the swap stream; a later
    // UnloadItem first copies it to a file.
    if (AllowPartialLoading)
        FSwapStream = Stream;
}

void TzmoXMLDocument::SaveToStream(TStream* Stream)
{
    TzmoXMLWriter writer(Stream, Indented, FSwapStream);
    writer.WriteHeader();
    writer.WriteItem(FRoot.get());
    // The writer collects text, so the last part reaches the stream only here.
    writer.Flush();
}

void TzmoXMLDocument::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    // Loaded in full: the stream ends with this method, so no item may stay behind in it.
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
    // Each unload appends a fresh copy at the end and points Offset at it; earlier copies stay in
    // the file. An item that is already out was turned away above, which keeps an empty copy from
    // replacing its children.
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
