// Graphic providers, pictures from blob fields and picture placement.
#include "ToolCtrlsQz.h"

#include <QtEndian>

namespace {

// The provider classes, newest first; made when the library starts and
// freed when it ends.
std::vector<TClass>* ProviderRegistry = nullptr;

// Returns a new graphic that the caller owns. The object stays in the unique_ptr until the cast
// has succeeded, so a class that is not a graphic is freed before the exception leaves.
TGraphic* NewGraphic(TClass GraphicClass)
{
    std::unique_ptr<TObject> object(CreateInstance(GraphicClass));
    auto* graphic = dynamic_cast<TGraphic*>(object.get());
    if (!graphic)
        throw EInvalidGraphic(QStringLiteral("%1 is not a graphic class").arg(ClassNameOf(GraphicClass)));
    object.release();
    return graphic;
}

// The class the layer's picture loader takes for the data's first bytes:
// BMP, PNG, JPEG and metafiles (EMF, WMF).
class TPictureFormatProviderQz : public TGraphicProviderQz {
    T_CLASS(TPictureFormatProviderQz, TGraphicProviderQz)
public:
    TClass GetGraphicClass(const QByteArray& Data) const override { return GraphicClassForHeader(Data); }
};

} // namespace

// Accepts a header only if its first two little-endian words are 1 and 256, the bytes 01 00 00 01,
// and its 32-bit size equals the number of bytes after the header. A size of 1000 needs exactly
// 1000 bytes to follow. The length test comes first, so that short data is never read past its
// end.
bool HasGraphicHeader(const QByteArray& Data)
{
    if (Data.size() < GraphicHeaderSize)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(Data.constData());
    return qFromLittleEndian<quint16>(bytes) == 1 && qFromLittleEndian<quint16>(bytes + 2) == 256
           && qFromLittleEndian<quint32>(bytes + 4) == quint64(Data.size() - GraphicHeaderSize);
}

std::function<bool(TPicture* Picture)> ShowPictureEditorHookQz;

// The bitmap provider, the newest, is asked first; the picture format
// provider answers for the other formats.
void CreateGraphicProviderRegistryQz()
{
    ProviderRegistry = new std::vector<TClass>;
    // Each registration inserts at the front, so the class registered last is the first one asked.
    RegisterGraphicProvider(TPictureFormatProviderQz::StaticClass());
    RegisterGraphicProvider(TBMPGraphicProviderQz::StaticClass());
}

void FreeGraphicProviderRegistryQz()
{
    delete ProviderRegistry;
    // With the pointer back at null, later registrations are ignored, the count is 0 and lookups
    // find no class.
    ProviderRegistry = nullptr;
}

TClass TBMPGraphicProviderQz::GetGraphicClass(const QByteArray& Data) const
{
    return Data.startsWith("BM") ? TBitmap::StaticClass() : nullptr;
}

void RegisterGraphicProvider(TClass ProviderClass)
{
    // A class already in the list keeps its place. Registering it again does not move it to the
    // front.
    if (!ProviderRegistry || std::ranges::find(*ProviderRegistry, ProviderClass) != ProviderRegistry->end())
        return;
    ProviderRegistry->insert(ProviderRegistry->begin(), ProviderClass);
}

Integer GraphicProviderCount()
{
    return ProviderRegistry ? Integer(ProviderRegistry->size()) : 0;
}

TClass FindGraphicClassForData(const QByteArray& Data)
{
    if (!ProviderRegistry)
        return nullptr;
    // A provider object is made for each question and freed right after it. The first class that
    // is not null wins, so a newer provider can override an older one for the same data.
    for (TClass providerClass : *ProviderRegistry) {
        std::unique_ptr<TObject> object(CreateInstance(providerClass));
        if (auto* provider = dynamic_cast<TGraphicProviderQz*>(object.get()))
            if (TClass graphicClass = provider->GetGraphicClass(Data))
                return graphicClass;
    }
    return nullptr;
}

// Only the layer's graphic classes decode, each through its bounded reader,
// so bad data ends as EInvalidGraphic and an empty graphic.
TGraphic* LoadGraphicFromBlobField(TField* Field)
{
    // A null field, or one that is not a blob, gives a null result rather than an empty graphic.
    auto* blob = Field && Field->IsBlob() ? dynamic_cast<TBlobField*>(Field) : nullptr;
    if (!blob)
        return nullptr;
    // Without providers the blob is not read at all. The empty bytes then lead to an empty stream
    // and the bitmap fallback below.
    const QByteArray bytes = GraphicProviderCount() > 0 ? blob->GetAsBytes() : QByteArray();
    const qsizetype start = blob->GetGraphicHeader() && HasGraphicHeader(bytes) ? GraphicHeaderSize : 0;
    // The raw data view does not copy, so bytes must outlive it. It starts after the header,
    // because the providers judge the first bytes of the picture itself.
    TClass graphicClass = FindGraphicClassForData(QByteArray::fromRawData(bytes.constData() + start,
                                                                          bytes.size() - start));
    // Data that no provider recognises is tried as a bitmap.
    std::unique_ptr<TGraphic> graphic(NewGraphic(graphicClass ? graphicClass : TBitmap::StaticClass()));
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData() + start, Integer(bytes.size() - start));
    stream.SetPosition(0);
    try {
        graphic->LoadFromStream(&stream);
    } catch (const EInvalidGraphic&) {
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic.get()))
        bitmap->SetIgnorePalette(true);
    // Ownership passes to the caller. Until here the unique_ptr frees the graphic if any other
    // exception passes through.
    return graphic.release();
}

void AssignBlobFieldToPicture(TField* Field, TPicture* Picture)
{
    // The graphic is freed when this method ends. A field that is not a blob passes null on to
    // SetGraphic.
    std::unique_ptr<TGraphic> graphic(LoadGraphicFromBlobField(Field));
    Picture->SetGraphic(graphic.get());
}

void AssignGraphicToField(TField* Field, TGraphic* Graphic)
{
    auto* blob = dynamic_cast<TBlobField*>(Field);
    if (!blob)
        return;
    // A missing or empty graphic clears the field instead of storing an empty stream. Otherwise
    // the bytes are written as the graphic saves them, without the header that HasGraphicHeader
    // looks for.
    if (!Graphic || Graphic->GetEmpty()) {
        blob->Clear();
        return;
    }
    TMemoryStream stream;
    Graphic->SaveToStream(&stream);
    blob->SetAsBytes(QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize())));
}

// ---------------------------------------------------------------------------
// Placement

void TPictureQz::CalcPlacementRect(const TRect& Rect, TImagePlacementQz Placement, TRect& Dest) const
{
    const Integer W = GetWidth();
    const Integer H = GetHeight();
    const Integer RW = Rect.Width();
    const Integer RH = Rect.Height();
    // A 200 x 50 picture in a 100 x 100 cell is fitted, while a 50 x 50 one keeps its size and is
    // centred.
    if (Placement == ipReduceFitQz)
        Placement = W > RW || H > RH ? ipFitQz : ipCenterCenterQz;
    Integer w = W;
    Integer h = H;
    // Fill and fit divide by the picture's width or height, so a picture without a size takes the
    // whole cell instead.
    const bool sized = W > 0 && H > 0;
    if (Placement == ipStretchQz || ((Placement == ipFillQz || Placement == ipFitQz) && !sized)) {
        w = RW;
        h = RH;
    } else if (Placement == ipFillQz) {
        // Fill covers the cell and lets one side overflow. A 100 x 50 picture in 200 x 200 has c =
        // 0.5 and becomes 400 x 200. A 50 x 100 one would be only 100 wide, so it becomes 200 x
        // 400.
        const double c = double(H) / W;
        w = Integer(std::trunc(RH / c));
        h = RH;
        if (w < RW) {
            h = Integer(std::trunc(c * RW));
            w = RW;
        }
    } else if (Placement == ipFitQz) {
        // Fit stays inside the cell. A 100 x 50 picture in 200 x 200 has c = 2 and becomes 200 x
        // 100. A 50 x 100 one would be 400 high, so it becomes 100 x 200.
        const double c = double(W) / H;
        h = Integer(std::trunc(RW / c));
        w = RW;
        if (h > RH) {
            w = Integer(std::trunc(RH * c));
            h = RH;
        }
    }
    Dest = {Rect.Left, Rect.Top, Rect.Left + w, Rect.Top + h};
    const Integer dx = (RW - w) / 2;
    const Integer dy = (RH - h) / 2;
    // The values up to ipBottomRightQz form a grid of three columns, so their order in the
    // enumeration matters. Value 5 gives column 2 and row 1, the right edge at middle height.
    if (Placement <= ipBottomRightQz) {
        const Integer column = Integer(Placement) % 3;
        const Integer row = Integer(Placement) / 3;
        OffsetRect(Dest, column == 0 ? 0 : column == 1 ? dx : RW - w, row == 0 ? 0 : row == 1 ? dy : RH - h);
    } else if (Placement == ipFillQz) {
        // Only the overflowing side is shifted. For 400 x 200 in a 200 x 200 cell, dx is -100 and
        // both ends are cut equally.
        OffsetRect(Dest, h != RH ? 0 : dx, h != RH ? dy : 0);
    } else if (Placement == ipFitQz) {
        OffsetRect(Dest, w == RW ? 0 : dx, w == RW ? dy : 0);
    }
}

void TPictureQz::DrawPlaced(TCanvas* Canvas, const TRect& Rect, TImagePlacementQz Placement) const
{
    TGraphic* graphic = GetGraphic();
    if (!graphic)
        return;
    TRect dest;
    CalcPlacementRect(Rect, Placement, dest);
    const Integer W = GetWidth();
    const Integer H = GetHeight();
    // The loops below step by W and H and would not end with a step of 0, so a picture without a
    // size is not tiled.
    if (Placement != ipTileQz || W <= 0 || H <= 0) {
        Canvas->StretchDraw(dest, graphic);
        return;
    }
    for (Integer y = dest.Top; y < Rect.Bottom; y += H)
        for (Integer x = dest.Left; x < Rect.Right; x += W)
            Canvas->StretchDraw(Bounds(x, y, W, H), graphic);
}
