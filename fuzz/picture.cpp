// Picture data of any kind, recognised by its first bytes as the layer
// does (BMP, JPEG, PNG), loaded into its graphic class and drawn.
#include "FuzzInput.h"
#include "Graphics.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (StartApplication(), true);
    (void)ready;
    TClass kind = GraphicClassForHeader(FuzzBytes(data, size));
    if (!kind)
        return 0;
    std::unique_ptr<TGraphic> graphic(dynamic_cast<TGraphic*>(kind->Construct(nullptr)));
    TMemoryStream stream;
    FillStream(stream, data, size);
    try {
        graphic->LoadFromStream(&stream);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    TBitmap target;
    target.SetSize(16, 16);
    graphic->Draw(target.GetCanvas(), Rect(0, 0, 16, 16));
    return 0;
}
