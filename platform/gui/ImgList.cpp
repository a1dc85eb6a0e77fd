/*
 * Keeps equally sized pictures as ARGB images whose alpha is their transparency, and paints them
 * on device contexts. Adding turns a mask or a mask colour into alpha and cuts the strip into
 * pieces; drawing takes a piece, makes a mask of it or blends and backs it, and paints the result.
 * A map shared by the lists ties a handle to its object from construction to destruction, so that
 * ImageList_DrawEx can work from the handle alone. Edits end in Change, which tells the registered
 * links first and OnChange last.
 */
#include "ImgList.h"
#include "Controls.h"
#include "WinGdiObjects_p.h"

#include <QPainter>

#include <algorithm>
#include <map>

namespace {

// The map is made on first use, so a list constructed during static initialisation finds it ready.
// It holds plain pointers and owns no list.
std::map<HIMAGELIST, TCustomImageList*>& ImageLists()
{
    static std::map<HIMAGELIST, TCustomImageList*> lists;
    return lists;
}

QColor RgbToQColor(COLORREF c)
{
    // A COLORREF has red in its low byte: 0x0000FF gives (255, 0, 0). The top byte is dropped.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Image as its mask: black where it is opaque, white elsewhere.
QImage MaskImage(const QImage& image)
{
    QImage mask(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, qAlpha(image.pixel(x, y)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return mask;
}

// The opaque pixels mixed with Colour: Percent of the colour.
QImage Blend(const QImage& image, const QColor& colour, int percent)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = result.pixel(x, y);
            // At 25 percent a channel of 200 mixed with 100 gives (200 * 75 + 100 * 25) / 100 =
            // 175. Alpha is carried over unmixed, so transparent pixels stay transparent.
            auto mix = [&](int a, int b) { return (a * (100 - percent) + b * percent) / 100; };
            result.setPixel(x, y, qRgba(mix(qRed(p), colour.red()), mix(qGreen(p), colour.green()),
                                        mix(qBlue(p), colour.blue()), qAlpha(p)));
        }
    return result;
}

// A disabled image: the opaque pixels in grey, lighter than the original.
QImage Greyed(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = result.pixel(x, y);
            // Maps grey 0..255 to 128..255, so black becomes mid-grey and white stays white.
            const int g = 128 + qGray(p) / 2;
            result.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
        }
    return result;
}

// Read and written by rows: a call per pixel costs more than the pixel.
QImage Transparent(const QImage& image, const QImage* mask, QRgb maskColour, bool byColour)
{
    // ARGB32 makes a pixel one QRgb, which the row pointers below rely on, and gives an opaque
    // image the alpha it needs.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QImage maskPixels = mask && !byColour ? mask->convertToFormat(QImage::Format_ARGB32) : QImage();
    for (int y = 0; y < result.height(); ++y) {
        // The non-const scanLine detaches result, so a source that shares its pixels is not
        // changed.
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Rows and columns beyond a smaller mask have no mask pixel and keep their own alpha.
        const auto* maskLine =
            y < maskPixels.height() ? reinterpret_cast<const QRgb*>(maskPixels.constScanLine(y)) : nullptr;
        for (int x = 0; x < result.width(); ++x) {
            bool clear = false;
            // Alpha is left out of the comparison; only red, green and blue must match exactly.
            if (byColour)
                clear = (line[x] & 0xFFFFFF) == (maskColour & 0xFFFFFF);
            else if (maskLine && x < maskPixels.width())
                clear = qGray(maskLine[x]) >= 128;
            if (clear)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return result;
}

// Counts from 1, so 0 can stand for "no handle", as HandleAllocated expects.
HIMAGELIST NextHandle()
{
    static HIMAGELIST next = 0;
    return ++next;
}

} // namespace

bool ImageList_DrawEx(HIMAGELIST List, Integer Index, HDC DC, Integer X, Integer Y, Integer Width, Integer Height,
                      COLORREF Bk, COLORREF Fg, UINT Style)
{
    TCustomImageList* list = FindImageList(List);
    gdi::DeviceContext* dc = gdi::FindDC(DC);
    // An unknown list or device context, or an index out of range, draws nothing and returns
    // false.
    if (!list || !dc || Index < 0 || Index >= list->Count())
        return false;
    QImage image = list->Image(Index);
    // Crops or extends without scaling: QImage::copy fills what lies outside the image with
    // transparent pixels.
    if (Width > 0 || Height > 0)
        image = image.copy(0, 0, Width > 0 ? Width : image.width(), Height > 0 ? Height : image.height());
    // The mask is opaque throughout, so blending and background are skipped for it.
    if (Style & ILD_MASK) {
        image = MaskImage(image);
    } else {
        if (Style & (ILD_BLEND25 | ILD_BLEND50)) {
            const COLORREF fg = Fg == CLR_DEFAULT ? COLORREF(ColorToRGB(clHighlight)) : Fg;
            // With both blend bits set, 50 percent wins. CLR_NONE as Fg leaves the image
            // unblended.
            if (fg != CLR_NONE)
                image = Blend(image, RgbToQColor(fg), (Style & ILD_BLEND50) ? 50 : 25);
        }
        const COLORREF bk = Bk == CLR_DEFAULT ? COLORREF(ColorToRGB(list->GetBkColor())) : Bk;
        // A background of clNone counts as none, just as CLR_NONE does.
        if (!(Style & ILD_TRANSPARENT) && bk != CLR_NONE && bk != COLORREF(clNone)) {
            QImage filled(image.size(), QImage::Format_ARGB32);
            filled.fill(RgbToQColor(bk));
            QPainter p(&filled);
            p.drawImage(0, 0, image);
            image = filled;
        }
    }
    gdi::DCPainter painter(*dc);
    if (!painter.IsActive())
        return false;
    painter->drawImage(QPoint(X, Y), image);
    painter.ChangedLogical(QRect(X, Y, image.width(), image.height()), 0);
    return true;
}

TCustomImageList* FindImageList(HIMAGELIST Handle)
{
    // find, unlike operator[], adds no entry when the handle is unknown.
    auto it = ImageLists().find(Handle);
    return it == ImageLists().end() ? nullptr : it->second;
}

// ---- TChangeLink -----------------------------------------------------------

TChangeLink::~TChangeLink()
{
    // Without this the list would keep a pointer to a destroyed link and call it at its next
    // change.
    if (FSender)
        FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (OnChange)
        OnChange(FSender);
}

// ---- TCustomImageList ------------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner), FHandle(NextHandle())
{
    ImageLists()[FHandle] = this;
}

TCustomImageList::TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight) : TCustomImageList(AOwner)
{
    // The fields are set directly: the list is still empty, so there is nothing to clear or
    // report.
    FWidth = AWidth;
    FHeight = AHeight;
}

TCustomImageList::~TCustomImageList()
{
    // The links may outlive the list; with no sender their destructors don't call back into it.
    for (TChangeLink* link : FLinks)
        link->SetSender(nullptr);
    ImageLists().erase(FHandle);
}

void TCustomImageList::PublishProperties(TPropPublisher& p)
{
    p.Add("BkColor", &TCustomImageList::GetBkColor, &TCustomImageList::SetBkColor);
    p.Add("BlendColor", &TCustomImageList::GetBlendColor, &TCustomImageList::SetBlendColor);
    p.Add("DrawingStyle", &TCustomImageList::GetDrawingStyle, &TCustomImageList::SetDrawingStyle).Default(dsNormal);
    p.Add("Height", &TCustomImageList::GetHeight, &TCustomImageList::SetHeight).Default(16);
    p.Add("ImageType", &TCustomImageList::GetImageType, &TCustomImageList::SetImageType).Default(itImage);
    p.Add("Masked", &TCustomImageList::GetMasked, &TCustomImageList::SetMasked).Default(1);
    p.Add("Width", &TCustomImageList::GetWidth, &TCustomImageList::SetWidth).Default(16);
    p.Event("OnChange", "TNotifyEvent", &TCustomImageList::OnChange);
}

void TCustomImageList::SetWidth(Integer Value)
{
    if (Value == FWidth)
        return;
    FWidth = Value;
    // The stored pieces have the old width, so they can't stay. Setting the same width returns
    // above and keeps them.
    Clear();
}

void TCustomImageList::SetHeight(Integer Value)
{
    if (Value == FHeight)
        return;
    FHeight = Value;
    Clear();
}

void TCustomImageList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
}

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    if (!Image || Image->GetEmpty())
        return -1;
    const QImage clear = Transparent(Image->Image(), Mask ? &Mask->Image() : nullptr, 0, false);
    const Integer first = Count();
    // A strip 50 wide in a list 16 wide gives 3 pieces and drops the last 2 columns. A narrower
    // image still gives one piece, filled up with transparent pixels.
    const Integer pieces = std::max(1, clear.width() / FWidth);
    for (Integer i = 0; i < pieces; ++i)
        FImages.push_back(clear.copy(i * FWidth, 0, FWidth, FHeight));
    Change();
    return first;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
    if (!Image || Image->GetEmpty())
        return -1;
    const QImage& source = Image->Image();
    const QRgb colour = MaskColor == clDefault ? source.pixel(0, source.height() - 1)
                                               : RgbToQColor(ColorToRGB(MaskColor)).rgb();
    // With FMasked off there is neither a colour nor a mask to go by, so the image is added as it
    // is.
    const QImage clear = Transparent(source, nullptr, colour, FMasked);
    const Integer first = Count();
    const Integer pieces = std::max(1, clear.width() / FWidth);
    for (Integer i = 0; i < pieces; ++i)
        FImages.push_back(clear.copy(i * FWidth, 0, FWidth, FHeight));
    Change();
    return first;
}

void TCustomImageList::Delete(Integer Index)
{
    CheckIndex(Index);
    // Later images move down by one, so indexes held elsewhere shift.
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TCustomImageList::Clear()
{
    FImages.clear();
    Change();
}

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) const
{
    if (!Image || Index < 0 || Index >= Count())
        return false;
    if (FBkColor == clNone) {
        Image->SetImage(FImages[Index]);
        return true;
    }
    // With a background colour the transparent parts take it, as drawing
    // the image does.
    QImage laid(FImages[Index].size(), QImage::Format_RGB32);
    laid.fill(RgbToQColor(ColorToRGB(FBkColor)));
    // The temporary painter ends with this statement, before laid is handed on.
    QPainter(&laid).drawImage(0, 0, FImages[Index]);
    Image->SetImage(laid);
    return true;
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled)
{
    if (Index < 0 || Index >= Count())
        return;
    // The grey path paints directly and ignores the drawing style, image type and colours of the
    // list.
    if (!Enabled) {
        gdi::DeviceContext* dc = gdi::FindDC(Canvas->GetHandle());
        if (!dc)
            return;
        gdi::DCPainter painter(*dc);
        if (!painter.IsActive())
            return;
        painter->drawImage(QPoint(X, Y), Greyed(FImages[Index]));
        painter.ChangedLogical(QRect(X, Y, FWidth, FHeight), 0);
        return;
    }
    UINT style = FImageType == itMask ? ILD_MASK : ILD_NORMAL;
    if (FDrawingStyle == dsSelected)
        style |= ILD_SELECTED;
    else if (FDrawingStyle == dsFocus)
        style |= ILD_FOCUS;
    else if (FDrawingStyle == dsTransparent)
        style |= ILD_TRANSPARENT;
    ImageList_DrawEx(FHandle, Index, Canvas->GetHandle(), X, Y, 0, 0, CLR_DEFAULT,
                     FBlendColor == clNone ? CLR_DEFAULT : COLORREF(ColorToRGB(FBlendColor)), style);
}

void TCustomImageList::SetBkColor(TColor Value)
{
    FBkColor = Value;
    Change();
}

void TCustomImageList::SetBlendColor(TColor Value)
{
    FBlendColor = Value;
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value)
{
    FDrawingStyle = Value;
    Change();
}

void TCustomImageList::SetImageType(TImageType Value)
{
    FImageType = Value;
    Change();
}

void TCustomImageList::SetMasked(bool Value)
{
    // Affects later AddMasked calls only; images already added keep their alpha.
    FMasked = Value;
    Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value)
{
    Value->SetSender(this);
    FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value)
{
    std::erase(FLinks, Value);
    Value->SetSender(nullptr);
}

void TCustomImageList::Change()
{
    // A link may unregister itself while it is told.
    const std::vector<TChangeLink*> links = FLinks;
    // Walks a copy but looks each link up in FLinks again, so one that an earlier handler
    // unregistered or destroyed is skipped.
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->Change();
    if (OnChange)
        OnChange(this);
}
