// The forms adapter: controls, forms, their events and the application
// object for scripts.
#pragma once

#include "kv_iinterpreter.h"

namespace kv_iformsrtti {

class TFunctions : public TkvRTTIModule {
    T_CLASS(TFunctions, TkvRTTIModule)
public:
    explicit TFunctions(TkvScript* AScript);

private:
    void AddConstants();
    void AddTypes();
    void AddControls();
    void AddLists();
    void AddForms();
};

} // namespace kv_iformsrtti
