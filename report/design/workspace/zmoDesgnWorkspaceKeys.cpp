// The workspace's keyboard and the object commands of the designer's
// menus: select the neighbour, move, size and dock the selection, walk
// with Tab, edit, delete, group and ungroup.
#include "zmoDesgnWorkspace.h"

#include "zmoDMPClass.h"

#include <cmath>
#include <set>

namespace {

// Turns key presses into a new selection or into changes of the selected objects. KeyDown maps an
// arrow to a unit step on one axis, goes on only if EnterCommand returns true, and lets the
// modifier keys choose the command that gets the step. Neighbours are sought among boxes built
// from absolute positions, so objects under different parents compare directly. The arrow commands
// that alter objects set Modified, lay out the page and then invalidate; their DoModify call waits
// for KeyUp, while deletion makes its own.
struct TBox {
    Extended L, T, R, B;
};

TBox BoxOf(const TzmoComponent* Object)
{
    const Extended l = Object->AbsLeft(), t = Object->AbsTop();
    return {l, t, l + Object->GetWidth(), t + Object->GetHeight()};
}

bool Touch(const TBox& A, const TBox& B)
{
    // The comparisons are inclusive: boxes that share just an edge or a corner count as touching.
    return A.L <= B.R && A.R >= B.L && A.T <= B.B && A.B >= B.T;
}

constexpr Extended Far = 1e10;

// P's rectangle stretched to the far side in the direction (DX, DY).
TBox Beam(const TBox& P, Integer DX, Integer DY)
{
    // The beam starts at P's rear edge, not its front one, so it also catches objects that overlap
    // P. It covers P itself as well, which is why callers skip P in their loops.
    if (DX > 0)
        return {P.L, P.T, Far, P.B};
    if (DX < 0)
        return {-Far, P.T, P.R, P.B};
    if (DY > 0)
        return {P.L, P.T, P.R, Far};
    return {P.L, -Far, P.R, P.B};
}

// How far S lies ahead of P in the direction, edge to edge.
Extended AlongDistance(const TBox& P, const TBox& S, Integer DX, Integer DY)
{
    // Compares the same side of both boxes, not the gap between them: going right, P from 10 to 40
    // and S starting at 60 give 50, not 20. This keeps an order among objects that overlap P.
    if (DX > 0)
        return S.L - P.L;
    if (DX < 0)
        return P.R - S.R;
    if (DY > 0)
        return S.T - P.T;
    return P.B - S.B;
}

bool HasLine(const TzmoView* View, TzmoFrameType Line)
{
    return View->GetFrame()->GetTyp().Contains(Line);
}

// Between two framed dot-matrix memos a frame line takes one character.
Extended DockGap(TzmoComponent* P, TzmoComponent* N, Integer DX, Integer DY)
{
    auto* p = ObjectCast<TzmoDMPMemoView>(P);
    auto* n = ObjectCast<TzmoDMPMemoView>(N);
    if (!p || !n)
        return 0;
    // The sides that will face each other decide: moving left, P's left side meets N's right one.
    // One line on either side is enough, and lines on both still take a single character.
    if (DX < 0)
        return HasLine(p, ftLeft) || HasLine(n, ftRight) ? jq1CharX : 0;
    if (DX > 0)
        return HasLine(p, ftRight) || HasLine(n, ftLeft) ? jq1CharX : 0;
    if (DY < 0)
        return HasLine(p, ftTop) || HasLine(n, ftBottom) ? jq1CharY : 0;
    return HasLine(p, ftBottom) || HasLine(n, ftTop) ? jq1CharY : 0;
}

} // namespace

void TzmoDesignerWorkspace::KeyDown(Word& Key, TShiftState Shift)
{
    TPanel::KeyDown(Key, Shift);
    if (Locked)
        return;
    // The Alt hover state shows without the mouse moving.
    if (Shift.Contains(ssAlt) && !ButtonDown) {
        // The key event carries no mouse position, so the cursor's is fetched in screen
        // coordinates and converted before MouseMove is called with it.
        TPoint p;
        GetCursorPos(p);
        p = ScreenToClient(p);
        MouseMove(Shift, p.X, p.Y);
    }
    Integer dx = 0, dy = 0;
    switch (Key) {
    case VK_TAB:
        if (EnterCommand(ckShows))
            SelectNext();
        return;
    case VK_RETURN:
        if (EnterCommand(ckChanges))
            EditObject();
        return;
    case VK_DELETE:
        if (EnterCommand(ckChanges))
            DeleteObjects();
        return;
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_UP: dy = -1; break;
    case VK_DOWN: dy = 1; break;
    default: return;
    }
    // Alone an arrow selects; with Ctrl, Shift or Alt it moves or sizes.
    if (!EnterCommand(Shift.Contains(ssCtrl) || Shift.Contains(ssShift) || Shift.Contains(ssAlt) ? ckChanges
                                                                                                    : ckShows))
        return;
    // The order of the tests settles combinations: Ctrl wins over Shift, so Ctrl+Shift+arrow moves
    // by the grid and does not size, and Ctrl alone moves by single units. Alt docks only when
    // neither of the others is down.
    if (Shift.Contains(ssCtrl))
        MoveSelection(!Shift.Contains(ssShift), dx, dy);
    else if (Shift.Contains(ssShift))
        SizeSelection(dx, dy);
    else if (Shift.Contains(ssAlt))
        DockSelection(dx, dy);
    else
        SelectNearest(dx, dy);
}

void TzmoDesignerWorkspace::KeyUp(Word& Key, TShiftState Shift)
{
    TPanel::KeyUp(Key, Shift);
    if (Locked)
        return;
    // A held arrow repeats KeyDown but is released once, so a run of steps ends in one DoModify
    // call here. PlacesOnly takes over what the arrow commands noted in FKeysMovedOnly.
    PlacesOnly = FKeysMovedOnly;
    DoModify();
}

void TzmoDesignerWorkspace::SelectNearest(Integer DX, Integer DY)
{
    if (SelectedCount() != 1)
        return;
    TzmoComponent* p = Selected(0);
    const TBox pb = BoxOf(p);
    const TBox beam = Beam(pb, DX, DY);
    // The half plane from P's rear edge onwards, a wider net for objects that lie diagonally ahead
    // and miss the beam. It begins at 0 on the page's other axis.
    TBox half;
    if (DX > 0)
        half = {pb.L, 0, Far, Far};
    else if (DX < 0)
        half = {0, 0, pb.R, Far};
    else if (DY > 0)
        half = {0, pb.T, Far, Far};
    else
        half = {0, 0, Far, pb.B};
    const bool horizontal = DX != 0;
    TzmoComponent* best = nullptr;
    Extended bestScore = 1e10;
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        TzmoReportComponent* s = ObjectAt(i);
        if (!s || s == p || ObjectCast<TzmoBand>(s))
            continue;
        const TBox sb = BoxOf(s);
        // Gaps between facing edges, horizontal and vertical. A negative gap means the boxes
        // overlap on that axis.
        Extended gh, gv;
        if (horizontal) {
            gh = DX > 0 ? sb.L - pb.R : pb.L - sb.R;
            gv = pb.T < sb.T ? sb.T - pb.B : pb.T - sb.B;
        } else {
            gv = DY > 0 ? sb.T - pb.B : pb.T - sb.B;
            gh = pb.L < sb.L ? sb.L - pb.R : pb.L - sb.R;
        }
        Extended score;
        if (Touch(sb, beam))
            score = AlongDistance(pb, sb, DX, DY);
        else if (Touch(sb, half)) {
            // An object off to the side counts only if it lies at least as far ahead as sideways,
            // roughly within 45 degrees of the direction. Going right, gaps of 40 ahead and 30
            // sideways pass; 30 ahead and 40 sideways do not.
            if ((horizontal && gv > gh) || (!horizontal && gh > gv) || (gh == 0 && gv == 0))
                continue;
            // Outside the beam: behind everything inside it.
            score = std::sqrt(gh * gh + gv * gv) * (GetWidth() + GetHeight());
        } else
            continue;
        // The strict comparison leaves a tie with the object that comes first in Objects. With a
        // workspace of 800 by 600, diagonal gaps of 40 and 30 score 50 * 1400 = 70000, so an
        // object in the beam 900 away still wins.
        if (score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (!best)
        return;
    SelectOnly(best);
    Notify(SelectionBounds());
    SelectionChanged();
}

void TzmoDesignerWorkspace::DockSelection(Integer DX, Integer DY)
{
    if (SelectedCount() != 1)
        return;
    TzmoComponent* p = Selected(0);
    const TBox pb = BoxOf(p);
    const TBox beam = Beam(pb, DX, DY);
    TzmoComponent* n = nullptr;
    Extended nearest = 1e10;
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        TzmoReportComponent* s = ObjectAt(i);
        if (!s || s == p || ObjectCast<TzmoBand>(s) || !Touch(BoxOf(s), beam))
            continue;
        const Extended distance = AlongDistance(pb, BoxOf(s), DX, DY);
        if (distance < nearest) {
            n = s;
            nearest = distance;
        }
    }
    if (!n)
        return;
    const Extended gap = DockGap(p, n, DX, DY);
    // Placed on the page, so that the edges abut also across parents.
    const Extended originX = p->AbsLeft() - p->GetLeft(), originY = p->AbsTop() - p->GetTop();
    // SetLeft and SetTop count from the parent, hence the subtracted origin. With the parent at
    // 100, P 50 wide, N at 300 and no gap, P gets 300 - 50 - 100 = 150, and its right edge lands
    // at 100 + 150 + 50 = 300 on the page.
    if (DX > 0)
        p->SetLeft(n->AbsLeft() - p->GetWidth() - gap - originX);
    else if (DX < 0)
        p->SetLeft(n->AbsLeft() + n->GetWidth() + gap - originX);
    else if (DY > 0)
        p->SetTop(n->AbsTop() - p->GetHeight() - gap - originY);
    else
        p->SetTop(n->AbsTop() + n->GetHeight() + gap - originY);
    // Must come before Modified is set: it notes whether the report was still unmodified when this
    // step came. Once true it stays so through the following steps, although Modified is then
    // true.
    FKeysMovedOnly = FKeysMovedOnly || !Modified;
    Modified = true;
    Notify(SelectionBounds());
    // InvalidateObjects compares each object's present extent with the one last painted, so the
    // layout has to be finished before it runs.
    LayOutPage();
    InvalidateObjects(SelectedObjects);
}

void TzmoDesignerWorkspace::MoveSelection(bool Pixels, Integer DX, Integer DY)
{
    if (SelectedCount() == 0)
        return;
    Extended dx = DX, dy = DY;
    // Without the grid factor the step is one report unit, not one screen pixel: at a Scale of 2
    // it shows as two pixels.
    if (!Pixels || GridType == 4) {
        dx *= GridX;
        dy *= GridY;
    }
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
        TzmoComponent* o = Selected(i);
        o->SetLeft(o->GetLeft() + dx);
        o->SetTop(o->GetTop() + dy);
    }
    FKeysMovedOnly = FKeysMovedOnly || !Modified;
    Modified = true;
    Notify(SelectionBounds());
    LayOutPage();
    InvalidateObjects(SelectedObjects);
}

void TzmoDesignerWorkspace::SizeSelection(Integer DX, Integer DY)
{
    if (SelectedCount() == 0)
        return;
    const Extended dx = DX * GridX, dy = DY * GridY;
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
        TzmoComponent* o = Selected(i);
        o->SetWidth(o->GetWidth() + dx);
        // A step that would make the size negative is taken back: a width of 5 less 8 gives -3,
        // and adding 8 restores 5. Exactly zero is allowed.
        if (o->GetWidth() < 0)
            o->SetWidth(o->GetWidth() - dx);
        o->SetHeight(o->GetHeight() + dy);
        if (o->GetHeight() < 0)
            o->SetHeight(o->GetHeight() - dy);
    }
    FKeysMovedOnly = FKeysMovedOnly || !Modified;
    Modified = true;
    Notify(SelectionBounds());
    LayOutPage();
    InvalidateObjects(SelectedObjects);
}

void TzmoDesignerWorkspace::SelectNext()
{
    if (SelectedCount() != 1)
        return;
    TzmoComponent* o = Selected(0);
    // Tab goes down from a band to its first child, then round that child's siblings, from the
    // last back to the first. A band without children stays selected.
    if (ObjectCast<TzmoBand>(o)) {
        if (o->ObjectCount() > 0)
            SelectOnly(o->Objects().front());
    } else if (ObjectCast<TzmoView>(o) && o->Parent()) {
        const auto& siblings = o->Parent()->Objects();
        const auto it = std::find(siblings.begin(), siblings.end(), o);
        SelectOnly(it + 1 == siblings.end() ? siblings.front() : *(it + 1));
    }
    Notify(SelectionBounds());
    SelectionChanged();
}

void TzmoDesignerWorkspace::EditObject()
{
    if (SelectedObjects->GetCount() == 1 && OnEdit)
        OnEdit(this);
}

void TzmoDesignerWorkspace::DeleteObjects()
{
    if (SelectedCount() == 0)
        return;
    // Done while the edited object still exists, since the in-place memo may write its text back
    // to it.
    EndInplaceEdit();
    // An inherited object cannot go; then nothing goes, so no list keeps a
    // freed object and the command leaves no half-done deletion behind.
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
        TzmoComponent* o = Selected(i);
        if (o && !o->GetRestrictions().Contains(rfDontDelete) && o->IsAncestor())
            throw Exception(QStringLiteral("Could not delete ") + o->GetName()
                            + QStringLiteral(", it was introduced in the ancestor report"));
    }
    Integer i = 0;
    while (i < SelectedObjects->GetCount()) {
        TzmoComponent* o = Selected(i);
        if (!o || o->GetRestrictions().Contains(rfDontDelete)) {
            ++i;
            continue;
        }
        SelectedObjects->Delete(i);
        Objects->Remove(o);
        // The children go with it, out of both lists first.
        for (TzmoComponent* descendant : o->AllObjects()) {
            SelectedObjects->Remove(descendant);
            Objects->Remove(descendant);
        }
        // Relies on a child leaving its parent's list when destroyed; otherwise the loop would
        // meet the same freed child again.
        while (o->ObjectCount() > 0)
            delete o->Objects().front();
        delete o;
    }
    // The selection is not left empty: the page takes the place of the deleted objects.
    if (SelectedObjects->GetCount() == 0)
        SelectedObjects->Add(Page);
    AdjustBands();
    Modified = true;
    DoModify();
    SelectionChanged();
}

void TzmoDesignerWorkspace::GroupObjects()
{
    // Clearing first frees the numbers held by the selection alone. A number that an unselected
    // object still carries stays taken, so the new group cannot merge with the rest of an old one.
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i)
        Selected(i)->SetGroupIndex(0);
    std::set<Integer> used;
    for (Integer i = 0; i < Objects->GetCount(); ++i)
        if (auto* o = ObjectCast<TzmoComponent>(static_cast<TObject*>(Objects->GetItems(i))))
            used.insert(o->GetGroupIndex());
    // Zero means ungrouped, so the search starts at 1 and takes the lowest free number: with 0, 1
    // and 3 in use it gives 2.
    Integer group = 1;
    while (used.count(group))
        ++group;
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i)
        Selected(i)->SetGroupIndex(group);
}

void TzmoDesignerWorkspace::UngroupObjects()
{
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i)
        Selected(i)->SetGroupIndex(0);
}
