#include "Unit3.h"

#include "WindowLook.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"摘要设置"), 541, 376);
}
