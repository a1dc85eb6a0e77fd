// Putting one band on the current prepared page: preparing it (data,
// stretching, shifting, measuring), the page break before it, the fit
// test, placing it, and splitting it over pages when it may be split.
#include "zmoEngine.h"

#include "Cleanup.h"
#include "zmoDMPClass.h"

#include <cmath>
#include <map>

namespace {

// Heights are fractional, so a rest that equals the full height is recognised within this margin
// instead of by an exact comparison.
constexpr Extended Tolerance = 0.0001L;

bool IsDataBand(const TzmoBand* Band)
{
    return ObjectCast<TzmoDataBand>(Band) != nullptr;
}

std::vector<TzmoReportComponent*> ObjectsOf(const TzmoBand* Band)
{
    // The list is a copy, so callers can walk it while events or the output add objects to the
    // band or change its object list.
    std::vector<TzmoReportComponent*> list;
    list.reserve(Band->Objects().size());
    for (TzmoComponent* object : Band->Objects())
        if (auto* component = ObjectCast<TzmoReportComponent>(object))
            list.push_back(component);
    return list;
}

Extended BottomOf(const TzmoBand* Band)
{
    Extended bottom = 0;
    for (const TzmoComponent* object : Band->Objects())
        bottom = std::max(bottom, object->GetTop() + object->GetHeight());
    return bottom;
}

// A dot-matrix memo framed at the bottom draws that line in the character
// row below its text.
Extended BottomLineHeight(const TzmoComponent* Object)
{
    const auto* memo = ObjectCast<TzmoDMPMemoView>(Object);
    return memo && memo->GetFrame()->GetTyp().Contains(ftBottom) ? jq1CharY : 0;
}

// The lowest bottom of the band's objects, with the bottom line of a
// dot-matrix memo that ends there.
Extended PreparedBottom(const TzmoBand* Band)
{
    Extended bottom = 0;
    Extended line = 0;
    // Only the object that sets the bottom contributes a line. The comparison is strict, so of
    // several objects ending at the same height the first one decides.
    for (const TzmoComponent* object : Band->Objects())
        if (object->GetTop() + object->GetHeight() > bottom) {
            bottom = object->GetTop() + object->GetHeight();
            line = BottomLineHeight(object);
        }
    return bottom + line;
}

// Objects stretched to the band's height reach its bottom; with
// KeepBottomLine a dot-matrix memo leaves room for its bottom line.
void FitMaxHeight(const TzmoBand* Band, bool KeepBottomLine)
{
    for (TzmoComponent* object : Band->Objects()) {
        auto* stretcheable = ObjectCast<TzmoStretcheable>(object);
        // In a band 100 high, an object with its top at 20 gets a height of 80, less the line if
        // one is kept free.
        if (stretcheable && stretcheable->StretchMode == smMaxHeight)
            stretcheable->SetHeight(Band->GetHeight() - stretcheable->GetTop()
                                    - (KeepBottomLine ? BottomLineHeight(object) : 0));
    }
}

void AlignBottoms(const TzmoBand* Band)
{
    for (TzmoComponent* object : Band->Objects())
        if (auto* view = ObjectCast<TzmoView>(object); view && view->GetAlign() == baBottom)
            view->SetTop(Band->GetHeight() - view->GetHeight());
}

void DetachObjects(TzmoBand* Band)
{
    // Clearing the parent takes the object out of the band's list, which is what ends this loop.
    // The objects stay alive, so the caller must hold them elsewhere to attach them again.
    while (Band->ObjectCount() > 0)
        Band->Objects().back()->SetParent(nullptr);
}

// The state of one split: the objects still to place and the height each
// stretcheable one has left.
struct TSplit {
    TzmoBand* Band;
    std::vector<TzmoComponent*> Pending;
    // Objects already shifted in the current round; an object below two others is thus moved by
    // the first of them only.
    std::vector<TzmoComponent*> Moved;
    // The height still to be output, kept apart because the object's own height is cut to the part
    // on the current page.
    std::map<TzmoComponent*, Extended> SavedHeight;

    // Every pending object below Object that overlaps it horizontally moves
    // down by X, once per round.
    void ShiftBelow(const TzmoComponent* Object, Extended X)
    {
        // The bottom comes from the object's present height. Round cuts a stretcheable object to
        // end at the free space before calling this, so there only objects starting at or below
        // that edge move.
        const Extended bottom = Object->GetTop() + Object->GetHeight();
        for (TzmoComponent* other : Pending) {
            if (other == Object || std::count(Moved.begin(), Moved.end(), other) || other->GetTop() < bottom
                || other->GetLeft() >= Object->GetLeft() + Object->GetWidth()
                || Object->GetLeft() >= other->GetLeft() + other->GetWidth())
                continue;
            other->SetTop(other->GetTop() + X);
            Moved.push_back(other);
        }
    }

    void Place(TzmoComponent* Object) { Object->SetParent(Band); }

    void Remove(size_t Index) { Pending.erase(Pending.begin() + Integer(Index)); }

    // One round over the free space; true when some object was placed.
    bool Round(Extended Free)
    {
        Moved.clear();
        bool placed = false;
        for (size_t i = 0; i < Pending.size();) {
            TzmoComponent* object = Pending[i];
            auto* stretcheable = ObjectCast<TzmoStretcheable>(object);
            // An object that fits whole leaves the pending list, and the index stays as it is
            // because the erase has moved the next object into this slot.
            if (Free >= object->GetTop() + object->GetHeight()) {
                Place(object);
                Remove(i);
                if (stretcheable)
                    stretcheable->DrawPart();
                placed = true;
                continue;
            }
            // A stretcheable object that crosses the edge is cut there, and DrawPart returns the
            // height it could not use. With a saved height of 100, top 30 and 80 free, the part is
            // 50 high; a rest of 5 means 45 were used, and 100 - 50 + 5 = 55 remain for the next
            // page.
            if (stretcheable && object->GetTop() < Free) {
                object->SetHeight(Free - object->GetTop());
                const Extended rest = stretcheable->DrawPart();
                ShiftBelow(object, rest);
                // The whole height came back, so not even one piece fitted: the object moves to
                // the edge uncut and starts at the top of the next page.
                if (std::abs(rest - object->GetHeight()) < Tolerance) {
                    object->SetTop(Free);
                    object->SetHeight(SavedHeight[object]);
                } else {
                    Place(object);
                    SavedHeight[object] = SavedHeight[object] - object->GetHeight() + rest;
                    placed = true;
                }
            } else if (object->GetTop() < Free) {
                // An object that cannot be cut moves down to the edge, and what lies below it
                // moves by the same distance to keep the gaps. With its top at 60 and 80 free,
                // that is 20.
                ShiftBelow(object, Free - object->GetTop());
                object->SetTop(Free);
            }
            ++i;
        }
        return placed;
    }

    // On an empty page on which nothing fitted: the topmost pending object
    // is placed at the top anyway, a stretcheable memo with its next line
    // (clipped to the free space), any other object whole.
    void Force(Extended Free)
    {
        // The iterator is used for the erase further down, so Pending must not change in between.
        // Without this method an object taller than an empty page would move on from page to page
        // without end.
        const auto topmost = std::min_element(Pending.begin(), Pending.end(), [](const auto* a, const auto* b) {
            return a->GetTop() < b->GetTop();
        });
        TzmoComponent* object = *topmost;
        object->SetTop(0);
        auto* memo = ObjectCast<TzmoCustomMemoView>(object);
        if (!memo) {
            Place(object);
            Pending.erase(topmost);
            return;
        }
        Extended height = std::max<Extended>(Free, 1);
        Extended rest = 0;
        // The height doubles until DrawPart uses some of it: with 10 free it tries 10, 20, 40 and
        // so on, up to the limit that ends the loop for a memo that never takes any.
        do {
            object->SetHeight(height);
            rest = memo->DrawPart();
            height *= 2;
        } while (std::abs(rest - object->GetHeight()) < Tolerance && height < 1e7L);
        // If a height of 40 gives a rest of 15, the part used 25. The saved height drops by these
        // 25, while the visible part is clipped to the free space.
        const Extended used = object->GetHeight() - rest;
        SavedHeight[object] = std::max<Extended>(SavedHeight[object] - used, 0);
        object->SetHeight(std::min(used, std::max<Extended>(Free, 0)));
        Place(object);
        // A memo with text left stays pending and goes on with its next part on the following
        // page.
        if (memo->PartText.isEmpty())
            Pending.erase(topmost);
    }
};

} // namespace

// ---------------------------------------------------------------------------

void TzmoEngine::ShowBand(TzmoBand* Band)
{
    if (!Band)
        return;
    // The block opens before the band is output, so that its position lies ahead of the band's own
    // object, and closes after the whole chain of children is out.
    if (Band->KeepChild)
        StartKeep(Band);
    OutputBand(Band);
    TzmoBand* child = Band->GetChild();
    // Visibility is read after the output because the band's events may have changed it.
    if (child && (Band->GetVisible() || Band->PrintChildIfInvisible))
        ShowBand(child);
    if (Band->KeepChild)
        EndKeep(Band);
    if (IsDataBand(Band))
        FAggregates->AddValue(Band, 0);
}

void TzmoEngine::PrepareBand(TzmoBand* Band)
{
    // GetAggregateValue passes this band on, so it must be set before any object fetches its data.
    AggregateBand = Band;
    zmoBuildShiftTree(Band);
    // OutputBand raises the before-print events of a band with vertical bands ahead of running
    // those bands. When Band is the host they are not raised again, and its objects are passed
    // over.
    const bool host = Band == VHostBand;
    if (!host) {
        Report->CurrentObjectName = Band->GetName();
        Band->BeforePrint();
        Report->DoBeforePrint(Band);
    }
    bool grew = false;
    bool onParent = false;
    for (TzmoReportComponent* object : host ? std::vector<TzmoReportComponent*>() : ObjectsOf(Band)) {
        Report->CurrentObjectName = object->GetName();
        // This runs for an invisible band too, because UnprepareBand calls AfterPrint on every
        // object whether or not the band was visible.
        object->BeforePrint();
        if (!Band->GetVisible())
            continue;
        Report->DoBeforePrint(object);
        auto* view = ObjectCast<TzmoView>(object);
        if (object->GetVisible()) {
            object->GetData();
            if (view)
                Report->DoNotifyEvent(object, view->OnAfterData);
        }
        auto* stretcheable = ObjectCast<TzmoStretcheable>(object);
        if (object->GetVisible() && stretcheable && stretcheable->StretchMode != smDontStretch) {
            // Objects only grow here: at height 20, a calculated 35 sets ShiftAmount to 15, while
            // a calculated 12 leaves the object as it is with a ShiftAmount of 0.
            const Extended height = stretcheable->CalcHeight();
            stretcheable->ShiftAmount = 0;
            if (height > stretcheable->GetHeight()) {
                stretcheable->ShiftAmount = height - stretcheable->GetHeight();
                stretcheable->SetHeight(height);
                grew = true;
            }
        }
        if (auto* subreport = ObjectCast<TzmoSubreport>(object); subreport && subreport->PrintOnParent)
            onParent = true;
    }
    if (!Band->GetVisible())
        return;
    // Shifting waits until every object has been measured, since an object's new place depends on
    // the growth of those above it.
    if (grew)
        zmoShiftObjects(Band, 0);
    // This comes before the band is measured, so that what the subreports add to the band counts
    // towards a stretched height.
    if (onParent)
        PrintSubreportsOnParent(Band);
    if (Band->Stretched)
        Band->SetHeight(PreparedBottom(Band));
    Report->CurrentObjectName = Band->GetName();
    Report->DoNotifyEvent(Band, Band->OnAfterCalcHeight);
    // Runs last because OnAfterCalcHeight may still change the band's height.
    FitMaxHeight(Band, true);
}

void TzmoEngine::UnprepareBand(TzmoBand* Band)
{
    const std::vector<TzmoReportComponent*> objects = ObjectsOf(Band);
    if (Band->GetVisible())
        for (TzmoReportComponent* object : objects) {
            Report->CurrentObjectName = object->GetName();
            Report->DoAfterPrint(object);
        }
    for (TzmoReportComponent* object : objects)
        object->AfterPrint();
    Report->CurrentObjectName = Band->GetName();
    Report->DoAfterPrint(Band);
    Band->AfterPrint();
    // Objects from index ObjectMark on were added for the output: with a mark of 5 and 8 objects,
    // the last three are deleted. This must follow the AfterPrint calls, whose list still holds
    // them.
    if (Band->ObjectMark != -1) {
        while (Band->ObjectCount() > std::max(Band->ObjectMark, 0))
            delete Band->Objects().back();
        Band->ObjectMark = -1;
    }
}

void TzmoEngine::OutputBand(TzmoBand* Band)
{
    std::vector<Integer> pageBounds;
    TzmoBand* hostBand = nullptr;
    if (Band->HasVBands) {
        FVHostX = CurX;
        Report->CurrentObjectName = Band->GetName();
        Band->BeforePrint();
        Report->DoBeforePrint(Band);
        RunVerticalBands(Band);
        CurX = 0;
        PreviewPages->AddPageMode = pamAppend;
        // The vertical state is copied because a page break further down can output headers with
        // vertical bands of their own. PlaceBand puts the copies back just before the pieces are
        // shown.
        pageBounds = VPageBounds;
        hostBand = VHostBand;
    }
    if (Band->GetVertical()) {
        ShowVerticalBand(Band);
        return;
    }
    auto* data = ObjectCast<TzmoDataBand>(Band);
    const bool multi = data && data->GetColumns() > 1;
    const bool countsRecords = data || ObjectCast<TzmoGroupHeader>(Band);
    // Data bands and group headers break from their second record on, as LineNo 1 is exempt; other
    // bands break each time. Reprinted headers and bands collected for a parent do not break at
    // all.
    if (!ReprintingHeaders && Band->GetVisible() && Band->StartNewPage && !ParentNullBand
        && (!countsRecords || Band->LineNo != 1)) {
        // ReprintHeader skips this band while the new page opens; otherwise it would appear once
        // as a reprinted header and again by its own output.
        StartNewPageBand = Band;
        if (auto* group = ObjectCast<TzmoGroupHeader>(Band); group && group->ResetPageNumbers)
            PreviewPages->ResetLogicalPageNumber();
        NewPage();
        StartNewPageBand = nullptr;
    }
    PrepareBand(Band);
    // The height is noted now because UnprepareBand restores the band's original bounds.
    Band->PrintedHeight = Band->GetHeight();
    RunThen(
        [&] {
            if (Band->GetVisible())
                PlaceBand(Band, multi, pageBounds, hostBand);
        },
        [&] { UnprepareBand(Band); });
    FAggregates->Reset(Band);
    if (Band->GetVisible())
        PrintSubreports(Band);
}

void TzmoEngine::PlaceBand(TzmoBand* Band, bool Multi, const std::vector<Integer>& PageBounds, TzmoBand* HostBand)
{
    const bool isNull = ObjectCast<TzmoNullBand>(Band);
    // A band in several columns skips the fit test because FinishColumnRow moves its whole row
    // together, and a band going into ParentNullBand is not placed on a page here.
    if (!Multi && !isNull && !ObjectCast<TzmoOverlay>(Band) && FreeSpace() < Band->GetHeight()
        && !ParentNullBand) {
        if (Band->AllowSplit) {
            SplitBand(Band);
            return;
        }
        bool reset = false;
        // A value suppressed as a repeat has to show again at the top of the new page. Its memory
        // is cleared and the band prepared afresh, which may change its text and height.
        for (TzmoComponent* object : Band->Objects())
            if (auto* memo = ObjectCast<TzmoCustomMemoView>(object); memo && memo->SuppressRepeated) {
                memo->ResetLastValue();
                reset = true;
            }
        if (reset) {
            UnprepareBand(Band);
            PrepareBand(Band);
        }
        // The fit is not tested again afterwards, so an unsplittable band taller than an empty
        // page is placed there all the same.
        NewColumn();
    }
    // A null band keeps its place: it carries objects of the page itself.
    if (!isNull) {
        Band->SetLeft(Multi ? Band->GetLeft() + CurX : CurX);
        Band->SetTop(CurY);
    }
    if (ParentNullBand)
        (new TzmoBand(ParentNullBand))->AssignAll(Band);
    else if (Band->HasVBands) {
        VPageBounds = PageBounds;
        VHostBand = HostBand;
        ShowVerticalPieces(Band);
    }
    else if (!ReprintingHeaders || !PreviewPages->BandExists(Band))
        PreviewPages->AddObject(Band);
    // The position advances even when the band was already on the page and not added again, so
    // what follows keeps its place.
    CurY += Band->GetHeight();
}

void TzmoEngine::SplitBand(TzmoBand* Band)
{
    // The full list in its original order, needed to rebuild the band at the end.
    const std::vector<TzmoComponent*> all = Band->Objects();
    TSplit split{Band, {}, {}, {}};
    for (TzmoComponent* object : all) {
        // Subreports are not split: they stay detached during the loop and are output by
        // PrintSubreports once the band is done.
        if (!ObjectCast<TzmoSubreport>(object))
            split.Pending.push_back(object);
        if (auto* stretcheable = ObjectCast<TzmoStretcheable>(object)) {
            stretcheable->InitPart();
            split.SavedHeight[object] = object->GetHeight();
        }
    }
    DetachObjects(Band);
    Extended free = FreeSpace();
    bool freshPage = false;
    while (!split.Pending.empty()) {
        // Forcing waits for a fresh page, since on the first one the lack of room may come only
        // from what was printed before.
        if (!split.Round(free) && freshPage)
            split.Force(free);
        Band->SetHeight(BottomOf(Band));
        // Bottom alignment and full-height stretching need the final height, so they apply to the
        // last part alone.
        if (split.Pending.empty()) {
            AlignBottoms(Band);
            FitMaxHeight(Band, false);
        }
        Band->SetLeft(CurX);
        Band->SetTop(CurY);
        PreviewPages->AddObject(Band);
        if (split.Pending.empty())
            CurY += Band->GetHeight();
        else
            NewColumn();
        DetachObjects(Band);
        // Tops are carried over to the next page: with 80 free on the last one, a top of 130
        // becomes 50. A stretcheable object that began above the edge would turn negative and
        // starts at 0 with its remaining height.
        for (TzmoComponent* object : split.Pending) {
            object->SetTop(object->GetTop() - free);
            if (ObjectCast<TzmoStretcheable>(object)) {
                object->SetTop(std::max<Extended>(object->GetTop(), 0));
                object->SetHeight(split.SavedHeight[object]);
            }
        }
        free = FreeSpace();
        freshPage = true;
        // A cancelled report leaves the loop early, but the objects are still put back below.
        if (Report->GetTerminated())
            break;
    }
    DetachObjects(Band);
    for (TzmoComponent* object : all)
        object->SetParent(Band);
}
