// TRichEdit: attributes of the selection and its paragraphs, display lines,
// loading and saving RTF and plain text through Lines, typing, read-only,
// undo and printing.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "Dialogs.h"
#include "IniFiles.h"
#include "RichEdit.h"
#include "SysUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shows the form and focuses the editor before a test body runs, so that typed keys have a place
// to go. Load and Saved pass bytes through Lines by memory streams, the route a program's own
// files take, and each test builds its own fixture, so no text carries over.
struct RichEditFixture : FormFixture {
    TRichEdit* Edit = Add<TRichEdit>(8, 8, 300, 200);

    RichEditFixture()
    {
        ShowForm();
        Edit->SetFocus();
    }
    QByteArray Saved()
    {
        TMemoryStream stream;
        Edit->GetLines()->SaveToStream(&stream);
        // The size is passed explicitly and the bytes are copied, because the stream's memory goes
        // away when the function returns.
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
    }
    void Load(const QByteArray& bytes)
    {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
        // Writing leaves the position at the end, and a load reads from the current position, so
        // without this step it would find nothing.
        stream.SetPosition(0);
        Edit->GetLines()->LoadFromStream(&stream);
    }
    // The start is set before the length, since moving the start collapses the selection. Offsets
    // count a paragraph break as one character, although GetText returns it as two; a length of
    // zero just places the caret.
    void Select(Integer start, Integer length)
    {
        Edit->SetSelStart(start);
        Edit->SetSelLength(length);
    }
    // The left of a display line's first character, in the editor's document.
    qreal LineStartX(Integer block, Integer line)
    {
        QTextEdit* editor = Edit->Editor();
        const QTextBlock b = editor->document()->findBlockByNumber(block);
        // A line's x is relative to its block's layout, so the block's position is added. The
        // block must already be laid out and have that line.
        return b.layout()->position().x() + b.layout()->lineAt(line).x();
    }
};

// Two paragraphs that differ in alignment, font and weight. The first of the two spaces after \b0
// only ends the control word; the second is text, which gives "bold plain".
const QByteArray Sample = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1 Arial;}}"
                          "\\pard\\qc\\f0\\fs28 \\'c4\\'e3\\'ba\\'c3\\par\\pard\\f1\\b bold\\b0  plain}";

} // namespace

TEST(RichEdit, LinesLoadRtfAndSaveItBackFormatted)
{
    RichEditFixture f;
    f.Load(Sample);
    ASSERT_EQ(f.Edit->GetLines()->GetCount(), 2);
    EXPECT_EQ(f.Edit->GetLines()->GetStrings(0), u"你好"_s);
    EXPECT_EQ(f.Edit->GetText(), u"你好\r\nbold plain"_s);
    EXPECT_FALSE(f.Edit->GetModified());
    const TRichDocument saved = ReadRtf(f.Saved());
    // Parsed documents are compared, not bytes, so the writer may word its RTF differently. The
    // literal checks below catch a property that the reader would drop from both sides.
    EXPECT_EQ(saved, ReadRtf(Sample));
    EXPECT_EQ(saved.Paragraphs[0].Format.Alignment, raCenter);
    EXPECT_EQ(saved.Paragraphs[0].Runs[0].Format.FontName, u"宋体"_s);
    EXPECT_EQ(saved.Paragraphs[0].Runs[0].Format.HalfPoints, 28);
    EXPECT_TRUE(saved.Paragraphs[1].Runs[0].Format.Bold);
}

TEST(RichEdit, PlainTextLoadsAsTextAndPlainTextModeSavesText)
{
    RichEditFixture f;
    // Without an RTF header the bytes are taken as text, and the two non-ASCII bytes must become
    // one character.
    f.Load("first\r\n\xc4\xe3 second");
    EXPECT_EQ(f.Edit->GetText(), u"first\r\n你 second"_s);
    // PlainText is still off here, so text that was loaded plain is saved as RTF.
    EXPECT_EQ(ReadRtf(f.Saved()).Text(), u"first\r\n你 second"_s);

    f.Edit->SetPlainText(true);
    f.Load("{\\rtf1 not read as rtf}");
    EXPECT_EQ(f.Edit->GetText(), u"{\\rtf1 not read as rtf}"_s);
    f.Edit->SetText(u"one\r\ntwo"_s);
    // Saving ends every line with a break, the last included: the 8 characters set above become 10
    // bytes.
    EXPECT_EQ(f.Saved(), QByteArray("one\r\ntwo\r\n"));
}

TEST(RichEdit, AFailedLoadLeavesTheContent)
{
    RichEditFixture f;
    f.Load(Sample);
    const TRichDocument before = f.Edit->GetDocument();
    // An unclosed group, a hex escape cut after one digit, and 300 nested groups left open. Each
    // begins with the RTF header, as otherwise it would load as text and not throw.
    for (const QByteArray& bad : {QByteArray("{\\rtf1 {unclosed"), QByteArray("{\\rtf1 \\'9"),
                                  "{\\rtf1" + QByteArray(300, '{')}) {
        EXPECT_THROW(f.Load(bad), EOutOfResources);
        // The whole document is compared, so a load that replaced some text or formatting before
        // failing would show.
        EXPECT_EQ(f.Edit->GetDocument(), before);
    }
    // Without the header it is text.
    f.Load("}{ not rtf");
    EXPECT_EQ(f.Edit->GetText(), u"}{ not rtf"_s);
}

TEST(RichEdit, SelAttributesChangeOnlyTheSelection)
{
    RichEditFixture f;
    f.Edit->SetText(u"abcdef"_s);
    // Selecting "cd" splits the single run into "ab", "cd" and "ef", so the runs on both sides can
    // show that nothing leaked.
    f.Select(2, 2);
    f.Edit->GetSelAttributes()->SetStyle(TFontStyles{fsBold, fsUnderline});
    f.Edit->GetSelAttributes()->SetSize(20);
    f.Edit->GetSelAttributes()->SetName(u"宋体"_s);
    f.Edit->GetSelAttributes()->SetColor(clRed);
    const TRichDocument document = f.Edit->GetDocument();
    ASSERT_EQ(document.Paragraphs[0].Runs.size(), 3u);
    EXPECT_EQ(document.Paragraphs[0].Runs[1].Text, u"cd"_s);
    const TRichCharFormat& changed = document.Paragraphs[0].Runs[1].Format;
    EXPECT_TRUE(changed.Bold && changed.Underline && !changed.Italic);
    // The document stores half points, so 20 points become 40.
    EXPECT_EQ(changed.HalfPoints, 40);
    EXPECT_EQ(changed.FontName, u"宋体"_s);
    // A TColor keeps red in its low byte, so clRed is 0x0000FF.
    EXPECT_EQ(changed.Color, 0x0000FF);
    EXPECT_FALSE(document.Paragraphs[0].Runs[0].Format.Bold);
    EXPECT_FALSE(document.Paragraphs[0].Runs[2].Format.Bold);
    // Read back from the selection.
    EXPECT_EQ(f.Edit->GetSelAttributes()->GetSize(), 20);
    // 20 points at 96 pixels an inch are 26.67 pixels, rounded to 27. The minus sign marks a
    // character height, as in Windows fonts.
    EXPECT_EQ(f.Edit->GetSelAttributes()->GetHeight(), -27);
    EXPECT_EQ(f.Edit->GetSelAttributes()->GetColor(), clRed);
    EXPECT_EQ(f.Edit->GetSelAttributes()->GetName(), u"宋体"_s);

    // Without a selection they are the typing attributes.
    f.Select(6, 0);
    f.Edit->GetSelAttributes()->SetStyle(TFontStyles{fsItalic});
    f.Driver.TypeText(u"g"_s);
    const TRichDocument typed = f.Edit->GetDocument();
    EXPECT_EQ(typed.Paragraphs[0].Runs.back().Text, u"g"_s);
    EXPECT_TRUE(typed.Paragraphs[0].Runs.back().Format.Italic);
    // The caret stood right after "ef", so this shows that the pending style went to the new
    // character and not to the run before it.
    EXPECT_FALSE(typed.Paragraphs[0].Runs[2].Format.Italic);
}

TEST(RichEdit, TextAttributesAssignToAndFromAFont)
{
    RichEditFixture f;
    f.Edit->SetText(u"xy"_s);
    f.Select(0, 1);
    TFont font;
    font.SetName(u"Arial"_s);
    font.SetSize(14);
    font.SetStyle(TFontStyles{fsItalic});
    font.SetColor(clBlue);
    f.Edit->GetSelAttributes()->Assign(&font);
    TFont back;
    // A second font receives the values, so they must have passed through the control's text
    // rather than stayed in the first font.
    back.Assign(f.Edit->GetSelAttributes());
    EXPECT_EQ(back.GetName(), u"Arial"_s);
    EXPECT_EQ(back.GetSize(), 14);
    EXPECT_EQ(back.GetStyle(), TFontStyles{fsItalic});
    EXPECT_EQ(back.GetColor(), clBlue);
    // The default attributes are the control's font.
    f.Edit->GetDefAttributes()->SetSize(12);
    EXPECT_EQ(f.Edit->GetFont()->GetSize(), 12);
}

TEST(RichEdit, ParagraphChangesEveryTouchedParagraphAndPlacesLineStarts)
{
    RichEditFixture f;
    f.Edit->SetWordWrap(true);
    // 150 characters cannot fit one line of a 300 pixel editor, so the paragraph has the second
    // display line measured below.
    const String longLine = String(u"word "_s).repeated(30);
    f.Edit->SetText(u"one\r\n"_s + longLine + u"\r\nthree"_s);
    // The break is at offset 3 and the selection ends at 7, three characters into the second
    // paragraph. Touching part of a paragraph is enough to format all of it.
    f.Select(1, 6); // the first two paragraphs
    TParaAttributes* paragraph = f.Edit->GetParagraph();
    paragraph->SetAlignment(taCenter);
    paragraph->SetFirstIndent(30);
    paragraph->SetLeftIndent(15);
    paragraph->SetRightIndent(6);
    paragraph->SetNumbering(nsBullet);
    const TRichDocument document = f.Edit->GetDocument();
    for (int i : {0, 1}) {
        const TRichParaFormat& format = document.Paragraphs[size_t(i)].Format;
        EXPECT_EQ(format.Alignment, raCenter);
        // The document measures in twips, 20 to a point, and takes the left indent from the margin
        // to the later lines: 30 + 15 points are 900. The first line's indent is relative to that,
        // -300, which puts it at 600 twips, the 30 points asked for.
        EXPECT_EQ(format.LeftIndent, (30 + 15) * 20) << i;
        EXPECT_EQ(format.FirstIndent, -15 * 20) << i;
        EXPECT_EQ(format.RightIndent, 6 * 20) << i;
        EXPECT_EQ(format.Numbering, RichBulletNumbering) << i;
    }
    EXPECT_EQ(document.Paragraphs[2].Format, TRichParaFormat());
    EXPECT_EQ(paragraph->GetFirstIndent(), 30);
    EXPECT_EQ(paragraph->GetLeftIndent(), 15);
    EXPECT_EQ(paragraph->GetNumbering(), nsBullet);

    // The first line starts at FirstIndent, the others at FirstIndent +
    // LeftIndent (4/3 pixels a point), whatever the bullet's own indent.
    paragraph->SetNumbering(nsNone);
    // Centring would shift each line by half its spare width, so the starts can be compared only
    // when left aligned.
    paragraph->SetAlignment(taLeftJustify);
    f.Edit->Perform(EM_GETLINECOUNT); // lays the text out
    EXPECT_NEAR(f.LineStartX(1, 1) - f.LineStartX(1, 0), 15 * 4.0 / 3, 0.5);
    // The third paragraph has no indent and serves as the zero point: 30 points are 40 pixels.
    EXPECT_NEAR(f.LineStartX(1, 0) - f.LineStartX(2, 0), 30 * 4.0 / 3, 0.5);
}

TEST(RichEdit, LineMessagesCountWrappedLines)
{
    RichEditFixture f;
    f.Edit->SetWordWrap(true);
    const String longLine = String(u"word "_s).repeated(40);
    f.Edit->SetText(u"ab\r\n"_s + longLine + u"\r\nlast"_s);
    const Integer lines = Integer(f.Edit->Perform(EM_GETLINECOUNT));
    ASSERT_GT(lines, 3) << "the long paragraph wraps";
    const Integer lastStart = Integer(f.Edit->Perform(EM_LINEINDEX, lines - 1));
    // "ab" and its break take 3 characters, the long paragraph 200 and its break one more, so
    // "last" starts at 204.
    EXPECT_EQ(lastStart, 3 + longLine.size() + 1);
    EXPECT_EQ(f.Edit->Perform(EM_LINEFROMCHAR, lastStart + 2), lines - 1);
    // This message takes the character offset in its last parameter, not the first as
    // EM_LINEFROMCHAR does.
    EXPECT_EQ(f.Edit->Perform(EM_EXLINEFROMCHAR, 0, 1), 0);
    // The second display line of the wrapped paragraph.
    const Integer second = Integer(f.Edit->Perform(EM_LINEINDEX, 2));
    EXPECT_GT(second, 3);
    EXPECT_LT(second, lastStart);
    EXPECT_EQ(f.Edit->Perform(EM_LINEFROMCHAR, second), 2);
    EXPECT_EQ(f.Edit->Perform(EM_LINEINDEX, lines), -1);
    // -1: the caret's line.
    f.Edit->SetSelStart(second + 1);
    EXPECT_EQ(f.Edit->Perform(EM_LINEFROMCHAR, WPARAM(-1)), 2);
    EXPECT_EQ(f.Edit->Perform(EM_LINEINDEX, WPARAM(-1)), second);
}

TEST(RichEdit, TypingModifiesReadOnlyBlocksTypingAndPasteNotCopyAndUndoWorks)
{
    RichEditFixture f;
    int changes = 0, selectionChanges = 0;
    f.Edit->OnChange = [&](TObject*) { ++changes; };
    f.Edit->OnSelectionChange = [&](TObject*) { ++selectionChanges; };
    f.Driver.TypeText(u"abc"_s);
    EXPECT_EQ(f.Edit->GetText(), u"abc"_s);
    EXPECT_TRUE(f.Edit->GetModified());
    EXPECT_GT(changes, 0);
    EXPECT_GT(selectionChanges, 0);

    f.Edit->Undo();
    // Only a change is required, as how much typing one undo takes back is left open. SetText
    // below restores a known text for the read-only part.
    EXPECT_NE(f.Edit->GetText(), u"abc"_s);
    f.Edit->Perform(EM_UNDO);
    f.Edit->SetText(u"abc"_s);

    f.Edit->SetReadOnly(true);
    f.Select(0, 2);
    f.Edit->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), u"ab"_s);
    f.Driver.TypeText(u"x"_s);
    f.Edit->PasteFromClipboard();
    f.Edit->CutToClipboard();
    EXPECT_EQ(f.Edit->GetText(), u"abc"_s);

    f.Edit->SetReadOnly(false);
    f.Select(3, 0);
    // The clipboard still holds the "ab" copied while read-only; it lands after "abc" and leaves
    // nothing selected.
    f.Edit->PasteFromClipboard();
    EXPECT_EQ(f.Edit->GetText(), u"abcab"_s);
    EXPECT_EQ(f.Edit->GetSelText(), String());
}

TEST(RichEdit, CopyKeepsTheFormatWithinTheProgram)
{
    RichEditFixture f;
    f.Load(Sample);
    // "你好" and its break take 3 characters, so "bold" starts at offset 3.
    f.Select(3, 4); // "bold"
    EXPECT_EQ(f.Edit->GetSelText(), u"bold"_s);
    f.Edit->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), u"bold"_s);
    f.Select(0, 0);
    f.Edit->PasteFromClipboard();
    // The paste went in front of text that is not bold, so a bold first run can only come from the
    // copied format.
    EXPECT_TRUE(f.Edit->GetDocument().Paragraphs[0].Runs[0].Format.Bold);
}

TEST(RichEdit, FormattingSurvivesWindowRecreation)
{
    RichEditFixture f;
    f.Load(Sample);
    const TRichDocument before = f.Edit->GetDocument();
    f.Edit->SetScrollBars(ssVertical); // makes the window again
    EXPECT_EQ(f.Edit->GetDocument(), before);
}

TEST(RichEdit, PrintsToTheFileThePrintDialogChose)
{
    RichEditFixture f;
    QTemporaryDir folder;
    const String pdf = folder.filePath(u"out.pdf"_s);
    SetUserConfigDirForTesting(folder.path()); // the PDF printer is the only device
    // The configured file is a decoy: the name chosen in the dialog must win over it, and this one
    // must not be created.
    TIniFile(folder.filePath(u"printing.ini"_s)).WriteString(u"Printing"_s, u"PdfFile"_s, folder.filePath(u"unused.pdf"_s));
    SetDialogHandler([&](TDialogRequest& request) {
        auto* dialog = static_cast<TPrintDialog*>(request.Dialog);
        dialog->SetPrinterName(u"PDF"_s);
        dialog->SetPrintToFile(true);
        dialog->SetFileName(pdf);
        return Integer(mrOk);
    });
    TPrintDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Execute());
    // The handler refers to this test's locals, so it must be removed before they go out of scope.
    SetDialogHandler(nullptr);
    f.Edit->SetText(u"Cash journal 现金日记帐"_s);
    f.Edit->Print(u"journal"_s);
    // Reset ahead of the assertions below, since a failing ASSERT returns at once and would leave
    // the setting for later tests.
    SetUserConfigDirForTesting(String());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"unused.pdf"_s)));
    QProcess process;
    process.start(u"pdftotext"_s, {pdf, u"-"_s});
    // Also false when pdftotext cannot be started, so the test needs that tool on the path.
    ASSERT_TRUE(process.waitForFinished(20000));
    const String text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u"Cash journal 现金日记帐"_s)) << text.toStdString();
}

TEST(RichEdit, TabsTypeWithWantTabsAndEmSetRectPlacesTheText)
{
    RichEditFixture f;
    f.Edit->SetWantTabs(true);
    f.Driver.PressKey(VK_TAB);
    EXPECT_EQ(f.Edit->GetText(), u"\t"_s);
    const TRect r = Rect(6, 0, 200, 150);
    f.Edit->Perform(EM_SETRECT, 0, LPARAM(&r));
    TRect back;
    f.Edit->Perform(EM_GETRECT, 0, LPARAM(&back));
    EXPECT_EQ(back, r);
    QTextEdit* editor = f.Edit->Editor();
    // The viewport's x includes the frame, and the text starts a document margin inside the
    // viewport. Taking off the one and adding the other gives the left edge set above, 6.
    EXPECT_EQ(editor->viewport()->x() - editor->frameWidth() + int(editor->document()->documentMargin()), 6);
}

namespace {

// Records the format messages that reach its WndProc.
class TFormatRecordingRichEdit : public TRichEdit {
public:
    using TRichEdit::TRichEdit;
    std::vector<Cardinal> Messages;

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == EM_SETCHARFORMAT || Message.Msg == EM_SETPARAFORMAT)
            Messages.push_back(Message.Msg);
        // The message must be passed on, because the base class makes the change; recording alone
        // would leave the text unformatted.
        TRichEdit::WndProc(Message);
    }
};

} // namespace

TEST(RichEdit, FormatChangesReachWndProcFirst)
{
    FormFixture f;
    auto* edit = f.Add<TFormatRecordingRichEdit>(8, 8, 200, 100);
    f.ShowForm();
    edit->SetText("text");
    edit->SetSelStart(0);
    edit->SetSelLength(2);
    edit->GetSelAttributes()->SetStyle({fsBold});
    edit->GetParagraph()->SetAlignment(taCenter);
    edit->GetParagraph()->SetNumbering(nsBullet);
    // One message for each setter, in call order; alignment and numbering both travel as paragraph
    // formats.
    EXPECT_EQ(edit->Messages, (std::vector<Cardinal>{EM_SETCHARFORMAT, EM_SETPARAFORMAT, EM_SETPARAFORMAT}));
    EXPECT_TRUE(edit->GetSelAttributes()->GetStyle().Contains(fsBold)) << "and the change is made";
}
