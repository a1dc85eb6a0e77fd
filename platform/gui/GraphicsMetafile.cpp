// The recorded picture and the canvas that records into it.
#include "Graphics.h"

namespace {

// Marks the parts nothing was drawn on; they stay transparent when drawn.
constexpr TColor UnrecordedColor = TColor(0xFE00FF);
const QByteArray Signature = QByteArrayLiteral("CJMF1");

} // namespace

TMetafile::TMetafile() : FBitmap(std::make_unique<TBitmap>())
{
    FBitmap->SetTransparentMode(tmFixed);
    FBitmap->SetTransparentColor(UnrecordedColor);
    FBitmap->SetTransparent(true);
}

TMetafile::~TMetafile() = default;

void TMetafile::Clear()
{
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

void TMetafile::LoadFromStream(TStream* Stream)
{
    const QByteArray data = ReadGraphicData(Stream);
    if (!data.startsWith(Signature))
        throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
    TMemoryStream pixels;
    pixels.WriteBuffer(data.constData() + Signature.size(), Integer(data.size() - Signature.size()));
    pixels.SetPosition(0);
    FBitmap->LoadFromStream(&pixels);
    Changed();
}

void TMetafile::SaveToStream(TStream* Stream)
{
    Stream->WriteBuffer(Signature.constData(), Integer(Signature.size()));
    FBitmap->SaveToStream(Stream);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    FBitmap->Draw(ACanvas, Rect);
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
        metafile->FBitmap->SetImage(FRecording->Image());
        metafile->Changed();
    }
}
