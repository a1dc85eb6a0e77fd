// The report engine's XML reader: a document loaded from the bytes, fully
// and partially, then written back with its unloaded items read again;
// then the same bytes read element by element as the designer's paste does.
#include "FuzzInput.h"
#include "zmoXML.h"

namespace {

void LoadAndSave(const uint8_t* data, size_t size, bool partial)
{
    TMemoryStream stream;
    FillStream(stream, data, size);
    TzmoXMLDocument document;
    try {
        document.LoadFromStream(&stream, partial);
        TMemoryStream written;
        document.SaveToStream(&written);
    } catch (const Exception&) {
    }
}

void ReadElements(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    FillStream(stream, data, size);
    try {
        TzmoXMLReader reader(&stream);
        TzmoXMLItem item;
        for (int i = 0; i < 1000; ++i) {
            reader.ReadRootItem(&item, i % 2 == 1);
            if (item.Name.isEmpty())
                break;
            item.GetProp(QStringLiteral("Name"));
        }
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadAndSave(data, size, false);
    LoadAndSave(data, size, true);
    ReadElements(data, size);
    return 0;
}
