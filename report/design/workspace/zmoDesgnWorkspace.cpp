/*
 * Turns mouse input on a report page into selection, moving, resizing, scaling, insertion and
 * in-place memo editing. Hovering or SetInsertion picks Mode before a press; MouseDown starts the
 * operation that Mode names, MouseMove feeds it through Drag or MoveInsertion, and Release
 * finishes it, rounds results and raises the events. The methods share Mode, ButtonDown and the
 * SelectedObjects list, which holds the page itself when nothing is selected. The mouse arrives in
 * pixels and is divided by Scale to compare it with object bounds. Once Lock has run, the mouse
 * handlers and EnterCommand refuse further work.
 */
#include "zmoDesgnWorkspace.h"

#include "Math.h"
#include "Menus.h"
#include "zmoClassRoot.h"
#include "zmoDMPClass.h"

#include <cmath>
#include <unordered_set>

namespace {

// Indexed by handle number as HandleAt returns it. 0 is no handle, 1 to 4 are the corners, 5 and 6
// the right and left sides, 7 and 8 the top and bottom, 9 and 10 the two ends of a diagonal line.
constexpr TCursor HandleCursors[11] = {crDefault,  crSizeNWSE, crSizeNWSE, crSizeNESW, crSizeNESW, crSizeWE,
                                       crSizeWE,   crSizeNS,   crSizeNS,   crCross,    crCross};

bool AltHeld()
{
    // GetKeyState sets the high bit of its short result while the key is down, which makes the
    // value negative.
    return GetKeyState(VK_MENU) < 0;
}

// The nonzero width and height matter to the callers: LineDistance divides by the width, so a
// Diagonal line that is exactly vertical or horizontal has to go through the plain rectangle
// tests.
bool IsDiagonalLine(const TzmoComponent* Object)
{
    auto* line = ObjectCast<TzmoCustomLineView>(const_cast<TzmoComponent*>(Object));
    return line && line->Diagonal && Object->GetWidth() != 0 && Object->GetHeight() != 0;
}

// The signed distance of (X, Y) from the line through Object's start
// point with its slope, as the hit test and the rubber band measure it.
Extended LineDistance(const TzmoComponent* Object, Extended X, Extended Y)
{
    // k is the slope, so the bracket below is the vertical gap between line and point, and the
    // cosine turns it into the perpendicular distance. For a line from (0, 0) with width and
    // height 100, the point (10, 0) gives 10 * 0.707 = 7.07; points above the line come out
    // positive. The width must not be zero.
    const Extended k = Object->GetHeight() / Object->GetWidth();
    return (k * (X - Object->AbsLeft()) - (Y - Object->AbsTop())) * std::cos(std::atan(k));
}

// Object's absolute rectangle, each pair in order.
TzmoFloatRect NormalRect(const TzmoComponent* Object)
{
    // A line drawn leftwards or upwards keeps a negative width or height, so the edges have to be
    // sorted before any containment test.
    const Extended l = Object->AbsLeft(), t = Object->AbsTop();
    const Extended r = l + Object->GetWidth(), b = t + Object->GetHeight();
    return MakeFloatRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

// All four values are in report units, not pixels, so the area that catches the pointer grows on
// screen with the scale.
bool HandleUnder(Extended HX, Extended HY, Extended X, Extended Y)
{
    return HX - 2 <= X && X <= HX + 3 && HY - 2 <= Y && Y <= HY + 3;
}

// Lines offer only their end handles, renamed to fit their direction.
Byte LineHandle(const TzmoCustomLineView* Line, Byte Handle)
{
    // A diagonal line is changed only by moving an end: its start (1) becomes 9 and its far corner
    // (2) becomes 10, while the other six points give no handle.
    if (Line->Diagonal)
        return Handle == 1 ? 9 : Handle == 2 ? 10 : 0;
    // Without width the left and right corners coincide, so both top corners mean the top end (7)
    // and both bottom corners the bottom end (8). The midpoint handles are dropped.
    if (Line->GetWidth() == 0)
        return Handle == 1 || Handle == 3 ? 7 : Handle == 2 || Handle == 4 ? 8 : 0;
    // Without height the two left corners mean the left end (6) and the two right corners the
    // right end (5).
    if (Line->GetHeight() == 0)
        return Handle == 1 || Handle == 4 ? 6 : Handle == 2 || Handle == 3 ? 5 : 0;
    return Handle;
}

// The handle that takes over when a resize turns the object inside out.
Byte FlippedHandle(Byte Handle, bool WidthNegative, bool HeightNegative)
{
    // Each table is indexed by the old handle. Dragging the bottom-right corner (2) past the left
    // edge makes it the bottom-left (4), past the top edge the top-right (3), past both the
    // top-left (1). A 0 stands where the handle does not change that extent by itself.
    static constexpr Byte both[11] = {0, 2, 1, 4, 3, 0, 0, 0, 0, 0, 0};
    static constexpr Byte width[11] = {0, 3, 4, 1, 2, 6, 5, 0, 0, 0, 0};
    static constexpr Byte height[11] = {0, 4, 3, 2, 1, 0, 0, 8, 7, 0, 0};
    if (WidthNegative && HeightNegative)
        return both[Handle];
    if (WidthNegative)
        return width[Handle];
    if (HeightNegative)
        return height[Handle];
    return Handle;
}

bool InheritedView(const TzmoComponent* Object)
{
    return Object->IsAncestor() && ObjectCast<TzmoView>(const_cast<TzmoComponent*>(Object));
}

// Top is relative to the parent. Only the top edge is tested, so an object may still hang over the
// parent's bottom; the small tolerance accepts a top that arithmetic left just under zero. An
// object without a parent is never outside.
bool OutsideParent(const TzmoComponent* Object, Extended Top)
{
    return Object->Parent() && (Top < -0.0001 || Top > Object->Parent()->GetHeight());
}

// Applied when a move or resize is released rather than at each step, so the drag itself works
// with unrounded values.
void RoundBounds(TzmoComponent* Object)
{
    Object->SetLeft(zmoRound8(Object->GetLeft()));
    Object->SetTop(zmoRound8(Object->GetTop()));
    Object->SetWidth(zmoRound8(Object->GetWidth()));
    Object->SetHeight(zmoRound8(Object->GetHeight()));
}

} // namespace

// A null class is accepted and counts as no line.
bool zmoIsLineClass(TClass ComponentClass)
{
    return ComponentClass && ClassInheritsFrom(ComponentClass, TzmoCustomLineView::StaticClass());
}

// ---------------------------------------------------------------------------
// Creation and the window-facing operations

TzmoDesignerWorkspace::TzmoDesignerWorkspace(TComponent* AOwner)
    : TPanel(AOwner), InplaceMemo(nullptr), MarginsPanel(new TMarginsPanel(this, this))
{
    SetBevelOuter(bvNone);
    SetTabStop(true);
    // The qualified call colours this panel alone; the class's own SetColor would colour the paper
    // as well.
    TControl::SetColor(clWhite);
    InplaceMemo = new TInplaceMemo(this);
    // Registers the pencil under crPencil, the cursor SetInsertion chooses for line classes.
    Screen->SetCursors(crPencil, LoadCursor(HInstance, QStringLiteral("zmoPENCIL")));
}

void TzmoDesignerWorkspace::SetParent(TWinControl* AParent)
{
    // The paper lies under the workspace: it goes to the parent first.
    if (!GetComponentState().Contains(csDestroying))
        MarginsPanel->SetParent(AParent);
    TPanel::SetParent(AParent);
}

// Abandons whatever is going on instead of completing it: the pending insertion is disarmed and a
// drag in progress gets no Release, so neither its rounding nor its DoModify takes place.
void TzmoDesignerWorkspace::Lock()
{
    InplaceMemo->Drop();
    Locked = true;
    InsertingState = 0;
    Mode = wmNone;
    // A held button operates on nothing any more.
    ButtonDown = false;
}

// Finishes a running drag as if the button were released at the last known pointer position, so it
// is rounded and reported like any other. The real release that comes later finds ButtonDown
// cleared and does nothing.
void TzmoDesignerWorkspace::EndMouseOperation()
{
    if (ButtonDown && !Locked)
        MouseUp(mbLeft, TShiftState(), PointerAt.X, PointerAt.Y);
}

// Commands call this first and go on only if it returns true. Ending the drag before the command
// runs keeps the two changes from mixing.
bool TzmoDesignerWorkspace::EnterCommand(TzmoCommandKind)
{
    EndMouseOperation();
    return !Locked;
}

void TzmoDesignerWorkspace::EndInplaceEdit()
{
    if (InplaceMemo->GetVisible())
        InplaceMemo->Finish();
}

void TzmoDesignerWorkspace::UpdateView()
{
    Invalidate();
    NotifySelection();
}

void TzmoDesignerWorkspace::UpdateObjects(TList* Changed)
{
    InvalidateObjects(Changed);
    NotifySelection();
}

void TzmoDesignerWorkspace::NotifySelection()
{
    Notify(SelectedCount() > 0 ? SelectionBounds() : TzmoPositionRect());
}

void TzmoDesignerWorkspace::SetScale(Extended S)
{
    // The paper is sized first because the workspace takes its position and size from the paper's
    // bounds. A page 800 wide with side margins of 40 at scale 1 gives a paper of 800 and a
    // workspace of 800 - 79 = 721, placed 40 to the right of the paper's left edge.
    Scale = S;
    MarginsPanel->SetBounds(MarginsPanel->GetLeft(), MarginsPanel->GetTop(), Integer(Round(PageWidth * S)),
                            Integer(Round(PageHeight * S)));
    // One pixel larger than the printable area each way.
    SetBounds(Integer(Round(MarginLeft * S)) + MarginsPanel->GetLeft(),
              Integer(Round(MarginTop * S)) + MarginsPanel->GetTop(),
              MarginsPanel->GetWidth() - Integer(Round((MarginLeft + MarginRight - 1) * S)),
              MarginsPanel->GetHeight() - Integer(Round((MarginTop + MarginBottom - 1) * S)));
    MarginsPanel->Invalidate();
    Invalidate();
}

void TzmoDesignerWorkspace::SetPageDimensions(Integer AWidth, Integer AHeight, const TRect& Margins)
{
    PageWidth = AWidth;
    PageHeight = AHeight;
    // Margins is used as four distances from the page's edges, not as a rectangle.
    MarginLeft = Margins.Left;
    MarginTop = Margins.Top;
    MarginRight = Margins.Right;
    MarginBottom = Margins.Bottom;
    SetScale(Scale);
    AdjustBands();
}

void TzmoDesignerWorkspace::SetOrigin(const TPoint& P)
{
    // Keeps the paper's size and changes only its position, from which SetScale derives the
    // workspace's own.
    MarginsPanel->SetBounds(P.X, P.Y, MarginsPanel->GetWidth(), MarginsPanel->GetHeight());
}

void TzmoDesignerWorkspace::SetColor(TColor C)
{
    TControl::SetColor(C);
    MarginsPanel->SetColor(C);
}

void TzmoDesignerWorkspace::SetShowGrid(bool Value)
{
    ShowGrid = Value;
    Invalidate();
}

void TzmoDesignerWorkspace::SetGridType(Byte Value)
{
    GridType = Value;
    // The caption height depends on the grid type and must be current before AdjustBands lays out
    // the bands with it.
    RecomputeBandCaptionHeight();
    if (SelectedCount() > 0)
        MouseMove(TShiftState(), 0, 0);
    AdjustBands();
    Invalidate();
}

void TzmoDesignerWorkspace::SetShowBandCaptions(bool Value)
{
    ShowBandCaptions = Value;
    RecomputeBandCaptionHeight();
    AdjustBands();
    Invalidate();
}

// Arms the insertion of ComponentClass, or cancels it when the class is null. The default size is
// kept apart from the current one because dragging overwrites Width and Height, while
// FinishInsertion still needs the default after a mere click.
void TzmoDesignerWorkspace::SetInsertion(TClass ComponentClass, Extended AWidth, Extended AHeight, Word Flags)
{
    Insertion.ComponentClass = ComponentClass;
    Insertion.Flags = Flags;
    Insertion.Width = Insertion.DefaultWidth = AWidth;
    Insertion.Height = Insertion.DefaultHeight = AHeight;
    InsertingState = 1;
    if (!ComponentClass) {
        // Both have to go back: MoveInsertion runs only with a nonzero state and an insert mode,
        // and with them cleared the next mouse move hovers again and sets its own cursor.
        InsertingState = 0;
        Mode = wmNone;
        return;
    }
    if (zmoIsLineClass(ComponentClass)) {
        SetCursor(crPencil);
        Mode = wmInsertLine;
    } else {
        SetCursor(crCross);
        Mode = wmInsertObject;
    }
    ParkInsertion();
}

// Puts the insertion out of sight: an outline far off, a line's cross one
// step (half a character) before the corner.
void TzmoDesignerWorkspace::ParkInsertion()
{
    if (Mode == wmInsertLine) {
        const Extended part = GridType == 4 ? 0.5 : 1;
        Insertion.Left = -GridX * part;
        Insertion.Top = -GridY * part;
    } else {
        // CheckSnap truncates distances, not positions, so the parking place must itself be a
        // multiple of the grid. With GridX 8 the outline waits at -8000; a pointer at 21 is 8021
        // away, truncated to 8016, and the outline lands on 16.
        Insertion.Left = -1000 * GridX;
        Insertion.Top = -1000 * GridY;
    }
}

// ---------------------------------------------------------------------------
// Selection helpers

TzmoComponent* TzmoDesignerWorkspace::Selected(Integer Index) const
{
    // The callers use the result without a null test, so SelectedObjects must hold nothing but
    // TzmoComponents.
    return ObjectCast<TzmoComponent>(static_cast<TObject*>(SelectedObjects->GetItems(Index)));
}

TzmoReportComponent* TzmoDesignerWorkspace::ObjectAt(Integer Index) const
{
    // Gives null for an entry of another class, which the loops over Objects have to skip.
    return ObjectCast<TzmoReportComponent>(static_cast<TObject*>(Objects->GetItems(Index)));
}

bool TzmoDesignerWorkspace::IsSelected(TzmoComponent* Object) const
{
    return SelectedObjects->IndexOf(Object) >= 0;
}

void TzmoDesignerWorkspace::SelectOnly(TzmoComponent* Object)
{
    SelectedObjects->Clear();
    SelectedObjects->Add(Object);
}

// The number of selected objects as the user sees it: a page or report alone in the list counts as
// none. Use this to ask whether anything is selected, and the list's own count to walk its
// entries.
Integer TzmoDesignerWorkspace::SelectedCount() const
{
    const Integer count = SelectedObjects->GetCount();
    if (count == 1) {
        auto* only = static_cast<TObject*>(SelectedObjects->GetItems(0));
        if (ObjectCast<TzmoPage>(only) || ObjectCast<TzmoReport>(only))
            return 0;
    }
    return count;
}

TzmoPositionRect TzmoDesignerWorkspace::SelectionBounds() const
{
    // A single object reports its width and height with their sign, so a line drawn backwards
    // shows a negative size.
    if (SelectedObjects->GetCount() == 1) {
        TzmoComponent* o = Selected(0);
        return {o->AbsLeft(), o->AbsTop(), o->GetWidth(), o->GetHeight()};
    }
    // Starting values that the first object replaces. With an empty list they would come back as a
    // width of -2e10, so callers check for a selection first.
    Extended left = 1e10, top = 1e10, right = -1e10, bottom = -1e10;
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
        TzmoComponent* o = Selected(i);
        left = std::min(left, o->AbsLeft());
        top = std::min(top, o->AbsTop());
        right = std::max(right, o->AbsLeft() + o->GetWidth());
        bottom = std::max(bottom, o->AbsTop() + o->GetHeight());
    }
    return {left, top, right - left, bottom - top};
}

// Finds the object that carries the group's scaling handle: the one reaching furthest right and,
// among equals, furthest down. Returns null for an empty selection.
TzmoComponent* TzmoDesignerWorkspace::CornerObject() const
{
    TzmoComponent* corner = nullptr;
    Extended right = 0, bottom = 0;
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
        TzmoComponent* o = Selected(i);
        const Extended r = o->AbsLeft() + o->GetWidth(), b = o->AbsTop() + o->GetHeight();
        if (!corner || r > right || (r == right && b > bottom)) {
            corner = o;
            right = r;
            bottom = b;
        }
    }
    return corner;
}

// Completes the selection before telling anyone: selecting one member of a group pulls in the
// others, and only then is OnSelectionChanged raised.
void TzmoDesignerWorkspace::SelectionChanged()
{
    // The count is taken before members are added. The added ones need no pass of their own, since
    // their whole group has just been collected.
    const Integer count = SelectedObjects->GetCount();
    for (Integer i = 0; i < count; ++i) {
        auto* o = ObjectCast<TzmoReportComponent>(static_cast<TObject*>(SelectedObjects->GetItems(i)));
        // Group index 0 means the object belongs to no group.
        if (!o || o->GetGroupIndex() == 0)
            continue;
        for (Integer j = 0; j < Objects->GetCount(); ++j) {
            auto* member = ObjectAt(j);
            if (member && member->GetGroupIndex() == o->GetGroupIndex() && !IsSelected(member))
                SelectedObjects->Add(member);
        }
    }
    if (OnSelectionChanged)
        OnSelectionChanged(this);
    Invalidate();
}

// Raises OnModify at most once per finished operation. The flags are cleared after the handler, so
// it can still read PlacesOnly and FKeysMovedOnly, and they are cleared even when nothing was
// modified.
void TzmoDesignerWorkspace::DoModify()
{
    if (Modified && OnModify)
        OnModify(this);
    Modified = false;
    PlacesOnly = false;
    FKeysMovedOnly = false;
}

// For repeated membership tests, where searching the list each time would make a drag of many
// objects slow.
std::unordered_set<Pointer> TzmoDesignerWorkspace::SelectionSet() const
{
    const std::vector<Pointer> items = SelectionCopy();
    return std::unordered_set<Pointer>(items.begin(), items.end());
}

std::vector<Pointer> TzmoDesignerWorkspace::SelectionCopy() const
{
    std::vector<Pointer> items;
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i)
        items.push_back(SelectedObjects->GetItems(i));
    return items;
}

// Compares entry by entry, so the same objects in another order count as a different selection.
bool TzmoDesignerWorkspace::SameLists(const std::vector<Pointer>& A, TList* B)
{
    if (Integer(A.size()) != B->GetCount())
        return false;
    for (Integer i = 0; i < B->GetCount(); ++i)
        if (A[size_t(i)] != B->GetItems(i))
            return false;
    return true;
}

void TzmoDesignerWorkspace::Notify(const TzmoPositionRect& Rect)
{
    if (OnNotifyPosition)
        OnNotifyPosition(Rect);
}

// ---------------------------------------------------------------------------
// Hit and handle tests

bool TzmoDesignerWorkspace::HitTest(TzmoComponent* Object, Integer X, Integer Y) const
{
    // X and Y are pixels, while the slack values below are report units.
    const Extended x = X / Scale, y = Y / Scale;
    const TzmoFloatRect r = NormalRect(Object);
    Extended left = 0, right = 0, top = 0, bottom = 0;
    // An object without width or height would be nearly impossible to click, so it gets 4 units on
    // both sides of its missing extent.
    if (Object->GetWidth() == 0)
        left = right = 4;
    else if (Object->GetHeight() == 0)
        top = bottom = 4;
    // A click on a band's caption strip hits the band.
    if (auto* band = ObjectCast<TzmoBand>(Object)) {
        if (band->GetVertical())
            left = BandCaptionHeight;
        else
            top = BandCaptionHeight;
    }
    // LineDistance measures to an endless line; the enlarged rectangle confines the hit to the
    // stretch actually drawn. The distance test keeps clicks in the empty corners of that
    // rectangle from hitting.
    if (IsDiagonalLine(Object))
        return r.Left - 5 <= x && x <= r.Right + 5 && r.Top - 5 <= y && y <= r.Bottom + 5
               && std::abs(LineDistance(Object, x, y)) < 5;
    return r.Left - left <= x && x <= r.Right + right && r.Top - top <= y && y <= r.Bottom + bottom;
}

// Expects X and Y in report units, unlike HitTest, which takes pixels.
Byte TzmoDesignerWorkspace::HandleAt(TzmoComponent* Object, Extended X, Extended Y) const
{
    const Extended l = Object->AbsLeft(), t = Object->AbsTop(), w = Object->GetWidth(), h = Object->GetHeight();
    // The order of the points defines the handle numbers, and HandleCursors, LineHandle,
    // FlippedHandle and DragSize all depend on it.
    const Extended points[8][2] = {{l, t},         {l + w, t + h}, {l + w, t},         {l, t + h},
                                   {l + w, t + h / 2}, {l, t + h / 2}, {l + w / 2, t}, {l + w / 2, t + h}};
    // The first match wins and the corners come first, so on a small object whose points overlap a
    // corner is preferred to a side.
    Byte handle = 0;
    for (Byte i = 0; i < 8 && !handle; ++i)
        if (HandleUnder(points[i][0], points[i][1], X, Y))
            handle = Byte(i + 1);
    if (auto* line = ObjectCast<TzmoCustomLineView>(Object))
        handle = LineHandle(line, handle);
    return handle;
}

bool TzmoDesignerWorkspace::InSelectionRect(TzmoComponent* Object) const
{
    // SelectionRect is kept in pixels. It must already be sorted, because the overlap test takes
    // Left <= Right and Top <= Bottom for granted.
    const TzmoFloatRect s = MakeFloatRect(SelectionRect.Left / Scale, SelectionRect.Top / Scale,
                                          SelectionRect.Right / Scale, SelectionRect.Bottom / Scale);
    const TzmoFloatRect r = NormalRect(Object);
    // Strict comparisons: an object that merely touches the rectangle is inside.
    if (r.Left > s.Right || r.Right < s.Left || r.Top > s.Bottom || r.Bottom < s.Top)
        return false;
    if (!IsDiagonalLine(Object))
        return true;
    // The line must cross the rectangle: its corners not all on one side.
    const bool side = LineDistance(Object, s.Left, s.Top) >= 0;
    return side != (LineDistance(Object, s.Right, s.Top) >= 0) || side != (LineDistance(Object, s.Left, s.Bottom) >= 0)
           || side != (LineDistance(Object, s.Right, s.Bottom) >= 0);
}

// Reduces a distance to whole grid steps and sets Skip when neither direction amounts to one. With
// GridX 8, a DX of 19 becomes 16 and -19 becomes -16, since Trunc goes towards zero. If only one
// direction reaches a step, the other becomes 0.
void TzmoDesignerWorkspace::CheckSnap(Extended& DX, Extended& DY, bool& Skip)
{
    Skip = false;
    // Alt reverses the setting for as long as it is held: it frees the movement when GridAlign is
    // on and snaps when it is off.
    if (GridAlign != AltHeld()) {
        if (std::abs(DX) < GridX && std::abs(DY) < GridY)
            Skip = true;
        else {
            DX = Trunc(DX / GridX) * GridX;
            DY = Trunc(DY / GridY) * GridY;
        }
    }
    SnapToGuides(DX, DY, Skip);
}

// ---------------------------------------------------------------------------
// Hovering

// The first band whose bottom edge (a vertical band's right edge) lies
// within 2 units of the point.
TzmoBand* TzmoDesignerWorkspace::BandEdgeAt(Extended X, Extended Y) const
{
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        auto* band = ObjectCast<TzmoBand>(ObjectAt(i));
        if (band && (band->GetVertical() ? std::abs(band->GetLeft() + band->GetWidth() - X) <= 2
                                         : std::abs(band->GetTop() + band->GetHeight() - Y) <= 2))
            return band;
    }
    return nullptr;
}

// The first memo at the point, widened by 4 units sideways when it has no
// width and otherwise above and below.
TzmoCustomMemoView* TzmoDesignerWorkspace::MemoAt(Extended X, Extended Y) const
{
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        auto* memo = ObjectCast<TzmoCustomMemoView>(ObjectAt(i));
        if (!memo)
            continue;
        const Extended across = memo->GetWidth() == 0 ? 4 : 0, along = 4 - across;
        if (memo->AbsLeft() - across <= X && X <= memo->AbsLeft() + memo->GetWidth() + across
            && memo->AbsTop() - along <= Y && Y <= memo->AbsTop() + memo->GetHeight() + along)
            return memo;
    }
    return nullptr;
}

// Decides what a press at this point would do and leaves the answer in Mode, together with Handle,
// EdgeBand or MemoToEdit. The handles of the selection come before band edges, and Alt overrides
// both.
void TzmoDesignerWorkspace::Hover(TShiftState Shift, Integer X, Integer Y)
{
    const Extended x = X / Scale, y = Y / Scale;
    TCursor cursor = crDefault;
    const Integer count = SelectedCount();
    if (count == 1) {
        Mode = wmSize;
        Handle = HandleAt(Selected(0), x, y);
        if (Handle == 0)
            Mode = wmNone;
        cursor = HandleCursors[Handle];
    } else if (count > 1) {
        Mode = wmScale;
        // A group has a single handle, at the bottom-right of its corner object, which need not be
        // the bottom-right of the whole group's bounds.
        TzmoComponent* corner = CornerObject();
        if (HandleUnder(corner->AbsLeft() + corner->GetWidth(), corner->AbsTop() + corner->GetHeight(), x, y))
            cursor = crSizeNWSE;
        else
            Mode = wmNone;
    }
    if (Mode != wmSize && Mode != wmScale) {
        cursor = crDefault;
        Mode = wmNone;
        if (TzmoBand* band = BandEdgeAt(x, y)) {
            cursor = band->GetVertical() ? crHSplit : crVSplit;
            Mode = wmBandEdge;
            EdgeBand = band;
        }
    }
    // With Alt held only memos respond. MouseDown has no branch for wmEditMemo, so the selection
    // stays as it is until Release selects the memo and opens the editor.
    if (Shift.Contains(ssAlt)) {
        cursor = crDefault;
        Mode = wmNone;
        if (TzmoCustomMemoView* memo = MemoAt(x, y)) {
            MemoToEdit = memo;
            cursor = crIBeam;
            Mode = wmEditMemo;
        }
    }
    if (Mode != wmSize && Mode != wmScale)
        for (Integer i = 0; i < Objects->GetCount(); ++i) {
            TzmoReportComponent* o = ObjectAt(i);
            if (o && o->ObjectStyle.Contains(csoDesignHooks) && HitTest(o, X, Y))
                o->DesignMouseMove(this, X, Y);
        }
    SetCursor(cursor);
}

// ---------------------------------------------------------------------------
// Mouse down

TzmoComponent* TzmoDesignerWorkspace::ClickCandidate(Integer X, Integer Y)
{
    // Goes from last to first, so among overlapping objects the later one in the list is chosen.
    for (Integer i = Objects->GetCount() - 1; i >= 0; --i) {
        TzmoReportComponent* o = ObjectAt(i);
        if (!o || !HitTest(o, X, Y))
            continue;
        if (!o->ObjectStyle.Contains(csoDesignHooks))
            return o;
        // An object with design hooks may claim the press. Mode then becomes wmContainer, and
        // MouseDown must not replace it with wmMove, or the following moves would drag the object
        // instead of reaching it.
        if (o->DesignMouseDown(this, X, Y)) {
            Mode = wmContainer;
            return o;
        }
        // When the object declines, its visible children are tried, again from the last, and the
        // object itself is the fallback.
        const auto& children = o->Objects();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->GetVisible() && HitTest(*it, X, Y))
                return *it;
        return o;
    }
    return nullptr;
}

void TzmoDesignerWorkspace::StartRubberBand(Integer X, Integer Y)
{
    // The page stands in for an empty selection until the button is released.
    SelectOnly(Page);
    Mode = wmRubberBand;
    SelectionRect = MakeFloatRect(X, Y, X, Y);
}

void TzmoDesignerWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseDown(Button, Shift, X, Y);
    // Only the left and right buttons select and drag; the mouse-up lets
    // go of the left one only.
    if (Locked || Button == mbMiddle)
        return;
    // Set by DblClick, so that the press that comes after it does not start a new selection or
    // drag.
    if (IgnoreNextMouseDown) {
        IgnoreNextMouseDown = false;
        return;
    }
    // Done before anything else changes, so the edit ends while its memo is still the current one.
    EndInplaceEdit();
    const std::vector<Pointer> before = SelectionCopy();
    if (TCustomForm* form = GetParentForm(this))
        form->SetActiveControl(ObjectCast<TzmoReportPage>(Page) ? GetParent() : nullptr);
    ButtonDown = true;
    PointerAt = Point(X, Y);
    // Drag measures its distances from this point, in report units.
    LastX = X / Scale;
    LastY = Y / Scale;

    bool selecting = false;
    // In another mode the press acts on what Hover or SetInsertion has prepared, so the selection
    // is left alone.
    if (Mode == wmNone) {
        selecting = true;
        // Ctrl ignores the object under the pointer, which lets a rubber band start on top of one.
        TzmoComponent* candidate = Shift.Contains(ssCtrl) ? nullptr : ClickCandidate(X, Y);
        if (!candidate)
            StartRubberBand(X, Y);
        else {
            // Shift toggles the object. Without Shift, an object already selected leaves the
            // selection as it is, so a whole group can be dragged by any of its members.
            if (Shift.Contains(ssShift)) {
                if (IsSelected(candidate))
                    SelectedObjects->Remove(candidate);
                else
                    SelectedObjects->Add(candidate);
            } else if (!IsSelected(candidate))
                SelectOnly(candidate);
            // The page never shares the list with other objects. If Shift has just removed the
            // last one, the page takes its place and there is nothing to move.
            if (SelectedObjects->GetCount() > 0) {
                SelectedObjects->Remove(Page);
                if (Mode != wmContainer)
                    Mode = wmMove;
            } else {
                SelectedObjects->Add(Page);
                Mode = wmNone;
            }
        }
    } else if (Mode == wmScale) {
        // Entry 0 follows the pointer and entry 1 keeps the starting bounds. FScaleStart records
        // each object's absolute bounds in selection order, and DragScale pairs them by index, so
        // the order must not change during the drag.
        const TzmoPositionRect b = SelectionBounds();
        ScaleRect[0] = ScaleRect[1] = MakeFloatRect(b.Left, b.Top, b.Left + b.Width, b.Top + b.Height);
        FScaleStart.clear();
        for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
            TzmoComponent* o = Selected(i);
            FScaleStart.push_back({o->AbsLeft(), o->AbsTop(), o->GetWidth(), o->GetHeight()});
        }
    } else if (Mode == wmInsertObject || Mode == wmInsertLine) {
        StartInsertion(Y);
    }
    if (selecting) {
        if (SameLists(before, SelectedObjects))
            Repaint();
        else
            SelectionChanged();
    }
    if (Button == mbRight && GetPopupMenu()) {
        // Cleared before the menu opens: MouseUp handles only the left button, so the release of
        // the right one would not end the press.
        Mode = wmNone;
        ButtonDown = false;
        Repaint();
        const TPoint p = ClientToScreen(Point(X, Y));
        GetPopupMenu()->Popup(p.X, p.Y);
    }
}

// ---------------------------------------------------------------------------
// Mouse move: hovering, dragging, insertion

void TzmoDesignerWorkspace::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseMove(Shift, X, Y);
    if (Locked)
        return;
    PointerAt = Point(X, Y);
    // An armed insertion takes the moves whether or not the button is down, because its outline
    // follows the pointer before the press as well.
    if (InsertingState != 0 && (Mode == wmInsertObject || Mode == wmInsertLine))
        MoveInsertion(X, Y);
    else if (!ButtonDown)
        Hover(Shift, X, Y);
    else
        Drag(X, Y);
    if (ButtonDown)
        AutoScroll(X, Y);
    NotifyPosition(X, Y);
}

void TzmoDesignerWorkspace::Drag(Integer X, Integer Y)
{
    if (Mode == wmRubberBand) {
        // Called once with the old corner and once with the new one, so the corner has to change
        // between the two calls.
        DrawSelectionRect();
        SelectionRect.Right = X;
        SelectionRect.Bottom = Y;
        DrawSelectionRect();
        return;
    }
    if (Mode == wmContainer) {
        Modified = true;
        if (SelectedObjects->GetCount() > 0)
            Selected(0)->DesignMouseMove(this, X, Y);
        return;
    }
    if (Mode != wmBandEdge && Mode != wmMove && Mode != wmSize && Mode != wmScale)
        return;
    // The distance not yet applied, measured from the last applied position and not from the
    // previous mouse move.
    Extended dx = X / Scale - LastX, dy = Y / Scale - LastY;
    bool skip = false;
    CheckSnap(dx, dy, skip);
    // LastX and LastY stay put, so small moves add up. With a grid of 8, three moves of 3 units
    // give 3, 6 and 9; the first two are skipped and the third applies 8.
    if (skip)
        return;
    switch (Mode) {
    case wmBandEdge:
        Modified = true;
        if (EdgeBand->GetVertical())
            EdgeBand->SetWidth(EdgeBand->GetWidth() + dx);
        else
            EdgeBand->SetHeight(EdgeBand->GetHeight() + dy);
        // The band is fitted to its children first, so AdjustBands works with its final height.
        FitBandToChildren(EdgeBand);
        AdjustBands();
        break;
    case wmMove: DragMove(dx, dy); break;
    case wmSize: DragSize(dx, dy); break;
    default: DragScale(dx, dy); break;
    }
    // Advances by the snapped distance rather than to the pointer, which keeps the remainder for
    // the next move.
    LastX += dx;
    LastY += dy;
    LayOutPage();
    Repaint();
}

void TzmoDesignerWorkspace::DragMove(Extended DX, Extended DY)
{
    auto* firstBand = SelectedObjects->GetCount() > 0 ? ObjectCast<TzmoBand>(Selected(0)) : nullptr;
    const bool verticalBand = firstBand && firstBand->GetVertical();
    // A vertical band carries its column of objects.
    if (!Modified && verticalBand && SelectedCount() == 1) {
        // Modified is still false on the first step of a drag, so the column is collected just
        // once. Views lying wholly between the band's edges join the selection and from then on
        // move with it.
        const Extended left = firstBand->GetLeft(), right = left + firstBand->GetWidth();
        for (Integer i = 0; i < Objects->GetCount(); ++i) {
            auto* view = ObjectCast<TzmoView>(ObjectAt(i));
            if (view && view->GetLeft() >= left - 0.0001 && view->GetLeft() + view->GetWidth() <= right + 0.0001
                && !IsSelected(view))
                SelectedObjects->Add(view);
        }
    }
    // A vertical band moves sideways only, and with it everything selected.
    if (verticalBand)
        DY = 0;
    // Has to follow the test above, which reads it to recognise the first step.
    Modified = true;
    const std::unordered_set<Pointer> selected = SelectionSet();
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
        TzmoComponent* o = Selected(i);
        // Applied even when the parent is selected, because only the vertical position is carried
        // by the parent. An inherited view that may not leave its band can still move sideways.
        o->SetLeft(o->GetLeft() + DX);
        // A selected parent carries the object down with it.
        if (selected.count(o->Parent()))
            continue;
        // An inherited view cannot leave its band.
        if (InheritedView(o) && OutsideParent(o, o->GetTop() + DY))
            continue;
        o->SetTop(o->GetTop() + DY);
    }
}

void TzmoDesignerWorkspace::DragSize(Extended DX, Extended DY)
{
    TzmoComponent* o = Selected(0);
    Modified = true;
    // Kept so the whole step can be undone for an inherited view.
    const Extended left = o->GetLeft(), top = o->GetTop(), width = o->GetWidth(), height = o->GetHeight();
    // The handles on the left edge move Left and take the same amount off the width, so the right
    // edge stays: left 10 and width 50 with DX 5 become 15 and 45. The top handles below do the
    // same with the height.
    if (Handle == 1 || Handle == 4 || Handle == 6 || Handle == 9) {
        o->SetLeft(o->GetLeft() + DX);
        o->SetWidth(o->GetWidth() - DX);
    }
    if (Handle == 2 || Handle == 3 || Handle == 5 || Handle == 10)
        o->SetWidth(o->GetWidth() + DX);
    if (Handle == 1 || Handle == 3 || Handle == 7 || Handle == 9) {
        o->SetTop(o->GetTop() + DY);
        o->SetHeight(o->GetHeight() - DY);
    }
    if (Handle == 2 || Handle == 4 || Handle == 8 || Handle == 10)
        o->SetHeight(o->GetHeight() + DY);

    auto* line = ObjectCast<TzmoCustomLineView>(o);
    // A diagonal line keeps its negative extents, since their sign gives its direction. Other
    // objects are turned back to positive sizes.
    if (!(line && line->Diagonal)) {
        const bool widthNegative = o->GetWidth() < 0, heightNegative = o->GetHeight() < 0;
        // Take handle 5 on an object at left 100, width 10, with DX -16. The width becomes -6, the
        // handle changes to 6, and the object ends at left 94 with width 6. The handle must change
        // too, or the next step would move the wrong edge.
        if (widthNegative || heightNegative) {
            Handle = FlippedHandle(Handle, widthNegative, heightNegative);
            SetCursor(HandleCursors[Handle]);
        }
        if (widthNegative) {
            o->SetLeft(o->GetLeft() + o->GetWidth());
            o->SetWidth(-o->GetWidth());
        }
        if (heightNegative) {
            o->SetTop(o->GetTop() + o->GetHeight());
            o->SetHeight(-o->GetHeight());
        }
    }
    if (o->GetLeft() < 0)
        o->SetLeft(0);
    // The top has left the parent, so the old bounds are restored as a whole, width and height
    // included.
    if (InheritedView(o) && OutsideParent(o, o->GetTop()))
        o->SetBounds(left, top, width, height);
    if (auto* band = ObjectCast<TzmoBand>(o)) {
        // The top edge moved: the children keep their place on the page.
        if (Handle == 1 || Handle == 3 || Handle == 7)
            for (TzmoComponent* child : band->Objects())
                child->SetTop(child->GetTop() - DY);
        FitBandToChildren(band);
        AdjustBands();
    }
}

void TzmoDesignerWorkspace::DragScale(Extended DX, Extended DY)
{
    Modified = true;
    // A reference, so the changes below remain in ScaleRect for the next step.
    TzmoFloatRect& current = ScaleRect[0];
    const TzmoFloatRect& start = ScaleRect[1];
    // The corner follows the pointer but cannot pass the group's top-left.
    if (current.Left <= current.Right + DX && current.Top <= current.Bottom + DY) {
        current.Right += DX;
        current.Bottom += DY;
    }
    // A group without width or height keeps that side's scale.
    FScaleX = start.Right > start.Left ? (current.Right - current.Left) / (start.Right - start.Left) : 1;
    // With a start width of 100 and a current width of 150 the factor is 1.5.
    FScaleY = start.Bottom > start.Top ? (current.Bottom - current.Top) / (start.Bottom - start.Top) : 1;
    // Works from the recorded starting bounds each time, so errors do not build up over a long
    // drag. An object without a recorded start is left alone.
    for (Integer i = 0; i < SelectedObjects->GetCount() && size_t(i) < FScaleStart.size(); ++i) {
        TzmoComponent* o = Selected(i);
        const TzmoPositionRect& s = FScaleStart[size_t(i)];
        // The group's left edge is the fixed point: with start.Left 100 and factor 1.5, an object
        // that began at 120 goes to 20 * 1.5 + 100 = 130.
        o->SetLeft((s.Left - start.Left) * FScaleX + start.Left);
        // The recorded tops are absolute, while a child's top is relative to its band, so the
        // band's top has to come off.
        const Extended bandTop = ObjectCast<TzmoBand>(o->Parent()) ? o->Parent()->GetTop() : 0;
        o->SetTop((s.Top - start.Top) * FScaleY + start.Top - bandTop);
        o->SetWidth(s.Width * FScaleX);
        o->SetHeight(s.Height * FScaleY);
    }
}

void TzmoDesignerWorkspace::MoveInsertion(Integer X, Integer Y)
{
    const bool line = Mode == wmInsertLine;
    // A line drawn with the button held grows from its end.
    const bool growing = line && ButtonDown;
    // Measured from the insertion's own position, or from the free end of a growing line, and not
    // from the previous pointer position. The part cut off by the snap is therefore still there at
    // the next move.
    Extended dx = X / Scale - Insertion.Left - (growing ? Insertion.Width : 0);
    Extended dy = Y / Scale - Insertion.Top - (growing ? Insertion.Height : 0);
    bool skip = false;
    CheckSnap(dx, dy, skip);
    if (skip)
        return;
    if (!line) {
        // Here dx is already the full distance from the fixed corner, so it is assigned, not
        // added. With Left 16, the pointer at 51 and a grid of 8, the distance 35 becomes a width
        // of 32.
        if (ButtonDown) {
            Insertion.Width = dx;
            Insertion.Height = dy;
        } else {
            Insertion.Left += dx;
            Insertion.Top += dy;
        }
        Repaint();
        DrawInsertionOutline();
        return;
    }
    // Called at the old place and again at the new one, with the coordinates changed in between.
    DrawLineCursor(growing);
    if (growing) {
        Insertion.Width += dx;
        Insertion.Height += dy;
    } else {
        Insertion.Left += dx;
        Insertion.Top += dy;
    }
    DrawLineCursor(growing);
}

// Fixes the starting corner at the press. An object keeps its default size until the pointer
// moves, so a plain click inserts it at that size.
void TzmoDesignerWorkspace::StartInsertion(Integer Y)
{
    const bool line = Mode == wmInsertLine;
    const Extended top = TopInBand(Y, Insertion.Top);
    if (top != Insertion.Top) {
        if (line)
            DrawLineCursor(false);
        Insertion.Top = top;
        if (line)
            DrawLineCursor(false);
        else {
            Repaint();
            DrawInsertionOutline();
        }
    }
    // A line starts at the cross.
    if (line)
        Insertion.Width = Insertion.Height = 0;
}

// The grid snap truncates, and a band's edge is drawn at its rounded top:
// a press on the edge, or above it on the band's caption strip, would leave
// the top in the strip, where the object would belong to the page though
// drawn in the band's frame. The strip belongs to its band.
Extended TzmoDesignerWorkspace::TopInBand(Integer Y, Extended Top) const
{
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        auto* band = ObjectCast<TzmoBand>(ObjectAt(i));
        // A vertical band has its caption at the side, so it does not affect the top.
        if (!band || band->GetVertical())
            continue;
        // With scale 1, a band top of 100 and a grid of 8, a press at 101 has snapped to 96; the
        // result is 100. The test compares rounded pixels, as the band is drawn, and a top already
        // inside the band is returned unchanged.
        const Extended bandTop = band->GetTop();
        const bool onBand = Round((bandTop - BandCaptionHeight) * Scale) <= Y
                            && Y <= Round((bandTop + band->GetHeight()) * Scale);
        if (onBand && Top < bandTop)
            return bandTop;
    }
    return Top;
}

void TzmoDesignerWorkspace::AutoScroll(Integer X, Integer Y)
{
    auto* box = dynamic_cast<TScrollingWinControl*>(GetParent());
    if (!box || GetCursor() == crHand)
        return;
    // Scrolls just far enough to show P. With an extent of 500 at position 100, a P of 650 lies
    // beyond 600, so the position becomes 150 and P sits at the far edge. A P before the position
    // becomes the new position.
    auto follow = [](TControlScrollBar* Bar, Integer P, Integer Extent) {
        const Integer position = Bar->GetPosition();
        if (P > Extent + position)
            Bar->SetPosition(position + P - (Extent + position));
        else if (P < position)
            Bar->SetPosition(P);
    };
    // The margin is added because X counts from the printable area, while the scroll range covers
    // the paper from its edge.
    follow(box->GetHorzScrollBar(), X + Integer(Round(MarginLeft * Scale)), box->GetClientWidth());
    follow(box->GetVertScrollBar(), Y + Integer(Round(MarginTop * Scale)), box->GetClientHeight());
}

// Reports the figures that suit the current operation. While scaling, the four fields carry the
// group's width and height and the two scale factors instead of a position.
void TzmoDesignerWorkspace::NotifyPosition(Integer X, Integer Y)
{
    const bool nothingSelected = SelectedCount() == 0;
    // Without a drag the selection's own figures stay on display and are not replaced by the
    // pointer's.
    if (!nothingSelected && !ButtonDown)
        return;
    const TzmoPositionRect pointer{X / Scale, Y / Scale, 0, 0};
    const TzmoPositionRect insertion{Insertion.Left, Insertion.Top, Insertion.Width, Insertion.Height};
    if (Mode == wmInsertObject || (Mode == wmInsertLine && ButtonDown))
        Notify(insertion);
    else if (Mode == wmInsertLine)
        Notify({Insertion.Left, Insertion.Top, 0, 0});
    else if (ButtonDown && Mode == wmBandEdge && EdgeBand)
        Notify({EdgeBand->GetLeft(), EdgeBand->GetTop(), EdgeBand->GetWidth(), EdgeBand->GetHeight()});
    else if (ButtonDown && Mode == wmSize && !nothingSelected) {
        // Left and top as the object stores them, so the top is relative to its parent;
        // SelectionBounds gives absolute positions.
        TzmoComponent* o = Selected(0);
        Notify({o->GetLeft(), o->GetTop(), o->GetWidth(), o->GetHeight()});
    } else if (ButtonDown && Mode == wmScale)
        Notify({ScaleRect[0].Right - ScaleRect[0].Left, ScaleRect[0].Bottom - ScaleRect[0].Top, FScaleX, FScaleY});
    else if (nothingSelected)
        Notify(pointer);
    else
        Notify(SelectionBounds());
}

void TzmoDesignerWorkspace::CMMouseLeave(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (ButtonDown || Locked)
        return;
    // Must come before the insertion is cancelled, because it looks at Mode to know which outline
    // to put away, and SetInsertion resets Mode.
    ParkInsertionOutline();
    if (InsertingState == 2)
        SetInsertion(nullptr, 0, 0, 0);
}

void TzmoDesignerWorkspace::ParkInsertionOutline()
{
    if (Mode == wmInsertObject) {
        ParkInsertion();
        Repaint();
    } else if (Mode == wmInsertLine) {
        // Drawn at the old place before ParkInsertion changes the coordinates; afterwards that
        // place is no longer known.
        DrawLineCursor(false);
        ParkInsertion();
    }
}

// ---------------------------------------------------------------------------
// Mouse up

void TzmoDesignerWorkspace::FinishInsertion()
{
    const Extended l = Insertion.Left, t = Insertion.Top, w = Insertion.Width, h = Insertion.Height;
    TzmoFloatRect r = MakeFloatRect(l, t, l + w, t + h);
    const bool line = zmoIsLineClass(Insertion.ComponentClass);
    // Straight lines only. With other flags the line keeps its signed width and height, and so the
    // direction in which it was drawn.
    if (line && Insertion.Flags == 0) {
        // A straight line runs from its left or top end, whichever way it
        // was drawn.
        if (w < 0)
            r.Right = l - w;
        if (h < 0)
            r.Bottom = t - h;
        // Mainly horizontal and drawn leftwards: from 100 with w -40 and h 3 it now runs from 60
        // to 100. If the backward part is the smaller one, the start stays and only the sign is
        // turned: w -2 with h 50 gives a width of 2 from the same left.
        if (w < 0 && std::abs(w) > std::abs(h)) {
            r.Left = l + w;
            r.Right = l;
        }
        if (h < 0 && std::abs(h) > std::abs(w)) {
            r.Top = t + h;
            r.Bottom = t;
        }
    } else if (!line) {
        // A click or a tiny drag gives the default size.
        if ((0 <= w && w < 4) || (0 < h && h < 4))
            r = MakeFloatRect(l, t, l + Insertion.DefaultWidth, t + Insertion.DefaultHeight);
        // A drag to the left or upwards leaves the edges swapped, so they are sorted.
        r = MakeFloatRect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                          std::max(r.Top, r.Bottom));
    }
    // The result goes back into Insertion, where it is ready before OnInsert is raised.
    Insertion.Left = zmoRound8(r.Left);
    Insertion.Top = zmoRound8(r.Top);
    Insertion.Width = zmoRound8(r.Right - r.Left);
    Insertion.Height = zmoRound8(r.Bottom - r.Top);
    if (OnInsert)
        OnInsert(this);
}

void TzmoDesignerWorkspace::FinishRubberBand()
{
    TzmoFloatRect& s = SelectionRect;
    // Sorted first, because InSelectionRect relies on ordered edges and the user may have dragged
    // in any direction.
    s = MakeFloatRect(std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::max(s.Left, s.Right),
                      std::max(s.Top, s.Bottom));
    SelectedObjects->Clear();
    // Guards against adding an object twice, since a child can also be met as an entry of Objects.
    std::unordered_set<Pointer> taken;
    auto take = [&](TzmoComponent* Object) {
        if (InSelectionRect(Object) && taken.insert(Object).second)
            SelectedObjects->Add(Object);
    };
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        TzmoReportComponent* o = ObjectAt(i);
        // A sweep over the page would almost always touch a band, so bands are left out and have
        // to be selected by clicking.
        if (!o || ObjectCast<TzmoBand>(o))
            continue;
        // For an object with design hooks its visible children are selected, not the object
        // itself.
        if (!o->ObjectStyle.Contains(csoDesignHooks))
            take(o);
        else if (InSelectionRect(o))
            for (TzmoComponent* child : o->Objects())
                if (child->GetVisible())
                    take(child);
    }
    if (SelectedObjects->GetCount() == 0)
        SelectedObjects->Add(Page);
}

void TzmoDesignerWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseUp(Button, Shift, X, Y);
    // A release the press of which a command already ended does nothing.
    if (Button == mbLeft && ButtonDown && !Locked)
        Release(X, Y);
}

void TzmoDesignerWorkspace::Release(Integer X, Integer Y)
{
    const std::vector<Pointer> before = SelectionCopy();
    // Cleared first, so that a command entered from one of the handlers below finds no drag to end
    // and does not release a second time.
    ButtonDown = false;
    // Read before FinishInsertion, because the OnInsert handler may call SetInsertion and change
    // the state. When armed, Mode is left as the insertion or that handler has set it.
    const bool armed = InsertingState != 0 && Insertion.ComponentClass;
    if (InsertingState == 1 && Insertion.ComponentClass)
        FinishInsertion();
    switch (Mode) {
    case wmRubberBand: FinishRubberBand(); break;
    case wmEditMemo:
        // The memo is selected and announced before the editor opens on it.
        SelectOnly(MemoToEdit);
        SelectionChanged();
        InplaceMemo->Edit(MemoToEdit);
        Mode = wmNone;
        break;
    case wmMove:
    case wmSize:
        for (Integer i = 0; i < SelectedObjects->GetCount(); ++i)
            RoundBounds(Selected(i));
        break;
    case wmBandEdge:
        if (EdgeBand)
            EdgeBand->SetHeight(zmoRound8(EdgeBand->GetHeight()));
        break;
    case wmContainer:
        if (SelectedObjects->GetCount() > 0)
            Selected(0)->DesignMouseUp(this, X, Y);
        break;
    default: break;
    }
    // Runs after the rounding, so the bands are arranged by the final sizes.
    AdjustBands();
    if (SameLists(before, SelectedObjects))
        Repaint();
    else
        SelectionChanged();
    // Comes after the selection has been announced, and reports a drag of many steps as one
    // change.
    DoModify();
    Handle = 0;
    if (!armed)
        Mode = wmNone;
    Notify(SelectedCount() > 0 ? SelectionBounds() : TzmoPositionRect{X / Scale, Y / Scale, 0, 0});
}

void TzmoDesignerWorkspace::DblClick()
{
    TPanel::DblClick();
    // Ends the operation begun by the first press before the editor opens; a locked workspace
    // opens nothing.
    if (EnterCommand(ckChanges))
        EditObject();
    IgnoreNextMouseDown = true;
}

// ---------------------------------------------------------------------------
// Messages

void TzmoDesignerWorkspace::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Asks for the arrow keys, Tab and all other keys, which dialog handling would otherwise use
    // to move the focus or press buttons.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TzmoDesignerWorkspace::WMMove(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TzmoDesignerWorkspace::WMContextMenu(TWMContextMenu& Message)
{
    // Both coordinates are -1 when the menu is asked for from the keyboard. Requests from the
    // mouse are dropped, because MouseDown already opens the popup menu for the right button.
    if (Message.XPos() == -1 && Message.YPos() == -1)
        inherited::Dispatch(Message.Message);
}

// The height is in report units and follows the grid type. HitTest and TopInBand extend the band
// by it, so with captions off the strip catches no clicks. A grid type not listed keeps the
// previous height.
void TzmoDesignerWorkspace::RecomputeBandCaptionHeight()
{
    if (!ShowBandCaptions) {
        BandCaptionHeight = 0;
        return;
    }
    switch (GridType) {
    case 0:
    case 3: BandCaptionHeight = 16; break;
    case 1: BandCaptionHeight = 5 * jq01cm; break;
    case 2: BandCaptionHeight = 2 * jq01in; break;
    case 4: BandCaptionHeight = jq1CharY; break;
    default: break;
    }
}
