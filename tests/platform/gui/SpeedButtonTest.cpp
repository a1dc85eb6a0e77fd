// TSpeedButton: groups stay exclusive, AllowAllUp, states and the pointer.
#include "Buttons.h"
#include "ControlFixtures.h"

#include <gtest/gtest.h>

// The whole sequence runs twice, and the two runs part only at the last click, on a button that is
// already down.
TEST(SpeedButton, GroupStaysExclusiveAndHonoursAllowAllUp)
{
    for (bool allowAllUp : {false, true}) {
        FormFixture f;
        std::vector<TSpeedButton*> group;
        for (Integer i = 0; i < 3; ++i) {
            auto* b = f.Add<TSpeedButton>(8 + 30 * i, 8, 25, 25);
            b->SetGroupIndex(1);
            group.push_back(b);
        }
        // Set on the first button alone, yet the clicks below go to the second: the setting has to
        // hold for the whole group.
        group[0]->SetAllowAllUp(allowAllUp);
        f.ShowForm();
        auto downs = [&] {
            std::vector<bool> d;
            for (TSpeedButton* b : group)
                d.push_back(b->GetDown());
            return d;
        };
        int clicks = 0;
        group[1]->OnClick = [&](TObject*) { ++clicks; };
        f.Driver.Click(group[1], Point(5, 5));
        EXPECT_EQ(downs(), (std::vector<bool>{false, true, false}));
        EXPECT_EQ(group[1]->State(), bsExclusive);
        // Pressing a button from code must raise its neighbour just as a click does.
        group[2]->SetDown(true);
        EXPECT_EQ(downs(), (std::vector<bool>{false, false, true}));
        // The first click takes the group back from the third button. The second lands on a button
        // already down: it comes up with AllowAllUp and stays down without it.
        f.Driver.Click(group[1], Point(5, 5));
        f.Driver.Click(group[1], Point(5, 5));
        EXPECT_EQ(downs(), (std::vector<bool>{false, !allowAllUp, false})) << allowAllUp;
        // One click earlier and two here; the one that changes nothing without AllowAllUp still
        // fires OnClick.
        EXPECT_EQ(clicks, 3);
    }
}

TEST(SpeedButton, PressFollowsThePointerAndReleaseOutsideDoesNotClick)
{
    FormFixture f;
    auto* b = f.Add<TSpeedButton>(8, 8, 25, 25);
    auto* other = f.Add<TSpeedButton>(100, 8, 25, 25);
    f.ShowForm();
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    f.Driver.MouseMove(b, Point(5, 5));
    EXPECT_TRUE(b->MouseInControl());
    f.Driver.MouseDown(b, Point(5, 5));
    EXPECT_EQ(b->State(), bsDown);
    // x = 60 is outside the 25 pixel wide button, but the event still goes to it, as the press
    // began there.
    f.Driver.MouseMove(b, Point(60, 5));
    EXPECT_EQ(b->State(), bsUp) << "the press looks up while the pointer is away";
    f.Driver.MouseUp(b, Point(60, 5));
    EXPECT_EQ(clicks, 0);
    // Entering the other button is what must tell the first that the pointer has left; the events
    // are processed before that is checked.
    f.Driver.MouseMove(other, Point(5, 5));
    f.Driver.ProcessEvents();
    EXPECT_FALSE(b->MouseInControl());
    b->SetEnabled(false);
    EXPECT_EQ(b->State(), bsDisabled);
}
