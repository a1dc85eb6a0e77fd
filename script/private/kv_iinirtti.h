// The ini-file adapter: ini files for scripts that have system access.
#pragma once

#include "kv_iinterpreter.h"

namespace kv_iinirtti {

class TFunctions : public TkvRTTIModule {
    T_CLASS(TFunctions, TkvRTTIModule)
public:
    explicit TFunctions(TkvScript* AScript);

private:
    void AddCustomIniFile();
    void AddMemIniFile();
    void AddIniFile();
};

} // namespace kv_iinirtti
