// The designer window's pages: the tabs, showing a page of each kind in
// the work area, the per-tab scroll memory, the page commands, and the
// scale and units the shown page is drawn in.
#include "Math.h"
#include "zmoDesgn.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoRes.h"

namespace {

// Millimetres of the page to whole screen pixels at 96 per inch.
Integer MmToPixels(Extended Mm)
{
    // A width of 210 mm gives 210 * 96 / 25.4 = 793.7, so 794 pixels.
    return Integer(Round(Mm * 96 / 25.4));
}

} // namespace

// ---------------------------------------------------------------------------
// Scale and units

void TzmoDesignerForm::SetScale(Extended S)
{
    // Auto-scrolling is off while the workspace is resized; the earlier setting is put back at the
    // end, not simply switched on.
    const bool autoScroll = ScrollBox->GetAutoScroll();
    ScrollBox->SetAutoScroll(false);
    // Zero means full size, and anything above 20 is held at 2000%.
    if (S == 0)
        S = 1;
    if (S > 20)
        S = 20;
    Scale = S;
    TopRuler->SetScale(S);
    LeftRuler->SetScale(S);
    if (FWorkspace)
        FWorkspace->SetScale(S);
    ScaleCB->SetText(IntToStr(Round(S * 100)) + QStringLiteral("%"));
    // For report and data pages this also scrolls back to the top left, so a change of scale loses
    // the scroll position.
    UpdatePageDimensions();
    ScrollBox->SetAutoScroll(autoScroll);
}

void TzmoDesignerForm::SetUnits(Integer U)
{
    CurrentUnits = U;
    static const char* const names[] = {"dsCm", "dsInch", "dsPix", "dsChars"};
    // The clamp keeps the index inside the four names.
    StatusBar->GetPanels()->Items(0)->SetText(zmoResources()->Get(QString::fromLatin1(names[std::clamp(U, 0, 3)])));
    TopRuler->SetUnits(TzmoRulerUnits(U));
    LeftRuler->SetUnits(TzmoRulerUnits(U));
    if (!FWorkspace)
        return;
    struct TGrid {
        Byte Type;
        Extended X, Y;
    };
    // Grid steps are stored in their own unit and turned into pixels here: with Grid1 at 0.5 cm
    // the step is 0.5 * 37.7953, about 18.9 pixels. The character grid has a fixed cell.
    const TGrid grid = U == 0   ? TGrid{1, Grid1 * 37.7953, Grid1 * 37.7953}
                       : U == 1 ? TGrid{2, Grid2 * 96, Grid2 * 96}
                       : U == 2 ? TGrid{0, Grid3, Grid3}
                                : TGrid{4, 9.6, 17};
    FWorkspace->GridX = grid.X;
    FWorkspace->GridY = grid.Y;
    FWorkspace->SetGridType(grid.Type);
    FWorkspace->AdjustBands();
    // Run the selection handler again, because positions and sizes of the selected objects are
    // shown in the current units.
    if (FWorkspace->SelectedCount() > 0)
        SelectionChanged(this);
}

void TzmoDesignerForm::UpdatePageDimensions()
{
    if (!FWorkspace)
        return;
    if (auto* page = ObjectCast<TzmoReportPage>(Page)) {
        // Both bars go to zero first, so that the origin is set on an unscrolled box.
        ScrollBox->GetHorzScrollBar()->SetPosition(0);
        ScrollBox->GetVertScrollBar()->SetPosition(0);
        FWorkspace->SetOrigin(Point(10, 10));
        // Only the drawn height grows: 297 mm of paper is laid out as 1485 mm, while the page's
        // own paper height stays as it is.
        const Extended height = page->GetPaperHeight() * (page->LargeDesignHeight ? 5 : 1);
        FWorkspace->SetPageDimensions(MmToPixels(page->GetPaperWidth()), MmToPixels(height),
                                      Rect(MmToPixels(page->LeftMargin), MmToPixels(page->TopMargin),
                                           MmToPixels(page->RightMargin), MmToPixels(page->BottomMargin)));
    } else if (ObjectCast<TzmoDataPage>(Page)) {
        ScrollBox->GetHorzScrollBar()->SetPosition(0);
        ScrollBox->GetVertScrollBar()->SetPosition(0);
        FWorkspace->SetOrigin(Point(0, 0));
        // A data page's size is already in pixels and it has no margins, so nothing is converted.
        FWorkspace->SetPageDimensions(Integer(Round(Page->GetWidth())), Integer(Round(Page->GetHeight())),
                                      Rect(0, 0, 0, 0));
    }
}
