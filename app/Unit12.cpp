#include "Unit12.h"

#include "WindowLook.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"帮助"), 539, 348);
}
