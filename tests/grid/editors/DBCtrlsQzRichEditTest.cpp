// The data-aware rich edit over the CUSTOMERS table: NOTES (a memo) holds
// RTF or plain text, NAME is an ordinary field.
#include "Clipbrd.h"
#include "DBCtrlsQzRichEdit.h"
#include "EditFixtures.h"
#include "RichEditFormsQz.h"
#include "RichText.h"

#include <QScopeGuard>

namespace {

// One bold run between two plain ones. The first blank after \\b0 only ends the control word and
// the second is text, so this reads "plain bold end".
const char* const BoldRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 plain \\b bold\\b0  end\\par}";

// Starts each test with the bold text already posted in NOTES and the control bound to it. The
// rich-text editor is one shared instance, so its border and size are noted on entry and put back
// on exit.
struct RichForm : TControlOnForm<TCustomDBRichEditQz> {
    // The shared rich-text editor is left as the other tests know it.
    TRichEditWinQz* Editor = TRichEditWinQz::GetInstance();
    // Members are initialised in the order of their declaration, so Editor has to stay above these
    // three.
    const TFormBorderStyle EditorBorder = Editor->GetBorderStyle();
    const Integer EditorWidth = Editor->GetClientWidth();
    const Integer EditorHeight = Editor->GetClientHeight();

    RichForm()
    {
        Control->SetBounds(40, 40, 240, 100);
        // The text is posted before the control is bound, so its first load already finds RTF.
        Customers->Edit();
        Field("NOTES")->SetAsString(BoldRtf);
        Customers->Post();
        Bind("NOTES");
        Driver.ProcessEvents();
    }
    // The shared editor outlives the form, so a test that drops it down would otherwise pass its
    // border and size on to the next.
    ~RichForm()
    {
        Editor->SetBorderStyle(EditorBorder);
        Editor->SetClientWidth(EditorWidth);
        Editor->SetClientHeight(EditorHeight);
    }
    // Looks through the document's runs, because GetText() gives the characters only and cannot
    // show that formatting was lost.
    bool HasBold()
    {
        for (const auto& paragraph : Control->GetDocument().Paragraphs)
            for (const auto& run : paragraph.Runs)
                if (run.Format.Bold)
                    return true;
        return false;
    }
    // Reads the field and not the control, so it shows what was really written.
    String Notes() { return Field("NOTES")->GetAsString(); }
};

} // namespace

TEST(DBRichEdit, RtfLoadsFormattedAndOtherTextPlain)
{
    RichForm f;
    EXPECT_TRUE(f.Control->GetMemoLoaded());
    EXPECT_TRUE(f.HasBold());
    EXPECT_TRUE(f.Control->GetText().startsWith("plain bold end"));

    // The write stores RTF for a blob and the bold run survives it.
    f.Enter();
    f.Control->SetSelStart(0);
    // Typing at the very start puts the x in front of the plain run and leaves the bold one alone.
    f.Driver.TypeText("x");
    EXPECT_EQ(f.Customers->GetState(), dsEdit);
    f.Leave();
    f.Customers->Post();
    EXPECT_TRUE(IsRtfText(f.Notes()));
    // Moving off the record and back loads the text from the field again, so the checks below see
    // the stored RTF and not what the control still held.
    f.Customers->Next();
    f.Customers->First();
    EXPECT_TRUE(f.HasBold());
    EXPECT_TRUE(f.Control->GetText().startsWith("xplain")) << f.Control->GetText().toStdString();

    for (const char* text : {"{urtf1 {\\b b}}", "plain {\\rtf1 not at the start}"}) {
        f.Customers->Edit();
        f.Field("NOTES")->SetAsString(text);
        f.Customers->Post();
        // The expectation comes from IsRtfText, so the control and that helper have to agree: what
        // it takes for RTF must not show as its source, and any other text must show unchanged,
        // such as one with the RTF mark further in.
        const bool rtf = IsRtfText(String(text));
        EXPECT_EQ(f.Control->GetText() == text, !rtf) << text;
    }
}

TEST(DBRichEdit, AnOrdinaryFieldShowsDisplayTextOrEditText)
{
    RichForm f;
    f.Leave();
    f.Control->SetDataField("PRICE");
    EXPECT_EQ(f.Control->GetText(), "2.50 元");
    f.Enter();
    EXPECT_EQ(f.Control->GetText(), "2.5");
    // Behind the last character of 2.5, so the typed 1 makes it 2.51.
    f.Control->SetSelStart(3);
    f.Driver.TypeText("1");
    f.Leave();
    f.Customers->Post();
    // Formatting is only written to a blob. RTF source would be no number for this field.
    EXPECT_EQ(f.Field("PRICE")->GetAsFloat(), 2.51) << "plain text is written";
}

TEST(DBRichEdit, TypingIntoAnUnchangedBlobDoesNotReloadIt)
{
    RichForm f;
    f.Enter();
    f.Control->SetSelStart(f.Control->GetText().length());
    // The first key puts the data set into edit mode. If the control reloaded the field at that
    // point, the typed character would be lost.
    f.Driver.TypeText("!");
    EXPECT_EQ(f.Customers->GetState(), dsEdit);
    EXPECT_TRUE(f.Control->GetText().contains("!")) << "the typed text stays";
    // Without the modified mark the next update would have no reason to write the text.
    EXPECT_TRUE(f.Control->GetDataLink()->GetModified());
}

TEST(DBRichEdit, WithoutAutoDisplayTheLabelShowsUntilLoaded)
{
    RichForm f;
    f.Field("NOTES")->SetDisplayLabel("备注");
    f.Control->SetAutoDisplay(false);
    // Leaving the record and coming back makes the control show it anew, this time without loading
    // the blob.
    f.Customers->Next();
    f.Customers->First();
    EXPECT_EQ(f.Control->GetText(), "(备注)");
    EXPECT_FALSE(f.Control->GetMemoLoaded());
    f.Enter();
    // The label only stands in for the text. Keys that changed it could end up writing the label
    // over the memo, so they must not start an edit either.
    f.Driver.TypeText("ab");
    EXPECT_EQ(f.Control->GetText(), "(备注)") << "keys are ignored";
    EXPECT_EQ(f.Customers->GetState(), dsBrowse);
    f.Driver.PressKey(VK_RETURN);
    EXPECT_TRUE(f.Control->GetMemoLoaded());
    EXPECT_TRUE(f.HasBold());
    // Loading counts for one visit to the record only; after moving away and back the label is
    // there again.
    f.Customers->Next();
    f.Customers->First();
    EXPECT_FALSE(f.Control->GetMemoLoaded());
    f.Driver.DoubleClick(f.Control, TPoint(20, 20));
    EXPECT_TRUE(f.Control->GetMemoLoaded()) << "a double click loads";
}

TEST(DBRichEdit, NothingChangesWhenEditingCannotStart)
{
    RichForm f;
    // Without AutoEdit, input cannot bring the data set into edit mode, so every way of changing
    // the text has to be turned down.
    f.Source->SetAutoEdit(false);
    f.Enter();
    const String before = f.Control->GetText();
    // With everything selected, any one of the inputs below would visibly change the text if it
    // got through.
    f.Control->SelectAll();
    for (Word key : {Word(VK_DELETE), Word(VK_BACK)})
        f.Driver.PressKey(key);
    f.Control->Perform(WM_CUT, 0, 0);
    Clipboard()->SetAsText("pasted");
    f.Control->Perform(WM_PASTE, 0, 0);
    f.Driver.TypeText("typed");
    EXPECT_EQ(f.Control->GetText(), before);
    EXPECT_EQ(f.Customers->GetState(), dsBrowse);

    // A bold change through the format interface starts editing.
    f.Source->SetAutoEdit(true);
    // Formatting alone, without a change of characters, counts as a change to the record.
    f.Control->GetSelAttributes()->SetStyle({fsBold});
    EXPECT_EQ(f.Customers->GetState(), dsEdit);
}

TEST(DBRichEdit, AMousePressFiresNoChangeNotification)
{
    RichForm f;
    int changes = 0;
    f.Control->OnChange = [&](TObject*) { ++changes; };
    // The focus is taken first, so that the click is the only thing that could raise a
    // notification.
    f.Enter();
    f.Driver.Click(f.Control, TPoint(30, 10));
    EXPECT_EQ(changes, 0);
    // The notification is off during the press, and its bit has to be back afterwards or later
    // typing would go unreported.
    EXPECT_TRUE(f.Control->Perform(EM_GETEVENTMASK, 0, 0) & ENM_CHANGE) << "switched on again after the press";
    f.Control->Perform(EM_SETEVENTMASK, 0, 0);
    f.Source->SetAutoEdit(true);
    f.Driver.TypeText("z");
    EXPECT_EQ(changes, 0) << "no notification without ENM_CHANGE";
}

TEST(DBRichEdit, AMalformedRtfBlobShowsTheMessage)
{
    RichForm f;
    f.Customers->Edit();
    // It begins like RTF, but its groups are never closed, so it cannot be read. The control then
    // shows a message in brackets and counts as not loaded.
    f.Field("NOTES")->SetAsString("{\\rtf1 {unclosed");
    f.Customers->Post();
    EXPECT_FALSE(f.Control->GetMemoLoaded());
    EXPECT_TRUE(f.Control->GetText().startsWith("(")) << f.Control->GetText().toStdString();
    EXPECT_TRUE(f.Control->GetText().endsWith(")"));
}

TEST(DBRichEdit, TheTextSurvivesRecreationAndStreamsOnlyWhenIndependent)
{
    RichForm f;
    // The formatted text has to be carried over to the new window, not just its characters.
    f.Control->RecreateWnd();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.HasBold());

    // A second control without a data field, which therefore keeps the text itself. It is declared
    // after the form fixture, so it is destroyed before the form that owns it.
    TCustomDBRichEditQz own(f.Form.get());
    own.SetParent(f.Form.get());
    own.SetRtfText(BoldRtf);
    EXPECT_TRUE(own.GetText().startsWith("plain bold"));
    own.RecreateWnd();
    EXPECT_TRUE(own.GetText().startsWith("plain bold"));

    // Writes the component to memory and searches the bytes for the property's name, which is
    // there only if the property was stored.
    auto stored = [](TComponent* Control) {
        TMemoryStream stream;
        stream.WriteComponent(Control);
        return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()))
            .contains("RtfText");
    };
    EXPECT_TRUE(stored(&own));
    EXPECT_FALSE(stored(f.Control)) << "a bound control streams no text";
}

TEST(DBRichEdit, TheButtonsBoxSitsAtTheRightEdgeOrTheLeftUnderRightToLeft)
{
    RichForm f;
    f.Control->GetEditButtons()->Add()->SetStyle(ebsEllipsisQz);
    TEditButtonsBoxQz* box = f.Control->GetButtonsBox();
    ASSERT_TRUE(box->GetVisible());
    EXPECT_EQ(box->GetLeft() + box->GetWidth(), f.Control->GetClientWidth());
    f.Control->SetBiDiMode(bdRightToLeft);
    // Lays the buttons out again for the new reading direction before the position is checked.
    f.Control->UpdateButtons();
    EXPECT_EQ(box->GetLeft(), 0);
}

TEST(DBRichEdit, TheEllipsisRunsTheRichTextEditor)
{
    RichForm f;
    TEditButtonQz* button = f.Control->GetEditButtons()->Add();
    button->SetStyle(ebsEllipsisQz);
    TEditButtonControlQz* control = f.Control->GetButtonsBox()->Entry(0).Control;
    String answer;
    // The handler below captures both variables by reference, so each click uses the answer and
    // the result that the test set last.
    Integer result = mrCancel;
    f.Driver.OnModal([&](TCustomForm& Form) {
        // The cast to a reference throws if some other form was opened.
        auto& editor = dynamic_cast<TRichEditWinQz&>(Form);
        editor.LoadEditorText(answer);
        Form.SetModalResult(result);
    });
    answer = "edited";
    // The editor holds the new text when it is cancelled, so this shows that the result decides
    // and not what the editor contains.
    f.Driver.Click(control, TPoint(3, 3));
    EXPECT_TRUE(f.HasBold()) << "Cancel leaves the text";
    EXPECT_EQ(f.Customers->GetState(), dsBrowse);

    result = mrOk;
    f.Driver.Click(control, TPoint(3, 3));
    EXPECT_EQ(f.Control->GetText(), "edited");
    EXPECT_EQ(f.Customers->GetState(), dsEdit);
    // Accepting changes the control's text and starts the edit, but the field gets the text only
    // with this update.
    f.Control->GetDataLink()->UpdateRecord();
    f.Customers->Post();
    EXPECT_TRUE(f.Notes().contains("edited")) << "written at the next update";
}

// The rich-text editor is shared: each control's ellipsis opens it with its
// own read-only state, whatever the control before it left.
TEST(DBRichEdit, TheEllipsisOpensTheEditorWithTheControlsReadOnlyState)
{
    // RichForm does not restore the read-only state, so it is cleared here. The guard also runs if
    // the test ends early.
    const auto restore = qScopeGuard([] { TRichEditWinQz::GetInstance()->SetReadOnly(false); });
    // Goes from read-only to writable and back, so a state left by the previous control would show
    // in either direction.
    for (bool readOnly : {true, false, true}) {
        RichForm f;
        f.Control->GetDataLink()->SetReadOnly(readOnly);
        f.Control->GetEditButtons()->Add()->SetStyle(ebsEllipsisQz);
        f.Driver.OnModal([&](TCustomForm& Form) {
            auto& editor = dynamic_cast<TRichEditWinQz&>(Form);
            EXPECT_EQ(editor.Editor->GetReadOnly(), readOnly);
            EXPECT_EQ(editor.OKButton->GetEnabled(), !readOnly);
            editor.LoadEditorText("edited");
            // A read-only editor has its OK button disabled and can only be cancelled. The bold
            // text therefore survives exactly in the read-only rounds, while the others replace it
            // with "edited".
            Form.SetModalResult(editor.OKButton->GetEnabled() ? mrOk : mrCancel);
        });
        f.Driver.Click(f.Control->GetButtonsBox()->Entry(0).Control, TPoint(3, 3));
        EXPECT_EQ(f.HasBold(), readOnly) << readOnly;
    }
}

TEST(DBRichEdit, ADropDownButtonOpensTheSharedEditorUnderIt)
{
    RichForm f;
    // No style is set, unlike in the ellipsis tests, and this button drops the editor down instead
    // of running it modally.
    f.Control->GetEditButtons()->Add()->SetWidth(18);
    TEditButtonControlQz* control = f.Control->GetButtonsBox()->Entry(0).Control;
    TRichEditWinQz* window = TRichEditWinQz::GetInstance();
    f.Driver.MouseDown(control, TPoint(3, 3));
    f.Driver.MouseUp(control, TPoint(3, 3));
    EXPECT_TRUE(window->GetVisible());
    EXPECT_TRUE(window->GetDropDownMode());
    EXPECT_TRUE(window->EditorRtfText().contains("bold")) << "the control's text went in";
    window->Close();
    // The button is let go once the closing has been worked through, so the events have to run
    // before it is checked.
    f.Driver.ProcessEvents();
    EXPECT_FALSE(window->GetVisible());
    EXPECT_FALSE(control->GetAlwaysDown()) << "closing releases the button";
}

// The buttons are released before the editor's result is written back: a
// result that cannot be written leaves the button working.
TEST(DBRichEdit, AFailedWriteBackLeavesTheButtonReleased)
{
    RichForm f;
    TEditButtonQz* button = f.Control->GetEditButtons()->Add();
    button->SetWidth(18);
    // No such field exists, so writing the result back has to fail with an exception.
    button->GetDropDownFormParams()->SetAssignBackFieldNames(QStringLiteral("Missing"));
    TEditButtonControlQz* control = f.Control->GetButtonsBox()->Entry(0).Control;
    TRichEditWinQz* window = TRichEditWinQz::GetInstance();
    f.Driver.MouseDown(control, TPoint(3, 3));
    f.Driver.MouseUp(control, TPoint(3, 3));
    ASSERT_TRUE(window->GetVisible());
    f.Driver.Exceptions.clear();
    // An accepted result is needed here, because it is what sets off the write-back.
    window->SetModalResult(mrOk);
    window->Close();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{QStringLiteral("Field 'Missing' not found")}));
    EXPECT_FALSE(control->GetAlwaysDown());
    // The bad name is taken out, so that the second opening can be closed without another error.
    button->GetDropDownFormParams()->SetAssignBackFieldNames({});
    f.Driver.MouseDown(control, TPoint(3, 3));
    f.Driver.MouseUp(control, TPoint(3, 3));
    EXPECT_TRUE(window->GetVisible()) << "the button opens the editor again";
    // The editor is shared and must not stay open for the tests that follow.
    window->Close();
    f.Driver.ProcessEvents();
}
