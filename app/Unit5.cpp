#include "Unit5.h"

#include "WindowLook.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"查询统计"), 886, 604);
}
