// The search panel control: typing searches and filters, the filter
// button follows the edit, the keys of the edit, the layout of the
// buttons, and how searching starts and ends.
#include "DBGridQzGrid_p.h"
#include "SearchGridFixture.h"

#include <gtest/gtest.h>

namespace {

// A grid with its search panel shown at the top.
struct PanelGrid : SearchGrid<> {
    // Both pointers are borrowed from the grid, which keeps the controls; they are valid only as
    // long as the grid is.
    TDBGridSearchPanelControlQz* Control;
    TNavFindEditQz* Edit;

    // Three of the four names begin with "pe" and "ink" does not, so searching and filtering for
    // "pe" has several hits as well as a record to leave out.
    explicit PanelGrid(bool FilterEnabled = true) : SearchGrid<>({"pen", "pear", "ink", "peach"})
    {
        Grid->GetSearchPanel()->SetFilterEnabled(FilterEnabled);
        Grid->GetSearchPanel()->SetEnabled(true);
        // Switching the panel on changes the grid's layout; the events are processed before the
        // controls are fetched, so that the tests can click them at once.
        Driver.ProcessEvents();
        Control = Grid->GetSearchPanelControl();
        Edit = Control->GetFindEdit();
    }

    // A real click is used because it starts searching; setting the focus to the edit from code
    // does not.
    void ClickEdit() { Driver.Click(Edit, {5, Edit->GetHeight() / 2}); }
    TNavFindButtonQz* Button(Integer Index) { return Control->GetButton(Index); }
};

} // namespace

TEST(SearchPanelControl, TypingSearchesForEachCharacterAndFiltersWhenAsked)
{
    PanelGrid g;
    g.Grid->GetSearchPanel()->SetFilterOnTyping(true);
    g.ClickEdit();
    ASSERT_TRUE(g.Edit->Focused());
    g.Driver.TypeText("p");
    g.Driver.TypeText("e");
    // Every character sends one request with the whole text so far, not just the new character.
    ASSERT_EQ(g.Requests.size(), 2u);
    EXPECT_EQ(g.Requests[0].Text, "p");
    EXPECT_EQ(g.Requests[1].Text, "pe");
    for (const LocateRequest& r : g.Requests)
        EXPECT_EQ(r.Direction, tsdAllQz);
    EXPECT_EQ(g.Grid->GetSearchingText(), "pe");
    EXPECT_EQ(g.Grid->Private().IncSearch->GetSearchText(), "pe");
    EXPECT_TRUE(g.Data->GetFiltered());
    EXPECT_EQ(g.Edit->GetItems()->GetCount(), 2) << "both texts were applied as filters";
    // Two presses, one for each character: the filter goes once the text is empty, without Enter
    // or the button.
    g.Driver.PressKey(VK_BACK);
    g.Driver.PressKey(VK_BACK);
    EXPECT_EQ(g.Edit->GetText(), "");
    EXPECT_FALSE(g.Data->GetFiltered()) << "the filter is cancelled";
}

TEST(SearchPanelControl, TypingWithoutFilterOnTypingOnlySearches)
{
    PanelGrid g;
    g.ClickEdit();
    g.Driver.TypeText("i");
    EXPECT_EQ(g.Name(), "ink");
    // The search text of the grid's inner search is set only when a filter is applied. It stays
    // empty here although the record was found, and the text does not enter the edit's list
    // either.
    EXPECT_EQ(g.Grid->Private().IncSearch->GetSearchText(), "");
    EXPECT_EQ(g.Edit->GetItems()->GetCount(), 0);
}

TEST(SearchPanelControl, TheFilterButtonFollowsEnterAndTyping)
{
    PanelGrid g;
    g.ClickEdit();
    // Image 10 belongs to cancelling and image 14 to applying a filter. The button shows 14 while
    // the typed text differs from the applied one: after typing "pe", no longer after Enter, and
    // again once "a" makes it "pea".
    EXPECT_EQ(g.Button(0)->GetImageIndex(), 10);
    g.Driver.TypeText("pe");
    EXPECT_EQ(g.Button(0)->GetImageIndex(), 14);
    EXPECT_EQ(g.Button(0)->GetHint(), "Show records where the text is found");
    g.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(g.Grid->Private().IncSearch->GetSearchText(), "pe");
    EXPECT_EQ(g.Button(0)->GetImageIndex(), 10);
    EXPECT_EQ(g.Button(0)->GetHint(), "Cancel filter and clear the search text");
    EXPECT_TRUE(g.Button(0)->GetEnabled());
    g.Driver.TypeText("a");
    EXPECT_EQ(g.Button(0)->GetImageIndex(), 14);
    EXPECT_EQ(g.Button(0)->GetHint(), "Show records where the text is found");
    // The button cancels: text, searching state and filter go.
    g.Driver.Click(g.Button(0), {2, 2});
    // The first click applies the changed text, because the filter in force was still "pe".
    EXPECT_EQ(g.Grid->Private().IncSearch->GetSearchText(), "pea");
    EXPECT_TRUE(g.Data->GetFiltered());
    // Text and filter now agree, so the same button cancels on its second click.
    g.Driver.Click(g.Button(0), {2, 2});
    EXPECT_EQ(g.Edit->GetText(), "");
    EXPECT_FALSE(g.Data->GetFiltered());
    EXPECT_FALSE(g.Grid->GetSearchingState());
}

TEST(SearchPanelControl, EnterWithoutFilteringFindsNextOrPrevious)
{
    PanelGrid g(false);
    g.ClickEdit();
    g.Driver.TypeText("pe");
    ASSERT_EQ(g.Name(), "pen");
    // With filtering off, Enter has nothing to apply and moves to the next hit instead. The hits
    // are pen, pear and peach: Enter and Down go forwards and step over "ink", Shift+Enter and Up
    // go back the same way.
    g.Driver.PressKey(VK_RETURN);
    EXPECT_EQ(g.Name(), "pear");
    g.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(g.Name(), "peach");
    g.Driver.PressKey(VK_RETURN, {ssShift});
    EXPECT_EQ(g.Name(), "pear");
    g.Driver.PressKey(VK_UP);
    EXPECT_EQ(g.Name(), "pen");
    EXPECT_FALSE(g.Edit->GetModified());
    EXPECT_FALSE(g.Edit->CanUndo()) << "a find from the panel forgets the typing";
    EXPECT_EQ(g.Edit->GetText(), "pe");
}

TEST(SearchPanelControl, EscClosesAnOpenListBeforeItCancels)
{
    PanelGrid g;
    g.ClickEdit();
    g.Driver.TypeText("pe");
    g.Driver.PressKey(VK_RETURN);
    g.Edit->DropDown();
    g.Driver.ProcessEvents();
    ASSERT_TRUE(g.Edit->GetDroppedDown());
    // The open list uses up the first Esc, so text and searching state survive it. Only the second
    // one reaches the panel and cancels everything.
    g.Driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(g.Edit->GetDroppedDown());
    EXPECT_EQ(g.Edit->GetText(), "pe");
    EXPECT_TRUE(g.Grid->GetSearchingState());
    g.Driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(g.Edit->GetText(), "");
    EXPECT_FALSE(g.Data->GetFiltered());
    EXPECT_FALSE(g.Grid->GetSearchingState());
}

TEST(SearchPanelControl, ButtonsSitAtTheEndOfTheReadingDirection)
{
    for (const bool filter : {true, false}) {
        for (const bool mirrored : {false, true}) {
            const std::string name = std::string(filter ? "filter" : "no filter") + (mirrored ? ", mirrored" : "");
            PanelGrid g(filter);
            if (mirrored) {
                g.Grid->SetBiDiMode(bdRightToLeft);
                // The controls are arranged again by hand, so that the bounds read below belong to
                // the new direction.
                g.Control->ArrangeControls();
            }
            const Integer width = g.Control->GetClientWidth();
            const Integer side = g.Control->GetClientHeight() - 1;
            // Left to right: filter, next, previous, then the margin.
            std::vector<TControl*> order;
            if (filter)
                order.push_back(g.Button(0));
            order.push_back(g.Button(1));
            order.push_back(g.Button(2));
            if (mirrored)
                std::reverse(order.begin(), order.end());
            // With a width of 300, a side of 20 and three buttons the row starts at 300 - 3 - 60 =
            // 237 and ends at 297, three pixels before the edge. Mirrored, it starts at 3.
            Integer left = mirrored ? 3 : width - 3 - side * Integer(order.size());
            for (TControl* button : order) {
                EXPECT_EQ(button->GetBoundsRect(), (TRect{left, 0, left + side, side})) << name;
                left += side;
            }
            // The fourth button has no place in this layout, with or without filtering, and keeps
            // an empty rectangle.
            EXPECT_EQ(g.Button(3)->GetBoundsRect(), TRect()) << name;
            EXPECT_EQ(g.Button(0)->GetVisible(), filter) << name;
            const Integer buttons = side * Integer(order.size());
            const TRect edit = g.Edit->GetBoundsRect();
            EXPECT_EQ(edit.Top, 3) << name;
            EXPECT_EQ(edit.Height(), g.Control->GetClientHeight() - 7) << name;
            // The edit gets what the buttons leave, less a margin of 3 at each end and a gap of 1.
            // With the same numbers that is 300 - 3 - 60 - 1 - 3 = 233, from 3 to 236, one pixel
            // short of the first button.
            EXPECT_EQ(edit.Width(), width - 3 - buttons - 1 - 3) << name;
            EXPECT_EQ(mirrored ? edit.Right : edit.Left, mirrored ? width - 3 : 3) << name;
        }
    }
}

TEST(SearchPanelControl, ANarrowPanelGivesNoNegativeSizes)
{
    PanelGrid g;
    // At a height of 4 the usual rule would give the edit 4 - 7 = -3, so the sizes have to be cut
    // off at zero.
    g.Control->SetBounds(0, 0, 20, 4);
    EXPECT_GE(g.Edit->GetWidth(), 0);
    EXPECT_GE(g.Edit->GetHeight(), 0);
}

TEST(SearchPanelControl, AClickStartsSearchingAndTabEndsIt)
{
    PanelGrid g;
    g.Grid->SetFocus();
    g.Driver.ProcessEvents();
    // The focus is asked for directly, without a click, so searching has not begun and the grid
    // keeps the focus.
    g.Edit->SetFocus();
    EXPECT_TRUE(g.Grid->Focused()) << "the edit is not focused while not searching";
    g.ClickEdit();
    EXPECT_TRUE(g.Grid->GetSearchingState());
    EXPECT_TRUE(g.Edit->Focused());
    // Tab leaves the edit and ends the searching state together, which lets the grid hold the
    // focus again.
    g.Driver.PressKey(VK_TAB);
    EXPECT_FALSE(g.Grid->GetSearchingState());
    EXPECT_TRUE(g.Grid->Focused());
}

// While searching, the focus given to the grid goes to the find edit.
TEST(SearchPanelControl, WhileSearchingTheGridsFocusGoesToTheEdit)
{
    PanelGrid g;
    g.ClickEdit();
    ASSERT_TRUE(g.Grid->GetSearchingState());
    // The searching state decides here: the grid is asked to take the focus, but passes it on and
    // goes on searching.
    g.Grid->SetFocus();
    g.Driver.ProcessEvents();
    EXPECT_TRUE(g.Edit->Focused());
    EXPECT_TRUE(g.Grid->GetSearchingState());
}

TEST(SearchPanelControl, TheEditTakesTheWindowColourWhileFocused)
{
    PanelGrid g;
    // The idle colour is kept for the end of the test, where losing the focus has to bring it
    // back.
    const TColor idle = g.Edit->GetColor();
    EXPECT_NE(idle, clWindow);
    g.ClickEdit();
    EXPECT_EQ(g.Edit->GetColor(), clWindow);
    EXPECT_EQ(g.Edit->GetFont()->GetColor(), clWindowText);
    g.Driver.PressKey(VK_TAB);
    EXPECT_EQ(g.Edit->GetColor(), idle);
}

// The edit has a flat one-pixel frame in the grid's line colour, and its
// text keeps 2 pixels from the sides and, at the grid's top, 1 from the top
// and the bottom; the panel's own window frame is drawn in its frame colour.
TEST(SearchPanelControl, FramesAndTheEditsTextInset)
{
    PanelGrid g;
    EXPECT_EQ(g.Edit->ClientOffset(), Point(1, 1));
    EXPECT_EQ(g.Edit->GetClientWidth(), g.Edit->GetWidth() - 2);
    EXPECT_EQ(g.Edit->GetClientHeight(), g.Edit->GetHeight() - 2);
    const QImage image = g.Driver.Grab(g.Edit);
    const QRgb line = Rgb(g.Grid->GetGridLineParams()->GetBrightColor());
    const Integer w = g.Edit->GetWidth();
    const Integer h = g.Edit->GetHeight();
    // One point in the middle of each side is enough to see that the frame runs round all four
    // edges.
    for (const TPoint& p : {Point(0, h / 2), Point(w - 1, h / 2), Point(w / 2, 0), Point(w / 2, h - 1)})
        EXPECT_EQ(image.pixel(p.X, p.Y), line) << p.X << "," << p.Y;

    const TRect client = g.Edit->GetClientRect();
    EXPECT_EQ(g.Edit->GetEditRect(), Rect(2, 1, client.Right - 2, client.Bottom - 1));
    // In the scroll-bar area the edit gives up its upper and lower inset, while the 2 pixels at
    // the sides stay.
    g.Edit->SetInScrollBarArea(true);
    EXPECT_EQ(g.Edit->GetEditRect(), Rect(2, 0, client.Right - 2, client.Bottom));

    TBitmap frame;
    frame.SetSize(g.Control->GetWidth(), g.Control->GetHeight());
    // The message carries a canvas handle, so the frame is drawn on the bitmap instead of the
    // screen. The bitmap has the control's full size because the frame lies at its outer edge; two
    // opposite corners then stand for all four sides.
    g.Control->Perform(WM_NCPAINT, WPARAM(frame.GetCanvas()->GetHandle()));
    EXPECT_EQ(frame.GetCanvas()->GetPixel(0, 0), TColor(12967650));
    EXPECT_EQ(frame.GetCanvas()->GetPixel(g.Control->GetWidth() - 1, g.Control->GetHeight() - 1),
              TColor(12967650));
}
