/*
 * Keeps an icon in two forms: the bytes it was loaded from, which saving writes back unchanged,
 * and a bitmap of its largest image, which gives the size and is drawn. Loading replaces both
 * together, or empties both before it throws when no image can be decoded. Assigning another icon
 * copies both, so nothing is decoded again. The size comes from the data alone, and setting it
 * throws.
 */
#include "GraphicFormats.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

TIcon::TIcon() : FBitmap(std::make_unique<TBitmap>())
{
    SetTransparent(true);
}

TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* Source)
{
    auto* icon = dynamic_cast<TIcon*>(Source);
    if (!icon) {
        inherited::Assign(Source);
        return;
    }
    FData = icon->FData;
    FBitmap->Assign(icon->FBitmap.get());
    Changed();
}

Integer TIcon::GetWidth() const { return FBitmap->GetWidth(); }
Integer TIcon::GetHeight() const { return FBitmap->GetHeight(); }

void TIcon::SetWidth(Integer)
{
    throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of an icon"));
}

void TIcon::SetHeight(Integer Value) { SetWidth(Value); }

void TIcon::LoadFromStream(TStream* Stream)
{
    const QByteArray data = ReadGraphicData(Stream);
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "ICO");
    QImage largest;
    // An icon file holds several sizes; the largest is drawn. The count in
    // its header is the file's word: no more entries are read than its
    // directory (6 bytes, then 16 per entry) can hold.
    const qsizetype entries = std::max<qsizetype>(1, (data.size() - 6) / 16);
    qsizetype read = 0;
    do {
        // An entry that cannot be read gives a null image and is passed over. The comparison is
        // strict, so of two 32 x 32 images the first stays.
        const QImage image = reader.read();
        if (!image.isNull() && image.width() * image.height() > largest.width() * largest.height())
            largest = image;
    } while (++read < entries && reader.jumpToNextImage());
    if (largest.isNull()) {
        FData.clear();
        FBitmap->SetImage(QImage());
        Changed();
        throw EInvalidGraphic(QStringLiteral(u"图标数据无效"));
    }
    FData = data;
    FBitmap->SetImage(largest.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    Changed();
}

void TIcon::SaveToStream(TStream* Stream)
{
    if (!FData.isEmpty())
        Stream->WriteBuffer(FData.constData(), Integer(FData.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    FBitmap->Draw(ACanvas, Rect);
}
