// A Windows metafile (placeable or plain WMF): its records checked by
// libuemf, played by libwmf into SVG and drawn by Qt SVG.
#include "FuzzMetafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    if (bytes.size() >= 44 && bytes.mid(40, 4) == " EMF")
        return 0; // the EMF target's
    LoadAndDrawMetafile(bytes);
    return 0;
}
