// TEdit and TMemo: the KeyPress path, pastes and the context menu, password
// protection of the clipboard, change notices and the edit messages.
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Feeds edits and memos through simulated keys, input-method commits, clipboard, menu and window
// messages, then checks text, selection, notices and the Qt widget underneath. Many tests start
// from a shown form with one focused edit, whose key handler logs what it is passed and then
// keeps, replaces or drops it. Tests that need plain typing clear that handler first, as it would
// eat an 'x' and turn an 'a' into 'b'. The clipboard is shared by the whole process, so a test
// that depends on its content sets it just before acting.
struct EditFixture : FormFixture {
    // The initialiser runs after the FormFixture base is built, so Add already has a form to work
    // on, and before the constructor body, which uses the pointer.
    TEdit* Edit = Add<TEdit>(8, 8, 120, 21);
    // UTF-16 units as the handler received them. They are stored before the key is changed, so a
    // dropped 'x' is still listed and an 'a' is listed as 'a', not 'b'.
    std::vector<ushort> Pressed;

    EditFixture()
    {
        // The form is shown before the edit takes the focus; the driver's typing names no target
        // and goes to the focused control.
        ShowForm();
        Edit->SetFocus();
        // Digits pass, 'x' is dropped, 'a' becomes 'b'.
        Edit->OnKeyPress = [this](TObject*, Char& key) {
            Pressed.push_back(key.unicode());
            if (key == u'x')
                key = Char();
            else if (key == u'a')
                key = u'b';
        };
    }
    // Sends the edit the message for a menu asked for by keyboard, which (-1, -1) means in place
    // of a mouse position, and only then reads the menu. The caption must match in full, with its
    // accelerator mark. The result is null when there is no menu or no such entry, and callers use
    // it unchecked.
    QAction* MenuAction(const String& caption)
    {
        Edit->Perform(WM_CONTEXTMENU, Edit->GetHandle(), PointToLParam(-1, -1));
        QMenu* menu = Edit->StandardMenu();
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
};

} // namespace

TEST(Edit, KeyPressFiltersTypedAndCommittedCharactersButNotPastes)
{
    struct Case {
        const char* Name;
        std::function<void(EditFixture&)> Input;
        String Text;
        // What the handler should have been passed, before its own changes. Ctrl+V arrives as one
        // control character, 22, since V is the 22nd letter; the pasted "xa9" never passes the
        // handler, so its 'x' and 'a' survive in the text. Shift+Insert and the menu bring no
        // character at all.
        std::vector<ushort> Pressed;
    } cases[] = {
        {"typed", [](EditFixture& f) { f.Driver.TypeText(u"1x2a"_qs); }, u"12b"_qs, {'1', 'x', '2', 'a'}},
        {"input method", [](EditFixture& f) { f.Driver.CommitText(u"中x文a"_qs); }, u"中文b"_qs, {u'中', 'x', u'文', 'a'}},
        {"Ctrl+V", [](EditFixture& f) { f.Driver.PressKey('V', {ssCtrl}); }, u"xa9"_qs, {22}},
        {"Shift+Insert", [](EditFixture& f) { f.Driver.PressKey(VK_INSERT, {ssShift}); }, u"xa9"_qs, {}},
        {"menu paste", [](EditFixture& f) { f.MenuAction(u"粘贴(&P)"_qs)->trigger(); }, u"xa9"_qs, {}},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, so text and logged keys start empty.
        EditFixture f;
        QApplication::clipboard()->setText(u"xa9"_qs);
        c.Input(f);
        EXPECT_EQ(f.Edit->GetText(), c.Text) << c.Name;
        EXPECT_EQ(f.Pressed, c.Pressed) << c.Name;
    }
}

TEST(Edit, AReadOnlyEditStillHandsTypedAndCommittedCharactersToKeyPress)
{
    EditFixture f;
    auto* memo = f.Add<TMemo>(8, 40, 120, 60);
    for (TCustomEdit* edit : {static_cast<TCustomEdit*>(f.Edit), static_cast<TCustomEdit*>(memo)}) {
        edit->SetReadOnly(true);
        // Qt's own line edit clears this attribute when it becomes read-only, and committed text
        // would then no longer reach the key handler. The control has to keep it set.
        EXPECT_TRUE(edit->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
    }
    f.Driver.TypeText(u"1"_qs);
    f.Driver.CommitText(u"中"_qs);
    // The focus stayed on the single-line edit, so its handler logged both characters although
    // neither entered the text.
    EXPECT_EQ(f.Pressed, (std::vector<ushort>{'1', u'中'}));
    EXPECT_EQ(f.Edit->GetText(), String());
    // The mode is changed while the edit is read-only. Leaving read-only afterwards must respect
    // it and not simply switch input methods on again.
    f.Edit->SetImeMode(imDisable);
    f.Edit->SetReadOnly(false);
    EXPECT_FALSE(f.Edit->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
}

// KeyPress sees every character; the edit then takes only digits, while
// the keys that edit and pastes still work.
TEST(Edit, NumbersOnlyRefusesOtherTypedCharacters)
{
    EditFixture f;
    f.Edit->OnKeyPress = nullptr;
    f.Edit->SetNumbersOnly(true);
    f.Driver.TypeText(u"1x2 -3"_qs);
    // The last character is the full-width digit U+FF15, a digit to Unicode but refused here. From
    // the typed "1x2 -3" remain 1, 2 and 3, and from this commit only the 4, which gives "1234".
    f.Driver.CommitText(u"4中５"_qs);
    EXPECT_EQ(f.Edit->GetText(), u"1234"_qs);
    // Backspace is no digit, so a filter that looked at nothing but digits would swallow it.
    f.Driver.PressKey(VK_BACK);
    EXPECT_EQ(f.Edit->GetText(), u"123"_qs);
    QApplication::clipboard()->setText(u"x9"_qs);
    f.Driver.PressKey('V', {ssCtrl});
    EXPECT_EQ(f.Edit->GetText(), u"123x9"_qs);
}

TEST(Edit, DroppingCtrlVInKeyPressStopsThePaste)
{
    EditFixture f;
    QApplication::clipboard()->setText(u"42"_qs);
    // Takes the place of the fixture's handler and drops whatever comes. Ctrl+V is passed as one
    // character, so dropping that one cancels the whole paste, although the pasted digits
    // themselves are not offered to the handler.
    f.Edit->OnKeyPress = [](TObject*, Char& key) { key = Char(); };
    f.Driver.PressKey('V', {ssCtrl});
    EXPECT_EQ(f.Edit->GetText(), String());
}

TEST(Edit, ContextMenuOffersTheStandardCommandsAndTheyBypassKeyPress)
{
    EditFixture f;
    f.Edit->SetText(u"abc"_qs);
    f.Edit->SelectAll();
    // Called for the message it sends, not for its result: the menu is read right afterwards.
    f.MenuAction(u"全选(&A)"_qs);
    QMenu* menu = f.Edit->StandardMenu();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{u"撤消(&U)"_qs, u"剪切(&T)"_qs, u"复制(&C)"_qs, u"粘贴(&P)"_qs, u"删除(&D)"_qs,
                                     u"全选(&A)"_qs}));
    // Delete works on the selection made above, which spans the whole text. Undo must then bring
    // back all three characters in one step.
    f.MenuAction(u"删除(&D)"_qs)->trigger();
    EXPECT_EQ(f.Edit->GetText(), String());
    f.MenuAction(u"撤消(&U)"_qs)->trigger();
    EXPECT_EQ(f.Edit->GetText(), u"abc"_qs);
    EXPECT_TRUE(f.Pressed.empty());
}

TEST(Edit, PasswordEditRefusesCopyAndCut)
{
    struct Case {
        const char* Name;
        std::function<void(EditFixture&)> Action;
    } cases[] = {
        {"Ctrl+C", [](EditFixture& f) { f.Driver.PressKey('C', {ssCtrl}); }},
        {"Ctrl+X", [](EditFixture& f) { f.Driver.PressKey('X', {ssCtrl}); }},
        {"Ctrl+Insert", [](EditFixture& f) { f.Driver.PressKey(VK_INSERT, {ssCtrl}); }},
        {"Shift+Delete", [](EditFixture& f) { f.Driver.PressKey(VK_DELETE, {ssShift}); }},
        {"CopyToClipboard", [](EditFixture& f) { f.Edit->CopyToClipboard(); }},
        {"CutToClipboard", [](EditFixture& f) { f.Edit->CutToClipboard(); }},
    };
    // The first pass, without a password character, proves that each action really copies. Without
    // it, an unchanged clipboard in the second pass could also mean that the key did nothing.
    for (bool secret : {false, true}) {
        for (const Case& c : cases) {
            EditFixture f;
            f.Edit->OnKeyPress = nullptr;
            if (secret)
                f.Edit->SetPasswordChar(u'*');
            f.Edit->SetText(u"secret"_qs);
            f.Edit->SelectAll();
            // A marker that differs from the edit's text, so that a copy and a refusal leave
            // different clipboard contents.
            QApplication::clipboard()->setText(u"before"_qs);
            c.Action(f);
            EXPECT_EQ(QApplication::clipboard()->text(), secret ? u"before"_qs : u"secret"_qs) << c.Name;
            // The text is compared only in the password pass. In the plain pass the copying rows
            // keep it and the cutting rows remove it, so no single value would fit.
            if (secret) {
                EXPECT_EQ(f.Edit->GetText(), u"secret"_qs) << c.Name << ": nothing is cut";
            }
        }
    }
    EditFixture f;
    f.Edit->SetPasswordChar(u'*');
    f.Edit->SetText(u"secret"_qs);
    f.Edit->SelectAll();
    EXPECT_FALSE(f.MenuAction(u"复制(&C)"_qs)->isEnabled());
    EXPECT_FALSE(f.MenuAction(u"剪切(&T)"_qs)->isEnabled());
    // Delete puts nothing on the clipboard, so it stays available in a password edit.
    EXPECT_TRUE(f.MenuAction(u"删除(&D)"_qs)->isEnabled());
    auto* line = static_cast<QLineEdit*>(f.Edit->Widget());
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(line->displayText(), String(6, u'*'));
}

TEST(Edit, OnChangeOnEveryChangeAndModifiedOnlyForTheUser)
{
    EditFixture f;
    f.Edit->OnKeyPress = nullptr;
    std::vector<String> changes;
    f.Edit->OnChange = [&](TObject*) { changes.push_back(f.Edit->GetText()); };
    // A change made in code fires OnChange like any other but leaves Modified off; only the typed
    // 'c' below turns it on.
    f.Edit->SetText(u"ab"_qs);
    EXPECT_FALSE(f.Edit->GetModified());
    // Puts the caret behind "ab", so that the 'c' is appended. Moving the caret adds no entry to
    // the list.
    f.Driver.PressKey(VK_END);
    f.Driver.TypeText(u"c"_qs);
    EXPECT_TRUE(f.Edit->GetModified());
    f.Driver.PressKey(VK_BACK);
    f.Edit->SetSelStart(0);
    f.Edit->SetSelLength(1);
    // Replacing the selected 'a' counts as one change: the list gets "Xb" but no entry for the
    // lone "b" between removal and insertion.
    f.Edit->SetSelText(u"X"_qs);
    EXPECT_EQ(changes, (std::vector<String>{u"ab"_qs, u"abc"_qs, u"ab"_qs, u"Xb"_qs}));
    f.Edit->SetText(u"Xb"_qs);
    EXPECT_EQ(changes.size(), 4u) << "the same text is no change";
}

TEST(Edit, PropertiesReachTheWidget)
{
    EditFixture f;
    f.Edit->OnKeyPress = nullptr;
    f.Edit->SetMaxLength(3);
    f.Driver.TypeText(u"12345"_qs);
    EXPECT_EQ(f.Edit->GetText(), u"123"_qs);
    // Zero lifts the limit; it does not mean that no character fits.
    f.Edit->SetMaxLength(0);
    f.Edit->SetText(String());
    f.Edit->SetCharCase(ecUpperCase);
    f.Driver.TypeText(u"ab"_qs);
    EXPECT_EQ(f.Edit->GetText(), u"AB"_qs);
    // Changing the case converts the text already there, not only what is typed later.
    f.Edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(f.Edit->GetText(), u"ab"_qs);
    f.Edit->SetReadOnly(true);
    f.Driver.TypeText(u"z"_qs);
    QApplication::clipboard()->setText(u"q"_qs);
    // Read-only has to hold against a paste made in code as well as against keys.
    f.Edit->PasteFromClipboard();
    EXPECT_EQ(f.Edit->GetText(), u"ab"_qs);
    // Text set before the window exists shows when it is made.
    auto* late = new TEdit(f.Form.get());
    late->SetText(u"早"_qs);
    late->SetParent(f.Form.get());
    EXPECT_EQ(static_cast<QLineEdit*>(late->Widget())->text(), u"早"_qs);
}

TEST(Edit, SingleBorderIsASunkenEdgeWithCtl3DAndALineWithout)
{
    struct Case {
        TBorderStyle Border;
        bool Ctl3D;
        Integer ClientWidth;
    } cases[] = {
        {bsSingle, true, 116},
        {bsSingle, false, 118},
        {bsNone, true, 120},
        {bsNone, false, 120},
    };
    for (const Case& c : cases) {
        FormFixture f;
        auto* edit = f.Add<TEdit>(8, 8, 120, 21);
        edit->SetBorderStyle(c.Border);
        edit->SetCtl3D(c.Ctl3D);
        EXPECT_EQ(edit->GetClientWidth(), c.ClientWidth) << "before the window exists";
        f.ShowForm();
        EXPECT_EQ(edit->GetClientWidth(), c.ClientWidth) << int(c.Border) << " " << c.Ctl3D;
        EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->hasFrame(), c.Border == bsSingle);
    }
}

TEST(Edit, AutoSelectSelectsAllOnEnter)
{
    FormFixture f;
    auto* first = f.Add<TEdit>(8, 8, 120, 21);
    auto* second = f.Add<TEdit>(8, 40, 120, 21);
    second->SetText(u"hello"_qs);
    // A count, not a flag, so that a second OnEnter for the same move would fail the test.
    int entered = 0;
    second->OnEnter = [&](TObject*) { ++entered; };
    f.ShowForm();
    first->SetFocus();
    f.Driver.PressKey(VK_TAB);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(second->GetSelLength(), 5);
}

TEST(Edit, SelectionMessages)
{
    EditFixture f;
    f.Edit->SetText(u"abcdef"_qs);
    // The text has six characters. An end of -1 selects to the end, an end of 99 is cut to 6 (so 2
    // to 99 gives length 4), equal ends leave only a caret, and the backwards pair 4, 1 is
    // reported in rising order as start 1, length 3.
    struct Case {
        WPARAM Start;
        LPARAM End;
        Integer SelStart, SelLength;
    } cases[] = {{1, 3, 1, 2}, {0, -1, 0, 6}, {2, 99, 2, 4}, {4, 4, 4, 0}, {4, 1, 1, 3}};
    for (const Case& c : cases) {
        f.Edit->Perform(EM_SETSEL, c.Start, c.End);
        DWORD start = 0, end = 0;
        // EM_GETSEL answers twice: through the two pointers, and packed into the result with the
        // start in the low word and the end in the high word.
        const LRESULT packed = f.Edit->Perform(EM_GETSEL, WPARAM(&start), LPARAM(&end));
        EXPECT_EQ(Integer(start), c.SelStart) << c.Start << "," << c.End;
        EXPECT_EQ(Integer(end), c.SelStart + c.SelLength);
        EXPECT_EQ(packed, MakeLParam(Word(start), Word(end)));
        EXPECT_EQ(f.Edit->GetSelText(), f.Edit->GetText().mid(c.SelStart, c.SelLength));
    }
    // A start of -1 removes the selection; the last row left three characters selected, so there
    // is something to remove.
    f.Edit->Perform(EM_SETSEL, WPARAM(-1), 0);
    EXPECT_EQ(f.Edit->GetSelLength(), 0);
}

namespace {

// An edit made as a multi-line window without a border, as the grid's
// editors make theirs.
class TMultiLineEdit : public TCustomEdit {
    T_CLASS(TMultiLineEdit, TCustomEdit)
public:
    explicit TMultiLineEdit(TComponent* AOwner) : TCustomEdit(AOwner) { SetBorderStyle(bsNone); }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        inherited::CreateParams(Params);
        // Adjusts the style that the inherited call has filled in, so it has to come after it.
        // ES_MULTILINE gives the edit a QPlainTextEdit, dropping ES_AUTOHSCROLL makes it wrap, and
        // ES_RIGHT aligns the text.
        Params.Style = (Params.Style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_RIGHT;
    }
};

} // namespace

TEST(Edit, MultiLineStyleTextRectangleAndMargins)
{
    FormFixture f;
    auto* edit = f.Add<TMultiLineEdit>(8, 8, 100, 40);
    f.ShowForm();
    auto* plain = dynamic_cast<QPlainTextEdit*>(edit->Widget());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->lineWrapMode(), QPlainTextEdit::WidgetWidth) << "no ES_AUTOHSCROLL: the text wraps";
    EXPECT_EQ(plain->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(edit->GetClientRect(), Rect(0, 0, 100, 40)) << "no border";

    // The left margin is in the low word and the right one in the high word. The default text
    // rectangle is the 100 by 40 client area less these two.
    const LRESULT margins = edit->Perform(EM_GETMARGINS);
    TRect r;
    edit->Perform(EM_GETRECT, 0, LPARAM(&r));
    EXPECT_EQ(r, Rect(Integer(margins & 0xFFFF), 0, 100 - Integer(margins >> 16), 40));
    const TRect textRect = Rect(2, 2, 80, 40);
    edit->Perform(EM_SETRECTNP, 0, LPARAM(&textRect));
    edit->Perform(EM_GETRECT, 0, LPARAM(&r));
    EXPECT_EQ(r, textRect);
    // Qt keeps its document margin inside the viewport, so the viewport has to be wider than the
    // text rectangle by that margin on each side. With a margin of 4 it would run from -2 to 84
    // for text between 2 and 80. QRect::right() is the last pixel inside, hence the + 1.
    const QRect viewport = plain->viewport()->geometry();
    const Integer margin = Integer(plain->document()->documentMargin());
    EXPECT_EQ(viewport.left() + margin, 2) << "the text starts at the rectangle's left side";
    EXPECT_EQ(viewport.right() + 1 - margin, 80) << "and keeps left of its right side";

    edit->SetText(u"one\r\ntwo"_qs);
    EXPECT_EQ(plain->toPlainText(), u"one\ntwo"_qs);
    EXPECT_EQ(edit->Perform(EM_SCROLLCARET), 1);
}

TEST(Memo, LinesScrollBarsAndWantReturns)
{
    FormFixture f;
    auto* memo = f.Add<TMemo>(8, 8, 200, 100);
    // The lines are added before the form is shown and must turn up in the widget once it exists.
    memo->GetLines()->Add(u"first"_qs);
    memo->GetLines()->Add(u"second"_qs);
    memo->SetScrollBars(ssVertical);
    memo->SetWordWrap(false);
    f.ShowForm();
    auto* plain = dynamic_cast<QPlainTextEdit*>(memo->Widget());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->toPlainText(), u"first\nsecond"_qs);
    EXPECT_EQ(plain->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(plain->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(plain->lineWrapMode(), QPlainTextEdit::NoWrap);

    memo->SetFocus();
    // Selects everything, so the typed 'a' replaces both earlier lines.
    memo->Perform(EM_SETSEL, 0, -1);
    f.Driver.TypeText(u"a"_qs);
    f.Driver.PressKey(VK_RETURN);
    f.Driver.TypeText(u"b"_qs);
    EXPECT_EQ(memo->GetLines()->GetCount(), 2);
    // The control's text separates lines with CR LF, while the Qt widget above holds a single line
    // feed.
    EXPECT_EQ(memo->GetText(), u"a\r\nb"_qs);

    memo->SetWantReturns(false);
    f.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(memo->GetLines()->GetCount(), 2) << "Enter goes to the form";
    // Deleting a line takes its line break along, so no empty first line remains.
    memo->GetLines()->Delete(0);
    EXPECT_EQ(memo->GetText(), u"b"_qs);
    memo->SetReadOnly(true);
    f.Driver.TypeText(u"z"_qs);
    EXPECT_EQ(memo->GetText(), u"b"_qs);
}

TEST(Edit, CaretPositionAndTheSelectionSurviveCaretScrollingAndFocus)
{
    EditFixture f;
    TEdit* other = f.Add<TEdit>(8, 40, 120, 21);
    // With AutoSelect on, coming back by focus could select the whole text and hide whether the
    // old selection was restored.
    f.Edit->SetAutoSelect(false);
    f.Edit->SetText("abcdef");
    f.Edit->SetSelStart(2);
    EXPECT_EQ(f.Edit->GetCaretPos(), 2);
    f.Edit->Perform(EM_SETSEL, 4, 1); // backwards: the caret ends at 1
    EXPECT_EQ(f.Edit->GetCaretPos(), 1);
    EXPECT_EQ(f.Edit->GetSelLength(), 3);
    f.Edit->Perform(EM_SCROLLCARET);
    EXPECT_EQ(f.Edit->GetSelStart(), 1);
    EXPECT_EQ(f.Edit->GetSelLength(), 3);
    EXPECT_EQ(f.Edit->GetCaretPos(), 1);
    other->SetFocus();
    f.Driver.ProcessEvents();
    f.Edit->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Edit->GetSelStart(), 1) << "the selection comes back with the focus";
    EXPECT_EQ(f.Edit->GetSelLength(), 3);
    // The caret belongs at the start of this backwards selection. Restoring from start and length
    // alone would leave it at the end, 4.
    EXPECT_EQ(f.Edit->GetCaretPos(), 1);
}


namespace {

// A parent window that records the edit notices it receives.
class TNoticeRecorder : public TCustomControl {
    T_CLASS(TNoticeRecorder, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    std::vector<std::pair<Word, HWND>> Notices;

protected:
    BEGIN_MESSAGE_MAP
        MESSAGE_HANDLER(WM_COMMAND, TMessageView, WMCommand)
    END_MESSAGE_MAP
    void WMCommand(TMessageView& Message)
    {
        // A control's WM_COMMAND carries the notice code in the high word of wParam and the
        // control's window handle in lParam.
        Notices.emplace_back(Message.Message.WParamHi(), HWND(Message.Message.LParam));
    }
};

} // namespace

TEST(Edit, TextChangesReachTheParentAsChangeNotices)
{
    FormFixture f;
    auto* parent = f.Add<TNoticeRecorder>(0, 0, 200, 60);
    auto* edit = new TEdit(f.Form.get());
    // The edit sits on the recorder, not directly on the form, because notices go to the parent
    // window.
    edit->SetParent(parent);
    edit->SetBounds(4, 4, 100, 21);
    f.ShowForm();
    int noticesAtChange = -1;
    // Overwritten at each change, so the final value stems from SetText. A 2 means that its notice
    // had already arrived when OnChange ran; -1 would mean that OnChange never ran.
    edit->OnChange = [&](TObject*) { noticesAtChange = int(parent->Notices.size()); };
    edit->SetFocus();
    f.Driver.TypeText(u"a"_qs);
    edit->SetText(u"xyz"_qs);
    ASSERT_EQ(parent->Notices.size(), 2u);
    EXPECT_EQ(noticesAtChange, 2) << "the parent hears first";
    for (const auto& [code, window] : parent->Notices) {
        EXPECT_EQ(code, EN_CHANGE);
        EXPECT_EQ(window, edit->GetHandle());
    }
}

// A phone number in 宋体 at the sizes of the windows reads digit by digit:
// between neighbouring digits runs a blank column.
TEST(Edit, SmallSongDigitsStandApart)
{
    for (Integer em : {12, 13}) {
        SCOPED_TRACE(testing::Message() << em << " px");
        EditFixture f;
        f.Edit->GetFont()->SetName(u"宋体"_qs);
        // A negative height asks for the character size itself, without the extra leading of the
        // line.
        f.Edit->GetFont()->SetHeight(-em);
        f.Edit->SetText(u"13800000000"_qs);
        f.Edit->SetReadOnly(true); // no caret
        f.Driver.ProcessEvents();
        const QImage image = f.Driver.Grab(f.Edit);
        // Groups of columns with ink, inside the border.
        Integer groups = 0;
        bool inInk = false;
        for (Integer x = 3; x < image.width() - 3; ++x) {
            bool ink = false;
            for (Integer y = 3; y < image.height() - 3 && !ink; ++y)
                ink = qGray(image.pixel(x, y)) < 200;
            // A group starts where a column with ink follows one without: blank, ink, ink, blank,
            // ink makes two. Digits that touch merge into one group, and the count falls below the
            // eleven digits of the text.
            groups += ink && !inInk;
            inInk = ink;
        }
        EXPECT_EQ(groups, 11);
    }
}
