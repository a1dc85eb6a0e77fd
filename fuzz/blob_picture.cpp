// Picture data as a database blob holds it, perhaps behind the 8-byte
// graphic header: the graphic providers choose the class, the picture is
// loaded and drawn in a placement chosen by the input's last byte.
#include "FuzzInput.h"
#include "GridLibraryQz.h"
#include "MemDataSet.h"
#include "ToolCtrlsQz.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (StartApplication(), InitializeGridLibraryQz(), true);
    (void)ready;
    static TMemDataSet* dataSet = [] {
        auto* ds = new TMemDataSet(nullptr);
        ds->AddColumn("PIC", ftGraphic);
        ds->AddRow({Null()});
        ds->Open();
        return ds;
    }();
    auto* field = static_cast<TBlobField*>(dataSet->FieldByName("PIC"));
    dataSet->Edit();
    field->SetAsBytes(FuzzBytes(data, size));
    dataSet->Post();
    TPictureQz picture;
    AssignBlobFieldToPicture(field, &picture);
    const auto placement = TImagePlacementQz(size ? data[size - 1] % (ipTileQz + 1) : 0);
    TBitmap target;
    target.SetSize(16, 16);
    picture.DrawPlaced(target.GetCanvas(), Rect(0, 0, 16, 16), placement);
    return 0;
}
