// Dot-matrix reports: a page, lines and printer commands laid out on a
// grid of character cells (jq1CharX by jq1CharY pixels) so that the report
// can go to a character printer as text; character styles are printer
// font styles.
#pragma once

#include "zmoClassMemo.h"
#include "zmoClassPages.h"

enum TzmoDMPFontStyle {
    fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide, fsx12cpi, fsx15cpi
};
using TzmoDMPFontStyles = Set<TzmoDMPFontStyle>;
DECLARE_ENUM_TYPEINFO(TzmoDMPFontStyle, fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed,
                      fsxWide, fsx12cpi, fsx15cpi)
DECLARE_SET_TYPEINFO(TzmoDMPFontStyles, TzmoDMPFontStyle)

// Snapping to the cell grid: to the nearest column or line (ties to even),
// and down to the column or line a position lies in.
Extended zmoRoundToColumn(Extended X);
Extended zmoRoundToLine(Extended Y);
Extended zmoTruncToColumn(Extended X);
Extended zmoTruncToLine(Extended Y);

// Sizes in millimetres are whole numbers of columns and lines.
class TzmoDMPPage : public TzmoReportPage {
    T_CLASS(TzmoDMPPage, TzmoReportPage)
public:
    explicit TzmoDMPPage(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);

    TzmoDMPFontStyles GetFontStyle() const { return FFontStyle; }
    // Rebuilds the font and hands the style to every object of the page
    // that takes its parent's font.
    void SetFontStyle(TzmoDMPFontStyles Value);
    // "Courier New" 12 pt with the style's bold, italic and underline.
    void RebuildFont();

    void SetPaperWidth(Extended Value) override;
    void SetPaperHeight(Extended Value) override;
    void SetPaperSize(Integer Value) override;
    // Margins of one column and one line.
    void SetDefaults() override;

private:
    // Width and height to whole columns and lines by Snap, then the pixel
    // size anew.
    void SnapPaper(bool Width, bool Height, Extended (*Snap)(Extended));

    TzmoDMPFontStyles FFontStyle;
};

// Text in whole character cells, in the page's fixed-pitch font.
class TzmoDMPMemoView : public TzmoCustomMemoView {
    T_CLASS(TzmoDMPMemoView, TzmoCustomMemoView)
public:
    // "Courier New" 12 in the page's style (ParentFont on) or none.
    explicit TzmoDMPMemoView(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    String Diff(const TzmoComponent* Source) const override;

    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;
    // In whole lines and columns.
    Extended CalcHeight() override;
    Extended CalcWidth() override;
    // The frame around the cells the text stands in: half a cell further
    // out on every side.
    void DrawFrame() override;
    // On, the style follows the dot-matrix page's.
    void SetParentFont(bool Value) override;
    TzmoDMPFontStyles GetFontStyle() const { return FFontStyle; }
    // Also turns ParentFont off.
    void SetFontStyle(TzmoDMPFontStyles Value);
    // The page's font with the style's screen styles; no gaps, single
    // spacing.
    void RebuildFont();

private:
    bool FontStyleStored() const { return !GetParentFont(); }

    TzmoDMPFontStyles FFontStyle;
};

// A line through the middle of character cells.
class TzmoDMPLineView : public TzmoCustomLineView {
    T_CLASS(TzmoDMPLineView, TzmoCustomLineView)
public:
    // On a dot-matrix page with ParentFont on: the page's style.
    explicit TzmoDMPLineView(TComponent* AOwner);
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    String Diff(const TzmoComponent* Source) const override;

    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    // On, the style follows the dot-matrix page's.
    void SetParentFont(bool Value) override;
    TzmoDMPFontStyles GetFontStyle() const { return FFontStyle; }
    // Also turns ParentFont off.
    void SetFontStyle(TzmoDMPFontStyles Value);

private:
    bool FontStyleStored() const { return !GetParentFont(); }

    TzmoDMPFontStyles FFontStyle;
};

// A control sequence sent to the printer as it is.
class TzmoDMPCommand : public TzmoView {
    T_CLASS(TzmoDMPCommand, TzmoView)
public:
    using TzmoView::TzmoView;
    static void PublishProperties(TPropPublisher& p);
    String GetKindCaption() const override;
    String Diff(const TzmoComponent* Source) const override;

    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;

    String Command;
};

// Registers the page class and enters the dot-matrix objects in the
// designer's palette.
void zmoDMPClassInitialization();
