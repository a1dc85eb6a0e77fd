// The script engine's own small XML tree: elements with attributes and
// children, character data dropped, every value in an attribute. It holds
// the language grammars and the intermediate program.
#pragma once

#include "Classes.h"

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Deepest element nesting the reader accepts. It admits every intermediate
// program the compiler's walker can write (see kvMaxWalkDepth).
constexpr Integer kvMaxXMLDepth = 6100;

class TkvXMLArena;

class TkvXMLItem : public TObject {
    T_CLASS(TkvXMLItem, TObject)
public:
    TkvXMLItem() = default;
    // Frees the children and takes the item out of its parent's list.
    ~TkvXMLItem() override;
    // An item made by an arena leaves its storage to that arena.
    void operator delete(TkvXMLItem* Item, std::destroying_delete_t);

    String Name; // element name as written
    String Text; // raw attribute text, values still escaped
    NativeInt Data = 0; // free slot for the user; copied by Assign only

    TkvXMLItem* Parent() const { return FParent; }
    Integer Count() const { return FCount; }
    TkvXMLItem* Items(Integer Index) const
    {
        if (Index < 0 || Index >= FCount)
            RaiseIndexError(Index);
        return FItems[Index];
    }
    // Makes room for Capacity children, so that adding that many takes no
    // further allocation.
    void ReserveItems(Integer Capacity);
    TkvXMLItem* Add();
    // Appends Item as the last child, taking it from its former parent.
    // Raises EListError when this item is Item or lies inside it.
    void AddItem(TkvXMLItem* Item);
    // Raises EListError for an Index outside 0..Count.
    void InsertItem(Integer Index, TkvXMLItem* Item);
    // Index of the first child named Name, ignoring case; -1 when none.
    Integer Find(const String& AName) const;
    // That child; a new child of that name is added when there is none.
    TkvXMLItem* FindItem(const String& AName);
    TkvXMLItem* Root();
    String GetProp(const String& AName) const;
    void SetProp(const String& AName, const String& Value);
    void Clear();
    void Assign(const TkvXMLItem* Source);

private:
    [[noreturn]] static void RaiseIndexError(Integer Index);
    void TakeOut();
    // This item is Item or one of its descendants.
    bool IsWithin(const TkvXMLItem* Item) const;

    friend class TkvXMLArena;
    TkvXMLArena* FArena = nullptr; // the arena that made the item; nil for one of its own
    TkvXMLItem* FParent = nullptr;
    // The children; an arena's item takes its array from the arena.
    TkvXMLItem** FItems = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
};

// Storage for the many small items of a large document that are made at
// once and freed at once, such as a compiled program: items and their
// attribute texts lie side by side in a few large blocks, which the arena
// gives back when it is destroyed. An item freed earlier leaves its place to
// the next one made. The arena must outlive every item it made.
class TkvXMLArena {
public:
    TkvXMLArena() = default;
    TkvXMLArena(const TkvXMLArena&) = delete;
    TkvXMLArena& operator=(const TkvXMLArena&) = delete;

    // A new item without a parent. Its Text refers to a copy of Text in the
    // arena (a change to it makes a text of its own); Assign copies it out.
    TkvXMLItem* NewItem(const String& Name, QStringView Text);

private:
    friend class TkvXMLItem;
    void* Allocate(std::size_t Size, std::size_t Alignment);
    void Recycle(void* Storage);

    std::vector<std::unique_ptr<std::byte[]>> FBlocks;
    std::size_t FBlockSize = 4096; // doubles with each block, up to a limit
    std::byte* FNext = nullptr;
    std::byte* FEnd = nullptr;
    void* FFreeItems = nullptr; // storage of freed items, each holding the next one's address
};

// What the script's and the report's dialects of XML differ in.
struct TkvXMLDialect {
    Integer MaxDepth; // deepest element nesting accepted
    // A third dash before ">" resets the count, so "--->" does not end a
    // comment; else any two dashes before ">" do.
    bool ThirdDashResetsComment;
    // A blank before a self-closing tag's slash is dropped from the
    // attribute text.
    bool BlankBeforeSlashDropped;
};

// Reads tags from a UTF-8 stream through a 4096-byte buffer, from the
// stream's position; the readers of both XML trees are built on it. When
// freed, it leaves the stream just after the last byte it consumed.
class TkvXMLTagReader {
public:
    TkvXMLTagReader(TStream* Stream, const TkvXMLDialect& Dialect);
    virtual ~TkvXMLTagReader();
    TkvXMLTagReader(const TkvXMLTagReader&) = delete;
    TkvXMLTagReader& operator=(const TkvXMLTagReader&) = delete;

    // Raises the format error when the first tag is no "?xml" header.
    void ReadHeader();
    Int64 Position() const { return FPosition; }

protected:
    // The next tag split at its first blank into the name and the attribute
    // text, one trailing blank dropped; comments are skipped. Both empty
    // when the stream ends outside a tag.
    void ReadTag(String& Name, String& Text);
    // Drops a closing "/" of the name or of the attribute text: the element
    // then has no children. True when there was one.
    bool TakeEmptyElementMark(String& Name, String& Text) const;
    // Raises the reader's error for malformed input: "Invalid file format".
    [[noreturn]] virtual void RaiseInvalidFormat() const;

    const TkvXMLDialect FDialect;

private:
    bool FillBuffer();
    QByteArray ReadTagBytes();
    void SkipComment();

    TStream* FStream;
    Int64 FSize;
    Int64 FPosition; // logical position: the next byte to consume
    QByteArray FBuffer;
    Integer FBufferFill = 0;
    Integer FBufferIndex = 0;
};

// Reads elements with their children into a tree of TItem (an item with
// Name, Text and AddItem, made with new).
template <class TItem>
class TkvXMLItemReader : public TkvXMLTagReader {
public:
    using TkvXMLTagReader::TkvXMLTagReader;

    // Reads an element into Item. False when the tag read ends the list of
    // the parent's children: an end tag (Item keeps its name) or the end of
    // the stream (Item has no name).
    bool ReadItem(TItem* Item, Integer Depth = 1)
    {
        const Int64 start = Position();
        ReadTag(Item->Name, Item->Text);
        if (Item->Name.isEmpty() || Item->Name.startsWith(u'/'))
            return false;
        if (Depth > FDialect.MaxDepth)
            RaiseInvalidFormat();
        if (TakeEmptyElementMark(Item->Name, Item->Text))
            return true;
        for (;;) {
            auto child = std::make_unique<TItem>();
            if (ReadItem(child.get(), Depth + 1)) {
                Item->AddItem(child.release());
                continue;
            }
            if (child->Name.isEmpty())
                FTruncated = true;
            else if (child->Name.compare(u'/' + Item->Name, Qt::CaseInsensitive) != 0)
                RaiseInvalidFormat();
            break;
        }
        ChildrenRead(Item, start);
        return true;
    }
    // True once the stream ended inside an element.
    bool Truncated() const { return FTruncated; }

protected:
    // Item's children have been read; Start is the position of its start tag.
    virtual void ChildrenRead(TItem* Item, Int64 Start) {}

private:
    bool FTruncated = false;
};

// The script's reader: a stream that ends inside elements closes them.
class TkvXMLReader : public TkvXMLItemReader<TkvXMLItem> {
public:
    explicit TkvXMLReader(TStream* Stream);
};

// The line output of both XML trees' writers: UTF-8 text, flushed to the
// stream whenever more than 4096 characters wait.
class TkvXMLLineWriter {
public:
    TkvXMLLineWriter(TStream* Stream, bool Indented);
    virtual ~TkvXMLLineWriter();
    TkvXMLLineWriter(const TkvXMLLineWriter&) = delete;
    TkvXMLLineWriter& operator=(const TkvXMLLineWriter&) = delete;

    void Flush();

protected:
    // With indentation the line ends with carriage return and line feed.
    void WriteLine(const String& Line);
    // "<", the name and the attribute text (a blank before it unless it
    // starts with one), as both writers start a tag.
    static String StartTag(const String& Name, const String& Text);

    const bool FIndented;

private:
    TStream* FStream;
    String FBuffer;
};

// Writes a document to a stream as UTF-8.
class TkvXMLWriter : public TkvXMLLineWriter {
public:
    using TkvXMLLineWriter::TkvXMLLineWriter;

    void WriteHeader();
    void WriteItem(const TkvXMLItem* Item, Integer Depth = 0);
};

class TkvXMLDocument : public TObject {
    T_CLASS(TkvXMLDocument, TObject)
public:
    TkvXMLDocument();
    ~TkvXMLDocument() override;

    // The root item. A root that was freed is replaced by a new empty one;
    // the document frees its root only while it belongs to no other item.
    TkvXMLItem* Root() const;
    bool IndentOutput = false;
    // Makes items for this document's tree, freed with the document.
    TkvXMLArena Arena;

    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName) const;

private:
    TkvXMLItem* LiveRoot() const;

    mutable Integer FRoot; // handle
};

// Escapes line feed, carriage return, double quote, "<" and ">" as numeric
// references; an ampersand that would start a reference becomes "&#38;".
String kvStrToXML(const String& S);
// Resolves numeric references and "&quot;"; other ampersands stay.
String kvXMLToStr(const String& S);

// The escaping both XML trees share: line feed, carriage return, double
// quote, "<", ">" and the ampersands become decimal references, every
// ampersand or only those that would start a reference.
String kvXMLEscape(const String& S, bool EveryAmpersand);
// Resolves decimal references and "&quot;"; other ampersands and an
// unfinished reference stay. A reference that is no number of a Unicode
// code point raises EConvertError; "&#;" is text or raises, as asked.
String kvXMLUnescape(const String& S, bool EmptyReferenceIsText);

// An item's attribute text ('name="value" other="..."'), as both the script's
// and the report's XML trees keep it. Finds the named attribute (ignoring
// case) and gives its value still escaped; false when it is absent.
bool kvXMLFindAttributeValue(const String& Text, const String& Name, String& EscapedValue);
// Replaces the named attribute's value, or adds the pair at the end.
void kvXMLSetAttributeValue(String& Text, const String& Name, const String& EscapedValue);
