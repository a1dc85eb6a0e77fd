// Draws a page of report memos with the installed fonts into two pictures,
// at 100 % and at 200 %, for a person to look at: Chinese and English text,
// bold, sub- and superscript, colour, justified paragraphs, a memo turned
// by 90 degrees and right-aligned amounts; and the designer's rulers at
// both scales with the colour picker dropped down; and a designed page in
// the designer's workspace at both scales. "memopage DIR" writes
// DIR/memopage-100.png, DIR/memopage-200.png, DIR/designer-controls.png,
// DIR/workspace-100.png and DIR/workspace-200.png.
#include "Forms.h"
#include "Math.h"
#include "zmoClass.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"

#include <QImage>

namespace {

// The memo is constructed on its band, and that is how DrawPage later reaches it through the page.
// Tags are switched on here so that the markup in BuildPage's texts is read as formatting.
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

// Places are in units that DrawPage multiplies by its scale. Every memo must stay inside the 400
// by 280 of its bitmap: the rightmost end at 20 + 360 = 380, the lowest at 120 + 140 = 260.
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
    // The width of 180 forces the text to wrap; block alignment shows only on wrapped lines.
    TzmoMemoView* justified = AddMemo(
        Band, 200, 50, 180, 90,
        QStringLiteral("The memo lays its text out at 600 dots per inch and draws it with explicit character "
                       "positions, so that it wraps alike on screen and on paper. 摘要文字也一样换行。"));
    justified->HAlign = haBlock;
    justified->ParagraphGap = 12;
    // Narrow and tall, because the turned text runs along the height of 140.
    TzmoMemoView* turned = AddMemo(Band, 20, 120, 40, 140, QStringLiteral("余额 Balance"));
    turned->SetRotation(90);
    turned->HAlign = haCenter;
    TzmoMemoView* amounts =
        AddMemo(Band, 70, 150, 120, 70, QStringLiteral("1,234.50\r\n-56.00\r\n<b>1,178.50</b>"));
    amounts->HAlign = haRight;
    // With a fixed-width font and right alignment the decimal points of the three lines stand
    // under each other.
    amounts->GetFont()->SetName(QStringLiteral("Courier New"));
}

void DrawPage(TzmoReportPage* Page, Extended Scale, const String& FileName)
{
    TBitmap bitmap;
    bitmap.SetSize(Integer(400 * Scale), Integer(280 * Scale));
    bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    // The cast picks out the memos; other objects, such as the band itself, are left undrawn.
    for (TzmoComponent* object : Page->AllObjects())
        if (auto* memo = dynamic_cast<TzmoMemoView*>(object))
            memo->Draw(bitmap.GetCanvas(), Scale, Scale, 0, 0);
    bitmap.Image().save(FileName);
}

// A designer-like window: both rulers along a page in the scroll box, and
// a toolbar button.
struct TRulerWindow {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // others take this form's address in their constructors.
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
        // The top ruler also spans the space above the left ruler, so its offset includes that
        // ruler's width, which must be set by now: 20 + 12 = 32. The left ruler starts below the
        // top one and needs the 12 alone.
        Top->SetOffset(Left->GetWidth() + 12);
        Left->SetOffset(12);
    }
    // Only the rulers follow the scale; the page panel keeps its size.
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
    // Two windows of 320 with a gap of 10: the second is painted from 330 and ends at 650.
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
    // Sent straight to the picker, so no real mouse is needed.
    picker->Perform(WM_MOUSEMOVE, 0, PointToLParam(68, 50));
    // The popup is a form of its own, so its corner goes through screen coordinates into the
    // window's. The first window was painted at 0, 0 of the bitmap, so the result is also the
    // place in the picture.
    const TPoint at = window.Form.ScreenToClient(picker->GetPopupForm()->ClientToScreen(Point(0, 0)));
    picker->GetPopupForm()->PaintTo(bitmap.GetCanvas(), at.X, at.Y);
    bitmap.Image().save(FileName);
    delete picker->GetPopupForm();
}

// A journal page as the designer shows it: the paper with its dotted
// margin line, the line grid, bands with their caption strips, memos with
// their corner marks, an event marker, and one memo selected with its
// handles.
void DrawWorkspace(Extended Scale, const String& FileName)
{
    TzmoReport report(nullptr);
    auto* page = new TzmoReportPage(&report);
    // Ten millimetres at 96 dots per inch are 10 / 25.4 * 96 = 37.8, passed to the workspace below
    // as 38.
    page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    auto band = [&](TzmoBand* Band, const String& Name, Extended Height) {
        Band->SetName(Name);
        // 718 is the paper's width without its margins: 794 - 2 * 38.
        Band->SetBounds(0, 0, 718, Height);
        return Band;
    };
    // A memo starts 4 below its band's top; its height of 20 leaves 4 free in a band of 28.
    auto memo = [](TzmoBand* Band, Extended Left, Extended Width, const String& Text, bool Framed) {
        auto* m = new TzmoMemoView(Band);
        m->SetBounds(Left, 4, Width, 20);
        m->SetText(Text);
        if (Framed)
            m->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
        return m;
    };
    TzmoBand* title = band(new TzmoReportTitle(page), QStringLiteral("ReportTitle1"), 40);
    // Centred on the band: 200 + 318 / 2 = 359, half of 718.
    TzmoMemoView* heading = memo(title, 200, 318, QStringLiteral("现金日记帐"), false);
    heading->HAlign = haCenter;
    heading->GetFont()->SetSize(14);
    heading->GetFont()->SetStyle(TFontStyles{fsBold});
    heading->SetHeight(28);
    TzmoBand* columns = band(new TzmoPageHeader(page), QStringLiteral("PageHeader1"), 28);
    // The lambda returns the base type; the cast holds because the object made here is a
    // TzmoMasterData.
    auto* data = static_cast<TzmoDataBand*>(band(new TzmoMasterData(page), QStringLiteral("MasterData1"), 28));
    data->SetRowCount(5);
    // The columns abut: 10 + 90 = 100, 100 + 330 = 430, and so on to 620 + 95 = 715, just inside
    // the band's 718. Caption and field share one entry, so header and data cells stay aligned.
    const struct {
        Extended Left, Width;
        const char16_t *Caption, *Field;
    } fields[] = {
        {10, 90, u"日期", u"[Journal.\"Date\"]"},
        {100, 330, u"摘要", u"[Journal.\"Memo\"]"},
        {430, 95, u"收入", u"[Journal.\"In\"]"},
        {525, 95, u"支出", u"[Journal.\"Out\"]"},
        {620, 95, u"余额", u"[Journal.\"Balance\"]"},
    };
    TzmoMemoView* selected = nullptr;
    for (const auto& f : fields) {
        memo(columns, f.Left, f.Width, String::fromUtf16(f.Caption), true);
        TzmoMemoView* m = memo(data, f.Left, f.Width, String::fromUtf16(f.Field), true);
        if (!selected)
            selected = m;
    }
    TzmoBand* footer = band(new TzmoPageFooter(page), QStringLiteral("PageFooter1"), 28);
    memo(footer, 560, 150, QStringLiteral("第 [Page#] 页"), false)->OnBeforePrint = QStringLiteral("PageOnBeforePrint");

    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetColor(clGray);
    const Integer pageWidth = 794, pageHeight = 420;
    // The scaled page plus 10 on each side, matching the origin set below: 814 by 440 at scale 1,
    // 1608 by 860 at scale 2.
    form.SetBounds(0, 0, Integer(Round(pageWidth * Scale)) + 20, Integer(Round(pageHeight * Scale)) + 20);
    auto* workspace = new TzmoDesignerWorkspace(&form);
    workspace->SetParent(&form);
    // The workspace is handed the addresses of these lists, so they must stay in place until the
    // form has been painted.
    TList objects, selection;
    for (TzmoComponent* o : page->AllObjects())
        objects.Add(o);
    objects.Add(&report);
    objects.Add(page);
    selection.Add(selected);
    workspace->Objects = &objects;
    workspace->SelectedObjects = &selection;
    workspace->Page = page;
    workspace->Scale = Scale;
    workspace->ShowBandCaptions = true;
    workspace->SetOrigin(Point(10, 10));
    workspace->SetShowBandCaptions(true);
    // The page size and margins go in unscaled; the scale was set separately above.
    workspace->SetPageDimensions(pageWidth, pageHeight, Rect(38, 38, 38, 38));
    form.Show();
    // Lets the events that showing the form has queued run before the picture is taken.
    Application->ProcessMessages();
    TBitmap bitmap;
    bitmap.SetSize(form.GetWidth(), form.GetHeight());
    form.PaintTo(bitmap.GetCanvas(), 0, 0);
    bitmap.Image().save(FileName);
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
    // The page is built once and drawn twice, so the two pictures differ only by the scale.
    DrawPage(page, 1, folder + QStringLiteral("/memopage-100.png"));
    DrawPage(page, 2, folder + QStringLiteral("/memopage-200.png"));
    DrawDesignerControls(folder + QStringLiteral("/designer-controls.png"));
    DrawWorkspace(1, folder + QStringLiteral("/workspace-100.png"));
    DrawWorkspace(2, folder + QStringLiteral("/workspace-200.png"));
    return 0;
}
