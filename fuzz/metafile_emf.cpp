// An enhanced metafile (EMF): its records checked by libuemf, converted
// by libemf2svg and drawn by Qt SVG. The signature is set, so that every
// input reaches the EMF reader.
#include "FuzzMetafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    if (bytes.size() >= 44)
        bytes.replace(40, 4, " EMF");
    LoadAndDrawMetafile(bytes);
    return 0;
}
