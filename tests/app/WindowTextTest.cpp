// The program's windows, opened the way the program opens them over a small
// database: no text's ink is cut by the cell or label it is written in, and
// the journal grids write their titles and rows at their designed heights.
#include "EntryFixture.h"

#include "StdCtrls.h"
#include "WinGdi.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// The ink of Text written in Font with its top-left at (0, 0): the box of
// the pixels that are not the background, empty for a blank text.
TRect InkBox(const LOGFONT& Font, const String& Text)
{
    constexpr Integer Pad = 64;
    TBitmap bitmap;
    bitmap.SetSize(Pad * 2 + 40 * Integer(Text.size()) + std::abs(Font.lfHeight) * Integer(Text.size()),
                   Pad * 2 + 2 * std::abs(Font.lfHeight));
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    canvas->GetFont()->SetHandle(CreateFontIndirect(Font));
    canvas->GetFont()->SetColor(clBlack);
    canvas->TextOut(Pad, Pad, Text);
    const QImage& pixels = bitmap.Image();
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (qGray(pixels.pixel(x, y)) < 160) {
                box.Left = std::min(box.Left, Integer(x) - Pad);
                box.Top = std::min(box.Top, Integer(y) - Pad);
                box.Right = std::max(box.Right, Integer(x) - Pad + 1);
                box.Bottom = std::max(box.Bottom, Integer(y) - Pad + 1);
            }
    return box.Left == INT_MAX ? TRect{} : box;
}

LOGFONT FontData(TFont* Font)
{
    LOGFONT data;
    GetFontData(Font->GetHandle(), data);
    return data;
}

} // namespace

class WindowTextTest : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        AddRows({u"1|2016-04-30|期初余额|1000||1000|李四", u"2|2016-05-01|买纸||12.5|987.5|张三",
                 u"3|2016-05-02|收回借款|300||1287.5|王会计"});
        Exec(QStringLiteral(u"insert into changyongzheyao values('差旅费')"));
        Exec(QStringLiteral(u"insert into xingmin(姓名, 电话, 备注) values('王会计', '5550101', '出纳')"));
    }

    // Repaints the window and checks every clipped text run (the cells of
    // its grids) and every label: the ink of the text lies inside, from
    // top to bottom.
    void ExpectNoTextCut(TCustomForm* Form)
    {
        SCOPED_TRACE(Form->GetCaption().toStdString());
        Driver.ProcessEvents();
        TGdiCallRecorder recorder;
        Form->Invalidate();
        for (TControl* control : Controls(Form))
            if (auto* windowed = dynamic_cast<TWinControl*>(control))
                windowed->Invalidate();
        Driver.Grab(Form);
        Integer cells = 0;
        for (const TGdiCall& run : recorder.Of(TGdiCall::TextRun)) {
            if (!run.Clip || !(run.Options & ETO_CLIPPED) || run.Text.trimmed().isEmpty())
                continue;
            TRect ink = InkBox(run.Font, run.Text);
            OffsetRect(ink, run.From.X, run.From.Y);
            EXPECT_GE(ink.Top, run.Clip->Top) << run.Text.toStdString();
            // A flat grid writes 2 pixels below a row of one em and 2: the
            // foot row of a character that fills its em (帐) may fall on the
            // row's line, no more.
            EXPECT_LE(ink.Bottom, run.Clip->Bottom + 1) << run.Text.toStdString();
            ++cells;
        }
        for (TControl* control : Controls(Form)) {
            auto* label = dynamic_cast<TLabel*>(control);
            if (!label || !label->GetVisible() || label->GetCaption().trimmed().isEmpty() || label->GetWordWrap())
                continue;
            const TRect ink = InkBox(FontData(label->GetFont()), label->GetCaption());
            EXPECT_LE(ink.Bottom, label->GetHeight()) << label->GetCaption().toStdString();
            EXPECT_LE(ink.Right, label->GetWidth()) << label->GetCaption().toStdString();
        }
        // A memo shows all its lines or lets them be scrolled to.
        for (QPlainTextEdit* memo : Form->Widget()->findChildren<QPlainTextEdit*>()) {
            const QScrollBar* bar = memo->verticalScrollBar();
            EXPECT_TRUE(bar->maximum() == 0 || bar->isVisible()) << memo->toPlainText().left(20).toStdString();
        }
        Checked.push_back(cells);
    }

    static std::vector<TControl*> Controls(TWinControl* Parent)
    {
        std::vector<TControl*> all;
        for (Integer i = 0; i < Parent->ControlCount(); ++i) {
            TControl* control = Parent->Controls(i);
            all.push_back(control);
            if (auto* inner = dynamic_cast<TWinControl*>(control)) {
                const std::vector<TControl*> below = Controls(inner);
                all.insert(all.end(), below.begin(), below.end());
            }
        }
        return all;
    }

    // The ink heights of a title and a row text of a journal grid, in the
    // fonts the grid writes them in.
    static std::pair<Integer, Integer> TitleAndRowInk(TDBGridQz* Grid)
    {
        return {InkBox(FontData(Grid->GetTitleFont()), QStringLiteral(u"摘要")).Height(),
                InkBox(FontData(Grid->GetFont()), QStringLiteral(u"期初余额")).Height()};
    }

    std::vector<Integer> Checked;
};

TEST_F(WindowTextTest, NoTextIsCutAndTheJournalGridsWriteAtTheirDesignedHeights)
{
    StartProgram();
    ExpectNoTextCut(Form2);
    LogIn(FirstUser, FirstPassword);
    ExpectNoTextCut(Form1);
    std::vector<std::pair<Integer, Integer>> journalInk;
    Driver.OnModal([&](TCustomForm& form) {
        Driver.ProcessEvents();
        ExpectNoTextCut(&form);
        if (&form == Form4) {
            journalInk.push_back(TitleAndRowInk(Form4->DBGridQz1));
            Press(Form4->ToolButton8); // 帮助, beside the window
            ExpectNoTextCut(Form12);
            Press(Form4->ToolButton3); // 查询
            Driver.Click(Form4->BitBtn2, TPoint(10, 10)); // 常用摘要
            Driver.ProcessEvents();
        } else if (&form == Form5) {
            journalInk.push_back(TitleAndRowInk(Form5->DBGridQz1));
            Press(Form5->ToolButton4); // 帮助
        }
    });
    for (TToolButton* button : {Form1->ToolButton1, Form1->ToolButton4, Form1->ToolButton5, Form1->ToolButton18})
        Press(button);
    Form9->Show();
    ExpectNoTextCut(Form9);
    // 录入, 查询, its help, 常用摘要, 用户设置, 密码修改, 压缩与修复.
    EXPECT_EQ(Driver.ModalCaptions.size(), 7u);
    EXPECT_GT(*std::max_element(Checked.begin(), Checked.end()), 20) << "the grids' cells were looked at";
    // The title font's height +15 is its cell: a full-height character's ink
    // fills nearly all of it; the rows' -14 is the character height.
    ASSERT_EQ(journalInk.size(), 2u);
    for (const auto& [title, row] : journalInk) {
        EXPECT_NEAR(title, 14, 1);
        EXPECT_NEAR(row, 13, 1);
    }
}
