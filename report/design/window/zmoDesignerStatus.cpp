// The designer window's status bar.
#include "zmoDesignerStatus.h"

#include "Forms.h"
#include "zmoClass.h"
#include "zmoRes.h"

#include <algorithm>

TzmoDesignerStatus::TzmoDesignerStatus(TStatusBar* ABar) : FBar(ABar)
{
    const bool large = Screen->GetPixelsPerInch() > 96;
    // The panels are units, position and size, then the selection's description; the last starts
    // at width 50 on either screen density.
    for (const Integer width : {large ? 100 : 75, large ? 280 : 230, 50})
        FBar->GetPanels()->Add()->SetWidth(width);
    // The middle panel gets no text of its own: DrawPanel paints it from the stored strings.
    FBar->GetPanels()->Items(1)->SetStyle(psOwnerDraw);
    if (large)
        FBar->SetHeight(24);
    // Keeps the point of the last press for PressedOnUnits to test. The handler holds this object,
    // so it must live as long as the bar can report presses.
    FBar->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { FPress = TPoint(X, Y); };
}

void TzmoDesignerStatus::ShowUnits(Integer Units)
{
    static const char* const names[] = {"dsCm", "dsInch", "dsPix", "dsChars"};
    // Units outside the table take the nearest end: -1 shows dsCm and 7 shows dsChars.
    FBar->GetPanels()->Items(0)->SetText(zmoResources()->Get(QString::fromLatin1(names[std::clamp(Units, 0, 3)])));
}

void TzmoDesignerStatus::ShowPosition(const String& Position, const String& Size, const String& Scale)
{
    // Unchanged strings cause no repaint.
    if (Position == FPosition && Size == FSize && Scale == FScale)
        return;
    FPosition = Position;
    FSize = Size;
    FScale = Scale;
    // Its panel alone, with the next paint: painting it now would paint
    // every part of the window waiting for a paint, the whole page among
    // them, inside the command.
    if (FBar->HandleAllocated()) {
        // Without a window handle there is nothing to invalidate; the strings are already stored
        // for a later paint.
        const TRect panel = FBar->PanelRect(1);
        InvalidateRect(FBar->GetHandle(), &panel, true);
    }
}

bool TzmoDesignerStatus::PressedOnUnits() const { return PtInRect(FBar->PanelRect(0), FPress); }

void TzmoDesignerStatus::ShowSelection(TzmoReport* Report, TzmoComponent* First, Integer Count)
{
    String text;
    // With none or several objects selected the text stays empty and First is not read, so it may
    // be null then.
    if (Count == 1) {
        text = First->GetName();
        auto* view = ObjectCast<TzmoView>(First);
        // A view bound to a field shows the binding, such as Memo1: Customers."City", in
        // preference to its memo text, which is cut to 128 characters.
        if (view && !view->GetDataField().isEmpty() && view->GetDataSet())
            text += QStringLiteral(": ") + Report->GetAlias(view->GetDataSet()) + QStringLiteral(".\"") +
                    view->GetDataField() + u'"';
        else if (auto* memo = ObjectCast<TzmoCustomMemoView>(First))
            text += QStringLiteral(": ") + memo->GetText().left(128);
        if (auto* band = ObjectCast<TzmoDataBand>(First); band && band->GetDataSet())
            text += QStringLiteral(": ") + Report->GetAlias(band->GetDataSet());
        else if (auto* group = ObjectCast<TzmoGroupHeader>(First))
            text += QStringLiteral(": ") + group->Condition;
    }
    FBar->GetPanels()->Items(2)->SetText(text);
}

void TzmoDesignerStatus::DrawPanel(const TRect& Rect)
{
    TCanvas* canvas = FBar->GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FBar->GetColor());
    canvas->FillRect(Rect);
    // The brush is cleared after the fill so that the text is drawn without a background box of
    // its own.
    canvas->GetBrush()->SetStyle(bsClear);
    TCustomImageList* images = zmoResources()->DesignerButtonImages();
    // Centres the text by the height of a digit: a panel 20 high with text 14 high starts it 3
    // below the top.
    const Integer textTop = Rect.Top + (Rect.Height() - canvas->TextHeight(QStringLiteral("0"))) / 2;
    if (!FPosition.isEmpty()) {
        images->Draw(canvas, Rect.Left + 2, Rect.Top, 62);
        canvas->TextOut(Rect.Left + 20, textTop, FPosition);
    }
    if (!FSize.isEmpty()) {
        images->Draw(canvas, Rect.Left + 110, Rect.Top, 63);
        canvas->TextOut(Rect.Left + 130, textTop, FSize);
    }
    // The scale starts at the same offset as the size's picture, so the two are readable only when
    // one of them is empty.
    if (!FScale.isEmpty())
        canvas->TextOut(Rect.Left + 110, textTop, FScale);
}
