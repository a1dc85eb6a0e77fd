// The bands of a report page.
#pragma once

#include "zmoClassComponent.h"
#include "zmoClassDataSets.h"

class TzmoChild;

// A strip of a report page that the engine prints at the moments its class
// stands for; it owns the views placed on it.
class TzmoBand : public TzmoReportComponent {
    T_CLASS(TzmoBand, TzmoReportComponent)
public:
    explicit TzmoBand(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override {}
    String Diff(const TzmoComponent* Source) const override;
    String GetKindCaption() const override;
    // The class name without "Tzmo" and "Band".
    String KindName() const;
    // The band's index in the kind table; 0 when it has none.
    Integer BandKindIndex() const;

    TzmoChild* GetChild() const;
    // Raises "Circular child reference is not allowed" when the band would
    // come back in its own chain; the old child stays.
    void SetChild(TzmoChild* Value);
    bool GetVertical() const { return FVertical; }
    void SetVertical(bool Value) { FVertical = Value; }
    // On a dot-matrix page Left goes to whole columns, Top and Height to
    // whole lines.
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetHeight(Extended Value) override;

    bool AllowSplit = false;
    bool KeepChild = false;
    String OutlineText;
    bool StartNewPage = false;
    bool Stretched = false;
    bool PrintChildIfInvisible = false;
    bool Overflow = false;
    Integer ObjectMark = -1;

    // The engine's band tree and output state, rebuilt for every run. A
    // data band's SubBands are its details of the next level; the first
    // group header of a run of them holds the whole run.
    std::vector<TzmoBand*> SubBands;
    TObjectRef<TzmoBand> Header;
    TObjectRef<TzmoBand> Footer;
    TObjectRef<TzmoBand> Group;
    Integer LineNo = 0;
    Integer LineThrough = 0;
    bool HasVBands = false;
    Extended PrintedHeight = 0;
    String OnAfterCalcHeight;
    String OnAfterPrint;
    String OnBeforePrint;

protected:
    bool AlwaysWritesTop() const override { return true; }

private:
    TObjectRef<TzmoChild> FChild;
    bool FVertical = false;
};

class TzmoReportTitle : public TzmoBand {
    T_CLASS(TzmoReportTitle, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoReportSummary : public TzmoBand {
    T_CLASS(TzmoReportSummary, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoChild : public TzmoBand {
    T_CLASS(TzmoChild, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoPageHeader : public TzmoBand {
    T_CLASS(TzmoPageHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool PrintOnFirstPage = true;
};

class TzmoPageFooter : public TzmoBand {
    T_CLASS(TzmoPageFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool PrintOnFirstPage = true;
    bool PrintOnLastPage = true;
};

class TzmoHeader : public TzmoBand {
    T_CLASS(TzmoHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool ReprintOnNewPage = false;
};

class TzmoFooter : public TzmoBand {
    T_CLASS(TzmoFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

// A band printed once per record of its dataset, or RowCount times
// without one.
class TzmoDataBand : public TzmoBand {
    T_CLASS(TzmoDataBand, TzmoBand)
public:
    explicit TzmoDataBand(TComponent* AOwner);
    ~TzmoDataBand() override;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;

    Integer GetColumns() const { return FColumns; }
    void SetColumns(Integer Value);
    Extended GetColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(Extended Value) { FColumnWidth = Value; }
    Extended GetColumnGap() const { return FColumnGap; }
    void SetColumnGap(Extended Value) { FColumnGap = Value; }
    TzmoDataSet* GetDataSet() const { return FDataSet.Get(); }
    void SetDataSet(TzmoDataSet* Value);
    String GetDataSetName() const;
    void SetDataSetName(const String& Value);
    Integer GetRowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    // The dataset the engine walks when no DataSet is set, made at the
    // first call: a prepared page's bands never need one.
    TzmoUserDataSet* VirtualDataSet();
    // Selects column N (1 past Columns); Left follows it.
    void SetCurColumn(Integer N);
    Integer CurColumn() const { return FCurColumn; }

    bool FooterAfterEach = false;
    bool KeepFooter = false;
    bool KeepHeader = false;
    bool KeepTogether = false;
    bool PrintIfDetailEmpty = false;
    String OnMasterDetail;
    Extended ColumnValues[3] = {0, 0, 0};
    // Lowest Y reached in the current page column.
    Extended MaxY = 0;

private:
    Integer FColumns = 0;
    Extended FColumnWidth = 0;
    Extended FColumnGap = 0;
    TObjectRef<TzmoDataSet> FDataSet;
    String FDataSetName;
    Integer FRowCount = 0;
    Integer FCurColumn = 0;
    std::unique_ptr<TzmoUserDataSet> FVirtualDataSet;
};

#define ZMO_DATA_BAND(Name)                                                     \
    class Name : public TzmoDataBand {                                          \
        T_CLASS(Name, TzmoDataBand)                                             \
    public:                                                                     \
        using TzmoDataBand::TzmoDataBand;                                       \
    };
ZMO_DATA_BAND(TzmoMasterData)
ZMO_DATA_BAND(TzmoDetailData)
ZMO_DATA_BAND(TzmoSubdetailData)
ZMO_DATA_BAND(TzmoDataBand4)
ZMO_DATA_BAND(TzmoDataBand5)
ZMO_DATA_BAND(TzmoDataBand6)
#undef ZMO_DATA_BAND

class TzmoGroupHeader : public TzmoBand {
    T_CLASS(TzmoGroupHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    // The common attributes, then Tag with the drill-down counter,
    // LineThrough.
    String Diff(const TzmoComponent* Source) const override;

    String Condition;
    bool DrillDown = false;
    bool ExpandDrillDown = false;
    bool KeepTogether = false;
    bool ReprintOnNewPage = false;
    bool ResetPageNumbers = false;
    bool ShowFooterIfDrillDown = false;
    // The Condition's value for the current group.
    Variant PrevOutputValue = Null();
};

class TzmoGroupFooter : public TzmoBand {
    T_CLASS(TzmoGroupFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool HideIfSingleDataRecord = false;
};

class TzmoColumnHeader : public TzmoBand {
    T_CLASS(TzmoColumnHeader, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
};

class TzmoColumnFooter : public TzmoBand {
    T_CLASS(TzmoColumnFooter, TzmoBand)
public:
    using TzmoBand::TzmoBand;
};

class TzmoOverlay : public TzmoBand {
    T_CLASS(TzmoOverlay, TzmoBand)
public:
    using TzmoBand::TzmoBand;
    static void PublishProperties(TPropPublisher& p);
    bool PrintOnTop = false;
};

class TzmoNullBand : public TzmoBand {
    T_CLASS(TzmoNullBand, TzmoBand)
public:
    using TzmoBand::TzmoBand;
};

// The band class of a kind-table index: 0 Report Title, 1 Report Summary,
// 2 Page Header, 3 Page Footer, 4 Header, 5 Footer, 6-11 the data bands
// (master to sixth level), 12 Group Header, 13 Group Footer, 14 Child,
// 15 Column Header, 16 Column Footer, 17 Overlay; nil outside. A band takes
// the index of the last class it belongs to.
TClass zmoBandKindClass(Integer Index);
