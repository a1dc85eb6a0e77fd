/*
 * Shows whether a picture reader follows links to files. The constructor makes a small PNG and a
 * FIFO in a temporary folder, then watches both with inotify while a thread keeps trying the
 * FIFO's writing end. A test passes data from Linking or LinkingSvg to the reader and then asks
 * PictureOpened, which combines the inotify events with the flag the thread sets.
 */
#include "LinkedPictureProbe.h"

#include <QImage>

#include <chrono>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 48 bytes encode to 64 base64 characters without padding, so an encoded path fits inside a longer
// base64 run.
constexpr qsizetype PlaceholderLength = 48;

QByteArray Utf16(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// Repeated slashes keep the path the same length as the placeholder.
QString Padded(const QString& Path) { return QString(PlaceholderLength - Path.size(), u'/') + Path; }

void Replace(QByteArray& data, const QString& placeholder, const QString& path)
{
    // Both lengths are multiples of three: where the placeholder starts at
    // a multiple of three in the encoded text, its base64 is a run of its own.
    const QString encodedPlaceholder = QString::fromLatin1(placeholder.toLatin1().toBase64());
    const QString encodedPath = QString::fromLatin1(path.toLocal8Bit().toBase64());
    for (const auto& [from, to] : {std::pair(placeholder, path), std::pair(encodedPlaceholder, encodedPath)}) {
        data.replace(from.toLatin1(), to.toLocal8Bit());
        data.replace(Utf16(from), Utf16(to));
    }
}

} // namespace

TLinkedPictureProbe::TLinkedPictureProbe()
    : FPicture(FFolder.filePath(QStringLiteral("probe.png")))
    , FFifo(FFolder.filePath(QStringLiteral("probe.fifo")))
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.save(FPicture);
    mkfifo(FFifo.toLocal8Bit().constData(), 0600);
    FWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Watched only once both exist, so saving the picture above does not count as an open.
    for (const QString& path : {FPicture, FFifo})
        inotify_add_watch(FWatch, path.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
    FFifoWriter = std::thread([this, fifo = FFifo.toLocal8Bit()] {
        while (!FStopping) {
            // Succeeds only while a reader has the FIFO open or waits to.
            const int end = open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0) {
                FFifoReader = true;
                // Closing the end straight away gives the waiting reader end of file.
                close(end);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

TLinkedPictureProbe::~TLinkedPictureProbe()
{
    // The thread uses the probe's members, so it must end before they go; destroying a thread that
    // is still joinable terminates the program.
    FStopping = true;
    FFifoWriter.join();
    close(FWatch);
}

QByteArray TLinkedPictureProbe::Linking(const QByteArray& Sample) const
{
    QByteArray linked = Sample;
    Replace(linked, QString(PlaceholderLength, u'L'), Padded(FPicture));
    Replace(linked, QString(PlaceholderLength, u'F'), Padded(FFifo));
    return linked;
}

QByteArray TLinkedPictureProbe::LinkingSvg() const
{
    const QString image = QStringLiteral("<image xlink:href=\"%1\" width=\"8\" height=\"8\"/>");
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"8\" height=\"8\">%1%2</svg>")
        .arg(image.arg(FPicture), image.arg(FFifo))
        .toUtf8();
}

bool TLinkedPictureProbe::PictureOpened() const
{
    char events[4096];
    // A failed inotify set-up counts as opened, so a test cannot pass without a watch. With no
    // events queued, the non-blocking read returns -1 instead of waiting.
    return FWatch < 0 || read(FWatch, events, sizeof events) > 0 || FFifoReader;
}
