// Decoding images from data by the format their signature names, and
// the check of the SVG the metafile converters make.
#include "ImageDecoding_p.h"
#include "Graphics.h"
#include "MetafileReaders_p.h"
#include "WinGdiObjects_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

namespace {

const QByteArray PngSignature = QByteArrayLiteral("\x89PNG\r\n\x1A\n");

// libpng takes memory for a chunk's declared length before reading it, so
// a few bytes could claim gigabytes: every chunk must fit in the data.
bool PngChunksFit(const QByteArray& data)
{
    constexpr qsizetype framing = 12; // length, type, CRC
    for (qsizetype pos = PngSignature.size(); pos + 4 <= data.size();) {
        const Int64 length = qFromBigEndian<quint32>(data.constData() + pos);
        if (length + framing > data.size() - pos)
            return false;
        pos += framing + qsizetype(length);
    }
    return true;
}

// Qt fills what BMP data lacks, so a few bytes could claim millions of
// pixels: a bitmap has at most as many pixels as its bytes describe, 128
// a byte (a run-length encoded run), and a few more.
bool BmpSizeFits(QSize size, qsizetype bytes)
{
    return Int64(size.width()) * size.height() <= Int64(bytes) * 128 + 65536;
}

[[noreturn]] void Invalid(const char* format)
{
    throw EInvalidGraphic(QStringLiteral(u"%1 图像无效").arg(QLatin1String(format)));
}

// Decodes with Qt's reader of the one format named: no other reader is
// asked, whatever the data holds.
QImage ReadAs(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (qstrcmp(format, "BMP") == 0 && !BmpSizeFits(size, data.size()))
        Invalid(format);
    CheckPictureSize(size);
    QImage image = reader.read();
    if (image.isNull())
        Invalid(format);
    return image;
}

// A text or attribute of the converters' SVG with the markup characters
// that stood in for a record's own turned back (see MarkupCharacters).
QString WithMarkup(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        const auto standIn = qsizetype(c.unicode()) - metafile::FirstMarkupStandIn;
        if (standIn >= 0 && standIn < qsizetype(metafile::MarkupCharacters.size()))
            c = QChar(metafile::MarkupCharacters[std::size_t(standIn)]);
    }
    return out;
}

bool IsLink(QStringView attributeName)
{
    return attributeName.mid(attributeName.lastIndexOf(u':') + 1).compare(u"href", Qt::CaseInsensitive) == 0;
}

// The picture an image element links to, as the one kind of link Qt SVG
// is given: a PNG data link of a picture decoded and encoded again here,
// so that Qt, which guesses the format of the data after the last
// "base64,", finds a plain PNG. Empty for any other link.
QString CheckedImageLink(QStringView href)
{
    const QImage image = DataLinkImage(href);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // zlib's fastest compression: the link lives only until Qt SVG has
    // read it.
    constexpr int FastestCompression = 85;
    if (image.isNull() || !image.save(&buffer, "PNG", FastestCompression))
        return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// An image element with every link checked, or false to leave the element
// out.
bool WriteImage(QXmlStreamWriter& writer, const QXmlStreamReader& reader)
{
    QXmlStreamAttributes attributes;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (!IsLink(attribute.qualifiedName())) {
            attributes.append(attribute);
            continue;
        }
        const QString link = CheckedImageLink(attribute.value());
        if (link.isEmpty())
            return false;
        attributes.append(attribute.qualifiedName().toString(), link);
    }
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamAttribute& attribute : attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), WithMarkup(attribute.value()));
    return true;
}

} // namespace

TImageFormat ImageFormatOf(const QByteArray& Data)
{
    if (Data.startsWith(PngSignature))
        return TImageFormat::Png;
    if (Data.startsWith("\xFF\xD8\xFF"))
        return TImageFormat::Jpeg;
    if (Data.startsWith("BM"))
        return TImageFormat::Bmp;
    return TImageFormat::Unknown;
}

void CheckPictureSize(QSize Size)
{
    if (!Size.isValid() || Int64(Size.width()) * Size.height() > gdi::MaxBitmapPixels)
        throw EInvalidGraphic(QStringLiteral(u"图片超过 %1 像素").arg(gdi::MaxBitmapPixels));
}

QImage DecodeImage(const QByteArray& Data)
{
    switch (ImageFormatOf(Data)) {
    case TImageFormat::Png:
        if (!PngChunksFit(Data))
            Invalid("PNG");
        return ReadAs(Data, "PNG");
    case TImageFormat::Bmp: return ReadAs(Data, "BMP");
    case TImageFormat::Jpeg: return DecodeJpeg(Data);
    case TImageFormat::Unknown: break;
    }
    throw EInvalidGraphic(QStringLiteral(u"图片不是 PNG、JPEG 或 BMP 图像"));
}

QImage DataLinkImage(QStringView Link)
{
    const qsizetype comma = Link.indexOf(u',');
    if (!Link.startsWith(u"data:", Qt::CaseInsensitive) || comma < 0
        || !Link.left(comma).endsWith(u";base64", Qt::CaseInsensitive))
        return QImage();
    const QStringView payload = Link.mid(comma + 1);
    for (const QChar c : payload)
        if (c.unicode() > 0x7F)
            return QImage();
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QImage();
    try {
        return DecodeImage(*decoded);
    } catch (const EInvalidGraphic&) {
        return QImage();
    }
}

QImage DocumentImage(const QUrl& Name)
{
    QImage image = DataLinkImage(Name.toString());
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

void KeepDocumentImages(QTextDocument& Document)
{
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat()) {
                const QUrl name(format.toImageFormat().name());
                Document.addResource(QTextDocument::ImageResource, name, DocumentImage(name));
            }
        }
}

QByteArray CheckedSvg(const QByteArray& Svg)
{
    QXmlStreamReader reader(Svg);
    reader.setNamespaceProcessing(false); // as Qt SVG reads it: libwmf declares no namespace for its links
    QByteArray out;
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.qualifiedName();
            if (name.mid(name.lastIndexOf(u':') + 1).compare(u"image", Qt::CaseInsensitive) == 0) {
                if (!WriteImage(writer, reader))
                    reader.skipCurrentElement();
                break;
            }
            writer.writeStartElement(name.toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                if (!IsLink(attribute.qualifiedName()))
                    writer.writeAttribute(attribute.qualifiedName().toString(), WithMarkup(attribute.value()));
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(WithMarkup(reader.text()));
            else
                writer.writeCharacters(WithMarkup(reader.text()));
            break;
        default: // the document's start and end, comments, the DTD and the rest
            break;
        }
    }
    return reader.hasError() ? QByteArray() : out;
}

