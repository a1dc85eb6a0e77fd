/*
 * Builds a small modal form in code and lets the user pick one of a device's bins. List rows and
 * the bins vector share their order, so the chosen row leads straight back to a bin number.
 */
#include "PrintersDialog.h"

#include "Forms.h"
#include "StdCtrls.h"

namespace {

template <class T>
T* AddControl(TForm* Form, Integer Left, Integer Top, Integer Width, Integer Height)
{
    auto* control = new T(Form);
    control->SetParent(Form);
    control->SetBounds(Left, Top, Width, Height);
    return control;
}

TButton* AddButton(TForm* Form, const String& Caption, TModalResult Result, Integer Left)
{
    // With a client height of 209 this leaves 8 pixels below the button: 176 + 25 + 8.
    auto* button = AddControl<TButton>(Form, Left, 176, 75, 25);
    button->SetCaption(Caption);
    button->SetModalResult(Result);
    return button;
}

} // namespace

bool ExecutePrinterPropertiesDialog(const TPrinter& Device, Integer& Bin)
{
    TForm form(Application);
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    form.SetClientSize(264, 209);
    form.SetCaption(Device.GetName() + QStringLiteral(u" 属性"));
    auto* label = AddControl<TLabel>(&form, 8, 8, 248, 13);
    label->SetCaption(QStringLiteral(u"纸张来源:"));
    auto* sources = AddControl<TListBox>(&form, 8, 26, 248, 140);
    const std::vector<TPrinterBin> bins = Device.Bins();
    // Row 0 is the automatic bin, which stays selected when no number matches Bin.
    Integer selected = 0;
    for (size_t i = 0; i < bins.size(); ++i) {
        sources->GetItems()->Add(bins[i].Name);
        if (bins[i].Number == Bin)
            selected = Integer(i);
    }
    sources->SetItemIndex(selected);
    label->SetFocusControl(sources);
    AddButton(&form, QStringLiteral(u"确定"), mrOk, 100)->SetDefault(true);
    AddButton(&form, QStringLiteral(u"取消"), mrCancel, 181)->SetCancel(true);
    // Bin keeps its value on Cancel or with no row selected.
    if (form.ShowModal() != mrOk || sources->GetItemIndex() < 0)
        return false;
    Bin = bins[size_t(sources->GetItemIndex())].Number;
    return true;
}
