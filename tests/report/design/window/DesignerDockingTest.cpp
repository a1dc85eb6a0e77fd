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
        // The page is created with the report as its parent and no pointer to it is kept, so
        // nothing in this class deletes it.
        new TzmoReportPage(Report.get());
    }
    // Drags from a client point of From to a screen point.
    void Drag(TControl* From, const TPoint& P, TzmoDesignerForm& Form, const TPoint& To)
    {
        // The press goes to From in its own client coordinates, but the move and the release go to
        // the form, so the screen target is converted to the form's client area first.
        const TPoint at = Form.ScreenToClient(To);
        Driver.MouseDown(From, P);
        // The ssLeft state tells the receiver that the button is still held; the release follows
        // at the same point.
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
        // A negative y lies above the client area, where the window's caption is, so the press
        // takes hold of the caption and not of a control inside.
        const TPoint caption = Point(20, -8);
        Drag(Form.Inspector, caption, Form, Middle(Form.ScrollBox));
        TFloatingDockForm* host = FloatingDockHost(Form.Inspector);
        // ASSERT_TRUE leaves only this lambda when it fails; the code after Design still runs.
        ASSERT_TRUE(host) << "dropped on the workspace, the inspector floats";
        // Kept outside the lambda because the second opening compares its own host with this
        // position.
        floatingAt = Point(host->GetLeft(), host->GetTop());
        EXPECT_EQ(Form.ReportTree->GetAlign(), alClient) << "the report tree fills the site alone";

        Drag(Form.DataTree, caption, Form, Middle(Form.LeftDockSite2));
        EXPECT_EQ(Form.DataTree->GetParent(), Form.LeftDockSite2);
        EXPECT_EQ(Form.RightDockSite->GetWidth(), 0) << "the emptied site collapses";

        // The press is given in DockTop's coordinates, 4 left of the toolbar's edge: with the
        // toolbar at 100 it lands at 96, on the band and not on the toolbar.
        Drag(Form.DockTop, Point(Form.TextTB->GetLeft() - 4, Form.TextTB->GetTop() + 5), Form,
             Form.DockBottom->ClientToScreen(Point(100, 0)));
        EXPECT_EQ(Form.TextTB->GetParent(), Form.DockBottom);
        EXPECT_EQ(Form.TextTB->GetTop(), 0);
        EXPECT_EQ(Form.DockBottom->GetClientHeight(), Form.TextTB->GetHeight()) << "the band is one toolbar high";

        // A tool window passes the toolbar bands by: dropped there it floats.
        Drag(Form.ReportTree, caption, Form, Form.DockBottom->ClientToScreen(Point(300, 2)));
        EXPECT_TRUE(FloatingDockHost(Form.ReportTree));
        // Once the window floats, its parent is the host form, so the host's caption is dragged in
        // place of the window's own.
        Drag(Form.ReportTree->GetParent(), Point(30, -8), Form, Middle(Form.LeftDockSite2));
        EXPECT_EQ(Form.ReportTree->GetParent(), Form.LeftDockSite2);
        Form.Close();
    });
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();

    // No drag happens in this second opening, so each position checked here comes from what the
    // first one left behind.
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
        // The data tree was the only window in this site; the test needs the site empty and
        // collapsed before the drop.
        ASSERT_EQ(Form.RightDockSite->GetWidth(), 0);
        EXPECT_FALSE(Form.RightDockSite->Splitter()->GetVisible());

        // A site of width 0 has no inside to aim at, so the drop goes to its left edge, 100 down.
        Drag(Form.DataTree->GetParent(), Point(30, -8), Form, Form.RightDockSite->ClientToScreen(Point(0, 100)));
        EXPECT_EQ(Form.DataTree->GetParent(), Form.RightDockSite);
        EXPECT_GT(Form.RightDockSite->GetWidth(), 100) << "as wide as the window";
        EXPECT_EQ(Form.RightDockSite->GetWidth(), Form.DataTree->GetWidth());
        EXPECT_TRUE(Form.RightDockSite->Splitter()->GetVisible());
        Form.Close();
    });
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();
}

// A designer opened over another one (Show template from the first one's
// preview) docks its own tool windows, never the first one's, and closing
// it leaves the first one's where they were. What both saved opens with
// every window docked.
TEST_F(DesignerDocking, ADesignerOverAnotherKeepsToItsOwnWindows)
{
    TzmoReport other(nullptr);
    new TzmoReportPage(&other);
    other.GetEngineOptions()->NewSilentMode = simSilent;
    const auto windows = [](TzmoDesignerForm& Form) {
        return std::vector<TForm*>{Form.Inspector, Form.ReportTree, Form.DataTree, Form.WatchWindow};
    };
    const auto dockedInOwnSites = [&](TzmoDesignerForm& Form) {
        for (TForm* window : windows(Form)) {
            // A floating window's parent is no dock site, so the cast gives null and the check
            // fails for it just as for a site owned by another designer.
            auto* site = dynamic_cast<TzmoDockSite*>(window->GetParent());
            EXPECT_TRUE(site && site->GetOwner() == &Form) << window->GetName().toStdString();
        }
    };
    TzmoDesignerForm* first = nullptr;
    Integer opened = 0;
    // One handler serves both designers. It is entered again from within itself: the outer call
    // opens the second designer, and the inner call finds first already set.
    Driver.OnModal([&](TCustomForm& Form) {
        auto* designer = dynamic_cast<TzmoDesignerForm*>(&Form);
        if (!designer)
            return;
        ++opened;
        if (first) {
            SCOPED_TRACE("the second designer");
            dockedInOwnSites(*designer);
            dockedInOwnSites(*first);
            designer->Close();
            return;
        }
        // Set before the second designer opens, since the nested call tells the two apart by this
        // pointer. Left null, the nested call would take itself for the first and open yet
        // another.
        first = designer;
        other.DesignReport();
        SCOPED_TRACE("the first designer after the second closed");
        dockedInOwnSites(*designer);
        designer->Close();
    });
    Report->DesignReport();
    EXPECT_EQ(opened, 2);
    first = nullptr;
    Design([&](TzmoDesignerForm& Form) {
        SCOPED_TRACE("opened again");
        dockedInOwnSites(Form);
        Form.Close();
    });
    EXPECT_TRUE(Driver.Exceptions.empty()) << Driver.Exceptions.front().toStdString();
}
