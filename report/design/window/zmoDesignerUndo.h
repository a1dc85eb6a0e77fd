// The designer's undo: whole-report snapshots (TzmoUndoBuffer) and the
// designer window's protocol around them (TzmoDesignerUndo).
#pragma once

#include "Classes.h"

#include <memory>
#include <vector>

class TzmoComponent;
class TzmoPictureCache;
class TzmoPictureView;
class TzmoReport;
class TzmoViewTexts;
class TzmoXMLDocument;

// What a restore remade: the whole report, or only the objects in Changed
// (and the children whose order changed there).
struct TzmoRestored {
    bool Whole = true;
    std::vector<TzmoComponent*> Changed;
};

// The designer's undo and redo: each snapshot is a whole saved report.
// Picture views are saved by their ImageIndex only and get their pictures
// back from the picture cache, so snapshots stay small. Snapshots are kept
// until cleared, without a limit. A snapshot takes the texts of the views
// that did not change from the one before it.
class TzmoUndoBuffer : public TObject {
    T_CLASS(TzmoUndoBuffer, TObject)
public:
    explicit TzmoUndoBuffer(TzmoPictureCache* APictureCache);
    ~TzmoUndoBuffer() override;

    Integer UndoCount() const { return Integer(FUndo.size()); }
    Integer RedoCount() const { return Integer(FRedo.size()); }
    void ClearUndo() { Drop(FUndo, FUndo.size()); }
    void ClearRedo() { Drop(FRedo, FRedo.size()); }
    void AddUndo(TzmoReport* Report);
    // As AddUndo, where the views outside Changed changed at most their
    // place or parent since the last snapshot.
    void AddUndo(TzmoReport* Report, const std::vector<TzmoComponent*>& Changed);
    void AddRedo(TzmoReport* Report);
    // Loads the report from the next-to-last undo snapshot and drops the
    // last one; needs at least two undo snapshots.
    void GetUndo(TzmoReport* Report);
    // The last undo snapshot; nil when there is none.
    const TMemoryStream* LastUndo() const { return FUndo.empty() ? nullptr : FUndo.back().get(); }
    // Loads the report from Snapshot, one of the undo snapshots, and drops
    // it and every one after it; nothing when it is no longer listed.
    void GetUndoTo(TzmoReport* Report, const TMemoryStream* Snapshot);
    // As GetUndo, but the last undo snapshot goes onto the redo list
    // instead of being dropped: it is the state the undo leaves. That
    // snapshot holds the report as it is, so only the objects that differ
    // are made anew where they can be.
    TzmoRestored GetUndoKeepingRedo(TzmoReport* Report);
    // Loads the report from the last redo snapshot and drops it; needs one.
    void GetRedo(TzmoReport* Report);
    // As GetRedo, but the redo snapshot goes onto the undo list instead of
    // being dropped: it is the state the redo leaves. Recorded: the last
    // undo snapshot holds the report as it is, so only the objects that
    // differ are made anew where they can be.
    TzmoRestored GetRedoKeepingUndo(TzmoReport* Report, bool Recorded);
    // The bytes all snapshots hold.
    Int64 SnapshotBytes() const;

private:
    using TSnapshots = std::vector<std::unique_ptr<TMemoryStream>>;
    // Changed: nil when any object may have changed.
    void AddSnapshot(TSnapshots& List, TzmoReport* Report, const std::vector<TzmoComponent*>* Changed = nullptr);
    // Current: the snapshot of the report as it is.
    TzmoRestored Restore(TMemoryStream* Snapshot, TzmoReport* Report, TMemoryStream* Current);
    void Reload(TMemoryStream* Snapshot, TzmoReport* Report);
    // Snapshot read: the document kept when it is that snapshot's.
    std::unique_ptr<TzmoXMLDocument> TakeRead(TMemoryStream* Snapshot);
    // Frees the last Count snapshots of List.
    void Drop(TSnapshots& List, std::size_t Count);

    TzmoPictureCache* FPictureCache; // not owned
    // The snapshot the last restore went to, read, for the next restore
    // from or to it (an undo after an undo, a redo, an undo of the next
    // change).
    std::unique_ptr<TzmoXMLDocument> FRead;
    const TMemoryStream* FReadSnapshot = nullptr;
    std::unique_ptr<TzmoViewTexts> FViewTexts;
    TSnapshots FUndo;
    TSnapshots FRedo;
};

// While alive, the picture views write only their ImageIndex, so that a
// saved copy leaves the pictures to the picture cache.
class TImageIndexOnly {
public:
    explicit TImageIndexOnly(std::vector<TzmoPictureView*> Views);
    ~TImageIndexOnly();
    TImageIndexOnly(const TImageIndexOnly&) = delete;
    TImageIndexOnly& operator=(const TImageIndexOnly&) = delete;
    // On: View writes its ImageIndex and not its picture; Off: the reverse.
    static void Switch(TzmoPictureView* View, bool On);

private:
    std::vector<TzmoPictureView*> FViews;
};

// The designer window's use of its undo buffer: every recorded change adds
// a snapshot and clears the redo list, so the last undo snapshot is always
// the report's current state.
class TzmoDesignerUndo {
public:
    explicit TzmoDesignerUndo(TzmoPictureCache* PictureCache);
    TzmoUndoBuffer* Buffer() const { return FBuffer.get(); }

    // A change of Report (or the state it was opened in): its snapshot.
    void Record(TzmoReport* Report);
    // A change of the views in Changed alone, with the others at most
    // moved or given to another parent by the page's layout.
    void Record(TzmoReport* Report, const std::vector<TzmoComponent*>& Changed);
    // A new or opened report: no state before it to go back to.
    void Forget() { FBuffer->ClearUndo(); }
    // Report back to its state before the last change; the state it
    // leaves goes onto the redo list. Needs two undo snapshots. Recorded:
    // the report is still as the last change left it, so its snapshot
    // becomes the redo one; otherwise the report is saved anew for redo
    // and reloaded whole.
    TzmoRestored Undo(TzmoReport* Report, bool Recorded);
    // The last undone change again, recorded as a change: its snapshot
    // goes back onto the undo list. Needs a redo snapshot. Recorded: the
    // report is as the last change or undo left it.
    TzmoRestored Redo(TzmoReport* Report, bool Recorded);
    // Around a script run: BeginRun takes a snapshot and answers it;
    // EndRun puts the report back to that snapshot and drops it, so the
    // run leaves the design as it found it, whatever was recorded since.
    const TMemoryStream* BeginRun(TzmoReport* Report);
    void EndRun(TzmoReport* Report, const TMemoryStream* Start) { FBuffer->GetUndoTo(Report, Start); }

private:
    std::unique_ptr<TzmoUndoBuffer> FBuffer;
};
