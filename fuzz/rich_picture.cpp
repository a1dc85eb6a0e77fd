// An RTF document's pictures as the rich edit shows them: the text read as
// the rich edit reads a file and painted, so that each picture (PNG, JPEG,
// bitmap, EMF, WMF) is decoded and drawn at the size the text gives it.
#include "ComCtrls.h"
#include "FuzzInput.h"

#include <QTextEdit>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TRichEdit* edit = [] {
        StartApplication();
        auto* form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
        auto* made = new TRichEdit(form);
        made->SetParent(form);
        made->SetAlign(alClient);
        form->Show();
        return made;
    }();
    TMemoryStream stream;
    FillStream(stream, data, size);
    try {
        edit->GetLines()->LoadFromStream(&stream);
    } catch (const Exception&) {
        return 0;
    }
    edit->Editor()->viewport()->repaint();
    return 0;
}
