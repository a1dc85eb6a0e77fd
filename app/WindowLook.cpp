/*
 * Gives windows their common appearance and adds buttons and separators to tool bars. SetUpWindow
 * sets the form's own font through SetSongFont, which callers also use for a control that needs
 * another height.
 */
#include "WindowLook.h"
#include "ComCtrls.h"

void SetUpWindow(TForm& Form, const String& Caption, Integer ClientWidth, Integer ClientHeight,
                 TFormBorderStyle Border)
{
    Form.SetBorderStyle(Border);
    Form.SetCaption(Caption);
    Form.SetClientSize(ClientWidth, ClientHeight);
    Form.SetPosition(poScreenCenter);
    Form.SetColor(clBtnFace);
    SetSongFont(Form.GetFont(), -12);
}

void SetSongFont(TFont* Font, Integer Height)
{
    Font->SetName(QStringLiteral(u"宋体"));
    Font->SetHeight(Height);
}

TToolButton* AddToolButton(TToolBar* Bar, const String& Caption, Integer ImageIndex, TNotifyEvent OnClick)
{
    // The owner is the bar's owner, while the bar itself is only the parent that shows the button.
    auto* button = new TToolButton(Bar->GetOwner());
    button->SetParent(Bar);
    button->SetCaption(Caption);
    button->SetImageIndex(ImageIndex);
    // The handler came in by value, so it can be moved instead of copied.
    button->OnClick = std::move(OnClick);
    return button;
}

void AddToolSeparator(TToolBar* Bar)
{
    auto* separator = new TToolButton(Bar->GetOwner());
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
    separator->SetParent(Bar);
}
