// Releasing Ctrl after Ctrl+clicks on titles sorts once.
#include "MouseGridFixture.h"

#include <gtest/gtest.h>

// Ctrl+clicks on titles only collect sort marks; releasing Ctrl applies them in one sorting and
// clears the pending flag.
TEST(DBGridSortKey, ReleasingCtrlSortsByTheMarkedColumnsOnce)
{
    MouseGrid f;
    f.AddOptionsQz({dghAutoSortMarking, dghMultiSortMarking});
    for (Integer i = 0; i < 2; ++i)
        f.Column(i)->GetTitle()->SetTitleButton(true);
    f.Driver.PressKey(VK_CONTROL, {ssCtrl}); // nothing marked: no sorting
    EXPECT_EQ(f.Centre->Sortings, 0);

    // Grid columns 1 and 2 are Column(0) and Column(1), because the indicator takes grid column 0.
    for (Integer col : {1, 2}) {
        f.Driver.MouseDown(f.Grid, f.Center(col, 0), mbLeft, {ssCtrl});
        f.Driver.MouseUp(f.Grid, f.Center(col, 0), mbLeft, {ssCtrl});
    }
    // Without pending marks the key release below would have nothing to sort.
    ASSERT_TRUE(f.Grid->GetMultiSortPending());
    EXPECT_EQ(f.Centre->Sortings, 0);
    f.Driver.PressKey(VK_CONTROL, {ssCtrl});
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Centre->Sortings, 1);
    EXPECT_FALSE(f.Grid->GetMultiSortPending());
    f.Other->SetFocus(); // already sorted: leaving sorts no more
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Centre->Sortings, 1);
}
