// Hint windows over a Qt tool-tip window.
#include "HintWindow.h"
#include "ControlsWidget_p.h"
#include "Forms.h"

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetVisible(false);
    SetColor(clInfoBk);
    GetCanvas()->SetFont(Screen->GetHintFont());
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // The style is replaced, not extended, so nothing of the base class's style remains. With no
    // parent the window stands on its own and is not clipped to a form.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.WndParent = 0;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

// A tool-tip window that the pointer passes through, so the control under
// it keeps the mouse.
QWidget* THintWindow::CreateWidget(const TCreateParams&)
{
    auto* widget = new TCustomDrawnWidget(this, nullptr,
                                          Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                              Qt::WindowDoesNotAcceptFocus);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

void THintWindow::ActivateHint(const TRect& Rect, const String& Hint)
{
    // Text and bounds are set before the window is shown, so it appears at its place with the new
    // hint.
    SetCaption(Hint);
    SetBoundsRect(Rect);
    HandleNeeded();
    Invalidate();
    SetVisible(true);
}

void THintWindow::ActivateHintData(const TRect& Rect, const String& Hint, void*)
{
    ActivateHint(Rect, Hint);
}

// The text's extent plus the frame (1) and a margin of 2 on each side.
TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& Hint, void*)
{
    TRect r = Rect(0, 0, MaxWidth, 0);
    // The text wraps at MaxWidth, and the call shrinks or grows the rectangle to the text. A text
    // of 100 x 16 gives 106 x 18. Paint must use the same wrapping flags, or its lines would break
    // differently.
    DrawText(GetCanvas()->GetHandle(), Hint, -1, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ReleaseHandle()
{
    SetVisible(false);
    DestroyHandle();
}

void THintWindow::Paint()
{
    TCanvas* canvas = GetCanvas();
    // A clear brush keeps the text from painting a background box behind itself.
    canvas->GetBrush()->SetStyle(bsClear);
    TRect r = GetClientRect();
    r.Left += 2;
    r.Top += 2;
    DrawText(canvas->GetHandle(), GetCaption(), -1, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// For Save|Saves the file this gives Save, and GetLongHint gives Saves the file. Only the first
// bar divides, and without one both return the whole hint.
String GetShortHint(const String& Hint)
{
    const qsizetype bar = Hint.indexOf(u'|');
    return bar < 0 ? Hint : Hint.left(bar);
}

String GetLongHint(const String& Hint)
{
    const qsizetype bar = Hint.indexOf(u'|');
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}
