/*
 * Shows a fixed text on how to phrase a query, in a framed memo inside a dialog-style window, with
 * a return button whose handler closes the window; no data is read or written on the way.
 */
#include "Unit10.h"

#include "Unit9.h"
#include "WindowLook.h"

TForm10* Form10 = nullptr;

namespace {

const char16_t* const HelpLines[] = {
    u"查询提示：你可以在查找框里输入关于日期，摘要，经办人，凭证号中的",
    u"任意一个你想了解的信息.此查询为万能查询，只要有相关的信息都能查询",
    u"出来。",
    u"例如：1、查询日期为2016年5月的所有日记帐。只需要在查询框输入2016",
    u"-05就可以了。",
    u"     2、查询摘要中的所有差旅费，只需要输入差旅费就可以了。",
    u"日期输入格式：",
    u"例如：2016年1月1日至20016年12月30日的所有记录。",
    u"输入格式为:2016-01-01 至2016-12-30注意中间有一横.",
    u"",
    u"你查询的结果就点打印就可以打印出来了。",
};

} // namespace

TForm10::TForm10(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"查询帮助"), 403, 280, bsDialog);
    Memo1 = AddFramedHelpMemo(this, 241, GroupBox1, HelpLines);
    BitBtn1 = AddReturnButton(this, 25);
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
}

void TForm10::BitBtn1Click(TObject*) { Close(); }
