// The one way an image comes from data the program was given (a
// document's or a template's picture, a blob, the clipboard, a picture
// inside a metafile or a text document): the data's own signature names
// its format, only PNG, JPEG and BMP are decoded, each by the reader of
// that format alone, and the picture's size is checked before it is
// decoded. Never Qt's guess of the format: it would read an SVG, whose
// links open files.
#pragma once

#include <QByteArray>
#include <QImage>

class QTextDocument;
class QUrl;

enum class TImageFormat { Unknown, Bmp, Png, Jpeg };

// The format the data's first bytes name.
TImageFormat ImageFormatOf(const QByteArray& Data);
// Raises EInvalidGraphic for an invalid size or more pixels than a bitmap
// may hold.
void CheckPictureSize(QSize Size);
// The picture of PNG, JPEG or BMP data; raises EInvalidGraphic for data of
// any other format, a picture too large, or data that does not decode.
QImage DecodeImage(const QByteArray& Data);
// The picture of a base64 data link ("data:...;base64,..."), decoded as
// DecodeImage decodes; null for any other link, data that is not base64
// alone (a second "base64," too), or that DecodeImage refuses.
QImage DataLinkImage(QStringView Link);
// A text document's picture (from pasted HTML or Markdown): the one of a
// data link, or an empty picture in place of any other. Qt would load the
// file a picture names (and wait on it, were it a FIFO), guessing its
// format, when the document's owner gives no picture.
QImage DocumentImage(const QUrl& Name);
// Gives the document each picture it shows, as DocumentImage, for a
// document no editor stands behind.
void KeepDocumentImages(QTextDocument& Document);

// The SVG a metafile converter made, as Qt SVG may be given it: elements,
// attributes and text as they are, without document type, processing
// instructions or entity references, the markup characters of a record's
// text turned back from their stand-ins; image elements only with a
// picture decoded here and given as a plain PNG data link, and no other
// element with a link (a record's text copied into the SVG could add one
// naming a file). Empty when the SVG is not well formed.
QByteArray CheckedSvg(const QByteArray& Svg);
