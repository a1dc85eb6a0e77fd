#include "zmoClipboard.h"

#include "Clipbrd.h"
#include "zmoClassDialog.h"
#include "zmoDMPClass.h"
#include "zmoDataSets.h"
#include "zmoDesignerUndo.h"
#include "zmoNameIndex.h"
#include "zmoObjectRegistry.h"
#include "zmoPreviewPages.h"
#include "zmoXML.h"
#include "zmoXMLSerializer.h"

#include <QObject>

#include <algorithm>

namespace {

template <class T>
bool Is(TClass Class)
{
    return ClassInheritsFrom(Class, T::StaticClass());
}

// The page's kind as a palette entry's page bit.
Byte PageBit(TzmoPage* Page)
{
    // A dot-matrix page is a report page too: it is asked first.
    const std::pair<TClass, Byte> bits[] = {
        {TzmoDMPPage::StaticClass(), zmoDotMatrixPageBit},
        {TzmoReportPage::StaticClass(), zmoReportPageBit},
        {TzmoDialogPage::StaticClass(), zmoDialogPageBit}};
    for (const auto& [pageClass, bit] : bits)
        if (Page->InheritsFrom(pageClass))
            return bit;
    return zmoDataPageBit;
}

bool IsDataComponent(TClass Class)
{
    return Is<TzmoDataSet>(Class) || Is<TzmoCustomDatabase>(Class);
}

// The objects the designer offers of its own, outside the palette registry.
bool IsBuiltInObject(TClass Class)
{
    for (TClass builtIn : {TzmoMemoView::StaticClass(), TzmoSysMemoView::StaticClass(), TzmoPictureView::StaticClass(),
                           TzmoLineView::StaticClass(), TzmoShapeView::StaticClass(), TzmoSubreport::StaticClass()})
        if (Class == builtIn)
            return true;
    return false;
}

// A class clipboard text may create on Page: a band, a built-in object or
// a palette object (never a report, a page or any other class) that the
// report may hold, and a data component only on a page kind its palette
// entry allows.
bool IsPastableClass(TClass Class, TzmoPage* Page)
{
    if (!Class || !Is<TzmoReportComponent>(Class) || Is<TzmoPage>(Class) || Is<TzmoReport>(Class) ||
        !zmoReportMayHold(Page->Report(), Class))
        return false;
    if (Is<TzmoBand>(Class) || IsBuiltInObject(Class))
        return true;
    TzmoObjectItem* entry = zmoObjects()->Find(Class);
    if (!entry)
        return false;
    return !IsDataComponent(Class) || (entry->Pages & PageBit(Page)) != 0;
}

bool IsDMPObject(TClass Class)
{
    return Is<TzmoDMPMemoView>(Class) || Is<TzmoDMPLineView>(Class) || Is<TzmoDMPCommand>(Class);
}

// What the page's kind allows of an object.
bool PageKindAllows(TzmoPage* Page, TClass Class)
{
    bool allowed = true;
    if (Is<TzmoDialogControl>(Class))
        allowed = !ObjectCast<TzmoReportPage>(Page);
    if (ObjectCast<TzmoDialogPage>(Page))
        allowed = Is<TzmoDialogComponent>(Class) || Is<TzmoDialogControl>(Class);
    if (IsDMPObject(Class))
        allowed = ObjectCast<TzmoDMPPage>(Page) != nullptr;
    if (ObjectCast<TzmoDMPPage>(Page))
        allowed = Is<TzmoBand>(Class) || IsDMPObject(Class);
    const bool dataPageKind = Is<TzmoLineView>(Class) || Is<TzmoMemoView>(Class) || Is<TzmoShapeView>(Class) ||
                              Is<TzmoDialogComponent>(Class);
    if (!dataPageKind && ObjectCast<TzmoDataPage>(Page))
        allowed = false;
    return allowed;
}

// Bands of which a page holds one only.
bool IsUniqueBand(TClass Class)
{
    return Is<TzmoReportTitle>(Class) || Is<TzmoReportSummary>(Class) || Is<TzmoPageHeader>(Class) ||
           Is<TzmoPageFooter>(Class) || Is<TzmoColumnHeader>(Class) || Is<TzmoColumnFooter>(Class);
}

bool PageHasOtherOfClass(TzmoPage* Page, TzmoComponent* Object)
{
    const std::vector<TzmoComponent*> all = Page->AllObjects();
    return std::any_of(all.begin(), all.end(), [&](TzmoComponent* other) {
        return other != Object && other->ClassType() == Object->ClassType();
    });
}

bool NameTakenByOther(TzmoReport* Report, TzmoComponent* Object, const String& Name)
{
    const std::vector<TzmoComponent*> all = Report->AllObjects();
    return std::any_of(all.begin(), all.end(), [&](TzmoComponent* other) {
        return other != Object && other->GetName().compare(Name, Qt::CaseInsensitive) == 0;
    });
}

struct TClipboardElement {
    TClass Class;
    String ClassText; // the class name, a space and the attribute text
    String Name;
};

// The elements after the marker line; raises on malformed text.
std::vector<TClipboardElement> ReadElements(const String& Text)
{
    const auto lineEnd = std::find_if(Text.begin(), Text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    TMemoryStream stream;
    const QByteArray bytes = String(lineEnd, Text.end() - lineEnd).toUtf8();
    stream.Write(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    TzmoXMLReader reader(&stream);
    TzmoXMLItem item;
    std::vector<TClipboardElement> elements;
    for (;;) {
        reader.ReadRootItem(&item, false);
        if (reader.Truncated())
            throw TzmoInvalidXMLException();
        if (item.Name.isEmpty())
            return elements;
        elements.push_back({GetClass(item.Name), item.Name + u' ' + item.Text, item.GetProp(QStringLiteral("Name"))});
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Clipboard

TzmoClipboard::TzmoClipboard(TzmoCustomDesigner* ADesigner, TzmoPictureCache* APictureCache)
    : FDesigner(ADesigner)
    , FPictureCache(APictureCache)
{
    FChangeNotice = Clipboard()->OnChange([this] { ClipboardChanged(); });
    ClipboardChanged();
}

TzmoClipboard::~TzmoClipboard()
{
    QObject::disconnect(FChangeNotice);
}

void TzmoClipboard::ClipboardChanged()
{
    try {
        FPasteAvailable = Clipboard()->HasFormat(CF_TEXT) && Clipboard()->GetAsText().startsWith(Marker());
    } catch (...) {
        FPasteAvailable = false; // another program holds the clipboard
    }
}

String TzmoClipboard::ObjectElement(TzmoComponent* Object, Extended MinLeft, Extended MinTop) const
{
    // The copy is written only: it stays out of the report, whose every
    // insertion and removal would touch all its objects.
    std::unique_ptr<TzmoComponent> copy(ObjectCast<TzmoComponent>(Object->ClassType()->Construct(nullptr)));
    if (auto* picture = ObjectCast<TzmoPictureView>(Object)) {
        {
            TImageIndexOnly imageIndexOnly({picture});
            copy->Assign(picture);
        }
        auto* pictureCopy = static_cast<TzmoPictureView*>(copy.get());
        pictureCopy->ImageIndex = picture->ImageIndex;
        TImageIndexOnly::Switch(pictureCopy, true);
    } else {
        copy->Assign(Object);
    }
    copy->SetLeft(copy->GetLeft() - MinLeft);
    copy->SetTop(Object->AbsTop() - MinTop);
    TzmoXMLSerializer serializer(nullptr);
    serializer.Root = Object->Report();
    return u'<' + Object->ClassName() + QStringLiteral(" Name=\"") + Object->GetName() + u'"' +
           serializer.ObjToXML(copy.get()) + QStringLiteral("/>");
}

void TzmoClipboard::Copy()
{
    TList* selected = FDesigner->SelectedObjects();
    const std::vector<TzmoComponent*> all = FDesigner->Page->AllObjects();
    auto isSelected = [&](TzmoComponent* Object) { return selected->IndexOf(Object) >= 0; };
    Extended minLeft = 100000;
    Extended minTop = 100000;
    for (TzmoComponent* object : all)
        if (isSelected(object)) {
            minLeft = std::min(minLeft, object->AbsLeft());
            minTop = std::min(minTop, object->AbsTop());
        }
    String text = Marker() + QStringLiteral("\n\r");
    for (TzmoComponent* object : all) {
        if (!isSelected(object))
            continue;
        text += ObjectElement(object, minLeft, minTop);
        const auto& children = object->Objects();
        if (ObjectCast<TzmoBand>(object) && std::none_of(children.begin(), children.end(), isSelected))
            for (TzmoComponent* child : children)
                text += ObjectElement(child, minLeft, minTop);
    }
    Clipboard()->SetAsText(text);
}

void TzmoClipboard::Paste()
{
    TzmoReport* report = FDesigner->Report;
    TzmoPage* page = FDesigner->Page;
    TList* objects = FDesigner->Objects();
    TList* selected = FDesigner->SelectedObjects();
    selected->Clear();
    const std::vector<TClipboardElement> elements = ReadElements(Clipboard()->GetAsText());

    std::vector<TzmoComponent*> created;
    std::vector<TzmoBand*> bands;
    TzmoXMLSerializer serializer(nullptr);
    // Names are checked and made for every pasted object: the index keeps
    // that from walking the whole report each time.
    TzmoNameIndexScope names(report);
    try {
        for (const TClipboardElement& element : elements) {
            if (!IsPastableClass(element.Class, page))
                continue;
            auto* object = ObjectCast<TzmoComponent>(serializer.ObjFromClassStr(report, element.ClassText));
            created.push_back(object);
            if ((IsUniqueBand(element.Class) && PageHasOtherOfClass(page, object)) ||
                !PageKindAllows(page, element.Class)) {
                created.pop_back();
                delete object;
                continue;
            }
            if (auto* picture = ObjectCast<TzmoPictureView>(object))
                FPictureCache->GetPicture(picture);
            TzmoComponent* parent = page;
            if (auto* band = ObjectCast<TzmoBand>(object)) {
                bands.push_back(band);
            } else {
                auto inside = std::find_if(bands.rbegin(), bands.rend(), [&](TzmoBand* b) {
                    return b->GetTop() <= object->GetTop() && object->GetTop() < b->GetTop() + b->GetHeight();
                });
                if (inside != bands.rend()) {
                    parent = *inside;
                    object->SetTop(object->GetTop() - parent->GetTop());
                }
            }
            object->SetParent(parent);
            if (element.Name.isEmpty() || NameTakenByOther(report, object, element.Name) ||
                report->ReservedNames.contains(element.Name.toLower()))
                object->CreateUniqueName();
            else
                object->SetName(element.Name);
            object->SetGroupIndex(0);
            objects->Add(object);
            if (parent == page)
                selected->Add(object);
            object->AfterDesignPaste();
        }
    } catch (...) {
        // Text that does not read as objects pastes nothing at all: a half
        // paste would leave the report with what the reader made so far,
        // which no undo step records.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            objects->Remove(*it);
            selected->Remove(*it);
            delete *it;
        }
        throw;
    }
    if (selected->GetCount() == 0)
        selected->Add(page);
}
