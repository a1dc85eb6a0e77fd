// The report engine: it turns a report's pages, bands and views, fed by
// their datasets, into prepared pages. zmoEngine.cpp holds the engine's
// state, zmoEngineTree.cpp the band tree and shift tree of a report page,
// zmoEngineBands.cpp the output of one band (measuring, stretching,
// shifting, fitting and splitting it), zmoEngineRun.cpp the run and the
// data loop, zmoEnginePages.cpp pages, columns and header lists, and
// zmoEngineSub.cpp subreports and vertical bands.
#pragma once

#include "zmoAggregate.h"
#include "zmoClassBases.h"

#include <chrono>
#include <memory>
#include <vector>

// Builds the band tree of Page for one orientation into the bands' run-time
// fields and the page's MasterBands or VMasterBands; builds the shift tree
// of every band of that orientation and, for the horizontal one, moves the
// objects that lie inside a vertical band into it. Misplaced bands add
// their messages to Errors.
void zmoBuildBandTree(TzmoReportPage* Page, bool Vertical, TStrings* Errors);
// Links every object of Band below the objects directly above it, and the
// topmost ones below the band; nothing when the band has its links.
void zmoBuildShiftTree(TzmoBand* Band);
// Moves the objects linked below Parent, which moved by Delta, by their
// ShiftMode and what each grew (ShiftAmount, reset after).
void zmoShiftObjects(TzmoReportComponent* Parent, Extended Delta);
// The Value of every memo of Band becomes Null.
void zmoClearMemoValues(const TzmoBand* Band);
// A record loop's dataset may be freed by the events of a record (one lying
// on the application's form): the loop holds it guarded and ends when it
// is gone. True while the dataset is there and not at its end.
bool zmoHasRecord(const TObjectRef<TzmoDataSet>& DataSet);
// The next record of the dataset, when it is still there.
void zmoNextRecord(const TObjectRef<TzmoDataSet>& DataSet);

class TzmoHeaderListItem : public TObject {
    T_CLASS(TzmoHeaderListItem, TObject)
public:
    TObjectRef<TzmoBand> Band;
    // BaseX when the item was added.
    Extended X = 0;
    // Added while a keep-together block was open.
    bool InKeep = false;
};

// The bands to reprint at the top of each new page or column.
class TzmoHeaderList : public TObject {
    T_CLASS(TzmoHeaderList, TObject)
public:
    void Clear() { FItems.clear(); }
    Integer Count() const { return Integer(FItems.size()); }
    TzmoHeaderListItem* Items(Integer Index) const { return FItems[size_t(Index)].get(); }
    void Add(TzmoBand* Band, bool InKeep, Extended X);
    // The first item of Band; nothing when there is none.
    void Remove(TzmoBand* Band);

private:
    std::vector<std::unique_ptr<TzmoHeaderListItem>> FItems;
};

class TzmoEngine : public TzmoCustomEngine {
    T_CLASS(TzmoEngine, TzmoCustomEngine)
public:
    explicit TzmoEngine(TzmoReport* AReport);
    ~TzmoEngine() override;

    // Checks the band trees and datasets, runs the dialogs, then builds the
    // pages in one or two passes; False when it did not run.
    bool Run() override;
    // Column footer, summary on the last page, page footer, top overlay.
    void EndPage() override;
    // Ends the page and opens the next one with its headers; an open
    // keep-together block moves along.
    void NewPage() override;
    // The next page column, or a new page after the last one.
    void NewColumn() override;

    // The band, then its child bands; a data band's record then goes into
    // the aggregates.
    void ShowBand(TzmoBand* Band) override;
    void ShowBandByClass(TClass BandClass) override;
    // Column header and page header, each with its child bands.
    Extended HeaderHeight() override;
    // Column footer and page footer.
    Extended FooterHeight() override;
    // Room left above the footers; 1000000 on an endless page.
    Extended FreeSpace() override;
    void GetAggregateValue(const String& Name, const String& Expression, TzmoBand* Band, Integer Flags,
                           Variant& Value) override;

    // Keep-together blocks: Position is the object index on the current
    // prepared page where the block begins (0: the current end).
    void StartKeep(TzmoBand* Band, Integer Position = 0);
    void EndKeep(TzmoBand* Band);

    TzmoAggregateList* Aggregates() const { return FAggregates.get(); }
    TzmoHeaderList* HeaderList() const { return FHeaderList.get(); }
    TList* VHeaderList() const { return FVHeaderList.get(); }
    std::vector<Integer> VPageBounds;
    TzmoBand* VHostBand = nullptr;
    TzmoBand* AggregateBand = nullptr;
    TzmoReportPage* CurReportPage = nullptr;
    Extended BaseX = 0;
    Extended ColumnTop = 0;
    TzmoNullBand* ParentNullBand = nullptr;
    TzmoBand* StartNewPageBand = nullptr;
    bool ReprintingHeaders = false;
    bool PrintingSummary = false;
    bool VOutput = false;
    bool FirstReportPage = false;
    bool NoKeep = false;
    bool FirstPage = false;
    bool LastPage = false;
    bool Keeping = false;
    bool KeepWithFooter = false;
    TzmoBand* KeepBand = nullptr;
    Integer KeepPosition = 0;
    TzmoXMLItem* KeepOutlineItem = nullptr;
    Integer KeepAnchor = 0;

protected:
    // The data loop of a subreport's page; the page body of any other.
    void RunPage(TzmoReportPage* Page);
    void PrepareBand(TzmoBand* Band);
    // Always after output, also when it raised: bounds restored, objects
    // added for output freed.
    void UnprepareBand(TzmoBand* Band);

private:
    // Y: the top of the row being output, M: the store position where a
    // column row began, C: the store position before the last record; they
    // live through one call of a data loop.
    struct TLoopState {
        Extended Y = 0;
        Integer M = 0;
        Integer C = 0;
    };

    // The run
    void ForgetRepeatedValues();
    bool RunReport(); // the checks, the dialogs and the passes
    void InitializeDataSets();
    bool RunDialogs();
    void RunPass();
    void RunAllPages();
    void RunPageBody(TzmoReportPage* Page);
    void ShowPageObjects(TzmoReportPage* Page);
    void ApplyEndlessSize(TzmoReportPage* Page);
    bool PageHasData(TzmoReportPage* Page, bool Force);
    bool BandHasData(TzmoBand* Band, bool Force);
    bool AnyBandHasData(const std::vector<TzmoBand*>& Bands);
    void DataLoop(const std::vector<TzmoBand*>& Bands);
    // Lets the program's messages (a Cancel among them) through, at most
    // every few milliseconds: a data loop starts for every record.
    void LetMessagesThrough();
    void RunDataBand(TzmoDataBand* Band, TLoopState& Loop);
    void ShowRecord(TzmoDataBand* Band, TLoopState& Loop, bool First);
    void ShowDataFooter(TzmoDataBand* Band, const TLoopState& Loop);
    void OpenGroups(TzmoDataBand* Band, size_t From, bool Initial);
    void CheckGroups(TzmoDataBand* Band, TLoopState& Loop);
    void CloseGroups(TzmoDataBand* Band, size_t From);
    void ApplyDrillDown(TzmoDataBand* Band);
    void NotifyRecord();
    void AddBandOutline(TzmoBand* Band);
    void AddPageOutline();
    // A header with ReprintOnNewPage goes into the header list, or the
    // vertical one for a vertical band; Remove takes it out again.
    void AddReprintedHeader(TzmoBand* Band);
    void RemoveReprintedHeader(TzmoBand* Band);

    // Pages and columns
    void StartReportPage();
    void OpenPage();
    void ReprintHeader(TzmoHeaderListItem* Item);
    void ShowColumnFooter();
    void ShowPageFooter();
    void ShowTopOverlay();
    // Prepares Band and, unless Suppressed, places it at Left, CurY;
    // Once: not when the page has it already. True when it was visible.
    bool ShowFixedBand(TzmoBand* Band, Extended Left, bool Suppressed, bool Once);
    void ShowColumnHeaders(Extended X);
    void FinishColumnRow(TzmoDataBand* Band, const TLoopState& Loop);
    // The left edge of page column Column (from 1), in pixels.
    Extended ColumnX(Integer Column) const;

    // Subreports and vertical bands
    void VerticalDataLoop(const std::vector<TzmoBand*>& Bands);
    void RunVerticalDataBand(TzmoDataBand* Band);
    void AddVerticalCopies(TzmoBand* Band);

    void OutputBand(TzmoBand* Band);
    // The fit test, then the band on the page at CurX, CurY. PageBounds and
    // HostBand: the vertical pieces' state to output a band that carries
    // vertical bands.
    void PlaceBand(TzmoBand* Band, bool Multi, const std::vector<Integer>& PageBounds, TzmoBand* HostBand);
    void SplitBand(TzmoBand* Band);
    // Subreports and vertical bands (zmoEngineSub.cpp).
    void RunVerticalBands(TzmoBand* Band);
    void ShowVerticalBand(TzmoBand* Band);
    void ShowVerticalPieces(TzmoBand* Band);
    void PrintSubreports(TzmoBand* Band);
    void PrintSubreportsOnParent(TzmoBand* Band);

    // CurX when a band with vertical bands began its output.
    Extended FVHostX = 0;
    // The subreport pages being run, the outermost first.
    std::vector<const TzmoReportPage*> FRunningSubreportPages;
    std::unique_ptr<TzmoAggregateList> FAggregates;
    std::unique_ptr<TzmoHeaderList> FHeaderList;
    std::unique_ptr<TList> FVHeaderList;
    std::chrono::steady_clock::time_point FMessagesLetThrough;
};

// Makes TzmoEngine the engine of every report.
void zmoEngineInitialization();
