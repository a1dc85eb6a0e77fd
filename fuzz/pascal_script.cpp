// PascalScript source compiled by the script component with the adapter
// modules in place; nothing is run.
#include "FuzzInput.h"
#include "kv_iinterpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TkvScript* script = [] {
        kvscriptInitialization();
        auto* made = new TkvScript(nullptr);
        made->SetSyntaxType(QStringLiteral("PascalScript"));
        made->AddRTTI();
        return made;
    }();
    script->ClearItems(nullptr);
    script->GetLines()->SetText(QString::fromUtf8(FuzzBytes(data, size)));
    try {
        script->Compile();
    } catch (const Exception&) {
    }
    return 0;
}
