// Forms: frame sizes, placement, showing, modal loops, closing.
#include "ControlFixtures.h"
#include "ExtCtrlsTimer.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

// Takes whole forms through showing, hiding, modal runs, closing, freeing, maximising, minimising
// and changes of activation, and checks that the form's state, its events and its Qt window agree.
// Modal tests register a callback before calling ShowModal, because that call returns only when
// its loop has ended; the callback acts inside the loop. Activation changes and delayed frees are
// given a chance to happen through ProcessEvents before they are checked. Screen and Application
// are shared between tests, so a changed setting is put back.
TEST(Form, OuterAndClientSizesFollowTheFrameTable)
{
    TGuiDriver driver;
    TForm form(nullptr);
    struct Case {
        TFormBorderStyle Style;
        // What the frame adds to the client size across and down. With bsSingle a client area of
        // 292 by 136 makes a form of 298 by 161; the same outer size with bsSizeable leaves 290 by
        // 134.
        Integer Dx, Dy;
    } cases[] = {{bsNone, 0, 0}, {bsSingle, 6, 25}, {bsSizeable, 8, 27}, {bsDialog, 6, 25}, {bsToolWindow, 6, 22}};
    for (const Case& c : cases) {
        form.SetBorderStyle(c.Style);
        form.SetClientSize(292, 136);
        EXPECT_EQ(form.GetWidth(), 292 + c.Dx) << c.Style;
        EXPECT_EQ(form.GetHeight(), 136 + c.Dy) << c.Style;
        form.SetBounds(0, 0, 298, 161);
        EXPECT_EQ(form.GetClientWidth(), 298 - c.Dx) << c.Style;
        EXPECT_EQ(form.GetClientHeight(), 161 - c.Dy) << c.Style;
    }
}

TEST(Form, ScreenCentreStayOnTopAndClientWidget)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetBounds(0, 0, 298, 161);
    // Set before the form is shown; the showing then overrides the left and top of 0 given above.
    form.SetPosition(poScreenCenter);
    form.SetFormStyle(fsStayOnTop);
    form.Show();
    EXPECT_EQ(form.GetLeft(), (Screen->GetWidth() - 298) / 2);
    EXPECT_EQ(form.GetTop(), (Screen->GetHeight() - 161) / 2);
    EXPECT_TRUE(form.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    // The widget covers just the client area, here 292 by 136, and not the outer 298 by 161.
    EXPECT_EQ(form.Widget()->width(), form.GetClientWidth());
    EXPECT_EQ(form.Widget()->height(), form.GetClientHeight());
}

// A caption set after the window was made reaches its title: the window
// system's for a window, the painted one for a form inside another.
TEST(Form, TheTitleFollowsTheCaption)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetCaption(u"设计器"_qs);
    form.Show();
    EXPECT_EQ(form.Widget()->windowTitle(), u"设计器"_qs);
    form.SetCaption(u"设计器 - 现金日记帐.zmt"_qs);
    EXPECT_EQ(form.Widget()->windowTitle(), u"设计器 - 现金日记帐.zmt"_qs);

    TForm child(nullptr);
    child.SetBorderStyle(bsSizeable);
    child.SetBounds(10, 10, 200, 100);
    child.SetParent(&form);
    child.Show();
    // A painted caption cannot be read back as text, so the whole picture is compared. Nothing but
    // the caption is changed between the two grabs.
    const QImage before = driver.Grab(&child);
    child.SetCaption(u"用户设置"_qs);
    driver.ProcessEvents();
    EXPECT_NE(driver.Grab(&child), before) << "the painted caption";
}

TEST(Form, OnShowRunsOnEveryShowingAndOnHideOnHiding)
{
    TGuiDriver driver;
    TForm form(nullptr);
    int shows = 0, hides = 0;
    form.OnShow = [&](TObject*) { ++shows; };
    form.OnHide = [&](TObject*) { ++hides; };
    form.Show();
    form.Hide();
    form.Show();
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(hides, 1);
}

TEST(Form, AnExceptionInOnShowGoesToTheApplicationAndTheFormStillShows)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.OnShow = [](TObject*) { throw Exception(u"初始化失败"_qs); };
    EXPECT_NO_THROW(form.Show());
    // Comparing with a list of one also proves that the exception was reported once only.
    EXPECT_EQ(driver.Exceptions, std::vector<String>{u"初始化失败"_qs});
    EXPECT_TRUE(form.GetVisible());
    EXPECT_TRUE(form.Widget()->isVisible());
}

TEST(Form, NestedShowModalReturnsEachModalResult)
{
    TGuiDriver driver;
    TForm outer(nullptr), inner(nullptr);
    outer.SetCaption(u"outer"_qs);
    inner.SetCaption(u"inner"_qs);
    Integer innerResult = 0;
    // The callback serves both forms and is entered a second time while its first call is still
    // waiting in inner.ShowModal(). Each call sets the result of the form it was given, so mrYes
    // ends the inner loop first and mrOk then ends the outer one.
    driver.OnModal([&](TCustomForm& form) {
        if (&form == &outer) {
            innerResult = inner.ShowModal();
            form.SetModalResult(mrOk);
        } else {
            form.SetModalResult(mrYes);
        }
    });
    EXPECT_EQ(outer.ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrYes);
    EXPECT_FALSE(outer.GetVisible());
    EXPECT_EQ(driver.ModalCaptions, (std::vector<String>{u"outer"_qs, u"inner"_qs}));
}

TEST(Form, ModalCloseGivesCancelAndCloseQueryCanRefuse)
{
    FormFixture f;
    auto* ok = f.Add<TTestButton>(8, 8, 75, 25);
    ok->ModalResult = mrOk;
    ok->Default = true;
    int closes = 0;
    // Leaves the action as it is and only counts, so the default way of closing applies.
    f.Form->OnClose = [&](TObject*, TCloseAction& action) { ++closes; };
    // Close without a modal result of its own ends the loop with mrCancel.
    f.Driver.OnModal([&](TCustomForm& form) { form.Close(); });
    EXPECT_EQ(f.Form->ShowModal(), mrCancel);
    EXPECT_EQ(closes, 1);

    // A button's ModalResult ends the loop through the Enter key.
    f.Driver.OnModal([&](TCustomForm&) { f.Driver.PressKey(VK_RETURN); });
    EXPECT_EQ(f.Form->ShowModal(), mrOk);

    bool allow = false;
    f.Form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    f.Driver.OnModal([&](TCustomForm& form) {
        form.SetModalResult(mrOk);
        // The result is set, but the form is still up while the callback runs; whether it may
        // close is asked through OnCloseQuery.
        EXPECT_TRUE(form.GetVisible());
    });
    EXPECT_EQ(f.Form->ShowModal(), mrCancel) << "a refused close leaves it to the driver, which cancels";
}

TEST(Form, CloseHidesOrFreesAndShowModalOfVisibleFormRaises)
{
    TGuiDriver driver;
    auto* form = new TForm(nullptr);
    form->Show();
    // A form that is already visible cannot be run modally.
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
    // No OnClose handler is set yet, so closing only hides the form and it can be shown again
    // below.
    form->Close();
    EXPECT_FALSE(form->GetVisible());
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    form->Show();
    form->Close();
    EXPECT_FALSE(destroyed) << "freed later, not inside Close";
    // Carries out the pending free. The pointer is invalid from here on, so only the flag is read.
    driver.ProcessEvents();
    EXPECT_TRUE(destroyed);
}

TEST(Application, FirstFormIsMainAndClosingItEndsRun)
{
    TGuiDriver driver;
    TDataModule* dm = nullptr;
    TForm* mainForm = nullptr;
    TForm* second = nullptr;
    // A data module is created first on purpose: it is no form, so the main form is still the
    // first form created after it.
    Application->CreateForm(dm);
    Application->CreateForm(mainForm);
    Application->CreateForm(second);
    EXPECT_EQ(Application->GetMainForm(), mainForm);
    int created = 0;
    mainForm->OnShow = [&](TObject*) {
        ++created;
        // The message is posted, not sent, so it waits for the message loop in Run instead of
        // closing the form in the middle of its own showing. It is also what lets Run return.
        PostMessage(mainForm->GetHandle(), WM_CLOSE, 0, 0);
    };
    Application->Run();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(Application->Terminated());
    delete second;
    // Deleting the main form must clear the application's pointer to it, which is checked below.
    delete mainForm;
    delete dm;
    EXPECT_EQ(Application->GetMainForm(), nullptr);
}

TEST(Form, GrabShowsTheFormColourAndWhatOnPaintDrew)
{
    TGuiDriver driver;
    TForm form(nullptr);
    // Without a frame the client area is the full 40 by 30, so picture and canvas coordinates
    // match.
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 40, 30);
    form.OnPaint = [&](TObject*) {
        form.GetCanvas()->GetBrush()->SetColor(clRed);
        // The right and bottom edges are not filled: the red covers pixels 10 to 19 both ways.
        // Pixel (15, 15) lies inside it, and (2, 2) shows the untouched background.
        form.GetCanvas()->FillRect(Rect(10, 10, 20, 20));
    };
    form.Show();
    const QImage image = driver.Grab(&form);
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(GetRValue(GetSysColor(COLOR_BTNFACE)),
                                                 GetGValue(GetSysColor(COLOR_BTNFACE)),
                                                 GetBValue(GetSysColor(COLOR_BTNFACE))));
    EXPECT_EQ(QColor(image.pixel(15, 15)), QColor(Qt::red));
}

TEST(Form, DeactivationReachesTheFormSoADropDownCanClose)
{
    FormFixture f;
    TForm dropDown(nullptr);
    dropDown.SetBorderStyle(bsNone);
    bool deactivated = false;
    dropDown.OnDeactivate = [&](TObject*) {
        deactivated = true;
        // Closes the form while it is still losing the activation; the main form must end up
        // active all the same.
        dropDown.Close();
    };
    f.ShowForm();
    dropDown.Show();
    f.Driver.ProcessEvents();
    ASSERT_EQ(Screen->GetActiveForm(), &dropDown);
    f.Form->Show(); // the main form is activated again
    f.Driver.ProcessEvents();
    EXPECT_TRUE(deactivated);
    EXPECT_FALSE(dropDown.GetVisible());
    EXPECT_EQ(Screen->GetActiveForm(), f.Form.get());
}

TEST(DataModule, StoresEveryOwnedComponentAndIsKnownByClassName)
{
    TGuiDriver driver;
    EXPECT_EQ(FindClass("TForm"), TForm::StaticClass());
    EXPECT_EQ(FindClass("TDataModule"), TDataModule::StaticClass());

    // Reading a stream creates owned components from their class names, so the timer's class has
    // to be known before ReadComponent runs.
    RegisterClass(TTimer::StaticClass());
    TDataModule stored(nullptr);
    auto* timer = new TTimer(&stored);
    timer->SetName("Timer1");
    timer->SetInterval(250);
    TMemoryStream stream;
    stream.WriteComponent(&stored);

    // Writing leaves the position at the end of the data, so it has to be set back before reading.
    stream.SetPosition(0);
    TDataModule loaded(nullptr);
    stream.ReadComponent(&loaded);
    auto* read = dynamic_cast<TTimer*>(loaded.FindComponent("Timer1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetInterval(), 250u);
}

TEST(Form, AFormMaximisedBeforeItsFirstShowShowsMaximised)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetBounds(10, 20, 300, 200);
    // No window has been shown yet, so the form must remember both this state and the rectangle
    // set above.
    form.SetWindowState(wsMaximized);
    form.Show();
    driver.ProcessEvents();
    EXPECT_EQ(form.GetBoundsRect(), Screen->GetWorkAreaRect());
    EXPECT_EQ(driver.Grab(&form).size(), QSize(form.GetClientWidth(), form.GetClientHeight()));
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.GetBoundsRect(), Bounds(10, 20, 300, 200)) << "the designed rectangle, kept";
}

TEST(Form, AMaximisedFormKeepsItsNormalRectangleAndTakesItWhenRestored)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetBounds(10, 20, 300, 200);
    form.Show();
    form.SetWindowState(wsMaximized);
    EXPECT_EQ(form.GetBoundsRect(), Screen->GetWorkAreaRect());
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(form.GetHandle(), &placement));
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMAXIMIZED));
    // Bounds takes left, top, width and height, unlike Rect, which takes the four edges: this is
    // the rectangle from (10, 20) to (310, 220).
    EXPECT_EQ(placement.rcNormalPosition, Bounds(10, 20, 300, 200));

    placement.rcNormalPosition = Bounds(30, 40, 250, 150);
    // Changes only the rectangle kept for later. The form stays maximised over the work area until
    // its state returns to wsNormal.
    ASSERT_TRUE(SetWindowPlacement(form.GetHandle(), &placement));
    EXPECT_EQ(form.GetWindowState(), wsMaximized);
    EXPECT_EQ(form.GetBoundsRect(), Screen->GetWorkAreaRect());
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.GetBoundsRect(), Bounds(30, 40, 250, 150));

    // A normal form takes the rectangle at once.
    placement.rcNormalPosition = Bounds(5, 6, 200, 100);
    ASSERT_TRUE(SetWindowPlacement(form.GetHandle(), &placement));
    EXPECT_EQ(form.GetBoundsRect(), Bounds(5, 6, 200, 100));
    ASSERT_TRUE(GetWindowPlacement(form.GetHandle(), &placement));
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
}

TEST(Form, ScreenPixelsPerInchIsReportedAsSetAndFontsStayAt96)
{
    TGuiDriver driver;
    EXPECT_EQ(Screen->GetPixelsPerInch(), 96);
    Screen->SetPixelsPerInch(120);
    TFont font;
    font.SetSize(10);
    EXPECT_EQ(Screen->GetPixelsPerInch(), 120);
    // 10 points at 96 pixels per inch are 10 * 96 / 72 = 13.3, so -13. Had the font followed the
    // 120 set above, it would be about -17.
    EXPECT_EQ(font.GetHeight(), -13);
    // Screen outlives this test, so later ones would otherwise see 120.
    Screen->SetPixelsPerInch(96);
}

namespace {

// Records the window that lost the focus to it.
class TFocusEdit : public TEdit {
public:
    using TEdit::TEdit;
    // Starts at a value other than null, because WM_SETFOCUS carries null when no window lost the
    // focus. This way "no message yet" can be told from "no previous window".
    HWND From = HWND(-1);

protected:
    void WndProc(TMessage& Message) override
    {
        // The wParam of WM_SETFOCUS is the window that loses the focus. It is noted before the
        // base class handles the message.
        if (Message.Msg == WM_SETFOCUS)
            From = HWND(Message.WParam);
        TEdit::WndProc(Message);
    }
};

} // namespace

TEST(Form, SetFocusedControlAnswersWhetherTheFormTookTheControl)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    std::unique_ptr<TForm> elsewhere(new TForm(nullptr));
    auto* first = new TFocusEdit(form.get());
    first->SetParent(form.get());
    auto* second = new TFocusEdit(form.get());
    second->SetParent(form.get());
    second->SetTop(30);
    auto* stranger = new TEdit(elsewhere.get());
    stranger->SetParent(elsewhere.get());
    form->Show();
    driver.ProcessEvents();

    EXPECT_TRUE(form->SetFocusedControl(first));
    EXPECT_TRUE(form->SetFocusedControl(first)) << "again";
    EXPECT_FALSE(form->SetFocusedControl(stranger)) << "not on the form";
    // The refused control on the other form must not have disturbed the active one.
    EXPECT_EQ(form->GetActiveControl(), first);
    // An exit handler that moves the focus on refuses the change.
    first->OnExit = [&, moved = false](TObject*) mutable {
        // Lets the handler step in just once. Its own call asks for a focus change during a focus
        // change, and without the guard a further exit could make it call itself again and again.
        if (!moved) {
            moved = true;
            form->SetFocusedControl(first);
        }
    };
    EXPECT_FALSE(form->SetFocusedControl(second));
}

TEST(Form, SetFocusTellsTheWindowWhichWindowLostTheFocus)
{
    TGuiDriver driver;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* first = new TFocusEdit(form.get());
    first->SetParent(form.get());
    auto* second = new TFocusEdit(form.get());
    second->SetParent(form.get());
    second->SetTop(30);
    form->Show();
    first->SetFocus();
    // Lets the first focus change finish, so that the second one really has a window to take the
    // focus from.
    driver.ProcessEvents();
    second->SetFocus();
    driver.ProcessEvents();
    EXPECT_EQ(second->From, first->GetHandle());
    EXPECT_EQ(form->GetActiveControl(), second);
}

// The window manager minimises and restores a window behind the form's
// back: the form's state follows, and the minimise reaches it as the
// system's minimise command, which it may answer by minimising more.
TEST(Form, WindowManagerMinimiseIsASystemCommandAndStateFollows)
{
    class TCommandForm : public TForm {
    public:
        using TForm::TForm;
        std::vector<WPARAM> Commands;

    protected:
        void WndProc(TMessage& Message) override
        {
            // Logs every system command before the base class acts on it, so the list shows what
            // arrived whatever the form does with it.
            if (Message.Msg == WM_SYSCOMMAND)
                Commands.push_back(Message.WParam);
            TForm::WndProc(Message);
        }
    };
    TGuiDriver driver;
    TCommandForm form(nullptr);
    const std::vector<WPARAM>& commands = form.Commands;
    form.Show();
    // The driver plays the window manager here: the window is minimised without a call to the
    // form's own state setter.
    driver.MinimizeWindow(&form);
    EXPECT_EQ(form.GetWindowState(), wsMinimized);
    EXPECT_EQ(commands, std::vector<WPARAM>{0xF020});
    driver.BringBackWindow(&form);
    EXPECT_EQ(form.GetWindowState(), wsNormal);
    // The same change made in code must reach the window too, but without a system command, so the
    // list keeps its single entry.
    form.SetWindowState(wsMinimized);
    EXPECT_TRUE(form.Widget()->isMinimized());
    form.SetWindowState(wsNormal);
    EXPECT_FALSE(form.Widget()->isMinimized()) << "restoring in code brings the window back too";
    EXPECT_EQ(commands.size(), 1u) << "the form's own state changes send no command";
}

TEST(Form, AutoSizeFitsTheClientAreaToItsControl)
{
    FormFixture f;
    f.Form->SetBorderStyle(bsSingle);
    f.Form->SetBounds(0, 0, 20, 20);
    auto* child = f.Add<TTestButton>(0, 0, 155, 143);
    EXPECT_EQ(f.Form->GetWidth(), 20) << "without AutoSize the form keeps its size";
    f.Form->SetAutoSize(true);
    EXPECT_EQ(f.Form->GetClientWidth(), 155);
    EXPECT_EQ(f.Form->GetClientHeight(), 143);
    // The client area reaches to the control's far edges, its offset included: 4 + 98 = 102 across
    // and 6 + 106 = 112 down.
    child->SetBounds(4, 6, 98, 106);
    EXPECT_EQ(f.Form->GetClientWidth(), 102) << "it follows the control, shrinking too";
    EXPECT_EQ(f.Form->GetClientHeight(), 112);
    f.Form->SetAutoSize(false);
    // Zero is less than the height of the frame alone, and is still accepted as the outer height.
    f.Form->SetHeight(0);
    EXPECT_EQ(f.Form->GetHeight(), 0) << "switched off, the form takes any size";
}

namespace {

// A frameless stay-on-top tool window like a drop-down picker's.
class TToolPopup : public TForm {
public:
    explicit TToolPopup(TComponent* AOwner) : TForm(AOwner)
    {
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TForm::CreateParams(Params);
        // Added after the base class has filled in the parameters, so that its other extended
        // style bits are kept.
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    }
};

} // namespace

TEST(Form, AFramelessToolWindowTakesTheActivationAndHearsItsLoss)
{
    FormFixture f;
    f.ShowForm();
    TToolPopup popup(nullptr);
    int activations = 0, deactivations = 0;
    popup.OnActivate = [&](TObject*) { ++activations; };
    popup.OnDeactivate = [&](TObject*) { ++deactivations; };
    popup.Show();
    f.Driver.ProcessEvents();
    const Qt::WindowFlags flags = popup.Widget()->windowFlags();
    // The window type is compared under the mask because Qt::Tool contains the bits of Qt::Popup.
    // Testing for the popup bits alone would be true for both kinds.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "not a Qt popup, which would take the mouse";
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Screen->GetActiveForm(), &popup);
    EXPECT_EQ(activations, 1);
    f.Form->Show(); // the user clicks the window below
    f.Driver.ProcessEvents();
    EXPECT_EQ(deactivations, 1);
    EXPECT_EQ(Screen->GetActiveForm(), f.Form.get());
}

TEST(Form, AFormFreedWhileItsOwnDialogRunsGoesOnlyAfterTheDialogReturns)
{
    FormFixture f;
    // Not deleted by the test: its OnClose below asks for caFree, so the form is freed by the
    // message handling.
    auto* popup = new TToolPopup(nullptr);
    bool destroyed = false;
    popup->OnDestroy = [&](TObject*) { destroyed = true; };
    // Losing the activation closes the popup, and closing asks for its release. That chain starts
    // inside the dialog handler below.
    popup->OnDeactivate = [&](TObject*) { popup->Close(); };
    popup->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    f.ShowForm();
    popup->Show();
    f.Driver.ProcessEvents();
    ASSERT_EQ(Screen->GetActiveForm(), popup);
    bool aliveInDialog = false;
    // Runs inside dialog.Execute(), in place of a real dialog window. Showing the main form
    // deactivates the popup, which closes and asks to be freed. The ProcessEvents here would
    // normally carry that out, but the popup was active when the dialog opened, so the release has
    // to wait until Execute has returned.
    SetDialogHandler([&](TDialogRequest&) {
        f.Form->Show(); // the dialog's window takes the activation
        f.Driver.ProcessEvents(); // and runs its own message loop
        // Noted after the inner message handling, the moment at which a release that came too
        // early would show.
        aliveInDialog = !destroyed;
        return mrOk;
    });
    TColorDialog dialog(nullptr);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(aliveInDialog) << "the popup closed with caFree, but its dialog was still open";
    EXPECT_FALSE(destroyed) << "still alive where the dialog returns to";
    f.Driver.ProcessEvents();
    EXPECT_TRUE(destroyed) << "freed at the next message handling";
}
