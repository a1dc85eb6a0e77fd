// Guides on the page workspace: dragging and deleting them, snapping
// objects onto them, the alignment lines with other objects, and new
// guides dropped from the rulers.
#include "DesignerWorkspaceToolsFixture.h"

#include <QImage>

namespace {

using DesignerGuides = DesignerWorkspaceToolsFixture;

// The guide colour as the screen shows it.
const QRgb GuidePixel = qRgb(0x00, 0xCC, 0xFF);

} // namespace

TEST_F(DesignerGuides, DraggedGuideMovesOnTheGridAndIsDeletedAtTheEdge)
{
    const struct {
        bool Vertical;
        bool GridAlign;
        Integer To;
        const char* Left;
    } cases[] = {
        {true, false, 2, ""},          // released at x = 2: deleted
        {true, false, 3, "3"},         // at 3: kept
        {true, false, 150, "150"},
        {true, true, 52, "50"},        // under one grid step: not moved
        {true, true, 60, "57.55906"},  // two whole steps of 3.77953
        {false, false, 1, ""},
        {false, false, 200, "200"},
    };
    for (const auto& c : cases) {
        Page->GetVGuides()->SetText(QStringLiteral("50"));
        Page->GetHGuides()->SetText(QStringLiteral("50"));
        Look([&](TzmoDesignerForm&) {
            Workspace->GridAlign = c.GridAlign;
            const TPoint from = c.Vertical ? Point(50, 300) : Point(300, 50);
            Hover(from);
            EXPECT_EQ(Workspace->Mode, wmDragGuide);
            EXPECT_EQ(Workspace->GetCursor(), c.Vertical ? crHSplit : crVSplit);
            const Integer by = c.To - 50;
            Drag(from, {c.Vertical ? Point(by, 0) : Point(0, by)});
        });
        TStrings* dragged = c.Vertical ? Page->GetVGuides() : Page->GetHGuides();
        TStrings* other = c.Vertical ? Page->GetHGuides() : Page->GetVGuides();
        EXPECT_EQ(dragged->GetText().trimmed(), String::fromLatin1(c.Left)) << c.To;
        EXPECT_EQ(other->GetText().trimmed(), QStringLiteral("50"));
    }
}

TEST_F(DesignerGuides, EdgeSnapsOntoAGuideCloserThanSixUnits)
{
    // Memo1 (100 wide) ends 5.9 or 6 units before the guide at 300.
    const struct {
        Extended Left;
        Integer Move;
        Extended Expected;
    } cases[] = {
        {20.1, 274, 300}, // left edge 5.9 short
        {20, 274, 294},   // 6 short
        {20.1, 174, 200}, // right edge 5.9 short
    };
    for (const auto& c : cases) {
        Page->GetVGuides()->SetText(QStringLiteral("300"));
        Memo1->SetLeft(c.Left);
        Look([&](TzmoDesignerForm&) {
            Click(At(Memo1, 50, 10));
            Drag(At(Memo1, 50, 10), {Point(50, 0), Point(c.Move, 0)});
        });
        EXPECT_NEAR(Memo1->GetLeft(), c.Expected, 1e-6) << c.Left;
    }
}

TEST_F(DesignerGuides, GuidesDoNotSnapWhenHidden)
{
    Page->GetVGuides()->SetText(QStringLiteral("300"));
    Memo1->SetLeft(20.1);
    Look([&](TzmoDesignerForm&) {
        Workspace->SetShowGuides(false);
        Hover(Point(300, 300));
        EXPECT_NE(Workspace->Mode, wmDragGuide);
        Click(At(Memo1, 50, 10));
        Drag(At(Memo1, 50, 10), {Point(274, 0)});
    });
    EXPECT_NEAR(Memo1->GetLeft(), 294.1, 1e-6);
}

TEST_F(DesignerGuides, MovingOntoAnotherObjectsTopDrawsAnAlignmentLine)
{
    Memo2->SetTop(30);
    Look([&](TzmoDesignerForm&) {
        Click(At(Memo2, 50, 10));
        const TPoint from = At(Memo2, 50, 10);
        Hover(from);
        Driver.MouseDown(Workspace, from);
        // Up by 20: Memo2's top meets Memo1's at 110 on the page.
        Driver.MouseMove(Workspace, Point(from.X + 10, from.Y - 20), TShiftState{ssLeft});
        // Between the two memos, on their common top.
        const TPoint between = At(Memo1, 130, 0);
        QImage shown = Driver.Grab(Workspace);
        EXPECT_EQ(shown.pixel(between.X, between.Y) & 0xFFFFFF, GuidePixel & 0xFFFFFF);
        Driver.MouseUp(Workspace, Point(from.X + 10, from.Y - 20));
        shown = Driver.Grab(Workspace);
        EXPECT_NE(shown.pixel(between.X, between.Y) & 0xFFFFFF, GuidePixel & 0xFFFFFF) << "gone after the drop";
    });
    EXPECT_NEAR(Memo2->GetTop(), 10, 1e-6);
}

TEST_F(DesignerGuides, GuidesAreDrawnAcrossThePage)
{
    Page->GetHGuides()->SetText(QStringLiteral("250"));
    Page->GetVGuides()->SetText(QStringLiteral("400"));
    Look([&](TzmoDesignerForm&) {
        const QImage shown = Driver.Grab(Workspace);
        EXPECT_EQ(shown.pixel(600, 250) & 0xFFFFFF, GuidePixel & 0xFFFFFF);
        EXPECT_EQ(shown.pixel(400, 700) & 0xFFFFFF, GuidePixel & 0xFFFFFF);
        Workspace->SetShowGuides(false);
        EXPECT_NE(Driver.Grab(Workspace).pixel(600, 250) & 0xFFFFFF, GuidePixel & 0xFFFFFF);
    });
}

TEST_F(DesignerGuides, RulerDropAppendsAGuideOnTheGrid)
{
    const struct {
        bool Top;
        bool ShowGuides;
        const char* HGuides;
        const char* VGuides;
    } cases[] = {
        {true, true, "56.69295", ""},  // y 57 down to 15 steps of 3.77953
        {false, true, "", "79.37013"}, // x 80 down to 21 steps
        {true, false, "", ""},         // hidden guides take no drop
    };
    for (const auto& c : cases) {
        Page->GetHGuides()->Clear();
        Page->GetVGuides()->Clear();
        Look([&](TzmoDesignerForm& Form) {
            Workspace->GridAlign = true;
            Workspace->SetShowGuides(c.ShowGuides);
            TzmoRuler* ruler = c.Top ? Form.TopRuler : Form.LeftRuler;
            DragOnto(ruler, Point(5, 5), Point(80, 57));
            EXPECT_EQ(Workspace->InsertingState, 0);
        });
        EXPECT_EQ(Page->GetHGuides()->GetText().trimmed(), String::fromLatin1(c.HGuides));
        EXPECT_EQ(Page->GetVGuides()->GetText().trimmed(), String::fromLatin1(c.VGuides));
    }
}
