// The report's styles and style sheets.
#pragma once

#include "zmoClassComponent.h"

class TzmoStyleItem : public TCollectionItem {
    T_CLASS(TzmoStyleItem, TCollectionItem)
public:
    explicit TzmoStyleItem(TCollection* Collection);
    ~TzmoStyleItem() override;
    static void PublishProperties(TPropPublisher& p);
    void Assign(TPersistent* Source) override;

    const String& GetName() const { return FName; }
    // Raises "Duplicate name" when another style of the collection has it.
    void SetName(const String& Value);
    // "Style" + the smallest free number from 1.
    void CreateUniqueName();
    TColor Color = clTransparent;
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TzmoFrame* GetFrame() const { return FFrame.get(); }
    void SetFrame(TzmoFrame* Value) { FFrame->Assign(Value); }

private:
    String FName;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TzmoFrame> FFrame;
};

class TzmoStyles : public TCollection {
    T_CLASS(TzmoStyles, TCollection)
public:
    explicit TzmoStyles(TzmoReport* AReport = nullptr);
    TzmoStyleItem* Add() { return static_cast<TzmoStyleItem*>(TCollection::Add()); }
    TzmoStyleItem* Items(Integer Index) const { return static_cast<TzmoStyleItem*>(GetItem(Index)); }
    // Ignoring case; nil when none.
    TzmoStyleItem* Find(const String& AName) const;
    void GetList(TStrings* List) const;
    TzmoReport* Report() const { return FReport; }
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    // Every memo of the report takes its style again, or loses a style
    // the collection does not have.
    void Apply();
    // A "style" element: Name, then one "item" per style.
    void ReadItem(TzmoXMLItem* Item);
    void WriteItem(TzmoXMLItem* Item);

    String Name;

private:
    TzmoReport* FReport;
};

class TzmoStyleSheet : public TObject {
    T_CLASS(TzmoStyleSheet, TObject)
public:
    ~TzmoStyleSheet() override { Clear(); }
    void Clear();
    void Delete(Integer Index);
    TzmoStyles* Add();
    Integer Count() const { return Integer(FItems.size()); }
    TzmoStyles* Items(Integer Index) const;
    TzmoStyles* Find(const String& AName) const;
    void GetList(TStrings* List) const;
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

private:
    std::vector<std::unique_ptr<TzmoStyles>> FItems;
};
