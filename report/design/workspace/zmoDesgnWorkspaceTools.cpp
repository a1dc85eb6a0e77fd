/*
 * Gives the report designer's workspace its mouse tools, ruler guides, snapping, drops from the
 * rulers and the data tree, and the drop-down list of fields on a memo. Mouse events go to the
 * current tool first and mostly pass on to the base workspace, whose Mode, ButtonDown, LastX,
 * LastY and Insertion are shared state here. A press or an insertion takes a snapshot of the
 * objects, the snapping code compares moving edges with guides and snapshot, and the next paint
 * draws the alignment lines it recorded. Release ends the gesture and drops the snapshot. Mouse
 * positions are in pixels, while objects and guides are in logical units, pixels divided by Scale.
 */
#include "zmoDesgnWorkspaceTools.h"

#include "Math.h"
#include "WinGdi.h"
#include "zmoClassRoot.h"
#include "zmoDMPClass.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesignerWindow.h"
#include "zmoPopupForm.h"
#include "zmoRes.h"
#include "zmoSampleFormat.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// TColor keeps blue in its high byte and red in its low one, so this is a light blue.
constexpr TColor GuideColor = 0xFFCC00;
constexpr TColor ColumnLineGray = 0xC0C0C0;
// Guides are grabbed within this distance, logical units.
constexpr Extended GuideReach = 5;
// Edges snap onto a guide closer than this, logical units.
constexpr Extended SnapReach = 6;
// Edges closer than this count as aligned.
constexpr Extended AlignTolerance = 0.001;
// Also the row height of the drop-down list.
constexpr Integer FieldButtonSize = 16;
constexpr Integer FieldImage = 54;
constexpr Integer FieldListWidth = 140;
constexpr Integer FieldListHeight = 162;

Integer R(Extended Value)
{
    return Integer(Round(Value));
}

Extended GuideValue(TStrings* Guides, Integer Index)
{
    // Guides are kept as text in the page's string lists, so each use parses them again; what is
    // written back must come from FloatToStr.
    return zmoStrToFloat(Guides->GetStrings(Index));
}

// The first guide (in list order) closer than SnapReach to the edge At
// moved by Delta takes the edge: Delta becomes the distance to it.
void SnapOnto(TStrings* Guides, Extended At, Extended& Delta)
{
    // Delta may already hold an earlier snap. Example: an edge at 100 moved by 3 with a guide at
    // 108 is 5 away, so Delta becomes 8 and the edge lands on 108. With no guide near, Delta stays
    // as it was.
    for (Integer i = 0; i < Guides->GetCount(); ++i) {
        const Extended g = GuideValue(Guides, i);
        if (std::abs(At + Delta - g) < SnapReach) {
            Delta = g - At;
            return;
        }
    }
}

TzmoCustomMemoView* AsMemo(Pointer Object)
{
    return ObjectCast<TzmoCustomMemoView>(static_cast<TObject*>(Object));
}

bool IsPageOrReport(TzmoComponent* Object)
{
    return ObjectCast<TzmoPage>(Object) || ObjectCast<TzmoReport>(Object);
}

// The data set of the data band a memo lies in; nil elsewhere.
TzmoDataSet* BandDataSet(TzmoCustomMemoView* Memo)
{
    // Only the direct parent counts, so a memo inside another container on the band has no data
    // set here.
    auto* band = ObjectCast<TzmoDataBand>(Memo->Parent());
    return band ? band->GetDataSet() : nullptr;
}

// The data set's field names; empty when asking fails.
std::unique_ptr<TStringList> FieldNames(TzmoDataSet* DataSet)
{
    auto list = std::make_unique<TStringList>();
    // A data set that fails to answer is treated like one without fields, so merely hovering over
    // a memo raises no error.
    try {
        DataSet->GetFieldList(list.get());
    } catch (const Exception&) {
        list->Clear();
    }
    return list;
}

// A component name from a data tree text: a letter or "_" first, then
// letters, digits and "_"; "Memo" when too little of the text is left.
String NameFromTreeText(const String& Text)
{
    // Only ASCII letters pass, and the digit test is limited to ASCII as well, so letters and
    // digits of other scripts are dropped from the name.
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    String name;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (letter(c) || (i > 0 && c.isDigit() && c.unicode() < 128))
            name += c;
    }
    // A name must not start with a digit.
    if (name.size() < Text.size() * 2 / 3 || name.isEmpty() || name[0].isDigit())
        return QStringLiteral("Memo");
    return name;
}

// Whether a memo dropped from the data tree may not take Name: an object of
// the report has it, or a data set of the report by its own name or the one
// the tree shows (a tree text may give no more than that).
bool NameTaken(const TzmoReport* Report, const String& Name)
{
    // Data set names are compared without regard to case, and entries that have no data set
    // attached are passed over.
    if (Report->FindObject(Name))
        return true;
    for (Integer i = 0; i < Report->DataSets()->GetCount(); ++i) {
        const TzmoDataSet* dataSet = Report->DataSets()->Items(i)->GetDataSet();
        if (dataSet && (SameText(dataSet->GetName(), Name) || SameText(dataSet->GetUserName(), Name)))
            return true;
    }
    return false;
}

bool CheckedBox(TCheckBox* Box)
{
    return Box && Box->GetChecked();
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and the window's links

TDesignerWorkspace::TDesignerWorkspace(TComponent* AOwner) : TzmoDesignerWorkspace(AOwner) {}

// Null when the owner is not a designer window; the callers test for that before they use the
// result.
TzmoDesignerWindow* TDesignerWorkspace::Designer() const
{
    return dynamic_cast<TzmoDesignerWindow*>(GetOwner());
}

bool TDesignerWorkspace::EnterCommand(TzmoCommandKind Kind)
{
    // The designer window decides whether a command may start; the base decides only for a
    // workspace without such a window.
    if (TzmoDesignerWindow* designer = Designer())
        return designer->EnterCommand(Kind);
    return TzmoDesignerWorkspace::EnterCommand(Kind);
}

TzmoReportPage* TDesignerWorkspace::ReportPage() const
{
    return ObjectCast<TzmoReportPage>(Page);
}

TzmoDataTreeFields* TDesignerWorkspace::DataTree() const
{
    TzmoDesignerWindow* designer = Designer();
    return designer ? designer->DataTreeFields() : nullptr;
}

// The data tree's controls are its tree views, the drag sources.
bool TDesignerWorkspace::FromDataTree(TObject* Source) const
{
    // The source has to belong to this designer's own tree, so a drag from the data tree of
    // another designer window is not taken.
    TzmoDataTreeFields* tree = DataTree();
    auto* control = dynamic_cast<TControl*>(Source);
    return tree && control && dynamic_cast<TzmoDataTreeFields*>(control->GetOwner()) == tree;
}

// Hiding the guides also stops them from being grabbed and snapped to, and stops the alignment
// lines and new guides from the rulers. Column lines are still drawn.
void TDesignerWorkspace::SetShowGuides(bool Value)
{
    FShowGuides = Value;
    Invalidate();
}

void TDesignerWorkspace::SetInsertion(TClass ComponentClass, Extended AWidth, Extended AHeight, Word Flags)
{
    TzmoDesignerWorkspace::SetInsertion(ComponentClass, AWidth, AHeight, Flags);
    // An object being inserted follows the mouse before any button is pressed, so the snapshot
    // that MouseDown would take is needed already here.
    TakeSnapshot();
}

// Records the objects whose edges can be aligned with during one gesture. It is refilled at each
// press, insertion or paste, and emptied on release, so AlignmentTargets finds nothing between
// gestures unless an insertion is pending.
void TDesignerWorkspace::TakeSnapshot()
{
    FSnapshot.clear();
    for (Integer i = 0; i < Objects->GetCount(); ++i)
        if (auto* object = ObjectCast<TzmoComponent>(static_cast<TObject*>(Objects->GetItems(i))))
            FSnapshot.push_back(object);
}

void TDesignerWorkspace::DeleteObjects()
{
    // Looked up before the deletion, as the selected objects cannot be asked for their class once
    // they are gone.
    bool subreport = false;
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i)
        subreport = subreport || ObjectCast<TzmoSubreport>(static_cast<TObject*>(SelectedObjects->GetItems(i)));
    // The hovered memo may be among the objects deleted, and painting and the field list would go
    // on using it. The next hover finds a memo again.
    FFieldListMemo = nullptr;
    TzmoDesignerWorkspace::DeleteObjects();
    TzmoDesignerWindow* designer = Designer();
    if (!subreport || !designer)
        return;
    // Deleting a subreport can change the report's pages, so the designer reloads them and is
    // given the index of the page it is showing.
    TzmoReport* report = designer->Report;
    Integer index = 0;
    while (index < report->PagesCount() && report->Pages(index) != designer->Page)
        ++index;
    designer->ReloadPages(index);
}

// ---------------------------------------------------------------------------
// Guides

void TDesignerWorkspace::HoverGuides(Integer X, Integer Y)
{
    TzmoReportPage* page = ReportPage();
    if (!page || !FShowGuides)
        return;
    const Extended x = X / Scale, y = Y / Scale;
    // The loop does not stop at the first hit, so of several guides in reach the last in the list
    // wins, and a vertical guide wins over a horizontal one. Only Mode, the cursor and the guide's
    // index and direction are set; the drag starts when the button goes down.
    const auto grab = [&](TStrings* Guides, Extended At, bool Vertical) {
        for (Integer i = 0; i < Guides->GetCount(); ++i) {
            const Extended g = GuideValue(Guides, i);
            if (g - GuideReach < At && At < g + GuideReach) {
                Mode = wmDragGuide;
                SetCursor(Vertical ? crHSplit : crVSplit);
                FGuideIndex = i;
                FGuideVertical = Vertical;
            }
        }
    };
    grab(page->GetHGuides(), y, false);
    grab(page->GetVGuides(), x, true);
}

// The guide moves in whole grid steps when the grid aligns; Alt does not
// free it here.
void TDesignerWorkspace::DragGuide(Integer X, Integer Y)
{
    TzmoReportPage* page = ReportPage();
    TStrings* guides = FGuideVertical ? page->GetVGuides() : page->GetHGuides();
    // The index was stored while hovering, so it is checked against the list again before use.
    if (FGuideIndex < 0 || FGuideIndex >= guides->GetCount())
        return;
    // For guides LastX and LastY hold logical units, unlike for the hand tool, which keeps pixels
    // in them.
    Extended delta = FGuideVertical ? X / Scale - LastX : Y / Scale - LastY;
    const Extended step = FGuideVertical ? GridX : GridY;
    bool apply = true;
    // Example with a step of 8: a delta of 5 does nothing yet, and one of 19 becomes 16. LastX or
    // LastY then advances by 16 only, so the remaining 3 count towards the next step and slow
    // movements are not lost.
    if (GridAlign) {
        if (std::abs(delta) < step)
            apply = false;
        else
            delta = Trunc(delta / step) * step;
    }
    Extended guide = GuideValue(guides, FGuideIndex);
    if (apply) {
        Modified = true;
        guide = zmoRound8(guide + delta);
        (FGuideVertical ? LastX : LastY) += delta;
    }
    guides->SetStrings(FGuideIndex, FloatToStr(guide));
    Repaint();
}

// A guide let go within 3 units of the workspace's edge, or beyond it, is
// deleted.
void TDesignerWorkspace::DropGuide()
{
    TzmoReportPage* page = ReportPage();
    TStrings* guides = FGuideVertical ? page->GetVGuides() : page->GetHGuides();
    if (FGuideIndex >= 0 && FGuideIndex < guides->GetCount()) {
        const Extended g = GuideValue(guides, FGuideIndex);
        // The workspace's size is in pixels and has to be divided by Scale to compare with the
        // guide. With an extent of 800, a guide at 798 is deleted and one at 797 stays.
        const Extended extent = (FGuideVertical ? GetWidth() : GetHeight()) / Scale;
        if (g < 3 || g > extent - 3) {
            guides->Delete(FGuideIndex);
            Modified = true;
        }
    }
    // Without an index, a further DragGuide or DropGuide changes no guide until HoverGuides grabs
    // one.
    FGuideIndex = -1;
    Repaint();
}

void TDesignerWorkspace::DrawGuides()
{
    TzmoReportPage* page = ReportPage();
    TCanvas* c = DrawCanvas;
    TPen* pen = c->GetPen();
    if (page && page->GetColumns() > 1) {
        pen->SetWidth(1);
        pen->SetStyle(psSolid);
        pen->SetMode(pmCopy);
        pen->SetColor(ColumnLineGray);
        TStrings* positions = page->GetColumnPositions();
        // The list of positions may be shorter than the number of columns, hence both limits. A
        // position of 0 gets no line, as it would lie on the edge of the workspace.
        for (Integer i = 0; i < page->GetColumns() && i < positions->GetCount(); ++i) {
            const Integer x = R(zmoStrToFloat(positions->GetStrings(i)) * jq01cm * Scale);
            if (x != 0) {
                c->MoveTo(x, 0);
                c->LineTo(x, GetHeight());
            }
        }
    }
    if (!page || !FShowGuides)
        return;
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    pen->SetColor(GuideColor);
    for (Integer i = 0; i < page->GetHGuides()->GetCount(); ++i) {
        const Integer y = R(GuideValue(page->GetHGuides(), i) * Scale);
        c->MoveTo(0, y);
        c->LineTo(GetWidth(), y);
    }
    for (Integer i = 0; i < page->GetVGuides()->GetCount(); ++i) {
        const Integer x = R(GuideValue(page->GetVGuides(), i) * Scale);
        c->MoveTo(x, 0);
        c->LineTo(x, GetHeight());
    }
}

// ---------------------------------------------------------------------------
// Snapping

void TDesignerWorkspace::SnapX(Extended X, Extended& DX)
{
    if (TzmoReportPage* page = ReportPage())
        SnapOnto(page->GetVGuides(), X, DX);
}

void TDesignerWorkspace::SnapY(Extended Y, Extended& DY)
{
    if (TzmoReportPage* page = ReportPage())
        SnapOnto(page->GetHGuides(), Y, DY);
}

// The snapshot's objects that edges align with: those still alive, not
// the page or the report, and not the objects that move together.
std::vector<TzmoComponent*> TDesignerWorkspace::AlignmentTargets() const
{
    std::unordered_set<Pointer> moving;
    // While moving or sizing, the selected objects would line up with their own edges as soon as
    // the delta is 0, so they are left out. During an insertion the selection stays a valid
    // target.
    if (Mode == wmMove || Mode == wmSize)
        for (Integer i = 0; i < SelectedObjects->GetCount(); ++i)
            moving.insert(SelectedObjects->GetItems(i));
    std::vector<TzmoComponent*> targets;
    for (TzmoComponent* o : FSnapshot)
        if (o && !IsPageOrReport(o) && !moving.count(o))
            targets.push_back(o);
    return targets;
}

// Records lines for the next paint and never changes the delta, so other objects show alignment
// but do not attract the edge. Example: an edge at 40 moved by 10 matches an object whose left is
// 50, and a line at 50 runs from that object's top to Y.
void TDesignerWorkspace::LinesX(const std::vector<TzmoComponent*>& Targets, Extended X, Extended Y, Extended DX)
{
    for (TzmoComponent* o : Targets)
        for (const Extended edge : {o->AbsLeft(), o->AbsLeft() + o->GetWidth()})
            if (std::abs(X + DX - edge) < AlignTolerance)
                FVirtualGuides.push_back({edge, o->AbsTop(), edge, Y});
}

// The counterpart for horizontal edges: the line runs at the matching height from X to the other
// object's left side.
void TDesignerWorkspace::LinesY(const std::vector<TzmoComponent*>& Targets, Extended X, Extended Y, Extended DY)
{
    for (TzmoComponent* o : Targets)
        for (const Extended edge : {o->AbsTop(), o->AbsTop() + o->GetHeight()})
            if (std::abs(Y + DY - edge) < AlignTolerance)
                FVirtualGuides.push_back({X, edge, o->AbsLeft(), edge});
}

// Edges are compared in page coordinates, the guides' own.
void TDesignerWorkspace::SnapToGuides(Extended& DX, Extended& DY, bool&)
{
    if (!FShowGuides)
        return;
    // Only the lines of the latest movement are kept; without this, several moves between two
    // paints would pile up their lines.
    FVirtualGuides.clear();
    const std::vector<TzmoComponent*> targets = AlignmentTargets();
    const bool inserting = Mode == wmInsertObject || Mode == wmInsertLine;
    const Extended l = Insertion.Left, t = Insertion.Top, w = Insertion.Width, h = Insertion.Height;
    // Dragging a band's lower edge changes only its height, so just the vertical delta can snap.
    if (Mode == wmBandEdge && ButtonDown && EdgeBand) {
        SnapY(EdgeBand->GetTop() + EdgeBand->GetHeight(), DY);
    } else if (inserting && InsertingState != 0 && !ButtonDown) {
        SnapX(l, DX);
        SnapY(t, DY);
        LinesX(targets, l, t, DX);
        LinesY(targets, l, t, DY);
        SnapX(l + w, DX);
        SnapY(t + h, DY);
        LinesX(targets, l + w, t, DX);
        LinesY(targets, l, t + h, DY);
    } else if (inserting && InsertingState != 0) {
        SnapX(l, DX);
        SnapY(t, DY);
        LinesX(targets, l, t, DX);
        LinesY(targets, l, t, DY);
    } else if (Mode == wmMove) {
        // All selected objects share one delta, so each of them can pull the whole group onto a
        // guide, and later ones see the correction made by earlier ones.
        for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
            auto* o = ObjectCast<TzmoComponent>(static_cast<TObject*>(SelectedObjects->GetItems(i)));
            if (!o || IsPageOrReport(o))
                continue;
            const Extended al = o->AbsLeft(), at = o->AbsTop(), ow = o->GetWidth(), oh = o->GetHeight();
            SnapX(al, DX);
            LinesX(targets, al, at, DX);
            LinesY(targets, al, at, DY);
            SnapY(at, DY);
            SnapX(al + ow, DX);
            LinesX(targets, al + ow, at, DX);
            LinesY(targets, al, at + oh, DY);
            SnapY(at + oh, DY);
        }
    } else if (Mode == wmSize && SelectedObjects->GetCount() > 0) {
        // Sizing looks at the first selected object only.
        auto* o = ObjectCast<TzmoComponent>(static_cast<TObject*>(SelectedObjects->GetItems(0)));
        if (!o)
            return;
        const Extended al = o->AbsLeft(), at = o->AbsTop(), ow = o->GetWidth(), oh = o->GetHeight();
        // The groups below show what the handle numbers mean: 1 is top left, 2 bottom right, 3 top
        // right, 4 bottom left, 5 right, 6 left, 7 top and 8 bottom. Only edges that the handle
        // moves may snap; handle 3, for instance, tries the top and the right edge.
        const auto handle = [this](std::initializer_list<Byte> Handles) {
            return std::find(Handles.begin(), Handles.end(), Handle) != Handles.end();
        };
        if (handle({1, 4, 6})) {
            SnapX(al, DX);
            LinesX(targets, al, at, DX);
        }
        if (handle({1, 3, 7})) {
            SnapY(at, DY);
            LinesY(targets, al, at, DY);
        }
        if (handle({2, 3, 5})) {
            SnapX(al + ow, DX);
            LinesX(targets, al + ow, at, DX);
        }
        if (handle({2, 4, 8})) {
            SnapY(at + oh, DY);
            LinesY(targets, al, at + oh, DY);
        }
    }
}

// ---------------------------------------------------------------------------
// Painting

void TDesignerWorkspace::DrawObjects()
{
    // The order sets what covers what: guides lie beneath the objects, while the field button and
    // the alignment lines are drawn over them.
    DrawGuides();
    TzmoDesignerWorkspace::DrawObjects();
    DrawFieldButton();
    const bool showLines = ButtonDown || Mode == wmInsertObject || Mode == wmInsertLine;
    if (showLines && !FVirtualGuides.empty()) {
        TPen* pen = DrawCanvas->GetPen();
        pen->SetWidth(1);
        pen->SetStyle(psSolid);
        pen->SetMode(pmCopy);
        pen->SetColor(GuideColor);
        for (const TzmoGuideItem& line : FVirtualGuides) {
            DrawCanvas->MoveTo(R(line.X1 * Scale), R(line.Y1 * Scale));
            DrawCanvas->LineTo(R(line.X2 * Scale), R(line.Y2 * Scale));
        }
    }
    // Alignment lines last for one paint. They are dropped even if not shown, so old lines do not
    // appear when the next gesture begins.
    FVirtualGuides.clear();
}

void TDesignerWorkspace::DrawFieldButton()
{
    TzmoDesignerWindow* designer = Designer();
    if (!FFieldListMemo || !designer || !designer->DropFields)
        return;
    // The button sits at the memo's right edge and keeps its size in pixels at every scale; only
    // its position is scaled.
    const Integer left = R((FFieldListMemo->GetLeft() + FFieldListMemo->GetWidth()) * Scale) - FieldButtonSize;
    const Integer top = R(FFieldListMemo->AbsTop() * Scale) + 2;
    TRect face = Rect(left, top, left + FieldButtonSize, top + FieldButtonSize);
    DrawFrameControl(DrawCanvas->GetHandle(), face, DFC_BUTTON, DFCS_BUTTONPUSH);
    DrawCanvas->GetPen()->SetColor(clBlack);
    DrawCanvas->GetBrush()->SetStyle(bsSolid);
    DrawCanvas->GetBrush()->SetColor(clBlack);
    const TPoint arrow[] = {Point(left + 4, top + 6), Point(left + 7, top + 9), Point(left + 10, top + 6)};
    DrawCanvas->Polygon(arrow);
}

// ---------------------------------------------------------------------------
// Mouse

void TDesignerWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Locked) {
        TzmoDesignerWorkspace::MouseDown(Button, Shift, X, Y);
        return;
    }
    switch (FTool) {
    case wtHand:
        TPanel::MouseDown(Button, Shift, X, Y);
        Mode = wmNone;
        ButtonDown = true;
        // The hand keeps pixels in LastX and LastY, as HandScroll compares them with unscaled
        // mouse positions.
        LastX = X;
        LastY = Y;
        return;
    case wtZoom:
    case wtText:
        Mode = wmRubberBand;
        SelectionRect = MakeFloatRect(X, Y, X, Y);
        break;
    case wtFormat:
        TPanel::MouseDown(Button, Shift, X, Y);
        Mode = wmNone;
        return;
    case wtSelect: break;
    }
    TzmoDesignerWindow* designer = Designer();
    // The button lies on top of the memo, so it is tested before the base gets the press;
    // otherwise the press would select or move the memo instead.
    if (InsertingState == 0 && FFieldListMemo && OnFieldButton(X, Y) && designer && designer->DropFields) {
        OpenFieldList();
        return;
    }
    // With the zoom tool the right button zooms out on release, so its press is kept from the
    // base.
    if (!(FTool == wtZoom && Button == mbRight))
        TzmoDesignerWorkspace::MouseDown(Button, Shift, X, Y);
    TakeSnapshot();
}

void TDesignerWorkspace::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (Locked) {
        TzmoDesignerWorkspace::MouseMove(Shift, X, Y);
        return;
    }
    if (FTool == wtHand) {
        TPanel::MouseMove(Shift, X, Y);
        SetCursor(crHand);
        if (ButtonDown)
            HandScroll(X, Y);
        return;
    }
    // A guide drag is handled entirely here, as the base knows nothing about which guide is held.
    if (ButtonDown && Mode == wmDragGuide) {
        TPanel::MouseMove(Shift, X, Y);
        DragGuide(X, Y);
        return;
    }
    TzmoDesignerWorkspace::MouseMove(Shift, X, Y);
    // While the field list is open there is no hovering, so FFieldListMemo stays the memo the list
    // was opened for.
    const bool hovering = !ButtonDown && InsertingState == 0 && !FPopupShown;
    if (hovering && (Mode == wmNone || Mode == wmDragGuide))
        HoverGuides(X, Y);
    if (hovering && Mode == wmNone)
        HoverFieldList(X, Y);
    // The tool's cursor is set last, so it replaces whatever the base or HoverGuides has chosen
    // during this move.
    if (FTool == wtZoom)
        SetCursor(crZoom);
    else if (FTool == wtText)
        SetCursor(crIBeam);
    else if (FTool == wtFormat)
        SetCursor(crFormat);
}

// The page follows the pointer like a sheet of paper.
void TDesignerWorkspace::HandScroll(Integer X, Integer Y)
{
    auto* box = dynamic_cast<TScrollingWinControl*>(GetParent());
    if (!box)
        return;
    // Tells whether the bar really moved. Example: pressed at 100, the pointer goes to 130 and the
    // bar from 50 to 20. The workspace shifts right by 30, so the pointer is over its 100 again
    // and LastX must stay. When the bar is at its end nothing shifts, and LastX follows the
    // pointer so that turning back scrolls at once.
    const auto drag = [](TControlScrollBar* Bar, Integer Delta) {
        const Integer before = Bar->GetPosition();
        Bar->SetPosition(before - Delta);
        return Bar->GetPosition() != before;
    };
    if (!drag(box->GetHorzScrollBar(), R(X - LastX)))
        LastX = X;
    if (!drag(box->GetVertScrollBar(), R(Y - LastY)))
        LastY = Y;
}

void TDesignerWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Locked) {
        TzmoDesignerWorkspace::MouseUp(Button, Shift, X, Y);
        return;
    }
    FPastePlacement = false;
    FSnapshot.clear();
    if (FTool == wtZoom)
        ZoomUp(Button, X, Y);
    else if (FTool == wtText && ButtonDown) {
        TPanel::MouseUp(Button, Shift, X, Y);
        TextUp(X, Y);
        // TextUp has already reset Mode and ButtonDown and may have opened the inplace editor, so
        // the base's release is not run after it.
        return;
    } else if (FTool == wtFormat)
        FormatUp(X, Y);
    if (Mode == wmDragGuide && Button == mbLeft)
        DropGuide();
    TzmoDesignerWorkspace::MouseUp(Button, Shift, X, Y);
    // The hand takes any button; the base lets go of the left one only.
    if (FTool == wtHand)
        ButtonDown = false;
}

void TDesignerWorkspace::ZoomUp(TMouseButton Button, Integer X, Integer Y)
{
    Mode = wmNone;
    TzmoFloatRect& s = SelectionRect;
    // The rectangle may have been drawn towards the left or upwards, so its corners are put in
    // order before the size is taken.
    s = MakeFloatRect(std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::max(s.Left, s.Right),
                      std::max(s.Top, s.Bottom));
    TzmoDesignerWindow* designer = Designer();
    auto* box = dynamic_cast<TScrollingWinControl*>(GetParent());
    if (!designer)
        return;
    // Kept because SetScale changes the scale, and the clicked pixels can be turned into logical
    // units only with the scale they were taken at.
    const Extended old = Scale;
    const Extended width = s.Right - s.Left, height = s.Bottom - s.Top;
    Extended left = s.Left, top = s.Top;
    Integer centreX = 0, centreY = 0;
    if (width > 5 && height > 5) {
        const Extended cw = (box ? box->GetClientWidth() : GetWidth()) - 16;
        const Extended ch = (box ? box->GetClientHeight() : GetHeight()) - 16;
        // The smaller of the two ratios is used, so the whole rectangle fits. Example: 200 by 100
        // pixels in a usable area of 800 by 600 allows factors 4 and 6, and 4 is taken.
        const Extended factor = width / cw >= height / ch ? cw / width : ch / height;
        designer->SetScale(factor * old);
    } else {
        Extended scale = old;
        // A click, or a rectangle of 5 pixels or less in either direction, changes the scale in
        // steps: 0.75 goes to 1 and 1 to 2 with the left button. Other buttons take 2 to 1, 1 to
        // 0.75 and 0.5 to 0.25, where it stops.
        if (Button == mbLeft)
            scale += scale >= 1 ? 1 : 0.25;
        else if (scale >= 2)
            scale -= 1;
        else if (scale > 0.4)
            scale -= 0.25;
        designer->SetScale(scale);
        left = X;
        top = Y;
        if (box) {
            centreX = box->GetClientWidth() / 2;
            centreY = box->GetClientHeight() / 2;
        }
    }
    TzmoReportPage* page = ReportPage();
    if (!box || !page)
        return;
    const Extended now = designer->Scale;
    // The point is taken back to logical units with the old scale and forward with the new one,
    // after adding the page margin. A rectangle's corner goes to the view's corner, a clicked
    // point to its centre: clicked at 300, scale 1 to 2, no margin, client width 800 gives 600 -
    // 400 = 200.
    box->GetHorzScrollBar()->SetPosition(R((left / old + page->LeftMargin * jq01cm) * now) - centreX);
    box->GetVertScrollBar()->SetPosition(R((top / old + page->TopMargin * jq01cm) * now) - centreY);
}

// The rectangle's corners go onto the grid after scaling, so the memo
// lands on the grid at every scale.
void TDesignerWorkspace::TextUp(Integer X, Integer Y)
{
    Mode = wmNone;
    ButtonDown = false;
    TzmoFloatRect& s = SelectionRect;
    s = MakeFloatRect(std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::max(s.Left, s.Right),
                      std::max(s.Top, s.Bottom));
    // Any edit still open is finished before MemoToEdit is cleared and a new memo is chosen.
    EndInplaceEdit();
    MemoToEdit = nullptr;
    // Measured in pixels before scaling, so what counts as a click rather than a drawn rectangle
    // does not depend on the zoom.
    if (s.Right - s.Left >= 5 && s.Bottom - s.Top >= 5) {
        // Both corners are cut down to the grid and the size is taken from the results, so width
        // and height are whole grid steps too. With a step of 8, 103 becomes 96.
        const auto logical = [this](Extended Pixels, Extended Step) {
            const Extended value = Pixels / Scale;
            return GridAlign ? Trunc(value / Step) * Step : value;
        };
        const Extended left = logical(s.Left, GridX), right = logical(s.Right, GridX);
        const Extended top = TopInBand(R(s.Top), logical(s.Top, GridY)), bottom = logical(s.Bottom, GridY);
        Insertion.ComponentClass = ObjectCast<TzmoDMPPage>(Page) ? TzmoDMPMemoView::StaticClass()
                                                                 : TzmoMemoView::StaticClass();
        Insertion.Left = left;
        Insertion.Top = top;
        Insertion.Width = Insertion.DefaultWidth = right - left;
        Insertion.Height = Insertion.DefaultHeight = bottom - top;
        Insertion.Flags = 0;
        // The handler creates the object from Insertion, and the new memo is then expected as the
        // first selected object. If there is none, no editor is opened.
        if (OnInsert)
            OnInsert(this);
        AdjustBands();
        if (SelectedObjects->GetCount() > 0)
            MemoToEdit = AsMemo(SelectedObjects->GetItems(0));
    } else {
        const Extended x = X / Scale, y = Y / Scale;
        // Searched from the end of the list, so where memos overlap the later one is edited.
        for (Integer i = Objects->GetCount() - 1; i >= 0 && !MemoToEdit; --i) {
            TzmoCustomMemoView* memo = AsMemo(Objects->GetItems(i));
            if (memo && memo->GetLeft() <= x && x <= memo->GetLeft() + memo->GetWidth() && memo->AbsTop() <= y
                && y <= memo->AbsTop() + memo->GetHeight())
                MemoToEdit = memo;
        }
    }
    if (!MemoToEdit) {
        Repaint();
        return;
    }
    SelectedObjects->Clear();
    SelectedObjects->Add(MemoToEdit);
    SelectionChanged();
    InplaceMemo->Edit(MemoToEdit);
}

// The memo clicked on takes the text format of the first selected memo.
void TDesignerWorkspace::FormatUp(Integer X, Integer Y)
{
    // A rectangle of one pixel, so that InSelectionRect serves as a hit test for the clicked
    // point.
    SelectionRect = MakeFloatRect(X, Y, X + 1, Y + 1);
    TzmoCustomMemoView* source = SelectedObjects->GetCount() > 0 ? AsMemo(SelectedObjects->GetItems(0)) : nullptr;
    if (!source)
        return;
    for (Integer i = Objects->GetCount() - 1; i >= 0; --i) {
        TzmoCustomMemoView* memo = AsMemo(Objects->GetItems(i));
        // A memo that may not be modified does not end the search; the format goes to the next
        // memo under the point that allows it.
        if (!memo || memo == source || memo->GetRestrictions().Contains(rfDontModify) || !InSelectionRect(memo))
            continue;
        memo->SetColor(source->GetColor());
        memo->SetFont(source->GetFont());
        memo->SetFrame(source->GetFrame());
        memo->SetBrushStyle(source->GetBrushStyle());
        memo->HAlign = source->HAlign;
        memo->VAlign = source->VAlign;
        // The press of this tool holds no button for the base's release to
        // end, so the change is reported here.
        Modified = true;
        DoModify();
        return;
    }
}

void TDesignerWorkspace::DblClick()
{
    // With the other tools a double click goes no further than this.
    if (FTool == wtSelect)
        TzmoDesignerWorkspace::DblClick();
}

// Esc while pasted objects follow the mouse deletes them.
void TDesignerWorkspace::KeyDown(Word& Key, TShiftState Shift)
{
    if (FPastePlacement && Key == VK_ESCAPE) {
        // The move is ended first, as if the button had been released, which also clears
        // FPastePlacement. The base then gets Delete instead of Esc and removes the pasted
        // objects, which are still selected.
        Key = VK_DELETE;
        MouseUp(mbLeft, TShiftState(), 0, 0);
    }
    TzmoDesignerWorkspace::KeyDown(Key, Shift);
}

void TDesignerWorkspace::SelectPasted()
{
    Mode = wmMove;
    const TzmoPositionRect bounds = SelectionBounds();
    // Calls the base's press directly, so the current tool has no say and the pasted objects are
    // picked up for moving, held 20 pixels inside the top left corner of their bounds. The
    // snapshot that this class's MouseDown would take therefore has to follow.
    TzmoDesignerWorkspace::MouseDown(mbLeft, TShiftState(), R(bounds.Left * Scale) + 20, R(bounds.Top * Scale) + 20);
    TakeSnapshot();
    FPastePlacement = true;
}

// ---------------------------------------------------------------------------
// Drops

void TDesignerWorkspace::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    TzmoDesignerWorkspace::DragOver(Source, X, Y, State, Accept);
    TzmoDesignerWindow* designer = Designer();
    // The base's answer is discarded; only a ruler or a tree text that can be used here is
    // accepted.
    Accept = false;
    if (!designer || !ReportPage())
        return;
    if (State == dsDragLeave) {
        // State 2 marks an insertion that came from a drag, so leaving the workspace cancels that
        // one and no other.
        if (InsertingState == 2)
            SetInsertion(nullptr, 0, 0, 0);
        Repaint();
        return;
    }
    const bool tree = FromDataTree(Source) && TzmoDesignerWindow::IsAllowed(drDontInsertObject)
                      && !DataTree()->GetFieldText().isEmpty();
    const bool ruler = dynamic_cast<TzmoRuler*>(Source) && FShowGuides;
    Accept = tree || ruler;
    if (ruler)
        RulerDragOver(Source, X, Y);
    else if (tree)
        TreeDragOver(X, Y);
    if (Accept)
        InsertingState = 2;
}

void TDesignerWorkspace::RulerDragOver(TObject* Source, Integer X, Integer Y)
{
    // The previous line is wiped by repainting, since the new one is drawn straight onto the
    // control and not by DrawObjects.
    Repaint();
    if (GridAlign) {
        // The grid step is applied in pixels. Example: grid 8 at scale 1.5 gives steps of 12
        // pixels, and 100 becomes 96, where the dropped guide will lie.
        X = R(Trunc(X / (GridX * Scale)) * GridX * Scale);
        Y = R(Trunc(Y / (GridY * Scale)) * GridY * Scale);
    }
    TCanvas* c = GetCanvas();
    c->GetPen()->SetMode(pmCopy);
    c->GetPen()->SetStyle(psSolid);
    c->GetPen()->SetColor(clBlack);
    if (static_cast<TzmoRuler*>(Source)->GetAlign() == alLeft) {
        c->MoveTo(X, 0);
        c->LineTo(X, GetHeight());
    } else {
        c->MoveTo(0, Y);
        c->LineTo(GetWidth(), Y);
    }
    MouseMove(TShiftState(), X, Y);
}

// Needs a data tree; callers have checked FromDataTree first, which fails without one. The two
// check boxes matter only on the data tab, and a text from another tab is inserted regardless of
// them.
bool TDesignerWorkspace::TreeInserts() const
{
    TzmoDataTreeFields* tree = DataTree();
    return CheckedBox(tree->InsFieldCB) || CheckedBox(tree->InsCaptionCB) || !tree->IsDataTab();
}

void TDesignerWorkspace::TreeDragOver(Integer X, Integer Y)
{
    // The size is worked out once, when the drag enters; later moves find the insertion already
    // set and only reposition it.
    if (!Insertion.ComponentClass && TreeInserts()) {
        TzmoDesignerWindow* designer = Designer();
        const String text = DataTree()->GetFieldText();
        TzmoDataSet* dataSet = nullptr;
        String field;
        // The tree text has one enclosing character at each end, which is cut off before the data
        // set and field are looked up.
        designer->Report->GetDatasetAndField(text.mid(1, text.size() - 2), dataSet, field);
        Integer chars = 10;
        if (dataSet && !field.isEmpty()) {
            try {
                chars = dataSet->DisplayWidth(field);
            } catch (const Exception&) {
                chars = 10;
            }
        }
        // Eight units for each character, rounded to whole grid steps. A field reporting 250
        // characters counts as 100, or 800 units before rounding.
        const Extended width = R(std::min(chars, 100) * 8 / GridX) * GridX;
        SetInsertion(TzmoMemoView::StaticClass(), width, designer->DefaultInsertHeight(), 0);
    }
    MouseMove(TShiftState(), X - 8, Y - 8);
}

void TDesignerWorkspace::DragDrop(TObject* Source, Integer X, Integer Y)
{
    TzmoDesignerWorkspace::DragDrop(Source, X, Y);
    // If the designer refuses the change, the pending insertion is cleared so that nothing keeps
    // following the mouse.
    if (!EnterCommand(ckChanges)) {
        SetInsertion(nullptr, 0, 0, 0);
        return;
    }
    if (dynamic_cast<TzmoRuler*>(Source))
        DropFromRuler(Source, X, Y);
    else if (FromDataTree(Source) && TreeInserts())
        DropFromTree();
    // Comes after the drop, which reads its position and size from Insertion. SetInsertion also
    // takes a new snapshot, which is why the snapshot is emptied after this call.
    SetInsertion(nullptr, 0, 0, 0);
    Modified = true;
    FSnapshot.clear();
    Release(X, Y);
    SelectionChanged();
}

void TDesignerWorkspace::DropFromRuler(TObject* Source, Integer X, Integer Y)
{
    TzmoReportPage* page = ReportPage();
    if (!page)
        return;
    Extended x = X / Scale, y = Y / Scale;
    if (GridAlign) {
        x = Trunc(x / GridX) * GridX;
        y = Trunc(y / GridY) * GridY;
    }
    // The ruler on the left yields vertical guides, any other one horizontal guides, matching the
    // line shown during the drag.
    if (static_cast<TzmoRuler*>(Source)->GetAlign() == alLeft)
        page->GetVGuides()->Add(FloatToStr(zmoRound8(x)));
    else
        page->GetHGuides()->Add(FloatToStr(zmoRound8(y)));
}

void TDesignerWorkspace::DropFromTree()
{
    TzmoDesignerWindow* designer = Designer();
    TzmoDataTreeFields* tree = DataTree();
    const String text = tree->GetFieldText();
    const String stripped = text.mid(1, text.size() - 2);
    const bool dotMatrix = ObjectCast<TzmoDMPPage>(Page) != nullptr;
    const auto newMemo = [&]() -> TzmoCustomMemoView* {
        if (dotMatrix)
            return TzmoComponent::DesignCreate<TzmoDMPMemoView>(Page, 0);
        return TzmoComponent::DesignCreate<TzmoMemoView>(Page, 0);
    };
    const auto place = [&](TzmoCustomMemoView* Memo) {
        Memo->SetBounds(zmoRound8(Insertion.Left), zmoRound8(Insertion.Top), zmoRound8(Insertion.Width),
                        zmoRound8(Insertion.Height));
        designer->SampleFormat()->ApplyTo(Memo);
        Objects->Add(Memo);
        SelectedObjects->Add(Memo);
    };
    SelectedObjects->Clear();
    TzmoDataSet* dataSet = nullptr;
    String field;
    designer->Report->GetDatasetAndField(stripped, dataSet, field);

    TzmoCustomMemoView* data = newMemo();
    const String name = NameFromTreeText(text);
    // A name that is already in use becomes a stem from which a unique name is made; only a free
    // one is set as it stands.
    if (name == QStringLiteral("Memo") || NameTaken(designer->Report, name)) {
        data->SetNameStem(name);
        data->CreateUniqueName();
    } else {
        data->SetName(name);
    }
    data->InDesigner = true;
    if (tree->IsDataTab() && !CheckedBox(tree->InsFieldCB)) {
        // The field memo is created before the check boxes are consulted, so it is removed again
        // when only a caption is wanted.
        delete data;
    } else {
        data->SetDataSet(dataSet);
        data->SetDataField(field);
        // A text that names neither data set nor field becomes an expression in square brackets:
        // <Page> turns into [Page], while a text without the angle brackets is wrapped whole.
        if (!dataSet && field.isEmpty())
            data->SetText(QStringLiteral("[") + (text.startsWith(u'<') ? stripped : text) + QStringLiteral("]"));
        place(data);
        // Moves the place for the caption up by one memo height: a field at 100 with height 20
        // gets its caption at 80. Without a field memo the caption takes the drop position itself.
        Insertion.Top -= Insertion.Height;
    }
    if (tree->IsDataTab() && CheckedBox(tree->InsCaptionCB)) {
        TzmoCustomMemoView* caption = newMemo();
        caption->CreateUniqueName();
        caption->InDesigner = true;
        caption->SetText(field);
        place(caption);
    }
}

// ---------------------------------------------------------------------------
// The field drop-down list

void TDesignerWorkspace::HoverFieldList(Integer X, Integer Y)
{
    const Extended x = X / Scale, y = Y / Scale;
    TzmoCustomMemoView* found = nullptr;
    // Later objects are tried first, and a memo whose band has no data set, or whose data set
    // lists no fields, does not hide a suitable one beneath it.
    for (Integer i = Objects->GetCount() - 1; i >= 0 && !found; --i) {
        TzmoCustomMemoView* memo = AsMemo(Objects->GetItems(i));
        if (!memo || x < memo->GetLeft() || x > memo->GetLeft() + memo->GetWidth() - 4 || y < memo->AbsTop()
            || y > memo->AbsTop() + memo->GetHeight())
            continue;
        TzmoDataSet* dataSet = BandDataSet(memo);
        if (dataSet && FieldNames(dataSet)->GetCount() > 0)
            found = memo;
    }
    // Repaints only when another memo, or none, is found, so plain mouse movement causes no
    // flicker.
    if (found == FFieldListMemo)
        return;
    FFieldListMemo = found;
    Repaint();
}

// Needs a hovered memo; MouseDown checks FFieldListMemo before calling.
bool TDesignerWorkspace::OnFieldButton(Integer X, Integer Y) const
{
    const Extended x = X / Scale, y = Y / Scale;
    const Extended right = FFieldListMemo->GetLeft() + FFieldListMemo->GetWidth();
    const Extended top = FFieldListMemo->AbsTop();
    return right - FieldButtonSize <= x && x <= right && top <= y && y <= top + FieldButtonSize;
}

// The list drops down under the memo's button, with the memo's field
// selected; a data set that cannot list its fields opens none.
void TDesignerWorkspace::OpenFieldList()
{
    // The press that opens the list is finished here, so no move or rubber band is left running
    // beneath the popup.
    Mode = wmNone;
    ButtonDown = false;
    TzmoDataSet* dataSet = BandDataSet(FFieldListMemo);
    if (!dataSet)
        return;
    // The workspace owns the popup and the popup owns the list box, so Notification learns of the
    // popup's end and clears both pointers.
    FPopup = new TzmoPopupForm(this);
    FFieldList = new TListBox(FPopup);
    FFieldList->SetParent(FPopup);
    FFieldList->SetCtl3D(false);
    FFieldList->SetAlign(alClient);
    FFieldList->SetStyle(lbOwnerDrawFixed);
    FFieldList->SetItemHeight(FieldButtonSize);
    FFieldList->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
        TCanvas* c = FFieldList->GetCanvas();
        c->FillRect(Rect);
        zmoResources()->DesignerButtonImages()->Draw(c, Rect.Left, Rect.Top, FieldImage);
        c->TextOut(Rect.Left + 20, Rect.Top + 1, FFieldList->GetItems()->GetStrings(Index));
    };
    FFieldList->OnClick = [this](TObject*) {
        const Integer index = FFieldList->GetItemIndex();
        if (index >= 0)
            FieldClicked(FFieldList->GetItems()->GetStrings(index));
    };
    try {
        dataSet->GetFieldList(FFieldList->GetItems());
    } catch (const Exception&) {
        delete FPopup;
        return;
    }
    // IndexOf gives -1 when the memo's field is not in the list, and then no row is selected.
    FFieldList->SetItemIndex(FFieldList->GetItems()->IndexOf(FFieldListMemo->GetDataField()));
    const Integer right = R((FFieldListMemo->GetLeft() + FFieldListMemo->GetWidth()) * Scale);
    const Integer top = R(FFieldListMemo->AbsTop() * Scale);
    // The list's right side lines up with the memo's, but it does not start left of the workspace:
    // a right edge at 100 would give -40 and is held at 0.
    const TPoint at = ClientToScreen(Point(std::max(right - FieldListWidth, 0), top + 18));
    FPopup->SetBounds(at.X, at.Y, FieldListWidth, FieldListHeight);
    FPopup->Show();
    FPopupShown = true;
}

void TDesignerWorkspace::Notification(TComponent* AComponent, TOperation Operation)
{
    TzmoDesignerWorkspace::Notification(AComponent, Operation);
    // The popup can be destroyed by its own closing or by OpenFieldList after a failure. Either
    // way the pointers are reset here, and clearing FPopupShown lets hovering work again.
    if (Operation == opRemove && AComponent == FPopup) {
        FPopup = nullptr;
        FFieldList = nullptr;
        FPopupShown = false;
    }
}

void TDesignerWorkspace::FieldClicked(const String& Field)
{
    TzmoCustomMemoView* memo = FFieldListMemo;
    if (!memo)
        return;
    // The memo takes its band's data set before the field, so that the field name belongs to the
    // data set it was listed from.
    memo->SetDataSet(BandDataSet(memo));
    memo->SetDataField(Field);
    FPopup->Hide();
    FPopup->Close();
    Modified = true;
    DoModify();
}
