// Band layout: the horizontal bands are stacked from the top of the page in
// report order (header group, data bands, footer group, each child band
// after its parent), and every view moved since the last layout goes to
// the band it lies in; on a dialog page every control moved goes to the
// container control it lies in. The others keep their parents.
#include "zmoDesgnWorkspace.h"

#include "Math.h"
#include "zmoClassDialog.h"

#include <algorithm>

namespace {

enum TBandGroup { bgNone, bgTop, bgMiddle, bgBottom };

struct TOrderEntry {
    TzmoBand* Band;
    Extended Key;
    TBandGroup Group = bgNone;
};

Extended OrderKey(TzmoBand* Band, bool TitleBeforeHeader)
{
    if (ObjectCast<TzmoPageHeader>(Band))
        return TitleBeforeHeader ? 0.01 : 0;
    if (ObjectCast<TzmoReportTitle>(Band))
        return TitleBeforeHeader ? 0 : 0.01;
    if (ObjectCast<TzmoColumnHeader>(Band))
        return 0.02;
    if (ObjectCast<TzmoColumnFooter>(Band))
        return 99999;
    if (ObjectCast<TzmoReportSummary>(Band))
        return 100000;
    if (ObjectCast<TzmoPageFooter>(Band))
        return 100001;
    return std::abs(Band->GetTop());
}

TBandGroup GroupOf(TzmoBand* Band)
{
    if (ObjectCast<TzmoPageHeader>(Band) || ObjectCast<TzmoReportTitle>(Band) || ObjectCast<TzmoColumnHeader>(Band))
        return bgTop;
    if (ObjectCast<TzmoPageFooter>(Band) || ObjectCast<TzmoReportSummary>(Band) || ObjectCast<TzmoColumnFooter>(Band))
        return bgBottom;
    return bgMiddle;
}

Extended GroupGap(Byte GridType)
{
    switch (GridType) {
    case 0: return 40;
    case 1: return jq1cm;
    case 2: return 0.4 * jq1in;
    case 4: return jq1CharY;
    default: return 0;
    }
}

Integer IndexOfBand(const std::vector<TOrderEntry>& List, TzmoBand* Band)
{
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].Band == Band)
            return Integer(i);
    return -1;
}

// Sets Top with the object's restrictions lifted for the moment.
void SetTopFreely(TzmoComponent* Object, Extended Top)
{
    const TzmoRestrictions restrictions = Object->GetRestrictions();
    Object->SetRestrictions(TzmoRestrictions());
    Object->SetTop(Top);
    Object->SetRestrictions(restrictions);
}

// A view whose top on the page is AbsTop lies in the band from Top to
// Bottom.
bool InBand(Extended Top, Extended Bottom, Extended AbsTop)
{
    return Top - 0.0001 <= AbsTop && AbsTop < Bottom + 0.0001;
}

// What the layout hands to a band or container: views and dialog controls.
bool Placeable(TzmoReportComponent* Object)
{
    return ObjectCast<TzmoView>(Object) || ObjectCast<TzmoDialogControl>(Object);
}

bool IsHorizontalBand(TzmoComponent* Object)
{
    auto* band = ObjectCast<TzmoBand>(Object);
    return band && !band->GetVertical();
}

bool AcceptsControls(TzmoComponent* Object)
{
    auto* control = ObjectCast<TzmoDialogControl>(Object);
    return control && control->Control() && control->Control()->ControlStyle().Contains(csAcceptsControls);
}

bool ContainsPoint(TzmoComponent* Container, Extended X, Extended Y)
{
    const Extended l = Container->AbsLeft(), t = Container->AbsTop();
    return l <= X && X < l + Container->GetWidth() && t <= Y && Y < t + Container->GetHeight();
}

// Bands that span the whole page on a page of several columns.
bool SpansAllColumns(TzmoBand* Band)
{
    return ObjectCast<TzmoReportTitle>(Band) || ObjectCast<TzmoReportSummary>(Band) ||
           ObjectCast<TzmoPageHeader>(Band) || ObjectCast<TzmoPageFooter>(Band) || ObjectCast<TzmoOverlay>(Band);
}

} // namespace

void TzmoDesignerWorkspace::AdjustBands()
{
    // Locked, the objects may be about to go, or a run uses them.
    if (Locked)
        return;
    // 1. The horizontal bands by key; among equal keys the later one in
    // Objects first. The keys compare as numbers, not as formatted texts,
    // which would mis-sort a band a million units down the page.
    auto* reportPage = ObjectCast<TzmoReportPage>(Page);
    const bool titleFirst = reportPage && reportPage->TitleBeforeHeader;
    std::vector<TOrderEntry> order;
    for (Integer i = Objects->GetCount() - 1; i >= 0; --i)
        if (auto* band = ObjectCast<TzmoBand>(ObjectAt(i)); band && !band->GetVertical())
            order.push_back({band, OrderKey(band, titleFirst)});
    std::stable_sort(order.begin(), order.end(),
                     [](const TOrderEntry& A, const TOrderEntry& B) { return A.Key < B.Key; });

    // 2. Each child band directly after the band it follows.
    for (size_t i = 0; i < order.size(); ++i) {
        const Integer child = IndexOfBand(order, order[i].Band->GetChild());
        if (child < 0 || size_t(child) == i + 1 || size_t(child) == i)
            continue;
        const TOrderEntry moved = order[size_t(child)];
        order.erase(order.begin() + child);
        const size_t parent = size_t(child) < i ? i - 1 : i;
        order.insert(order.begin() + Integer(parent) + 1, moved);
        i = parent;
    }

    // 3. Group tags, which a child chain shares with its head.
    for (TOrderEntry& entry : order) {
        if (entry.Group == bgNone)
            entry.Group = GroupOf(entry.Band);
        TzmoBand* link = entry.Band;
        for (size_t steps = 0; steps < order.size(); ++steps) {
            const Integer child = IndexOfBand(order, link->GetChild());
            if (child < 0)
                break;
            order[size_t(child)].Group = entry.Group;
            link = order[size_t(child)].Band;
        }
    }

    // 4. Stacking: each band a caption strip and the gaps below the one
    // before it, on a grid line.
    if (!FreeBands)
        for (size_t i = 0; i < order.size(); ++i) {
            TzmoBand* band = order[i].Band;
            if (i == 0) {
                band->SetTop(zmoRound8(BandCaptionHeight));
                continue;
            }
            const TOrderEntry& prior = order[i - 1];
            const bool gap = (prior.Group == bgTop && order[i].Group != bgTop)
                             || (order[i].Group == bgBottom && prior.Group != bgBottom);
            const Extended below = prior.Band->GetTop() + prior.Band->GetHeight() + BandCaptionHeight + BandsGap;
            band->SetTop(zmoRound8(Round(below / GridY) * GridY + (gap ? GroupGap(GridType) : 0)));
        }

    // 5. Re-parenting by position of what moved since the last layout
    // alone: a view goes to the band it lies in, a control into the
    // container it lies in. What nobody moved keeps its parent, even where
    // it lies outside it.
    for (TzmoReportComponent* object : MovedObjects()) {
        if (ObjectCast<TzmoView>(object))
            GiveToBand(object);
        else
            GiveToContainer(object);
    }

    // 6. Bands first in Objects.
    std::vector<Pointer> bands, others;
    for (Integer i = 0; i < Objects->GetCount(); ++i)
        (ObjectCast<TzmoBand>(static_cast<TObject*>(Objects->GetItems(i))) ? bands : others)
            .push_back(Objects->GetItems(i));
    Objects->Clear();
    for (Pointer p : bands)
        Objects->Add(p);
    for (Pointer p : others)
        Objects->Add(p);
    LayOutPage();
    KeepPlaces();
}

TzmoDesignerWorkspace::TPlace TzmoDesignerWorkspace::PlaceOf(const TzmoComponent* Object)
{
    return {ObjectToHandle(Object->Parent()), Object->GetLeft(), Object->GetTop(), Object->GetWidth(),
            Object->GetHeight()};
}

void TzmoDesignerWorkspace::KeepPlaces()
{
    FPlaces.clear();
    for (Integer i = 0; i < Objects->GetCount(); ++i)
        if (TzmoReportComponent* object = ObjectAt(i); object && Placeable(object))
            FPlaces[ObjectToHandle(object)] = PlaceOf(object);
}

std::vector<TzmoReportComponent*> TzmoDesignerWorkspace::MovedObjects() const
{
    std::vector<TzmoReportComponent*> moved;
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        TzmoReportComponent* object = ObjectAt(i);
        if (!object || !Placeable(object))
            continue;
        const auto place = FPlaces.find(ObjectToHandle(object));
        if (place == FPlaces.end() || !(place->second == PlaceOf(object)))
            moved.push_back(object);
    }
    return moved;
}

// The last horizontal band of Objects whose range holds the view's top
// takes it; none: a view of a band goes onto the page.
void TzmoDesignerWorkspace::GiveToBand(TzmoReportComponent* View)
{
    const Extended absTop = View->AbsTop();
    TzmoBand* target = nullptr;
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        auto* band = ObjectCast<TzmoBand>(ObjectAt(i));
        if (IsHorizontalBand(band) && InBand(band->GetTop(), band->GetTop() + band->GetHeight(), absTop))
            target = band;
    }
    if (target && View->Parent() != target) {
        SetTopFreely(View, absTop - target->GetTop());
        View->SetParent(target);
    } else if (!target && IsHorizontalBand(View->Parent())) {
        SetTopFreely(View, absTop);
        View->SetParent(Page);
    }
}

// The first control before it in Objects that takes controls and holds
// its top-left corner takes it; none: it goes back onto the page.
void TzmoDesignerWorkspace::GiveToContainer(TzmoReportComponent* Control)
{
    const Extended absLeft = Control->AbsLeft(), absTop = Control->AbsTop();
    TzmoComponent* container = nullptr;
    for (Integer j = Objects->IndexOf(Control) - 1; j >= 0 && !container; --j) {
        TzmoReportComponent* candidate = ObjectAt(j);
        if (AcceptsControls(candidate) && ContainsPoint(candidate, absLeft, absTop))
            container = candidate;
    }
    if (container) {
        const Extended left = absLeft - container->AbsLeft(), top = absTop - container->AbsTop();
        Control->SetParent(container);
        Control->SetTop(top);
        Control->SetLeft(left);
    } else if (Control->Parent() != Page) {
        Control->SetParent(Page);
        Control->SetTop(absTop);
        Control->SetLeft(absLeft);
        // Above the dialog's own windows again.
        BringToFront();
    }
}

void TzmoDesignerWorkspace::LayOutPage()
{
    // A locked workspace shows no objects, and its page may be gone.
    auto* page = Locked ? nullptr : ObjectCast<TzmoReportPage>(Page);
    if (!page)
        return;
    std::vector<TzmoBand*> bands;
    for (TzmoComponent* child : page->Objects())
        if (auto* band = ObjectCast<TzmoBand>(child))
            bands.push_back(band);
    // Placed first, so that the page gives each band the width from there.
    for (TzmoBand* band : bands) {
        if (band->GetVertical())
            band->SetTop(0);
        else
            band->SetLeft(0);
    }
    page->AlignChildren();
    if (page->GetColumns() > 1)
        for (TzmoBand* band : bands)
            if (!band->GetVertical() && !SpansAllColumns(band))
                band->SetWidth(page->ColumnWidth * jq01cm);
}

void TzmoDesignerWorkspace::FitBandToChildren(TzmoBand* Band)
{
    Extended maxBottom = 0, minTop = 0;
    for (TzmoComponent* child : Band->Objects()) {
        if (auto* view = ObjectCast<TzmoView>(child); view && (view->GetAlign() == baBottom || view->GetAlign() == baClient))
            continue;
        maxBottom = std::max(maxBottom, child->GetTop() + child->GetHeight());
        minTop = std::min(minTop, child->GetTop());
    }
    if (Band->GetHeight() < maxBottom - minTop)
        Band->SetHeight(maxBottom - minTop);
    if (minTop < 0)
        for (TzmoComponent* child : Band->Objects())
            child->SetTop(child->GetTop() - minTop);
}
