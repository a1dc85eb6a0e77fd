// Output outside the top-to-bottom flow of bands: subreports after a band
// or on it, and vertical bands running across the page inside a band.
#include "zmoEngine.h"

#include "Cleanup.h"

namespace {

// PrintSubreports asks for one value of OnParent and PrintSubreportsOnParent for the other, so a
// listed subreport belongs to just one of them. Subreports that are hidden or have no page are
// left out.
std::vector<TzmoSubreport*> SubreportsOf(const TzmoBand* Band, bool OnParent)
{
    std::vector<TzmoSubreport*> list;
    for (TzmoComponent* object : Band->Objects())
        if (auto* subreport = ObjectCast<TzmoSubreport>(object);
            subreport && subreport->GetVisible() && subreport->PrintOnParent == OnParent && subreport->GetPage())
            list.push_back(subreport);
    return list;
}

// Where output stands: page, page column and Y.
struct TOutputEnd {
    Integer Page;
    Integer Column;
    Extended Y;

    // A later page wins, then a later column, then a larger Y.
    bool After(const TOutputEnd& Other) const
    {
        // Page 3, column 1, Y 50 is after page 2, column 2, Y 700: a lower level counts only when
        // the ones above it are equal.
        if (Page != Other.Page)
            return Page > Other.Page;
        if (Column != Other.Column)
            return Column > Other.Column;
        return Y > Other.Y;
    }
};

bool IsFooter(const TzmoBand* Band)
{
    return ObjectCast<TzmoFooter>(Band) || ObjectCast<TzmoGroupFooter>(Band);
}

// Makes Objects, in order, the band's children.
void SetObjects(TzmoBand* Band, const std::vector<TzmoComponent*>& Objects)
{
    // The loop relies on SetParent(nullptr) taking the object off the band's list. Objects must
    // therefore be a separate vector, not the band's own list, which is emptied here.
    while (Band->ObjectCount() > 0)
        Band->Objects().back()->SetParent(nullptr);
    for (TzmoComponent* object : Objects)
        object->SetParent(Band);
}

} // namespace

// ---------------------------------------------------------------------------
// Subreports

void TzmoEngine::PrintSubreports(TzmoBand* Band)
{
    const std::vector<TzmoSubreport*> subreports = SubreportsOf(Band, false);
    if (subreports.empty())
        return;
    const TOutputEnd start{PreviewPages->CurrentPage, CurColumn, CurY};
    const Extended baseX = BaseX;
    const Extended curX = CurX;
    // The band's top as it was printed.
    const Extended top = CurY - Band->PrintedHeight;
    TOutputEnd end = start;
    bool first = true;
    for (TzmoSubreport* subreport : subreports) {
        PreviewPages->CurrentPage = start.Page;
        CurColumn = start.Column;
        BaseX = baseX + subreport->GetLeft();
        CurX = curX + subreport->GetLeft();
        CurY = top + subreport->GetTop();
        RunPage(subreport->GetPage());
        const TOutputEnd reached{PreviewPages->CurrentPage, CurColumn, CurY};
        // The first end is taken even if it lies above the start. A subreport ending at 470 beside
        // a band ending at 500 puts the flow at 470.
        if (first || reached.After(end))
            end = reached;
        first = false;
    }
    PreviewPages->CurrentPage = end.Page;
    CurColumn = end.Column;
    CurY = end.Y;
    // Rebuilt from the band's base, because the furthest subreport may have ended in another
    // column than the one it began in.
    CurX = baseX + (CurColumn > 1 ? ColumnX(CurColumn) : 0);
    BaseX = baseX;
}

// Prints subreports into a temporary band and then hands the resulting views to Band as its own
// children. Only the outermost call does the work: a band printed into the collector comes here
// again, finds ParentNullBand set and leaves.
void TzmoEngine::PrintSubreportsOnParent(TzmoBand* Band)
{
    const bool owner = !ParentNullBand;
    std::unique_ptr<TzmoNullBand> collector;
    if (owner) {
        Band->ObjectMark = Band->ObjectCount();
        collector = std::make_unique<TzmoNullBand>(nullptr);
        ParentNullBand = collector.get();
    }
    const Extended x = CurX;
    const Extended y = CurY;
    const Extended baseX = BaseX;
    // Declared after the collector and so run before it is destroyed: ParentNullBand is cleared
    // while the band it points to still exists.
    const auto restore = qScopeGuard([this, owner, x, y, baseX] {
        CurX = x;
        CurY = y;
        BaseX = baseX;
        if (owner)
            ParentNullBand = nullptr;
    });
    if (!owner)
        return;
    for (TzmoSubreport* subreport : SubreportsOf(Band, true)) {
        BaseX = baseX + subreport->GetLeft();
        CurX = x + subreport->GetLeft();
        // Y counts from the top of the band here, not from the top of the page, since the views
        // become children of the band.
        CurY = subreport->GetTop();
        RunPage(subreport->GetPage());
    }
    for (TzmoComponent* object : collector->AllObjects()) {
        auto* view = ObjectCast<TzmoView>(object);
        if (!view || ObjectCast<TzmoSubreport>(view))
            continue;
        // Read before the change of parent, because the absolute position depends on the bands the
        // view still sits in.
        const Extended left = view->AbsLeft();
        const Extended top = view->AbsTop();
        view->SetParent(Band);
        view->SetLeft(left);
        view->SetTop(top);
        view->SetParentFont(false);
        if (auto* stretcheable = ObjectCast<TzmoStretcheable>(view))
            stretcheable->StretchMode = smDontStretch;
    }
}

// ---------------------------------------------------------------------------
// Vertical bands

void TzmoEngine::RunVerticalBands(TzmoBand* Band)
{
    VHostBand = Band;
    Band->ObjectMark = Band->ObjectCount();
    Band->AllowSplit = false;
    VHeaderList()->Clear();
    // The bounds are indexes into the host's object list. With bounds 0, 10 and 16 the first piece
    // has objects 0 to 9 and the second 10 to 15. The host's own objects come first and thus go
    // with the first piece.
    VPageBounds.clear();
    VPageBounds.push_back(0);
    CurVColumn = 0;
    VerticalDataLoop(CurReportPage->VMasterBands);
    VPageBounds.push_back(Band->ObjectCount());
}

void TzmoEngine::VerticalDataLoop(const std::vector<TzmoBand*>& Bands)
{
    if (Report->GetTerminated())
        return;
    for (TzmoBand* band : Bands) {
        auto* data = ObjectCast<TzmoDataBand>(band);
        if (!data || !data->GetDataSet())
            continue;
        RunVerticalDataBand(data);
        if (Report->GetTerminated())
            return;
    }
}

void TzmoEngine::RunVerticalDataBand(TzmoDataBand* Band)
{
    const TObjectRef<TzmoDataSet> dataSet = Band->GetDataSet();
    dataSet->First();
    Band->LineNo = 1;
    Band->LineThrough = 1;
    // Choosing a column sets a data band's Left, which for a vertical band
    // is its place across the page: it goes back afterwards, or the next
    // run would find the band at the wrong place.
    const Extended left = Band->GetLeft();
    const auto placeKept = qScopeGuard([Band, left] { Band->SetLeftField(left); });
    Band->SetCurColumn(1);
    zmoClearMemoValues(Band);
    // Needed only because CheckGroups takes a loop state; no marks are recorded in it here.
    TLoopState loop;
    bool first = true;
    while (zmoHasRecord(dataSet)) {
        if (first) {
            ShowBand(Band->Header);
            AddReprintedHeader(Band->Header);
        }
        if (Band->Group) {
            if (first)
                OpenGroups(Band, 0, true);
            else
                CheckGroups(Band, loop);
        }
        CurLine = Band->LineNo;
        CurLineThrough = Band->LineThrough;
        ShowBand(Band);
        NotifyRecord();
        first = false;
        ++Band->LineNo;
        ++Band->LineThrough;
        // Details follow their master across the page: CurX has already moved past it when they
        // start.
        VerticalDataLoop(Band->SubBands);
        if (Band->FooterAfterEach)
            ShowBand(Band->Footer);
        zmoNextRecord(dataSet);
        if ((Band->GetRowCount() != 0 && Band->LineNo > Band->GetRowCount()) || Report->GetTerminated())
            break;
    }
    if (Band->Group)
        CloseGroups(Band, 0);
    if (!first) {
        RemoveReprintedHeader(Band->Header);
        if (!Band->FooterAfterEach)
            ShowBand(Band->Footer);
    }
}

void TzmoEngine::ShowVerticalBand(TzmoBand* Band)
{
    // Vertical bands print only inside the band that carries them.
    if (!VHostBand)
        return;
    // Counted before visibility is known, so a hidden data band still takes up a column number,
    // and its value is added under that number below.
    if (ObjectCast<TzmoDataBand>(Band))
        ++CurVColumn;
    AggregateBand = IsFooter(Band) ? Band : VHostBand;
    Report->CurrentObjectName = Band->GetName();
    Band->BeforePrint();
    Report->DoBeforePrint(Band);
    if (Band->GetVisible()) {
        // With a page width of 700, CurX at 650 and a band 100 wide, an endless page grows to 800.
        // Otherwise a new piece starts at the left edge, and the listed headers are shown first,
        // which moves CurX on before this band is placed.
        if (CurX + Band->GetWidth() > PageWidth) {
            if (CurReportPage->EndlessWidth) {
                PageWidth += Band->GetWidth();
            } else {
                CurX = 0;
                VPageBounds.push_back(VHostBand->ObjectCount());
                for (Integer i = 0; i < VHeaderList()->GetCount(); ++i)
                    ShowBand(static_cast<TzmoBand*>(VHeaderList()->GetItems(i)));
            }
        }
        AddVerticalCopies(Band);
        CurX += Band->GetWidth();
    }
    Report->DoAfterPrint(Band);
    Band->AfterPrint();
    if (ObjectCast<TzmoDataBand>(Band))
        FAggregates->AddValue(VHostBand, CurVColumn);
    else if (IsFooter(Band))
        FAggregates->Reset(Band);
}

void TzmoEngine::AddVerticalCopies(TzmoBand* Band)
{
    TzmoBand* host = VHostBand;
    // A copy of the list, since the print events below run while it is being walked.
    const std::vector<TzmoComponent*> objects = Band->Objects();
    for (TzmoComponent* object : objects) {
        auto* view = ObjectCast<TzmoView>(object);
        // A vertical band crosses several horizontal ones; only the views that belong to the host
        // being printed are copied into it.
        if (!view || view->MovedFromBand.Get() != host)
            continue;
        Report->CurrentObjectName = view->GetName();
        view->BeforePrint();
        Report->DoBeforePrint(view);
        view->GetData();
        Report->DoNotifyEvent(view, view->OnAfterData);
        auto* copy = ObjectCast<TzmoComponent>(view->ClassType()->Construct(host));
        if (copy) {
            // Assigned after the data and events have filled the view and before AfterPrint runs
            // on it, so the copy carries this column's content. A view with Left 10 printed at
            // CurX 300 lands at 310.
            copy->Assign(view);
            copy->AliasName = view->AliasName;
            copy->TwinComponent = view->TwinComponent;
            copy->SetLeft(copy->GetLeft() + CurX);
        }
        view->AfterPrint();
    }
}

// Prints the host once per piece, each with its own slice of the objects. RunVerticalBands must
// have filled VPageBounds, since the number of pieces is one less than the number of bounds.
void TzmoEngine::ShowVerticalPieces(TzmoBand* Band)
{
    const Integer page = PreviewPages->CurrentPage;
    const Extended y = CurY;
    // Has to be a copy: SetObjects empties the band's list for each piece, while the slices and
    // the final restore still need the full order.
    const std::vector<TzmoComponent*> objects = Band->Objects();
    PreviewPages->AddPageMode = pamReuse;
    // Giving the band its objects back moves components, which can raise:
    // it runs after the pieces, not in a destructor.
    const auto showPieces = [&] {
        const size_t pieces = VPageBounds.size() - 1;
        for (size_t i = 0; i < pieces; ++i) {
            const auto from = objects.begin() + VPageBounds[i];
            const auto to = objects.begin() + VPageBounds[i + 1];
            SetObjects(Band, std::vector<TzmoComponent*>(from, to));
            PreviewPages->AddObject(Band);
            if (i + 1 == pieces) {
                EndPage();
            } else {
                // Set around NewPage only, to tell a break between pieces from one in the normal
                // flow. The restore step clears it again in case NewPage raises.
                VOutput = true;
                NewPage();
                VOutput = false;
            }
        }
    };
    const auto restore = [&] {
        SetObjects(Band, objects);
        VOutput = false;
        // Goes back to the page where the pieces began, so that the next band goes under the first
        // piece and not after the last.
        PreviewPages->CurrentPage = page;
        CurY = y;
        CurX = FVHostX;
        PreviewPages->AddPageMode = pamAppend;
    };
    RunThen(showPieces, restore);
}
