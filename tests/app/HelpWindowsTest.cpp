/*
 * Compares three help windows with one table of expected captions, sizes, borders and memo lines,
 * then uses each window as a user would. Both tests walk the same table, and its entries reach the
 * forms through functions, so a new help window needs only a new entry. The fixture starts the
 * program before each test body, and the table is built inside the body. The second test relies on
 * a closed window keeping its memo's text until it is shown again.
 */
#include "AppFixture.h"

namespace {

// The form, memo and button are functions and not pointers, so the global form variable is read
// when a test calls them and not when the table is built.
struct HelpWindow {
    const char* Label;
    std::function<TForm*()> Form;
    std::function<TMemo*()> Memo;
    std::function<TBitBtn*()> Return;
    String Caption;
    Integer Width, Height;
    TFormBorderStyle Border;
    std::vector<String> Lines;
};

std::vector<HelpWindow> HelpWindows()
{
    return {
        {"entry help", [] { return Form12; }, [] { return Form12->Memo1; }, [] { return Form12->BitBtn1; },
         QStringLiteral(u"帮助"), 539, 348, bsSizeable,
         {QStringLiteral(u"一、期初录入时，直接在余额栏录入现在的现金余额,没有余额直接录入0,然后点保存"),
          QStringLiteral(u"记录"),
          QStringLiteral(u"按钮。"),
          QStringLiteral(u"二、以后的凡是现金收入的只需要在收入金额栏输入,余额自动计算得出。"),
          QStringLiteral(u"三、以后的凡是现金支出的只需要在支出金额栏输入,余额自动计算得出。"),
          QStringLiteral(u"四、如果要修改记录，可以双击要修改的记录或点修改记录按钮，然后修改，修改之"),
          QStringLiteral(u"后点保存"),
          QStringLiteral(u"修改按钮。"),
          QStringLiteral(u"举例："),
          QStringLiteral(u"期初余额有2000元，就在余额栏输入2000元，点保存记录按钮。"),
          QStringLiteral(u"取现1000元作为备用金。就在收入金额栏录入1000元，然后摘要录入取现"),
          QStringLiteral(u"备用金，再点保存记录按钮。"),
          QStringLiteral(u"支付张三差旅费500元。就在支出金额栏录入500元，然后摘要录入支付差旅费，经办"),
          QStringLiteral(u"人张三，再点增加。"),
          QStringLiteral(u"余额自动计算得出。"),
          QStringLiteral(u"平时的收入支出帐都可以直接录入进去,方便以后查询。")}},
        {"query help", [] { return Form10; }, [] { return Form10->Memo1; }, [] { return Form10->BitBtn1; },
         QStringLiteral(u"查询帮助"), 403, 280, bsDialog,
         {QStringLiteral(u"查询提示：你可以在查找框里输入关于日期，摘要，经办人，凭证号中的"),
          QStringLiteral(u"任意一个你想了解的信息.此查询为万能查询，只要有相关的信息都能查询"),
          QStringLiteral(u"出来。"),
          QStringLiteral(u"例如：1、查询日期为2016年5月的所有日记帐。只需要在查询框输入2016"),
          QStringLiteral(u"-05就可以了。"),
          QStringLiteral(u"     2、查询摘要中的所有差旅费，只需要输入差旅费就可以了。"),
          QStringLiteral(u"日期输入格式："),
          QStringLiteral(u"例如：2016年1月1日至20016年12月30日的所有记录。"),
          QStringLiteral(u"输入格式为:2016-01-01 至2016-12-30注意中间有一横."),
          String(),
          QStringLiteral(u"你查询的结果就点打印就可以打印出来了。")}},
        {"general help", [] { return Form9; }, [] { return Form9->Memo1; }, [] { return Form9->BitBtn1; },
         QStringLiteral(u"帮助"), 573, 404, bsSizeable,
         {QStringLiteral(u"本软件非常简单，主要是记录平时的现金收支流水帐，便于以后查询。软件的日记帐录入和"),
          QStringLiteral(u"查询都有帮助"),
          QStringLiteral(u"，这里就不多介绍了。"),
          QStringLiteral(u"如有意见或建议，欢迎发邮件至：support@example.com")}},
    };
}

// Reads the memo line by line, so a blank line counts as an empty string, like the String() entry
// in the query help; an empty memo gives an empty vector.
std::vector<String> LinesOf(TMemo* Memo)
{
    std::vector<String> lines;
    for (Integer i = 0; i < Memo->GetLines()->GetCount(); ++i)
        lines.push_back(Memo->GetLines()->GetStrings(i));
    return lines;
}

} // namespace

class HelpWindowsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        StartProgram();
    }
};

TEST_F(HelpWindowsTest, TextsAndLook)
{
    for (const HelpWindow& w : HelpWindows()) {
        SCOPED_TRACE(w.Label);
        TForm* form = w.Form();
        EXPECT_EQ(form->GetCaption(), w.Caption);
        EXPECT_EQ(form->GetClientWidth(), w.Width);
        EXPECT_EQ(form->GetClientHeight(), w.Height);
        EXPECT_EQ(form->GetBorderStyle(), w.Border);
        EXPECT_EQ(LinesOf(w.Memo()), w.Lines);
        EXPECT_FALSE(w.Memo()->GetReadOnly());
        EXPECT_EQ(w.Return()->GetCaption(), QStringLiteral(u"返回"));
        // Checked before anything calls Show, so a form that became visible during program start
        // would fail here.
        EXPECT_FALSE(form->GetVisible()); // none shows itself
    }
    EXPECT_EQ(Form9->Memo1->GetColor(), clHighlightText);
}

TEST_F(HelpWindowsTest, ReturnClosesAndTypedTextStays)
{
    for (const HelpWindow& w : HelpWindows()) {
        SCOPED_TRACE(w.Label);
        TForm* form = w.Form();
        form->Show();
        Driver.ProcessEvents();
        w.Memo()->SetFocus();
        // With everything selected the typed text replaces the whole help text, which is why a
        // single line is expected after the window is shown again.
        w.Memo()->SelectAll();
        Driver.TypeText(QStringLiteral(u"笔记"));
        Driver.Click(w.Return(), TPoint(10, 10));
        Driver.ProcessEvents();
        EXPECT_FALSE(form->GetVisible());
        form->Show();
        Driver.ProcessEvents();
        EXPECT_EQ(LinesOf(w.Memo()), std::vector<String>{QStringLiteral(u"笔记")});
        form->Close();
    }
}
