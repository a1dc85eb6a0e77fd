// The axis grid's own composition of a data cell: frame, highlight, image,
// text, check box or picture, then the in-cell edit buttons (blended
// through one shared bitmap when transparent) and the edges; and the
// position and text of a data cell's hint.
#include "DBAxisGridsQzGrid.h"
#include "DBAxisGridsQzHelpers_p.h"

#include "Math.h"
#include "ToolCtrlsQz.h"
#include "WinGdiBlend.h"

#include <QScopeGuard>

namespace {

// Paints one data cell in layers and works out the hint for a cell. The cell rectangle is narrowed
// step by step, first for the 3D edge and then for the main button, while the untouched rectangle
// is kept for the buttons and the outer edges. A flag saying whether the background is already
// painted travels with the drawing so that no layer fills over an earlier one. Transparent buttons
// are painted into the bitmap held here and blended back at the same coordinates. The hint code
// measures the text again with the cell's font and parameters.
std::unique_ptr<TBitmap> SharedButtonBitmap;

// The picture of the main button by the bar's editing style.
TEditButtonStyleQz MainButtonStyle(TAxisEditStyleQz Style)
{
    // Styles without a case of their own, aesSimple among them, end at the drop-down picture.
    switch (Style) {
    case aesEllipsis: return ebsEllipsisQz;
    case aesUpDown: return ebsUpDownQz;
    case aesAltUpDown: return ebsAltUpDownQz;
    case aesAltDropDown: return ebsAltDropDownQz;
    default: return ebsDropDownQz;
    }
}

TRect IntersectedRect(const TRect& A, const TRect& B)
{
    TRect r;
    IntersectRect(r, A, B);
    return r;
}

} // namespace

// The bitmap only grows, each side by itself: after requests for 800 x 600 and 400 x 900 it is 800
// x 900. It stays owned here and keeps the pixels of earlier drawing, so a caller must paint the
// area it is going to read.
TBitmap* GetSharedButtonBitmap(Integer Width, Integer Height)
{
    if (!SharedButtonBitmap)
        SharedButtonBitmap = std::make_unique<TBitmap>();
    TBitmap* bitmap = SharedButtonBitmap.get();
    if (bitmap->GetWidth() < Width || bitmap->GetHeight() < Height)
        bitmap->SetSize(std::max(bitmap->GetWidth(), Width), std::max(bitmap->GetHeight(), Height));
    return bitmap;
}

// Pointers handed out earlier are invalid after this; the next request creates a new bitmap.
void FreeSharedButtonBitmap() { SharedButtonBitmap.reset(); }

// ---------------------------------------------------------------------------
// Cell composition

bool TCustomDBAxisGridQz::DrawDataCellContent(Integer ACol, Integer ARow, Integer DataCol, Integer DataRow,
                                              TAxisColCellParamsQz* Params, const TRect& ARect, TAxisBarQz* Bar)
{
    TCanvas* canvas = GetCanvas();
    const bool themed = Params->ThemedCell;
    const bool flat = GetFlat();
    bool is3D = IsDrawCell3D(ACol, ARow, Params->State, ARect);
    // A blank cell also counts as 3D when the fixed cells are; DrawCell3DFrame repeats this test,
    // so the two must change together.
    if (Params->Blank && !is3D)
        is3D = IsFixed3D();
    const TRect fullRect = ARect;
    TRect rect = ARect;
    Integer margin = 0;
    Integer inset = 0;
    GetDataCellTextMargins(Bar, ARow, is3D, margin, inset);
    if (is3D)
        Inset3DCellRect(rect, themed);
    // One pixel only in the flat look without themes, the same case in which PaintEditButtonFace
    // puts a separator at the left of a button.
    const Integer onePixel = flat && !ThemesEnabledQz() ? 1 : 0;

    const bool showButtons = !Params->Blank && ShowEditButtonsInCell(Bar, ACol, ARow);
    const TAxisEditStyleQz mainKind = showButtons ? Bar->GetBarEditStyle() : aesSimple;
    // The button's width is taken off before anything is painted, so the content ends where
    // DrawCellEditButtons starts its first slot.
    if (showButtons)
        rect.Right -= Bar->GetMainEditButtonWidth();

    // This comes before HighlightCell, which is handed the background and so has to start from the
    // fixed colour.
    if (Params->Blank && !Params->SuppressActiveCellColors)
        Params->Background = GetFixedColor();
    const bool activeCell =
        ARow == GetRow() && (ACol == GetCol() || GetOptions().Contains(goRowSelect));
    // For the active cell with suppressed colours HighlightCell is not called at all, so it cannot
    // touch the font, background or state.
    const bool highlighted = !(Params->SuppressActiveCellColors && activeCell) &&
                             HighlightCell(DataCol, DataRow, Params->Font, Params->Background, Params->State);
    // The flag stays in Params after the return, and it also makes DrawCell3DFrame below skip the
    // themed frame.
    if (highlighted)
        Params->State.Include(gdSelected);

    // The brush is set after the highlight has settled the background, because the later fills use
    // whatever colour the brush holds.
    canvas->GetBrush()->SetColor(Params->Background);
    bool result = DrawCell3DFrame(ACol, ARow, DataCol, DataRow, Params, rect, Bar);
    // No fill is needed when the frame has covered the cell, or when the visible grid background
    // already has the cell's colour.
    bool filled = result || (IsBackgroundVisible() && Params->Background == GetColor());

    // Without default drawing only the content is left out; the frame, buttons and edges are still
    // painted.
    if (!Params->Blank && GetDefaultDrawing() && !IsRectEmpty(rect))
        DrawCellInside(ACol, ARow, Params, themed ? fullRect : rect, rect, margin, inset, highlighted, filled, Bar);

    if (showButtons)
        DrawCellEditButtons(ACol, ARow, Params, fullRect, rect, is3D, onePixel, mainKind, Bar);

    if (Params->Blank) {
        DrawCellButtonFace(rect, highlighted, Params, themed);
        result = true;
    }
    if (is3D && !themed) {
        // The edges go on last and on the full rectangle, into the border that Inset3DCellRect
        // kept free of content.
        DrawCellEdges(canvas, fullRect, flat, !(flat && ThemesEnabledQz()), true, false);
        result = true;
    }
    // True means that a themed frame, a blank cell's face or 3D edges were painted; an ordinary
    // flat cell with content gives false.
    return result;
}

void TCustomDBAxisGridQz::Inset3DCellRect(TRect& Rect, bool Themed)
{
    if (Themed) {
        AdjustFrameRect(Rect, true, true);
    } else if (GetFlat()) {
        // The flat look gives up only the left and top pixel: 0, 0, 100, 20 becomes 1, 1, 100, 20,
        // while the other branch gives 1, 1, 99, 19.
        ++Rect.Left;
        ++Rect.Top;
    } else {
        InflateRect(Rect, -1, -1);
    }
}

void TCustomDBAxisGridQz::GetDataCellTextMargins(TAxisBarQz* Bar, Integer, bool Is3D, Integer& Horz, Integer& Vert)
{
    // A 3D cell has already lost a pixel to its edge, so the margin is one less. A frame inset of
    // 3 gives Vert 2 and Horz 2 in 3D, and Horz 1 when also flat; a Horz of 0 is not reduced
    // further.
    Vert = Bar->GetFrameInset() - (Is3D ? 1 : 0);
    Horz = std::min(Vert, 2);
    if (GetFlat() && Horz > 0)
        --Horz;
}

// Steps a to f of a cell that is not blank: themed highlight, the image
// beside the text, then the content of the cell kind.
void TCustomDBAxisGridQz::DrawCellInside(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params,
                                         const TRect& TextRect, TRect& Rect, Integer Margin, Integer Inset,
                                         bool Highlighted, bool Filled, TAxisBarQz* Bar)
{
    TCanvas* canvas = GetCanvas();
    // Fills with the current brush unless the cell is already covered, and records it, so later
    // steps can call it freely. Only this method's copy of Filled changes.
    auto fillOnce = [&](const TRect& r) {
        if (!Filled)
            canvas->FillRect(r);
        Filled = true;
    };
    if (Highlighted && UseThemedSelection(Params->State)) {
        // The fill must come before the themed highlight, or the content's own fill would wipe the
        // highlight out.
        fillOnce(Rect);
        DrawThemedCellHighlight(ACol, ARow, Params->State, Rect);
    }
    TCustomImageList* images = Bar->GetImageList();
    if (images && Bar->GetShowImageAndText()) {
        // With images 16 wide and Rect.Left at 10, the strip runs from 10 to 30 and the remaining
        // content starts at 31.
        const TRect imageRect{Rect.Left, Rect.Top, Rect.Left + images->GetWidth() + 4, Rect.Bottom};
        if (!Filled) {
            // The strip takes the bar's colour, not the cell's. Filled stays false because the
            // rest of the cell is still unpainted, and the brush is set back below for that later
            // fill.
            canvas->GetBrush()->SetColor(Bar->GetColor());
            canvas->FillRect(imageRect);
        }
        DrawImageListCell(canvas, images, nullptr, imageRect, taCenter, 0, Params->ImageIndex);
        canvas->GetBrush()->SetColor(Params->Background);
        Rect.Left = imageRect.Right + 1;
    }
    switch (Bar->GetCellKind()) {
    case 0: case 1: case 2: case 3: case 7: {
        const TRect textRect = Params->ThemedCell ? TextRect : Rect;
        const bool wrap = Bar->GetWordWrap() && Bar->CanWordWrap(Rect.Height());
        DrawCellText(Bar, !Filled, !wrap, 0, 0, Bar->GetEndEllipsis(), wrap, Bar->GetLayout(), Params->Alignment,
                     Params->Text, Margin, Inset, textRect);
        // The highlights are given the same margins, alignment, wrapping and rectangle as the text
        // above; a change to one call has to be made in the other.
        DrawCellTextHighlights(Bar, Params->Text, Margin, Inset, Params->Alignment, wrap, textRect);
        break;
    }
    case 4:
        fillOnce(Rect);
        if (images)
            DrawImageListCell(canvas, images, nullptr, Rect, taCenter, 0, Params->ImageIndex);
        break;
    case 5: {
        fillOnce(Rect);
        const TSize box = DefaultCheckBoxSizeQz();
        TRect r = Rect;
        // Each direction is centred only if the box fits: a width of 50 and a box of 13 give an
        // offset of 25 - 6 = 19. Otherwise the cell's own extent is kept, so the box does not
        // leave the cell.
        if (Rect.Width() >= box.cx) {
            r.Left = Rect.Left + (Rect.Width() / 2 - box.cx / 2);
            r.Right = r.Left + box.cx;
        }
        if (Rect.Height() >= box.cy) {
            r.Top = Rect.Top + (Rect.Height() / 2 - box.cy / 2);
            r.Bottom = r.Top + box.cy;
        }
        DrawCheckBox(canvas, r, Params->CheckboxState, true, GetFlat(), canvas->GetBrush()->GetColor());
        break;
    }
    case 6:
        DrawGraphicCell(Bar->GetField(), Rect, !Filled, canvas->GetBrush()->GetColor());
        break;
    default:
        break;
    }
}

// The main button at the right of the text area, then the visible extra
// buttons, each hot under the mouse and pressed while held; the strip
// below buttons lower than the cell is filled.
void TCustomDBAxisGridQz::DrawCellEditButtons(Integer ACol, Integer ARow, TAxisColCellParamsQz* Params,
                                              const TRect& FullRect, const TRect& Rect, bool Is3D, Integer OnePixel,
                                              TAxisEditStyleQz MainKind, TAxisBarQz* Bar)
{
    TCanvas* canvas = GetCanvas();
    const Integer transparency = GetEditButtonTransparency(ACol, ARow, Params, FullRect);
    const TColor color = Params->Background;
    const bool flat = GetFlat();
    const bool linkActive = GetDataLink()->GetActive();
    const Integer bottom = FullRect.Top + CellEditButtonsHeight(Bar, FullRect.Height());
    // The pressed state is asked for the cell named here, not directly for ACol and ARow.
    const TGridCoord named = EditButtonCellOf(Bar, ACol, ARow);
    const bool fillBeside = flat && Is3D && !ThemesEnabledQz();
    auto fillLeftOf = [&](const TRect& Button) {
        canvas->GetBrush()->SetColor(color);
        // Covers the single pixel column left of a button over the full cell height.
        canvas->FillRect(TRect{Button.Left - 1, FullRect.Top, Button.Left, FullRect.Bottom});
    };
    Integer left = Rect.Right;
    for (const TCellEditButtonSlotQz& slot : CellEditButtonSlots(Bar, MainKind != aesSimple, flat, OnePixel)) {
        TRect r{left, FullRect.Top, left + slot.Width, bottom};
        // The position advances before any branch, from the unshifted edge: with Rect.Right at 80
        // and widths 16 and 12 the slots are 80 to 96 and 96 to 108. A slot without a button
        // object is the main button.
        left += slot.Width;
        if (TEditButtonQz* button = slot.Button) {
            if (fillBeside && FillsBesideEveryEditButton())
                fillLeftOf(r);
            TEditButtonImagesQz* images = button->GetImages();
            DrawEditButton(Bar, canvas, images->GetIndexForState(ebisNormalQz),
                           images->GetImagesForState(ebisNormalQz), transparency, button->GetGlyph(), color,
                           linkActive, flat, IsMouseInRect(r),
                           IsCellEditButtonPressed(named.Col, named.Row, slot.Part), FullRect, r, button->GetStyle());
            continue;
        }
        // Makes up for the 3D inset. In the non-flat look a cell ending at 100 was inset to 99, so
        // a 16 wide button at 83 to 99 moves to 84 to 100. The row it gains above the cell is cut
        // off by the clip to FullRect.
        if (Is3D)
            OffsetRect(r, 1, -1);
        if (fillBeside)
            fillLeftOf(r);
        DrawEditButton(Bar, canvas, -1, nullptr, transparency, nullptr, color, linkActive, flat, IsMouseInRect(r),
                       IsCellEditButtonPressed(named.Col, named.Row, slot.Part), FullRect, r,
                       MainButtonStyle(MainKind));
    }
    // The second test skips the fill when no slot took up any width.
    if (bottom < FullRect.Bottom && left > Rect.Right) {
        canvas->GetBrush()->SetColor(color);
        canvas->FillRect(TRect{Rect.Right, bottom, left, FullRect.Bottom});
    }
}

bool TCustomDBAxisGridQz::DrawCell3DFrame(Integer ACol, Integer ARow, Integer, Integer, TAxisColCellParamsQz* Params,
                                          const TRect& Rect, TAxisBarQz*)
{
    const bool is3D = IsDrawCell3D(ACol, ARow, Params->State, Rect) || (Params->Blank && IsFixed3D());
    const bool themedLook = Params->ThemedCell || (GetFlat() && ThemesEnabledQz());
    // False tells the caller that nothing was painted, so the background is still to be filled and
    // classic edges are drawn at the end.
    if (!is3D || Params->State.Contains(gdSelected) || !themedLook)
        return false;
    DrawThemedElement(Params->ThemedCell ? 1 : GetCellButtonStyle(), Rect, clDefault, false, false, TRect(),
                      Params->State.Contains(gdSelected), false);
    return true;
}

void TCustomDBAxisGridQz::DrawCheckBox(TCanvas* Canvas, const TRect& Rect, Integer CheckState, bool Enabled,
                                       bool Flat, TColor Color)
{
    // Enabled goes where the edit buttons pass the data link's activity, and the last argument, 0
    // for them, carries the check state.
    DrawButtonControl(Canvas, Rect, Color, bdkCheckBoxQz, 0, Flat, false, Enabled, CheckState);
}

// ---------------------------------------------------------------------------
// Edit buttons

void TCustomDBAxisGridQz::DrawEditButton(TAxisBarQz*, TCanvas* Canvas, Integer ImageIndex,
                                         TCustomImageList* ImageList, Integer Transparency, TBitmap* Glyph,
                                         TColor Color, bool DataLinkActive, bool Flat, bool Hot, bool Pressed,
                                         const TRect& ClipRect, const TRect& ButtonRect,
                                         TEditButtonStyleQz ButtonStyle)
{
    TRect button = ButtonRect;
    TRect clip = ClipRect;
    // Mirroring is suspended only for the grid's own canvas in right-to-left alignment. The tests
    // before it must stay first, since the guard below resumes mirroring only when this whole
    // condition was true.
    const bool mirrored = Canvas == GetCanvas() && UseRightToLeftAlignment() && SuspendCanvasMirror(button);
    if (mirrored) {
        const Integer width = GetClientWidth();
        // The clip has to follow the button into unmirrored coordinates: in a client width of 400,
        // 10 to 110 becomes 290 to 390.
        clip = TRect{width - ClipRect.Right, ClipRect.Top, width - ClipRect.Left, ClipRect.Bottom};
    }
    const auto resume = qScopeGuard([this, mirrored] {
        if (mirrored)
            ResumeCanvasMirror();
    });
    const TRect visible = IntersectedRect(button, clip);
    TCanvas* target = Canvas;
    if (Transparency > 0) {
        // The bitmap is at least as large as the grid, so the button is painted there at its grid
        // coordinates. The real canvas first gets the cell colour, which then shows through the
        // blend.
        target = GetSharedButtonBitmap(GetWidth(), GetHeight())->GetCanvas();
        Canvas->GetBrush()->SetColor(Color);
        Canvas->FillRect(visible);
    }
    TSavedClipQz savedClip;
    const bool clipped = !EqualRect(visible, button);
    if (clipped)
        PushClipRect(target, clip, savedClip);
    PaintEditButtonFace(target, button, ImageIndex, ImageList, Glyph, Color, DataLinkActive, Flat, Hot, Pressed,
                        ButtonStyle);
    // The clip is taken off before the blend, as the target may be the shared bitmap that the next
    // button also uses.
    if (clipped)
        PopClipRect(target, savedClip);
    if (Transparency > 0 && !IsRectEmpty(visible)) {
        BLENDFUNCTION blend;
        // Turns percent of transparency into opacity from 0 to 255: 40 gives 60 * 2.55 = 153.
        blend.SourceConstantAlpha = Byte(Round((100 - Transparency) * 2.55));
        AlphaBlend(Canvas->GetHandle(), visible.Left, visible.Top, visible.Width(), visible.Height(),
                   target->GetHandle(), visible.Left, visible.Top, visible.Width(), visible.Height(), blend);
    }
}

// Steps 3 and 5 of a button: the flat separator, then a glyph face with its
// image or the picture of the style.
void TCustomDBAxisGridQz::PaintEditButtonFace(TCanvas* Canvas, TRect Rect, Integer ImageIndex,
                                              TCustomImageList* ImageList, TBitmap* Glyph, TColor Color,
                                              bool DataLinkActive, bool Flat, bool Hot, bool Pressed,
                                              TEditButtonStyleQz ButtonStyle)
{
    const bool themes = ThemesEnabledQz();
    if (Flat && !themes) {
        Canvas->GetBrush()->SetColor(Hot ? clBtnFace : Color);
        Canvas->FillRect(TRect{Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom});
        // The separator column is excluded from the face; Rect is a copy, so the caller's
        // rectangle is unaffected.
        ++Rect.Left;
    }
    if (ButtonStyle != ebsGlyphQz) {
        DrawButtonControl(Canvas, Rect, Color, EditButtonDrawKind(ButtonStyle), Pressed ? 1 : 0, Flat, Hot,
                          DataLinkActive, 0);
        return;
    }
    if (themes || !Flat) {
        DrawButtonFace(Canvas, Rect, clBtnFace, Pressed, Flat, Hot, DataLinkActive);
        // The inset keeps the image off the border: two pixels for a drawn button face, one for
        // the plain frame of the flat look.
        InflateRect(Rect, -2, -2);
    } else {
        Canvas->GetBrush()->SetColor(Color);
        Canvas->FrameRect(Rect);
        InflateRect(Rect, -1, -1);
        Canvas->GetBrush()->SetColor(clBtnFace);
        Canvas->FillRect(Rect);
    }
    // A usable image list entry wins over the glyph; exactly one of the two sources is passed on.
    const bool hasImage = ImageList && ImageIndex >= 0;
    DrawClippedImage(hasImage ? ImageList : nullptr, hasImage ? nullptr : Glyph, Canvas, Rect, taCenter, 0, ImageIndex,
                     Rect);
}

// ---------------------------------------------------------------------------
// Hints

void TCustomDBAxisGridQz::FillCellHintParams(const TPoint& Mouse, THintInfo& Params, TAxisBarQz* Bar)
{
    String text = GetCellHintText(Bar);
    TRect rect = Params.CursorRect;
    TRect textArea = rect;
    Bar->SetTextArea(textArea);
    // Kept apart from rect.Right, because the hint is placed by the text area even where the
    // cursor rectangle ends earlier.
    const Integer right = textArea.Right;
    if (Bar->GetAlwaysShowEditButton()) {
        rect.Right = right;
        // Over the buttons the cell's text is dropped, though the parameter events below may still
        // supply one.
        if (Mouse.X > rect.Right)
            text.clear();
    }
    rect.Left = textArea.Left;
    const Integer kind = Bar->GetCellKind();
    TAlignment alignment = kind == 4 || kind == 5 ? taLeftJustify : Bar->GetAlignment();
    const bool wordWrap = Bar->GetWordWrap() && Bar->CanWordWrap(rect.Height());

    TCanvas* canvas = GetCanvas();
    TFont font;
    // The events work on a local copy, so their font changes do not reach the bar's font.
    font.Assign(Bar->GetFont());
    TAxisColCellParamsQz* cellParams = GetColCellParamsObject();
    Bar->FillColCellParams(cellParams);
    cellParams->Background = canvas->GetBrush()->GetColor();
    cellParams->Font = &font;
    cellParams->State = TGridDrawState();
    cellParams->Alignment = alignment;
    cellParams->Text = text;
    cellParams->Col = Mouse.X;
    cellParams->Row = Mouse.Y;
    TColor background = cellParams->Background;
    GetCellParams(Bar, &font, cellParams->State, background);
    Bar->GetColCellParams(false, cellParams);
    // The colour is reset after the events, so a cell's own text colour does not carry over.
    font.SetColor(clWindowText);
    // Text and alignment are read back because the events may have replaced them; the measuring
    // below must use the final values.
    text = cellParams->Text;
    alignment = cellParams->Alignment;
    // Must come before TextExceedsRect, which measures on this canvas.
    canvas->GetFont()->Assign(&font);

    Integer neededHeight = 0;
    Integer neededWidth = 0;
    // The hint text margin is kept free of the cell's height, not its width.
    const bool fits = kind != 4 && kind != 5 &&
                      !TextExceedsRect(0, canvas, 0, Bar->GetEndEllipsis(), alignment, neededHeight, neededWidth,
                                       !wordWrap, wordWrap, rect, text, GetHintTextMargin());
    // Right-aligned text that fits is still hinted when the cursor rectangle ends more than two
    // pixels before the text area, as with 150 against 200.
    if (fits && !(alignment == taRightJustify && rect.Right < right - 2)) {
        Params.HintStr.clear();
        return;
    }
    Params.HintStr = text;
    Params.CursorRect = rect;
    const Integer top = rect.Top - (GetFlat() ? 2 : 1);
    const Integer w = neededWidth;
    Integer x = rect.Left - 1;
    // With right at 200 and a text width of 150, x is 44, and 45 after the increment below.
    // Centred text 140 wide between 100 and 200 gives 200 + 70 - 140 - 48 - 5 = 77, then 78.
    if (alignment == taRightJustify)
        x = right - w - 6;
    else if (alignment == taCenter)
        x = right + w / 2 - w - (right - rect.Left - 4) / 2 - 5;
    ++x;
    if (Bar->UseRightToLeftReading())
        x = GetClientWidth() - x;
    Params.HintPos = TPoint{x, top};
    if (wordWrap)
        Params.HintMaxWidth = rect.Width() - 4;
}

// ---------------------------------------------------------------------------
// TGridToolTipsWindowQz

void TGridToolTipsWindowQz::TakeFont(void* Data)
{
    // Data must be null or point to a TFont, as the cast is unchecked. Null leaves the window's
    // font as it is.
    if (auto* font = static_cast<TFont*>(Data)) {
        GetCanvas()->GetFont()->Assign(font);
        GetCanvas()->GetFont()->SetColor(clWindowText);
    }
}

void TGridToolTipsWindowQz::ActivateHintData(const TRect& Rect, const String& Hint, void* Data)
{
    TakeFont(Data);
    THintWindow::ActivateHintData(Rect, Hint, Data);
}

TRect TGridToolTipsWindowQz::CalcHintRect(Integer MaxWidth, const String& Hint, void* Data)
{
    // The font is set before measuring as well as before showing; otherwise the window would be
    // sized for a different font than it paints with.
    TakeFont(Data);
    return THintWindow::CalcHintRect(MaxWidth, Hint, Data);
}

void TGridToolTipsWindowQz::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsClear);
    TRect r = GetClientRect();
    // Moves the whole rectangle without shrinking it, so the text starts two pixels in from the
    // left and top.
    OffsetRect(r, 2, 2);
    // Right-to-left reading needs both a Middle East locale and a window mode other than left to
    // right.
    const UINT reading = SysLocale.MiddleEast && GetBiDiMode() != bdLeftToRight ? DT_RTLREADING : 0;
    // DT_NOPREFIX keeps an ampersand in the data visible instead of turning it into an underline.
    DrawText(canvas->GetHandle(), GetCaption(), -1, r, DT_NOPREFIX | DT_WORDBREAK | reading);
}
