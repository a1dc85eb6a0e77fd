// The engine and its windowing adapters are initialised once, as the
// program does at start-up, before any test runs.
#include "kv_iguirtti.h"
#include "kv_iinterpreter.h"

#include <gtest/gtest.h>

namespace {

class TScriptGuiEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        kvscriptInitialization();
        kvscriptGuiInitialization();
    }
};

const testing::Environment* const ScriptGuiEnvironment = testing::AddGlobalTestEnvironment(new TScriptGuiEnvironment);

} // namespace
