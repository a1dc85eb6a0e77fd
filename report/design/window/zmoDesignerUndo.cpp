// The designer's undo: whole-report snapshots and the window's protocol
// around them.
#include "zmoDesignerUndo.h"

#include "Cleanup.h"
#include "zmoClassRoot.h"
#include "zmoClassViews.h"
#include "zmoPictureCache.h"

namespace {

std::vector<TzmoPictureView*> PictureViews(TzmoComponent* Root)
{
    std::vector<TzmoPictureView*> views;
    for (TzmoComponent* object : Root->AllObjects())
        if (auto* view = ObjectCast<TzmoPictureView>(object))
            views.push_back(view);
    return views;
}

} // namespace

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

TzmoUndoBuffer::TzmoUndoBuffer(TzmoPictureCache* APictureCache) : FPictureCache(APictureCache) {}

TzmoUndoBuffer::~TzmoUndoBuffer() = default;

void TzmoUndoBuffer::AddSnapshot(TSnapshots& List, TzmoReport* Report)
{
    auto snapshot = std::make_unique<TMemoryStream>();
    {
        TImageIndexOnly imageIndexOnly(PictureViews(Report));
        Report->SaveToStream(snapshot.get(), true, false);
    }
    List.push_back(std::move(snapshot));
}

void TzmoUndoBuffer::AddUndo(TzmoReport* Report)
{
    AddSnapshot(FUndo, Report);
}

void TzmoUndoBuffer::AddRedo(TzmoReport* Report)
{
    AddSnapshot(FRedo, Report);
}

void TzmoUndoBuffer::Restore(TMemoryStream* Snapshot, TzmoReport* Report)
{
    Snapshot->SetPosition(0);
    {
        const TRestorer reloading(Report->Reloading, true);
        Report->LoadFromStream(Snapshot);
    }
    for (TzmoPictureView* view : PictureViews(Report))
        FPictureCache->GetPicture(view);
}

void TzmoUndoBuffer::GetUndo(TzmoReport* Report)
{
    Restore(FUndo[FUndo.size() - 2].get(), Report);
    FUndo.pop_back();
}

void TzmoUndoBuffer::GetUndoKeepingRedo(TzmoReport* Report)
{
    Restore(FUndo[FUndo.size() - 2].get(), Report);
    FRedo.push_back(std::move(FUndo.back()));
    FUndo.pop_back();
}

void TzmoUndoBuffer::GetRedo(TzmoReport* Report)
{
    Restore(FRedo.back().get(), Report);
    FRedo.pop_back();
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

void TzmoDesignerUndo::Undo(TzmoReport* Report, bool Recorded)
{
    if (Recorded) {
        FBuffer->GetUndoKeepingRedo(Report);
        return;
    }
    FBuffer->AddRedo(Report);
    FBuffer->GetUndo(Report);
}

void TzmoDesignerUndo::Redo(TzmoReport* Report)
{
    FBuffer->GetRedo(Report);
    FBuffer->AddUndo(Report);
}
