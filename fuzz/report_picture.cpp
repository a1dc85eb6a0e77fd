// A report picture view's stream as a blob field or the picture cache hands
// it over: perhaps behind the 8-byte blob header, recognised by signature
// (bitmap, JPEG, metafile, icon), loaded and drawn.
#include "FuzzInput.h"
#include "zmoClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (StartApplication(), true);
    (void)ready;
    TzmoPictureView view(nullptr);
    view.SetBounds(0, 0, 16, 16);
    TMemoryStream stream;
    FillStream(stream, data, size);
    if (view.LoadPictureFromStream(&stream) != S_OK)
        return 0;
    TBitmap target;
    target.SetSize(16, 16);
    view.Draw(target.GetCanvas(), 1, 1, 0, 0);
    return 0;
}
