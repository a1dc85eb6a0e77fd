/*
 * Shows a text caret in one of two ways. For a control that called CreateCaret it is a small black
 * child widget, blinked by a timer and held in a single shared record; for other windows it is the
 * cursor of a multi-line edit, hidden by giving it no width. A new caret replaces the old one and
 * starts hidden, so ShowCaret must follow CreateCaret.
 */
#include "WinCaret.h"

#include "Controls.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>

namespace {

// The one caret a custom-drawn control creates: a filled child widget over
// the control, shown in every other blink phase.
struct TCaret {
    HWND Owner = 0;
    // The bar is a child of the control's widget and dies with it; the guarded pointer then reads
    // null, so later calls do not touch a deleted widget.
    QPointer<QWidget> Bar;
    UINT_PTR BlinkTimer = 0;
    bool Shown = false;
    bool Phase = true;

    void Update()
    {
        if (Bar)
            Bar->setVisible(Shown && Phase);
    }
    void StopBlinking()
    {
        if (BlinkTimer)
            KillTimer(0, BlinkTimer);
        BlinkTimer = 0;
    }
    void StartBlinking()
    {
        StopBlinking();
        // With a blink time of 0 no timer starts, and the bar stays steadily visible in the phase
        // that SetCaretShown has just set.
        if (const UINT time = GetCaretBlinkTime())
            BlinkTimer = SetTimer(0, 0, time, [this](HWND, UINT, UINT_PTR, DWORD) {
                Phase = !Phase;
                Update();
            });
    }
};

TCaret& Caret()
{
    static TCaret caret;
    return caret;
}

QWidget* WidgetOf(HWND Wnd)
{
    TWinControl* control = FindControl(Wnd);
    return control ? control->Widget() : nullptr;
}

// Multi-line edit windows draw their caret with a width of their own; a
// single-line edit's caret comes from its style and cannot be hidden here.
BOOL SetEditCaretShown(HWND Wnd, bool Shown)
{
    QWidget* widget = WidgetOf(Wnd);
    if (!widget)
        return 0;
    auto* edit = qobject_cast<QPlainTextEdit*>(widget);
    if (!edit)
        edit = widget->findChild<QPlainTextEdit*>();
    if (!edit)
        return 0;
    edit->setCursorWidth(Shown ? 1 : 0);
    return 1;
}

BOOL SetCaretShown(HWND Wnd, bool Shown)
{
    TCaret& caret = Caret();
    if (!Wnd || Wnd != caret.Owner)
        return SetEditCaretShown(Wnd, Shown);
    caret.Shown = Shown;
    caret.Phase = true;
    if (Shown)
        caret.StartBlinking();
    else
        caret.StopBlinking();
    caret.Update();
    return 1;
}

} // namespace

UINT GetCaretBlinkTime()
{
    // The flash time spans both phases, so 1000 ms gives 500 ms for each.
    return UINT(std::max(0, QGuiApplication::styleHints()->cursorFlashTime() / 2));
}

BOOL CreateCaret(HWND Wnd, HBITMAP Bitmap, Integer Width, Integer Height)
{
    TWinControl* control = FindControl(Wnd);
    QWidget* widget = control ? control->Widget() : nullptr;
    if (!widget || Bitmap)
        return 0;
    // Destroyed only after the checks above, so a refused call leaves the present caret alone.
    DestroyCaret();
    TCaret& caret = Caret();
    caret.Owner = Wnd;
    caret.Bar = new QWidget(widget);
    caret.Bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    caret.Bar->setAutoFillBackground(true);
    QPalette palette = caret.Bar->palette();
    palette.setColor(QPalette::Window, Qt::black);
    caret.Bar->setPalette(palette);
    // The bar is placed in widget coordinates; the offset turns client positions into those, and
    // GetCaretPos takes it off again.
    const TPoint origin = control->ClientOffset();
    caret.Bar->setGeometry(origin.X, origin.Y, std::max<Integer>(1, Width), std::max<Integer>(1, Height));
    caret.Shown = false;
    caret.Update();
    return 1;
}

BOOL DestroyCaret()
{
    TCaret& caret = Caret();
    if (!caret.Owner)
        return 0;
    caret.StopBlinking();
    delete caret.Bar.data();
    caret.Owner = 0;
    caret.Shown = false;
    return 1;
}

BOOL SetCaretPos(Integer X, Integer Y)
{
    TCaret& caret = Caret();
    TWinControl* control = FindControl(caret.Owner);
    if (!caret.Bar || !control)
        return 0;
    const TPoint origin = control->ClientOffset();
    caret.Bar->move(origin.X + X, origin.Y + Y);
    return 1;
}

BOOL GetCaretPos(TPoint* Point)
{
    TCaret& caret = Caret();
    TWinControl* control = FindControl(caret.Owner);
    if (!caret.Bar || !control || !Point)
        return 0;
    const TPoint origin = control->ClientOffset();
    *Point = TPoint(caret.Bar->x() - origin.X, caret.Bar->y() - origin.Y);
    return 1;
}

bool CaretDrawn()
{
    const TCaret& caret = Caret();
    return caret.Bar && caret.Shown && caret.Phase;
}

BOOL HideCaret(HWND Wnd)
{
    return SetCaretShown(Wnd, false);
}

BOOL ShowCaret(HWND Wnd)
{
    return SetCaretShown(Wnd, true);
}
