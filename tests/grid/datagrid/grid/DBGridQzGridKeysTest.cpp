// The data grid's keys: the key table by key and modifier, the Down and Up
// behaviours with appending, the Shift selection of records, clipboard and
// delete shortcuts, the incremental-search keys and typed characters.
#include "KeyGridFixture.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzSelection.h"
#include "DBGridQzUnit.h"

#include "Clipbrd.h"

namespace {

// The record after a move that depends on the grid's height.
enum : Integer { LastVisible = -1, OnePageOn = -2 };

} // namespace

// Each case gets its own form, so no selection, option or position carries over from the one
// before. Records count from 1 to 20 and columns from 0 to 3, which is why Tab from the last
// column of record 3 ends at record 4, column 0.
TEST(DBGridKeys, KeyTableMovesTheCurrentCell)
{
    const struct {
        const char* Name;
        TDBGridOptions Options;
        Integer Record, Column;
        Word Key;
        TShiftState Shift;
        Integer WantRecord, WantColumn;
    } cases[] = {
        {"Down", {}, 3, 1, VK_DOWN, {}, 4, 1},
        {"Up", {}, 3, 1, VK_UP, {}, 2, 1},
        {"Up on the first record", {}, 1, 1, VK_UP, {}, 1, 1},
        {"PgDn", {}, 1, 0, VK_NEXT, {}, OnePageOn, 0},
        {"Ctrl+End", {}, 3, 2, VK_END, {ssCtrl}, 20, 2},
        {"Ctrl+Home", {}, 13, 2, VK_HOME, {ssCtrl}, 1, 2},
        {"Ctrl+PgDn", {}, 1, 0, VK_NEXT, {ssCtrl}, LastVisible, 0},
        {"Ctrl+Up", {}, 4, 0, VK_UP, {ssCtrl}, 1, 0},
        {"Home", {}, 3, 2, VK_HOME, {}, 3, 0},
        {"End", {}, 3, 1, VK_END, {}, 3, 3},
        {"Home with dgRowSelect", {dgRowSelect}, 3, 0, VK_HOME, {}, 1, 0},
        {"End with dgRowSelect", {dgRowSelect}, 3, 0, VK_END, {}, 20, 0},
        {"Right", {}, 3, 1, VK_RIGHT, {}, 3, 2},
        {"Left", {}, 3, 1, VK_LEFT, {}, 3, 0},
        {"Left on the first column", {}, 3, 0, VK_LEFT, {}, 3, 0},
        {"Ctrl+Right", {}, 3, 0, VK_RIGHT, {ssCtrl}, 3, 3},
        {"Ctrl+Left", {}, 3, 3, VK_LEFT, {ssCtrl}, 3, 0},
        {"Ctrl+Right with dgRowSelect keeps the column", {dgRowSelect}, 3, 1, VK_RIGHT, {ssCtrl}, 3, 1},
        {"Tab", {}, 3, 1, VK_TAB, {}, 3, 2},
        {"Tab on the last column", {}, 3, 3, VK_TAB, {}, 4, 0},
        {"Shift+Tab on the first column", {}, 3, 0, VK_TAB, {ssShift}, 2, 3},
        {"Shift+Tab", {}, 3, 2, VK_TAB, {ssShift}, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.SetOptions(c.Options);
        f.GoTo(c.Record, c.Column);
        f.Press(c.Key, c.Shift);
        Integer want = c.WantRecord;
        // A page depends on how many rows fit, so the negative markers, which no record number can
        // equal, are worked out here. With 8 rows visible, Ctrl+PgDn from record 1 wants record 8
        // and PgDn wants 1 + 8 = 9. LastVisible holds only for a case that starts with the first
        // record at the top.
        if (want == LastVisible)
            want = f.Grid->GetVisibleRowCount();
        else if (want == OnePageOn)
            want = c.Record + f.Grid->GetVisibleRowCount();
        EXPECT_EQ(f.Record(), want);
        EXPECT_EQ(f.Column(), c.WantColumn);
    }
}

TEST(DBGridKeys, EnterMovesLikeTabOnlyWithEnterAsTab)
{
    KeyGridForm f;
    // The second set names the options to switch off. Without dgEditing there is no editor for
    // Enter to open, so the column alone shows what the key did.
    f.SetOptions({}, {dgEditing});
    f.GoTo(2, 1);
    f.Press(VK_RETURN);
    EXPECT_EQ(f.Column(), 1);
    f.SetOptionsQz({dghEnterAsTab});
    f.Press(VK_RETURN);
    EXPECT_EQ(f.Column(), 2);
    EXPECT_EQ(f.Record(), 2);
}

TEST(DBGridKeys, DownAppendsAtTheEndAndAnUntouchedInsertIsLeftAsItWas)
{
    KeyGridForm f;
    f.GoTo(20);
    f.Press(VK_DOWN);
    EXPECT_EQ(f.Data->GetState(), dsInsert);
    f.Press(VK_DOWN); // the new record is untouched and at the end: nothing
    EXPECT_EQ(f.Data->GetState(), dsInsert);
    f.Press(VK_UP); // cancelled
    EXPECT_EQ(f.Data->GetState(), dsBrowse);
    // Still 20 shows that the new record was thrown away; posting it on the way up would have made
    // 21.
    EXPECT_EQ(f.Data->GetRecordCount(), 20);

    f.GoTo(5);
    f.Press(VK_INSERT); // an insert in the middle
    ASSERT_EQ(f.Data->GetState(), dsInsert);
    f.Press(VK_DOWN); // untouched and not at the end: cancelled
    EXPECT_EQ(f.Data->GetState(), dsBrowse);
    EXPECT_EQ(f.Data->GetRecordCount(), 20);
}

TEST(DBGridKeys, DownAppendsOnlyWhenTheGridMayAppend)
{
    // Each setup takes away one condition for appending and leaves the others, so a case fails if
    // the grid stops checking just that one.
    const struct {
        const char* Name;
        std::function<void(KeyGridForm&)> Setup;
    } cases[] = {
        {"without alopAppendQz", [](KeyGridForm& f) { f.Grid->SetAllowedOperations({alopInsertQz, alopUpdateQz}); }},
        {"read-only grid", [](KeyGridForm& f) { f.Grid->SetReadOnly(true); }},
        {"without dgEditing", [](KeyGridForm& f) { f.SetOptions({}, {dgEditing}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        c.Setup(f);
        f.GoTo(20);
        f.Press(VK_DOWN);
        EXPECT_EQ(f.Data->GetState(), dsBrowse);
        EXPECT_EQ(f.Record(), 20);
    }
}

TEST(DBGridKeys, InsertInsertsOrAppendsAsAllowed)
{
    // The allowed operations choose where the new record goes: with alopInsertQz it stands in the
    // middle, with only alopAppendQz it goes to the end. ReadOnly overrides them, as the last case
    // allows inserting and still expects the dataset to stay in dsBrowse.
    const struct {
        const char* Name;
        TAllowedOperationsQz Allowed;
        bool ReadOnly;
        TDataSetState Want;
        bool AtEnd;
    } cases[] = {
        {"insert allowed", {alopInsertQz, alopAppendQz}, false, dsInsert, false},
        {"append only", {alopAppendQz}, false, dsInsert, true},
        {"neither", {alopUpdateQz}, false, dsBrowse, false},
        {"read-only", {alopInsertQz}, true, dsBrowse, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.Grid->SetAllowedOperations(c.Allowed);
        f.Grid->SetReadOnly(c.ReadOnly);
        f.GoTo(5);
        f.Press(VK_INSERT);
        EXPECT_EQ(f.Data->GetState(), c.Want);
        if (c.Want == dsInsert)
            EXPECT_EQ(f.Data->GetEof(), c.AtEnd);
    }
}

// Records are selected where no rectangle may be.
TEST(DBGridKeys, ShiftArrowsSelectRecordsFromTheAnchor)
{
    KeyGridForm f;
    f.SetOptions({dgMultiSelect});
    f.Grid->SetAllowedSelections({gstRecordBookmarks, gstColumns, gstAll});
    f.GoTo(3);
    f.Press(VK_DOWN, {ssShift});
    f.Press(VK_DOWN, {ssShift});
    // Two steps from record 3 reach 4 and 5, and the anchor counts too: three marks.
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 3);
    f.Press(VK_UP, {ssShift}); // back towards the anchor: record 5 is unmarked
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 2);
    EXPECT_EQ(f.Record(), 4);
    f.Press(VK_DOWN); // without Shift the selection goes
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 0);
}

TEST(DBGridKeys, ToggleModeFollowsTheAnchorsOldState)
{
    const struct {
        const char* Name;
        bool AnchorSelected;
        Integer Want;
    } cases[] = {
        {"from a selected record every record reached is unmarked", true, 0},
        {"from an unselected record they are marked", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.SetOptions({dgMultiSelect, dgRowSelect});
        // Taking dghClearSelection off lets marks outlive a move, so Shift and an arrow extend
        // whatever state the anchor has. From a marked record 3, the steps to 4 and 5 unmark all
        // three, giving 0; from an unmarked one they mark all three, giving 3.
        f.SetOptionsQz({}, {dghClearSelection});
        f.GoTo(3);
        TBookmarkListQz* rows = f.Grid->GetSelectedRows();
        if (c.AnchorSelected) {
            for (int n : {3, 4, 5}) {
                // The marks are set by moving the dataset itself, as keys could already change the
                // selection.
                f.Data->SetRecNo(n);
                rows->SetCurrentRowSelected(true);
            }
            f.Data->SetRecNo(3);
        }
        f.Press(VK_DOWN, {ssShift});
        f.Press(VK_DOWN, {ssShift});
        EXPECT_EQ(rows->GetCount(), c.Want);
    }
}

TEST(DBGridKeys, ShiftKeysSelectByKindOfGrid)
{
    // WantRows counts bookmarks only, so a rectangle gives 0 however many rows it spans.
    // Ctrl+Shift+End marks from record 3 to record 20 with both ends, 20 - 3 + 1 = 18, and does so
    // even where rectangles are allowed.
    const struct {
        const char* Name;
        TDBGridOptions Options;
        Word Key;
        TShiftState Shift;
        TDBGridQzSelectionType WantKind;
        Integer WantRows;
    } cases[] = {
        {"Shift+Down where rectangles may be", {dgMultiSelect}, VK_DOWN, {ssShift}, gstRectangle, 0},
        {"Shift+Down, row select", {dgMultiSelect, dgRowSelect}, VK_DOWN, {ssShift}, gstRecordBookmarks, 2},
        {"Shift+Down without dgMultiSelect", {}, VK_DOWN, {ssShift}, gstNon, 0},
        {"Shift+Right", {dgMultiSelect}, VK_RIGHT, {ssShift}, gstRectangle, 0},
        {"Shift+End", {dgMultiSelect}, VK_END, {ssShift}, gstRectangle, 0},
        {"Ctrl+Shift+End", {dgMultiSelect}, VK_END, TShiftState{ssCtrl, ssShift}, gstRecordBookmarks, 18},
        {"Ctrl+Shift+End, row select", {dgMultiSelect, dgRowSelect}, VK_END, TShiftState{ssCtrl, ssShift},
         gstRecordBookmarks, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.SetOptions(c.Options);
        f.GoTo(3, 1);
        f.Press(c.Key, c.Shift);
        EXPECT_EQ(int(f.Grid->GetSelectionType()), int(c.WantKind));
        EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), c.WantRows);
    }
}

TEST(DBGridKeys, CtrlABookmarksEveryRecordOrSelectsAll)
{
    {
        KeyGridForm f; // no dgMultiSelect, no select-all action
        f.Press('A', {ssCtrl});
        EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 20);
    }
    {
        KeyGridForm f;
        f.Grid->Actions = {geaSelectAllQz};
        f.Press('A', {ssCtrl});
        EXPECT_EQ(int(f.Grid->GetSelectionType()), int(gstAll));
    }
    {
        KeyGridForm f;
        // With neither gstRecordBookmarks nor gstAll allowed, Ctrl+A has no way to select the
        // records, so no bookmark appears.
        f.Grid->SetAllowedSelections({gstRectangle});
        f.Press('A', {ssCtrl});
        EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 0);
    }
}

TEST(DBGridKeys, CtrlDeleteAsksAndDeletesTheCurrentOrTheBookmarkedRecords)
{
    // A null WantQuestion means that no dialog may come up at all. With records 2 and 7
    // bookmarked, the count falls to 20 - 2 = 18: the current record 4 is not bookmarked and must
    // survive.
    const struct {
        const char* Name;
        std::vector<int> Bookmarked;
        TAllowedOperationsQz Allowed;
        Integer Answer;
        const char* WantQuestion;
        Integer WantCount;
    } cases[] = {
        {"the current record", {}, {alopDeleteQz}, mrOk, "Delete record?", 19},
        {"the bookmarked records", {2, 7}, {alopDeleteQz}, mrOk, "Delete all selected records?", 18},
        {"answered Cancel", {}, {alopDeleteQz}, mrCancel, "Delete record?", 20},
        {"deleting not allowed", {}, {alopInsertQz, alopAppendQz, alopUpdateQz}, mrOk, nullptr, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.Grid->SetAllowedOperations(c.Allowed);
        for (int n : c.Bookmarked) {
            f.Data->SetRecNo(n);
            f.Grid->GetSelectedRows()->SetCurrentRowSelected(true);
        }
        f.GoTo(4);
        // The answer has to be queued before the key, since the question is asked while the key is
        // being handled.
        f.Driver.AnswerMessageBoxes({c.Answer});
        f.Press(VK_DELETE, {ssCtrl});
        if (c.WantQuestion) {
            ASSERT_EQ(f.Driver.Dialogs.size(), 1u);
            EXPECT_EQ(f.Driver.Dialogs[0].Text, QString::fromLatin1(c.WantQuestion));
        } else {
            EXPECT_TRUE(f.Driver.Dialogs.empty());
        }
        EXPECT_EQ(f.Data->GetRecordCount(), c.WantCount);
    }
}

TEST(DBGridKeys, EscapeHidesTheEditorAndClearsTheSelection)
{
    KeyGridForm f;
    f.SetOptions({dgMultiSelect});
    f.GoTo(3, 1);
    // Gives Escape a selection to clear: a rectangle started in column 1 at the current record,
    // which is named by its bookmark. One Escape must then both close the editor and clear the
    // rectangle.
    f.Grid->GetDataSelection()->GetRect()->Select(1, BookmarkToString(f.Data->GetBookmark()), false);
    f.Press(VK_F2);
    ASSERT_TRUE(f.Grid->IsInplaceEditorVisible());
    f.Press(VK_ESCAPE);
    EXPECT_FALSE(f.Grid->IsInplaceEditorVisible());
    EXPECT_EQ(int(f.Grid->GetSelectionType()), int(gstNon));

    f.SetOptions({dgAlwaysShowEditor});
    f.Grid->ShowEditor();
    f.Press(VK_ESCAPE); // an editor always shown stays
    EXPECT_TRUE(f.Grid->IsInplaceEditorVisible());
}

TEST(DBGridKeys, CheckBoxCellsTakeSpaceAndDelete)
{
    KeyGridForm f;
    f.GoTo(3, 3); // FLAG false
    f.Type(QStringLiteral(" "));
    EXPECT_TRUE(f.Field("FLAG")->GetAsBoolean());
    f.Type(QStringLiteral(" "));
    EXPECT_FALSE(f.Field("FLAG")->GetAsBoolean());
    f.Press(VK_DELETE);
    EXPECT_TRUE(f.Field("FLAG")->IsNull());

    // Drops the pending edit, which brings FLAG back from null to false; otherwise the check that
    // a required field keeps its value would start from an already empty field.
    f.Data->Cancel();
    f.Field("FLAG")->SetRequired(true);
    f.Press(VK_DELETE); // a required field keeps its value
    EXPECT_FALSE(f.Field("FLAG")->IsNull());
}

TEST(DBGridKeys, AFullStopInANumericColumnBecomesTheDecimalSeparator)
{
    KeyGridForm f;
    // FormatSettings is global to the program. The guard resets it to the defaults on every way
    // out, including the early return of a failed ASSERT, so later tests do not inherit the comma.
    const auto restore = qScopeGuard([] { FormatSettings = TFormatSettings(); });
    FormatSettings.DecimalSeparator = u',';
    f.GoTo(3, 2); // AMOUNT
    // Typed one character at a time, as the replacement is made on the typed character: the full
    // stop, typed second, arrives in the editor as a comma.
    for (QChar c : QStringLiteral("7.25"))
        f.Type(String(c));
    ASSERT_TRUE(f.Grid->IsInplaceEditorVisible());
    EXPECT_EQ(f.Grid->GetInplaceEditor()->GetText(), QStringLiteral("7,25"));

    f.Press(VK_ESCAPE);
    f.GoTo(3, 1); // NAME keeps the full stop
    for (QChar c : QStringLiteral("a.b"))
        f.Type(String(c));
    EXPECT_EQ(f.Grid->GetInplaceEditor()->GetText(), QStringLiteral("a.b"));
}

TEST(DBGridKeys, KeysReachTheIncrementalSearch)
{
    // Want lists the recorded calls in order. In a Step entry the text comes first, then the
    // time-out, where -1 is none, then the kind of step: 1 searches on, 0 searches back and 2 goes
    // with a new or extended text.
    const struct {
        const char* Name;
        TDBGridQzOptions Options;
        bool Searching;
        Word Key;
        TShiftState Shift;
        std::vector<const char*> Want;
    } cases[] = {
        {"Ctrl+F starts a search without time-out", {dghIncSearch}, false, 'F', {ssCtrl}, {"Step(,-1,2)"}},
        {"Ctrl+F while searching opens the find dialog", {dghIncSearch, dghDialogFind}, true, 'F', {ssCtrl},
         {"Stop", "Find(,1)"}},
        {"Ctrl+F with the find dialog only", {dghDialogFind}, false, 'F', {ssCtrl}, {"Find(,1)"}},
        {"Ctrl+F with neither", {}, false, 'F', {ssCtrl}, {}},
        {"Enter ends the search", {dghIncSearch}, true, VK_RETURN, {}, {"Stop"}},
        {"Esc ends the search", {dghIncSearch}, true, VK_ESCAPE, {}, {"Stop"}},
        {"F2 ends the search", {dghIncSearch}, true, VK_F2, {}, {"Stop"}},
        {"Ctrl+Enter searches on", {dghIncSearch}, true, VK_RETURN, {ssCtrl}, {"Step(,1500,1)"}},
        {"Ctrl+Shift+Enter searches back", {dghIncSearch}, true, VK_RETURN, TShiftState{ssCtrl, ssShift},
         {"Step(,1500,0)"}},
        {"Enter without a search", {dghIncSearch}, false, VK_RETURN, {}, {}},
        {"Ctrl+V adds the clipboard text", {dghIncSearch}, true, 'V', {ssCtrl}, {"Step(clip,1500,2)"}},
        {"Shift+Insert adds it too", {dghIncSearch}, true, VK_INSERT, {ssShift}, {"Step(clip,1500,2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        Clipboard()->SetAsText(QStringLiteral("clip"));
        // In the cases that list dghDialogFind, this call names it both as wanted and as unwanted.
        // The second call switches it on again, so the option ends up on exactly where the table
        // asks for it.
        f.SetOptionsQz(c.Options, {dghDialogFind});
        f.SetOptionsQz(c.Options);
        f.Grid->Searching = c.Searching;
        // Naming the base class makes this a non-virtual call, so it reaches the grid's own search
        // code and bypasses any override in the test grid.
        if (c.Searching) // a running typed search: its time-out is the default
            f.Grid->TCustomDBGridQz::IncrementalSearch(String(), IncSearchTimeoutDefault, 2);
        f.Grid->Searches.clear();
        f.Press(c.Key, c.Shift);
        std::vector<String> want;
        for (const char* entry : c.Want)
            want.push_back(QString::fromLatin1(entry));
        EXPECT_EQ(f.Grid->Searches, want);
    }
}

TEST(DBGridKeys, TypedCharactersStartOrContinueTheSearch)
{
    // With dghPreferIncSearch a character starts a search by itself; with dghIncSearch it
    // continues one that is running. An editor that is always shown wins over the preference and
    // no search is recorded.
    const struct {
        const char* Name;
        TDBGridOptions Options;
        TDBGridQzOptions OptionsQz;
        bool Searching;
        bool WantSearch;
    } cases[] = {
        {"preferred search on a grid without the editor", {}, {dghPreferIncSearch}, false, true},
        {"a running search goes on", {}, {dghIncSearch}, true, true},
        {"the editor is always shown", {dgAlwaysShowEditor}, {dghPreferIncSearch}, false, false},
        {"no search asked for", {}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        KeyGridForm f;
        f.SetOptions(c.Options);
        f.SetOptionsQz(c.OptionsQz);
        f.GoTo(1, 1);
        f.Grid->Searching = c.Searching;
        if (c.Searching) // a running typed search: its time-out is the default
            f.Grid->TCustomDBGridQz::IncrementalSearch(String(), IncSearchTimeoutDefault, 2);
        f.Grid->Searches.clear();
        f.Type(QStringLiteral("r"));
        if (c.WantSearch)
            EXPECT_EQ(f.Grid->Searches, std::vector<String>{QStringLiteral("Step(r,1500,2)")});
        else
            EXPECT_TRUE(f.Grid->Searches.empty());
    }
}

TEST(DBGridKeys, ASurrogatePairIsOneCharacter)
{
    KeyGridForm f;
    f.SetOptionsQz({dghPreferIncSearch});
    f.Grid->Searches.clear();
    // This character lies outside the basic plane, so the string holds two UTF-16 units. Handling
    // them one by one would record two steps, each with half a character; one step with both is
    // expected.
    f.Driver.CommitText(QStringLiteral("\U0001F600"));
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->Searches, std::vector<String>{QStringLiteral("Step(\U0001F600,1500,2)")});
}

// The search panel's shortcut switches searching on only while the panel is
// enabled.
TEST(DBGridKeys, TheSearchPanelsShortcutSwitchesSearchingOn)
{
    for (bool enabled : {false, true}) {
        KeyGridForm f;
        TDBGridSearchPanelQz* panel = f.Grid->GetSearchPanel();
        panel->SetEnabled(enabled);
        // The shortcut is set in both runs, so the enabled state alone decides whether the key
        // press turns searching on.
        panel->SetShortCut(ShortCut('F', TShiftState{ssCtrl, ssShift}));
        f.Press('F', TShiftState{ssCtrl, ssShift});
        EXPECT_EQ(panel->GetSearchingState(), enabled) << enabled;
    }
}

// Every key that writes into the rows writes only with dgEditing: with it
// each one changes the data (so the case reaches its path), without it
// none does, whatever the allowed operations and edit actions say.
TEST(DBGridKeys, OnlyAGridWithEditingWritesItsRowsByKey)
{
    const auto selectRectangle = [](KeyGridForm& f) {
        // Confirmation is switched off so that cutting and deleting cells does not wait for an
        // answer. dgEditing is not named here, so a run that has it switched off stays without it.
        f.SetOptions({dgMultiSelect}, {dgConfirmDelete});
        f.GoTo(3, 1);
        const String bookmark = BookmarkToString(f.Data->GetBookmark());
        f.Grid->GetDataSelection()->GetRect()->Select(1, bookmark, false);
        // The first call starts the rectangle at column 1 and the second, with true, extends it to
        // column 2 of the same record: two cells, NAME and AMOUNT of record 3.
        f.Grid->GetDataSelection()->GetRect()->Select(2, bookmark, true);
    };
    const struct {
        const char* Name;
        std::function<void(KeyGridForm&)> Act;
    } cases[] = {
        {"Ctrl+' copies from the row above", [](KeyGridForm& f) { f.GoTo(3, 1); f.Press(VK_OEM_7, {ssCtrl}); }},
        {"Ctrl+V pastes", [](KeyGridForm& f) { f.GoTo(3, 1); f.Press('V', {ssCtrl}); }},
        {"Shift+Insert pastes", [](KeyGridForm& f) { f.GoTo(3, 1); f.Press(VK_INSERT, {ssShift}); }},
        {"Ctrl+X cuts cells", [&](KeyGridForm& f) { selectRectangle(f); f.Press('X', {ssCtrl}); }},
        {"Ctrl+Delete clears cells", [&](KeyGridForm& f) { selectRectangle(f); f.Press(VK_DELETE, {ssCtrl}); }},
        {"Space steps a check box", [](KeyGridForm& f) { f.GoTo(3, 3); f.Type(QStringLiteral(" ")); }},
        {"Delete empties a check box", [](KeyGridForm& f) { f.GoTo(3, 3); f.Press(VK_DELETE); }},
        {"Insert inserts", [](KeyGridForm& f) { f.GoTo(5); f.Press(VK_INSERT); }},
        {"Down past the end appends", [](KeyGridForm& f) { f.GoTo(20); f.Press(VK_DOWN); }},
    };
    for (const auto& c : cases)
        for (const bool editing : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (editing ? " with dgEditing" : " without dgEditing"));
            KeyGridForm f;
            Clipboard()->SetAsText(QStringLiteral("pasted"));
            // All four edit actions are on in both runs, so only dgEditing can decide the outcome.
            f.Grid->Actions = {geaCopyQz, geaCutQz, geaPasteQz, geaDeleteQz};
            if (!editing)
                f.SetOptions({}, {dgEditing});
            // Takes the four fields of every record as text, in table order, so two snapshots can
            // be compared whole. A null field becomes the word null, which keeps it apart from an
            // empty string. Walking the records moves the dataset's cursor.
            const auto rows = [&f] {
                std::vector<String> texts;
                for (f.Data->First(); !f.Data->GetEof(); f.Data->Next())
                    for (const char* name : {"N", "NAME", "AMOUNT", "FLAG"})
                        texts.push_back(f.Field(name)->IsNull() ? QStringLiteral("null") : f.Field(name)->GetAsString());
                return texts;
            };
            const std::vector<String> before = rows();
            f.Data->First(); // the rows on screen from the first one
            c.Act(f);
            // The state is tested first, and the short circuit matters: an insert or edit still
            // open counts as a change at once, before rows() walks the dataset and moves off that
            // record.
            const bool changed = f.Data->GetState() != dsBrowse || rows() != before;
            EXPECT_EQ(changed, editing);
        }
}
