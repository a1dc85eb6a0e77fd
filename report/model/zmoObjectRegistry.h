// The palette objects: the report object classes offered for insertion,
// with their pictures and the kinds of page they go on; the model reads an
// object's picture from here, the designer builds its palette from it.
#pragma once

#include "Classes.h"

class TBitmap;

// The Pages bits: the kinds of page an object goes on; the designer reads
// them.
constexpr Byte zmoDataPageBit = 1;
constexpr Byte zmoReportPageBit = 2;
constexpr Byte zmoDialogPageBit = 4;
constexpr Byte zmoDotMatrixPageBit = 8;

class TzmoObjectItem : public TCollectionItem {
    T_CLASS(TzmoObjectItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;

    TClass ClassRef = nullptr; // nil for a category entry
    TBitmap* ButtonBmp = nullptr; // the registrant's
    Integer ButtonImageIndex = -1;
    String ButtonHint;
    String CategoryName;
    Word Flags = 0;
    Byte Pages = 0;
};

class TzmoObjectCollection : public TCollection {
    T_CLASS(TzmoObjectCollection, TCollection)
public:
    TzmoObjectCollection() : TCollection(TzmoObjectItem::StaticClass()) {}
    // Nothing when ClassRef is registered with the same Flags. Registers
    // the class with the class registry; Pages 0 becomes the class's kind.
    void RegisterObject(TClass ClassRef, TBitmap* ButtonBmp, Byte Pages = 0, Integer ImageIndex = -1,
                        Word Flags = 0, const String& CategoryName = String(), const String& ButtonHint = String());
    void RegisterCategory(const String& CategoryName, TBitmap* ButtonBmp, Integer ImageIndex,
                          const String& ButtonHint = String());
    TzmoObjectItem* Items(Integer Index) const { return static_cast<TzmoObjectItem*>(GetItem(Index)); }
    // The first entry of exactly ClassRef; nil when none.
    TzmoObjectItem* Find(TClass ClassRef) const;
};

// The registry, made on first use.
TzmoObjectCollection* zmoObjects();
// Frees the registry with its items (the module's end).
void zmoFreeObjects();
