// Building page objects back from the tree, the page cache, the memory
// limit of a run, and the prepared-report file (".zmq").
//
// A prepared-report file is outside input: everything it names is checked
// before the store takes it. Page elements must name a template page that
// exists, dictionary entries an object name on such a page, pictures must
// be hex; only pages, and bands and views that the store itself writes, are
// ever made from a class name found in it. Of the report it sets only the
// four options the store writes.
#include "zmoPreviewPages.h"

#include "Math.h"
#include "zmoDMPClass.h"
#include "zmoNameIndex.h"
#include "zmoXMLSerializer.h"

#include <map>

namespace {

const String ReportPageClass = QStringLiteral("TzmoReportPage");
const String DMPPageClass = QStringLiteral("TzmoDMPPage");

bool IsCompletePage(const String& Name)
{
    return SameText(Name, ReportPageClass) || SameText(Name, DMPPageClass);
}

bool AllDigits(const String& Text)
{
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number of Digits when it is below Limit; -1 otherwise.
Integer IndexBelow(const String& Digits, Integer Limit)
{
    if (!AllDigits(Digits))
        return -1;
    bool ok = false;
    const qulonglong value = Digits.toULongLong(&ok);
    return ok && value < qulonglong(std::max(Limit, 0)) ? Integer(value) : -1;
}

// The template index of a page element named "page" + digits; -1 when the
// name is none or the index is not below TemplateCount.
Integer TemplateIndexOfElement(const String& Name, Integer TemplateCount)
{
    if (!Name.startsWith(QStringLiteral("page"), Qt::CaseInsensitive))
        return -1;
    return IndexBelow(Name.mid(4), TemplateCount);
}

// A registered class that the store would never write.
bool IsForeignClass(const String& Name)
{
    TClass cls = GetClass(Name);
    return cls && !zmoIsPreparedObjectClass(cls);
}

// Every element below Item names a band or view class.
void CheckTemplateObjects(const TzmoXMLItem* Item)
{
    for (Integer i = 0; i < Item->Count(); ++i) {
        const TzmoXMLItem* child = Item->Items(i);
        if (!zmoIsPreparedObjectClass(GetClass(child->Name)))
            throw TzmoInvalidXMLException();
        CheckTemplateObjects(child);
    }
}

// No element below Item names a class other than a band or view class;
// aliases of the dictionary pass on pages made from templates.
void CheckRecordedObjects(const TzmoXMLItem* Item, const TzmoDictionary* Dictionary)
{
    for (Integer i = 0; i < Item->Count(); ++i) {
        const TzmoXMLItem* child = Item->Items(i);
        if ((!Dictionary || !Dictionary->GetObject(child->Name)) && IsForeignClass(child->Name))
            throw TzmoInvalidXMLException();
        CheckRecordedObjects(child, Dictionary);
    }
}

// Drops the elements below Item that name a class the store never writes.
void DropForeignObjects(TzmoXMLItem* Item)
{
    for (Integer i = Item->Count() - 1; i >= 0; --i) {
        TzmoXMLItem* child = Item->Items(i);
        if (IsForeignClass(child->Name))
            delete child;
        else
            DropForeignObjects(child);
    }
}

TzmoReportPage* NewPageOf(TClass Class)
{
    return Class == TzmoDMPPage::StaticClass() ? new TzmoDMPPage(nullptr) : new TzmoReportPage(nullptr);
}

bool BoolText(const String& Text)
{
    return Text == u"1" || SameText(Text, QStringLiteral("True"));
}

} // namespace

// Decided once per class on a probe object.
bool zmoIsPreparedObjectClass(TClass Class)
{
    static std::map<TClass, bool> known;
    if (!Class)
        return false;
    const auto found = known.find(Class);
    if (found != known.end())
        return found->second;
    bool allowed = false;
    if (ClassInheritsFrom(Class, TzmoBand::StaticClass()) || ClassInheritsFrom(Class, TzmoView::StaticClass())) {
        std::unique_ptr<TObject> probe(Class->Construct(nullptr));
        auto* component = dynamic_cast<TzmoComponent*>(probe.get());
        allowed = component && component->ObjectStyle.Contains(csoCopyToPreview);
    }
    known[Class] = allowed;
    return allowed;
}

bool zmoReportMayHold(const TzmoReport* Report, TClass Class)
{
    return !Report || !Report->PreparedTemplates || zmoIsPreparedObjectClass(Class);
}

// ---------------------------------------------------------------------------
// Building pages

void TzmoPreviewPages::BuildObjects(TzmoXMLItem* Element, TzmoComponent* Parent, TzmoXMLSerializer& Serializer)
{
    for (Integer i = 0; i < Element->Count(); ++i) {
        TzmoXMLItem* child = Element->Items(i);
        auto* source = ObjectCast<TzmoComponent>(FAliasDictionary->GetObject(child->Name));
        TzmoComponent* object = nullptr;
        if (source)
            object = Serializer.ObjFromPrototype(Parent, PrototypeOf(child->Name, source, Serializer), child->Text);
        else if (zmoIsPreparedObjectClass(GetClass(child->Name)))
            object = dynamic_cast<TzmoComponent*>(Serializer.ObjFromClassStr(Parent, child->Name + u' ' + child->Text));
        else
            continue; // neither an alias nor an object class: skipped with its subtree
        if (!object)
            continue;
        if (source)
            object->SetName(source->GetName());
        if (auto* picture = ObjectCast<TzmoPictureView>(object)) {
            const TGraphic* graphic = picture->GetPicture()->GetGraphic();
            if (!graphic || graphic->GetEmpty())
                FPictureCache->GetPicture(picture);
        }
        BuildObjects(child, object, Serializer);
    }
}

const TzmoClassPrototype& TzmoPreviewPages::PrototypeOf(const String& Alias, TzmoComponent* Source,
                                                        TzmoXMLSerializer& Serializer)
{
    std::unique_ptr<TzmoClassPrototype>& prototype = FPrototypes[Alias];
    const String classText = Source->NameStem();
    if (!prototype || prototype->ClassText != classText)
        prototype = Serializer.ReadClassPrototype(classText);
    return *prototype;
}

TzmoXMLItem* TzmoPreviewPages::TemplateForm(Integer Index)
{
    std::unique_ptr<TzmoXMLDocument>& form = FTemplateForms[Index];
    if (!form) {
        TMemoryStream stream;
        TemplatePages(Index)->SaveToStream(&stream, false, true);
        stream.SetPosition(0);
        form = std::make_unique<TzmoXMLDocument>();
        form->LoadFromStream(&stream);
    }
    return form->Root();
}

void TzmoPreviewPages::TemplatesChanged()
{
    FPrototypes.clear();
    FTemplateForms.clear();
}

TzmoPage* TzmoPreviewPages::BuildPage(TzmoXMLItem* Element)
{
    if (IsCompletePage(Element->Name)) {
        std::unique_ptr<TzmoReportPage> page(NewPageOf(GetClass(Element->Name)));
        DropForeignObjects(Element);
        TzmoXMLSerializer serializer(nullptr);
        serializer.ReadRootComponent(page.get(), Element);
        return page.release();
    }
    const Integer index = TemplateIndexOfElement(Element->Name, TemplateCount());
    std::unique_ptr<TzmoReportPage> page(NewPageOf(index < 0 ? nullptr : TemplatePages(index)->ClassType()));
    if (index >= 0) {
        // What page->Assign(TemplatePages(index)) reads, written once.
        TzmoXMLSerializer reader(nullptr);
        reader.ReadRootComponent(page.get(), TemplateForm(index));
    }
    TzmoXMLSerializer serializer(nullptr);
    serializer.Root = page.get();
    BuildObjects(Element, page.get(), serializer);
    return page.release();
}

TzmoComponent* TzmoPreviewPages::GetPage(Integer Index)
{
    if (Count() == 0 || Index < 0 || Index >= Count())
        return nullptr;
    if (!(Engine && Engine->Running)) {
        const auto cached = std::find_if(FPageCache.begin(), FPageCache.end(),
                                         [Index](const auto& entry) { return entry.first == Index; });
        if (cached != FPageCache.end()) {
            std::iter_swap(cached, FPageCache.begin());
            return FPageCache.front().second.get();
        }
    }
    std::unique_ptr<TzmoPage> page(BuildPage(PageElement(Index)));
    page->AlignChildren();
    FPageCache.insert(FPageCache.begin(), {Index, std::move(page)});
    TzmoPage* built = FPageCache.front().second.get();
    TrimPageCache();
    return built;
}

void TzmoPreviewPages::TrimPageCache()
{
    const Integer size = Integer(FPageCache.size());
    if (size <= 1 || size <= Report->GetPreviewOptions()->PagesInCache)
        return;
    const Integer index = FPageCache.back().first;
    const TzmoXMLItem* pages = FindSection(QStringLiteral("previewpages"));
    if (Report->GetEngineOptions()->UseFileCache && pages && index < pages->Count()) {
        TzmoXMLItem* item = pages->Items(index);
        if (item->Unloadable)
            FDocument->UnloadItem(item);
    }
    FPageCache.pop_back();
}

TPoint TzmoPreviewPages::GetPageSize(Integer Index)
{
    if (Index < 0 || Index >= Count())
        return TPoint{0, 0};
    const TzmoXMLItem* item = FindSection(QStringLiteral("previewpages"))->Items(Index);
    const TzmoComponent* page = nullptr;
    const Integer index = TemplateIndexOfElement(item->Name, TemplateCount());
    if (!IsCompletePage(item->Name) && index >= 0)
        page = TemplatePages(index);
    else
        page = GetPage(Index);
    if (!page)
        return TPoint{0, 0};
    return TPoint{Integer(Round(page->GetWidth())), Integer(Round(page->GetHeight()))};
}

void TzmoPreviewPages::ApplyMemoryLimit()
{
    const TzmoEngineOptions* options = Report->GetEngineOptions();
    if (!options->UseFileCache || Int64(UnflushedSize) <= Int64(options->MaxMemSize) * 1048576)
        return;
    TzmoXMLItem* pages = PagesItem();
    for (Integer i = pages->Count() - 2; i >= 0; --i) {
        TzmoXMLItem* item = pages->Items(i);
        if (!item->InMemory)
            break;
        FDocument->UnloadItem(item);
    }
    UnflushedSize = 0;
}

// ---------------------------------------------------------------------------
// The file

void TzmoPreviewPages::SaveToStream(TStream* AStream)
{
    FStream = AStream;
    PagesItem();

    TzmoXMLItem* report = Section(QStringLiteral("report"));
    report->Clear();
    TzmoXMLItem* options = report->Add();
    options->Name = Report->ClassName();
    options->SetProp(QStringLiteral("DotMatrixReport"),
                     Report->DotMatrixReport ? QStringLiteral("1") : QStringLiteral("0"));
    options->SetProp(QStringLiteral("PreviewOptions.OutlineVisible"),
                     Report->GetPreviewOptions()->OutlineVisible ? QStringLiteral("1") : QStringLiteral("0"));
    options->SetProp(QStringLiteral("PreviewOptions.OutlineWidth"),
                     QString::number(Report->GetPreviewOptions()->OutlineWidth));
    options->SetProp(QStringLiteral("ReportOptions.Name"), Report->GetReportOptions()->Name);

    TzmoXMLItem* sources = Section(QStringLiteral("sourcepages"));
    sources->Clear();
    for (const auto& page : FTemplatePages) {
        TzmoXMLItem* source = sources->Add();
        TzmoXMLSerializer serializer(nullptr);
        serializer.WriteRootComponent(page.get(), true, source);
        // The page keeps its name, which the designer shows.
        source->SetProp(QStringLiteral("Name"), page->GetName());
        DropForeignObjects(source);
    }

    TzmoXMLItem* dictionary = Section(QStringLiteral("dictionary"));
    dictionary->Clear();
    for (const String& alias : FAliasDictionary->Aliases()) {
        TzmoXMLItem* item = dictionary->Add();
        item->Name = alias;
        item->SetProp(QStringLiteral("name"), FAliasDictionary->GetSourceName(alias));
    }

    FPictureCache->SaveToXML(Section(QStringLiteral("picturecache")));
    FDocument->SaveToStream(AStream);
}

void TzmoPreviewPages::ReadSourcePages()
{
    TzmoXMLItem* sources = Section(QStringLiteral("sourcepages"));
    for (Integer i = 0; i < sources->Count(); ++i) {
        TzmoXMLItem* child = sources->Items(i);
        CheckTemplateObjects(child);
        std::unique_ptr<TzmoReportPage> page(NewPageOf(GetClass(child->Name)));
        TzmoXMLSerializer serializer(nullptr);
        serializer.ReadRootComponent(page.get(), child);
        for (TzmoComponent* object : page->AllObjects())
            object->SetNameStem(serializer.ObjToClassStr(object));
        FTemplatePages.push_back(std::move(page));
    }
    FTemplatesRead = true;
    sources->Clear();
    DropClashingPageNames();
}

// The designer names the template pages and their objects in one report:
// a page keeps its name only while no other page or object has it.
void TzmoPreviewPages::DropClashingPageNames()
{
    QSet<String> names;
    for (const auto& page : FTemplatePages)
        for (const TzmoComponent* object : page->AllObjects())
            names.insert(object->GetName().toLower());
    for (const auto& page : FTemplatePages) {
        const String name = page->GetName().toLower();
        if (names.contains(name))
            page->SetName(String());
        names.insert(name);
    }
}

void TzmoPreviewPages::ReadDictionary()
{
    const TzmoXMLItem* dictionary = Section(QStringLiteral("dictionary"));
    // Each entry names an object of a template page, or one that the
    // templates no longer have (deleted or renamed after "Show template"):
    // that alias maps to nil, and its elements are built by name alone.
    std::vector<std::unique_ptr<TzmoNameIndex>> names(FTemplatePages.size());
    const auto find = [&](Integer Index, const String& Name) {
        if (!names[Index])
            names[Index] = std::make_unique<TzmoNameIndex>(TemplatePages(Index));
        return names[Index]->Find(TemplatePages(Index), Name);
    };
    for (Integer i = 0; i < dictionary->Count(); ++i) {
        const TzmoXMLItem* item = dictionary->Items(i);
        const String source = item->GetProp(QStringLiteral("name"));
        const qsizetype dot = source.indexOf(u'.');
        if (!source.startsWith(QStringLiteral("Page")) || dot < 0)
            throw TzmoInvalidXMLException();
        const Integer index = IndexBelow(source.mid(4, dot - 4), TemplateCount());
        const String name = source.mid(dot + 1);
        if (index < 0 || name.isEmpty())
            throw TzmoInvalidXMLException();
        FAliasDictionary->Add(item->Name, source, find(index, name));
    }
}

void TzmoPreviewPages::CheckPageElements()
{
    const TzmoXMLItem* pages = PagesItem();
    for (Integer i = 0; i < pages->Count(); ++i) {
        const TzmoXMLItem* page = pages->Items(i);
        const bool complete = IsCompletePage(page->Name);
        if (!complete && TemplateIndexOfElement(page->Name, TemplateCount()) < 0)
            throw TzmoInvalidXMLException();
        CheckRecordedObjects(page, complete ? nullptr : FAliasDictionary.get());
    }
}

void TzmoPreviewPages::ReadReportSection()
{
    const TzmoXMLItem* report = Section(QStringLiteral("report"));
    if (report->Count() == 0)
        return;
    const TzmoXMLItem* options = report->Items(0);
    const auto value = [options](const char* Name) { return options->GetProp(QString::fromLatin1(Name)); };
    TzmoPreviewOptions* preview = Report->GetPreviewOptions();
    Report->DotMatrixReport = BoolText(value("DotMatrixReport"));
    preview->OutlineVisible = BoolText(value("PreviewOptions.OutlineVisible"));
    preview->OutlineWidth = StrToIntDef(value("PreviewOptions.OutlineWidth"), preview->OutlineWidth);
    Report->GetReportOptions()->Name = value("ReportOptions.Name");
}

// The file is read into a store of its own and taken over once it has
// been read whole, where a plain read would empty this store first: a file
// that does not read leaves the pages shown as they were.
void TzmoPreviewPages::LoadFromStream(TStream* AStream, bool AllowPartialLoading)
{
    TzmoPreviewPages loaded(Report);
    loaded.FDocument->SwapFolder = FDocument->SwapFolder;
    loaded.ReadStream(AStream, AllowPartialLoading);
    TakeContents(loaded);
    ReadReportSection();
}

void TzmoPreviewPages::ReadStream(TStream* AStream, bool AllowPartialLoading)
{
    FStream = AStream;
    PartialLoad = AllowPartialLoading;
    try {
        FDocument->LoadFromStream(AStream, AllowPartialLoading);
        if (!SameText(FDocument->Root()->Name, QStringLiteral("preparedreport")))
            throw TzmoInvalidXMLException();
        PagesItem();
        ReadSourcePages();
        ReadDictionary();
        CheckPageElements();
        FPictureCache->LoadFromXML(Section(QStringLiteral("picturecache")));
    } catch (const TzmoInvalidXMLException&) {
        throw;
    } catch (const Exception&) {
        throw TzmoInvalidXMLException();
    }
}

void TzmoPreviewPages::TakeContents(TzmoPreviewPages& From)
{
    Clear();
    std::swap(FDocument, From.FDocument);
    std::swap(FAliasDictionary, From.FAliasDictionary);
    std::swap(FTemplatePages, From.FTemplatePages);
    std::swap(FPictureCache, From.FPictureCache);
    FTemplatesRead = From.FTemplatesRead;
    PartialLoad = From.PartialLoad;
    FStream = From.FStream;
}

void TzmoPreviewPages::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

bool TzmoPreviewPages::LoadFromFile(const String& FileName, bool RaiseIfMissing)
{
    const bool exists = FileExists(FileName);
    if (exists || RaiseIfMissing) {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
        LoadFromStream(&stream, false);
    }
    return exists;
}
