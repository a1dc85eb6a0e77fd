// The script engine's own small XML tree: elements with attributes and
// children, character data dropped, every value in an attribute. It holds
// the language grammars and the intermediate program.
#pragma once

#include "Classes.h"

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

// Reads one document from a UTF-8 stream through a 4096-byte buffer. When
// freed, it leaves the stream just after the last byte it consumed.
class TkvXMLReader : public TObject {
    T_CLASS(TkvXMLReader, TObject)
public:
    explicit TkvXMLReader(TStream* Stream);
    ~TkvXMLReader() override;

    void ReadHeader();
    // Reads an element into Item. False when the tag read ends the list of
    // the parent's children (an end tag or the end of the stream).
    bool ReadItem(TkvXMLItem* Item, Integer Depth = 1);

private:
    bool NextByte(char& C);
    QByteArray ReadTagText();
    void SkipComment();
    void ReadTag(String& AName, String& AText);

    TStream* FStream;
    Int64 FStart;
    Int64 FSize;
    Int64 FPosition; // logical position: the next byte to consume
    QByteArray FBuffer;
    Integer FBufferFill = 0;
    Integer FBufferIndex = 0;
    String FLastTagName;
};

// Writes a document to a stream as UTF-8.
class TkvXMLWriter : public TObject {
    T_CLASS(TkvXMLWriter, TObject)
public:
    TkvXMLWriter(TStream* Stream, bool IndentOutput);
    ~TkvXMLWriter() override;

    void WriteHeader();
    void WriteItem(const TkvXMLItem* Item, Integer Depth = 0);
    void Flush();

private:
    void WriteLine(const String& Line);

    TStream* FStream;
    bool FIndentOutput;
    String FBuffer;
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

// An item's attribute text ('name="value" other="..."'), as both the script's
// and the report's XML trees keep it. Finds the named attribute (ignoring
// case) and gives its value still escaped; false when it is absent.
bool kvXMLFindAttributeValue(const String& Text, const String& Name, String& EscapedValue);
// Replaces the named attribute's value, or adds the pair at the end.
void kvXMLSetAttributeValue(String& Text, const String& Name, const String& EscapedValue);
