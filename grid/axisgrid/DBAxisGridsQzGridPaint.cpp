// Drawing helpers for the inside of the axis grid's data cells: text,
// pictures, edges, plain and gradient backgrounds, the
// selection highlight and the text of a cell's hint.
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzHelpers_p.h"

#include "Math.h"
#include "Themes.h"
#include "ToolCtrlsQz.h"

namespace {

// While it lives, the grid's mirrored canvas mapping is off and Rect is in
// device coordinates, so that what is drawn shows unmirrored at the
// mirrored place. Nothing changes when Pause is false or the canvas is not
// mirrored.
class TCanvasMirrorPause {
public:
    TCanvasMirrorPause(TCustomGridQz* Grid, TRect& Rect, bool Pause = true)
        : FGrid(Grid), FPaused(Pause && Grid->SuspendCanvasMirror(Rect))
    {
    }
    ~TCanvasMirrorPause()
    {
        if (FPaused)
            FGrid->ResumeCanvasMirror();
    }
    TCanvasMirrorPause(const TCanvasMirrorPause&) = delete;
    TCanvasMirrorPause& operator=(const TCanvasMirrorPause&) = delete;

private:
    TCustomGridQz* FGrid;
    bool FPaused;
};

} // namespace

void TCustomDBAxisGridQz::AdjustFrameRect(TRect& Rect, bool WidenRight, bool WidenBottom)
{
    if (WidenRight)
        Rect.Right += 2;
    if (WidenBottom)
        Rect.Bottom += 2;
}

bool TCustomDBAxisGridQz::GetStyleElementColors(TColor& Color1, TColor& Color2, TColor& Color3, TColor& Color4,
                                                Integer, Integer)
{
    Color1 = Color2 = Color3 = Color4 = clNoneQz;
    return IsCustomStyleElementColors();
}

void TCustomDBAxisGridQz::GetStyleFillColors(TColor& Color1, TColor& Color2, bool, bool)
{
    TColor color3 = clNoneQz;
    TColor color4 = clNoneQz;
    GetStyleElementColors(Color1, Color2, color3, color4, 3, 0);
}

// A selected cell of the focused grid: the highlight colours in the classic
// selection look, else the button face.
bool TCustomDBAxisGridQz::HighlightCell(Integer, Integer, TFont* AFont, TColor& Background, TGridDrawState State)
{
    if (CustomStyleActiveQz() || !Focused() || !State.Contains(gdSelected))
        return false;
    if (ContainsFocus() && !UseThemedSelection(State)) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

// Style 1 with themes on is the theme's header item over the filled
// rectangle; style 3 is a vertical gradient down to the brush colour; the
// others fill with the brush.
void TCustomDBAxisGridQz::DrawThemedElement(Integer Style, const TRect& Rect, TColor Color, bool, bool,
                                            const TRect& OuterRect, bool Pressed, bool Hot)
{
    TCanvas* canvas = GetCanvas();
    if (Style == 1 && ThemeServices()->ThemesEnabled()) {
        canvas->FillRect(IsRectEmpty(OuterRect) ? Rect : OuterRect);
        ThemeServices()->DrawElement(canvas->GetHandle(), teHeaderItem, Pressed || Hot ? tsPressed : tsNormal, Rect,
                                     OuterRect);
        return;
    }
    if (Style != 3) {
        canvas->FillRect(Rect);
        return;
    }
    TColor top = Color;
    TColor bottom = canvas->GetBrush()->GetColor();
    if (IsCustomStyleElementColors())
        GetStyleFillColors(top, bottom, Pressed, Hot);
    else if (Pressed)
        top = BlendColors(bottom, clWindow, 127);
    else if (Color == clDefault)
        top = ColorToGray(BlendColors(bottom, GetColor(), 240));
    FillGradientVert(canvas, Rect, top, bottom);
}

void TCustomDBAxisGridQz::DrawCellButtonFace(const TRect& Rect, bool Highlighted, TAxisColCellParamsQz*, bool Themed)
{
    DrawThemedElement(Themed ? 1 : GetCellButtonStyle(), Rect, clDefault, false, false, Rect, Highlighted, false);
}

bool TCustomDBAxisGridQz::UseRightToLeftReading() const
{
    return SysLocale.MiddleEast && GetBiDiMode() != bdLeftToRight;
}

// Right to left the text is written in device coordinates, and a bar that
// reads right to left swaps the sides of its alignment and margins.
void TCustomDBAxisGridQz::DrawCellText(TAxisBarQz* Bar, bool Fill, bool SingleLine, Integer LeftMargin,
                                       Integer RightMargin, bool EndEllipsis, bool WordWrap, TTextLayout Layout,
                                       TAlignment Alignment, const String& Text, Integer DX, Integer DY,
                                       const TRect& Rect)
{
    TRect r = Rect;
    const TCanvasMirrorPause unmirrored(this, r);
    const bool rightToLeft = Bar ? Bar->UseRightToLeftReading() : UseRightToLeftReading();
    if (rightToLeft) {
        if (Alignment == taLeftJustify)
            Alignment = taRightJustify;
        else if (Alignment == taRightJustify)
            Alignment = taLeftJustify;
        std::swap(LeftMargin, RightMargin);
    }
    WriteCellText(GetCanvas(), r, Fill, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin,
                  RightMargin, rightToLeft, SingleLine);
}

void TCustomDBAxisGridQz::DrawImageListCell(TCanvas* Canvas, TCustomImageList* ImageList, TGraphic* Graphic,
                                            const TRect& Rect, TAlignment Alignment, Integer DX, Integer ImageIndex)
{
    TRect r = Rect;
    const TCanvasMirrorPause unmirrored(this, r, Canvas == GetCanvas());
    DrawClippedImage(ImageList, Graphic, Canvas, r, Alignment, DX, ImageIndex, r);
}

// Raised (or sunken) inner edges; a flat cell gets a line in the brush
// colour at the bottom (and right) and the edge only at the left and top.
void TCustomDBAxisGridQz::DrawCellEdges(TCanvas* Canvas, const TRect& Rect, bool Flat, bool RightBottom,
                                        bool LeftTop, bool Sunken)
{
    const UINT edge = Sunken ? BDR_SUNKENINNER : BDR_RAISEDINNER;
    TRect r = Rect;
    const bool rightToLeft = UseRightToLeftAlignment();
    const TCanvasMirrorPause unmirrored(this, r, rightToLeft);
    const UINT start = rightToLeft ? BF_RIGHT : BF_LEFT;
    const UINT end = rightToLeft ? BF_LEFT : BF_RIGHT;
    const UINT leadingSides = BF_TOP | (LeftTop ? start : 0);
    const UINT trailingSides = BF_BOTTOM | (RightBottom ? end : 0);
    const HDC dc = Canvas->GetHandle();
    if (!Flat) {
        if (LeftTop && RightBottom) {
            DrawEdge(dc, r, edge, BF_RECT);
        } else {
            TRect leading = r;
            DrawEdge(dc, leading, edge, leadingSides);
            DrawEdge(dc, r, edge, trailingSides);
        }
        return;
    }
    Canvas->GetPen()->SetColor(Canvas->GetBrush()->GetColor());
    const Integer side = rightToLeft ? r.Left : r.Right - 1;
    std::vector<TPoint> line{Point(rightToLeft ? r.Right - 1 : r.Left, r.Bottom - 1), Point(side, r.Bottom - 1)};
    if (RightBottom)
        line.push_back(Point(side, r.Top - 1));
    Canvas->Polyline(line);
    DrawEdge(dc, r, edge, leadingSides);
}

// The picture of a graphic blob, kept in proportion and centred (right to
// left unmirrored at the mirrored place); without DrawGraphicData the
// field's display text.
void TCustomDBAxisGridQz::DrawGraphicCell(TField* Field, const TRect& Rect, bool Fill, TColor Color)
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(Color);
    auto centredText = [&](const String& Text) {
        canvas->GetFont()->Assign(GetFont());
        WriteCellText(canvas, Rect, Fill, 0, 0, Text, taCenter, tlCenter, false, false, 0, 0, false, true);
    };
    if (!FDrawGraphicData) {
        centredText(Field ? Field->GetDisplayText() : String());
        return;
    }
    std::unique_ptr<TPicture> picture;
    try {
        picture.reset(LoadBlobPicture(Field));
    } catch (const EInvalidGraphic& e) {
        centredText(e.Message() + " - Incorrect image format.");
        return;
    }
    if (Fill)
        canvas->FillRect(Rect);
    Integer width = picture->GetWidth();
    Integer height = picture->GetHeight();
    if (width <= 0 || height <= 0)
        return;
    if (width > Rect.Width() || height > Rect.Height()) {
        const double x = double(width) / Rect.Width();
        const double y = double(height) / Rect.Height();
        if (x > y) {
            height = Integer(Round(height / x));
            width = Rect.Width();
        } else {
            width = Integer(Round(width / y));
            height = Rect.Height();
        }
    }
    TRect target = Bounds(Rect.Left + (Rect.Width() - width) / 2, Rect.Top + (Rect.Height() - height) / 2, width,
                          height);
    const TCanvasMirrorPause unmirrored(this, target);
    canvas->StretchDraw(target, picture->GetGraphic());
}

// Image-list and check-box cells show the pick-list entry of their state.
String TCustomDBAxisGridQz::GetCellHintText(TAxisBarQz* Bar)
{
    const Integer kind = Bar->GetCellKind();
    if (kind != 4 && kind != 5)
        return Bar->GetField() ? Bar->GetPickListText() : String();
    Integer index = -1;
    if (kind == 5)
        index = Bar->GetCheckboxState();
    else if (TField* field = Bar->GetField())
        index = Bar->GetKeyList()->IndexOf(field->GetText());
    TStrings* pickList = Bar->GetPickList();
    return index >= 0 && index < pickList->GetCount() ? pickList->GetStrings(index) : String();
}
