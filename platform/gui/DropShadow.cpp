/*
 * Gives a popup its shadow through a second window that watches the popup's events. CastDropShadow
 * makes that window only when WindowSystemComposites says yes; after that its event filter repeats
 * the popup's shows, moves, resizes and hides, and DropShadowOf finds it by its object name. The
 * answer about compositing comes from a forced value first, then the platform name, then the X
 * server. It is asked when the shadow is cast, so a compositing manager started later does not by
 * itself give an existing popup a shadow.
 */
#include "DropShadow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace {

// How far the shadow reaches beyond the popup, and its darkest alpha.
constexpr int ShadowSize = 5;
constexpr int ShadowAlpha = 96;

std::optional<bool>& ForcedCompositing()
{
    static std::optional<bool> forced;
    return forced;
}

// An X server composites while a compositing manager owns the selection
// _NET_WM_CM_S<n> of one of its screens.
bool XServerComposites(xcb_connection_t* Connection)
{
    const int screens = xcb_setup_roots_length(xcb_get_setup(Connection));
    for (int n = 0; n < screens; ++n) {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(n);
        // The 1 asks for an existing atom only: a name nobody has used yet gives XCB_ATOM_NONE
        // instead of being created. xcb replies are allocated with malloc, so free releases them.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
            xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 1, uint16_t(name.size()), name.constData()),
                                  nullptr),
            &free);
        if (!atom || atom->atom == XCB_ATOM_NONE)
            continue;
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
            xcb_get_selection_owner_reply(Connection, xcb_get_selection_owner(Connection, atom->atom), nullptr),
            &free);
        if (owner && owner->owner != XCB_NONE)
            return true;
    }
    return false;
}

// The shadow: the popup's rectangle moved ShadowSize right and down, shown
// only where the popup does not cover it, fading out at its edges. It
// takes no input and never the focus.
class TDropShadowWidget : public QWidget {
public:
    // The popup is the QObject parent, so the shadow is deleted with it, while the window flags
    // still make it a window of its own.
    explicit TDropShadowWidget(QWidget* Popup)
        : QWidget(Popup, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                             | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
          FPopup(Popup)
    {
        setObjectName(QStringLiteral("DropShadow"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FPopup)
            return false;
        switch (Event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            Follow();
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
        // The popup must still handle the event itself, so it is never swallowed.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const int w = FPopup->width(), h = FPopup->height();
        QImage shade(size(), QImage::Format_ARGB32_Premultiplied);
        shade.fill(Qt::transparent);
        for (int y = ShadowSize; y < h + ShadowSize; ++y)
            for (int x = ShadowSize; x < w + ShadowSize; ++x) {
                if (x < w && y < h)
                    continue;
                // The alpha grows with the distance from the nearest outer edge, up to ShadowSize
                // steps. Halfway down a popup 100 wide, x = 100 has depth 5 and alpha 96, and x =
                // 104 has depth 1 and alpha 96 * 1 / 5 = 19.
                const int depth = std::min({x - ShadowSize, y - ShadowSize, w + ShadowSize - 1 - x,
                                            h + ShadowSize - 1 - y, ShadowSize - 1}) + 1;
                shade.setPixel(x, y, qPremultiply(qRgba(0, 0, 0, ShadowAlpha * depth / ShadowSize)));
            }
        QPainter(this).drawImage(0, 0, shade);
    }

private:
    void Follow()
    {
        // A hidden popup can be moved and resized too; without this test its shadow would appear
        // alone.
        if (!FPopup->isVisible())
            return;
        const QRect frame = FPopup->frameGeometry();
        setGeometry(frame.x(), frame.y(), frame.width() + ShadowSize, frame.height() + ShadowSize);
        if (!isVisible())
            show();
        update();
    }

    QWidget* FPopup;
};

} // namespace

bool WindowSystemComposites()
{
    // Tests whether a value is set, not what it is: a forced false also ends the search here.
    if (ForcedCompositing())
        return *ForcedCompositing();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && XServerComposites(x11->connection());
}

void SetCompositingForTesting(std::optional<bool> Value) { ForcedCompositing() = Value; }

void CastDropShadow(QWidget* Popup)
{
    // No pointer is kept, as the popup owns the shadow. On a popup already visible the shadow
    // appears with its next show, move or resize.
    if (WindowSystemComposites())
        new TDropShadowWidget(Popup);
}

QWidget* DropShadowOf(TWinControl* Popup)
{
    QWidget* widget = Popup->HandleAllocated() ? Popup->Widget() : nullptr;
    // Only direct children count, so the shadow of a popup nested in this one is not taken for its
    // own.
    return widget ? widget->findChild<QWidget*>(QStringLiteral("DropShadow"), Qt::FindDirectChildrenOnly) : nullptr;
}
