// The run: checks before the first page, the dialogs, one or two passes,
// the run of a report page, the data loop over master and detail bands with
// their groups, keep-together blocks and outline entries.
#include "zmoEngine.h"

#include "Cleanup.h"
#include "Forms.h"
#include "Math.h"
#include "kv_iinterpreter.h"
#include "zmoClassDialog.h"
#include "zmoPreviewPages.h"

namespace {

bool Terminated(const TzmoReport* Report)
{
    return Report->GetTerminated();
}

// Builds a fresh list in report order and leaves out dialog pages. Callers loop over that copy,
// not over the report's own page list.
std::vector<TzmoReportPage*> ReportPages(const TzmoReport* Report)
{
    std::vector<TzmoReportPage*> pages;
    for (Integer i = 0; i < Report->PagesCount(); ++i)
        if (auto* page = ObjectCast<TzmoReportPage>(Report->Pages(i)))
            pages.push_back(page);
    return pages;
}

TzmoDataSet* DataSetOf(const TzmoBand* Band)
{
    const auto* data = ObjectCast<TzmoDataBand>(Band);
    return data ? data->GetDataSet() : nullptr;
}

// A band is tested first and ends the search, so a band that is not a data band gives null.
// Callers have to cope with null, which is the answer for an object without a dataset.
TzmoDataSet* DataSetUsedBy(const TzmoComponent* Object)
{
    if (const auto* band = ObjectCast<TzmoBand>(Object))
        return DataSetOf(band);
    if (const auto* view = ObjectCast<TzmoView>(Object))
        return view->GetDataSet();
    if (const auto* page = ObjectCast<TzmoReportPage>(Object))
        return page->GetDataSet();
    return nullptr;
}

// The three checks of one page; at most one message.
void CheckDataSets(const TzmoReport* Report, const TzmoReportPage* Page, TStrings* Errors, bool& Stop)
{
    TzmoDataSet* reportSet = Report->GetDataSet();
    TzmoDataSet* pageSet = Page->GetDataSet();
    // The null test comes first because two unset datasets would otherwise compare equal. A shared
    // set would break the nesting: RunPass steps through the report's records, while RunPage would
    // call First and Next on the same cursor inside that loop.
    if (reportSet && reportSet == pageSet) {
        Errors->Add(QStringLiteral("Cannot use the same dataset for Report.DataSet and Page.DataSet"));
        // Stop is raised only for this clash. A band clash below returns without it, so the pages
        // that follow are still checked and can add a message of their own.
        Stop = true;
        return;
    }
    for (const TzmoBand* band : Page->MasterBands) {
        TzmoDataSet* bandSet = DataSetOf(band);
        if (reportSet && bandSet == reportSet) {
            Errors->Add(QStringLiteral("Cannot use the same dataset for Report.DataSet and Band.DataSet"));
            return;
        }
        if (pageSet && bandSet == pageSet) {
            Errors->Add(QStringLiteral("Cannot use the same dataset for Page.DataSet and Band.DataSet"));
            return;
        }
    }
}

// The cast is unchecked: Band->Group must be set and Index must be below GroupCount. Index 0 is
// the outermost group and higher indexes lie further inside.
TzmoGroupHeader* GroupAt(const TzmoBand* Band, size_t Index)
{
    return static_cast<TzmoGroupHeader*>(Band->Group.Get()->SubBands[Index]);
}

size_t GroupCount(const TzmoBand* Band)
{
    return Band->Group ? Band->Group.Get()->SubBands.size() : 0;
}

bool ReprintsOnNewPage(const TzmoBand* Band)
{
    if (const auto* header = ObjectCast<TzmoHeader>(Band))
        return header->ReprintOnNewPage;
    if (const auto* group = ObjectCast<TzmoGroupHeader>(Band))
        return group->ReprintOnNewPage;
    return false;
}

// The page's objects outside any band, listed without being owned or
// re-parented: the list is emptied before the band goes.
class TPageObjectsBand : public TzmoNullBand {
public:
    // Takes in what the page holds directly, except bands, so that ShowPageObjects can align and
    // print it through the ordinary band path.
    explicit TPageObjectsBand(const TzmoReportPage* Page) : TzmoNullBand(nullptr)
    {
        for (TzmoComponent* object : Page->Objects())
            if (!ObjectCast<TzmoBand>(object))
                ObjectList().push_back(object);
    }
    ~TPageObjectsBand() override { ObjectList().clear(); }
};

} // namespace

// ---------------------------------------------------------------------------
// Run

bool TzmoEngine::Run()
{
    PreviewPages->Initialize();
    StartDate = Date();
    StartTime = Time();
    Running = true;
    Keeping = false;
    CurVColumn = 0;
    ParentNullBand = nullptr;
    FAggregates->Clear();
    ForgetRepeatedValues();
    // Closing the data sets fires their events, which may raise: it runs
    // as ordinary code, and the page list is finished even then.
    const auto stopped = qScopeGuard([this] { Running = false; });
    return RunThen([this] { return RunReport(); },
                   [this] { RunThen([this] { Report->DataSets()->Finalize(); }, [this] { PreviewPages->Finish(); }); });
}

// A memo that suppresses repeated values starts each run and each pass with
// none: the last value of the first pass, or of a run that did not restore
// the report, would otherwise blank the first record that repeats it.
void TzmoEngine::ForgetRepeatedValues()
{
    for (TzmoComponent* object : Report->AllObjects())
        if (auto* memo = ObjectCast<TzmoCustomMemoView>(object))
            memo->PrevOutputValue = Null();
}

// Returns false when a check left a message or a dialog was cancelled. Once the try block is
// entered, OnStopReport fires on each way out: cancel, exception or normal end. A failed check
// leaves before OnStartReport and so fires neither event.
bool TzmoEngine::RunReport()
{
    TStrings* errors = Report->Errors();
    const std::vector<TzmoReportPage*> pages = ReportPages(Report);
    // No script frees the engine or a page it is yet to run.
    std::vector<const TObject*> held(pages.begin(), pages.end());
    held.push_back(this);
    const TkvHold hold(held);
    for (TzmoReportPage* page : pages) {
        zmoBuildBandTree(page, false, errors);
        zmoBuildBandTree(page, true, errors);
    }
    bool stop = false;
    for (size_t i = 0; i < pages.size() && !stop; ++i)
        CheckDataSets(Report, pages[i], errors, stop);
    // Messages from building the band trees count as well as those of the dataset checks. Leaving
    // here means no dataset has been initialized and no script event has run.
    if (errors->GetCount() > 0)
        return false;

    InitializeDataSets();
    Report->DoNotifyEvent(Report, Report->OnStartReport);
    try {
        if (!RunDialogs()) {
            Report->DoNotifyEvent(Report, Report->OnStopReport);
            return false;
        }
        for (TzmoReportPage* page : pages) {
            PreviewPages->AddSourceObjects(page);
            FAggregates->AddPage(page);
        }
        // With a single pass the first one is already final. With a double pass FinalPass stays
        // false and TotalPages 0 during the first; if that makes 12 pages, the second runs with
        // FinalPass true and TotalPages 12.
        FinalPass = !GetDoublePass();
        TotalPages = 0;
        PreviewPages->BeginPass();
        RunPass();
        if (GetDoublePass()) {
            TotalPages = PreviewPages->Count();
            // Whatever the first pass collected has to go before the second starts: its pages, its
            // aggregate values and the remembered memo values. Otherwise they would mix with the
            // results of the final pass.
            PreviewPages->ClearFirstPassPages();
            FAggregates->ClearValues();
            ForgetRepeatedValues();
            FinalPass = true;
            RunPass();
        }
    } catch (...) {
        try {
            Report->DoNotifyEvent(Report, Report->OnStopReport);
        } catch (...) {
            // The first exception is the one to report.
        }
        // The inner handler has finished by now, so the bare throw passes on the exception of the
        // run, not one raised by OnStopReport.
        throw;
    }
    Report->DoNotifyEvent(Report, Report->OnStopReport);
    return true;
}

// The listed datasets, and those the report, its pages, data bands and
// views use without the list naming them: the run finalizes them all.
void TzmoEngine::InitializeDataSets()
{
    TzmoReportDataSets* dataSets = Report->DataSets();
    dataSets->Initialize();
    dataSets->InitializeUsed(Report->GetDataSet());
    for (const TzmoComponent* object : Report->AllObjects())
        dataSets->InitializeUsed(DataSetUsedBy(object));
}

// False means the user or the script cancelled, and RunReport then prints nothing. A script
// handler replaces the whole loop over the dialog pages.
bool TzmoEngine::RunDialogs()
{
    const String handler = Report->OnRunDialogs.trimmed();
    if (!handler.isEmpty()) {
        // The one parameter starts as true, so a handler that leaves it alone lets the run go on.
        // Setting it to false cancels.
        Variant params = VarArrayOf({Variant(true)});
        Report->DoParamEvent(handler, params);
        return VarArrayGet(params, 0).AsBoolean();
    }
    for (Integer i = 0; i < Report->PagesCount(); ++i) {
        auto* page = ObjectCast<TzmoDialogPage>(Report->Pages(i));
        if (!page || !page->GetVisible())
            continue;
        page->Form()->SetBorderStyle(page->BorderStyle);
        if (page->Form()->ControlCount() == 0)
            continue;
        if (OnRunDialog)
            OnRunDialog(page);
        else
            page->ShowModal();
        // Only mrCancel ends the sequence. After another result the next dialog page is shown.
        if (page->GetModalResult() == mrCancel)
            return false;
    }
    return true;
}

// Without a report dataset the pages run once. With one they run once per record: 3 records and 2
// visible pages that are not subreports make 6 calls of RunPage. FirstReportPage is set before
// this loop, so it holds for the first record at most.
void TzmoEngine::RunPass()
{
    FirstReportPage = true;
    const TObjectRef<TzmoDataSet> dataSet = Report->GetDataSet();
    if (!dataSet) {
        RunAllPages();
        return;
    }
    dataSet->First();
    while (zmoHasRecord(dataSet) && !Terminated(Report)) {
        RunAllPages();
        zmoNextRecord(dataSet);
    }
}

// Subreport pages are passed over here, since they print through the subreport objects that show
// them. A stop is looked for after each page.
void TzmoEngine::RunAllPages()
{
    for (TzmoReportPage* page : ReportPages(Report)) {
        CurReportPage = page;
        if (!page->IsSubReport() && page->GetVisible())
            RunPage(page);
        if (Terminated(Report))
            return;
        // Also after a skipped page: only the report's first page counts.
        FirstReportPage = false;
    }
}

// Serves two callers. For a subreport page it runs just the data loop at the current position,
// without page events, has-data test or new page. For other pages it runs the body once, or once
// per record of the page's dataset, between OnBeforePrint and OnAfterPrint.
void TzmoEngine::RunPage(TzmoReportPage* Page)
{
    if (Page->IsSubReport()) {
        // A subreport page reached again while it runs (a subreport of its
        // own page, or two pages showing each other) would run without end:
        // it prints where it was reached first.
        std::vector<const TzmoReportPage*>& running = FRunningSubreportPages;
        if (std::find(running.begin(), running.end(), Page) != running.end())
            return;
        running.push_back(Page);
        // The guard removes the entry on an exception too. Nested subreports end in reverse order,
        // so the last entry is the one that belongs to this call.
        const auto done = qScopeGuard([&running] { running.pop_back(); });
        DataLoop(Page->MasterBands);
        return;
    }
    // Stays true until the first data record has been dealt with; RunDataBand and DataLoop then
    // clear it. It is set once per page, not once per record of the page's dataset.
    NoKeep = true;
    Report->DoNotifyEvent(Page, Page->OnBeforePrint);
    if (const TObjectRef<TzmoDataSet> dataSet = Page->GetDataSet(); dataSet) {
        dataSet->First();
        while (zmoHasRecord(dataSet) && !Terminated(Report)) {
            RunPageBody(Page);
            zmoNextRecord(dataSet);
        }
    } else {
        RunPageBody(Page);
    }
    Report->DoNotifyEvent(Page, Page->OnAfterPrint);
}

void TzmoEngine::RunPageBody(TzmoReportPage* Page)
{
    // Tested before StartReportPage so that a page without data leaves no empty sheet. The test
    // moves the datasets, which does no harm because RunDataBand calls First again.
    if (!PageHasData(Page, Report->GetEngineOptions()->PrintIfEmpty))
        return;
    StartReportPage();
    ShowPageObjects(Page);
    // One of three builders fills the page: the report's callback comes first, then the page's
    // script handler, and the band loop runs only if neither is set.
    if (Report->OnManualBuild)
        Report->OnManualBuild(Page);
    else if (const String handler = Page->OnManualBuild.trimmed(); !handler.isEmpty())
        Report->DoNotifyEvent(Page, handler);
    else
        DataLoop(Page->MasterBands);
    // The flag covers both the endless size and the closing EndPage, and is cleared again before
    // another page or record starts.
    LastPage = true;
    ApplyEndlessSize(Page);
    EndPage();
    LastPage = false;
}

void TzmoEngine::ShowPageObjects(TzmoReportPage* Page)
{
    TPageObjectsBand band(Page);
    if (band.ObjectCount() == 0)
        return;
    // The band spans the whole page so that aligned objects use the page area. CurY is put back
    // afterwards, so these objects take no room from the bands that follow.
    band.SetBounds(0, 0, PageWidth, PageHeight);
    const Extended y = CurY;
    band.AlignChildren();
    ShowBand(&band);
    CurY = y;
}

void TzmoEngine::ApplyEndlessSize(TzmoReportPage* Page)
{
    Extended paperHeight = Page->GetPaperHeight() * jq01cm;
    Extended paperWidth = Page->GetPaperWidth() * jq01cm;
    if (Page->EndlessHeight) {
        // Depends on CurY still standing below the last band, hence the call before EndPage. With
        // a footer height of 40 and CurY at 700 the page becomes 740 high, and the paper adds the
        // top and bottom margins to that.
        PageHeight = FooterHeight() + CurY;
        paperHeight = Page->TopMargin * jq01cm + PageHeight + Page->BottomMargin * jq01cm;
    }
    if (Page->EndlessWidth)
        paperWidth = Page->LeftMargin * jq01cm + PageWidth + Page->RightMargin * jq01cm;
    if (Page->EndlessHeight || Page->EndlessWidth)
        if (auto* store = ObjectCast<TzmoPreviewPages>(PreviewPages))
            store->SetPageSize(Page, paperHeight, paperWidth);
}

// ---------------------------------------------------------------------------
// Has-data test

bool TzmoEngine::PageHasData(TzmoReportPage* Page, bool Force)
{
    if (Force)
        return true;
    return !Page->MasterBands.empty() && AnyBandHasData(Page->MasterBands);
}

// A band without detail bands has data as soon as it has a record. Otherwise at least one detail
// must have a record that passes the same test, down through the levels by mutual recursion with
// AnyBandHasData.
bool TzmoEngine::BandHasData(TzmoBand* Band, bool Force)
{
    if (Force || Band->SubBands.empty())
        return true;
    return AnyBandHasData(Band->SubBands);
}

bool TzmoEngine::AnyBandHasData(const std::vector<TzmoBand*>& Bands)
{
    bool answer = false;
    for (TzmoBand* band : Bands) {
        auto* data = ObjectCast<TzmoDataBand>(band);
        if (!data || !data->GetDataSet())
            continue;
        // The handler runs before the detail is looked at, and the dataset is read again
        // afterwards because the handler may have changed it.
        Report->DoNotifyEvent(data, data->OnMasterDetail);
        const TObjectRef<TzmoDataSet> dataSet = data->GetDataSet();
        if (!dataSet)
            continue;
        dataSet->First();
        // Steps on until a record passes: if only the third of three masters has details, two are
        // passed over and the third answers. The break leaves just this record loop. The remaining
        // bands are still visited, so their OnMasterDetail fires too.
        for (; zmoHasRecord(dataSet); zmoNextRecord(dataSet))
            if (BandHasData(data, data->PrintIfDetailEmpty)) {
                answer = true;
                break;
            }
    }
    return answer;
}

// ---------------------------------------------------------------------------
// Data loop

bool zmoHasRecord(const TObjectRef<TzmoDataSet>& DataSet)
{
    TzmoDataSet* dataSet = DataSet.Get();
    // A reference that has become null counts as the end of the data, so the loops stop instead of
    // using it.
    return dataSet && !dataSet->Eof();
}

void zmoNextRecord(const TObjectRef<TzmoDataSet>& DataSet)
{
    if (TzmoDataSet* dataSet = DataSet.Get())
        dataSet->Next();
}

void TzmoEngine::LetMessagesThrough()
{
    constexpr std::chrono::milliseconds Interval(20);
    const auto now = std::chrono::steady_clock::now();
    if (now - FMessagesLetThrough < Interval)
        return;
    // Stamped before the messages are processed, so a nested call within the next 20 milliseconds
    // returns at once.
    FMessagesLetThrough = now;
    if (Application)
        Application->ProcessMessages();
}

void TzmoEngine::DataLoop(const std::vector<TzmoBand*>& Bands)
{
    // Comes before the test for termination so that a stop requested by one of these messages
    // takes effect without printing another band.
    LetMessagesThrough();
    if (Terminated(Report))
        return;
    // Shared by the data bands of this level. Detail levels run their own DataLoop and so have
    // their own state.
    TLoopState loop;
    loop.Y = CurY;
    for (TzmoBand* band : Bands) {
        auto* data = ObjectCast<TzmoDataBand>(band);
        if (!data || !data->GetDataSet())
            continue;
        RunDataBand(data, loop);
        if (Terminated(Report))
            return;
        NoKeep = false;
    }
}

void TzmoEngine::RunDataBand(TzmoDataBand* Band, TLoopState& Loop)
{
    const TObjectRef<TzmoDataSet> dataSet = Band->GetDataSet();
    dataSet->First();
    Band->LineNo = 1;
    Band->LineThrough = 1;
    Band->SetCurColumn(1);
    Band->MaxY = 0;
    zmoClearMemoValues(Band);
    // Stays true until a record is printed, not merely read. A band whose records all lack details
    // therefore gets neither its header nor the closing part in ShowDataFooter.
    bool first = true;
    while (zmoHasRecord(dataSet)) {
        if (BandHasData(Band, Band->PrintIfDetailEmpty)) {
            ShowRecord(Band, Loop, first);
            first = false;
        }
        NoKeep = false;
        if (Band->FooterAfterEach)
            ShowBand(Band->Footer);
        // Without groups, KeepTogether holds one record with its details, and the block closes
        // here. With groups the block opened at the first record lasts until ShowDataFooter.
        if (!Band->Group && Band->KeepTogether)
            EndKeep(Band);
        zmoNextRecord(dataSet);
        // LineNo already points at the next line: with a row count of 5 it is 6 after the fifth
        // record, and the loop ends. A row count of 0 sets no limit. CheckGroups sets LineNo back
        // to 1, so in a grouped band the count starts anew with each group.
        if ((Band->GetRowCount() != 0 && Band->LineNo > Band->GetRowCount()) || Terminated(Report))
            break;
    }
    // Pretends that the last column was reached so that a part-filled row is closed. With 3
    // columns and 4 records, the fourth stands alone in its row and the footer must still go below
    // it.
    Band->SetCurColumn(Band->GetColumns());
    FinishColumnRow(Band, Loop);
    if (!first)
        ShowDataFooter(Band, Loop);
}

void TzmoEngine::ShowRecord(TzmoDataBand* Band, TLoopState& Loop, bool First)
{
    if (First) {
        if (Band->KeepTogether)
            StartKeep(Band);
        // This block runs from before the header until the first record is printed, so a header is
        // not left alone at the foot of a page.
        if (Band->KeepHeader && Band->Header)
            StartKeep(Band);
        ShowBand(Band->Header);
        AddReprintedHeader(Band->Header);
    } else if (!Band->Group && Band->KeepTogether) {
        StartKeep(Band);
    }
    if (Band->Group) {
        if (First)
            OpenGroups(Band, 0, true);
        else
            CheckGroups(Band, Loop);
    }
    // Overwritten at each record, so after the loop it marks where the last printed record began.
    // ShowDataFooter starts its block from that mark to hold the footer together with that record.
    if (Band->KeepFooter)
        Loop.C = PreviewPages->CurPageObjectCount();
    // Taken at column 1 only, so the mark stays at the start of the row while its other columns
    // are filled.
    if (Band->GetColumns() > 1 && Band->CurColumn() == 1)
        Loop.M = PreviewPages->CurPageObjectCount();
    Loop.Y = CurY;
    // Published before the band prints so that its expressions see the line of this record. LineNo
    // starts again with a group; LineThrough keeps counting through the whole band.
    CurLine = Band->LineNo;
    CurLineThrough = Band->LineThrough;
    ShowBand(Band);
    NotifyRecord();
    if (First && Band->KeepHeader && Band->Header)
        EndKeep(Band);
    ++Band->LineNo;
    ++Band->LineThrough;
    FinishColumnRow(Band, Loop);
    AddBandOutline(Band);
    // Details run while the master's dataset still stands on this record, and their outline
    // entries go below the one just added.
    DataLoop(Band->SubBands);
    if (!Band->OutlineText.isEmpty())
        PreviewPages->Outline()->LevelUp();
}

// The order matters: groups close first so that their footers stand above the data footer, and the
// header stays on the reprint list until the footer is out, in case the footer moves to a new
// page.
void TzmoEngine::ShowDataFooter(TzmoDataBand* Band, const TLoopState& Loop)
{
    if (Band->Group)
        CloseGroups(Band, 0);
    if (!Band->FooterAfterEach) {
        if (Band->KeepFooter)
            StartKeep(Band, Loop.C);
        KeepWithFooter = true;
        auto keepDone = qScopeGuard([this] { KeepWithFooter = false; });
        ShowBand(Band->Footer);
        if (Band->KeepFooter)
            EndKeep(Band);
    }
    RemoveReprintedHeader(Band->Header);
    if (Band->Group && Band->KeepTogether)
        EndKeep(Band);
}

void TzmoEngine::NotifyRecord()
{
    for (Integer i = 0; i < NotifyList()->GetCount(); ++i)
        if (auto* object = static_cast<TzmoComponent*>(NotifyList()->GetItems(i)))
            object->DesignNotify();
}

void TzmoEngine::AddReprintedHeader(TzmoBand* Band)
{
    if (!Band || !ReprintsOnNewPage(Band))
        return;
    if (Band->GetVertical())
        VHeaderList()->Add(Band);
    else
        FHeaderList->Add(Band, Keeping, BaseX);
}

void TzmoEngine::RemoveReprintedHeader(TzmoBand* Band)
{
    if (!Band)
        return;
    if (Band->GetVertical())
        VHeaderList()->Remove(Band);
    else
        FHeaderList->Remove(Band);
}

// ---------------------------------------------------------------------------
// Groups

void TzmoEngine::OpenGroups(TzmoDataBand* Band, size_t From, bool Initial)
{
    const size_t count = GroupCount(Band);
    for (size_t i = From; i < count; ++i) {
        TzmoGroupHeader* group = GroupAt(Band, i);
        if (Initial) {
            group->LineNo = 1;
            group->LineThrough = 1;
            zmoClearMemoValues(group);
        } else {
            ++group->LineNo;
            // Numbering inside a new outer group starts over. If the outer group goes from 1 to 2,
            // the inner one is set to 0 here and raised to 1 on the next turn, while its
            // LineThrough simply goes on, say from 3 to 4.
            if (i + 1 < count)
                GroupAt(Band, i + 1)->LineNo = 0;
            ++group->LineThrough;
        }
    }
    ApplyDrillDown(Band);
    for (size_t i = From; i < count; ++i) {
        TzmoGroupHeader* group = GroupAt(Band, i);
        CurLine = group->LineNo;
        CurLineThrough = group->LineThrough;
        Report->CurrentObjectName = group->GetName();
        // Remembers the value that opened the group; CheckGroups compares the condition of later
        // records with it.
        group->PrevOutputValue = Report->Calc(group->Condition);
        if (group->KeepTogether)
            StartKeep(group);
        ShowBand(group);
        AddBandOutline(group);
        AddReprintedHeader(group);
    }
}

// Looks from the outermost group inwards and acts on the first changed condition. With three
// levels and a change at index 1, groups 2 and 1 close, then 1 and 2 open, and group 0 stays open.
void TzmoEngine::CheckGroups(TzmoDataBand* Band, TLoopState& Loop)
{
    ApplyDrillDown(Band);
    for (size_t i = 0; i < GroupCount(Band); ++i) {
        TzmoGroupHeader* group = GroupAt(Band, i);
        Report->CurrentObjectName = group->GetName();
        if (VarSameValue(Report->Calc(group->Condition), group->PrevOutputValue))
            continue;
        Band->SetCurColumn(Band->GetColumns());
        FinishColumnRow(Band, Loop);
        const TObjectRef<TzmoDataSet> dataSet = Band->GetDataSet();
        bool stepped = false;
        if (TzmoDataSet* records = dataSet.Get()) {
            try {
                // The dataset already stands on the first record of the new group. Stepping back
                // lets the footers print with the last record of the old one. The step forward
                // happens only if this one succeeded, or a record would be lost.
                records->Prior();
                stepped = true;
            } catch (const Exception&) {
                // a dataset that cannot go back is not moved on either
            }
        }
        CloseGroups(Band, i);
        if (stepped)
            zmoNextRecord(dataSet);
        OpenGroups(Band, i, false);
        Band->LineNo = 1;
        zmoClearMemoValues(Band);
        return;
    }
}

void TzmoEngine::CloseGroups(TzmoDataBand* Band, size_t From)
{
    // Counts down so that inner footers print before outer ones: with 3 groups and From 1 it
    // visits 2, then 1. Without groups the comparison fails at once and the body is not entered.
    for (size_t i = GroupCount(Band); i-- > From;) {
        TzmoGroupHeader* group = GroupAt(Band, i);
        if (TzmoBand* footer = group->Footer) {
            const auto* groupFooter = ObjectCast<TzmoGroupFooter>(footer);
            // LineNo is raised after each record, so 2 means one record was printed in the group.
            // The hidden footer's aggregates are still reset, or their values would run into the
            // next group.
            if (groupFooter && groupFooter->HideIfSingleDataRecord && Band->LineNo <= 2)
                FAggregates->Reset(footer);
            else
                ShowBand(footer);
        }
        if (!group->OutlineText.isEmpty())
            PreviewPages->Outline()->LevelUp();
        RemoveReprintedHeader(group);
        if (group->KeepTogether)
            EndKeep(group);
    }
}

void TzmoEngine::ApplyDrillDown(TzmoDataBand* Band)
{
    const size_t count = GroupCount(Band);
    for (size_t i = 0; i < count; ++i) {
        TzmoGroupHeader* group = GroupAt(Band, i);
        if (!group->DrillDown)
            continue;
        const String key = group->GetName() + u'.' + QString::number(group->LineThrough);
        // A key looks like the group's name, a dot and its running number. Being listed flips the
        // default: an unlisted group is closed when ExpandDrillDown is false and open when it is
        // true.
        const bool visible = (Report->DrillState()->IndexOf(key) >= 0) != group->ExpandDrillDown;
        for (size_t inner = i + 1; inner < count; ++inner) {
            TzmoGroupHeader* innerGroup = GroupAt(Band, inner);
            innerGroup->SetVisible(visible);
            if (TzmoBand* footer = innerGroup->Footer)
                footer->SetVisible(visible);
        }
        Band->SetVisible(visible);
        if (TzmoBand* footer = group->Footer; footer && !group->ShowFooterIfDrillDown)
            footer->SetVisible(visible);
        // What an outer group has hidden must stay hidden, so the groups inside it get no say.
        // While groups are open, the loop goes on and an inner one may still close what lies below
        // it.
        if (!visible)
            return;
    }
}

// ---------------------------------------------------------------------------
// Outline

void TzmoEngine::AddBandOutline(TzmoBand* Band)
{
    if (Band->OutlineText.isEmpty())
        return;
    Report->CurrentObjectName = Band->GetName();
    if (!Band->GetVisible())
        return;
    const Extended height = Band->Stretched ? Band->PrintedHeight : Band->GetHeight();
    // The band has been printed, so CurY is its lower edge: at 300 with a height of 50 the entry
    // points to 250.
    PreviewPages->Outline()->AddItem(Report->Calc(Band->OutlineText).AsString(), Integer(Round(CurY - height)));
}

void TzmoEngine::AddPageOutline()
{
    if (CurReportPage->OutlineText.isEmpty())
        return;
    PreviewPages->Outline()->LevelRoot();
    Report->CurrentObjectName = CurReportPage->GetName();
    PreviewPages->Outline()->AddItem(Report->Calc(CurReportPage->OutlineText).AsString(), 0);
}

void zmoClearMemoValues(const TzmoBand* Band)
{
    // Clears the current values only. PrevOutputValue, which ForgetRepeatedValues resets, stays as
    // it is.
    for (TzmoComponent* object : Band->Objects())
        if (auto* memo = ObjectCast<TzmoCustomMemoView>(object))
            memo->Value = Null();
}

// ---------------------------------------------------------------------------

void zmoEngineInitialization()
{
    // A stand-in a test installed before stays.
    if (!zmoEngineClass)
        zmoEngineClass = TzmoEngine::StaticClass();
}
