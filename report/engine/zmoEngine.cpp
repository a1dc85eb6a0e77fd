// The engine: its state, keep-together blocks, band heights and aggregate
// answers.
#include "zmoEngine.h"

namespace {

// Heights of Band and its chain of child bands.
Extended ChainHeight(const TzmoBand* Band)
{
    Extended height = 0;
    for (const TzmoBand* band = Band; band; band = band->GetChild())
        height += band->GetHeight();
    return height;
}

} // namespace

void TzmoHeaderList::Add(TzmoBand* Band, bool InKeep, Extended X)
{
    auto item = std::make_unique<TzmoHeaderListItem>();
    item->Band = Band;
    item->InKeep = InKeep;
    item->X = X;
    FItems.push_back(std::move(item));
}

void TzmoHeaderList::Remove(TzmoBand* Band)
{
    // A page without a given band adds an item whose Band is null, so a Remove of nullptr finds
    // such an item and takes it out like any other.
    const auto found =
        std::find_if(FItems.begin(), FItems.end(), [Band](const auto& item) { return item->Band.Get() == Band; });
    if (found != FItems.end())
        FItems.erase(found);
}

TzmoEngine::TzmoEngine(TzmoReport* AReport)
    : TzmoCustomEngine(AReport)
    , FAggregates(std::make_unique<TzmoAggregateList>(AReport))
    , FHeaderList(std::make_unique<TzmoHeaderList>())
    , FVHeaderList(std::make_unique<TList>())
{
}

TzmoEngine::~TzmoEngine() = default;

void TzmoEngine::ShowBandByClass(TClass BandClass)
{
    if (CurReportPage)
        ShowBand(CurReportPage->FindBand(BandClass));
}

Extended TzmoEngine::HeaderHeight()
{
    if (!CurReportPage)
        return 0;
    return ChainHeight(CurReportPage->FindBand(TzmoColumnHeader::StaticClass()))
           + ChainHeight(CurReportPage->FindBand(TzmoPageHeader::StaticClass()));
}

Extended TzmoEngine::FooterHeight()
{
    if (!CurReportPage)
        return 0;
    Extended height = 0;
    // Only the footers' own heights count here; HeaderHeight, in contrast, also adds the chain of
    // child bands.
    for (TClass kind : {TzmoColumnFooter::StaticClass(), TzmoPageFooter::StaticClass()})
        if (const TzmoBand* band = CurReportPage->FindBand(kind))
            height += band->GetHeight();
    return height;
}

Extended TzmoEngine::FreeSpace()
{
    if (CurReportPage && CurReportPage->EndlessHeight)
        return 1000000;
    // With PageHeight 1000, footers of 60 and CurY 900, 40 is left. The result turns negative once
    // CurY has passed the top of the footers.
    return PageHeight - FooterHeight() - CurY;
}

void TzmoEngine::GetAggregateValue(const String& Name, const String& Expression, TzmoBand* Band, Integer Flags,
                                   Variant& Value)
{
    Value = FAggregates->GetValue(Name, Expression, Band, Flags, AggregateBand, CurVColumn);
}

void TzmoEngine::StartKeep(TzmoBand* Band, Integer Position)
{
    // Blocks do not nest: while one is open, a further start is ignored and the outer block keeps
    // its band and position.
    if (Keeping || NoKeep || !PreviewPages)
        return;
    Keeping = true;
    KeepBand = Band;
    KeepPosition = Position == 0 ? PreviewPages->CurPageObjectCount() : Position;
    // The last outline item and the current anchor mark what existed before the block, so that
    // NewPage can shift just the entries that came after them.
    KeepOutlineItem = PreviewPages->Outline()->LastItem();
    KeepAnchor = PreviewPages->GetAnchorCur();
    FAggregates->StartKeep();
}

void TzmoEngine::EndKeep(TzmoBand* Band)
{
    // A band whose StartKeep was ignored also ends here, without closing the block of the band
    // that did open it.
    if (Band != KeepBand)
        return;
    Keeping = false;
    KeepBand = nullptr;
    FAggregates->EndKeep();
}
