/*
 * Shows a fixed text on recording the opening balance, income, expenses and corrections, with a
 * return button that closes the window; no data is read or written here.
 */
#include "Unit12.h"

#include "Unit9.h"
#include "WindowLook.h"

TForm12* Form12 = nullptr;

namespace {

const char16_t* const HelpLines[] = {
    u"一、期初录入时，直接在余额栏录入现在的现金余额,没有余额直接录入0,然后点保存",
    u"记录",
    u"按钮。",
    u"二、以后的凡是现金收入的只需要在收入金额栏输入,余额自动计算得出。",
    u"三、以后的凡是现金支出的只需要在支出金额栏输入,余额自动计算得出。",
    u"四、如果要修改记录，可以双击要修改的记录或点修改记录按钮，然后修改，修改之",
    u"后点保存",
    u"修改按钮。",
    u"举例：",
    u"期初余额有2000元，就在余额栏输入2000元，点保存记录按钮。",
    u"取现1000元作为备用金。就在收入金额栏录入1000元，然后摘要录入取现",
    u"备用金，再点保存记录按钮。",
    u"支付张三差旅费500元。就在支出金额栏录入500元，然后摘要录入支付差旅费，经办",
    u"人张三，再点增加。",
    u"余额自动计算得出。",
    u"平时的收入支出帐都可以直接录入进去,方便以后查询。",
};

} // namespace

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner)
{
    SetUpWindow(*this, QStringLiteral(u"帮助"), 539, 348);
    Memo1 = AddHelpMemo(this, this, HelpLines);
    // The memo takes the top 305 of the 348 given as the window's height, which leaves the strip
    // below it free.
    Memo1->SetBounds(0, 0, 537, 305);
    SetSongFont(Memo1->GetFont(), -14);
    BitBtn1 = AddReturnButton(this, 28);
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
}

void TForm12::BitBtn1Click(TObject*) { Close(); }
