#include "Unit13.h"

#include "WindowLook.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"数据修复"), 409, 144, bsDialog);
    SetSongFont(GetFont(), -14);
}
