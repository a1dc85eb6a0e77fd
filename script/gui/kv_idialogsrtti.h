// The dialogs adapter: the standard dialogs, MessageDlg, InputBox and
// InputQuery for scripts.
#pragma once

#include "kv_iinterpreter.h"

namespace kv_idialogsrtti {

class TFunctions : public TkvRTTIModule {
    T_CLASS(TFunctions, TkvRTTIModule)
public:
    explicit TFunctions(TkvScript* AScript);

private:
    void AddTypes();
    void AddClasses();
    void AddFunctions();
};

} // namespace kv_idialogsrtti
