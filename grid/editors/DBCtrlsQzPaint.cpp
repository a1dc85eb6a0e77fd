// Edit painting: the image, the text the control paints itself in display
// mode, the required-field mark, the placeholder, the flat frame and the
// tooltip of a text too long for the edit.
#include "DBCtrlsQz.h"

#include <QScopeGuard>

namespace {

void FillFrame(HDC DC, const TRect& Rect, Integer SysColor)
{
    const HBRUSH brush = CreateSolidBrush(GetSysColor(SysColor));
    FrameRect(DC, Rect, brush);
    DeleteObject(brush);
}

// X of a text Width wide ending Margin before Right (right), centred
// before Right (centre), or at Margin (left).
Integer AlignedTextX(TAlignment Alignment, Integer Right, Integer Width, Integer Margin)
{
    switch (Alignment) {
    case taRightJustify: return Right - Width - Margin;
    case taCenter: return (Right - Width) / 2;
    default: return Margin;
    }
}

TAlignment Mirrored(TAlignment Alignment)
{
    switch (Alignment) {
    case taLeftJustify: return taRightJustify;
    case taRightJustify: return taLeftJustify;
    default: return taCenter;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TToolTipsWindow

TRect TToolTipsWindow::CalcHintRect(Integer MaxWidth, const String& Hint, void* Data)
{
    if (auto* font = static_cast<TFont*>(Data))
        GetCanvas()->SetFont(font);
    return THintWindow::CalcHintRect(MaxWidth, Hint, Data);
}

// ---------------------------------------------------------------------------
// Painting

TAlignment TCustomDBEditQz::PaintAlignment()
{
    return UseRightToLeftAlignment() ? Mirrored(GetAlignment()) : GetAlignment();
}

// A left-aligned, focused or word-wrapped edit shows its text through the
// window; otherwise the control paints the text itself.
bool TCustomDBEditQz::WindowShowsText()
{
    return (PaintAlignment() == taLeftJustify || FFocusedMode || FWordWrap) &&
           !ControlState().Contains(csPaintCopy);
}

TCustomMaskEdit::TEditPaintKind TCustomDBEditQz::EditPaintKind()
{
    return WindowShowsText() ? epkOverWidget : epkInsteadOfWidget;
}

void TCustomDBEditQz::PaintWindow(HDC DC)
{
    FCanvas->BeginPaint(DC);
    const auto done = qScopeGuard([this] { FCanvas->EndPaint(); });
    DrawEditImage();
    if (!WindowShowsText())
        PaintDisplayText();
    DrawRequiredState(FCanvas.get());
    if (PlaceholderShown())
        DrawPlaceholder();
}

void TCustomDBEditQz::DrawEditImage()
{
    TEditImageQz* image = GetEditImage();
    if (!image->GetVisible() || !image->GetImages() || image->GetImageIndex() < 0)
        return;
    TRect area = ImageRect();
    InflateRect(area, -2, -1);
    DrawImageCentered(FCanvas->GetHandle(), area, image->GetImages(), false, image->GetImageIndex());
}

TPoint TCustomDBEditQz::TextMargins()
{
    TRect formatting;
    Perform(EM_GETRECT, 0, LPARAM(&formatting));
    const Integer left = UseRightToLeftAlignment() ? GetClientWidth() - formatting.Right - FImageWidth
                                                   : formatting.Left - FImageWidth;
    const Integer top = GetBorderStyle() == bsNone ? 0 : GetCtl3D() ? 1 : 2;
    return Point(left, top);
}

TRect TCustomDBEditQz::PaintedTextRect()
{
    const Integer box = FButtonsBox->GetVisible() ? FButtonsBox->GetTotalWidth() : 0;
    const Integer width = GetClientWidth();
    const Integer height = GetClientHeight();
    if (!GetCtl3D() && GetBorderStyle() == bsSingle)
        return Rect(FImageWidth + 1, 1, width - box - 2, height - 1);
    return Rect(FImageWidth, 0, width - box - 1, height);
}

void TCustomDBEditQz::PaintDisplayText()
{
    TCanvas* canvas = FCanvas.get();
    canvas->SetFont(TControl::GetFont());
    if (!GetCtl3D() && GetBorderStyle() == bsSingle) {
        canvas->GetBrush()->SetColor(clWindowFrame);
        canvas->FrameRect(GetClientRect());
    }
    canvas->GetBrush()->SetColor(GetColor());
    if (!GetEnabled())
        canvas->GetFont()->SetColor(clGrayText);
    String text = GetDisplayText();
    if (IsPassword())
        text = String(text.length(), GetPasswordChar());
    const TRect rect = PaintedTextRect();
    const TPoint margins = TextMargins();
    const Integer x = AlignedTextX(PaintAlignment(), rect.Right, canvas->TextWidth(text), margins.X);
    canvas->TextRect(rect, x, margins.Y, text);
}

// The red dotted underline of an empty value that is required.
void TCustomDBEditQz::DrawRequiredState(TCanvas* Canvas)
{
    TFieldDataLinkQz* link = GetDataLink();
    bool draw = false;
    if (FHighlightRequired && link->GetActive()) {
        if (link->GetDataIndependent()) {
            draw = VarIsNull(GetValue()) || GetText().isEmpty();
        } else {
            TDataSet* dataSet = LinkedDataSet();
            TField* field = GetField();
            draw = dataSet && (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert) && field &&
                   field->GetRequired() && field->IsNull();
        }
    }
    if (OnCheckDrawRequiredState)
        OnCheckDrawRequiredState(this, draw);
    if (!draw)
        return;
    const TRect edit = GetEditRect();
    const Integer y = GetClientHeight() - 1;
    Canvas->GetPen()->SetColor(clRed);
    Canvas->GetPen()->SetStyle(psDot);
    Canvas->GetPen()->SetWidth(1);
    Canvas->MoveTo(edit.Left + 2, y);
    Canvas->LineTo(edit.Right - 3, y);
}

bool TCustomDBEditQz::PlaceholderShown()
{
    return !FEmptyDataInfo->GetText().isEmpty() && !Focused() && IsEmpty();
}

void TCustomDBEditQz::DrawPlaceholder()
{
    TCanvas* canvas = FCanvas.get();
    canvas->SetFont(FEmptyDataInfo->GetFont());
    canvas->GetBrush()->SetColor(GetColor());
    const String text = FEmptyDataInfo->GetText();
    TAlignment alignment = FEmptyDataInfo->GetAlignment();
    if (UseRightToLeftAlignment())
        alignment = Mirrored(alignment);
    const TRect edit = GetEditRect();
    const TPoint margins = TextMargins();
    const Integer x = AlignedTextX(alignment, edit.Right, canvas->TextWidth(text), margins.X);
    // The background already has the edit's colour; drawn transparent, the
    // text leaves the required mark under it visible.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextRect(edit, x, margins.Y, text);
    canvas->GetBrush()->SetStyle(bsSolid);
}

// The flat frame: a sunken outer ring while the border is shown, button
// face otherwise, and a button-face ring inside it.
void TCustomDBEditQz::PaintNonClient(HDC DC)
{
    if (!FlatFrame()) {
        TCustomMaskEdit::PaintNonClient(DC);
        return;
    }
    TRect frame = Rect(0, 0, GetWidth(), GetHeight());
    if (FBorderShown)
        DrawEdge(DC, frame, BDR_SUNKENOUTER, BF_RECT);
    else
        FillFrame(DC, frame, COLOR_BTNFACE);
    InflateRect(frame, -1, -1);
    FillFrame(DC, frame, COLOR_BTNFACE);
}

bool TCustomDBEditQz::FlatFrame()
{
    return NewStyleControls() && GetCtl3D() && GetBorderStyle() == bsSingle && FFlat && !ThemesEnabledQz();
}

// ---------------------------------------------------------------------------
// The tooltip of a long text

bool TCustomDBEditQz::TextFits()
{
    const TRect edit = GetEditRect();
    TRect needed = Rect(0, 0, std::max(1, edit.Width()), 0);
    UINT format = DT_CALCRECT | DT_NOPREFIX;
    if (FWordWrap)
        format |= DT_WORDBREAK;
    if (UseRightToLeftReading())
        format |= DT_RTLREADING;
    const HDC dc = GetDC(0);
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.SetFont(TControl::GetFont());
        DrawText(canvas.GetHandle(), GetText(), -1, needed, format);
        canvas.SetHandle(0);
    }
    ReleaseDC(0, dc);
    return needed.Width() <= edit.Width() - 2 && needed.Height() <= edit.Height();
}

// A clipped text shows whole under the edit in its font; a password is
// never shown, so a password edit asks for its normal hint.
void TCustomDBEditQz::CMHintShow(TMessageView& Message)
{
    auto& info = *reinterpret_cast<THintInfo*>(Message.Message.LParam);
    if (FTooltips && !IsPassword() && !TextFits()) {
        const TPoint origin = ClientToScreen(Point(0, 0));
        const TPoint offset = ClientOffset();
        info.HintStr = GetText();
        info.HintPos = Point(origin.X - offset.X, origin.Y - offset.Y + GetHeight());
        info.HintWindowClass = TToolTipsWindow::StaticClass();
        info.HintData = TControl::GetFont();
        return;
    }
    if (!FShowHint) {
        Message.Message.Result = 1;
        return;
    }
    TCustomMaskEdit::Dispatch(Message.Message);
}
