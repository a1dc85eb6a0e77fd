// Popups whose class style asks for a drop shadow cast one where the window
// system composites windows, and only there: a translucent window at their
// right and bottom edges that follows them and takes neither input nor the
// focus. DropShadowComposited runs on a real X server (xvfb-run with the
// xcb platform), where a compositing manager is started and stopped.
#include "ControlFixtures.h"
#include "DropShadow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A white popup window with the drop-shadow class style.
class TShadowedPopup : public TCustomControl {
    T_CLASS(TShadowedPopup, TCustomControl)
public:
    using TCustomControl::TCustomControl;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
        Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        Params.WindowClassStyle |= CS_DROPSHADOW;
    }
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(clWhite);
        GetCanvas()->FillRect(GetClientRect());
    }
};

constexpr int Shadow = 5;

struct PopupOverForm : FormFixture {
    TTestEdit* Edit = nullptr;
    PopupOverForm()
    {
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(clWhite);
        Edit = Add<TTestEdit>(8, 8, 120, 21);
        ShowForm();
        Edit->SetFocus();
        Driver.ProcessEvents();
    }
    TShadowedPopup* ShowPopup(const TRect& Screen)
    {
        auto* popup = new TShadowedPopup(Form.get());
        popup->SetParent(Form.get());
        SetWindowPos(popup->GetHandle(), HWND_TOP, Screen.Left, Screen.Top, Screen.Width(), Screen.Height(),
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Driver.ProcessEvents();
        return popup;
    }
};

} // namespace

TEST(DropShadow, CastOnlyWhereTheWindowSystemComposites)
{
    PopupOverForm f;
    SetCompositingForTesting(false);
    TShadowedPopup* plain = f.ShowPopup(Bounds(200, 150, 120, 80));
    EXPECT_EQ(DropShadowOf(plain), nullptr);
    const bool focusKept = f.Edit->Focused();
    delete plain;
    f.Edit->SetFocus();
    f.Driver.ProcessEvents();

    SetCompositingForTesting(true);
    TShadowedPopup* popup = f.ShowPopup(Bounds(200, 150, 120, 80));
    QWidget* shadow = DropShadowOf(popup);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(f.Edit->Focused(), focusKept) << "the shadow moves no focus";
    EXPECT_NE(QApplication::activeWindow(), shadow);
    EXPECT_EQ(shadow->geometry(), QRect(200, 150, 120 + Shadow, 80 + Shadow));
    EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Dark at the right and bottom edges, fading outwards; clear over the
    // popup and above and left of the shadow's start.
    const QImage image = shadow->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    EXPECT_EQ(alpha(60, 40), 0) << "over the popup";
    EXPECT_EQ(alpha(122, 2), 0) << "above the shadow, right of the popup";
    EXPECT_EQ(alpha(2, 82), 0) << "left of the shadow, below the popup";
    EXPECT_GT(alpha(120, 40), alpha(124, 40)) << "fades to the right";
    EXPECT_GT(alpha(60, 80), alpha(60, 84)) << "fades downwards";
    EXPECT_GT(alpha(120, 40), 40);
    EXPECT_LT(qRed(image.pixel(120, 40)), 40) << "black, not grey";

    SetWindowPos(popup->GetHandle(), 0, 260, 170, 150, 90, SWP_NOACTIVATE | SWP_NOZORDER);
    f.Driver.ProcessEvents();
    EXPECT_EQ(shadow->geometry(), QRect(260, 170, 150 + Shadow, 90 + Shadow)) << "follows the popup";
    ShowWindow(popup->GetHandle(), SW_HIDE);
    f.Driver.ProcessEvents();
    EXPECT_FALSE(shadow->isVisible()) << "hides with the popup";
    SetCompositingForTesting(std::nullopt);
}

namespace {

bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// Waits, handling events, until the question answers Expected.
bool Awaits(TGuiDriver& Driver, bool Expected, const std::function<bool()>& Question)
{
    QElapsedTimer timer;
    timer.start();
    while (Question() != Expected && timer.elapsed() < 10000)
        Driver.ProcessEvents();
    return Question() == Expected;
}

} // namespace

// On an X server the shadow comes with a compositing manager, and the
// screen shows it darker than the form beside the popup.
TEST(DropShadowComposited, AShadowWithACompositingManagerOnly)
{
    PopupOverForm f;
    if (!OnX11())
        GTEST_SKIP() << "needs a real X server";
    ASSERT_FALSE(WindowSystemComposites()) << "the bare X server composites nothing";
    TShadowedPopup* plain = f.ShowPopup(Bounds(200, 150, 120, 80));
    EXPECT_EQ(DropShadowOf(plain), nullptr);
    delete plain;

    QProcess manager;
    manager.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(manager.waitForStarted(5000)) << "xcompmgr is installed by scripts/setup";
    ASSERT_TRUE(Awaits(f.Driver, true, WindowSystemComposites));
    TShadowedPopup* popup = f.ShowPopup(Bounds(200, 150, 120, 80));
    QWidget* shadow = DropShadowOf(popup);
    ASSERT_NE(shadow, nullptr);
    // xcompmgr shows a window only after damage it has seen: a paint made
    // before it watched the new window is lost under load, so the shadow
    // paints again while the screen is awaited.
    EXPECT_TRUE(Awaits(f.Driver, true, [&] {
        shadow->update();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return qGray(screen.pixel(200 + 120 + 1, 150 + 40)) < 230 && qGray(screen.pixel(200 + 120 + 8, 150 + 40)) > 240;
    })) << "a dark strip right of the popup, the white form past it";
    EXPECT_TRUE(f.Edit->Focused());
    manager.terminate();
    manager.waitForFinished(5000);
    EXPECT_TRUE(Awaits(f.Driver, false, WindowSystemComposites));
}
