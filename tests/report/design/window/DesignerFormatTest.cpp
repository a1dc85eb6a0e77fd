// The designer's formatting toolbars, scale box, units and status bar, and
// the command state computed from the selection.
#include "DesignerFixture.h"
#include "zmoCtrls.h"
#include "zmoDMPClass.h"
#include "zmoDesgnCtrls.h"
#include "zmoDesgnWorkspace.h"
#include "zmoDesignerFormat.h"
#include "zmoDesignerStatus.h"
#include "zmoRes.h"

#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

#include <set>

#include <gtest/gtest.h>

namespace {

// Builds a small report, opens the designer form on it through Design, and checks that the form's
// controls and the report's objects stay in step. A test picks objects by the names set in SetUp,
// sets a control, calls its handler, and then reads the result from the object, the toolbar, the
// ruler or the status bar. Select and Memo share those names with the test tables, so renaming an
// object in SetUp breaks the lookups. Tests that check plain state rather than a click call the
// form's own update methods directly.
class DesignerFormat : public DesignerFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the page and everything on it are then built into
        // whatever report Report holds.
        DesignerFixture::SetUp();
        Page = new TzmoReportPage(Report.get());
        Page->SetName(QStringLiteral("Page1"));
        Page->SetDefaults();
        Page->SetSizeAndDimensions(256, 210, 297);
        auto* band = new TzmoMasterData(Page);
        band->SetName(QStringLiteral("MasterData1"));
        band->SetBounds(0, 40, 700, 60);
        // Both memos get identical properties, so after one command any difference between them
        // comes from the restriction put on Locked alone.
        for (const char* name : {"Title", "Locked"}) {
            auto* memo = new TzmoMemoView(band);
            memo->SetName(QString::fromLatin1(name));
            // The odd left of 13 and the height of 0 are used by the fit-to-grid case: neither
            // lies on a grid step that the command would leave alone.
            memo->SetBounds(13, 45, 100, 0);
            memo->GetFont()->SetName(QStringLiteral("Arial"));
            memo->SetStyle(QStringLiteral("Heading"));
            memo->SetText(QStringLiteral("合计"));
        }
        Report->FindObject(QStringLiteral("Locked"))->SetRestrictions({rfDontModify});
        // Shape1 gives the tests a selected object that is not a memo, to be mixed with Title or
        // selected alone.
        auto* shape = new TzmoShapeView(band);
        shape->SetName(QStringLiteral("Shape1"));
        shape->SetBounds(200, 45, 50, 20);
        // The style gets its name after the memos already refer to it, so they are linked by the
        // name "Heading" and not by the style object.
        auto* style = Report->Styles()->Add();
        style->SetName(QStringLiteral("Heading"));
    }
    // Replaces the selection and then calls SelectionChanged once, when the list is complete, so
    // that the toolbars show the final selection and not a partial one.
    static void Select(TzmoDesignerForm& Form, std::initializer_list<const char*> Names)
    {
        Form.SelectedObjects()->Clear();
        for (const char* name : Names)
            Form.SelectedObjects()->Add(Form.Report->FindObject(QString::fromLatin1(name)));
        Form.SelectionChanged(nullptr);
    }
    // Looks the memo up in the current Report on each call, so it still finds the right object
    // after a test has replaced the report. A pointer kept from before the replacement would be
    // stale.
    TzmoMemoView* Memo(const char* Name) { return ObjectCast<TzmoMemoView>(Report->FindObject(QString::fromLatin1(Name))); }

    TzmoReportPage* Page = nullptr;
};

} // namespace

// Runs each toolbar command on a mixed selection in a fresh report. The same predicate must hold
// for Title and fail for Locked, which shows both that the command works and that the restriction
// stops it.
TEST_F(DesignerFormat, EachTagFormatsTheSelectionButNotLockedObjects)
{
    struct Case {
        const char* Name;
        std::function<void(TzmoDesignerForm&)> Press; // sets the control and calls the handler
        // Must be false for a memo as SetUp leaves it. Otherwise the check on Locked would fail
        // even when the command had skipped it.
        std::function<bool(TzmoMemoView*)> Changed;
        // Tells whether Title still names its style afterwards. In this table the font and frame
        // commands clear the name, while alignment, grid and rotation keep it.
        bool StyleKept;
    } cases[] = {
        {"font name",
         [](TzmoDesignerForm& f) {
             f.FontNameCB->SetText(QStringLiteral("Courier New"));
             f.ToolButtonClick(f.FontNameCB);
         },
         [](TzmoMemoView* m) { return m->GetFont()->GetName() == QStringLiteral("Courier New"); }, false},
        {"bold",
         [](TzmoDesignerForm& f) {
             f.BoldB->SetDown(true);
             f.ToolButtonClick(f.BoldB);
         },
         [](TzmoMemoView* m) { return m->GetFont()->GetStyle().Contains(fsBold); }, false},
        {"align center",
         [](TzmoDesignerForm& f) {
             f.TextAlignCenterB->SetDown(true);
             f.ToolButtonClick(f.TextAlignCenterB);
         },
         [](TzmoMemoView* m) { return m->HAlign == haCenter; }, true},
        {"no vertical button down: bottom",
         [](TzmoDesignerForm& f) {
             // The bottom button itself is not set down here: with top and middle both released,
             // the handler has to settle on bottom.
             f.TextAlignTopB->SetDown(false);
             f.TextAlignMiddleB->SetDown(false);
             f.ToolButtonClick(f.TextAlignBottomB);
         },
         [](TzmoMemoView* m) { return m->VAlign == vaBottom; }, true},
        {"bottom line",
         [](TzmoDesignerForm& f) {
             f.FrameBottomB->SetDown(true);
             f.ToolButtonClick(f.FrameBottomB);
         },
         [](TzmoMemoView* m) { return m->GetFrame()->GetTyp() == TzmoFrameTypes{ftBottom}; }, false},
        {"frame width with a comma",
         [](TzmoDesignerForm& f) {
             // This case and the next pin both decimal signs, so "1,5" gives 1.5 and "2.5" gives
             // 2.5 whatever separator the system uses.
             f.FrameWidthCB->SetText(QStringLiteral("1,5"));
             f.ToolButtonClick(f.FrameWidthCB);
         },
         [](TzmoMemoView* m) { return m->GetFrame()->GetWidth() == 1.5; }, false},
        {"frame width with a point",
         [](TzmoDesignerForm& f) {
             f.FrameWidthCB->SetText(QStringLiteral("2.5"));
             f.ToolButtonClick(f.FrameWidthCB);
         },
         [](TzmoMemoView* m) { return m->GetFrame()->GetWidth() == 2.5; }, false},
        {"fit to grid, a zero height takes one step",
         [](TzmoDesignerForm& f) { f.ToolButtonClick(f.SetToGridB); },
         [](TzmoMemoView* m) {
             // One step is 0.1 × 37.7953 = 3.77953 pixels. A left of 13 is 3.44 steps and goes to
             // 3 steps, 11.33859; a height of 0 would round to nothing, so it becomes one whole
             // step.
             const Extended step = 0.1 * 37.7953;
             return std::abs(m->GetHeight() - step) < 1e-9 && std::abs(m->GetLeft() - 3 * step) < 1e-9;
         },
         true},
        {"rotation",
         [](TzmoDesignerForm& f) { f.ToolButtonClick(f.Formatting()->RotationMenu()->GetItems()->Items(2)); },
         [](TzmoMemoView* m) { return m->GetRotation() == 90; }, true},
    };
    for (const Case& c : cases) {
        // The test framework has already run SetUp once before the body. Each case needs its own
        // report, since formatting or a cleared style left by one case would decide the result of
        // the next; the new report must be in place before SetUp fills it.
        Report = std::make_unique<TzmoReport>(nullptr);
        SetUp();
        Design([&](TzmoDesignerForm& Form) {
            // The shape is selected too, so a handler has to get past an object that is not a memo
            // and still format Title.
            Select(Form, {"Title", "Locked", "Shape1"});
            c.Press(Form);
            EXPECT_TRUE(c.Changed(Memo("Title"))) << c.Name;
            EXPECT_FALSE(c.Changed(Memo("Locked"))) << c.Name << ": a locked memo keeps its format";
            EXPECT_EQ(Memo("Title")->GetStyle().isEmpty(), !c.StyleKept) << c.Name;
            EXPECT_TRUE(Form.GetModified()) << c.Name;
        });
    }
}

namespace {

// The selector that a button's click dropped down.
template <class Selector>
Selector* DroppedSelector()
{
    // Goes from the highest index down and takes the first popup form it meets. The result is null
    // when there is none, or when its first control is of another class, so callers assert before
    // using it.
    for (Integer i = Screen->FormCount() - 1; i >= 0; --i)
        if (auto* popup = ObjectCast<TzmoPopupForm>(Screen->Forms(i)))
            return ObjectCast<Selector>(popup->Controls(0));
    return nullptr;
}

} // namespace

// Clicks each drop-down button, checks the colour its selector opens with, and then applies
// another one. The table holds pointers to the form's button members and plain functions to read
// and write the property, so one loop serves font, frame and fill.
TEST_F(DesignerFormat, SelectorsStartFromTheFirstViewAndApplyTheirChoice)
{
    struct Case {
        const char* Name;
        TToolButton* TzmoDesignerForm::*Button;
        TColor (*Read)(TzmoMemoView*);
        void (*Write)(TzmoMemoView*, TColor);
    } cases[] = {
        {"font colour", &TzmoDesignerForm::FontColorB, [](TzmoMemoView* m) { return m->GetFont()->GetColor(); },
         [](TzmoMemoView* m, TColor c) { m->GetFont()->SetColor(c); }},
        {"frame colour", &TzmoDesignerForm::FrameColorB, [](TzmoMemoView* m) { return m->GetFrame()->GetColor(); },
         [](TzmoMemoView* m, TColor c) { m->GetFrame()->SetColor(c); }},
        {"fill colour", &TzmoDesignerForm::FillColorB, [](TzmoMemoView* m) { return m->GetColor(); },
         [](TzmoMemoView* m, TColor c) { m->SetColor(c); }},
    };
    Design([&](TzmoDesignerForm& Form) {
        Select(Form, {"Title", "Locked"});
        for (const Case& c : cases) {
            // Blue is written straight to the first selected memo before the click, so a selector
            // that opens with blue must have read it from that memo.
            c.Write(Memo("Title"), clBlue);
            (Form.*c.Button)->Click();
            auto* selector = DroppedSelector<TzmoColorSelector>();
            ASSERT_TRUE(selector) << c.Name;
            EXPECT_EQ(selector->GetColor(), clBlue) << c.Name;
            selector->SetColor(clRed);
            // Setting the colour is followed by calling the event by hand, which stands for the
            // user's choice and carries it to the selection.
            selector->OnColorChanged(selector);
            EXPECT_EQ(c.Read(Memo("Title")), clRed) << c.Name;
            EXPECT_NE(c.Read(Memo("Locked")), clRed) << c.Name;
            // The popup is deleted before the next pass so that DroppedSelector cannot find it
            // again; the selector goes with its form and must not be used after this.
            delete selector->GetPopupForm();
        }
        // The line style button works the same way but drops a selector of another class, so it is
        // checked outside the colour table.
        Form.FrameStyleB->Click();
        auto* styles = DroppedSelector<TzmoLineSelector>();
        ASSERT_TRUE(styles);
        styles->SetStyle(fsDouble);
        styles->OnStyleChanged(styles);
        EXPECT_EQ(Memo("Title")->GetFrame()->GetStyle(), fsDouble);
        delete styles->GetPopupForm();
    });
}

// The text has to be converted before the first object is touched. If conversion happened inside
// the loop over the selection, or the modified flag were set earlier, a failure would leave the
// report half changed or wrongly marked.
TEST_F(DesignerFormat, ABadNumberChangesNoObject)
{
    Design([&](TzmoDesignerForm& Form) {
        Select(Form, {"Title", "Shape1"});
        Form.FontSizeCB->SetText(QStringLiteral("12x"));
        EXPECT_THROW(Form.ToolButtonClick(Form.FontSizeCB), EConvertError);
        // SetUp sets only the font's name, so 10 is the size the memo started with.
        EXPECT_EQ(Memo("Title")->GetFont()->GetSize(), 10);
        EXPECT_FALSE(Form.GetModified());
    });
}

TEST_F(DesignerFormat, DotMatrixStyleEntriesSetAndClearTheirBit)
{
    // The dot matrix page is added beside the ordinary one, and its memo is selected by pointer.
    auto* page = new TzmoDMPPage(Report.get());
    auto* memo = new TzmoDMPMemoView(page);
    memo->SetName(QStringLiteral("DMPMemo"));
    Design([&](TzmoDesignerForm& Form) {
        Form.SelectedObjects()->Clear();
        Form.SelectedObjects()->Add(memo);
        Form.SelectionChanged(nullptr);
        TMenuItem* entries = Form.Formatting()->DMPFontMenu()->GetItems();
        QStringList captions;
        for (Integer i = 0; i < entries->Count(); ++i)
            captions << entries->Items(i)->GetCaption();
        // The order of the captions is checked first because the entry below is picked by its
        // index: counting from 0, Condensed is item 5.
        EXPECT_EQ(captions, QStringList({"Bold", "Italic", "Underline", "SuperScript", "SubScript", "Condensed", "Wide",
                                         "12 cpi", "15 cpi"}));
        TMenuItem* condensed = entries->Items(5);
        Form.ToolButtonClick(condensed);
        EXPECT_EQ(memo->GetFontStyle(), TzmoDMPFontStyles{fsxCondensed});
        EXPECT_TRUE(condensed->GetChecked()) << "the entries follow the memo";
        // A second click on the same entry removes the bit again and leaves the empty set, so the
        // entry acts as a toggle.
        Form.ToolButtonClick(condensed);
        EXPECT_EQ(memo->GetFontStyle(), TzmoDMPFontStyles{});
    });
}

// Compares the enabled state of one button per command group, and the third status panel, with the
// kind of objects selected. A mixed selection enables what its memo allows, though the shape alone
// would not; the page takes font, lines and fill but can be neither aligned nor deleted.
TEST_F(DesignerFormat, CommandStateFollowsTheSelection)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Selection;
        bool Font, Align, Lines, Fill, Delete;
        // The expected start of the panel text, where an empty string means that the panel must be
        // empty.
        const char* Panel;
    } cases[] = {
        {"nothing", {}, false, false, false, false, false, ""},
        {"one memo", {"Title"}, true, true, true, true, true, "Title: 合计"},
        {"a memo and a shape", {"Title", "Shape1"}, true, true, true, true, true, ""},
        {"a shape", {"Shape1"}, false, false, false, true, true, "Shape1"},
        {"the page", {"Page1"}, true, false, true, true, false, "Page1"},
    };
    Design([&](TzmoDesignerForm& Form) {
        for (const Case& c : cases) {
            Form.SelectedObjects()->Clear();
            for (const char* name : c.Selection)
                Form.SelectedObjects()->Add(Report->FindObject(QString::fromLatin1(name)));
            // UpdateControls is called without SelectionChanged, so the enabled states and the
            // panel text must come from this call alone.
            Form.UpdateControls();
            EXPECT_EQ(Form.BoldB->GetEnabled(), c.Font) << c.Name;
            EXPECT_EQ(Form.TextAlignLeftB->GetEnabled(), c.Align) << c.Name;
            EXPECT_EQ(Form.FrameTopB->GetEnabled(), c.Lines) << c.Name;
            EXPECT_EQ(Form.FillColorB->GetEnabled(), c.Fill) << c.Name;
            EXPECT_EQ(static_cast<TCustomAction*>(Form.FindComponent(QStringLiteral("DeleteCmd")))->GetEnabled(),
                      c.Delete)
                << c.Name;
            const String panel = Form.StatusBar->GetPanels()->Items(2)->GetText();
            // Only the beginning is compared, and the length is taken after decoding: "Title: 合计"
            // is 9 characters but 13 bytes in UTF-8.
            EXPECT_EQ(panel.left(int(QString::fromUtf8(c.Panel).size())), QString::fromUtf8(c.Panel)) << c.Name;
            // Needed because an empty prefix matches every text, so the check above would pass for
            // a panel that should be empty but is not.
            EXPECT_EQ(panel.isEmpty(), QString::fromUtf8(c.Panel).isEmpty()) << c.Name;
        }
        Select(Form, {"Title"});
        EXPECT_EQ(Form.FontNameCB->GetText(), QStringLiteral("Arial"));
        EXPECT_TRUE(Form.TextAlignLeftB->GetDown());
        EXPECT_EQ(Form.StyleCB->GetText(), QStringLiteral("Heading"));
        // The button is pressed by hand so that the next selection has something to release; if it
        // were already up, the check would prove nothing.
        Form.BoldB->SetDown(true);
        Select(Form, {"Title", "Shape1"});
        EXPECT_FALSE(Form.BoldB->GetDown()) << "released for a selection of two";
        EXPECT_TRUE(Form.FontNameCB->GetText().isEmpty());
    });
}

// The controls and the position shown again for the same selection repaint
// no toolbar, status bar or ruler: a control set to the state it has asks
// for no paint.
TEST_F(DesignerFormat, TheSameSelectionShownAgainRepaintsNoToolbarStatusBarOrRuler)
{
    Design([&](TzmoDesignerForm& Form) {
        // Shows one selection, lets its painting finish, then shows the same state again and
        // collects the windows that paint.
        const auto check = [&](std::initializer_list<const char*> Selection) {
            Select(Form, Selection);
            // Paints still pending from the selection are delivered before the hook is set;
            // otherwise they would be counted against the repeated update.
            Driver.ProcessEvents();
            std::set<HWND> painted;
            SetPaintHook([&](HWND Wnd, const std::vector<TRect>&) { painted.insert(Wnd); });
            // The hook refers to the local set, so it has to be removed before the set is
            // destroyed. The guard is declared after the set and therefore runs first, on every
            // way out of the lambda.
            const auto unhook = qScopeGuard([] { SetPaintHook(nullptr); });
            Form.UpdateControls();
            const TzmoDesignerStatus* status = Form.Status();
            // The status object is given back the very texts it holds, and the rulers below their
            // own positions, so nothing on screen has a reason to change.
            Form.Status()->ShowPosition(status->PositionText(), status->SizeText(), status->ScaleText());
            for (TzmoRuler* ruler : {Form.TopRuler, Form.LeftRuler})
                ruler->SetPosition(ruler->GetPosition());
            // Paint requests are delivered through the event loop, so without this the set could
            // be empty merely because no paint had run yet.
            Driver.ProcessEvents();
            for (TWinControl* bar :
                 std::initializer_list<TWinControl*>{Form.StandardTB, Form.TextTB, Form.FrameTB, Form.AlignTB,
                                                     Form.ObjectsTB1, Form.StatusBar, Form.TopRuler, Form.LeftRuler})
                EXPECT_FALSE(painted.count(bar->GetHandle())) << bar->GetName().toStdString();
        };
        check({"Title"});
        check({"Shape1"});
        check({"Title", "Shape1"});
    });
}

TEST_F(DesignerFormat, ScaleBoxClampsAndFitsThePage)
{
    Design([&](TzmoDesignerForm& Form) {
        struct Case {
            String Text;
            // The scale is a factor, not a percentage: "150" gives 1.5, with or without the
            // percent sign. "2500 %" stops at 20, and "0%" gives 1 instead of a scale of zero.
            Extended Scale;
        } cases[] = {{QStringLiteral("0%"), 1}, {QStringLiteral("2500 %"), 20}, {QStringLiteral("150"), 1.5}};
        for (const Case& c : cases) {
            Form.ScaleCB->SetText(c.Text);
            Form.ScaleCBClick();
            EXPECT_EQ(Form.Scale, c.Scale) << c.Text.toStdString();
        }
        // With the sign and blanks removed no number is left, so the scale stays at 1.5 from the
        // last row of the table. That row must remain last for this check to hold.
        Form.ScaleCB->SetText(QStringLiteral(" % "));
        Form.ScaleCBClick();
        EXPECT_EQ(Form.Scale, 1.5) << "an empty text changes nothing";

        // Alignment is switched off so that the width set next stays as given. The page is 210 mm,
        // or 793.7 pixels at 3.77953 per millimetre; a box of 834 leaves 794 for it, and the tiny
        // excess must still give a scale of exactly 1.
        Form.ScrollBox->SetAlign(alNone);
        Form.ScrollBox->SetWidth(834);
        Form.ScaleCB->SetItemIndex(6);
        Form.ScaleCBClick();
        EXPECT_EQ(Form.Scale, 1) << "page width: 794 of 793.7 pixels";
    });
}

TEST_F(DesignerFormat, UnitsConvertAndCycleOnTheStatusBar)
{
    Design([&](TzmoDesignerForm& Form) {
        struct Case {
            Integer Units;
            // Lengths on the report side are in millimetres: 25.4 of them are 2.54 cm, 1 inch, 96
            // pixels or 10 character cells. Going back, 25.4 cells count as 25 whole ones, so
            // across they give 25 × 9.6 / 3.77953 = 63.5 mm and down, with cells 17 high, about
            // 112.4 mm.
            Extended To, FromH, FromV;
        } cases[] = {
            {0, 2.54, 254, 254}, {1, 1, 645.16, 645.16}, {2, 96, 25.4 * 25.4 / 96, 25.4 * 25.4 / 96},
            {3, 10, 25 * 9.6 / 3.77953, 25 * 17 / 3.77953},
        };
        for (const Case& c : cases) {
            Form.SetUnits(c.Units);
            EXPECT_NEAR(Form.ToUnits(25.4, true), c.To, 1e-9) << c.Units;
            EXPECT_NEAR(Form.FromUnits(25.4, true), c.FromH, 1e-9) << c.Units;
            EXPECT_NEAR(Form.FromUnits(25.4, false), c.FromV, 1e-9) << c.Units;
        }
        Form.SetUnits(0);
        const TRect units = Form.StatusBar->PanelRect(0);
        // Starting from 0, each double-click on the first panel moves one step and the third
        // returns to 0; units 3 are not part of this round.
        for (const Integer expected : {1, 2, 0}) {
            Driver.DoubleClick(Form.StatusBar, TPoint(units.Left + 5, units.Top + 5));
            EXPECT_EQ(Form.CurrentUnits, expected);
            EXPECT_EQ(Form.Units, expected);
        }
        EXPECT_EQ(Form.StatusBar->GetPanels()->Items(0)->GetText(), zmoResources()->Get(QStringLiteral("dsCm")));
        // The units are 0 at this point, so a click that still advanced them would show up as 1.
        Form.Workspace()->SetGridType(3);
        Driver.DoubleClick(Form.StatusBar, TPoint(units.Left + 5, units.Top + 5));
        EXPECT_EQ(Form.CurrentUnits, 0) << "a dialog grid keeps its units";
    });
}

TEST_F(DesignerFormat, PositionTextsInTheCurrentUnits)
{
    Design([&](TzmoDesignerForm& Form) {
        // Builds the expected pair with the decimal separator of the running system, so the table
        // can be written with points.
        const auto texts = [](const char* A, const char* B) {
            return QString::fromLatin1(A).replace(u'.', FormatSettings.DecimalSeparator) + QStringLiteral("; ") +
                   QString::fromLatin1(B).replace(u'.', FormatSettings.DecimalSeparator);
        };
        // The rulers mark Left and Top in their units, as the texts show them.
        struct Case {
            Integer Units;
            const char* Selected;
            TzmoPositionRect Rect;
            String Position, Size;
            Extended RulerLeft, RulerTop;
        } cases[] = {
            {2, "Title", {10, 20, 30, 40}, texts("10.00", "20.00"), texts("30.00", "40.00"), 10, 20},
            {0, "Title", {75.5906, 37.7953, 37.7953, 18.89765}, texts("2.00", "1.00"), texts("1.00", "0.50"), 2, 1},
            {1, "Title", {96, 48, 192, 96}, texts("1.00", "0.50"), texts("2.00", "1.00"), 1, 0.5},
            {3, "Title", {100, 40, 30, 40}, texts("10.00", "2.00"), texts("3.00", "2.00"), 10, 2},
            {2, "Page1", {10, 20, 30, 40}, texts("10.00", "20.00"), String(), 10, 20},
        };
        for (const Case& c : cases) {
            Select(Form, {c.Selected});
            Form.SetUnits(c.Units);
            // The texts must follow the rectangle passed in, not the object's own bounds: Title
            // still lies at 13, 45 in the report.
            Form.NotifyPosition(c.Rect);
            EXPECT_EQ(Form.Status()->PositionText(), c.Position) << c.Units << c.Selected;
            EXPECT_EQ(Form.Status()->SizeText(), c.Size) << c.Units << c.Selected;
            EXPECT_NEAR(Form.TopRuler->GetPosition(), c.RulerLeft, 1e-9) << "the top ruler marks the left edge";
            EXPECT_NEAR(Form.LeftRuler->GetPosition(), c.RulerTop, 1e-9) << c.Units;
            EXPECT_EQ(Form.TopRuler->GetSize(), 0) << "its white strip stays the page's";
        }
        // The last row leaves units 2 in force, which is why the panel names pixels.
        EXPECT_EQ(Form.StatusBar->GetPanels()->Items(0)->GetText(), zmoResources()->Get(QStringLiteral("dsPix")));

        // With no page set, the same call must ignore its rectangle and show the code editor's
        // caret instead, line first and then column.
        Form.SetPage(nullptr);
        Form.NotifyPosition({10, 20, 30, 40});
        EXPECT_EQ(Form.Status()->PositionText(), QStringLiteral("%1; %2").arg(Form.CodeEditor()->GetCaretPos().Y).arg(
                                         Form.CodeEditor()->GetCaretPos().X))
            << "the code page shows the caret's line and column";
        EXPECT_TRUE(Form.Status()->SizeText().isEmpty());
    });
}

TEST_F(DesignerFormat, ToolbarsMenuShowsAndTogglesTheWindows)
{
    Design([&](TzmoDesignerForm& Form) {
        // The cast is unchecked, so the name given must belong to an action; the next helper has
        // the same rule for menu items.
        const auto action = [&](const char* Name) {
            return static_cast<TCustomAction*>(Form.FindComponent(QString::fromLatin1(Name)));
        };
        const auto item = [&](const char* Name) {
            return static_cast<TMenuItem*>(Form.FindComponent(QString::fromLatin1(Name)));
        };
        // Hidden before any menu opens, so the first opening has to show one toolbar as visible
        // and another as hidden.
        Form.AlignTB->SetVisible(false);
        // View, then its Toolbars submenu, opened as the menu bar opens them.
        QMenu* view = nullptr;
        // A menu's entry on the bar carries its item's command number as data, and that number is
        // how View is found here, whatever its caption says.
        for (QAction* a : Form.Widget()->findChild<QMenuBar*>()->actions())
            if (a->data().toLongLong() == item("ViewMenu")->GetCommand())
                view = a->menu();
        ASSERT_TRUE(view);
        emit view->aboutToShow();
        QMenu* toolbars = MenuItemAction(*view, item("ToolbarsMI"))->menu();
        // The submenu gets its own signal, after View's, and its check marks are read only then.
        emit toolbars->aboutToShow();
        EXPECT_TRUE(MenuItemAction(*toolbars, item("TextMI"))->isChecked()) << "marked at the first opening";
        EXPECT_FALSE(MenuItemAction(*toolbars, item("AlignmentMI"))->isChecked());
        EXPECT_TRUE(action("TextTBCmd")->GetChecked());
        EXPECT_FALSE(action("AlignTBCmd")->GetChecked());
        // Executing either action flips its toolbar: the visible one is hidden and the hidden one
        // comes back.
        action("TextTBCmd")->Execute();
        EXPECT_FALSE(Form.TextTB->GetVisible());
        action("AlignTBCmd")->Execute();
        EXPECT_TRUE(Form.AlignTB->GetVisible());
        EXPECT_EQ(action("InspectorTBCmd")->GetShortCut(), ShortCut(VK_F11, {}));

        EXPECT_TRUE(action("ShowRulersCmd")->GetChecked());
        action("ShowRulersCmd")->Execute();
        // Both the ruler window and the form's ShowRulers flag must change, so the setting and the
        // screen cannot drift apart.
        EXPECT_FALSE(Form.LeftRuler->GetVisible());
        EXPECT_FALSE(Form.ShowRulers);
    });
}
