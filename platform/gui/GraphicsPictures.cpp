// Graphics: the graphic base, bitmaps, JPEG images, pictures and the
// registry of graphic formats.
#include "GraphicFormats.h"
#include "ClassesFiler.h"
#include "ImageDecoding_p.h"
#include "WinGdiObjects_p.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// The two formats a bitmap keeps its pixels in. SetImage converts every picture to one of them, so
// other code meets no palette or grayscale image.
QImage::Format BitmapFormat(const QImage& image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// Decodes BMP or PNG data.
QImage DecodeBitmap(const QByteArray& data)
{
    // JPEG data is refused here just like unknown data, although ImageFormatOf recognizes it.
    const TImageFormat format = ImageFormatOf(data);
    if (format != TImageFormat::Bmp && format != TImageFormat::Png)
        throw EInvalidGraphic(QStringLiteral(u"位图图像无效"));
    return DecodeImage(data);
}

void WriteBytes(TStream* stream, const QByteArray& data) { stream->WriteBuffer(data.constData(), Integer(data.size())); }

// Extension is kept in lower case, because the lookups lower the extension they are asked for and
// then compare exactly. Several rows may share one class.
struct FileFormat {
    String Extension;
    String Description;
    TClass GraphicClass;
};

// The table is built on the first call, so a format can be registered during static
// initialization. The order of rows matters: GraphicExtension takes the first row of a class,
// which gives jpg for TJPEGImage and emf for TMetafile.
std::vector<FileFormat>& Formats()
{
    static std::vector<FileFormat> formats{
        {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), TBitmap::StaticClass()},
        {QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
        {QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
        {QStringLiteral("jpe"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
        {QStringLiteral("ico"), QStringLiteral("Icons"), TIcon::StaticClass()},
        {QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), TMetafile::StaticClass()},
        {QStringLiteral("wmf"), QStringLiteral("Metafiles"), TMetafile::StaticClass()},
    };
    return formats;
}

// A new, empty graphic of a registered class.
TGraphic* NewGraphic(TClass cls) { return dynamic_cast<TGraphic*>(CreateInstance(cls)); }

} // namespace

// Takes everything from the current position to the end of the stream. A graphic stored inside a
// larger stream must therefore be cut out first, as TPicture::ReadData does with a memory stream.
QByteArray ReadGraphicData(TStream* Stream)
{
    Int64 size = Stream->GetSize() - Stream->GetPosition();
    if (size > MaxGraphicDataBytes)
        throw EInvalidGraphic(QStringLiteral(u"图片数据超过 %1 字节").arg(MaxGraphicDataBytes));
    // A position beyond the end gives a negative size, which counts as no data. The limit is
    // checked above, before any memory is reserved.
    QByteArray data(qsizetype(std::max<Int64>(size, 0)), Qt::Uninitialized);
    Stream->ReadBuffer(data.data(), Integer(data.size()));
    return data;
}

// ---- Registry ------------------------------------------------------------------

void RegisterFileFormat(const String& Extension, const String& Description, TClass GraphicClass)
{
    // A known extension is replaced rather than doubled, and its row moves to the end. Registering
    // JPG for another class drops the jpg row, after which GraphicExtension answers jpeg for
    // TJPEGImage.
    String ext = Extension.toLower();
    auto& formats = Formats();
    std::erase_if(formats, [&](const FileFormat& f) { return f.Extension == ext; });
    formats.push_back({ext, Description, GraphicClass});
}

TClass GraphicClassForExtension(const String& Extension)
{
    // Both .BMP and bmp find the row bmp.
    String ext = Extension.startsWith(u'.') ? Extension.mid(1).toLower() : Extension.toLower();
    for (const FileFormat& f : Formats())
        if (f.Extension == ext)
            return f.GraphicClass;
    return nullptr;
}

String GraphicExtension(TClass GraphicClass)
{
    for (const FileFormat& f : Formats())
        if (f.GraphicClass == GraphicClass)
            return f.Extension;
    return String();
}

// Builds a file dialog filter, in which captions and masks alternate between bars. If just bmp and
// ico qualify, the result is All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons
// (*.ico)|*.ico. Without a matching class it is empty.
String GraphicFilter(TClass GraphicClass)
{
    QStringList masks;
    QStringList entries;
    for (const FileFormat& f : Formats()) {
        if (!ClassInheritsFrom(f.GraphicClass, GraphicClass))
            continue;
        const String mask = QStringLiteral("*.") + f.Extension;
        masks << mask;
        // Both values go into one arg call, so a percent sign with a digit in a registered
        // description is not taken for a placeholder.
        entries << QStringLiteral("%1 (%2)|%2").arg(f.Description, mask);
    }
    if (masks.isEmpty())
        return String();
    const String all = masks.join(u';');
    return QStringLiteral("All (%1)|%1|").arg(all) + entries.join(u'|');
}

// Chooses the class by content instead of by extension. There is no test for icons, which are
// found by extension or class name; null means that nothing matched.
TClass GraphicClassForHeader(const QByteArray& Data)
{
    switch (ImageFormatOf(Data)) {
    case TImageFormat::Bmp:
    case TImageFormat::Png: return TBitmap::StaticClass(); // a bitmap reads PNG data too
    case TImageFormat::Jpeg: return TJPEGImage::StaticClass();
    case TImageFormat::Unknown: break;
    }
    if (TMetafile::HasSignature(Data))
        return TMetafile::StaticClass();
    return nullptr;
}

// ---- TGraphic --------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    Changed();
}

// The flag is set before the handler runs, so the handler already sees the graphic as modified. A
// TPicture hooks OnChange of the graphic it owns and passes the change on to its own handler.
void TGraphic::Changed()
{
    FModified = true;
    if (OnChange)
        OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// ---- TBitmap ---------------------------------------------------------------------

TBitmap::TBitmap() : FHandle(CreateBitmap32(0, 0)) {}

// The DC goes first because the bitmap is selected into it, and GDI does not delete a bitmap that
// is still selected.
TBitmap::~TBitmap()
{
    if (FCanvasDC)
        DeleteDC(FCanvasDC);
    DeleteObject(FHandle);
}

// The pixels live in the object behind FHandle, not in this class. Writing through this reference
// changes what the canvas DC draws on, and the handle stays the same.
QImage& TBitmap::Pixels() const { return *BitmapImage(FHandle); }
const QImage& TBitmap::Image() const { return Pixels(); }

void TBitmap::SetImage(const QImage& Image)
{
    // A new picture ends any size remembered for an empty bitmap. SetSize relies on this order and
    // stores its size after calling here.
    FEmptySize = TSize{};
    if (!Image.isNull())
        CheckPictureSize(Image.size());
    Pixels() = Image.isNull() ? QImage() : Image.convertToFormat(BitmapFormat(Image));
    Changed();
}

void TBitmap::Assign(TPersistent* Source)
{
    if (!Source) {
        SetImage(QImage());
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        // The colour and mode are copied as fields, since SetTransparentColor would derive the
        // mode from the colour. SetImage comes last, so its change notice finds the settings in
        // place.
        SetTransparent(bitmap->GetTransparent());
        FTransparentColor = bitmap->FTransparentColor;
        FTransparentMode = bitmap->FTransparentMode;
        SetImage(bitmap->Image());
        return;
    }
    // A JPEG image supplies pixels only; the transparency settings of this bitmap stay as they
    // are.
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
        SetImage(jpeg->GetBitmap()->Image());
        return;
    }
    inherited::Assign(Source);
}

bool TBitmap::GetEmpty() const { return Pixels().isNull(); }
// An empty bitmap keeps the size asked of it, so that setting Width and then
// Height makes a picture of both.
Integer TBitmap::GetWidth() const { return GetEmpty() ? FEmptySize.cx : Pixels().width(); }
Integer TBitmap::GetHeight() const { return GetEmpty() ? FEmptySize.cy : Pixels().height(); }
void TBitmap::SetWidth(Integer Value) { SetSize(Value, GetHeight()); }
void TBitmap::SetHeight(Integer Value) { SetSize(GetWidth(), Value); }

void TBitmap::SetSize(Integer AWidth, Integer AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == GetWidth() && AHeight == GetHeight())
        return;
    // On a new bitmap SetWidth(40) arrives here as 40 x 0 and is only remembered. SetHeight(30)
    // then asks for 40 x 30 and creates the pixels. Setting one side of an existing picture to 0
    // discards its pixels but keeps the other side.
    if (AWidth == 0 || AHeight == 0) {
        SetImage(QImage());
        FEmptySize = TSize{AWidth, AHeight};
        return;
    }
    // The product is formed in 64 bits: 70000 x 70000 is 4900000000, which would overflow an
    // Integer and could slip under the limit.
    if (Int64(AWidth) * AHeight > gdi::MaxBitmapPixels)
        throw EInvalidGraphicOperation(QStringLiteral(u"%1 x %2 像素的位图太大").arg(AWidth).arg(AHeight));
    const QImage& old = Pixels();
    QImage resized(AWidth, AHeight, old.isNull() ? QImage::Format_RGB32 : old.format());
    resized.fill(Qt::white);
    if (!old.isNull()) {
        QPainter p(&resized);
        // Source mode copies the old pixels with their alpha instead of blending them over the
        // white. The old picture stays at the top left; growing adds white at the right and
        // bottom, shrinking cuts there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, old);
    }
    SetImage(resized);
}

// The canvas and its DC are made on first use and kept until the bitmap is destroyed. They stay
// valid when SetImage replaces the picture, because the selected handle does not change. Drawing
// on the canvas reports a change of the bitmap.
TCanvas* TBitmap::GetCanvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvasDC = CreateCompatibleDC(0);
        SelectObject(FCanvasDC, FHandle);
        FCanvas->SetHandle(FCanvasDC);
        FCanvas->OnChange = [this](TObject*) { Changed(); };
    }
    return FCanvas.get();
}

TColor TBitmap::GetTransparentColor() const
{
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    if (GetEmpty())
        return clDefault;
    // In automatic mode the bottom left pixel gives the colour, for a 16 x 16 picture the one at
    // 0, 15. It is read anew on each call, so it follows the drawing.
    return TColor(gdi::FromQColor(Pixels().pixelColor(0, GetHeight() - 1)));
}

// The colour decides the mode: clDefault means automatic, any other value fixes that colour.
void TBitmap::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed();
}

// Fixing the mode freezes the colour in effect now. If the bottom left pixel is white, white stays
// the transparent colour even after that pixel is painted over.
void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    if (Value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(GetTransparentColor());
}

void TBitmap::LoadFromStream(TStream* Stream)
{
    // Reading stands outside the try block, so a stream that fails leaves the old picture, while
    // data that cannot be decoded empties the bitmap.
    QByteArray data = ReadGraphicData(Stream);
    try {
        SetImage(DecodeBitmap(data));
    } catch (const EInvalidGraphic&) {
        SetImage(QImage());
        throw;
    }
}

void TBitmap::SaveToStream(TStream* Stream)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // An empty bitmap writes no bytes at all. Other pictures are saved as BMP without their alpha
    // channel, even when they were loaded from PNG.
    if (!GetEmpty())
        Pixels().convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    WriteBytes(Stream, data);
}

void TBitmap::LoadFromResourceName(HINSTANCE, const String& ResName)
{
    // The BMP resource wins when both exist. If it opens but does not decode, the exception leaves
    // the loop and the PNG is not tried.
    for (const char* suffix : {".bmp", ".png"}) {
        QFile file(QStringLiteral(":/bitmaps/") + ResName + QLatin1String(suffix));
        if (file.open(QIODevice::ReadOnly)) {
            SetImage(DecodeBitmap(file.readAll()));
            return;
        }
    }
    throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ResName));
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (GetEmpty())
        return;
    // Asking for the canvas creates the source DC on the first drawing. The copy mode of the
    // target counts only for opaque bitmaps; transparent ones leave out the pixels of the key
    // colour.
    HDC source = GetCanvas()->GetHandle();
    HDC dest = ACanvas->GetHandle();
    if (GetTransparent())
        TransparentBlt(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), source, 0, 0, GetWidth(), GetHeight(),
                       COLORREF(ColorToRGB(GetTransparentColor())));
    else
        StretchBlt(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), source, 0, 0, GetWidth(), GetHeight(),
                   ACanvas->GetCopyMode());
}

// ---- TJPEGImage ------------------------------------------------------------------

TJPEGImage::TJPEGImage() : FBitmap(std::make_unique<TBitmap>()) {}
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* Source)
{
    auto* jpeg = dynamic_cast<TJPEGImage*>(Source);
    if (!jpeg) {
        inherited::Assign(Source);
        return;
    }
    // The data and the decoded pixels are copied together, so the copy saves the same bytes and
    // needs no decoding.
    FData = jpeg->FData;
    FBitmap->SetImage(jpeg->FBitmap->Image());
    Changed();
}

Integer TJPEGImage::GetWidth() const { return FBitmap->GetWidth(); }
Integer TJPEGImage::GetHeight() const { return FBitmap->GetHeight(); }

void TJPEGImage::SetWidth(Integer)
{
    throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of a JPEG image"));
}

void TJPEGImage::SetHeight(Integer Value) { SetWidth(Value); }

void TJPEGImage::LoadFromStream(TStream* Stream)
{
    QByteArray data = ReadGraphicData(Stream);
    try {
        // The data is stored only after decoding succeeded, so FData and the pixels belong
        // together. An empty stream fails too, because DecodeJpeg throws on empty data.
        FBitmap->SetImage(DecodeJpeg(data));
        FData = data;
    } catch (const EInvalidGraphic&) {
        FData.clear();
        FBitmap->SetImage(QImage());
        Changed();
        throw;
    }
    Changed();
}

// Writes the loaded bytes as they were, so saving does not compress again or lose quality.
void TJPEGImage::SaveToStream(TStream* Stream) { WriteBytes(Stream, FData); }

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) { FBitmap->Draw(ACanvas, Rect); }

// ---- TPicture ----------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Takes ownership and deletes the previous graphic, so pointers obtained earlier from GetGraphic
// or GetBitmap are no longer valid.
void TPicture::SetOwnedGraphic(TGraphic* Graphic)
{
    FGraphic.reset(Graphic);
    if (FGraphic)
        FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(TGraphic* Value)
{
    if (!Value) {
        SetOwnedGraphic(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> copy(NewGraphic(Value->ClassType()));
    if (!copy)
        throw EInvalidGraphic(QStringLiteral("Cannot create a graphic of class %1").arg(Value->ClassName()));
    // The copy is finished before the old graphic is deleted. The picture can thus be given its
    // own graphic, and a failing Assign leaves the old one in place.
    copy->Assign(Value);
    SetOwnedGraphic(copy.release());
}

void TPicture::Assign(TPersistent* Source)
{
    if (!Source)
        SetGraphic(nullptr);
    else if (auto* picture = dynamic_cast<TPicture*>(Source))
        SetGraphic(picture->GetGraphic());
    else if (auto* graphic = dynamic_cast<TGraphic*>(Source))
        SetGraphic(graphic);
    else
        inherited::Assign(Source);
}

// Asking for the bitmap can change the picture: a graphic of another class, such as a JPEG image,
// is dropped and replaced by an empty bitmap.
TBitmap* TPicture::GetBitmap()
{
    auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get());
    if (!bitmap) {
        bitmap = new TBitmap();
        SetOwnedGraphic(bitmap);
    }
    return bitmap;
}

void TPicture::LoadFromFile(const String& FileName)
{
    // An unknown extension throws before the current graphic is touched. Invalid data clears the
    // picture, while other exceptions from loading leave the old graphic.
    String ext = QFileInfo(FileName).suffix();
    TClass cls = GraphicClassForExtension(ext);
    if (!cls)
        throw EInvalidGraphic(QStringLiteral(u"未知的图片文件扩展名 (.%1)").arg(ext));
    std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
    try {
        graphic->LoadFromFile(FileName);
    } catch (const EInvalidGraphic&) {
        SetOwnedGraphic(nullptr);
        throw;
    }
    SetOwnedGraphic(graphic.release());
}

void TPicture::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // The last argument tells the filer whether there is anything to write. WriteData depends on
    // it and uses FGraphic without a null check.
    Filer->DefineBinaryProperty(
        QStringLiteral("Data"), [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
        FGraphic && !FGraphic->GetEmpty());
}

namespace {

// A graphic class by name: one of the file formats' or a registered one.
TClass GraphicClassNamed(const String& Name)
{
    // The file formats come first, so their classes are found even if they were never registered
    // by name.
    for (const FileFormat& f : Formats())
        if (SameText(ClassNameOf(f.GraphicClass), Name))
            return f.GraphicClass;
    TClass cls = GetClass(Name);
    return cls && ClassInheritsFrom(cls, TGraphic::StaticClass()) ? cls : nullptr;
}

} // namespace

// Reads what WriteData wrote: a length byte, the class name in UTF-8, a little-endian size of four
// bytes and the data. A name of 7 bytes with 100 bytes of data takes 1 + 7 + 4 + 100 = 112 bytes.
void TPicture::ReadData(TStream* Stream)
{
    try {
        Byte nameLength = 0;
        Stream->ReadBuffer(&nameLength, 1);
        QByteArray name(nameLength, Qt::Uninitialized);
        Stream->ReadBuffer(name.data(), nameLength);
        quint32 size = 0;
        Stream->ReadBuffer(&size, 4);
        size = qFromLittleEndian(size);
        // Checked before copying, so a damaged size is refused without reserving memory for it.
        if (size > Stream->GetSize() - Stream->GetPosition())
            throw EInvalidGraphic(QStringLiteral(u"图片数据不完整"));
        TMemoryStream data;
        data.CopyFrom(Stream, Int64(size));
        data.SetPosition(0);
        TClass cls = GraphicClassNamed(QString::fromUtf8(name));
        std::unique_ptr<TGraphic> graphic(cls ? NewGraphic(cls) : nullptr);
        if (!graphic)
            throw EInvalidGraphic(QStringLiteral(u"未知的图片类型"));
        graphic->LoadFromStream(&data);
        SetOwnedGraphic(graphic.release());
    } catch (const Exception&) {
        // The exception ends here: a picture that cannot be read becomes empty, and the loading of
        // its owner goes on.
        SetOwnedGraphic(nullptr);
    }
}

void TPicture::WriteData(TStream* Stream)
{
    const QByteArray name = FGraphic->ClassName().toUtf8();
    const Byte nameLength = Byte(name.size());
    Stream->WriteBuffer(&nameLength, 1);
    Stream->WriteBuffer(name.constData(), nameLength);
    // The size stands before the data but is known only after saving, so the graphic is saved to
    // memory first.
    TMemoryStream data;
    FGraphic->SaveToStream(&data);
    const quint32 size = qToLittleEndian(quint32(data.GetSize()));
    Stream->WriteBuffer(&size, 4);
    Stream->WriteBuffer(data.GetMemory(), Integer(data.GetSize()));
}

void TPicture::SaveToFile(const String& FileName)
{
    // Without a graphic no file is created.
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}
