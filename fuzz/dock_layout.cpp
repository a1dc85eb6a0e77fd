// A window layout as the settings store hands it back: the places of two
// tool windows, a toolbar, a dock site (its saved layout in "Data") and
// the main window, restored onto a small window that is then shown. Another
// window of the same kind is open meanwhile: none of its tool windows may
// end up in the first one's site, nor the first one's in its.
#include "ComCtrls.h"
#include "FuzzInput.h"
#include "IniFiles.h"
#include "zmoDock.h"

namespace {

// Each form class has its own section.
class TToolOne : public TForm {
    T_CLASS(TToolOne, TForm)
public:
    using TForm::TForm;
};

class TToolTwo : public TForm {
    T_CLASS(TToolTwo, TForm)
public:
    using TForm::TForm;
};

template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name)
{
    auto* control = new T(Owner);
    control->SetName(QString::fromLatin1(Name));
    if (Parent)
        control->SetParent(Parent);
    return control;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartApplication();
    TStringList lines;
    for (const String& line : QString::fromUtf8(FuzzBytes(data, size)).split(u'\n'))
        lines.Add(line);
    TMemIniFile store{String()};
    store.SetStrings(&lines);

    TForm other(nullptr);
    Make<TToolOne>(&other, nullptr, "Tool1");
    Make<TToolTwo>(&other, nullptr, "Spare");
    auto* otherSite = Make<TzmoDockSite>(&other, &other, "Site");
    TForm form(nullptr);
    form.SetName(QStringLiteral("Form"));
    form.SetBounds(0, 0, 400, 300);
    auto* site = Make<TzmoDockSite>(&form, &form, "Site");
    auto* bar = Make<TControlBar>(&form, &form, "Bar");
    auto* toolbar = Make<TToolBar>(&form, bar, "Tools");
    auto* one = Make<TToolOne>(&form, nullptr, "Tool1");
    auto* two = Make<TToolTwo>(&form, nullptr, "Tool2");
    try {
        zmoRestoreFormState(&store, one);
        zmoRestoreFormState(&store, two);
        zmoRestoreToolbarState(&store, toolbar);
        zmoRestoreDockState(&store, site);
        zmoRestoreFormState(&store, &form);
    } catch (const EReadError&) {
    }
    for (auto [owner, dockSite] : {std::pair{&form, site}, std::pair{&other, otherSite}})
        for (TControl* client : DockClients(dockSite))
            if (client->GetOwner() != owner)
                __builtin_trap();
    form.Show();
    Application->ProcessMessages();
    return 0;
}
