#include "Unit9.h"

#include "WindowLook.h"

TForm9* Form9 = nullptr;

TForm9::TForm9(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"帮助"), 573, 404);
}
