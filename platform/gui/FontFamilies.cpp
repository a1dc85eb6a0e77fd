/*
 * Lists the public font families and passes Qt's single font change signal on to the listeners
 * registered here.
 */
#include "FontFamilies.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <map>

namespace {

std::map<Integer, std::function<void()>>& Listeners()
{
    static std::map<Integer, std::function<void()>> listeners;
    return listeners;
}

// Connects once to the application's notice.
void WatchFontDatabase()
{
    static QMetaObject::Connection connection;
    // Without an application nothing is connected yet; the next AddFontSetListener tries again.
    if (connection || !qGuiApp)
        return;
    connection = QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
        // A copy: a listener may add or remove listeners.
        const auto listeners = Listeners();
        // A listener removed during this round is still in the copy and may run once more.
        for (const auto& [id, listener] : listeners)
            listener();
    });
}

} // namespace

std::vector<TFontFamilyInfo> ScreenFontFamilies()
{
    std::vector<TFontFamilyInfo> families;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        families.push_back({family, QFontDatabase::isSmoothlyScalable(family) ? TRUETYPE_FONTTYPE : 0});
    }
    return families;
}

Integer AddFontSetListener(std::function<void()> Listener)
{
    static Integer next = 0;
    WatchFontDatabase();
    // Ids count up from 1 and are not reused after a removal, so 0 can stand for no listener.
    Listeners()[++next] = std::move(Listener);
    return next;
}

void RemoveFontSetListener(Integer Id)
{
    Listeners().erase(Id);
}
