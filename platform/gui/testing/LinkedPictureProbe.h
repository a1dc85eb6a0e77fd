// A guard for tests of untrusted pictures: a picture file in a scratch
// folder, watched for being opened, and metafile data whose text links to
// it. The metafile samples that carry such a link (text_link.emf,
// text_link.wmf) hold a placeholder where the path goes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TLinkedPictureProbe {
public:
    TLinkedPictureProbe();
    ~TLinkedPictureProbe();
    TLinkedPictureProbe(const TLinkedPictureProbe&) = delete;
    TLinkedPictureProbe& operator=(const TLinkedPictureProbe&) = delete;

    // The sample with the probe's path in place of the placeholder, in the
    // sample's encoding (bytes or UTF-16).
    QByteArray Linking(const QByteArray& Sample) const;
    // Whether anything opened or read the picture since the probe was made.
    bool PictureOpened() const;

private:
    QTemporaryDir FFolder;
    QString FPicture;
    int FWatch = -1;
};
