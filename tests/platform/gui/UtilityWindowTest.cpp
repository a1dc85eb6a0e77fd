// Utility windows: sent and posted messages reach the method until the
// window is deallocated, a system colour change reaches them as
// WM_SYSCOLORCHANGE, and the palette-display switch changes what the
// screen context answers.
#include "GuiDriver.h"
#include "UtilityWindows.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Members are built in this order, so Seen and Extra exist before the window whose method uses
// them through the captured this.
struct UtilityWindowFixture {
    TGuiDriver Driver;
    std::vector<Cardinal> Seen;
    std::function<void(TMessage&)> Extra;
    HWND Wnd = AllocateHWnd([this](TMessage& m) {
        Seen.push_back(m.Msg);
        // The reply is WParam + 1, so a sender can tell that this method answered: 41 comes back
        // as 42.
        m.Result = LRESULT(m.WParam) + 1;
        if (Extra)
            Extra(m);
    });
    // Runs before the members are destroyed, so no message can reach a Seen that is gone. In the
    // first test the window has been deallocated by then, and the call repeats on the old handle.
    ~UtilityWindowFixture() { DeallocateHWnd(Wnd); }
};

// Changes the application palette and puts it back, as a user changing the
// system colours twice would.
void ChangeSystemColors()
{
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Highlight, QColor(1, 2, 3));
// Two calls make two changes, which is why the tests count two messages.
QApplication::setPalette(changed);
    QApplication::setPalette(saved);
}

} // namespace

TEST(UtilityWindow, SentAndPostedMessagesReachTheMethodUntilDeallocated)
{
    UtilityWindowFixture f;
    EXPECT_TRUE(IsWindow(f.Wnd));
    EXPECT_EQ(SendMessage(f.Wnd, WM_USER, 41, 0), 42);
    EXPECT_TRUE(PostMessage(f.Wnd, WM_USER + 1, 0, 0));
    PostMessage(f.Wnd, WM_USER + 2, 0, 0);
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Seen, (std::vector<Cardinal>{WM_USER, WM_USER + 1, WM_USER + 2}));

    f.Seen.clear();
    // Still queued when the window goes, so it must be dropped and not delivered late.
    PostMessage(f.Wnd, WM_USER + 3, 0, 0);
    DeallocateHWnd(f.Wnd);
    f.Driver.ProcessEvents();
    EXPECT_FALSE(IsWindow(f.Wnd));
    // The method would have answered 2, so 0 shows that it was not called.
    EXPECT_EQ(SendMessage(f.Wnd, WM_USER, 1, 0), 0);
    EXPECT_FALSE(PostMessage(f.Wnd, WM_USER, 0, 0));
    EXPECT_TRUE(f.Seen.empty());
}

TEST(UtilityWindow, SystemColourChangeArrivesAsSysColorChangeAndErrorsAreHandled)
{
    UtilityWindowFixture f;
    ChangeSystemColors();
    EXPECT_EQ(std::count(f.Seen.begin(), f.Seen.end(), Cardinal(WM_SYSCOLORCHANGE)), 2);

    f.Extra = [](TMessage& m) {
        if (m.Msg == WM_SYSCOLORCHANGE)
            throw Exception(QStringLiteral("colour failure"));
    };
    // The method throws on both changes. The exceptions end in Driver.Exceptions and do not leave
    // this call.
    ChangeSystemColors();
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{QStringLiteral("colour failure"),
                                                        QStringLiteral("colour failure")}));
}

TEST(UtilityWindow, PaletteDisplaySwitchChangesTheScreenCapabilities)
{
    TGuiDriver driver;
    const HDC screen = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    SetPaletteDisplay(true);
    // The context was fetched before the switch, so the answer is worked out when asked.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 256);
    const HDC memory = CreateCompatibleDC(screen);
    // A memory context keeps 32 bits even while the screen shows a palette.
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32);
    SetPaletteDisplay(false);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    DeleteDC(memory);
    ReleaseDC(0, screen);
}
