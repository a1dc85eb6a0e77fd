// The band tree and the shift tree.
#include "zmoEngine.h"

#include "zmoClassBands.h"
#include "zmoRes.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr Extended Tolerance = 0.0001L;

// Positions that agree to two decimals are the same position.
Int64 PositionKey(Extended Position)
{
    return std::llround(double(Position) * 100);
}

bool IsDataBand(const TzmoBand* Band)
{
    const Integer kind = Band->BandKindIndex();
    return ObjectCast<TzmoDataBand>(Band) && kind >= 6 && kind <= 11;
}

bool HasDataSet(const TzmoBand* Band)
{
    const auto* data = ObjectCast<TzmoDataBand>(Band);
    return data && data->GetDataSet();
}

void AddError(TStrings* Errors, const char* Key, const TzmoBand* Band)
{
    Errors->Add(zmoResources()->Get(QString::fromLatin1(Key)) + u' ' + Band->GetName());
}

template <class T>
bool Is(const TzmoBand* Band)
{
    return ObjectCast<T>(Band) != nullptr;
}

// Resets the band's run-time links and gives a data band with a row count
// but no dataset its own row dataset.
void PrepareBand(TzmoBand* Band)
{
    zmoBuildShiftTree(Band);
    Band->SubBands.clear();
    Band->Header = nullptr;
    Band->Footer = nullptr;
    Band->Group = nullptr;
    Band->HasVBands = false;
    auto* data = ObjectCast<TzmoDataBand>(Band);
    if (data && !data->GetDataSet() && data->GetRowCount() > 0) {
        data->SetDataSet(data->VirtualDataSet());
        data->VirtualDataSet()->Initialize();
    }
}

// Moves the objects of a horizontal band that lie inside a vertical band
// into that band, with their Left relative to it. Objects an earlier run
// moved stay where they are (a run that does not restore the report leaves
// them there) and still make the band carry vertical bands, or a second run
// would print none of them.
void MoveIntoVerticalBands(TzmoBand* Band, const std::vector<TzmoBand*>& VerticalBands)
{
    for (const TzmoBand* vertical : VerticalBands)
        for (const TzmoComponent* object : vertical->Objects())
            if (object->MovedFromBand.Get() == Band)
                Band->HasVBands = true;
    const std::vector<TzmoComponent*> objects = Band->Objects();
    for (TzmoComponent* object : objects) {
        for (TzmoBand* vertical : VerticalBands) {
            const Extended left = vertical->GetLeft();
            if (object->GetLeft() < left - Tolerance
                || left + vertical->GetWidth() + Tolerance < object->GetLeft() + object->GetWidth())
                continue;
            object->SetParent(vertical);
            object->MovedFromBand = Band;
            object->SetLeft(object->GetLeft() - left);
            Band->HasVBands = true;
            break;
        }
    }
}

// The bands of kinds 4 to 13 by position; a band at the position of one
// earlier in child order takes no part.
std::vector<TzmoBand*> PositionList(const std::vector<TzmoBand*>& Bands, bool Vertical)
{
    std::vector<std::pair<Int64, TzmoBand*>> keyed;
    for (TzmoBand* band : Bands) {
        const Integer kind = band->BandKindIndex();
        if (kind < 4 || kind > 13)
            continue;
        const Int64 key = PositionKey(Vertical ? band->GetLeft() : band->GetTop());
        if (std::none_of(keyed.begin(), keyed.end(), [key](const auto& entry) { return entry.first == key; }))
            keyed.emplace_back(key, band);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TzmoBand*> list;
    for (const auto& entry : keyed)
        list.push_back(entry.second);
    return list;
}

void AttachGroups(std::vector<TzmoBand*>& List, TStrings* Errors)
{
    for (size_t i = 0; i < List.size();) {
        TzmoBand* header = List[i];
        if (!Is<TzmoGroupHeader>(header)) {
            ++i;
            continue;
        }
        size_t next = i;
        while (next < List.size() && Is<TzmoGroupHeader>(List[next]))
            header->SubBands.push_back(List[next++]);
        while (next < List.size() && !IsDataBand(List[next]))
            ++next;
        if (next < List.size()) {
            List[next]->Group = header;
            i = next + 1;
        } else {
            AddError(Errors, "enUnconnGroup", header);
            i = List.size();
        }
    }
    for (size_t i = 0; i < List.size();) {
        if (!Is<TzmoGroupFooter>(List[i])) {
            ++i;
            continue;
        }
        size_t h = i;
        while (h > 0 && !Is<TzmoGroupHeader>(List[h - 1]))
            --h;
        if (h == 0) {
            ++i;
            continue;
        }
        List[h - 1]->Footer = List[i];
        List.erase(List.begin() + Integer(i));
        List.erase(List.begin() + Integer(h - 1));
        i = h - 1;
    }
    std::erase_if(List, [&](TzmoBand* band) {
        if (Is<TzmoGroupFooter>(band))
            AddError(Errors, "enUnconnGFooter", band);
        return Is<TzmoGroupHeader>(band) || Is<TzmoGroupFooter>(band);
    });
}

void AttachHeadersAndFooters(std::vector<TzmoBand*>& List, TStrings* Errors)
{
    std::vector<TzmoBand*> taken;
    for (size_t i = 0; i < List.size(); ++i) {
        if (!IsDataBand(List[i]))
            continue;
        if (i > 0 && Is<TzmoHeader>(List[i - 1]) && !std::count(taken.begin(), taken.end(), List[i - 1])) {
            List[i]->Header = List[i - 1];
            taken.push_back(List[i - 1]);
        }
        if (i + 1 < List.size() && Is<TzmoFooter>(List[i + 1])) {
            List[i]->Footer = List[i + 1];
            taken.push_back(List[i + 1]);
        }
    }
    std::erase_if(List, [&](TzmoBand* band) {
        if (!Is<TzmoHeader>(band) && !Is<TzmoFooter>(band))
            return false;
        if (!std::count(taken.begin(), taken.end(), band))
            AddError(Errors, "enUnconnHeader", band);
        return true;
    });
}

// Takes the details of Band out of List from From on: entries of the next
// kind down to the first entry of Band's kind or above.
void NestDetails(TzmoBand* Band, std::vector<TzmoBand*>& List, size_t From)
{
    const Integer kind = Band->BandKindIndex();
    size_t i = From;
    while (i < List.size()) {
        TzmoBand* entry = List[i];
        const Integer entryKind = entry->BandKindIndex();
        if (entryKind <= kind)
            return;
        if (entryKind != kind + 1) {
            ++i;
            continue;
        }
        List.erase(List.begin() + Integer(i));
        if (HasDataSet(entry))
            Band->SubBands.push_back(entry);
        if (!Is<TzmoDataBand6>(entry))
            NestDetails(entry, List, i);
    }
}

// The objects that may stand between an object A and the later objects of
// the order: those clear of A vertically. Each waits as pending until no
// later object starts above its bottom; from then on it stands between A
// and every later object, and its inner horizontal extent (the extent an
// overlap must reach into, less the tolerance at both ends) joins the
// settled extents.
class TBlockers {
public:
    TBlockers(const std::deque<TzmoRectArea>& Areas, bool CanSettle)
        : FAreas(Areas)
        , FCanSettle(CanSettle)
    {
    }

    void Consider(size_t K, const TzmoRectArea& Above)
    {
        const TzmoRectArea& area = FAreas[K];
        if (area.InterceptsY(Above))
            return;
        FPending.insert(K);
        if (FCanSettle)
            FByBottom.emplace(area.Bottom - zmoTolerance, K);
    }

    // Settles the pending objects that no object from here on starts above
    // the bottom of; true when any did.
    bool Settle(Extended LeastTopAhead)
    {
        bool settled = false;
        while (!FByBottom.empty() && !(LeastTopAhead < FByBottom.top().first)) {
            const size_t k = FByBottom.top().second;
            FByBottom.pop();
            FPending.erase(k);
            AddInner(FAreas[k].Left + zmoTolerance, FAreas[k].Right - zmoTolerance);
            settled = true;
        }
        return settled;
    }

    // True when an object before Before stands between A and Below, whose
    // common horizontal extent with A is Overlap.
    bool Block(const TzmoRectArea& Below, size_t Before, const TzmoRectArea& Overlap) const
    {
        for (const size_t k : FPending) {
            if (k >= Before)
                break;
            if (!FAreas[k].InterceptsY(Below) && FAreas[k].InterceptsX(Overlap))
                return true;
        }
        // The settled extent reaching furthest right among those starting
        // left of the overlap's right end.
        auto stair = FStairs.lower_bound(Overlap.Right);
        return stair != FStairs.begin() && std::prev(stair)->second > Overlap.Left;
    }

    // The widest gap the settled extents leave inside (Low, High), 0 when
    // none; nothing when they leave its ends open.
    std::optional<Extended> WidestGap(Extended Low, Extended High) const
    {
        auto run = FUnion.upper_bound(Low);
        if (run == FUnion.begin() || !(std::prev(run)->second > Low))
            return std::nullopt;
        --run;
        Extended widest = 0;
        for (Extended reach = run->second; reach < High; reach = run->second) {
            if (++run == FUnion.end() || !(run->first < High))
                return std::nullopt;
            widest = std::max(widest, run->first - reach);
        }
        return widest;
    }

private:
    void AddInner(Extended Low, Extended High)
    {
        AddStair(Low, High);
        if (Low < High)
            AddToUnion(Low, High);
    }

    // Keeps only the extents that no other starts left of and reaches past,
    // so that the reach grows with the start.
    void AddStair(Extended Low, Extended High)
    {
        auto next = FStairs.upper_bound(Low);
        if (next != FStairs.begin() && std::prev(next)->second >= High)
            return;
        FStairs[Low] = High;
        next = FStairs.upper_bound(Low);
        while (next != FStairs.end() && next->second <= High)
            next = FStairs.erase(next);
    }

    // Merges the open extent with those it overlaps.
    void AddToUnion(Extended Low, Extended High)
    {
        auto run = FUnion.upper_bound(Low);
        if (run != FUnion.begin() && std::prev(run)->second > Low)
            --run;
        while (run != FUnion.end() && run->first < High) {
            Low = std::min(Low, run->first);
            High = std::max(High, run->second);
            run = FUnion.erase(run);
        }
        FUnion.emplace(Low, High);
    }

    const std::deque<TzmoRectArea>& FAreas;
    const bool FCanSettle;
    std::set<size_t> FPending;
    std::priority_queue<std::pair<Extended, size_t>, std::vector<std::pair<Extended, size_t>>, std::greater<>>
        FByBottom;
    std::map<Extended, Extended> FStairs;
    std::map<Extended, Extended> FUnion;
};

// The objects of the order found by their horizontal extent: the next
// object from a place in the order on that overlaps an area horizontally,
// in about as many steps as the order has levels of halves. Each node of a
// tree of halves of the order keeps the least left and the greatest right
// of its objects; a node none of whose objects can reach into the area is
// passed over whole.
class TOverlapIndex {
public:
    // The objects for which Take answers true; the others are never found.
    template <class TTake>
    TOverlapIndex(const std::deque<TzmoRectArea>& Areas, TTake&& Take)
        : FCount(Areas.size())
    {
        while (FLeaves < FCount)
            FLeaves *= 2;
        FLeast.assign(2 * FLeaves, std::numeric_limits<Extended>::infinity());
        FMost.assign(2 * FLeaves, -std::numeric_limits<Extended>::infinity());
        for (size_t i = 0; i < FCount; ++i)
            if (Take(Areas[i])) {
                FLeast[FLeaves + i] = Areas[i].Left;
                FMost[FLeaves + i] = Areas[i].Right;
            }
        for (size_t node = FLeaves; node-- > 1;) {
            FLeast[node] = std::min(FLeast[2 * node], FLeast[2 * node + 1]);
            FMost[node] = std::max(FMost[2 * node], FMost[2 * node + 1]);
        }
    }

    // The first object from From on that Area overlaps horizontally (its
    // InterceptsX), or the count of objects.
    size_t Next(size_t From, const TzmoRectArea& Area) const
    {
        if (From >= FCount)
            return FCount;
        const size_t found = Find(1, 0, FLeaves, From, Area.Left + zmoTolerance, Area.Right - zmoTolerance);
        return std::min(found, FCount);
    }

private:
    // An object overlaps the area when it starts before High and ends after
    // Low, as InterceptsX measures.
    size_t Find(size_t Node, size_t Begin, size_t End, size_t From, Extended Low, Extended High) const
    {
        if (End <= From || !(FLeast[Node] < High && FMost[Node] > Low))
            return FCount;
        if (End - Begin == 1)
            return Begin;
        const size_t middle = Begin + (End - Begin) / 2;
        const size_t found = Find(2 * Node, Begin, middle, From, Low, High);
        return found < FCount ? found : Find(2 * Node + 1, middle, End, From, Low, High);
    }

    size_t FCount;
    size_t FLeaves = 1;
    std::vector<Extended> FLeast; // the least left of a node's objects
    std::vector<Extended> FMost;  // the greatest right
};

// Links every object of a band, sorted by top, to the objects directly
// below it: C below A when they do not overlap vertically, A's top is above
// C's, they overlap horizontally, and no object between them in the order
// overlaps neither of them vertically while overlapping their common
// horizontal extent.
//
// Only the objects A overlaps horizontally can be linked below it or stand
// between it and another: A scans those of the later objects once, and
// stops as soon as the settled objects cover its extent so that no later
// object could slip through. In a page of rows an object scans about its
// own column of the two rows below it, however many objects stand over
// each other there.
class TShiftLinks {
public:
    explicit TShiftLinks(const std::vector<TzmoReportComponent*>& Objects)
        : FObjects(Objects)
        , FAreas(Objects.begin(), Objects.end())
        , FOverlaps(FAreas, [](const TzmoRectArea&) { return true; })
        , FFlatOverlaps(FAreas, IsFlat)
    {
        const size_t count = FAreas.size();
        FSameTopEnd.assign(count, count);
        for (size_t a = count - 1; a-- > 0;)
            FSameTopEnd[a] = FAreas[a + 1].Top == FAreas[a].Top ? FSameTopEnd[a + 1] : a + 1;
        FSameRowsStart.assign(count, 0);
        for (size_t c = 1; c < count; ++c) {
            const TzmoRectArea& before = FAreas[c - 1];
            const TzmoRectArea& here = FAreas[c];
            const bool sameRows = before.Top == here.Top && before.Bottom == here.Bottom && here.InterceptsY(here);
            FSameRowsStart[c] = sameRows ? FSameRowsStart[c - 1] : c;
        }
        FLeastTopFrom.assign(count + 1, std::numeric_limits<Extended>::infinity());
        FLeastWidthFrom.assign(count + 1, std::numeric_limits<Extended>::infinity());
        for (size_t i = count; i-- > 0;) {
            FLeastTopFrom[i] = std::min(FLeastTopFrom[i + 1], FAreas[i].Top);
            FLeastWidthFrom[i] = std::min(FLeastWidthFrom[i + 1], FAreas[i].Right - FAreas[i].Left);
        }
        FCanSettle = std::all_of(FAreas.begin(), FAreas.end(), [](const TzmoRectArea& area) {
            return IsPlainPosition(area.Left) && IsPlainPosition(area.Top) && IsPlainPosition(area.Right)
                   && IsPlainPosition(area.Bottom);
        });
    }

    void Build()
    {
        for (size_t a = 0; a < FAreas.size(); ++a)
            LinkBelow(a);
    }

private:
    // Settling orders positions and measures gaps between them: only finite
    // positions of a page's magnitude keep that exact.
    static bool IsPlainPosition(Extended Value) { return std::abs(Value) < 1e9L; }

    // An object so low that another at its top can lie clear of it, below
    // or above.
    static bool IsFlat(const TzmoRectArea& Area) { return !(Area.Top < Area.Bottom - zmoTolerance); }

    void LinkBelow(size_t A)
    {
        const size_t runEnd = FSameTopEnd[A];
        if (runEnd == FAreas.size())
            return;
        const TzmoRectArea& above = FAreas[A];
        TBlockers blockers(FAreas, FCanSettle);
        // At A's own top only flat objects lie clear of A, unless A is flat.
        const bool flatAbove = !(above.Bottom > above.Top + zmoTolerance);
        const TOverlapIndex& atTop = flatAbove ? FOverlaps : FFlatOverlaps;
        for (size_t k = atTop.Next(A + 1, above); k < runEnd; k = atTop.Next(k + 1, above))
            blockers.Consider(k, above);
        for (size_t c = FOverlaps.Next(runEnd, above); c < FAreas.size(); c = FOverlaps.Next(c + 1, above)) {
            if (blockers.Settle(FLeastTopFrom[c]) && NothingSlipsThrough(above, blockers, c))
                return;
            const TzmoRectArea& below = FAreas[c];
            if (!above.InterceptsY(below) && above.Top < below.Top && above.InterceptsX(below)) {
                const TzmoRectArea overlap(qMax(above.Left, below.Left), 0, qMin(above.Right, below.Right), 0);
                if (!blockers.Block(below, FSameRowsStart[c], overlap))
                    FObjects[A]->AddLinkedObject(FObjects[c]);
            }
            blockers.Consider(c, above);
        }
    }

    // True when every object from From on that overlaps Above horizontally
    // meets a settled extent: the settled extents cover Above's inner extent
    // but for gaps narrower than any of those objects.
    bool NothingSlipsThrough(const TzmoRectArea& Above, const TBlockers& Blockers, size_t From) const
    {
        const Extended low = Above.Left + zmoTolerance;
        const Extended high = Above.Right - zmoTolerance;
        const Extended narrowest = FLeastWidthFrom[From];
        if (!(low < high) || narrowest < 0)
            return false;
        const std::optional<Extended> gap = Blockers.WidestGap(low, high);
        return gap && narrowest > *gap + GapMargin;
    }

    // What the rounding of a gap's and a width's subtractions can differ by.
    static constexpr Extended GapMargin = 1e-6L;

    const std::vector<TzmoReportComponent*>& FObjects;
    const std::deque<TzmoRectArea> FAreas; // a deque, as areas do not move
    const TOverlapIndex FOverlaps;
    const TOverlapIndex FFlatOverlaps;     // the flat objects alone
    std::vector<size_t> FSameTopEnd;       // the end of the run of objects at A's top
    std::vector<size_t> FSameRowsStart;    // the start of the run of objects on C's very rows
    std::vector<Extended> FLeastTopFrom;
    std::vector<Extended> FLeastWidthFrom;
    bool FCanSettle = false;
};

// The objects linked below Top, directly or through others, each after
// every object it is linked below.
std::vector<TzmoReportComponent*> ObjectsBelow(TzmoReportComponent* Top)
{
    struct TStep {
        TzmoReportComponent* Object;
        std::vector<TzmoComponent*> Linked;
        size_t Next = 0;
    };
    std::vector<TzmoReportComponent*> finished; // each after all linked below it
    std::unordered_set<const TzmoComponent*> seen{Top};
    std::vector<TStep> path;
    path.push_back({Top, Top->LinkedObjects()});
    while (!path.empty()) {
        TStep& step = path.back();
        if (step.Next == step.Linked.size()) {
            if (step.Object != Top)
                finished.push_back(step.Object);
            path.pop_back();
            continue;
        }
        auto* below = ObjectCast<TzmoReportComponent>(step.Linked[step.Next++]);
        if (below && seen.insert(below).second)
            path.push_back({below, below->LinkedObjects()});
    }
    return {finished.rbegin(), finished.rend()};
}

} // namespace

void zmoBuildBandTree(TzmoReportPage* Page, bool Vertical, TStrings* Errors)
{
    Page->AlignChildren();
    std::vector<TzmoBand*>& masters = Vertical ? Page->VMasterBands : Page->MasterBands;
    masters.clear();
    std::vector<TzmoBand*> bands;
    std::vector<TzmoBand*> verticalBands;
    for (TzmoComponent* object : Page->Objects()) {
        auto* band = ObjectCast<TzmoBand>(object);
        if (!band)
            continue;
        if (band->GetVertical())
            verticalBands.push_back(band);
        if (band->GetVertical() == Vertical)
            bands.push_back(band);
    }
    for (TzmoBand* band : bands) {
        PrepareBand(band);
        if (!Vertical && !Is<TzmoOverlay>(band))
            MoveIntoVerticalBands(band, verticalBands);
    }

    std::vector<TzmoBand*> list = PositionList(bands, Vertical);
    AttachGroups(list, Errors);
    AttachHeadersAndFooters(list, Errors);
    for (size_t i = 0; i < list.size();) {
        TzmoBand* band = list[i];
        if (!Is<TzmoMasterData>(band)) {
            ++i;
            continue;
        }
        list.erase(list.begin() + Integer(i));
        if (HasDataSet(band))
            masters.push_back(band);
        NestDetails(band, list, i);
    }
    for (TzmoBand* band : list)
        AddError(Errors, "enBandPos", band);
}

void zmoBuildShiftTree(TzmoBand* Band)
{
    if (Band->HasLinkedObjects())
        return;
    std::vector<TzmoReportComponent*> objects;
    for (TzmoComponent* object : Band->Objects())
        if (auto* component = ObjectCast<TzmoReportComponent>(object)) {
            component->ClearLinkedObjects();
            objects.push_back(component);
        }
    std::stable_sort(objects.begin(), objects.end(), [](const TzmoComponent* a, const TzmoComponent* b) {
        return PositionKey(a->GetTop()) < PositionKey(b->GetTop());
    });
    // The band's top edge, above every object. It stands at the band's own
    // place rather than at the page's left: the objects are measured where
    // they stand on the page, and a band that does not start at the left
    // (a vertical band, a band moved to a later column) would otherwise
    // leave objects outside the edge's extent, which its growth would
    // never move.
    TzmoMemoView edge(nullptr);
    edge.SetBounds(Band->AbsLeft(), Band->AbsTop() - 2, Band->GetWidth(), 1);
    objects.insert(objects.begin(), &edge);

    TShiftLinks(objects).Build();
    Band->ClearLinkedObjects();
    for (TzmoComponent* object : edge.LinkedObjects())
        Band->AddLinkedObject(object);
}

// Each object below Parent is visited once, after every object it is
// linked below, and moves by what the furthest of them asks: an object
// below two grown objects clears the larger growth, not their sum, and a
// band of rows where every row lies below the whole row above it costs
// one visit an object, not one a path down through the rows.
void zmoShiftObjects(TzmoReportComponent* Parent, Extended Delta)
{
    const std::vector<TzmoReportComponent*> order = ObjectsBelow(Parent);
    // What the objects above each object ask of it: the largest distance
    // to move along (shift modes smAlways and smDontShift), and the lowest
    // bottom of a moved object to clear (smWhenOverlapped; a band asks
    // none).
    struct TAsked {
        Extended Distance = -std::numeric_limits<Extended>::infinity();
        std::optional<Extended> Bottom;
    };
    std::unordered_map<const TzmoComponent*, TAsked> asked;
    const auto pass = [&asked](const TzmoReportComponent* Above, Extended Distance) {
        const bool fromBand = ObjectCast<TzmoBand>(Above) != nullptr;
        for (TzmoComponent* linked : Above->LinkedObjects()) {
            TAsked& entry = asked[linked];
            entry.Distance = std::max(entry.Distance, Distance);
            if (!fromBand)
                entry.Bottom = std::max(entry.Bottom.value_or(Above->GetTop() + Above->GetHeight()),
                                        Above->GetTop() + Above->GetHeight());
        }
    };
    pass(Parent, Delta);
    for (TzmoReportComponent* object : order) {
        const TAsked& request = asked[object];
        auto* view = ObjectCast<TzmoView>(object);
        const TzmoShiftMode mode = view ? view->GetShiftMode() : smAlways;
        const Extended grown = object->ShiftAmount;
        Extended below = 0;
        switch (mode) {
        case smAlways:
            object->SetTop(object->GetTop() + request.Distance);
            below = request.Distance + grown;
            break;
        case smWhenOverlapped:
            below = grown;
            if (request.Bottom && object->GetTop() < *request.Bottom) {
                below += *request.Bottom - object->GetTop();
                object->SetTop(*request.Bottom);
            }
            break;
        case smDontShift:
            below = request.Distance + grown;
            break;
        }
        object->ShiftAmount = 0;
        pass(object, below);
    }
}
