// What every report benchmark does first: the application without a
// display, with the script and report libraries registered.
#pragma once

#include "Forms.h"
#include "kv_iinterpreter.h"
#include "zmoReportLibrary.h"

inline void StartReportBench()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    kvscriptInitialization();
    InitializeReportLibrary();
}
