// The workspace under the mouse: hit tests, hovering, snapping, sizing,
// selecting, inserting, scaling, the position it reports and scrolling.
#include "WorkspaceFixture.h"

#include "Menus.h"
#include "zmoDMPClass.h"

#include <QMenu>

namespace {

// A view that holds others and decides itself whether it takes a click.
class TContainerView : public TzmoView {
    T_CLASS(TContainerView, TzmoView)
public:
    explicit TContainerView(TComponent* AOwner) : TzmoView(AOwner) { ObjectStyle.Include(csoDesignHooks); }
    bool DesignMouseDown(TObject*, Integer, Integer) override { return TakesMouse; }
    bool TakesMouse = false;
};

using WorkspaceMouse = TWorkspaceFixture;

void ExpectRect(const TzmoPositionRect& R, Extended Left, Extended Top, Extended Width, Extended Height)
{
    EXPECT_NEAR(R.Left, Left, 1e-6);
    EXPECT_NEAR(R.Top, Top, 1e-6);
    EXPECT_NEAR(R.Width, Width, 1e-6);
    EXPECT_NEAR(R.Height, Height, 1e-6);
}

} // namespace

TEST_F(WorkspaceMouse, HitTestTolerances)
{
    auto* vertical = Add<TzmoLineView>(Page, QStringLiteral("V"), 400, 100, 0, 40);
    auto* horizontal = Add<TzmoLineView>(Page, QStringLiteral("H"), 100, 300, 200, 0);
    auto* diagonal = Add<TzmoLineView>(Page, QStringLiteral("D"), 100, 100, 400, 300);
    diagonal->Diagonal = true;
    const struct {
        TzmoComponent* Object;
        Extended Scale;
        Integer X, Y;
        bool Hit;
    } cases[] = {
        {vertical, 1, 403, 120, true},     // 3 units right of a zero-width line
        {vertical, 1, 405, 120, false},    // 5 units
        {horizontal, 1, 150, 296, true},   // 4 above a zero-height line
        {horizontal, 1, 150, 304, true},   // 4 below
        {horizontal, 1, 150, 295, false},  // 5 above
        {diagonal, 4, 400, 424, true},     // distance 4.8 from the diagonal
        {diagonal, 4, 400, 425, false},    // distance 5
        {diagonal, 4, 1200, 400, false},   // inside the box, far from the line
    };
    for (const auto& c : cases) {
        Workspace->Scale = c.Scale;
        EXPECT_EQ(Workspace->HitTest(c.Object, c.X, c.Y), c.Hit) << c.Object->GetName().toStdString() << " " << c.X << "," << c.Y;
    }
}

TEST_F(WorkspaceMouse, ClickSelectsTheObjectTheUserMeans)
{
    Workspace->SetShowBandCaptions(true);
    auto* column = Add<TzmoMasterData>(Page, QStringLiteral("Column"), 500, 0, 100, 400);
    column->SetVertical(true);
    auto* over = Add<TzmoMemoView>(Master, QStringLiteral("Over"), 210, 12, 50, 10);
    auto* container = Add<TContainerView>(Master, QStringLiteral("Box"), 400, 5, 60, 40);
    auto* inner = Add<TzmoMemoView>(container, QStringLiteral("Inner"), 5, 5, 20, 20);
    auto* hidden = Add<TzmoMemoView>(container, QStringLiteral("Hidden"), 5, 5, 20, 20);
    hidden->SetVisible(false);
    Refill();
    // Listed children would be hit themselves, before their container.
    Objects.Remove(inner);
    Objects.Remove(hidden);
    using L = std::vector<TzmoComponent*>;
    // A container that does not take the click gives its visible child.
    Hover(At(container, 10, 10));
    Driver.MouseDown(Workspace, At(container, 10, 10));
    EXPECT_EQ(Selection(), L{inner});
    EXPECT_EQ(Workspace->Mode, wmMove);
    Driver.MouseUp(Workspace, At(container, 10, 10));
    container->TakesMouse = true;
    Select({Page});
    Hover(At(container, 10, 10));
    Driver.MouseDown(Workspace, At(container, 10, 10));
    EXPECT_EQ(Selection(), L{container});
    EXPECT_EQ(Workspace->Mode, wmContainer);
    Driver.MouseUp(Workspace, At(container, 10, 10));

    auto selectedBy = [&](const TPoint& P) {
        Click(P);
        return Selection();
    };
    // The caption strips above a horizontal band and left of a vertical one.
    EXPECT_EQ(selectedBy(At(Master, 300, -10)), L{Master});
    EXPECT_EQ(selectedBy(Pixel(490, Header->GetTop() + Header->GetHeight() + 5)), L{column});
    // The later of two overlapping objects is on top.
    EXPECT_EQ(selectedBy(At(over, 5, 5)), L{over});
}

TEST_F(WorkspaceMouse, HoverShowsWhatAPressWouldDo)
{
    const struct {
        std::vector<TzmoComponent*> Selection;
        TzmoComponent* Object;
        Extended DX, DY;
        TShiftState Shift;
        TzmoWorkspaceMode Mode;
        Byte Handle;
        TCursor Cursor;
    } cases[] = {
        {{Memo1}, Memo1, 100, 20, {}, wmSize, 2, crSizeNWSE},
        {{Memo1}, Memo1, 50, 0, {}, wmSize, 7, crSizeNS},
        {{Memo1}, Memo1, 100, 0, {}, wmSize, 3, crSizeNESW},
        {{Memo1}, Memo1, 50, 10, {}, wmNone, 0, crDefault},
        {{Line}, Line, 0, 0, {}, wmSize, 6, crSizeWE},      // the left end of a horizontal line
        {{Line}, Line, 200, 0, {}, wmSize, 5, crSizeWE},    // its right end
        {{Line}, Line, 100, 0, {}, wmNone, 0, crDefault},   // no middle handles
        {{Memo1, Memo2}, Memo2, 100, 20, {}, wmScale, 0, crSizeNWSE}, // the corner object
        {{Memo1, Memo2}, Memo1, 100, 20, {}, wmNone, 0, crDefault},
        {{Page}, Master, 300, 62, {}, wmBandEdge, 0, crVSplit},         // within 2 of the bottom edge
        {{Page}, Master, 300, 63, {}, wmNone, 0, crDefault},
        {{Page}, Memo1, 50, -3, {ssAlt}, wmEditMemo, 0, crIBeam},
    };
    for (const auto& c : cases) {
        Selected.Clear();
        for (TzmoComponent* o : c.Selection)
            Selected.Add(o);
        Hover(At(c.Object, c.DX, c.DY), c.Shift);
        EXPECT_EQ(Workspace->Mode, c.Mode) << c.Object->GetName().toStdString() << " " << c.DX << "," << c.DY;
        EXPECT_EQ(Workspace->Handle, c.Handle) << c.Object->GetName().toStdString() << " " << c.DX << "," << c.DY;
        EXPECT_EQ(Workspace->GetCursor(), c.Cursor) << c.Object->GetName().toStdString() << " " << c.DX << "," << c.DY;
    }
    EXPECT_EQ(Workspace->EdgeBand, Master);
    EXPECT_EQ(Workspace->MemoToEdit, Memo1);

    // Lines offer their ends only: a vertical one its top and bottom, a
    // diagonal one its start and end.
    Line->SetBounds(20, 5, 0, 40);
    Select({Line});
    Hover(At(Line, 0, 0));
    EXPECT_EQ(Workspace->Handle, 7);
    Hover(At(Line, 0, 40));
    EXPECT_EQ(Workspace->Handle, 8);
    Line->SetBounds(20, 5, 100, 40);
    Line->Diagonal = true;
    Hover(At(Line, 0, 0));
    EXPECT_EQ(Workspace->Handle, 9);
    EXPECT_EQ(Workspace->GetCursor(), crCross);
    Hover(At(Line, 100, 40));
    EXPECT_EQ(Workspace->Handle, 10);
    Hover(At(Line, 100, 0));
    EXPECT_EQ(Workspace->Handle, 0);
}

TEST_F(WorkspaceMouse, DragsSnapToTheGridAndCarryTheRemainder)
{
    const Extended left = Memo1->GetLeft();
    const TPoint start = At(Memo1, 50, 10);
    auto moveTo = [&](Integer DX, TShiftState Shift = {}) {
        Driver.MouseMove(Workspace, Point(start.X + DX, start.Y), Shift + TShiftState{ssLeft});
        return Memo1->GetLeft() - left;
    };
    Hover(start);
    Driver.MouseDown(Workspace, start);
    EXPECT_NEAR(moveTo(3), 0, 1e-9);          // 0.79 mm: below a step
    EXPECT_NEAR(moveTo(4), jq01cm, 1e-9);     // 1.06 mm: exactly one step
    EXPECT_NEAR(moveTo(7), jq01cm, 1e-9);     // the 0.27 mm carried, plus 0.79
    EXPECT_NEAR(moveTo(8), 2 * jq01cm, 1e-9); // together a second step
    EXPECT_NEAR(moveTo(11, {ssAlt}), 11, 1e-9); // Alt moves freely
    Driver.MouseUp(Workspace, Point(start.X + 11, start.Y));

    // With GridAlign off, Alt snaps.
    Workspace->GridAlign = false;
    const Extended before = Memo1->GetLeft();
    Hover(start);
    Driver.MouseDown(Workspace, start);
    Driver.MouseMove(Workspace, Point(start.X + 3, start.Y), {ssLeft, ssAlt});
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), before);
    Driver.MouseMove(Workspace, Point(start.X + 3, start.Y), {ssLeft});
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), before + 3);
    Driver.MouseUp(Workspace, Point(start.X + 3, start.Y));
}

TEST_F(WorkspaceMouse, ResizingPastTheOppositeEdgeFlipsTheHandle)
{
    Workspace->GridAlign = false;
    const struct {
        Extended HX, HY; // the handle, from the memo's corner
        Integer DX, DY;
        Byte Handle;
        Extended Left, Top, Width, Height;
    } cases[] = {
        {0, 0, 130, 40, 2, 120, 30, 30, 20},    // both sides turned: 1 -> 2
        {0, 10, 130, 0, 5, 120, 10, 30, 20},    // width: 6 -> 5
        {100, 0, -130, 0, 1, 0, 10, 30, 20},    // width: 3 -> 1, the left cut at 0
        {100, 10, -110, 0, 6, 10, 10, 10, 20},  // width: 5 -> 6
        {50, 0, 0, 40, 8, 20, 30, 100, 20},     // height: 7 -> 8
        {0, 20, 0, -40, 1, 20, -10, 100, 20},   // height: 4 -> 1
        {50, 20, 0, -40, 7, 20, -10, 100, 20},  // height: 8 -> 7
    };
    const TCursor cursors[] = {crDefault, crSizeNWSE, crSizeNWSE, crSizeNESW, crSizeNESW,
                               crSizeWE,  crSizeWE,   crSizeNS,   crSizeNS};
    for (const auto& c : cases) {
        Memo1->SetBounds(20, 10, 100, 20);
        Select({Memo1});
        const TPoint from = At(Memo1, c.HX, c.HY);
        Hover(from);
        Driver.MouseDown(Workspace, from);
        Driver.MouseMove(Workspace, Point(from.X + c.DX, from.Y + c.DY), {ssLeft});
        EXPECT_EQ(Workspace->Handle, c.Handle) << c.HX << "," << c.HY;
        EXPECT_EQ(Workspace->GetCursor(), cursors[c.Handle]);
        EXPECT_NEAR(Memo1->GetLeft(), c.Left, 1e-9) << c.HX << "," << c.HY;
        EXPECT_NEAR(Memo1->GetTop(), c.Top, 1e-9) << c.HX << "," << c.HY;
        EXPECT_NEAR(Memo1->GetWidth(), c.Width, 1e-9) << c.HX << "," << c.HY;
        EXPECT_NEAR(Memo1->GetHeight(), c.Height, 1e-9) << c.HX << "," << c.HY;
        Driver.MouseUp(Workspace, Point(from.X + c.DX, from.Y + c.DY));
    }

    // A diagonal line keeps its direction instead.
    Line->Diagonal = true;
    Line->SetBounds(20, 20, 200, 30);
    Select({Line});
    const TPoint end = At(Line, 200, 30);
    Hover(end);
    Driver.MouseDown(Workspace, end);
    Driver.MouseMove(Workspace, Point(end.X - 250, end.Y - 50), {ssLeft});
    EXPECT_EQ(Workspace->Handle, 10);
    EXPECT_NEAR(Line->GetWidth(), -50, 1e-9);
    EXPECT_NEAR(Line->GetHeight(), -20, 1e-9);
    Driver.MouseUp(Workspace, Point(end.X - 250, end.Y - 50));
}

TEST_F(WorkspaceMouse, InheritedViewsStayInTheirBand)
{
    Workspace->GridAlign = false;
    Memo1->IsInherited = true;
    Select({Memo1});
    // Sized above the band: the old rectangle comes back.
    const TPoint top = At(Memo1, 50, 0);
    Drag(top, {Point(0, -30)});
    EXPECT_EQ(Memo1->Parent(), Master);
    EXPECT_NEAR(Memo1->GetTop(), 10, 1e-9);
    EXPECT_NEAR(Memo1->GetHeight(), 20, 1e-9);
    // Moved below the band: it moves sideways only.
    Drag(At(Memo1, 50, 10), {Point(15, 100)});
    EXPECT_EQ(Memo1->Parent(), Master);
    EXPECT_NEAR(Memo1->GetTop(), 10, 1e-9);
    EXPECT_NEAR(Memo1->GetLeft(), 35, 1e-9);
}

TEST_F(WorkspaceMouse, BandEdgesAndHandles)
{
    Workspace->GridAlign = false;
    // The bottom edge dragged up stops at the tallest child.
    Drag(At(Master, 300, 60), {Point(0, -50)});
    EXPECT_NEAR(Master->GetHeight(), 40, 1e-9);
    // Dragged down it grows.
    Drag(At(Master, 300, 40), {Point(0, 25)});
    EXPECT_NEAR(Master->GetHeight(), 65, 1e-9);

    // The top handle moves the band's top; the children stay on the page.
    Workspace->FreeBands = true;
    Select({Master});
    const Extended memoTop = Memo1->AbsTop(), bandTop = Master->GetTop();
    Drag(At(Master, Master->GetWidth() / 2, 0), {Point(0, 5)});
    EXPECT_NEAR(Master->GetTop(), bandTop + 5, 1e-9);
    EXPECT_NEAR(Master->GetHeight(), 60, 1e-9);
    EXPECT_NEAR(Memo1->AbsTop(), memoTop, 1e-9);
    EXPECT_EQ(Memo1->Parent(), Master);
}

TEST_F(WorkspaceMouse, SelectingByClick)
{
    using L = std::vector<TzmoComponent*>;
    Workspace->GridAlign = false;
    // A click on a member keeps a multi-selection, which then moves whole.
    Select({Memo1, Memo2});
    Drag(At(Memo1, 50, 10), {Point(10, 0)});
    EXPECT_EQ(Selection(), (L{Memo1, Memo2}));
    EXPECT_NEAR(Memo1->GetLeft(), 30, 1e-9);
    EXPECT_NEAR(Memo2->GetLeft(), 210, 1e-9);

    // Shift takes the only selected object off: the page is selected.
    Select({Memo1});
    Hover(At(Memo1, 50, 10), {ssShift});
    Driver.MouseDown(Workspace, At(Memo1, 50, 10), mbLeft, {ssShift});
    EXPECT_EQ(Selection(), L{Page});
    EXPECT_EQ(Workspace->Mode, wmNone);
    EXPECT_EQ(Workspace->SelectedCount(), 0);
    Driver.MouseUp(Workspace, At(Memo1, 50, 10), mbLeft, {ssShift});
    // Shift adds to the selection.
    Click(At(Memo1, 50, 10));
    Click(At(Memo2, 50, 10), {ssShift});
    EXPECT_EQ(Selection(), (L{Memo1, Memo2}));

    // One member of a group selects the group.
    Memo1->SetGroupIndex(3);
    Memo2->SetGroupIndex(3);
    Select({Page});
    Click(At(Memo2, 50, 10));
    EXPECT_EQ(Selection(), (L{Memo2, Memo1}));
}

TEST_F(WorkspaceMouse, RubberBand)
{
    using L = std::vector<TzmoComponent*>;
    Line->Diagonal = true;
    Line->SetBounds(20, 40, 200, 30); // from (20, 40) to (220, 70) in the band
    auto* container = Add<TContainerView>(Master, QStringLiteral("Box"), 400, 5, 60, 60);
    auto* inner = Add<TzmoMemoView>(container, QStringLiteral("Inner"), 5, 5, 20, 20);
    Refill();
    auto band = [&](Extended L1, Extended T1, Extended L2, Extended T2) {
        Drag(At(Master, L1, T1), {Point(Integer(L2 - L1), Integer(T2 - T1))}, {ssCtrl});
        return Selection();
    };
    // Around memos and the container: the memos and the container's
    // child instead of the container, never a band.
    EXPECT_EQ(band(10, 5, 470, 35), (L{Memo1, Memo2, inner}));
    EXPECT_EQ(Workspace->Mode, wmNone);
    // Within the line's box but above the line: not taken.
    EXPECT_EQ(band(190, 41, 215, 45), L{Page});
    // Across the line: taken.
    EXPECT_EQ(band(100, 50, 120, 60), L{Line});
    // Without Ctrl, a press where nothing is starts a band too.
    Drag(Pixel(650, 80), {Point(-40, 5)});
    EXPECT_EQ(Selection(), L{Page});
}

TEST_F(WorkspaceMouse, Insertion)
{
    Workspace->GridAlign = false;
    const TPoint p = At(Master, 300, 20);
    const Extended x = p.X, y = p.Y;
    const struct {
        TClass Class;
        Word Flags;
        Integer DX, DY;
        Extended Left, Top, Width, Height;
    } cases[] = {
        {TzmoMemoView::StaticClass(), 0, 0, 0, x, y, 50, 20},           // a click: the default size
        {TzmoMemoView::StaticClass(), 0, 40, 0, x, y, 40, 0},           // sideways: height 0 kept
        {TzmoMemoView::StaticClass(), 0, 0, 40, x, y, 50, 20},          // straight down: default
        {TzmoMemoView::StaticClass(), 0, -40, -30, x - 40, y - 30, 40, 30}, // drawn up-left: normalised
        {TzmoLineView::StaticClass(), 0, -60, 5, x - 60, y, 60, 5},     // leftward, slightly down
        {TzmoLineView::StaticClass(), 0, 5, -60, x, y - 60, 5, 60},     // upward, slightly right
        {TzmoLineView::StaticClass(), 1, -60, 30, x, y, -60, 30},       // a diagonal keeps its direction
        {TzmoDMPLineView::StaticClass(), 1, 60, 30, x, y, 60, 30},
    };
    for (const auto& c : cases) {
        Workspace->SetInsertion(c.Class, 50, 20, c.Flags);
        EXPECT_EQ(Workspace->Mode, zmoIsLineClass(c.Class) ? wmInsertLine : wmInsertObject);
        EXPECT_EQ(Workspace->GetCursor(), zmoIsLineClass(c.Class) ? crPencil : crCross);
        const Integer inserts = Inserts;
        Drag(p, {Point(c.DX, c.DY)});
        EXPECT_EQ(Inserts, inserts + 1);
        const TzmoInsertion& r = Workspace->Insertion;
        EXPECT_NEAR(r.Left, c.Left, 1e-9) << c.DX << "," << c.DY;
        EXPECT_NEAR(r.Top, c.Top, 1e-9) << c.DX << "," << c.DY;
        EXPECT_NEAR(r.Width, c.Width, 1e-9) << c.DX << "," << c.DY;
        EXPECT_NEAR(r.Height, c.Height, 1e-9) << c.DX << "," << c.DY;
        // Armed still, for the next object.
        EXPECT_EQ(Workspace->Mode, zmoIsLineClass(c.Class) ? wmInsertLine : wmInsertObject);
    }
    EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Page}); // inserting selects nothing

    // Leaving the workspace parks the outline; a drag-armed insertion ends.
    Workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
    Hover(p);
    EXPECT_NEAR(Workspace->Insertion.Left, x, 1e-9);
    Workspace->Perform(CM_MOUSELEAVE);
    EXPECT_NEAR(Workspace->Insertion.Left, -1000 * Workspace->GridX, 1e-9);
    EXPECT_EQ(Workspace->Insertion.ComponentClass, TzmoMemoView::StaticClass());
    Workspace->SetInsertion(TzmoLineView::StaticClass(), 0, 0, 0);
    Workspace->InsertingState = 2;
    Hover(p);
    Workspace->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(Workspace->Insertion.ComponentClass, nullptr);
    EXPECT_EQ(Workspace->InsertingState, 0);
    EXPECT_EQ(Workspace->Mode, wmNone);
}

TEST_F(WorkspaceMouse, GroupScaling)
{
    Workspace->GridAlign = false;
    Select({Memo1, Memo2}); // 20..300 wide, 20 high
    const Extended top = Memo1->AbsTop();
    const TPoint corner = At(Memo2, 100, 20);
    Hover(corner);
    Driver.MouseDown(Workspace, corner);
    Driver.MouseMove(Workspace, Point(corner.X + 28, corner.Y + 20), {ssLeft});
    ExpectRect(Positions.back(), 308, 40, 1.1, 2);
    // The corner cannot pass the group's top-left.
    Driver.MouseMove(Workspace, Point(corner.X - 372, corner.Y - 80), {ssLeft});
    Driver.MouseUp(Workspace, Point(corner.X - 372, corner.Y - 80));
    EXPECT_NEAR(Memo1->GetLeft(), 20, 1e-6);
    EXPECT_NEAR(Memo1->GetWidth(), 110, 1e-6);
    EXPECT_NEAR(Memo1->GetHeight(), 40, 1e-6);
    EXPECT_NEAR(Memo1->AbsTop(), top, 1e-6);
    EXPECT_NEAR(Memo2->GetLeft(), 218, 1e-6);
    EXPECT_NEAR(Memo2->GetWidth(), 110, 1e-6);
}

TEST_F(WorkspaceMouse, VerticalBandCarriesItsColumn)
{
    Workspace->GridAlign = false;
    auto* column = Add<TzmoMasterData>(Page, QStringLiteral("Column"), 400, 0, 100, 200);
    column->SetVertical(true);
    auto* inColumn = Add<TzmoMemoView>(Master, QStringLiteral("InColumn"), 410, 10, 50, 20);
    Refill();
    Select({column});
    const Extended columnTop = column->GetTop(), memoTop = inColumn->AbsTop();
    Drag(Pixel(490, 5), {Point(20, 30)});
    EXPECT_NEAR(column->GetLeft(), 420, 1e-9);
    EXPECT_NEAR(column->GetTop(), columnTop, 1e-9);
    EXPECT_NEAR(inColumn->GetLeft(), 430, 1e-9);
    EXPECT_NEAR(inColumn->AbsTop(), memoTop, 1e-9);
    EXPECT_NEAR(Memo2->GetLeft(), 200, 1e-9);
}

TEST_F(WorkspaceMouse, PositionNotifications)
{
    Workspace->GridAlign = false;
    // Nothing selected: the pointer.
    Hover(Point(100, 7));
    ExpectRect(Positions.back(), 100, 7, 0, 0);
    // Something selected and no button: nothing.
    Select({Memo1});
    const size_t count = Positions.size();
    Hover(Point(100, 7));
    EXPECT_EQ(Positions.size(), count);
    // Moving: the selection's bounds, page coordinates.
    Driver.MouseDown(Workspace, At(Memo1, 50, 10));
    Driver.MouseMove(Workspace, At(Memo1, 55, 10), {ssLeft});
    ExpectRect(Positions.back(), 25, Memo1->AbsTop(), 100, 20);
    Driver.MouseUp(Workspace, At(Memo1, 50, 10));
    // Sizing: the object's own rectangle.
    Hover(At(Memo1, 100, 20));
    Driver.MouseDown(Workspace, At(Memo1, 100, 20));
    Driver.MouseMove(Workspace, At(Memo1, 110, 20), {ssLeft});
    ExpectRect(Positions.back(), 25, 10, 110, 20);
    Driver.MouseUp(Workspace, At(Memo1, 110, 20));
    // A band edge: the band's rectangle.
    Select({Page});
    Hover(At(Master, 300, 60));
    Driver.MouseDown(Workspace, At(Master, 300, 60));
    Driver.MouseMove(Workspace, At(Master, 300, 64), {ssLeft});
    ExpectRect(Positions.back(), 0, Master->GetTop(), Master->GetWidth(), 64);
    Driver.MouseUp(Workspace, At(Master, 300, 64));
    // Inserting: the outline; a line's cross without a button.
    Workspace->SetInsertion(TzmoMemoView::StaticClass(), 50, 20, 0);
    Hover(Point(300, 9));
    ExpectRect(Positions.back(), 300, 9, 50, 20);
    Workspace->SetInsertion(TzmoLineView::StaticClass(), 0, 0, 0);
    Hover(Point(300, 9));
    ExpectRect(Positions.back(), 300, 9, 0, 0);
    // The mouse-up: the selection, or the pointer.
    Workspace->SetInsertion(nullptr, 0, 0, 0);
    Click(At(Memo2, 50, 10));
    ExpectRect(Positions.back(), Memo2->AbsLeft(), Memo2->AbsTop(), 100, 20);
}

TEST_F(WorkspaceMouse, DraggingPastTheScrollBoxScrollsIt)
{
    Workspace->GridAlign = false;
    TControlScrollBar* horizontal = Box->GetHorzScrollBar();
    TControlScrollBar* vertical = Box->GetVertScrollBar();
    const Integer width = Box->GetClientWidth(), height = Box->GetClientHeight();
    const TPoint start = At(Memo1, 50, 10);
    Hover(start);
    Driver.MouseDown(Workspace, start);
    Driver.MouseMove(Workspace, Point(width - 38 + 30, height - 38 + 20), {ssLeft});
    EXPECT_EQ(horizontal->GetPosition(), 30);
    EXPECT_EQ(vertical->GetPosition(), 20);
    Driver.MouseUp(Workspace, Point(width - 38 + 30 - 30, height - 38 + 20 - 20));

    // Not while the hand cursor drags the page.
    horizontal->SetPosition(0);
    vertical->SetPosition(0);
    Hover(At(Memo1, 50, 10));
    Driver.MouseDown(Workspace, At(Memo1, 50, 10));
    Workspace->SetCursor(crHand);
    Driver.MouseMove(Workspace, Point(width + 100, height + 100), {ssLeft});
    EXPECT_EQ(horizontal->GetPosition(), 0);
    EXPECT_EQ(vertical->GetPosition(), 0);
    Driver.MouseUp(Workspace, Point(width + 100, height + 100));
}

TEST_F(WorkspaceMouse, DoubleClickEditsAndSwallowsItsSecondPress)
{
    Select({Memo1});
    Hover(At(Memo1, 50, 10));
    Driver.DoubleClick(Workspace, At(Memo1, 50, 10));
    EXPECT_EQ(Edits, 1);
    EXPECT_FALSE(Workspace->IgnoreNextMouseDown);
    EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Memo1});
}

TEST_F(WorkspaceMouse, AltClickEditsTheMemoInPlace)
{
    Memo1->SetText(QStringLiteral("old\r\n"));
    Hover(At(Memo1, 50, 10), {ssAlt});
    Driver.MouseDown(Workspace, At(Memo1, 50, 10), mbLeft, {ssAlt});
    Driver.MouseUp(Workspace, At(Memo1, 50, 10), mbLeft, {ssAlt});
    EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Memo1});
    ASSERT_TRUE(Workspace->InplaceMemo->GetVisible());
    EXPECT_EQ(Workspace->InplaceMemo->GetText(), QStringLiteral("old"));
    Workspace->InplaceMemo->SetText(QStringLiteral("new"));
    Workspace->InplaceMemo->SetModified(true);
    // Any press on the workspace finishes the edit first.
    Click(At(Memo2, 50, 10));
    EXPECT_FALSE(Workspace->InplaceMemo->GetVisible());
    EXPECT_TRUE(Memo1->GetText().startsWith(QStringLiteral("new")));
    EXPECT_EQ(Modifies, 1);
}

TEST(WorkspaceCreation, PencilCursorAndAdoptingNothing)
{
    TGuiDriver driver;
    TzmoDesignerWorkspace workspace(nullptr);
    EXPECT_NE(Screen->Cursors(crPencil), Screen->Cursors(crDefault));
    EXPECT_EQ(CursorHotSpot(Screen->Cursors(crPencil)), Point(1, 30));
    TzmoMemoView container(nullptr), other(nullptr);
    EXPECT_FALSE(container.DesignQuery(&other));
}

TEST_F(WorkspaceMouse, PaperAndPrintableArea)
{
    Integer moves = 0;
    Workspace->OnTopLeftChanged = [&](TObject*) { ++moves; };
    Workspace->SetOrigin(Point(10, 20));
    Workspace->SetScale(0.5);
    // The paper at the scale; the workspace one pixel larger than the
    // printable area inside it.
    EXPECT_EQ(Workspace->MarginsPanel->GetBoundsRect(), Bounds(10, 20, 397, 562));
    EXPECT_EQ(Workspace->GetBoundsRect(), Bounds(10 + 19, 20 + 19, 397 - 38, 562 - 38));
    EXPECT_GT(moves, 0);
    EXPECT_EQ(Workspace->MarginsPanel->GetParent(), Box);
    Workspace->SetColor(clYellow);
    EXPECT_EQ(Workspace->GetColor(), clYellow);
    EXPECT_EQ(Workspace->MarginsPanel->GetColor(), clYellow);
}

TEST_F(WorkspaceMouse, ScalingAGroupWithoutWidthKeepsItsColumn)
{
    Workspace->GridAlign = false;
    auto* upper = Add<TzmoLineView>(Master, QStringLiteral("Upper"), 400, 5, 0, 10);
    auto* lower = Add<TzmoLineView>(Master, QStringLiteral("Lower"), 400, 25, 0, 10);
    Refill();
    Select({upper, lower});
    const TPoint corner = At(lower, 0, 10);
    Hover(corner);
    ASSERT_EQ(Workspace->Mode, wmScale);
    Drag(corner, {Point(10, 15)});
    // No division by the zero width: the column stays where it was.
    EXPECT_DOUBLE_EQ(upper->GetLeft(), 400);
    EXPECT_DOUBLE_EQ(lower->GetLeft(), 400);
    EXPECT_DOUBLE_EQ(lower->GetWidth(), 0);
    EXPECT_NEAR(lower->GetHeight(), 10 * 45.0 / 30, 1e-6);
}

TEST_F(WorkspaceMouse, RightButtonSelectsAndOpensThePagePopup)
{
    TPopupMenu menu(Form.get());
    auto* item = new TMenuItem(&menu);
    item->SetCaption(QStringLiteral("Edit"));
    menu.GetItems()->Add(item);
    Workspace->SetPopupMenu(&menu);
    Integer shown = 0;
    SetPopupMenuHook([&](TPopupMenu&, QMenu& Shown) {
        ++shown;
        EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Memo1}); // selected first
        EXPECT_FALSE(Workspace->ButtonDown);
        EXPECT_EQ(Workspace->Mode, wmNone);
        Shown.close();
    });
    Hover(At(Memo1, 50, 10));
    Driver.MouseDown(Workspace, At(Memo1, 50, 10), mbRight);
    Driver.MouseUp(Workspace, At(Memo1, 50, 10), mbRight);
    EXPECT_EQ(shown, 1); // once, at the press
    // The keyboard's menu request opens it too.
    Workspace->Perform(WM_CONTEXTMENU, 0, PointToLParam(-1, -1));
    EXPECT_EQ(shown, 2);
    SetPopupMenuHook(nullptr);
    Workspace->SetPopupMenu(nullptr);
}

// The middle button is not the workspace's: a middle click must not leave
// a drag behind that the next plain move would carry out.
TEST_F(WorkspaceMouse, MiddleButtonNeitherSelectsNorDrags)
{
    Hover(At(Memo1, 50, 10));
    Driver.MouseDown(Workspace, At(Memo1, 50, 10), mbMiddle);
    Driver.MouseUp(Workspace, At(Memo1, 50, 10), mbMiddle);
    EXPECT_EQ(Selection(), std::vector<TzmoComponent*>{Page});
    EXPECT_FALSE(Workspace->ButtonDown);
    Hover(At(Memo1, 80, 30));
    EXPECT_DOUBLE_EQ(Memo1->GetLeft(), 20);
    EXPECT_DOUBLE_EQ(Memo1->GetTop(), 10);
}
