// The view base with its fill, frame and drawing set-up; shapes and lines.
#include "zmoClassBases.h"

#include "GraphicFormats.h"
#include "Math.h"
#include "WinGdi.h"
#include "zmoRes.h"

#include <cmath>

TzmoView::TzmoView(TComponent* AOwner)
    : TzmoReportComponent(AOwner)
    , FFrame(std::make_unique<TzmoFrame>())
{
    // Shapes, lines and pictures take this style out again in their own constructors, which run
    // after this one.
    ObjectStyle.Include(csoAliasByClass);
}

TzmoView::~TzmoView() = default;

// Color, Frame, TagStr, URL and the data properties are not published here; derived classes
// publish the ones they want through this class's accessors.
void TzmoView::PublishProperties(TPropPublisher& p)
{
    p.Add("Align", &TzmoView::GetAlign, &TzmoView::SetAlign).Default(baNone);
    p.Add("Printable", &TzmoView::GetPrintable, &TzmoView::SetPrintable).Default(1);
    p.Add("ShiftMode", &TzmoView::GetShiftMode, &TzmoView::SetShiftMode).Default(smAlways);
    p.Add("Left", &TzmoComponent::GetLeft, &TzmoComponent::SetLeft);
    p.Add("Top", &TzmoComponent::GetTop, &TzmoComponent::SetTop);
    p.Add("Width", &TzmoComponent::GetWidth, &TzmoComponent::SetWidth);
    p.Add("Height", &TzmoComponent::GetHeight, &TzmoComponent::SetHeight);
    p.Add("GroupIndex", &TzmoComponent::GetGroupIndex, &TzmoComponent::SetGroupIndex).Default(0);
    p.Add("Restrictions", &TzmoComponent::GetRestrictions, &TzmoComponent::SetRestrictions).Default(0);
    p.Add("Visible", &TzmoComponent::GetVisible, &TzmoComponent::SetVisible).Default(1);
    p.Add("OnAfterData", &TzmoView::OnAfterData, &TzmoView::OnAfterData).TypeName("TzmoNotifyEvent");
    p.Add("OnAfterPrint", &TzmoView::OnAfterPrint, &TzmoView::OnAfterPrint).TypeName("TzmoNotifyEvent");
    p.Add("OnBeforePrint", &TzmoView::OnBeforePrint, &TzmoView::OnBeforePrint).TypeName("TzmoNotifyEvent");
    p.Add("OnPreviewClick", &TzmoView::OnPreviewClick, &TzmoView::OnPreviewClick).TypeName("TzmoPreviewClickEvent");
}

// Keeps the tag and the URL so that changes made to them while printing last for one print only.
// There is a single saved copy, so each call needs its AfterPrint before the next BeforePrint, or
// the first values are lost.
void TzmoView::BeforePrint()
{
    TzmoReportComponent::BeforePrint();
    FSavedTagStr = FTagStr;
    FSavedURL = FURL;
}

void TzmoView::AfterPrint()
{
    FTagStr = FSavedTagStr;
    FURL = FSavedURL;
    TzmoReportComponent::AfterPrint();
}

String TzmoView::Diff(const TzmoComponent* Source) const
{
    TzmoDiffWriter writer;
    DiffView(writer, Source);
    return writer.Text();
}

// The common part is written for any source, the view's own fields only when the source is a view
// too. Derived classes append their attributes to the text that Diff returns.
void TzmoView::DiffView(TzmoDiffWriter& Writer, const TzmoComponent* Source) const
{
    DiffCommon(Writer, Source);
    if (const auto* view = ObjectCast<TzmoView>(Source)) {
        Writer.Ordinal("BrushStyle", FBrushStyle, view->FBrushStyle);
        Writer.Ordinal("Align", FAlign, view->FAlign);
        Writer.Ordinal("Color", FColor, view->FColor);
        FFrame->Diff(Writer, view->FFrame.get());
        Writer.Ordinal("Cursor", FCursor, view->FCursor);
        Writer.Bool("Printable", FPrintable, view->FPrintable);
        Writer.Str("TagStr", FTagStr, view->FTagStr);
        Writer.Str("URL", FURL, view->FURL);
    }
}

void TzmoView::SetDataSet(TzmoDataSet* Value)
{
    FDataSet = Value;
    // The name is kept beside the link so that GetDataSetName still has an answer once the link is
    // empty. Setting null clears both.
    FDataSetName = Value ? Value->GetUserName() : String();
}

String TzmoView::GetDataSetName() const
{
    const TzmoDataSet* dataSet = FDataSet.Get();
    // A linked data set answers with its current user name, so the stored one counts only while
    // nothing is linked.
    return dataSet ? dataSet->GetUserName() : FDataSetName;
}

void TzmoView::SetDataSetName(const String& Value)
{
    // Stored before the lookup, so the name survives even if no data set is found for it.
    FDataSetName = Value;
    FDataSet = zmoFindGlobalDataSet(FDataSet.Get(), Value, Report());
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

Integer R(Extended Value)
{
    return Integer(Round(Value));
}

// The pen style of a frame style; a double line is drawn solid.
TPenStyle PenStyleOf(TzmoFrameStyle Style)
{
    // The cast relies on the other frame styles having the same order as the pen styles.
    return Style == fsDouble ? psSolid : TPenStyle(Style);
}

} // namespace

void TzmoView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    // Must come first: the two calls after it read the canvas, scale and pixel box that it sets.
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawBackground();
    DrawFrame();
}

// Turns the view's bounds into the pixel box X, Y, X1, Y1 and the sizes DX, DY and FW that the
// drawing methods share. The fields are a snapshot, so a change of bounds needs another call
// before drawing goes on.
void TzmoView::BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    FCanvas = Canvas;
    FScaleX = ScaleX;
    FScaleY = ScaleY;
    FOffsetX = OffsetX;
    FOffsetY = OffsetY;
    const Extended left = AbsLeft();
    const Extended top = AbsTop();
    X = R(OffsetX + ScaleX * left);
    Y = R(OffsetY + ScaleY * top);
    // The far edge is scaled and rounded as a position instead of adding a rounded width to X, so
    // touching views share the same pixel. At scale 1.3 and no offset, left 11 and width 11 give
    // X1 = 29, which is also the X of a neighbour starting at 22; rounding the width alone would
    // give 14 + 14 = 28.
    X1 = R(OffsetX + ScaleX * (left + GetWidth()));
    Y1 = R(OffsetY + ScaleY * (top + GetHeight()));
    // The shadow takes its room from inside the view's bounds: a shadow width of 4 at scale 2
    // moves the right and bottom edges in by 8 pixels. DX and DY are worked out afterwards and so
    // leave the shadow out.
    if (FFrame->GetDropShadow()) {
        X1 -= R(ScaleX * FFrame->GetShadowWidth());
        Y1 -= R(ScaleY * FFrame->GetShadowWidth());
    }
    DX = X1 - X;
    DY = Y1 - Y;
    // May round to 0 for a thin frame at a small scale; DrawThickLine then still draws one line.
    FW = R(ScaleX * FFrame->GetWidth());
}

void TzmoView::DrawBackground()
{
    // A transparent view leaves whatever is already on the canvas.
    if (FColor != clTransparent) {
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(FColor);
        FCanvas->FillRect(Rect(X, Y, X1, Y1));
    }
    // The hatch goes over the fill in the frame's colour. The brush styles from bsHorizontal to
    // bsDiagCross follow the order of the GDI hatch constants but start at 2, hence the
    // subtraction: bsHorizontal gives 0, bsDiagCross gives 5.
    if (FBrushStyle >= bsHorizontal && FBrushStyle <= bsDiagCross) {
        const HBRUSH hatch =
            CreateHatchBrush(Integer(FBrushStyle) - 2, COLORREF(ColorToRGB(FFrame->GetColor())));
        // FillRect leaves out the right and bottom edges, so the extra pixel brings column X1 and
        // row Y1 into the hatch. The brush belongs to this call and has to be deleted, or each
        // drawing would leak a GDI handle.
        FillRect(FCanvas->GetHandle(), Rect(X, Y, X1 + 1, Y1 + 1), hatch);
        DeleteObject(hatch);
    }
}

// Builds a line of W pixels from parallel strokes of the current pen. GDI draws the dashed and
// dotted cosmetic pens only at width 1, so this is how a broken line gets its thickness.
void TzmoView::DrawThickLine(Integer AX1, Integer AY1, Integer AX2, Integer AY2, Integer W)
{
    if (W == 0)
        W = 1;
    // The strokes are shifted across the line's main direction: sideways for a steep line, up and
    // down for a flat one.
    const bool steep = std::abs(AX2 - AX1) <= std::abs(AY2 - AY1);
    // An even width has no middle stroke and leans to the lower side: W = 4 runs from -2 to 1, W =
    // 5 from -2 to 2.
    const Integer last = W % 2 == 0 ? W / 2 - 1 : W / 2;
    for (Integer offset = -(W / 2); offset <= last; ++offset) {
        const Integer ox = steep ? offset : 0;
        const Integer oy = steep ? 0 : offset;
        FCanvas->MoveTo(AX1 + ox, AY1 + oy);
        FCanvas->LineTo(AX2 + ox, AY2 + oy);
    }
}

void TzmoView::DrawFrame()
{
    TPen* pen = FCanvas->GetPen();
    // Drawn ahead of the early return below, so a view without frame lines can still cast a
    // shadow. The two bars fill the strip that BeginDraw cut off: with s = 8 the vertical one is
    // centred on X1 + 4 and covers X1 to X1 + 7, starting 8 pixels below the top.
    if (FFrame->GetDropShadow()) {
        pen->SetStyle(psSolid);
        pen->SetWidth(1);
        pen->SetColor(FFrame->GetShadowColor());
        const Integer s = R(FFrame->GetShadowWidth() * FScaleX);
        DrawThickLine(X1 + s / 2, Y + s, X1 + s / 2, Y1, s);
        const Integer t = R(FFrame->GetShadowWidth() * FScaleY);
        DrawThickLine(X + t, Y1 + t / 2, X1 + t, Y1 + t / 2, t);
    }
    if (FFrame->GetTyp().Mask() == 0 || FFrame->GetColor() == clTransparent || FFrame->GetWidth() == 0)
        return;
    TBrush* brush = FCanvas->GetBrush();
    brush->SetStyle(bsSolid);
    // The canvas brush decides what shows in the gaps of a broken pen: the view's colour, or with
    // a clear brush whatever lies beneath.
    if (FFrame->GetStyle() != fsSolid) {
        if (FColor == clTransparent)
            brush->SetStyle(bsClear);
        else
            brush->SetColor(FColor);
    }
    static const TzmoFrameType sides[] = {ftLeft, ftRight, ftTop, ftBottom};
    for (TzmoFrameType side : sides)
        if (FFrame->GetTyp().Contains(side))
            DrawSide(side);
}

// One side of the frame by its line's style.
void TzmoView::DrawSide(Integer Side)
{
    // A side other than left, right or top counts as the bottom, here and in the switch below.
    const TzmoFrameLine* line = Side == ftLeft ? FFrame->LeftLine()
        : Side == ftRight                      ? FFrame->RightLine()
        : Side == ftTop                        ? FFrame->TopLine()
                                               : FFrame->BottomLine();
    TPen* pen = FCanvas->GetPen();
    pen->SetColor(line->GetColor());
    const TzmoFrameStyle style = line->GetStyle();
    // The horizontal scale sets the thickness of all sides, so horizontal and vertical lines match
    // even if the scales differ.
    const Integer w = R(line->GetWidth() * FScaleX);
    if (style == fsSolid || style == fsDouble) {
        pen->SetStyle(psSolid);
        pen->SetWidth(w);
    } else {
        // Broken styles keep a pen of width 1 and get their thickness from DrawThickLine below.
        pen->SetStyle(PenStyleOf(style));
        pen->SetWidth(1);
    }
    const Integer penWidth = pen->GetWidth();
    const bool vertical = Side == ftLeft || Side == ftRight;
    Integer ax = 0, ay = 0, bx = 0, by = 0;
    // The ends are corrected by a pixel so that corners close. LineTo leaves out its end point, so
    // at pen width 1 the bottom side runs to X1 + 1 to paint the corner; at width 2 the left side
    // starts one pixel higher.
    switch (Side) {
    case ftLeft: ax = X; ay = Y - (penWidth == 2 ? 1 : 0); bx = X; by = Y1; break;
    case ftRight: ax = X1; ay = Y; bx = X1; by = Y1; break;
    case ftTop: ax = X; ay = Y; bx = X1; by = Y; break;
    default: ax = X; ay = Y1; bx = X1 + (penWidth == 1 ? 1 : 0); by = Y1; break;
    }
    auto stroke = [&](Integer sx, Integer sy, Integer ex, Integer ey) {
        FCanvas->MoveTo(sx, sy);
        FCanvas->LineTo(ex, ey);
    };
    if (style == fsSolid) {
        stroke(ax, ay, bx, by);
        return;
    }
    if (style != fsDouble) {
        DrawThickLine(ax, ay, bx, by, w);
        return;
    }
    // Double: the outer line lengthened and the inner one shortened by w
    // where the adjacent sides are present, so neighbouring sides meet.
    const TzmoFrameTypes typ = FFrame->GetTyp();
    // The start is the top of a vertical side or the left of a horizontal one, the end is the
    // opposite corner.
    const bool startSide = vertical ? typ.Contains(ftTop) : typ.Contains(ftLeft);
    const bool endSide = vertical ? typ.Contains(ftBottom) : typ.Contains(ftRight);
    // The outside lies at the smaller coordinate for the left and top sides and at the larger one
    // for the right and bottom sides.
    const bool outerIsLow = Side == ftLeft || Side == ftTop;
    // Draws one of the two lines, moved by shift. For a left side with w = 3 and both neighbours
    // present, the outer line lies at X - 3 from Y - 3 to Y1 + 3, the inner one at X + 3 from Y +
    // 3 to Y1 - 3. An end without a neighbour keeps its length.
    auto shifted = [&](Integer shift, bool outer) {
        const Integer grow = outer ? w : -w;
        const Integer s0 = startSide ? grow : 0;
        const Integer s1 = endSide ? grow : 0;
        if (vertical)
            stroke(ax + shift, ay - s0, bx + shift, by + s1);
        else
            stroke(ax - s0, ay + shift, bx + s1, by + shift);
    };
    shifted(-w, outerIsLow);
    // Fills the gap between the two lines with the view's colour; a transparent view leaves the
    // gap open. The line colour has to be put back because the second line uses the same pen.
    if (FColor != clTransparent) {
        pen->SetColor(FColor);
        stroke(ax, ay, bx, by);
        pen->SetColor(line->GetColor());
    }
    shifted(w, !outerIsLow);
}

// ---------------------------------------------------------------------------
// Shapes

TzmoShapeView::TzmoShapeView(TComponent* AOwner)
    : TzmoView(AOwner)
{
    ObjectStyle.Exclude(csoAliasByClass);
    // A shape created in the designer gets its kind from the creation flags, whose number must be
    // that of a TzmoShapeKind value.
    if (InDesigner)
        Shape = TzmoShapeKind(DesignCreateFlags);
}

void TzmoShapeView::PublishProperties(TPropPublisher& p)
{
    p.Add("BrushStyle", &TzmoView::GetBrushStyle, &TzmoView::SetBrushStyle).Default(bsSolid);
    p.Add("Color", &TzmoView::GetColor, &TzmoView::SetColor).TypeName("TColor").Default(clTransparent);
    p.Add("Cursor", &TzmoView::GetCursor, &TzmoView::SetCursor).TypeName("TCursor").Default(0);
    p.Add("Frame", &TzmoView::GetFrame, &TzmoView::SetFrame);
    p.Add("TagStr", &TzmoView::GetTagStr, &TzmoView::SetTagStr);
    p.Add("URL", &TzmoView::GetURL, &TzmoView::SetURL);
    p.Add("Shape", &TzmoShapeView::Shape, &TzmoShapeView::Shape).Default(skRectangle);
    p.Add("Curve", &TzmoShapeView::Curve, &TzmoShapeView::Curve).Default(0);
}

String TzmoShapeView::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obShape"));
}

String TzmoShapeView::Diff(const TzmoComponent* Source) const
{
    String text = TzmoView::Diff(Source);
    // The shape is written as its number, and only when it differs from the source's.
    if (const auto* shape = ObjectCast<TzmoShapeView>(Source); shape && shape->Shape != Shape)
        text += QStringLiteral(" Shape=\"%1\"").arg(Integer(Shape));
    return text;
}

void TzmoShapeView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawBackground();
    DrawShape();
    // A double frame is made by drawing the figure a second time inside the first. The view's own
    // bounds are changed for that and put back below, so nothing between may leave early.
    if (GetFrame()->GetStyle() != fsDouble)
        return;
    const Extended w = GetFrame()->GetWidth();
    const Extended left = GetLeft(), top = GetTop(), width = GetWidth(), height = GetHeight();
    // The inset depends on the figure, as slanted edges need more room than straight ones. With w
    // = 1 a 100 by 60 rectangle is redrawn as 96 by 56, moved in by 2; a triangle moves in 4 at
    // the left, right and top but 2 at the base. A diagonal keeps its size and moves right.
    switch (Shape) {
    case skTriangle: SetBounds(left + 4 * w, top + 4 * w, width - 8 * w, height - 6 * w); break;
    case skDiamond: SetBounds(left + 3 * w, top + 3 * w, width - 6 * w, height - 6 * w); break;
    case skDiagonal1:
    case skDiagonal2: SetLeft(left + 2 * w); break;
    default: SetBounds(left + 2 * w, top + 2 * w, width - 4 * w, height - 4 * w); break;
    }
    // DrawShape reads the pixel box, not the bounds, so the box must be computed anew for the
    // smaller figure.
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawShape();
    SetBounds(left, top, width, height);
    // Brings the pixel box back in line with the restored bounds for code that draws on this view
    // afterwards.
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
}

void TzmoShapeView::DrawShape()
{
    TPen* pen = FCanvas->GetPen();
    TBrush* brush = FCanvas->GetBrush();
    const TColor frameColor = GetFrame()->GetColor();
    pen->SetColor(frameColor);
    pen->SetWidth(FW);
    pen->SetStyle(PenStyleOf(GetFrame()->GetStyle()));
    brush->SetStyle(bsSolid);
    SetBkMode(FCanvas->GetHandle(), OPAQUE);
    // Draws the figure with whatever brush is set at the time, so that the hatched case can run it
    // twice.
    auto outline = [&] {
        switch (Shape) {
        // GDI leaves the right and bottom edges out of rectangles and ellipses; the extra pixel
        // puts the outline on X1 and Y1. The polygons below name their corner points directly and
        // need none.
        case skRectangle: FCanvas->Rectangle(X, Y, X1 + 1, Y1 + 1); break;
        case skRoundRectangle: {
            // A set Curve gives a corner size of ten units each, scaled: 2 at scale 1.5 makes 30
            // pixels. With 0 it is a quarter of the shorter side, so a box of 100 by 60 gets 15.
            const Integer corner = Curve != 0 ? R(Curve * FScaleX * 10) : qMin(DX, DY) / 4;
            FCanvas->RoundRect(X, Y, X1 + 1, Y1 + 1, corner, corner);
            break;
        }
        case skEllipse: FCanvas->Ellipse(X, Y, X1 + 1, Y1 + 1); break;
        case skTriangle: {
            const TPoint points[] = {Point(X1, Y1), Point(X, Y1), Point(X + DX / 2, Y)};
            FCanvas->Polygon(points);
            break;
        }
        case skDiamond: {
            const TPoint points[] = {Point(X + DX / 2, Y), Point(X1, Y + DY / 2), Point(X + DX / 2, Y1),
                                     Point(X, Y + DY / 2)};
            FCanvas->Polygon(points);
            break;
        }
        // The first diagonal rises from the lower left corner to the upper right, the second falls
        // from the upper left to the lower right. Neither encloses an area.
        case skDiagonal1: DrawThickLine(X, Y1, X1, Y, FW); break;
        case skDiagonal2: DrawThickLine(X, Y, X1, Y1, FW); break;
        }
    };
    // A hatched figure takes two passes: first solid in the view's colour as the ground, unless
    // that is transparent, then the pattern in the frame's colour on top.
    if (GetBrushStyle() != bsSolid) {
        if (GetColor() != clTransparent) {
            brush->SetColor(GetColor());
            outline();
        }
        brush->SetStyle(GetBrushStyle());
        brush->SetColor(frameColor);
        outline();
        return;
    }
    // Without a colour the brush is clear, so just the outline is drawn and the content beneath
    // shows through.
    if (GetColor() == clTransparent)
        brush->SetStyle(bsClear);
    else
        brush->SetColor(GetColor());
    outline();
}

// ---------------------------------------------------------------------------
// Lines

void TzmoStretcheable::PublishProperties(TPropPublisher& p)
{
    p.Add("StretchMode", &TzmoStretcheable::StretchMode, &TzmoStretcheable::StretchMode).Default(smDontStretch);
}

TzmoCustomLineView::TzmoCustomLineView(TComponent* AOwner)
    : TzmoStretcheable(AOwner)
{
    ObjectStyle.Exclude(csoAliasByClass);
    // The creation flags choose the variant in the designer: 0 is a straight line, 1 a plain
    // diagonal, 2 has an arrow at the end, 3 at the start and 4 at both.
    if (InDesigner) {
        Diagonal = DesignCreateFlags != 0;
        ArrowEnd = DesignCreateFlags == 2 || DesignCreateFlags == 4;
        ArrowStart = DesignCreateFlags == 3 || DesignCreateFlags == 4;
    }
}

void TzmoCustomLineView::PublishProperties(TPropPublisher& p)
{
    p.Add("ArrowEnd", &TzmoCustomLineView::ArrowEnd, &TzmoCustomLineView::ArrowEnd).Default(0);
    p.Add("ArrowLength", &TzmoCustomLineView::ArrowLength, &TzmoCustomLineView::ArrowLength).Default(20);
    p.Add("ArrowSolid", &TzmoCustomLineView::ArrowSolid, &TzmoCustomLineView::ArrowSolid).Default(0);
    p.Add("ArrowStart", &TzmoCustomLineView::ArrowStart, &TzmoCustomLineView::ArrowStart).Default(0);
    p.Add("ArrowWidth", &TzmoCustomLineView::ArrowWidth, &TzmoCustomLineView::ArrowWidth).Default(5);
    p.Add("Diagonal", &TzmoCustomLineView::Diagonal, &TzmoCustomLineView::Diagonal).Default(0);
    p.Add("TagStr", &TzmoView::GetTagStr, &TzmoView::SetTagStr);
}

void TzmoLineView::PublishProperties(TPropPublisher& p)
{
    p.Add("Frame", &TzmoView::GetFrame, &TzmoView::SetFrame);
}

String TzmoCustomLineView::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obLine"));
}

void TzmoCustomLineView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                              Extended OffsetY)
{
    if (!Diagonal) {
        // A straight line is one side of its frame.
        if (GetWidth() <= GetHeight()) {
            SetWidth(0);
            GetFrame()->SetTyp(TzmoFrameTypes{ftLeft});
        } else {
            SetHeight(0);
            GetFrame()->SetTyp(TzmoFrameTypes{ftTop});
        }
        // Has to follow the change of size and frame sides above, since both feed into what is
        // drawn.
        BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
        DrawFrame();
    } else {
        BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
        const TzmoFrame* frame = GetFrame();
        // An invisible diagonal leaves the method here and so gets no arrowheads either.
        if (frame->GetColor() == clTransparent || frame->GetWidth() == 0)
            return;
        TBrush* brush = Canvas->GetBrush();
        brush->SetStyle(bsSolid);
        if (frame->GetStyle() != fsSolid) {
            if (GetColor() == clTransparent)
                brush->SetStyle(bsClear);
            else
                brush->SetColor(GetColor());
        }
        TPen* pen = Canvas->GetPen();
        pen->SetColor(frame->GetColor());
        // Kept at 1 so that a broken style stays visible; FW parallel strokes give the thickness.
        pen->SetWidth(1);
        pen->SetStyle(PenStyleOf(frame->GetStyle()));
        DrawThickLine(X, Y, X1, Y1, FW);
    }
    // DrawArrow takes the tip first, so the end arrow passes the same two points the other way
    // round.
    if (ArrowStart)
        DrawArrow(X, Y, X1, Y1);
    if (ArrowEnd)
        DrawArrow(X1, Y1, X, Y);
}

// A head at the tip for the line coming from (FromX, FromY).
void TzmoCustomLineView::DrawArrow(Integer TipX, Integer TipY, Integer FromX, Integer FromY)
{
    // Length and width both use the horizontal scale, which keeps the head's proportions when the
    // scales differ. The width is measured from the line to one wing, so the head is twice as
    // wide.
    const Extended length = ArrowLength * FScaleX;
    const Extended width = ArrowWidth * FScaleX;
    const Extended dx = FromX - TipX;
    const Extended dy = FromY - TipY;
    Extended baseX, baseY, px, py;
    // A line that moves less than 9 pixels sideways is treated as upright. This also keeps a line
    // of no length away from the division by d below, which would be 0.
    if (std::abs(dx) < 9) {
        baseX = TipX;
        baseY = TipY + (dy < 0 ? -length : length);
        px = 1;
        py = 0;
    } else {
        // (dx, dy) / d is the unit vector from the tip back along the line, and (px, py) is the
        // same turned by a right angle. With the tip at (0, 0), the line from (30, 40), length 20
        // and width 5, d is 50, the base (12, 16) and the wings (8, 19) and (16, 13).
        const Extended d = std::sqrt(dx * dx + dy * dy);
        baseX = TipX + length * dx / d;
        baseY = TipY + length * dy / d;
        px = -dy / d;
        py = dx / d;
    }
    const TPoint tip = Point(TipX, TipY);
    const TPoint wing1 = Point(R(baseX + width * px), R(baseY + width * py));
    const TPoint wing2 = Point(R(baseX - width * px), R(baseY - width * py));
    const TColor color = GetFrame()->GetColor();
    TPen* pen = FCanvas->GetPen();
    pen->SetColor(color);
    // The head is solid even on a dashed line, whose pen style would still be set here.
    pen->SetStyle(psSolid);
    // A solid head is a filled triangle with a thin edge; an open one is two strokes meeting at
    // the tip, as thick as the frame.
    if (ArrowSolid) {
        pen->SetWidth(1);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(color);
        const TPoint points[] = {tip, wing1, wing2};
        FCanvas->Polygon(points);
    } else {
        pen->SetWidth(R(GetFrame()->GetWidth() * FScaleX));
        const TPoint points[] = {wing1, tip, wing2};
        FCanvas->Polyline(points);
    }
}

// ---------------------------------------------------------------------------
// Pictures

TzmoPictureView::TzmoPictureView(TComponent* AOwner)
    : TzmoView(AOwner)
    , FPicture(std::make_unique<TPicture>())
{
    ObjectStyle.Exclude(csoAliasByClass);
    // The same white that is published as the default of Color.
    SetColor(clWhite);
    // Every change the picture reports, also one made by LoadPictureFromStream, thus reaches the
    // size and the PictureChanged flag. The picture belongs to this view, so the captured pointer
    // stays valid as long as it can call back.
    FPicture->OnChange = [this](TObject*) { PictureChange(); };
}

TzmoPictureView::~TzmoPictureView() = default;

void TzmoPictureView::PublishProperties(TPropPublisher& p)
{
    p.Add("AutoSize", &TzmoPictureView::GetAutoSize, &TzmoPictureView::SetAutoSize).Default(0);
    p.Add("Center", &TzmoPictureView::Center, &TzmoPictureView::Center).Default(0);
    p.Add("Color", &TzmoView::GetColor, &TzmoView::SetColor).TypeName("TColor").Default(clWhite);
    p.Add("Cursor", &TzmoView::GetCursor, &TzmoView::SetCursor).TypeName("TCursor").Default(0);
    p.Add("DataField", &TzmoView::GetDataField, &TzmoView::SetDataField);
    p.Add("DataSet", &TzmoView::GetDataSet, &TzmoView::SetDataSet);
    p.Add("DataSetName", &TzmoView::GetDataSetName, &TzmoView::SetDataSetName);
    p.Add("FileLink", &TzmoPictureView::FileLink, &TzmoPictureView::SetFileLink);
    p.Add("Frame", &TzmoView::GetFrame, &TzmoView::SetFrame);
    p.Add("ImageIndex", &TzmoPictureView::ImageIndex, &TzmoPictureView::ImageIndex)
        .Stored(&TzmoPictureView::GetImageIndexStored);
    p.Add("KeepAspectRatio", &TzmoPictureView::KeepAspectRatio, &TzmoPictureView::KeepAspectRatio).Default(1);
    p.Add("Picture", &TzmoPictureView::GetPicture, &TzmoPictureView::SetPicture)
        .Stored(&TzmoPictureView::GetPictureStored);
    p.Add("Stretched", &TzmoPictureView::Stretched, &TzmoPictureView::Stretched).Default(1);
    p.Add("TagStr", &TzmoView::GetTagStr, &TzmoView::SetTagStr);
    p.Add("URL", &TzmoView::GetURL, &TzmoView::SetURL);
}

String TzmoPictureView::GetKindCaption() const
{
    return zmoResources()->Get(QStringLiteral("obPicture"));
}

void TzmoPictureView::PictureChange()
{
    // Passing the current setting back in applies the size of the new graphic when AutoSize is on
    // and does nothing when it is off.
    SetAutoSize(FAutoSize);
    PictureChanged = true;
}

void TzmoPictureView::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    const TGraphic* graphic = FPicture->GetGraphic();
    // The size is taken over just when there is a graphic with content; turning AutoSize off or
    // emptying the picture leaves the view as large as it was.
    if (Value && graphic && !graphic->GetEmpty()) {
        SetWidthField(graphic->GetWidth());
        SetHeightField(graphic->GetHeight());
    }
}

String TzmoPictureView::Diff(const TzmoComponent* Source) const
{
    TzmoReport* report = Report();
    // A changed picture is handed to the preview pages once and the flag cleared, so later calls
    // with the same picture skip it. This comes before ImageIndex is written below, so that an
    // index set on the way gets into the text. Without a report or preview pages the flag stays
    // set for a later call.
    if (PictureChanged && report && report->PreviewPages()) {
        auto* self = const_cast<TzmoPictureView*>(this);
        report->PreviewPages()->AddPicture(self);
        self->PictureChanged = false;
    }
    String text = TzmoView::Diff(Source);
    text += QStringLiteral(" ImageIndex=\"%1\"").arg(ImageIndex);
    return text;
}

namespace {

// The graphic class of the data at the stream's position, by signature.
TGraphic* GraphicFor(const QByteArray& data)
{
    // The length tests guard the bytes read after them; 14 is the size of a bitmap file header.
    if (data.size() >= 14 && data.startsWith("BM"))
        return new TBitmap;
    if (data.size() >= 2 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8)
        return new TJPEGImage;
    if (TMetafile::HasSignature(data))
        return new TMetafile;
    // Bytes 2 and 3 as a little-endian number must be 0 or 1, as in 00 00 01 00. That is a weak
    // test which other formats could meet by chance, so it has to stay last.
    if (data.size() > 5 && (quint32(uchar(data[2])) | quint32(uchar(data[3])) << 8) < 2)
        return new TIcon;
    // Null stands for an unknown format; otherwise the caller owns the new graphic.
    return nullptr;
}

} // namespace

HRESULT TzmoPictureView::LoadPictureFromStream(TStream* Stream)
{
    Stream->SetPosition(0);
    const Int64 size = Stream->GetSize();
    // Image data may follow an 8-byte header: 1, 0, 0, 1 and the little-endian length of the rest.
    // In a stream of 1008 bytes the length must be 1000 for the header to be skipped. If anything
    // differs, the bytes belong to the image and reading starts again at 0.
    if (size >= 8) {
        unsigned char header[8];
        Stream->ReadBuffer(header, 8);
        const quint32 length = quint32(header[4]) | quint32(header[5]) << 8 | quint32(header[6]) << 16
            | quint32(header[7]) << 24;
        const bool blobHeader = header[0] == 1 && header[1] == 0 && header[2] == 0 && header[3] == 1
            && Int64(length) == size - 8;
        if (!blobHeader)
            Stream->SetPosition(0);
    }
    try {
        // ReadGraphicData moves the stream on, so the start is kept for the graphic to load itself
        // from the same place.
        const Int64 start = Stream->GetPosition();
        const QByteArray data = ReadGraphicData(Stream);
        // The local pointer frees this graphic on leaving the block, also when loading throws.
        std::unique_ptr<TGraphic> graphic(GraphicFor(data));
        if (graphic) {
            Stream->SetPosition(start);
            graphic->LoadFromStream(Stream);
            FPicture->SetGraphic(graphic.get());
            return S_OK;
        }
    } catch (const Exception&) {
    }
    // Reached for an unknown format as well as for a failed load. The earlier picture is dropped
    // in both cases, so it does not stay on show in place of the one that could not be read.
    FPicture->SetGraphic(nullptr);
    return E_INVALIDARG;
}

void TzmoPictureView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawBackground();
    TGraphic* graphic = FPicture->GetGraphic();
    const Integer pw = graphic ? graphic->GetWidth() : 0;
    const Integer ph = graphic ? graphic->GetHeight() : 0;
    // The size tests also keep the divisions by pw and ph below from meeting 0.
    if (graphic && !graphic->GetEmpty() && pw > 0 && ph > 0) {
        if (Stretched) {
            TRect target = Rect(X, Y, X1, Y1);
            // The smaller ratio decides, so the whole picture fits. One of 200 by 100 in a box of
            // 100 by 100 has kx = 0.5 and ky = 1, and the target becomes 100 by 50.
            if (KeepAspectRatio) {
                const Extended kx = Extended(DX) / pw;
                const Extended ky = Extended(DY) / ph;
                if (ky > kx)
                    target.Bottom = target.Top + R(ph * kx);
                else
                    target.Right = target.Left + R(pw * ky);
            }
            // Shares the space left over equally between both sides; in that example the target
            // moves down by 25.
            if (Center) {
                const Integer moveX = (X1 - target.Right) / 2;
                const Integer moveY = (Y1 - target.Bottom) / 2;
                target = Rect(target.Left + moveX, target.Top + moveY, target.Right + moveX, target.Bottom + moveY);
            }
            zmoStretchGraphic(Canvas, target, graphic, InPrinting);
        } else {
            const HDC dc = Canvas->GetHandle();
            // The unstretched picture may be larger than the view, so it is clipped to the box.
            // Saving and restoring the device context keeps the clip from cutting off the frame
            // and later drawing.
            const Integer saved = SaveDC(dc);
            IntersectClipRect(dc, X, Y, X1, Y1);
            const Integer w = R(ScaleX * pw);
            const Integer h = R(ScaleY * ph);
            TRect target = Rect(X, Y, X + w, Y + h);
            // For a picture larger than the box the shift is negative and its middle part shows: w
            // = 140 in DX = 100 moves it left by 20.
            if (Center) {
                const Integer moveX = (DX - w) / 2;
                const Integer moveY = (DY - h) / 2;
                target = Rect(X + moveX, Y + moveY, X + moveX + w, Y + moveY + h);
            }
            Canvas->StretchDraw(target, graphic);
            RestoreDC(dc, saved);
        }
    } else if (InDesigner && zmoResources()->ObjectImages()->Count() > 3) {
        // An empty picture gets a small icon in the designer so that it can be seen; the count is
        // tested because index 3 needs at least four images.
        zmoResources()->ObjectImages()->Draw(Canvas, X + 1, Y + 2, 3);
    }
    // Drawn last so that the picture does not cover the frame lines.
    DrawFrame();
}
