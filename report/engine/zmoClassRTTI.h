// The report's adapter module: its unit constants, enumerations and sets,
// the report classes with their members that are no published
// properties, the date functions, the declarations of the aggregate
// functions and the global variables object, for every script that adds
// the adapter modules.
#pragma once

#include "kv_iinterpreter.h"

namespace zmoClassRTTI {

class TFunctions : public TkvRTTIModule {
    T_CLASS(TFunctions, TkvRTTIModule)
public:
    explicit TFunctions(TkvScript* AScript);

private:
    void AddConstants();
    void AddTypes();
    void AddWideStrings();
    void AddDataSets();
    void AddComponents();
    void AddViews();
    void AddPagesAndBands();
    void AddVariables();
    void AddReport();
    void AddEngine();
    void AddFunctions();
};

} // namespace zmoClassRTTI
