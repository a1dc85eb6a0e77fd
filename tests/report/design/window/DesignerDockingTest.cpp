// The designer's tool windows and toolbars rearranged with the mouse: the
// inspector dragged out to float, the data tree into the left site, a
// toolbar into the bottom band; the arrangement comes back when the
// designer opens again.
#include "DesignerFixture.h"
#include "zmoDesgnCtrls.h"

#include <gtest/gtest.h>

namespace {

class DesignerDocking : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        new TzmoReportPage(Report.get());
    }
    // Drags from a client point of From to a screen point.
    void Drag(TControl* From, const TPoint& P, TzmoDesignerForm& Form, const TPoint& To)
    {
        const TPoint at = Form.ScreenToClient(To);
        Driver.MouseDown(From, P);
        Driver.MouseMove(&Form, at, {ssLeft});
        Driver.MouseUp(&Form, at);
        Driver.ProcessEvents();
    }
    static TPoint Middle(TControl* Control)
    {
        return Control->ClientToScreen(Point(Control->GetClientWidth() / 2, Control->GetClientHeight() / 2));
    }
};

} // namespace

TEST_F(DesignerDocking, WhatThePersonArrangedComesBackWhenTheDesignerOpensAgain)
{
    TPoint floatingAt;
    Design([&](TzmoDesignerForm& Form) {
        const TPoint caption = Point(20, -8);
        Drag(Form.Inspector, caption, Form, Middle(Form.ScrollBox));
        TFloatingDockForm* host = FloatingDockHost(Form.Inspector);
        ASSERT_TRUE(host) << "dropped on the workspace, the inspector floats";
        floatingAt = Point(host->GetLeft(), host->GetTop());
        EXPECT_EQ(Form.ReportTree->GetAlign(), alClient) << "the report tree fills the site alone";

        Drag(Form.DataTree, caption, Form, Middle(Form.LeftDockSite2));
        EXPECT_EQ(Form.DataTree->GetParent(), Form.LeftDockSite2);
        EXPECT_EQ(Form.RightDockSite->GetWidth(), 0) << "the emptied site collapses";

        Drag(Form.DockTop, Point(Form.TextTB->GetLeft() - 4, Form.TextTB->GetTop() + 5), Form,
             Form.DockBottom->ClientToScreen(Point(100, 0)));
        EXPECT_EQ(Form.TextTB->GetParent(), Form.DockBottom);
        EXPECT_EQ(Form.TextTB->GetTop(), 0);
        EXPECT_EQ(Form.DockBottom->GetClientHeight(), Form.TextTB->GetHeight()) << "the band is one toolbar high";

        // A tool window passes the toolbar bands by: dropped there it floats.
        Drag(Form.ReportTree, caption, Form, Form.DockBottom->ClientToScreen(Point(300, 2)));
        EXPECT_TRUE(FloatingDockHost(Form.ReportTree));
        Drag(Form.ReportTree->GetParent(), Point(30, -8), Form, Middle(Form.LeftDockSite2));
        EXPECT_EQ(Form.ReportTree->GetParent(), Form.LeftDockSite2);
        Form.Close();
    });
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();

    Design([&](TzmoDesignerForm& Form) {
        TFloatingDockForm* host = FloatingDockHost(Form.Inspector);
        ASSERT_TRUE(host);
        EXPECT_EQ(Point(host->GetLeft(), host->GetTop()), floatingAt);
        EXPECT_TRUE(host->GetVisible());
        EXPECT_EQ(Form.DataTree->GetParent(), Form.LeftDockSite2);
        EXPECT_EQ(Form.ReportTree->GetParent(), Form.LeftDockSite2);
        EXPECT_EQ(Form.RightDockSite->GetWidth(), 0);
        EXPECT_EQ(Form.TextTB->GetParent(), Form.DockBottom);
        EXPECT_EQ(Form.StandardTB->GetParent(), Form.DockTop);
    });
}

TEST_F(DesignerDocking, AWindowDroppedOnACollapsedSiteOpensIt)
{
    Design([&](TzmoDesignerForm& Form) {
        const TPoint caption = Point(20, -8);
        Drag(Form.DataTree, caption, Form, Middle(Form.ScrollBox));
        ASSERT_TRUE(FloatingDockHost(Form.DataTree));
        ASSERT_EQ(Form.RightDockSite->GetWidth(), 0);
        EXPECT_FALSE(Form.RightDockSite->Splitter()->GetVisible());

        Drag(Form.DataTree->GetParent(), Point(30, -8), Form, Form.RightDockSite->ClientToScreen(Point(0, 100)));
        EXPECT_EQ(Form.DataTree->GetParent(), Form.RightDockSite);
        EXPECT_GT(Form.RightDockSite->GetWidth(), 100) << "as wide as the window";
        EXPECT_EQ(Form.RightDockSite->GetWidth(), Form.DataTree->GetWidth());
        EXPECT_TRUE(Form.RightDockSite->Splitter()->GetVisible());
        Form.Close();
    });
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();
}
