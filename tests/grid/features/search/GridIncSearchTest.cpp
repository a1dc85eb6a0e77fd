// The incremental search: the buffer, its time-out, Backspace, the
// directions, the options handed to the locate hook, what ends it, and
// the highlighted prefix.
#include "SearchGridFixture.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

// Feeds the grid's incremental search over short lists of names and checks the buffer, the record
// reached and the requests the locate hook receives. IncrementalSearch takes a text, a time-out
// and a direction: 2 adds the text to the buffer and searches, while 1 and 0 with an empty text
// repeat the buffer downward and upward. The search lasts until it is stopped, its time-out runs
// out or something else moves the record, and the buffer is emptied with it. The private search
// object is used where a test needs the timer or Backspace directly.
TEST(GridIncSearch, AnUnmatchedCharacterIsDroppedAndTheRecordStaysOnTheLongestPrefix)
{
    SearchGrid g({"pen", "apple", "almond", "banana"});
    g.Grid->IncrementalSearch("a", 1500, 2);
    // No name starts with "ab", so the "b" is dropped and "apple" stays current. The "l" that
    // follows therefore makes "al", not "abl", and leads to "almond".
    g.Grid->IncrementalSearch("b", 1500, 2);
    EXPECT_TRUE(g.Grid->GetInIncSearch());
    EXPECT_EQ(g.Grid->GetIncSearchText(), "a");
    EXPECT_EQ(g.Name(), "apple");
    g.Grid->IncrementalSearch("l", 1500, 2);
    g.Grid->IncrementalSearch("m", 1500, 2);
    EXPECT_EQ(g.Grid->GetIncSearchText(), "alm");
    EXPECT_EQ(g.Name(), "almond");
}

TEST(GridIncSearch, TheBufferTakesTheLetterCaseOfTheData)
{
    SearchGrid g({"pen", "abc"});
    g.Grid->IncrementalSearch("A", 1500, 2);
    g.Grid->IncrementalSearch("B", 1500, 2);
    // The typed "A" and "B" come back as "ab", because the buffer takes over the matched part of
    // "abc".
    EXPECT_EQ(g.Grid->GetIncSearchText(), "ab");
    EXPECT_EQ(g.Name(), "abc");
}

TEST(GridIncSearch, ATypedSearchTimesOutAndACtrlFSearchDoesNot)
{
    SearchGrid g({"pen", "ink"});
    g.Grid->IncrementalSearch("i", IncSearchTimeoutDefault, 2);
    EXPECT_EQ(IncSearchTimeoutDefault, 1500);
    EXPECT_TRUE(g.Grid->Private().IncSearch->IsIncSearchTimerOn());
    EXPECT_EQ(g.Grid->Private().IncSearch->GetIncSearchTimeout(), 1500);
    g.Grid->StopInplaceSearch();
    EXPECT_FALSE(g.Grid->Private().IncSearch->IsIncSearchTimerOn());

    // The typed "i" above has left a request behind, which would spoil the check for none.
    g.Requests.clear();
    // A time-out of -1 starts the search without a timer, so it waits for input as long as needed.
    g.Grid->IncrementalSearch("", -1, 2);
    EXPECT_TRUE(g.Grid->GetInIncSearch());
    EXPECT_FALSE(g.Grid->Private().IncSearch->IsIncSearchTimerOn());
    EXPECT_TRUE(g.Requests.empty()) << "an empty buffer searches nothing";
}

// Timer 2 on the manual clock: typed characters search until 1500 ms
// pass after the last one; Ctrl+F's search keeps going.
TEST(GridIncSearch, TypingEndsTheSearch1500msAfterTheLastCharacter)
{
    SearchGrid g({"pen", "ink", "inkwell"});
    // With these options set, plain typing and Ctrl+F both start the incremental search in the
    // grid.
    g.Grid->SetOptionsQz(g.Grid->GetOptionsQz() + TDBGridQzOptions{dghIncSearch, dghPreferIncSearch});
    g.Grid->SetFocus();
    g.Driver.ProcessEvents();
    g.Driver.TypeText("i");
    g.Driver.Advance(1000);
    g.Driver.TypeText("n");
    // The "n" restarted the count. The search is now 2499 ms old but only 1499 ms past its last
    // character, so it still runs, and the single millisecond below ends it.
    g.Driver.Advance(1499);
    EXPECT_TRUE(g.Grid->GetInIncSearch());
    EXPECT_EQ(g.Grid->GetIncSearchText(), "in");
    g.Driver.Advance(1);
    EXPECT_FALSE(g.Grid->GetInIncSearch());
    EXPECT_EQ(g.Data->GetRecNo(), 2) << "the found record stays";

    g.Driver.PressKey('F', {ssCtrl});
    ASSERT_TRUE(g.Grid->GetInIncSearch());
    // Far beyond 1500 ms, which would have ended a typed search.
    g.Driver.Advance(5000);
    EXPECT_TRUE(g.Grid->GetInIncSearch());
}

TEST(GridIncSearch, BackspaceRemovesOneCharacterAndRestartsTheTimerWithoutSearching)
{
    struct Case {
        const char* Name;
        String Typed;
        String Left;
    };
    // This character takes two UTF-16 units in a string. Backspace must remove both, as taking one
    // would leave half a character in the buffer.
    const String pair = QString::fromUcs4(U"\U0001F600");
    for (const Case& c : {Case{"latin", "ab", "a"}, Case{"CJK", QString::fromUtf8("a现"), "a"},
                          Case{"surrogate pair", "a" + pair, "a"}, Case{"last one", "a", ""}}) {
        // The only record equals the typed text, so the whole text matches and no character is
        // dropped before Backspace is tried.
        SearchGrid g({c.Typed});
        g.Grid->IncrementalSearch(c.Typed, 1500, 2);
        ASSERT_EQ(g.Grid->GetIncSearchText(), c.Typed) << c.Name;
        // The search has just started the timer. Stopping it by hand makes the later check prove
        // that Backspace starts it again.
        g.Grid->Private().IncSearch->StopIncSearchTimer();
        g.Requests.clear();
        g.Grid->Private().IncSearch->DeleteLastIncSearchChar();
        EXPECT_EQ(g.Grid->GetIncSearchText(), c.Left) << c.Name;
        EXPECT_TRUE(g.Grid->Private().IncSearch->IsIncSearchTimerOn()) << c.Name;
        EXPECT_TRUE(g.Requests.empty()) << c.Name;
    }
}

TEST(GridIncSearch, NextAndPriorSearchTheBufferInTheirDirections)
{
    SearchGrid g({"ink", "pen", "ink pot", "pencil"});
    g.Grid->IncrementalSearch("pen", 1500, 2);
    EXPECT_EQ(g.Data->GetRecNo(), 2);
    // An empty text with direction 1 repeats "pen" from the record after the current one: record 2
    // matches too but is passed over for "pencil" in record 4.
    g.Grid->IncrementalSearch("", 1500, 1);
    EXPECT_EQ(g.Data->GetRecNo(), 4);
    g.Grid->IncrementalSearch("", 1500, 0);
    EXPECT_EQ(g.Data->GetRecNo(), 2);
    ASSERT_EQ(g.Requests.size(), 3u);
    EXPECT_EQ(g.Requests[1].Direction, tsdDownQz);
    EXPECT_EQ(g.Requests[2].Direction, tsdUpQz);
    EXPECT_EQ(g.Requests[2].Text, "pen");
    // Pasted text extends the buffer like typed text.
    g.Grid->IncrementalSearch("ci", 1500, 2);
    // The earlier moves left "pen" in the buffer, so "ci" makes "penci", which only record 4
    // begins with.
    EXPECT_EQ(g.Grid->GetIncSearchText(), "penci");
    EXPECT_EQ(g.Data->GetRecNo(), 4);
}

TEST(GridIncSearch, ARecordChangeEndsTheSearchButItsOwnLocateDoesNot)
{
    SearchGrid g({"pen", "ink", "paper"});
    g.Grid->IncrementalSearch("i", 1500, 2);
    EXPECT_EQ(g.Data->GetRecNo(), 2);
    EXPECT_TRUE(g.Grid->GetInIncSearch());
    EXPECT_EQ(g.Grid->GetIncSearchText(), "i");
    // This move comes from outside the search, unlike the locate above it, and so ends it and
    // empties the buffer.
    g.Data->Next();
    EXPECT_FALSE(g.Grid->GetInIncSearch());
    EXPECT_EQ(g.Grid->GetIncSearchText(), "");
}

// A running search's own record move keeps it running: what the data set's
// scroll handler sees of the grid is the search still going, its buffer kept.
TEST(GridIncSearch, ARunningSearchOutlivesItsOwnRecordMove)
{
    SearchGrid g({"pen", "ink", "inkwell"});
    g.Grid->IncrementalSearch("i", 1500, 2);
    std::vector<String> seen;
    g.Data->AfterScroll = [&](TDataSet*) {
        // Runs in the middle of the record move, so it notes the state of the search before
        // IncrementalSearch has returned.
        seen.push_back(g.Grid->GetInIncSearch() ? g.Grid->GetIncSearchText() : String("(ended)"));
    };
    g.Grid->IncrementalSearch("nkw", 1500, 2);
    // The handler refers to a local vector that is destroyed before the fixture, so it is removed
    // first.
    g.Data->AfterScroll = nullptr;
    // One scroll is seen, and the buffer still holds "i" then: the new characters join it only
    // after the record has been found.
    EXPECT_EQ(seen, std::vector<String>{"i"});
    EXPECT_EQ(g.Grid->GetIncSearchText(), "inkw");
    EXPECT_EQ(g.Data->GetRecNo(), 3);
}

TEST(GridIncSearch, TheOptionsPassedToTheLocateHook)
{
    struct Case {
        const char* Name;
        Integer Column;
        bool CaseInsensitive;
        TTextSearchOptionsQz Options;
    };
    // Every column searches its displayed text: the centre's numeric flag
    // is off.
    for (const Case& c : {Case{"text", 0, true, 0x15}, Case{"case-sensitive", 0, false, 0x14},
                          Case{"numeric", 1, true, 0x15}}) {
        SearchGrid g({"pen"});
        g.Grid->GetColumns()->GetColumn(c.Column)->SetCaseInsensitiveTextSearch(c.CaseInsensitive);
        // The hook receives an empty field name, so the selected column is what decides where the
        // search looks.
        g.Grid->SetSelectedIndex(c.Column);
        g.Grid->IncrementalSearch("1", 1500, 2);
        // The "1" matches nothing in "pen", but the request is recorded all the same. The size is
        // asserted first because the lines below index into the list.
        ASSERT_EQ(g.Requests.size(), 1u) << c.Name;
        EXPECT_EQ(g.Requests[0].Options, c.Options) << c.Name;
        EXPECT_EQ(g.Requests[0].Matching, tsmFromBeginningQz) << c.Name;
        EXPECT_EQ(g.Requests[0].Direction, tsdAllQz) << c.Name;
        EXPECT_EQ(g.Requests[0].FieldName, "") << c.Name;
    }
}

TEST(GridIncSearch, ARaisingHookRestoresTheCursorAndUnlocksPainting)
{
    SearchGrid g({"pen"});
    Screen->SetCursor(crDefault);
    g.Centre.OnLocateText = [&](TCustomDBGridQz*, const String&, const String&, TTextSearchOptionsQz,
                                TTextSearchDirectionQz, TTextSearchMatchQz, TTreeSearchRangeQz) -> bool {
        // The hourglass is up only while the hook runs, so it has to be checked from inside.
        EXPECT_EQ(Screen->GetCursor(), crHourGlass);
        throw Exception("locate failed");
    };
    EXPECT_THROW(g.Grid->IncrementalSearch("p", 1500, 2), Exception);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_FALSE(g.Grid->IsPaintingLocked());
    // A later search shows the hourglass again, so the nesting was undone.
    StartWaitCursor();
    EXPECT_EQ(Screen->GetCursor(), crHourGlass);
    StopWaitCursor();
    // If the failed search had left its own wait level open, this one stop would not be enough to
    // bring the default cursor back.
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// The typed prefix is written over the found cell in the unit's highlight
// font colour, whatever it was set to.
TEST(GridIncSearch, TheMatchedPrefixTakesTheHighlightFontColour)
{
    const TColor text = IncSearchHighlightFontColor;
    // The colour is shared by all grids of the program. The guard puts it back even when an
    // assertion leaves the test early.
    const auto restore = qScopeGuard([&] { IncSearchHighlightFontColor = text; });
    IncSearchHighlightFontColor = clRed;
    SearchGrid g({"pen", "ink"});
    g.Grid->SetFocus();
    g.Driver.ProcessEvents();
    g.Grid->IncrementalSearch("in", 1500, 2);
    ASSERT_EQ(g.Name(), "ink");
    g.Grid->Invalidate();
    const QImage image = g.Driver.Grab(g.Grid);
    // Red letters on the selection's dark blue, smoothed at their edges.
    const TRect cell = g.Grid->CellRect(1, g.Grid->GetRow());
    // A pixel counts when its red is above 150 and its green below 100. White letters fail on
    // green and the dark blue background fails on red, while pure red and its darker edge pixels
    // pass.
    Integer reddish = 0;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
        for (Integer x = cell.Left; x < cell.Right; ++x)
            reddish += qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100;
    EXPECT_GT(reddish, 4);
}
