// The designer's undo: whole-report snapshots and the window's protocol
// around them.
#include "zmoDesignerUndo.h"

#include "Cleanup.h"
#include "zmoClassRoot.h"
#include "zmoClassViews.h"
#include "zmoPictureCache.h"
#include "zmoSnapshotPatch.h"
#include "zmoXMLSerializer.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace {

std::vector<TzmoPictureView*> PictureViews(const std::vector<TzmoComponent*>& Objects)
{
    std::vector<TzmoPictureView*> views;
    for (TzmoComponent* object : Objects)
        if (auto* view = ObjectCast<TzmoPictureView>(object))
            views.push_back(view);
    return views;
}

} // namespace

// ---------------------------------------------------------------------------
// The views' texts of the last snapshot

// Kept by the views' handles, which are never reused, with what the text
// leaves out (the name, the parent) and its bounds: a text holds while the
// name and the parent are as they were and the view is not among the
// changed ones. A view moved or sized has its bounds' attributes written
// anew in the text kept, unless the report inherits another: there a
// bound equal to the ancestor's is left out.
class TzmoViewTexts : public TzmoItemTextCache {
public:
    // Before a snapshot of a report of ObjectCount objects; Changed nil:
    // every text is made anew.
    void Begin(const std::vector<TzmoComponent*>* Changed, std::size_t ObjectCount);
    // After a restore that handed on the texts read: the report holds
    // ObjectCount objects and none changed.
    void Restored(std::size_t ObjectCount);
    const String* Find(TzmoComponent* Obj) override;
    void Store(TzmoComponent* Obj, const String& Text) override;
    void Clear() { FEntries.clear(); }

private:
    using TBounds = std::array<Extended, 4>;
    struct TEntry {
        String Text;
        String Name;
        const TzmoComponent* Parent = nullptr;
        TBounds Bounds{};
    };
    static TBounds BoundsOf(const TzmoComponent* View);
    // Entry's text with the view's bounds; false where a bound that
    // changed is not in the text or may not be written anew.
    static bool Rebound(TEntry& Entry, TzmoComponent* View);

    std::unordered_map<Integer, TEntry> FEntries;
    std::unordered_set<Integer> FChanged;
    std::size_t FObjectCount = 0;
};

void TzmoViewTexts::Begin(const std::vector<TzmoComponent*>* Changed, std::size_t ObjectCount)
{
    FChanged.clear();
    // A deleted view leaves the views that named it (a memo flowing to
    // it) with a new text.
    const bool deleted = ObjectCount < FObjectCount;
    FObjectCount = ObjectCount;
    if (!Changed || deleted) {
        Clear();
        return;
    }
    for (TzmoComponent* object : *Changed) {
        // Other views may name it: a new name changes their texts too.
        const auto entry = FEntries.find(ObjectToHandle(object));
        if (entry != FEntries.end() && entry->second.Name != object->GetName()) {
            Clear();
            return;
        }
        FChanged.insert(ObjectToHandle(object));
        for (TzmoComponent* child : object->AllObjects())
            FChanged.insert(ObjectToHandle(child));
    }
}

void TzmoViewTexts::Restored(std::size_t ObjectCount)
{
    FChanged.clear();
    FObjectCount = ObjectCount;
}

TzmoViewTexts::TBounds TzmoViewTexts::BoundsOf(const TzmoComponent* View)
{
    return {View->GetLeft(), View->GetTop(), View->GetWidth(), View->GetHeight()};
}

bool TzmoViewTexts::Rebound(TEntry& Entry, TzmoComponent* View)
{
    const TBounds bounds = BoundsOf(View);
    if (bounds == Entry.Bounds)
        return true;
    if (View->Report() && View->Report()->ParentReportObject())
        return false;
    // A value never holds a quote, so ' Left="' starts that attribute.
    static const char16_t* const Attributes[4] = {u" Left=\"", u" Top=\"", u" Width=\"", u" Height=\""};
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        if (bounds[i] == Entry.Bounds[i])
            continue;
        const QStringView attribute(Attributes[i]);
        const qsizetype at = Entry.Text.indexOf(attribute);
        const qsizetype value = at + attribute.size();
        const qsizetype end = at < 0 ? -1 : Entry.Text.indexOf(u'"', value);
        if (end < 0)
            return false;
        Entry.Text.replace(value, end - value, zmoFloatText(bounds[i]));
        Entry.Bounds[i] = bounds[i];
    }
    return true;
}

const String* TzmoViewTexts::Find(TzmoComponent* Obj)
{
    if (!ObjectCast<TzmoView>(Obj))
        return nullptr;
    const Integer handle = ObjectToHandle(Obj);
    if (FChanged.count(handle))
        return nullptr;
    const auto entry = FEntries.find(handle);
    if (entry == FEntries.end() || entry->second.Name != Obj->GetName() || entry->second.Parent != Obj->Parent() ||
        !Rebound(entry->second, Obj))
        return nullptr;
    return &entry->second.Text;
}

void TzmoViewTexts::Store(TzmoComponent* Obj, const String& Text)
{
    if (ObjectCast<TzmoView>(Obj))
        FEntries[ObjectToHandle(Obj)] = {Text, Obj->GetName(), Obj->Parent(), BoundsOf(Obj)};
}

// ---------------------------------------------------------------------------
// Picture views by their ImageIndex

TImageIndexOnly::TImageIndexOnly(std::vector<TzmoPictureView*> Views) : FViews(std::move(Views))
{
    for (TzmoPictureView* view : FViews)
        Switch(view, true);
}

TImageIndexOnly::~TImageIndexOnly()
{
    for (TzmoPictureView* view : FViews)
        Switch(view, false);
}

void TImageIndexOnly::Switch(TzmoPictureView* View, bool On)
{
    View->ImageIndexStored = On;
    View->PictureStored = !On;
}

// ---------------------------------------------------------------------------
// Undo buffer

TzmoUndoBuffer::TzmoUndoBuffer(TzmoPictureCache* APictureCache)
    : FPictureCache(APictureCache), FViewTexts(std::make_unique<TzmoViewTexts>())
{
}

TzmoUndoBuffer::~TzmoUndoBuffer() = default;

void TzmoUndoBuffer::AddSnapshot(TSnapshots& List, TzmoReport* Report, const std::vector<TzmoComponent*>* Changed)
{
    const std::vector<TzmoComponent*> objects = Report->AllObjects();
    FViewTexts->Begin(Changed, objects.size());
    auto snapshot = std::make_unique<TMemoryStream>();
    {
        TImageIndexOnly imageIndexOnly(PictureViews(objects));
        Report->SaveToStream(snapshot.get(), FViewTexts.get());
    }
    List.push_back(std::move(snapshot));
}

void TzmoUndoBuffer::AddUndo(TzmoReport* Report)
{
    AddSnapshot(FUndo, Report);
}

void TzmoUndoBuffer::AddUndo(TzmoReport* Report, const std::vector<TzmoComponent*>& Changed)
{
    AddSnapshot(FUndo, Report, &Changed);
}

void TzmoUndoBuffer::AddRedo(TzmoReport* Report)
{
    AddSnapshot(FRedo, Report);
}

std::unique_ptr<TzmoXMLDocument> TzmoUndoBuffer::TakeRead(TMemoryStream* Snapshot)
{
    if (FRead && FReadSnapshot == Snapshot)
        return std::move(FRead);
    auto document = std::make_unique<TzmoXMLDocument>();
    Snapshot->SetPosition(0);
    document->LoadFromStream(Snapshot);
    return document;
}

void TzmoUndoBuffer::Drop(TSnapshots& List, std::size_t Count)
{
    for (std::size_t i = List.size() - Count; i < List.size(); ++i)
        if (List[i].get() == FReadSnapshot)
            FRead.reset();
    List.resize(List.size() - Count);
}

TzmoRestored TzmoUndoBuffer::Restore(TMemoryStream* Snapshot, TzmoReport* Report, TMemoryStream* Current)
{
    const std::unique_ptr<TzmoXMLDocument> current = TakeRead(Current);
    FRead = TakeRead(Snapshot);
    FReadSnapshot = Snapshot;
    TzmoSnapshotPatch patch(*current, *FRead);
    if (!patch.Applicable()) {
        Reload(Snapshot, Report);
        return {};
    }
    TzmoRestored restored{false, patch.Apply(Report, FViewTexts.get())};
    FViewTexts->Restored(Report->AllObjects().size());
    for (TzmoComponent* object : restored.Changed) {
        std::vector<TzmoComponent*> made = object->AllObjects();
        made.push_back(object);
        for (TzmoPictureView* view : PictureViews(made))
            FPictureCache->GetPicture(view);
    }
    return restored;
}

void TzmoUndoBuffer::Reload(TMemoryStream* Snapshot, TzmoReport* Report)
{
    // Every object is made anew, each from the text the next snapshot
    // takes while the view stays as read.
    Snapshot->SetPosition(0);
    {
        const TRestorer reloading(Report->Reloading, true);
        const TRestorer<TzmoItemTextCache*> texts(Report->LoadTextCache, FViewTexts.get());
        FViewTexts->Clear();
        Report->LoadFromStream(Snapshot);
    }
    const std::vector<TzmoComponent*> objects = Report->AllObjects();
    FViewTexts->Restored(objects.size());
    for (TzmoPictureView* view : PictureViews(objects))
        FPictureCache->GetPicture(view);
}

void TzmoUndoBuffer::GetUndo(TzmoReport* Report)
{
    Reload(FUndo[FUndo.size() - 2].get(), Report);
    Drop(FUndo, 1);
}

void TzmoUndoBuffer::GetUndoTo(TzmoReport* Report, const TMemoryStream* Snapshot)
{
    const auto at = std::find_if(FUndo.begin(), FUndo.end(), [Snapshot](const auto& S) { return S.get() == Snapshot; });
    if (at == FUndo.end())
        return;
    Reload(at->get(), Report);
    Drop(FUndo, std::size_t(FUndo.end() - at));
}

TzmoRestored TzmoUndoBuffer::GetUndoKeepingRedo(TzmoReport* Report)
{
    TzmoRestored restored = Restore(FUndo[FUndo.size() - 2].get(), Report, FUndo.back().get());
    FRedo.push_back(std::move(FUndo.back()));
    FUndo.pop_back();
    return restored;
}

void TzmoUndoBuffer::GetRedo(TzmoReport* Report)
{
    Reload(FRedo.back().get(), Report);
    Drop(FRedo, 1);
}

TzmoRestored TzmoUndoBuffer::GetRedoKeepingUndo(TzmoReport* Report, bool Recorded)
{
    TzmoRestored restored;
    if (Recorded)
        restored = Restore(FRedo.back().get(), Report, FUndo.back().get());
    else
        Reload(FRedo.back().get(), Report);
    FUndo.push_back(std::move(FRedo.back()));
    FRedo.pop_back();
    return restored;
}

Int64 TzmoUndoBuffer::SnapshotBytes() const
{
    Int64 bytes = 0;
    for (const TSnapshots* list : {&FUndo, &FRedo})
        for (const auto& snapshot : *list)
            bytes += snapshot->GetSize();
    return bytes;
}

// ---------------------------------------------------------------------------
// The designer's protocol

TzmoDesignerUndo::TzmoDesignerUndo(TzmoPictureCache* PictureCache)
    : FBuffer(std::make_unique<TzmoUndoBuffer>(PictureCache))
{
}

void TzmoDesignerUndo::Record(TzmoReport* Report)
{
    FBuffer->AddUndo(Report);
    FBuffer->ClearRedo();
}

void TzmoDesignerUndo::Record(TzmoReport* Report, const std::vector<TzmoComponent*>& Changed)
{
    FBuffer->AddUndo(Report, Changed);
    FBuffer->ClearRedo();
}

const TMemoryStream* TzmoDesignerUndo::BeginRun(TzmoReport* Report)
{
    FBuffer->AddUndo(Report);
    return FBuffer->LastUndo();
}

TzmoRestored TzmoDesignerUndo::Undo(TzmoReport* Report, bool Recorded)
{
    if (Recorded)
        return FBuffer->GetUndoKeepingRedo(Report);
    FBuffer->AddRedo(Report);
    FBuffer->GetUndo(Report);
    return {};
}

TzmoRestored TzmoDesignerUndo::Redo(TzmoReport* Report, bool Recorded)
{
    return FBuffer->GetRedoKeepingUndo(Report, Recorded);
}
