// The popup rich-text editor: the shared window, the text exchange, OK,
// Escape and read-only calls, files, the status, the toolbar and the ruler.
#include "DynVarsQz.h"
#include "GridFixtures.h"
#include "RichEditFormsQz.h"
#include "ShellAPI.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tests the rich-text editor window by putting text in, working its controls and reading back the
// document or the RTF it yields. Text comes in through a parameter bag, a file dialog or a dropped
// file, and goes out through the bag, an edit button's setter or a saved file. RichEditorFixture
// gives each test a fresh shared window, so read-only state, bag and contents do not carry over. A
// test installs its dialog, message box or modal answers before the call that needs them, because
// that call does not return until it has been answered.
const QByteArray Sample = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1 Arial;}}"
                          "\\pard\\qc{\\pntext\\tab}{\\*\\pn\\pnlvlblt}\\f0\\fs28\\b \\'c4\\'e3\\'ba\\'c3\\par"
                          "\\pard\\f1\\b0 plain text}";

// The shared window lives as long as the program: each test starts with a
// new one and frees it.
struct RichEditorFixture {
    // Members are initialised in this order, so the driver exists before the window is created and
    // is still there when the destructor deletes it.
    TGuiDriver Driver;
    TRichEditWinQz* Window = NewSharedWindow();
    QTemporaryDir Folder;

    static TRichEditWinQz* NewSharedWindow()
    {
        delete TRichEditWinQz::GetInstance();
        // This yields a new window only because deleting the old one also clears the shared
        // instance.
        return TRichEditWinQz::GetInstance();
    }
    ~RichEditorFixture()
    {
        SetDialogHandler(nullptr);
        // A test's bag is declared after the fixture and is already destroyed here, so the window
        // has to let go of its pointer first; passing nil loads nothing.
        Window->SetDynParams(nullptr);
        delete Window;
    }
    void Show()
    {
        Window->Show();
        Driver.ProcessEvents();
    }
    String File(const String& name, const QByteArray& bytes = {})
    {
        const String path = Folder.filePath(name);
        // The test is for null, not empty: without the second argument the call just builds a path
        // and creates no file, which the save test relies on.
        if (!bytes.isNull()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        return path;
    }
    // The file and options the next file dialog answers with.
    void AnswerFileDialog(const String& name, bool readOnly = false)
    {
        // The captures are copies because the handler runs after this method has returned. It
        // stays installed until replaced, and serves open and save dialogs alike, as a save dialog
        // is a TOpenDialog too.
        SetDialogHandler([name, readOnly](TDialogRequest& request) {
            auto* dialog = static_cast<TOpenDialog*>(request.Dialog);
            dialog->SetFileName(name);
            // The options are changed on a copy and set back; with readOnly false they return as
            // they were, so an ofReadOnly already present is not removed.
            TOpenOptions options = dialog->GetOptions();
            if (readOnly)
                options.Include(ofReadOnly);
            dialog->SetOptions(options);
            return Integer(mrOk);
        });
    }
    // Panel 1 holds the caret's line and column, panel 2 the modified mark.
    String Status(Integer panel) const { return Window->StatusBar->GetPanels()->Items(panel)->GetText(); }
};

QByteArray FileBytes(const String& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing file fails the comparison in
    // the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RichEditor, OneSharedRegisteredWindowWithItsLayout)
{
    RichEditorFixture f;
    EXPECT_EQ(TRichEditWinQz::GetInstance(), f.Window);
    EXPECT_EQ(f.Window->GetOwner(), Application);
    EXPECT_EQ(TCustomDropDownFormQz::GetSharedInstance(TRichEditWinQz::StaticClass()), f.Window);
    // The class must be found by its name, since an edit button refers to the window by that
    // string.
    EXPECT_EQ(GetClass(u"TRichEditWinQz"_s), TRichEditWinQz::StaticClass());
    EXPECT_EQ(f.Window->GetCaption(), u"Rich Editor"_s);
    EXPECT_EQ(f.Window->GetClientWidth(), 771);
    EXPECT_EQ(f.Window->GetClientHeight(), 408);
    EXPECT_EQ(f.Window->GetFormElements(), (TDropDownFormElementsQz{ddfeLeftGripQz, ddfeRightGripQz}));
    EXPECT_EQ(f.Window->Ruler->GetHeight(), 26);
    EXPECT_EQ(f.Window->FontSize->GetItems()->GetCount(), 16);
    EXPECT_GT(f.Window->FontName->GetItems()->GetCount(), 0);
    EXPECT_EQ(f.Window->StatusBar->GetPanels()->GetCount(), 4);
    EXPECT_EQ(f.Window->OpenDialog->GetFilter(), u"Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT"_s);
    EXPECT_EQ(f.Window->GetMenu(), f.Window->MainMenu);
    // The toolbar's controls stand in their order, left to right.
    TControl* order[] = {f.Window->OpenButton, f.Window->UndoButton, f.Window->FontName, f.Window->FontSize,
                         f.Window->BoldButton, f.Window->LeftAlign, f.Window->CenterAlign, f.Window->RightAlign,
                         f.Window->BulletsButton, f.Window->FontSizeOld, f.Window->UpDown1, f.Window->tbSelectFont};
    // Each control has to start at or after the right edge of the one before it; gaps are allowed,
    // overlaps are not.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_GE(order[i]->GetLeft(), order[i - 1]->GetLeft() + order[i - 1]->GetWidth()) << i;
}

TEST(RichEditor, PlainTextInShowsPlainAndComesBackAsRtf)
{
    RichEditorFixture f;
    TDynVarsQz bag(nullptr);
    // Braces are RTF syntax and the first line lies outside Latin-1, so both have to be escaped on
    // the way out. An unescaped Chinese character would not survive the toLatin1 call below.
    bag.AddDynVar(String(), Variant(u"第一行\r\n{second} line"_s));
    f.Window->InitForm(&bag);
    EXPECT_EQ(f.Window->Editor->GetText(), u"第一行\r\n{second} line"_s);
    EXPECT_FALSE(f.Window->Editor->GetDocument().Paragraphs[0].Runs[0].Format.Bold);
    f.Window->ReturnParams(&bag);
    const String returned = bag.GetItem(0)->GetAsString();
    EXPECT_TRUE(IsRtfText(returned));
    EXPECT_EQ(ReadRtf(returned.toLatin1()).Text(), u"第一行\r\n{second} line"_s);
}

TEST(RichEditor, RtfInShowsFormatted)
{
    RichEditorFixture f;
    TDynVarsQz bag(nullptr);
    bag.AddDynVar(String(), Variant(QString::fromLatin1(Sample)));
    f.Window->InitForm(&bag);
    // The first paragraph's formatting comes from \qc, \b and font 0, whose name is itself stored
    // as code page bytes. The tab inside \pntext is bullet text for readers without list support
    // and must not show up in the document's text.
    const TRichDocument document = f.Window->Editor->GetDocument();
    EXPECT_EQ(document.Text(), u"你好\r\nplain text"_s);
    EXPECT_EQ(document.Paragraphs[0].Format.Alignment, raCenter);
    EXPECT_TRUE(document.Paragraphs[0].Format.InList());
    EXPECT_TRUE(document.Paragraphs[0].Runs[0].Format.Bold);
    EXPECT_EQ(document.Paragraphs[0].Runs[0].Format.FontName, u"宋体"_s);
}

TEST(RichEditor, TheBagOperationsLoadAndStoreAndANilBagDoesNothing)
{
    RichEditorFixture f;
    TDynVarsQz bag(nullptr);
    bag.AddDynVar(String(), Variant(u"stored"_s));
    f.Window->SetDynParams(&bag);
    EXPECT_EQ(f.Window->Editor->GetText(), u"stored"_s);
    f.Window->Editor->SetText(u"edited"_s);
    // GetDynParams does more than return the pointer: it first writes the editor's current text
    // into item 0 as RTF.
    EXPECT_EQ(f.Window->GetDynParams(), &bag);
    EXPECT_EQ(ReadRtf(bag.GetItem(0)->GetAsString().toLatin1()).Text(), u"edited"_s);
    f.Window->SetDynParams(nullptr);
    EXPECT_EQ(f.Window->GetDynParams(), nullptr);
    EXPECT_EQ(f.Window->Editor->GetText(), u"edited"_s);
}

TEST(RichEditor, AReadOnlyCallDisablesOkAndEditingAndEscapeCloses)
{
    RichEditorFixture f;
    TDynVarsQz bag(nullptr);
    bag.AddDynVar(String(), Variant(u"fixed"_s));
    f.Window->SetDynParams(&bag);
    // The read-only round comes first because typing cannot alter the text there, so the second
    // round also starts from "fixed".
    for (bool readOnly : {true, false}) {
        f.Window->SetReadOnly(readOnly);
        // Starts with the wrong answer, so the check below fails if the modal handler never runs.
        bool okEnabled = !readOnly;
        String typed;
        f.Driver.OnModal([&](TCustomForm&) {
            okEnabled = f.Window->OKButton->GetEnabled();
            f.Window->Editor->SetFocus();
            f.Window->Editor->SetSelStart(0);
            f.Driver.TypeText(u"x"_s);
            typed = f.Window->Editor->GetText();
            f.Driver.PressKey(VK_ESCAPE);
        });
        EXPECT_NE(f.Window->ShowModal(), mrOk) << "Escape closes without accepting";
        EXPECT_EQ(okEnabled, !readOnly);
        EXPECT_EQ(typed, readOnly ? u"fixed"_s : u"xfixed"_s);
        // The bag still holds the plain string; a store would have replaced it with RTF.
        EXPECT_EQ(bag.GetItem(0)->GetAsString(), u"fixed"_s) << "not accepted";
    }
}

TEST(RichEditor, OkAcceptsTheModalCall)
{
    RichEditorFixture f;
    TDynVarsQz bag(nullptr);
    bag.AddDynVar(String(), Variant(u"old"_s));
    f.Window->SetDynParams(&bag);
    f.Driver.OnModal([&](TCustomForm&) {
        f.Window->Editor->SetText(u"new"_s);
        f.Driver.Click(f.Window->OKButton, TPoint(10, 10));
    });
    EXPECT_EQ(f.Window->ShowModal(), mrOk);
    // The bag is read directly, because GetDynParams would store the text itself and hide an OK
    // that had not.
    EXPECT_EQ(ReadRtf(bag.GetItem(0)->GetAsString().toLatin1()).Text(), u"new"_s);
}

TEST(RichEditor, AnEditButtonNamingTheClassDropsTheSharedWindow)
{
    RichEditorFixture f;
    std::unique_ptr<TForm> window{new TForm(nullptr)};
    window->SetBounds(100, 100, 300, 200);
    auto* edit = new TCustomControl(window.get());
    edit->SetParent(window.get());
    edit->SetBounds(10, 10, 120, 22);
    // Declared after the form, the button is destroyed before the form and the edit control it
    // belongs to.
    std::unique_ptr<TEditButtonQz> button{TEditButtonQz::CreateForControl(edit)};
    TDropDownFormCallParamsQz* params = button->GetDropDownFormParams();
    Variant value(QString::fromLatin1(Sample));
    params->EditControl = edit;
    params->ValueGetter = [&] { return value; };
    params->ValueSetter = [&](const Variant& v) { value = v; };
    params->SetDropDownFormClassName(u"TRichEditWinQz"_s);
    window->Show();
    f.Driver.ProcessEvents();
    bool handled = false;
    // Dropping down does not block as ShowModal does, so the test works on the open window in the
    // lines that follow.
    params->ShowDropDownForm(handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(f.Window->GetVisible());
    EXPECT_TRUE(f.Window->GetDropDownMode());
    EXPECT_EQ(f.Window->Editor->GetText(), u"你好\r\nplain text"_s);
    f.Window->Editor->SetSelStart(0);
    // Two characters cover the whole first line, so the italic style lands on run 0, where the
    // last check looks for it.
    f.Window->Editor->SetSelLength(2);
    f.Window->Editor->GetSelAttributes()->SetStyle({fsItalic});
    f.Driver.Click(f.Window->OKButton, TPoint(10, 10));
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Window->GetVisible());
    // The new RTF reached value through ValueSetter when OK was clicked; no bag is read here.
    EXPECT_TRUE(ReadRtf(value.AsString().toLatin1()).Paragraphs[0].Runs[0].Format.Italic);
}

TEST(RichEditor, SavingAddsTheExtensionAndAsksBeforeOverwriting)
{
    RichEditorFixture f;
    f.Window->Editor->SetText(u"saved text"_s);
    // An .rtf ending is kept in whatever case it was given, and other names get .rtf added: e.txt
    // becomes e.txt.rtf. The name frtf shows that the dot counts as part of the ending.
    const struct {
        const char16_t* Given;
        const char16_t* Written;
    } names[] = {{u"a.rtf", u"a.rtf"}, {u"b.RTF", u"b.RTF"}, {u"c.Rtf", u"c.Rtf"}, {u"d", u"d.rtf"},
                 {u"e.txt", u"e.txt.rtf"}, {u"frtf", u"frtf.rtf"}};
    for (const auto& name : names) {
        SCOPED_TRACE(QString::fromUtf16(name.Given).toStdString());
        f.AnswerFileDialog(f.File(QString::fromUtf16(name.Given)));
        f.Window->FileSaveAs(nullptr);
        EXPECT_EQ(ReadRtf(FileBytes(f.File(QString::fromUtf16(name.Written)))).Text(), u"saved text"_s);
        EXPECT_FALSE(f.Window->Editor->GetModified());
    }
    const String existing = f.File(u"old.rtf"_s, "old bytes");
    // IDYES has to come last, since it overwrites the file that the other two answers compare with
    // the old bytes.
    for (Integer answer : {IDNO, IDCANCEL, IDYES}) {
        f.AnswerFileDialog(existing);
        f.Driver.AnswerMessageBoxes({answer});
        f.Window->FileSave(nullptr);
        ASSERT_FALSE(f.Driver.MessageBoxes.empty());
        EXPECT_EQ(f.Driver.MessageBoxes.back().Text, u"OK to overwrite "_s + existing);
        EXPECT_EQ(f.Driver.MessageBoxes.back().Buttons.size(), 3u);
        if (answer == IDYES)
            EXPECT_EQ(ReadRtf(FileBytes(existing)).Text(), u"saved text"_s);
        else
            EXPECT_EQ(FileBytes(existing), QByteArray("old bytes"));
    }
}

TEST(RichEditor, OpeningLoadsClearsModifiedAndHonoursTheReadOnlyBox)
{
    RichEditorFixture f;
    f.Show();
    f.Window->Editor->SetFocus();
    f.Driver.TypeText(u"typed"_s);
    EXPECT_EQ(f.Status(2), u"Modified"_s);
    f.AnswerFileDialog(f.File(u"sample.rtf"_s, Sample));
    f.Window->FileOpen(nullptr);
    EXPECT_EQ(f.Window->Editor->GetText(), u"你好\r\nplain text"_s);
    EXPECT_FALSE(f.Window->Editor->GetModified());
    EXPECT_EQ(f.Status(2), String());
    EXPECT_FALSE(f.Window->Editor->GetReadOnly());
    // With true the dialog comes back with ofReadOnly set, and the editor must take that over
    // along with the text.
    f.AnswerFileDialog(f.File(u"plain.txt"_s, "just text"), true);
    f.Window->FileOpen(nullptr);
    EXPECT_EQ(f.Window->Editor->GetText(), u"just text"_s);
    EXPECT_TRUE(f.Window->Editor->GetReadOnly());
}

TEST(RichEditor, AMalformedFileIsReportedAndTheContentStays)
{
    RichEditorFixture f;
    f.Show();
    f.Window->LoadEditorText(QString::fromLatin1(Sample));
    const TRichDocument before = f.Window->Editor->GetDocument();
    // Both groups are left open, so the fault shows only at the end of the input, after text has
    // already been parsed.
    f.AnswerFileDialog(f.File(u"bad.rtf"_s, "{\\rtf1 {\\b never closed"));
    // Through the menu's short-cut, as a user opens it.
    f.Window->Editor->SetFocus();
    // An error raised through the short-cut is collected in the driver's Exceptions and does not
    // reach the test as a C++ exception.
    f.Driver.PressKey('O', {ssCtrl});
    ASSERT_EQ(f.Driver.Exceptions.size(), 1u);
    EXPECT_TRUE(f.Driver.Exceptions[0].startsWith(u"RTF error: missing closing brace at byte"_s));
    // Comparing whole documents, formatting included, shows that a failed load replaces nothing.
    EXPECT_EQ(f.Window->Editor->GetDocument(), before);
}

TEST(RichEditor, TheStatusFollowsTheCaretAcrossWrappedLinesAndTheSelection)
{
    RichEditorFixture f;
    f.Show();
    // 15 characters repeated 20 times give 300, long enough to wrap, so lines on screen and
    // paragraphs differ in number.
    const String longLine = String(u"wrapping words "_s).repeated(20);
    f.Window->Editor->SetText(u"ab\r\n"_s + longLine);
    f.Window->Editor->SetSelStart(1);
    EXPECT_EQ(f.Status(1), u"Line:   1   Col:   2"_s);
    const Integer secondLine = Integer(f.Window->Editor->Perform(EM_LINEINDEX, 2));
    ASSERT_GT(secondLine, 3);
    f.Window->Editor->SetSelStart(secondLine + 4);
    EXPECT_EQ(f.Status(1), u"Line:   3   Col:   5"_s);
    EXPECT_FALSE(f.Window->CopyButton->GetEnabled());
    EXPECT_FALSE(f.Window->EditCutItem->GetEnabled());
    f.Window->Editor->SetSelLength(3);
    EXPECT_TRUE(f.Window->CopyButton->GetEnabled());
    EXPECT_TRUE(f.Window->CutButton->GetEnabled());
    EXPECT_TRUE(f.Window->EditCopyItem->GetEnabled());
    // The modified panel follows changes.
    f.Window->Editor->SetModified(false);
    // The panel is refreshed by calling the change handler by hand; the replacement below has to
    // trigger it by itself.
    f.Window->RichEditChange(nullptr);
    EXPECT_EQ(f.Status(2), String());
    f.Window->Editor->SetSelText(u"x"_s);
    EXPECT_EQ(f.Status(2), u"Modified"_s);
}

TEST(RichEditor, TheToolbarFollowsTheCaretWithoutChangingTheText)
{
    RichEditorFixture f;
    f.Show();
    f.Window->LoadEditorText(QString::fromLatin1(Sample));
    const QByteArray before = f.Window->EditorRtfText().toLatin1();
    f.Window->Editor->SetSelStart(1);
    EXPECT_TRUE(f.Window->BoldButton->GetDown());
    EXPECT_TRUE(f.Window->CenterAlign->GetDown());
    EXPECT_FALSE(f.Window->LeftAlign->GetDown());
    EXPECT_TRUE(f.Window->BulletsButton->GetDown());
    // \fs counts half-points, so \fs28 shows as 14.
    EXPECT_EQ(f.Window->FontSize->GetText(), u"14"_s);
    EXPECT_EQ(f.Window->FontName->GetText(), u"宋体"_s);
    f.Window->Editor->SetSelStart(5);
    EXPECT_FALSE(f.Window->BoldButton->GetDown());
    EXPECT_TRUE(f.Window->LeftAlign->GetDown());
    EXPECT_FALSE(f.Window->BulletsButton->GetDown());
    EXPECT_EQ(f.Window->FontName->GetText(), u"Arial"_s);
    // Filling the toolbar from the caret must not set off its own commands; equal RTF before and
    // after shows that nothing was written back.
    EXPECT_EQ(f.Window->EditorRtfText().toLatin1(), before);
}

TEST(RichEditor, ToolbarCommandsChangeTheSelection)
{
    RichEditorFixture f;
    f.Show();
    f.Window->Editor->SetText(u"abcdef\r\nsecond"_s);
    f.Window->Editor->SetSelStart(1);
    f.Window->Editor->SetSelLength(2);
    f.Driver.Click(f.Window->BoldButton, TPoint(5, 5));
    f.Driver.Click(f.Window->ItalicButton, TPoint(5, 5));
    f.Driver.Click(f.Window->UnderlineButton, TPoint(5, 5));
    f.Window->FontSize->SetText(u"20"_s);
    f.Window->FontSizeChange(f.Window->FontSize);
    f.Window->FontName->SetItemIndex(f.Window->FontName->GetItems()->IndexOf(u"Arial"_s));
    f.Window->FontNameChange(f.Window->FontName);
    // Formatting "bc" splits the paragraph into "a", "bc" and "def", so the changed text is run 1.
    const TRichRun run = f.Window->Editor->GetDocument().Paragraphs[0].Runs.at(1);
    EXPECT_EQ(run.Text, u"bc"_s);
    EXPECT_TRUE(run.Format.Bold && run.Format.Italic && run.Format.Underline);
    // The document stores half-points: 20 points become 40.
    EXPECT_EQ(run.Format.HalfPoints, 40);
    // IndexOf gives -1 where Arial is not installed, and the font check is then skipped.
    if (f.Window->FontName->GetItemIndex() >= 0) {
        EXPECT_EQ(run.Format.FontName, u"Arial"_s);
    }
    f.Driver.Click(f.Window->BoldButton, TPoint(5, 5));
    // "bc" is still run 1 after bold goes off, because its italic, underline and size keep it
    // apart from its neighbours.
    EXPECT_FALSE(f.Window->Editor->GetDocument().Paragraphs[0].Runs.at(1).Format.Bold);

    const struct {
        TToolButton* Button;
        TAlignment Alignment;
    } aligns[] = {{f.Window->RightAlign, taRightJustify}, {f.Window->CenterAlign, taCenter},
                  {f.Window->LeftAlign, taLeftJustify}};
    for (const auto& a : aligns) {
        f.Driver.Click(a.Button, TPoint(5, 5));
        EXPECT_EQ(f.Window->Editor->GetParagraph()->GetAlignment(), a.Alignment);
    }
    f.Driver.Click(f.Window->BulletsButton, TPoint(5, 5));
    EXPECT_EQ(f.Window->Editor->GetParagraph()->GetNumbering(), nsBullet);
    // The selection lies in the first paragraph, so the second must stay without a bullet.
    EXPECT_FALSE(f.Window->Editor->GetDocument().Paragraphs[1].Format.InList());

    f.Window->FontSize->SetText(u"abc"_s);
    // Called directly, the handlers throw straight into the test; text that is not a number must
    // raise an error in both size boxes.
    EXPECT_THROW(f.Window->FontSizeChange(nullptr), EConvertError);
    EXPECT_THROW(f.Window->FontSizeOldChange(nullptr), EConvertError);
}

TEST(RichEditor, RulerMarkersFollowTheIndentsAndDraggingSetsThem)
{
    RichEditorFixture f;
    f.Show();
    f.Window->Editor->SetText(u"text"_s);
    TParaAttributes* paragraph = f.Window->Editor->GetParagraph();
    paragraph->SetFirstIndent(30);
    paragraph->SetLeftIndent(12);
    paragraph->SetRightIndent(9);
    f.Window->SelectionChange(nullptr);
    const Integer width = f.Window->Ruler->GetClientWidth();
    // Indents are in points and the ruler in pixels, at 4/3 pixel a point: 30 gives 40. The left
    // indent counts from the first-line indent, so its marker stands at (30 + 12) * 4 / 3 = 56.
    // The right marker is measured from the ruler's right edge.
    EXPECT_EQ(f.Window->FirstInd->GetLeft(), 40 + 2);
    EXPECT_EQ(f.Window->LeftInd->GetLeft(), 56 + 2);
    EXPECT_EQ(f.Window->RightInd->GetLeft(), width - 20 - 6);

    // Pressed and released where it stands, each marker keeps its indent
    // within one truncation step.
    for (TRulerMarkerQz* marker : {f.Window->FirstInd, f.Window->LeftInd, f.Window->RightInd}) {
        f.Driver.MouseDown(marker, TPoint(marker->GetWidth() / 2, 4));
        f.Driver.MouseUp(marker, TPoint(marker->GetWidth() / 2, 4));
    }
    EXPECT_NEAR(paragraph->GetFirstIndent(), 30, 1);
    EXPECT_NEAR(paragraph->GetLeftIndent(), 12, 1);
    EXPECT_NEAR(paragraph->GetRightIndent(), 9, 1);

    // Dragging the first-line marker 20 pixels right.
    TRulerMarkerQz* first = f.Window->FirstInd;
    const Integer left = first->GetLeft();
    f.Driver.MouseDown(first, TPoint(5, 4));
    f.Driver.MouseMove(first, TPoint(25, 4), {ssLeft});
    EXPECT_EQ(first->GetLeft(), left + 20);
    // Mouse positions are relative to the marker, which has moved along with the pointer, so the
    // release is at 5 again and not at 25.
    f.Driver.MouseUp(first, TPoint(5, 4));
    // The way back from pixels to points cuts off the fraction: with left at 42, (42 + 20 + 5 - 6)
    // / (4 / 3) is 45.75 and the indent becomes 45.
    EXPECT_EQ(paragraph->GetFirstIndent(), Integer((left + 20 + 5 - 6) / (4.0 / 3)));
}

TEST(RichEditor, ADroppedFileLoads)
{
    RichEditorFixture f;
    f.Show();
    f.Window->Editor->SetText(u"before"_s);
    // Two files are dropped, and the first one is loaded.
    f.Driver.DropFiles(f.Window, TPoint(100, 100), {f.File(u"dropped.rtf"_s, Sample), f.File(u"other.txt"_s, "x")});
    EXPECT_EQ(f.Window->Editor->GetText(), u"你好\r\nplain text"_s);
    EXPECT_FALSE(f.Window->Editor->GetModified());
}

TEST(RichEditor, TheApplicationsHintShowsInTheStatusBarWhileTheWindowIsShown)
{
    RichEditorFixture f;
    f.Show();
    f.Driver.MouseMove(f.Window->OpenButton, TPoint(5, 5));
    EXPECT_TRUE(f.Window->StatusBar->GetSimplePanel());
    EXPECT_EQ(f.Window->StatusBar->GetSimpleText(), u"Open an existing file"_s);
    f.Driver.MouseMove(f.Window->FontName, TPoint(5, 5));
    EXPECT_EQ(f.Window->StatusBar->GetSimpleText(), u"Select font name"_s);
    // An empty hint switches the bar back from the single text to its panels.
    Application->SetHint(String());
    EXPECT_FALSE(f.Window->StatusBar->GetSimplePanel());
    f.Window->Hide();
    // The hidden window still exists, so this checks that it ignores hints meant for other
    // windows.
    Application->SetHint(u"elsewhere"_s);
    EXPECT_FALSE(f.Window->StatusBar->GetSimplePanel());
    // Application outlives the test, so its hint is cleared for the tests that follow.
    Application->SetHint(String());
}
