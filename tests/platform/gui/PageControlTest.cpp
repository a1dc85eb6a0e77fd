// Tabbed pages (TPageControl, TTabSheet): tabs follow the sheets, a click
// asks before it changes the page, and controls moved from one form onto a
// sheet of another outlive or leave with either form cleanly.
#include "ComCtrls.h"
#include "ControlFixtures.h"
#include "StdCtrls.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// The base builds Form first, so Pages can be added to it in a member initialiser, and the
// constructor then fills Pages.
struct PagesFixture : FormFixture {
    TPageControl* Pages = Add<TPageControl>(8, 8, 300, 200);
    // In order of creation, which is not the page order once a sheet's page index is changed. A
    // test that frees a sheet must take it out before calling Shown.
    std::vector<TTabSheet*> Sheets;
    std::vector<String> Events;
    // The answer OnChanging gives; false refuses the change.
    bool Allow = true;

    PagesFixture()
    {
        for (const char16_t* caption : {u"Text", u"Format", u"Highlight"}) {
            // The form owns the sheet and the page control only holds it, so freeing the page
            // control does not free the sheet.
            auto* sheet = new TTabSheet(Form.get());
            sheet->SetCaption(QString::fromUtf16(caption));
            sheet->SetPageControl(Pages);
            Sheets.push_back(sheet);
        }
        // Set after the sheets are added, so building the pages leaves nothing in Events. The
        // index is read before the change here and after it in OnChange: a click from the first
        // tab to the second gives "changing 0", then "change 1".
        Pages->OnChanging = [this](TObject*, bool& allow) {
            Events.push_back(u"changing %1"_qs.arg(Pages->GetActivePageIndex()));
            allow = Allow;
        };
        Pages->OnChange = [this](TObject*) { Events.push_back(u"change %1"_qs.arg(Pages->GetActivePageIndex())); };
        ShowForm();
    }
    QTabBar* Bar() const { return Pages->Widget()->findChild<QTabBar*>(); }
    TPoint TabCentre(Integer Tab) const
    {
        // tabRect is relative to the tab bar; adding the bar's position turns it into the page
        // control's coordinates, which the driver's clicks use.
        const QRect r = Bar()->tabRect(Tab).translated(Bar()->pos());
        return TPoint(r.center().x(), r.center().y());
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        // Both the control's state and the widget's must agree. A sheet may have no widget yet, so
        // that is tested before isVisible.
        for (TTabSheet* s : Sheets)
            shown.push_back(s->Showing() && s->Widget() && s->Widget()->isVisible());
        return shown;
    }
};

} // namespace

TEST(PageControl, SheetsMakeTheTabsAndOnlyTheActiveOneShows)
{
    PagesFixture f;
    ASSERT_EQ(f.Pages->PageCount(), 3);
    ASSERT_EQ(f.Bar()->count(), 3);
    EXPECT_EQ(f.Bar()->tabText(1), u"Format"_qs);
    EXPECT_EQ(f.Pages->GetActivePage(), f.Sheets[0]) << "the first sheet added is active";
    EXPECT_EQ(f.Shown(), (std::vector<bool>{true, false, false}));

    const TRect display = f.Pages->DisplayRect();
    EXPECT_GT(display.Top, 10) << "the display area lies below the tabs";
    EXPECT_EQ(f.Sheets[2]->GetBoundsRect(), display);

    f.Pages->SetActivePage(f.Sheets[2]);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(f.Bar()->currentIndex(), 2);
    EXPECT_TRUE(f.Events.empty()) << "a change in code fires no events";

    f.Sheets[1]->SetCaption(u"Display format"_qs);
    EXPECT_EQ(f.Bar()->tabText(1), u"Display format"_qs);
    // The active sheet moves from last to first and stays active, so the active index becomes 0
    // while Sheets[0] is now the second page.
    f.Sheets[2]->SetPageIndex(0);
    EXPECT_EQ(f.Bar()->tabText(0), u"Highlight"_qs);
    EXPECT_EQ(f.Pages->GetActivePageIndex(), 0);

    f.Pages->SetBounds(8, 8, 400, 260);
    EXPECT_EQ(f.Sheets[0]->GetBoundsRect(), f.Pages->DisplayRect()) << "sheets follow the control's size";
}

TEST(PageControl, AClickOnATabAsksChangingThenChanges)
{
    PagesFixture f;
    EXPECT_EQ(f.Pages->IndexOfTabAt(f.TabCentre(1).X, f.TabCentre(1).Y), 1);
    f.Driver.Click(f.Pages, f.TabCentre(1));
    EXPECT_EQ(f.Pages->GetActivePage(), f.Sheets[1]);
    EXPECT_EQ(f.Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(f.Events, (std::vector<String>{u"changing 0"_qs, u"change 1"_qs}));

    f.Events.clear();
    // The refusal comes after "changing" is recorded, so that event is still expected, but no
    // "change" may follow it.
    f.Allow = false;
    f.Driver.Click(f.Pages, f.TabCentre(2));
    EXPECT_EQ(f.Pages->GetActivePage(), f.Sheets[1]) << "a refused change keeps the page";
    EXPECT_EQ(f.Bar()->currentIndex(), 1);
    EXPECT_EQ(f.Events, (std::vector<String>{u"changing 1"_qs}));
}

TEST(PageControl, FreeingTheActiveSheetActivatesItsNeighbour)
{
    PagesFixture f;
    f.Pages->SetActivePageIndex(2);
    delete f.Sheets[2];
    // The pointer is dead after the delete, and Shown would read through it.
    f.Sheets.pop_back();
    EXPECT_EQ(f.Pages->PageCount(), 2);
    EXPECT_EQ(f.Bar()->count(), 2);
    EXPECT_EQ(f.Pages->GetActivePage(), f.Sheets[1]);
    EXPECT_EQ(f.Shown(), (std::vector<bool>{false, true}));

    // Takes the sheet off the page control without freeing it, so its index can still be asked
    // for: -1, as it is on no page.
    f.Sheets[0]->SetPageControl(nullptr);
    EXPECT_EQ(f.Pages->PageCount(), 1);
    EXPECT_EQ(f.Sheets[0]->GetPageIndex(), -1);
    delete f.Pages;
    EXPECT_EQ(f.Sheets[1]->GetPageControl(), nullptr) << "a freed page control lets its sheets go";
}

namespace {

// A dialog whose group box (with an edit and a check box) is moved onto a
// sheet of another form, as an editor embedded in a tabbed dialog.
struct EmbedFixture : PagesFixture {
    // Owns the box, the edit and the check box throughout. Moving them changes their parent, not
    // their owner, so each form can be freed before the other.
    std::unique_ptr<TForm> Source{new TForm(nullptr)};
    TGroupBox* Box = nullptr;
    TEdit* Edit = nullptr;
    TCheckBox* Check = nullptr;

    EmbedFixture()
    {
        Box = new TGroupBox(Source.get());
        Box->SetParent(Source.get());
        Box->SetBounds(4, 4, 200, 100);
        Edit = new TEdit(Source.get());
        Edit->SetParent(Box);
        Edit->SetBounds(8, 20, 120, 21);
        Check = new TCheckBox(Source.get());
        Check->SetParent(Box);
        Check->SetBounds(8, 50, 120, 17);
        Check->SetCaption(u"Bold"_qs);
        // Gives the source form its window before the move, so the box leaves a form that already
        // has one.
        Source->HandleNeeded();

        // Only the box gets a new parent; the edit and the check box go along as its children.
        Box->SetParent(Sheets[1]);
        Edit->SetText(u"%2.2n"_qs);
        Pages->SetActivePage(Sheets[1]);
        Driver.ProcessEvents();
    }
};

} // namespace

TEST(PageControl, MovedControlsWorkOnTheSheetAndLeaveWithTheirOwner)
{
    EmbedFixture f;
    ASSERT_EQ(f.Sheets[1]->ControlCount(), 1);
    EXPECT_EQ(f.Source->ControlCount(), 0);
    ASSERT_TRUE(f.Edit->Widget());
    EXPECT_TRUE(f.Edit->Widget()->isVisible());
    EXPECT_EQ(f.Edit->Widget()->window(), f.Form->Widget()->window()) << "the edit lives in the tabbed form";

    f.Driver.Click(f.Check, TPoint(5, 8));
    EXPECT_TRUE(f.Check->GetChecked());
    f.Edit->SetFocus();
    // With all the text selected, typing replaces "%2.2n" instead of adding to it.
    f.Edit->SelectAll();
    f.Driver.TypeText(u"%g"_qs);
    EXPECT_EQ(f.Edit->GetText(), u"%g"_qs);

    // The source form goes first: it frees the controls it owns, which
    // leave the sheet; the tabbed form goes on working.
    f.Source.reset();
    EXPECT_EQ(f.Sheets[1]->ControlCount(), 0);
    // Changing the page shows that the page control still works after its sheet has lost the
    // controls.
    f.Driver.Click(f.Pages, f.TabCentre(0));
    EXPECT_EQ(f.Pages->GetActivePageIndex(), 0);
    // Box, Edit and Check were freed with the source form, so this must not reach them again.
    f.Form.reset();
}

TEST(PageControl, TheTabbedFormFreedFirstLeavesTheMovedControlsToTheirOwner)
{
    EmbedFixture f;
    f.Form.reset();
    // The box has lost its parent but not its owner, so it can still be read here, until the
    // source form goes.
    EXPECT_EQ(f.Box->GetParent(), nullptr);
    EXPECT_EQ(f.Edit->GetText(), u"%2.2n"_qs) << "the controls are still the source form's";
    f.Source.reset();
}
