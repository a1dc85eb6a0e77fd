// The prepared-page store: its tree, the alias dictionary, the template
// pages, the operations by which the engine builds pages, page numbering,
// anchors, the outline and page editing.
#include "zmoPreviewPages.h"

#include "Math.h"
#include "zmoClassMemo.h"
#include "zmoNameIndex.h"
#include "zmoPrinter.h"
#include "zmoXMLSerializer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const String PreviewPagesName = QStringLiteral("previewpages");
const String LogicalNumbersName = QStringLiteral("logicalpagenumbers");
const String OutlineName = QStringLiteral("outline");
const String AnchorsName = QStringLiteral("anchors");
const String CuttedName = QStringLiteral("cutted");

Integer IntProp(const TzmoXMLItem* Item, const char* Name)
{
    // An attribute that is absent or not a number reads as 0.
    return StrToIntDef(Item->GetProp(QString::fromLatin1(Name)), 0);
}

// A geometry attribute of a recorded object; Default when it is absent.
Extended FloatProp(const TzmoXMLItem* Item, const char* Name, Extended Default)
{
    const String text = Item->GetProp(QString::fromLatin1(Name));
    return text.isEmpty() ? Default : zmoStrToFloat(text);
}

void SetIntProp(TzmoXMLItem* Item, const char* Name, Int64 Value)
{
    Item->SetProp(QString::fromLatin1(Name), QString::number(Value));
}

TzmoXMLItem* NewItem(TzmoXMLItem* Parent, const String& Text, Integer Page, Integer Top)
{
    TzmoXMLItem* item = Parent->Add();
    item->Name = QStringLiteral("item");
    item->SetProp(QStringLiteral("text"), Text);
    SetIntProp(item, "page", Page);
    SetIntProp(item, "top", Top);
    return item;
}

// Frees the children of Item from index From on.
void DeleteChildrenFrom(TzmoXMLItem* Item, Integer From)
{
    // Frees from the end, so the indexes of the children still to go do not shift; a negative From
    // empties the item. The loop ends only because deleting a child takes it out of its parent's
    // list.
    while (Item->Count() > std::max(From, 0))
        delete Item->Items(Item->Count() - 1);
}

// Moves a branch of the outline to the next page: the item and all below it go one page on and
// shift by the same Delta, so their distances from each other stay as they were.
void ShiftSubtree(TzmoXMLItem* Item, Integer Delta)
{
    SetIntProp(Item, "page", IntProp(Item, "page") + 1);
    SetIntProp(Item, "top", IntProp(Item, "top") + Delta);
    for (Integer i = 0; i < Item->Count(); ++i)
        ShiftSubtree(Item->Items(i), Delta);
}

} // namespace

// ---------------------------------------------------------------------------
// Dictionary

bool TzmoDictionary::TAliasLess::operator()(const String& A, const String& B) const
{
    // Aliases that differ only in case count as the same key.
    return AnsiCompareText(A, B) < 0;
}

TzmoDictionary::TzmoDictionary()
    : FSourcePageNames(std::make_unique<TStringList>())
{
}

TzmoDictionary::~TzmoDictionary() = default;

void TzmoDictionary::Clear()
{
    // FExact holds iterators into FNames, so the two must be emptied together; the runs go too,
    // because they claim numbers as taken that are free again.
    FExact.clear();
    FNames.clear();
    FTakenRuns.clear();
    FSourcePageNames->Clear();
}

void TzmoDictionary::Add(const String& Alias, const String& SourceName, TObject* Object)
{
    // The names map an alias to an index in the source list, which holds the source name and the
    // object. Adding a known alias again points it at the new list entry. The iterator can be kept
    // in FExact because later insertions into the map do not invalidate it.
    const auto entry = FNames.insert_or_assign(Alias, FSourcePageNames->AddObject(SourceName, Object)).first;
    FExact.insert(Alias, entry);
}

TzmoDictionary::TNames::const_iterator TzmoDictionary::Find(const String& Alias) const
{
    // The exact spelling is looked up first, which spares the costlier text comparisons of the
    // ordered map; an alias written in another case is still found by the map.
    const auto exact = FExact.constFind(Alias);
    return exact != FExact.constEnd() ? *exact : FNames.find(Alias);
}

void TzmoDictionary::AddUnique(const String& Base, const String& SourceName, String& Alias, TObject* Object)
{
    Alias = CreateUniqueName(Base);
    Add(Alias, SourceName, Object);
}

String TzmoDictionary::CreateUniqueName(const String& Base) const
{
    TTakenRuns& runs = FTakenRuns[Base];
    auto taken = [&](Integer N) { return runs.count(N) > 0 || FNames.count(Base + QString::number(N)) > 0; };
    // Halving from 10000 finds a taken number near the end of the used ones without testing them
    // all. With b1 to b700 taken it tries 10000, 5000, 2500 and 1250, stops at 625, and the walk
    // from there gives b701. Gaps below the starting number are not filled. With nothing taken it
    // comes down to 1.
    Integer n = 10000;
    while (n > 1 && !taken(n))
        n /= 2;
    return Base + QString::number(FirstFreeNumber(Base, runs, n));
}

// Walks up from N to the first number not in use with Base. An entry in Runs says that its number
// and those after it, up to but not including the stored value, are taken, so a run is crossed in
// one jump. This holds only while no alias is removed singly.
Integer TzmoDictionary::FirstFreeNumber(const String& Base, TTakenRuns& Runs, Integer N) const
{
    std::vector<Integer> crossed;
    Integer n = N;
    for (;;) {
        if (const auto run = Runs.find(n); run != Runs.end()) {
            crossed.push_back(n);
            n = run->second;
        } else if (FNames.count(Base + QString::number(n)) > 0) {
            crossed.push_back(n);
            ++n;
        } else {
            break;
        }
    }
    // Every number crossed now leads straight to the end of the run.
    for (const Integer start : crossed)
        Runs[start] = n;
    return n;
}

TObject* TzmoDictionary::GetObject(const String& Alias) const
{
    const auto it = Find(Alias);
    // Null has two causes: the alias is unknown, or ReplaceTemplatePages found no object for it on
    // the new page.
    return it == FNames.end() ? nullptr : FSourcePageNames->GetObjects(it->second);
}

String TzmoDictionary::GetSourceName(const String& Alias) const
{
    const auto it = Find(Alias);
    return it == FNames.end() ? String() : FSourcePageNames->GetStrings(it->second);
}

QStringList TzmoDictionary::Aliases() const
{
    QStringList list;
    for (const auto& entry : FNames)
        list << entry.first;
    return list;
}

// ---------------------------------------------------------------------------
// Outline

TzmoOutline::TzmoOutline(TzmoCustomPreviewPages* APreviewPages)
    : TzmoCustomOutline(APreviewPages)
{
}

TzmoXMLItem* TzmoOutline::Root() const
{
    return static_cast<TzmoPreviewPages*>(PreviewPages)->Document()->Root()->FindItem(OutlineName);
}

TzmoXMLItem* TzmoOutline::Current()
{
    // No current item means the position was dropped with the old tree, as Clear does; starting
    // again at the root also resets the level counters.
    if (!CurrentItem)
        LevelRoot();
    return CurrentItem;
}

Integer TzmoOutline::ItemCount()
{
    return CurrentItem ? CurrentItem->Count() : 0;
}

void TzmoOutline::AddItem(const String& Text, Integer Top)
{
    // The new item goes below the current one and becomes current itself, so successive calls nest
    // until LevelUp is called. At the depth limit it becomes a sibling of the current item
    // instead, and FLevelsBelow counts the level that was not really opened.
    TzmoXMLItem* parent = Current();
    if (FLevel < zmoMaxOutlineDepth) {
        ++FLevel;
    } else {
        parent = parent->Parent();
        ++FLevelsBelow;
    }
    CurrentItem = NewItem(parent, Text, PreviewPages->CurrentPage, Top);
}

void TzmoOutline::LevelInto(Integer Index)
{
    if (Index < 0 || Index >= ItemCount())
        return;
    CurrentItem = CurrentItem->Items(Index);
    ++FLevel;
    FLevelsBelow = 0;
}

void TzmoOutline::LevelRoot()
{
    CurrentItem = Root();
    FLevel = 0;
    FLevelsBelow = 0;
}

void TzmoOutline::LevelUp()
{
    if (!CurrentItem || CurrentItem == Root() || !CurrentItem->Parent())
        return;
    // Levels that AddItem counted but did not open are taken back first, so that each LevelUp
    // still matches one AddItem. Two items added past the limit need two calls that leave
    // CurrentItem in place; the third moves to the parent.
    if (FLevelsBelow > 0) {
        --FLevelsBelow;
        return;
    }
    CurrentItem = CurrentItem->Parent();
    --FLevel;
}

void TzmoOutline::ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top)
{
    // A bad index leaves Text, Page and Top untouched; a missing or unreadable page or top keeps
    // the value the caller passed in.
    if (Index < 0 || Index >= ItemCount())
        return;
    const TzmoXMLItem* item = CurrentItem->Items(Index);
    Text = item->GetProp(QStringLiteral("text"));
    const String page = item->GetProp(QStringLiteral("page"));
    if (!page.isEmpty())
        Page = StrToIntDef(page, Page);
    const String top = item->GetProp(QStringLiteral("top"));
    if (!top.isEmpty())
        Top = StrToIntDef(top, Top);
}

void TzmoOutline::ShiftFollowingItems(TzmoXMLItem* From, Integer NewTop)
{
    TzmoXMLItem* parent = From ? From->Parent() : nullptr;
    if (!parent)
        return;
    const Integer next = parent->IndexOf(From) + 1;
    if (next <= 0 || next >= parent->Count())
        return;
    TzmoXMLItem* sibling = parent->Items(next);
    // The sibling right after From lands on NewTop and takes its branch along. With its top at 300
    // and NewTop 50 the shift is -250, so a child at 340 ends up at 90.
    ShiftSubtree(sibling, NewTop - IntProp(sibling, "top"));
}

TzmoXMLItem* TzmoOutline::LastItem()
{
    const Integer count = ItemCount();
    return count > 0 ? CurrentItem->Items(count - 1) : nullptr;
}

// ---------------------------------------------------------------------------
// The store

TzmoPreviewPages::TzmoPreviewPages(TzmoReport* AReport)
    : TzmoCustomPreviewPages(AReport)
    , FAliasDictionary(std::make_unique<TzmoDictionary>())
    , FDocument(std::make_unique<TzmoXMLDocument>())
    , FPictureCache(std::make_unique<TzmoPictureCache>())
{
    // The outline has to be in place before Clear, which resets the current item through
    // Outline(). Clear also gives the fresh document its root name and sets CurrentPage to -1.
    SetOutline(new TzmoOutline(this));
    AddPageMode = pamReuse;
    Clear();
}

TzmoPreviewPages::~TzmoPreviewPages()
{
    // Cached pages and templates may refer to each other's objects only
    // through references that read nil once freed.
    ClearPageCache();
    FTemplatePages.clear();
}

TzmoXMLItem* TzmoPreviewPages::Section(const String& Name)
{
    return FDocument->Root()->FindItem(Name);
}

TzmoXMLItem* TzmoPreviewPages::FindSection(const String& Name) const
{
    // Looks without adding anything: a section that is not there yields null, and callers that
    // only read must allow for that.
    const Integer index = FDocument->Root()->Find(Name);
    return index < 0 ? nullptr : FDocument->Root()->Items(index);
}

TzmoXMLItem* TzmoPreviewPages::PagesItem()
{
    return Section(PreviewPagesName);
}

TzmoXMLItem* TzmoPreviewPages::PageElement(Integer Index)
{
    const TzmoXMLItem* pages = FindSection(PreviewPagesName);
    if (!pages || Index < 0 || Index >= pages->Count())
        return nullptr;
    TzmoXMLItem* item = pages->Items(Index);
    // A page may have been unloaded from memory to keep the store small, so its children are
    // brought back before anyone counts or reads them. Code that needs a page's objects should
    // come through here.
    FDocument->LoadItem(item);
    return item;
}

TzmoXMLItem* TzmoPreviewPages::CurrentPageElement()
{
    return PageElement(CurrentPage);
}

bool TzmoPreviewPages::FinalOfDoublePass() const
{
    return Engine && Engine->GetDoublePass() && Engine->FinalPass;
}

Integer TzmoPreviewPages::Count()
{
    const TzmoXMLItem* pages = FindSection(PreviewPagesName);
    return pages ? pages->Count() : 0;
}

void TzmoPreviewPages::Clear()
{
    ClearPageCache();
    PagesChanged();
    FTemplatePages.clear();
    FTemplatesRead = false;
    // The outline's pointer leads into the tree that is about to be cleared, so it is let go
    // first.
    Outline()->CurrentItem = nullptr;
    FDocument->Clear();
    FDocument->Root()->Name = QStringLiteral("preparedreport");
    FDocument->Root()->Text.clear();
    FAliasDictionary->Clear();
    TemplatesChanged();
    FPictureCache->Clear();
    CurrentPage = -1;
    UnflushedSize = 0;
}

void TzmoPreviewPages::ClearPageCache()
{
    FPageCache.clear();
}

void TzmoPreviewPages::Initialize()
{
    // An untrusted template's page cache goes to the program's own
    // temporary folder.
    FDocument->SwapFolder = Report->Sandboxed() ? String() : Report->GetEngineOptions()->TempDir;
    Report->DoProgressStart(ptRunning);
}

void TzmoPreviewPages::Finish()
{
    ClearPageCache();
    // Cuts the link from the template pages to the report's own pages; TemplateIndexOf finds a
    // report page through it, so pages can be matched to templates only until the run ends.
    for (const auto& page : FTemplatePages)
        page->TwinComponent = nullptr;
    Report->DoProgressStop(ptRunning);
}

// ---------------------------------------------------------------------------
// Template pages

TzmoReportPage* TzmoPreviewPages::CopyTemplatePage(TzmoPage* Page)
{
    // The copy gets the runtime class of Page. If that is not a report page, the object is freed
    // here and the result is null; otherwise the caller owns the copy.
    std::unique_ptr<TObject> made(Page->ClassType()->Construct(nullptr));
    auto* copy = ObjectCast<TzmoReportPage>(made.get());
    if (!copy)
        return nullptr;
    made.release();
    copy->Assign(Page);
    copy->SetName(Page->GetName());
    return copy;
}

void TzmoPreviewPages::CopyChildren(TzmoComponent* Source, TzmoComponent* Copy,
                                    std::vector<std::pair<TzmoComponent*, TzmoComponent*>>& Pairs)
{
    for (TzmoComponent* child : Source->Objects()) {
        // An object that is not meant for the preview is left out with everything below it.
        if (!child->ObjectStyle.Contains(csoCopyToPreview))
            continue;
        auto* copy = ObjectCast<TzmoComponent>(child->ClassType()->Construct(Copy));
        if (!copy)
            continue;
        copy->Assign(child);
        if (auto* picture = ObjectCast<TzmoPictureView>(copy)) {
            // Templates carry no picture data: a view on a prepared page gets its picture from the
            // cache by ImageIndex.
            picture->GetPicture()->SetGraphic(nullptr);
            picture->PictureChanged = false;
        }
        copy->SetName(child->GetName());
        // A parent enters Pairs before its children, and EnterTemplateObject numbers the aliases
        // in this order.
        Pairs.emplace_back(child, copy);
        CopyChildren(child, copy, Pairs);
    }
}

void TzmoPreviewPages::EnterTemplateObject(TzmoComponent* Object, TzmoComponent* Copy, Integer PageIndex)
{
    // Object and copy point at each other: WriteObject goes from the report object to the copy to
    // record differences, and BandExists goes from the copy back to the report's band.
    Object->TwinComponent = Copy;
    Copy->TwinComponent = Object;
    // The alias is kept short because it is repeated for every recorded object: "b" and a number
    // for bands, otherwise the first letter of the stem. That letter must be read before
    // SetClassStem replaces the stem. The first band of the first page becomes "b1" with the
    // source name "Page0." and its own name.
    const String base = ObjectCast<TzmoBand>(Copy) ? QStringLiteral("b") : Copy->NameStem().left(1).toLower();
    String alias;
    FAliasDictionary->AddUnique(base, QStringLiteral("Page%1.%2").arg(PageIndex).arg(Copy->GetName()), alias, Copy);
    if (auto* memo = ObjectCast<TzmoCustomMemoView>(Copy)) {
        memo->SetDataSet(nullptr);
        memo->SetDataSetName(String());
        memo->SetDataField(String());
    }
    SetClassStem(Copy);
    Object->AliasName = alias;
    Copy->AliasName = alias;
}

void TzmoPreviewPages::SetClassStem(TzmoComponent* Copy)
{
    // The choice matches WriteObject: objects with csoAliasByClass are recorded with FullDiff and
    // need only the class name here, the others with Diff.
    if (Copy->ObjectStyle.Contains(csoAliasByClass)) {
        Copy->SetNameStem(Copy->ClassName());
    } else {
        TzmoXMLSerializer serializer(nullptr);
        Copy->SetNameStem(serializer.ObjToClassStr(Copy));
    }
}

void TzmoPreviewPages::ReplaceTemplatePages(std::vector<std::unique_ptr<TzmoReportPage>> Pages)
{
    // Pages are matched by position, so a list of another length is refused whole; a null entry
    // keeps the old page.
    if (Pages.size() != FTemplatePages.size())
        return;
    for (size_t i = 0; i < Pages.size(); ++i) {
        if (!Pages[i])
            continue;
        // The link to the report's page must move over before the old template is freed by the
        // next assignment, or TemplateIndexOf would no longer find it.
        Pages[i]->TwinComponent = FTemplatePages[i]->TwinComponent.Get();
        FTemplatePages[i] = std::move(Pages[i]);
        for (TzmoComponent* object : FTemplatePages[i]->AllObjects())
            SetClassStem(object);
    }
    // Each alias names its object by page and name: it now finds the
    // object of that name on the new page, or none when it was deleted.
    std::vector<std::unique_ptr<TzmoNameIndex>> names(FTemplatePages.size());
    TStringList* sources = FAliasDictionary->SourcePageNames();
    for (Integer i = 0; i < sources->GetCount(); ++i) {
        const String source = sources->GetStrings(i);
        const qsizetype dot = source.indexOf(u'.');
        bool ok = false;
        // In "Page12.Memo1" the dot is at 6, so two characters from position 4 give 12 and the
        // rest after the dot gives Memo1. Without a dot or a valid number the alias ends up with
        // no object.
        const Integer index = source.mid(4, dot - 4).toInt(&ok);
        TzmoComponent* object = nullptr;
        if (ok && dot > 0 && index >= 0 && index < TemplateCount()) {
            // Each page's index is built once, when the first alias of that page asks for it.
            if (!names[size_t(index)])
                names[size_t(index)] = std::make_unique<TzmoNameIndex>(TemplatePages(index));
            object = names[size_t(index)]->Find(TemplatePages(index), source.mid(dot + 1));
        }
        sources->SetObjects(i, object);
    }
    // The new objects do not yet know the aliases they took over; WriteObject and the dictionary
    // must agree on them.
    for (const String& alias : FAliasDictionary->Aliases())
        if (auto* object = ObjectCast<TzmoComponent>(FAliasDictionary->GetObject(alias)))
            object->AliasName = alias;
    // The cached pages were built from the old templates, so they must be built anew.
    ClearPageCache();
    PagesChanged();
    TemplatesChanged();
}

QSet<String> TzmoPreviewPages::AliasedNames() const
{
    QSet<String> names;
    const TStringList* sources = FAliasDictionary->SourcePageNames();
    for (Integer i = 0; i < sources->GetCount(); ++i) {
        const String source = sources->GetStrings(i);
        // The page part is dropped and the name lower-cased, so the same name on two pages, or in
        // another case, appears once. A caller has to lower-case a name before looking it up.
        names.insert(source.mid(source.indexOf(u'.') + 1).toLower());
    }
    return names;
}

void TzmoPreviewPages::AddSourceObjects(TzmoPage* Page)
{
    std::unique_ptr<TzmoReportPage> copy(CopyTemplatePage(Page));
    if (!copy)
        return;
    // Copying and entering are two steps: the source names need the template's index, which is
    // settled only once the page has joined the list.
    std::vector<std::pair<TzmoComponent*, TzmoComponent*>> pairs;
    CopyChildren(Page, copy.get(), pairs);
    copy->TwinComponent = Page;
    FTemplatePages.push_back(std::move(copy));
    const Integer index = TemplateCount() - 1;
    for (const auto& [object, twin] : pairs)
        EnterTemplateObject(object, twin, index);
}

void TzmoPreviewPages::AddToSourcePage(TzmoReportComponent* Obj)
{
    if (FTemplatePages.empty())
        return;
    TzmoReportPage* page = FTemplatePages.back().get();
    auto* copy = ObjectCast<TzmoComponent>(Obj->ClassType()->Construct(page));
    if (!copy)
        return;
    copy->Assign(Obj);
    // The object joins a page that already has others, and its source name must lead to it alone,
    // so it gets a name of its own before it is entered.
    copy->CreateUniqueName();
    EnterTemplateObject(Obj, copy, TemplateCount() - 1);
}

Integer TzmoPreviewPages::TemplateIndexOf(const TzmoComponent* ReportPage) const
{
    for (size_t i = 0; i < FTemplatePages.size(); ++i)
        if (FTemplatePages[i]->TwinComponent.Get() == ReportPage)
            return Integer(i);
    return -1;
}

void TzmoPreviewPages::SetPageSize(TzmoPage* ReportPage, Extended Height, Extended Width)
{
    const Integer index = TemplateIndexOf(ReportPage);
    if (index < 0)
        return;
    TzmoReportPage* page = TemplatePages(index);
    page->SetSizeAndDimensions(zmoCustomPaper, Width / jq01cm, Height / jq01cm);
    FTemplateForms.erase(index);
    PagesChanged();
    // A scratch item is used to edit the stem as XML attributes: the stem goes in as its text, the
    // paper properties are set or replaced, and the text is taken back. The stem thus states the
    // same size as the page, read back after it was applied.
    TzmoXMLItem stem;
    stem.Text = page->NameStem();
    stem.SetProp(QStringLiteral("PaperSize"), QString::number(zmoCustomPaper));
    stem.SetProp(QStringLiteral("PaperWidth"), zmoFloatToStr(page->GetPaperWidth()));
    stem.SetProp(QStringLiteral("PaperHeight"), zmoFloatToStr(page->GetPaperHeight()));
    page->SetNameStem(stem.Text);
}

// ---------------------------------------------------------------------------
// Building pages during a run

void TzmoPreviewPages::BeginPass()
{
    // Remembers where the pass begins so that ClearFirstPassPages can return to it. With three
    // pages there and five objects on the last, these are 2 and 5. In an empty store the page is
    // -1 and the object count is not used.
    PassStartPage = Count() - 1;
    if (const TzmoXMLItem* page = PageElement(PassStartPage))
        PassStartObject = page->Count();
    ResetLogicalPageNumber();
}

void TzmoPreviewPages::ClearFirstPassPages()
{
    ClearPageCache();
    PagesChanged();
    if (PassStartPage == -1) {
        TzmoXMLItem* root = FDocument->Root();
        for (Integer i = 0; i < root->Count(); ++i) {
            TzmoXMLItem* child = root->Items(i);
            // Anchors and logical page numbers of the first pass are kept, because the final pass
            // reads from them page numbers and totals that are not known until all pages exist.
            if (child->Name != AnchorsName && child->Name != LogicalNumbersName)
                child->Clear();
        }
        Outline()->CurrentItem = nullptr;
    } else {
        // The pass was added to existing pages: the last of them is cut back to the objects it
        // had, and the pages after it go.
        if (TzmoXMLItem* page = PageElement(PassStartPage))
            DeleteChildrenFrom(page, PassStartObject);
        DeleteChildrenFrom(PagesItem(), PassStartPage + 1);
    }
    // Comes before CurrentPage is set back, since the totals are written from the current page
    // downwards.
    ResetLogicalPageNumber();
    CurrentPage = PassStartPage;
    UnflushedSize = 0;
}

void TzmoPreviewPages::AddPage(TzmoPage* Page)
{
    TzmoXMLItem* pages = PagesItem();
    ApplyMemoryLimit();
    PagesChanged();
    ++CurrentPage;
    // After the engine has stepped back to an earlier page, moving on reuses the page already
    // there; it keeps its logical number and no progress is reported.
    if (CurrentPage < Count() && AddPageMode == pamReuse)
        return;
    TzmoXMLItem* item = pages->Add();
    item->Name = QStringLiteral("page") + QString::number(TemplateIndexOf(Page));
    // Counted with the new page, so the first two pages stay in memory and those from the third on
    // may be unloaded.
    item->Unloadable = Count() > 2;
    Report->DoProgress(ptRunning, CurrentPage + 1);
    AddPageMode = pamReuse;
    // In another mode than pamReuse the position may be in the middle of the store, but the new
    // page stands at its end.
    CurrentPage = Count() - 1;
    IncLogicalPageNumber();
}

void TzmoPreviewPages::WriteObject(TzmoComponent* Obj, TzmoXMLItem* Parent)
{
    // An invisible object hides its children as well, since they are not visited.
    if (!Obj->GetVisible() || !Obj->ObjectStyle.Contains(csoCopyToPreview))
        return;
    TzmoXMLItem* item = Parent->Add();
    // An object with a template twin is recorded by alias and only by what differs from that twin,
    // which keeps pages small. One without a twin has nothing to be compared with and is written
    // by class name with all it needs.
    if (TzmoComponent* source = Obj->TwinComponent) {
        item->Name = Obj->AliasName;
        if (Engine && Engine->GetDoublePass() && !Engine->FinalPass)
            item->Text = Obj->CommonDiff(source);
        else if (source->ObjectStyle.Contains(csoAliasByClass))
            item->Text = Obj->FullDiff(source);
        else
            item->Text = Obj->Diff(source);
    } else {
        item->Name = Obj->ClassName();
        item->Text = Obj->FullDiff(nullptr);
    }
    // A rough measure of what the pages have grown by: characters of name and text plus a fixed
    // share for each item.
    UnflushedSize += Integer(item->Name.size() + item->Text.size() + sizeof(TzmoXMLItem) + 16);
    for (TzmoComponent* child : Obj->Objects())
        WriteObject(child, item);
}

void TzmoPreviewPages::AddObject(TzmoReportComponent* Obj)
{
    if (TzmoXMLItem* page = CurrentPageElement())
        WriteObject(Obj, page);
}

Integer TzmoPreviewPages::CurPageObjectCount()
{
    const TzmoXMLItem* page = CurrentPageElement();
    return page ? page->Count() : 0;
}

void TzmoPreviewPages::CutObjects(Integer FromIndex)
{
    TzmoXMLItem* page = CurrentPageElement();
    if (!page)
        return;
    TzmoXMLItem* cutted = Section(CuttedName);
    const Integer from = std::max(FromIndex, 0);
    // AddItem takes the object out of the page, so the next one moves up to the same index and the
    // loop ends when only the first objects are left.
    while (page->Count() > from)
        cutted->AddItem(page->Items(from));
}

void TzmoPreviewPages::PasteObjects(Extended X, Extended Y)
{
    // Owning the section here removes it from the document on every way out, so a cut can be
    // pasted once, and objects still in it are freed when there is no page to take them.
    std::unique_ptr<TzmoXMLItem> cutted(FindSection(CuttedName));
    if (!cutted)
        return;
    TzmoXMLItem* page = CurrentPageElement();
    if (!page || cutted->Count() == 0)
        return;
    // Read before the loop, which moves the first object away and changes its position. The first
    // object lands on X, Y and the others keep their distance: with tops 500 and 530 and Y 20 they
    // come to 20 and 50.
    const Extended left0 = FloatProp(cutted->Items(0), "l", 0);
    const Extended top0 = FloatProp(cutted->Items(0), "t", 0);
    while (cutted->Count() > 0) {
        TzmoXMLItem* item = cutted->Items(0);
        item->SetProp(QStringLiteral("l"), FloatToStr(FloatProp(item, "l", 0) + X - left0));
        item->SetProp(QStringLiteral("t"), FloatToStr(FloatProp(item, "t", 0) + Y - top0));
        page->AddItem(item);
    }
}

Extended TzmoPreviewPages::GetLastY()
{
    const TzmoXMLItem* page = CurrentPageElement();
    Extended lastY = 0;
    for (Integer i = 0; page && i < page->Count(); ++i) {
        const TzmoXMLItem* item = page->Items(i);
        auto* band = ObjectCast<TzmoBand>(FAliasDictionary->GetObject(item->Name));
        // Page footers and overlays do not take part in the flow of bands, so they do not push the
        // last position down.
        if (!band || ObjectCast<TzmoPageFooter>(band) || ObjectCast<TzmoOverlay>(band))
            continue;
        // A recorded object holds only what differs from its template, so a missing top or height
        // is the template band's. With t at 100, no h and a template height of 20 the band ends at
        // 120.
        lastY = std::max(lastY, FloatProp(item, "t", band->GetTop()) + FloatProp(item, "h", band->GetHeight()));
    }
    return lastY;
}

bool TzmoPreviewPages::BandExists(TzmoBand* Band)
{
    const TzmoXMLItem* page = CurrentPageElement();
    const bool pageFooter = ObjectCast<TzmoPageFooter>(Band);
    const bool columnFooter = ObjectCast<TzmoColumnFooter>(Band);
    for (Integer i = 0; page && i < page->Count(); ++i) {
        auto* source = ObjectCast<TzmoComponent>(FAliasDictionary->GetObject(page->Items(i)->Name));
        if (!source)
            continue;
        // Other bands must be the very same band of the report, but for a page or column footer
        // any footer of that kind counts, so a page does not get a second one.
        if (source->TwinComponent.Get() == Band || (pageFooter && ObjectCast<TzmoPageFooter>(source))
            || (columnFooter && ObjectCast<TzmoColumnFooter>(source)))
            return true;
    }
    return false;
}

void TzmoPreviewPages::AddPicture(TzmoPictureView* Picture)
{
    FPictureCache->AddPicture(Picture);
}

// ---------------------------------------------------------------------------
// Logical page numbers

void TzmoPreviewPages::IncLogicalPageNumber()
{
    // The final pass uses the records of the first one; adding more would break the match between
    // a record's index and its page's index.
    if (FinalOfDoublePass())
        return;
    ++LogicalPageCounter;
    TzmoXMLItem* item = Section(LogicalNumbersName)->Add();
    item->Name = QStringLiteral("page");
    SetIntProp(item, "n", LogicalPageCounter);
}

void TzmoPreviewPages::ResetLogicalPageNumber()
{
    if (FinalOfDoublePass())
        return;
    TzmoXMLItem* numbers = FindSection(LogicalNumbersName);
    // Closes a run of logical pages: going back from the current page, it writes the run's length
    // as the total until it reaches the page numbered 1. After pages 1, 2 and 3 the counter is 3,
    // so all three get 3, and the next page starts at 1. Pages from before this pass are not
    // touched.
    for (Integer i = numbers ? std::min(CurrentPage, numbers->Count() - 1) : -1; i > PassStartPage; --i) {
        TzmoXMLItem* item = numbers->Items(i);
        SetIntProp(item, "t", LogicalPageCounter);
        if (item->GetProp(QStringLiteral("n")) == u"1")
            break;
    }
    LogicalPageCounter = 0;
}

Integer TzmoPreviewPages::GetLogicalPageNo()
{
    const TzmoXMLItem* numbers = FindSection(LogicalNumbersName);
    if (numbers && CurrentPage >= 0 && CurrentPage < numbers->Count())
        return IntProp(numbers->Items(CurrentPage), "n");
    return CurrentPage - PassFirstPage + 1;
}

Integer TzmoPreviewPages::GetLogicalTotalPages()
{
    const TzmoXMLItem* numbers = FindSection(LogicalNumbersName);
    if (numbers && CurrentPage >= 0 && CurrentPage < numbers->Count())
        return IntProp(numbers->Items(CurrentPage), "t");
    return (Engine ? Engine->TotalPages : 0) - PassFirstPage;
}

// ---------------------------------------------------------------------------
// Anchors

void TzmoPreviewPages::AddAnchor(const String& Text)
{
    // The page is stored counting from 0; GetAnchorPage adds the 1 for the reader.
    NewItem(Section(AnchorsName), Text, CurrentPage, Engine ? Integer(Round(Engine->CurY)) : 0);
}

bool TzmoPreviewPages::FindAnchor(const String& Text, Integer& PageIndex, Integer& Top) const
{
    const TzmoXMLItem* anchors = FindSection(AnchorsName);
    // Searches from the end, so of several anchors with the same text the latest wins. In a final
    // pass that is the one just set, while anchors not yet reached are still found from the first
    // pass. Case is ignored.
    for (Integer i = anchors ? anchors->Count() - 1 : -1; i >= 0; --i) {
        const TzmoXMLItem* item = anchors->Items(i);
        if (AnsiCompareText(item->GetProp(QStringLiteral("text")), Text) == 0) {
            PageIndex = IntProp(item, "page");
            Top = IntProp(item, "top");
            return true;
        }
    }
    return false;
}

Integer TzmoPreviewPages::GetAnchorPage(const String& Text)
{
    Integer page = 0;
    Integer top = 0;
    return FindAnchor(Text, page, top) ? page + 1 : 1;
}

Integer TzmoPreviewPages::GetAnchorCur()
{
    const TzmoXMLItem* anchors = FindSection(AnchorsName);
    // The index of the last anchor, or -1 when there is none. Kept as a mark and given to
    // ShiftAnchors as From, it makes just the anchors added after it move.
    return (anchors ? anchors->Count() : 0) - 1;
}

void TzmoPreviewPages::ShiftAnchors(Integer From, Integer NewTop)
{
    TzmoXMLItem* anchors = FindSection(AnchorsName);
    if (!anchors || From + 1 < 0 || From + 1 >= anchors->Count())
        return;
    // The first anchor after From lands on NewTop and the rest keep their distance. With tops 700
    // and 750 and NewTop 40 the shift is -660, giving 40 and 90, one page further on.
    const Integer delta = NewTop - IntProp(anchors->Items(From + 1), "top");
    for (Integer i = From + 1; i < anchors->Count(); ++i) {
        TzmoXMLItem* item = anchors->Items(i);
        SetIntProp(item, "page", IntProp(item, "page") + 1);
        SetIntProp(item, "top", IntProp(item, "top") + delta);
    }
}

// ---------------------------------------------------------------------------
// Page editing

void TzmoPreviewPages::InsertEmptyPage(Integer Index)
{
    if (Index < 0 || Index >= Count())
        return;
    TzmoXMLItem* pages = PagesItem();
    auto* item = new TzmoXMLItem;
    // The name carries the template's index, so the empty page takes the template of the page it
    // is put before. That page and the later ones move up by one.
    item->Name = pages->Items(Index)->Name;
    pages->InsertItem(Index, item);
    ClearPageCache();
    PagesChanged();
}

void TzmoPreviewPages::DeletePage(Integer Index)
{
    // The last remaining page cannot be deleted.
    if (Count() < 2 || Index < 0 || Index >= Count())
        return;
    delete PagesItem()->Items(Index);
    ClearPageCache();
    PagesChanged();
}

void TzmoPreviewPages::ReplacePage(Integer Index, TzmoPage* Page)
{
    TzmoXMLItem* item = PageElement(Index);
    if (!item || !Page)
        return;
    item->Unloadable = false;
    // The old objects go, and the page is then written whole from Page instead of as differences
    // from a template.
    item->Clear();
    item->InMemory = true;
    TzmoXMLSerializer serializer(nullptr);
    serializer.WriteRootComponent(Page, true, item);
    ClearPageCache();
    PagesChanged();
}

void TzmoPreviewPages::AppendReport(TzmoReport* AReport)
{
    TzmoCustomPreviewPages* other = AReport ? AReport->PreviewPages() : nullptr;
    if (!other)
        return;
    // Read once before the loop, so that appending a report to itself does not go on with the
    // pages just added.
    const Integer count = other->Count();
    for (Integer i = 0; i < count; ++i) {
        auto* page = dynamic_cast<TzmoComponent*>(other->GetPage(i));
        if (!page)
            continue;
        TzmoXMLSerializer serializer(nullptr);
        // Each page is written complete, because the aliases of the other report mean nothing in
        // this store's dictionary.
        serializer.WriteRootComponent(page, true, PagesItem()->Add());
    }
    ClearPageCache();
    PagesChanged();
}

// ---------------------------------------------------------------------------

// Building, drawing and printing a page allocates and frees buffers of a
// few hundred kilobytes (page streams, the compressor's state). By default
// the C library maps each anew and hands freed memory straight back to the
// system, so every page pays for fresh pages of memory; these limits keep
// such buffers in the heap for reuse.
static void KeepPageBuffersInHeap()
{
#ifdef __GLIBC__
    // These settings apply to the whole process, not just to the report code: blocks below 32 MB
    // come from the heap, and up to 64 MB of free memory at its top is kept.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void zmoPreviewPagesInitialization()
{
    KeepPageBuffersInHeap();
    // A stand-in a test installed before stays.
    if (!zmoPreviewPagesClass)
        zmoPreviewPagesClass = TzmoPreviewPages::StaticClass();
}
