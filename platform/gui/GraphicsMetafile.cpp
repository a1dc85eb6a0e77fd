// Metafiles: EMF and WMF data drawn as vectors through the metafile
// libraries and Qt SVG, and the recorded picture with the canvas that
// records into it.
#include "Graphics.h"
#include "ImageDecoding_p.h"
#include "MetafileReaders_p.h"
#include "MetafileSvgCost_p.h"
#include "WinGdiObjects_p.h"

#include <QSvgRenderer>
#include <stdexcept>

namespace {

// Marks the parts nothing was drawn on; they stay transparent when drawn.
constexpr TColor UnrecordedColor = TColor(0xFE00FF);
const QByteArray Signature = QByteArrayLiteral("CJMF1");

std::string_view ViewOf(const QByteArray& data) { return {data.constData(), std::size_t(data.size())}; }

// The pixels of the device that a drawing on Target reaches: within the
// device and the clip.
QRectF DevicePixels(const QPainter& painter, const QRect& target)
{
    const QTransform& toDevice = painter.deviceTransform();
    QRectF pixels = toDevice.mapRect(QRectF(target));
    if (const QPaintDevice* device = painter.device())
        pixels &= QRectF(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        pixels &= toDevice.mapRect(painter.clipBoundingRect());
    return pixels;
}

// Draws the picture on Target at Scale of each side of the device's
// pixels, stretched over them.
void RenderScaled(QPainter& painter, QSvgRenderer& renderer, const QRect& target, double scale)
{
    const QRect pixels = DevicePixels(painter, target).toAlignedRect();
    const QSize size = (QSizeF(pixels.size()) * scale).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter scaled(&image);
    scaled.scale(double(size.width()) / pixels.width(), double(size.height()) / pixels.height());
    scaled.translate(-pixels.topLeft());
    scaled.setTransform(painter.deviceTransform(), true);
    renderer.render(&scaled, QRectF(target));
    scaled.end();
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(pixels), image);
    painter.restore();
}

} // namespace

// The header read on loading and the SVG drawing made on first use.
struct TMetafile::TDrawing {
    metafile::Header Header;
    bool Converted = false;
    std::unique_ptr<QSvgRenderer> Svg; // null when the library could not convert the data
    // The records' cost, with the SVG's fills when they cost more: an SVG
    // costing more than the budget on a picture of a page's size is not
    // drawn.
    metafile::Cost Work;

    QSvgRenderer* Renderer(const QByteArray& data)
    {
        if (Converted)
            return Svg.get();
        Converted = true;
        const QByteArray svg = CheckedSvg(QByteArray::fromStdString(metafile::ToSvg(ViewOf(data), Header)));
        if (svg.isEmpty())
            return nullptr;
        const metafile::Box& view = Header.View;
        Work = Header.Work;
        const QSizeF frame(view.Right - view.Left, view.Bottom - view.Top);
        Work.Area = std::max(Work.Area, metafile::SvgFillCost(svg, frame));
        if (metafile::FittingScale(Work, metafile::PictureWidth * metafile::PictureHeight) < 1)
            return nullptr;
        auto renderer = std::make_unique<QSvgRenderer>(svg);
        if (!renderer->isValid())
            return nullptr;
        renderer->setViewBox(QRectF(QPointF(view.Left, view.Top), QPointF(view.Right, view.Bottom)));
        Svg = std::move(renderer);
        return Svg.get();
    }
};

TMetafile::TMetafile() : FBitmap(std::make_unique<TBitmap>())
{
    FBitmap->SetTransparentMode(tmFixed);
    FBitmap->SetTransparentColor(UnrecordedColor);
    FBitmap->SetTransparent(true);
}

TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TMetafile*>(Source);
    if (!other) {
        inherited::Assign(Source);
        return;
    }
    FData = other->FData;
    FDrawing = other->FDrawing;
    FBitmap->SetImage(other->FBitmap->Image());
    Changed();
}

bool TMetafile::GetEmpty() const { return !FDrawing && FBitmap->GetEmpty(); }
Integer TMetafile::GetWidth() const { return FDrawing ? FDrawing->Header.Width : FBitmap->GetWidth(); }
Integer TMetafile::GetHeight() const { return FDrawing ? FDrawing->Header.Height : FBitmap->GetHeight(); }

void TMetafile::Clear()
{
    FData.clear();
    FDrawing.reset();
    TCanvas* canvas = FBitmap->GetCanvas();
    canvas->GetBrush()->SetColor(UnrecordedColor);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(TRect(0, 0, GetWidth(), GetHeight()));
    canvas->GetBrush()->SetColor(clWhite);
}

void TMetafile::SetWidth(Integer Value)
{
    FBitmap->SetWidth(Value);
    Clear();
    Changed();
}

void TMetafile::SetHeight(Integer Value)
{
    FBitmap->SetHeight(Value);
    Clear();
    Changed();
}

void TMetafile::LoadFromStream(TStream* Stream) { LoadFromBytes(ReadGraphicData(Stream)); }

void TMetafile::LoadFromBytes(const QByteArray& Data)
{
    FData.clear();
    FDrawing.reset();
    FBitmap->SetImage(QImage());
    if (Data.startsWith(Signature)) {
        TMemoryStream pixels;
        pixels.WriteBuffer(Data.constData() + Signature.size(), Integer(Data.size() - Signature.size()));
        pixels.SetPosition(0);
        FBitmap->LoadFromStream(&pixels);
        Changed();
        return;
    }
    auto drawing = std::make_shared<TDrawing>();
    try {
        drawing->Header = metafile::ReadHeader(ViewOf(Data));
    } catch (const std::runtime_error& error) {
        Changed();
        throw EInvalidGraphic(QString::fromUtf8(error.what()));
    }
    FData = Data;
    FDrawing = std::move(drawing);
    Changed();
}

bool TMetafile::HasSignature(const QByteArray& Data)
{
    auto word = [&](qsizetype at) { return quint16(uchar(Data[at]) | uchar(Data[at + 1]) << 8); };
    if (Data.startsWith(Signature) || Data.startsWith("\xD7\xCD\xC6\x9A") || Data.mid(40, 4) == " EMF")
        return true;
    // A plain WMF: in memory or on disk, a nine-word header, version 1 or 3.
    return Data.size() >= 18 && (word(0) == 1 || word(0) == 2) && word(2) == 9
        && (word(4) == 0x0100 || word(4) == 0x0300);
}

void TMetafile::SaveToStream(TStream* Stream)
{
    if (FDrawing) {
        Stream->WriteBuffer(FData.constData(), Integer(FData.size()));
        return;
    }
    Stream->WriteBuffer(Signature.constData(), Integer(Signature.size()));
    FBitmap->SaveToStream(Stream);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (FDrawing)
        DrawVectors(ACanvas, Rect);
    else
        FBitmap->Draw(ACanvas, Rect);
}

void TMetafile::DrawVectors(TCanvas* ACanvas, const TRect& Rect)
{
    gdi::DeviceContext* dc = gdi::FindDC(ACanvas->GetHandle());
    QSvgRenderer* renderer = FDrawing->Renderer(FData);
    const QRect target = gdi::ToQRect(Rect).normalized();
    if (!dc || !renderer || target.isEmpty())
        return;
    gdi::DCPainter p(*dc);
    if (!p.IsActive())
        return;
    p->save();
    p.IntersectClip(target);
    // Drawn on more pixels than the budget allows, the picture is drawn
    // on fewer and stretched over them.
    const QRectF pixels = DevicePixels(*p, target);
    const double scale = metafile::FittingScale(FDrawing->Work, pixels.width() * pixels.height());
    if (scale >= 1)
        renderer->render(&*p, QRectF(target));
    else if (scale > 0)
        RenderScaled(*p, *renderer, target, scale);
    p->restore();
    p.ChangedLogical(target, 0);
}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC)
    : FMetafile(ObjectToHandle(AMetafile))
    , FRecording(std::make_unique<TBitmap>())
{
    if (AMetafile)
        FRecording->SetImage(AMetafile->FBitmap->Image());
    if (!FRecording->GetEmpty())
        SetHandle(FRecording->GetCanvas()->GetHandle());
}

TMetafileCanvas::~TMetafileCanvas()
{
    SetHandle(0);
    if (auto* metafile = static_cast<TMetafile*>(TryHandleToObject(FMetafile))) {
        // The recording replaces loaded data.
        metafile->FData.clear();
        metafile->FDrawing.reset();
        metafile->FBitmap->SetImage(FRecording->Image());
        metafile->Changed();
    }
}
