// The caret a custom-drawn control creates: a bar over the control at the
// position given, created hidden, blinking while shown, one at a time.
#include "ControlFixtures.h"
#include "WinCaret.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

struct CaretTest : ::testing::Test {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TTestButton* Control = new TTestButton(Form.get());
    TTestButton* Other = new TTestButton(Form.get());

    CaretTest()
    {
        Form->SetBounds(0, 0, 300, 200);
        for (TTestButton* c : {Control, Other}) {
            c->SetParent(Form.get());
            c->SetColor(clWhite);
        }
        Control->SetBounds(10, 10, 120, 80);
        Other->SetBounds(150, 10, 120, 80);
        Form->Show();
        Driver.ProcessEvents();
    }
    ~CaretTest() override { DestroyCaret(); }
    bool BlackAt(Integer X, Integer Y) { return Driver.Grab(Control).pixel(X, Y) == qRgb(0, 0, 0); }
};

} // namespace

TEST_F(CaretTest, DrawnWhereSetAndBlinking)
{
    ASSERT_TRUE(CreateCaret(Control->GetHandle(), 0, 2, 15));
    EXPECT_FALSE(CaretDrawn()); // created hidden
    ASSERT_TRUE(SetCaretPos(40, 30));
    TPoint p;
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.X, 40);
    EXPECT_EQ(p.Y, 30);
    ASSERT_TRUE(ShowCaret(Control->GetHandle()));
    EXPECT_TRUE(CaretDrawn());
    EXPECT_TRUE(BlackAt(41, 44));
    EXPECT_FALSE(BlackAt(42, 30));
    EXPECT_FALSE(BlackAt(41, 45));

    const DWORD blink = GetCaretBlinkTime();
    ASSERT_GT(blink, 0u);
    Driver.Advance(blink);
    EXPECT_FALSE(CaretDrawn());
    EXPECT_FALSE(BlackAt(41, 44));
    Driver.Advance(blink);
    EXPECT_TRUE(CaretDrawn());

    // Hidden it stays hidden; off the control it is not seen.
    HideCaret(Control->GetHandle());
    Driver.Advance(blink);
    EXPECT_FALSE(CaretDrawn());
    ShowCaret(Control->GetHandle());
    SetCaretPos(-100, -100);
    EXPECT_FALSE(BlackAt(0, 0));
}

TEST_F(CaretTest, OneCaretAtATime)
{
    // A control without a created caret has none to hide.
    EXPECT_FALSE(HideCaret(Other->GetHandle()));
    ASSERT_TRUE(CreateCaret(Control->GetHandle(), 0, 2, 15));
    ASSERT_TRUE(CreateCaret(Other->GetHandle(), 0, 2, 15));
    EXPECT_FALSE(HideCaret(Control->GetHandle()));
    EXPECT_TRUE(ShowCaret(Other->GetHandle()));
    EXPECT_TRUE(DestroyCaret());
    TPoint p;
    EXPECT_FALSE(GetCaretPos(&p));
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(DestroyCaret());
}
