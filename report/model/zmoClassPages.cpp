// Pages: report pages with their paper, margins and columns, data pages,
// and the subreport object that prints a page inside a band.
#include "zmoClassPages.h"
#include "zmoClassRoot.h"

#include "Math.h"
#include "zmoPrinter.h"
#include "zmoRes.h"
#include "zmoUtils.h"

// Keeps a report page's paper, margins, columns and data set consistent, and sizes its bands,
// background and subreports for layout and drawing. The paper sides are the source and the
// object's Width and Height are derived from them by UpdateDimensions, which the paper setters
// call after a change. AlignChildren borrows Width and Height for the area inside the margins and
// restores them at its end. A subreport and its page refer to each other, a link made in SetPage.
// Data pages have no paper and publish their size and position directly.
void TzmoPage::PublishProperties(TPropPublisher& p)
{
    p.Add("Font", &TzmoComponent::GetFont, &TzmoComponent::SetFont).Stored(&TzmoComponent::FontStored);
    p.Add("Visible", &TzmoComponent::GetVisible, &TzmoComponent::SetVisible).Default(1);
}

// ---------------------------------------------------------------------------

TzmoReportPage::TzmoReportPage(TComponent* AOwner)
    : TzmoPage(AOwner)
    , FColumnPositions(std::make_unique<TStringList>())
    , FHGuides(std::make_unique<TStringList>())
    , FVGuides(std::make_unique<TStringList>())
    , FBackground(std::make_unique<TzmoPictureView>(nullptr))
{
    // The background view is created without an owner; the page alone holds it and draws it
    // through DrawBackground.
    FBackground->SetColor(clTransparent);
    FBackground->KeepAspectRatio = false;
    SetNameStem(QStringLiteral("Page"));
    // Set through the setter, so that the paper sides and the object's size are filled in along
    // with the number.
    SetPaperSize(9);
}

TzmoReportPage::~TzmoReportPage() = default;

void TzmoReportPage::PublishProperties(TPropPublisher& p)
{
    // The order of this list matters when properties are written one after another. Orientation
    // swaps sides and margins, so it comes before them, and PaperSize follows the two sides
    // because setting either side marks the paper as custom.
    p.Add("Orientation", &TzmoReportPage::GetOrientation, &TzmoReportPage::SetOrientation).Default(poPortrait);
    p.Add("PaperWidth", &TzmoReportPage::GetPaperWidth, &TzmoReportPage::SetPaperWidth);
    p.Add("PaperHeight", &TzmoReportPage::GetPaperHeight, &TzmoReportPage::SetPaperHeight);
    p.Add("PaperSize", &TzmoReportPage::GetPaperSize, &TzmoReportPage::SetPaperSize);
    p.Add("LeftMargin", &TzmoReportPage::LeftMargin, &TzmoReportPage::LeftMargin);
    p.Add("RightMargin", &TzmoReportPage::RightMargin, &TzmoReportPage::RightMargin);
    p.Add("TopMargin", &TzmoReportPage::TopMargin, &TzmoReportPage::TopMargin);
    p.Add("BottomMargin", &TzmoReportPage::BottomMargin, &TzmoReportPage::BottomMargin);
    p.Add("MirrorMargins", &TzmoReportPage::MirrorMargins, &TzmoReportPage::MirrorMargins).Default(0);
    // SetColumns computes an even width and positions from the paper and margins, so it stands
    // after those and before ColumnWidth and ColumnPositions, whose own values can then replace
    // the computed ones.
    p.Add("Columns", &TzmoReportPage::GetColumns, &TzmoReportPage::SetColumns).Default(0);
    p.Add("ColumnWidth", &TzmoReportPage::ColumnWidth, &TzmoReportPage::ColumnWidth);
    p.Add("ColumnPositions", &TzmoReportPage::GetColumnPositions, &TzmoReportPage::SetColumnPositions);
    p.Add("Bin", &TzmoReportPage::Bin, &TzmoReportPage::Bin).Default(7);
    p.Add("BinOtherPages", &TzmoReportPage::BinOtherPages, &TzmoReportPage::BinOtherPages).Default(7);
    p.Add("BackPicture", &TzmoReportPage::GetBackPicture, &TzmoReportPage::SetBackPicture);
    p.Add("Color", &TzmoReportPage::GetColor, &TzmoReportPage::SetColor).TypeName("TColor").Default(clTransparent);
    p.Add("Frame", &TzmoReportPage::GetFrame, &TzmoReportPage::SetFrame);
    p.Add("DataSet", &TzmoReportPage::GetDataSet, &TzmoReportPage::SetDataSet);
    p.Add("DataSetName", &TzmoReportPage::GetDataSetName, &TzmoReportPage::SetDataSetName);
    p.Add("Duplex", &TzmoReportPage::Duplex, &TzmoReportPage::Duplex).Default(dmNone);
    p.Add("EndlessHeight", &TzmoReportPage::EndlessHeight, &TzmoReportPage::EndlessHeight).Default(0);
    p.Add("EndlessWidth", &TzmoReportPage::EndlessWidth, &TzmoReportPage::EndlessWidth).Default(0);
    p.Add("LargeDesignHeight", &TzmoReportPage::LargeDesignHeight, &TzmoReportPage::LargeDesignHeight).Default(0);
    p.Add("OutlineText", &TzmoReportPage::OutlineText, &TzmoReportPage::OutlineText);
    p.Add("PrintIfEmpty", &TzmoReportPage::PrintIfEmpty, &TzmoReportPage::PrintIfEmpty).Default(1);
    p.Add("PrintOnPreviousPage", &TzmoReportPage::PrintOnPreviousPage, &TzmoReportPage::PrintOnPreviousPage)
        .Default(0);
    p.Add("ResetPageNumbers", &TzmoReportPage::ResetPageNumbers, &TzmoReportPage::ResetPageNumbers).Default(0);
    p.Add("TitleBeforeHeader", &TzmoReportPage::TitleBeforeHeader, &TzmoReportPage::TitleBeforeHeader).Default(1);
    p.Add("HGuides", &TzmoReportPage::GetHGuides, &TzmoReportPage::SetHGuides);
    p.Add("VGuides", &TzmoReportPage::GetVGuides, &TzmoReportPage::SetVGuides);
    p.Add("OnAfterPrint", &TzmoReportPage::OnAfterPrint, &TzmoReportPage::OnAfterPrint).TypeName("TzmoNotifyEvent");
    p.Add("OnBeforePrint", &TzmoReportPage::OnBeforePrint, &TzmoReportPage::OnBeforePrint).TypeName("TzmoNotifyEvent");
    p.Add("OnManualBuild", &TzmoReportPage::OnManualBuild, &TzmoReportPage::OnManualBuild).TypeName("TzmoNotifyEvent");
}

String TzmoReportPage::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obRepPage"));
}

// Reports the first fault found, in a fixed order: the sides first, since the margin checks
// compare against them.
TzmoPageGeometry::TFault TzmoPageGeometry::Fault() const
{
    const auto side = [](Extended Mm) { return Mm > 0 && Mm <= zmoMaxPaperSide; };
    if (!side(Width))
        return gfWidth;
    if (!side(Height))
        return gfHeight;
    // Negated, so that a margin that is no number is refused too.
    if (!(Left >= 0 && Left + Right < Width))
        return gfLeft;
    // The two margins must leave some height between them. With Height 297, Top 150 and Bottom 150
    // the sum 300 is too large, and this is reported as gfTop even though Bottom has an equal
    // share in it.
    if (!(Top >= 0 && Top + Bottom < Height))
        return gfTop;
    // A negative Right can pass the sum check above: Left 10 and Right -5 give 5, well below a
    // Width of 210. So its sign is tested separately. A Right that is no number already fails in
    // the sum and is reported as gfLeft.
    if (!(Right >= 0))
        return gfRight;
    if (!(Bottom >= 0))
        return gfBottom;
    return gfNone;
}

// Must run after each change of the paper sides. Only the derived Width and Height are rounded to
// whole units; the sides keep their fractions.
void TzmoReportPage::UpdateDimensions()
{
    SetWidth(Extended(Round(FPaperWidth * jq01cm)));
    SetHeight(Extended(Round(FPaperHeight * jq01cm)));
}

void TzmoReportPage::SetPaperWidth(Extended Value)
{
    FPaperWidth = zmoRound8(Value);
    // A side set by hand makes the paper custom, even when the value equals the old one.
    // SetSizeAndDimensions is the way to set sides and keep a paper number.
    FPaperSize = zmoCustomPaper;
    UpdateDimensions();
}

void TzmoReportPage::SetPaperHeight(Extended Value)
{
    FPaperHeight = zmoRound8(Value);
    FPaperSize = zmoCustomPaper;
    UpdateDimensions();
}

void TzmoReportPage::SetPaperSize(Integer Value)
{
    FPaperSize = Value;
    // For custom paper only the number is stored; the sides stay as they are.
    if (Value >= zmoCustomPaper)
        return;
    Extended width = FPaperWidth, height = FPaperHeight;
    // A number the lookup does not know is still kept, with the old sides. The looked-up sides are
    // exchanged for landscape, so 210 by 297 becomes 297 by 210; the orientation therefore has to
    // be right before this call.
    if (zmoLookupPaperSize(Value, width, height)) {
        if (FOrientation == poLandscape)
            std::swap(width, height);
        FPaperWidth = width;
        FPaperHeight = height;
    }
    UpdateDimensions();
}

void TzmoReportPage::SetDefaults()
{
    LeftMargin = RightMargin = TopMargin = BottomMargin = 10;
    const TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    // The fields are written directly: SetOrientation would swap sides and margins, and the side
    // setters would turn the paper number into custom. The printer's sides are taken as they come,
    // without a swap for landscape.
    FOrientation = printer->Orientation;
    FPaperSize = printer->Paper;
    FPaperWidth = printer->PaperWidth;
    FPaperHeight = printer->PaperHeight;
    UpdateDimensions();
}

// The sides are used as given and not exchanged for landscape, so the caller passes them as they
// apply to the current orientation.
void TzmoReportPage::SetSizeAndDimensions(Integer APaperSize, Extended APaperWidth, Extended APaperHeight)
{
    FPaperSize = APaperSize;
    FPaperWidth = zmoRound8(APaperWidth);
    FPaperHeight = zmoRound8(APaperHeight);
    UpdateDimensions();
}

void TzmoReportPage::SetPaper(const TzmoPaper& Value)
{
    // Sides and margins in Value already belong to its orientation. Going through SetOrientation
    // would turn them once more.
    FOrientation = Value.Orientation;
    FPaperSize = Value.Size;
    FPaperWidth = Value.Geometry.Width;
    FPaperHeight = Value.Geometry.Height;
    LeftMargin = Value.Geometry.Left;
    TopMargin = Value.Geometry.Top;
    RightMargin = Value.Geometry.Right;
    BottomMargin = Value.Geometry.Bottom;
    UpdateDimensions();
}

void TzmoReportPage::SetOrientation(TPrinterOrientation Value)
{
    if (Value != FOrientation) {
        std::swap(FPaperWidth, FPaperHeight);
        // Copies are needed because each assignment below overwrites a margin that a later one
        // still reads.
        const Extended left = LeftMargin, right = RightMargin, top = TopMargin, bottom = BottomMargin;
        // The margins turn with the sheet. Left 20, right 10, top 5, bottom 15 become left 5,
        // right 15, top 10, bottom 20 in landscape, and the other branch is the exact reverse, so
        // turning there and back restores them.
        if (Value == poLandscape) {
            LeftMargin = top;
            RightMargin = bottom;
            TopMargin = right;
            BottomMargin = left;
        } else {
            LeftMargin = bottom;
            RightMargin = top;
            TopMargin = left;
            BottomMargin = right;
        }
        UpdateDimensions();
    }
    FOrientation = Value;
}

void TzmoReportPage::SetColumns(Integer Value)
{
    FColumns = zmoCheckedCount(Value, zmoMaxColumns, "Columns");
    // Old positions go first, so that fewer columns leave none behind. With zero columns the list
    // stays empty and ColumnWidth keeps its last value.
    FColumnPositions->Clear();
    if (Value <= 0)
        return;
    // With paper width 210, margins of 10 and two columns, each is 95 wide and the positions are 0
    // and 95, counted from the left margin. A later change of paper or margins does not recompute
    // them.
    ColumnWidth = (FPaperWidth - LeftMargin - RightMargin) / Value;
    for (Integer i = 0; i < Value; ++i)
        FColumnPositions->Add(FloatToStr(i * ColumnWidth));
}

void TzmoReportPage::SetDataSet(TzmoDataSet* Value)
{
    FDataSet = Value;
    FDataSetName = Value ? Value->GetUserName() : String();
}

String TzmoReportPage::GetDataSetName() const
{
    // A linked data set answers with its current name, so renaming it is followed; the remembered
    // name serves only while there is no link.
    const TzmoDataSet* dataSet = FDataSet.Get();
    return dataSet ? dataSet->GetUserName() : FDataSetName;
}

void TzmoReportPage::SetDataSetName(const String& Value)
{
    // The name is kept even if the lookup finds no data set, so it can still be read back and is
    // not lost.
    FDataSetName = Value;
    FDataSet = zmoFindGlobalDataSet(FDataSet.Get(), Value, Report());
}

void TzmoReportPage::ClearGuides()
{
    FHGuides->Clear();
    FVGuides->Clear();
}

// Returns the first child, in the order of Objects, that is of the given class or derived from it,
// and null when there is none.
TzmoBand* TzmoReportPage::FindBand(TClass BandClass) const
{
    for (TzmoComponent* child : Objects())
        if (child->InheritsFrom(BandClass))
            return dynamic_cast<TzmoBand*>(child);
    return nullptr;
}

void TzmoReportPage::DrawBackground(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                    Extended OffsetY)
{
    // The size is set anew on each draw, so changed paper or margins take effect. It is passed
    // unscaled because Draw receives the scales, while the margin part of the offset has to be
    // scaled here.
    FBackground->SetWidth((FPaperWidth - LeftMargin - RightMargin) * jq01cm);
    FBackground->SetHeight((FPaperHeight - TopMargin - BottomMargin) * jq01cm);
    FBackground->Draw(Canvas, ScaleX, ScaleY, OffsetX + ScaleX * LeftMargin * jq01cm,
                      OffsetY + ScaleY * TopMargin * jq01cm);
}

void TzmoReportPage::AlignChildren()
{
    const Extended printableWidth = (FPaperWidth - LeftMargin - RightMargin) * jq01cm;
    const Extended printableHeight = (FPaperHeight - TopMargin - BottomMargin) * jq01cm;
    // The inherited alignment works on the page's own size, so that is narrowed to the printable
    // area for the time being.
    SetWidth(printableWidth);
    SetHeight(printableHeight);
    TzmoPage::AlignChildren();
    for (TzmoComponent* child : Objects()) {
        auto* band = dynamic_cast<TzmoBand*>(child);
        if (!band)
            continue;
        // A vertical band reaches from its top to the lower margin, any other from its left to the
        // right margin: a printable height of 1000 and a top of 200 give 800.
        if (band->GetVertical())
            band->SetHeight(printableHeight - band->GetTop());
        else
            band->SetWidth(GetWidth() - band->GetLeft());
        // Comes after the resizing, since the band's children are aligned to its new size.
        band->AlignChildren();
    }
    // Brings back the full paper size that was replaced above.
    UpdateDimensions();
}

// ---------------------------------------------------------------------------

TzmoSubreport::TzmoSubreport(TComponent* AOwner)
    : TzmoView(AOwner)
{
    ObjectStyle.Exclude(csoCopyToPreview);
    GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    GetFont()->SetName(QStringLiteral("Tahoma"));
    GetFont()->SetSize(8);
    SetColor(0xC0C0C0);
}

void TzmoSubreport::PublishProperties(TPropPublisher& p)
{
    // Written through SetPage, so that the page gets its link back to the subreport as well.
    p.Add("Page", &TzmoSubreport::GetPage, &TzmoSubreport::SetPage);
    p.Add("PrintOnParent", &TzmoSubreport::PrintOnParent, &TzmoSubreport::PrintOnParent).Default(0);
}

String TzmoSubreport::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obSubRep"));
}

void TzmoSubreport::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    TzmoView::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    Canvas->GetFont()->Assign(GetFont());
    // The name is written after the inherited drawing, so that nothing painted there covers it.
    Canvas->TextOut(X + 2, Y + 2, GetName());
}

void TzmoSubreport::SetPage(TzmoReportPage* Value)
{
    // Null only clears the reference; otherwise the page is also told which subreport prints it.
    FPage = Value;
    if (Value)
        Value->SetSubReport(this);
}

// ---------------------------------------------------------------------------

TzmoDataPage::TzmoDataPage(TComponent* AOwner)
    : TzmoPage(AOwner)
{
    // Just a starting size: all four measures are published below and can be set freely, unlike a
    // report page's, which follow from its paper.
    SetWidth(1000);
    SetHeight(1000);
}

void TzmoDataPage::PublishProperties(TPropPublisher& p)
{
    p.Add("Height", &TzmoComponent::GetHeight, &TzmoComponent::SetHeight);
    p.Add("Left", &TzmoComponent::GetLeft, &TzmoComponent::SetLeft);
    p.Add("Top", &TzmoComponent::GetTop, &TzmoComponent::SetTop);
    p.Add("Width", &TzmoComponent::GetWidth, &TzmoComponent::SetWidth);
}

String TzmoDataPage::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obDataPage"));
}
