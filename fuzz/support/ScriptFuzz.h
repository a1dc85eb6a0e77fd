// The script-language fuzz targets: the input is a source text that the
// script component compiles in the target's language, with the adapter
// modules in place; nothing is run.
#pragma once

#include "FuzzInput.h"
#include "kv_iinterpreter.h"

inline int CompileScript(const char* language, const uint8_t* data, size_t size)
{
    static TkvScript* script = [language] {
        kvscriptInitialization();
        auto* made = new TkvScript(nullptr);
        made->SetSyntaxType(QString::fromLatin1(language));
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
