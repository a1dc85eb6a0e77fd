#include "WindowLook.h"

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
