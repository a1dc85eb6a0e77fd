// The axis grid's window: the components it points to going away, fonts
// and scaling, the streamed bars, its messages, focus, timer, input method
// and cell geometry.
#include "AxisGridFixtures.h"
#include "GridFormFixture.h"
#include "ToolCtrlsQz.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Runs the axis grid as a live control and checks how it reacts to its surroundings. This fixture
// joins an items dataset to a grid on a form; tests that need no form build the grid directly. A
// typical test takes a layout, tick or focus count, causes one event through the driver, a message
// or a data object, and compares the count and the grid's state afterwards. Layouts can run at
// once or wait as a posted message, so LayoutQueued looks into the message queue without emptying
// it.
struct LiveGrid {
    TItemsFixture Items;
    // Declared after Items and therefore destroyed before it, so the grid goes away while its data
    // source still exists.
    GridOnForm<TLiveAxisGrid> Form;
    TLiveAxisGrid& Grid = *Form.Grid;

    // Binding the source makes the grid build bars from the dataset's fields, which is why several
    // tests use Bar(0) without adding one.
    LiveGrid() { Grid.SetDataSource(Items.Source.get()); }
    bool LayoutQueued()
    {
        TMsg msg;
        // Both ends of the filter are the deferred layout message, so other queued messages do not
        // count. PM_NOREMOVE leaves it in place for the grid.
        return PeekMessage(msg, Grid.GetHandle(), TCustomDBAxisGridQz::DeferredLayoutMessage,
                           TCustomDBAxisGridQz::DeferredLayoutMessage, PM_NOREMOVE);
    }
};

} // namespace

TEST(AxisGridWindow, AFreedFieldLeavesNoBarBoundToIt)
{
    // With the dataset's controls disabled the layout waits in the queue.
    for (bool disabled : {false, true}) {
        // Each pass needs new data, because the test deletes a field of the dataset.
        LiveGrid g;
        g.Grid.AddBar("NAME");
        g.Grid.AddBar("PRICE");
        g.Grid.LayoutChanged();
        ASSERT_EQ(g.Grid.Bar(1)->GetField(), g.Items.Field("PRICE"));
        if (disabled)
            g.Items.Items->DisableControls();
        // Taken after LayoutChanged, so the comparison below counts only layouts caused by the
        // deletion: one at once with controls enabled, none yet with them disabled.
        const int before = g.Grid.Layouts;
        delete g.Items.Field("PRICE");
        EXPECT_EQ(g.Grid.Bar(1)->GetField(), nullptr) << disabled;
        EXPECT_EQ(g.Grid.Bar(0)->GetField(), g.Items.Field("NAME")) << disabled;
        EXPECT_EQ(g.Grid.Layouts, disabled ? before : before + 1) << disabled;
        EXPECT_EQ(g.LayoutQueued(), disabled);
        EXPECT_FALSE(g.Grid.IsUpdateLocked());
        if (disabled)
            g.Items.Items->EnableControls();
    }
}

TEST(AxisGridWindow, DataSourceRebindsAndForgetsAFreedOne)
{
    TItemsFixture f;
    TLiveAxisGrid grid;
    // Held by a pointer so that it can be freed while the grid is still bound to it.
    auto other = std::make_unique<TDataSource>(nullptr);
    other->SetDataSet(f.Customers.get());
    grid.SetDataSource(f.Source.get());
    grid.SetDataSource(other.get());
    EXPECT_EQ(grid.GetDataLink()->GetDataSet(), f.Customers.get());
    EXPECT_EQ(grid.BarFields(), QStringList({"ID", "NAME"}));
    other.reset();
    EXPECT_EQ(grid.GetDataSource(), nullptr);
    // Losing the source does not leave the collection empty: of the two bars for ID and NAME, one
    // bar remains.
    EXPECT_EQ(grid.GetAxisBars()->GetCount(), 1);
}

TEST(AxisGridWindow, AssignedFontsScaleAndTheOthersFollowTheGrid)
{
    TLiveAxisGrid grid;
    grid.SetParentFont(false);
    grid.GetFont()->SetSize(8);
    TTestBar* own = grid.AddBar("NAME");
    TTestBar* plain = grid.AddBar("PRICE");
    TFont font;
    font.SetSize(10);
    own->SetFont(&font);
    // Changing the title's font in place is enough to make it the bar's own, just like assigning a
    // whole font above.
    own->GetTitle()->GetFont()->SetSize(12);

    // The factor is 3/2: the grid goes from 8 to 12, the bar's own font from 10 to 15 and its
    // title from 12 to 18. The plain bar shows 12 because it follows the grid; scaling it a second
    // time would give 18.
    grid.ChangeScale(3, 2);
    EXPECT_EQ(grid.GetFont()->GetSize(), 12);
    EXPECT_EQ(grid.TitleFont.GetSize(), 12);
    EXPECT_EQ(own->GetFont()->GetSize(), 15);
    EXPECT_EQ(own->GetTitle()->GetFont()->GetSize(), 18);
    EXPECT_EQ(plain->GetFont()->GetSize(), 12);
    EXPECT_EQ(plain->GetTitle()->GetFont()->GetSize(), 12);

    grid.GetFont()->SetSize(20);
    EXPECT_EQ(plain->GetFont()->GetSize(), 20);
    EXPECT_EQ(own->GetFont()->GetSize(), 15);

    // Equal numbers mean a factor of 1, which must leave the sizes alone.
    grid.ChangeScale(2, 2);
    EXPECT_EQ(own->GetFont()->GetSize(), 15);
}

TEST(AxisGridWindow, PersistentBarsRoundTripUnderTheDescendantsName)
{
    // Writes the grid's defined properties to a new stream, as differences from the ancestor when
    // one is given. An empty stream means that there was nothing to store.
    auto write = [](TLiveAxisGrid& Grid, TLiveAxisGrid* Ancestor) {
        auto stream = std::make_unique<TMemoryStream>();
        TWriter writer(stream.get());
        writer.SetAncestor(Ancestor);
        writer.WriteDefinedProperties(&Grid);
        return stream;
    };
    TLiveAxisGrid source;
    source.AddBar("NAME")->SetTag(7);
    source.AddBar("PRICE");
    auto stream = write(source, nullptr);
    ASSERT_GT(stream->GetSize(), 0);

    TLiveAxisGrid target;
    // Reading must replace this bar, not append to it; otherwise OLD would show up in the field
    // list below.
    target.AddBar("OLD");
    // Writing left the position at the end of the stream, so it has to be rewound before reading.
    stream->Seek(0, soFromBeginning);
    TReader reader(stream.get());
    reader.ReadProperty(&target);
    EXPECT_EQ(target.BarFields(), QStringList({"NAME", "PRICE"}));
    EXPECT_EQ(target.Bar(0)->GetTag(), 7);
    EXPECT_TRUE(target.Bar(1)->GetStored());

    // An ancestor with the same bars needs nothing written; other bars do.
    EXPECT_EQ(write(source, &target)->GetSize(), 0);
    // The change is made on the ancestor, not on the grid being written: any difference between
    // the two makes the bars get stored.
    target.Bar(1)->SetTag(1);
    EXPECT_GT(write(source, &target)->GetSize(), 0);

    // Bars made from fields are not stored.
    TItemsFixture f;
    TLiveAxisGrid generated;
    generated.SetDataSource(f.Source.get());
    // Makes sure there are bars to leave out, so that the empty stream below is not merely the
    // result of an empty collection.
    ASSERT_GT(generated.GetAxisBars()->GetCount(), 1);
    EXPECT_EQ(write(generated, nullptr)->GetSize(), 0);
}

TEST(AxisGridWindow, MessagesTheGridAnswers)
{
    LiveGrid g;
    EXPECT_EQ(g.Grid.Perform(WM_ERASEBKGND), 1);

    // A system colour change reaches the grid through its form and empties
    // the cache of button pictures.
    ResetButtonsBitmapCache();
    TButtonBitmapKeyQz key;
    key.Size = TSize{12, 12};
    ButtonsBitmapCache()->GetButtonBitmap(key);
    // Exactly one picture is cached here, so the zero after the message can only come from the
    // cache being emptied.
    ASSERT_EQ(ButtonsBitmapCache()->Count(), 1);
    g.Form.Form->Perform(WM_SYSCOLORCHANGE);
    EXPECT_EQ(ButtonsBitmapCache()->Count(), 0);

    // Esc belongs to the grid only while the record is modified.
    EXPECT_EQ(g.Grid.Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 0);
    g.Items.Items->Edit();
    // Edit state alone is not enough: the key is wanted only after a field value has been set, and
    // Tab is refused even then.
    EXPECT_EQ(g.Grid.Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 0);
    g.Items.Field("NAME")->SetAsString("quill");
    EXPECT_EQ(g.Grid.Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 1);
    EXPECT_EQ(g.Grid.Perform(CM_WANTSPECIALKEY, VK_TAB), 0);
    g.Items.Items->Cancel();
}

TEST(AxisGridWindow, TimerOneRestartsOnlyForANewInterval)
{
    LiveGrid g;
    TGuiDriver& driver = g.Form.Driver;
    g.Grid.StartTimer(100);
    driver.Advance(50);
    g.Grid.StartTimer(200); // restarted: the first tick comes 200 ms later
    // The clock is now at 200 ms. The timer restarted at 50 is due at 250, so there is no tick
    // yet; the next 60 ms reach 260 and give the first one.
    driver.Advance(150);
    EXPECT_EQ(g.Grid.Timer1Ticks, 0);
    driver.Advance(60);
    EXPECT_EQ(g.Grid.Timer1Ticks, 1);
    g.Grid.StartTimer(200); // the same interval keeps the running timer
    // The running timer is due again at 450, which is exactly where 260 + 190 ends. A restart at
    // 260 would move the tick to 460 and leave the count at 1.
    driver.Advance(190);
    EXPECT_EQ(g.Grid.Timer1Ticks, 2);
    EXPECT_TRUE(g.Grid.GetTimerActive());
    EXPECT_EQ(g.Grid.GetTimerInterval(), 200);

    g.Grid.StopTimer();
    driver.Advance(1000);
    EXPECT_EQ(g.Grid.Timer1Ticks, 2);
    EXPECT_FALSE(g.Grid.GetTimerActive());
    EXPECT_EQ(g.Grid.GetTimerInterval(), -1);
}

TEST(AxisGridWindow, FocusMovingInAndOut)
{
    LiveGrid g;
    auto* edit = new TEdit(g.Form.Form.get());
    edit->SetParent(g.Form.Form.get());
    edit->SetBounds(0, 200, 80, 20);
    edit->SetFocus();
    g.Form.Driver.ProcessEvents();
    // Cleared once the edit box has the focus and the events are processed, so changes during the
    // set-up are not counted.
    g.Grid.FocusChanges = 0;

    EXPECT_TRUE(g.Grid.AcquireFocus());
    EXPECT_TRUE(g.Grid.ContainsFocus());
    EXPECT_EQ(g.Grid.FocusChanges, 1);
    EXPECT_TRUE(g.Grid.AcquireFocus()); // already there
    EXPECT_EQ(g.Grid.FocusChanges, 1);
    edit->SetFocus();
    EXPECT_FALSE(g.Grid.ContainsFocus());
    EXPECT_EQ(g.Grid.FocusChanges, 2);

    // A composition typed into the grid opens the editor.
    g.Grid.SetFocus();
    EXPECT_FALSE(g.Grid.GetEditorMode());
    g.Form.Driver.Compose("zhong");
    EXPECT_TRUE(g.Grid.GetEditorMode());
}

TEST(AxisGridWindow, InputMethodFollowsTheSelectedBar)
{
    LiveGrid g;
    g.Grid.SetImeMode(imClose);
    g.Grid.RecreateWnd(); // the window's own settings are taken here
    g.Grid.Bar(0)->SetImeMode(imChinese);
    // Bar 0 has its own mode; bar 1 and no selection (-1) fall back to the grid's imClose.
    // Returning to bar 0 after bar 1 shows that the fallback does not stick.
    const struct {
        Integer Selected;
        TImeMode Mode;
    } cases[] = {{0, imChinese}, {1, imClose}, {0, imChinese}, {-1, imClose}};
    for (const auto& c : cases) {
        g.Grid.SelectedIndex = c.Selected;
        g.Grid.UpdateIme();
        EXPECT_EQ(g.Grid.GetImeMode(), c.Mode) << c.Selected;
        EXPECT_EQ(g.Grid.Widget()->testAttribute(Qt::WA_InputMethodEnabled), c.Mode != imClose) << c.Selected;
    }
}

TEST(AxisGridWindow, PressPointAndTimeAreAnsweredOnce)
{
    LiveGrid g;
    // Moves the clock on before the press, because a time of 0 is the answer for a press that was
    // already reported.
    g.Form.Driver.Advance(1000);
    g.Form.Driver.Click(&g.Grid, Point(30, 25));
    TPoint pos;
    DWORD time = 0;
    g.Grid.GetMouseDownInfo(pos, time);
    EXPECT_EQ(pos, g.Grid.ClientToScreen(Point(30, 25)));
    EXPECT_NE(time, 0u);
    // Asking again gives time 0 but still the old point, so callers must judge by the time, not by
    // the position.
    g.Grid.GetMouseDownInfo(pos, time);
    EXPECT_EQ(time, 0u);
    EXPECT_EQ(pos, g.Grid.ClientToScreen(Point(30, 25)));

    const TPoint screen = g.Grid.ClientToScreen(Point(5, 5));
    SetCursorPos(screen.X, screen.Y);
    EXPECT_TRUE(g.Grid.IsMouseInRect(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(g.Grid.IsMouseInRect(Rect(10, 10, 20, 20)));
}

TEST(AxisGridWindow, CellRectIsTheVisiblePartOrTheWholeCell)
{
    LiveGrid g;
    // Makes the column wider than the window, so that the visible part and the whole cell differ
    // in width while sharing left edge and height.
    g.Grid.SetColWidths(1, 1000);
    TRect visible;
    TRect whole;
    g.Grid.GetCellRect(1, 1, visible);
    g.Grid.GetCellRect(1, 1, whole, false);
    EXPECT_EQ(whole.Left, visible.Left);
    EXPECT_EQ(whole.Width(), 1000);
    EXPECT_EQ(whole.Height(), visible.Height());
    EXPECT_LT(visible.Width(), 1000);
    TRect box;
    g.Grid.GetBoxRect(0, 0, 1, 1, box);
    EXPECT_EQ(box, g.Grid.BoxRect(0, 0, 1, 1));
}

TEST(AxisGridWindow, PublishedSettersCopyOrLayOut)
{
    TItemsFixture f;
    TLiveAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    // The rows depend on their order: the third sets the value the second has already set, and so
    // must cause no layout.
    const struct {
        const char* Name;
        std::function<void()> Set;
        int Layouts;
    } cases[] = {
        {"allowed operations", [&] { grid.SetAllowedOperations({alopUpdateQz}); }, 1},
        {"memo text", [&] { grid.SetDrawMemoText(true); }, 1},
        {"memo text again", [&] { grid.SetDrawMemoText(true); }, 0},
        {"graphic data", [&] { grid.SetDrawGraphicData(true); }, 1},
    };
    for (const auto& c : cases) {
        const int before = grid.Layouts;
        c.Set();
        EXPECT_EQ(grid.Layouts, before + c.Layouts) << c.Name;
    }

    TLiveAxisGrid other;
    other.GetDynProps()->AddDynVar("Tag", Variant(5));
    other.GetAxisBarDefValues()->SetAlwaysShowEditButton(true);
    grid.SetDynProps(other.GetDynProps());
    grid.SetAxisBarDefValues(other.GetAxisBarDefValues());
    ASSERT_NE(grid.GetDynProps()->GetDynVar("Tag"), nullptr);
    EXPECT_TRUE(VarSameValue(grid.GetDynProps()->GetDynVar("Tag")->GetValue(), Variant(5)));
    // The values arrived but the objects stay separate, so the grid does not depend on the other
    // grid's lifetime.
    EXPECT_NE(grid.GetDynProps(), other.GetDynProps());
    EXPECT_TRUE(grid.GetAxisBarDefValues()->GetAlwaysShowEditButton());
}
