// An RTF document's bytes, read as the rich edit reads a file: a document
// or the reader's error. A document read must write and read back equal.
#include "FuzzInput.h"
#include "RichText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRichDocument document;
    try {
        document = ReadRtf(FuzzBytes(data, size));
    } catch (const EOutOfResources&) {
        return 0;
    }
    if (!(ReadRtf(WriteRtf(document)) == document))
        std::abort();
    return 0;
}
