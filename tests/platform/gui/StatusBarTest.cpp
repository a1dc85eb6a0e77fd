// TStatusBar: panel geometry, texts and the simple panel.
#include "ComCtrls.h"
#include "ControlFixtures.h"

#include <gtest/gtest.h>

// The panels start where the widths before them add up: 0, 250 and 500. The last one's own width
// of 50 gives way to the rest of the bar, so it ends at 792 and not at 550.
TEST(StatusBar, PanelsOfWidths250250And50)
{
    FormFixture f;
    f.Form->SetClientSize(792, 487);
    auto* bar = new TStatusBar(f.Form.get());
    bar->SetParent(f.Form.get());
    for (Integer width : {250, 250, 50})
        bar->GetPanels()->Add()->SetWidth(width);
    // Only the first panel gets a text, which makes the second one the blank to compare with.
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
        // If the bar has a widget, the picture is taken to start at the bar's own corner; if not,
        // the bar's place in the form is added.
        const QPoint origin = bar->Widget() ? QPoint() : QPoint(bar->GetLeft(), bar->GetTop());
        // The margins at the sides, top and bottom keep the search off the panel edges, whose
        // shadow lines could pass for text.
        for (int x = from + 3; x < to - 3; ++x)
            for (int y = 4; y < bar->GetHeight() - 3; ++y)
                if (qGray(image.pixel(origin + QPoint(x, y))) < 80)
                    return true;
        return false;
    };
    QImage shot = f.Driver.Grab(bar);
    EXPECT_TRUE(darkIn(shot, 0, 248));
    EXPECT_FALSE(darkIn(shot, 250, 498));
    // The first panel keeps its text, so with an empty simple text a dark pixel here could only
    // mean that the panels are still drawn.
    bar->SetSimplePanel(true);
    bar->SetSimpleText(String());
    shot = f.Driver.Grab(bar);
    EXPECT_FALSE(darkIn(shot, 0, 248)) << "the simple panel hides the panels";
}

TEST(StatusBar, OwnerDrawnPanelAndTheDoubleClickAfterItsPress)
{
    FormFixture f;
    f.Form->SetClientSize(400, 200);
    auto* bar = new TStatusBar(f.Form.get());
    bar->SetParent(f.Form.get());
    for (Integer width : {75, 230})
        bar->GetPanels()->Add()->SetWidth(width);
    bar->GetPanels()->Items(1)->SetStyle(psOwnerDraw);
    // Collects the panel index and rectangle of each call. The bar may paint more than once, so
    // the checks below read the last entry.
    std::vector<std::pair<Integer, TRect>> drawn;
    bar->OnDrawPanel = [&](TStatusBar* sender, TStatusPanel* panel, const TRect& rect) {
        drawn.emplace_back(panel->GetIndex(), rect);
        sender->GetCanvas()->GetBrush()->SetColor(clRed);
        sender->GetCanvas()->FillRect(rect);
    };
    // OnDblClick carries no coordinates, so its handler takes the point left by the latest
    // OnMouseDown. That works only if the press is reported before the double click.
    TPoint pressed;
    std::vector<TPoint> doubleClicks;
    bar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) { pressed = TPoint(x, y); };
    bar->OnDblClick = [&](TObject*) { doubleClicks.push_back(pressed); };
    f.ShowForm();

    const QImage shot = f.Driver.Grab(bar);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().first, 1) << "only the owner-drawn panel";
    const TRect inside = drawn.back().second;
    // The handler's rectangle begins one pixel inside the panel, past its edge: the first panel is
    // 75 wide, so the second starts at 75 and its drawing area at 76.
    EXPECT_EQ(inside.Left, bar->PanelRect(1).Left + 1);
    const QPoint origin = bar->Widget() ? QPoint() : QPoint(bar->GetLeft(), bar->GetTop());
    // The first pixel lies in the owner-drawn panel and must be red; the second, at x = 20, lies
    // in the first panel, which the handler must not have reached.
    EXPECT_EQ(QColor(shot.pixel(origin + QPoint(inside.Left + 5, inside.Top + 3))), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(origin + QPoint(20, inside.Top + 3))), QColor(Qt::red));

    f.Driver.DoubleClick(bar, TPoint(30, 8));
    ASSERT_EQ(doubleClicks.size(), 1u);
    EXPECT_EQ(doubleClicks[0].X, 30) << "the handler reads where the press was";
}
