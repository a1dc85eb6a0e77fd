// The base vocabulary of every script: type names, constants, the exception
// variables, the index helpers and the built-in functions.
#pragma once

#include "kv_iinterpreter.h"

class TkvSysFunctions : public TkvRTTIModule {
    T_CLASS(TkvSysFunctions, TkvRTTIModule)
public:
    explicit TkvSysFunctions(TkvScript* AScript);

private:
    void AddTypes();
    void AddConstants();
    void AddFunctions();
    void AddVariantTypeCodes();
};
