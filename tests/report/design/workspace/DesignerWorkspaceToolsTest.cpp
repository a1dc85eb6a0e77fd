// The palette's tools on the page workspace: zoom, edit text, copy format
// and hand; pasted objects placed with the mouse.
#include "DesignerWorkspaceToolsFixture.h"
#include "zmoClipboard.h"

namespace {

using DesignerWorkspaceTools = DesignerWorkspaceToolsFixture;

} // namespace

// A left click steps the scale up and a right click steps it down, through the stops the table
// shows: 0.5 to 0.75, 1 to 2, 2 to 1 and 1 to 0.75. The last case is the lower limit: a right
// click at 0.4 has no smaller stop to go to and leaves the scale as it is.
TEST_F(DesignerWorkspaceTools, ZoomClickStepsTheScale)
{
    const struct {
        Extended From;
        TMouseButton Button;
        Extended To;
    } cases[] = {
        {1, mbLeft, 2}, {0.5, mbLeft, 0.75}, {2, mbRight, 1}, {1, mbRight, 0.75}, {0.4, mbRight, 0.4},
    };
    for (const auto& c : cases)
        Look([&](TzmoDesignerForm& Form) {
            // Set per case, so no case builds on the scale the one before it ended with.
            Form.SetScale(c.From);
            Workspace->SetTool(wtZoom);
            Hover(Point(100, 100));
            EXPECT_EQ(Workspace->GetCursor(), crZoom);
            Click(Point(100, 100), c.Button);
            EXPECT_DOUBLE_EQ(double(Form.Scale), double(c.To)) << c.From;
            // The form and the workspace hold a scale of their own, and the two must agree after
            // the click.
            EXPECT_DOUBLE_EQ(double(Workspace->Scale), double(c.To));
            // The press must not leave a zoom band open once the button is up.
            EXPECT_EQ(Workspace->Mode, wmNone);
        });
}

TEST_F(DesignerWorkspaceTools, ZoomRectangleFillsTheView)
{
    Look([&](TzmoDesignerForm& Form) {
        Workspace->SetTool(wtZoom);
        // A band 4 pixels wide counts as a click.
        Drag(Point(100, 100), {Point(4, 100)});
        // The same 2 that a left click gives from scale 1, though the band is 100 pixels high:
        // being narrow in one direction is enough to make it a click.
        EXPECT_DOUBLE_EQ(double(Form.Scale), 2);
        // At scale 1 a pixel is one page unit, so the band drawn next, 100 by 40 pixels, is also
        // 100 by 40 units.
        Form.SetScale(1);
        // The rectangle is fitted to the client width less 16 pixels. With a client width of 616,
        // the 100 units would have to fill 600 pixels, which makes the scale 6.
        const Extended cw = Form.ScrollBox->GetClientWidth() - 16;
        Drag(Point(200, 300), {Point(50, 20), Point(100, 40)});
        EXPECT_NEAR(double(Form.Scale), double(cw / 100), 1e-9) << "the wider side fills the view";
        // The rectangle's left edge comes to the view's left.
        const Integer expected = Integer(Round((200 + 10 * jq01cm) * Form.Scale));
        const Integer position = Form.ScrollBox->GetHorzScrollBar()->GetPosition();
        // The farthest position the bar can reach. At a high scale the rectangle's left edge may
        // lie beyond it, and then the view stops at the end, hence the smaller of the two values
        // below.
        const Integer range = Form.ScrollBox->GetHorzScrollBar()->GetRange() - Form.ScrollBox->GetClientWidth();
        EXPECT_EQ(position, std::min(expected, range));
    });
}

TEST_F(DesignerWorkspaceTools, TextToolDrawsAMemoOnTheGridAndEditsIt)
{
    Look([&](TzmoDesignerForm& Form) {
        // Scale 2 with the odd pixel 601 gives half a unit, 300.5, so rounding to pixels before
        // dividing would show in the results.
        Form.SetScale(2);
        Workspace->GridAlign = true;
        Workspace->SetTool(wtText);
        const Integer before = Form.Objects()->GetCount();
        Hover(Point(98, 601));
        EXPECT_EQ(Workspace->GetCursor(), crIBeam);
        Drag(Point(98, 601), {Point(100, 10), Point(200, 60)});
        ASSERT_EQ(Form.Objects()->GetCount(), before + 1);
        // The memo just drawn is the selected object, which is how it is found without knowing its
        // name.
        auto* memo = ObjectCast<TzmoMemoView>(static_cast<TObject*>(Form.SelectedObjects()->GetItems(0)));
        ASSERT_NE(memo, nullptr);
        // 98 px at scale 2 is 49 units: 12 whole steps of 3.77953 (not
        // the 12.5 steps of truncating the pixels first).
        const Extended step = Workspace->GridX;
        EXPECT_NEAR(memo->GetLeft(), 12 * step, 1e-6);
        // The drag ends at 98 + 200 = 298 px, or 149 units, which holds 39 whole steps. Both edges
        // snap separately, so the width is 39 - 12 = 27 steps, about 102.05, and not the snapped
        // length of the 100 units drawn.
        EXPECT_NEAR(memo->GetWidth(), Trunc(149 / step) * step - 12 * step, 1e-6);
        // 300.5 units hold 79 whole steps, about 298.58. The absolute top is compared because a
        // view's own top counts from the band it lies in.
        EXPECT_NEAR(memo->AbsTop(), Trunc(300.5 / step) * step, 1e-6);
        EXPECT_EQ(Workspace->InplaceMemo->MemoView(), memo) << "typing goes into the new memo";
        EXPECT_TRUE(Workspace->InplaceMemo->GetVisible());
        // The tool stays on after drawing, so the click that follows is still a text tool click
        // and opens the memo it hits instead of drawing another.
        EXPECT_EQ(Workspace->GetTool(), wtText);

        // A click edits the memo under it.
        Click(At(Memo2, 50, 10));
        EXPECT_EQ(Workspace->InplaceMemo->MemoView(), Memo2);
        EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Memo2});
        EXPECT_EQ(Form.Objects()->GetCount(), before + 1);
    });
}

// Drawn from a band's top edge, on the grid, an object lands in the band,
// though the edge's pixel row lies a little above the band's top and the
// grid snaps down to the step above it: a memo and a line from the palette,
// and a memo of the text tool. So does one drawn from a pixel or two above
// the edge, on the band's caption strip.
TEST_F(DesignerWorkspaceTools, ObjectsDrawnFromABandsTopEdgeLandInTheBand)
{
    const struct {
        const char* Name;
        TClass Class;
        TzmoWorkspaceTool Tool;
        TPoint Span;
        // Pixels between the band's edge row and the press, counted upwards; 0 presses on the edge
        // row itself.
        Integer Above;
    } cases[] = {
        {"memo", TzmoMemoView::StaticClass(), wtSelect, Point(90, 45), 0},
        {"line", TzmoLineView::StaticClass(), wtSelect, Point(90, 0), 0},
        {"text tool", nullptr, wtText, Point(90, 45), 0},
        {"memo on the strip", TzmoMemoView::StaticClass(), wtSelect, Point(90, 45), 2},
        {"line on the strip", TzmoLineView::StaticClass(), wtSelect, Point(90, 0), 1},
        {"text tool on the strip", nullptr, wtText, Point(90, 45), 2},
    };
    for (const auto& c : cases)
        Look([&](TzmoDesignerForm& Form) {
            SCOPED_TRACE(c.Name);
            Form.SetScale(1.5);
            Workspace->GridAlign = true;
            const Extended top = Master->GetTop();
            const Integer edge = Integer(Round(top * Workspace->Scale));
            // The case proves something just when rounding went down. A top of 100.3 at scale 1.5
            // is 150.45, so the edge is pixel 150, which maps back to 100.0, above the band. If a
            // layout change makes it round up, pick another scale.
            ASSERT_LT(edge / Workspace->Scale, top) << "the edge's row lies above the band's top";
            Workspace->SetTool(c.Tool);
            // Palette objects are drawn with the select tool and a class set for insertion. The
            // text tool brings its own memo, so its cases have no class.
            if (c.Class)
                Workspace->SetInsertion(c.Class, 50, 20, 0);
            ASSERT_GT(Workspace->BandCaptionHeight * Workspace->Scale, c.Above + 1) << "the press is on the strip";
            Drag(Point(150, edge - c.Above), {Point(c.Span.X / 2, c.Span.Y / 2), c.Span});
            ASSERT_EQ(Form.SelectedObjects()->GetCount(), 1);
            auto* object = ObjectCast<TzmoView>(static_cast<TObject*>(Form.SelectedObjects()->GetItems(0)));
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->Parent(), Master);
            // Top 0 shows that the object was moved down to the band's edge, not merely given the
            // band as parent with a negative top.
            EXPECT_NEAR(object->GetTop(), 0, 1e-6);
            const Extended step = Workspace->GridY;
            // Checked for presses on the edge row alone. The 45 pixels are 30 units at scale 1.5;
            // with a step of 3.77953 they hold 7 whole steps, about 26.46. A line has no span
            // downwards and keeps height 0.
            if (!c.Above)
                EXPECT_NEAR(object->GetHeight(), c.Span.Y ? Trunc(c.Span.Y / 1.5 / step) * step : 0, 1e-6);
            Workspace->SetTool(wtSelect);
        });
}

TEST_F(DesignerWorkspaceTools, FormatCopyGivesTheFirstSelectedMemosLook)
{
    auto* locked = AddMemo(QStringLiteral("Locked"), 400, 10);
    locked->SetRestrictions(TzmoRestrictions{rfDontModify});
    Memo1->SetColor(clRed);
    Memo1->GetFont()->SetStyle(TFontStyles{fsBold});
    Memo1->GetFont()->SetSize(14);
    Memo1->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftTop});
    Memo1->SetBrushStyle(bsClear);
    Memo1->HAlign = haRight;
    Memo1->VAlign = vaCenter;
    Integer modified = 0;
    Look([&](TzmoDesignerForm& Form) {
        // The selection names the source of the look, so Memo1 has to be selected before the tool
        // is switched.
        Click(At(Memo1, 50, 10));
        Workspace->SetTool(wtFormat);
        Hover(At(Memo2, 50, 10));
        EXPECT_EQ(Workspace->GetCursor(), crFormat);
        const bool before = Form.GetModified();
        Click(At(Memo2, 50, 10));
        Click(At(locked, 50, 10));
        // A click on the source itself is included to show that it does no harm to the selection
        // or the look.
        Click(At(Memo1, 50, 10));
        // Compared with the state before the clicks, so a form that was already modified would not
        // pass for one changed by the tool.
        modified = Form.GetModified() && !before;
        EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Memo1}) << "the selection stays";
    });
    EXPECT_TRUE(modified);
    EXPECT_EQ(Memo2->GetColor(), clRed);
    EXPECT_TRUE(Memo2->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(Memo2->GetFont()->GetSize(), 14);
    EXPECT_EQ(Memo2->GetFrame()->GetTyp(), (TzmoFrameTypes{ftLeft, ftTop}));
    EXPECT_EQ(Memo2->GetBrushStyle(), bsClear);
    EXPECT_EQ(Memo2->HAlign, haRight);
    EXPECT_EQ(Memo2->VAlign, vaCenter);
    EXPECT_NE(locked->GetColor(), clRed) << "a memo that may not change keeps its look";
    EXPECT_EQ(locked->HAlign, haLeft);
}

TEST_F(DesignerWorkspaceTools, HandDragsThePageLikePaper)
{
    Look([&](TzmoDesignerForm& Form) {
        // Enlarged so that the page is bigger than the view and both bars have room on either side
        // of 500.
        Form.SetScale(3);
        Workspace->SetTool(wtHand);
        TControlScrollBar* horz = Form.ScrollBox->GetHorzScrollBar();
        TControlScrollBar* vert = Form.ScrollBox->GetVertScrollBar();
        horz->SetPosition(500);
        vert->SetPosition(500);
        const TPoint from = Point(900, 900);
        Hover(from);
        EXPECT_EQ(Workspace->GetCursor(), crHand);
        // The button is pressed, moved and released in separate calls because the bars are checked
        // while it is still down.
        Driver.MouseDown(Workspace, from);
        // The pointer moves left and up: the page follows it.
        Driver.MouseMove(Workspace, Point(from.X - 30, from.Y - 50), TShiftState{ssLeft});
        // The bars run against the pointer: 30 pixels to the left takes 500 to 530, and 50 upwards
        // takes 500 to 550.
        EXPECT_EQ(horz->GetPosition(), 530);
        EXPECT_EQ(vert->GetPosition(), 550);
        Driver.MouseUp(Workspace, Point(from.X - 30, from.Y - 50));
        EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Page}) << "nothing was selected";
    });
}

TEST_F(DesignerWorkspaceTools, PastedObjectsFollowThePointerUntilAClick)
{
    Look([&](TzmoDesignerForm& Form) {
        Click(At(Memo1, 50, 10));
        Form.ObjectClipboard()->Copy();
        Form.ObjectClipboard()->Paste();
        const std::vector<TzmoComponent*> pasted = Selection();
        ASSERT_EQ(pasted.size(), 1u);
        // Pasting selects the copy, not the memo it was copied from.
        ASSERT_NE(pasted[0], Memo1);
        Workspace->SelectPasted();
        EXPECT_TRUE(Workspace->PastePlacement());
        const TzmoPositionRect start = Workspace->SelectionBounds();
        // The pointer holds the objects 20 units in from their top left corner, so a move of 300
        // pixels from this point must shift them by 300.
        const TPoint grip = Pixel(start.Left + 20, start.Top + 20);
        Driver.MouseMove(Workspace, Point(grip.X + 300, grip.Y + 200));
        EXPECT_NEAR(pasted[0]->AbsLeft(), start.Left + 300, 1e-6);
        Click(Point(grip.X + 300, grip.Y + 200));
        EXPECT_FALSE(Workspace->PastePlacement());
        EXPECT_EQ(Workspace->Mode, wmNone);
        // No button is down and placement is over, so this move must leave the object where it is.
        Driver.MouseMove(Workspace, Point(grip.X, grip.Y));
        EXPECT_NEAR(pasted[0]->AbsLeft(), start.Left + 300, 1e-6) << "dropped where clicked";
    });
}

TEST_F(DesignerWorkspaceTools, EscDuringPlacementRemovesThePastedObjects)
{
    Look([&](TzmoDesignerForm& Form) {
        Click(At(Memo1, 50, 10));
        Form.ObjectClipboard()->Copy();
        const Integer before = Form.Objects()->GetCount();
        Form.ObjectClipboard()->Paste();
        ASSERT_EQ(Form.Objects()->GetCount(), before + 1);
        Workspace->SelectPasted();
        Word key = VK_ESCAPE;
        Workspace->KeyDown(key, {});
        // Esc takes back the paste itself, not just the placement: the count returns to its value
        // before Paste, while the copied Memo1 stays.
        EXPECT_EQ(Form.Objects()->GetCount(), before);
        EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Page});
        EXPECT_FALSE(Workspace->PastePlacement());
        EXPECT_NE(Report->FindObject(QStringLiteral("Memo1")), nullptr);
    });
}

TEST_F(DesignerWorkspaceTools, DeletingASubreportRenamesItsPageTabAndKeepsThePage)
{
    auto* second = new TzmoReportPage(Report.get());
    second->SetName(QStringLiteral("Page2"));
    auto* subreport = new TzmoSubreport(Master);
    subreport->SetName(QStringLiteral("Subreport1"));
    subreport->SetBounds(400, 10, 100, 20);
    subreport->SetPage(second);
    Look([&](TzmoDesignerForm& Form) {
        TStrings* tabs = Form.TabControl->GetTabs();
        // While a subreport points to a page, that page's tab carries the subreport's name.
        EXPECT_GE(tabs->IndexOf(QStringLiteral("Subreport1")), 0);
        Click(At(subreport, 50, 10));
        ASSERT_EQ(Selection(), std::vector<TzmoComponent*>{subreport});
        Word key = VK_DELETE;
        Workspace->KeyDown(key, {});
        EXPECT_EQ(Report->FindObject(QStringLiteral("Subreport1")), nullptr);
        EXPECT_LT(tabs->IndexOf(QStringLiteral("Subreport1")), 0);
        // With the subreport gone the tab falls back to the page's own name, and the second page
        // survives. IndexOf gives a negative number for a name it does not find.
        EXPECT_GE(tabs->IndexOf(QStringLiteral("Page2")), 0);
        EXPECT_EQ(Form.Page, Page);
    });
}
