// The data grid's in-place editor and data link: the keys the editor hands
// to the grid, the tree glyph, the required-field mark, closing the title
// filter's list when the focus leaves, and the scroll bars following the
// dataset's opening and closing.
#include "DBGridQzKeys.h"
#include "RecordingGridFixture.h"

#include "WinGdi.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

namespace {

// Turns literals into the same type that the recording grid's call list has, so that the two
// compare directly.
std::vector<String> Strings(std::initializer_list<const char*> Items)
{
    std::vector<String> result;
    for (const char* item : Items)
        result.push_back(QString::fromUtf8(item));
    return result;
}

// The red lines the editor draws on a fresh paint.
std::vector<TGdiCall> RedLinesOf(RecordingGridForm& f, TDBGridInplaceEdit* Editor)
{
    // The recorder has to exist before the editor is grabbed, as the grab does the painting whose
    // lines it collects.
    TGdiCallRecorder recorder;
    f.Driver.Grab(Editor);
    std::vector<TGdiCall> red;
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and not blue.
    for (const TGdiCall& line : recorder.Of(TGdiCall::LineCall))
        if (line.Color == COLORREF(0x0000FF))
            red.push_back(line);
    return red;
}

// An editor that counts the row panel's repaint message it is sent.
class TPanelRepaintEditor : public TDBGridInplaceEdit {
    T_CLASS(TPanelRepaintEditor, TDBGridInplaceEdit)
public:
    using TDBGridInplaceEdit::TDBGridInplaceEdit;
    int PanelRepaints = 0;

protected:
    // Counts the message and then passes it on, so the editor still behaves as the original class
    // does.
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == RowPanelRepaintMessage)
            ++PanelRepaints;
        TDBGridInplaceEdit::WndProc(Message);
    }
};

// Swaps in the counting editor through the grid's own factory method, so the editor is made and
// opened on the usual path.
class TPanelRepaintGridQz : public TRecordingGridQz {
    T_CLASS(TPanelRepaintGridQz, TRecordingGridQz)
public:
    using TRecordingGridQz::TRecordingGridQz;

protected:
    TInplaceEdit* CreateEditor() override { return new TPanelRepaintEditor(this); }
};

// Allows for some blending: 255, 0, 0 passes, while white and yellow fail on their green part.
bool IsRed(QRgb Pixel)
{
    return qRed(Pixel) > 200 && qGreen(Pixel) < 60 && qBlue(Pixel) < 60;
}

} // namespace

TEST(DBGridEditor, TheGridMakesItsOwnEditorDataLinkAndCellParameters)
{
    RecordingGridForm f;
    EXPECT_NE(dynamic_cast<TGridDataLinkQz*>(f.Grid->GetDataLink()), nullptr);
    EXPECT_NE(f.Grid->GetColumnCellParams(), nullptr);
    // Both getters have to lead to the same object, or parameters set through one would not be
    // seen through the other.
    EXPECT_EQ(f.Grid->GetColumnCellParams(), f.Grid->GetColCellParamsObject());
    TDBGridInplaceEdit* editor = f.OpenEditor(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetGrid(), f.Grid);
    EXPECT_EQ(editor->GetColumn(), f.Grid->GetColumns()->GetColumn(1));
}

// F2 opens the editor on the cell's own text; what is typed reaches the
// record when Down leaves it.
TEST(DBGridEditor, F2OpensTheCellsTextAndTypingReachesTheRecord)
{
    // Runs on the grid class itself and not on the recording one, so the keys take their real
    // effect on the record.
    RecordingGridFormOf<TDBGridQz> f;
    // Keys go to the focused control, so the grid needs the focus before F2 is pressed.
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();
    f.Driver.PressKey(VK_F2);
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(f.Grid->GetInplaceEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->GetVisible());
    EXPECT_EQ(editor->GetText(), "pen");
    EXPECT_EQ(editor->GetEditMask(), "");

    // End puts the caret behind the text and drops any selection, so the letter is added and does
    // not replace what is there.
    f.Driver.PressKey(VK_END);
    f.Driver.TypeText("s");
    EXPECT_EQ(editor->GetText(), "pens");
    // Leaving the row is what writes the typed text to the record. The data set is on record 2
    // after that and has to go back to the first one to read it.
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(f.Data->GetRecNo(), 2);
    f.Data->First();
    EXPECT_EQ(f.Data->FieldByName("NAME")->GetAsString(), "pens");
}

// The editor takes its mask from the column, else from the field.
TEST(DBGridEditor, TheEditorsMaskIsTheColumnsElseTheFields)
{
    // In a mask > turns letters to upper case and < to lower case, and the 0 keeps literals out of
    // the stored text. The field's mask therefore makes PENX of pen and x, including the letters
    // already there, and the column's makes penx of pen and X.
    const struct {
        const char* Name;
        const char* ColumnMask;
        const char* FieldMask;
        const char* Typed;
        const char* Stored;
    } cases[] = {
        {"no mask", "", "", "x", "penx"},
        {"the field's", "", ">cccc;0;_", "x", "PENX"},
        {"the column's over the field's", "<cccc;0;_", ">cccc;0;_", "X", "penx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingGridFormOf<TDBGridQz> f;
        f.Grid->GetColumns()->GetColumn(0)->SetEditMask(QString::fromLatin1(c.ColumnMask));
        f.Data->FieldByName("NAME")->SetEditMask(QString::fromLatin1(c.FieldMask));
        f.Grid->SetFocus();
        f.Driver.ProcessEvents();
        f.Driver.PressKey(VK_F2);
        auto* editor = dynamic_cast<TDBGridInplaceEdit*>(f.Grid->GetInplaceEditor());
        ASSERT_NE(editor, nullptr);
        // An empty column mask counts as none, and the field's is expected in its place. With both
        // empty the editor has no mask.
        EXPECT_EQ(editor->GetEditMask(), QString::fromLatin1(*c.ColumnMask ? c.ColumnMask : c.FieldMask));
        // Home and three steps to the right put the caret behind the three letters of pen, the
        // same place with and without a mask.
        f.Driver.PressKey(VK_HOME);
        for (int i = 0; i < 3; ++i)
            f.Driver.PressKey(VK_RIGHT);
        f.Driver.TypeText(QString::fromLatin1(c.Typed));
        f.Driver.PressKey(VK_DOWN);
        f.Data->First();
        EXPECT_EQ(f.Data->FieldByName("NAME")->GetAsString(), c.Stored);
    }
}

TEST(DBGridEditor, EnterActsAsTabOnlyWithTheOptionAndNoDropDownShown)
{
    struct Case {
        const char* Name;
        bool EnterAsTab;
        bool ListShown;
        bool ReachesGrid;
    };
    const Case cases[] = {
        {"plain", false, false, false},
        {"as tab", true, false, true},
        {"as tab, list shown", true, true, false},
    };
    for (const Case& c : cases) {
        RecordingGridForm f;
        // The pick list gives the editor a drop-down list to show; it is filled in each case,
        // though just the last one opens it.
        f.Grid->GetColumns()->GetColumn(0)->GetPickList()->SetText(QStringLiteral("pen\nink\n"));
        TDBGridQzOptions options = f.Grid->GetOptionsQz();
        if (c.EnterAsTab)
            options.Include(dghEnterAsTab);
        f.Grid->SetOptionsQz(options);
        TDBGridInplaceEdit* editor = f.OpenEditor(0);
        ASSERT_NE(editor, nullptr) << c.Name;
        if (c.ListShown) {
            editor->DropDown();
            // The list has to be really open before Enter is pressed, since its being shown is
            // what decides who gets the key.
            f.Driver.ProcessEvents();
            ASSERT_TRUE(editor->GetListVisible()) << c.Name;
        }
        f.Driver.PressKey(VK_RETURN);
        f.Driver.ProcessEvents();
        // The recording grid logs each key it receives, so an entry for Enter means that the
        // editor handed the key on.
        const bool reached = std::count(f.Grid->Log.begin(), f.Grid->Log.end(), QStringLiteral("KeyDown(Enter)")) > 0;
        EXPECT_EQ(reached, c.ReachesGrid) << c.Name;
        if (c.ListShown)
            EXPECT_FALSE(editor->GetListVisible()) << "the editor's own Enter closes the list";
    }
}

// The Ctrl+F cases tell the order of precedence. Incremental search comes first; while it is
// running the find dialog takes over if its option is on, and the search is stopped before the
// dialog opens. Without either option nothing is called.
TEST(DBGridEditor, ShortcutsReachTheGridOperationsInTheirOrder)
{
    struct Case {
        const char* Name;
        TDBGridQzOptions Options;
        bool Searching;
        Word Key;
        std::vector<String> Calls;
        // Null when the grid is not expected to get the key itself. Key 222 is the apostrophe key,
        // which appears in the log as Ctrl+'.
        const char* KeyHandedOn;
    };
    const Case cases[] = {
        {"search starts", {dghIncSearch, dghDialogFind}, false, 'F', Strings({"IncrementalSearch(,-1,2)"}), nullptr},
        {"second Ctrl+F finds", {dghIncSearch, dghDialogFind}, true, 'F',
         Strings({"StopInplaceSearch", "ShowFindDialog(pen,,1)"}), nullptr},
        {"search without the dialog goes on", {dghIncSearch}, true, 'F', Strings({"IncrementalSearch(,-1,2)"}),
         nullptr},
        {"dialog alone", {dghDialogFind}, false, 'F', Strings({"ShowFindDialog(pen,,1)"}), nullptr},
        {"neither", {}, false, 'F', {}, nullptr},
        {"copy from above", {}, false, 222, {}, "KeyDown(Ctrl+')"},
    };
    for (const Case& c : cases) {
        RecordingGridForm f;
        f.Grid->SetOptionsQz(c.Options);
        TDBGridInplaceEdit* editor = f.OpenEditor(0);
        ASSERT_NE(editor, nullptr) << c.Name;
        // With the whole text selected, a shortcut that got through as a typed character would
        // replace it, and the last check would notice. The selected pen is also the text expected
        // in ShowFindDialog.
        editor->SelectAll();
        // Pretends that a search is running, so the case does not depend on really starting one.
        f.Grid->InIncSearch = c.Searching;
        // Opening the editor leaves entries of its own, which must not mix with those of the key.
        f.Grid->Log.clear();
        f.Driver.PressKey(c.Key, TShiftState{ssCtrl});
        f.Driver.ProcessEvents();
        // Calls holds the grid's operations without the key events, so the last case expects none
        // here although its key is found in the log.
        EXPECT_EQ(f.Grid->Calls(), c.Calls) << c.Name;
        const bool handedOn =
            c.KeyHandedOn && std::count(f.Grid->Log.begin(), f.Grid->Log.end(), QString::fromUtf8(c.KeyHandedOn));
        EXPECT_EQ(handedOn, c.KeyHandedOn != nullptr) << c.Name;
        EXPECT_EQ(editor->GetText(), QStringLiteral("pen")) << c.Name << ": the key changed nothing in the editor";
    }
}

// The editor answers the grid's shortcuts as the program set them.
TEST(DBGridEditor, ShortcutsTheProgramChangedReachTheGridFromTheEditor)
{
    const TShortCut incSearch = IncSearchShortCut;
    const TShortCut findDialog = FindDialogShortCut;
    // The shortcuts are global and shared by all tests. The guard puts them back even when a
    // failed assertion leaves the test early.
    const auto restore = qScopeGuard([&] {
        IncSearchShortCut = incSearch;
        FindDialogShortCut = findDialog;
    });
    IncSearchShortCut = ShortCut('G', TShiftState{ssCtrl});
    FindDialogShortCut = ShortCut('H', TShiftState{ssCtrl});
    RecordingGridForm f;
    f.Grid->SetOptionsQz({dghIncSearch, dghDialogFind});
    TDBGridInplaceEdit* editor = f.OpenEditor(0);
    ASSERT_NE(editor, nullptr);
    editor->SelectAll();
    f.Grid->Log.clear();
    // Three keys but two calls: Ctrl+F has lost its meaning, and G and H have taken over the
    // search and the dialog.
    for (Word key : {'F', 'G', 'H'})
        f.Driver.PressKey(key, TShiftState{ssCtrl});
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->Calls(), Strings({"IncrementalSearch(,-1,2)", "ShowFindDialog(pen,,1)"}));
}

TEST(DBGridEditor, TheTreeGlyphTogglesTheNodeOnlyInsideTheIndentsLastStrip)
{
    struct Case {
        const char* Name;
        bool RightToLeft;
        // Measured from the edge next to the text, so the same numbers serve both reading
        // directions.
        Integer FromIndentEnd; // pixels inward from the indent's end
        bool Toggles;
    };
    const Case cases[] = {
        {"1 pixel before the end", false, 1, true},
        {"18 pixels before the end", false, 18, true},
        {"19 pixels before the end", false, 19, false},
        {"right to left, 1 pixel", true, 1, true},
        {"right to left, 19 pixels", true, 19, false},
    };
    for (const Case& c : cases) {
        RecordingGridForm f;
        f.Data->TreeView = true;
        // Twice the width of the strip that reacts, which leaves 18 pixels of indent where a click
        // must do nothing. From left to right the strip is x 18 to 35: a click at 36 - 18 = 18
        // toggles and one at 36 - 19 = 17 does not.
        f.Grid->TreeIndent = 36;
        if (c.RightToLeft)
            f.Grid->SetBiDiMode(bdRightToLeft);
        TDBGridInplaceEdit* editor = f.OpenEditor(0);
        ASSERT_NE(editor, nullptr) << c.Name;
        const Integer width = editor->GetClientWidth();
        // From right to left the indent lies at the right end and is counted from its left edge.
        // In an editor 100 wide, 1 pixel gives x = 65 and 19 pixels give x = 83.
        const Integer x = c.RightToLeft ? width - 36 + c.FromIndentEnd : 36 - c.FromIndentEnd;
        // The view counts its nodes from the first data row, so the rows above the data are taken
        // off the grid's row.
        const Integer index = f.Grid->GetRow() - f.Grid->GetTopDataOffset();
        f.Driver.Click(editor, Point(x, 3));
        EXPECT_EQ(f.Data->GetViewNodeExpanded(index), c.Toggles) << c.Name;
    }
}

TEST(DBGridEditor, TheTreeIndentIsPaintedOnlyForATreeInTheFirstColumn)
{
    struct Case {
        const char* Name;
        bool Tree;
        Integer Column;
        bool Painted;
    };
    const Case cases[] = {
        {"plain table", false, 0, false},
        {"tree, first column", true, 0, true},
        {"tree, second column", true, 1, false},
    };
    for (const Case& c : cases) {
        RecordingGridForm f;
        f.Data->TreeView = c.Tree;
        f.Grid->TreeIndent = c.Tree ? 18 : 0; // a plain table has no tree indent
        // A colour of its own for the grid, so that an indent filled with it can be told from the
        // rest of the editor.
        f.Grid->SetColor(clYellow);
        TDBGridInplaceEdit* editor = f.OpenEditor(c.Column);
        ASSERT_NE(editor, nullptr) << c.Name;
        f.Grid->Log.clear();
        const QImage image = f.Driver.Grab(editor);
        // Exactly one call is asked for, so an indent painted twice fails as well as a missing
        // one.
        EXPECT_EQ(f.Grid->Calls().size() == 1 && f.Grid->Calls()[0] == QStringLiteral("PaintTreeIndent"), c.Painted)
            << c.Name;
        // Column 4 lies inside the 18 pixel indent; where no indent is painted the same place must
        // not be yellow.
        EXPECT_EQ(image.pixel(4, image.height() / 2) == Rgb(clYellow), c.Painted)
            << c.Name << ": the indent takes the grid's colour";
    }
}

TEST(DBGridEditor, TheRequiredMarkFollowsOptionStateFieldAndHandler)
{
    // What the column's event does with the mark: not assigned, switches it off, or switches it on
    // against all the other conditions.
    enum Handler { None, Veto, Force };
    struct Case {
        const char* Name;
        bool Highlight;
        TDataSetState State;
        bool Required;
        bool Empty;
        Handler Event;
        bool Marked;
    };
    const Case cases[] = {
        {"editing a required empty field", true, dsEdit, true, true, None, true},
        {"inserting", true, dsInsert, true, true, None, true},
        {"browsing", true, dsBrowse, true, true, None, false},
        {"without HighlightRequired", false, dsEdit, true, true, None, false},
        {"not required", true, dsEdit, false, true, None, false},
        {"filled", true, dsEdit, true, false, None, false},
        {"vetoed", true, dsEdit, true, true, Veto, false},
        {"forced", false, dsBrowse, false, false, Force, true},
    };
    for (const Case& c : cases) {
        RecordingGridForm f;
        TColumnQz* column = f.Grid->GetColumns()->GetColumn(0);
        column->SetHighlightRequired(c.Highlight);
        TField* name = f.Data->FieldByName("NAME");
        // Empties the field of the stored record and posts it, so the browsing case sees an empty
        // field too. Inserting needs none of this, as the new record starts out empty.
        if (c.State != dsInsert && c.Empty) {
            f.Data->Edit();
            name->Clear();
            f.Data->Post();
        }
        // Set after the Post above, so that the empty value is stored before the field demands
        // one.
        name->SetRequired(c.Required);
        // A mark that is no possible cell text here, so a handler that was never called can be
        // told from one called with an empty text.
        String seenText = QStringLiteral("-");
        if (c.Event != None)
            column->OnCheckDrawRequiredState = [&](TObject*, const String& Text, bool& Draw) {
                seenText = Text;
                Draw = c.Event == Force;
            };
        // The state is entered after the field is prepared and before the editor opens, so the
        // editor opens on the record in its final state. Browsing needs no step.
        if (c.State == dsInsert)
            f.Data->Append();
        else if (c.State == dsEdit)
            f.Data->Edit();
        TDBGridInplaceEdit* editor = f.OpenEditor(0);
        ASSERT_NE(editor, nullptr) << c.Name;
        const std::vector<TGdiCall> lines = RedLinesOf(f, editor);
        // Marked means one single line; a second line, or a whole red frame, fails here.
        ASSERT_EQ(lines.size(), c.Marked ? 1u : 0u) << c.Name;
        if (c.Event != None)
            EXPECT_EQ(seenText, editor->GetText()) << c.Name << ": the handler gets the editor's text";
        if (!c.Marked)
            continue;
        // Rows count from 0, so in an editor 17 high the line is expected at 16.
        const Integer bottom = editor->GetClientHeight() - 1;
        EXPECT_EQ(lines[0].From.Y, bottom) << c.Name;
        EXPECT_EQ(lines[0].To.Y, bottom) << c.Name;
        EXPECT_LT(lines[0].From.X, lines[0].To.X) << c.Name;
        // The grab is the client area.
        const QImage image = f.Driver.Grab(editor);
        // The recorded line shows what was drawn; the picture shows that it was not painted over
        // afterwards.
        bool redOnBottom = false;
        for (int x = 0; x < image.width(); ++x)
            redOnBottom = redOnBottom || IsRed(image.pixel(x, bottom));
        EXPECT_TRUE(redOnBottom) << c.Name;
        // Row 1 is near the top, and a red edge down either side would cross it.
        for (int x = 0; x < image.width(); ++x)
            EXPECT_FALSE(IsRed(image.pixel(x, 1))) << c.Name << ": only the bottom line is red";
    }
}

TEST(DBGridEditor, LosingTheFocusElsewhereClosesTheTitleFilterList)
{
    RecordingGridForm f;
    TDBGridInplaceEdit* editor = f.OpenEditor(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Focused());
    // Set by hand, so that the editor believes the title filter's list is open without one being
    // shown.
    f.Grid->FilterDropDownShown = true;
    f.Grid->Log.clear(); // opening the editor moved the current row
    // Moving the focus between the editor and its grid does not count as leaving, so the list
    // stays.
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Grid->Calls().empty()) << "the focus went to the grid";
    EXPECT_TRUE(f.Grid->FilterDropDownShown);

    editor = f.OpenEditor(0);
    ASSERT_TRUE(editor->Focused());
    f.Grid->Log.clear();
    // Other lies outside the grid, so this time the focus really leaves and the list is closed.
    f.Other->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->Calls(), Strings({"CloseFilterDropDown(0)"}));

    // The flag is not set again for this last part, so losing the focus must not ask for a close.
    f.Grid->Log.clear();
    editor = f.OpenEditor(0);
    f.Other->SetFocus();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Grid->Calls().empty()) << "no list was shown";
}

TEST(DBGridEditor, OpeningAndClosingTheDatasetUpdatesTheScrollBars)
{
    RecordingGridForm f;
    // Closes first and then opens again, as the fixture starts with the data set open. Each pass
    // looks at its own log.
    for (bool open : {false, true}) {
        f.Grid->Log.clear();
        f.Data->SetActive(open);
        const std::vector<String> log = f.Grid->Log;
        const auto linkActive = std::find(log.begin(), log.end(), QStringLiteral("LinkActive(%1)").arg(open));
        ASSERT_NE(linkActive, log.end()) << open;
        // The search begins at the link's change, so scroll bars updated before it do not count;
        // they would have been set from the old state.
        EXPECT_NE(std::find(linkActive, log.end(), QStringLiteral("UpdateScrollBars")), log.end())
            << open << ": the bars follow the new state";
    }
}

// While the row panel is active the editor repaints through the panel's
// message instead of invalidating itself.
TEST(DBGridEditor, WithTheRowPanelActiveTheEditorRepaintsThroughItsMessage)
{
    RecordingGridFormOf<TPanelRepaintGridQz> f;
    auto* editor = dynamic_cast<TPanelRepaintEditor*>(f.OpenEditor(0));
    ASSERT_NE(editor, nullptr);

    // With the panel off this takes the ordinary way, which gives the zero that the next count is
    // compared with.
    editor->Invalidate();
    EXPECT_EQ(editor->PanelRepaints, 0);
    f.Grid->RowPanelActive = true;
    editor->Invalidate();
    EXPECT_EQ(editor->PanelRepaints, 1);
    // Switched off again before the fixture goes, so that the grid is not taken down with the
    // pretended panel on.
    f.Grid->RowPanelActive = false;
}
