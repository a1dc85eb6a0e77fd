/*
 * Checks the program's start and end: the order in which the windows are created, their captions,
 * sizes and look, the toolbar buttons that open them, and the order of destruction at exit. The
 * first tests create the windows alone, while the toolbar test goes through the start and the
 * login. The exit test runs in a child process, because it tears down shared objects that the
 * other tests need.
 */
#include "AppFixture.h"

using StartupTest = AppTest;

TEST_F(StartupTest, CreatesTheDataModuleAndTheWindowsInOrderWithForm1AsMainForm)
{
    CreateApplicationForms();
    const std::vector<TComponent*> expected{dm, Form1, Form2, Form3, Form4, Form5, Form6,
                                            Form8, Form9, Form10, Form12, Form13};
    // Application may own other components too; these are passed over, so the comparison is about
    // the relative order of the expected ones.
    std::vector<TComponent*> created;
    for (Integer i = 0; i < Application->GetComponentCount(); ++i)
        if (std::find(expected.begin(), expected.end(), Application->GetComponent(i)) != expected.end())
            created.push_back(Application->GetComponent(i));
    EXPECT_EQ(created, expected);
    EXPECT_EQ(Application->GetMainForm(), Form1);
    for (TComponent* c : expected)
        EXPECT_NE(c, nullptr);
    // An error's box is captioned with the program's title.
    Application->ShowException(Exception(QStringLiteral(u"出错")));
    ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
    EXPECT_EQ(Driver.MessageBoxes[0].Caption, QStringLiteral(u"现金日记帐管理"));
    // Application outlives the test, so the title is emptied again for those that follow.
    Application->SetTitle(String());
}

TEST_F(StartupTest, WindowShellsCarryTheirCaptionSizeAndLook)
{
    CreateApplicationForms();
    struct Shell {
        TForm* Form;
        const char16_t* Caption;
        Integer Width, Height;
        TFormBorderStyle Border;
    } shells[] = {
        {Form3, u"摘要设置", 541, 376, bsSizeable},  {Form4, u"日记帐录入", 847, 624, bsSizeable},
        {Form5, u"查询统计", 886, 604, bsSizeable},  {Form6, u"用户设置", 484, 334, bsSizeable},
        {Form8, u"密码设置", 361, 193, bsSizeable},  {Form9, u"帮助", 573, 404, bsSizeable},
        {Form10, u"查询帮助", 403, 280, bsDialog},   {Form12, u"帮助", 539, 348, bsSizeable},
        {Form13, u"数据修复", 409, 144, bsDialog},
    };
    for (const Shell& s : shells) {
        SCOPED_TRACE(s.Form->ClassName().toStdString());
        EXPECT_EQ(s.Form->GetCaption(), QString::fromUtf16(s.Caption));
        EXPECT_EQ(s.Form->GetClientWidth(), s.Width);
        EXPECT_EQ(s.Form->GetClientHeight(), s.Height);
        EXPECT_EQ(s.Form->GetBorderStyle(), s.Border);
        EXPECT_EQ(s.Form->GetPosition(), poScreenCenter);
        EXPECT_EQ(s.Form->GetColor(), clBtnFace);
        EXPECT_EQ(s.Form->GetFont()->GetName(), QStringLiteral(u"宋体"));
        // A negative height measures the characters without the internal leading; Form13 has the
        // larger font.
        EXPECT_EQ(s.Form->GetFont()->GetHeight(), s.Form == Form13 ? -14 : -12);
    }
}

TEST_F(StartupTest, EachToolbarButtonOpensItsWindowModally)
{
    StartProgram();
    LogIn(FirstUser, FirstPassword);
    struct Case {
        TToolButton* Button;
        const char16_t* Caption;
    } cases[] = {{Form1->ToolButton1, u"日记帐录入"},
                 {Form1->ToolButton4, u"用户设置"},
                 {Form1->ToolButton5, u"密码设置"},
                 {Form1->ToolButton18, u"数据修复"}};
    for (const Case& c : cases) {
        // Forgets the window of the round before, so the comparison below also fails if one click
        // opens two windows.
        Driver.ModalCaptions.clear();
        Driver.Click(c.Button, TPoint(c.Button->GetWidth() / 2, c.Button->GetHeight() / 2));
        Driver.ProcessEvents();
        EXPECT_EQ(Driver.ModalCaptions, std::vector<String>{QString::fromUtf16(c.Caption)});
    }
    // Checked before the last button, so that the end of the program can be put down to
    // ToolButton11 alone.
    EXPECT_FALSE(Application->Terminated());
    Driver.Click(Form1->ToolButton11, TPoint(10, 10));
    EXPECT_TRUE(Application->Terminated());
}

namespace {

// Notes whether the data grid's shared style still exists when it goes.
class TExitProbe : public TComponent {
    T_CLASS(TExitProbe, TComponent)
public:
    using TComponent::TComponent;
    // Static, because the probe is gone by the time the result is read.
    static inline bool StyleAliveAtDestruction = false;
    ~TExitProbe() override { StyleAliveAtDestruction = DBGridDefaultStyle != nullptr; }
};

} // namespace

// At the program's end the windows (components of the application) go
// before the libraries' shared objects they use.
TEST(StartupExit, WindowsGoBeforeTheLibrariesSharedObjects)
{
    // In this style the child starts the executable afresh and runs up to this test, which avoids
    // forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The form is not deleted here: Application owns it, and FinalizeLibraries has to bring it
    // down. The probe, owned by the form, records whether the style was still there at that
    // moment. Exit code 0 needs both: style alive when the probe went, and gone afterwards. _Exit
    // skips the remaining exit handlers and static destructors, which could otherwise disturb the
    // code.
    EXPECT_EXIT(
        {
            auto* form = new TForm(Application);
            new TDBGridQz(form);
            new TExitProbe(form);
            FinalizeLibraries();
            std::_Exit(TExitProbe::StyleAliveAtDestruction && !DBGridDefaultStyle ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
