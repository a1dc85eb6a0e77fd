// A form laid out like the login window: labels with kept blanks, an
// editable name box, a password box, two glyph buttons (the second one is
// the Cancel button); dialog keys, modal results, and the look as a PNG.
#include "Buttons.h"
#include "ControlFixtures.h"
#include "ExtCtrls.h"

#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A 16 x 16 glyph: a coloured disc on a transparent (bottom-left) olive.
std::unique_ptr<TBitmap> DiscGlyph(TColor color)
{
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(16, 16);
    TCanvas* c = glyph->GetCanvas();
    c->GetBrush()->SetColor(clOlive);
    c->FillRect(Rect(0, 0, 16, 16));
    c->GetBrush()->SetColor(color);
    c->GetPen()->SetColor(color);
    // The disc spans 2 to 14, so the corners stay olive, among them the bottom-left pixel that
    // names the transparent colour.
    c->Ellipse(2, 2, 14, 14);
    return glyph;
}

// Builds the whole login window in its constructor, with every control but the group box placed
// inside that box, so their positions are relative to Box and not to the form. Enter is handled by
// the boxes themselves, which pass the focus on; Esc works through the Cancel button.
struct LoginForm : FormFixture {
    TGroupBox* Box = nullptr;
    TLabel* NameLabel = nullptr;
    TLabel* PasswordLabel = nullptr;
    TComboBox* Names = nullptr;
    TEdit* Password = nullptr;
    TBitBtn* Ok = nullptr;
    TBitBtn* Quit = nullptr;

    LoginForm()
    {
        Form->SetCaption(u"用户登录"_qs);
        Form->SetBorderStyle(bsDialog);
        Form->SetBounds(0, 0, 298, 161);
        Form->SetColor(clBtnFace);
        Form->GetFont()->SetName(u"宋体"_qs);
        // A negative height gives the size of the characters themselves, here 12 pixels, without
        // the extra leading of the line.
        Form->GetFont()->SetHeight(-12);
        Box = new TGroupBox(Form.get());
        Box->SetParent(Form.get());
        Box->SetAlign(alClient);
        // Place parents its controls to Box, so the box has to exist by now. The zero size lets
        // the label keep its own.
        NameLabel = Place<TLabel>(24, 28, 0, 0);
        NameLabel->SetCaption(u"姓  名"_qs);
        Names = Place<TComboBox>(80, 24, 177, 20);
        PasswordLabel = Place<TLabel>(24, 60, 0, 0);
        PasswordLabel->SetCaption(u"密  码"_qs);
        Password = Place<TEdit>(80, 56, 177, 20);
        Password->SetPasswordChar(u'*');
        Ok = Place<TBitBtn>(56, 88, 75, 25);
        Ok->SetCaption(u"确认"_qs);
        Ok->SetGlyph(DiscGlyph(clGreen).get());
        Quit = Place<TBitBtn>(160, 88, 75, 25);
        Quit->SetCaption(u"退出"_qs);
        Quit->SetCancel(true);
        // Pressing this button, by mouse or through Esc, ends ShowModal with mrCancel.
        Quit->SetModalResult(mrCancel);
        Quit->SetGlyph(DiscGlyph(clRed).get());
        for (const char16_t* name : {u"张三", u"李四"})
            Names->GetItems()->Add(String::fromUtf16(name));
        Names->SetItemIndex(0);
        // Enter in the name box goes to the password, from there to 确认.
        Names->OnKeyPress = [this](TObject*, Char& key) {
            if (key == u'\r')
                Password->SetFocus();
        };
        Password->OnKeyPress = [this](TObject*, Char& key) {
            if (key == u'\r')
                Ok->SetFocus();
        };
    }
    // Creates a control owned by the form and shown inside Box. A width of 0 keeps the control's
    // present size, and the height passed with it is then ignored.
    template <class T>
    T* Place(Integer left, Integer top, Integer width, Integer height)
    {
        auto* c = new T(Form.get());
        c->SetParent(Box);
        if (width)
            c->SetBounds(left, top, width, height);
        else
            c->SetBounds(left, top, c->GetWidth(), c->GetHeight());
        return c;
    }
};

} // namespace

TEST(LoginLayout, EnterMovesTheFocusThenPressesTheFocusedButton)
{
    LoginForm f;
    int okClicks = 0;
    f.Ok->OnClick = [&](TObject*) { ++okClicks; };
    f.ShowForm();
    f.Names->SetFocus();
    // Three Enters are sent in this test: from the names to the password, from there to the
    // button, and only the third one presses it.
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(f.Form->GetActiveControl(), f.Password);
    f.Driver.TypeText(u"abc"_qs);
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(f.Form->GetActiveControl(), f.Ok);
    EXPECT_EQ(okClicks, 0) << "Enter in the password box only moves the focus";
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    f.Driver.PressKey(VK_SPACE);
    EXPECT_EQ(okClicks, 2);
    // The Enter pressed in the password box has left no character in its text.
    EXPECT_EQ(f.Password->GetText(), u"abc"_qs);
}

TEST(LoginLayout, EscPressesTheCancelButtonWhoseModalResultClosesTheForm)
{
    LoginForm f;
    int quitClicks = 0;
    f.Quit->OnClick = [&](TObject*) { ++quitClicks; };
    // ShowModal does not return until the form closes, so the keys to press must be registered
    // before it is called.
    f.Driver.OnModal([&](TCustomForm&) {
        f.Password->SetFocus();
        f.Driver.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(f.Form->ShowModal(), mrCancel);
    EXPECT_EQ(quitClicks, 1);
}

TEST(LoginLayout, DefaultButtonTakesEnterUnlessAnotherButtonHasTheFocus)
{
    FormFixture f;
    auto* edit = f.Add<TEdit>(8, 8, 100, 21);
    auto* ok = f.Add<TButton>(8, 40, 75, 25);
    auto* other = f.Add<TButton>(100, 40, 75, 25);
    ok->SetDefault(true);
    // The form is not shown modally here, so the result can be read from it after the click
    // without anything having closed.
    ok->SetModalResult(mrOk);
    int okClicks = 0, otherClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    other->OnClick = [&](TObject*) { ++otherClicks; };
    f.ShowForm();
    edit->SetFocus();
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(f.Form->GetModalResult(), mrOk);
    // With the focus on another button, Enter belongs to that one, and the default button's count
    // stays at 1.
    other->SetFocus();
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(otherClicks, 1);
    f.Driver.Click(ok, Point(10, 10));
    EXPECT_EQ(okClicks, 2) << "one click per mouse click";
}

TEST(LoginLayout, LooksRightWhenGrabbed)
{
    LoginForm f;
    f.ShowForm();
    f.Password->SetFocus();
    f.Driver.TypeText(u"secret"_qs);
    f.Driver.ProcessEvents();
    const QImage shot = f.Driver.Grab(f.Form.get());
    // The picture stays in the temporary directory under a fixed name, so the next run replaces
    // it.
    const String file = QDir::temp().filePath(u"LoginLayout.png"_qs);
    ASSERT_TRUE(shot.save(file, "PNG"));
    // The grab covers just the client area, so its pixels can be addressed in client coordinates
    // below.
    EXPECT_EQ(shot.size(), QSize(f.Form->GetClientWidth(), f.Form->GetClientHeight()));

    // The labels keep their blanks.
    auto* packed = new TLabel(f.Form.get());
    packed->SetParent(f.Box);
    packed->SetCaption(u"姓名"_qs);
    EXPECT_EQ(f.NameLabel->GetCaption(), u"姓  名"_qs);
    EXPECT_GE(f.NameLabel->GetWidth(), packed->GetWidth() + 4);
    EXPECT_EQ(static_cast<QLineEdit*>(f.Password->Widget())->displayText(), u"******"_qs);
    // Both glyphs show, without their transparent colour.
    const QPoint client(0, 0);
    bool green = false, red = false, olive = false;
    // The area spans both buttons: 88 + 25 = 113 downwards, and from 56 to 160 + 75 = 235 across.
    // The box's own position is added because the buttons are placed relative to it.
    for (int y = 88; y < 113; ++y)
        for (int x = 56; x < 235; ++x) {
            const QColor c = shot.pixelColor(client + QPoint(x + f.Box->GetLeft(), y + f.Box->GetTop()));
            // The colours must match exactly, and one pixel of each is enough, so blended pixels
            // at the edge of a disc do not matter.
            green |= c == QColor(0, 128, 0);
            red |= c == QColor(255, 0, 0);
            olive |= c == QColor(128, 128, 0);
        }
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);
    EXPECT_FALSE(olive);
}
