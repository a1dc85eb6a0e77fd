// The journal report's title edited on the page: 预览, the preview's Edit
// button, the designer showing the page, the title memo opened in place
// with Alt+click and typed over through the input method, the designer
// closed with Yes; the preview then shows the new title and its Print
// button puts it into the PDF.
#include "JournalReportFixture.h"
#include "Math.h"
#include "zmoDesgn.h"
#include "zmoDesgnWorkspace.h"
#include "zmoPrintDialog.h"

#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

const String NewTitle = QStringLiteral("日记帐（测试）🙂");

class JournalReportInplaceEdit : public JournalReportTest {
protected:
    void SetUp() override
    {
        JournalReportTest::SetUp();
        UsePdfPrinter();
    }

    // On the designer's page: the title memo typed over in place.
    void EditTitle(TzmoDesignerForm& Designer)
    {
        TzmoDesignerWorkspace* workspace = Designer.Workspace();
        ASSERT_NE(workspace, nullptr);
        Driver.ProcessEvents();
        const Extended s = workspace->Scale;
        auto at = [&](TzmoComponent* O, Extended DX, Extended DY) {
            return Point(Integer(Round((O->AbsLeft() + DX) * s)), Integer(Round((O->AbsTop() + DY) * s)));
        };
        TzmoComponent* title = Designer.Report->FindObject(QStringLiteral("Memo12"));
        ASSERT_NE(title, nullptr);

        // The page shows its memos; a click on one shows its handles.
        const QImage before = Driver.Grab(workspace);
        const TPoint corner = at(title, 0, 0);
        Integer ink = 0;
        for (Integer x = at(title, 0, 0).X; x < at(title, title->GetWidth(), 0).X; ++x)
            ink += qGray(before.pixel(x, at(title, 0, title->GetHeight() / 2).Y)) < 100;
        EXPECT_GT(ink, 0) << "the title's text";
        Driver.Click(workspace, at(title, 10, 5));
        Driver.ProcessEvents();
        EXPECT_NE(Driver.Grab(workspace).pixel(corner.X + 1, corner.Y + 1), before.pixel(corner.X + 1, corner.Y + 1));

        // Alt+click opens the title in place; the input method types over it.
        const TPoint inside = at(title, title->GetWidth() / 2, title->GetHeight() / 2);
        Driver.MouseMove(workspace, inside, {ssAlt});
        Driver.MouseDown(workspace, inside, mbLeft, {ssAlt});
        Driver.MouseUp(workspace, inside, mbLeft, {ssAlt});
        Driver.ProcessEvents();
        ASSERT_TRUE(workspace->InplaceMemo->GetVisible());
        Driver.CommitText(NewTitle);
        // A click elsewhere ends the edit.
        const TPoint empty = Point(5, workspace->GetHeight() - 5);
        Driver.MouseMove(workspace, empty);
        Driver.MouseDown(workspace, empty);
        Driver.MouseUp(workspace, empty);
        EXPECT_FALSE(workspace->InplaceMemo->GetVisible());
        EXPECT_TRUE(Designer.GetModified());
        Driver.AnswerMessageBoxes({IDYES});
        Designer.Close();
    }

};

} // namespace

TEST_F(JournalReportInplaceEdit, TitleTypedOnThePageReachesPreviewAndPdf)
{
    ShowJournal(5);
    bool designed = false;
    const String dump = DesignThenPrint([&](TzmoDesignerForm& Designer) {
        designed = true;
        EditTitle(Designer);
    });

    ASSERT_TRUE(designed);
    const std::vector<TPreparedPage> pages = ParseDump(dump);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(std::find(pages[0].Texts.begin(), pages[0].Texts.end(), NewTitle), pages[0].Texts.end()) << dump.toStdString();

    // No installed font has the emoji's glyph, so the PDF carries no text
    // for it; the Chinese text reads back.
    const String text = PdfText();
    EXPECT_TRUE(text.contains(NewTitle.chopped(2))) << text.toStdString();
}
