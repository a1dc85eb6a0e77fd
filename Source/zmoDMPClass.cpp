/*
 * Keeps a page, its lines and its command objects on a grid of character cells, jq1CharX wide and
 * jq1CharY high. The position setters snap a value and hand it to the base class, while the paper
 * setters let the base class act first and then snap the result through SnapPaper. The font style
 * runs from the page to its objects: the page sets ParentFont again on the objects that follow it,
 * and a line then copies the page's style. A line given a style of its own stops following.
 */
#include "zmoDMPClass.h"

#include "Math.h"
#include "zmoDsgnIntf.h"
#include "zmoRes.h"

#include <cmath>

// Rounding goes to the nearest cell edge and truncation goes towards zero: 2.7 columns become 3
// here but 2 in zmoTruncToColumn, and -1.7 columns truncate to -1.
Extended zmoRoundToColumn(Extended X) { return Extended(Round(X / jq1CharX)) * jq1CharX; }
Extended zmoRoundToLine(Extended Y) { return Extended(Round(Y / jq1CharY)) * jq1CharY; }
Extended zmoTruncToColumn(Extended X) { return std::trunc(X / jq1CharX) * jq1CharX; }
Extended zmoTruncToLine(Extended Y) { return std::trunc(Y / jq1CharY) * jq1CharY; }

namespace {

// The nine style bits as a template stores them.
Int64 StyleBits(TzmoDMPFontStyles Styles) { return Int64(Styles.Mask() & 0x1FF); }

} // namespace

// ---------------------------------------------------------------------------
// Page

TzmoDMPPage::TzmoDMPPage(TComponent* AOwner)
    : TzmoReportPage(AOwner)
{
    RebuildFont();
}

void TzmoDMPPage::PublishProperties(TPropPublisher& p)
{
    p.Add("FontStyle", &TzmoDMPPage::GetFontStyle, &TzmoDMPPage::SetFontStyle).Default(0);
}

void TzmoDMPPage::RebuildFont()
{
    TFont* font = GetFont();
    // The page's own font changes quietly: it is no parent's font.
    TNotifyEvent notify = std::move(font->OnChange);
    // A handler that was moved from is not sure to be empty, so it is cleared outright. The font
    // changes below then notify nobody until the handler is put back.
    font->OnChange = nullptr;
    font->SetName(QStringLiteral("Courier New"));
    font->SetSize(12);
    TFontStyles styles;
    // Only bold, italic and underline are passed on to the font; the other style bits stay in
    // FFontStyle alone.
    if (FFontStyle.Contains(fsxBold))
        styles.Include(fsBold);
    if (FFontStyle.Contains(fsxItalic))
        styles.Include(fsItalic);
    if (FFontStyle.Contains(fsxUnderline))
        styles.Include(fsUnderline);
    font->SetStyle(styles);
    font->OnChange = std::move(notify);
}

void TzmoDMPPage::SetFontStyle(TzmoDMPFontStyles Value)
{
    // The new style must be stored before the loop, because SetParentFont makes a line read it
    // back from the page. Objects with a font of their own are passed over.
    FFontStyle = Value;
    RebuildFont();
    for (TzmoComponent* object : AllObjects())
        if (object->GetParentFont())
            object->SetParentFont(true);
}

void TzmoDMPPage::SnapPaper(bool Width, bool Height, Extended (*Snap)(Extended))
{
    // The size is turned into a count of cells, snapped and turned back. A width of 82.6 cells
    // becomes 83 with RoundCells and 82 with TruncCells.
    Extended width = GetPaperWidth();
    Extended height = GetPaperHeight();
    if (Width)
        width = Snap(width * jq01cm / jq1CharX) * jq1CharX / jq01cm;
    if (Height)
        height = Snap(height * jq01cm / jq1CharY) * jq1CharY / jq01cm;
    // Both dimensions go to the base class in one call with the paper number unchanged. Calling
    // SetPaperWidth or SetPaperHeight here would come back to SnapPaper without end.
    SetSizeAndDimensions(GetPaperSize(), width, height);
}

namespace {

Extended RoundCells(Extended Cells) { return Extended(Round(Cells)); }
Extended TruncCells(Extended Cells) { return std::trunc(Cells); }

} // namespace

void TzmoDMPPage::SetPaperWidth(Extended Value)
{
    // The base class stores the value first, since SnapPaper works on the width it reads back from
    // the page.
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
    // The margins are one character cell on each side.
    LeftMargin = RightMargin = jq1CharX / jq01cm;
    TopMargin = BottomMargin = jq1CharY / jq01cm;
    // Truncating keeps the default paper from growing beyond its real size, which rounding up
    // could do.
    SnapPaper(true, true, TruncCells);
}

// ---------------------------------------------------------------------------
// Line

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
    // The style is compared only with another line of this class; for other sources the base
    // class's text is the whole result.
    if (auto* line = dynamic_cast<const TzmoDMPLineView*>(Source))
        writer.Ordinal("FontStyle", StyleBits(FFontStyle), StyleBits(line->FFontStyle));
    return TzmoCustomLineView::Diff(Source) + writer.Text();
}

void TzmoDMPLineView::SetLeft(Extended Value)
{
    // A line stands in the middle of a cell. At 3.7 columns it goes to 3.5, and at -1.7 to -1.5,
    // where the half is taken off because truncation moved the value right. A right-aligned line
    // takes the cell left of the nearest edge, so 3.2 becomes 2.5.
    const Extended half = jq1CharX / 2;
    if (Value < 0)
        Value = zmoTruncToColumn(Value) - half;
    else if (GetAlign() == baRight)
        Value = zmoRoundToColumn(Value) - half;
    else
        Value = zmoTruncToColumn(Value) + half;
    TzmoCustomLineView::SetLeft(Value);
}

// The line goes to the middle of its text row: 2.8 rows become 2.5.
void TzmoDMPLineView::SetTop(Extended Value) { TzmoCustomLineView::SetTop(zmoTruncToLine(Value) + jq1CharY / 2); }

void TzmoDMPLineView::SetWidth(Extended Value)
{
    // A width that follows the parent is truncated, so that rounding cannot push the line past the
    // parent's edge.
    TzmoCustomLineView::SetWidth(GetAlign() == baWidth ? zmoTruncToColumn(Value) : zmoRoundToColumn(Value));
}

void TzmoDMPLineView::SetParentFont(bool Value)
{
    TzmoCustomLineView::SetParentFont(Value);
    // A line without a page, or on a page of another class, keeps the style it has.
    if (Value && Page())
        if (auto* page = dynamic_cast<TzmoDMPPage*>(Page()))
            FFontStyle = page->GetFontStyle();
}

void TzmoDMPLineView::SetFontStyle(TzmoDMPFontStyles Value)
{
    FFontStyle = Value;
    // Giving a line its own style ends its tie to the page, so a later style change of the page
    // leaves it alone.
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

// Commands snap to cell edges, unlike lines, which stand in the middle of a cell.
void TzmoDMPCommand::SetLeft(Extended Value) { TzmoView::SetLeft(zmoRoundToColumn(Value)); }
void TzmoDMPCommand::SetTop(Extended Value) { TzmoView::SetTop(zmoRoundToLine(Value)); }

// ---------------------------------------------------------------------------

void zmoDMPClassInitialization()
{
    RegisterClass(TzmoDMPPage::StaticClass());
    zmoObjects()->RegisterObject(TzmoDMPLineView::StaticClass(), nullptr, 8, 5);
    zmoObjects()->RegisterObject(TzmoDMPCommand::StaticClass(), nullptr, 8, 21);
}
