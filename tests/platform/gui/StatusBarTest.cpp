// TStatusBar: panel geometry, texts and the simple panel.
#include "ComCtrls.h"
#include "ControlFixtures.h"

#include <gtest/gtest.h>

TEST(StatusBar, PanelsOfWidths250250And50)
{
    FormFixture f;
    f.Form->SetClientSize(792, 487);
    auto* bar = new TStatusBar(f.Form.get());
    bar->SetParent(f.Form.get());
    for (Integer width : {250, 250, 50})
        bar->GetPanels()->Add()->SetWidth(width);
    bar->GetPanels()->Items(0)->SetText(u"当前用户：张三"_qs);
    bar->GetPanels()->Items(2)->SetAlignment(taRightJustify);
    f.ShowForm();
    EXPECT_EQ(bar->GetTop() + bar->GetHeight(), 487) << "aligned to the bottom";
    EXPECT_EQ(bar->GetWidth(), 792);
    EXPECT_EQ(bar->PanelRect(0).Left, 0);
    EXPECT_EQ(bar->PanelRect(1).Left, 250);
    EXPECT_EQ(bar->PanelRect(2).Left, 500);
    EXPECT_EQ(bar->PanelRect(2).Right, 792) << "the last panel reaches the right edge";

    // The text shows in its panel: dark pixels appear there only.
    auto darkIn = [&](const QImage& image, Integer from, Integer to) {
        const QPoint origin = bar->Widget() ? QPoint() : QPoint(bar->GetLeft(), bar->GetTop());
        for (int x = from + 3; x < to - 3; ++x)
            for (int y = 4; y < bar->GetHeight() - 3; ++y)
                if (qGray(image.pixel(origin + QPoint(x, y))) < 80)
                    return true;
        return false;
    };
    QImage shot = f.Driver.Grab(bar);
    EXPECT_TRUE(darkIn(shot, 0, 248));
    EXPECT_FALSE(darkIn(shot, 250, 498));
    bar->SetSimplePanel(true);
    bar->SetSimpleText(String());
    shot = f.Driver.Grab(bar);
    EXPECT_FALSE(darkIn(shot, 0, 248)) << "the simple panel hides the panels";
}
