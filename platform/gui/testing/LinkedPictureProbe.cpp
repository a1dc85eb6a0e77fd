#include "LinkedPictureProbe.h"

#include <QImage>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr qsizetype PlaceholderLength = 48;

QByteArray Utf16(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

} // namespace

TLinkedPictureProbe::TLinkedPictureProbe() : FPicture(FFolder.filePath(QStringLiteral("probe.png")))
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.save(FPicture);
    FWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(FWatch, FPicture.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
}

TLinkedPictureProbe::~TLinkedPictureProbe() { close(FWatch); }

QByteArray TLinkedPictureProbe::Linking(const QByteArray& Sample) const
{
    // Repeated slashes keep the path the same length as the placeholder.
    const QString path = QString(PlaceholderLength - FPicture.size(), u'/') + FPicture;
    const QString placeholder(PlaceholderLength, u'L');
    QByteArray linked = Sample;
    linked.replace(placeholder.toLatin1(), path.toLocal8Bit());
    linked.replace(Utf16(placeholder), Utf16(path));
    return linked;
}

bool TLinkedPictureProbe::PictureOpened() const
{
    char events[4096];
    return FWatch < 0 || read(FWatch, events, sizeof events) > 0;
}
