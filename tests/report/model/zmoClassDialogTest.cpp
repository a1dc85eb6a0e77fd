/*
 * Drives the dialog page and dialog control classes against a scripted GUI and checks that what is
 * set on the report object arrives at the platform window behind it, and the other way round for
 * dragging and closing. The tests create the GUI driver before the report, then build a page on
 * the report and controls on the page. Code given to OnModal runs while ShowModal is waiting, so
 * expectations inside it see the live form and those after the call see the result. One test also
 * lets the report's script open the dialog and answer its events.
 */
#include "zmoClassDialog.h"

#include "GuiDriver.h"
#include "fakes/ReportFakes.h"
#include "kv_iinterpreter.h"
#include "StdCtrls.h"
#include "zmoReportLibrary.h"
#include "zmoUtils.h"

#include <gtest/gtest.h>

namespace {

// Dialog controls over two platform controls, as the designer's controls
// derive from the base.
class TzmoTestButtonControl : public TzmoDialogControl {
    // WrapsItsControl expects the name stem TestButton for this class, which is the class name
    // without Tzmo in front and Control at the end, so renaming the class breaks that test.
    T_CLASS(TzmoTestButtonControl, TzmoDialogControl)
public:
    explicit TzmoTestButtonControl(TComponent* AOwner) : TzmoDialogControl(AOwner)
    {
        auto* button = new TButton(nullptr);
        button->SetCaption(QStringLiteral("OK"));
        // The button is created without an owner and handed over here; from then on the tests
        // reach it through Control().
        SetControl(button);
    }
};

class TzmoTestEditControl : public TzmoDialogControl {
    T_CLASS(TzmoTestEditControl, TzmoDialogControl)
public:
    explicit TzmoTestEditControl(TComponent* AOwner) : TzmoDialogControl(AOwner) { SetControl(new TEdit(nullptr)); }
};

// A non-windowed control that paints a red cross on yellow.
class TCrossControl : public TGraphicControl {
    T_CLASS(TCrossControl, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;

protected:
    // Fills the whole area first and draws the line over it, so the order matters. The line is
    // horizontal at half the height by integer division: with the height of 11 used below it runs
    // on row 5.
    void Paint() override
    {
        TCanvas* canvas = GetCanvas();
        canvas->GetBrush()->SetColor(clYellow);
        canvas->FillRect(Rect(0, 0, GetWidth(), GetHeight()));
        canvas->GetPen()->SetColor(clRed);
        canvas->MoveTo(0, GetHeight() / 2);
        canvas->LineTo(GetWidth(), GetHeight() / 2);
    }
};

class TzmoTestCrossControl : public TzmoDialogControl {
    T_CLASS(TzmoTestCrossControl, TzmoDialogControl)
public:
    explicit TzmoTestCrossControl(TComponent* AOwner) : TzmoDialogControl(AOwner)
    {
        SetControl(new TCrossControl(nullptr));
    }
};

std::unique_ptr<TzmoReport> NewReport()
{
    return std::make_unique<TzmoReport>(nullptr);
}

} // namespace

// The page holds the values and the form mirrors them. The test first reads the state straight
// after construction, then changes the page and expects the form to follow without any further
// call.
TEST(DialogPage, WindowFollowsThePage)
{
    TGuiDriver driver;
    auto report = NewReport();
    auto* page = new TzmoDialogPage(report.get());
    TzmoDialogForm* form = page->Form();
    EXPECT_FALSE(form->LockedAccess);
    EXPECT_EQ(form->GetLeft(), 200); // the form's own settings
    EXPECT_EQ(form->GetClientWidth(), 115);
    EXPECT_TRUE(form->GetKeyPreview());
    EXPECT_EQ(page->GetFont()->GetName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(page->GetFont()->GetSize(), 8);
    EXPECT_EQ(form->GetFont()->GetName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(page->GetColor(), clBtnFace);
    EXPECT_EQ(page->Position, poScreenCenter);

    // The page keeps the fractions while the form gets whole pixels, with position and size
    // rounded one by one: 10.4 becomes 10, 20.6 becomes 21 and 200.6 becomes 201.
    page->SetBounds(10.4, 20.6, 300, 200.6);
    EXPECT_EQ(form->GetBoundsRect(), Bounds(10, 21, 300, 201));
    EXPECT_EQ(page->GetTop(), 20.6);
    page->SetCaption(QStringLiteral(u"选择"));
    page->SetColor(clYellow);
    EXPECT_EQ(form->GetCaption(), QStringLiteral(u"选择"));
    EXPECT_EQ(form->GetColor(), clYellow);
    // Here the font object itself is changed, not a property of the page, so the page has to
    // notice changes inside its font and pass them on.
    page->GetFont()->SetSize(12);
    EXPECT_EQ(form->GetFont()->GetSize(), 12);
}

// The option takes effect when a page is constructed: the page made while it is set has a locked
// form without the usual settings, and the page made after it is cleared has an unlocked one.
TEST(DialogPage, UnattendedReportLocksTheForm)
{
    TGuiDriver driver;
    auto report = NewReport();
    report->GetEngineOptions()->Unattended = true;
    auto* page = new TzmoDialogPage(report.get());
    page->SetTag(5);
    EXPECT_TRUE(page->Form()->LockedAccess);
    EXPECT_NE(page->Form()->GetLeft(), 200); // the platform's defaults
    report->GetEngineOptions()->Unattended = false;
    auto* other = new TzmoDialogPage(report.get());
    EXPECT_FALSE(other->Form()->LockedAccess);
    EXPECT_EQ(other->GetTag(), 0);
}

TEST(DialogPage, ShowModalAsTheProgramOpensIt)
{
    TGuiDriver driver;
    auto report = NewReport();
    auto* page = new TzmoDialogPage(report.get());
    page->SetBounds(40, 50, 320, 240);
    page->Position = poDesigned;
    page->BorderStyle = bsDialog;
    std::vector<Word> keys;
    // Runs inside the ShowModal call below. It captures locals by reference, which works because
    // they outlive that call, and it must set a modal result or close the form for ShowModal to
    // return.
    driver.OnModal([&](TCustomForm& form) {
        EXPECT_EQ(&form, page->Form());
        EXPECT_EQ(form.GetBorderStyle(), bsDialog);
        // The form is an ordinary window while it is modal and has fsStayOnTop once ShowModal has
        // returned, as checked at the end.
        EXPECT_EQ(form.GetFormStyle(), fsNormal);
        // The user drags the window and lets go: the page learns its place.
        driver.DragWindow(&form, 30, 20);
        EXPECT_EQ(page->GetLeft(), 40); // still dragging
        // The page takes over the new position after some time has passed, not during the drag.
        // From 40, 50 a drag by 30, 20 leads to 70, 70.
        driver.Advance(1000);
        EXPECT_EQ(page->GetLeft(), 70);
        // Arrows and Tab go to the dialog, not to the focus order.
        form.OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
        driver.PressKey(VK_TAB);
        driver.PressKey(VK_DOWN);
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(page->ShowModal(), mrOk);
    EXPECT_EQ(page->GetLeft(), 70);
    EXPECT_EQ(page->GetTop(), 70);
    EXPECT_EQ(page->GetWidth(), page->Form()->GetWidth());
    EXPECT_EQ(page->GetHeight(), page->Form()->GetHeight());
    EXPECT_EQ(keys, (std::vector<Word>{VK_TAB, VK_DOWN}));
    EXPECT_EQ(page->Form()->GetFormStyle(), fsStayOnTop);
    EXPECT_EQ(page->GetModalResult(), mrOk);
}

// Follows events from the form through the page to script procedures. The page's event properties
// hold procedure names, the script notes what it receives in Log, and the test compares that log
// as a whole, so the order of events counts too.
TEST(DialogPage, FormEventsRunThePageScriptWhileTheReportRuns)
{
    TGuiDriver driver;
    TFakeServices services;
    kvscriptInitialization();
    InitializeReportLibrary();
    auto report = NewReport();
    auto* page = new TzmoDialogPage(report.get());
    page->SetName(QStringLiteral("Dialog1"));
    auto* edit = new TzmoTestEditControl(page);
    edit->SetName(QStringLiteral("Edit1"));
    edit->SetBounds(10, 10, 100, 24);
    page->OnShow = QStringLiteral("DlgShow");
    page->OnKeyDown = QStringLiteral("DlgKeyDown");
    page->OnKeyPress = QStringLiteral("DlgKeyPress");
    page->OnCloseQuery = QStringLiteral("DlgCloseQuery");
    // The main block opens the dialog and keeps its result in Answer. DlgCloseQuery refuses while
    // Log lacks the word refused and then adds it, so the first attempt to close fails and the
    // second succeeds.
    report->GetScriptText()->SetText(QStringLiteral(
        "var Log: String; Answer: Integer;\r\n"
        "procedure DlgShow(Sender: TObject); begin Log := Log + 'show;' end;\r\n"
        "procedure DlgKeyDown(Sender: TObject; var Key: Word; Shift: Integer);\r\n"
        "begin Log := Log + IntToStr(Key) + ';'; if Key = 40 then Edit1.SetFocus end;\r\n"
        "procedure DlgKeyPress(Sender: TObject; var Key: String); begin if Key = 'x' then Key := '' end;\r\n"
        "procedure DlgCloseQuery(Sender: TObject; var CanClose: Boolean);\r\n"
        "begin CanClose := Pos('refused', Log) > 0; if not CanClose then Log := Log + 'refused;' end;\r\n"
        "begin Answer := Dialog1.ShowModal end."));
    // Done ahead of PrepareScript, because the script calls SetFocus on Edit1, which is an object
    // of this class.
    report->Script()->AddClass(TzmoTestEditControl::StaticClass(), QStringLiteral("TzmoDialogControl"));
    ASSERT_TRUE(report->PrepareScript()) << report->Errors()->GetText().toStdString();
    auto log = [&] { return VarToStr(report->Script()->Find(QStringLiteral("Log"))->GetValue()); };

    driver.OnModal([&](TCustomForm& form) {
        driver.ProcessEvents();
        // Arrows reach the dialog's handler instead of moving the focus.
        driver.PressKey(VK_DOWN);
        // Typing reaches the edit because the handler for key 40 has just focused it. The letters
        // arrive as key codes 65, 88 and 66, then DlgKeyPress empties the x, which leaves ab in
        // the edit.
        driver.TypeText(QStringLiteral("axb"));
        form.Close();
        EXPECT_TRUE(form.GetVisible());
        form.Close();
    });
    // The page calls its script procedures while the engine counts as running. The script is
    // executed directly here, so the test sets the flag itself and clears it afterwards.
    report->Engine()->Running = true;
    report->Script()->Execute();
    report->Engine()->Running = false;
    EXPECT_EQ(log(), QStringLiteral("show;40;65;88;66;refused;"));
    EXPECT_EQ(static_cast<TEdit*>(edit->Control())->GetText(), QStringLiteral("ab"));
    EXPECT_EQ(report->Script()->Find(QStringLiteral("Answer"))->GetValue(), Variant(Integer(mrCancel)));

    // Outside a run the page's procedures stay silent and the form closes.
    driver.OnModal([&](TCustomForm& form) { form.Close(); });
    EXPECT_EQ(page->ShowModal(), mrCancel);
    // The unchanged log is the real proof of silence, since DlgShow would have added another
    // entry. Closing alone would not show it: DlgCloseQuery allows it once the log contains
    // refused.
    EXPECT_EQ(log(), QStringLiteral("show;40;65;88;66;refused;"));
}

TEST(DialogControl, WrapsItsControl)
{
    TGuiDriver driver;
    auto report = NewReport();
    auto* page = new TzmoDialogPage(report.get());
    auto* button = new TzmoTestButtonControl(page);
    EXPECT_EQ(button->NameStem(), QStringLiteral("TestButton"));
    TControl* control = button->Control();
    EXPECT_EQ(control->GetParent(), page->Form());
    // Rounded to whole pixels as for the page: 10.6 becomes 11 and 75.4 becomes 75.
    button->SetBounds(10.6, 20, 75.4, 25);
    EXPECT_EQ(control->GetBoundsRect(), Bounds(11, 20, 75, 25));
    button->SetEnabled(false);
    button->SetHint(QStringLiteral("hint"));
    button->SetVisible(false);
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_EQ(control->GetHint(), QStringLiteral("hint"));
    EXPECT_FALSE(control->GetVisible());
    button->GetFont()->SetName(QStringLiteral("Courier New"));
    EXPECT_EQ(control->GetFont()->GetName(), QStringLiteral("Courier New"));

    // A caption that shows the name follows a rename.
    button->SetName(QStringLiteral("Button1"));
    button->SetCaption(QStringLiteral("Button1"));
    // The caption equals the old name at this moment, so it changes along with it. The later
    // caption Close differs from the name and survives the next rename.
    button->SetName(QStringLiteral("OkButton"));
    EXPECT_EQ(button->GetCaption(), QStringLiteral("OkButton"));
    button->SetCaption(QStringLiteral("Close"));
    button->SetName(QStringLiteral("CloseButton"));
    EXPECT_EQ(button->GetCaption(), QStringLiteral("Close"));

    // Off the page it waits in the hidden shared form.
    auto* edit = new TzmoTestEditControl(nullptr);
    EXPECT_EQ(edit->Control()->GetParent(), zmoParentForm());
    edit->SetParent(page);
    EXPECT_EQ(edit->Control()->GetParent(), page->Form());
}

TEST(DialogControl, DrawsTheControlOffscreen)
{
    TGuiDriver driver;
    auto report = NewReport();
    auto* page = new TzmoDialogPage(report.get());
    auto* edit = new TzmoTestEditControl(page);
    edit->SetBounds(5, 6, 60, 22);
    edit->SetColor(clRed);
    // The white background makes pixels that Draw leaves alone recognisable.
    TBitmap paper;
    paper.SetWidth(100);
    paper.SetHeight(50);
    paper.GetCanvas()->GetBrush()->SetColor(clWhite);
    paper.GetCanvas()->FillRect(Rect(0, 0, 100, 50));
    edit->Draw(paper.GetCanvas(), 1, 1, 0, 0);
    // The edit covers columns 5 to 64 and rows 6 to 27, so this pixel lies near its middle.
    EXPECT_EQ(paper.GetCanvas()->GetPixel(35, 17), clRed); // inside the edit
    EXPECT_EQ(paper.GetCanvas()->GetPixel(3, 3), clWhite); // outside it
    // Has to be checked before the cross is drawn, whose area from column 70 and row 10 covers
    // this pixel.
    EXPECT_EQ(paper.GetCanvas()->GetPixel(70, 17), clWhite);

    // A non-windowed control paints itself into the picture.
    auto* cross = new TzmoTestCrossControl(page);
    cross->SetBounds(70, 10, 20, 11);
    cross->Draw(paper.GetCanvas(), 1, 1, 0, 0);
    EXPECT_EQ(paper.GetCanvas()->GetPixel(72, 12), clYellow);
    // The control's top of 10 plus its middle row 5 gives row 15, where the red line runs; row 12
    // above it is still yellow.
    EXPECT_EQ(paper.GetCanvas()->GetPixel(80, 15), clRed);
    EXPECT_EQ(paper.GetCanvas()->GetPixel(91, 15), clWhite);
}
