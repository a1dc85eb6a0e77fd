#include "Unit10.h"

#include "WindowLook.h"

TForm10* Form10 = nullptr;

TForm10::TForm10(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"查询帮助"), 403, 280, bsDialog);
}
