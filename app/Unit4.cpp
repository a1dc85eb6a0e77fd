#include "Unit4.h"

#include "WindowLook.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"日记帐录入"), 847, 624);
}
