// The script engine's XML reader: a document loaded from the bytes and, on
// success, written back.
#include "FuzzInput.h"
#include "kv_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    FillStream(stream, data, size);
    TkvXMLDocument document;
    try {
        document.LoadFromStream(&stream);
    } catch (const Exception&) {
        return 0;
    }
    TMemoryStream written;
    document.SaveToStream(&written);
    return 0;
}
