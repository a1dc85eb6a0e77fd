// The journal template's script on the designer's code page: coloured,
// typed into (Chinese through the input method), bookmarked and taken back.
#include "JournalReportFixture.h"

#include "zmoPreview.h"

#include <QWidget>

namespace {

using CodeEditorJournalTest = JournalReportTest;

} // namespace

TEST_F(CodeEditorJournalTest, TypingInTheMainBlockIsColouredBookmarkedAndUndoneInOneStep)
{
    ShowJournal(5);
    bool ran = false;
    // "Show template" in the preview opens the designer on the template.
    const auto showTemplate = [](TzmoPreviewForm& Preview) {
        Preview.HiddenMenu->GetItems()->Items(0)->Click();
        Preview.Close();
    };
    WithPreview(showTemplate, [&](TzmoDesignerForm& Designer) {
        ran = true;
        // What the Code tab does: no page, the code page shown.
        Designer.SetPage(nullptr);
        Driver.ProcessEvents();
        TzmoSyntaxMemo* editor = Designer.CodeEditor();
        ASSERT_TRUE(editor->Widget()->isVisible());
        EXPECT_EQ(editor->GetSyntax(), QStringLiteral("PascalScript"));
        Driver.Grab(editor);
        EXPECT_EQ(editor->GetLines()->GetText(), QStringLiteral("begin\r\n\r\nend.\r\n"));
        EXPECT_EQ(editor->TokenKind(1, 1), synKeyword); // begin
        EXPECT_EQ(editor->TokenKind(3, 1), synKeyword); // end

        const TSize cell = editor->CellSize();
        Driver.Click(editor, TPoint(editor->GutterWidth() + 2 * cell.cx + 1, cell.cy + 2));
        EXPECT_EQ(editor->GetCaretPos(), Point(3, 2));
        Driver.TypeText(QStringLiteral("ShowMessage('"));
        Driver.CommitText(QStringLiteral(u"合计"));
        Driver.TypeText(QStringLiteral("');"));
        TStrings* lines = editor->GetLines();
        EXPECT_EQ(lines->GetStrings(1), QStringLiteral(u"  ShowMessage('合计');"));
        Driver.Grab(editor);
        EXPECT_EQ(editor->TokenKind(2, 3), synText);
        EXPECT_EQ(editor->TokenKind(2, 15), synString);
        EXPECT_EQ(editor->TokenKind(2, 17), synString);
        EXPECT_TRUE(Designer.GetModified());

        Driver.PressKey('1', {ssCtrl, ssShift});
        EXPECT_EQ(editor->GetBookmark(1), 1);
        Driver.PressKey('Z', {ssCtrl});
        EXPECT_EQ(lines->GetText(), QStringLiteral("begin\r\n\r\nend.\r\n"));
        EXPECT_EQ(editor->GetCaretPos(), Point(3, 2));
        Driver.AnswerMessageBoxes({IDNO});
        Designer.Close();
    });
    EXPECT_TRUE(ran);
}
