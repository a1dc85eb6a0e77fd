// Constant-alpha blending between device contexts.
#include "WinGdiBlend.h"

#include "WinGdiObjects_p.h"

#include <QPainter>

using namespace gdi;

bool AlphaBlend(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY,
                Integer srcWidth, Integer srcHeight, BLENDFUNCTION blend)
{
    DeviceContext* d = FindDC(dest);
    DeviceContext* s = FindDC(src);
    if (!d || !s || !s->Surface() || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return false;
    EndKeptPainters(s->Surface());
    // The copy is an image of its own, so the blend still reads the old pixels when both contexts
    // draw on one surface.
    const QImage pixels = s->Surface()->copy(QRect(srcX, srcY, srcWidth, srcHeight));
    DCPainter p(*d);
    if (!p.IsActive())
        return false;
    p.SetComposition(QPainter::CompositionMode_SourceOver);
    // Only the constant alpha is read from blend: 255 gives opacity 1.0, 128 about 0.5, and 0
    // leaves the destination as it was.
    p->setOpacity(blend.SourceConstantAlpha / 255.0);
    const QRect target(x, y, width, height);
    p->drawImage(target, pixels);
    p.ChangedLogical(target, 0);
    return true;
}
