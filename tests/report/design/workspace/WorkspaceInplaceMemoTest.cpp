// Editing a memo's text on the page: what the in-place memo starts with,
// how it grows, and what goes back to the memo view when it ends.
#include "WorkspaceFixture.h"

#include "zmoUnicodeCtrls.h"

namespace {

struct InplaceMemo : TWorkspaceFixture {
    TInplaceMemo* Editor() const { return Workspace->InplaceMemo; }
    void Edit(TzmoCustomMemoView* View)
    {
        // Pending events are run after the editor opens, so the checks and key presses that follow
        // meet it in its settled state.
        Editor()->Edit(View);
        Driver.ProcessEvents();
    }
};

} // namespace

TEST_F(InplaceMemo, EditsTheTextWithoutItsFinalLineBreak)
{
    // The view keeps its lines ending in CR LF; only the last break goes.
    const struct {
        // Text is what the view is given and Edited what the editor then shows. The view closes
        // its last line itself, so "a\r\nb" is stored with a break at the end and loses it again
        // here; of the two breaks after "two" one remains.
        const char16_t* Text;
        const char16_t* Edited;
    } cases[] = {
        {u"合计", u"合计"},
        {u"a\r\nb", u"a\r\nb"},
        {u"two\r\n\r\n", u"two\r\n"},
    };
    for (const auto& c : cases) {
        Memo1->SetText(String::fromUtf16(c.Text));
        // Read back after SetText, because the stored text can have one more line break than the
        // text passed in.
        const String stored = Memo1->GetText();
        Edit(Memo1);
        EXPECT_TRUE(Editor()->GetVisible());
        EXPECT_EQ(GetWideText(Editor()), String::fromUtf16(c.Edited));
        EXPECT_EQ(Editor()->GetSelText(), String::fromUtf16(c.Edited)); // all of it selected
        // Left as it was: the stored text stays, nothing is modified.
        Editor()->Finish();
        EXPECT_FALSE(Editor()->GetVisible());
        EXPECT_EQ(Memo1->GetText(), stored);
    }
    // Counted over the three cases together: finishing an unchanged edit must not call OnModify.
    EXPECT_EQ(Modifies, 0);
}

TEST_F(InplaceMemo, TakesTheViewsPlaceFontAndColour)
{
    Workspace->SetScale(2);
    Memo1->GetFont()->SetHeight(-13);
    Edit(Memo1);
    EXPECT_EQ(Editor()->GetLeft(), Integer(Round(Memo1->AbsLeft() * 2)));
    EXPECT_EQ(Editor()->GetTop(), Integer(Round(Memo1->AbsTop() * 2)));
    // The editor is one pixel wider than the scaled view: a width of 100 at scale 2 gives 201.
    EXPECT_EQ(Editor()->GetWidth(), Integer(Round(Memo1->GetWidth() * 2 + 1)));
    // The font grows with the scale as well, from -13 to -26.
    EXPECT_EQ(Editor()->GetFont()->GetHeight(), -26);
    EXPECT_EQ(Editor()->GetColor(), clWhite); // a transparent memo
    EXPECT_EQ(Editor()->GetBorderStyle(), bsNone);
    Editor()->Finish();
    Memo2->SetColor(clYellow);
    Edit(Memo2);
    EXPECT_EQ(Editor()->GetColor(), clYellow);
}

TEST_F(InplaceMemo, EscDropsTheEdit)
{
    Memo1->SetText(QStringLiteral("收入"));
    Edit(Memo1);
    // The old text is wholly selected when editing starts, so the first key replaces it; that is
    // why none of it is left in the editor below.
    Driver.TypeText(QStringLiteral("x"));
    Driver.PressKey(VK_RETURN);
    Driver.TypeText(QStringLiteral("y"));
    Driver.PressKey(VK_RETURN);
    Driver.TypeText(QStringLiteral("z"));
    EXPECT_EQ(GetWideText(Editor()), QStringLiteral("x\r\ny\r\nz"));
    Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Editor()->GetVisible());
    EXPECT_EQ(Memo1->GetText(), QStringLiteral("收入\r\n"));
    // Three lines were typed, but whatever size the editor took on is dropped together with the
    // text.
    EXPECT_EQ(Memo1->GetHeight(), 20);
    EXPECT_EQ(Modifies, 0);
}

TEST_F(InplaceMemo, EscReachesTheMemoBeforeTheFormsCancelButton)
{
    auto* cancel = new TButton(Form.get());
    cancel->SetParent(Form.get());
    cancel->SetBounds(700, 500, 80, 24);
    // Makes Esc click this button by default, so the key has two takers and the editor has to win.
    cancel->SetCancel(true);
    Integer clicks = 0;
    cancel->OnClick = [&](TObject*) { ++clicks; };
    Edit(Memo1);
    Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Editor()->GetVisible());
    EXPECT_EQ(clicks, 0);
}

TEST_F(InplaceMemo, MoreLinesGrowItAndTheViewTakesTheSize)
{
    Workspace->SetScale(2);
    Edit(Memo1);
    const Integer startHeight = Editor()->GetHeight();
    for (Integer i = 0; i < 4; ++i) {
        Driver.TypeText(QStringLiteral("line"));
        Driver.PressKey(VK_RETURN);
    }
    Driver.TypeText(QStringLiteral("a rather longer last line of the memo"));
    EXPECT_GT(Editor()->GetHeight(), startHeight);
    // Read before Finish, since the view's new size is worked out from the editor's last size.
    const Integer height = Editor()->GetHeight(), width = Editor()->GetWidth();
    Editor()->Finish();
    // The view gets the editor's pixels plus 5, divided by the scale: an editor 145 pixels high
    // gives a height of 75.
    EXPECT_DOUBLE_EQ(Memo1->GetHeight(), (height + 5) / 2.0);
    EXPECT_DOUBLE_EQ(Memo1->GetWidth(), (width + 5) / 2.0);
    EXPECT_TRUE(Memo1->GetText().startsWith(QStringLiteral("line\r\nline\r\n")));
    // Many keys and a change of size still count as one modification, reported when the edit ends.
    EXPECT_EQ(Modifies, 1);
}

// The committed text replaces the selected old one, so it is not doubled. The closing click lies
// 30 units below Memo2's top, past its height of 20 and to the right of the line, so it hits
// neither view.
TEST_F(InplaceMemo, AltClickThenInputMethodTextReachesTheView)
{
    Memo1->SetText(QStringLiteral("日记帐\r\n"));
    Click(At(Memo1, 30, 8), {ssAlt});
    Driver.ProcessEvents();
    ASSERT_TRUE(Editor()->GetVisible());
    EXPECT_EQ(Editor()->MemoView(), Memo1);
    Driver.CommitText(QStringLiteral("日记帐（测试）🙂"));
    // A click elsewhere on the page ends the edit.
    Click(At(Memo2, 50, 30));
    EXPECT_FALSE(Editor()->GetVisible());
    EXPECT_EQ(Memo1->GetText(), QStringLiteral("日记帐（测试）🙂\r\n"));
    EXPECT_EQ(Modifies, 1);
}

TEST_F(InplaceMemo, APressInsideFinishesIt)
{
    Edit(Memo1);
    Driver.TypeText(QStringLiteral("新"));
    // The point is in the editor's own pixels, near its top left corner. A press there does not
    // place the caret for more typing; it stores the text and closes the editor.
    Driver.MouseDown(Editor(), Point(3, 3));
    Driver.MouseUp(Editor(), Point(3, 3));
    EXPECT_FALSE(Editor()->GetVisible());
    EXPECT_EQ(Memo1->GetText(), QStringLiteral("新\r\n"));
}
