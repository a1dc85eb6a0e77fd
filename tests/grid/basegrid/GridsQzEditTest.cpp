// The base grid's in-place editor through the real input path: opening,
// typing, the keys it hands back to the grid, the read-only editor, the
// double click that starts on the grid, writing back, focus and scrolling.
#include "GridFormFixture.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <map>

namespace {

// Answers each cell's text as "Col:Row" unless a test set one, and records
// every text written back.
class TEditGrid : public TCustomGridQz {
    T_CLASS(TEditGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::GetEditRect;
    using TCustomGridQz::HandleScrollBarEvent;
    using TCustomGridQz::IsEditorKeyForGrid;

    // Keyed by (column, row). SetEditText stores here too, so an editor reopened on a changed cell
    // shows the written text and not the "Col:Row" default again.
    std::map<std::pair<Integer, Integer>, String> Texts;
    // Entries read "Col:Row=text", such as "1:1=new", in the order of the writes. Typing writes as
    // well as hiding, so tests look at the last entry or clear the list first.
    std::vector<String> Written;
    Integer Limit = 0;
    String Mask;
    // The flag is looked at after the value has been recorded, so a refused write still stands in
    // Written and Texts.
    bool RaiseOnWrite = false;
    int DoubleClicks = 0;

protected:
    void GetEditText(Integer ACol, Integer ARow, String& Text) override
    {
        // Cells such as (1, 1) or (2, 1) fall back to a three-character text. The caret and
        // selection numbers in the tests rest on that length: 0 is the start and 3 the end.
        const auto it = Texts.find({ACol, ARow});
        Text = it != Texts.end() ? it->second : Format("%d:%d", {ACol, ARow});
    }
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override
    {
        Written.push_back(Format("%d:%d=", {ACol, ARow}) + Value);
        Texts[{ACol, ARow}] = Value;
        if (RaiseOnWrite)
            throw Exception(QStringLiteral("write refused"));
    }
    Integer GetEditLimit() override { return Limit; }
    void GetEditMask(Integer, Integer, String& Value) override { Value = Mask; }
    // The refusal covers the lower-case x alone; the beep test types exactly that letter, and the
    // other tests must keep away from it when they type.
    bool CanEditAcceptKey(Char Key) override { return Key != u'x'; }
    void DblClick() override
    {
        ++DoubleClicks;
        inherited::DblClick();
    }
};

// A 300 x 140 grid with goEditing, focused, current cell (1, 1) at client
// (50, 20)-(100, 40); beside it an edit to move the focus to.
struct EditorGrid : GridOnForm<TEditGrid> {
    TEdit* Other = nullptr;
    explicit EditorGrid(TGridOptions Extra = {})
    {
        // The form is larger than the grid so that Other, at y 170 to 191, lies below the grid's
        // 140 pixels and does not overlap it.
        Form->SetBounds(0, 0, 320, 220);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(0, 170, 100, 21);
        // Extra is added to the options the grid already has and arrives together with goEditing.
        // With goAlwaysShowEditor among them the editor is therefore up when the constructor
        // returns, without a key press.
        Grid->SetOptions(Grid->GetOptions() + TGridOptions{goEditing} + Extra);
        Grid->SetFocus();
        Driver.ProcessEvents();
    }
    TInplaceEdit* Editor() const { return Grid->GetInplaceEditor(); }
    // A null editor counts as not shown, so a test may ask before or after an editor exists. Use
    // this before calling Editor() for anything else.
    bool EditorShown() const { return Editor() && Editor()->GetVisible(); }
    void Key(Word K, TShiftState Shift = {}) { Driver.PressKey(K, Shift); }
    TRect EditRect(Integer Col, Integer Row)
    {
        TRect r;
        Grid->GetEditRect(Col, Row, r);
        return r;
    }
};

TEST(GridEditorTest, F2ShowsTheEditorOverTheCellWithTheCaretAfterTheText)
{
    // The current cell spans (50, 20) to (100, 40). Taking one pixel off the right and the bottom
    // for the grid lines gives the expected editor rectangle (50, 20) to (99, 39).
    EditorGrid f;
    f.Key(VK_F2);
    ASSERT_TRUE(f.EditorShown());
    EXPECT_EQ(f.EditRect(1, 1), Rect(50, 20, 99, 39)) << "the cell less its right and bottom lines";
    EXPECT_EQ(f.Editor()->GetBoundsRect(), f.EditRect(1, 1));
    EXPECT_EQ(f.Editor()->GetText(), "1:1");
    EXPECT_EQ(f.Editor()->GetSelLength(), 0);
    EXPECT_EQ(f.Editor()->GetSelStart(), 3);
    EXPECT_EQ(f.Grid->GetEditorCell(), GridCoord(1, 1));
    EXPECT_TRUE(f.Editor()->Focused());
    // The two focus checks differ on purpose: the editor takes the keyboard, while the form goes
    // on naming the grid as its active control.
    EXPECT_EQ(f.Form->GetActiveControl(), f.Grid) << "the form keeps the grid as its focused control";
}

TEST(GridEditorTest, ATypedLetterReplacesTheSelectedText)
{
    EditorGrid f;
    f.Driver.TypeText("k");
    // Pending events are run before the editor is looked at, so a first letter that is still
    // queued has arrived. The second letter goes into an editor that is already open and is
    // checked directly.
    f.Driver.ProcessEvents();
    ASSERT_TRUE(f.EditorShown());
    EXPECT_EQ(f.Editor()->GetText(), "k");
    // After the first letter nothing is selected and the caret stands behind "k", so "m" is
    // appended instead of replacing it.
    f.Driver.TypeText("m");
    EXPECT_EQ(f.Editor()->GetText(), "km");
}

TEST(GridEditorTest, EnterTogglesTheEditorAndWritesBackOnce)
{
    EditorGrid f;
    f.Key(VK_RETURN);
    ASSERT_TRUE(f.EditorShown());
    // Opening with Enter leaves the text selected, so "new" replaces "1:1". After F2 the same
    // typing would be appended, as the test that leaves the grid shows with "1:1z".
    f.Driver.TypeText("new");
    f.Key(VK_RETURN);
    EXPECT_FALSE(f.EditorShown());
    EXPECT_FALSE(f.Grid->GetEditorMode());
    EXPECT_TRUE(f.Grid->Focused());
    // (-1, -1) stands for no cell: a hidden editor belongs to none.
    EXPECT_EQ(f.Grid->GetEditorCell(), GridCoord(-1, -1));
    // Every change of the text reaches the grid too; the hide writes once more.
    ASSERT_FALSE(f.Grid->Written.empty());
    EXPECT_EQ(f.Grid->Written.back(), "1:1=new");
    // The count is taken after the hide and compared after the next opening. The number itself is
    // not checked, because it depends on how many text changes were reported while typing.
    const size_t written = f.Grid->Written.size();
    f.Key(VK_RETURN);
    EXPECT_TRUE(f.EditorShown());
    EXPECT_EQ(f.Editor()->GetText(), "new");
    EXPECT_EQ(f.Grid->Written.size(), written) << "showing writes nothing";
}

TEST(GridEditorTest, EnterAlternatesSelectAllAndCaretAtEndWhenAlwaysShown)
{
    EditorGrid f({goAlwaysShowEditor});
    ASSERT_TRUE(f.EditorShown());
    // Enter has to reach the editor and not the grid, so the editor is given the focus explicitly
    // before the first key.
    f.Editor()->SetFocus();
    EXPECT_EQ(f.Editor()->GetSelLength(), 3) << "filled with the text selected";
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Editor()->GetSelLength(), 0);
    EXPECT_EQ(f.Editor()->GetSelStart(), 3);
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Editor()->GetSelStart(), 0);
    EXPECT_EQ(f.Editor()->GetSelLength(), 3);
    EXPECT_TRUE(f.EditorShown());
}

TEST(GridEditorTest, LeftAndRightAtTheTextEdgesMoveTheCellWhenAlwaysShown)
{
    EditorGrid f({goAlwaysShowEditor});
    f.Editor()->SetFocus();
    // The caret ends up behind the text, at 3. The first Left therefore has room inside "1:1" and
    // moves it to 2 without leaving the cell.
    f.Editor()->Deselect();
    f.Key(VK_LEFT);
    EXPECT_EQ(f.Grid->GetCurrentCell(), GridCoord(1, 1)) << "inside the text the caret moves";
    EXPECT_EQ(f.Editor()->GetCaretPos(), 2);
    // End returns the caret to 3, the right edge, where Right has no character left to pass and
    // goes on to the next column.
    f.Key(VK_END);
    f.Key(VK_RIGHT);
    EXPECT_EQ(f.Grid->GetCurrentCell(), GridCoord(2, 1));
    EXPECT_EQ(f.Editor()->GetText(), "2:1");
    EXPECT_EQ(f.Editor()->GetBoundsRect(), f.EditRect(2, 1));
    // Filled with all selected: the caret counts as at the start too.
    f.Key(VK_LEFT);
    EXPECT_EQ(f.Grid->GetCurrentCell(), GridCoord(1, 1));
    // The caret is put at 1, away from both edges, so that Ctrl is the sole reason for the editor
    // not to handle Right itself.
    f.Editor()->SetSelStart(1);
    f.Key(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(f.Editor()->GetCaretPos(), 1) << "Ctrl takes the key to the grid anywhere";
}

TEST(GridEditorTest, MovingKeysGoToTheGridAndTheEditorFollows)
{
    struct Case {
        const char* Name;
        Word Key;
        TShiftState Shift;
        // One expected cell serves three checks: the current cell, the editor's text and the
        // editor's rectangle. For Down it is (2, 3), so the text must be "2:3". Esc names the
        // starting cell because it moves nothing.
        TGridCoord To;
    };
    const Case cases[] = {
        {"Down", VK_DOWN, {}, {2, 3}},
        {"Up", VK_UP, {}, {2, 1}},
        {"PgDn", VK_NEXT, {}, {2, 5}},
        {"PgUp", VK_PRIOR, {}, {2, 1}},
        {"Tab", VK_TAB, {}, {3, 2}},
        {"Esc", VK_ESCAPE, {}, {2, 2}},
    };
    for (const Case& c : cases) {
        EditorGrid f({goAlwaysShowEditor, goTabs});
        // The start at (2, 2) leaves room on both sides. InvalidateEditor follows the move so that
        // the editor stands on that cell before the key is pressed.
        f.Grid->MoveCurrent(2, 2, false, false);
        f.Grid->InvalidateEditor();
        f.Editor()->SetFocus();
        f.Key(c.Key, c.Shift);
        EXPECT_EQ(f.Grid->GetCurrentCell(), c.To) << c.Name;
        EXPECT_EQ(f.Editor()->GetText(), Format("%d:%d", {c.To.Col, c.To.Row})) << c.Name;
        EXPECT_EQ(f.Editor()->GetBoundsRect(), f.EditRect(c.To.Col, c.To.Row)) << c.Name;
    }
}

TEST(GridEditorTest, WhichKeysBelongToTheGrid)
{
    struct Case {
        const char* Name;
        Word Key;
        TShiftState Shift;
        bool Always;
        Integer Caret; // -1: all selected
        bool ForGrid;
    };
    // Positions refer to the text "1:1". The edge keys go to the grid when the editor is always
    // shown and the caret is at the matching edge, and a full selection counts as either edge.
    // Ctrl+Left goes there even from position 1.
    const Case cases[] = {
        {"Tab", VK_TAB, {}, false, 1, true},
        {"Alt+Tab", VK_TAB, {ssAlt}, false, 1, false},
        {"Esc", VK_ESCAPE, {}, false, 1, true},
        {"Insert", VK_INSERT, {}, false, 1, true},
        {"Shift+Insert", VK_INSERT, {ssShift}, false, 1, false},
        {"Ctrl+Insert", VK_INSERT, {ssCtrl}, false, 1, false},
        {"Delete", VK_DELETE, {}, false, 1, false},
        {"Ctrl+Delete", VK_DELETE, {ssCtrl}, false, 1, true},
        {"Home at the start, not always shown", VK_HOME, {}, false, 0, false},
        {"Home at the start", VK_HOME, {}, true, 0, true},
        {"Home inside", VK_HOME, {}, true, 1, false},
        {"Home all selected", VK_HOME, {}, true, -1, true},
        {"End at the end", VK_END, {}, true, 3, true},
        {"End inside", VK_END, {}, true, 2, false},
        {"Right all selected", VK_RIGHT, {}, true, -1, true},
        {"Ctrl+Left inside", VK_LEFT, {ssCtrl}, true, 1, true},
        {"a letter", 'A', {}, true, 0, false},
    };
    for (const Case& c : cases) {
        EditorGrid f(c.Always ? TGridOptions{goAlwaysShowEditor} : TGridOptions{});
        f.Key(VK_F2);
        ASSERT_TRUE(f.EditorShown()) << c.Name;
        if (c.Caret < 0)
            f.Editor()->SelectAll();
        else
            f.Editor()->SetSelStart(c.Caret);
        // The question is put to the grid directly and no key is pressed, so neither the text nor
        // the current cell changes before the answer is read.
        EXPECT_EQ(f.Grid->IsEditorKeyForGrid(c.Key, c.Shift), c.ForGrid) << c.Name;
    }
}

TEST(GridEditorTest, InsertAndDeleteReachTheTextOnlyWhenItMayChange)
{
    EditorGrid f;
    f.Key(VK_F2);
    f.Editor()->SetSelStart(0);
    // With the caret at 0 Delete takes the first character, "1:1" to ":1", and Shift+Insert then
    // pastes "P" at the same place, giving "P:1".
    f.Key(VK_DELETE);
    EXPECT_EQ(f.Editor()->GetText(), ":1");
    QApplication::clipboard()->setText(QStringLiteral("P"));
    f.Key(VK_INSERT, {ssShift});
    EXPECT_EQ(f.Editor()->GetText(), "P:1");
}

TEST(GridEditorTest, ALimitOfMinusOneMakesTheEditorReadOnly)
{
    EditorGrid f;
    f.Grid->Limit = -1;
    QApplication::clipboard()->setText(QStringLiteral("P"));
    f.Key(VK_F2);
    ASSERT_TRUE(f.EditorShown());
    // Position 1 has a character on both sides, so Backspace and Delete would each have something
    // to remove if they were let through.
    f.Editor()->SetSelStart(1);
    f.Driver.TypeText("a");
    f.Key(VK_BACK);
    f.Key(VK_DELETE);
    f.Key(VK_INSERT, {ssShift});
    // Without a selection a cut or a clear would do nothing anyway; selecting the whole text makes
    // the unchanged "1:1" and the untouched clipboard mean something.
    f.Editor()->SelectAll();
    f.Editor()->PasteFromClipboard();
    f.Editor()->CutToClipboard();
    f.Editor()->ClearSelection();
    EXPECT_EQ(f.Editor()->GetText(), "1:1");
    EXPECT_EQ(QApplication::clipboard()->text(), "P") << "nothing was cut";
    EXPECT_EQ(f.Driver.Beeps, 0);
}

TEST(GridEditorTest, ARefusedCharacterBeeps)
{
    EditorGrid f;
    f.Key(VK_F2);
    f.Driver.TypeText("x");
    EXPECT_EQ(f.Driver.Beeps, 1);
    EXPECT_EQ(f.Editor()->GetText(), "1:1");
}

TEST(GridEditorTest, AClickOnTheGridThenOnTheEditorIsADoubleClick)
{
    // The pauses lie on either side of 500: after 100 the second click completes a double click,
    // after 600 it is a separate click and the count stays 0.
    for (const DWORD pause : {100u, 600u}) {
        EditorGrid f;
        const TPoint onCell = Point(60, 30);
        f.Driver.Click(f.Grid, onCell);
        ASSERT_TRUE(f.EditorShown()) << "a click on the current cell opens the editor";
        f.Driver.Advance(pause);
        // Point (5, 5) of the editor is (55, 25) of the grid, inside the cell clicked first. The
        // second press lands on another window, yet the grid's own DblClick has to be the one that
        // runs.
        f.Driver.Click(f.Editor(), Point(5, 5));
        EXPECT_EQ(f.Grid->DoubleClicks, pause < 500 ? 1 : 0) << pause;
    }
}

TEST(GridEditorTest, AHideWhoseWriteRaisesStillHidesTheEditor)
{
    EditorGrid f;
    f.Key(VK_F2);
    // Set after the editor is open, so the write made by the hide is the one that raises. The
    // exception reaches the caller, but the editor must already be gone by then.
    f.Grid->RaiseOnWrite = true;
    EXPECT_THROW(f.Grid->HideEdit(), Exception);
    EXPECT_FALSE(f.EditorShown());
    EXPECT_EQ(f.Grid->GetEditorCell(), GridCoord(-1, -1));
}

TEST(GridEditorTest, LeavingTheGridHidesTheEditorAndWritesBack)
{
    EditorGrid f;
    f.Key(VK_F2);
    f.Driver.TypeText("z");
    // Typing "z" has already written once. Emptying the list leaves the write of the hide alone in
    // it, which lets the test demand exactly one entry.
    f.Grid->Written.clear();
    f.Other->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.EditorShown());
    EXPECT_FALSE(f.Grid->GetEditorMode()) << "DoExit ends the editor mode";
    EXPECT_EQ(f.Grid->Written, std::vector<String>{"1:1=1:1z"}) << "F2 put the caret after the text";
}

TEST(GridEditorTest, ScrollingMovesTheEditorWithItsCellAndHidesItOutOfView)
{
    EditorGrid f({goAlwaysShowEditor});
    // Twelve columns of 50 take 600 pixels in a grid 300 wide, which leaves room for the two line
    // scrolls below.
    f.Grid->SetColCount(12);
    f.Grid->MoveCurrent(2, 1, false, false);
    f.Grid->InvalidateEditor();
    ASSERT_EQ(f.Editor()->GetBoundsRect().Left, 100);
    f.Grid->HandleScrollBarEvent(false, ScrollLineDown, false, 0);
    EXPECT_EQ(f.Editor()->GetBoundsRect(), f.EditRect(2, 1));
    EXPECT_EQ(f.Editor()->GetBoundsRect().Left, 50);
    // The first scroll put column 2 directly beside the fixed column, at 50. One more column of 50
    // would put it at 0, under the fixed column, so the editor has to hide.
    f.Grid->HandleScrollBarEvent(false, ScrollLineDown, false, 0);
    EXPECT_FALSE(f.EditorShown()) << "the cell is out of view";
}

TEST(GridEditorTest, HidingOrMovingTheEditorRepaintsTheGridUnderIt)
{
    EditorGrid f;
    f.Key(VK_F2);
    // The paints caused by opening the editor are finished before the hook is set, so they cannot
    // count as repaints of the hide.
    f.Driver.ProcessEvents();
    const TRect under = f.Editor()->GetBoundsRect();
    QRegion painted;
    SetPaintHook([&](HWND Wnd, const std::vector<TRect>& Rects) {
        // The hook is called with the window being painted; the editor and the form are filtered
        // out, and the grid's rectangles are joined into one region.
        if (Wnd == f.Grid->GetHandle())
            for (const TRect& r : Rects)
                painted += QRect(r.Left, r.Top, r.Width(), r.Height());
    });
    // The hook refers to local variables. The guard is declared after them and so is destroyed
    // first, which removes the hook before they go, also when the test is left early.
    const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
    f.Key(VK_RETURN);
    f.Driver.ProcessEvents();
    EXPECT_TRUE(painted.contains(QRect(under.Left, under.Top, under.Width(), under.Height())));
    EXPECT_NE(painted.boundingRect(), QRect(0, 0, 300, 140)) << "not the whole grid";
}

} // namespace
