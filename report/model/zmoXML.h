// The report engine's XML tree: templates, prepared pages, variable and
// style files and the designer's clipboard. Items keep their attribute text
// unparsed; attributes are read and set on demand. Large trees can move
// subtrees out to a swap file and read them back when needed.
//
// On disk a document is UTF-8; inside, names, attribute texts and values are
// String.
#pragma once

#include "Classes.h"
#include "Variants.h"
#include "kv_xml.h"

#include <QByteArray>
#include <QList>

#include <memory>

// Malformed input: "Invalid file format", in the language of the report's
// texts.
class TzmoInvalidXMLException : public Exception {
    T_CLASS(TzmoInvalidXMLException, Exception)
public:
    using Exception::Exception;
    TzmoInvalidXMLException();
};

// Deepest element nesting the reader accepts; deeper input is refused as
// an invalid file instead of exhausting the stack.
constexpr Integer zmoMaxXMLDepth = 1000;

class TzmoXMLItem : public TObject {
    T_CLASS(TzmoXMLItem, TObject)
public:
    TzmoXMLItem() = default;
    // Clears the item, then takes it out of its parent's list.
    ~TzmoXMLItem() override;

    NativeInt Data = 0;       // free for the item's user
    Int64 Offset = 0;         // start tag's position in the swap stream
    bool InMemory = true;     // the children are in memory
    bool Unloadable = false;  // the item may be moved to the swap stream
    String Name;
    String Text;              // attributes as written, values escaped
    String Value;             // text written between the tags of a childless item

    TzmoXMLItem* Parent() const { return FParent; }
    Integer Count() const { return FItems ? Integer(FItems->size()) : 0; }
    TzmoXMLItem* Items(Integer Index) const;
    TzmoXMLItem* Add();
    // Appends Item as the last child, taking it from its former parent.
    void AddItem(TzmoXMLItem* Item);
    void InsertItem(Integer Index, TzmoXMLItem* Item);
    Integer IndexOf(const TzmoXMLItem* Item) const;
    // Index of the first child named AName, ignoring case; -1 when none.
    Integer Find(const String& AName) const;
    // That child; a new child of that name is appended when there is none.
    TzmoXMLItem* FindItem(const String& AName);
    // The unescaped value of the attribute AName (ignoring case); "" when absent.
    String GetProp(const String& AName) const;
    // Replaces the attribute in place, or appends it.
    void SetProp(const String& AName, const String& AValue);
    // Frees the children; an unloadable item is then no longer in memory.
    void Clear();

private:
    void TakeOut();

    TzmoXMLItem* FParent = nullptr;
    std::unique_ptr<QList<TzmoXMLItem*>> FItems; // made on first use
};

// Reads elements from a stream through the script engine's XML reader, in
// the report's dialect, from the stream's position. When freed it puts the
// stream at its own position.
class TzmoXMLReader : public TkvXMLItemReader<TzmoXMLItem> {
public:
    explicit TzmoXMLReader(TStream* AStream);

    // With partial loading an element carrying ld="0" leaves its children
    // in the stream and becomes unloadable.
    bool PartialLoading = false;

    // Reads the next element from the position, without a header line:
    // with HeadOnly only its start tag, else with its children. At the end
    // of the stream Item stays without a name.
    void ReadRootItem(TzmoXMLItem* Item, bool HeadOnly);

protected:
    [[noreturn]] void RaiseInvalidFormat() const override;
    void ChildrenRead(TzmoXMLItem* Item, Int64 Start) override;
};

// Writes elements as UTF-8 text, flushing every 4096 characters.
class TzmoXMLWriter : public TkvXMLLineWriter {
public:
    // SwapStream, when given, holds the unloaded items, which are written
    // in full.
    TzmoXMLWriter(TStream* AStream, bool AIndented, TStream* ASwapStream = nullptr);

    void WriteHeader();
    // Level counts the blanks of indentation.
    void WriteItem(TzmoXMLItem* Item, Integer Level = 0);

private:
    void WriteElement(const TzmoXMLItem* Item, Integer Level);

    TStream* FSwapStream;
};

class TzmoXMLDocument : public TObject {
    T_CLASS(TzmoXMLDocument, TObject)
public:
    TzmoXMLDocument();
    // Deletes the swap file when the document made one.
    ~TzmoXMLDocument() override;

    bool Indented = false;
    // Folder of the swap file; empty: the program's private temporary folder.
    String SwapFolder;

    TzmoXMLItem* Root() const { return FRoot.get(); }
    TStream* SwapStream() const { return FSwapStream; }
    const String& SwapFileName() const { return FSwapFileName; }
    bool SwapFileCreated() const { return FSwapFileCreated; }

    // Clears the tree and drops the swap stream.
    void Clear();
    // Reads a whole document. Raises TzmoInvalidXMLException for malformed
    // or truncated input. With AllowPartialLoading, items marked ld="0"
    // stay in Stream, which the document then reads them back from: it must
    // outlive the document's use of them.
    void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    // Moves an unloadable item's children out to the swap file.
    void UnloadItem(TzmoXMLItem* Item);
    // Reads an unloaded item's children back.
    void LoadItem(TzmoXMLItem* Item);

private:
    void CreateSwapFile();
    void DropSwapStream();

    std::unique_ptr<TzmoXMLItem> FRoot;
    TStream* FSwapStream = nullptr;
    std::unique_ptr<TStream> FOwnedSwapStream; // the swap file the document made
    String FSwapFileName;
    bool FSwapFileCreated = false;
};

// Escapes line feed, carriage return, double quote, ampersand, "<" and ">"
// as decimal character references.
String zmoStrToXML(const String& Text);
// Resolves decimal character references and "&quot;"; other ampersands and
// an unfinished reference stay as they are. A reference that is no number
// of a Unicode code point raises EConvertError.
String zmoXMLToStr(const String& Text);
// Integers in decimal, reals through FloatToStr, dates through DateToStr,
// Booleans "1"/"0", texts escaped; "" for anything else.
String zmoValueToXML(const Variant& Value);
