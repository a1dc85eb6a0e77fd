#include "WinCaret.h"

#include "Controls.h"

#include <QPlainTextEdit>

namespace {

// Multi-line edit windows draw their caret with a width of their own; a
// single-line edit's caret comes from its style and cannot be hidden here.
BOOL SetCaretShown(HWND Wnd, bool Shown)
{
    TWinControl* control = FindControl(Wnd);
    QWidget* widget = control ? control->Widget() : nullptr;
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

} // namespace

BOOL HideCaret(HWND Wnd)
{
    return SetCaretShown(Wnd, false);
}

BOOL ShowCaret(HWND Wnd)
{
    return SetCaretShown(Wnd, true);
}
