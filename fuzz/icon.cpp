// Icon data (ICO) loaded into an icon and drawn.
#include "FuzzInput.h"
#include "GraphicFormats.h"

// Parses the input as an icon and paints whatever parses onto a small bitmap, so decoding and
// drawing both run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initializer runs once per process; later inputs reuse the started application.
    static const bool ready = (StartApplication(), true);
    (void)ready;
    TIcon icon;
    TMemoryStream stream;
    FillStream(stream, data, size);
    try {
        icon.LoadFromStream(&stream);
    } catch (const EInvalidGraphic&) {
        // Rejected data ends the run normally; any other exception type escapes to the fuzzer.
        return 0;
    }
    TBitmap target;
    target.SetSize(16, 16);
    icon.Draw(target.GetCanvas(), Rect(0, 0, 16, 16));
    return 0;
}
