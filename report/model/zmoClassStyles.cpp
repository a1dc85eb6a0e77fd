// The report's named styles and its style sheets.
#include "zmoClassStyles.h"
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"

#include "zmoUtils.h"
#include "zmoXML.h"
#include "zmoXMLSerializer.h"

// The item owns its font and frame from the start; SetFont and SetFrame copy into them, so the
// pointers handed out stay the same for the item's life.
TzmoStyleItem::TzmoStyleItem(TCollection* Collection)
    : TCollectionItem(Collection)
    , FFont(std::make_unique<TFont>())
    , FFrame(std::make_unique<TzmoFrame>())
{
    FFont->SetName(QStringLiteral("Arial"));
    FFont->SetSize(10);
    FFont->SetCharset(DEFAULT_CHARSET);
}

TzmoStyleItem::~TzmoStyleItem() = default;

void TzmoStyleItem::PublishProperties(TPropPublisher& p)
{
    p.Add("Name", &TzmoStyleItem::GetName, &TzmoStyleItem::SetName);
    p.Add("Color", &TzmoStyleItem::Color, &TzmoStyleItem::Color).TypeName("TColor");
    p.Add("Font", &TzmoStyleItem::GetFont, &TzmoStyleItem::SetFont);
    p.Add("Frame", &TzmoStyleItem::GetFrame, &TzmoStyleItem::SetFrame);
}

// The name is copied directly, without the duplicate check of SetName. Font and frame are copied
// by content, so two items do not share them. Any other kind of source is left to the base class.
void TzmoStyleItem::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TzmoStyleItem*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FName = source->FName;
    Color = source->Color;
    FFont->Assign(source->FFont.get());
    FFrame->Assign(source->FFrame.get());
}

void TzmoStyleItem::SetName(const String& Value)
{
    if (auto* styles = dynamic_cast<TzmoStyles*>(GetCollection())) {
        TzmoStyleItem* other = styles->Find(Value);
        // Find ignores case, so Title clashes with title. Finding the item itself is allowed,
        // which lets a style change just the case of its own name.
        if (other && other != this)
            throw Exception(QStringLiteral("Duplicate name"));
    }
    FName = Value;
}

// With Style1 and Style3 present the loop stops at Style2. An item outside a TzmoStyles takes
// Style1.
void TzmoStyleItem::CreateUniqueName()
{
    auto* styles = dynamic_cast<TzmoStyles*>(GetCollection());
    for (Integer i = 1;; ++i) {
        const String name = QStringLiteral("Style") + QString::number(i);
        if (!styles || !styles->Find(name)) {
            SetName(name);
            return;
        }
    }
}

TzmoStyles::TzmoStyles(TzmoReport* AReport)
    : TCollection(TzmoStyleItem::StaticClass())
    , FReport(AReport)
{
}

TzmoStyleItem* TzmoStyles::Find(const String& AName) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (SameText(Items(i)->GetName(), AName))
            return Items(i);
    return nullptr;
}

void TzmoStyles::GetList(TStrings* List) const
{
    List->Clear();
    for (Integer i = 0; i < GetCount(); ++i)
        List->Add(Items(i)->GetName());
}

// Adds to the styles already there; LoadFromStream clears first, and a style sheet reads into a
// new set. Child elements not named item are skipped.
void TzmoStyles::ReadItem(TzmoXMLItem* Item)
{
    Name = Item->GetProp(QStringLiteral("Name"));
    TzmoXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < Item->Count(); ++i)
        if (SameText(Item->Items(i)->Name, QStringLiteral("item")))
            serializer.XMLToObj(Item->Items(i)->Text, Add());
}

// The element's own name is left to the caller, since the same content serves as a document's root
// and as a part of a style sheet.
void TzmoStyles::WriteItem(TzmoXMLItem* Item)
{
    Item->SetProp(QStringLiteral("Name"), Name);
    TzmoXMLSerializer serializer(nullptr);
    for (Integer i = 0; i < GetCount(); ++i) {
        TzmoXMLItem* child = Item->Add();
        child->Name = QStringLiteral("item");
        child->Text = serializer.ObjToXML(Items(i));
    }
}

// A document with another root leaves the collection empty, and Apply then takes the style off the
// report's memos.
void TzmoStyles::LoadFromStream(TStream* Stream)
{
    Clear();
    TzmoXMLDocument document;
    document.LoadFromStream(Stream);
    if (SameText(document.Root()->Name, QStringLiteral("style")))
        ReadItem(document.Root());
    Apply();
}

void TzmoStyles::Apply()
{
    if (!FReport)
        return;
    // Setting a memo's own style name again makes it take the style's present values; a name that
    // is not found becomes empty.
    for (TzmoComponent* object : FReport->AllObjects())
        if (auto* memo = dynamic_cast<TzmoCustomMemoView*>(object))
            memo->SetStyle(Find(memo->GetStyle()) ? memo->GetStyle() : String());
}

void TzmoReport::SetStyles(TzmoStyles* Value)
{
    FStyles->Clear();
    if (!Value)
        return;
    FStyles->Assign(Value);
    // The set's name is copied by hand besides its items. With a nil Value the method has ended
    // before this, without Apply, so the memos keep their style names.
    FStyles->Name = Value->Name;
    FStyles->Apply();
}

void TzmoStyles::SaveToStream(TStream* Stream)
{
    TzmoXMLDocument document;
    document.Indented = true;
    document.Root()->Name = QStringLiteral("style");
    WriteItem(document.Root());
    document.SaveToStream(Stream);
}

void TzmoStyles::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TzmoStyles::SaveToFile(const String& FileName)
{
    zmoSaveFileAtomically(FileName, [this](TStream* Stream) { SaveToStream(Stream); });
}

void TzmoStyleSheet::Clear() { FItems.clear(); }

void TzmoStyleSheet::Delete(Integer Index)
{
    // Called for its range check: a bad index raises EListError here, before erase could be given
    // a position outside the list.
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

// The sheet owns the set, and the pointer holds until Delete or Clear, even when the list grows.
// The set has no report, so its Apply does nothing.
TzmoStyles* TzmoStyleSheet::Add() { return FItems.emplace_back(std::make_unique<TzmoStyles>()).get(); }

TzmoStyles* TzmoStyleSheet::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return FItems[size_t(Index)].get();
}

TzmoStyles* TzmoStyleSheet::Find(const String& AName) const
{
    for (const auto& styles : FItems)
        if (SameText(styles->Name, AName))
            return styles.get();
    return nullptr;
}

void TzmoStyleSheet::GetList(TStrings* List) const
{
    List->Clear();
    for (const auto& styles : FItems)
        List->Add(styles->Name);
}

// The sheet is emptied first, so a document whose root is not a stylesheet leaves it empty without
// an error.
void TzmoStyleSheet::LoadFromStream(TStream* Stream)
{
    Clear();
    TzmoXMLDocument document;
    document.LoadFromStream(Stream);
    TzmoXMLItem* root = document.Root();
    if (!SameText(root->Name, QStringLiteral("stylesheet")))
        return;
    for (Integer i = 0; i < root->Count(); ++i)
        if (SameText(root->Items(i)->Name, QStringLiteral("style")))
            Add()->ReadItem(root->Items(i));
}

void TzmoStyleSheet::SaveToStream(TStream* Stream)
{
    TzmoXMLDocument document;
    document.Indented = true;
    document.Root()->Name = QStringLiteral("stylesheet");
    for (const auto& styles : FItems) {
        TzmoXMLItem* item = document.Root()->Add();
        item->Name = QStringLiteral("style");
        // Each set is written just as TzmoStyles::SaveToStream writes its root, so ReadItem serves
        // both formats.
        styles->WriteItem(item);
    }
    document.SaveToStream(Stream);
}

void TzmoStyleSheet::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TzmoStyleSheet::SaveToFile(const String& FileName)
{
    zmoSaveFileAtomically(FileName, [this](TStream* Stream) { SaveToStream(Stream); });
}
