// The view base: fill, frame, alignment and the tag strings.
#include "zmoClass.h"

TzmoView::TzmoView(TComponent* AOwner)
    : TzmoReportComponent(AOwner)
    , FFrame(std::make_unique<TzmoFrame>())
{
    ObjectStyle.Include(csoAliasByClass);
}

TzmoView::~TzmoView() = default;

void TzmoView::PublishProperties(TPropPublisher& p)
{
    p.Add("Align", &TzmoView::GetAlign, &TzmoView::SetAlign).Default(baNone);
    p.Add("Printable", &TzmoView::GetPrintable, &TzmoView::SetPrintable).Default(1);
    p.Add("ShiftMode", &TzmoView::GetShiftMode, &TzmoView::SetShiftMode).Default(smAlways);
    p.Add("Left", &TzmoComponent::GetLeft, &TzmoComponent::SetLeft);
    p.Add("Top", &TzmoComponent::GetTop, &TzmoComponent::SetTop);
    p.Add("Width", &TzmoComponent::GetWidth, &TzmoComponent::SetWidth);
    p.Add("Height", &TzmoComponent::GetHeight, &TzmoComponent::SetHeight);
    p.Add("GroupIndex", &TzmoComponent::GetGroupIndex, &TzmoComponent::SetGroupIndex).Default(0);
    p.Add("Restrictions", &TzmoComponent::GetRestrictions, &TzmoComponent::SetRestrictions).Default(0);
    p.Add("Visible", &TzmoComponent::GetVisible, &TzmoComponent::SetVisible).Default(1);
    p.Add("OnAfterData", &TzmoView::OnAfterData);
    p.Add("OnAfterPrint", &TzmoView::OnAfterPrint);
    p.Add("OnBeforePrint", &TzmoView::OnBeforePrint);
    p.Add("OnPreviewClick", &TzmoView::OnPreviewClick);
}

void TzmoView::BeforePrint()
{
    TzmoReportComponent::BeforePrint();
    // The tag and the URL may be changed for one output, and AfterPrint puts these copies back.
    // There is one copy of each, so a second BeforePrint without an AfterPrint between them would
    // save the changed texts over the original ones.
    FSavedTagStr = FTagStr;
    FSavedURL = FURL;
}

void TzmoView::AfterPrint()
{
    FTagStr = FSavedTagStr;
    FURL = FSavedURL;
    TzmoReportComponent::AfterPrint();
}

String TzmoView::Diff(const TzmoComponent* Source) const
{
    // DiffCommon runs for a Source of whatever class, but the view's own properties are compared
    // only when Source is a view too.
    TzmoDiffWriter writer;
    DiffCommon(writer, Source);
    if (const auto* view = dynamic_cast<const TzmoView*>(Source)) {
        writer.Ordinal("BrushStyle", FBrushStyle, view->FBrushStyle);
        writer.Ordinal("Align", FAlign, view->FAlign);
        writer.Ordinal("Color", FColor, view->FColor);
        FFrame->Diff(writer, view->FFrame.get());
        writer.Ordinal("Cursor", FCursor, view->FCursor);
        writer.Bool("Printable", FPrintable, view->FPrintable);
        writer.Str("TagStr", FTagStr, view->FTagStr);
        writer.Str("URL", FURL, view->FURL);
    }
    return writer.Text();
}

void TzmoView::SetDataSet(TzmoDataSet* Value)
{
    FDataSet = Value;
    // The name is kept beside the reference, so GetDataSetName can still answer when the reference
    // no longer yields a dataset.
    FDataSetName = Value ? Value->GetUserName() : String();
}

String TzmoView::GetDataSetName() const
{
    const TzmoDataSet* dataSet = FDataSet.Get();
    // A live dataset is asked for its present name, so a changed user name shows at once; the
    // stored one is the fallback.
    return dataSet ? dataSet->GetUserName() : FDataSetName;
}

void TzmoView::SetDataSetName(const String& Value)
{
    FDataSetName = Value;
    // The name is stored whatever the search finds. When it finds no dataset, GetDataSetName still
    // returns the given text.
    FDataSet = zmoFindGlobalDataSet(FDataSet.Get(), Value, Report());
}
