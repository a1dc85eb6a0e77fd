/*
 * Reads, edits and writes an XML tree whose data sits in attributes. On loading, the reader pulls
 * bytes through a buffer, cuts them into tags and splits each tag into a name and raw attribute
 * text, from which items are built recursively. Attribute text stays escaped in the item; GetProp
 * and SetProp search it and convert on each call. An item owns its children, which come from the
 * heap or from an arena, and its own arena pointer decides how its memory is given back. On
 * saving, lines gather in a buffer that must be flushed at the end.
 */
#include "kv_xml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Counts bytes for the tag reader's input buffer, but characters for the line writer's flush
// limit.
constexpr Integer BufferSize = 4096;

// The ampersand is left out because its case depends on the text that follows it; kvXMLEscape
// decides that.
bool NeedsReference(QChar c)
{
    switch (c.unicode()) {
    case 10: case 13: case '"': case '<': case '>':
        return true;
    default:
        return false;
    }
}

// The character of a reference's digits; raises the conversion error for
// anything but a decimal number of a Unicode code point.
String ReferenceChar(QStringView digits)
{
    // Starting false for no digits makes an empty reference raise as well.
    bool ok = !digits.isEmpty();
    char32_t code = 0;
    for (QChar c : digits) {
        // Testing the limit before each further digit also prevents overflow: at most 1114111 * 10
        // + 9 is reached, which fits 32 bits.
        if (c < u'0' || c > u'9' || code > 0x10FFFF) {
            ok = false;
            break;
        }
        code = code * 10 + (c.unicode() - u'0');
    }
    // The loop tests only the value before a digit is added, so a last digit that passes the limit
    // is caught here.
    if (!ok || code > 0x10FFFF)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value"), {digits.toString()}));
    return QString::fromUcs4(&code, 1);
}

} // namespace

String kvXMLEscape(const String& S, bool EveryAmpersand)
{
    const QStringView text(S);
    const auto escaped = [&](qsizetype i) {
        const QChar c = text[i];
        if (c != u'&')
            return NeedsReference(c);
        // A lone ampersand can stay, since kvXMLUnescape leaves it alone: "a&b" is kept, but
        // "&#5;" becomes "&#38;#5;" so that it reads back as the same text.
        return EveryAmpersand || text.sliced(i + 1).startsWith(u'#') || text.sliced(i + 1).startsWith(u"quot;");
    };
    qsizetype first = 0;
    while (first < text.size() && !escaped(first))
        ++first;
    if (first == text.size())
        return S; // most texts need no reference: no copy
    String result;
    result.reserve(S.size() + 16);
    result.append(text.first(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        if (escaped(i)) {
            result += u"&#";
            result += QString::number(text[i].unicode());
            result += u';';
        } else {
            result += text[i];
        }
    }
    return result;
}

String kvXMLUnescape(const String& S, bool EmptyReferenceIsText)
{
    if (!S.contains(u'&'))
        return S;
    const QStringView text(S);
    String result;
    result.reserve(S.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // The match is exact and case-sensitive; 6 is the length of "&quot;".
        if (c == u'&' && text.sliced(i + 1).startsWith(u"quot;")) {
            result += u'"';
            i += 6;
            continue;
        }
        if (c == u'&' && i + 2 < text.size() && text[i + 1] == u'#') {
            // In "&#;" the semicolon sits at i + 2. A search from there finds it and ReferenceChar
            // raises on the empty digits; a search from i + 3 passes over it.
            const qsizetype semicolon = text.indexOf(u';', EmptyReferenceIsText ? i + 3 : i + 2);
            if (semicolon >= 0) {
                // For "&#38;" at i = 0 the semicolon is at 4, the digits are the 2 characters from
                // 2, and reading goes on at 5. The resolved character is not scanned again, so
                // "&#38;#5;" gives "&#5;" and no further reference.
                result += ReferenceChar(text.sliced(i + 2, semicolon - i - 2));
                i = semicolon + 1;
                continue;
            }
        }
        result += c;
        ++i;
    }
    return result;
}

String kvStrToXML(const String& S)
{
    return kvXMLEscape(S, false);
}

String kvXMLToStr(const String& S)
{
    return kvXMLUnescape(S, true);
}

// ---------------------------------------------------------------------------

TkvXMLItem::~TkvXMLItem()
{
    Clear();
    // Does nothing when the parent's Clear is deleting this item, as Clear has already unset
    // FParent.
    TakeOut();
}

// A destroying delete must run the destructor itself. FArena is read first because the item's
// fields are gone afterwards, and it alone tells whose storage this is.
void TkvXMLItem::operator delete(TkvXMLItem* Item, std::destroying_delete_t)
{
    TkvXMLArena* arena = Item->FArena;
    Item->~TkvXMLItem();
    if (arena)
        arena->Recycle(Item);
    else
        ::operator delete(Item);
}

// Searches the parent's list, so the cost grows with the number of siblings. Their order is kept:
// taking B from A, B, C leaves A, C. The capacity does not shrink.
void TkvXMLItem::TakeOut()
{
    if (FParent) {
        TkvXMLItem** end = FParent->FItems + FParent->FCount;
        TkvXMLItem** at = std::find(FParent->FItems, end, this);
        if (at != end) {
            std::copy(at + 1, end, at);
            --FParent->FCount;
        }
    }
    FParent = nullptr;
}

void TkvXMLItem::RaiseIndexError(Integer Index)
{
    throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
}

// Only ever grows. An arena item's former array is not reused; it stays in its block until the
// arena is destroyed.
void TkvXMLItem::ReserveItems(Integer Capacity)
{
    if (Capacity <= FCapacity)
        return;
    auto** items = FArena ? static_cast<TkvXMLItem**>(FArena->Allocate(sizeof(TkvXMLItem*) * size_t(Capacity),
                                                                       alignof(TkvXMLItem*)))
                          : new TkvXMLItem*[size_t(Capacity)];
    std::copy_n(FItems, FCount, items);
    if (!FArena)
        delete[] FItems;
    FItems = items;
    FCapacity = Capacity;
}

TkvXMLItem* TkvXMLItem::Add()
{
    // The child comes from the heap even under an arena's item. Such mixed trees work because each
    // item is freed according to its own FArena.
    auto* item = new TkvXMLItem;
    AddItem(item);
    return item;
}

// Walks up the parents, so the cost is this item's depth and not the size of Item's subtree.
bool TkvXMLItem::IsWithin(const TkvXMLItem* Item) const
{
    for (const TkvXMLItem* item = this; item; item = item->FParent)
        if (item == Item)
            return true;
    return false;
}

void TkvXMLItem::AddItem(TkvXMLItem* Item)
{
    // An item inside its own subtree would make the tree a cycle.
    if (IsWithin(Item))
        throw EListError(QStringLiteral("An XML item cannot contain itself"));
    // Must come before the capacity test and the append: if Item is already a child here, FCount
    // drops by one and Item moves to the end.
    Item->TakeOut();
    // Capacity goes 0, 4, 8, 16, so repeated adding seldom copies the array.
    if (FCount == FCapacity)
        ReserveItems(std::max(4, FCapacity * 2));
    FItems[FCount++] = Item;
    Item->FParent = this;
}

void TkvXMLItem::InsertItem(Integer Index, TkvXMLItem* Item)
{
    if (Index < 0 || Index > FCount)
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    AddItem(Item);
    // AddItem put Item last; the rotation brings it to Index. Inserting X at 1 into A, B, C gives
    // A, B, C, X and then A, X, B, C. If Item was already a child, the count has not grown, and an
    // Index equal to it is lowered to the last place.
    std::rotate(FItems + std::min(Index, FCount - 1), FItems + FCount - 1, FItems + FCount);
}

Integer TkvXMLItem::Find(const String& AName) const
{
    for (Integer i = 0; i < FCount; ++i)
        if (FItems[i]->Name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TkvXMLItem* TkvXMLItem::FindItem(const String& AName)
{
    const Integer index = Find(AName);
    if (index >= 0)
        return FItems[index];
    TkvXMLItem* item = Add();
    item->Name = AName;
    return item;
}

TkvXMLItem* TkvXMLItem::Root()
{
    TkvXMLItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item;
}

namespace {

// Where the pair of the named attribute starts in Text: a blank (or the
// start) before the name, then '="'. -1 when the attribute is absent.
qsizetype FindAttribute(const String& text, const String& name)
{
    const QStringView view(text);
    for (qsizetype at = 0; at < view.size();) {
        // With the name "name", the text 'a="1" name="x"' fails at 0, has its blank at 5 and
        // matches at 6. Only a blank separates pairs here, not a tab or a line break.
        if (view.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0
            && view.mid(at + name.size(), 2) == u"=\"")
            return at;
        at = view.indexOf(u' ', at);
        if (at < 0)
            break;
        ++at;
    }
    return -1;
}

} // namespace

bool kvXMLFindAttributeValue(const String& Text, const String& Name, String& EscapedValue)
{
    const qsizetype start = FindAttribute(Text, Name);
    if (start < 0)
        return false;
    // The 2 skips '="'. For a pair at 6 with a four-letter name the value starts at 12.
    const qsizetype valueStart = start + Name.size() + 2;
    const qsizetype quote = Text.indexOf(u'"', valueStart);
    // Without a closing quote the value runs to the end of the text.
    const qsizetype valueEnd = quote < 0 ? Text.size() : quote;
    EscapedValue = Text.mid(valueStart, valueEnd - valueStart);
    return true;
}

void kvXMLSetAttributeValue(String& Text, const String& Name, const String& EscapedValue)
{
    const String pair = Name + QStringLiteral("=\"") + EscapedValue + u'"';
    const qsizetype start = FindAttribute(Text, Name);
    if (start >= 0) {
        const qsizetype quote = Text.indexOf(u'"', start + Name.size() + 2);
        // The old closing quote is replaced too, because pair brings its own.
        const qsizetype end = quote < 0 ? Text.size() : quote + 1;
        Text.replace(start, end - start, pair);
        return;
    }
    // FindAttribute recognises a later pair only after a blank.
    if (!Text.isEmpty() && !Text.endsWith(u' '))
        Text += u' ';
    Text += pair;
}

// An absent attribute and an empty one both give an empty string. A malformed reference in the
// value raises EConvertError from kvXMLUnescape.
String TkvXMLItem::GetProp(const String& AName) const
{
    String value;
    return kvXMLFindAttributeValue(Text, AName, value) ? kvXMLToStr(value) : String();
}

void TkvXMLItem::SetProp(const String& AName, const String& Value)
{
    kvXMLSetAttributeValue(Text, AName, kvStrToXML(Value));
}

// Frees the whole subtree but leaves Name, Text, Data and the item's place in its parent alone.
void TkvXMLItem::Clear()
{
    // The children leave the list first: taking each out of it on its own
    // would search the list once per child.
    TkvXMLItem** items = std::exchange(FItems, nullptr);
    const Integer count = std::exchange(FCount, 0);
    // Must be zeroed along with FItems, or the next AddItem would store through a null array.
    FCapacity = 0;
    for (Integer i = 0; i < count; ++i) {
        items[i]->FParent = nullptr;
        delete items[i];
    }
    if (!FArena)
        delete[] items;
}

// Makes a deep copy, recursing once per level; the copied children come from the heap. Source must
// not lie inside this item, because Clear frees the children before Source is read.
void TkvXMLItem::Assign(const TkvXMLItem* Source)
{
    Clear();
    if (!Source)
        return;
    Name = Source->Name;
    // An arena's text must not outlive the arena in a copy.
    Text = Source->FArena ? String(Source->Text.constData(), Source->Text.size()) : Source->Text;
    Data = Source->Data;
    ReserveItems(Source->FCount);
    for (Integer i = 0; i < Source->FCount; ++i)
        Add()->Assign(Source->FItems[i]);
}

// ---------------------------------------------------------------------------

namespace {

// Stops the doubling of block sizes; a single larger request still gets a block of its own size.
constexpr std::size_t LargestArenaBlock = 1 << 20;

} // namespace

// Hands out memory by moving FNext forward through the current block. When the request does not
// fit, a new block is started and the rest of the old one stays unused.
void* TkvXMLArena::Allocate(std::size_t Size, std::size_t Alignment)
{
    auto next = reinterpret_cast<std::uintptr_t>(FNext);
    // Rounds up to a multiple of Alignment, which must be a power of two: 13 with alignment 8
    // becomes (13 + 7) & ~7 = 16.
    next = (next + Alignment - 1) & ~std::uintptr_t(Alignment - 1);
    if (!FNext || next + Size > reinterpret_cast<std::uintptr_t>(FEnd)) {
        // The extra Alignment bytes leave room for rounding up the new block's start.
        const std::size_t size = std::max(FBlockSize, Size + Alignment);
        FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        FNext = FBlocks.back().get();
        FEnd = FNext + size;
        FBlockSize = std::min(FBlockSize * 2, LargestArenaBlock);
        next = (reinterpret_cast<std::uintptr_t>(FNext) + Alignment - 1) & ~std::uintptr_t(Alignment - 1);
    }
    FNext = reinterpret_cast<std::byte*>(next + Size);
    return reinterpret_cast<void*>(next);
}

// Called after the item's destructor has run, so its first bytes can hold the link to the next
// free place. Only item storage comes back this way, not child arrays or text.
void TkvXMLArena::Recycle(void* Storage)
{
    *static_cast<void**>(Storage) = FFreeItems;
    FFreeItems = Storage;
}

TkvXMLItem* TkvXMLArena::NewItem(const String& Name, QStringView Text)
{
    void* storage = FFreeItems;
    if (storage)
        FFreeItems = *static_cast<void**>(storage);
    else
        storage = Allocate(sizeof(TkvXMLItem), alignof(TkvXMLItem));
    auto* item = new (storage) TkvXMLItem;
    item->FArena = this;
    item->Name = Name;
    if (!Text.isEmpty()) {
        auto* chars = static_cast<QChar*>(Allocate(Text.size() * sizeof(QChar), alignof(QChar)));
        std::copy(Text.begin(), Text.end(), chars);
        // The string refers to chars without copying them, which is why the arena must stay alive
        // while this text is in use.
        item->Text = String::fromRawData(chars, Text.size());
    }
    return item;
}

// ---------------------------------------------------------------------------

TkvXMLTagReader::TkvXMLTagReader(TStream* Stream, const TkvXMLDialect& Dialect)
    : FDialect(Dialect)
    , FStream(Stream)
    , FSize(Stream->GetSize())
    , FPosition(Stream->GetPosition())
    , FBuffer(BufferSize, '\0')
{
}

TkvXMLTagReader::~TkvXMLTagReader()
{
    // The buffer reads ahead of what was consumed. If 4096 bytes were read but only 100 used, the
    // stream goes back to 100 bytes past its start position.
    FStream->SetPosition(FPosition);
}

void TkvXMLTagReader::RaiseInvalidFormat() const
{
    throw Exception(QStringLiteral("Invalid file format"));
}

// To be called only once the buffer is used up; otherwise unread bytes would be overwritten.
// FPosition stays as it is, since the callers advance it together with FBufferIndex as they
// consume.
bool TkvXMLTagReader::FillBuffer()
{
    if (FPosition >= FSize)
        return false;
    FBufferFill = Integer(FStream->Read(FBuffer.data(), BufferSize));
    FBufferIndex = 0;
    if (FBufferFill > 0)
        return true;
    FBufferFill = 0;
    return false;
}

void TkvXMLTagReader::SkipComment()
{
    // The "<!--" is already consumed and its dashes do not count, so "<!-->" does not end the
    // comment. When a third dash resets the count, five dashes go 1, 2, 0, 1, 2 and a ">" after
    // them does end it.
    Integer dashes = 0;
    for (;;) {
        if (FBufferIndex == FBufferFill && !FillBuffer())
            RaiseInvalidFormat();
        const char c = FBuffer[FBufferIndex++];
        ++FPosition;
        if (c == '>' && dashes == 2)
            return;
        if (c != '-')
            dashes = 0;
        else if (dashes < 2)
            ++dashes;
        else if (FDialect.ThirdDashResetsComment)
            dashes = 0;
    }
}

// The bytes between the next "<" and its ">", comments skipped. Empty when
// the stream ends outside a tag.
QByteArray TkvXMLTagReader::ReadTagBytes()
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
                RaiseInvalidFormat();
            const char* begin = FBuffer.constData() + FBufferIndex;
            Integer available = FBufferFill - FBufferIndex;
            // Taking no more than 3 bytes at first makes the tag stop at exactly three characters,
            // where the test for "!--" can see it, even if the buffer ends in between.
            if (tag.size() < 3)
                available = qMin<Integer>(available, 3 - Integer(tag.size()));
            const auto* gt = static_cast<const char*>(std::memchr(begin, '>', available));
            const Integer length = gt ? Integer(gt - begin) : available;
            // A "<" is refused anywhere in a tag, quoted values included, and the first ">" ends
            // the tag. Values must therefore carry both as references.
            if (std::memchr(begin, '<', length))
                RaiseInvalidFormat();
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

void TkvXMLTagReader::ReadTag(String& Name, String& Text)
{
    // Decoding waits for the complete tag, so a multibyte character split between two buffer fills
    // stays whole.
    String tag = QString::fromUtf8(ReadTagBytes());
    // Done before the split, so that "b " gives the name "b" and an empty attribute text.
    if (tag.endsWith(u' '))
        tag.chop(1);
    const qsizetype blank = tag.indexOf(u' ');
    Name = blank < 0 ? tag : tag.left(blank);
    Text = blank < 0 ? String() : tag.mid(blank + 1);
}

bool TkvXMLTagReader::TakeEmptyElementMark(String& Name, String& Text) const
{
    if (Name.endsWith(u'/')) {
        Name.chop(1);
        return true;
    }
    if (!Text.endsWith(u'/'))
        return false;
    Text.chop(1);
    // For '<a x="1" />' the text is 'x="1" /'. Dropping the slash leaves a trailing blank, which
    // goes too if the dialect says so.
    if (FDialect.BlankBeforeSlashDropped && Text.endsWith(u' '))
        Text.chop(1);
    return true;
}

void TkvXMLTagReader::ReadHeader()
{
    String name, text;
    ReadTag(name, text);
    if (!name.startsWith(u"?xml"))
        RaiseInvalidFormat();
}

TkvXMLReader::TkvXMLReader(TStream* Stream)
    : TkvXMLItemReader(Stream, {kvMaxXMLDepth, true, true})
{
}

// ---------------------------------------------------------------------------

TkvXMLLineWriter::TkvXMLLineWriter(TStream* Stream, bool Indented)
    : FIndented(Indented)
    , FStream(Stream)
{
}

// Does not flush: lines still in FBuffer are lost unless Flush was called before.
TkvXMLLineWriter::~TkvXMLLineWriter() = default;

void TkvXMLLineWriter::Flush()
{
    const QByteArray bytes = FBuffer.toUtf8();
    FStream->WriteBuffer(bytes.constData(), Integer(bytes.size()));
    FBuffer.clear();
}

void TkvXMLLineWriter::WriteLine(const String& Line)
{
    FBuffer += Line;
    if (FIndented)
        FBuffer += u"\r\n";
    // Tested after the whole line is added, so the buffer may exceed the limit and text is never
    // cut within a line.
    if (FBuffer.size() > BufferSize)
        Flush();
}

// The tag is left open; the caller adds ">" or "/>".
String TkvXMLLineWriter::StartTag(const String& Name, const String& Text)
{
    if (Text.isEmpty())
        return u'<' + Name;
    return u'<' + Name + (Text.startsWith(u' ') ? String() : QStringLiteral(" ")) + Text;
}

void TkvXMLWriter::WriteHeader()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
}

// Text is written as it stands because it is already escaped. An item without children becomes one
// self-closing tag; otherwise the children are written one level deeper, with two more blanks of
// indentation when it is on.
void TkvXMLWriter::WriteItem(const TkvXMLItem* Item, Integer Depth)
{
    const String indent = FIndented ? String(Depth * 2, u' ') : String();
    if (Item->Count() == 0) {
        WriteLine(indent + StartTag(Item->Name, Item->Text) + QStringLiteral("/>"));
        return;
    }
    WriteLine(indent + StartTag(Item->Name, Item->Text) + u'>');
    for (Integer i = 0; i < Item->Count(); ++i)
        WriteItem(Item->Items(i), Depth + 1);
    WriteLine(indent + QStringLiteral("</") + Item->Name + u'>');
}

// ---------------------------------------------------------------------------

TkvXMLDocument::TkvXMLDocument()
    : FRoot(ObjectToHandle(new TkvXMLItem))
{
}

TkvXMLDocument::~TkvXMLDocument()
{
    // The handle is looked up again, as the root may have been freed elsewhere. Arena is a member
    // and is destroyed after this body, so items it made can still be deleted here.
    TkvXMLItem* root = LiveRoot();
    if (root && !root->Parent())
        delete root;
}

TkvXMLItem* TkvXMLDocument::LiveRoot() const
{
    return static_cast<TkvXMLItem*>(TryHandleToObject(FRoot));
}

TkvXMLItem* TkvXMLDocument::Root() const
{
    if (TkvXMLItem* root = LiveRoot())
        return root;
    auto* root = new TkvXMLItem;
    FRoot = ObjectToHandle(root);
    return root;
}

void TkvXMLDocument::LoadFromStream(TStream* Stream)
{
    TkvXMLItem* root = Root();
    // The old children go before the input is checked, so a bad header leaves the root childless
    // but with its former Name and Text.
    root->Clear();
    TkvXMLReader reader(Stream);
    reader.ReadHeader();
    reader.ReadItem(root);
}

void TkvXMLDocument::SaveToStream(TStream* Stream) const
{
    TkvXMLWriter writer(Stream, IndentOutput);
    writer.WriteHeader();
    writer.WriteItem(Root());
    // Needed even for a small document, since the writer's destructor writes nothing.
    writer.Flush();
}

void TkvXMLDocument::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TkvXMLDocument::SaveToFile(const String& FileName) const
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}
