#include "Unit8.h"

#include "WindowLook.h"

TForm8* Form8 = nullptr;

TForm8::TForm8(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"密码设置"), 361, 193);
}
