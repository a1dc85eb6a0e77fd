// Metafiles: EMF and WMF data drawn as vectors through the metafile
// libraries and Qt SVG, and the recorded picture with the canvas that
// records into it.
#include "Graphics.h"
#include "ImageDecoding_p.h"
#include "MetafileReaders_p.h"
#include "WinGdiObjects_p.h"

#include <QSvgRenderer>
#include <stdexcept>

namespace {

// Marks the parts nothing was drawn on; they stay transparent when drawn.
constexpr TColor UnrecordedColor = TColor(0xFE00FF);
const QByteArray Signature = QByteArrayLiteral("CJMF1");

std::string_view ViewOf(const QByteArray& data) { return {data.constData(), std::size_t(data.size())}; }

} // namespace

// The header read on loading and the SVG drawing made on first use.
struct TMetafile::TDrawing {
    metafile::Header Header;
    bool Converted = false;
    std::unique_ptr<QSvgRenderer> Svg; // null when the library could not convert the data

    QSvgRenderer* Renderer(const QByteArray& data)
    {
        if (Converted)
            return Svg.get();
        Converted = true;
        const QByteArray svg = CheckedSvg(QByteArray::fromStdString(metafile::ToSvg(ViewOf(data), Header)));
        if (svg.isEmpty())
            return nullptr;
        auto renderer = std::make_unique<QSvgRenderer>(svg);
        if (!renderer->isValid())
            return nullptr;
        const metafile::Box& view = Header.View;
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
    renderer->render(&*p, QRectF(target));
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
