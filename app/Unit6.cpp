#include "Unit6.h"

#include "WindowLook.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"用户设置"), 484, 334);
}
