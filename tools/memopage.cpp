// Draws a page of report memos with the installed fonts into two pictures,
// at 100 % and at 200 %, for a person to look at: Chinese and English text,
// bold, sub- and superscript, colour, justified paragraphs, a memo turned
// by 90 degrees and right-aligned amounts; and the designer's rulers at
// both scales with the colour picker dropped down. "memopage DIR" writes
// DIR/memopage-100.png, DIR/memopage-200.png and DIR/designer-controls.png.
#include "Forms.h"
#include "zmoClass.h"
#include "zmoDesgnCtrls.h"

#include <QImage>

namespace {

TzmoMemoView* AddMemo(TzmoComponent* Band, Extended Left, Extended Top, Extended Width, Extended Height,
                      const String& Text)
{
    auto* memo = new TzmoMemoView(Band);
    memo->SetBounds(Left, Top, Width, Height);
    memo->SetText(Text);
    memo->AllowHTMLTags = true;
    memo->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    memo->GetFrame()->SetColor(clSilver);
    return memo;
}

void BuildPage(TzmoComponent* Band)
{
    TzmoMemoView* title = AddMemo(Band, 20, 10, 360, 30, QStringLiteral("<b>现金日记帐</b> Cash journal"));
    title->HAlign = haCenter;
    title->VAlign = vaCenter;
    title->GetFont()->SetName(QStringLiteral("宋体"));
    title->GetFont()->SetSize(16);
    AddMemo(Band, 20, 50, 170, 60,
            QStringLiteral("H<sub>2</sub>O and x<sup>2</sup>; <font color=\"#C00000\">红色</font> "
                           "<font color=Blue>blue</font> <u>下划线</u> <i>italic</i>"));
    TzmoMemoView* justified = AddMemo(
        Band, 200, 50, 180, 90,
        QStringLiteral("The memo lays its text out at 600 dots per inch and draws it with explicit character "
                       "positions, so that it wraps alike on screen and on paper. 摘要文字也一样换行。"));
    justified->HAlign = haBlock;
    justified->ParagraphGap = 12;
    TzmoMemoView* turned = AddMemo(Band, 20, 120, 40, 140, QStringLiteral("余额 Balance"));
    turned->SetRotation(90);
    turned->HAlign = haCenter;
    TzmoMemoView* amounts =
        AddMemo(Band, 70, 150, 120, 70, QStringLiteral("1,234.50\r\n-56.00\r\n<b>1,178.50</b>"));
    amounts->HAlign = haRight;
    amounts->GetFont()->SetName(QStringLiteral("Courier New"));
}

void DrawPage(TzmoReportPage* Page, Extended Scale, const String& FileName)
{
    TBitmap bitmap;
    bitmap.SetSize(Integer(400 * Scale), Integer(280 * Scale));
    bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    for (TzmoComponent* object : Page->AllObjects())
        if (auto* memo = dynamic_cast<TzmoMemoView*>(object))
            memo->Draw(bitmap.GetCanvas(), Scale, Scale, 0, 0);
    bitmap.Image().save(FileName);
}

// A designer-like window: both rulers along a page in the scroll box, and
// a toolbar button.
struct TRulerWindow {
    TForm Form{nullptr};
    TzmoRuler* Top = new TzmoRuler(&Form);
    TzmoRuler* Left = new TzmoRuler(&Form);
    TzmoScrollBox* Box = new TzmoScrollBox(&Form);
    TPanel* Page = new TPanel(&Form);
    TPanel* Toolbar = new TPanel(&Form);
    TPanel* Button = new TPanel(&Form);

    TRulerWindow()
    {
        Form.SetBorderStyle(bsNone);
        Form.SetBounds(0, 0, 560, 320);
        Toolbar->SetParent(&Form);
        Toolbar->SetAlign(alTop);
        Toolbar->SetHeight(26);
        Button->SetParent(Toolbar);
        Button->SetBounds(120, 2, 80, 22);
        Button->SetCaption(QStringLiteral("Font Color"));
        Top->SetParent(&Form);
        Top->SetAlign(alTop);
        Top->SetHeight(20);
        Left->SetParent(&Form);
        Left->SetAlign(alLeft);
        Left->SetWidth(20);
        Box->SetParent(&Form);
        Box->SetAlign(alClient);
        Box->SetColor(clGray);
        Page->SetParent(Box);
        Page->SetParentBackground(false);
        Page->SetColor(clWhite);
        Page->SetBevelOuter(bvNone);
        Page->SetBounds(10, 10, 2000, 2000);
        Top->SetOffset(Left->GetWidth() + 12);
        Left->SetOffset(12);
    }
    void SetScale(Extended Scale)
    {
        for (TzmoRuler* ruler : {Top, Left})
            ruler->SetScale(Scale);
        Top->SetPosition(3.5);  // a selected memo's left edge at 3.5 cm
        Left->SetPosition(2.5); // and its top at 2.5 cm
    }
};

// The window at scale 1 above the window at scale 2, the colour picker
// dropped down under the button of the first.
void DrawDesignerControls(const String& FileName)
{
    TBitmap bitmap;
    bitmap.SetSize(560, 650);
    bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 560, 650));
    TRulerWindow window;
    window.Form.Show();
    for (Extended scale : {1.0L, 2.0L}) {
        window.SetScale(scale);
        window.Form.PaintTo(bitmap.GetCanvas(), 0, scale == 1 ? 0 : 330);
    }
    auto* picker = new TzmoColorSelector(window.Button);
    picker->Perform(WM_MOUSEMOVE, 0, PointToLParam(68, 50));
    const TPoint at = window.Form.ScreenToClient(picker->GetPopupForm()->ClientToScreen(Point(0, 0)));
    picker->GetPopupForm()->PaintTo(bitmap.GetCanvas(), at.X, at.Y);
    bitmap.Image().save(FileName);
    delete picker->GetPopupForm();
}

} // namespace

int main(int argc, char** argv)
{
    Application->Initialize();
    const String folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    TzmoReport report(nullptr);
    auto* page = new TzmoReportPage(&report);
    auto* band = new TzmoMasterData(page);
    BuildPage(band);
    DrawPage(page, 1, folder + QStringLiteral("/memopage-100.png"));
    DrawPage(page, 2, folder + QStringLiteral("/memopage-200.png"));
    DrawDesignerControls(folder + QStringLiteral("/designer-controls.png"));
    return 0;
}
