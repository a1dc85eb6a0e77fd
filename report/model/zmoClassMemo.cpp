// The memo: its properties, expression expansion and value formats,
// highlight, repeat suppression, heights, splitting, drawing and the
// attributes it records on a prepared page.
#include "zmoClassMemo.h"
#include "zmoClassRoot.h"

#include "Math.h"
#include "Variants.h"
#include "kv_itools.h"
#include "zmoRes.h"
#include "zmoXML.h"

namespace {

Integer R(Extended Value) { return Integer(Round(Value)); }

// The text with one final CR LF removed.
String WithoutFinalBreak(String Text)
{
    // One break at most goes: "a" followed by two CR LF pairs keeps the first pair, and a lone LF
    // at the end stays.
    if (Text.endsWith(u"\r\n"))
        Text.chop(2);
    return Text;
}

// Replaces the first Placeholder (ignoring case) by Value; false when there
// is none.
bool ReplaceFirst(String& Text, const String& Placeholder, const String& Value)
{
    // The search ignores case but Value goes in exactly as given, and later occurrences of
    // Placeholder stay in the text.
    const qsizetype at = Text.indexOf(Placeholder, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    Text.replace(at, Placeholder.size(), Value);
    return true;
}

// A value that HideZeros hides: a number (not a text) equal to 0.
bool IsHiddenZero(const Variant& Value)
{
    // Texts are sorted out before the comparison, so the string "0" stays visible while the number
    // 0 is hidden. Null and empty values are no zeros either.
    if (VarIsStr(Value) || VarIsNull(Value) || VarIsEmpty(Value))
        return false;
    // A variant that cannot be compared with a number raises an exception; it then counts as not
    // zero and is shown.
    try {
        return Value == Variant(0);
    } catch (const Exception&) {
        return false;
    }
}

// The format of an inline format text: its first character gives the kind;
// numeric separators become "." and the last one found is the decimal
// separator.
std::unique_ptr<TzmoFormat> InlineFormat(const String& Text)
{
    // Example: "n%2,2f" becomes a numeric format with DecimalSeparator "," and FormatStr "%2.2f".
    // The letter may be in either case. An empty text or another first letter leaves the kind that
    // a new TzmoFormat has.
    auto format = std::make_unique<TzmoFormat>();
    const Char kind = Text.isEmpty() ? Char() : Text[0].toUpper();
    if (kind == u'B')
        format->Kind = fkBoolean;
    else if (kind == u'D' || kind == u'T')
        format->Kind = fkDateTime;
    else if (kind == u'N')
        format->Kind = fkNumeric;
    String pattern = Text;
    if (format->Kind == fkNumeric)
        for (Char& c : pattern)
            if (c == u',' || c == u'-' || c == u'.') {
                // Each separator found overwrites the one before, which is how the last one wins.
                // The pattern itself needs ".", since that is what the formatting functions read
                // as the decimal point; FormatValue puts the remembered separator into the result.
                format->DecimalSeparator = String(c);
                c = u'.';
            }
    // The kind letter is dropped whatever it was, and the rest is cut to 255 characters.
    format->FormatStr = pattern.mid(1).left(255);
    return format;
}

} // namespace

// ---------------------------------------------------------------------------
// Highlight and format

TzmoHighlight::TzmoHighlight()
{
    FFont.SetName(QStringLiteral("Arial"));
    FFont.SetSize(10);
    FFont.SetColor(clRed);
    FFont.SetCharset(DEFAULT_CHARSET);
}

TzmoHighlight::~TzmoHighlight() = default;

void TzmoHighlight::PublishProperties(TPropPublisher& p)
{
    p.Add("Font", &TzmoHighlight::GetFont, &TzmoHighlight::SetFont);
    p.Add("Color", &TzmoHighlight::GetColor, &TzmoHighlight::SetColor).TypeName("TColor").Default(clTransparent);
    p.Add("Condition", &TzmoHighlight::GetCondition, &TzmoHighlight::SetCondition);
}

// Active is not copied: it is the outcome of the condition for one record, and GetData sets it
// anew. A source of another class goes to the inherited Assign.
void TzmoHighlight::Assign(TPersistent* Source)
{
    if (auto* highlight = dynamic_cast<TzmoHighlight*>(Source)) {
        FFont.Assign(&highlight->FFont);
        FColor = highlight->FColor;
        FCondition = highlight->FCondition;
        return;
    }
    TPersistent::Assign(Source);
}

void TzmoFormat::PublishProperties(TPropPublisher& p)
{
    p.Add("DecimalSeparator", &TzmoFormat::DecimalSeparator, &TzmoFormat::DecimalSeparator);
    p.Add("FormatStr", &TzmoFormat::FormatStr, &TzmoFormat::FormatStr);
    p.Add("Kind", &TzmoFormat::Kind, &TzmoFormat::Kind).Default(fkText);
}

// Copies the three settings that FormatValue reads; a new setting must be added here too, or
// assigned formats would lose it.
void TzmoFormat::Assign(TPersistent* Source)
{
    if (auto* format = dynamic_cast<TzmoFormat*>(Source)) {
        DecimalSeparator = format->DecimalSeparator;
        FormatStr = format->FormatStr;
        Kind = format->Kind;
        return;
    }
    TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// The memo

TzmoCustomMemoView::TzmoCustomMemoView(TComponent* AOwner)
    : TzmoStretcheable(AOwner)
    , FMemo(std::make_unique<TWideStrings>())
    , FHighlight(std::make_unique<TzmoHighlight>())
    , FDisplayFormat(std::make_unique<TzmoFormat>())
{
    ObjectStyle.Exclude(csoAliasByClass);
}

TzmoCustomMemoView::~TzmoCustomMemoView() = default;

void TzmoCustomMemoView::PublishProperties(TPropPublisher& p)
{
    // These two names must match the attributes that Diff writes for a split memo.
    p.Add("FirstParaBreak", &TzmoCustomMemoView::FirstParaBreak, &TzmoCustomMemoView::FirstParaBreak).Default(0);
    p.Add("LastParaBreak", &TzmoCustomMemoView::LastParaBreak, &TzmoCustomMemoView::LastParaBreak).Default(0);
    p.Add("Cursor", &TzmoView::GetCursor, &TzmoView::SetCursor).TypeName("TCursor").Default(0);
    p.Add("TagStr", &TzmoView::GetTagStr, &TzmoView::SetTagStr);
    p.Add("URL", &TzmoView::GetURL, &TzmoView::SetURL);
}

void TzmoMemoView::PublishProperties(TPropPublisher& p)
{
    using M = TzmoCustomMemoView;
    p.Add("AutoWidth", &M::AutoWidth, &M::AutoWidth).Default(0);
    p.Add("AllowExpressions", &M::AllowExpressions, &M::AllowExpressions).Default(1);
    p.Add("AllowHTMLTags", &M::AllowHTMLTags, &M::AllowHTMLTags).Default(0);
    p.Add("BrushStyle", &TzmoView::GetBrushStyle, &TzmoView::SetBrushStyle).Default(bsSolid);
    p.Add("CharSpacing", &M::CharSpacing, &M::CharSpacing).Stored(&M::CharSpacingStored);
    p.Add("Clipped", &M::Clipped, &M::Clipped).Default(1);
    p.Add("Color", &TzmoView::GetColor, &TzmoView::SetColor).TypeName("TColor").Default(clTransparent);
    p.Add("DataField", &TzmoView::GetDataField, &TzmoView::SetDataField);
    p.Add("DataSet", &TzmoView::GetDataSet, &TzmoView::SetDataSet);
    p.Add("DataSetName", &TzmoView::GetDataSetName, &TzmoView::SetDataSetName);
    p.Add("DisplayFormat", &M::GetDisplayFormat, &M::SetDisplayFormat);
    p.Add("ExpressionDelimiters", &M::ExpressionDelimiters, &M::ExpressionDelimiters)
        .Stored(&M::ExpressionDelimitersStored);
    p.Add("FlowTo", &M::GetFlowTo, &M::SetFlowTo);
    p.Add("Font", &TzmoComponent::GetFont, &TzmoComponent::SetFont).Stored(&TzmoComponent::FontStored);
    p.Add("Frame", &TzmoView::GetFrame, &TzmoView::SetFrame);
    p.Add("GapX", &M::GapX, &M::GapX).Stored(&M::GapXStored);
    p.Add("GapY", &M::GapY, &M::GapY).Stored(&M::GapYStored);
    p.Add("HAlign", &M::HAlign, &M::HAlign).Default(haLeft);
    p.Add("HideZeros", &M::HideZeros, &M::HideZeros).Default(0);
    p.Add("Highlight", &M::GetHighlight, &M::SetHighlight).Stored(&M::HighlightStored);
    p.Add("LineSpacing", &M::LineSpacing, &M::LineSpacing).Stored(&M::LineSpacingStored);
    p.Add("Memo", &M::GetMemo, &M::SetMemo);
    p.Add("ParagraphGap", &M::ParagraphGap, &M::ParagraphGap).Stored(&M::ParagraphGapStored);
    p.Add("ParentFont", &TzmoComponent::GetParentFont, &TzmoComponent::SetParentFont).Default(1);
    p.Add("Rotation", &M::GetRotation, &M::SetRotation).Default(0);
    p.Add("RTLReading", &M::RTLReading, &M::RTLReading).Default(0);
    p.Add("Style", &M::GetStyle, &M::SetStyle);
    p.Add("SuppressRepeated", &M::SuppressRepeated, &M::SuppressRepeated).Default(0);
    p.Add("Underlines", &M::Underlines, &M::Underlines).Default(0);
    p.Add("WordBreak", &M::WordBreak, &M::WordBreak).Default(0);
    p.Add("WordWrap", &M::WordWrap, &M::WordWrap).Default(1);
    p.Add("Wysiwyg", &M::Wysiwyg, &M::Wysiwyg).Default(1);
    p.Add("VAlign", &M::VAlign, &M::VAlign).Default(vaTop);
}

// A narrower choice than TzmoMemoView publishes: data binding, AllowExpressions, the delimiters,
// FlowTo, line and paragraph spacing and some layout switches are left out. The members still
// exist in TzmoCustomMemoView, so its code goes on using their values.
void TzmoSysMemoView::PublishProperties(TPropPublisher& p)
{
    using M = TzmoCustomMemoView;
    p.Add("AutoWidth", &M::AutoWidth, &M::AutoWidth).Default(0);
    p.Add("BrushStyle", &TzmoView::GetBrushStyle, &TzmoView::SetBrushStyle).Default(bsSolid);
    p.Add("CharSpacing", &M::CharSpacing, &M::CharSpacing).Stored(&M::CharSpacingStored);
    p.Add("Color", &TzmoView::GetColor, &TzmoView::SetColor).TypeName("TColor").Default(clTransparent);
    p.Add("DisplayFormat", &M::GetDisplayFormat, &M::SetDisplayFormat);
    p.Add("Font", &TzmoComponent::GetFont, &TzmoComponent::SetFont).Stored(&TzmoComponent::FontStored);
    p.Add("Frame", &TzmoView::GetFrame, &TzmoView::SetFrame);
    p.Add("GapX", &M::GapX, &M::GapX).Stored(&M::GapXStored);
    p.Add("GapY", &M::GapY, &M::GapY).Stored(&M::GapYStored);
    p.Add("HAlign", &M::HAlign, &M::HAlign).Default(haLeft);
    p.Add("HideZeros", &M::HideZeros, &M::HideZeros).Default(0);
    p.Add("Highlight", &M::GetHighlight, &M::SetHighlight).Stored(&M::HighlightStored);
    p.Add("Memo", &M::GetMemo, &M::SetMemo);
    p.Add("ParentFont", &TzmoComponent::GetParentFont, &TzmoComponent::SetParentFont).Default(1);
    p.Add("Rotation", &M::GetRotation, &M::SetRotation).Default(0);
    p.Add("RTLReading", &M::RTLReading, &M::RTLReading).Default(0);
    p.Add("Style", &M::GetStyle, &M::SetStyle);
    p.Add("SuppressRepeated", &M::SuppressRepeated, &M::SuppressRepeated).Default(0);
    p.Add("VAlign", &M::VAlign, &M::VAlign).Default(vaTop);
    p.Add("WordWrap", &M::WordWrap, &M::WordWrap).Default(1);
}

String TzmoCustomMemoView::GetKindCaption() const { return zmoResources()->Get(QStringLiteral("obText")); }

String TzmoSysMemoView::GetKindCaption() const { return zmoResources()->Get(QStringLiteral("obSysText")); }

void TzmoCustomMemoView::SetStyle(const String& Value)
{
    // The name is kept even when the memo has no report to look it up in; the look changes only
    // when a report is there.
    FStyle = Value;
    if (TzmoReport* report = Report())
        ApplyStyle(report->Styles()->Find(Value));
}

void TzmoCustomMemoView::ApplyStyle(TzmoStyleItem* Item)
{
    // A null item leaves the present colour, font and frame as they are.
    if (!Item)
        return;
    SetColor(Item->Color);
    SetFont(Item->GetFont());
    GetFrame()->Assign(Item->GetFrame());
}

// The room a memo's text keeps from two opposite edges: the gap on both,
// the inner half of each framed edge's line, and the shadow.
static Extended FrameGaps(const TzmoFrame* Frame, Extended Gap, TzmoFrameType NearEdge, TzmoFrameType FarEdge)
{
    // Example: with Gap 2, a near edge framed with width 3 and a shadow of 4, the result is 4 + 1
    // + 4 = 9. CalcHeight and CalcWidth add this to the size of the bare text.
    Extended gaps = 2 * Gap;
    if (Frame->GetTyp().Contains(NearEdge))
        gaps += (Frame->GetWidth() - 1) / 2;
    if (Frame->GetTyp().Contains(FarEdge))
        gaps += Frame->GetWidth() / 2;
    if (Frame->GetDropShadow())
        gaps += Frame->GetShadowWidth();
    return gaps;
}

Extended TzmoCustomMemoView::HorzGaps() const
{
    return FrameGaps(GetFrame(), GapX, ftLeft, ftRight);
}

Extended TzmoCustomMemoView::VertGaps() const
{
    return FrameGaps(GetFrame(), GapY, ftTop, ftBottom);
}

// ---------------------------------------------------------------------------
// A record's output

void TzmoCustomMemoView::BeforePrint()
{
    TzmoView::BeforePrint();
    // GetData overwrites the text with its expanded form, so the template text is put aside here
    // and AfterPrint brings it back for the next record. A data field needs no copy, because its
    // text is fetched again each time.
    if (!IsDataField())
        SavedText = GetText();
}

void TzmoCustomMemoView::AfterPrint()
{
    // Must follow a BeforePrint of the same record; otherwise SavedText would bring back an older
    // text.
    if (!IsDataField())
        SetText(SavedText);
    TzmoView::AfterPrint();
}

void TzmoCustomMemoView::GetData()
{
    // Order matters below: the text and Value come first, then the highlight that may depend on
    // Value, then the suppression of repeats, and last the overflow into another memo, which must
    // see the final text.
    TzmoView::GetData();
    TzmoReport* report = Report();
    if (IsDataField()) {
        TzmoDataSet* dataSet = GetDataSet();
        const String& field = GetDataField();
        // A blob is loaded straight into the lines, so neither the display format nor HideZeros
        // applies to it.
        if (dataSet->IsBlobField(field)) {
            dataSet->AssignBlobTo(field, FMemo.get());
        } else {
            Value = dataSet->Value(field);
            // With a text format the data set's own display text is used; any other kind formats
            // the raw value here.
            String text =
                FDisplayFormat->Kind != fkText ? FormatValue(Value) : dataSet->DisplayText(field);
            // The raw value is tested, not the formatted text: 0 shown as "0.00" is hidden, but
            // 0.004, which may also read "0.00", stays.
            if (HideZeros && IsHiddenZero(Value))
                text.clear();
            SetText(text);
        }
    } else if (AllowExpressions) {
        ExpandExpressions(report);
    }
    // Handed over before the highlight condition is calculated, so that the condition can refer to
    // this memo's value. After a text with several expressions, Value is that of the last one.
    if (report)
        report->SetScriptValue(Value);
    // Cleared first, so that a memo without a condition or without a report is not left
    // highlighted from an earlier record.
    FHighlight->Active = false;
    if (report && !FHighlight->GetCondition().isEmpty())
        FHighlight->Active = report->Calc(FHighlight->GetCondition()).AsBoolean();
    // The finished text is compared, not the raw value. For the outputs A, A, A, B the memo prints
    // A, nothing, nothing, B: a suppressed repeat leaves PrevOutputValue alone, so the third A
    // still finds its match. Before the first output PrevOutputValue holds no string and the text
    // is kept.
    if (SuppressRepeated) {
        const String text = GetText();
        if (!VarIsStr(PrevOutputValue) || PrevOutputValue.AsString() != text)
            PrevOutputValue = text;
        else
            FMemo->Clear();
    }
    // DrawPart keeps in this memo what fits and leaves the remainder in PartText, which becomes
    // the target's text. That text is already expanded, so the target's expressions are switched
    // off; otherwise brackets that came from the data would be calculated.
    if (TzmoCustomMemoView* target = GetFlowTo()) {
        InitPart();
        DrawPart();
        target->SetText(PartText);
        target->AllowExpressions = false;
    }
}

// An expression as cut from the text: what is calculated and the inline
// format after its " #", when it has one.
struct TzmoCustomMemoView::TCutExpression {
    String Expr;
    String Format;
    bool HasFormat = false;

    static TCutExpression Of(const String& Text)
    {
        // Example: "Price #n%2,2f" gives the expression "Price" and the format "n%2,2f". A ")"
        // after the mark means that the " #" lies inside a call, as in Pos(' #', S), and the whole
        // text is then the expression.
        const qsizetype mark = Text.indexOf(QStringLiteral(" #"));
        if (mark >= 0 && !Text.mid(mark + 2).contains(u')'))
            return {Text.left(mark), Text.mid(mark + 2), true};
        return {Text, String(), false};
    }
};

// A text cut at its expressions: Literals[k] comes before Expressions[k],
// the last literal ends the text. Expands: the delimiters were usable and
// the text holds the opening one.
struct TzmoCustomMemoView::TExpressionText {
    // Source and Delimiters are the key of the cut: ExpandExpressions makes a new one when either
    // differs from the memo's present setting.
    String Source;
    String Delimiters;
    bool Expands = false;
    // When Expands is set there is one literal more than there are expressions, and literals may
    // be empty. Otherwise both lists are empty.
    std::vector<String> Literals;
    std::vector<TCutExpression> Expressions;
};

void TzmoCustomMemoView::ExpandExpressions(TzmoReport* Owner)
{
    // Example: with the delimiters "[,]" the text "Sum [A] of [B]." is cut into the literals "Sum
    // ", " of " and "." and the expressions A and B. AfterPrint restores the template text, so the
    // next record finds the same Source and reuses the cut instead of searching again.
    const String text = GetText();
    if (!FExpressionText || FExpressionText->Source != text || FExpressionText->Delimiters != ExpressionDelimiters) {
        auto cut = std::make_shared<TExpressionText>();
        cut->Source = text;
        cut->Delimiters = ExpressionDelimiters;
        // The setting holds the opening and closing delimiter parted by a comma, such as "<%,%>".
        // Without a comma the closing one is empty and the text is not expanded.
        const qsizetype comma = ExpressionDelimiters.indexOf(u',');
        const String open = comma < 0 ? ExpressionDelimiters : ExpressionDelimiters.left(comma);
        const String close = comma < 0 ? String() : ExpressionDelimiters.mid(comma + 1).left(255);
        cut->Expands = !open.isEmpty() && !close.isEmpty() && text.contains(open);
        if (cut->Expands) {
            qsizetype literalStart = 0;
            for (const TzmoDelimitedExpr& found : FindDelimitedExprs(text, open, close)) {
                cut->Literals.push_back(text.mid(literalStart, found.Start - literalStart));
                cut->Expressions.push_back(TCutExpression::Of(found.Expr));
                literalStart = found.End;
            }
            // Added even when it is empty or no expression was found, because the joining below
            // reads Literals[0] and Literals[k + 1] without a check.
            cut->Literals.push_back(text.mid(literalStart));
        }
        FExpressionText = cut;
    }
    // Held here: a script run by an expression may expand this memo again.
    const std::shared_ptr<const TExpressionText> cut = FExpressionText;
    if (!cut->Expands)
        return;
    // Values are mostly shorter than their expressions: the template's size
    // spares growing the text value by value.
    String expanded;
    expanded.reserve(cut->Source.size());
    expanded += cut->Literals[0];
    for (size_t k = 0; k < cut->Expressions.size(); ++k) {
        expanded += ExpandExpression(cut->Expressions[k], Owner);
        expanded += cut->Literals[k + 1];
    }
    // The text is replaced after the last expression has run, so scripts called on the way still
    // find the template text in the memo.
    SetText(expanded);
}

String TzmoCustomMemoView::ExpandExpression(const TCutExpression& Expr, TzmoReport* Owner)
{
    const String& expr = Expr.Expr;
    // Without an inline format this is null, and FormatValue falls back on the memo's
    // DisplayFormat.
    const std::unique_ptr<TzmoFormat> format = Expr.HasFormat ? InlineFormat(Expr.Format) : nullptr;
    // These two are settled when the page is drawn, not here. They are written back as macros in
    // square brackets, whatever the memo's delimiters are, because ExpandPageMacros looks for
    // exactly that form, ignoring case.
    if (SameText(expr, QStringLiteral("TOTALPAGES#")))
        Value = QStringLiteral("[TotalPages#]");
    else if (SameText(expr, QStringLiteral("COPYNAME#")))
        Value = QStringLiteral("[CopyName#]");
    else if (Owner)
        Value = Owner->Calc(expr);
    else
        Value = Null();
    // Just this expression vanishes; the literals around it stay, so "Sum: [A]" with A = 0 gives
    // "Sum: ".
    if (HideZeros && IsHiddenZero(Value))
        return String();
    return FormatValue(Value, format.get());
}

String TzmoCustomMemoView::FormatValue(const Variant& AValue, TzmoFormat* Format)
{
    const TzmoFormat* format = Format ? Format : FDisplayFormat.get();
    // Null gives an empty text for every kind, so a boolean format does not print its "no" word
    // for it.
    if (VarIsNull(AValue))
        return String();
    try {
        switch (format->Kind) {
        case fkText:
            break;
        case fkNumeric: {
            const String& pattern = format->FormatStr;
            String text;
            // The pattern chooses the function: one with "#" goes to FormatFloat, one with "d"
            // such as "%d" formats an integer, and others such as "%2.2f" format a floating-point
            // number. The test for "#" comes first and wins when both characters occur.
            if (pattern.contains(u'#'))
                text = FormatFloat(pattern, AValue.AsDouble());
            // The template's pattern may ask for any width: no more than a
            // script value may hold.
            else if (pattern.contains(u'd'))
                text = ::Format(pattern, {AValue.AsInteger()}, FormatSettings, kvMaxStringLength());
            else
                text = ::Format(pattern, {Extended(AValue.AsDouble())}, FormatSettings, kvMaxStringLength());
            // The functions above write the locale's decimal separator. With "." as locale and ","
            // as DecimalSeparator, 1.5 under "%2.2f" becomes "1.50" and then "1,50". A
            // DecimalSeparator that is not exactly one character leaves the text alone.
            const Char locale = FormatSettings.DecimalSeparator;
            if (format->DecimalSeparator.size() == 1 && format->DecimalSeparator[0] != locale)
                text.replace(locale, format->DecimalSeparator[0]);
            return text;
        }
        case fkDateTime:
            return FormatDateTime(format->FormatStr, VarToDateTime(AValue));
        case fkBoolean: {
            // Example: "Paid,Open" prints Paid for true and Open for any other value. Without a
            // comma the whole pattern stands for true, and the rest prints nothing.
            const qsizetype comma = format->FormatStr.indexOf(u',');
            const String yes = comma < 0 ? format->FormatStr : format->FormatStr.left(comma);
            const String no = comma < 0 ? String() : format->FormatStr.mid(comma + 1).left(255);
            return AValue == Variant(true) ? yes : no;
        }
        }
    } catch (const Exception&) {
        // A format that does not fit the value: the value as text.
    }
    return VarToStr(AValue);
}

// ---------------------------------------------------------------------------
// Layout

TzmoDrawText* TzmoCustomMemoView::SharedLayout() const
{
    // The layout object is shared by the memos of a report, so whoever uses it must set font,
    // options, dimensions and text again and may not count on what an earlier use left behind.
    const TzmoReport* report = Report();
    return report ? report->DrawText() : zmoGlobalDrawText();
}

void TzmoCustomMemoView::SetUpLayout(TzmoDrawText* Layout)
{
    // The highlight font may be larger than the normal one, so GetData must have settled Active
    // before a height or width is measured.
    Layout->SetFont(FHighlight->Active ? FHighlight->GetFont() : GetFont());
    Layout->SetOptions(WordWrap, AllowHTMLTags, FRotation, Wysiwyg, Clipped, WordBreak, RTLReading);
    Layout->SetGaps(LineSpacing, CharSpacing, ParagraphGap);
}

void TzmoCustomMemoView::LayOut(TzmoDrawText* Layout, const TRect& Bounds, const TRect& Device, Extended AScaleX,
                                Extended AScaleY)
{
    // Bounds is the text's place at scale 1 and Device the same place on the canvas; for
    // measuring, callers pass one rectangle as both. Note that the scales are handed on with Y
    // before X.
    Layout->SetDimensions(Bounds, Device, PrintScale, AScaleY, AScaleX);
    Layout->SetText(FMemo.get());
}

TRect TzmoCustomMemoView::TextRect96()
{
    // Runs BeginDraw without a canvas, purely for the geometry, so BeginDraw must not draw
    // anything. It overwrites TextRect and the device coordinates, hence a caller that draws must
    // call BeginDraw again afterwards.
    BeginDraw(nullptr, 1, 1, 0, 0);
    return TextRect;
}

void TzmoCustomMemoView::BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                   Extended OffsetY)
{
    TzmoView::BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    const TzmoFrame* frame = GetFrame();
    const TzmoFrameTypes sides = frame->GetTyp();
    const Extended width = frame->GetWidth();
    // Frame line and gap are rounded separately. Example at scale 1: with X = 10, a left edge of
    // width 3 and GapX 2, the text starts at 10 + 1 + 2 = 13.
    const Integer a = sides.Contains(ftLeft) ? R((ScaleX * width - 1) / 2) : 0;
    const Integer b = sides.Contains(ftTop) ? R((ScaleY * width - 1) / 2) : 0;
    const Integer c = sides.Contains(ftRight) ? R(ScaleX * width / 2) : 0;
    const Integer d = sides.Contains(ftBottom) ? R(ScaleY * width / 2) : 0;
    TextRect = {X + a + R(ScaleX * GapX), Y + b + R(ScaleY * GapY), X1 - c - R(ScaleX * GapX) + 1,
                Y1 - d - R(ScaleY * GapY) + 1};
}

Extended TzmoCustomMemoView::CalcHeight()
{
    TzmoDrawTextUser layout(SharedLayout());
    SetUpLayout(layout.Get());
    // With AutoWidth the memo will grow to its text, so the height is measured in a box too wide
    // for normal lines to wrap; otherwise the present width decides the wrapping.
    const TRect bounds = AutoWidth ? TRect{0, 0, 10000, 10000} : TextRect96();
    LayOut(layout.Get(), bounds, bounds, 1, 1);
    return Round(layout->CalcHeight() + VertGaps());
}

Extended TzmoCustomMemoView::CalcWidth()
{
    TzmoDrawTextUser layout(SharedLayout());
    SetUpLayout(layout.Get());
    // The present width plays no part: the wide box gives the natural width of the text.
    const TRect bounds{0, 0, 10000, 10000};
    LayOut(layout.Get(), bounds, bounds, 1, 1);
    return Round(layout->CalcWidth() + HorzGaps());
}

void TzmoCustomMemoView::InitPart()
{
    // Starts a split: call it once, then DrawPart for each part. PartText carries what is still to
    // be placed from one call to the next.
    PartText = GetText();
    FirstParaBreak = false;
    LastParaBreak = false;
}

Extended TzmoCustomMemoView::DrawPart()
{
    TzmoDrawTextUser layout(SharedLayout());
    // LayOut reads the memo's own lines, so the whole remaining text goes into the memo first and
    // is cut down to the fitting part below.
    SetText(PartText);
    SetUpLayout(layout.Get());
    const TRect bounds = TextRect96();
    LayOut(layout.Get(), bounds, bounds, 1, 1);
    bool paraBreak = false;
    // The split has to come before the text is read back: it returns the remainder, and the layout
    // then holds the part that fits here.
    PartText = layout->SplitAtFit(paraBreak);
    SetText(layout->GetText());
    LastParaBreak = paraBreak;
    const Extended rest = layout->RemainderHeight();
    // A remainder height of 0 is reported as the full height of the memo.
    return rest == 0 ? GetHeight() : rest;
}

// ---------------------------------------------------------------------------
// Drawing

void TzmoCustomMemoView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    // The designer shows a data field by its name, for this drawing only.
    String designerText;
    if (!InDesigner) {
        ExpandPageMacros();
    } else if (IsDataField()) {
        designerText = GetText();
        // Example: the data set Orders and the field Sum are shown as [Orders."Sum"]. Both names
        // go into a single arg call, so a "%2" within the first name is not taken for a
        // placeholder.
        SetText(QStringLiteral("[%1.\"%2\"]").arg(GetDataSet()->GetUserName(), GetDataField()));
    }
    // Kept because the highlight colour is put into the memo itself while the background is drawn,
    // and must not stay there.
    const TColor color = GetColor();
    TzmoDrawTextUser layout(SharedLayout());
    SetUpLayout(layout.Get());
    // The memo takes its natural width before any drawing rectangle is worked out. The aligned
    // edge stays put: with left 100 and width 50 growing to 80, right alignment moves left to 70
    // and centring moves it to 85. The siblings are then aligned anew to the changed size.
    if (!InDesigner && AutoWidth) {
        const TRect unlimited{0, 0, 10000, 10000};
        LayOut(layout.Get(), unlimited, unlimited, 1, 1);
        const Extended oldWidth = GetWidth();
        SetWidth(layout->CalcWidth() + HorzGaps());
        if (HAlign == haRight)
            SetLeft(GetLeft() - (GetWidth() - oldWidth));
        else if (HAlign == haCenter)
            SetLeft(GetLeft() - (GetWidth() - oldWidth) / 2);
        if (Parent())
            Parent()->AlignChildren();
    }
    // Must precede the BeginDraw below: it works at scale 1 and would otherwise wipe out the
    // device coordinates.
    const TRect bounds = TextRect96();
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    if (!InPrinting)
        PrintScale = 1;
    LayOut(layout.Get(), bounds, TextRect, ScaleX, ScaleY);
    layout->ClearParaBreaks(FirstParaBreak, LastParaBreak);
    if (FHighlight->Active)
        SetColor(FHighlight->GetColor());
    DrawBackground();
    DrawFrame();
    if (Underlines && FRotation == 0) {
        TPen* pen = Canvas->GetPen();
        pen->SetColor(GetFrame()->GetColor());
        pen->SetWidth(FW);
        pen->SetStyle(psSolid);
        pen->SetMode(pmCopy);
        // The lines follow the text's line height. Example at scale 1 with Y = 0, GapY 1,
        // LineSpacing 2 and line height 17: they fall at 17, 34 and so on. The position is rounded
        // only for drawing, so errors do not add up, and a step of 0 must skip the loop or it
        // would never end.
        const Extended step = layout->LineHeight() * ScaleY;
        for (Extended y = (GapY - LineSpacing + 1) * ScaleY + Y + step; step > 0 && y < Y1; y += step) {
            Canvas->MoveTo(X, R(y));
            Canvas->LineTo(X1, R(y));
        }
    }
    layout->DrawText(Canvas, HAlign, VAlign);
    SetColor(color);
    if (InDesigner && IsDataField())
        SetText(designerText);
}

// ---------------------------------------------------------------------------
// Prepared pages

String TzmoCustomMemoView::Diff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    DiffView(writer, Source);
    // Null when Source is no memo; the comparisons are then skipped, but the text and the
    // paragraph flags are still written.
    const auto* memo = ObjectCast<TzmoCustomMemoView>(Source);
    if (memo) {
        writer.Bool("AutoWidth", AutoWidth, memo->AutoWidth);
        writer.Float("CharSpacing", CharSpacing, memo->CharSpacing);
        writer.Float("GapX", GapX, memo->GapX);
        writer.Float("GapY", GapY, memo->GapY);
        writer.Ordinal("HAlign", HAlign, memo->HAlign);
        // The outcome is recorded rather than the condition, since Draw chooses font and colour by
        // Active alone.
        writer.Bool("Highlight.Active", FHighlight->Active, memo->FHighlight->Active);
        writer.Float("LineSpacing", LineSpacing, memo->LineSpacing);
    }
    // Written without comparing it to Source. The line list ends its text with a break that is not
    // part of the content, hence the trimming.
    writer.Put(QStringLiteral("u"), zmoStrToXML(WithoutFinalBreak(GetText())));
    if (memo) {
        writer.Float("ParagraphGap", ParagraphGap, memo->ParagraphGap);
        writer.Ordinal("Rotation", FRotation, memo->FRotation);
        writer.Bool("RTLReading", RTLReading, memo->RTLReading);
        writer.Bool("Underlines", Underlines, memo->Underlines);
        writer.Ordinal("VAlign", VAlign, memo->VAlign);
        writer.Bool("WordWrap", WordWrap, memo->WordWrap);
    }
    if (FirstParaBreak)
        writer.Put(QStringLiteral("FirstParaBreak"), QStringLiteral("1"));
    if (LastParaBreak)
        writer.Put(QStringLiteral("LastParaBreak"), QStringLiteral("1"));
    // The next part starts where this one ended, so its first flag is this part's last flag. A
    // split in mid-paragraph thus writes LastParaBreak on one part and FirstParaBreak on the next.
    // Calling this twice for the same part gives different results.
    FirstParaBreak = LastParaBreak;
    LastParaBreak = false;
    return writer.Text();
}

String TzmoCustomMemoView::GetComponentText() const
{
    // Works on a copy, so the memo keeps its macro. The form without "#" is replaced here, unlike
    // in ExpandPageMacros.
    String text = GetText();
    if (AllowExpressions)
        ReplaceFirst(text, QStringLiteral("[TOTALPAGES]"), QString::number(TotalPages));
    return text;
}

namespace {

// A page macro ends in "#]" on one line; the lines are searched as they
// are, without joining them.
bool HasPageMacro(const TWideStrings& Lines)
{
    for (Integer i = 0; i < Lines.GetCount(); ++i)
        if (Lines.GetStrings(i).contains(QStringLiteral("#]")))
            return true;
    return false;
}

} // namespace

void TzmoCustomMemoView::ExpandPageMacros()
{
    // Draw calls this each time, so the quick search spares most memos the joining of their lines.
    // A false hit such as "a#]" costs only that joining.
    if (!AllowExpressions || !HasPageMacro(*FMemo))
        return;
    String text = GetText();
    bool changed = ReplaceFirst(text, QStringLiteral("[TOTALPAGES#]"), QString::number(TotalPages));
    // The variable's name ends in the copy number: copy 2 reads CopyName2.
    const Variant copyName = zmoGlobalVariables()->GetVariable(QStringLiteral("CopyName") + QString::number(CopyNo));
    // ReplaceFirst stands left of the "||" on purpose: the other way round, a replaced page total
    // would keep the copy name from being replaced.
    changed = ReplaceFirst(text, QStringLiteral("[COPYNAME#]"), VarToStr(copyName)) || changed;
    if (changed)
        SetText(text);
}
