// Picture data for tests of pictures taken from data.
#pragma once

#include <QBuffer>
#include <QImage>

// A picture of one colour, encoded in Format ("PNG", "JPEG", "BMP").
inline QByteArray EncodedPicture(QColor Colour, QSize Size, const char* Format)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return data;
}
