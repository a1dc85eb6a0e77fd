// The band tree and the shift tree.
#include "zmoEngine.h"

#include "zmoClassBands.h"
#include "zmoRes.h"

#include <algorithm>
#include <cmath>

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
// into that band, with their Left relative to it.
void MoveIntoVerticalBands(TzmoBand* Band, const std::vector<TzmoBand*>& VerticalBands)
{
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
    // The band's top edge, above every object.
    TzmoMemoView edge(nullptr);
    edge.SetBounds(Band->AbsLeft(), Band->AbsTop() - 2, Band->GetWidth(), 1);
    objects.insert(objects.begin(), &edge);

    std::vector<std::unique_ptr<TzmoRectArea>> areas;
    for (const TzmoReportComponent* object : objects)
        areas.push_back(std::make_unique<TzmoRectArea>(object));
    // Runs of neighbours at the very same height, which a row of many
    // objects makes: the objects just after A at A's top are never linked
    // below it, and those just before C spanning C's rows never stand
    // between C and an object above. Skipping them keeps a row linear.
    const size_t count = objects.size();
    std::vector<size_t> sameTopEnd(count, count);
    for (size_t a = count - 1; a-- > 0;)
        sameTopEnd[a] = areas[a + 1]->Top == areas[a]->Top ? sameTopEnd[a + 1] : a + 1;
    std::vector<size_t> sameRowsStart(count, 0);
    for (size_t c = 1; c < count; ++c) {
        const TzmoRectArea& before = *areas[c - 1];
        const TzmoRectArea& here = *areas[c];
        const bool sameRows = before.Top == here.Top && before.Bottom == here.Bottom && here.InterceptsY(here);
        sameRowsStart[c] = sameRows ? sameRowsStart[c - 1] : c;
    }
    for (size_t a = 0; a < count; ++a) {
        for (size_t c = sameTopEnd[a]; c < count; ++c) {
            const TzmoRectArea& above = *areas[a];
            const TzmoRectArea& below = *areas[c];
            if (above.InterceptsY(below) || !(above.Top < below.Top) || !above.InterceptsX(below))
                continue;
            const std::unique_ptr<TzmoRectArea> overlap = above.InterceptX(below);
            bool blocked = false;
            for (size_t k = a + 1; k < sameRowsStart[c] && !blocked; ++k)
                blocked = overlap && !areas[k]->InterceptsY(above) && !areas[k]->InterceptsY(below)
                          && areas[k]->InterceptsX(*overlap);
            if (!blocked)
                objects[a]->AddLinkedObject(objects[c]);
        }
    }
    Band->ClearLinkedObjects();
    for (TzmoComponent* object : edge.LinkedObjects())
        Band->AddLinkedObject(object);
}

void zmoShiftObjects(TzmoReportComponent* Parent, Extended Delta)
{
    const bool fromBand = ObjectCast<TzmoBand>(Parent) != nullptr;
    for (TzmoComponent* linked : Parent->LinkedObjects()) {
        auto* object = ObjectCast<TzmoReportComponent>(linked);
        if (!object)
            continue;
        auto* view = ObjectCast<TzmoView>(object);
        const TzmoShiftMode mode = view ? view->GetShiftMode() : smAlways;
        const Extended grown = object->ShiftAmount;
        switch (mode) {
        case smAlways:
            object->SetTop(object->GetTop() + Delta);
            zmoShiftObjects(object, Delta + grown);
            break;
        case smWhenOverlapped: {
            const Extended parentBottom = Parent->GetTop() + Parent->GetHeight();
            if (fromBand || object->GetTop() >= parentBottom) {
                zmoShiftObjects(object, grown);
            } else {
                const Extended oldTop = object->GetTop();
                object->SetTop(parentBottom);
                zmoShiftObjects(object, parentBottom - oldTop + grown);
            }
            break;
        }
        case smDontShift:
            zmoShiftObjects(object, Delta + grown);
            break;
        }
        object->ShiftAmount = 0;
    }
}
