// The masked edit: typing into places, Text and the mask change, validation.
#include "Forms.h"
#include "GuiDriver.h"
#include "Mask.h"

#include <gtest/gtest.h>

namespace {

// A shown form with a focused masked edit.
struct MaskEditFixture {
    // Members are built in declaration order and destroyed in reverse, so the driver is there
    // before the form and outlives it.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    TMaskEdit* Edit = new TMaskEdit(Form.get());

    explicit MaskEditFixture(const String& mask)
    {
        Edit->SetParent(Form.get());
        Edit->SetBounds(8, 8, 120, 21);
        Edit->SetEditMask(mask);
        Form->Show();
        Driver.ProcessEvents();
        Edit->SetFocus();
        // Comes after SetFocus, so that no selection left by focusing decides where typing starts.
        Edit->SetSelStart(0);
    }
};

} // namespace

TEST(MaskEdit, TypingFillsPlacesAndSkipsLiterals)
{
    // The second field, 1, keeps the literals in Text; the third is the character shown for an
    // empty place. The slashes appear as dashes.
    MaskEditFixture f(QStringLiteral("00/00/0000;1;_"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("__-__-____"));
    f.Driver.TypeText(QStringLiteral("01x02"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-02-____")); // x refused
    EXPECT_EQ(f.Driver.Beeps, 1);                                      // with a beep
    // 01 fills places 0 and 1, the literal at 2 is skipped, 02 fills 3 and 4, and the literal at 5
    // is skipped too.
    EXPECT_EQ(f.Edit->GetSelStart(), 6);
    // The four year places are still empty, so validation throws with the caret on the first of
    // them.
    EXPECT_THROW(f.Edit->ValidateEdit(), EDBEditError);
    EXPECT_EQ(f.Edit->GetSelStart(), 6);
    f.Driver.TypeText(QStringLiteral("2024"));
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("01-02-2024"));
    EXPECT_NO_THROW(f.Edit->ValidateEdit());

    // Position 4 lies between 0 and 2 of "02". Backspace blanks place 3 and steps back, but the 2
    // does not shift left as in a plain edit.
    f.Edit->SetSelStart(4);
    f.Driver.PressKey(VK_BACK);
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-_2-2024"));
    EXPECT_EQ(f.Edit->GetSelStart(), 3);
    f.Edit->SetSelStart(4);
    f.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-__-2024"));
    // Text gives the emptied places as spaces, while EditText shows them as underscores.
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("01-  -2024"));

    // OnKeyPress sees the character first and can drop it.
    f.Edit->OnKeyPress = [](TObject*, Char& key) {
        if (key == u'9')
            key = Char(0);
    };
    // The dropped 9 must not move the caret, so the 5 lands on place 3.
    f.Edit->SetSelStart(3);
    f.Driver.TypeText(QStringLiteral("95"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("01-5_-2024"));
}

TEST(MaskEdit, TextFollowsSaveLiteralsAndTheMaskChange)
{
    // With 0 in the second field the dash stays out of Text, and > turns letters to upper case.
    MaskEditFixture f(QStringLiteral(">LL-000;0;*"));
    f.Edit->SetText(QStringLiteral("ab12"));
    EXPECT_EQ(f.Edit->GetEditText(), QStringLiteral("AB-12*"));
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("AB12 "));
    // Without a mask the edit keeps the former Text, trailing space included, not the displayed
    // AB-12*.
    f.Edit->SetEditMask(QString());
    EXPECT_EQ(f.Edit->GetText(), QStringLiteral("AB12 "));
    f.Driver.TypeText(QStringLiteral("x"));
    EXPECT_TRUE(f.Edit->GetText().contains(u'x'));
}

namespace {

// A masked edit that paints a blue square at the client area's top-left,
// over the widget or instead of it, and may fail while painting.
class TPaintingEdit : public TMaskEdit {
    T_CLASS(TPaintingEdit, TMaskEdit)
public:
    using TMaskEdit::TMaskEdit;
    bool Instead = false;
    bool Fail = false;
    TControlCanvas Canvas{this};

protected:
    bool PaintsEdit() const override { return true; }
    TEditPaintKind EditPaintKind() override { return Instead ? epkInsteadOfWidget : epkOverWidget; }
    void PaintWindow(HDC DC) override
    {
        Canvas.BeginPaint(DC);
        // Ends the painting during unwinding as well, so a throw below cannot leave the canvas
        // holding the DC.
        struct End {
            TControlCanvas& C;
            ~End() { C.EndPaint(); }
        } end{Canvas};
        Canvas.GetBrush()->SetColor(clBlue);
        Canvas.FillRect(Rect(0, 0, 4, 4));
        if (Fail)
            throw Exception(QStringLiteral("paint failed"));
    }
};

bool IsBlue(QRgb Pixel)
{
    return qBlue(Pixel) > 200 && qRed(Pixel) < 60 && qGreen(Pixel) < 60;
}

} // namespace

TEST(MaskEdit, ADescendantPaintsOverOrInsteadOfTheWidgetAndTheFrameThroughWMNCPaint)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    auto* edit = new TPaintingEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(8, 8, 120, 21);
    edit->SetText(QStringLiteral("WWWW"));
    form->Show();
    driver.ProcessEvents();
    // QRect's bottom and right are inclusive, hence <=. Each pixel with a gray value below 100
    // adds one.
    auto darkPixelsIn = [](const QImage& Image, const QRect& Area) {
        int dark = 0;
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                dark += qGray(Image.pixel(x, y)) < 100;
        return dark;
    };
    const QRect textArea(10, 4, 60, 12); // past the square, where the text stands
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);

    QImage over = driver.Grab(edit);
    EXPECT_TRUE(IsBlue(over.pixel(2, 2))) << "client (0, 0) lies inside the 2-pixel client edge";
    EXPECT_GT(darkPixelsIn(over, textArea), 0) << "the widget's text shows under";
    // COLORREF and QRgb order their channels differently, so the colour is rebuilt by channel; the
    // mask drops alpha.
    EXPECT_EQ(over.pixel(0, 0) & 0xFFFFFF, qRgb(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)) & 0xFFFFFF)
        << "the classic client edge";

    edit->Instead = true;
    const QImage instead = driver.Grab(edit);
    EXPECT_TRUE(IsBlue(instead.pixel(2, 2)));
    EXPECT_EQ(darkPixelsIn(instead, textArea), 0) << "the client area is the descendant's";

    edit->Fail = true;
    driver.Grab(edit);
    ASSERT_EQ(driver.Exceptions.size(), 1u);
    EXPECT_FALSE(edit->Canvas.HandleAllocated()) << "the canvas is released";
    // The next grab must paint normally again after the failed one.
    edit->Fail = false;
    EXPECT_TRUE(IsBlue(driver.Grab(edit).pixel(2, 2)));
}
