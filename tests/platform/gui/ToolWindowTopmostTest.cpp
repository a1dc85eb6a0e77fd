// What a main window does with its tool windows: owned tool windows that
// dock into its sites and float again, whose stay-on-top flag is switched
// without showing, activating or moving them; the messages that tell the
// window when to switch (WM_ENABLE on an enable change, WM_ACTIVATEAPP on
// the application's activation); and the MDI-child style as a normal
// window.
#include "ControlFixtures.h"
#include "Docking.h"
#include "StdCtrls.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Switches, docks, enables and activates forms through Windows-style calls and reads the result
// both from the form and from the Qt widget beneath it. TListeningForm notes two kinds of message
// in Heard before it passes each message on to TForm, so its normal behaviour stays as it is. The
// tests show their windows and let pending events run before they take a starting state, because
// showing a window may itself change bounds, activation or the messages heard.
class TListeningForm : public TForm {
    T_CLASS(TListeningForm, TForm)
public:
    using TForm::TForm;
    // Message number and WParam in order of arrival; the test compares the whole sequence.
    std::vector<std::pair<Cardinal, WPARAM>> Heard;

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_ENABLE || Message.Msg == WM_ACTIVATEAPP)
            Heard.emplace_back(Message.Msg, Message.WParam);
        TForm::WndProc(Message);
    }
};

bool StaysOnTop(TWinControl* Control)
{
    return Control->Widget()->windowFlags() & Qt::WindowStaysOnTopHint;
}

// With these flags SetWindowPos ignores the four zeros passed as position and size and leaves the
// activation alone, so only the stacking argument takes effect.
constexpr UINT KeepPlace = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;

} // namespace

TEST(ToolWindow, StayOnTopSwitchesWithoutShowingMovingOrActivating)
{
    TGuiDriver driver;
    TForm main(nullptr);
    main.SetBounds(100, 100, 500, 400);
    auto* tool = new TForm(&main);
    tool->SetBorderStyle(bsSizeToolWin);
    tool->SetBounds(650, 120, 180, 240);
    auto* hidden = new TForm(&main);
    hidden->SetBorderStyle(bsToolWindow);
    tool->Show();
    main.Show();
    driver.ProcessEvents();
    const TRect place = tool->GetBoundsRect();
    TCustomForm* active = Screen->GetActiveForm();

    // The third pass sets the flag again after it was cleared, so both directions are tested from
    // a switched state.
    for (const bool on : {true, false, true}) {
        SetWindowPos(tool->GetHandle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, KeepPlace);
        SetWindowPos(hidden->GetHandle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, KeepPlace);
        driver.ProcessEvents();
        EXPECT_EQ(StaysOnTop(tool), on);
        EXPECT_EQ(StaysOnTop(hidden), on);
        // In Qt, setting a widget's window flags hides it, so a visible tool window has to be
        // shown again as part of the switch, while the hidden one must stay hidden.
        EXPECT_TRUE(tool->Widget()->isVisible()) << on;
        EXPECT_FALSE(hidden->GetVisible()) << "not shown by the switch";
        EXPECT_FALSE(hidden->Widget()->isVisible());
        EXPECT_EQ(tool->GetBoundsRect(), place) << on;
        EXPECT_EQ(Screen->GetActiveForm(), active) << on;
    }
}

TEST(ToolWindow, FloatingToolbarWindowSwitchesLikeATool)
{
    FormFixture f;
    auto* site = f.Add<TPanel>(0, 0, 200, 30);
    auto* bar = f.Add<TPanel>(0, 0, 120, 26);
    f.ShowForm();
    ManualDock(bar, site);
    ManualFloat(bar, Rect(300, 300, 420, 326));
    // While it floats, the panel sits in a host window of its own. The flag belongs to that host,
    // so the switches below go to its handle and not to the panel's.
    TFloatingDockForm* host = FloatingDockHost(bar);
    ASSERT_NE(host, nullptr);
    f.Driver.ProcessEvents();
    const TRect place = host->GetBoundsRect();
    SetWindowPos(host->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, KeepPlace);
    EXPECT_TRUE(StaysOnTop(host));
    EXPECT_EQ(host->GetBoundsRect(), place);
    SetWindowPos(host->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, KeepPlace);
    EXPECT_FALSE(StaysOnTop(host));
    EXPECT_TRUE(host->Widget()->isVisible());
    ManualDock(bar, site);
    EXPECT_EQ(FloatingDockHost(bar), nullptr) << "docked again";
}

TEST(ToolWindow, EnableChangeAndApplicationActivationReachTheForm)
{
    TGuiDriver driver;
    TListeningForm form(nullptr);
    form.Show();
    driver.ProcessEvents();
    form.Heard.clear();
    form.SetEnabled(false);
    form.SetEnabled(true);
    // Emitting Qt's signal by hand stands in for the user switching applications. Inactive and
    // Hidden both count as not active, so the pair yields a single WM_ACTIVATEAPP with 0.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    const std::vector<std::pair<Cardinal, WPARAM>> expected = {
        {WM_ENABLE, 0}, {WM_ENABLE, 1}, {WM_ACTIVATEAPP, 0}, {WM_ACTIVATEAPP, 1}};
    // The first activation may or may not be a change, by the state the
    // application started in.
    std::vector<std::pair<Cardinal, WPARAM>> heard = form.Heard;
    // If the first Active was a change, five entries arrive: enable 0, enable 1, activate 1,
    // activate 0, activate 1. Dropping index 2 leaves the four expected.
    if (heard.size() == 5 && heard[2] == std::pair<Cardinal, WPARAM>{WM_ACTIVATEAPP, 1})
        heard.erase(heard.begin() + 2);
    EXPECT_EQ(heard, expected);
}

TEST(ToolWindow, MDIChildStyleGivesANormalWindow)
{
    TGuiDriver driver;
    TForm form(nullptr);
    form.SetBounds(50, 60, 300, 200);
    form.SetFormStyle(fsMDIChild);
    form.Show();
    driver.ProcessEvents();
    EXPECT_EQ(form.GetFormStyle(), fsMDIChild);
    EXPECT_TRUE(form.Widget()->isWindow());
    EXPECT_TRUE(form.Widget()->isVisible());
    // Rect takes edges, not sizes: 50 + 300 = 350 and 60 + 200 = 260.
    EXPECT_EQ(form.GetBoundsRect(), Rect(50, 60, 350, 260));
}
