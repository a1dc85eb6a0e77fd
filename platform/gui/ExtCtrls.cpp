// Panels, bevels, shapes, images and paint boxes.
#include "ExtCtrls.h"

// ---------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomFramedControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
    SetBevelOuter(bvRaised);
}

void TCustomPanel::PublishProperties(TPropPublisher& p)
{
    p.Add("Alignment", &TCustomPanel::GetAlignment, &TCustomPanel::SetAlignment).Default(taCenter);
    p.Add("Caption", &TCustomPanel::GetCaption, &TCustomPanel::SetCaption);
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    // An unchanged value causes no repaint; the setters of the bevel and the shape do the same.
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::Paint()
{
    // The bevels come first, because the caption is laid out in the rectangle they leave.
    const TRect inside = PaintBevels(GetClientRect());
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(GetFont());
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX draws an ampersand in the
    // caption as it is.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    flags |= FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
    TRect r = inside;
    DrawText(canvas->GetHandle(), GetCaption(), -1, r, flags);
}

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 50, 50);
}

void TBevel::PublishProperties(TPropPublisher& p)
{
    p.Add("Shape", &TBevel::GetShape, &TBevel::SetShape).Default(bsBox);
    p.Add("Style", &TBevel::GetStyle, &TBevel::SetStyle).Default(bsLowered);
}

void TBevel::SetShape(TBevelShape Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint()
{
    HDC dc = GetCanvas()->GetHandle();
    TRect r = GetClientRect();
    // A box has a single edge; frames and lines use the double EDGE_ styles. Style changes only
    // the box and the frame, as the lines are etched either way.
    const UINT single = FStyle == bsLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
    switch (FShape) {
    case bsBox: DrawEdge(dc, r, single, BF_RECT); break;
    case bsFrame: DrawEdge(dc, r, FStyle == bsLowered ? EDGE_ETCHED : EDGE_BUMP, BF_RECT); break;
    case bsTopLine: DrawEdge(dc, r, EDGE_ETCHED, BF_TOP); break;
    // The line is the top edge of a strip two pixels high at the bottom: with a height of 50 it
    // starts at 48. The right line does the same with the left edge.
    case bsBottomLine: r.Top = r.Bottom - 2; DrawEdge(dc, r, EDGE_ETCHED, BF_TOP); break;
    case bsLeftLine: DrawEdge(dc, r, EDGE_ETCHED, BF_LEFT); break;
    case bsRightLine: r.Left = r.Right - 2; DrawEdge(dc, r, EDGE_ETCHED, BF_LEFT); break;
    case bsSpacer: break;
    }
}

// ---------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    SetBounds(0, 0, 65, 65);
    // Callers can change the pen and brush in place through GetPen and GetBrush, without a setter
    // of the shape; these handlers bring the repaint.
    FPen->OnChange = [this](TObject*) { Invalidate(); };
    FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::PublishProperties(TPropPublisher& p)
{
    p.Add("Brush", &TShape::GetBrush, &TShape::SetBrush);
    p.Add("Pen", &TShape::GetPen, &TShape::SetPen);
    p.Add("Shape", &TShape::GetShape, &TShape::SetShape).Default(stRectangle);
}

void TShape::SetShape(TShapeType Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
}

// The pen's width stays inside the bounds; square kinds use the shorter
// side, centred.
void TShape::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->SetPen(FPen.get());
    canvas->SetBrush(FBrush.get());
    // The outline runs along the middle of the pen, so the figure starts half a pen width inside.
    // With a width of 65 and a pen of 3, x is 1 and w is 63: the outline's middle runs from 1 to
    // 63 and its ink covers 0 to 64.
    const Integer half = FPen->GetWidth() / 2;
    Integer x = half, y = half;
    Integer w = GetWidth() - FPen->GetWidth() + 1;
    Integer h = GetHeight() - FPen->GetWidth() + 1;
    // A pen of width 0 still draws one pixel. The formula above would give 66 for a width of 65,
    // one too many, so it is brought back to the result for width 1.
    if (FPen->GetWidth() == 0) {
        --w;
        --h;
    }
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        // With w = 100 and h = 60 the side is 60 and x moves right by 20.
        const Integer side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare: canvas->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: canvas->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: canvas->Ellipse(x, y, x + w, y + h); break;
    }
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    SetBounds(0, 0, 105, 105);
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage()
{
    // The picture is destroyed after this body has run; a change notice from it then would reach
    // an image that is already gone.
    FPicture->OnChange = nullptr;
}

void TImage::PublishProperties(TPropPublisher& p)
{
    p.Add("AutoSize", &TImage::GetAutoSize, &TImage::SetAutoSize).Default(false);
    p.Add("Center", &TImage::GetCenter, &TImage::SetCenter).Default(false);
    p.Add("Picture", &TImage::GetPicture, &TImage::SetPicture);
    p.Add("Proportional", &TImage::GetProportional, &TImage::SetProportional).Default(false);
    p.Add("Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false);
    p.Add("Transparent", &TImage::GetTransparent, &TImage::SetTransparent).Default(false);
}

void TImage::PictureChanged()
{
    // An empty picture leaves the bounds alone, so the control does not shrink to nothing.
    if (FAutoSize && FPicture->GetWidth() > 0 && FPicture->GetHeight() > 0)
        SetBounds(GetLeft(), GetTop(), FPicture->GetWidth(), FPicture->GetHeight());
    // The picture may hold a new graphic by now, so the flag is handed over at every change.
    if (TGraphic* graphic = FPicture->GetGraphic())
        graphic->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    if (FCenter == Value)
        return;
    FCenter = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    if (FProportional == Value)
        return;
    FProportional = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    // There is no test for an equal value here or in SetAutoSize: setting the same value again
    // applies it to the picture once more. Switching AutoSize off keeps the size reached.
    FTransparent = Value;
    PictureChanged();
}

void TImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    PictureChanged();
}

// Stretch fills the client area; Proportional scales to fit keeping the
// aspect (a smaller picture grows only with Stretch); Center centres.
TRect TImage::DestRect() const
{
    Integer w = FPicture->GetWidth();
    Integer h = FPicture->GetHeight();
    const Integer cw = GetClientWidth();
    const Integer ch = GetClientHeight();
    // This also keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0)
        return Rect(0, 0, 0, 0);
    // Proportional wins over Stretch when both are set. A picture that already fits, without
    // Stretch, falls through and keeps its own size.
    if (FProportional && (FStretch || w > cw || h > ch)) {
        // Compares cw / w with ch / h by cross-multiplying, in 64 bits so that the products do not
        // overflow. A 400 x 200 picture in a 100 x 100 area gives 20000 <= 40000: the width is the
        // tighter side, and the result is 100 x 50.
        if (Int64(cw) * h <= Int64(ch) * w) {
            h = Integer(Int64(h) * cw / w);
            w = cw;
        } else {
            w = Integer(Int64(w) * ch / h);
            h = ch;
        }
    } else if (FStretch) {
        w = cw;
        h = ch;
    }
    TRect r = Rect(0, 0, w, h);
    // The offsets turn negative for a picture larger than the area: a width of 300 in 100 starts
    // at -100, which cuts both sides equally.
    if (FCenter)
        r = Bounds((cw - w) / 2, (ch - h) / 2, w, h);
    return r;
}

void TImage::Paint()
{
    if (TGraphic* graphic = FPicture->GetGraphic())
        GetCanvas()->StretchDraw(DestRect(), graphic);
}

// ---------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::PublishProperties(TPropPublisher& p)
{
    p.Event("OnPaint", "TNotifyEvent", &TPaintBox::OnPaint);
}

void TPaintBox::Paint()
{
    TCanvas* canvas = GetCanvas();
    // Font and brush colour are set again for every paint, so what an earlier handler left in them
    // does not carry over. The box itself is not filled here.
    canvas->SetFont(GetFont());
    canvas->GetBrush()->SetColor(GetColor());
    if (OnPaint)
        OnPaint(this);
}
