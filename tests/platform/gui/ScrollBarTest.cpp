// The scroll bar: parameters, and the scroll codes of line, page, end and
// thumb actions with a position the handler may change.
#include "Forms.h"
#include "GuiDriver.h"
#include "ScrollBars.h"

#include <QScrollBar>

#include <gtest/gtest.h>

TEST(ScrollBar, ParamsStayInRange)
{
    TGuiDriver driver;
    TScrollBar bar(nullptr);
    bar.SetParams(50, 10, 40);
    EXPECT_EQ(bar.GetPosition(), 40);
    EXPECT_THROW(bar.SetParams(0, 10, 5), Exception);
    EXPECT_EQ(scEndScroll, 8);
}

TEST(ScrollBar, ActionsReportTheirScrollCodes)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* bar = new TScrollBar(form.get());
    bar->SetParent(form.get());
    bar->SetKind(sbVertical);
    bar->SetParams(10, 0, 100);
    bar->SetSmallChange(2);
    bar->SetLargeChange(20);
    form->Show();
    driver.ProcessEvents();
    std::vector<std::pair<TScrollCode, Integer>> seen;
    bar->OnScroll = [&](TObject*, TScrollCode code, Integer& pos) {
        seen.push_back({code, pos});
        if (code == scPageDown)
            pos = 50; // the handler's position is applied
    };
    auto* qbar = static_cast<QScrollBar*>(bar->Widget());
    struct Case {
        QAbstractSlider::SliderAction Action;
        TScrollCode Code;
        Integer Pos;
        Integer After;
    } cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, scLineDown, 12, 12},
        {QAbstractSlider::SliderSingleStepSub, scLineUp, 10, 10},
        {QAbstractSlider::SliderPageStepAdd, scPageDown, 30, 50},
        {QAbstractSlider::SliderPageStepSub, scPageUp, 30, 30},
        {QAbstractSlider::SliderToMaximum, scBottom, 100, 100},
        {QAbstractSlider::SliderToMinimum, scTop, 0, 0},
    };
    for (const Case& c : cases) {
        seen.clear();
        qbar->triggerAction(c.Action);
        ASSERT_EQ(seen.size(), 2u) << c.Code;
        EXPECT_EQ(seen[0], std::make_pair(c.Code, c.Pos));
        EXPECT_EQ(seen[1].first, scEndScroll);
        EXPECT_EQ(bar->GetPosition(), c.After) << c.Code;
        EXPECT_EQ(qbar->value(), c.After);
    }
    // Dragging the thumb: tracking, then the final position and the end.
    seen.clear();
    qbar->setSliderDown(true);
    qbar->setSliderPosition(70);
    qbar->setSliderDown(false);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(scTrack, Integer(70)));
    EXPECT_EQ(seen[1], std::make_pair(scPosition, Integer(70)));
    EXPECT_EQ(seen[2].first, scEndScroll);
    EXPECT_EQ(bar->GetPosition(), 70);

    // A handler that keeps its position while the thumb is dragged leaves
    // the thumb under the mouse, and the release reports where it was let go.
    bar->OnScroll = [&](TObject*, TScrollCode code, Integer& pos) {
        seen.push_back({code, pos});
        if (code == scTrack)
            pos = 70;
    };
    seen.clear();
    qbar->setSliderDown(true);
    qbar->setSliderPosition(40);
    EXPECT_EQ(qbar->sliderPosition(), 40);
    EXPECT_EQ(bar->GetPosition(), 70);
    qbar->setSliderDown(false);
    EXPECT_EQ(seen[1], std::make_pair(scPosition, Integer(40)));
    EXPECT_EQ(bar->GetPosition(), 40);
}
