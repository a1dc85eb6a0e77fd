/*
 * Keeps the text of an edit in step with an edit mask and lets a descendant paint over the edit's
 * widget. The shown text, with blanks in empty places, is the only copy kept; GetText and SetText
 * convert it through FMask on each call. KeyDown and KeyPress take a padded copy, change its input
 * places and put it back whole with a new caret. Painting goes from the layer's paint event
 * through PaintOverWidget, which sends the edit its own paint messages.
 */
#include "Mask.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QWidget>

// A transparent layer over a mask edit's widget, below the edit's own child
// windows, on which the edit paints its frame and client area.
class TEditPaintLayer : public QWidget {
public:
    TEditPaintLayer(TCustomMaskEdit* Edit, QWidget* Host) : QWidget(Host), FEdit(Edit)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(Host->rect());
        raise();
        // The layer is in no layout, so it follows the host's size by watching its resize events.
        Host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; whatever the edit leaves unpainted must let the
        // widget show through.
        image.fill(Qt::transparent);
        RunGuarded([&] { FEdit->PaintOverWidget(&image); });
        QPainter(this).drawImage(0, 0, image);
    }

private:
    TCustomMaskEdit* FEdit;
};

// ---- TCustomMaskEdit -------------------------------------------------------

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FMask(std::make_unique<TEditMask>(String()))
{
}

TCustomMaskEdit::~TCustomMaskEdit() = default;

QWidget* TCustomMaskEdit::CreateWidget(const TCreateParams& Params)
{
    QWidget* widget = inherited::CreateWidget(Params);
    // Asked only when the widget is created; the widget, as Qt parent, frees the layer.
    if (PaintsEdit())
        new TEditPaintLayer(this, widget);
    return widget;
}

void TCustomMaskEdit::PaintOverWidget(QImage* Image)
{
    const HDC dc = CreateImageDC(Image);
    const auto done = qScopeGuard([dc] { DeleteDC(dc); });
    const TPoint origin = ClientOffset();
    const TRect client = GetClientRect();
    const Integer saved = SaveDC(dc);
    // The client area is cut out while the frame is painted, so WM_NCPAINT cannot spill into it;
    // RestoreDC lifts the cut before the client area's turn.
    ExcludeClipRect(dc, origin.X, origin.Y, origin.X + client.Right, origin.Y + client.Bottom);
    Perform(WM_NCPAINT, WPARAM(dc));
    RestoreDC(dc, saved);
    const TEditPaintKind kind = EditPaintKind();
    if (kind == epkWidget)
        return;
    SetViewportOrgEx(dc, origin.X, origin.Y);
    IntersectClipRect(dc, 0, 0, client.Right, client.Bottom);
    // Erasing would cover what the widget drew, so it is done only when the edit paints in its
    // place.
    if (kind == epkInsteadOfWidget)
        Perform(WM_ERASEBKGND, WPARAM(dc));
    Perform(WM_PAINT, WPARAM(dc));
}

void TCustomMaskEdit::SetEditMask(const String& Value)
{
    // Read before FMask is replaced, as the old mask is needed to take its literals and blanks
    // out.
    const String text = GetText();
    FEditMask = Value;
    FMask = std::make_unique<TEditMask>(Value);
    SetText(text);
}

String TCustomMaskEdit::GetText() const
{
    return IsMasked() ? FMask->EditTextToText(GetEditText()) : GetEditText();
}

void TCustomMaskEdit::SetText(const String& Value)
{
    SetEditText(IsMasked() ? FMask->TextToEditText(Value, FMask->Blank()) : Value);
}

void TCustomMaskEdit::ValidateEdit()
{
    if (!IsMasked())
        return;
    const Integer missing = FMask->FirstMissing(GetEditText());
    if (missing < 0)
        return;
    if (HandleAllocated()) {
        SetSelStart(missing);
        SetSelLength(0);
    }
    throw EDBEditError(QStringLiteral(u"输入值无效。按 Esc 键放弃修改"));
}

String TCustomMaskEdit::CurrentEditText() const
{
    // Also cuts a longer text, so every place index of the mask is valid in the result.
    return GetEditText().leftJustified(FMask->Length(), FMask->Blank(), true);
}

void TCustomMaskEdit::BlankPlaces(String& Edit, Integer From, Integer To) const
{
    for (Integer i = From; i < To && i < FMask->Length(); ++i)
        if (FMask->Place(i).Input)
            Edit[i] = FMask->Blank();
}

void TCustomMaskEdit::PutEditText(const String& Edit, Integer Caret)
{
    SetEditText(Edit);
    SetSelStart(Caret);
    SetSelLength(0);
}

bool TCustomMaskEdit::CanModify()
{
    return !GetReadOnly() && EditCanModify();
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (!IsMasked() || Key != VK_DELETE || Shift.Mask() != 0)
        return;
    if (CanModify()) {
        String edit = CurrentEditText();
        const Integer start = GetSelStart();
        const Integer length = GetSelLength();
        // A selection is blanked as a whole; otherwise the first input place at or after the caret
        // is. The caret stays put.
        if (length > 0)
            BlankPlaces(edit, start, start + length);
        else if (const Integer place = FMask->NextInput(start); place >= 0)
            BlankPlaces(edit, place, place + 1);
        PutEditText(edit, start);
    }
    // Cleared even when the change is refused, so that the widget does not delete characters
    // itself.
    Key = 0;
}

void TCustomMaskEdit::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    // Control characters other than Backspace, such as 3 for Ctrl+C, pass through unchanged.
    if (!IsMasked() || (Key.unicode() < 32 && Key != u'\b'))
        return;
    const Char typed = Key;
    Key = Char(0);
    if (!CanModify())
        return;
    String edit = CurrentEditText();
    const Integer start = GetSelStart();
    const Integer length = GetSelLength();
    if (typed == u'\b') {
        const Integer place = length > 0 ? start : FMask->PriorInput(start);
        if (place < 0)
            return;
        BlankPlaces(edit, place, length > 0 ? start + length : place + 1);
        PutEditText(edit, place);
        return;
    }
    const Integer place = FMask->NextInput(start);
    const Char c = FMask->Accept(place, typed);
    if (c.isNull()) {
        MessageBeep(0);
        return;
    }
    // Blanked only once the character is accepted, so a refused one leaves the selected text
    // alone.
    BlankPlaces(edit, start, start + length);
    edit[place] = c;
    // The caret skips literals to the next input place, or goes to the end after the last one.
    const Integer next = FMask->NextInput(place + 1);
    PutEditText(edit, next >= 0 ? next : FMask->Length());
}

void TMaskEdit::PublishProperties(TPropPublisher& p)
{
    p.Add("EditMask", &TCustomMaskEdit::GetEditMask, &TCustomMaskEdit::SetEditMask);
}
