// The shared selection draw style and each grid's selection parameters:
// registration and repaint notices, the stored/default focus-frame rule and
// the fallback of themed styles without visual themes.
#include "GridsQz.h"

#include <gtest/gtest.h>

namespace {

class TStyleGrid : public TCustomGridQz {
    T_CLASS(TStyleGrid, TCustomGridQz)
public:
    using TCustomGridQz::TCustomGridQz;
    using TCustomGridQz::GetDefaultSelectionStyle;
    using TCustomGridQz::UseThemedSelection;
    int StyleChanges = 0;
    // The inherited call keeps the grid's own reaction in place; the override only adds the count.
    void DrawStyleChanged() override
    {
        ++StyleChanges;
        inherited::DrawStyleChanged();
    }
};

TEST(GridSelectionStyleTest, AttachedGridsHearOfChanges)
{
    ASSERT_NE(GridDefaultDrawStyle, nullptr);
    TStyleGrid grid(nullptr);
    EXPECT_EQ(grid.GetDrawStyle(), GridDefaultDrawStyle);
    // The grid already uses the default style, so this is a second registration. If the list kept
    // duplicates, the single change below would be counted twice.
    GridDefaultDrawStyle->AddGrid(&grid); // registered only once
    GridDefaultDrawStyle->SetDrawFocusFrame(false);
    EXPECT_EQ(grid.StyleChanges, 1);

    TGridDrawStyleQz other(nullptr);
    grid.SetDrawStyle(&other);
    // Clears whatever the switch itself reported, so that the zero below speaks only of changes to
    // the style the grid has left.
    grid.StyleChanges = 0;
    // This also drops the stored false set above, which would otherwise stay in the shared style
    // for later tests.
    GridDefaultDrawStyle->SetDrawFocusFrameStored(false);
    GridDefaultDrawStyle->SetSelectionStyle(gsdsClassicQz);
    EXPECT_EQ(grid.StyleChanges, 0) << "switched to another style";
    other.SetSelectionStyle(gsdsGridThemedQz);
    EXPECT_EQ(grid.StyleChanges, 1);

    // The local style is declared after the grid and so is destroyed first; the grid has to leave
    // it before that. Passing null returns the grid to the shared style.
    grid.SetDrawStyle(nullptr);
    EXPECT_EQ(grid.GetDrawStyle(), GridDefaultDrawStyle);
    EXPECT_FALSE(other.HasGrid(&grid));
    // The shared style outlives this test, so its selection style is put back.
    GridDefaultDrawStyle->SetSelectionStyle(gsdsDefaultQz);
}

TEST(GridSelectionStyleTest, DestroyedGridUnregisters)
{
    auto grid = std::make_unique<TStyleGrid>(nullptr);
    ASSERT_TRUE(GridDefaultDrawStyle->HasGrid(grid.get()));
    // Kept only for comparison: after the reset the pointer may be looked up but not dereferenced.
    const TCustomGridQz* address = grid.get();
    grid.reset();
    EXPECT_FALSE(GridDefaultDrawStyle->HasGrid(address));
}

TEST(GridSelectionStyleTest, DrawFocusFrameFollowsTheStoredOrDefaultRule)
{
    TGridDrawStyleQz style(nullptr);
    EXPECT_TRUE(style.GetDrawFocusFrame()) << "classic style draws the frame by default";
    // Assigning a value also marks it as stored. Clearing the mark brings back the default, true,
    // and setting it again starts from that default, not from the false assigned here.
    style.SetDrawFocusFrame(false);
    EXPECT_TRUE(style.GetDrawFocusFrameStored());
    EXPECT_FALSE(style.GetDrawFocusFrame());
    style.SetDrawFocusFrameStored(false);
    EXPECT_TRUE(style.GetDrawFocusFrame());
    style.SetDrawFocusFrameStored(true);
    EXPECT_TRUE(style.GetDrawFocusFrame()) << "storing reloads the default";
}

TEST(GridSelectionStyleTest, ListViewStyleWithoutThemesActsAsTheDefault)
{
    // The fallback checked below depends on themes being off, so the test stops here if they are
    // on.
    ASSERT_FALSE(ThemesEnabledQz());
    TGridDrawStyleQz style(nullptr);
    style.SetSelectionStyle(gsdsListViewThemedQz);
    EXPECT_EQ(style.GetActualSelectionStyle(), gsdsClassicQz);
    style.SetSelectionStyle(gsdsGridThemedQz);
    // Only the list-view style falls back to classic here; the grid-themed one stays in force
    // without visual themes and has no focus frame by default.
    EXPECT_EQ(style.GetActualSelectionStyle(), gsdsGridThemedQz);
    EXPECT_FALSE(style.GetDefaultDrawFocusFrame());

    TStyleGrid grid(nullptr);
    TGridSelectionDrawParamsQz* params = grid.GetSelectionDrawParams();
    params->SetSelectionStyle(gsdsListViewThemedQz);
    EXPECT_EQ(params->GetActualSelectionStyle(), gsdsClassicQz);
    EXPECT_TRUE(params->GetDrawFocusFrame());
    // The state holds the focused, current and selected flags together, so the refusal comes from
    // the classic fallback and not from a missing flag.
    EXPECT_FALSE(grid.UseThemedSelection(TGridDrawState{gdFocused, gdCurrent, gdSelected}));
    // With the default value the parameters have no style of their own and follow the grid's draw
    // style, for the focus frame too.
    params->SetSelectionStyle(gsdsDefaultQz);
    grid.SetDrawStyle(&style);
    EXPECT_EQ(params->GetActualSelectionStyle(), gsdsGridThemedQz) << "the draw style's actual style";
    EXPECT_FALSE(params->GetDrawFocusFrame());
    grid.SetDrawStyle(nullptr);
}

} // namespace
