// What the metafile targets share: load the data as a metafile and draw it
// at its own size, within a small bitmap's bounds, and stretched.
#pragma once

#include "FuzzInput.h"
#include "Graphics.h"

inline void LoadAndDrawMetafile(const QByteArray& data)
{
    static const bool ready = (StartApplication(), true);
    (void)ready;
    TMetafile metafile;
    try {
        metafile.LoadFromBytes(data);
    } catch (const EInvalidGraphic&) {
        return;
    }
    TBitmap target;
    target.SetSize(32, 32);
    target.GetCanvas()->Draw(0, 0, &metafile);
    target.GetCanvas()->StretchDraw(Rect(2, 2, 30, 20), &metafile);
}
