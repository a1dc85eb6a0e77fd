// The report engine: it turns a report's pages, bands and views, fed by
// their datasets, into prepared pages. This module holds the engine's
// state, the band tree and shift tree of a report page, and the output of
// one band (measuring, stretching, shifting, fitting and splitting it).
#pragma once

#include "zmoAggregate.h"
#include "zmoClassBases.h"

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

class TzmoHeaderListItem : public TObject {
    T_CLASS(TzmoHeaderListItem, TObject)
public:
    TzmoObjectRef<TzmoBand> Band;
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
    void PrepareBand(TzmoBand* Band);
    // Always after output, also when it raised: bounds restored, objects
    // added for output freed.
    void UnprepareBand(TzmoBand* Band);

private:
    void OutputBand(TzmoBand* Band);
    // The fit test, then the band on the page at CurX, CurY. PageBounds and
    // HostBand: the vertical pieces' state to output a band that carries
    // vertical bands.
    void PlaceBand(TzmoBand* Band, bool Multi, const std::vector<Integer>& PageBounds, TzmoBand* HostBand);
    void SplitBand(TzmoBand* Band);
    // Subreports and vertical bands: the run's module fills these in.
    void RunVerticalBands(TzmoBand* Band);
    void ShowVerticalBand(TzmoBand* Band);
    void ShowVerticalPieces(TzmoBand* Band);
    void PrintSubreports(TzmoBand* Band);
    void PrintSubreportsOnParent(TzmoBand* Band);

    std::unique_ptr<TzmoAggregateList> FAggregates;
    std::unique_ptr<TzmoHeaderList> FHeaderList;
    std::unique_ptr<TList> FVHeaderList;
};
