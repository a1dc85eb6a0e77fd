// A component stream read into a form: the reader, the published
// properties of the controls, and the fonts they name (each is measured).
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FuzzInput.h"
#include "Graphics.h"
#include "StdCtrls.h"

namespace {

bool Setup()
{
    StartApplication();
    RegisterClasses({TPanel::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass(), TMemo::StaticClass(),
                     TComboBox::StaticClass(), TButton::StaticClass(), TBitBtn::StaticClass(),
                     TGroupBox::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(), TImage::StaticClass(),
                     TStatusBar::StaticClass(), TToolBar::StaticClass(), TToolButton::StaticClass(),
                     TCoolBar::StaticClass(), TDateTimePicker::StaticClass()});
    return true;
}

// Every font the read components name, measured on a bitmap.
void MeasureFonts(TComponent* root, TCanvas* canvas)
{
    for (Integer i = 0; i < root->GetComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(root->GetComponent(i))) {
            canvas->GetFont()->Assign(control->GetFont());
            canvas->TextWidth(QStringLiteral(u"现金 Ag"));
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    (void)ready;
    TMemoryStream stream;
    FillStream(stream, data, size);
    TForm form(nullptr);
    try {
        stream.ReadComponent(&form);
    } catch (const Exception&) {
        return 0;
    }
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    MeasureFonts(&form, bitmap.GetCanvas());
    return 0;
}
