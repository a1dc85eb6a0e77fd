/*
 * Keeps dot-matrix pages, memos, lines and printer commands on a grid of character cells by
 * overriding the setters of position and size, so that each value is snapped before the base class
 * stores it. The page owns a font style; its setter pushes the style down through
 * SetParentFont(true), and memos and lines then fetch it back from their page. Setting a style on
 * a memo or line itself cuts that link. Only pages and memos turn the style into a screen font.
 * The Diff methods append their own attribute to the text of the base class.
 */
#include "zmoDMPClass.h"

#include "Math.h"
#include "zmoObjectRegistry.h"
#include "zmoRes.h"

#include <cmath>

// Halves go to the even column: 2.5 columns give 2 and 3.5 give 4.
Extended zmoRoundToColumn(Extended X) { return Extended(Round(X / jq1CharX)) * jq1CharX; }
Extended zmoRoundToLine(Extended Y) { return Extended(Round(Y / jq1CharY)) * jq1CharY; }
// Truncation cuts toward zero, so 1.7 columns give 1, but -1.7 give -1, the column to the right.
Extended zmoTruncToColumn(Extended X) { return std::trunc(X / jq1CharX) * jq1CharX; }
Extended zmoTruncToLine(Extended Y) { return std::trunc(Y / jq1CharY) * jq1CharY; }

namespace {

// The nine style bits as a template stores them.
Int64 StyleBits(TzmoDMPFontStyles Styles) { return Int64(Styles.Mask() & 0x1FF); }

// "Courier New" 12 pt with the style's bold, italic and underline; the
// font's owner is not told.
void RebuildDMPFont(TFont* Font, TzmoDMPFontStyles Style)
{
    // The handler is taken out so that the setters below do not report each change. It is cleared
    // explicitly because a moved-from object need not be empty.
    TNotifyEvent notify = std::move(Font->OnChange);
    Font->OnChange = nullptr;
    Font->SetName(QStringLiteral("Courier New"));
    Font->SetSize(12);
    TFontStyles styles;
    // Only these three of the nine styles show in the screen font; the others leave it as it is.
    if (Style.Contains(fsxBold))
        styles.Include(fsBold);
    if (Style.Contains(fsxItalic))
        styles.Include(fsItalic);
    if (Style.Contains(fsxUnderline))
        styles.Include(fsUnderline);
    Font->SetStyle(styles);
    Font->OnChange = std::move(notify);
}

// The style of the dot-matrix page Object lies on; false elsewhere.
bool PageFontStyle(const TzmoComponent* Object, TzmoDMPFontStyles& Style)
{
    // The cast also fails for an object without a page. Style is then left untouched, so callers
    // can pass their own field and keep its value.
    auto* page = dynamic_cast<TzmoDMPPage*>(Object->Page());
    if (!page)
        return false;
    Style = page->GetFontStyle();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Page

TzmoDMPPage::TzmoDMPPage(TComponent* AOwner)
    : TzmoReportPage(AOwner)
{
    // The base chose its paper before this class existed: snap it here.
    SetPaperSize(GetPaperSize());
    RebuildFont();
}

void TzmoDMPPage::PublishProperties(TPropPublisher& p)
{
    p.Add("FontStyle", &TzmoDMPPage::GetFontStyle, &TzmoDMPPage::SetFontStyle).Default(0);
}

void TzmoDMPPage::RebuildFont()
{
    // The page's own font changes quietly: it is no parent's font.
    RebuildDMPFont(GetFont(), FFontStyle);
}

// The new style must be stored before the loop, because the objects read it back from this page.
// Setting ParentFont to true again is what makes memos and lines copy it; objects with ParentFont
// off keep their own style.
void TzmoDMPPage::SetFontStyle(TzmoDMPFontStyles Value)
{
    FFontStyle = Value;
    RebuildFont();
    for (TzmoComponent* object : AllObjects())
        if (object->GetParentFont())
            object->SetParentFont(true);
}

// Converts millimetres to pixels and then to cells, snaps the count and converts back: a width
// worth 80.6 columns becomes 81 columns with RoundCells and 80 with TruncCells. A dimension whose
// flag is off is passed on as it was. Storing through SetPaperWidth or SetPaperHeight instead
// would recurse, since both call this method.
void TzmoDMPPage::SnapPaper(bool Width, bool Height, Extended (*Snap)(Extended))
{
    Extended width = GetPaperWidth();
    Extended height = GetPaperHeight();
    if (Width)
        width = Snap(width * jq01cm / jq1CharX) * jq1CharX / jq01cm;
    if (Height)
        height = Snap(height * jq01cm / jq1CharY) * jq1CharY / jq01cm;
    SetSizeAndDimensions(GetPaperSize(), width, height);
}

namespace {

Extended RoundCells(Extended Cells) { return Extended(Round(Cells)); }
Extended TruncCells(Extended Cells) { return std::trunc(Cells); }

} // namespace

void TzmoDMPPage::SetPaperWidth(Extended Value)
{
    // The base stores the value first, because SnapPaper works on what the getters return.
    TzmoReportPage::SetPaperWidth(Value);
    SnapPaper(true, false, RoundCells);
}

void TzmoDMPPage::SetPaperHeight(Extended Value)
{
    TzmoReportPage::SetPaperHeight(Value);
    SnapPaper(false, true, RoundCells);
}

void TzmoDMPPage::SetPaperSize(Integer Value)
{
    TzmoReportPage::SetPaperSize(Value);
    SnapPaper(true, true, RoundCells);
}

void TzmoDMPPage::SetDefaults()
{
    TzmoReportPage::SetDefaults();
    LeftMargin = RightMargin = jq1CharX / jq01cm;
    TopMargin = BottomMargin = jq1CharY / jq01cm;
    // Truncating drops a part column or line, where the paper setters would round it up from more
    // than a half.
    SnapPaper(true, true, TruncCells);
}

// ---------------------------------------------------------------------------
// Memo

TzmoDMPMemoView::TzmoDMPMemoView(TComponent* AOwner)
    : TzmoCustomMemoView(AOwner)
{
    // The base placed the memo under its parent before this class existed:
    // the page's style is taken here.
    if (GetParentFont())
        PageFontStyle(this, FFontStyle);
    // Needed without a dot-matrix page too: the style is then empty and the font plain.
    RebuildFont();
}

void TzmoDMPMemoView::PublishProperties(TPropPublisher& p)
{
    using M = TzmoCustomMemoView;
    p.Add("AutoWidth", &M::AutoWidth, &M::AutoWidth).Default(0);
    p.Add("AllowExpressions", &M::AllowExpressions, &M::AllowExpressions).Default(1);
    p.Add("DataField", &TzmoView::GetDataField, &TzmoView::SetDataField);
    p.Add("DataSet", &TzmoView::GetDataSet, &TzmoView::SetDataSet);
    p.Add("DataSetName", &TzmoView::GetDataSetName, &TzmoView::SetDataSetName);
    p.Add("DisplayFormat", &M::GetDisplayFormat, &M::SetDisplayFormat);
    p.Add("ExpressionDelimiters", &M::ExpressionDelimiters, &M::ExpressionDelimiters)
        .Stored(&M::ExpressionDelimitersStored);
    p.Add("FlowTo", &M::GetFlowTo, &M::SetFlowTo);
    // Stored only while ParentFont is off. With it on the style comes from the page, and reading a
    // stored one through SetFontStyle would turn ParentFont off.
    p.Add("FontStyle", &TzmoDMPMemoView::GetFontStyle, &TzmoDMPMemoView::SetFontStyle)
        .Stored(&TzmoDMPMemoView::FontStyleStored);
    p.Add("Frame", &TzmoView::GetFrame, &TzmoView::SetFrame);
    p.Add("HAlign", &M::HAlign, &M::HAlign).Default(haLeft);
    p.Add("HideZeros", &M::HideZeros, &M::HideZeros).Default(0);
    p.Add("Memo", &M::GetMemo, &M::SetMemo);
    p.Add("ParentFont", &TzmoComponent::GetParentFont, &TzmoComponent::SetParentFont).Default(1);
    p.Add("RTLReading", &M::RTLReading, &M::RTLReading).Default(0);
    p.Add("SuppressRepeated", &M::SuppressRepeated, &M::SuppressRepeated).Default(0);
    p.Add("WordWrap", &M::WordWrap, &M::WordWrap).Default(1);
    p.Add("VAlign", &M::VAlign, &M::VAlign).Default(vaTop);
}

String TzmoDMPMemoView::GetKindCaption() const { return zmoResources()->Get(QStringLiteral("obDMPText")); }

String TzmoDMPMemoView::Diff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    // A source of another class adds no FontStyle entry; only the base's differences are returned.
    if (auto* memo = dynamic_cast<const TzmoDMPMemoView*>(Source))
        writer.Ordinal("FontStyle", StyleBits(FFontStyle), StyleBits(memo->FFontStyle));
    return TzmoCustomMemoView::Diff(Source) + writer.Text();
}

void TzmoDMPMemoView::RebuildFont()
{
    RebuildDMPFont(GetFont(), FFontStyle);
    // One character must fill one cell, so extra spacing or gaps would push the text off the grid.
    // Every style change resets these four values.
    CharSpacing = 0;
    LineSpacing = 1;
    GapX = 0;
    GapY = 0;
}

void TzmoDMPMemoView::SetLeft(Extended Value)
{
    // A right-aligned memo is never moved right of the position asked for: 10.6 columns give 10,
    // where rounding would give 11.
    TzmoCustomMemoView::SetLeft(GetAlign() == baRight ? zmoTruncToColumn(Value) : zmoRoundToColumn(Value));
}

void TzmoDMPMemoView::SetTop(Extended Value) { TzmoCustomMemoView::SetTop(zmoRoundToLine(Value)); }
// A width of half a column or less becomes 0.
void TzmoDMPMemoView::SetWidth(Extended Value) { TzmoCustomMemoView::SetWidth(zmoRoundToColumn(Value)); }
void TzmoDMPMemoView::SetHeight(Extended Value) { TzmoCustomMemoView::SetHeight(zmoRoundToLine(Value)); }

// Rounded like SetHeight and SetWidth, so a calculated size passes through those setters
// unchanged.
Extended TzmoDMPMemoView::CalcHeight() { return zmoRoundToLine(TzmoCustomMemoView::CalcHeight()); }
Extended TzmoDMPMemoView::CalcWidth() { return zmoRoundToColumn(TzmoCustomMemoView::CalcWidth()); }

void TzmoDMPMemoView::DrawFrame()
{
    // Replaces the device rectangle that the base draws from. A memo at column 2, 5 columns wide,
    // gets its frame from 1.5 to 7.5 columns, the cell middles on which TzmoDMPLineView places its
    // lines, so frames and lines meet. The half cell is added before scaling and so grows with the
    // zoom. The wider rectangle stays in the fields after the call.
    const Extended halfX = jq1CharX / 2;
    const Extended halfY = jq1CharY / 2;
    X = Integer(Round((AbsLeft() - halfX) * FScaleX + FOffsetX));
    Y = Integer(Round((AbsTop() - halfY) * FScaleY + FOffsetY));
    X1 = Integer(Round((AbsLeft() + GetWidth() + halfX) * FScaleX + FOffsetX));
    Y1 = Integer(Round((AbsTop() + GetHeight() + halfY) * FScaleY + FOffsetY));
    TzmoCustomMemoView::DrawFrame();
}

void TzmoDMPMemoView::SetParentFont(bool Value)
{
    TzmoCustomMemoView::SetParentFont(Value);
    // Turning ParentFont off keeps the last style, and so does turning it on away from a
    // dot-matrix page.
    if (Value && PageFontStyle(this, FFontStyle))
        RebuildFont();
}

void TzmoDMPMemoView::SetFontStyle(TzmoDMPFontStyles Value)
{
    FFontStyle = Value;
    TzmoCustomMemoView::SetParentFont(false);
    // Comes last, so that the font ends in the new style whatever the base call does to it.
    RebuildFont();
}

// ---------------------------------------------------------------------------
// Line

TzmoDMPLineView::TzmoDMPLineView(TComponent* AOwner)
    : TzmoCustomLineView(AOwner)
{
    // Lines keep the style as a value only; unlike memos, they rebuild no font when it changes.
    if (GetParentFont())
        PageFontStyle(this, FFontStyle);
}

void TzmoDMPLineView::PublishProperties(TPropPublisher& p)
{
    p.Add("FontStyle", &TzmoDMPLineView::GetFontStyle, &TzmoDMPLineView::SetFontStyle)
        .Stored(&TzmoDMPLineView::FontStyleStored);
    p.Add("ParentFont", &TzmoComponent::GetParentFont, &TzmoComponent::SetParentFont).Default(1);
}

String TzmoDMPLineView::GetKindCaption() const { return zmoResources()->Get(QStringLiteral("obDMPLine")); }

String TzmoDMPLineView::Diff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    if (auto* line = dynamic_cast<const TzmoDMPLineView*>(Source))
        writer.Ordinal("FontStyle", StyleBits(FFontStyle), StyleBits(line->FFontStyle));
    return TzmoCustomLineView::Diff(Source) + writer.Text();
}

void TzmoDMPLineView::SetLeft(Extended Value)
{
    // Puts the line in the middle of a cell: 3.7 columns give 3.5. Right-aligned, the position
    // counts as the cell's right edge, so 4 gives 3.5 instead of 4.5. Below zero truncation moves
    // right, so the half is subtracted: -1.7 gives -1.5. That test comes first and so covers
    // right-aligned lines too.
    const Extended half = jq1CharX / 2;
    if (Value < 0)
        Value = zmoTruncToColumn(Value) - half;
    else if (GetAlign() == baRight)
        Value = zmoRoundToColumn(Value) - half;
    else
        Value = zmoTruncToColumn(Value) + half;
    TzmoCustomLineView::SetLeft(Value);
}

// 3.7 lines give 3.5, the middle of the line of text the position lies in.
void TzmoDMPLineView::SetTop(Extended Value) { TzmoCustomLineView::SetTop(zmoTruncToLine(Value) + jq1CharY / 2); }

void TzmoDMPLineView::SetWidth(Extended Value)
{
    // With baWidth a part column is dropped, so the line never gets wider than asked: 10.6 columns
    // give 10, not 11.
    TzmoCustomLineView::SetWidth(GetAlign() == baWidth ? zmoTruncToColumn(Value) : zmoRoundToColumn(Value));
}

void TzmoDMPLineView::SetParentFont(bool Value)
{
    TzmoCustomLineView::SetParentFont(Value);
    if (Value)
        PageFontStyle(this, FFontStyle);
}

void TzmoDMPLineView::SetFontStyle(TzmoDMPFontStyles Value)
{
    FFontStyle = Value;
    TzmoCustomLineView::SetParentFont(false);
}

// ---------------------------------------------------------------------------
// Command

void TzmoDMPCommand::PublishProperties(TPropPublisher& p)
{
    p.Add("Command", &TzmoDMPCommand::Command, &TzmoDMPCommand::Command);
}

String TzmoDMPCommand::GetKindCaption() const { return zmoResources()->Get(QStringLiteral("obDMPCmd")); }

String TzmoDMPCommand::Diff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    if (auto* command = dynamic_cast<const TzmoDMPCommand*>(Source))
        writer.Str("Command", Command, command->Command);
    return TzmoView::Diff(Source) + writer.Text();
}

// Commands sit on cell edges, without the half cell of a line: 3.7 columns give 4.
void TzmoDMPCommand::SetLeft(Extended Value) { TzmoView::SetLeft(zmoRoundToColumn(Value)); }
void TzmoDMPCommand::SetTop(Extended Value) { TzmoView::SetTop(zmoRoundToLine(Value)); }

// ---------------------------------------------------------------------------

void zmoDMPClassInitialization()
{
    // The page is registered as a class only; the three objects below are entered with zmoObjects.
    RegisterClass(TzmoDMPPage::StaticClass());
    zmoObjects()->RegisterObject(TzmoDMPMemoView::StaticClass(), nullptr, 8, 2);
    zmoObjects()->RegisterObject(TzmoDMPLineView::StaticClass(), nullptr, 8, 5);
    zmoObjects()->RegisterObject(TzmoDMPCommand::StaticClass(), nullptr, 8, 21);
}
