// The wide-text memo: text of any script goes in and out unchanged, and
// setting it tells OnChange only when it changes.
#include "GuiDriver.h"
#include "zmoUnicodeCtrls.h"

#include <gtest/gtest.h>

namespace {

struct UnicodeMemo : ::testing::Test {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TUnicodeMemo* Memo = nullptr;
    Integer Changes = 0;

    UnicodeMemo()
    {
        Form->SetBounds(0, 0, 300, 200);
        Memo = new TUnicodeMemo(Form.get());
        Memo->SetParent(Form.get());
        Memo->SetBounds(10, 10, 200, 100);
        Memo->OnChange = [this](TObject*) { ++Changes; };
        Form->Show();
        Driver.ProcessEvents();
    }
};

} // namespace

TEST_F(UnicodeMemo, TextOfAnyScriptRoundTrips)
{
    const String texts[] = {
        QStringLiteral("现金日记帐"),
        QStringLiteral("Cash journal, ÄÖÜ ß"),
        QStringLiteral("𠀀𝄞 🙂 mixed 日記\r\nsecond line"),
    };
    for (const String& text : texts) {
        SetWideText(Memo, text);
        EXPECT_EQ(GetWideText(Memo), text);
        // What the user sees is what was set: the widget holds it too.
        Memo->SetSelStart(0);
        Memo->SetSelLength(Integer(text.size()));
        EXPECT_EQ(Memo->GetSelText(), text);
    }
}

TEST_F(UnicodeMemo, CommittedInputReachesTheText)
{
    Memo->SetFocus();
    Driver.ProcessEvents();
    Driver.CommitText(QStringLiteral("日记帐（测试）🙂"));
    EXPECT_EQ(GetWideText(Memo), QStringLiteral("日记帐（测试）🙂"));
}

TEST_F(UnicodeMemo, SettingTheSameTextTwiceChangesOnce)
{
    SetWideText(Memo, QStringLiteral("🙂 一"));
    SetWideText(Memo, QStringLiteral("🙂 一"));
    EXPECT_EQ(Changes, 1);
    SetWideText(Memo, QStringLiteral("🙂 二"));
    EXPECT_EQ(Changes, 2);
}
