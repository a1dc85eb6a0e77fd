// ShowMessage without a GUI: a collecting handler takes the text; without a
// handler the text and a line end go to standard output.
#include "ShowMessage.h"

#include <gtest/gtest.h>

TEST(ShowMessage, AHandlerTakesTheTextAndAnEmptyOneRestoresStandardOutput)
{
    std::vector<String> shown;
    SetShowMessageHandler([&](const String& Msg) { shown.push_back(Msg); });
    ShowMessage(QStringLiteral(u"完成"));
    EXPECT_EQ(shown, std::vector<String>{QStringLiteral(u"完成")});

    SetShowMessageHandler(nullptr);
    testing::internal::CaptureStdout();
    ShowMessage(QStringLiteral(u"摘要不能为空"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "摘要不能为空\n");
    EXPECT_EQ(shown.size(), 1u);
}
