// A guard for tests of untrusted pictures: a picture file and a FIFO in a
// scratch folder, watched for being opened, and data that links to them.
// The metafile samples that carry such a link (text_link.emf,
// text_nested_link.wmf, ...) hold placeholders where the paths go, as they
// are or inside base64.
//
// A FIFO blocks whoever opens it for reading until a writer comes: while
// the probe lives, a thread of its own keeps trying to open the FIFO's
// other end without waiting, so that a faulty reader is let go at once
// and the test fails instead of hanging.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

class TLinkedPictureProbe {
public:
    TLinkedPictureProbe();
    ~TLinkedPictureProbe();
    TLinkedPictureProbe(const TLinkedPictureProbe&) = delete;
    TLinkedPictureProbe& operator=(const TLinkedPictureProbe&) = delete;

    // The sample with the probe's paths in place of the placeholders, in
    // the sample's encoding (bytes, UTF-16 or base64).
    QByteArray Linking(const QByteArray& Sample) const;
    // An SVG document whose images name the picture and the FIFO.
    QByteArray LinkingSvg() const;
    // Whether anything opened or read the picture or the FIFO since the
    // probe was made.
    bool PictureOpened() const;

private:
    QTemporaryDir FFolder;
    QString FPicture;
    QString FFifo;
    int FWatch = -1;
    std::atomic<bool> FStopping = false;
    std::atomic<bool> FFifoReader = false;
    std::thread FFifoWriter;
};
