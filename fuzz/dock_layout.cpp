// A dock site's saved layout, as the settings store hands it back, loaded
// into a site whose names resolve to a few panels.
#include "Docking.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartApplication();
    TForm form(nullptr);
    auto* site = new TPanel(&form);
    site->SetParent(&form);
    auto* tool = new TPanel(&form);
    tool->SetName(QStringLiteral("Tool1"));
    tool->SetParent(&form);
    TMemoryStream stream;
    FillStream(stream, data, size);
    try {
        LoadDockLayout(site, &stream, [&](const String& Name) -> TControl* {
            if (Name == QStringLiteral("Site"))
                return site;
            if (Name == QStringLiteral("Form"))
                return &form;
            return Name == QStringLiteral("Tool1") ? tool : nullptr;
        });
    } catch (const EReadError&) {
    }
    return 0;
}
