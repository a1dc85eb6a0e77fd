// The workspace's painting: background, grid, the page's background
// picture, the objects with their design-time frames, captions and marks,
// the selection's handles and the transient figures of a drag; the
// margins panel under the workspace and the in-place memo on it.
#include "zmoDesgnWorkspace.h"

#include "Math.h"
#include "WinGdi.h"
#include "zmoClassDialog.h"
#include "zmoClassRoot.h"
#include "zmoClassViews.h"
#include "zmoRes.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

constexpr TColor ObjectFrameGray = 0x808080;
constexpr TColor MarginFrameGray = 0x505050;
constexpr TColor LightGray = 0xC0C0C0;
constexpr TColor LineGridStep = 0x101010;
constexpr TColor VerticalDataCaption = 0xEEBB00;
constexpr TColor HorizontalDataCaption = 0x30A7E0;
constexpr TColor GroupCornerHandle = 0x808000;
constexpr Integer DatasetImage = 53;
constexpr Integer InheritedImage = 99;
// Device pixels a selection handle reaches beyond its object's corner.
constexpr Integer HandleReach = 4;
// The pictures drawn from an object's top-left corner (the inherited mark,
// a picture's placeholder) fit in a square this size.
constexpr Integer MarkSize = 24;

Integer R(Extended Value)
{
    return Integer(Round(Value));
}

void SetPen(TCanvas* Canvas, TColor Color, TPenStyle Style = psSolid, TPenMode Mode = pmCopy)
{
    TPen* pen = Canvas->GetPen();
    pen->SetWidth(1);
    pen->SetColor(Color);
    pen->SetStyle(Style);
    pen->SetMode(Mode);
}

void Line(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
}

// The caption font: "Tahoma" at 8 points times the scale, black.
void SetCaptionFont(TCanvas* Canvas, Extended Scale, TFontStyles Style, Integer Orientation = 0)
{
    TFont* font = Canvas->GetFont();
    font->SetName(QStringLiteral("Tahoma"));
    font->SetSize(R(Scale * 8));
    font->SetColor(clBlack);
    font->SetStyle(Style);
    font->SetOrientation(Orientation);
}

bool IsDataBand(const TzmoComponent* Object)
{
    return ObjectCast<TzmoDataBand>(const_cast<TzmoComponent*>(Object)) != nullptr;
}

bool IsLine(const TzmoComponent* Object)
{
    return ObjectCast<TzmoCustomLineView>(const_cast<TzmoComponent*>(Object)) != nullptr;
}

// A dialog control's script handlers are its published "On..." texts.
bool HasDialogHandler(TzmoDialogControl* Control)
{
    for (PPropInfo info : GetPropList(Control))
        if (info->Name.startsWith(QLatin1String("On")) && info->PropType->Kind == tkString &&
            !GetStrProp(Control, info).isEmpty())
            return true;
    return false;
}

bool HasEventHandler(TzmoComponent* Object)
{
    if (auto* view = ObjectCast<TzmoView>(Object))
        return !view->OnAfterData.isEmpty() || !view->OnAfterPrint.isEmpty() || !view->OnBeforePrint.isEmpty() ||
               !view->OnPreviewClick.isEmpty();
    if (auto* band = ObjectCast<TzmoBand>(Object))
        return !band->OnAfterCalcHeight.isEmpty();
    if (auto* control = ObjectCast<TzmoDialogControl>(Object))
        return HasDialogHandler(control);
    return false;
}

// Views whose drawing stays within their bounds and frame: memos with
// their text clipped and upright, shapes and pictures.
bool DrawsWithinFrame(TzmoComponent* Object)
{
    if (auto* memo = ObjectCast<TzmoCustomMemoView>(Object))
        return memo->Clipped && memo->GetRotation() == 0;
    return ObjectCast<TzmoShapeView>(Object) || ObjectCast<TzmoPictureView>(Object);
}

// Device pixels a view's frame reaches beyond its bounds: a double line
// lies its width outside and is as wide again.
Integer FrameReach(TzmoView* View, Extended Scale)
{
    const TzmoFrame* frame = View->GetFrame();
    Extended widest = frame->GetWidth();
    for (const TzmoFrameLine* line : {frame->LeftLine(), frame->TopLine(), frame->RightLine(), frame->BottomLine()})
        widest = std::max(widest, line->GetWidth());
    return Integer(std::ceil(2 * widest * Scale)) + 1;
}

// The pixels a one-pixel pen draws from From to To along an axis, To left
// out: from the lower coordinate up to, not including, the higher one,
// whichever way the line runs. Empty where the two points are one.
TRect AxisStrokePixels(const TPoint& From, const TPoint& To)
{
    const Integer left = std::min(From.X, To.X), top = std::min(From.Y, To.Y);
    if (From.X == To.X)
        return Rect(left, top, left + 1, std::max(From.Y, To.Y));
    return Rect(left, top, std::max(From.X, To.X), top + 1);
}

// Inverting a square twice leaves it as it was: of equal squares one stays
// where their number is odd, none where it is even.
void KeepOddOnes(std::vector<TRect>& Squares)
{
    const auto key = [](const TRect& R) { return std::tie(R.Top, R.Left, R.Bottom, R.Right); };
    std::sort(Squares.begin(), Squares.end(), [&](const TRect& A, const TRect& B) { return key(A) < key(B); });
    std::vector<TRect> odd;
    for (auto run = Squares.begin(); run != Squares.end();) {
        const auto end = std::find_if(run, Squares.end(), [&](const TRect& R) { return key(R) != key(*run); });
        if ((end - run) % 2 == 1)
            odd.push_back(*run);
        run = end;
    }
    Squares = std::move(odd);
}

bool Overlap(const TRect& A, const TRect& B)
{
    TRect common;
    return IntersectRect(common, A, B);
}

} // namespace

// ---------------------------------------------------------------------------
// Paint

void TzmoDesignerWorkspace::Paint()
{
    // The control's backing image is the off-screen bitmap: the paint is
    // clipped to the invalid area and shown in one block when it ends.
    DrawCanvas = GetCanvas();
    DrawCanvas->GetBrush()->SetStyle(bsSolid);
    DrawCanvas->GetBrush()->SetColor(GetColor());
    DrawCanvas->FillRect(GetClientRect());
    if (ShowGrid) {
        if (GridType == 1 || GridType == 2)
            DrawLineGrid();
        else if (GridType != 5)
            DrawDotGrid();
    }
    if (!Locked) {
        if (auto* page = ObjectCast<TzmoReportPage>(Page))
            page->DrawBackground(DrawCanvas, Scale, Scale, -MarginLeft * Scale, -MarginTop * Scale);
        DrawObjects();
    }
    DrawCanvas = nullptr;
}

// One prepared strip of dots stamped on every grid row.
void TzmoDesignerWorkspace::DrawDotGrid()
{
    const Extended sx = GridX * Scale, sy = GridY * Scale;
    if (sx <= 2 || sy <= 2)
        return;
    const Integer width = GetClientWidth(), height = GetClientHeight();
    TBitmap strip;
    strip.SetSize(width, 1);
    TCanvas* stripCanvas = strip.GetCanvas();
    stripCanvas->GetBrush()->SetColor(GetColor());
    stripCanvas->FillRect(Rect(0, 0, width, 1));
    const TColor dot = GridType == 3 ? clBlack : ObjectFrameGray;
    for (Extended x = 0; x < width; x += sx)
        stripCanvas->SetPixel(R(x), 0, dot);
    TRect clip;
    GetClipBox(DrawCanvas->GetHandle(), clip);
    for (Extended y = 0; y < height; y += sy) {
        const Integer row = R(y);
        if (row >= clip.Top && row < clip.Bottom)
            DrawCanvas->Draw(0, row, &strip);
    }
}

// Centimetres: a line every 5 mm, a darker one every centimetre; inches:
// a line every 0.1 inch, a darker one every inch.
void TzmoDesignerWorkspace::DrawLineGrid()
{
    const TColor base = GridLCD ? 0xE2E2E2 : 0xE8E8E8;
    const bool inches = GridType == 2;
    const Extended step = (inches ? jq01in : jq01cm) * Scale;
    const Integer width = GetClientWidth(), height = GetClientHeight();
    const Integer extent = std::max(width, height);
    if (step <= 0)
        return;
    for (Integer i = 0; i * step < extent; ++i) {
        TColor color;
        if (i % 10 == 0)
            color = base;
        else if (i % 5 == 0 || inches)
            color = base + LineGridStep;
        else
            continue;
        SetPen(DrawCanvas, color);
        const Integer at = R(i * step);
        Line(DrawCanvas, at, 0, at, height);
        Line(DrawCanvas, 0, at, width, at);
    }
}

// ---------------------------------------------------------------------------
// Objects

// The positions are those LayOutPage left: a paint changes nothing in the
// report.
void TzmoDesignerWorkspace::DrawObjects()
{
    TRect clip;
    GetClipBox(DrawCanvas->GetHandle(), clip);
    const TRect client = GetClientRect();
    if (clip.Left <= client.Left && clip.Top <= client.Top && clip.Right >= client.Right &&
        clip.Bottom >= client.Bottom)
        FPainted.clear();
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        TzmoReportComponent* o = ObjectAt(i);
        if (!o)
            continue;
        o->InDesigner = true;
        const TPaintedExtent extent = PaintedExtent(o);
        if (extent.Known && !Overlap(extent.Rect, clip))
            continue;
        FPainted[o] = extent;
        DrawObject(o);
    }
    if (ButtonDown || SelectedCount() == 0)
        return;
    DrawHandles(SelectedCount() > 1 ? CornerObject() : nullptr);
}

void TzmoDesignerWorkspace::DrawObject(TzmoReportComponent* Object)
{
    Object->Draw(DrawCanvas, Scale, Scale, 0, 0);
    if (auto* band = ObjectCast<TzmoBand>(Object)) {
        if (band->GetVertical())
            DrawVerticalBand(band);
        else
            DrawHorizontalBand(band);
    } else if (ObjectCast<TzmoView>(Object) && !IsLine(Object) && !ObjectCast<TzmoDataPage>(Page)) {
        const TzmoFrameTypes frame = static_cast<TzmoView*>(Object)->GetFrame()->GetTyp();
        if (!(frame.Contains(ftLeft) && frame.Contains(ftRight) && frame.Contains(ftTop) && frame.Contains(ftBottom)))
            DrawCornerMarks(Object);
    }
    if (HasEventHandler(Object))
        DrawEventMarker(Object);
    if (Object->IsAncestor())
        zmoResources()->DesignerButtonImages()->Draw(DrawCanvas, R((Object->AbsLeft() + 2) * Scale),
                                                     R((Object->AbsTop() + 1) * Scale), InheritedImage);
}

// A horizontal band spans the width with its caption strip above it; a
// view within its frame reaches out by the frame and its handles.
TzmoDesignerWorkspace::TPaintedExtent TzmoDesignerWorkspace::PaintedExtent(TzmoComponent* Object) const
{
    const Extended l = Object->AbsLeft(), t = Object->AbsTop();
    const Extended r = l + Object->GetWidth(), b = t + Object->GetHeight();
    TPaintedExtent extent{Rect(R(std::min(l, r) * Scale), R(std::min(t, b) * Scale), R(std::max(l, r) * Scale),
                               R(std::max(t, b) * Scale)),
                          false, Object->Parent()};
    auto* band = ObjectCast<TzmoBand>(Object);
    Integer reach = HandleReach;
    if (band && !band->GetVertical())
        extent.Rect = Rect(0, R((band->GetTop() - BandCaptionHeight) * Scale), GetClientWidth(), extent.Rect.Bottom);
    else if (DrawsWithinFrame(Object))
        reach += FrameReach(static_cast<TzmoView*>(Object), Scale);
    else
        return extent;
    extent.Known = true;
    InflateRect(extent.Rect, reach, reach);
    extent.Rect.Right = std::max(extent.Rect.Right, R(l * Scale) + MarkSize);
    extent.Rect.Bottom = std::max(extent.Rect.Bottom, R(t * Scale) + MarkSize);
    return extent;
}

void TzmoDesignerWorkspace::InvalidateObjects(TList* Changed)
{
    std::unordered_set<const TzmoComponent*> changed;
    std::vector<const TzmoComponent*> named;
    for (Integer i = 0; i < Changed->GetCount(); ++i) {
        auto* object = ObjectCast<TzmoComponent>(static_cast<TObject*>(Changed->GetItems(i)));
        if (!object) {
            Invalidate();
            return;
        }
        named.push_back(object);
        changed.insert(object);
        for (TzmoComponent* child : object->AllObjects())
            changed.insert(child);
    }
    TRect area{};
    const TRect client = GetClientRect();
    std::unordered_set<const TzmoComponent*> shown;
    for (Integer i = 0; i < Objects->GetCount(); ++i) {
        TzmoReportComponent* o = ObjectAt(i);
        if (!o)
            continue;
        shown.insert(o);
        // A changed object never painted (one just made) has no extent
        // before; one outside the area is never painted.
        const auto painted = FPainted.find(o);
        const bool isChanged = changed.count(o) != 0;
        const TPaintedExtent now = PaintedExtent(o);
        if (painted == FPainted.end() && !isChanged && !(now.Known && !Overlap(now.Rect, client))) {
            Invalidate();
            return;
        }
        const TPaintedExtent before = painted == FPainted.end() ? now : painted->second;
        if (!isChanged && before.Rect == now.Rect && before.Parent == now.Parent)
            continue;
        if (!before.Known || !now.Known) {
            Invalidate();
            return;
        }
        UnionRect(area, area, before.Rect);
        UnionRect(area, area, now.Rect);
    }
    for (const TzmoComponent* object : named)
        if (!shown.count(object)) {
            Invalidate();
            return;
        }
    // The objects freed since their paint leave where they were.
    for (auto gone = FPainted.begin(); gone != FPainted.end();) {
        if (shown.count(gone->first)) {
            ++gone;
            continue;
        }
        if (!gone->second.Known) {
            Invalidate();
            return;
        }
        UnionRect(area, area, gone->second.Rect);
        gone = FPainted.erase(gone);
    }
    if (!IsRectEmpty(area))
        InvalidateRect(GetHandle(), &area, false);
}

// The frame left of the band's area holds its caption, written upwards.
void TzmoDesignerWorkspace::DrawVerticalBand(TzmoBand* Band)
{
    TCanvas* c = DrawCanvas;
    SetPen(c, ObjectFrameGray);
    c->GetBrush()->SetStyle(bsClear);
    const Integer x1 = R((Band->GetLeft() - BandCaptionHeight) * Scale);
    const Integer bottom = R(Band->GetHeight() * Scale);
    c->Rectangle(x1, 0, R((Band->GetLeft() + Band->GetWidth()) * Scale) + 1, bottom);
    if (!ShowBandCaptions)
        return;
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(IsDataBand(Band) ? VerticalDataCaption : clBtnFace);
    c->FillRect(Rect(x1 + 1, 1, R(Band->GetLeft() * Scale), bottom));
    c->GetBrush()->SetStyle(bsClear);
    SetCaptionFont(c, Scale, {}, 900);
    const Integer w = c->TextWidth(Band->GetName()) + 4;
    c->TextOut(x1 + 2, w, Band->GetName());
    const String kind = Band->KindName() + QStringLiteral(": ");
    SetCaptionFont(c, Scale, TFontStyles{fsBold}, 900);
    c->TextOut(x1 + 2, c->TextWidth(kind) + w + 2, kind);
    SetCaptionFont(c, Scale, {});
}

// The frame above the band's area holds its caption strip.
void TzmoDesignerWorkspace::DrawHorizontalBand(TzmoBand* Band)
{
    TCanvas* c = DrawCanvas;
    SetPen(c, ObjectFrameGray);
    c->GetBrush()->SetStyle(bsClear);
    const Integer y1 = R((Band->GetTop() - BandCaptionHeight) * Scale);
    c->Rectangle(0, y1, R(Band->GetWidth() * Scale) + 1, R((Band->GetTop() + Band->GetHeight()) * Scale) + 1);
    if (ShowBandCaptions) {
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(IsDataBand(Band) ? HorizontalDataCaption : clBtnFace);
        c->FillRect(Rect(1, y1 + 1, R(Band->GetWidth() * Scale), R(Band->GetTop() * Scale)));
        c->GetBrush()->SetStyle(bsClear);
        SetCaptionFont(c, Scale, TFontStyles{fsBold});
        const String kind = Band->KindName();
        c->TextOut(6, y1 + 2, kind);
        const Integer after = 6 + c->TextWidth(kind);
        SetCaptionFont(c, Scale, {});
        c->TextOut(after, y1 + 2, QStringLiteral(": ") + Band->GetName());
    }
    if (auto* data = ObjectCast<TzmoDataBand>(Band)) {
        if (ShowBandCaptions)
            DrawDataBandCaption(data, y1);
        if (data->GetColumns() > 1) {
            SetPen(c, clBlack, psDot);
            c->GetBrush()->SetStyle(bsClear);
            const Extended pitch = data->GetColumnWidth() + data->GetColumnGap();
            for (Integer i = 0; i < data->GetColumns(); ++i)
                c->Rectangle(R(i * pitch * Scale), R(data->GetTop() * Scale),
                             R((i * pitch + data->GetColumnWidth()) * Scale),
                             R((data->GetTop() + data->GetHeight()) * Scale));
        }
    }
    auto* group = ObjectCast<TzmoGroupHeader>(Band);
    if (group && ShowBandCaptions && !group->Condition.isEmpty()) {
        const Integer tw = c->TextWidth(group->Condition);
        c->TextOut(R(Band->GetWidth() * Scale - tw - 3), y1 + 3, group->Condition);
    }
}

// The data band's source at the right of its caption strip: the dataset's
// alias, else its row count.
void TzmoDesignerWorkspace::DrawDataBandCaption(TzmoDataBand* Band, Integer CaptionTop)
{
    String text;
    if (Band->GetDataSet() && Band->Report())
        text = Band->Report()->GetAlias(Band->GetDataSet());
    else if (Band->GetRowCount() != 0)
        text = IntToStr(Band->GetRowCount());
    TCanvas* c = DrawCanvas;
    const Integer tw = c->TextWidth(text);
    if (Scale > 0.7)
        zmoResources()->DesignerButtonImages()->Draw(c, R(Band->GetWidth() * Scale - tw - 24),
                                                     R(2 * Scale + CaptionTop), DatasetImage);
    if (!text.isEmpty())
        c->TextOut(R(Band->GetWidth() * Scale - tw - 3), CaptionTop + 3, text);
}

// Short strokes at the four corners of a view whose frame does not show
// them. A stroke is a one-pixel line along an axis without its end point:
// filled as the rectangle of its pixels it shows what the pen draws, at far
// less cost. Marks too small to have length are drawn by the pen.
void TzmoDesignerWorkspace::DrawCornerMarks(TzmoComponent* Object)
{
    const Extended l = Object->AbsLeft(), t = Object->AbsTop();
    const Extended r = l + Object->GetWidth(), b = t + Object->GetHeight();
    const Extended strokes[8][4] = {
        {l, t + 3, 0, -3}, {l, t, 4, 0}, {l, b - 3, 0, 3}, {l, b, 4, 0},
        {r - 3, t, 3, 0},  {r, t, 0, 4}, {r - 3, b, 3, 0}, {r, b, 0, -4},
    };
    TPoint points[16];
    TRect pixels[8];
    bool filled = true;
    for (Integer i = 0; i < 8; ++i) {
        const auto& s = strokes[i];
        points[2 * i] = Point(R(s[0] * Scale), R(s[1] * Scale));
        points[2 * i + 1] = Point(R((s[0] + s[2]) * Scale), R((s[1] + s[3]) * Scale));
        pixels[i] = AxisStrokePixels(points[2 * i], points[2 * i + 1]);
        filled = filled && !IsRectEmpty(pixels[i]);
    }
    if (filled) {
        FillBlack(pixels);
        return;
    }
    static constexpr DWORD counts[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    SetPen(DrawCanvas, clBlack);
    DrawCanvas->PolyPolyline(points, counts);
}

// The brush comes back as it was: the objects drawn next may use it.
void TzmoDesignerWorkspace::FillBlack(std::span<const TRect> Rects)
{
    TBrush* brush = DrawCanvas->GetBrush();
    const TColor color = brush->GetColor();
    const TBrushStyle style = brush->GetStyle();
    brush->SetStyle(bsSolid);
    brush->SetColor(clBlack);
    PolyPatBlt(DrawCanvas->GetHandle(), Rects, PATCOPY);
    brush->SetColor(color);
    brush->SetStyle(style);
}

// A small red triangle pointing right: the object runs script handlers.
void TzmoDesignerWorkspace::DrawEventMarker(TzmoComponent* Object)
{
    const bool inCaption = ObjectCast<TzmoBand>(Object) && !static_cast<TzmoBand*>(Object)->GetVertical();
    const Extended b = inCaption ? 2 - BandCaptionHeight : 0;
    const Extended l = Object->AbsLeft(), t = Object->AbsTop() + b;
    SetPen(DrawCanvas, clRed);
    for (Integer i = 0; i < 4; ++i) {
        const Extended x = l + 2 + i, y = t + 1 + i, n = 7 - 2 * i;
        Line(DrawCanvas, R(x * Scale), R(y * Scale), R(x * Scale), R((y + n) * Scale));
    }
}

// Handles invert what lies under them; the corner object's bottom-right
// handle has the group colour. A handle is a square of n by n pixels, each
// taking an exclusive or with the handle's colour: handles that overlap
// cancel there, in whatever order they are drawn, so each colour's handles
// are drawn in one call, and equal ones only as their number requires.
void TzmoDesignerWorkspace::DrawHandles(TzmoComponent* Corner)
{
    const Integer n = Scale < 0.7 ? 3 : Scale <= 1.7 ? 5 : 7;
    const bool single = SelectedCount() == 1;
    std::vector<TRect> white, group;
    auto handle = [&](std::vector<TRect>& Squares, Extended X, Extended Y) {
        const Integer x = R(X * Scale) - n / 2, y = R(Y * Scale) - n / 2;
        Squares.push_back(Rect(x, y, x + n, y + n));
    };
    for (Integer i = 0; i < SelectedObjects->GetCount(); ++i) {
        TzmoComponent* object = Selected(i);
        const Extended l = object->AbsLeft(), t = object->AbsTop();
        const Extended w = object->GetWidth(), h = object->GetHeight();
        const bool line = IsLine(object);
        handle(white, l, t);
        if (!line) {
            handle(white, l + w, t);
            handle(white, l, t + h);
        }
        if (single && !line) {
            handle(white, l + w / 2, t);
            handle(white, l + w / 2, t + h);
            handle(white, l, t + h / 2);
            handle(white, l + w, t + h / 2);
        }
        handle(object == Corner ? group : white, l + w, t + h);
    }
    for (const auto& [squares, color] : {std::pair{&white, clWhite}, std::pair{&group, GroupCornerHandle}}) {
        KeepOddOnes(*squares);
        if (squares->empty())
            continue;
        DrawCanvas->GetBrush()->SetStyle(bsSolid);
        DrawCanvas->GetBrush()->SetColor(color);
        PolyPatBlt(DrawCanvas->GetHandle(), *squares, PATINVERT);
    }
}

// ---------------------------------------------------------------------------
// Transient figures

void TzmoDesignerWorkspace::DrawSelectionRect()
{
    TCanvas* c = GetCanvas();
    SetPen(c, LightGray, psDot, pmXor);
    c->GetBrush()->SetStyle(bsClear);
    c->Rectangle(R(SelectionRect.Left), R(SelectionRect.Top), R(SelectionRect.Right), R(SelectionRect.Bottom));
    SetPen(c, clBlack);
}

void TzmoDesignerWorkspace::DrawInsertionOutline()
{
    TCanvas* c = GetCanvas();
    SetPen(c, clBlack, psDot);
    c->GetBrush()->SetStyle(bsClear);
    const Extended l = Insertion.Left, t = Insertion.Top;
    const Extended r = l + Insertion.Width, b = t + Insertion.Height;
    c->Rectangle(R(std::min(l, r) * Scale), R(std::min(t, b) * Scale), R(std::max(l, r) * Scale) + 1,
                 R(std::max(t, b) * Scale) + 1);
    SetPen(c, clBlack);
}

void TzmoDesignerWorkspace::DrawLineCursor(bool End)
{
    TCanvas* c = GetCanvas();
    SetPen(c, LightGray, psSolid, pmXor);
    Extended px = Insertion.Left, py = Insertion.Top;
    if (End) {
        if (Insertion.Flags != 0) {
            px += Insertion.Width;
            py += Insertion.Height;
        } else if (std::abs(Insertion.Width) > std::abs(Insertion.Height))
            px += Insertion.Width;
        else
            py += Insertion.Height;
    }
    const Integer x = R(px * Scale), y = R(py * Scale);
    Line(c, x - 4, y, x + 5, y);
    Line(c, x, y - 4, x, y + 5);
    if (End)
        Line(c, R(Insertion.Left * Scale), R(Insertion.Top * Scale), x, y);
    SetPen(c, clBlack);
}

// ---------------------------------------------------------------------------
// Margins panel

TMarginsPanel::TMarginsPanel(TComponent* AOwner, TzmoDesignerWorkspace* AWorkspace)
    : TPanel(AOwner), Workspace(AWorkspace)
{
    TControl::SetColor(clWindow);
    SetBevelOuter(bvNone);
}

void TMarginsPanel::Paint()
{
    TCanvas* c = GetCanvas();
    const Integer w = GetWidth(), h = GetHeight();
    const Extended s = Workspace->Scale;
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(GetColor());
    SetPen(c, MarginFrameGray);
    c->Rectangle(0, 0, w - 1, h - 1);
    const TPoint edge[] = {Point(1, h - 1), Point(w - 1, h - 1), Point(w - 1, 0)};
    c->Polyline(edge);
    c->SetPixel(0, h - 1, ObjectFrameGray);
    c->SetPixel(w - 1, 0, ObjectFrameGray);
    SetPen(c, LightGray, psDot);
    const TRect m = Rect(R(Workspace->MarginLeft * s), R(Workspace->MarginTop * s),
                         w - R(Workspace->MarginRight * s) + 1, h - R(Workspace->MarginBottom * s) + 1);
    const TPoint margin[] = {Point(m.Left - 1, m.Top - 1), Point(m.Left - 1, m.Bottom), Point(m.Right, m.Bottom),
                             Point(m.Right, m.Top - 1), Point(m.Left - 1, m.Top - 1)};
    c->Polyline(margin);
    SetPen(c, clBlack);
}

TPoint TMarginsPanel::ToWorkspace(Integer X, Integer Y) const
{
    return Point(X + GetLeft() - Workspace->GetLeft(), Y + GetTop() - Workspace->GetTop());
}

void TMarginsPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseDown(Button, Shift, X, Y);
    const TPoint p = ToWorkspace(X, Y);
    Workspace->MouseDown(Button, Shift, p.X, p.Y);
}

void TMarginsPanel::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseMove(Shift, X, Y);
    if (Workspace->InsertingState != 0 && !Workspace->ButtonDown)
        Workspace->ParkInsertionOutline();
    else {
        const TPoint p = ToWorkspace(X, Y);
        Workspace->MouseMove(Shift, p.X, p.Y);
    }
    SetCursor(Workspace->GetCursor());
}

void TMarginsPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TPanel::MouseUp(Button, Shift, X, Y);
    const TPoint p = ToWorkspace(X, Y);
    Workspace->MouseUp(Button, Shift, p.X, p.Y);
}

// ---------------------------------------------------------------------------
// In-place memo

TInplaceMemo::TInplaceMemo(TzmoDesignerWorkspace* AWorkspace) : TUnicodeMemo(AWorkspace), FWorkspace(AWorkspace)
{
    SetParent(AWorkspace);
    SetVisible(false);
    SetWordWrap(false);
    OnChange = [this](TObject*) { AutoGrow(); };
}

void TInplaceMemo::Edit(TzmoCustomMemoView* View)
{
    FView = View;
    String text = View->GetText();
    // Only the final line break goes: a CR LF or a lone LF.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(u'\n'))
        text.chop(1);
    SetWideText(this, text);
    const Extended scale = FWorkspace->Scale;
    SetBounds(R(View->AbsLeft() * scale), R(View->AbsTop() * scale), R(View->GetWidth() * scale + 1),
              R(View->GetHeight() * scale + 1));
    FStartWidth = GetWidth();
    FStartHeight = GetHeight();
    GetFont()->Assign(View->GetFont());
    GetFont()->SetHeight(R(View->GetFont()->GetHeight() * scale));
    SetColor(View->GetColor() == clTransparent ? clWhite : View->GetColor());
    SetCtl3D(false);
    SetBorderStyle(bsNone);
    SetModified(false);
    Show();
    if (CanFocus())
        SetFocus();
    SelectAll();
}

void TInplaceMemo::AutoGrow()
{
    if (!FView)
        return;
    const Integer lines = GetLines()->GetCount();
    const Integer h = GetFont()->GetHeight();
    const Integer needed = lines * (3 - h) + 4;
    if (needed > GetHeight() - h)
        SetHeight(needed);
    TCanvas* canvas = FWorkspace->GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    Integer widest = 0;
    for (Integer i = 0; i < lines; ++i)
        widest = std::max(widest, canvas->TextWidth(GetLines()->GetStrings(i)));
    if (widest + 6 > GetWidth())
        SetWidth(widest + 6);
}

void TInplaceMemo::Finish()
{
    TzmoCustomMemoView* view = FView.Get();
    if (view && GetModified()) {
        const Extended scale = FWorkspace->Scale;
        view->SetText(GetWideText(this));
        if (GetWidth() != FStartWidth)
            view->SetWidth((GetWidth() + 5) / scale);
        if (GetHeight() != FStartHeight)
            view->SetHeight((GetHeight() + 5) / scale);
        FWorkspace->Modified = true;
        FWorkspace->DoModify();
    }
    FView = nullptr;
    Hide();
    FWorkspace->Repaint();
    FWorkspace->SetCursor(crDefault);
}

void TInplaceMemo::Drop()
{
    if (!GetVisible())
        return;
    SetModified(false);
    Finish();
}

void TInplaceMemo::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        Drop();
        return;
    }
    TUnicodeMemo::KeyDown(Key, Shift);
}

void TInplaceMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TUnicodeMemo::MouseDown(Button, Shift, X, Y);
    Finish();
}
