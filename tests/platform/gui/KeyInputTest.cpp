// Keys: virtual-key translation, KeyDown/KeyPress order and their effect on
// the text, input-method commits and pastes, dialog keys.
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

// Each test sends keys to controls on a form through the fixture's Driver, then compares what the
// OnKeyDown and OnKeyPress handlers recorded with the text, focus or clicks that result; the first
// test needs no form and checks the translation tables alone. Both handlers get the key by
// reference, so a handler can set it to zero to consume it or write another value to replace it.
// OnKeyDown deals in virtual keys and OnKeyPress in characters, and dropping the character does
// not undo the key-down that came before it. Focus must be on the intended control before a key is
// sent, and tests that move it run ProcessEvents before they rely on the result.
TEST(KeyInput, VirtualKeyAndShiftBits)
{
    // The keypad flag decides between keys that share a Qt code: Key_5 gives '5' without it and
    // VK_NUMPAD5 with it.
    struct Case {
        int QtKey;
        bool Keypad;
        Word Vk;
    } cases[] = {
        {Qt::Key_A, false, 'A'},        {Qt::Key_5, false, '5'},          {Qt::Key_5, true, VK_NUMPAD5},
        {Qt::Key_Return, false, VK_RETURN}, {Qt::Key_Enter, true, VK_RETURN}, {Qt::Key_Escape, false, VK_ESCAPE},
        {Qt::Key_F12, false, VK_F12},   {Qt::Key_Delete, false, VK_DELETE}, {Qt::Key_Apostrophe, false, VK_OEM_7},
        {Qt::Key_Period, true, VK_DECIMAL}, {Qt::Key_Left, false, VK_LEFT}, {Qt::Key_PageDown, false, VK_NEXT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtKeyToVirtualKey(c.QtKey, c.Keypad), c.Vk) << c.QtKey;
        // The round trip is compared as virtual keys, because Return and Enter both become
        // VK_RETURN and only one Qt code can come back from it.
        EXPECT_EQ(QtKeyToVirtualKey(VirtualKeyToQtKey(c.Vk), c.Keypad), c.Vk) << c.Vk;
    }
    // The value itself is pinned, since the table above would pass with any number behind the
    // name.
    EXPECT_EQ(VK_OEM_7, 222);
    // Seven members fill bits 0 to 6, and 1+2+4+8+16+32+64 is 127. ssCtrl alone is bit 2 (4) and
    // ssDouble is bit 6 (64).
    const TShiftState all{ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble};
    EXPECT_EQ(all.Mask(), 127u);
    EXPECT_EQ(TShiftState{ssCtrl}.Mask(), 4u);
    EXPECT_EQ(TShiftState{ssDouble}.Mask(), 64u);
}

TEST(KeyInput, KeyPressSeesCharacterBeforeInsertionAndCanDropOrReplaceIt)
{
    FormFixture f;
    auto* edit = f.Add<TTestEdit>(8, 8, 120, 21);
    f.ShowForm();
    edit->SetFocus();
    std::vector<String> seenText;
    // The handler copies the text before it touches the key, so each entry shows the edit as it
    // stood when that character arrived.
    edit->OnKeyPress = [&](TObject*, Char& key) {
        seenText.push_back(edit->Text());
        if (key == u'x')
            key = QChar();
        if (key == u'a')
            key = u'b';
    };
    // The 1 passes, the x is nulled, the 2 passes and the a turns into b, which leaves 12b.
    f.Driver.TypeText(u"1x2a"_qs);
    EXPECT_EQ(edit->Text(), u"12b"_qs);
    // A dropped character still counts as a call, hence four entries for three inserted
    // characters. The assertion also guards the indexing below.
    ASSERT_EQ(seenText.size(), 4u);
    EXPECT_EQ(seenText[0], String()); // "1" seen before it is inserted
    // This entry was taken when x arrived, so the 1 was already in the text.
    EXPECT_EQ(seenText[1], u"1"_qs);
}

TEST(KeyInput, ControlCharactersReachKeyPressButDeleteAndArrowsDoNot)
{
    FormFixture f;
    auto* edit = f.Add<TTestEdit>(8, 8, 120, 21);
    f.ShowForm();
    edit->SetFocus();
    edit->SetEditText(u"abc"_qs);
    std::vector<ushort> chars;
    // Captured by reference, so one handler can first drop Backspace and later let it through.
    bool dropBackspace = true;
    edit->OnKeyPress = [&](TObject*, Char& key) {
        chars.push_back(key.unicode());
        if (key.unicode() == 8 && dropBackspace)
            key = QChar();
    };
    f.Driver.PressKey(VK_BACK);
    EXPECT_EQ(edit->Text(), u"abc"_qs) << "a Backspace dropped in KeyPress deletes nothing";
    dropBackspace = false;
    f.Driver.PressKey(VK_BACK);
    EXPECT_EQ(edit->Text(), u"ab"_qs);
    // Left puts the caret between a and b; at the end of the text Delete would have nothing to
    // remove.
    f.Driver.PressKey(VK_LEFT);
    f.Driver.PressKey(VK_DELETE);
    EXPECT_EQ(edit->Text(), u"a"_qs) << "Delete acts without a character";
    f.Driver.PressKey(VK_ESCAPE);
    f.Driver.PressKey(VK_RETURN);
    // Ctrl with a letter types the letter's place in the alphabet: 'A' is 65, less 64 gives 1. It
    // also selects the whole text, which the last check depends on.
    f.Driver.PressKey('A', {ssCtrl});
    // Two Backspaces, Escape, Return and Ctrl+A, in that order. The Left and Delete sent in
    // between leave no entry.
    EXPECT_EQ(chars, (std::vector<ushort>{8, 8, 27, 13, 1}));

    // Ctrl with a key that is not a letter types nothing, except the space bar.
    chars.clear();
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (Word key : {Word(VK_OEM_7), Word('5'), Word(VK_SPACE)})
        f.Driver.PressKey(key, {ssCtrl});
    EXPECT_EQ(chars, (std::vector<ushort>{32}));
    EXPECT_EQ(edit->Text(), u" "_qs) << "only the space typed, over what Ctrl+A selected";
}

TEST(KeyInput, KeyDownHandlerRunsFirstAndKeyStaysWithTheControlThatGotIt)
{
    FormFixture f;
    auto* first = f.Add<TTestEdit>(8, 8, 120, 21);
    auto* second = f.Add<TTestEdit>(8, 40, 120, 21);
    f.ShowForm();
    first->SetFocus();
    first->SetEditText(u"ab"_qs);
    std::vector<Word> keys;
    first->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        keys.push_back(key);
        second->SetFocus(); // moves the focus but leaves the key alive
    };
    // The handler moves the focus to the second edit while this key is still being handled, so the
    // test can tell which edit Home acts on.
    f.Driver.PressKey(VK_HOME);
    f.Driver.ProcessEvents();
    // A single entry also shows that the key was not delivered to the first edit again.
    EXPECT_EQ(keys, std::vector<Word>{VK_HOME});
    // The Home key still acted on the first edit: typing there goes first.
    first->SetFocus();
    // Typing x would run the handler again and send the focus back to the second edit.
    first->OnKeyDown = nullptr;
    f.Driver.TypeText(u"x"_qs);
    // Had Home gone to the second edit, the caret would still be behind ab and the result would be
    // abx.
    EXPECT_EQ(first->Text(), u"xab"_qs);
}

TEST(KeyInput, InputMethodCommitPassesCharacterByCharacterAndPasteBypasses)
{
    FormFixture f;
    auto* edit = f.Add<TTestEdit>(8, 8, 120, 21);
    f.ShowForm();
    edit->SetFocus();
    String seen;
    edit->OnKeyPress = [&](TObject*, Char& key) {
        seen += key;
        if (key == u'1')
            key = QChar();
    };
    // One commit carries three characters, yet the handler is called for each and can null the 1
    // on its own while the other two are inserted.
    f.Driver.CommitText(u"中文1"_qs);
    EXPECT_EQ(seen, u"中文1"_qs);
    EXPECT_EQ(edit->Text(), u"中文"_qs);

    QApplication::clipboard()->setText(u"99"_qs);
    seen.clear();
    f.Driver.PressKey('V', {ssCtrl});
    // V is the 22nd letter, so Ctrl+V arrives as character 22. The two nines reach the text
    // without passing through the handler.
    EXPECT_EQ(seen, QString(QChar(22))) << "only the Ctrl+V character, not the pasted text";
    EXPECT_EQ(edit->Text(), u"中文99"_qs);
}

TEST(KeyInput, CharacterOutsideTheBasicPlaneTypedAsKeyTextArrivesWhole)
{
    FormFixture f;
    auto* edit = f.Add<TTestEdit>(8, 8, 120, 21);
    f.ShowForm();
    edit->SetFocus();
    String seen;
    edit->OnKeyPress = [&](TObject*, Char& key) { seen += key; };
    // A Char holds one UTF-16 unit, and the two characters above U+FFFF take two units each, so
    // the handler runs 1+2+2+1 = 6 times.
    const String typed = u"a\U0001F600\U00020000中"_qs;
    f.Driver.TypeText(typed);
    EXPECT_EQ(seen, typed) << "both halves of each pair reach KeyPress in order";
    EXPECT_EQ(edit->Text(), typed);
}

TEST(KeyInput, KeyPreviewLetsTheFormSeeKeysFirst)
{
    FormFixture f;
    auto* edit = f.Add<TTestEdit>(8, 8, 120, 21);
    f.ShowForm();
    edit->SetFocus();
    f.Form->SetKeyPreview(true);
    std::vector<String> order;
    f.Form->OnKeyDown = [&](TObject*, Word& key, TShiftState) { order.push_back(u"form"_qs); };
    // Only the character is nulled here, not the key, which is why the edit's OnKeyDown still
    // runs.
    f.Form->OnKeyPress = [&](TObject*, Char& key) { key = QChar(); };
    edit->OnKeyDown = [&](TObject*, Word&, TShiftState) { order.push_back(u"edit"_qs); };
    f.Driver.TypeText(u"z"_qs);
    EXPECT_EQ(order, (std::vector<String>{u"form"_qs, u"edit"_qs}));
    EXPECT_EQ(edit->Text(), String()) << "the form dropped the character";
}

// Tab, Enter and Esc that an edit does not want: the previewing form sees
// each once, before the dialog uses it, and may take or change it.
TEST(KeyInput, KeyPreviewSeesDialogKeysBeforeTheDialog)
{
    FormFixture f;
    auto* first = f.Add<TTestEdit>(8, 8, 120, 21);
    auto* second = f.Add<TTestEdit>(8, 40, 120, 21);
    f.ShowForm();
    first->SetFocus();
    f.Driver.ProcessEvents();
    f.Form->SetKeyPreview(true);
    std::vector<Word> seen;
    bool takeTab = true;
    // The key is logged before it is changed, so an Enter that becomes Tab is still recorded as
    // VK_RETURN. Zero takes the key away from the dialog, while a new value is what the dialog
    // then acts on.
    f.Form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
        seen.push_back(key);
        if (key == VK_TAB && takeTab)
            key = 0;
        else if (key == VK_RETURN)
            key = VK_TAB; // Enter moves on as Tab does
    };
    std::vector<Word> editSaw;
    first->OnKeyDown = [&](TObject*, Word& key, TShiftState) { editSaw.push_back(key); };

    f.Driver.PressKey(VK_TAB);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Form->GetActiveControl(), first) << "the form took Tab";
    takeTab = false;
    f.Driver.PressKey(VK_TAB);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Form->GetActiveControl(), second);
    // The rewritten Enter tabs on from the second edit, and with two edits on the form the order
    // wraps round to the first.
    f.Driver.PressKey(VK_RETURN);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Form->GetActiveControl(), first);
    f.Driver.PressKey(VK_ESCAPE); // no cancel button: the edit gets it
    EXPECT_EQ(seen, (std::vector<Word>{VK_TAB, VK_TAB, VK_RETURN, VK_ESCAPE}));
    // The first edit never sees the Tabs, taken by the form or used by the dialog. The Enter was
    // pressed while the second edit had the focus.
    EXPECT_EQ(editSaw, std::vector<Word>{VK_ESCAPE});
}

TEST(KeyInput, EnterPressesDefaultEscPressesCancelTabFollowsTabOrder)
{
    FormFixture f;
    auto* edit = f.Add<TTestEdit>(8, 8, 120, 21);
    auto* ok = f.Add<TTestButton>(8, 40, 75, 25);
    auto* cancel = f.Add<TTestButton>(90, 40, 75, 25);
    ok->Default = true;
    cancel->Cancel = true;
    f.ShowForm();
    edit->SetFocus();
    f.Driver.ProcessEvents();

    int editEnter = 0;
    // Adds one for each carriage return and nothing for other characters.
    edit->OnKeyPress = [&](TObject*, Char& key) { editEnter += key == u'\r'; };
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(ok->Clicks, 1);
    EXPECT_EQ(editEnter, 0) << "a used dialog key types nothing";
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(cancel->Clicks, 1);

    // The controls were created as edit, ok, cancel, and Tab visits them in that order.
    f.Driver.PressKey(VK_TAB);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Form->GetActiveControl(), ok);
    f.Driver.PressKey(VK_TAB);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Form->GetActiveControl(), cancel);
    // A focused button takes Enter itself, instead of the default button.
    f.Driver.PressKey(VK_RETURN);
    // One click came from Esc and one from Enter on the focused button, while the default button
    // stays at its single click.
    EXPECT_EQ(cancel->Clicks, 2);
    EXPECT_EQ(ok->Clicks, 1);
    f.Driver.PressKey(VK_TAB, {ssShift});
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Form->GetActiveControl(), ok);
}

// An editor over a page ends its edit on Esc: a multi-line memo's own key
// handler gets the key before the form's Cancel button.
TEST(KeyInput, MemoKeyDownSeesEscBeforeTheCancelButton)
{
    FormFixture f;
    auto* memo = f.Add<TMemo>(8, 8, 120, 60);
    auto* cancel = f.Add<TTestButton>(90, 80, 75, 25);
    cancel->Cancel = true;
    f.ShowForm();
    memo->SetFocus();
    f.Driver.ProcessEvents();
    std::vector<Word> memoSaw;
    memo->OnKeyDown = [&](TObject*, Word& key, TShiftState) { memoSaw.push_back(key); };
    f.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(memoSaw, std::vector<Word>{VK_ESCAPE});
    // The handler leaves the key unchanged, so it is the memo itself that keeps Esc from the
    // Cancel button, whereas the single-line edit in the test above lets Esc through.
    EXPECT_EQ(cancel->Clicks, 0);
}

TEST(KeyInput, EnterMovingFocusToAButtonDoesNotPressIt)
{
    FormFixture f;
    auto* edit = f.Add<TTestEdit>(8, 8, 120, 21);
    auto* button = f.Add<TTestButton>(8, 40, 75, 25);
    f.ShowForm();
    edit->SetFocus();
    edit->OnKeyPress = [&](TObject*, Char& key) {
        if (key == u'\r')
            button->SetFocus();
    };
    // The focus changes in the middle of this keystroke. What remains of it must not count as a
    // press of the button that has just got the focus.
    f.Driver.PressKey(VK_RETURN);
    f.Driver.ProcessEvents();
    EXPECT_EQ(button->Clicks, 0);
    EXPECT_EQ(f.Form->GetActiveControl(), button);
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(button->Clicks, 1);
}

TEST(KeyInput, KeyStateFollowsInput)
{
    FormFixture f;
    f.Add<TTestEdit>(8, 8, 120, 21)->SetFocus();
    f.ShowForm();
    f.Driver.KeyDown(VK_SHIFT, {ssShift});
    // GetKeyState sets the top bit of its signed result while a key is down, which makes it
    // negative. A released key may still carry the toggle bit, so the later check asks for zero or
    // more.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    f.Driver.KeyUp(VK_SHIFT);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}
