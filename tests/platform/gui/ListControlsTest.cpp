// The tab strip (TTabControl) and the owner-drawn list box: what the
// designer's page tabs, the inspector's and the editor's drop-down lists
// rely on.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <QListWidget>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// A form with a four-tab strip that writes its events to Events, each with the tab index as it
// stands while the handler runs. A click from tab 0 to tab 2 therefore logs changing 0 and then
// change 2. Allow is the answer that OnChanging gives, so a test can refuse a change by clearing
// it.
struct TabFixture : FormFixture {
    // The base class is built before the members, so its Add can already be called here.
    TTabControl* Tabs = Add<TTabControl>(0, 0, 300, 21);
    std::vector<String> Events;
    bool Allow = true;

    TabFixture()
    {
        Tabs->GetTabs()->SetCommaText(u"Code,Page1,Page2,Page3"_qs);
        Tabs->OnChanging = [this](TObject*, bool& allow) {
            Events.push_back(u"changing %1"_qs.arg(Tabs->GetTabIndex()));
            allow = Allow;
        };
        Tabs->OnChange = [this](TObject*) { Events.push_back(u"change %1"_qs.arg(Tabs->GetTabIndex())); };
        ShowForm();
    }
    // Takes the tab's rectangle from the Qt tab bar, so clicks follow the real tab widths whatever
    // the font. The index must be that of an existing tab.
    TPoint CentreOf(Integer Tab) const
    {
        const QRect r = static_cast<QTabBar*>(Tabs->Widget())->tabRect(Tab);
        return TPoint(r.center().x(), r.center().y());
    }
};

} // namespace

TEST(TabControl, AClickAsksChangingThenChanges)
{
    TabFixture f;
    EXPECT_EQ(f.Tabs->GetTabIndex(), 0);
    f.Driver.Click(f.Tabs, f.CentreOf(2));
    EXPECT_EQ(f.Tabs->GetTabIndex(), 2);
    EXPECT_EQ(f.Events, (std::vector<String>{u"changing 0"_qs, u"change 2"_qs}));

    f.Events.clear();
    f.Allow = false;
    f.Driver.Click(f.Tabs, f.CentreOf(1));
    EXPECT_EQ(f.Tabs->GetTabIndex(), 2) << "a refused change keeps the tab";
    // The Qt bar is read as well, since it could have moved to the clicked tab while the control
    // kept its own index.
    EXPECT_EQ(static_cast<QTabBar*>(f.Tabs->Widget())->currentIndex(), 2);
    EXPECT_EQ(f.Events, (std::vector<String>{u"changing 2"_qs}));
}

TEST(TabControl, CodeAndTabEditsFireNoEvents)
{
    TabFixture f;
    // Selects Page3. The edits below turn the list into Code, Page2, Page3, Page4, so index 3
    // stays selected but now names Page4: the index is kept, not the tab.
    f.Tabs->SetTabIndex(3);
    f.Tabs->GetTabs()->BeginUpdate();
    f.Tabs->GetTabs()->Delete(1);
    f.Tabs->GetTabs()->Add(u"Page4"_qs);
    f.Tabs->GetTabs()->EndUpdate();
    EXPECT_EQ(f.Tabs->GetTabIndex(), 3);
    EXPECT_TRUE(f.Events.empty());
    EXPECT_EQ(static_cast<QTabBar*>(f.Tabs->Widget())->tabText(1), u"Page2"_qs);

    // This removes the selected tab, Page4. The next line removes Page3, which leaves Code and
    // Page2 with the first one selected.
    f.Tabs->GetTabs()->Delete(3);
    f.Tabs->GetTabs()->Delete(2);
    EXPECT_EQ(f.Tabs->GetTabIndex(), 0) << "the selected tab gone: the first is selected";
    f.Tabs->GetTabs()->Clear();
    EXPECT_EQ(f.Tabs->GetTabIndex(), -1);
    EXPECT_TRUE(f.Events.empty());
}

TEST(TabControl, HitTestAndMovingATab)
{
    TabFixture f;
    EXPECT_EQ(f.Tabs->IndexOfTabAt(f.CentreOf(1).X, f.CentreOf(1).Y), 1);
    // The point lies inside the strip, which is 300 wide, but to the right of the last tab.
    EXPECT_EQ(f.Tabs->IndexOfTabAt(299, 10), -1);

    // To is the index the tab has after the move, and the selection stays with its tab. In the
    // second case Page2 is selected at 2, and Page3 moving from 3 to 1 pushes it to 3; in the
    // third, Page1 leaving 1 lets it slide down to 1.
    struct Case {
        Integer Selected, From, To, SelectedAfter;
        const char16_t* Order;
    } cases[] = {
        {3, 3, 1, 1, u"Code,Page3,Page1,Page2"},
        {2, 3, 1, 3, u"Code,Page3,Page1,Page2"},
        {2, 1, 3, 1, u"Code,Page2,Page3,Page1"},
        {0, 1, 3, 0, u"Code,Page2,Page3,Page1"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same order, because the case before has moved a tab.
        f.Tabs->GetTabs()->SetCommaText(u"Code,Page1,Page2,Page3"_qs);
        f.Tabs->SetTabIndex(c.Selected);
        f.Tabs->MoveTab(c.From, c.To);
        EXPECT_EQ(f.Tabs->GetTabs()->GetCommaText(), String::fromUtf16(c.Order)) << c.From << "->" << c.To;
        EXPECT_EQ(f.Tabs->GetTabIndex(), c.SelectedAfter) << c.From << "->" << c.To;
    }
    EXPECT_TRUE(f.Events.empty());
}

namespace {

// A sorted, owner-drawn list of three lines whose handler logs every row it paints and fills row 1
// in red, so that a test can find that row in a picture of the list.
struct OwnerDrawListFixture : FormFixture {
    TListBox* List = Add<TListBox>(8, 8, 120, 100);
    std::vector<std::pair<Integer, TRect>> Drawn;

    OwnerDrawListFixture()
    {
        List->SetStyle(lbOwnerDrawFixed);
        List->SetItemHeight(16);
        List->SetSorted(true);
        // The tags are small numbers posing as object pointers; they are only cast back to
        // integers. The first pair is spelled out so that the type of the list can be deduced from
        // it.
        for (auto [name, tag] : {std::pair{u"Memo2", 2}, {u"Band1", 1}, {u"Memo1", 3}})
            List->GetItems()->AddObject(String::fromUtf16(name), reinterpret_cast<TObject*>(intptr_t(tag)));
        List->OnDrawItem = [this](TWinControl*, Integer index, TRect rect, TOwnerDrawState) {
            Drawn.emplace_back(index, rect);
            TCanvas* canvas = List->GetCanvas();
            canvas->GetBrush()->SetColor(index == 1 ? clRed : clWhite);
            canvas->FillRect(rect);
        };
        ShowForm();
    }
};

} // namespace

TEST(OwnerDrawListBox, RowsAreItemHeightHighAndDrawnByTheHandler)
{
    OwnerDrawListFixture f;
    EXPECT_EQ(f.List->GetItems()->GetCommaText(), u"Band1,Memo1,Memo2"_qs);
    EXPECT_EQ(intptr_t(f.List->GetItems()->GetObjects(2)), 2) << "objects travel with their sorted lines";
    const QImage image = f.Driver.Grab(f.List);
    // With an empty log the loop below would pass without having checked a row.
    ASSERT_FALSE(f.Drawn.empty());
    for (const auto& [index, rect] : f.Drawn)
        EXPECT_EQ(rect.Height(), 16) << index;
    // Row 1 is red: find its band of pixels down the list's middle.
    int firstRed = -1, lastRed = -1;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(image.width() / 2, y) == QColor(Qt::red)) {
            if (firstRed < 0)
                firstRed = y;
            lastRed = y;
        }
    ASSERT_GE(firstRed, 0);
    // Both ends belong to the band, hence the extra one: rows 16 to 31 would give 16.
    EXPECT_EQ(lastRed - firstRed + 1, 16);

    // Half a row down, which leaves room for a thin frame between picture and client coordinates.
    const Integer rowOneY = firstRed + 8;
    EXPECT_EQ(f.List->ItemAtPos(TPoint(20, rowOneY), true), 1);
    // Three rows of 16 end at 48, so 95 is below them all. When an existing item is required the
    // answer is -1, otherwise it is the line count, 3.
    EXPECT_EQ(f.List->ItemAtPos(TPoint(20, 95), true), -1) << "below the last line";
    EXPECT_EQ(f.List->ItemAtPos(TPoint(20, 95), false), 3);
}

// The frame is a sunken edge outside the client area, or none; the line
// under a client point is the one a click there chooses.
TEST(ListBox, BorderStyleFramesTheClientArea)
{
    // The frame takes its width off both sides: 120 less 2 x 2 is 116 for the sunken edge, and 120
    // less 2 x 1 is 118 for the flat one.
    const struct {
        TBorderStyle Border;
        bool Ctl3D;
        Integer ClientWidth;
        QFrame::Shape Shape;
    } cases[] = {
        {bsSingle, true, 116, QFrame::StyledPanel},
        {bsSingle, false, 118, QFrame::StyledPanel},
        {bsNone, true, 120, QFrame::NoFrame},
    };
    for (const auto& c : cases) {
        FormFixture f;
        auto* list = f.Add<TListBox>(8, 8, 120, 100);
        list->GetItems()->SetCommaText(u"one,two,three"_qs);
        list->SetBorderStyle(c.Border);
        list->SetCtl3D(c.Ctl3D);
        f.ShowForm();
        auto* widget = static_cast<QListWidget*>(list->Widget());
        EXPECT_EQ(list->GetClientWidth(), c.ClientWidth) << int(c.Border) << " " << c.Ctl3D;
        EXPECT_EQ(widget->frameShape(), c.Shape) << int(c.Border);

        // The item's rectangle is relative to the viewport, so it is mapped to the widget first.
        // Taking off ClientOffset then gives the client point that ItemAtPos and Click expect.
        const QPoint centre = widget->viewport()->mapTo(widget, widget->visualItemRect(widget->item(1)).center());
        const TPoint inClient(centre.x() - list->ClientOffset().X, centre.y() - list->ClientOffset().Y);
        EXPECT_EQ(list->ItemAtPos(inClient, true), 1) << int(c.Border);
        f.Driver.Click(list, inClient);
        EXPECT_EQ(list->GetItemIndex(), 1) << int(c.Border);
    }

    FormFixture f;
    auto* list = f.Add<TListBox>(8, 8, 120, 100);
    list->GetItems()->SetCommaText(u"one,two"_qs);
    f.ShowForm();
    // Selected before the frame changes, so that a selection lost in the change would be noticed.
    list->SetItemIndex(1);
    list->SetBorderStyle(bsNone);
    EXPECT_EQ(static_cast<QListWidget*>(list->Widget())->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(list->GetClientWidth(), 120);
    EXPECT_EQ(list->GetItems()->GetCount(), 2) << "the lines stay when the frame changes";
    EXPECT_EQ(list->GetItemIndex(), 1);
}
