// The grid's interchange stream as a paste reads it: the header, then
// values up to the end tag, or the format error.
#include "DBGridQzImpExp.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream;
    FillStream(stream, data, size);
    TStringList names;
    try {
        ReadInterchangeHeader(&stream, &names);
        Variant value;
        while (ReadInterchangeValue(&stream, value)) {
        }
    } catch (const Exception&) {
    }
    return 0;
}
