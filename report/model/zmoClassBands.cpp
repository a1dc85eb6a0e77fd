// Bands: their published sets, kinds, child chains and the data band's
// columns and row-count dataset.
#include "zmoClassBands.h"
#include "zmoClassRoot.h"

#include "zmoDMPClass.h"
#include "zmoRes.h"
#include "zmoUtils.h"

#include <cstring>

namespace {

// Publishes the band fields a class shows, in the order given.
void PublishBandFields(TPropPublisher& p, std::initializer_list<const char*> Names)
{
    // The names are compared as text, so a name with no branch here publishes nothing and raises
    // no error. A new band field needs its own branch before a class can list it.
    for (const char* name : Names) {
        if (!std::strcmp(name, "AllowSplit"))
            p.Add("AllowSplit", &TzmoBand::AllowSplit, &TzmoBand::AllowSplit).Default(0);
        else if (!std::strcmp(name, "Child"))
            p.Add("Child", &TzmoBand::GetChild, &TzmoBand::SetChild);
        else if (!std::strcmp(name, "KeepChild"))
            p.Add("KeepChild", &TzmoBand::KeepChild, &TzmoBand::KeepChild).Default(0);
        else if (!std::strcmp(name, "OutlineText"))
            p.Add("OutlineText", &TzmoBand::OutlineText, &TzmoBand::OutlineText);
        else if (!std::strcmp(name, "PrintChildIfInvisible"))
            p.Add("PrintChildIfInvisible", &TzmoBand::PrintChildIfInvisible, &TzmoBand::PrintChildIfInvisible)
                .Default(0);
        else if (!std::strcmp(name, "StartNewPage"))
            p.Add("StartNewPage", &TzmoBand::StartNewPage, &TzmoBand::StartNewPage).Default(0);
        else if (!std::strcmp(name, "Stretched"))
            p.Add("Stretched", &TzmoBand::Stretched, &TzmoBand::Stretched).Default(0);
    }
}

// Cuts the first occurrence of Part wherever it stands, not only at the start, and leaves later
// ones. Text is a copy, so the caller's string keeps its value.
String WithoutFirst(String Text, const String& Part)
{
    // indexOf answers -1 when Part does not occur; the text then comes back unchanged.
    const qsizetype at = Text.indexOf(Part);
    if (at >= 0)
        Text.remove(at, Part.size());
    return Text;
}

} // namespace

// The place in the table is the band's kind number, and the band tree builds on it: 6 to 11 are
// the data bands from master data down, each detail level one above its parent, and 4 to 13 are
// the kinds that take a place in the tree. Inserting or reordering entries would change which
// bands nest in which.
TClass zmoBandKindClass(Integer Index)
{
    static const TClass classes[] = {
        TzmoReportTitle::StaticClass(),  TzmoReportSummary::StaticClass(), TzmoPageHeader::StaticClass(),
        TzmoPageFooter::StaticClass(),   TzmoHeader::StaticClass(),        TzmoFooter::StaticClass(),
        TzmoMasterData::StaticClass(),   TzmoDetailData::StaticClass(),    TzmoSubdetailData::StaticClass(),
        TzmoDataBand4::StaticClass(),    TzmoDataBand5::StaticClass(),     TzmoDataBand6::StaticClass(),
        TzmoGroupHeader::StaticClass(),  TzmoGroupFooter::StaticClass(),   TzmoChild::StaticClass(),
        TzmoColumnHeader::StaticClass(), TzmoColumnFooter::StaticClass(),  TzmoOverlay::StaticClass(),
    };
    // An index outside the table gives nullptr rather than an error. BandKindIndex counts upwards
    // until it meets that nullptr, so the table's length is kept in this one place.
    return Index >= 0 && Index < Integer(std::size(classes)) ? classes[Index] : nullptr;
}

TzmoBand::TzmoBand(TComponent* AOwner)
    : TzmoReportComponent(AOwner)
{
}

void TzmoBand::PublishProperties(TPropPublisher& p)
{
    p.Add("Font", &TzmoComponent::GetFont, &TzmoComponent::SetFont).Stored(&TzmoComponent::FontStored);
    p.Add("Height", &TzmoComponent::GetHeight, &TzmoComponent::SetHeight);
    p.Add("Left", &TzmoComponent::GetLeft, &TzmoComponent::SetLeft);
    p.Add("Top", &TzmoComponent::GetTop, &TzmoComponent::SetTop);
    p.Add("Width", &TzmoComponent::GetWidth, &TzmoComponent::SetWidth);
    p.Add("ParentFont", &TzmoComponent::GetParentFont, &TzmoComponent::SetParentFont).Default(1);
    p.Add("Restrictions", &TzmoComponent::GetRestrictions, &TzmoComponent::SetRestrictions).Default(0);
    p.Add("Vertical", &TzmoBand::GetVertical, &TzmoBand::SetVertical).Default(0);
    p.Add("Visible", &TzmoComponent::GetVisible, &TzmoComponent::SetVisible).Default(1);
    p.Add("OnAfterCalcHeight", &TzmoBand::OnAfterCalcHeight, &TzmoBand::OnAfterCalcHeight).TypeName("TzmoNotifyEvent");
    p.Add("OnAfterPrint", &TzmoBand::OnAfterPrint, &TzmoBand::OnAfterPrint).TypeName("TzmoNotifyEvent");
    p.Add("OnBeforePrint", &TzmoBand::OnBeforePrint, &TzmoBand::OnBeforePrint).TypeName("TzmoNotifyEvent");
}

// DiffCommon writes into the local writer, and the collected text is the result. TzmoGroupHeader
// repeats these steps to add an entry of its own before taking the text.
String TzmoBand::Diff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    DiffCommon(writer, Source);
    return writer.Text();
}

String TzmoBand::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obBand"));
}

// Derives the short name from the class name by two cuts, the library prefix first and then the
// word Band: TzmoMasterData gives MasterData, and TzmoDataBand4 gives Data4, as the cut may fall
// inside the name.
String TzmoBand::KindName() const
{
    return WithoutFirst(WithoutFirst(ClassName(), QStringLiteral("Tzmo")), QStringLiteral("Band"));
}

// Tries every entry of the kind table and keeps the last one this band inherits from, so a class
// derived from a listed one counts as that kind. A band that matches no entry answers 0, the same
// number as a report title.
Integer TzmoBand::BandKindIndex() const
{
    Integer index = 0;
    for (Integer i = 0; TClass cls = zmoBandKindClass(i); ++i)
        if (InheritsFrom(cls))
            index = i;
    return index;
}

TzmoChild* TzmoBand::GetChild() const
{
    return FChild.Get();
}

namespace {

// Looked up at every call, so the setters below follow the page the band is on at that moment. A
// position set before the band came to a dot-matrix page is not rounded by the move itself, only
// by the next set.
bool OnDotMatrixPage(const TzmoComponent* Object) { return ObjectCast<TzmoDMPPage>(Object->Page()) != nullptr; }

} // namespace

// On a dot-matrix page horizontal positions go to the character column, while SetTop and SetHeight
// go to the text line. On other pages the value passes through as given.
void TzmoBand::SetLeft(Extended Value)
{
    TzmoReportComponent::SetLeft(OnDotMatrixPage(this) ? zmoRoundToColumn(Value) : Value);
}

void TzmoBand::SetTop(Extended Value)
{
    TzmoReportComponent::SetTop(OnDotMatrixPage(this) ? zmoRoundToLine(Value) : Value);
}

// The height is rounded as well as the top, since a band of broken height would put the one below
// it off the line grid.
void TzmoBand::SetHeight(Extended Value)
{
    TzmoReportComponent::SetHeight(OnDotMatrixPage(this) ? zmoRoundToLine(Value) : Value);
}

// Walks the chain that starts at Value before linking it. With A leading to B and B to C, giving C
// the child A passes A and B, meets C itself and throws; a band given as its own child throws at
// the first step. The link is set only after the walk, so a refused child leaves the old one in
// place. A null Value skips the walk and clears the child.
void TzmoBand::SetChild(TzmoChild* Value)
{
    for (const TzmoBand* band = Value; band; band = band->GetChild())
        if (band == this)
            throw Exception(QStringLiteral("Circular child reference is not allowed"));
    FChild = Value;
}

void TzmoReportTitle::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}

void TzmoReportSummary::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}

void TzmoChild::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}

// The band fields are published in two calls so that PrintOnFirstPage lands between them, because
// the order of the calls is the order of the properties. The other classes split their lists for
// the same reason.
void TzmoPageHeader::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"Child", "PrintChildIfInvisible"});
    p.Add("PrintOnFirstPage", &TzmoPageHeader::PrintOnFirstPage, &TzmoPageHeader::PrintOnFirstPage).Default(1);
    PublishBandFields(p, {"Stretched"});
}

// None of the shared band fields is published here, so a page footer shows no Child or Stretched
// of its own.
void TzmoPageFooter::PublishProperties(TPropPublisher& p)
{
    p.Add("PrintOnFirstPage", &TzmoPageFooter::PrintOnFirstPage, &TzmoPageFooter::PrintOnFirstPage).Default(1);
    p.Add("PrintOnLastPage", &TzmoPageFooter::PrintOnLastPage, &TzmoPageFooter::PrintOnLastPage).Default(1);
}

void TzmoHeader::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible"});
    p.Add("ReprintOnNewPage", &TzmoHeader::ReprintOnNewPage, &TzmoHeader::ReprintOnNewPage).Default(0);
    PublishBandFields(p, {"StartNewPage", "Stretched"});
}

void TzmoFooter::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"});
}

// ---------------------------------------------------------------------------

TzmoDataBand::TzmoDataBand(TComponent* AOwner)
    : TzmoBand(AOwner)
{
}

TzmoDataBand::~TzmoDataBand() = default;

void TzmoDataBand::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child"});
    p.Add("Columns", &TzmoDataBand::GetColumns, &TzmoDataBand::SetColumns).Default(0);
    p.Add("ColumnWidth", &TzmoDataBand::GetColumnWidth, &TzmoDataBand::SetColumnWidth);
    p.Add("ColumnGap", &TzmoDataBand::GetColumnGap, &TzmoDataBand::SetColumnGap);
    p.Add("DataSet", &TzmoDataBand::GetDataSet, &TzmoDataBand::SetDataSet);
    p.Add("DataSetName", &TzmoDataBand::GetDataSetName, &TzmoDataBand::SetDataSetName);
    p.Add("FooterAfterEach", &TzmoDataBand::FooterAfterEach, &TzmoDataBand::FooterAfterEach).Default(0);
    PublishBandFields(p, {"KeepChild"});
    p.Add("KeepFooter", &TzmoDataBand::KeepFooter, &TzmoDataBand::KeepFooter).Default(0);
    p.Add("KeepHeader", &TzmoDataBand::KeepHeader, &TzmoDataBand::KeepHeader).Default(0);
    p.Add("KeepTogether", &TzmoDataBand::KeepTogether, &TzmoDataBand::KeepTogether).Default(0);
    PublishBandFields(p, {"OutlineText", "PrintChildIfInvisible"});
    p.Add("PrintIfDetailEmpty", &TzmoDataBand::PrintIfDetailEmpty, &TzmoDataBand::PrintIfDetailEmpty).Default(0);
    p.Add("RowCount", &TzmoDataBand::GetRowCount, &TzmoDataBand::SetRowCount).Default(0);
    PublishBandFields(p, {"StartNewPage", "Stretched"});
    p.Add("OnMasterDetail", &TzmoDataBand::OnMasterDetail, &TzmoDataBand::OnMasterDetail).TypeName("TzmoNotifyEvent");
}

String TzmoDataBand::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obDataBand"));
}

// Keeps the name in step with the link; a null Value clears both, so no earlier name remains.
void TzmoDataBand::SetDataSet(TzmoDataSet* Value)
{
    FDataSet = Value;
    FDataSetName = Value ? Value->GetUserName() : String();
}

// A linked dataset answers with its present user name, so renaming it shows here at once. The
// stored name serves only while no dataset is linked.
String TzmoDataBand::GetDataSetName() const
{
    const TzmoDataSet* dataSet = FDataSet.Get();
    return dataSet ? dataSet->GetUserName() : FDataSetName;
}

// The name is stored before the lookup and stays even if the lookup finds nothing, so
// GetDataSetName still gives back what was set. The lookup also receives the dataset linked so
// far.
void TzmoDataBand::SetDataSetName(const String& Value)
{
    FDataSetName = Value;
    FDataSet = zmoFindGlobalDataSet(FDataSet.Get(), Value, Report());
}

void TzmoDataBand::SetColumns(Integer Value)
{
    FColumns = zmoCheckedCount(Value, zmoMaxColumns, "Columns");
}

// The row dataset, once made, holds its own copy of the count and must be told of each change.
// Before that nothing needs telling, as VirtualDataSet reads FRowCount when it creates it.
void TzmoDataBand::SetRowCount(Integer Value)
{
    FRowCount = zmoCheckedCount(Value, zmoMaxRowCount, "RowCount");
    if (FVirtualDataSet)
        FVirtualDataSet->SetRangeEndCount(FRowCount);
}

// Creates the row dataset on first request and returns the same one afterwards; the band keeps
// ownership. It ends by count, so a RowCount of 5 gives five rows. PrepareBand links it to a band
// that has a row count but no dataset.
TzmoUserDataSet* TzmoDataBand::VirtualDataSet()
{
    if (!FVirtualDataSet) {
        FVirtualDataSet = std::make_unique<TzmoUserDataSet>(nullptr);
        FVirtualDataSet->SetRangeEnd(reCount);
        FVirtualDataSet->SetRangeEndCount(FRowCount);
    }
    return FVirtualDataSet.get();
}

// Columns count from 1, and a number past the last wraps to the first: with three columns, 4
// becomes 1. With Columns at 0 every positive N becomes 1, so the band stays at the left.
void TzmoDataBand::SetCurColumn(Integer N)
{
    if (N > FColumns)
        N = 1;
    FCurColumn = N;
    // Coming to the first column begins a new row of columns, so the values kept for the previous
    // row are cleared.
    if (N == 1)
        std::fill(std::begin(ColumnValues), std::end(ColumnValues), 0);
    // With a width of 200 and a gap of 10, column 1 stands at 0 and column 3 at 420. The call is
    // to SetLeftField, not to SetLeft with its dot-matrix rounding.
    SetLeftField((N - 1) * (FColumnWidth + FColumnGap));
}

// ---------------------------------------------------------------------------

void TzmoGroupHeader::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child"});
    p.Add("Condition", &TzmoGroupHeader::Condition, &TzmoGroupHeader::Condition);
    p.Add("DrillDown", &TzmoGroupHeader::DrillDown, &TzmoGroupHeader::DrillDown).Default(0);
    p.Add("ExpandDrillDown", &TzmoGroupHeader::ExpandDrillDown, &TzmoGroupHeader::ExpandDrillDown).Default(0);
    PublishBandFields(p, {"KeepChild"});
    p.Add("KeepTogether", &TzmoGroupHeader::KeepTogether, &TzmoGroupHeader::KeepTogether).Default(0);
    p.Add("ReprintOnNewPage", &TzmoGroupHeader::ReprintOnNewPage, &TzmoGroupHeader::ReprintOnNewPage).Default(0);
    PublishBandFields(p, {"OutlineText", "PrintChildIfInvisible"});
    p.Add("ResetPageNumbers", &TzmoGroupHeader::ResetPageNumbers, &TzmoGroupHeader::ResetPageNumbers).Default(0);
    p.Add("ShowFooterIfDrillDown", &TzmoGroupHeader::ShowFooterIfDrillDown, &TzmoGroupHeader::ShowFooterIfDrillDown)
        .Default(0);
    PublishBandFields(p, {"StartNewPage", "Stretched"});
}

// A drill-down header adds a Tag entry that carries LineThrough. It is written without comparing
// it to Source, so it appears even when nothing else differs.
String TzmoGroupHeader::Diff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    DiffCommon(writer, Source);
    if (DrillDown)
        writer.Put(QStringLiteral("Tag"), QString::number(LineThrough));
    return writer.Text();
}

void TzmoGroupFooter::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"AllowSplit", "Child"});
    p.Add("HideIfSingleDataRecord", &TzmoGroupFooter::HideIfSingleDataRecord,
          &TzmoGroupFooter::HideIfSingleDataRecord)
        .Default(0);
    PublishBandFields(p, {"KeepChild", "PrintChildIfInvisible", "Stretched"});
}

void TzmoColumnHeader::PublishProperties(TPropPublisher& p)
{
    PublishBandFields(p, {"Child", "Stretched"});
}

// PrintOnTop is the only property added here; an overlay lists none of the shared band fields such
// as Child or Stretched.
void TzmoOverlay::PublishProperties(TPropPublisher& p)
{
    p.Add("PrintOnTop", &TzmoOverlay::PrintOnTop, &TzmoOverlay::PrintOnTop).Default(0);
}
